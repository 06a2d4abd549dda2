// The page buffer of the page-buffered files: a file opened for update (or
// opened only to read, where the user may not write it) holds one page in
// memory and a logical length that only grows. Pages move by pread/pwrite
// on the file's descriptor, so nothing waits in a C library buffer at a
// crash; only the blocks a read needs are read, and only the bytes written
// are written back. Beside it: before a write grows a file, the room its
// bytes need is taken in that file (vdisk_room.cpp); a write-back the disk
// refuses all the same keeps its bytes in memory (vdisk_spills.cpp); a
// step's journal sees every write first and undoes a step through the
// buffer's own seek and write (vdisk_journal.cpp); the buffers come from
// vdisk_memory.cpp.
#include "qm_vdisk.h"

#include "vdisk_parts.h"

#include "qm_error.h"
#include "qm_files.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

VdiskSlot vdisk_fhandles[VDISK_SLOT_COUNT];

namespace vdisk_parts {

SlotState states[VDISK_SLOT_COUNT];

void clearBits(uint64_t* bits, int32_t low, int32_t high) {
  if (low > high) return;
  std::fill(bits + low / kWordBits, bits + high / kWordBits + 1, 0ull);
}

namespace {

// Extra bytes after every page buffer.
constexpr int kSlack = 32;
constexpr int kSlowFileChanges = 10;
// A read that continues the blocks before it reads ahead: first this many
// blocks, twice as many at each further continuation, up to the most.
constexpr int32_t kReadAhead = 64;
constexpr int32_t kMostReadAhead = 1024;

// Whether a refused write-back was told since every file was last written.
bool writeBackRefusalTold = false;

void trace3(const std::string& text) { ctrace(3, text.c_str()); }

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

}  // namespace

// A read that continues loaded blocks (also one that starts in the last of
// them, or at the start of a page that follows one read to its end) reads
// ahead, further at each continuation, but not past the logical length;
// runs of clean blocks go in one read, and each block of an in-order walk
// is read once.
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

bool reachLength(SlotState& state, int64_t end) {
  if (state.diskLength >= end) return true;
  struct stat info {};
  if (::fstat(state.fd, &info) != 0) return false;
  if (info.st_size < end && ::ftruncate(state.fd, end) != 0) return false;
  state.diskLength = std::max<int64_t>(info.st_size, end);
  return true;
}

namespace {

// Copies bytes into the held page at `offset` and marks them dirty, block
// by block: a block's span grows only after its bytes are in place. A
// block whose span would not stay one range is loaded first.
void writeIntoPage(VdiskSlot& slot, int64_t offset, const char* data, int64_t count) {
  SlotState& state = stateOf(slot);
  journalBeforeWrite(slot, offset, count);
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

// Async-signal-safe (pwrite, fstat, ftruncate): writes the dirty spans of
// the held page, neighbours in one write, and makes the file reach the
// page's bytes up to the logical length (zeros where nothing was written).
// Changes no mark. False when the system refuses.
bool writeDirtySpans(const VdiskSlot& slot, SlotState& state) {
  const int64_t start = pageStart(slot);
  const int64_t inFile = pageBytesInFile(slot);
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

}  // namespace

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

// An index file's data file goes first, so that no index record on disk
// points past the data on disk.
bool writeBack(VdiskSlot& slot, const char* function) {
  SlotState& state = stateOf(slot);
  state.refused = hasPending(slot);
  if (!state.refused) return true;
  if (state.dataPartner != 0 && !writeBack(vdisk_fhandles[state.dataPartner - 1], function))
    return false;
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

namespace {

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
    // the logical length (but for room held as zeros past it, which reads
    // as nothing), so that end passes the length only when the page starts
    // beyond it, with nothing to read: then it is the page's start.
    SlotState& state = stateOf(slot);
    state.pageContinues =
        targetPage == slot.pageNumber + 1 && state.loadedHigh == state.blockCount - 1;
    journalPageChanging(slot, targetPage);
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

}  // namespace

long bufferedWrite(VdiskSlot& slot, const char* data, int64_t bytes, long size) {
  if (!journalPuttingBack())
    roomForGrowth(indexOf(slot), slot.position + std::min<int64_t>(bytes, kMaxPosition - slot.position));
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

namespace {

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
  forgetSpillsBeyond(state, cut);
}

}  // namespace

void cutBack(int index, int64_t cut) {
  VdiskSlot& slot = vdisk_fhandles[index];
  SlotState& state = states[index];
  assert(cut <= slot.length);
  slot.length = static_cast<int32_t>(cut);
  slot.position = static_cast<int32_t>(std::min<int64_t>(slot.position, cut));
  forgetBeyond(slot, state, cut);
  if (pageStart(slot) > cut) {
    // The held page lay wholly beyond the cut: the page of the cut is held.
    slot.pageNumber = static_cast<int32_t>(cut / slot.pageLength);
    state.pageContinues = false;
    if (state.spills != nullptr) takeBackSpills(slot);
  }
  // A write-back may have left bytes beyond the cut on disk, and room
  // taken as zeros lies there.
  struct stat info {};
  const bool onDisk =
      ::fstat(state.fd, &info) == 0 && info.st_size > cut && ::ftruncate(state.fd, cut) == 0;
  if (onDisk) state.diskLength = cut;
  roomCut(index, cut, onDisk);
}

namespace {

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
  const PageTables tables = tablesOf(memory);
  SlotState& state = states[index];
  state = SlotState{};
  state.fd = fd;
  state.diskLength = info.st_size;
  state.blockCount = blocksOf(static_cast<size_t>(pageLength));
  state.bufferBytes = memory.bytes;
  state.loaded = tables.loaded;
  state.dirtyBits = tables.dirtyBits;
  state.dirty = tables.dirty;
  state.loadedLow = INT32_MAX;
  state.loadedHigh = -1;
  state.dirtyLow = INT32_MAX;
  state.dirtyHigh = -1;
  state.readAhead = kReadAhead;
  roomOpened(index, info);
  journalOpened(index, tables.kept);
  signalFence();
  slot.stream = stream;
  indexSlot(index);
  return true;
}

}  // namespace
}  // namespace vdisk_parts


FILE* vdisk_fopen(const char* path, const char* mode, int pageLength) {
  if (path == nullptr || mode == nullptr) return nullptr;
  if (pageLength <= 0) {
    qm_Error(QM_ERR_PROGRAM, _gtprintf("%s, filebufffer has length %d", path, pageLength), vdisk_parts::kPlace,
             "vdisk_fopen", __LINE__);
    return nullptr;
  }
  // Close-on-exec: no drawing or settings file, nor its lock, reaches a
  // program started later.
  FILE* stream = qm_OpenStream(path, mode).release();
  if (stream == nullptr) return nullptr;
  if (std::strcmp(mode, "r+b") == 0 || std::strcmp(mode, "w+b") == 0)
    vdisk_parts::bufferStream(stream, path, pageLength);
  return stream;
}

FILE* vdisk_fopen_readonly(const char* path, int pageLength) {
  FILE* stream = vdisk_fopen(path, "rb", pageLength);
  // Its pages are never dirty: no write reaches the read-only descriptor.
  if (stream != nullptr) vdisk_parts::bufferStream(stream, path, pageLength);
  return stream;
}

int vdisk_fseek(FILE* stream, long offset, int origin) {
  if (offset < 0) {
    qm_Error(QM_ERR_PROGRAM, _gtprintf("negative offset %ld", offset), vdisk_parts::kPlace, "vdisk_fseek",
             __LINE__);
    return -1;
  }
  if (stream == nullptr) return -1;
  if (VdiskSlot* slot = vdisk_parts::slotOf(stream)) return vdisk_parts::bufferedSeek(*slot, offset, origin);
  return std::fseek(stream, offset, origin);
}

long vdisk_fread(void* buffer, long size, long count, FILE* stream) {
  const int64_t bytes = vdisk_parts::requestedBytes(size, count);
  if (bytes == 0 || stream == nullptr) return 0;
  if (VdiskSlot* slot = vdisk_parts::slotOf(stream))
    return vdisk_parts::bufferedRead(*slot, static_cast<char*>(buffer), bytes, size, count);
  return static_cast<long>(std::fread(buffer, static_cast<size_t>(size),
                                      static_cast<size_t>(count), stream));
}

long vdisk_fwrite(const void* data, long size, long count, FILE* stream) {
  const int64_t bytes = vdisk_parts::requestedBytes(size, count);
  if (bytes == 0 || stream == nullptr) return 0;
  if (VdiskSlot* slot = vdisk_parts::slotOf(stream))
    return vdisk_parts::bufferedWrite(*slot, static_cast<const char*>(data), bytes, size);
  return static_cast<long>(std::fwrite(data, static_cast<size_t>(size),
                                       static_cast<size_t>(count), stream));
}

const char* vdisk_peek(FILE* stream, long position, long wanted, long* available) {
  *available = 0;
  VdiskSlot* slot = vdisk_parts::slotOf(stream);
  if (slot == nullptr || position < 0 || wanted <= 0 || position >= slot->length) return nullptr;
  const int64_t start = position - vdisk_parts::pageStart(*slot);
  if (start < 0 || start >= slot->pageLength) return nullptr;
  const int64_t count =
      std::min<int64_t>({wanted, slot->pageLength - start, slot->length - position});
  vdisk_parts::loadPagePart(*slot, start, start + count);
  *available = static_cast<long>(count);
  return slot->page + start;
}

const char* vdisk_take(FILE* stream, long position, long count) {
  VdiskSlot* slot = vdisk_parts::slotOf(stream);
  if (slot == nullptr || position < 0 || count <= 0 || position > slot->length - count)
    return nullptr;
  const int64_t start = position - vdisk_parts::pageStart(*slot);
  // As the read's own fast road: a read up to the page's end changes pages.
  if (start < 0 || count >= slot->pageLength - start) return nullptr;
  vdisk_parts::loadPagePart(*slot, start, start + count);
  slot->position = static_cast<int32_t>(position + count);
  return slot->page + start;
}

char* vdisk_fgets(char* buffer, int size, FILE* stream) {
  if (stream == nullptr) return nullptr;
  VdiskSlot* slot = vdisk_parts::slotOf(stream);
  if (slot == nullptr) return std::fgets(buffer, size, stream);
  if (size < 1) return nullptr;
  return vdisk_parts::bufferedGets(*slot, buffer, size);
}

long vdisk_ftell(FILE* stream) {
  if (stream == nullptr) return -1;
  if (const VdiskSlot* slot = vdisk_parts::slotOf(stream)) return slot->position;
  return std::ftell(stream);
}

int vdisk_feof(FILE* stream) {
  if (stream == nullptr) return 0;
  if (const VdiskSlot* slot = vdisk_parts::slotOf(stream)) return slot->position >= slot->length ? -1 : 0;
  return std::feof(stream);
}

long vdisk_lof(FILE* stream) {
  if (stream == nullptr) return 0;
  if (const VdiskSlot* slot = vdisk_parts::slotOf(stream)) return slot->length;
  const long here = std::ftell(stream);
  if (std::fseek(stream, 0, SEEK_END) != 0) {
    std::fseek(stream, here, SEEK_SET);
    qm_Error(QM_ERR_SEEK, "", vdisk_parts::kPlace, "vdisk_lof", __LINE__);
    return 0;
  }
  const long end = std::ftell(stream);
  std::fseek(stream, here, SEEK_SET);
  return end;
}

void vdisk_fflush(FILE* stream) {
  if (VdiskSlot* slot = vdisk_parts::slotOf(stream)) {
    vdisk_parts::writeBack(*slot, "vdisk_fflush");
    return;
  }
  std::fflush(stream);
}

void vdisk_fclose(FILE* stream) {
  if (stream == nullptr) return;
  const int index = vdisk_parts::slotIndexOf(stream);
  if (index < 0) {
    std::fclose(stream);
    return;
  }
  VdiskSlot& slot = vdisk_fhandles[index];
  vdisk_parts::SlotState& state = vdisk_parts::states[index];
  // What the disk still refuses is lost now: shown even where a refusal
  // was told before.
  const bool toldBefore = vdisk_parts::writeBackRefusalTold;
  if (!vdisk_parts::writeBack(slot, "vdisk_fclose") && toldBefore)
    qm_Error(QM_ERR_WRITE, slot.path, vdisk_parts::kPlace, "vdisk_fclose", __LINE__);
  vdisk_parts::freeSpills(state.spills);
  state.spills = nullptr;
  vdisk_parts::journalClosed(index);
  vdisk_parts::roomClosed(index);
  const int32_t changes = slot.pageChanges;
  std::string closeTrace;
  if (changes > vdisk_parts::kSlowFileChanges) {
    closeTrace = _gtprintf("File:[%s] SwapCounter:%d (Seek Min:%d Max:%d)", slot.path, changes,
                           slot.seekMin, slot.seekMax);
  }
  vdisk_parts::unpair(index);
  vdisk_parts::unindexSlot(index);
  char* page = slot.page;
  slot.stream = nullptr;
  slot.dirty = 0;
  vdisk_parts::signalFence();
  slot.page = nullptr;
  state.fd = -1;
  vdisk_parts::keepIdle({page, state.bufferBytes, state.loaded});
  state.loaded = nullptr;
  state.dirtyBits = nullptr;
  state.dirty = nullptr;
  std::fclose(stream);
  if (!closeTrace.empty()) vdisk_parts::trace3(closeTrace);
}

int vdisk_fhandle_finden(FILE* stream) { return vdisk_parts::slotIndexOf(stream); }

int vdisk_fhandle_frei() {
  for (int index = 0; index < VDISK_SLOT_COUNT; ++index) {
    if (vdisk_fhandles[index].stream == nullptr) return index;
  }
  return -1;
}

void vdisk_fflushall() {
  bool written = true;
  for (VdiskSlot& slot : vdisk_fhandles) {
    if (slot.stream != nullptr && !vdisk_parts::writeBack(slot, "vdisk_fflushall")) written = false;
  }
  // Every file written: the next refusal is told again.
  if (written) vdisk_parts::writeBackRefusalTold = false;
}

void vdisk_pair(FILE* indexStream, FILE* dataStream) {
  const int index = vdisk_parts::slotIndexOf(indexStream);
  const int data = vdisk_parts::slotIndexOf(dataStream);
  if (index < 0 || data < 0 || index == data) return;
  vdisk_parts::unpair(index);
  vdisk_parts::unpair(data);
  vdisk_parts::states[index].dataPartner = static_cast<uint16_t>(data + 1);
  vdisk_parts::states[data].indexPartner = static_cast<uint16_t>(index + 1);
}

void vdisk_writeback_in_signal() {
  const int savedErrno = errno;
  // Data files and single files first, then the index files.
  for (const bool indexFiles : {false, true}) {
    for (const VdiskSlot& slot : vdisk_fhandles) {
      if (slot.stream == nullptr || slot.page == nullptr) continue;
      vdisk_parts::SlotState& state = vdisk_parts::stateOf(slot);
      if ((state.dataPartner != 0) != indexFiles) continue;
      if (slot.dirty != 0) vdisk_parts::writeDirtySpans(slot, state);
      if (state.spills != nullptr) vdisk_parts::writeSpills(slot, state, false);
      vdisk_parts::roomClosedInSignal(vdisk_parts::indexOf(slot));
    }
  }
  errno = savedErrno;
}

bool vdisk_refused(FILE* stream) {
  const int index = vdisk_parts::slotIndexOf(stream);
  return index >= 0 && vdisk_parts::states[index].refused;
}
