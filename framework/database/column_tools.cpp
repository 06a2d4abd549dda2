// Column alteration only where the server shows a difference, the dated
// markers of table `system`, and the optimisation of all tables. Every
// statement here goes out in raw mode, as built, with back-quoted names.
#include "qm_schema.h"

#include "start_support.h"

#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_sql.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "sql_scopes.h"

#include <mysql.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "qm_fields.h"

using qm_field::orEmpty;

namespace {

// Size of the marker buffer handed out by _getControlNumber.
constexpr long kMarkerBytes = 1280;

// The window and log texts of this file.
constexpr const char* kUpdatingTitle = "Die Datenbanktabelle %s wird aktualisiert.";
constexpr const char* kOptimiseQuestion = "Wollen Sie Ihre Datenbank optimieren?";
constexpr const char* kOptimiseLine1 =
    "Diese Funktion entfernt alle gelöschten Einträge von Ihrem Datenträger.";
constexpr const char* kOptimiseLine2 = "Dadurch wird Ihre Datenbank kleiner und schneller.";
constexpr const char* kOptimiseLine3 =
    "Zudem werden gelöschte Einträge endgültig entfernt und können nicht mehr von "
    "fremden Personen eingesehen werden.";
constexpr const char* kBackupQuestion = "Verfügen Sie über eine Datensicherung?";
// Asked last and turned round against the two questions before it: here the answer "no" lets the
// optimisation go on.
constexpr const char* kCancelQuestion = "Wollen Sie den Vorgang abbrechen?";
constexpr const char* kSafetyCheck = "Sicherheitsabfrage";
constexpr const char* kOptimiseLogTitle = "Diese Funktion optimiert Datenbanktabellen.";
constexpr const char* kOptimisingTable = "Die Datenbanktabelle %s wird optimiert.";
constexpr const char* kOptimiseDone = "\tDie Optimierung ist erfolgreich.";

// The answers of qm_Query as userConfirmsOptimisation tests them. A result that is neither of
// these stops the optimisation at whichever question returns it.
constexpr short kAnswerYes = -1;
constexpr short kAnswerNo = 0;

// One text for all callers. showFailure and alterLocked overwrite it when a statement fails, and a
// success does not clear it, so it describes the latest recorded failure and cannot tell whether
// the last call succeeded.
std::string& columnToolError() {
  static std::string text;
  return text;
}

// `format` with its "%s" replaced by `name`.
std::string withName(const char* format, const char* name) {
  std::string text = format;
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, orEmpty(name));
  return text;
}

// Runs a statement and keeps its rows; null when the server refused it.
StoredResult selectRows(MYSQL* connection, const std::string& statement) {
  // The rows belong to the returned StoredResult: a MYSQL_ROW fetched from it may be used only
  // while that object lives.
  if (!qmSql_RunCommand(connection, statement.c_str())) return nullptr;
  return storeResult(connection);
}

// Runs a statement and discards any rows it returns.
bool runDiscarding(MYSQL* connection, const std::string& statement) {
  // The result must be collected even when nobody reads it, because the MySQL client refuses a
  // further statement on a connection with a pending result set. This matters for the select of
  // columnExists and for "optimize table", which also answers with rows.
  if (!qmSql_RunCommand(connection, statement.c_str())) return false;
  storeResult(connection);  // freed at once
  return true;
}

void showFailure(MYSQL* connection, const char* origin, const std::string& statement) {
  // Recorded before the dialog is opened, while the connection still holds the error of the failed
  // statement.
  columnToolError() = qm_sqlerror(connection);
  qmSql_ShowError(qmWidget_TopLevel, origin, statement.c_str(), connection);
}

// Lock, alteration and unlock of one table, each sent whatever happened
// before; the status window shows the alteration when a view is given.
// True when all three succeeded. A failed alteration shows its dialog only
// with `reportAlteration`.
bool alterLocked(Widget view, MYSQL* connection, const char* table,
                 const std::string& alteration, bool reportAlteration) {
  // Gathers the outcome of the three steps. When the lock is refused but the alteration succeeds,
  // the result is false although the column has changed, so false does not mean an untouched
  // table.
  bool ok = true;
  // In MySQL "lock tables" first releases the tables this connection had locked, and "unlock
  // tables" releases all of them. A caller therefore cannot keep table locks of its own across
  // this function.
  std::string lock = "lock tables ";
  lock += qmSql_Name(orEmpty(table));
  lock += " write;";
  if (!runDiscarding(connection, lock)) {
    showFailure(connection, "lock_table", lock);
    ok = false;
  }
  if (view != nullptr) {
    const std::string title = withName(kUpdatingTitle, table);
    qmVw_DispProcess(view, 1, title.c_str(), alteration.c_str());
    qmVw_DispProcess(view, 3, title.c_str(), alteration.c_str());
  }
  if (!runDiscarding(connection, alteration)) {
    // Recorded here because showFailure is skipped when reportAlteration is false;
    // lastColumnToolError then still gives the reason.
    columnToolError() = qm_sqlerror(connection);
    if (reportAlteration) showFailure(connection, "update_table", alteration);
    ok = false;
  }
  const std::string unlock = "unlock tables;";
  if (!runDiscarding(connection, unlock)) {
    showFailure(connection, "unlock_table", unlock);
    ok = false;
  }
  // Also reached after failures, since no step above returns early: a view that got the calls with
  // 1 and 3 gets this one as well.
  if (view != nullptr) qmVw_DispProcess(view, 5, "", "");
  return ok;
}

// "select <column> from <table>;": accepted only when both exist.
bool columnExists(MYSQL* connection, const char* table, const char* column) {
  // Every refusal of the probe counts as "column absent", a missing table included. _test4AddField
  // then goes on to its alteration, while _test4DropField returns true without sending one.
  std::string probe = "select ";
  probe += qmSql_Name(orEmpty(column));
  probe += " from ";
  probe += qmSql_Name(orEmpty(table));
  probe += ';';
  return runDiscarding(connection, probe);
}

// The wanted default as the server shows it: without single quotes.
std::string unquoted(const char* defaultValue) {
  // Drops every single quote, inner ones too: '0' becomes 0, and a default of two quotes becomes
  // the empty text.
  std::string text;
  for (const char* c = orEmpty(defaultValue); *c != '\0'; ++c)
    if (*c != '\'') text += *c;
  return text;
}

// Whether a row of "show fields" (field, type, null, key, default, ...)
// differs from the wanted type, null-ness or default.
bool needsAlteration(MYSQL_ROW field, const char* type, bool wantNotNull,
                     const char* defaultValue) {
  // Compares type texts as the server prints them, ignoring case. VARCHAR(40) matches varchar(40),
  // but int against int(11) counts as a difference and leads to an alteration.
  if (strcasecmp(orEmpty(field[1]), orEmpty(type)) != 0) return true;
  const bool allowsNull = strcasecmp(orEmpty(field[2]), "YES") == 0;
  // The two flags have opposite senses, so equal values mean a mismatch: if the server allows null
  // (true) and not null is wanted (true), the column must be altered.
  if (allowsNull == wantNotNull) return true;
  // A null default from the server is compared as empty text, so "no default" and "empty default"
  // are not told apart here.
  return strcasecmp(orEmpty(field[4]), unquoted(defaultValue).c_str()) != 0;
}

// Locks one table, optimises it and unlocks it; false (after the dialog)
// when a step failed. The table is never left locked by the optimisation.
bool optimiseTable(const char* table) {
  // Unlike alterLocked, this stops at a refused lock, so the table is not optimised without it.
  std::string lock = "lock tables ";
  lock += qmSql_Name(orEmpty(table));
  lock += " write;";
  if (!runDiscarding(mysql, lock)) {
    showFailure(mysql, "lock_table", lock);
    return false;
  }
  std::string optimise = "optimize table ";
  optimise += qmSql_Name(orEmpty(table));
  optimise += ';';
  // The outcome is kept instead of returned at once, so that the unlock below runs after a failed
  // optimisation too.
  const bool optimised = runDiscarding(mysql, optimise);
  if (!optimised) showFailure(mysql, "OptimizeTable", optimise);
  const std::string unlock = "unlock tables;";
  if (!runDiscarding(mysql, unlock)) {
    showFailure(mysql, "unlock_table", unlock);
    return false;
  }
  return optimised;
}

// The three questions before an optimisation; true when the user goes on.
bool userConfirmsOptimisation(Widget widget) {
  // The typed null pointer ends the variable argument list of _gtconcat.
  const char* explanation =
      _gtconcat(kOptimiseLine1, kOptimiseLine2, kOptimiseLine3, static_cast<char*>(nullptr));
  if (qm_Query(widget, kOptimiseQuestion, explanation, 0) != kAnswerYes) return false;
  if (qm_Query(widget, kBackupQuestion, kSafetyCheck, 0) != kAnswerYes) return false;
  return qm_Query(widget, kCancelQuestion, kSafetyCheck, 1) == kAnswerNo;
}

}  // namespace

// Refers to the shared text, which the next recorded failure changes; copy it if it must last
// longer.
const std::string& lastColumnToolError() { return columnToolError(); }

// Yields an empty text when the type has no row, its last_update is null or the query fails; the
// caller cannot tell these cases apart.
char* _getControlNumber(const char* type, MYSQL* connection) {
  std::string value;
  {
    RawMode raw;
    std::string query = "select type,last_update from `system` where type=";
    query += qmSql_Literal(connection, orEmpty(type));
    query += ';';
    StoredResult rows = selectRows(connection, query);
    MYSQL_ROW row = rows ? mysql_fetch_row(rows.get()) : nullptr;
    // Copied into value inside the block, because row[1] points into rows, which are freed when
    // the block ends.
    if (row != nullptr && row[1] != nullptr) value = qptrim_str(row[1]);
  }
  // A marker of 1280 bytes or more is cut to 1279, leaving the last byte of the buffer for the NUL
  // that memcpy copies along.
  if (value.size() >= static_cast<std::size_t>(kMarkerBytes))
    value.resize(static_cast<std::size_t>(kMarkerBytes) - 1);
  char* buffer = qm_TempMemory("_getControlNumber", kMarkerBytes);
  std::memcpy(buffer, value.c_str(), value.size() + 1);
  return buffer;
}

bool _setControlNumber(const char* value, const char* type, MYSQL* connection) {
  // Held until the return, so it spans both the search for the row and the write that depends on
  // its result.
  const TableWriteLock lock("system");
  bool written = false;
  {
    RawMode raw;
    const std::string typeLiteral = qmSql_Literal(connection, orEmpty(type));
    const std::string valueLiteral = qmSql_Literal(connection, orEmpty(value));
    std::string find = "select type from `system` where type=";
    find += typeLiteral;
    find += ';';
    std::string statement;
    // An existing marker is updated and a missing one inserted, so repeated calls for one type do
    // not pile up rows.
    if (qmSql_Find(find.c_str())) {
      statement = "update `system` set last_update=";
      statement += valueLiteral;
      statement += " where type=";
      statement += typeLiteral;
      statement += ';';
      written = runDiscarding(connection, statement);
      if (!written) ctrace(2, "error in _setControlNumber(update)");
    } else {
      statement = "insert into `system` (type,last_update) values (";
      statement += typeLiteral;
      statement += ',';
      statement += valueLiteral;
      statement += ");";
      written = runDiscarding(connection, statement);
      if (!written) ctrace(2, "error in _setControlNumber(insert)");
    }
  }
  return written;
}

bool _test4ModifyField(Widget view, MYSQL* connection, const char* table,
                       const char* column, const char* type, const char* notNull,
                       const char* defaultValue) {
  RawMode raw;
  std::string show = "show fields from ";
  show += qmSql_Name(orEmpty(table));
  show += ';';
  StoredResult fields = selectRows(connection, show);
  if (!fields) {
    showFailure(connection, "_test4ModifyField", show);
    return false;
  }
  MYSQL_ROW field = nullptr;
  // Column names are compared without regard to case, as MySQL does. The loop leaves field null
  // when no row matches.
  while ((field = mysql_fetch_row(fields.get())) != nullptr)
    if (strcasecmp(orEmpty(field[0]), orEmpty(column)) == 0) break;
  // Here "YES" asks for not null, while in the server's row "YES" means that null is allowed.
  const bool wantNotNull = strcasecmp(orEmpty(notNull), "YES") == 0;
  // A column that does not exist counts as success; creating it is left to _test4AddField.
  if (field == nullptr || !needsAlteration(field, type, wantNotNull, defaultValue))
    return true;
  // From here on field points to freed rows and must not be read.
  fields.reset();

  std::string alteration = "alter table ";
  alteration += qmSql_Name(orEmpty(table));
  alteration += " modify ";
  alteration += qmSql_Name(orEmpty(column));
  alteration += ' ';
  alteration += orEmpty(type);
  if (wantNotNull) alteration += " not null";
  // The default goes into the statement as given, so a text default has to bring its own quotes:
  // '0' is sent with them and loses them only in the comparison of needsAlteration.
  if (*orEmpty(defaultValue) != '\0') {
    alteration += " default ";
    alteration += defaultValue;
  }
  alteration += ';';
  return alterLocked(view, connection, table, alteration, true);
}

bool _test4AddField(Widget view, MYSQL* connection, const char* table,
                    const char* column, const char* definition, const char* anchor) {
  RawMode raw;
  if (columnExists(connection, table, column)) return true;
  std::string alteration = "alter table ";
  alteration += qmSql_Name(orEmpty(table));
  alteration += " add ";
  alteration += qmSql_Name(orEmpty(column));
  alteration += ' ';
  alteration += orEmpty(definition);
  if (*orEmpty(anchor) != '\0') {  // else at the table's end
    alteration += " after ";
    alteration += qmSql_Name(anchor);
  }
  alteration += ';';
  // A failed addition opens no dialog for the alteration itself; the caller sees false and can ask
  // lastColumnToolError. Failures of lock and unlock are still shown.
  return alterLocked(view, connection, table, alteration, false);
}

bool _test4DropField(Widget view, MYSQL* connection, const char* table,
                     const char* column) {
  RawMode raw;
  if (!columnExists(connection, table, column)) return true;
  std::string alteration = "alter table ";
  alteration += qmSql_Name(orEmpty(table));
  alteration += " drop ";
  alteration += qmSql_Name(orEmpty(column));
  alteration += ';';
  return alterLocked(view, connection, table, alteration, true);
}

void qm_DatabaseOptimize(Widget widget) {
  if (!userConfirmsOptimisation(widget)) return;

  {
    const WaitingCursorScope waiting(widget);
    qm_LogInformationSystem(widget, kOptimiseLogTitle, 1, 0);
    qm_LogInformationSystem(widget, "\n", 2, 0);
    {
      RawMode raw;
      const std::string show = "show tables;";
      StoredResult tables = selectRows(mysql, show);
      if (!tables) showFailure(mysql, "OptimizeSQL", show);
      MYSQL_ROW row = nullptr;
      // The table names stay readable while optimiseTable sends its own statements on the same
      // connection, because tables holds the stored list. A refused list skips the loop.
      while (tables && (row = mysql_fetch_row(tables.get())) != nullptr) {
        if (row[0] == nullptr) continue;
        qm_LogInformationSystem(widget, withName(kOptimisingTable, row[0]).c_str(), 3, 0);
        // The first failing table ends the run. Tables done before it stay optimised, and the
        // closing log call below is still made.
        if (!optimiseTable(row[0])) break;
        qm_LogInformationSystem(widget, kOptimiseDone, 3, 0);
      }
    }
  }
  qm_LogInformationSystem(widget, "", 5, 0);
}
