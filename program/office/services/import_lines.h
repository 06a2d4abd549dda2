// Reading the text files of the office imports: whole lines of any length
// up to a bound, their line ends cut, from the page-buffered input layer.
#pragma once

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

// A key as the server may compare it (case and trailing blanks ignored);
// empty when it holds other than printable ASCII, whose comparison the
// server's collation decides.
std::string comparedKey(std::string_view key);

// The keys the client's rows hold in the named column of the copy's table,
// in their compared form, read into the copy row by row; false (keys
// unknown) when the statement failed or a stored key is not plain ASCII.
bool readComparedKeys(TableRecord* copy, const char* column, std::set<std::string>& keys);

}  // namespace office_import
