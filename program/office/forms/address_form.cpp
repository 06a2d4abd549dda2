// The address form "Adressen": addresses and personal accounts of the
// current client (table adressen) with the head group of key fields and
// eight pages (address, contact, private address, memo, web shop, banks,
// invoicing). Its event routines, the label print and the account
// statement live in address_events.cpp.
#include "address_forms.h"

#include "office_bookkeeping.h"
#include "office_forms.h"
#include "talvo_program.h"

#include "qm_menu.h"
#include "qm_sqlmeta.h"
#include "qm_tabbook.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xm/Xm.h>

#include <cstdio>
#include <iterator>
#include <string>

// Field number of the row with id kAccountField, the KONTENNUMMER field of the head group.
// View_Adressen copies it out of addressFields after the form has been opened for the first time,
// so that code outside the namespace can read a plain global. Until then it holds 0, which is no
// sign of a missing field; in addressFields that sign is -1. The copy is not refreshed while the
// form stays built and is taken again when the shell has to be created anew.
short adressen_konto_field = 0;

namespace office {

namespace {

// The salutation proposals of "Briefanrede", translated on the first build.
char salutationTexts[3][64];
// List that the row "Briefanrede" points to through .proposals. It has one entry more than there
// are texts, because the last nullptr marks the end of the list. Entry 0 has a second job: as long
// as it is nullptr, View_Adressen knows that the texts have not been translated yet. The row table
// stores only the address of this array, so the entries can be filled at run time although the
// table itself is constexpr.
const char* salutationProposals[] = {nullptr, nullptr, nullptr, nullptr};
// German originals, which also serve as the keys handed to qm_LangTrans. Their number is tied to
// the two arrays above: three texts fill salutationTexts[0] to [2] and leave
// salutationProposals[3] as the end mark. A fourth text needs one more row in salutationTexts and
// one more entry in salutationProposals, otherwise the fill loop would write past the first and
// over the end mark of the second.
constexpr const char* kSalutations[] = {"Sehr geehrte Frau ,", "Sehr geehrter Herr ,",
                                         "Sehr geehrte Damen und Herren,"};

// Short name that keeps the row table readable. The head rows for the search term, the account
// number and the address type carry it, the hidden link adressentyp.TYP as well as the visible
// adressentyp.NAME; their help texts tell the user that the entry is fixed once saved. Link and
// name have to carry it together, since both describe the same choice.
constexpr unsigned char kNewOnly = kMoreFlagNewEntryOnly;

// "OP Kennziffer" keys and their texts.
constexpr FormChoice kOpKeys[] = {
    {"Ohne OPs", "0"},
    {"OPs,\nDebitoren: Mahnung und Bankeinzugsmöglichkeit\n"
     "Kreditoren: Teilnahme am automatischen Zahlungsverkehr.",
     "1"},
    {"OPs,\nDebitoren: ohne Mahnung oder Bankeinzug\n"
     "Kreditoren: keine Teilnahme am automatischen Zahlungsverkehr.",
     "2"},
};

constexpr const char* kHelpUnchangeable =
    "Sobald der Eintrag gespeichert ist, wird keine Eingabe mehr angenommen.\n"
    "Dadurch wird ein nachträgliches Verändern verhindert.";

using K = FormRowKind;

// The numbers of the fields the form's code reaches, by their rows' ids.
short addressFields[kAddressFieldIds] = {-1, -1, -1, -1, -1};

// "Login Passwort" never shows the stored hash.
int emptyPasswordField(Widget, ViewRecord* view, XtPointer) {
  // The number is looked up at each call instead of being kept, because it is known only after the
  // form has been built. An event that arrives earlier finds -1 and is passed over by the test
  // below, so no negative number reaches the view.
  const short field = addressField(kPasswordField);
  // Only the value shown in the view is replaced by an empty text here; the handler itself writes
  // nothing to the table. The row also carries kFlagNoSave, so the blank is not meant to travel
  // back as the new column value.
  if (field >= 0) qmVw_PutValue2FieldNumber(view, field, "");
  return 0;
}
// Load, clear and reset each give the fields of the view new contents, so the same handler follows
// all three. If one were left out, the password field could keep showing what that step put there.
// The events hang on the password row itself and are separate from the form-wide table
// kAddressEvents.
constexpr FormEvent kPasswordEvents[] = {{EV_AFTER_LOAD, emptyPasswordField},
                                         {EV_AFTER_CLEAR, emptyPasswordField},
                                         {EV_AFTER_RESET, emptyPasswordField}};

// The order of the rows builds the form: head rows, then kNotebook, then pages that each run from
// kPage to kEnd. Positions start again on every page, and an omitted .x or .y is 0, so "Telefon 1"
// is on the top line and "Telefon 2" at y 16 on the next. A .reference names the column that holds
// the link. Where a table is linked more than once, .linkGroup keeps the links apart: blz.BLZ in
// "B01" belongs to BANK_BLZ, in "B02" to BANK_BLZ_2. Designators must follow the member order of
// FormRow.
constexpr FormRow kAddressRows[] = {
    // Head group.
    {.label = "Suchbegriff", .binding = "SUCHBEGRIFF", .mode = "U", .x = 64, .width = 300,
     .flags = 0x41, .moreFlags = kNewOnly, .list = adressen_sl, .zoomFunction = View_Kontoauszug,
     .help = "Dieses ist der allgemeine Suchbegriff, unter dem diese Adresse eingetragen und "
             "wiedergefunden werden kann.\n"
             "Dieses Feld kann nur bei einer Neueingabe beschrieben werden.\n"
             "Sobald der Eintrag gespeichert ist, wird keine Eingabe mehr angenommen.\n"
             "Dadurch wird ein nachträgliches Verändern verhindert."},
    {.label = "", .binding = "KONTENNUMMER", .type = "I", .x = 366, .width = 40, .flags = 0x04,
     .moreFlags = kNewOnly,
     .help = "Die Kontennummer der Adresse, die in der Buchhaltung verwendet wird.\n"
             "Wenn bei einer Neuanlage diese Kontennummer leer '0' gelassen wird, setzt das "
             "System automatisch die nächste freie Kontennummer für diesen Datensatz ein.\n"
             "Dieses erfolgt in Abhängigkeit mit dem Adresstypen. (Debitor, Kreditor, etc.)\n"
             "Sobald der Eintrag gespeichert ist, wird keine Eingabe mehr angenommen.\n"
             "Dadurch wird ein nachträgliches Verändern verhindert.",
     .id = kAccountField},
    {.kind = K::kLink, .binding = "adressentyp.TYP", .moreFlags = kNewOnly, .linkGroup = "ATyp",
     .reference = "TYP"},
    {.label = "Adressentyp", .binding = "adressentyp.NAME", .edit = 0, .x = 64, .y = 16,
     .width = 150, .flags = 0x81, .moreFlags = kNewOnly, .list = adressentyp_sl,
     .linkGroup = "ATyp",
     .help = "Bestimmen Sie, ob diese Eingabe ein Debitor, Kreditor oder Mitarbeiter oder Kurier "
             "werden soll.\n"
             "Sobald der Eintrag gespeichert ist, wird keine Eingabe mehr angenommen.\n"
             "Dadurch wird ein nachträgliches Verändern verhindert."},
    {.label = "Gruppe", .binding = "gruppe.GRUPPE", .x = 255, .y = 16, .width = 152, .flags = 0x07,
     .list = gruppen_sl, .zoomView = zoomTo<View_Gruppen>, .reference = "KENNUNG",
     .help = "Alle Adressen, die zu einer gemeinsamen Gruppe gehören, können im "
             "Email-Rundschreiben in einer Aussendung verschickt werden."},
    {.label = "Anrede", .binding = "anrede.NAME", .x = 64, .y = 32, .width = 150, .flags = 0x04,
     .list = anrede_sl, .zoomView = zoomTo<View_Anrede>, .reference = "ANREDE",
     .help = "Wenn eine Anrede angegeben ist, wird diese als erste Zeile in einem Adressfeld "
             "eines Anschreiben gedruckt."},
    {.label = "Titel", .binding = "TITEL", .x = 64, .y = 48, .width = 150, .flags = 0x04,
     .help = "Wenn der Titel angegeben ist, wird dieser als erste Zeile in einem Adressfeld "
             "eines Anschreiben gedruckt.\n"
             "Wenn eine Anrede auch noch vorhanden ist, wird diese zuerst und dann der Titel "
             "ausgegeben."},
    {.label = "Vorname", .binding = "FIRMA_VORNAME", .x = 64, .y = 64, .width = 300, .flags = 0x04,
     .help = "Wenn in dieser Zeile noch zusätzlich ein Eintrag steht, wird dieser bei allen "
             "Ausdrucken vor den Namen gestellt."},
    {.label = "Name", .binding = "NAME", .x = 64, .y = 80, .width = 300, .flags = 0x04,
     .help = "Geben Sie den vollen Namen der Adresse ein.\n"
             "Sofern Sie das Feld des Vornamens auch noch füllen, wird der Vorname vor den "
             "Inhalt dieses Feldes gestellt."},
    {.label = "Zusatzadresse 1", .binding = "ZUSATZ", .x = 64, .y = 96, .width = 300,
     .flags = 0x04,
     .help = "Wird blanko beim Ausdruck verwendet.\n"
             "So wie Sie diese Zeile angeben, wird diese auch gedruckt."},
    {.label = "Zusatzadresse 2", .binding = "KONTAKTPERSON", .x = 64, .y = 112, .width = 300,
     .flags = 0x04,
     .help = "Wird blanko beim Ausdruck verwendet.\n"
             "So wie Sie diese Zeile angeben, wird diese auch gedruckt."},
    {.kind = K::kNotebook},

    {.kind = K::kPage, .label = "Adresse"},
    {.label = "Briefanrede", .binding = "BRIEFANREDE", .x = 60, .width = 294, .flags = 0x04,
     .proposals = salutationProposals},
    {.label = "Straße", .binding = "STRASSE", .x = 60, .y = 16, .width = 198, .flags = 0x04},
    {.label = "Land", .binding = "land.KUERZEL", .mode = "U", .edit = 0, .x = 60, .y = 32,
     .width = 40, .flags = 0x04, .list = land_sl, .zoomView = zoomTo<View_Land>,
     .linkGroup = "AL1", .reference = "LAND",
     .help = "Suchen Sie ein Land für diese Adresse aus."},
    {.label = "PLZ", .binding = "PLZ", .mode = "U", .x = 144, .y = 32, .width = 50, .flags = 0x04},
    {.label = "Ort", .binding = "ORT", .x = 198, .y = 32, .width = 180, .flags = 0x04},
    {.label = "Postfach", .binding = "POSTFACH", .mode = "U", .x = 60, .y = 48, .width = 36,
     .flags = 0x04},
    {.label = "Postfach PLZ", .binding = "PF_PLZ", .mode = "U", .x = 60, .y = 64, .width = 50,
     .flags = 0x04},
    {.label = "Signatur", .binding = "IDENTITY", .type = "M", .x = 60, .y = 80, .width = 200,
     .lines = 9, .flags = 0x04,
     .help = "Geben Sie Ihre Signatur ein, die im Schriftverkehr verwendet wird."},
    {.label = "Adressquelle", .binding = "backadre.SUCHBEGRIFF", .x = 60, .y = 192, .width = 294,
     .flags = 0x04, .list = backadressen_sl, .linkGroup = "BA1", .reference = "ADRESSQUELLE",
     .help = "Wer hat Ihnen eventuell diese Adresse mitgeteilt."},
    {.kind = K::kEnd},

    {.kind = K::kPage, .label = "Kontakt"},
    {.label = "Telefon 1", .binding = "TELEFON1", .x = 60, .width = 150, .flags = 0x04},
    {.label = "Telefon 2", .binding = "TELEFON2", .x = 60, .y = 16, .width = 150, .flags = 0x04},
    {.label = "Telefax", .binding = "TELEFAX", .x = 60, .y = 32, .width = 150, .flags = 0x04},
    {.label = "Handy", .binding = "DFUE", .x = 60, .y = 48, .width = 150, .flags = 0x04},
    {.label = "Email", .binding = "EMAIL", .x = 60, .y = 64, .width = 200, .flags = 0x04},
    {.label = "Internet", .binding = "INTERNET", .x = 60, .y = 80, .width = 200, .flags = 0x04},
    {.label = "Frei", .binding = "TELEX", .x = 60, .y = 96, .width = 200, .flags = 0x04,
     .help = "Geben Sie einen freien Begriff Ihrer Wahl ein."},
    {.label = "Geburtstag", .binding = "GEBURSTAG", .type = "D", .x = 310, .width = 66,
     .flags = 0x04},
    {.label = "Erster Kontakt", .binding = "ERSTER_KONTAKT", .type = "D", .edit = 0, .x = 310,
     .y = 16, .width = 66, .flags = 0x04},
    {.label = "Letzter Kontakt", .binding = "LETZTER_KONTAKT", .type = "D", .edit = 0, .x = 310,
     .y = 32, .width = 66, .flags = 0x04},
    {.label = "Termin", .binding = "TERMIN", .type = "D", .x = 310, .y = 48, .width = 66,
     .flags = 0x04},
    {.label = "Uhrzeit", .binding = "UHRZEIT", .type = "T", .x = 310, .y = 64, .width = 66,
     .flags = 0x04},
    {.kind = K::kPicture, .label = "Bild", .binding = "BILD", .x = 420, .width = 320,
     .lines = 200, .list = xpm_content_sl,
     .help = "Dieses Bild gehört zu der Adresse und wird in allen weiteren Programmabläufen "
             "dargestellt.\n"
             "Die Bilder müssen im XPM-Format vorliegen."},
    {.kind = K::kEnd},

    {.kind = K::kPage, .label = "Privatadresse"},
    {.label = "Straße", .binding = "STRASSE2", .x = 60, .width = 150, .flags = 0x04},
    {.label = "Land", .binding = "land.KUERZEL", .mode = "U", .edit = 0, .x = 60, .y = 16,
     .width = 40, .flags = 0x04, .list = land_sl, .zoomView = zoomTo<View_Land>,
     .linkGroup = "AL2", .reference = "LAND2",
     .help = "Suchen Sie ein Land für diese Adresse aus."},
    {.label = "PLZ", .binding = "PLZ2", .mode = "U", .x = 144, .y = 16, .width = 50,
     .flags = 0x04},
    {.label = "Ort", .binding = "ORT2", .x = 198, .y = 16, .width = 180, .flags = 0x04},
    {.label = "Telefon", .binding = "TELEFON2_1", .x = 60, .y = 32, .width = 150, .flags = 0x04},
    {.label = "Telefax", .binding = "TELEFAX2_1", .x = 60, .y = 48, .width = 150, .flags = 0x04},
    {.kind = K::kEnd},

    {.kind = K::kPage, .label = "Memo"},
    {.label = "Notiz 1", .binding = "NOTIZ1", .x = 63, .width = 198, .flags = 0x04},
    {.label = "Notiz 2", .binding = "NOTIZ2", .x = 63, .y = 16, .width = 198, .flags = 0x04,
     .id = kNoteField},
    {.label = "Memo", .binding = "MEMO", .type = "M", .x = 63, .y = 32, .width = 0, .lines = 8,
     .flags = 0x04, .id = kMemoField},
    {.kind = K::kEnd},

    {.kind = K::kPage, .label = "Pelix"},
    {.label = "Zuverlässigkeit", .binding = "RELIABILITY", .type = "I", .edit = 0, .x = 60,
     .width = 25, .flags = 0x04,
     .help = "Dieses Feld wird durch die Fakturierung mit der angeschlossenen "
             "Finanzbuchhaltung (Mahnwesen) gesteuert."},
    {.label = "Hotlinevertrag", .binding = "HOTLINEVERTRAG", .mode = "U", .x = 60, .y = 16,
     .width = 25, .flags = 0x04,
     .help = "Wenn ein Hotlinevertrag abgeschlossen ist, werden bei der Erfassung von "
             "Dienstleistungen (Option Dienstleister) keine Rechnungen erzeugt."},
    {.label = "Gültig bis", .binding = "HV_GUELTIG_BIS", .type = "D", .x = 200, .y = 16,
     .width = 66, .flags = 0x04, .help = "Ablaufdatum des Hotlinevertrags"},
    {.label = "Wartungsvertrag", .binding = "WARTUNGSVERTRAG", .mode = "U", .x = 60, .y = 32,
     .width = 25, .flags = 0x04,
     .help = "Wenn ein Wartungsvertrag abgeschlossen ist, kann der Anwender (diese Adresse) "
             "einen gesteuerten Zugang zu einem geschützten Download-Bereich erhalten.\n"
             "Dadurch kann der Anwender seine aktuellen Updates zu seinem Produkt erhalten."},
    {.label = "Gültig bis", .binding = "WV_GUELTIG_BIS", .type = "D", .x = 200, .y = 32,
     .width = 66, .flags = 0x04},
    {.label = "Login Name", .binding = "LOGIN_NAME", .mode = "U", .x = 60, .y = 48, .width = 100,
     .flags = 0x04,
     .help = "Geben Sie den Loginnamen ein, mit dem der Anwender (diese Adresse) einen Zugang "
             "zu dem Download Bereich erhält.\n"
             "Mit den Zusatzprogramm PELIX können Sie für Anwender, die eine Produktpflege "
             "erwarten, einen gesteuerten Zugang zu einem geschützten Download-Bereich "
             "erlauben.\n"
             "Voraussetzung ist, dass das Feld Wartungsvertrag mit 'J' gefüllt ist, und das "
             "Ablaufdatum des Wartungsvertrages noch nicht erreicht ist."},
    // Never loaded or saved as text: adressen_prepare_cb stores its hash.
    {.label = "Login Passwort", .binding = "LOGIN_PASSWD", .mode = "U", .x = 60, .y = 64,
     .width = 100, .flags = 0x04 | kFlagNoSave,
     .help = "Geben Sie das Passwort ein, mit dem der Anwender (diese Adresse) einen Zugang zu "
             "dem Download Bereich erhält.",
     .events = kPasswordEvents, .id = kPasswordField},
    {.label = "Öffentlich", .binding = "ANZEIGETAFEL", .type = "B", .mode = "U", .x = 60,
     .y = 160, .width = 25, .flags = 0x04,
     .help = "Wenn dieses Feld gefüllt ist, kann die betreffende Adresse im Internet verwendet "
             "werden.\n"
             "Zum Beispiel können wiederkehrende Bestellungen durch eine Kundennummer direkt "
             "zugeordnet werden.\n"
             "Ansonsten ist die Adresse privat."},
    {.kind = K::kEnd},

    {.kind = K::kPage, .label = "Bank"},
    {.label = "BLZ Bank 1", .binding = "blz.BLZ", .x = 60, .width = 100, .flags = 0x44,
     .list = bank_sl, .zoomView = zoomTo<View_Bank>, .linkGroup = "B01", .reference = "BANK_BLZ",
     .help = "Bitte geben Sie die BLZ ohne Leerzeichen ein."},
    {.label = "Kontonummer", .binding = "BANK_KONTO", .x = 60, .y = 16, .width = 100,
     .flags = 0x04, .linkGroup = "B01",
     .help = "Bitte geben Sie die Kontonummer ohne Leerzeichen ein."},
    {.label = "IBAN", .binding = "blz.IBAN", .mode = "U", .edit = 0, .x = 60, .y = 32,
     .width = 160, .linkGroup = "B01",
     .help = "Geben Sie die 'International Bank Account Number (IBAN)' ein."},
    {.label = "BIC", .binding = "blz.BIC", .mode = "U", .edit = 0, .x = 60, .y = 48,
     .width = 100, .linkGroup = "B01", .help = "Geben Sie die BIC-Kennung der Bank ein."},
    {.label = "Fibu-Konto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 60, .y = 64,
     .width = 40, .flags = 0x45, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "B01",
     .reference = "BANK1_FKONTO"},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 103, .y = 64,
     .width = 120, .linkGroup = "B01"},
    {.label = "Bankname", .binding = "blz.BANK", .edit = 0, .x = 60, .y = 80, .width = 160,
     .linkGroup = "B01", .help = "Name des Geldinstitutes"},
    // A letter code: shown as text.
    {.label = "Land", .binding = "blz.LAND", .edit = 0, .x = 60, .y = 96, .width = 30,
     .linkGroup = "B01", .help = "Land des Ortes"},
    {.label = "PLZ", .binding = "blz.PLZ", .mode = "U", .edit = 0, .x = 60, .y = 112,
     .width = 30, .linkGroup = "B01", .help = "Postleitzahl des Ortes"},
    {.label = "Ort", .binding = "blz.ORT", .edit = 0, .x = 60, .y = 128, .width = 160,
     .linkGroup = "B01", .help = "Ort, an dem das Geldinstitut seinen Sitz hat."},
    {.label = "BLZ Bank 2", .binding = "blz.BLZ", .x = 310, .width = 100, .flags = 0x44,
     .list = bank_sl, .zoomView = zoomTo<View_Bank>, .linkGroup = "B02", .reference = "BANK_BLZ_2",
     .help = "Bitte geben Sie die BLZ ohne Leerzeichen ein."},
    {.label = "Kontonummer", .binding = "BANK_KONTO_2", .x = 310, .y = 16, .width = 100,
     .flags = 0x04, .linkGroup = "B02",
     .help = "Bitte geben Sie die Kontonummer ohne Leerzeichen ein."},
    {.label = "IBAN", .binding = "blz.IBAN", .mode = "U", .edit = 0, .x = 310, .y = 32,
     .width = 160, .linkGroup = "B02",
     .help = "Geben Sie die 'International Bank Account Number (IBAN)' ein."},
    {.label = "BIC", .binding = "blz.BIC", .mode = "U", .edit = 0, .x = 310, .y = 48,
     .width = 100, .linkGroup = "B02", .help = "Geben Sie die BIC-Kennung der Bank ein."},
    {.label = "Fibu-Konto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 310, .y = 64,
     .width = 40, .flags = 0x45, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "B02",
     .reference = "BANK2_FKONTO"},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 353, .y = 64,
     .width = 120, .linkGroup = "B02"},
    {.label = "Bankname", .binding = "blz.BANK", .edit = 0, .x = 310, .y = 80, .width = 160,
     .linkGroup = "B02", .help = "Name des Geldinstitutes"},
    // A letter code: shown as text.
    {.label = "Land", .binding = "blz.LAND", .edit = 0, .x = 310, .y = 96, .width = 30,
     .linkGroup = "B02", .help = "Land des Ortes"},
    {.label = "PLZ", .binding = "blz.PLZ", .mode = "U", .edit = 0, .x = 310, .y = 112,
     .width = 30, .linkGroup = "B02", .help = "Postleitzahl des Ortes"},
    {.label = "Ort", .binding = "blz.ORT", .edit = 0, .x = 310, .y = 128, .width = 160,
     .linkGroup = "B02", .help = "Ort, an dem das Geldinstitut seinen Sitz hat."},
    {.kind = K::kEnd},

    {.kind = K::kPage, .label = "Faktura 1"},
    {.label = "Preisgruppe", .binding = "PREISGRUPPE", .type = "I", .x = 60, .width = 25,
     .flags = 0x04,
     .help = "In welche Preisgruppe ordnen Sie diese Adresse ein.\n"
             "Die Preisgruppe bestimmt, welche Verkaufspreise in der Fakturierung verwendet "
             "werden."},
    {.label = "Rabattgruppe", .binding = "RABATTGRUPPE", .type = "I", .x = 60, .y = 16,
     .width = 25, .flags = 0x04,
     .help = "In welche Rabattgruppe ordnen Sie diese Adresse ein.\n"
             "Die Rabattgruppe bestimmt, welcher Rabatt dieser Adresse in der Fakturierung "
             "gewährt wird.\n"
             "Im Bestellwesen wird der Rabatt verwendet, der Ihnen vom Lieferanten gewährt "
             "wird."},
    {.label = "Rabatt 1", .binding = "RABATT1", .type = "P", .x = 60, .y = 32, .width = 50,
     .flags = 0x04, .help = "Rabattfaktor bei der Rabattgruppe 1"},
    {.label = "Rabatt 2", .binding = "RABATT2", .type = "P", .x = 60, .y = 48, .width = 50,
     .flags = 0x04, .help = "Rabattfaktor bei der Rabattgruppe 2"},
    {.label = "Rabatt 3", .binding = "RABATT3", .type = "P", .x = 60, .y = 64, .width = 50,
     .flags = 0x04, .help = "Rabattfaktor bei der Rabattgruppe 3"},
    {.label = "Rabatt 4", .binding = "RABATT4", .type = "P", .x = 60, .y = 80, .width = 50,
     .flags = 0x04, .help = "Rabattfaktor bei der Rabattgruppe 4"},
    {.label = "Rabatt 5", .binding = "RABATT5", .type = "P", .x = 60, .y = 96, .width = 50,
     .flags = 0x04, .help = "Rabattfaktor bei der Rabattgruppe 5"},
    {.label = "Rabatt 6", .binding = "RABATT6", .type = "P", .x = 60, .y = 112, .width = 50,
     .flags = 0x04, .help = "Rabattfaktor bei der Rabattgruppe 6"},
    {.label = "Durchschnittlicher Rabatt", .binding = "GESAMTRABATT", .type = "P", .edit = 0,
     .x = 60, .y = 128, .width = 50, .flags = 0x04,
     .help = "Ermittelter durchschnittlicher Gesamtrabatt auf diesen Artikel"},
    {.label = "Rechnung an", .binding = "bestellt.SUCHBEGRIFF", .mode = "U", .x = 200,
     .width = 120, .flags = 0x04, .list = besteller_sl, .reference = "ABW_RECHNGEM",
     .help = "Wenn diese Adresse in der Fakturierung einen abweichenden Rechnungsempfänger "
             "erhalten soll, können Sie dieses vordefinieren."},
    {.label = "", .binding = "bestellt.KONTENNUMMER", .type = "I", .mode = "U", .edit = 0,
     .x = 320, .width = 50},
    {.label = "Bearbeiter", .binding = "mitarbeiter.SUCHBEGRIFF", .mode = "U", .x = 200, .y = 16,
     .width = 120, .flags = 0x04, .list = mitarbeiter_sl, .reference = "VERTRETER",
     .help = "Bestimmen Sie einen Vertreter, der sich eventuell um diese Adresse kümmern soll.\n"
             "Diese Angabe wird in der Fakturierung verwendet."},
    {.label = "", .binding = "mitarbeiter.KONTENNUMMER", .type = "I", .mode = "U", .edit = 0,
     .x = 320, .y = 16, .width = 50},
    {.label = "Versand", .binding = "versand.SUCHBEGRIFF", .mode = "U", .x = 200, .y = 32,
     .width = 120, .flags = 0x04, .list = versand_sl, .reference = "VERSANDART",
     .help = "Über welche Versandart wird dieser Artikel verschickt."},
    {.label = "", .binding = "versand.KONTO", .type = "I", .edit = 0, .x = 320, .y = 32,
     .width = 50},
    {.label = "Kopie an", .binding = "backadre.SUCHBEGRIFF", .mode = "U", .x = 200, .y = 48,
     .width = 120, .flags = 0x04, .list = backadressen_sl, .linkGroup = "BA2",
     .reference = "COPYTO",
     .help = "Die Adressquelle wird in der Fakturierung verwendet, um bei einem Angebot "
             "eventuell auch eine Kopie an diese Adresse zu versenden.\n"
             "Wenn in diesem Feld ein Eintrag vorhanden ist, werden Sie bei Druck über Email "
             "oder Telefax gefragt, ob Sie eine Kopie des Vorganges an diese Adressquelle "
             "versenden wollen."},
    {.label = "", .binding = "backadre.KONTENNUMMER", .type = "I", .edit = 0, .x = 320, .y = 48,
     .width = 50, .linkGroup = "BA2"},
    {.kind = K::kLink, .binding = "orderterms.NR", .reference = "TERMS"},
    {.label = "Zahlungsbedingungen", .binding = "orderterms.NAME", .mode = "U", .edit = 0,
     .x = 200, .y = 64, .width = 120, .list = orderterms_sl,
     .help = "Bestimmen Sie das Zahlungsziel, das diese Adresse bei der Fakturierung und bei "
             "der OP-Verwaltung erhalten soll."},
    {.label = "Zielaufschlag", .binding = "ZIELAUFSCHLAG", .type = "C", .x = 460, .width = 50,
     .flags = 0x04, .help = "Welcher Betrag wird bei einem Zielkauf aufgeschlagen."},
    {.label = "Minimal Wert", .binding = "MINDESTWERT", .type = "C", .x = 460, .y = 16,
     .width = 50, .flags = 0x04,
     .help = "Ab welchem Minimalwert wird an diese Adresse ausgeliefert."},
    {.label = "Zuschlag", .binding = "ZUSCHLAG", .type = "C", .x = 460, .y = 32, .width = 50,
     .flags = 0x04, .help = "Welcher Betrag wird bei einem Zuschlag aufgeschlagen."},
    {.label = "Provision", .binding = "PROVISION", .mode = "U", .x = 460, .y = 48, .width = 25,
     .flags = 0x04, .help = "Kann diese Adresse Provision aus einer Fakturierung erhalten?"},
    {.label = "Tour/Gebiet", .binding = "TOUR", .mode = "U", .x = 460, .y = 64, .width = 120,
     .flags = 0x04,
     .help = "Diese Adresse gehört zu einer Tour bzw. zu einem Gebiet.\n"
             "Wenn eine Abrechnung nach einem Gebiet für die Provisionsabrechnung erfolgen "
             "soll, wird diese Eingabe als Unterscheidungsmerkmal verwendet.\n"
             "Sie können eine PLZ oder einen freien Begriff eingeben."},
    {.label = "Sammelrechnung", .binding = "SAMMEL_RCHNG", .mode = "U", .x = 460, .y = 80,
     .width = 25, .flags = 0x04,
     .help = "Soll für diese Adresse in der Fakturierung eine Sammelrechnung erstellt werden "
             "oder soll für jeden einzelnen Vorgang eine individuelle Rechnung erstellt "
             "werden?"},
    {.label = "Sammelkonto", .binding = "VERDICHTEN", .mode = "U", .x = 460, .y = 96,
     .width = 25, .flags = 0x04,
     .help = "Soll bei der Übergabe von der Fakturierung in die Finanzbuchhaltung diese "
             "Kontonummer auf ein Sammelkonto gebucht werden?\n"
             "Wenn dieses Konto ein Debitor ist, wird der Buchungsvorgang auf das Sammelkonto "
             "der Debitoren gebucht.\n"
             "Wenn dieses Konto ein Kreditor ist, wird der Buchungsvorgang auf das Sammelkonto "
             "der Kreditoren gebucht.\n"
             "Dieses Feld ignoriert die Angabe eines Rechnungskontos!"},
    {.label = "Rechnungskonto", .binding = "backadre.SUCHBEGRIFF", .mode = "U", .x = 460,
     .y = 112, .width = 120, .flags = 0x04, .list = backadressen_sl, .linkGroup = "RK1",
     .reference = "RKONTO",
     .help = "Bei der Übergabe aus der Fakturierung in die Finanzbuchhaltung wird diese "
             "Kontonummer verwendet.\n"
             "Damit ignorieren Sie die Kontonummer dieser Adresse.\n"
             "Wenn Sie mehrere Adressen einer gleichen Firma mit abweichenden Daten haben, "
             "kann durch eine Eingabe dennoch eine gemeinsame Kontennummer in der "
             "Finanzbuchhaltung erreicht werden."},
    {.label = "", .binding = "backadre.KONTENNUMMER", .type = "I", .edit = 0, .x = 580,
     .y = 112, .width = 50, .linkGroup = "RK1"},
    {.label = "Eigene Kreditoren- und Debitorennummer", .binding = "EIG_KDNNR", .mode = "U",
     .x = 460, .y = 128, .width = 120, .flags = 0x04,
     .help = "Geben Sie Ihre eigene Kunden- bzw. Lieferantennummer ein, die Sie bei einem "
             "Lieferanten oder Kunden haben.\n"
             "Bei Zahlungen und Schriftverkehr mit einem Lieferanten wird diese Eingabe zur "
             "besseren Übersicht verwendet.\n"
             "Im OP-Zahlungsverkehr Lieferanten ist dieses Feld sogar sehr notwendig und wird "
             "gefordert."},
    {.kind = K::kEnd},

    {.kind = K::kPage, .label = "Faktura 2"},
    {.label = "OP Kennziffer", .binding = "OP_KENNZ", .x = 60, .width = 30, .flags = 0x04,
     .help = "Wenn diese Adresse ein Debitor ist, gilt:\n0\nOhne OPs\n1\n"
             "Mit OPs, Mahnung und Bankeinzugsmöglichkeit\n2\n"
             "Mit OPs, aber ohne Mahnung und Bankeinzug.\n\n\n"
             "Wenn diese Adresse ein Kreditor ist, gilt:\n0\nOhne OPs\n1\n"
             "Mit OPs, Teilnahme am automatischen Zahlungsverkehr\n2\n"
             "Mit OPs, keine Teilnahme am automatischen Zahlungsverkehr."},
    {.kind = K::kInfo, .binding = "OP_KENNZ", .x = 200, .choices = kOpKeys},
    {.label = "OP-Limit", .binding = "OP_LIMIT", .type = "C", .x = 60, .y = 16, .width = 60,
     .flags = 0x04,
     .help = "Geben Sie das Kreditlimit dieses Kontos ein.\n"
             "Diese Angabe wird bei der Auftragsbearbeitung mit dem Saldobetrag verglichen.\n"
             "Sofern der OP-Saldo dieses Limit überschreitet, kann kein Vorgang mit diesem "
             "Konto angelegt werden."},
    {.label = "OP-Saldo", .binding = "OP_SALDO", .type = "C", .edit = 0, .x = 60, .y = 32,
     .width = 60,
     .help = "Dieses Feld berechnet sich aus den Angaben der Finanzbuchhaltung.\n"
             "Es ist der Saldo der offenen Posten.\n"},
    {.label = "L.Umsatz", .binding = "LVERKAUF", .type = "D", .edit = 0, .x = 60, .y = 48,
     .width = 60, .help = "An welchem Datum erfolgte der letzte Umsatz mit dieser Adresse."},
    {.label = "Mahngebühr 1", .binding = "MAHNGEBUEHR1", .type = "C", .x = 60, .y = 64,
     .width = 50, .flags = 0x04,
     .help = "Die Kosten, die entstehen, wenn die erste Mahnstufe verschickt wird.\n"
             "Diese Kosten werden dem OP-Adressaten in Rechnung gestellt."},
    {.label = "Mahngebühr 2", .binding = "MAHNGEBUEHR2", .type = "C", .x = 60, .y = 80,
     .width = 50, .flags = 0x04,
     .help = "Die Kosten, die entstehen, wenn die zweite Mahnstufe verschickt wird.\n"
             "Diese Kosten werden dem OP-Adressaten in Rechnung gestellt."},
    {.label = "Mahngebühr 3", .binding = "MAHNGEBUEHR3", .type = "C", .x = 60, .y = 96,
     .width = 50, .flags = 0x04,
     .help = "Die Kosten, die entstehen, wenn die dritte und weitere Mahnstufe verschickt "
             "wird.\n"
             "Diese Kosten werden dem OP-Adressaten in Rechnung gestellt."},
    {.label = "Karenztage", .binding = "KARENZTAGE", .type = "I", .x = 60, .y = 112, .width = 25,
     .flags = 0x04,
     .help = "Wie viel Tage wollen Sie dem Mahnwesen einräumen, die über das eigentliche Ziel "
             "hinaus erlaubt sind."},
    {.label = "USt.\nIdent Nr", .binding = "USTIDNR", .mode = "U", .x = 200, .y = 32,
     .width = 100, .flags = 0x04,
     .help = "Dieses ist die Umsatzsteuer-Identifikationsnummer der angegebenen Debitor- bzw. "
             "Kreditoradresse."},
    {.kind = K::kEnd},
};

// Adapter between the menu and the label print. A menu callback receives its client data as an
// untyped XtPointer, while adressen_etikettendruck expects the view.
void labelPrint_CB(Widget widget, XtPointer view, XtPointer callData) {
  // The cast is valid because addToolsMenu registers this callback with its own ViewRecord pointer
  // as client data. Whoever registers it elsewhere has to pass a ViewRecord pointer too, since
  // nothing checks the type at run time.
  adressen_etikettendruck(widget, static_cast<ViewRecord*>(view), callData);
}

// The menu "Tools" with the label print.
void addToolsMenu(MenuDescription* bar, ViewRecord* view) {
  // Opens the menu on the bar; what is added up to qmPm_CloseMain belongs to it. Title and help go
  // through qm_LangTrans, so the German literals are also translation keys, and a changed wording
  // needs a changed translation entry.
  qmPm_OpenMain(nullptr, "1111", qm_LangTrans("Tools"), 'B', "", bar, nullptr,
                qm_LangTrans("Dieses Menü stellt Ihnen verschiedene Funktionen für die "
                             "Bearbeitung Ihrer Daten zur Verfügung."));
  // Takes the address of bar, unlike the other menu calls, and may therefore move the pointer. bar
  // is a parameter passed by value, so such a change is seen by the calls that follow here but not
  // by the caller of addToolsMenu.
  qmPmDoc_Text(&bar, "\n");
  // The two sentences are translated one by one and then joined, so each has its own translation
  // entry. The joined text is kept in a local string, which keeps the buffer behind help.c_str()
  // alive until this function returns.
  const std::string help =
      _gtconcat(qm_LangTrans("Die aktuelle angezeigte Adresse wird als Etikette auf einem "
                             "normalen Papierbogen ausgegeben."),
                qm_LangTrans("Sie müssen diesen Ausdruck nachschneiden."), nullptr);
  // "Ctrl<Key>d" is the key binding in the notation of Xt, "Strg-d" the same key as the user reads
  // it in the menu; a new shortcut has to change both. The view passed after labelPrint_CB comes
  // back as the second argument of that callback, which is how the print learns which address is
  // on display.
  qmPm_AddItem("quilmer_print.xpm", "1111", qm_LangTrans("Etikettendruck"), 0, "Ctrl<Key>d",
               "Strg-d", labelPrint_CB, view, "", bar, nullptr, help.c_str());
  qmPmDoc_Text(&bar, "\n");
  // Counterpart of qmPm_OpenMain. Further items for this menu have to be added before this call.
  qmPm_CloseMain(bar);
}

// This table is used twice: kAddressForm attaches it to the form, and kAddressSaveChecks applies
// it to the tables listed below. A handler added here therefore takes effect in both places.
// Insert and update share adressen_prepare_cb as preparation, so a new and a changed record get
// the same treatment of the password, while the EV_CHECK_ entries use a separate handler each for
// insert, delete and update. Clear and reset both end in adressen_cleared. The last two entries
// tell new rows from stored ones.
constexpr FormEvent kAddressEvents[] = {
    {EV_BEFORE_INSERT, adressen_prepare_cb}, {EV_BEFORE_UPDATE, adressen_prepare_cb},
    {EV_AFTER_LOAD, adressen_saldo},         {EV_CHECK_INSERT, adressen_save_cb},
    {EV_CHECK_DELETE, adressen_erase_cb},    {EV_CHECK_UPDATE, adressen_update_cb},
    {EV_AFTER_CLEAR, adressen_cleared},      {EV_AFTER_RESET, adressen_cleared},
    {kEventCheckSave, checkNewAddressRow},   {kEventCheckUpdate, checkStoredAddressRow}};
// The addresses and the aliases other views save them through.
constexpr const char* kAddressCheckedTables[] = {"adressen", "kunde", "lieferant", "bestellt",
                                                 "mitarbeiter"};
// A builder-owner is numbered when new and on update by the same rule.
constexpr FormEvent kBuilderOwnerEvents[] = {{kEventCheckSave, checkNewAddressRow},
                                             {kEventCheckUpdate, checkStoredAddressRow}};
// Kept apart from kAddressCheckedTables because the two lists are paired with different events.
// Rows saved through bauherr get only the two row checks of kBuilderOwnerEvents, without the
// preparation, balance and clearing handlers that come with kAddressEvents. Moving the name to the
// other list would bring all of those along.
constexpr const char* kBuilderOwnerTables[] = {"bauherr"};

// Joins the parts into the one description that openOfficeForm works from. Everything in it is a
// pointer to static data, so the description can be constexpr although some of its targets change
// later: addressFields starts with -1 in its entries and holds real field numbers after the build,
// and the salutation list behind kAddressRows is filled by View_Adressen. The main table is named
// separately and is not repeated in kAddressFormTables.
constexpr OfficeForm kAddressForm{.tag = "View_Adressen",
                                  .title = "Adressen",
                                  .mainTable = "adressen",
                                  .tables = kAddressFormTables,
                                  .events = kAddressEvents,
                                  .rows = kAddressRows,
                                  .menu = addToolsMenu,
                                  .fields = addressFields};

// The single address form of the program. openOfficeForm receives the address of this pointer and
// can set it, and View_Adressen reads it before the call to learn whether a window exists already.
// It is null until the form is first opened.
ViewRecord* addressView = nullptr;

// The memo fills the rest of its page below "Notiz 2"; the notebook reaches
// the bottom of the form.
void stretchMemo(ViewRecord* view) {
  // Both numbers come from the .id entries of their rows and not from counted positions, so rows
  // can be inserted or moved in kAddressRows without touching this function.
  const short memo = addressField(kMemoField);
  const short note = addressField(kNoteField);
  // The numbers index view->fields below, and -1 means that the row was not built. Without both
  // fields there is nothing to align, so the layout then stays as the row table gave it.
  if (memo < 0 || note < 0) return;
  // A multi-line Motif text sits inside a scrolled window, and it is that parent, not the text
  // itself, which the page lays out. The attachments below must therefore go to the parent; set on
  // the text they would not move the frame with its scroll bars.
  Widget scrolled = XtParent(view->fields[memo]->widget);
  // "Notiz 2" is the row directly above the memo, at y 16 against y 32, and serves as the
  // reference for its top and left edge. If another row is put between the two, it has to take
  // over this part, or the memo will cover it.
  Widget above = view->fields[note]->widget;
  // Top and left follow the field above, with a gap of 4 below it, while right and bottom are tied
  // to the form. All four sides are then attached, so the memo grows and shrinks with its page.
  // The size in the row table, width 0 and 8 lines, no longer decides how much room it gets.
  qmVw_Align2TopWidget(scrolled, above, 4);
  qmVw_Align2LeftOppositeWidget(scrolled, above);
  qmVw_Align2RightForm(scrolled);
  qmVw_Align2BottomForm(scrolled);
  // Stays null if no tab book is found on the way up; the test after the loop relies on this.
  Widget notebook = nullptr;
  // Walks up the widget tree from the page to the shell. There is no break at the first match, so
  // with tab books inside one another the outermost wins: each later match replaces the earlier
  // one. The walk ends before the shell is examined, so it cannot leave this window, and the null
  // test ends it if there is no shell above.
  for (Widget up = XtParent(scrolled); up != nullptr && !XtIsShell(up); up = XtParent(up))
    if (XtIsSubclass(up, xcgTabBookWidgetClass)) notebook = up;
  // The memo can only become as tall as the page that holds it. Attaching the tab book to the
  // bottom of its form passes the height of the window on to the page and so to the memo.
  if (notebook != nullptr) qmVw_Align2BottomForm(notebook);
}

}  // namespace

// Gives checkAdresseBeforeSave the signature of an event handler. It stands outside the unnamed
// namespace and is declared in a header, because the event tables further up already refer to it.
// The third argument of the event is not used.
int checkNewAddressRow(Widget widget, ViewRecord* view, XtPointer) {
  checkAdresseBeforeSave(widget, view);
  // The event always gets 0, whatever happens in the call above, so the return value carries no
  // verdict on the row. A caller that needs the outcome has to look for it in the view.
  return 0;
}
// The counterpart for rows that exist already. It calls checkKontonummerBeforeUpdate instead of
// the check for new rows, and both event tables register it under kEventCheckUpdate. Exchanging
// the two handlers would treat a stored account like a new one.
int checkStoredAddressRow(Widget widget, ViewRecord* view, XtPointer) {
  checkKontonummerBeforeUpdate(widget, view);
  return 0;
}

// Pairs the five table names with the complete event table of the form, so that an address saved
// under an alias such as kunde or lieferant passes through the same handlers as one saved in the
// form. The object refers to both arrays, which have static storage and therefore last as long as
// the program.
const SaveChecks kAddressSaveChecks{kAddressCheckedTables, kAddressEvents};
// The same pairing for bauherr, with the short event table. The two objects share the functions
// checkNewAddressRow and checkStoredAddressRow, so a change in either function affects both.
const SaveChecks kBuilderOwnerSaveChecks{kBuilderOwnerTables, kBuilderOwnerEvents};

// Further tables and aliases the form works with besides adressen. The prefix of a joined binding
// in kAddressRows has to appear here: "land.KUERZEL" needs land, "blz.IBAN" needs blz. A name is
// listed once even if several link groups use it, as backadre is by BA1, BA2 and RK1. The size is
// written out, so a fourteenth name does not compile until the 13 is raised, while a removed name
// would leave a null pointer at the end.
const char* const kAddressFormTables[13] = {"backadre",    "bestellt", "mitarbeiter", "gruppe",
                                            "adressentyp", "anrede",   "steuer",      "orderterms",
                                            "blz",         "sachkonto", "waehrung",   "land",
                                            "versand"};

// Gives code outside the unnamed namespace read access to the field numbers without exposing the
// array. The result is -1 as long as the row has not been built, and callers that index
// view->fields with it have to test for that first. The id itself is not checked against the array
// bounds, so only the row ids below kAddressFieldIds may be passed.
short addressField(AddressField id) { return addressFields[id]; }

}  // namespace office

// Opens the address form and returns its shell. The steps depend on their order: the salutation
// list must be complete before the rows that point to it are built, the state of addressView must
// be read before openOfficeForm can change it, and the field numbers can be used only after that
// call. The arguments parent, calling and mode are handed on unchanged.
Widget View_Adressen(Widget parent, ViewRecord* calling, XtPointer mode) {
  using office::addressView;
  // Entry 0 is the mark for "not translated yet". The loop runs at the first call only, and later
  // openings keep the texts made then, even if the shell is built again.
  if (office::salutationProposals[0] == nullptr)
    for (std::size_t i = 0; i < std::size(office::kSalutations); ++i)
    {
      // The translation is copied into static storage, so the list does not depend on how long the
      // text returned by qm_LangTrans stays valid. A row takes 63 bytes and the closing zero;
      // longer translations are cut off. "Sehr geehrte Damen und Herren," needs 30 bytes and the
      // zero. Passing the text through "%s" keeps a percent sign in a translation from being read
      // as a format.
      std::snprintf(office::salutationTexts[i], sizeof office::salutationTexts[i], "%s",
                    qm_LangTrans(office::kSalutations[i]));
      // Set only after the text is in place. With i running from 0 to 2, entry 3 keeps its nullptr
      // and still ends the list.
      office::salutationProposals[i] = office::salutationTexts[i];
    }
  // Must be read before the next call, which gets the address of addressView and may fill it. A
  // null pointer means the form was never opened; a record without a shell means that its window
  // has to be created again. In both cases the widgets will be new and the work below is due.
  const bool first = addressView == nullptr || addressView->shell == nullptr;
  Widget shell = office::openOfficeForm(office::kAddressForm, &addressView, parent, calling, mode);
  // The form may fail to open, and then addressView must not be relied on. If the window existed
  // before, its account number and memo layout are in place and need no second pass.
  if (shell != nullptr && first) {
    // Only now does addressFields hold the numbers for the rows; read before openOfficeForm on the
    // first opening, this would be -1.
    adressen_konto_field = office::addressField(office::kAccountField);
    // Needs finished widgets, since it goes from the fields of the view up to the shell.
    office::stretchMemo(addressView);
  }
  // Null is handed on to the caller if the form could not be opened.
  return shell;
}
