// Reading the text files of the office imports: whole lines of any length
// up to a bound, their line ends cut, from the page-buffered input layer.
#pragma once

#include "qm_encodings.h"

#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

struct TableRecord;

namespace office_import {

// Longest line the imports take (a line of 256 fields of 1,279 bytes fits).
inline constexpr std::size_t kLongestLine = 1 << 20;

enum class LineRead { kLine, kTooLong, kEnd };

// The next line of `file` into `line` without its trailing CR and LF
// characters. kTooLong: the line was longer than `limit` bytes; it is
// consumed to its end and `line` holds its first `limit` bytes. kEnd: no
// byte was left to read.
LineRead readImportLine(std::FILE* file, std::string& line, std::size_t limit = kLongestLine);

// A text file's lines as UTF-8 for the server's "utf8" columns: a file with
// a byte-order mark is UTF-8; otherwise each line in UTF-8 is taken so, the
// others in the 8-bit code page their bytes show (ISO-8859-15, code page
// 1252 or 850). Made on the opened file, which it reads through and sets
// back to its start. What the columns cannot hold (characters above U+FFFF,
// ill-formed bytes) is replaced by U+FFFD and noted for one report.
class LineDecoder {
 public:
  explicit LineDecoder(std::FILE* file);
  QmEncoding encoding() const { return encoding_; }
  // The line (as readImportLine gave it) in UTF-8, in place.
  void decode(std::string& line);
  // The one message of what was replaced in the file, then forgotten;
  // empty when nothing was.
  std::string takeReport(std::string_view file);

 private:
  QmEncoding encoding_ = QmEncoding::kUtf8;
  QmEncoding eightBit_ = QmEncoding::kUtf8;  // of the lines not in UTF-8
  bool declaredUtf8_ = false;
  bool firstLine_ = true;
  QmUnshown unshown_;
};

// A key as the server may compare it (case and trailing blanks ignored);
// empty when it holds other than printable ASCII, whose comparison the
// server's collation decides.
std::string comparedKey(std::string_view key);

// The keys the client's rows hold in the named column of the copy's table,
// in their compared form, read into the copy row by row; false (keys
// unknown) when the statement failed or a stored key is not plain ASCII.
bool readComparedKeys(TableRecord* copy, const char* column, std::set<std::string>& keys);

}  // namespace office_import
