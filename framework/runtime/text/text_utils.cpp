// Text tools beside the BASIC string functions: in-place rewriting, copies
// and queries for display and input checks, values written as key{value},
// and the backslash escaping of separators used in attribute and exchange texts.
#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_strings.h"
#include "qm_text.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "plain_helpers.h"

using qm_plain::isDigit;

namespace {

constexpr long kLongBlock = 65535;

const char kIntegerChars[] = "0123456789-+ ";
const char kDateTimeChars[] = "0123456789:./-";

// strchr also finds the terminating NUL of the list, so '\0' has to be ruled out first.
bool inClass(char c, const char* characters) {
  return c != '\0' && std::strchr(characters, c) != nullptr;
}

// Writes `text` over the buffer, NUL included.
void storeText(char* buffer, const std::string& text) {
  // The buffer's size is not known here; the caller must provide room for the text and its NUL.
  std::memcpy(buffer, text.c_str(), text.size() + 1);
}

// The view need not be NUL-terminated, because the length comes from the view and the NUL is added
// here.
char* ringCopy(const char* tag, std::string_view text) {
  char* block = qm_TempMemory(tag, static_cast<long>(text.size() + 2));
  std::memcpy(block, text.data(), text.size());
  block[text.size()] = '\0';
  return block;
}

// The text between the first occurrence of `key` and the next "}".
bool keyBraceValue(const char* text, const char* key, std::string* value) {
  // The key is matched as plain text and has to include the opening brace: in "size{2,3}" the key
  // "size{" gives "2,3", while "size" would give "{2,3". Only the first occurrence is tried.
  if (text == nullptr || key == nullptr || *key == '\0') return false;
  const char* found = std::strstr(text, key);
  if (found == nullptr) return false;
  const char* start = found + std::strlen(key);
  if (*start == '\0') return false;
  const char* close = std::strchr(start, '}');
  if (close == nullptr) return false;
  value->assign(start, close);
  return true;
}

// A number read by strtod from the whole of `text`; false when none.
bool readNumber(const std::string& text, float* value) {
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // Fails only when no number stands at the start; text behind it is ignored, so "2.5mm" gives
  // 2.5.
  if (end == text.c_str()) return false;
  *value = static_cast<float>(number);
  return true;
}

}  // namespace

// --- Rewriting in place ---

int replacestring(char* buffer, const char* pattern, const char* replacement) {
  // Replaces from left to right without searching inserted text again: "aaa" with "aa" to "b"
  // becomes "ba". The result may be longer than the old text, and the buffer must have room for
  // it. Returns 1 for a change, not the number of hits.
  if (buffer == nullptr || pattern == nullptr || replacement == nullptr) return 0;
  // An empty pattern would be found again at the same place without end, because done would not
  // advance.
  if (std::strcmp(pattern, replacement) == 0 || *pattern == '\0') return 0;
  const std::string_view text(buffer);
  const std::string_view from(pattern);
  std::string result;
  std::size_t done = 0;
  std::size_t hit = text.find(from);
  if (hit == std::string_view::npos) return 0;
  while (hit != std::string_view::npos) {
    result.append(text.substr(done, hit - done));
    result.append(replacement);
    done = hit + from.size();
    hit = text.find(from, done);
  }
  result.append(text.substr(done));
  // Written back only now, since the text view still reads from the buffer while the result is
  // built.
  storeText(buffer, result);
  return 1;
}

// Uses just the first character of a and b. With an empty b the NUL is written in, so the text
// then ends at the first hit. Returns whether something was replaced.
int replacechar(char* buffer, const char* a, const char* b) {
  if (buffer == nullptr || a == nullptr || b == nullptr || *a == '\0') return 0;
  const std::size_t length = std::strlen(buffer);
  int replaced = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (buffer[i] == *a) {
      buffer[i] = *b;
      replaced = 1;
    }
  }
  return replaced;
}

int replacechar_char(char* buffer, char c1, char c2) {
  if (buffer == nullptr) return 0;
  if (c1 != '\0') {
    for (char* p = buffer; *p != '\0'; ++p) {
      if (*p == c1) *p = c2;
    }
  }
  // Measured after replacing: if c2 is NUL, "a,b" with ',' as c1 returns 1.
  return static_cast<int>(std::strlen(buffer));
}

char* compact_str(char* buffer) {
  if (buffer == nullptr) return buffer;
  // out never overtakes in, so the text can be compacted within its own buffer. Tabs and line
  // feeds stay.
  char* out = buffer;
  for (const char* in = buffer; *in != '\0'; ++in) {
    if (*in != ' ') *out++ = *in;
  }
  *out = '\0';
  return buffer;
}

// Removes leading blanks and tabs only; those at the end stay. Returns the new length.
int trimBlanksAndTabs(char* buffer) {
  if (buffer == nullptr) return 0;
  const std::size_t skip = std::strspn(buffer, " \t");
  const std::size_t rest = std::strlen(buffer + skip);
  // Source and target overlap, hence memmove; the extra byte carries the NUL along.
  std::memmove(buffer, buffer + skip, rest + 1);
  return static_cast<int>(rest);
}

void trunclastchars(char* buffer, char c) {
  if (buffer == nullptr || c == '\0') return;
  std::size_t length = std::strlen(buffer);
  while (length > 0 && buffer[length - 1] == c) --length;
  buffer[length] = '\0';
}

int lowascii(char* buffer) {
  if (buffer == nullptr) return 0;
  char* p = buffer;
  // Clears the top bit of single bytes and does not transliterate: a UTF-8 "ä" (0xC3 0xA4) becomes
  // "C$".
  for (; *p != '\0'; ++p) *p = static_cast<char>(*p & 0x7F);
  return static_cast<int>(p - buffer);
}

void qm_lowercase(char* buffer) {
  if (buffer == nullptr) return;
  const std::string lower = qm_GermanLowercase(buffer);
  // The old text's length is the only room known to exist in the buffer, so the converted text
  // must not be longer.
  assert(lower.size() <= std::strlen(buffer));  // ẞ (three bytes) becomes ß (two)
  std::memcpy(buffer, lower.c_str(), lower.size() + 1);
}

void qm_uppercase(char* buffer) {
  if (buffer == nullptr) return;
  const std::string upper = qm_GermanUppercase(buffer);
  assert(upper.size() <= std::strlen(buffer));  // ı (two bytes) becomes I (one)
  std::memcpy(buffer, upper.c_str(), upper.size() + 1);
}

// --- Copies and queries ---

char* functionreplacechar_str(const char* text, const char* c1, const char* c2) {
  char* copy = ringCopy("functionreplacechar_str", qm_field::orEmpty(text));
  // Unlike replacechar, an empty c2 leaves the copy unchanged instead of ending it at the first
  // hit.
  if (c1 == nullptr || c2 == nullptr || *c1 == '\0' || *c2 == '\0') return copy;
  for (char* p = copy; *p != '\0'; ++p) {
    if (*p == *c1) *p = *c2;
  }
  return copy;
}

// Strips blanks, tabs and line feeds from the end of a copy; a carriage return is not in the set
// and stops the stripping. The result is in a static buffer that the next call overwrites, and
// holds at most 65534 bytes.
char* qm_removeLastCRs(const char* text) {
  static char buffer[kLongBlock];
  std::size_t length = text ? ::strnlen(text, sizeof buffer - 1) : 0;
  if (length > 0) std::memcpy(buffer, text, length);
  while (length > 0 && std::strchr(" \t\n", buffer[length - 1]) != nullptr) --length;
  buffer[length] = '\0';
  return buffer;
}

// Keeps the end of the text, counted in bytes: "abcdefghijkl" with n = 10 gives "...fghijkl". A
// text of exactly n bytes is shortened too.
char* displayShortstring(const char* text, int n) {
  const std::string_view whole(qm_field::orEmpty(text));
  if (static_cast<long>(whole.size()) < n) {
    return ringCopy("displayShortstring", whole);
  }
  // Below 4 the dots leave no room for text, so n bytes are kept and the dots come on top: n = 3
  // gives six bytes. The text has at least n bytes here, so the subtraction from its size cannot
  // wrap.
  std::size_t keep = n < 4 ? static_cast<std::size_t>(n > 0 ? n : 0)
                           : static_cast<std::size_t>(n - 3);
  std::string shortened = "...";
  shortened.append(whole.substr(whole.size() - keep));
  return ringCopy("displayShortstring", shortened);
}

char* Prefix2Filename(const char* name, const char* prefix) {
  constexpr std::size_t kLimit = 64;
  std::string_view file(qm_field::orEmpty(name));
  const std::string_view front(qm_field::orEmpty(prefix));
  // The prefix stays whole and the name loses its beginning: a prefix of 10 bytes and a name of 60
  // leave the last 54 bytes of the name. A prefix of 64 bytes or more leaves nothing of the name
  // and is not cut itself.
  if (front.size() + file.size() > kLimit) {
    const std::size_t keep = front.size() < kLimit ? kLimit - front.size() : 0;
    file = file.substr(file.size() - keep);
  }
  std::string joined(front);
  joined.append(file);
  return ringCopy("Prefix2Filename", joined);
}

// -1 stands for a null or empty text, so that 0 can mean a text without leading blanks. A text of
// blanks alone gives its length, up to SHRT_MAX.
short blanks_short(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  const std::size_t blanks = std::strspn(text, " ");
  return static_cast<short>(blanks > SHRT_MAX ? SHRT_MAX : blanks);
}

// Gives the place, counted from 1, of the ")" that closes the first "(": 7 for "f(a(b))c". 0 means
// there is no such bracket or its place does not fit a short.
short pmatch_short(const char* text) {
  if (text == nullptr) return 0;
  const char* open = std::strchr(text, '(');
  if (open == nullptr) return 0;
  int depth = 0;
  // Starting at the first "(" keeps an earlier ")" from pushing the depth below zero.
  for (const char* p = open; *p != '\0'; ++p) {
    if (*p == '(') {
      ++depth;
    } else if (*p == ')' && --depth == 0) {
      const long position = p - text + 1;
      return position > SHRT_MAX ? 0 : static_cast<short>(position);
    }
  }
  return 0;
}

int qm_AmountOfCharInString(const char* text, char c) {
  if (text == nullptr || c == '\0') return 0;
  int count = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == c) ++count;
  }
  return count;
}

// "0123456789,.-+ ", tested directly: isNum calls it for every character.
int isCharNum(char c) {
  return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '-' || c == '+' || c == ' ' ? 1 : 0;
}
int isCharInteger(char c) { return inClass(c, kIntegerChars) ? 1 : 0; }
int isCharDateTime(char c) { return inClass(c, kDateTimeChars) ? 1 : 0; }

int isCharAscii(char c) {
  // tolower is undefined for negative values other than EOF, hence the cast.
  const int lower = std::tolower(static_cast<unsigned char>(c));
  return lower >= 'a' && lower <= 'z' ? 1 : 0;
}

// Checks the characters, not the form of a number, so "1-2,," passes. Null and empty texts give 1.
int isNum(const char* text) {
  if (text == nullptr) return 1;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!isCharNum(*p)) return 0;
  }
  return 1;
}

// Accepts letters a to z in either case and nothing else: "ab1" gives 0. Null and empty texts give
// 1.
int isAscii(const char* text) {
  if (text == nullptr) return 1;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!isCharAscii(*p)) return 0;
  }
  return 1;
}

// Entries start at index 1, and entries[0] is not touched. "a;b;c" with ";" gives "a;" and "b;",
// then a null pointer at index 3, and count is 3, the index of that null. Text behind the last
// separator is not stored. The array needs room for the null, and the caller owns the entries,
// which come from calloc.
void Neue_Parse_Routine_Ohne_SD(const char* text, char** entries,
                                const char* separator, short* count) {
  short index = 1;
  if (text != nullptr && separator != nullptr && *separator != '\0') {
    const std::size_t step = std::strlen(separator);
    const char* start = text;
    while (const char* found = std::strstr(start, separator)) {
      // index is a short; stopping here keeps it from overflowing and leaves a valid index for the
      // closing null.
      if (index == SHRT_MAX) break;
      // The extra byte takes the first character of the separator into the entry; the zeroed byte
      // from calloc behind it ends the string.
      const std::size_t length = static_cast<std::size_t>(found - start) + 1;
      char* entry = static_cast<char*>(std::calloc(length + 1, 1));
      if (entry == nullptr) break;
      std::memcpy(entry, start, length);
      entries[index++] = entry;
      start = found + step;
    }
  }
  entries[index] = nullptr;
  if (count != nullptr) *count = index;
}

// --- UTF-8 ---

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that start a character, so "aä" with its three bytes gives 2.
std::size_t utf8CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text)
    if (!isUtf8Continuation(c)) ++count;
  return count;
}

// Gives the longest cut within the limit that does not split a character: for "aä" (three bytes)
// and limit 2, text[2] is a continuation byte, so the cut moves back to 1. That byte can be read
// because the limit is below the length here.
std::size_t utf8CutLength(const char* text, std::size_t length, std::size_t limit) {
  if (length <= limit) return length;
  // The byte after the cut must start a character.
  std::size_t end = limit;
  while (end > 0 && isUtf8Continuation(text[end])) --end;
  return end;
}

// --- Key-brace values ---

int get11str(const char* text, const char* key, char* buffer) {
  // The buffer must hold the value and its NUL; it stays unchanged when 0 is returned.
  std::string value;
  if (buffer == nullptr || !keyBraceValue(text, key, &value)) return 0;
  storeText(buffer, value);
  return 1;
}

int get1vals(const char* text, const char* key, float* value) {
  std::string found;
  if (value == nullptr || !keyBraceValue(text, key, &found)) return 0;
  return readNumber(found, value) ? 1 : 0;
}

// The outputs are set to 0 first, so they do not keep old values when 0 is returned. A part
// without a number also reads as 0 but does not make the call fail, unlike in get3floats.
int get3vals(const char* text, const char* key, float* a, float* b, float* c) {
  float* outputs[3] = {a, b, c};
  for (float* output : outputs) {
    if (output != nullptr) *output = 0.0f;
  }
  std::string value;
  if (!keyBraceValue(text, key, &value)) return 0;
  const std::size_t first = value.find(',');
  if (first == std::string::npos) return 0;
  const std::size_t second = value.find(',', first + 1);
  if (second == std::string::npos) return 0;
  const std::string parts[3] = {value.substr(0, first),
                                value.substr(first + 1, second - first - 1),
                                value.substr(second + 1)};
  for (int i = 0; i < 3; ++i) {
    if (outputs[i] != nullptr) *outputs[i] = static_cast<float>(std::strtod(parts[i].c_str(), nullptr));
  }
  return 1;
}

// Takes the first "<a,b,c>" group and cuts the text up to and including its ">", so repeated calls
// walk through the groups: "x<1,2,3>rest" leaves "rest".
int get3floats(char* text, float* a, float* b, float* c) {
  if (text == nullptr) return 0;
  char* open = std::strchr(text, '<');
  if (open == nullptr) return 0;
  char* close = std::strchr(open + 1, '>');
  if (close == nullptr) return 0;
  // Copied before the memmove below overwrites it. The text is shortened even if the group then
  // turns out not to hold three numbers.
  const std::string group(open + 1, close);
  std::memmove(text, close + 1, std::strlen(close + 1) + 1);

  const std::size_t first = group.find(',');
  if (first == std::string::npos) return 0;
  const std::size_t second = group.find(',', first + 1);
  if (second == std::string::npos) return 0;
  // Collected here first, so that a part without a number leaves a, b and c untouched.
  float values[3];
  const std::string parts[3] = {group.substr(0, first),
                                group.substr(first + 1, second - first - 1),
                                group.substr(second + 1)};
  for (int i = 0; i < 3; ++i) {
    if (!readNumber(parts[i], &values[i])) return 0;
  }
  if (a) *a = values[0];
  if (b) *b = values[1];
  if (c) *c = values[2];
  return 1;
}

// --- Escaping ---

char* convert2ascii(const char* text) {
  char* block = qm_TempMemory("convert2ascii", kLongBlock);
  if (text == nullptr) return block;
  std::size_t used = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    // As a signed char, the bytes of UTF-8 characters could be negative and would pass the test
    // for control characters.
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool escape = c < 32 || c == ',' || c == ';';
    const std::size_t width = escape ? 4 : 1;
    // Stops before an escape that does not fit as a whole, and keeps one byte for the NUL.
    if (used + width > static_cast<std::size_t>(kLongBlock - 1)) break;
    if (escape) {
      block[used++] = '\\';
      // Three decimal digits, not octal: a comma, code 44, becomes "\044".
      block[used++] = static_cast<char>('0' + c / 100);
      block[used++] = static_cast<char>('0' + c / 10 % 10);
      block[used++] = static_cast<char>('0' + c % 10);
    } else {
      block[used++] = *p;
    }
  }
  block[used] = '\0';
  return block;
}

// Turns the codes of convert2ascii back into bytes. Each code shrinks the text by three bytes, so
// it fits its own buffer.
void convertfromascii(char* buffer) {
  if (buffer == nullptr) return;
  std::size_t length = std::strlen(buffer);
  // A backslash with fewer than three characters behind it is left as it is. A decoded byte is not
  // looked at again, so "\092044" gives a backslash followed by "044".
  for (std::size_t i = 0; i + 3 < length; ++i) {
    if (buffer[i] != '\\') continue;
    const char* code = buffer + i + 1;
    const bool digits = (isDigit(code[0]) || code[0] == ' ') &&
                        (isDigit(code[1]) || code[1] == ' ') && isDigit(code[2]);
    // A backslash that starts no code is turned into a slash.
    if (!digits) {
      buffer[i] = '/';
      continue;
    }
    // Read like atoi: leading blanks, then the digits up to the first blank.
    int value = 0;
    int k = 0;
    while (k < 3 && code[k] == ' ') ++k;
    for (; k < 3 && isDigit(code[k]); ++k) value = value * 10 + (code[k] - '0');
    buffer[i] = static_cast<char>(static_cast<unsigned char>(value));
    // Closes the gap of three bytes; the count includes the NUL.
    std::memmove(buffer + i + 1, buffer + i + 4, length - (i + 4) + 1);
    length -= 3;
    // 256, 512 and 768 also end up as a NUL byte after the cast above.
    if (value % 256 == 0) return;  // the text now ends here
  }
}
