// The sketch jitter on a drawing on disk: exact moves from queued random
// numbers, the bounds of real ones, and the entries it must leave alone.
#include "display_list_fixture.h"

#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "value_dialogs.h"

#include "qm_answers.h"
#include "qm_numbers.h"

#include <filesystem>
#include <iterator>

#include <cmath>

namespace {

using talvo_test::FixtureArc;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::lineOf;
using talvo_test::parseIndexRecord;
using talvo_test::parseLine;

// The tests run the sketch commands on lines stored by the display list fixture and read the files
// back. The factor of 100 is the strength that the expected 0.0225 and the bound of 0.045 belong
// to.
class SketchJitter : public DisplayListTest {
 protected:
  void SetUp() override {
    DisplayListTest::SetUp();
    zeichnung.Scribble_Factor = 100;
  }

  // Reads both files afresh on each call, so it sees what the command wrote: the index record of
  // entry n gives the offset of its line in the data file.
  FixtureLine line(long n) {
    const talvo_test::Bytes index = file("iii");
    return parseLine(file("ddd"), static_cast<std::size_t>(parseIndexRecord(index, n).dataOffset));
  }
};

TEST_F(SketchJitter, QueuedNumbersGiveTheExactMove) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}));
  drawing.addLine(lineOf({0, 1, 2}, {4, 1, 2}));
  show(drawing);
  // The queue is used up in order, so the lines must be handled as entered. The four 0.5 values
  // are the x and y moves of the two ends, each 0.5 * 0.045 = 0.0225; z takes no move.
  for (double r : {0.9, 0.5, 0.5, 0.5, 0.5, 0.7, 0.95}) qm_QueueRandom(r);
  // Second line: no offset amplitude, then a width of 2.
  for (double r : {0.3, 0.7, 0.9, 0.9, 0.9, 0.9, 0.8, 0.5}) qm_QueueRandom(r);
  scribble2d(nullptr);

  const FixtureLine first = line(1);
  EXPECT_FLOAT_EQ(first.start[0], 0.0225F);
  EXPECT_FLOAT_EQ(first.start[1], 0.0225F);
  EXPECT_FLOAT_EQ(first.start[2], 0.0F);
  EXPECT_FLOAT_EQ(first.end[0], 4.0225F);
  EXPECT_FLOAT_EQ(first.end[1], 0.0225F);
  EXPECT_EQ(first.width, 3);
  EXPECT_EQ(first.color, "black");

  const FixtureLine second = line(2);
  // Compared exactly, because without an amplitude the four 0.9 values must leave the coordinates
  // untouched.
  EXPECT_EQ(second.start[0], 0.0F);
  EXPECT_EQ(second.start[1], 1.0F);
  EXPECT_EQ(second.start[2], 2.0F);
  EXPECT_EQ(second.end[0], 4.0F);
  EXPECT_EQ(second.width, 2);
}

TEST_F(SketchJitter, RealNumbersStayInBoundsAndOtherEntriesStay) {
  FixtureDrawing drawing;
  const long plain = drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}));
  const long dimension = drawing.addLine(lineOf({0, 5, 0}, {4, 5, 0}), 6);
  const long wall = drawing.addLine(lineOf({0, 2, 0}, {4, 2, 0}), 2);
  const long help = drawing.addLine(lineOf({0, 3, 0}, {4, 3, 0}), 5);
  FixtureIndexRecord hiddenLayer;
  hiddenLayer.layer = 9;
  const long hidden = drawing.add(talvo_test::lineImage(lineOf({0, 4, 0}, {4, 4, 0})), hiddenLayer);
  FixtureIndexRecord surface;
  surface.geometryKind = 2;
  surface.applicationType = 10;
  drawing.add(talvo_test::surfaceImage({{.x = 0, .y = 0}, {.x = 1, .y = 0}, {.x = 1, .y = 1}}),
              surface);
  drawing.addArc(FixtureArc{});
  show(drawing);
  const talvo_test::Bytes dataBefore = file("ddd");
  zeichnung.layerVisible[9] = 0;

  scribble2d(nullptr);

  for (long n : {plain, dimension}) {
    const FixtureLine moved = line(n);
    // The moves are measured from where each line was stored; the extra 1e-6 below allows for
    // float rounding near 5.
    const float y = n == plain ? 0.0F : 5.0F;
    for (float delta : {moved.start[0] - 0.0F, moved.start[1] - y, moved.end[0] - 4.0F,
                        moved.end[1] - y})
      EXPECT_LE(std::fabs(delta), 0.045F + 1e-6F) << n;
  }
  EXPECT_EQ(line(dimension).width, 1);
  const talvo_test::Bytes dataAfter = file("ddd");
  const talvo_test::Bytes index = file("iii");
  ASSERT_EQ(dataAfter.size(), dataBefore.size());
  // Everything behind the first two lines is unchanged byte for byte.
  const auto from = static_cast<std::size_t>(parseIndexRecord(index, wall).dataOffset);
  EXPECT_TRUE(std::equal(dataAfter.begin() + static_cast<long>(from), dataAfter.end(),
                         dataBefore.begin() + static_cast<long>(from)));
  (void)help;
  (void)hidden;
}

TEST_F(SketchJitter, TwoDimensionalDrawingWithTheChooserCancelledWritesNothing) {
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {4, 0, 0}));
  show(drawing);
  const auto filesBefore = std::distance(std::filesystem::directory_iterator(dir_),
                                         std::filesystem::directory_iterator());
  qm_QueueAnswer(27);
  EXPECT_FALSE(generate2dzeichnung(nullptr));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                          std::filesystem::directory_iterator()),
            filesBefore);
  // An empty answer queue shows that the chooser really was asked and took the 27, so the
  // unchanged file count comes from the cancel.
  EXPECT_FALSE(qm_TakeQueuedAnswer(nullptr));
}

}  // namespace
