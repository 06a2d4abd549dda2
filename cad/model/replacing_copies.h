// Copies that replace drawing files: each source is streamed in 64 KiB
// blocks into a temporary file beside its target; only when every copy of
// the set is complete are the temporary files renamed over the targets.
// Whatever is not committed is removed again.
#pragma once

#include <cstddef>
#include <string>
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
  // it) into a temporary file beside `target`; a copy that fails leaves
  // nothing behind and is not part of the set. With `withMessage` the
  // failures "Die Quelldatei %s lässt sich nicht öffnen." and "Die Zieldatei
  // %s lässt sich nicht öffnen." are reported through qm_Error code 5, a
  // refused write (a full disk) as the write error (code 1) of the target.
  Result add(const std::string& source, const std::string& target, bool withMessage,
             long length = -1);
  // The same from an open file, read with pread from byte 0 (its file
  // position stays).
  Result addFrom(int sourceFd, const std::string& target, bool withMessage, long length);
  // Renames every temporary file over its target; false (and nothing more
  // renamed) at the first rename that fails.
  bool commit();
  // The temporary file of the last copy added (a path beside its target);
  // "" when there is none.
  std::string lastTemporary() const;
  // Forgets the temporary files not renamed: they stay where they are, for
  // a caller that renames them itself.
  void release() { pending_.clear(); }

 private:
  struct Pending {
    std::string temporary;
    std::string target;
  };
  std::vector<Pending> pending_;
};
