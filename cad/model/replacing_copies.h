// Copies that replace drawing files: each source is streamed in 64 KiB
// blocks into a temporary file beside its target, made, written, flushed
// and locked (flock) through one descriptor that the set keeps open until
// it ends, so that no start beside it takes a copy for abandoned; only when
// every copy of the set is complete are the temporary files renamed over
// the targets. Whatever is not committed is removed again.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include <unistd.h>

// Pieces the drawing's file sets share with these copies.
namespace replacing_files {

// A descriptor closed on every road.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens the file at `path` with `flags` where it is a plain file: without
// waiting (O_NONBLOCK: a FIFO another user placed there holds nothing up)
// and closed on exec. An invalid descriptor otherwise (errno EINVAL for a
// file of another kind, ELOOP for a link with O_NOFOLLOW).
Descriptor openPlain(const std::string& path, int flags, mode_t mode = 0);
// The folder of `path`: "." for a bare name, "/" for one at the root.
std::string folderOf(const std::string& path);
// Writes all `size` bytes, again after an interruption; false where a
// write fails or writes nothing.
bool writeAll(int fd, const char* data, std::size_t size);

}  // namespace replacing_files

class ReplacingCopies {
 public:
  ReplacingCopies() = default;
  ReplacingCopies(const ReplacingCopies&) = delete;
  ReplacingCopies& operator=(const ReplacingCopies&) = delete;
  ~ReplacingCopies();

  enum class Result { Copied, SourceMissing, TargetFailed, ShortRead };
  // Copies `source` (its first `length` bytes when length >= 0, else all of
  // it; only a plain file, opened without waiting) into a temporary file
  // beside `target`; a copy that fails leaves nothing behind and is not
  // part of the set. With `withMessage` the failures "Die Quelldatei %s
  // lässt sich nicht öffnen." and "Die Zieldatei %s lässt sich nicht
  // öffnen." are reported through qm_Error code 5, a refused write (a full
  // disk) as the write error (code 1) of the target.
  Result add(const std::string& source, const std::string& target, bool withMessage,
             long length = -1);
  // The same from an open file, read with pread from byte 0 (its file
  // position stays).
  Result addFrom(int sourceFd, const std::string& target, bool withMessage, long length);
  // Renames every temporary file over its target; false (and nothing more
  // renamed) at the first rename that fails.
  bool commit();

  // A copy of the set: its temporary file (a path beside its target), that
  // file's inode, and the descriptor it was made, written and locked
  // through (open for reading and writing, locked until the set ends).
  struct Copy {
    std::string temporary;
    std::string target;
    ino_t inode = 0;
    replacing_files::Descriptor fd;
  };
  // The copy last added; null when there is none.
  const Copy* last() const { return pending_.empty() ? nullptr : &pending_.back(); }
  // The temporary files not renamed stay where they are when the set ends
  // (else each still at its name is removed then), for a caller that
  // renames them itself; their descriptors, and so their locks, stay open
  // until the set ends.
  void keep() { kept_ = true; }

 private:
  std::vector<Copy> pending_;
  bool kept_ = false;
};
