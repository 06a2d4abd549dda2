// The user manual as its hook writes it: the chapters in order and framed,
// identical runs, the test catalogue marking exactly the translated texts,
// one translation changing only the sections that use it, formats with other
// conversions, any parent; the structure of the first six chapters and the
// questions against their golden list, the menu entries their prose names,
// and the whole manual as one HTML page.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "talvo_test_toolkit.h"

#include "manual_catalogue.h"
#include "manual_chapters.h"
#include "doc_texts_support.h"
#include "manual_commands.h"
#include "manual_record.h"
#include "talvo_program.h"
#include "command_dispatch.h"

#include "qm_documents.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace manual_user_test {

using manual_test::Call;
using Calls = std::vector<Call>;

Calls recordHook() { return manual_test::recordWriter(qmUser_DocDokumentationUser); }

// The chapters in the hook's order with their writers.
struct ChapterRow {
  const char* title;
  manual_test::Writer writer;
};
const ChapterRow kChapters[] = {
    {"Präambel", doc_Praeambel},
    {"CAAD Beschreibung", doc_CAADBeschreibung},
    {"Details", doc_Details},
    {"Präsentation", doc_Praesentation},
    {"Digitalisieren", doc_Digitalisieren},
    {"Modellgrundlagen", doc_Modellgrundlagen},
    {"Bedienung von TALVO", doc_Bedienung},
    {"Zeichnungsobjekte in TALVO", doc_Zeichnungsobjekte},
    {"Rechenfunktionen", doc_Rechenfunktionen},
    {"Massenberechnung", doc_Massenberechnung},
    {"Import und Export von CAD-Daten", doc_ImportExport},
    {"Plotten und Drucken", doc_PlottenDrucken},
    {"Visualisierung", doc_Visualisierung},
    {"FAQ", doc_FAQ},
};

// The calls split at each qmDoc_Chapter (calls before the first one, if
// any, form a chapter of their own with an empty title).
std::vector<Calls> chaptersOf(const Calls& calls) {
  std::vector<Calls> chapters;
  for (const Call& call : calls) {
    if (chapters.empty() || call[0] == "qmDoc_Chapter") chapters.emplace_back();
    chapters.back().push_back(call);
  }
  return chapters;
}

using doc_texts_test::linesOf;

std::string unmarked(std::string text) {
  for (const char* mark : {"«", "»"}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
      text.erase(at, std::string(mark).size());
  }
  return text;
}

bool hasLetter(const std::string& line) {
  for (unsigned char c : line)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// Texts written as they stand although they read like words.
const std::set<std::string> kAsIsTitles = {"Zeichnungsobjekte in TALVO"};
const std::set<std::string> kAsIsCaptions = {"Verdeckte Kanten", "Körper"};

// A title, heading, caption or index term: every line with letters carries
// a translation.
bool everyLineMarked(const std::string& text) {
  for (const std::string& line : linesOf(text))
    if (hasLetter(line) && line.find("«") == std::string::npos) return false;
  return true;
}

// Prose: translated, and no line left that is a message of the catalogue
// (example inputs and paths stay as written).
bool proseMarked(const std::string& text) {
  if (text.find("«") == std::string::npos) return false;
  const std::vector<std::string>& messages = manual_catalogue::extractedMessages();
  for (const std::string& line : linesOf(text))
    if (line.find("«") == std::string::npos &&
        std::find(messages.begin(), messages.end(), line) != messages.end())
      return false;
  return true;
}

// How each argument of a call passes the catalogue.
enum class Kind { Marked, Prose, AsIs, Either };
std::vector<Kind> argumentKinds(const Call& german) {
  const std::string& op = german[0];
  if (op == "qmDoc_Chapter")
    return {kAsIsTitles.count(german[1]) ? Kind::AsIs : Kind::Marked};
  if (op == "qmDoc_Header") return {Kind::AsIs, Kind::Marked};
  if (op == "qmDoc_SetIndex") return {Kind::Marked};
  if (op == "qmDoc_Text" || op == "qmDoc_BeginSubItem") return {Kind::Prose};
  if (op == "qmDoc_Absatz") return {Kind::Marked, Kind::Prose};
  // Item terms: calculator terms stay, other terms are translated.
  if (op == "qmDoc_Item") return {Kind::Either, Kind::Prose};
  if (op == "qmDoc_DisplayImage") {
    const bool asIsCaption = german[1].empty() || kAsIsCaptions.count(german[1]);
    return {asIsCaption ? Kind::AsIs : Kind::Marked, Kind::AsIs, Kind::AsIs, Kind::AsIs,
            Kind::AsIs, Kind::Either};
  }
  return std::vector<Kind>(german.size() - 1, Kind::AsIs);  // labels, references, numbers
}

// The answer on the half circle tells what "Bogen Mittelpunkt" does with an
// end point opposite the start point: it quotes the prompt of its fourth
// step and the message of a fourth point on the line, as the program shows
// them.
TEST(UserManual, TheHalfCircleAnswerQuotesTheCentreArcsFourthStep) {
  const std::string texts = manual_test::allTexts(manual_test::recordWriter(doc_FAQ));
  const std::string prompt = functiongetpointtext_str(nullptr, 4, 53);
  const std::size_t label = prompt.find("\\]");
  ASSERT_NE(label, std::string::npos) << prompt;
  const std::string step = prompt.substr(label + 2);
  ASSERT_EQ(step, "Bestimmen Sie die Aufschlagrichtung.");
  EXPECT_NE(texts.find("\"" + step + "\""), std::string::npos) << texts;
  EXPECT_NE(texts.find("\"Es ist keine definierte Ebene.\""), std::string::npos);
  EXPECT_EQ(texts.find("Bogen 3P"), std::string::npos) << "no work-around is advised";
}

TEST(UserManual, TwoRunsRecordTheSameFourteenFramedChaptersInOrder) {
  const Calls first = recordHook();
  EXPECT_EQ(recordHook(), first) << "a second run differs";
  const std::vector<Calls> chapters = chaptersOf(first);
  ASSERT_EQ(chapters.size(), std::size(kChapters));
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    const Calls& chapter = chapters[i];
    SCOPED_TRACE(kChapters[i].title);
    ASSERT_GE(chapter.size(), 3u);
    EXPECT_EQ(chapter[0], (Call{"qmDoc_Chapter", kChapters[i].title}));
    EXPECT_EQ(chapter[1], Call{"qmDoc_BeginTextInfoBlock"});
    EXPECT_EQ(chapter.back(), Call{"qmDoc_EndTextInfoBlock"});
    // The hook writes each chapter through its writer, arguments passed on.
    EXPECT_EQ(manual_test::recordWriter(kChapters[i].writer), chapter);
  }
}

TEST(UserManual, TheTestCatalogueMarksEveryTranslatedTextAndNothingElse) {
  manual_catalogue::useNoCatalogue();
  const Calls german = recordHook();
  const Calls marked = manual_catalogue::recordUnderCatalogue(qmUser_DocDokumentationUser);
  ASSERT_EQ(marked.size(), german.size());
  for (std::size_t i = 0; i < german.size(); ++i) {
    ASSERT_EQ(marked[i].size(), german[i].size()) << "call " << i;
    ASSERT_EQ(marked[i][0], german[i][0]) << "call " << i;
    const std::vector<Kind> kinds = argumentKinds(german[i]);
    for (std::size_t a = 1; a < german[i].size(); ++a) {
      const std::string& text = marked[i][a];
      EXPECT_EQ(unmarked(text), german[i][a]) << "call " << i << " " << german[i][0];
      switch (kinds[a - 1]) {
        case Kind::AsIs: EXPECT_EQ(text, german[i][a]) << "call " << i; break;
        case Kind::Marked:
          EXPECT_TRUE(everyLineMarked(text)) << "call " << i << " " << german[i][0] << ": " << text;
          break;
        case Kind::Prose:
          EXPECT_TRUE(proseMarked(text)) << "call " << i << " " << german[i][0] << ": " << text;
          break;
        case Kind::Either: break;
      }
    }
  }
  // Untranslated pieces inside translated texts stay as written.
  const std::string texts = manual_test::allTexts(marked);
  for (const char* piece : {"'COPY A:TEST.DXF'", "<«Zeichnungsname»>.iii",
                            "\nZeichnungsobjekte in TALVO\n", "\n1) «"})
    EXPECT_NE(("\n" + texts).find(piece), std::string::npos) << piece;
}

// The section of each call: (chapter number, heading number in the chapter),
// both from 1; 0 before the first heading.
std::vector<std::pair<int, int>> sectionsOf(const Calls& calls) {
  std::vector<std::pair<int, int>> sections;
  int chapter = 0, heading = 0;
  for (const Call& call : calls) {
    if (call[0] == "qmDoc_Chapter") {
      ++chapter;
      heading = 0;
    }
    if (call[0] == "qmDoc_Header") ++heading;
    sections.emplace_back(chapter, heading);
  }
  return sections;
}

// A catalogue translating only the given messages (the rest as in German).
std::map<std::string, std::string> onlyTranslating(
    const std::map<std::string, std::string>& translations) {
  std::map<std::string, std::string> catalogue;
  for (const std::string& message : manual_catalogue::extractedMessages())
    catalogue[message] = message;
  for (const auto& [message, translation] : translations) catalogue[message] = translation;
  return catalogue;
}

TEST(UserManual, OneTranslationChangesExactlyTheSectionsThatUseIt) {
  manual_catalogue::useNoCatalogue();
  const Calls german = recordHook();
  const Calls translated = manual_catalogue::recordUnderCatalogue(
      qmUser_DocDokumentationUser,
      onlyTranslating({{"Dieses wird in Abschnitt Text erklärt.", "Siehe Abschnitt Text."}}));
  ASSERT_EQ(translated.size(), german.size());
  const std::vector<std::pair<int, int>> sections = sectionsOf(german);
  std::set<std::pair<int, int>> changed;
  for (std::size_t i = 0; i < german.size(); ++i)
    if (translated[i] != german[i]) changed.insert(sections[i]);
  const std::set<std::pair<int, int>> expected = {{8, 38}, {8, 39}, {8, 40}, {8, 42}, {8, 43}};
  EXPECT_EQ(changed, expected);
}

TEST(UserManual, AFormatTranslatedWithOtherConversionsFallsBackToTheGerman) {
  const char* const format = "Statt %s geben Sie unter LINUX %s ein.";
  manual_catalogue::useNoCatalogue();
  const Calls german = recordHook();
  const struct {
    const char* translation;
    bool used;
  } cases[] = {
      {"Anstelle von %s tippen Sie unter LINUX %s.", true},
      {"Statt %d geben Sie %s ein.", false},       // another conversion
      {"Statt %s geben Sie %s %s %s ein.", false},  // more values than passed
      {"Statt %s geben Sie ein.", false},           // fewer
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.translation);
    const Calls translated = manual_catalogue::recordUnderCatalogue(
        qmUser_DocDokumentationUser, onlyTranslating({{format, row.translation}}));
    if (!row.used) {
      EXPECT_EQ(translated, german);
      continue;
    }
    EXPECT_NE(manual_test::allTexts(translated).find("Anstelle von 'COPY A:TEST.DXF' tippen Sie"),
              std::string::npos);
  }
}

// The hook's arguments reach no document call.
Widget givenParent = nullptr;
int hookWithGivenArguments(Widget, XtPointer, XtPointer) {
  static int data = 7;
  return qmUser_DocDokumentationUser(givenParent, &data, reinterpret_cast<XtPointer>(1));
}

TEST(UserManual, ANullOrARealParentGivesTheSameCalls) {
  TALVO_REQUIRE_DISPLAY(display);
  static_cast<void>(display);
  givenParent = talvo_test::openFrameTopLevel("Talvo", 200, 100);
  ASSERT_NE(givenParent, nullptr);
  EXPECT_EQ(manual_test::recordWriter(hookWithGivenArguments), recordHook());
}

}  // namespace manual_user_test
