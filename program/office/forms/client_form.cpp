// The client form "Mandant" on table mandant: head group, the pages of
// address, printout (with its nested notebooks), viewers, tax office,
// accounts, banks and time factor, walked by openOfficeForm. The pages of
// the following sheets repeat those of the first sheet on the FS_ columns.
// A new client is stored only after its chart of accounts was chosen and
// gets its default master data right after the insert; no client can be
// deleted; a change of the current client takes effect at once.
#include "office_forms.h"
#include "office_values.h"

#include "talvo_program.h"

#include "qm_client.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <strings.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Builds the client form from constant row tables, opens it and answers its events. The first call
// of clientForm joins the tables into one static row list, deriving the following sheets and the
// second bank by copying rows, and View_Mandant hands the result to openOfficeForm. An insert runs
// through three callbacks in order: mandant_save_cb checks and asks, mandant_presave_cb completes
// the row, mandant_aftersave_cb creates the default data. The buffer neuer_kontenrahmen carries
// the chosen chart from the first to the second, so the second relies on the first having run. The
// update and show callbacks compare the row with the current client.
char neuer_kontenrahmen[21] = "";

namespace office::client_form {

namespace {

using R = FormRowKind;

// Source name shared by the colour tables of both frames on the page "Farben", screen and
// printout, so that they offer the same choice.
constexpr char kColours[] = "AVAILABLE_QUILMER_COLORS";

// A colour chosen in a colour table changes the shown row: the form must
// be saved.
int colourChosen(Widget, ViewRecord* view, XtPointer) {
  // Only the flag is set; the chosen value itself is not touched here. Without a view there is no
  // row to mark, and the call does nothing.
  if (view != nullptr) view->changed = 1;
  return 0;
}
// Hung on each colour row through its .events, whereas kClientEvents belongs to the form as a
// whole.
constexpr FormEvent kColourEvents[] = {{EV_VALUE_ASSIGNED, colourChosen}};

// The two check events decide by their result: 0 refuses, 1 lets the insert go on. The other
// callbacks return 0 in every case, and there it refuses nothing. Load, clear and reset share
// mandant_show_cb because each of them can put another row on the screen, whose colours must then
// be shown.
constexpr FormEvent kClientEvents[] = {
    {EV_CHECK_INSERT, mandant_save_cb},        {EV_CHECK_DELETE, mandant_erase_cb},
    {EV_BEFORE_INSERT, mandant_presave_cb},    {EV_AFTER_INSERT, mandant_aftersave_cb},
    {EV_AFTER_UPDATE, mandant_afterupdate_cb}, {EV_AFTER_LOAD, mandant_show_cb},
    {EV_AFTER_CLEAR, mandant_show_cb},         {EV_AFTER_RESET, mandant_show_cb},
};

// Bindings with a prefix, such as land.KUERZEL, blz.BIC or sachkonto.SUCHBEGRIFF, take their table
// from outside mandant, and each prefix used in the rows is in this list. Bindings without a
// prefix are columns of mandant itself.
constexpr const char* kClientTables[] = {"waehrung",  "steuer", "sachkonto", "lieferant",
                                         "blz",       "land"};

// Used by the head and the foot picture alike. The value counts tenths of a centimetre: 25 stands
// for 2.5 cm from the left print margin.
constexpr char kPositionHelp[] =
    "Diese Angabe bestimmt die horizontale Position des Bildes. Der Wert 0 besagt, dass der "
    "Druck 0 cm vom linken Druckrand ausgegeben wird. Der Wert 100 besagt, dass der Druck 10 cm "
    "vom linken Druckrand ausgegeben wird.";
// Unlike the horizontal position, this one counts print lines and not a length, so the same number
// in both fields means different distances.
constexpr char kLinePositionHelp[] =
    "Diese Angabe bestimmt die vertikale Position des Bildes. Der Wert 0 besagt, dass der Druck "
    "0 Zeilen vom oberen Druckrand ausgegeben wird. Der Wert 10 besagt, dass der Druck 10 "
    "Zeilen vom oberen Druckrand ausgegeben wird.";
// A divider, not a scale: a larger number makes the picture smaller, so 4 prints it at a quarter
// of its original width.
constexpr char kDividerXHelp[] =
    "Teilerfaktor für die horizontale Größe eines Bildes. Der Faktor 2 teilt die originale "
    "Horizontalgröße des Titelbildes durch 2.";
constexpr char kDividerYHelp[] =
    "Teilerfaktor für die vertikale Größe eines Bildes. Der Faktor 2 teilt die "
    "Original-Vertikalgröße des Titelbildes durch 2.";

// Groups are closed by position: a kEnd closes the innermost notebook, page or frame still open.
// This table is not balanced on its own. It ends with six groups open: the form's notebook,
// "Ausdruck", its notebook, "Firmenkopf", its notebook and the page "Seite", into which
// kFirstSheet goes. The tables after it close them, so a group added here needs its own kEnd. Rows
// with the same .linkGroup belong together: land.KUERZEL and land.NAME appear here as AL1 for the
// address and again as FL1 for the tax office.
constexpr FormRow kHeadAndAddress[] = {
    {.label = "Nr", .binding = "MANDANTEN_NR", .type = "I", .edit = 0, .x = 60, .width = 42},
    {.label = "Name", .binding = "NAME", .mode = "U", .x = 130, .width = 220, .flags = 0x01,
     .list = mandant_sl},
    {.kind = R::kNotebook},
    {.kind = R::kPage, .label = "Adresse"},
    {.label = "Titel", .binding = "ANSCHRIFT_TITEL", .x = 60, .width = 300},
    {.label = "Name", .binding = "ANSCHRIFT_NAME", .x = 60, .y = 16, .width = 300},
    {.label = "Straße", .binding = "ANSCHRIFT_STRAS", .x = 60, .y = 32, .width = 300},
    {.label = "Land", .binding = "land.KUERZEL", .mode = "U", .edit = 0, .x = 60, .y = 48,
     .width = 40, .list = land_sl, .zoomView = zoomTo<View_Land>, .linkGroup = "AL1",
     .reference = "ANSCHRIFT_LAND",
     .help = "Das Land wird auf Überweisungsträgern verwendet, um eine eindeutige "
             "Absenderkennung zu erzeugen."},
    {.label = "", .binding = "land.NAME", .edit = 0, .x = 110, .y = 48, .width = 200,
     .linkGroup = "AL1"},
    {.label = "PLZ / Ort", .binding = "ANSCHRIFT_PLORT", .x = 60, .y = 64, .width = 300},
    {.label = "Email", .binding = "EMAIL", .x = 60, .y = 80, .width = 300,
     .help = "Die Email Adresse"},
    {.label = "Internet", .binding = "HTTP", .x = 60, .y = 96, .width = 300,
     .help = "Geben Sie die Internetadresse ein.\nBeispiel\n: \nhttps://www.example.com"},
    {.kind = R::kEnd},
    {.kind = R::kPage, .label = "Ausdruck"},
    {.kind = R::kNotebook},
    {.kind = R::kPage, .label = "Firmenkopf"},
    {.kind = R::kNotebook},
    {.kind = R::kPage, .label = "Alle Seiten"},
    {.label = "Info drucken.", .binding = "JOBINFO", .mode = "U", .x = 60, .width = 50,
     .help = "Wenn Sie eine Information auf den Ausgaben drucken wollen, tragen Sie hier ein "
             "'J' ein.\nDiese Information beinhaltet den Job, Datum und Uhrzeit des Drucks."},
    {.kind = R::kEnd},
    {.kind = R::kPage, .label = "Seite", .source = "1."},
};

// The letterhead of the first sheet; the following sheets repeat it on the
// FS_ columns.
constexpr FormRow kFirstSheet[] = {
    {.label = "Kopf drucken.", .binding = "KOPFDRUCKEN", .mode = "U", .x = 60, .width = 50,
     .help = "Wenn Sie einen Kopf auf den Ausgaben drucken wollen, tragen Sie hier ein 'J' "
             "ein."},
    {.label = "Horizontal.\nPosition Kopf", .binding = "KOPFZEILENPOS", .type = "N", .x = 400,
     .width = 42,
     .help = "Diese Angabe bestimmt die horizontale Position der Kopfzeilen. Der Wert 0 besagt, "
             "dass der Druck 0 cm vom linken Druckrand ausgegeben wird. Der Wert 100 besagt, "
             "dass der Druck 10 cm vom linken Druckrand ausgegeben wird."},
    {.label = "Kopfzeile 1", .binding = "RZEILE1", .x = 60, .y = 16, .width = 300},
    {.label = "Kopfzeile 2", .binding = "RZEILE2", .x = 60, .y = 27, .width = 300},
    {.label = "Kopfzeile 3", .binding = "RZEILE3", .x = 60, .y = 38, .width = 300},
    {.label = "Kopfzeile 4", .binding = "RZEILE4", .x = 60, .y = 49, .width = 300},
    {.label = "Kopfzeile 5", .binding = "RZEILE5", .x = 60, .y = 60, .width = 300},
    {.label = "Kopfzeile 6", .binding = "RZEILE6", .x = 60, .y = 71, .width = 300},
    {.label = "Kopfzeile 7", .binding = "RZEILE7", .x = 60, .y = 82, .width = 300},
    {.label = "Kopfzeile 8", .binding = "RZEILE8", .x = 60, .y = 93, .width = 300},
    {.label = "Kopfzeile 9", .binding = "RZEILE9", .x = 60, .y = 104, .width = 300},
    {.label = "Kopfzeile 10", .binding = "RZEILE10", .x = 60, .y = 115, .width = 300},
    {.label = "Kopfbild drucken.", .binding = "ENABLEHEADER", .mode = "U", .x = 60, .y = 134,
     .width = 50,
     .help = "Wenn Sie das folgende Kopfbild auf den Ausgaben drucken wollen, tragen Sie hier "
             "ein 'J' ein."},
    {.label = "Kopfbild", .binding = "HEADERPIC", .x = 60, .y = 150, .width = 300,
     .list = xpm_file_sl,
     .help = "Bestimmen Sie eine XPM-Datei mit vollem Verzeichnis, die am oberen Bildrand in "
             "den Reporten gedruckt werden soll."},
    {.label = "Horizontal.\nPosition Kopf", .binding = "HEADERPICPOSX", .type = "N", .x = 400,
     .y = 150, .width = 42, .help = kPositionHelp},
    {.label = "Vertikal.\nPosition Kopf", .binding = "HEADERPICPOSY", .type = "N", .x = 500,
     .y = 150, .width = 42, .help = kLinePositionHelp},
    {.label = "Teiler Kopfbild X", .binding = "HEADERPICSX", .type = "N", .x = 400, .y = 166,
     .width = 42, .help = kDividerXHelp},
    {.label = "Teiler Kopfbild Y", .binding = "HEADERPICSY", .type = "N", .x = 500, .y = 166,
     .width = 42, .help = kDividerYHelp},
    {.label = "Fußbild drucken.", .binding = "ENABLEFOOTER", .mode = "U", .x = 60, .y = 182,
     .width = 50,
     .help = "Wenn Sie das folgende Fußbild auf den Ausgaben drucken wollen, tragen Sie hier "
             "ein 'J' ein."},
    {.label = "Fußbild", .binding = "FOOTERPIC", .x = 60, .y = 198, .width = 300,
     .list = xpm_file_sl,
     .help = "Bestimmen Sie eine XPM-Datei mit vollem Verzeichnis, die am unteren Bildrand in "
             "den Reporten gedruckt werden soll."},
    {.label = "Horizontal.\nPosition Fuß", .binding = "FOOTERPICPOSX", .type = "N", .x = 400,
     .y = 198, .width = 42, .help = kPositionHelp},
    {.label = "Vertikal.\nPosition Fuß", .binding = "FOOTERPICPOSY", .type = "N", .x = 500,
     .y = 198, .width = 42, .help = kLinePositionHelp},
    {.label = "Teiler Fußbild X", .binding = "FOOTERPICSX", .type = "N", .x = 400, .y = 214,
     .width = 42, .help = kDividerXHelp},
    {.label = "Teiler Fußbild Y", .binding = "FOOTERPICSY", .type = "N", .x = 500, .y = 214,
     .width = 42, .help = kDividerYHelp},
};

// Continues the first sheet's page below the foot picture, whose last rows stand at y 214. These
// rows are kept out of kFirstSheet because clientRows copies that table for the following sheets,
// and the sender line, bank details and tax note are set once per client. The last two rows close
// the page "Seite" and open "Folgeseiten", so the copies must be appended directly after this
// table.
constexpr FormRow kSenderAndParameters[] = {
    {.label = "Absenderzeile drucken.", .binding = "VORDRUCK", .mode = "U", .x = 60, .y = 230,
     .width = 50,
     .help = "Wenn Sie alle Fakturierungsdrucke auf einem Firmenbogen unterdrücken wollen, der "
             "die komplette Firmendarstellung beinhaltet, setzen Sie diesen Schalter auf "
             "Nein.\nDadurch wird keine Absenderzeile im Brieffenster ausgegeben."},
    {.label = "Absenderzeile", .binding = "ABSENDER_FELD", .x = 60, .y = 246, .width = 400},
    {.label = "Bankverbindung drucken.", .binding = "BANK_FINANZ", .mode = "U", .x = 60,
     .y = 265, .width = 50,
     .help = "Wenn Sie die Bankverbindung/Steuerangaben auf einem Firmenbogen unterdrücken "
             "wollen, der die kompletten Informationen beinhaltet, setzen Sie diesen Schalter "
             "auf Nein.\nDadurch werden keine Bankverbindung und keine Steuer- und "
             "Finanzamtsverbindung ausgegeben."},
    {.label = "Steuerrechtlicher Hinweis", .binding = "PRN_STEUERHINWEIS", .mode = "U", .x = 260,
     .y = 265, .width = 50,
     .help = "Soll der steuerrechtliche Hinweis in der Fakturierung auf den Rechnungsdrucken "
             "automatisch ausgedruckt werden?"},
    {.kind = R::kEnd},
    {.kind = R::kPage, .label = "Folgeseiten"},
};

// The three leading ends lead out of "Folgeseiten" back to the notebook of "Ausdruck", where
// "Parameter", "Nummernkreis" and "Farben" become sister pages of "Firmenkopf". The three ends at
// the bottom leave just the form's own notebook open, so that the next table can start a page
// beside "Adresse". An end too many or too few here would move the pages that follow to another
// level.
constexpr FormRow kParametersToColours[] = {
    {.kind = R::kEnd},  // "Folgeseiten"
    {.kind = R::kEnd},  // the notebook of "Firmenkopf"
    {.kind = R::kEnd},  // "Firmenkopf"
    {.kind = R::kPage, .label = "Parameter"},
    {.label = "Seiten Lieferschein", .binding = "PAGES_LIEFERSCH", .type = "I", .x = 96,
     .width = 42},
    {.label = "Seiten Angebot", .binding = "PAGES_ANGEBOT", .type = "I", .x = 96, .y = 16,
     .width = 42},
    {.label = "Seiten Auftrag", .binding = "PAGES_AUFTRAG", .type = "I", .x = 96, .y = 32,
     .width = 42},
    {.label = "Rechnungskopie", .binding = "RECHNUNGKOPIE", .mode = "U", .x = 96, .y = 48,
     .width = 42},
    {.label = "Gutschriftkopie", .binding = "GUTSCHRIFTKOPIE", .mode = "U", .x = 96, .y = 64,
     .width = 42},
    {.label = "Druckrand Offset Links", .binding = "PRN_XOFS", .type = "I", .x = 96, .y = 83,
     .width = 42,
     .help = "Linker Druckrand; zusätzliche Verschiebung von der Einstellung im Druckskript."},
    {.label = "Druckrand Offset oben", .binding = "PRN_YOFS", .type = "I", .x = 96, .y = 99,
     .width = 42,
     .help = "Oberer Druckrand; zusätzliche Verschiebung von der Einstellung im Druckskript."},
    {.label = "Bilddarstellung", .binding = "MIT_BILDERN", .mode = "U", .x = 96, .y = 118,
     .width = 42,
     .help = "Bestimmt, ob in allen weiteren Programmabläufen Bilder verwendet werden.\nDieses "
             "kann bei einer Datenfernübertragung zu langen Wartezeiten führen."},
    {.label = "Sortiere Fakt.", .binding = "SORT_FAKT", .type = "B", .x = 96, .y = 134,
     .width = 42,
     .help = "In der Erfassung der Fakturierung werden die Positionen automatisch sortiert.\n"
             "Dadurch verlieren Sie eventuell Ihre eigene Sortierung.\nEs wird nach Gewerk, "
             "Titel, Position, Typ sortiert."},
    {.label = "Brieffenster", .binding = "ANSCHRIFT_POS", .mode = "U", .x = 96, .y = 153,
     .width = 42,
     .help = "Positioniert die Anschrift im Ausdruck entweder linksbündig oder rechtsbündig.\n"
             "Die Anschrift, an die ein Brief geschickt werden soll, wird passend zu den "
             "üblichen Gegebenheiten in einem Sichtfenster eines Briefumschlages positioniert.\n"
             "Wenn Sie Briefumschläge verwenden, die links das Sichtfenster für die Anschrift "
             "haben, wählen Sie den linksbündigen Druck.\nWenn Sie Briefumschläge verwenden, die "
             "das Sichtfenster rechts haben, wählen Sie den rechtsbündigen Druck.\nIn der "
             "Schweiz beispielsweise wird der rechtsbündige Druck verwendet."},
    {.label = "Brieffenster Offset Links", .binding = "PRN_ANSCHRIFT_XOFS", .type = "I",
     .x = 96, .y = 169, .width = 42,
     .help = "Linke Position des Adressfensters; Verschiebung von der Vorgabe."},
    {.label = "Brieffenster Offset oben", .binding = "PRN_ANSCHRIFT_YOFS", .type = "I",
     .x = 96, .y = 185, .width = 42,
     .help = "Obere Position des Adressfensters; Verschiebung von der Vorgabe."},
    {.kind = R::kEnd},
    {.kind = R::kPage, .label = "Nummernkreis"},
    {.label = "Fakturierungsvorgang", .binding = "VORGANG", .type = "I", .x = 80, .width = 42,
     .help = "Die Vorgangsnummer in der Fakturierung ist eine einfache laufende Nummer, die bei "
             "jedem Vorgang, den Sie neu erstellen, erhöht wird.\nUm den Anfang des "
             "Nummernbereiches festzulegen, geben Sie eine Zahl ein, auf Basis, derer die "
             "Fakturierung mit der Aufzählung beginnt.\nWenn Sie eine Zahl eingeben, die größer "
             "als die aktuelle fortlaufende Fakturierungsvorgangsnummer ist, wird diese einmal "
             "an den hier eingegebenen Wert angepasst."},
    {.label = "Lieferschein", .binding = "LIEFERSCHEIN", .type = "I", .x = 80, .y = 16,
     .width = 42,
     .help = "Die Lieferscheinnummer wird bei jedem bestätigten Druck eines Lieferscheines "
             "erhöht."},
    {.label = "Angebot", .binding = "ANGEBOT", .type = "I", .x = 80, .y = 32, .width = 42,
     .help = "Die Angebotsnummer wird bei jedem bestätigten Druck eines Angebotes erhöht."},
    {.label = "Auftrag", .binding = "AUFTRAG", .type = "I", .x = 80, .y = 48, .width = 42,
     .help = "Die Auftragsnummer wird bei jedem bestätigten Druck einer Auftragsbestätigung "
             "erhöht."},
    {.label = "Preisanfrage", .binding = "PREISANFRAGE", .type = "I", .x = 80, .y = 64,
     .width = 42,
     .help = "Die Preisanfragenummer wird bei jedem bestätigten Druck einer Preisanfrage "
             "erhöht."},
    {.label = "Rechnung", .binding = "RECHNUNG", .type = "I", .x = 80, .y = 80, .width = 42,
     .help = "Die Rechnungsnummer wird bei jedem bestätigten Druck einer Rechnung erhöht."},
    {.kind = R::kEnd},
    {.kind = R::kPage, .label = "Farben"},
    {.kind = R::kFrame, .label = "Bildschirm"},
    {.kind = R::kOptionTable, .label = "Position", .binding = "FAKT_POS_BGC", .x = 80,
     .help = "Bestimmen Sie die Farbdarstellung einer normalen Position in der "
             "Auftragsbearbeitung.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Alternative", .binding = "FAKT_ALT_BGC", .x = 80,
     .y = 16,
     .help = "Bestimmen Sie die Farbdarstellung einer Alternativposition in der "
             "Auftragsbearbeitung.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Eventual", .binding = "FAKT_EVE_BGC", .x = 80, .y = 32,
     .help = "Bestimmen Sie die Farbdarstellung einer Eventualposition in der "
             "Auftragsbearbeitung.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Vorbemerkung", .binding = "FAKT_VOR_BGC", .x = 80,
     .y = 48,
     .help = "Bestimmen Sie die Farbdarstellung einer Vorbemerkung in der Auftragsbearbeitung.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Kommentar", .binding = "FAKT_KOM_BGC", .x = 80, .y = 64,
     .help = "Bestimmen Sie die Farbdarstellung eines Kommentars in der Auftragsbearbeitung.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Nachtrag", .binding = "FAKT_NAC_BGC", .x = 80, .y = 80,
     .help = "Bestimmen Sie die Farbdarstellung einer Nachtragsposition in der "
             "Auftragsbearbeitung.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kEnd},
    {.kind = R::kFrame, .label = "Ausdruck", .x = 200},
    {.kind = R::kOptionTable, .label = "Position", .binding = "FAKT_POS_PRNT", .x = 80,
     .help = "Bestimmen Sie die Druckfarbe einer normalen Position in den Ausgaben.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Alternative", .binding = "FAKT_ALT_PRNT", .x = 80,
     .y = 16,
     .help = "Bestimmen Sie die Druckfarbe einer normalen Alternativposition in den Ausgaben.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Eventual", .binding = "FAKT_EVE_PRNT", .x = 80, .y = 32,
     .help = "Bestimmen Sie die Druckfarbe einer normalen Eventualposition in den Ausgaben.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Vorbemerkung", .binding = "FAKT_VOR_PRNT", .x = 80,
     .y = 48, .help = "Bestimmen Sie die Druckfarbe einer Vorbemerkung in den Ausgaben.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Kommentar", .binding = "FAKT_KOM_PRNT", .x = 80,
     .y = 64, .help = "Bestimmen Sie die Druckfarbe eines Kommentars in den Ausgaben.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Nachtrag", .binding = "FAKT_NAC_PRNT", .x = 80, .y = 80,
     .help = "Bestimmen Sie die Druckfarbe eines Nachtrages in den Ausgaben.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Kopf", .binding = "FAKT_HEADER_COLOR", .x = 80, .y = 96,
     .help = "Bestimmen Sie die Druckfarbe einer Kopfzeile in der Fakturierung.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kOptionTable, .label = "Fuß", .binding = "FAKT_FOOTER_COLOR", .x = 80, .y = 112,
     .help = "Bestimmen Sie die Druckfarbe einer Fußzeile in der Fakturierung.",
     .source = kColours, .events = kColourEvents},
    {.kind = R::kEnd},
    {.kind = R::kEnd},  // "Farben"
    {.kind = R::kEnd},  // the notebook of "Ausdruck"
    {.kind = R::kEnd},  // "Ausdruck"
};

// Shared by the folder fields of the text program and of the three viewers.
constexpr char kProgramFolderHelp[] =
    "Geben Sie das Verzeichnis ein, in dem das Programm zu finden ist.";

// The rows of "Konten" have .edit = 0 throughout: the chart is chosen in mandant_save_cb and
// written by mandant_presave_cb, and the lengths and ranges belong to that chart, so none of them
// is typed in here. The page "Bank" is left open on purpose; clientRows puts both bank connections
// into it, and kTimeFactor closes it.
constexpr FormRow kViewerToAccounts[] = {
    {.kind = R::kPage, .label = "Texteditor, Viewer"},
    {.label = "Textverarbeitung", .binding = "TEXT_PROG", .x = 80, .width = 120,
     .help = "Geben Sie den Namen des Textverarbeitungsprogrammes ein."},
    {.label = "Verzeichnis", .binding = "TEXT_PROG_PFAD", .x = 80, .y = 16, .width = 200,
     .help = kProgramFolderHelp},
    {.label = "Optionen", .binding = "TEXT_PROG_OPT", .x = 80, .y = 32, .width = 80,
     .help = "Sofern das aufzurufende Textverarbeitungsprogramm Optionen in der Kommandozeile "
             "benötigt, können diese angegeben werden."},
    {.label = "Datei Extension", .binding = "TEXT_EXT", .x = 80, .y = 48, .width = 40,
     .help = "Geben Sie die Extension der Textdateien ein."},
    {.label = "Postscript Betrachter", .binding = "PS_VIEWER", .x = 80, .y = 64, .width = 120,
     .help = "Geben Sie den Namen des Postscript Betrachtungsprogrammes ein."},
    {.label = "Postscript Betrachter Verzeichnis", .binding = "PS_VIEWER_PFAD", .x = 80,
     .y = 80, .width = 200, .help = kProgramFolderHelp},
    {.label = "PDF Betrachter", .binding = "PDF_VIEWER", .x = 80, .y = 96, .width = 120,
     .help = "Geben Sie den Namen des PDF-Betrachtungsprogrammes ein."},
    {.label = "PDF Betrachter Verzeichnis", .binding = "PDF_VIEWER_PFAD", .x = 80, .y = 112,
     .width = 200, .help = kProgramFolderHelp},
    {.label = "HTML Betrachter", .binding = "HTML_VIEWER", .x = 80, .y = 128, .width = 120,
     .help = "Geben Sie den Namen des HTML-Browsers ein."},
    {.label = "HTML Betrachter Verzeichnis", .binding = "HTML_VIEWER_PFAD", .x = 80, .y = 144,
     .width = 200, .help = kProgramFolderHelp},
    {.kind = R::kEnd},
    {.kind = R::kPage, .label = "Finanzamt"},
    {.label = "Land", .binding = "land.KUERZEL", .mode = "U", .edit = 0, .x = 60, .width = 40,
     .list = land_sl, .zoomView = zoomTo<View_Land>, .linkGroup = "FL1", .reference = "LAND",
     .help = "Suchen Sie das Land aus, in dem Sie Ihre Finanzbuchhaltung führen müssen.\nDiese "
             "Angabe ist grundlegend, da dieser Eintrag alle Vorgänge vergleicht und in Inland, "
             "Ausland, EG-Ausland oder Ausland per Definition unterteilt."},
    {.label = "", .binding = "land.NAME", .edit = 0, .x = 110, .width = 200, .linkGroup = "FL1"},
    {.label = "Währung", .binding = "land.WAEHRUNG", .edit = 0, .x = 60, .y = 16, .width = 200,
     .linkGroup = "FL1"},
    {.label = "Finanzamt", .binding = "FINANZAMT", .x = 60, .y = 32, .width = 200},
    {.label = "Steuernummer", .binding = "STEUERNUMMER", .x = 60, .y = 48, .width = 100},
    {.label = "ELSTER-ID", .binding = "ELSTER_ID", .x = 60, .y = 64, .width = 100},
    {.label = "USt.\nIdent Nr", .binding = "USTIDNR", .mode = "U", .x = 60, .y = 80,
     .width = 100},
    {.kind = R::kEnd},
    // The entries stand at 90, right of the longest label ("Personenkonten
    // Länge"); each label of two lines takes two rows, so that none covers
    // the next.
    {.kind = R::kPage, .label = "Konten"},
    {.label = "Kontenrahmen", .binding = "KONTENRAHMEN", .edit = 0, .x = 90, .width = 50,
     .help = "Sie können zur Zeit folgende Kontenrahmen verwenden: vorgabe_skr03 und "
             "vorgabe_skr04.\nBitte ändern Sie Ihren Kontenrahmen nicht, nachdem Sie bereits "
             "den Mandanten und entsprechend auch die Sachkontenstammdaten angelegt haben."},
    {.label = "Sachkonten Länge", .binding = "SACHKONTEN_LEN", .type = "I", .edit = 0, .x = 90,
     .y = 16, .width = 20, .help = "Die Stellenanzahl einer Sachkontonummer."},
    {.label = "Sachkonto Anfang", .binding = "SACHK_VON_KONTO", .type = "I", .edit = 0, .x = 90,
     .y = 32, .width = 50, .help = "Ab welcher Zahl beginnen die Sachkonten."},
    {.label = "Sachkonto Ende", .binding = "SACHK_BIS_KONTO", .type = "I", .edit = 0, .x = 90,
     .y = 48, .width = 50, .help = "Bis zu welcher Zahl laufen die Sachkonten."},
    {.label = "Personenkonten Länge", .binding = "PERSKONTEN_LEN", .type = "I", .edit = 0,
     .x = 90, .y = 64, .width = 20,
     .help = "Die Stellenanzahl einer Personenkontonummer.\n(Debitoren/Kreditoren)"},
    {.label = "Debitorkonto.\nAnfang", .binding = "DEBITOR_VON_KONTO", .type = "I", .edit = 0,
     .x = 90, .y = 80, .width = 50, .help = "Ab welcher Zahl beginnen die Debitorenkonten."},
    {.label = "Debitorkonto.\nEnde", .binding = "DEBITOR_BIS_KONTO", .type = "I", .edit = 0,
     .x = 90, .y = 112, .width = 50, .help = "Bis zu welcher Zahl laufen die Debitorenkonten."},
    {.label = "Kreditor.\nAnfang", .binding = "KREDITOR_VON_KONTO", .type = "I", .edit = 0,
     .x = 90, .y = 144, .width = 50, .help = "Ab welcher Zahl beginnen die Kreditorenkonten."},
    {.label = "Kreditor.\nEnde", .binding = "KREDITOR_BIS_KONTO", .type = "I", .edit = 0,
     .x = 90, .y = 176, .width = 50, .help = "Bis zu welcher Zahl laufen die Kreditorenkonten."},
    {.kind = R::kEnd},
    {.kind = R::kPage, .label = "Bank"},
};

// The first bank connection; the second is made from it, 250 further right.
constexpr FormRow kFirstBank[] = {
    {.label = "BLZ Bank 1", .binding = "blz.BLZ", .x = 60, .width = 100, .flags = 0x04,
     .list = bank_sl, .zoomView = zoomTo<View_Bank>, .linkGroup = "B01", .reference = "BANK_BLZ",
     .help = "Bitte geben Sie die BLZ ohne Leerzeichen ein."},
    {.label = "Kontonummer", .binding = "BANK_KONTO", .x = 60, .y = 16, .width = 100,
     .linkGroup = "B01", .help = "Bitte geben Sie die Kontonummer ohne Leerzeichen ein."},
    {.label = "BIC", .binding = "blz.BIC", .mode = "U", .edit = 0, .x = 60, .y = 32,
     .width = 100, .linkGroup = "B01", .help = "Geben Sie die BIC-Kennung der Bank ein."},
    {.label = "IBAN", .binding = "BANK1_IBAN", .mode = "U", .x = 60, .y = 48, .width = 160,
     .linkGroup = "B01",
     .help = "Geben Sie die 'International Bank Account Number (IBAN)' ein."},
    {.label = "Fibu-Konto", .binding = "sachkonto.KONTENNUMMER", .type = "I", .x = 60, .y = 64,
     .width = 40, .flags = 0x85, .list = sachkonto_sl, .zoomView = zoomTo<View_Sachkonto>,
     .linkGroup = "B01", .reference = "BANK1_FKONTO"},
    {.label = "", .binding = "sachkonto.SUCHBEGRIFF", .edit = 0, .x = 103, .y = 64,
     .width = 120, .linkGroup = "B01"},
    {.label = "Bankname", .binding = "blz.BANK", .edit = 0, .x = 60, .y = 80, .width = 160,
     .linkGroup = "B01", .help = "Name des Geldinstitutes"},
    {.label = "Land", .binding = "blz.LAND", .mode = "U", .edit = 0, .x = 60, .y = 96,
     .width = 30, .linkGroup = "B01"},
    // Text, not a number: a postcode keeps its leading zero.
    {.label = "PLZ", .binding = "blz.PLZ", .edit = 0, .x = 60, .y = 112, .width = 30,
     .linkGroup = "B01", .help = "Postleitzahl des Ortes"},
    {.label = "Ort", .binding = "blz.ORT", .edit = 0, .x = 60, .y = 128, .width = 160,
     .linkGroup = "B01", .help = "Ort, an dem das Geldinstitut seinen Sitz hat."},
    {.label = "Aktiv", .binding = "BANK1_AKTIV", .type = "B", .mode = "U", .x = 60, .y = 144,
     .width = 42, .linkGroup = "B01",
     .help = "Wenn Sie diese Bank in den Drucken anzeigen wollen, geben Sie ein 'J' ein.\nWenn "
             "Sie diese Bankverbindung nicht anzeigen wollen, geben Sie ein 'N' ein."},
};

// The first name is a string_view so that == compares the characters and not the addresses of two
// literals. The second stays a plain pointer because it goes into a FormRow as it is; it points to
// a literal and so remains valid as long as the program runs.
struct ColumnPair {
  std::string_view first;
  const char* second;
};
// The names follow no common pattern (BANK_BLZ becomes POSTBANK_BLZ, but BANK1_IBAN becomes
// BANK2_IBAN), so they are listed instead of derived. Each mandant column that kFirstBank uses, as
// binding or as reference, must have a pair here. A column missing from the list would pass
// unchanged, and both banks would then show and store the same field.
constexpr ColumnPair kSecondBankColumns[] = {{"BANK_BLZ", "POSTBANK_BLZ"},
                                             {"BANK_KONTO", "POSTBANK_KONTO"},
                                             {"BANK1_IBAN", "BANK2_IBAN"},
                                             {"BANK1_FKONTO", "BANK2_FKONTO"},
                                             {"BANK1_AKTIV", "BANK2_AKTIV"}};
// The widest row of the first bank, the account's search term, ends at 103 + 120 = 223, so a shift
// of 250 keeps the entries of the two banks apart. A wider field in kFirstBank needs a larger
// shift.
constexpr short kSecondBankShift = 250;

// The first end closes "Bank" and must therefore come after both bank connections. The factor
// turns hundredths of an hour into minutes: with 0.6, 50 industrial minutes are 30 normal ones.
constexpr FormRow kTimeFactor[] = {
    {.kind = R::kEnd},  // "Bank"
    {.kind = R::kPage, .label = "Zeitfakt."},
    {.label = "Faktor", .binding = "ZEITFAKTOR", .type = "N", .x = 60, .width = 42,
     .help = "Die Zeiteinheit in den Artikelstammdaten wird in Industrieminuten angegeben.\nDie "
             "Zeitberechnung in diesem Programm erfolgt in normalen Minuten.\nDaher wird ein "
             "Faktor bestimmt, der die Umrechnung von Industrieminuten in Normalminuten "
             "durchführt.\nNormalerweise ist dieser Faktor fest '0.6'"},
    {.kind = R::kLabel, .label = "Einheiten zu Stundenfaktor", .x = 120},
    {.kind = R::kLabel, .label = "Zeiteinheit wird in Artikeln verwendet.", .x = 120, .y = 10},
    {.kind = R::kEnd},
};

// A column of the first bank connection as the second's.
const char* secondBankColumn(const char* column) {
  // Most rows of a bank have no reference and arrive here as null. Comparing a string_view with a
  // null pointer would read through it, so this test has to come before the loop.
  if (column == nullptr) return nullptr;
  // "BANK1_FKONTO" meets the fourth pair and gives "BANK2_FKONTO". The names are compared whole
  // and with their case.
  for (const ColumnPair& pair : kSecondBankColumns)
    if (pair.first == column) return pair.second;
  // Columns of the joined tables, such as blz.BIC or sachkonto.KONTENNUMMER, are the same for both
  // banks. They keep their name, and the link group of the row tells which bank they belong to.
  return column;
}

// Balances the kNotebook that kHeadAndAddress opens after the client's name. A further top page
// has to be appended before this row.
constexpr FormRow kLastRows[] = {
    {.kind = R::kEnd},  // the form's notebook
};

// The rows of the form, the following sheets made from the first sheet.
std::span<const FormRow> clientRows() {
  // Owns the text of the derived FS_ names, since a FormRow holds only a pointer. It is static so
  // that the pointers outlive this call, and an array of fixed size so that no string is ever
  // moved: in a growing vector, short strings would change their address and leave the earlier
  // bindings dangling.
  static std::array<std::string, std::size(kFirstSheet)> followingColumns;
  // The span returned from here, which clientForm keeps, points into this vector. It must not be
  // changed once it is filled, as a reallocation would leave the form with dead rows.
  static std::vector<FormRow> rows;
  // A filled vector marks the list as built. Without this test a second call would append the
  // whole form once more and move rows already handed out.
  if (!rows.empty()) return rows;
  auto append = [](std::span<const FormRow> part) { rows.insert(rows.end(), part.begin(), part.end()); };
  // The order of the parts is the order of the groups on the screen, and each part relies on the
  // groups the part before it left open.
  append(kHeadAndAddress);
  append(kFirstSheet);
  append(kSenderAndParameters);
  // Fills the page "Folgeseiten" with a copy of each row of the first sheet, at the same place and
  // with the same label, list and help. A field added to kFirstSheet thus appears on both pages
  // and needs a column with and without the prefix.
  for (std::size_t i = 0; i < std::size(kFirstSheet); ++i) {
    FormRow row = kFirstSheet[i];
    // "RZEILE1" becomes "FS_RZEILE1". Each row of kFirstSheet has a binding; a heading row without
    // one would hand a null pointer to the string here.
    followingColumns[i] = std::string("FS_") + row.binding;
    // The pointer is taken from the stored string, not from a temporary, and the string is not
    // written again afterwards.
    row.binding = followingColumns[i].c_str();
    rows.push_back(row);
  }
  // Starts with the end of "Folgeseiten" and so has to follow the copies directly.
  append(kParametersToColours);
  append(kViewerToAccounts);
  append(kFirstBank);
  // Goes by reference because the next test compares addresses; with a copy per round, no row
  // would be recognised as the first.
  for (const FormRow& first : kFirstBank) {
    FormRow row = first;
    // Only the first label carries the number of the bank. The other labels fit both connections
    // and stay as they are.
    if (&first == &kFirstBank[0]) row.label = "BLZ Bank 2";
    // An entry at 60 moves to 310, and the one at 103 to 353. The sum of two shorts is an int,
    // hence the cast.
    row.x = static_cast<short>(row.x + kSecondBankShift);
    // Both banks bind the same blz and sachkonto columns. The group of its own keeps the second
    // bank's lookups apart from those of B01.
    row.linkGroup = "B02";
    // Binding and reference are both translated, because the client's own column stands in either
    // place: the account number has it as its binding, while the bank code is bound to blz.BLZ and
    // has BANK_BLZ as its reference.
    row.binding = secondBankColumn(row.binding);
    row.reference = secondBankColumn(row.reference);
    rows.push_back(row);
  }
  append(kTimeFactor);
  append(kLastRows);
  return rows;
}

// The column of db's current client.
std::string currentClientValue(const char* column) { return qm_MandantValue(column); }

// The index of mandant in db and in the view's row copy. It is asked for at each use;
// mandant_aftersave_cb takes zero or less as no usable table.
int clientTable() { return dbnr_noinfo("mandant"); }

// The text is also the key for its translation, and its one %s takes the name, so a translation
// has to keep that placeholder.
constexpr char kNameTaken[] = "Diese Eingabe mit dem Namen: [%s] wird von einem anderen Mandanten "
                              "verwendet.";

// Whether the name of the new client is another client's (told in German,
// as the server's refusal of the insert would be told in English with the
// statement) or cannot be looked up (the loss was told); nothing is asked
// or written then.
bool nameTaken(ViewRecord* view) {
  // Reads the name from the row being edited, not from db, which still holds the current client.
  const std::string name = copyValue(view, clientTable(), "NAME");
  Lookup taken = Lookup::Unknown;
  {
    // The clients' table is every client's.
    RawMode raw;
    // The statement puts no quotes around the name, as qmSql_Literal delivers the complete
    // literal. The raw mode ends with this block, before the message below is opened.
    const std::string statement =
        "select `Mandanten_Nr` from `mandant` where `NAME` = " + qmSql_Literal(mysql, name) + ";";
    taken = qmSql_Lookup(statement.c_str());
  }
  // Folds three results into two. Not found gives false and the insert may go on; unknown gives
  // true without a second message; found falls through to the message below.
  if (taken != Lookup::Found) return taken == Lookup::Unknown;
  qmVw_DispError(qm_toplevelWidget(), 0, qm_LangTrans("Bereits vorhanden"), qm_LangTrans("Mandant"),
                 _gtprintf(qm_LangTrans(kNameTaken), name.c_str()));
  return true;
}

}  // namespace
}  // namespace office::client_form

namespace office {

const OfficeForm& clientForm() {
  // Built at the first call and not at program start, so clientRows has filled its list before the
  // form takes the span. Later calls return the same object.
  static const OfficeForm form{"View_Mandant", "Mandant", "mandant", client_form::kClientTables,
                               client_form::kClientEvents, client_form::clientRows()};
  return form;
}

// Filled through its address by openOfficeForm. It is null until a form is open, and callers have
// to test it.
ViewRecord* clientFormView = nullptr;

}  // namespace office

// Entry point that opens the form, with the shared view pointer as the place where the opened view
// is left. The setting for saved rows is made after opening, because it belongs to the view and
// there is none before; if opening left no view, the setting is skipped and the shell is returned
// as it came.
Widget View_Mandant(Widget parent, ViewRecord* owner, XtPointer mode) {
  Widget shell = office::openOfficeForm(office::clientForm(), &office::clientFormView, parent,
                                        owner, mode);
  // A saved client stays in the form: a further change updates it.
  if (office::clientFormView != nullptr) office::clientFormView->keepsRowAfterSave = 1;
  return shell;
}

// Decides whether a new client may be inserted: each 0 refuses, and 1 is reached only after the
// name, the question, the choice of chart and its ranges have all passed. The steps change at most
// the row on the screen and the shared buffer, so leaving at any of them needs no cleanup in the
// database.
int mandant_save_cb(Widget widget, ViewRecord* view, XtPointer) {
  // Comes first so that nobody answers the question and picks a chart for a name that cannot be
  // stored. A failed lookup ends the insert here as well.
  if (office::client_form::nameTaken(view)) return 0;
  const char* question = qm_LangTrans("Wollen Sie den Mandanten speichern?");
  // The nullptr marks the end of the variable list of _gtconcat and must stay last when a sentence
  // is added.
  const char* text =
      _gtconcat(qm_LangTrans("Ein Mandant benötigt viele neue Dateien."),
                qm_LangTrans("Sie sollten einen Mandanten nur dann anlegen, wenn Sie diesen "
                             "wirklich benötigen."),
                nullptr);
  // Only -1 means consent; any other answer ends the insert.
  if (qm_Query(widget, question, text, 0) != -1) return 0;
  if (!qm_ChooseKontenrahmen(widget, view, 0)) return 0;
  // A chart the ranges are not known for is reported here, before anything
  // is written.
  if (!qm_DefineMandantKonten(widget, view, 0)) return 0;
  // Read after the two calls above, so that it takes the chart that the choice left in the row.
  const std::string chart = copyValue(view, office::client_form::clientTable(), "KONTENRAHMEN");
  // Cuts a longer name to 20 characters plus the closing zero. "vorgabe_skr03" has 13 and fits
  // whole.
  std::snprintf(neuer_kontenrahmen, sizeof neuer_kontenrahmen, "%s", chart.c_str());
  return 1;
}

// Completes the row just before it is written: chart, account ranges and number, in that order,
// since the ranges are worked out from the chart. The result of qm_DefineMandantKonten is not
// tested again, as mandant_save_cb has already refused a chart it fails for. The 0 at the end does
// not stop the insert.
int mandant_presave_cb(Widget widget, ViewRecord* view, XtPointer) {
  const int table = office::client_form::clientTable();
  // Puts the chart chosen in mandant_save_cb into the row from the buffer, whatever the row holds
  // by now.
  setCopyValue(view, table, "KONTENRAHMEN", neuer_kontenrahmen);
  qm_DefineMandantKonten(widget, view, 0);
  // The next number over all clients, read in a raw-mode block of its own:
  // nothing runs across the insert in raw mode.
  std::string highest;
  {
    RawMode raw;
    // On an empty table max gives NULL, which becomes an empty string here; atol then reads 0 and
    // the first client gets number 1.
    highest = qm_field::orEmpty(
        qmSql_getValueFromSelection(widget, "select max(`Mandanten_Nr`) from `mandant`;"));
  }
  // One above the highest number, so gaps below it are not filled: with clients 1, 2 and 7 the new
  // one is 8.
  const std::string next = std::to_string(std::atol(highest.c_str()) + 1);
  setCopyValue(view, table, "MANDANTEN_NR", next.c_str());
  return 0;
}

// Creates the default data for the new client while another one is current. For that time the new
// number and chart stand in db's client row, and afterwards the old ones return. If client 1 is
// current and 4 was added, db reads 4 during qm_CreateDefaultValues4Tables and 1 again after it.
int mandant_aftersave_cb(Widget widget, ViewRecord* view, XtPointer) {
  const int table = office::client_form::clientTable();
  // Without a table number or a loaded row there is nothing to swap, so the function leaves before
  // it has changed anything.
  if (table <= 0 || db[table] == nullptr) return 0;
  const int number = officeColumn(table, "MANDANTEN_NR");
  const int chart = officeColumn(table, "KONTENRAHMEN");
  // Kept as strings of their own, because the next steps overwrite the very fields they are read
  // from.
  const std::string savedNumber = office::client_form::currentClientValue("MANDANTEN_NR");
  const std::string savedChart = office::client_form::currentClientValue("KONTENRAHMEN");
  qm_valcpy(db, table, number, copyValue(view, table, "MANDANTEN_NR").c_str());
  qm_valcpy(db, table, chart, copyValue(view, table, "KONTENRAHMEN").c_str());
  // Runs between swap and restore. No return may be added between them, or the program would go on
  // working under the new client's number.
  qm_CreateDefaultValues4Tables(widget, view, 0);
  qm_valcpy(db, table, number, savedNumber.c_str());
  qm_valcpy(db, table, chart, savedChart.c_str());
  // Reads the number back first: the current client's data is loaded anew only if the old number
  // really stands in db again.
  if (savedNumber == office::client_form::currentClientValue("MANDANTEN_NR"))
    qm_ReloadMandantData(widget, view, savedNumber.c_str());
  return 0;
}

// Reloads only if the changed row is the current client, which is how a new setting takes effect
// without a restart. Changes to another client are stored but leave the running program's data
// alone.
int mandant_afterupdate_cb(Widget widget, ViewRecord* view, XtPointer) {
  const std::string number = copyValue(view, office::client_form::clientTable(), "MANDANTEN_NR");
  if (number == office::client_form::currentClientValue("MANDANTEN_NR"))
    qm_ReloadMandantData(widget, view, number.c_str());
  return 0;
}

// Refuses in every case and looks at neither the row nor the user; the message is all that
// happens.
int mandant_erase_cb(Widget, ViewRecord*, XtPointer) {
  const char* text = _gtconcat(
      qm_LangTrans("Mandanten können nicht gelöscht werden."),
      qm_LangTrans("Alle Daten hängen vom Mandanten ab."),
      qm_LangTrans("Bitte setzen Sie sich mit Ihrem Systemadministrator in Verbindung."),
      qm_LangTrans("Dieser hat die Erlaubnis, Mandanten komplett mit allen Unterdateien zu "
                   "löschen."),
      nullptr);
  qmVw_DispError(qm_toplevelWidget(), 0, qm_LangTrans("Löschen"), qm_LangTrans("Mandant"), text);
  return 0;
}

// Runs whenever another row is shown and warns if its chart of accounts differs from the current
// client's. The colours are synchronised first, because the usual case, equal charts, returns
// early.
int mandant_show_cb(Widget widget, ViewRecord* view, XtPointer) {
  // The colour tables show the colours of the shown row.
  qmVw_SyncCBValues(widget, view, nullptr);
  const std::string shown = copyValue(view, office::client_form::clientTable(), "KONTENRAHMEN");
  const std::string current = office::client_form::currentClientValue("KONTENRAHMEN");
  // A row without a chart, such as a new client still being entered, gives no warning. Case is
  // ignored, so "vorgabe_SKR03" and "vorgabe_skr03" count as the same chart.
  if (shown.empty() || strcasecmp(shown.c_str(), current.c_str()) == 0) return 0;
  const char* lines = _gtconcat(
      qm_LangTrans("Sie haben einen Mandanten aufgerufen, der einen anderen Sachkontenrahmen "
                   "verwendet als der des aktuell verwendeten Mandanten."),
      qm_LangTrans("Daher können Konten in diesem Dialog nicht korrekt angezeigt werden."),
      nullptr);
  // Motif declares the text as char* although it only copies it, hence the const_cast. Line breaks
  // in the text become separate lines of the compound string.
  XmString text = XmStringCreateLtoR(const_cast<char*>(lines), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qm_toplevelWidget(), qm_LangTrans("Info"),
                                  qm_LangTrans("Die Sachkontenrahmen sind unterschiedlich."), text,
                                  4, 1);
  // The string made by XmStringCreateLtoR belongs to this function, so it is freed here, after the
  // information call has returned.
  XmStringFree(text);
  return 0;
}
