// The drawing optimiser on drawings on disk: sort records, the join and
// cut-back cases of one carrier, the lines it must not touch, and a
// private temporary folder that cannot take the sort file.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_handlers.h"
#include "drawing_optimiser.h"

#include "qm_services.h"

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <span>

namespace {

using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::lineOf;
using talvo_test::parseIndexRecord;
using talvo_test::parseLine;

// Keys are whole thousandths: the unit direction along x becomes 1000 in size, and the carrier one
// unit from the x axis becomes 1000. The direction comes out as -1000 although this line runs
// toward larger x, so its sign does not tell which way the line was drawn.
TEST(OptimizeRecords, SortRecordOfALineAndItsBytes) {
  const float start[3] = {0, 1, 0}, end[3] = {2, 1, 0};
  OptimizeRecord r{};
  ASSERT_TRUE(optimizeRecordOfLine(start, end, 7, r));
  EXPECT_EQ(r.directionX, -1000);
  EXPECT_EQ(r.directionY, 0);
  EXPECT_EQ(r.carrier, 1000);
  EXPECT_EQ(r.start, 0.0F);
  EXPECT_EQ(r.end, 2.0F);
  EXPECT_EQ((std::array<float, 6>{r.x1, r.y1, r.z1, r.x2, r.y2, r.z2}),
            (std::array<float, 6>{0, 1, 0, 2, 1, 0}));
  EXPECT_EQ(r.record, 7);
  // The reversed line gives the same keys and positions.
  OptimizeRecord back{};
  // Called with the ends exchanged, yet x1 is still 0: the ends are stored in the order of their
  // positions on the carrier. Without that, two equal lines drawn in opposite directions would not
  // compare as equal.
  ASSERT_TRUE(optimizeRecordOfLine(end, start, 8, back));
  EXPECT_EQ(_compare4optimize(r, back), 0);
  EXPECT_EQ(back.start, 0.0F);
  EXPECT_EQ(back.x1, 0.0F);
  // Parallel carriers sort apart; a line below y = 0 has a negative key.
  const float below[2][3] = {{0, -1, 0}, {2, -1, 0}};
  OptimizeRecord lower{};
  ASSERT_TRUE(optimizeRecordOfLine(below[0], below[1], 9, lower));
  EXPECT_EQ(lower.carrier, -1000);
  EXPECT_EQ(_compare4optimize(lower, r), -1);
  EXPECT_EQ(_compare4optimize(r, lower), 1);
  // Too short: erased; no direction in plan: kept out.
  const float shortEnd[3] = {0.0004F, 1, 0};
  // The length of 0.0004 still yields a record, whose negated number marks the line for erasing.
  // The vertical line below has no length in plan either, but is 3 high and so must not be erased;
  // it gets no record.
  ASSERT_TRUE(optimizeRecordOfLine(start, shortEnd, 5, r));
  EXPECT_EQ(r.record, -5);
  const float up[3] = {0, 1, 3};
  EXPECT_FALSE(optimizeRecordOfLine(start, up, 6, r));

  // Differing values in the fields make a shifted offset show up in the bytes.
  r = OptimizeRecord{};
  r.directionX = -1000;
  r.carrier = 1000;
  r.start = 0.5F;
  r.record = -3;
  std::snprintf(r.color, sizeof r.color, "red");
  r.pen = 2;
  r.layer = 4;
  r.applicationType = 1;
  r.lineType = 5;
  r.width = 3;
  std::array<std::uint8_t, kOptimizeRecordSize> bytes{};
  ASSERT_TRUE(encodeRecord(r, bytes));
  EXPECT_EQ(talvo_test::getI32(talvo_test::Bytes(bytes.begin(), bytes.end()), 0), -1000);
  // Low byte first: 1000 is 0x03E8, so the carrier at offset 12 starts with 0xE8, and -3 at offset
  // 48 starts with 0xFD.
  EXPECT_EQ(bytes[12], 0xE8);
  EXPECT_EQ(bytes[48], 0xFD);
  EXPECT_EQ(bytes[52], 'r');
  EXPECT_EQ((std::array<int, 5>{bytes[72], bytes[73], bytes[74], bytes[75], bytes[76]}),
            (std::array<int, 5>{2, 4, 1, 5, 3}));
  OptimizeRecord read{};
  ASSERT_TRUE(decodeRecord(bytes, read));
  EXPECT_EQ(read.start, 0.5F);
  EXPECT_EQ(read.record, -3);
  // One byte short of a record is refused instead of being read past its end.
  EXPECT_FALSE(decodeRecord(std::span(bytes).first(79), read));
}

// Runs the optimiser on a drawing "opt" written to dir_ and judges it by the files read back from
// disk.
class DrawingOptimiser : public talvo_test::DrawingTest {
 protected:
  FixtureLine lineAt(float x1, float y1, float x2, float y2, std::uint8_t width = 1) {
    FixtureLine line = lineOf({x1, y1, 0}, {x2, y2, 0});
    line.width = width;
    return line;
  }
  void optimise() { optimierezeichnung(nullptr, dir_.c_str(), "opt"); }
  talvo_test::Bytes bytes(const char* extension) const {
    return talvo_test::readBytes(dir_ + "/opt." + extension);
  }
  // An erased line keeps its index record; only the sign of the data offset turns negative.
  bool erased(long n) const { return parseIndexRecord(bytes("iii"), n).dataOffset < 0; }
  std::array<float, 4> ends(long n) const {
    // The absolute offset lets the ends of an erased line be read too.
    const FixtureLine line = parseLine(
        bytes("ddd"), static_cast<std::size_t>(std::abs(parseIndexRecord(bytes("iii"), n).dataOffset)));
    return {line.start[0], line.start[1], line.end[0], line.end[1]};
  }
  static std::size_t tmpFiles() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(qm_privateTmpDevice()))
      ++count;
    return count;
  }
};

// The pairs lie on different y values and so on carriers of their own, which keeps one case from
// affecting another.
TEST_F(DrawingOptimiser, JoinsCutsBackAndErasesOnOneCarrier) {
  FixtureDrawing d;
  const long joined = d.addLine(lineAt(0, 0, 1, 0));
  const long joinedAway = d.addLine(lineAt(1, 0, 2, 0));
  // These touch at x = 1 like the pair above, but their widths differ, so they must not be joined.
  const long thin = d.addLine(lineAt(0, 10, 1, 10, 1));
  const long wide = d.addLine(lineAt(1, 10, 2, 10, 2));
  // They overlap from 1 to 2. The narrower line gives way and ends at 1; the wider one keeps its
  // full length.
  const long cutBack = d.addLine(lineAt(0, 20, 2, 20, 1));
  const long stronger = d.addLine(lineAt(1, 20, 3, 20, 2));
  const long tiny = d.addLine(lineAt(5, 5, 5.0004F, 5));
  const long forward = d.addLine(lineAt(0, 30, 2, 30));
  const long backward = d.addLine(lineAt(2, 30, 0, 30));
  const long beyond = d.addLine(lineAt(0, 40, 3, 40, 1));
  const long inside = d.addLine(lineAt(1, 40, 2, 40, 2));
  // Starts at x = 2, where the joined line ends, so it would be drawn into the join if its kind
  // were ignored. The line on layer 2 tests the same for layers.
  const long help = d.addLine(lineAt(2, 0, 3, 0), 5);
  FixtureIndexRecord otherLayer;
  otherLayer.layer = 2;
  const long layered = d.add(talvo_test::lineImage(lineAt(2, 0, 4, 0)), otherLayer);
  d.write(dir_, "opt");
  const std::size_t before = tmpFiles();

  optimise();

  EXPECT_EQ(ends(joined), (std::array<float, 4>{0, 0, 2, 0}));
  EXPECT_TRUE(erased(joinedAway));
  EXPECT_FALSE(erased(thin));
  EXPECT_FALSE(erased(wide));
  EXPECT_EQ(ends(thin), (std::array<float, 4>{0, 10, 1, 10}));
  EXPECT_EQ(ends(wide), (std::array<float, 4>{1, 10, 2, 10}));
  EXPECT_EQ(ends(cutBack), (std::array<float, 4>{0, 20, 1, 20}));
  EXPECT_EQ(ends(stronger), (std::array<float, 4>{1, 20, 3, 20}));
  EXPECT_TRUE(erased(tiny));
  // Exactly one of the two coinciding lines must go; which one is left open.
  EXPECT_NE(erased(forward), erased(backward));
  // A weaker line beyond both ends of a stronger one stays whole.
  EXPECT_EQ(ends(beyond), (std::array<float, 4>{0, 40, 3, 40}));
  EXPECT_EQ(ends(inside), (std::array<float, 4>{1, 40, 2, 40}));
  for (long n : {help, layered}) EXPECT_FALSE(erased(n)) << n;
  EXPECT_EQ(ends(help), (std::array<float, 4>{2, 0, 3, 0}));
  EXPECT_EQ(ends(layered), (std::array<float, 4>{2, 0, 4, 0}));
  // The sort file must be gone again after the run.
  EXPECT_EQ(tmpFiles(), before);
}

// The drawing holds a joinable pair and a line that is too short, so any step carried out despite
// the failure would alter the files.
TEST_F(DrawingOptimiser, UnwritableTemporaryFolderChangesNothing) {
  FixtureDrawing d;
  d.addLine(lineAt(0, 0, 1, 0));
  d.addLine(lineAt(1, 0, 2, 0));
  d.addLine(lineAt(5, 5, 5.0004F, 5));
  d.write(dir_, "opt");
  const talvo_test::Bytes index = bytes("iii"), data = bytes("ddd");
  const std::string tmp = qm_privateTmpDevice();
  TALVO_BIND_PERMISSIONS();
  // Without write permission no file can be created in the folder.
  ASSERT_EQ(chmod(tmp.c_str(), 0500), 0);
  optimise();
  // Permission returns before the results are judged, so a failed expectation does not leave the
  // folder locked.
  chmod(tmp.c_str(), 0700);
  EXPECT_NE(traced().find("Eine Optimierung ist nicht durchführbar."), std::string::npos);
  EXPECT_EQ(bytes("iii"), index);
  EXPECT_EQ(bytes("ddd"), data);
}

}  // namespace
