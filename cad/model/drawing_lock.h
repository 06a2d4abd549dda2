// The write lock of a drawing: an advisory lock (flock) on the open index
// file, held while the drawing is open for writing, so that a second
// process (another user in a shared project folder) opens it only to read.
// Internal to the drawing's file set.
#pragma once

#include <cstdio>
#include <string>

namespace drawing_lock {

// Takes the exclusive lock of the open file `fd` without waiting (again
// after an interruption); true when this open file holds it now (also when
// it held it already). Every lock of the drawing's file set goes this way.
bool takeDescriptor(int fd);
// The same for the open stream's file.
bool take(std::FILE* stream);
// The same, true also when this process holds the lock already through
// another open of the file at `path`.
bool takeHere(std::FILE* stream, const std::string& path);
// The process on this machine that holds the lock of the file at `path`,
// 0 when none is found.
long holderProcess(const std::string& path);
// The login name of the owner of that process, "" when none is found.
std::string holder(const std::string& path);
// True when `fd` is open on the file that lies at `path` now (not one
// renamed away or removed since it was opened).
bool lies(int fd, const std::string& path);
// Puts the open file of `lockedFd`, which holds the lock, under the open
// stream, so that the stream holds it from now on (through the close of
// `lockedFd`); false, and nothing changed, when both are not open on the
// same file.
bool handOver(int lockedFd, std::FILE* stream);

// The lock an open index file holds, kept through a close of the stream
// and a new open of the file (by the same or by a new name), so that no
// other process takes the drawing in between: a second descriptor of the
// same open file, which handTo puts under the new stream. Without a lock
// (a stream opened only to read) it keeps nothing.
class KeptLock {
 public:
  explicit KeptLock(std::FILE* stream);
  ~KeptLock();
  KeptLock(const KeptLock&) = delete;
  KeptLock& operator=(const KeptLock&) = delete;

  // Hands the lock to `stream` when it is open on the same file; false
  // otherwise (the lock then ends with this object).
  bool handTo(std::FILE* stream) const;

 private:
  int fd_ = -1;
};

// The lock of the index file at `path`, taken by the path for a road that
// replaces or removes a drawing's files by name, and held through a
// descriptor of that file until the object ends. The lock is on the file
// that lies at the path once it is taken (one renamed over it meanwhile
// is opened anew). The path is opened without waiting and without following
// a link: what is no plain file there (a FIFO, a link another user placed)
// is judged by the table of locks alone.
class PathLock {
 public:
  explicit PathLock(const std::string& path);
  ~PathLock();
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;

  // False when another process holds the drawing: its files stay as they
  // are. True when no file lies there, when the lock is taken now, or when
  // this process holds it already through another open.
  bool free() const { return free_; }

 private:
  int fd_ = -1;
  bool free_ = true;
};

}  // namespace drawing_lock
