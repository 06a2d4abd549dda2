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

#include "qm_sql.h"
#include "qm_view.h"
#include "talvo_program.h"

struct MenuDescription;

namespace office {

// One routine of a view-level or grid event.
struct FormEvent {
  short code;
  ViewRoutine routine;
};

// The routine into a field's or grid column's event table (bank 0); the
// save road's own codes (kEventCheckSave, kEventCheckUpdate) stay out of
// it, the hooks read them from the rows.
void addFieldEvent(FieldEventTable& events, const FormEvent& event);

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
  int flags = 0;  // kColumnFlag... bits and the grid's own (4)
  const char* further = nullptr;  // a further display binding ("table.COLUMN")
  std::span<const FormEvent> events{};  // the column's own routines (codes 27, 52)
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
  // A second list column and its master ("COLUMN" of the grid table,
  // "table.COLUMN"): rows must match both.
  const char* secondListColumn = nullptr;
  const char* secondMaster = nullptr;
  const char* searchLabel = "Suchbegriff";
  short rowButtons = kRowButtonsNone;  // editable grids of forms: kRowButtons
  int requiredColumn = 0;  // 1-based column whose empty cell drops the row on save
  short width = 0;         // units of 0.12 character widths; 0: from the columns
  bool readOnly = false;   // in a form: a list grid, choosing as chooseOnDoublePress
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
  kOptionTable,  // `source`: the option file; the binding names the column
                 // whose value buffer is the bound variable (no column binding)
  kRadio,        // `choices`, bound variable: the binding's value buffer
  kGrid,         // `grid`
  kLabel,        // `label` at x, y
  kFrame,        // a titled frame with a group; kEnd closes it (frames of one
                 // group stand one below the other)
  kNotebook,     // below the head group or in the current page; kEnd closes it
  kPage,         // a page of the open notebook (`source`: an untranslated
                 // prefix of its title); kEnd closes it
  kBlock,        // a block of the form below the one before (`place`), framed
                 // when `label` is given; kEnd closes it
  kEnd,  // after the head group's own kEnd, rows stand in the form below it
};

// Where a block stands in the form.
enum class BlockPlace : unsigned char {
  kBelow,   // below the block before it
  kFill,    // below it, stretched to the left, right and bottom of the form
  kBottom,  // at the bottom of the form; the block before reaches down to it
};

// FormRow::fillBelow: a multi-line text's scrolled window stays as placed,
// fills its group, or (a field number) fills the group below that field's
// input from its left side on.
inline constexpr short kTextPlaced = -1;
inline constexpr short kTextFillsGroup = -2;

// Labels and help texts of several lines ("\n" between them) are
// translated line by line.
struct FormRow {
  FormRowKind kind = FormRowKind::kText;
  const char* label = "";
  const char* binding = nullptr;  // "COLUMN" or "table.COLUMN"
  const char* type = "A";
  const char* mode = "";  // "U": upper case
  char edit = 1;
  short x = 0, y = 0, width = 0, lines = 1;
  unsigned char flags = 0;  // first flag byte
  unsigned char moreFlags = 0;  // second flag byte ("Nur Neueingabe erlaubt" 0x04)
  ViewRoutine list = nullptr;
  ViewRoutine zoomView = nullptr;
  ViewRoutine zoomFunction = nullptr;
  const char* linkGroup = nullptr;
  const char* reference = nullptr;  // "COLUMN" or "table.COLUMN" holding the key
  const char* help = "";
  const char* source = nullptr;
  std::span<const FormChoice> choices{};
  const OfficeGrid* grid = nullptr;
  BlockPlace place = BlockPlace::kBelow;  // kBlock
  short fillBelow = kTextPlaced;          // kText of type "M"
  bool largeFont = false;                 // the field in the larger font
  // "table.COLUMN": the field shows its column of the row that a grid of
  // that table has under its cursor, found by that key column.
  const char* follows = nullptr;
  const char** proposals = nullptr;  // texts offered beside the field, null-terminated
  std::span<const FormEvent> events{};  // the field's own routines
  short id = 0;  // nonzero: the form's code reaches the field as fields[id]
};

struct OfficeForm {
  const char* tag;  // the form's function name
  const char* title;
  const char* mainTable;
  std::span<const char* const> tables{};  // further tables, cloned in this order
  std::span<const FormEvent> events{};    // view-level routines, on field 0
  std::span<const FormRow> rows;
  // The form's own menus, added to the navigation bar before "Info".
  void (*menu)(MenuDescription* bar, ViewRecord* view) = nullptr;
  // By row id: the number of the field that row built, written when the
  // form is built (the form's code keeps -1 there before).
  short* fields = nullptr;
};

// The form entry: builds the form into *view on the first call, raises it
// on every call; the form's shell, or null when the view cannot be had or
// the main table is unknown (nothing built then).
Widget openOfficeForm(const OfficeForm& form, ViewRecord** view, Widget parent,
                      ViewRecord* calling, XtPointer mode);

// --- Checks of the save road ------------------------------------------------------

// The office's own codes in a form's or grid's events, never raised by the
// framework: the save road runs their routines before a row of one of the
// checked tables is inserted (kEventCheckSave) or updated
// (kEventCheckUpdate). They complete the view's copy of that table; they
// cannot refuse the save.
inline constexpr short kEventCheckSave = 62;
inline constexpr short kEventCheckUpdate = 63;
static_assert(kEventCheckSave > EV_CELL_VALUE_CHANGED && kEventCheckUpdate < kEventCodes);

// A form's (or a grid's) events and the tables whose rows they check.
struct SaveChecks {
  std::span<const char* const> tables;
  std::span<const FormEvent> events;
};
// The addresses and their aliases; new builder-owners; ledger accounts;
// order headers and lines.
extern const SaveChecks kAddressSaveChecks;
extern const SaveChecks kBuilderOwnerSaveChecks;
extern const SaveChecks kLedgerSaveChecks;
extern const SaveChecks kOrderHeaderSaveChecks;
extern const SaveChecks kOrderLineSaveChecks;

// A text of several lines, each line translated on its own.
std::string translatedLines(std::string_view text);

// The rows into `holder` of a view built by its own builder (a list),
// their fields closed under `tag`; the first widget the rows placed
// directly in the holder.
Widget buildOfficeRows(ViewRecord** view, const char* tag, Widget holder,
                       std::span<const FormRow> rows);

// A form entry as a field's zoom-view routine (menu "Einblenden", F9).
using FormEntry = Widget (*)(Widget parent, ViewRecord* calling, XtPointer mode);
template <FormEntry Form>
int zoomTo(Widget parent, ViewRecord* calling, XtPointer mode) {
  return Form(parent, calling, mode) != nullptr ? 1 : 0;
}

// After a form's row was deleted: deletes the current client's rows of
// each detail table whose column holds the deleted row's `keyColumn` (of
// the view's copy of its main table), so that none shows again for a later
// row of that key. 1, or 0 when the copy holds no key.
struct DetailRows {
  const char* table;
  const char* column;
};
int eraseDetailRows(Widget widget, ViewRecord* view, const char* keyColumn,
                    std::span<const DetailRows> details);

// --- Selection lists ----------------------------------------------------------------

// An entry of a list's filter radio box; the routine replaces the grid
// "T1"'s condition (officeListFilter).
struct ListFilter {
  const char* label;
  XtCallbackProc routine;
  int value;  // the box's choices carry numbers
  const char* help = "";
};

// A panel of further fields under a list's (last) grid: (parent group,
// list view) -> the panel's widget.
using ListPanel = Widget (*)(Widget parent, ViewRecord* list);

struct OfficeList {
  const char* tag;
  const char* title;
  const char* mainTable;
  std::array<const char*, 3> clones{};  // none given: the main table alone
  std::span<const OfficeGrid> grids;
  std::span<const ListFilter> filters{};  // a radio box "Vorauswahl" beside the grid
  int* filterVariable = nullptr;          // its bound variable
  std::span<const char* const> moreClones{};  // cloned after `clones`
  ListPanel panel = nullptr;
  bool sideBySide = false;       // the grids side by side, all but the last keeping their width
  const char* filterHelp = "";   // lines of the radio box's help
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

// A list routine (widget, list view, toggle call data) as the callback of
// a filter entry.
template <ViewRoutine Routine>
void toggleCallback(Widget widget, XtPointer list, XtPointer call) {
  Routine(widget, static_cast<ViewRecord*>(list), call);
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
// The rows and views of the account and order lists (allekonten_sl,
// order_sl).
extern const OfficeList kAccountList;
extern const OfficeList kOrderList;
extern ViewRecord* accountListView;
extern ViewRecord* orderListView;
// The article lists' rows and views (artikel_sl, artikel_by_gewerk_sl).
extern const OfficeList kArticleList;
extern const OfficeList kArticleByTradeList;
extern ViewRecord* articleListView;
extern ViewRecord* articleByTradeView;
// The client form's rows and view (View_Mandant).
const OfficeForm& clientForm();
extern ViewRecord* clientFormView;
// The views of the bank, currency and tax forms.
extern ViewRecord* bankFormView;
extern ViewRecord* currencyFormView;
extern ViewRecord* taxFormView;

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
// into the view's copy of `masterTable` first; empty when it is empty
// (also when the text field numbered `field` (-1: none), which shows it,
// is empty) or no integer.
std::string masterNumber(Widget widget, ViewRecord* view, short field, const char* masterTable,
                         const char* masterColumn);
// As an after-delete routine: deletes the current client's rows of
// `detailTable` whose `detailColumn` holds that number, under a write
// lock; a refused statement shows the server's error in a window titled
// "erase_view_cb". False when nothing could be deleted (no valid number,
// refused statement).
bool eraseDetailRows(Widget widget, ViewRecord* view, short field, const char* masterTable,
                     const char* masterColumn, const char* detailTable, const char* detailColumn);
// Deletes the current client's rows of the detail table whose column holds
// the value (an SQL literal), under a write lock; a refusal is shown.
bool deleteDetailRows(const char* detailTable, const char* detailColumn,
                      const std::string& literal);

// --- Look-ups of the forms' routines ------------------------------------------

// "select <what> from <table> where <COL>=<value> and ...;" with the
// table's SQL name and the columns back-quoted and every value an escaped
// literal (the client rule is added when it runs).
std::string officeLookup(const char* what, const char* table,
                         std::initializer_list<std::pair<const char*, std::string_view>> equals);
// Whether the look-up finds a row of the current client (qm_sql.h): a
// check that gets Unknown checked nothing (the loss was told) and ends
// there, asking and writing nothing.
Lookup officeRowExists(const char* table,
                       std::initializer_list<std::pair<const char*, std::string_view>> equals);
// The first value the look-up of `what` finds into *value, with the same
// three answers.
Lookup officeValue(const char* what, const char* table,
                   std::initializer_list<std::pair<const char*, std::string_view>> equals,
                   std::string* value);

// The information window "Info" with the heading and a second line in the
// normal font (translated).
void informNormal(const std::string& heading, const char* line);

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
int allekonten_sl(Widget, ViewRecord*, XtPointer);
// artikel_sl and order_sl, which the menus open as well, are declared with
// the program's hooks (talvo_program.h).
int xpm_file_sl(Widget, ViewRecord*, XtPointer);
int xpm_content_sl(Widget, ViewRecord*, XtPointer);

// The forms of the tender structure are declared with the program's hooks
// (talvo_program.h): the menus open them.

// The filters of artikel_sl by article kind: all, preliminary notes,
// macros, positions, articles, services (list view, toggle call data); 0.
int artikel_sl_art_alle(Widget widget, ViewRecord* list, XtPointer call);
int artikel_sl_art_V(Widget widget, ViewRecord* list, XtPointer call);
int artikel_sl_art_M(Widget widget, ViewRecord* list, XtPointer call);
int artikel_sl_art_P(Widget widget, ViewRecord* list, XtPointer call);
int artikel_sl_art_A(Widget widget, ViewRecord* list, XtPointer call);
int artikel_sl_art_D(Widget widget, ViewRecord* list, XtPointer call);
// The filters of allekonten_sl: all, ledger and personal accounts (list
// view, toggle call data); 0.
int allekonten_sl_alle(Widget widget, ViewRecord* list, XtPointer call);
int allekonten_sl_sachkonten(Widget widget, ViewRecord* list, XtPointer call);
int allekonten_sl_personenkonten(Widget widget, ViewRecord* list, XtPointer call);
// The status filter of order_sl: a toggle switched on runs order_sl_filter,
// which sets the header grid's condition for the chosen status and reloads
// it once the list was shown; 0.
int order_sl_status_cb(Widget widget, ViewRecord* list, XtPointer call);
int order_sl_filter(Widget widget, ViewRecord* list, XtPointer call);
// After the positions grid of order_sl was loaded: each position's kind
// cell or article-kind cell in the client's colour of its kind.
int order_sl_colors(Widget grid, ViewRecord* list, XtPointer unused);

// The article information panel under a list's article grid: its fields
// follow the article under the grid's cursor; the panel's notebook.
Widget _insertArtikelInformation(Widget parent, ViewRecord* list);

// Before the client list hands a client over: every other open view is
// reset (keeping the fields marked to keep their contents).
int mandant_choice_cb(Widget widget, ViewRecord* list, XtPointer unused);

// The routines of the client form (on its field 0). A new client: the
// check asks whether to create it and lets the user choose its chart
// (kept in neuer_kontenrahmen), the before-insert routine puts that chart
// and its account ranges into the row and numbers it over all clients,
// the after-insert routine writes the new client's default master data.
// After an update of the current client its data are reloaded; a delete
// is always refused; showing a client of another chart tells the user.
extern char neuer_kontenrahmen[21];
int mandant_save_cb(Widget widget, ViewRecord* view, XtPointer unused);
int mandant_presave_cb(Widget widget, ViewRecord* view, XtPointer unused);
int mandant_aftersave_cb(Widget widget, ViewRecord* view, XtPointer unused);
int mandant_afterupdate_cb(Widget widget, ViewRecord* view, XtPointer unused);
int mandant_erase_cb(Widget widget, ViewRecord* view, XtPointer unused);
int mandant_show_cb(Widget widget, ViewRecord* view, XtPointer unused);

// The office forms, each built on its first call and raised on every later
// one (owner view or null); the form's shell.
Widget View_Bank(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Land(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Sachkonto(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Steuer(Widget parent, ViewRecord* owner, XtPointer mode);
Widget View_Waehrung(Widget parent, ViewRecord* owner, XtPointer mode);
