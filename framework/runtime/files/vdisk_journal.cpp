// The journal of one step of the page-buffered files: from its begin, the
// bytes a write changes below a file's length at the begin are kept as
// they were, each block once; an undone step puts them back through the
// page buffer's own seek and write and cuts each file back to that length.
// The held page's kept blocks are marked in a bitmap of its tables, so
// that a write asks no table; where a page is held again in the step, its
// blocks kept before are found through an index built only then.
#include "vdisk_parts.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vdisk_parts {
namespace {

// The bytes a step's journal keeps, in chunks taken from the heap once and
// filled again by the steps after it (the first few stay between steps).
class JournalStore {
 public:
  char* take(int64_t size) {
    assert(size > 0 && size <= kBlock);
    if (inUse_ == 0 || used_ + size > kChunk) {
      if (inUse_ == chunks_.size()) chunks_.push_back(std::make_unique<char[]>(kChunk));
      ++inUse_;
      used_ = 0;
    }
    char* bytes = chunks_[inUse_ - 1].get() + used_;
    used_ += size;
    return bytes;
  }
  // Forgets every kept byte.
  void clear() {
    if (chunks_.size() > kChunksKept) chunks_.resize(kChunksKept);
    inUse_ = 0;
    used_ = 0;
  }

 private:
  static constexpr int64_t kChunk = 256 * kBlock;
  static constexpr size_t kChunksKept = 4;
  std::vector<std::unique_ptr<char[]>> chunks_;
  size_t inUse_ = 0;  // chunks filled, the last one up to used_
  int64_t used_ = 0;
};
JournalStore journalStore;

// A block's bytes as they were before the step first changed them.
struct KeptBlock {
  int64_t offset;  // the block's first byte in the file
  int64_t size;    // up to the file's length at the step's begin
  const char* bytes;
};

// Per slot: the logical length at the step's begin (or the file's open)
// and the blocks below it kept.
struct Journal {
  bool open = false;
  int64_t length = 0;
  std::vector<KeptBlock> blocks;
  std::unordered_set<int32_t> pagesLeft;  // pages left with blocks kept
  bool heldBefore = false;                // the held page is one of them
  std::unordered_map<int64_t, size_t> byOffset;  // blocks[0, indexed) by offset
  size_t indexed = 0;

  // Whether the held page's block at `offset` was kept at an earlier hold.
  bool keptBefore(int64_t offset) {
    if (!heldBefore) return false;
    for (; indexed < blocks.size(); ++indexed) byOffset.emplace(blocks[indexed].offset, indexed);
    return byOffset.count(offset) != 0;
  }
};
Journal journals[VDISK_SLOT_COUNT];

// The held page's blocks kept in this step: a bitmap of the page's tables
// with the hull of its set bits (empty while low > high).
struct KeptMarks {
  uint64_t* bits = nullptr;
  int32_t low = INT32_MAX;
  int32_t high = -1;
};
KeptMarks kept[VDISK_SLOT_COUNT];

int depth = 0;           // nested begins
bool puttingBack = false;  // an undo writes the kept bytes back
long refusalsAtBegin = 0;

void markKept(KeptMarks& marks, int32_t block) {
  setBit(marks.bits, block);
  marks.low = std::min(marks.low, block);
  marks.high = std::max(marks.high, block);
}

void clearKept(KeptMarks& marks) {
  if (marks.bits != nullptr) clearBits(marks.bits, marks.low, marks.high);
  marks.low = INT32_MAX;
  marks.high = -1;
}

// Keeps the bytes of the held page that a write of `count` bytes at
// `offset` changes below the file's length at the step's begin, each block
// once, as they are before the write.
void keepBefore(VdiskSlot& slot, int64_t offset, int64_t count) {
  const int index = indexOf(slot);
  Journal& journal = journals[index];
  KeptMarks& marks = kept[index];
  const int64_t start = pageStart(slot);
  const int64_t until = std::min<int64_t>(offset + count, journal.length - start);
  for (auto block = static_cast<int32_t>(offset / kBlock); block * kBlock < until; ++block) {
    if (testBit(marks.bits, block)) continue;
    markKept(marks, block);
    const int64_t at = block * kBlock;
    if (journal.keptBefore(start + at)) continue;
    const int64_t size = std::min<int64_t>(blockEnd(slot, block), journal.length - start) - at;
    loadPagePart(slot, at, at + size);
    char* bytes = journalStore.take(size);
    std::memcpy(bytes, slot.page + at, static_cast<size_t>(size));
    journal.blocks.push_back({start + at, size, bytes});
  }
}

// The slot back to the begin of the step: the bytes it changed below the
// length then are put back, what came after is cut off (from the disk too).
void undoSlot(int index) {
  VdiskSlot& slot = vdisk_fhandles[index];
  const Journal& journal = journals[index];
  std::vector<KeptBlock> blocks = journal.blocks;
  std::sort(blocks.begin(), blocks.end(),
            [](const KeptBlock& a, const KeptBlock& b) { return a.offset < b.offset; });
  puttingBack = true;
  for (const KeptBlock& block : blocks) {
    if (bufferedSeek(slot, static_cast<long>(block.offset), SEEK_SET) == 0)
      bufferedWrite(slot, block.bytes, block.size, 1);
  }
  puttingBack = false;
  if (slot.length > journal.length) cutBack(index, journal.length);
}

}  // namespace

void journalBeforeWrite(VdiskSlot& slot, int64_t offset, int64_t count) {
  if (depth == 0 || puttingBack) return;
  const Journal& journal = journals[indexOf(slot)];
  if (journal.open && pageStart(slot) + offset < journal.length) keepBefore(slot, offset, count);
}

void journalPageChanging(VdiskSlot& slot, int32_t target) {
  const int index = indexOf(slot);
  Journal& journal = journals[index];
  if (kept[index].high >= 0) {
    journal.pagesLeft.insert(slot.pageNumber);
    clearKept(kept[index]);
  }
  journal.heldBefore = !journal.pagesLeft.empty() && journal.pagesLeft.count(target) != 0;
}

void journalOpened(int index, uint64_t* bits) {
  kept[index] = KeptMarks{bits};
  journals[index] = Journal{};
  if (depth > 0) {
    journals[index].open = true;
    journals[index].length = vdisk_fhandles[index].length;
  }
}

void journalClosed(int index) {
  clearKept(kept[index]);
  kept[index] = KeptMarks{};
  journals[index] = Journal{};
}

bool journalPuttingBack() { return puttingBack; }

namespace {

void beginStep() {
  if (depth++ > 0) return;
  refusalsAtBegin = vdisk_room_refusals();
  for (int index = 0; index < VDISK_SLOT_COUNT; ++index) {
    journals[index] = Journal{};
    if (vdisk_fhandles[index].stream == nullptr) continue;
    journals[index].open = true;
    journals[index].length = vdisk_fhandles[index].length;
  }
}

void endStep(bool undo) {
  assert(depth > 0);
  if (--depth > 0) return;
  for (int index = 0; index < VDISK_SLOT_COUNT; ++index) {
    if (vdisk_fhandles[index].stream == nullptr) continue;
    if (undo && journals[index].open) undoSlot(index);
    clearKept(kept[index]);
    if (journals[index].open) journals[index] = Journal{};
  }
  journalStore.clear();
}

bool stepDoomed() { return depth > 0 && vdisk_room_refusals() > refusalsAtBegin; }

}  // namespace
}  // namespace vdisk_parts

void vdisk_journal_begin() { vdisk_parts::beginStep(); }

void vdisk_journal_end(bool undo) { vdisk_parts::endStep(undo); }

bool vdisk_journal_doomed() { return vdisk_parts::stepDoomed(); }
