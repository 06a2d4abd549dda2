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

// The colour setters below set nothing where the widget already shows the
// colours (a set-value on a focused field asks the X server about it).
// Foreground and background from colour names.
void qmVw_SetFieldColours(Widget widget, const char* foreground, const char* background);
// Active pair (state true) or Passiv pair of DrawingParameters.
void qmVw_SetField2StateColor(Widget widget, bool state);
// The field's own pixels when either is set; else Passiv for no-save or
// no-input fields, else the state colour of its editable flag.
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

// --- Option menus ----------------------------------------------------------------
// All act on the view's open field. Its option list holds up to 4096
// entries of label, value and colour (128-byte copies, cut at a character);
// a separator entry has three null texts. Sources: an option file
// "<QM_USE>/dlg/<name>" of label|value|colour lines, or one of the built-in
// lists "AVAILABLE_QUILMER_FONTS", "..._LAYER", "..._LINETYPES",
// "..._COLORS", "..._USERS", "..._GROUPS", "..._HOSTS".

// Reads the source into a new option list and builds the option menu with
// its label; null when no entry was read.
Widget qmVw_CreateOptionMenuFromFile(ViewRecord* view, Widget parent, char editable,
                                     const char* label, const char* source, short x, short y,
                                     const char* help);
// Reads the source and builds an option table: a button showing the entry
// of the bound variable that opens the selection grid "Farbauswahl"; null
// when no entry was read.
Widget qmVw_CreateOptionTableFromFile(ViewRecord* view, Widget parent, char editable,
                                      const char* label, const char* source, short x, short y,
                                      const char* help);
// Stores the arguments in the field (kind 11) and builds the option
// table's button; the label "SET2LABEL" puts the button where the label
// would stand.
Widget buildoptiontable(ViewRecord* view, Widget parent, const char* label, char editable,
                        short x, short y, int unused, const char* help);
// Builds the option menu from the values of one column of an office table
// (the current client's rows, in order, at most 4095); null when the query
// fails or gives no row.
Widget qmVw_CreateOptionMenuFromSQL(ViewRecord* view, Widget parent, char editable,
                                    const char* label, const char* tableName, int column, short x,
                                    short y, const char* help);
// A button like an option table's showing the current choice, without the
// selection grid (kind 19); prints its progress on standard output.
Widget buildoptionmenu_NEU(ViewRecord* view, Widget parent, const char* label, char editable,
                           short x, short y, int unused, const char* help);
// Builds the option menu from the entries already in the list.
Widget qmVw_CreateOptionMenuFromArray(ViewRecord* view, Widget parent, char editable,
                                      const char* label, short x, short y, const char* help);
// Appends an entry (the label "LINE": a separator); nothing on a full list.
void qmVw_AddOptionItem(ViewRecord* view, const char* label, const char* value,
                        const char* colour);
// Empties the list and fills it from the field's source; true when a
// choice (not only separators) was read.
bool getOptions4OptionMenu(ViewRecord* view, Widget parent);
// Fills the list from the field's option file; true when a choice was read.
bool getCBOptionsfromDatabase(ViewRecord* view);
// Stores the arguments in the field (kind 10) and builds its option menu:
// the label ending 2 pixels left of x, the menu at x - 11, split into panes
// of the screen's height; the bound variable picks the shown entry, else
// gets the first entry's value.
Widget buildoptionmenu(ViewRecord* view, Widget parent, const char* label, char editable,
                       short x, short y, char fixedFont, const char* help);
// Labels of option-menu buttons built afterwards pass through the message
// catalogue.
void qm_UseLanguageTranslation4OptionMenuItems(bool on);
// The dash picture of the line type with `text` for each set bit of its
// mask (scratch ring, below 1280 bytes, cut at a character).
char* getlinientypenbezeichnung(int unused, int number, const char* text);
// The kernel's name of layer 0 to 256 as a NUL-terminated copy in the
// scratch ring (at most 128 characters; empty for an unnamed layer); null
// before the layer table is allocated. A number outside 0 to 256 ends the
// program (code 5).
char* qmCAD_LayerName(short layer);

// Re-reads the options of field `number` of the view and, when any were
// read, builds its option menu again; false when nothing was read.
bool qmVw_UpdateOptionMenu(Widget unused, ViewRecord* view, short number);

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
// Shows an XPM text (byte 255 read as a double quote, "None" drawn in
// `noneColour`, white when null; a placeholder when empty or unreadable) as
// the label pixmap of a picture field.
void qmVw_ShowPicture2Field(ViewField* field, const char* value,
                            const char* noneColour = nullptr);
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
