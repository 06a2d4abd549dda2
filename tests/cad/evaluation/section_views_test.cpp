// The section views in the CAD frame: boxes written by the entity
// writers, the handler driven through its phases with the chooser and the
// questions answered from the queue, the section drawing read back.
#include "drawing_fixture.h"
#include "frame_drawing.h"
#include "talvo_test.h"
#include "text_settings.h"
#include "work_shapes.h"

#include "command_handlers.h"
#include "derived_views.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "solid_writers.h"

#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "qm_windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace section_views_test {

using talvo_test::FixtureDrawing;
using P = std::array<float, 3>;

// One line of a result drawing, its ends to 0.001 and in ascending order.
std::string lineText(float x1, float y1, float x2, float y2) {
  const auto r = [](float v) { return std::round(v * 1000.0f) / 1000.0f + 0.0f; };
  char a[48], b[48];
  std::snprintf(a, sizeof a, "(%.3f %.3f)", r(x1), r(y1));
  std::snprintf(b, sizeof b, "(%.3f %.3f)", r(x2), r(y2));
  return std::string(a) < std::string(b) ? std::string(a) + "-" + b : std::string(b) + "-" + a;
}

// The outline of the rectangle [x0, x1] x [y0, y1], sorted.
std::vector<std::string> rectangle(float x0, float y0, float x1, float y1) {
  std::vector<std::string> lines = {lineText(x0, y0, x1, y0), lineText(x1, y0, x1, y1),
                                    lineText(x1, y1, x0, y1), lineText(x0, y1, x0, y0)};
  std::sort(lines.begin(), lines.end());
  return lines;
}

class SectionViewsInFrame : public talvo_test::CadFrameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startOnEmptyPlan("sections"));
    for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"})
      std::filesystem::remove(dir_ + "/schnitt" + extension);
  }
  void TearDown() override {
    global_KommandoModus = 0;
    CadFrameTest::TearDown();
  }

  static void box(P lo, P hi) {
    const auto face = [&](float z) {
      return talvo_test::writeOutline(
          {{lo[0], lo[1], z}, {hi[0], lo[1], z}, {hi[0], hi[1], z}, {lo[0], hi[1], z}},
          APPLICATION_NORMAL_SURFACE);
    };
    long bottom = face(lo[2]), top = face(hi[2]), made = 0;
    addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "", &made);
  }

  void show() {
    zeichnung.drawingModified = 0;
    qmCAD_DisplayDrawing(area_, 1);
  }

  // Command `command` from its start through the points, into the drawing
  // "schnitt"; `finished` when a section drawing is expected (then "Nein"
  // to going on in it), else one notice is awaited. No answer may be left
  // over.
  void section(short command, const std::vector<P>& points, bool finished) {
    const bool exists = std::filesystem::exists(dir_ + "/schnitt.iii");
    qm_QueueAnswer(-1);  // the chooser, with the name below
    qm_QueueTextAnswer((dir_ + "/schnitt.iii").c_str());
    if (exists) qm_QueueAnswer(-1);  // overwrite it
    ASSERT_EQ(new_erzeugeschnittansicht(area_, command, kPhaseStart, 0, 0, 0, kPointMotion), -1);
    EXPECT_EQ(global_times, 1);
    // "Wollen Sie in dieser Zeichnung … weiterarbeiten?", or the notice.
    qm_QueueAnswer(finished ? 0 : -1);
    for (const P& p : points) {
      new_erzeugeschnittansicht(area_, command, kPhaseStep, p[0], p[1], p[2], kPointMotion);
      new_erzeugeschnittansicht(area_, command, kPhaseStep, p[0], p[1], p[2], kPointGiven);
    }
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(global_KommandoModus, 0);
    EXPECT_EQ(global_times, 1);
    EXPECT_EQ(talvosys.rubberBandOn, 0);
    EXPECT_STREQ(talvosys.drawingName, "plan");
  }

  // The lines of the section drawing, sorted.
  std::vector<std::string> sectionLines() {
    vdisk_fflushall();
    const auto index = talvo_test::readBytes(dir_ + "/schnitt.iii");
    const auto data = talvo_test::readBytes(dir_ + "/schnitt.ddd");
    std::vector<std::string> lines;
    for (long n = 1; talvo_test::fixtureRecordPosition(n) + 23 <= index.size(); ++n) {
      const auto r = talvo_test::parseIndexRecord(index, n);
      if (r.geometryKind != GEOMETRY_LINE) continue;
      const auto l = talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset));
      lines.push_back(lineText(l.start[0], l.start[1], l.end[0], l.end[1]));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  static std::array<double, 3> helpRow(int row) {
    return {globalhelpmx[dim2(&globalhelpmx_ad, row, 1)], globalhelpmx[dim2(&globalhelpmx_ad, row, 2)],
            globalhelpmx[dim2(&globalhelpmx_ad, row, 3)]};
  }
};

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  std::sort(all.begin(), all.end());
  return all;
}

// 65 through a point: horizontal, what lies below kept, seen from above.
TEST_F(SectionViewsInFrame, OnePointSectionKeepsWhatLiesBelowSeenFromAbove) {
  box({-1, -1, 0}, {1, 1, 1});      // cut
  box({2, 0.5f, 0.7f}, {3, 1, 1});  // above the cut: gone
  box({2, -2, 0}, {3, -1, 0.3f});   // below the cut: kept
  show();
  section(cmd::Cut1PCreate, {{0, 0, 0.5f}}, true);
  EXPECT_EQ(talvosys.cutMode, 2);
  EXPECT_EQ(helpRow(1), (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(helpRow(3), (std::array<double, 3>{0, 0, 1}));
  const auto lines = sectionLines();
  EXPECT_EQ(lines, joined({rectangle(-1, -1, 1, 1), rectangle(2, -2, 3, -1)}));
  EXPECT_FALSE(std::filesystem::exists(std::string(talvosys.directory[SYSDIR_TMP]) +
                                       "/temp_sol.sol_planes"));
}

// 67 through three points and a direction point: the half on the
// direction point's side, in the window's own view (plan).
TEST_F(SectionViewsInFrame, ThreePointSectionKeepsTheDirectionPointsSide) {
  box({-1, -1, 0}, {1, 1, 1});
  show();
  section(cmd::Cut3PCreate, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, true);
  EXPECT_EQ(helpRow(1), (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(helpRow(3), (std::array<double, 3>{0, 1, 0}));
  EXPECT_EQ(sectionLines(), rectangle(-1, -1, 1, 0));
  // The direction point on the other side keeps the other half.
  section(cmd::Cut3PCreate, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, true);
  EXPECT_EQ(helpRow(3), (std::array<double, 3>{0, -1, 0}));
  EXPECT_EQ(sectionLines(), rectangle(-1, 0, 1, 1));
}

// Each case shows its notice ("Dieses ist keine definierte Ebene.", "Der
// Richtungspunkt darf nicht in der gleichen Ebene liegen.", "Die Zeichnung
// ist leer.", each waiting for its answer) and asks for the first point
// again without a section drawing.
TEST_F(SectionViewsInFrame, BadPointsOrAnEmptyDrawingMakeNoSection) {
  struct Case {
    const char* name;
    bool solid;
    short command;
    std::vector<P> points;
  };
  const std::vector<Case> cases = {
      {"collinear points", true, cmd::Cut3PCreate, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
      {"direction point in the plane", true, cmd::Cut3PView2CutCreate,
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 0, 3}}},
      {"empty drawing", false, cmd::Cut1PCreate, {{0, 0, 0.5f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.solid) box({-1, -1, 0}, {1, 1, 1});
    show();
    section(c.command, c.points, false);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/schnitt.iii"));
    // Empty again for the next case.
    if (c.solid) {
      closescreenfile();
      closecadfile();
      talvo_test::openPlanInWindowOne(area_, dir_, FixtureDrawing{});
      cadfile2z();
    }
  }
}

// Phase 5 gives the window back its perspective.
TEST_F(SectionViewsInFrame, EndRestoresThePerspective) {
  WindowRecord& window = fenster[zeichnung.currentWindow];
  window.perspective = 1;
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((dir_ + "/schnitt.iii").c_str());
  ASSERT_EQ(new_erzeugeschnittansicht(area_, cmd::Cut3PCreate, kPhaseStart, 0, 0, 0, kPointMotion),
            -1);
  window.perspective = 0;
  new_erzeugeschnittansicht(area_, cmd::Cut3PCreate, kPhaseEnd, 0, 0, 0, kPointMotion);
  EXPECT_EQ(window.perspective, 1);
  EXPECT_EQ(talvosys.rubberBandOn, 0);
}

}  // namespace section_views_test
