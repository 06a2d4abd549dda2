// The menus "Manipulation" (moving, turning, placing, mirroring, scaling
// and copying entries, and adjusting the whole drawing) and "Vergabe"
// (textures, the area take-off and the quantity attributes of entries).
#include "menu_tables.h"

namespace talvo_menus {
namespace manipulation_vergabe_menus {

// Two menus of a drawing program are laid out here as constant tables and turned into widgets on
// request. A table joins a heading with its entries, and an item() binds a label, keys and help
// material to one command. Submenus are linked by address through cascade(), so a table must stand
// above the one that opens it: kRendern leads into kTextur, and that into kVergabe. The functions
// at the end hand the root tables to buildMenu(). This string serves both turning entries: about a
// Z axis pointing at the viewer, a positive angle turns X towards Y.
const char kRightHandRule[] =
    "Die Drehrichtung folgt der Rechte-Hand-Regel:\nZeigt der Daumen der rechten Hand in "
    "Richtung der Drehachse, so zeigen die gekrümmten Finger die positive Drehrichtung.";

// The nine entries form a three by three grid, read row by row: top, middle, bottom, and within a
// row left, middle, right. The label names the horizontal position first, as the command does, so
// "Links Oben" goes with ModellOrigin2LeftTop. The corners have their own ids and descriptions,
// while the three entries of the middle column share "ma_49" and one description, and the left and
// right middle share "ma_50". For those, only the label and the command tell one entry from the
// next, so keep the two in step when rows are moved or copied.
const MenuTable kNullpunkt = {
    heading("Auf Nullpunkt justieren.", 'Z', "mcas1", nullptr,
            {"Verschiebt einen Eintrag oder eine Gruppe zum Nullpunkt. "}, {}),
    {
        item("Links Oben", 'o', "", "", command(cmd::ModellOrigin2LeftTop), "ma_47",
             {"Die Zeichnung wird mit dem linken oberen Eckpunkt auf den Nullpunkt justiert. "},
             {explained()}),
        item("Mittig oben", 'm', "", "", command(cmd::ModellOrigin2MiddleTop), "ma_49",
             {"Die Zeichnung wird mittig auf den Nullpunkt justiert. "}, {explained()}),
        item("Rechts oben", 'b', "", "", command(cmd::ModellOrigin2RightTop), "ma_48",
             {"Die Zeichnung wird mit dem rechten oberen Eckpunkt auf den Nullpunkt justiert. "},
             {explained()}),
        item("Links Mittig", 'M', "", "", command(cmd::ModellOrigin2LeftMiddle), "ma_50",
             {"Die Zeichnung wird zentriert auf den Nullpunkt gesetzt."}, {explained()}),
        item("Mittig", 'm', "", "", command(cmd::ModellOrigin2Middle), "ma_49",
             {"Die Zeichnung wird mittig auf den Nullpunkt justiert. "}, {explained()}),
        item("Rechts mittig", 'M', "", "", command(cmd::ModellOrigin2RightMiddle), "ma_50",
             {"Die Zeichnung wird zentriert auf den Nullpunkt gesetzt."}, {explained()}),
        item("Links Unten", 'l', "", "", command(cmd::ModellOrigin2LeftBottom), "ma_44",
             {"Die Zeichnung wird mit dem linken unteren Eckpunkt auf den Nullpunkt justiert. "},
             {explained()}),
        item("Mittig unten", 'm', "", "", command(cmd::ModellOrigin2MiddleBottom), "ma_49",
             {"Die Zeichnung wird mittig auf den Nullpunkt justiert. "}, {explained()}),
        item("Rechts unten", 'r', "", "", command(cmd::ModellOrigin2RightBottom), "ma_45",
             {"Die Zeichnung wird mit dem rechten unteren Eckpunkt auf den Nullpunkt justiert. "},
             {explained()}),
    }};

// Both commands act on the whole drawing, which is why they sit in a cascade beside kNullpunkt and
// not among the entries that move or turn a single entry or group. The pair differs in label,
// command, id and description, so a further direction needs all four changed.
const MenuTable kAusrichten = {
    heading("Ausrichten", 'A', "mcas2", nullptr, {"Richtet eine Zeichnung aus."}, {}),
    {
        item("Horizontal", 'i', "", "", command(cmd::ViewDrawing2Horizontal), "fe_98",
             {"Richtet eine Zeichnung horizontal aus."}, {explained()}),
        item("Vertikal", 'i', "", "", command(cmd::ViewDrawing2Vertical), "fe_99",
             {"Richtet eine Zeichnung vertikal aus."}, {explained()}),
    }};

// The separators split the table into changes to an entry or group, work on corner points and the
// scaling limit, the two cascades for the whole drawing, and the copying variants. A key is given
// twice: "Ctrl<Key>F6" is the Xt form that binds it, "Strg F6" the text for the user, so change
// both together. Copying often adds a modifier to the plain key: turning has Ctrl F6, copying with
// turning Shift Ctrl F6. Names in label() are the targets of reference(), so renaming
// "verschieben" or "spiegeln" must also reach the copying entries that refer to them.
const MenuTable kManipulation = {
    heading("Manipulation", 'M', "manip_menu", "quilmer_manip.xpm",
            {"Manipulation von Zeichnungseinträgen"}, {}),
    {
        item("Verschieben", 'v', "<Key>F6", "F6", command(cmd::ManipMove), "ma_1",
             {"Verschiebt einen Eintrag oder eine Gruppe von Punkt A nach Punkt B."},
             {picture("ref_VERSCH00.jpg"), label("verschieben"), label("manipmenu"),
              reference("Gruppe"), reference("3dkoor"), explained()}),
        item("Drehen", 'd', "Ctrl<Key>F6", "Strg F6", command(cmd::ManipTurn), "ma_2",
             {"Dreht einen Eintrag oder eine Gruppe um eine definierte Achse."},
             {index("Rechte Hand Regel"), picture("ref_DREHEN00.jpg"),
              picture("RechteHandRegel.jpg", "Rechte Handregel"), explained(),
              text(kRightHandRule)}),
        item("Platzieren", 'p', "Ctrl<Key>6", "Strg 6", command(cmd::ManipPlace), "ma_3",
             {"Ermöglicht das freie Platzieren eines Eintrags im dreidimensionalen Raum."},
             {picture("ref_PLAZI00.jpg"), explained()}),
        item("Plan", 'l', "", "", command(cmd::ManipPlan), "ma_4", {},
             {picture("ref_PLAN00.jpg"),
              text("Legt eine Fläche oder eine Gruppe flach auf die XY-Ebene.\nEin laufender "
                   "Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Spiegeln", 's', "", "", command(cmd::ManipSym), "ma_5",
             {"Spiegelt einen Eintrag oder eine Gruppe entlang einer Achse."},
             {picture("ref_SPIEG00.jpg"), label("spiegeln"), explained()}),
        item("Skalierung Faktor", 'v', "", "", command(cmd::ManipScale), "ma_6",
             {"Vergrößert oder verkleinert einen Eintrag mit einem bestimmten Faktor"},
             {picture("ref_SKAL00.jpg"), label("skalieren-3werte"), explained()}),
        item("Skalierung Bezugslänge", 's', "", "", command(cmd::ManipScaleReflength), "ma_7",
             {"Vergrößert oder verkleinert einen Eintrag anhand einer Bezugslänge."},
             {label("manip-bezugslaenge"), reference("dxf-import"), explained()}),
        separator(),
        item("Eckpunkte verschieben.", 'v', "Ctrl<Key>F12", "Strg F12",
             command(cmd::ManipMoveUsingBox), "e_12",
             {"Die Funktion verschiebt die Eckpunkte von Einträgen oder Gruppen."},
             {picture("ref_ECKP00.jpg"), explained()}),
        item("Eckpunkte auf Fokus", 'k', "", "", command(cmd::ManipMoveUsingMagnetic), "e_13",
             {"Diese Funktion verschiebt die Eckpunkte von Einträgen oder Gruppen zu einem "
              "Magnetpunkt. "},
             {explained()}),
        item("Skalierung Fixpunkt", 'S', "", "", command(cmd::PolygonScaleLimiterCreate), "",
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
        item("Kopieren & Verschieben", 'c', "Ctrl<Key>c", "Strg c", command(cmd::CopyMove), "ma_8",
             {"Diese Funktion erstellt beliebig viele Kopien eines Eintrags oder einer Gruppe. "
              "Diese werden um eine Strecke verschoben."},
             {picture("ref_KSCHIEB0.jpg"), reference("verschieben"), explained()}),
        item("Kopieren & Drehen", 'r', "Shift Ctrl<Key>F6", "Shift Strg F6", command(cmd::CopyTurn),
             "ma_9",
             {"Diese Funktion zeichnet beliebig viele Kopien eines Eintrags oder einer Gruppe. "
              "Diese werden um einen Winkel gedreht."},
             {index("Rechte Hand Regel"), picture("ref_KDREHN00.jpg"),
              picture("RechteHandRegel.jpg", "Rechte Handregel"), reference("drehen"), explained(),
              text(kRightHandRule)}),
        item("Kopieren & Platzieren", 'i', "Shift Ctrl<Key>6", "Shift Strg 6",
             command(cmd::CopyPlace), "ma_10",
             {"Diese Funktion zeichnet beliebig viele Kopien eines Eintrags oder einer Gruppe. "
              "Diese können frei platziert werden."},
             {picture("ref_KPLAZ00.jpg"), reference("plazieren"), explained()}),
        item("Kopieren & Spiegeln", 'n', "Alt<Key>6", "Alt 6", command(cmd::CopySym), "ma_11",
             {"Diese Funktion zeichnet beliebig viele Kopien eines Eintrags oder einer Gruppe. "
              "Diese werden entlang der X-Achse, Y-Achse oder Z-Achse gespiegelt."},
             {picture("ref_KSPIE00.jpg"), reference("spiegeln"), explained()}),
    }};

// Two separate commands start a visualisation, and their descriptions are the same, so the label
// and the pictures have to show the user which is which. Neither entry has a key or an id; the
// empty strings keep the argument positions filled. The labels "animation-bild", "renderpark" and
// "animation" are names that help pages can refer to, so they should stay as they are when an
// entry is reworded or moved to another table.
const MenuTable kRendern = {
    heading("Rendern", 'R', "", nullptr, {"Visualisierung von dreidimensionalen Daten"}, {}),
    {
        item("Visualisierung", 'C', "", "", command(cmd::Drawing2Tessarin), "",
             {"Startet die Visualisierung."}, {picture("big_visu1.jpg"), label("animation-bild")}),
        item("Renderpark", 'Q', "", "", command(cmd::Drawing2RenderPark), "",
             {"Startet die Visualisierung."},
             {picture("big_visu2.jpg"), label("renderpark"), label("animation"),
              reference("kamerapunkte"), reference("tessarinparameter"), explained()}),
    }};

// Assigning comes first and rendering last: the three entries give bodies and faces a bitmap, a
// simulated surface relief or a calculated pattern, and the cascade below the separator then shows
// the result. The command for the calculated pattern is the plain Attrib_Texture, without a suffix
// like those of its two neighbours. "Bump" passes an empty list of help material, which is a valid
// value and leaves its description as the only help text. The address of kRendern is taken here,
// so that table has to stay above this one.
const MenuTable kTextur = {
    heading("Textur", 'T', "vcas1", nullptr,
            {"Zuweisen von Oberflächeneigenschaften für dreidimensionale Objekte."}, {}),
    {
        item("Bitmap", 'B', "", "", command(cmd::Attrib_TextureBitmap), "qm_1",
             {"Weist Körpern und Flächen eine Bitmaptextur zu."},
             {picture("bitmapvergabe.jpg", "Die Zuweisungsbox der Bitmap-Texturen"),
              label("bitmap-vergabe"), reference("Gruppe"), reference("Dateiauswahlbox"),
              reference("tessarinparameter"), reference("query-eintrag"), explained()}),
        item("Bump", 'b', "", "", command(cmd::Attrib_TextureBump), "qm_2",
             {"Weist Körpern und Flächen eine Textur zur Simulation von Oberflächenstrukturen "
              "zu."},
             {}),
        item("Prozedural", 'P', "", "", command(cmd::Attrib_Texture), "qm_3",
             {"Weist Körpern und Flächen mathematisch berechnete Oberflächenstrukturen zu."},
             {picture("proztexturvergabe.jpg", "Die Zuweisungsbox der Prozedural-Texturen"),
              label("proztextur-vergabe"), reference("tessarinparameter"), explained()}),
        separator(),
        cascade(&kRendern),
    }};

// The two entries are the two ends of one workflow: Attrib_Floor stores values with the faces in
// the drawing, and Drawing2Roomareas reads them back, so the output has nothing to report for a
// face that was not assigned. The help texts follow the same order: check the wireframe, trace by
// hand the rooms that walls do not enclose, assign the values, then print. They describe a sum per
// room and per use, so faces of 12 and 8 with the same room and use count as 20. The first entry
// refers to "aufmass-ausgabe", which the second one defines; rename both together.
const MenuTable kFlaechenberechnung = {
    heading("Flächenberechnung", 'M', "", nullptr,
            {"Diese Funktion weist den Flächen Ihres Modells Oberflächeneigenschaften zu."},
            {picture("ref_FLAA00.jpg", "Flächenberechnung")}),
    {
        item("Flächenberechnung", 'A', "", "", command(cmd::Attrib_Floor), "ve_1",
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
        item("Flächenberechnung Ausgabe", 'A', "", "", command(cmd::Drawing2Roomareas), "",
             {"Diese Funktion liest Flächenberechnungen aus der Zeichnung aus."},
             {label("aufmass-ausgabe"), reference("aufmassberechnung"), explained()}),
    }};

// Each entry but the last assigns a quantity attribute, and the last reads the quantities out of
// the drawing, so it belongs after the assignments. The ids run without a gap from "ve_7" to
// "ve_25" in menu order, following "ve_1" in kFlaechenberechnung; a new entry in between needs an
// id that is not taken. Some names differ from the label: Attrib_Calc_Aequator stands behind the
// perimeter of a face. Attrib_Calc_Surface2 is labelled as half the surface of a body: a cube with
// edge 2 has a surface of 24, which makes 12. Walls have separate inner, outer and combined
// variants.
const MenuTable kMassen = {
    heading("Massen", 'M', "", nullptr, {"Weist Zeichnungsattribut Massen zu."}, {}),
    {
        item("Länge", 'L', "", "", command(cmd::Attrib_Calc_Length), "ve_7",
             {"Weist einem Eintrag das AVA-Attribut 'Länge' zu."}, {explained()}),
        item("Fläche", 'F', "", "", command(cmd::Attrib_Calc_Area), "ve_8",
             {"Weist einem Eintrag das AVA-Attribut 'Fläche' zu."}, {explained()}),
        item("Volumen", 'V', "", "", command(cmd::Attrib_Calc_Volume), "ve_9",
             {"Weist einem Eintrag das AVA-Attribut 'Volumen' zu."}, {explained()}),
        item("Umfang einer Fläche", 'U', "", "", command(cmd::Attrib_Calc_Aequator), "ve_10",
             {"Weist einem Eintrag das AVA-Attribut 'Flächenumfang' zu."}, {explained()}),
        item("Oberfläche des Körpers", 'O', "", "", command(cmd::Attrib_Calc_Surface), "ve_11",
             {"Weist einem Eintrag das AVA-Attribut 'Körperoberfläche' zu."}, {explained()}),
        item("Oberfläche des Körpers / 2", 'b', "", "", command(cmd::Attrib_Calc_Surface2), "ve_12",
             {"Weist einem Eintrag das AVA-Attribut 'Körperoberfläche / 2' zu."}, {explained()}),
        item("Stück (Element)", 'S', "", "", command(cmd::Attrib_Calc_Pieces), "ve_13",
             {"Weist einem Eintrag das AVA-Attribut Stück zu."}, {explained()}),
        separator(),
        item("Wandbodenfläche", 'f', "", "", command(cmd::Attrib_Calc_WallbottomArea), "ve_14",
             {"Weist einem Eintrag das AVA-Attribut 'Wandbodenfläche' zu."}, {explained()}),
        item("Wandvolumen", 'v', "", "", command(cmd::Attrib_Calc_WallVolume), "ve_15",
             {"Weist einem Eintrag das AVA-Attribut 'Wandvolumen' zu."}, {explained()}),
        separator(),
        item("Wandlänge", 'n', "", "", command(cmd::Attrib_Calc_WallLength), "ve_16",
             {"Weist einem Eintrag das AVA-Attribut 'Wandlänge' zu."}, {explained()}),
        item("Wandlänge innen", 'l', "", "", command(cmd::Attrib_Calc_WallInnerLength), "ve_17",
             {"Weist einem Eintrag das AVA-Attribut 'Wandinnenlänge' zu."}, {explained()}),
        item("Wandlänge außen", 'l', "", "", command(cmd::Attrib_Calc_WallOuterLength), "ve_18",
             {"Weist einem Eintrag das AVA-Attribut 'Wandaußenlänge' zu."}, {explained()}),
        item("Wandlänge innen und außen", 'n', "", "",
             command(cmd::Attrib_Calc_WallInnerOuterLength), "ve_19",
             {"Weist einem Eintrag das AVA-Attribut 'Wandinnenlänge und Außenlänge' zu."},
             {explained()}),
        separator(),
        item("Wandfläche", 'f', "", "", command(cmd::Attrib_Calc_WallSurface), "ve_20",
             {"Weist einem Eintrag das AVA-Attribut 'Wandfläche' zu."}, {explained()}),
        item("Wandfläche innen", 'f', "", "", command(cmd::Attrib_Calc_WallInnerSurface), "ve_21",
             {"Weist einem Eintrag das AVA-Attribut 'Wandinnenfläche' zu."}, {explained()}),
        item("Wandfläche außen", 'c', "", "", command(cmd::Attrib_Calc_WallOuterSurface), "ve_22",
             {"Weist einem Eintrag das AVA-Attribut 'Wandaußenfläche' zu."}, {explained()}),
        item("Wandfläche innen und außen", 'I', "", "",
             command(cmd::Attrib_Calc_WallInnerOuterSurface), "ve_23",
             {"Weist einem Eintrag das AVA-Attribut 'Wandinnenfläche und Wandaußenfläche' zu."},
             {explained()}),
        separator(),
        item("Größte Länge", 'r', "", "", command(cmd::Attrib_Calc_MaxLength), "ve_24",
             {"Weist einem Eintrag das AVA-Attribut 'größte Länge' zu."}, {explained()}),
        item("Größte Fläche", 'F', "", "", command(cmd::Attrib_Calc_MaxArea), "ve_25",
             {"Weist einem Eintrag das AVA-Attribut 'größte Fläche' zu."}, {explained()}),
        separator(),
        item("Massen Ausgabe", 'M', "", "", command(cmd::Drawing2Calculation), "",
             {"Diese Funktion liest Massen aus Zeichnung aus."},
             {reference("massenberechnung"), explained()}),
    }};

// This root table holds no command of its own, only the three cascades, so a new assignment
// belongs in one of the tables above or in a further cascade. Like kManipulation it names a pixmap
// in its heading, where the submenus pass nullptr. The cascades keep pointers and not copies; that
// works because the tables are namespace-scope constants and live as long as the program runs.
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

// Defined outside the namespaces so that other files can call it by its global name, while the
// table itself, a namespace-scope constant, has internal linkage and can be named only here. The
// using directive above is what lets the body write kManipulation without a qualifier.
void pulldown_Manipulation(Widget parent, MenuDescription* description) {
  // Handing over the root table is enough, because the addresses of kNullpunkt and kAusrichten are
  // stored in it. The tables are filled by function calls such as heading() and item(), so this
  // should run after static initialisation, that is from main() onwards; an initialiser in another
  // file could meet a table that is not filled yet.
  talvo_menus::buildMenu(parent, description, kManipulation);
}

// The counterpart of pulldown_Manipulation for the second root table. Parent and description are
// passed on unchanged, so both functions put the same demands on their caller, and the choice of
// table is their only difference.
void pulldown_Vergabe(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kVergabe);
}
