// Streamed copies into temporary files, renamed over their targets as one
// set (see replacing_copies.h).
#include "replacing_copies.h"

#include "qm_error.h"
#include "qm_files.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;
constexpr char kCopySource[] = "tlv4copy";

using replacing_files::Descriptor;
using replacing_files::folderOf;
using replacing_files::writeAll;

}  // namespace

namespace replacing_files {

Descriptor openPlain(const std::string& path, int flags, mode_t mode) {
  Descriptor fd(::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode));
  struct stat info {};
  if (!fd.open() || (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode))) return fd;
  errno = EINVAL;
  return Descriptor();
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace replacing_files

ReplacingCopies::~ReplacingCopies() {
  if (kept_) return;
  // Only a copy still at its name: one renamed by a caller is in place, and
  // its former name may be another's now.
  for (const Copy& copy : pending_) {
    struct stat open {}, named {};
    if (::fstat(copy.fd.get(), &open) == 0 && ::lstat(copy.temporary.c_str(), &named) == 0 &&
        open.st_dev == named.st_dev && open.st_ino == named.st_ino)
      ::unlink(copy.temporary.c_str());
  }
}

ReplacingCopies::Result ReplacingCopies::add(const std::string& source, const std::string& target,
                                             bool withMessage, long length) {
  const Descriptor in = replacing_files::openPlain(source, O_RDONLY);
  if (in.get() < 0) {
    if (withMessage)
      qm_Error(QM_ERR_PROGRAM,
               _gtprintf(qm_LangTrans("Die Quelldatei %s lässt sich nicht öffnen."), source.c_str()),
               kCopySource, "ReplacingCopies", __LINE__);
    return Result::SourceMissing;
  }
  return addFrom(in.get(), target, withMessage, length);
}

ReplacingCopies::Result ReplacingCopies::addFrom(int sourceFd, const std::string& target,
                                                 bool withMessage, long length) {
  auto report = [&](const char* format, const std::string& path) {
    if (withMessage)
      qm_Error(QM_ERR_PROGRAM, _gtprintf(qm_LangTrans(format), path.c_str()), kCopySource,
               "ReplacingCopies", __LINE__);
  };
  // A full disk is a write error with the hint on free space, as every
  // refused write.
  auto reportWrite = [&] {
    if (withMessage) qm_Error(QM_ERR_WRITE, target.c_str(), kCopySource, "ReplacingCopies", __LINE__);
  };
  // The room the page-buffered files hold ahead on that disk is the copy's.
  vdisk_give_back_room(target.c_str());
  std::string temporary = folderOf(target) + "/.talvo-copy-XXXXXX";
  Descriptor made(::mkostemp(temporary.data(), O_CLOEXEC));
  struct stat info {};
  // Locked from its creation on, through the descriptor the set keeps: a
  // start beside this process leaves it until it is renamed.
  if (!made.open() || ::flock(made.get(), LOCK_EX | LOCK_NB) != 0 ||
      ::fstat(made.get(), &info) != 0) {
    const int failure = errno;
    if (made.open()) ::unlink(temporary.c_str());
    if (failure == ENOSPC || failure == EDQUOT)
      reportWrite();
    else
      report("Die Zieldatei %s lässt sich nicht öffnen.", target);
    return Result::TargetFailed;
  }
  pending_.push_back({temporary, target, info.st_ino, std::move(made)});
  const int out = pending_.back().fd.get();
  ::fchmod(out, static_cast<mode_t>(qm_NewFileMode(target)));
  // A copy that fails is dropped at once: a later commit of the others
  // never renames it over its target.
  auto drop = [this](Result result) {
    ::unlink(pending_.back().temporary.c_str());
    pending_.pop_back();
    return result;
  };

  std::vector<char> buffer(kCopyBlock);
  long left = length;
  off_t offset = 0;
  for (;;) {
    std::size_t want = kCopyBlock;
    if (length >= 0) {
      if (left == 0) break;
      if (static_cast<unsigned long>(left) < want) want = static_cast<std::size_t>(left);
    }
    const ssize_t got = ::pread(sourceFd, buffer.data(), want, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return drop(Result::ShortRead);
    if (got == 0) {
      if (length >= 0) return drop(Result::ShortRead);
      break;
    }
    if (!writeAll(out, buffer.data(), static_cast<std::size_t>(got))) {
      reportWrite();
      return drop(Result::TargetFailed);
    }
    offset += got;
    if (length >= 0) left -= got;
  }
  if (::fsync(out) != 0) {
    reportWrite();
    return drop(Result::TargetFailed);
  }
  return Result::Copied;
}

bool ReplacingCopies::commit() {
  while (!pending_.empty()) {
    const Copy& copy = pending_.front();
    if (::rename(copy.temporary.c_str(), copy.target.c_str()) != 0) return false;
    pending_.erase(pending_.begin());
  }
  return true;
}
