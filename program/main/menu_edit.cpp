// The menu "Edit": undo and redo, one cascade per kind of construction
// (lines, circles and arcs, surfaces, solids here; walls, roofs, texts,
// dimensions, lights and cuts in menu_edit_building.cpp), the line
// attributes, the current point and the deletion of an entry.
#include "menu_tables.h"

namespace talvo_menus {
namespace edit_menu {

// A bare vector of rows and no MenuTable, because these two entries get no cascade of their own:
// kEdit takes them in with part(), so they stand directly in "Edit" and need no heading. The
// separator after them belongs to kEdit. Their characters 'z' and 'v' share one level with the
// rows of kEdit, none of which uses them; a new row there should leave them free.
const std::vector<MenuRow> kZurueckVorwaerts = {
    item("Zurück", 'z', "Ctrl<Key>z", "Strg z", command(cmd::Undo), "",
         {"Diese Funktion macht die letzten Zeichnungsänderungen rückgängig."},
         {reference("historie"), explained()}),
    item("Vorwärts", 'v', "", "", command(cmd::Redo), "",
         {"Stellt die letzte Zeichnungsänderung wieder her."},
         {reference("historie"), explained()}),
};

// LineTrim changes one line by a new corner point, while LinesTrimCut and LinesTrimConnect need
// two lines. The two roundings also take two lines and differ in direction, towards the crossing
// point (Knot) or away from it (Space), so swapped cmd:: values would show only once the arc is
// drawn. The seven characters differ from each other: "Trimmen 1L." takes '1', and of the two
// "Trimmen 2L" entries one takes '2' and the other 'V'.
const MenuTable kLinie = {
    heading("Linie", 'L', "", "LineCreate.xpm", {"Zeichnen und ändern von Linien."}, {}),
    {
        item("Linie", 'L', "Shift<Key>F2", "Shift-F2", command(cmd::LineCreate), "",
             {"Diese Funktion zeichnet Linie zwischen zwei Punkten."},
             {picture("ref_LINIE00.jpg"), reference("linienparameter"),
              text("Linie zeichnet eine Linie zwischen zwei Punkten."),
              text("Den ersten Punkt setzen Sie mit der Maus oder über die Tastatur."),
              text("Jeder weitere Punkt beginnt eine neue Linie am Endpunkt der vorigen."),
              text("Die Linienparameter wie Farbe, Stift und Linientyp werden aus den aktuellen "
                   "Einstellungen übernommen.")}),
        item("Trimmen 1L.", '1', "", "", command(cmd::LineTrim), "",
             {"Fügt einer Linie einen neuen Eckpunkt hinzu."},
             {explained()}),
        item("Trimmen 2L Trennen.", '2', "", "", command(cmd::LinesTrimCut), "",
             {"Dieses Programm trennt zwei Linien in zwei Teilstücke."},
             {explained()}),
        item("Trimmen 2L Verbinden.", 'V', "", "", command(cmd::LinesTrimConnect), "",
             {"Dieses Programm verbindet zwei Linien an deren Kreuzungspunkt."},
             {explained()}),
        item("Runden (zum Knotenpunkt hin)", 'K', "", "", command(cmd::LinesFiletUsingDirectionKnot), "",
             {"Diese Funktion zeichnet eine Rundung zum Kreuzungspunkt zweier Linien."},
             {picture("ref_RUNDUNG0.jpg"), explained()}),
        item("Runden (vom Knotenpunkt weg)", 'w', "", "", command(cmd::LinesFiletUsingDirectionSpace), "",
             {"Diese Funktion zeichnet eine Rundung vom Kreuzungspunkt zweier Linien weg."},
             {picture("ref_RUNDUNG0.jpg"), explained()}),
        separator(),
        item("Spirale", 'S', "", "", command(cmd::SpiralCreate), "", {"Diese Funktion zeichnet eine Spirale."},
             {picture("ref_DEMO9600.jpg"), explained()}),
    }};

// The shortcuts follow a grid: K for circle, B for arc, Ctrl for the way over the centre, Shift
// with Ctrl for the way through three points. So Ctrl+B draws an arc from its centre and
// Shift+Ctrl+B one through three points. A changed key should keep to the grid in both of its
// strings. The ellipse has 0 for its character and no shortcut. UpdateCircleSteps draws no new
// shape but changes the resolution of circles, and stands apart behind a separator.
const MenuTable kKreisBogen = {
    heading("Kreis, Bogen", 'K', "", "CircleUsingCenterCreate.xpm",
            {"Erzeugung von Kreisen und Bögen"}, {}),
    {
        item("Kreis Mittelpunkt", 'K', "Ctrl<Key>k", "Strg k",
             command(cmd::CircleUsingCenterCreate), "",
             {"Diese Funktion zeichnet einen Kreis. Dieser wird über Kreismittelpunkt, Radius und "
              "Raumlage definiert."},
             {picture("ref_KREISA00.jpg"), reference("kreisparameter"), reference("3dkoor"),
              explained()}),
        item("Bogen Mittelpunkt", 'B', "Ctrl<Key>b", "Strg b", command(cmd::CircleArcUsingCenterCreate), "",
             {"Diese Funktion zeichnet einen Kreisbogen über Bogenmittelpunkt, Radius und "
              "Raumlage."},
             {explained()}),
        item("Kreis 3P", '3', "Shift Ctrl<Key>k", "Shift Strg k", command(cmd::CircleUsing3PCreate), "",
             {"Diese Funktion zeichnet einen Kreis durch drei Punkte."},
             {picture("ref_KREISB00.jpg"), explained()}),
        item("Bogen 3P", 'P', "Shift Ctrl<Key>b", "Shift Strg b", command(cmd::CircleArcUsing3PCreate), "",
             {"Diese Funktion zeichnet einen Kreisbogen über drei Stützpunkte."},
             {explained()}),
        separator(),
        item("Ellipse Mittelpunkt", 0, "", "", command(cmd::EllipseUsingCenterCreate), "",
             {"Diese Funktion zeichnet eine Ellipse. Diese wird über Mittelpunkt, Radius 1 und "
              "Radius 2 definiert. (Raumlage)"},
             {picture("EllipseUsingCenter.jpg"), reference("kreisparameter"), reference("3dkoor"),
              explained()}),
        separator(),
        item("Kreisauflösung", 'a', "", "", command(cmd::UpdateCircleSteps), "", {"Ändern der Kreisauflösung."},
             {picture("ref_KREISAUF.jpg"), label("kreisauflösung"), explained()}),
    }};

// The two subtractions differ in the fate of the subtracted surface: BoolSurfacesSub keeps it,
// BoolSurfacesSubDelete removes it, and the second tip string is what tells the user so. Without
// the comma between the strings the compiler would join them with no blank, giving
// "voneinander.Die subtrahierende". In a merge the order of the surfaces counts, as the attributes
// of the first are kept. The names begin with e_bool_surfaces_ and so stay distinct from those in
// kKoerperBoole, whose heading has the same label.
const MenuTable kFlaechenBoole = {
    heading("Boole", 'B', "", nullptr, {"Funktionen zur Zusammenführung von Flächen"}, {}),
    {
        item("Verschmelzen", 'R', "Shift Ctrl<Key>r", "Shift Strg r",
             command(cmd::BoolSurfacesMerge), "e_bool_surfaces_merge",
             {"Dieses Programm verbindet zwei Flächen.",
              "Es werden die Attribute der ersten Fläche weiterverwendet."},
             {explained()}),
        item("Subtrahieren", 'S', "", "", command(cmd::BoolSurfacesSub), "e_bool_surfaces_sub",
             {"Dieses Programm subtrahiert zwei Flächen voneinander.",
              "Die subtrahierende Fläche bleibt bestehen."},
             {explained()}),
        item("Subtrahieren und Löschen", 'T', "Shift Ctrl<Key>t", "Shift Strg t", command(cmd::BoolSurfacesSubDelete),
             "e_bool_surfaces_delete",
             {"Dieses Programm subtrahiert zwei Flächen voneinander.",
              "Die subtrahierende Fläche wird entfernt."},
             {explained()}),
        item("Gemeinsame Schnittmenge", 'm', "", "", command(cmd::BoolSurfacesCommon), "e_bool_surfaces_common",
             {"Diese Funktion erstellt die gemeinsame Schnittmenge zweier Flächen."},
             {explained()}),
        item("Gemeinsame Aushöhlung", 'h', "", "", command(cmd::BoolSurfacesCut), "e_bool_surfaces_cut",
             {"Diese Funktion erzeugt eine Aushöhlung einer Fläche durch eine zweite Fläche."},
             {explained()}),
    }};

// The four projection entries form two pairs: PMove projects the surface itself, PCopy makes a
// copy in addition, and UsingZ fixes the direction to Z where the others leave it free. A mix-up
// of the pairs would move a surface the user wanted to keep. PolygonFromSelectedLines works on a
// group of lines; Polygon2Lines goes the opposite way. PolygonShrink also stands in kKoerper for
// solids, so a change to that command touches both cascades.
const MenuTable kFlaeche = {
    heading("Fläche", 'F', "", "PolygonRectangleCreate.xpm",
            {"Funktionen zur Erzeugung verschiedener Flächentypen"}, {}),
    {
        item("Fläche", 'F', "<Key>F2", "F2", command(cmd::PolygonCreate), "",
             {"Diese Funktion zeichnet eine Fläche über Einzelpunkte."},
             {label("flaechenzeichnen"), reference("linienparameter"), explained()}),
        item(
            "Rechteck", 'R', "Shift Ctrl<Key>F5", "Shift Strg F5",
            command(cmd::PolygonRectangleCreate), "",
            {"Diese Funktion zeichnet eine Rechteckfläche über Anfangs- und Endpunkt einer "
             "Diagonalen."},
            {explained()}),
        item("3P Rechteck", '3', "", "", command(cmd::Polygon3PRectangleCreate), "",
             {"Diese Funktion zeichnet eine Rechteckfläche über Aufsetzpunkt, Breitenpunkt und "
              "Längenpunkt."},
             {explained()}),
        separator(),
        item("Bezier", 'B', "", "", command(cmd::PolygonBezierCreate), "",
             {"Definiert eine gerundete Fläche durch Ermittlung der Stützpunkte."},
             {picture("ref_KURVE00.jpg"), reference("Flaechenzeichnen"), explained()}),
        item("Spline", 'S', "", "", command(cmd::PolygonSplineCreate), "",
             {"Definiert eine gerundete Fläche durch die Stützpunkte."},
             {reference("Flaechenzeichnen"), explained()}),
        separator(),
        item("Aus Linien", 'L', "", "", command(cmd::PolygonFromSelectedLines), "",
             {"Diese Funktion erstellt eine Fläche aus einer Gruppe von Linien."},
             {reference("Gruppe"), explained()}),
        item("Neue Punkte", 'e', "", "", command(cmd::PolygonTrim), "",
             {"Fügt einer Fläche einen neuen Eckpunkt hinzu."},
             {explained()}),
        item("Runden", 'r', "", "", command(cmd::PolygonFilet), "", {"Rundet eine Flächenecke."},
             {picture("ref_FRUNDUNG.jpg"), explained()}),
        separator(),
        item("Projektion in Z", 'Z', "Shift Ctrl<Key>p", "Shift Strg p",
             command(cmd::PMovePolygonUsingZ), "", {"Projiziert eine Fläche in die Z-Richtung."},
             {picture("ref_PROJIZ01.jpg"), label("flaeche-proj-z"), reference("3dkoor"),
              explained()}),
        item("Projektion frei", 'f', "", "", command(cmd::PMovePolygon), "",
             {"Projiziert eine Fläche in eine frei zu definierende Richtung."},
             {reference("3dkoor"), explained()}),
        item("Projektion kopieren in Z-Richtung.", 'k', "", "", command(cmd::PCopyPolygonUsingZ), "",
             {"Zusätzliches Erzeugen einer Kopie"},
             {reference("3dkoor"), explained()}),
        item("Projektion kopieren frei.", 'o', "", "", command(cmd::PCopyPolygon), "",
             {"Zusätzliches Erzeugen einer Kopie"},
             {reference("3dkoor"), explained()}),
        separator(),
        item("Zerlegen", 'z', "", "", command(cmd::Polygon2Lines), "", {"Zerlegt eine Fläche in einzelne Linien."},
             {explained()}),
        item("Zusammenziehen/ ausdehnen.", 'a', "", "", command(cmd::PolygonShrink), "",
             {"Diese Funktion zeichnet kleinere oder größere Kopien der Originalfläche."},
             {explained()}),
        separator(),
        cascade(&kFlaechenBoole),
        item("Ausdehnung einer Fläche an einer Strecke.", 'a', "", "", command(cmd::SolidSweepCreate), "",
             {"Extrudiert eine Fläche entlang einer Strecke."},
             {explained()}),
        separator(),
        item("Aus Umgebung", 'U', "", "", command(cmd::PolygonUsingAreaCreate), "",
             {"Bildet eine Fläche aus der angrenzenden Umgebung."},
             {explained()}),
    }};

// Runs parallel to kFlaechenBoole but with commands of its own, BoolSub here against
// BoolSurfacesSub there. The characters differ too: merging is 'V' here and 'R' there. Names can't
// be derived from the surface ones, since BoolSubDelete has "e_bool_solids_subdelete" where the
// surface entry has "e_bool_surfaces_delete". In the cut the first solid hollows out the second,
// so their order matters.
const MenuTable kKoerperBoole = {
    heading("Boole", 'B', "", nullptr, {"Funktionen zur Zusammenführung von Körpern"}, {}),
    {
        item("Verschmelzen", 'V', "Shift Ctrl<Key>q", "Shift Strg q", command(cmd::BoolMerge),
             "e_bool_solids_merge", {"Dieses Programm verbindet zwei Körper miteinander."},
             {explained()}),
        item("Subtrahieren", 'S', "", "", command(cmd::BoolSub), "e_bool_solids_sub",
             {"Dieses Programm subtrahiert zwei Körper voneinander."},
             {explained()}),
        item("Subtrahieren und Löschen", 'L', "", "", command(cmd::BoolSubDelete), "e_bool_solids_subdelete",
             {"Subtrahiert und löscht den Subtraktor."},
             {explained()}),
        item("Gemeinsame Schnittmenge", 'm', "", "", command(cmd::BoolCommon), "e_bool_solids_common",
             {"Diese Funktion erstellt die gemeinsame Schnittmenge zweier Körper."},
             {explained()}),
        item("Gemeinsame Aushöhlung", 'h', "", "", command(cmd::BoolCut), "e_bool_solids_cut",
             {"Der erste Körper höhlt den zweiten Körper aus."},
             {explained()}),
    }};

// The entries differ in what the user must already have: one surface for the two extrusions, two
// surfaces with the same number of corners for SolidFrom2SurfsCreate, a group of surfaces for
// SolidFromNPolygonsCreate, grouped lines for TubeCreate. "odiaeresis" is the X keysym name of ö,
// which the toolkit string needs, while the shown text holds the letter itself.
// label("roehren-zeichnen") on DoTube is the target of the reference in the entry after it, so
// both change together.
const MenuTable kKoerper = {
    heading("Körper", 'K', "", "SolidFromNPolygonsCreate.xpm",
            {"Erzeugen von Körpern aus Flächen."}, {}),
    {
        item("Körper aus 1 Fläche frei", '1', "", "", command(cmd::SolidFromSurfCreate), "",
             {"Extrudiert eine Fläche in freier Richtung zu Körper."},
             {picture("ref_KOFL00.jpg"), label("koerper-zeichnen"), reference("Koerper"),
              explained()}),
        item("Körper aus 1 Fläche in Z", 'Z', "Ctrl<Key>odiaeresis", "Strg ö", command(cmd::SolidFromSurfUsingZCreate), "",
             {"Extrudiert eine Fläche in entlang der Z-Achse zu Körper."},
             {reference("Koerper"), explained()}),
        item("Körper aus 2 Flächen", '2', "", "", command(cmd::SolidFrom2SurfsCreate), "",
             {"Diese Funktion erzeugt einen Körper aus zwei gleicheckigen Flächen."},
             {reference("Koerper"), explained()}),
        item("Körper aus gruppierten Flächen", 'g', "", "", command(cmd::SolidFromNPolygonsCreate), "",
             {"Dieses Programm fasst Flächen zu einem komplexen Körper zusammen."},
             {reference("Gruppe"), explained()}),
        item("Zerlegen", 'z', "", "", command(cmd::Solid2Polygons), "", {"Zerlegt einen Körper in Flächen."},
             {explained()}),
        item("Zusammenziehen/ Ausdehnen", 'a', "", "", command(cmd::PolygonShrink), "",
             {"Diese Funktion erstellt eine kleinere oder größere Kopie eines Körpers."},
             {explained()}),
        separator(),
        item("Röhren zeichnen.", 'R', "", "", command(cmd::DoTube), "", {"Diese Funktion zeichnet Röhren."},
             {label("roehren-zeichnen"), reference("Kreisaufloesung"), explained()}),
        item("Röhren aus gruppierten Linien", 'r', "", "", command(cmd::TubeCreate), "",
             {"Diese Funktion erstellt Röhren aus gruppierten Linien."},
             {reference("roehren-zeichnen"), explained()}),
        item("Rotationskörper", 'R', "", "", command(cmd::RotationFromSurfCreate), "",
             {"Diese Funktion erzeugt aus einer Fläche einen Rotationskörper."},
             {picture("ref_ROTATK00.jpg"), reference("KomplexKoerper"), explained()}),
        separator(),
        item("Positiv", 'p', "", "", command(cmd::SetSolid2Positive), "",
             {"Setzt einen Körper auf undurchsichtig bzw. positiv."},
             {picture("ref_KOINV0.jpg"), explained()}),
        item("Negativ", 'n', "", "", command(cmd::SetSolid2Negative), "",
             {"Setzt einen Körper auf durchsichtig bzw. negativ."},
             {explained()}),
        separator(),
        cascade(&kKoerperBoole),
    }};

// Cascades are named here by function and not by table address. The tables for walls, roofs and
// the rest are const at namespace scope and so have internal linkage: another file can't name
// them, but it can link to their functions. It also makes start-up order harmless, since C++
// leaves open which file's tables are filled first and kEdit stores no rows from another file.
// cascade() rows become submenus, while part() adds its rows on this level. FixPoint uses stack(),
// the other two commands use command().
const MenuTable kEdit = {
    heading("Edit", 'E', "", "quilmer_edit.xpm", {"Die Editierfunktionen für Zeichnungseinträge"},
            {}),
    {
        part(pulldown_Edit_ZurueckVorwaerts),
        separator(),
        cascade(pulldown_Edit_Linie),
        cascade(pulldown_Edit_KreisBogen),
        cascade(pulldown_Edit_Flaeche),
        cascade(pulldown_Edit_Koerper),
        cascade(pulldown_Edit_Wand),
        cascade(pulldown_Edit_Dach),
        cascade(pulldown_Edit_Text),
        cascade(pulldown_Edit_Mass),
        cascade(pulldown_Edit_Visualisierung),
        cascade(pulldown_Edit_Schneiden),
        item("Attribute anpassen.", 'A', "", "", command(cmd::UpdateLineAttributes), "",
             {"Diese Funktion passt Linienattribute an."},
             {explained()}),
        item("Aktueller Punkt", 'A', "Ctrl<Key>1", "Strg 1", stack(cmd::FixPoint), "",
             {"Bestimmt den aktuellen Punkt."},
             {reference("3dkoor"), explained()}),
        separator(),
        item("Löschen", 'l', "Alt<Key>2", "Alt 2", command(cmd::Delete), "", {"Löscht einen Eintrag."},
             {explained()}),
    }};

}  // namespace edit_menu
}  // namespace talvo_menus

using namespace talvo_menus::edit_menu;

// The other pulldown functions of this file are reached through kEdit, which names them before
// they are defined below. Their declarations must therefore come in with the include at the top.
void pulldown_Edit(Widget parent, MenuDescription* description) {
  // The cascades are reached from this call, so the tables of menu_edit_building.cpp must be
  // filled by then as well. That holds once main has started, but not reliably in the initialiser
  // of another global object.
  talvo_menus::buildMenu(parent, description, kEdit);
}

// Takes the same two parameters as the cascade functions, so kEdit can hold it by name like them;
// the wrapper part() tells the two uses apart.
void pulldown_Edit_ZurueckVorwaerts(Widget parent, MenuDescription* description) {
  // The rows have no heading, so they go to appendRows; buildCascade is given a MenuTable, which
  // this vector is not.
  talvo_menus::appendRows(parent, description, kZurueckVorwaerts);
}

// Named in kEdit without call brackets, so filling that table stores the function and builds
// nothing yet.
void pulldown_Edit_Linie(Widget parent, MenuDescription* description) {
  // The label, character and picture of the cascade come from the heading of kLinie, as the row in
  // kEdit gives none.
  talvo_menus::buildCascade(parent, description, kLinie);
}

// A new cascade needs the same three pieces: a table, a function of this form with its
// declaration, and a cascade() row in kEdit. Without the row the code still compiles, but "Edit"
// lacks the cascade.
void pulldown_Edit_KreisBogen(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kKreisBogen);
}

// Brings the Boole cascade for surfaces along, since kFlaeche holds the address of kFlaechenBoole;
// that one has no function of its own.
void pulldown_Edit_Flaeche(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kFlaeche);
}

// As with the surfaces, the Boole operations for solids come in through the table and need no row
// in kEdit.
void pulldown_Edit_Koerper(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kKoerper);
}
