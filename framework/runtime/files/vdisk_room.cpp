// Room on disk for the page-buffered files: before a file grows into bytes
// it has no room for, the room is taken in that very file, so that the
// write-back of the bytes cannot fail for want of space. Where the file
// system reserves room (fallocate), it holds the blocks beyond the file's
// end. Where it cannot (ext2, tmpfs without it, older NFS), zeros are
// written past the file's bytes: the file system then allocates their
// blocks, and the blocks it needs around them (ext2's indirect blocks), as
// for any write, and a later write-back only overwrites them. Either way
// the room is the file's own: it never passes between files or programs,
// and nothing is locked. The file's logical length decides what its bytes
// are; the zeros beyond it are cut at its close (and on the way out of a
// signal handler).
//
// Room is taken ahead of the appends in steps that grow with the file,
// while all this program holds ahead on a file system stays within an
// eighth of the space free there without it; where the disk refuses room,
// the other files on it give back what they hold ahead, and it is asked
// once more.
#include "vdisk_parts.h"

#include "qm_trace.h"
#include "qm_translate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>

namespace vdisk_parts {
namespace {

// Room taken ahead of the appends: a quarter of the file's bytes, within
// the least and the most step, so that a growing file asks seldom. All the
// room this program holds ahead on a file system is taken within a share
// of the space free there without it, and given back when the files grew
// to twice that: other writers find nearly all they would find without it.
constexpr int64_t kReserveStep = 64 * 1024;
constexpr int64_t kMostReserveStep = int64_t{8} << 20;
constexpr int64_t kAheadShare = 8;
// Zeros go out in one call of up to kZeroParts parts of kZeroChunk bytes.
constexpr int64_t kZeroChunk = 64 * 1024;
constexpr int kZeroParts = static_cast<int>(kMostReserveStep / kZeroChunk);

// How a file's room is taken: not asked yet, by fallocate, or as zeros
// written past its bytes (the file system has no fallocate).
enum class Way : uint8_t { unknown, fallocate, zeros };

struct Room {
  int64_t reserved;  // bytes of the file the disk holds room for; with
                     // zeros, the file's length on disk
  int64_t promised;  // bytes asked room for (vdisk_reserve), the rest of
                     // reserved is room taken ahead
  Way way;
  dev_t device;  // the file system, for the room held ahead on it
};
Room rooms[VDISK_SLOT_COUNT];

long roomRefusals = 0;    // room asked for and refused, since the start
std::string refusedPath;  // the file last refused room

int64_t blockBytes(int64_t length, int64_t block) { return (length + block - 1) / block * block; }

bool isRoomError(int error) { return error == ENOSPC || error == EDQUOT; }

// A refusal for want of room (not of a file open only to read) is noted
// for the step and the caller.
void noteRoomRefused(const VdiskSlot& slot) {
  if (errno != ENOSPC && errno != EDQUOT && errno != EFBIG) return;
  ++roomRefusals;
  refusedPath = slot.path;
}

// Zeros written at [from, from + count), as many parts in one call as fit;
// false at the first refusal (a write that stops short is one for want of
// room).
bool writeZeros(int fd, int64_t from, int64_t count) {
  static const char zeros[kZeroChunk] = {};
  iovec parts[kZeroParts];
  while (count > 0) {
    int used = 0;
    for (int64_t left = count; left > 0 && used < kZeroParts; ++used, left -= kZeroChunk)
      parts[used] = {const_cast<char*>(zeros), static_cast<size_t>(std::min(left, kZeroChunk))};
    const ssize_t done = ::pwritev(fd, parts, used, from);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = ENOSPC;
      return false;
    }
    from += done;
    count -= done;
  }
  return true;
}

// The file's bytes up to `until` made room for by zeros written past its
// end. False (nothing taken) when the disk refuses them.
bool fillWithZeros(int index, int64_t until) {
  SlotState& state = states[index];
  struct stat info {};
  if (::fstat(state.fd, &info) != 0) return false;
  const int64_t from = info.st_size;
  if (from < until && !writeZeros(state.fd, from, until - from)) {
    const int error = errno;
    if (::ftruncate(state.fd, from) != 0) {
      // The zeros stay until the close cuts them.
    }
    errno = error;
    return false;
  }
  state.diskLength = std::max<int64_t>(from, until);
  return true;
}

// Room on disk for the file's bytes up to `until`: by fallocate or, where
// the file system has none, by zeros in the file.
bool takeRoom(int index, int64_t until) {
  Room& room = rooms[index];
  if (room.way != Way::zeros) {
    const int fd = states[index].fd;
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, room.reserved, until - room.reserved) == 0) {
      room.way = Way::fallocate;
      return true;
    }
    if (errno != EOPNOTSUPP) return false;
    room.way = Way::zeros;
  }
  return fillWithZeros(index, until);
}

// The bytes of a slot's file whose room is promised: up to its logical
// length and to the ends asked room for, written or not.
int64_t promisedBytes(int index) {
  return std::max<int64_t>(vdisk_fhandles[index].length, rooms[index].promised);
}

// Whole blocks of room a slot holds beyond those its promised bytes need.
int64_t heldAhead(int index, int64_t block) {
  return std::max<int64_t>(
      0, blockBytes(rooms[index].reserved, block) - blockBytes(promisedBytes(index), block));
}

// What the slot's file system has free, what this program holds ahead on
// it, and its block; false when the disk does not answer.
struct DiskRoom {
  int64_t free = 0;
  int64_t held = 0;
  int64_t block = kBlock;
};
bool diskRoomOf(int index, DiskRoom& disk) {
  struct statvfs info {};
  if (::fstatvfs(states[index].fd, &info) != 0) return false;
  disk.block = info.f_frsize > 0 ? static_cast<int64_t>(info.f_frsize) : kBlock;
  disk.free = static_cast<int64_t>(info.f_bavail) * disk.block;
  disk.held = 0;
  for (int other = 0; other < VDISK_SLOT_COUNT; ++other) {
    if (vdisk_fhandles[other].stream != nullptr && rooms[other].device == rooms[index].device)
      disk.held += heldAhead(other, disk.block);
  }
  return true;
}

// The room to take ahead of `end`: its step, less where the room this
// program then held ahead on the file system would pass its share of the
// space free there without it (the step when the disk does not answer).
int64_t roomAhead(int index, int64_t end) {
  const int64_t step = std::clamp<int64_t>(end / 4, kReserveStep, kMostReserveStep);
  DiskRoom disk;
  if (!diskRoomOf(index, disk)) return step;
  const int64_t growth = std::max<int64_t>(
      0, blockBytes(end, disk.block) - blockBytes(rooms[index].reserved, disk.block));
  const int64_t share = (disk.free + disk.held - growth) / kAheadShare - disk.held;
  return std::clamp<int64_t>(share / disk.block * disk.block, 0, step);
}

// Gives back the room a slot holds beyond what its promised bytes need:
// zeros past them cut off, or, where fallocate took it, the file written
// back and cut to its length (room beyond a file's end goes only whole:
// not while room is promised to bytes not yet written). Whether any was
// given back.
bool giveBackAhead(int index) {
  Room& room = rooms[index];
  SlotState& state = states[index];
  const int64_t bytes = promisedBytes(index);
  if (room.reserved <= bytes) return false;
  if (room.way == Way::zeros) {
    // Only zeros lie beyond the promised bytes.
    if (::ftruncate(state.fd, bytes) != 0) return false;
    room.reserved = bytes;
    state.diskLength = bytes;
    return true;
  }
  VdiskSlot& slot = vdisk_fhandles[index];
  if (!writeBack(slot, "vdisk_give_back_room") || hasPending(slot)) return false;
  struct stat info {};
  if (::fstat(state.fd, &info) != 0 || info.st_size < bytes ||
      ::ftruncate(state.fd, info.st_size) != 0)
    return false;
  room.reserved = std::max<int64_t>(info.st_size, state.diskLength);
  return true;
}

// The room the slots on `device` but `except` hold ahead given back;
// whether any was.
bool giveBackAheadOn(dev_t device, int except) {
  bool given = false;
  for (int index = 0; index < VDISK_SLOT_COUNT; ++index) {
    if (index != except && vdisk_fhandles[index].stream != nullptr &&
        rooms[index].device == device && giveBackAhead(index))
      given = true;
  }
  return given;
}

// After the slot took room: where what this program holds ahead on the file
// system passed twice its share of the free space (the files grew into
// it), the other files give back theirs.
void keepAheadInShare(int index) {
  DiskRoom disk;
  if (diskRoomOf(index, disk) && disk.held > 2 * (disk.free + disk.held) / kAheadShare)
    giveBackAheadOn(rooms[index].device, index);
}

bool reserveRoom(int index, int64_t end) {
  Room& room = rooms[index];
  if (end <= room.reserved) {
    room.promised = std::max(room.promised, end);
    return true;
  }
  // Room ahead, so that most appends need no call; else the exact room,
  // asked once more after the other files gave back the room they hold
  // ahead on the disk.
  const int64_t ahead = roomAhead(index, end);
  if (ahead > 0 && takeRoom(index, end + ahead)) {
    room.reserved = end + ahead;
    room.promised = std::max(room.promised, end);
    return true;
  }
  bool taken = takeRoom(index, end);
  if (!taken && isRoomError(errno)) {
    const int error = errno;
    taken = giveBackAheadOn(room.device, index) && takeRoom(index, end);
    if (!taken) errno = error;
  }
  if (!taken) {
    noteRoomRefused(vdisk_fhandles[index]);
    return false;
  }
  room.reserved = end;
  room.promised = std::max(room.promised, end);
  keepAheadInShare(index);
  return true;
}

}  // namespace

void roomOpened(int index, const struct stat& info) {
  rooms[index] = {info.st_size, info.st_size, Way::unknown, info.st_dev};
}

void roomForGrowth(int index, int64_t end) {
  if (end > rooms[index].reserved) reserveRoom(index, end);
}

void roomCut(int index, int64_t cut, bool onDisk) {
  Room& room = rooms[index];
  room.promised = std::min(room.promised, cut);
  if (onDisk) room.reserved = cut;
}

void roomClosed(int index) {
  const Room& room = rooms[index];
  const SlotState& state = states[index];
  struct stat info {};
  if (room.way == Way::zeros) {
    const int64_t length = vdisk_fhandles[index].length;
    if (::fstat(state.fd, &info) == 0 && info.st_size > length && ::ftruncate(state.fd, length) != 0)
      ctrace(3, _gtprintf("Platz hinter dem Dateiende bleibt belegt (%s)", std::strerror(errno)));
    return;
  }
  if (room.reserved <= state.diskLength) return;
  if (::fstat(state.fd, &info) == 0 && ::ftruncate(state.fd, info.st_size) != 0)
    ctrace(3, _gtprintf("Platz hinter dem Dateiende bleibt belegt (%s)", std::strerror(errno)));
}

void roomClosedInSignal(int index) {
  if (rooms[index].way != Way::zeros) return;
  const int64_t length = vdisk_fhandles[index].length;
  struct stat info {};
  if (::fstat(states[index].fd, &info) == 0 && info.st_size > length &&
      ::ftruncate(states[index].fd, length) != 0) {
    // The zeros stay: the next open does not take them for the file's.
  }
}

}  // namespace vdisk_parts


void vdisk_give_back_room(const char* path) {
  if (path == nullptr) return;
  const std::string text = path;
  const size_t slash = text.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : text.substr(0, slash + 1);
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) vdisk_parts::giveBackAheadOn(info.st_dev, -1);
}

bool vdisk_reserve(FILE* stream, long end) {
  const int index = vdisk_fhandle_finden(stream);
  return index < 0 || vdisk_parts::reserveRoom(index, end);
}

long vdisk_room_refusals() { return vdisk_parts::roomRefusals; }

const char* vdisk_room_refused_path() { return vdisk_parts::refusedPath.c_str(); }
