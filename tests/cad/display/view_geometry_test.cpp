// Tests of the view geometry without a display: the matrix stack and its
// transforms, projection with perspective and near-plane clipping, pixel
// conversion and clipping to a window, the standard views, default scale,
// fit, perspective set-up and the zoom box with its stack. The windows come
// from the framework's layout; the matrix arrays of start mode 0 are
// installed on vectors of the test; the display-list header is written to a
// display-list file of the test.
#include "talvo_test.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "command_handlers.h"
#include "geometry.h"
#include "talvo_commands.h"
#include "command_handlers.h"
#include "display_list.h"
#include "qm_files.h"
#include "qm_vdisk.h"
#include "view_geometry.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pi as a float, so that expected angles are rounded in the same way as the float fields they are
// compared with.
constexpr float kPiF = static_cast<float>(std::numbers::pi);

struct Point {
  float x, y, z;
};

// SetUp builds the state the view functions expect in globals: allocated records, matrix arrays on
// vectors of the fixture, a window layout, untilted views and an empty drawing box. The tests then
// change the window, level or box, call a function and read the globals back. The helpers that
// change the matrix level put it back.
class ViewGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    modul_init_mode = 3;
    ASSERT_EQ(program_malloc(nullptr), 0);
    // 4 windows with a 4 by 4 matrix on each of the 9 levels 0 to 8.
    viewMatrix_.assign(4 * 4 * 4 * 9, 0.0);
    ViewMatrix = viewMatrix_.data();
    // The descriptor holds the number of dimensions, the element size and the lower and upper
    // bounds, whose place 0 is not used. The order is window, row, column, level. The name is what
    // a report of an index out of bounds shows.
    ViewMatrix_ad = {4, sizeof(double), {0, 1, 1, 1, 0}, {0, 4, 4, 4, 8}, "ViewMatrix"};
    work_.assign(16, 0.0);
    mx = work_.data();
    mx_ad = {2, sizeof(double), {0, 1, 1}, {0, 4, 4}, "mx"};
    help_.assign(12, 0.0);
    globalhelpmx = help_.data();
    globalhelpmx_ad = {2, sizeof(double), {0, 1, 1}, {0, 4, 3}, "globalhelpmx"};
    // 4 windows with 4 saved views each, at depths 0 to 3. This is where the limit of four zooms
    // comes from.
    zoom_.assign(4 * 4, WindowRecord{});
    zoombuffer = zoom_.data();
    zoombuffer_ad = {2, sizeof(WindowRecord), {0, 1, 0}, {0, 4, 3}, "zoombuffer"};
    const std::string sin = talvo_test::workDir() + "/view_geometry.sin";
    // The file must be open before noBox below, which writes the display-list header.
    talvosys.sinHandle = openbinary(sin.c_str(), 240);
    ASSERT_NE(talvosys.sinHandle, nullptr);
    getclip2boxparameters();
    layout(1, 800, 600);
    talvosys.matrixLevel = 0;
    talvosys.singleWindow = 0;
    zeichnung.Dimension_3D = 0;
    // objektmatrix works on the current window, so the loop has to switch through all four to give
    // each an unturned view on level 0.
    for (short w = 1; w <= 4; ++w) {
      zeichnung.currentWindow = w;
      objektmatrix(0, 0, 0);
    }
    zeichnung.currentWindow = 1;
    noBox();
  }

  void TearDown() override {
    if (talvosys.sinHandle != nullptr) vdisk_fclose(talvosys.sinHandle);
    talvosys.sinHandle = nullptr;
    // The arrays belong to vectors that end with the fixture, so the globals must not keep
    // pointing at them.
    ViewMatrix = nullptr;
    mx = nullptr;
    globalhelpmx = nullptr;
    zoombuffer = nullptr;
    program_malloc_reset(nullptr);
  }

  static void layout(short code, short width, short height) {
    talvosys.drawingWidth = width;
    talvosys.drawingHeight = height;
    setzediefenstergroessen(&code, 0);
  }

  // The default argument is evaluated at the call, so window() follows the current window. The
  // result is a reference, and tests change the record through it.
  static WindowRecord& window(int w = zeichnung.currentWindow) {
    return fenster[dim1(&fenster_ad, w)];
  }

  // The display-list header of an empty drawing, or of the box given.
  static void noBox() { setBox({10000, 10000, 10000}, {-10000, -10000, -10000}); }
  // The header is changed in memory and written out at once, so that both hold the same box. A
  // minimum above the maximum, as in noBox, means an empty drawing.
  static void setBox(Point min, Point max) {
    picindexheader.minX = min.x, picindexheader.minY = min.y, picindexheader.minZ = min.z;
    picindexheader.maxX = max.x, picindexheader.maxY = max.y, picindexheader.maxZ = max.z;
    putpicindexheader();
  }

  // The arguments start with the level, unlike the array, where the window comes first and the
  // level last.
  static double& level(int l, int row, int column, int w = 1) {
    return ViewMatrix[dim4(&ViewMatrix_ad, w, row, column, l)];
  }

  // The point is a copy, so the caller's stays as it is. The matrix level is global and is put
  // back, because tests check that it is unchanged.
  static Point transformed(Point p, short atLevel) {
    const short saved = talvosys.matrixLevel;
    talvosys.matrixLevel = atLevel;
    transform(&p.x, &p.y, &p.z);
    talvosys.matrixLevel = saved;
    return p;
  }

  static void expectPoint(Point got, Point want) {
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
    EXPECT_NEAR(got.z, want.z, 1e-5);
  }

  // Level 1 (or 2) from rows (0, 1, 0), (-1, 0, 0), (0, 0, 1) and a translation.
  static void quarterTurn(short onLevel, Point d = {0, 0, 0}) {
    // generatemx takes addresses: nine for the three rows and three for the translation.
    const float a = 0, b = 1, c = -1;
    generatemx(onLevel, &a, &b, &a, &c, &a, &a, &a, &a, &b, &d.x, &d.y, &d.z);
  }

  static void translation(short onLevel, Point d) {
    const float a = 0, b = 1;
    generatemx(onLevel, &b, &a, &a, &a, &b, &a, &a, &a, &b, &d.x, &d.y, &d.z);
  }

  // Perspective in window 1 over the box, with the factor.
  static void perspective(float factor) {
    // Flag and factor must be set before the call that works out centre, eye distance and near
    // plane from them and the box.
    window().perspectiveFactor = factor;
    window().perspective = factor != 0 ? -1 : 0;
    getperspektivefaktoren();
  }

  // The global arrays point into these vectors. Resizing one after SetUp would leave its global
  // pointing at freed memory.
  std::vector<double> viewMatrix_, work_, help_;
  std::vector<WindowRecord> zoom_;
};

// --- Matrices ---------------------------------------------------------------

TEST_F(ViewGeometry, ViewRotationOfLevelZero) {
  expectPoint(transformed({1, 2, 3}, 0), {1, 2, 3});
  // A tilt of -90 degrees about x takes y from z and z from -y: (1, 2, 3) becomes (1, 3, -2).
  objektmatrix(-kPiF / 2, 0, 0);
  expectPoint(transformed({1, 2, 3}, 0), {1, 3, -2});
  EXPECT_DOUBLE_EQ(level(0, 4, 4), 1.0);
  // The turn angle turns about z.
  objektmatrix(0, 0, kPiF / 2);
  expectPoint(transformed({1, 0, 0}, 0), {0, 1, 0});
}

TEST_F(ViewGeometry, PlacementLevelsComposeDeeperFirst) {
  quarterTurn(1);
  EXPECT_EQ(talvosys.matrixLevel, 0);
  // The first row is (0, 1, 0), but the first column is (0, -1, 0), and that is what the x axis
  // becomes on level 1.
  expectPoint(transformed({1, 0, 0}, 1), {0, -1, 0});  // columns on level 1
  const PlacementParameters record = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 7}};
  generatemx_neu(1, &record);
  expectPoint(transformed({1, 0, 0}, 1), {0, -1, 7});

  // With level 1 neutral, the result on level 2 shows that level's own reading of the rows.
  translation(1, {0, 0, 0});
  quarterTurn(2);
  expectPoint(transformed({1, 0, 0}, 2), {0, 1, 0});  // rows on deeper levels

  // The deeper level works first: the turn makes (0, 1, 0), then level 1 moves it to (10, 1, 0).
  // The other way round it would be (0, 11, 0).
  translation(1, {10, 0, 0});
  quarterTurn(2);
  expectPoint(transformed({1, 0, 0}, 2), {10, 1, 0});
  EXPECT_EQ(talvosys.matrixLevel, 0);

  // Level 1 from mx ignores the view on level 0.
  objektmatrix(-kPiF / 2, 0, 0);
  // After this mx holds the quarter turn. matrixincrement puts it on the current level, so the
  // level is set to 1 before the call. With the tilted view included the result would be (0, 0,
  // -1).
  quarterTurn(2);
  talvosys.matrixLevel = 1;
  matrixincrement();
  talvosys.matrixLevel = 0;
  expectPoint(transformed({1, 0, 0}, 1), {0, 1, 0});
}

TEST_F(ViewGeometry, InversesDirectionsAndScales) {
  translation(1, {0, 0, 0});
  // A turn and a move without scale, the case in which retransform leads back to the start.
  quarterTurn(2, {3, 4, 5});
  talvosys.matrixLevel = 2;
  Point p{1, 2, 3};
  transform(&p.x, &p.y, &p.z);
  retransform(&p.x, &p.y, &p.z);
  expectPoint(p, {1, 2, 3});
  Point direction{1, 0, 0};
  // The translation (3, 4, 5) must not enter, since a direction has no place. Only the turn acts
  // on it.
  transform_ohne_verschiebung(&direction.x, &direction.y, &direction.z);
  expectPoint(direction, {0, 1, 0});
  double dx = 1, dy = 2, dz = 3;
  transformdbl(&dx, &dy, &dz);
  retransformdbl(&dx, &dy, &dz);
  EXPECT_NEAR(dx, 1, 1e-12);
  EXPECT_NEAR(dz, 3, 1e-12);

  // A uniform scale 3: sizes grow, retransform is no inverse.
  const float three = 3, zero = 0;
  generatemx(1, &three, &zero, &zero, &zero, &three, &zero, &zero, &zero, &three, &zero, &zero,
             &zero);
  talvosys.matrixLevel = 1;
  float size = 2.0f;
  transformSize(&size);
  EXPECT_FLOAT_EQ(size, 6.0f);
  p = {1, 0, 0};
  transform(&p.x, &p.y, &p.z);
  retransform(&p.x, &p.y, &p.z);
  // transform makes 3 of 1 and retransform multiplies by 3 again instead of dividing.
  EXPECT_FLOAT_EQ(p.x, 9.0f);
  double sx = 1, sy = 1, sz = 1;
  scaleformdbl(&sx, &sy, &sz);
  EXPECT_DOUBLE_EQ(sx * sy * sz, 27.0);
  talvosys.matrixLevel = 0;
  size = 2.0f;
  objektmatrix(-kPiF / 3, 0, kPiF / 6);
  // The view on level 0 only turns, so a size keeps its value.
  transformSize(&size);
  EXPECT_NEAR(size, 2.0f, 1e-6);
}

TEST_F(ViewGeometry, TransformMatrixCopiesThePlacement) {
  // An element names its own place, 23 being row 2, column 3. The last column is 0, 0, 0, 1 as in
  // a placement.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) work_[(i - 1) * 4 + (j - 1)] = j == 4 ? (i == 4) : i * 10 + j;
  // The level is set to something other than 0 to show that the call leaves it alone.
  talvosys.matrixLevel = 3;
  const short p = 0;
  transformmatrix(&p);
  EXPECT_EQ(talvosys.matrixLevel, 3);
  EXPECT_FLOAT_EQ(matrix.values[0], 11.0f);
  // The copy runs row by row: row 2, column 3 is at 1 * 4 + 2 = 6. The translation of row 4 is at
  // 12 to 14.
  EXPECT_FLOAT_EQ(matrix.values[6], 23.0f);
  EXPECT_FLOAT_EQ(matrix.values[14], 43.0f);
  EXPECT_FLOAT_EQ(matrix.values[3], 0.0f);
  EXPECT_FLOAT_EQ(matrix.values[7], 0.0f);
  EXPECT_FLOAT_EQ(matrix.values[11], 0.0f);
  EXPECT_FLOAT_EQ(matrix.values[15], 1.0f);
  // arcmatrix applies mx as it stands.
  float x = 1, y = 0, z = 0;
  arcmatrix(&x, &y, &z);
  // The point is multiplied as a row and row 4 is added: x is 1 * 11 + 41 = 52 and z is 1 * 13 +
  // 43 = 56.
  EXPECT_FLOAT_EQ(x, 11 + 41);
  EXPECT_FLOAT_EQ(z, 13 + 43);
}

TEST_F(ViewGeometry, ElementDataOnlyAboveLevelZero) {
  std::vector<ModelPoint> points(4, ModelPoint{1, 0, 0});
  koor = points.data();
  koor_ad = {1, sizeof(ModelPoint), {0, 0}, {0, 3}, "koor"};
  // Points 1 and 2 are the range to be moved. Point 3 lies outside and must stay.
  talvosys.pointRangeStart = 1;
  talvosys.pointRangeEnd = 2;
  translation(1, {5, 0, 0});
  // On level 0 nothing happens, although level 1 already holds a translation.
  transformiereelementdaten();
  EXPECT_FLOAT_EQ(points[1].x, 1);
  talvosys.matrixLevel = 1;
  transformiereelementdaten();
  talvosys.matrixLevel = 0;
  EXPECT_FLOAT_EQ(points[1].x, 6);
  EXPECT_FLOAT_EQ(points[2].x, 6);
  EXPECT_FLOAT_EQ(points[3].x, 1);
  // koor points into a vector of this test, which ends here.
  koor = nullptr;
}

TEST_F(ViewGeometry, HelpFrameBothWays) {
  const float ux = 1, uy = 0, uz = 0, ox = 5, oy = 5, oz = 0;
  const double nx = 0, ny = 0, nz = 1;
  helpmatrix(&ux, &uy, &uz, &nx, &ny, &nz, &ox, &oy, &oz);
  Point p{6, 4, 2};
  transform2xy(&p.x, &p.y, &p.z);
  // Relative to the origin (5, 5, 0) the point is (1, -1, 2). The second axis is the first crossed
  // with the normal, (0, -1, 0), so the y of -1 becomes 1.
  expectPoint(p, {1, 1, 2});
  retransform2xy(&p.x, &p.y, &p.z);
  expectPoint(p, {6, 4, 2});
}

TEST_F(ViewGeometry, StepsFittedIntoALength) {
  // Flag 0 rounds the number of steps down and flag 1 up: 10 / 3 gives 3 steps of 3.33 or 4 of
  // 2.5. A length that divides evenly is the same for both. A length shorter than the step gives
  // count 0 and the length itself as step.
  const struct {
    float length, step;
    short flag;
    short count;
    float fitted;
  } cases[] = {
      {10, 3, 0, 3, 10.0f / 3}, {10, 3, 1, 4, 2.5f}, {9, 3, 0, 3, 3}, {9, 3, 1, 3, 3},
      {2, 3, 0, 0, 2},          {2, 3, 1, 0, 2},     {10, 4, 0, 2, 5}, {10, 4, 1, 3, 10.0f / 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " / " << c.step << " flag " << c.flag);
    float step = c.step;
    short count = -7;
    adjustabschnitt(c.flag, c.length, &step, &count);
    EXPECT_EQ(count, c.count);
    EXPECT_FLOAT_EQ(step, c.fitted);
  }
}

TEST_F(ViewGeometry, SavedMatrixStackRestoresAndIsFreedOnce) {
  level(0, 1, 1, 4) = 7;
  // 1 saves the matrices, 3 brings them back and 5 frees the copy. Level 8 of window 2 was 0 when
  // saved, so the 9 written later disappears again; the copy covers other windows and levels too.
  pushpopmanipmatrix(1);
  level(0, 1, 1, 4) = 8;
  level(8, 2, 3, 2) = 9;
  pushpopmanipmatrix(3);
  EXPECT_DOUBLE_EQ(level(0, 1, 1, 4), 7);
  EXPECT_DOUBLE_EQ(level(8, 2, 3, 2), 0);
  pushpopmanipmatrix(5);

  const std::size_t mark = talvo_test::traceMark();
  level(0, 1, 1, 4) = 8;
  pushpopmanipmatrix(3);  // nothing saved any more
  pushpopmanipmatrix(5);
  EXPECT_DOUBLE_EQ(level(0, 1, 1, 4), 8);
  // The two calls without a saved copy change nothing and leave one trace entry each.
  EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark), "pushpopmanipmatrix"), 2u);
}

TEST_F(ViewGeometry, FatalErrorsNameTheirSource) {
  // Window 5 and level 9 are one past the bounds 4 and 8 of ViewMatrix, so dim4 ends the program
  // and names the array. The first case makes the allocation of the copy fail instead.
  const struct {
    const char* what;
    std::function<void()> body;
    const char* source;
    const char* named;
  } cases[] = {
      {"copy not allocated",
       [] {
         pushpopmanipmatrix_failNextCopy();
         pushpopmanipmatrix(1);
       },
       "tlv4matrix",
       "pushpopmanipmatrix"},
      {"window 5",
       [] {
         zeichnung.currentWindow = 5;
         objektmatrix(0, 0, 0);
       },
       "dim4",
       "ViewMatrix"},
      {"level 9",
       [] {
         talvosys.matrixLevel = 9;
         float x = 0, y = 0, z = 0;
         transform(&x, &y, &z);
       },
       "dim4",
       "ViewMatrix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t mark = talvo_test::traceMark();
    // These errors end the process with status 9, so the body runs in a child and the test itself
    // goes on.
    const talvo_test::ChildResult result = talvo_test::runInChild(c.body);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 9);
    // The three outputs are joined because the message may stand in whichever of them the error
    // handling wrote to.
    const std::string report = result.out + result.err + talvo_test::traceSince(mark);
    EXPECT_NE(report.find(c.source), std::string::npos) << report;
    EXPECT_NE(report.find(c.named), std::string::npos) << report;
  }
}

// --- Projection and clipping --------------------------------------------------

TEST_F(ViewGeometry, PixelSegmentsCutToTheWindow) {
  ASSERT_EQ(window().right, 799);
  ASSERT_EQ(window().top, 599);
  // With edges at 799 and 599 the lines are cut to 4 to 795 and 4 to 595, a margin of 4 pixels. A
  // line through two borders may come back with its ends exchanged, as the vertical one does. One
  // that meets the area in the single point (4, 4) counts as not visible.
  const struct {
    const char* what;
    std::int32_t in[4];
    short visible;
    std::int32_t out[4];
  } cases[] = {
      {"inside", {10, 20, 700, 500}, -1, {10, 20, 700, 500}},
      {"out to the right", {400, 300, 1000, 300}, -1, {400, 300, 795, 300}},
      {"vertical through", {400, -100, 400, 700}, -1, {400, 595, 400, 4}},
      {"from the lower left corner", {0, 0, 100, 100}, -1, {4, 4, 100, 100}},
      {"inside end second", {100, 100, 0, 0}, -1, {100, 100, 4, 4}},
      {"diagonal through", {-100, -100, 900, 900}, -1, {4, 4, 595, 595}},
      {"touching a corner from outside", {0, 8, 8, 0}, 0, {0, 8, 8, 0}},
      {"left of the window", {-50, 10, -10, 500}, 0, {-50, 10, -10, 500}},
      {"far above", {-2000000000, 2000000000, 2000000000, 2000000000}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
    ASSERT_EQ(qmCAD_ClipLine2Screen(&x1, &y1, &x2, &y2), c.visible);
    // For an invisible line the coordinates have no meaning to a caller, so they are not compared.
    if (c.visible == 0) continue;
    EXPECT_EQ(x1, c.out[0]);
    EXPECT_EQ(y1, c.out[1]);
    EXPECT_EQ(x2, c.out[2]);
    EXPECT_EQ(y2, c.out[3]);
  }
  // 1 stands for left of the area and 8 for above it. The corner (4, 595) belongs to the area and
  // gives 0.
  EXPECT_EQ(functiongetclipquadrant_short(0, 700), 8 + 1);
  EXPECT_EQ(functiongetclipquadrant_short(4, 595), 0);
  const float inX = 799, inY = 0, outY = 600;
  // This test uses the whole window without the margin: 799 is still inside, 600 is the first row
  // outside.
  EXPECT_EQ(functioninscreen_short(&inX, &inY), -1);
  EXPECT_EQ(functioninscreen_short(&inX, &outY), 0);
}

TEST_F(ViewGeometry, SmallViewFunctions) {
  // A positive step takes off 0.01 per unit, so 1 with step 10 gives 0.9. Past a full turn the
  // value jumps to the other end: 6.28 + 0.01 is more than 2 pi and becomes -2 pi.
  EXPECT_FLOAT_EQ(functionincdec_sng(6.28f, -1), -2 * kPiF);
  EXPECT_FLOAT_EQ(functionincdec_sng(0, 1), -0.01f);
  EXPECT_FLOAT_EQ(functionincdec_sng(-6.28f, 1), 2 * kPiF);
  EXPECT_FLOAT_EQ(functionincdec_sng(1, 10), 0.9f);
  for (const short pen : {1, 6, 11, 255}) EXPECT_EQ(functiongetmonochromweite_short(pen), 1);
  EXPECT_EQ(functiongetmonochromweite_short(5), 5);
  EXPECT_EQ(functiongetmonochromweite_short(7), 2);
  // The loop also takes 0 and 10, which belong to none of the groups 1 to 4, and group 5 fits no
  // view.
  for (std::uint8_t view = 0; view <= 10; ++view) {
    SCOPED_TRACE(static_cast<int>(view));
    const bool orthogonal = (view >= 1 && view <= 5) || view == 9;
    EXPECT_EQ(qmCad_CheckCadView(view, 1), view == 1 ? 1 : 0);
    EXPECT_EQ(qmCad_CheckCadView(view, 2), orthogonal ? 1 : 0);
    EXPECT_EQ(qmCad_CheckCadView(view, 3), view == 6 || view == 7 ? 1 : 0);
    EXPECT_EQ(qmCad_CheckCadView(view, 4), view == 8 ? 1 : 0);
    EXPECT_EQ(qmCad_CheckCadView(view, 5), 0);
  }
}

TEST_F(ViewGeometry, ModelToPixelTruncatesAndLimits) {
  WindowRecord& w = window();
  w.scale = 76;
  w.offsetX = 20;
  w.offsetY = 110;
  // Pixel is model times scale plus offset: 1 * 76 + 20 = 96. For y, -1.6 * 76 + 110 is -11.6 and
  // becomes -11, not -12. Values too large for the integer stop at 2 to the power of 30.
  const struct {
    float x, y;
    std::int32_t px, py;
  } cases[] = {
      {1, 1, 96, 186},
      {1.03f, 1.03f, 98, 188},
      {-0.5f, -1.6f, -18, -11},  // towards zero
      {1e30f, -1e30f, 1 << 30, -(1 << 30)},
  };
  for (const auto& c : cases) {
    std::int32_t px = 0, py = 0;
    EXPECT_EQ(functionmodel2screen_short(&c.x, &c.y, &px, &py), -1);
    EXPECT_EQ(px, c.px);
    EXPECT_EQ(py, c.py);
  }
}

TEST_F(ViewGeometry, PerspectiveProjectionAndTheNearPlane) {
  _ViewModel(kViewFront, 0);
  setBox({0, 0, 0}, {10, 4, 2});
  perspective(50);
  // Front view: the box centre (5, 2, 1) lies at view (5, 1, -2).
  const WindowRecord& w = window();
  EXPECT_FLOAT_EQ(w.perspectiveCenterX, 5);
  EXPECT_FLOAT_EQ(w.perspectiveCenterY, 1);
  EXPECT_NEAR(w.perspectiveCenterZ, -2, 1e-5);
  // The distance is the longest side of the box, 10, times 50 over the factor, measured from the
  // box centre at -2. Factor 50 gives 10 - 2 and factor 1 gives 500 - 2.
  EXPECT_NEAR(w.eyeDistance, 10 - 2, 1e-5);
  perspective(1);
  EXPECT_NEAR(w.eyeDistance, 500 - 2, 1e-4);
  EXPECT_NEAR(std::fabs(w.nearC), 1, 1e-9);
  // The near plane is perpendicular to z, and D over C gives its place: z is 0.98 of the eye
  // distance.
  EXPECT_NEAR(w.nearD / w.nearC, -0.98 * w.eyeDistance, 1e-3);

  _ViewModel(kViewPlan, 0);
  setBox({-10, -10, -10}, {10, 10, 10});
  perspective(50);  // eye at 20 above the centre
  const float e = w.eyeDistance;
  ASSERT_FLOAT_EQ(e, 20);
  // A point on the centre line keeps x and y; one at z 0 is scaled by 1.
  Point p{3, 4, 0};
  EXPECT_EQ(functiontransformpoint2bildebene_short(&p.x, &p.y, &p.z), -1);
  // x and y are scaled by e / (e - z), which is 1 at z 0 and 20 / 10 = 2 at z 10. The new z is e *
  // e / (e - z) + 2e, so 20 + 40 = 60 here.
  expectPoint(p, {3, 4, e + 2 * e});
  p = {3, 4, 10};  // half way: doubled about the centre
  functiontransformpoint2bildebene_short(&p.x, &p.y, &p.z);
  EXPECT_FLOAT_EQ(p.x, 6);
  // The near plane lies at 19.6, so these three are too close to the eye, on it or behind it.
  // transform2bildebene has no result to refuse them with and must still give finite numbers, even
  // where e - z is 0.
  for (const float z : {e - 0.05f, e, e + 5}) {
    SCOPED_TRACE(z);
    p = {3, 4, z};
    EXPECT_EQ(functiontransformpoint2bildebene_short(&p.x, &p.y, &p.z), 0);
    p = {3, 4, z};
    transform2bildebene(&p.x, &p.y, &p.z);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }

  // One end 0.05 in front of the eye: cut at the near plane 0.98 e.
  Point a{0, 0, 0}, b{0, 2, e - 0.05f};
  ASSERT_EQ(functiontransformline2bildebene_short(&a.x, &a.y, &a.z, &b.x, &b.y, &b.z), -1);
  // The cut end is at 19.6, which leaves 0.4 to the eye, so the projected z is 400 / 0.4 + 40 =
  // 1040.
  const float nearDistance = e - 0.98f * e;
  EXPECT_NEAR(b.z, e * e / nearDistance + 2 * e, 0.05);
  expectPoint(a, {0, 0, 3 * e});
  // Both ends lie beyond the near plane, so no part of the line is left to draw.
  Point c{0, 0, e - 0.05f}, d{1, 1, e - 0.01f};
  EXPECT_EQ(functiontransformline2bildebene_short(&c.x, &c.y, &c.z, &d.x, &d.y, &d.z), 0);

  // Parallel to the near plane with one end too near (a tilted plane).
  window().nearA = 1, window().nearB = 0, window().nearC = 0, window().nearD = -1;
  const std::size_t mark = talvo_test::traceMark();
  // The plane set above is x = 1 and the line runs along z at x 0. It has no point in common with
  // the plane at which it could be cut.
  Point f{0, 0, 0}, g{0, 0, e - 0.05f};
  EXPECT_EQ(function3dclipping_short(&f.x, &f.y, &f.z, &g.x, &g.y, &g.z), 0);
  EXPECT_NE(talvo_test::traceSince(mark).find("Die Linie liegt parallel zur Fläche."),
            std::string::npos);

  // Without perspective nothing is divided.
  window().perspective = 0;
  // z 30 is behind the eye at 20 and would be refused with perspective; without it the point
  // passes unchanged.
  p = {3, 4, 30};
  EXPECT_EQ(functiontransformpoint2bildebene_short(&p.x, &p.y, &p.z), -1);
  expectPoint(p, {3, 4, 30});
}

// --- Standard views, scale and zoom ---------------------------------------------

TEST_F(ViewGeometry, StandardViewsSetAnglesAndDimensionsShown) {
  const struct {
    short view;
    float tilt, turn;
    short shown;
  } cases[] = {
      {1, 0, 0, -1},           {2, -kPiF / 2, 0, 0},        {3, -kPiF / 2, -kPiF, 0},
      {4, -kPiF / 2, -kPiF / 2, 0}, {5, -kPiF / 2, kPiF / 2, 0}, {6, -kPiF / 3, kPiF / 6, 0},
      {7, -kPiF / 3, -5 * kPiF / 6, 0}, {9, 0, -kPiF / 2, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    // Pan and zoom amount are given values first, so that the checks below can see them reset. The
    // zoom amount is the one of window 0, not of the current window.
    window().panX = 3;
    fenster[dim1(&fenster_ad, 0)].zoomAmount = 2;
    EXPECT_EQ(_ViewModel(c.view, 0), 1);
    EXPECT_EQ(window().viewNumber, c.view);
    EXPECT_FLOAT_EQ(window().tilt, c.tilt);
    EXPECT_FLOAT_EQ(window().turn, c.turn);
    // Dimensions are shown in the views without tilt, 1 and 9. With Dimension_3D set they are
    // shown in the tilted ones as well.
    EXPECT_EQ(window().dimensionsShown, c.shown);
    EXPECT_EQ(window().panX, 0);
    EXPECT_EQ(fenster[dim1(&fenster_ad, 0)].zoomAmount, 0);
    zeichnung.Dimension_3D = 1;
    _ViewModel(c.view, 0);
    EXPECT_EQ(window().dimensionsShown, -1);
    zeichnung.Dimension_3D = 0;
  }
  _ViewModel(kViewRight, 0);
  _ViewModel(8, 0);  // no standard view: number and angles stay
  EXPECT_EQ(window().viewNumber, kViewRight);
  EXPECT_EQ(window().dimensionsShown, 0);
  // The matrix follows the angles: model y runs to the screen's right.
  expectPoint(transformed({0, 1, 0}, 0), {1, 0, 0});
}

TEST_F(ViewGeometry, DefaultScaleOfEveryWindow) {
  // Four windows on 800 by 600; window 3 is the upper left one, with its lower edge at 300.
  layout(4, 800, 600);
  getnewskalierung(-1);  // no box: the default scale
  const WindowRecord& w3 = window(3);
  ASSERT_EQ(w3.left, 0);
  ASSERT_EQ(w3.bottom, 300);
  ASSERT_EQ(w3.width, 399);
  ASSERT_EQ(w3.height, 299);
  // The view centre is a tenth of the window size without its fraction: 399 gives 39 and 299 gives
  // 29. The scale is the width over 16, 399 / 16 = 24.9375.
  EXPECT_FLOAT_EQ(w3.viewCenterX, 39);
  EXPECT_FLOAT_EQ(w3.viewCenterY, 29);
  EXPECT_FLOAT_EQ(w3.scale, 24.9375f);
  EXPECT_FLOAT_EQ(w3.referenceScale, 24.9375f);
  EXPECT_FLOAT_EQ(w3.offsetX, 39);
  // The offset counts from the drawing area and not from the window: 300 + 29 = 329.
  EXPECT_FLOAT_EQ(w3.offsetY, 329);
  EXPECT_FLOAT_EQ(window(2).offsetX, window(2).left + 39);
  EXPECT_EQ(zeichnung.currentWindow, 1);

  // Only the current window while the single-window switch is set.
  talvosys.singleWindow = -1;
  zeichnung.currentWindow = 2;
  // A marker that survives only if initskalierung leaves window 4 alone while window 2 is current.
  window(4).scale = 1;
  initskalierung();
  EXPECT_FLOAT_EQ(window(4).scale, 1);
}

TEST_F(ViewGeometry, FitOfTheDrawingBox) {
  WindowRecord& w = window();
  // Even numbers in place of the layout's 799 and 599 keep the expected values simple.
  w.width = 800, w.height = 600, w.centerX = 400, w.centerY = 300;
  setBox({0, 0, 0}, {10, 5, 3});
  EXPECT_EQ(functionhatzeichnungschongrenzen_short(), -1);
  w.scale = 1;
  // With 0 the scale stays as it is; -1 asks for the new fit.
  getnewskalierung(0);
  EXPECT_FLOAT_EQ(w.scale, 1);
  getnewskalierung(-1);
  // The sides allow 800 / 10 = 80 and 600 / 5 = 120. The smaller one, less 5 percent margin, is
  // 76.
  EXPECT_FLOAT_EQ(w.scale, 76);
  EXPECT_FLOAT_EQ(w.referenceScale, 76);
  // The middle of the box is put in the middle of the window: 400 - 5 * 76 = 20 and 300 - 2.5 * 76
  // = 110.
  EXPECT_FLOAT_EQ(w.offsetX, 20);
  EXPECT_FLOAT_EQ(w.offsetY, 110);
  EXPECT_FLOAT_EQ(w.viewCenterX, 5);
  EXPECT_FLOAT_EQ(w.fitCenterY, 2.5f);
  EXPECT_FLOAT_EQ(w.fitExtentX, 10);
  EXPECT_FLOAT_EQ(picindexheader.viewMaxY, 5);

  // A single vertical line: the x extent counts as 1, the centre stays at x.
  setBox({2, 0, 0}, {2, 5, 0});
  makeskalierung();
  // An extent of 0 would mean a division by 0. Counted as 1 it allows 800, so the height decides
  // with 600 / 5 = 120.
  EXPECT_FLOAT_EQ(w.fitExtentX, 1);
  EXPECT_FLOAT_EQ(w.viewCenterX, 2);
  EXPECT_FLOAT_EQ(w.scale, 0.95f * 120);

  // The front view projects the box's z onto the screen's y.
  _ViewModel(kViewFront, 0);
  setBox({0, 0, 0}, {10, 5, 3});
  makeskalierung();
  EXPECT_FLOAT_EQ(w.fitExtentY, 3);

  // The start value 10000 in the x minimum alone is enough for the box to count as missing.
  setBox({10000, 0, 0}, {10, 5, 3});
  EXPECT_EQ(functionhatzeichnungschongrenzen_short(), 0);
}

// The zoom tests start from a plan view fitted to a known box, with scale 76 and offsets 20 and
// 110, and run the zoom command as its caller would: start, two corners, end.
class ZoomBox : public ViewGeometry {
 protected:
  void SetUp() override {
    ViewGeometry::SetUp();
    WindowRecord& w = window();
    w.width = 800, w.height = 600, w.centerX = 400, w.centerY = 300;
    setBox({0, 0, 0}, {10, 5, 3});
    // Choosing the view also fits the box, so it must come after the window size and the box are
    // set.
    _ViewModel(kViewPlan, 0);
    ASSERT_FLOAT_EQ(w.scale, 76);
  }

  // Phase 1, then the two corners; the result of phase 1.
  static short zoom(Point a, Point b) {
    // The command mode must name command 109 before the start. The start returns 0 when the zoom
    // is refused; the corners are then left out, but the end phase still runs.
    global_KommandoModus = 109;
    const short started = new_zoom(nullptr, 109, kPhaseStart, 0, 0, 0, kPointMotion);
    if (started != 0) {
      new_zoom(nullptr, 109, kPhaseStep, a.x, a.y, a.z, kPointGiven);
      new_zoom(nullptr, 109, kPhaseStep, b.x, b.y, b.z, kPointGiven);
    }
    new_zoom(nullptr, 109, kPhaseEnd, 0, 0, 0, kPointMotion);
    return started;
  }
};

TEST_F(ZoomBox, ZoomAndBack) {
  WindowRecord& w = window();
  // A form other than the zoom's own box, so that the check below can tell whether it was put
  // back.
  talvosys.xorForm = kXorFormPlacedShape;
  // The corners are given from upper right to lower left; their order must not matter.
  ASSERT_EQ(zoom({3, 2, 0}, {1, 1, 0}), -1);
  EXPECT_EQ(global_KommandoModus, 0);
  EXPECT_EQ(talvosys.xorForm, kXorFormPlacedShape);  // restored in phase 5
  EXPECT_EQ(talvosys.rubberBandOn, 0);
  EXPECT_EQ(w.zoomDepth, 1);
  EXPECT_FLOAT_EQ(w.viewCenterX, 2);
  EXPECT_FLOAT_EQ(w.viewCenterY, 1.5f);
  // The box is 2 by 1, which allows 800 / 2 = 400 and 600 / 1 = 600. The smaller one counts, here
  // without a margin. The offset follows as 400 - 2 * 400 = -400.
  EXPECT_FLOAT_EQ(w.scale, 400);
  EXPECT_FLOAT_EQ(w.offsetX, -400);
  EXPECT_FLOAT_EQ(w.offsetY, -300);
  // Window 1 at depth 0 is the first record of the buffer and holds the view from before the zoom.
  const WindowRecord& saved = zoom_[0];
  EXPECT_FLOAT_EQ(saved.scale, 76);
  zoomitout(nullptr);
  EXPECT_EQ(w.zoomDepth, 0);
  EXPECT_FLOAT_EQ(w.scale, 76);
  EXPECT_FLOAT_EQ(w.offsetX, 20);
  EXPECT_FLOAT_EQ(w.offsetY, 110);
}

TEST_F(ZoomBox, BoxTooSmallChangesNothing) {
  const std::size_t mark = talvo_test::traceMark();
  // 0.03 * 76 is a little more than 2 pixels. Such a box is refused at the second corner: the
  // command ends and nothing goes onto the stack.
  ASSERT_EQ(zoom({1, 1, 0}, {1.03f, 1.03f, 0}), -1);
  EXPECT_NE(talvo_test::traceSince(mark).find(
                "Der Lupenausschnitt ist mit 2 Bildpunkten zu klein gewählt."),
            std::string::npos);
  EXPECT_EQ(global_KommandoModus, 0);
  EXPECT_EQ(window().zoomDepth, 0);
  EXPECT_FLOAT_EQ(window().scale, 76);
  EXPECT_FLOAT_EQ(window().offsetX, 20);
}

TEST_F(ZoomBox, AFlatBoxTakesItsScaleFromTheOtherDirection) {
  WindowRecord& w = window();
  // The box has no height, so the width alone gives the scale, 800 / 2 = 400.
  ASSERT_EQ(zoom({1, 1, 0}, {3, 1, 0}), -1);
  EXPECT_EQ(w.zoomDepth, 1);
  EXPECT_FLOAT_EQ(w.scale, 400);
  EXPECT_FLOAT_EQ(w.viewCenterY, 1);
  EXPECT_FLOAT_EQ(w.offsetY, 300 - 400);
}

TEST_F(ZoomBox, FourZoomsAndBackThenHalving) {
  WindowRecord& w = window();
  Point a{1, 1, 0}, b{3, 2, 0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(zoom(a, b), -1);
    EXPECT_EQ(w.zoomDepth, i + 1);
    // The next box inside the one shown.
    b = {a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, 0};
  }
  const float deepest = w.scale;
  const std::size_t mark = talvo_test::traceMark();
  // The four places are used up, so the fifth zoom is refused at its start and the view keeps its
  // scale.
  EXPECT_EQ(zoom(a, b), 0);
  EXPECT_NE(talvo_test::traceSince(mark).find("Die maximale Vergrößerungsstufe ist erreicht. (4x)"),
            std::string::npos);
  EXPECT_EQ(w.zoomDepth, 4);
  EXPECT_FLOAT_EQ(w.scale, deepest);
  for (int i = 0; i < 4; ++i) zoomitout(nullptr);
  EXPECT_FLOAT_EQ(w.scale, 76);
  EXPECT_FLOAT_EQ(w.offsetX, 20);
  // With nothing left on the stack, zooming out halves the scale about the view centre and does
  // not restore a view.
  zoomitout(nullptr);
  EXPECT_FLOAT_EQ(w.scale, 38);
  EXPECT_FLOAT_EQ(w.offsetX, 400 - w.viewCenterX * 38);  // about the last view centre
  EXPECT_FLOAT_EQ(w.offsetY, 300 - w.viewCenterY * 38);
}

TEST_F(ZoomBox, AStandardViewEmptiesTheStack) {
  WindowRecord& w = window();
  ASSERT_EQ(zoom({1, 1, 0}, {3, 2, 0}), -1);
  // Window 3 is not the current one. Its pan must go back to 0 all the same.
  fenster[dim1(&fenster_ad, 3)].panY = 5;
  w.zoomAmount = 2;
  _ViewModel(kViewFront, 0);
  EXPECT_EQ(w.zoomDepth, 0);
  EXPECT_EQ(w.zoomAmount, 0);
  EXPECT_EQ(fenster[dim1(&fenster_ad, 3)].panY, 0);
  EXPECT_EQ(w.dimensionsShown, 0);
  const float fitted = w.scale;
  zoomitout(nullptr);
  // Halving, and not a return to the view before the zoom, shows that the stack was really
  // emptied.
  EXPECT_FLOAT_EQ(w.scale, fitted / 2);
  zeichnung.Dimension_3D = 1;
  _ViewModel(kViewFront, 0);
  EXPECT_EQ(w.dimensionsShown, -1);
}

TEST_F(ZoomBox, PointerMotionOnlyMovesTheBand) {
  global_KommandoModus = 109;
  ASSERT_EQ(new_zoom(nullptr, 109, kPhaseStart, 0, 0, 0, kPointMotion), -1);
  // global_times counts the points the command has got to: 1 after the start and 2 after the first
  // corner. Pointer motion does not raise it.
  EXPECT_EQ(global_times, 1);
  EXPECT_EQ(talvosys.xorForm, kXorFormBox);
  EXPECT_EQ(new_zoom(nullptr, 109, kPhaseStep, 1, 1, 0, kPointMotion), 0);
  EXPECT_EQ(global_times, 1);
  new_zoom(nullptr, 109, kPhaseStep, 1, 1, 0, kPointGiven);
  EXPECT_EQ(global_times, 2);
  EXPECT_EQ(talvosys.rubberBandOn, -1);
  EXPECT_FLOAT_EQ(talvosys.currentPoint[0], 1);
  // Another command number with the same handler does not zoom.
  new_zoom(nullptr, 280, kPhaseStep, 3, 2, 0, kPointGiven);
  EXPECT_EQ(window().zoomDepth, 0);
  EXPECT_EQ(global_KommandoModus, 109);
  // The end phase closes the command, which is still waiting for its second corner.
  new_zoom(nullptr, 109, kPhaseEnd, 0, 0, 0, kPointMotion);
}

}  // namespace

// --- Drag transform of the rubber band ----------------------------------------

TEST_F(ViewGeometry, DragTransformPlacesTurnsAndStretches) {
  // The current point is the anchor from which direction and length to the cursor are measured.
  talvosys.currentPoint[0] = talvosys.currentPoint[1] = talvosys.currentPoint[2] = 0;
  // Step 1 only moves to the cursor. Step 2 turns x towards the cursor, here onto y. "G" also
  // stretches by the distance 2 in the three axes, so y becomes (-2, 0, 0). "X" stretches x, while
  // with "Y" or "XYZ" x keeps its length 1.
  const struct {
    short step;
    Point q;
    const char* code;
    Point in, want;
  } cases[] = {
      {1, {5, 5, 0}, "", {1, 0, 0}, {6, 5, 0}},
      {2, {0, 2, 0}, "G", {1, 0, 0}, {0, 2, 0}},
      {2, {0, 2, 0}, "G", {0, 1, 0}, {-2, 0, 0}},
      {2, {0, 2, 0}, "G", {0, 0, 1}, {0, 0, 2}},
      {2, {0, 2, 0}, "Y", {1, 0, 0}, {0, 1, 0}},
      {2, {0, 2, 0}, "XY", {0, 1, 0}, {-1, 0, 0}},
      {2, {0, 2, 0}, "X", {1, 0, 0}, {0, 2, 0}},
      {2, {0, 2, 0}, "XYZ", {1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " code " << c.code);
    EXPECT_NE(calcnewxormatrix(c.step, c.q.x, c.q.y, c.q.z, 1, 1, 1, c.code), 0);
    // The placement is left on level 3 and the current level goes back to 0.
    expectPoint(transformed(c.in, 3), c.want);
    EXPECT_EQ(talvosys.matrixLevel, 0);
  }
  // "E" takes the factors given.
  EXPECT_NE(calcnewxormatrix(2, 3, 0, 0, 2, 3, 4, "E"), 0);
  // The cursor lies on x, so nothing turns. Its distance of 3 is ignored in favour of the factors
  // 2, 3 and 4.
  expectPoint(transformed({1, 1, 1}, 3), {2, 3, 4});
}

TEST_F(ViewGeometry, DragTransformStepThreeTiltsThroughTheCursor) {
  talvosys.currentPoint[0] = talvosys.currentPoint[1] = talvosys.currentPoint[2] = 0;
  // Step 3 builds on the line that step 2 fixes, here along x with length 2, so this call has to
  // come first.
  ASSERT_NE(calcnewxormatrix(2, 2, 0, 0, 1, 1, 1, ""), 0);
  // The second point becomes the anchor; the cursor above the first line.
  talvosys.currentPoint[0] = 2;
  ASSERT_NE(calcnewxormatrix(3, 2, 0, 3, 1, 1, 1, "G"), 0);
  // x stays along the first line, y points up to the cursor, scale 2.
  expectPoint(transformed({1, 0, 0}, 3), {2, 0, 0});
  expectPoint(transformed({0, 1, 0}, 3), {0, 0, 2});
  ASSERT_NE(calcnewxormatrix(3, 2, 0, 3, 1, 1, 1, "Z"), 0);
  // z is x crossed with y, (1, 0, 0) with (0, 0, 1), which gives (0, -1, 0), stretched by 2.
  expectPoint(transformed({0, 0, 1}, 3), {0, -2, 0});
  ASSERT_NE(calcnewxormatrix(3, 2, 0, 3, 1, 1, 1, "XY"), 0);
  // "XY" stretches x by the length 2 of the first line and y by the height 3 of the cursor above
  // it.
  expectPoint(transformed({1, 1, 0}, 3), {2, 0, 3});
}

TEST_F(ViewGeometry, DragTransformWithoutAPlaneKeepsTheLevels) {
  talvosys.currentPoint[0] = talvosys.currentPoint[1] = talvosys.currentPoint[2] = 0;
  ASSERT_NE(calcnewxormatrix(1, 5, 5, 0, 1, 1, 1, ""), 0);
  const std::vector<double> before = viewMatrix_;
  // Cursor on the anchor, a step outside 1-3, collinear points in step 3.
  EXPECT_EQ(calcnewxormatrix(2, 0, 0, 0, 1, 1, 1, "G"), 0);
  // A refused call returns 0, and so does a step number outside 1 to 3.
  EXPECT_EQ(calcnewxormatrix(0, 7, 7, 7, 1, 1, 1, "G"), 0);
  EXPECT_EQ(calcnewxormatrix(4, 7, 7, 7, 1, 1, 1, "G"), 0);
  ASSERT_NE(calcnewxormatrix(2, 2, 0, 0, 1, 1, 1, ""), 0);
  const std::vector<double> afterStep2 = viewMatrix_;
  talvosys.currentPoint[0] = 2;
  // The cursor is on the first line itself, so the three points span no plane to tilt into. The
  // levels must stay as step 2 left them.
  EXPECT_EQ(calcnewxormatrix(3, 5, 0, 0, 1, 1, 1, "G"), 0);
  EXPECT_EQ(viewMatrix_, afterStep2);
  // Step 2 did change the levels, so the comparison before is able to notice a change.
  EXPECT_NE(before, afterStep2);
}

// --- Dynamic view ---------------------------------------------------------------

TEST_F(ZoomBox, DynamicTurnKeepsTheExtentsMidpointOnTheScreen) {
  WindowRecord& w = window();
  // The extents are worked out again for the current view, and their middle is turned into a pixel
  // with offset plus middle times scale.
  const auto midpointPixel = [&w] {
    getnewdrawingmargins();
    const DisplayListHeader& h = picindexheader;
    const float mx = h.viewMinX + std::fabs(h.viewMinX - h.viewMaxX) * 0.5f;
    const float my = h.viewMinY + std::fabs(h.viewMinY - h.viewMaxY) * 0.5f;
    return std::pair<float, float>{w.offsetX + mx * w.scale, w.offsetY + my * w.scale};
  };
  const auto before = midpointPixel();
  Call_dynRotate(nullptr, 40, -25);
  EXPECT_EQ(w.viewNumber, kViewOntoPlane);
  const auto after = midpointPixel();
  // Turning changes the extents, so the offsets have to be corrected to hold the middle in place
  // within half a pixel.
  EXPECT_NEAR(after.first, before.first, 0.5);
  EXPECT_NEAR(after.second, before.second, 0.5);
  // No motion changes nothing.
  const float turn = w.turn;
  Call_dynRotate(nullptr, 0, 0);
  EXPECT_EQ(w.turn, turn);
}

TEST_F(ZoomBox, DynamicPanZoomTurnAndPerspective) {
  WindowRecord& w = window();
  // Set by hand to show that panning empties the zoom stack.
  w.zoomDepth = 2;
  const float offsetX = w.offsetX, offsetY = w.offsetY;
  Call_dynPanning(nullptr, 5, -2);
  // The motions 5 and -2 both move the view by 1.25 percent of the window, here 10 and 7.5, so
  // only their sign counts. y is reversed, as pointer rows grow downwards.
  EXPECT_NEAR(w.offsetX, offsetX + 0.0125f * w.width, 1e-3);
  EXPECT_NEAR(w.offsetY, offsetY + 0.0125f * w.height, 1e-3);
  EXPECT_FLOAT_EQ(w.panX, -0.125f);
  EXPECT_FLOAT_EQ(w.panY, 0.125f);
  EXPECT_EQ(w.zoomDepth, 0);

  // The point under the start pixel stays within a pixel.
  const int startX = 300, startY = 250;
  // The start pixel is counted from the top and the offsets from the bottom, so row 250 of 600
  // becomes 350.
  const float row = static_cast<float>(talvosys.drawingHeight - startY);
  const float mx = (startX - w.offsetX) / w.scale, my = (row - w.offsetY) / w.scale;
  const float scale = w.scale, amount = w.zoomAmount;
  Call_dynZoom(nullptr, 10, startX, startY);
  EXPECT_NEAR(w.scale, scale * 0.8f, 1e-3);
  EXPECT_NEAR(w.offsetX + mx * w.scale, startX, 1.0);
  EXPECT_NEAR(w.offsetY + my * w.scale, row, 1.0);
  EXPECT_NEAR(w.zoomAmount, amount + 1, 1e-5);
  // 10 pixels already take off a fifth of the scale. At that rate 60 would take off more than all
  // of it, yet the scale must stay above 0.
  for (int i = 0; i < 3; ++i) Call_dynZoom(nullptr, 60, 0, 0);
  EXPECT_GT(w.scale, 0);

  Call_dynRotate(nullptr, 10, 5);
  EXPECT_EQ(w.viewNumber, kViewOntoPlane);
  // One pixel turns or tilts by 0.01, starting from the 0 of the plan view.
  EXPECT_NEAR(w.turn, 0.1f, 1e-5);
  EXPECT_NEAR(w.tilt, 0.05f, 1e-5);

  // Within about 22 degrees the factor stays 0; 180 pixels give 90 degrees.
  Call_dynPers(nullptr, 40);
  EXPECT_EQ(w.perspective, 0);
  EXPECT_EQ(w.perspectiveFactor, 0);
  // The motions add up: 40 pixels are 20 degrees and still give 0, and with 140 more it is 180
  // pixels, or 90 degrees, and the factor 50.
  Call_dynPers(nullptr, 140);
  EXPECT_NEAR(w.perspectiveFactor, 50, 1e-3);
  EXPECT_EQ(w.perspective, 1);
  Call_dynPersReset(nullptr);
  EXPECT_EQ(w.perspective, 0);
  // The sum of the motions is cleared too, so the next one starts from 0 again.
  EXPECT_EQ(dynamische_perspektive, 0);
}
