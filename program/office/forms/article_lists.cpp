// The article lists: articles filtered by their kind, and articles by
// trade and title, the choice of the CAD kernel's measure-by-article
// commands. Under the article grid of both stands the information panel: a
// notebook of the long text, prices, suppliers, stores, picture and
// sub-positions of the article under the grid's cursor.
#include "office_forms.h"

#include "talvo_program.h"

namespace office {

namespace {

using K = FormRowKind;
using C = GridColumnRow;

// The tables both lists clone beside their main table artikel. The panel reads artikdtl, artiklif
// and artiklag as grids of their own and backarti, lieferant and lager through prefixed columns
// such as "lager.NR"; gewerke and titel carry the first two grids of the choice by trade. A table
// has to stay here as long as a grid or column in the lists names it.
constexpr const char* kArticleTables[] = {"backarti", "artikdtl", "artiklif", "artiklag",
                                          "gewerke",  "titel",    "lieferant", "lager"};

// --- The information panel ---------------------------------------------------------------

constexpr const char* kFollows = "artikel.ARTIKELNUMMER";

// A column without a table prefix belongs to the grid's own table: TAGE is stored per article and
// supplier in artiklif, while number, name and telephone come from the supplier's row in
// lieferant.
constexpr C kPanelSupplierColumns[] = {
    {.title = "Lief", .column = "lieferant.SUCHBEGRIFF", .type = "A", .width = 120, .search = true,
     .upper = true, .lookup = "LIEFERANT", .zoomView = zoomTo<View_Adressen>,
     .lookupRoutine = lieferant_sl, .lookupParameter = "Lieferant",
     .help = "Bestimmen Sie den möglichen Lieferanten für diesen Artikel.",
     .flags = kColumnFlagLookUpOnEnter},
    {.title = "Konto", .column = "lieferant.KONTENNUMMER", .type = "I", .width = 45},
    {.title = "Name", .column = "lieferant.NAME", .type = "A", .width = 160},
    {.title = "Telefon", .column = "lieferant.TELEFON1", .type = "A", .width = 80},
    {.title = "Tage", .column = "TAGE", .type = "C", .width = 50, .search = true,
     .help = "Durchschnittliche Lieferzeit in Tagen", .flags = 4},
};
// Number and name come from lager, the four amounts from the artiklag row of this article in this
// store. VERFUEGBAR is read as a column like the others; nothing in this table works it out from
// stock, reserved and ordered amounts.
constexpr C kPanelStoreColumns[] = {
    {.title = "Lager", .column = "lager.NR", .type = "I", .width = 40, .search = true,
     .lookup = "LAGER", .zoomView = zoomTo<View_Lager>, .lookupRoutine = lager_sl,
     .lookupParameter = "Lager",
     .help = "Geben Sie das Lager ein, in dem dieser Artikel zur Verfügung steht bzw. "
             "eingelagert ist.",
     .flags = kColumnFlagLookUpOnEnter},
    {.title = "Name", .column = "lager.NAME", .type = "A", .width = 80},
    {.title = "Lagerbestand", .column = "GESAMTBESTAND", .type = "N", .width = 50,
     .help = "Menge der tatsächlich sich am Lager befindlichen Artikel.", .flags = 4},
    {.title = "Reserve.", .column = "RESERVIERT", .type = "N", .width = 50,
     .help = "Wie viele Artikel sind zur Zeit in der Fakturierung im Rückstand.\n"
             "Wie viele Artikel müssen also noch nachgeliefert werden.",
     .flags = 4},
    {.title = "Bestellt", .column = "BESTELLT", .type = "N", .width = 50,
     .help = "Wie viele Artikel sind zur Zeit bestellt.\n"
             "Wie viele Artikel werden bald wieder erhältlich sein.",
     .flags = 4},
    {.title = "Verfügbar.", .column = "VERFUEGBAR", .type = "N", .width = 50,
     .help = "Wie viele Artikel sind zur Zeit lieferbar.", .flags = 4},
};
// POSTYP and MENGE belong to the artikdtl row that ties a part to its article. The part's own
// number, text and unit go through backarti, because artikel already stands for the article under
// the cursor, which kFollows names; a prefix "artikel." here would mean the upper article instead
// of the part.
constexpr C kPanelPartColumns[] = {
    {.title = "Typ", .column = "POSTYP", .type = "A", .width = 20, .search = true},
    {.title = "Position", .column = "backarti.ARTIKELNUMMER", .type = "A", .width = 80,
     .search = true, .upper = true, .lookup = "ARTIKEL"},
    {.title = "Bezeichnung", .column = "backarti.BEZEICHNUNG", .type = "A", .width = 120},
    {.title = "Menge", .column = "MENGE", .type = "N", .width = 80, .search = true},
    {.title = "ME", .column = "backarti.EINHEIT", .type = "A", .width = 40},
};
// The link is OBERARTIKEL = artikel.ARTIKELNUMMER: with the cursor on article "A100" the grid
// lists the artiklif rows whose OBERARTIKEL is "A100". The grid only shows, so neither a press nor
// a return hands a supplier to the caller.
constexpr OfficeGrid kPanelSupplierGrid{
    .table = "artiklif", .columns = kPanelSupplierColumns, .listColumn = "OBERARTIKEL",
    .master = kFollows, .noReturn = true, .order = "order by lieferant", .visibleRows = 10,
    .chooseOnDoublePress = 0, .help = {"Lieferanten Tabelle"}, .readOnly = true};
// Linked through OBERARTIKEL like the supplier grid, here over artiklag, with one row for each
// store entry of the article, sorted by store.
constexpr OfficeGrid kPanelStoreGrid{
    .table = "artiklag", .columns = kPanelStoreColumns, .listColumn = "OBERARTIKEL",
    .master = kFollows, .noReturn = true, .order = "order by lager", .visibleRows = 10,
    .chooseOnDoublePress = 0, .help = {"Lager, an denen dieser Artikel lagern kann."},
    .readOnly = true};
// OBERARTIKEL is the upper article, so the grid lists the parts one level below the article under
// the cursor; parts of those parts appear only when the cursor stands on them.
constexpr OfficeGrid kPanelPartGrid{
    .table = "artikdtl", .columns = kPanelPartColumns, .listColumn = "OBERARTIKEL",
    .master = kFollows, .noReturn = true, .order = "order by artikel", .visibleRows = 10,
    .chooseOnDoublePress = 0, .searchTitle = "Unterartikel Suche",
    .help = {"Unterartikel Tabelle"}, .readOnly = true};

// The argument has to be a string literal, since neighbouring literals are joined at compile time:
// "1" yields "... Preisgruppe 1 verkauft werden soll." as one constant that fits into the
// constexpr rows. A variable or a bare number would not compile.
#define TALVO_PRICE_HELP(group)                                                               \
  "Geben Sie den Nettobetrag ein, zu den eine Mengeneinheit dieses Artikels in der "          \
  "Preisgruppe " group " verkauft werden soll.\n"                                              \
  "Die Preisgruppe wird in den Adressstammdaten jedem einzelnen Kunden zugewiesen."

// Rows nest by order: the notebook opens first, each page is closed by its own kEnd, and the last
// kEnd closes the notebook, so six pages need seven kEnd rows. A new page must bring its own.
// Fields of the article name kFollows in .follows, whereas the grids follow the cursor through
// their .master. The price rows stand 14 apart, from 0 for VKP 1 to 70 for VKP 6.
constexpr FormRow kPanelRows[] = {
    {.kind = K::kNotebook},
    {.kind = K::kPage, .label = "Langtext"},
    {.binding = "artikel.LANGTEXT", .type = "M", .edit = 0, .width = 200, .lines = 12,
     .help = "Dieses ist der Langtext zu dem angezeigten Artikel.",
     .fillBelow = kTextFillsGroup, .largeFont = true, .follows = kFollows},
    {.kind = K::kEnd},
    {.kind = K::kPage, .label = "Preise"},
    {.binding = "artikel.EINHEIT", .edit = 0, .x = 90, .y = -14, .width = 30,
     .follows = kFollows},
    {.label = "VKP 1", .binding = "artikel.VKP1", .type = "C", .edit = 0, .x = 40, .y = 0,
     .width = 50, .help = TALVO_PRICE_HELP("1"), .follows = kFollows},
    {.label = "VKP 2", .binding = "artikel.VKP2", .type = "C", .edit = 0, .x = 40, .y = 14,
     .width = 50, .help = TALVO_PRICE_HELP("2"), .follows = kFollows},
    {.label = "VKP 3", .binding = "artikel.VKP3", .type = "C", .edit = 0, .x = 40, .y = 28,
     .width = 50, .help = TALVO_PRICE_HELP("3"), .follows = kFollows},
    {.label = "VKP 4", .binding = "artikel.VKP4", .type = "C", .edit = 0, .x = 40, .y = 42,
     .width = 50, .help = TALVO_PRICE_HELP("4"), .follows = kFollows},
    {.label = "VKP 5", .binding = "artikel.VKP5", .type = "C", .edit = 0, .x = 40, .y = 56,
     .width = 50, .help = TALVO_PRICE_HELP("5"), .follows = kFollows},
    {.label = "VKP 6", .binding = "artikel.VKP6", .type = "C", .edit = 0, .x = 40, .y = 70,
     .width = 50, .help = TALVO_PRICE_HELP("6"), .follows = kFollows},
    {.kind = K::kEnd},
    {.kind = K::kPage, .label = "Lieferanten"},
    {.kind = K::kGrid, .grid = &kPanelSupplierGrid},
    {.kind = K::kEnd},
    {.kind = K::kPage, .label = "Lager"},
    {.kind = K::kGrid, .grid = &kPanelStoreGrid},
    {.kind = K::kEnd},
    {.kind = K::kPage, .label = "Bild"},
    {.kind = K::kPicture, .binding = "artikel.BILD", .x = 60, .width = 320, .lines = 200,
     .help = "Dieses Bild gehört zu dem Artikel und wird in allen weiteren Programmabläufen "
             "dargestellt.",
     .follows = kFollows},
    {.kind = K::kEnd},
    {.kind = K::kPage, .label = "Unterpositionen"},
    {.kind = K::kGrid, .grid = &kPanelPartGrid},
    {.kind = K::kEnd},
    {.kind = K::kEnd},
};

#undef TALVO_PRICE_HELP

// --- The article list with its filter by kind --------------------------------------------

constexpr C kArticleColumns[] = {
    {"Position", "ARTIKELNUMMER", "A", 80, true, true},
    {"Bezeichnung", "BEZEICHNUNG", "A", 260},
    {"ME", "EINHEIT", "A", 30, false, true},
    {"Alternativ", "SUCHBEGRIFF", "A", 80, true},
    {"G", "GEWERK", "I", 25},
    {"T", "TITEL", "I", 25},
};
// Begins with "and" because it continues a where clause. The pattern "%" matches any text, even an
// empty one, but in SQL not NULL, so an article whose artikel_art is NULL is missing even under
// "Alles".
constexpr const char* kAllKinds = "and artikel_art like \"%\"";
// Starts with the same condition that "Alles" sets, so the first display and the preset filter
// agree. The array has a single element because a list takes its grids as a sequence.
constexpr OfficeGrid kArticleGrid[] = {
    {.table = "artikel", .columns = kArticleColumns, .condition = kAllKinds,
     .order = "order by gewerk,artikelnummer", .identifier = "T1",
     .searchTitle = "Positionen Suche", .help = {"Positionen Tabelle"}}};

// Each row pairs a routine below with its number, 1 to 6. The number of "Alles" has to remain the
// starting value of articleKind.
constexpr ListFilter kKindFilters[] = {
    {"Alles", toggleCallback<artikel_sl_art_alle>, 1, "Diese Funktion listet alle Einträge."},
    {"Vorbemerkung", toggleCallback<artikel_sl_art_V>, 2,
     "Diese Funktion listet nur Vorbemerkungen (Vertragsgrundlagen) auf."},
    {"Makro", toggleCallback<artikel_sl_art_M>, 3,
     "Diese Funktion listet nur Positionen, die als Makro definiert wurden."},
    {"Position", toggleCallback<artikel_sl_art_P>, 4, "Listet nur Position."},
    {"Artikel", toggleCallback<artikel_sl_art_A>, 5,
     "Diese Funktion listet alle Positionen, die als Artikel definiert wurden."},
    {"Dienstleistung", toggleCallback<artikel_sl_art_D>, 6,
     "Diese Funktion listet alle Positionen, die als Dienstleistung definiert wurden."},
};
// Not const, as kArticleList hands its address on as the filter variable. The start value 1 is
// "Alles" and belongs with kAllKinds in the grid; changing one without the other would show a
// filter that the rows do not follow.
int articleKind = 1;

// The letters explained here are the values of artikel_art that the filter routines compare with,
// so a changed letter has to be changed in both places.
constexpr const char* kKindHelp =
    "Dieses Programm ist in der Lage, Positionen anzulegen, die wiederum auf andere Positionen "
    "als sogenannte Unterartikel zugreifen können.\n"
    "D ist eine Dienstleistung.\n"
    "A ist ein Artikel.\n"
    "P ist eine Position.\n"
    "M ist ein Makro.\n"
    "Alles andere wird bei einer späteren Aufteilung ignoriert.\n"
    "In der Fakturierung wird bei einer Aufteilung dieses abgefragt.";

// Gives both lists the same panel. It forwards to the global routine, whose definition stands
// after the list tables.
Widget articlePanel(Widget parent, ViewRecord* list) { return _insertArtikelInformation(parent, list); }

// --- The article choice by trade and title -----------------------------------------------

constexpr C kTradeColumns[] = {{"Nr", "LAYERNR", "I", 25}, {"Gewerk", "LAYERNAME", "A", 100}};
// LAYERNR is the number of the trade a title belongs to, NR the title's own number. The untitled
// column must not be dropped as superfluous: the title grid is linked by it, and the article grid
// takes its trade from it.
constexpr C kTitleColumns[] = {{"Nr", "NR", "I", 25},
                               {"", "LAYERNR", "I", 25, false, false, true},
                               {"Titel", "NAME", "A", 210}};
// Trade and title are left out, unlike in kArticleColumns, because all rows shown share the pair
// chosen in the other two grids.
constexpr C kChoiceColumns[] = {{"Position", "ARTIKELNUMMER", "A", 80, true, true},
                                {"Bezeichnung", "BEZEICHNUNG", "A", 200},
                                {"ME", "EINHEIT", "A", 30, false, true}};
// Each grid is narrowed by the one before it. With trade 3 under the cursor the second lists the
// titles with LAYERNR 3; with title 5 chosen there, the third lists articles with GEWERK 3 and
// TITEL 5. Both links are needed, since title 5 could exist in another trade too. Only the article
// grid returns a value, its ARTIKELNUMMER; the first two merely steer it.
constexpr OfficeGrid kByTradeGrids[] = {
    {.table = "gewerke", .columns = kTradeColumns, .listColumn = "LAYERNR", .noReturn = true,
     .chooseOnDoublePress = 0, .searchTitle = "Gewerk Suche", .help = {"Gewerk Tabelle"}},
    {.table = "titel", .columns = kTitleColumns, .listColumn = "LAYERNR",
     .master = "gewerke.LAYERNR", .noReturn = true, .order = "order by layernr",
     .chooseOnDoublePress = 0, .searchTitle = "Titel Suche", .help = {"Gewerk Tabelle"}},
    {.table = "artikel", .columns = kChoiceColumns, .listColumn = "GEWERK",
     .master = "titel.LAYERNR", .returns = {"ARTIKELNUMMER"},
     .order = "order by gewerk,artikelnummer", .chooseOnDoublePress = 0, .identifier = "AT1",
     .searchTitle = "Positionen Suche", .help = {"Positionen Tabelle"},
     .secondListColumn = "TITEL", .secondMaster = "titel.NR"},
};

}  // namespace

// The only one of the two lists with filters, hence also with a filter variable and the help on
// the kinds.
const OfficeList kArticleList{.tag = "artikel_sl", .title = "Positionen Auswahl",
                              .mainTable = "artikel", .grids = kArticleGrid,
                              .filters = kKindFilters, .filterVariable = &articleKind,
                              .moreClones = kArticleTables, .panel = articlePanel,
                              .filterHelp = kKindHelp};
// Its main table is artikel although the first grid shows gewerke: the choice made here is an
// article, and the panel follows artikel.ARTIKELNUMMER.
const OfficeList kArticleByTradeList{.tag = "artikel_by_gewerk_sl",
                                     .title = "Positionen Auswahl", .mainTable = "artikel",
                                     .grids = kByTradeGrids, .moreClones = kArticleTables,
                                     .panel = articlePanel, .sideBySide = true};
// Null until the list is first opened; openOfficeList receives the address of this pointer, not
// its value.
ViewRecord* articleListView = nullptr;
// Kept apart from articleListView so that neither list takes over the other's view record.
ViewRecord* articleByTradeView = nullptr;

}  // namespace office

// The rows are built into the list's own view record, not into one of the panel's: that is how
// their bindings reach the article under the list's cursor. The address passed is that of the
// local parameter, so a change to the pointer would not reach the caller.
Widget _insertArtikelInformation(Widget parent, ViewRecord* list) {
  return office::buildOfficeRows(&list, "_insertArtikelInformation", parent, office::kPanelRows);
}

// The third argument is ignored; the result is whatever openOfficeList reports.
int artikel_sl(Widget caller, ViewRecord* owner, XtPointer) {
  return office::openOfficeList(office::kArticleList, &office::articleListView, caller, owner);
}

int artikel_by_gewerk_sl(Widget caller, ViewRecord* owner, XtPointer) {
  return office::openOfficeList(office::kArticleByTradeList, &office::articleByTradeView, caller,
                                owner);
}

// Uses the grid's own starting condition, so choosing "Alles" brings back the rows of the first
// display.
int artikel_sl_art_alle(Widget widget, ViewRecord* list, XtPointer call) {
  return office::officeListFilter(widget, list, call, office::kAllKinds);
}
// Without a wildcard, like compares the whole value: "V" matches an article whose kind is that one
// letter, not a longer text beginning with it. The four routines below work the same way with
// their letters.
int artikel_sl_art_V(Widget widget, ViewRecord* list, XtPointer call) {
  return office::officeListFilter(widget, list, call, "and artikel_art like \"V\"");
}
int artikel_sl_art_M(Widget widget, ViewRecord* list, XtPointer call) {
  return office::officeListFilter(widget, list, call, "and artikel_art like \"M\"");
}
int artikel_sl_art_P(Widget widget, ViewRecord* list, XtPointer call) {
  return office::officeListFilter(widget, list, call, "and artikel_art like \"P\"");
}
int artikel_sl_art_A(Widget widget, ViewRecord* list, XtPointer call) {
  return office::officeListFilter(widget, list, call, "and artikel_art like \"A\"");
}
// A further kind needs three things in step: a routine like this one, a row with a number of its
// own in kKindFilters, and its letter in kKindHelp.
int artikel_sl_art_D(Widget widget, ViewRecord* list, XtPointer call) {
  return office::officeListFilter(widget, list, call, "and artikel_art like \"D\"");
}
