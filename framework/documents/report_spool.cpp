// The one road of the report engine's writers into the view's spool.
#include "report_spool.h"

#include <cstdarg>
#include <cstdio>

namespace qm_report {

void spoolf(ViewRecord* view, const char* format, ...) {
  std::FILE* spool = view != nullptr ? view->report.spool : nullptr;
  if (spool == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(spool, format, arguments);
  va_end(arguments);
}

void spoolLine(ViewRecord* view, const char* text) {
  std::FILE* spool = view != nullptr ? view->report.spool : nullptr;
  if (spool == nullptr) return;
  std::fputs(text, spool);
  std::fputc('\n', spool);
}

}  // namespace qm_report

