// The office data files: reference rows too long for the code (cost groups,
// countries, bank codes, accounts, report variables), UTF-8 and separated
// by tabs under a header line of column names. A complete file of the same
// name in "office" under QM_SHARE replaces the shipped one.
#include "qm_client.h"

#include "qm_fields.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef TALVO_OFFICE_DATA_DIR
#define TALVO_OFFICE_DATA_DIR "share/office"
#endif

namespace {

std::vector<std::string> fieldsOf(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = line.find('\t', start);
    fields.emplace_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

// The file's rows; false when it cannot be read or has no header.
bool readRows(const std::string& path, DefaultRowSet& set) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  set.columns = fieldsOf(line);
  long number = 1;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields = fieldsOf(line);
    if (fields.size() != set.columns.size()) {
      ctrace(2, _gtprintf("%s, Zeile %ld: %zu statt %zu Felder, übergangen", path.c_str(),
                          number, fields.size(), set.columns.size()));
      continue;
    }
    set.rows.push_back(std::move(fields));
  }
  return true;
}

}  // namespace

DefaultRowSet qmSql_ReadOfficeData(const char* fileName, const char* table) {
  DefaultRowSet set;
  set.table = qm_field::orEmpty(table);
  const std::string name = qm_field::orEmpty(fileName);
  const std::string shipped = std::string(TALVO_OFFICE_DATA_DIR) + "/" + name;

  DefaultRowSet own = set;
  const char* share = talvosys.directory[SYSDIR_SHARE];
  if (share[0] != '\0' && readRows(std::string(share) + "/office/" + name, own)) {
    DefaultRowSet reference = set;
    // Complete: the same columns as the shipped file.
    if (!readRows(shipped, reference) || reference.columns == own.columns) return own;
    ctrace(2, _gtprintf("%s/office/%s: andere Spalten, die mitgelieferte Datei gilt", share,
                        name.c_str()));
  }
  if (!readRows(shipped, set))
    ctrace(2, _gtprintf("Die Datei %s kann nicht gelesen werden.", shipped.c_str()));
  return set;
}
