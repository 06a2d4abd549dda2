// The first six chapters of the user manual and its questions: their calls
// other than prose against a golden list, the menu entries and keys their
// prose names against the built bar, and the whole manual written as one
// HTML page.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_chapters.h"
#include "manual_commands.h"
#include "manual_record.h"

#include <fstream>
#include <string>
#include <vector>

namespace manual_introduction_test {

using manual_test::Call;

// `name` selects the writer's block in the golden file, so it must equal the text after "# "
// there.
struct WriterRow {
  const char* name;
  manual_test::Writer writer;
};
const WriterRow kWriters[] = {
    {"doc_Praeambel", doc_Praeambel},
    {"doc_CAADBeschreibung", doc_CAADBeschreibung},
    {"doc_Details", doc_Details},
    {"doc_Praesentation", doc_Praesentation},
    {"doc_Digitalisieren", doc_Digitalisieren},
    {"doc_Modellgrundlagen", doc_Modellgrundlagen},
    {"doc_FAQ", doc_FAQ},
};

// A line break inside an argument becomes the two characters \n, so that each call stays on one
// line and can be compared with a golden file read line by line.
std::string escaped(const std::string& text) {
  std::string result;
  for (char c : text) result += c == '\n' ? std::string("\\n") : std::string(1, c);
  return result;
}

// One line per call, " | " between its parts; prose (texts, paragraph
// texts, item explanations, nested-block titles, picture subtitles) as "…".
std::vector<std::string> structureOf(const std::vector<Call>& calls) {
  std::vector<std::string> lines;
  // Taken by value, since the prose parts are overwritten below and the caller's recording must
  // stay as it is.
  for (Call call : calls) {
    // A reference into the copy; it stays valid because only the contents of other parts are
    // replaced and the call never changes its size.
    const std::string& op = call[0];
    if (op == "qmDoc_Text" || op == "qmDoc_BeginSubItem") call[1] = "…";
    if (op == "qmDoc_Absatz" || op == "qmDoc_Item") call[2] = "…";
    // An empty subtitle stays empty, so the golden list still tells a picture with a subtitle from
    // one without.
    if (op == "qmDoc_DisplayImage" && !call[6].empty()) call[6] = "…";
    std::string line = call[0];
    // Two parts such as "qmDoc_SetIndex" and "Folien" give "qmDoc_SetIndex | Folien"; a text call
    // gives "qmDoc_Text | …" whatever it says.
    for (std::size_t i = 1; i < call.size(); ++i) line += " | " + escaped(call[i]);
    lines.push_back(line);
  }
  return lines;
}

// The golden lines of each writer ("# <writer>" starts a writer's block).
std::vector<std::string> goldenOf(const std::string& writer) {
  // A file that cannot be opened gives no lines, just as a writer without a block does; the test
  // then reports a size of 0 against the recorded one.
  std::ifstream in(std::string(TALVO_SOURCE_DIR) + "/tests/program/manual/manual_introduction.golden");
  std::vector<std::string> lines;
  std::string line;
  bool inWriter = false;
  while (std::getline(in, line)) {
    // rfind with position 0 can only match at the start of the line. Recorded rows begin with a
    // function name, so they are not taken for the start of a block.
    if (line.rfind("# ", 0) == 0) {
      // Compares the whole line, so a writer whose name merely begins with this one does not
      // match; any other "# " line ends the current block.
      inWriter = line == "# " + writer;
      continue;
    }
    if (inWriter) lines.push_back(line);
  }
  return lines;
}

TEST(ManualIntroduction, CallsOtherThanProseFollowTheGoldenList) {
  for (const WriterRow& row : kWriters) {
    SCOPED_TRACE(row.name);
    const std::vector<std::string> actual = structureOf(manual_test::recordWriter(row.writer));
    const std::vector<std::string> golden = goldenOf(row.name);
    std::string all;
    for (const std::string& line : actual) all += line + "\n";
    // On a difference the message holds all recorded lines in the form of the golden file, so an
    // intended change can be carried over from there.
    EXPECT_EQ(actual.size(), golden.size()) << "recorded:\n" << all;
    // Comparing rows would read past the shorter list. Moving on instead of asserting lets the
    // remaining writers be checked in the same run.
    if (actual.size() != golden.size()) continue;
    // The row is counted from 1 within the writer's block, not from the top of the golden file.
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_EQ(actual[i], golden[i]) << "row " << i + 1;
  }
}

// The menu entries (with the keys the bar shows for them) each chapter's
// prose names.
struct NamedInChapter {
  manual_test::Writer writer;
  std::vector<manual_commands::NamedCommand> commands;
};

// A key in a row demands two things, that the bar shows it for the entry and that the prose says
// "Taste" followed by it. Leave it out where the chapter names the entry alone: "Datei ›
// Speichern" has "Alt s" under doc_CAADBeschreibung and no key under doc_FAQ. Each path must be
// set, as the test builds a string from it.
const std::vector<NamedInChapter>& namedCommands() {
  static const std::vector<NamedInChapter> table = {
      {doc_CAADBeschreibung,
       {{"Datei › Import › DXF"},
        {"Datei › Import › Vektorisieren"},
        {"Edit › Wand › Wand", "F3"},
        {"Edit › Wand › Verbinden"},
        {"Edit › Wand › Fenster/Tür › Verwende bestehende Wandöffnung", "F12"},
        {"Edit › Körper › Boole"},
        {"Vergabe › Massen"},
        {"Vergabe › Massen › Massen Ausgabe"},
        {"Manipulation › Eckpunkte verschieben."},
        {"Fens › Zeichnung einpassen.", "F4"},
        {"Datei › Speichern", "Alt s"},
        {"Edit › Zurück", "Strg z"},
        {"Datei › Druck", "Alt o"},
        {"Lineal › Hilfslinien löschen.", "Alt 9"},
        {"Folie › Folien ein oder aus"}}},
      {doc_Details,
       {{"Elem › Element 1P"},
        {"Elem › Element 3P"},
        {"Elem › Austauschen"},
        {"Elem › Volldarstellung komplett", "Strg n"},
        {"Datei › Import › DXF"},
        {"Datei › Export › DXF"},
        {"Datei › Export › STL"},
        {"Datei › Export › VRML"},
        {"Datei › Import › Vektorisieren"},
        {"Datei › Einstellung › Mandanten auswählen."},
        {"Datei › Export › Archivieren"},
        {"Lineal › Abfragen"},
        {"Edit › Wand › Aktualisieren der Höhe."},
        {"Edit › Maß › Automatisch"},
        {"Edit › Maß › Aktualisiere Referenzbemaßung."},
        {"Edit › Text › Schreiben", "F7"},
        {"Edit › Text › Font Tabelle"},
        {"Manipulation › Plan"},
        {"Datei › Druck", "Alt o"}}},
      {doc_Praesentation,
       {{"Edit › Visualisierung › Licht setzen."},
        {"Vergabe › Textur"},
        {"Vergabe › Textur › Rendern › Visualisierung"},
        {"Datei › Export › VRML"},
        {"Datei › Export › STL"}}},
      {doc_Digitalisieren, {{"Datei › Import › Vektorisieren"}}},
      {doc_Modellgrundlagen,
       {{"Bild › Verdeckte Kanten", "Shift Strg v"},
        {"Edit › Körper › Boole"},
        {"Elem › Element 3P"},
        {"Fens › Aufsicht", "Shift F4"},
        {"Fens › Axonometrie", "Alt a"}}},
      {doc_FAQ,
       {{"Edit › Wand › Fenster/Tür › Verwende bestehende Wandöffnung", "F12"},
        {"Edit › Wand › Fenster/Tür › Erzeuge und verwende Wandöffnungen."},
        {"Edit › Wand › Fenster/Tür › Skalierbare Wandöffnungen"},
        {"Edit › Fläche › Rechteck"},
        {"Edit › Körper › Körper aus 1 Fläche in Z"},
        {"Datei › Speichern"},
        {"Manipulation › Spiegeln"},
        {"Edit › Linie › Runden (zum Knotenpunkt hin)"},
        {"Edit › Fläche › Runden"},
        {"Edit › Kreis, Bogen › Kreisauflösung"},
        {"Edit › Text › Font Tabelle"},
        {"Edit › Text › Text in Flächen umwandeln."},
        {"Edit › Körper › Boole › Subtrahieren"},
        {"Bild › Verdeckte Kanten"},
        {"Fens › Darstellung", "Strg p"},
        {"Elem › Volldarstellung komplett", "Strg n"},
        {"Elem › Volldarstellung einzeln", "Strg e"},
        {"Elem › Platzhalter komplett", "Strg x"},
        {"Folie › Folien ein oder aus"},
        {"Edit › Linie › Linie", "Shift-F2"},
        {"Folie › Eintrag auf Folie setzen.", "Alt-5"},
        {"Datei › Einstellung › Einstellung speichern."},
        {"Edit › Aktueller Punkt", "Strg 1"},
        {"Datei › Zuletzt benutzt"},
        {"Manipulation › Verschieben", "F6"},
        {"Edit › Kreis, Bogen › Bogen Mittelpunkt"},
        {"Edit › Kreis, Bogen › Bogen Mittelpunkt", "Strg b"}}},
  };
  return table;
}

// Goes from the table to the prose and the bar only. A path that the prose quotes but no row lists
// is not noticed here, so a new mention needs its own row.
TEST(ManualIntroduction, TheProseNamesEntriesAndKeysOfTheBuiltBar) {
  for (const NamedInChapter& row : namedCommands()) {
    const std::string text = manual_test::allTexts(manual_test::recordWriter(row.writer));
    // The table has no names, so the first line of the chapter's text identifies it in a failure;
    // without a line break the whole text is used.
    SCOPED_TRACE(text.substr(0, text.find('\n')));
    EXPECT_EQ(manual_commands::notInBar(row.commands), std::vector<std::string>{});
    for (const manual_commands::NamedCommand& command : row.commands) {
      // Searched with its quotation marks, so the path must be quoted in full and not just occur
      // within a longer one.
      EXPECT_NE(text.find(std::string("\"") + command.path + "\""), std::string::npos)
          << command.path << " is not named";
      if (command.key != nullptr) {
        // For the key "Alt o" the prose must contain "Taste Alt o", in the same spelling as the
        // bar.
        EXPECT_NE(text.find(std::string("Taste ") + command.key), std::string::npos)
            << command.key << " is not named";
      }
    }
  }
}

}  // namespace manual_introduction_test
