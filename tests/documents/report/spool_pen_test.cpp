// The pen and the figures in the spool: positions in both languages, the
// pen written only when it changes (and again after a page eject), dash
// patterns, lightened colours with their HPGL/2 fill and pen colour, filled
// rectangles and surfaces with several contours, and the drawing aids of
// the printable area, read back through the HPGL/2 reader.
#include "report_fixture.h"

#include "hpgl2_parser.h"

#include "qm_colour_functions.h"
#include "qm_display_records.h"

#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::HpglStroke;
using talvo_test::occurrences;

class SpoolPen : public SpoolFixture {
 protected:
  // The margins show up in PostScript positions as 500 and 400, thousandths of an inch; HPGL/2
  // positions start at the margin corner. With a step of 0.25 mm one inch gives 25.45 / 0.25 =
  // 101.8, cut to 101; two inches give 203 and three 305.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SpoolFixture::SetUp());
    ReportState& r = view_->report;
    r.marginLeft = 0.5f;
    r.marginBottom = 0.4f;
    r.hpglStepX = r.hpglStepY = 0.25f;
  }
  void line(float x1, float y1, float x2, float y2, const char* colour = "black",
            std::int32_t lineType = -1) {
    qmRp_DrawLine(view_, x1, y1, x2, y2, colour, lineType, 10.0f, 0.13f, 2);
  }
  // Cuts the HPGL/2 job out of the spool and parses it. A refused job is reported but does not end
  // the test, and job.strokes is returned as it stands.
  std::vector<HpglStroke> strokesOf(const std::string& spool) {
    const talvo_test::HpglJob job = talvo_test::parseHpgl2(talvo_test::hpglJobOfSpool(spool));
    EXPECT_TRUE(job.accepted) << job.error;
    return job.strokes;
  }
};

TEST_F(SpoolPen, ALineIsWrittenInBothLanguagesAndItsPenOnlyWhenItChanges) {
  const std::string first = writtenBy([&] { line(0, 0, 1, 0); });
  // Lines that begin with % are comments to PostScript, so both languages share one file: the
  // HPGL/2 reader takes the marked lines, PostScript the rest.
  EXPECT_NE(first.find("%HPGL2>PUPA 0,0;PD 101,0;\nn 500 400 M 1500 400 L S\n"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("%HPGL2>PW0.130,1;\n0.130 w\n"), std::string::npos);
  EXPECT_NE(first.find("[] 0 setdash\n%HPGL2>LT;\n"), std::string::npos);
  // Round ends and joins in both languages: 1 in PostScript, 4 in the LA attributes.
  EXPECT_NE(first.find("1 lc 1 lj 4 ml\n%HPGL2>LA1,4,2,4;\n"), std::string::npos);
  EXPECT_EQ(view_->report.printed, 1);

  EXPECT_EQ(writtenBy([&] { line(0, 0, 1, 0); }),
            "%HPGL2>PUPA 0,0;PD 101,0;\nn 500 400 M 1500 400 L S\n");
  // Only the width changed: only the width line.
  EXPECT_EQ(writtenBy([&] { qmRp_DrawLine(view_, 0, 0, 1, 0, "black", -1, 10, 0.5f, 2); }),
            "%HPGL2>PW0.500,1;\n0.500 w\n%HPGL2>PUPA 0,0;PD 101,0;\nn 500 400 M 1500 400 L S\n");

  // The page eject resets colour, width and dash in PostScript: the next
  // line sets its whole pen again.
  view_->report.paperWidth = 8.2515f;
  view_->report.paperHeight = 11.6699f;
  qm_field::fillTerminated(view_->report.paper, "A4");
  // The eject also writes the set-up of the next page, which needs the paper values filled in
  // above.
  FormFeedPage(nullptr, view_);
  const std::string after = writtenBy([&] { line(0, 0, 1, 0); });
  EXPECT_NE(after.find(" K\n"), std::string::npos) << after;
  EXPECT_NE(after.find("[] 0 setdash"), std::string::npos);
  EXPECT_NE(after.find("%HPGL2>PW0.130,1;"), std::string::npos);
}

TEST_F(SpoolPen, LandscapePositionsRunFromTheTopMargin) {
  ReportState& r = view_->report;
  r.landscape = 1;
  r.marginTop = 0.25f;
  r.printableHeight = 7.5f;
  // Landscape turns the PostScript positions: x becomes the vertical one, 500 + 1000 = 1500, and y
  // is taken from the top edge of the area, 250 + 7500 - 2000 = 5750. The HPGL/2 positions are not
  // turned.
  const std::string out = writtenBy([&] { line(1, 2, 3, 0); });
  EXPECT_NE(out.find("%HPGL2>PUPA 101,203;PD 305,0;\nn 5750 1500 M 7750 3500 L S\n"),
            std::string::npos)
      << out;
}

struct DashCase {
  std::uint32_t mask;
  float scale;
  const char* postScript;
  const char* userLine;
  const char* lineType;
};

TEST_F(SpoolPen, DashMasksBecomeRunsOfTheirPeriod) {
  // PostScript gets one period, each run being bits * scale / 20: 4 set bits at scale 10 give 2,
  // 28 clear bits give 14. Fractions are cut, but a run is at least 1, so 0x80808080 with runs of
  // 0.5 and 3.5 gives [1 3]. HPGL/2 gets the bare run lengths of all 32 bits, and LT carries scale
  // / 20. 0x0F0F0F0F gives the same as 0xF0F0F0F0: a leading gap is not kept.
  const DashCase cases[] = {
      {0xF0F0F0F0u, 10, "[2 2] 0 setdash", "%HPGL2>UL8,4,4,4,4,4,4,4,4;", "%HPGL2>LT8,0.50,0;"},
      {0xFF00FF00u, 10, "[4 4] 0 setdash", "%HPGL2>UL8,8,8,8,8;", "%HPGL2>LT8,0.50,0;"},
      {0xFFFF0000u, 20, "[16 16] 0 setdash", "%HPGL2>UL8,16,16;", "%HPGL2>LT8,1.00,0;"},
      {0xF0000000u, 10, "[2 14] 0 setdash", "%HPGL2>UL8,4,28;", "%HPGL2>LT8,0.50,0;"},
      {0x80808080u, 10, "[1 3] 0 setdash", "%HPGL2>UL8,1,7,1,7,1,7,1,7;", "%HPGL2>LT8,0.50,0;"},
      {0x0F0F0F0Fu, 10, "[2 2] 0 setdash", "%HPGL2>UL8,4,4,4,4,4,4,4,4;", "%HPGL2>LT8,0.50,0;"},
  };
  for (const DashCase& c : cases) {
    SCOPED_TRACE(c.postScript);
    // Without this, parts of the pen equal to the previous case would not be written and could not
    // be found.
    qmRp_ForgetPen();
    const std::string out = writtenBy([&] {
      qmRp_DrawLine(view_, 0, 0, 1, 0, "black", static_cast<std::int32_t>(c.mask), c.scale,
                    0.13f, 2);
    });
    EXPECT_NE(out.find(std::string(c.postScript) + "\n" + c.userLine + "\n" + c.lineType + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(strokesOf(out).size(), 1u);
  }
}

struct ColourCase {
  const char* name;
  short density;
  unsigned char solidFill;
  const char* colourLine;
  const char* fillLine;  // the SV line
  const char* penLine;
  int inkedEntries;  // ",1" entries of the raster pattern, -1 when none is written
};

TEST_F(SpoolPen, ColoursAreLightenedAndGiveTheirFillAndPenColour) {
  // Density mixes the colour with white: red at 50 is 1.000 0.500 0.500, and black at 0 is white.
  // The pen colour is the value * 255, cut, so 0.5 gives 127. The ink counts are squares in an 8
  // by 8 raster, 64, 25, 9 and 1; even white keeps one entry. Solid fill writes SV1 and no raster.
  const ColourCase cases[] = {
      {"black", 100, 0, "0.000 0.000 0.000 K", "%HPGL2>SV0;", "%HPGL2>PC1,0,0,0;", 64},
      {"black", 50, 0, "0.500 0.500 0.500 K", "%HPGL2>SV2,1,1;", "%HPGL2>PC1,127,127,127;", 25},
      {"red", 50, 0, "1.000 0.500 0.500 K", "%HPGL2>SV2,1,1;", "%HPGL2>PC1,255,127,127;", 9},
      {"red", 100, 1, "1.000 0.000 0.000 K", "%HPGL2>SV1;", "%HPGL2>PC1,255,0,0;", -1},
      {"white", 100, 0, "1.000 1.000 1.000 K", "%HPGL2>SV2,1,1;", "%HPGL2>PC1,255,255,255;", 1},
      {"black", 0, 0, "1.000 1.000 1.000 K", "%HPGL2>SV2,1,1;", "%HPGL2>PC1,255,255,255;", 1},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.density));
    qmRp_ForgetPen();
    view_->report.colourDensity = c.density;
    view_->report.solidFill = c.solidFill;
    const std::string out = writtenBy([&] { line(0, 0, 1, 0, c.name); });
    EXPECT_NE(out.find(std::string(c.colourLine) + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string(c.fillLine) + "\n" + c.penLine + "\n"), std::string::npos);
    const std::size_t raster = out.find("%HPGL2>RF1,8,8\n%HPGL2>");
    if (c.inkedEntries < 0) {
      EXPECT_EQ(raster, std::string::npos);
    } else {
      ASSERT_NE(raster, std::string::npos);
      // 22 is the length of the text searched for, so start points at the first raster entry.
      const std::size_t start = raster + 22;
      const std::string pattern = out.substr(start, out.find('\n', start) - start);
      EXPECT_EQ(occurrences(pattern, ",1"), static_cast<std::size_t>(c.inkedEntries)) << pattern;
      EXPECT_EQ(occurrences(pattern, ","), 64u);
      EXPECT_EQ(pattern.back(), ';');
      // The inked square lies in the lower right: the last entry always.
      EXPECT_EQ(pattern.substr(pattern.size() - 3), ",1;");
    }
    EXPECT_EQ(strokesOf(out).size(), 1u);
  }
}

TEST_F(SpoolPen, AColourNameTheServerDoesNotKnowIsWrittenAsTheLookUpGivesIt) {
  float rgb[3];
  // The expected line comes from the same look-up, so the test fixes that its result is written
  // unchanged, not which colour it is.
  getnamedcolor3p("keineFarbeDieEsGibt", &rgb[0], &rgb[1], &rgb[2]);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%1.3f %1.3f %1.3f K\n", rgb[0], rgb[1], rgb[2]);
  const std::string out = writtenBy([&] { line(0, 0, 1, 0, "keineFarbeDieEsGibt"); });
  EXPECT_EQ(out.find(expected), 0u) << out;
}

TEST_F(SpoolPen, ARectangleIsOneFilledPolygonWithTheFigurePen) {
  const std::string out = writtenBy([&] { qmRp_PrintRectangle(view_, 0, 0, 1, 2, "blue"); });
  EXPECT_NE(out.find("%HPGL2>PW0.180,1;\n0.180 w\n"), std::string::npos) << out;
  // PM0 opens the polygon at the first corner and PM2 closes it at the fourth, before FP fills it.
  // The corners go round once with no repeated start; height 2 gives 203 and 400 + 2000 = 2400.
  EXPECT_NE(out.find("n\n%HPGL2>PUPA 0,0;PM0;\n500 400 M\n%HPGL2>PD 101,0;\n1500 400 L\n"
                     "%HPGL2>PD 101,203;\n1500 2400 L\n%HPGL2>PD 0,203;PM2;\n500 2400 L\n"
                     "%HPGL2>FP;\neofill\nS\n"),
            std::string::npos)
      << out;
}

TEST_F(SpoolPen, ASurfaceStartsEachContourAtItsFirstPoint) {
  DisplaySurfaceEdge edges[6] = {};
  const float points[6][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 2}, {3, 2}, {3, 3}};
  for (int i = 0; i < 6; ++i) {
    edges[i].x = points[i][0];
    edges[i].y = points[i][1];
  }
  edges[2].notDrawn = 1;  // the first contour ends here
  DisplaySurfaceRecord surface{};
  qm_field::fillFixed(surface.fillColorName, "green");
  surface.edgeCount = 6;
  surface.edges = edges;
  std::string out;
  out = writtenBy([&] { EXPECT_EQ(qmRp_PrintSurf(view_, &surface), 1); });
  // notDrawn on the third point ends its contour: PM1 closes it, then the pen goes up to 203,203
  // as the start of the next.
  EXPECT_NE(out.find("%HPGL2>PD 101,101;\n1500 1400 L\n%HPGL2>PM1;PU 203,203;\n2500 2400 M\n"
                     "%HPGL2>PD 305,203;\n3500 2400 L\n%HPGL2>PD 305,305;PM2;\n3500 3400 L\n"),
            std::string::npos)
      << out;
  // No edge joins the two contours.
  const std::vector<HpglStroke> strokes = strokesOf(out);
  // Three points per contour give two drawn edges each; the closing edge is not counted.
  ASSERT_EQ(strokes.size(), 4u);
  for (const HpglStroke& stroke : strokes) EXPECT_FALSE(stroke.x1 == 101 && stroke.x2 == 203);

  // These names mean no fill: 0 is returned and nothing is written. Opaque is recognised in both
  // spellings.
  for (const char* skipped : {"Opaque", "BACKGROUND", "opaque"}) {
    SCOPED_TRACE(skipped);
    qm_field::fillFixed(surface.fillColorName, skipped);
    EXPECT_EQ(writtenBy([&] { EXPECT_EQ(qmRp_PrintSurf(view_, &surface), 0); }), "");
  }
}

TEST_F(SpoolPen, TheDrawingAidsMarkThePrintableArea) {
  ReportState& r = view_->report;
  r.printableWidth = 2;
  r.printableHeight = 1;
  const std::string frame = writtenBy([&] { qmRp_showPrintableArea(nullptr, view_); });
  struct Segment {
    long x1, y1, x2, y2;
  };
  // The four sides in one round, then the two diagonals; 2 by 1 inches are 203 by 101 units.
  const Segment expected[] = {{0, 0, 203, 0},   {203, 0, 203, 101}, {203, 101, 0, 101},
                              {0, 101, 0, 0},   {0, 0, 203, 101},   {0, 101, 203, 0}};
  const std::vector<HpglStroke> strokes = strokesOf(frame);
  ASSERT_EQ(strokes.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(strokes[i].x1, expected[i].x1);
    EXPECT_EQ(strokes[i].y1, expected[i].y1);
    EXPECT_EQ(strokes[i].x2, expected[i].x2);
    EXPECT_EQ(strokes[i].y2, expected[i].y2);
  }
  EXPECT_EQ(occurrences(frame, "1.000 0.000 0.000 K\n"), 1u);  // red once for four lines
  EXPECT_EQ(occurrences(frame, "0.000 0.000 1.000 K\n"), 1u);

  // 0.5 is the reach of an arm to each side of the centre: from 0.5 to 1.5 inches, 50.9 and 152.7
  // units, cut to 50 and 152.
  const std::string cross =
      writtenBy([&] { qmRp_DrawCross(view_, 1, 1, "green", 0.2f, 0.5f); });
  const std::vector<HpglStroke> arms = strokesOf(cross);
  ASSERT_EQ(arms.size(), 2u);
  EXPECT_EQ(arms[0].y1, 101);
  EXPECT_EQ(arms[0].y2, 101);
  EXPECT_EQ(arms[0].x1, 50);
  EXPECT_EQ(arms[0].x2, 152);
  EXPECT_EQ(arms[1].x1, 101);
  EXPECT_EQ(arms[1].x2, 101);

  const std::string marks = writtenBy([&] { qmRp_showAreaMarker(nullptr, view_); });
  const std::vector<HpglStroke> corners = strokesOf(marks);
  ASSERT_EQ(corners.size(), 2u);
  EXPECT_EQ(corners[0].x1, 0);
  // The second mark starts at the far corner of the area and runs inwards.
  EXPECT_EQ(corners[1].x1, 203);
  EXPECT_EQ(corners[1].y1, 101);
  EXPECT_LT(corners[1].x2, 203);
}

}  // namespace
}  // namespace report_test
