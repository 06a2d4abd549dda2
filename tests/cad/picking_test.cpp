// Picking over pick records written to the mouse file of window 1: nearest
// segment within the pick radius, the next one on a continued search, the
// foot of the perpendicular past the first pixel, help lines and records
// never offered; and the kind and type filters.
#include "drawing_test.h"
#include "talvo_test.h"

#include "display_list.h"
#include "picking.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <cstdint>
#include <vector>

namespace {

struct Segment {
  std::int16_t x1, y1, x2, y2;
  std::uint8_t application = 1;
};

class Picking : public talvo_test::WindowDrawingTest {
 protected:
  void SetUp() override {
    WindowDrawingTest::SetUp();
    open();
    openDisplayList();
    talvosys.screenWidth = 1280;
    zeichnung.Cursor_Focus = 0.015f;  // pick radius 19 pixels
  }

  static void write(const std::vector<Segment>& segments) {
    std::int32_t k = 0;
    for (const Segment& s : segments) {
      tempscrn = PickRecord{s.x1, s.y1, s.x2, s.y2, 0, 0, s.application, ++k, 1};
      putscreenline(&k);
    }
    fenster[1].pickRecordCount = k;
  }
  // Record numbers found one after the other from a new search until none.
  static std::vector<std::int32_t> offers(std::int16_t x, std::int16_t y,
                                          std::uint8_t helpLines = 1) {
    std::vector<std::int32_t> found;
    std::int16_t state = 1;
    std::int32_t record = 0;
    while (searchline(&record, x, y, &state, helpLines) == 1 && found.size() < 10)
      found.push_back(record);
    EXPECT_EQ(state, 1);
    return found;
  }
};

using Offers = std::vector<std::int32_t>;

TEST_F(Picking, NearestFirstThenTheNextUntilNoneIsLeft) {
  write({{100, 100, 200, 100}, {100, 100, 200, 100}, {100, 105, 200, 105}, {100, 130, 200, 130}});
  // Coincident segments: the earlier record first; the one 5 pixels off
  // next; the one 30 pixels off lies beyond the radius.
  EXPECT_EQ(offers(150, 101), (Offers{1, 2, 3}));
  // The offered records carry their mark in the file.
  std::int32_t k = 1;
  getscreenline(&k);
  EXPECT_EQ(tempscrn.pickMark, 1);
  // A new search clears the marks and starts over.
  EXPECT_EQ(offers(150, 104), (Offers{3, 1, 2}));
}

TEST_F(Picking, TheFootMustLieOnTheSegmentWithinTheRadius) {
  write({{100, 100, 200, 100}});
  struct Case {
    std::int16_t x, y;
    bool found;
    const char* shows;
  };
  const Case cases[] = {
      {150, 110, true, "perpendicular inside the segment"},
      {100, 110, false, "perpendicular through the first pixel"},
      {101, 110, true, "one pixel past the first"},
      {210, 100, false, "foot beyond the end"},
      {150, 118, true, "18 pixels off"},
      {150, 119, false, "19 pixels off: not below the radius"},
  };
  for (const Case& c : cases) EXPECT_EQ(offers(c.x, c.y).size(), c.found ? 1u : 0u) << c.shows;
}

TEST_F(Picking, HelpLinesOnlyWhenIncludedAndMarkedRecordsNever) {
  write({{100, 100, 200, 100, 5}, {100, 102, 200, 102, 0x40 | 1}, {100, 104, 200, 104, 1}});
  EXPECT_EQ(offers(150, 100, 0), (Offers{3}));
  EXPECT_EQ(offers(150, 100, 1), (Offers{1, 3}));
  fenster[1].pickRecordCount = 0;
  EXPECT_EQ(offers(150, 100), Offers{});
}

TEST(PickingFilters, ValuesPassPlainAndExcludingItems) {
  struct Case {
    const char* filter;
    short value;
    short passes;
  };
  const Case cases[] = {
      {"1,3,9", 3, 1}, {"!5", 4, 1},  {"1,!5", 7, 1}, {"", 8, 1},      {"0", 8, 1},
      {"1,3,9", 2, 0}, {"!5", 5, 0},  {"1,!5", 5, 0}, {"1,!5", 1, 1},  {"2,3", 1, 0},
      {"5", 5, 1},     {"!2,!3", 3, 0}, {"!2,!3", 9, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isCorrectEntity(c.filter, c.value), c.passes) << '"' << c.filter << "\" " << c.value;
}

TEST(PickingFilters, SelectedFlagAndDistanceChoice) {
  EXPECT_EQ(IsGrouped(0x80), 1);
  EXPECT_EQ(IsGrouped(0x7F), 0);
  const float x = 0, y = 0, nearX = 1, nearY = 0, farX = 0, farY = 3;
  EXPECT_EQ(functionshortestdistance_short(&x, &y, &farX, &farY, &nearX, &nearY), 1);
  EXPECT_EQ(functionshortestdistance_short(&x, &y, &nearX, &nearY, &farX, &farY), 2);
  EXPECT_EQ(functionshortestdistance_short(&x, &y, &nearX, &nearY, &nearX, &nearY), 1);
}

}  // namespace
