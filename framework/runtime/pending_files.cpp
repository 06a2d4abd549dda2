// Minimal directory creation until the file services are built.
#include "qm_files.h"
#include "qm_trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

// Creates a directory with its missing parents, one level after another: "/a//b/" makes /a and
// then /a/b, as empty parts are skipped.
int qm_mkdir(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  std::string sofar;
  int result = 1;
  const std::string full = path;
  std::size_t pos = 0;
  while (pos < full.size()) {
    std::size_t next = full.find('/', pos);
    if (next == std::string::npos) next = full.size();
    const std::string part = full.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty()) continue;
    sofar += "/" + part;
    // An existing entry counts as success. After another failure the loop still tries the deeper
    // levels, but the result stays 0.
    if (::mkdir(sofar.c_str(), 0770) != 0 && errno != EEXIST) {
      char text[1280];
      std::snprintf(text, sizeof text, "%s\nDirectory: %s\n%s", "qm_mkdir",
                    sofar.c_str(), std::strerror(errno));
      ctrace(2, text);
      result = 0;
    }
  }
  return result;
}
