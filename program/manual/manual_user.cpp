// The user manual's hook: the fourteen chapters in their fixed order, the
// last of them the frequently asked questions, written here as one
// constant step table.
#include "manual_chapters.h"
#include "manual_steps.h"
#include "talvo_program.h"

namespace manual_user {

using namespace talvo_manual;

// Holds the questions and answers as constant data and runs the whole manual through one entry
// function. In the table, the lines of a question gather until beginSubItem takes them as the
// title; the answer's lines gather next until text() takes them, and endSubItem closes the entry.
// An answer written as text(M_(...)) carries its own message and needs no lines. Lines left
// untaken before endSubItem would slip into the title of the next question. The entry function
// calls the other chapters first, then the one that walks this table.
constexpr Step kFAQ[] = {
    chapter(M_("FAQ")),
    beginBlock(),
    header(1, M_("Häufig gestellte Fragen")),

    // 1: the backing-store note of the X server.
    line(M_("Nach der Installation zeigt TALVO beim Start den Hinweis \"XServer Hinweis\".")),
    line(M_("Dort steht, dass der verwendete XServer die Option 'BackingStore' aktiviert hat.")),
    line(M_("Das Programm läuft trotzdem.")),
    line(M_("Muss ich etwas ändern?")),
    line(M_("Und wie schalte ich den Hinweis ab?")),
    beginSubItem(),
    line(M_("Mit 'BackingStore' merkt sich der XServer verdeckte Teile eines Fensters selbst.")),
    line(M_("TALVO organisiert jede Fläche der Zeichnung, auf der ein anderes Fenster gelegen "
            "hat, eigenständig, der Speicher des XServers wird dafür nicht gebraucht.")),
    line(M_("Entfernen Sie als Anwender 'root' die Zeile Option 'Backingstore on' aus der "
            "'Section Device' der Datei '/etc/X11/XF86Config'.")),
    line(M_("Bei neueren XServern steht die Zeile in der Datei '/etc/X11/xorg.conf' oder in "
            "einer Datei des Ordners '/etc/X11/xorg.conf.d'.")),
    line(M_("Damit wird bei dem nächsten Start des XServers diese Option deaktiviert.")),
    line(M_("Der Hinweis wird danach nicht wieder angezeigt.")),
    text(),
    endSubItem(),

    // 2: the scalable wall opening "WOPEN".
    line(M_("In älteren Zeichnungen finde ich skalierbare Wandöffnungen mit dem Element "
            "\"WOPEN\".")),
    line(M_("Wo finde ich dieses Element?")),
    line(M_("Worin unterscheiden sich feste und skalierbare Wandöffnungen?")),
    line(M_("Und wie baue ich mir selbst eine solche Öffnung?")),
    beginSubItem(),
    line(M_("TALVO kennt feste und skalierbare Wandöffnungen.")),
    line(M_("Feste Wandöffnungen setzen Sie mit \"Edit › Wand › Fenster/Tür › Verwende "
            "bestehende Wandöffnung\" (Taste F12) ein.")),
    line(M_("Neue feste Wandöffnungen legen Sie mit \"Edit › Wand › Fenster/Tür › Erzeuge und "
            "verwende Wandöffnungen.\" an.")),
    line(M_("Eine feste Wandöffnung hat eine feste Breite, Höhe und Stärke.")),
    line(M_("Sie lässt sich aber jederzeit gegen eine andere feste Wandöffnung austauschen.")),
    line(M_("Die skalierbaren Wandöffnungen sind obsolet.")),
    line(M_("Sie werden beibehalten, damit bestehende Zeichnungen weiter bearbeitet werden "
            "können.")),
    line(M_("Sie finden sie unter \"Edit › Wand › Fenster/Tür › Skalierbare Wandöffnungen\".")),
    line(M_("\"Einfügen Wandöffnung, skalierbar\" (Taste Shift F12) fragt in der Dateiauswahl "
            "\"Wandöffnung Auswahl, skalierbar\" nach der Zeichnung der Öffnung.")),
    line(M_("Ein Element \"WOPEN\" wird mit dem Programm nicht ausgeliefert.")),
    line(M_("Jede Zeichnung kann als skalierbare Öffnung dienen.")),
    line(M_("Das Programm bringt sie auf die Breite, Höhe und Stärke der Öffnung.")),
    line(M_("Bauen Sie sich deshalb einen Würfel mit einer Kantenlänge von einem Meter.")),
    line(M_("Zeichnen Sie dazu mit \"Edit › Fläche › Rechteck\" ein Quadrat von einem Meter "
            "im Nullpunkt.")),
    line(M_("Machen Sie daraus mit \"Edit › Körper › Körper aus 1 Fläche in Z\" einen Körper "
            "von einem Meter Höhe.")),
    line(M_("Speichern Sie diese Zeichnung mit \"Datei › Speichern\" unter dem Namen \"WOPEN\" "
            "im Verzeichnis Ihrer Wandöffnungen.")),
    text(),
    endSubItem(),

    // 3: mirroring about a given axis.
    line(M_("Ich möchte einen Grundriss an einer bestimmten Achse spiegeln.")),
    line(M_("Die Achse ist keine Linie der Zeichnung.")),
    line(M_("Sie verläuft schräg durch das Gebäude.")),
    line(M_("Mit der Maus treffe ich sie nicht genau.")),
    line(M_("Gibt es eine Möglichkeit, die Achse über zwei Punkte anzugeben?")),
    line(M_("Oder muss ich die Zeichnung vorher drehen?")),
    beginSubItem(),
    text(M_("Verwenden Sie \"Manipulation › Spiegeln\".")),
    dialogPicture(M_("Manipulieren"), "plazieren.gif"),
    endSubItem(),

    // 4: rounding of lines and of surfaces.
    line(M_("Ich runde zwei Linien und eine Fläche mit demselben Radius.")),
    line(M_("Die Ergebnisse sehen unterschiedlich aus.")),
    line(M_("Die Rundung der Fläche wirkt eckig.")),
    line(M_("Ist das ein Fehler?")),
    beginSubItem(),
    line(M_("Nein, die beiden Funktionen erzeugen verschiedene Einträge.")),
    line(M_("\"Edit › Linie › Runden (zum Knotenpunkt hin)\" zeichnet einen Bogen, also eine "
            "mathematische Bogendefinition.")),
    line(M_("\"Edit › Fläche › Runden\" rundet eine Flächenecke mit Kanten, die den Bogen "
            "annähern.")),
    line(M_("Wie fein diese Kanten sind, bestimmen Sie mit \"Edit › Kreis, Bogen › "
            "Kreisauflösung\".")),
    text(),
    endSubItem(),

    // 5: fonts made of filled surfaces.
    line(M_("Ich brauche Schriften aus gefüllten Flächen, zum Beispiel für Fräsarbeiten.")),
    line(M_("Meine Texte bestehen aber nur aus Umrissen.")),
    line(M_("Welche Schriften stehen mir überhaupt zur Verfügung?")),
    line(M_("Kann ich eigene Schriften verwenden?")),
    beginSubItem(),
    line(M_("TALVO schreibt Texte mit TrueType-Schriften.")),
    line(M_("\"Edit › Text › Font Tabelle\" schreibt eine Tabelle aller verfügbaren Schriften in "
            "die Zeichnung.")),
    line(M_("\"Edit › Text › Text in Flächen umwandeln.\" macht aus einem Text Flächen.")),
    line(M_("Diese Flächen bearbeiten Sie wie jede andere Fläche.")),
    line(M_("Eigene TrueType-Schriften kopieren Sie in das Schriftenverzeichnis der "
            "Installation.")),
    text(),
    endSubItem(),

    // 6: edges left after a boolean subtraction.
    line(M_("Ich habe von einem Körper einen anderen abgezogen.")),
    line(M_("Dazu habe ich \"Subtrahieren\" verwendet.")),
    line(M_("Danach sehe ich auf der Oberfläche Kanten, die vorher nicht da waren.")),
    line(M_("Die Flächen liegen doch in einer Ebene.")),
    line(M_("Auch nach dem Berechnen der verdeckten Kanten bleiben sie sichtbar.")),
    line(M_("Wie bekomme ich eine glatte Oberfläche?")),
    line(M_("Mache ich etwas falsch?")),
    beginSubItem(),
    text(M_("Die Boolesche Subtraktion unter \"Edit › Körper › Boole › Subtrahieren\" teilt "
            "die Flächen des Körpers an den Kanten des abgezogenen Körpers auf; Flächen, die "
            "danach in einer Ebene liegen, bleiben getrennte Flächen mit einer gemeinsamen "
            "Kante, die \"Bild › Verdeckte Kanten\" als echte Kante des Modells zeichnet; "
            "lassen Sie den abzuziehenden Körper deshalb etwas über die Oberfläche "
            "hinausragen, statt ihn genau bündig zu zeichnen.")),
    endSubItem(),

    // 7: the grid after a change of "system.ini".
    line(M_("Ich habe in der Datei \"system.ini\" die Rasterweite geändert.")),
    line(M_("Seitdem sehe ich keine Rasterpunkte mehr.")),
    beginSubItem(),
    text(M_("TALVO liest die Datei \"system.ini\" nur beim Start; enthält sie ungültige "
            "Zahlen oder fehlen Werte, gilt sie als nicht gelesen, die Vorgaben bleiben "
            "bestehen und die Datei wird neu geschrieben; das Raster erscheint nur, wenn bei "
            "\"Flag_Grid\" der Wert -1 steht; ändern Sie Raster und Rasterweite deshalb lieber "
            "im Dialog von \"Fens › Darstellung\" (Taste Strg p).")),
    endSubItem(),

    // 8: a site plan loaded as an element stays invisible.
    line(M_("Ich habe einen Lageplan als Element in meine Zeichnung geladen.")),
    line(M_("Das Element ist aber nicht zu sehen.")),
    line(M_("Nur ein Rahmen erscheint.")),
    line(M_("Was ist passiert?")),
    beginSubItem(),
    text(M_("Große Elemente werden oft als Platzhalter gezeigt, damit die Darstellung schnell "
            "bleibt; \"Elem › Volldarstellung komplett\" (Taste Strg n) zeigt alle Elemente "
            "vollständig, \"Elem › Volldarstellung einzeln\" (Taste Strg e) nur das gewählte, "
            "und \"Elem › Platzhalter komplett\" (Taste Strg x) schaltet wieder zurück; liegt "
            "der Lageplan auf einer verdeckten Folie, schalten Sie die Folie mit \"Folie › "
            "Folien ein oder aus\" ein oder lassen verdeckte Folien mit der Option \"Passiv\" "
            "zur Orientierung blass anzeigen.")),
    endSubItem(),

    // 9: the layer of all following entries.
    line(M_("Ich möchte alle folgenden Einträge auf eine bestimmte Folie zeichnen.")),
    line(M_("Bisher verschiebe ich jeden Eintrag nachträglich.")),
    line(M_("Das ist mühsam.")),
    line(M_("Wo stelle ich die Folie ein?")),
    line(M_("Gilt die Einstellung auch für Wände und Texte?")),
    beginSubItem(),
    line(M_("Die aktuelle Folie wählen Sie im Feld \"Folie\" auf der Seite \"Misc\" des "
            "Dialogs \"Parameter\", den zum Beispiel \"Edit › Linie › Linie\" (Taste "
            "Shift-F2) öffnet.")),
    line(M_("Alle folgenden Einträge landen auf dieser Folie.")),
    line(M_("Bestehende Einträge bringen Sie mit \"Folie › Eintrag auf Folie setzen.\" "
            "(Taste Alt-5) auf eine andere Folie.")),
    text(),
    endSubItem(),

    // 10: remembering the last input of dialogs.
    line(M_("In den Dialogen gebe ich immer wieder dieselben Werte ein.")),
    line(M_("Nach einer neuen Zeichnung sind sie wieder fort.")),
    line(M_("Kann sich TALVO meine letzten Eingaben merken?")),
    line(M_("Auch über einen Neustart hinaus?")),
    beginSubItem(),
    line(M_("Die Dialoge von TALVO übernehmen jeden Wert sofort.")),
    line(M_("Ein Bestätigen ist nicht nötig.")),
    line(M_("Die Werte werden mit der Zeichnung gespeichert.")),
    line(M_("\"Datei › Einstellung › Einstellung speichern.\" sichert die aktuellen "
            "Einstellungen für den Aufruf einer neuen Zeichnung.")),
    line(M_("So stehen Ihnen Ihre Werte auch nach einem Neustart wieder zur Verfügung.")),
    text(),
    endSubItem(),

    // 11: elements placed on a non-zero Z plane.
    line(M_("Ich setze ein Element in meine Zeichnung ein.")),
    line(M_("Es liegt aber nicht auf der Höhe 0, sondern darüber.")),
    line(M_("In der Aufsicht sieht alles richtig aus.")),
    line(M_("Woran liegt das?")),
    beginSubItem(),
    line(M_("Ein Element wird auf der Höhe des Punktes eingesetzt, den Sie fangen.")),
    line(M_("Fangen Sie einen Punkt mit einer Höhe, liegt auch das Element auf dieser Höhe.")),
    line(M_("Den aktuellen Punkt prüfen Sie mit \"Edit › Aktueller Punkt\" (Taste Strg 1).")),
    line(M_("Liegt die Zeichnung des Elementes selbst über der Höhe 0, öffnen Sie sie über "
            "\"Datei › Zuletzt benutzt\".")),
    line(M_("Die zuletzt geöffneten Zeichnungen stehen in der Datei:")),
    line("~/.Talvo/tmp/fhistory.dat"),
    line(M_("Verschieben Sie die Einträge des Elementes mit \"Manipulation › Verschieben\" "
            "(Taste F6) auf die Höhe 0.")),
    text(),
    endSubItem(),

    // 12: a half circle for a barrel roof.
    line(M_("Für ein Tonnendach brauche ich einen Halbkreis.")),
    line(M_("Ich zeichne einen Bogen über den Mittelpunkt.")),
    line(M_("Den Anfangspunkt setze ich links, den Endpunkt genau gegenüber rechts.")),
    line(M_("Der Bogen soll also 180 Grad haben.")),
    line(M_("Statt eines Bogens bleibt nur eine Linie stehen.")),
    line(M_("Mit 179 Grad klappt es.")),
    line(M_("Ist das ein Fehler?")),
    line(M_("Wie zeichne ich den Halbkreis?")),
    beginSubItem(),
    line(M_("Bei \"Edit › Kreis, Bogen › Bogen Mittelpunkt\" (Taste Strg b) bestimmen "
            "Mittelpunkt, Anfangspunkt und Endpunkt die Ebene des Bogens.")),
    line(M_("Liegt der Endpunkt genau gegenüber dem Anfangspunkt, liegen die drei Punkte auf "
            "einer Geraden und spannen keine Ebene auf.")),
    line(M_("Das Programm zeichnet dann noch keinen Bogen, sondern fragt in der Statuszeile: "
            "\"Bestimmen Sie die Aufschlagrichtung.\"")),
    line(M_("Geben Sie einen vierten Punkt auf der Seite, auf der der Halbkreis liegen soll.")),
    line(M_("Das Programm zeichnet dann den Bogen von 180 Grad vom Anfangspunkt über diese "
            "Seite zum Endpunkt.")),
    line(M_("Liegt auch der vierte Punkt auf der Geraden, meldet das Programm \"Es ist keine "
            "definierte Ebene.\" und erwartet wieder den Mittelpunkt.")),
    text(),
    endSubItem(),

    endBlock(),
};

}  // namespace manual_user

// The facade's qmDoc_EndTextInfoBlock gives no result: the chapter ends
// with it and returns 0.
int doc_FAQ(Widget, XtPointer, XtPointer) {
  // The span takes its length from the array, so steps can be added or removed without a count to
  // adjust. The first question shows the path: its five lines reach qmDoc_BeginSubItem as one
  // title with four line feeds, the six answer lines reach qmDoc_Text the same way, and
  // qmDoc_EndSubItem follows. The picture in the third answer becomes qmDoc_DisplayImage with the
  // size 0 and 200, the file's path passed twice and an empty subtitle. Messages are looked up
  // during this walk, so the language is the one in force now; a reworded German message no longer
  // finds its old translation and appears in German.
  talvo_manual::walkManual(manual_user::kFAQ);
  // walkManual returns nothing, so this value is a constant and tells nothing about how the single
  // qmDoc_ calls went. It is also what the entry function below hands to its caller, because that
  // function returns the result of this chapter. A different value here would therefore change the
  // result of the whole manual, not just of this chapter. The three parameters are unnamed because
  // the walk needs none of them; they are there so that the function has the same signature as the
  // other chapters.
  return 0;
}

// C linkage keeps the name free of C++ mangling, so the function can be linked from C code or
// found by its plain name; renaming it or dropping the linkage would break such callers. The
// function does its work synchronously: it returns only after the last chapter has returned. It
// neither reads nor changes its three arguments but passes them on as received, so what they must
// contain is decided by the chapters that use them. It keeps no state of its own between calls,
// and a second call runs through the same chapters again from the start.
extern "C" int qmUser_DocDokumentationUser(Widget parent, XtPointer data, XtPointer flag) {
  using Writer = int (*)(Widget, XtPointer, XtPointer);
  // The position in this array is the position in the manual: doc_Praeambel comes first and
  // doc_Visualisierung last before the questions. Moving an entry moves the chapter. A new chapter
  // needs a function that takes a Widget and two XtPointer values and returns int, and it is then
  // called without any further change, since the loop below takes the length from the array.
  // doc_FAQ is not among the thirteen entries because its result is needed at the end; adding it
  // here would write the questions twice. Being static and constexpr, the array is a compile-time
  // constant and is not rebuilt on each call.
  static constexpr Writer kChapters[] = {
      doc_Praeambel,        doc_CAADBeschreibung, doc_Details,      doc_Praesentation,
      doc_Digitalisieren,   doc_Modellgrundlagen, doc_Bedienung,    doc_Zeichnungsobjekte,
      doc_Rechenfunktionen, doc_Massenberechnung, doc_ImportExport, doc_PlottenDrucken,
      doc_Visualisierung,
  };
  // The result of each chapter is discarded, so a chapter that returns something other than 0 does
  // not stop the run, and the next one is called all the same. Code that needs to react to a
  // chapter's result would have to collect it here. Each call finishes before the next begins,
  // which is what keeps the order of the array as the order of the calls. The same parent, data
  // and flag go to each of them, so anything a chapter changes behind those pointers is seen by
  // the chapters after it.
  for (const Writer chapter : kChapters) chapter(parent, data, flag);
  // Called outside the loop so that its result can become the result of the manual, which is 0 as
  // long as doc_FAQ returns 0. It has to stay behind the loop: placed before it, the questions
  // would come first, and a return at that point would leave out the other thirteen chapters. The
  // arguments are passed on only to fit the common signature, as doc_FAQ ignores them.
  return doc_FAQ(parent, data, flag);
}
