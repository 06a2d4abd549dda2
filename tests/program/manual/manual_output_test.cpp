// The manual's chapters on DXF exchange, plotting and printing, and
// rendering: their headings, markers and dialog pictures in order, which
// texts pass the catalogue, and the menu entries and keys their prose names.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "manual_catalogue.h"
#include "manual_chapters.h"
#include "manual_commands.h"
#include "manual_outline.h"
#include "manual_record.h"

#include <string>
#include <vector>

namespace manual_output_test {

using manual_outline::dialogPicture;
using manual_test::Call;

// One chapter's expected outline in the compact form, one line per call. The name only labels
// failures.
struct ChapterOutline {
  const char* name;
  manual_test::Writer writer;
  std::vector<std::string> calls;
};

// Text lines carry no wording, so prose can change without touching these lists, while headings,
// index terms, labels and captions are compared in full. The lists are built when the test calls
// this function, so the picture paths from dialogPicture are also formed then and not during
// static initialisation.
std::vector<ChapterOutline> chapterOutlines() {
  return {
      {"Import und Export",
       doc_ImportExport,
       {
           "Chapter|Import und Export von CAD-Daten",
           "BeginTextInfoBlock",
           "SetIndex|DXF",
           "SetLabel|dxftransfer",
           "Text",
           "Text",
           dialogPicture("Import Verrechnungseinheiten", "dxfimporteinheiten.jpg"),
           "Text",
           "EndTextInfoBlock",
       }},
      {"Plotten und Drucken",
       doc_PlottenDrucken,
       {
           "Chapter|Plotten und Drucken",
           "BeginTextInfoBlock",
           "SetIndex|Plotten",
           "SetLabel|plotten",
           "Text",
           "Text",
           "Header|1|Druckbefehl aufrufen.",
           "Text",
           dialogPicture("Druckauswahl", "plotfileauswahl.jpg"),
           "Text",
           "SetLabel|plotparameter",
           "Text",
           "SetIndex|Postscript",
           dialogPicture("", "plotparameter.jpg"),
           "Text",
           "Header|1|Auswahl des Maßstabes",
           "SetIndex|Plot-Maßstab",
           "Text",
           "Text",
           dialogPicture("Druckmaßstab", "plotmasstab.jpg"),
           "Header|1|Plot-Ausgabelage",
           "Text",
           "Text",
           "EndTextInfoBlock",
       }},
      {"Visualisierung",
       doc_Visualisierung,
       {
           "Chapter|Visualisierung",
           "BeginTextInfoBlock",
           "Header|1|Quickshader",
           "SetIndex|Volumenbetrachter",
           "SetIndex|Texturen",
           "Text",
           "Header|1|Visualisierung",
           "SetIndex|Raytrace",
           "SetIndex|Radiosity",
           "Text",
           dialogPicture("Der Visualisierungsdialog", "tessarinparameter.jpg"),
           "SetLabel|tessarinparameter",
           "Header|2|Größe", "Text",
           "Header|2|Qualität", "Text",
           "Header|2|Umgebungsbeleuchtung", "Text",
           "Header|2|Rasen", "Text",
           "Header|2|Abendstimmung", "Text",
           "Header|2|Bewölkung", "SetIndex|Bewölkung", "Text",
           "Header|3|Neutraler Hintergrund", "Text",
           "Header|3|Halo", "Text",
           "Header|3|Nebel", "SetIndex|Nebel", "Text",
           "Header|3|Unschärfe", "Text",
           "Header|3|Radiosity", "Text",
           "Header|3|Kameralicht", "SetIndex|Kamera", "Text",
           "Header|3|Zenitlicht", "Text",
           "Header|3|Zusammenfassung", "Text",
           "Header|3|Weitwinkel", "SetIndex|Weitwinkel", "Text",
           "Header|3|Perspektive", "SetIndex|Perspektive", "Text",
           "Header|1|Stereolithographie",
           dialogPicture("Eine Stereolithographie Maschine", "stereolithographie.jpg"),
           "SetIndex|STL",
           "SetLabel|stereolithographie",
           "Text",
           "EndTextInfoBlock",
       }},
  };
}

TEST(OutputChapters, KeepTheirHeadingsMarkersAndDialogPicturesInOrder) {
  for (const ChapterOutline& chapter : chapterOutlines()) {
    // Without the name a failure would only give a call number, which could belong to any of the
    // three chapters.
    SCOPED_TRACE(chapter.name);
    // This is the overload with one argument. It gives "Header|1|Quickshader", not the "H1
    // Quickshader" rows that the two-argument overload makes, so the golden lists of the two kinds
    // cannot be exchanged.
    const std::vector<std::string> outline =
        manual_outline::outline(manual_test::recordWriter(chapter.writer));
    const std::vector<std::string>& expected = chapter.calls;
    // Runs to the longer of the two lists, so missing and surplus calls are reported one by one.
    // If the import chapter lost its last call, index 8 would compare "(none)" with
    // "EndTextInfoBlock".
    for (std::size_t i = 0; i < std::max(outline.size(), expected.size()); ++i)
      EXPECT_EQ(i < outline.size() ? outline[i] : "(none)",
                i < expected.size() ? expected[i] : "(none)")
          << "call " << i;
  }
}

// Sorts the calls of one chapter by operation, keeping their order within each kind, and then
// checks which arguments carry marks and which do not.
TEST(OutputChapters, UnderACatalogueCaptionsAndHeadingsAreTranslatedButNamesAndTheEmptyCaptionStay) {
  using manual_catalogue::marked;
  const std::vector<Call> calls = manual_catalogue::recordUnderCatalogue(doc_PlottenDrucken);
  std::vector<Call> pictures, labels, headings;
  std::string prose;
  for (const Call& call : calls) {
    if (call[0] == "qmDoc_DisplayImage") pictures.push_back(call);
    if (call[0] == "qmDoc_SetLabel") labels.push_back(call);
    if (call[0] == "qmDoc_Header") headings.push_back(call);
    // Each text is closed with a line break, so a search that spans several lines can check that
    // separate calls follow one another.
    if (call[0] == "qmDoc_Text") prose += call[1] + "\n";
  }
  // An ASSERT, as the lines below read the indexes 0 to 2 without a further check.
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[0][1], marked("Druckauswahl"));
  EXPECT_EQ(pictures[0][2], _AddPICURL("plotfileauswahl.jpg"));
  // The second picture has no caption, and an empty one has to stay empty instead of gaining a
  // pair of marks.
  EXPECT_EQ(pictures[1][1], "") << "the empty caption never reaches the catalogue";
  EXPECT_EQ(pictures[1][2], _AddPICURL("plotparameter.jpg"));
  // Element 3 is the enlargement. It names the same file as the picture, and neither path may be
  // translated.
  EXPECT_EQ(pictures[1][3], _AddPICURL("plotparameter.jpg"));
  EXPECT_EQ(pictures[2][1], marked("Druckmaßstab"));
  // Comparing the whole list checks number, order and names at once, and that the labels carry no
  // marks.
  EXPECT_EQ(labels, (std::vector<Call>{{"qmDoc_SetLabel", "plotten"},
                                       {"qmDoc_SetLabel", "plotparameter"}}));
  ASSERT_EQ(headings.size(), 3u);
  // Element 1 of a heading is its level, so the text is found in element 2.
  EXPECT_EQ(headings[0][2], marked("Druckbefehl aufrufen."));
  // Three texts in a row, each with its own marks. The format names pass the catalogue like any
  // other text, unlike the literal pieces in the operation chapter.
  EXPECT_NE(prose.find(marked("Dieses Programm gibt in nur zwei Formaten aus.") + "\n" +
                       marked("Postscript") + "\n" + marked("HPGL2") + "\n"),
            std::string::npos)
      << prose;
}

// Each command is checked from both sides: it has to exist in the menu bar, and the chapter has to
// name it. Renaming a menu entry therefore means changing the prose and this table too.
TEST(OutputChapters, NameEntriesAndKeysOfTheBuiltBar) {
  struct ChapterCommands {
    manual_test::Writer writer;
    std::vector<manual_commands::NamedCommand> commands;
  };
  const ChapterCommands chapters[] = {
      {doc_ImportExport, {{"Datei › Import › DXF"}, {"Datei › Export › DXF"}}},
      {doc_PlottenDrucken, {{"Datei › Druck", "Alt o"}}},
      {doc_Visualisierung,
       {{"Fens › Darstellung", "Strg p"},
        {"Vergabe › Textur › Rendern › Visualisierung"},
        {"Edit › Visualisierung › Licht setzen."},
        {"Datei › Export › STL"}}},
  };
  for (const ChapterCommands& chapter : chapters) {
    // Returns the commands the bar lacks, so a failure prints them by name.
    EXPECT_EQ(manual_commands::notInBar(chapter.commands), std::vector<std::string>{});
    const std::string prose = manual_test::allTexts(manual_test::recordWriter(chapter.writer));
    for (const manual_commands::NamedCommand& command : chapter.commands) {
      EXPECT_NE(prose.find(command.path), std::string::npos) << command.path;
      // Entries without a key hold a null pointer, which must not reach find. The key is searched
      // in the whole prose, not beside its path, so "Alt o" counts wherever the chapter mentions
      // it.
      if (command.key != nullptr) {
        EXPECT_NE(prose.find(command.key), std::string::npos) << command.key;
      }
    }
  }
}

}  // namespace manual_output_test
