// The reference master data: address groups, salutations, countries with
// their currency, EU membership, nineteen standard accounts, memo,
// holidays, dialling code and shipping costs, and stores with their place.
// Only groups have a check of their own (a group in use stays); the
// framework's questions guard the others.
#include "address_forms.h"
#include "office_forms.h"

#include "talvo_program.h"

#include "qm_view.h"
#include "qm_view_fields.h"

#include <X11/Intrinsic.h>

namespace office {

namespace {

// Each form here is a set of constant tables: rows describe the fields, an optional event list
// hooks in callbacks, an optional table list names the other tables the rows reach, and an
// OfficeForm ties them together for office::openOfficeForm. The View_ functions at the end pass
// that form along with the address of its view pointer, so changing a mask mostly means changing a
// row, not code. Only the land form needs a step after opening, for its memo. The rows refer to
// the tables by address, so the tables must have static storage, as namespace scope gives them.
constexpr FormRow kGruppenRows[] = {
    {.label = "Gruppe", .binding = "GRUPPE", .x = 40, .width = 160, .flags = 0x01,
     .list = gruppen_sl},
};
// This row is the only link between the group form and its delete check. Without it
// gruppen_erase_cb would not be attached to the form, and deleting a group would no longer ask it.
constexpr FormEvent kGruppenEvents[] = {{EV_CHECK_DELETE, gruppen_erase_cb}};
// The initialisers are positional: view name, title, table, further tables, events, rows. The
// empty braces stand for the further tables, because the single row binds a column of gruppe
// itself; they cannot be dropped without shifting the events into their place.
constexpr OfficeForm kGruppenForm{"View_Gruppen", "Gruppe", "gruppe", {}, kGruppenEvents,
                                  kGruppenRows};

// The same field serves for entry and lookup: the row binds NAME and also names anrede_sl as its
// list. The binding carries no table prefix, so it means the form's own table, anrede.
constexpr FormRow kAnredeRows[] = {
    {.label = "Anrede", .binding = "NAME", .x = 40, .width = 250, .flags = 0x01,
     .list = anrede_sl},
};
// Both empty braces are needed to keep the rows in sixth position: the first says that no other
// table is involved, the second that the form adds no events.
constexpr OfficeForm kAnredeForm{"View_Anrede", "Anrede", "anrede", {}, {}, kAnredeRows};

// Each entry holds the caption, the value as text and the help. The radio row of kLandRows binds
// these to the column EU, so "0" and "1" are what stands for the two answers in the data. Changing
// a caption is harmless to existing records, changing a value is not.
constexpr FormChoice kEuChoices[] = {
    {"NICHT-EU-Land", "0",
     "Nicht in der EU Mitglied.\nWenn Sie nicht in diesem Land Ihre Buchführung führen, werden "
     "Buchungen, die dieses Land betreffen, auf ein Konto 'Ausland' gebucht."},
    {"EU-Land", "1",
     "EU-Mitgliedsland.\nWenn Sie nicht in diesem Land Ihre Buchführung führen, werden "
     "Buchungen, die dieses Land betreffen, auf ein Konto 'EU-Ausland' gebucht."},
};

// Editable: the user types the holidays of the shown country, adding rows
// with the grid's row functions.
constexpr GridColumnRow kHolidayColumns[] = {
    {.title = "Name", .column = "NAME", .type = "A", .width = 200, .search = true},
    {.title = "Von", .column = "VON", .type = "D", .width = 60, .search = true},
    {.title = "Bis", .column = "BIS", .type = "D", .width = 60, .search = true},
};
// The grid belongs to the country on display: listColumn KUERZEL in landdtl is tied to master
// land.KUERZEL, so a country with the code D shows the landdtl rows whose KUERZEL is D. That
// column is not among the visible ones, so the user has no cell for it. The rows come sorted by
// their start date through the order clause, not in order of entry.
constexpr OfficeGrid kHolidayGrid{.table = "landdtl", .columns = kHolidayColumns,
                                  .listColumn = "KUERZEL", .master = "land.KUERZEL",
                                  .noReturn = true, .order = "order by von", .visibleRows = 8,
                                  .searchTitle = "Land", .help = {"Feiertage"},
                                  .frame = "Feiertage", .rowButtons = kRowButtons,
                                  .requiredColumn = 1};


// What every account of a country adds to its own line of help.
#define COUNTRY_ACCOUNT_HELP                                                                   \
  "Dieses wird aber alternativ zu den Angaben durchgeführt, die in den Stammdaten der "         \
  "Steuern angegeben werden.\n"                                                                 \
  "Sofern ein Konto in das Land gehört, in dem der Mandant seinen Sitz hat, werden die "        \
  "Angaben aus den Steuerstammdaten verwendet.\n"                                               \
  "Wenn ein Konto nicht in das Land gehört, in dem der Mandant seinen Sitz hat, wird "          \
  "diese Angabe verwendet.\n"                                                                   \
  "Sehen Sie für diese Kontoangabe auch in den Steuerstammdaten nach."

// The fields the land form's code reaches, by their rows' ids.
enum LandField : short { kLandMemoField = 1, kLandFieldIds };
// Indexed by the LandField ids, so the memo's entry is landFields[1]; ids start at 1 and entry 0
// belongs to no named field. The array is writable because the form hands it out to be filled with
// field positions. View_Land takes a negative entry as "no such field". A new id therefore needs
// its own -1 here: an entry left out of the braces would become 0, which passes that test and
// points at the first field.
short landFields[kLandFieldIds] = {-1, -1};

// Order matters: the notebook and each page stay open until their kEnd, so the last two kEnd rows
// close the page "Fakturierung" and then the notebook. On the pages y counts from the top again,
// in steps of 16; the eleventh account of "Konten 1" sits at 10 * 16 = 160. An account takes two
// rows, number and search name, joined by linkGroup. Since eighteen accounts bind the same
// sachkonto columns, only the group and the reference tell them apart: K1 goes with FORDKTO, K2
// with VERBKTO. A new account needs an unused group in both rows.
constexpr FormRow kLandRows[] = {
    {.label = "Land", .binding = "KUERZEL", .mode = "U", .x = 80, .width = 40, .flags = 0x45,
     .list = land_sl, .help = "Dieses ist der Suchbegriff für das entsprechende Land."},
    {.label = "Name", .binding = "NAME", .x = 300, .width = 200,
     .help = "Dieses ist der Name für das entsprechende Land."},
    {.label = "Währung", .binding = "waehrung.WAEHRUNG", .mode = "U", .edit = 0, .x = 80,
     .y = 16, .width = 40, .flags = 0x01, .list = waehrung_sl, .zoomView = zoomTo<View_Waehrung>,
     .reference = "WAEHRUNG", .help = "Dieses ist die Währung für das entsprechende Land."},
    {.label = "Bezeichnung", .binding = "waehrung.KENNUNG", .edit = 0, .x = 300, .y = 16,
     .width = 200, .help = "Beschreibung der Währung"},
    {.label = "Euro Faktor", .binding = "waehrung.EUROFAKTOR", .type = "N", .edit = 0, .x = 300,
     .y = 32, .width = 60, .help = "Umrechnungsfaktor der Währung in Bezug auf den Euro."},
    {.kind = FormRowKind::kRadio, .binding = "EU", .x = 80, .y = 32,
     .help = "Bestimmen Sie, in welche Gruppe das Land einzuordnen ist.\nDiese Angaben "
             "bestimmen, wie eine Buchung behandelt wird, dessen Personenkonto in diesem Land "
             "ist.",
     .choices = kEuChoices},
    {.kind = FormRowKind::kNotebook},
    {.kind = FormRowKind::kPage, .label = "Konten 1"},
    {.label = "Saldovorträge Sachkonten", .binding = "sachkonto.KONTENNUMMER", .type = "I",
     .x = 200, .y = 0, .width = 50, .flags = 0x85, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K5", .reference = "SVORTRAG"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 0, .width = 200,
     .linkGroup = "K5"},
    {.label = "Saldovorträge Debitoren", .binding = "sachkonto.KONTENNUMMER", .type = "I",
     .x = 200, .y = 16, .width = 50, .flags = 0x85, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K7", .reference = "LVORTRAG"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 16, .width = 200,
     .linkGroup = "K7"},
    {.label = "Saldovorträge Kreditoren", .binding = "sachkonto.KONTENNUMMER", .type = "I",
     .x = 200, .y = 32, .width = 50, .flags = 0x85, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K6", .reference = "KVORTRAG"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 32, .width = 200,
     .linkGroup = "K6"},
    {.label = "Debitoren Sammelkonto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 48, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K1d", .reference = "DEBITORSAMMELKONTO"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 48, .width = 200,
     .linkGroup = "K1d"},
    {.label = "Kreditoren Sammelkonto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 64, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K1k", .reference = "KREDITORSAMMELKONTO"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 64, .width = 200,
     .linkGroup = "K1k"},
    {.label = "Forderungen", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 80, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K1", .reference = "FORDKTO"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 80, .width = 200,
     .linkGroup = "K1"},
    {.label = "Verbindlichkeiten", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 96, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K2", .reference = "VERBKTO"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 96, .width = 200,
     .linkGroup = "K2"},
    {.label = "Erlöse", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 112, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K11", .reference = "ERLOESKONTO",
     .help = "Erlöse werden auf dieses Konto gebucht.\n"
             COUNTRY_ACCOUNT_HELP},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 112, .width = 200,
     .linkGroup = "K11"},
    {.label = "Kosten", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 128, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K12", .reference = "AUFWANDSKONTO",
     .help = "Kosten werden auf dieses Konto gebucht.\n"
             COUNTRY_ACCOUNT_HELP},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 128, .width = 200,
     .linkGroup = "K12"},
    {.label = "Erhaltene Skonti", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 144, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K4", .reference = "SVSKONTO",
     .help = "Die Umsätze der erhaltenen Skonti werden auf dieses Konto gebucht.\n"
             COUNTRY_ACCOUNT_HELP},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 144, .width = 200,
     .linkGroup = "K4"},
    {.label = "Gewährte Skonti", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 160, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K3", .reference = "SFSKONTO",
     .help = "Die Umsätze der gewährten Skonti werden auf dieses Konto gebucht.\n"
             COUNTRY_ACCOUNT_HELP},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 160, .width = 200,
     .linkGroup = "K3"},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kPage, .label = "Konten 2"},
    {.label = "Umsatzsteuer Vorjahr", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 0, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K10", .reference = "USTKTO_VORJAHR",
     .help = "Bei Jahresabschluss wird der Saldo der Umsatzsteuer des Jahres auf dieses Konto "
             "gebucht."},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 0, .width = 200,
     .linkGroup = "K10"},
    {.label = "Umsatzsteuer frühere Jahre", .binding = "sachkonto.KONTENNUMMER", .type = "I",
     .x = 200, .y = 16, .width = 50, .flags = 0x85, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K101", .reference = "USTKTO_FRUEHJA",
     .help = "Bei Jahresabschluss wird der Saldo der Umsatzsteuer des Vorjahres auf dieses Konto "
             "gebucht."},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 16, .width = 200,
     .linkGroup = "K101"},
    {.label = "Kapital", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 32, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K103", .reference = "KAPITALKONTO",
     .help = "Bei Jahresabschluss wird die Kapitalveränderung des Jahres auf dieses Konto "
             "gebucht.\n"
             "Dieses Konto ist das Kapitalkonto."},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 32, .width = 200,
     .linkGroup = "K103"},
    {.label = "Durchlaufende Posten", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 48, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K160", .reference = "DURCHLP_KONTO"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 48, .width = 200,
     .linkGroup = "K160"},
    {.label = "Geldtransit", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 200,
     .y = 64, .width = 50, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K15", .reference = "GELDTRA_KONTO"},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 64, .width = 200,
     .linkGroup = "K15"},
    {.label = "Scheck Kreditor", .binding = "lieferant.KONTENNUMMER", .type = "I", .x = 200,
     .y = 80, .width = 50, .flags = 0x85, .list = lieferant_sl, .zoomView = zoomTo<View_Adressen>,
     .linkGroup = "K14", .reference = "SCHECKK_KONTO"},
    {.binding = "lieferant.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 80, .width = 200,
     .linkGroup = "K14"},
    {.label = "Erträge aus Kursdifferenz", .binding = "sachkonto.KONTENNUMMER", .type = "I",
     .x = 200, .y = 96, .width = 50, .flags = 0x85, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K161", .reference = "KURSD_ERTRAG",
     .help = "Evtl. anfallende Gewinne, die bei einer Kursumrechnung anfallen, werden über dieses "
             "Konto verbucht."},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 96, .width = 200,
     .linkGroup = "K161"},
    {.label = "Aufwendungen aus Kursdifferenz", .binding = "sachkonto.KONTENNUMMER", .type = "I",
     .x = 200, .y = 112, .width = 50, .flags = 0x85, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K162", .reference = "KURSD_AUFWAND",
     .help = "Evtl. anfallende Verluste, die bei einer Kursumrechnung anfallen, werden über "
             "dieses Konto verbucht."},
    {.binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 270, .y = 112, .width = 200,
     .linkGroup = "K162"},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kPage, .label = "Memo"},
    {.binding = "MEMO", .type = "M", .lines = 0, .id = kLandMemoField},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kPage, .label = "Feiertage"},
    {.kind = FormRowKind::kGrid, .label = "Feiertage", .grid = &kHolidayGrid},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kPage, .label = "Misc"},
    {.label = "Vorwahl", .binding = "VORWAHL", .mode = "U", .x = 80, .width = 80,
     .help = "Geben Sie die telefonische Vorwahl dieses Landes ein."},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kPage, .label = "Fakturierung"},
    {.label = "Versand", .binding = "VERSAND", .type = "C", .x = 80, .width = 80,
     .help = "Geben Sie die Versandkosten für eine einfache Briefsendung in dieses Land ein."},
    {.label = "Express", .binding = "EXPRESS", .type = "C", .x = 80, .y = 16, .width = 80,
     .help = "Geben Sie die Kosten ein, die alternativ für einen Expressversand anfallen."},
    {.label = "Overnight", .binding = "OVERNIGHT", .type = "C", .x = 80, .y = 32, .width = 80},
    {.label = "Nachnahme", .binding = "NACHNAHME", .type = "C", .x = 80, .y = 48, .width = 80,
     .help = "Geben Sie die zusätzlichen Kosten für eine Nachnahmeerhebung ein."},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kEnd},
};
// These are the tables other than land that the rows reach: landdtl through the holiday grid,
// waehrung through the currency fields, sachkonto through the accounts, and lieferant through
// "Scheck Kreditor", the one account taken from the suppliers. A row bound to a further table
// needs that table added here. sachkonto is listed once, however many link groups use it.
constexpr const char* kLandTables[] = {"landdtl", "waehrung", "sachkonto", "lieferant"};
// The nullptr only holds the seventh place so that landFields arrives as the eighth initialiser.
// Passing the array here is what connects the id on the memo row with the position View_Land looks
// up later. The event list is empty, so the form brings no callbacks of its own.
constexpr OfficeForm kLandForm{"View_Land", "Land", "land", kLandTables, {}, kLandRows,
                               nullptr, landFields};

// The place is held by number: the row for orte.NUMMER carries the reference ORT, and the second
// "Name" row shows orte.ORTSNAME for it, whereas the first "Name" is the store's own column. There
// is a single link to orte, so no linkGroup is needed, unlike the accounts of a country. The memo
// comes last because its ten lines take up the room below y 64; a field added later belongs above
// it, with the memo moved down.
constexpr FormRow kLagerRows[] = {
    {.label = "Nummer", .binding = "NR", .type = "I", .x = 80, .width = 50, .flags = 0x45,
     .list = lager_sl, .help = "Geben Sie eine freie Nummer ein, die Ihr Lager kennzeichnet."},
    {.label = "Name", .binding = "NAME", .x = 80, .y = 16, .width = 300,
     .help = "Geben Sie einen freien Namen für Ihr Lager ein."},
    {.label = "Ort", .binding = "orte.NUMMER", .type = "I", .edit = 0, .x = 80, .y = 32,
     .width = 50, .list = orte_sl, .zoomView = zoomTo<View_Orte>, .reference = "ORT",
     .help = "Bestimmen Sie einen Ort, in dem sich das Lager befindet."},
    {.label = "Name", .binding = "orte.ORTSNAME", .edit = 0, .x = 80, .y = 48, .width = 300,
     .help = "Der Name des Ortes"},
    {.label = "Memo", .binding = "MEMO", .type = "M", .x = 80, .y = 64, .width = 300,
     .lines = 10, .help = "Geben Sie einen freien Text zu Ihrem Lager ein."},
};
// Needed for the two rows with the prefix orte; the store's own table is named in the form itself
// and is not repeated here.
constexpr const char* kLagerTables[] = {"orte"};
// No id array follows the rows, since no code reaches into single fields of this form; the memo
// has its size from its row.
constexpr OfficeForm kLagerForm{"View_Lager", "Lager", "lager", kLagerTables, {}, kLagerRows};

}  // namespace

// One pointer per form, so one view of each kind is tracked at a time. They start as null and are
// passed by address to openOfficeForm, which can thus record the view it opens. They lie outside
// the unnamed namespace and so have external linkage: other sources can refer to them by name, and
// renaming one affects those as well.
ViewRecord* anredeView = nullptr;
// Null until the group form has been opened, so code that reads it must test it first.
ViewRecord* gruppenView = nullptr;
// Handed to openOfficeForm by View_Lager, which itself never looks into the record.
ViewRecord* lagerView = nullptr;
// The only one of the four that is also read here: View_Land uses it before opening to detect a
// first opening, and afterwards to find the memo's widget.
ViewRecord* landView = nullptr;

}  // namespace office

// Returns whatever openOfficeForm yields, unchanged; parent, calling view and mode are passed
// through without being examined. The signature with Widget, ViewRecord and XtPointer is the one
// all the View_ functions here share, which lets forms be handed around as callbacks, as zoomTo
// does with its view argument.
Widget View_Gruppen(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kGruppenForm, &office::gruppenView, parent, calling,
                                mode);
}

// Works like View_Gruppen, with its own form and pointer. The two must be changed as a pair: a
// pointer of another form would mix up the views of both.
Widget View_Anrede(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kAnredeForm, &office::anredeView, parent, calling, mode);
}

// The memo fills its page.
Widget View_Land(Widget parent, ViewRecord* calling, XtPointer mode) {
  // This has to be read before the form is opened, because afterwards the view and its shell exist
  // and every opening would look like a repeated one. A record without a shell also counts as
  // first: its widgets have to be built anew, and the memo needs aligning again.
  const bool first = office::landView == nullptr || office::landView->shell == nullptr;
  // Besides returning the shell, this call leaves the view in landView and the field positions in
  // landFields; the lines below depend on both.
  Widget shell =
      office::openOfficeForm(office::kLandForm, &office::landView, parent, calling, mode);
  // If opening gave no shell there are no widgets to align, and landView may still be null, so it
  // must not be followed. If the form already had a shell, the attachments made the first time
  // still hold and the step is skipped.
  if (shell != nullptr && first) {
    // The id is translated into a position at run time instead of using a fixed number, so rows
    // can be added or moved in kLandRows without touching this code.
    const short field = office::landFields[office::kLandMemoField];
    // Two gaps are covered here: a negative position means the memo row was not found, and a field
    // can exist without a widget. In both cases memo is null and the form simply opens without the
    // alignment.
    Widget memo = field >= 0 ? office::landView->fields[field]->widget : nullptr;
    // The parent is aligned, not the memo itself, because the widget enclosing the text is the one
    // whose place on the page decides the space available. The memo row gives neither width nor a
    // line count above 0, so this call is what makes it fill the page.
    if (memo != nullptr) qmVw_Align2Form(XtParent(memo));
  }
  // The shell is returned whether or not the memo was aligned; a null from openOfficeForm reaches
  // the caller as null.
  return shell;
}

// Nothing follows the opening here, in contrast to View_Land, because the store memo stands among
// the other fields with a fixed width of 300 and ten lines.
Widget View_Lager(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kLagerForm, &office::lagerView, parent, calling, mode);
}

#undef COUNTRY_ACCOUNT_HELP
