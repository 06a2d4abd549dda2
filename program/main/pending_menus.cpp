// Stand-ins for the CAD menus not built yet: each is run in its place of
// the bar and appends nothing.
#include "qm_trace.h"
#include "talvo_menus.h"

#include <string>

namespace {

void notYetBuilt(const char* builder) {
  ctrace(1, (std::string(builder) + ": Menü noch nicht verfügbar").c_str());
}

}  // namespace

void pulldown_Manipulation(Widget, MenuDescription*) { notYetBuilt("pulldown_Manipulation"); }
void pulldown_Lineal(Widget, MenuDescription*) { notYetBuilt("pulldown_Lineal"); }
void pulldown_Gruppe(Widget, MenuDescription*) { notYetBuilt("pulldown_Gruppe"); }
void pulldown_Fens(Widget, MenuDescription*) { notYetBuilt("pulldown_Fens"); }
void pulldown_Elem(Widget, MenuDescription*) { notYetBuilt("pulldown_Elem"); }
void pulldown_Vergabe(Widget, MenuDescription*) { notYetBuilt("pulldown_Vergabe"); }
void pulldown_System(Widget, MenuDescription*) { notYetBuilt("pulldown_System"); }
void pulldown_Hilfe(Widget, MenuDescription*) { notYetBuilt("pulldown_Hilfe"); }
