// Tubes on a new drawing in the test's folder: the start direction of a
// cross-section, rigid and aligned tubes from the work range (circle
// surfaces read back field by field: centre, radius, start direction and
// normal from the placement matrix), the group command on selected lines.
#include "drawing_fixture.h"
#include "construction_drawing.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_windows.h"
#include "qm_work_records.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::readBytes;

namespace tubes_test {

using V = std::array<float, 3>;

// The direction comes from the horizontal part of the normal alone, turned a quarter: (3, 4, 0)
// has length 5 and gives (-4/5, 3/5, 0), and (1, 0, 1) gives the same as (1, 0, 0). Without a
// horizontal part the x axis stands in, for both signs of z. A zero normal returns 0 and a zero
// vector.
TEST(TubeSections, StartDirectionDependsOnTheNormalAlone) {
  const struct {
    const char* what;
    double n[3];
    short result;
    V u;
  } cases[] = {
      {"along x", {1, 0, 0}, 1, {0, 1, 0}},
      {"horizontal, not unit", {3, 4, 0}, 1, {-0.8f, 0.6f, 0}},
      {"inclined", {1, 0, 1}, 1, {0, 1, 0}},
      {"vertical", {0, 0, 1}, 1, {1, 0, 0}},
      {"vertical down", {0, 0, -1}, 1, {1, 0, 0}},
      {"zero normal", {0, 0, 0}, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Preset to 9, so the zero-normal case proves that the function writes zeros and does not just
    // leave its outputs alone.
    float u[3] = {9, 9, 9};
    EXPECT_EQ(_VSenkrechte(c.n[0], c.n[1], c.n[2], &u[0], &u[1], &u[2]), c.result);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[i], c.u[i], 1e-6) << i;
  }
}

class Tubes : public talvo_test::ConstructionDrawing {
 protected:
  // The chain through the points as the work range.
  static void chain(const std::vector<V>& points) {
    // Points and lines count from 1, and n points make n-1 lines. A single point therefore sets
    // lineRangeEnd to 0, below lineRangeStart, and the line range is empty even if an earlier
    // chain left a line in slot 1.
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i)
      workPoint(i + 1) = ModelPoint{points[i][0], points[i][1], points[i][2]};
    for (int i = 1; i < n; ++i) {
      // Value-initialised, so nothing from an earlier chain survives in the other fields of the
      // slot.
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(i);
      line.endPoint = static_cast<std::int16_t>(i + 1);
      workLine(i) = line;
    }
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = static_cast<std::int16_t>(n);
    talvosys.lineRangeEnd = static_cast<std::int16_t>(n - 1);
  }
  // Answers for both radii (the values as they are when not given).
  static void radii(const char* first = nullptr, const char* second = nullptr) {
    // Each radius takes one answer -1 and, if given, its text. The queue is read in order, so the
    // radii must be queued before the sign and the alignment.
    for (const char* radius : {first, second}) {
      qm_QueueAnswer(-1);
      if (radius != nullptr) qm_QueueTextAnswer(radius);
    }
  }
  // Answers for both radii, a positive sign and rigid (0) or aligned (-1).
  static void answers(int alignment) {
    // Queues four answers in all, -1 for each radius, -1 for the sign and then the alignment. The
    // test of the one-point chain expects exactly this list to be left over.
    radii();
    qm_QueueAnswer(-1);
    qm_QueueAnswer(alignment);
  }

  struct Section {
    V centre, start, normal;
    float radius;
  };
  // The cross-section circle of surface n: its arc group follows the header
  // and the marker vertex; the matrix rows are the start direction, the
  // second axis, the negated normal and the centre.
  Section section(long n) {
    const auto r = record(n);
    EXPECT_EQ(r.geometryKind, GEOMETRY_SURFACE);
    const Bytes data = dataFile();
    // The header takes 47 bytes and the marker vertex 36, so the arc group starts 83 bytes into
    // the record's data.
    const std::size_t arc = static_cast<std::size_t>(r.dataOffset) + 47 + 36;
    auto row = [&](int k) {
      // A row is 16 bytes, four floats of which the first three are read. Row 3, the centre, thus
      // starts at arc + 36 + 48.
      const std::size_t at = arc + 36 + 16 * static_cast<std::size_t>(k);
      return V{getF32(data, at), getF32(data, at + 4), getF32(data, at + 8)};
    };
    const V third = row(2);
    // The third row is stored negated, so it is turned back here: a tube along x has (-1, 0, 0) in
    // the file and yields the normal (1, 0, 0).
    return {row(3), row(0), {-third[0], -third[1], -third[2]}, getF32(data, arc + 24)};
  }
  static void expectNear(const V& actual, const V& expected, const char* what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " " << i;
  }
  // A simple solid of the two surfaces before it, with the sign.
  void expectSolid(long n, char sign) {
    const auto r = record(n);
    EXPECT_EQ(r.geometryKind, GEOMETRY_SOLID);
    const Bytes data = dataFile();
    // The sign is the first byte of the solid's data, 'p' for positive and 'n' for negative.
    EXPECT_EQ(static_cast<char>(data[static_cast<std::size_t>(r.dataOffset)]), sign);
  }
};

// One segment writes three records in this order: start circle, end circle, solid. The different
// radii show that each answer reaches its own end of the tube.
TEST_F(Tubes, RigidSegmentHasPerpendicularSectionsAndASolid) {
  chain({{0, 0, 0}, {2, 0, 0}});
  radii("0.1", "0.2");
  qm_QueueAnswer(-1);
  qm_QueueAnswer(0);
  new_drawtube(nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  const Section start = section(1), end = section(2);
  expectNear(start.centre, {0, 0, 0}, "start centre");
  expectNear(end.centre, {2, 0, 0}, "end centre");
  expectNear(start.normal, {1, 0, 0}, "start normal");
  expectNear(end.normal, {1, 0, 0}, "end normal");
  expectNear(start.start, {0, 1, 0}, "start direction");
  EXPECT_FLOAT_EQ(start.radius, 0.1f);
  EXPECT_FLOAT_EQ(end.radius, 0.2f);
  expectSolid(3, 'p');
}

// Records 1 to 3 belong to the first segment and 4 to 6 to the second, so the joint is stored
// twice, as end circle 2 and start circle 4. Its normal is the normalised sum of both directions,
// (1, 0, 0) + (0, 1, 0), which gives (h, h, 0). The free ends keep the direction of their own
// segment.
TEST_F(Tubes, AlignedJointsShareTheBisectingSection) {
  chain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  answers(-1);
  new_drawtube(nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 6);
  constexpr float h = 0.70710678f;
  expectNear(section(1).normal, {1, 0, 0}, "chain start");
  for (long n : {2L, 4L}) {
    SCOPED_TRACE(n);
    const Section joint = section(n);
    expectNear(joint.centre, {1, 0, 0}, "joint centre");
    expectNear(joint.normal, {h, h, 0}, "joint normal");
    expectNear(joint.start, {-h, h, 0}, "joint start direction");
  }
  expectNear(section(5).normal, {0, 1, 0}, "chain end");
  expectSolid(3, 'p');
  expectSolid(6, 'p');
}

TEST_F(Tubes, VerticalSegmentStartsAlongX) {
  chain({{0, 0, 0}, {0, 0, 3}});
  answers(0);
  new_drawtube(nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  expectNear(section(1).start, {1, 0, 0}, "start direction");
  expectNear(section(2).normal, {0, 0, 1}, "normal");
}

// An escape at the sign question comes after the radii were answered but before anything is
// written. The one-point chain stops earlier still, so its four answers stay in the queue and have
// to be taken out here.
TEST_F(Tubes, EscapeAtTheSignAndTooShortChainsWriteNothing) {
  chain({{0, 0, 0}, {2, 0, 0}});
  radii();
  qm_QueueAnswer(27);
  new_drawtube(nullptr);
  EXPECT_EQ(functiongetmaxrecords_lng(), 0);
  chain({{0, 0, 0}});
  answers(0);
  new_drawtube(nullptr);
  EXPECT_EQ(functiongetmaxrecords_lng(), 0);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1, answer -1, answer -1, answer 0")
      << "a chain of one point asks nothing";
}

// Escape at the alignment leads back to the radii instead of ending the command. The second round
// sets only the first radius and answers the sign with 0, which makes the solid 'n'.
TEST_F(Tubes, CancelledAlignmentAsksAgain) {
  chain({{0, 0, 0}, {2, 0, 0}});
  radii();
  qm_QueueAnswer(-1);
  qm_QueueAnswer(27);
  radii("0.3");  // the radii are asked again
  qm_QueueAnswer(0);  // the sign again, now negative
  qm_QueueAnswer(0);
  new_drawtube(nullptr);
  ASSERT_EQ(functiongetmaxrecords_lng(), 3);
  EXPECT_FLOAT_EQ(section(1).radius, 0.3f);
  expectSolid(3, 'n');
}

TEST_F(Tubes, SelectedLinesBecomeATubeAndGo) {
  // The middle line is drawn against the run of the chain, from (4, 3, 0) to (4, 0, 0), so the
  // command has to turn it round to join the three.
  const std::vector<std::array<V, 2>> lines = {
      {V{0, 0, 0}, V{4, 0, 0}}, {V{4, 3, 0}, V{4, 0, 0}}, {V{4, 3, 0}, V{8, 3, 0}}};
  for (const auto& l : lines) {
    global_KommandoModus = 198;
    initmaincommand(nullptr, 198, 0, 0, 0, 0);
    domaincommand(nullptr, 198, l[0][0], l[0][1], l[0][2], kPointGiven);
    domaincommand(nullptr, 198, l[1][0], l[1][1], l[1][2], kPointGiven);
    releasemaincommand(nullptr, 198, 0, 0, 0, 0);
  }
  // Only the trace written after this point is searched, so a message from an earlier step cannot
  // satisfy the check.
  const std::size_t before = traced().size();
  drawtubefromgroup(nullptr);
  EXPECT_NE(traced().find("Es sind keine Gruppen vorhanden.\nSie müssen Linien gruppieren.", before),
            std::string::npos);
  selectAll();
  answers(0);
  drawtubefromgroup(nullptr);
  // The three lines keep their record numbers and each segment adds three records, so the segments
  // start at 4, 7 and 10 and the last solid is 12.
  ASSERT_EQ(functiongetmaxrecords_lng(), 3 + 9);
  // A negative data offset marks the source lines as deleted.
  for (long n = 1; n <= 3; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
  expectNear(section(4).centre, {0, 0, 0}, "first section");
  expectNear(section(7).centre, {4, 0, 0}, "second segment, in chain direction");
  expectNear(section(8).centre, {4, 3, 0}, "second segment end");
  expectSolid(12, 'p');
}

}  // namespace tubes_test
