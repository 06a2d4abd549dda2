// A file written beside its target and renamed over it when complete.
#include "qm_files.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mode a new file gets from open(..., 0666) under the current umask.
mode_t defaultFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target, int mode) : target_(target) {
  std::string temporary = target + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return;
  struct stat existing {};
  if (mode < 0)
    mode = ::stat(target.c_str(), &existing) == 0 ? static_cast<int>(existing.st_mode & 07777)
                                                  : static_cast<int>(defaultFileMode());
  std::FILE* stream = ::fchmod(fd, static_cast<mode_t>(mode)) == 0 ? ::fdopen(fd, "w") : nullptr;
  if (stream == nullptr) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return;
  }
  temporary_ = std::move(temporary);
  stream_ = stream;
}

ReplacementFile::~ReplacementFile() { drop(); }

bool ReplacementFile::commit() {
  if (stream_ == nullptr) return false;
  bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  ok = ::fsync(::fileno(stream_)) == 0 && ok;
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  ok = ok && ::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok) ::unlink(temporary_.c_str());
  temporary_.clear();
  return ok;
}

void ReplacementFile::drop() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  stream_ = nullptr;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}
