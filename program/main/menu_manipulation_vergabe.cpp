// The menus "Manipulation" (moving, turning, placing, mirroring, scaling
// and copying entries, and adjusting the whole drawing) and "Vergabe"
// (textures, the area take-off and the quantity attributes of entries).
#include "menu_tables.h"

namespace talvo_menus {
namespace manipulation_vergabe_menus {

const char kRightHandRule[] =
    "Die Drehrichtung folgt der Rechte-Hand-Regel:\nZeigt der Daumen der rechten Hand in "
    "Richtung der Drehachse, so zeigen die gekrümmten Finger die positive Drehrichtung.";

const MenuTable kNullpunkt = {
    heading("Auf Nullpunkt justieren.", 'Z', "mcas1", nullptr,
            {"Verschiebt einen Eintrag oder eine Gruppe zum Nullpunkt. "}, {}),
    {
        item("Links Oben", 'o', "", "", command(219), "ma_47",
             {"Die Zeichnung wird mit dem linken oberen Eckpunkt auf den Nullpunkt justiert. "},
             {explained()}),
        item("Mittig oben", 'm', "", "", command(222), "ma_49",
             {"Die Zeichnung wird mittig auf den Nullpunkt justiert. "}, {explained()}),
        item("Rechts oben", 'b', "", "", command(225), "ma_48",
             {"Die Zeichnung wird mit dem rechten oberen Eckpunkt auf den Nullpunkt justiert. "},
             {explained()}),
        item("Links Mittig", 'M', "", "", command(218), "ma_50",
             {"Die Zeichnung wird zentriert auf den Nullpunkt gesetzt."}, {explained()}),
        item("Mittig", 'm', "", "", command(220), "ma_49",
             {"Die Zeichnung wird mittig auf den Nullpunkt justiert. "}, {explained()}),
        item("Rechts mittig", 'M', "", "", command(224), "ma_50",
             {"Die Zeichnung wird zentriert auf den Nullpunkt gesetzt."}, {explained()}),
        item("Links Unten", 'l', "", "", command(217), "ma_44",
             {"Die Zeichnung wird mit dem linken unteren Eckpunkt auf den Nullpunkt justiert. "},
             {explained()}),
        item("Mittig unten", 'm', "", "", command(221), "ma_49",
             {"Die Zeichnung wird mittig auf den Nullpunkt justiert. "}, {explained()}),
        item("Rechts unten", 'r', "", "", command(223), "ma_45",
             {"Die Zeichnung wird mit dem rechten unteren Eckpunkt auf den Nullpunkt justiert. "},
             {explained()}),
    }};

const MenuTable kAusrichten = {
    heading("Ausrichten", 'A', "mcas2", nullptr, {"Richtet eine Zeichnung aus."}, {}),
    {
        item("Horizontal", 'i', "", "", command(372), "fe_98",
             {"Richtet eine Zeichnung horizontal aus."}, {explained()}),
        item("Vertikal", 'i', "", "", command(373), "fe_99",
             {"Richtet eine Zeichnung vertikal aus."}, {explained()}),
    }};

const MenuTable kManipulation = {
    heading("Manipulation", 'M', "manip_menu", "quilmer_manip.xpm",
            {"Manipulation von Zeichnungseinträgen"}, {}),
    {
        item("Verschieben", 'v', "<Key>F6", "F6", command(206), "ma_1",
             {"Verschiebt einen Eintrag oder eine Gruppe von Punkt A nach Punkt B."},
             {picture("ref_VERSCH00.jpg"), label("verschieben"), label("manipmenu"),
              reference("Gruppe"), reference("3dkoor"), explained()}),
        item("Drehen", 'd', "Ctrl<Key>F6", "Strg F6", command(216), "ma_2",
             {"Dreht einen Eintrag oder eine Gruppe um eine definierte Achse."},
             {index("Rechte Hand Regel"), picture("ref_DREHEN00.jpg"),
              picture("RechteHandRegel.jpg", "Rechte Handregel"), explained(),
              text(kRightHandRule)}),
        item("Platzieren", 'p', "Ctrl<Key>6", "Strg 6", command(210), "ma_3",
             {"Ermöglicht das freie Platzieren eines Eintrags im dreidimensionalen Raum."},
             {picture("ref_PLAZI00.jpg"), explained()}),
        item("Plan", 'l', "", "", command(211), "ma_4", {},
             {picture("ref_PLAN00.jpg"),
              text("Legt eine Fläche oder eine Gruppe flach auf die XY-Ebene.\nEin laufender "
                   "Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Spiegeln", 's', "", "", command(214), "ma_5",
             {"Spiegelt einen Eintrag oder eine Gruppe entlang einer Achse."},
             {picture("ref_SPIEG00.jpg"), label("spiegeln"), explained()}),
        item("Skalierung Faktor", 'v', "", "", command(212), "ma_6",
             {"Vergrößert oder verkleinert einen Eintrag mit einem bestimmten Faktor"},
             {picture("ref_SKAL00.jpg"), label("skalieren-3werte"), explained()}),
        item("Skalierung Bezugslänge", 's', "", "", command(213), "ma_7",
             {"Vergrößert oder verkleinert einen Eintrag anhand einer Bezugslänge."},
             {label("manip-bezugslaenge"), reference("dxf-import"), explained()}),
        separator(),
        item("Eckpunkte verschieben.", 'v', "Ctrl<Key>F12", "Strg F12", command(208), "e_12",
             {"Die Funktion verschiebt die Eckpunkte von Einträgen oder Gruppen."},
             {picture("ref_ECKP00.jpg"), explained()}),
        item("Eckpunkte auf Fokus", 'k', "", "", command(209), "e_13",
             {"Diese Funktion verschiebt die Eckpunkte von Einträgen oder Gruppen zu einem "
              "Magnetpunkt. "},
             {explained()}),
        item("Skalierung Fixpunkt", 'S', "", "", command(434), "",
             {"Wenn Sie einen Eintrag skalieren, dann sucht das Programm nach einer Trennlinie.",
              "Sofern keine Trennlinie gefunden wird, wird die gesamte Zeichnung skaliert.",
              "Wenn eine Trennlinie gefunden wird, dann wird die Zeichnung jeweils zu beiden "
              "Seiten der Trennlinie gedehnt. Die Größenverhältnisse der unbeteiligten Einträge "
              "bleiben unbeeinflusst.",
              "Ein ideales Beispiel ist ein Tisch, der beliebig skalierbar sein soll. Es soll "
              "aber die Stärke der Tischbeine nicht beeinflusst werden."},
             {blankText()}),
        separator(),
        cascade(&kNullpunkt),
        cascade(&kAusrichten),
        separator(),
        item("Kopieren & Verschieben", 'c', "Ctrl<Key>c", "Strg c", command(56), "ma_8",
             {"Diese Funktion erstellt beliebig viele Kopien eines Eintrags oder einer Gruppe. "
              "Diese werden um eine Strecke verschoben."},
             {picture("ref_KSCHIEB0.jpg"), reference("verschieben"), explained()}),
        item("Kopieren & Drehen", 'r', "Shift Ctrl<Key>F6", "Shift Strg F6", command(60), "ma_9",
             {"Diese Funktion zeichnet beliebig viele Kopien eines Eintrags oder einer Gruppe. "
              "Diese werden um einen Winkel gedreht."},
             {index("Rechte Hand Regel"), picture("ref_KDREHN00.jpg"),
              picture("RechteHandRegel.jpg", "Rechte Handregel"), reference("drehen"),
              explained(), text(kRightHandRule)}),
        item("Kopieren & Platzieren", 'i', "Shift Ctrl<Key>6", "Shift Strg 6", command(57),
             "ma_10",
             {"Diese Funktion zeichnet beliebig viele Kopien eines Eintrags oder einer Gruppe. "
              "Diese können frei platziert werden."},
             {picture("ref_KPLAZ00.jpg"), reference("plazieren"), explained()}),
        item("Kopieren & Spiegeln", 'n', "Alt<Key>6", "Alt 6", command(58), "ma_11",
             {"Diese Funktion zeichnet beliebig viele Kopien eines Eintrags oder einer Gruppe. "
              "Diese werden entlang der X-Achse, Y-Achse oder Z-Achse gespiegelt."},
             {picture("ref_KSPIE00.jpg"), reference("spiegeln"), explained()}),
    }};

const MenuTable kRendern = {
    heading("Rendern", 'R', "", nullptr, {"Visualisierung von dreidimensionalen Daten"}, {}),
    {
        item("Visualisierung", 'C', "", "", command(115), "", {"Startet die Visualisierung."},
             {picture("big_visu1.jpg"), label("animation-bild")}),
        item("Renderpark", 'Q', "", "", command(120), "", {"Startet die Visualisierung."},
             {picture("big_visu2.jpg"), label("renderpark"), label("animation"),
              reference("kamerapunkte"), reference("tessarinparameter"), explained()}),
    }};

const MenuTable kTextur = {
    heading("Textur", 'T', "vcas1", nullptr,
            {"Zuweisen von Oberflächeneigenschaften für dreidimensionale Objekte."}, {}),
    {
        item("Bitmap", 'B', "", "", command(43), "qm_1",
             {"Weist Körpern und Flächen eine Bitmaptextur zu."},
             {picture("bitmapvergabe.jpg", "Die Zuweisungsbox der Bitmap-Texturen"),
              label("bitmap-vergabe"), reference("Gruppe"), reference("Dateiauswahlbox"),
              reference("tessarinparameter"), reference("query-eintrag"), explained()}),
        item("Bump", 'b', "", "", command(44), "qm_2",
             {"Weist Körpern und Flächen eine Textur zur Simulation von Oberflächenstrukturen "
              "zu."},
             {}),
        item("Prozedural", 'P', "", "", command(42), "qm_3",
             {"Weist Körpern und Flächen mathematisch berechnete Oberflächenstrukturen zu."},
             {picture("proztexturvergabe.jpg", "Die Zuweisungsbox der Prozedural-Texturen"),
              label("proztextur-vergabe"), reference("tessarinparameter"), explained()}),
        separator(),
        cascade(&kRendern),
    }};

const MenuTable kFlaechenberechnung = {
    heading("Flächenberechnung", 'M', "", nullptr,
            {"Diese Funktion weist den Flächen Ihres Modells Oberflächeneigenschaften zu."},
            {picture("ref_FLAA00.jpg", "Flächenberechnung")}),
    {
        item("Flächenberechnung", 'A', "", "", command(38), "ve_1",
             {"Diese Funktion weist den Flächen Ihres Modells Oberflächeneigenschaften zu."},
             {picture("aufmassdialog.jpg", "Die Zuweisungsbox der Flächenberechnung"),
              picture("aufmassbild1.jpg", "Modell in der Drahtansicht"),
              picture("aufmassbild1shaded.jpg", "Modell in der Vollansicht"),
              picture("aufmassbild2.jpg", "Welche Räume können nicht per Automat erkannt werden"),
              picture("aufmassbild3.jpg", "Manuell nachzuzeichnende Flächen"),
              picture("aufmassbild4.jpg", "Die Flächenberechnung"),
              picture("aufmassbild5.jpg",
                      "Die Applikationsselektion unter Gruppe für Flächenberechnungs-Flächen"),
              picture("aufmassbild6.jpg", "Die hervorgehobene Gruppe der Flächenberechnung"),
              picture("aufmassbild7.jpg", "Die Flächenberechnung als Zwischenprotokoll"),
              label("flaechenaufteilung"), label("aufmass-dialog"), label("aufmass-1"),
              label("aufmass-2"), label("aufmass-3"), label("aufmass-4"), label("aufmass-5"),
              label("aufmass-6"), label("aufmass-7"), label("aufmass-8"),
              reference("aufmass-ausgabe"), reference("aufmassberechnung"),
              reference("auswahl-applikation"), reference("aufmass-ausgabe"), explained(),
              text("Im Dialog der Flächenberechnung geben Sie jeder Fläche ihre Raumnummer, ihre "
                   "Nutzung und ihre Berechnungsart."),
              text("Das Modell wird zuerst in der Drahtansicht geprüft:\nJeder Raum soll als "
                   "geschlossene Fläche vorliegen."),
              text("In der Vollansicht sehen Sie, welche Flächen schon eine Zuweisung haben."),
              text("Räume, die nicht von Wänden umschlossen sind, werden nicht per Automat "
                   "erkannt."),
              text("Diese Flächen zeichnen Sie von Hand nach, bevor Sie ihnen die Werte "
                   "zuweisen."),
              text("Die Flächenberechnung summiert die Flächen je Raum und je Nutzung."),
              text("Unter Gruppe wählen Sie mit der Applikationsselektion alle Flächen der "
                   "Flächenberechnung aus."),
              text("Hervorgehoben zeigt die Gruppe, ob jede Fläche erfasst ist."),
              text("Ein Zwischenprotokoll listet jede Fläche mit ihren Werten."),
              text("Die Ausgabe der Flächenberechnung liest die Werte aus der Zeichnung aus.")}),
        separator(),
        item("Flächenberechnung Ausgabe", 'A', "", "", command(121), "",
             {"Diese Funktion liest Flächenberechnungen aus der Zeichnung aus."},
             {label("aufmass-ausgabe"), reference("aufmassberechnung"), explained()}),
    }};

const MenuTable kMassen = {
    heading("Massen", 'M', "", nullptr, {"Weist Zeichnungsattribut Massen zu."}, {}),
    {
        item("Länge", 'L', "", "", command(21), "ve_7",
             {"Weist einem Eintrag das AVA-Attribut 'Länge' zu."}, {explained()}),
        item("Fläche", 'F', "", "", command(20), "ve_8",
             {"Weist einem Eintrag das AVA-Attribut 'Fläche' zu."}, {explained()}),
        item("Volumen", 'V', "", "", command(27), "ve_9",
             {"Weist einem Eintrag das AVA-Attribut 'Volumen' zu."}, {explained()}),
        item("Umfang einer Fläche", 'U', "", "", command(19), "ve_10",
             {"Weist einem Eintrag das AVA-Attribut 'Flächenumfang' zu."}, {explained()}),
        item("Oberfläche des Körpers", 'O', "", "", command(25), "ve_11",
             {"Weist einem Eintrag das AVA-Attribut 'Körperoberfläche' zu."}, {explained()}),
        item("Oberfläche des Körpers / 2", 'b', "", "", command(26), "ve_12",
             {"Weist einem Eintrag das AVA-Attribut 'Körperoberfläche / 2' zu."}, {explained()}),
        item("Stück (Element)", 'S', "", "", command(24), "ve_13",
             {"Weist einem Eintrag das AVA-Attribut Stück zu."}, {explained()}),
        separator(),
        item("Wandbodenfläche", 'f', "", "", command(37), "ve_14",
             {"Weist einem Eintrag das AVA-Attribut 'Wandbodenfläche' zu."}, {explained()}),
        item("Wandvolumen", 'v', "", "", command(36), "ve_15",
             {"Weist einem Eintrag das AVA-Attribut 'Wandvolumen' zu."}, {explained()}),
        separator(),
        item("Wandlänge", 'n', "", "", command(32), "ve_16",
             {"Weist einem Eintrag das AVA-Attribut 'Wandlänge' zu."}, {explained()}),
        item("Wandlänge innen", 'l', "", "", command(28), "ve_17",
             {"Weist einem Eintrag das AVA-Attribut 'Wandinnenlänge' zu."}, {explained()}),
        item("Wandlänge außen", 'l', "", "", command(33), "ve_18",
             {"Weist einem Eintrag das AVA-Attribut 'Wandaußenlänge' zu."}, {explained()}),
        item("Wandlänge innen und außen", 'n', "", "", command(29), "ve_19",
             {"Weist einem Eintrag das AVA-Attribut 'Wandinnenlänge und Außenlänge' zu."},
             {explained()}),
        separator(),
        item("Wandfläche", 'f', "", "", command(35), "ve_20",
             {"Weist einem Eintrag das AVA-Attribut 'Wandfläche' zu."}, {explained()}),
        item("Wandfläche innen", 'f', "", "", command(31), "ve_21",
             {"Weist einem Eintrag das AVA-Attribut 'Wandinnenfläche' zu."}, {explained()}),
        item("Wandfläche außen", 'c', "", "", command(34), "ve_22",
             {"Weist einem Eintrag das AVA-Attribut 'Wandaußenfläche' zu."}, {explained()}),
        item("Wandfläche innen und außen", 'I', "", "", command(30), "ve_23",
             {"Weist einem Eintrag das AVA-Attribut 'Wandinnenfläche und Wandaußenfläche' zu."},
             {explained()}),
        separator(),
        item("Größte Länge", 'r', "", "", command(23), "ve_24",
             {"Weist einem Eintrag das AVA-Attribut 'größte Länge' zu."}, {explained()}),
        item("Größte Fläche", 'F', "", "", command(22), "ve_25",
             {"Weist einem Eintrag das AVA-Attribut 'größte Fläche' zu."}, {explained()}),
        separator(),
        item("Massen Ausgabe", 'M', "", "", command(114), "",
             {"Diese Funktion liest Massen aus Zeichnung aus."},
             {reference("massenberechnung"), explained()}),
    }};

const MenuTable kVergabe = {
    heading("Vergabe", 'V', "verg_menu", "quilmer_vergabe.xpm",
            {"Diese Funktion fügt Einträgen Informationen hinzu."}, {}),
    {
        cascade(&kTextur),
        cascade(&kFlaechenberechnung),
        cascade(&kMassen),
    }};

}  // namespace manipulation_vergabe_menus
}  // namespace talvo_menus

using namespace talvo_menus::manipulation_vergabe_menus;

void pulldown_Manipulation(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kManipulation);
}

void pulldown_Vergabe(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kVergabe);
}
