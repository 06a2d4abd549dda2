// The menus "Gruppe" (the selection of drawing entries) and "Lineal" (help
// lines that support drawing, and the geometric queries). The kernel
// reaches "gruppe_hinzufuegen_toggle" and the highlighted "gruppe_menu" and
// "gruppe_zurueckstufen" by their widget names. Every item of "Lineal" but
// the last runs beside a running command.
#include "menu_tables.h"

namespace talvo_menus {
namespace gruppe_lineal_menus {

const MenuTable kGruppeSpeichern = {
    heading("Gruppe", 'G', "", nullptr, {"Speichern von Gruppen"}, {}),
    {
        item("Speichern", 'G', "", "", command(282), "d_group",
             {"Kopiert gruppierte Einträge extern in neue Zeichnung."},
             {reference("Gruppe"), explained()}),
        item("Auslagern", 'l', "", "", command(283), "d_group2",
             {"Dieses Programm speichert gruppierte Einträge als neue Zeichnung. Diese "
              "gruppierten Einträge werden dann aus der aktuellen Zeichnung entfernt."},
             {reference("Gruppe"), explained()}),
    }};

const MenuTable kGruppe = {
    heading("Gruppe", 'G', "gruppe_menu", "quilmer_group.xpm",
            {"TALVO fasst Einträge zu einer Gruppe zusammen."}, {}),
    {
        item("Zurücksetzen", 'Z', "Alt<Key>0", "Alt 0", command(309), "g_1",
             {"Löst eine Gruppierung auf."}, {explained()}),
        separator(),
        item("Eintrag", 'E', "<Key>F10", "F10", command(285), "g_2",
             {"Wählt einen Eintrag aus."}, {picture("ref_GRUPPE00.jpg"), explained()}),
        item("Ausschnitt Eckpunkte", 'A', "Shift<Key>F10", "Shift F10", command(300), "g_3",
             {"Diese Funktion wählt alle Einträge aus, die mindestens einen Eckpunkt im "
              "Auswahlfenster haben."},
             {picture("ref_DEMO1800.jpg"), explained()}),
        item("Ausschnitt Linien", 'L', "", "", command(290), "g_33",
             {"Diese Funktion wählt alle Einträge aus, die vom Auswahlfenster geschnitten "
              "werden."},
             {explained()}),
        separator(),
        item("Dialog", 'D', "Shift Ctrl<Key>d", "Shift Strg d", command(297), "g_8",
             {"Diese Funktion wählt Einträge über Parameter aus."}, {explained()}),
        separator(),
        item("Farbe", 'F', "", "", command(289), "g_5",
             {"Diese Funktion gruppiert Einträge gleicher Farbe."}, {explained()}),
        item("Element", 'E', "", "", command(410), "g_5",
             {"Diese Funktion wählt gleiche Elemente aus."}, {explained()}),
        item("Wandtyp", 'y', "", "", command(298), "g_13",
             {"Wählt eine Wand über den Wandtyp aus."}, {explained()}),
        item("Außenwand", 'u', "", "", command(302), "hl_18",
             {"Diese Funktion wählt alle Außenwände eines Baukörpers aus."}, {explained()}),
        item("Innenwand", 'n', "", "", command(301), "hl_188",
             {"Diese Funktion wählt alle Innenwände aus."}, {explained()}),
        separator(),
        item("Umgebende Fläche", 'U', "", "", command(287), "hl_189",
             {"Diese Funktion wählt die Kanten der Fläche aus, die den Zeiger umgeben."},
             {label("umgebungsflaeche"), explained()}),
        separator(),
        toggle("Hinzufügen", 'H', "Ctrl<Key>g", "Strg g", command(304),
               "gruppe_hinzufuegen_toggle",
               {"Schaltet das Hinzufügen von Einträgen zur Gruppe ein oder aus."},
               {explained()}),
        item("Invertieren", 'I', "Ctrl<Key>F10", "Strg F10", command(306), "g_14",
             {"Invertiert die Auswahl einer Gruppe."}, {picture("ref_GRINV00.jpg"), explained()}),
        separator(),
        item("Hervorheben", 'e', "", "", command(308), "gruppe_hervorheben",
             {"Diese Funktion blendet alle Einträge aus, die nicht zu einer Gruppe gehören."},
             {picture("ref_GRHER00.jpg"), explained()}),
        item("Zurückstufen", 'c', "", "", command(307), "gruppe_zurueckstufen",
             {"Diese Funktion blendet die restliche Zeichnung wieder ein."}, {explained()}),
        cascade(&kGruppeSpeichern),
        separator(),
        item("Löschen", 'l', "", "", command(305), "g_15", {"Löscht alle gruppierten Einträge."},
             {picture("ref_GRLOE00.jpg"), explained()}),
    }};

const MenuTable kZirkel = {
    heading("Zirkel", 'Z', "lcas1", nullptr, {"Zirkelfunktionen zur Konstruktionsunterstützung"},
            {}),
    {
        item("Kreismittelpunkt Hilfskreuz", 'H', "", "", stack(153), "ci_0",
             {"Diese Funktion stellt den Mittelpunkt eines Kreises als Hilfskreuz dar."},
             {blankText()}),
        item("Distanzen von 2P", '2', "", "", stack(147), "ci_1", {},
             {picture("ref_D2P00.jpg"),
              text("Diese Funktion zeichnet Hilfskreise mit vorgegebenen Abständen um zwei "
                   "Punkte.\nDer Befehl kann während eines anderen Befehls aufgerufen werden; "
                   "dieser läuft danach weiter.")}),
        separator(),
        item("Hilfskreis Mittelpunkt", 'M', "Shift Ctrl<Key>h", "Shift Strg h", stack(155), "ci_2",
             {"Definiert einen Hilfskreis durch seinen Mittelpunkt."},
             {picture("ref_HK00.jpg"), explained()}),
        item("Hilfsbogen Mittelpunkt", 'B', "Shift Ctrl<Key>a", "Shift Strg a", stack(151), "ci_3",
             {"Definiert einen Hilfsbogen über seinen Mittelpunkt."}, {explained()}),
        item("Hilfskreis 3P", '3', "Shift Ctrl<Key>o", "Shift Strg o", stack(154), "ci_4",
             {"Diese Funktion zeichnet einen Hilfskreis durch 3 Punkte."},
             {picture("ref_KREISB00.jpg"), explained()}),
        item("Hilfsbogen 3P", 'P', "Shift Ctrl<Key>l", "Shift Strg l", stack(150), "ci_5",
             {"Diese Funktion zeichnet einen Hilfsbogen durch 3 Punkte."},
             {picture("ref_HB00.jpg"), explained()}),
        separator(),
        item("Schnitte Linie mit Kreis", 'S', "", "", stack(158), "ci_6",
             {"Diese Funktion zeichnet eine Hilfslinie an den Punkten, an denen sich ein Kreis "
              "und eine Linie schneiden."},
             {picture("ref_L2K00.jpg"), explained()}),
        item("Schnitte Kreis mit Kreis", 'K', "", "", stack(157), "ci_7",
             {"Diese Funktion zeichnet eine Hilfslinie durch die Schnittpunkte zweier Kreise."},
             {picture("ref_K2K00.jpg"), explained()}),
        item("Tangenten Punkt an Kreis", 'P', "", "", stack(175), "ci_8",
             {"Diese Funktion zeichnet eine Hilfslinie durch einen Punkt tangential an einen "
              "Kreis."},
             {picture("ref_TPAK00.jpg"), explained()}),
        item("Tangenten Kreis mit Kreis", 'T', "", "", stack(176), "ci_9",
             {"Diese Funktion zeichnet eine Hilfslinie tangential zu zwei Kreisen."},
             {picture("ref_TKAK00.jpg"), explained()}),
    }};

const MenuTable kFlaechenschnitte = {
    heading("Flächenschnitte", 'S', "lcas2", nullptr,
            {"Diese Funktion zeichnet eine Hilfslinie entlang der Schnittlinie von Flächen."}, {}),
    {
        item("Fläche mit Fläche", 'F', "", "", stack(148), "sf_1",
             {"Diese Funktion zeichnet eine Hilfslinie entlang der Schnittfläche zweier "
              "Flächen."},
             {picture("ref_F2F00.jpg"), explained()}),
        item("Linie mit Fläche", 'L', "", "", stack(160), "sf_2",
             {"Diese Funktion zeichnet eine Hilfslinie entlang des Schnitts einer Linie mit "
              "einer Fläche."},
             {picture("ref_L2F01.jpg"), explained()}),
        item("Senkrechte auf Fläche", 'S', "", "", stack(144), "sf_3",
             {"Diese Funktion zeichnet eine Hilfslinie senkrecht auf eine Fläche."},
             {picture("ref_SAF00.jpg"), explained()}),
        item("2 Dachflächen", '2', "", "", stack(172), "sf_4",
             {"Diese Funktion zeichnet die Schnittlinie zweier Dachflächen."},
             {picture("ref_S2D00.jpg"), explained()}),
    }};

const MenuTable kAbfragen = {
    heading("Abfragen", 'A', "lcas3", nullptr, {"Information über geometrische Einträge."}, {}),
    {
        item("Punkt", 'P', "", "", stack(273), "qu_1",
             {"Diese Funktion zeigt die Koordinaten des aktuell gewählten Punktes."},
             {explained()}),
        item("Abstand", 'A', "Shift Ctrl<Key>9", "Shift Strg 9", stack(272), "qu_2",
             {"Zeigt den Abstand zwischen zwei Punkten an."},
             {picture("ref_ADIST00.jpg"), explained()}),
        item("Winkel", 'E', "", "", stack(270), "qu_3",
             {"Zeigt den Winkel eines Eintrags im Raum an."}, {explained()}),
        item("Winkel 2 Linien", 'L', "", "", stack(271), "qu_4",
             {"Diese Funktion zeigt den Winkel zwischen zwei Linien oder Kanten an."},
             {reference("winkelbemassung"), explained()}),
        item("Steigung", 'S', "", "", stack(438), "qu_3",
             {"Zeigt die Steigung einer Linie im Raum an."}, {blankText()}),
    }};

const MenuTable kLineal = {
    heading("Lineal", 'L', "lineal_menu", "quilmer_lineal.xpm",
            {"Funktionen für Hilfslinien, die das Konstruieren unterstützen."}, {}),
    {
        cascade(&kZirkel),
        separator(),
        item("Hilfskreuz 1P", 'K', "", "", stack(156), "hl_1",
             {"Diese Funktion zeichnet ein Hilfskreuz durch einen Punkt."},
             {picture("ref_HKREUZ00.jpg"), explained()}),
        item("Hilfskreuz 2L", 's', "", "", stack(159), "hl_15",
             {"Diese Funktion zeichnet ein Hilfskreuz mittig zwischen zwei Punkte."},
             {picture("ref_GSCHN00.jpg"), explained()}),
        item("Linie verlängern.", 'E', "", "", stack(166), "hl_33",
             {"Verlängert eine Hilfslinie."}, {explained()}),
        item("1P axial", '1', "<Key>F9", "F9", stack(152), "hl_2",
             {"Diese Funktion zeichnet eine Hilfslinie parallel zur X-Achse, Y-Achse oder "
              "Z-Achse."},
             {picture("ref_1PAX01.jpg"), explained()}),
        item("2P frei", '2', "Ctrl<Key>F9", "Strg F9", stack(146), "hl_3",
             {"Diese Funktion zeichnet eine Hilfslinie durch zwei Punkte."},
             {picture("ref_2P00.jpg"), explained()}),
        item("2P & Distanz", 'D', "", "", stack(162), "hl_4",
             {"Diese Funktion zeichnet eine Hilfslinie durch zwei Punkte mit einem Abstand vom "
              "ersten Punkt."},
             {picture("ref_2PDIS00.jpg"), explained()}),
        item("2P geteilt Abschnitt (kleiner anpassen)", 'k', "", "", stack(165), "hl_6",
             {"Teilt eine Strecke durch einen Wert und passt die Teilungen kleiner an."},
             {explained()}),
        item("2P geteilt Abschnitt (größer anpassen)", 'g', "Shift Ctrl<Key>F9", "Shift Strg F9",
             stack(164), "hl_5",
             {"Teilt eine Strecke durch einen Wert und passt die Teilungen größer an."},
             {explained()}),
        item("2P geteilt Teilungsanzahl", 'T', "", "", stack(169), "hl_7",
             {"Teilt eine Strecke durch Ihre Eingabe."},
             {picture("ref_2PGET00.jpg"), explained()}),
        item("1P rechtwinklig", 'r', "", "", stack(168), "hl_8",
             {"Diese Funktion zeichnet eine Hilfslinie durch einen Punkt rechtwinklig zu einer "
              "Kante eines Eintrags."},
             {picture("ref_2PGET01.jpg"), explained()}),
        item("1P parallel", 'p', "", "", stack(145), "hl_9",
             {"Diese Funktion zeichnet eine Hilfslinie parallel zu einem Punkt."},
             {picture("ref_1PP00.jpg"), explained()}),
        item("1P parallel & Distanz", 'P', "Shift<Key>F9", "Shift F9", stack(163), "hl_10",
             {"Diese Funktion zeichnet eine Hilfslinie mit einer Distanz parallel zu einer "
              "Linie."},
             {picture("ref_1PPAR00.jpg"), explained()}),
        item("1P & Raumwinkel", 'R', "Ctrl<Key>9", "Strg 9", stack(143), "hl_11",
             {"Diese Funktion zeichnet eine Hilfslinie durch einen Punkt mit einem Raumwinkel."},
             {picture("ref_1PR00.jpg"), reference("3dkoor"), explained()}),
        item("1P & 2 Linienwinkel", 'L', "", "", stack(149), "hl_12",
             {"Diese Funktion zeichnet eine Hilfslinie, die durch zwei Linienwinkel definiert "
              "wird."},
             {picture("ref_1PL00.jpg"), explained()}),
        item("Winkel an Linie durch 1P", 'W', "", "", stack(167), "hl_122",
             {"Diese Funktion zeichnet eine Hilfslinie durch einen Punkt mit einem Winkel zu "
              "einem bestehenden Eintrag."},
             {picture("ref_NAL00.jpg"), blankText()}),
        item("Winkelhalbierende 2L", 'L', "", "", stack(433), "hl_122",
             {"Diese Funktion zeichnet eine Winkelhalbierende durch einen Punkt. Die "
              "Winkelhalbierende wird mit zwei Linien definiert."},
             {blankText()}),
        item("Hilfsebene an Linie", 'N', "", "", stack(173), "hl_13",
             {"Diese Funktion zeichnet eine Ebenenkonstruktion."}, {explained()}),
        item("Rechteck", 'c', "", "", stack(171), "hl_14",
             {"Diese Funktion zeichnet ein Hilfslinienrechteck."},
             {picture("ref_HREC00.jpg"), explained()}),
        item("Bemaßungsraster", 's', "", "", stack(87), "hl_141",
             {"Diese Funktion zeichnet ein Bemaßungsraster um einen Baukörper."},
             {label("bemassungsraster"), explained()}),
        item("Lauflinie abteilen.", 'a', "", "", stack(174), "hl_16",
             {"Teilt eine Fläche entlang der Flächenkanten in einzelne Abschnitte auf."},
             {picture("ref_LABT00.jpg"), explained()}),
        cascade(&kFlaechenschnitte),
        cascade(&kAbfragen),
        separator(),
        item("Hilfslinien löschen.", 'l', "Alt<Key>9", "Alt 9", command(161), "hl_17",
             {"Löscht alle in der Zeichnung befindlichen Hilfslinien."},
             {picture("ref_HLOE00.jpg"), explained()}),
    }};

}  // namespace gruppe_lineal_menus
}  // namespace talvo_menus

using namespace talvo_menus::gruppe_lineal_menus;

void pulldown_Gruppe(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kGruppe);
}

void pulldown_Lineal(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kLineal);
}
