// The program's one printf formatter. The conversions its formats use
// ("%s", "%c", "%d", "%i", "%u", "%ld", "%lu", "%f" with width, precision
// and the flags "-" and "0") are composed directly; any other format, and a
// "%f" under a locale whose decimal point is not ".", goes to vsnprintf.
// Either way the bytes are those vsnprintf gives.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

namespace qm_text {

// As vsnprintf: at most capacity - 1 bytes and a NUL into `buffer` (nothing
// when capacity is 0); returns the length of the whole text, or -1 for a
// format vsnprintf refuses.
int vformat(char* buffer, std::size_t capacity, const char* format, va_list arguments);
int format(char* buffer, std::size_t capacity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The whole text appended to `out`.
void vappend(std::string& out, const char* format, va_list arguments);

}  // namespace qm_text
