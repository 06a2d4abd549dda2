// Callbacks that the field creators install: taking a chosen file into the
// calling field, the value-list pop-up, the clear button, keypad signs and
// Return on buttons, and committing open grid edits before a button runs.
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_view_fields.h"
#include "qm_files.h"
#include "qm_grid.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"

#include <X11/keysym.h>
#include <Xm/FileSB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>

namespace {

// The path chosen in the file-selection box (empty when none).
std::string chosenPath(XtPointer callData) {
  // No call data or no value yields an empty path rather than an error.
  auto* call = static_cast<XmFileSelectionBoxCallbackStruct*>(callData);
  if (call == nullptr || call->value == nullptr) return {};
  // Motif allocates this text; it is copied into the string and then given back with XtFree.
  char* text = static_cast<char*>(
      XmStringUnparse(call->value, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                      XmOUTPUT_ALL));
  std::string path = qm_field::orEmpty(text);
  XtFree(text);
  return path;
}

// Reads the whole file; *read counts the bytes that arrived (0 when it
// cannot be opened).
std::string readWhole(const std::string& path, long* read) {
  std::string content;
  *read = 0;
  // Binary mode keeps the bytes unconverted, so that their number can be compared with the file
  // size.
  const PlainStream file = qm_OpenStream(path.c_str(), "rb");
  if (!file) return content;
  char block[8192];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) content.append(block, got);
  *read = static_cast<long>(content.size());
  return content;
}

// Loads a picture file for the bound column. The bytes read must match the size reported for the
// file; otherwise a message shows both numbers and the field keeps its value. The separate test
// for zero also turns away an empty file, where 0 read and 0 expected would agree.
void takePicture(Widget widget, ViewRecord* calling, const ViewField* field,
                 const std::string& path) {
  const short table = field->binding[kRoleValueTable][0];
  const short column = field->binding[kRoleValueColumn][0];
  const long length = getfilesize(path.c_str());
  long read = 0;
  const std::string picture = readWhole(path, &read);
  if (read <= 0 || read != length) {
    qm_DisplayInformation(
        widget, qm_LangTrans("Das Bild kann nicht geladen werden."),
        _gtprintf(qm_LangTrans("Das Bild %s kann nicht geladen werden. (Gelesen %ld, Soll %ld)"),
                  path.c_str(), read, length),
        1);
    return;
  }
  qm_valcpy(calling->tables, table, column, picture.c_str());
  qmVw_ShowValue2Field(widget, calling, table, column, picture.c_str());
}

bool isKeypadSign(KeySym key) { return key == XK_KP_Add || key == XK_KP_Subtract; }

// A synthetic press and release of `key` on the widget's window.
void pressKey(Widget widget, const XKeyEvent& model, KeySym key) {
  // Copying the real event keeps its display, time and other details. The modifiers are cleared so
  // that a held Shift or Control does not change the meaning of the new key.
  XKeyEvent event = model;
  event.window = XtWindow(widget);
  event.state = 0;
  // A key event carries a keycode, not a keysym, so the key is translated for the widget's
  // display.
  event.keycode = XKeysymToKeycode(XtDisplay(widget), key);
  event.type = KeyPress;
  XtDispatchEvent(reinterpret_cast<XEvent*>(&event));
  event.type = KeyRelease;
  XtDispatchEvent(reinterpret_cast<XEvent*>(&event));
}

}  // namespace

// The client is the file box's own view. Its callerWidget is the button that opened it, and
// through that button the field in the calling view is found. An empty path is written to a text
// field like any other. The box is unmapped at the end even when no field matched.
void FileSelection2Field_CB(Widget widget, XtPointer client, XtPointer callData) {
  auto* chooser = static_cast<ViewRecord*>(client);
  if (chooser == nullptr) return;
  const std::string path = chosenPath(callData);
  ViewRecord* calling = chooser->callingView;
  short index = -1, column = -1;
  const int kind =
      calling != nullptr ? getVfNrFromButtonWidget(chooser->callerWidget, calling, &index, &column)
                         : 0;
  // A kind other than 0 can only come from the lookup, which needs a calling view, so "calling" is
  // not null where the field is used. The index is checked against the field array before it is
  // used.
  const ViewField* field =
      kind != 0 && index >= 0 && index < kMaxViewFields ? calling->fields[index] : nullptr;
  if (field != nullptr && kind == WTYP_TEXT) {
    const short table = field->binding[kRoleValueTable][0];
    const short boundColumn = field->binding[kRoleValueColumn][0];
    qm_valcpy(calling->tables, table, boundColumn, path.c_str());
    qmVw_ShowValue2Field(widget, calling, table, boundColumn, path.c_str());
  } else if (field != nullptr && kind == WTYP_PICTURE) {
    takePicture(widget, calling, field, path);
  }
  UnmapWidget_CB(widget, chooser, nullptr);
}

// An event handler, so it filters for button presses itself. The leading "*" in the name lets the
// menu be found at any depth below the parent.
void ShowPopupMenu_CB(Widget, XtPointer client, XEvent* event, Boolean*) {
  auto* field = static_cast<ViewField*>(client);
  if (field == nullptr || event == nullptr || event->type != ButtonPress) return;
  // The value-list menu is the pop-up child of the field's parent.
  Widget button = field->valueListButton;
  Widget parent = button != nullptr ? XtParent(button) : nullptr;
  Widget menu = parent != nullptr ? XtNameToWidget(parent, "*option_menu") : nullptr;
  if (menu == nullptr) return;
  // The position is taken from the button event and must be set before the menu is managed, since
  // managing makes it appear.
  XmMenuPosition(menu, &event->xbutton);
  XtManageChild(menu);
}

// Turns keypad plus or minus into Return. The synthetic key is not a sign, so this handler ignores
// it when it comes round again. Nothing is sent if the widget cannot take the focus.
void KeypadSignReturn_CB(Widget widget, XtPointer, XEvent* event, Boolean*) {
  if (event == nullptr || event->type != KeyPress) return;
  const KeySym key = XLookupKeysym(&event->xkey, 0);
  if (!isKeypadSign(key)) return;
  if (!XmProcessTraversal(widget, XmTRAVERSE_CURRENT)) return;
  pressKey(widget, event->xkey, XK_Return);
}

// Clears in one of two ways. A field bound to a program variable has that variable zeroed;
// otherwise the record of its table is reset to defaults and shown again.
void ClearFieldButton_CB(Widget widget, XtPointer client, XtPointer) {
  auto* field = static_cast<ViewField*>(client);
  if (field == nullptr) return;
  ViewRecord* view = field->owner;
  if (field->variable != nullptr) {
    qmVw_ZeroVariable(widget, field, nullptr);
    _qmVw_SyncVariableValues2Fields_CB(widget, field, nullptr);
    // Runs after the variable and the display are cleared, so the routines find the new state.
    // They get the field's widget, not the clear button.
    qm_ExecuteUserDefinedRoutines(field->widget, field, view, EV_VALUE_ASSIGNED);
    return;
  }
  // Slot 0 does not count as a table here; valid numbers run from 1 to kTableSlots - 1.
  const short table = field->binding[kRoleValueTable][0];
  if (view == nullptr || table <= 0 || table >= kTableSlots || view->tables[table] == nullptr)
    return;
  // Works on the columns of the table as a whole, so other fields bound to the same table are
  // reset too.
  qmSql_SetTblValues2Defaults(view->tables[table]->columns, table);
  qmSql_DB2View(widget, view, table, field->linkGroup, 0, 0);
}

// The pressed widget must carry a char pointer as its user data. The text is not freed here and
// stays with whoever attached it.
void TakeUserData2Field_CB(Widget widget, XtPointer client, XtPointer) {
  auto* field = static_cast<ViewField*>(client);
  if (field == nullptr) return;
  char* text = nullptr;
  XtVaGetValues(widget, XmNuserData, &text, nullptr);
  qmVw_SetValueToTextfieldWidget(field->widget, text, field);
}

// Passes over empty slots, fields that are not grids and grids that are not editable.
void CommitGridEdits_CB(Widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  // The loop counts in the view's own currentFieldIndex, so code run by a commit sees the grid's
  // index there. A commit that changed it would shift the loop.
  for (view->currentFieldIndex = 0;
       view->currentFieldIndex < view->lastFieldIndex && view->currentFieldIndex < kMaxViewFields;
       ++view->currentFieldIndex) {
    const ViewField* field = view->fields[view->currentFieldIndex];
    if (field != nullptr && field->wtyp == WTYP_TABLE && field->editable != 0)
      qmTbl_CommitEdit(field->widget, 1);
  }
}

// Lets Return, keypad Enter and the keypad signs press a button by sending it a space. Space is
// not among the keys accepted here, so the synthetic event does not trigger this handler again.
void ButtonKeyActivate_CB(Widget widget, XtPointer, XEvent* event, Boolean*) {
  if (event == nullptr || event->type != KeyPress) return;
  const KeySym key = XLookupKeysym(&event->xkey, 0);
  if (key != XK_Return && key != XK_KP_Enter && !isKeypadSign(key)) return;
  if (!XmProcessTraversal(widget, XmTRAVERSE_CURRENT)) return;
  pressKey(widget, event->xkey, XK_space);
}
