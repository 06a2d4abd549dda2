// The menus "Gruppe" (the selection of drawing entries) and "Lineal" (help
// lines that support drawing, and the geometric queries). The kernel
// reaches "gruppe_hinzufuegen_toggle" and the highlighted "gruppe_menu" and
// "gruppe_zurueckstufen" by their widget names. Every item of "Lineal" but
// the last runs beside a running command.
#include "menu_tables.h"

namespace talvo_menus {
namespace gruppe_lineal_menus {

// Submenu of kGruppe, which takes its address and so has to come after it. The title and the
// letter 'G' are the same as in the parent, but the widget name "gruppe_menu" belongs to the
// parent alone; copying it here would make the kernel's lookup by name ambiguous. The two entries
// differ in what happens to the current drawing: by the help texts "Speichern" copies the group
// into a new drawing and leaves the originals, while "Auslagern" also removes them. Both use
// command(), like the rest of the group menu.
const MenuTable kGruppeSpeichern = {
    heading("Gruppe", 'G', "", nullptr, {"Speichern von Gruppen"}, {}),
    {
        item("Speichern", 'G', "", "", command(cmd::SaveGroups), "d_group",
             {"Kopiert gruppierte Einträge extern in neue Zeichnung."},
             {reference("Gruppe"), explained()}),
        item("Auslagern", 'l', "", "", command(cmd::SaveGroupsAndDelete), "d_group2",
             {"Dieses Programm speichert gruppierte Einträge als neue Zeichnung. Diese "
              "gruppierten Einträge werden dann aus der aktuellen Zeichnung entfernt."},
             {reference("Gruppe"), explained()}),
    }};

// Each entry, the toggle included, uses command(), so nothing here is meant to run beside another
// command. The selection entries build up the group on which the later ones work: invert, raise,
// save and delete. The two window selections differ by their help texts: with a window from 0 to
// 10, a horizontal line from -5 to 15 through its middle has no corner inside, so "Ausschnitt
// Eckpunkte" passes it over while "Ausschnitt Linien" takes it. "Hervorheben" hides what lies
// outside the group and "Zurückstufen" shows it again, so the two belong together. The wall and
// area entries share the hl_ name prefix with kLineal.
const MenuTable kGruppe = {
    heading("Gruppe", 'G', "gruppe_menu", "quilmer_group.xpm",
            {"TALVO fasst Einträge zu einer Gruppe zusammen."}, {}),
    {
        item("Zurücksetzen", 'Z', "Alt<Key>0", "Alt 0", command(cmd::SelectionReset), "g_1",
             {"Löst eine Gruppierung auf."}, {explained()}),
        separator(),
        item("Eintrag", 'E', "<Key>F10", "F10", command(cmd::Select), "g_2",
             {"Wählt einen Eintrag aus."}, {picture("ref_GRUPPE00.jpg"), explained()}),
        item("Ausschnitt Eckpunkte", 'A', "Shift<Key>F10", "Shift F10",
             command(cmd::SelectByWindow), "g_3",
             {"Diese Funktion wählt alle Einträge aus, die mindestens einen Eckpunkt im "
              "Auswahlfenster haben."},
             {picture("ref_DEMO1800.jpg"), explained()}),
        item("Ausschnitt Linien", 'L', "", "", command(cmd::SelectByCut), "g_33",
             {"Diese Funktion wählt alle Einträge aus, die vom Auswahlfenster geschnitten "
              "werden."},
             {explained()}),
        separator(),
        item("Dialog", 'D', "Shift Ctrl<Key>d", "Shift Strg d", command(cmd::SelectByPenwidth),
             "g_8", {"Diese Funktion wählt Einträge über Parameter aus."}, {explained()}),
        separator(),
        item("Farbe", 'F', "", "", command(cmd::SelectByColor), "g_5",
             {"Diese Funktion gruppiert Einträge gleicher Farbe."}, {explained()}),
        item("Element", 'E', "", "", command(cmd::SelectByLibrary), "g_5",
             {"Diese Funktion wählt gleiche Elemente aus."}, {explained()}),
        item("Wandtyp", 'y', "", "", command(cmd::SelectByWalltype), "g_13",
             {"Wählt eine Wand über den Wandtyp aus."}, {explained()}),
        item("Außenwand", 'u', "", "", command(cmd::SelectOuterWalls), "hl_18",
             {"Diese Funktion wählt alle Außenwände eines Baukörpers aus."}, {explained()}),
        item("Innenwand", 'n', "", "", command(cmd::SelectInnerWalls), "hl_188",
             {"Diese Funktion wählt alle Innenwände aus."}, {explained()}),
        separator(),
        item("Umgebende Fläche", 'U', "", "", command(cmd::SelectByArea), "hl_189",
             {"Diese Funktion wählt die Kanten der Fläche aus, die den Zeiger umgeben."},
             {label("umgebungsflaeche"), explained()}),
        separator(),
        toggle("Hinzufügen", 'H', "Ctrl<Key>g", "Strg g", command(cmd::SelectionAddmode),
               "gruppe_hinzufuegen_toggle",
               {"Schaltet das Hinzufügen von Einträgen zur Gruppe ein oder aus."}, {explained()}),
        item("Invertieren", 'I', "Ctrl<Key>F10", "Strg F10", command(cmd::SelectionInvert), "g_14",
             {"Invertiert die Auswahl einer Gruppe."}, {picture("ref_GRINV00.jpg"), explained()}),
        separator(),
        item("Hervorheben", 'e', "", "", command(cmd::SelectionRaise), "gruppe_hervorheben",
             {"Diese Funktion blendet alle Einträge aus, die nicht zu einer Gruppe gehören."},
             {picture("ref_GRHER00.jpg"), explained()}),
        item("Zurückstufen", 'c', "", "", command(cmd::SelectionLower), "gruppe_zurueckstufen",
             {"Diese Funktion blendet die restliche Zeichnung wieder ein."}, {explained()}),
        cascade(&kGruppeSpeichern),
        separator(),
        item("Löschen", 'l', "", "", command(cmd::SelectionDelete), "g_15",
             {"Löscht alle gruppierten Einträge."}, {picture("ref_GRLOE00.jpg"), explained()}),
    }};

// Submenu of kLineal with circle and arc constructions. Every entry uses stack(), which keeps the
// rule that help lines can be drawn while a command is waiting for its points; a new entry built
// with command() would break it. "Distanzen von 2P" has an empty help list and carries its
// explanation in text() instead, where \n sets the line break. The entry for two circles draws a
// line through their intersections: circles of radius 5 around (0,0) and (6,0) meet at (3,4) and
// (3,-4), so the line is x = 3.
const MenuTable kZirkel = {
    heading("Zirkel", 'Z', "lcas1", nullptr, {"Zirkelfunktionen zur Konstruktionsunterstützung"},
            {}),
    {
        item("Kreismittelpunkt Hilfskreuz", 'H', "", "", stack(cmd::HL_CircleCenterCross), "ci_0",
             {"Diese Funktion stellt den Mittelpunkt eines Kreises als Hilfskreuz dar."},
             {blankText()}),
        item("Distanzen von 2P", '2', "", "", stack(cmd::HL_2PDist), "ci_1", {},
             {picture("ref_D2P00.jpg"),
              text("Diese Funktion zeichnet Hilfskreise mit vorgegebenen Abständen um zwei "
                   "Punkte.\nDer Befehl kann während eines anderen Befehls aufgerufen werden; "
                   "dieser läuft danach weiter.")}),
        separator(),
        item("Hilfskreis Mittelpunkt", 'M', "Shift Ctrl<Key>h", "Shift Strg h",
             stack(cmd::HL_CircleUsingCenter), "ci_2",
             {"Definiert einen Hilfskreis durch seinen Mittelpunkt."},
             {picture("ref_HK00.jpg"), explained()}),
        item("Hilfsbogen Mittelpunkt", 'B', "Shift Ctrl<Key>a", "Shift Strg a",
             stack(cmd::HL_ArcUsingCenter), "ci_3",
             {"Definiert einen Hilfsbogen über seinen Mittelpunkt."}, {explained()}),
        item("Hilfskreis 3P", '3', "Shift Ctrl<Key>o", "Shift Strg o", stack(cmd::HL_CircleUsing3P),
             "ci_4", {"Diese Funktion zeichnet einen Hilfskreis durch 3 Punkte."},
             {picture("ref_KREISB00.jpg"), explained()}),
        item("Hilfsbogen 3P", 'P', "Shift Ctrl<Key>l", "Shift Strg l", stack(cmd::HL_ArcUsing3P),
             "ci_5", {"Diese Funktion zeichnet einen Hilfsbogen durch 3 Punkte."},
             {picture("ref_HB00.jpg"), explained()}),
        separator(),
        item("Schnitte Linie mit Kreis", 'S', "", "", stack(cmd::HL_CutLineArc), "ci_6",
             {"Diese Funktion zeichnet eine Hilfslinie an den Punkten, an denen sich ein Kreis "
              "und eine Linie schneiden."},
             {picture("ref_L2K00.jpg"), explained()}),
        item("Schnitte Kreis mit Kreis", 'K', "", "", stack(cmd::HL_CutArcArc), "ci_7",
             {"Diese Funktion zeichnet eine Hilfslinie durch die Schnittpunkte zweier Kreise."},
             {picture("ref_K2K00.jpg"), explained()}),
        item("Tangenten Punkt an Kreis", 'P', "", "", stack(cmd::HL_Tan1PArc), "ci_8",
             {"Diese Funktion zeichnet eine Hilfslinie durch einen Punkt tangential an einen "
              "Kreis."},
             {picture("ref_TPAK00.jpg"), explained()}),
        item("Tangenten Kreis mit Kreis", 'T', "", "", stack(cmd::HL_TanArcArc), "ci_9",
             {"Diese Funktion zeichnet eine Hilfslinie tangential zu zwei Kreisen."},
             {picture("ref_TKAK00.jpg"), explained()}),
    }};

// Submenu of kLineal for constructions that involve surfaces, again with stack() throughout so
// that a running command can use the result. What the entries start from differs. Two planes that
// are not parallel share a line, for example z = 0 and x = 2 share the line x = 2, z = 0, and
// "Fläche mit Fläche" draws a help line there. "Senkrechte auf Fläche" needs just one surface and
// draws at a right angle to it. Roof surfaces have a command of their own, HL_Roof, rather than
// sharing HL_2PPlane.
const MenuTable kFlaechenschnitte = {
    heading("Flächenschnitte", 'S', "lcas2", nullptr,
            {"Diese Funktion zeichnet eine Hilfslinie entlang der Schnittlinie von Flächen."}, {}),
    {
        item("Fläche mit Fläche", 'F', "", "", stack(cmd::HL_2PPlane), "sf_1",
             {"Diese Funktion zeichnet eine Hilfslinie entlang der Schnittfläche zweier "
              "Flächen."},
             {picture("ref_F2F00.jpg"), explained()}),
        item("Linie mit Fläche", 'L', "", "", stack(cmd::HL_CutPlaneLine), "sf_2",
             {"Diese Funktion zeichnet eine Hilfslinie entlang des Schnitts einer Linie mit "
              "einer Fläche."},
             {picture("ref_L2F01.jpg"), explained()}),
        item("Senkrechte auf Fläche", 'S', "", "", stack(cmd::HL_1PNormal), "sf_3",
             {"Diese Funktion zeichnet eine Hilfslinie senkrecht auf eine Fläche."},
             {picture("ref_SAF00.jpg"), explained()}),
        item("2 Dachflächen", '2', "", "", stack(cmd::HL_Roof), "sf_4",
             {"Diese Funktion zeichnet die Schnittlinie zweier Dachflächen."},
             {picture("ref_S2D00.jpg"), explained()}),
    }};

// Submenu of kLineal whose entries, by their help texts, display a value rather than draw a help
// line. They use stack(), so a user can measure in the middle of a drawing command and then go on
// with it. The distance is taken between two points: from (0,0,0) to (3,4,0) it is 5. "Winkel"
// looks at a single entry in space, while "Winkel 2 Linien" compares two lines or edges, and each
// has its own command. Slope is also separate from angle, so a change to one display does not
// reach the other.
const MenuTable kAbfragen = {
    heading("Abfragen", 'A', "lcas3", nullptr, {"Information über geometrische Einträge."}, {}),
    {
        item("Punkt", 'P', "", "", stack(cmd::QueryPoint), "qu_1",
             {"Diese Funktion zeigt die Koordinaten des aktuell gewählten Punktes."},
             {explained()}),
        item("Abstand", 'A', "Shift Ctrl<Key>9", "Shift Strg 9", stack(cmd::QueryLine), "qu_2",
             {"Zeigt den Abstand zwischen zwei Punkten an."},
             {picture("ref_ADIST00.jpg"), explained()}),
        item("Winkel", 'E', "", "", stack(cmd::QueryAngle), "qu_3",
             {"Zeigt den Winkel eines Eintrags im Raum an."}, {explained()}),
        item("Winkel 2 Linien", 'L', "", "", stack(cmd::QueryAngle2Lines), "qu_4",
             {"Diese Funktion zeigt den Winkel zwischen zwei Linien oder Kanten an."},
             {reference("winkelbemassung"), explained()}),
        item("Steigung", 'S', "", "", stack(cmd::QueryIncrease), "qu_3",
             {"Zeigt die Steigung einer Linie im Raum an."}, {blankText()}),
    }};

// Top-level table that takes the addresses of kZirkel, kFlaechenschnitte and kAbfragen, which must
// stay defined above it. A new help-line entry has to use stack() to remain usable during a
// command; this holds for DimRasterCreate as well. The three ways to divide a distance differ in
// what the user gives. By the help texts two of them take a section length and adjust it: a
// distance of 10 with sections of 3 becomes four parts of 2.5 when adjusted smaller, or three of
// about 3.33 when adjusted bigger. "Teilungsanzahl" takes the number of parts instead.
const MenuTable kLineal = {
    heading("Lineal", 'L', "lineal_menu", "quilmer_lineal.xpm",
            {"Funktionen für Hilfslinien, die das Konstruieren unterstützen."}, {}),
    {
        cascade(&kZirkel),
        separator(),
        item("Hilfskreuz 1P", 'K', "", "", stack(cmd::HL_Cross), "hl_1",
             {"Diese Funktion zeichnet ein Hilfskreuz durch einen Punkt."},
             {picture("ref_HKREUZ00.jpg"), explained()}),
        item("Hilfskreuz 2L", 's', "", "", stack(cmd::HL_CutLineLine), "hl_15",
             {"Diese Funktion zeichnet ein Hilfskreuz mittig zwischen zwei Punkte."},
             {picture("ref_GSCHN00.jpg"), explained()}),
        item("Linie verlängern.", 'E', "", "", stack(cmd::HL_Enlarge), "hl_33",
             {"Verlängert eine Hilfslinie."}, {explained()}),
        item("1P axial", '1', "<Key>F9", "F9", stack(cmd::HL_Axial), "hl_2",
             {"Diese Funktion zeichnet eine Hilfslinie parallel zur X-Achse, Y-Achse oder "
              "Z-Achse."},
             {picture("ref_1PAX01.jpg"), explained()}),
        item("2P frei", '2', "Ctrl<Key>F9", "Strg F9", stack(cmd::HL_2P), "hl_3",
             {"Diese Funktion zeichnet eine Hilfslinie durch zwei Punkte."},
             {picture("ref_2P00.jpg"), explained()}),
        item("2P & Distanz", 'D', "", "", stack(cmd::HL_Dist2P), "hl_4",
             {"Diese Funktion zeichnet eine Hilfslinie durch zwei Punkte mit einem Abstand vom "
              "ersten Punkt."},
             {picture("ref_2PDIS00.jpg"), explained()}),
        item("2P geteilt Abschnitt (kleiner anpassen)", 'k', "", "",
             stack(cmd::HL_DistancePartsSmaller), "hl_6",
             {"Teilt eine Strecke durch einen Wert und passt die Teilungen kleiner an."},
             {explained()}),
        item("2P geteilt Abschnitt (größer anpassen)", 'g', "Shift Ctrl<Key>F9", "Shift Strg F9",
             stack(cmd::HL_DistancePartsBigger), "hl_5",
             {"Teilt eine Strecke durch einen Wert und passt die Teilungen größer an."},
             {explained()}),
        item("2P geteilt Teilungsanzahl", 'T', "", "", stack(cmd::HL_Parts), "hl_7",
             {"Teilt eine Strecke durch Ihre Eingabe."}, {picture("ref_2PGET00.jpg"), explained()}),
        item("1P rechtwinklig", 'r', "", "", stack(cmd::HL_Ortho), "hl_8",
             {"Diese Funktion zeichnet eine Hilfslinie durch einen Punkt rechtwinklig zu einer "
              "Kante eines Eintrags."},
             {picture("ref_2PGET01.jpg"), explained()}),
        item("1P parallel", 'p', "", "", stack(cmd::HL_1PParallel), "hl_9",
             {"Diese Funktion zeichnet eine Hilfslinie parallel zu einem Punkt."},
             {picture("ref_1PP00.jpg"), explained()}),
        item("1P parallel & Distanz", 'P', "Shift<Key>F9", "Shift F9", stack(cmd::HL_DistParallel),
             "hl_10",
             {"Diese Funktion zeichnet eine Hilfslinie mit einer Distanz parallel zu einer "
              "Linie."},
             {picture("ref_1PPAR00.jpg"), explained()}),
        item("1P & Raumwinkel", 'R', "Ctrl<Key>9", "Strg 9", stack(cmd::HL_1PAngle), "hl_11",
             {"Diese Funktion zeichnet eine Hilfslinie durch einen Punkt mit einem Raumwinkel."},
             {picture("ref_1PR00.jpg"), reference("3dkoor"), explained()}),
        item("1P & 2 Linienwinkel", 'L', "", "", stack(cmd::HL_Angle), "hl_12",
             {"Diese Funktion zeichnet eine Hilfslinie, die durch zwei Linienwinkel definiert "
              "wird."},
             {picture("ref_1PL00.jpg"), explained()}),
        item("Winkel an Linie durch 1P", 'W', "", "", stack(cmd::HL_LineAngle), "hl_122",
             {"Diese Funktion zeichnet eine Hilfslinie durch einen Punkt mit einem Winkel zu "
              "einem bestehenden Eintrag."},
             {picture("ref_NAL00.jpg"), blankText()}),
        item("Winkelhalbierende 2L", 'L', "", "", stack(cmd::HL_2LinesHalf), "hl_122",
             {"Diese Funktion zeichnet eine Winkelhalbierende durch einen Punkt. Die "
              "Winkelhalbierende wird mit zwei Linien definiert."},
             {blankText()}),
        item("Hilfsebene an Linie", 'N', "", "", stack(cmd::HL_RoofTriangel), "hl_13",
             {"Diese Funktion zeichnet eine Ebenenkonstruktion."}, {explained()}),
        item("Rechteck", 'c', "", "", stack(cmd::HL_Rectangle), "hl_14",
             {"Diese Funktion zeichnet ein Hilfslinienrechteck."},
             {picture("ref_HREC00.jpg"), explained()}),
        item("Bemaßungsraster", 's', "", "", stack(cmd::DimRasterCreate), "hl_141",
             {"Diese Funktion zeichnet ein Bemaßungsraster um einen Baukörper."},
             {label("bemassungsraster"), explained()}),
        item("Lauflinie abteilen.", 'a', "", "", stack(cmd::HL_StairSteps), "hl_16",
             {"Teilt eine Fläche entlang der Flächenkanten in einzelne Abschnitte auf."},
             {picture("ref_LABT00.jpg"), explained()}),
        cascade(&kFlaechenschnitte),
        cascade(&kAbfragen),
        separator(),
        item("Hilfslinien löschen.", 'l', "Alt<Key>9", "Alt 9", command(cmd::HL_Delete), "hl_17",
             {"Löscht alle in der Zeichnung befindlichen Hilfslinien."},
             {picture("ref_HLOE00.jpg"), explained()}),
    }};

}  // namespace gruppe_lineal_menus
}  // namespace talvo_menus

using namespace talvo_menus::gruppe_lineal_menus;

// kGruppe is a namespace-scope constant and so has internal linkage, which makes this function the
// way for other source files to get the menu built. The save submenu comes along through the
// cascade entry, because kGruppe holds the address of kGruppeSpeichern. Changes to entries,
// shortcuts or help texts belong in the tables. The widget names the kernel looks up also come
// from there, so renaming one means changing the kernel's lookup too, and the compiler does not
// notice a mismatch between such strings.
void pulldown_Gruppe(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kGruppe);
}

// Four tables reach buildMenu through this one argument: kLineal itself and the three submenus it
// points to. All of them are constants with static storage, so nothing here has to be allocated or
// released for them, and calling the function does not alter them. The parent and the description
// belong to the caller and are handed on unchanged. A submenu that is defined above but has no
// cascade entry in kLineal or in one of its submenus would not be part of what is passed here.
void pulldown_Lineal(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kLineal);
}
