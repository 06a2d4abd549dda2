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

#include "qm_containers.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_navigation.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_text_fields.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The metadata of the last import source.
TableRecord* dbo[kTableSlots] = {};

namespace database_import {
namespace {

// insertRows() passes over an insert that fails with this number, so a row whose key already
// exists in the target keeps its present content and a repeated import raises no message for it.
constexpr unsigned kDuplicateKey = 1062;  // ER_DUP_ENTRY

// Columns the import never copies: the client is the current one.
bool excluded(const char* column) {
  // MANDANT_ID must stay in this list: prepare() puts that column at the head of each insert
  // itself, and a copied one would name it twice in the same statement. The comparison is
  // case-sensitive.
  for (const char* name : {"MANDANT", "MANDANT_ID", "TOUCHED"})
    if (std::strcmp(column, name) == 0) return true;
  return false;
}

// The schema markers of the target stay its own.
bool keptOut(const char* sqlName) { return std::strcmp(sqlName, "system") == 0; }

// The tables of a metadata array up to the first without columns.
int tableCount(TableRecord* const* tables) {
  // Counting starts at 1 because slot 0 is not treated as a table. The result is an exclusive
  // upper bound: with slots 1 to 3 filled and slot 4 null it is 4. An empty array gives 1, so a
  // loop from 1 does nothing.
  int count = 1;
  while (count < kTableSlots - 1 && tables[count] != nullptr && tables[count]->columnCount > 0)
    ++count;
  return count;
}

// Owns the source connection for the length of one import, so each return from
// qm_DatabaseImportRun() closes it. The handle is null when mysql_init() fails.
struct SourceConnection {
  MYSQL* handle = mysql_init(nullptr);
  ~SourceConnection() {
    if (handle != nullptr) mysql_close(handle);
  }
};

bool connectSource(MYSQL* connection) {
  if (connection == nullptr) return false;
  // A timeout setting of zero or less falls back to 60 seconds. The option has to be set before
  // mysql_real_connect(), since it governs only the connecting itself.
  const unsigned timeout =
      talvosys.QMSQL_TIMEOUT > 0 ? static_cast<unsigned>(talvosys.QMSQL_TIMEOUT) : 60u;
  mysql_options(connection, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  const std::string host = QM_SETTING(importHost);
  const char* socket = std::getenv("QMSQL_UNIX_PORT");
  // A socket path counts only for the host "localhost" and only if the variable is not empty. In
  // all other cases a null pointer leaves the choice to the MySQL library, as the port 0 does
  // below.
  if (host != "localhost" || (socket != nullptr && *socket == '\0')) socket = nullptr;
  const std::string user = QM_SETTING(importUser);
  const std::string password = QM_SETTING(importPassword);
  const std::string database = QM_SETTING(importDatabase);
  if (mysql_real_connect(connection, host.c_str(), user.c_str(), password.c_str(),
                         database.c_str(), 0, socket, 0) == nullptr)
    return false;
  // A session that cannot be set up counts as a failed connection, so the user gets the same
  // refusal as for a wrong password.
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
  // Only the answer -1 starts the import; with any other result the caller returns before it has
  // read the source tables.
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
  // Only stores its arguments; connection and table records stay with the caller. `target` must be
  // the index of `to` in db, because insertRows() reports the changed table by that number.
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
  // Both the select and the insert are built from this one list. That keeps result column i and
  // parameter i + 1 on the same column, whatever the order in the two tables.
  std::string names_;           // the common columns, back-quoted
  // Grows together with names_, so its size is also the number of copied columns, from which
  // placeholders and binds are counted.
  std::vector<int> sourceIndex_;  // their positions in the source table
  // Belongs to the client's own connection, not to source_, and is closed when the TableCopy is
  // destroyed.
  Statement insert_{nullptr, mysql_stmt_close};
  bool copied_ = false;
};

// The target's column order decides. With target columns MANDANT_ID, ID, NAME and source columns
// NAME, ID, OLD the list becomes ID, NAME and the source positions 1, 0; OLD has no partner and is
// left behind. False means there is nothing to copy.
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
  // The client takes the first placeholder and each common column adds one more: for ID and NAME
  // the text names three columns and ends in "values (?,?,?);".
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
  // Must outlive the row loop, since binds[0] points into this string for each insert.
  const std::string client = qm_gMandS();
  const unsigned fields = mysql_num_fields(rows);
  const MYSQL_FIELD* fieldInfo = mysql_fetch_fields(rows);
  // The vectors get their full size here and are not resized later, because each bind keeps the
  // address of its length and null flag. Their zeroed elements also matter: unset members of a
  // MYSQL_BIND must be zero, and nulls[0] stays 0 so that the client is never sent as NULL.
  std::vector<MYSQL_BIND> binds(sourceIndex_.size() + 1);
  std::vector<unsigned long> lengths(binds.size());
  std::vector<my_bool> nulls(binds.size());
  binds[0].buffer_type = MYSQL_TYPE_STRING;
  binds[0].buffer = const_cast<char*>(client.c_str());
  lengths[0] = client.size();
  // Bind 0 is the client, so bind i belongs to result column i - 1. Character set number 63 is
  // MySQL's "binary"; such columns go out as BLOB, which spares their bytes a character set
  // conversion.
  for (std::size_t i = 0; i < binds.size(); ++i) {
    binds[i].length = &lengths[i];
    binds[i].is_null = &nulls[i];
    if (i > 0)
      binds[i].buffer_type =
          fieldInfo[i - 1].charsetnr == 63 ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
  }
  while (MYSQL_ROW row = mysql_fetch_row(rows)) {
    // The lengths belong to the row just fetched and have to be read again for each one. Without
    // them a value with a NUL byte inside would be cut short.
    const unsigned long* fetched = mysql_fetch_lengths(rows);
    for (std::size_t i = 1; i < binds.size() && i - 1 < fields; ++i) {
      // Points straight at the fetched row without copying. The pointer holds only until the next
      // mysql_fetch_row(), by which time the insert has been executed.
      binds[i].buffer = row[i - 1];
      lengths[i] = fetched[i - 1];
      nulls[i] = row[i - 1] == nullptr;
    }
    // Binding is repeated for each row because the statement keeps its own copy of the bind
    // structures; new buffer pointers in `binds` would otherwise not reach it.
    if (mysql_stmt_bind_param(insert_.get(), binds.data()) == 0 &&
        mysql_stmt_execute(insert_.get()) == 0) {
      qmSQL_setTableModified(nullptr, db, target_, 1);
      copied_ = true;
    } else if (mysql_stmt_errno(insert_.get()) != kDuplicateKey) {
      // Any error other than a duplicate key is shown, and the loop then goes on with the next
      // row, so one bad row does not end the table.
      const std::string text = std::string(mysql_stmt_error(insert_.get())) + ", " +
                               std::to_string(mysql_stmt_errno(insert_.get()));
      qmVw_DispError(qmWidget_TopLevel, 0, "MySql", "Host", text.c_str());
    }
  }
}

// The order is fixed: the column list comes first because both statements need it, and the insert
// is prepared only once the source has delivered a result.
bool TableCopy::run() {
  if (!commonColumns()) return false;
  std::printf("\nKonvertiere: %s => %s\n", from_->sqlName, to_->sqlName);
  std::fflush(stdout);
  // The rows are read in raw mode: the client rule never reaches the source.
  RawMode raw;
  const std::string select = "select " + names_ + " from " + qmSql_Name(from_->sqlName) + ";";
  MYSQL_RES* rows = nullptr;
  qmSql_FindSet(nullptr, select.c_str(), source_, &rows, nullptr, 0, nullptr, nullptr, 1);
  if (rows == nullptr) return false;
  if (prepare()) insertRows(rows);
  // Reached whether or not prepare() succeeded, with the same result pointer that the call with 1
  // filled.
  qmSql_FindSet(nullptr, nullptr, source_, &rows, nullptr, 0, nullptr, nullptr, 5);
  // False also when each row was already there, since a duplicate does not count as copied.
  return copied_;
}

// --- The dialog ---------------------------------------------------------------

// A field of the dialog, top to bottom: its label, its width in
// characters, the setting it edits and its help text.
struct Field {
  const char* label;
  short row;    // layout units
  short width;  // layout units
  // Points directly into talvosys, so what is written here is what connectSource() reads.
  char* setting;
  // Size of the buffer including the closing NUL; the text field therefore accepts one character
  // less.
  std::size_t size;
  const char* help;
};

const Field kFields[] = {
    {"Anwender", 0, 50, talvosys.importUser, sizeof talvosys.importUser,
     "Geben Sie den Namen des Anwenders ein, der Zugriff auf die zu importierende Datenbank "
     "hat.\nDieser Name ist oft identisch mit Ihrem Loginnamen."},
    {"Passwort", 16, 50, talvosys.importPassword, sizeof talvosys.importPassword,
     "Sofern ein Passwort für den Zugriff auf die zu importierende Datenbank gefordert wird, "
     "geben Sie das Passwort ein.\nDas Passwort wird selten verwendet."},
    {"Datenbank", 32, 150, talvosys.importDatabase, sizeof talvosys.importDatabase,
     "Geben Sie den Namen der Datenbank ein, die Sie importieren wollen.\nDie Voreinstellung "
     "bei Auslieferung der Software ist 'Vorenta90'.\nAchten Sie auf korrekte Gross- und "
     "Kleinschreibung."},
    {"Datenbank Host", 48, 150, talvosys.importHost, sizeof talvosys.importHost,
     "Geben Sie den Namen des Servers ein, der die Datenbank beinhaltet.\nSofern der "
     "Datenbankserver auf Ihrem lokalen Rechner arbeitet, geben Sie den Namen Ihres Rechners "
     "ein oder verwenden Sie den Begriff 'localhost'."},
};
// Index of "Passwort" in kFields. It has to follow when entries are moved, or the mask would land
// on another field and the password would be shown.
constexpr int kPasswordField = 1;

// A single instance lives as long as the program, so the dialog is built once and the typed
// password stays in step with the stars when it is raised again.
struct ImportDialog {
  ViewRecord* view = nullptr;
  Widget fields[std::size(kFields)] = {};
  std::vector<std::string> password;  // one entry per character typed
};
ImportDialog importDialog;

// The start of each UTF-8 character of `text`.
std::vector<std::string> characters(const char* text, int length) {
  std::vector<std::string> found;
  for (int i = 0; i < length;) {
    // The lead byte gives the length: the three bytes 61 C3 A9 yield "a" and a two-byte "é". A
    // stray continuation byte counts as a character of its own.
    int bytes = 1;
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xF0) bytes = 4;
    else if (lead >= 0xE0) bytes = 3;
    else if (lead >= 0xC0) bytes = 2;
    // A sequence cut off at the end of the text is shortened to the bytes that are there, so
    // nothing is read beyond `length`.
    bytes = std::min(bytes, length - i);
    found.emplace_back(text + i, static_cast<std::size_t>(bytes));
    i += bytes;
  }
  return found;
}

// The password field shows one "*" per character; the characters go only
// into the setting.
void maskPassword(Widget, XtPointer, XtPointer callData) {
  auto* change = static_cast<XmTextVerifyCallbackStruct*>(callData);
  if (change->doit == False) return;  // the field's check refused it
  std::vector<std::string>& typed = importDialog.password;
  // Motif gives the replaced range in characters, which is why `typed` holds one entry per
  // character. The end is clamped to no less than the start. Replacing position 1 to 2 of "abc" by
  // "x" erases "b", inserts "x" and leaves "axc".
  const auto from = static_cast<std::size_t>(std::clamp<long>(change->startPos, 0, typed.size()));
  const auto to = static_cast<std::size_t>(std::clamp<long>(change->endPos, from, typed.size()));
  typed.erase(typed.begin() + static_cast<long>(from), typed.begin() + static_cast<long>(to));
  if (change->text != nullptr && change->text->ptr != nullptr && change->text->length > 0) {
    const std::vector<std::string> added = characters(change->text->ptr, change->text->length);
    typed.insert(typed.begin() + static_cast<long>(from), added.begin(), added.end());
    // A character has at least one byte, so the stars always fit over the typed text. For "é" one
    // star is written and the length drops from 2 to 1.
    std::memset(change->text->ptr, '*', added.size());
    change->text->length = static_cast<int>(added.size());
  }
  std::string joined;
  for (const std::string& character : typed) joined += character;
  if (joined.size() >= sizeof talvosys.importPassword) return;
  // Clearing the whole buffer first removes the tail of a longer earlier password and leaves the
  // closing NUL, as the joined text is shorter than the buffer.
  std::memset(talvosys.importPassword, 0, sizeof talvosys.importPassword);
  std::memcpy(talvosys.importPassword, joined.data(), joined.size());
}

// "OK": the typed source into the settings, then the import.
int startImport(Widget widget, ViewRecord*, XtPointer) {
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    // The password field holds nothing but stars, and copying it would overwrite the real password
    // that maskPassword() has already stored.
    if (static_cast<int>(i) == kPasswordField) continue;
    char* text = XmTextFieldGetString(importDialog.fields[i]);
    // Cuts an overlong text to the buffer and always terminates it. The string from Motif is a
    // copy and is freed right after.
    std::snprintf(kFields[i].setting, kFields[i].size, "%s", qm_field::orEmpty(text));
    XtFree(text);
  }
  qm_DatabaseImportRun(widget);
  return 0;
}

// "Info": the help texts of the fields.
int showHelp(Widget, ViewRecord*, XtPointer) {
  std::string lines;
  for (const Field& field : kFields) lines += std::string(field.label) + ":\n" + field.help + "\n";
  XmString text = XmStringCreateLtoR(const_cast<char*>(lines.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "MySQL-Server Importauswahl",
                                  "Starten Sie den Datenimport.", text, 1, 0);
  if (text != nullptr) XmStringFree(text);
  return 0;
}

// The view's text fields, bound to the source settings (the password only
// through its mask), and its button row.
void buildImportDialog(Widget parent, ViewRecord* view) {
  Widget form = qmVw_ContainerInit(parent, "MySQL-Server Importauswahl", view, kContainerDialog);
  Widget group = qmVw_Group(form);
  for (std::size_t i = 0; i < std::size(kFields); ++i) {
    const Field& entry = kFields[i];
    const bool password = static_cast<int>(i) == kPasswordField;
    // The slot is looked up anew in each pass and prepared before qmVw_CreateTextfield() is
    // called; qmVw_AddItem() follows once the field exists.
    ViewField* field = view->fields[view->lastFieldIndex];
    // The password field stays unbound, since a binding would tie the stars to the setting.
    if (!password) {
      field->variable = entry.setting;
      field->variableType = kVarText;
      field->variableSize = static_cast<int>(entry.size);
    }
    field->flags |= 4;
    Widget text = qmVw_CreateTextfield(view, group, 1, entry.label, "A", "", 80, entry.row,
                                       entry.width, 1, entry.help);
    qmVw_AddItem(&view, "qm_DatabaseImport");
    XtVaSetValues(text, XmNmaxLength, static_cast<int>(entry.size) - 1, nullptr);
    // This callback runs before the change is displayed, which lets the mask swap the typed
    // characters for stars in time.
    if (password) XtAddCallback(text, XmNmodifyVerifyCallback, maskPassword, nullptr);
    importDialog.fields[i] = text;
  }
  XtManageChild(group);
  view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  // OK and Info get their handlers here; Cancel is only switched on through the button mask.
  view->buttons[0] = {nullptr, startImport, "Starten Sie den Datenimport.", nullptr, nullptr};
  view->buttons[3] = {nullptr, showHelp, nullptr, nullptr, nullptr};
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (buttons != nullptr) qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, group, buttons);
  qmVw_ContainerFinish(nullptr, form, view);
}

}  // namespace
}  // namespace database_import

Widget qm_DatabaseImport(Widget parent, Widget) {
  using namespace database_import;
  Widget owner = parent != nullptr ? parent : qmWidget_TopLevel;
  if (owner == nullptr || qmWidget_TopLevel == nullptr) {
    ctrace(2, "qm_DatabaseImport: keine Anzeige");
    return nullptr;
  }
  // A reference, so that the allocated view ends up in importDialog and is found again on the next
  // call.
  ViewRecord*& view = importDialog.view;
  if (view == nullptr && !qm_AllocCBMemory(&view, nullptr, "qm_DatabaseImport")) return nullptr;
  // The missing shell marks a view that has not been built yet; later calls skip this and just
  // raise the existing window.
  if (view->shell == nullptr) buildImportDialog(owner, view);
  qmVw_RaiseView(owner, view, nullptr);
  return view->shell;
}

// Nothing is written before the connection stands, the user has agreed and the source's metadata
// is loaded; each of these steps can end the import early.
void qm_DatabaseImportRun(Widget) {
  using namespace database_import;
  SourceConnection source;
  if (!connectSource(source.handle)) {
    if (source.handle != nullptr)
      ctrace(1, _gtprintf("qm_DatabaseImport: %s", mysql_error(source.handle)));
    refuseAccess();
    return;
  }
  if (!userWantsImport()) return;
  std::printf("Konvertiere %s@%s nach %s@%s\n", QM_SETTING(importDatabase).c_str(),
              QM_SETTING(importHost).c_str(), QM_SETTING(QMSQL_DATABASE).c_str(),
              QM_SETTING(QMSQL_DATABASE_HOST).c_str());
  std::fflush(stdout);
  // Has to come before tableCount(dbo), which would otherwise count the tables of an earlier
  // source or none.
  if (!InitializeMySql(source.handle, dbo)) return;

  const WaitingCursorScope waiting(qmWidget_TopLevel);
  qmVw_DispProcess(qmWidget_TopLevel, 1, "", "");
  // Names already handled, so that a second table record of the same name does not run the copy
  // again. A name is entered before its copy starts, which means a failed table is not retried
  // either.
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
      // run() stands to the left of ||, so it is executed even if `copied` is already true.
      copied = TableCopy(source.handle, dbo[j], db[i], i).run() || copied;
    }
    // Printed for each target table, including those that have no counterpart in the source.
    std::printf("%s", copied ? "Daten übertragen!\n" : "Nichts zu tun!\n");
  }
  std::fflush(stdout);
  // Ends the progress display opened with 1 above; there is no return in between, so the two calls
  // stay paired.
  qmVw_DispProcess(qmWidget_TopLevel, 5, "", "");
}

// The argument is ignored; any nonzero result for the tag "convdone" becomes true.
bool qmSql_DetectNewSyntax(int) { return qm_DoneTag(nullptr, "convdone") != 0; }
