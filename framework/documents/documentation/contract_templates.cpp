// The contract and service-agreement templates: each one a constant table
// of document steps (document_steps.h) walked into the open document. The
// contracts name the current client as the first party ("LG") and the
// view's current address as the second ("LN"). Prices, rates and amounts
// are blanks to fill in by hand.
#include "document_steps.h"

#include "talvo_program.h"

#include "qm_client.h"
#include "qm_doc_texts.h"
#include "qm_documents.h"
#include "qm_sqlmeta.h"
#include "qm_translate.h"
#include "qm_view.h"

#include <strings.h>

#include <cstdlib>
#include <string>

namespace contract_text {
namespace {

using namespace doc_steps;

// One date for all templates: it goes into the page id at the end of each of them and, through
// "%s", into the headings of the general terms and the price list. Changing it re-dates them
// together.
constexpr const char* kTemplateDate = "Oct 20 2006";
// Height of the gap left for a party that is written in by hand; it takes the place of the name
// and address lines that printLicensee would print.
constexpr short kHandFilledLines = 12;

// --- Parties block --------------------------------------------------------------

// The current value of a column of a table copy; "" when there is none.
std::string columnText(const TableRecord* table, const char* name) {
  // Lets printLicensee ask for columns without testing anything first: no table, no such column
  // and a column without a value all come back as "".
  if (table == nullptr) return "";
  // Bounded by the array size as well as by the table's own count, so a count larger than
  // kColumnSlots does not read past the slots. Single slots may be null and are skipped.
  for (int i = 0; i < table->columnCount && i < kColumnSlots; ++i) {
    const ColumnRecord* column = table->columns[i];
    // Names are compared without regard to case, and the first match decides. If that column has
    // no value the answer is "", and the search does not go on.
    if (column != nullptr && strcasecmp(column->columnName, name) == 0)
      return column->currentValue != nullptr ? column->currentValue : "";
  }
  return "";
}

void printWhenSet(const std::string& text) {
  // Unset parts of an address print no line at all, so the block closes up instead of showing
  // gaps.
  if (!text.empty()) qmDoc_Print(text.c_str());
}

// "a b", or the one that is set.
std::string joined(const std::string& a, const std::string& b) {
  // No stray blank appears when one part is unset: "Herr" and "Dr." give "Herr Dr.", "" and "Dr."
  // give "Dr.". With both unset the result is "", which printWhenSet then drops.
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

// For the connecting words between the parties, which are not part of a step table and so pass
// through translated() here.
void lineBetweenBreaks(const char* text) {
  qmDoc_NewLine();
  qmDoc_Print(translated(text));
  qmDoc_NewLine();
}

// An account that is its country's debtor collective account stands for
// many customers: the party is written in by hand. An address without an
// account number, or a country without a collective account, is none.
bool isCollectiveAccount(Widget parent, const std::string& account) {
  // An empty or non-numeric account gives 0, and the function ends before either of the two
  // lookups is made.
  const long number = std::atol(account.c_str());
  if (number == 0) return false;
  // The collective account differs by country, so the country of the account comes first and then
  // the collective account kept for it.
  const std::string country = qm_getLandOfAddressByKonto(parent, account.c_str());
  const std::string collective = qm_getDebitorensammlerKonto(parent, country.c_str());
  // Both accounts are compared as numbers and not as texts, so leading zeros make no difference:
  // "0010000" and "10000" are the same account.
  const long collectiveNumber = std::atol(collective.c_str());
  return collectiveNumber != 0 && collectiveNumber == number;
}

// Prints the second party from the address table of the calling view, or leaves room for
// handwriting. It only reads the view's current values, so the right address must already be
// selected when the contract is started.
void printLicensee(Widget parent, ViewRecord* view) {
  const int table = CBdbnr(view, "adressen");
  // The table number is used as an index only when it is above 0 and below kTableSlots. Anything
  // else counts as a view without addresses and leads to the hand-filled gap.
  const TableRecord* address =
      view != nullptr && table > 0 && table < kTableSlots ? view->tables[table] : nullptr;
  // The null test has to stand first, as the account number is read from the same table. A
  // collective account is handled like no address, because its name and street belong to no single
  // customer.
  if (address == nullptr || isCollectiveAccount(parent, columnText(address, "KONTENNUMMER"))) {
    for (int i = 0; i < kHandFilledLines; ++i) qmDoc_NewLine();
    return;
  }
  const auto value = [address](const char* name) { return columnText(address, name); };
  // Form of address and title share one line, then first or company name and surname. A company
  // with only FIRMA_VORNAME filled prints just that, without a trailing blank.
  printWhenSet(joined(value("ANREDE"), value("TITEL")));
  printWhenSet(joined(value("FIRMA_VORNAME"), value("NAME")));
  printWhenSet(value("ZUSATZ"));
  printWhenSet(value("STRASSE"));
  qmDoc_NewLine();
  const std::string land = value("LAND"), postcode = value("PLZ"), town = value("ORT");
  // The empty line above has already been written. Without postcode and town the place line is
  // left out, even if a country is set, since the country code alone would say nothing.
  if (postcode.empty() && town.empty()) return;
  // The country is put in front only when it is known: "D", "12345" and "Musterstadt" give
  // "D-12345 Musterstadt", and without a country the line reads "12345 Musterstadt".
  if (land.empty())
    qmDoc_Print(_gtprintf("%s %s", postcode.c_str(), town.c_str()));
  else
    qmDoc_Print(_gtprintf("%s-%s %s", land.c_str(), postcode.c_str(), town.c_str()));
}

// --- Signature blocks -------------------------------------------------------------

constexpr Step kSignatures[] = {
    keep(18),
    stepRight(),
    newLine(8),
    text("Lizenzgeber (LG), Name und Funktion, Ort und Datum"),
    newLine(8),
    text("Lizenznehmer (LN), Name und Funktion, Ort und Datum"),
    newLine(),
    text("Angefertigt in doppelter Ausführung."),
    stepLeft(),
};

}  // namespace
}  // namespace contract_text

// Writes the parties block that most contracts open with: first the current client as LG, then the
// view's address as LN. It is written as calls and not as a step table because its lines depend on
// data read at that moment. The parameters match what a call step expects, and the result is 0 in
// all cases.
int qmDoc_PrintVertragHeader(Widget parent, ViewRecord* view, XtPointer) {
  using namespace contract_text;
  qmDoc_NewLine();
  lineBetweenBreaks("zwischen");
  qmDoc_NewLine();
  // Both parties are set in one step, which in print means 5 columns, from 10 to 15 in a fresh
  // report. Each StepRight has its StepLeft before the connecting words, so these stand at the old
  // margin.
  qmDoc_StepRight();
  // Name and street lines of the client, each printed only if it is filled. The place follows
  // separately below, after an empty line, in the same layout printLicensee uses for the other
  // party.
  for (const char* column : {"ANSCHRIFT_TITEL", "ANSCHRIFT_NAME", "ANSCHRIFT_STRAS"})
    printWhenSet(qm_MandantValue(column));
  qmDoc_NewLine();
  printWhenSet(qm_MandantValue("ANSCHRIFT_PLORT"));
  qmDoc_StepLeft();
  // Introduces the abbreviation LG that the clauses use throughout. The LN sentence further down
  // does the same for the second party, so a contract that uses these short forms needs this block
  // before its first clause.
  lineBetweenBreaks("Im folgenden LG genannt, und");
  qmDoc_NewLine();
  qmDoc_StepRight();
  // Prints either the address or twelve empty lines, so the block may be longer or shorter, but
  // the closing sentence follows in both cases.
  printLicensee(parent, view);
  qmDoc_StepLeft();
  lineBetweenBreaks("Im folgenden LN genannt.");
  qmDoc_NewLine();
  return 0;
}

// Writes the signature block shared by the contracts. It is a function of its own so that tables
// can include it as a step.
int qmDoc_PrintVertragFooter(Widget parent, ViewRecord* view, XtPointer flag) {
  doc_steps::walk(parent, view, flag, contract_text::kSignatures);
  return 0;
}

namespace contract_text {
namespace {

// A constant table cannot hold the client's name or the customer's address. The step therefore
// stores only the function, and the values are read each time a contract is written.
constexpr Step kParties = call(qmDoc_PrintVertragHeader);
// Ready-made step for the common signature block, so that a change to kSignatures reaches every
// contract that ends with it.
constexpr Step kSignatureBlock = call(qmDoc_PrintVertragFooter);
// Shared by the distribution contract and the longer OEM contract, where it leads from the
// introduction to the numbered sections.
constexpr Step kAgreeAsFollows = text("Die Vertragsparteien vereinbaren Folgendes:");

// --- Annexes ------------------------------------------------------------------------

constexpr Step kRunnability[] = {
    chapter("Gefordertes Rechnersystem"),
    item("Betriebssystem",
         "Die Software läuft unter Linux in der Distribution und dem Release, die auf dem "
         "Datenträger des Produkts angegeben sind, mit dem X Window System und Motif."),
    item("CPU-Architektur",
         "Intel i386 und dazu kompatible Prozessoren, sofern das Produkt keine andere "
         "Architektur nennt."),
    item("Drucker",
         "Alle Drucker und Plotter, die unter diesem Betriebssystem laufen und PostScript oder "
         "HPGL2 verarbeiten."),
    item("Maus", "Alle 3-Tasten-Mäuse, die unter diesem Betriebssystem laufen."),
    pageId("qmDoc_Vertrag_Lauffaehigkeit", kTemplateDate),
};

// The general terms are a document of their own and also the last annex of the distribution and
// sales contracts, whose clauses refer to them. The style step stands before the first section so
// that it applies to all of them. keep(20) stands before the closing section and should stay in
// front of it when sections are added.
constexpr Step kGeneralTerms[] = {
    chapter("Allgemeine Geschäftsbedingungen Stand: %s", kTemplateDate),
    style(kDecimal),
    section("Allgemeines"),
    clause("Für alle Lieferungen und Leistungen des Lizenzgebers gelten ausschließlich diese "
           "Geschäftsbedingungen. Abweichende Bedingungen des Kunden gelten nur, wenn der "
           "Lizenzgeber ihnen schriftlich zugestimmt hat."),
    clause("Änderungen und Ergänzungen bedürfen der Schriftform."),
    section("Angebote, Preise, Vertragsabschluss"),
    clause("Angebote sind freibleibend. Ein Vertrag kommt erst mit der schriftlichen "
           "Auftragsbestätigung oder mit der Lieferung zustande."),
    clause("Es gelten die Preise der bei Vertragsabschluss gültigen Preisliste, zuzüglich der "
           "gesetzlichen Mehrwertsteuer."),
    section("Lieferung und Abnahme"),
    clause("Liefertermine sind nur verbindlich, wenn sie schriftlich als verbindlich "
           "bestätigt wurden."),
    clause("Teillieferungen sind zulässig."),
    clause("Die Lieferung gilt als abgenommen, wenn der Kunde nicht innerhalb von 14 Tagen "
           "schriftlich einen Mangel anzeigt."),
    section("Versand"),
    clause("Der Versand erfolgt auf Rechnung und Gefahr des Kunden."),
    section("Zahlungsbedingungen"),
    clause("Rechnungen sind ohne Abzug sofort nach Erhalt fällig."),
    clause("Bei Zahlungsverzug werden Verzugszinsen in gesetzlicher Höhe berechnet."),
    section("Eigentumsvorbehalt"),
    clause("Die gelieferte Ware bleibt bis zur vollständigen Bezahlung Eigentum des "
           "Lizenzgebers. Nutzungsrechte an Software gehen erst mit der vollständigen "
           "Bezahlung über."),
    section("Gewährleistungen"),
    clause("Der Lizenzgeber leistet für Mängel der Ware nach seiner Wahl Gewähr durch "
           "Nachbesserung oder Ersatzlieferung."),
    clause("Schlägt die Nacherfüllung fehl, kann der Kunde nach den gesetzlichen Vorschriften "
           "mindern oder vom Vertrag zurücktreten."),
    section("Vertraulichkeit bei Softwareprodukten"),
    clause("Der Kunde behandelt die Software und ihre Unterlagen vertraulich und macht sie "
           "Dritten nicht ohne Zustimmung des Lizenzgebers zugänglich."),
    section("Gewährleistung bei Softwareprodukten"),
    clause("Nach dem Stand der Technik ist es nicht möglich, Software so zu erstellen, dass "
           "sie in allen Anwendungen und Kombinationen fehlerfrei arbeitet."),
    clause("Gewährleistet wird, dass die Software im Sinne der Programmbeschreibung "
           "grundsätzlich brauchbar ist."),
    section("Dienstleistungen"),
    clause("Dienstleistungen wie Installation, Schulung und Beratung werden nach Aufwand zu "
           "den jeweils gültigen Sätzen berechnet."),
    section("Ausfuhrbestimmungen"),
    clause("Die Ausfuhr der Waren kann der Genehmigung bedürfen; der Kunde beachtet die "
           "geltenden Ausfuhrbestimmungen."),
    section("Erfüllungsort und Gerichtsstand"),
    clause("Erfüllungsort und Gerichtsstand ist der Sitz des Lizenzgebers, soweit der Kunde "
           "Kaufmann ist."),
    keep(20),
    section("Sonstiges"),
    clause("Es gilt das Recht der Bundesrepublik Deutschland."),
    clause("Sollte eine Bestimmung unwirksam sein, bleibt die Wirksamkeit der übrigen "
           "Bestimmungen unberührt."),
    pageId("qmDoc_Vertrag_Allgemeine_Geschaeftsbedingungen", kTemplateDate),
};

// Annex with minimum purchase, commission rates and expected turnover. The three commission steps
// are meant to join when filled in: if the first ends at 10 licences, the second starts at 11 and
// the third covers everything above the second's upper limit. The distribution contract deducts
// "the agreed commission" from list prices, and this is the place where it is agreed.
constexpr Step kCommissions[] = {
    chapter("Anhang Umsatzerwartungen und Provisionen"),
    style(kDecimal),
    section("Mindestabnahme"),
    clause("Einzelplatzversion: ______ Lizenzen je Kalenderjahr"),
    clause("Mehrplatzversion: ______ Lizenzen je Kalenderjahr"),
    section("Verkaufsprovisionen"),
    clause("1 bis ______ verkaufte Lizenzen: ______ % des Netto-Verkaufspreises"),
    clause("______ bis ______ verkaufte Lizenzen: ______ % des Netto-Verkaufspreises"),
    clause("mehr als ______ verkaufte Lizenzen: ______ % des Netto-Verkaufspreises"),
    section("Lizenzerweiterung"),
    clause("Für Erweiterungen bestehender Lizenzen gelten dieselben Provisionssätze."),
    section("Umsatzerwartung"),
    clause("Der LN erwartet einen Mindestumsatz von Euro ______________ je Kalenderjahr."),
    clause("Wird der Mindestumsatz in zwei aufeinander folgenden Jahren nicht erreicht, kann "
           "der LG den Vertrag mit einer Frist von drei Monaten kündigen."),
    pageId("qmDoc_Vertrag_Provisionen_Anhang", kTemplateDate),
};

// The price list carries its date in the heading, because the general terms go by the list valid
// when a contract is made and the distribution contract by the current one. All amounts are
// blanks. Product descriptions are plain text steps, while the priced lines are clauses and belong
// to the section above them.
constexpr Step kPriceList[] = {
    chapter("Produkt VK-Preisliste Stand: %s", kTemplateDate),
    style(kDecimal),
    section("Talvo"),
    text("3D-CAD-Programm für die Gebäudeplanung mit Bürodatenbank."),
    text("Zweidimensionale Pläne und dreidimensionale Gebäudemodelle: Wände mit Fenstern und "
         "Türen, Dächer, Bemaßung und Texte; Schnitte, Ansichten und verdeckte Kanten; "
         "fotorealistische Darstellung; Flächen-, Kubatur- und Mengenermittlung; Austausch "
         "über DXF; Stammdaten der Adressen, Konten und Artikel."),
    clause("Release ______, Einzelplatzlizenz, netto Euro ______________"),
    section("Talvo Zusatzlizenz"),
    text("Weiterer Arbeitsplatz derselben Installation."),
    clause("Release ______, je Arbeitsplatz, netto Euro ______________"),
    section("Leistungen des LG"),
    clause("Lieferung der Software auf Datenträger mit Installationsanleitung."),
    clause("Einweisung und Schulung nach Vereinbarung."),
    newLine(),
    text("Diese Preisliste gilt bis zum Erscheinen einer neuen Preisliste."),
    text("Lieferzeit nach Vereinbarung."),
    text("Alle Preise verstehen sich netto zuzüglich der gesetzlichen Mehrwertsteuer."),
    pageId("qmDoc_Vertrag_Preisliste", kTemplateDate),
};

// The liability wording itself, kept apart because two documents use it: the disclaimer below and
// the support agreement for end customers. It has no heading and no page id of its own, since both
// documents bring theirs. An edit here changes both.
constexpr Step kLiabilityBody[] = {
    text("Der Verkäufer haftet bei leichter Fahrlässigkeit nur bis zur Höhe des Kaufpreises."),
    text("Die Haftung für entgangenen Gewinn und für Folgeschäden ist ausgeschlossen."),
    text("Diese Beschränkungen gelten nicht bei Vorsatz und grober Fahrlässigkeit."),
    text("Sie gelten ebenfalls nicht für das Fehlen zugesicherter Eigenschaften."),
    text("Die Haftung nach dem Produkthaftungsgesetz bleibt unberührt."),
    text("Für den Verlust von Daten haftet der Verkäufer nur, soweit der Käufer seine Daten "
         "regelmäßig und vollständig gesichert hat."),
    text("Der Käufer ist verpflichtet, seine Daten täglich zu sichern."),
    text("Der Käufer schützt seine Rechner und Datenträger mit geeigneten Mitteln gegen "
         "Viren und andere schädliche Programme."),
    text("Schäden durch Viren, die der Käufer mit zumutbaren Mitteln hätte erkennen können, "
         "trägt der Käufer."),
    text("Die Haftung für Schäden durch unsachgemäße Bedienung ist ausgeschlossen."),
    text("Das Produkt ersetzt nicht das Fachwissen des Anwenders; Ergebnisse sind vor ihrer "
         "Verwendung zu prüfen."),
    text("Die Vorgabewerte des Produkts sind Richtwerte und vom Anwender für seinen Fall zu "
         "prüfen."),
};

// The disclaimer as a full document: acceptance by opening the package, then the shared wording
// through a call step, then the closing provisions. The call stands in the middle, so the
// acceptance terms come before the limits they refer to and the severability rule after them.
constexpr Step kLiability[] = {
    chapter("Haftungsausschluss"),
    header(2, "Haftungsbegrenzungsvereinbarung zwischen Verkäufer und Käufer"),
    text("Mit dem Öffnen der Verpackung und der Installation der Software erkennt der Käufer "
         "diese Vereinbarung an."),
    text("Ist der Käufer mit dieser Vereinbarung nicht einverstanden, gibt er das Produkt "
         "ungeöffnet gegen Erstattung des Kaufpreises zurück."),
    call(qmDoc_Vertrag_Haftungsausschluss_Text),
    text("Sollte eine Bestimmung dieser Vereinbarung unwirksam sein, bleibt die Wirksamkeit "
         "der übrigen Bestimmungen unberührt."),
    text("An die Stelle der unwirksamen Bestimmung tritt eine wirksame, die ihrem Zweck am "
         "nächsten kommt."),
    text("Nebenabreden zu dieser Vereinbarung bestehen nicht."),
    text("Änderungen und Ergänzungen bedürfen der Schriftform."),
    text("Dies gilt auch für den Verzicht auf das Schriftformerfordernis."),
    text("Gerichtsstand ist der Sitz des Verkäufers, soweit der Käufer Kaufmann ist."),
    pageId("qmDoc_Vertrag_Haftungsausschluss", kTemplateDate),
};

// The annexes that follow the distribution and the sales contract.
constexpr Step kAnnexes[] = {
    call(qmDoc_Vertrag_Haftungsausschluss),
    kSignatureBlock,
    call(qmDoc_Vertrag_Lauffaehigkeit),
    call(qmDoc_Vertrag_Preisliste),
    call(qmDoc_Vertrag_Provisionen_Anhang),
    call(qmDoc_Vertrag_Allgemeine_Geschaeftsbedingungen),
};

}  // namespace
}  // namespace contract_text

namespace contract_text {
namespace {

// Gives the annex list the form of a step function, so that two contracts can include it with a
// single call step. The liability annex is followed by its own signature block and is thus signed
// separately from the contract before it; the other annexes are not signed.
int writeAnnexes(Widget parent, ViewRecord* view, XtPointer flag) {
  walk(parent, view, flag, kAnnexes);
  return 0;
}

// --- Contracts ----------------------------------------------------------------------

constexpr Step kDistribution[] = {
    chapter("DISTRIBUTIONSVERTRAG"),
    kParties,
    kAgreeAsFollows,
    style(kParagraphSign),
    section("Rechte des LNs"),
    clause("Der LG räumt dem LN das nicht ausschließliche Recht ein, die Produkte des LG im "
           "Vertragsgebiet im eigenen Namen und auf eigene Rechnung zu vertreiben."),
    clause("Der LN darf Unterhändler nur mit Zustimmung des LG einsetzen."),
    section("Darstellung der Waren / Werbung"),
    clause("Der LN stellt die Produkte in seinen Geschäftsräumen, Katalogen und im Internet "
           "angemessen dar."),
    clause("Werbemittel des LG stellt dieser dem LN nach Verfügbarkeit zur Verfügung."),
    section("Produkt- und Verkaufsschulungen"),
    clause("Der LG schult die Mitarbeiter des LN in der Handhabung und im Verkauf der "
           "Produkte; Zeitpunkt und Umfang werden gemeinsam festgelegt."),
    section("Einkauf und Verkauf von Produkten"),
    clause("Der LN kauft die Produkte beim LG zu den Preisen der jeweils gültigen "
           "Preisliste abzüglich der vereinbarten Provision."),
    clause("Die Verkaufspreise an seine Kunden bestimmt der LN selbst."),
    section("Preise, Preisänderungen"),
    clause("Preisänderungen teilt der LG dem LN mindestens sechs Wochen vor ihrem Inkrafttreten "
           "schriftlich mit."),
    section("Produkte und Produktänderungen"),
    clause("Der LG darf seine Produkte weiterentwickeln und ändern; er informiert den LN "
           "rechtzeitig über wesentliche Änderungen."),
    section("Forecast"),
    clause("Der LN teilt dem LG zu Beginn jedes Quartals die erwarteten Verkaufszahlen mit."),
    section("Bestellung und Lieferung"),
    clause("Bestellungen erfolgen schriftlich; der LG liefert innerhalb der vereinbarten "
           "Lieferzeit."),
    section("Zahlungsbedingungen"),
    clause("Rechnungen des LG sind innerhalb von 30 Tagen ohne Abzug zahlbar."),
    section("Eigentumsvorbehalt / Forderungssicherung"),
    clause("Die Produkte bleiben bis zur vollständigen Bezahlung Eigentum des LG."),
    clause("Der LN tritt dem LG die Forderungen aus dem Weiterverkauf in Höhe des offenen "
           "Rechnungsbetrags ab."),
    section("Serviceleistungen"),
    clause("Der LN leistet bei seinen Kunden den ersten Service; der LG unterstützt ihn dabei "
           "über seine Hotline."),
    section("Gewährleistung"),
    clause("Für die Produkte gelten die Gewährleistungsbestimmungen der Allgemeinen "
           "Geschäftsbedingungen des LG."),
    section("Vertragsdauer"),
    clause("Der Vertrag beginnt mit seiner Unterzeichnung und läuft auf unbestimmte Zeit."),
    clause("Er kann von jeder Partei mit einer Frist von drei Monaten zum Ende eines "
           "Kalenderjahres gekündigt werden."),
    section("Einstandspflichten seitens des Lieferanten"),
    clause("Der LG steht dafür ein, dass die Produkte frei von Rechten Dritter sind."),
    section("Vertraulichkeit"),
    clause("Beide Parteien behandeln alle Informationen aus diesem Vertrag auch nach seinem "
           "Ende vertraulich."),
    keep(20),
    section("Schlussbestimmungen"),
    clause("Änderungen und Ergänzungen dieses Vertrags bedürfen der Schriftform."),
    clause("Sollte eine Bestimmung unwirksam sein, bleibt die Wirksamkeit der übrigen "
           "Bestimmungen unberührt."),
    clause("Gerichtsstand ist der Sitz des LG."),
    kSignatureBlock,
    call(writeAnnexes),
    pageId("qmDoc_Vertrag_Distributionsvertrag", kTemplateDate),
};

// The sales agreement has the same frame as the distribution contract: parties, numbered sections,
// signatures, annexes, page id. It goes without the "agree as follows" sentence. Its clauses on
// products and on payment point to the price list and the general terms, and both are among the
// annexes, so an annex cannot be dropped without changing these clauses.
constexpr Step kSales[] = {
    chapter("SOFTWARE VERTRIEBSVEREINBARUNG"),
    kParties,
    style(kRoman),
    section("VERTRAGSGEGENSTAND"),
    clause("Gegenstand dieser Vereinbarung ist der Vertrieb der Softwareprodukte des LG: des "
           "CAD-Programms für die Gebäudeplanung und seiner Bürodatenbank, wie in der "
           "Preisliste des LG aufgeführt."),
    section("VERTRETUNGSGEBIET/VERTRAGSDAUER"),
    clause("Das Vertretungsgebiet ist: ________________________________"),
    clause("Die Vereinbarung läuft ein Jahr und verlängert sich um jeweils ein Jahr, wenn sie "
           "nicht drei Monate vor ihrem Ablauf gekündigt wird."),
    section("LEISTUNGSINHALT DES LN"),
    clause("Der LN bietet die Produkte an, berät die Kunden, installiert die Software und "
           "weist die Kunden ein."),
    section("PFLICHTEN DES LN"),
    clause("Der LN wahrt die Interessen des LG und gibt ihm die Rückmeldungen seiner Kunden "
           "weiter."),
    section("PFLICHTEN DER LG"),
    clause("Der LG liefert die Produkte, schult den LN und unterstützt ihn bei Fragen seiner "
           "Kunden."),
    section("LIEFER- UND ZAHLUNGSBEDINGUNGEN"),
    clause("Es gelten die Allgemeinen Geschäftsbedingungen des LG."),
    section("URHEBERRECHTE"),
    clause("Alle Rechte an den Produkten bleiben beim LG; der LN entfernt keine "
           "Urheberrechtsvermerke."),
    section("TREUEPFLICHTEN"),
    clause("Der LN vertreibt während der Vertragsdauer keine Produkte, die mit denen des LG "
           "in Wettbewerb stehen, ohne dessen Zustimmung."),
    section("HÖHERE GEWALT"),
    clause("Ereignisse höherer Gewalt befreien beide Parteien für ihre Dauer von ihren "
           "Leistungspflichten."),
    section("ANSPRÜCHE DRITTER"),
    clause("Macht ein Dritter Rechte an den Produkten geltend, unterrichtet der LN den LG "
           "unverzüglich."),
    section("STREITFÄLLE"),
    clause("Die Parteien versuchen Streitfälle zuerst gütlich beizulegen."),
    section("SALVATORISCHE KLAUSEL"),
    clause("Sollte eine Bestimmung unwirksam sein, bleibt die Wirksamkeit der übrigen "
           "Bestimmungen unberührt."),
    keep(20),
    section("RECHTLICH WIRKSAME BESTIMMUNGEN"),
    clause("Rechtlich wirksam sind nur schriftliche Vereinbarungen; mündliche Nebenabreden "
           "bestehen nicht."),
    kSignatureBlock,
    call(writeAnnexes),
    pageId("qmDoc_Vertrag_Vertrieb", kTemplateDate),
};

// Here the LN is a freelancer who works for the LG's customers. Each paragraph carries its own
// title, so no numbering style is set and paragraphs can be moved freely. The penalty paragraph
// refers by name to the competition and customer protection paragraphs above it; if one of those
// is renamed or removed, its text has to follow.
constexpr Step kWorkContract[] = {
    chapter("Werkvertrag"),
    kParties,
    absatz("Auftrag", "Der LN arbeitet als freier Mitarbeiter im Auftrag des LG bei dessen "
                      "Kunden und rechnet seine Leistungen über den LG ab."),
    absatz("Vergütung", "Der LN erhält für jede geleistete Stunde Euro ________________ "
                        "zuzüglich der gesetzlichen Mehrwertsteuer."),
    absatz("Fälligkeit", "Die Vergütung ist fällig, sobald der Kunde des LG die Leistung "
                         "bezahlt hat."),
    absatz("Nachweis", "Der LN führt über seine Arbeitszeiten Stundennachweise und legt sie "
                       "dem LG mit seiner Rechnung vor."),
    absatz("Wettbewerb", "Der LN bietet den Kunden des LG keine eigenen Leistungen an, die "
                         "mit denen des LG im Wettbewerb stehen."),
    absatz("Kundenschutz", "Der LN nimmt bis 12 Monate nach dem Ende der Arbeiten keine "
                           "Aufträge von Kunden des LG unmittelbar an."),
    absatz("Termine", "Der LN hält die vereinbarten Termine ein; hält er sie nicht ein, "
                      "ersetzt er dem LG den daraus entstehenden Schaden."),
    absatz("Vertragsstrafe", "Für jeden Verstoß gegen den Wettbewerbs- oder Kundenschutz "
                             "zahlt der LN eine Vertragsstrafe von Euro ________________."),
    absatz("Haftung", "Der LN haftet für Schäden, die er bei seiner Arbeit vorsätzlich oder "
                      "grob fahrlässig verursacht."),
    absatz("Schriftform", "Änderungen und Ergänzungen dieses Vertrags bedürfen der "
                          "Schriftform."),
    kSignatureBlock,
    pageId("qmDoc_Vertrag_Werkvertrag", kTemplateDate),
};

}  // namespace
}  // namespace contract_text

namespace contract_text {
namespace {

constexpr Step kOemContract2[] = {
    chapter("OEM (Official Equipment Manufacturer)- Vertrag"),
    kParties,
    text("Der Lizenzgeber ist Hersteller der Vertragswaren."),
    text("Der Lizenznehmer vertreibt die Vertragswaren als Händler."),
    kAgreeAsFollows,
    style(kParagraphSign),
    section("Vertragsgegenstand"),
    clause("Der LG liefert dem LN die in Anlage I aufgeführten Vertragswaren zum Vertrieb "
           "unter dem Namen des LN."),
    section("Darstellung der Waren / Werbung"),
    clause("Der LN stellt die Vertragswaren angemessen dar; der Hinweis auf den Hersteller "
           "bleibt erhalten."),
    section("Produktänderungen"),
    clause("Der LG teilt Änderungen der Vertragswaren dem LN drei Monate im Voraus mit."),
    section("Preisanpassungen und Abnahmemengen"),
    clause("Die Preise gelten für die in Anlage I genannten Mengen; Anpassungen werden "
           "schriftlich vereinbart."),
    section("Bestellungen / Forecast"),
    clause("Der LN teilt dem LG vierteljährlich die erwarteten Bestellmengen mit."),
    section("Lieferung / Terminüberschreitung"),
    clause("Überschreitet der LG einen Liefertermin, setzt ihm der LN eine angemessene "
           "Nachfrist."),
    section("Abnahme / Annahme"),
    clause("Der LN prüft die Lieferungen unverzüglich und zeigt Mängel schriftlich an."),
    section("Gewährleistung"),
    clause("Es gelten die gesetzlichen Gewährleistungsbestimmungen."),
    section("Zahlungen"),
    clause("Zahlungen sind innerhalb von 30 Tagen nach Rechnungsstellung ohne Abzug fällig; "
           "der Kreditrahmen ergibt sich aus Anlage II."),
    section("Rechte Dritter"),
    clause("Der LG stellt den LN von Ansprüchen Dritter wegen der Verletzung von Schutzrechten "
           "frei."),
    section("Geltungsdauer und Kündigung"),
    clause("Der Vertrag läuft zwei Jahre und verlängert sich jeweils um ein Jahr, wenn er nicht "
           "sechs Monate vor Ablauf gekündigt wird."),
    section("Vertraulichkeit"),
    clause("Beide Parteien behandeln die Informationen aus diesem Vertrag vertraulich."),
    keep(20),
    section("Schlussbestimmungen"),
    clause("Änderungen bedürfen der Schriftform; Gerichtsstand ist der Sitz des LG."),
    kSignatureBlock,
    newLine(),
    text("Anlage I: Auflistung der Vertragswaren (Angabe von: Produkt; Produktnummer; maximale "
         "Menge; voraussichtliche Jahresmenge; Preis)."),
    text("Anlage II: Vereinbarung zum Kreditrahmen und dessen Absicherung"),
    pageId("qmDoc_Vertrag_OEMVertrag2", kTemplateDate),
};

// The roles are turned round compared with the contract above: here the LN owns a program and
// grants the LG, the current client, the right to sell it, for a fee per licence. The four empty
// lines after the opening sentence take the program's title. There are no sections, only clauses,
// and the letters a) to j) are typed into the texts, so a new right needs the following letters
// changed.
constexpr Step kOemContract[] = {
    chapter("OEM-Vertrag"),
    kParties,
    text("Betreffend des Programms mit dem Arbeitstitel:"),
    newLine(4),
    style(kPlain),
    clause("Der LN sichert zu, dass er über die Rechte an dem Programm uneingeschränkt "
           "verfügen kann und dass keine Rechte Dritter entgegenstehen."),
    clause("Der LN räumt dem LG folgende Rechte an dem Programm ein:"),
    subItem("a)", "das Recht, das Programm zu vervielfältigen,"),
    subItem("b)", "das Recht, das Programm zu verbreiten,"),
    subItem("c)", "das Recht, das Programm unter eigenem Namen anzubieten,"),
    subItem("d)", "das Recht, das Programm an die eigene Software anzupassen,"),
    subItem("e)", "das Recht, das Programm in andere Sprachen zu übersetzen,"),
    subItem("f)", "das Recht, Unterlizenzen an Endkunden zu vergeben,"),
    subItem("g)", "das Recht, Händler mit dem Vertrieb zu beauftragen,"),
    subItem("h)", "das Recht, Demonstrationsversionen weiterzugeben,"),
    subItem("i)", "das Recht, die Dokumentation zu bearbeiten und zu vervielfältigen,"),
    subItem("j)", "das Recht, das Programm zu Schulungszwecken zu nutzen."),
    clause("Für jede verkaufte Lizenz erhält der LN eine Lizenzgebühr von Euro ____________."),
    clause("Der LG rechnet die verkauften Lizenzen vierteljährlich ab."),
    clause("Der LN unterstützt den LG bei Fragen zum Programm."),
    clause("Der LN beseitigt Fehler des Programms innerhalb angemessener Frist."),
    clause("Der Vertrag läuft 2 Jahre und verlängert sich jeweils um ein Jahr, wenn er nicht "
           "drei Monate vor Ablauf gekündigt wird."),
    clause("Nebenabreden bestehen nicht; Änderungen bedürfen der Schriftform."),
    clause("Der LG darf die Rechte aus diesem Vertrag nur mit Zustimmung des LN übertragen."),
    clause("Der LN registriert die Endkunden, die ihm der LG meldet."),
    clause("Der LG liefert dem LN eine Vollversion seines eigenen Produkts für die Anpassung "
           "des Programms."),
    clause("Der LN liefert dem LG jede neue Version des Programms."),
    clause("Die Parteien behandeln alle Informationen aus diesem Vertrag vertraulich."),
    clause("Gewährleistung und Haftung richten sich nach den gesetzlichen Bestimmungen."),
    clause("Sollte eine Bestimmung unwirksam sein, bleiben die übrigen wirksam."),
    keep(20),
    clause("Gerichtsstand ist der Sitz des LG."),
    kSignatureBlock,
    pageId("qmDoc_Vertrag_OEMVertrag", kTemplateDate),
};

// The leasing contract marks most amounts to fill in with "[....]" and the bank details with ruled
// blanks. The bank lines are subitems with an empty term, so they line up under the clause that
// announces them. The grounds a) to i) complete the sentence "... kündigen, wenn" of the clause
// before them, so they must stay directly behind it, and their letters are typed by hand.
constexpr Step kLeasingContract[] = {
    chapter("Leasingvertrag für Hardware und Software (Vollamortisation)"),
    kParties,
    style(kLeasing),
    section("Vertragsgegenstand"),
    clause("Der LG überlässt dem LN die im Leasingantrag beschriebene Hard- und Software "
           "(Leasinggegenstand) zum Gebrauch."),
    section("Leasingkonditionen"),
    clause("Die Grundmietzeit beträgt [....] Monate."),
    clause("Die monatliche Leasingrate beträgt netto Euro [....], zahlbar monatlich im Voraus."),
    clause("Die Leasingraten werden vom folgenden Konto eingezogen:"),
    subItem("", "Bank: ______________________________"),
    subItem("", "BLZ: ______________________________"),
    subItem("", "Kto-Nr.: ______________________________"),
    section("Aktivierung des Leasinggegenstandes"),
    clause("Der Leasinggegenstand wird beim LG aktiviert und bleibt sein Eigentum."),
    section("Datenschutz"),
    clause("Der LG verarbeitet die Daten des LN nur zur Durchführung dieses Vertrags."),
    section("Herstellerauswahl und Anzahlungen"),
    clause("Der LN hat Hersteller und Lieferanten selbst ausgewählt; eine Anzahlung von Euro "
           "[....] ist bei Vertragsabschluss fällig."),
    section("Lieferung des Leasinggegenstandes"),
    clause("Der LN bestätigt die Übernahme des Leasinggegenstandes schriftlich."),
    section("Standort / Unterhalts-, Ersatz- und Haftpflicht"),
    clause("Der Standort des Leasinggegenstandes ist: [....]; der LN hält ihn in gutem "
           "Zustand und haftet für Schäden."),
    section("Versicherung des Leasinggegenstandes"),
    clause("Der LN versichert den Leasinggegenstand auf seine Kosten gegen Feuer, Wasser, "
           "Diebstahl und Elektronikschäden."),
    section("Garantie und Gewährleistungsansprüche"),
    clause("Der LG tritt dem LN seine Ansprüche gegen den Lieferanten ab."),
    section("Wartung und Reparaturen"),
    clause("Wartung und Reparaturen lässt der LN auf seine Kosten durchführen."),
    section("Veränderungen und Einbauten"),
    clause("Veränderungen und Einbauten bedürfen der schriftlichen Zustimmung des LG."),
    section("Überprüfungs- und Besichtigungsrecht"),
    clause("Der LG darf den Leasinggegenstand nach Anmeldung besichtigen."),
    section("Untergang/Abhandenkommen/Beschädigung"),
    clause("Der LN trägt die Gefahr des Untergangs, des Abhandenkommens und der Beschädigung."),
    section("Verfügungen über den Leasinggegenstand"),
    clause("Der LN darf den Leasinggegenstand weder verkaufen noch verpfänden noch Dritten "
           "überlassen."),
    section("Vermögensverschlechterung und Vorlage des Jahresabschlusses"),
    clause("Der LN legt dem LG auf Verlangen seinen Jahresabschluss vor."),
    section("Vertragsverletzung und fristlose Kündigung"),
    clause("Der LG kann den Vertrag fristlos kündigen, wenn"),
    subItem("a)", "der LN mit zwei Leasingraten in Verzug ist,"),
    subItem("b)", "der LN seine Zahlungen einstellt,"),
    subItem("c)", "über das Vermögen des LN ein Insolvenzverfahren beantragt wird,"),
    subItem("d)", "sich die Vermögensverhältnisse des LN wesentlich verschlechtern,"),
    subItem("e)", "der LN unrichtige Angaben über seine Vermögensverhältnisse gemacht hat,"),
    subItem("f)", "der LN den Leasinggegenstand vertragswidrig gebraucht,"),
    subItem("g)", "der LN den Leasinggegenstand ohne Zustimmung Dritten überlässt,"),
    subItem("h)", "der LN den Standort ohne Zustimmung verlegt,"),
    subItem("i)", "der LN die Versicherung nicht nachweist."),
    section("Abtretung/Aufrechnung/Zurückbehaltung"),
    clause("Der LN darf nur mit unbestrittenen Forderungen aufrechnen."),
    keep(20),
    section("Sonstige Bestimmungen"),
    clause("Änderungen bedürfen der Schriftform; Gerichtsstand ist der Sitz des LG."),
    kSignatureBlock,
    pageId("qmDoc_Vertrag_Leasing_Vollamortisation", kTemplateDate),
};

}  // namespace
}  // namespace contract_text

namespace contract_text {
namespace {

// --- Service forms and agreements ----------------------------------------------------

constexpr Step kServiceConfirmation[] = {
    chapter("Bestätigung einer Dienstleistung\nDienstleistungsprotokoll"),
    header(3, "Techniker, Name"),
    rule(),
    text("Ankunft, Datum, Uhrzeit"),
    rule(),
    text("Abfahrt, Datum, Uhrzeit"),
    rule(),
    text("Pause, Dauer in Stunden"),
    rule(),
    text("Rechner, Peripherie, Besonderheiten"),
    rule(),
    rule(2),
    text("Beschreibung der Dienstleistung"),
    rule(5),
    newLine(),
    rule(),
    text("Der Kunde bestätigt, dass die oben beschriebene Dienstleistung zu den angegebenen "
         "Zeiten erbracht wurde."),
    newLine(2),
    rule(),
    text("Unterschrift, Firmenstempel, Ort und Datum"),
    pageId("qmDoc_Vertrag_Abnahme_Dienstleistung", kTemplateDate),
};

// A request form and a price agreement in one: ruled lines for the customer's details come first,
// and the numbering style is set only where the sections begin. The travel costs form bands, so a
// trip of 60 km falls under "bis 100 km". Only the customer signs, which is why the form ends with
// its own line instead of the common signature block.
constexpr Step kServiceRequest[] = {
    chapter("Anforderung einer Dienstleistung"),
    kParties,
    header(3, "Hiermit fordern wir Ihre Dienstleistung zu folgendem Thema an:"),
    rule(3),
    header(3, "Vorhandener Rechner, Bussystem, Bildschirm, Plotter und Drucker"),
    text("Bitte machen Sie möglichst genaue Angaben (Hersteller, Typ, Betriebssystem)."),
    rule(3),
    header(3, "Gewünschter Ort, Datum/ Zeit"),
    rule(),
    style(kDecimal),
    section("Preisangaben"),
    clause("Fahrtkosten bis 25 km: Euro ____________"),
    clause("Fahrtkosten bis 50 km: Euro ____________"),
    clause("Fahrtkosten bis 100 km: Euro ____________"),
    clause("Fahrtkosten über 100 km: Euro ____________"),
    clause("Stundensatz vor Ort: Euro ____________"),
    section("Zahlungsmodalität"),
    clause("Die Dienstleistung ist sofort nach ihrer Erbringung ohne Abzug zahlbar."),
    section("Anforderungsbedingungen"),
    clause("Wartezeiten, die der Kunde zu vertreten hat, werden als Arbeitszeit berechnet."),
    clause("Der Kunde sorgt für den Zugang zu den Rechnern und für die Sicherung seiner Daten "
           "vor Beginn der Arbeiten."),
    clause("Für Datenverluste haftet der LG nur bei Vorsatz und grober Fahrlässigkeit."),
    keep(20),
    newLine(3),
    rule(),
    text("Unterschrift und Firmenstempel, Datum"),
    pageId("qmDoc_Vertrag_Dienstleistung", kTemplateDate),
};

// Seven numbered sections followed by a form. In the form each ruled line stands above its label,
// so a label belongs to the line before it and the two must be moved together. Both signatures are
// part of the form and replace the common block. Everything between stepRight and stepLeft is
// indented, and the closing sentence returns to the old margin.
constexpr Step kHotline[] = {
    chapter("Hotlinevereinbarung"),
    kParties,
    style(kDecimalNested),
    section("Vertragsgegenstand"),
    clause("Der LG beantwortet Fragen des LN zur Bedienung der unten genannten Software per "
           "Telefon und E-Mail."),
    section("Laufzeit"),
    clause("Die Vereinbarung läuft ein Jahr ab dem Datum der Einrichtung und verlängert sich "
           "um jeweils ein Jahr, wenn sie nicht drei Monate vor Ablauf gekündigt wird."),
    section("Gebühren"),
    clause("Die Hotlinegebühr ist jährlich im Voraus zu zahlen."),
    section("Verpflichtungen des Kunden"),
    clause("Der LN beschreibt seine Fragen und Fehler so genau wie möglich."),
    clause("Der LN sichert seine Daten regelmäßig."),
    section("Gewährleistungen und Verpflichtungen"),
    clause("Der LG bemüht sich, jede Frage innerhalb eines Arbeitstags zu beantworten."),
    section("Sonstiges"),
    clause("Änderungen bedürfen der Schriftform."),
    keep(20),
    section("Zusatzleistungen, besondere Vereinbarungen"),
    clause("Leistungen vor Ort werden gesondert nach Aufwand berechnet."),
    stepRight(),
    rule(),
    text("Software"),
    rule(),
    text("Datum der Einrichtung"),
    rule(),
    text("Aufstellungsort der Software (sofern anders als oben angegeben)"),
    rule(2),
    rule(),
    text("Kontaktperson, Telefon, Email"),
    rule(),
    text("Hotline, netto"),
    rule(),
    text("MwSt."),
    rule(),
    text("Hotlinegebühr, brutto"),
    newLine(4),
    rule(),
    text("Lizenzgeber, Name und Funktion, Ort und Datum"),
    newLine(4),
    rule(),
    text("Lizenznehmer, Name und Funktion, Ort und Datum"),
    stepLeft(),
    newLine(),
    text("Die Hotlinegebühr ist mit Abschluss dieser Vereinbarung fällig."),
    pageId("qmDoc_Vertrag_Hotline", kTemplateDate),
};

// Six sections are numbered by the style, but the seventh heading is an item with "7." typed into
// its text. Adding or removing a section above it means changing that number by hand. The item's
// text holds three lines marked ">" for handwritten entries, and the contract closes with the
// common signature block.
constexpr Step kMaintenance[] = {
    chapter("Wartungsvertrag"),
    kParties,
    style(kDecimalNested),
    section("Vertragsgegenstand"),
    clause("Der LG wartet die unten genannte Software: er liefert Fehlerkorrekturen und neue "
           "Versionen und beantwortet Fragen zu ihrer Bedienung."),
    section("Laufzeit"),
    clause("Der Vertrag läuft ein Jahr ab dem Datum der Einrichtung und verlängert sich um "
           "jeweils ein Jahr, wenn er nicht drei Monate vor Ablauf gekündigt wird."),
    section("Gebühren"),
    clause("Die Wartungsgebühr ist jährlich im Voraus zu zahlen."),
    section("Verpflichtungen des Kunden"),
    clause("Der LN installiert die gelieferten Korrekturen und sichert seine Daten "
           "regelmäßig."),
    section("Gewährleistungen und Verpflichtungen"),
    clause("Der LG beseitigt gemeldete Fehler der Software innerhalb angemessener Frist."),
    section("Sonstiges"),
    clause("Änderungen bedürfen der Schriftform."),
    keep(20),
    item("7. Zusatzleistungen, besondere Vereinbarungen", ">\n>\n>"),
    stepRight(),
    newLine(),
    text("Software:"),
    newLine(),
    text("Datum der Einrichtung:"),
    newLine(),
    text("Wartungsgebühr, netto:"),
    newLine(),
    text("MwSt.:"),
    newLine(),
    text("Wartungsgebühr, brutto:"),
    stepLeft(),
    kSignatureBlock,
    pageId("qmDoc_Vertrag_Wartung", kTemplateDate),
};

// The support agreement takes over only the shared liability wording, without the sentences about
// opening the package, which fit a purchase but not a support case. The bold notice says that
// support depends on the signed form, so only the customer signs. boldOff must follow the notice
// directly, or the liability text would be bold too.
constexpr Step kEndCustomerLiability[] = {
    chapter("Supportvereinbarung / Haftungsausschluss"),
    kParties,
    boldOn(),
    text("Support wird erst geleistet, wenn dieser Haftungsausschluss unterschrieben beim "
         "Lizenzgeber eingegangen ist."),
    boldOff(),
    call(qmDoc_Vertrag_Haftungsausschluss_Text),
    keep(10),
    stepRight(),
    newLine(8),
    text("Lizenznehmer (LN), Name und Funktion, Ort und Datum"),
    stepLeft(),
    pageId("qmDoc_Vertrag_Haftungsausschluss_Endkunde", kTemplateDate),
};

// Turns a walk into the int result that step functions return; it is 0 in every case, so callers
// learn nothing about the output from it. The span takes its length from the array, so steps can
// be added to a table without a count to maintain.
int walked(Widget parent, ViewRecord* view, XtPointer flag, std::span<const Step> steps) {
  walk(parent, view, flag, steps);
  return 0;
}

}  // namespace
}  // namespace contract_text

using contract_text::walked;

// Public entry for the system requirements. The tables are local to this file, so functions like
// this one are the way in from outside, and they have the form a call step needs.
int qmDoc_Vertrag_Lauffaehigkeit(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kRunnability);
}
// Serves both as a separate document and as the closing annex, with identical text in both places.
int qmDoc_Vertrag_Allgemeine_Geschaeftsbedingungen(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kGeneralTerms);
}
// Written as an annex but can be started alone, for example to agree new rates while the contract
// stays as it is.
int qmDoc_Vertrag_Provisionen_Anhang(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kCommissions);
}
// Also reached through the annexes, so a contract and a separately written list show the same
// wording and date.
int qmDoc_Vertrag_Preisliste(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kPriceList);
}
// The deepest nesting of the templates starts here: the contract walks the annexes, these walk the
// disclaimer, and the disclaimer walks the shared liability text. A table must not lead back to
// itself through such calls, or it would start over again.
int qmDoc_Vertrag_Distributionsvertrag(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kDistribution);
}
// Writes the sales agreement and, through the same annex step as the distribution contract, all of
// its annexes.
int qmDoc_Vertrag_Vertrieb(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kSales);
}
// Writes the contract without annexes; nothing in its paragraphs refers to one.
int qmDoc_Vertrag_Werkvertrag(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kWorkContract);
}
// Not a complete document: it has neither heading nor page id and is meant to be called from
// inside another template, as the disclaimer and the support agreement do.
int qmDoc_Vertrag_Haftungsausschluss_Text(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kLiabilityBody);
}
// The complete disclaimer, but without a signature block. The annex list adds one behind it;
// started alone, it prints none.
int qmDoc_Vertrag_Haftungsausschluss(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kLiability);
}
// The contract in which the LG is the manufacturer. The names of the two OEM functions differ only
// in the final 2, so check the roles before linking one to a menu.
int qmDoc_Vertrag_OEMVertrag2(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kOemContract2);
}
// The contract in which the LN is the owner of the program and the LG markets it.
int qmDoc_Vertrag_OEMVertrag(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kOemContract);
}
// Writes the leasing contract, with the parties taken from the client and the current address like
// the other contracts.
int qmDoc_Vertrag_Leasing_Vollamortisation(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kLeasingContract);
}
// The one form here that names no parties: it is filled in on site, so neither the client nor the
// address of the view is read.
int qmDoc_Vertrag_Abnahme_Dienstleistung(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kServiceConfirmation);
}
// Written from the customer's side, yet the parties block still lists the client first as LG and
// the customer as LN.
int qmDoc_Vertrag_Dienstleistung(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kServiceRequest);
}
// Covers questions by telephone and e-mail only; corrections and new versions belong to the
// maintenance contract below.
int qmDoc_Vertrag_Hotline(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kHotline);
}
// Covers corrections and new versions as well as questions, so its scope includes what the hotline
// agreement offers.
int qmDoc_Vertrag_Wartung(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kMaintenance);
}
// The variant for end customers, with the parties block and a signature line for the LN, both of
// which the plain disclaimer does not have.
int qmDoc_Vertrag_Haftungsausschluss_Endkunde(Widget p, ViewRecord* v, XtPointer f) {
  return walked(p, v, f, contract_text::kEndCustomerLiability);
}
