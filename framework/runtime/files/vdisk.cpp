// Page buffering: a file opened for update holds one page in memory and a
// logical length that only grows. Pages move by pread/pwrite on the file's
// descriptor, so nothing waits in a C library buffer at a crash.
#include "qm_vdisk.h"

#include "qm_error.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

VdiskSlot vdisk_fhandles[VDISK_SLOT_COUNT];

namespace {

constexpr char kPlace[] = "u_vdisk";
// Extra bytes after every page buffer.
constexpr int kSlack = 32;
constexpr int32_t kMaxPosition = INT32_MAX;
constexpr int kSlowFileChanges = 10;
// A clean page is loaded from the file in parts of whole blocks, as far as
// it is used; a page about to be written is loaded whole.
constexpr int64_t kBlock = 4096;

// What the layer keeps beside each slot.
struct SlotState {
  int fd;             // the stream's descriptor; pages go through it
  int32_t loadedFrom;  // part of the held page read from the file
  int32_t loadedTo;
  uint16_t chainNext;  // next entry of the stream index, slot + 1
};
SlotState states[VDISK_SLOT_COUNT];

SlotState& stateOf(const VdiskSlot& slot) { return states[&slot - vdisk_fhandles]; }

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

// Keeps the stores around a slot change in order as a signal handler on
// this thread sees them.
void signalFence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

int64_t pageStart(const VdiskSlot& slot) {
  return static_cast<int64_t>(slot.pageNumber) * slot.pageLength;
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

// Reads bytes [from, to) of the held page; past the end of the file they
// are zero, never a leftover of another page.
void readPagePart(VdiskSlot& slot, int64_t from, int64_t to) {
  const int64_t got = readAll(stateOf(slot).fd, slot.page + from, to - from,
                              pageStart(slot) + from);
  std::memset(slot.page + from + got, 0, static_cast<size_t>(to - from - got));
}

// Makes bytes [from, to) of the held page hold the file's bytes. The loaded
// part stays one range of whole blocks and at least doubles when it grows,
// so a page read from end to end costs a few reads.
void loadPagePart(VdiskSlot& slot, int64_t from, int64_t to) {
  SlotState& state = stateOf(slot);
  if (state.loadedFrom <= from && to <= state.loadedTo) return;
  int64_t low = from - from % kBlock;
  int64_t high = std::min<int64_t>((to + kBlock - 1) / kBlock * kBlock, slot.pageLength);
  if (state.loadedFrom >= state.loadedTo) {
    readPagePart(slot, low, high);
  } else {
    const int64_t size = state.loadedTo - state.loadedFrom;
    if (low < state.loadedFrom) {
      low = std::max<int64_t>(0, std::min(low, state.loadedFrom - size));
      readPagePart(slot, low, state.loadedFrom);
    } else {
      low = state.loadedFrom;
    }
    if (high > state.loadedTo) {
      high = std::min<int64_t>(slot.pageLength, std::max(high, state.loadedTo + size));
      readPagePart(slot, state.loadedTo, high);
    } else {
      high = state.loadedTo;
    }
  }
  state.loadedFrom = static_cast<int32_t>(low);
  state.loadedTo = static_cast<int32_t>(high);
}

// Bytes of the held page that belong to the file: up to the logical length.
int64_t pageBytesInFile(const VdiskSlot& slot) {
  return std::clamp<int64_t>(slot.length - pageStart(slot), 0, slot.pageLength);
}

void trace3(const std::string& text) { ctrace(3, text.c_str()); }

// Writes a dirty page back and marks it clean. A refused write is reported
// with code 1 and the path; the page then stays dirty.
bool writeBack(VdiskSlot& slot, const char* function) {
  if (slot.dirty == 0) return true;
  assert(stateOf(slot).loadedFrom == 0 && stateOf(slot).loadedTo == slot.pageLength);
  if (!writeAll(stateOf(slot).fd, slot.page, pageBytesInFile(slot), pageStart(slot))) {
    qm_Error(QM_ERR_WRITE, slot.path, kPlace, function, __LINE__);
    return false;
  }
  slot.dirty = 0;
  signalFence();
  return true;
}

// Makes `target` the position, first changing to its page when another one
// is held. False (nothing changed) when the held page cannot be written back.
bool moveTo(VdiskSlot& slot, int32_t target, const char* function) {
  assert(target >= 0);
  const int32_t targetPage = target / slot.pageLength;
  if (targetPage != slot.pageNumber) {
    if (!writeBack(slot, function)) return false;
    // The length takes in the position left and the end of the bytes a
    // read of the new page brings. The file on disk is never longer than
    // the logical length, so that end passes the length only when the page
    // starts beyond it, with nothing to read: then it is the page's start.
    slot.pageNumber = targetPage;
    const int64_t start = pageStart(slot);
    slot.length = static_cast<int32_t>(std::max<int64_t>({slot.length, slot.position, start}));
    stateOf(slot).loadedFrom = 0;
    stateOf(slot).loadedTo = 0;
    if (slot.pageChanges < INT32_MAX) ++slot.pageChanges;
    slot.seekMax = std::max(slot.seekMax, target);
    slot.seekMin = slot.seekMin < 0 ? target : std::min(slot.seekMin, target);
    if (slot.pageChanges == kSlowFileChanges) {
      std::string text = "Slow File:[";
      text += slot.path;
      text += "] SwapCounter > ";
      text += std::to_string(kSlowFileChanges);
      trace3(text);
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

long bufferedWrite(VdiskSlot& slot, const char* data, int64_t bytes, long size) {
  // Positions are 32-bit: a write stops at the largest one.
  int64_t remaining = std::min<int64_t>(bytes, kMaxPosition - slot.position);
  int64_t written = 0;
  while (remaining > 0) {
    if (!moveTo(slot, slot.position, "vdisk_fwrite")) break;
    const int64_t offset = slot.position - pageStart(slot);
    const int64_t chunk = std::min<int64_t>(remaining, slot.pageLength - offset);
    const int32_t end = static_cast<int32_t>(slot.position + chunk);
    loadPagePart(slot, 0, slot.pageLength);
    // Length and dirty mark first: a write-back from a signal handler then
    // covers every byte already copied.
    slot.length = std::max(slot.length, end);
    slot.dirty = -1;
    signalFence();
    std::memcpy(slot.page + offset, data + written, static_cast<size_t>(chunk));
    signalFence();
    written += chunk;
    remaining -= chunk;
    slot.position = end;
    if (!moveTo(slot, end, "vdisk_fwrite")) break;
  }
  return static_cast<long>(written / size);
}

long bufferedRead(VdiskSlot& slot, char* buffer, int64_t bytes, long size) {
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
  return moveTo(slot, static_cast<int32_t>(target), "vdisk_fseek") ? 0 : -1;
}

// Takes a slot for a freshly opened stream; false leaves the stream plain.
bool bufferStream(FILE* stream, const char* path, int pageLength) {
  const int index = vdisk_fhandle_frei();
  if (index < 0) {
    std::string text = "Kein Handle frei für ";
    text += path;
    text += " in vdisk_fopen(), Datei wird ungepuffert geöffnet!";
    trace3(text);
    return false;
  }
  const int fd = ::fileno(stream);
  struct stat info {};
  // A length beyond the 32-bit positions cannot be buffered.
  if (::fstat(fd, &info) != 0 || info.st_size > kMaxPosition) return false;

  const size_t bufferSize = static_cast<size_t>(pageLength) + kSlack;
  char* page = static_cast<char*>(std::malloc(bufferSize));
  if (page == nullptr) {
    std::string text = "Speicher(";
    text += std::to_string(pageLength);
    text += ") fehlt für Datei(";
    text += path;
    text += "), arbeitet ungepuffert (*.ini)";
    trace3(text);
    return false;
  }

  // Page 0 is held from the start; its bytes come in as they are used.
  VdiskSlot& slot = vdisk_fhandles[index];
  std::snprintf(slot.path, sizeof slot.path, "%s", path);
  slot.page = page;
  slot.position = 0;
  slot.length = static_cast<int32_t>(info.st_size);
  slot.pageLength = pageLength;
  slot.pageNumber = 0;
  slot.dirty = 0;
  slot.pageChanges = 0;
  slot.seekMin = -1;
  slot.seekMax = 0;
  states[index].fd = fd;
  states[index].loadedFrom = 0;
  states[index].loadedTo = 0;
  signalFence();
  slot.stream = stream;
  indexSlot(index);
  return true;
}

}  // namespace

FILE* vdisk_fopen(const char* path, const char* mode, int pageLength) {
  if (path == nullptr || mode == nullptr) return nullptr;
  if (pageLength <= 0) {
    std::string text = path;
    text += ", filebufffer has length ";
    text += std::to_string(pageLength);
    qm_Error(QM_ERR_PROGRAM, text.c_str(), kPlace, "vdisk_fopen", __LINE__);
    return nullptr;
  }
  FILE* stream = std::fopen(path, mode);
  if (stream == nullptr) return nullptr;
  if (std::strcmp(mode, "r+b") == 0 || std::strcmp(mode, "w+b") == 0)
    bufferStream(stream, path, pageLength);
  return stream;
}

int vdisk_fseek(FILE* stream, long offset, int origin) {
  if (offset < 0) {
    std::string text = "negative offset ";
    text += std::to_string(offset);
    qm_Error(QM_ERR_PROGRAM, text.c_str(), kPlace, "vdisk_fseek", __LINE__);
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
    return bufferedRead(*slot, static_cast<char*>(buffer), bytes, size);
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
  writeBack(slot, "vdisk_fclose");
  const int32_t changes = slot.pageChanges;
  std::string closeTrace;
  if (changes > kSlowFileChanges) {
    closeTrace = "File:[";
    closeTrace += slot.path;
    closeTrace += "] SwapCounter:";
    closeTrace += std::to_string(changes);
    closeTrace += " (Seek Min:";
    closeTrace += std::to_string(slot.seekMin);
    closeTrace += " Max:";
    closeTrace += std::to_string(slot.seekMax);
    closeTrace += ")";
  }
  unindexSlot(index);
  char* page = slot.page;
  slot.stream = nullptr;
  slot.dirty = 0;
  signalFence();
  slot.page = nullptr;
  states[index].fd = -1;
  sh_free(kPlace, __LINE__, page);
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
  for (VdiskSlot& slot : vdisk_fhandles) {
    if (slot.stream != nullptr) writeBack(slot, "vdisk_fflushall");
  }
}

void vdisk_writeback_in_signal() {
  const int savedErrno = errno;
  for (const VdiskSlot& slot : vdisk_fhandles) {
    if (slot.stream == nullptr || slot.page == nullptr || slot.dirty == 0) continue;
    writeAll(stateOf(slot).fd, slot.page, pageBytesInFile(slot), pageStart(slot));
  }
  errno = savedErrno;
}
