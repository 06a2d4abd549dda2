// The menu bar under a small "quilmer" catalogue that marks every text it
// translates: labels, shown accelerators and status texts pass through it,
// piece by piece; "3D", "System", "Import Ascii -> Adressen", the "7 "
// before "Ansichten" and the empty labels, status texts and status pieces
// do not, even though the catalogue has a header.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "menu_support.h"
#include "message_catalogue.h"

#include "qm_menu.h"

#include <libintl.h>

#include <clocale>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string marked(const std::string& text) { return "«" + text + "»"; }

std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = line.find(" | ", start);
    fields.push_back(line.substr(start, bar == std::string::npos ? bar : bar - start));
    if (bar == std::string::npos) return fields;
    start = bar + 3;
  }
}

std::vector<std::string> statusPieces(const std::string& status) {
  std::vector<std::string> pieces;
  if (status.empty()) return pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = status.find("\\n", start);
    pieces.push_back(status.substr(start, cut == std::string::npos ? cut : cut - start));
    if (cut == std::string::npos) return pieces;
    start = cut + 2;
  }
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += (text.empty() ? "" : "\\n") + piece;
  return text;
}

}  // namespace

TEST(MenuCatalogue, EveryTranslatedTextPassesTheCatalogue) {
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  std::vector<std::vector<std::string>> golden;
  {
    std::ifstream in(std::string(TALVO_SOURCE_DIR) + "/tests/program/menus/menu_bar.golden");
    for (std::string line; std::getline(in, line);) golden.push_back(fieldsOf(line));
  }
  ASSERT_EQ(golden.size(), 530u);

  // Every text of the bar, marked; the header entry (no charset: nothing is
  // converted) makes "" translatable.
  std::map<std::string, std::string> pairs{
      {"", "Project-Id-Version: talvo-test\nLanguage: de\n"}, {"Ansichten", marked("Ansichten")},
      {"3D", marked("3D")}, {"7 Ansichten", marked("7 Ansichten")},
      {"System", marked("System")}};
  for (const auto& fields : golden) {
    for (const std::string& text : {fields[1], fields[4]})
      if (!text.empty()) pairs.emplace(text, marked(text));
    for (const std::string& piece : statusPieces(fields[7]))
      if (!piece.empty()) pairs.emplace(piece, marked(piece));
  }
  ASSERT_TRUE(talvo_test::useQuilmerCatalogue(pairs));
  ASSERT_STREQ(dcgettext(nullptr, "Datei", LC_MESSAGES), "«Datei»");

  menu_test::useSettingsWithAdministrator(true);
  menu_test::useTestDirectories();
  MenuDescription* d = menu_test::buildProgramMenuBar();
  ASSERT_NE(d, nullptr);
  const std::vector<std::string> lines = menu_test::dump(*d);
  ASSERT_EQ(lines.size(), golden.size());
  int untranslatedLabels = 0, emptyStatus = 0;
  for (std::size_t e = 0; e < lines.size(); ++e) {
    SCOPED_TRACE(lines[e]);
    const std::vector<std::string> fields = fieldsOf(lines[e]);
    const std::vector<std::string>& plain = golden[e];
    const std::string& label = plain[1];
    if (label == "3D" || label == "System" || label == "Import Ascii -> Adressen" ||
        label.empty()) {
      EXPECT_EQ(fields[1], label);
      untranslatedLabels += 1;
    } else if (label == "7 Ansichten") {
      EXPECT_EQ(fields[1], "7 " + marked("Ansichten"));
    } else {
      EXPECT_EQ(fields[1], marked(label));
    }
    EXPECT_EQ(fields[4], plain[4].empty() ? "" : marked(plain[4]));
    std::vector<std::string> pieces = statusPieces(plain[7]);
    for (std::string& piece : pieces)
      if (!piece.empty()) piece = marked(piece);
    EXPECT_EQ(fields[7], joined(pieces));
    emptyStatus += plain[7].empty() ? 1 : 0;
  }
  // Separators, closing entries, root and finish have no label either.
  EXPECT_GT(untranslatedLabels, 7);
  EXPECT_GT(emptyStatus, 7);
}
