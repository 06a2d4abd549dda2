// Whole, bounded lines of the import files, and the stored keys an import
// reads once to know which rows are new.
#include "import_lines.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_vdisk.h"
#include "qm_view_data.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace office_import {

LineRead readImportLine(std::FILE* file, std::string& line, std::size_t limit) {
  line.clear();
  char chunk[4096];
  bool any = false;
  bool tooLong = false;
  // One line may take several rounds, each bringing up to 4095 bytes; a last line without a
  // newline ends when the next read gives null.
  while (vdisk_fgets(chunk, sizeof chunk, file) != nullptr) {
    any = true;
    const std::size_t length = std::strlen(chunk);
    const bool ended = length > 0 && chunk[length - 1] == '\n';
    if (!tooLong) {
      line.append(chunk, length);
      // The two extra bytes leave room for CR and LF, so a line of exactly `limit` bytes is not
      // refused for its ending. Once the mark is set, further chunks are read but dropped, which
      // bounds the memory.
      if (line.size() > limit + 2) tooLong = true;
    }
    if (ended) break;
  }
  // This separates the end of the file from a blank line, which has read its newline and returns
  // kLine with an empty text.
  if (!any) return LineRead::kEnd;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // The second test catches a line one or two bytes over the limit, which the allowance in the
  // loop let pass.
  if (tooLong || line.size() > limit) {
    line.resize(std::min(line.size(), limit));
    return LineRead::kTooLong;
  }
  return LineRead::kLine;
}

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The 8-bit lines looked at for the guess of their code page.
constexpr std::size_t kGuessSample = 1 << 20;

}  // namespace

LineDecoder::LineDecoder(std::FILE* file) {
  std::string line, eightBit;
  bool first = true;
  while (readImportLine(file, line) != LineRead::kEnd) {
    if (first && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
      declaredUtf8_ = true;
      break;
    }
    first = false;
    // Whole lines are added until the sample reaches its size, so the last one may carry it
    // beyond.
    if (!qm_IsUtf8(line) && eightBit.size() < kGuessSample) eightBit += line;
  }
  if (!eightBit.empty()) encoding_ = eightBit_ = qm_GuessEncoding(eightBit);
  // The caller reads the lines again for decode, so the file must stand at its start.
  vdisk_fseek(file, 0, SEEK_SET);
}

void LineDecoder::decode(std::string& line) {
  // The mark is cut from the first line passed in, so decoding must begin with the file's first
  // line.
  if (firstLine_ && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
    line.erase(0, kByteOrderMark.size());
  firstLine_ = false;
  bool plain = true;
  // Pure ASCII is the same in UTF-8 and needs no conversion.
  for (const char c : line) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain) return;
  // A line in UTF-8 is taken so also in a file of 8-bit lines.
  const bool utf8 = declaredUtf8_ || eightBit_ == QmEncoding::kUtf8 || qm_IsUtf8(line);
  line = qm_ToUtf8(line, utf8 ? QmEncoding::kUtf8Bmp : eightBit_, &unshown_);
}

std::string LineDecoder::takeReport(std::string_view file) {
  std::string report = qm_UnshownMessage(unshown_, file);
  unshown_.clear();
  return report;
}

std::string comparedKey(std::string_view key) {
  std::string folded;
  for (const char c : key) {
    // One such character voids the whole key: "Ab 1 " becomes "ab 1", but a key with an umlaut or
    // a tab comes back empty. A key of blanks alone also ends up empty.
    if (c < ' ' || c > '~') return {};
    folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  while (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

bool readComparedKeys(TableRecord* copy, const char* column, std::set<std::string>& keys) {
  keys.clear();
  int position = -1;
  for (int k = 0; copy != nullptr && k < copy->columnCount && k < kColumnSlots; ++k)
    if (copy->columns[k] != nullptr && strcasecmp(copy->columns[k]->columnName, column) == 0)
      position = k;
  if (position < 0) return false;
  const std::string statement =
      "select " + qmSql_Name(copy->columns[position]->columnName) + " from " +
      qmSql_Name(copy->sqlName) + ";";
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  bool complete = true;
  if (qmSql_FindSet(nullptr, statement.c_str(), mysql, &result, copy, 0, &rows, &fields, 1))
    while (qmSql_FindSet(nullptr, statement.c_str(), mysql, &result, copy, 0, &rows, &fields, 3)) {
      const char* value = copy->columns[position]->currentValue;
      const std::string key = comparedKey(value != nullptr ? value : "");
      // One incomparable key makes the answer false, though the remaining rows are still read.
      if (key.empty()) complete = false;
      keys.insert(key);
    }
  // The result is judged before the last call, which receives its address and could change it.
  const bool read = result != nullptr;
  qmSql_FindSet(nullptr, statement.c_str(), mysql, &result, copy, 0, &rows, &fields, 5);
  return read && complete;
}

}  // namespace office_import
