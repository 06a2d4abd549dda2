// Saving a view: the procedure behind "Speichern" (F2) and "Sichern und
// Behalten" (F3) with its field checks, check events and question, the
// row's save on the one road (row_road.h) and the grids' saves after it,
// the questions when another user changed or deleted the row meanwhile
// (both "Nein" by default: Return keeps what was typed), and the saved row
// shown or handed back to the view it was opened from.
#include "row_road.h"
#include "view_field_walk.h"

#include "qm_containers.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_tabbook.h"
#include "qm_text_fields.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xbae/Matrix.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kSaveQuestion[] = "Wollen Sie den Eintrag speichern?";
constexpr char kSaveTableQuestion[] = "Wollen Sie die Tabelle %s speichern?";
constexpr char kSaveExplanation[] =
    "Ihre Neueingabe oder Ihre Änderung wird in die Datenbank geschrieben.";
constexpr char kNotAllowed[] = "Der Vorgang ist nicht zugelassen.";
constexpr char kFieldNotSaved[] = "Das Speichern im Feld %s ist nicht möglich.";
constexpr char kRefusedBody[] =
    "Die Eingabe in diesem Feld darf nicht gespeichert werden.\n"
    "Ändern Sie die Eingabe entsprechendend.";

TableRecord* savedCopy(ViewRecord* view) {
  return view != nullptr ? viewCopy(view, view->mainTable) : nullptr;
}

const char* columnText(const ColumnRecord* column) {
  return qm_field::orEmpty(column->currentValue);
}

bool answeredYes(Widget widget, const char* question) {
  return qm_Query(widget, question, qm_LangTrans(kSaveExplanation), 1) == -1;
}

void showRefusal(Widget widget, const char* heading, const ViewField* field) {
  const char* body = field->refusalMessage != nullptr ? field->refusalMessage : kRefusedBody;
  XmString text = XmStringCreateLtoR(const_cast<char*>(qm_LangTrans(body)), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget, qm_LangTrans("Info"), heading, text, 0, 1);
  XmStringFree(text);
}

bool holdsRefusedValue(ViewRecord* view, const ViewField* field) {
  if (field->refusedValue == nullptr) return false;
  const short table = field->binding[kRoleValueTable][0];
  const short column = field->binding[kRoleValueColumn][0];
  const TableRecord* copy = viewCopy(view, table);
  if (copy == nullptr || column < 0 || column >= copy->columnCount) return false;
  const ColumnRecord* record = copy->columns[column];
  return record != nullptr && std::strcmp(columnText(record), field->refusedValue) == 0;
}

bool hasReturnRoutines(const ViewField* field) {
  for (short code : {EV_CHECK_RETURN, EV_RETURN, EV_RETURN_DONE})
    if (field->events.bank[0][code] != nullptr) return true;
  return false;
}

// A reference field (a row of another table, linked through a column of
// the view's row) that must find its value in its selection list's table,
// whose text was changed since its load and is not blank: its look-up
// runs again on save. A key field of the view's own table is none.
bool isEditedReference(const ViewField* field) {
  const short linked = field->binding[kRoleLinkTable][0];
  if (linked <= 0 || linked == field->binding[kRoleValueTable][0] ||
      field->selectionRoutine == nullptr || (field->flags & kFlagForceFind) == 0 ||
      (field->valueState & kValueEdited) == 0)
    return false;
  char* text = qmVw_GetValueFromTextfieldWidget(field->widget);
  const bool blank = text == nullptr || text[std::strspn(text, " \t\n")] == '\0';
  XtFree(text);
  return !blank;
}

// A simulated Return on the text field; false when its checks refuse.
bool returnAccepted(ViewRecord* view, ViewField* field) {
  XEvent event{};
  event.xkey.type = KeyPress;
  if (XtIsRealized(field->widget)) {
    event.xkey.display = XtDisplay(field->widget);
    event.xkey.window = XtWindow(field->widget);
  }
  FieldReturnCall call{kReasonReturnCheck, &event, True};
  _AtomField_CR_CB(field->widget, view, &call);
  return call.accept != False;
}

void focusRefusedField(const ViewField* field) {
  qmVw_ShowNotebookPagesOf(field->widget);
  Widget shell = field->widget;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell != nullptr && XtIsRealized(shell)) qm_SetFocus2Window(XtWindow(shell));
  if (XtIsRealized(field->widget)) XmProcessTraversal(field->widget, XmTRAVERSE_CURRENT);
}

// The dates and times the view's date and time fields show; false, the
// first wrong one named and focused with its text kept, when one is no
// date or time.
bool datesPass(ViewRecord* view) {
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    const char type = field != nullptr ? field->typeLetters[0] : '\0';
    if (field == nullptr || field->wtyp != WTYP_TEXT || field->widget == nullptr ||
        (type != kTypeDate && type != kTypeTime))
      continue;
    char* text = qmVw_GetValueFromTextfieldWidget(field->widget);
    const bool passes = qmVw_DateTimeTextPasses(field->widget, field->labelText, type,
                                                qm_field::orEmpty(text));
    XtFree(text);
    if (passes) continue;
    focusRefusedField(field);
    return false;
  }
  return true;
}

// The field checks before a save: the dates of date fields, Return checks
// of active text fields and refused values; false after telling the user.
bool fieldChecksPass(Widget widget, ViewRecord* view) {
  if (!datesPass(view)) return false;
  bool passed = true;
  qmVw_PushFocusWidget(widget, view, nullptr);
  view->loadingDefaults = 1;
  for (short i = 0; passed && i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    if (field == nullptr) continue;
    if (field->wtyp == WTYP_TEXT) {
      const bool active = field->widget != nullptr && XtIsSensitive(field->widget);
      const bool refused =
          (active && (hasReturnRoutines(field) || isEditedReference(field)) &&
           !returnAccepted(view, field)) ||
          holdsRefusedValue(view, field);
      if (!refused) continue;
      view->loadingDefaults = 0;
      showRefusal(widget, _gtprintf(qm_LangTrans(kFieldNotSaved), field->labelText), field);
      if (field->widget != nullptr) focusRefusedField(field);
      return false;
    }
    if (field->wtyp == WTYP_LINK && holdsRefusedValue(view, field)) {
      showRefusal(widget, qm_LangTrans(kNotAllowed), field);
      passed = false;
    }
  }
  view->loadingDefaults = 0;
  qmVw_PopFocusWidget(widget, view, nullptr);
  return passed;
}

// The check events; without any, the user's answer decides. A check whose
// look-ups met a lost server checked nothing: the save ends (the loss was
// told), whatever was answered after it.
bool checksOrAnswerAllowSave(Widget widget, ViewRecord* view, short code) {
  const long lostBefore = qmSql_LostStatements();
  bool checked = false;
  for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
    ViewField* field = view->fields[i];
    if (field == nullptr || !qm_isExecuteUserDefinedFunction(field->widget, field, code)) continue;
    checked = true;
    if (qm_ExecuteUserDefinedFunctions(field->widget, field, view, code) == 0) return false;
    if (qmSql_LostStatements() != lostBefore) return false;
  }
  return checked || qmVw_AskToSave(widget);
}

// A key column of numbers: a new row shows it as 0, the column's default.
bool keyColumnHoldsNumbers(const ViewField* field) {
  const GridColumn* column = field->columns[field->keyColumn - 1];
  if (column == nullptr) return false;
  const char type = column->typeLetters[0];
  return type == kTypeNumber || type == kTypeInteger || type == kTypeMoney || type == kTypePercent;
}

// Commits the grids' cell edits and deletes the grid rows that the user
// left empty: without a key column those without input, else those whose
// key cell is empty. False when a cell refused a date or time that is none
// (its leave check told the user; the cell keeps the text for correction).
bool cleanGrids(ViewRecord* view) {
  const short previous = view->currentFieldIndex;
  bool committed = true;
  forEachViewField(view, [&](short i, ViewField* field) {
    if (!committed || field->wtyp != WTYP_TABLE || field->lastColumnIndex < 1 ||
        field->widget == nullptr || !XtIsSubclass(field->widget, xbaeMatrixWidgetClass))
      return;
    view->currentFieldIndex = i;
    view->quietRefresh = 1;
    committed = qmTbl_CommitEditBeforeSave(field->widget, view);
    if (!committed) {
      view->quietRefresh = 0;
      return;
    }
    XbaeMatrixDisableRedisplay(field->widget);
    for (int row = XbaeMatrixNumRows(field->widget) - 1; row >= 0; --row) {
      bool empty = !qmTbl_RowGotUserInput(field->widget, view, i, row);
      if (field->keyColumn > 0) {
        const String cell = XbaeMatrixGetCell(field->widget, row, field->keyColumn - 1);
        empty = cell == nullptr || cell[0] == '\0' ||
                (keyColumnHoldsNumbers(field) && std::strtod(cell, nullptr) == 0.0);
      }
      if (empty) qmTbl_DeleteRows(field->widget, row, 1);
    }
    if (XbaeMatrixNumRows(field->widget) > 0) qmTbl_EditCell(field->widget, 0, 0);
    XbaeMatrixEnableRedisplay(field->widget, True);
    view->quietRefresh = 0;
  });
  view->currentFieldIndex = previous;
  return committed;
}

// Saves every grid of the view; false when one could not be saved.
bool saveGrids(Widget widget, ViewRecord* view, XtPointer argument) {
  const short previous = view->currentFieldIndex;
  bool saved = true;
  forEachViewField(view, [&](short i, ViewField* field) {
    if (field->wtyp != WTYP_TABLE) return;
    view->currentFieldIndex = i;
    if (!qmDB_SaveTable(widget, view, argument)) saved = false;
  });
  view->currentFieldIndex = previous;
  return saved;
}

// After a save found the view's row changed by another user: the
// question, and for "Ja" the stored row shown in the view with its grids
// loaded anew; for "Nein" the view keeps what the user typed.
void offerCurrentRow(Widget widget, ViewRecord* view) {
  if (askToLoadCurrentState(widget, qm_LangTrans(kRowChangedMeanwhile), kRowReloadExplained))
    showStoredState(widget, view, loadedKeyWhere(view, view->mainTable));
}

// After a save found the view's row deleted by another user: the
// question whether to store it anew ("Nein" the default: F2, Return,
// Return do not revive it); "Ja" stores it as a new row.
bool storedAnewOnRequest(Widget widget, ViewRecord* view, RowOutcome* saved) {
  if (qm_QueryNoByDefault(widget, qm_LangTrans(kRowDeletedMeanwhile),
                          qm_LangTrans(kRowRecreateExplained)) != -1)
    return false;
  *saved = saveMainRow(widget, view, nullptr, false, {.readsBack = true, .together = true});
  return true;
}

// The main-table copy's values are its loaded ones, the row as stored,
// and the view shows them.
void showStoredRow(Widget widget, ViewRecord* view) {
  TableRecord* copy = savedCopy(view);
  // A row not read back stays as the view shows it.
  if (copy == nullptr || !holdsLoadedMainRow(view)) return;
  for (int c = 0; c < copy->columnCount && c < kColumnSlots; ++c) {
    const ColumnRecord* column = copy->columns[c];
    if (column == nullptr || column->loadedValue == nullptr) continue;
    const std::string stored = column->loadedValue;  // qm_valcpy may grow the buffers
    qm_valcpy(view->tables, view->mainTable, c, stored.c_str());
  }
  // Fields that are never saved (a password typed to be hashed) keep what
  // they show: the stored row is not theirs.
  std::vector<std::pair<ViewField*, std::string>> unsaved;
  forEachViewField(view, [&](short, ViewField* field) {
    if ((field->flags & kFlagNoSave) == 0 || field->wtyp != WTYP_TEXT || field->widget == nullptr)
      return;
    char* text = qmVw_GetValueFromTextfieldWidget(field->widget);
    unsaved.emplace_back(field, qm_field::orEmpty(text));
    XtFree(text);
  });
  qmSql_DB2View(widget, view, view->mainTable, nullptr, 0, 0);
  for (const auto& [field, text] : unsaved) qmVw_PutValue2Field(field->widget, field, text.c_str());
}

// The save procedure behind the three callbacks; true when the row (and
// every grid) was written. The row is written only while it holds what
// the view loaded; afterwards the loaded values are those stored.
bool saveView(Widget widget, ViewRecord* view, bool retain) {
  if (view == nullptr) return false;
  if (view->changed == 0) {
    view->lastWriteSucceeded = 1;
    return false;
  }
  view->lastWriteSucceeded = 0;

  bool mainRow = false;
  for (view->currentFieldIndex = 0;
       view->currentFieldIndex < view->lastFieldIndex && view->currentFieldIndex < kMaxViewFields;
       ++view->currentFieldIndex) {
    const ViewField* field = view->fields[view->currentFieldIndex];
    if (field == nullptr) continue;
    switch (field->wtyp) {
      case WTYP_TEXT:
      case WTYP_CHECKBOX:
      case WTYP_RADIOBOX:
      case WTYP_TOGGLEBOX:
        mainRow = true;
        break;
      case WTYP_TABLE:
        if (field->binding[kRoleLinkTable][0] > 0 && field->binding[kRoleLinkColumn][0] > 0) {
          mainRow = true;
        } else if (answeredYes(widget, _gtprintf(qm_LangTrans(kSaveTableQuestion), field->labelText)) &&
                   !qmDB_SaveTable(widget, view, nullptr)) {
          return false;  // the view stays changed
        }
        break;
      default:
        break;
    }
  }
  if (!mainRow) return false;

  MoveView2db(widget, view);
  const short check = holdsLoadedMainRow(view) ? EV_CHECK_UPDATE : EV_CHECK_INSERT;
  if (!cleanGrids(view)) return false;
  if (!fieldChecksPass(widget, view)) return false;
  if (!checksOrAnswerAllowSave(widget, view, check)) return false;

  MoveView2db(widget, view);
  bool update = holdsLoadedMainRow(view);
  raiseOnViewFields(widget, view, update ? EV_BEFORE_UPDATE : EV_BEFORE_INSERT);
  // A refused row saves no grid: its rows would belong to no stored row.
  RowOutcome saved =
      saveMainRow(widget, view, nullptr, update, {.readsBack = true, .together = true});
  if (saved == RowOutcome::kDeletedMeanwhile && storedAnewOnRequest(widget, view, &saved))
    update = false;
  if (saved == RowOutcome::kChangedMeanwhile) offerCurrentRow(widget, view);
  if (saved == RowOutcome::kKeyTaken)
    tellRowOutcome(widget, kKeyStoredMeanwhile, kKeyStoredExplained);
  if (saved != RowOutcome::kStored) return false;
  if (!saveGrids(widget, view, nullptr)) return false;
  raiseOnViewFields(widget, view, update ? EV_AFTER_UPDATE : EV_AFTER_INSERT);
  view->changed = 0;
  if (retain && view->keepsRowAfterSave == 0) {
    qmVw_RetainViewWithDefaults(widget, view, nullptr);
  } else {
    // The view shows the row as stored (numbered, dated by the hooks): its
    // next save updates it as read.
    showStoredRow(widget, view);
    view->changed = 0;
  }
  view->lastWriteSucceeded = 1;
  return true;
}

// Hands the saved row back to the view this one was opened from.
void returnRowToOwner(Widget widget, ViewRecord* view) {
  ViewRecord* owner = view->callingView;
  if (view->lastWriteSucceeded == 0 || owner == nullptr || view->zoom.shown == 0) return;
  MoveView2db(widget, view);
  const short target = owner->zoom.table;
  qmSql_CopyCBDBValues(&owner, target, view, view->mainTable);
  qmSql_DB2View(widget, owner, target, owner->zoom.linkGroup, 1, 1);
  UnmapWidget_CB(widget, view, nullptr);
  qmVw_RaiseShell(widget, owner, nullptr);
  Widget opener = owner->zoom.fieldWidget;
  if (opener == nullptr) return;
  Widget shell = opener;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell != nullptr && XtIsRealized(shell)) qm_SetFocus2Window(XtWindow(shell));
  if (XtIsRealized(opener)) XmProcessTraversal(opener, XmTRAVERSE_CURRENT);
  short index = -1;
  if (getVfNrFromWidget(opener, owner, &index) && owner->fields[index]->wtyp == WTYP_TABLE) {
    const unsigned char quiet = owner->quietRefresh;
    owner->quietRefresh = 0;
    qmTbl_EditCell(opener, owner->fields[index]->currentRow, owner->fields[index]->currentColumn);
    owner->quietRefresh = quiet;
  }
}

}  // namespace

bool qmVw_AskToSave(Widget widget) { return answeredYes(widget, qm_LangTrans(kSaveQuestion)); }

void SaveView_CB(Widget widget, XtPointer view, XtPointer) {
  saveView(widget, static_cast<ViewRecord*>(view), true);
}

void SaveViewKeepScreen_CB(Widget widget, XtPointer view, XtPointer) {
  saveView(widget, static_cast<ViewRecord*>(view), false);
}

void SaveViewAndZoomout_CB(Widget widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  saveView(widget, view, false);
  returnRowToOwner(widget, view);
}
