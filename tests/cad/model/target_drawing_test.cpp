// Tests of the target drawing (opening a new pair, reading and writing its
// records, the refused open, the scratch pairs a kill leaves) and of the
// one-level save of the working state.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "drawing_work_test.h"
#include "name_changes.h"
#include "shared_drawing.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using talvo_test::Bytes;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::readBytes;

namespace {

class TargetDrawing : public talvo_test::DrawingTest {
 protected:
  std::string base(const std::string& name) const { return dir_ + "/" + name; }
};

TEST_F(TargetDrawing, NewTargetStartsEmptyAndTakesRecords) {
  openzieldatei(nullptr, dir_.c_str(), "derived");
  EXPECT_EQ(talvosys.targetIndexLength, 55);
  EXPECT_EQ(talvosys.targetDataLength, 0);
  EXPECT_EQ(functiongetnextfreezindexrecord_lng(), 1);
  vdisk_fflush(talvosys.targetIndexHandle);
  EXPECT_EQ(readBytes(base("derived") + ".iii"), talvo_test::headerImage({}));
  EXPECT_EQ(fs::file_size(base("derived") + ".ddd"), 0u);

  cadindex = IndexRecord{};
  cadindex.dataOffset = 1;
  cadindex.dataLength = 71;
  cadindex.geometryKind = GEOMETRY_LINE;
  writezindex(1);
  EXPECT_EQ(talvosys.targetIndexLength, 78);
  EXPECT_EQ(functiongetnextfreezindexrecord_lng(), 2);
  EXPECT_EQ(zeichnung.drawingModified, 0);  // not the current drawing
  closezieldatei();
  EXPECT_EQ(talvosys.targetIndexHandle, nullptr);
  EXPECT_EQ(talvosys.targetDataHandle, nullptr);
  EXPECT_EQ(talvo_test::parseHeader(readBytes(base("derived") + ".iii")).indexLength, 78);
  EXPECT_EQ(fs::file_size(base("derived") + ".iii"), 78u);
}

TEST_F(TargetDrawing, RecordReadsGiveZeroForUnusableRecords) {
  FixtureDrawing drawing;
  talvo_test::FixtureLine line;
  drawing.addLine(line);
  FixtureIndexRecord hidden;
  hidden.flags = INDEX_HIDDEN | INDEX_SELECTED;
  drawing.add(talvo_test::lineImage(line), hidden);
  FixtureIndexRecord erased;
  const long three = drawing.add(talvo_test::lineImage(line), erased);
  Bytes index = drawing.indexImage();
  talvo_test::putI32(index, talvo_test::fixtureRecordPosition(three), -145);
  talvo_test::writeBytes(base("plan") + ".iii", index);
  talvo_test::writeBytes(base("plan") + ".ddd", drawing.dataImage());
  ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "plan"));
  cadfile2z();

  struct Case {
    long n;
    short expected;
  } cases[] = {{1, -1}, {2, 0}, {3, 0}, {0, 0}, {-1, 0}, {4, 0}, {1000000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(functionreadzindex_short(c.n), c.expected);
  }
  functionreadzindex_short(2);
  EXPECT_EQ(cadindex.flags, INDEX_HIDDEN | INDEX_SELECTED);
  functionreadzindex_short(3);
  EXPECT_EQ(cadindex.dataOffset, -145);
}

// A target whose files cannot be opened (a file where its folder should
// be) is refused with a message, and the program goes on: what is written
// goes into a scratch pair in the work folder, which the close removes.
TEST_F(TargetDrawing, UnopenableTargetIsRefusedAndTheProgramGoesOn) {
  talvo_test::writeFile(dir_ + "/file", "x");  // a file where a folder should be
  const std::string missing = dir_ + "/file/sub";
  const talvo_test::ChildResult result = talvo_test::runInChild([&] {
    const bool stored = openzieldatei(nullptr, missing.c_str(), "derived");
    std::printf("%s, %s", stored ? "stored" : "refused", targetRefused() ? "scratch" : "none");
    closezieldatei();
    std::printf(", %s\n", targetRefused() ? "scratch left" : "closed");
    std::fflush(stdout);
  });
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("refused, scratch, closed"), std::string::npos) << result.out;
  const std::string report = result.out + result.err + traced();
  EXPECT_NE(report.find("Die Zieldatei " + missing + "/derived lässt sich nicht öffnen."),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("tlv4file"), std::string::npos) << report;
  std::error_code none;
  for (const auto& entry : fs::directory_iterator(qm_tmpDevice(), none))
    EXPECT_EQ(entry.path().filename().string().rfind(".ziel-", 0), std::string::npos)
        << entry.path();
}

// A result into a drawing of a folder that does not exist yet: the check
// before the result and the open of the target make the folder (with its
// missing parents), and the result is stored there. Where it cannot be made
// both say that the folder is missing, and nothing is stored.
TEST_F(TargetDrawing, ResultIntoAMissingFolderMakesItOrSaysItIsMissing) {
  TALVO_BIND_PERMISSIONS();
  const std::string checked = dir_ + "/Schnitte „Nord“/Café";
  EXPECT_TRUE(targetUsable(nullptr, checked.c_str(), "schnitt")) << traced();
  EXPECT_TRUE(fs::is_directory(checked));
  const std::string opened = dir_ + "/Ansichten/Süd ß";
  ASSERT_TRUE(openzieldatei(nullptr, opened.c_str(), "ansicht")) << traced();
  EXPECT_FALSE(targetRefused());
  ASSERT_EQ(talvo_test::appendAndSave(0, 3), "ok");
  closezieldatei();
  talvo_test::expectSavedLines(opened, "ansicht", 3);

  const std::string closed = dir_ + "/gesperrt";
  fs::create_directories(closed);
  ::chmod(closed.c_str(), 0555);
  const std::string missing = closed + "/neu";
  const std::string told = "Die Zieldatei " + missing +
                           "/schnitt lässt sich nicht öffnen. Das Verzeichnis " + missing +
                           " existiert nicht und lässt sich nicht anlegen.";
  std::size_t mark = talvo_test::traceMark();
  EXPECT_FALSE(targetUsable(nullptr, missing.c_str(), "schnitt"));
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), told))
      << talvo_test::traceSince(mark);
  mark = talvo_test::traceMark();
  EXPECT_FALSE(openzieldatei(nullptr, missing.c_str(), "schnitt"));
  EXPECT_TRUE(targetRefused());
  closezieldatei();
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), told))
      << talvo_test::traceSince(mark);
  EXPECT_FALSE(fs::exists(missing));
}

// A refused result's scratch pairs and the start after a kill, with a work
// folder of the test's own.
class TargetDrawingScratchPairs : public talvo_test::DrawingWorkTest {
 protected:
  void SetUp() override {
    DrawingWorkTest::SetUp();
    work_ = dir_ + "/work";
    fs::create_directories(work_);
    setDirectory(SYSDIR_TMP, work_);
    talvo_test::writeFile(dir_ + "/file", "x");  // a file where a folder should be
  }
  // The road of a refused result: a target in a "folder" that is a file,
  // three lines into the scratch pair that stands in for it, `beforeClose`,
  // the close; what went otherwise than it should.
  std::string refusedResult(const std::function<void()>& beforeClose) const {
    if (openzieldatei(nullptr, (dir_ + "/file/sub").c_str(), "derived")) return "stored";
    if (!targetRefused()) return "no scratch pair";
    const std::string written = talvo_test::appendAndSave(0, 3);
    beforeClose();
    closezieldatei();
    return written;
  }
  // The scratch pairs, copies and intents in the work folder, with their
  // bytes.
  std::string leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work_)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".ziel-", 0) == 0 || name.rfind(".talvo-copy-", 0) == 0 ||
          entry.path().extension() == ".ers")
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string found;
    for (const std::string& name : names)
      found += " " + name + " (" + std::to_string(readBytes(work_ + "/" + name).size()) + " bytes)";
    return found;
  }

  std::string work_;
};

// A refused result killed while it writes into its scratch pair, and
// before each change of a name on disk its close makes; beside it a live
// process holds a scratch pair of its own. The next start removes what
// the killed one left, without telling the user of the program's own
// files, and leaves the live one's pair as it is (before, a scratch pair
// whose process was killed stayed for ever).
TEST_F(TargetDrawingScratchPairs, NextStartRemovesTheScratchPairsOfProcessesGone) {
  const std::string counted = dir_ + "/changes";
  const talvo_test::ChildResult full = talvo_test::runInChild([&] {
    talvo_test::armNameChange(0, talvo_test::AtNameChange::kill);
    const std::string result = refusedResult([] {});
    talvo_test::writeFile(counted, result + " " + std::to_string(talvo_test::nameChangesSinceArmed()));
  });
  ASSERT_TRUE(full.exited) << full.err;
  const std::string answer = talvo_test::readFile(counted);
  ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
  const int changes = std::stoi(answer.substr(3));
  ASSERT_GT(changes, 0);
  EXPECT_EQ(leftovers(), "");

  talvo_test::StepProcess live([this](int step) -> std::string {
    if (step == 0) {
      if (openzieldatei(nullptr, (dir_ + "/file/sub").c_str(), "derived")) return "stored";
      return talvo_test::appendAndSave(0, 3);
    }
    closezieldatei();
    return "closed";
  });
  ASSERT_TRUE(live.started());
  ASSERT_EQ(live.run(0, "the live process writes its refused result"), "ok");
  const std::string livePair = leftovers();
  ASSERT_NE(livePair, "");

  // 0: killed while the result is written, before its close.
  for (int k = 0; k <= changes; ++k) {
    SCOPED_TRACE(k == 0 ? std::string("killed before the close")
                        : "killed before change " + std::to_string(k) + " of " + std::to_string(changes));
    const talvo_test::ChildResult killed = talvo_test::runInChild([&] {
      if (k > 0) talvo_test::armNameChange(k, talvo_test::AtNameChange::kill);
      refusedResult([k] {
        if (k == 0) ::kill(::getpid(), SIGKILL);
      });
    });
    ASSERT_EQ(killed.signal, SIGKILL) << "the road ended before the kill: " << killed.err;
    ASSERT_NE(leftovers(), livePair) << "the kill left nothing";
    const std::size_t mark = talvo_test::traceMark();
    tidyDrawingFolders();
    EXPECT_EQ(leftovers(), livePair) << "after the next start";
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_FALSE(talvo_test::contains(said, "Zeichnung " + work_ + "/.ziel-")) << said;
  }
  EXPECT_EQ(live.run(1, "the live process closes"), "closed");
  EXPECT_EQ(leftovers(), "");
}

// The work arrays koor and linep of a few entries, installed for one test.
class WorkingState : public TargetDrawing {
 protected:
  void SetUp() override {
    TargetDrawing::SetUp();
    savedMaximum_ = MaximalPoints4Surface;
    MaximalPoints4Surface = 8;
    points_.assign(9, ModelPoint{});
    lines_.assign(9, WorkLine{});
    install(koor, koor_ad, points_, "koor");
    install(linep, linep_ad, lines_, "linep");
  }

  void TearDown() override {
    koor = nullptr;
    linep = nullptr;
    koor_ad = ArrayDescriptor{};
    linep_ad = ArrayDescriptor{};
    MaximalPoints4Surface = savedMaximum_;
    TargetDrawing::TearDown();
  }

  template <typename T>
  static void install(T*& array, ArrayDescriptor& descriptor, std::vector<T>& data,
                      const char* name) {
    array = data.data();
    descriptor = ArrayDescriptor{};
    descriptor.dimensions = 1;
    descriptor.elementSize = sizeof(T);
    descriptor.lower[1] = 0;
    descriptor.upper[1] = static_cast<int>(data.size()) - 1;
    descriptor.name = name;
  }

  std::int32_t savedMaximum_ = 0;
  std::vector<ModelPoint> points_;
  std::vector<WorkLine> lines_;
};

TEST_F(WorkingState, RestoreBringsBackWhatTheSaveHeld) {
  ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "plan"));
  cadfile2z();
  ASSERT_EQ(vdisk_fseek(talvosys.targetIndexHandle, 30, SEEK_SET), 0);
  ASSERT_EQ(vdisk_fseek(talvosys.targetDataHandle, 0, SEEK_SET), 0);
  talvosys.pointRangeStart = 2;
  talvosys.pointRangeEnd = 4;
  talvosys.lineRangeStart = 1;
  talvosys.lineRangeEnd = 2;
  for (int i = 0; i < 9; ++i) {
    points_[i] = {float(i), float(2 * i), float(3 * i)};
    lines_[i].startPoint = static_cast<std::int16_t>(i);
  }
  cadindex = IndexRecord{};
  cadindex.dataOffset = 42;
  std::strcpy(attribut, "key=value;");
  picline.pen = 7;
  zeichnung.Layer = 12;
  const std::int32_t indexLength = talvosys.indexLength;

  pushpoptalvosystem(0);

  // A temporary read changes all of it.
  talvosys.pointRangeStart = 1;
  talvosys.pointRangeEnd = 8;
  talvosys.lineRangeEnd = 8;
  for (int i = 0; i < 9; ++i) {
    points_[i] = {-1, -1, -1};
    lines_[i].startPoint = -1;
  }
  cadindex.dataOffset = 99;
  std::strcpy(attribut, "other");
  picline.pen = 1;
  zeichnung.Layer = 3;
  talvosys.indexLength = 999;
  ASSERT_EQ(vdisk_fseek(talvosys.targetIndexHandle, 200, SEEK_SET), 0);
  ASSERT_EQ(vdisk_fseek(talvosys.targetDataHandle, 300, SEEK_SET), 0);

  pushpoptalvosystem(1);

  EXPECT_EQ(cadindex.dataOffset, 42);
  EXPECT_STREQ(attribut, "key=value;");
  EXPECT_EQ(picline.pen, 7);
  EXPECT_EQ(zeichnung.Layer, 12);
  EXPECT_EQ(talvosys.indexLength, indexLength);
  EXPECT_EQ(talvosys.pointRangeStart, 2);
  EXPECT_EQ(talvosys.pointRangeEnd, 4);
  EXPECT_EQ(talvosys.lineRangeEnd, 2);
  EXPECT_EQ(vdisk_ftell(talvosys.targetIndexHandle), 30);
  EXPECT_EQ(vdisk_ftell(talvosys.targetDataHandle), 0);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const bool inPointRange = i >= 2 && i <= 4;
    EXPECT_EQ(points_[i].y, inPointRange ? float(2 * i) : -1.0f);
    const bool inLineRange = i >= 1 && i <= 2;
    EXPECT_EQ(lines_[i].startPoint, inLineRange ? i : -1);
  }

  // The level is free again for the next save.
  pushpoptalvosystem(0);
  pushpoptalvosystem(1);
}

TEST_F(WorkingState, UnbalancedSaveOrRestoreEndsTheProgram) {
  const std::function<void()> bodies[] = {
      [] { pushpoptalvosystem(1); },
      [] { pushpoptalvosystem(0); pushpoptalvosystem(0); },
      [] { pushpoptalvosystem(0); pushpoptalvosystem(2); pushpoptalvosystem(2); },
  };
  for (const auto& body : bodies) {
    const std::size_t mark = talvo_test::traceMark();
    const talvo_test::ChildResult result = talvo_test::runInChild(body);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 9);
    const std::string report = result.out + result.err + talvo_test::traceSince(mark);
    EXPECT_NE(report.find("pushpoptalvosystem"), std::string::npos) << report;
  }
}

}  // namespace
