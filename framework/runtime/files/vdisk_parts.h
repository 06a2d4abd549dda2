// Internal to the page-buffered files: what the parts keep beside each
// slot and the calls between them. vdisk.cpp is the page buffer (a held
// page in blocks, reads, writes, write-backs); vdisk_spills.cpp keeps the
// changes of pages left while the disk refused their write-back;
// vdisk_room.cpp takes room on disk before a file grows into it, in the
// file itself; vdisk_memory.cpp gets page buffers and keeps those of closed
// files; vdisk_journal.cpp keeps a step's old bytes and puts them back
// through the page buffer. Nothing outside these files includes this.
#pragma once

#include "qm_vdisk.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

struct stat;

namespace vdisk_parts {

inline constexpr char kPlace[] = "u_vdisk";
// A clean page is read from the file in blocks, only where it is used; a
// write marks the bytes it changes, and a write-back sends only those.
inline constexpr int64_t kBlock = 1024;
inline constexpr int kWordBits = 64;
inline constexpr int32_t kMaxPosition = INT32_MAX;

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

// What the page buffer keeps beside each slot. The block tables come with
// the page buffer at open and go with it at close, so that a signal handler
// can walk them.
struct SlotState {
  int fd;               // the stream's descriptor; pages go through it
  int64_t diskLength;   // the file's length on disk as far as known
  SpillBlock* spills;   // refused write-backs of pages no longer held
  bool refused;         // the last write-back was refused
  int32_t blockCount;   // blocks of the page, the last one maybe shorter
  size_t bufferBytes;   // length of the page buffer, page length + slack or more
  uint64_t* loaded;     // block holds the file's bytes (with its own writes)
  uint64_t* dirtyBits;  // block has a dirty span
  DirtySpan* dirty;     // per block; valid while its dirty bit is set
  int32_t loadedLow;    // hulls of the set bits; empty while low > high
  int32_t loadedHigh;
  int32_t dirtyLow;
  int32_t dirtyHigh;
  int32_t readAhead;      // blocks of the next read-ahead
  bool pageContinues;     // the page follows one loaded to its end
  uint16_t dataPartner;   // an index file's data file, slot + 1
  uint16_t indexPartner;  // a data file's index file, slot + 1
  uint16_t chainNext;     // next entry of the stream index, slot + 1
};
extern SlotState states[VDISK_SLOT_COUNT];

inline int indexOf(const VdiskSlot& slot) { return static_cast<int>(&slot - vdisk_fhandles); }
inline SlotState& stateOf(const VdiskSlot& slot) { return states[indexOf(slot)]; }

inline bool testBit(const uint64_t* bits, int32_t block) {
  return (bits[block / kWordBits] >> (block % kWordBits) & 1u) != 0;
}
inline void setBit(uint64_t* bits, int32_t block) {
  bits[block / kWordBits] |= 1ull << (block % kWordBits);
}
inline void clearBit(uint64_t* bits, int32_t block) {
  bits[block / kWordBits] &= ~(1ull << (block % kWordBits));
}
// Clears the bits of blocks low..high (whole words; no bit outside is set).
void clearBits(uint64_t* bits, int32_t low, int32_t high);

// Keeps the stores around a slot change in order as a signal handler on
// this thread sees them.
inline void signalFence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

inline int64_t pageStart(const VdiskSlot& slot) {
  return static_cast<int64_t>(slot.pageNumber) * slot.pageLength;
}
inline int64_t blockEnd(const VdiskSlot& slot, int32_t block) {
  return std::min<int64_t>((block + 1) * kBlock, slot.pageLength);
}

// --- The page buffer (vdisk.cpp) --------------------------------------------

// Async-signal-safe: pwrite only. False when the system refuses the bytes.
bool writeAll(int fd, const char* data, int64_t count, int64_t offset);
// Async-signal-safe (fstat, ftruncate): makes the file on disk reach `end`
// (zeros where nothing was written). False when the system refuses.
bool reachLength(SlotState& state, int64_t end);
// Makes bytes [from, to) of the held page hold the file's bytes.
void loadPagePart(VdiskSlot& slot, int64_t from, int64_t to);
bool hasPending(const VdiskSlot& slot);
// The held page marked clean: nothing of it waits for a write-back.
void markClean(VdiskSlot& slot, SlotState& state);
// Writes the slot's changes back (its data file's first); a refusal is told
// once and what was refused stays in memory. False when refused.
bool writeBack(VdiskSlot& slot, const char* function);
int bufferedSeek(VdiskSlot& slot, long offset, int origin);
long bufferedWrite(VdiskSlot& slot, const char* data, int64_t bytes, long size);
// The slot's file back to its first `cut` bytes (a length it had): the
// logical length and the position go back, changes beyond the cut are
// forgotten, the held page is the cut's when it lay wholly beyond, and the
// file on disk is cut there too (room beyond it given back).
void cutBack(int index, int64_t cut);

// --- Refused write-backs (vdisk_spills.cpp) ----------------------------------

void freeSpills(SpillBlock* first);
// Keeps the dirty spans of the held page (up to the logical length) apart
// and marks the page clean, so that another page can be held; false, with
// nothing changed, when memory runs out.
bool spillHeldPage(VdiskSlot& slot);
// The kept spans of the page now held become its dirty spans again.
void takeBackSpills(VdiskSlot& slot);
// Async-signal-safe (pwrite, fstat, ftruncate): writes the kept spans, each
// up to the logical length, and makes the file reach their pages' bytes.
// With `release` (never in a signal handler) a span that reached the file
// is freed. False at the first refusal.
bool writeSpills(const VdiskSlot& slot, SlotState& state, bool release);
// Forgets the kept bytes from byte `cut` of the file on.
void forgetSpillsBeyond(SlotState& state, int64_t cut);

// --- Room on disk (vdisk_room.cpp) --------------------------------------------

// A slot opened on a file of `info`: the room its bytes take is held.
void roomOpened(int index, const struct stat& info);
// Room for the file's bytes up to `end` before it grows into them; a
// refusal is noted (vdisk_room_refusals) and the write goes on: its bytes
// stay in memory until the disk takes them.
void roomForGrowth(int index, int64_t end);
// The file's logical length went back to `cut` bytes: room is no longer
// promised beyond them, and, `onDisk` where the file was cut there, none
// is held beyond them either.
void roomCut(int index, int64_t cut, bool onDisk);
// At the close, after the write-back: the room held beyond the file's
// bytes is given back.
void roomClosed(int index);
// Async-signal-safe (fstat, ftruncate): the same in a signal handler on
// the way out, for room held as zeros past the file's bytes.
void roomClosedInSignal(int index);

// --- Page memory (vdisk_memory.cpp) -------------------------------------------

// A page buffer with its block tables (two bitmaps, loaded and dirty, the
// journal's bitmap of kept blocks, and the spans), all sized for the
// buffer's whole length, so that any page that fits in the buffer fits in
// the tables.
struct PageMemory {
  char* page = nullptr;
  size_t bytes = 0;  // length of the buffer
  void* tables = nullptr;
  bool given = false;  // marked as free to take back (MADV_FREE)
};
struct PageTables {
  uint64_t* loaded;
  uint64_t* dirtyBits;
  uint64_t* kept;
  DirtySpan* dirty;
};
int32_t blocksOf(size_t bytes);
PageTables tablesOf(const PageMemory& memory);
// A buffer of at least `size` bytes with its tables, the bitmaps zero
// (nothing loaded, nothing dirty, nothing kept); an empty one when memory
// runs out.
PageMemory allocatePage(size_t size);
// Keeps a buffer for later opens, or gives it back when the store is full.
void keepIdle(PageMemory memory);

// --- The step's journal (vdisk_journal.cpp) -----------------------------------

// Before a write of `count` bytes at `offset` of the held page: inside a
// step, the bytes it changes below the file's length at the step's begin
// are kept first.
void journalBeforeWrite(VdiskSlot& slot, int64_t offset, int64_t count);
// Before page `target` is held instead of the held one.
void journalPageChanging(VdiskSlot& slot, int32_t target);
// A slot opened (with the bitmap of kept blocks of its page) or closed.
void journalOpened(int index, uint64_t* kept);
void journalClosed(int index);
// True while the journal puts bytes back: no journal, no room check.
bool journalPuttingBack();

}  // namespace vdisk_parts
