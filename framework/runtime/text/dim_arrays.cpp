// DIM arrays: sizes, BASIC ERASE, the bound error of the inline index
// functions in qm_dim.h, and parseit, which splits a text into an array of
// fixed strings.
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kMaxDimensions = 7;

long elementCount(const ArrayDescriptor* d) {
  const int dimensions = std::min<int>(d->dimensions, kMaxDimensions);
  if (dimensions <= 0) return 0;
  long count = 1;
  for (int dimension = 1; dimension <= dimensions; ++dimension) {
    const long extent = static_cast<long>(d->upper[dimension]) - d->lower[dimension] + 1;
    count *= std::max(extent, 0L);
  }
  return count;
}

// Clears `count` words of `wordSize` bytes, never more than the data block.
long eraseWords(void* data, const ArrayDescriptor* d, long wordSize) {
  const long count = elementCount(d);
  const long bytes = std::min(count * wordSize, sizeofdim_lng(d));
  if (bytes > 0) std::memset(data, 0, static_cast<std::size_t>(bytes));
  return count;
}

// Stores a part into the fixed string at `subscript`, cut to the element
// size with a NUL.
void storePart(const ArrayDescriptor* d, char* data, long subscript,
               const char* part, std::size_t length) {
  char* element = data + static_cast<long>(dim1(d, static_cast<int>(subscript))) * d->elementSize;
  if (d->elementSize <= 0) return;
  const std::size_t room = static_cast<std::size_t>(d->elementSize) - 1;
  const std::size_t kept = std::min(length, room);
  std::memcpy(element, part, kept);
  element[kept] = '\0';
}

}  // namespace

__attribute__((cold, noinline)) void qm_DimIndexError(const ArrayDescriptor* d,
                                                      const char* function,
                                                      int dimension, long subscript) {
  const char* name = d->name != nullptr ? d->name : "DIM-Feld";
  char text[512];
  std::snprintf(text, sizeof text,
                "Index %ld außerhalb der Grenzen von %s, Dimension %d (%d bis %d)",
                subscript, name, dimension, d->lower[dimension], d->upper[dimension]);
  servus_err(QM_ERR_PROGRAM, text, "dim_arrays", function, __LINE__);
}

long sizeofdim_lng(const ArrayDescriptor* d) {
  if (d->dimensions <= 0) return d->elementSize;
  return elementCount(d) * d->elementSize;
}

long b_erasesng_go(void* data, const ArrayDescriptor* d) { return eraseWords(data, d, 4); }

long b_eraseint_go(void* data, const ArrayDescriptor* d) { return eraseWords(data, d, 2); }

long b_erasestr_go(void* data, const ArrayDescriptor* d) {
  const long bytes = sizeofdim_lng(d);
  if (bytes > 0) std::memset(data, 0, static_cast<std::size_t>(bytes));
  return std::max(bytes, 0L);
}

void parseit(const char* text, const ArrayDescriptor* d, char* data,
             const char* separator, short* count) {
  const std::string copy = qm_field::orEmpty(text);
  const char* pattern = qm_field::orEmpty(separator);
  // Parts 1 .. upper - 1 are split off; the part at the upper bound takes
  // the unsplit rest.
  const long lastSplit = static_cast<long>(d->upper[1]) - 1;
  long parts = 0;
  std::size_t start = 0;
  *count = 0;
  while (parts < lastSplit && copy.size() - start >= 2) {
    const std::size_t found = copy.find(pattern, start);
    if (found == std::string::npos) break;
    ++parts;
    storePart(d, data, parts, copy.data() + start, found - start);
    start = found + 1;
  }
  ++parts;
  storePart(d, data, parts, copy.data() + start, copy.size() - start);
  *count = static_cast<short>(parts);
}

short findlast_short(const void* /*unused*/, const short* count) {
  return static_cast<short>(*count - 1);
}

short valid_short() { return -1; }
