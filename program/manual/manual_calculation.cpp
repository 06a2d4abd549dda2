// The manual's chapters on the input calculator and on the quantity, area
// and cubature output: constant step tables walked into document calls.
// Calculator terms are shown as they are typed and never translated.
#include "manual_chapters.h"
#include "manual_steps.h"

namespace manual_calculation {

using namespace talvo_manual;

constexpr Step kRechenfunktionen[] = {
    chapter(M_("Rechenfunktionen")),
    beginBlock(),
    index(M_("Taschenrechner")),
    index(M_("Rechenfunktionen")),
    label("rechnen"),
    text(M_("Jede Zahl, die Sie von Hand eingeben, läuft durch einen Rechenfilter.")),
    text(M_("In jedem Zahlenfeld eines Dialoges und bei jeder Eingabe von Koordinaten und "
            "Abständen prüft TALVO, ob Sie statt einer Zahl eine Rechnung eingegeben haben.")),
    line(M_("Das Ergebnis der Rechnung übernimmt TALVO dort, wo eine Zahl erwartet wird.")),
    line(M_("Das hilft vor allem bei Abständen, die Sie aus mehreren Maßen zusammensetzen.")),
    line(M_("Ein Komma gilt wie ein Dezimalpunkt, Leerzeichen und Groß- und Kleinschreibung "
            "spielen keine Rolle.")),
    line(M_("Eine Rechnung mit ungleich vielen öffnenden und schließenden Klammern weist TALVO "
            "mit einer Meldung zurück.")),
    text(),
    text(M_("Folgende Rechenfunktionen stehen Ihnen bei einer Texteingabe zur Verfügung:")),

    header(1, M_("Funktionen")),
    line(M_("Absoluter Wert")), item("ABS"),
    line(M_("Arkus Kosinus")), item("ARCCOS"),
    line(M_("Arkus hyperbolischer Kosinus")), item("ARCCOSH"),
    line(M_("Arkus Kotangens")), item("ARCCOT"),
    line(M_("Arkus hyperbolischer Kotangens")), item("ARCCOTH"),
    line(M_("Arkus Kosekans")), item("ARCCSC"),
    line(M_("Arkus hyperbolischer Kosekans")), item("ARCCSCH"),
    line(M_("Arkus hyperbolischer Tangens")), item("ARCTANH"),
    line(M_("Arkus Sekans")), item("ARCSEC"),
    line(M_("Arkus hyperbolischer Sekans")), item("ARCSECH"),
    line(M_("Arkus Sinus")), item("ARCSIN"),
    line(M_("Arkus hyperbolischer Sinus")), item("ARCSINH"),
    line(M_("Arkus Tangens")), item("ATN"),
    line(M_("Allgemeiner Logarithmus (Basis 10)")), item("CLG"),
    line(M_("Kosinus")), item("COS"),
    line(M_("Kotangens")), item("COT"),
    line(M_("Hyperbolischer Kotangens")), item("COTH"),
    line(M_("Kosekans")), item("CSC"),
    line(M_("Hyperbolischer Kosekans")), item("CSCH"),
    line(M_("Natürlicher Logarithmus (Basis e)")), item("LOG"),
    line(M_("Exponentialfunktion (Basis e)")), item("EXP"),
    line(M_("Hyperbolischer Sinus")), item("SINH"),
    line(M_("Hyperbolischer Sekans")), item("SECH"),
    line(M_("Sinus")), item("SIN"),
    line(M_("Quadratwurzel")), item("SQR"),
    line(M_("Tangens")), item("TAN"),
    line(M_("Hyperbolischer Tangens")), item("TANH"),

    header(1, M_("Operatoren")),
    line(M_("Addition")), item("+"),
    line(M_("Subtraktion")), item("-"),
    line(M_("Multiplikation")), item("*"),
    line(M_("Division")), item("/"),
    line(M_("Integer Division")), item("\\"),
    line(M_("Exponent")), item("^"),

    line(M_("Vergleichsoperatoren")), line(" $<$"), header(1),
    line(M_("Größer als")), item(">"),
    line(M_("Gleich")), item("="),
    line(M_("Kleiner als")), item("<"),
    line(M_("Logisches UND")), item("AND"),
    line(M_("Logisches NICHT")), item("NOT"),
    line(M_("Logisches ODER")), item("OR"),

    header(1, M_("Systemvariablen")),
    line(M_("PI-Konstante")), item("PI"),
    line(M_("e-Konstante")), item("e"),
    line(M_("Aktuell eingestellte Wandbreite")), item("MB"),
    line(M_("Aktuell eingestellte Wandhöhe")), item("MH"),

    header(1, M_("Rechenbeispiele")),
    line(M_("Der Punkt liegt in X-Richtung 3,75 m weiter, dazu kommt die halbe eingestellte "
            "Wandbreite.")),
    line(M_("Davon wird eine Länge von 2,755 m abgezogen, die mit dem Sinus eines Winkels von "
            "90 Grad (90/57,3 im Bogenmaß) gewichtet ist.")),
    item("DX3,75+MB/2-SIN(90/57,3)*2,755"),
    line(M_("Der Punkt liegt in X-Richtung um 3,75 m und die Quadratwurzel aus 2 weiter.")),
    item("DX3,75+SQR(2)"),
    endBlock(),
};

constexpr Step kMassenberechnung[] = {
    chapter(M_("Massenberechnung")),
    beginBlock(),
    index(M_("Massenberechnung")),
    index(M_("Flächenberechnung")),
    line(M_("Eine Zeichnung in TALVO liefert nicht nur Pläne, sondern auch Flächen, Kubaturen "
            "und Massen für die Ausschreibung.")),
    line(M_("Diese Angaben hängen als Attribute an den Einträgen der Zeichnung.")),
    text(),
    line(M_("Die Flächenberechnung ermittelt Wohn- und Nutzflächen aus eigens dafür "
            "angelegten Flächenberechnungsflächen.")),
    line(M_("Die Massenberechnung misst Längen, Flächen, Volumen und Stückzahlen der Einträge, "
            "denen Sie einen Artikel zugewiesen haben.")),
    line(M_("Die Kubaturberechnung ermittelt die Volumen der Körper einer Zeichnung.")),
    text(),
    line(M_("Jede dieser Ausgaben schreibt zuerst eine Datei in das Projektverzeichnis.")),
    line(M_("Danach legt TALVO daraus einen Auftrag in der Bürodatenbank an.")),
    line(M_("Artikel, Gewerke, Titel und Bauabschnitte, die dort noch fehlen, legt TALVO dabei "
            "mit dem Namen \"-nacharbeiten-\" an.")),
    text(),
    index(M_("Massen von dem CAD-Programm in die AVA")),
    index(M_("Flächenberechnung von dem CAD-Programm in die AVA")),
    text(M_("Damit die Werte richtig übernommen werden, müssen Sie beim Zeichnen ein paar "
            "Regeln einhalten, die dieses Kapitel beschreibt.")),

    header(1, M_("Flächenberechnung")),
    index(M_("Wohnflächenberechnung")),
    index(M_("Flächenberechnung")),
    index(M_("Nachvollziehbarkeit")),
    label("aufmassberechnung"),
    line(M_("Für die Flächenberechnung brauchen die Flächen Angaben zu Etage, Wohnung, Raum "
            "und Verrechnungsfaktor.")),
    line(M_("Jeder Raum wird dazu in Rechtecke, Trapeze und Dreiecke zerlegt, deren Maße "
            "nachvollziehbar in der Zeichnung stehen.")),
    text(),
    text(M_("Das erledigt der Befehl \"Vergabe › Flächenberechnung › Flächenberechnung\", der "
            "den Dialog \"Flächenberechnung\" öffnet.")),
    referenz("flaechenaufteilung"),
    line(M_("Die Ausgabe startet der Befehl \"Vergabe › Flächenberechnung › Flächenberechnung "
            "Ausgabe\".")),
    line(M_("Er prüft zuerst, ob die Zeichnung Flächenberechnungsflächen enthält und ob jede "
            "davon Etage, Wohnung, Raum und Faktor trägt.")),
    line(M_("Fehlt eine dieser Angaben, nennt TALVO sie und bricht die Ausgabe ab.")),
    text(),
    line(M_("Die Ausgabe läuft in mehreren Schritten ab:")),
    line(M_("TALVO liest alle Flächenberechnungsflächen der eingeschalteten Folien.")),
    line(M_("Jede Teilfläche wird mit ihrer Etage, ihrer Wohnung, ihrem Raum und ihrem "
            "Faktor gesammelt.")),
    line(M_("Negative Faktoren werden als Abzug gerechnet.")),
    line(M_("Bei einem Putzabzug in Zentimetern gibt TALVO das Putzkürzel mit der Fläche "
            "aus.")),
    line(M_("Teilflächen ohne Etage, Wohnung oder Raum werden übersprungen.")),
    line(M_("Alle Teilflächen kommen in die Datei \"cad_massen_ausgabe.woh\" im "
            "Projektverzeichnis.")),
    line(M_("Aus dieser Datei legt TALVO einen Auftrag in der Bürodatenbank an.")),
    line(M_("Jede Teilfläche wird dort eine eigene Position.")),
    line(M_("Artikel, die dort noch fehlen, legt TALVO als \"-Flächenberechnungposition-\" "
            "an.")),
    line(M_("Die Angaben selbst vergeben Sie im Menü \"Vergabe\".")),
    text(),
    index(M_("Etage")),
    index(M_("Wohnung")),
    index(M_("Raum")),
    index(M_("Putzabzug")),

    header(2, M_("Etagenname")),
    line(M_("Die Etage wählen Sie im Dialog \"Flächenberechnung\" im Feld \"Etage\" aus der "
            "Liste der Etagen der Bürodatenbank.")),
    line(M_("Alle Teilflächen mit derselben Etage gehören zusammen.")),
    line(M_("Ohne Etage startet die Flächenberechnung nicht.")),
    text(),

    header(2, M_("Wohnungsname")),
    line(M_("Den Namen der Wohnung geben Sie im Feld \"Wohnung\" frei ein.")),
    line(M_("Alle Räume mit demselben Wohnungsnamen bilden eine Wohnung.")),
    text(),

    header(2, M_("Raumname")),
    line(M_("Jeder Raum gehört zu einer Art der Wohnfläche oder der Nutzfläche.")),
    line(M_("Den Raum wählen Sie im Feld \"Raum\" aus der Liste der Räume der "
            "Bürodatenbank.")),
    line(M_("Der Name des Raumes bestimmt, wie seine Fläche gezählt wird.")),
    text(),
    line(M_("Die Kürzel zur Wohnflächenberechnung sind:")),
    line("A1 "), glue(M_("Wohnen")),
    line("A2 "), glue(M_("Küchen")),
    line("A3 "), glue(M_("Nebenräume")), glue("."),
    text(),
    line(M_("Die Kürzel zur Nutzflächenberechnung sind:")),
    line("B1 "), glue(M_("Hauptnutzflächen")),
    line("B2 "), glue(M_("Nebennutzflächen")),
    line("B3 "), glue(M_("Verkehrsflächen")), glue("."),
    line(M_("Jeder Raumname, den Sie wählen, trägt eines dieser Kürzel.")),
    text(),

    header(2, M_("Verrechnungsfaktor")),
    text(M_("Mit dem Faktor im Feld \"Faktor\" behalten Sie einen Teil der berechneten Fläche "
            "oder ziehen ihn ab.")),
    index(M_("Balkonfläche")),
    line(M_("So zählen Sie etwa Balkone mit \"50 Prozent Addition\" nur zur Hälfte oder "
            "wählen einen Putzabzug.")),
    line(M_("Einen Faktor müssen Sie immer wählen, sonst meldet TALVO \"Sie haben keinen "
            "Flächenberechnungsfaktor bestimmt.\"")),
    text(),
    text(M_("Der Faktor 1,00 zählt die volle Fläche, der Faktor 0,97 zieht 3 Prozent ab.")),

    header(1, M_("Massenberechnung")),
    label("massenberechnung"),
    line(M_("Die Massen weisen Sie im Menü \"Vergabe › Massen\" zu.")),
    line(M_("Jeder Eintrag dieses Menüs schreibt die gewählte Art der Masse mit dem Artikel "
            "in die Attribute der Einträge.")),
    line(M_("Die Ausgabe startet der Befehl \"Vergabe › Massen › Massen Ausgabe\".")),
    text(),
    line(M_("Die Ausgabe läuft in mehreren Schritten ab:")),
    line(M_("TALVO misst jeden Eintrag der eingeschalteten Folien, der eine Massenzuweisung "
            "trägt.")),
    line(M_("Elemente werden dabei in ihre Einträge zerlegt.")),
    line(M_("Für jede gemessene Art entsteht ein Satz mit Artikel, Folie, Menge und "
            "Einheit.")),
    line(M_("Alle Sätze kommen in die Datei \"cad_massen_ausgabe.mas\" im "
            "Projektverzeichnis.")),
    line(M_("Fehlt einem Satz der Artikel, wird er zur Nacharbeit markiert und nicht "
            "übernommen.")),
    line(M_("Aus den übrigen Sätzen legt TALVO einen Auftrag in der Bürodatenbank an.")),
    line(M_("Jede Folie wird dabei ein Bauabschnitt.")),
    line(M_("Gleiche Artikel eines Bauabschnittes werden zu einer Position zusammengefasst.")),
    line(M_("Gibt es keine Zuweisungen, meldet TALVO dies und legt keinen Auftrag an.")),
    text(),

    header(2, M_("Regelwerk zur Massenübernahme")),

    header(3, M_("Geometrische Einheiten, die berechnet werden können.")),
    line("1) "), glue(M_("Längen")), text(),
    line("2) "), glue(M_("Flächen")), text(),
    line("3) "), glue(M_("Körper")), text(),
    line("4) "), glue(M_("Symbole")), text(),
    line("5) "), glue(M_("Bögen")), text(),
    line("9) "), glue(M_("Komplexe Körper")), text(),

    header(3, M_("Applikationen, die berechnet werden können.")),
    line("1) "), glue(M_("Normale Einträge")), text(),
    line("2) "), glue(M_("Wand Axiallinien")), text(),
    line("8) "), glue(M_("Symbolflächen")), text(),
    line("10) "), glue(M_("Oberflächen bzw. Körper")), text(),
    line("16) "), glue(M_("Flächenberechnungsflächen")), text(),

    header(3, M_("Applikationen, die NICHT übernommen werden können.")),
    line("3) "), glue(M_("Wandlinien")), text(),
    line("5) "), glue(M_("Hilfslinien")), text(),
    line("6) "), glue(M_("Dimensionierungslinien")), text(),
    line("7) "), glue(M_("Text Linien und Texte")), text(),
    line("9) "), glue(M_("Schraffierungen")), text(),
    line("11) "), glue(M_("Schnittlinien")), text(),

    header(2, M_("Zeichnungstypen und Zuweisung")),
    text(M_("Welche Mengen ein Eintrag liefert, hängt von seiner Art ab:")),
    text(M_("Linien und Bögen")),
    line(M_("Länge")),
    line(M_("Stück")),
    line(M_("Axialwandlinien")),
    text(),
    line(M_("Stück")),
    line(M_("Länge")),
    line(M_("Bodenfläche")),
    line(M_("Seitenfläche")),
    line(M_("Volumen Wand")),
    line(M_("Innenwandlänge")),
    line(M_("Außenwandfläche")),
    line(M_("Innenwandfläche")),
    line(M_("Außenwandvolumen")),
    text(),
    line(M_("Fläche")),
    line(M_("Länge des Flächenzuges")),
    line(M_("Fläche des Flächenzuges")),
    line(""),
    line(M_("Körper")),
    line(M_("Stück")),
    line(M_("Größte Innenlänge")),
    line(M_("Größte Einzelfläche")),
    line(M_("Elemente")),
    line(M_("Elemente zerfallen bei der Berechnung in die Einträge, aus denen sie bestehen.")),
    line(M_("Deshalb ist jede Zuweisung auch in Elementen möglich.")),
    line(M_("Wandausrichtungslänge")),
    line(M_("XY Fläche")),
    line(M_("XZ Fläche")),
    line(M_("Volumen")),
    line(M_("Stück")),
    line(""),
    line(M_("Komplexe Körper")),
    line(M_("Oberfläche")),
    line(M_("Volumen")),
    line(M_("Stück")),
    line(M_("Größte Innenlänge")),
    line(M_("Größte Einzelfläche")),
    text(),

    header(2, M_("Vorzeichen")),
    index(M_("Massenberechnung Vorzeichen")),
    line(M_("Ein negativer Körper liefert ein negatives Ergebnis: sein Volumen, seine "
            "Oberfläche und seine Ausdehnung zählen als Abzug.")),
    line(M_("Das ist vor allem für Öffnungen wichtig, deren Körper negativ sind.")),
    line(M_("Eine Öffnung zieht ihre Werte unter den Artikeln der Wand von deren Mengen ab.")),
    line(M_("In der Flächenberechnung wird eine Teilfläche mit negativem Faktor als Abzug "
            "ausgegeben.")),
    text(),
    index(M_("Massenberechnung Fenster/Türen")),
    text(M_("Öffnungen in Wänden sind ein Sonderfall.")),
    text(M_("Fenster und Türen müssen Sie nicht mit einem negativen Vorzeichen gruppieren, "
            "denn ihre negativen Körper mindern Wandflächen und Wandvolumen von selbst.")),
    text(M_("Verwenden Sie dafür die Attribute MFI, MFA und MVO.")),
    text(M_("Die VOB wird bei den Abzügen berücksichtigt.")),

    header(2, M_("Eingabe")),
    index(M_("VOB Abzug")),
    line(M_("Jede Masse gehört zu einem Artikel der Bürodatenbank.")),
    line(M_("Den Artikel wählen Sie beim Zuweisen aus der Artikelliste.")),
    line(M_("TALVO schreibt seine Artikelnummer mit der Art der Masse in die Attribute des "
            "Eintrages.")),
    line(M_("Fehlt der Artikel in der Datenbank, legt die Ausgabe ihn an.")),
    text(),
    line(M_("Länge")),
    line(M_("Die Länge einer Linie oder eines Bogens in Metern.")),
    line(M_("Fläche")),
    line(M_("Die Fläche einer Fläche oder eines Kreises in Quadratmetern.")),
    line(M_("Volumen")),
    line(M_("Das Volumen eines einfachen oder komplexen Körpers in Kubikmetern.")),
    line(M_("Negative Körper zählen als Abzug.")),
    line(M_("Umfang einer Fläche")),
    line(M_("Die Länge des Umrisses einer Fläche.")),
    line(M_("Oberfläche eines Volumens")),
    line(M_("Die Summe aller Flächen eines Körpers.")),
    line(M_("Element (Stück)")),
    line(M_("Solche Einträge werden als 1 Stück gezählt.")),
    line(M_("Wandbodenfläche")),
    line(M_("Die Grundfläche einer Wand.")),
    line(M_("Wandlänge (Innenmaß)")),
    line(M_("Die Länge der Wandseite, die in Zeichenrichtung links liegt.")),
    line(M_("Sie wird an der ersten Seitenlinie der Wand gemessen.")),
    line(M_("Wandlänge (Außenmaß)")),
    line(M_("Die Länge der Wandseite, die in Zeichenrichtung rechts liegt.")),
    line(M_("Sie wird an der zweiten Seitenlinie der Wand gemessen.")),
    line(M_("Wandfläche (Innenmaß)")),
    line(M_("Die Fläche der Wandseite, die in Zeichenrichtung links liegt.")),
    line(M_("Öffnungen werden dabei abgezogen.")),
    line(M_("Wandfläche (Außenmaß)")),
    line(M_("Die Fläche der Wandseite, die in Zeichenrichtung rechts liegt.")),
    line(M_("Auch hier werden Öffnungen abgezogen.")),
    line(M_("Wandvolumen")),
    line(M_("Mit den Attributen MFI, MFA und MVO werden Wandfläche und Wandvolumen abzüglich "
            "der eingesetzten Öffnungen gemessen.")),
    line(M_("Größte Länge")),
    line(M_("Die größte Ausdehnung eines Körpers.")),
    line(M_("Sie eignet sich zum Beispiel für Holzlisten.")),
    line(M_("Größte Fläche")),
    line(M_("Die größte Einzelfläche eines Körpers; diese Art können Sie zuweisen, die Ausgabe "
            "dieser Version misst sie jedoch an keinem Eintrag.")),
    text(),

    header(2, M_("Freier Textzusatz")),
    line(M_("Jeder Eintrag kann mit dem Attribut \"te=\" einen freien Text tragen.")),
    line(M_("In der Flächenberechnung ist das der Kommentar des Dialoges \"Flächenberechnung\".")),
    line(M_("Die Ausgabe nimmt diesen Text mit der Menge in die Ausgabedatei auf.")),
    line(M_("So bleibt nachvollziehbar, woher eine Menge stammt.")),
    text(),

    header(1, M_("Kubaturberechnung")),
    line(M_("Die Kubaturberechnung ermittelt die Volumen aller Körper einer Zeichnung.")),
    line(M_("In dieser Version liegt die Kubatur Ausgabe in keinem Menü.")),
    line(M_("Sie arbeitet wie die Massen Ausgabe in drei Schritten:")),
    line(""),
    line("1. "), glue(M_("TALVO sammelt die Volumen aller Körper in einer Zwischendatei.")),
    line(M_("Jedes Volumen trägt dabei seine Etage.")),
    line(M_("Körper ohne Etage werden zur Nacharbeit markiert.")),
    line("2. "), glue(M_("Jedes Volumen wird seiner Etage zugeordnet:")),
    line(M_("Etage 1")),
    line(M_("Etage 2")),
    line(M_("Etage 3 usw.")),
    line("3. "), glue(M_("Die Datei heißt \"cad_massen_ausgabe.kub\" und liegt im "
                          "Projektverzeichnis.")),
    line(M_("Aus ihr legt TALVO einen Auftrag in der Bürodatenbank an.")),
    line(""),
    line(M_("Körper ohne Etage werden dabei nicht übernommen.")),
    text(),
    endBlock(),
};

}  // namespace manual_calculation

// Takes the three arguments of an Xt callback but leaves them unnamed and unused, so the chapter
// comes out the same whatever widget or data is passed, null included. Its return type is int,
// while XtCallbackProc returns void, so the function does not have that type. It stands outside
// the namespace, whereas the constexpr table has internal linkage; code in other source files can
// therefore reach the calculator chapter only through this function.
int doc_Rechenfunktionen(Widget, XtPointer, XtPointer) {
  // The table is handed over whole and without a count, so rows can be added or removed above
  // without touching this call. The steps are constants and the walk cannot alter them, which
  // means that each call starts from the same rows and that nothing has to be set up or reset here
  // between two calls.
  talvo_manual::walkManual(manual_calculation::kRechenfunktionen);
  // The result is a fixed 0 and says nothing about how the walk went; a caller cannot tell from it
  // whether output was produced.
  return 0;
}

// Works like doc_Rechenfunktionen, with the quantity table in place of the calculator's, and
// neither function calls the other or shares data with it, so the chapters can be produced alone
// or in either order as far as this code goes. The anchors set by this chapter,
// "aufmassberechnung" and "massenberechnung", are plain strings that the compiler does not check
// against the references to them, so renaming one calls for a search for the old string.
int doc_Massenberechnung(Widget, XtPointer, XtPointer) {
  // One walk covers area, quantity and cubature output together, because all three are sections of
  // the same table between one beginBlock and one endBlock. Giving a section an entry point of its
  // own would mean a separate table with its own chapter, beginBlock and endBlock rows. No drawing
  // or database is read here: the steps only describe those calculations, they do not run them.
  talvo_manual::walkManual(manual_calculation::kMassenberechnung);
  // Fixed as in doc_Rechenfunktionen; it is no count of steps and no error code.
  return 0;
}
