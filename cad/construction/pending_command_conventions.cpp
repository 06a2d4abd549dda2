// Stand-ins for the point-chain commands, the storing of their points and
// the command conventions until the construction basics are built: nothing
// is collected; the stack of rubber-band forms that a command saves at its
// start and restores at its end works.
#include "command_handlers.h"
#include "view_geometry.h"

#include "qm_system.h"
#include "qm_trace.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint8_t>& savedXorForms() {
  static std::vector<std::uint8_t> forms;
  return forms;
}

}  // namespace

short new_collectline(Widget widget, short phase, short command, float x, float y, float z,
                      short pointFlag) {
  return pendingCommandHandler("new_collectline", widget, command, phase, x, y, z, pointFlag);
}

void SaveLineps2ModellLines(Widget) {
  ctrace(1, "SaveLineps2ModellLines: Linien speichern noch nicht verfügbar");
}

void SaveLineps2ModellPolygon(Widget, short) {
  ctrace(1, "SaveLineps2ModellPolygon: Flächen speichern noch nicht verfügbar");
}

void pushpopxorform(short pop) {
  std::vector<std::uint8_t>& forms = savedXorForms();
  if (pop == 0) {
    forms.push_back(talvosys.xorForm);
    return;
  }
  if (forms.empty()) {
    ctrace(1, "pushpopxorform: keine gesicherte Gummibandform");
    return;
  }
  talvosys.xorForm = forms.back();
  forms.pop_back();
}
