// The address import: a text file whose first line names columns of
// adressen, separated by '|', and one address per further line. Each line
// loads the stored row of its search term (or starts from the defaults),
// takes the file's values over it and is saved through the save procedure,
// so new addresses get their account numbers from the insert hook. Bad
// lines are reported with their number and skipped. A database that stops
// answering stops the import at that line, with one message naming the
// lines stored and the line from which the file was not imported.
#include "import_lines.h"
#include "office_bookkeeping.h"
#include "office_exchange.h"
#include "office_forms.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_client.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_sql.h"
#include "qm_sql_reads.h"
#include "qm_sqlmeta.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kImportSource = "vrn4impo-funcs";
constexpr const char* kImportRoutine = "ImportWizard_CB";
constexpr std::size_t kMostFields = 256;
constexpr std::size_t kLongestField = 1279;
constexpr short kChooserAsciiText = 18;
constexpr int kLinesPerProgress = 32;

// The working view of the import, one per program run.
ViewRecord* importView = nullptr;

const char* tr(const char* text) { return qm_LangTrans(text); }

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (fields.size() < kMostFields) {
    const std::size_t bar = line.find('|', start);
    fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields;
}

void replaceEvery(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A key value as search terms are written: separators to "_", umlauts to
// two capitals, then one pass of "__" to "_".
std::string normalisedKey(std::string value) {
  for (const char* separator : {" ", "/", "-", ",", "&", "%", "."}) replaceEvery(value, separator, "_");
  // The small umlauts and ß take the upper case's rule (ß to "SS").
  for (const char* small : {"\xC3\xA4", "\xC3\xB6", "\xC3\xBC", "\xC3\x9F"})
    replaceEvery(value, small, qm_GermanUppercase(small));
  const std::pair<const char*, const char*> umlauts[] = {
      {"\xC3\x84", "AE"}, {"\xC3\x96", "OE"}, {"\xC3\x9C", "UE"}};
  for (const auto& [umlaut, letters] : umlauts) replaceEvery(value, umlaut, letters);
  replaceEvery(value, "__", "_");
  return value;
}

// The position of the named column in db's record of the table; the
// common leading columns name none (every row belongs to the client).
int importColumn(int table, const std::string& name) {
  const int position = officeColumn(table, name.c_str());
  return position > kColumnListRec ? position : -1;
}

// Appends the part in the normal or the bold font, then `breaks` line breaks.
void addText(XmString* text, const char* part, bool bold, int breaks) {
  if (*part != '\0') qm_XmString(text, part, bold ? qm_GetBoldFont() : qm_GetNormalFont());
  for (int i = 0; i < breaks; ++i) qm_XmStringNL(text);
}

void showFilterWindow(Widget widget, XmString text) {
  qmVw_DisplayXmStringInformation(widget, tr("Info"), "Import Filter", text, 0, 1);
  if (text != nullptr) XmStringFree(text);
}

void showFilterText(Widget widget, const std::string& text) {
  XmString compound = nullptr;
  addText(&compound, text.c_str(), false, 0);
  showFilterWindow(widget, compound);
}

// The key columns (the client column aside) the header must name.
bool keysNamed(Widget widget, int table, const std::vector<std::string>& header,
               const std::vector<short>& keys) {
  bool all = true;
  for (short key : keys) {
    bool named = false;
    for (const std::string& name : header) named = named || importColumn(table, name) == key;
    all = all && named;
  }
  if (all) return true;
  XmString text = nullptr;
  addText(&text, tr("Es müssen Felder in der Import Datei vorhanden sein, die den Index darstellen."),
          false, 1);
  addText(&text,
          tr("Damit das System eindeutige Zuordnungen treffen kann, wird vorausgesetzt, dass "
             "das/Feld(er) in der Import Datei vorhanden sind."),
          false, 2);
  for (short key : keys) addText(&text, db[table]->columns[key]->columnName, true, 1);
  addText(&text, "", false, 1);
  addText(&text, tr("Bitte beachten Sie auch, dass als Feldtrenner das Zeichen '|' verwendet wird."),
          false, 0);
  showFilterWindow(widget, text);
  return false;
}

// Header names that match no column: shown, then the user decides.
bool unmatchedAccepted(Widget widget, ViewRecord* view, int table,
                       const std::vector<std::string>& header) {
  std::vector<std::string> unmatched;
  for (const std::string& name : header)
    if (importColumn(table, name) < 0) unmatched.push_back(name);
  if (unmatched.empty()) return true;
  XmString text = nullptr;
  addText(&text, tr("Es können nicht alle Felder aus der Import Datei übernommen werden."), false, 1);
  addText(&text,
          tr("Sie haben in Ihrer Import Datei Felder, die kein Gegenstück in der Datenbank "
             "finden:"),
          false, 1);
  for (const std::string& name : unmatched) addText(&text, name.c_str(), true, 2);
  addText(&text, "", false, 1);
  addText(&text, tr("In dieser Datei werden die Felder angeboten:"), false, 1);
  std::string offered;
  getFieldNamesFromDB(view, &offered);
  addText(&text, offered.c_str(), true, 1);
  showFilterWindow(widget, text);
  return qm_Query(widget, tr("Wollen Sie den Import fortsetzen?"),
                  tr("Wenn Sie jetzt den Import fortsetzen, werden nicht alle Felder, die sich in "
                     "Ihrer Import Datei befinden, übernommen."),
                  1) == -1;
}

void reportSkipped(Widget widget, const std::string& text) {
  ctrace(1, _gtprintf("%s: %s", kImportRoutine, text.c_str()));
  showFilterText(widget, text);
}

// How the import of one line ended.
enum class LineEnd {
  kStored,
  kReported,     // skipped or refused, with its message
  kLost,         // the database did not answer; nothing of the line was sent
  kMayBeStored,  // its save left the client and got no answer
};

constexpr char kStopTitle[] = "Datenbank";
constexpr char kStopHeading[] =
    "Der Import wurde abgebrochen, weil die Datenbank nicht geantwortet hat.";
constexpr char kStoredLines[] = "Gespeichert sind die Zeilen %d bis %d der Datei „%s“.";
constexpr char kStoredLinesButReported[] =
    "Gespeichert sind die Zeilen %d bis %d der Datei „%s“, außer den gemeldeten.";
constexpr char kStoredLine[] = "Gespeichert ist die Zeile %d der Datei „%s“.";
constexpr char kNoLineStored[] = "Aus der Datei „%s“ ist keine Zeile gespeichert.";
constexpr char kLineMayBeStored[] =
    "Die Zeile %d ist möglicherweise gespeichert worden: Der Datenbankserver hat auf ihr "
    "Speichern nicht mehr geantwortet.";
constexpr char kNotImportedFrom[] = "Ab Zeile %d wurde die Datei nicht importiert.";
constexpr char kImportAgain[] =
    "Prüfen Sie, ob der Datenbankserver läuft und erreichbar ist, und importieren Sie die "
    "Datei dann noch einmal; schon gespeicherte Zeilen werden dabei nur aktualisiert.";

// The lines of the file stored so far, and whether lines between them were
// skipped or refused (each with its message).
struct StoredLines {
  int first = 0;  // 0: none
  int last = 0;
  bool reportedBetween = false;
  bool reportedAfterLast = false;

  void stored(int line) {
    if (first == 0) first = line;
    last = line;
    reportedBetween = reportedBetween || reportedAfterLast;
    reportedAfterLast = false;
  }
  void reported() { reportedAfterLast = first != 0; }
};

// The message of an import stopped at `line` by a database that did not
// answer; `more`: lines follow it in the file.
std::string stopText(const StoredLines& stored, const std::string& file, int line, LineEnd end,
                     bool more) {
  const bool mayBeStored = end == LineEnd::kMayBeStored;
  std::string text;
  if (stored.first != 0 && stored.first == stored.last)
    text = _gtprintf(tr(kStoredLine), stored.first, file.c_str());
  else if (stored.first != 0)
    text = _gtprintf(tr(stored.reportedBetween ? kStoredLinesButReported : kStoredLines),
                     stored.first, stored.last, file.c_str());
  else if (!mayBeStored)
    text = _gtprintf(tr(kNoLineStored), file.c_str());
  const auto add = [&text](const std::string& sentence) {
    text += (text.empty() ? "" : "\n") + sentence;
  };
  if (mayBeStored) add(_gtprintf(tr(kLineMayBeStored), line));
  if (!mayBeStored || more) add(_gtprintf(tr(kNotImportedFrom), mayBeStored ? line + 1 : line));
  return text + "\n\n" + tr(kImportAgain);
}

// The import run on an opened file; returns when the file ends or the
// header is refused.
class AddressImport {
 public:
  AddressImport(Widget widget, ViewRecord* view, int table, std::FILE* file, std::string path)
      : widget_(widget), view_(view), table_(table), file_(file), path_(std::move(path)) {}
  ~AddressImport() { qmSql_ReleaseSaveLock(); }
  AddressImport(const AddressImport&) = delete;
  AddressImport& operator=(const AddressImport&) = delete;

  void run() {
    if (!readHeader()) return;
    // The file's values: one the server would change (an invalid date, a
    // number that is none) is refused with its message, and the line with it.
    const StrictValues strict(mysql);
    readStoredKeys();
    std::string line;
    for (;;) {
      const office_import::LineRead read = office_import::readImportLine(file_, line);
      if (read == office_import::LineRead::kEnd) break;
      ++lineNumber_;
      if (read == office_import::LineRead::kTooLong) {
        skip(_gtprintf(tr("Die Zeile %d ist zu lang und wird übersprungen."), lineNumber_));
        continue;
      }
      if (line.empty()) continue;
      decoder_.decode(line);
      const LineEnd end = importLine(line);
      if (end == LineEnd::kStored) stored_.stored(lineNumber_);
      if (end == LineEnd::kReported) stored_.reported();
      if (end == LineEnd::kLost || end == LineEnd::kMayBeStored) {
        reportStop(end);
        break;
      }
    }
    const std::string replaced = decoder_.takeReport(path_);
    if (!replaced.empty()) reportSkipped(widget_, replaced);
  }

 private:
  bool readHeader() {
    std::string line;
    const office_import::LineRead read = office_import::readImportLine(file_, line);
    lineNumber_ = 1;
    if (read == office_import::LineRead::kEnd) {
      qm_Error(QM_ERR_READ, path_.c_str(), kImportSource, kImportRoutine, __LINE__);
      return false;
    }
    if (read == office_import::LineRead::kLine && line.empty()) {
      qm_Error(QM_ERR_READ,
               tr("Die erste Zeile der gewählten Datei ist leer; es werden hier Feldnamen erwartet."),
               kImportSource, kImportRoutine, __LINE__);
      return false;
    }
    decoder_.decode(line);
    header_ = splitFields(line);
    short positions[16];
    short count = 0;
    if (!getPrimaryKey(view_->tables, table_, positions, &count) || count == 0) {
      qm_Error(QM_ERR_PROGRAM, tr("Die Adressen Datenbanktabelle hat keinen 'Primary Key'."),
               kImportSource, kImportRoutine, __LINE__);
      return false;
    }
    for (short i = 0; i < count; ++i)
      if (positions[i] != kColumnMandantId) keys_.push_back(positions[i]);
    if (!keysNamed(widget_, table_, header_, keys_)) return false;
    if (!unmatchedAccepted(widget_, view_, table_, header_)) return false;
    for (const std::string& name : header_) columns_.push_back(importColumn(table_, name));
    return true;
  }

  // A skipped line reported; its window waits for the user, so the save
  // lock goes first.
  void skip(const std::string& text) {
    qmSql_ReleaseSaveLock();
    reportSkipped(widget_, text);
    stored_.reported();
  }

  // The one message of the import stopped at the current line.
  void reportStop(LineEnd end) {
    std::string rest;
    const bool more = office_import::readImportLine(file_, rest) != office_import::LineRead::kEnd;
    const std::string file = path_.substr(path_.rfind('/') + 1);
    const std::string text = stopText(stored_, file, lineNumber_, end, more);
    ctrace(1, _gtprintf("%s: %s %s", kImportRoutine, tr(kStopHeading), text.c_str()));
    XmString compound = nullptr;
    addText(&compound, text.c_str(), false, 0);
    qmVw_DisplayXmStringInformation(widget_, tr(kStopTitle), tr(kStopHeading), compound, 0, 1);
    if (compound != nullptr) XmStringFree(compound);
    reads_.told();
  }

  // How the save of the line ended, after the reads counted from
  // `unanswered` on: after a read the server did not answer no statement
  // goes out in the same user action, so the line's save was not sent.
  LineEnd saveEnd(unsigned long unanswered) const {
    if (qmSql_UnansweredReads() != unanswered) return LineEnd::kLost;
    if (view_->lastWriteSucceeded != 0) return LineEnd::kStored;
    if (!qmSql_isConnectionLost(mysql)) return LineEnd::kReported;
    return qmSql_isLeftUnanswered(mysql) ? LineEnd::kMayBeStored : LineEnd::kLost;
  }

  // The progress shown for the line read; under the save lock every
  // kLinesPerProgress lines only, the lock released first (the progress
  // window lets other windows' events run).
  void showProgress() {
    if (qmSql_isSaveLockHeld() && ++linesSinceProgress_ < kLinesPerProgress) return;
    linesSinceProgress_ = 0;
    qmSql_ReleaseSaveLock();
    qmVw_DisplayProcedure(widget_, "", 0,
                          static_cast<std::uint32_t>((vdisk_ftell(file_) + 1) / 100), 3);
  }

  bool isKey(int column) const {
    for (short key : keys_)
      if (key == column) return true;
    return false;
  }

  // The line's fields checked, trimmed and normalised; false after the
  // line was reported.
  bool prepare(const std::string& line, std::vector<std::string>& fields) {
    fields = splitFields(line);
    if (fields.size() != header_.size()) {
      skip(_gtprintf("%s\n\n%s\n\n%s:%d\n%s:%d\n%s:%d",
                     tr("Es ist eine ungleiche Anzahl Daten zu Feldern vorhanden."), line.c_str(),
                     tr("Felder"), static_cast<int>(header_.size()), tr("Einträge"),
                     static_cast<int>(fields.size()), tr("Zeile"), lineNumber_));
      return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string& field = fields[i];
      field.erase(0, std::min(field.find_first_not_of(" \t"), field.size()));
      if (field.size() > kLongestField) {
        skip(_gtprintf(tr("Die Zeile %d wird übersprungen: das Feld %s ist "
                          "länger als 1279 Zeichen."),
                       lineNumber_, header_[i].c_str()));
        return false;
      }
      if (columns_[i] >= 0 && isKey(columns_[i])) {
        field = normalisedKey(field);
        if (field.empty()) {
          skip(_gtprintf(tr("Die Zeile %d wird übersprungen: das Feld %s ist leer."), lineNumber_,
                         header_[i].c_str()));
          return false;
        }
      }
    }
    return true;
  }

  // The client's stored search terms, read once per run when the table's
  // key is that one column, so that a new term needs no look-up of its
  // row. A stored term that is not plain ASCII turns this off.
  void readStoredKeys() {
    TableRecord* copy = view_->tables[table_];
    if (keys_.size() != 1 || keys_[0] != officeColumn(table_, "SUCHBEGRIFF") ||
        std::string(copy->lookupName) != "adressen")
      return;
    knowsStoredKeys_ = office_import::readComparedKeys(copy, "SUCHBEGRIFF", storedKeys_);
  }

  // Whether the copy's key may name a stored row.
  bool maybeStored() const {
    if (!knowsStoredKeys_) return true;
    const std::string key = office_import::comparedKey(copyValue(view_, table_, "SUCHBEGRIFF"));
    return key.empty() || storedKeys_.count(key) > 0;
  }

  // The stored row of the line's key into the copy (Found), else the
  // defaults (NotFound); Unknown when the server did not answer.
  Lookup loadStoredRow(const std::vector<std::string>& fields) {
    TableRecord* copy = view_->tables[table_];
    std::string condition;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (columns_[i] < 0 || !isKey(columns_[i])) continue;
      qm_valcpy(view_->tables, table_, columns_[i], fields[i].c_str());
      qm_cut2sqlfieldlength(view_->tables, table_, columns_[i]);
      if (!condition.empty()) condition += " and ";
      condition += qmSql_Name(copy->columns[columns_[i]]->columnName) + " = " +
                   qmSql_Literal(mysql, copy->columns[columns_[i]]->currentValue);
    }
    if (maybeStored()) {
      const std::string statement =
          "select * from " + qmSql_Name(copy->sqlName) + " where " + condition + ";";
      const Lookup row = qmSql_LookupEntry(widget_, statement.c_str(), copy->columns);
      if (row != Lookup::NotFound) return row;
    } else {
      for (ColumnRecord* column : copy->columns) {
        if (column == nullptr) continue;
        if (column->currentValue != nullptr) column->currentValue[0] = '\0';
        if (column->loadedValue != nullptr) column->loadedValue[0] = '\0';
      }
    }
    qmSql_SetTblValues2Defaults(copy->columns, table_);
    emptyOptionalDates(copy->columns, table_);
    return Lookup::NotFound;
  }

  // Loads, fills and saves the line's row; a refused save reported it.
  LineEnd importLine(const std::string& line) {
    std::vector<std::string> fields;
    if (!prepare(line, fields)) return LineEnd::kReported;
    showProgress();
    const unsigned long unanswered = qmSql_UnansweredReads();
    view_->lastWriteSucceeded = 1;
    // A row not read is not known new: it is not saved.
    const Lookup row = loadStoredRow(fields);
    if (row == Lookup::Unknown) return LineEnd::kLost;
    const bool stored = row == Lookup::Found;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (columns_[i] < 0) continue;
      qm_valcpy(view_->tables, table_, columns_[i], fields[i].c_str());
      // A value ends where its column does (the session refuses a longer one).
      qm_cut2sqlfieldlength(view_->tables, table_, columns_[i]);
    }
    const std::string table = view_->tables[table_]->lookupName;
    if (table == "adressen") {
      const bool numbered = !stored && numberNewAddress();
      registerGroup(copyValue(view_, table_, "KENNUNG"));
      if (qmSql_UnansweredReads() != unanswered) return LineEnd::kLost;
      // Rows numbered here are inserted under one lock held over the run;
      // other rows' hooks read further tables (or search a number, as for
      // 0) and lock per row.
      if (numbered && view_->lastFieldIndex == 0 &&
          std::atol(copyValue(view_, table_, "KONTENNUMMER").c_str()) != 0)
        qmSql_HoldSaveLock(view_->tables[table_]->sqlName);
      else
        qmSql_ReleaseSaveLock();
      SaveCBKnownRow(qmWidget_TopLevel, view_, nullptr, stored);
      if (knowsStoredKeys_)
        storedKeys_.insert(office_import::comparedKey(copyValue(view_, table_, "SUCHBEGRIFF")));
      // A row the cursor did not number may hold a number of its range.
      if (!numbered)
        for (auto& [first, cursor] : accounts_) cursor.freeUntil = 0;
    } else if (table == "artikel") {
      qmSql_ReleaseSaveLock();
      SaveCBKnownRow(qmWidget_TopLevel, view_, nullptr, stored);
    }
    return saveEnd(unanswered);
  }

  std::string chosenType() const {
    const int types = dbnr_noinfo("adressentyp");
    return types > 0 && view_->tables[types] != nullptr ? copyValue(view_, types, "TYP") : "";
  }

  // A new address gets the chosen type and, without an account number, the
  // next free one of its type's range, as the insert hook would give it:
  // the range is searched once per run, after that the number after the
  // last one given is taken when it is free, and the range searched again
  // only when it is not. Which numbers after it are free is asked once (the
  // lowest used one above it) and known until a row the cursor did not
  // number is saved. True when the cursor numbered the address.
  bool numberNewAddress() {
    setCopyValue(view_, table_, "TYP", chosenType().c_str());
    const long type = std::atol(copyValue(view_, table_, "TYP").c_str());
    if (type > 8 || std::atol(copyValue(view_, table_, "KONTENNUMMER").c_str()) != 0) return false;
    const long first = std::atol(type == 1 ? qm_M_DVon() : qm_M_KVon());
    const long last = std::atol(type == 1 ? qm_M_DBis() : qm_M_KBis());
    AccountCursor& cursor = accounts_[first];
    if (cursor.next != 0 && cursor.next <= last && cursor.next > cursor.freeUntil)
      cursor.freeUntil = lastFreeFrom(cursor.next, last);
    if (cursor.next == 0 || cursor.next > last || cursor.next > cursor.freeUntil) {
      qmSql_ReleaseSaveLock();  // the search reads the table under other names
      long next = 0;
      if (nextFreeAccount(widget_, first, last, &next) == Lookup::Unknown) {
        cursor = AccountCursor{};
        return false;
      }
      cursor.next = next;
      cursor.freeUntil = cursor.next <= last ? lastFreeFrom(cursor.next, last) : 0;
    }
    setCopyValue(view_, table_, "KONTENNUMMER", std::to_string(cursor.next).c_str());
    ++cursor.next;
    return true;
  }

  // The number before the lowest used one from `from` to `last`, or
  // `last` when none is used (one indexed look-up); from - 1 (none known
  // free) when the server did not answer.
  long lastFreeFrom(long from, long last) const {
    const std::string statement = "select min(`kontennummer`) from " +
                                  qmSql_Name(view_->tables[table_]->sqlName) +
                                  " where `kontennummer` between " + std::to_string(from) +
                                  " and " + std::to_string(last) + ";";
    std::string used;
    if (qmSql_LookupValue(statement.c_str(), &used) == Lookup::Unknown) return from - 1;
    return !used.empty() ? std::atol(used.c_str()) - 1 : last;
  }

  // Each group once per run.
  void registerGroup(const std::string& group) {
    const int table = dbnr("gruppe");
    if (group.empty() || table <= 0 || db[table] == nullptr || !groups_.insert(group).second) return;
    qmSql_ReleaseSaveLock();
    qmSql_SetTblValues2Defaults(db[table]->columns, table);
    qm_valcpy(db, table, officeColumn(table, "GRUPPE"), group.c_str());
    ladeoderlegeneuan_gruppe(widget_);
  }

  // First made, last gone: a lost server's own message waits while the
  // import runs, its stop message tells what was stored.
  ReadWatch reads_;
  Widget widget_;
  ViewRecord* view_;
  int table_;
  std::FILE* file_;
  std::string path_;
  office_import::LineDecoder decoder_{file_};
  int lineNumber_ = 0;
  int linesSinceProgress_ = 0;
  std::vector<std::string> header_;
  std::vector<int> columns_;  // per header field, -1 when it names no column
  std::vector<short> keys_;
  struct AccountCursor {
    long next = 0;       // the number to give next, 0 before the first
    long freeUntil = 0;  // the numbers from next to this one are free
  };
  std::map<long, AccountCursor> accounts_;  // by the range's first number
  std::set<std::string> storedKeys_;        // compared forms of the stored terms
  bool knowsStoredKeys_ = false;
  std::set<std::string> groups_;      // registered in this run
  StoredLines stored_;
};

}  // namespace

int adressen_misc_import(Widget, ViewRecord*, XtPointer) {
  if (!qm_AllocCBMemory(&importView, nullptr, "adressen_misc_import") ||
      !awaitListChoice(importView, {"adressen", "gruppe", "steuer", "adressentyp"}, ImportWizard_CB))
    return 0;
  // Choosing a type in the list runs the import.
  if (officeWindowsShown()) adressentyp_sl(qmWidget_TopLevel, importView, nullptr);
  return 1;
}

int ImportWizard_CB(Widget widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  if (view->mainTable == dbnr_noinfo("adressentyp")) {
    view->mainTable = static_cast<short>(dbnr("adressen"));
    view->currentTable = view->mainTable;
  }
  const int table = view->mainTable;
  if (table <= 0 || view->tables[table] == nullptr) return 0;
  char directory[1280] = "";
  char name[1280] = "";
  if (qm_SelectFile(widget, kChooserAsciiText, 0, directory, name) == 0) return 0;
  const std::string path = std::string(directory) + "/" + name;
  std::FILE* file = openinput(path.c_str(), 4096);
  if (file == nullptr) {
    qm_Error(QM_ERR_OPEN, path.c_str(), kImportSource, kImportRoutine, __LINE__);
    return 0;
  }
  qmVw_DisplayProcedure(widget, _gtprintf(tr("Importiere %s."), name),
                        static_cast<std::uint32_t>(vdisk_lof(file) / 100), 1, 1);
  {
    const WaitingCursorScope waiting(widget);
    AddressImport(widget, view, table, file, path).run();
  }
  vdisk_fclose(file);
  qmVw_DisplayProcedure(widget, "", 0, 0, 5);
  return 1;
}
