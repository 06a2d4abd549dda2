// Pieces the start-up files of the database layer share (with the scope
// objects of sql_scopes.h): the text settings of talvosys, a column of a table record by its
// name, a server error as "text, number", and default-row sets written as
// texts separated by '|'. Internal to the database layer.
#pragma once

#include "qm_client.h"
#include "qm_sql.h"
#include "sql_scopes.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct TableRecord;

// A fixed-length text field of talvosys as a string.
std::string settingText(const char* field, std::size_t size);
#define QM_SETTING(name) settingText(talvosys.name, sizeof talvosys.name)

// The position of a column (any case) in the record, or -1.
int recordColumn(const TableRecord* record, const char* name);

// The server's answer to the last statement of the column tools that
// failed (kept past the unlock that follows it).
const std::string& lastColumnToolError();

// The connection's last error as "text, number".
std::string sqlErrorWithNumber(MYSQL* connection);

// The parts of `text` between separators (empty parts kept).
std::vector<std::string> splitText(std::string_view text, char separator);

// A default-row set as texts: the columns and each row joined by '|'.
struct RowTexts {
  const char* table;
  const char* columns;
  std::initializer_list<const char*> rows;
};
DefaultRowSet rowSetOf(const RowTexts& texts);

// Default-row sets written one after another, each in one transaction;
// the tables a loss left unstored are collected and told once.
class DefaultSetWriter {
 public:
  explicit DefaultSetWriter(Widget parent) : parent_(parent) {}
  // Writes the set; one a loss left unstored is noted for tell().
  void write(const DefaultRowSet& set);
  // A loss left a set unstored and the server is still away: what would
  // follow is not written.
  bool lostOnTheWay() const;
  // The one message naming the unstored tables, with `more` after it; none
  // where every set was stored.
  void tell(const std::string& more = {}) const;

 private:
  Widget parent_;
  std::string unsaved_;  // the tables' titles, separated by ", "
  WriteScope::Outcome told_ = WriteScope::Outcome::kStored;
};
