// A file with a unique name in the private temporary folder, removed when
// the object goes: the names of scenes, pictures and grabs of one run never
// meet another run's, and nothing is left behind.
#pragma once

#include "qm_services.h"

#include <stdlib.h>
#include <unistd.h>

#include <string>

class PrivateTempFile {
 public:
  // "<private tmp>/<prefix>XXXXXX<suffix>", created empty (0600); path()
  // is empty when that failed.
  PrivateTempFile(const std::string& prefix, const std::string& suffix) {
    std::string pattern = qm_privateTmpDevice();
    pattern += '/' + prefix + "XXXXXX" + suffix;
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return;
    ::close(fd);
    path_ = pattern;
  }
  ~PrivateTempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  PrivateTempFile(const PrivateTempFile&) = delete;
  PrivateTempFile& operator=(const PrivateTempFile&) = delete;

  const std::string& path() const { return path_; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};
