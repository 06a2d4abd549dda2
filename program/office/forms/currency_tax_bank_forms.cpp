// The small master-data forms of currencies, taxes and banks, each one
// group of fields without routines of its own: the framework's questions
// guard their saves and deletes. The tax form shows its six ledger
// accounts side by side, each pair in a link group of its own.
#include "office_forms.h"

#include "qm_view.h"

namespace office::currency_tax_bank_forms {

namespace {

// Each row becomes one field in the order given, so the currency code is the form's first field.
// None of these bindings has a dot, so resolveBinding looks the columns up in the form's main
// table, waehrung. A row that omits a member, such as .y in the first row, takes the default of
// FormRow. Designated initialisers must follow the order in which FormRow declares its members, so
// a new member cannot be inserted just anywhere in a row.
constexpr FormRow kCurrencyRows[] = {
    {.label = "Währung", .binding = "WAEHRUNG", .mode = "U", .x = 60, .width = 40, .flags = 0x45,
     .list = waehrung_sl, .help = "Währung Kürzel"},
    {.label = "Name", .binding = "KENNUNG", .x = 60, .y = 16, .width = 200,
     .help = "Beschreibung der Währung"},
    {.label = "Symbol", .binding = "SYMBOL", .x = 60, .y = 32, .width = 40,
     .help = "Kurzsymbol der Währung: $, ¤, DM"},
    {.label = "Euro Faktor", .binding = "EUROFAKTOR", .type = "N", .x = 60, .y = 48, .width = 80,
     .help = "Umrechnungsfaktor zu Euro Währung.\nDiese Angabe bestimmt, wie viele Einheiten "
             "dieser Währung gebraucht werden, um einen Euro damit zu erhalten.\nDieser Faktor "
             "unterliegt Schwankungen.\nSie müssen diesen Faktor ständig aktualisieren.\nIn "
             "wichtigen Programmabschnitten werden Sie nach dem aktuellen Wert gefragt.\nDie dort "
             "dann getätigte Eingabe aktualisiert auch dieses Feld.\nDer Euro wird in diesem "
             "System als Referenz für Währungsvergleiche verwendet."},
};

// The lines every account help of the tax form ends with.
#define TALVO_TAX_ACCOUNT_HELP_END                                                           \
  "\nDieses wird aber alternativ zu den Angaben durchgeführt, die in den Landesstammdaten "  \
  "angegeben werden.\nSofern ein Konto nicht in das Land gehört, in dem der Mandant seinen " \
  "Sitz hat, werden die Angaben aus den Landesstammdaten verwendet.\nWenn ein Konto in das " \
  "Land gehört, in dem der Mandant seinen Sitz hat, wird diese Angabe verwendet.\nSehen Sie " \
  "für diese Kontoangabe auch in den Landesstammdaten nach."

// Tables copied into the view besides the main table. The builder leaves a field unbound when its
// table has no copy in the view, so without this entry the twelve sachkonto rows below would
// appear but show no data.
constexpr const char* kTaxTables[] = {"sachkonto"};
// Bindings without a dot belong to steuer, those with the prefix sachkonto to the ledger. All six
// accounts bind the same two ledger columns, so the link group tells the pairs apart: the two rows
// at y = 128 share K05, and their reference EKONTO is the steuer column that belongs to them. Both
// rows of a pair must carry the same group, and no two pairs may share one. The group numbers do
// not follow the order on the screen, where K05 and K06 come before K03 and K04. The shared help
// ending starts with a line break and is translated line by line.
constexpr FormRow kTaxRows[] = {
    {.label = "Steuernummer", .binding = "CODE", .type = "I", .x = 120, .width = 40,
     .flags = 0xC5, .list = steuer_sl,
     .help = "Geben Sie eine Nummer ein, unter der Sie diese Steuer in der späteren Verwendung "
             "aufrufen können."},
    {.label = "Name", .binding = "BEMERKUNG", .x = 120, .y = 16, .width = 220,
     .help = "Geben Sie den Namen dieser Steuer ein."},
    {.label = "Alter Steuersatz", .binding = "ASATZ", .type = "P", .x = 120, .y = 32, .width = 40,
     .help = "Bestimmen Sie den Steuersatz, den diese Steuer vor einem Änderungsdatum hat.\n"
             "Wenn eine Steueränderung von staatlicher Seite vorgenommen wird, gilt diese "
             "Änderung ab einem Stichtag.\nAlle Buchungen, die durchgeführt werden, werden mit "
             "diesem Steuersatz berechnet."},
    {.label = "Umschaltdatum", .binding = "DATUM", .type = "D", .x = 120, .y = 48, .width = 80,
     .help = "Geben Sie das Datum ein, ab dem eine Änderung des Steuersatzes gültig wird.\nWenn "
             "eine Steueränderung von staatlicher Seite vorgenommen wird, gilt diese Änderung ab "
             "einem Stichtag.\nAlle Buchungen, die durchgeführt werden, werden mit dem alten "
             "Steuersatz berechnet."},
    {.label = "Aktueller Steuersatz", .binding = "NSATZ", .type = "P", .x = 120, .y = 64,
     .width = 40,
     .help = "Wenn eine Steueränderung von staatlicher Seite vorgenommen wird, gilt diese "
             "Änderung ab einem Stichtag.\nAlle Buchungen, die später durchgeführt werden, werden "
             "mit dem diesem neuen Steuersatz berechnet."},
    {.label = "Reise", .binding = "REISE", .type = "B", .x = 120, .y = 80, .width = 20,
     .help = "Reisekostenabrechnung ja/nein"},
    {.label = "Vorsteuerkonto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 120,
     .y = 96, .width = 40, .flags = 0xC5, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K01", .reference = "VKTO",
     .help = "Bestimmen Sie das Konto, auf das die Vorsteuer gebucht werden soll."},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 180, .y = 96, .width = 200,
     .linkGroup = "K01"},
    {.label = "Umsatzsteuerkonto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 120,
     .y = 112, .width = 40, .flags = 0xC5, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K02", .reference = "UKTO",
     .help = "Bestimmen Sie das Konto, auf das die Umsatzsteuer gebucht werden soll."},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 180, .y = 112,
     .width = 200, .linkGroup = "K02"},
    {.label = "Erlöskonto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 120, .y = 128,
     .width = 40, .flags = 0xC5, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K05", .reference = "EKONTO",
     .help = "Bestimmen Sie das Konto, auf das die Erlöse, die nach Abzug des Steuerbetrages "
             "dieser Steuernummer anfallen, gebucht werden soll.\nDie Erlöse werden auf dieses "
             "Konto gebucht." TALVO_TAX_ACCOUNT_HELP_END},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 180, .y = 128,
     .width = 200, .linkGroup = "K05"},
    {.label = "Kostenkonto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 120, .y = 144,
     .width = 40, .flags = 0xC5, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "K06", .reference = "KKONTO",
     .help = "Bestimmen Sie das Konto, auf das die Kosten, die nach Abzug des Steuerbetrages "
             "dieser Steuernummer anfallen, gebucht werden soll.\nDie Kosten werden auf dieses "
             "Konto gebucht." TALVO_TAX_ACCOUNT_HELP_END},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 180, .y = 144,
     .width = 200, .linkGroup = "K06"},
    {.label = "Erhaltene Skonti", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 120,
     .y = 160, .width = 40, .flags = 0xC5, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K03", .reference = "VSKTO",
     .help = "Bestimmen Sie das Konto, auf das die erhaltenen Skonti für diese Steuer gebucht "
             "werden sollen.\nDie Umsätze der erhaltenen Skonti werden auf dieses Konto "
             "gebucht." TALVO_TAX_ACCOUNT_HELP_END},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 180, .y = 160,
     .width = 200, .linkGroup = "K03"},
    {.label = "Gewährte Skonti", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 120,
     .y = 176, .width = 40, .flags = 0xC5, .list = sachkonto_sl,
     .zoomView = zoomTo<View_Sachkonto>, .linkGroup = "K04", .reference = "USKTO",
     .help = "Bestimmen Sie das Konto, auf das die gewährten Skonti für diese Steuer gebucht "
             "werden sollen.\nDie Umsätze der gewährten Skonti werden auf dieses Konto "
             "gebucht." TALVO_TAX_ACCOUNT_HELP_END},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 180, .y = 176,
     .width = 200, .linkGroup = "K04"},
};
#undef TALVO_TAX_ACCOUNT_HELP_END

// The bank form needs a copy of land because its country field shows land.KUERZEL; without the
// copy that field would stay unbound.
constexpr const char* kBankTables[] = {"land"};
// The running number is the first field and is created with edit 0, so the bank code is the first
// one the user can fill in. The country is bound twice: land.KUERZEL is the value shown, while the
// reference LAND has no dot and therefore resolves to a column of the main table blz. The row of
// the BIC has no help text, which the builder turns into an empty one. In the last row .lines sets
// the height of the memo.
constexpr FormRow kBankRows[] = {
    {.label = "Nr", .binding = "NR", .type = "I", .edit = 0, .x = 60, .width = 30,
     .help = "Laufende Nummer"},
    {.label = "BLZ", .binding = "BLZ", .mode = "U", .x = 60, .y = 16, .width = 80, .flags = 0xC5,
     .list = bank_sl, .help = "Bankleitzahl 8-stellig"},
    {.label = "Bankname", .binding = "BANK", .x = 60, .y = 32, .width = 260,
     .help = "Name des Geldinstitutes"},
    {.label = "Land", .binding = "land.KUERZEL", .mode = "U", .edit = 0, .x = 60, .y = 48,
     .width = 60, .flags = 0xC5, .list = land_sl, .zoomView = zoomTo<View_Land>,
     .reference = "LAND", .help = "Land, in dem die Bank ansässig ist."},
    {.label = "PLZ", .binding = "PLZ", .x = 60, .y = 64, .width = 60,
     .help = "PLZ des Ortes, in dem die Bank ansässig ist."},
    {.label = "Ort", .binding = "ORT", .x = 60, .y = 80, .width = 260,
     .help = "Ort, an dem das Geldinstitut seinen Sitz hat."},
    {.label = "BIC", .binding = "BIC", .x = 60, .y = 96, .width = 260},
    {.label = "Memo", .binding = "MEMO", .type = "M", .x = 60, .y = 112, .width = 260,
     .lines = 12, .help = "Freie Eingabe; Notizzettel"},
};

}  // namespace

// The positions are tag, title, main table, further tables, events and rows. The two empty pairs
// of braces stand for no further tables and no events. Being const at namespace scope, the object
// is visible to other files only through an earlier extern declaration.
const OfficeForm kCurrencyForm{"View_Waehrung", "Währung", "waehrung", {}, {}, kCurrencyRows};
// The main table steuer is not repeated in kTaxTables, because the builder copies the main table
// on its own before it goes through the further ones.
const OfficeForm kTaxForm{"View_Steuer", "Steuer", "steuer", kTaxTables, {}, kTaxRows};
// Tag, title and table differ here: the main table is blz, and that is where undotted bindings
// such as BANK or ORT are looked up.
const OfficeForm kBankForm{"View_Bank", "Bank", "blz", kBankTables, {}, kBankRows};

}  // namespace office::currency_tax_bank_forms

namespace office {

// One slot for each form, null until its first opening. openOfficeForm gets the address of the
// slot so that the allocated view can be stored in it, and it builds the rows just while the view
// has no shell. A later call therefore raises the same window instead of building a second one.
ViewRecord* bankFormView = nullptr;
ViewRecord* currencyFormView = nullptr;
ViewRecord* taxFormView = nullptr;

}  // namespace office

// Returns the shell of the form, or null when the view could not be allocated or the main table is
// not in db. Callers have to expect the null.
Widget View_Bank(Widget parent, ViewRecord* owner, XtPointer mode) {
  // Form and slot belong together. If the slot of another form were passed, a window already built
  // there would be raised, because the build is skipped once a shell exists.
  return office::openOfficeForm(office::currency_tax_bank_forms::kBankForm, &office::bankFormView,
                                parent, owner, mode);
}

// Besides being called directly, this function is the zoom target of the tax key on the
// ledger-account form, through zoomTo<View_Steuer>. Its signature therefore has to stay the same
// as that of the other View_ functions.
Widget View_Steuer(Widget parent, ViewRecord* owner, XtPointer mode) {
  return office::openOfficeForm(office::currency_tax_bank_forms::kTaxForm, &office::taxFormView,
                                parent, owner, mode);
}

// Same contract as the other two: parent is where the window is raised from, owner is the calling
// view, and mode reaches the builder on the first opening.
Widget View_Waehrung(Widget parent, ViewRecord* owner, XtPointer mode) {
  return office::openOfficeForm(office::currency_tax_bank_forms::kCurrencyForm,
                                &office::currencyFormView, parent, owner, mode);
}
