// The selection lists of the office tables, one row each (title, main
// table, grids with their columns, condition and order, search title and
// help), walked by openOfficeList; and the two picture choosers. The lists
// of articles, accounts and orders have files of their own.
#include "office_forms.h"

#include "talvo_program.h"

namespace office {

namespace {

using C = GridColumnRow;

// Columns of the address lists.
constexpr C kAddressColumns[] = {
    {"Suchbegriff", "SUCHBEGRIFF", "A", 200, true, true}, {"Konto", "KONTENNUMMER", "I", 40},
    {"Name", "NAME", "A", 80},        {"Land", "LAND", "A", 30},
    {"Ort", "ORT", "A", 80},          {"Telefon", "TELEFON1", "A", 80},
    {"Email", "EMAIL", "A", 80},      {"Gruppe", "KENNUNG", "A", 50},
    {"Aufnahme", "ERSTER_KONTAKT", "D", 50}};
constexpr C kSupplierColumns[] = {
    {"Suchbegriff", "SUCHBEGRIFF", "A", 200, true, true}, {"Konto", "KONTENNUMMER", "I", 40},
    {"Name", "NAME", "A", 80},        {"Land", "LAND", "A", 30},
    {"Ort", "ORT", "A", 80},          {"Telefon", "TELEFON1", "A", 80},
    {"Email", "EMAIL", "A", 80},      {"Gruppe", "KENNUNG", "A", 80}};
constexpr C kBackAddressColumns[] = {
    {"Suchbegriff", "SUCHBEGRIFF", "A", 200, true, true}, {"Konto", "KONTENNUMMER", "I", 40},
    {"Name", "NAME", "A", 80},        {"Ort", "ORT", "A", 80},
    {"Telefon", "TELEFON1", "A", 80}, {"Email", "EMAIL", "A", 80},
    {"Gruppe", "KENNUNG", "A", 80}};

constexpr C kVersandColumns[] = {{"Suchbegriff", "SUCHBEGRIFF", "A", 120, true, true},
                                 {"Name", "NAME", "A", 200},
                                 {"Konto", "KONTO", "I", 60}};
constexpr C kLandColumns[] = {{"Match", "KUERZEL", "A", 50, true},
                              {"Name", "NAME", "A", 200},
                              {"Währung", "WAEHRUNG", "A", 60}};
constexpr C kSteuerColumns[] = {{"Nr", "CODE", "N", 30, true},
                                {"Steuer", "BEMERKUNG", "A", 160},
                                {"Satz", "NSATZ", "N", 40}};
constexpr C kWaehrungColumns[] = {{"Währung", "WAEHRUNG", "A", 40, true},
                                  {"Bezeichnung", "KENNUNG", "A", 200}};
constexpr C kSachkontoColumns[] = {{"Konto", "KONTENNUMMER", "I", 40, true},
                                   {"Suchbegriff", "SUCHBEGRIFF", "A", 240, true, true},
                                   {"Art", "ART", "A", 30, true, true}};
constexpr C kBankColumns[] = {{"BLZ", "BLZ", "A", 80, true},
                              {"Bankname", "BANK", "A", 160},
                              {"PLZ", "PLZ", "A", 40},
                              {"Ort", "ORT", "A", 100},
                              {"LfdNr", "NR", "I", 30}};
constexpr C kAnredeColumns[] = {{"Anrede", "NAME", "A", 100, true}};
constexpr C kGruppenColumns[] = {{"Adressengruppe", "GRUPPE", "A", 200, true}};
constexpr C kAdressentypColumns[] = {{"Typ", "TYP", "A", 40, true},
                                     {"Bezeichnung", "NAME", "A", 200}};
constexpr C kOrdertermsColumns[] = {{"Nr", "NR", "N", 40, true}, {"Name", "NAME", "A", 160, true}};
constexpr C kVarvorgColumns[] = {{"Art", "KENNUNG", "A", 40, true},
                                 {"Kennung", "DATVAR", "A", 80, true, true},
                                 {"Text", "VARBEZ", "A", 240, true}};
constexpr C kLagerColumns[] = {{"Nr", "NR", "A", 50, true}, {"Name", "NAME", "A", 80}};
constexpr C kMailerColumns[] = {{"Nr", "NR", "I", 40, true},
                                {"Bezeichnung", "BESCHREIBUNG", "A", 200}};
constexpr C kMailerGroupColumns[] = {
    {"Gruppe", "gruppe.GRUPPE", "A", 140, false, true, false, "mailerdtl.GRUPPE"}};
constexpr C kOrteColumns[] = {{"Nr", "NUMMER", "A", 50, true},
                              {"Land", "LAND", "A", 80},
                              {"PLZ", "PLZ", "A", 50},
                              {"Name", "ORTSNAME", "A", 200}};
constexpr C kOrdertypColumns[] = {{"Nr", "NR", "N", 40, true}, {"Art", "NAME", "A", 120, true}};
constexpr C kKostenstelleColumns[] = {{"Nr", "NR", "I", 40, true},
                                      {"Bezeichnung", "BESCHREIBUNG", "A", 200}};
constexpr C kBauherrColumns[] = {{"Suchbegriff", "SUCHBEGRIFF", "A", 200, true},
                                 {"Konto", "KONTENNUMMER", "A", 60},
                                 {"Name", "NAME", "A", 300}};
constexpr C kMakroColumns[] = {{"Nr", "NR", "A", 50, true}, {"Bezeichnung", "NAME", "A", 200}};
constexpr C kLoseColumns[] = {{"Nr", "NR", "A", 100, true}, {"Bezeichnung", "NAME", "A", 200}};
constexpr C kBauabschnittColumns[] = {{"Nr", "NR", "A", 100, true},
                                      {"Bezeichnung", "NAME", "A", 300}};
constexpr C kBauortColumns[] = {{"Nr", "NUMMER", "A", 50, true},
                                {"Land", "LAND", "A", 100},
                                {"PLZ", "PLZ", "A", 80},
                                {"Ort", "ORT", "A", 200},
                                {"Straße", "STRASSE", "A", 200}};
constexpr C kBauvorhabenColumns[] = {{"Position", "NUMMER", "A", 50, true},
                                     {"Bezeichnung", "NAME", "A", 160},
                                     {"Bauherr", "BAUHERR", "A", 100},
                                     {"Bauort", "BAUORT", "A", 40},
                                     {"Behörde", "BEHOERDE", "A", 40}};
constexpr C kBehoerdeColumns[] = {{"Position", "NUMMER", "A", 100, true},
                                  {"Bezeichnung", "BEHOERDE", "A", 200},
                                  {"ME", "APARTNER", "A", 200}};
constexpr C kGewerkeColumns[] = {{"Gewerk", "LAYERNR", "I", 60, true},
                                 {"Bezeichnung", "LAYERNAME", "A", 300}};
constexpr C kBackGewerkeColumns[] = {{"Gewerk", "LAYERNR", "N", 80, true},
                                     {"Bezeichnung", "LAYERNAME", "A", 300}};
constexpr C kTitelTradeColumns[] = {{"Gewerk", "LAYERNR", "I", 40, true},
                                    {"Bezeichnung", "LAYERNAME", "A", 300}};
constexpr C kTitelColumns[] = {{"Nr", "NR", "I", 40, true},
                               {"Gew", "LAYERNR", "I", 40, false, false, true},
                               {"Bezeichnung", "NAME", "A", 300}};
constexpr C kLiefgrupColumns[] = {{"Position", "GRUPPE", "A", 100, true},
                                  {"Bezeichnung", "NAME", "A", 410}};
constexpr C kStundenColumns[] = {{"Id", "ID", "A", 40, true}, {"Name", "NAME", "A", 120, true}};

// Lists of one grid.
constexpr OfficeGrid kVersandGrid[] = {
    {.table = "versand", .columns = kVersandColumns, .help = {"Kostengruppen Tabelle"}}};
constexpr OfficeGrid kLandGrid[] = {{.table = "land", .columns = kLandColumns,
                                     .searchTitle = "Vorgang Suche", .help = {"Vorgang Tabelle"}}};
constexpr OfficeGrid kAdressenGrid[] = {
    {.table = "adressen", .columns = kAddressColumns, .condition = "and typ!=\"9\"",
     .searchTitle = "Adressen Suche", .help = {"Adressen Tabelle"}}};
constexpr OfficeGrid kSteuerGrid[] = {{.table = "steuer", .columns = kSteuerColumns,
                                       .searchTitle = "Steuer Suche", .help = {"Steuer Tabelle"}}};
constexpr OfficeGrid kWaehrungGrid[] = {{.table = "waehrung", .columns = kWaehrungColumns,
                                         .searchTitle = "Währung Suche",
                                         .help = {"Währung Tabelle"}}};
constexpr OfficeGrid kSachkontoGrid[] = {
    {.table = "sachkonto", .columns = kSachkontoColumns, .condition = "and typ=\"9\"",
     .searchTitle = "Adressen Suche", .help = {"Sachkonten Tabelle"}}};
constexpr OfficeGrid kLieferantGrid[] = {
    {.table = "lieferant", .columns = kSupplierColumns, .condition = "and typ=\"2\"",
     .searchTitle = "Lieferant Suche", .help = {"Adressen Tabelle"}}};
constexpr OfficeGrid kBankGrid[] = {
    {.table = "blz", .columns = kBankColumns, .listColumn = "NR", .order = "order by blz",
     .visibleRows = 21, .searchTitle = "Bank Suche", .help = {"Banken Tabelle"}}};
constexpr OfficeGrid kAnredeGrid[] = {{.table = "anrede", .columns = kAnredeColumns,
                                       .searchTitle = "Anrede Suche", .help = {"Anrede Tabelle"}}};
constexpr OfficeGrid kGruppenGrid[] = {{.table = "gruppe", .columns = kGruppenColumns,
                                        .searchTitle = "Gruppe Suche", .help = {"Gruppe Tabelle"}}};
constexpr OfficeGrid kAdressentypGrid[] = {
    {.table = "adressentyp", .columns = kAdressentypColumns, .visibleRows = 8,
     .searchTitle = "Adressen Typ Suche", .help = {"Adressen Typ Tabelle"}}};
constexpr OfficeGrid kBestellerGrid[] = {
    {.table = "bestellt", .columns = kSupplierColumns, .condition = "and typ=\"1\"",
     .searchTitle = "Besteller Suche", .help = {"Adressen Tabelle"}}};
constexpr OfficeGrid kMitarbeiterGrid[] = {
    {.table = "mitarbeiter", .columns = kSupplierColumns, .condition = "and typ=\"3\"",
     .searchTitle = "Mitarbeiter Suche", .help = {"Adressen Tabelle"}}};
constexpr OfficeGrid kOrdertermsGrid[] = {
    {.table = "orderterms", .columns = kOrdertermsColumns, .condition = "and nr!=\"0\"",
     .searchTitle = "Vorgang Suche", .help = {"Vorgang Tabelle"}}};
constexpr OfficeGrid kBackadressenGrid[] = {
    {.table = "backadre", .columns = kBackAddressColumns, .condition = "and typ!=\"9\"",
     .searchTitle = "Adressen Suche", .help = {"Adressen Tabelle"}}};
constexpr OfficeGrid kVarvorgGrid[] = {{.table = "varvorg", .columns = kVarvorgColumns,
                                        .listColumn = "DATVAR", .help = {"Vorgaben Tabelle"}}};
constexpr OfficeGrid kLagerGrid[] = {
    {.table = "lager", .columns = kLagerColumns, .help = {"Orte Tabelle"}}};
constexpr OfficeGrid kOrteGrid[] = {{.table = "orte", .columns = kOrteColumns,
                                     .searchTitle = "Orte Suche", .help = {"Orte Tabelle"}}};
constexpr OfficeGrid kOrdertypGrid[] = {
    {.table = "ordertyp", .columns = kOrdertypColumns, .condition = "and nr!=\"0\"",
     .searchTitle = "Vorgang Suche", .help = {"Vorgang Tabelle"}}};
constexpr OfficeGrid kKostenstelleGrid[] = {
    {.table = "kostenstelle", .columns = kKostenstelleColumns, .order = "order by nr",
     .searchTitle = "Kostenstelle Suche", .help = {"Kostenstelle Tabelle"}}};
constexpr OfficeGrid kBauherrGrid[] = {
    {.table = "bauherr", .columns = kBauherrColumns, .condition = "and typ=\"1\"",
     .order = "order by suchbegriff", .searchTitle = "Bauherr Suche",
     .help = {"Bauherr Tabelle"}}};
constexpr OfficeGrid kMakroGrid[] = {{.table = "makro", .columns = kMakroColumns,
                                      .order = "order by nr", .searchTitle = "Titel Suche",
                                      .help = {"Titel Tabelle"}}};
constexpr OfficeGrid kLoseGrid[] = {{.table = "lose", .columns = kLoseColumns,
                                     .order = "order by nr", .searchTitle = "Lose Suche",
                                     .help = {"Lose Tabelle"}}};
constexpr OfficeGrid kBauabschnittGrid[] = {
    {.table = "bauabschnitt", .columns = kBauabschnittColumns, .order = "order by nr",
     .searchTitle = "Bauabschnitt Suche", .help = {"Bauabschnitt Tabelle"}}};
constexpr OfficeGrid kBauortGrid[] = {{.table = "bauort", .columns = kBauortColumns,
                                       .order = "order by nummer", .searchTitle = "Bauort Suche",
                                       .help = {"Bauort Tabelle"}}};
constexpr OfficeGrid kBauvorhabenGrid[] = {
    {.table = "bauvorhaben", .columns = kBauvorhabenColumns, .order = "order by nummer",
     .searchTitle = "Bauvorhaben Suche",
     .help = {"Diese Tabelle enthält die Bauvorhaben.",
              "Die Bauvorhaben enthalten alle darin beschriebenen Leistungspunkte."}}};
constexpr OfficeGrid kBehoerdeGrid[] = {
    {.table = "behoerde", .columns = kBehoerdeColumns, .order = "order by nummer",
     .searchTitle = "Behörde Suche", .help = {"Behörde Tabelle"}}};
constexpr OfficeGrid kGewerkeGrid[] = {
    {.table = "gewerke", .columns = kGewerkeColumns, .order = "order by layernr",
     .searchTitle = "Gewerk Suche", .help = {"Gewerk Tabelle"}}};
constexpr OfficeGrid kBackGewerkeGrid[] = {
    {.table = "backgewerke", .columns = kBackGewerkeColumns, .order = "order by layernr",
     .searchTitle = "Gewerk Suche",
     .help = {"Gewerk Tabelle.", "Diese Tabelle zeigt Ihnen eine Auswahl an Gruppen an.",
              "Diese Gruppen dienen dazu, Ihre Artikel zu unterteilen.",
              "Dadurch werden spätere Listen übersichtlicher."}}};
constexpr OfficeGrid kLiefgrupGrid[] = {
    {.table = "liefgrup", .columns = kLiefgrupColumns, .order = "order by gruppe",
     .searchTitle = "Lieferantengruppe Suche", .help = {"Lieferantengruppe Tabelle"}}};
constexpr OfficeGrid kStundenGrid[] = {{.table = "stundenauf", .columns = kStundenColumns,
                                        .order = "order by id", .searchTitle = "Vorgang Suche",
                                        .help = {"Vorgang Tabelle"}}};

// Lists of a master and a detail grid.
constexpr OfficeGrid kMailerGrids[] = {
    {.table = "mailerhdr", .columns = kMailerColumns, .visibleRows = 10,
     .searchTitle = "Mailer Suche", .help = {"Mailer Tabelle"}},
    {.table = "mailerdtl", .columns = kMailerGroupColumns, .listColumn = "NR",
     .master = "mailerhdr.NR", .noReturn = true, .order = "order by gruppe",
     .searchTitle = "Unterartikel Suche",
     .help = {"Zusammenstellung der zum Rundschreiben gehörenden Adressengruppen."},
     .frame = "Gruppen"}};
constexpr OfficeGrid kTitelGrids[] = {
    {.table = "gewerke", .columns = kTitelTradeColumns, .noReturn = true,
     .order = "order by layernr", .visibleRows = 10, .chooseOnDoublePress = 0,
     .searchTitle = "Gewerk Suche", .help = {"Gewerk Tabelle"}},
    {.table = "titel", .columns = kTitelColumns, .listColumn = "LAYERNR",
     .master = "gewerke.LAYERNR", .returns = {"titel.NR", "gewerke.LAYERNR"},
     .order = "order by nr", .searchTitle = "Titel Suche", .help = {"Titel Tabelle"}}};

constexpr OfficeList kVersandList{"versand_sl", "Versand", "versand", {}, kVersandGrid};
constexpr OfficeList kLandList{"land_sl", "Land", "land", {}, kLandGrid};
constexpr OfficeList kAdressenList{"adressen_sl", "Adressen", "adressen", {}, kAdressenGrid};
constexpr OfficeList kSteuerList{"steuer_sl", "Steuer", "steuer", {}, kSteuerGrid};
constexpr OfficeList kWaehrungList{"waehrung_sl", "Währung", "waehrung", {}, kWaehrungGrid};
constexpr OfficeList kSachkontoList{"sachkonto_sl", "Sachkonten", "sachkonto", {},
                                    kSachkontoGrid};
constexpr OfficeList kLieferantList{"lieferant_sl", "Lieferant", "lieferant", {},
                                    kLieferantGrid};
constexpr OfficeList kBankList{"bank_sl", "Bank", "blz", {}, kBankGrid};
constexpr OfficeList kAnredeList{"anrede_sl", "Anrede", "anrede", {}, kAnredeGrid};
constexpr OfficeList kGruppenList{"gruppen_sl", "Gruppe", "gruppe", {}, kGruppenGrid};
constexpr OfficeList kAdressentypList{"adressentyp_sl", "Adressen Typ", "adressentyp", {},
                                      kAdressentypGrid};
constexpr OfficeList kBestellerList{"besteller_sl", "Besteller", "bestellt", {}, kBestellerGrid};
constexpr OfficeList kMitarbeiterList{"mitarbeiter_sl", "Mitarbeiter", "mitarbeiter", {},
                                      kMitarbeiterGrid};
constexpr OfficeList kOrdertermsList{"orderterms_sl", "Zahlungsbedingungen", "orderterms", {},
                                     kOrdertermsGrid};
constexpr OfficeList kBackadressenList{"backadressen_sl", "Adressen", "backadre", {},
                                       kBackadressenGrid};
constexpr OfficeList kVarvorgList{"varvorg_sl", "Vorgaben", "varvorg", {}, kVarvorgGrid};
constexpr OfficeList kLagerList{"lager_sl", "Lager", "lager", {}, kLagerGrid};
constexpr OfficeList kMailerList{
    "mailer_sl", "Obergruppen", "mailerhdr", {"mailerhdr", "mailerdtl", "gruppe"}, kMailerGrids};
constexpr OfficeList kOrteList{"orte_sl", "Orte", "orte", {}, kOrteGrid};
constexpr OfficeList kOrdertypList{"ordertyp_sl", "Vorgang", "ordertyp", {}, kOrdertypGrid};
constexpr OfficeList kKostenstelleList{"kostenstelle_sl", "Kostenstelle", "kostenstelle", {},
                                       kKostenstelleGrid};
constexpr OfficeList kBauherrList{"bauherr_sl", "Bauherr", "bauherr", {}, kBauherrGrid};
constexpr OfficeList kMakroList{"makro_sl", "Makro", "makro", {}, kMakroGrid};
constexpr OfficeList kLoseList{"lose_sl", "Lose", "lose", {}, kLoseGrid};
constexpr OfficeList kBauabschnittList{"bauabschnitt_sl", "Bauabschnitt", "bauabschnitt", {},
                                       kBauabschnittGrid};
constexpr OfficeList kBauortList{"bauort_sl", "Bauort", "bauort", {}, kBauortGrid};
constexpr OfficeList kBauvorhabenList{"bauvorhaben_sl", "Bauvorhaben", "bauvorhaben", {},
                                      kBauvorhabenGrid};
constexpr OfficeList kBehoerdeList{"behoerde_sl", "Behörde", "behoerde", {}, kBehoerdeGrid};
constexpr OfficeList kGewerkeList{"gewerke_sl", "Gewerk", "gewerke", {}, kGewerkeGrid};
constexpr OfficeList kBackGewerkeList{"backgewerke_sl", "Gewerk", "backgewerke", {},
                                      kBackGewerkeGrid};
constexpr OfficeList kTitelList{"titel_sl", "Titel", "titel", {"gewerke", "titel"}, kTitelGrids};
constexpr OfficeList kLiefgrupList{"liefgrup_sl", "Lieferantengruppe", "liefgrup", {},
                                   kLiefgrupGrid};
constexpr OfficeList kStundenList{"stundenaufloesung_sl", "Stundenauflösung", "stundenauf", {},
                                  kStundenGrid};

constexpr OfficeChooser kXpmFileChooser{"xpm_file_sl", "Bildauswahl", 0,
                                        "Bestimmen Sie das gewünschte Bild."};
constexpr OfficeChooser kXpmContentChooser{"xpm_content_sl", "Bilder Auswahl", 1,
                                           "Bestimmen Sie die gewünschte XPM-Datei."};

// One view per list for the whole run.
template <const OfficeList& List>
ViewRecord* listView = nullptr;
template <const OfficeList& List>
int openList(Widget caller, ViewRecord* owner) {
  return openOfficeList(List, &listView<List>, caller, owner);
}
template <const OfficeChooser& Chooser>
ViewRecord* chooserView = nullptr;
template <const OfficeChooser& Chooser>
int openChooser(Widget caller, ViewRecord* owner) {
  return openOfficeChooser(Chooser, &chooserView<Chooser>, caller, owner);
}

}  // namespace

}  // namespace office

using office::openChooser;
using office::openList;

int versand_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kVersandList>(w, o); }
int land_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kLandList>(w, o); }
int adressen_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kAdressenList>(w, o); }
int steuer_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kSteuerList>(w, o); }
int waehrung_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kWaehrungList>(w, o); }
int sachkonto_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kSachkontoList>(w, o);
}
int lieferant_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kLieferantList>(w, o);
}
int bank_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kBankList>(w, o); }
int anrede_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kAnredeList>(w, o); }
int gruppen_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kGruppenList>(w, o); }
int adressentyp_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kAdressentypList>(w, o);
}
int besteller_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kBestellerList>(w, o);
}
int mitarbeiter_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kMitarbeiterList>(w, o);
}
int orderterms_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kOrdertermsList>(w, o);
}
int backadressen_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kBackadressenList>(w, o);
}
int varvorg_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kVarvorgList>(w, o); }
int lager_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kLagerList>(w, o); }
int mailer_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kMailerList>(w, o); }
int orte_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kOrteList>(w, o); }
int ordertyp_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kOrdertypList>(w, o); }
int kostenstelle_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kKostenstelleList>(w, o);
}
int bauherr_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kBauherrList>(w, o); }
int makro_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kMakroList>(w, o); }
int lose_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kLoseList>(w, o); }
int bauabschnitt_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kBauabschnittList>(w, o);
}
int bauort_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kBauortList>(w, o); }
int bauvorhaben_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kBauvorhabenList>(w, o);
}
int behoerde_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kBehoerdeList>(w, o); }
int gewerke_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kGewerkeList>(w, o); }
int backgewerke_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kBackGewerkeList>(w, o);
}
int titel_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kTitelList>(w, o); }
int liefgrup_sl(Widget w, ViewRecord* o, XtPointer) { return openList<office::kLiefgrupList>(w, o); }
int stundenaufloesung_sl(Widget w, ViewRecord* o, XtPointer) {
  return openList<office::kStundenList>(w, o);
}
int xpm_file_sl(Widget w, ViewRecord* o, XtPointer) {
  return openChooser<office::kXpmFileChooser>(w, o);
}
int xpm_content_sl(Widget w, ViewRecord* o, XtPointer) {
  return openChooser<office::kXpmContentChooser>(w, o);
}

namespace office {

namespace {

template <const OfficeList& List>
constexpr ListEntry entry(ViewRoutine function) {
  return {List.tag, function, &List, &listView<List>};
}
template <const OfficeChooser& Chooser>
constexpr ListEntry chooser(ViewRoutine function) {
  return {Chooser.tag, function, nullptr, &chooserView<Chooser>};
}

const ListEntry kEntries[] = {
    entry<kVersandList>(versand_sl),
    entry<kLandList>(land_sl),
    {"artikel_sl", artikel_sl, &kArticleList, &articleListView},
    {"artikel_by_gewerk_sl", artikel_by_gewerk_sl, &kArticleByTradeList, &articleByTradeView},
    entry<kAdressenList>(adressen_sl),
    {"mandant_sl", mandant_sl, &kClientList, &clientListView},
    entry<kSteuerList>(steuer_sl),
    entry<kWaehrungList>(waehrung_sl),
    entry<kSachkontoList>(sachkonto_sl),
    entry<kLieferantList>(lieferant_sl),
    entry<kBankList>(bank_sl),
    entry<kAnredeList>(anrede_sl),
    entry<kGruppenList>(gruppen_sl),
    entry<kAdressentypList>(adressentyp_sl),
    entry<kBestellerList>(besteller_sl),
    entry<kMitarbeiterList>(mitarbeiter_sl),
    entry<kOrdertermsList>(orderterms_sl),
    entry<kBackadressenList>(backadressen_sl),
    entry<kVarvorgList>(varvorg_sl),
    {"allekonten_sl", allekonten_sl, &kAccountList, &accountListView},
    entry<kLagerList>(lager_sl),
    entry<kMailerList>(mailer_sl),
    entry<kOrteList>(orte_sl),
    {"order_sl", order_sl, &kOrderList, &orderListView},
    entry<kOrdertypList>(ordertyp_sl),
    entry<kKostenstelleList>(kostenstelle_sl),
    entry<kBauherrList>(bauherr_sl),
    entry<kMakroList>(makro_sl),
    entry<kLoseList>(lose_sl),
    entry<kBauabschnittList>(bauabschnitt_sl),
    entry<kBauortList>(bauort_sl),
    entry<kBauvorhabenList>(bauvorhaben_sl),
    entry<kBehoerdeList>(behoerde_sl),
    entry<kGewerkeList>(gewerke_sl),
    entry<kBackGewerkeList>(backgewerke_sl),
    entry<kTitelList>(titel_sl),
    entry<kLiefgrupList>(liefgrup_sl),
    entry<kStundenList>(stundenaufloesung_sl),
    chooser<kXpmFileChooser>(xpm_file_sl),
    chooser<kXpmContentChooser>(xpm_content_sl),
};

}  // namespace

std::span<const ListEntry> officeLists() { return kEntries; }

}  // namespace office
