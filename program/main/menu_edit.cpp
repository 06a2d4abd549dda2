// The menu "Edit": undo and redo, one cascade per kind of construction
// (lines, circles and arcs, surfaces, solids here; walls, roofs, texts,
// dimensions, lights and cuts in menu_edit_building.cpp), the line
// attributes, the current point and the deletion of an entry.
#include "menu_tables.h"

namespace talvo_menus {
namespace edit_menu {

const std::vector<MenuRow> kZurueckVorwaerts = {
    item("Zurück", 'z', "Ctrl<Key>z", "Strg z", command(cmd::Undo), "",
         {"Diese Funktion macht die letzten Zeichnungsänderungen rückgängig."},
         {reference("historie"),
          text("Diese Funktion macht die letzten Zeichnungsänderungen rückgängig.\nEin laufender "
               "Befehl wird beendet, bevor dieser Befehl beginnt.")}),
    item("Vorwärts", 'v', "", "", command(cmd::Redo), "",
         {"Stellt die letzte Zeichnungsänderung wieder her."},
         {reference("historie"),
          text("Stellt die letzte Zeichnungsänderung wieder her.\nEin laufender Befehl wird "
               "beendet, bevor dieser Befehl beginnt.")}),
};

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
             {text("Fügt einer Linie einen neuen Eckpunkt hinzu.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
        item("Trimmen 2L Trennen.", '2', "", "", command(cmd::LinesTrimCut), "",
             {"Dieses Programm trennt zwei Linien in zwei Teilstücke."},
             {text("Dieses Programm trennt zwei Linien in zwei Teilstücke.\nEin laufender Befehl "
                   "wird beendet, bevor dieser Befehl beginnt.")}),
        item("Trimmen 2L Verbinden.", 'V', "", "", command(cmd::LinesTrimConnect), "",
             {"Dieses Programm verbindet zwei Linien an deren Kreuzungspunkt."},
             {text("Dieses Programm verbindet zwei Linien an deren Kreuzungspunkt.\nEin laufender "
                   "Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Runden (zum Knotenpunkt hin)", 'K', "", "",
             command(cmd::LinesFiletUsingDirectionKnot), "",
             {"Diese Funktion zeichnet eine Rundung zum Kreuzungspunkt zweier Linien."},
             {picture("ref_RUNDUNG0.jpg"),
              text("Diese Funktion zeichnet eine Rundung zum Kreuzungspunkt zweier Linien.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Runden (vom Knotenpunkt weg)", 'w', "", "",
             command(cmd::LinesFiletUsingDirectionSpace), "",
             {"Diese Funktion zeichnet eine Rundung vom Kreuzungspunkt zweier Linien weg."},
             {picture("ref_RUNDUNG0.jpg"),
              text("Diese Funktion zeichnet eine Rundung vom Kreuzungspunkt zweier Linien "
                   "weg.\nEin laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Spirale", 'S', "", "", command(cmd::SpiralCreate), "",
             {"Diese Funktion zeichnet eine Spirale."},
             {picture("ref_DEMO9600.jpg"),
              text("Diese Funktion zeichnet eine Spirale.\nEin laufender Befehl wird beendet, "
                   "bevor dieser Befehl beginnt.")}),
    }};

const MenuTable kKreisBogen = {
    heading("Kreis, Bogen", 'K', "", "CircleUsingCenterCreate.xpm",
            {"Erzeugung von Kreisen und Bögen"}, {}),
    {
        item("Kreis Mittelpunkt", 'K', "Ctrl<Key>k", "Strg k",
             command(cmd::CircleUsingCenterCreate), "",
             {"Diese Funktion zeichnet einen Kreis. Dieser wird über Kreismittelpunkt, Radius und "
              "Raumlage definiert."},
             {picture("ref_KREISA00.jpg"), reference("kreisparameter"), reference("3dkoor"),
              text("Diese Funktion zeichnet einen Kreis. Dieser wird über Kreismittelpunkt, Radius "
                   "und Raumlage definiert.\nEin laufender Befehl wird beendet, bevor dieser "
                   "Befehl beginnt.")}),
        item("Bogen Mittelpunkt", 'B', "Ctrl<Key>b", "Strg b",
             command(cmd::CircleArcUsingCenterCreate), "",
             {"Diese Funktion zeichnet einen Kreisbogen über Bogenmittelpunkt, Radius und "
              "Raumlage."},
             {text("Diese Funktion zeichnet einen Kreisbogen über Bogenmittelpunkt, Radius und "
                   "Raumlage.\nEin laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Kreis 3P", '3', "Shift Ctrl<Key>k", "Shift Strg k", command(cmd::CircleUsing3PCreate),
             "", {"Diese Funktion zeichnet einen Kreis durch drei Punkte."},
             {picture("ref_KREISB00.jpg"),
              text("Diese Funktion zeichnet einen Kreis durch drei Punkte.\nEin laufender Befehl "
                   "wird beendet, bevor dieser Befehl beginnt.")}),
        item("Bogen 3P", 'P', "Shift Ctrl<Key>b", "Shift Strg b",
             command(cmd::CircleArcUsing3PCreate), "",
             {"Diese Funktion zeichnet einen Kreisbogen über drei Stützpunkte."},
             {text("Diese Funktion zeichnet einen Kreisbogen über drei Stützpunkte.\nEin laufender "
                   "Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Ellipse Mittelpunkt", 0, "", "", command(cmd::EllipseUsingCenterCreate), "",
             {"Diese Funktion zeichnet eine Ellipse. Diese wird über Mittelpunkt, Radius 1 und "
              "Radius 2 definiert. (Raumlage)"},
             {picture("EllipseUsingCenter.jpg"), reference("kreisparameter"), reference("3dkoor"),
              text("Diese Funktion zeichnet eine Ellipse. Diese wird über Mittelpunkt, Radius 1 "
                   "und Radius 2 definiert. (Raumlage)\nEin laufender Befehl wird beendet, bevor "
                   "dieser Befehl beginnt.")}),
        separator(),
        item("Kreisauflösung", 'a', "", "", command(cmd::UpdateCircleSteps), "",
             {"Ändern der Kreisauflösung."},
             {picture("ref_KREISAUF.jpg"), label("kreisauflösung"),
              text("Ändern der Kreisauflösung.\nEin laufender Befehl wird beendet, bevor dieser "
                   "Befehl beginnt.")}),
    }};

const MenuTable kFlaechenBoole = {
    heading("Boole", 'B', "", nullptr, {"Funktionen zur Zusammenführung von Flächen"}, {}),
    {
        item("Verschmelzen", 'R', "Shift Ctrl<Key>r", "Shift Strg r",
             command(cmd::BoolSurfacesMerge), "e_bool_surfaces_merge",
             {"Dieses Programm verbindet zwei Flächen.",
              "Es werden die Attribute der ersten Fläche weiterverwendet."},
             {text("Dieses Programm verbindet zwei Flächen. Es werden die Attribute der ersten "
                   "Fläche weiterverwendet.\nEin laufender Befehl wird beendet, bevor dieser "
                   "Befehl beginnt.")}),
        item("Subtrahieren", 'S', "", "", command(cmd::BoolSurfacesSub), "e_bool_surfaces_sub",
             {"Dieses Programm subtrahiert zwei Flächen voneinander.",
              "Die subtrahierende Fläche bleibt bestehen."},
             {text("Dieses Programm subtrahiert zwei Flächen voneinander. Die subtrahierende "
                   "Fläche bleibt bestehen.\nEin laufender Befehl wird beendet, bevor dieser "
                   "Befehl beginnt.")}),
        item("Subtrahieren und Löschen", 'T', "Shift Ctrl<Key>t", "Shift Strg t",
             command(cmd::BoolSurfacesSubDelete), "e_bool_surfaces_delete",
             {"Dieses Programm subtrahiert zwei Flächen voneinander.",
              "Die subtrahierende Fläche wird entfernt."},
             {text("Dieses Programm subtrahiert zwei Flächen voneinander. Die subtrahierende "
                   "Fläche wird entfernt.\nEin laufender Befehl wird beendet, bevor dieser Befehl "
                   "beginnt.")}),
        item("Gemeinsame Schnittmenge", 'm', "", "", command(cmd::BoolSurfacesCommon),
             "e_bool_surfaces_common",
             {"Diese Funktion erstellt die gemeinsame Schnittmenge zweier Flächen."},
             {text("Diese Funktion erstellt die gemeinsame Schnittmenge zweier Flächen.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Gemeinsame Aushöhlung", 'h', "", "", command(cmd::BoolSurfacesCut),
             "e_bool_surfaces_cut",
             {"Diese Funktion erzeugt eine Aushöhlung einer Fläche durch eine zweite Fläche."},
             {text("Diese Funktion erzeugt eine Aushöhlung einer Fläche durch eine zweite "
                   "Fläche.\nEin laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
    }};

const MenuTable kFlaeche = {
    heading("Fläche", 'F', "", "PolygonRectangleCreate.xpm",
            {"Funktionen zur Erzeugung verschiedener Flächentypen"}, {}),
    {
        item("Fläche", 'F', "<Key>F2", "F2", command(cmd::PolygonCreate), "",
             {"Diese Funktion zeichnet eine Fläche über Einzelpunkte."},
             {label("flaechenzeichnen"), reference("linienparameter"),
              text("Diese Funktion zeichnet eine Fläche über Einzelpunkte.\nEin laufender Befehl "
                   "wird beendet, bevor dieser Befehl beginnt.")}),
        item(
            "Rechteck", 'R', "Shift Ctrl<Key>F5", "Shift Strg F5",
            command(cmd::PolygonRectangleCreate), "",
            {"Diese Funktion zeichnet eine Rechteckfläche über Anfangs- und Endpunkt einer "
             "Diagonalen."},
            {text("Diese Funktion zeichnet eine Rechteckfläche über Anfangs- und Endpunkt einer "
                  "Diagonalen.\nEin laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("3P Rechteck", '3', "", "", command(cmd::Polygon3PRectangleCreate), "",
             {"Diese Funktion zeichnet eine Rechteckfläche über Aufsetzpunkt, Breitenpunkt und "
              "Längenpunkt."},
             {text(
                 "Diese Funktion zeichnet eine Rechteckfläche über Aufsetzpunkt, Breitenpunkt und "
                 "Längenpunkt.\nEin laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Bezier", 'B', "", "", command(cmd::PolygonBezierCreate), "",
             {"Definiert eine gerundete Fläche durch Ermittlung der Stützpunkte."},
             {picture("ref_KURVE00.jpg"), reference("Flaechenzeichnen"),
              text("Definiert eine gerundete Fläche durch Ermittlung der Stützpunkte.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Spline", 'S', "", "", command(cmd::PolygonSplineCreate), "",
             {"Definiert eine gerundete Fläche durch die Stützpunkte."},
             {reference("Flaechenzeichnen"),
              text("Definiert eine gerundete Fläche durch die Stützpunkte.\nEin laufender Befehl "
                   "wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Aus Linien", 'L', "", "", command(cmd::PolygonFromSelectedLines), "",
             {"Diese Funktion erstellt eine Fläche aus einer Gruppe von Linien."},
             {reference("Gruppe"),
              text("Diese Funktion erstellt eine Fläche aus einer Gruppe von Linien.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Neue Punkte", 'e', "", "", command(cmd::PolygonTrim), "",
             {"Fügt einer Fläche einen neuen Eckpunkt hinzu."},
             {text("Fügt einer Fläche einen neuen Eckpunkt hinzu.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
        item("Runden", 'r', "", "", command(cmd::PolygonFilet), "", {"Rundet eine Flächenecke."},
             {picture("ref_FRUNDUNG.jpg"), text("Rundet eine Flächenecke.\nEin laufender Befehl "
                                                "wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Projektion in Z", 'Z', "Shift Ctrl<Key>p", "Shift Strg p",
             command(cmd::PMovePolygonUsingZ), "", {"Projiziert eine Fläche in die Z-Richtung."},
             {picture("ref_PROJIZ01.jpg"), label("flaeche-proj-z"), reference("3dkoor"),
              text("Projiziert eine Fläche in die Z-Richtung.\nEin laufender Befehl wird beendet, "
                   "bevor dieser Befehl beginnt.")}),
        item("Projektion frei", 'f', "", "", command(cmd::PMovePolygon), "",
             {"Projiziert eine Fläche in eine frei zu definierende Richtung."},
             {reference("3dkoor"),
              text("Projiziert eine Fläche in eine frei zu definierende Richtung.\nEin laufender "
                   "Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Projektion kopieren in Z-Richtung.", 'k', "", "", command(cmd::PCopyPolygonUsingZ),
             "", {"Zusätzliches Erzeugen einer Kopie"},
             {reference("3dkoor"), text("Zusätzliches Erzeugen einer Kopie\nEin laufender Befehl "
                                        "wird beendet, bevor dieser Befehl beginnt.")}),
        item("Projektion kopieren frei.", 'o', "", "", command(cmd::PCopyPolygon), "",
             {"Zusätzliches Erzeugen einer Kopie"},
             {reference("3dkoor"), text("Zusätzliches Erzeugen einer Kopie\nEin laufender Befehl "
                                        "wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Zerlegen", 'z', "", "", command(cmd::Polygon2Lines), "",
             {"Zerlegt eine Fläche in einzelne Linien."},
             {text("Zerlegt eine Fläche in einzelne Linien.\nEin laufender Befehl wird beendet, "
                   "bevor dieser Befehl beginnt.")}),
        item("Zusammenziehen/ ausdehnen.", 'a', "", "", command(cmd::PolygonShrink), "",
             {"Diese Funktion zeichnet kleinere oder größere Kopien der Originalfläche."},
             {text("Diese Funktion zeichnet kleinere oder größere Kopien der Originalfläche.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        cascade(&kFlaechenBoole),
        item("Ausdehnung einer Fläche an einer Strecke.", 'a', "", "",
             command(cmd::SolidSweepCreate), "", {"Extrudiert eine Fläche entlang einer Strecke."},
             {text("Extrudiert eine Fläche entlang einer Strecke.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Aus Umgebung", 'U', "", "", command(cmd::PolygonUsingAreaCreate), "",
             {"Bildet eine Fläche aus der angrenzenden Umgebung."},
             {text("Bildet eine Fläche aus der angrenzenden Umgebung.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
    }};

const MenuTable kKoerperBoole = {
    heading("Boole", 'B', "", nullptr, {"Funktionen zur Zusammenführung von Körpern"}, {}),
    {
        item("Verschmelzen", 'V', "Shift Ctrl<Key>q", "Shift Strg q", command(cmd::BoolMerge),
             "e_bool_solids_merge", {"Dieses Programm verbindet zwei Körper miteinander."},
             {text("Dieses Programm verbindet zwei Körper miteinander.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
        item("Subtrahieren", 'S', "", "", command(cmd::BoolSub), "e_bool_solids_sub",
             {"Dieses Programm subtrahiert zwei Körper voneinander."},
             {text("Dieses Programm subtrahiert zwei Körper voneinander.\nEin laufender Befehl "
                   "wird beendet, bevor dieser Befehl beginnt.")}),
        item("Subtrahieren und Löschen", 'L', "", "", command(cmd::BoolSubDelete),
             "e_bool_solids_subdelete", {"Subtrahiert und löscht den Subtraktor."},
             {text("Subtrahiert und löscht den Subtraktor.\nEin laufender Befehl wird beendet, "
                   "bevor dieser Befehl beginnt.")}),
        item("Gemeinsame Schnittmenge", 'm', "", "", command(cmd::BoolCommon),
             "e_bool_solids_common",
             {"Diese Funktion erstellt die gemeinsame Schnittmenge zweier Körper."},
             {text("Diese Funktion erstellt die gemeinsame Schnittmenge zweier Körper.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Gemeinsame Aushöhlung", 'h', "", "", command(cmd::BoolCut), "e_bool_solids_cut",
             {"Der erste Körper höhlt den zweiten Körper aus."},
             {text("Der erste Körper höhlt den zweiten Körper aus.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
    }};

const MenuTable kKoerper = {
    heading("Körper", 'K', "", "SolidFromNPolygonsCreate.xpm",
            {"Erzeugen von Körpern aus Flächen."}, {}),
    {
        item("Körper aus 1 Fläche frei", '1', "", "", command(cmd::SolidFromSurfCreate), "",
             {"Extrudiert eine Fläche in freier Richtung zu Körper."},
             {picture("ref_KOFL00.jpg"), label("koerper-zeichnen"), reference("Koerper"),
              text("Extrudiert eine Fläche in freier Richtung zu Körper.\nEin laufender Befehl "
                   "wird beendet, bevor dieser Befehl beginnt.")}),
        item("Körper aus 1 Fläche in Z", 'Z', "Ctrl<Key>odiaeresis", "Strg ö",
             command(cmd::SolidFromSurfUsingZCreate), "",
             {"Extrudiert eine Fläche in entlang der Z-Achse zu Körper."},
             {reference("Koerper"),
              text("Extrudiert eine Fläche in entlang der Z-Achse zu Körper.\nEin laufender Befehl "
                   "wird beendet, bevor dieser Befehl beginnt.")}),
        item("Körper aus 2 Flächen", '2', "", "", command(cmd::SolidFrom2SurfsCreate), "",
             {"Diese Funktion erzeugt einen Körper aus zwei gleicheckigen Flächen."},
             {reference("Koerper"),
              text("Diese Funktion erzeugt einen Körper aus zwei gleicheckigen Flächen.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Körper aus gruppierten Flächen", 'g', "", "", command(cmd::SolidFromNPolygonsCreate),
             "", {"Dieses Programm fasst Flächen zu einem komplexen Körper zusammen."},
             {reference("Gruppe"),
              text("Dieses Programm fasst Flächen zu einem komplexen Körper zusammen.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Zerlegen", 'z', "", "", command(cmd::Solid2Polygons), "",
             {"Zerlegt einen Körper in Flächen."},
             {text("Zerlegt einen Körper in Flächen.\nEin laufender Befehl wird beendet, bevor "
                   "dieser Befehl beginnt.")}),
        item("Zusammenziehen/ Ausdehnen", 'a', "", "", command(cmd::PolygonShrink), "",
             {"Diese Funktion erstellt eine kleinere oder größere Kopie eines Körpers."},
             {text("Diese Funktion erstellt eine kleinere oder größere Kopie eines Körpers.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Röhren zeichnen.", 'R', "", "", command(cmd::DoTube), "",
             {"Diese Funktion zeichnet Röhren."},
             {label("roehren-zeichnen"), reference("Kreisaufloesung"),
              text("Diese Funktion zeichnet Röhren.\nEin laufender Befehl wird beendet, bevor "
                   "dieser Befehl beginnt.")}),
        item("Röhren aus gruppierten Linien", 'r', "", "", command(cmd::TubeCreate), "",
             {"Diese Funktion erstellt Röhren aus gruppierten Linien."},
             {reference("roehren-zeichnen"),
              text("Diese Funktion erstellt Röhren aus gruppierten Linien.\nEin laufender Befehl "
                   "wird beendet, bevor dieser Befehl beginnt.")}),
        item("Rotationskörper", 'R', "", "", command(cmd::RotationFromSurfCreate), "",
             {"Diese Funktion erzeugt aus einer Fläche einen Rotationskörper."},
             {picture("ref_ROTATK00.jpg"), reference("KomplexKoerper"),
              text("Diese Funktion erzeugt aus einer Fläche einen Rotationskörper.\nEin laufender "
                   "Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Positiv", 'p', "", "", command(cmd::SetSolid2Positive), "",
             {"Setzt einen Körper auf undurchsichtig bzw. positiv."},
             {picture("ref_KOINV0.jpg"),
              text("Setzt einen Körper auf undurchsichtig bzw. positiv.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
        item("Negativ", 'n', "", "", command(cmd::SetSolid2Negative), "",
             {"Setzt einen Körper auf durchsichtig bzw. negativ."},
             {text("Setzt einen Körper auf durchsichtig bzw. negativ.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        cascade(&kKoerperBoole),
    }};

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
             {text("Diese Funktion passt Linienattribute an.\nEin laufender Befehl wird beendet, "
                   "bevor dieser Befehl beginnt.")}),
        item("Aktueller Punkt", 'A', "Ctrl<Key>1", "Strg 1", stack(cmd::FixPoint), "",
             {"Bestimmt den aktuellen Punkt."},
             {reference("3dkoor"),
              text("Bestimmt den aktuellen Punkt.\nDer Befehl kann während eines anderen Befehls "
                   "aufgerufen werden; dieser läuft danach weiter.")}),
        separator(),
        item("Löschen", 'l', "Alt<Key>2", "Alt 2", command(cmd::Delete), "",
             {"Löscht einen Eintrag."},
             {text("Löscht einen Eintrag.\nEin laufender Befehl wird beendet, bevor dieser Befehl "
                   "beginnt.")}),
    }};

}  // namespace edit_menu
}  // namespace talvo_menus

using namespace talvo_menus::edit_menu;

void pulldown_Edit(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kEdit);
}

void pulldown_Edit_ZurueckVorwaerts(Widget parent, MenuDescription* description) {
  talvo_menus::appendRows(parent, description, kZurueckVorwaerts);
}

void pulldown_Edit_Linie(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kLinie);
}

void pulldown_Edit_KreisBogen(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kKreisBogen);
}

void pulldown_Edit_Flaeche(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kFlaeche);
}

void pulldown_Edit_Koerper(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kKoerper);
}
