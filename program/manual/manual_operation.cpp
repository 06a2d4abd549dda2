// Chapter "Bedienung von TALVO" of the user manual: screen areas, help and
// menus, the keyboard key by key, the mouse buttons, typed coordinates,
// snapping, the menus under the mouse, the file chooser, floppy access and
// the fonts, as one constant step table.
#include "manual_chapters.h"
#include "manual_steps.h"

namespace manual_operation {

using namespace talvo_manual;

// Order carries the meaning here, because a step has no link to its neighbours except position.
// Each format() is followed directly by one arg() per %s, in reading order: "die Kommandos %s, %s
// und %s" has three, 'mdir a:', 'mformat a:' and 'mcd a:/ordner1'. Adding or dropping a %s means
// changing the arg() steps with it. In the mouse button lists the line() with the effect comes
// before the item() naming its modifier key, so move them as pairs. Adjacent literals inside M_()
// join without a separator, so every broken sentence needs its own space at the break.
// beginBlock() and endBlock() enclose everything after the chapter title.
constexpr Step kOperationSteps[] = {
    chapter(M_("Bedienung von TALVO")),
    beginBlock(),

    // Lead-in.
    text(M_("Die Oberfläche von TALVO folgt den Regeln des X Window Systems: Fenster, Menüs und "
            "Dialoge bedienen Sie wie in den anderen Programmen Ihres Arbeitsplatzes.")),
    dialogPicture(M_("Die Oberfläche der TALVO CAD"), "talvobildschirm.jpg"),

    // 1. Help.
    header(1, M_("Hilfe")),
    index(M_("Hilfe")),
    label("Hilfe"),
    line(M_("Ganz rechts in der Menüleiste steht ständig das Menü \"Hilfe\".")),
    line(M_("\"Hilfe › Handbuch Referenz\" druckt das Referenzhandbuch mit allen Kommandos der "
            "Menüleiste, \"Hilfe › Handbuch Tutor\" den Tutor zum Einstieg.")),
    line(M_("Auch dieses Benutzerhandbuch gehört zur Hilfe von TALVO.")),
    text(),

    // 2. Pull-down menus.
    header(1, M_("Pulldownmenüs")),
    index(M_("Pulldownmenu")),
    label("pulldown"),
    line(M_("Die Menüs arbeiten so, wie es der Standard Ihrer Arbeitsoberfläche vorsieht: ein "
            "Klick mit der linken Maustaste auf einen Titel der Menüleiste öffnet das Menü.")),
    line(M_("Ein Eintrag mit einem Pfeil öffnet ein Untermenü; solche Wege schreibt dieses "
            "Handbuch als \"Datei › Import › DXF\".")),
    line(M_("Neben vielen Einträgen steht ein Tastenkürzel, mit dem Sie den Befehl ohne Menü "
            "aufrufen, zum Beispiel \"Strg z\" für \"Edit › Zurück\".")),
    text(),

    // 3. The drawing area.
    header(1, M_("Das mittlere Zeichenfeld")),
    index(M_("Zeichnungsbereich")),
    index(M_("Raster")),
    label("zeichenbereich"),
    label("raster"),
    line(M_("Die große Fläche in der Mitte des Fensters ist Ihr Zeichenbrett; das Raster zeigt "
            "die Rasterweite, auf die der Zeiger in den rechtwinkligen Ansichten springt.")),
    line(M_("Ein kleines Kreuz markiert den Nullpunkt des Modells.")),
    line(M_("Oben links zeigt ein Informationsfeld die aktuellen Einstellungen der Zeichnung; Sie "
            "schalten es mit einem Knopf der unteren Statuszeile ein und aus.")),
    text(),
    index(M_("Koordinatenkreuz")),
    label("k-kreuz"),
    line(M_("Das Informationsfeld zeigt in seinen Zeilen:")),
    line(M_("Zeichnungsname: den Namen der aktuellen Zeichnung, fett in der ersten Zeile.")),
    line(M_("Foliennummer: die Nummer der aktuellen Folie hinter \"Folie\".")),
    line(M_("Folienname: den Namen dieser Folie gleich dahinter.")),
    line(M_("Textfont: den Zeichensatz für neue Texte hinter \"Font\".")),
    line(M_("Textmaßstab: den Bezugsmaßstab der Texte, etwa 1:100.")),
    line(M_("Rasterweite: den Abstand der Rasterpunkte hinter \"Raster\".")),
    line(M_("Aktuelle Liniendicke: die Stiftdicke hinter \"Stift\".")),
    line(M_("Detailanzeige: ob grobe oder detaillierte Einträge gezeigt werden.")),
    line(M_("Aktuelle Liniendarstellung: ein Muster der aktuellen Linie und der Füllfarbe.")),
    line(M_("Oben rechts im Zeichenfeld steht das Koordinatenkreuz mit den Achsen x, y und z, "
            "das sich mit der Ansicht dreht.")),
    line(M_("In der perspektivischen Darstellung zeigt es zusätzlich den Buchstaben P.")),
    line(M_("Das Koordinatenkreuz dient nur der Orientierung; Sie können es nicht anwählen.")),
    text(),

    // 4. The input and information line.
    header(1, M_("Das Eingabe- und Informationsfeld")),
    line(M_("Die Zeile unter dem Zeichenfeld ist das Eingabe- und Informationsfeld.")),
    line(M_("Links nennt TALVO den laufenden Befehl und fragt nach seinem nächsten Schritt, "
            "rechts erscheinen Meldungen und Fragen.")),
    line(M_("Tippen Sie Koordinaten ein, öffnet sich eine Eingabezeile mit der Frage \"Bestimmen "
            "Sie den nächsten Punkt.\".")),
    line(M_("Die Koordinatenanzeige nennt die Werte X, Y und Z des Zeigers, während eines Befehls "
            "auch die Länge L vom letzten Punkt.")),
    line(M_("Daneben zeigt TALVO Schalter wie \"Fangen\", \"Orthogonal\" und \"Dialog\"; beide "
            "Anzeigen dienen nur der Information.")),
    text(),

    // 5. The keyboard.
    header(1, M_("Tastatur Bedienung")),
    text(M_("Die Tastatur von TALVO folgt dem SAA-Standard.")),
    text(M_("Sie sollten die Tastatur Ihres Rechners kennen; die folgenden Abschnitte erklären "
            "die Tasten, die in TALVO eine besondere Aufgabe haben.")),
    text(M_("Buchstaben- und Zifferntasten geben Zeichen ein; Umschalttasten wie Shift, Strg und "
            "Alt ändern die Bedeutung anderer Tasten und der Maustasten, solange Sie sie gedrückt "
            "halten.")),
    text(M_("Tastenkombinationen schreibt dieses Handbuch in spitzen Klammern: <Strg+A> "
            "bedeutet, Sie halten die Strg-Taste und drücken dazu die Taste A.")),
    text(M_("Die vier Richtungstasten heißen in diesem Handbuch <Pfeiltasten>.")),
    text(M_("CAD Tastaturbelegung")),

    keyPicture(M_("Enter Taste"), "Tastaturbedienung_enter.jpg"),
    header(2, M_("ENTER")),
    newLine(),
    text(M_("Die Enter-Taste bestätigt Ihre Eingabe: in der Eingabezeile für Koordinaten, in "
            "Textfeldern und in Dialogen, wo sie wie der Knopf \"OK\" wirkt.")),

    keyPicture(M_("Strg Taste"), "Tastaturbedienung_strg.jpg"),
    header(2, M_("STRG")),
    newLine(),
    text(M_("Die Strg-Taste ist eine Umschalttaste; sie wirkt nur zusammen mit einer anderen "
            "Taste oder einer Maustaste.")),
    text(M_("Viele Befehle haben ein Kürzel mit Strg, zum Beispiel <Strg+A> für \"Fens › "
            "Fenster › Fenster maximal\".")),
    text(M_("Beim Zeichnen kehrt die gehaltene Strg-Taste den Schalter \"Zeiger › Orthogonal\" "
            "um.")),

    keyPicture(M_("Shift Taste"), "Tastaturbedienung_shift.jpg"),
    header(2, M_("SHIFT")),
    newLine(),
    text(M_("Mit der Shift-Taste schreiben Sie Großbuchstaben; in Kürzeln wie \"Shift-F2\" für "
            "\"Edit › Linie › Linie\" wählt sie einen zweiten Befehl auf derselben Taste.")),
    text(M_("Halten Sie die Shift-Taste beim Zeichnen gedrückt, schaltet TALVO das Fangen des "
            "Zeigers ab, und der Punkt liegt genau unter dem Zeiger.")),

    keyPicture(M_("Alt Taste"), "Tastaturbedienung_alt.jpg"),
    header(2, M_("ALT")),
    newLine(),
    text(M_("Die Alt-Taste öffnet zusammen mit dem unterstrichenen Buchstaben eines Menütitels "
            "das Menü; darin wählen Sie einen Eintrag mit seinem unterstrichenen Buchstaben "
            "oder mit den <Pfeiltasten> und Enter, und Kürzel wie \"Alt n\" für \"Datei › Neu\" "
            "rufen Befehle direkt auf.")),

    keyPicture(M_("'Windows' Taste"), "Tastaturbedienung_win.jpg"),
    header(2, M_("WIN")),
    newLine(),
    text(M_("Halten Sie die Windows-Taste gedrückt, während der Zeiger eine Linie fängt, wird die "
            "Richtung dieser Linie zum Grundwinkel des orthogonalen Zeigers.")),

    keyPicture(M_("Tab Taste"), "Tastaturbedienung_tab.jpg"),
    header(2, M_("TAB")),
    newLine(),
    text(M_("In Dialogen springt die Tab-Taste zum nächsten Feld; im Zeichenfeld blendet sie die "
            "Parameterdialoge der Befehle aus und wieder ein.")),

    keyPicture(M_("ESC Taste"), "Tastaturbedienung_esc.jpg"),
    header(2, M_("ESC")),
    newLine(),
    text(M_("In Dialogen und Fragen bricht die ESC-Taste ab; im Zeichenfeld ruft sie den zuletzt "
            "benutzten Befehl wieder auf, wie die rechte Maustaste ohne laufenden Befehl.")),
    text(M_("Richtungstasten, Pfeiltasten")),
    newLine(),
    text(M_("Mit den <Pfeiltasten> wechseln Sie in Dialogen zwischen Feldern und Einträgen; im "
            "Zeichenfeld blättern die Tasten nach oben und unten durch die zuletzt benutzten "
            "Befehle.")),

    keyPicture(M_("AltGr Taste"), "Tastaturbedienung_altgr.jpg"),
    header(2, M_("AltGr")),
    newLine(),
    text(M_("Die AltGr-Taste erreicht die dritte Belegung einer Taste, die klein rechts unten auf "
            "der Taste steht, zum Beispiel die Zeichen @, { und } oder das Eurozeichen.")),

    keyPicture(M_("Backspace Taste"), "Tastaturbedienung_backspace.jpg"),
    header(2, M_("Backspace, Pfeil links")),
    newLine(),
    text(M_("In Eingabefeldern löscht die Backspace-Taste das Zeichen links vom Schreibzeiger.")),

    keyPicture(M_("Funktions Tasten"), "Tastaturbedienung_F.jpg"),
    header(2, M_("Funktionstasten F1-F12")),
    newLine(),
    text(M_("Die Funktionstasten rufen häufige Befehle ohne Menü auf, zum Beispiel F2 \"Edit › "
            "Fläche › Fläche\", F3 \"Edit › Wand › Wand\", F6 \"Manipulation › Verschieben\", "
            "F7 \"Edit › Text › Schreiben\" und F10 \"Gruppe › Eintrag\".")),
    text(M_("Hinweis:")),
    text(M_("Manche Arbeitsoberflächen belegen Funktionstasten selbst, etwa zum Wechsel der "
            "Arbeitsfläche; diese Tasten erreichen TALVO dann nicht.")),
    text(M_("Unter KDE ändern Sie diese Belegung in den Systemeinstellungen bei den "
            "Kurzbefehlen.")),

    keyPicture(M_("Pos1 Taste"), "Tastaturbedienung_pos1.jpg"),
    header(2, M_("POS1")),
    newLine(),
    text(M_("In Eingabefeldern setzt die Taste Pos1 den Schreibzeiger an den Anfang der Zeile.")),

    keyPicture(M_("PgUp Taste"), "Tastaturbedienung_pgup.jpg"),
    header(2, M_("Bild oben")),
    newLine(),
    text(M_("Im Zeichenfeld ordnet die Taste Bild oben eine gefüllte Fläche eine Stufe hinter "
            "eine andere Fläche (\"Fens › Ordnung › 1 Stufe nach hinten\").")),

    keyPicture(M_("PgDown Taste"), "Tastaturbedienung_pgdown.jpg"),
    header(2, M_("Bild unten")),
    newLine(),
    text(M_("Im Zeichenfeld ordnet die Taste Bild unten eine gefüllte Fläche eine Stufe vor eine "
            "andere Fläche (\"Fens › Ordnung › 1 Stufe nach vorne\").")),

    keyPicture(M_("Insert Taste"), "Tastaturbedienung_insert.jpg"),
    header(2, M_("Einfügen")),
    newLine(),
    text(M_("In Eingabefeldern schaltet die Taste Einfügen zwischen Einfügemodus und "
            "Überschreibmodus um: im Einfügemodus rücken die folgenden Zeichen weiter, im "
            "Überschreibmodus ersetzt jedes neue Zeichen ein altes.")),

    keyPicture(M_("End Taste"), "Tastaturbedienung_end.jpg"),
    header(2, M_("Ende")),
    newLine(),
    text(M_("In Eingabefeldern setzt die Taste Ende den Schreibzeiger an das Ende der Zeile.")),

    keyPicture(M_("Delete Taste"), "Tastaturbedienung_delete.jpg"),
    header(2, M_("Entfernen")),
    newLine(),
    text(M_("Die Taste Entfernen löscht das Zeichen rechts vom Schreibzeiger; beim Zeichnen nimmt "
            "sie den letzten Punkt eines Linienzuges zurück.")),

    keyPicture(M_("NUM Taste"), "Tastaturbedienung_num.jpg"),
    header(2, M_("NUM")),
    newLine(),
    text(M_("Die Taste NUM schaltet den Ziffernblock zwischen zwei Belegungen um: leuchtet ihre "
            "Anzeige, geben die Tasten Ziffern ein, sonst wirken sie als Richtungstasten, Pos1, "
            "Ende, Bild oben, Bild unten, Einfügen und Entfernen.")),
    header(2, M_("Zeigermodus")),
    text(M_("Ohne NUM-Anzeige wirken die Tasten des Ziffernblocks wie die <Pfeiltasten>.")),
    header(2, M_("Ziffernmodus")),
    text(M_("Mit NUM-Anzeige geben die Tasten des Ziffernblocks Ziffern, das Komma und "
            "Rechenzeichen ein; eine Ziffer im Zeichenfeld öffnet die Eingabezeile für "
            "Koordinaten.")),

    // 6. The mouse buttons.
    header(1, M_("Mausbedienung")),
    text(M_("Die Maus arbeitet mit der Tastatur zusammen: ihre Tasten geben Punkte ein und wählen "
            "Einträge, die Umschalttasten ändern ihre Bedeutung.")),
    text(M_("Mit der Maus öffnen Sie Menüs und wählen deren Einträge.")),
    text(M_("Fragen in der Statuszeile beantworten Sie mit den Maustasten.")),
    text(M_("Halten Sie die Maus locker, so dass Zeigefinger, Mittelfinger und Ringfinger auf den "
            "drei Tasten liegen.")),
    header(2, M_("Bedienen der Maustasten")),
    header(3, M_("Zeigen")),
    text(M_("Zeigen heißt, die Maus so zu bewegen, dass die Spitze des Zeigers auf dem gewünschten "
            "Punkt oder Eintrag steht.")),
    header(3, M_("Bewegen")),
    text(M_("Beim Bewegen folgt der Zeiger der Maus; während eines Befehls folgt ihm eine "
            "Gummibandlinie vom letzten Punkt, und die Statuszeile zeigt seine Koordinaten.")),
    header(3, M_("Drücken und halten.")),
    text(M_("Drücken und halten heißt, eine Taste gedrückt zu lassen, während Sie die Maus "
            "bewegen.")),
    header(3, M_("Klicken")),
    text(M_("Klicken heißt, eine Maustaste kurz zu drücken und wieder loszulassen, ohne die Maus "
            "dabei zu bewegen.")),
    header(3, M_("Doppelklicken")),
    text(M_("Doppelklicken heißt, zweimal schnell hintereinander zu klicken; in der Dateiauswahl "
            "öffnet ein Doppelklick einen Ordner.")),
    header(2, M_("Die linke Maustaste")),
    text(M_("Während eines Befehls gibt die linke Maustaste einen Punkt ein; in den "
            "rechtwinkligen Ansichten springt er auf den nächsten Rasterpunkt, in Axonometrie "
            "und Perspektive fängt er Linien.")),
    text(M_("In Fragen der Statuszeile bedeutet die linke Maustaste \"Ja\".")),
    text(M_("Halten Sie Shift und Strg, dreht die linke Maustaste beim Bewegen die Ansicht.")),
    header(2, M_("Die mittlere Maustaste")),
    text(M_("Während eines Befehls fängt die mittlere Maustaste Linien und Eckpunkte innerhalb "
            "der Zeigergröße.")),
    text(M_("Taste + <Shift>-Taste")),
    text(M_("Mit gehaltener Shift-Taste fängt sie nichts; ohne Shift sucht sie zuerst einen "
            "Eckpunkt oder den Kreuzungspunkt zweier Linien in der Nähe des Zeigers.")),
    text(M_("Findet sie keinen, nimmt sie den Fußpunkt des Lotes auf die nächste Linie, sonst den "
            "freien Punkt unter dem Zeiger.")),
    text(M_("In Fragen der Statuszeile bedeutet die mittlere Maustaste \"Nein\".")),
    text(M_("Ohne Befehl setzt sie mit Shift die Gruppe zurück.")),
    header(2, M_("Die rechte Maustaste")),
    text(M_("Die rechte Maustaste beendet den laufenden Befehl, mit Strg nimmt sie dessen letzten "
            "Punkt zurück, und in Fragen der Statuszeile bricht sie ab.")),
    text(M_("Maus-Tasten-Kurzbelegung")),
    header(2, M_("Linke Maustaste")),
    text(M_("Ohne laufenden Befehl wirkt die linke Maustaste auf den Eintrag unter dem Zeiger; "
            "mit den folgenden Tasten gilt:")),
    line(M_("Zeichnet einen weiteren Eintrag von der Art des Eintrags unter dem Zeiger, mit "
            "dessen Werten.")),
    item(M_("Ohne Zusatztaste")),
    line(M_("Gruppiert Einträge durch ein Fenster, das Sie mit zwei Eckpunkten aufziehen.")),
    item(M_("Shift-Taste")),
    line(M_("Dreht die Ansicht, solange Sie die Maus mit gedrückter Taste bewegen.")),
    item(M_("Shift- und Strg-Taste")),
    header(2, M_("Mittlere Maustaste")),
    text(M_("Ohne laufenden Befehl ändert die mittlere Maustaste den Eintrag unter dem Zeiger; "
            "mit den folgenden Tasten gilt:")),
    line(M_("Übernimmt die Werte des Eintrags und ruft den Befehl auf, der solche Einträge "
            "ändert.")),
    item(M_("Ohne Zusatztaste")),
    line(M_("Setzt die Gruppe zurück.")),
    item(M_("Shift-Taste")),
    line(M_("Verschiebt die Ansicht, solange Sie die Maus mit gedrückter Taste bewegen.")),
    item(M_("Shift- und Strg-Taste")),
    header(2, M_("Rechte Maustaste")),
    text(M_("Ohne laufenden Befehl wiederholt die rechte Maustaste Befehle; mit den folgenden "
            "Tasten gilt:")),
    line(M_("Ruft den zuletzt benutzten Befehl wieder auf.")),
    item(M_("Ohne Zusatztaste")),
    line(M_("Öffnet die Zeigerparameter \"Zeiger › Parameter\".")),
    item(M_("Shift-Taste")),
    line(M_("Vergrößert die Ansicht beim Bewegen nach oben und verkleinert sie nach unten; alle "
            "drei Maustasten zusammen ändern die Perspektive.")),
    item(M_("Shift- und Strg-Taste")),
    header(3, M_("Alle Fangmodi ausschalten.")),
    text(M_("Halten Sie die linke Shift-Taste gedrückt.")),
    text(M_("Solange die Shift-Taste gedrückt ist, gibt die Maus den Punkt genau unter dem Zeiger "
            "ein, ohne Raster, ohne orthogonalen Schritt und ohne Fangen; die Anzeige \"Fangen\" "
            "verschwindet dabei.")),

    // 7. Typed coordinates.
    header(1, M_("Koordinateneingabe in TALVO")),
    index(M_("Koordinateneingabe")),
    label("k-eingabe"),
    line(M_("TALVO reagiert auch auf die Tastatur, während eine Gummibandlinie dem Zeiger "
            "folgt.")),
    line(M_("Drücken Sie eine Ziffer von 0 bis 9, einen der Buchstaben A, D oder P, die "
            "Leertaste, Plus, Minus, Komma oder Punkt, öffnet sich eine Eingabezeile mit diesem "
            "Zeichen.")),
    line(M_("Dort ergänzen Sie die Koordinaten und bestätigen mit Enter.")),
    line(M_("Werte trennen Sie durch Leerzeichen; das Komma gilt als Dezimalzeichen, und jeder "
            "Wert darf eine Formel sein.")),
    line(M_("Eine leere Eingabe wiederholt den letzten Punkt.")),
    line(""),
    line("'1 0 0'"),
    line(M_("X-, Y- und Z-Wert des Punktes.")),
    line("'DX 1'"),
    line(M_("Abstand von 1 m in X-Richtung zum letzten Punkt; DY und DZ gelten ebenso.")),
    line("'DV 1 2 3'"),
    line(M_("Abstand von 1 m in X, 2 m in Y und 3 m in Z: ein Vektor.")),
    line("'AX 1'"),
    line(M_("Absolute Lage 1 m in X, die anderen Werte bleiben; AY und AZ gelten ebenso.")),
    line("'POL 1 30 60'"),
    line(M_("1 m weit unter 30 Grad in der XY-Ebene und 60 Grad zu ihr geneigt.")),
    line("'++ 5'"),
    line(M_("Ein Abstand von 5 m: der nächste Punkt, den Sie eintippen oder mit der Maus geben, "
            "liegt 5 m vom letzten Punkt entfernt in seiner Richtung.")),
    text(),

    // 8. The mouse in practice.
    header(1, M_("Mausbedienung")),
    index(M_("Maus")),
    label("die maus"),
    line(M_("Die Maus ist neben der Tastatur Ihr wichtigstes Eingabegerät.")),
    line(M_("Mit ihr geben Sie Punkte ein, wählen Einträge der Zeichnung und bedienen Menüs und "
            "Dialoge.")),
    line(M_("Während eines Befehls folgt dem Zeiger eine Gummibandlinie vom letzten Punkt.")),
    line(M_("Welche Maustaste welchen Punkt liefert, beschreiben die folgenden Absätze.")),
    text(),
    label("entscheidung"),
    line(M_("Fragen stellt TALVO links unten im Fenster in der Statuszeile, etwa so:")),
    line("[Löschen]Richtig?  JA|NEIN|Esc"),
    line(M_("Antworten Sie mit der linken Maustaste oder der Taste J für Ja, mit der mittleren "
            "Maustaste oder N für Nein; die rechte Maustaste und ESC brechen ab.")),
    line(M_("Ist in den Einstellungen das Fragefenster gewählt, erscheint die Frage in einem "
            "eigenen Fenster mit den Knöpfen \"Ja\" und \"Nein\".")),
    text(),
    index(M_("Fangmodus")),
    line(M_("Fangmodi von TALVO")),
    line(M_("Beim Eingeben eines Punktes fängt TALVO den Zeiger, je nach Maustaste auf "
            "verschiedene Weise.")),
    line(M_("Die linke Maustaste")),
    line(M_("In den rechtwinkligen Ansichten wie Aufsicht, Vorderansicht und Seitenansicht "
            "springt ihr Punkt auf den nächsten Rasterpunkt.")),
    line(M_("Die mittlere Maustaste fängt Eckpunkte, Anschlusspunkte und Kreuzungspunkte der "
            "Linien in der Nähe des Zeigers.")),
    line(M_("In Axonometrie und Perspektive fangen beide Maustasten Punkte der Linien.")),
    line(M_("Die Größe des Fangbereichs stellen Sie unter \"Zeiger › Parameter\" ein.")),
    text(),
    referenz("Dynamischer Mode"),
    line(M_("Halten Sie die Shift-Taste und die Strg-Taste gedrückt, zeigt die Statuszeile "
            "\"Dynamischer Modus\".")),
    line(M_("Drücken Sie dazu die linke Maustaste und bewegen die Maus, dreht sich das Modell im "
            "aktuellen Fenster.")),
    line(M_("Die Ansicht wird dabei frei; die Ansichten im Menü \"Fens\", etwa \"Fens › "
            "Aufsicht\", stellen eine Standardansicht wieder her.")),
    line(M_("Die mittlere Maustaste")),
    line(M_("Sie fängt zuerst Eckpunkte und Kreuzungspunkte, dann den Fußpunkt auf der nächsten "
            "Linie.")),
    line(M_("Liegt keine Linie in der Nähe, gibt sie den Punkt unter dem Zeiger.")),
    text(),
    line(M_("Ein Eckpunkt hat Vorrang vor einem gleich weit entfernten Kreuzungspunkt.")),
    line(M_("Zwei Linien, die sich in einem Eckpunkt treffen, liefern diesen Eckpunkt und keinen "
            "Kreuzungspunkt.")),
    text(),
    referenz("Dynamischer Mode"),
    line(M_("Mit gehaltener Shift- und Strg-Taste verschiebt die mittlere Maustaste beim Bewegen "
            "die Zeichnung.")),
    line(M_("Die rechte Maustaste")),
    line(M_("Sie beendet den laufenden Befehl; ohne Befehl ruft sie den zuletzt benutzten Befehl "
            "wieder auf.")),
    line(M_("Diesen Befehl ruft auch die ESC-Taste auf.")),
    text(),
    referenz("Dynamischer Mode"),
    text(M_("Mit gehaltener Shift- und Strg-Taste vergrößert die rechte Maustaste die Zeichnung, "
            "wenn Sie die Maus nach oben bewegen, und verkleinert sie nach unten.")),
    text(M_("Objekt orientierte Kommandos:")),
    index(M_("Hitliste")),
    index(M_("Objekt orientiertes Menü per Maus")),
    label("objektmenupermaus"),
    dialogPicture(M_("Per Mausklick erhalten Sie eine schnelle Auswahl."), "quickmenu.jpg"),
    label("quickmenu"),
    line(M_("Läuft kein Befehl, öffnet ein kurzer Klick an derselben Stelle ein kleines Menü am "
            "Zeiger.")),
    line(M_("Die mittlere Maustaste öffnet das Menü mit häufigen Befehlen wie \"Gruppe "
            "zurücksetzen.\", \"Bild regenerieren.\", \"Ausschnitt vergrößern.\" und "
            "\"Versetzen\".")),
    line(M_("Die linke Maustaste öffnet die Hitliste \"History\" mit den zuletzt benutzten "
            "Befehlen.")),
    line(M_("Ein Klick auf einen Knopf ruft seinen Befehl auf.")),
    line(M_("Sobald Sie die Maus weiterbewegen, schließt sich das Menü.")),
    line(M_("Liegt beim Klick ein Eintrag unter dem Zeiger, wirkt die Taste stattdessen auf "
            "diesen Eintrag, wie der nächste Absatz beschreibt.")),
    text(),
    index(M_("Menü aus der Zeichnung")),
    line(M_("Zeigen Sie ohne laufenden Befehl auf einen Eintrag und drücken die linke Maustaste, "
            "übernimmt TALVO dessen Werte und ruft den Befehl auf, der einen Eintrag dieser Art "
            "zeichnet, auf einer Linie etwa \"Edit › Linie › Linie\", auf einer Wand \"Edit › "
            "Wand › Wand\".")),
    line(M_("Die mittlere Maustaste übernimmt die Werte ebenso und ruft den Befehl auf, der "
            "solche Einträge ändert, bei Texten \"Edit › Text › Attribute anpassen.\".")),
    line(M_("Liegt der Eintrag auf einer anderen Folie, wird diese Folie zur aktuellen; mit "
            "\"Folie › Werte merken.\" gelten dabei die Werte dieser Folie.")),
    text(),
    index(M_("Fangeigenschaften")),
    label("fangeigenschaften"),
    line(M_("Halten Sie die linke Shift-Taste und drücken die rechte Maustaste, öffnet TALVO den "
            "Dialog \"Zeiger\", ohne den laufenden Befehl zu unterbrechen.")),
    line(M_("Dort stellen Sie den Fangbereich, die Fangteilung, die Fangstrecke und den "
            "Ortho-Winkel ein; derselbe Dialog öffnet sich mit \"Zeiger › Parameter\".")),
    text(),
    dialogPicture(M_("Fangeigenschaften"), "dialogfangeigenschaften.jpg"),
    index(M_("Dialog 'Zeichnung laden'")),
    text(M_("Datei Laden Box")),
    dialogPicture(M_("Die oft verwendete Dateiauswahlbox von TALVO"), "dateiauswahlbox.jpg"),
    label("dateiauswahlbox"),
    line(M_("Überall, wo TALVO eine Datei braucht, öffnet sich dieselbe Dateiauswahl, zum "
            "Beispiel unter \"Datei › Laden\".")),
    line(M_("Ihr Titel nennt die Art der Datei; beim Laden einer Zeichnung heißt sie \"Zeichnung "
            "auswählen.\".")),
    line(M_("Oben steht unter \"Vorgabe\" der Filter, darunter die Listen \"Verzeichnisse\" und "
            "\"Dateien\".")),
    line(M_("In der Zeile \"Eingabe\" steht die gewählte Datei.")),
    line(M_("Neben der Auswahl zeigt eine Tabelle zu jeder Datei ein kleines Bild.")),
    line(M_("Mit \"OK\" übernehmen Sie die Datei, \"Aktuell\" liest den Ordner mit dem Filter neu "
            "ein, und \"Ende\" schließt die Auswahl ohne Datei.")),
    line(M_("Zeichnungen lädt und speichert die Auswahl zu Beginn im Projektordner.")),
    line(M_("Knöpfe und Listen bedienen Sie mit der Maus oder mit der Tab-Taste und den "
            "<Pfeiltasten>.")),
    text(),
    dialogPicture(M_("Der Filter"), "dateiauswahlboxfilter.jpg"),
    label("dateiauswahlbox-filter"),
    line(M_("Das Feld \"Vorgabe\" enthält den Ordner und ein Muster wie \"*.iii\", nach dem die "
            "Dateien gefiltert werden.")),
    line(M_("TALVO stellt den Filter passend zur Art der Datei ein; lassen Sie ihn unverändert.")),
    text(),
    dialogPicture(M_("Die Verzeichnisauswahl"), "dateiauswahlboxverzeichnisse.jpg"),
    index(M_("Ordner")),
    index(M_("Unterordner")),
    label("dateiauswahlbox-verzeichnisse"),
    line(M_("Die Liste \"Verzeichnisse\" zeigt die Unterordner des aktuellen Ordners.")),
    line(M_("Der Eintrag mit zwei Punkten am Ende steht für den übergeordneten Ordner.")),
    line(M_("Ein Doppelklick mit der linken Maustaste auf einen Ordner öffnet ihn.")),
    line(M_("Auf dem Eintrag mit den zwei Punkten gehen Sie so eine Ebene nach oben.")),
    line(M_("Danach zeigen beide Listen den Inhalt des neuen Ordners, und der Filter nennt ihn.")),
    text(),
    dialogPicture(M_("Die Dateiauswahl"), "dateiauswahlboxdateien.jpg"),
    index(M_("Datei")),
    label("dateiauswahlbox-dateien"),
    line(M_("Die Liste \"Dateien\" zeigt die Dateien des Ordners, die zum Filter passen.")),
    line(M_("Ein Klick wählt eine Datei, ein Doppelklick wählt sie und bestätigt sofort.")),
    text(),
    dialogPicture(M_("Die Dateinamenseingabe"), "dateiauswahlboxauswahl.jpg"),
    label("dateiauswahlbox-auswahl"),
    line(M_("Die Zeile \"Eingabe\" zeigt den vollständigen Pfad der gewählten Datei.")),
    line(M_("Schreiben Sie beim Speichern am Ende der Zeile einen neuen Namen, legt TALVO die "
            "Zeichnung unter diesem Namen neu an.")),
    text(),
    index(M_("Ikon Dateiauswahl")),
    line(M_("Neben der Auswahl zeigt TALVO jede Datei des Ordners als kleines Bild, vier Bilder "
            "in einer Reihe.")),
    line(M_("Zu einer Datei erscheint das Bild gleichen Namens mit der Endung \".xpm\", wenn es "
            "vorhanden ist, sonst ein allgemeines Bild.")),
    line(M_("Steht der Zeiger über einem Bild, nennt ein Hinweis den Namen der Datei.")),
    line(M_("Ein Klick mit der Maus auf ein Bild wählt die Datei und bestätigt sofort.")),
    text(),
    text(M_("Erstellen eines neuen Verzeichnisses")),
    index(M_("Verzeichnis")),
    label("neues-verzeichnis"),
    line(M_("Die Dateiauswahl legt selbst keine Ordner an.")),
    line(M_("Neue Ordner erstellen Sie mit dem Dateimanager Ihrer Arbeitsoberfläche; drücken Sie "
            "danach \"Aktuell\", erscheinen sie in der Liste \"Verzeichnisse\".")),
    text(),
    text(M_("Dialog aufziehen, Auswahlbox")),
    label("auswahlfenster"),
    line(M_("Viele Befehle wählen Einträge über ein Fenster, das Sie mit der Maus aufziehen.")),
    line(M_("Geben Sie die erste Ecke des Fensters und danach die gegenüberliegende Ecke ein.")),
    line(M_("\"Gruppe › Ausschnitt Eckpunkte\" und \"Gruppe › Ausschnitt Linien\" gruppieren so "
            "die Einträge im Fenster.")),
    line(M_("Ohne laufenden Befehl ruft die linke Maustaste mit gehaltener Shift-Taste diese "
            "Auswahl direkt auf.")),
    text(),
    text(M_("Diskettenzugriff unter LINUX")),
    index(M_("Diskettenlaufwerk")),
    index(M_("Diskettenlaufwerk")),
    label("disk-linux"),
    line(M_("Unter LINUX greifen Sie auf Disketten im MS-DOS-Format am einfachsten mit den "
            "Kommandos des Pakets mtools zu.")),
    line(M_("Sie gleichen den MS-DOS-Kommandos, beginnen aber mit dem Buchstaben m.")),
    line(M_("Geben Sie sie in einer Konsole ein.")),
    line(""),
    format(M_("Statt %s geben Sie unter LINUX %s ein.")),
    arg("'COPY A:TEST.DXF'"),
    arg("'mcopy a:test.dxf'"),
    format(M_("Statt %s geben Sie unter LINUX %s ein.")),
    arg("'COPY TEST.DXF A:'"),
    arg("'mcopy test.dxf a:'"),
    format(M_("Das Gleiche gilt für die Kommandos %s, %s und %s.")),
    arg("'mdir a:'"),
    arg("'mformat a:'"),
    arg("'mcd a:/ordner1'"),
    line(""),
    line(M_("Das erste Kommando kopiert die Datei von der Diskette in den aktuellen Ordner, das "
            "zweite kopiert sie auf die Diskette.")),
    line(M_("Mit mdir sehen Sie den Inhalt der Diskette, mit mformat formatieren Sie sie, und mit "
            "mcd wechseln Sie dort den Ordner.")),
    line(M_("Beachten Sie, dass LINUX bei Dateinamen Groß- und Kleinschreibung unterscheidet.")),
    text(),
    referenz("installation"),
    line(M_("Ihre Zeichnungen finden Sie auch aus einer Konsole.")),
    line(M_("Nach der Anmeldung befinden Sie sich in Ihrem persönlichen Ordner.")),
    format(M_("Wenn Sie sich mit dem Namen %s angemeldet haben und Ihr Rechner %s heißen würde, "
              "würden Sie sich jetzt in dem Verzeichnis %s befinden.")),
    arg("hans"),
    arg("pc1"),
    arg("hans@pc1:~>"),
    line(M_("Ihre Zeichnungen legt TALVO im Projektordner ab; ohne eigene Einstellung ist das der "
            "Ordner pro im Programmordner .Talvo Ihres persönlichen Ordners.")),
    line(M_("In diesen Ordner wechseln Sie mit:")),
    line("cd ~/.Talvo/pro"),
    line(M_("Danach lautet die Eingabeaufforderung:")),
    line("hans@pc1:~/.Talvo/pro>"),
    line(M_("Nennt die Umgebungsvariable QM_PRO einen anderen Ordner, ist dieser der "
            "Projektordner.")),
    line(M_("Mit dem Kommando ls sehen Sie dort Ihre Zeichnungen mit der Endung \".iii\".")),
    text(),

    // 9. Fonts.
    header(1, M_("TALVO Fonts")),
    index(M_("Fonts")),
    index(M_("Zeichensätze")),
    index(M_("Beschriftung")),
    index(M_("Bemaßung")),
    line(M_("Für Texte und Bemaßungen verwendet TALVO TrueType-Zeichensätze, Dateien mit der "
            "Endung \".ttf\".")),
    line(M_("Bei der Einrichtung erhält TALVO den freien Zeichensatz arialn (Liberation Sans "
            "Narrow).")),
    line(M_("Eigene TTF-Zeichensätze kopieren Sie in den Ordner fnt der Installation (den "
            "Ordner der Umgebungsvariablen QM_USE); danach stehen sie unter ihrem Dateinamen zur "
            "Wahl.")),
    line(M_("Fehlt ein Zeichensatz, verwendet TALVO den Ersatz-Zeichensatz arialn.")),
    text(),
    referenz("talvoini"),

    endBlock(),
};

}  // namespace manual_operation

// The parameter list is that of an Xt callback, but all three arguments are unnamed and ignored,
// so the chapter comes out the same whichever widget triggers it and null arguments do no harm
// here. The function stands outside the namespace and so has external linkage, while the constexpr
// table has internal linkage and can be named only within this source file. Other code therefore
// reaches the chapter through this function.
int doc_Bedienung(Widget, XtPointer, XtPointer) {
  // The table is passed whole and by its qualified name, since the using directive for
  // talvo_manual sits inside manual_operation and does not apply here. No chapter state is kept in
  // this function, so a repeated call hands over the same constant steps again.
  talvo_manual::walkManual(manual_operation::kOperationSteps);
  // The result is a constant 0 and does not depend on the walk, so a caller cannot read from it
  // whether the chapter was produced.
  return 0;
}
