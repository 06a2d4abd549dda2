// The manual's chapters on the program's outputs: DXF exchange, plotting
// and printing, rendering and stereolithography. Constant step tables
// walked into document calls.
#include "manual_chapters.h"
#include "manual_steps.h"

namespace manual_output {

using namespace talvo_manual;

// Supplies three manual chapters as constant step tables, each handed to talvo_manual::walkManual
// by its own entry point at the end. The order of the steps is the order of the chapter, so moving
// an entry moves content. Every table opens with chapter() and beginBlock() and ends with
// endBlock(), and each run of line() steps is followed by an argument-less text(); new passages
// should keep that shape. Titles, prose and index terms go through M_, while label names and
// picture file names are bare literals. The unit advice here matters because a file drawn in
// inches but read as millimetres comes out 25.4 times too small.
constexpr Step kImportExport[] = {
    chapter(M_("Import und Export von CAD-Daten")),
    beginBlock(),
    index(M_("DXF")),
    label("dxftransfer"),
    line(M_("TALVO tauscht Zeichnungen mit anderen CAD-Programmen über das DXF-Format aus, in "
            "beide Richtungen.")),
    line(M_("Den Import starten Sie mit \"Datei › Import › DXF\", den Export mit \"Datei › "
            "Export › DXF\".")),
    line(M_("DXF kennt viele Dialekte, denn jedes Programm schreibt das Format ein wenig "
            "anders.")),
    line(M_("TALVO liest Linien, Bögen, Kreise, Texte, Bemaßungen, Polylinien, Flächen, "
            "Körper und Blöcke.")),
    line(M_("Einträge, die TALVO nicht verarbeiten kann, zeigt es nach dem Import in einem "
            "Protokoll an.")),
    line(M_("Außerdem legen DXF-Dateien ihre Maße in unterschiedlichen Einheiten an, etwa in "
            "Millimetern, Metern oder Inch.")),
    text(),
    line(M_("Deshalb geben Sie beim Import im Dialog \"Import Verhältnis\" unter \"Faktor\" "
            "an, in welcher Einheit die Datei angelegt ist.")),
    line(M_("Zur Wahl stehen Millimeter, Zentimeter, Meter, Inch und Fuß.")),
    line(M_("Kennen Sie die Einheit nicht, probieren Sie sie aus: eine falsche Einheit macht "
            "die Zeichnung zu klein oder zu groß.")),
    line(M_("Der Export schreibt die Zeichnung immer in Metern, im DXF-Format der Version 12.")),
    text(),
    dialogPicture(M_("Import Verrechnungseinheiten"), "dxfimporteinheiten.jpg"),
    text(M_("Die Dateiauswahl des Imports zeigt Dateien mit der Endung \"dxf\" im "
            "Austauschverzeichnis.")),
    endBlock(),
};

// Prose that spans several source lines is one argument made of adjacent literals, which the
// compiler joins without adding anything. The space before a closing quote is therefore needed:
// dropping it after "in einer " would print "einerVorschau". The output formats are listed one per
// line() step, and the sentences around them say "zwei" and "beiden", so adding a format means
// changing all three places. A fixed scale needs only the centre of the frame because paper and
// scale already give its size: at 1:100, a 297 mm paper edge covers 29.7 m of the drawing.
constexpr Step kPlottenDrucken[] = {
    chapter(M_("Plotten und Drucken")),
    beginBlock(),
    index(M_("Plotten")),
    label("plotten"),
    text(M_("TALVO gibt die angezeigte Zeichnung auf einem Drucker oder Plotter, in einer "
            "Vorschau oder in eine Datei aus.")),
    line(M_("Verwendet wird die aktuelle Zeichnung in der Blickrichtung des aktuellen "
            "Fensters.")),
    line(M_("Hilfslinien kommen nie auf das Papier.")),
    text(),

    header(1, M_("Druckbefehl aufrufen.")),
    line(M_("Den Druck starten Sie mit \"Datei › Druck\" oder mit Alt o.")),
    line(M_("Neben der Zeichnung öffnet sich dabei der Dialog \"Plot-Parameter\".")),
    line(M_("Wohin der Druck geht, ob zum Drucker, in die Vorschau oder in eine Datei, "
            "bestimmt die Druckerdefinition des gewählten Papiers.")),
    text(),
    dialogPicture(M_("Druckauswahl"), "plotfileauswahl.jpg"),
    text(M_("Dieses Programm gibt in nur zwei Formaten aus.")),
    label("plotparameter"),
    line(M_("Postscript")),
    line(M_("HPGL2")),
    line(M_("Diese beiden Formate genügen für fast alle Drucker und Plotter.")),
    line(M_("Für Drucker, die PostScript nicht verstehen, wandelt das System die Ausgabe "
            "um.")),
    text(),
    index(M_("Postscript")),
    dialogPicture("", "plotparameter.jpg"),
    text(M_("Im Dialog \"Plot-Parameter\" bestimmen Sie auf der Seite \"Format\" Papier, "
            "Ausrichtung und Maßstab und auf der Seite \"Misc\" Dichte und Kopien.")),

    header(1, M_("Auswahl des Maßstabes")),
    index(M_("Plot-Maßstab")),
    line(M_("Der Maßstab steht im Feld \"Maßstab\" des Dialoges \"Plot-Parameter\".")),
    line(M_("Sie können ihn auch während des Befehls ändern.")),
    text(),
    line(M_("Ohne festen Maßstab zeigen Sie zwei Ecken des Ausschnittes, und TALVO passt "
            "diesen Ausschnitt automatisch auf das Papier ein.")),
    line(M_("Mit einem festen Maßstab folgt ein Rahmen in Papiergröße dem Zeiger, und Sie "
            "zeigen nur noch seine Mitte.")),
    text(),
    dialogPicture(M_("Druckmaßstab"), "plotmasstab.jpg"),

    header(1, M_("Plot-Ausgabelage")),
    text(M_("Die Lage der Zeichnung auf dem Papier folgt der Ansicht im aktuellen Fenster.")),
    line(M_("Im Feld \"Ausrichtung\" wählen Sie zwischen Hochformat und Querformat.")),
    line(M_("Bei Plottern mit Rollenpapier ist die X-Richtung immer die Richtung, in der das "
            "Papier ausgegeben wird.")),
    line(M_("Drehen Sie dort die größte Ausdehnung der Zeichnung in die Breite der Rolle, um "
            "Papier zu sparen.")),
    text(),
    endBlock(),
};

// The number in header() sets the nesting: level 1 separates quick shading, rendered images and
// stereolithography, and level 2 divides the rendering part. The level 3 topics all follow
// "Bewölkung", so a level 2 header inserted among them would take over those after it. The text
// states concrete program behaviour and must follow it: fog starts at ten times the largest
// extent, so 120 m for a 12 m model, and "Halo" is described as remembered but unused. The largest
// image has 15,532,032 pixels against 16,000 for the smallest, about 971 times as many, hence the
// advice to begin with a small step.
constexpr Step kVisualisierung[] = {
    chapter(M_("Visualisierung")),
    beginBlock(),

    header(1, M_("Quickshader")),
    index(M_("Volumenbetrachter")),
    index(M_("Texturen")),
    line(M_("Der Quickshader ist ein schneller Volumenbetrachter für die Zeichenfläche.")),
    line(M_("Er zeigt Ihr Modell direkt im Zeichnungsfenster mit gefüllten, beleuchteten "
            "Flächen.")),
    line(M_("Dafür müssen Sie keine Texturen zuweisen.")),
    line(M_("Sie schalten ihn im Dialog \"Darstellung\" ein, den Sie mit \"Fens › "
            "Darstellung\" oder Strg p öffnen.")),
    line(M_("Auf der Seite \"Ansicht\" wählen Sie unter \"Rendern\" die Art der "
            "Darstellung.")),
    line(M_("\"Drahtmodell\" zeigt das Modell als Kantenmodell.")),
    line(M_("\"Verdeckte Kanten\" verdeckt die hinteren Kanten durch weiße Flächen.")),
    line(M_("\"Einfaches Schattieren\" und \"Weiches Schattieren\" zeigen die Flächen in "
            "ihren Farben, das weiche Schattieren mit geglätteten Übergängen.")),
    line(M_("Mit \"Tageslicht\" und \"Lampen\" bestimmen Sie die Beleuchtung.")),
    line(M_("\"Transparenz\", \"Fläche Transparenz\" und \"Linie Transparenz\" lassen Sie "
            "durch das Modell hindurchsehen.")),
    line(M_("\"Prozedurale Textur\" und \"Bitmaptextur\" zeigen zugewiesene Texturen "
            "mit an.")),
    line(M_("Diese Einstellungen stehen nur zur Verfügung, wenn Ihr X-Server OpenGL "
            "anbietet.")),
    text(),

    header(1, M_("Visualisierung")),
    index(M_("Raytrace")),
    index(M_("Radiosity")),
    line(M_("Hochwertige Bilder Ihres Modells berechnet TALVO mit einem Raytracer.")),
    line(M_("Den Dialog \"Visualisierungseinstellungen\" öffnen Sie mit \"Vergabe › Textur › "
            "Rendern › Visualisierung\".")),
    line(M_("Der Knopf \"Visualisierung starten.\" berechnet das Bild und öffnet es in einem "
            "Bildprogramm.")),
    text(),
    dialogPicture(M_("Der Visualisierungsdialog"), "tessarinparameter.jpg"),
    label("tessarinparameter"),

    header(2, M_("Größe")),
    line(M_("Unter \"Auflösung\" wählen Sie die Bildgröße in Stufen von 160x100 bis "
            "4096x3792 Bildpunkten.")),
    line(M_("Die Rechenzeit wächst mit dem Quadrat der Bildgröße.")),
    line(M_("Für einen ersten Eindruck genügt eine kleine Stufe.")),
    text(),

    header(2, M_("Qualität")),
    line(M_("Unter \"Qualität\" reicht die Wahl von \"Vorschau\", einer schnellen flachen "
            "Darstellung, bis \"Hohe Qualität\".")),
    line(M_("Jede höhere Stufe bringt Licht, Schatten und geglättete Kanten, kostet aber "
            "deutlich mehr Rechenzeit.")),
    text(),

    header(2, M_("Umgebungsbeleuchtung")),
    line(M_("Die Umgebungsbeleuchtung hellt alle Flächen gleichmäßig auf, auch die, die kein "
            "Licht direkt trifft.")),
    line(M_("Ihre Stärke ergibt sich aus der \"Stimmung\": am sonnigen Tag ist sie am "
            "stärksten.")),
    text(),

    header(2, M_("Rasen")),
    line(M_("Die Option \"Boden\" legt einen künstlichen Boden unter das Modell.")),
    line(M_("Der Boden trägt die Textur \"default_ground\" aus dem Texturverzeichnis.")),
    line(M_("Fehlt diese Textur, meldet TALVO dies und rechnet ohne Boden weiter.")),
    text(),

    header(2, M_("Abendstimmung")),
    line(M_("Die Stimmung \"Abendstimmung\" setzt ein zweites, rötliches Licht nahe am "
            "Horizont.")),
    line(M_("So entsteht das Licht einer untergehenden Sonne.")),
    text(),

    header(2, M_("Bewölkung")),
    index(M_("Bewölkung")),
    line(M_("Die Stimmung \"Regnerischer Tag\" zeigt einen verhangenen Himmel statt "
            "schönem Wetter.")),
    line(M_("Das Licht ist dabei weicher und die Luft diesig.")),
    line(M_("Die Stimmung \"Nachts\" zeigt einen dunklen Himmel.")),
    text(),

    header(3, M_("Neutraler Hintergrund")),
    line(M_("Ohne die Option \"Hintergrund\" steht das Modell vor einem neutralen "
            "Hintergrund; mit ihr setzt TALVO das Himmelsbild \"default_background\" aus dem "
            "Texturverzeichnis dahinter.")),
    line(M_("Der neutrale Hintergrund eignet sich, um das Bild in eine Fotografie "
            "einzusetzen.")),
    text(),

    header(3, M_("Halo")),
    line(M_("Die Option \"Halo\" steht für Lichtringe um Lichtquellen in feuchter Luft.")),
    line(M_("In dieser Version wird sie angezeigt und gemerkt, aber bei der Berechnung nicht "
            "verwendet.")),
    text(),

    header(3, M_("Nebel")),
    index(M_("Nebel")),
    line(M_("Bei den Stimmungen \"Regnerischer Tag\" und \"Nachts\" legt TALVO Nebel über die "
            "Szene.")),
    line(M_("Er beginnt in einem Abstand von zehnmal der größten Ausdehnung des Modells.")),
    text(),

    header(3, M_("Unschärfe")),
    line(M_("Die Option \"Fokus\" bildet wie eine Kamera nur eine Ebene scharf ab.")),
    line(M_("Die Schärfeebene liegt in der Mitte des Modells.")),
    line(M_("Was davor oder dahinter liegt, wird unscharf.")),
    line(M_("Diese Option verlängert die Rechenzeit.")),
    line(M_("Schalten Sie sie deshalb erst für das fertige Bild ein.")),
    text(),

    header(3, M_("Radiosity")),
    line(M_("Radiosity berechnet Licht, das von Wänden und Gegenständen zurückgeworfen wird.")),
    line(M_("Räume wirken dadurch natürlicher beleuchtet.")),
    line(M_("Der Visualisierungsdialog dieser Version bietet dafür keine eigene Option.")),
    line(M_("Wie hell die Flächen im Schatten bleiben, bestimmt die Umgebungsbeleuchtung der "
            "gewählten Stimmung.")),
    line(M_("Für Innenräume hilft außerdem eine eigene Lichtquelle, die Sie mit \"Edit › "
            "Visualisierung › Licht setzen.\" platzieren.")),
    text(),

    header(3, M_("Kameralicht")),
    index(M_("Kamera")),
    line(M_("Die Option \"Kameralicht\" gibt der Kamera eine eigene Lichtquelle.")),
    line(M_("Sie leuchtet die Flächen an, auf die Sie blicken.")),
    line(M_("Diese Option wird nur nachts verwendet.")),
    text(),

    header(3, M_("Zenitlicht")),
    line(M_("Die Stimmung \"Sonniger Tag\" setzt eine künstliche Sonne über das Modell.")),
    line(M_("Sie steht hoch über dem Modell und ist die Hauptlichtquelle des Bildes.")),
    text(),

    header(3, M_("Zusammenfassung")),
    line(M_("TALVO sortiert die Flächen nach ihrer Textur und fasst Flächen mit derselben "
            "Textur in der Szene zu einer Gruppe zusammen.")),
    line(M_("Das spart Speicher und Rechenzeit.")),
    text(),

    header(3, M_("Weitwinkel")),
    index(M_("Weitwinkel")),
    text(M_("Die Option \"Weitwinkel\" verwendet ein Objektiv mit 35 statt 50 Millimetern "
            "Brennweite.")),

    header(3, M_("Perspektive")),
    index(M_("Perspektive")),
    text(M_("Mit der Option \"Perspektive\" zeigt das Bild eine Fluchtpunktperspektive, ohne "
            "sie eine Parallelprojektion.")),

    header(1, M_("Stereolithographie")),
    dialogPicture(M_("Eine Stereolithographie Maschine"), "stereolithographie.jpg"),
    index(M_("STL")),
    label("stereolithographie"),
    line(M_("Eine Stereolithographie Maschine baut aus CAD-Daten ein körperliches Modell, "
            "Schicht für Schicht.")),
    line(M_("Mit \"Datei › Export › STL\" schreibt TALVO die Körper Ihrer gespeicherten "
            "Zeichnung in Dreiecke zerlegt als STL-Datei für eine solche Maschine.")),
    text(),
    endBlock(),
};

}  // namespace manual_output

// Takes the argument list of an X Toolkit callback, but leaves all three parameters unnamed
// because the chapter depends on neither the widget nor the data passed with it. It stands outside
// manual_output and has external linkage, so other source files can refer to it, while the
// constexpr tables stay internal to this one.
int doc_ImportExport(Widget, XtPointer, XtPointer) {
  // Both names are written out in full because the using directive for talvo_manual sits inside
  // manual_output and does not reach this scope. The array is passed without a count, and its
  // length comes from its initializer, so adding or removing a step needs no change here.
  talvo_manual::walkManual(manual_output::kImportExport);
  // The result is a constant and carries no information about the walk, so a caller cannot tell
  // from it whether the chapter was written.
  return 0;
}

// Has the same signature as the other two chapter entry points, so the three are interchangeable
// wherever a function of this type is expected. Choosing the function is what chooses the chapter;
// no argument takes part in it.
int doc_PlottenDrucken(Widget, XtPointer, XtPointer) {
  // Covers the introduction, which stands directly under the chapter title, and then three level 1
  // sections: starting a print, choosing the scale and the position on the paper. The table is
  // constexpr with static storage, so it needs no set-up at run time and the walk can be repeated
  // with the same steps each time.
  talvo_manual::walkManual(manual_output::kPlottenDrucken);
  return 0;
}

// Also the way to the stereolithography section, which has no entry point of its own: it is the
// last level 1 section of this table, not a separate chapter. Giving it its own chapter would take
// a new table with its own chapter(), beginBlock() and endBlock(), and a new function like this
// one.
int doc_Visualisierung(Widget, XtPointer, XtPointer) {
  // Runs the longest of the three tables in a single call. A section cannot be requested alone
  // from here, since the whole array is handed over and nothing passed with it selects a part.
  talvo_manual::walkManual(manual_output::kVisualisierung);
  return 0;
}
