// The BASIC-style string functions (the b_ family): substrings, searches,
// trims, padding, number texts and comparisons. Results come from the
// scratch ring, so the steady state allocates nothing; positions are 1-based.
#include "qm_strings.h"

#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <strings.h>

#include "plain_helpers.h"

using qm_plain::textLength;

namespace {

constexpr long kEmptyMidBlock = 1280;
// Includes the terminator, which is why repeatedCharacter stops at 65534 characters.
constexpr long kPaddingBlock = 65535;
constexpr long kNumberBlock = 64;


// A ring copy of `length` bytes of `text`.
char* ringCopy(const char* tag, const char* text, std::size_t length) {
  char* copy = qm_TempMemory(tag, static_cast<long>(length + 2));
  // The test keeps a null text with length 0 away from memcpy, which must not be given a null
  // pointer.
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Position (1-based) of the first occurrence at or after `start`; 0 when
// none or when start lies outside 1..length.
long findFrom(const char* text, std::size_t length, long start, const char* pattern) {
  // The check keeps strstr from starting beyond the terminator. It also means that nothing, not
  // even an empty pattern, is found in an empty text.
  if (start < 1 || static_cast<std::size_t>(start) > length) return 0;
  // The search runs on the rest of the text, but the position counts from its beginning: "abc" in
  // "abcabc" from start 2 gives 4. An empty pattern is found at `start` itself.
  const char* found = std::strstr(text + start - 1, pattern);
  return found != nullptr ? (found - text) + 1 : 0;
}

// A ring copy of the text turned by one of the German case rules.
char* convertedCopy(const char* tag, const char* text,
                    std::string (*convert)(std::string_view)) {
  // Converted into a string first, so that the ring block can be sized by the result; a conversion
  // that changes the length still fits.
  const std::string converted = convert(std::string_view(qm_field::orEmpty(text), textLength(text)));
  char* copy = qm_TempMemory(tag, static_cast<long>(converted.size() + 2));
  std::memcpy(copy, converted.c_str(), converted.size() + 1);
  return copy;
}

// A ring copy of the text without leading and/or trailing blanks.
char* trimmedCopy(const char* tag, const char* text, bool left, bool right) {
  const char* begin = qm_field::orEmpty(text);
  const char* end = begin + std::strlen(begin);
  if (left)
    while (begin < end && *begin == ' ') ++begin;
  if (right)
    while (end > begin && end[-1] == ' ') --end;
  return ringCopy(tag, begin, static_cast<std::size_t>(end - begin));
}

// n times `character` in a padding block (n cut to 0..65534).
char* repeatedCharacter(const char* tag, int n, char character) {
  char* block = qm_TempMemory(tag, kPaddingBlock);
  // A negative n gives an empty text and one that is too large is cut silently.
  const long count = std::clamp<long>(n, 0, kPaddingBlock - 1);
  std::memset(block, character, static_cast<std::size_t>(count));
  block[count] = '\0';
  return block;
}

// Compares the addresses as integers, because ordering pointers into unrelated arrays is not
// defined. Both ends are inclusive so that the terminators count too.
bool overlaps(const char* text, std::size_t length, const char* buffer, std::size_t size) {
  const auto t = reinterpret_cast<std::uintptr_t>(text);
  const auto b = reinterpret_cast<std::uintptr_t>(buffer);
  return t <= b + size && b <= t + length;
}

// Joins the texts into `buffer`. A text that lies in the buffer is read
// before anything is written over it.
char* joinInto(char* buffer, std::initializer_list<const char*> texts) {
  // Measured before anything is written. The buffer must have room for this many characters and
  // the terminator, since no size is passed in to check against.
  std::size_t total = 0;
  for (const char* text : texts) total += textLength(text);
  // The first text may be the buffer itself: the others are appended.
  const char* first = *texts.begin();
  bool aliased = false;
  for (const char* text : texts) {
    if (text == first && text == buffer) continue;
    if (text != nullptr && overlaps(text, textLength(text), buffer, total)) aliased = true;
  }
  if (aliased) {
    // Collects everything outside the buffer first: with "ab" in the buffer, joining "x" and the
    // buffer gives "xab", where copying directly would overwrite the "ab" before it was read.
    std::string joined;
    joined.reserve(total);
    for (const char* text : texts) joined += qm_field::orEmpty(text);
    std::memcpy(buffer, joined.c_str(), joined.size() + 1);
    return buffer;
  }
  std::size_t at = 0;
  for (const char* text : texts) {
    const std::size_t length = textLength(text);
    if (!(text == first && text == buffer) && length) std::memcpy(buffer + at, text, length);
    at += length;
  }
  buffer[at] = '\0';
  return buffer;
}

// The format must suit the type of `value` exactly, as snprintf cannot convert it; callers
// therefore cast to int, unsigned or double. Output beyond 63 characters would be cut.
char* numberText(const char* tag, const char* format, auto value) {
  char* block = qm_TempMemory(tag, kNumberBlock);
  std::snprintf(block, kNumberBlock, format, value);
  return block;
}

// strcmp ranks bytes as unsigned values, so characters outside ASCII come after all ASCII ones. A
// null pointer equals an empty text.
int compareTexts(const char* text1, const char* text2) {
  return std::strcmp(qm_field::orEmpty(text1), qm_field::orEmpty(text2));
}

// Signed, unlike compareTexts: byte 0xC4 becomes -60 and ranks below 'A', so b_strgtl1 and b_strgt
// can disagree on the same texts.
signed char firstCharacter(const char* text) {
  return static_cast<signed char>(qm_field::orEmpty(text)[0]);
}

}  // namespace

// --- Substrings --------------------------------------------------------------

char* b_2mid_str(const char* tag, const char* text, int start, int n) {
  const char* ringTag = tag != nullptr ? tag : "b_2mid_str";
  const std::size_t length = textLength(text);
  // A start just behind the last character is allowed and leaves nothing to copy. It also keeps
  // `available` from going negative below.
  if (start < 1 || n < 1 || static_cast<std::size_t>(start) > length + 1)
    return qm_TempMemory(ringTag, kEmptyMidBlock);
  const long count = n;
  const long size = std::max(static_cast<long>(length), start + count) + 2;
  char* block = qm_TempMemory(ringTag, size);
  const long available = static_cast<long>(length) - (start - 1);
  const long copied = std::min(count, available);
  // A null text with start 1 gets this far with nothing to copy, so the test also keeps the null
  // pointer out of memcpy.
  if (copied > 0) std::memcpy(block, text + start - 1, static_cast<std::size_t>(copied));
  std::memset(block + copied, 0, static_cast<std::size_t>(count - copied) + 1);
  return block;
}

char* b_left_str(const char* tag, const char* text, int n) {
  return b_2mid_str(tag, text, 1, n);
}

char* b_right_str(const char* tag, const char* text, int n) {
  const long length = static_cast<long>(textLength(text));
  // Start 0 makes b_2mid_str return its empty block. An n beyond the length therefore gives an
  // empty text here, while b_left_str returns the whole text.
  if (n < 1 || n > length) return b_2mid_str(tag, text, 0, 0);
  // The last n characters begin at length - n + 1: for "abcdef" and n = 2 that is position 5.
  return b_2mid_str(tag, text, static_cast<int>(length - n + 1), n);
}

char* b_mid_str(const char* text, int start) {
  const long length = static_cast<long>(textLength(text));
  if (start < 1 || start > length) return b_2mid_str("b_mid_str", text, 0, 0);
  return b_2mid_str("b_mid_str", text, start, static_cast<int>(length - start + 1));
}

// Like b_2mid_str, but without measuring the whole text: at most start - 1 + n bytes are read, so
// a long text costs no more than the part asked for. An invalid start or n returns a block of just
// 2 bytes.
char* b_2mid_str2(const char* text, int start, int n) {
  if (start < 1 || n < 1) return qm_TempMemory("b_2mid_str2", 2);
  const std::size_t count = static_cast<std::size_t>(n);
  char* block = qm_TempMemory("b_2mid_str2", static_cast<long>(count + 2));
  // Only the bytes that lie within the text are read.
  const std::size_t skip = static_cast<std::size_t>(start - 1);
  const char* source = qm_field::orEmpty(text);
  std::size_t copied = 0;
  // A smaller count means that the text ends before `start`; the result is then all zeros and
  // nothing behind the terminator is touched.
  if (strnlen(source, skip) == skip) {
    copied = strnlen(source + skip, count);
    std::memcpy(block, source + skip, copied);
  }
  std::memset(block + copied, 0, count - copied + 1);
  return block;
}

// --- Searches ----------------------------------------------------------------

short b_instr(const char* text, const char* pattern) {
  const std::size_t length = textLength(text);
  if (length == 0) return 0;
  return static_cast<short>(findFrom(text, length, 1, qm_field::orEmpty(pattern)));
}

short b_2instr(int start, const char* text, const char* pattern) {
  return static_cast<short>(
      findFrom(qm_field::orEmpty(text), textLength(text), start, qm_field::orEmpty(pattern)));
}

// Searches backwards for the last occurrence that ends within the first n characters; -1 or an n
// beyond the length means the whole text.
short instrB(int n, const char* text, const char* pattern) {
  text = qm_field::orEmpty(text);
  pattern = qm_field::orEmpty(pattern);
  const long length = static_cast<long>(std::strlen(text));
  const long patternLength = static_cast<long>(std::strlen(pattern));
  if (length < patternLength) return 0;
  // Identical texts match at 1 whatever n says, even when n is too small for the pattern.
  if (std::strcmp(text, pattern) == 0) return 1;
  long limit = n;
  if (limit == -1 || limit > length) limit = length;
  // The last start k from which the pattern still fits in the first
  // `limit` characters.
  for (long k = limit - patternLength + 1; k >= 1; --k) {
    if (std::memcmp(text + k - 1, pattern, static_cast<std::size_t>(patternLength)) == 0)
      return static_cast<short>(k);
  }
  return 0;
}

// Also true when `start` lies outside the text, because b_2instr returns 0 for that as well.
short notinstr_short(int start, const char* text, const char* pattern) {
  return b_2instr(start, text, pattern) == 0 ? -1 : 0;
}

short incount_short(const char* text, const char* pattern) {
  text = qm_field::orEmpty(text);
  pattern = qm_field::orEmpty(pattern);
  const std::size_t length = std::strlen(text);
  long count = 0;
  long position = findFrom(text, length, 1, pattern);
  while (position != 0) {
    ++count;
    // Moves on by one character, not by the pattern's length, so overlapping occurrences count:
    // "aa" occurs twice in "aaa". An empty pattern is counted once per character.
    position = findFrom(text, length, position + 1, pattern);
  }
  return static_cast<short>(count);
}

// Returns a pointer into the caller's own text, not a ring copy, so it lives as long as that text
// does. An empty pattern finds nothing, unlike in b_instr.
char* b_strcasestr(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr || *pattern == '\0') return nullptr;
  const std::size_t patternLength = std::strlen(pattern);
  for (const char* at = text; *at != '\0'; ++at) {
    if (strncasecmp(at, pattern, patternLength) == 0) return const_cast<char*>(at);
  }
  return nullptr;
}

// --- Case, trims, padding, joins -----------------------------------------------

char* b_ucase_str(const char* text) {
  return convertedCopy("b_ucase_str", text, qm_GermanUppercase);
}

char* b_lcase_str(const char* text) {
  return convertedCopy("b_lcase_str", text, qm_GermanLowercase);
}

char* b_ltrim_str(const char* text) { return trimmedCopy("b_ltrim_str", text, true, false); }

// Same result as b_ltrim_str; only the tag given to the ring differs.
char* qpltrim_str(const char* text) { return trimmedCopy("qpltrim_str", text, true, false); }

char* b_rtrim_str(const char* text) { return trimmedCopy("b_rtrim_str", text, false, true); }

char* qprtrim_str(const char* text) { return trimmedCopy("qprtrim_str", text, false, true); }

char* qptrim_str(const char* text) { return trimmedCopy("qptrim_str", text, true, true); }

char* qm_TrimUcase(const char* text) {
  char* trimmed = trimmedCopy("qm_TrimUcase", text, true, true);
  // Works on the ring copy, so the caller's text stays as it was.
  qm_uppercase(trimmed);
  return trimmed;
}

char* b_space_str(int n) { return repeatedCharacter("b_space_str", n, ' '); }

// Only the low 8 bits of `character` count: 321 gives 'A'. A zero byte yields a text that reads as
// empty.
char* b_string_str(int n, int character) {
  return repeatedCharacter("b_string_str", n, static_cast<char>(character));
}

// Repeats just the first character; an empty or null text fills the block with zero bytes and so
// reads as empty.
char* b_2string_str(int n, const char* text) {
  return repeatedCharacter("b_2string_str", n, qm_field::orEmpty(text)[0]);
}

char* b_chr_str(int code) {
  char* block = qm_TempMemory("b_chr_str", 8);
  block[0] = static_cast<char>(code);
  block[1] = '\0';
  return block;
}

char* b_stcat2(const char* text1, const char* text2) {
  const std::size_t length1 = textLength(text1);
  const std::size_t length2 = textLength(text2);
  // The texts may be ring results themselves: a block is reused only by the 512th request after
  // its own, so taking this one leaves recent results intact.
  char* block = qm_TempMemory("b_stcat2", static_cast<long>(length1 + length2 + 2));
  if (length1) std::memcpy(block, text1, length1);
  if (length2) std::memcpy(block + length1, text2, length2);
  block[length1 + length2] = '\0';
  return block;
}

char* b_stcp2(char* buffer, const char* t1, const char* t2) {
  return joinInto(buffer, {t1, t2});
}

char* b_stcp3(char* buffer, const char* t1, const char* t2, const char* t3) {
  return joinInto(buffer, {t1, t2, t3});
}

char* b_stcp4(char* buffer, const char* t1, const char* t2, const char* t3,
              const char* t4) {
  return joinInto(buffer, {t1, t2, t3, t4});
}

char* b_stcp5(char* buffer, const char* t1, const char* t2, const char* t3,
              const char* t4, const char* t5) {
  return joinInto(buffer, {t1, t2, t3, t4, t5});
}

char* b_stcp6(char* buffer, const char* t1, const char* t2, const char* t3,
              const char* t4, const char* t5, const char* t6) {
  return joinInto(buffer, {t1, t2, t3, t4, t5, t6});
}

char* b_stcp7(char* buffer, const char* t1, const char* t2, const char* t3,
              const char* t4, const char* t5, const char* t6, const char* t7) {
  return joinInto(buffer, {t1, t2, t3, t4, t5, t6, t7});
}

// --- Numbers -----------------------------------------------------------------

char* b_str_short(short value) { return numberText("b_str_short", " %d", static_cast<int>(value)); }

// Narrowed to 16 bits before printing, so 40000 becomes " -25536". The leading blank is there for
// negative numbers too.
char* b_str_int(int value) {
  return numberText("b_str_int", " %d", static_cast<int>(static_cast<short>(value)));
}

char* b_str_cur(float value) { return numberText("b_str_cur", " %.2f", static_cast<double>(value)); }

// Eight significant digits, with an exponent when needed: 1234567890 becomes " 1.2345679e+09".
char* b_str_str(double value) { return numberText("b_str_str", " %.8g", value); }

// Shows the low 16 bits without leading zeros: -1 gives "FFFF" and 0x10005 gives "5".
char* b_hex_str(int value) {
  return numberText("b_hex_str", "%X", static_cast<unsigned>(value & 0xFFFF));
}

// The raw bytes of the int in the machine's own order, as b_cvl reads them back. They may contain
// zeros, so the result must be copied by size, not with strlen.
char* b_mkl_str(int value) {
  char* block = qm_TempMemory("b_mkl_str", 8);
  std::memcpy(block, &value, sizeof value);
  block[sizeof value] = '\0';
  return block;
}

// Going through memcpy lets `bytes` have any alignment; sizeof(int) bytes must be readable there.
int b_cvl(const void* bytes) {
  int value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

double b_cvd(const void* bytes) {
  double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Reads the leading number and ignores the rest, so "12abc" gives 12 and a text without a number
// 0. The decimal separator follows the process's locale, unlike in qm_plain::readNumber.
double b_val_dbl(const char* text) { return std::strtod(qm_field::orEmpty(text), nullptr); }

float b_val_sng(const char* text) { return static_cast<float>(b_val_dbl(text)); }

long b_val_hex(const char* text) {
  text = qm_field::orEmpty(text);
  // The prefix must have a capital X, while the digits may have either case: "0X1f" gives 1 * 16 +
  // 15 = 31, "0x1f" gives 0.
  if (std::strncmp(text, "0X", 2) != 0) return 0;
  unsigned long value = 0;
  for (const char* at = text + 2; std::isxdigit(static_cast<unsigned char>(*at)); ++at) {
    const int digit = std::isdigit(static_cast<unsigned char>(*at))
                          ? *at - '0'
                          : std::toupper(static_cast<unsigned char>(*at)) - 'A' + 10;
    value = value * 16 + static_cast<unsigned long>(digit);
  }
  return static_cast<long>(value);
}

char* b_environ_str(const char* name) {
  const char* value = name != nullptr ? std::getenv(name) : nullptr;
  // An unset variable and a null name both give an empty text. The copy keeps the result
  // independent of later changes to the environment.
  return qm_StrAlloc("b_environ_str", qm_field::orEmpty(value));
}

// --- Comparisons -------------------------------------------------------------

short b_strgt(const char* text1, const char* text2) { return compareTexts(text1, text2) > 0 ? -1 : 0; }

short b_strlt(const char* text1, const char* text2) { return compareTexts(text1, text2) < 0 ? -1 : 0; }

short b_strge(const char* text1, const char* text2) { return compareTexts(text1, text2) >= 0 ? -1 : 0; }

short b_strnl(const char* text1, const char* text2) { return compareTexts(text1, text2) >= 0 ? -1 : 0; }

short b_strng(const char* text1, const char* text2) { return compareTexts(text1, text2) <= 0 ? -1 : 0; }

// Answers 1 for true, where the comparisons of whole texts above answer -1.
short b_strgtl1(const char* text1, const char* text2) {
  return firstCharacter(text1) > firstCharacter(text2) ? 1 : 0;
}

short b_strltl1(const char* text1, const char* text2) {
  return firstCharacter(text1) < firstCharacter(text2) ? 1 : 0;
}

// --- Lines -------------------------------------------------------------------

int b_crlfcut(char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n')) --length;
  text[length] = '\0';
  return static_cast<int>(length);
}

short b_string_input(FILE* stream, char* buffer) {
  return std::fgets(buffer, 1, stream) == buffer ? -1 : 0;
}

void b_4width_lprint() {}
