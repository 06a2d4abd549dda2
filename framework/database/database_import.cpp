// The database import: the office data of another MySQL database copied
// table by table into the current client, every column that source and
// target share under the same name, and the once-per-user question whether
// the conversion to the new layout is still to be offered.
//
// Each source row is fetched with its lengths and reaches the server as
// the bound parameters of one prepared insert per table, so quotes,
// backslashes, NUL bytes, long blobs and NULL arrive unchanged.
#include "qm_client.h"

#include "sql_send.h"
#include "start_support.h"

#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The metadata of the last import source.
TableRecord* dbo[kTableSlots] = {};

namespace database_import {

constexpr unsigned kDuplicateKey = 1062;  // ER_DUP_ENTRY

// Columns the import never copies: the client is the current one.
bool excluded(const char* column) {
  for (const char* name : {"MANDANT", "MANDANT_ID", "TOUCHED"})
    if (std::strcmp(column, name) == 0) return true;
  return false;
}

// The schema markers of the target stay its own.
bool keptOut(const char* sqlName) { return std::strcmp(sqlName, "system") == 0; }

// The tables of a metadata array up to the first without columns.
int tableCount(TableRecord* const* tables) {
  int count = 1;
  while (count < kTableSlots - 1 && tables[count] != nullptr && tables[count]->columnCount > 0)
    ++count;
  return count;
}

struct SourceConnection {
  MYSQL* handle = mysql_init(nullptr);
  ~SourceConnection() {
    if (handle != nullptr) mysql_close(handle);
  }
};

bool connectSource(MYSQL* connection) {
  if (connection == nullptr) return false;
  const unsigned timeout =
      talvosys.QMSQL_TIMEOUT > 0 ? static_cast<unsigned>(talvosys.QMSQL_TIMEOUT) : 60u;
  mysql_options(connection, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  const std::string host = QM_SETTING(importHost);
  const char* socket = std::getenv("QMSQL_UNIX_PORT");
  if (host != "localhost" || (socket != nullptr && *socket == '\0')) socket = nullptr;
  const std::string user = QM_SETTING(importUser);
  const std::string password = QM_SETTING(importPassword);
  const std::string database = QM_SETTING(importDatabase);
  if (mysql_real_connect(connection, host.c_str(), user.c_str(), password.c_str(),
                         database.c_str(), 0, socket, 0) == nullptr)
    return false;
  return qmSql_SetupSession(connection);
}

void refuseAccess() {
  const std::string lines =
      "Entweder haben Sie nicht das Recht, auf die gewählte Datenbank zuzugreifen, oder "
      "Ihre Eingaben sind nicht gültig.\nKorrigieren Sie Ihre Eingabe und versuchen Sie es "
      "erneut.";
  XmString text = XmStringCreateLtoR(const_cast<char*>(lines.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "MySql", "Der Zugriff wird nicht zugelassen.",
                                  text, 4, 0);
  if (text != nullptr) XmStringFree(text);
}

bool userWantsImport() {
  return qm_Query(qmWidget_TopLevel,
                  "Die Verbindung zu dem Server und der Datenbank besteht.\nWollen Sie jetzt "
                  "diese Daten einlesen?",
                  "Die Syntax der Datenbank hat sich geändert.\nEntscheiden Sie, ob Sie Ihre "
                  "bestehenden Daten übernehmen wollen.\nDie konvertierten Daten werden immer "
                  "auf den Mandanten mit der Nummer 1 übertragen.",
                  1) == -1;
}

using Statement = std::unique_ptr<MYSQL_STMT, decltype(&mysql_stmt_close)>;

// Copies the common columns of one source table into one target table;
// true when at least one row was inserted.
class TableCopy {
 public:
  TableCopy(MYSQL* source, TableRecord* from, TableRecord* to, int target)
      : source_(source), from_(from), to_(to), target_(target) {}

  bool run();

 private:
  bool commonColumns();
  bool prepare();
  void insertRows(MYSQL_RES* rows);

  MYSQL* source_;
  TableRecord* from_;
  TableRecord* to_;
  int target_;
  std::string names_;           // the common columns, back-quoted
  std::vector<int> sourceIndex_;  // their positions in the source table
  Statement insert_{nullptr, mysql_stmt_close};
  bool copied_ = false;
};

bool TableCopy::commonColumns() {
  const int targetColumns = std::clamp(to_->columnCount, 0, kColumnSlots);
  const int sourceColumns = std::clamp(from_->columnCount, 0, kColumnSlots);
  for (int c = 0; c < targetColumns; ++c) {
    const char* name = to_->columns[c]->columnName;
    if (excluded(name)) continue;
    for (int s = 0; s < sourceColumns; ++s) {
      if (std::strcmp(from_->columns[s]->columnName, name) != 0) continue;
      if (!names_.empty()) names_ += ',';
      names_ += qmSql_Name(name);
      sourceIndex_.push_back(s);
    }
  }
  return !sourceIndex_.empty();
}

bool TableCopy::prepare() {
  std::string text = "insert into " + qmSql_Name(to_->sqlName) + " (`MANDANT_ID`," + names_ +
                     ") values (?";
  for (std::size_t i = 0; i < sourceIndex_.size(); ++i) text += ",?";
  text += ");";
  // The observer sees the statement as the server will; nothing is sent.
  sendStatement(nullptr, text);
  insert_.reset(mysql_stmt_init(mysql));
  if (insert_ == nullptr ||
      mysql_stmt_prepare(insert_.get(), text.c_str(), text.size()) != 0) {
    qmVw_DispError(qmWidget_TopLevel, 0, "MySql", "Host",
                   sqlErrorWithNumber(mysql).c_str());
    return false;
  }
  return true;
}

void TableCopy::insertRows(MYSQL_RES* rows) {
  const std::string client = qm_gMandS();
  const unsigned fields = mysql_num_fields(rows);
  const MYSQL_FIELD* fieldInfo = mysql_fetch_fields(rows);
  std::vector<MYSQL_BIND> binds(sourceIndex_.size() + 1);
  std::vector<unsigned long> lengths(binds.size());
  std::vector<my_bool> nulls(binds.size());
  binds[0].buffer_type = MYSQL_TYPE_STRING;
  binds[0].buffer = const_cast<char*>(client.c_str());
  lengths[0] = client.size();
  for (std::size_t i = 0; i < binds.size(); ++i) {
    binds[i].length = &lengths[i];
    binds[i].is_null = &nulls[i];
    if (i > 0)
      binds[i].buffer_type =
          fieldInfo[i - 1].charsetnr == 63 ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
  }
  while (MYSQL_ROW row = mysql_fetch_row(rows)) {
    const unsigned long* fetched = mysql_fetch_lengths(rows);
    for (std::size_t i = 1; i < binds.size() && i - 1 < fields; ++i) {
      binds[i].buffer = row[i - 1];
      lengths[i] = fetched[i - 1];
      nulls[i] = row[i - 1] == nullptr;
    }
    if (mysql_stmt_bind_param(insert_.get(), binds.data()) == 0 &&
        mysql_stmt_execute(insert_.get()) == 0) {
      qmSQL_setTableModified(nullptr, db, target_, 1);
      copied_ = true;
    } else if (mysql_stmt_errno(insert_.get()) != kDuplicateKey) {
      const std::string text = std::string(mysql_stmt_error(insert_.get())) + ", " +
                               std::to_string(mysql_stmt_errno(insert_.get()));
      qmVw_DispError(qmWidget_TopLevel, 0, "MySql", "Host", text.c_str());
    }
  }
}

bool TableCopy::run() {
  if (!commonColumns()) return false;
  std::printf("\nKonvertiere: %s => %s\n", from_->sqlName, to_->sqlName);
  std::fflush(stdout);
  // The rows are read in raw mode: the client rule never reaches the source.
  RawModeScope raw;
  const std::string select = "select " + names_ + " from " + qmSql_Name(from_->sqlName) + ";";
  MYSQL_RES* rows = nullptr;
  qmSql_FindSet(nullptr, select.c_str(), source_, &rows, nullptr, 0, nullptr, nullptr, 1);
  if (rows == nullptr) return false;
  if (prepare()) insertRows(rows);
  qmSql_FindSet(nullptr, nullptr, source_, &rows, nullptr, 0, nullptr, nullptr, 5);
  return copied_;
}

}  // namespace database_import

void qm_DatabaseImportRun(Widget) {
  using namespace database_import;
  SourceConnection source;
  if (!connectSource(source.handle)) {
    ctrace(1, _gtprintf("qm_DatabaseImport: %s", mysql_error(source.handle)));
    refuseAccess();
    return;
  }
  if (!userWantsImport()) return;
  std::printf("Konvertiere %s@%s nach %s@%s\n", QM_SETTING(importDatabase).c_str(),
              QM_SETTING(importHost).c_str(), QM_SETTING(QMSQL_DATABASE).c_str(),
              QM_SETTING(QMSQL_DATABASE_HOST).c_str());
  std::fflush(stdout);
  if (!InitializeMySql(source.handle, dbo)) return;

  qm_WaitingCursor(qmWidget_TopLevel, true);
  qmVw_DispProcess(qmWidget_TopLevel, 1, "", "");
  std::vector<std::string> done;
  const int targets = tableCount(db);
  const int sources = tableCount(dbo);
  for (int i = 1; i < targets; ++i) {
    bool copied = false;
    for (int j = 1; j < sources; ++j) {
      const char* name = db[i]->sqlName;
      if (std::strcmp(dbo[j]->sqlName, name) != 0 || keptOut(name)) continue;
      qmVw_DispProcess(qmWidget_TopLevel, 3, "Übernahme der bestehenden Daten", name);
      if (std::find(done.begin(), done.end(), name) != done.end()) continue;
      done.emplace_back(name);
      copied = TableCopy(source.handle, dbo[j], db[i], i).run() || copied;
    }
    std::printf("%s", copied ? "Daten übertragen!\n" : "Nichts zu tun!\n");
  }
  std::fflush(stdout);
  qmVw_DispProcess(qmWidget_TopLevel, 5, "", "");
  qm_WaitingCursor(qmWidget_TopLevel, false);
}

bool qmSql_DetectNewSyntax(int) { return qm_DoneTag(nullptr, "convdone") != 0; }
