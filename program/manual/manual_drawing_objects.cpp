// Chapter "Zeichnungsobjekte in TALVO" of the user manual: the kinds of
// drawing entries and their parameter dialogs, walls and openings,
// libraries, texts, dimensions, layers and groups, as one constant step
// table.
#include "manual_chapters.h"
#include "manual_steps.h"

namespace manual_drawing_objects {

using namespace talvo_manual;

// Steps take effect in table order, so state changes come in pairs: beginBlock opens before the
// first header and endBlock closes after the last step. In most sections a run of line steps ends
// with an empty text(), while a single paragraph is put straight into text(...). The numbers in
// the section comments count the headers of both levels: "Linien" is 2, its five sub-headers are 3
// to 7, so "Kreise und Bögen" is 8. Inserting a header therefore shifts the later numbers. Five
// dimension sub-sections only point to the section "Text", so renaming that header means changing
// their sentences too.
constexpr Step kDrawingObjectSteps[] = {
    chapter("Zeichnungsobjekte in TALVO"),
    beginBlock(),

    // 1. Help lines.
    header(1, M_("Hilfslinien")),
    index(M_("Konstruktion Hilfslinien")),
    index(M_("Fangmodus")),
    line(M_("Hilfslinien sind vorübergehende Stützen Ihrer Konstruktion, wie die feinen "
            "Bleistiftlinien auf dem Zeichenbrett.")),
    line(M_("Sie zeichnen sie mit den Befehlen des Menüs \"Lineal\", etwa \"Lineal › 1P axial\" "
            "mit der Taste F9, in der Ebene wie im Raum.")),
    line(M_("Hilfskreise und Hilfsbögen finden Sie unter \"Lineal › Zirkel\".")),
    line(M_("Der Zeiger fängt Hilfslinien wie alle anderen Linien, so dass Sie deren Kreuzungs- "
            "und Eckpunkte als Punkte Ihrer Zeichnung verwenden.")),
    line(M_("Ist die Konstruktion fertig, löschen Sie alle Hilfslinien mit \"Lineal › "
            "Hilfslinien löschen.\" (Alt 9).")),
    line(M_("Die übrige Zeichnung bleibt dabei unberührt.")),
    text(),

    // 2. Lines.
    header(1, M_("Linien")),
    label("linien"),
    line(M_("Die Linie ist das Gegenstück zum Strich des Zeichenstiftes; Sie zeichnen sie mit "
            "\"Edit › Linie › Linie\" (Shift-F2).")),
    line(M_("Mit dem Befehl öffnet sich der Dialog \"Parameter\" mit den Seiten \"Stift\", "
            "\"Farbe\", \"Misc\" und \"Schraffur\".")),
    line(M_("Dieser Dialog gilt für alle Arten von Einträgen; seine Werte bestimmen jeden neuen "
            "Eintrag.")),
    text(),
    dialogPicture(M_("Stiftwerte können mit dieser Box verändert werden."), "linienparameter.jpg"),
    label("linienparameter"),

    header(2, M_("Stiftdicke")),
    index(M_("Plotausgabe Stiftdicke")),
    line(M_("Das Feld \"Stift\" bestimmt die Stiftdicke, mit der die Linie gezeichnet wird.")),
    line(M_("Beim Drucken und Plotten gibt die Stiftdicke die Breite des Striches auf dem "
            "Papier.")),
    line(M_("Das Informationsfeld zeigt die aktuelle Stiftdicke hinter \"Stift\".")),
    text(),

    header(2, M_("Linientyp")),
    text(M_("Der Linientyp bestimmt die Strichfolge der Linie.")),

    header(2, M_("Linienweite")),
    line(M_("Die Linienweite ist eine zweite Breite neben der Stiftdicke.")),
    line(M_("Im Feld \"Weite\" wählen Sie, ob die Linie einfach, doppelt, dreifach oder vierfach "
            "nebeneinander gezeichnet wird.")),
    line(M_("So heben Sie Einträge voneinander ab, ohne den Stift zu wechseln.")),
    line(M_("In Grundrissen und Schnitten zeichnen Sie so geschnittene Bauteile kräftiger als die "
            "Ansichtskanten.")),
    text(),
    label("folie"),

    header(2, M_("Folien")),
    index(M_("Folien")),
    index(M_("Layer")),
    referenz("folien"),
    text(M_("Das Feld \"Folie\" der Seite \"Misc\" bestimmt die Folie des neuen Eintrags.")),

    header(2, M_("Details")),
    index(M_("1:50, 1:100")),
    line(M_("Das Feld \"Detail\" bestimmt, in welchen Ansichten ein neuer Eintrag erscheint.")),
    line(M_("\"Grobansicht 1:100\" zeigt ihn nur im groben Plan, \"Detailansicht 1:50\" nur im "
            "Detailplan, \"Alle Ansichten\" in beiden.")),
    line(M_("So zeichnen Sie Pläne für 1:100 und 1:50 in derselben Zeichnung.")),
    text(),

    // 8. Circles and arcs.
    header(1, M_("Kreise und Bögen")),
    index(M_("Kreis Segmente")),
    text(M_("Der einzige eigene Wert eines Kreises ist die Anzahl der Segmente, aus denen ein "
            "voller Kreis gezeichnet wird.")),
    dialogPicture(M_("Die Kreiswerte können mit dieser Box verändert werden."),
                  "kreisparameter.jpg"),
    label("kreisparameter"),
    line(M_("Kreisauflösung")),
    line(M_("Der Dialog \"Kreisparameter\" öffnet sich mit den Befehlen des Menüs \"Edit › "
            "Kreis, Bogen\" und mit \"Edit › Kreis, Bogen › Kreisauflösung\".")),
    line(M_("Auf der Seite \"Format\" bestimmen Sie im Feld \"Kreisauflösung\", mit wie vielen "
            "Segmenten ein voller Kreis dargestellt wird.")),
    line(M_("Viele Segmente ergeben runde Kreise, aber mehr Arbeit beim Zeichnen und bei der "
            "Visualisierung.")),
    line(M_("Kleine Kreise kommen mit wenigen Segmenten aus, große Kreise brauchen mehr.")),
    line(M_("Der Wert beeinflusst nur die Darstellung und die Visualisierung, nicht die "
            "Genauigkeit, mit der TALVO den Kreis berechnet.")),
    line(M_("Die übrigen Seiten des Dialogs sind die Linienwerte des Dialogs \"Parameter\".")),
    text(),
    line(M_("Abfragen")),
    line(M_("Der Schalter \"Abfragen\" auf der Seite \"Zuweisen\" bestimmt, ob TALVO die Schritte "
            "des Befehls einzeln abfragt.")),
    line(M_("Eingeschaltet arbeiten Sie sicherer, ausgeschaltet schneller.")),
    text(),
    referenz("zirkel"),

    // 9. Surfaces.
    header(1, M_("Flächen")),
    text(M_("Flächen zeichnen Sie mit \"Edit › Fläche › Fläche\" (F2) als geschlossene Linienzüge "
            "mit einer Füllfarbe.")),
    dialogPicture(M_("Flächenparameter"), "flaechenparameter.jpg"),
    label("flaechenparameter"),

    // 10. Line hatches.
    header(1, M_("Linienschraffuren")),
    index(M_("Schraffur")),
    line(M_("Eine Linienschraffur füllt eine auch komplexe Fläche mit parallelen Linien.")),
    line(M_("Sie bestimmen die Schraffur auf der Seite \"Schraffur\" der Dialoge \"Parameter\" "
            "und \"Flächenparameter\" mit dem Feld \"Art\".")),
    line(M_("Beim Zeichnen bestimmen Sie den Ursprung, die Ausrichtung und die Ebene der "
            "Schraffur; die Ausrichtung gibt ihre Grundlinie.")),
    text(),
    dialogPicture(M_("Schraffurparameter"), "schraffurparameter.jpg"),
    label("linienschraffur"),
    line(M_("Winkel")),
    line(M_("Der Winkel der Schraffurlinien zur Grundlinie.")),
    line(M_("Abstand")),
    line(M_("Der Abstand der Schraffurlinien zueinander in Metern.")),
    line(M_("Offset")),
    line(M_("Der Versatz des ersten Striches vom Aufsetzpunkt und von der Grundlinie.")),
    line(M_("Mit zwei gegeneinander versetzten Schraffuren zeichnen Sie so zweifarbige oder "
            "gestrichelte Muster.")),
    line(M_("Symbol")),
    line(M_("Gilt nur für Musterschraffuren: die Vorlage und ihre Größe im Feld \"Größe\".")),
    line(M_("Eine Schraffur ist immer zweidimensional: sie liegt in der Ebene ihrer Fläche.")),
    text(),

    // 11. Pattern hatches.
    header(1, M_("Musterschraffuren (Symbol)")),
    label("symbolschraffur"),
    referenz("Linienschraffur"),
    line(M_("Eine Musterschraffur füllt die Fläche mit einer vorbereiteten Strichzeichnung "
            "statt mit parallelen Linien.")),
    line(M_("Die Muster liegen als Zeichnungen in einem Ordner der Bibliothek.")),
    line(M_("Eigene Muster zeichnen Sie als gewöhnliche Zeichnung und legen sie, etwa mit "
            "\"Gruppe › Gruppe › Speichern\", in der Bibliothek ab.")),
    text(),
    referenz("Symbolspeichern"),
    line(M_("Das Feld \"Größe\" der Seite \"Schraffur\" bestimmt die Größe des Musters.")),
    line(M_("Es gibt die Größe der Schraffur im Verhältnis zur Originalgröße der Vorlage an.")),
    line(M_("Mit dem Wert 1 erscheint das Muster so groß, wie Sie es gezeichnet haben.")),
    line(M_("Das Feld \"Ausrichtung\" richtet das Muster an der X-Achse oder an der ersten "
            "Kante der Fläche aus.")),
    text(),
    label("text"),

    // 12. Automatic hatching.
    header(1, M_("Automatische Schraffur")),
    index(M_("Schraffur")),
    text(M_("Ist im Feld \"Art\" eine Schraffur gewählt, zeigt der Dialog \"Flächenparameter\" "
            "beim Zeichnen einer Fläche auch die Werte der Schraffur.")),
    referenz("Linienschraffur"),
    referenz("Symbolschraffur"),
    text(M_("Eine geschlossene Fläche wird dann sofort nach dem Zeichnen schraffiert.")),
    text(M_("Automatischer Körper")),
    text(M_("Mit \"Edit › Körper › Körper aus 1 Fläche in Z\" (Strg ö) machen Sie aus einer "
            "geschlossenen Fläche sofort einen Körper.")),
    referenz("Koerper"),

    // 13. Solids.
    header(1, M_("Körper")),
    index(M_("Volumen")),
    index(M_("Loch")),
    label("koerper"),
    line(M_("Ein Körper ist eine Fläche, die in die Höhe gezogen ist.")),
    line(M_("Er entsteht aus einer Fläche mit den Befehlen des Menüs \"Edit › Körper\".")),
    line(M_("Ein Körper umschließt ein Volumen, das TALVO für Massen und Visualisierung "
            "auswertet.")),
    line(M_("Ein Loch schneiden Sie mit \"Edit › Körper › Boole › Subtrahieren\" aus einem "
            "Körper heraus.")),
    text(),

    // 14. Complex solids.
    header(1, M_("Komplexer Körper")),
    label("komplexkoerper"),
    line(M_("Ein komplexer Körper besteht aus vielen Flächen, die ihn umhüllen.")),
    line(M_("Er entsteht, wenn Sie Körper schneiden, etwa mit \"Edit › Schneiden › "
            "Abschneiden\" oder \"Edit › Schneiden › Durchschneiden\".")),
    line(M_("Auch die Befehle des Menüs \"Edit › Körper › Boole\" erzeugen komplexe Körper.")),
    line(M_("\"Edit › Schneiden › Abschneiden\" schneidet einen Eintrag oder eine Gruppe und "
            "löscht den Rest, \"Edit › Schneiden › Durchschneiden\" schneidet nur.")),
    line(M_("Zeigen Sie ohne laufenden Befehl mit der linken Maustaste auf einen komplexen "
            "Körper, ruft TALVO \"Edit › Schneiden › Abschneiden\" auf.")),
    line(M_("Bewahren Sie daher die ursprünglichen Körper auf, wenn Sie später noch ändern "
            "wollen.")),
    text(),
    referenz("mauern"),
    referenz("maueroeffnungen"),

    // 15. Walls.
    header(1, M_("Wände")),
    index(M_("Wand")),
    label("mauern"),
    line(M_("Wände zeichnen Sie mit \"Edit › Wand › Wand\" (F3).")),
    line(M_("Sie geben die Achslinie der Wand ein; TALVO baut die Wand mit ihrer Dicke und Höhe "
            "an dieser Linie auf.")),
    line(M_("Wie die Wand zur Linie liegt, bestimmt ihre Ausrichtung.")),
    line(M_("Mit \"Edit › Wand › Verblender\" (Shift F3) zeichnen Sie einen Verblender, mit "
            "\"Edit › Wand › Wand und Verblender\" (Strg 3) eine zweischalige Wand mit "
            "Luftschicht.")),
    line(M_("Aus vorhandenen Linien machen \"Edit › Wand › Wand aus Linie\" und \"Edit › Wand › "
            "Wand und Verblender aus Linie\" Wände.")),
    line(M_("Stoßen Wände aneinander, verbinden Sie sie mit \"Edit › Wand › Verbinden\" (Alt "
            "3).")),
    line(M_("\"Edit › Wand › Trennen\" trennt eine Wand auf, \"Edit › Wand › Abschließen\" "
            "schließt eine Wand an den Enden ab.")),
    line(M_("Die Werte der Wand stellen Sie im Dialog ein, der sich mit den Befehlen öffnet.")),
    text(),
    dialogPicture(M_("Wandwerte können mit dieser Box verändert werden."), "mauerparameter.jpg"),
    label("mauerparameter"),
    label("mauerausrichtung"),

    header(2, M_("Wandausrichtung")),
    line(M_("Die Ausrichtung auf der Seite \"Ausrichtung\" bestimmt, wo die Wand zur "
            "eingegebenen Linie liegt.")),
    line(M_("Dynamisch")),
    line(M_("Die Wand liegt links der Linie; mit Verblender ist die Linie die äußere Kante des "
            "Verblenders.")),
    line(M_("Mitte")),
    line(M_("Die Wand liegt gleich weit zu beiden Seiten der Linie.")),
    line(M_("Innen")),
    line(M_("Die Wand klappt in Zeichenrichtung nach rechts.")),
    line(M_("Außen")),
    line(M_("Die Wand klappt in Zeichenrichtung nach links.")),
    line(M_("Innen Achse")),
    line(M_("Mit Verblender wie \"Innen\", ohne Verblender liegt die Linie in der Mitte der "
            "Wand.")),
    line(M_("Außen Achse")),
    line(M_("Mit Verblender wie \"Außen\", ohne Verblender liegt die Linie in der Mitte der "
            "Wand.")),
    text(),
    header(2, M_("Wanddicke")),
    text(M_("Die Dicke der Wand in Metern.")),
    header(2, M_("Luftschichtdicke")),
    text(M_("Der Abstand zwischen der Hintermauer und dem Verblender.")),
    header(2, M_("Verblenderdicke")),
    text(M_("Die Dicke des Verblenders.")),
    header(2, M_("Wandhöhe")),
    text(M_("Die Höhe der Wand über ihrer Grundlinie.")),
    header(2, M_("Verblenderhöhe")),
    line(M_("Die Höhe des Verblenders wird getrennt von der Wandhöhe eingestellt.")),
    line(M_("So kann der Verblender über mehrere Geschosse laufen.")),
    line(M_("Die Hintermauer zeichnen Sie dann Geschoss für Geschoss.")),
    text(),
    header(2, M_("Reststücklänge")),
    line(M_("Beim Trennen und Verbinden von Wänden bleiben manchmal kurze Reststücke.")),
    line(M_("Reststücke, die kürzer als dieser Wert sind, entfernt TALVO.")),
    text(),
    header(2, M_("Brüstungshöhe")),
    line(M_("Die Brüstungshöhe gibt die Höhe vor, in der Fenster in die Wand gesetzt werden.")),
    line(M_("Sie gilt für alle Öffnungen, die Sie danach einsetzen.")),
    text(),
    header(2, M_("Öffnungsbreite")),
    text(M_("Die Breite einer skalierbaren Wandöffnung im Feld \"Breite\" der Seite "
            "\"Format\".")),
    header(2, M_("Öffnungshöhe")),
    text(M_("Die Höhe einer skalierbaren Wandöffnung im Feld \"Höhe\" der Seite \"Format\".")),
    header(2, M_("Öffnungsoffset")),
    line(M_("Der Einfügepunkt einer Wandöffnung ist der Punkt, den Sie in der Wand angeben.")),
    line(M_("Mit dem Feld \"Offset\" der Seite \"Anschlag\" verschieben Sie ihn um freie "
            "Werte.")),
    text(),

    // 27. Facings.
    header(1, M_("Verblender")),
    index(M_("Verblender")),
    index(M_("Klinker")),
    line(M_("Ein Verblender ist die äußere Schale einer Wand, etwa aus Klinker.")),
    line(M_("TALVO behandelt Verblender wie Wände, mit den Werten des Verblenders statt der "
            "Wand.")),
    line(M_("Mit \"Edit › Wand › Verblender\" zeichnen Sie ihn allein, mit \"Edit › Wand › Wand "
            "und Verblender\" zusammen mit der Hintermauer.")),
    line(M_("Zwischen beiden bleibt die Luftschicht.")),
    line(M_("Der Verblender folgt dabei der Hintermauer.")),
    text(),

    header(2, M_("Wandöffnungen")),
    index(M_("Wandöffnung")),
    label("maueroeffnungen"),
    line(M_("Wandöffnungen wie Fenster und Türen sind Zeichnungen mit einem negativen Körper.")),
    line(M_("Dieser Körper schneidet die Wand in Ansichten mit verdeckten Kanten und in "
            "Schnitten aus.")),
    line(M_("Sie setzen eine Öffnung mit \"Edit › Wand › Fenster/Tür › Verwende bestehende "
            "Wandöffnung\" (F12) in eine Wand.")),
    line(M_("Skalierbare Öffnungen mit Breite und Höhe aus den Werten der Wand setzt \"Edit › "
            "Wand › Fenster/Tür › Skalierbare Wandöffnungen › Einfügen Wandöffnung, skalierbar\" "
            "(Shift F12) ein; diese Funktion bleibt nur für bestehende Zeichnungen erhalten.")),
    line(M_("Eine feste Öffnung gilt jeweils für eine Wanddicke, etwa für Wände von 24 cm.")),
    line(M_("Für andere Wanddicken legen Sie eigene Öffnungen an.")),
    line(M_("Feste Öffnungen tragen ihre Maße im Namen.")),
    line(""),
    line(M_("Der Name einer Wandöffnung kann lauten:")),
    line("'0885-2010-1r'"),
    line(M_("Die ersten vier Ziffern sind die Breite der Öffnung in der Hintermauer in "
            "Millimetern.")),
    line(M_("Nach dem Trennzeichen folgen vier Ziffern für die Höhe in Millimetern.")),
    line(M_("Dann folgen die Anzahl der Flügel und die Seite des Anschlags, l für links und r "
            "für rechts.")),
    line(""),
    line(M_("Das Beispiel ist also eine einflügelige Öffnung, 88,5 cm breit und 2,01 m hoch, "
            "mit dem Anschlag rechts.")),
    line(M_("Halten Sie sich an diese Regel, finden Sie Ihre Öffnungen schnell wieder.")),
    line(M_("Einfacher lassen Sie TALVO solche Öffnungen mit \"Edit › Wand › Fenster/Tür › "
            "Erzeuge und verwende Wandöffnungen.\" selbst erzeugen.")),
    text(),
    referenz("maueroeffnungen-anlegen"),

    // 29. Libraries.
    header(1, M_("Bibliotheken")),
    index(M_("Elemente")),
    index(M_("Bibliothek")),
    label("bibliothek"),
    line(M_("Bibliotheken sind Ordner mit vorbereiteten Zeichnungen und Symbolen.")),
    line(M_("Zeichnungen wie Möbel, Sanitärobjekte oder Schriftfelder legen Sie in einer "
            "Bibliothek ab und setzen sie als Elemente in Ihre Zeichnung.")),
    line(M_("Die Befehle dazu stehen im Menü \"Elem\", etwa \"Elem › Element 1P\".")),
    line(M_("Die Dateiauswahl öffnet sich dabei im Ordner der Bibliothek.")),
    line(M_("Eigene Bibliotheken legen Sie als neue Ordner an und speichern Ihre Zeichnungen "
            "dort.")),
    line(M_("\"Attribut › Verwendete Elemente\" listet alle Elemente der Zeichnung auf.")),
    text(),

    header(2, M_("Elemente")),
    index(M_("Nullpunkt")),
    label("elemente"),
    line(M_("Elemente sind gewöhnliche Zeichnungen, die Sie in andere Zeichnungen einsetzen.")),
    line(M_("TALVO setzt ein Element mit seinem Nullpunkt an den Punkt, den Sie angeben.")),
    line(M_("Legen Sie den Nullpunkt eines Elements daher an eine sinnvolle Stelle, etwa mit "
            "\"Manipulation › Auf Nullpunkt justieren.\".")),
    line(M_("\"Elem › Element auf Ursprung\" (Strg 2) platziert ein Element am Ursprung der "
            "aktuellen Zeichnung.")),
    text(),

    // 31. Texts.
    header(1, M_("Text")),
    index(M_("Text")),
    line(M_("Texte schreiben Sie mit \"Edit › Text › Schreiben\" (F7).")),
    line(M_("Ein Text ist eine Linie, an der der Text hängt: sie gibt seinen Aufsetzpunkt und "
            "seine Richtung.")),
    line(M_("Die Werte des Textes stellen Sie im Dialog \"Textparameter\" ein.")),
    line(M_("Den Inhalt eines Textes ändern Sie mit \"Edit › Text › Textinhalt überarbeiten.\" "
            "(Alt 7).")),
    line(M_("Mit \"Edit › Text › Attribute anpassen.\" (Shift F7) geben Sie vorhandenen Texten "
            "die aktuellen Werte.")),
    line(M_("\"Edit › Text › Font Tabelle\" zeigt die Zeichen eines Zeichensatzes.")),
    text(),
    dialogPicture(M_("Textparameter können mit dieser Box verändert werden."), "textparameter.jpg"),
    label("textparameter"),

    header(2, M_("Textgröße")),
    line(M_("Die Textgröße geben Sie in Millimetern an.")),
    line(M_("Sie gilt für den Ausdruck im Bezugsmaßstab des Textes.")),
    line(M_("Ein Text von 3,5 mm ist also auf dem Plan 3,5 mm hoch.")),
    line(M_("In einem anderen Maßstab ändert sich die Größe im gleichen Verhältnis.")),
    text(),

    header(2, M_("Textfont")),
    line(M_("Der Textfont ist einer der TrueType-Zeichensätze im Ordner fnt der Installation.")),
    line(M_("Sie können dort weitere Zeichensätze ablegen.")),
    line(M_("Neue Zeichensätze stehen nach dem nächsten Start von TALVO zur Wahl.")),
    text(),

    header(2, M_("Textdicke")),
    line(M_("Die Textdicke ist die Stiftdicke, mit der der Text gezeichnet wird.")),
    line(M_("Wie bei Linien gibt sie die Breite der Striche im Druck.")),
    text(),

    header(2, M_("Ausrichtung")),
    line(M_("Die Ausrichtung legt fest, wo der Aufsetzpunkt im Text liegt.")),
    line(M_("Waagrecht steht der Text links, mittig oder rechts vom Aufsetzpunkt.")),
    line(M_("Senkrecht steht er darüber, mittig oder darunter.")),
    text(),

    header(2, M_("Textmaßstab")),
    label("textmassstab"),
    line(M_("Der Textmaßstab ist der Maßstab, auf den sich die Textgröße bezieht.")),
    line(M_("Er gibt dem Text einen festen Bezug zum Maßstab des Plans.")),
    line(M_("Plotten Sie in einem anderen Maßstab, wird der Text im selben Verhältnis größer oder "
            "kleiner.")),
    line(M_("Für Texte ohne festen Maßstab gilt der Wert \"Text\" im Dialog \"Plot-Parameter\".")),
    line(M_("Das Informationsfeld zeigt den Textmaßstab hinter \"Font\".")),
    line(M_("Wählen Sie den Maßstab, in dem Sie den Plan später ausgeben.")),
    text(),

    // 37. Dimensions.
    header(1, M_("Bemaßung")),
    index(M_("Maßketten")),
    line(M_("Eine Bemaßung ist ein Text mit einer Maßlinie.")),
    line(M_("Sie zeichnen sie mit den Befehlen des Menüs \"Edit › Maß\", etwa \"Edit › Maß › "
            "Zeichnung horizontal\" (F8).")),
    line(M_("Ihre Werte stellen Sie im Dialog \"Bemaßungsparameter\" ein.")),
    text(),
    dialogPicture(M_("Bemaßungsparameter können mit dieser Box verändert werden."),
                  "massparameter.jpg"),
    label("massparameter"),
    header(2, M_("Bemaßungsgröße")),
    text(M_("Dieses wird in Abschnitt Text erklärt.")),
    header(2, M_("Font")),
    text(M_("Dieses wird in Abschnitt Text erklärt.")),
    header(2, M_("Bemaßung Stiftdicke")),
    text(M_("Dieses wird in Abschnitt Text erklärt.")),
    header(2, M_("Basislinie-Stiftdicke")),
    line(M_("Die Stiftdicke der Maßlinie stellen Sie auf der Seite \"Maßlinie\" ein.")),
    line(M_("So setzen Sie die Maßlinie vom Maßtext ab.")),
    text(),
    header(2, M_("Maßstab")),
    text(M_("Dieses wird in Abschnitt Text erklärt.")),
    header(2, M_("Bemaßungsausrichtung")),
    text(M_("Dieses wird in Abschnitt Text erklärt.")),
    header(2, M_("Maßkettendarstellung")),
    line(M_("Das Feld \"Maßketten\" wählt, ob die Maßzahlen in Metern oder in Millimetern "
            "erscheinen.")),
    line(M_("Ihre Eingaben machen Sie immer in Metern.")),
    text(),
    header(2, M_("Automatisches Addieren")),
    text(M_("Mit \"Automatisches Addieren\" fasst TALVO die kleinsten Maße einer Kette zu einer "
            "Summe zusammen.")),
    header(2, M_("Automatisches Update")),
    line(M_("Mit \"Automatisches Aktualisieren\" folgt die Bemaßung, wenn Sie die Zeichnung "
            "strecken oder kürzen.")),
    line(M_("Sie wählen, ob das nie, ohne Frage oder erst nach einer Frage geschieht.")),
    text(),
    label("hilfslinien"),

    // 47. Layers.
    header(1, M_("Folien")),
    index(M_("Folien")),
    index(M_("Layer")),
    label("folien"),
    line(M_("Folien arbeiten wie durchsichtige Folien, die auf dem Zeichenbrett übereinander "
            "liegen.")),
    line(M_("Jeder Eintrag liegt auf einer Folie; mit \"Folie › Folien ein oder aus\" blenden "
            "Sie Folien ein und aus.")),
    line(M_("Mit \"Folie › Eintrag auf Folie setzen.\" legen Sie Einträge auf eine andere Folie, "
            "und \"Folie › Foliennamen bearbeiten.\" gibt den Folien Namen.")),
    text(),

    // 48. Groups.
    header(1, M_("Gruppen")),
    index(M_("Gruppen")),
    index(M_("Markierungen")),
    index(M_("Unterscheidungen")),
    label("gruppe"),
    line(M_("Eine Gruppe ist eine beliebige Menge hervorgehobener Einträge.")),
    line(M_("Befehle wie \"Manipulation › Verschieben\" behandeln die Gruppe wie einen einzigen "
            "Eintrag.")),
    line(M_("Die Befehle zum Bilden einer Gruppe stehen im Menü \"Gruppe\": \"Gruppe › "
            "Eintrag\" (F10) nimmt einzelne Einträge auf, \"Gruppe › Invertieren\" kehrt die "
            "Auswahl um.")),
    line(M_("Besteht eine Gruppe, zeigt die Statuszeile \"Gruppe\".")),
    line(M_("\"Gruppe › Zurücksetzen\" (Alt 0) hebt die Gruppe wieder auf.")),
    text(),

    header(2, M_("Geometrische Auswahl")),
    label("auswahl-geom"),
    line(M_("Mit \"Gruppe › Dialog\" gruppieren Sie alle Einträge einer Art.")),
    line(M_("Wählen Sie aus zwischen:")),
    text(),
    line(M_("Linie: Linien, auch Hilfslinien, Textlinien und Maßlinien.")),
    line(M_("Fläche: alle Flächen.")),
    line(M_("Körper: einfache Körper.")),
    line(M_("Element: Symbole und Wandöffnungen.")),
    line(M_("Bogen, Kreis: Kreise und Bögen.")),
    line(M_("Symbol Schraffur: Musterschraffuren.")),
    line(M_("Komplexer Körper: komplexe Körper.")),
    line(M_("Jede Art wird für sich zu einer Gruppe zusammengefasst.")),
    text(),

    header(2, M_("Auswahl nach Applikation")),
    label("auswahl-applikation"),
    line(M_("Die Applikation sagt, wozu ein Eintrag dient; auch danach gruppiert \"Gruppe › "
            "Dialog\".")),
    line(M_("Wählen Sie aus zwischen:")),
    text(),
    line(M_("Normal: gewöhnliche Einträge.")),
    line(M_("Wand: die Achslinien der Wände; sie wählen die ganze Wand.")),
    line(M_("Wandlinie: alle Linien der Wände.")),
    line(M_("Ausnahme: Wand-Axial-Linie")),
    line(M_("Hilfslinie: die Hilfslinien.")),
    line(M_("Bemaßung: die Bemaßungen.")),
    line(M_("Text: die Texte.")),
    line(M_("Offene Fläche: offene Flächen.")),
    line(M_("Linienschraffur: die Linienschraffuren.")),
    line(M_("Normale Fläche: geschlossene Flächen.")),
    line(M_("Schnittlinie: Linien eines geometrischen Schnittes.")),
    line(M_("Wand-Schnitt-Linie: Wandlinien nach einem Schnitt.")),
    line(M_("Flächen-Schnitt-Linie: Polygonlinien nach einem Schnitt.")),
    line(M_("Bemaßung Referenzlinie: die Referenzlinien der automatischen Bemaßung.")),
    line(M_("Flächenberechnung Fläche: die Teilflächen der Flächenberechnung.")),
    line(M_("Kamerastützpunkt und Skalierung Fixpunkt: die Hilfsflächen der Kamera und der "
            "Skalierung.")),
    line(M_("Jede Art wird für sich zu einer Gruppe zusammengefasst.")),
    text(),

    header(2, M_("Auswahl nach Attributen")),
    label("auswahl-attribut"),
    line(M_("Ein Attribut ist ein Schlüssel mit seinem Wert, den ein Eintrag mit sich trägt.")),
    line(M_("Auch nach Attributen gruppiert \"Gruppe › Dialog\"; TALVO fragt dann nach dem Wert, "
            "und eine leere Eingabe wählt alle Einträge mit dem Schlüssel.")),
    text(),
    text(M_("Ein Beispiel:")),
    line("txt=Holz;"),
    line(M_("Dieses Attribut weist dem Eintrag die Textur Holz zu.")),
    line(M_("Die Visualisierung verwendet sie beim Rendern.")),
    line(M_("Nach demselben Schema tragen Einträge Mengen für die Massenberechnung.")),
    line(M_("Ebenso lassen sich Werte für die Statik ablegen.")),
    text(),
    line(M_("So können Sie jede Information an Einträge hängen.")),
    line(M_("Danach gruppieren Sie alle Einträge, die eine bestimmte Information tragen.")),
    text(),
    referenz("gruppe-attribut-suche"),

    endBlock(),
};

}  // namespace manual_drawing_objects

// The step table has internal linkage because it is constexpr at namespace scope, so other source
// files reach this chapter only through this function. It stands outside the namespace so that it
// defines the global function declared in the header. To change the chapter, edit the table; no
// text is held here.
int doc_Zeichnungsobjekte(Widget, XtPointer, XtPointer) {
  // Nothing is remembered between calls, so each call walks the whole table again. Some texts
  // depend on each other: the sample name '0885-2010-1r' is explained as 0885 mm = 88.5 cm wide,
  // 2010 mm = 2.01 m high, one leaf, stop on the right. Changing the sample means changing the
  // sentence that spells it out. The sample and "txt=Holz;" are plain literals without M_, since
  // they show fixed notation rather than prose.
  talvo_manual::walkManual(manual_drawing_objects::kDrawingObjectSteps);
  // The 0 is a constant and carries no information about how the walk went.
  return 0;
}
