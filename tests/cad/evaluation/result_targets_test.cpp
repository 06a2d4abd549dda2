// Tests of the roads that write a result as a drawing of its own (hidden
// lines, a section, a group, a region of the window) when the chosen target
// cannot take it: a drawing another user holds, in a process of its own, or
// a folder the user may not write. The program stays in the drawing it was
// in, asks nothing about the refused target and touches none of its files;
// what is stored is checked from outside: the folder's files, their bytes
// and inodes, the holder's saved lines, no scratch pair left.
#include "drawing_fixture.h"
#include "frame_drawing.h"
#include "program_driver.h"
#include "shared_drawing.h"
#include "wall_fixture.h"
#include "talvo_test.h"

#include "building_commands.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "derived_views.h"
#include "display_list.h"
#include "display_entries.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_optimiser.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "hidden_lines.h"

#include "qm_answers.h"
#include "qm_files.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_windows.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvo_test::Bytes;
using talvo_test::contains;
using talvo_test::expectSavedLines;
using talvo_test::inodeOf;
using talvo_test::readBytes;
using talvo_test::StepProcess;
using talvo_test::userName;

// Every file of a folder with its inode and bytes.
using Listing = std::map<std::string, std::pair<ino_t, Bytes>>;
Listing listing(const std::string& folder) {
  vdisk_fflushall();
  Listing files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = {inodeOf(entry.path().string()),
                                                 readBytes(entry.path().string())};
  return files;
}

// Scratch pairs standing in for a refused target, left in the work folder.
int scratchPairsLeft() {
  int left = 0;
  std::error_code none;
  for (const auto& entry : fs::directory_iterator(qm_tmpDevice(), none))
    if (entry.path().filename().string().rfind(".ziel-", 0) == 0) ++left;
  return left;
}

class ResultTargets : public talvo_test::CadFrameTest {
 protected:
  // Information windows take the keyboard focus: a display of its own.
  const talvo_test::PrivateDisplay ownDisplay_;
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("ergebnis", "ergebnis"));
    TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                  "fonts-liberation (Liberation Sans Narrow)");
    global_KommandoModus = 0;
  }
  void TearDown() override {
    global_KommandoModus = 0;
    CadFrameTest::TearDown();
  }

  // A second user who holds <dir_>/<name> (see holdingProcess); made
  // before this process opens a drawing.
  StepProcess holder(const std::string& name) {
    return talvo_test::holdingProcess([this, name]() -> std::string {
      if (!opencadfile(nullptr, dir_.c_str(), name.c_str())) return "holder: not opened";
      cadfile2z();
      return cadfileReadOnly(talvosys.indexHandle) ? "holder: read-only" : "ok";
    });
  }

  // "plan": a wall 4 long with its solid, and a free line; the drawing
  // saved and shown in window one.
  void showWallWithItsSolid() {
    talvo_test::openPlanInWindowOne(area_, dir_, talvo_test::wallAndAFreeLine());
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    cadfile2z();
    for (auto& shown : zeichnung.layerVisible) shown = 1;
    wall3dall(area_);
    putindexheader();
    vdisk_fflushall();
    zeichnung.drawingModified = 0;
    qmCAD_DisplayDrawing(area_, 1);
    zeichnung.evalEntitySelection = 1;
    records_ = functiongetmaxrecords_lng();
  }
  // The wall's axis grouped, in the drawing and on the display.
  static void groupAxis() {
    long axis = 1;
    ASSERT_NE(functionreadindex_short(&axis), 0);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&axis);
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
      if (getpicindex(e) == 0 || picindex.modelIndex != 1) continue;
      picindex.flags |= INDEX_SELECTED;
      putpicindex(e);
    }
    putindexheader();
    vdisk_fflushall();
    zeichnung.drawingModified = 0;
  }

  // One of the commands from its start to its end, as the state machine
  // runs it.
  void runCommand(short command) {
    global_KommandoModus = command;
    new_1command(area_, command, kPhaseStart, 0, 0, 0, 0);
    new_1command(area_, command, kPhaseStep, 0, 0, 0, 0);
    new_1command(area_, command, kPhaseEnd, 0, 0, 0, 0);
    global_KommandoModus = 0;
  }

  // A section of the wall at height 1 into <directory>/<name>, the plan view.
  void section(const std::string& directory, const char* name) {
    do_erzeugeschnittansicht(area_, directory.c_str(), name, ".iii", 0, -1, 0, 0, 1, -1, 1,
                             cmd::Cut3PCreate);
  }

  // The roads, each with the answers it takes up to the refusal: the file
  // chooser's (where the road asks for the target) and the one notice.
  // The section is started past its chooser and its points.
  struct Road {
    const char* what;
    std::function<void(const std::string& folder, const char* name)> run;
  };
  std::vector<Road> roads() {
    // The chooser confirms a name that exists.
    const auto chosen = [](const std::string& folder, const char* name) {
      const std::string path = folder + "/" + name + ".iii";
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer(path.c_str());
      if (fs::exists(path)) qm_QueueAnswer(-1);
    };
    return {
        {"Verdeckte Kanten",
         [this, chosen](const std::string& folder, const char* name) {
           chosen(folder, name);
           qm_QueueAnswer(-1);
           verdecktekanten(area_);
         }},
        {"Schnitt",
         [this](const std::string& folder, const char* name) {
           qm_QueueAnswer(-1);
           section(folder, name);
         }},
        {"Export › Ausschnitt",
         [this](const std::string& folder, const char* name) {
           qm_QueueAnswer(-1);
           EXPECT_EQ(saveRegionAsDrawing(area_, folder.c_str(), name, -1, -1, 5, 6, 1), 0);
         }},
        {"Gruppe speichern",
         [this, chosen](const std::string& folder, const char* name) {
           groupAxis();
           chosen(folder, name);
           qm_QueueAnswer(-1);
           runCommand(cmd::SaveGroups);
         }},
        {"Gruppe speichern und löschen",
         [this, chosen](const std::string& folder, const char* name) {
           groupAxis();
           chosen(folder, name);
           qm_QueueAnswer(-1);
           runCommand(cmd::SaveGroupsAndDelete);
         }},
    };
  }

  // The program is where it was: "plan" open for writing with its records,
  // the axis still grouped, the current drawing the write target.
  void expectStillInPlan() {
    EXPECT_EQ(std::string(talvosys.drawingName), "plan");
    EXPECT_EQ(std::string(talvosys.drawingDir), dir_);
    ASSERT_NE(talvosys.indexHandle, nullptr);
    EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
    EXPECT_EQ(talvosys.targetIndexHandle, talvosys.indexHandle);
    EXPECT_EQ(functiongetmaxrecords_lng(), records_);
    long axis = 1;
    EXPECT_NE(functionreadindex_short(&axis), 0) << "the group was deleted";
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(scratchPairsLeft(), 0);
  }

  long records_ = 0;
};

// A result aimed at a drawing another user holds: refused with the holder
// named, and then nothing more: no question about the target, no load of
// it, none of its files (index, data, settings, preview) touched, the
// program in the drawing it was in; every line the holder saves stays.
TEST_F(ResultTargets, ResultIntoADrawingAnotherUserHoldsLeavesItAndStaysInTheDrawing) {
  StepProcess other = holder("ziel");
  ASSERT_TRUE(other.started());
  talvo_test::FixtureDrawing().write(dir_, "ziel");
  talvo_test::writeFile(dir_ + "/ziel.xpm", "/* XPM */ the holder's preview\n");
  talvo_test::writeFile(dir_ + "/ziel.sss", "the holder's settings\n");
  ASSERT_EQ(other.run(0, "the holder opens ziel"), "ok");
  ASSERT_EQ(other.run(1, "the holder saves 100 lines"), "ok");
  ASSERT_NO_FATAL_FAILURE(showWallWithItsSolid());
  const std::string refused = "Die Zeichnung " + dir_ + "/ziel wird von " + userName() +
                              " bearbeitet. Das Ergebnis wird nicht in ihr gespeichert.";
  long saved = 100;
  for (const Road& road : roads()) {
    SCOPED_TRACE(road.what);
    const Listing before = listing(dir_);
    const std::size_t mark = talvo_test::traceMark();
    road.run(dir_, "ziel");
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_TRUE(contains(said, refused)) << said;
    EXPECT_FALSE(contains(said, "nur zum Lesen öffnen")) << said;
    EXPECT_FALSE(contains(said, "weiterarbeiten")) << said;
    expectStillInPlan();
    const Listing after = listing(dir_);
    for (const char* file : {"ziel.iii", "ziel.ddd", "ziel.xpm", "ziel.sss"}) {
      ASSERT_EQ(after.count(file), 1u) << file;
      EXPECT_TRUE(after.at(file) == before.at(file)) << file << " was replaced or changed";
    }
    for (const auto& [file, content] : after)
      EXPECT_TRUE(before.count(file) == 1 || file.rfind("plan.", 0) == 0) << file << " was made";
    ASSERT_EQ(other.run(1, "the holder saves 100 lines more"), "ok");
    saved += 100;
  }
  ASSERT_EQ(other.run(2, "the holder closes"), "ok");
  expectSavedLines(dir_, "ziel", saved);
}

// The finishing step of a result whose drawing another user opened after
// it was written: loading it asks whether to open it only to read; each
// answer, and each answer to the question after it, ends in a drawing the
// program works in, without a preview or anything else written into the
// held drawing's files, and the program goes on.
TEST_F(ResultTargets, FinishingStepOfAResultAnotherUserOpenedMeanwhileTakesEveryAnswer) {
  StepProcess other = holder("ziel");
  ASSERT_TRUE(other.started());
  talvo_test::FixtureDrawing().write(dir_, "ziel");
  talvo_test::writeFile(dir_ + "/ziel.xpm", "/* XPM */ the holder's preview\n");
  ASSERT_EQ(other.run(0, "the holder opens ziel"), "ok");
  ASSERT_EQ(other.run(1, "the holder saves 100 lines"), "ok");
  ASSERT_NO_FATAL_FAILURE(showWallWithItsSolid());
  struct Case {
    const char* what;
    std::vector<short> answers;  // "nur zum Lesen öffnen?", then "weiterarbeiten?"
    const char* endsIn;
    bool readOnly;
  };
  const Case cases[] = {
      {"Nein: not opened", {0}, "plan", false},
      {"Ja, only to read; Nein: back", {-1, 0}, "plan", false},
      {"Ja, only to read; Ja: stays there", {-1, -1}, "ziel", true},
  };
  long saved = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Listing before = listing(dir_);
    for (const short answer : c.answers) qm_QueueAnswer(answer);
    short spare = 0;
    abschlusshiddenlines(area_, dir_.c_str(), "ziel", -1, &spare);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(std::string(talvosys.drawingName), c.endsIn);
    EXPECT_EQ(std::string(talvosys.drawingDir), dir_);
    ASSERT_NE(talvosys.indexHandle, nullptr);
    EXPECT_EQ(cadfileReadOnly(talvosys.indexHandle), c.readOnly);
    const Listing after = listing(dir_);
    for (const char* file : {"ziel.iii", "ziel.ddd", "ziel.xpm"})
      EXPECT_TRUE(after.at(file) == before.at(file)) << file << " was replaced or changed";
    ASSERT_EQ(other.run(1, "the holder saves 100 lines more"), "ok");
    saved += 100;
    // Back to the drawing for the next case.
    qmCad_LoadFile(area_, dir_.c_str(), "plan", -1, -1, -1);
    ASSERT_EQ(std::string(talvosys.drawingName), "plan");
  }
  ASSERT_EQ(other.run(2, "the holder closes"), "ok");
  expectSavedLines(dir_, "ziel", saved);
}

// The optimiser opens the drawing it joins the lines of in place of the one
// in work and restores that one after: a drawing another user holds, asked
// about, is joined only to read or not opened at all, and with either
// answer the drawing in work keeps its files open (before, "Nein" closed
// its data file, and the next close of the drawing freed it twice).
TEST_F(ResultTargets, OptimiserOnADrawingAnotherUserHoldsKeepsTheDrawingInWorkOpen) {
  StepProcess other = holder("ziel");
  ASSERT_TRUE(other.started());
  talvo_test::FixtureDrawing().write(dir_, "ziel");
  ASSERT_EQ(other.run(0, "the holder opens ziel"), "ok");
  ASSERT_EQ(other.run(1, "the holder saves 100 lines"), "ok");
  ASSERT_NO_FATAL_FAILURE(showWallWithItsSolid());
  long saved = 100;
  for (const short answer : {0, -1}) {
    SCOPED_TRACE(answer == 0 ? "Nein" : "Ja, only to read");
    const Listing before = listing(dir_);
    qm_QueueAnswer(answer);
    optimierezeichnung(area_, dir_.c_str(), "ziel");
    expectStillInPlan();
    // The drawing in work closes and opens again with its records.
    qmCad_LoadFile(area_, dir_.c_str(), "plan", -1, -1, -1);
    ASSERT_EQ(std::string(talvosys.drawingName), "plan");
    EXPECT_EQ(functiongetmaxrecords_lng(), records_);
    const Listing after = listing(dir_);
    for (const char* file : {"ziel.iii", "ziel.ddd"})
      EXPECT_TRUE(after.at(file) == before.at(file)) << file << " was replaced or changed";
    ASSERT_EQ(other.run(1, "the holder saves 100 lines more"), "ok");
    saved += 100;
  }
  ASSERT_EQ(other.run(2, "the holder closes"), "ok");
  expectSavedLines(dir_, "ziel", saved);
}

// A result aimed at a folder the user may not write, or at a drawing whose
// files are not the user's to write: refused with a message before
// anything is computed into it, and the program goes on in the drawing it
// was in; nothing in the folder is made, replaced or removed.
TEST_F(ResultTargets, ResultIntoAFolderTheUserMayNotWriteIsRefusedAndTheProgramGoesOn) {
  TALVO_BIND_PERMISSIONS();
  ASSERT_NO_FATAL_FAILURE(showWallWithItsSolid());
  const std::string locked = dir_ + "/gesperrt";
  fs::create_directories(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
  const std::string fixed = dir_ + "/fest";
  fs::create_directories(fixed);
  talvo_test::FixtureDrawing().write(fixed, "schnitt");
  for (const char* extension : {".iii", ".ddd"})
    ASSERT_EQ(::chmod((fixed + "/schnitt" + extension).c_str(), 0444), 0);
  struct Target {
    const std::string& folder;
    std::string told;
  };
  const Target targets[] = {
      {locked, "Die Zieldatei " + locked + "/schnitt lässt sich nicht öffnen."},
      {fixed, "Sie dürfen die Dateien der Zeichnung " + fixed +
                  "/schnitt nicht ändern. Das Ergebnis wird nicht in ihr gespeichert."},
  };
  for (const Target& target : targets) {
    for (const Road& road : roads()) {
      SCOPED_TRACE(std::string(road.what) + " into " + target.folder);
      const Listing before = listing(target.folder);
      const std::size_t mark = talvo_test::traceMark();
      road.run(target.folder, "schnitt");
      const std::string said = talvo_test::traceSince(mark);
      EXPECT_TRUE(contains(said, target.told)) << said;
      EXPECT_FALSE(contains(said, "Systemfehler")) << said;
      expectStillInPlan();
      EXPECT_TRUE(listing(target.folder) == before);
    }
  }
  // Opened as the target all the same (a folder that changed after the
  // check): told, a scratch pair takes the result, nothing ends.
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(-1);
  EXPECT_FALSE(openzieldatei(area_, locked.c_str(), "roh"));
  EXPECT_TRUE(targetRefused());
  EXPECT_NE(functionaddnewline_lng(7, 7, 0, 8, 8, 0, 1, "black", "", 1, 1, 1, ""), 0);
  closezieldatei();
  cadfile2z();
  EXPECT_TRUE(contains(talvo_test::traceSince(mark),
                       "Die Zieldatei " + locked + "/roh lässt sich nicht öffnen."));
  EXPECT_FALSE(targetRefused());
  expectStillInPlan();
  EXPECT_TRUE(fs::is_empty(locked));
  ::chmod(locked.c_str(), 0700);
}

}  // namespace
