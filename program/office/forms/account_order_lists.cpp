// The list of all accounts (ledger and personal accounts share the address
// table) with a preselection by account kind, and the list of orders by
// processing status with the positions of the order under the cursor, each
// position's kind shown in the client's colour for it; the save road's
// checks of order headers and lines belong to these grids.
#include "office_bookkeeping.h"
#include "office_forms.h"
#include "office_values.h"

#include "qm_colour_functions.h"
#include "qm_field_colours.h"
#include "qm_grid.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"

#include <Xbae/Matrix.h>
#include <Xm/ToggleB.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace office {

namespace {

using C = GridColumnRow;

// --- All accounts ------------------------------------------------------------------------------

constexpr C kAccountColumns[] = {{"Konto", "KONTENNUMMER", "I", 40, true},
                                 {"Suchbegriff", "SUCHBEGRIFF", "A", 240, true, true},
                                 {"Art", "ART", "A", 30, true, true}};
constexpr OfficeGrid kAccountGrid[] = {{.table = "konten", .columns = kAccountColumns,
                                        .identifier = "T1", .searchTitle = "Adressen Suche",
                                        .help = {"Sachkonten Tabelle"}}};
// The numbers 1 to 3 belong to accountKind, which the list uses as its filter variable. Its start
// value of 1 is the entry "Alles", so the list opens without a preselection.
constexpr ListFilter kAccountFilters[] = {
    {"Alles", toggleCallback<allekonten_sl_alle>, 1, "Diese Funktion listet alle Konten auf."},
    {"Sachkonten", toggleCallback<allekonten_sl_sachkonten>, 2,
     "Diese Funktion listet nur Sachkonten auf."},
    {"Personenkonten", toggleCallback<allekonten_sl_personenkonten>, 3,
     "Diese Funktion listet nur Personenkonten auf."},
};
int accountKind = 1;

// --- Orders ------------------------------------------------------------------------------------

constexpr const char* kOrderTables[] = {"steuer",  "kunde",        "lieferant", "mitarbeiter",
                                        "bestellt", "orderhea",    "gewerke",   "artikel",
                                        "bauabschnitt", "orderdtl", "ordertyp",  "arttyp",
                                        "postyp"};

// A qualified name such as ordertyp.NR reads another table than the grid's own; these tables are
// named in kOrderTables. The order type stands here twice: its number is hidden and carries the
// look-up, its name is what the user sees.
constexpr C kHeaderColumns[] = {
    {.title = "LfdNr", .column = "ORDER_NUMBER", .type = "I", .width = 40, .search = true},
    {.title = "Art", .column = "ordertyp.NR", .type = "N", .width = 20, .upper = true,
     .hidden = true, .lookup = "ORDER_TYP"},
    {.title = "Art", .column = "ordertyp.NAME", .type = "A", .width = 60},
    {.title = "Erstellt", .column = "ORDER_DATE", .type = "D", .width = 60},
    {.title = "VNr", .column = "RECHNUNGSNUMMER", .type = "I", .width = 40},
    {.title = "Freigabe", .column = "RECHNUNGSDATUM", .type = "D", .width = 60},
    {.title = "Kunde", .column = "CUSTOMER_NUMBER", .type = "A", .width = 100, .upper = true},
    {.title = "Besteller", .column = "ORDERED_BY", .type = "A", .width = 100, .upper = true},
    {.title = "Sachbearbeiter", .column = "SALESPERSON_ID", .type = "A", .width = 100,
     .upper = true},
};

// The positions grid's columns of the position kind and the article kind.
constexpr int kKindColumn = 0;
// Counted from zero: "V" is 0, "Position" 1, "A" 2. The same index addresses kPositionColumns here
// and the matrix cells in order_sl_colors, so both must keep the same column order.
constexpr int kArticleKindColumn = 2;
constexpr C kPositionColumns[] = {
    {.title = "V", .column = "postyp.POSTYP", .type = "A", .width = 20, .search = true,
     .upper = true, .lookup = "POSTYP", .help = "Bestimmen Sie die Art dieser Eingabe."},
    {.title = "Position", .column = "artikel.ARTIKELNUMMER", .type = "A", .width = 80,
     .search = true, .upper = true, .lookup = "ARTIKELNUMMER",
     .help = "Wählen Sie den Artikel aus."},
    {.title = "A", .column = "arttyp.ARTTYP", .type = "A", .width = 20, .search = true,
     .upper = true, .lookup = "ARTTYP", .help = "Bestimmen Sie die Art der Position."},
    {.title = "Bezeichnung", .column = "KURZTEXT1", .type = "A", .width = 200,
     .help = "Beschreibung des Artikels", .further = "artikel.BEZEICHNUNG"},
    {.title = "Menge", .column = "QTY_ORDERED", .type = "N", .width = 60, .search = true,
     .help = "Menge des Artikels"},
    {.title = "ME", .column = "EINHEIT", .type = "A", .width = 40,
     .help = "Mengeneinheit des Artikels"},
    {.title = "Preis", .column = "EP_VKNETTO", .type = "C", .width = 60, .search = true,
     .help = "Geben Sie Preis dieses Artikels ein."},
    {.title = "B", .column = "BAUABSCHNITT", .type = "I", .width = 20,
     .help = "Dieses ist der Bauabschnitt dieser Position."},
    {.title = "K", .column = "KG276", .type = "I", .width = 20,
     .help = "Dieses ist die Kostengruppe (nach DIN276) dieser Position."},
    {.title = "G", .column = "LAYERNR", .type = "I", .width = 20,
     .help = "Dieses ist das Gewerk (Gruppe) dieser Position."},
    {.title = "T", .column = "TITELNR", .type = "I", .width = 20,
     .help = "Dieses ist der Titel (Untergruppe) dieser Position."},
    {.title = "REC", .column = "FIX_SORT", .type = "I", .width = 30, .search = true,
     .help = "Aufsteigende Sortierungsnummer."},
};
// Guards the two indexes at compile time: a column put in front of "V" would move "A" to index 3,
// and the build stops instead of the wrong cells being coloured.
static_assert(kPositionColumns[kKindColumn].title[0] == 'V' &&
              kPositionColumns[kArticleKindColumn].title[0] == 'A');

// The save road's checks: a new order header is dated today; an order
// line, new or stored, is completed and priced by the orderer.
int dateNewOrderHeader(Widget, ViewRecord* view, XtPointer) {
  // The date is set without a look at what the copy already holds. The table is the view's main
  // table, so the check fits a view whose main table is the order header.
  setCopyValue(view, view->mainTable, "ORDER_DATE", qmSql_GetDate());
  return 0;
}
int completeOrderLine(Widget widget, ViewRecord* view, XtPointer argument) {
  orderdtl_update(widget, view, argument);
  return 0;
}

constexpr FormEvent kHeaderEvents[] = {{kEventCheckSave, dateNewOrderHeader}};
constexpr const char* kHeaderTables[] = {"orderhea"};
// The colours hang on the refresh event because they are worked out from the cell texts, which
// must be in the matrix first. New and stored lines share one completion routine, so both are
// priced alike.
constexpr FormEvent kPositionEvents[] = {{EV_AFTER_GRID_REFRESH, order_sl_colors},
                                         {kEventCheckSave, completeOrderLine},
                                         {kEventCheckUpdate, completeOrderLine}};
constexpr const char* kPositionTables[] = {"orderdtl"};
// The second grid follows the first through its master column: it lists the positions whose
// ORDER_NUMBER is that of the current header. The header condition lets any non-null status
// through, and its order_typ=14 is repeated in order_sl_filter, so a change of the type must be
// made in both places.
constexpr OfficeGrid kOrderGrids[] = {
    {.table = "orderhea", .columns = kHeaderColumns,
     .condition = " and status like \"%%\" and order_typ=14", .visibleRows = 8,
     .identifier = "T1", .searchTitle = "Vorgang Suche",
     .help = {"Wählen Sie Ihren Vorgang aus."}, .events = kHeaderEvents},
    {.table = "orderdtl", .columns = kPositionColumns, .listColumn = "ORDER_NUMBER",
     .master = "orderhea.ORDER_NUMBER", .noReturn = true, .order = "order by fix_sort",
     .searchTitle = "Unterartikel Suche",
     .help = {"Dieses sind die Positionen Ihres angezeigten Vorgangs."}, .frame = "Positionen",
     .events = kPositionEvents},
};
constexpr ListFilter kStatusFilters[] = {
    {"In Bearbeitung", toggleCallback<order_sl_status_cb>, 1,
     "Diese Funktion zeigt alle Vorgänge an, die noch in der Bearbeitung stehen."},
    {"Nach Druckfreigabe", toggleCallback<order_sl_status_cb>, 2,
     "Diese Funktion zeigt alle Vorgänge an, die als bestätigt gelten."},
    {"Abgeschlossen", toggleCallback<order_sl_status_cb>, 3,
     "Diese Funktion zeigt alle Vorgänge an, die als abgeschlossen gelten.\n"
     "Diese Vorgänge sind nicht mehr zu verändern."},
};
// Holds the number of the chosen entry in kStatusFilters, counted from 1, while the status column
// counts from 0; order_sl_filter converts between them.
int orderStatus = 1;
// Kept outside the function because the grid's filter clause is set from it and may be read after
// order_sl_filter has returned. The text with a one-digit status takes 29 characters and the
// terminator, so 64 is ample.
char statusCondition[64] = "";

// The colour name for a position of `kind` with article kind `article`,
// and the column it colours; null when the row keeps its colours.
const char* positionColour(char kind, char article, int* column) {
  // Remarks and supplements are marked by the position kind itself, whatever the article kind
  // says. For kind 'V' with article 'A' the result is the remark colour in column 0, not the
  // alternative colour in column 2.
  if (kind == 'V' || kind == 'N') {
    *column = kKindColumn;
    return kind == 'V' ? qmVw_Order_Vorbemerkung_BackgroundColor()
                       : qmVw_Order_Nachtrag_BackgroundColor();
  }
  // For an ordinary position the article kind decides. Kind 'P' with article 'E' gives the colour
  // for "Eventual" in column 2; an article kind not listed gives null although the column is
  // already set, so callers must test the result before they use the column.
  if (kind != 'P') return nullptr;
  *column = kArticleKindColumn;
  switch (article) {
    case 'A': return qmVw_Order_Alternativ_BackgroundColor();
    case 'E': return qmVw_Order_Eventual_BackgroundColor();
    case 'K': return qmVw_Order_Kommentar_BackgroundColor();
    case 'N': return qmVw_Order_Nachtrag_BackgroundColor();
    case 'P': return qmVw_Order_Position_BackgroundColor();
    default: return nullptr;
  }
}

// The first character of the trimmed cell, in upper case.
char kindOf(Widget matrix, int row, int column) {
  // Leading blanks are skipped and a null or blank cell gives '\0', which matches no kind: "  p"
  // becomes 'P'. The casts to unsigned char are needed because isspace and toupper are undefined
  // for negative values, which umlaut bytes have where char is signed.
  for (const char* c = qmTbl_GetCellValue(matrix, row, column); c != nullptr && *c != '\0'; ++c)
    if (!std::isspace(static_cast<unsigned char>(*c)))
      return static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return '\0';
}

}  // namespace

// The filter variable is handed over by address, so the list and the code here see the same
// choice. The same holds for orderStatus in kOrderList.
const OfficeList kAccountList{.tag = "allekonten_sl", .title = "Konten", .mainTable = "konten",
                              .grids = kAccountGrid, .filters = kAccountFilters,
                              .filterVariable = &accountKind,
                              .filterHelp = "Bestimmen Sie, ob Sie alle Konten anzeigen lassen "
                                            "wollen, oder nur Sachkonten oder Personenkonten "
                                            "als Vorauswahl wünschen."};
const OfficeList kOrderList{.tag = "order_sl", .title = "Bearbeitungsvorgänge Auswahl",
                            .mainTable = "orderhea", .grids = kOrderGrids,
                            .filters = kStatusFilters, .filterVariable = &orderStatus,
                            .moreClones = kOrderTables,
                            .filterHelp = "Vorauswahl der Vorgänge"};
// Built from the same event tables as the grids, so a check added to kHeaderEvents or
// kPositionEvents takes effect in both places and the two cannot drift apart.
const SaveChecks kOrderHeaderSaveChecks{kHeaderTables, kHeaderEvents};
const SaveChecks kOrderLineSaveChecks{kPositionTables, kPositionEvents};
// Both views start as null and are passed to openOfficeList by address, one pointer for each list,
// so that the two lists do not share a view.
ViewRecord* accountListView = nullptr;
ViewRecord* orderListView = nullptr;

}  // namespace office

int allekonten_sl(Widget caller, ViewRecord* owner, XtPointer) {
  return office::openOfficeList(office::kAccountList, &office::accountListView, caller, owner);
}

int allekonten_sl_alle(Widget widget, ViewRecord* list, XtPointer call) {
  // The null clause means no further restriction, in contrast to the two preselections below,
  // which add one.
  return office::officeListFilter(widget, list, call, nullptr);
}
int allekonten_sl_sachkonten(Widget widget, ViewRecord* list, XtPointer call) {
  // The clause starts with "and" because it continues an existing condition. This one and its
  // counterpart for personal accounts exclude each other; by the rules of SQL a row whose typ is
  // NULL meets neither and shows up under "Alles" alone.
  return office::officeListFilter(widget, list, call, "and typ=\"9\"");
}
int allekonten_sl_personenkonten(Widget widget, ViewRecord* list, XtPointer call) {
  return office::officeListFilter(widget, list, call, "and typ!=\"9\"");
}

int order_sl(Widget caller, ViewRecord* owner, XtPointer) {
  return office::openOfficeList(office::kOrderList, &office::orderListView, caller, owner);
}

int order_sl_status_cb(Widget widget, ViewRecord* list, XtPointer call) {
  const auto* toggle = static_cast<const XmToggleButtonCallbackStruct*>(call);
  // A toggle that goes off is ignored, so a change from one status to another does not reload the
  // list for the button being released. Without callback data the filter runs. It reads
  // orderStatus, which must hold the new choice by then.
  if (toggle == nullptr || toggle->set != 0) order_sl_filter(widget, list, nullptr);
  return 0;
}

int order_sl_filter(Widget widget, ViewRecord* list, XtPointer) {
  short index = 0;
  // The grid is looked up by the identifier "T1" given to the header grid in kOrderGrids; a list
  // without it is left as it is.
  if (list == nullptr || !qmTbl_GetViewByID(widget, list, "T1", &index)) return 0;
  // The entry number less one is the stored status: "Nach Druckfreigabe" is entry 2 and gives "and
  // status=1 and order_typ=14".
  std::snprintf(office::statusCondition, sizeof office::statusCondition,
                "and status=%d and order_typ=14", office::orderStatus - 1);
  list->fields[index]->filterClause = office::statusCondition;
  if (list->raisedOnce == 0) return 0;  // the first showing loads with it
  // table_refresh is given no grid, so the header grid is named in the list record beforehand;
  // otherwise the index left there from an earlier action would stand.
  list->currentFieldIndex = list->refreshGridIndex = index;
  table_refresh(widget, list, 0);
  return 0;
}

int order_sl_colors(Widget grid, ViewRecord* list, XtPointer) {
  short index = -1;
  // Everything that can fail is tested before the redisplay is switched off, so no return leaves
  // the matrix frozen. Keep it so: an early exit further down would skip the calls that undo both
  // switches.
  if (list == nullptr || !getVfNrFromWidget(grid, list, &index)) return 0;
  Widget matrix = list->fields[index]->widget;
  set_table_watch(true, matrix);
  XbaeMatrixDisableRedisplay(matrix);
  // The loop touches just the rows that have a colour of their own. The defaults must therefore
  // come first, or a row whose kind has changed would keep its former colour.
  qmTbl_SetCellColors2Default(index, list);
  for (int row = 0; row < qmTbl_GetNumRows(matrix); ++row) {
    int column = 0;
    const char* colour = office::positionColour(office::kindOf(matrix, row, office::kKindColumn),
                                                office::kindOf(matrix, row,
                                                               office::kArticleKindColumn),
                                                &column);
    // An empty colour name counts like null: the cell keeps the default colour set above.
    if (colour != nullptr && colour[0] != '\0')
      qmTbl_SetCellBackgroundColor(matrix, row, column, fn_getcolor(colour));
  }
  // Paired with the disable call before the loop: Xbae holds back the drawing meanwhile, so the
  // recoloured rows appear in one go rather than cell by cell.
  XbaeMatrixEnableRedisplay(matrix, True);
  set_table_watch(false, matrix);
  return 0;
}
