// Fixed-length text fields (NUL only when the text is shorter than the
// field) and the few heap-text helpers. No copy here writes past its field
// or reads past the NUL of a source text.
#include "qm_strings.h"

#include "qm_fields.h"
#include "qm_trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plain_helpers.h"

using qm_plain::textLength;

namespace {

// Copies texts between heap blocks and fixed-length fields. The heap helpers return null after a
// trace when memory runs out. Most field functions first measure the source with a bound, then
// move it with memmove because source and target may overlap. They differ in what follows the
// text: a single NUL, NULs up to the end of the field, or nothing at all, so they are not
// interchangeable.
constexpr std::size_t kNeuerstringLength = 65535;

// Length of the text in a field of at most n bytes.
std::size_t boundedLength(const char* field, long n) {
  // The test must precede the cast, because a negative n would become a huge size_t.
  if (field == nullptr || n <= 0) return 0;
  return strnlen(field, static_cast<std::size_t>(n));
}

void traceNoMemory(const char* function, std::size_t size) {
  char text[256];
  std::snprintf(text, sizeof text, "[%s]: %s (%s: %zu Bytes)", function,
                "Es steht kein Speicher zur Verfügung.", "Gefordert", size);
  ctrace(2, text);
}

// Copies text1 and text2 into *pointer, resized to max(length + 8, 128)
// bytes; either text may lie in the old block, which realloc may move.
char* copyIntoHeapText(char** pointer, const char* text1, const char* text2,
                       const char* function) {
  std::string joined;
  if (text1 != nullptr) joined += text1;
  if (text2 != nullptr) joined += text2;
  // A joined text of 5 characters gets 128 bytes, one of 200 gets 208.
  const std::size_t size = std::max<std::size_t>(joined.size() + 8, 128);
  void* grown = std::realloc(*pointer, size);
  // On failure realloc leaves the old block alive, so *pointer stays valid and still belongs to
  // the caller.
  if (grown == nullptr) {
    traceNoMemory(function, size);
    return nullptr;
  }
  *pointer = static_cast<char*>(grown);
  std::memcpy(*pointer, joined.c_str(), joined.size() + 1);
  return *pointer;
}

}  // namespace

char* qm_AllocString(const char* text) {
  const std::size_t length = textLength(text);
  // The zero fill supplies the terminating NUL, so only the characters are copied below. The
  // caller releases the block with free.
  char* copy = static_cast<char*>(std::calloc(length + 1, 1));
  if (copy == nullptr) {
    traceNoMemory("qm_AllocString", length + 1);
    return nullptr;
  }
  if (length) std::memcpy(copy, text, length);
  return copy;
}

char* qm_realloccpy(char** pointer, const char* text) {
  return copyIntoHeapText(pointer, text, nullptr, "qm_realloccpy");
}

char* qm_realloccpy2(char** pointer, const char* text1, const char* text2) {
  return copyIntoHeapText(pointer, text1, text2, "qm_realloccpy2");
}

// Each buffer must have room for the longer text and its NUL: swapping "ab" with "wxyz" needs 5
// bytes in both.
void qm_SwapStr(char* first, char* second) {
  const std::size_t length1 = std::strlen(first);
  const std::size_t length2 = std::strlen(second);
  const std::string saved(first, length1);
  std::memmove(first, second, length2 + 1);
  std::memcpy(second, saved.data(), length1);
  second[length1] = '\0';
}

// count is in bytes. If the temporary block cannot be had, both objects stay unchanged.
void swaptype(void* first, void* second, short count) {
  if (count <= 0 || first == second) return;
  const std::size_t size = static_cast<std::size_t>(count);
  void* temporary = std::malloc(size);
  if (temporary == nullptr) {
    std::printf("Fehler in swaptype; kein Speicher\n\a\a");
    return;
  }
  std::memcpy(temporary, first, size);
  std::memmove(first, second, size);
  std::memcpy(second, temporary, size);
  std::free(temporary);
}

long qm_CutToNeuerstringLength(char* text) {
  const std::size_t length = std::strlen(text);
  if (length > kNeuerstringLength) text[kNeuerstringLength] = '\0';
  // This is the length before the cut: 70000 characters leave 65535 in text but return 70000,
  // which tells the caller that text was lost.
  return static_cast<long>(length);
}

// The text is measured up to its NUL before n limits it, so it must be terminated even when longer
// than the field.
void b_2fstrcpy(char* field, const char* text, int n) {
  if (n > 0) qm_field::copyFixed(field, static_cast<std::size_t>(n), text);
}

void b_fstrcpy(char* field, int fieldLength, const char* source, int sourceLength) {
  if (fieldLength <= 0) return;
  const long limit = std::min(fieldLength, sourceLength);
  const std::size_t length = boundedLength(source, limit);
  if (length) std::memmove(field, source, length);
  // With fieldLength 8 and sourceLength 3, "abcdef" leaves "abc" and one NUL; the bytes behind
  // keep their old content.
  if (length < static_cast<std::size_t>(fieldLength)) field[length] = '\0';
}

void b_3fstrcpy(char* buffer, const char* source, int n) {
  if (n < 0) n = 0;
  const std::size_t length = boundedLength(source, n);
  if (length) std::memmove(buffer, source, length);
  // Clears through buffer[n], so the buffer needs n + 1 bytes: "abc" with n = 5 sets bytes 3 to 5.
  std::memset(buffer + length, 0, static_cast<std::size_t>(n) - length + 1);
}

void b_fstrcpy2(char* field, int n, const char* text1, const char* text2) {
  if (n <= 0) return;
  const std::size_t size = static_cast<std::size_t>(n);
  const std::size_t length1 = boundedLength(text1, n);
  // text1 takes precedence: with n = 10 and 7 characters in text1, at most 3 of text2 fit. Both
  // lengths are taken before any move can overwrite a source.
  const std::size_t length2 = boundedLength(text2, static_cast<long>(size - length1));
  // text2 may lie in the field: move it before text1 is written.
  if (length2) std::memmove(field + length1, text2, length2);
  if (length1) std::memmove(field, text1, length1);
  std::memset(field + length1 + length2, 0, size - length1 - length2);
}

char* b_fstr0(const char* field, int n) {
  const std::size_t length = boundedLength(field, n);
  char* copy = qm_TempMemory("b_fstr0", static_cast<long>(length + 2));
  if (length) std::memcpy(copy, field, length);
  // A full field carries no NUL, so the copy gets its own.
  copy[length] = '\0';
  return copy;
}

// position counts from 1, and no NUL is written: "xy" at 3 replaces only bytes 2 and 3. The caller
// guarantees the room.
void b_mid_set(char* buffer, int position, const char* text) {
  if (position < 1) return;
  const std::size_t length = textLength(text);
  if (length) std::memmove(buffer + position - 1, text, length);
}

void b_3mid_set(char* buffer, int position, int count, const char* text) {
  if (position < 1 || count <= 0) return;
  // A text shorter than count replaces only its own length, without padding.
  const std::size_t length = boundedLength(text, count);
  if (length) std::memmove(buffer + position - 1, text, length);
}

// free would accept null silently; the early return exists to report the calling place.
void sh_free(const char* sourceName, int line, void* pointer) {
  if (pointer == nullptr) {
    char text[1280];
    std::snprintf(text, sizeof text, "free [%s][%d] => Speicherzuweisung: NULL",
                  qm_field::orEmpty(sourceName), line);
    ctrace(2, text);
    return;
  }
  std::free(pointer);
}
