// Stand-ins for the report output services of the e-mail letter until the
// report end and output are built: the address check applies its rule
// without the entry dialog, the failure log line goes
// to the trace, and the paper is the default "A4".
#include "letter_services.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <cstring>

bool Check4GoodEmailstring(Widget, char* address) {
  const char* text = address ? address : "";
  return std::strchr(text, '@') != nullptr && std::strlen(text) > 5 &&
         std::strchr(text, '.') != nullptr && std::strstr(text, "..") == nullptr;
}

void qmRp_LogFailure(ViewRecord*, const char* text) {
  ctrace(1, _gtprintf("printer.log: %s", text ? text : ""));
}

const char* qmRp_PaperName(ViewRecord*) { return "A4"; }
