// The small text builders with which all three deliverables assemble their
// (translated) messages. Each result is a block of the scratch ring, so
// callers neither free it nor keep it for long.
#include "qm_fields.h"
#include "qm_format.h"
#include "qm_strings.h"
#include "qm_translate.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr long kFormatBlock = 1280;

// Joins `first` and the texts that follow it up to the null pointer, with
// `separator` between each two, into one ring block.
char* joinTexts(const char* tag, const char* separator, const char* first,
                va_list rest) {
  std::string joined = qm_field::orEmpty(first);
  if (first != nullptr) {
    while (const char* next = va_arg(rest, const char*)) {
      joined += separator;
      joined += next;
    }
  }
  char* block = qm_TempMemory(tag, static_cast<long>(joined.size() + 1));
  std::memcpy(block, joined.c_str(), joined.size() + 1);
  return block;
}

}  // namespace

char* _gtprintf(const char* format, ...) {
  char* block = qm_TempMemory("_gtprintf", kFormatBlock);
  if (format == nullptr) return block;
  va_list values;
  va_start(values, format);
  qm_text::vformat(block, kFormatBlock, format, values);
  va_end(values);
  return block;
}

char* _gtmerge(const char* first, ...) {
  va_list rest;
  va_start(rest, first);
  char* result = joinTexts("_gtmerge", "", first, rest);
  va_end(rest);
  return result;
}

char* _gtconcat(const char* first, ...) {
  va_list rest;
  va_start(rest, first);
  char* result = joinTexts("_gtconcat", "\n", first, rest);
  va_end(rest);
  return result;
}

char* _gtaddcr(const char* text) {
  const std::string withBreak = std::string(qm_field::orEmpty(text)) + "\n";
  char* block = qm_TempMemory("_gtaddcr", static_cast<long>(withBreak.size() + 1));
  std::memcpy(block, withBreak.c_str(), withBreak.size() + 1);
  return block;
}
