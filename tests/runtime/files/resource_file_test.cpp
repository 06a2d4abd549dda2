// The X resource file as the X server's own resource tool reads it, and
// its replacement only after a complete write.
#include "qm_process.h"
#include "qm_services.h"
#include "talvo_test.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Splits at newlines and drops them. A final newline adds no empty entry, but blank lines in
// between are kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // For a last line without a newline `end` is npos, so the length becomes very large and substr
    // cuts it down to the rest of the text.
    result.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return result;
}

bool has(const std::vector<std::string>& list, const std::string& line) {
  return std::find(list.begin(), list.end(), line) != list.end();
}

TEST(ResourceFile, XrdbReadsTheGroups) {
  const std::string dir = talvo_test::workDir();
  ASSERT_EQ(qm_WriteResourceFile(dir.c_str(), "Talvo"), 1);
  const std::vector<std::string> written = lines(talvo_test::readFile(dir + "/Talvo"));
  ASSERT_GE(written.size(), 4u);
  EXPECT_EQ(written[0], "!");
  EXPECT_EQ(written[1], "! Resources");
  EXPECT_EQ(written[2], "!");
  EXPECT_EQ(written[3], "! " + std::string(80, '-'));
  EXPECT_TRUE(has(written,
                  "! Zudem werden viele Parameter in der Datei '~/.PROGRAMMNAME/system.ini' "
                  "geändert."));

  // With -n xrdb shows the resources it would set without changing the server's, and -nocpp keeps
  // the C preprocessor away from the file. The output has one "name:<tab>value" line per resource,
  // which is the form compared below.
  const QmProcessResult listed = qm_LaunchProgram({"xrdb", "-n", "-nocpp", dir + "/Talvo"});
  ASSERT_EQ(listed.status, 0);
  for (const char* expected :
       {"Talvo.width:\t1024", "Talvo.height:\t768", "Talvo.minHeight:\t480", "*.minWidth:\t0",
        "Talvo*html_widget.height:\t400", "Talvo*.background:\tgrey96",
        "Talvo*icon_rowcolumn.background:\tgrey90", "Talvo*qum_pixmap.background:\twhite",
        "*fileselection.height:\t600", "*error_label.Background:\tRed",
        "*text_command.Background:\tGrey95"})
    EXPECT_TRUE(has(listed.lines, expected)) << expected;
  for (const std::string& line : listed.lines)
    EXPECT_EQ(line.find("qum_pixmap.foreground"), std::string::npos) << line;
  // Every resource line of the file reaches xrdb: none was mistyped away.
  const std::size_t resources = std::count_if(written.begin(), written.end(), [](const auto& l) {
    // Blank lines and comments starting with "!" are left out, so the count covers just the lines
    // xrdb should list.
    return !l.empty() && l[0] != '!';
  });
  EXPECT_EQ(listed.lines.size(), resources);
}

TEST(ResourceFile, AnUnwritableFolderKeepsTheOldFile) {
  TALVO_BIND_PERMISSIONS();
  const std::string dir = talvo_test::workDir() + "/gesperrt";
  fs::create_directories(dir);
  talvo_test::writeFile(dir + "/Talvo", "! alt\n");
  // Only the folder is locked; the old file itself could still be rewritten in place. The result 0
  // together with the old text therefore shows that the new content is written beside the target
  // first.
  chmod(dir.c_str(), 0555);
  EXPECT_EQ(qm_WriteResourceFile(dir.c_str(), "Talvo"), 0);
  EXPECT_EQ(talvo_test::readFile(dir + "/Talvo"), "! alt\n");
  EXPECT_EQ(qm_WriteResourceFile((dir + "/fehlt").c_str(), "Talvo"), 0);
  // Write permission has to come back, because deleting the file in this folder during a later
  // clean-up needs it.
  chmod(dir.c_str(), 0755);
}

}  // namespace
