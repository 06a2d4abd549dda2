// The printed address lists: the short list in six sort orders (by group
// with one page per group, whose names are made known in `gruppe`) and the
// list of a mailing's groups, both in one column layout.
#include "office_bookkeeping.h"
#include "office_forms.h"
#include "office_values.h"
#include "talvo_program.h"

#include "qm_containers.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_navigation.h"
#include "qm_report.h"
#include "qm_sql.h"
#include "qm_sql_reads.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_translate.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <cstdio>
#include <string>

namespace {

// The doubled backslashes leave the layout codes as plain text for qmRp_String, while _gtprintf
// fills the eight %s. Titles, address rows and the short list's group line all go through this one
// layout, so a column added or moved here must be changed in their text arrays too.
constexpr char kAddressListLine[] =
    "\\r009%s\\l012\\L035%s\\l050%s\\r065%s\\l067\\L033%s\\l102\\L022%s\\l125\\L043%s\\r175%s";

// The short list's sort kind, turnover switch and running number, and the
// mailer list's running number.
short sortKind = 0;
// The toggle box writes this byte through its address, so it has to stay a one-byte static.
// Run_Report looks at it for sort kind 0 and ignores it for the other kinds.
unsigned char turnoverOnly = 0;
// Counts up in AdrList_Body. It outlives a run, so Run_Report sets it to 0 before the first row,
// and AdrList_GroupFooter does so again after a group.
int shortListNumber = 0;
int mailerListNumber = 0;

// Kept between calls so that the dialog's widgets are built once and afterwards just raised again.
ViewRecord* turnoverDialog = nullptr;
ViewRecord* mailerView = nullptr;

// The order text goes into the statement as it stands, right after "order by", so it must be a
// valid list of `adressen` columns.
struct SortOrder {
  const char* title;
  const char* order;
};
// The position in this table is the sort kind: shortList<3> prints the entry with `land`, `ort`,
// `suchbegriff`. New entries need the range check in Run_Report widened, and the group list must
// stay at 5, where the group breaks are set.
constexpr SortOrder kSortOrders[] = {
    {"Adressenliste sortiert nach Kontonummer.", "`kontennummer`"},
    {"Adressenliste sortiert nach Namen.", "`suchbegriff`"},
    {"Adressenliste sortiert nach Land, Name.", "`land`, `suchbegriff`"},
    {"Adressenliste sortiert nach Land, Ort, Name.", "`land`, `ort`, `suchbegriff`"},
    {"Adressenliste sortiert nach Email.", "`email`, `suchbegriff`"},
    {"Adressenliste sortiert nach Gruppe.", "`kennung`, `suchbegriff`"},
};

std::string listLine(const std::string (&texts)[8]) {
  return _gtprintf(kAddressListLine, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                   texts[3].c_str(), texts[4].c_str(), texts[5].c_str(), texts[6].c_str(),
                   texts[7].c_str());
}

void columnTitles(Widget w, ViewRecord* view) {
  const std::string titles[8] = {officeText("Konto"), officeText("Name"), officeText("Land"),
                                 officeText("PLZ"),   officeText("Ort"),  officeText("Telefon"),
                                 officeText("Email"), officeText("LfdNr")};
  qmRp_String(w, listLine(titles).c_str(), view);
}

// Reads the row that eachRow last loaded into the view's own copy of `adressen`, not the shared
// record in db.
std::string address(ViewRecord* view, const char* column) {
  return copyValue(view, viewCopy(view, "adressen"), column);
}

// The address of the view's copy with its running number.
void addressLine(Widget w, ViewRecord* view, int number) {
  // The order must match the titles in columnTitles, because both fill the same eight places by
  // position.
  const std::string texts[8] = {address(view, "KONTENNUMMER"), address(view, "NAME"),
                                address(view, "LAND"),         address(view, "PLZ"),
                                address(view, "ORT"),          address(view, "TELEFON1"),
                                address(view, "EMAIL"),        std::to_string(number)};
  qmRp_String(w, listLine(texts).c_str(), view);
}

void fullRule(Widget w, ViewRecord* view) { qmRp_HorLine(w, -1, -1, 0.25f, 1, view); }

void showStatus(ViewRecord* view) {
  qmVw_DispProcess(nullptr, 3, "Report Status", _gtprintf("\n%s\n", address(view, "NAME").c_str()));
}

// Walks the statement's rows into the view's copy of `table`; the visitor
// gets each row. False when no row came back (also when the server did not
// answer: the report's end then delivers nothing and says why).
template <typename Visit>
bool eachRow(Widget w, ViewRecord* view, const char* table, const std::string& statement,
             Visit visit) {
  // A table the view has no copy of ends here with the same false as an empty result. Clone the
  // table into the view before walking it.
  const int copy = viewCopy(view, table);
  if (copy <= 0) return false;
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  // `result` carries the open set through the three kinds of call: 1 starts the query, 3 steps to
  // a row, 5 ends the walk. The visitor runs after a successful step, not after the start. Because
  // the set is a local variable, one walk can run inside another, as the mailer list does.
  if (!qmSql_FindSet(w, statement.c_str(), mysql, &result, view->tables[copy], 0, &rows, &fields,
                     1))
    return false;
  while (
      qmSql_FindSet(w, statement.c_str(), mysql, &result, view->tables[copy], 0, &rows, &fields, 3))
    visit();
  qmSql_FindSet(w, statement.c_str(), mysql, &result, view->tables[copy], 0, &rows, &fields, 5);
  return true;
}

// Declared ahead because the dialog below stores it as a button callback before its definition.
int runShortList(Widget w, ViewRecord* owner, XtPointer call);

void buildTurnoverDialog(Widget parent, ViewRecord* view) {
  Widget form =
      qmVw_ContainerInit(parent, qm_LangTrans("Personenkonto Druck"), view, kContainerDialog);
  Widget group = qmVw_Group(form);
  ViewField* field = view->fields[view->lastFieldIndex];
  // A toggle box's choice carries the flag byte it sets.
  qmVw_AddToToggleItem(view, qm_LangTrans("Kontoumsatz"), nullptr,
                       reinterpret_cast<const char*>(&turnoverOnly),
                       qm_LangTrans("Druck nur die Konten, die auch einen Umsatz haben."));
  qmVw_CreateTogglebox(group, qm_LangTrans("Druckauswahl"), view, 0, 0, 0,
                       qm_LangTrans("Druckart"));
  // Ties the field to the static flag, which outlives the dialog, so the pointer stays valid
  // however long the view is kept.
  field->variable = &turnoverOnly;
  qmVw_AddItem(&view, "Print_AdressenShortOrderByKonto");
  XtManageChild(group);
  // The button mask and the callback have to be in the view before qmVw_Navigation is given it to
  // make the button row.
  view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  view->buttons[0] = {nullptr, runShortList, nullptr, nullptr, nullptr};
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (buttons != nullptr)
    qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, group, buttons);
  qmVw_ContainerFinish(nullptr, form, view);
}

int runShortList(Widget w, ViewRecord* owner, XtPointer call) { return Run_Report(w, owner, call); }

// Makes the sort kind part of the function, so that it can be handed on through Run_Report's plain
// callback signature, which has no room for it.
template <short Kind>
int shortList(Widget w, ViewRecord* owner, XtPointer call) {
  sortKind = Kind;
  return Run_Report(w, owner, call);
}

}  // namespace

// --- Sections of the short list ------------------------------------------------------

int AdrList_PageHeader(Widget w, ViewRecord* view, XtPointer) {
  qmRp_PageHeader(w, view, 1, 1, 0);
  qmRp_OneLineForward(w, view);
  qmRp_OneLineForward(w, view);
  return 0;
}

int AdrList_PageFooter(Widget, ViewRecord*, XtPointer) { return 0; }

int AdrList_ColumnHeader(Widget w, ViewRecord* view, XtPointer) {
  qmRp_Fontmode(3, view);
  qmRp_Fontsize(8, view);
  columnTitles(w, view);
  qmRp_Fontsize(0, view);
  qmRp_Fontmode(4, view);
  fullRule(w, view);
  return 0;
}

int AdrList_Body(Widget w, ViewRecord* view, XtPointer) {
  qmRp_Pagecheck(w, view);
  // Counting before printing gives the first address number 1.
  addressLine(w, view, ++shortListNumber);
  return 0;
}

int AdrList_GroupHeader(Widget w, ViewRecord* view, XtPointer) {
  // The name comes from the address row already loaded for the new group. It is printed in the
  // Name column beside the word for group, and the other six columns stay empty.
  const std::string group = address(view, "KENNUNG");
  qmRp_Fontmode(1, view);
  qmRp_Fontsize(8, view);
  qmRp_OneLineForward(w, view);
  const std::string texts[8] = {officeText("Gruppe"), group, "", "", "", "", "", ""};
  qmRp_String(w, listLine(texts).c_str(), view);
  qmRp_Fontsize(0, view);
  qmRp_Fontmode(2, view);
  fullRule(w, view);
  // Every printed group is known in `gruppe`; an empty name is none.
  const int groups = dbnr("gruppe");
  if (group.empty() || groups <= 0) return 0;
  // Works on the shared `gruppe` record in db. The defaults go in first so that values left from
  // another group are not carried into this one; then the name is set and ladeoderlegeneuan_gruppe
  // is called on the record.
  qmSql_SetTblValues2Defaults(db[groups]->columns, groups);
  const int column = officeColumn(groups, "GRUPPE");
  if (column >= 0) qm_valcpy(db, groups, column, group.c_str());
  ladeoderlegeneuan_gruppe(w);
  return 0;
}

// Starts the next group on a new page and at number 1: groups of three and two addresses are
// numbered 1, 2, 3 and then 1, 2.
int AdrList_GroupFooter(Widget w, ViewRecord* view, XtPointer) {
  qmRp_ForcePagebreak(w, view, nullptr);
  shortListNumber = 0;
  return 0;
}

// --- The short list ---------------------------------------------------------------------

int Run_Report(Widget w, ViewRecord* owner, XtPointer call) {
  ViewRecord* view = nullptr;
  // The view belongs to this run alone, so each later return must free it. Once qmRp_Init has
  // succeeded, qmRp_Finish has to come before the freeing.
  if (!qm_AllocCBMemory(&view, owner, "Run_Report")) return 0;
  if (qmRp_Init(w, view, call) == 0) {
    qm_FreeCBMemory(&view);
    return 0;
  }
  qmRp_InitPage(w, view, nullptr);
  // Sets the starting limits before qmRp_Limits gets the view; a false answer from there ends the
  // run without a list.
  std::snprintf(view->rangeFrom, sizeof view->rangeFrom, "A");
  std::snprintf(view->rangeTo, sizeof view->rangeTo, "z");
  if (!qmRp_Limits(w, view)) {
    qmRp_Finish(w, view, call);
    qm_FreeCBMemory(&view);
    return 0;
  }
  // The rows are loaded into the view's own copies, so walking the list leaves the shared
  // `adressen` record in db alone.
  qmSql_CloneDBTbl(view->tables, db, "steuer");
  qmSql_CloneDBTbl(view->tables, db, "adressen");
  view->mainTable = view->currentTable = static_cast<short>(dbnr("adressen"));
  ReportState& r = view->report;
  r.slots[1][RepProc_End] = AdrList_PageFooter;
  r.slots[1][RepProc_Begin] = AdrList_PageHeader;
  r.slots[2][RepProc_Begin] = AdrList_ColumnHeader;
  r.bodySlots[RepProc_Body] = AdrList_Body;

  // A kind outside the table falls back to 0, which keeps the index into kSortOrders within
  // bounds.
  const short kind = sortKind >= 0 && sortKind <= 5 ? sortKind : 0;
  const char* title = kind == 0 && turnoverOnly != 0
                          ? "Adressenliste sortiert nach Kontennummer. (Umsatz vorhanden)"
                          : kSortOrders[kind].title;
  std::snprintf(r.title, sizeof r.title, "%s", qm_LangTrans(title));
  // The limits apply to `suchbegriff` in every sort order, even by email. The 22 added z's make
  // the upper limit take in longer names: with "M" as the end, "Meier" still sorts below "Mzzz..."
  // and is listed. Addresses of `typ` 9 are left out.
  const std::string statement =
      "select * from `adressen` where `suchbegriff` between " + sqlText(view->rangeFrom) + " and " +
      sqlText((std::string(view->rangeTo) + std::string(22, 'z')).c_str()) +
      " and `typ` <> '9' order by " + kSortOrders[kind].order + ";";
  // Breaks follow changes of KENNUNG, so that column must stay first in this kind's sort order;
  // otherwise the same group would come up several times, each with its own header and page.
  if (kind == 5) {
    r.slots[9][RepProc_Begin] = AdrList_GroupHeader;
    r.slots[9][RepProc_End] = AdrList_GroupFooter;
    const short table = static_cast<short>(dbnr("adressen"));
    qmRp_SetBreaks(w, 9, 0, table, static_cast<short>(officeColumn(table, "KENNUNG")), view);
  }
  shortListNumber = 0;
  qm_WaitingCursor(w, true);
  qmVw_DispProcess(w, 1, "", "");
  // Must exist before the first read. It separates an empty list from a server that did not
  // answer, and the no-data message is shown for the empty list alone.
  const ReadWatch reads;
  if (!eachRow(w, view, "adressen", statement, [&] {
        // Without postings, or not known to have any (the read watch
        // tells the list is not whole), the address is not listed.
        if (kind == 0 && turnoverOnly != 0 &&
            accountMoved(address(view, "KONTENNUMMER").c_str()) != Lookup::Found)
          return;
        showStatus(view);
        // Hands the loaded row to the report, which prints it through the slots filled above. An
        // address skipped by the return before it takes no running number.
        qmRp_Trigger(w, view, call);
      }) &&
      reads.answered())
    qmVw_NoDataAvailableMsg(w);
  qmVw_DispProcess(w, 5, "", "");
  qm_WaitingCursor(w, false);
  // Still needs the view, so it comes before the freeing.
  qmRp_Finish(w, view, call);
  qm_FreeCBMemory(&view);
  return 0;
}

int Print_AdressenShortOrderByKonto(Widget w, ViewRecord* owner, XtPointer) {
  if (!qm_AllocCBMemory(&turnoverDialog, owner, "Print_AdressenShortOrderByKonto")) return 0;
  sortKind = 0;
  std::snprintf(turnoverDialog->title, sizeof turnoverDialog->title, "%s",
                qm_LangTrans("Personenkonto Druck"));
  Widget parent = w != nullptr ? w : qmWidget_TopLevel;
  // No shell yet means the first call; later calls reuse the finished dialog. The list itself
  // starts from the dialog's button, not from here.
  if (turnoverDialog->shell == nullptr) buildTurnoverDialog(parent, turnoverDialog);
  qmVw_RaiseView(parent, turnoverDialog, owner);
  return 1;
}

// This and the four functions after it start the report at once, without the turnover dialog.
int Print_AdressenShortOrderByName(Widget w, ViewRecord* o, XtPointer c) {
  return shortList<1>(w, o, c);
}
int Print_AdressenShortOrderByLand(Widget w, ViewRecord* o, XtPointer c) {
  return shortList<2>(w, o, c);
}
int Print_AdressenShortOrderByLandOrt(Widget w, ViewRecord* o, XtPointer c) {
  return shortList<3>(w, o, c);
}
int Print_AdressenShortOrderByEmail(Widget w, ViewRecord* o, XtPointer c) {
  return shortList<4>(w, o, c);
}
int Print_AdressenShortOrderByGruppe(Widget w, ViewRecord* o, XtPointer c) {
  return shortList<5>(w, o, c);
}

// --- The mailer list ---------------------------------------------------------------------

int AdrMailer_PageHeader(Widget w, ViewRecord* view, XtPointer call) {
  // The column titles are printed as part of the page header here, because this list uses slot 2,
  // where the short list has its column header, for the group header.
  AdrList_PageHeader(w, view, call);
  columnTitles(w, view);
  fullRule(w, view);
  return 0;
}

int AdrMailer_PageFooter(Widget, ViewRecord*, XtPointer) { return 0; }

// The name comes from the mailing's detail row rather than from the address, and starts at the
// same position as the Name column.
int AdrMailer_GroupHeader(Widget w, ViewRecord* view, XtPointer) {
  qmRp_Fontmode(1, view);
  qmRp_Fontsize(8, view);
  qmRp_String(w,
              _gtprintf("\\l012%s", copyValue(view, viewCopy(view, "mailerdtl"), "GRUPPE").c_str()),
              view);
  qmRp_Fontsize(0, view);
  qmRp_Fontmode(2, view);
  qmRp_OneLineForward(w, view);
  return 0;
}

int AdrMailer_Body(Widget w, ViewRecord* view, XtPointer) {
  qmRp_Pagecheck(w, view);
  // Nothing resets this number between groups, so it runs through the whole mailing: groups of
  // three and two addresses give 1 to 5.
  addressLine(w, view, ++mailerListNumber);
  const std::string memo = address(view, "MEMO");
  if (!memo.empty()) {
    qmRp_Fontmode(3, view);
    qmRp_Fontsize(8, view);
    // The memo is passed as an argument and not as the format, so a percent sign in it is not read
    // as a conversion.
    qmRp_Text(w, "\\l012%s", memo.c_str(), view);
    qmRp_Fontsize(0, view);
    qmRp_Fontmode(4, view);
    qmRp_OneLineForward(w, view);
  }
  qmRp_WidowRows(w, view, 8);
  return 0;
}

// Runs on the view it is given, which Print_AdressenByMailer keeps in mailerView. That is why the
// view is finished here but not freed, unlike in Run_Report.
int Run_AdressenByMailer(Widget w, ViewRecord* view, XtPointer call) {
  if (view == nullptr) return 0;
  std::snprintf(view->report.paper, sizeof view->report.paper, "A4");
  if (qmRp_Init(w, view, call) == 0) return 0;
  // The view's `mailerhdr` copy holds the chosen mailing; its BESCHREIBUNG goes into the title and
  // its NR selects the groups.
  const int header = viewCopy(view, "mailerhdr");
  std::snprintf(view->report.title, sizeof view->report.title, "%s %s %s",
                qm_LangTrans("Adressenliste"), qm_LangTrans("Nach"),
                copyValue(view, header, "BESCHREIBUNG").c_str());
  qmRp_InitPage(w, view, nullptr);
  ReportState& r = view->report;
  r.slots[1][RepProc_End] = AdrMailer_PageFooter;
  r.slots[1][RepProc_Begin] = AdrMailer_PageHeader;
  r.slots[2][RepProc_Begin] = AdrMailer_GroupHeader;
  r.bodySlots[RepProc_Body] = AdrMailer_Body;
  const short details = static_cast<short>(viewCopy(view, "mailerdtl"));
  // A group header is due when GRUPPE changes in the detail rows, so the outer walk drives the
  // breaks while the inner one supplies the lines.
  qmRp_SetBreaks(w, 2, 0, details, static_cast<short>(officeColumn(details, "GRUPPE")), view);
  mailerListNumber = 0;
  qm_WaitingCursor(w, true);
  qmVw_DispProcess(w, 1, "", "");
  const ReadWatch reads;
  const std::string groups =
      "select * from `mailerdtl` where `nr` = " + sqlNumber(copyValue(view, header, "NR").c_str()) +
      " order by `nr`;";
  if (!eachRow(w, view, "mailerdtl", groups, [&] {
        const std::string group = copyValue(view, details, "GRUPPE");
        // Walks a second set while the outer one is open. It loads a different table copy, so the
        // current detail row stays in place for the group header. The result is not used: a group
        // without addresses triggers nothing and brings no message.
        eachRow(w, view, "adressen",
                "select * from `adressen` where `kennung` = " + sqlText(group.c_str()) +
                    " order by `suchbegriff`;",
                [&] {
                  showStatus(view);
                  qmRp_Trigger(w, view, call);
                });
      }) &&
      reads.answered())
    qmVw_NoDataAvailableMsg(w);
  qmVw_DispProcess(w, 5, "", "");
  qmRp_Finish(w, view, call);
  qm_WaitingCursor(w, false);
  return 0;
}

int Print_AdressenByMailer(Widget, ViewRecord* owner, XtPointer) {
  if (!qm_AllocCBMemory(&mailerView, owner, "Print_AdressenByMailer")) return 0;
  ViewRecord* view = mailerView;
  // The view is kept between calls, so a table that already has a copy is not cloned again, and a
  // name that dbnr does not know is passed over.
  for (const char* table : {"mailerdtl", "gruppe", "adressen", "mailerhdr"})
    if (dbnr(table) > 0 && view->tables[dbnr(table)] == nullptr)
      qmSql_CloneDBTbl(view->tables, db, table);
  view->mainTable = view->currentTable = static_cast<short>(dbnr("mailerhdr"));
  const int header = viewCopy(view, "mailerhdr");
  // Registers the report to run when a mailing is chosen in the selection that mailer_sl opens. It
  // has to be set before that call, and the index check keeps a missing copy from being written
  // to.
  if (header > 0) view->tables[header]->onChoice = Run_AdressenByMailer;
  return mailer_sl(qmWidget_TopLevel, view, nullptr);
}
