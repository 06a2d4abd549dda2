// The fixed-field text toolkit: copies into the text fields of records, each
// with the contract its name states, and the trimming of field texts.
#include "qm_fields.h"

#include <algorithm>
#include <cassert>

namespace qm_field {

namespace {

std::string trimmedOf(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

}  // namespace

void fillTerminated(char* field, std::size_t n, std::string_view text) {
  if (n == 0) return;
  std::memset(field, 0, n);
  if (!text.empty()) std::memcpy(field, text.data(), std::min(text.size(), n - 1));
}

void fillFixed(char* field, std::size_t n, std::string_view text) {
  std::memset(field, 0, n);
  if (!text.empty()) std::memcpy(field, text.data(), std::min(text.size(), n));
}

void copyFixed(char* field, std::size_t n, std::string_view text) {
  const std::size_t length = std::min(text.size(), n);
  // The text may lie in the field itself.
  if (length != 0) std::memmove(field, text.data(), length);
  if (length < n) field[length] = '\0';
}

std::size_t copyTerminated(char* field, std::size_t n, std::string_view text) {
  assert(n != 0);
  const std::size_t length = std::min(text.size(), n - 1);
  if (length != 0) std::memmove(field, text.data(), length);
  field[length] = '\0';
  return length;
}

std::string trimmedBlanks(std::string_view text) { return trimmedOf(text, " "); }

std::string trimmedBlanksAndTabs(std::string_view text) { return trimmedOf(text, " \t"); }

std::string trimmedWhiteSpace(std::string_view text) { return trimmedOf(text, " \t\r\n"); }

}  // namespace qm_field
