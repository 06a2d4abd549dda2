// The option dialog of the account statement: the selection of years,
// months, accounts and cost centres with the print switches, kept in its
// view for the program run; OK prints the statement.
#include "account_statement.h"
#include "office_bookkeeping.h"
#include "office_forms.h"
#include "office_values.h"

#include "qm_client.h"
#include "qm_containers.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_navigation.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_text_fields.h"
#include "qm_translate.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Print_KontoAuszug hands this pointer by address to qm_AllocCBMemory on every call, so a later
// opening finds the selection and shell an earlier one left.
ViewRecord* statementDialog = nullptr;

// Decides both how the field is bound and which widget is made: kText takes a character buffer of
// kStatementTextSize, kCheck a single byte.
enum class FieldKind { kText, kCheck };

// One field of the dialog: its place, the selection member it shows, the
// selection list and link, the Return range, routines and help lines.
struct StatementField {
  FieldKind kind;
  const char* label;
  short x, y, width;
  // buildDialog adds this to the address of the selection and binds the result untyped, so the
  // member's real type must agree with `kind`; the compiler does not check it.
  std::size_t offset;  // of the member in StatementSelection
  ViewRoutine list = nullptr;
  // Null means no link. linkColumn is read only when this is set, so the two are given together.
  const char* linkTable = nullptr;
  const char* linkColumn = nullptr;
  // 0 leaves the field's limits untouched.
  int range = 0;  // 1 years, 2 months, 3 accounts
  // Bound to Return and to leaving the field alike.
  ViewRoutine returnRoutine = nullptr;
  ViewRoutine assigned = nullptr;
  const char* identifier = nullptr;
  // Shown in order up to the first null; all four may be used, as the loop in helpOf ends with the
  // array.
  const char* help[4] = {};
};

#define STATEMENT_MEMBER(name) offsetof(StatementSelection, name)

// The initialisers are positional, so a new member in the middle of StatementField shifts every
// row. Rows become view fields in this order. The German texts stay untranslated here, because
// qm_LangTrans is applied when the dialog is built.
const StatementField kFields[] = {
    {FieldKind::kText, "Von Jahr", 60, 0, 40, STATEMENT_MEMBER(yearFrom), nullptr, nullptr,
     nullptr, 1, Kontoauszug_jahr_cb, nullptr, "JAHR_VON_ID",
     {"Geben Sie das gewünschte Auszug Anfangsjahr ein.", "(Z.B.:2005)"}},
    {FieldKind::kText, "Bis Jahr", 60, 16, 40, STATEMENT_MEMBER(yearTo), nullptr, nullptr,
     nullptr, 1, Kontoauszug_jahr_cb, nullptr, "JAHR_BIS_ID",
     {"Geben Sie das gewünschte Auszug Endjahr ein.", "(Z.B.:2006)"}},
    {FieldKind::kText, "Von Monat", 60, 32, 30, STATEMENT_MEMBER(monthFrom), nullptr, nullptr,
     nullptr, 2, nullptr, nullptr, nullptr, {"Geben Sie den Anfangsmonat ein."}},
    {FieldKind::kText, "Bis Monat", 60, 48, 30, STATEMENT_MEMBER(monthTo), nullptr, nullptr,
     nullptr, 2, nullptr, nullptr, nullptr, {"Geben Sie den Endmonat ein."}},
    {FieldKind::kText, "Von Konto", 180, 0, 40, STATEMENT_MEMBER(accountFrom), allekonten_sl,
     "konten", "KONTENNUMMER", 3, nullptr, nullptr, nullptr,
     {"Geben Sie die Nummer des Anfangkontos ein.", "(z.B.: 880)"}},
    {FieldKind::kText, "Bis Konto", 180, 16, 40, STATEMENT_MEMBER(accountTo), allekonten_sl,
     "konten", "KONTENNUMMER", 3, nullptr, nullptr, nullptr,
     {"Geben Sie die Nummer des Endkontos ein.", "(z.B.: 1200)"}},
    {FieldKind::kCheck, "Kostenstellen", 180, 32, 0, STATEMENT_MEMBER(costCentres), nullptr,
     nullptr, nullptr, 0, nullptr, Kontoauszug_kst_toggle, nullptr,
     {"Soll für jede Kostenstelle eine eigene Übersicht erstellt werden?",
      "Wenn Sie diese Auswahl aktivieren, aktivieren Sie auch die entsprechenden Felder der "
      "Kostenstellen.",
      "In der Auswertung werden dann alle Vorgänge pro Kostenstelle unterteilt dargestellt."}},
    {FieldKind::kText, "Von Kostenstelle", 180, 48, 40, STATEMENT_MEMBER(costCentreFrom),
     kostenstelle_sl, "kostenstelle", "NR", 0, nullptr, nullptr, "KSTVON_ID",
     {"Geben Sie die Nummer der Anfangkostenstelle ein.", "(z.B.: 1)"}},
    {FieldKind::kText, "Bis Kostenstelle", 180, 64, 40, STATEMENT_MEMBER(costCentreTo),
     kostenstelle_sl, "kostenstelle", "NR", 0, nullptr, nullptr, "KSTBIS_ID",
     {"Geben Sie die Nummer der Endkostenstelle ein.", "(z.B.: 200)"}},
    {FieldKind::kCheck, "Komprimierter Druck", 300, 0, 0, STATEMENT_MEMBER(compressed), nullptr,
     nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     {"Soll komprimiert gedruckt und Papier gespart werden oder wünschen Sie jedes Konto auf "
      "einem eigenem Blatt Papier?"}},
    {FieldKind::kCheck, "Beleg Zwischensumme", 300, 16, 0, STATEMENT_MEMBER(voucherSubtotals),
     nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
     {"Soll auch bei jedem Beleg Wechsel eine Zwischensumme ausgegeben werden?",
      "Dieses ist sehr praktisch, um Bankkonto Auszüge mit Zwischensummen der Buchhaltung zu "
      "vergleichen.",
      "Dadurch erleichtert sich die Suche nach etwaigen Fehlern.", "Sie haben mehr Prüfsummen."}},
};

#undef STATEMENT_MEMBER

// Each line is translated on its own, so each line, not the joined text, is the key for the
// translation. Line breaks go between lines only, with none at the end.
std::string helpOf(const StatementField& field) {
  std::string text;
  for (const char* line : field.help) {
    if (line == nullptr) break;
    if (!text.empty()) text += "\n";
    text += qm_LangTrans(line);
  }
  return text;
}

// The size is not passed in, so `member` must be a buffer of kStatementTextSize; a longer value is
// cut and still terminated.
void fill(char* member, const std::string& value) {
  std::snprintf(member, kStatementTextSize, "%s", value.c_str());
}

// The selection of a first opening.
void fillDefaults(StatementSelection* s) {
  const std::string today = qmSql_GetDate();
  const std::string thisYear = today.substr(0, 4);
  // With the earliest voucher in 2005 and today in 2024 the years become 2005 to 2024; without an
  // earliest year both are 2024.
  const std::string earliest = qmSql_FindMin(nullptr, "kontobew", "mid(`beldat`, 1, 4)", "", "");
  s->costCentres = 0;
  s->compressed = 1;
  s->voucherSubtotals = 0;
  fill(s->yearFrom, earliest.empty() ? thisYear : earliest);
  fill(s->yearTo, thisYear);
  fill(s->monthFrom, "1");
  fill(s->monthTo, "12");
  // The same two settings give setRange its account limits, so the default spans the whole range
  // these fields are given.
  fill(s->accountFrom, qm_M_SVon());
  fill(s->accountTo, qm_M_KBis());
  fill(s->costCentreFrom, qmSql_FindMin(nullptr, "kostenstelle", "nr", "", "0"));
  fill(s->costCentreTo, qmSql_FindMax(nullptr, "kostenstelle", "nr", "", "999"));
}

// Takes the range code of a kFields row; a code without a case returns early, before the limits
// are written.
void setRange(ViewField* field, int range) {
  float low = 0.0f, high = 0.0f;
  switch (range) {
    case 1: low = 1996.0f, high = 2099.0f; break;
    case 2: low = 1.0f, high = 12.0f; break;
    case 3:
      // The account limits come from the settings at the time the dialog is built, unlike the
      // fixed years and months.
      low = static_cast<float>(std::atol(qm_M_SVon()));
      high = static_cast<float>(std::atol(qm_M_KBis()));
      break;
    default: return;
  }
  field->returnLimits[0] = low;
  field->returnLimits[1] = high;
}

void buildDialog(Widget parent, ViewRecord* view) {
  // These are the tables the rows of kFields link to; a row with another link table would need its
  // name here too.
  for (const char* table : {"konten", "kostenstelle"}) qmSql_CloneDBTbl(view->tables, db, table);
  Widget form =
      qmVw_ContainerInit(parent, qm_LangTrans("Kontoauszug"), view, kContainerDialog);
  Widget frame = qmVw_Frame(form, qm_LangTrans("Bereich"));
  Widget group = qmVw_Group(frame);
  StatementSelection* s = statementSelection(view);
  for (const StatementField& row : kFields) {
    // The slot at lastFieldIndex is set up before the widget call for the same row. The index is
    // read afresh for each row, so nothing may be created in the view between this line and that
    // call.
    ViewField* field = view->fields[view->lastFieldIndex];
    // The field points straight into the selection, with no copy in between, so the selection must
    // stay at its address as long as the dialog exists.
    field->variable = reinterpret_cast<char*>(s) + row.offset;
    field->variableType = row.kind == FieldKind::kText ? kVarText : kVarBoolByte;
    field->variableSize = row.kind == FieldKind::kText ? kStatementTextSize : 1;
    field->selectionRoutine = row.list;
    if (row.linkTable != nullptr) {
      const short table = static_cast<short>(dbnr(row.linkTable));
      const int column = officeColumn(table, row.linkColumn);
      // Column 0 is valid but table 0 is not. If either is not found, the field keeps its
      // selection list and merely goes without the link.
      if (table > 0 && column >= 0) {
        field->binding[kRoleLinkTable][0] = table;
        field->binding[kRoleLinkColumn][0] = static_cast<short>(column);
      }
    }
    setRange(field, row.range);
    if (row.returnRoutine != nullptr) {
      field->events.bank[0][EV_RETURN] = row.returnRoutine;
      field->events.bank[0][EV_LEAVE_FIELD] = row.returnRoutine;
    }
    if (row.assigned != nullptr) field->events.bank[0][EV_VALUE_ASSIGNED] = row.assigned;
    if (row.identifier != nullptr) qmVw_AddID(view, row.identifier);
    const std::string help = helpOf(row);
    if (row.kind == FieldKind::kText)
      qmVw_CreateTextfield(view, group, 1, qm_LangTrans(row.label), "I", "", row.x, row.y,
                           row.width, 1, help.c_str());
    else
      qmVw_CreateCheck(view, group, 1, qm_LangTrans(row.label), row.x, row.y, help.c_str());
    qmVw_AddItem(&view, "Print_KontoAuszug");
  }
  // Managing the group after all its children are made lets Xt lay it out once instead of after
  // each child.
  XtManageChild(group);
  view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  // The lambda only adapts the signature, since Kontoauszug_help takes no arguments. Mask and
  // button are set before qmVw_Navigation receives the view.
  view->buttons[3] = {nullptr, [](Widget, ViewRecord*, XtPointer) { return Kontoauszug_help(); },
                      qm_LangTrans("Geben Sie das Buchungsjahr und den Bereich der Konten ein."),
                      nullptr, nullptr};
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (buttons != nullptr)
    qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, frame, buttons);
  qmVw_ContainerFinish(nullptr, form, view);
}

}  // namespace

// Builds one compound string from two bold paragraphs. The string belongs to this function, which
// frees it after the window call.
int Kontoauszug_help() {
  XmString text = nullptr;
  qm_XmString(&text,
              qm_LangTrans("Bestimmen Sie das Buchungsjahr, für das Sie den Ausdruck durchführen "
                           "wollen."),
              qm_GetBoldFont());
  qm_XmStringNL(&text);
  qm_XmString(&text,
              qm_LangTrans("Zusätzlich geben Sie noch den Bereich der Konten an, mit dem Sie den "
                           "Ausdruck eingrenzen können."),
              qm_GetBoldFont());
  qmVw_DisplayXmStringInformation(
      qmWidget_TopLevel, "System",
      qm_LangTrans("Angabe des Buchungsjahres und Eingrenzung der Konten."), text, 0, 0);
  if (text != nullptr) XmStringFree(text);
  return 0;
}

// Reads the bound selection member, not the widget, so the new value must already be stored when
// this runs. It serves as the check's value-assigned routine and is also called once by
// Print_KontoAuszug after building.
int Kontoauszug_kst_toggle(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  const bool on = statementSelection(view)->costCentres != 0;
  for (const char* identifier : {"KSTVON_ID", "KSTBIS_ID", "KSTMODE_ID"}) {
    if (on)
      qmVw_ActivateIDWidgets(view, identifier);
    else
      qmVw_DeactivateIDWidgets(view, identifier);
  }
  return 0;
}

// Only the end year is ever changed: 2007 to 2005 becomes 2007 to 2007, whichever of the two was
// edited. An empty field counts as 0, so an empty end year takes over the start year, while an
// empty start year changes nothing.
int Kontoauszug_jahr_cb(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  const std::string from = qmVw_GetValueFromFieldID(view, "JAHR_VON_ID", 0);
  const std::string to = qmVw_GetValueFromFieldID(view, "JAHR_BIS_ID", 0);
  if (std::atol(from.c_str()) > std::atol(to.c_str()))
    qmVw_PutValue2FieldID(view, "JAHR_BIS_ID", from.c_str());
  return 0;
}

// Returns 0 on every path, so the result does not tell whether the dialog opened.
int Print_KontoAuszug(Widget widget, ViewRecord* owner) {
  if (!qm_AllocCBMemory(&statementDialog, owner, "Print_KontoAuszug")) return 0;
  ViewRecord* view = statementDialog;
  // The whole button record is replaced, so its widget is carried over; on a reopened dialog it
  // would otherwise be lost.
  view->buttons[0] = {view->buttons[0].widget, Run_KontoAuszug,
                      qm_LangTrans("Bestätigen Sie Ihre Auswahl und schließen Sie diesen Dialog."),
                      nullptr, nullptr};
  std::snprintf(view->title, sizeof view->title, "%s", qm_LangTrans("Kontoauszug"));
  StatementSelection* s = statementSelection(view);
  // An empty start year marks a selection not yet filled. If it is empty at a later opening, all
  // members return to their defaults, the switches included. This comes before buildDialog, so the
  // fields are bound to filled members.
  if (s->yearFrom[0] == '\0') fillDefaults(s);
  Widget parent = widget != nullptr ? widget : qmWidget_TopLevel;
  // An existing shell means the widgets are built; building again would add every field a second
  // time. The view is only raised and its fields synchronised with the selection.
  if (view->shell != nullptr) {
    qmVw_RaiseView(parent, view, owner);
    qmVw_SyncCBValues(parent, view, nullptr);
    return 0;
  }
  buildDialog(parent, view);
  // No value has been assigned through the new check yet, so the cost centre fields are set to
  // match it here, once their widgets exist.
  Kontoauszug_kst_toggle(parent, view, nullptr);
  qmVw_RaiseView(parent, view, owner);
  qmVw_SyncCBValues(parent, view, nullptr);
  return 0;
}
