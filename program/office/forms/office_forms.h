// The office forms and selection lists as tables of rows: a form is one
// OfficeForm walked by openOfficeForm, a list one OfficeList walked by
// openOfficeList. Bindings are column names, resolved in db when the view
// is built ("COLUMN" of the main or grid table, "table.COLUMN" of another
// cloned table). Also the look-up helper of the forms' routines and the
// lists of the program by name.
#pragma once

#include <X11/Intrinsic.h>

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "qm_view.h"

namespace office {

// One routine of a view-level or grid event.
struct FormEvent {
  short code;
  ViewRoutine routine;
};

// A choice of a radio box, or an entry of an information field.
struct FormChoice {
  const char* label;
  const char* value;
  const char* help = "";
};

// --- Grids (lists and the grid fields of forms) ------------------------------

struct GridColumnRow {
  const char* title;   // translated unless "Nr" or "ME"
  const char* column;  // "COLUMN" of the grid table or "table.COLUMN"
  const char* type;
  int width;           // units of 0.12 character widths
  bool search = false;
  bool upper = false;
  bool hidden = false;
  const char* lookup = nullptr;  // the grid row's own column that selects the shown row
  ViewRoutine zoomView = nullptr;
  ViewRoutine lookupRoutine = nullptr;
  const char* lookupParameter = nullptr;
  const char* help = nullptr;
};

struct OfficeGrid {
  const char* table;
  std::span<const GridColumnRow> columns;
  const char* listColumn = nullptr;  // default: the first column's
  const char* master = nullptr;      // "table.COLUMN" whose value selects the rows
  // Return pairs ("table.COLUMN"); none given: the grid table and its list
  // column, unless noReturn.
  std::array<const char*, 2> returns{};
  bool noReturn = false;
  const char* condition = nullptr;
  const char* order = nullptr;
  short visibleRows = 16;
  char chooseOnDoublePress = 1;
  const char* identifier = nullptr;
  const char* searchTitle = "";
  std::array<const char*, 4> help{};  // lines joined with _gtconcat
  const char* frame = nullptr;        // label of a frame around the grid
  std::span<const FormEvent> events{};
  short requiredColumn = 0;  // 1-based column whose empty cell drops the row on save
  short width = 0;           // units of 0.12 character widths; 0: from the columns
};

// The grid field in the open field of *view (closed with qmVw_AddItem
// under `tag`): its columns, list column, master, return pairs, condition,
// order and routines from the row; a list grid (choose on double press
// from the row) or, with `editableGrid`, an editable one choosing as
// `editable` says. The widget to lay out; null when the grid's table is
// unknown (nothing built).
Widget createOfficeGrid(ViewRecord** view, const char* tag, const OfficeGrid& grid,
                        Widget parent, char editableGrid, char editable, short x, short y);

// --- Forms ------------------------------------------------------------------------

enum class FormRowKind : unsigned char {
  kText,
  kCheck,
  kLink,
  kPicture,
  kInfo,
  kOptionTable,  // `source`: the option file
  kRadio,        // `choices`, bound variable: the binding's value buffer
  kGrid,         // `grid`
  kLabel,        // `label` at x, y
  kFrame,        // a titled frame with a group; kEnd closes it (frames of one
                 // group stand one below the other)
  kNotebook,     // below the head group or in the current page; kEnd closes it
  kPage,         // a page of the open notebook; kEnd closes it
  kEnd,  // after the head group's own kEnd, rows stand in the form below it
};

struct FormRow {
  FormRowKind kind = FormRowKind::kText;
  const char* label = "";
  const char* binding = nullptr;  // "COLUMN" or "table.COLUMN"
  const char* type = "A";
  const char* mode = "";  // "U": upper case
  char edit = 1;
  short x = 0, y = 0, width = 0, lines = 1;
  unsigned char flags = 0;  // first flag byte
  ViewRoutine list = nullptr;
  ViewRoutine zoomView = nullptr;
  ViewRoutine zoomFunction = nullptr;
  const char* linkGroup = nullptr;
  const char* reference = nullptr;  // "COLUMN" or "table.COLUMN" holding the key
  const char* help = "";
  const char* source = nullptr;
  std::span<const FormChoice> choices{};
  const OfficeGrid* grid = nullptr;
  const char** proposals = nullptr;  // null-terminated, offered in the pop-up beside the field
};

struct OfficeForm {
  const char* tag;  // the form's function name
  const char* title;
  const char* mainTable;
  std::span<const char* const> tables{};  // further tables, cloned in this order
  std::span<const FormEvent> events{};    // view-level routines, on field 0
  std::span<const FormRow> rows;
};

// The form entry: builds the form into *view on the first call, raises it
// on every call; the form's shell, or null when the view cannot be had or
// the main table is unknown (nothing built then).
Widget openOfficeForm(const OfficeForm& form, ViewRecord** view, Widget parent,
                      ViewRecord* calling, XtPointer mode);

// A form entry as a field's zoom-view routine (menu "Einblenden", F9).
using FormEntry = Widget (*)(Widget parent, ViewRecord* calling, XtPointer mode);
template <FormEntry Form>
int zoomTo(Widget parent, ViewRecord* calling, XtPointer mode) {
  return Form(parent, calling, mode) != nullptr ? 1 : 0;
}

// --- Selection lists ----------------------------------------------------------------

// An entry of a list's filter radio box; the routine replaces the grid
// "T1"'s condition (officeListFilter).
struct ListFilter {
  const char* label;
  XtCallbackProc routine;
  int value;  // the box's choices carry numbers
  const char* help = "";
};

struct OfficeList {
  const char* tag;
  const char* title;
  const char* mainTable;
  std::array<const char*, 3> clones{};  // none given: the main table alone
  std::span<const OfficeGrid> grids;
  std::span<const ListFilter> filters{};  // a radio box "Vorauswahl" beside the grid
  int* filterVariable = nullptr;          // its bound variable
};

// The list entry: builds the list into *view on the first call, stores
// the caller widget and owner on every call and raises it; false when the
// view cannot be had or the main table is unknown (nothing built).
int openOfficeList(const OfficeList& list, ViewRecord** view, Widget caller, ViewRecord* owner);

// The routine of a filter entry: nothing before the list was filled or for
// a toggle switched off; else the grid "T1" gets `condition` (null: none)
// and is reloaded. 0.
int officeListFilter(Widget widget, ViewRecord* list, XtPointer toggleCall,
                     const char* condition);
// A filter routine for ListFilter rows: officeListFilter with *Condition.
template <const char* const* Condition>
void listFilterRoutine(Widget widget, XtPointer list, XtPointer call) {
  officeListFilter(widget, static_cast<ViewRecord*>(list), call, *Condition);
}

// A file chooser of pictures below "<program folder>/templates".
struct OfficeChooser {
  const char* tag;
  const char* title;
  char contents;  // 0 the path (file selection), 1 the file's contents
  const char* help;
};
int openOfficeChooser(const OfficeChooser& chooser, ViewRecord** view, Widget caller,
                      ViewRecord* owner);

// A list function of the program by its tag, its table row and its view.
struct ListEntry {
  const char* tag;
  ViewRoutine function;
  const OfficeList* list;  // null for the choosers
  ViewRecord** view;
};
std::span<const ListEntry> officeLists();
// The client list's row and view (mandant_sl).
extern const OfficeList kClientList;
extern ViewRecord* clientListView;

// The views of the master-data forms, null until the form is first opened.
extern ViewRecord* anredeView;
extern ViewRecord* gruppenView;
extern ViewRecord* lagerView;
extern ViewRecord* landView;
extern ViewRecord* mailerView;
extern ViewRecord* orderTermsView;
extern ViewRecord* orteView;
extern ViewRecord* sachkontoView;
extern ViewRecord* varvorgView;

// The delete of a master row with a list of detail rows (a super-group and
// its address groups): the master's number as the fields hold it, copied
// into the view's copy of `masterTable` first; empty when it is empty or
// no integer.
std::string masterNumber(Widget widget, ViewRecord* view, const char* masterTable,
                         const char* masterColumn);
// As an after-delete routine: deletes the current client's rows of
// `detailTable` whose `detailColumn` holds that number, under a write
// lock; a refused statement shows the server's error in a window titled
// "erase_view_cb". False when nothing could be deleted (no valid number,
// refused statement).
bool eraseDetailRows(Widget widget, ViewRecord* view, const char* masterTable,
                     const char* masterColumn, const char* detailTable, const char* detailColumn);

// --- Look-ups of the forms' routines ------------------------------------------

// "select <what> from <table> where <COL>=<value> and ...;" with the
// table's SQL name and the columns back-quoted and every value an escaped
// literal (the client rule is added when it runs).
std::string officeLookup(const char* what, const char* table,
                         std::initializer_list<std::pair<const char*, std::string_view>> equals);
// True when the look-up finds a row of the current client.
bool officeRowExists(const char* table,
                     std::initializer_list<std::pair<const char*, std::string_view>> equals);

// The column of a binding text in db: *table and *column set and true, or
// false after reporting a column the table lacks (an unknown table is not
// reported again: dbnr did). `defaultTable` for a text without a table.
bool resolveBinding(const char* binding, short defaultTable, short* table, short* column);

}  // namespace office

// The selection lists of the office tables and the picture choosers:
// (caller widget, owner view, ignored); the result of raising the list.
int versand_sl(Widget, ViewRecord*, XtPointer);
int land_sl(Widget, ViewRecord*, XtPointer);
int adressen_sl(Widget, ViewRecord*, XtPointer);
int steuer_sl(Widget, ViewRecord*, XtPointer);
int waehrung_sl(Widget, ViewRecord*, XtPointer);
int sachkonto_sl(Widget, ViewRecord*, XtPointer);
int lieferant_sl(Widget, ViewRecord*, XtPointer);
int bank_sl(Widget, ViewRecord*, XtPointer);
int anrede_sl(Widget, ViewRecord*, XtPointer);
int gruppen_sl(Widget, ViewRecord*, XtPointer);
int adressentyp_sl(Widget, ViewRecord*, XtPointer);
int besteller_sl(Widget, ViewRecord*, XtPointer);
int mitarbeiter_sl(Widget, ViewRecord*, XtPointer);
int orderterms_sl(Widget, ViewRecord*, XtPointer);
int backadressen_sl(Widget, ViewRecord*, XtPointer);
int varvorg_sl(Widget, ViewRecord*, XtPointer);
int lager_sl(Widget, ViewRecord*, XtPointer);
int mailer_sl(Widget, ViewRecord*, XtPointer);
int orte_sl(Widget, ViewRecord*, XtPointer);
int ordertyp_sl(Widget, ViewRecord*, XtPointer);
int kostenstelle_sl(Widget, ViewRecord*, XtPointer);
int bauherr_sl(Widget, ViewRecord*, XtPointer);
int makro_sl(Widget, ViewRecord*, XtPointer);
int lose_sl(Widget, ViewRecord*, XtPointer);
int bauabschnitt_sl(Widget, ViewRecord*, XtPointer);
int bauort_sl(Widget, ViewRecord*, XtPointer);
int bauvorhaben_sl(Widget, ViewRecord*, XtPointer);
int behoerde_sl(Widget, ViewRecord*, XtPointer);
int gewerke_sl(Widget, ViewRecord*, XtPointer);
int backgewerke_sl(Widget, ViewRecord*, XtPointer);
int titel_sl(Widget, ViewRecord*, XtPointer);
int liefgrup_sl(Widget, ViewRecord*, XtPointer);
int stundenaufloesung_sl(Widget, ViewRecord*, XtPointer);
int xpm_file_sl(Widget, ViewRecord*, XtPointer);
int xpm_content_sl(Widget, ViewRecord*, XtPointer);

// Before the client list hands a client over: every other open view is
// reset (keeping the fields marked to keep their contents).
int mandant_choice_cb(Widget widget, ViewRecord* list, XtPointer unused);
