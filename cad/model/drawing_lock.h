// The write lock of a drawing: an advisory lock (flock) on the open index
// file, held while the drawing is open for writing, so that a second
// process (another user in a shared project folder) opens it only to read.
// Internal to the drawing's file set.
#pragma once

#include <cstdio>
#include <string>

namespace drawing_lock {

// Takes the exclusive lock of the open stream's file without waiting; true
// when this open file holds it now (also when it held it already).
bool take(std::FILE* stream);
// The same, true also when this process holds the lock already through
// another open of the file at `path`.
bool takeHere(std::FILE* stream, const std::string& path);
// The process on this machine that holds the lock of the file at `path`,
// 0 when none is found.
long holderProcess(const std::string& path);
// The login name of the owner of that process, "" when none is found.
std::string holder(const std::string& path);
// Puts a read-only descriptor of `path` under the open stream, so that no
// write of this process reaches the file; false when it cannot.
bool makeReadOnly(std::FILE* stream, const std::string& path);

// The lock of the index file at `path`, taken by the path for a road that
// replaces or removes a drawing's files by name, and held through a
// descriptor of that file until the object ends.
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
