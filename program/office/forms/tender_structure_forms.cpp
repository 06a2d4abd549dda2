// The forms of the structure in which building work is tendered: building
// sections, tender packages, macros, titles of a trade with their price
// surcharges, supplier groups with their suppliers and trades, and trades
// with their time factors and direct predecessors. Deleting a supplier
// group or a trade also deletes the client's rows that belong to it.
#include "office_forms.h"

#include "talvo_program.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view_data.h"

#include <string>

namespace office {

namespace {

using K = FormRowKind;
using C = GridColumnRow;

// Describes six entry forms as constant tables and opens each of them through openOfficeForm. A
// form joins its title, its main table, the further tables it uses, its events and its rows; rows
// can in turn point at grids that list related records. In a form row a column name without a
// prefix belongs to the main table, while a name such as gewerke.LAYERNR names its table. Two
// forms react to the deletion of their record: their handlers end in eraseDetailRows, which
// removes dependent rows by the key the view still holds. Each form has its own view pointer,
// passed to openOfficeForm by address.
constexpr FormRow kSectionRows[] = {
    {.label = "Nummer", .binding = "NR", .mode = "U", .x = 39, .y = 6, .width = 90,
     .flags = kFlagAutoSelection, .list = bauabschnitt_sl},
    {.label = "Abschnitt", .binding = "NAME", .x = 39, .y = 20, .width = 357},
};

// Number and name share the first line: the number field covers x 40 to 90 and the name starts at
// 100. The long text begins one line lower, at y 16, and is the row that carries fillBelow.
constexpr FormRow kPackageRows[] = {
    {.label = "Los", .binding = "NR", .x = 40, .width = 50, .flags = kFlagAutoSelection,
     .list = lose_sl},
    {.binding = "NAME", .x = 100, .width = 400},
    {.binding = "LANGTEXT", .type = "M", .x = 40, .y = 16, .width = 420, .lines = 18,
     .fillBelow = 0},
};

constexpr FormRow kMacroRows[] = {
    {.label = "Makro", .binding = "NR", .x = 40, .width = 50, .flags = kFlagAutoSelection,
     .list = makro_sl, .help = "Geben Sie die Nummer des Makros ein."},
    {.binding = "NAME", .x = 100, .width = 400, .help = "Geben Sie den Namen des Makros ein."},
    {.binding = "LANGTEXT", .type = "M", .x = 40, .y = 16, .width = 460, .lines = 18,
     .help = "Geben Sie einen freien Langtext zu diesem Makro ein.", .fillBelow = 0},
};

// The first two rows show the trade from gewerke, the later ones edit the title itself. The
// reference ties gewerke.LAYERNR to the title's own LAYERNR column, which is how a title is
// attached to its trade. The six surcharges sit in a block of their own, in two lines of three at
// x 40, 180 and 320; positions start again inside the block, so VK1_A needs no y although the long
// text above stands at 32. The closing kEnd row belongs to that block.
constexpr FormRow kTitleRows[] = {
    {.label = "Gewerk", .binding = "gewerke.LAYERNR", .type = "I", .edit = 0, .x = 40,
     .width = 50, .flags = kFlagAutoSelection | kFlagKeepContents | kFlagAutoClear | kFlagAutoFind,
     .list = gewerke_sl, .reference = "LAYERNR",
     .help = "Geben Sie die Nummer des Gewerks ein, auf das sich dieser Titel bezieht."},
    {.binding = "gewerke.LAYERNAME", .edit = 0, .x = 100, .width = 400},
    {.label = "Titel", .binding = "NR", .type = "I", .x = 40, .y = 16, .width = 50,
     .flags = kFlagAutoClear, .list = titel_sl,
     .help = "Geben Sie die Nummer dieses Titels ein.\n"
             "Ein Titel ist eine Unterteilung von Artikeln oder Positionen in Arbeitsabschnitte.\n"
             "Ein Titel untersteht einem Gewerk und ist die feinere Unterteilung.\n"
             "Die Reihenfolge eines Ablaufes wird in Lose, Gewerke, Titel, Artikel sortiert."},
    {.binding = "NAME", .x = 100, .y = 16, .width = 400,
     .help = "Geben Sie den Namen dieses Titels ein."},
    {.binding = "LANGTEXT", .type = "M", .x = 40, .y = 32, .width = 460, .lines = 12,
     .help = "Geben Sie den beschreibenden Langtext zu diesem Titel ein.", .fillBelow = 2},
    {.kind = K::kBlock, .place = BlockPlace::kBottom},
    {.label = "VK1_A", .binding = "VK1_AUFSCHLAG", .type = "P", .x = 40, .width = 50,
     .help = "Bestimmen Sie, wie viel Prozent auf den EK-Preis eines Artikels beaufschlagt wird, "
             "um bei einer automatischen Preisberechnung, den entsprechenden VK1-Preis zu "
             "berechnen."},
    {.label = "VK2_A", .binding = "VK2_AUFSCHLAG", .type = "P", .x = 180, .width = 50,
     .help = "Bestimmen Sie, wie viel Prozent auf den EK-Preis eines Artikels beaufschlagt wird, "
             "um bei einer automatischen Preisberechnung, den entsprechenden VK2-Preis zu "
             "berechnen."},
    {.label = "VK3_A", .binding = "VK3_AUFSCHLAG", .type = "P", .x = 320, .width = 50,
     .help = "Bestimmen Sie, wie viel Prozent auf den EK-Preis eines Artikels beaufschlagt wird, "
             "um bei einer automatischen Preisberechnung, den entsprechenden VK3-Preis zu "
             "berechnen."},
    {.label = "VK4_A", .binding = "VK4_AUFSCHLAG", .type = "P", .x = 40, .y = 16, .width = 50,
     .help = "Bestimmen Sie, wie viel Prozent auf den EK-Preis eines Artikels beaufschlagt wird, "
             "um bei einer automatischen Preisberechnung, den entsprechenden VK4-Preis zu "
             "berechnen."},
    {.label = "VK5_A", .binding = "VK5_AUFSCHLAG", .type = "P", .x = 180, .y = 16, .width = 50,
     .help = "Bestimmen Sie, wie viel Prozent auf den EK-Preis eines Artikels beaufschlagt wird, "
             "um bei einer automatischen Preisberechnung, den entsprechenden VK5-Preis zu "
             "berechnen."},
    {.label = "VK6_A", .binding = "VK6_AUFSCHLAG", .type = "P", .x = 320, .y = 16, .width = 50,
     .help = "Bestimmen Sie, wie viel Prozent auf den EK-Preis eines Artikels beaufschlagt wird, "
             "um bei einer automatischen Preisberechnung, den entsprechenden VK6-Preis zu "
             "berechnen."},
    {.kind = K::kEnd},
};
// The order here does not mark the main table: kTitleForm names titel separately, although it
// comes second in this list. The table gewerke is listed because two rows bind to its columns.
constexpr const char* kTitleTables[] = {"gewerke", "titel"};

// Supplier groups: their suppliers and the trades they serve.
constexpr C kGroupSupplierColumns[] = {
    {.title = "Lieferant", .column = "lieferant.SUCHBEGRIFF", .type = "A", .width = 100,
     .search = true, .lookup = "LIEFERANT", .zoomView = zoomTo<View_Adressen>,
     .lookupRoutine = lieferant_sl, .flags = kColumnFlagLookUpOnEnter},
    {.title = "Konto", .column = "lieferant.KONTENNUMMER", .type = "A", .width = 60},
    {.title = "Name", .column = "lieferant.NAME", .type = "A", .width = 160},
};
// Number and name are shown from gewerke, while the grid stores its rows in liefgewe. A new column
// of the trade therefore needs the gewerke prefix.
constexpr C kGroupTradeColumns[] = {
    {.title = "Nr", .column = "gewerke.LAYERNR", .type = "N", .width = 30, .search = true,
     .lookup = "GEWERK", .zoomView = zoomTo<View_Gewerke>, .lookupRoutine = gewerke_sl,
     .flags = kColumnFlagLookUpOnEnter},
    {.title = "Name", .column = "gewerke.LAYERNAME", .type = "A", .width = 120},
};
// The grid lists the rows of lieflist whose GRUPPE equals the GRUPPE of the record in the form.
// With group 7 on screen it shows the suppliers entered under 7, and the supplier's own data comes
// from lieferant through the prefixed columns.
constexpr OfficeGrid kGroupSupplierGrid{
    .table = "lieflist", .columns = kGroupSupplierColumns, .listColumn = "GRUPPE",
    .master = "liefgrup.GRUPPE", .noReturn = true, .order = "order by lieferant",
    .searchTitle = "Lieferanten", .help = {"Lieferanten"}, .frame = "Lieferanten",
    .rowButtons = kRowButtons, .requiredColumn = 1};
// Works on liefgewe in the same way as the supplier grid does on lieflist: both hang on
// liefgrup.GRUPPE, so changing the group in the form changes both lists.
constexpr OfficeGrid kGroupTradeGrid{
    .table = "liefgewe", .columns = kGroupTradeColumns, .listColumn = "GRUPPE",
    .master = "liefgrup.GRUPPE", .noReturn = true, .order = "order by gewerk",
    .searchTitle = "Gewerke Suche", .frame = "Für folgende Gewerke zuständig",
    .searchLabel = "Gewerk", .rowButtons = kRowButtons, .requiredColumn = 1};

// Declared ahead of its body because the event table below takes its address, while the body needs
// kGroupDetails, which is defined further down.
int eraseGroupRows(Widget, ViewRecord* view, XtPointer);
// The handler runs after the group's own row is deleted, so it cannot read the key from the
// database any more and takes it from the view.
constexpr FormEvent kGroupEvents[] = {{EV_AFTER_DELETE, eraseGroupRows}};
// The fill block encloses both grids and needs its own kEnd. The grids appear in row order,
// suppliers before trades.
constexpr FormRow kGroupRows[] = {
    {.label = "Gruppe", .binding = "GRUPPE", .mode = "U", .x = 60, .width = 60,
     .flags = kFlagAutoSelection, .list = liefgrup_sl},
    {.label = "Name", .binding = "NAME", .x = 200, .width = 260},
    {.kind = K::kBlock, .place = BlockPlace::kFill},
    {.kind = K::kGrid, .grid = &kGroupSupplierGrid},
    {.kind = K::kGrid, .grid = &kGroupTradeGrid},
    {.kind = K::kEnd},
};
// Besides the main table the list names both linking tables, lieflist and liefgewe, and the tables
// whose columns the grids display, lieferant and gewerke. A grid column from another table needs
// that table added here.
constexpr const char* kGroupTables[] = {"liefgrup", "lieflist", "lieferant", "liefgewe",
                                        "gewerke"};

// Trades: time factors, time resolution and direct predecessors.
constexpr C kPredecessorColumns[] = {
    {.title = "Nr", .column = "backgewerke.LAYERNR", .type = "N", .width = 30, .search = true,
     .lookup = "GEWERK", .lookupRoutine = backgewerke_sl},
    {.title = "Name", .column = "backgewerke.LAYERNAME", .type = "A", .width = 120},
    {.title = "Offset", .column = "OFFSET_FLOAT", .type = "P", .width = 60, .search = true},
    {.title = "Fix", .column = "OFFSET_FIX", .type = "N", .width = 60, .search = true},
};
// LAYERNR holds the trade that has the predecessors, so the grid shows the rows whose LAYERNR
// equals the trade in the form. The predecessor's number and name come from backgewerke, which
// keeps them apart from the columns of the same names in gewerke that the form itself is editing.
constexpr OfficeGrid kPredecessorGrid{
    .table = "gewerkdtl", .columns = kPredecessorColumns, .listColumn = "LAYERNR",
    .master = "gewerke.LAYERNR", .noReturn = true, .order = "order by gewerk", .visibleRows = 10,
    .searchTitle = "Gewerke Suche", .frame = "Direkte Vorläufer", .searchLabel = "Gewerk",
    .rowButtons = kRowButtons, .requiredColumn = 1};

// Declared early for the event table, like the handler of the supplier groups; its body needs
// kTradeDetails.
int eraseTradeRows(Widget, ViewRecord* view, XtPointer);
constexpr FormEvent kTradeEvents[] = {{EV_AFTER_DELETE, eraseTradeRows}};
// The time resolution takes two rows. The link row ties stundenauf.ID to the trade's TAGE_SEGMENT,
// and the field after it shows the matching stundenauf.NAME, chosen from a list and not typed. The
// record thus keeps an ID while the user sees a name. The block of time factors ends before the
// fill block with the predecessor grid begins, so each of the two blocks has its own kEnd row.
constexpr FormRow kTradeRows[] = {
    {.label = "Gewerk", .binding = "LAYERNR", .type = "I", .mode = "U", .x = 40, .width = 50,
     .flags = kFlagAutoSelection | kFlagAutoClear | kFlagAutoFind, .list = gewerke_sl,
     .help = "Bestimmen Sie eine Nummer für das Gewerk."},
    {.binding = "LAYERNAME", .x = 100, .width = 400, .help = "Geben Sie den Gewerknamen ein."},
    {.binding = "LANGTEXT", .type = "M", .x = 100, .y = 16, .width = 400, .lines = 10,
     .help = "An dieser Stelle können Sie einen beliebigen Text eingeben."},
    {.kind = K::kBlock, .label = "Zeitfaktoren"},
    {.label = "Stundenlohn", .binding = "D_STUNDENLOHN", .type = "C", .x = 60, .width = 60,
     .help = "Tragen Sie den durchschnittlichen Stundenlohn ein, der in diesem Gewerk "
             "gebräuchlich ist."},
    {.kind = K::kLabel, .label = "Durchschnittlicher Stundenlohn", .x = 130},
    {.label = "Stunden/Tag", .binding = "D_STUNDENPROTAG", .type = "N", .x = 60, .y = 16,
     .width = 60,
     .help = "Wie viele Stunden werden in diesem Gewerk durchschnittlich pro Tag eingesetzt?\n"
             "Dieses Feld wird verwendet, um in der Zeitkalkulation eine Sollberechnung "
             "durchzuführen."},
    {.kind = K::kLabel, .label = "Durchschnittliche Arbeitsstunden pro Tag", .x = 130, .y = 16},
    {.label = "Personen", .binding = "D_ANZAHL_PERS", .type = "N", .x = 60, .y = 32, .width = 60,
     .help = "Wie viele Personen arbeiten durchschnittlich pro Tag in diesem Gewerk.\n"
             "Dieses Feld wird verwendet, um in der Zeitkalkulation eine Sollberechnung "
             "durchzuführen."},
    {.kind = K::kLabel, .label = "Anzahl der Arbeitspersonen pro Tag", .x = 130, .y = 32},
    {.label = "Tage/Woche", .binding = "TAGE_DIEWOCHE", .type = "N", .x = 380, .width = 60,
     .help = "An wie vielen Tagen pro Woche wird gearbeitet.\n"
             "Dieses Feld wird verwendet, um in der Zeitkalkulation eine Sollberechnung "
             "durchzuführen."},
    {.kind = K::kLabel, .label = "Anzahl der Arbeitstage pro Woche", .x = 435},
    {.kind = K::kLink, .binding = "stundenauf.ID", .reference = "TAGE_SEGMENT"},
    {.label = "Zeitauflösung", .binding = "stundenauf.NAME", .mode = "U", .edit = 0, .x = 380,
     .y = 16, .width = 120, .list = stundenaufloesung_sl, .linkGroup = "ZAufl",
     .help = "Bestimmen Sie, wie die im Bauzeitenplan berechneten Zeiteinheiten für dieses "
             "Gewerk normalerweise hochgerechnet werden sollen. ST=Stundenauflösung "
             "HS=Halbstundenauflösung TA=Tageauflösung HT=Halbtageauflösung WO=Wochenauflösung"},
    {.kind = K::kEnd},
    {.kind = K::kBlock, .place = BlockPlace::kFill},
    {.kind = K::kGrid, .grid = &kPredecessorGrid},
    {.kind = K::kEnd},
};
// Both gewerke and backgewerke must be present: the form's rows use the first and the predecessor
// grid the second.
constexpr const char* kTradeTables[] = {"gewerke", "backgewerke", "gewerkdtl", "gewerktitel",
                                        "titel", "stundenauf"};

// The two empty braces stand for further tables and events, in that order. This form needs
// neither, since its rows bind only to the main table.
constexpr OfficeForm kSectionForm{"View_Bauabschnitt", "Bauabschnitt", "bauabschnitt", {}, {},
                                  kSectionRows};
constexpr OfficeForm kPackageForm{"View_Lose", "Lose", "lose", {}, {}, kPackageRows};
constexpr OfficeForm kMacroForm{"View_Makro", "Makro", "makro", {}, {}, kMacroRows};
constexpr OfficeForm kTitleForm{"View_Titel", "Titel", "titel", kTitleTables, {}, kTitleRows};
// The tables and rows given here are referred to, not embedded, so they have to live as long as
// the form; as constants at namespace scope they do.
constexpr OfficeForm kGroupForm{"View_Lieferantengruppen", "Lieferantengruppen", "liefgrup",
                                kGroupTables, kGroupEvents, kGroupRows};
constexpr OfficeForm kTradeForm{"View_Gewerke", "Gewerke", "gewerke", kTradeTables, kTradeEvents,
                            kTradeRows};

// One pointer per form, null until the form is first opened. Sharing one between two forms would
// mix up their views.
ViewRecord* sectionView = nullptr;
ViewRecord* packageView = nullptr;
ViewRecord* macroView = nullptr;
ViewRecord* titleView = nullptr;
ViewRecord* groupView = nullptr;
ViewRecord* tradeView = nullptr;

// The link rows that go with a group, each table paired with the column that holds the group's
// key. A further table keyed by the group needs only another entry here.
constexpr DetailRows kGroupDetails[] = {{"lieflist", "GRUPPE"}, {"liefgewe", "GRUPPE"}};
// Only the trade's own predecessor list goes with it. The handler leaves titles and supplier group
// entries that name the trade as they are.
constexpr DetailRows kTradeDetails[] = {{"gewerkdtl", "LAYERNR"}};

// Passes GRUPPE without a table prefix, so that it resolves in the view's main table, liefgrup.
int eraseGroupRows(Widget widget, ViewRecord* view, XtPointer) {
  return eraseDetailRows(widget, view, "GRUPPE", kGroupDetails);
}

int eraseTradeRows(Widget widget, ViewRecord* view, XtPointer) {
  return eraseDetailRows(widget, view, "LAYERNR", kTradeDetails);
}

}  // namespace

// Deletes the rows of each listed table whose column equals the key of the view's current record.
// For a group with key 7 and kGroupDetails it deletes from lieflist and then from liefgewe where
// GRUPPE is 7. Returns 1 once the deletes have been issued, whether or not rows matched, and 0
// when no key could be found, in which case nothing is deleted.
int eraseDetailRows(Widget, ViewRecord* view, const char* keyColumn,
                    std::span<const DetailRows> details) {
  // A table number of 0 or less means the view has no main table; the test comes before the number
  // is used as an index.
  const short table = view->mainTable;
  short keyTable = 0, column = 0;
  if (table <= 0 || view->tables[table] == nullptr ||
      !resolveBinding(keyColumn, table, &keyTable, &column))
    return 0;
  // The loaded value is the key as it was read with the record. What the user may since have typed
  // into the field is not used, so the rows of another record are not hit.
  const char* key = view->tables[table]->columns[column]->loadedValue;
  // An empty key ends the work here. Going on would delete the detail rows whose key column is
  // empty, and these belong to no record.
  if (key == nullptr || *key == '\0') return 0;
  // The key is turned into an SQL literal for each delete, so quotes in a group name cannot break
  // the statement.
  for (const DetailRows& detail : details)
    deleteDetailRows(detail.table, detail.column, qmSql_Literal(mysql, key));
  return 1;
}

}  // namespace office

// The entry points stand outside the namespace, under the names by which grids and other forms
// refer to them, as zoomTo<View_Gewerke> does above.
Widget View_Bauabschnitt(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kSectionForm, &office::sectionView, parent, calling, mode);
}

Widget View_Lose(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kPackageForm, &office::packageView, parent, calling, mode);
}

Widget View_Makro(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kMacroForm, &office::macroView, parent, calling, mode);
}

Widget View_Titel(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kTitleForm, &office::titleView, parent, calling, mode);
}

Widget View_Lieferantengruppen(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kGroupForm, &office::groupView, parent, calling, mode);
}

// Also serves as the zoom target of the trade grid in the supplier groups; the calling view is
// passed through unchanged.
Widget View_Gewerke(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kTradeForm, &office::tradeView, parent, calling, mode);
}
