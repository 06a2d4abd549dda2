// A file written beside its target and renamed over it when complete.
#include "qm_files.h"

#include "qm_vdisk.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// An existing target keeps its permission bits; a new one gets 0666 less the umask, so a mask of
// 022 gives 0644.
int qm_NewFileMode(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return static_cast<int>(existing.st_mode & 07777);
  // umask() tells the old mask only by setting a new one, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<int>(0666 & ~mask);
}

ReplacementFile::ReplacementFile(const std::string& target, int mode) : target_(target) {
  // The room the page-buffered files hold ahead on that disk is this file's
  // to take.
  vdisk_give_back_room(target.c_str());
  std::string temporary = target + ".XXXXXX";
  // The X's are overwritten in place with the unique name; staying in the target's folder lets
  // commit() rename within one folder.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return;
  if (mode < 0) mode = qm_NewFileMode(target);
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
  // The call stands before "&& ok" so that it runs even after a failed flush; syncing ahead of the
  // rename keeps the target name from pointing at unwritten data.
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
