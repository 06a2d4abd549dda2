// Pass 1 on drawings written by the entity writers: the solid set of a
// box, a box with a flush void pocket, solids on a hidden layer, an empty
// drawing and a folder where the solid set cannot be made; the temporary
// set is gone afterwards in every case.
#include "drawing_test.h"
#include "solid_volume.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "work_shapes.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "solid_writers.h"

#include "qm_answers.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace solid_file_pass_test {

constexpr std::uint8_t kLayer = 4;

class SolidFilePass : public talvo_test::KernelArraysDrawingTest {
 protected:
  SolidFilePass() : KernelArraysDrawingTest(0, kLayer) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    open();
    talvosys.VirtuellerLinienSpeicher = 64;
    talvosys.cutMode = 0;
    for (auto& shown : zeichnung.layerVisible) shown = 1;
    solidDir_ = dir_ + "/eval";
    std::filesystem::create_directories(solidDir_);
  }

  // The box [x0, x1] x [y0, y1] x [z0, z1] as a simple solid of sign `sign`
  // over two rectangles on layer kLayer.
  static long box(float x0, float y0, float z0, float x1, float y1, float z1, const char* sign) {
    const auto rectangle = [&](float z) {
      return talvo_test::writeOutline({{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}},
                                      APPLICATION_NORMAL_SURFACE);
    };
    long bottom = rectangle(z0), top = rectangle(z1), solid = 0;
    addnewsolid(&bottom, &top, sign, APPLICATION_NORMAL, "", &solid);
    return solid;
  }

  // Pass 1 with every family and the plane that cuts nothing.
  short pass1(const std::string& directory) const {
    short on = -1, reserved = 0, all = -1, side = kUncutSide;
    double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
    return functionerzeugesolidfile_short(nullptr, directory.c_str(), "sol", &on, &on, &on,
                                          &reserved, &all, &side, &a, &b, &c, &d);
  }

  static std::set<std::string> temporaryEntries() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(qm_privateTmpDevice()))
      names.insert(e.path().filename().string());
    return names;
  }

  // The solid set's planes up to the end mark (included), opened afresh.
  std::vector<PlaneRecord> planes() const {
    opensolidfile(solidDir_.c_str(), "sol");
    std::vector<PlaneRecord> records;
    for (std::int32_t n = 1; n <= getmaxsolidplanes(); ++n) {
      readplanesolid(&n);
      records.push_back(plane);
      if (plane.flags == PLANE_END_MARK) break;
    }
    closesolidfile();
    return records;
  }
  std::string dump() const { return talvo_test::dumpWorkFiles(solidDir_, "sol", "sol"); }

  std::string solidDir_;
};

TEST_F(SolidFilePass, ABoxBecomesSixPlanesAndTheEndMark) {
  box(0, 0, 0, 1, 1, 1, "p");
  const auto temporary = temporaryEntries();
  ASSERT_EQ(pass1(solidDir_), -1) << traced();
  EXPECT_EQ(temporaryEntries(), temporary) << "no tempsolidfile left";
  EXPECT_EQ(std::filesystem::file_size(solidDir_ + "/sol.sol_planes"), 36U + 7 * 236);
  opensolidfile(solidDir_.c_str(), "sol");
  EXPECT_EQ(getmaxsolidplanes(), 7);
  float lo[3], hi[3];
  getrenderminmax(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2]);
  EXPECT_EQ((std::vector<float>{lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]}),
            (std::vector<float>{0, 0, 0, 1, 1, 1}));
  closesolidfile();
  const auto records = planes();
  ASSERT_EQ(records.size(), 7U) << dump();
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].origin, i + 1) << i;
  EXPECT_EQ(records[6].flags, PLANE_END_MARK);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(records[i].edgeCount, 4) << i;
}

// A void box flush with the top of a solid box: the top gets the pocket's
// outline as a hole, the void's top face goes, its other faces stay.
TEST_F(SolidFilePass, AFlushVoidPocketBecomesAHoleInTheTop) {
  box(0, 0, 0, 2, 2, 1, "p");
  box(0.5f, 0.5f, 0.5f, 1.5f, 1.5f, 1, "n");
  ASSERT_EQ(pass1(solidDir_), -1) << traced();
  const auto records = planes();
  ASSERT_EQ(records.size(), 12U) << dump();
  int holed = 0;
  for (const PlaneRecord& p : records) {
    if (p.holeEdgeCount == 0) continue;
    ++holed;
    EXPECT_EQ(p.holeEdgeCount, 4);
    EXPECT_EQ(p.edgeCount, 8);
    EXPECT_FLOAT_EQ(p.minZ, 1);
  }
  EXPECT_EQ(holed, 1) << dump();
}

TEST_F(SolidFilePass, DrawingsWithoutAPictureGiveOneWithoutASolidSet) {
  struct Case {
    const char* what;
    bool solid;
    bool hiddenLayer;
  };
  const Case cases[] = {{"empty drawing", false, false}, {"solid on a hidden layer", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.solid) box(0, 0, 0, 1, 1, 1, "p");
    zeichnung.layerVisible[kLayer] = c.hiddenLayer ? 0 : 1;
    const auto temporary = temporaryEntries();
    EXPECT_EQ(pass1(solidDir_), 1);
    EXPECT_EQ(traced().find("Das erzeugte Bild ist leer."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(solidDir_ + "/sol.sol_planes"));
    EXPECT_EQ(temporaryEntries(), temporary);
  }
}

TEST_F(SolidFilePass, ASolidSetThatCannotBeMadeIsReportedAndNothingIsLeft) {
  box(0, 0, 0, 1, 1, 1, "p");
  const std::string missing = dir_ + "/no/such/folder";
  const auto temporary = temporaryEntries();
  EXPECT_EQ(pass1(missing), 0);
  EXPECT_NE(traced().find(missing + "/sol"), std::string::npos) << traced();
  EXPECT_EQ(temporaryEntries(), temporary);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/no"));
}

// With a window and a group, the group-use dialog decides how the grouped
// box (of two) takes part; a cancelled dialog or a stored choice outside 1
// to 3 gives 2 before any work file is made.
TEST_F(SolidFilePass, TheGroupUseDialogDecidesHowGroupedEntriesTakePart) {
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  ASSERT_NE(talvo_test::openMainFormTopLevel("talvo", 400, 300), nullptr);
  qm_ClearAnswers();
  long grouped = box(0, 0, 0, 1, 1, 1, "p");
  box(3, 0, 0, 4, 1, 1, "p");
  ASSERT_NE(functionreadindex_short(&grouped), 0);
  cadindex.flags |= INDEX_SELECTED;
  writeindex(&grouped);
  struct Case {
    const char* what;
    int answer;
    std::int32_t stored;
    short result;
    int faces;  // planes that are faces
    bool wire;  // free-line carriers too
  };
  const Case cases[] = {
      {"whole drawing", -1, 1, -1, 12, false},
      {"grouped entries only", -1, 2, -1, 6, false},
      {"grouped entries as a wire model", -1, 3, -1, 6, true},
      {"Abbrechen", 0, 1, 2, 0, false},
      {"a stored choice outside 1 to 3", -1, 4, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    killsolidfile(solidDir_.c_str(), "sol");
    zeichnung.evalGroupUse = c.stored;
    qm_QueueAnswer(c.answer);
    const auto temporary = temporaryEntries();
    ASSERT_EQ(pass1(solidDir_), c.result) << traced();
    EXPECT_EQ(temporaryEntries(), temporary);
    if (c.result != -1) {
      EXPECT_FALSE(std::filesystem::exists(solidDir_ + "/sol.sol_planes"));
      continue;
    }
    int faces = 0, carriers = 0;
    for (const PlaneRecord& p : planes()) {
      if (p.flags == PLANE_END_MARK) continue;
      ((p.flags & PLANE_FREE_LINES) != 0 ? carriers : faces) += 1;
    }
    EXPECT_EQ(faces, c.faces) << dump();
    EXPECT_EQ(carriers > 0, c.wire) << dump();
  }
}

}  // namespace solid_file_pass_test
