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
#include <optional>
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

// Default-row sets written one after another, each in one transaction,
// as one part of a client's set-up: the messages of a lost server are held
// while the writer works (it lives in one block with the writing), and
// tell() gives the one message of the part: the tables a loss left
// unstored, then the sentences noted.
class DefaultSetWriter {
 public:
  explicit DefaultSetWriter(Widget parent) : parent_(parent) { held_.emplace(); }
  // Writes the set; one a loss left unstored is noted for tell().
  void write(const DefaultRowSet& set);
  // A sentence told after the tables: what else was not stored.
  void note(const std::string& sentence);
  // Whether a loss left the rows of `table` unstored.
  bool lostRowsOf(const std::string& table) const;
  // Every set was stored and nothing was noted.
  bool allStored() const { return unsaved_.empty() && notes_.empty(); }
  // Ends the hold and tells, once: after a loss the one message naming
  // the unstored tables and the notes; without a loss the notes alone (a
  // refusal showed its own window); nothing where everything was stored.
  void tell();

 private:
  Widget parent_;
  std::optional<LossMessageHeld> held_;
  std::vector<std::string> unsaved_;  // the tables' titles
  std::string notes_;
  WriteScope::Outcome told_ = WriteScope::Outcome::kStored;
};

// Every default-row set and the chart data of the current client, told
// as qm_CreateDefaultValues4Tables tells them; true when everything was
// stored (a client's data marked as complete only then).
bool writeClientDefaults(Widget parent, ViewRecord* view, int flag);
// The chart data of the current client's chart written through `writer`
// (the country accounts noted there when they were not all defined);
// false for an unknown chart (reported, nothing written).
bool writeChartData(Widget parent, ViewRecord* view, DefaultSetWriter& writer);
