// The kernel's parameter dialogs: live fields bound to the drawing
// parameters, described as tables (one row per field) and built by one
// builder; the shared line and hatch pages, their redraw handlers, and the
// dialogs "Parameter", "Folie auswählen.", "Folien verschieben." and
// "Plot-Parameter". Also the kernel's file choosers on the library folders.
#pragma once

#include "qm_parameters.h"
#include "qm_view.h"
#include "talvo_hooks.h"  // _ParaRefreshDrawing

#include <X11/Intrinsic.h>

#include <cstdint>
#include <span>

// --- Dialog tables -----------------------------------------------------------

enum class DialogFieldKind : std::uint8_t {
  OptionMenu,   // qmVw_CreateOptionMenuFromFile
  OptionTable,  // qmVw_CreateOptionTableFromFile
  OptionSql,    // qmVw_CreateOptionMenuFromSQL (source: the table, sqlColumn)
  TextField,    // qmVw_CreateTextfield
  Check,        // qmVw_CreateCheck
  ToggleBox,    // qmVw_CreateTogglebox
  RadioBox,     // qmVw_CreateRadiobox (its choices)
  Button,       // qmVw_CreateButton: the handler runs when it is pressed
};

// One choice of a radio box: the number its variable takes.
struct DialogChoice {
  const char* label;
  std::intptr_t value;
  const char* help;
};

// The program variable a field shows and writes, and its size in bytes.
struct DialogVariable {
  void* (*address)() = nullptr;  // null: the field is not bound
  int size = 0;
};

// A member of the drawing parameters, of their hatch or text block.
template <auto Member>
constexpr DialogVariable drawingVariable() {
  return {[]() -> void* { return &(zeichnung.*Member); }, sizeof(zeichnung.*Member)};
}
// A member of a block that the drawing parameters point to; unbound while
// the block is missing.
template <auto Block, auto Member>
constexpr DialogVariable blockVariable() {
  return {[]() -> void* {
            auto* block = zeichnung.*Block;
            return block != nullptr ? &(block->*Member) : nullptr;
          },
          sizeof((*(zeichnung.*Block)).*Member)};
}
template <auto Member>
constexpr DialogVariable hatchVariable() {
  return blockVariable<&DrawingParameters::hatchParameters, Member>();
}
template <auto Member>
constexpr DialogVariable textVariable() {
  return blockVariable<&DrawingParameters::textParameters, Member>();
}

// One field of a dialog, in the order the fields stand.
struct DialogField {
  const char* page;  // notebook page the field opens or continues; null in a one-group dialog
  const char* label;
  DialogFieldKind kind;
  DialogVariable variable;
  short type;                       // kVar... of the bound variable
  float divisor = 0.0f;             // typed value divided by it before it is stored
  int mask = 0;                     // bit mask of the variable
  float freeFactor = 0.0f;          // factor of a number typed through "Freie Eingabe"
  const char* identifier = nullptr;  // refresh group
  const char* source = nullptr;     // option file, built-in list or table
  ViewRoutine handler = nullptr;    // EV_VALUE_ASSIGNED
  const char* help = "";            // sentences joined by "\n"
  bool secondColumn = false;        // starts the page's second column at the top row
  bool fixedText = false;           // a text of the variable's full size keeps no NUL
  short width = 0;                  // text fields: width in layout units
  short sqlColumn = 0;              // OptionSql: the table's column
  short lines = 0;                  // text fields: more than 1 makes a multi-line field
  const char* const* valueList = nullptr;  // text fields: offered values, null-terminated
  std::span<const DialogChoice> choices = {};  // RadioBox
  unsigned char flags = 0;          // field flags (kFlag...) besides those of numeric fields
  char mnemonic = 0;
  const char* accelerator = nullptr;      // translation, e.g. "Ctrl<Key>m"
  const char* acceleratorText = nullptr;  // shown, e.g. "Strg-m"
  const char* background = nullptr;       // Button: colour name
  bool framed = false;  // RadioBox: in a frame titled with the label, filling its group
};

// The buttons of a modal dialog: the first (kButtonOk) answers
// kAnswerChosen; the cancel button (kButtonCancel), Escape and closing the
// window answer kAnswerCancelled.
struct DialogAnswers {
  const char* accept;  // labels of the two buttons
  const char* cancel;
};

// A dialog: its function name (the memory tag and field tag), title,
// layout, buttons and fields.
struct DialogTable {
  const char* tag;
  const char* title;
  bool notebook;
  std::uint32_t buttons;  // kButton... mask
  std::span<const DialogField> fields;
  // Notebook dialogs: fields of one group below the notebook, stretched to
  // the buttons, in a frame titled `belowTitle` when that is not null.
  std::span<const DialogField> below = {};
  const char* belowTitle = nullptr;
  // Set: the dialog is modal, and every raise returns once it is answered
  // (ViewRecord::answer).
  const DialogAnswers* answers = nullptr;
};

// Refresh groups of the layer and line-type menus.
inline constexpr char kLayerMenuGroup[] = "_TALVO_LAYER_OPTIONMENUE_CB";
inline constexpr char kLineTypeMenuGroup[] = "_TALVO_LTYPE_OPTIONMENUE_CB";

// Builds the dialog into *view on the first call and raises it on every
// call (a null parent: on the top level); a modal dialog is down again and
// answered on return. Its shell, null when the view cannot be allocated or
// there is no top level (no display). A builder whose
// notebook takes shared pages passes them in `pages` (called with the
// notebook and the view after the table's own fields).
using SharedPages = void (*)(Widget notebook, ViewRecord* view);
Widget qmCAD_ParameterDialog(ViewRecord** view, Widget parent, const DialogTable& table,
                             std::span<const SharedPages> pages = {});
// Adds the fields of a table to an existing notebook of the view, under the
// table's tag.
void qmCAD_AddDialogPages(Widget notebook, ViewRecord* view, const DialogTable& table);
// Adds the fields of a table as one managed group into `parent`; the group.
Widget qmCAD_AddDialogGroup(Widget parent, ViewRecord* view, const DialogTable& table);

// --- Handlers and shared pages ---------------------------------------------------

// Rebuilds the display list from the drawing and redraws.
int _ParaReloadDrawing(Widget widget, ViewRecord* view, XtPointer callData);
// The pages "Stift", "Farbe" and "Misc" of the line parameters.
void _LinienStandardParameter(Widget notebook, ViewRecord* view);
// The page "Schraffur" of the hatch parameters.
void _HatchParameter(Widget notebook, ViewRecord* view);

// Set to 1 by every change in "Plot-Parameter"; the running plot rebuilds
// its frame.
extern std::uint8_t Global_DruckParameterChangedFlag;

Widget dialog_selclayer_Create(Widget parent);
// "Darstellung": what the windows show and how. "Perspektive" is bound to
// the window current at each raise. The shape of a toolkit callback; only
// the widget is read.
Widget dialog_detailview_Create(Widget parent, XtPointer unused = nullptr,
                                XtPointer unusedToo = nullptr);
// The parameter dialogs the commands open: build on first use, show, return
// the shell.
Widget dialog_linepara_Create(Widget parent);
Widget dialog_movelayer_Create(Widget parent);
Widget dialog_DruckParameter_Create(Widget parent);
Widget dialog_surfpara_Create(Widget parent);
Widget dialog_texturpara_Create(Widget parent);
Widget dialog_bumppara_Create(Widget parent);
Widget dialog_Light_Create(Widget parent);

// --- File choosers ------------------------------------------------------------------
// Each opens the file chooser on its library folder and name and returns
// its shell; the choice starts what it is for.

// "Zeichnungsauswahl": loads the chosen drawing after asking to leave the
// current one. The shape of a toolkit callback; only the widget is read.
Widget dialog_loadfile_Create(Widget parent, XtPointer unused = nullptr,
                              XtPointer unusedToo = nullptr);
// "Elementeauswahl": the chosen element starts `command`.
Widget dialog_loadelement_Create(Widget parent, short command);
// "Wandöffnung Auswahl" (105 ", fest", 106 ", skalierbar"): the chosen
// opening starts `command`, to be prepared anew.
Widget dialog_loadwallopening_Create(Widget parent, short command);
// "Schraffurauswahl": the hatch symbol.
Widget _dialog_loadsymbol_Create();
// "Bitmap Auswahl" (command 92), "Prozedural Auswahl" and "Boden Auswahl"
// (91), "Bump Auswahl" (93): the texture goes to modulglobal.
Widget dialog_bitmaptextur_Create(Widget parent, XtPointer unused = nullptr,
                                  XtPointer unusedToo = nullptr);
Widget dialog_prozeduraltextur_Create(Widget parent, XtPointer unused = nullptr,
                                      XtPointer unusedToo = nullptr);
Widget dialog_OpenGLLadeBoden_Create(Widget parent, XtPointer unused = nullptr,
                                     XtPointer unusedToo = nullptr);
Widget dialog_bumptextur_Create(Widget parent, XtPointer unused = nullptr,
                                XtPointer unusedToo = nullptr);
// "Hintergrund Auswahl": loads the sky picture and redraws.
Widget dialog_OpenGLLadeHimmel_Create(Widget parent, XtPointer unused = nullptr,
                                      XtPointer unusedToo = nullptr);
