// Page memory of the page-buffered files: a buffer with its block tables
// for each open file, got from the system once and filled again by later
// opens of this run. A large page is mapped on its own at a 2 MB boundary
// and advised for huge pages: its first fill then takes a fault per 2 MB
// instead of per 4 KB, and only the 2 MB steps a file touches are backed.
#include "vdisk_parts.h"

#include "qm_strings.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace vdisk_parts {
namespace {

// Large pages are mapped on their own, in whole steps of this size.
constexpr size_t kMapStep = size_t{2} << 20;
// The bitmaps of a page's blocks: loaded, dirty, kept.
constexpr size_t kBitmaps = 3;

size_t mappedSize(size_t size) { return (size + kMapStep - 1) / kMapStep * kMapStep; }

// `bytes` (whole steps) mapped at a step boundary: the system aligns no
// anonymous mapping of its own, so a step more is mapped and trimmed.
char* mapAligned(size_t bytes) {
  assert(bytes % kMapStep == 0);
  void* got = ::mmap(nullptr, bytes + kMapStep, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (got == MAP_FAILED) return nullptr;
  char* start = static_cast<char*>(got);
  const size_t head = (kMapStep - reinterpret_cast<uintptr_t>(start) % kMapStep) % kMapStep;
  if (head > 0) ::munmap(start, head);
  ::munmap(start + head + bytes, kMapStep - head);
  ::madvise(start + head, bytes, MADV_HUGEPAGE);
  return start + head;
}

size_t bitmapWords(int32_t blocks) { return static_cast<size_t>(blocks + kWordBits - 1) / kWordBits; }

// The buffers of closed files, kept for the next opens of this run: a
// buffer is got from the system once and then filled again and again, not
// backed anew by fresh pages for every file. The first kWarmBytes of kept
// mapped buffers stay as they are; beyond that a kept buffer may be taken
// back by the system when it runs short (MADV_FREE), which makes its next
// use cost about as much as fresh memory. A reused buffer holds stray
// bytes, which the block marks keep out of every read and write-back.
constexpr int kIdleCount = 32;
constexpr size_t kIdleBytes = size_t{1} << 30;
constexpr size_t kWarmBytes = size_t{256} << 20;
PageMemory idleMemory[kIdleCount];
size_t idleBytes = 0;
size_t warmBytes = 0;  // kept mapped buffers not given back

bool mapped(size_t bytes) { return bytes >= 2 * kMapStep; }

void release(PageMemory& memory) {
  if (memory.page != nullptr) {
    if (mapped(memory.bytes))
      ::munmap(memory.page, memory.bytes);
    else
      sh_free(kPlace, __LINE__, memory.page);
  }
  std::free(memory.tables);
  memory = {};
}

// The smallest kept buffer of at least `size` bytes that does not waste
// more than the buffer of its own would.
PageMemory takeIdle(size_t size) {
  const size_t most = std::max(2 * size, mapped(size) ? mappedSize(size) : size);
  PageMemory* best = nullptr;
  for (PageMemory& idle : idleMemory) {
    if (idle.page == nullptr || idle.bytes < size || idle.bytes > most) continue;
    if (best == nullptr || idle.bytes < best->bytes) best = &idle;
  }
  if (best == nullptr) return {};
  PageMemory taken = *best;
  *best = {};
  idleBytes -= taken.bytes;
  if (mapped(taken.bytes) && !taken.given) warmBytes -= taken.bytes;
  taken.given = false;
  return taken;
}

}  // namespace

int32_t blocksOf(size_t bytes) { return static_cast<int32_t>((bytes + kBlock - 1) / kBlock); }

PageTables tablesOf(const PageMemory& memory) {
  const size_t words = bitmapWords(blocksOf(memory.bytes));
  auto* loaded = static_cast<uint64_t*>(memory.tables);
  return {loaded, loaded + words, loaded + 2 * words,
          reinterpret_cast<DirtySpan*>(loaded + kBitmaps * words)};
}

void keepIdle(PageMemory memory) {
  if (memory.page == nullptr) return;
  if (idleBytes + memory.bytes <= kIdleBytes) {
    for (PageMemory& idle : idleMemory) {
      if (idle.page != nullptr) continue;
      if (mapped(memory.bytes)) {
        memory.given = warmBytes + memory.bytes > kWarmBytes;
        if (memory.given)
          ::madvise(memory.page, memory.bytes, MADV_FREE);
        else
          warmBytes += memory.bytes;
      }
      idle = memory;
      idleBytes += memory.bytes;
      return;
    }
  }
  release(memory);
}

PageMemory allocatePage(size_t size) {
  PageMemory memory = takeIdle(size);
  if (memory.page == nullptr) {
    memory.bytes = mapped(size) ? mappedSize(size) : size;
    if (mapped(size)) {
      memory.page = mapAligned(memory.bytes);
    } else {
      memory.page = static_cast<char*>(std::malloc(size));
    }
    const int32_t blocks = blocksOf(memory.bytes);
    memory.tables = std::malloc(kBitmaps * bitmapWords(blocks) * sizeof(uint64_t) +
                                static_cast<size_t>(blocks) * sizeof(DirtySpan));
    if (memory.page == nullptr || memory.tables == nullptr) {
      release(memory);
      return {};
    }
  }
  std::memset(memory.tables, 0, kBitmaps * bitmapWords(blocksOf(memory.bytes)) * sizeof(uint64_t));
  return memory;
}

}  // namespace vdisk_parts
