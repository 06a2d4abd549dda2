// The records of the form toolkit: one ViewRecord per open form, dialog,
// list or report, its ViewFields with their event tables and grid columns,
// and the constants that builders and framework share (field kinds, event
// codes, flag bits, binding roles); the allocation, registration and
// freeing of views, fields and columns, the look-up of fields by
// identifier, and the dispatch of field events.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>
#include <cstdio>

#include "qm_sqlmeta.h"

struct ViewRecord;
struct MenuDescription;

// A routine of a view, called as (widget, view, call data): event routines
// of banks 0 to 6, selection, zoom, button, documentation and slot routines.
// Where the caller reads the result, a check reads its low byte as the
// truth value (0 false).
using ViewRoutine = int (*)(Widget widget, ViewRecord* view, XtPointer callData);
// An event routine of bank 7: it also receives the event code.
using ViewCodeRoutine = int (*)(Widget widget, ViewRecord* view, XtPointer callData,
                                short code);

// --- The report engine's records ---------------------------------------------

inline constexpr int kReportLevels = 17;       // levels 0..16
inline constexpr int kReportSlotKinds = 4;     // 0 footer, 1 header, 2 and 3 unused
inline constexpr int kReportBreakKeys = 8;     // break keys per level
inline constexpr int kBreakKeySize = 128;
inline constexpr int kReportTitleSize = 1280;
inline constexpr int kSpoolNameSize = 1024;
inline constexpr int kPaperNameSize = 16;
inline constexpr int kReportColourSize = 256;
inline constexpr int kFontFamilySize = 130;
inline constexpr int kPrinterNameSize = 64;
inline constexpr int kCommandOptionsSize = 1024;
inline constexpr int kReservedTextSize = 16;

// The values of a printer definition file ("*.prd"), in the order the file
// gives them after its version line; margins in millimetres as read.
struct PrinterDefinition {
  char printerName[kPrinterNameSize];
  std::int16_t conversion;  // 0 PostScript, 1 HPGL/2, 2 EPS, 3 PDF
  char commandOptions[kCommandOptionsSize];
  std::int16_t outputMode;  // 1 lpr, 2 file, 3 preview, 4 fax, 5 e-mail, 6 kprinter
  float hpglStepX, hpglStepY;  // mm per plotter unit
  float marginLeft, marginRight, marginTop, marginBottom;
  char reservedText[kReservedTextSize];
  std::uint8_t hpglRotate;
  std::uint8_t solidFill;
};

// The report part of a view record: spool, paper and margins (inches),
// printable area, font and colour state, page and line counters, the values
// of the printer definition, the report slots and the break keys.
struct ReportState {
  char title[kReportTitleSize];
  char spoolName[kSpoolNameSize];
  std::FILE* spool;  // null when no report output is open
  char paper[kPaperNameSize];  // "" means "A4"
  std::uint8_t landscape;
  std::uint8_t noLetterhead;
  float paperWidth, paperHeight;
  float marginLeft, marginRight, marginTop, marginBottom;
  float printableWidth, printableHeight;
  float pointsPerInch;
  float columns;
  float linesPerPage;
  char colourName[kReportColourSize];
  char fontFamily[kFontFamilySize];
  std::int16_t fontSize;   // 0: the system print font size
  std::int16_t fontStyle;  // 1 bold, 2 and 4 normal, 3 oblique, 11/12 underline on/off
  std::uint8_t printed;
  std::uint8_t grey;
  std::int16_t pageCount;
  std::int16_t completedPages;
  std::uint8_t firstPagePending;
  float line;
  float pendingLine;
  std::int16_t lineSpacing;
  std::int16_t colourDensity;  // percent
  std::int16_t copies;
  float plotScale;
  char printerName[kPrinterNameSize];
  std::int16_t conversion;
  char commandOptions[kCommandOptionsSize];
  std::int16_t outputMode;  // the caller's request before qmRp_Init
  char reservedText[kReservedTextSize];
  std::uint8_t hpglRotate;
  std::uint8_t solidFill;
  float printerMarginLeft, printerMarginRight, printerMarginTop, printerMarginBottom;  // mm
  float hpglStepX, hpglStepY;
  ViewRoutine slots[kReportLevels][kReportSlotKinds];
  ViewRoutine bodySlots[2];
  std::uint8_t pageSlotRunning;
  std::uint8_t sectionSlotRunning;
  std::uint8_t headerOpen[kReportLevels];
  const char* breakKeySources[kReportLevels][kReportBreakKeys];
  char storedBreakKeys[kReportLevels][kReportBreakKeys][kBreakKeySize];
  const char* valuePointer;  // the text the view print prints
};

// ---------------------------------------------------------------------------
// Sizes

inline constexpr int kMaxOpenViews = 128;     // slots of CBP
inline constexpr int kMaxViewFields = 256;    // fields of a view
inline constexpr int kMaxGridColumns = 32;    // columns of a field, the last one open
inline constexpr int kMaxFinishedGridColumns = kMaxGridColumns - 1;
inline constexpr int kEventBanks = 8;
inline constexpr int kEventCodes = 64;
inline constexpr int kRetainEntries = 16;
inline constexpr int kDialogButtons = 4;
inline constexpr int kViewTitleSize = 135;    // 134 characters and the NUL
inline constexpr int kMasterKeySize = 1282;
inline constexpr int kRangeTextSize = 1280;
inline constexpr int kViewFreeAreaSize = 1032;  // bytes the view's owner keeps its own record in
inline constexpr int kBindingRoles = 10;
inline constexpr int kBindingSlots = 4;
inline constexpr int kCopyOnLeaveEntries = 32;
inline constexpr int kInfoEntries = 64;
inline constexpr int kOptionEntries = 4096;       // option list entries of a field
inline constexpr int kValueListBufferSize = 16384;
inline constexpr int kCellBufferSize = 64;
inline constexpr int kChooserBufferSize = 1280;  // directory and name buffers of a chooser

// ---------------------------------------------------------------------------
// Field kinds (ViewField::wtyp)

inline constexpr short WTYP_TEXT = 1;
inline constexpr short WTYP_CHECKBOX = 2;
inline constexpr short WTYP_TABLE = 3;
inline constexpr short WTYP_LIST = 4;
inline constexpr short WTYP_QUERY = 5;
inline constexpr short WTYP_LINK = 6;
inline constexpr short WTYP_FILESELECTION = 7;
inline constexpr short WTYP_PICTURE = 8;
inline constexpr short WTYP_FILECONTENTS = 9;
inline constexpr short WTYP_OPTIONMENU = 10;
inline constexpr short WTYP_OPTIONTABLE = 11;
inline constexpr short WTYP_RADIOBOX = 12;
inline constexpr short WTYP_TOGGLEBOX = 13;
inline constexpr short WTYP_SELECTIONBOX = 14;
inline constexpr short WTYP_BUTTON = 15;
inline constexpr short WTYP_INFO = 18;
inline constexpr short WTYP_SCROLLLIST = 20;
// The option button without selection grid (buildoptionmenu_NEU).
inline constexpr short kFieldKindOptionButton = 19;

struct FieldKindName {
  short kind;
  const char* name;
};
// The kind names the documentation generator prints.
inline constexpr FieldKindName kFieldKindNames[] = {
    {WTYP_CHECKBOX, "Checkbox"},      {WTYP_TABLE, "Tabelle"},
    {WTYP_LIST, "Liste"},             {WTYP_QUERY, "Abfrage"},
    {WTYP_LINK, "Link"},              {WTYP_FILESELECTION, "Dateiauswahl"},
    {WTYP_PICTURE, "Bild"},           {WTYP_FILECONTENTS, "Dateiinhalt"},
    {WTYP_OPTIONMENU, "Optionmenu"},  {WTYP_OPTIONTABLE, "Optiontabelle"},
    {WTYP_RADIOBOX, "Radiobox"},      {WTYP_TOGGLEBOX, "Togglebox"},
    {WTYP_SELECTIONBOX, "Auswahlbox"}, {WTYP_BUTTON, "Knopf"},
};

// ---------------------------------------------------------------------------
// Event codes: index within a bank of a FieldEventTable. Codes 7, 29, 32,
// 37 and 53 to 63 are not raised.

inline constexpr short EV_BEFORE_INSERT = 0;
inline constexpr short EV_AFTER_INSERT = 1;
inline constexpr short EV_BEFORE_UPDATE = 2;
inline constexpr short EV_AFTER_UPDATE = 3;
inline constexpr short EV_BEFORE_DELETE = 4;
inline constexpr short EV_AFTER_DELETE = 5;
inline constexpr short EV_DOUBLE_SELECT = 6;
inline constexpr short EV_DOUBLE_CLICK = EV_DOUBLE_SELECT;  // the database layer's name
inline constexpr short EV_BEFORE_LOAD = 8;
inline constexpr short EV_AFTER_LOAD = 9;
inline constexpr short EV_CHECK_INSERT = 10;
inline constexpr short EV_CHECK_DELETE = 11;
inline constexpr short EV_CHECK_UPDATE = 12;
inline constexpr short EV_FOCUS_IN = 13;
inline constexpr short EV_VALUE_CHANGED = 14;
inline constexpr short EV_VALUE_ASSIGNED = 15;
inline constexpr short EV_LEAVE_FIELD = 16;
inline constexpr short EV_RETURN = 17;
inline constexpr short EV_CHECK_RETURN = 18;
inline constexpr short EV_AFTER_RETURN = 19;
inline constexpr short EV_BEFORE_GRID_REFRESH = 20;
inline constexpr short EV_AFTER_GRID_REFRESH = 21;
inline constexpr short EV_BEFORE_GRID_ROW = 22;
inline constexpr short EV_AFTER_GRID_ROW = 23;
inline constexpr short EV_BEFORE_GRID_ROW_INSERT = 24;
inline constexpr short EV_BEFORE_GRID_ROW_UPDATE = 25;
inline constexpr short EV_CELL_ENTER = 26;
inline constexpr short EV_CELL_TRAVERSE = 27;  // a GridColumn event
inline constexpr short EV_CELL_SELECT = 28;
inline constexpr short EV_CELL_LEAVE = 30;
inline constexpr short EV_JUMP_CELL = 31;
inline constexpr short EV_BEFORE_INSERT_SQL = 33;
inline constexpr short EV_BEFORE_UPDATE_SQL = 34;
inline constexpr short EV_BEFORE_INSERT_SQL_BOUND = 35;
inline constexpr short EV_BEFORE_UPDATE_SQL_BOUND = 36;
inline constexpr short EV_BEFORE_LIST_CHOICE = 38;
inline constexpr short EV_AFTER_LIST_CHOICE = 39;
inline constexpr short EV_BEFORE_CLEAR = 40;
inline constexpr short EV_AFTER_CLEAR = 41;
inline constexpr short EV_BEFORE_RESET = 42;
inline constexpr short EV_AFTER_RESET = 43;
inline constexpr short EV_MODIFY_VERIFY = 44;
inline constexpr short EV_ROWS_CHANGED = 45;
inline constexpr short EV_RETURN_DONE = 46;
inline constexpr short EV_CELL_ACCEPTED = 47;  // a GridColumn event
inline constexpr short EV_ROW_ADDED = 48;
inline constexpr short EV_ROW_COPIED = 49;
inline constexpr short EV_ROW_MOVED = 50;
inline constexpr short EV_ROW_DELETE = 51;
inline constexpr short EV_CELL_VALUE_CHANGED = 52;  // a GridColumn event
// A GridColumn's bank-0 routine for this code is a value function (stored
// as a ViewRoutine, called as a SourceValueRoutine): the text of a
// source-bound cell when a row is filled from a user's look-up.
inline constexpr short EV_SOURCE_VALUE = 37;
using SourceValueRoutine = const char* (*)(Widget widget, ViewRecord* view, XtPointer callData);
// The two views of that slot (through void (*)(), the generic function pointer).
inline ViewRoutine asEventRoutine(SourceValueRoutine function) {
  return reinterpret_cast<ViewRoutine>(reinterpret_cast<void (*)()>(function));
}
inline SourceValueRoutine asSourceValueRoutine(ViewRoutine routine) {
  return reinterpret_cast<SourceValueRoutine>(reinterpret_cast<void (*)()>(routine));
}

// Eight banks of 64 routines; the routine for code c in bank b is entry
// b * 64 + c. Routines run in bank order; bank 7's also get the code.
struct FieldEventTable {
  ViewRoutine bank[kEventBanks - 1][kEventCodes];  // banks 0 to 6
  ViewCodeRoutine bank7[kEventCodes];
};

// ---------------------------------------------------------------------------
// Data-type letters (ViewField::typeLetters[0], GridColumn::typeLetters[0])

inline constexpr char kTypeText = 'A';
inline constexpr char kTypeMultiLine = 'M';
inline constexpr char kTypeNumber = 'N';
inline constexpr char kTypeInteger = 'I';
inline constexpr char kTypePercent = 'P';
inline constexpr char kTypeMoney = 'C';
inline constexpr char kTypeDate = 'D';
inline constexpr char kTypeTime = 'T';
inline constexpr char kTypeYesNo = 'B';  // "J" or "N"

// ---------------------------------------------------------------------------
// Flag bits of ViewField::flags and ViewField::moreFlags

inline constexpr unsigned char kFlagAutoSelection = 1;
inline constexpr unsigned char kFlagKeepContents = 2;
inline constexpr unsigned char kFlagAutoClear = 4;
inline constexpr unsigned char kFlagNoSave = 8;
inline constexpr unsigned char kFlagNoInput = 16;
inline constexpr unsigned char kFlagDisplayOnly = 32;
inline constexpr unsigned char kFlagAutoFind = 64;
inline constexpr unsigned char kFlagForceFind = 128;

inline constexpr unsigned char kMoreFlagForceInput = 1;
inline constexpr unsigned char kMoreFlagHideField = 2;
inline constexpr unsigned char kMoreFlagNewEntryOnly = 4;
inline constexpr unsigned char kMoreFlagHideWhenEmpty = 8;

struct FlagText {
  unsigned char bit;
  const char* text;
};
// The words the documentation generator prints for the flag bits.
inline constexpr FlagText kFieldFlagTexts[] = {
    {kFlagAutoSelection, "Automatische Suchauswahl"},
    {kFlagKeepContents, "Inhalt behalten"},
    {kFlagAutoClear, "Automatische Eingabelöschung"},
    {kFlagNoSave, "Kein Speichern"},
    {kFlagNoInput, "Keine Eingabe"},
    {kFlagDisplayOnly, "Nur Anzeigen"},
    {kFlagAutoFind, "Automatisches Finden."},
    {kFlagForceFind, "Erzwinge Finden."},
};
inline constexpr FlagText kFieldMoreFlagTexts[] = {
    {kMoreFlagForceInput, "Erzwinge Eingabe."},
    {kMoreFlagHideField, "Verstecke Feld."},
    {kMoreFlagNewEntryOnly, "Nur Neueingabe erlaubt"},
};

// Flag bits of GridColumn::flags.
inline constexpr int kColumnFlagLookUpOnEnter = 0x01;
inline constexpr int kColumnFlagCopyFromAbove = 0x02;  // a new row takes the value above
inline constexpr int kColumnFlagNoSave = 0x08;
inline constexpr int kColumnFlagNoInput = 0x10;
inline constexpr int kColumnFlagHidden = 0x200;  // the added row-order column

// ---------------------------------------------------------------------------
// Binding roles: ViewField::binding[role][slot]; slot 0 is the field's own
// binding, 0 in a table role means not bound.

inline constexpr int kRoleValueTable = 0;
inline constexpr int kRoleValueColumn = 1;
inline constexpr int kRoleLinkTable = 2;
inline constexpr int kRoleLinkColumn = 3;
inline constexpr int kRoleReturnTable = 4;
inline constexpr int kRoleReturnColumn = 5;
inline constexpr int kRoleGridTable = 8;
inline constexpr int kRoleGridColumn = 9;

// Types of the bound program variable (ViewField::variableType).
inline constexpr short kVarUnsignedByte = 1;
inline constexpr short kVarShort = 2;
inline constexpr short kVarInt = 3;
inline constexpr short kVarFloat = 4;
inline constexpr short kVarText = 5;
inline constexpr short kVarBoolByte = 6;
inline constexpr short kVarDouble = 7;
inline constexpr short kVarTextIgnoreCase = 8;

// Row-button kinds of a grid (ViewField::rowButtonKind).
inline constexpr short kRowButtonsNone = 0;
inline constexpr short kRowButtons = 1;
inline constexpr short kRowButtonsWithRemove = 3;

// ViewField::valueState.
inline constexpr int kValueSetToDefault = 1;
inline constexpr int kValueLoaded = 2;
inline constexpr int kValueAccepted = 4;  // added when a changed value is accepted
inline constexpr int kValueEdited = 8;    // added when the shown text changes after a load

// Container types of qmVw_ContainerInit.
inline constexpr short kContainerDialog = 0;
inline constexpr short kContainerKeepSize = 1;  // leaves a restore button when closed
inline constexpr short kContainerEmbedded = 2;

// ViewRecord::buttonMask bits; the dialog buttons stand in this order.
inline constexpr unsigned kButtonOk = 1;
inline constexpr unsigned kButtonApply = 2;   // "Zuweisen"
inline constexpr unsigned kButtonCancel = 4;  // "Abbruch"
inline constexpr unsigned kButtonInfo = 8;

// ViewRecord::pendingEvent.
inline constexpr short kPendingNone = 0;
inline constexpr short kPendingClear = 1;
inline constexpr short kPendingReset = 2;

// Answers of a modal window (ViewRecord::answer, modal_response).
inline constexpr int kAnswerWaiting = 9;
inline constexpr int kAnswerChosen = -1;
inline constexpr int kAnswerCancelled = 0;
inline constexpr int kAnswerClosed = 27;  // closed through the window manager

// ---------------------------------------------------------------------------
// Records

// One of the four buttons of a view's button row.
struct DialogButton {
  Widget widget;
  ViewRoutine routine;
  const char* tooltip;
  const char* label;     // null: the default label
  const char* infoText;  // "Info" only: shown when the button has no routine
};

// One column of a grid field; the grid functions keep further working
// members of their own here.
struct GridColumn {
  short boundTable, boundColumn;
  short linkTable, linkColumn;
  short furtherTable, furtherColumn;
  char title[64];
  char typeLetters[4];  // data-type letter, then a grid mode letter
  int width;            // in characters
  unsigned char editable;
  unsigned char columnOptions[2];
  unsigned char noSort;  // a click on the label does not sort
  int flags;             // kColumnFlag... bits
  float typingLimits[2];  // handed to the typing check
  float limits[2];  // lowest and highest cell value; 0 = no limit
  unsigned char noZero;
  Widget widget;
  ViewRoutine selectionRoutine;  // called as (selection widget, view, 0)
  Widget selectionWidget;
  ViewRoutine zoomViewRoutine;
  ViewRoutine zoomFunctionRoutine;
  void* data;  // the caller's pointer
  FieldEventTable events;  // codes 27 and 52
  unsigned char upperCase;
  const char* selectionParameter;  // handed to the look-up routine; the group label
  char* helpText;
  unsigned char gotInput;  // typed or loaded, not yet accepted
  unsigned char locked;    // typing refused with the bell
  unsigned char reload;    // leaving the cell reloads the row even when unchanged
  unsigned int rowFlags;   // bit 0: accepting the cell accepts the whole row
};

// One field of a view.
struct ViewField {
  ViewRecord* owner;
  char* optionSource;  // heap copy
  Widget widget;
  Widget zoomMarker;
  Widget selectionButton;
  Widget clearButton;
  Widget rowButtons[7];  // bar buttons: append, insert, remove, copy, up, down, info
  Widget label;
  Widget unitLabel;
  Widget valueListButton;
  short wtyp;
  const char* identifier;  // the caller's pointer, not a copy
  char labelText[64];
  char typeLetters[4];
  std::uint32_t background, foreground;  // pixels; 0 = not set
  short labelWidth, row;                 // layout units
  short width;                           // pixels
  short lines;
  short lineHeight;
  unsigned char editable;
  short rowButtonKind;
  char* helpText;  // owned by the field
  FieldEventTable events;
  ViewRoutine selectionRoutine;  // called as (selection button, view, 0)
  const char* linkGroup;
  const char* buttonColour;
  ViewRoutine zoomViewRoutine;
  ViewRoutine zoomFunctionRoutine;
  unsigned char mnemonic;
  const char* accelerator;
  const char* acceleratorText;
  const char** valueList;  // null-terminated
  Widget* itemWidgets;
  // Options in groups of three (label, value, colour) for option menus and
  // tables, of four (label, callback, value, help) for radio and toggle boxes.
  char** optionList;
  int optionWork1;
  int optionWords;
  int optionWork2;
  unsigned char fixedFontOptions;  // option-menu labels in the fixed font
  ViewRecord* optionTableView;     // the selection grid of an option table
  unsigned char upperCase;
  unsigned char flags;
  unsigned char moreFlags;
  float typingLimits[2];  // 0 = no limit
  float returnLimits[2];  // 0 = no limit
  unsigned char noZero;
  void* variable;
  int bitMask;
  short variableType;
  int variableSize;  // bytes of a text variable (types 5 and 8); 0 = unknown
  unsigned char fixedText;  // a text variable of a fixed field: a full one keeps no NUL
  float tolerance;
  float scaleFactor;  // 0 = no scaling
  unsigned char assignOnChange;
  unsigned char textVariable;
  const char* filterClause;  // begins with "and "
  const char* orderClause;
  int keyColumn;  // index + 1 of the column a grid row must fill; 0 = none
  short gridTable;
  short binding[kBindingRoles][kBindingSlots];
  short copyTables[kCopyOnLeaveEntries];
  short copyColumns[kCopyOnLeaveEntries];
  short copyFlags[kCopyOnLeaveEntries];
  char rowColours[258];
  char* columnBackground[kMaxGridColumns];
  char* columnForeground[kMaxGridColumns];
  char gridTitle[64];
  short visibleRows;
  short lastColumnIndex;  // the open grid column
  // Grid state kept by the grid functions.
  int currentRow;
  int currentColumn;
  char searchTitle[64];
  char searchLabel[64];
  char searchText[256];  // typed search text of a list grid
  unsigned char noNewRow;  // no empty row appended past the last cell
  unsigned char suppressTraversal;  // one-shot: Ctrl+Return skips the traversal target
  int traversalDirection;           // Return moves 0 along the row, 1 down the column
  GridColumn* columns[kMaxGridColumns];
  ViewRecord* ownerAgain;
  unsigned char suppressReturn;
  char* cellBuffer;  // kCellBufferSize bytes, allocated with the field
  char* enteredValue;  // stored value of the grid cell when it was entered (heap)
  int infoValues[kInfoEntries];
  const char* infoTexts[kInfoEntries];
  Widget traversalTarget;  // none: next tab group
  unsigned char keepFocusOnce;
  unsigned char changedSinceFocus;
  int valueState;
  unsigned char locked;
  char* linkText;
  const char* refusedValue;
  const char* refusalMessage;    // shown when the save refuses the refused value
  unsigned char emptyGridOnClear;  // a clear empties the grid instead of reloading it
  char* storedText;              // the stored text of a kind-19 field
  // Ownership marks: what the field's creators copied into its own memory.
  char* ownedValueList;          // the value-list buffer allocated with the field
  unsigned char linkTextOwned;
  unsigned char infoTextsOwned;
};

// The noted target of a zoom.
struct ZoomParameters {
  Widget notingWidget;
  short fieldIndex;
  Widget fieldWidget;
  unsigned char active;
  unsigned char shown;
  ViewRoutine viewRoutine;
  short fieldKind;
  short table, column;
  char* value;           // allocated once
  char* whereCondition;  // allocated once
  const char* linkGroup;
  ViewRoutine functionRoutine;
};

struct RetainEntry {
  Widget widget;
  char name[32];
};

// One open form, dialog, list or report.
struct ViewRecord {
  ViewRecord* callingView;
  Widget callerWidget;
  Widget shell;
  unsigned char modal;
  short answer;
  unsigned char keepSizeContainer;  // container type 1
  char title[kViewTitleSize];
  const char* groupName;
  TableRecord* tables[kTableSlots];  // the view's copies by table number
  short currentTable;
  short mainTable;
  Widget minimiseButton;
  RetainEntry retain[kRetainEntries];
  short retainCount;
  ViewField* fields[kMaxViewFields];
  short lastFieldIndex;  // the open field
  ReportState report;
  short currentFieldIndex;
  char masterKey[kMasterKeySize];
  char* exchangeText;
  ZoomParameters zoom;
  unsigned char busy;
  std::uint32_t buttonMask;
  DialogButton buttons[kDialogButtons];  // OK, "Zuweisen", "Abbruch", "Info"
  // Choosers: the file-selection box and the picture table of the file
  // chooser, the caller's directory and name buffers of the current call
  // (kChooserBufferSize bytes each), and the path the directory chooser
  // answers.
  Widget fileSelectionBox;
  Widget pictureTable;
  char* directoryBuffer;
  char* nameBuffer;
  char answerText[kRangeTextSize];
  ViewRoutine documentationRoutine;
  MenuDescription* navigationMenu;
  unsigned char gridRefresh;
  unsigned char lastWriteSucceeded;
  unsigned char changed;
  unsigned char quietRefresh;  // table_refresh puts no focus back into the grid
  unsigned char doNotLoad;     // table_refresh empties the grid instead of selecting
  unsigned char raisedOnce;
  unsigned char loadingDefaults;
  unsigned char unmapped;
  short pendingEvent;
  // Selection lists and reports.
  unsigned char filledOnce;
  short refreshGridIndex;  // the grid table_refresh reloads
  char rangeFrom[kRangeTextSize];
  char rangeTo[kRangeTextSize];
  ViewRoutine userRoutine;
  unsigned char secondList;  // cleared after each raise of a selection list
  unsigned char overflowTraced;  // a field or column overflow was traced
  unsigned char cellGuard;  // set while a grid cell callback runs
  unsigned char noLookUpRoutine;  // leaving a grid cell calls no look-up routine
  unsigned char keepsRowAfterSave;  // "Speichern" shows the saved row, not the defaults
  // Free for the program's own record of the view (zeroed with the view).
  alignas(8) unsigned char freeArea[kViewFreeAreaSize];
};

// The registered views; empty slots are null.
extern ViewRecord* CBP[kMaxOpenViews];
// The answer of the last modal window (kAnswer... values).
extern int modal_response;

// --- Allocation and registration --------------------------------------------

// Allocates a zeroed view into an empty *view (field 0 open with one grid
// column) and registers it in the first free CBP slot; in every case stores
// `calling` as its calling view. False, after the out-of-memory dialog with
// `tag`, when the view cannot be allocated (*view stays empty). With all 128
// slots taken the view is returned unregistered (level-1 trace).
bool qm_AllocCBMemory(ViewRecord** view, ViewRecord* calling, const char* tag);
// Frees the view with its table copies, fields and columns, removes it from
// CBP and empties *view; an empty pointer is traced (level 1).
void qm_FreeCBMemory(ViewRecord** view);
// Allocates a zeroed field of *view into an empty *slot (true at once when
// the slot is filled); false after the out-of-memory dialog.
bool qm_AllocVFMemory(ViewRecord** view, ViewField** slot, const char* tag);
// Frees a field with what it owns and empties the slot; an empty slot is
// traced (level 1).
void qm_FreeVFMemory(ViewField** slot);
// Allocates a zeroed grid column into an empty slot.
bool qm_AllocTAMemory(Widget unused, GridColumn** slot, const char* tag);
// Frees one grid column with its data and empties the slot.
void qm_FreeTaMemory(GridColumn** slot);
// Finishes the open field and opens the next (the last stays open at 255).
void qmVw_AddItem(ViewRecord** view, const char* tag);
// Finishes the open grid column of the open field and opens the next (the
// last stays open at 31).
void qmTbl_AddItem(ViewRecord** view, const char* tag);
// Sets the identifier of the open field (the pointer, not a copy).
const char* qmVw_AddID(ViewRecord* view, const char* identifier);

// --- Fields by identifier (case ignored, finished fields only) -------------

Widget qmVw_GetWidgetFromFieldID(ViewRecord* view, const char* identifier);
// True and *index of the first match; else a level-2 trace and false.
bool qmTbl_GetViewByID(Widget unused, ViewRecord* view, const char* identifier, short* index);
// The index of the first match; else a level-2 trace and 0.
short qmVw_ID2VfNum(ViewRecord* view, const char* identifier);
// The shown value (stored form) of the first match (scratch ring); "" if none.
char* qmVw_GetValueFromFieldID(ViewRecord* view, const char* identifier, short mode);
// The loaded value of the first match's binding (scratch ring); "" if none.
char* qmVw_GetLoadValueFromFieldID(ViewRecord* view, const char* identifier);
// Each applies its operation to every finished field with the identifier.
void qmVw_SetIDField2DefaultColor(ViewRecord* view, const char* identifier);
void qmVw_SetIDFields2StateColor(ViewRecord* view, const char* identifier, bool active);
void qmVw_DeactivateIDWidgets(ViewRecord* view, const char* identifier);
void qmVw_ActivateIDWidgets(ViewRecord* view, const char* identifier);
void qmVw_SetIDWidgetsBackground(ViewRecord* view, const char* identifier, const char* colour);
void qmVw_SetIDWidgetsForeground(ViewRecord* view, const char* identifier, const char* colour);
void qmVw_SetValueToTextfieldIDWidgets(ViewRecord* view, const char* identifier,
                                       const char* text);
void qmVw_PutValue2FieldID(ViewRecord* view, const char* identifier, const char* text);
// Prints the registered views to standard output.
void qmVw_ShowCBNumber();

// --- Field event dispatch ----------------------------------------------------

// Runs the field's routines for `code` in banks 0 to 7 as (widget, view, 0),
// bank 7's with the code as fourth argument; bank 7's result when it has a
// routine, else bank 6's, else 0.
int qm_ExecuteUserDefinedRoutines(Widget widget, ViewField* field, ViewRecord* view,
                                  short code);
// Runs the field's checks for `code` in bank order: false (0) at the first
// false low byte of banks 0 to 6; else bank 7's answer, else the last
// answer, true (1) when there is none.
unsigned char qm_ExecuteUserDefinedFunctions(Widget widget, ViewField* field, ViewRecord* view,
                                             short code);
// True when any bank of the field has a routine for `code`.
bool qm_isExecuteUserDefinedFunction(Widget widget, ViewField* field, short code);

// Binds the window manager's close request ("WM_DELETE_WINDOW"; any other
// protocol name does nothing) of `shell` to `callback` with `clientData`;
// the program's top-level shell then does nothing of its own on a close
// request. Callbacks bound to one shell run in the order they were bound.
void _qmVw_AddProcToShellbutton(Widget shell, const char* protocol, XtCallbackProc callback,
                                XtPointer clientData);

// Maps and raises the shell of the view (the client data) again, applies a
// pending clear or reset and clears its unmapped flag: the activate
// callback of the button a closed view leaves in the main window.
void qmVw_RaiseShell(Widget widget, XtPointer view, XtPointer callData);

// The directory chooser: shows every directory below `startDirectory` (a
// buffer used as work space) and calls routine(button, view, path) with
// the chosen path; returns at once.
void qm_AskDir(Widget widget, const char* title, char* startDirectory, ViewRoutine routine,
               ViewRecord* view);
