// The fields of a view: layout units, the creators of field widgets other
// than text fields and grids, their colour rule and small callbacks, and
// the values that travel between table copies (stored form) and widgets
// (shown form by data-type letter).
#pragma once

#include <X11/Intrinsic.h>

typedef union __XmStringRec* XmString;  // as Motif declares it
struct ViewRecord;
struct ViewField;

// --- Layout units ----------------------------------------------------------
// From the width fw and height fh of the normal font on the top-level shell;
// every conversion truncates, 0 means not given.

// The same formulas for a given font size.
struct LayoutUnits {
  int fontWidth;
  int fontHeight;
  short horpos(short column) const;
  short verpos(short row) const;
  short width(short columns) const;
  short height(short units) const;
};
// The normal font's size on the top-level shell.
LayoutUnits qm_LayoutUnits();

short qm_AdjHorpos(short column);      // trunc(fw + fw * n * 0.12)
short qm_AdjVerpos(short row);         // trunc(trunc(fh * 0.25) + fh * n * 0.11)
short qm_AdjWidth(short columns);      // trunc(fw * n * 0.12)
short qm_AdjHeight(short units);       // trunc(fh * n * 0.1)
short qm_AdjFormOffsetTop();           // trunc(fh * 0.25)
short qm_AdjFormOffsetLeft();          // fw

// --- Colour rule -------------------------------------------------------------

// Active pair (state true) or Passiv pair of DrawingParameters.
void qmVw_SetField2StateColor(Widget widget, bool state);
// Passiv for no-save or no-input fields, else the state colour of its
// editable flag; then the field's own pixels when either is set.
void qmVw_SetField2DefaultColor(Widget widget, ViewField* field);
// Background or foreground from a colour name.
void qmVw_SetWidgetBackground(Widget widget, const char* colour);
void qmVw_SetWidgetForeground(Widget widget, const char* colour);

// --- Attachments -------------------------------------------------------------

void qmVw_Align2None(Widget widget);
void qmVw_Align2Form(Widget widget);
void qmVw_Align2RightBottomForm(Widget widget);

// --- Creators ------------------------------------------------------------------
// Each works on the open field of the view and leaves its widget in
// LastWidget (see each).

Widget qmVw_CreateLink(ViewRecord* view);
void qmVw_CreateInfo4Textfield(ViewRecord* view, Widget parent, short x, short y);
Widget qmVw_CreateCheck(ViewRecord* view, Widget parent, char editable, const char* label,
                        short x, short y, const char* help);
// The row-column (with a position) or the titled frame; LastWidget the
// row-column.
Widget qmVw_CreateTogglebox(Widget parent, const char* title, ViewRecord* view, short x, short y,
                            char notify, const char* help);
// The radio box (with a position) or the titled frame; LastWidget unchanged.
Widget qmVw_CreateRadiobox(Widget parent, const char* title, ViewRecord* view, short x, short y,
                           char notify, const char* help);
Widget qmVw_CreatePicture(ViewRecord* view, Widget parent, char editable, const char* label,
                          short x, short y, short width, short height, const char* help);
Widget qmVw_CreateSelectionBox(ViewRecord* view, Widget parent, char editable, const char* title,
                               short x, short y, short width, short height);
Widget qmVw_CreateFileselection(ViewRecord* view, Widget parent, char editable, char contents,
                                const char* title, const char* directory, const char* pattern,
                                short x, short y, short width, short height);
// `icon`: null or "" for a text button, a name ending in ".xpm" for a file
// of the icon directory, else XPM data in memory (char** cast).
Widget qmVw_CreateButton(ViewRecord* view, Widget parent, char sensitive, const char* label,
                         char mnemonic, const char* accelerator, const char* acceleratorText,
                         const char* icon, XtCallbackProc callback, XtPointer clientData,
                         short x, short y, const char* background, const char* tooltip);
Widget qmVw_CreateIcon(ViewRecord* view, Widget parent, char sensitive, const char* icon,
                       const char* label, char mnemonic, const char* accelerator,
                       const char* acceleratorText, XtCallbackProc callback,
                       XtPointer clientData, short x, short y, const char* tooltip);
Widget qmVw_CreateScrolllist(Widget parent, ViewRecord* view, const char* label, short x, short y,
                             short width, short height, const char* background,
                             const char* help);
// Widgets that touch no field.
Widget qmVw_CreateLabel(Widget parent, const char* text, short x, short y, const char* tooltip);
Widget qmVw_CreateXmLabel(Widget parent, XmString text, short x, short y, const char* tooltip);
Widget qmVw_CreateSep(Widget parent, short x, short y, short width, short margin);

// --- Callbacks of fields and buttons --------------------------------------------

// OK of a file-selection view: the chosen path goes into the calling field
// (a text field's column, or a picture's value read whole from the file).
void FileSelection2Field_CB(Widget widget, XtPointer view, XtPointer callData);
void ShowPopupMenu_CB(Widget widget, XtPointer field, XEvent* event, Boolean* goOn);
void KeypadSignReturn_CB(Widget widget, XtPointer field, XEvent* event, Boolean* goOn);
void ClearFieldButton_CB(Widget widget, XtPointer field, XtPointer callData);
void TakeUserData2Field_CB(Widget widget, XtPointer field, XtPointer callData);
void CommitGridEdits_CB(Widget widget, XtPointer view, XtPointer callData);
void ButtonKeyActivate_CB(Widget widget, XtPointer view, XEvent* event, Boolean* goOn);

// --- Values --------------------------------------------------------------------

// The text of a label, text field or text widget, newly allocated (XtFree);
// null for other classes.
char* qmVw_GetValueFromTextfieldWidget(Widget widget);
// Writes a text into the widget of the field (labels keep their laid-out
// size where the field records one).
void qmVw_SetValueToTextfieldWidget(Widget widget, const char* value, ViewField* field);
// Shows a stored value in the field by its data-type letter.
void qmVw_PutValue2Field(Widget widget, ViewField* field, const char* value);
void qmVw_PutValue2FieldNumber(ViewRecord* view, short number, const char* value);
// The stored form of the shown value (a buffer valid until the next call);
// mode 1 cuts a text field's text at the cursor beyond position 1.
char* qmVw_GetValueFromField(Widget widget, ViewField* field, short mode);
char* qmVw_GetValueFromFieldNumber(ViewRecord* view, short number, short mode);
// Hides field n while it is empty when it has the hide-if-empty bit.
void qmVw_HideIfEmptyField(Widget widget, ViewRecord* view, short number);
// Shows the value in every field bound to (table, column).
void qmVw_ShowValue2Field(Widget widget, ViewRecord* view, short table, int column,
                          const char* value);
