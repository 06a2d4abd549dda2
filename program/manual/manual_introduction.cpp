// The first six chapters of the user manual: why computer-aided design,
// what the program offers, details, presentation, digitising of paper plans
// and the geometric basics of a 3D model. Each chapter is one constant step
// table walked into document calls.
#include "manual_chapters.h"
#include "manual_steps.h"

namespace manual_introduction {

using namespace talvo_manual;

// A plain illustration whose caption and subtitle are written as they stand.
constexpr Step literalIllustration(const char* caption, const char* file, const char* subtitle) {
  // Only the pointers are stored, so the strings must outlive the step; string literals do, and
  // they also keep the result usable in a constexpr table. For the hidden-edges picture, a is
  // "Verdeckte Kanten", b is "vkanten.jpg" and c is the sentence about left and right. Designated
  // initializers must follow the declaration order of the members in Step, and members not named
  // here take their defaults. The arguments are passed without M_, unlike the captions given to
  // illustration in the tables below.
  return {.op = Op::Picture, .a = caption, .b = file, .c = subtitle};
}

// An absatz step stands after the lines it belongs to, not before them: "Fazit" follows the
// closing sentences and is the last step before endBlock. New sentences on a topic therefore go
// above its absatz, or they fall into the next group. boldOn and boldOff enclose only the opening
// paragraph; without boldOff the bold state would not be ended by this table.
constexpr Step kPraeambel[] = {
    chapter(M_("Präambel")),
    beginBlock(),
    boldOn(),
    text(M_("Wer heute Bauvorhaben plant, entwirft und abrechnet, kommt ohne die Unterstützung "
            "eines Computers kaum noch aus.")),
    boldOff(),
    line(M_("Ein großer Teil Ihres Arbeitstages gehört nicht dem Entwurf, sondern der "
            "Organisation: Pläne werden gesucht, abgestimmt, geändert und neu gezeichnet.")),
    line(M_("Jede Änderung am Grundriss zieht Änderungen an Schnitten, Ansichten und "
            "Mengenermittlungen nach sich, die von Hand nachgeführt werden müssen.")),
    line(M_("Dabei schleichen sich Fehler ein, die oft erst auf der Baustelle bemerkt werden.")),
    line(M_("Sicherlich haben auch Sie sich schon ein Werkzeug gewünscht, das Ihnen diese "
            "Routine abnimmt und Ihnen Zeit für die eigentliche Planung lässt.")),
    absatz(M_("Sicherlich vermissen auch Sie die Möglichkeit.")),
    line(M_("Die Routinearbeit bestimmt den Alltag im Planungsbüro.")),
    line(M_("TALVO nimmt Ihnen diese Arbeit ab, ganz gleich, ob Sie eine Garage oder ein "
            "Bürogebäude planen.")),
    line(M_("Die Größe eines Objektes ist dabei nicht begrenzt.")),
    line(M_("Sie zeichnen jedes Bauteil einmal und verwenden es in allen Plänen wieder.")),
    absatz(M_("Fassen wir zusammen.")),
    line(M_("Schon im Vorentwurf entsteht mit TALVO ein dreidimensionales Volumenmodell Ihres "
            "Gebäudes.")),
    line(M_("Im Grundriss, in den Ansichten und in der Perspektive prüfen Sie den Entwurf und "
            "erkennen Kollisionen, bevor sie Kosten verursachen.")),
    line(M_("Alle Ansichten zeigen dasselbe Modell, eine Änderung ist sofort überall sichtbar.")),
    line(M_("Grundrisse, Schnitte und Ansichten leiten Sie aus dem Modell ab, statt sie neu zu "
            "zeichnen.")),
    line(M_("Die Mengen für die Ausschreibung ermittelt das Programm aus demselben Modell.")),
    line(M_("Alle Daten liegen auf der Festplatte und stehen Ihnen jederzeit wieder zur "
            "Verfügung.")),
    text(),
    line(M_("CAD nimmt dem Zeichner die fehleranfällige Routinearbeit ab.")),
    line(M_("Ihre Zeit gehört wieder dem Entwurf und der Abstimmung mit Ihren Bauherren.")),
    absatz(M_("Fazit")),
    endBlock(),
};

// As in the preamble, each absatz closes the group above it: the lines on saving and undo come
// first, then "Speichern". An empty line("") splits a group without ending it, as between drawing
// walls and inserting windows. Menu paths and keys such as F3, F12 or Alt o are plain text inside
// the sentences, so a changed menu or shortcut has to be corrected here by hand, and also in the
// other chapters that quote it. The picture sits between align and endAlign, which keeps the
// alignment from reaching the lines that follow.
constexpr Step kCAADBeschreibung[] = {
    chapter(M_("CAAD Beschreibung")),
    beginBlock(),
    line(M_("Am Anfang jeder Planung steht der Lageplan des Vermessers.")),
    line(M_("Liegt er digital vor, laden Sie ihn als DXF-Datei über \"Datei › Import › DXF\" "
            "in Ihre Zeichnung.")),
    line(M_("Liegt er nur auf Papier vor, scannen Sie ihn ein.")),
    line(M_("Das gescannte Bild wandelt \"Datei › Import › Vektorisieren\" in Linien um.")),
    line(M_("Die Grenzen, Höhenpunkte und Nachbargebäude stehen Ihnen danach als "
            "Zeichnungseinträge zur Verfügung.")),
    line(M_("Sie bringen den Plan auf den richtigen Maßstab und richten ihn aus.")),
    line(M_("Auf dieser Grundlage beginnen Sie mit dem Entwurf.")),
    absatz(M_("Erste Schritte, ein praktisches Beispiel aus dem Alltag")),
    line(M_("Sie konstruieren im Maßstab 1:1, so wie das Gebäude später gebaut wird.")),
    line(M_("Der Maßstab spielt erst bei der Ausgabe eine Rolle.")),
    line(M_("Bis zu vier Fenster zeigen Ihr Modell gleichzeitig von verschiedenen Seiten.")),
    line(M_("Jedes Bauteil ist in allen Ansichten zugleich sichtbar.")),
    line(M_("So entwerfen Sie räumlich, statt einzelne Risse nebeneinander zu zeichnen.")),
    absatz(M_("Konstruktion und räumliches Entwerfen")),
    line(M_("Eine Wand zeichnen Sie mit \"Edit › Wand › Wand\" (Taste F3).")),
    line(M_("Sie geben Breite und Höhe vor und bestimmen Länge und Richtung mit der Maus oder "
            "über die Tastatur.")),
    line(M_("Wände, die sich treffen, verbindet \"Edit › Wand › Verbinden\".")),
    line(""),
    line(M_("Fenster und Türen setzen Sie mit \"Edit › Wand › Fenster/Tür › Verwende "
            "bestehende Wandöffnung\" (Taste F12) in die Wand.")),
    line(M_("Die Öffnung schneidet sich selbst in die Wand ein.")),
    line(M_("Die Wand bleibt dabei eine Wand und kennt ihre Öffnungen.")),
    absatz(M_("Sie erstellen eine Wand.")),
    line(M_("Neben den Wänden konstruieren Sie frei im Raum mit Flächen und Körpern.")),
    line(M_("Körper verknüpfen Sie mit den Funktionen unter \"Edit › Körper › Boole\": "
            "verschmelzen, subtrahieren, schneiden und aushöhlen.")),
    line(""),
    line(M_("So entstehen auch komplizierte Bauteile wie Gauben, Treppen oder "
            "Dachverschneidungen aus einfachen Grundkörpern.")),
    absatz(M_("Volumenmodell")),
    line(M_("TALVO wurde für die Planung von Gebäuden entwickelt.")),
    line(M_("Jede Wand, jede Decke und jedes Bauteil ist ein Körper mit Volumen und Flächen.")),
    line(M_("Längen, Flächen und Volumen stehen Ihnen daher jederzeit zur Verfügung.")),
    line(M_("Sie vergeben Massen an die Einträge mit den Funktionen unter \"Vergabe › "
            "Massen\".")),
    line(M_("\"Vergabe › Massen › Massen Ausgabe\" schreibt die Mengen als Auftrag in die "
            "Datenbank.")),
    line(M_("Dort übernimmt sie die Ausschreibung.")),
    line(M_("Doppelte Eingaben entfallen.")),
    absatz(M_("Dieses Programm ist ein echtes dreidimensionales Volumenmodell.")),
    line(M_("Alle grafischen Daten speichert TALVO dreidimensional.")),
    line(M_("Ein Grundriss ist eine Ansicht des Modells von oben.")),
    line(M_("Verschieben Sie eine Raumecke mit \"Manipulation › Eckpunkte verschieben.\", "
            "folgen die angrenzenden Wände.")),
    line(M_("Spiegeln, Drehen und Platzieren finden Sie im Menü \"Manipulation\".")),
    line(M_("Mit gedrückter Taste Alt öffnen Sie die Menüs auch über die Tastatur.")),
    line(M_("Fangfunktionen führen den Cursor auf Endpunkte, Mittelpunkte und Schnittpunkte.")),
    line(M_("So setzen Sie Punkte exakt, ohne Koordinaten einzutippen.")),
    line(M_("Wo es nötig ist, geben Sie Koordinaten in der Eingabezeile ein.")),
    line(M_("Die Ansicht wechseln Sie im Menü \"Fens\", zum Beispiel zur Axonometrie mit der "
            "Taste Alt a.")),
    line(M_("\"Fens › Zeichnung einpassen.\" (Taste F4) zeigt die ganze Zeichnung.")),
    line(M_("Hilfslinien aus dem Menü \"Lineal\" unterstützen Sie beim Konstruieren.")),
    line(M_("Sie erscheinen nicht auf dem Plan.")),
    line(M_("Einträge fassen Sie im Menü \"Gruppe\" zusammen, um sie gemeinsam zu bearbeiten.")),
    line(M_("Elemente sind Zeichnungen, die Sie in andere Zeichnungen einsetzen.")),
    line(M_("Sie finden sie im Menü \"Elem\".")),
    absatz(M_("Format")),
    line(M_("Jede Änderung schreibt TALVO sofort auf die Festplatte.")),
    line(M_("Ein ausdrückliches Speichern ist nicht nötig.")),
    line(M_("\"Datei › Speichern\" (Taste Alt s) legt die Zeichnung unter einem neuen Namen ab.")),
    line(M_("Änderungen nehmen Sie mit \"Edit › Zurück\" (Taste Strg z) zurück.")),
    absatz(M_("Speichern")),
    align(),
    illustration(M_("OPENGL"), "ss1.jpg"),
    endAlign(),
    line(M_("Den Ausgabemaßstab wählen Sie erst beim Drucken mit \"Datei › Druck\" (Taste Alt "
            "o) frei.")),
    line(M_("Dieselbe Zeichnung ergibt so den Übersichtsplan wie das Detail.")),
    absatz(M_("Die freie Wahl des Ausgabemaßstabes.")),
    line(M_("Hilfslinien und Hilfskreise aus dem Menü \"Lineal\" ersetzen die Skizze mit dem "
            "Bleistift.")),
    line(M_("\"Lineal › Hilfslinien löschen.\" (Taste Alt 9) entfernt sie wieder.")),
    line(M_("Teile der Zeichnung blenden Sie aus, wenn sie stören.")),
    line(M_("Folien ordnen die Einträge wie Transparentpapiere übereinander.")),
    line(M_("\"Folie › Folien ein oder aus\" zeigt oder verbirgt sie.")),
    line(M_("Gruppen fassen Einträge für eine Bearbeitung zusammen.")),
    line(M_("Jede Funktion ist in diesem Handbuch und in den Hilfetexten der Menüs "
            "beschrieben.")),
    line(M_("Das Menü \"Hilfe\" druckt das Referenzhandbuch und das Tutorial.")),
    line(M_("Die Statuszeile zeigt zu jeder Funktion, was als Nächstes einzugeben ist.")),
    line(M_("Bei weiteren Fragen hilft Ihnen der telefonische Support Ihres Händlers gerne "
            "weiter.")),
    absatz(M_("Hilfsfunktionen")),
    endBlock(),
};

// The chapter runs through seven groups, each ended by its absatz, from "Details" to "Die
// Planzusammenstellung." The picture comes after the first absatz and before the data exchange
// lines, so it lies between two groups and splits neither. Its align and endAlign have to move
// together with it. The sentences on 1:1 input and on choosing the scale at output repeat what the
// chapter before says, so a change to that behaviour touches both tables.
constexpr Step kDetails[] = {
    chapter(M_("Details")),
    beginBlock(),
    line(M_("Zu TALVO gehört eine erweiterbare Bibliothek von Zeichnungen und Bauteilen.")),
    line(M_("Jede Zeichnung kann als Element in eine andere Zeichnung eingesetzt werden.")),
    line(M_("Ein Element setzen Sie mit \"Elem › Element 1P\" an einem Punkt ein.")),
    line(M_("Mit \"Elem › Element 3P\" richten Sie es zusätzlich im Raum aus.")),
    line(M_("Beim Einsetzen passen Sie die Größe eines Elementes an.")),
    line(M_("\"Elem › Austauschen\" ersetzt ein eingesetztes Element durch ein anderes.")),
    line(M_("Ändern Sie die Zeichnung eines Elementes, ändert sich jede Stelle, an der es "
            "eingesetzt ist.")),
    line(M_("Elemente dürfen selbst Elemente enthalten.")),
    line(M_("So bauen Sie Ihre eigene Bibliothek aus Möbeln, Treppen, Fenstern und Details auf.")),
    line(M_("Große Elemente zeigen Sie als Platzhalter an, damit die Darstellung schnell "
            "bleibt.")),
    line(M_("\"Elem › Volldarstellung komplett\" (Taste Strg n) zeigt alle Elemente wieder "
            "vollständig.")),
    line(M_("Fenster und Türen sind ebenfalls Elemente.")),
    line(M_("Sie werden in die Wand eingepasst und folgen ihr.")),
    line(M_("Ein eingesetztes Fenster tauschen Sie gegen ein anderes mit anderer Breite, Höhe "
            "oder Stärke aus.")),
    line(M_("Die Mengen der Elemente zählt das Programm mit.")),
    line(M_("Ihre Bibliothek wächst mit jedem Projekt.")),
    absatz(M_("Details")),
    align(),
    illustration(M_("Präsentation"), "ss3.jpg"),
    endAlign(),
    line(M_("Nicht jede Vorlage entsteht in TALVO.")),
    line(M_("Pläne anderer CAD-Programme lesen Sie als DXF-Datei mit \"Datei › Import › DXF\" "
            "ein.")),
    line(M_("Ihre Zeichnungen geben Sie mit \"Datei › Export › DXF\" an andere weiter.")),
    line(M_("Für den Modellbau und das Rapid Prototyping schreibt \"Datei › Export › STL\" "
            "eine STL-Datei.")),
    line(M_("\"Datei › Export › VRML\" erzeugt ein dreidimensionales Modell für den "
            "Webbrowser.")),
    line(M_("Gescannte Vorlagen, etwa Ornamente oder alte Bestandspläne, wandeln Sie mit "
            "\"Datei › Import › Vektorisieren\" in Linien um.")),
    line(M_("Bestehende Pläne müssen Sie daher nicht neu zeichnen.")),
    line(M_("Die Mengen Ihres Modells übergibt TALVO an die Datenbank.")),
    line(M_("Dort stehen sie der Ausschreibung und der Kalkulation zur Verfügung.")),
    line(M_("Adressen, Artikel und Bauvorhaben verwalten Sie im selben Programm.")),
    line(M_("Die Daten eines Mandanten bleiben dabei von denen anderer Mandanten getrennt.")),
    line(M_("Den Mandanten wählen Sie unter \"Datei › Einstellung › Mandanten auswählen.\".")),
    line(M_("\"Datei › Export › Archivieren\" legt eine Zeichnung mit allen Elementen in einem "
            "Verzeichnis ab.")),
    line(M_("So geben Sie ein Projekt vollständig weiter.")),
    absatz(M_("Datenaustausch")),
    line(M_("Jeder Punkt Ihres Modells hat eine Höhe.")),
    line(M_("Auf einem Hanggrundstück beziehen Sie die Höhen auf Normalnull.")),
    line(M_("Die Abfragen unter \"Lineal › Abfragen\" zeigen Ihnen Punkte, Abstände, Winkel "
            "und Steigungen.")),
    line(M_("So prüfen Sie Anschlüsse und erkennen Kollisionen schon am Bildschirm.")),
    absatz(M_("Selbstprüfung und Feststellung von Kollisionen")),
    line(M_("Eine Geschosshöhe ändert sich während der Planung.")),
    line(M_("Am Zeichenbrett hieß das: alle Schnitte und Ansichten neu zeichnen.")),
    line(M_("In TALVO wählen Sie die Wände des Geschosses als Gruppe aus.")),
    line(M_("\"Edit › Wand › Aktualisieren der Höhe.\" gibt ihnen in einem Schritt die neue "
            "Höhe.")),
    line(M_("Schnitte und Ansichten leiten Sie anschließend neu aus dem Modell ab.")),
    line(M_("Die Mengen folgen der Änderung von selbst.")),
    line(M_("Aus Stunden der Nacharbeit werden Minuten.")),
    absatz(M_("Alles neu zeichnen?")),
    line(M_("Alle Eingaben erfolgen im Maßstab 1:1.")),
    line(M_("Sie geben Maße in Metern ein, so wie sie gebaut werden.")),
    line(M_("Umrechnungen auf den Planmaßstab entfallen.")),
    line(M_("Der Maßstab wird erst bei der Ausgabe gewählt.")),
    line(M_("Details und Übersicht entstehen so aus derselben Zeichnung.")),
    absatz(M_("Die Eingabe und Konstruktion.")),
    line(M_("Die Bemaßung folgt der DIN.")),
    line(M_("\"Edit › Maß › Automatisch\" bemaßt Wände und Öffnungen selbsttätig.")),
    line(M_("Maße sind mit den Punkten verbunden, die sie bemaßen.")),
    line(M_("\"Edit › Maß › Aktualisiere Referenzbemaßung.\" bringt die Maße nach einer "
            "Änderung auf den neuen Stand.")),
    line(M_("Texte schreiben Sie mit \"Edit › Text › Schreiben\" (Taste F7).")),
    line(M_("Als Schrift dienen TrueType-Fonts, die Sie frei wählen.")),
    line(M_("\"Edit › Text › Font Tabelle\" zeigt die verfügbaren Schriften.")),
    line(M_("Texte und Maße lassen sich wie jeder andere Eintrag verschieben und drehen.")),
    absatz(M_("Maße und Texte")),
    line(M_("Mit \"Manipulation › Plan\" stellen Sie Ansichten, Schnitte und Details zu einem "
            "Plan zusammen.")),
    line(M_("\"Datei › Druck\" (Taste Alt o) gibt den Plan auf Vorschau, Drucker oder Plotter "
            "aus.")),
    line(M_("Die Ausgabe erfolgt in HPGL-2 und PostScript.")),
    absatz(M_("Die Planzusammenstellung.")),
    endBlock(),
};

// This chapter opens with its picture, before any line, so align and endAlign come directly after
// beginBlock. Two groups follow: camera, light and material, then the export formats. The empty
// line("") separates how an image is made from what it is used for, while both parts stay under
// the same absatz.
constexpr Step kPraesentation[] = {
    chapter(M_("Präsentation")),
    beginBlock(),
    align(),
    illustration(M_("Präsentation"), "talvo_praesentation_3d.jpg"),
    endAlign(),
    line(M_("Ihr Modell ist die Grundlage jeder Präsentation.")),
    line(M_("Aus ihm entstehen fotorealistische Bilder ohne weitere Zeichenarbeit.")),
    line(M_("Sie setzen Kamera und Lichtquellen, etwa mit \"Edit › Visualisierung › Licht "
            "setzen.\".")),
    line(M_("Den Flächen geben Sie Materialien unter \"Vergabe › Textur\".")),
    line(M_("Bitmap-Texturen zeigen Ziegel, Holz oder Naturstein.")),
    line(M_("\"Vergabe › Textur › Rendern › Visualisierung\" berechnet daraus das Bild.")),
    line(""),
    line(M_("Mit Ihren Bauherren gehen Sie durch das geplante Gebäude.")),
    line(M_("Entscheidungen über Material und Farbe fallen am Bildschirm.")),
    line(M_("Varianten vergleichen Sie nebeneinander.")),
    line(M_("Jede Änderung am Modell erscheint im nächsten Bild.")),
    line(M_("Ein Modell aus Pappe entfällt.")),
    absatz(M_("Kamera, Licht und Material")),
    line(M_("VRML ist ein Format für dreidimensionale Modelle im Internet.")),
    line(M_("\"Datei › Export › VRML\" schreibt Ihr Modell als VRML-Datei.")),
    line(M_("Mit einem Webbrowser betrachten Ihre Bauherren das Modell von allen Seiten.")),
    line(M_("Für den Modellbau gibt \"Datei › Export › STL\" das Modell als STL-Datei aus.")),
    absatz(M_("VRML und andere Formate.")),
    endBlock(),
};

// The second group has no absatz: its lines lead up to the picture and describe it. "Links" and
// "Rechts" refer to the two halves of the single image vekt001.jpg, the scan on the left and the
// imported plan on the right. A replacement image needs the same arrangement, or the sentences
// must change with it. This is the one picture in these chapters placed with illustrationWithText.
constexpr Step kDigitalisieren[] = {
    chapter(M_("Digitalisieren")),
    beginBlock(),
    line(M_("Viele Bestandspläne liegen nur auf Papier vor.")),
    line(M_("Sie scannen den Plan ein und speichern ihn als PNM-Bild.")),
    line(M_("\"Datei › Import › Vektorisieren\" liest dieses Bild.")),
    line(""),
    line(M_("Das Programm verfolgt die Umrisse der Linien im Rasterbild.")),
    line(M_("Daraus entstehen Vektoren und Linienzüge.")),
    line(M_("Kurven werden dabei in kurze Linien aufgelöst.")),
    line(M_("Das Ergebnis wird als DXF-Datei geschrieben und in die Zeichnung geladen.")),
    line(M_("Dort bearbeiten Sie die Linien wie jeden anderen Eintrag.")),
    line(""),
    line(M_("Sie bringen den Plan auf das richtige Maß und richten ihn aus.")),
    line(M_("Anschließend zeichnen Sie die Wände über dem vektorisierten Plan nach.")),
    line(M_("Die Umwandlung dauert je nach Größe des Bildes nur Minuten.")),
    line(M_("Große Pläne scannen Sie in Teilen und setzen sie in der Zeichnung zusammen.")),
    absatz(M_("Die automatische Digitalisierung.")),
    line(M_("Links sehen Sie einen gescannten Plan als Rasterbild.")),
    line(M_("Rechts sehen Sie denselben Plan nach dem Einlesen.")),
    line(M_("Das Bild wurde vektorisiert und auf den Maßstab der Zeichnung gebracht.")),
    line(M_("Alle Linien sind nun Zeichnungseinträge.")),
    align(),
    illustrationWithText(M_("Visualisierung"), "vekt001.jpg"),
    endAlign(),
    endBlock(),
};

// Unlike the chapters before, this one is divided by header steps of levels 1 and 2, and its
// groups end with text() instead of absatz. A file name is built from three steps, as in "<",
// "Zeichnungsname", ">.iii", so that only the word passes through M_ and the brackets and suffix
// stay fixed. The treasure map example uses one point twice: (30, 20) lies at the root of 900 +
// 400, about 36.06, hence the 36 steps in the polar section. Change both together.
constexpr Step kModellgrundlagen[] = {
    chapter(M_("Modellgrundlagen")),
    beginBlock(),
    header(1, M_("Die Zeichnungsdateien")),
    header(2, M_("Namenskennungen")),
    line(M_("Jede Zeichnung besteht aus vier Dateien mit demselben Namen.")),
    line(""),
    line("<"), glue(M_("Zeichnungsname")), glue(">.iii"),
    line(M_("Die Indexdatei verweist auf jeden Eintrag der Zeichnung.")),
    line(M_("Über sie findet das Programm jeden Eintrag schnell.")),
    line("<"), glue(M_("Zeichnungsname")), glue(">.ddd"),
    line(M_("Die Datendatei enthält die Einträge selbst.")),
    line(M_("Punkte, Linien, Flächen und Körper stehen hier.")),
    line("<"), glue(M_("Zeichnungsname")), glue(">.sss"),
    line(M_("Die Einstellungsdatei speichert die Einstellungen der Zeichnung.")),
    line(M_("Löschen Sie sie, beginnen die Arbeits-, Folien- und Linientypeinstellungen wieder "
            "mit den Vorgaben.")),
    line(M_("Sie enthält auch die Angaben eines DXF-Imports.")),
    line(M_("Löschen Sie sie daher nur, wenn Sie diese Angaben nicht mehr brauchen.")),
    line("<"), glue(M_("Zeichnungsname")), glue(">.xpm"),
    line(M_("Das Vorschaubild zeigt die Zeichnung in der Dateiauswahl.")),
    line(M_("Wird es gelöscht, schreibt das Programm es beim nächsten Speichern neu.")),
    text(),
    header(1, M_("Das zweidimensionale Koordinatensystem")),
    header(2, M_("Kartesisches Koordinatensystem")),
    index(M_("Koordinatensystem")),
    text(M_("In einem ebenen Koordinatensystem wird jeder Punkt durch ein Zahlenpaar "
            "beschrieben.")),
    index(M_("Nullpunkt")),
    index(M_("Ursprung")),
    label("nullpunkt"),
    line(M_("Die beiden Achsen schneiden sich im Nullpunkt, dem Ursprung.")),
    line(M_("Die erste Zahl heißt Abszisse und gibt den Abstand entlang der X-Achse an.")),
    line(M_("Die zweite Zahl heißt Ordinate und gibt den Abstand entlang der Y-Achse an.")),
    text(),
    line(M_("Eine Schatzkarte sagt: vom alten Baum 30 Schritte nach Osten und 20 nach Norden.")),
    line(M_("Der Baum ist der Nullpunkt, der Schatz liegt am Punkt (30, 20).")),
    text(),
    header(2, M_("Polarkoordinaten")),
    line(M_("Ein Punkt lässt sich auch durch Abstand und Winkel beschreiben.")),
    line(M_("Der Abstand wird vom Nullpunkt aus gemessen.")),
    line(M_("Der Winkel wird von der positiven X-Achse aus gemessen.")),
    line(M_("Abstand und Winkel heißen zusammen Polarkoordinaten.")),
    text(),
    line(M_("Auf der Schatzkarte hieße das: 36 Schritte vom Baum in Richtung Nordosten.")),
    line(M_("Beide Angaben führen zum selben Schatz.")),
    text(),
    header(2, M_("Lage der Koordinaten im CAD-System")),
    line(M_("Winkel zählen in TALVO von der positiven X-Achse aus.")),
    line(M_("Positive Winkel drehen um die Z-Achse gegen den Uhrzeigersinn.")),
    text(),
    illustration(M_("Rechte Handregel"), "RechteHandRegel.jpg"),
    index(M_("Rechte Hand Regel")),
    line(M_("Die Lage der Achsen zueinander beschreibt die Rechte-Hand-Regel.")),
    line(M_("Der Daumen der rechten Hand zeigt in Richtung der X-Achse.")),
    line(M_("Der Zeigefinger zeigt in Richtung der Y-Achse.")),
    line(M_("Der abgespreizte Mittelfinger zeigt in Richtung der Z-Achse.")),
    line(M_("Im Grundriss zeigt die Z-Achse daher aus dem Bildschirm auf Sie zu.")),
    text(),
    header(1, M_("Das dreidimensionale Koordinatensystem")),
    label("3dkoor"),
    text(M_("Ein Gebäude hat Länge, Breite und Höhe, deshalb braucht das Modell ein "
            "räumliches Koordinatensystem mit drei Achsen.")),
    header(2, M_("Kartesisches Koordinatensystem")),
    line(M_("Im Raum wird jeder Punkt durch drei Zahlen beschrieben.")),
    line(M_("Sie geben den Abstand entlang der X-, der Y- und der Z-Achse an.")),
    line(M_("Die drei Zahlen werden in der Reihenfolge X, Y, Z geschrieben.")),
    line(M_("Die Z-Achse steht senkrecht auf der Ebene von X und Y.")),
    line(M_("In TALVO zeigt sie nach oben, die Höhe eines Punktes ist sein Z-Wert.")),
    line(M_("Alle Koordinaten werden in Metern angegeben.")),
    line(M_("Die Eingabezeile nimmt die drei Werte durch Leerzeichen getrennt entgegen.")),
    text(),
    header(2, M_("POLAR Kugelkoordinaten")),
    line(M_("Auch im Raum lässt sich ein Punkt über Abstand und Winkel beschreiben.")),
    line(M_("Der Radiusvektor gibt den Abstand vom Nullpunkt an.")),
    line(M_("Ein Winkel in der XY-Ebene und ein Höhenwinkel geben seine Richtung an.")),
    text(),
    header(2, M_("Vektoren")),
    line(M_("Ein Vektor beschreibt eine Richtung und eine Länge.")),
    line(M_("Er wird wie ein Punkt durch drei Zahlen angegeben.")),
    line(M_("Anders als ein Punkt hat er keinen festen Ort.")),
    line(M_("Verschieben Sie Einträge, gibt ein Vektor Richtung und Weite der Verschiebung an.")),
    line(M_("Auch die Normale einer Fläche ist ein Vektor, sie steht senkrecht auf der Fläche.")),
    text(),
    header(1, M_("Modellorientierte Arbeitsweisen")),
    line(M_("Ein Modell besteht aus den Koordinaten seiner Punkte.")),
    line(M_("Die Punkte werden durch Grundsymbole wie Linien, Bögen, Flächen und Körper "
            "verbunden.")),
    line(M_("Je nach Art des Modells enthält es mehr oder weniger Information.")),
    text(),
    header(2, M_("Zweidimensionale Darstellung")),
    line(M_("Die zweidimensionale Darstellung entspricht dem Zeichenbrett.")),
    line(M_("Jeder Riss wird für sich gezeichnet.")),
    line(M_("Grundriss, Schnitt und Ansicht wissen nichts voneinander.")),
    line(M_("Jede Änderung muss in jedem Riss nachgetragen werden.")),
    line(M_("Auch in TALVO können Sie so zeichnen, etwa für Details.")),
    text(),
    header(2, M_("Pseudodreidimensionale Darstellung")),
    line(M_("Eine pseudodreidimensionale Darstellung gibt zu jedem Grundriss eine Höhe an.")),
    line(M_("Aus Grundriss und Höhe entstehen senkrechte Wände.")),
    line(M_("Geneigte Flächen wie Dächer lassen sich so nicht beschreiben.")),
    text(),
    index(M_("Drahtmodell")),
    line(M_("Ein Drahtmodell verbindet die Punkte im Raum durch Kanten.")),
    line(M_("Es zeigt alle Kanten, auch die verdeckten.")),
    line(M_("Bei großen Modellen wird das Bild dadurch schnell unübersichtlich.")),
    text(),
    header(1, M_("Kanten-, Flächen- oder Volumenmodell")),
    header(2, M_("Drahtmodell oder Kantenmodell")),
    line(M_("Das Kantenmodell kennt nur Punkte und die Linien zwischen ihnen.")),
    line(M_("Es weiß nicht, welche Kanten eine Fläche begrenzen.")),
    line(M_("Verdeckte Kanten lassen sich daher nicht erkennen.")),
    line(M_("Für Ansichten mit verdeckten Kanten braucht es Flächen.")),
    text(),
    header(2, M_("Flächenmodell")),
    line(M_("Das Flächenmodell beschreibt die Oberflächen eines Objektes.")),
    line(M_("Mit den Flächen erkennt das Programm, welche Kanten verdeckt sind.")),
    line(M_("\"Bild › Verdeckte Kanten\" (Taste Shift Strg v) berechnet eine Ansicht ohne "
            "verdeckte Kanten.")),
    text(),
    literalIllustration("Verdeckte Kanten", "vkanten.jpg",
                        "Links das Modell als Drahtmodell, rechts dasselbe Modell mit entfernten "
                        "verdeckten Kanten."),
    header(2, M_("Volumenmodell")),
    line(M_("Das Volumenmodell beschreibt Körper mit Innen und Außen.")),
    line(M_("Jeder Körper wird durch die Flächen seiner Hülle begrenzt.")),
    line(M_("Diese Beschreibung heißt Begrenzungsflächenmodell.")),
    line(M_("Körper lassen sich vereinigen, voneinander abziehen und miteinander schneiden.")),
    line(M_("Die Funktionen dazu finden Sie unter \"Edit › Körper › Boole\".")),
    text(),
    literalIllustration("Körper", "hb001.jpg", "Eine einfache Verschneidung zweier Körper."),
    header(1, M_("CAD-Philosophie")),
    line(M_("Der Computer plant kein Gebäude.")),
    line(M_("Der Planer bleibt der Entwerfer, der Computer ist sein Werkzeug.")),
    line(M_("Er nimmt ihm die Routine ab: Zeichnen, Bemaßen, Rechnen und Ändern.")),
    line(M_("Die Entscheidungen trifft weiterhin der Mensch.")),
    line(M_("Ein CAD-Programm verlangt dafür eine andere Arbeitsweise als das Zeichenbrett.")),
    line(M_("Sie zeichnen nicht Risse, sondern bauen ein Modell.")),
    line(M_("Aus diesem Modell leitet das Programm die Risse ab.")),
    line(M_("Je genauer das Modell, desto mehr Arbeit nimmt Ihnen das Programm ab.")),
    line(M_("Am Anfang kostet das Modell mehr Zeit als eine Skizze.")),
    line(M_("Diese Zeit gewinnen Sie bei jeder Änderung zurück.")),
    line(M_("Planen Sie daher den Aufbau Ihres Modells, bevor Sie zeichnen.")),
    line(M_("Legen Sie Folien für Geschosse und Gewerke an.")),
    line(M_("Verwenden Sie Elemente für alles, was sich wiederholt.")),
    text(),
    header(1, M_("Konstruieren im CAD.")),
    index(M_("Symbolliste")),
    line(M_("Jede Konstruktion setzt sich aus Grundsymbolen zusammen.")),
    line(M_("Grundsymbole sind Linien, Bögen, Flächen, Körper, Texte und Elemente.")),
    line(M_("Sie finden sie in den Menüs \"Edit\" und \"Elem\".")),
    line(M_("Aus wenigen Grundsymbolen entstehen Wände, Decken, Dächer und Treppen.")),
    text(),
    referenz("tessarinparameter"),
    line(M_("Für fotorealistische Bilder setzen Sie Lichtquellen.")),
    line(M_("Flächen werden je nach Lage zum Licht schattiert.")),
    line(M_("Volumenmodelle brauchen mehr Rechenzeit als Linien.")),
    line(M_("Blenden Sie daher nicht benötigte Teile aus, solange Sie konstruieren.")),
    text(),
    header(1, M_("Punkte im Raum")),
    label("3punkte"),
    header(2, M_("3 Punkte Prinzip")),
    text(M_("Grundlage jeder räumlichen Konstruktion ist die Orientierung im Raum.")),
    index(M_("Rechte Hand Regel")),
    line(M_("Drei Punkte bestimmen eine Ebene im Raum.")),
    line(M_("Der erste Punkt legt den Ursprung fest.")),
    line(M_("Der zweite Punkt gibt die Richtung der X-Achse an.")),
    line(M_("Der dritte Punkt legt fest, wo die Y-Achse liegt.")),
    line(M_("Die Z-Achse ergibt sich nach der Rechten-Hand-Regel.")),
    line(M_("So setzen Sie Elemente mit \"Elem › Element 3P\" in jeder Lage ein.")),
    line(M_("Auch Ansichten richten Sie auf diese Weise aus.")),
    text(),
    newLine(),
    stepRight(),
    line(M_("Für Drehungen gilt die Regel des rechten Daumens.")),
    line(M_("Zeigt der Daumen in Richtung der Drehachse, zeigen die gekrümmten Finger die "
            "positive Drehrichtung.")),
    text(),
    newLine(),
    stepLeft(),
    line(M_("Auch Flächen haben eine Richtung.")),
    line(M_("Geben Sie die Punkte einer Fläche gegen den Uhrzeigersinn ein, zeigt ihre "
            "Vorderseite zu Ihnen.")),
    line(M_("Die Normale der Fläche zeigt dann auf den Betrachter.")),
    line(M_("Beim Rendern und bei verdeckten Kanten ist diese Richtung wichtig.")),
    line(M_("Eine falsch herum gezeichnete Fläche erscheint von vorne unsichtbar.")),
    line(M_("Achten Sie deshalb auf die Reihenfolge der Punkte.")),
    text(),
    line(M_("In der Ecke des Zeichenfeldes zeigt ein kleines räumliches Achsenkreuz die Lage der "
            "Achsen.")),
    line(M_("Seine drei Achsen sind mit x, y und z beschriftet.")),
    line(M_("In der Perspektive erscheint dort zusätzlich der Buchstabe P.")),
    line(M_("Das Achsenkreuz dient nur der Orientierung, es gehört nicht zur Zeichnung.")),
    line(M_("Drehen Sie die Ansicht, dreht sich das Achsenkreuz mit.")),
    line(M_("So sehen Sie jederzeit, aus welcher Richtung Sie auf das Modell blicken.")),
    line(M_("In der Aufsicht zeigt die Z-Achse auf Sie.")),
    line(M_("Die Aufsicht erreichen Sie über \"Fens › Aufsicht\" (Taste Shift F4).")),
    line(M_("Die Axonometrie zeigt alle drei Achsen zugleich.")),
    line(M_("Sie erreichen sie über \"Fens › Axonometrie\" (Taste Alt a).")),
    text(),
    endBlock(),
};

}  // namespace manual_introduction

// The first chapter in the header's order. Its table is local to this source file, so this
// function is how the hook gets at it.
int doc_Praeambel(Widget, XtPointer, XtPointer) {
  // The table closes its block and its bold text itself, so nothing has to be reset after the
  // walk.
  talvo_manual::walkManual(manual_introduction::kPraeambel);
  return 0;
}

// The table begins with its own chapter and beginBlock steps, so it takes nothing over from the
// preamble except the place in the document. The chapter order therefore comes from the order of
// the calls, not from anything in this file.
int doc_CAADBeschreibung(Widget, XtPointer, XtPointer) {
  talvo_manual::walkManual(manual_introduction::kCAADBeschreibung);
  return 0;
}

// The name stands for the whole third chapter, which also covers data exchange, dimensions and
// plan layout. The section "Details" in the chapter on drawing objects is a different text, about
// the 1:100 and 1:50 views.
int doc_Details(Widget, XtPointer, XtPointer) {
  talvo_manual::walkManual(manual_introduction::kDetails);
  return 0;
}

// The chapter can be written without the others, because its alignment and its block are both
// opened and closed in its own table.
int doc_Praesentation(Widget, XtPointer, XtPointer) {
  talvo_manual::walkManual(manual_introduction::kPraesentation);
  return 0;
}

// The chapter text describes the import under "Datei › Import › Vektorisieren"; calling this
// function only writes that description and converts no image.
int doc_Digitalisieren(Widget, XtPointer, XtPointer) {
  talvo_manual::walkManual(manual_introduction::kDigitalisieren);
  return 0;
}

// The last chapter defined in this file; in the header's order the chapter on operating the
// program follows it. Its table sets the labels "nullpunkt", "3dkoor" and "3punkte", so renaming
// one means looking for referenz steps that use it, in other chapters as well.
int doc_Modellgrundlagen(Widget, XtPointer, XtPointer) {
  // The stepRight and stepLeft steps of this table each follow a newLine and are not undone by a
  // matching step, unlike the align pairs of the earlier chapters. Moving one of the paragraphs on
  // rotation and surface direction means moving its newLine and its step along with it.
  talvo_manual::walkManual(manual_introduction::kModellgrundlagen);
  return 0;
}
