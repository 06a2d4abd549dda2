// The master-data menu "Stammdaten": the office tools for addresses (its
// cascade "Adressen"), the forms of the tender structure, the article list
// and catalogue import, the order list and the account statement, each
// called directly with no owner view. The bar holds it right before "Hilfe".
#include "menu_tables.h"

#include "qm_messages.h"
#include "qm_trace.h"
#include "talvo_program.h"

namespace talvo_menus {
namespace stammdaten_menu {

// Menu entries for the office side of the program are tied here to plain functions instead of
// drawing commands. office() turns a function into a Target for an item(), and the tables are
// nested into the root kStammdaten, mostly by address, so inner tables stand above outer ones. The
// address menu is the exception: kStammdaten names the function pulldown_Stammdaten_Adressen,
// which builds kAdressen through buildCascade(). The Palm Pilot entries skip office() and name
// their callback directly.
template <auto officeTool>
Target office() {
  // The function is part of the callback's type, so each tool gets its own instantiation and no
  // pointer has to travel as client data. It must therefore be known at compile time, and an
  // overloaded name would not compile, since auto could not choose between the overloads.
  return tool(OfficeTool_CB<officeTool>);
}

// These tools work on the address stock as a whole, unlike View_Adressen in kAdressen, where
// addresses are created and edited. The 0 in place of a mnemonic names no letter.
const MenuTable kPflege = {
    heading("Adressen Pflege", 0, "", nullptr,
            {"Hier gibt es Werkzeuge zur schnellen Pflege des gesamten Adressebestandes."},
            {blankText()}),
    {
        item("Adressen löschen.", 0, "", "", office<View_Adressen_Quickerase>(), "",
             {"Um schnell und effizient Adressen aus dem Adressbestand zu entfernen, verwenden "
              "Sie diesen Dialog."},
             {explained()}),
        item("Email-Adressen überprüfen.", 0, "", "", office<View_Adressen_CheckEmail>(), "",
             {"Überprüfen Sie, ob die Email-Adressen vorhanden sind."}, {explained()}),
        item("Email-Adressen pflegen.", 0, "", "", office<Adressen_EmailUpdate>(), "",
             {"Sie können die Email-Adressen aller Adressen schnell überarbeiten."},
             {explained()}),
    }};

// PalmPilot_CB already has the signature of an Xt callback, so it goes to tool() as it is, while
// the ASCII import is a plain function and needs office(). Its label is the only one in this table
// wrapped in untranslated().
const MenuTable kImport = {
    heading("Import", 0, "", nullptr, {}, {blankText(), blankText()}),
    {
        item("Import Palm Pilot -> Adressen", 0, "", "", tool(PalmPilot_CB), "",
             {"Importiert Adressen aus dem Palm Pilot in die VORENTA Adressdatei.",
              "Sofern Adressen vorhanden sind, werden diese mit den Palm Pilot Daten abgeglichen "
              "und aktualisiert."},
             {blankText()}),
        item(untranslated("Import Ascii -> Adressen"), 0, "", "", office<adressen_misc_import>(),
             "", {"Adressen werden aus einer ASCII-Datei importiert."}, {explained()}),
    }};

// The Palm Pilot entry uses the same callback as the one in kImport, so a change to PalmPilot_CB
// affects both menus.
const MenuTable kExport = {
    heading("Export", 0, "", nullptr, {}, {blankText()}),
    {
        item("Export Adressen -> VCF Visitenkarten", 0, "", "", office<adressen_vcf_export>(), "",
             {"Diese Funktion exportiert Adressen in VCF Karteikarten.",
              "Diese Karteikarten können von PDAs und Email Programmen gelesen werden.",
              "Dadurch erhalten Sie alle intern gespeicherten Daten auch auf weiterführenden "
              "Medien."},
             {blankText()}),
        item("Export Adressen -> Palm Pilot", 0, "", "", tool(PalmPilot_CB), "",
             {"Diese Funktion exportiert Adressen durch HOTSYNC an einen Palm-Pilot-PDA."},
             {text("Die Adressen gehen über HotSync an den PDA an der Schnittstelle "
                   "\"/dev/pilot\";\nder Export wartet, bis der PDA die Übertragung freigibt.")}),
    }};

// office() takes a function and no arguments, so every sort order needs its own print function.
// The label lists the sort keys by rank: with "Land, Ort, Name" an address in Bonn comes before
// one in Köln in the same country, whatever the names, while "Land, Name" ignores the town.
const MenuTable kListenKurz = {
    heading("Listen, kurz.", 0, "", nullptr,
            {"Ausdruck der Adressstammdaten in einer kurzen Listenform."}, {blankText()}),
    {
        item("Sortiert nach Konto.", 0, "", "", office<Print_AdressenShortOrderByKonto>(), "",
             {"Ausdruck von Kurzadressen sortiert nach der Kontonummer."}, {blankText()}),
        item("Sortiert nach Name.", 0, "", "", office<Print_AdressenShortOrderByName>(), "",
             {"Ausdruck von Kurzadressen sortiert nach Name."}, {blankText()}),
        item("Sortiert nach Land, Name.", 0, "", "", office<Print_AdressenShortOrderByLand>(), "",
             {"Ausdruck von Kurzadressen sortiert nach Land und Name."}, {blankText()}),
        item("Sortiert nach Land, Ort, Name.", 0, "", "",
             office<Print_AdressenShortOrderByLandOrt>(), "",
             {"Ausdruck von Kurzadressen sortiert nach Land, Ort und Name."}, {blankText()}),
        item("Sortiert nach Email, Name.", 0, "", "", office<Print_AdressenShortOrderByEmail>(),
             "", {"Ausdruck von Kurzadressen sortiert nach Email, Adresse und Name."},
             {blankText()}),
        item("Sortiert nach Gruppe, Name.", 0, "", "", office<Print_AdressenShortOrderByGruppe>(),
             "", {"Ausdruck von Kurzadressen sortiert nach Gruppe und Name."}, {blankText()}),
    }};

// What the labels call "Obergruppen" is Mailer in the code: this list prints by the same groupings
// that View_Mailer in kAdressen maintains.
const MenuTable kListen = {
    heading("Listen", 0, "", nullptr, {"Ausdruck von diversen Listen."}, {blankText()}),
    {
        item("Adressen nach Obergruppen", 0, "", "", office<Print_AdressenByMailer>(), "",
             {"Ausdruck von Adressen, ausgewählt durch Obergruppen."}, {blankText()}),
        cascade(&kListenKurz),
    }};

// The grouping entries build on each other: addresses are divided into groups, and an "Obergruppe"
// collects several groups, for instance as the recipients of a circular. Labels and functions use
// different words in places: "Projekte" opens View_Bauvorhaben and "Projekt Orte" View_Bauort.
// Only the first entry has a key.
const MenuTable kAdressen = {
    heading("Adressen", 0, "", nullptr, {}, {blankText()}),
    {
        item("Adressen", 0, "Ctrl<Key>5", "Strg-5", office<View_Adressen>(), "",
             {"Hier werden Personenkonten, Debitoren, Kreditoren und allgemeine Adressen angelegt "
              "und bearbeitet."},
             {explained()}),
        item("Gruppen", 0, "", "", office<View_Gruppen>(), "",
             {"Bestimmung von verschiedenen Gruppen zur Unterteilung und besseren Definition von "
              "Adressen."},
             {blankText()}),
        item("Obergruppen", 0, "", "", office<View_Mailer>(), "",
             {"Zusammenfassen mehrerer Adressgruppen zu einer Obergruppe.",
              "Wenn Sie beispielsweise ein Rundschreiben durchführen möchten, können Sie "
              "definieren, welche Gruppen Ihr Rundschreiben erhalten sollen.",
              "Anstelle einzelne Adressen oder auch Gruppen anzuwählen, können Sie eine "
              "Obergruppe bestimmen.",
              "Diese Obergruppe kann beispielsweise den Namen 'Akquise' erhalten.",
              "Sie können in die Obergruppe entsprechend alle Gruppen unterbringen, die 'Akquise "
              "kalt' und 'Akquise PLZ4' und so weiter heißen.",
              ""},
             {blankText()}),
        item("Zahlungsbedingungen", 0, "", "", office<View_OrderTerms>(), "",
             {"Bestimmung von Zahlungsbedingungen, die bei der Fakturierung den Kunden "
              "eingeräumt werden."},
             {blankText()}),
        item("Orte", 0, "", "", office<View_Orte>(), "", {}, {blankText()}),
        item("Projekte", 0, "", "", office<View_Bauvorhaben>(), "", {}, {blankText()}),
        item("Projekt Orte", 0, "", "", office<View_Bauort>(), "", {}, {blankText()}),
        item("Behörden", 0, "", "", office<View_Behoerden>(), "", {}, {blankText()}),
        cascade(&kPflege),
        cascade(&kImport),
        cascade(&kExport),
        cascade(&kListen),
    }};

// The structure in which building work is tendered and calculated.
const MenuTable kAusschreibung = {
    heading("Ausschreibung", 0, "", nullptr,
            {"Die Gliederung, in der Bauleistungen ausgeschrieben und kalkuliert werden."},
            {blankText()}),
    {
        item("Bauabschnitte", 0, "", "", office<View_Bauabschnitt>(), "",
             {"Bauabschnitte mit Nummer und Namen."}, {explained()}),
        item("Lose", 0, "", "", office<View_Lose>(), "",
             {"Lose der Ausschreibung mit Nummer, Namen und Langtext."}, {explained()}),
        item("Makros", 0, "", "", office<View_Makro>(), "",
             {"Makros mit Nummer, Namen und Langtext."}, {explained()}),
        item("Titel", 0, "", "", office<View_Titel>(), "",
             {"Die Titel eines Gewerkes mit den Aufschlägen für die Verkaufspreise."},
             {explained()}),
        item("Gewerke", 0, "", "", office<View_Gewerke>(), "",
             {"Gewerke mit ihren Zeitfaktoren und direkten Vorläufern."}, {explained()}),
        item("Lieferantengruppen", 0, "", "", office<View_Lieferantengruppen>(), "",
             {"Lieferantengruppen mit ihren Lieferanten und den Gewerken, für die sie "
              "zuständig sind."},
             {explained()}),
    }};

// The catalogue import creates trades, lots and titles as well as positions, so its results also
// concern the forms in kAusschreibung.
const MenuTable kArtikel = {
    heading("Artikel", 0, "", nullptr, {"Positionen der Preislisten und Leistungsverzeichnisse."},
            {blankText()}),
    {
        item("Positionen", 0, "", "", office<artikel_sl>(), "",
             {"Auswahl der Positionen, vorausgewählt nach ihrer Art."}, {explained()}),
        item("Import MDI-Katalog", 0, "", "", office<artikel_import_mdi>(), "",
             {"Bauleistungskataloge im Format MDI werden als Gewerke, Lose, Titel und "
              "Positionen übernommen."},
             {explained()}),
    }};

// The first cascade is given as a function and the next two as table addresses. That function is
// defined further down, so its declaration must be visible before this line.
const MenuTable kStammdaten = {
    heading("Stammdaten", 's', "", nullptr,
            {"In diesem Menü können Sie Stammdaten anlegen und bearbeiten."}, {}),
    {
        cascade(pulldown_Stammdaten_Adressen),
        cascade(&kAusschreibung),
        cascade(&kArtikel),
        item("Vorgänge", 0, "", "", office<order_sl>(), "",
             {"Auswahl der Bearbeitungsvorgänge mit ihren Positionen, vorausgewählt nach ihrem "
              "Stand."},
             {explained()}),
        item("Kontoauszug", 0, "", "", office<Print_KontoAuszug>(), "",
             {"Ausdruck der Buchungen eines Kontenbereiches für Jahre und Monate."},
             {explained()}),
    }};

}  // namespace stammdaten_menu
}  // namespace talvo_menus

using namespace talvo_menus::stammdaten_menu;

void pulldown_Stammdaten(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kStammdaten);
}

// Builds with buildCascade() and not buildMenu(), because it fills a submenu of kStammdaten and
// not a menu of its own. Its signature must match what cascade() accepts there.
void pulldown_Stammdaten_Adressen(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kAdressen);
}

// The three callback arguments are unnamed because none is used, so import and export behave
// alike: a trace entry, then a message that the function is not available in this version. No
// address is read or changed.
void PalmPilot_CB(Widget, XtPointer, XtPointer) {
  ctrace(1, "PalmPilot_CB: PDA-Abgleich nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
}
