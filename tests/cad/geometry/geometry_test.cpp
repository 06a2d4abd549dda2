// Tests of the shared geometry: circle resolution, planes through three
// points and their comparison, the two angle conventions, perpendiculars
// and directions, and the intersections of lines with lines, horizontals and
// planes, with the point-on-segment tolerances.
#include "work_lists.h"
#include "talvo_test.h"

#include "geometry.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

using talvo_test::WorkLists;

constexpr double kPi = std::numbers::pi;

TEST(Geometry, CircleResolutionFollowsTheRadiusSteps) {
  // The steps do not treat their limits alike: 0.01 still belongs to the lower step and only a
  // radius just above it gets 9 chords, while 0.05 and 0.5 already get the finer division.
  const struct {
    float radius;
    short chords;
  } cases[] = {{0.0f, 6},  {0.01f, 6}, {0.0100001f, 9}, {0.049f, 9}, {0.05f, 12},
               {0.1f, 18}, {0.2f, 24}, {0.499f, 24},    {0.5f, 36},  {12.0f, 36}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    EXPECT_EQ(functioncalckreisaufloesung(c.radius), c.chords);
  }
}

// The first function takes the normal against the right-hand rule, and d follows from a x + b y +
// c z + d = 0 at the first point. For the plane z = 2 with normal (0, 0, -1) this gives -2 + d =
// 0, so d = 2.
TEST(Geometry, PlanesThroughThreePoints) {
  struct Case {
    const char* what;
    float p[9];
    short result;
    double abcd[4];
  } cases[] = {
      {"anticlockwise from above points down", {0, 0, 0, 1, 0, 0, 0, 1, 0}, -1, {0, 0, -1, 0}},
      {"clockwise from above points up", {0, 0, 0, 0, 1, 0, 1, 0, 0}, -1, {0, 0, 1, 0}},
      {"d from the first point", {0, 0, 2, 1, 0, 2, 0, 1, 2}, -1, {0, 0, -1, 2}},
      {"a wall face", {0, 0, 0, 0, 0, 1, 0, 1, 0}, -1, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The preset 9 appears in none of the expected values, so an output that was left unwritten
    // fails the comparison.
    double a = 9, b = 9, cc = 9, d = 9;
    const float* p = c.p;
    EXPECT_EQ(functionplaneparameter_short(&a, &b, &cc, &d, &p[0], &p[1], &p[2], &p[3], &p[4],
                                           &p[5], &p[6], &p[7], &p[8]),
              c.result);
    EXPECT_NEAR(a, c.abcd[0], 1e-12);
    EXPECT_NEAR(b, c.abcd[1], 1e-12);
    EXPECT_NEAR(cc, c.abcd[2], 1e-12);
    EXPECT_NEAR(d, c.abcd[3], 1e-12);
    // The right-hand rule gives the opposite normal.
    double ra = 0, rb = 0, rc = 0, rd = 0;
    EXPECT_EQ(functionplaneparameterRechteHandRegel_short(&ra, &rb, &rc, &rd, p[0], p[1], p[2],
                                                          p[3], p[4], p[5], p[6], p[7], p[8]),
              -1);
    EXPECT_NEAR(ra, -c.abcd[0], 1e-12);
    EXPECT_NEAR(rc, -c.abcd[2], 1e-12);
    EXPECT_NEAR(rd, -c.abcd[3], 1e-12);
  }

  // Collinear and equal points: 0, the sums unnormalised, d untouched.
  for (const float q : {1.0f, 0.0f}) {
    const float p[9] = {0, 0, 0, q, 2 * q, 3 * q, 2 * q, 4 * q, 6 * q};
    double a = 5, b = 5, c = 5, d = 42;
    EXPECT_EQ(functionplaneparameter_short(&a, &b, &c, &d, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5],
                                           &p[6], &p[7], &p[8]),
              0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 42);
  }
  // Sums of a tiny but real triangle stay unnormalised too.
  const double tiny[9] = {0, 0, 0, 0.001, 0, 0, 0, 0.001, 0};
  // Legs of 0.001 give a cross product of 0.001 * 0.001 = 0.000001, which already counts as
  // degenerate. A caller has to check the result before using a, b and c as a unit normal, since
  // they hold the raw sums here.
  double a = 0, b = 0, c = 0, d = 7;
  EXPECT_EQ(functionplaneparameterdbl_short(&a, &b, &c, &d, &tiny[0], &tiny[1], &tiny[2], &tiny[3],
                                            &tiny[4], &tiny[5], &tiny[6], &tiny[7], &tiny[8]),
            0);
  EXPECT_NEAR(c, -1e-6, 1e-15);
  EXPECT_EQ(d, 7);
}

TEST(Geometry, EqualPlanesIgnoreSignsAndTinyOffsets) {
  // The first row is the plane z = 2 written with both normals, so all four signs may flip
  // together. An offset difference of 0.000001 is still equal, while 0.0001 is not.
  const struct {
    double p[4], q[4];
    short result;
  } cases[] = {
      {{0, 0, 1, -2}, {0, 0, -1, 2}, -1},   {{0, 0, 1, 0.000001}, {0, 0, 1, 0}, -1},
      {{0, 0, 1, -2}, {0, 0, 1, -2.1}, 0},  {{0, 1, 0, 0}, {0, 0, 1, 0}, 0},
      {{0, 0, 1, 0.0001}, {0, 0, 1, 0}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(functionequalplanes_short(&c.p[0], &c.p[1], &c.p[2], &c.p[3], &c.q[0], &c.q[1],
                                        &c.q[2], &c.q[3]),
              c.result);
  }
}

TEST(Geometry, AnglesClockwiseAndAnticlockwise) {
  // Angles run clockwise from the x axis in radians: straight down is a quarter turn, straight up
  // three quarters. The zero vector has no direction and gets angle 0 with length 0.
  const struct {
    double dx, dy, clockwise;
  } clockwise[] = {{1, 1, 7 * kPi / 4},   {0, 1, 3 * kPi / 2}, {0, -1, kPi / 2},
                   {-1, 0, kPi},          {1, -1, kPi / 4},    {-1, 1, 5 * kPi / 4},
                   {-1, -1, 3 * kPi / 4}, {2, 0, 0},           {0, 0, 0}};
  for (const auto& c : clockwise) {
    SCOPED_TRACE(std::to_string(c.dx) + " " + std::to_string(c.dy));
    double length = -1, angle = -1;
    vektoren2winkelangabe(&c.dx, &c.dy, &length, &angle);
    EXPECT_NEAR(angle, c.clockwise, 1e-12);
    EXPECT_NEAR(length, std::hypot(c.dx, c.dy), 1e-12);
  }

  // The other convention runs anticlockwise and snaps to the axes: (1, 0.0005) gives exactly 0
  // although its true angle is about 0.0005, far outside the tolerance of 1e-6 used below.
  const struct {
    float x2, y2;
    double anticlockwise;
  } anticlockwise[] = {{1, 0.0005f, 0},       {1, 1, kPi / 4},      {-1, 1, 3 * kPi / 4},
                       {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4}, {0, -2, 3 * kPi / 2},
                       {0.0005f, 1, kPi / 2}, {-3, 0, kPi},         {0, 0, 0}};
  for (const auto& c : anticlockwise) {
    SCOPED_TRACE(std::to_string(c.x2) + " " + std::to_string(c.y2));
    EXPECT_NEAR(vektoren2winkelangabe_rechterhand_sng(0, 0, c.x2, c.y2), c.anticlockwise, 1e-6);
  }
}

TEST(Geometry, PerpendicularsAndDirections) {
  // A vector in the xy plane is turned by a quarter and brought to length 1: (3, 4, 0) has length
  // 5 and gives (-4/5, 3/5, 0). A vertical one has no such direction and gives the x axis, with
  // the sign of z. The zero vector writes zeros and reports 0.
  const struct {
    float v[3], expected[3];
    short result;
  } perpendiculars[] = {
      {{0, 0, -1}, {-1, 0, 0}, -1},
      {{0, 0, 1}, {1, 0, 0}, -1},
      {{3, 4, 0}, {-0.8f, 0.6f, 0}, -1},
      {{0, 0, 0}, {0, 0, 0}, 0},
  };
  for (const auto& c : perpendiculars) {
    float x = 9, y = 9, z = 9;
    EXPECT_EQ(functionvektorsenkrechte_short(&c.v[0], &c.v[1], &c.v[2], &x, &y, &z), c.result);
    EXPECT_NEAR(x, c.expected[0], 1e-6);
    EXPECT_NEAR(y, c.expected[1], 1e-6);
    EXPECT_NEAR(z, c.expected[2], 1e-6);
  }

  // Cut of two planes; parallel planes give the first normal's perpendicular.
  const double up[3] = {0, 0, 1}, east[3] = {1, 0, 0}, down[3] = {0, 0, -1};
  double x = 0, y = 0, z = 0;
  // The direction is the cross product of the normals in this order: (0, 0, 1) x (1, 0, 0) = (0,
  // 1, 0). Swapping the planes would turn the sign round.
  EXPECT_EQ(functiongetplane2planevektor_short(&up[0], &up[1], &up[2], &east[0], &east[1], &east[2],
                                               &x, &y, &z),
            -1);
  EXPECT_NEAR(y, 1, 1e-12);
  // The result 0 only tells that the planes are parallel; the vector is written all the same. It
  // is the perpendicular of (0, 0, 1) from the table above, (1, 0, 0).
  EXPECT_EQ(functiongetplane2planevektor_short(&up[0], &up[1], &up[2], &down[0], &down[1], &down[2],
                                               &x, &y, &z),
            0);
  EXPECT_NEAR(x, 1, 1e-12);

  // A segment below 0.00001 has no direction: length written, vector kept.
  const float a = 1, b = 1.000005f;
  float ux = 7, uy = 7, length = -1;
  EXPECT_EQ(functionvektorparameter2d_short(&a, &a, &b, &a, &ux, &uy, &length), 0);
  EXPECT_EQ(ux, 7);
  EXPECT_GT(length, 0);

  // Halfway between two unit vectors; opposite vectors give the first.
  const float one = 1, zero = 0, minusOne = -1;
  double hx = 0, hy = 0, hz = 0;
  // (1, 0, 0) + (0, 1, 0) brought to length 1 gives 0.7071 in x and y. Opposite vectors add up to
  // zero, which cannot be normalised, hence the fallback to the first one below.
  functionvektoraddieren_short(&one, &zero, &zero, &zero, &one, &zero, &hx, &hy, &hz);
  EXPECT_NEAR(hx, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(hy, std::sqrt(0.5), 1e-12);
  functionvektoraddieren_short(&one, &zero, &zero, &minusOne, &zero, &zero, &hx, &hy, &hz);
  EXPECT_EQ(hx, 1);
  EXPECT_EQ(hy, 0);
}

TEST_F(WorkLists, ParallelFlagWantsTheSameDirection) {
  outline({{0, 0}, {1, 0}, {3, 0}, {0, 0}});  // lines 1, 2 along +x, 3 back along -x
  const short one = 1, two = 2, three = 3;
  EXPECT_EQ(functiongetparallelflag_short(&one, &two), -1);
  EXPECT_EQ(functiongetparallelflag_short(&two, &three), 0);
}

TEST(Geometry, LineIntersections) {
  // 2D: the axes meet at exactly (0, 0); parallel lines leave the outputs.
  const float m1 = -1, p1 = 1, zero = 0, two = 2, three = 3;
  float x = 5, y = 5;
  EXPECT_EQ(functionschnittpunkt_short(&m1, &zero, &p1, &zero, &zero, &m1, &zero, &p1, &x, &y), -1);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  // The lines are treated as endless: (0, 1)-(1, 1) ends at x = 1, yet the cut with the upright
  // line x = 2 is reported at (2, 1).
  EXPECT_EQ(functionschnittpunkt_short(&zero, &p1, &p1, &p1, &two, &zero, &two, &p1, &x, &y), -1);
  EXPECT_FLOAT_EQ(x, 2);
  EXPECT_FLOAT_EQ(y, 1);
  x = y = 5;
  EXPECT_EQ(functionschnittpunkt_short(&zero, &zero, &p1, &zero, &zero, &p1, &p1, &p1, &x, &y), 0);
  EXPECT_EQ(x, 5);

  // 3D: lines across a slanted plane, lines in a coordinate plane, parallels.
  struct Case3 {
    float l[12];
    short result;
    float at[3];
  } cases3[] = {
      {{0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 1, 1}, -1, {0.5f, 0.5f, 0.5f}},
      {{0, 2, 3, 2, 2, 3, 1, 0, 3, 1, 4, 3}, -1, {1, 2, 3}},
      {{0, 0, 5, 0, 0, 7, -1, 0, 6, 3, 0, 6}, -1, {0, 0, 6}},
      {{0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 1, 0}, 0, {9, 9, 9}},
  };
  for (const Case3& c : cases3) {
    const float* l = c.l;
    float cx = 9, cy = 9, cz = 9;
    EXPECT_EQ(functionschnittpunkt3d_short(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5], &l[6], &l[7],
                                           &l[8], &l[9], &l[10], &l[11], &cx, &cy, &cz),
              c.result);
    EXPECT_NEAR(cx, c.at[0], 1e-6);
    EXPECT_NEAR(cy, c.at[1], 1e-6);
    EXPECT_NEAR(cz, c.at[2], 1e-6);
  }

  // The checked form refuses skew lines that the plain one mixes.
  const float skew[12] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 2, 1};
  const float* s = skew;
  float cx = 9, cy = 9, cz = 9;
  // Seen from above these lines cross at (0, 0), but one runs at z = 0 and the other at z = 1.
  // Solving in two coordinates alone would report a cut that does not exist.
  EXPECT_EQ(functionschnittpunkttest_short(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7],
                                           &s[8], &s[9], &s[10], &s[11], &cx, &cy, &cz),
            0);
  const float* l = cases3[0].l;
  EXPECT_EQ(functionschnittpunkttest_short(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5], &l[6], &l[7],
                                           &l[8], &l[9], &l[10], &l[11], &cx, &cy, &cz),
            -1);
  EXPECT_NEAR(cz, 0.5, 1e-6);

  // Bisector of two lines through the origin.
  float dx = 0, dy = 0, dz = 0;
  // Success is 1 here, not the -1 of the other functions. The lengths 2 and 3 do not weigh in: the
  // unit directions are added, giving 0.7071 twice, whereas the raw vectors would lean towards y.
  EXPECT_EQ(winkelhalbierende(0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 3, 0, &cx, &cy, &cz, &dx, &dy, &dz), 1);
  EXPECT_NEAR(cx, 0, 1e-6);
  EXPECT_NEAR(dx, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(dy, std::sqrt(0.5), 1e-6);
  EXPECT_EQ(winkelhalbierende(0, 0, 0, 2, 0, 0, 0, 1, 0, 3, 1, 0, &cx, &cy, &cz, &dx, &dy, &dz), 0);

  // The horizontal through a point.
  EXPECT_EQ(functionschnitthorizontal_short(&zero, &p1, &zero, &zero, &two, &two, &x), -1);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_EQ(functionschnitthorizontal_short(&zero, &p1, &zero, &three, &two, &three, &x), 0);
}

TEST(Geometry, LinesThroughPlanes) {
  // With these values a x + b y + c z + d = 0 is the level plane z = 0.5, so a cut shows up in z
  // alone.
  const double a = 0, b = 0, c = 1, d = -0.5;
  const float zero = 0, below = -1, above = 1, side = 2;
  float x = 9, y = 9, z = 9;
  EXPECT_EQ(functionlinecutsplane_short(&zero, &zero, &below, &zero, &zero, &above, &a, &b, &c, &d,
                                        &x, &y, &z),
            -1);
  EXPECT_FLOAT_EQ(z, 0.5f);
  // Outside the segment too.
  EXPECT_EQ(functionlinecutsplane_short(&zero, &zero, &above, &zero, &zero, &side, &a, &b, &c, &d,
                                        &x, &y, &z),
            -1);
  EXPECT_FLOAT_EQ(z, 0.5f);
  // Parallel to the plane, or no line at all.
  EXPECT_EQ(functionlinecutsplane_short(&zero, &zero, &above, &side, &zero, &above, &a, &b, &c, &d,
                                        &x, &y, &z),
            0);
  EXPECT_EQ(functionlinecutsplane_short(&zero, &zero, &above, &zero, &zero, &above, &a, &b, &c, &d,
                                        &x, &y, &z),
            0);

  // Foot of the perpendicular; a line of no length gives its point.
  const float px = 1, py = 1, ex = 2, sx = 0.5f, sy = 0.25f;
  calcnormonline(&px, &py, &zero, &zero, &ex, &zero, &x, &y);
  EXPECT_FLOAT_EQ(x, 1);
  EXPECT_NEAR(y, 0, 1e-7);
  // A line without length would make the projection divide by zero. Its own point comes back
  // instead, unrounded, which is why the comparison is exact.
  calcnormonline(&px, &py, &sx, &sy, &sx, &sy, &x, &y);
  EXPECT_EQ(x, sx);
  EXPECT_EQ(y, sy);
}

TEST(Geometry, PointOnSegmentTolerances) {
  // The two functions differ only in the row beside the segment: the strip test looks at the
  // position along the segment and ignores the sideways distance of 0.001. Both accept 0.000005
  // beyond an end and refuse 0.00002. A segment shorter than 0.00001 contains no point, not even
  // its own start.
  const struct {
    const char* what;
    float p[2], s[4];
    short onLine, inStrip;
  } cases[] = {
      {"middle", {0.5f, 0}, {0, 0, 1, 0}, -1, -1},
      {"0.000005 beyond the end", {1.000005f, 0}, {0, 0, 1, 0}, -1, -1},
      {"0.00002 beyond the end", {1.00002f, 0}, {0, 0, 1, 0}, 0, 0},
      {"0.000005 before the start", {-0.000005f, 0}, {0, 0, 1, 0}, -1, -1},
      {"beside the segment", {0.5f, 0.001f}, {0, 0, 1, 0}, 0, -1},
      {"on a slanted segment", {1, 1}, {0, 0, 2, 2}, -1, -1},
      {"a segment below 0.00001", {0, 0}, {0, 0, 0.000005f, 0}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(functionpointonline_short(&c.p[0], &c.p[1], &c.s[0], &c.s[1], &c.s[2], &c.s[3]),
              c.onLine);
    EXPECT_EQ(
        functionpointonlineohnerichtung_short(&c.p[0], &c.p[1], &c.s[0], &c.s[1], &c.s[2], &c.s[3]),
        c.inStrip);
  }
  // 3D: only the slab across the segment counts.
  const float p[3] = {0.5f, 3, 3}, q[3] = {1.1f, 0, 0}, s[6] = {0, 0, 0, 1, 0, 0};
  EXPECT_EQ(
      functionpointonline3d_short(&p[0], &p[1], &p[2], &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]),
      -1);
  EXPECT_EQ(
      functionpointonline3d_short(&q[0], &q[1], &q[2], &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]),
      0);
}

TEST(Geometry, NumberAndNameTexts) {
  // Spaces, leading zeros, trailing zeros behind the separator and a separator left bare are all
  // dropped, with either a point or a comma. A zero value therefore ends up as an empty text,
  // which callers have to expect.
  const struct {
    const char* in;
    const char* out;
  } numbers[] = {{" 0.2500 ", ".25"}, {"12.000", "12"}, {"007", "7"}, {"0,0", ""}, {"", ""}};
  for (const auto& c : numbers) {
    // The function writes into its argument, so it needs a buffer of its own and not the literal.
    // The text gets shorter but the string's size() does not change, hence the comparison through
    // c_str().
    std::string buffer = c.in;
    EXPECT_STREQ(functionremoveuselesszeros_str(buffer.data()), c.out);
    EXPECT_STREQ(buffer.c_str(), c.out);  // changed in place
  }
  EXPECT_STREQ(functionfummelumaufgoodname_str("Wand_1"), "WandA1");
  // In UTF-8 the ä takes two bytes and each of them becomes an A. The leading "Dach-" shrinks to a
  // single exclamation mark.
  EXPECT_STREQ(functionfummelumaufgoodname_str("Dach-Fläche"), "!FlAAche");
}

}  // namespace
