// Text fields: qmVw_CreateTextfield builds the entry of the open field of a
// view with its label or selection and clear buttons, the ".." value list,
// the unit sign of amounts and percentages, the zoom marker (a click notes
// a field without input for the zoom view), the tool tip
// and the initial value of a bound variable, and installs the callbacks of
// text_field_checks.cpp.
#include "qm_colour_functions.h"
#include "qm_dates.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_grid.h"
#include "qm_frame.h"
#include "qm_navigation.h"
#include "qm_numtext.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "talvo_program.h"

#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kTextTipField = 3;
constexpr int kTextTipDuration = 5000;
// Size of the pointer area at the start of the value-list buffer: one pointer for every option
// slot plus one for the closing null. fillValueList puts the texts behind it, so both must use
// this same figure.
constexpr int kValueListPointerBytes = (kColumnOptionSlots + 1) * sizeof(char*);

// Tab without Shift, Meta or Alt acts as Return; the clipboard keys.
constexpr const char kEntryTranslations[] =
    "~Shift ~Meta ~Alt <Key>Tab: activate()\n"
    "Ctrl<Key>x: cut-clipboard()\n"
    "Ctrl<Key>c: copy-clipboard()\n"
    "Ctrl<Key>v: paste-clipboard()";

bool isEmptyFieldText(const char* text) { return text == nullptr || text[0] == '\0'; }

// Table numbers start at 1, so 0 and negative numbers give null. A record without columns counts
// as no table, which lets callers use the result without testing columnCount themselves.
const TableRecord* tableOf(short table) {
  if (table <= 0 || table >= kTableSlots) return nullptr;
  const TableRecord* record = db[table];
  return record != nullptr && record->columnCount > 0 ? record : nullptr;
}

// The column is held below both the count in the record and the fixed size of the pointer array,
// so a count larger than the array cannot lead past its end. Column 0 passes here, and the slot
// itself may still hold null.
const ColumnRecord* columnOf(short table, short column) {
  const TableRecord* record = tableOf(table);
  if (record == nullptr || column < 0 || column >= record->columnCount || column >= kColumnSlots)
    return nullptr;
  return record->columns[column];
}

// Stricter than columnOf: column 0 is refused as well. A non-null result has a count of at least
// 1, though single texts in it may be null, so callers still test those.
const ColumnOptionList* allowedValues(short table, short column) {
  if (table < 1 || column < 1) return nullptr;
  const ColumnRecord* record = columnOf(table, column);
  if (record == nullptr || record->options == nullptr || record->options->count < 1)
    return nullptr;
  return record->options;
}

// A binding the metadata lacks is reported and dropped: the field is built
// unbound and the form opens.
void checkBindings(ViewField* field, const char* label) {
  for (int slot = 0; slot < kBindingSlots; ++slot) {
    // References into the field, so the zeros written at the end of the loop clear the binding
    // itself.
    short& table = field->binding[kRoleValueTable][slot];
    short& column = field->binding[kRoleValueColumn][slot];
    // A slot counts as unused when both numbers are 0. Table 0 with column 5 is still checked and
    // ends in the "no table" message.
    if (table == 0 && column == 0) continue;
    std::string line;
    if (tableOf(table) == nullptr) {
      line = _gtprintf("%s %s %d\tno table %d in textfield:[%s], %s, wrong database?\n",
                       "vrn4view", "_Proof4DB", 1519, table, label, "qmVw_CreateTextfield");
    } else if (columnOf(table, column) == nullptr) {
      line = _gtprintf(
          "%s %s %d\tNo fieldnr %d in table %d.\tTextfield:[%s], in Func:[%s], wrong database?\n",
          "vrn4view", "_Proof4DB", 1533, column, table, label, "qmVw_CreateTextfield");
    } else {
      continue;
    }
    qm_Error(QM_ERR_PROGRAM, line.c_str(), "vrn4view", "_Proof4DB", slot == 0 ? 1519 : 1533);
    // Later steps look up allowed values through these two numbers. With 0 in both, allowedValues
    // returns null, and the field keeps the width passed in and gets no values from this binding.
    table = 0;
    column = 0;
  }
}

Dimension widthOf(Widget widget) {
  Dimension width = 0;
  XtVaGetValues(widget, XmNwidth, &width, nullptr);
  return width;
}

Dimension heightOf(Widget widget) {
  Dimension height = 0;
  XtVaGetValues(widget, XmNheight, &height, nullptr);
  return height;
}

// Accepts null text, which becomes an empty string. The caller owns the result and must release it
// with XmStringFree once the widget has been created, since Motif widgets keep their own copy.
XmString textCompound(const char* text, const char* tag) {
  return XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(text)),
                            const_cast<char*>(tag));
}

// A push button left of `rightNeighbourX` (its right edge 2 pixels left).
Widget sideButton(Widget parent, const char* text, const char* tip, XtCallbackProc callback,
                  XtPointer client, const char* colour, int rightNeighbourX, int y) {
  XmString label = textCompound(text, qm_GetButtonFont());
  WidgetArgs args;
  args.renderTable().set(XmNlabelString, label).set(XmNtraversalOn, False).set(XmNy, y);
  Widget button = XtCreateWidget("qum_pushbutton", xmPushButtonWidgetClass, parent, args.list(),
                                 args.count());
  XmStringFree(label);
  // The width follows from the label and font, so it can be read back only after creation, and x
  // is set in a second step. With the neighbour at 100 and a button 30 wide, x becomes 68 and the
  // right edge 98. A label too long for the space starts at 0 and reaches over the neighbour's
  // position. The button stays unmanaged until manageFieldWidgets.
  XtVaSetValues(button, XmNx, std::max(0, rightNeighbourX - 2 - static_cast<int>(widthOf(button))),
                nullptr);
  AddTip2Widget(button, tip, kTextTipField, kTextTipDuration);
  XtAddCallback(button, XmNactivateCallback, callback, client);
  if (!isEmptyFieldText(colour))
    XtVaSetValues(button, XmNbackground, static_cast<Pixel>(fn_getcolor(colour)), nullptr);
  LastWidget = button;
  return button;
}

void selectionRoutine_CB(Widget widget, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  short index = 0;
  short column = 0;
  // The client data is the view, so the field has to be found from the button that was pressed. A
  // result of 0 ends the callback before index is used.
  if (getVfNrFromButtonWidget(widget, view, &index, &column) == 0) return;
  ViewField* field = view->fields[index];
  if (field->selectionRoutine != nullptr) field->selectionRoutine(widget, view, nullptr);
}

// The allowed values of the link or value binding, copied into
// the field's value-list buffer (pointers first, then the texts).
void fillValueList(ViewField* field) {
  // A list that already has entries is kept, so values set before the field is created win over
  // those from the metadata.
  if (field->valueList != nullptr && field->valueList[0] != nullptr) return;
  if (field->ownedValueList == nullptr) return;
  // A link counts when both its table and its column are set; otherwise the value binding supplies
  // the options. The two sources are not merged: a complete link without options leaves the list
  // empty.
  const bool linked = field->binding[kRoleLinkTable][0] != 0 &&
                      field->binding[kRoleLinkColumn][0] != 0;
  const int role = linked ? kRoleLinkTable : kRoleValueTable;
  // The column is read from role + 1, so kRoleLinkColumn must directly follow kRoleLinkTable, and
  // kRoleValueColumn must directly follow kRoleValueTable.
  const ColumnOptionList* options =
      allowedValues(field->binding[role][0], field->binding[role + 1][0]);
  if (options == nullptr) return;
  char* buffer = field->ownedValueList;
  auto** pointers = reinterpret_cast<char**>(buffer);
  // Texts start behind the pointer area and are packed with their NULs. For "AB" and "C" the
  // offsets are kValueListPointerBytes and kValueListPointerBytes + 3, and used ends at
  // kValueListPointerBytes + 5.
  std::size_t used = kValueListPointerBytes;
  int count = 0;
  for (int i = 0; i < options->count && i < kColumnOptionSlots; ++i) {
    const char* text = qm_field::orEmpty(options->texts[i]);
    const std::size_t length = std::strlen(text) + 1;
    // The first text that does not fit ends the list. Earlier entries stay whole, and no text is
    // stored in part.
    if (used + length > static_cast<std::size_t>(kValueListBufferSize)) break;
    std::memcpy(buffer + used, text, length);
    pointers[count++] = buffer + used;
    used += length;
  }
  // The loop stores at most kColumnOptionSlots pointers, so the closing null has its reserved
  // slot. buildValueList relies on it to find the end.
  pointers[count] = nullptr;
  // valueList now points into ownedValueList, so that buffer must live as long as the list is
  // used.
  field->valueList = const_cast<const char**>(pointers);
}

// The ".." button and its pop-up menu, continued in cascades
// labelled "..." where a menu would outgrow the screen.
void buildValueList(ViewField* field, Widget parent, int x, int y) {
  if (field->valueList == nullptr || field->valueList[0] == nullptr) {
    field->valueListButton = nullptr;
    LastWidget = nullptr;
    return;
  }
  XmString dots = textCompound("..", qm_GetLabelFont());
  WidgetArgs args;
  args.renderTable().set(XmNlabelString, dots).set(XmNtraversalOn, False);
  args.set(XmNx, x).set(XmNy, y);
  args.set(XmNforeground, static_cast<Pixel>(fn_getcolor("grey60")));
  Widget button =
      XtCreateManagedWidget("label", xmPushButtonWidgetClass, parent, args.list(), args.count());
  XmStringFree(dots);
  if (!isEmptyFieldText(field->helpText)) AddTip2Widget(button, field->helpText, kTextTipField, kTextTipDuration);
  Widget menu = XmCreatePopupMenu(parent, const_cast<char*>("option_menu"), nullptr, 0);
  // The button has no activate callback; the press itself opens the menu, with the field as client
  // data.
  XtAddEventHandler(button, ButtonPressMask, False, ShowPopupMenu_CB, field);
  const int screenHeight = HeightOfScreen(XtScreen(parent));
  Dimension spacing = 0;
  XtVaGetValues(menu, XmNspacing, &spacing, nullptr);
  int sum = 0;
  for (int i = 0; field->valueList[i] != nullptr; ++i) {
    const char* text = field->valueList[i];
    Widget entry = nullptr;
    // An empty text in the list becomes a separator line, which cannot be chosen.
    if (text[0] == '\0') {
      entry = XtVaCreateManagedWidget("sep", xmSeparatorWidgetClass, menu, nullptr);
    } else {
      XmString label = textCompound(text, qm_GetNormalFont());
      // XmNuserData holds the pointer from the list, not a copy of the text. The list must
      // therefore stay unchanged in memory while the menu exists.
      entry = XtVaCreateManagedWidget("option_button", xmPushButtonWidgetClass, menu,
                                      XmNlabelString, label, XmNuserData, text, nullptr);
      XmStringFree(label);
      XtAddCallback(entry, XmNactivateCallback, TakeUserData2Field_CB, field);
    }
    sum += heightOf(entry) + spacing + 4;
    // With a screen of 1000 pixels and 24 per entry, the 42nd entry brings the sum to 1008, and
    // the cascade follows it. The look at the next value prevents a cascade that opens an empty
    // menu after the last entry.
    if (sum >= screenHeight && field->valueList[i + 1] != nullptr) {
      Widget more = XmCreatePulldownMenu(menu, const_cast<char*>("option_menu"), nullptr, 0);
      XmString label = textCompound("...", qm_GetNormalFont());
      XtVaCreateManagedWidget("option_button", xmCascadeButtonWidgetClass, menu, XmNlabelString,
                              label, XmNsubMenuId, more, nullptr);
      XmStringFree(label);
      // The following entries go into the new menu, and the height count starts again. A further
      // overflow hangs its cascade there, so long lists nest step by step.
      menu = more;
      sum = 0;
    }
  }
  field->valueListButton = button;
  LastWidget = button;
}

std::string tooltipOf(const ViewField* field) {
  const std::string help = qm_field::orEmpty(field->helpText);
  // The range is added when both limits differ from 0. Limits of 1.5 and 20 show as '1.5' and
  // '20', because %g drops trailing zeros. Without a range the help text stands alone, and it may
  // be empty, in which case no tip is added to the entry.
  if (field->typingLimits[0] != 0.0F && field->typingLimits[1] != 0.0F) {
    const double low = field->typingLimits[0];
    const double high = field->typingLimits[1];
    if (!help.empty())
      return _gtprintf("%s\n%s: %s '%g' %s '%g'", help.c_str(), qm_LangTrans("Gültiger Bereich"),
                       qm_LangTrans("Von"), low, qm_LangTrans("Bis"), high);
    return _gtprintf("%s: %s '%g' %s '%g'", qm_LangTrans("Gültiger Bereich"),
                     qm_LangTrans("Von"), low, qm_LangTrans("Bis"), high);
  }
  return help;
}

// Builds one of three widgets: a scrolled text for the multi-line type, a label for a field that
// is not editable, or a text field. The multi-line test comes first, so such a field is a text
// widget even when editable is false. The text field comes back managed; the other two are managed
// later by manageFieldWidgets.
Widget createEntry(ViewField* field, Widget parent, bool editable, int x, int y) {
  const char type = field->typeLetters[0];
  const bool oneLetter = field->typeLetters[1] == '\0';
  if (type == kTypeMultiLine) {
    WidgetArgs args;
    args.renderTable().set(XmNeditMode, XmMULTI_LINE_EDIT).set(XmNwordWrap, True);
    args.set(XmNscrollHorizontal, False).set(XmNmarginHeight, 2);
    if (field->width != 0) args.set(XmNwidth, field->width);
    // Comes to one font height more than the number of lines: 3 lines give (30 + 10) * 0.1 = 4, so
    // a font height of 16 makes 64 pixels.
    if (field->lines != 0)
      args.set(XmNheight, static_cast<int>(qm_LayoutUnits().fontHeight *
                                           ((field->lines * 10 + 10) * 0.1)));
    Widget text = XmCreateScrolledText(parent, const_cast<char*>("texteingabe"), args.list(),
                                       args.count());
    // Motif returns the text widget, but its scrolled window is what sits in the parent, so the
    // position belongs to the window. The text widget is returned, as the callbacks and the value
    // need it.
    Widget window = XtParent(text);
    if (x != 0) XtVaSetValues(window, XmNx, x, nullptr);
    if (y != 0) XtVaSetValues(window, XmNy, y, nullptr);
    XtOverrideTranslations(text, XtParseTranslationTable(kEntryTranslations));
    return text;
  }
  WidgetArgs args;
  args.renderTable().set(XmNwidth, field->width).set(XmNx, x).set(XmNy, y);
  args.set(XmNmarginHeight, 2);
  if (!editable) {
    unsigned char alignment = XmALIGNMENT_BEGINNING;
    // Alignment by type applies to one-letter types; longer type strings stay at the left even if
    // they start with one of these letters.
    if (oneLetter && (type == kTypeNumber || type == kTypeInteger || type == kTypePercent ||
                      type == kTypeMoney))
      alignment = XmALIGNMENT_END;
    if (oneLetter && (type == kTypeDate || type == kTypeTime)) alignment = XmALIGNMENT_CENTER;
    // Without this the label would resize to fit each new text and lose the width laid out for the
    // field.
    args.set(XmNalignment, alignment).set(XmNrecomputeSize, False);
    return XtCreateWidget("texteingabe", xmLabelWidgetClass, parent, args.list(), args.count());
  }
  args.set(XmNcursorPositionVisible, False);
  Widget entry = XtCreateManagedWidget("texteingabe", xmTextFieldWidgetClass, parent, args.list(),
                                       args.count());
  XtOverrideTranslations(entry, XtParseTranslationTable(kEntryTranslations));
  return entry;
}

// The binding: bindings the metadata lacks dropped, the label and the type
// letters stored (a text variable takes "A" in capitals).
void bindField(ViewField* field, const char* labelText, const char* type, const char* mode) {
  // Must run before widthForValues and fillValueList, which read the bindings and should find only
  // those the metadata knows.
  checkBindings(field, labelText);
  qm_field::fillTerminated(field->labelText, labelText);
  // A text variable overrides both type and mode passed by the caller.
  if (field->textVariable != 0) {
    qm_field::fillTerminated(field->typeLetters, "A");
    field->upperCase = 1;
  } else {
    qm_field::fillTerminated(field->typeLetters, type != nullptr ? type : "");
    field->upperCase = mode != nullptr && std::strcmp(mode, "U") == 0 ? 1 : 0;
  }
}

// The width in characters: wide enough for the longest allowed value of a
// bound column that has such values.
short widthForValues(const ViewField* field, short width) {
  // Looks at the value binding alone; a link binding has no influence on the width.
  const ColumnOptionList* options =
      allowedValues(field->binding[kRoleValueTable][0], field->binding[kRoleValueColumn][0]);
  if (options == nullptr) return width;
  std::size_t longest = 0;
  for (int i = 0; i < options->count && i < kColumnOptionSlots; ++i)
    if (options->texts[i] != nullptr) longest = std::max(longest, std::strlen(options->texts[i]));
  // Replaces the width passed in, even a larger one. A longest value of 6 characters gives 120,
  // which placeField then converts with units.width.
  return static_cast<short>(20 * longest);
}

// The geometry of the field in layout units.
void placeField(ViewField* field, const LayoutUnits& units, short labelWidth, short row,
                short width, short lines, char editable) {
  field->labelWidth = labelWidth;
  field->row = row;
  // The converted width is stored and later used by createEntry as XmNwidth, while labelWidth and
  // row are kept as passed.
  field->width = units.width(width);
  field->lines = lines;
  field->lineHeight = static_cast<short>(units.fontHeight * 1.5);
  field->editable = editable != 0 ? 1 : 0;
  field->wtyp = WTYP_TEXT;
}

// Left of the entry: the selection button (with the clear button left of
// it where the field takes no input) or the label.
void buildButtonsOrLabel(ViewRecord* view, ViewField* field, Widget parent, bool acceptsInput,
                         int x, int y) {
  // A field with a selection routine shows its label text on the selection button and gets no
  // separate label.
  if (field->selectionRoutine != nullptr) {
    int rightNeighbour = x;
    // The clear button is built first, next to the entry, and the selection button is then placed
    // to its left. With x at 200 and a clear button 20 wide, that button starts at 178; a
    // selection button 60 wide then starts at 116. kFlagForceFind suppresses the clear button.
    if (!acceptsInput && (field->flags & kFlagForceFind) == 0) {
      field->clearButton = sideButton(parent, "X", "Setzt das Feld auf die Vorgaben zurück.",
                                      ClearFieldButton_CB, field, field->buttonColour,
                                      rightNeighbour, y);
      Position clearX = 0;
      XtVaGetValues(field->clearButton, XmNx, &clearX, nullptr);
      rightNeighbour = clearX;
    }
    field->selectionButton = sideButton(parent, field->labelText,
                                        "Die Auswahl, die für dieses Feld gültig ist.",
                                        selectionRoutine_CB, view, field->buttonColour,
                                        rightNeighbour, y);
  } else if (field->labelText[0] != '\0') {
    XmString text = textCompound(field->labelText, qm_GetLabelFont());
    WidgetArgs args;
    args.renderTable().set(XmNlabelString, text).set(XmNy, y).set(XmNtraversalOn, False);
    Widget labelWidget = XtCreateManagedWidget("qum_label", xmLabelWidgetClass, parent,
                                               args.list(), args.count());
    XmStringFree(text);
    XtVaSetValues(labelWidget, XmNx, std::max(0, x - 2 - static_cast<int>(widthOf(labelWidget))),
                  nullptr);
    field->label = labelWidget;
    LastWidget = labelWidget;
  }
}

// The currency sign or "%" right of an amount or percentage entry.
void buildUnitSign(ViewField* field, Widget parent, char unitType, int entryRight, int y) {
  // unitType is '\0' for type strings longer than one letter, so those get no sign.
  if (unitType != kTypeMoney && unitType != kTypePercent) return;
  const char* sign = unitType == kTypePercent ? "%"
                                              : qm_GetWaehrungsKurzzeichen(
                                                    qm_getMandantWaehrung(parent));
  XmString text = textCompound(sign != nullptr ? sign : "", qm_GetLabelFont());
  Pixel background = 0;
  XtVaGetValues(parent, XmNbackground, &background, nullptr);
  field->unitLabel = XtVaCreateManagedWidget(
      "qum_label", xmLabelWidgetClass, parent, XmNlabelString, text, XmNx, entryRight, XmNy, y,
      XmNforeground, static_cast<Pixel>(fn_getcolor("grey60")), XmNbackground, background,
      nullptr);
  XmStringFree(text);
  LastWidget = field->unitLabel;
}

// The green marker left of an entry with a zoom view.
void buildZoomMarker(ViewField* field, Widget parent, Widget entry, int x, int y) {
  const Pixel green = static_cast<Pixel>(fn_getcolor("green"));
  // X does not accept a window of height 0, so the marker is at least one pixel high.
  const Dimension height = std::max<Dimension>(1, heightOf(entry));
  field->zoomMarker = XtVaCreateWidget("disparea", xmFormWidgetClass, parent, XmNwidth, 2,
                                       XmNheight, height, XmNx, std::max(0, x - 2), XmNy, y,
                                       XmNbackground, green, XmNforeground, green, nullptr);
}

// A field that takes no input takes no focus: a click on it notes it for the zoom
// view ("Einblenden", F9) as the focus notes an editable one.
void noteClickedField(Widget widget, XtPointer client, XEvent*, Boolean*) {
  _NotiereZoomParameter(widget, static_cast<ViewRecord*>(client), nullptr);
}

// The checks of text_field_checks.cpp on an editable entry.
void installEntryCallbacks(ViewRecord* view, ViewField* field, Widget entry, char unitType) {
  // These five get the view as client data, whereas the key handler below gets the field. They are
  // in place before the initial value is shown, so setting that value can already trigger them.
  XtAddCallback(entry, XmNfocusCallback, _AtomField_FC_CB, view);
  XtAddCallback(entry, XmNmodifyVerifyCallback, _AtomField_MV_CB, view);
  XtAddCallback(entry, XmNvalueChangedCallback, _AtomField_VC_CB, view);
  XtAddCallback(entry, XmNactivateCallback, _AtomField_CR_CB, view);
  XtAddCallback(entry, XmNlosingFocusCallback, _AtomField_LF_CB, view);
  if (unitType == kTypeMoney || unitType == kTypeInteger || unitType == kTypeNumber ||
      unitType == kTypePercent)
    XtAddEventHandler(entry, KeyPressMask, False, KeypadSignReturn_CB, field);
}

// The bound variable's value in the entry; an editable entry writes back
// every change.
void showVariableValue(ViewRecord* view, ViewField* field, Widget entry, char unitType,
                       bool editable) {
  std::string initial;
  // Without a variable, or with a type that has no text form, the entry stays as it is and no
  // write-back is installed.
  if (!qmVw_VariableText(field, &initial)) return;
  if (unitType == kTypeMoney) initial = convert2currency(initial.c_str(), 2);
  if (unitType == kTypeDate) initial = qm_convert2GermanDate(initial.c_str());
  // Motif runs the change callbacks for text set by the program too, so busy is raised meanwhile.
  // The former value is restored instead of 0, so a caller that had already raised it keeps it
  // raised.
  const unsigned char busy = view->busy;
  view->busy = 1;
  qmVw_SetValueToTextfieldWidget(entry, initial.c_str(), field);
  view->busy = busy;
  // Added after the initial text is set, so that showing the formatted value does not write it
  // back into the variable.
  if (editable) XtAddCallback(entry, XmNvalueChangedCallback, _AssignVariableValues_CB, field);
}

// The entry and the widgets beside it that were created unmanaged.
void manageFieldWidgets(ViewField* field, Widget entry) {
  if (field->typeLetters[0] == kTypeMultiLine) XtManageChild(entry);
  // Catches the label used for a field that is not editable. A text field is already managed, and
  // a multi-line text was handled in the line above.
  if (!XmIsTextField(entry) && !XmIsText(entry)) XtManageChild(entry);
  if (field->zoomMarker != nullptr) XtManageChild(field->zoomMarker);
  if (field->selectionButton != nullptr) XtManageChild(field->selectionButton);
  if (field->clearButton != nullptr) XtManageChild(field->clearButton);
}

}  // namespace

// Returns false and leaves *text untouched when there is no variable or its type is not handled;
// true means *text was replaced, possibly by an empty string.
bool qmVw_VariableText(const ViewField* field, std::string* text) {
  if (field == nullptr || field->variable == nullptr) return false;
  const void* variable = field->variable;
  // A factor closer to 0 than 0.00001 counts as not set and becomes 1.0; otherwise a field without
  // a factor would show 0 for every number.
  const double scale = std::fabs(field->scaleFactor) >= 0.00001f ? field->scaleFactor : 1.0;
  char number[64] = "";
  switch (field->variableType) {
    case kVarUnsignedByte:
      // The cast cuts the fraction off towards zero after scaling: 15 with a factor of 0.5 gives
      // 7.5 and is shown as 7. The two other integer types work the same way.
      std::snprintf(number, sizeof number, "%d",
                    static_cast<int>(*static_cast<const std::uint8_t*>(variable) * scale));
      break;
    case kVarShort:
      std::snprintf(number, sizeof number, "%d",
                    static_cast<int>(*static_cast<const std::int16_t*>(variable) * scale));
      break;
    case kVarInt:
      std::snprintf(number, sizeof number, "%d",
                    static_cast<int>(*static_cast<const std::int32_t*>(variable) * scale));
      break;
    case kVarFloat:
      // %f writes six decimals, so 2.5 first becomes 2.500000; trunczero_str then edits the buffer
      // in place.
      std::snprintf(number, sizeof number, "%f", *static_cast<const float*>(variable) * scale);
      trunczero_str(number);
      break;
    case kVarDouble:
      std::snprintf(number, sizeof number, "%f", *static_cast<const double*>(variable) * scale);
      trunczero_str(number);
      break;
    case kVarText:
    case kVarTextIgnoreCase: {
      // A text filled to its size has no NUL: never read past it.
      const auto* chars = static_cast<const char*>(variable);
      // With a size of 0 or less the length is unknown, and the text must end in a NUL.
      if (field->variableSize > 0)
        text->assign(chars, strnlen(chars, static_cast<std::size_t>(field->variableSize)));
      else
        *text = chars;
      return true;
    }
    default:
      return false;
  }
  *text = number;
  return true;
}

// Works on the field at lastFieldIndex, which must exist already and carry its bindings, flags,
// variable and routines, since the steps below read them. The order matters: binding and geometry
// first, then the entry, then the parts placed from its measured size, and last the callbacks and
// the value. Returns the entry, or null when there is no valid view, parent or open field.
Widget qmVw_CreateTextfield(ViewRecord* view, Widget parent, char editable, const char* label,
                            const char* type, const char* mode, short labelWidth, short row,
                            short width, short lines, const char* help) {
  if (view == nullptr || parent == nullptr || view->lastFieldIndex < 0 ||
      view->lastFieldIndex >= kMaxViewFields || view->fields[view->lastFieldIndex] == nullptr)
    return nullptr;
  ViewField* field = view->fields[view->lastFieldIndex];
  bindField(field, label != nullptr ? label : "", type, mode);
  const LayoutUnits units = qm_LayoutUnits();
  placeField(field, units, labelWidth, row, widthForValues(field, width), lines, editable);

  const int x = units.horpos(labelWidth);
  const int y = units.verpos(row);
  // editable picks the widget class and the callbacks, while acceptsInput also respects
  // kFlagNoInput. An editable field with that flag is still a text field with its callbacks and
  // write-back, but the user cannot type in it or reach it by traversal.
  const bool acceptsInput = editable != 0 && (field->flags & kFlagNoInput) == 0;
  buildButtonsOrLabel(view, field, parent, acceptsInput, x, y);

  Widget entry = createEntry(field, parent, editable != 0, x, y);
  field->widget = entry;
  qmVw_SetField2DefaultColor(entry, field);
  // A label has no editing resources, so this applies to the text classes.
  if (XmIsTextField(entry) || XmIsText(entry)) {
    XtVaSetValues(entry, XmNeditable, acceptsInput ? True : False, XmNtraversalOn,
                  acceptsInput ? True : False, nullptr);
    if (!acceptsInput) XtVaSetValues(entry, XmNcursorPositionVisible, False, nullptr);
  }

  // Must come before buildValueList, which makes a button only if the list has entries.
  fillValueList(field);
  const int entryRight = x + static_cast<int>(widthOf(entry));
  if (!isEmptyFieldText(help)) {
    // Help text already on the field wins over the argument. The copy makes the field independent
    // of the caller's string, and it must be in place before buildValueList and tooltipOf read it.
    if (field->helpText == nullptr) field->helpText = strdup(help);
  }
  buildValueList(field, parent, entryRight, y);

  const char unitType = field->typeLetters[1] == '\0' ? field->typeLetters[0] : '\0';
  buildUnitSign(field, parent, unitType, entryRight, y);
  if (field->zoomViewRoutine != nullptr) {
    buildZoomMarker(field, parent, entry, x, y);
    if (!acceptsInput) XtAddEventHandler(entry, ButtonPressMask, False, noteClickedField, view);
  }
  // The field takes its own copy once; the flag records that and prevents a second copy if the
  // field passes through here again.
  if (field->linkText != nullptr && field->linkTextOwned == 0) {
    field->linkText = strdup(field->linkText);
    field->linkTextOwned = 1;
  }
  const std::string tip = tooltipOf(field);
  if (!tip.empty()) AddTip2Widget(entry, tip.c_str(), kTextTipField, kTextTipDuration);

  if (editable != 0) installEntryCallbacks(view, field, entry, unitType);
  showVariableValue(view, field, entry, unitType, editable != 0);
  manageFieldWidgets(field, entry);
  // The helpers above also set LastWidget, and buildValueList may set it to null, so the entry is
  // stored at the very end.
  LastWidget = entry;
  return entry;
}
