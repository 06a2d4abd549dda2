// Default rows of a new client: reference rows, a first building project,
// layer sets and roles, then the chart data. Each set is one table's rows,
// written for the current client in one write transaction (qm_sql.h) whose
// outcome the writer returns and, after a loss, tells; rows that exist
// already are skipped, so writing the sets again adds only what is
// missing. Large reference lists come from the office data files.
#include "qm_client.h"

#include "start_support.h"

#include "qm_errortexts.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_windows.h"

#include <mysql.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds rows from constant texts and office files and inserts them one by one. clientSets() makes
// the ordered list, writeClientDefaults() passes it to a DefaultSetWriter, and writeSet() does the
// inserts, also for qmSql_setFieldValues(). A single set reports its outcome at once, while the
// writer gathers lost tables and notes until tell() gives one message, so tell() comes last, after
// the chart data. Repeated runs rest on 1062, MySQL's duplicate key error, which writeSet() passes
// over; it arises only where a unique key covers the row.
constexpr unsigned kDuplicateEntry = 1062;

// Sets 2 to 28 and 30 of the client's default rows, in their order.
const RowTexts kAddressTypes = {"adressentyp", "TYP|NAME",
                                {"1|Kunden", "2|Lieferanten", "3|Mitarbeiter"}};
// Each row text has one field per column name, parted by '|', so a value cannot contain that sign
// itself. Rows refer to each other by number: the project in bauvorhaben names BAUORT 1 from the
// set before it and BEHOERDE 1, which comes only with kMiddleSets, and the flat WE1 names project
// 1. Renumbering one means changing the others.
const RowTexts kLeadingSets[] = {
    {"anrede", "NAME",
     {"Herr", "Frau", "Büro", "Doktor", "Professor", "Firma", "Amt", "Behörde"}},
    {"bauabschnitt", "NR|NAME", {"0|Bauabschnitt0", "1|Bauabschnitt1"}},
    {"bauort", "NUMMER|LAND|PLZ|ORT", {"1|GER|00000|Ort"}},
    {"bauvorhaben", "NUMMER|NAME|BAUHERR|BAUORT|BEHOERDE", {"1|Projekt|DEBITOREN.DIV.|1|1"}},
    {"wohnung", "NAME|BAUVORHABEN|EIGENTUEMER", {"WE1|1|DEBITOREN.DIV."}},
    {"etage", "NAME", {"KG", "EG", "OG", "OG2", "OG3", "DG", "SB"}},
    {"raum", "NAME|ART",
     {"Ankleide|A1", "Essen|A1", "Kind|A1", "Kind2|A1", "Kind3|A1", "Schlafen|A1",
      "Spielzimmer|A1", "Wohnen|A1", "Wohnen/Essen|A1", "Küche|A2", "Bad|A3", "Balkon|A3",
      "Dusche|A3", "WC|A3", "Arbeiten|B1", "Büro|B1", "Kellerraum|B1", "Archiv|B2", "Diele|B2",
      "Flur|B2", "Lager|B2", "Treppenhaus|B2", "Vorratsraum|B2", "Vorraum|B2",
      "Waschküche|B2", "Windfang|B2", "Abstellraum|B3", "Doppelgarage|B3",
      "Fahrad-Keller|B3", "Garage|B3", "Geräteraum|B3", "Hausanschlußraum|B3",
      "Heizungsraum|B3", "Speisekammer|B3B", "Technikraum|B3", "Weinkeller|B3"}},
};
// The codes come in pairs with opposite signs: A, AD and AT add, S, SD and ST deduct, so A50 has
// 0.50 and S50 has -0.50. The 3P group holds what is left after three percent, 1.00 - 0.03 = 0.97.
// A line break inside a memo is part of the stored value.
const RowTexts kMeasureFunctions = {
    "aufmassfunc", "NAME|BESCHREIBUNG|Faktor|Memo",
    {"A|Rechteck 100%|1.00|Rechteckberechnung mit den Faktoren Breite * Länge",
     "AD|Dreieck 100%|1.00|Dreickeckberechnung mit dem Rechansatz Breite * Höhe / 2",
     "AT|Trapez 100%|1.00|Trapezberechnung mit dem Rechenansatz (Breite * Länge * Höhe) * 2 ",
     "S|Rechteck 100% Abzug|-1.00|Negative Rechteckberechnung",
     "SD|Dreieck 100% Abzug|-1.00|Negative Dreiecksberechnung",
     "ST|Trapez 100% Abzug|-1.00|Negative Trapezberechnung",
     "A50|Rechteck 50%|0.50|Rechteckberechnung mit den Faktoren Breite * Länge",
     "AD50|Dreieck 50%|0.50|Dreickeckberechnung mit dem Rechansatz Breite * Höhe / 2",
     "AT50|Trapez 50%|0.50|Trapezberechnung mit dem Rechenansatz (Breite * Länge * Höhe) * 2 ",
     "S50|Rechteck 50% Abzug|-0.50|Negative Rechteckberechnung",
     "SD50|Dreieck 50% Abzug|-0.50|Negative Dreiecksberechnung",
     "ST50|Trapez 50% Abzug|-0.50|Negative Trapezberechnung",
     "A25|Rechteck 25%|0.25|Rechteckberechnung mit den Faktoren Breite * Länge",
     "AD25|Dreieck 25%|0.25|Dreickeckberechnung mit dem Rechansatz Breite * Höhe / 2",
     "AT25|Trapez 25%|0.25|Trapezberechnung mit dem Rechenansatz (Breite * Länge * Höhe) * 2 ",
     "S25|Rechteck 25% Abzug|-0.25|Negative Rechteckberechnung",
     "SD25|Dreieck 25% Abzug|-0.25|Negative Dreiecksberechnung",
     "ST25|Trapez 25% Abzug|-0.25|Negative Trapezberechnung",
     "A3P|Rechteck 3% Putzabzug|0.97|Rechteckberechnung mit den Faktoren Breite * Länge\n"
     "3 Prozent Putzabzug",
     "AD3P|Dreieck 3% Putzabzug|0.97|Dreickeckberechnung mit dem Rechansatz Breite * Höhe / "
     "2\n3 Prozent Putzabzug",
     "AT3P|Trapez 3% Putzabzug|0.97|Trapezberechnung mit dem Rechenansatz (Breite * Länge * "
     "Höhe) * 2\n3 Prozent Putzabzug",
     "S3P|Rechteck 3% Putzabzug|-0.97|Negative Rechteckberechnung\n3 Prozent Putzabzug",
     "SD3P|Dreieck 3% Putzabzug|-0.97|Negative Dreiecksberechnung\n3 Prozent Putzabzug",
     "ST3P|Trapez 3% Putzabzug|-0.97|Negative Trapezberechnung\n3 Prozent Putzabzug"}};
// In orderterms the net term stands in TAGE3 with SKONTO3 at 0, even when the discount steps
// before it are unused: row 4 (30 days net) fills only TAGE3, while row 6 fills 8/3, 14/2 and then
// 30/0. The instalment rows, marked RA, leave all the days at 0 and use RATEN and JAHRESZINS
// instead.
const RowTexts kMiddleSets[] = {
    {"bauzstatus", "ID|NAME",
     {"0|Normal", "1|Warnung", "2|Überschneidung", "3|Alternative", "4|Eventual"}},
    {"behoerde", "NUMMER|BEHOERDE", {"1|-Behörde-"}},
    {"buchungsart", "NR|NAME",
     {"0|Undef", "1|Sachk", "2|RE", "3|RA", "4|UB+VSt", "5|UB+MwSt", "6|ZV-Deb", "7|ZV-Kred",
      "8|Guts.Eing", "9|Guts.Ausg", "10|Splitbuchung", "11|ZV-Guts.Eing", "12|ZV-Guts.Ausg",
      "13|UBGuts+VSt", "14|UBGuts+MwSt"}},
    {"gruppe", "gruppe",
     {"Allgemein", "Anwender", "Privat", "Dienstleister", "Hardware", "Sonstige",
      "Internet Besteller", "Journalisten"}},
    {"kostenstelle", "NR|BESCHREIBUNG",
     {"0|Allgemeine Kostenstelle", "1|Allgemeine Kostenstelle", "100|Objekt1", "200|Objekt2",
      "300|Objekt3"}},
    {"kurztext", "TEXT",
     {"Überweisung", "EC", "Benzin", "Guthaben", "Scheck", "Provision", "Tilgung", "Umbuchung",
      "Werbung", "Zinsen", "KFZ", "Immobilie", "Miete", "Telekommunikation"}},
    {"orderterms",
     "NR|NAME|ART|TAGE1|SKONTO1|TAGE2|SKONTO2|TAGE3|SKONTO3|TAGE4|SKONTO4|ANZAHLUNG|RATEN|"
     "RESTKAUF|JAHRESZINS",
     {"1|Sofort rein netto|RE|0|0|0|0|0|0|0|0|0|0|0|0", "2|Vorkasse|RE|0|0|0|0|0|0|0|0|0|0|0|0",
      "3|Barzahlung|RE|0|0|0|0|0|0|0|0|0|0|0|0", "4|30Tg netto|RE|0|0|0|0|30|0|0|0|0|0|0|0",
      "5|8Tg 2%, 30Tg netto|RE|8|2|0|0|30|0|0|0|0|0|0|0",
      "6|8Tg 3%, 14Tg 2%, 30Tg netto|RE|8|3|14|2|30|0|0|0|0|0|0|0",
      "7| 6 Monatsr, 6.0% eff.JahrZins|RA|0|0|0|0|0|0|0|0|0|6|0|6.0",
      "8|12 Monatsr, 7.4% eff.JahrZins|RA|0|0|0|0|0|0|0|0|0|12|0|7.4",
      "9|24 Monatsr, 7.8% eff.JahrZins|RA|0|0|0|0|0|0|0|0|0|24|0|7.8"}},
    {"ordertyp", "NR|NAME",
     {"0|Undefiniert", "1|Lieferschein", "2|Angebot", "3|Auftragsbestätigung", "4|Rechnung",
      "5|Gutschrift", "6|Preisanfrage", "7|Kostenvoranschlag", "8|Werkstattauftrag",
      "9|Teilrechnung", "10|Storno-Rechnung", "11|Proforma-Rechnung", "12|Vorläufige Rechnung",
      "13|Direktverkauf", "14|Massen", "15|Flächenberechnung", "16|Kubatur"}},
    {"postyp", "POSTYP|NAME", {"V|Vorbemerkung", "P|Position", "N|Nachtrag"}},
    {"arttyp", "ARTTYP|NAME",
     {"P|Hauptposition", "A|Alternativposition", "E|Eventualposition", "N|Nachtragsposition",
      "K|Kommentar"}},
    {"stundenauf", "ID|NAME",
     {"ST|Stundenauflösung", "HS|Halbstundenauflösung", "TA|Tageauflösung",
      "HT|Halbtageauflösung", "WO|Wochenauflösung"}},
};

// Payment plans: 13 stages, the percentage of plans 1, 2 and 3.
struct PaymentStage {
  const char* name;
  // Indexed by plan number less one. The values stay texts, so they reach the insert with exactly
  // the two decimals written here.
  const char* percent[3];
};
// Each plan's column adds up to 100.00, so a changed share must be balanced within the same
// column. After the first stage, plans 1 and 3 are plan 2 scaled by what that stage leaves: with
// 30.00 taken first, the shell's 40.00 becomes 0.70 * 40 = 28.00, and with 20.00 it becomes 32.00.
// The order of the entries gives the stored stage numbers.
const PaymentStage kPaymentStages[] = {
    {"Beginn der Erdarbeiten", {"30.00", "0.00", "20.00"}},
    {"Rohbaufertigstellung einschl. Zimmererarbeiten", {"28.00", "40.00", "32.00"}},
    {"Herstellung von Dachflächen und Dachrinnen", {"5.60", "8.00", "6.40"}},
    {"Rohinstallation der Heizungsanlagen", {"2.10", "3.00", "2.40"}},
    {"Rohinstallation der Sanitäranlagen", {"2.10", "3.00", "2.40"}},
    {"Rohinstallation der Elektroanlagen", {"2.10", "3.00", "2.40"}},
    {"Fenstereinbau einschl. Verglasung", {"7.00", "10.00", "8.00"}},
    {"Innenputz ausgenommen Beiputz", {"4.20", "6.00", "4.80"}},
    {"Estrich", {"2.10", "3.00", "2.40"}},
    {"Fliesenarbeiten im Sanitärbereich", {"2.80", "4.00", "3.20"}},
    {"Bezugsfertigkeit und Zug um Zug gegen Besitzübergabe", {"8.40", "12.00", "9.60"}},
    {"Fassadenarbeiten", {"2.10", "3.00", "2.40"}},
    {"Vollständige Fertigstellung", {"3.50", "5.00", "4.00"}},
};

// The OBERNAME of each layerdtl row repeats a name from the layer set, so renaming a layer set
// means changing both. In the Standard set the tens from 10 to 50 and 70 stand for a storey and
// the last digit for the kind of drawing: 20 is the ground floor's masonry, 21 its dimensions, 22
// its furnishing. The basement differs, with foundations on 13 and the ceiling on 14.
const RowTexts kTrailingSets[] = {
    {"systemtext", "AUTHOR|SUCHBEGRIFF|HEADER|TEXT",
     {"MITARBEITER.DIV.|MAHNTEXT_000|Kontoauszug|bitte vergleichen Sie die obige Aufstellung "
      "mit Ihren Unterlagen.\nBei Abweichungen benachrichtigen Sie uns bitte innerhalb zehn "
      "Tagen.",
      "MITARBEITER.DIV.|MAHNTEXT_001|Mahnung Stufe1|sicher haben Sie uebersehen, dass die oben "
      "aufgefuehrten \nRechnungen zur Zahlung fällig geworden sind. \nWir bitten Sie deshalb "
      "um sofortige Überweisung der fälligen \nBeträge.",
      "MITARBEITER.DIV.|MAHNTEXT_002|Mahnung Stufe2|leider konnten wir nach unserer ersten "
      "Mahnung bis heute noch \nkeinen Zahlungseingang der fälligen Rechnungen feststellen. "
      "\nWir bitten Sie deshalb nochmals um sofortigen Ausgleich.",
      "MITARBEITER.DIV.|MAHNTEXT_003|Mahnung Stufe3|da auch unsere zweite Mahnung erfolglos "
      "blieb, setzen wir Ihnen \nhiermit eine Nachfrist von 14 Tagen.\nSollten die "
      "aufgefuehrten Beträge bis dahin nicht eingegangen sein,\nsehen wir uns leider "
      "gezwungen, den Vorgang an unsere Rechtsabteilung\nweiterzuleiten."}},
    {"textfakt", "AUTHOR|SUCHBEGRIFF|HEADER|TEXT",
     {"MITARBEITER.DIV.|VORKASSE|Vorkasse|bitte überweisen Sie die angegebene "
      "Rechnungsumme\nauf eines der angegeben Konten.\nWir senden Ihnen die Ware nach Eingang "
      "des Betrages zu.",
      "MITARBEITER.DIV.|BEDANKUNG|Auftragannahme|wir bedanken uns für das erbrachte Vertrauen "
      "und bestätigen Ihnen hiermit die Annahme des Auftrages.",
      "MITARBEITER.DIV.|ABS|Allg.Geschäftsbedingungen|bitte beachten Sie unsere allg. "
      "Geschäftsbedingungen."}},
    {"layer", "OBERNAME|LANGTEXT", {"Standard|Einfacher Hausbau", "Innenausbau|Innenausbau"}},
    {"layerdtl", "OBERNAME|LAYERNR|LAYERNAME",
     {"Standard|1|Neutral-1", "Standard|2|Neutral-2", "Standard|3|Neutral-3",
      "Standard|4|Neutral-4", "Standard|5|Neutral-5", "Standard|10|KG Mauerwerk",
      "Standard|11|KG Bemaßung", "Standard|12|KG Möblierung", "Standard|13|KG Fundamente",
      "Standard|14|KG Decke", "Standard|20|EG Mauerwerk", "Standard|21|EG Bemaßung",
      "Standard|22|EG Möblierung", "Standard|23|EG Decke", "Standard|30|1.OG Mauerwerk",
      "Standard|31|1.OG Bemaßung", "Standard|32|1.OG Möblierung", "Standard|33|1.OG Decke",
      "Standard|40|2.OG Mauerwerk", "Standard|41|2.OG Bemaßung", "Standard|42|2.OG Möblierung",
      "Standard|43|2.OG Decke", "Standard|50|3.OG Mauerwerk", "Standard|51|3.OG Bemaßung",
      "Standard|52|3.OG Möblierung", "Standard|53|3.OG Decke", "Standard|70|DG Mauerwerk",
      "Standard|71|DG Bemaßung", "Standard|72|DG Möblierung", "Standard|73|DG Decke/Balkenlage",
      "Standard|80|Dachfläche, Dachgaupen", "Standard|81|Sparren",
      "Standard|82|Zimmererarbeiten, Ausbau", "Standard|83|Heizung", "Standard|84|Sanitär",
      "Standard|85|Garage", "Standard|86|Verblender", "Standard|100|Aufmaßflächen",
      "Innenausbau|1|Grundriss", "Innenausbau|2|Einrichtung", "Innenausbau|3|Deckenplan",
      "Innenausbau|4|Beleuchtungsplan", "Innenausbau|5|Abflußplan", "Innenausbau|6|Fliesen",
      "Innenausbau|7|Sonstiges"}},
    {"avarolle",
     "ROLLE|DBBASE|DBAVA|LV_ERSTELL|LV_FREIGABE|LV_VERSAND|PS_KALKUL|VERGABE|MPRSSAVE|BAUABW|"
     "MUTTERLV",
     {"ADMIN DATENBANK|4|0|0|0|0|0|0|0|0|0", "ADMIN AVA|0|4|0|0|0|0|0|0|0|0",
      "SACHBEARB.LV|0|0|4|4|1|1|4|3|0|1", "BAULEITUNG|0|0|0|1|1|1|1|0|4|1",
      "VORGESETZTE|0|0|0|1|1|1|1|1|1|1", "SACHBEARB.VERGABEBUERO|0|0|0|0|4|4|0|0|0|0",
      "SACHBEARB.MITTELPREIS|0|0|0|0|0|0|1|4|0|0", "SACHBEARB.TEXTKATALOGE|0|0|3|1|0|0|0|0|1|4",
      "HAUPTABT. CONTROLLING|0|0|0|1|1|1|1|0|1|1", "REFERATS CONTROLLING|0|0|0|0|0|1|1|0|1|1",
      "SACHBEARB.LV/BAULEITUNG|0|0|4|4|1|1|4|0|4|1"}},
    // The euro sign itself, the Norwegian crown's own symbol.
    {"waehrung", "WAEHRUNG|SYMBOL|KENNUNG|EUROFAKTOR|USDOLLARFAKTOR",
     {"EUR|€|Euro|1.00|1.00", "CHF|CHF|CHF|1.00|1.00", "USD|$|Dollar|1.00|1.00",
      "DKR|DKR|Dänische Krone|1.00|1.00", "NKR|NKR|Norwegische Krone|1.00|1.00",
      "SKR|SKR|Schwedische Krone|1.00|1.00", "PFUND|L|Englisches Pfund|1.00|1.00",
      "FOR|F|Ungarischer Forint|1.00|1.00", "SLO|SLO|Polnischer Sloti|1.00|1.00"}},
};
// One row per year, with the first and last day of the span as ISO dates, the form MySQL reads as
// a date.
const RowTexts kHolidays = {"landdtl", "KUERZEL|VON|BIS|NAME",
                            {"D|2005-12-24|2005-12-26|Weihnachten",
                             "D|2006-12-24|2006-12-26|Weihnachten",
                             "D|2007-12-24|2007-12-26|Weihnachten",
                             "D|2008-12-24|2008-12-26|Weihnachten"}};

// Unfolds the stage table into one row per plan and stage, 3 * 13 = 39 rows in all.
DefaultRowSet paymentPlans() {
  DefaultRowSet set;
  set.table = "zp_prozente";
  set.columns = {"NR", "LFDNR", "NAME", "PROZENT"};
  // Both numbers are stored counting from 1. For plan = 1 and stage = 1 the row is NR 2, LFDNR 2,
  // "Rohbaufertigstellung einschl. Zimmererarbeiten", 40.00. A stage with 0.00 percent keeps its
  // row, so every plan has the same 13 stage numbers.
  for (int plan = 0; plan < 3; ++plan)
    for (std::size_t stage = 0; stage < std::size(kPaymentStages); ++stage)
      set.rows.push_back({std::to_string(plan + 1), std::to_string(stage + 1),
                          kPaymentStages[stage].name, kPaymentStages[stage].percent[plan]});
  return set;
}

// The sets of the client in their order, without the chart data.
std::vector<DefaultRowSet> clientSets() {
  // The whole list, office files included, is in memory before the first insert, so no file is
  // read while a write transaction is open.
  std::vector<DefaultRowSet> sets;
  sets.push_back(qmSql_ReadOfficeData("kg276.tsv", "kg276"));
  sets.push_back(rowSetOf(kAddressTypes));
  for (const RowTexts& table : kLeadingSets) sets.push_back(rowSetOf(table));
  sets.push_back(rowSetOf(kMeasureFunctions));
  for (const RowTexts& table : kMiddleSets) sets.push_back(rowSetOf(table));
  sets.push_back(paymentPlans());
  for (const RowTexts& table : kTrailingSets) sets.push_back(rowSetOf(table));
  // The countries go in ahead of kHolidays, whose rows carry a country code.
  sets.push_back(qmSql_ReadOfficeData("land.tsv", "land"));
  sets.push_back(rowSetOf(kHolidays));
  sets.push_back(qmSql_ReadOfficeData("blz.tsv", "blz"));
  return sets;
}

// Takes a copy, so the set keeps its own spelling for the SQL while messages show "zp_prozente" as
// "ZP_PROZENTE". DefaultSetWriter also compares tables in this form.
std::string tableTitle(std::string text) {
  // toupper is defined only for unsigned char values and EOF; a plain char may be negative for
  // bytes beyond ASCII, hence the parameter type.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// tell() replaces the "%s" by hand, without a check that it was found, so this text and the plural
// one must both keep it exactly once; std::string::replace throws when the position is npos.
constexpr char kSetUnsaved[] = "Die Vorgabewerte der Datenbanktabelle %s wurden nicht gespeichert.";
constexpr char kSetsUnsaved[] =
    "Die Vorgabewerte der Datenbanktabellen %s wurden nicht gespeichert.";

// Writes the set's rows for the current client in one transaction; its
// outcome, told by the caller. A refused row (but a duplicate, which
// counts as stored) ends the set: the rows before it are stored, the error
// dialog names it and *refused is set.
WriteScope::Outcome writeSet(Widget parent, const DefaultRowSet& set, bool* refused) {
  const std::string title = qm_LangTrans("Mandantenpflege");
  const std::string text =
      _gtprintf("Die Datenbanktabelle %s wird bearbeitet.", tableTitle(set.table).c_str());
  qmVw_DispProcess(parent, 3, title.c_str(), text.c_str());

  // The part shared by all rows is built once. Each column name is followed by a comma because
  // mandant_id closes the list, and the values follow the same pattern with the client last. For
  // the table etage the head reads: insert into `etage` (`NAME`,mandant_id) values ( and each row
  // adds its literal, the client and the closing bracket.
  std::string head = "insert into ";
  head += qmSql_Name(set.table);
  head += " (";
  for (const std::string& column : set.columns) {
    head += qmSql_Name(column);
    head += ',';
  }
  head += "mandant_id) values (";
  // Read once before the loop, so all rows of the set go to the same client. It is appended
  // without qmSql_Literal and must therefore be text that can stand as an SQL value by itself.
  const std::string client = qm_gMand();

  // Opened only after the progress display and the statement head are done, so the transaction
  // spans little more than the inserts.
  TableWriteTransaction transaction(set.table.c_str());
  std::string statement;
  std::string refusal;
  // A row needs as many values as the set has columns: with one too few or too many the server
  // refuses the insert and the set ends there. A set without rows just opens and ends its
  // transaction.
  for (const std::vector<std::string>& row : set.rows) {
    statement = head;
    for (const std::string& value : row) {
      statement += qmSql_Literal(mysql, value);
      statement += ',';
    }
    statement += client;
    statement += ");";
    if (qmSql_RunCommand(mysql, statement.c_str())) continue;
    // Asked before the error number is judged, because a lost connection is no refusal: refusal
    // stays empty, no error dialog comes up, and the loss reaches the caller through the outcome
    // of end().
    if (qmSql_isConnectionLost(mysql)) break;
    // The stored row stays as it is, so values a user has changed since are not set back to the
    // defaults.
    if (mysql_errno(mysql) == kDuplicateEntry) continue;
    // Kept as text now, because the error state of a MySQL connection belongs to its latest call
    // and ending the transaction would replace it.
    refusal = sqlErrorWithNumber(mysql);
    break;
  }
  const WriteScope::Outcome outcome = transaction.end();
  *refused = !refusal.empty();
  // Shown once nothing is held: the window waits for the user.
  if (*refused) qmVw_DispError(qmWidget_TopLevel, 0, "MySql", set.table.c_str(), refusal.c_str());
  return outcome;
}

}  // namespace

// For a single set written on its own, outside a DefaultSetWriter, so the outcome is reported
// right here.
bool qmSql_setFieldValues(Widget parent, ViewRecord*, const DefaultRowSet& set) {
  bool refused = false;
  const WriteScope::Outcome outcome = writeSet(parent, set, &refused);
  qmSql_ReportWriteOutcome(outcome, _gtprintf(kSetUnsaved, tableTitle(set.table).c_str()));
  // Both parts are needed: if the third row is refused, the first two are committed and the
  // outcome can be kStored, yet the set is incomplete and the answer is false.
  return outcome == WriteScope::Outcome::kStored && !refused;
}

// Writes one set and remembers its table only when the connection failed; the message waits for
// tell().
void DefaultSetWriter::write(const DefaultRowSet& set) {
  // Needed for the call only. writeSet() has already shown the user a refused row, so it is not
  // gathered a second time here.
  bool refused = false;
  const WriteScope::Outcome outcome = writeSet(parent_, set, &refused);
  if (outcome != WriteScope::Outcome::kLost && outcome != WriteScope::Outcome::kMayBeStored)
    return;
  const std::string title = tableTitle(set.table);
  // A table may be written in more than one set but is named once in the closing message.
  if (std::find(unsaved_.begin(), unsaved_.end(), title) == unsaved_.end())
    unsaved_.push_back(title);
  // Rows that may be stored are the message's reason to check.
  if (told_ != WriteScope::Outcome::kMayBeStored) told_ = outcome;
}

// True also for a table whose rows may have been stored, since write() records both kinds of loss
// alike. The spelling in upper or lower case does not matter.
bool DefaultSetWriter::lostRowsOf(const std::string& table) const {
  return std::find(unsaved_.begin(), unsaved_.end(), tableTitle(table)) != unsaved_.end();
}

// Adds a sentence that tell() puts after the list of tables; sentences are joined by a single
// blank in the order they arrive.
void DefaultSetWriter::note(const std::string& sentence) {
  notes_ += (notes_.empty() ? "" : " ") + sentence;
}

void DefaultSetWriter::tell() {
  // held_ is emptied below, so a second call does nothing and the message appears once at most.
  if (!held_.has_value()) return;
  // A loss the writes of the sets did not meet (a read, a row of the
  // country accounts) was held all the same.
  const LossMessageHeld::Met met = held_->lastMet();
  // The hold ends before anything is shown, and what it met had to be read first because the
  // object is gone after this.
  held_.reset();
  if (allStored()) return;
  std::string text;
  if (!unsaved_.empty()) {
    std::string tables;
    for (const std::string& title : unsaved_) tables += (tables.empty() ? "" : ", ") + title;
    // One table takes the singular sentence. With LAND and BLZ lost, the text becomes "Die
    // Vorgabewerte der Datenbanktabellen LAND, BLZ wurden nicht gespeichert."
    text = unsaved_.size() == 1 ? kSetUnsaved : kSetsUnsaved;
    text.replace(text.find("%s"), 2, tables);
  }
  if (!notes_.empty()) text += (text.empty() ? "" : " ") + notes_;
  WriteScope::Outcome outcome = told_;
  // The outcome of the set writes comes first; what the hold met counts only when none of them
  // recorded a loss. If told_ is kStored and the hold met kMayBeStored, the report says
  // kMayBeStored.
  if (outcome == WriteScope::Outcome::kStored && met != LossMessageHeld::Met::kNone)
    outcome = met == LossMessageHeld::Met::kMayBeStored ? WriteScope::Outcome::kMayBeStored
                                                        : WriteScope::Outcome::kLost;
  // No loss at all, so there is no write outcome to report and the gathered text is shown in a
  // plain dialog.
  if (outcome == WriteScope::Outcome::kStored) {
    qmVw_dispDialog(parent_, qm_LangTrans("Mandantenpflege"), text.c_str(), 0, 0);
    return;
  }
  // The text can be empty here, when a loss hit neither a set nor left a note; the outcome alone
  // then carries the message.
  qmSql_ReportWriteOutcome(outcome, text);
}

// Returns the writer's verdict on all sets and the chart data together. The last parameter has no
// name because its value plays no part.
bool writeClientDefaults(Widget parent, ViewRecord* view, int) {
  qmVw_DispProcess(parent, 1, "", "");
  DefaultSetWriter writer(parent);
  // Each set is tried: one the server did not take is named, those after
  // it are stored once it answers again.
  for (const DefaultRowSet& set : clientSets()) writer.write(set);
  // Gets the same writer, so losses among the chart tables join the one message and earlier losses
  // can be asked for with lostRowsOf().
  writeChartData(parent, view, writer);
  // Comes before tell(), so the progress display gets its last call before a message waits for the
  // user.
  qmVw_DispProcess(parent, 5, "", "");
  // Taken before tell(), which resets the hold, so the result does not depend on what the message
  // step changes.
  const bool stored = writer.allStored();
  writer.tell();
  return stored;
}

// The sets a loss left unstored are told once, at the end, with the chart
// data.
void qm_CreateDefaultValues4Tables(Widget parent, ViewRecord* view, int flag) {
  // The result is dropped, as tell() has informed the user by then; a caller that needs it calls
  // writeClientDefaults() directly.
  writeClientDefaults(parent, view, flag);
}
