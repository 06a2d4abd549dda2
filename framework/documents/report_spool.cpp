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

void spoolBytes(ViewRecord* view, const char* bytes, std::size_t size) {
  std::FILE* spool = view != nullptr ? view->report.spool : nullptr;
  if (spool != nullptr && size > 0) std::fwrite(bytes, 1, size, spool);
}

// The byte count of the longest start of the text within `limit` bytes
// that does not split a UTF-8 sequence the conversion left.
std::size_t characterCut(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  std::size_t at = 0;
  while (at < limit) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t size = 1;
    if (lead >= 0xC2 && lead <= 0xDF) size = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) size = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) size = 4;
    for (std::size_t k = 1; k < size; ++k)
      if (at + k >= length || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) size = 1;
    if (at + size > limit) break;
    at += size;
  }
  return at;
}

}  // namespace qm_report

