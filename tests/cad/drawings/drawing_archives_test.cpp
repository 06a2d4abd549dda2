// Tests of archiving a drawing on real files: the data set copied, the
// report "notfound.inf" for entries already there or not copyable, and a
// report that cannot be made.
#include "drawing_fixture.h"
#include "drawing_work_test.h"
#include "talvo_test.h"

#include "drawing_management.h"
#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_settings.h"
#include "qm_system.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using talvo_test::fileExists;
using talvo_test::readFile;

// Runs archivedrawing against real folders and checks the copied files, the report text and the
// trace. The fixture loads a one-line drawing "plan" and makes an empty folder "archiv" as the
// target. The call receives just the target folder, so which drawing is archived depends on the
// shared state in talvosys that the load sets up. Each test queues the answer to the question
// before calling, because the answer has to be waiting when archivedrawing asks.
class DrawingArchives : public talvo_test::DrawingWorkTest {
 protected:
  void SetUp() override {
    DrawingWorkTest::SetUp();
    talvo_test::FixtureDrawing drawing;
    drawing.addLine(talvo_test::FixtureLine{});
    drawing.write(dir_, "plan");
    qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, -1, 0);
    pppausgabesingleline(nullptr, 0, 0, 1, 1, (dir_ + "/plan").c_str(), "", 1, "snow1");
    pppausgabesingleline(nullptr, 0, 0, 0, 0, "", "", 5, "");
    target_ = dir_ + "/archiv";
    fs::create_directories(target_);
  }
  std::string report() const { return readFile(tmp_ + "/notfound.inf"); }
  std::string target_;
};

TEST_F(DrawingArchives, DataSetIsCopiedAndNothingIsReported) {
  qm_QueueAnswer(-1);
  archivedrawing(nullptr, target_.c_str());
  for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"})
    EXPECT_EQ(readFile(target_ + "/plan" + extension), readFile(dir_ + "/plan" + extension))
        << extension;
  // The exact match pins the two heading lines, which are written even when every copy succeeds; a
  // failed entry would add lines after them.
  EXPECT_EQ(report(), "Die Kopie ist nicht vollständig.\nProjekt:" + dir_ + "/plan\n");
  EXPECT_EQ(traced().find("qmVw_DisplayFileContents"), std::string::npos);
}

// Another user's links at the archive's names in a shared target folder
// (symbolic and hard): each is replaced by the copy, the files they lead
// to stay as they were, and no temporary file is left behind.
TEST_F(DrawingArchives, LinksPlantedInTheTargetAreReplacedNeverFollowed) {
  const std::string victims = dir_ + "/fremd";
  fs::create_directories(victims);
  const char* const extensions[] = {".iii", ".ddd", ".sss", ".xpm"};
  for (const char* extension : extensions) {
    const std::string victim = victims + "/opfer" + extension;
    talvo_test::writeFile(victim, "fremde Datei");
    const std::string planted = target_ + "/plan" + extension;
    // The second character picks the link type: ".iii" and ".sss" become symbolic links, ".ddd"
    // and ".xpm" hard links, so both kinds are covered in one run.
    if (extension[1] == 'i' || extension[1] == 's')
      fs::create_symlink(victim, planted);
    else
      fs::create_hard_link(victim, planted);
  }
  qm_QueueAnswer(-1);
  archivedrawing(nullptr, target_.c_str());
  for (const char* extension : extensions) {
    SCOPED_TRACE(extension);
    EXPECT_EQ(readFile(victims + "/opfer" + extension), "fremde Datei");
    // Reading follows a symbolic link, so equal contents alone would not prove that the link
    // itself was replaced.
    EXPECT_FALSE(fs::is_symlink(target_ + "/plan" + extension));
    EXPECT_EQ(readFile(target_ + "/plan" + extension), readFile(dir_ + "/plan" + extension));
  }
  // One entry per extension; a leftover temporary file would make it five.
  EXPECT_EQ(std::distance(fs::directory_iterator(target_), fs::directory_iterator{}), 4);
}

TEST_F(DrawingArchives, AnswerOtherThanJaArchivesNothing) {
  qm_QueueAnswer(0);
  archivedrawing(nullptr, target_.c_str());
  EXPECT_TRUE(fs::is_empty(target_));
  // The report must not exist either, so the question has to come before the report is created.
  EXPECT_FALSE(fileExists(tmp_ + "/notfound.inf"));
}

TEST_F(DrawingArchives, ReportNamesEntriesAlreadyThereAndCopiesThatFail) {
  struct Case {
    const char* what;
    std::string directory;
    std::string name;  // the drawing name the list gets
    std::string expected;
  };
  const Case cases[] = {
      {"own folder", dir_, "plan", "Der Eintrag ist vorhanden.\nZiel " + dir_ + "/plan\n"},
      {"empty name", target_, "", "Der Kopiervorgang ist fehlerhaft.\nZiel " + target_ + "/\n"},
      {"dot", target_, ".", "Der Kopiervorgang ist fehlerhaft.\nZiel " + target_ + "/.\n"},
      {"dot dot", target_, "..", "Der Kopiervorgang ist fehlerhaft.\nZiel " + target_ + "/..\n"},
      {"missing drawing", target_, "fehlt",
       "Der Kopiervorgang ist fehlerhaft.\nZiel " + target_ + "/fehlt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the name changes while "plan" stays loaded, which lets the table try names that no load
    // would supply.
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", c.name.c_str());
    const std::size_t mark = talvo_test::traceMark();
    qm_QueueAnswer(-1);
    archivedrawing(nullptr, c.directory.c_str());
    const std::string text = report();
    // Cuts off everything up to the end of the "Projekt:" line, leaving the entry lines. If that
    // line is missing, npos + 1 wraps to 0 and the whole text is compared, so the check fails
    // instead of throwing.
    EXPECT_EQ(text.substr(text.find('\n', text.find("Projekt:")) + 1), c.expected) << text;
    EXPECT_NE(talvo_test::traceSince(mark).find("qmVw_DisplayFileContents"), std::string::npos)
        << "the report is shown";
  }
  // The name ".." plus ".iii" gives "...iii"; no such file may appear beside the source.
  EXPECT_FALSE(fileExists(dir_ + "/...iii"));
  EXPECT_EQ(readFile(dir_ + "/plan.iii").empty(), false);
}

TEST_F(DrawingArchives, ReportThatCannotBeMadeStopsBeforeAnyCopy) {
  TALVO_BIND_PERMISSIONS();
  ::chmod(tmp_.c_str(), 0555);
  qm_QueueAnswer(-1);
  archivedrawing(nullptr, target_.c_str());
  ::chmod(tmp_.c_str(), 0700);
  // The target stays writable, so its being empty below shows that the run stopped at the report,
  // not at a failed copy.
  EXPECT_NE(traced().find(tmp_ + "/notfound.inf"), std::string::npos) << traced();
  EXPECT_TRUE(fs::is_empty(target_));
}

}  // namespace
