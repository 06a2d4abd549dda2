// The dated schema upgrade: a database written by an older program is
// brought to the schema date "2006-10-01" in dated steps after three
// questions; a newer database is refused. The marker "TableUpdate"
// advances to each step's date once that step succeeded, so a failed or
// interrupted upgrade resumes where it stopped and no step runs twice.
// Also the per-client data upgrade and the move of older tables to InnoDB.
#include "qm_client.h"

#include "start_support.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <mysql.h>

#include <cstring>
#include <string>
#include <vector>



namespace {

// Walks a dated table of schema operations against the stored marker. _UpdateTableFields reads the
// marker, decides between stamping, refusing, accepting or asking, and hands an older database to
// runPendingSteps. That function groups the rows of kSteps by date, sends each row through
// runOperation and writes the marker after each group. The marker is the only progress kept
// between runs, so its write has to stay behind the work it vouches for. The per-client data
// update uses the same date comparison with a marker for each client; the InnoDB conversion uses
// no marker and finds its work by asking the server.
constexpr char kMarker[] = "TableUpdate";
// Compared with each client's own marker in qmSQL_UpdateTableValues, independently of the schema
// date. Raising it makes the data update run once more for every client whose marker is older.
constexpr char kClientDataDate[] = "2006-06-08";

// The first four kinds take their target from the row's fields. The last four carry only a date,
// so their table and column stay null and must not be used.
enum class Op { Add, Modify, DropColumn, DropTable, Invoices, OpenItems, Restructure, Utf8 };

// One operation of a step: add (column, definition, anchor), modify
// (column, type, not-null flag, default), drop (column or table).
struct Operation {
  const char* date;
  Op kind;
  const char* table = nullptr;
  const char* column = nullptr;
  // Holds the full column definition for Add but only the type for Modify, where the not-null flag
  // and the default travel in the two fields below.
  const char* text = nullptr;
  // Has two meanings: for Add the name of the anchor column, for Modify the flag such as "YES". A
  // row copied from one kind to the other needs this field rewritten.
  const char* extra = "";
  const char* defaultValue = "";
};

const char kColourTable[] = "mandant";
// Rows must be in ascending date order, with equal dates side by side, because runPendingSteps
// takes each run of equal dates as one group. Dates are compared only as text, so "2006-02-30"
// simply sorts between "2006-01-16" and "2006-03-16". Order within a date counts too: FAKT_ALT_BGC
// names FAKT_POS_BGC as its anchor, which the row before it adds. A new step belongs at the end,
// with kSchemaDate raised to match.
const Operation kSteps[] = {
    {"2005-12-18", Op::Invoices},
    {"2005-12-23", Op::OpenItems},
    {"2005-12-23", Op::DropTable, "zvorsch"},
    {"2005-12-23", Op::DropTable, "op"},
    {"2005-12-23", Op::DropTable, "opust"},
    {"2006-01-15", Op::Restructure},
    {"2006-01-16", Op::DropTable, "kostenart"},
    {"2006-01-16", Op::DropTable, "kostenstdtl"},
    {"2006-02-30", Op::DropTable, "buchungsart"},
    {"2006-03-16", Op::DropColumn, "jahrgang", "SALDOVORTRAG"},
    {"2006-03-16", Op::DropColumn, "jahrgang", "SALDOVORT_SH"},
    {"2006-03-24", Op::Add, "jahrgang", "KOST_NR", "Integer", "JAHR"},
    {"2006-03-24", Op::Add, "kontobew", "KOST_NR", "Integer", "MAHNSTUFE"},
    {"2006-03-25", Op::Add, "op", "BELDAT2", "DATE not null", "BELDAT"},
    {"2006-03-26", Op::Add, "mandant", "BANK1_AKTIV", "enum(\"J\",\"N\") default \"J\"", "BANK1_FKONTO"},
    {"2006-03-26", Op::Add, "mandant", "BANK2_AKTIV", "enum(\"J\",\"N\") default \"J\"", "BANK2_FKONTO"},
    {"2006-03-26", Op::Add, "adressen", "RKONTO", "Integer(11)", "COPYTO"},
    {"2006-03-27", Op::Modify, "adressen", "RKONTO", "Varchar(50)", "YES", ""},
    {"2006-03-30", Op::Add, "artikel", "EINH_UMSATZ", "Integer(11) not null", "KG276"},
    {"2006-03-30", Op::Add, "artikel", "EINH_UMSATZ_VJ", "Integer(11) not null", "EINH_UMSATZ"},
    {"2006-04-03", Op::DropTable, "systemtext"},
    {"2006-04-05", Op::DropTable, "textfakt"},
    {"2006-04-21", Op::Add, "orderdtl", "MIN_PRS", "double(15,2) not null", "U9_PRS"},
    {"2006-04-21", Op::Add, "orderdtl", "AVE_PRS", "double(15,2) not null", "MIN_PRS"},
    {"2006-04-21", Op::Add, "orderdtl", "MAX_PRS", "double(15,2) not null", "AVE_PRS"},
    {"2006-05-01", Op::Add, "orderhea", "HEADER_COLOR", "Varchar(50) not null default \"black\"", "VORG_ORNR"},
    {"2006-05-01", Op::Add, "orderhea", "FOOTER_COLOR", "Varchar(50) not null default \"black\"", "HEADER_COLOR"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_POS_BGC", "VarChar(30) default \"lightblue\"", "PRN_STEUERHINWEIS"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_ALT_BGC", "VarChar(30) default \"green\"", "FAKT_POS_BGC"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_EVE_BGC", "VarChar(30) default \"lightgreen\"", "FAKT_ALT_BGC"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_VOR_BGC", "VarChar(30) default \"lightyellow\"", "FAKT_EVE_BGC"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_KOM_BGC", "VarChar(30) default \"brown\"", "FAKT_VOR_BGC"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_NAC_BGC", "VarChar(30) default \"khaki\"", "FAKT_KOM_BGC"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_POS_PRNT", "VarChar(30) default \"black\"", "FAKT_NAC_BGC"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_ALT_PRNT", "VarChar(30) default \"darkslateblue\"", "FAKT_POS_PRNT"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_EVE_PRNT", "VarChar(30) default \"darkslateblue\"", "FAKT_ALT_PRNT"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_VOR_PRNT", "VarChar(30) default \"darkgreen\"", "FAKT_EVE_PRNT"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_KOM_PRNT", "VarChar(30) default \"saddlebrown\"", "FAKT_VOR_PRNT"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_NAC_PRNT", "VarChar(30) default \"saddlebrown\"", "FAKT_KOM_PRNT"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_HEADER_COLOR", "VarChar(30) default \"grey50\"", "FAKT_NAC_PRNT"},
    {"2006-05-02", Op::Add, kColourTable, "FAKT_FOOTER_COLOR", "VarChar(30) default \"grey50\"", "FAKT_HEADER_COLOR"},
    {"2006-05-03", Op::Add, "artikel", "LUMSATZ", "Date not null", "EINH_UMSATZ_VJ"},
    {"2006-05-04", Op::DropTable, "saldo"},
    {"2006-06-06", Op::Add, "versand", "ESHOP", "enum(\"J\",\"N\") default \"N\"", "MEMO"},
    {"2006-06-07", Op::Add, "opust", "NEUTRALE_UST", "enum(\"J\",\"N\") default \"N\"", "UST_SH"},
    {"2006-06-08", Op::DropTable, "statistics"},
    {"2006-06-20", Op::Add, "orderdtl", "FIX_SORT", "Integer(11) not null", "LOHN"},
    {"2006-06-21", Op::Add, "zvorsch", "OPBETRAG", "Double(15,2)", "SCHECK"},
    {"2006-06-23", Op::Add, "in2modtl", "TERMS", "Integer default 1", "SKONTO2_TAGE"},
    {"2006-06-24", Op::Modify, "provisio", "TERMS", "Integer", "YES", "1"},
    {"2006-06-24", Op::Modify, "rechbuch", "TERMS", "Integer", "YES", "1"},
    {"2006-06-25", Op::Add, "orderdtl", "GAEB_NUMMER", "VarChar(32) not null", "FIX_SORT"},
    {"2006-06-26", Op::Add, "orderdtl", "GNR", "Integer not null", "GAEB_NUMMER"},
    {"2006-06-26", Op::Add, "orderdtl", "TNR", "Integer not null", "GNR"},
    {"2006-06-26", Op::Add, "orderdtl", "PNR", "Integer not null", "TNR"},
    {"2006-06-27", Op::Add, "orderdtl", "LOSNR", "Integer not null", "PNR"},
    {"2006-06-27", Op::Add, "orderdtl", "LNR", "Integer not null", "LOSNR"},
    {"2006-06-28", Op::Add, "mandant", "JOBINFO", "enum('J','N') default 'J'", "FAKT_FOOTER_COLOR"},
    {"2006-06-29", Op::Add, "opust", "KOST_NR", "integer", "SKONTO_ERFNR"},
    {"2006-08-21", Op::Modify, "adressen", "SUCHBEGRIFF", "varchar(80)", "YES", ""},
    {"2006-09-15", Op::Add, "datevsammler", "BUCHUNGSART", "VARCHAR(2)", "WECHSELKURS"},
    {"2006-09-15", Op::Add, "datevsammler", "USTART", "VARCHAR(1)", "BUCHUNGSART"},
    {"2006-09-22", Op::Utf8},
    {"2006-10-01", Op::Modify, "adressen", "PLZ", "VarChar(8)", "YES", ""},
    {"2006-10-01", Op::Modify, "adressen", "PF_PLZ", "VarChar(8)", "YES", ""},
    {"2006-10-01", Op::Modify, "adressen", "PLZ2", "VarChar(8)", "YES", ""},
    {"2006-10-01", Op::Modify, "bauort", "PLZ", "VarChar(8)", "YES", ""},
    {"2006-10-01", Op::Modify, "behoerde", "PLZ", "VarChar(8)", "YES", ""},
    {"2006-10-01", Op::Modify, "blz", "PLZ", "VarChar(8)", "YES", ""},
    {"2006-10-01", Op::Modify, "orte", "PLZ", "VarChar(8)", "YES", ""},
    {"2006-10-01", Op::Modify, "orte", "POSTFPLZ", "VarChar(8)", "YES", ""},
};

// Eleven bytes of a marker text, compared like the stored markers.
int compareDates(const char* left, const char* right) {
  // Both buffers start zeroed and take at most ten characters, so shorter texts are padded and
  // longer ones cut: "2006-06-08" and "2006-06-08 x" compare as equal. Neither pointer may be
  // null.
  char a[11] = {};
  char b[11] = {};
  std::memcpy(a, left, strnlen(left, sizeof a - 1));
  std::memcpy(b, right, strnlen(right, sizeof b - 1));
  // Year, month and day stand in that order with fixed widths, so byte order is date order. An
  // empty text is all zeros and sorts before every date, which makes a marker that was never set
  // count as older.
  return std::memcmp(a, b, sizeof a);
}

void informationWindow(Widget widget, const char* title, const char* heading,
                       const std::string& text) {
  // Without a top-level widget there is no parent for a window, so only title and heading go to
  // the trace and the longer text is dropped.
  if (qmWidget_TopLevel == nullptr) {
    ctrace(1, _gtprintf("%s: %s", title, heading));
    return;
  }
  // Motif turns the line breaks of the text into separators here. The string it returns belongs to
  // this function and is freed after the display call.
  XmString body = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget != nullptr ? widget : qmWidget_TopLevel, title,
                                  heading, body, 1, 1);
  if (body != nullptr) XmStringFree(body);
}

// Whether a column operation's table is gone: dropped by an earlier step,
// it comes back with its current definition when the steps are done.
bool tableGone(MYSQL* connection, const char* table) {
  RawMode raw;
  const std::string probe =
      "select 1 from information_schema.TABLES where TABLE_SCHEMA=database() and TABLE_NAME=" +
      qmSql_Literal(connection, table) + ";";
  // Only a probe that ran and found no row counts as gone. A failed query or a missing result
  // answers false, so the column operation is still attempted and its own result decides.
  if (!qmSql_RunCommand(connection, probe.c_str())) return false;
  const StoredResult rows = storeResult(connection);
  if (rows == nullptr || mysql_num_rows(rows.get()) > 0) return false;
  ctrace(1, _gtprintf("_UpdateTableFields: %s fehlt, wird neu angelegt", table));
  return true;
}

// A failed operation names itself and the server's answer in `failure`.
bool runOperation(Widget widget, MYSQL* connection, const Operation& op,
                  std::string& failure) {
  // A missing table counts as success. For example, "op" is dropped at 2005-12-23, so adding
  // BELDAT2 to it at 2006-03-25 is skipped. The kinds are listed because DropTable copes with a
  // missing table itself and the remaining kinds have a null table name that must not reach the
  // probe.
  if ((op.kind == Op::Add || op.kind == Op::Modify || op.kind == Op::DropColumn) &&
      tableGone(connection, op.table))
    return true;
  switch (op.kind) {
    case Op::Add:
      return _test4AddField(widget, connection, op.table, op.column, op.text, op.extra);
    case Op::Modify:
      return _test4ModifyField(widget, connection, op.table, op.column, op.text, op.extra,
                               op.defaultValue);
    case Op::DropColumn:
      return _test4DropField(widget, connection, op.table, op.column);
    case Op::DropTable: {
      // The "if exists" lets the statement succeed when an earlier run already dropped the table
      // but stopped before its date was marked.
      const std::string statement = "drop table if exists " + qmSql_Name(op.table) + ";";
      RawMode raw;
      return qmSql_RunCommand(connection, statement.c_str());
    }
    case Op::Invoices:
      // Here -1 is the answer that lets the upgrade go on. Any other answer ends the program
      // before the marker moves, so the question is put again at the next start.
      if (qm_Query(widget,
                   "Sind Sie sicher, dass Sie Ihr Rechnungsausgangsbuch komplett in die "
                   "Finanzbuchhaltung übernommen haben?\nWenn Sie keine Daten im "
                   "Rechnungsausgangsbuch haben, können Sie fortsetzen.",
                   "Die Daten des Rechnungsausgangsbuches können nicht übernommen werden.",
                   0) != -1)
        servus_err(7, "Sicherheitsende", "vrn4dbss-altertable", "_UpdateTableFields",
                   __LINE__);
      return true;
    case Op::OpenItems:
      // Only informs and cannot fail. The data is removed by the drop rows that follow under the
      // same date, so this row has to stay ahead of them.
      informationWindow(
          widget, "OP Verwaltung",
          "Die offene Posten Berechnung muss anschließend neu aufgebaut werden.",
          "Dieses Update strukturiert die OP-Verwaltung derart, dass keine Übernahme der "
          "Daten möglich ist.\nBitte bauen Sie daher die offene Posten Berechnung nach dem "
          "Start dieser Software neu auf.\nSie finden diese Möglichkeit im Hauptmenu unter "
          "dem Kommando 'Optionen, OPs'.");
      return true;
    case Op::Restructure:
      // The only operation that is handed `failure`. For the others the text stays empty, and
      // stepFailed then shows the date alone.
      return qmSql_UpgradeStep20060115(widget, connection, &failure);
    case Op::Utf8:
      return qmSql_ConvertDatabaseToUtf8(widget);
  }
  return false;
}

// The attribute holds only as long as servus_err does not return. _UpdateTableFields relies on
// this: it places no return after its calls.
[[noreturn]] void endUpgrade(const std::string& text) {
  servus_err(5, text.c_str(), "vrn4dbss-altertable", "_UpdateTableFields", __LINE__);
}

bool confirmed(Widget widget, const std::string& marker) {
  const std::string database = QM_SETTING(QMSQL_DATABASE);
  const std::string host = QM_SETTING(QMSQL_DATABASE_HOST);
  // Gives a text such as "firma (V2006-03-16)-localhost", so the user can see which database on
  // which host is about to be changed.
  const std::string current = database + " (V" + marker + ")-" + host;
  const std::string target = std::string("(V") + kSchemaDate + ")";
  const std::string question =
      _gtprintf("Wollen Sie Ihre bestehende Datenbank %s an die neue Softwareversion %s "
                "anpassen?",
                current.c_str(), target.c_str());
  // The chain stops at the first answer that does not fit. The third question is turned round: it
  // asks whether to abort, so it must be answered with 0, not -1. Someone who says yes to
  // everything therefore does not start the upgrade.
  return qm_Query(widget, question.c_str(),
                  "Diese Funktion verändert Ihre Datenbank.\nDadurch können Sie anschließend "
                  "nicht mehr mit Ihrer vorigen Softwareversion auf Ihre Daten zugreifen.",
                  0) == -1 &&
         qm_Query(widget, "Verfügen Sie über eine Datensicherung?", "Sicherheitsabfrage", 0) ==
             -1 &&
         qm_Query(widget, "Wollen Sie den Vorgang abbrechen?", "Sicherheitsabfrage", 1) == 0;
}

void stepFailed(const char* date, const std::string& failure = "") {
  // A lost server has its own message; the step did not fail by itself.
  if (qmSql_isConnectionLost(mysql)) {
    qmSql_ReportLostConnection();
    return;
  }
  std::string text =
      _gtprintf("Die Aktualisierung der Datenbank (Stufe %s) ist fehlgeschlagen.", date);
  if (!failure.empty()) text += "\n" + failure;
  qmVw_DispError(qmWidget_TopLevel, 0, "_UpdateTableFields", date, text.c_str());
}

// The date of the step that failed and what its operation reported.
struct StepFailure {
  // The default serves failures that belong to no single step, namely rereading the table
  // definitions or the final marker write. stepFailed then names the schema date.
  const char* date = kSchemaDate;
  std::string reason;
};

// Runs the steps of every date after the stored marker, setting the marker
// after a date's last step, then rereads the table definitions and sets the
// marker to the schema's date. False, with `failed` filled in, when a step
// or a marker fails.
bool runPendingSteps(Widget widget, MYSQL* connection, StepFailure& failed) {
  const std::size_t count = std::size(kSteps);
  for (std::size_t i = 0; i < count;) {
    const char* date = kSteps[i].date;
    // Finds the end of the group sharing this date. With i = 1 the date is 2005-12-23 and `end`
    // becomes 5, so rows 1 to 4 form one group.
    std::size_t end = i;
    while (end < count && std::strcmp(kSteps[end].date, date) == 0) ++end;
    // Read afresh for each date, since the group before may have moved it. With "2005-12-23"
    // stored, the first two groups are passed over and work starts at 2006-01-15.
    const std::string stored = _getControlNumber(kMarker, connection);
    if (compareDates(stored.c_str(), date) < 0) {
      for (std::size_t k = i; k < end; ++k) {
        std::string failure;
        // The marker is written only after the last row of the group has succeeded. If an earlier
        // row fails, the marker keeps the previous date and the next run repeats the whole group,
        // so an operation has to bear being run again.
        if (!runOperation(widget, connection, kSteps[k], failure) ||
            (k + 1 == end && !_setControlNumber(date, kMarker, connection))) {
          failed = {date, failure};
          return false;
        }
      }
    }
    i = end;
  }
  // Has to follow the steps: column operations on dropped tables were skipped on the understanding
  // that those tables are created here with their current columns.
  if (qm_CreateTableDefinitions(widget, 0, 0) == 0) return false;
  {
    RawMode raw;
    // With "limit 0" no data is read; the statement succeeds only if the column exists. If it does
    // not, there is nothing to widen and the change is left out.
    if (qmSql_RunCommand(connection, "select LOGIN_PASSWD from adressen limit 0;")) {
      // The result must be taken off the connection before the next statement, otherwise the
      // client library refuses it as out of sync.
      storeResult(connection);  // freed at once
      // The return value is not used, so a failure here does not stop the upgrade.
      _test4ModifyField(widget, connection, "adressen", "LOGIN_PASSWD", "VarChar(128)", "", "");
    }
  }
  return _setControlNumber(kSchemaDate, kMarker, connection);
}

}  // namespace

// Returns true when the database may be used with this program, false after a failure has been
// reported. A newer database or a refused upgrade does not come back to the caller at all.
bool _UpdateTableFields(Widget widget, MYSQL* connection) {
  const std::string marker = _getControlNumber(kMarker, connection);
  // A database without a marker is taken to have the current schema: it is stamped with the schema
  // date and no step runs.
  if (marker.empty()) {
    if (_setControlNumber(kSchemaDate, kMarker, connection)) return true;
    stepFailed(kSchemaDate);
    return false;
  }
  if (compareDates(marker.c_str(), kSchemaDate) > 0)
    endUpgrade(_gtprintf("Die Datenbank %s, auf die Sie zugreifen, ist neuer als Ihr Programm "
                         "%s.\nDaher kann der Vorgang nicht weitergeführt werden.\nBitte "
                         "aktualisieren Sie Ihre Software oder verwenden Sie eine Datenbank, "
                         "die diesem Programm entspricht.\n",
                         marker.c_str(), kSchemaDate));
  // Tested before the questions, so a database that is already current opens without a prompt.
  if (compareDates(marker.c_str(), kSchemaDate) == 0) return true;
  if (!confirmed(widget, marker))
    endUpgrade(_gtprintf("Sie wollen Ihren Datenbestand %s nicht aktualisieren.\nDaher kann "
                         "diese Softwareversion %s nicht mit den bestehenden Daten arbeiten.\n",
                         marker.c_str(), kSchemaDate));

  StepFailure failed;
  bool upgraded = false;
  {
    // The inner block ends the waiting cursor before stepFailed puts up its message.
    const WaitingCursorScope waiting(widget);
    upgraded = runPendingSteps(widget, connection, failed);
  }
  if (!upgraded) stepFailed(failed.date, failed.reason);
  return upgraded;
}

void qmSQL_UpdateTableValues(Widget widget) {
  const std::string marker = std::string("MandantUpdate_") + qm_gMandS();
  // A client without a marker yields an empty text, which sorts before the date, so its data is
  // written on the first call.
  if (compareDates(_getControlNumber(marker.c_str(), mysql), kClientDataDate) >= 0) return;
  const WaitingCursorScope waiting(widget);
  // Marked only when every set is stored: the next choice writes the rest.
  const bool complete = writeClientDefaults(widget, nullptr, 0);
  for (const char* kind : {"A", "E", "K"}) {
    // Declared inside the loop, so the lock is given up after each kind, also when the pass ends
    // by `continue` or `break`.
    TableWriteLock lock("postyp");
    std::string statement = "delete from postyp where POSTYP=";
    statement += qmSql_Literal(mysql, kind);
    statement += " and mandant_id=";
    statement += qm_gMand();
    statement += ';';
    if (qmSql_RunCommand(mysql, statement.c_str())) continue;
    // A lost server was told as the one loss message.
    if (qmSql_isConnectionLost(mysql)) break;
    qmVw_DispError(qmWidget_TopLevel, 0, "MySql", "postyp", sqlErrorWithNumber(mysql).c_str());
  }
  {
    RawMode raw;
    // Covers the addresses of all clients, as there is no client condition. Repeating it for the
    // next client changes nothing further, and a failure is only traced.
    if (!qmSql_RunCommand(mysql, "update adressen set suchbegriff=ucase(suchbegriff);"))
      ctrace(2, "error in adressen (update)");
  }
  if (complete) _setControlNumber(kClientDataDate, marker.c_str(), mysql);
}

bool qmSql_ConvertTablesToInnoDB(Widget widget, MYSQL* connection) {
  // The names are collected first so that the listing's result is closed before the probes and
  // alterations use the same connection.
  std::vector<std::string> tables;
  {
    RawMode raw;
    // Tables already on InnoDB are filtered out, so a repeated call does only what is left. Views
    // are excluded by the table type. If the listing fails, the function answers true and converts
    // nothing.
    if (!qmSql_RunCommand(connection,
                          "select TABLE_NAME from information_schema.TABLES where "
                          "TABLE_SCHEMA=database() and TABLE_TYPE='BASE TABLE' and "
                          "ENGINE<>'InnoDB';"))
      return true;
    const StoredResult rows = storeResult(connection);
    if (rows == nullptr) return true;
    while (MYSQL_ROW row = mysql_fetch_row(rows.get()))
      if (row[0] != nullptr) tables.emplace_back(row[0]);
  }
  for (const std::string& table : tables) {
    std::string alteration = "alter table " + qmSql_Name(table) + " engine=InnoDB";
    // An auto-increment column that leads no index gets the schema's plain key.
    {
      RawMode raw;
      // InnoDB demands that an auto-increment column come first in some index, while MyISAM also
      // accepts it further back. With a key over (A, NR) and NR counting up, NR has SEQ_IN_INDEX
      // 2, so the probe returns it and ", add key" is appended for it. Without that key the server
      // would reject the alteration.
      const std::string probe =
          "select c.COLUMN_NAME from information_schema.COLUMNS c where c.TABLE_SCHEMA="
          "database() and c.TABLE_NAME=" + qmSql_Literal(connection, table) +
          " and c.EXTRA like '%auto_increment%' and not exists (select 1 from "
          "information_schema.STATISTICS s where s.TABLE_SCHEMA=c.TABLE_SCHEMA and "
          "s.TABLE_NAME=c.TABLE_NAME and s.COLUMN_NAME=c.COLUMN_NAME and s.SEQ_IN_INDEX=1);";
      // If the probe fails, the plain alteration is still tried and any refusal is reported below.
      if (qmSql_RunCommand(connection, probe.c_str())) {
        const StoredResult rows = storeResult(connection);
        while (MYSQL_ROW row = rows != nullptr ? mysql_fetch_row(rows.get()) : nullptr)
          if (row[0] != nullptr) alteration += ", add key (" + qmSql_Name(row[0]) + ")";
      }
    }
    const std::string title = _gtprintf("Die Datenbanktabelle %s wird aktualisiert.", table.c_str());
    qmVw_DispProcess(widget, 1, title.c_str(), alteration.c_str());
    RawMode raw;
    const bool done = qmSql_RunCommand(connection, (alteration + ";").c_str());
    // Called before `done` is examined, so success and failure both pass through it.
    qmVw_DispProcess(widget, 5, "", "");
    if (!done) {
      qmSql_ShowError(qmWidget_TopLevel, "_UpdateTableFields", table.c_str(), connection);
      // Stops at the first table that fails. Those converted before it stay converted, since the
      // server commits each alteration by itself, and a later call continues with the rest.
      return false;
    }
  }
  return true;
}
