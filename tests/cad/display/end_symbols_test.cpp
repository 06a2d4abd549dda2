// Tests of the end symbols: the lines of each form in the symbol frame,
// scaled by the size, in the start and end columns; the edge ratio moving
// the separator line; undefined forms traced without lines; fields other
// than x1, y1, x2, y2 left alone.
#include "drawing_test.h"
#include "talvo_test.h"

#include "display_list.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cmath>
#include <string>
#include <vector>

namespace end_symbols_test {

// An expected line in the symbol frame. The order of the ends matters, since is() compares start
// with start and end with end.
struct Line {
  float x1, y1, x2, y2;
};

class EndSymbols : public talvo_test::KernelArraysTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysTest::SetUp());
    DisplayLineRecord sentinel{};
    // Values that the tested forms do not produce: z1, z2 and pen show that other fields are left
    // alone, and x1 = 99 marks a row that was not written.
    sentinel.z1 = 7, sentinel.z2 = 8, sentinel.pen = 3, sentinel.x1 = 99;
    rows_.assign(2 * 1025, sentinel);
  }

  // The count starts at -1, so a result of 0 proves that it was set. Rows are not reset between
  // calls, so within one test they keep the lines of earlier forms until overwritten.
  std::int32_t generate(short form, float size, float ratio = 0.65f) {
    zeichnung.Dimension_EdgeRatio = ratio;
    std::int32_t count = -1;
    Generate2DSymbol(form, &ad_, rows_.data(), &count, size);
    return count;
  }
  // Column 0 holds the symbol at the start of the line, column 1 the one at its end.
  const DisplayLineRecord& at(int row, int column) const { return rows_[dim2(&ad_, row, column)]; }

  static ::testing::AssertionResult is(const DisplayLineRecord& r, const Line& want) {
    const float got[4] = {r.x1, r.y1, r.x2, r.y2};
    const float expected[4] = {want.x1, want.y1, want.x2, want.y2};
    for (int i = 0; i < 4; ++i)
      if (std::fabs(got[i] - expected[i]) > 1e-5f)
        return ::testing::AssertionFailure() << "(" << r.x1 << "," << r.y1 << ")-(" << r.x2 << ","
                                             << r.y2 << ")";
    return ::testing::AssertionSuccess();
  }

  // Rows 0 to 1024 and columns 0 to 1, matching the 2 * 1025 records of rows_; the two sizes must
  // change together.
  ArrayDescriptor ad_{2, sizeof(DisplayLineRecord), {0, 0, 0}, {0, 1024, 1}, "symbol"};
  std::vector<DisplayLineRecord> rows_;
};

TEST_F(EndSymbols, ArrowheadsPointIntoTheLineAtBothEnds) {
  ASSERT_EQ(generate(2, 0.25f), 3);
  const Line end[] = {{0, 0, -0.25f, 0.125f}, {0, 0, -0.25f, -0.125f}, {-0.25f, 0.125f, -0.25f, -0.125f}};
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const Line& e = end[row - 1];
    EXPECT_TRUE(is(at(row, 1), e));
    // The start column mirrors the end column in x: the end (-0.25, 0.125) of row 1 becomes (0.25,
    // 0.125).
    EXPECT_TRUE(is(at(row, 0), {-e.x1, e.y1, -e.x2, e.y2}));
    EXPECT_FLOAT_EQ(at(row, 0).z1, 7);
    EXPECT_FLOAT_EQ(at(row, 1).z2, 8);
    EXPECT_EQ(at(row, 1).pen, 3);
  }
  EXPECT_FLOAT_EQ(at(4, 0).x1, 99) << "rows past the count are not written";
}

TEST_F(EndSymbols, CircleMarkFollowsTheEdgeRatio) {
  ASSERT_EQ(generate(1, 1, 0.5f), 8);
  // At size 1 the circle's radius is 0.2 times the ratio, so 0.1 here. The first side runs from
  // the top by 60 degrees: x = 0.1 * 0.866, y = 0.1 * 0.5.
  EXPECT_TRUE(is(at(1, 0), {0, 0.1f, 0.0866025f, 0.05f}));
  EXPECT_TRUE(is(at(4, 1), {0, -0.1f, -0.0866025f, -0.05f}));
  EXPECT_TRUE(is(at(7, 0), {0, 0.5f, 0, -0.5f}));
  EXPECT_TRUE(is(at(7, 1), {0, 0.5f, 0, -0.5f}));
  EXPECT_TRUE(is(at(8, 0), {-1, 0, 0, 0}));
  EXPECT_TRUE(is(at(8, 1), {0, 0, 1, 0}));
  ASSERT_EQ(generate(1, 1, 1.0f), 8);
  // At size 1 the separator runs from y = ratio down to ratio - 1: 0.5 to -0.5 before, 1 to 0 now.
  EXPECT_TRUE(is(at(7, 0), {0, 1, 0, 0}));
  EXPECT_TRUE(is(at(1, 0), {0, 0.2f, 0.173205f, 0.1f}));
  ASSERT_EQ(generate(1, 2, 1.0f), 8);
  EXPECT_TRUE(is(at(8, 1), {0, 0, 2, 0}));
}

TEST_F(EndSymbols, TicksSquaresAndOneSidedArrows) {
  ASSERT_EQ(generate(3, 1, 0.5f), 3);
  EXPECT_TRUE(is(at(1, 0), {0, 0.5f, 0, -0.5f}));
  EXPECT_TRUE(is(at(2, 0), {-1, 0, 0, 0}));
  EXPECT_TRUE(is(at(2, 1), {0, 0, 1, 0}));
  EXPECT_TRUE(is(at(3, 0), {-0.3f, -0.3f, 0.3f, 0.3f}));
  EXPECT_TRUE(is(at(3, 1), {-0.3f, -0.3f, 0.3f, 0.3f}));

  ASSERT_EQ(generate(4, 2), 4);
  // Size 2 gives sides of length 2 around the origin, and each side starts where the previous one
  // ended.
  const Line square[] = {{-1, -1, 1, -1}, {1, -1, 1, 1}, {1, 1, -1, 1}, {-1, 1, -1, -1}};
  for (int row = 1; row <= 4; ++row) {
    EXPECT_TRUE(is(at(row, 0), square[row - 1]));
    EXPECT_TRUE(is(at(row, 1), square[row - 1]));
  }

  ASSERT_EQ(generate(6, 1), 3);
  EXPECT_TRUE(is(at(1, 0), {0, 0, 1, 0.5f}));
  // Form 6 belongs to the start and form 10 to the end. The opposite column is overwritten with
  // zero lines, so no remains of the square stay there.
  for (int row = 1; row <= 3; ++row) EXPECT_TRUE(is(at(row, 1), {0, 0, 0, 0}));
  ASSERT_EQ(generate(10, 1), 3);
  EXPECT_TRUE(is(at(3, 1), {-1, 0.5f, -1, -0.5f}));
  for (int row = 1; row <= 3; ++row) EXPECT_TRUE(is(at(row, 0), {0, 0, 0, 0}));
}

TEST_F(EndSymbols, UndefinedFormsGiveNoLinesAndATrace) {
  for (const short form : {7, 0, 5, -1, 8, 11}) {
    SCOPED_TRACE(form);
    // The mark is taken before the call, so the message must come from this form and not from an
    // earlier one.
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(generate(form, 1), 0);
    EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark),
                                     "Die Pfeilform " + std::to_string(form) +
                                         " ist nicht definiert."));
    EXPECT_FLOAT_EQ(at(1, 0).x1, 99);
  }
}

}  // namespace end_symbols_test
