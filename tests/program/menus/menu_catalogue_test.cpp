// The menu bar under a small "quilmer" catalogue that marks every text it
// translates: labels, shown accelerators and status texts pass through it,
// piece by piece; "3D", "System", the "7 " before "Ansichten" and the empty
// labels and status texts do not, even though the catalogue has a header.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)

#include "menu_support.h"

#include "qm_menu.h"

#include <libintl.h>

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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

void put32(std::string& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A GNU message catalogue (little-endian, no hash table) of the pairs.
std::string messageCatalogue(const std::map<std::string, std::string>& pairs) {
  const auto count = static_cast<std::uint32_t>(pairs.size());
  const std::uint32_t originals = 28, translations = originals + 8 * count;
  std::uint32_t offset = translations + 8 * count;
  std::string header, tables, strings;
  put32(header, 0x950412de);
  put32(header, 0);
  put32(header, count);
  put32(header, originals);
  put32(header, translations);
  put32(header, 0);
  put32(header, offset);
  std::string originalTable, translationTable;
  for (const auto& [id, text] : pairs) {
    put32(originalTable, static_cast<std::uint32_t>(id.size()));
    put32(originalTable, offset);
    strings += id + '\0';
    offset += static_cast<std::uint32_t>(id.size() + 1);
  }
  for (const auto& [id, text] : pairs) {
    put32(translationTable, static_cast<std::uint32_t>(text.size()));
    put32(translationTable, offset);
    strings += text + '\0';
    offset += static_cast<std::uint32_t>(text.size() + 1);
  }
  return header + originalTable + translationTable + strings;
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
  ASSERT_EQ(golden.size(), 480u);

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
  const std::string folder = talvo_test::workPath("locale");
  for (const char* language : {"de", "C.utf8"}) {
    fs::create_directories(folder + "/" + language + "/LC_MESSAGES");
    talvo_test::writeFile(folder + "/" + language + "/LC_MESSAGES/quilmer.mo",
                          messageCatalogue(pairs));
  }
  ASSERT_NE(std::setlocale(LC_MESSAGES, "C.utf8"), nullptr);
  setenv("LANGUAGE", "de", 1);
  bindtextdomain("quilmer", folder.c_str());
  textdomain("quilmer");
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
    if (label == "3D" || label == "System" || label.empty()) {
      EXPECT_EQ(fields[1], label);
      untranslatedLabels += 1;
    } else if (label == "7 Ansichten") {
      EXPECT_EQ(fields[1], "7 " + marked("Ansichten"));
    } else {
      EXPECT_EQ(fields[1], marked(label));
    }
    EXPECT_EQ(fields[4], plain[4].empty() ? "" : marked(plain[4]));
    std::vector<std::string> pieces = statusPieces(plain[7]);
    for (std::string& piece : pieces) piece = marked(piece);
    EXPECT_EQ(fields[7], joined(pieces));
    emptyStatus += plain[7].empty() ? 1 : 0;
  }
  // Separators, closing entries, root and finish have no label either.
  EXPECT_GT(untranslatedLabels, 7);
  EXPECT_GT(emptyStatus, 7);
}
