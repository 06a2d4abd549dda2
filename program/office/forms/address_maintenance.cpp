// Upkeep of the whole address stock of the current client: a grid in which
// addresses are marked and then deleted together (used ones never), a grid
// in which e-mail addresses are written as they are typed, and the check
// of every e-mail domain with the "host" program.
#include "address_forms.h"

#include "office_bookkeeping.h"
#include "office_forms.h"
#include "talvo_program.h"

#include "qm_containers.h"
#include "qm_encodings.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_grid.h"
#include "qm_messages.h"
#include "qm_navigation.h"
#include "qm_menu.h"
#include "qm_process.h"
#include "qm_selection_lists.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

short quickerase_mark_column = 0;
short quickerase_match_column = 1;
short emailupdate_match_column = 0;
short emailupdate_email_column = 4;

namespace {

using office::FormEvent;
using office::GridColumnRow;
using office::OfficeGrid;

int quickeraseMark(Widget widget, ViewRecord* view, XtPointer) {
  return quickerase_mark_cb(widget, view, nullptr);
}
int emailCell(Widget widget, ViewRecord* view, XtPointer) {
  return emailupdate_cell_cb(widget, view, nullptr);
}

constexpr FormEvent kMarkEvents[] = {{EV_CELL_VALUE_CHANGED, quickeraseMark}};
constexpr FormEvent kEmailEvents[] = {{EV_CELL_TRAVERSE, emailCell}};
constexpr int kNoSave = kColumnFlagNoSave;

constexpr GridColumnRow kQuickeraseColumns[] = {
    {.title = "Löschen", .column = "MARKIERT", .type = "B", .width = 20, .search = true,
     .events = kMarkEvents},
    {.title = "Match", .column = "SUCHBEGRIFF", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
    {.title = "Name", .column = "NAME", .type = "A", .width = 120, .search = true,
     .flags = kNoSave},
    {.title = "Konto", .column = "KONTENNUMMER", .type = "I", .width = 35, .search = true,
     .flags = kNoSave},
    {.title = "Gruppe", .column = "KENNUNG", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
    {.title = "Str.", .column = "STRASSE", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
    {.title = "Ort", .column = "ORT", .type = "A", .width = 80, .search = true, .flags = kNoSave},
    {.title = "Tel.", .column = "TELEFON1", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
    {.title = "Email", .column = "EMAIL", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
};
constexpr OfficeGrid kQuickeraseGrid{
    .table = "adressen", .columns = kQuickeraseColumns, .listColumn = "SUCHBEGRIFF",
    .noReturn = true, .condition = "and typ != 9", .order = "order by suchbegriff",
    .visibleRows = 20, .searchTitle = "Adressen Suche",
    .help = {"In dieser Adressen Tabelle können Sie die Einträge markieren, die Sie löschen "
             "wollen."}};

constexpr GridColumnRow kEmailColumns[] = {
    {.title = "Match", .column = "SUCHBEGRIFF", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
    {.title = "Name", .column = "NAME", .type = "A", .width = 120, .search = true,
     .flags = kNoSave},
    {.title = "Konto", .column = "KONTENNUMMER", .type = "I", .width = 35, .search = true,
     .flags = kNoSave},
    {.title = "Alte Email", .column = "EMAIL", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
    {.title = "Neue Email", .column = "EMAIL", .type = "A", .width = 80, .search = true,
     .events = kEmailEvents},
    {.title = "Gruppe", .column = "KENNUNG", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
    {.title = "Str.", .column = "STRASSE", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
    {.title = "Ort", .column = "ORT", .type = "A", .width = 80, .search = true, .flags = kNoSave},
    {.title = "Tel.", .column = "TELEFON1", .type = "A", .width = 80, .search = true,
     .flags = kNoSave},
};
constexpr OfficeGrid kEmailGrid{.table = "adressen", .columns = kEmailColumns,
                                .listColumn = "SUCHBEGRIFF", .noReturn = true,
                                .condition = "and typ!=9", .order = "order by suchbegriff",
                                .visibleRows = 18, .help = {"Adressen Emailpflege"}};

ViewRecord* quickeraseView = nullptr;
ViewRecord* emailView = nullptr;
ViewRecord* checkView = nullptr;

// One change of adressen under its write lock; the rows it changed, -1
// after the error window with the title when the server refuses it (after
// the one loss message when the server did not answer).
long changeAddresses(const std::string& statement, const char* title) {
  const TableWriteLock lock("adressen");
  if (qmSql_RunCommand(mysql, statement.c_str())) return qmSql_ChangedRows(mysql);
  if (!qmSql_isConnectionLost(mysql))
    qmVw_DispError(qm_toplevelWidget(), 0, title, statement.c_str(), qm_sqlerror(mysql));
  return -1;
}

// The same where the rows changed do not matter.
void writeAddresses(const std::string& statement, const char* title) {
  changeAddresses(statement, title);
}

std::string literal(const std::string& value) { return qmSql_Literal(mysql, value); }

// Sets the e-mail address of the address `searchTerm` to `email` only
// while it still holds `asRead`, byte for byte: another user's later
// change stays. The rows changed, -1 after the error window.
long changeEmail(const std::string& searchTerm, const std::string& asRead,
                 const std::string& email) {
  return changeAddresses("update adressen set EMAIL=" + literal(email) + " where SUCHBEGRIFF=" +
                             literal(searchTerm) + " and binary coalesce(EMAIL,'')=_binary" +
                             literal(asRead) + ";",
                         "MySql");
}

using office::informNormal;

constexpr char kOtherUserKept[] = "Was der andere Benutzer gespeichert hat, bleibt unverändert.";

// The e-mail address of an address was not changed: another user changed
// the address's e-mail address or deleted the address meanwhile.
void tellEmailKept(const std::string& searchTerm, const std::string& email) {
  informNormal(_gtprintf(qm_LangTrans("Die Email-Adresse %s der Adresse %s wurde inzwischen von einem "
                                "anderen Benutzer geändert oder gelöscht; sie wurde nicht "
                                "geändert."),
                   email.c_str(), searchTerm.c_str()),
         kOtherUserKept);
}

// The grid of the view and the row the cursor is in; false when none.
bool gridRow(Widget widget, ViewRecord* view, Widget* grid, int* row) {
  short index = 0;
  if (view == nullptr || !getVfNrFromWidget(widget, view, &index)) return false;
  *grid = view->fields[index]->widget;
  *row = view->fields[index]->currentRow;
  if (*row < 0 || *row >= qmTbl_GetNumRows(*grid)) return false;
  qmTbl_CommitEdit(*grid, 0);
  return true;
}

// Reloads the view's grid (field 0) from the table.
void reloadGrid(Widget widget, ViewRecord* view) {
  view->currentFieldIndex = view->refreshGridIndex = 0;
  table_refresh(widget, view, 0);
}

// A grid view: dialog shell, menu bar without editing, the grid in a group
// below it, and beside it the frame `buttons` builds (none when null).
Widget openGridView(ViewRecord** view, const char* tag, const char* title, Widget parent,
                    ViewRecord* calling, XtPointer mode, const OfficeGrid& grid, bool allTables,
                    void (*buttons)(ViewRecord* view, Widget outer)) {
  if (!qm_AllocCBMemory(view, calling, tag)) return nullptr;
  ViewRecord* record = *view;
  if (record->shell == nullptr) {
    record->mainTable = record->currentTable = static_cast<short>(dbnr("adressen"));
    if (record->mainTable <= 0) {
      qm_FreeCBMemory(view);
      return nullptr;
    }
    qmSql_CloneDBTbl(record->tables, db, "adressen");
    if (allTables)
      for (const char* table : office::kAddressFormTables)
        if (dbnr_noinfo(table) > 0) qmSql_CloneDBTbl(record->tables, db, table);
    record->currentFieldIndex = 0;
    Widget container = qmVw_ContainerInit(parent, qm_LangTrans(title), record, kContainerKeepSize);
    MenuDescription* menu = qmPm_Navigation_NoEdit(parent, container, record);
    Widget outer = qmVw_Group(container);
    if (menu != nullptr && menu->menuBar != nullptr)
      qmVw_Align2TopWidget(outer, menu->menuBar, 4);
    Widget gridGroup = qmVw_Group(outer);
    Widget matrix = office::createOfficeGrid(view, tag, grid, gridGroup, 1, 1, 0, 0);
    record->fields[0]->noNewRow = 1;
    if (matrix != nullptr) qmVw_Align2Form(matrix);
    qm_ManageChild(gridGroup);
    if (buttons != nullptr) buttons(record, outer);
    qm_ManageChild(outer);
    qmVw_ContainerFinish(parent, container, record);
    qmVw_ZeroWithDefaults(parent, record, mode);
  }
  qmVw_RaiseView(parent, record, calling);
  return record->shell;
}

void eraseMarked_CB(Widget widget, XtPointer view, XtPointer call) {
  quickerase_erase_marked(widget, static_cast<ViewRecord*>(view), call);
}
void resetMarks_CB(Widget widget, XtPointer view, XtPointer call) {
  quickerase_reset_marks(widget, static_cast<ViewRecord*>(view), call);
}

// The frame "Funktionen" with "Löschen" and "Reset" at the right of the grid.
void quickeraseButtons(ViewRecord* view, Widget outer) {
  Widget gridGroup = view->fields[0]->widget != nullptr ? XtParent(view->fields[0]->widget)
                                                        : nullptr;
  while (gridGroup != nullptr && XtParent(gridGroup) != outer) gridGroup = XtParent(gridGroup);
  Widget frame = qmVw_Frame(outer, qm_LangTrans("Funktionen"));
  Widget group = qmVw_Group(frame);
  const std::string eraseHelp =
      _gtconcat(qm_LangTrans("Löscht alle Adressen, die mit einem 'J' bestätigt worden sind."),
                qm_LangTrans("Sicherheitshalber werden Sie noch um eine Bestätigung gebeten."),
                qm_LangTrans("Adressen, die in einem aktiven Vorgang vorhanden sind, können nicht "
                             "entfernt werden."),
                nullptr);
  qmVw_CreateButton(view, group, 1, qm_LangTrans("Löschen"), 0, nullptr, nullptr, nullptr,
                    eraseMarked_CB, view, 0, 0, "red", eraseHelp.c_str());
  qmVw_CreateButton(view, group, 1, qm_LangTrans("Reset"), 0, nullptr, nullptr, nullptr,
                    resetMarks_CB, view, 0, 20, "lightgreen",
                    qm_LangTrans("Diese Funktion setzt alle Adressen zurück auf NICHT-Löschen."));
  qm_ManageChild(group);
  qm_ManageChild(frame);
  if (gridGroup != nullptr)
    qmSl_Attach2Widgets2FormHorizontal_FixSize2RightWidget(outer, gridGroup, frame);
}

// The domain of an e-mail address that may be looked up: after the first
// "@", letters, digits, hyphens and dots, not beginning with "-"; "" else.
std::string lookupDomain(const std::string& email) {
  const std::size_t at = email.find('@');
  if (at == std::string::npos) return "";
  const std::string domain = email.substr(at + 1);
  if (domain.empty() || domain[0] == '-') return "";
  for (const char c : domain)
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '.') return "";
  return domain;
}

// True when "host" reports that the domain does not exist; a lookup that
// cannot be run counts as found.
bool domainMissing(const std::string& domain) {
  QmLaunchPlace place;
  place.timeoutSeconds = 30;
  const QmProcessResult result = qm_LaunchProgram({"host", domain}, nullptr, true, 1023, &place);
  if (!result.started) return false;
  for (const std::string& line : result.lines)
    if (line.find("NXDOMAIN") != std::string::npos) return true;
  return false;
}

// The copy's current value of a column of adressen.
std::string copied(ViewRecord* view, const char* column) {
  short t = 0, c = 0;
  if (!office::resolveBinding(column, view->mainTable, &t, &c)) return "";
  return qm_field::orEmpty(view->tables[t]->columns[c]->currentValue);
}
void setCopied(ViewRecord* view, const char* column, const char* text) {
  short t = 0, c = 0;
  if (office::resolveBinding(column, view->mainTable, &t, &c)) qm_valcpy(view->tables, t, c, text);
}

enum class Answer { next, stop };

// Empties the e-mail address of the address in the copy, only while it
// still holds the address asked about; nothing else of the row is written.
// A refused write (its window shown) ends the check.
Answer clearEmail(ViewRecord* view) {
  const std::string searchTerm = copied(view, "SUCHBEGRIFF");
  const std::string email = copied(view, "EMAIL");
  const long changed = changeEmail(searchTerm, email, "");
  if (changed == 0) tellEmailKept(searchTerm, email);
  return changed < 0 ? Answer::stop : Answer::next;
}

// Deletes the address in the copy, only while it still holds every value
// the run read. A refused delete (its window shown) ends the check.
Answer eraseAddress(ViewRecord* view) {
  const std::string searchTerm = copied(view, "SUCHBEGRIFF");
  const std::optional<bool> erased = qmSql_EraseLoadedRow(view);
  if (!erased.has_value()) return Answer::stop;
  if (!*erased)
    informNormal(_gtprintf(qm_LangTrans("Die Adresse %s wurde inzwischen von einem anderen Benutzer "
                                  "geändert oder gelöscht; sie wurde nicht gelöscht."),
                     searchTerm.c_str()),
           kOtherUserKept);
  return Answer::next;
}

// The questions for an address whose domain does not exist. Whether the
// address is used decides whether its delete is offered; a use the server
// did not answer ends the check (the loss told), nothing asked after it.
Answer askAboutMissingDomain(Widget widget, ViewRecord* view, const std::string& domain) {
  const std::string email = copied(view, "EMAIL");
  const std::string searchTerm = copied(view, "SUCHBEGRIFF");
  const std::string question =
      _gtprintf(_gtconcat(qm_LangTrans("Wollen Sie die Email-Adresse %s der Adresse %s leeren?"),
                          "", qm_LangTrans("Die Domain %s wird im Internet nicht gefunden."),
                          nullptr),
                email.c_str(), searchTerm.c_str(), qm_GermanUppercase(domain).c_str());
  const std::string explanation =
      _gtconcat(qm_LangTrans("Wollen Sie diese Email-Adresse nullen?"),
                qm_LangTrans("Damit wird diese Adresse bei einem nächsten Rundschreiben nicht "
                             "mehr berücksichtigt."),
                nullptr);
  const short answer = qm_Query(widget, question.c_str(), explanation.c_str(), 0);
  if (answer == 0) return Answer::next;
  if (answer != -1) return Answer::stop;
  const Lookup used = addressUsed(view);
  if (used == Lookup::Unknown) return Answer::stop;
  if (used == Lookup::Found) return clearEmail(view);
  const std::string deleteQuestion =
      _gtprintf(_gtconcat(qm_LangTrans("Wollen Sie die Adresse:"),
                          qm_LangTrans("%s komplett löschen?"), nullptr),
                qm_GermanUppercase(searchTerm).c_str());
  const std::string deleteExplanation =
      _gtconcat(qm_LangTrans("Wollen Sie diese Adresse löschen?"),
                qm_LangTrans("Damit entfernen Sie diese Adresse komplett und unwiderruflich aus "
                             "Ihrer Datei."),
                nullptr);
  const short remove = qm_Query(widget, deleteQuestion.c_str(), deleteExplanation.c_str(), 0);
  if (remove == -1) return eraseAddress(view);
  if (remove == 0) return clearEmail(view);
  return Answer::stop;
}

}  // namespace

Widget View_Adressen_Quickerase(Widget parent, ViewRecord* calling, XtPointer mode) {
  return openGridView(&quickeraseView, "View_Adressen_Quickerase", "Adressen löschen.", parent,
                      calling, mode, kQuickeraseGrid, false, quickeraseButtons);
}

Widget Adressen_EmailUpdate(Widget parent, ViewRecord* calling, XtPointer mode) {
  return openGridView(&emailView, "Adressen_EmailUpdate", "Email-Adressen pflegen.", parent,
                      calling, mode, kEmailGrid, true, nullptr);
}

namespace {

// Empties a mark the routine did not give; the cell's change runs no
// routine (it would write the empty mark).
void takeMarkBack(ViewRecord* view, Widget grid, int row) {
  const unsigned char guard = view->cellGuard;
  view->cellGuard = 1;
  qmTbl_SetCellValue(grid, row, quickerase_mark_column, "");
  view->cellGuard = guard;
}

void tellUsedAddress() {
  XmString text = XmStringCreateLtoR(
      const_cast<char*>(qm_LangTrans("Daher kann dieser Eintrag nicht zum Löschen freigegeben "
                                     "werden.")),
      qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qm_toplevelWidget(), qm_LangTrans("Info"),
                                  qm_LangTrans("Diese Adresse wird in der Buchhaltung verwendet."),
                                  text, 0, 1);
  XmStringFree(text);
}

}  // namespace

int quickerase_mark_cb(Widget widget, ViewRecord* view, XtPointer) {
  Widget grid = nullptr;
  int row = 0;
  if (!gridRow(widget, view, &grid, &row)) return 0;
  const std::string searchTerm = qm_field::orEmpty(qmTbl_GetCellValue(grid, row, quickerase_match_column));
  const std::string mark = qm_field::orEmpty(qmTbl_GetCellValue(grid, row, quickerase_mark_column));
  if (mark == "J") {
    const short table = view->mainTable;
    const Lookup stored = qmSql_LookupEntry(
        widget, office::officeLookup("*", "adressen", {{"SUCHBEGRIFF", searchTerm}}).c_str(),
        view->tables[table]->columns);
    if (stored == Lookup::NotFound) return 0;
    // Used, or not known unused (the loss told): the mark is not given.
    const Lookup used = stored == Lookup::Found ? addressUsed(view) : stored;
    if (used == Lookup::Found) tellUsedAddress();
    if (used != Lookup::NotFound) {
      takeMarkBack(view, grid, row);
      return 0;
    }
  }
  writeAddresses("update adressen set MARKIERT=" + literal(mark) +
                     " where SUCHBEGRIFF=" + literal(searchTerm) + ";",
                 "MySql");
  return 0;
}

int quickerase_reset_marks(Widget widget, ViewRecord* view, XtPointer) {
  writeAddresses("update adressen set MARKIERT='';", "erase");
  reloadGrid(widget, view);
  return 0;
}

namespace {

// The marked addresses that are no ledger accounts and are used nowhere
// into *unused (Found when there are some); Unknown when a read was not
// answered (the loss told): then none may go.
Lookup unusedMarked(Widget widget, ViewRecord* view, std::vector<std::string>* unused) {
  const short table = view->mainTable;
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  std::vector<std::pair<std::string, std::string>> marked;
  constexpr const char* kMarked = "select * from adressen where MARKIERT='J' and TYP<>9;";
  qmSql_FindSet(widget, kMarked, mysql, &result, view->tables[table], 0, &rows, &fields, 1);
  if (result == nullptr) return Lookup::Unknown;
  while (qmSql_FindSet(widget, kMarked, mysql, &result, view->tables[table], 0, &rows, &fields, 3))
    marked.emplace_back(copied(view, "SUCHBEGRIFF"), copied(view, "KONTENNUMMER"));
  qmSql_FindSet(widget, kMarked, mysql, &result, view->tables[table], 0, &rows, &fields, 5);
  for (const auto& [searchTerm, account] : marked) {
    setCopied(view, "SUCHBEGRIFF", searchTerm.c_str());
    setCopied(view, "KONTENNUMMER", account.c_str());
    const Lookup used = addressUsed(view);
    if (used == Lookup::Unknown) return used;
    if (used == Lookup::NotFound) unused->push_back(searchTerm);
  }
  return unused->empty() ? Lookup::NotFound : Lookup::Found;
}

}  // namespace

int quickerase_erase_marked(Widget widget, ViewRecord* view, XtPointer) {
  if (qm_Query(widget, qm_LangTrans("Wollen Sie die markierten Einträge löschen?"),
               qm_LangTrans("Diese Funktion löscht die markierten Einträge aus Ihren "
                            "Stammdaten."),
               0) != -1)
    return 0;
  if (qm_Query(widget, qm_LangTrans("Wollen Sie den Vorgang abbrechen?"),
               qm_LangTrans("Sicherheitsabfrage"), 1) != 0)
    return 0;
  std::vector<std::string> unused;
  if (unusedMarked(widget, view, &unused) == Lookup::Unknown) return 0;
  for (const std::string& searchTerm : unused)
    if (changeAddresses("delete from adressen where MARKIERT='J' and SUCHBEGRIFF=" +
                            literal(searchTerm) + ";",
                        "erase") < 0 &&
        qmSql_isConnectionLost(mysql))
      return 0;
  reloadGrid(widget, view);
  return 0;
}

int emailupdate_cell_cb(Widget widget, ViewRecord* view, XtPointer) {
  Widget grid = nullptr;
  int row = 0;
  if (!gridRow(widget, view, &grid, &row)) return 0;
  const std::string searchTerm = qm_field::orEmpty(qmTbl_GetCellValue(grid, row, emailupdate_match_column));
  const std::string email = qm_field::orEmpty(qmTbl_GetCellValue(grid, row, emailupdate_email_column));
  // Written once typed, only while the address holds the e-mail address
  // the grid read (or last wrote); a cell left as it was writes nothing.
  const std::string asRead =
      qm_field::orEmpty(qmTbl_GetCellLoadValue(grid, row, emailupdate_email_column));
  if (email == asRead) return 0;
  const long changed = changeEmail(searchTerm, asRead, email);
  if (changed > 0) qmTbl_SetCellLoadValue(grid, row, emailupdate_email_column, email.c_str());
  if (changed == 0) tellEmailKept(searchTerm, asRead);
  return 0;
}

void View_Adressen_CheckEmail(Widget widget, ViewRecord* calling) {
  if (!qm_AllocCBMemory(&checkView, calling, "View_Adressen_CheckEmail")) return;
  ViewRecord* view = checkView;
  if (view->mainTable <= 0) {
    view->mainTable = view->currentTable = static_cast<short>(dbnr("adressen"));
    if (view->mainTable <= 0) return;
    qmSql_CloneDBTbl(view->tables, db, "adressen");
  }
  const std::string question =
      _gtconcat(qm_LangTrans("Wollen Sie die Überprüfung der Email-Adressen jetzt durchführen?"),
                qm_LangTrans("Ihr Rechner muss mit dem Internet verbunden sein."), nullptr);
  const std::string explanation = _gtconcat(
      qm_LangTrans("Dieses ist eine Überprüfung sämtlicher vorhandenen Adressbestände auf eine "
                   "gültige Email-Adresse."),
      qm_LangTrans("Sofern eine Email-Adresse gefunden wird, die zu keiner bekannten Domain "
                   "passt, also nicht vorhanden sein kann, werden Sie gefragt, ob Sie diese "
                   "Email-Adresse leeren möchten."),
      qm_LangTrans("Ihr Rechner muss mit dem Internet verbunden sein."), nullptr);
  if (qm_Query(widget, question.c_str(), explanation.c_str(), 0) != -1) return;
  const WaitingCursorScope waiting(widget);
  qmVw_DispProcess(widget, 1, qm_LangTrans("Status"), "");
  const short table = view->mainTable;
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  std::map<std::string, bool> missing;  // each domain looked up once per run
  constexpr const char* kWithEmail = "select * from adressen where EMAIL > '@';";
  if (qmSql_FindSet(widget, kWithEmail, mysql, &result, view->tables[table], 0, &rows, &fields,
                    1)) {
    while (qmSql_FindSet(widget, kWithEmail, mysql, &result, view->tables[table], 0, &rows, &fields,
                         3)) {
      qmVw_DispProcess(widget, 3, "",
                       _gtprintf("\n%s\n%s\n", copied(view, "NAME").c_str(),
                                 copied(view, "EMAIL").c_str()));
      const std::string domain = lookupDomain(copied(view, "EMAIL"));
      if (domain.empty()) continue;
      const auto known = missing.find(domain);
      const bool absent =
          known != missing.end() ? known->second : (missing[domain] = domainMissing(domain));
      if (absent && askAboutMissingDomain(widget, view, domain) == Answer::stop) break;
    }
    qmSql_FindSet(widget, kWithEmail, mysql, &result, view->tables[table], 0, &rows, &fields, 5);
  }
  qmVw_DispProcess(widget, 5, "", "");
}
