// Trims, fillets, new corners and corner fillets through the dispatch's
// phase functions on a drawn drawing: window 1 in plan at 20 pixels to the
// metre, entries picked at model points (Shift held, so no "Richtig?"),
// answers from the answer queue, records read back field by field.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "drawn_windows.h"
#include "trim_entities.h"
#include "talvo_test.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::getI16;
using talvo_test::readBytes;

namespace {

struct PickedPoint {
  float x, y, z;
};

class PickedTrims : public talvo_test::PickedCommandTest {
 protected:
  void SetUp() override {
    PickedCommandTest::SetUp();
    // The radius for both fillet tests; the arc centres (1, 1) and (3, 1) they count on follow
    // from it.
    zeichnung.filletRadius = 1;
  }

  static long line(PickedPoint a, PickedPoint b) {
    return talvo_test::trimLine(a.x, a.y, a.z, b.x, b.y, b.z);
  }
  static long square() { return talvo_test::trimSquare(); }
  static void point(short command, const PickedPoint& p) {
    PickedCommandTest::point(command, p.x, p.y, p.z);
  }

  Bytes data() const { return talvo_test::drawingData(dir_); }
  talvo_test::FixtureIndexRecord record(long n) const { return talvo_test::drawingRecord(dir_, n); }
  talvo_test::FixtureLine lineOf(long n) const { return talvo_test::drawingLine(dir_, n); }
  talvo_test::FixtureArc arcOf(long n) const { return talvo_test::drawingArc(dir_, n); }
  static long records() { return functiongetmaxrecords_lng(); }
};

// Start is compared with a and end with b, so a line stored the other way round fails. The z
// values are not compared.
void expectPickedEnds(const talvo_test::FixtureLine& l, PickedPoint a, PickedPoint b) {
  EXPECT_NEAR(l.start[0], a.x, 1e-5);
  EXPECT_NEAR(l.start[1], a.y, 1e-5);
  EXPECT_NEAR(l.end[0], b.x, 1e-5);
  EXPECT_NEAR(l.end[1], b.y, 1e-5);
}

TEST_F(PickedTrims, SplitLineAndOfferToDeleteTheLeftovers) {
  const long n = line({0, 0, 0}, {2, 0, 0});
  start(199);
  // 0.05 m beside the line is one pixel at this scale, and the pick still has to find it.
  point(199, {0.5f, 0.05f, 0});
  EXPECT_EQ(global_times, 3);
  // The cut point. Both parts keep the direction of the old line: 0 to 0.5, then 0.5 to 2.
  point(199, {0.5f, 0, 0});
  EXPECT_EQ(global_times, 1);
  EXPECT_LT(record(n).dataOffset, 0);
  ASSERT_EQ(records(), 3);
  expectPickedEnds(lineOf(2), {0, 0, 0}, {0.5f, 0, 0});
  expectPickedEnds(lineOf(3), {0.5f, 0, 0}, {2, 0, 0});
  EXPECT_EQ(lineOf(3).color, "red");
  // The question comes from end, so its answer is queued just before; the yes leads on to command
  // 72.
  qm_QueueAnswer(-1);  // "Ja"
  end(199);
  EXPECT_EQ(global_KommandoModus, 72);
  int left = 0;
  // An empty queue proves that the question was asked: otherwise the -1 would still be waiting.
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left));
}

TEST_F(PickedTrims, TrimTwoLinesToTheirCrossing) {
  line({0, 0, 0}, {2, 0, 0});
  line({1, -1, 0}, {1, 1, 0});
  start(204);
  // A line is picked on the part that is to stay: here left of the crossing at (1, 0), for the
  // second line above it.
  point(204, {0.2f, 0, 0});
  EXPECT_EQ(global_times, 2);
  point(204, {1, 0.8f, 0});
  EXPECT_EQ(global_times, 1);
  end(204);
  // The trimmed lines are written as new records 3 and 4, each with its cut end moved to the
  // crossing.
  ASSERT_EQ(records(), 4);
  expectPickedEnds(lineOf(3), {0, 0, 0}, {1, 0, 0});
  expectPickedEnds(lineOf(4), {1, 0, 0}, {1, 1, 0});
}

TEST_F(PickedTrims, FilletArcThroughTheDispatch) {
  line({0, 0, 0}, {2, 0, 0});
  line({0, 0, 0}, {0, 2, 0});
  start(202);
  point(202, {1.5f, 0, 0});
  point(202, {0, 1.5f, 0});
  EXPECT_EQ(global_times, 3);
  point(202, {1, 0, 0});  // on the first line: another direction point
  EXPECT_EQ(global_times, 3);
  // A point between the two lines settles the side for the arc and completes the fillet.
  point(202, {0.5f, 0.5f, 0});
  EXPECT_EQ(global_times, 1);
  end(202);
  ASSERT_EQ(records(), 3);
  const auto arc = arcOf(3);
  // With radius 1 the arc touches the axes at (1, 0) and (0, 1), a quarter turn about (1, 1).
  // Elements 12 and 13 of the matrix hold that centre.
  EXPECT_NEAR(arc.sweep, -90, 1e-3);
  EXPECT_NEAR(arc.matrix[12], 1, 1e-5);
  EXPECT_NEAR(arc.matrix[13], 1, 1e-5);
}

TEST_F(PickedTrims, NewCornerOnlyInSurfaces) {
  line({0, 0, 0}, {2, 0, 0});
  start(262);
  point(262, {1, 0, 0});
  EXPECT_EQ(global_times, 1);
  EXPECT_NE(traced().find("Der Eintrag ist keine Fläche und kann nicht verwendet werden."),
            std::string::npos);
  const long n = square();
  // On the square's upper edge, away from the refused line, which is still in the drawing at y =
  // 0.
  point(262, {2, 4, 0});
  EXPECT_EQ(global_times, 3);
  point(262, {2, 5, 0});
  end(262);
  EXPECT_LT(record(n).dataOffset, 0);
  ASSERT_EQ(records(), 3);
  // 47 bytes of header and 36 for each vertex: 47 + 6 * 36 = 263, for the four old corners, the
  // new one and the repeated first.
  EXPECT_EQ(record(3).dataLength, 263u);
}

TEST_F(PickedTrims, CornerFilletOfPickedEdges) {
  const long n = square();
  start(256);
  point(256, {2, 0, 0});
  EXPECT_EQ(global_times, 2);
  point(256, {2, 4, 0});  // edge 3: not a neighbour
  EXPECT_EQ(global_times, 2);
  EXPECT_NE(traced().find("Die Kanten sind nicht benachbart."), std::string::npos);
  // The refusal kept the first edge, so one neighbouring edge is enough to finish the fillet.
  point(256, {4, 2, 0});
  EXPECT_EQ(global_times, 1);
  EXPECT_LT(record(n).dataOffset, 0);
  ASSERT_EQ(records(), 2);
  EXPECT_EQ(record(2).dataLength, 399u);

  // A chord of the new arc is already a rounding.
  const float chordX = 3 + static_cast<float>(std::sin(M_PI / 4)),
              chordY = 1 - static_cast<float>(std::cos(M_PI / 4));
  // The corner at (4, 0) is now rounded about (3, 1) with radius 1. Its middle, 45 degrees below
  // the horizontal, is about (3.707, 0.293), close enough to the chord to be picked.
  point(256, {chordX, chordY, 0});
  EXPECT_EQ(global_times, 1);
  EXPECT_NE(traced().find("Dieser Eintrag ist bereits eine Rundung."), std::string::npos);
  end(256);
}

}  // namespace
