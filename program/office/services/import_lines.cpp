// Whole, bounded lines of the import files.
#include "import_lines.h"

#include "qm_vdisk.h"

#include <algorithm>
#include <cstring>

namespace office_import {

LineRead readImportLine(std::FILE* file, std::string& line, std::size_t limit) {
  line.clear();
  char chunk[4096];
  bool any = false;
  bool tooLong = false;
  while (vdisk_fgets(chunk, sizeof chunk, file) != nullptr) {
    any = true;
    const std::size_t length = std::strlen(chunk);
    const bool ended = length > 0 && chunk[length - 1] == '\n';
    if (!tooLong) {
      line.append(chunk, length);
      if (line.size() > limit + 2) tooLong = true;
    }
    if (ended) break;
  }
  if (!any) return LineRead::kEnd;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (tooLong || line.size() > limit) {
    line.resize(std::min(line.size(), limit));
    return LineRead::kTooLong;
  }
  return LineRead::kLine;
}

}  // namespace office_import
