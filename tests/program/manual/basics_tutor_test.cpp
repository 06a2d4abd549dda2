// The basics tutor as its calls are recorded: one chapter of headings,
// one-message lines and line breaks, its figure-number lines, and the
// commands its exercises name against the built menu bar.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_chapters.h"
#include "manual_record.h"
#include "manual_catalogue.h"
#include "manual_commands.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace basics_tutor_test {

using manual_test::Call;
using talvo_test::contains;

// Records the chapter afresh on every use, so each test works on its own list. An entry holds the
// name of the called function first and its arguments after it as text: a heading is the name, the
// level and the title, a text line is the name and the line.
std::vector<Call> courseCalls() { return manual_test::recordWriter(doc_GrundlagenTutor); }

// One expected heading. The tests match entries by position, not by title, because titles repeat:
// "Fläche projizieren." and "Linienmerkmale bestimmen." each occur twice, and "Koordinateneingaben
// am Beispiel von Detailpunkten" comes first at level 3 and then at level 1.
struct Heading {
  // From 1 to 3; the recorded level arrives as text and is turned into a number before it is
  // compared with this.
  int level;
  // Compared as a whole string, so a closing full stop, an umlaut or a leading number such as
  // "3.1." has to agree exactly.
  const char* text;
};

// The course's headings in order.
const Heading kHeadings[] = {
    {1, "Grundübung"},
    {2, "Bewegen im Zeichenfeld."},
    {2, "Bewegen im Menü."},
    {2, "Zeichnen"},
    {2, "Farben"},
    {1, "Folien"},
    {1, "Direkte Koordinaten Eingabe"},
    {2, "Fangmodus Raster"},
    {2, "Fangmodus Knoten/Eckpunkt"},
    {2, "Vergrößern/Verkleinern und Rollen"},
    {2, "AX/ AY/ AZ Kommando"},
    {2, "DX/ DY/ DZ Kommando"},
    {2, "++ Kommando"},
    {2, "POL Kommando"},
    {2, "Feste Wandöffnung erstellen."},
    {1, "Übungen mit TALVO"},
    {2, "Übung 1"},
    {3, "Hauptbildschirm"},
    {2, "Übung 2"},
    {3, "Linien zeichnen."},
    {3, "Koordinaten eingeben."},
    {3, "Absolute Koordinaten eingeben."},
    {3, "Polare Werte eingeben."},
    {3, "Flächen zeichnen."},
    {3, "Flächen runden."},
    {3, "Rotationskörper zeichnen."},
    {2, "Übung 3"},
    {3, "Das Menü Wand"},
    {3, "Mauer zeichnen."},
    {3, "Mauer hochziehen."},
    {2, "Übung 4"},
    {3, "Zeichnung bemaßen."},
    {3, "Text hinzufügen."},
    {3, "Einträge gruppieren."},
    {3, "Linienmerkmale bestimmen."},
    {2, "Übungen"},
    {3, "Konstruieren mit FOLIEN:"},
    {3, "Konstruieren mit Hilfslinien."},
    {3, "Koordinateneingaben am Beispiel von Detailpunkten"},
    {1, "Koordinateneingaben am Beispiel von Detailpunkten"},
    {3, "Sparrenfußpunkt"},
    {3, "Hammerkopfschraube"},
    {3, "Sparrenpfettanker"},
    {3, "Sparrenfußpunkt (Schnitt und Aufsicht)"},
    {3, "Ankernägel"},
    {3, "Massivdecke"},
    {3, "Widerlagerfläche"},
    {3, "Gleitanker"},
    {3, "Ringanker"},
    {3, "Sparrengesims"},
    {3, "Stahlblechschuhe"},
    {3, "Hilfslinien, Wände, Decke und Einbauelemente"},
    {2, "Hilfslinien"},
    {2, "Wände zeichnen."},
    {2, "Öffnungen"},
    {3, "Fenster einbauen."},
    {3, "Tür einbauen."},
    {1, "Wir zeichnen ein Haus."},
    {2, "Zwischendecke"},
    {2, "Das Obergeschoss"},
    {3, "Übung"},
    {3, "Wände erstellen."},
    {2, "Element einfügen."},
    {3, "ABSETZPUNKTE"},
    {3, "Z-Achse"},
    {3, "Skalieren: J (linke Maustaste)8 A für (a)alle"},
    {3, "Gruppe"},
    {3, "Kopieren & Platzieren"},
    {3, "Kopieren & Schieben"},
    {3, "Verdeckte Kanten"},
    {2, "Satteldachkonstruktion"},
    {3, "Dachkonstruktion"},
    {3, "Hilfslinie für Dachkonstruktion"},
    {3, "1P & Raumwinkel"},
    {3, "Fläche projizieren."},
    {3, "Körper aus Fläche"},
    {2, "Walmdachkonstruktion"},
    {3, "Anlegen des Grundrisses"},
    {3, "Schnitt Fläche mit Fläche"},
    {3, "Durchgangspunkt"},
    {3, "Linienmerkmale bestimmen."},
    {3, "Firstlinie"},
    {3, "Fläche projizieren."},
    {2, "Satteldachgaube"},
    {3, "Verschneiden der Gaube gegen das Hauptdach."},
    {3, "Wand anpassen."},
    {3, "Mansarddachkonstruktion"},
    {3, "Konstruieren des Grunddaches"},
    {3, "Eintrag schneiden."},
    {3, "Fenster für Dachgaube"},
    {3, "Polygone nachzeichnen."},
    {2, "Treppenkonstruktion"},
    {3, "1. Treppen Allgemeines"},
    {3, "Trittfläche"},
    {3, "Trittkante"},
    {3, "Stoßfläche"},
    {3, "Trittstufe"},
    {3, "Setzstufe"},
    {3, "Unterschneidung"},
    {3, "Auftritt"},
    {3, "3.1.Erste Stufe zeichnen."},
    {3, "3.4. Erste Stufe über Podest"},
    {3, "3.6. Kontrolle der Parameter"},
    {3, "4.2. Lauflinie zeichnen."},
};

// Walks the recording once and checks three things on the way: the frame around the chapter, the
// kinds of call inside it, and the headings against kHeadings. Adding, removing or moving a
// heading in the course means changing the table at the same position and the three totals near
// the end.
TEST(BasicsTutor, OneChapterOfHeadingsInTheCourseOrderLinesAndLineBreaks) {
  const std::vector<Call> calls = courseCalls();
  // The frame alone takes three calls. Stopping here on a shorter recording keeps calls[0],
  // calls[1] and back() within the list.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], (Call{"qmDoc_Chapter", "Grundlagen Tutor"}));
  EXPECT_EQ(calls[1], (Call{"qmDoc_BeginTextInfoBlock"}));
  EXPECT_EQ(calls.back(), (Call{"qmDoc_EndTextInfoBlock"}));

  // A closed list: a call of any other kind fails the test, even if the headings are still right.
  const std::set<std::string> allowed = {"qmDoc_Chapter", "qmDoc_BeginTextInfoBlock",
                                         "qmDoc_Header",  "qmDoc_Text",
                                         "qmDoc_NewLine", "qmDoc_EndTextInfoBlock"};
  // Indexed directly by level, so slot 0 stays unused and slots 1 to 3 hold the totals.
  int levels[4] = {};
  // Position of the next expected entry in kHeadings. It moves on only at a heading, while i
  // counts every call.
  std::size_t heading = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& call = calls[i];
    EXPECT_TRUE(allowed.count(call[0])) << call[0];
    if (call[0] == "qmDoc_Chapter" || call[0] == "qmDoc_BeginTextInfoBlock" ||
        call[0] == "qmDoc_EndTextInfoBlock") {
      // Frame calls may stand only at positions 0 and 1 and at the very end. Together with the
      // three comparisons above, this means each of them occurs exactly once, so a second chapter
      // or a block closed and reopened halfway is reported.
      EXPECT_TRUE(i < 2 || i + 1 == calls.size()) << call[0] << " inside the chapter";
    }
    if (call[0] == "qmDoc_Text") {
      // A blank line has to be recorded as a qmDoc_NewLine call, not as a text without content.
      EXPECT_FALSE(call[1].empty()) << "call " << i;
      // One text call is one line. A paragraph joined by line feeds fails here and has to be split
      // into several calls.
      EXPECT_FALSE(contains(call[1], "\n")) << "a line holds a line feed: " << call[1];
    }
    if (call[0] != "qmDoc_Header") continue;
    // The level is the first argument and the title the second, hence call[1] here and call[2] for
    // the comparison. std::stoi throws if the argument does not begin with a number, which also
    // fails the test.
    const int level = std::stoi(call[1]);
    // Has to end the test rather than just report, since the level is used as an index into the
    // four slots of levels on the next line.
    ASSERT_TRUE(level >= 1 && level <= 3) << call[2];
    ++levels[level];
    // Keeps the two reads of kHeadings below inside the table when the course has more headings
    // than expected.
    ASSERT_LT(heading, std::size(kHeadings)) << "more headings than the course has: " << call[2];
    EXPECT_EQ(level, kHeadings[heading].level) << call[2];
    EXPECT_EQ(call[2], kHeadings[heading].text) << "heading " << heading;
    ++heading;
  }
  // Catches the opposite case: a course that stops early matches at every heading it does have,
  // and only this count shows that the tail is absent.
  EXPECT_EQ(heading, std::size(kHeadings));
  // The totals are written out instead of being derived from the table: 6 + 27 + 71 = 104
  // headings. A change made to both the course and the table therefore still has to be confirmed
  // here.
  EXPECT_EQ(levels[1], 6);
  EXPECT_EQ(levels[2], 27);
  EXPECT_EQ(levels[3], 71);
  // With null for all three arguments the writer must return 0. The call sits between two
  // recordings, so the comparison below would also show if it altered what the next run writes.
  EXPECT_EQ(doc_GrundlagenTutor(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(courseCalls(), calls) << "the counting pass and the output pass must match";
}

// Collects the figure lines in the order they are written and compares the whole list, so a
// missing, repeated or swapped number fails, not just a wrong count.
TEST(BasicsTutor, FigureNumbersStandOnLinesOfTheirOwnOnceEach) {
  std::vector<std::string> figures;
  // The test is for "Bild " at the very start of a text; a mention in mid-sentence is not
  // collected. The whole line is kept, so "Bild 30" followed by further words would be collected
  // and then differ from the expected entry.
  for (const Call& call : courseCalls())
    if (call[0] == "qmDoc_Text" && call[1].rfind("Bild ", 0) == 0) figures.push_back(call[1]);
  std::vector<std::string> expected;
  // 24 to 94 are 71 numbers; without 86, 87, 92 and 93, which the list expects to be absent, 67
  // lines remain.
  for (int n = 24; n <= 94; ++n)
    if (n != 86 && n != 87 && n != 92 && n != 93) expected.push_back("Bild " + std::to_string(n));
  EXPECT_EQ(figures, expected);
}

// The commands some exercises walk through, each named as "Menü <path>".
struct Exercise {
  // Must equal a heading of the course exactly, as it is the key by which sectionText finds the
  // section.
  const char* heading;
  // The path is looked up in the menu bar and also searched for in the section's text, so one
  // spelling, including a closing full stop, has to fit both. The optional second string goes to
  // the menu bar check only.
  std::vector<manual_commands::NamedCommand> commands;
};

// The order of the entries is free, since each one looks up its own section. A heading may be
// listed twice, as "Verschneiden der Gaube gegen das Hauptdach." is; both entries then read the
// same section. For a title the course repeats, only its first section can be reached.
const Exercise kExercises[] = {
    // The first of the two sections of this name, that of the gable roof.
    {"Fläche projizieren.",
     {{"Edit › Fläche › Projektion in Z", "Shift Strg p"},
      {"Edit › Fläche › Projektion kopieren in Z-Richtung."}}},
    {"Skalieren: J (linke Maustaste)8 A für (a)alle",
     {{"Elem › Element gesamt skalieren."},
      {"Elem › Element über Maus skalieren."},
      {"Elem › Element über Maus auf Zeichnung skalieren."},
      {"Elem › Element über Maus Modell skalieren."}}},
    {"Kopieren & Schieben",
     {{"Manipulation › Kopieren & Verschieben", "Strg c"},
      {"Manipulation › Kopieren & Drehen", "Shift Strg F6"},
      {"Manipulation › Kopieren & Spiegeln", "Alt 6"}}},
    {"Anlegen des Grundrisses",
     {{"Gruppe › Löschen"}, {"Lineal › Winkelhalbierende 2L"}, {"Edit › Dach › Aufstellen"}}},
    {"Durchgangspunkt", {{"Lineal › Flächenschnitte › Linie mit Fläche"}, {"Lineal › Abfragen › Punkt"}}},
    {"Verschneiden der Gaube gegen das Hauptdach.",
     {{"Edit › Schneiden › Durchschneiden", "Shift Strg F12"},
      {"Edit › Löschen", "Alt 2"},
      {"Edit › Körper › Boole › Subtrahieren"}}},
    {"Fenster für Dachgaube",
     {{"Elem › Element 3P"}, {"Edit › Wand › Fenster/Tür › Verwende bestehende Wandöffnung", "F12"}}},
    {"Zeichnen", {{"Edit › Linie › Linie"}, {"Zeiger › Orthogonal"}}},
    {"Übung 1",
     {{"Datei › Einstellung › Bildschirm"},
      {"Datei › Einstellung › Einstellung speichern."},
      {"Datei › Ende"}}},
    {"Hauptbildschirm", {{"Zeiger › Parameter"}, {"Zeiger › Kreuzzeiger"}}},
    {"Linien zeichnen.",
     {{"Edit › Linie › Linie", "Shift-F2"},
      {"Edit › Zurück", "Strg z"},
      {"Edit › Vorwärts"},
      {"Zeiger › Winkel"},
      {"Zeiger › Winkel von Linie"},
      {"Edit › Löschen", "Alt 2"},
      {"Datei › Speichern"}}},
    {"Folien", {{"Folie › Folien ein oder aus"}, {"Folie › Eintrag auf Folie setzen."}}},
    {"Fangmodus Raster", {{"Fens › Darstellung"}}},
    {"Fangmodus Knoten/Eckpunkt", {{"Zeiger › Parameter"}}},
    {"Vergrößern/Verkleinern und Rollen",
     {{"Fens › Fenster › Ausschnitt"},
      {"Fens › Fenster › Ausschnitt zurück"},
      {"Fens › Zeichnung einpassen."}}},
    {"Feste Wandöffnung erstellen.", {{"Edit › Körper › Negativ"}, {"Datei › Speichern"}}},
    {"Flächen zeichnen.", {{"Edit › Fläche › Fläche"}, {"Edit › Fläche › Rechteck"}}},
    {"Flächen runden.",
     {{"Edit › Fläche › Runden"},
      {"Edit › Kreis, Bogen › Kreisauflösung"},
      {"Edit › Linie › Runden (zum Knotenpunkt hin)"},
      {"Edit › Linie › Runden (vom Knotenpunkt weg)"}}},
    {"Rotationskörper zeichnen.", {{"Edit › Körper › Rotationskörper"}}},
    {"Mauer zeichnen.",
     {{"Edit › Wand › Wand", "F3"},
      {"Edit › Wand › Verblender"},
      {"Edit › Wand › Wand und Verblender"},
      {"Edit › Wand › Verbinden", "Alt 3"}}},
    {"Zeichnung bemaßen.",
     {{"Edit › Maß › Zeichnung horizontal"}, {"Edit › Maß › Zeichnung vertikal"}}},
    {"Text hinzufügen.", {{"Edit › Text › Schreiben"}, {"Edit › Text › Attribute anpassen."}}},
    {"Einträge gruppieren.", {{"Gruppe › Eintrag"}, {"Gruppe › Zurücksetzen"}}},
    {"Konstruieren mit FOLIEN:",
     {{"Folie › Foliennamen bearbeiten."},
      {"Folie › Foliennamen speichern."},
      {"Gruppe › Dialog"}}},
    {"Hilfslinien", {{"Lineal › 1P axial"}, {"Lineal › 1P parallel & Distanz"}}},
    {"Fenster einbauen.", {{"Edit › Wand › Fenster/Tür › Verwende bestehende Wandöffnung"}}},
    {"Tür einbauen.",
     {{"Edit › Wand › Fenster/Tür › Skalierbare Wandöffnungen › Einfügen Wandöffnung, skalierbar",
       "Shift F12"},
      {"Edit › Wand › Fenster/Tür › Skalierbare Wandöffnungen › Anpassen Wandöffnung Parameter"}}},
    {"Zwischendecke",
     {{"Edit › Fläche › Fläche", "F2"},
      {"Edit › Körper › Körper aus 1 Fläche in Z", "Strg ö"},
      {"Edit › Körper › Positiv"},
      {"Edit › Körper › Negativ"},
      {"Edit › Körper › Boole › Subtrahieren"}}},
    {"Übung",
     {{"Gruppe › Außenwand"},
      {"Manipulation › Kopieren & Verschieben", "Strg c"},
      {"Gruppe › Zurücksetzen", "Alt 0"},
      {"Gruppe › Innenwand"},
      {"Gruppe › Wandtyp"},
      {"Gruppe › Invertieren", "Strg F10"}}},
    {"Wände erstellen.",
     {{"Edit › Wand › Wand", "F3"},
      {"Fens › Aufsicht", "Shift F4"},
      {"Folie › Folien ein oder aus"},
      {"Zeiger › Orthogonal"},
      {"Lineal › 1P parallel & Distanz", "Shift F9"},
      {"Edit › Wand › Aktualisieren der Höhe."},
      {"Edit › Wand › Verbinden", "Alt 3"},
      {"Edit › Wand › Auffrischen", "Strg Alt 3"},
      {"Attribut › Abfrage Eintrag"},
      {"Gruppe › Wandtyp"}}},
    {"Element einfügen.",
     {{"Elem › Element 3P"},
      {"Elem › Element 1P"},
      {"Elem › Element auf Ursprung", "Strg 2"},
      {"Elem › Platzhalter komplett", "Strg x"},
      {"Elem › Platzhalter einzeln"},
      {"Elem › Volldarstellung komplett", "Strg n"},
      {"Elem › Volldarstellung einzeln", "Strg e"},
      {"Elem › Austauschen"},
      {"Elem › Übernehmen"},
      {"Elem › Hervorheben", "Alt h"},
      {"Elem › Zurückstufen", "Alt z"},
      {"Attribut › Verwendete Elemente"}}},
    {"Gruppe",
     {{"Gruppe › Element"},
      {"Gruppe › Farbe"},
      {"Gruppe › Ausschnitt Eckpunkte", "Shift F10"},
      {"Gruppe › Ausschnitt Linien"},
      {"Gruppe › Dialog", "Shift Strg d"},
      {"Gruppe › Umgebende Fläche"},
      {"Gruppe › Hinzufügen"},
      {"Gruppe › Hervorheben"},
      {"Gruppe › Zurückstufen"},
      {"Gruppe › Gruppe › Speichern"},
      {"Gruppe › Gruppe › Auslagern"},
      {"Gruppe › Löschen"}}},
    {"Kopieren & Platzieren",
     {{"Manipulation › Kopieren & Platzieren", "Shift Strg 6"},
      {"Gruppe › Element"},
      {"Manipulation › Platzieren", "Strg 6"}}},
    {"Verdeckte Kanten", {{"Bild › Verdeckte Kanten"}}},
    {"Dachkonstruktion", {{"Edit › Dach › Aufstellen"}}},
    {"1P & Raumwinkel",
     {{"Lineal › 1P & Raumwinkel", "Strg 9"},
      {"Fens › Vorderansicht", "Strg v"},
      {"Lineal › Abfragen › Punkt"},
      {"Lineal › Abfragen › Winkel"}}},
    {"Körper aus Fläche", {{"Edit › Dach › Aufdicken"}, {"Edit › Schneiden › Abschneiden"}}},
    {"Schnitt Fläche mit Fläche", {{"Lineal › Flächenschnitte › Fläche mit Fläche"}}},
    {"Firstlinie", {{"Lineal › Flächenschnitte › 2 Dachflächen"}}},
    {"Verschneiden der Gaube gegen das Hauptdach.", {{"Edit › Schneiden › Durchschneiden"}}},
    {"Eintrag schneiden.", {{"Edit › Schneiden › Abschneiden"}}},
    {"3.6. Kontrolle der Parameter",
     {{"Lineal › Abfragen › Steigung"}, {"Lineal › Abfragen › Abstand"}, {"Lineal › Abfragen › Punkt"}}},
    {"4.2. Lauflinie zeichnen.",
     {{"Lineal › Lauflinie abteilen."},
      {"Fens › Aufsicht", "Shift F4"},
      {"Edit › Fläche › Fläche", "F2"},
      {"Manipulation › Kopieren & Platzieren"},
      {"Lineal › Hilfslinien löschen.", "Alt 9"}}},
};

// The texts from the first heading `heading` up to the next heading.
std::string sectionText(const std::vector<Call>& calls, const std::string& heading) {
  std::string text;
  bool inside = false;
  for (const Call& call : calls) {
    if (call[0] == "qmDoc_Header") {
      // Leaving at the next heading, before the title is compared again, is what limits the result
      // to the first section of a repeated name.
      if (inside) break;
      inside = call[2] == heading;
    } else if (inside && call[0] == "qmDoc_Text") {
      // The line feed keeps neighbouring lines apart, so a command path has to stand whole within
      // one text call to be found. Line break calls add nothing.
      text += call[1] + "\n";
    }
  }
  return text;
}

// Checks each listed command from two sides: the built menu bar has to contain it, and the
// exercise has to mention it. Renaming a menu entry therefore means changing the course text and
// kExercises together.
TEST(BasicsTutorCommands, ExercisesNameBuiltEntries) {
  const std::vector<Call> calls = courseCalls();
  for (const Exercise& exercise : kExercises) {
    // Adds the heading to every failure message in this round of the loop, as the checks below do
    // not all name the exercise.
    SCOPED_TRACE(exercise.heading);
    // Comparing with an empty list, rather than testing a flag, makes a failure print the entries
    // that were returned.
    EXPECT_EQ(manual_commands::notInBar(exercise.commands), std::vector<std::string>{});
    const std::string text = sectionText(calls, exercise.heading);
    // An empty section usually means a misspelt heading in kExercises. It ends the whole test, so
    // later exercises are not checked until this one is put right.
    ASSERT_FALSE(text.empty());
    for (const manual_commands::NamedCommand& command : exercise.commands)
      EXPECT_TRUE(contains(text, std::string("Menü ") + command.path))
          << command.path << " not named in\n"
          << text;
  }
}

}  // namespace basics_tutor_test

namespace basics_tutor_test {

// Records the chapter twice, once plainly and once under the catalogue, and compares call by call.
// A text that bypasses the catalogue comes out without its mark and is reported with its position.
TEST(BasicsTutorCatalogue, EveryTextAndHeadingPassesTheCatalogue) {
  const std::vector<Call> plain = courseCalls();
  const std::vector<Call> shown = manual_catalogue::recordUnderCatalogue(doc_GrundlagenTutor);
  // Both lists are read with the same index below, so unequal lengths have to stop the test first.
  ASSERT_EQ(shown.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    Call expected = plain[i];
    // The readable text is the last argument in every kind of call that has one: the title after
    // the level in a heading, the only argument in a text line or the chapter call. Using back()
    // covers them all and leaves the heading level unmarked. Calls consisting of a name alone,
    // such as qmDoc_BeginTextInfoBlock, must stay unchanged.
    if (expected.size() >= 2) expected.back() = manual_catalogue::marked(expected.back());
    EXPECT_EQ(shown[i], expected) << "call " << i;
  }
}

}  // namespace basics_tutor_test
