// Page buffering: a file opened for update (or opened only to read, where
// the user may not write it) holds one page in memory and a logical length
// that only grows. Pages move by pread/pwrite on the file's
// descriptor, so nothing waits in a C library buffer at a crash; only the
// blocks a read needs are read, and only the bytes written are written back.
// Room on disk is taken before a file grows into it, so that a write-back
// does not fail for want of space; one that fails all the same keeps its
// bytes in memory. A journal of a step can put every file back as it was.
#include "qm_vdisk.h"

#include "qm_error.h"
#include "qm_files.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

VdiskSlot vdisk_fhandles[VDISK_SLOT_COUNT];

namespace {

constexpr char kPlace[] = "u_vdisk";
// Extra bytes after every page buffer.
constexpr int kSlack = 32;
constexpr int32_t kMaxPosition = INT32_MAX;
constexpr int kSlowFileChanges = 10;
// A clean page is read from the file in blocks, only where it is used; a
// write marks the bytes it changes, and a write-back sends only those.
constexpr int64_t kBlock = 1024;
// A read that continues the blocks before it reads ahead: first this many
// blocks, twice as many at each further continuation, up to the most.
constexpr int32_t kReadAhead = 64;
constexpr int32_t kMostReadAhead = 1024;
constexpr int kWordBits = 64;
// Room on disk taken ahead of the appends (vdisk_reserve): a quarter of
// the file's bytes, within the least and the most step, so that a growing
// file asks seldom. All the room this program holds ahead on a file system
// is taken within a share of the space free there without it, and given
// back when the files grew to twice that: other writers find nearly all
// they would find without it.
constexpr int64_t kReserveStep = 64 * 1024;
constexpr int64_t kMostReserveStep = int64_t{8} << 20;
constexpr int64_t kAheadShare = 8;
// Zeros written to a room file at once.
constexpr int64_t kZeroChunk = 64 * 1024;
// Room counted against the free space (no fallocate, and no room file
// could be made) is asked with a margin for the file system's own blocks
// (ext2's indirect blocks take one in 256 at most): a share of the bytes
// and a few blocks more.
constexpr int64_t kMarginShare = 64;
constexpr int64_t kMarginBlocks = 4;
// Room files, one per file system without fallocate.
constexpr int kHoldCount = 16;
// Large pages are mapped on their own, in whole steps of this size.
constexpr size_t kMapStep = size_t{2} << 20;

// Bytes [from, to) of one block written since the last write-back.
struct DirtySpan {
  uint16_t from;
  uint16_t to;
};

// The dirty span of a block of a page left while its write-back was
// refused: kept until it reaches the file, or until its page is held again
// and takes it back.
struct SpillBlock {
  int64_t offset;  // the block's first byte in the file
  uint16_t from;   // the span within the block
  uint16_t to;
  SpillBlock* next;
  char bytes[kBlock];  // the block's bytes; only the span counts
};

void freeSpills(SpillBlock* first) {
  while (first != nullptr) {
    SpillBlock* next = first->next;
    std::free(first);
    first = next;
  }
}

// What the layer keeps beside each slot. The block tables come with the
// page buffer at open and go with it at close, so that a signal handler can
// walk them.
struct SlotState {
  int fd;               // the stream's descriptor; pages go through it
  int64_t diskLength;   // the file's length on disk as far as known
  int64_t reserved;     // bytes of the file the disk holds room for
  int64_t promised;     // bytes of it asked room for (vdisk_reserve), the
                        // rest of reserved is room taken ahead
  bool roomApart;       // no fallocate: the room beyond diskLength up to
                        // reserved is held in a room file, or counted free
                        // where none could be made
  uint16_t hold;        // the room file, index + 1; 0 none
  int64_t held;         // bytes of it promised to this file, whole blocks
  dev_t device;         // the file system, for the room counted on it
  SpillBlock* spills;   // refused write-backs of pages no longer held
  bool refused;         // the last write-back was refused
  int32_t blockCount;   // blocks of the page, the last one maybe shorter
  size_t bufferBytes;   // length of the page buffer, page length + slack or more
  uint64_t* loaded;     // block holds the file's bytes (with its own writes)
  uint64_t* dirtyBits;  // block has a dirty span
  uint64_t* kept;       // the step's journal holds the block's old bytes
  DirtySpan* dirty;     // per block; valid while its dirty bit is set
  int32_t loadedLow;    // hulls of the set bits; empty while low > high
  int32_t loadedHigh;
  int32_t dirtyLow;
  int32_t dirtyHigh;
  int32_t keptLow;
  int32_t keptHigh;
  int32_t readAhead;      // blocks of the next read-ahead
  bool pageContinues;     // the page follows one loaded to its end
  uint16_t dataPartner;   // an index file's data file, slot + 1
  uint16_t indexPartner;  // a data file's index file, slot + 1
  uint16_t chainNext;     // next entry of the stream index, slot + 1
};
SlotState states[VDISK_SLOT_COUNT];

// A room file: an unnamed file beside the files of a file system without
// fallocate, as long as the room promised to them (whole blocks of zeros).
// A promise is room truly taken; a write-back that extends a file first
// gives back the blocks it needs (vdisk_reserve). Programs sharing the
// file system take room and give it back into their files under one lock
// of its top folder, so that no other one's room check takes the blocks
// given back before they are written.
struct RoomHold {
  dev_t device = 0;
  int fd = -1;
  int64_t bytes = 0;     // the room file's length
  int64_t block = kBlock;  // the file system's block
  int users = 0;         // slots that hold room in it
  int lockFd = -1;       // the file system's top folder, or -1
  int locked = 0;        // depth of RoomLock scopes
};
RoomHold holds[kHoldCount];

// The lock of a room file's file system for the scope (not in a signal
// handler); nested scopes take it once.
class RoomLock {
 public:
  explicit RoomLock(uint16_t hold) : hold_(hold == 0 ? nullptr : &holds[hold - 1]) {
    if (hold_ != nullptr && hold_->locked++ == 0 && hold_->lockFd >= 0) {
      while (::flock(hold_->lockFd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~RoomLock() {
    if (hold_ != nullptr && --hold_->locked == 0 && hold_->lockFd >= 0)
      ::flock(hold_->lockFd, LOCK_UN);
  }
  RoomLock(const RoomLock&) = delete;
  RoomLock& operator=(const RoomLock&) = delete;

 private:
  RoomHold* hold_;
};

// Bytes of the whole blocks that the first `length` bytes of a file take.
int64_t blockBytes(int64_t length, int64_t block) { return (length + block - 1) / block * block; }

// Async-signal-safe (ftruncate): gives `bytes` of the slot's room file
// back to the disk; false where the cut fails.
bool shrinkHold(RoomHold& hold, SlotState& state, int64_t bytes) {
  if (::ftruncate(hold.fd, hold.bytes - bytes) != 0) return false;
  hold.bytes -= bytes;
  state.held -= bytes;
  return true;
}

// Async-signal-safe (ftruncate): before a file grows on disk to `end`,
// gives back from its room file the blocks the growth takes.
void giveRoomFor(SlotState& state, int64_t end) {
  if (state.hold == 0 || state.held <= 0 || end <= state.diskLength) return;
  RoomHold& hold = holds[state.hold - 1];
  const int64_t needed = blockBytes(end, hold.block) - blockBytes(state.diskLength, hold.block);
  const int64_t given = std::min(needed, state.held);
  if (given > 0) shrinkHold(hold, state, given);
}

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

// The step journal (vdisk_journal_begin): per slot, the logical length at
// the step's begin (or the file's open) and the blocks below it kept. The
// held page's blocks kept are marked (SlotState::kept), so that a write
// asks no table; where a page is held again in the step, its blocks kept
// before are found through `byOffset`, built only then.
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
int journalDepth = 0;
bool restoring = false;  // a journal puts bytes back: no journal, no room check
long roomRefusals = 0;   // room asked for and refused, since the start
long refusalsAtBegin = 0;
std::string refusedPath;  // the file last refused room

// Whether a refused write-back was told since every file was last written.
bool writeBackRefusalTold = false;

SlotState& stateOf(const VdiskSlot& slot) { return states[&slot - vdisk_fhandles]; }

bool testBit(const uint64_t* bits, int32_t block) {
  return (bits[block / kWordBits] >> (block % kWordBits) & 1u) != 0;
}

void setBit(uint64_t* bits, int32_t block) { bits[block / kWordBits] |= 1ull << (block % kWordBits); }
void clearBit(uint64_t* bits, int32_t block) {
  bits[block / kWordBits] &= ~(1ull << (block % kWordBits));
}

// Clears the bits of blocks low..high (whole words; no bit outside is set).
void clearBits(uint64_t* bits, int32_t low, int32_t high) {
  if (low > high) return;
  std::fill(bits + low / kWordBits, bits + high / kWordBits + 1, 0ull);
}

// Side index from stream to slot: hash buckets chained through the slots.
// Entries hold slot + 1, so that zero means "none" from the start. Fewer
// buckets than slots: a full table always shares some.
constexpr int kBucketBits = 7;
uint16_t bucketHead[1 << kBucketBits];

unsigned bucketOf(const FILE* stream) {
  const uint64_t key = reinterpret_cast<uintptr_t>(stream);
  return static_cast<unsigned>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBucketBits));
}

void indexSlot(int slot) {
  const unsigned bucket = bucketOf(vdisk_fhandles[slot].stream);
  states[slot].chainNext = bucketHead[bucket];
  bucketHead[bucket] = static_cast<uint16_t>(slot + 1);
}

void unindexSlot(int slot) {
  uint16_t* link = &bucketHead[bucketOf(vdisk_fhandles[slot].stream)];
  while (*link != 0 && *link != slot + 1) link = &states[*link - 1].chainNext;
  assert(*link == slot + 1);
  *link = states[slot].chainNext;
  states[slot].chainNext = 0;
}

int slotIndexOf(const FILE* stream) {
  if (stream == nullptr) return -1;
  for (uint16_t entry = bucketHead[bucketOf(stream)]; entry != 0;
       entry = states[entry - 1].chainNext) {
    if (vdisk_fhandles[entry - 1].stream == stream) return entry - 1;
  }
  return -1;
}

VdiskSlot* slotOf(const FILE* stream) {
  const int index = slotIndexOf(stream);
  return index < 0 ? nullptr : &vdisk_fhandles[index];
}

// Ends the bond of a slot with its index or data file.
void unpair(int slot) {
  SlotState& state = states[slot];
  if (state.dataPartner != 0) states[state.dataPartner - 1].indexPartner = 0;
  if (state.indexPartner != 0) states[state.indexPartner - 1].dataPartner = 0;
  state.dataPartner = 0;
  state.indexPartner = 0;
}

// Keeps the stores around a slot change in order as a signal handler on
// this thread sees them.
void signalFence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

int64_t pageStart(const VdiskSlot& slot) {
  return static_cast<int64_t>(slot.pageNumber) * slot.pageLength;
}

int64_t blockEnd(const VdiskSlot& slot, int32_t block) {
  return std::min<int64_t>((block + 1) * kBlock, slot.pageLength);
}

// Async-signal-safe: pwrite only. False when the system refuses the bytes.
bool writeAll(int fd, const char* data, int64_t count, int64_t offset) {
  while (count > 0) {
    const ssize_t done = ::pwrite(fd, data, static_cast<size_t>(count), offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    count -= done;
    offset += done;
  }
  return true;
}

// Bytes read at `offset`, fewer at the end of the file.
int64_t readAll(int fd, char* data, int64_t count, int64_t offset) {
  int64_t total = 0;
  while (total < count) {
    const ssize_t done = ::pread(fd, data + total, static_cast<size_t>(count - total),
                                 offset + total);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    total += done;
  }
  return total;
}

// Reads `count` bytes of the file at `offset`; past its end they are zero,
// never a leftover of another page.
void readFilePart(const VdiskSlot& slot, char* to, int64_t count, int64_t offset) {
  const int64_t got = readAll(stateOf(slot).fd, to, count, offset);
  std::memset(to + got, 0, static_cast<size_t>(count - got));
}

void markLoaded(SlotState& state, int32_t block) {
  setBit(state.loaded, block);
  state.loadedLow = std::min(state.loadedLow, block);
  state.loadedHigh = std::max(state.loadedHigh, block);
}

// Loads a block that holds a dirty span: the file's bytes around the span.
void loadAroundSpan(VdiskSlot& slot, int32_t block) {
  SlotState& state = stateOf(slot);
  const int64_t from = block * kBlock;
  const int64_t size = blockEnd(slot, block) - from;
  char bytes[kBlock];
  readFilePart(slot, bytes, size, pageStart(slot) + from);
  const DirtySpan span = state.dirty[block];
  std::memcpy(slot.page + from, bytes, span.from);
  std::memcpy(slot.page + from + span.to, bytes + span.to, static_cast<size_t>(size - span.to));
  markLoaded(state, block);
}

// Makes bytes [from, to) of the held page hold the file's bytes: the
// blocks not loaded yet are read, runs of clean ones in one read. A read
// that continues loaded blocks (also one that starts in the last of them,
// or at the start of a page that follows one read to its end) reads ahead,
// further at each continuation, but not past the logical length; each
// block of an in-order walk is read once.
void loadPagePart(VdiskSlot& slot, int64_t from, int64_t to) {
  SlotState& state = stateOf(slot);
  const int32_t first = static_cast<int32_t>(from / kBlock);
  int32_t last = static_cast<int32_t>((to - 1) / kBlock);
  for (int32_t block = first; block <= last; ++block) {
    if (testBit(state.loaded, block)) continue;
    if (testBit(state.dirtyBits, block)) {
      loadAroundSpan(slot, block);
      continue;
    }
    if (block > 0 ? testBit(state.loaded, block - 1) : state.pageContinues) {
      const int64_t inFile = std::clamp<int64_t>(slot.length - pageStart(slot), 0, slot.pageLength);
      const int32_t lastInFile = static_cast<int32_t>((inFile - 1) / kBlock);
      last = std::max(last, std::min(block + state.readAhead - 1, lastInFile));
      state.readAhead = std::min(2 * state.readAhead, kMostReadAhead);
    } else {
      state.readAhead = kReadAhead;
    }
    int32_t end = block + 1;
    while (end <= last && !testBit(state.loaded, end) && !testBit(state.dirtyBits, end)) ++end;
    const int64_t start = block * kBlock;
    readFilePart(slot, slot.page + start, blockEnd(slot, end - 1) - start,
                 pageStart(slot) + start);
    for (int32_t loaded = block; loaded < end; ++loaded) markLoaded(state, loaded);
    block = end - 1;
  }
}

void markKept(SlotState& state, int32_t block) {
  setBit(state.kept, block);
  state.keptLow = std::min(state.keptLow, block);
  state.keptHigh = std::max(state.keptHigh, block);
}

void clearKept(SlotState& state) {
  clearBits(state.kept, state.keptLow, state.keptHigh);
  state.keptLow = INT32_MAX;
  state.keptHigh = -1;
}

// Keeps, for the step's journal, the bytes of the held page that a write
// of `count` bytes at `offset` changes below the file's length at the
// step's begin, each block once, as they are before the write.
void keepBefore(VdiskSlot& slot, int64_t offset, int64_t count) {
  const auto index = &slot - vdisk_fhandles;
  Journal& journal = journals[index];
  SlotState& state = states[index];
  const int64_t start = pageStart(slot);
  const int64_t until = std::min<int64_t>(offset + count, journal.length - start);
  for (auto block = static_cast<int32_t>(offset / kBlock); block * kBlock < until; ++block) {
    if (testBit(state.kept, block)) continue;
    markKept(state, block);
    const int64_t at = block * kBlock;
    if (journal.keptBefore(start + at)) continue;
    const int64_t size = std::min<int64_t>(blockEnd(slot, block), journal.length - start) - at;
    loadPagePart(slot, at, at + size);
    char* bytes = journalStore.take(size);
    std::memcpy(bytes, slot.page + at, static_cast<size_t>(size));
    journal.blocks.push_back({start + at, size, bytes});
  }
}

// Before page `target` is held instead of the held one: the kept blocks of
// the page left are found through the journal's table if it is held again.
void changeKeptPage(VdiskSlot& slot, int32_t target) {
  SlotState& state = stateOf(slot);
  Journal& journal = journals[&slot - vdisk_fhandles];
  if (state.keptHigh >= 0) {
    journal.pagesLeft.insert(slot.pageNumber);
    clearKept(state);
  }
  journal.heldBefore = !journal.pagesLeft.empty() && journal.pagesLeft.count(target) != 0;
}

// Copies bytes into the held page at `offset` and marks them dirty, block
// by block: a block's span grows only after its bytes are in place. A
// block whose span would not stay one range is loaded first.
void writeIntoPage(VdiskSlot& slot, int64_t offset, const char* data, int64_t count) {
  SlotState& state = stateOf(slot);
  if (journalDepth > 0 && !restoring) {
    const Journal& journal = journals[&slot - vdisk_fhandles];
    if (journal.open && pageStart(slot) + offset < journal.length) keepBefore(slot, offset, count);
  }
  while (count > 0) {
    const int32_t block = static_cast<int32_t>(offset / kBlock);
    const int64_t blockStart = block * kBlock;
    const int64_t size = blockEnd(slot, block) - blockStart;
    const int64_t chunk = std::min(count, blockStart + size - offset);
    const auto from = static_cast<uint16_t>(offset - blockStart);
    const auto to = static_cast<uint16_t>(from + chunk);
    const bool dirty = testBit(state.dirtyBits, block);
    bool loaded = testBit(state.loaded, block);
    if (dirty && !loaded && (from > state.dirty[block].to || to < state.dirty[block].from)) {
      loadAroundSpan(slot, block);
      loaded = true;
    }
    std::memcpy(slot.page + offset, data, static_cast<size_t>(chunk));
    signalFence();
    DirtySpan span{from, to};
    if (dirty) {
      span.from = std::min(span.from, state.dirty[block].from);
      span.to = std::max(span.to, state.dirty[block].to);
    }
    state.dirty[block] = span;
    if (!dirty) {
      state.dirtyLow = std::min(state.dirtyLow, block);
      state.dirtyHigh = std::max(state.dirtyHigh, block);
      signalFence();
      setBit(state.dirtyBits, block);
    }
    signalFence();
    if (!loaded && span.from == 0 && span.to == size) markLoaded(state, block);
    offset += chunk;
    data += chunk;
    count -= chunk;
  }
}

// Bytes of the held page that belong to the file: up to the logical length.
int64_t pageBytesInFile(const VdiskSlot& slot) {
  return std::clamp<int64_t>(slot.length - pageStart(slot), 0, slot.pageLength);
}

// Async-signal-safe (fstat, ftruncate): makes the file on disk reach `end`
// (zeros where nothing was written). False when the system refuses.
bool reachLength(SlotState& state, int64_t end) {
  if (state.diskLength >= end) return true;
  struct stat info {};
  if (::fstat(state.fd, &info) != 0) return false;
  if (info.st_size < end && ::ftruncate(state.fd, end) != 0) return false;
  state.diskLength = std::max<int64_t>(info.st_size, end);
  return true;
}

// Async-signal-safe (pwrite, fstat, ftruncate): writes the dirty spans of
// the held page, neighbours in one write, and makes the file reach the
// page's bytes up to the logical length (zeros where nothing was written).
// Changes no mark. False when the system refuses.
bool writeDirtySpans(const VdiskSlot& slot, SlotState& state) {
  const int64_t start = pageStart(slot);
  const int64_t inFile = pageBytesInFile(slot);
  giveRoomFor(state, start + inFile);
  int64_t runFrom = 0;
  int64_t runTo = 0;
  for (int32_t block = state.dirtyLow; block <= state.dirtyHigh; ++block) {
    if (!testBit(state.dirtyBits, block)) continue;
    const int64_t from = block * kBlock + state.dirty[block].from;
    const int64_t to = std::min<int64_t>(block * kBlock + state.dirty[block].to, inFile);
    if (from >= to) continue;
    if (from == runTo && runTo > runFrom) {
      runTo = to;
      continue;
    }
    if (runTo > runFrom && !writeAll(state.fd, slot.page + runFrom, runTo - runFrom, start + runFrom))
      return false;
    runFrom = from;
    runTo = to;
  }
  if (runTo > runFrom && !writeAll(state.fd, slot.page + runFrom, runTo - runFrom, start + runFrom))
    return false;
  if (runTo > runFrom) state.diskLength = std::max(state.diskLength, start + runTo);
  return reachLength(state, start + inFile);
}

// Async-signal-safe (pwrite, fstat, ftruncate): writes the kept spans of
// pages no longer held, each up to the logical length, and makes the file
// reach their pages' bytes. With `release` (never in a signal handler) a
// span that reached the file is freed. False at the first refusal.
bool writeSpills(const VdiskSlot& slot, SlotState& state, bool release) {
  SpillBlock** link = &state.spills;
  while (*link != nullptr) {
    SpillBlock* spill = *link;
    const int64_t from = spill->offset + spill->from;
    const int64_t to = std::min<int64_t>(spill->offset + spill->to, slot.length);
    if (from < to) {
      const int64_t pageEnd = (spill->offset / slot.pageLength + 1) * slot.pageLength;
      const int64_t end = std::min<int64_t>(pageEnd, slot.length);
      giveRoomFor(state, end);
      if (!writeAll(state.fd, spill->bytes + spill->from, to - from, from)) return false;
      state.diskLength = std::max(state.diskLength, to);
      if (!reachLength(state, end)) return false;
    }
    if (!release) {
      link = &spill->next;
      continue;
    }
    *link = spill->next;
    signalFence();
    std::free(spill);
  }
  return true;
}

void trace3(const std::string& text) { ctrace(3, text.c_str()); }

// A refused write-back is told once (code 1 and the path) until every file
// was written again; later ones go to the trace. The bytes stay in memory.
void tellRefusedWriteBack(const VdiskSlot& slot, const char* function, int line) {
  const int error = errno;
  // In a step that is undone the refusal is not told for what comes after.
  if (!writeBackRefusalTold && !vdisk_journal_doomed()) {
    writeBackRefusalTold = true;
    qm_Error(QM_ERR_WRITE, slot.path, kPlace, function, line);
    return;
  }
  ctrace(1, _gtprintf("%s: %s wird noch nicht geschrieben (%s)", function, slot.path,
                      std::strerror(error)));
}

bool hasPending(const VdiskSlot& slot) {
  return slot.dirty != 0 || stateOf(slot).spills != nullptr;
}

void markClean(VdiskSlot& slot, SlotState& state) {
  slot.dirty = 0;
  signalFence();
  clearBits(state.dirtyBits, state.dirtyLow, state.dirtyHigh);
  state.dirtyLow = INT32_MAX;
  state.dirtyHigh = -1;
}

// Writes the dirty page and the kept spans back and marks them clean; an
// index file's data file goes first, so that no index record on disk
// points past the data on disk. A refusal is told (tellRefusedWriteBack);
// what was not written stays dirty or kept.
bool writeBack(VdiskSlot& slot, const char* function) {
  SlotState& state = stateOf(slot);
  state.refused = hasPending(slot);
  if (!state.refused) return true;
  if (state.dataPartner != 0 && !writeBack(vdisk_fhandles[state.dataPartner - 1], function))
    return false;
  const RoomLock lock(state.hold);
  if (slot.dirty != 0) {
    if (!writeDirtySpans(slot, state)) {
      tellRefusedWriteBack(slot, function, __LINE__);
      return false;
    }
    markClean(slot, state);
  }
  if (!writeSpills(slot, state, true)) {
    tellRefusedWriteBack(slot, function, __LINE__);
    return false;
  }
  state.refused = false;
  return true;
}

// Keeps the dirty spans of the held page (up to the logical length) apart
// and marks the page clean, so that another page can be held; false, with
// nothing changed, when memory runs out.
bool spillHeldPage(VdiskSlot& slot) {
  SlotState& state = stateOf(slot);
  const int64_t start = pageStart(slot);
  const int64_t inFile = pageBytesInFile(slot);
  SpillBlock* first = nullptr;
  SpillBlock* last = nullptr;
  for (int32_t block = state.dirtyLow; block <= state.dirtyHigh; ++block) {
    if (!testBit(state.dirtyBits, block)) continue;
    const int64_t base = block * kBlock;
    const DirtySpan span = state.dirty[block];
    const int64_t to = std::min<int64_t>(span.to, inFile - base);
    if (span.from >= to) continue;
    auto* spill = static_cast<SpillBlock*>(std::malloc(sizeof(SpillBlock)));
    if (spill == nullptr) {
      freeSpills(first);
      return false;
    }
    spill->offset = start + base;
    spill->from = span.from;
    spill->to = static_cast<uint16_t>(to);
    spill->next = nullptr;
    std::memcpy(spill->bytes + span.from, slot.page + base + span.from,
                static_cast<size_t>(to - span.from));
    (last == nullptr ? first : last->next) = spill;
    last = spill;
  }
  if (last != nullptr) {
    last->next = state.spills;
    signalFence();
    state.spills = first;
  }
  signalFence();
  markClean(slot, state);
  return true;
}

// The kept spans of the page now held become its dirty spans again.
void takeBackSpills(VdiskSlot& slot) {
  SlotState& state = stateOf(slot);
  const int64_t start = pageStart(slot);
  SpillBlock** link = &state.spills;
  while (*link != nullptr) {
    SpillBlock* spill = *link;
    if (spill->offset < start || spill->offset >= start + slot.pageLength) {
      link = &spill->next;
      continue;
    }
    const auto block = static_cast<int32_t>((spill->offset - start) / kBlock);
    assert(!testBit(state.dirtyBits, block));
    std::memcpy(slot.page + block * kBlock + spill->from, spill->bytes + spill->from,
                static_cast<size_t>(spill->to - spill->from));
    slot.dirty = -1;
    state.dirty[block] = {spill->from, spill->to};
    state.dirtyLow = std::min(state.dirtyLow, block);
    state.dirtyHigh = std::max(state.dirtyHigh, block);
    signalFence();
    setBit(state.dirtyBits, block);
    signalFence();
    *link = spill->next;
    signalFence();
    std::free(spill);
  }
}

// Makes `target` the position, first changing to its page when another one
// is held. False (nothing changed) when the held page cannot be written back.
bool moveTo(VdiskSlot& slot, int32_t target, const char* function) {
  assert(target >= 0);
  const int32_t targetPage = target / slot.pageLength;
  if (targetPage != slot.pageNumber) {
    // A refused write-back keeps the page's changes apart: the program goes on.
    if (!writeBack(slot, function) && !spillHeldPage(slot)) return false;
    // The length takes in the position left and the end of the bytes a
    // read of the new page brings. The file on disk is never longer than
    // the logical length, so that end passes the length only when the page
    // starts beyond it, with nothing to read: then it is the page's start.
    SlotState& state = stateOf(slot);
    state.pageContinues =
        targetPage == slot.pageNumber + 1 && state.loadedHigh == state.blockCount - 1;
    changeKeptPage(slot, targetPage);
    slot.pageNumber = targetPage;
    const int64_t start = pageStart(slot);
    slot.length = static_cast<int32_t>(std::max<int64_t>({slot.length, slot.position, start}));
    clearBits(state.loaded, state.loadedLow, state.loadedHigh);
    state.loadedLow = INT32_MAX;
    state.loadedHigh = -1;
    if (state.spills != nullptr) takeBackSpills(slot);
    if (slot.pageChanges < INT32_MAX) ++slot.pageChanges;
    slot.seekMax = std::max(slot.seekMax, target);
    slot.seekMin = slot.seekMin < 0 ? target : std::min(slot.seekMin, target);
    if (slot.pageChanges == kSlowFileChanges) {
      trace3(_gtprintf("Slow File:[%s] SwapCounter > %d", slot.path, kSlowFileChanges));
    }
  }
  slot.position = target;
  return true;
}

// Bytes asked for by size x count; 0 when either is 0 or less.
int64_t requestedBytes(long size, long count) {
  if (size <= 0 || count <= 0) return 0;
  long bytes = 0;
  if (__builtin_mul_overflow(size, count, &bytes)) return INT64_MAX;
  return bytes;
}

bool reserveRoom(int index, int64_t end);

// Room on disk before the file grows into bytes it has none for; a
// refusal is noted (vdisk_room_refusals) and the write goes on: its bytes
// stay in memory until the disk takes them.
void roomForGrowth(VdiskSlot& slot, int64_t end) {
  if (restoring || end <= stateOf(slot).reserved) return;
  reserveRoom(static_cast<int>(&slot - vdisk_fhandles), end);
}

long bufferedWrite(VdiskSlot& slot, const char* data, int64_t bytes, long size) {
  roomForGrowth(slot, slot.position + std::min<int64_t>(bytes, kMaxPosition - slot.position));
  // Most writes end inside the held page, short of its end: no page change.
  const int64_t start = slot.position - pageStart(slot);
  if (start >= 0 && bytes < slot.pageLength - start && bytes <= kMaxPosition - slot.position) {
    const auto end = static_cast<int32_t>(slot.position + bytes);
    slot.length = std::max(slot.length, end);
    slot.dirty = -1;
    signalFence();
    writeIntoPage(slot, start, data, bytes);
    slot.position = end;
    return static_cast<long>(bytes / size);
  }
  // Positions are 32-bit: a write stops at the largest one.
  int64_t remaining = std::min<int64_t>(bytes, kMaxPosition - slot.position);
  int64_t written = 0;
  while (remaining > 0) {
    if (!moveTo(slot, slot.position, "vdisk_fwrite")) break;
    const int64_t offset = slot.position - pageStart(slot);
    const int64_t chunk = std::min<int64_t>(remaining, slot.pageLength - offset);
    const int32_t end = static_cast<int32_t>(slot.position + chunk);
    // Length and dirty mark first: a write-back from a signal handler then
    // covers every block already copied.
    slot.length = std::max(slot.length, end);
    slot.dirty = -1;
    signalFence();
    writeIntoPage(slot, offset, data + written, chunk);
    written += chunk;
    remaining -= chunk;
    slot.position = end;
    if (!moveTo(slot, end, "vdisk_fwrite")) break;
  }
  return static_cast<long>(written / size);
}

long bufferedRead(VdiskSlot& slot, char* buffer, int64_t bytes, long size, long count) {
  // Most reads end inside the held page, short of its end and of the file's
  // end: no page change, no division.
  const int64_t start = slot.position - pageStart(slot);
  if (start >= 0 && bytes < slot.pageLength - start && bytes <= slot.length - slot.position) {
    loadPagePart(slot, start, start + bytes);
    std::memcpy(buffer, slot.page + start, static_cast<size_t>(bytes));
    slot.position = static_cast<int32_t>(slot.position + bytes);
    return count;
  }
  int64_t remaining = std::min<int64_t>(bytes, slot.length - slot.position);
  int64_t done = 0;
  while (remaining > 0) {
    if (!moveTo(slot, slot.position, "vdisk_fread")) break;
    const int64_t offset = slot.position - pageStart(slot);
    const int64_t chunk = std::min<int64_t>(remaining, slot.pageLength - offset);
    loadPagePart(slot, offset, offset + chunk);
    std::memcpy(buffer + done, slot.page + offset, static_cast<size_t>(chunk));
    done += chunk;
    remaining -= chunk;
    if (!moveTo(slot, static_cast<int32_t>(slot.position + chunk), "vdisk_fread")) break;
  }
  return static_cast<long>(done / size);
}

char* bufferedGets(VdiskSlot& slot, char* buffer, int size) {
  if (slot.position >= slot.length) return nullptr;
  int64_t taken = 0;
  bool lineEnded = false;
  while (!lineEnded && taken < size - 1 && slot.position < slot.length) {
    if (!moveTo(slot, slot.position, "vdisk_fgets")) break;
    const int64_t offset = slot.position - pageStart(slot);
    int64_t chunk = std::min<int64_t>({size - 1 - taken, slot.length - slot.position,
                                       slot.pageLength - offset});
    loadPagePart(slot, offset, offset + chunk);
    const char* from = slot.page + offset;
    for (int64_t i = 0; i < chunk; ++i) {
      if (from[i] == '\n' || from[i] == '\0') {
        chunk = i + 1;
        lineEnded = true;
        break;
      }
    }
    std::memcpy(buffer + taken, from, static_cast<size_t>(chunk));
    taken += chunk;
    if (!moveTo(slot, static_cast<int32_t>(slot.position + chunk), "vdisk_fgets")) break;
  }
  if (taken == 0 && size > 1) return nullptr;
  buffer[taken] = '\0';
  return buffer;
}

int bufferedSeek(VdiskSlot& slot, long offset, int origin) {
  if (offset > kMaxPosition) return -1;
  int64_t target = 0;
  switch (origin) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<int64_t>(slot.position) + offset; break;
    case SEEK_END: target = static_cast<int64_t>(slot.length) - offset; break;
    default: return -1;
  }
  // Before the start or beyond a 32-bit position there is no page.
  if (target < 0 || target > kMaxPosition) return -1;
  // A position inside the held page needs no page change.
  const int64_t inPage = target - pageStart(slot);
  if (inPage >= 0 && inPage < slot.pageLength) {
    slot.position = static_cast<int32_t>(target);
    return 0;
  }
  return moveTo(slot, static_cast<int32_t>(target), "vdisk_fseek") ? 0 : -1;
}

// Page memory. A large page is mapped on its own at a 2 MB boundary and
// advised for huge pages: its first fill then takes a fault per 2 MB
// instead of per 4 KB, and only the 2 MB steps a file touches are backed.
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

// A page buffer with its block tables (three bitmaps and the spans), all
// sized for the buffer's whole length, so that any page that fits in the
// buffer fits in the tables.
struct PageMemory {
  char* page = nullptr;
  size_t bytes = 0;  // length of the buffer
  void* tables = nullptr;
  bool given = false;  // marked as free to take back (MADV_FREE)
};

// The bitmaps of a page's blocks: loaded, dirty, kept.
constexpr size_t kBitmaps = 3;

int32_t blocksOf(size_t bytes) { return static_cast<int32_t>((bytes + kBlock - 1) / kBlock); }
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

// Keeps a buffer for later opens, or gives it back when the store is full.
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

// A buffer of at least `size` bytes with tables for all of it, the bitmaps
// zero (nothing loaded, nothing dirty); an empty one when memory runs out.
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

// Takes a slot for a freshly opened stream; false leaves the stream plain.
bool bufferStream(FILE* stream, const char* path, int pageLength) {
  const int index = vdisk_fhandle_frei();
  if (index < 0) {
    trace3(_gtprintf("Kein Handle frei für %s in vdisk_fopen(), Datei wird ungepuffert geöffnet!",
                     path));
    return false;
  }
  const int fd = ::fileno(stream);
  struct stat info {};
  // A length beyond the 32-bit positions cannot be buffered.
  if (::fstat(fd, &info) != 0 || info.st_size > kMaxPosition) return false;

  const PageMemory memory = allocatePage(static_cast<size_t>(pageLength) + kSlack);
  if (memory.page == nullptr) {
    trace3(_gtprintf("Speicher(%d) fehlt für Datei(%s), arbeitet ungepuffert (*.ini)", pageLength,
                     path));
    return false;
  }

  // Page 0 is held from the start; its bytes come in as they are used.
  VdiskSlot& slot = vdisk_fhandles[index];
  std::snprintf(slot.path, sizeof slot.path, "%s", path);
  slot.page = memory.page;
  slot.position = 0;
  slot.length = static_cast<int32_t>(info.st_size);
  slot.pageLength = pageLength;
  slot.pageNumber = 0;
  slot.dirty = 0;
  slot.pageChanges = 0;
  slot.seekMin = -1;
  slot.seekMax = 0;
  SlotState& state = states[index];
  state.fd = fd;
  state.diskLength = info.st_size;
  state.reserved = info.st_size;
  state.promised = info.st_size;
  state.roomApart = false;
  state.hold = 0;
  state.held = 0;
  state.device = info.st_dev;
  state.spills = nullptr;
  state.refused = false;
  state.blockCount = blocksOf(static_cast<size_t>(pageLength));
  state.bufferBytes = memory.bytes;
  const size_t words = bitmapWords(blocksOf(memory.bytes));
  state.loaded = static_cast<uint64_t*>(memory.tables);
  state.dirtyBits = state.loaded + words;
  state.kept = state.dirtyBits + words;
  state.dirty = reinterpret_cast<DirtySpan*>(state.kept + words);
  state.loadedLow = INT32_MAX;
  state.loadedHigh = -1;
  state.dirtyLow = INT32_MAX;
  state.dirtyHigh = -1;
  state.keptLow = INT32_MAX;
  state.keptHigh = -1;
  state.readAhead = kReadAhead;
  state.pageContinues = false;
  state.dataPartner = 0;
  state.indexPartner = 0;
  journals[index] = Journal{};
  if (journalDepth > 0) {
    journals[index].open = true;
    journals[index].length = slot.length;
  }
  signalFence();
  slot.stream = stream;
  indexSlot(index);
  return true;
}

// Room counted for a file beyond what it has on disk, where no room file
// holds it.
int64_t countedAhead(const SlotState& state, int64_t block) {
  if (!state.roomApart || state.hold != 0) return 0;
  return std::max<int64_t>(0, blockBytes(state.reserved, block) - blockBytes(state.diskLength, block));
}

// Where the file system has no fallocate and no room file could be made:
// true when the free space it reports covers the file's bytes up to
// `until` beside the room counted for the other open files on it, with a
// margin. Other programs can still take the space first; a disk that does
// not answer counts as roomy.
bool roomFree(int index, int64_t until) {
  const SlotState& state = states[index];
  struct statvfs disk {};
  if (::fstatvfs(state.fd, &disk) != 0) return true;
  const int64_t block = disk.f_frsize > 0 ? static_cast<int64_t>(disk.f_frsize) : kBlock;
  int64_t wanted =
      std::max<int64_t>(0, blockBytes(until, block) - blockBytes(state.diskLength, block));
  for (int other = 0; other < VDISK_SLOT_COUNT; ++other) {
    if (other != index && vdisk_fhandles[other].stream != nullptr &&
        states[other].device == state.device)
      wanted += countedAhead(states[other], block);
  }
  wanted += wanted / kMarginShare + kMarginBlocks * block;
  if (static_cast<int64_t>(disk.f_bavail) * block >= wanted) return true;
  errno = ENOSPC;
  return false;
}

// An unnamed file in `folder`, or -1: O_TMPFILE, else a file made with a
// unique name and unlinked at once.
int unnamedFileIn(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/.talvo-room-XXXXXX";
  const int made = ::mkostemp(name.data(), O_CLOEXEC);
  if (made >= 0) ::unlink(name.c_str());
  return made;
}

// The top folder of the file system `device` above `folder` (opened to be
// locked), or -1.
int topFolderOf(const std::string& folder, dev_t device) {
  std::string top = folder;
  for (int depth = 0; depth < 256; ++depth) {
    struct stat here {}, above {};
    const std::string up = top + "/..";
    if (::stat(top.c_str(), &here) != 0 || ::stat(up.c_str(), &above) != 0 ||
        above.st_dev != device || (above.st_ino == here.st_ino && above.st_dev == here.st_dev))
      break;
    top = up;
  }
  return ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The room file of the slot's file system, made in its file's folder when
// there is none yet; null when none can be made there.
RoomHold* holdOf(int index) {
  SlotState& state = states[index];
  if (state.hold != 0) return &holds[state.hold - 1];
  RoomHold* spare = nullptr;
  for (RoomHold& hold : holds) {
    if (hold.fd >= 0 && hold.device == state.device) spare = &hold;
    if (spare == nullptr && hold.fd < 0 && hold.users == 0) spare = &hold;
  }
  if (spare == nullptr) return nullptr;
  if (spare->fd < 0) {
    const std::string path = vdisk_fhandles[index].path;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const int fd = unnamedFileIn(folder);
    struct stat info {};
    struct statvfs disk {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_dev != state.device ||
        ::fstatvfs(fd, &disk) != 0) {
      if (fd >= 0) ::close(fd);
      return nullptr;
    }
    *spare = RoomHold{state.device, fd, 0,
                      disk.f_frsize > 0 ? static_cast<int64_t>(disk.f_frsize) : kBlock, 0,
                      topFolderOf(folder, state.device), 0};
  }
  ++spare->users;
  state.hold = static_cast<uint16_t>(spare - holds + 1);
  return spare;
}

// Takes the blocks the file's bytes up to `until` need beyond those it has
// on disk or holds already: zeros written to the room file and made to
// reach the disk. False (ENOSPC, nothing taken) when the disk refuses.
bool holdRoom(RoomHold& hold, SlotState& state, int64_t until) {
  const int64_t have = std::max(state.reserved, state.diskLength);
  const int64_t wanted = blockBytes(until, hold.block) - blockBytes(have, hold.block);
  if (wanted <= 0) return true;
  static const char zeros[kZeroChunk] = {};
  const RoomLock lock(static_cast<uint16_t>(&hold - holds + 1));
  for (int64_t done = 0; done < wanted;) {
    const int64_t chunk = std::min<int64_t>(wanted - done, kZeroChunk);
    if (!writeAll(hold.fd, zeros, chunk, hold.bytes + done)) {
      const int error = errno == 0 ? ENOSPC : errno;
      if (::ftruncate(hold.fd, hold.bytes) != 0) {
        // The room file keeps the zeros: they are given back at its close.
      }
      errno = error;
      return false;
    }
    done += chunk;
  }
  if (::fdatasync(hold.fd) != 0) {
    const int error = errno;
    if (::ftruncate(hold.fd, hold.bytes) != 0) {
      // As above.
    }
    errno = error;
    return false;
  }
  hold.bytes += wanted;
  state.held += wanted;
  return true;
}

// Room on disk for the file's bytes up to `until`: held by fallocate or,
// where the file system has none, in a room file (counted against the free
// space where none can be made).
bool takeRoom(int index, int64_t until) {
  SlotState& state = states[index];
  if (!state.roomApart) {
    if (::fallocate(state.fd, FALLOC_FL_KEEP_SIZE, state.reserved, until - state.reserved) == 0)
      return true;
    if (errno != EOPNOTSUPP) return false;
    state.roomApart = true;
  }
  if (RoomHold* hold = holdOf(index)) return holdRoom(*hold, state, until);
  return roomFree(index, until);
}

// Gives back the room a slot holds beyond its file's end: a cut of the
// file to its own length, or its blocks of the room file (closed when no
// slot holds room in it any more).
void giveBackRoom(SlotState& state) {
  if (state.hold != 0) {
    RoomHold& hold = holds[state.hold - 1];
    if (state.held > 0) shrinkHold(hold, state, state.held);
    state.held = 0;
    state.hold = 0;
    if (--hold.users == 0) {
      ::close(hold.fd);
      if (hold.lockFd >= 0) ::close(hold.lockFd);
      hold = RoomHold{};
    }
    return;
  }
  if (state.roomApart || state.reserved <= state.diskLength) return;
  struct stat info {};
  if (::fstat(state.fd, &info) == 0 && ::ftruncate(state.fd, info.st_size) != 0)
    trace3(_gtprintf("Platz hinter dem Dateiende bleibt belegt (%s)", std::strerror(errno)));
}

// A refusal for want of room (not of a file open only to read) is noted
// for the step and the caller.
void noteRoomRefused(const VdiskSlot& slot) {
  if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG) return;
  ++roomRefusals;
  refusedPath = slot.path;
}

// The bytes of a slot's file whose room is promised: up to its logical
// length and to the ends asked room for, written or not.
int64_t promisedBytes(int index) {
  const SlotState& state = states[index];
  return std::max<int64_t>({vdisk_fhandles[index].length, state.diskLength, state.promised});
}

// Whole blocks of room a slot holds beyond those its promised bytes need,
// where the disk truly holds it for the slot.
int64_t heldAhead(int index, int64_t block) {
  const SlotState& state = states[index];
  const int64_t bytes = promisedBytes(index);
  if (state.hold != 0) {
    const int64_t pending = blockBytes(bytes, block) - blockBytes(state.diskLength, block);
    return std::max<int64_t>(0, state.held - std::max<int64_t>(0, pending));
  }
  if (state.roomApart) return 0;
  return std::max<int64_t>(0, blockBytes(state.reserved, block) - blockBytes(bytes, block));
}

// What the slot's file system has free, what this program holds ahead on
// it, and its block; false when the disk does not answer.
struct DiskRoom {
  int64_t free = 0;
  int64_t held = 0;
  int64_t block = kBlock;
};
bool diskRoomOf(int index, DiskRoom& room) {
  struct statvfs disk {};
  if (::fstatvfs(states[index].fd, &disk) != 0) return false;
  room.block = disk.f_frsize > 0 ? static_cast<int64_t>(disk.f_frsize) : kBlock;
  room.free = static_cast<int64_t>(disk.f_bavail) * room.block;
  room.held = 0;
  for (int other = 0; other < VDISK_SLOT_COUNT; ++other) {
    if (vdisk_fhandles[other].stream != nullptr && states[other].device == states[index].device)
      room.held += heldAhead(other, room.block);
  }
  return true;
}

// The room to take ahead of `end`: its step, less where the room this
// program then held ahead on the file system would pass its share of the
// space free there without it (the step when the disk does not answer).
int64_t roomAhead(int index, int64_t end) {
  const SlotState& state = states[index];
  const int64_t step = std::clamp<int64_t>(end / 4, kReserveStep, kMostReserveStep);
  DiskRoom room;
  if (!diskRoomOf(index, room)) return step;
  const int64_t growth = std::max<int64_t>(
      0, blockBytes(end, room.block) -
             blockBytes(std::max(state.reserved, state.diskLength), room.block));
  const int64_t share = (room.free + room.held - growth) / kAheadShare - room.held;
  return std::clamp<int64_t>(share / room.block * room.block, 0, step);
}

// Gives back the room a slot holds beyond what its promised bytes need:
// its blocks of the room file, or, where fallocate took it, the file
// written back and cut to its length (room beyond a file's end goes only
// whole: not while room is promised to bytes not yet written). Whether any
// was given back.
bool giveBackAhead(int index) {
  VdiskSlot& slot = vdisk_fhandles[index];
  SlotState& state = states[index];
  const int64_t bytes = promisedBytes(index);
  if (state.reserved <= bytes) return false;
  if (state.hold != 0) {
    RoomHold& hold = holds[state.hold - 1];
    const int64_t ahead = heldAhead(index, hold.block);
    if (ahead <= 0 || !shrinkHold(hold, state, ahead)) return false;
    state.reserved = bytes;
    return true;
  }
  if (state.roomApart) {
    // Only counted: the others' counts shrink.
    state.reserved = bytes;
    return true;
  }
  if (!writeBack(slot, "vdisk_give_back_room") || hasPending(slot)) return false;
  struct stat info {};
  if (::fstat(state.fd, &info) != 0 || info.st_size < bytes ||
      ::ftruncate(state.fd, info.st_size) != 0)
    return false;
  state.reserved = std::max<int64_t>(info.st_size, state.diskLength);
  return true;
}

// The room the slots on `device` but `except` hold ahead given back;
// whether any was.
bool giveBackAheadOn(dev_t device, int except) {
  bool given = false;
  for (int index = 0; index < VDISK_SLOT_COUNT; ++index) {
    if (index != except && vdisk_fhandles[index].stream != nullptr &&
        states[index].device == device && giveBackAhead(index))
      given = true;
  }
  return given;
}

bool isRoomError(int error) { return error == ENOSPC || error == EDQUOT; }

// After the slot took room: where what this program holds ahead on the file
// system passed twice its share of the free space (the files grew into
// it), the other files give back theirs.
void keepAheadInShare(int index) {
  DiskRoom room;
  if (diskRoomOf(index, room) && room.held > 2 * (room.free + room.held) / kAheadShare)
    giveBackAheadOn(states[index].device, index);
}

bool reserveRoom(int index, int64_t end) {
  SlotState& state = states[index];
  if (end <= state.reserved) {
    state.promised = std::max(state.promised, end);
    return true;
  }
  // Room ahead, so that most appends need no call; else the exact room,
  // asked once more after the other files gave back the room they hold
  // ahead on the disk.
  const int64_t ahead = roomAhead(index, end);
  if (ahead > 0 && takeRoom(index, end + ahead)) {
    state.reserved = end + ahead;
    state.promised = std::max(state.promised, end);
    return true;
  }
  bool taken = takeRoom(index, end);
  if (!taken && isRoomError(errno)) {
    const int error = errno;
    taken = giveBackAheadOn(state.device, index) && takeRoom(index, end);
    if (!taken) errno = error;
  }
  if (!taken) {
    noteRoomRefused(vdisk_fhandles[index]);
    return false;
  }
  state.reserved = end;
  state.promised = std::max(state.promised, end);
  keepAheadInShare(index);
  return true;
}

// Forgets what the held page has from byte `cut` of the file on: dirty
// spans there go, and the blocks there read anew from the file (which no
// longer reaches them). Kept spans from there on go as well.
void forgetBeyond(VdiskSlot& slot, SlotState& state, int64_t cut) {
  const int64_t local = cut - pageStart(slot);
  for (int32_t block = std::max<int32_t>(0, static_cast<int32_t>(local / kBlock));
       local < slot.pageLength && block < state.blockCount; ++block) {
    const int64_t keep = std::max<int64_t>(0, local - block * kBlock);
    if (testBit(state.dirtyBits, block)) {
      DirtySpan& span = state.dirty[block];
      span.to = static_cast<uint16_t>(std::min<int64_t>(span.to, keep));
      if (span.to <= span.from) clearBit(state.dirtyBits, block);
    }
    clearBit(state.loaded, block);
  }
  for (SpillBlock** link = &state.spills; *link != nullptr;) {
    SpillBlock* spill = *link;
    spill->to = static_cast<uint16_t>(std::clamp<int64_t>(cut - spill->offset, 0, spill->to));
    if (spill->to > spill->from) {
      link = &spill->next;
      continue;
    }
    *link = spill->next;
    signalFence();
    std::free(spill);
  }
}

// The journal's slot back to the begin of the step: the bytes it changed
// below the length then are put back, what came after is cut off (from the
// disk too), and the room beyond the cut is no longer promised.
void undoSlot(int index) {
  VdiskSlot& slot = vdisk_fhandles[index];
  SlotState& state = states[index];
  Journal& journal = journals[index];
  std::vector<KeptBlock> blocks = journal.blocks;
  std::sort(blocks.begin(), blocks.end(),
            [](const KeptBlock& a, const KeptBlock& b) { return a.offset < b.offset; });
  restoring = true;
  for (const KeptBlock& block : blocks) {
    if (bufferedSeek(slot, static_cast<long>(block.offset), SEEK_SET) == 0)
      bufferedWrite(slot, block.bytes, block.size, 1);
  }
  restoring = false;
  const int64_t cut = journal.length;
  if (slot.length <= cut) return;
  slot.length = static_cast<int32_t>(cut);
  slot.position = static_cast<int32_t>(std::min<int64_t>(slot.position, cut));
  state.promised = std::min(state.promised, cut);
  forgetBeyond(slot, state, cut);
  if (pageStart(slot) > cut) {
    // The held page lay wholly beyond the cut: the page of the cut is held.
    slot.pageNumber = static_cast<int32_t>(cut / slot.pageLength);
    state.pageContinues = false;
    if (state.spills != nullptr) takeBackSpills(slot);
  }
  // A refused write-back may have left part of its bytes on disk.
  struct stat info {};
  if (::fstat(state.fd, &info) == 0 && info.st_size > cut && ::ftruncate(state.fd, cut) == 0) {
    state.diskLength = cut;
    state.reserved = state.hold != 0 ? blockBytes(cut, holds[state.hold - 1].block) + state.held
                                     : cut;
  }
}

}  // namespace

FILE* vdisk_fopen(const char* path, const char* mode, int pageLength) {
  if (path == nullptr || mode == nullptr) return nullptr;
  if (pageLength <= 0) {
    qm_Error(QM_ERR_PROGRAM, _gtprintf("%s, filebufffer has length %d", path, pageLength), kPlace,
             "vdisk_fopen", __LINE__);
    return nullptr;
  }
  // Close-on-exec: no drawing or settings file, nor its lock, reaches a
  // program started later.
  FILE* stream = qm_OpenStream(path, mode).release();
  if (stream == nullptr) return nullptr;
  if (std::strcmp(mode, "r+b") == 0 || std::strcmp(mode, "w+b") == 0)
    bufferStream(stream, path, pageLength);
  return stream;
}

FILE* vdisk_fopen_readonly(const char* path, int pageLength) {
  FILE* stream = vdisk_fopen(path, "rb", pageLength);
  // Its pages are never dirty: no write reaches the read-only descriptor.
  if (stream != nullptr) bufferStream(stream, path, pageLength);
  return stream;
}

int vdisk_fseek(FILE* stream, long offset, int origin) {
  if (offset < 0) {
    qm_Error(QM_ERR_PROGRAM, _gtprintf("negative offset %ld", offset), kPlace, "vdisk_fseek",
             __LINE__);
    return -1;
  }
  if (stream == nullptr) return -1;
  if (VdiskSlot* slot = slotOf(stream)) return bufferedSeek(*slot, offset, origin);
  return std::fseek(stream, offset, origin);
}

long vdisk_fread(void* buffer, long size, long count, FILE* stream) {
  const int64_t bytes = requestedBytes(size, count);
  if (bytes == 0 || stream == nullptr) return 0;
  if (VdiskSlot* slot = slotOf(stream))
    return bufferedRead(*slot, static_cast<char*>(buffer), bytes, size, count);
  return static_cast<long>(std::fread(buffer, static_cast<size_t>(size),
                                      static_cast<size_t>(count), stream));
}

long vdisk_fwrite(const void* data, long size, long count, FILE* stream) {
  const int64_t bytes = requestedBytes(size, count);
  if (bytes == 0 || stream == nullptr) return 0;
  if (VdiskSlot* slot = slotOf(stream))
    return bufferedWrite(*slot, static_cast<const char*>(data), bytes, size);
  return static_cast<long>(std::fwrite(data, static_cast<size_t>(size),
                                       static_cast<size_t>(count), stream));
}

const char* vdisk_peek(FILE* stream, long position, long wanted, long* available) {
  *available = 0;
  VdiskSlot* slot = slotOf(stream);
  if (slot == nullptr || position < 0 || wanted <= 0 || position >= slot->length) return nullptr;
  const int64_t start = position - pageStart(*slot);
  if (start < 0 || start >= slot->pageLength) return nullptr;
  const int64_t count =
      std::min<int64_t>({wanted, slot->pageLength - start, slot->length - position});
  loadPagePart(*slot, start, start + count);
  *available = static_cast<long>(count);
  return slot->page + start;
}

const char* vdisk_take(FILE* stream, long position, long count) {
  VdiskSlot* slot = slotOf(stream);
  if (slot == nullptr || position < 0 || count <= 0 || position > slot->length - count)
    return nullptr;
  const int64_t start = position - pageStart(*slot);
  // As the read's own fast road: a read up to the page's end changes pages.
  if (start < 0 || count >= slot->pageLength - start) return nullptr;
  loadPagePart(*slot, start, start + count);
  slot->position = static_cast<int32_t>(position + count);
  return slot->page + start;
}

char* vdisk_fgets(char* buffer, int size, FILE* stream) {
  if (stream == nullptr) return nullptr;
  VdiskSlot* slot = slotOf(stream);
  if (slot == nullptr) return std::fgets(buffer, size, stream);
  if (size < 1) return nullptr;
  return bufferedGets(*slot, buffer, size);
}

long vdisk_ftell(FILE* stream) {
  if (stream == nullptr) return -1;
  if (const VdiskSlot* slot = slotOf(stream)) return slot->position;
  return std::ftell(stream);
}

int vdisk_feof(FILE* stream) {
  if (stream == nullptr) return 0;
  if (const VdiskSlot* slot = slotOf(stream)) return slot->position >= slot->length ? -1 : 0;
  return std::feof(stream);
}

long vdisk_lof(FILE* stream) {
  if (stream == nullptr) return 0;
  if (const VdiskSlot* slot = slotOf(stream)) return slot->length;
  const long here = std::ftell(stream);
  if (std::fseek(stream, 0, SEEK_END) != 0) {
    std::fseek(stream, here, SEEK_SET);
    qm_Error(QM_ERR_SEEK, "", kPlace, "vdisk_lof", __LINE__);
    return 0;
  }
  const long end = std::ftell(stream);
  std::fseek(stream, here, SEEK_SET);
  return end;
}

void vdisk_fflush(FILE* stream) {
  if (VdiskSlot* slot = slotOf(stream)) {
    writeBack(*slot, "vdisk_fflush");
    return;
  }
  std::fflush(stream);
}

void vdisk_fclose(FILE* stream) {
  if (stream == nullptr) return;
  const int index = slotIndexOf(stream);
  if (index < 0) {
    std::fclose(stream);
    return;
  }
  VdiskSlot& slot = vdisk_fhandles[index];
  // What the disk still refuses is lost now: shown even where a refusal
  // was told before.
  const bool toldBefore = writeBackRefusalTold;
  if (!writeBack(slot, "vdisk_fclose") && toldBefore)
    qm_Error(QM_ERR_WRITE, slot.path, kPlace, "vdisk_fclose", __LINE__);
  freeSpills(states[index].spills);
  states[index].spills = nullptr;
  clearKept(states[index]);
  journals[index] = Journal{};
  giveBackRoom(states[index]);
  const int32_t changes = slot.pageChanges;
  std::string closeTrace;
  if (changes > kSlowFileChanges) {
    closeTrace = _gtprintf("File:[%s] SwapCounter:%d (Seek Min:%d Max:%d)", slot.path, changes,
                           slot.seekMin, slot.seekMax);
  }
  unpair(index);
  unindexSlot(index);
  char* page = slot.page;
  slot.stream = nullptr;
  slot.dirty = 0;
  signalFence();
  slot.page = nullptr;
  SlotState& state = states[index];
  state.fd = -1;
  keepIdle({page, state.bufferBytes, state.loaded});
  state.loaded = nullptr;
  state.dirtyBits = nullptr;
  state.kept = nullptr;
  state.dirty = nullptr;
  std::fclose(stream);
  if (!closeTrace.empty()) trace3(closeTrace);
}

int vdisk_fhandle_finden(FILE* stream) { return slotIndexOf(stream); }

int vdisk_fhandle_frei() {
  for (int index = 0; index < VDISK_SLOT_COUNT; ++index) {
    if (vdisk_fhandles[index].stream == nullptr) return index;
  }
  return -1;
}

void vdisk_fflushall() {
  bool written = true;
  for (VdiskSlot& slot : vdisk_fhandles) {
    if (slot.stream != nullptr && !writeBack(slot, "vdisk_fflushall")) written = false;
  }
  // Every file written: the next refusal is told again.
  if (written) writeBackRefusalTold = false;
}

void vdisk_give_back_room(const char* path) {
  if (path == nullptr) return;
  const std::string text = path;
  const size_t slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) giveBackAheadOn(info.st_dev, -1);
}

bool vdisk_reserve(FILE* stream, long end) {
  const int index = slotIndexOf(stream);
  return index < 0 || reserveRoom(index, end);
}

void vdisk_pair(FILE* indexStream, FILE* dataStream) {
  const int index = slotIndexOf(indexStream);
  const int data = slotIndexOf(dataStream);
  if (index < 0 || data < 0 || index == data) return;
  unpair(index);
  unpair(data);
  states[index].dataPartner = static_cast<uint16_t>(data + 1);
  states[data].indexPartner = static_cast<uint16_t>(index + 1);
}

void vdisk_writeback_in_signal() {
  const int savedErrno = errno;
  // Data files and single files first, then the index files.
  for (const bool indexFiles : {false, true}) {
    for (const VdiskSlot& slot : vdisk_fhandles) {
      if (slot.stream == nullptr || slot.page == nullptr) continue;
      SlotState& state = stateOf(slot);
      if ((state.dataPartner != 0) != indexFiles) continue;
      if (slot.dirty != 0) writeDirtySpans(slot, state);
      if (state.spills != nullptr) writeSpills(slot, state, false);
    }
  }
  errno = savedErrno;
}

void vdisk_journal_begin() {
  if (journalDepth++ > 0) return;
  refusalsAtBegin = roomRefusals;
  for (int index = 0; index < VDISK_SLOT_COUNT; ++index) {
    journals[index] = Journal{};
    if (vdisk_fhandles[index].stream == nullptr) continue;
    journals[index].open = true;
    journals[index].length = vdisk_fhandles[index].length;
  }
}

void vdisk_journal_end(bool undo) {
  assert(journalDepth > 0);
  if (--journalDepth > 0) return;
  for (int index = 0; index < VDISK_SLOT_COUNT; ++index) {
    if (vdisk_fhandles[index].stream == nullptr) continue;
    if (undo && journals[index].open) undoSlot(index);
    clearKept(states[index]);
    if (journals[index].open) journals[index] = Journal{};
  }
  journalStore.clear();
}

bool vdisk_journal_doomed() { return journalDepth > 0 && roomRefusals > refusalsAtBegin; }

long vdisk_room_refusals() { return roomRefusals; }

const char* vdisk_room_refused_path() { return refusedPath.c_str(); }

bool vdisk_refused(FILE* stream) {
  const int index = slotIndexOf(stream);
  return index >= 0 && states[index].refused;
}
