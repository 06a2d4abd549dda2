// Geometry of the cursor calculation: the direction test, the model segment
// behind a display entry of a drawn fixture (line and surface edge), the
// depth of a point on a viewed line by view, and the third point of a plane.
#include "display_list_fixture.h"
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "cursor_geometry.h"
#include "display_list.h"
#include "drawing_services.h"
#include "view_geometry.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

using talvo_test::FixtureDrawing;
using talvo_test::FixtureLine;

namespace {

// Gives each test four windows in plan view with window 1 current. The cursor functions take their
// view from the current window and its record, so a test changes the view through view() and then
// calls the function. NEXTPOINT, by which a plane point is handed on, starts cleared.
class CursorGeometry : public talvo_test::WindowDrawingTest {
 protected:
  void SetUp() override {
    WindowDrawingTest::SetUp();
    useDisplayListSettings();
    for (short w = 1; w <= 4; ++w) view(w, kViewPlan);
    // view() makes its window the current one, so the loop leaves window 4 current.
    zeichnung.currentWindow = 1;
    // With this setting at 0 no third plane point is given at all.
    zeichnung.Prefere2D = 1;
    NEXTPOINT = 0;
  }
  static void view(short window, short number) {
    // objektmatrix() has no window parameter, so the current window and its view number must be
    // set before it is called.
    zeichnung.currentWindow = window;
    fenster[window].viewNumber = number;
    fenster[window].perspective = 0;
    objektmatrix(0, 0, 0);
  }
};

TEST(CursorDirections, ParallelInEitherSenseAndDegenerateSegments) {
  struct Case {
    float a[4], b[4];
    short parallel;
    const char* shows;
  };
  // The segments are x1, y1, x2, y2, and -1 means parallel. Slopes 1 and 1.01 still match, 0 and
  // 0.005 do not: a slope counts as zero only below a much smaller limit, which 0.00005 meets. A
  // segment too short to have a direction counts as parallel to anything.
  const Case cases[] = {
      {{0, 0, 1, 1}, {5, 0, 7, 2}, -1, "same direction"},
      {{0, 0, 1, 1}, {7, 2, 5, 0}, -1, "opposite sense"},
      {{0, 0, 1, 0}, {0, 3, -4, 3}, -1, "horizontal both ways"},
      {{0, 0, 1, 1}, {0, 0, 1, -1}, 0, "mirrored diagonal"},
      {{0, 0, 1, 0}, {0, 0, 0, 1}, 0, "perpendicular"},
      {{0, 0, 1, 0}, {0, 0, 1, 0.02f}, 0, "slope beyond the tolerance"},
      {{0, 0, 1, 0}, {0, 0, 1, 0.005f}, 0, "a slope that is not zero"},
      {{0, 0, 1, 0}, {0, 0, 1, 0.00005f}, -1, "a slope below the zero limit"},
      {{0, 0, 1, 1}, {0, 0, 1, 1.01f}, -1, "directions within the tolerance"},
      {{0, 0, 0.00005f, 0}, {0, 0, 0, 1}, -1, "a segment too short"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(functionlinienparallel_short(&c.a[0], &c.a[1], &c.a[2], &c.a[3], &c.b[0], &c.b[1],
                                           &c.b[2], &c.b[3]),
              c.parallel)
        << c.shows;
}

TEST_F(CursorGeometry, ThirdPlanePointByViewAndKind) {
  struct Case {
    short view;
    std::uint8_t kind;
    float x, y, z;
  };
  // The plane's first two points are (0, 0, 0) and (1, 0, 0); the third is the second moved by one
  // unit along an axis. In plan view kind 0 moves it along y to (1, 1, 0) and kind 1 along z to
  // (1, 0, 1); from the right, kind 1 moves it back along x to (0, 0, 0).
  const Case cases[] = {
      {kViewPlan, 0, 1, 1, 0},  {kViewPlan, 1, 1, 0, 1},  {kView90, 0, 1, 1, 0},
      {kViewFront, 0, 1, 0, 1}, {kViewBack, 1, 1, -1, 0}, {kViewRight, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    view(1, c.view);
    // Cleared for each case, so that the 1 checked below comes from this call.
    NEXTPOINT = 0;
    float x = -9, y = -9, z = -9;
    ASSERT_EQ(GetThirdPlanePositionPoint(c.kind, 0, 0, 0, 1, 0, 0, &x, &y, &z), 1) << c.view;
    EXPECT_FLOAT_EQ(x, c.x) << c.view << " kind " << int(c.kind);
    EXPECT_FLOAT_EQ(y, c.y) << c.view << " kind " << int(c.kind);
    EXPECT_FLOAT_EQ(z, c.z) << c.view << " kind " << int(c.kind);
    EXPECT_EQ(NEXTPOINT, 1);
    EXPECT_FLOAT_EQ(NEXTPOINT_x, x);
    EXPECT_FLOAT_EQ(NEXTPOINT_z, z);
  }
  // Refused: an axonometric view, coincident points, "Prefere2D" off.
  float x = -9, y = -9, z = -9;
  NEXTPOINT = 0;
  view(1, kViewAxonometric);
  EXPECT_EQ(GetThirdPlanePositionPoint(0, 0, 0, 0, 1, 0, 0, &x, &y, &z), 0);
  view(1, kViewPlan);
  // The points differ by a millionth in z only, which is too little to span a plane.
  EXPECT_EQ(GetThirdPlanePositionPoint(0, 1, 0, 0, 1, 0, 0.000001f, &x, &y, &z), 0);
  zeichnung.Prefere2D = 0;
  EXPECT_EQ(GetThirdPlanePositionPoint(0, 0, 0, 0, 1, 0, 0, &x, &y, &z), 0);
  // A refused call leaves the output values and the NEXTPOINT mark as they were.
  EXPECT_FLOAT_EQ(x, -9);
  EXPECT_EQ(NEXTPOINT, 0);
}

TEST_F(CursorGeometry, DepthOnAViewedLineFollowsTheView) {
  const float anchor = 7, sx = 0, sy = 0, sz = 0, ex = 4, ey = 1, ez = 8;
  const float steepX = 0, steepY = 4;
  float x = 2, y = 0.5f, outX = 0, outY = 0, outZ = 0;
  // The line rises from depth 0 to 8, but an orthogonal view can't show depth, so the point takes
  // over the anchor's 7.
  passeaufviewmodean(&x, &y, &anchor, &sx, &sy, &sz, &ex, &ey, &ez, &outX, &outY, &outZ);
  EXPECT_FLOAT_EQ(outZ, 7) << "plan view: the anchor's depth";
  EXPECT_FLOAT_EQ(outX, 2);
  EXPECT_FLOAT_EQ(outY, 0.5f);
  view(1, kViewAxonometric);
  passeaufviewmodean(&x, &y, &anchor, &sx, &sy, &sz, &ex, &ey, &ez, &outX, &outY, &outZ);
  // x = 2 is half of the extent of 4, so the depth is half of 8.
  EXPECT_FLOAT_EQ(outZ, 4) << "along x, the longer extent";
  y = 1;
  passeaufviewmodean(&x, &y, &anchor, &sx, &sy, &sz, &steepX, &steepY, &ez, &outX, &outY, &outZ);
  // This line has no extent in x, so y decides: 1 of 4 gives a quarter of 8.
  EXPECT_FLOAT_EQ(outZ, 2) << "along y, the longer extent";
  // Start and end coincide in x and y. There is no extent to divide by, and the start's depth is
  // returned.
  passeaufviewmodean(&x, &y, &anchor, &sx, &sy, &sz, &sx, &sy, &ez, &outX, &outY, &outZ);
  EXPECT_FLOAT_EQ(outZ, 0) << "a line seen end-on gives its start";
  view(1, kViewPlan);
  fenster[1].perspective = 1;
  passeaufviewmodean(&x, &y, &anchor, &sx, &sy, &sz, &ex, &ey, &ez, &outX, &outY, &outZ);
  EXPECT_FLOAT_EQ(outZ, 4) << "perspective: the line's own depth";
}

TEST_F(CursorGeometry, ModelSegmentOfALineAndOfASurfaceEdge) {
  FixtureDrawing drawing;
  FixtureLine line;
  line.start[0] = 1, line.start[1] = 2, line.start[2] = 3;
  line.end[0] = 4, line.end[1] = 5, line.end[2] = 6;
  drawing.addLine(line);
  drawing.write(dir_, "plan");
  open();
  openDisplayList();
  qmCAD_DisplayDrawing(nullptr, 1);
  // Entry 1 has to be the drawn line, because the surface is put in by hand as entry 2.
  ASSERT_EQ(talvosys.displayEntryCount, 1);
  // A surface entry of four corners behind it, written as the display list
  // keeps it.
  const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  picsurf.edgeCount = 4;
  for (int i = 0; i < 4; ++i) {
    picsurf.edges[i] = DisplaySurfaceEdge{};
    picsurf.edges[i].x = corners[i][0];
    picsurf.edges[i].y = corners[i][1];
  }
  // The surface is stored as surface record 1, and the index entry below refers to it by kind and
  // number. It doesn't collide with the line, whose kind is different.
  putpicsurf(1);
  picindex = DisplayIndexRecord{};
  picindex.displayKind = DISPLAY_KIND_SURFACE;
  picindex.modelIndex = 2;
  picindex.record = 1;
  putpicindex(2);
  // Raising the count makes entry 2 valid; entry 3 remains out of range, as checked at the end.
  talvosys.displayEntryCount = 2;

  ASSERT_EQ(getpicindex4picline(1, 1), 1);
  EXPECT_EQ(picindex.displayKind, DISPLAY_KIND_LINE);
  EXPECT_FLOAT_EQ(picline.x1, 1);
  EXPECT_FLOAT_EQ(picline.z2, 6);

  // Edge 1 runs from corner 1 to corner 2, counted from 0: (10, 0) to (10, 10). The segment is
  // returned in the global picline, just as for a line.
  ASSERT_EQ(getpicindex4picline(2, 1), 1);
  EXPECT_EQ(picindex.displayKind, DISPLAY_KIND_SURFACE);
  EXPECT_FLOAT_EQ(picline.x1, 10);
  EXPECT_FLOAT_EQ(picline.y1, 0);
  EXPECT_FLOAT_EQ(picline.x2, 10);
  EXPECT_FLOAT_EQ(picline.y2, 10);
  // Edge 3 starts at the last corner and has to wrap round to corner 0.
  ASSERT_EQ(getpicindex4picline(2, 3), 1) << "the last edge closes the contour";
  EXPECT_FLOAT_EQ(picline.x1, 0);
  EXPECT_FLOAT_EQ(picline.y1, 10);
  EXPECT_FLOAT_EQ(picline.x2, 0);
  EXPECT_FLOAT_EQ(picline.y2, 0);

  EXPECT_EQ(getpicindex4picline(3, 1), 0) << "no such entry";
  EXPECT_EQ(getpicindex4picline(2, 99), 0) << "no such edge";
}

struct Cursor3 {
  float x, y, z;
};

// The cursor point for a pointer position, anchor (0, 0, 0) with the
// rubber band on, plan view of window 1.
Cursor3 cursorAt(float x, float y, short catchMode, unsigned char catchOff = 0,
                 unsigned char ctrl = 0) {
  // Values that no test expects, so an output the calculation failed to write is noticed.
  Cursor3 c{-99, -99, -99};
  calccursor(nullptr, x, y, &c.x, &c.y, &c.z, catchOff, ctrl, 0, catchMode);
  return c;
}

Cursor3 polar(float length, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180;
  return {length * std::cos(a), length * std::sin(a), 0};
}

// Works without a drawing, so nothing can be caught and only the grid, the angle steps and the
// length steps act on the point. All of them measure from the anchor at the origin, in steps of 45
// degrees and, in modes that use the grid, of 0.25.
class CursorSteps : public CursorGeometry {
 protected:
  void SetUp() override {
    CursorGeometry::SetUp();
    talvosys.currentPoint[0] = talvosys.currentPoint[1] = talvosys.currentPoint[2] = 0;
    // The rubber band being on is what makes the current point an anchor for the angle steps.
    talvosys.rubberBandOn = -1;
    global_orthogonalmoeglich = 0;
    zeichnung.Grid_Steps = 0.25f;
    zeichnung.Flag_UseOrtho = 0;
    zeichnung.Ortho_Angle = std::numbers::pi_v<float> / 4;
    zeichnung.orthoBaseAngle = 0;
    zeichnung.orthoLength = 0;
  }
};

TEST_F(CursorSteps, GridRoundsHalvesAwayFromZeroUnlessCatchIsOff) {
  struct Case {
    float in, out;
    short mode;
    unsigned char off;
  };
  // 0.125 is half a step and goes outwards to 0.25, its negative to -0.25; 0.3 is 1.2 steps and
  // goes to 0.25. With catching off, or in the modes 2 and 7, the value passes unchanged.
  const Case cases[] = {
      {0.125f, 0.25f, 0, 0}, {-0.125f, -0.25f, 0, 0}, {0.3f, 0.25f, 0, 0},
      {0.3f, 0.3f, 0, 1},    {0.3f, 0.3f, 2, 0},      {0.3f, 0.3f, 7, 0},
  };
  for (const Case& c : cases) {
    const Cursor3 p = cursorAt(c.in, c.in, c.mode, c.off);
    EXPECT_NEAR(p.x, c.out, 1e-6) << c.in << " mode " << c.mode << " off " << int(c.off);
    EXPECT_NEAR(p.y, c.out, 1e-6) << c.in << " mode " << c.mode << " off " << int(c.off);
    EXPECT_FLOAT_EQ(p.z, 0);
  }
}

TEST_F(CursorSteps, AngleStepsFromTheBaseAngle) {
  zeichnung.Flag_UseOrtho = 1;
  struct Case {
    float degrees, expected;
  };
  // The nearest multiple of 45 wins: 23 lies just above the middle at 22.5 and goes up, 22 goes
  // down, and 350 wraps round to 0.
  for (const Case c : {Case{23, 45}, Case{22, 0}, Case{350, 0}, Case{100, 90}, Case{200, 180}}) {
    const Cursor3 in = polar(2, c.degrees), out = polar(2, c.expected);
    // Mode 2 leaves out the grid, which would otherwise move the stepped point once more.
    const Cursor3 p = cursorAt(in.x, in.y, 2);
    EXPECT_NEAR(p.x, out.x, 1e-4) << c.degrees;
    EXPECT_NEAR(p.y, out.y, 1e-4) << c.degrees;
  }
  // Ctrl inverts the mode for one call only.
  const Cursor3 in = polar(2, 23);
  EXPECT_NEAR(cursorAt(in.x, in.y, 2, 0, 1).x, in.x, 1e-5);
  EXPECT_EQ(zeichnung.Flag_UseOrtho, 1);
  // A base angle of 10 degrees: steps at 10, 55, ...
  zeichnung.orthoBaseAngle = 10 * std::numbers::pi_v<float> / 180;
  // Measured from the base, 40 degrees are 30, which step to 45; adding the base gives 55.
  const Cursor3 p = cursorAt(polar(2, 40).x, polar(2, 40).y, 2);
  EXPECT_NEAR(p.x, polar(2, 55).x, 1e-4);
}

TEST_F(CursorSteps, LengthIsCutDownToWholeSteps) {
  zeichnung.Flag_UseOrtho = 1;
  zeichnung.orthoLength = 0.5f;
  // 1.2 holds 2.4 steps of 0.5, and the fraction is dropped, which leaves 1.0.
  const Cursor3 p = cursorAt(1.2f, 0, 2);
  EXPECT_NEAR(p.x, 1.0f, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
  // Rounding would take 0.49 up to a full step; cutting leaves none, so the point falls onto the
  // anchor.
  const Cursor3 q = cursorAt(0, 0.49f, 1);
  EXPECT_NEAR(q.y, 0, 1e-6) << "below one step: on the anchor";
}

TEST_F(CursorSteps, OrthogonalModeOnlyInOrthogonalViewsWithAnAnchor) {
  zeichnung.Flag_UseOrtho = 1;
  const Cursor3 in = polar(2, 23);
  view(1, kViewAxonometric);
  EXPECT_NEAR(cursorAt(in.x, in.y, 2).y, in.y, 1e-4) << "view 6";
  // Ctrl inverts the mode, but must not bring the angle steps into this view either.
  EXPECT_NEAR(cursorAt(in.x, in.y, 2, 0, 1).y, in.y, 1e-4) << "view 6 with Ctrl";
  view(1, kViewPlan);
  talvosys.rubberBandOn = 0;
  EXPECT_NEAR(cursorAt(in.x, in.y, 2).y, in.y, 1e-5) << "no rubber band";
  // Stands in for the rubber band: the angle steps work again although the band is still off.
  global_orthogonalmoeglich = 1;
  EXPECT_NEAR(cursorAt(in.x, in.y, 2).y, polar(2, 45).y, 1e-4) << "the command allows it";
}

TEST_F(CursorSteps, GridCorrectionBringsTheStepBackOntoTheGrid) {
  zeichnung.Flag_UseOrtho = 1;
  zeichnung.Grid_Steps = 1;
  // 40 degrees at length 3 goes to 45 degrees (2.12, 2.12): along the ray
  // back to the grid at (2, 2).
  const Cursor3 in = polar(3, 40);
  // Mode 0 keeps the grid active after the angle step, unlike the mode 2 used in the tests above.
  const Cursor3 p = cursorAt(in.x, in.y, 0);
  EXPECT_NEAR(p.x, 2, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
}

TEST_F(CursorSteps, CursorPixelOfTheResult) {
  fenster[1].scale = 20;
  fenster[1].offsetX = fenster[1].centerX;
  fenster[1].offsetY = fenster[1].centerY;
  cursorAt(1.1f, 2.1f, 0);
  // The pixel belongs to the point after the grid: 1.1 and 2.1 become 1 and 2, which at 20 pixels
  // per unit lie 20 and 40 pixels from the centre.
  EXPECT_EQ(talvosys.cursorScreenX, fenster[1].centerX + 20);
  EXPECT_EQ(talvosys.cursorScreenY, fenster[1].centerY + 40);
}

// show() draws lines so that window 1 gets its pick records, and catchAt() then asks for the
// cursor near them. Catching compares pixels, so the tests fix the scale at 20 pixels per unit and
// the reach at 19 pixels, a little less than one unit. Division points are off at first.
class CursorCatching : public CursorSteps {
 protected:
  void SetUp() override {
    CursorSteps::SetUp();
    talvosys.screenWidth = 1280;
    zeichnung.Cursor_Focus = 0.015f;  // 19 pixels
    // One part and a segment length of 0 leave a line undivided, so only ends, crossings and feet
    // can be caught.
    zeichnung.CURSOR_CATCH_PARTS = 1;
    zeichnung.CURSOR_CATCH_SEGMENT_LENGTH = 0;
    zeichnung.OPENGL_Line_Opaque = 1;
    for (short w = 1; w <= 4; ++w) {
      fenster[w].scale = 20;
      fenster[w].offsetX = fenster[w].centerX;
      fenster[w].offsetY = fenster[w].centerY;
    }
  }
  // Draws the lines at 20 pixels to the metre, the origin in the centre.
  void show(const std::vector<std::array<float, 6>>& lines) {
    FixtureDrawing drawing;
    for (const auto& l : lines) {
      FixtureLine line;
      line.start[0] = l[0], line.start[1] = l[1], line.start[2] = l[2];
      line.end[0] = l[3], line.end[1] = l[4], line.end[2] = l[5];
      drawing.addLine(line);
    }
    drawing.write(dir_, "plan");
    open();
    openDisplayList();
    qmCAD_DisplayDrawing(nullptr, 0);
    // Without pick records a catch would return the pointer position, and the tests would fail for
    // a misleading reason.
    ASSERT_GT(fenster[1].pickRecordCount, 0);
  }
  // Catching at the model position (x, y) of the view plane.
  static Cursor3 catchAt(float x, float y, unsigned char windows = 0) {
    const WindowRecord& w = fenster[1];
    // The pointer's pixel has to be set before the call, because the records are compared with it
    // and not with x and y. The cast cuts off fractions of a pixel.
    talvosys.cursorScreenX = static_cast<std::int16_t>(w.offsetX + x * w.scale);
    talvosys.cursorScreenY = static_cast<std::int16_t>(w.offsetY + y * w.scale);
    Cursor3 c{-99, -99, -99};
    calccursor(nullptr, x, y, &c.x, &c.y, &c.z, 0, 0, windows, 1);
    return c;
  }
};

// A macro and not a function, so that a failure is reported at the line of the test; the do-while
// makes it a single statement.
#define EXPECT_POINT(p, ex, ey, ez)      \
  do {                                   \
    EXPECT_NEAR((p).x, ex, 1e-3);        \
    EXPECT_NEAR((p).y, ey, 1e-3);        \
    EXPECT_NEAR((p).z, ez, 1e-3);        \
  } while (false)

TEST_F(CursorCatching, EndsCrossingsAndTheNearestLine) {
  show({{0, 0, 0, 5, 0, 0}, {5, 0, 0, 5, 5, 0}, {1, -3, 0, 4, 3, 0}});
  EXPECT_POINT(catchAt(5.3f, 0.2f), 5, 0, 0);  // the shared end, no crossing
  // (1,-3)-(4,3) crosses y = 0 at x = 2.5.
  EXPECT_POINT(catchAt(2.6f, 0.3f), 2.5f, 0, 0);
  // Near the middle of the vertical line only: its foot.
  EXPECT_POINT(catchAt(5.4f, 2.6f), 5, 2.6f, 0);
  // Nothing near: the point as it came.
  EXPECT_POINT(catchAt(8, 8), 8, 8, 0);
  // Without reach nothing is caught: the position that gave the shared end above now comes back as
  // it is.
  zeichnung.Cursor_Focus = 0;
  EXPECT_POINT(catchAt(5.3f, 0.2f), 5.3f, 0.2f, 0);
}

TEST_F(CursorCatching, MoreThan512CandidatesAreCutOff) {
  // Crossing lines in turn, each not nearer than the one of its direction
  // before: every record is held until the list is full.
  std::vector<std::array<float, 6>> lines;
  for (int i = 0; i < 300; ++i) {
    lines.push_back({-2, 1, 0, 2, 1, 0});
    lines.push_back({1, -2, 0, 1, 2, 0});
  }
  show(lines);
  // Makes sure that there are more records than the 512 the candidate list takes; otherwise its
  // cut-off would not be tested.
  ASSERT_EQ(fenster[1].pickRecordCount, 600);
  // The crossing at (1, 1) must still be found from the candidates that were kept.
  EXPECT_POINT(catchAt(1.1f, 1.15f), 1, 1, 0);
}

TEST_F(CursorCatching, AnEndBeatsACrossingAtTheSameDistance) {
  // The end (2, 1) of the short line and the crossing (2, 0) of the others
  // both lie 10 pixels from the cursor (2, 0.5).
  show({{0, 0, 0, 4, 0, 0}, {1, -1, 0, 3, 1, 0}, {1, 1, 0, 2, 1, 0}});
  // The crossing lies 6 pixels away and the end 14, so distance decides before the kind of point
  // does.
  EXPECT_POINT(catchAt(2, 0.3f), 2, 0, 0);  // the crossing alone is nearer
  EXPECT_POINT(catchAt(2, 0.5f), 2, 1, 0);
}

TEST_F(CursorCatching, OrthogonalRayMeetsTheNearestLine) {
  show({{2, -3, 0, 2, 3, 0}});
  // With the mode on, the result is where the ray meets the line, (2, 0), and not the foot (2,
  // 0.19) next to the pointer.
  zeichnung.Flag_UseOrtho = 1;
  // 5 degrees off the x axis: stepped onto it, then onto the line x = 2.
  EXPECT_POINT(catchAt(2.2f, 0.19f), 2, 0, 0);
}

TEST_F(CursorCatching, DivisionPointsByPartsOrBySegmentLength) {
  show({{0, 0, 0, 3.5f, 0, 0}});
  zeichnung.CURSOR_CATCH_PARTS = 2;
  // Two parts of 3.5 meet at 1.75, about 4 pixels from the pointer.
  EXPECT_POINT(catchAt(1.8f, 0.2f), 1.75f, 0, 0);
  // Back to one part, so that the points below come from the segment length alone.
  zeichnung.CURSOR_CATCH_PARTS = 1;
  zeichnung.CURSOR_CATCH_SEGMENT_LENGTH = 1;
  zeichnung.Cursor_Focus = 0.004f;  // 5 pixels: the end at 3.5 lies beyond
  // The pointer is 2 and 4 pixels off, about 4.5 in all and just within the reach of 5. From 3.1
  // the line's end is 8 pixels away and can't interfere.
  for (float at : {1.0f, 2.0f, 3.0f}) EXPECT_POINT(catchAt(at + 0.1f, 0.2f), at, 0, 0);
}

TEST_F(CursorCatching, EndDepthByViewAndStaleRecords) {
  show({{0, 0, 2, 4, 0, 2}});
  // The line lies at depth 2 and the anchor at 1, so the two can be told apart in the result.
  talvosys.currentPoint[2] = 1;
  EXPECT_POINT(catchAt(4.2f, 0.1f), 4, 0, 1);  // plan view: the anchor's depth
  // The display line moved since it was drawn: its record is stale.
  std::int32_t entry = 1;
  // Loads entry 1 into the global picindex, whose record number the calls below need to read the
  // line, change it and write it back.
  ASSERT_NE(getpicindex(entry), 0);
  getpicline(&picindex.record);
  picline.x2 = 6;
  putpicline(picindex.record);
  // The line still passes below the pointer, but its pick record no longer fits it and is passed
  // over, so the position comes back uncaught.
  EXPECT_POINT(catchAt(4.2f, 0.1f), 4.2f, 0.1f, 1);
}

TEST_F(CursorCatching, AxonometricViewKeepsTheCaughtDepth) {
  show({{0, 0, 0, 4, 0, 0}});
  talvosys.currentPoint[2] = 1;
  view(1, kViewAxonometric);
  // Drawn again after the change of view, because the pick records hold the positions of the
  // earlier one.
  qmCAD_DisplayDrawing(nullptr, 0);
  // The end's pixel in this view, and a cursor 3 pixels beside it.
  float x = 4, y = 0, z = 0;
  // Changes the three values in place from model to view coordinates; the pointer is then set 0.15
  // units, or 3 pixels, to the side.
  transform(&x, &y, &z);
  const Cursor3 p = catchAt(x + 0.15f, y);
  float ex = 4, ey = 0, ez = 0;
  transform(&ex, &ey, &ez);
  EXPECT_NEAR(p.x, 4, 1e-3);
  EXPECT_NEAR(p.y, 0, 1e-3);
  EXPECT_NEAR(p.z, 0, 1e-3) << "its own depth, not the anchor's";
}

TEST_F(CursorCatching, WindowsKeyTakesOverTheLineDirection) {
  const float c = std::cos(std::numbers::pi_v<float> / 6), s = std::sin(std::numbers::pi_v<float> / 6);
  // Both lines slope at 30 degrees, but the second is drawn from its upper end down, so its own
  // direction is 210 degrees.
  show({{0, 0, 0, 4 * c, 4 * s, 0}, {-4, -6, 0, -4 - 4 * c, -6 - 4 * s, 0}});
  // The pointer is 2 pixels above the middle of the line, well within reach, and the 1 stands for
  // the pressed key.
  catchAt(2 * c, 2 * s + 0.1f, 1);
  EXPECT_NEAR(zeichnung.orthoBaseAngle, std::numbers::pi_v<float> / 6, 1e-3);
  // Cleared, so that the second check can't pass on the angle left by the first.
  zeichnung.orthoBaseAngle = 0;
  catchAt(-4 - 2 * c, -6 - 2 * s + 0.1f, 1);
  // The reversed line gives 30 degrees as well: the base angle doesn't depend on which end was
  // drawn first.
  EXPECT_NEAR(zeichnung.orthoBaseAngle, std::numbers::pi_v<float> / 6, 1e-3);
}

}  // namespace
