// The text commands through the dispatch's phase functions with model
// points picked at their pixels in window 1: texts written between two
// points, lined up with a reference point, the text and dimension settings
// applied by area to picked entries and to the group, and the font sample
// sheet; records and text records read back from the drawing's files.
#include "text_drawing.h"

#include "building_commands.h"
#include "command_handlers.h"
#include "command_numbers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "surface_writers.h"
#include "text_surfaces.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The fields of a text record the settings change, as text for comparing.
struct Look {
  // The floats are compared exactly through the defaulted operator below. That suits these tests,
  // since a value that was not to change must come back just as it was stored.
  float height;
  std::string font, fill, outline, area, text1;
  int alignment, areaMode, scale, kind;
  float areaOffset, lineDistance;
  bool operator==(const Look&) const = default;
};

// Lets a failed comparison print the fields by name; without it the test framework could show only
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Look& l) {
  return out << "height " << l.height << " font " << l.font << " fill " << l.fill << " outline "
             << l.outline << " area " << l.area << " text1 " << l.text1 << " alignment "
             << l.alignment << " areaMode " << l.areaMode << " scale " << l.scale << " kind "
             << l.kind << " areaOffset " << l.areaOffset << " lineDistance " << l.lineDistance;
}

// Takes the field as an array reference, so its size comes from the type and cannot be given
// wrongly; a plain pointer does not compile. Longer text is cut to fit and the field stays
// terminated.
template <std::size_t N>
void set(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

// Adds dimensions and a comparable view of text records to the text drawing fixture. Most helpers
// work through the global cadindex and pictext, so each load replaces what the one before left
// there.
class TextCommands : public talvo_test::TextDrawing {
 protected:
  void SetUp() override {
    TextDrawing::SetUp();
    zeichnung.Dimension_Pen = 1;  // the dimensions below are written with pen 3
  }

  // A dimension entity (line or arc) of stored length `length` with the
  // text record of a text written with the current settings.
  static std::int32_t dimension(float length, bool arc = false, const char* text1 = "2.50") {
    // The attribute text of a dimension is made from a real text record. A helper text is written
    // at y -5, away from the points the tests pick, loaded into pictext, changed into a
    // dimension's record and turned into the attribute string. Nothing here removes the helper, so
    // record numbers do not run on without gaps.
    std::int32_t t = 0;
    EXPECT_NE(addnewtext(text1, 0, -5, 0, 1, -5, 0, &t), 0);
    // The reader takes a pointer to long, so the 32 bit record number is copied first instead of
    // having its address passed.
    long m = t;
    EXPECT_NE(functionreadindex_short(&m), 0);
    // The three loads build on each other: the index record gives the place of the attribute, the
    // attribute text is read from there, and holetext fills pictext from it.
    readattribut();
    EXPECT_NE(holetext(nullptr), 0);
    // 43 is the kind that tells a dimension's text from a free text, which has 0. The length
    // stored next is what the text is later renewed from, whatever text1 says.
    pictext.placementFlag = 43;
    pictext.dimensionValue = length;
    const std::string attribute = CreateDimTextAttributString(&pictext);
    std::int32_t d = 0;
    if (arc) {
      d = addnewarc(0, 0, 0, 1, 90, 0, 0, -1, 1, 0, 0, APPLICATION_DIMENSION, 1, "green", "yellow",
                    3, 1, 1, attribute.c_str());
    } else {
      // The line writer has no argument for the application type and takes it from cadindex, so it
      // must be set just before the call. The arc writer above is given it directly.
      cadindex.applicationType = APPLICATION_DIMENSION;
      d = functionaddnewline_lng(0, 0, 0, length, 0, 0, 1, "green", "yellow", 3, 1, 1,
                                 attribute.c_str());
    }
    EXPECT_GT(d, 0);
    PutEntity2Model(nullptr, &d);
    showentity(d, 2);
    return d;
  }

  // Loads record n and copies its text settings out of the globals. Afterwards pictext still holds
  // record n, which the test of the contents relies on to read text2.
  static Look look(long n) {
    EXPECT_NE(functionreadindex_short(&n), 0) << n;
    readattribut();
    EXPECT_NE(holetext(nullptr), 0) << n;
    const TextRecord& r = pictext;
    return Look{r.height,
                qm_text(r.fontName, sizeof r.fontName),
                qm_text(r.textColorName, sizeof r.textColorName),
                qm_text(r.outlineColorName, sizeof r.outlineColorName),
                qm_text(r.areaColorName, sizeof r.areaColorName),
                qm_text(r.text1, sizeof r.text1),
                r.alignment,
                r.areaMode,
                r.scaleFactor,
                r.placementFlag,
                r.areaOffset,
                r.lineDistance};
  }
  // A field may be filled to its last byte without a terminating zero, so the length is limited to
  // the field's size.
  static std::string qm_text(const char* field, std::size_t n) {
    return std::string(field, strnlen(field, n));
  }

  talvo_test::FixtureArc arc(long n) const { return talvo_test::drawingArc(dir_, n); }

  static float length(const talvo_test::FixtureLine& l) {
    return std::hypot(l.end[0] - l.start[0], l.end[1] - l.start[1], l.end[2] - l.start[2]);
  }
};

// --- Writing texts -----------------------------------------------------------------

TEST_F(TextCommands, TextGoesFromTheFirstPointTowardsTheSecondAndTheCommandGoesOn) {
  set(settings().newText, "Hallo");
  start(cmd::TextCreate);
  point(cmd::TextCreate, 1, 1, 0);
  // global_times tells which point the command waits for: 2 after the start point, and back to 1
  // once a text is written. That return lets the next pair of points follow without a new start.
  EXPECT_EQ(global_times, 2);
  EXPECT_NE(talvosys.rubberBandOn, 0);
  point(cmd::TextCreate, 1, 4, 0);
  EXPECT_EQ(global_times, 1);
  EXPECT_EQ(talvosys.rubberBandOn, 0);
  // No start() comes before this pair, so the second text shows that the command is still running.
  point(cmd::TextCreate, 5, 5, 0);
  point(cmd::TextCreate, 6, 5, 0);
  end(cmd::TextCreate);

  ASSERT_EQ(functiongetmaxrecords_lng(), 2);
  for (long n : {1L, 2L}) {
    EXPECT_EQ(record(n).applicationType, APPLICATION_TEXT);
    EXPECT_EQ(look(n).text1, "Hallo");
  }
  const auto first = line(1);
  EXPECT_FLOAT_EQ(first.start[0], 1);
  EXPECT_FLOAT_EQ(first.start[1], 1);
  EXPECT_FLOAT_EQ(first.end[0], 1) << "towards the second point: straight up";
  // Only the direction is tested: the end point follows from the text's own extent and not from
  // where the second point was set.
  EXPECT_GT(first.end[1], 1);
  const auto second = line(2);
  EXPECT_FLOAT_EQ(second.start[0], 5);
  EXPECT_FLOAT_EQ(second.end[1], 5);
  EXPECT_GT(second.end[0], 5);
}

// 81 writes the current text as a dimension value: numbers evaluated and
// formatted, other texts as they are.
TEST_F(TextCommands, DimensionValueTextIsEvaluatedWhenItIsANumber) {
  struct Case {
    const char* typed;
    const char* written;
  };
  // A comma counts as a decimal point and a sum is worked out, 1.2+0.3 giving 1.50. What is not a
  // number passes through unchanged.
  const Case cases[] = {{"2,5", "2.50"}, {"1.2+0.3", "1.50"}, {"Flur", "Flur"}};
  long n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    set(settings().newText, c.typed);
    start(cmd::DimCreate);
    point(cmd::DimCreate, 1, 1, 0);
    point(cmd::DimCreate, 3, 1, 0);
    end(cmd::DimCreate);
    // Each run must add exactly one record, so n is both the expected count and the number of the
    // newest text.
    ASSERT_EQ(functiongetmaxrecords_lng(), ++n);
    EXPECT_EQ(record(n).applicationType, APPLICATION_TEXT);
    // The written text is compared with the converted value, while the setting checked next must
    // still hold what was typed, so that a second run starts from the same input.
    EXPECT_EQ(look(n).text1, c.written);
    EXPECT_EQ(qm_text(settings().newText, sizeof settings().newText), c.typed)
        << "the setting stays";
  }
}

// --- Taking and giving texts ------------------------------------------------------------

TEST_F(TextCommands, TakenTextWithoutBlanksGoesToEveryLaterPick) {
  // The doubled backslash puts a real backslash and three digits into the text. They have to
  // travel as these characters; only the blanks at both ends are dropped.
  const std::int32_t source = text("  K\\252che  ", 1, 1, 2, 1);
  const std::int32_t a = text("a", 1, 3, 2, 3);
  const std::int32_t b = text("b", 1, 5, 2, 5);
  set(settings().newText, "alt");
  start(cmd::UpdateTextValue);
  // The first pick takes the text into the setting. The picks after it give it away, and
  // global_times stays at 2 as long as they go on.
  point(cmd::UpdateTextValue, 1.05f, 1, 0);
  EXPECT_EQ(qm_text(settings().newText, sizeof settings().newText), "K\\252che");
  EXPECT_EQ(global_times, 2);
  point(cmd::UpdateTextValue, 1.05f, 3, 0);
  point(cmd::UpdateTextValue, 1.05f, 5, 0);
  EXPECT_EQ(global_times, 2);
  end(cmd::UpdateTextValue);
  EXPECT_EQ(look(a).text1, "K\\252che");
  EXPECT_EQ(look(b).text1, "K\\252che");
  // Trimming applies to the setting only, so the picked source must still have its blanks.
  EXPECT_EQ(look(source).text1, "  K\\252che  ") << "the source keeps its text";
}

// 332 gives texts the current content, 88 gives dimensions the override
// texts converted once: by pick and for the group alike.
TEST_F(TextCommands, ContentsGoToPickedEntriesAndToTheSelectedOnesOfTheType) {
  set(settings().newText, "neu");
  set(zeichnung.dimensionTextAbove, "0,1");
  // With no override below, the second text of a dimension has to stay as it is, which is compared
  // through text2Before.
  zeichnung.dimensionTextBelow[0] = '\0';
  struct Case {
    const char* what;
    short command;
    bool group;
  };
  const Case cases[] = {{"332 picked", cmd::TextValueNew, false},
                        {"332 group", cmd::TextValueNew, true},
                        {"88 picked", cmd::DimValueNew, false},
                        {"88 group", cmd::DimValueNew, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool dim = c.command == cmd::DimValueNew;
    // Three entries cover the ways to go wrong: the one to change, one of the other type, and one
    // of the right type that is neither picked nor selected.
    const std::int32_t target = dim ? dimension(2.5f) : text("alt", 1, 1, 2, 1);
    const std::int32_t otherType = dim ? text("alt", 1, 3, 2, 3) : dimension(2.5f);
    const std::int32_t unselected = dim ? dimension(2.5f) : text("alt", 1, 5, 2, 5);
    const Look otherBefore = look(otherType), unselectedBefore = look(unselected);
    std::string text2Before = "";
    if (dim) {
      long m = target;
      ASSERT_NE(functionreadindex_short(&m), 0);
      readattribut();
      ASSERT_NE(holetext(nullptr), 0);
      text2Before = qm_text(pictext.text2, sizeof pictext.text2);
    }
    if (c.group) {
      // The entry of the other type is selected too, so that only the check of the type can keep
      // it from changing.
      select(target);
      select(otherType);
      // Queued before the command starts, because the question whether to use the group is asked
      // during the start.
      qm_QueueAnswer(0);
      start(c.command);
    } else {
      start(c.command);
      // The dimension lies from (0, 0) to (2.5, 0), the text from (1, 1) on.
      point(c.command, dim ? 1.25f : 1.05f, dim ? 0 : 1, 0);
    }
    end(c.command);
    // 0,1 is below one and is written in hundredths, as 10. Converting it a second time would
    // start from 10 instead of 0.1 and give another text. This look() also leaves the target in
    // pictext for the check that follows.
    EXPECT_EQ(look(target).text1, dim ? "10" : "neu");
    if (dim) {
      EXPECT_EQ(qm_text(pictext.text2, sizeof pictext.text2), text2Before);
    }
    EXPECT_EQ(look(otherType), otherBefore);
    EXPECT_EQ(look(unselected), unselectedBefore);
    // Clean slate for the next case.
    selectreset();
    // All cases place their entries at the same spots. The old ones are taken off the display list
    // and marked hidden, so that the next pick can only find its own.
    for (long n = 1; n <= functiongetmaxrecords_lng(); ++n) {
      long m = n;
      if (functionreadindex_short(&m) == 0) continue;
      qmCAD_RemoveFromDisplayList(nullptr, n);
      // The flag is set in cadindex, which still holds the record just read, and writeindex stores
      // it back under the same number.
      cadindex.flags |= INDEX_HIDDEN;
      writeindex(&m);
    }
  }
}

// --- Lining texts up -----------------------------------------------------------------

TEST_F(TextCommands, AlignmentMovesTheTextOnlyAlongItsAxisAndStraightensFirstWhenAsked) {
  struct Case {
    const char* what;
    std::int32_t axis;
    bool straighten;
    float y;         // the text's start, at x 2
    float to[2];     // expected start
    float along[2];  // expected direction of the carrier line, or 0 0 unchanged
  };
  // The reference point is (5, 7). Lining up in x moves the start from (2, 3) to (5, 3), in y from
  // (2, 1) to (2, 7). Each case has its own y, so its text does not lie on the ones before.
  const Case cases[] = {
      {"in x", cmd::TextAlignmentHorizontal, false, 3, {5, 3}, {0, 0}},
      {"in y", cmd::TextAlignmentVertical, false, 1, {2, 7}, {0, 0}},
      {"another axis moves nothing", 0, false, -1, {2, -1}, {0, 0}},
      {"straightened upright, then in x",
       cmd::TextAlignmentHorizontal,
       true,
       -3,
       {5, -3},
       {0, 0.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings().alignmentDirection = c.axis;
    settings().straighten = c.straighten ? 1 : 0;
    // The direction is 0.2 across and 1 up. Being steeper than 45 degrees, it is straightened to
    // upright and not to level.
    const std::int32_t n = text("Ab", 2, c.y, 2.2f, c.y + 1);  // steeper than 45 degrees
    const auto before = line(n);
    start(cmd::TextAlignment);
    point(cmd::TextAlignment, 5, 7, 0);
    EXPECT_EQ(global_times, 2);
    // Picks the middle of the carrier line as it was stored, because its length follows the text
    // and not the end point passed in.
    point(cmd::TextAlignment, before.start[0] + (before.end[0] - before.start[0]) / 2,
          before.start[1] + (before.end[1] - before.start[1]) / 2, 0);
    EXPECT_EQ(global_times, 2) << "further texts may follow";
    end(cmd::TextAlignment);
    const auto after = line(n);
    EXPECT_NEAR(after.start[0], c.to[0], 1e-5);
    EXPECT_NEAR(after.start[1], c.to[1], 1e-5);
    // An expected direction of 0, 0 stands for no change, so the direction measured before the
    // command is used instead.
    const float dx =
        c.along[0] == 0 && c.along[1] == 0 ? before.end[0] - before.start[0] : c.along[0];
    const float dy =
        c.along[0] == 0 && c.along[1] == 0 ? before.end[1] - before.start[1] : c.along[1];
    EXPECT_NEAR(after.end[0] - after.start[0], dx, 1e-5);
    EXPECT_NEAR(after.end[1] - after.start[1], dy, 1e-5);
    EXPECT_EQ(look(n).text1, "Ab");
  }
}

// --- Settings by area ------------------------------------------------------------------

// Each code copies its own setting into a text and nothing else; 0 copies
// them all. The kind becomes 0 for a text, 43 for a dimension.
TEST_F(TextCommands, EachAreaCodeCopiesOnlyItsSettings) {
  struct Case {
    short code;
    void (*expectText)(Look&);
    void (*expectDimension)(Look&);
  };
  // Codes 10, 12 and 16 have no function because they must leave the text record as it is. The
  // others change just the fields named, with different values for text and dimension, so that
  // taking the wrong set of settings shows.
  const Case cases[] = {
      {5, [](Look& l) { l.fill = "blue"; }, [](Look& l) { l.fill = "cyan"; }},
      {6, [](Look& l) { l.outline = "green"; }, [](Look& l) { l.outline = "magenta"; }},
      {7, [](Look& l) { l.height = 0.004f; }, [](Look& l) { l.height = 0.005f; }},
      {8, [](Look& l) { l.font = "serif"; }, [](Look& l) { l.font = "mono"; }},
      {9, [](Look& l) { l.alignment = 129; }, [](Look& l) { l.alignment = 130; }},
      {14, [](Look& l) { l.area = "grey50"; }, [](Look& l) { l.area = "orange"; }},
      {15, [](Look& l) { l.areaMode = 132, l.areaOffset = 0.1f; },
       [](Look& l) { l.areaMode = 132, l.areaOffset = 0.1f; }},
      {17, [](Look& l) { l.scale = 50; }, [](Look& l) { l.scale = 20; }},
      {18, [](Look& l) { l.lineDistance = 2.5f; }, [](Look& l) { l.lineDistance = 2.5f; }},
      {10, nullptr, nullptr},
      {12, nullptr, nullptr},
      {16, nullptr, nullptr},
  };
  // Both entries are written before the settings are changed, so they still carry the old values
  // and every copied area can be seen.
  const std::int32_t t = text("Ab", 1, 1, 2, 1);
  const std::int32_t d = dimension(2.5f);
  const Look text0 = look(t), dimension0 = look(d);
  ASSERT_EQ(dimension0.kind, 43);
  // The settings now differ from both entries in every area.
  TextParameters& s = settings();
  set(s.Text_FillColor, "blue");
  set(s.Text_OutlineColor, "green");
  s.Text_Size = 0.004f;
  set(s.Text_Font, "serif");
  s.Text_Alignment = 129;
  set(s.Text_AreaColor, "grey50");
  s.Text_Area_Mode = 132;
  s.Text_Area_Offset = 0.1f;
  // The scale is stored as a whole number and cut off, not rounded: 50.7 gives 50, and 20.9 below
  // gives 20.
  s.Text_ReferenceScale = 50.7f;
  s.Text_LineDistance = 2.5f;
  set(zeichnung.Dimension_FillColor, "cyan");
  set(zeichnung.Dimension_OutlineColor, "magenta");
  zeichnung.Dimension_Size = 0.005f;
  set(zeichnung.Dimension_Font, "mono");
  zeichnung.Dimension_Alignment = 130;
  set(zeichnung.Dimension_AreaColor, "orange");
  zeichnung.Dimension_ReferenceScale = 20.9f;
  // The codes one after the other: each adds its change to the ones before.
  Look textNow = text0, dimensionNow = dimension0;
  // The kind is set with the first update whatever its code is, so it is expected from the start
  // and not in any single case.
  textNow.kind = 0;
  // The expected records build up along with the real ones. A code that touched a foreign field
  // would therefore fail in its own case and not be hidden by a later one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    if (c.expectText != nullptr) c.expectText(textNow);
    if (c.expectDimension != nullptr) c.expectDimension(dimensionNow);
    _dodimtextparaaktualisierung(nullptr, t, cmd::UpdateTextParameter, c.code);
    _dodimtextparaaktualisierung(nullptr, d, cmd::UpdateDimParameter, c.code);
    EXPECT_EQ(look(t), textNow);
    EXPECT_EQ(look(d), dimensionNow);
  }
  // Dimension settings must not be left swapped into or overwritten by the text settings after the
  // updates.
  EXPECT_STREQ(zeichnung.Dimension_Font, "mono") << "the settings are as they were";
}

TEST_F(TextCommands, HeightOfAPickedTextChangesAndItsCarrierLineFollows) {
  // The text is written at 0.5 and then updated at 0.3, so the size must be changed back and forth
  // in the setting before and after text() is called.
  settings().Text_Size = 0.5f;
  const std::int32_t n = text("Ab", 1, 1, 1, 3);  // upright
  const auto before = line(n);
  const Look old = look(n);
  settings().Text_Size = 0.3f;
  // Mode 7 limits the update to the height, so the expected record is the old one with that single
  // field replaced.
  zeichnung.textChangeMode = 7;
  start(cmd::UpdateTextParameter);
  point(cmd::UpdateTextParameter, 1, 1.5f, 0);
  end(cmd::UpdateTextParameter);
  Look expected = old;
  expected.height = 0.3f;
  EXPECT_EQ(look(n), expected);
  const auto after = line(n);
  EXPECT_FLOAT_EQ(after.start[1], before.start[1]);
  EXPECT_NEAR(after.end[0], 1, 1e-5) << "the direction stays";
  // The carrier line is as long as the text, so it shrinks in the same ratio: 0.3 / 0.5 leaves 0.6
  // of it.
  EXPECT_NEAR(length(after), length(before) * 0.3f / 0.5f, 1e-4);
}

// The carrier line follows what the text now looks like, also when the
// code leaves the height alone.
TEST_F(TextCommands, CarrierLineKeepsTheTextsOwnHeightWhenAnotherAreaChanges) {
  const std::int32_t n = text("Ab", 1, 1, 3, 1);
  const float before = length(line(n));
  // The setting now differs from the text's own height, but code 5 only takes the fill colour. A
  // carrier line computed from the setting instead of the record would change its length here.
  settings().Text_Size = 0.01f;
  _dodimtextparaaktualisierung(nullptr, n, cmd::UpdateTextParameter, 5);
  EXPECT_NEAR(length(line(n)), before, 1e-5);
}

TEST_F(TextCommands, DimensionHeaderTakesPenAndColoursByTheCode) {
  struct Case {
    short code;
    const char* color;
    const char* secondColor;
    int pen;
  };
  // Dimensions are written in green and yellow with pen 3, while the setting for the pen is 1.
  // Code 10 brings the new first colour, 12 the new pen, and 5 concerns the text alone and leaves
  // the header.
  const Case cases[] = {
      {10, "blue", "yellow", 3},
      {12, "green", "yellow", 1},
      {5, "green", "yellow", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Every case gets a new dimension, so changes do not add up. That they lie on top of each
    // other does not matter, since the update is called by record number without a pick.
    const std::int32_t d = dimension(2.5f);
    _dodimtextparaaktualisierung(nullptr, d, cmd::UpdateDimParameter, c.code);
    const auto l = line(d);
    EXPECT_EQ(l.color, c.color);
    EXPECT_EQ(l.secondColor, c.secondColor);
    EXPECT_EQ(l.pen, c.pen);
    EXPECT_FLOAT_EQ(l.end[0], 2.5f) << "the geometry stays";
  }
  // An arc is stored in another form than a line, so the same rule for the pen is checked on it as
  // well.
  const std::int32_t a = dimension(2.5f, true);
  _dodimtextparaaktualisierung(nullptr, a, cmd::UpdateDimParameter, 12);
  EXPECT_EQ(arc(a).pen, 1);
  EXPECT_EQ(arc(a).color, "green");
  EXPECT_EQ(arc(a).secondColor, "yellow");
}

// Code 13 takes the alignment and renews text 1 from the stored length;
// code 0 also renews the entity's header (an arc has no second colour).
TEST_F(TextCommands, DimensionTextIsRenewedFromTheStoredLength) {
  // The text alt does not fit the stored length of 2.5, so a renewed text can be told from a kept
  // one.
  const std::int32_t d = dimension(2.5f, false, "alt");
  const Look before = look(d);
  zeichnung.Dimension_Alignment = 130;
  zeichnung.dimensionChangeMode = 13;
  start(cmd::UpdateDimParameter);
  // Picked at the middle of the line, which runs from 0 to 2.5.
  point(cmd::UpdateDimParameter, 1.25f, 0, 0);
  end(cmd::UpdateDimParameter);
  Look expected = before;
  expected.text1 = "2.50";
  expected.alignment = 130;
  EXPECT_EQ(look(d), expected);
  EXPECT_EQ(line(d).pen, 3) << "code 13 leaves the header";

  // Below one the text is given in hundredths, so 0.875 starts with 87, while 2.5 above is written
  // as 2.50.
  const std::int32_t a = dimension(0.875f, true, "alt");
  // Code 0 takes every area, so pen and first colour change here, although code 13 left them alone
  // on the line.
  _dodimtextparaaktualisierung(nullptr, a, cmd::UpdateDimParameter, 0);
  EXPECT_EQ(look(a).text1, "87\xCD");
  EXPECT_EQ(arc(a).pen, 1);
  EXPECT_EQ(arc(a).color, "blue");
  EXPECT_EQ(arc(a).secondColor, "yellow");
}

TEST_F(TextCommands, GroupRunChangesOnlySelectedShownEntriesOfItsType) {
  const std::int32_t chosen = text("Ab", 1, 1, 2, 1);
  const std::int32_t other = text("Cd", 1, 3, 2, 3);
  const std::int32_t hidden = text("Ef", 1, 5, 2, 5);
  const std::int32_t dim = dimension(2.5f);
  // One selected entry fits, one is hidden and one has the wrong type; the fourth would fit but is
  // not selected. Each of the three that must stay fails exactly one condition.
  select(chosen);
  select(hidden);
  select(dim);
  long h = hidden;
  ASSERT_NE(functionreadindex_short(&h), 0);
  // Hidden only after it was selected, so the selection still contains it and the group run itself
  // has to pass it over.
  cadindex.flags |= INDEX_HIDDEN;
  writeindex(&h);
  const Look otherBefore = look(other), dimBefore = look(dim);
  // Where the attribute lies in the file is noted instead of its content: an entry that is not
  // rewritten keeps its place, even if a rewrite would have stored an equal text.
  const std::int32_t hiddenText = record(hidden).attributeOffset;

  settings().Text_Size = 0.004f;
  zeichnung.textChangeMode = 7;
  // With the group chosen the whole run happens in start(), so no point is given afterwards.
  qm_QueueAnswer(0);  // the group
  start(cmd::UpdateTextParameter);
  end(cmd::UpdateTextParameter);

  EXPECT_FLOAT_EQ(look(chosen).height, 0.004f);
  EXPECT_EQ(look(other), otherBefore);
  EXPECT_EQ(look(dim), dimBefore);
  EXPECT_EQ(record(hidden).attributeOffset, hiddenText) << "a hidden entry stays";
}

// A setting that would carry the attribute text past its field is refused:
// the entry keeps its text record and the failure is reported.
TEST_F(TextCommands, ChangeThatMakesTheAttributeTooLongIsRefused) {
  // The content fits together with the font the text is created with. It is the longer font name
  // set below, cut to the size of its field, that carries the attribute text past its limit.
  const std::string content(1100, 'x');
  const std::int32_t n = text(content.c_str(), 1, 1, 2, 1);
  const Look before = look(n);
  const auto lineBefore = line(n);
  set(settings().Text_Font, std::string(200, 'f').c_str());
  // Remembers the end of the trace, so that a message from earlier steps cannot pass for the
  // report of this failure.
  const std::size_t mark = traced().size();
  _dodimtextparaaktualisierung(nullptr, n, cmd::UpdateTextParameter, 8);
  EXPECT_EQ(look(n), before);
  // Refusing must come before anything is written: the carrier line has to stay together with the
  // text record it belongs to.
  EXPECT_FLOAT_EQ(line(n).end[0], lineBefore.end[0]);
  EXPECT_NE(traced().find("_dodimtextparaaktualisierung", mark), std::string::npos)
      << traced().substr(mark);
}

// --- The font sample sheet -------------------------------------------------------------

TEST_F(TextCommands, SampleSheetPutsSixtyFontsInAColumnThenStartsTheNext) {
  // The font table is a global filled with pointers. Without its entries the loops below would
  // have nothing to write to.
  ASSERT_NE(FTool[0], nullptr);
  // Clears the fonts already known, so that exactly the 70 made here are on the sheet and the
  // record count can be predicted.
  for (FontEntry* entry : FTool)
    if (entry != nullptr) *entry = FontEntry{};
  for (int i = 0; i < 70; ++i) {
    *FTool[i] = FontEntry{};
    std::snprintf(FTool[i]->name, sizeof FTool[i]->name, "font%02d", i + 1);
    // Marks the entry as a font that exists.
    FTool[i]->found = 1;
  }
  drawallfonts(nullptr);
  // One heading and four texts for each font: 1 + 70 * 4 = 281.
  ASSERT_EQ(functiongetmaxrecords_lng(), 1 + 70 * 4);

  const Look heading = look(1);
  EXPECT_EQ(heading.text1, "source directory: " + talvo_test::qmDir("QM_USE") + "/fnt");
  EXPECT_FLOAT_EQ(heading.height, 0.003f);
  EXPECT_EQ(heading.font, "arialn");
  EXPECT_EQ(heading.fill, "black");
  EXPECT_EQ(heading.outline, "opaque");
  EXPECT_EQ(heading.alignment, 128);

  struct Case {
    int font;
    float x, y;
  };
  // Rows are 0.5 apart. The heading takes the top of the first column, so font 1 is at -0.5 and
  // font 60 at -30. The second column starts at x 20 without a heading, so font 61 is at 0 and
  // font 70 at -(70 - 61) * 0.5 = -4.5.
  const Case cases[] = {{1, 0, -0.5f}, {60, 0, -30}, {61, 20, 0}, {62, 20, -0.5f}, {70, 20, -4.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    // Record 1 is the heading and each font takes four records, so font 61 starts at 2 + 60 * 4 =
    // 242.
    const long first = 2 + (c.font - 1) * 4;  // name, pangram, digits, currency signs
    char name[16];
    std::snprintf(name, sizeof name, "font%02d", c.font);
    const float xs[] = {c.x, c.x + 2, c.x + 12, c.x + 15};
    const char* texts[] = {name, "the quick brown fox jumps over the lazy dog", "0123456789",
                           "\\164\\162"};
    for (int k = 0; k < 4; ++k) {
      const auto l = line(first + k);
      EXPECT_FLOAT_EQ(l.start[0], xs[k]);
      EXPECT_FLOAT_EQ(l.start[1], c.y);
      const Look t = look(first + k);
      EXPECT_EQ(t.text1, texts[k]);
      // The name is written in a fixed font, so it can be read even if the sampled font has no
      // letters; the three samples use the font itself.
      EXPECT_EQ(t.font, k == 0 ? "arialn" : name);
      EXPECT_FLOAT_EQ(t.height, k == 0 ? 0.0025f : 0.002f);
    }
  }
}

TEST_F(TextCommands, ToleranceEqualityIncludesTheBound) {
  const float a = 1, tolerance = 0.5f;
  // 1.5, 0.5 and the tolerance are exact as floats, so these values lie precisely on the bound and
  // test it without rounding. True is -1 here, not 1.
  for (const float b : {1.5f, 0.5f, 1.0f})
    EXPECT_EQ(functiontoleranzequal_short(&a, &b, &tolerance), -1) << b;
  for (const float b : {1.51f, 0.49f})
    EXPECT_EQ(functiontoleranzequal_short(&a, &b, &tolerance), 0) << b;
}

}  // namespace
