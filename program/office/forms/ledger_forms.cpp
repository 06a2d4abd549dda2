// The ledger-account form "Sachkonten" with its checks (an account is
// stored as type 9, a new one only under a search term no address of the
// client uses, a booked or ordered one is never deleted) and the form of
// the evaluation presets its four evaluation groups refer to.
#include "address_forms.h"
#include "office_forms.h"

#include "talvo_program.h"

#include "qm_client.h"
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <cstdlib>
#include <string>

namespace office {

namespace {

// The value of qm_Query for a yes. Comparing with it gives the check routines 1 for yes and 0 for
// any other answer.
constexpr short kAnswerYes = -1;

// The current value of a column in the view's copy of `table`.
std::string copyText(ViewRecord* view, const char* table, const char* column) {
  // The number found for the view is used as the default table for resolveBinding, so the column
  // is given without a prefix. The result is empty when the view has no such table, the column is
  // missing or the buffer pointer is null, and callers cannot tell these cases from an empty
  // field.
  const short number = static_cast<short>(CBdbnr(view, table));
  short t = 0, c = 0;
  if (number <= 0 || !resolveBinding(column, number, &t, &c)) return {};
  const char* text = view->tables[t]->columns[c]->currentValue;
  return text != nullptr ? text : "";
}

// The fields into the copies and "9" into the account's TYP.
void markAsLedgerAccount(Widget widget, ViewRecord* view) {
  // Moves the input into the copies first, because copyText reads the copies and not the widgets.
  // The callers rely on this when they fetch the search term right afterwards. TYP has no row on
  // the form, so it has to be set here.
  MoveView2db(widget, view);
  const short table = static_cast<short>(CBdbnr(view, "sachkonto"));
  short t = 0, c = 0;
  if (table > 0 && resolveBinding("TYP", table, &t, &c)) qm_valcpy(view->tables, t, c, "9");
}

void refuse(const char* title, const char* headline, const std::string& text) {
  // Translates the title alone. Headline and text must arrive translated.
  qmVw_DispError(qm_toplevelWidget(), 0, qm_LangTrans(title), headline, text.c_str());
}

void refuseUsedTerm(const std::string& term) {
  // The format is translated before the term is put in, so one dictionary entry serves all terms.
  // A translation has to keep exactly one %s.
  refuse("Bereits vorhanden", "",
         _gtprintf(qm_LangTrans("Diese Eingabe mit dem Suchbegriff: [%s] wird verwendet."),
                   term.c_str()));
}

// The account number's input range: the current client's ledger range.
int ledgerRange(Widget, ViewRecord* view, XtPointer) {
  // Field 0 is the account number because it is the first row of kSachkontoRows. If another row
  // were put before it, the limits would apply to the wrong field.
  ViewField* field = view->fields[0];
  // The limits arrive as text and are stored as float, which holds whole numbers exactly up to
  // 16777216. A text without leading digits gives the limit 0.
  field->typingLimits[0] = static_cast<float>(std::atoi(qm_M_SVon()));
  field->typingLimits[1] = static_cast<float>(std::atoi(qm_M_SBis()));
  return 0;
}

// The first four entries end up in the event table of field 0. addFieldEvent leaves out the last
// two, which are passed on through kLedgerSaveChecks instead.
constexpr FormEvent kSachkontoEvents[] = {
    {EV_CHECK_INSERT, sachkonto_save_cb}, {EV_CHECK_DELETE, sachkonto_erase_cb},
    {EV_CHECK_UPDATE, sachkonto_update_cb}, {EV_AFTER_RESET, ledgerRange},
    // The save road checks a ledger account as an address (its type 9
    // only dates a new one).
    {kEventCheckSave, checkNewAddressRow}, {kEventCheckUpdate, checkStoredAddressRow}};
// The table to which the save checks of kLedgerSaveChecks belong.
constexpr const char* kSachkontoCheckedTables[] = {"sachkonto"};

// The first three rows stand in the head group. Then comes a notebook with three pages, each
// closed by its own kEnd, and the last kEnd closes the notebook itself. Every page has its own
// group, so the y positions start at 0 again. The preset rows bind the same varvorg columns four
// times; the link groups V1, V3, V5 and V6 keep them apart, and the references BPOS, BWAPOS,
// GUVPOS and USTPOS name the account column for each. A row added to one preset must carry that
// preset's group.
constexpr FormRow kSachkontoRows[] = {
    {.label = "Kontonummer", .binding = "KONTENNUMMER", .type = "I", .x = 90, .width = 40,
     .flags = 0x45, .list = sachkonto_sl,
     .help = "Geben Sie die Kontonummer dieses Sachkontos ein."},
    {.label = "Suchbegriff", .binding = "SUCHBEGRIFF", .mode = "U", .x = 210, .width = 300,
     .flags = 0x45, .list = sachkonto_sl,
     .help = "Geben Sie den Suchbegriff ein, unter dem Sie das Konto abgelegt haben."},
    {.label = "Name", .binding = "NAME", .x = 210, .y = 16, .width = 300,
     .help = "Geben Sie den allgemeinen Namen ein, mit dem Sie das Konto bezeichnet haben."},
    {.kind = FormRowKind::kNotebook},
    {.kind = FormRowKind::kPage, .label = "Art"},
    {.label = "Art", .binding = "ART", .mode = "U", .x = 90, .width = 20,
     .help = "Ist dieses Konto ein Aktiv oder Passiv Konto."},
    {.label = "Klasse", .binding = "KLASSE", .mode = "U", .x = 90, .y = 16, .width = 20},
    {.label = "Finanzkonto", .binding = "FINANZ", .type = "B", .mode = "U", .x = 90, .y = 32,
     .width = 20, .help = "Ist dieses Konto ein Finanzkonto?"},
    {.label = "Saldovortrag", .binding = "VORTRAG", .mode = "U", .x = 210, .width = 20,
     .help = "Ist dieses Konto ein Saldovortragskonto?"},
    {.label = "DATEV Automatikkonto", .binding = "AUTOMATIK", .mode = "U", .x = 210, .y = 16,
     .width = 20, 
     .help =
        "Ist dieses Konto ein DATEV-Automatik-Konto?\n"
        "Wenn ja, dann wird bei einem DATEV-Export kein Steuerschlüssel ausgegeben, da ein "
        "DATEV-Import die Steuer bei einem Automatikkonto selber erzeugt.\n"
        "Wenn Sie einen DATEV-Export durchführen, und bei einem Konto, das von der DATEV als "
        "Automatikkonto geführt wird, selber einen Umsatzsteuerschlüssel ausgeben, wird der "
        "DATEV-Import einen Fehler generieren, der so heißt:\n"
        "#RE00306\n"
        "Der eingegebene Umsatzsteuerschlüssel ist mit den Zusatzfunktionen der beiden Konten "
        "nicht verträglich.\n"
        "Bitte korrigieren Sie die Eingabe.\n"
        "Zusammenfassung:\n"
        "Die DATEV sagt Folgendes:\n"
        "Bestimmte Konten haben einen festen Umsatzsteuerschlüssel.\n"
        "Daher kann für diese Konten kein eigener Umsatzsteuerschlüssel angegeben werden.\n"
        "Die Ausgabe eines eigenen Umsatzsteuerschlüssels unterbinden Sie, indem Sie definieren, "
        "dass dieses Konto ein DATEV-Automatik-Konto ist."},
    {.label = "Verdichten", .binding = "VERDICHTEN", .mode = "U", .x = 210, .y = 32, .width = 20,
     .help = "Sollen Summen, die auf dieses Konto geschrieben werden, zu einer Gesamtsumme "
             "zusammengefasst werden?"},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kPage, .label = "Steuer"},
    {.label = "Steuerschlüssel", .binding = "steuer.CODE", .mode = "U", .x = 90, .width = 40,
     .flags = 0x01, .list = steuer_sl, .zoomView = zoomTo<View_Steuer>, .reference = "STEUER",
     .help = "Geben Sie den Steuerschlüssel ein, der bei einer Verbuchung dieses Kontos als "
             "Vorgabe verwendet werden soll."},
    {.binding = "steuer.BEMERKUNG", .edit = 0, .x = 210, .width = 180},
    {.binding = "steuer.NSATZ", .type = "P", .edit = 0, .x = 400, .width = 40},
    {.label = "EGUst/EGVst", .binding = "EGUSTVST", .type = "B", .mode = "U", .x = 90, .y = 16,
     .width = 20, 
     .help =
        "Ist dieses Konto ein Erwerbskonto des innergemeinschaftlichen Erwerbs?\n"
        "Bei diesem Konto entsteht ein neutrales Steuerergebnis.\n"
        "Der innergemeinschaftliche Erwerb hat das Zollrecht in den Teilen ersetzt, in dem die "
        "Last der Meldung dem Erwerber anstelle des Lieferanten auferlegt wird.\n"
        "Daher wird bei der Umsatzsteuervoranmeldung unter der Kennziffer 97 und 93 der Betrag "
        "des innergemeinschaftlichen Erwerbs ausgewiesen.\n"
        "Gleichzeitig werden die Steuerbeträge in den Feldern Kennziffer 97_2 und 93_2 angezeigt.\n"
        "Damit die Steuern nicht die Endsumme der zu zahlenden bzw. der zu erstattenden "
        "Steuerbeträge verfälscht, wird die Vorsteuer unter der KZ61 dagegengehalten.\n"
        "Aus diesem Grund werden bei dieser Kontoart immer eine Mehrwertsteuer und eine "
        "aufhebende Vorsteuer gebildet."},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kPage, .label = "Auswertung"},
    // Four presets side by side, one link group each; the first field of a
    // group is filled only by the list or the zoom view.
    {.label = "Bilanz Gruppe", .binding = "varvorg.DATVAR", .mode = "U", .edit = 0, .x = 90, .y = 0,
     .width = 80, .list = varvorg_sl, .zoomView = zoomTo<View_Varvorg>, .linkGroup = "V1",
     .reference = "BPOS",
     .help = "In welche Gruppe einer Bilanzauswertung soll dieses Konto kumuliert werden?"},
    {.binding = "varvorg.KENNUNG", .edit = 0, .x = 180, .y = 0, .width = 40, .linkGroup = "V1"},
    {.binding = "varvorg.VARBEZ", .edit = 0, .x = 230, .y = 0, .width = 240, .linkGroup = "V1"},
    {.label = "BWA Gruppe", .binding = "varvorg.DATVAR", .mode = "U", .edit = 0, .x = 90, .y = 16,
     .width = 80, .list = varvorg_sl, .zoomView = zoomTo<View_Varvorg>, .linkGroup = "V3",
     .reference = "BWAPOS",
     .help = "In welche Gruppe einer BWA-Auswertung soll dieses Konto kumuliert werden?"},
    {.binding = "varvorg.KENNUNG", .edit = 0, .x = 180, .y = 16, .width = 40, .linkGroup = "V3"},
    {.binding = "varvorg.VARBEZ", .edit = 0, .x = 230, .y = 16, .width = 240, .linkGroup = "V3"},
    {.label = "GUV Gruppe", .binding = "varvorg.DATVAR", .mode = "U", .edit = 0, .x = 90, .y = 32,
     .width = 80, .list = varvorg_sl, .zoomView = zoomTo<View_Varvorg>, .linkGroup = "V5",
     .reference = "GUVPOS",
     .help = "In welche Gruppe einer GuV-Auswertung soll dieses Konto kumuliert werden?"},
    {.binding = "varvorg.KENNUNG", .edit = 0, .x = 180, .y = 32, .width = 40, .linkGroup = "V5"},
    {.binding = "varvorg.VARBEZ", .edit = 0, .x = 230, .y = 32, .width = 240, .linkGroup = "V5"},
    {.label = "UStVA Gruppe", .binding = "varvorg.DATVAR", .mode = "U", .edit = 0, .x = 90, .y = 48,
     .width = 80, .list = varvorg_sl, .zoomView = zoomTo<View_Varvorg>, .linkGroup = "V6",
     .reference = "USTPOS",
     .help = "Bestimmen Sie die Kennung dieses Konto für die Einordnung in die "
             "Umsatzsteuervoranmeldung."},
    {.binding = "varvorg.KENNUNG", .edit = 0, .x = 180, .y = 48, .width = 40, .linkGroup = "V6"},
    {.binding = "varvorg.VARBEZ", .edit = 0, .x = 230, .y = 48, .width = 240, .linkGroup = "V6"},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kEnd},
};

// Both tables appear in dotted bindings above, and a field whose table is not copied stays
// unbound.
constexpr const char* kSachkontoTables[] = {"varvorg", "steuer"};
// Hands the events to the builder along with the rows. The same array also goes into
// kLedgerSaveChecks, so a change to it affects both.
constexpr OfficeForm kSachkontoForm{"View_Sachkonto", "Sachkonten", "sachkonto",
                                    kSachkontoTables, kSachkontoEvents, kSachkontoRows};

// Labels and columns cross over here: the field labelled "Art" is bound to KENNUNG, and the one
// labelled "Kennung" to DATVAR. The group fields of the account form show DATVAR first, which is
// the value entered here as "Kennung".
constexpr FormRow kVarvorgRows[] = {
    {.label = "Art", .binding = "KENNUNG", .mode = "U", .x = 60, .width = 40, .flags = 0x41,
     .list = varvorg_sl, 
     .help =
        "Die Art bestimmt, in welchem Programmteil dieser Finanzbuchhaltung dieser Eintrag "
        "verwendet wird.\n"
        "Dabei gibt es feste Begriffe, die diese Unterscheidung vornehmen.\n"
        "Folgende Einträge sind möglich:\n"
        "AFA Abschreibung für Anlagegüter\n"
        "BIL Bilanzauswertung\n"
        "BWA betriebswirtschaftliche Auswertung\n"
        "GUV Gewinn und Verlustberechnung\n"
        "UST Umsatzsteuerausgabe\n"
        "Alle weiteren Arten sind nicht von Bedeutung."},
    {.label = "Kennung", .binding = "DATVAR", .mode = "U", .x = 60, .y = 16, .width = 80,
     
     .help =
        "Geben Sie die Kennung ein, die Sie dem auszugebenden Text zuweisen wollen.\n"
        "Bitte beachten Sie, dass eine Kennung im gesamten System nur EINMAL vorhanden sein darf.\n"
        "Zudem ist es wichtig, dass diese Kennung auch die Sortierung der Ausgabe in den Listen "
        "der Auswertungen bestimmt.\n"
        "Bitte achten Sie also darauf, dass Sie eine Kennung zum Sachkonto passend bestimmen.\n"
        "Fertige Beispiele werden zu jedem Sachkontorahmen beigefügt."},
    {.label = "Text", .binding = "VARBEZ", .x = 60, .y = 32, .width = 240,
     .help = "Dieses ist der Text, der in den Auswertungen (Bilanz/BWA/GUV, etc.) dieser "
             "Kennung zugewiesen wird."},
};
// Works on varvorg alone and brings no checks of its own.
constexpr OfficeForm kVarvorgForm{"View_Varvorg", "Vorgaben", "varvorg", {}, {}, kVarvorgRows};

}  // namespace

// Lies outside the unnamed namespace so that code beyond this file can use the checks, which the
// arrays themselves do not allow.
const SaveChecks kLedgerSaveChecks{kSachkontoCheckedTables, kSachkontoEvents};

// Filled by openOfficeForm on the first opening and kept for later ones. View_Sachkonto reads it
// directly after the call.
ViewRecord* sachkontoView = nullptr;
ViewRecord* varvorgView = nullptr;

}  // namespace office

Widget View_Sachkonto(Widget parent, ViewRecord* calling, XtPointer mode) {
  Widget shell =
      office::openOfficeForm(office::kSachkontoForm, &office::sachkontoView, parent, calling, mode);
  // Sets the range on every successful opening, also when an existing window is just raised, so
  // the limits follow the client that is current now. Without a shell the view may have been
  // freed, hence the test.
  if (shell != nullptr) office::ledgerRange(parent, office::sachkontoView, nullptr);
  return shell;
}

// Also the zoom target of the four group fields on the account form.
Widget View_Varvorg(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(office::kVarvorgForm, &office::varvorgView, parent, calling,
                                mode);
}

int sachkonto_save_cb(Widget widget, ViewRecord* view, XtPointer) {
  // Must come first: the term read on the next line comes from the table copy, which this call
  // fills.
  office::markAsLedgerAccount(widget, view);
  const std::string term = office::copyText(view, "sachkonto", "SUCHBEGRIFF");
  // For a new account any row in adressen with the same term is a conflict, whatever its type. The
  // update check below is milder and accepts type 9.
  const Lookup used = office::officeRowExists("adressen", {{"SUCHBEGRIFF", term}});
  // Without an answer a duplicate cannot be ruled out, so the save is refused.
  if (used == Lookup::Unknown) return 0;
  if (used == Lookup::Found) {
    office::refuseUsedTerm(term);
    return 0;
  }
  // The user is asked last, when nothing else stands against saving. The result is 1 for yes and 0
  // otherwise.
  return qm_Query(widget, qm_LangTrans("Wollen Sie den Eintrag speichern?"),
                  qm_LangTrans("Sie speichern Ihre Eingaben direkt in Ihre Datenbank."),
                  0) == office::kAnswerYes;
}

// The stored row under the search term must be a ledger account: another
// address would be overwritten by the account.
int sachkonto_update_cb(Widget widget, ViewRecord* view, XtPointer) {
  office::markAsLedgerAccount(widget, view);
  const std::string term = office::copyText(view, "sachkonto", "SUCHBEGRIFF");
  std::string type;
  // Fetches the type as well, because on an update the row found may well be the account itself.
  const Lookup stored = office::officeValue("TYP", "adressen", {{"SUCHBEGRIFF", term}}, &type);
  if (stored == Lookup::Unknown) return 0;
  // A stored type "1" is refused, while "9" goes on to the question. A row with an empty type, or
  // no row at all, is let through too.
  if (stored == Lookup::Found && !type.empty() && type != "9") {
    office::refuseUsedTerm(term);
    return 0;
  }
  return qm_Query(widget, qm_LangTrans("Wollen Sie den geänderten Eintrag speichern?"),
                  qm_LangTrans("Sie speichern Ihre Änderungen direkt in Ihre Datenbank."),
                  0) == office::kAnswerYes;
}

namespace office {
namespace {

// Where the account is in use, as its delete's refusal names it ("" when
// nowhere); Unknown when a look-up was not answered.
Lookup accountUse(const std::string& account, const std::string& term, const char** where) {
  // Postings are searched by account number, orders by search term, so both values are needed. The
  // bookkeeping comes first, and the orders are not queried once it has a hit.
  const Lookup posted = officeRowExists("kontobew", {{"KONTO", account}});
  // Covers Found and Unknown alike: an unanswered look-up ends the search here and is not taken as
  // "not in use".
  if (posted != Lookup::NotFound) {
    *where = "Buchhaltung";
    return posted;
  }
  // Quoted once and used in all four comparisons below.
  const std::string literal = qmSql_Literal(mysql, term);
  // Written out by hand because officeLookup can join conditions just with "and", while here one
  // match among the four columns is enough.
  const std::string orders = "select mandant_id from " + qmSql_Name("orderhea") + " where (" +
                             qmSql_Name("CUSTOMER_NUMBER") + "=" + literal + " or " +
                             qmSql_Name("ORDERED_BY") + "=" + literal + " or " +
                             qmSql_Name("COURIER_ID") + "=" + literal + " or " +
                             qmSql_Name("SALESPERSON_ID") + "=" + literal + ");";
  *where = "Auftragsbearbeitung";
  // The area has been set before the answer is known, so `where` has a meaning for the caller just
  // when the result is Found.
  return qmSql_Lookup(orders.c_str());
}

}  // namespace
}  // namespace office

// Checks the stored account the delete will remove: the one under the
// search term the field holds now, not the one loaded last.
int sachkonto_erase_cb(Widget widget, ViewRecord* view, XtPointer) {
  // Brings the current input into the copies, so that the term read next is the one on the screen.
  MoveView2db(widget, view);
  const std::string term = office::copyText(view, "sachkonto", "SUCHBEGRIFF");
  std::string account = office::copyText(view, "sachkonto", "KONTENNUMMER");
  std::string stored;
  // Asks the database for the number stored under that term. If the user loaded KASSE with account
  // 1000 and then typed BANK, whose stored account is 1200, the check has to run for 1200.
  if (office::officeValue("KONTENNUMMER", "sachkonto", {{"SUCHBEGRIFF", term}}, &stored) ==
      Lookup::Unknown)
    return 0;
  // The stored number takes precedence. The one from the form remains when no row was found or its
  // number is empty.
  if (!stored.empty()) account = stored;
  const char* where = nullptr;
  const Lookup used = office::accountUse(account, term, &where);
  // An open question counts as a refusal, since a delete cannot be taken back.
  if (used == Lookup::Unknown) return 0;
  if (used == Lookup::Found) {
    // The headline names the area that uses the account, as set by accountUse.
    office::refuse("Löschen", qm_LangTrans(where),
                   qm_LangTrans("Das Personenkonto dieser Adresse ist in Verwendung."));
    return 0;
  }
  // The question comes after all checks. _gtconcat takes a variable number of texts, and the
  // closing nullptr marks their end, so it must stay last.
  return qm_Query(widget, qm_LangTrans("Wollen Sie den Eintrag löschen?"),
                  _gtconcat(qm_LangTrans("Sie löschen Ihren angezeigten Datensatz unwiderruflich."),
                            qm_LangTrans("An dieser Stelle möchten wir Sie an Ihre "
                                         "Datensicherung erinnern."),
                            nullptr),
                  0) == office::kAnswerYes;
}
