// Fixed text fields of records: a char array of n bytes that holds a text.
// Each copy's name states its contract: "fill" zeroes the bytes behind the
// text, "copy" leaves them as they were; "Terminated" always ends the text
// with a NUL (cutting it to n - 1 bytes), "Fixed" ends it with a NUL only
// when it is shorter than the field (the fixed strings of qm_strings.h). A
// C text source is read up to its NUL, never past the field's width; a
// null one counts as "".
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace qm_field {

// "" for a null text, else the text.
inline const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

// The first bytes of a C text that a field of n bytes can take.
inline std::string_view within(const char* text, std::size_t n) {
  return text != nullptr ? std::string_view(text, strnlen(text, n)) : std::string_view();
}

// Zeroes the field, then copies at most n - 1 bytes: the text always ends
// with a NUL. Nothing happens for n = 0.
void fillTerminated(char* field, std::size_t n, std::string_view text);
// Zeroes the field, then copies at most n bytes: a text of n bytes or more
// fills the field without a NUL.
void fillFixed(char* field, std::size_t n, std::string_view text);
// Copies at most n bytes and a NUL only when the text is shorter; the bytes
// behind the NUL keep their values.
void copyFixed(char* field, std::size_t n, std::string_view text);
// Copies at most n - 1 bytes and a NUL; the bytes behind the NUL keep their
// values. The number of bytes copied (without the NUL); n must not be 0.
std::size_t copyTerminated(char* field, std::size_t n, std::string_view text);

inline void fillTerminated(char* field, std::size_t n, const char* text) {
  fillTerminated(field, n, within(text, n));
}
inline void fillFixed(char* field, std::size_t n, const char* text) {
  fillFixed(field, n, within(text, n));
}
inline void copyFixed(char* field, std::size_t n, const char* text) {
  copyFixed(field, n, within(text, n));
}

// The same for a whole char array.
template <std::size_t N, typename Text>
void fillTerminated(char (&field)[N], const Text& text) {
  fillTerminated(field, N, text);
}
template <std::size_t N, typename Text>
void fillFixed(char (&field)[N], const Text& text) {
  fillFixed(field, N, text);
}
template <std::size_t N, typename Text>
void copyFixed(char (&field)[N], const Text& text) {
  copyFixed(field, N, text);
}
template <std::size_t N>
std::size_t copyTerminated(char (&field)[N], std::string_view text) {
  return copyTerminated(field, N, text);
}

// The field's text: its bytes up to the first NUL, at most n.
inline std::string text(const char* field, std::size_t n) { return std::string(within(field, n)); }

template <std::size_t N>
std::string text(const char (&field)[N]) {
  return text(field, N);
}

// The text without the blanks (' ') at its start and end.
std::string trimmedBlanks(std::string_view text);
// The text without the blanks and tabs at its start and end.
std::string trimmedBlanksAndTabs(std::string_view text);
// The text without the blanks, tabs, carriage returns and line feeds at its
// start and end.
std::string trimmedWhiteSpace(std::string_view text);

// The same for a C text; "" for a null one.
inline std::string trimmedBlanks(const char* text) {
  return trimmedBlanks(std::string_view(orEmpty(text)));
}
inline std::string trimmedBlanksAndTabs(const char* text) {
  return trimmedBlanksAndTabs(std::string_view(orEmpty(text)));
}

}  // namespace qm_field
