// Dimension texts and dimension lines: lengths as texts in both forms and
// under a step, user texts as dimension texts, the text record of a
// dimension (offsets, fits flag), the line writers with their degenerate
// cases, chain elements and rewritten texts, read back from the files.
#include "dimension_drawing.h"

#include "display_list.h"
#include "entity_readers.h"
#include "qm_display_records.h"

#include <cmath>
#include <string>

namespace {

using talvo_test::raised;

// Each test starts from the settings that SetUp writes into the global zeichnung, so it may change
// them without putting them back. Results are checked as returned text or read back from the
// drawing files, where records count from 1 in the order written.
class DimensionTexts : public talvo_test::DimensionDrawing {};

TEST_F(DimensionTexts, LengthsBecomeTextsInBothFormsAndUnderAStep) {
  // In form 0 a magnitude from 1 on is shown in metres with two decimals, a smaller one in
  // centimetres, and a non-zero millimetre digit follows raised. So 12.3456 rounds to 12.346 and
  // gives 12.34 with a raised 6, while 0.0004 rounds to 0. A step rounds first: 3.657 becomes 3.66
  // under 0.01 and 3.655 under 0.005. Form 1 gives whole millimetres.
  const struct {
    short form;
    float step, length;
    std::string text;
  } cases[] = {
      {0, 0, 3.655f, "3.65" + raised(5)},
      {0, 0, 1.25f, "1.25"},
      {0, 0, 3, "3.00"},
      {0, 0, 12.3456f, "12.34" + raised(6)},
      {0, 0, 0.875f, "87" + raised(5)},
      {0, 0, 0.1f, "10"},
      {0, 0, 0.06f, "6"},
      {0, 0, 0.005f, "0" + raised(5)},
      {0, 0, 0.0004f, "0"},
      {0, 0, 0, "0"},
      {0, 0, -1.5f, "-1.50"},
      {0, 0, -0.25f, "-25"},
      {0, 0.01f, 3.657f, "3.66"},
      {0, 0.005f, 3.657f, "3.65" + raised(5)},
      {0, 0.005f, 0.2543f, "25" + raised(5)},
      {1, 0, 3.657f, "3657"},
      {1, 0.5f, 3.657f, "3657"},  // the step does not apply to millimetres
  };
  for (const auto& c : cases) {
    zeichnung.Use_Masskettendarstellung = c.form;
    zeichnung.Dimension_Fineness = c.step;
    EXPECT_EQ(std::string(functiongetdimtext_str(c.length)), c.text)
        << "form " << c.form << " step " << c.step << " length " << c.length;
  }
  zeichnung.Dimension_Fineness = 0.005f;
  // 3.657 / 0.005 = 731.4 goes to 731 steps; -0.0025 is half a step and goes to -1 step.
  EXPECT_FLOAT_EQ(round4massstufe(3.657f), 3.655f);
  EXPECT_FLOAT_EQ(round4massstufe(-0.0025f), -0.005f) << "halves away from zero";
}

TEST_F(DimensionTexts, AnUnknownTextFormGivesAnEmptyTextAndOneTraceLine) {
  zeichnung.Use_Masskettendarstellung = 2;
  EXPECT_EQ(std::string(functiongetdimtext_str(3)), "");
  const std::string trace = traced();
  const std::string message = "Die gewählte Maßkettendarstellung ist nicht vorhanden.";
  const std::size_t at = trace.find(message);
  ASSERT_NE(at, std::string::npos) << trace;
  EXPECT_EQ(trace.find(message, at + 1), std::string::npos) << "one line only";
  EXPECT_NE(trace.rfind("Fehler", at), std::string::npos) << trace;
}

TEST_F(DimensionTexts, UserTextsBecomeDimensionTextsWhenTheyAreNumbers) {
  // A number, sum or difference is worked out with the comma read as a point, then written as a
  // length: 0,1 is 0.1 m and becomes 10. Text that is no number stays as given, and blanks alone
  // give an empty text.
  const struct {
    const char* given;
    std::string text;
  } cases[] = {
      {"2,5", "2.50"}, {"1.2+0.3", "1.50"}, {"abc", "abc"}, {"   ", ""}, {"", ""},
      {" 0,1 ", "10"}, {"3-0.5", "2.50"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(_Text2Mass(nullptr, c.given)), c.text) << '"' << c.given << '"';
  // The function writes into the text it is given, so it gets a writable array and not a literal.
  char text[] = "1,5,2";
  EXPECT_EQ(std::string(functionkomma2punkt_str(text)), "1.5.2");
  EXPECT_EQ(std::string(text), "1.5.2") << "in place";
}

// The text offsets of a dimension along x from (1, 5) to (4, 5): the upper
// text above the middle, the lower one 1.5 text heights below; a text wider
// than its line moves sideways by EdgeRatio x size x scale, the lower not.
TEST_F(DimensionTexts, TextRecordPlacesBothTextsAndMovesAWideUpperText) {
  // A ratio of 2 gives a sideways move of 2 x 0.0025 x 100 = 0.5 on top of the usual 0.025. The
  // line of length 3 holds its text (flag 0), the line of 0.1 does not (flag -1).
  zeichnung.Dimension_EdgeRatio = 2;
  const struct {
    float x2;
    const char* text1;
    short fits;
    double upperY;
  } cases[] = {
      {4, "3.00", 0, 5.025 - 5},
      {1.1f, "10", -1, 0.025 + 2 * 0.0025 * 100},
  };
  for (const auto& c : cases) {
    short fits = 7;
    const std::string attribute =
        dimtextattribut(c.text1, "12 Stufen", &fits, 1, 0, 0, 1, 5, 0, c.x2, 5, 0);
    EXPECT_EQ(fits, c.fits) << c.text1;
    const auto v = talvo_test::DimensionDrawing::numbersOf(attribute);
    // The numbers are read by position, so their count must hold first. The text offsets count
    // from the first point (1, 5): for x2 = 4 both texts lie 1.5 along the line, the lower one at
    // -1.5 x 0.25 = -0.375.
    ASSERT_EQ(v.size(), 27u) << attribute;
    const double half = (c.x2 - 1) / 2;
    EXPECT_NEAR(v[2], half, 1e-5) << c.text1;
    EXPECT_NEAR(v[3], c.upperY, 1e-5) << c.text1;
    EXPECT_NEAR(v[5], half, 1e-5) << "lower text " << c.text1;
    EXPECT_NEAR(v[6], -0.375, 1e-5) << "lower text " << c.text1;
    EXPECT_NEAR(v[18], c.x2 - 1, 1e-5) << "distance of the reference points";
    EXPECT_EQ(v[19], 12) << "number text 2 starts with";
    EXPECT_EQ(itemOf(attribute, "t1="), c.text1);
    EXPECT_EQ(itemOf(attribute, "t2="), "12 Stufen");
  }
}

TEST_F(DimensionTexts, OverrideTextsReplaceTheComputedOnesAndTextTwoIsCut) {
  // The drawing's own texts win over both the length 3 and the given text, and the upper one is
  // converted like a user text: 0,1 becomes 10.
  std::strcpy(zeichnung.dimensionTextAbove, "0,1");
  std::strcpy(zeichnung.dimensionTextBelow, "Achse");
  short fits = 0;
  std::string attribute =
      dimlengthattribut(nullptr, "unten", &fits, 3, 1, 0, 0, 0, 0, 0, 3, 0, 0);
  EXPECT_EQ(itemOf(attribute, "t1="), "10");
  EXPECT_EQ(itemOf(attribute, "t2="), "Achse");
  zeichnung.dimensionTextAbove[0] = zeichnung.dimensionTextBelow[0] = '\0';
  const std::string longer(40, 'x');
  attribute = dimlengthattribut(nullptr, longer.c_str(), &fits, 3, 1, 0, 0, 0, 0, 0, 3, 0, 0);
  EXPECT_EQ(itemOf(attribute, "t1="), "3.00");
  EXPECT_EQ(itemOf(attribute, "t2="), std::string(32, 'x')) << "text 2 holds 32 bytes";
}

TEST_F(DimensionTexts, TwoPointDimensionLiesOnTheLineThroughThePosition) {
  // The position is (0, 2, 0.5), the direction runs from (0, 0) to (1, 1), and the measured points
  // are (1, 0) and (3, 2). The foot of (1, 0) is (0, 2) - 0.5 x (1, 1) = (-0.5, 1.5).
  ASSERT_EQ(do2ppdimline(nullptr, 0, 2, 0.5f, 0, 0, 0, 1, 1, 0, 1, 0, 0, 3, 2, 0, "", ""), 1);
  ASSERT_EQ(records(), 1);
  const auto r = record(1);
  EXPECT_EQ(r.applicationType, APPLICATION_DIMENSION);
  const auto l = line(1);
  // Feet of (1, 0) and (3, 2) on the diagonal through (0, 2).
  EXPECT_NEAR(l.start[0], -0.5, 1e-5);
  EXPECT_NEAR(l.start[1], 1.5, 1e-5);
  EXPECT_NEAR(l.end[0], 1.5, 1e-5);
  EXPECT_NEAR(l.end[1], 3.5, 1e-5);
  // The height comes from the position; the measured points lie at 0.
  EXPECT_FLOAT_EQ(l.start[2], 0.5f);
  EXPECT_EQ(l.lineType, 1);
  EXPECT_EQ(l.pen, 3);
  EXPECT_EQ(l.color, "blue");
  EXPECT_EQ(l.secondColor, "grey90");
  EXPECT_EQ(item(1, "t1="), "2.82" + raised(8)) << "2 x sqrt 2";
  EXPECT_EQ(item(1, "fnt="), "arialn");
  // A given text 1 is taken as it is.
  ASSERT_EQ(do2ppdimline(nullptr, 0, 2, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 3, 2, 0, "frei", "u"), 1);
  EXPECT_EQ(item(2, "t1="), "frei");
  EXPECT_EQ(item(2, "t2="), "u");
}

TEST_F(DimensionTexts, DegenerateDimensionsWriteNothing) {
  // dir holds two points whose difference is the direction, q the two measured points. Straight up
  // leaves no length in plan. Points perpendicular to the direction share one foot, here x = 2, so
  // the dimension would have length 0.
  const struct {
    const char* what;
    float dir[6], q[6];
  } cases[] = {
      {"direction straight up", {0, 0, 0, 0, 0, 1}, {0, 0, 0, 3, 0, 0}},
      {"direction of 0.001", {0, 0, 0, 0.001f, 0, 0}, {0, 0, 0, 3, 0, 0}},
      {"measured points perpendicular", {0, 0, 0, 1, 0, 0}, {2, 0, 0, 2, 3, 0}},
      {"measured points equal", {0, 0, 0, 1, 0, 0}, {2, 1, 0, 2, 1, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(do2ppdimline(nullptr, 0, 0, 0, c.dir[0], c.dir[1], c.dir[2], c.dir[3], c.dir[4],
                           c.dir[5], c.q[0], c.q[1], c.q[2], c.q[3], c.q[4], c.q[5], "", ""),
              0)
        << c.what;
  EXPECT_EQ(dohordimline(nullptr, 0, 5, 0, 4, 4.0005f, 4, 2, 0, 4.0005f, 3, 0), 0);
  // The first three numbers are the plane's normal, the last six the two points. A zero normal
  // gives no plane; on z = 0 the points (1, 1, 0) and (1, 1, 5) share the foot (1, 1, 0).
  EXPECT_EQ(do3D2ppdimline(nullptr, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1), 0) << "no plane";
  EXPECT_EQ(do3D2ppdimline(nullptr, 0, 0, 1, 0, 1, 1, 0, 1, 1, 5), 0) << "same foot";
  EXPECT_EQ(records(), 0);
}

// The axis writers: the line's ends, direction sign and reference points.
TEST_F(DimensionTexts, AxisDimensionsPutTheirReferencePointsAsTheTableSays) {
  using Writer = int (*)(Widget, float, float, float, float, float, float, float, float, float,
                         float, float);
  // The position (3, 5, 6) gives the coordinates across the axis, from and to the one along it.
  // The x and y writers move the reference points onto the line and keep only their x or y: (7, 7,
  // 9) becomes (7, 5, 6) for x. The z writer leaves them as given. Going from 4 to 1 makes the
  // direction -1.
  const struct {
    const char* name;
    Writer writer;
    float from, to;
    float start[3], end[3], ref1[3], ref2[3];
    float direction[3];
  } cases[] = {
      {"x", dohordimline, 4, 1, {4, 5, 6}, {1, 5, 6}, {7, 5, 6}, {8, 5, 6}, {-1, 0, 0}},
      {"y", doverdimline, 1, 4, {3, 1, 6}, {3, 4, 6}, {3, 7, 6}, {3, 8, 6}, {0, 1, 0}},
      {"z", doheightdimline, 1, 4, {3, 5, 1}, {3, 5, 4}, {7, 7, 9}, {8, 8, 9}, {0, 0, 1}},
  };
  long n = 0;
  for (const auto& c : cases) {
    ASSERT_EQ(c.writer(nullptr, 3, 5, 6, c.from, c.to, 7, 7, 9, 8, 8, 9), 1) << c.name;
    ++n;
    const auto l = line(n);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(l.start[i], c.start[i]) << c.name << " start " << i;
      EXPECT_FLOAT_EQ(l.end[i], c.end[i]) << c.name << " end " << i;
    }
    const auto v = numbersOf(attributeOf(n));
    ASSERT_EQ(v.size(), 27u);
    const float* d = c.direction;
    // The distance between the reference points, not the line's length, places the upper text. For
    // x it is 1, so the text sits at (-0.5, -0.025, 0); for z it is the root of 2, and the 0.025
    // is added along the line. Text 1 still shows the span of 3.
    const double length = std::sqrt(std::pow(c.ref2[0] - c.ref1[0], 2) +
                                    std::pow(c.ref2[1] - c.ref1[1], 2) +
                                    std::pow(c.ref2[2] - c.ref1[2], 2));
    // The upper text: half the reference distance along the direction, 0.025 to its left.
    const double upper[3] = {d[0] * length / 2 - d[1] * 0.025, d[1] * length / 2 + d[0] * 0.025,
                             d[2] * length / 2 + d[2] * 0.025};
    for (int i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(v[8 + i], c.ref1[i]) << c.name << " reference 1, " << i;
      EXPECT_FLOAT_EQ(v[11 + i], c.ref2[i]) << c.name << " reference 2, " << i;
      EXPECT_NEAR(v[2 + i], upper[i], 1e-5) << c.name << " upper text " << i;
    }
    EXPECT_NEAR(v[18], length, 1e-5) << c.name;
    EXPECT_EQ(item(n, "t1="), "3.00") << c.name;
  }
}

TEST_F(DimensionTexts, ChainElementsBelowOneStepAreSkippedAndOutputsStay) {
  zeichnung.Dimension_Fineness = 0.01f;
  // The rounded length decides: 0.004 goes to 0 steps and is skipped, 0.006 goes to one step of
  // 0.01 and is written as 1 centimetre.
  const struct {
    float length;
    bool written;
    const char* text;
  } cases[] = {{0.004f, false, ""}, {0.006f, true, "1"}, {2.5f, true, "2.50"}};
  for (const auto& c : cases) {
    float x1 = 1, y1 = 1, z1 = 0, x2 = 1 + c.length, y2 = 1, z2 = 0, dx = 1, dy = 0, dz = 0;
    // A written element replaces these start values, so a skipped one is recognised by finding
    // them unchanged.
    char attribute[kDimensionAttributeSize] = "unchanged";
    short fits = 7, written = 0;
    const long before = records();
    schreibemass(nullptr, &x1, &y1, &z1, &x2, &y2, &z2, &dx, &dy, &dz, attribute, &fits,
                 &written);
    EXPECT_EQ(written, c.written ? -1 : 0) << c.length;
    EXPECT_EQ(records(), before + (c.written ? 1 : 0)) << c.length;
    if (c.written) {
      EXPECT_EQ(itemOf(attribute, "t1="), c.text) << c.length;
      EXPECT_EQ(std::string(attribute), attributeOf(records())) << c.length;
      EXPECT_NE(fits, 7) << c.length;
    } else {
      EXPECT_STREQ(attribute, "unchanged");
      EXPECT_EQ(fits, 7);
    }
  }
}

TEST_F(DimensionTexts, AnOverrideTextTooLongForTheRecordIsRefusedAsNotWritten) {
  const std::string longText(1270, 'y');
  std::strcpy(zeichnung.dimensionTextAbove, longText.c_str());
  float x1 = 0, y1 = 0, z1 = 0, x2 = 3, y2 = 0, z2 = 0, dx = 1, dy = 0, dz = 0;
  char attribute[kDimensionAttributeSize] = "unchanged";
  short fits = 7, written = 0;
  schreibemass(nullptr, &x1, &y1, &z1, &x2, &y2, &z2, &dx, &dy, &dz, attribute, &fits,
               &written);
  // To the caller a refusal looks like a skipped element, with written at 0 and the outputs
  // untouched; the trace line tells them apart.
  EXPECT_EQ(written, 0);
  EXPECT_STREQ(attribute, "unchanged");
  EXPECT_EQ(do2ppdimline(nullptr, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, "", ""), 0);
  EXPECT_EQ(dohordimline(nullptr, 0, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0), 0);
  EXPECT_EQ(records(), 0);
  EXPECT_NE(traced().find("Attributtext ist zu lang"), std::string::npos) << traced();
}

TEST_F(DimensionTexts, RewrittenTextsKeepTheRecordAndConvertNumbers) {
  ASSERT_EQ(dohordimline(nullptr, 0, 5, 0, 1, 3.5f, 1, 5, 0, 3.5f, 5, 0), 1);
  // Both texts are converted like user texts, so 0,1 becomes 10; schreibetextneu further down
  // stores its text without conversion and the comma stays.
  EXPECT_EQ(schreibedimneu(nullptr, 1, "2,5", "0,1"), 1);
  EXPECT_EQ(item(1, "t1="), "2.50");
  EXPECT_EQ(item(1, "t2="), "10");
  EXPECT_EQ(schreibedimneu(nullptr, 1, "", "Achse"), 1);
  EXPECT_EQ(item(1, "t1="), "2.50") << "an empty text leaves its text";
  EXPECT_EQ(item(1, "t2="), "Achse");
  EXPECT_EQ(schreibetextneu(nullptr, 1, "2,5"), 1);
  EXPECT_EQ(item(1, "t1="), "2,5") << "taken unchanged";
  // The rewrites exchange only the texts: the 27 numbers are still there and no record is added.
  EXPECT_EQ(numbersOf(attributeOf(1)).size(), 27u);
  EXPECT_EQ(records(), 1);
  // The record number passed in comes back even when there is no such record, so it does not tell
  // whether a text was written.
  EXPECT_EQ(schreibetextneu(nullptr, 9, "x"), 9) << "a missing record is left alone";
}

TEST_F(DimensionTexts, DimensionsOutsideThePlanNeedTheThreeDimensionalOption) {
  // 1 allows the dimension, 0 refuses it with a trace line. The fixture starts in plan with
  // Dimension_3D at 0, so only the 2D check passes.
  EXPECT_EQ(control4Enable2DDims(nullptr), 1) << "plan view";
  EXPECT_EQ(control4Enable3DDims(nullptr), 0);
  EXPECT_NE(traced().find("Die dreidimensionale Bemaßung kann nur"), std::string::npos);
  fenster[1].viewNumber = 6;
  EXPECT_EQ(control4Enable2DDims(nullptr), 0);
  EXPECT_NE(traced().find("Die Bemaßung kann nur in der Aufsicht"), std::string::npos);
  // The view number is still 6 here; the option alone lets both checks pass.
  zeichnung.Dimension_3D = 1;
  EXPECT_EQ(control4Enable2DDims(nullptr), 1);
  EXPECT_EQ(control4Enable3DDims(nullptr), 1);
}

}  // namespace
