// The surface drawings derived from the 3D model in the CAD frame: the
// facade development (118) and the planes or triangles as surfaces (124,
// 125) on a drawing of a textured box and a free line, the chooser and the
// questions answered from the queue, the target read back.
#include "frame_drawing.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "command_numbers.h"
#include "derived_views.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "solid_writers.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace derived_views_test {

// What a target drawing holds: per surface its line count, its area and its
// attribute text.
struct SurfaceSummary {
  int surfaces = 0;
  std::map<int, int> byLineCount;  // lines -> surfaces
  double area = 0;
  std::map<std::string, int> byAttribute;
  double topNormalZ = 0;  // of the surfaces at z = 1, by their line order
};

class SurfaceDrawingsInFrame : public talvo_test::CadFrameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startOnEmptyPlan("surfaces"));
    // A unit cube carrying a texture and a free line beside it.
    const auto face = [](float z) {
      return talvo_test::writeOutline({{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}},
                                      APPLICATION_NORMAL_SURFACE);
    };
    long bottom = face(0), top = face(1), made = 0;
    addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "txt=ziegel,/tex;", &made);
    cadindex.applicationType = APPLICATION_NORMAL;
    functionaddnewline_lng(3, 0, 0, 4, 0, 0, 1, "black", "opaque", 1, 1, 1, "");
    zeichnung.drawingModified = 0;
    qmCAD_DisplayDrawing(area_, 1);
  }
  void TearDown() override {
    global_KommandoModus = 0;
    CadFrameTest::TearDown();
  }

  // Answers for the chooser naming <dir_>/flaechen and, after the
  // command's own answers, "Nein" to going on in the new drawing.
  void queueTarget() {
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer((dir_ + "/flaechen.iii").c_str());
  }

  // The surfaces of <dir_>/flaechen; the drawing "plan" stays current.
  SurfaceSummary targetSurfaces() {
    SurfaceSummary summary;
    pushpoptalvosystem(0);
    EXPECT_TRUE(opencadfile(area_, dir_.c_str(), "flaechen"));
    for (long n = 1; n <= functiongetmaxrecords_lng(); ++n) {
      if (functionreadindex_short(&n) != -1 || cadindex.geometryKind != GEOMETRY_SURFACE) continue;
      EXPECT_EQ(cadindex.applicationType, APPLICATION_NORMAL_SURFACE) << n;
      std::string attribute;
      if (cadindex.attributeLength > 0) {
        readattribut();
        attribute.assign(attribut, static_cast<std::size_t>(cadindex.attributeLength));
      }
      short hasArcs = 0;
      if (functionreadsurf_short(nullptr, 1, &hasArcs, nullptr) != -1) continue;
      ++summary.surfaces;
      ++summary.byAttribute[attribute];
      const int lines = talvosys.lineRangeEnd - talvosys.lineRangeStart + 1;
      ++summary.byLineCount[lines];
      double normal[3] = {};
      for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i) {
        const ModelPoint& p = workPoint(workLine(i).startPoint);
        const ModelPoint& q = workPoint(workLine(i).endPoint);
        normal[0] += (p.y - q.y) * (p.z + q.z);
        normal[1] += (p.z - q.z) * (p.x + q.x);
        normal[2] += (p.x - q.x) * (p.y + q.y);
      }
      bool top = true;
      for (int i = talvosys.lineRangeStart; i <= talvosys.lineRangeEnd; ++i)
        top = top && std::fabs(workPoint(workLine(i).startPoint).z - 1) < 1e-5f;
      if (top) summary.topNormalZ += normal[2];
      summary.area += std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] +
                                normal[2] * normal[2]) / 2;
    }
    closecadfile();
    pushpoptalvosystem(1);
    return summary;
  }
};

TEST_F(SurfaceDrawingsInFrame, FacadeTakesEveryPlaneAndSwitchesToPlacing) {
  zeichnung.evalFacadeOpenings = 1;
  queueTarget();
  qm_QueueAnswer(-1);  // "Öffnungen in Außenfläche"
  qm_QueueAnswer(0);   // not on in the new drawing
  fassadenabwicklung(area_);
  const short requested = global_KommandoModus;
  global_KommandoModus = 0;
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(requested, cmd::ManipPlan);
  EXPECT_STREQ(talvosys.drawingName, "plan");
  const SurfaceSummary s = targetSurfaces();
  // Six faces and the free line's plane with its one line; no textures.
  EXPECT_EQ(s.surfaces, 7);
  EXPECT_EQ(s.byLineCount, (std::map<int, int>{{1, 1}, {4, 6}}));
  EXPECT_NEAR(s.area, 6, 1e-5);
  EXPECT_EQ(s.byAttribute, (std::map<std::string, int>{{"", 7}}));
  EXPECT_NEAR(s.topNormalZ, 2, 1e-5);  // the planes' own order: outwards
  EXPECT_FALSE(std::filesystem::exists(std::string(talvosys.directory[SYSDIR_TMP]) +
                                       "/tempsolidfile.sol_planes"));
}

TEST_F(SurfaceDrawingsInFrame, SolidsOnlyFacadeLeavesTheLineOut) {
  zeichnung.evalFacadeOpenings = 2;
  queueTarget();
  qm_QueueAnswer(-1);
  qm_QueueAnswer(0);
  fassadenabwicklung(area_);
  global_KommandoModus = 0;
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(targetSurfaces().byLineCount, (std::map<int, int>{{4, 6}}));
}

// 124 writes the planes with their texture, 125 their triangles; neither
// writes the free line's single-edge plane.
TEST_F(SurfaceDrawingsInFrame, PlanesOrTrianglesAsTexturedSurfaces) {
  struct Case {
    short command;
    std::map<int, int> byLineCount;
  };
  for (const Case& c : {Case{cmd::Drawing2Surfaces, {{4, 6}}}, Case{cmd::Drawing2Triangles, {{3, 12}}}}) {
    SCOPED_TRACE(c.command);
    for (const char* extension : {".iii", ".ddd", ".sss", ".xpm"})
      std::filesystem::remove(dir_ + "/flaechen" + extension);
    zeichnung.evalEntitySelection = 1;
    queueTarget();
    if (c.command == cmd::Drawing2Surfaces) qm_QueueAnswer(-1);  // "Verwendete Einträge"
    qm_QueueAnswer(0);
    solid2newsurfaces(area_, c.command);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(global_KommandoModus, 0);
    const SurfaceSummary s = targetSurfaces();
    EXPECT_EQ(s.byLineCount, c.byLineCount);
    EXPECT_NEAR(s.area, 6, 1e-5);
    EXPECT_EQ(s.byAttribute, (std::map<std::string, int>{{"txt=ziegel,/tex;", s.surfaces}}));
    EXPECT_NEAR(s.topNormalZ, -2, 1e-5);  // reversed
  }
  EXPECT_TRUE(std::filesystem::exists(std::string(talvosys.directory[SYSDIR_TMP]) +
                                      "/plan_tria.sol_planes"));
}

}  // namespace derived_views_test
