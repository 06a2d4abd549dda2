// Picking over pick records written to the mouse file of window 1: nearest
// segment within the pick radius, the next one on a continued search, the
// foot of the perpendicular past the first pixel, help lines and records
// never offered; and the kind and type filters.
#include "drawing_test.h"
#include "talvo_test.h"

#include "display_list.h"
#include "drawing_fixture.h"
#include "drawing_records.h"
#include "drawn_windows.h"
#include "picking.h"
#include "qm_answers.h"
#include "view_geometry.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// End points in window pixels. A segment's place in the list given to write() becomes its record
// number, counted from 1, and the tests expect these numbers back.
struct Segment {
  std::int16_t x1, y1, x2, y2;
  // 1 is a plain line and 5 a help line; the bit 0x40 on top keeps a record from being offered.
  std::uint8_t application = 1;
};

class Picking : public talvo_test::WindowDrawingTest {
 protected:
  void SetUp() override {
    WindowDrawingTest::SetUp();
    open();
    openDisplayList();
    // The radius follows from this width and Cursor_Focus: 1280 * 0.015 = 19.2, cut to 19.
    // Changing either one moves the limit that the cases at 18 and 19 pixels test.
    talvosys.screenWidth = 1280;
    zeichnung.Cursor_Focus = 0.015f;  // pick radius 19 pixels
  }

  static void write(const std::vector<Segment>& segments) {
    std::int32_t k = 0;
    for (const Segment& s : segments) {
      // tempscrn is the shared buffer that putscreenline stores, so it is filled anew for each
      // record. The increment in the initializer runs before the call, which therefore writes to
      // the number just given.
      tempscrn = PickRecord{s.x1, s.y1, s.x2, s.y2, 0, 0, s.application, ++k, 1};
      putscreenline(&k);
    }
    // The search goes by this count and not by the length of the file; for an empty list it is 0.
    fenster[1].pickRecordCount = k;
  }
  // Record numbers found one after the other from a new search until none.
  static std::vector<std::int32_t> offers(std::int16_t x, std::int16_t y,
                                          std::uint8_t helpLines = 1) {
    std::vector<std::int32_t> found;
    // State 1 asks for a new search. searchline changes it so that the following calls continue,
    // which is why it is kept outside the loop.
    std::int16_t state = 1;
    std::int32_t record = 0;
    // The limit of ten ends the loop if the search should offer records over and over; without it
    // such a failure would hang the test.
    while (searchline(&record, x, y, &state, helpLines) == 1 && found.size() < 10)
      found.push_back(record);
    // A search that has run out must set the state back to 1, so that the next call starts from
    // the beginning.
    EXPECT_EQ(state, 1);
    return found;
  }
};

using Offers = std::vector<std::int32_t>;

TEST_F(Picking, NearestFirstThenTheNextUntilNoneIsLeft) {
  // From row 101 the distances are 1, 1, 4 and 29 pixels, so the fourth record is outside the
  // radius of 19. From row 104 they are 4, 4, 1 and 26, which puts record 3 first.
  write({{100, 100, 200, 100}, {100, 100, 200, 100}, {100, 105, 200, 105}, {100, 130, 200, 130}});
  // Coincident segments: the earlier record first; the one 5 pixels off
  // next; the one 30 pixels off lies beyond the radius.
  EXPECT_EQ(offers(150, 101), (Offers{1, 2, 3}));
  // The offered records carry their mark in the file.
  std::int32_t k = 1;
  // getscreenline loads record 1 into tempscrn. Its mark is still there although the search has
  // run out; it goes when a new search starts.
  getscreenline(&k);
  EXPECT_EQ(tempscrn.pickMark, 1);
  // A new search clears the marks and starts over.
  EXPECT_EQ(offers(150, 104), (Offers{3, 1, 2}));
}

// On this level segment the foot has the cursor's own column: column 100 is refused and 101
// accepted. The distance must be smaller than the radius, so 18 passes and 19 does not.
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

TEST_F(Picking, ASegmentRisingOnePixelIsFoundAlongItsWholeLength) {
  // The first half of the segment keeps row 100 after truncation.
  write({{100, 100, 200, 101}});
  struct Case {
    std::int16_t x, y;
    bool found;
    const char* shows;
  };
  // For the cursor (120, 105) the foot is near (120.05, 100.2), which is cut to row 100, the row
  // of the first pixel. Comparing rows alone would take it for the start of the segment; the
  // column shows that it is past it.
  const Case cases[] = {
      {120, 105, true, "foot in the first half, on the first row"},
      {180, 95, true, "foot in the second half"},
      {100, 105, false, "foot on the first pixel"},
      {90, 100, false, "foot before the first pixel"},
  };
  for (const Case& c : cases) EXPECT_EQ(offers(c.x, c.y).size(), c.found ? 1u : 0u) << c.shows;
}

TEST_F(Picking, HelpLinesOnlyWhenIncludedAndMarkedRecordsNever) {
  // All three lie within the radius, at 0, 2 and 4 pixels, so a missing record was left out by its
  // application value and not by its distance.
  write({{100, 100, 200, 100, 5}, {100, 102, 200, 102, 0x40 | 1}, {100, 104, 200, 104, 1}});
  EXPECT_EQ(offers(150, 100, 0), (Offers{3}));
  EXPECT_EQ(offers(150, 100, 1), (Offers{1, 3}));
  // The records remain in the file, but with a count of 0 the search looks at none of them.
  fenster[1].pickRecordCount = 0;
  EXPECT_EQ(offers(150, 100), Offers{});
}

// An empty filter or "0" lets every tested value pass. A matching "!" item refuses the value. A
// value that matches nothing passes if the list has a "!" item and fails if it has plain items
// alone: 7 passes "1,!5", while 2 fails "1,3,9".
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
  // The flag is the top bit: 0x80 has it alone, 0x7F has every other bit set and still does not
  // count as selected.
  EXPECT_EQ(IsGrouped(0x80), 1);
  EXPECT_EQ(IsGrouped(0x7F), 0);
  const float x = 0, y = 0, nearX = 1, nearY = 0, farX = 0, farY = 3;
  // The candidates lie 1 and 3 away from (0, 0). The result is 1 when the pair passed last is
  // nearer, 2 when the one passed before it is, and 1 when both are equally far.
  EXPECT_EQ(functionshortestdistance_short(&x, &y, &farX, &farY, &nearX, &nearY), 1);
  EXPECT_EQ(functionshortestdistance_short(&x, &y, &nearX, &nearY, &farX, &farY), 2);
  EXPECT_EQ(functionshortestdistance_short(&x, &y, &nearX, &nearY, &nearX, &nearY), 1);
}

}  // namespace

// --- Confirmed picks over drawn fixtures ----------------------------------------

using talvo_test::FixtureArc;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureLine;
using talvo_test::lineFrom;

// Window 1 in plan view at 20 pixels to the metre, the origin in its
// centre; pick radius 19 pixels; no queued answers, Shift follows events.
class DrawnPicking : public talvo_test::WindowDrawingTest {
 protected:
  void SetUp() override {
    WindowDrawingTest::SetUp();
    talvo_test::planWindowsForPicking();
    // Answers wait in a global queue; one left over from an earlier test would reply to this
    // test's first question.
    qm_ClearAnswers();
    qm_ForceShiftState(0);
  }
  void TearDown() override {
    // Takes back the forced state, since many tests here hold Shift down with 1 and the setting is
    // global.
    qm_ForceShiftState(-1);
    WindowDrawingTest::TearDown();
  }
  void show(const FixtureDrawing& drawing) {
    drawing.write(dir_, "plan");
    open();
    openDisplayList();
    qmCAD_DisplayDrawing(nullptr, 0);
    // With no pick records, every case that expects nothing to be found would pass for the wrong
    // reason. A failure here returns from show() but not from the calling test.
    ASSERT_GT(fenster[1].pickRecordCount, 0);
  }
  // The pick pixel at the model position (x, y).
  static void pickAt(float x, float y) { talvo_test::pickAtModel(x, y); }
  static short pickEntity(std::int32_t* index, const char* kinds = "", const char* types = "",
                          short confirm = 1) {
    // Returns -1 with the entry's number in index, or 0 if nothing was picked. Empty filters let
    // all kinds and types through; confirm = 0 takes the nearest entry without a question.
    return remoteindicateentity_short(nullptr, index, 0, 0, 0, kinds, types, confirm);
  }
};

TEST_F(DrawnPicking, CoincidentLinesAreOfferedOneAfterTheOther) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 4, 0));
  drawing.addLine(lineFrom(0, 0, 4, 0));
  show(drawing);
  pickAt(2, 0.2f);
  struct Case {
    std::vector<int> answers;
    short result;
    std::int32_t index;
    const char* shows;
  };
  // The queued answers are -1 for yes, 0 for no, and 27 or 26 to cancel. With {0, -1} the first
  // line is declined and the second accepted, giving index 2; {0, 0} declines both and leaves
  // index at 0.
  const Case cases[] = {
      {{-1}, -1, 1, "the earlier record first"},
      {{0, -1}, -1, 2, "no offers the other"},
      {{0, 0}, 0, 0, "no again: nothing more"},
      {{27, -1}, 0, 0, "Escape ends the pick"},
      {{26, -1}, 0, 0, "26 cancels as well"},
  };
  for (const Case& c : cases) {
    qm_ClearAnswers();
    for (int answer : c.answers) qm_QueueAnswer(answer);
    std::int32_t index = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(pickEntity(&index), c.result) << c.shows;
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(index, c.index) << c.shows;
    // The message belongs to a search that ran out after a no; a cancelled pick also leaves index
    // at 0 but must stay silent.
    EXPECT_EQ(said.find("Kein (weiterer) Eintrag gefunden.") != std::string::npos,
              c.index == 0 && c.answers.back() == 0)
        << c.shows << ": " << said;
    if (c.result == -1) {
      // A successful pick also leaves its records in the globals picindex, tempscrn and cadindex,
      // where calling code can read them.
      EXPECT_EQ(picindex.modelIndex, c.index);
      EXPECT_EQ(tempscrn.entry, c.index) << "one display entry per line";
      EXPECT_EQ(cadindex.geometryKind, 1);
    }
    int left = 0;
    // After 27 or 26 the queued -1 must still be there, which proves that no second question was
    // asked; in the other cases all answers are used up.
    EXPECT_EQ(qm_TakeQueuedAnswer(&left), c.answers.front() >= 26) << c.shows << ": no further question";
  }
}

TEST_F(DrawnPicking, ShiftOrNoConfirmationTakesTheNearestUnasked) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 4, 0));
  drawing.addLine(lineFrom(0, 0.5f, 4, 0.5f));
  show(drawing);
  // At 20 pixels to the metre the lines are 8 and 2 pixels away, so the second is nearest although
  // it was drawn later.
  pickAt(2, 0.4f);
  std::int32_t index = 0;
  EXPECT_EQ(pickEntity(&index, "", "", 0), -1);
  EXPECT_EQ(index, 2);
  qm_ForceShiftState(1);
  index = 0;
  EXPECT_EQ(pickEntity(&index), -1);
  EXPECT_EQ(index, 2);
  // Neither of the two ways, confirm = 0 or Shift held down, may put the question.
  EXPECT_EQ(talvo_test::occurrences(traced(), "Richtig?"), 0u) << traced();
}

TEST_F(DrawnPicking, ErasedEntriesAndFilteredKindsArePassedOver) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 4, 0));                      // plain line, nearest
  drawing.addLine(lineFrom(0, 0.3f, 4, 0.3f), 2, "ww=0.1 0.465;");  // wall axis
  drawing.addLine(lineFrom(0, 0.6f, 4, 0.6f));
  show(drawing);
  // The three lines are 1, 5 and 11 pixels away, all within the radius, so filters and erasing
  // alone decide which one is found.
  pickAt(2, 0.05f);
  qm_ForceShiftState(1);
  std::int32_t index = 0;
  EXPECT_EQ(pickEntity(&index, "1,3,9", "2,3"), -1);
  EXPECT_EQ(index, 2) << "the plain line does not pass";
  float x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, w1 = 0, w2 = 0;
  EXPECT_EQ(remoteindicateaxialline(nullptr, &index, 0, 0, 0, &x1, &y1, &z1, &x2, &y2, &z2, &w1,
                                    &w2, 1),
            -1);
  EXPECT_FLOAT_EQ(y1, 0.3f);
  EXPECT_FLOAT_EQ(x2, 4);
  // Both widths come from the wall's "ww" attribute, in the order written there.
  EXPECT_FLOAT_EQ(w1, 0.1f);
  EXPECT_FLOAT_EQ(w2, 0.465f);

  // Erased display entries are never offered.
  std::int32_t first = 1, second = 2;
  // erasepicindex takes display entry numbers; with one display entry per line they match the
  // numbers of the lines.
  erasepicindex(&first);
  erasepicindex(&second);
  EXPECT_EQ(pickEntity(&index), -1);
  EXPECT_EQ(index, 3);
  std::uint16_t kind = 0, type = 0;
  // Unlike the other picks this one reports success with 1, not -1, and hands back kind and type.
  EXPECT_EQ(remoteindicateentity4info_short(nullptr, &index, 0, 0, 0, &kind, &type), 1);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(type, 1);
  pickAt(2, -2);
  EXPECT_EQ(remoteindicateentity4info_short(nullptr, &index, 0, 0, 0, &kind, &type), 0);
}

TEST_F(DrawnPicking, AWallAxisWithoutWidthsIsRefused) {
  FixtureDrawing drawing;
  // The wall has an attribute, but not the "ww" that holds the widths, so the pick finds the axis
  // and still returns 0 with a message.
  drawing.addLine(lineFrom(0, 0, 4, 0), 2, "wh=2.5;");
  show(drawing);
  pickAt(2, 0.1f);
  qm_ForceShiftState(1);
  std::int32_t index = 0;
  float v[8] = {};
  EXPECT_EQ(remoteindicateaxialline(nullptr, &index, 0, 0, 0, &v[0], &v[1], &v[2], &v[3], &v[4],
                                    &v[5], &v[6], &v[7], 1),
            0);
  EXPECT_NE(traced().find("Es sind keine Attribute vorhanden."), std::string::npos) << traced();
}

TEST_F(DrawnPicking, LinesGiveTheirEndsAndHelpLinesOnlyWhenAsked) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 4, 0), 5);  // help line, nearest
  drawing.addLine(lineFrom(1, 0.4f, 3, 0.4f));
  show(drawing);
  pickAt(2, 0.1f);
  qm_ForceShiftState(1);
  std::int32_t index = 0;
  float x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
  short kind = 0, type = 0;
  // The lambda shares its output variables between calls, so each check must come before the next
  // pick overwrites them.
  const auto pickLine = [&](short helpLines) {
    return remoteindicateline(nullptr, &index, 0, 0, 0, &x1, &y1, &z1, &x2, &y2, &z2, &kind, &type,
                              helpLines);
  };
  EXPECT_EQ(pickLine(0), -1);
  EXPECT_EQ(index, 2);
  EXPECT_FLOAT_EQ(x1, 1);
  EXPECT_FLOAT_EQ(y2, 0.4f);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(pickLine(1), -1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(type, 5);

  // Answered no twice: nothing more, and the message says the pick repeats.
  qm_ForceShiftState(0);
  // One no for each of the two lines; the search then runs out and prints the message.
  qm_QueueAnswer(0);
  qm_QueueAnswer(0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(pickLine(1), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "Kein (weiterer) Eintrag gefunden. Der Vorgang wird wiederholt."),
            std::string::npos);
}

TEST_F(DrawnPicking, AnArcGivesItsCentrePlaneAndRadius) {
  FixtureDrawing drawing;
  FixtureArc arc;
  arc.radius = 2;
  // Elements 12 to 14 of the matrix hold the centre, (1, 3, 0.5).
  arc.matrix[12] = 1, arc.matrix[13] = 3, arc.matrix[14] = 0.5f;
  drawing.addArc(arc);
  show(drawing);
  // On the middle of the first chord drawn.
  std::int32_t first = 1;
  getscreenline(&first);
  // The middle of a chord is a sure target: its foot is well away from the chord's first pixel,
  // which would not count.
  talvosys.pickScreenX = static_cast<std::int16_t>((tempscrn.x1 + tempscrn.x2) / 2);
  talvosys.pickScreenY = static_cast<std::int16_t>((tempscrn.y1 + tempscrn.y2) / 2);
  qm_ForceShiftState(1);
  float cx = 0, cy = 0, cz = 0, radius = 0;
  double nx = 0, ny = 0, nz = 0, d = 0;
  EXPECT_EQ(remoteindicatearc(nullptr, 0, 0, 0, &cx, &cy, &cz, &nx, &ny, &nz, &d, &radius, 1), -1);
  EXPECT_FLOAT_EQ(cx, 1);
  EXPECT_FLOAT_EQ(cy, 3);
  EXPECT_FLOAT_EQ(cz, 0.5f);
  EXPECT_DOUBLE_EQ(nz, -1);
  // With the normal (0, 0, -1) and the centre at height 0.5, d has to be 0.5.
  EXPECT_DOUBLE_EQ(nx * cx + ny * cy + nz * cz + d, 0) << "the centre lies on the plane";
  EXPECT_FLOAT_EQ(radius, 2);
  // Surfaces only: the arc is not one.
  std::int32_t index = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(remoteindicatesurf(nullptr, &index, 0, 0, 0, 1), 0);
  testing::internal::GetCapturedStdout();
}

TEST_F(DrawnPicking, ArcsAreFoundAtTheirExtremePoints) {
  // The placement mirrors y: a positive sweep runs clockwise in plan view,
  // from the point at 0 degrees. Each point lies on a pixel two chords
  // share; the first pixel of an open arc belongs to no chord, as that of
  // any segment (TheFootMustLieOnTheSegmentWithinTheRadius).
  struct Arc {
    float centreX, sweep;
  };
  // The centres are 8 m apart and the radius is 2 m, leaving 4 m or 80 pixels between neighbours,
  // so a pick cannot reach the wrong arc. Sweep 90 runs from 0 to 270 degrees in plan, and -90
  // from 0 to 90.
  const Arc arcs[] = {{-8, 360}, {0, 90}, {8, 180}, {16, -90}};
  FixtureDrawing drawing;
  for (const Arc& a : arcs) {
    FixtureArc arc;
    arc.radius = 2;
    arc.sweep = a.sweep;
    arc.matrix[12] = a.centreX, arc.matrix[13] = 3;
    drawing.addArc(arc);
  }
  show(drawing);
  struct Case {
    int arc;
    int degrees;  // in plan, anticlockwise from +x
    bool found;
    const char* shows;
  };
  const Case cases[] = {
      {0, 0, true, "full circle: where it starts and ends"},
      {0, 90, true, "full circle: top"},
      {0, 180, true, "full circle: left"},
      {0, 270, true, "full circle: bottom"},
      {1, 270, true, "quarter: its end"},
      {1, 90, false, "quarter: top, off the arc"},
      {1, 180, false, "quarter: left, off the arc"},
      {2, 270, true, "half: its middle"},
      {2, 180, true, "half: its end"},
      {2, 90, false, "half: top, off the arc"},
      {3, 90, true, "anticlockwise quarter: its end"},
      {3, 180, false, "anticlockwise quarter: left, off the arc"},
      {3, 270, false, "anticlockwise quarter: bottom, off the arc"},
  };
  qm_ForceShiftState(1);
  for (const Case& c : cases) {
    const Arc& a = arcs[c.arc];
    const double angle = c.degrees * M_PI / 180;
    // For 90 degrees on the first arc this gives (-8, 5), the top of the circle.
    pickAt(a.centreX + 2 * static_cast<float>(std::cos(angle)),
           3 + 2 * static_cast<float>(std::sin(angle)));
    float cx = 0, cy = 0, cz = 0, radius = 0;
    double nx = 0, ny = 0, nz = 0, d = 0;
    testing::internal::CaptureStdout();
    const short result =
        remoteindicatearc(nullptr, 0, 0, 0, &cx, &cy, &cz, &nx, &ny, &nz, &d, &radius, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, c.found ? -1 : 0) << c.shows;
    if (c.found) {
      // The centre tells the arcs apart, so this confirms that the intended one was picked.
      EXPECT_FLOAT_EQ(cx, a.centreX) << c.shows;
    }
  }
}

TEST(PickingCrossings, VectorMeetsTheChosenLine) {
  struct Case {
    short mode, kind;
    // Each array holds start x, start y, end x, end y; {} leaves B at zero for the cases in mode
    // 1, which do not use it.
    float v[4], a[4], b[4];
    short result;
    float x, y;
    const char* shows;
  };
  // The vector counts as an endless line: (0, 0)-(1, 1) meets x = 3 at (3, 3), beyond its end. If
  // it runs along A in mode 1, kind chooses the point: 1 for A's start, 2 for A's end, 0 for the
  // vector's end. In mode 2 with two crossings, the one farther from the vector's end wins: x = 1
  // is 3 away from x = 4, x = 5 only 1.
  const Case cases[] = {
      {1, 0, {0, 0, 1, 1}, {3, 0, 3, 5}, {0, 9, 1, 9}, -1, 3, 3, "mode 1: with A"},
      {1, 1, {0, 0, 4, 0}, {1, 1, 3, 1}, {}, -1, 1, 0, "along A: across its start"},
      {1, 2, {0, 0, 4, 0}, {1, 1, 3, 1}, {}, -1, 3, 0, "along A: across its end"},
      {1, 0, {0, 0, 4, 0}, {1, 1, 3, 1}, {}, -1, 4, 0, "along A: across the vector's end"},
      {2, 0, {0, 0, 4, 0}, {1, 1, 3, 1}, {2, -1, 2, 1}, -1, 2, 0, "along A: with B"},
      {2, 0, {0, 0, 4, 0}, {2, -1, 2, 1}, {1, 1, 3, 1}, -1, 2, 0, "along B: with A"},
      {2, 0, {0, 0, 4, 0}, {1, 1, 3, 1}, {0, 2, 1, 2}, 0, 4, 0, "along both: the vector's end"},
      // Crossings at x = 1 (A) and x = 5 (B), the vector ends at x = 4.
      {2, 0, {0, 0, 4, 0}, {1, -1, 1, 1}, {5, -1, 5, 1}, -1, 1, 0, "A lies farther from the end"},
      {2, 0, {0, 0, 4, 0}, {5, -1, 5, 1}, {1, -1, 1, 1}, -1, 1, 0, "B lies farther from the end"},
  };
  for (const Case& c : cases) {
    // No case expects -99, so an output that was not written shows up; even the case with result 0
    // must write the vector's end.
    float x = -99, y = -99;
    EXPECT_EQ(selectvektorschnittpunkt(c.mode, c.kind, &c.v[0], &c.v[1], &c.v[2], &c.v[3], &c.a[0],
                                       &c.a[1], &c.a[2], &c.a[3], &c.b[0], &c.b[1], &c.b[2],
                                       &c.b[3], &x, &y),
              c.result)
        << c.shows;
    EXPECT_NEAR(x, c.x, 1e-5) << c.shows;
    EXPECT_NEAR(y, c.y, 1e-5) << c.shows;
  }
}
