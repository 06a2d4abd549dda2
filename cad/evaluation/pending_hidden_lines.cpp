// Stand-in for the finishing step of derived drawings until the hidden-line
// views are built: the derived drawing stays as written.
#include "command_handlers.h"

#include "qm_fields.h"
#include "qm_trace.h"

#include <string>

void abschlusshiddenlines(Widget, const char*, const char* name, short, short*) {
  ctrace(1, (std::string("abschlusshiddenlines: noch nicht verfügbar (") + qm_field::orEmpty(name) + ")").c_str());
}
