// The lengths of a drawing's files without the zeros of room held ahead
// (see drawing_room.h): read from the end through the open descriptors,
// never through the page buffers.
#include "drawing_room.h"

#include "drawing_records.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <unistd.h>
#include <vector>

namespace drawing_room {
namespace {

constexpr long kChunk = 256 * 1024;
constexpr long kHeader = static_cast<long>(kIndexHeaderSize);
constexpr long kRecord = static_cast<long>(kIndexRecordSize);

// Bytes read at `offset`, fewer at the end of the file or on a failure.
long readAt(int fd, std::uint8_t* to, long count, long offset) {
  long total = 0;
  while (total < count) {
    const ssize_t done = ::pread(fd, to + total, static_cast<std::size_t>(count - total),
                                 offset + total);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    total += done;
  }
  return total;
}

// The end of the last byte that is not zero in the file's first `size`
// bytes, searched back down to `floor`: `floor` where only zeros lie above
// it, `size` where a byte cannot be read (nothing is taken for zero).
long endOfBytes(int fd, long size, long floor) {
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(kChunk, size - floor) + 1));
  for (long end = size; end > floor;) {
    const long from = std::max(floor, end - kChunk);
    if (readAt(fd, chunk.data(), end - from, from) != end - from) return size;
    for (long at = end - from; at > 0; --at)
      if (chunk[static_cast<std::size_t>(at - 1)] != 0) return from + at;
    end = from;
  }
  return floor;
}

// The furthest byte of the data file that a record of the index's first
// `length` bytes points to: the end of its geometry and of its attribute
// text, erased entities too; -1 where the index cannot be read.
long furthestEntityEnd(int indexFd, long length) {
  const long records = (length - kHeader) / kRecord;
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(kChunk / kRecord * kRecord));
  const long perChunk = kChunk / kRecord;
  long furthest = 0;
  for (long first = 0; first < records; first += perChunk) {
    const long count = std::min(perChunk, records - first);
    const long bytes = count * kRecord;
    if (readAt(indexFd, chunk.data(), bytes, kHeader + first * kRecord) != bytes) return -1;
    for (long n = 0; n < count; ++n) {
      IndexRecord record{};
      decodeRecord(std::span(chunk).subspan(static_cast<std::size_t>(n * kRecord), kIndexRecordSize),
                   record);
      const long offset = std::labs(static_cast<long>(record.dataOffset));
      furthest = std::max(furthest, offset + static_cast<long>(record.dataLength));
      if (record.attributeOffset > 0 && record.attributeLength > 0)
        furthest = std::max(furthest, static_cast<long>(record.attributeOffset) +
                                          static_cast<long>(record.attributeLength));
    }
  }
  return furthest;
}

}  // namespace

long indexLength(int fd, long size) {
  if (size < kHeader) return size;
  const long end = endOfBytes(fd, size, 0);
  if (end == 0) return 0;
  if (end <= kHeader) return kHeader;
  const long records = (end - kHeader + kRecord - 1) / kRecord;
  return std::min(size, kHeader + records * kRecord);
}

long dataLength(int fd, long size, int indexFd, long indexLength, const IndexHeader& stored) {
  const long told = std::clamp<long>(stored.dataLength, 0, size);
  if (told >= size) return size;
  const long end = endOfBytes(fd, size, told);
  if (end >= size) return size;
  const long furthest = furthestEntityEnd(indexFd, indexLength);
  return furthest < 0 ? size : std::clamp(furthest, end, size);
}

}  // namespace drawing_room
