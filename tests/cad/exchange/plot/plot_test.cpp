// The plot of command 251 in the real CAD frame against the office
// database: a plan written through the entity writers, printer definitions
// of the test's own (output mode 0: the spool stays to be read), the
// printer chooser and the question answered from their queues; the spool
// read back in both languages and through ghostscript and hp2xx.
#include "../../../documents/report_fixture.h"

#include "frame_drawing.h"
#include "german_strings.h"
#include "hpgl2_parser.h"
#include "text_settings.h"
#include "work_shapes.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "dimensions.h"
#include "drag_lines.h"
#include "display_list.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "entity_writers.h"
#include "drawing_files.h"
#include "parameter_dialogs.h"
#include "plot_output.h"
#include "solid_writers.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_answers.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_main_window.h"
#include "qm_truetype.h"
#include "qm_parameters.h"
#include "qm_windows.h"

#include <cmath>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using talvo_test::contains;
using talvo_test::occurrences;

constexpr short kPlotCommand = 251;
constexpr double kStep = 0.025;  // HPGL/2 step of the test definitions (mm)

// The CAD frame part of the fixture.
struct FramePart : talvo_test::CadFrameTest {
  using CadFrameTest::area_;
  using CadFrameTest::dir_;
  using CadFrameTest::startOnEmptyPlan;
  using CadFrameTest::TearDown;
  // The frame fixture is a plain member of Plot and is not run as a test itself. The empty body is
  // what lets it be created as an object, because the googletest base leaves TestBody pure
  // virtual.
  void TestBody() override {}
};

// One drawn line of the spool's PostScript: its ends in paper inches
// (portrait page), colour ("r g b") and width.
struct PaperLine {
  double x1, y1, x2, y2;
  std::string colour;
  std::string width;
};

// The lines "n x1 y1 M x2 y2 L S" of a portrait spool with the colour
// ("r g b K") and width ("w w") in force.
std::vector<PaperLine> paperLines(const std::string& spool, const ReportState& page) {
  // Coordinates are whole thousandths of an inch. The pattern wants a path of one segment on one
  // line of text, so the figures that paperFigures reads, with one point per line, do not match
  // here.
  static const std::regex line(R"(^n (-?\d+) (-?\d+) M (-?\d+) (-?\d+) L S$)");
  static const std::regex colour(R"(^(\d\.\d+ \d\.\d+ \d\.\d+) K$)");
  static const std::regex width(R"(^(\d+\.\d+) w$)");
  std::vector<PaperLine> lines;
  // PostScript keeps colour and width until they are set again, so both are carried from line to
  // line. A drawn line takes what was last set before it, or empty strings if nothing was set yet.
  std::string currentColour, currentWidth;
  std::istringstream in(spool);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_match(text, m, colour)) {
      currentColour = m[1];
    } else if (std::regex_match(text, m, width)) {
      currentWidth = m[1];
    } else if (std::regex_match(text, m, line)) {
      // Thousandths become inches, and the margins come off so that the origin is the corner of
      // the printable area. With a left margin of 0.5, an x of 1500 gives 1.0.
      lines.push_back({std::stol(m[1]) / 1000.0 - page.marginLeft, std::stol(m[2]) / 1000.0 - page.marginBottom,
                       std::stol(m[3]) / 1000.0 - page.marginLeft, std::stol(m[4]) / 1000.0 - page.marginBottom,
                       currentColour, currentWidth});
    }
  }
  return lines;
}

// The points "x y M" and "x y L" of the filled figures ("eofill") of a
// portrait spool in paper inches, one list per figure, with its colour.
struct PaperFigure {
  // Holds the points of all outlines of the figure in one list. A surface with a hole therefore
  // has its outer corners and its hole corners together.
  std::vector<std::pair<double, double>> points;
  std::string colour;
};
std::vector<PaperFigure> paperFigures(const std::string& spool, const ReportState& page) {
  // Matches a point alone on its line. A one-line stroke begins with "n " and ends with "S", so it
  // adds no points and does not disturb the figure being collected.
  static const std::regex point(R"(^(-?\d+) (-?\d+) [ML]$)");
  static const std::regex colour(R"(^(\d\.\d+ \d\.\d+ \d\.\d+) K$)");
  std::vector<PaperFigure> figures;
  PaperFigure current;
  std::string currentColour;
  std::istringstream in(spool);
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_match(text, m, colour)) {
      currentColour = m[1];
    } else if (text == "n") {
      // A lone "n" begins a new path and drops the points gathered so far. Points of a path that
      // was stroked and not filled thus do not leak into the next figure.
      current = PaperFigure{};
    } else if (std::regex_match(text, m, point)) {
      current.points.emplace_back(std::stol(m[1]) / 1000.0 - page.marginLeft,
                                  std::stol(m[2]) / 1000.0 - page.marginBottom);
    } else if (text == "eofill") {
      // The colour is taken at the fill and not at the start of the path, so a colour set between
      // "n" and "eofill" still counts.
      current.colour = currentColour;
      figures.push_back(current);
    }
  }
  return figures;
}

// Joins two fixtures: the report fixture is the base, and the CAD frame is a member started and
// torn down by hand. plot() runs a whole command and leaves the report's state in page_, from
// which linesAt and the test bodies take the margins. The scale and offsets of the last plot stay
// in the global qmPlt_state, so results must be converted to model coordinates before the next
// plot.
class Plot : public report_test::ReportFixture {
 protected:
  void SetUp() override {
    // A fatal failure inside a called function ends just that function. The wrapper makes SetUp
    // stop as well, so the frame is not started on a broken report fixture.
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(frame_.startOnEmptyPlan("plot"));
    qm_ClearAnswers();
    // Fills the whole text record first; the lines below then replace single values. In the other
    // order they would be lost.
    talvo_test::fillTextSettings(*zeichnung.textParameters);
    zeichnung.textParameters->Flag_UseText = 1;
    // Texts 0.5 m high.
    zeichnung.textParameters->Text_Size = 0.005f;
    // The height follows from size and reference scale: 0.005 m on paper at 1:100 is 0.5 m in the
    // drawing.
    zeichnung.textParameters->Display_ReferenceScale = 100;
    zeichnung.textParameters->Text_ReferenceScale = 100;
    // The field is copied as four raw bytes, because a name such as "A0X2" fills it completely and
    // leaves no room for a terminating zero. Shorter names are padded with zeros.
    std::memcpy(zeichnung.Plot_Papersize, "A4\0\0", 4);
    // With 0 the region comes from two corners and the scale is fitted to it. A value such as 100
    // fixes the scale, and a single point then places the region.
    zeichnung.Plot_ScaleSize = 0;
    // Landscape is the default of these tests. Tests that read the PostScript through paperLines
    // or paperFigures set 0 first, since those readers understand portrait pages.
    zeichnung.Plot_Rotate = 1;
    zeichnung.Plot_Opaque = 100;
    zeichnung.Plot_Nums = 1;
    zeichnung.PEN_COLOR_FLAG = 0;
    zeichnung.DISPLAY_LINE_MONOCHROM = 0;
    zeichnung.DISPLAY_SURF_GREYSCALED = 0;
    zeichnung.DISPLAY_SURF_FILLED = 1;
    zeichnung.DISPLAY_TEXTAREA_FILLED = 0;
    zeichnung.Wall_AxialFlag = 0;
    zeichnung.hiddenLayersPassive = 0;
    // A4 landscape less these margins is 11 x 7.5 inches.
    definition_ = writePlotDefinition("plot_ps.prd", "0");
    hpglDefinition_ = writePlotDefinition("plot_hpgl.prd", "1");
  }
  // Takes things down in the reverse order of SetUp: the frame first, then the report fixture it
  // was started on. Clearing the answers keeps an unused one from reaching a later test.
  void TearDown() override {
    qm_ClearAnswers();
    frame_.TearDown();
    ReportFixture::TearDown();
  }

  std::string writePlotDefinition(const std::string& file, const std::string& conversion) {
    report_test::Values v;
    v.mode = "0";
    v.conversion = conversion;
    // These margins give round inches at the 25.45 mm per inch used here: (297 - 2 x 8.525) /
    // 25.45 = 11, and with the 9.5625 below (210 - 2 x 9.5625) / 25.45 = 7.5.
    v.left = v.right = "8.525";
    v.top = v.bottom = "9.5625";
    writeDefinition(file, definitionText(v));
    return printerPath(file);
  }

  // A line of the drawing (application type `application`).
  static long addLine(float x1, float y1, float x2, float y2, const char* colour = "blue",
                      short pen = 1, short lineType = 1, short width = 1,
                      std::uint8_t application = APPLICATION_NORMAL, short layer = talvo_test::kLayer) {
    // The line writer has no argument for the application type; it goes in through the shared
    // cadindex record. It is set on each call so that a type left there by an earlier entity does
    // not stick.
    cadindex.applicationType = application;
    return functionaddnewline_lng(x1, y1, 0, x2, y2, 0, layer, colour, "opaque", pen, lineType,
                                  width, "");
  }

  // Rebuilds the display list of what was written; the windows show texts
  // and dimensions.
  void show() {
    qmCAD_DisplayDrawing(frame_.area_, 1);
    // The windows count from 1. Because this sets all four to shown, a test that wants another
    // value has to set it after show().
    for (short w = 1; w <= 4; ++w) fenster[w].dimensionsShown = -1;
  }

  // Command 251 from its start to its end with the points; the chooser
  // takes `definition`, the question `answer`. The spool as written ("" when
  // the command did not start).
  std::string plot(const std::vector<std::array<float, 2>>& points, const std::string& definition,
                   int answer = -1) {
    // The chooser asks within the start phase, so its answer and the chosen definition must be in
    // the queues before that call.
    qm_QueueAnswer(kAnswerChosen);
    qm_QueueTextAnswer(definition.c_str());
    if (new_plot(frame_.area_, kPlotCommand, kPhaseStart, 0, 0, 0, kPointMotion) != -1) return "";
    EXPECT_NE(qmPlt_view, nullptr);
    if (qmPlt_view == nullptr) return "";
    // The name is copied now because the view is gone after the end phase, while the file is read
    // after it.
    const std::string spool = qmPlt_view->report.spoolName;
    // Waits for the question that comes once the region is complete. If the region is empty, the
    // question is not asked and this answer stays in the queue.
    qm_QueueAnswer(answer);
    for (const auto& p : points) {
      // Every point arrives first as a motion and then as given, as it does when a user moves the
      // mouse and clicks.
      new_plot(frame_.area_, kPlotCommand, kPhaseStep, p[0], p[1], 0, kPointMotion);
      new_plot(frame_.area_, kPlotCommand, kPhaseStep, p[0], p[1], 0, kPointGiven);
    }
    // The margins and settings are saved between the last point and the end phase, which is the
    // last moment at which the view still exists.
    if (qmPlt_view != nullptr) page_ = qmPlt_view->report;
    new_plot(frame_.area_, kPlotCommand, kPhaseEnd, 0, 0, 0, kPointMotion);
    EXPECT_EQ(qmPlt_view, nullptr);
    return talvo_test::readFile(spool);
  }

  // A closed surface through the corners (z 0) with its fill colour and
  // attribute text.
  static long addSurface(const std::vector<std::array<float, 3>>& corners, const char* fill,
                         const char* attribute = "") {
    long n = talvo_test::writeOutline(corners, APPLICATION_NORMAL_SURFACE, true, fill);
    // The attribute is attached to the entry just written, so it needs a valid number. Surfaces
    // with an empty attribute text get no attribute entry.
    if (n > 0 && attribute[0] != '\0') {
      EXPECT_EQ(addnewattribut(nullptr, &n, attribute), -1);
    }
    return n;
  }
  // Reads the entry into the shared cadindex, adds the flag to those already set and writes the
  // entry back. The ASSERT leaves just this function, so callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  static void setIndexFlag(long n, std::uint8_t flag) {
    ASSERT_NE(functionreadindex_short(&n), 0);
    cadindex.flags |= flag;
    writeindex(&n);
  }

  // The HPGL/2 job of a plot's spool: its shadow lines, or the ".hpgl" file
  // the output converted it into.
  static talvo_test::HpglJob jobOf(const std::string& spoolName) {
    // The spool file itself tells the two cases apart: if it is still there the job is read from
    // its shadow lines, otherwise from the converted file beside it.
    if (talvo_test::fileExists(spoolName))
      return talvo_test::parseHpgl2(talvo_test::hpglJobOfSpool(talvo_test::readFile(spoolName)));
    return talvo_test::parseHpgl2(talvo_test::readFile(spoolName + ".hpgl"));
  }

  // Model coordinates of paper coordinates of the last plot.
 public:
  // Undoes the plot's mapping with the values of the last plot. With 1.1 inches a metre, paper
  // centre 3.75 and offset 0.5, a paper y of 4.3 gives 0.55 / 1.1 + 0.5 = 1. It is public because
  // the free function figuresOf calls it.
  static double modelYOf(double paperY) {
    return (paperY - qmPlt_state.paperCentreY) / qmPlt_state.plotScale + qmPlt_state.offsetY;
  }
  static double modelXOf(double paperX) {
    return (paperX - qmPlt_state.paperCentreX) / qmPlt_state.plotScale + qmPlt_state.offsetX;
  }

 protected:
  // The spool text as a file of the work folder; its path.
  static std::string writeSpool(const std::string& spool) {
    const std::string path = talvo_test::workPath("plot.ps");
    talvo_test::writeFile(path, spool);
    return path;
  }
  // The lines of a portrait spool that lie at model y (within 0.05).
  std::vector<PaperLine> linesAt(const std::string& spool, double y) const {
    // Both ends must lie at y, so sloping and upright lines drop out. Tests draw their lines one
    // metre apart and can tell them by y alone. The margins come from page_, so plot() must have
    // run before.
    std::vector<PaperLine> found;
    for (const PaperLine& l : paperLines(spool, page_))
      if (std::fabs(modelYOf(l.y1) - y) < 0.05 && std::fabs(modelYOf(l.y2) - y) < 0.05) found.push_back(l);
    return found;
  }

  FramePart frame_;
  std::string definition_, hpglDefinition_;
  // Copy of the report's state from the last plot. Tests that drive the command themselves and
  // then read figures have to fill it before the end phase.
  ReportState page_{};
};

TEST_F(Plot, TwoCornersFitTheRegionToThePrintableArea) {
  addLine(0, 0, 10, 1);
  show();
  const std::string spool = plot({{{0, 0}}, {{10, 1}}}, definition_);
  ASSERT_FALSE(spool.empty());
  // The width decides the scale: 10 m on 11 inches of 25.45 mm is about 1:35.7. The 1 m of height
  // would fit at about 1:5.2, and the larger number has to win for both to fit.
  EXPECT_NEAR(qmPlt_state.scale, 10 * 1000 / (11 * 25.45), 1e-4);
  // The constant is 1000 / 25.45, the inches in a metre. Divided by 35.72 it gives 1.1 paper
  // inches for a metre of the drawing.
  EXPECT_NEAR(qmPlt_state.plotScale, 39.29273084479371 / qmPlt_state.scale, 1e-9);
  EXPECT_NEAR(qmPlt_state.plotScale, 1.1, 1e-6);
  const talvo_test::HpglJob job = talvo_test::parseHpgl2(talvo_test::hpglJobOfSpool(spool));
  ASSERT_TRUE(job.accepted) << job.error;
  ASSERT_EQ(job.strokes.size(), 1u) << spool;
  // The full printable width in plotter steps: 279.95 mm / 0.025 mm = 11198. The checks allow one
  // step for rounding.
  const long right = std::lround(11 * 25.45 / kStep);
  EXPECT_NEAR(job.strokes[0].x1, 0, 1);
  EXPECT_NEAR(job.strokes[0].x2, right, 1);
  // 1 m of y is 1.1 inches about the middle of the 7.5 inches.
  EXPECT_NEAR(job.strokes[0].y1, std::lround((3.75 - 0.55) * 25.45 / kStep), 1);
  EXPECT_NEAR(job.strokes[0].y2, std::lround((3.75 + 0.55) * 25.45 / kStep), 1);
  EXPECT_EQ(talvosys.rubberBandOn, 0);
}

// The drag lines of the rubber band as (x1, y1, x2, y2).
std::vector<std::array<float, 4>> dragLines() {
  std::vector<std::array<float, 4>> lines;
  for (int i = 1; i <= talvosys.dragLineCount; ++i) {
    // The array is counted from 1 and reached through its descriptor, so the loop runs from 1 up
    // to and including the count.
    const DragLine& l = cdmline[dim1(&cdmline_ad, i)];
    lines.push_back({l.x1, l.y1, l.x2, l.y2});
  }
  return lines;
}

// Accepts the line in either direction, as the order of its ends makes no difference on the
// screen. Coordinates may differ by less than 0.001.
bool hasDragLine(const std::vector<std::array<float, 4>>& lines, std::array<float, 4> wanted) {
  for (const auto& l : lines) {
    const bool same = std::fabs(l[0] - wanted[0]) < 1e-3 && std::fabs(l[1] - wanted[1]) < 1e-3 &&
                      std::fabs(l[2] - wanted[2]) < 1e-3 && std::fabs(l[3] - wanted[3]) < 1e-3;
    const bool reversed = std::fabs(l[0] - wanted[2]) < 1e-3 && std::fabs(l[1] - wanted[3]) < 1e-3 &&
                          std::fabs(l[2] - wanted[0]) < 1e-3 && std::fabs(l[3] - wanted[1]) < 1e-3;
    if (same || reversed) return true;
  }
  return false;
}

TEST_F(Plot, AFixedScaleCentresAPaperSizedBoxOnThePoint) {
  zeichnung.Plot_ScaleSize = 100;
  zeichnung.Plot_Rotate = 0;
  report_test::Values v;
  // The margins keep their defaults here, unlike in writePlotDefinition. Both definitions come
  // from the same values and differ in the conversion alone.
  v.mode = "0";
  const std::string a4 = printerPath("a4_ps.prd");
  writeDefinition("a4_ps.prd", definitionText(v));
  v.conversion = "1";
  const std::string a4Hpgl = printerPath("a4_hpgl.prd");
  writeDefinition("a4_hpgl.prd", definitionText(v));
  // The line is 50 m long and reaches past the 19 m wide region on both sides, so the plotted
  // length shows the cut and not the line's own length.
  addLine(-20, 5, 30, 5);
  show();
  const struct {
    std::string definition;
    // Ten lines are four edges of the printable area, its two diagonals and four edges of a frame
    // 0.5 m further out. The HPGL/2 definition adds two, from the middle of the left edge to the
    // right corners.
    std::size_t lines;
  } cases[] = {{a4, 10u}, {a4Hpgl, 12u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    // The command is driven step by step instead of through plot(), because the rubber band has to
    // be looked at between the phases.
    qm_QueueAnswer(kAnswerChosen);
    qm_QueueTextAnswer(c.definition.c_str());
    ASSERT_EQ(new_plot(frame_.area_, kPlotCommand, kPhaseStart, 0, 0, 0, kPointMotion), -1);
    EXPECT_EQ(talvosys.rubberBandOn, 0);
    new_plot(frame_.area_, kPlotCommand, kPhaseStep, 1, 1, 0, kPointMotion);
    EXPECT_EQ(talvosys.xorForm, kXorFormFlatShape);
    EXPECT_EQ(talvosys.rubberBandOn, -1);
    // The drag lines are relative to the cursor: the motion was to (1, 1), yet the expected box
    // lies evenly about (0, 0).
    const auto lines = dragLines();
    ASSERT_EQ(lines.size(), c.lines);
    // A4 portrait less 10 mm margins at 1:100: 19.0 x 27.7 m.
    for (const std::array<float, 4> wanted :
         {std::array<float, 4>{-9.5f, -13.85f, 9.5f, -13.85f}, {9.5f, -13.85f, 9.5f, 13.85f},
          {9.5f, 13.85f, -9.5f, 13.85f}, {-9.5f, 13.85f, -9.5f, -13.85f},
          {-9.5f, -13.85f, 9.5f, 13.85f}, {-9.5f, 13.85f, 9.5f, -13.85f},
          {-10, -14.35f, 10, -14.35f}, {10, -14.35f, 10, 14.35f}, {10, 14.35f, -10, 14.35f},
          {-10, 14.35f, -10, -14.35f}})
      EXPECT_TRUE(hasDragLine(lines, wanted)) << wanted[0] << " " << wanted[1] << " " << wanted[2] << " " << wanted[3];
    if (c.lines == 12u) {
      EXPECT_TRUE(hasDragLine(lines, {-9.5f, 0, 9.5f, 13.85f}));
      EXPECT_TRUE(hasDragLine(lines, {-9.5f, 0, 9.5f, -13.85f}));
    }
    // A change of the plot parameters rebuilds the box at the next motion.
    zeichnung.Plot_ScaleSize = 200;
    Global_DruckParameterChangedFlag = 1;
    new_plot(frame_.area_, kPlotCommand, kPhaseStep, 1, 1, 0, kPointMotion);
    // At 1:200 the box is twice as large, so its half width grows from 9.5 to 19 and its half
    // height from 13.85 to 27.7.
    EXPECT_TRUE(hasDragLine(dragLines(), {-19, -27.7f, 19, -27.7f}));
    // Goes back to 1:100 and raises the flag again, since the region checked below is the one for
    // that scale.
    zeichnung.Plot_ScaleSize = 100;
    Global_DruckParameterChangedFlag = 1;
    // One point centres the region and ends the command.
    global_KommandoModus = kPlotCommand;
    qm_QueueAnswer(-1);
    new_plot(frame_.area_, kPlotCommand, kPhaseStep, 5, 5, 0, kPointGiven);
    EXPECT_EQ(global_KommandoModus, 0);
    EXPECT_NEAR(qmPlt_state.xmin, 5 - 9.5, 1e-3);
    EXPECT_NEAR(qmPlt_state.xmax, 5 + 9.5, 1e-3);
    EXPECT_NEAR(qmPlt_state.ymin, 5 - 13.85, 1e-3);
    EXPECT_NEAR(qmPlt_state.ymax, 5 + 13.85, 1e-3);
    EXPECT_DOUBLE_EQ(qmPlt_state.scale, 100);
    const std::string spool = qmPlt_view->report.spoolName;
    new_plot(frame_.area_, kPlotCommand, kPhaseEnd, 0, 0, 0, kPointMotion);
    const talvo_test::HpglJob job = jobOf(spool);
    ASSERT_TRUE(job.accepted) << job.error;
    // The line is cut at the region: 19 m at 1:100 is the printable width.
    const auto longest = std::max_element(job.strokes.begin(), job.strokes.end(), [](const auto& a, const auto& b) {
      return std::labs(a.x2 - a.x1) < std::labs(b.x2 - b.x1);
    });
    ASSERT_NE(longest, job.strokes.end());
    // 190 mm / 0.025 mm is 7600 steps. Two steps are allowed because both ends of the line are
    // rounded.
    EXPECT_NEAR(std::labs(longest->x2 - longest->x1), std::lround(190 / kStep), 2);
  }
}

TEST_F(Plot, DeclinedOrEmptyRegionsDrawNothingAndTheReportEnds) {
  addLine(0, 0, 10, 1);
  show();
  const struct {
    const char* name;
    std::vector<std::array<float, 2>> points;
    int answer;
    // Tells whether the command gets as far as its question. Two equal corners span no region, so
    // it stops before asking.
    bool asked;
  } cases[] = {
      {"Nein", {{{0, 0}}, {{10, 1}}}, 0, true},
      {"closed", {{{0, 0}}, {{10, 1}}}, 27, true},
      {"equal corners", {{{3, 3}}, {{3, 3}}}, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string spool = plot(c.points, definition_, c.answer);
    // A refused plot still yields a complete spool. That it is empty of strokes, and not missing,
    // is what the following checks are about.
    ASSERT_FALSE(spool.empty());
    const talvo_test::HpglJob job = talvo_test::parseHpgl2(talvo_test::hpglJobOfSpool(spool));
    ASSERT_TRUE(job.accepted) << job.error;
    EXPECT_TRUE(job.strokes.empty());
    EXPECT_TRUE(contains(spool, "%%Trailer")) << "the report was finished";
    int left = 0;
    // An answer still in the queue proves that the question was not asked. It is cleared
    // afterwards, or the chooser of the next case would take it as its own.
    EXPECT_EQ(qm_TakeQueuedAnswer(&left), !c.asked);
    qm_ClearAnswers();
  }
}

TEST_F(Plot, WithoutAPrinterDefinitionTheCommandDoesNotStart) {
  // An unchanged counter shows that cancelling the chooser happens before a spool is opened, not
  // that one was opened and thrown away.
  const short spools = qmRp_process.spoolCounter;
  qm_QueueAnswer(kAnswerCancelled);
  EXPECT_EQ(new_plot(frame_.area_, kPlotCommand, kPhaseStart, 0, 0, 0, kPointMotion), 0);
  EXPECT_EQ(qmPlt_view, nullptr);
  EXPECT_EQ(qmRp_process.spoolCounter, spools);
}

TEST_F(Plot, HelpLinesHiddenLayersAndWallAxesFollowTheSwitches) {
  constexpr std::uint8_t kHiddenLayer = 7;
  zeichnung.Plot_Rotate = 0;
  zeichnung.layerVisible[kHiddenLayer] = 0;
  // Each line gets its own y, which is how linesAt tells them apart: 1 plain, 2 help line, 3 on
  // the hidden layer, 4 with line type 16, the wall axis.
  addLine(0, 1, 10, 1, "blue");
  addLine(0, 2, 10, 2, "blue", 1, 1, 1, APPLICATION_HELP_LINE);
  addLine(0, 3, 10, 3, "blue", 1, 1, 1, APPLICATION_NORMAL, kHiddenLayer);
  addLine(0, 4, 10, 4, "blue", 1, 16);
  const struct {
    std::uint8_t passive, axial;
    bool hidden, axis;
  } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "passive " << int(c.passive) << " axial " << int(c.axial));
    zeichnung.hiddenLayersPassive = c.passive;
    zeichnung.Wall_AxialFlag = c.axial;
    show();  // entries of hidden layers are listed only when shown passively
    // The region is larger than the lines on every side, so a missing line is due to a switch and
    // not to the cut.
    const std::string spool = plot({{{-1, 0}}, {{11, 5}}}, definition_);
    EXPECT_EQ(linesAt(spool, 1).size(), 1u);
    EXPECT_TRUE(linesAt(spool, 2).empty()) << "help line";
    const auto hidden = linesAt(spool, 3);
    // The count is asserted, not just expected, because hidden[0] is read next. Passive layers are
    // plotted in light grey in place of the line's own blue.
    ASSERT_EQ(hidden.size(), c.hidden ? 1u : 0u);
    if (c.hidden) {
      EXPECT_EQ(hidden[0].colour, "0.800 0.800 0.800");
    }
    EXPECT_EQ(linesAt(spool, 4).size(), c.axis ? 1u : 0u);
  }
}

}  // namespace

namespace {

TEST(PlotPens, WidthByPenAndFactor) {
  const struct {
    std::int16_t pen, factor;
    float millimetres;
  } cases[] = {{1, 1, 0.13f}, {2, 1, 0.18f}, {3, 1, 0.25f}, {4, 1, 0.35f}, {5, 1, 0.5f},
               {6, 1, 0.75f}, {7, 1, 1.0f}, {3, 2, 0.5f}, {1, 3, 0.39f}, {7, 3, 3.0f},
               {9, 1, 0.25f}, {3, 4, 0.25f}, {0, 1, 0.25f}, {4, 0, 0.25f}};
  for (const auto& c : cases)
    EXPECT_NEAR(qmPlt_Getstiftdicke4mm(c.pen, c.factor), c.millimetres, 1e-6)
        << "pen " << c.pen << " factor " << c.factor;
}

TEST_F(Plot, LinesTakeTheirColourPenWidthAndGroup) {
  zeichnung.Plot_Rotate = 0;
  addLine(0, 1, 10, 1, "blue", 3, 1, 2);
  // Pen 0 means that the line is not plotted, which is why the second colour of each case below is
  // empty.
  addLine(0, 2, 10, 2, "blue", 0);
  addLine(0, 3, 10, 3, "blue", 6);
  addLine(0, 4, 10, 4, "red");
  addLine(0, 5, 10, 5, "white");
  // The selected line is expected in red in all three cases. Its own colour is green and its pen's
  // colour blue, so neither of them can pass for the selection colour by chance.
  ASSERT_NO_FATAL_FAILURE(setIndexFlag(addLine(0, 6, 10, 6, "green", 2), INDEX_SELECTED));
  show();
  // The colour table is indexed by pen number. The lines at y 4 and 5 use the default pen 1 and so
  // turn yellow when pen colours are on.
  std::strcpy(zeichnung.PEN_COLOR[1].name, "yellow");
  std::strcpy(zeichnung.PEN_COLOR[2].name, "blue");
  std::strcpy(zeichnung.PEN_COLOR[3].name, "green");
  std::strcpy(zeichnung.PEN_COLOR[6].name, "magenta");
  const std::string blue = "0.000 0.000 1.000", red = "1.000 0.000 0.000",
                    black = "0.000 0.000 0.000", white = "1.000 1.000 1.000",
                    green = "0.000 1.000 0.000", yellow = "1.000 1.000 0.000",
                    magenta = "1.000 0.000 1.000";
  const struct {
    const char* name;
    std::uint8_t monochrome, penColours;
    // Monochrome turns coloured lines black but leaves white lines white, as the fifth entry
    // shows; with pen colours on, that line takes its pen's colour as well.
    std::string colours[6];  // by line; "" not plotted
  } cases[] = {
      {"own colours", 0, 0, {blue, "", blue, red, white, red}},
      {"Monochrome Linien", 1, 0, {black, "", black, black, white, red}},
      {"Stift/Farbzuweisung", 0, 1, {green, "", magenta, yellow, yellow, red}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zeichnung.DISPLAY_LINE_MONOCHROM = c.monochrome;
    zeichnung.PEN_COLOR_FLAG = c.penColours;
    const std::string spool = plot({{{-1, 0}}, {{11, 7}}}, definition_);
    for (int y = 1; y <= 6; ++y) {
      const auto lines = linesAt(spool, y);
      SCOPED_TRACE(y);
      if (c.colours[y - 1].empty()) {
        EXPECT_TRUE(lines.empty());
        continue;
      }
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].colour, c.colours[y - 1]);
    }
    // Pen 3 with factor 2 is 0.5 mm wide, pen 6 0.75 mm.
    EXPECT_EQ(linesAt(spool, 1)[0].width, "0.589");
    EXPECT_EQ(linesAt(spool, 3)[0].width, "0.884");
    EXPECT_TRUE(contains(spool, "%HPGL2>PW0.589,1;"));
  }
}

TEST_F(Plot, TextsAndDimensionsOnlyWhereTheWindowShowsThem) {
  zeichnung.Plot_Rotate = 0;
  zeichnung.Dimension_Size = 0.0025f;
  zeichnung.Dimension_ReferenceScale = 100;
  zeichnung.Dimension_Alignment = 1;
  zeichnung.Dimension_EdgeRatio = 1;
  zeichnung.Dimension_Pen = 3;
  std::strcpy(zeichnung.Dimension_Font, "arialn");
  std::strcpy(zeichnung.Dimension_Line_OutlineColor, "blue");
  std::strcpy(zeichnung.Dimension_FillColor, "black");
  std::strcpy(zeichnung.Dimension_OutlineColor, "black");
  std::strcpy(zeichnung.Dimension_AreaColor, "white");
  ASSERT_EQ(do2ppdimline(frame_.area_, 0, 6, 0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 10, 5, 0, "", ""), 1);
  long text = 0;
  ASSERT_GT(addnewtext("Plan", 2, 8, 0, 3, 8, 0, reinterpret_cast<std::int32_t*>(&text)), 0);
  const struct {
    std::int16_t shown;
    bool plotted;
  } cases[] = {{-1, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    show();
    // Must come after show(), which has just set all four windows to shown.
    for (short w = 1; w <= 4; ++w) fenster[w].dimensionsShown = c.shown;
    const std::string spool = plot({{{-1, 0}}, {{11, 10}}}, definition_);
    // Glyphs are filled outlines; the dimension line lies at y 6.
    EXPECT_EQ(contains(spool, "eofill"), c.plotted);
    EXPECT_EQ(linesAt(spool, 6).empty(), !c.plotted);
  }
}

}  // namespace

namespace {

// The figures of one colour, their points in model coordinates.
std::vector<std::vector<std::pair<double, double>>> figuresOf(const std::vector<PaperFigure>& figures,
                                                              const std::string& colour) {
  std::vector<std::vector<std::pair<double, double>>> found;
  for (const PaperFigure& f : figures) {
    if (f.colour != colour) continue;
    std::vector<std::pair<double, double>> points;
    // Uses the scale and offsets of the last plot, so the figures have to belong to that plot.
    for (const auto& [x, y] : f.points) points.emplace_back(Plot::modelXOf(x), Plot::modelYOf(y));
    found.push_back(points);
  }
  return found;
}

// The tolerance is 2 mm in the drawing. With 20 m on the page a metre takes about 0.55 inch, so
// the spool's thousandth of an inch is about 1.8 mm, and rounding to it stays inside the
// tolerance.
bool hasPoint(const std::vector<std::pair<double, double>>& points, double x, double y) {
  for (const auto& [px, py] : points)
    if (std::fabs(px - x) < 2e-3 && std::fabs(py - y) < 2e-3) return true;
  return false;
}

// An empty list counts as within, so callers check separately that there are figures at all.
bool allWithin(const std::vector<std::pair<double, double>>& points, double x0, double y0, double x1,
               double y1) {
  for (const auto& [px, py] : points)
    if (px < x0 - 2e-3 || px > x1 + 2e-3 || py < y0 - 2e-3 || py > y1 + 2e-3) return false;
  return true;
}

TEST_F(Plot, SurfacesAreCutAtTheRegionFilledOutlinedAndHatched) {
  zeichnung.Plot_Rotate = 0;
  zeichnung.hatchParameters->showLineHatch = 1;
  // Each surface has its own colour, by which figuresOf finds it again. Against the region 0..10
  // by 0..20, red lies inside, blue and magenta cross the right border, yellow surrounds the
  // region and green lies outside.
  addSurface({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}, "red");
  addSurface({{8, 6, 0}, {12, 6, 0}, {12, 8, 0}, {8, 8, 0}}, "blue");
  // The squares are given as corner and side: the outer one spans 7..12 by 10..15, the hole 8..9.5
  // by 11..12.5. The hole stays inside the region although the outer square is cut at x 10.
  ASSERT_GT(talvo_test::writeSquares({{7, 10, 5}, {8, 11, 1.5f}}, APPLICATION_NORMAL_SURFACE, "magenta"), 0);
  addSurface({{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}}, "yellow");
  addSurface({{30, 30, 0}, {32, 30, 0}, {32, 32, 0}, {30, 32, 0}}, "green");
  // A surface filled with "opaque" gets no fill. Its corner (1, 5) is shared with no other figure,
  // so the test can look for that point.
  addSurface({{1, 5, 0}, {3, 5, 0}, {3, 7, 0}, {1, 7, 0}}, "opaque");
  addSurface({{5, 1, 0}, {8, 1, 0}, {8, 4, 0}, {5, 4, 0}}, "cyan", "hm=1;hg=0;ha=0;ho=0;hd=0.25;hh=black;");
  long text = 0;
  ASSERT_GT(addnewtext("Plan", 1, 17, 0, 2, 17, 0, reinterpret_cast<std::int32_t*>(&text)), 0);
  // Its "n" crosses the region's right border.
  ASSERT_GT(addnewtext("Plan", 8.9f, 14, 0, 9.9f, 14, 0, reinterpret_cast<std::int32_t*>(&text)), 0);
  show();
  const std::string red = "1.000 0.000 0.000", blue = "0.000 0.000 1.000",
                    magenta = "1.000 0.000 1.000", yellow = "1.000 1.000 0.000",
                    green = "0.000 1.000 0.000", cyan = "0.000 1.000 1.000",
                    black = "0.000 0.000 0.000";
  for (const std::uint8_t fill : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "fill " << int(fill));
    zeichnung.DISPLAY_SURF_FILLED = fill;
    const std::string spool = plot({{{0, 0}}, {{10, 20}}}, definition_);
    const auto figures = paperFigures(spool, page_);
    // Glyphs are filled with the fill display off as well, none outside.
    const auto glyphs = figuresOf(figures, black);
    // The uncut "Plan" alone gives four figures. The second text may add more, depending on how
    // its last letter is cut, hence a lower bound.
    EXPECT_GE(glyphs.size(), 4u);
    for (const auto& g : glyphs) EXPECT_TRUE(allWithin(g, 0, 0, 10, 20));
    EXPECT_TRUE(figuresOf(figures, green).empty()) << "outside";
    for (const auto& f : figures) EXPECT_FALSE(hasPoint(f.points, 1, 5)) << "opaque";
    // The outlines stay, cut at the region.
    for (const PaperLine& l : paperLines(spool, page_)) {
      EXPECT_TRUE(allWithin({{modelXOf(l.x1), modelYOf(l.y1)}, {modelXOf(l.x2), modelYOf(l.y2)}}, 0, 0, 10, 20));
    }
    // The hole's edges are outlined.
    std::size_t holeEdges = 0;
    for (const PaperLine& l : paperLines(spool, page_))
      if (std::fabs(modelXOf(l.x1) - 9.5) < 2e-3 && std::fabs(modelXOf(l.x2) - 9.5) < 2e-3) ++holeEdges;
    EXPECT_EQ(holeEdges, 1u);
    // Hatch lines run inside the hatched surface.
    std::size_t hatchLines = 0;
    for (const PaperLine& l : paperLines(spool, page_)) {
      const double y = modelYOf(l.y1);
      // The limits shut out other horizontal lines: y between 1.01 and 3.99 leaves out the
      // surface's own edges at 1 and 4, and x from 4.99 leaves out the red square, which ends at
      // 3.
      if (y > 1.01 && y < 3.99 && std::fabs(y - modelYOf(l.y2)) < 1e-3 && modelXOf(l.x1) >= 4.99) ++hatchLines;
    }
    EXPECT_GE(hatchLines, 5u);
    // With the fill display off the coloured figures must be gone, while glyphs, outlines and
    // hatch lines were already checked above for both settings.
    if (fill == 0) {
      for (const std::string& colour : {red, blue, magenta, yellow, cyan})
        EXPECT_TRUE(figuresOf(figures, colour).empty()) << colour;
      continue;
    }
    const auto inside = figuresOf(figures, red);
    ASSERT_EQ(inside.size(), 1u);
    // Exactly four points: a surface wholly inside passes through the cut without gaining or
    // doubling corners.
    EXPECT_EQ(inside[0].size(), 4u);
    for (const auto& [x, y] : {std::pair{1, 1}, {3, 1}, {3, 3}, {1, 3}}) EXPECT_TRUE(hasPoint(inside[0], x, y));
    const auto across = figuresOf(figures, blue);
    ASSERT_EQ(across.size(), 1u);
    EXPECT_TRUE(allWithin(across[0], 0, 0, 10, 20));
    // The blue surface reached to x 12; its right corners are now at x 10 on the region's border.
    for (const auto& [x, y] : {std::pair{8, 6}, {10, 6}, {10, 8}, {8, 8}}) EXPECT_TRUE(hasPoint(across[0], x, y));
    const auto holed = figuresOf(figures, magenta);
    // Outline and hole have to be in one figure. The even-odd rule of "eofill" then leaves the
    // hole open; as two figures the hole would be painted over.
    ASSERT_EQ(holed.size(), 1u);
    EXPECT_TRUE(allWithin(holed[0], 0, 0, 10, 20));
    for (const auto& [x, y] : {std::pair<double, double>{8, 11}, {9.5, 11}, {9.5, 12.5}, {8, 12.5}, {10, 10}, {10, 15}})
      EXPECT_TRUE(hasPoint(holed[0], x, y)) << x << " " << y;
    const auto around = figuresOf(figures, yellow);
    ASSERT_EQ(around.size(), 1u);
    EXPECT_EQ(around[0].size(), 4u);
    // None of the yellow surface's own corners lie in the region, so what is left of it is the
    // four corners of the region itself.
    for (const auto& [x, y] : {std::pair{0, 0}, {10, 0}, {10, 20}, {0, 20}}) EXPECT_TRUE(hasPoint(around[0], x, y));
    EXPECT_EQ(figuresOf(figures, cyan).size(), 1u);
  }
}

}  // namespace

namespace {

TEST_F(Plot, ThroughTheDispatchOntoPaperInBothOrientationsAndOnAPlotter) {
  Modul_DialogFlag = 0;
  addLine(0, 0, 10, 1);
  show();
  const struct {
    const char* name;
    std::uint8_t rotate;
    bool plotter;
    // A4 at the 25.45 mm per inch used here: 297 / 25.45 x 72 = 840 and 210 / 25.45 x 72 = 594.
    // The plotter case makes no PDF and leaves the pair unused.
    std::pair<int, int> pixels;  // of the PDF page at 72 dpi
  } cases[] = {
      {"landscape", 1, false, {840, 594}},
      {"portrait", 0, false, {594, 840}},
      {"HPGL/2", 1, true, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zeichnung.Plot_Rotate = c.rotate;
    qm_QueueAnswer(kAnswerChosen);
    qm_QueueTextAnswer((c.plotter ? hpglDefinition_ : definition_).c_str());
    global_KommandoModus = kPlotCommand;
    // Runs the same three phases as plot(), but through the dispatch: init for the start, do for
    // the points, release for the end. The cursor catch is off in between and must be back
    // afterwards.
    ASSERT_EQ(initmaincommand(frame_.area_, kPlotCommand, 0, 0, 0, kPointMotion), -1);
    EXPECT_EQ(global_disableCursorCatch, 1);
    ASSERT_NE(qmPlt_view, nullptr);
    const std::string spool = qmPlt_view->report.spoolName;
    qm_QueueAnswer(-1);
    domaincommand(frame_.area_, kPlotCommand, 0, 0, 0, kPointGiven);
    domaincommand(frame_.area_, kPlotCommand, 10, 1, 0, kPointGiven);
    EXPECT_EQ(global_KommandoModus, 0);
    // Read after the last point and before the release, which removes the view.
    const float printableWidth = qmPlt_view->report.printableWidth;
    releasemaincommand(frame_.area_, kPlotCommand, 0, 0, 0, kPointMotion);
    EXPECT_EQ(global_disableCursorCatch, 0);
    EXPECT_EQ(qmPlt_view, nullptr);

    const talvo_test::HpglJob job = jobOf(spool);
    ASSERT_TRUE(job.accepted) << job.error;
    // The line through both corners is one pen-down stroke across the
    // printable width; a plotter's job carries the two corner marks besides.
    ASSERT_EQ(job.strokes.size(), c.plotter ? 3u : 1u);
    const auto line = std::max_element(job.strokes.begin(), job.strokes.end(), [](const auto& a, const auto& b) {
      return std::labs(a.x2 - a.x1) < std::labs(b.x2 - b.x1);
    });
    EXPECT_NEAR(line->x1, 0, 1);
    EXPECT_NEAR(line->x2, std::lround(printableWidth * 25.45 / kStep), 1);
    if (c.rotate != 0) {
      EXPECT_NEAR(printableWidth, 11, 1e-4);
    }
    if (c.plotter) {
      report_test::expectHp2xxPlots(talvo_test::readFile(spool + ".hpgl"), talvo_test::workPath("plot"));
      // A plotter's job has no PostScript to interpret, so the ghostscript and PDF checks do not
      // apply to it.
      continue;
    }
    // The nullpage device runs the whole program without making a picture, so exit status 0 shows
    // that the spool is valid PostScript.
    const talvo_test::ChildResult gs = report_test::run(
        {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", spool});
    EXPECT_TRUE(gs.exited && gs.status == 0) << gs.out << gs.err;
    const std::string pdf = talvo_test::workPath("plot.pdf");
    ASSERT_EQ(qm_PSFile2PDFFile(spool.c_str(), pdf.c_str(), "A4"), 1);
    const std::string pages = talvo_test::workPath("seite");
    // At 72 dpi one pixel is one PostScript point, which lets the picture size be compared
    // directly with the page size. pdftoppm adds "-1.ppm" to the name for the first page.
    ASSERT_EQ(report_test::run({"pdftoppm", "-r", "72", "-f", "1", "-l", "1", pdf, pages}).status, 0);
    EXPECT_EQ(report_test::ppmSize(pages + "-1.ppm"), c.pixels);
  }
}

}  // namespace

namespace {

// The farthest reach of the spool's lines from the point (x, y) (inches).
double reachFrom(const std::string& spool, double x, double y) {
  double reach = 0;
  // An empty report state has no margins, so the distances are in plain page coordinates. The test
  // below sets up its mapping to match.
  for (const PaperLine& l : paperLines(spool, ReportState{}))
    for (const auto& [px, py] : {std::pair{l.x1, l.y1}, {l.x2, l.y2}})
      reach = std::max(reach, std::hypot(px - x, py - y));
  return reach;
}

TEST_F(Plot, EndSymbolsTakeTheLinesOwnSizeNeverAnEarlierTextRecord) {
  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer(definition_.c_str());
  ASSERT_EQ(new_plot(frame_.area_, kPlotCommand, kPhaseStart, 0, 0, 0, kPointMotion), -1);
  ViewRecord* view = qmPlt_view;
  const std::string spoolName = view->report.spoolName;
  // The region 0..10 m on paper at 1 inch a metre, the window clipped to it.
  qmPlt_state.xmin = qmPlt_state.ymin = 0;
  qmPlt_state.xmax = qmPlt_state.ymax = 10;
  // Scale 1 with equal offset and paper centre makes paper and model coordinates the same, so the
  // checks can use the numbers passed to lineplot.
  qmPlt_state.plotScale = 1;
  qmPlt_state.offsetX = qmPlt_state.offsetY = 5;
  qmPlt_state.paperCentreX = qmPlt_state.paperCentreY = 5;
  WindowClipEdges* edges = &fenstergrenze[dim2(&fenstergrenze_ad, zeichnung.currentWindow, 1)];
  edges[0] = {0, 0}, edges[1] = {0, 0}, edges[2] = {0, 10}, edges[3] = {10, 0};
  zeichnung.Dimension_EdgeRatio = 1;
  const struct {
    const char* name;
    std::int32_t textPosition;
    float lineSize;
    std::int16_t textScale;
    float textHeight;
    double size;  // the size the symbol must take
  } cases[] = {
      {"own size, a large text record read before", 0, 0.5f, 100, 0.05f, 0.5},
      {"own size, a small text record read before", 0, 0.5f, 100, 0.001f, 0.5},
      {"own text record", 1, 0.5f, 100, 0.01f, 1.0},
  };
  // How far the symbol reaches for a size of 1. The first case measures it and the others must
  // agree, so the test does not depend on the symbol's exact shape.
  double reachPerSize = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    closefile(&view->report.spool);
    // Opening for writing empties the file, so each case reads back its own lines alone. The pen
    // remembered from the old content no longer holds and is forgotten two lines below.
    view->report.spool = std::fopen(spoolName.c_str(), "w");
    ASSERT_NE(view->report.spool, nullptr);
    qmRp_ForgetPen();
    // lineplot takes the symbol, its size and the text position from the shared records picline
    // and pictext, not from its arguments. The line record is cleared so that nothing carries over
    // from the case before.
    picline = DisplayLineRecord{};
    picline.endSymbol = 10;  // at the end only
    picline.symbolSize = c.lineSize;
    picline.textPosition = c.textPosition;
    pictext.scaleFactor = c.textScale;
    pictext.height = c.textHeight;
    float x1 = 2, y1 = 5, x2 = 8, y2 = 5;
    lineplot(view, &x1, &y1, &x2, &y2, "blue", 1, 1, 1, kPlotNormal);
    // The spool stays open, so its buffer must be written out before the file is read by name.
    std::fflush(view->report.spool);
    const std::string spool = talvo_test::readFile(spoolName);
    ASSERT_GE(paperLines(spool, ReportState{}).size(), 2u);
    // Measured from the end point: the symbol's reach, the line's length
    // from there being 6.
    double symbolReach = 0;
    for (const PaperLine& l : paperLines(spool, ReportState{})) {
      // Leaves out the line itself, known by its end at x 2. What remains belongs to the symbol at
      // (8, 5).
      if (std::fabs(l.x1 - 2) < 1e-3 || std::fabs(l.x2 - 2) < 1e-3) continue;
      symbolReach = std::max({symbolReach, std::hypot(l.x1 - 8, l.y1 - 5), std::hypot(l.x2 - 8, l.y2 - 5)});
    }
    ASSERT_GT(symbolReach, 0);
    if (reachPerSize == 0) reachPerSize = symbolReach / c.size;
    EXPECT_NEAR(symbolReach / c.size, reachPerSize, 1e-3);
    // The farthest point from the start is the line's own end, 6 inches away, so the symbol does
    // not stretch beyond it.
    EXPECT_NEAR(reachFrom(spool, 2, 5), 6, 1e-3) << "nothing at the start";
  }
  // The command is ended once, after all cases, because they share its view and spool.
  new_plot(frame_.area_, kPlotCommand, kPhaseEnd, 0, 0, 0, kPointMotion);
}

TEST_F(Plot, TextBackgroundAreasOnlyWithTheirSwitch) {
  zeichnung.Plot_Rotate = 0;
  std::strcpy(zeichnung.textParameters->Text_AreaColor, "yellow");
  long text = 0;
  ASSERT_GT(addnewtext("Plan", 2, 5, 0, 3, 5, 0, reinterpret_cast<std::int32_t*>(&text)), 0);
  show();
  for (const std::uint8_t area : {1, 0}) {
    SCOPED_TRACE(int(area));
    zeichnung.DISPLAY_TEXTAREA_FILLED = area;
    const std::string spool = plot({{{0, 0}}, {{10, 10}}}, definition_);
    const auto figures = paperFigures(spool, page_);
    const auto areas = figuresOf(figures, "1.000 1.000 0.000");
    ASSERT_EQ(areas.size(), area != 0 ? 1u : 0u);
    // The four letters are filled with and without the background area, so the switch acts on the
    // area alone.
    EXPECT_EQ(figuresOf(figures, "0.000 0.000 0.000").size(), 4u) << "the glyphs";
    if (area != 0) {
      EXPECT_EQ(areas[0].size(), 4u);
      // Round the glyphs of "Plan" at (2, 5), 0.5 m high.
      EXPECT_TRUE(allWithin(areas[0], 1.5, 4.5, 4.0, 6.0));
      // The tighter left limit must fail: the area begins to the left of x 2.1 and so takes in the
      // start of the text at x 2.
      EXPECT_FALSE(allWithin(areas[0], 2.1, 4.5, 4.0, 6.0));
    }
  }
}

// German texts typed in the drawing are plotted glyph by glyph, each
// character with its own glyph of the font: the typographic quotes are no
// "?", an umlaut keeps its dots, the euro sign is not the currency sign
// "¤". Each figure has the shape (width to height) of its glyph's box.
TEST_F(Plot, GermanTextsArePlottedWithEachCharactersOwnGlyph) {
  zeichnung.Plot_Rotate = 0;
  // The first literal is split before the "e" because a hexadecimal escape takes in all hex digits
  // that follow, and "e" is one.
  const std::vector<std::string> texts = {"\xE2\x80\x9EGr\xC3\xB6\xC3\x9F" "e\xE2\x80\x9C",
                                          talvo_test::germanStrings()[2], "\xC3\x84rztin \xE2\x82\xAC"};
  // The glyphs expected below are looked up in this font through FFILE, so it has to be loaded
  // before the loop.
  ASSERT_NE(qm_LoadActualTTFfont(zeichnung.textParameters->Text_Font), nullptr);
  std::vector<std::string> characters;
  std::vector<const FontGlyph*> expected;
  float y = 8;
  for (const std::string& typed : texts) {
    long text = 0;
    ASSERT_GT(addnewtext(typed.c_str(), 1, y, 0, 2, y, 0, reinterpret_cast<std::int32_t*>(&text)), 0);
    // The three texts stand at y 8, 5 and 2, all within the region, so no glyph is cut and its
    // shape stays whole.
    y -= 3;
    for (const std::string& character : talvo_test::utf8Characters(typed))
      if (character != " ") {
        // Blanks have no outline and leave no figure in the spool. Counting them would shift all
        // later pairs of glyph and character.
        characters.push_back(character);
        expected.push_back(_qm_TTFProcCharacter(
            FFILE, static_cast<std::uint16_t>(talvo_test::codePoint(character)), nullptr));
      }
  }
  show();
  const std::string spool = plot({{{0, 0}}, {{10, 10}}}, definition_);
  std::vector<PaperFigure> glyphs;
  // Relies on the glyphs being plotted in the order in which the texts were written, since figure
  // i is compared with character i.
  for (const PaperFigure& figure : paperFigures(spool, page_))
    if (figure.colour == "0.000 0.000 0.000") glyphs.push_back(figure);
  ASSERT_EQ(glyphs.size(), expected.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    SCOPED_TRACE(characters[i]);
    ASSERT_NE(expected[i], nullptr);
    const FontGlyph& glyph = *expected[i];
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (const auto& [x, y] : glyphs[i].points) {
      left = std::min(left, x), right = std::max(right, x);
      bottom = std::min(bottom, y), top = std::max(top, y);
    }
    // Width over height does not depend on the plot's scale or the font's units, so both boxes can
    // be compared directly. Ten percent is allowed for the rounding of small glyphs.
    const double shape = (right - left) / (top - bottom);
    const double glyphShape = static_cast<double>(glyph.xMax - glyph.xMin) / (glyph.yMax - glyph.yMin);
    EXPECT_NEAR(shape / glyphShape, 1.0, 0.1) << "plotted " << right - left << " x " << top - bottom;
  }
}

}  // namespace

namespace {

TEST_F(Plot, ThePlotSettingsReachTheReport) {
  // The option file offers the double A0 in the form the page sizes know.
  EXPECT_TRUE(contains(talvo_test::readFile(std::string(TALVO_SOURCE_DIR) + "/share/dlg/papier_groesse.grp"),
                       "|A0X2|"));
  addLine(0, 0, 10, 1);
  show();
  const struct {
    // Four characters without a terminating zero, like the drawing's own field. The report's copy
    // is terminated, as the string comparison below needs.
    char paper[4];
    std::uint8_t rotate;
    std::int16_t density, copies;
    std::uint8_t monochromeLines, monochromeSurfaces;
    const char* reportPaper;
    std::uint8_t landscape, grey;
  } cases[] = {
      {{'A', '0', 'X', '2'}, 1, 80, 2, 1, 1, "A0X2", 1, 1},
      {{'A', '3', 0, 0}, 0, 100, 1, 1, 0, "A3", 0, 0},
      {{'A', '4', 0, 0}, 2, 50, 3, 0, 1, "A4", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reportPaper);
    std::memcpy(zeichnung.Plot_Papersize, c.paper, sizeof c.paper);
    zeichnung.Plot_Rotate = c.rotate;
    zeichnung.Plot_Opaque = c.density;
    zeichnung.Plot_Nums = c.copies;
    zeichnung.DISPLAY_LINE_MONOCHROM = c.monochromeLines;
    zeichnung.DISPLAY_SURF_GREYSCALED = c.monochromeSurfaces;
    // The question is answered with 0, so nothing is drawn. The settings are in the report by
    // then, and plot() has copied them to page_.
    plot({{{0, 0}}, {{10, 1}}}, definition_, 0);
    EXPECT_STREQ(page_.paper, c.reportPaper);
    EXPECT_EQ(page_.landscape, c.landscape);
    EXPECT_EQ(page_.colourDensity, c.density);
    EXPECT_EQ(page_.copies, c.copies);
    EXPECT_EQ(page_.noLetterhead, 1);
    EXPECT_EQ(page_.grey, c.grey);
    EXPECT_TRUE(contains(page_.title, talvosys.drawingName));
  }
}

}  // namespace

namespace {

TEST_F(Plot, ASurfaceTooRaggedToCutIsLeftOutWithAMessage) {
  zeichnung.Plot_Rotate = 0;
  // A comb whose 260 teeth cross the top of the region twice each.
  std::vector<std::array<float, 3>> comb = {{0.1f, 8, 0}, {9.9f, 8, 0}, {9.9f, 9, 0}};
  // The teeth are added from right to left, which continues the outline from (9.9, 9) back to
  // (0.1, 9) without crossing itself. Each tooth is 0.01 wide and rises from 9 to 11, so the
  // border at y 10 is crossed 520 times.
  for (int k = 259; k >= 0; --k) {
    const float x = 0.2f + static_cast<float>(k) * 0.03f;
    comb.insert(comb.end(), {{x + 0.01f, 9, 0}, {x + 0.01f, 11, 0}, {x, 11, 0}, {x, 9, 0}});
  }
  comb.push_back({0.1f, 9, 0});
  addSurface(comb, "blue");
  // An ordinary surface in the same plot shows that leaving out the comb does not stop the others.
  addSurface({{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}, "red");
  show();
  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer(definition_.c_str());
  ASSERT_EQ(new_plot(frame_.area_, kPlotCommand, kPhaseStart, 0, 0, 0, kPointMotion), -1);
  const std::string spoolName = qmPlt_view->report.spoolName;
  qm_QueueAnswer(-1);
  new_plot(frame_.area_, kPlotCommand, kPhaseStep, 0, 0, 0, kPointGiven);
  new_plot(frame_.area_, kPlotCommand, kPhaseStep, 10, 10, 0, kPointGiven);
  EXPECT_EQ(talvo_test::labelText(sh_textanzeigefeld2), "Die Anzahl der Flächenkanten ist zu groß.");
  // Saved by hand because plot() is not used here; paperFigures needs the margins and the view is
  // gone after the end phase.
  page_ = qmPlt_view->report;
  new_plot(frame_.area_, kPlotCommand, kPhaseEnd, 0, 0, 0, kPointMotion);
  const auto figures = paperFigures(talvo_test::readFile(spoolName), page_);
  // Not one blue figure may be there: a surface that cannot be cut is dropped whole, not filled in
  // part.
  EXPECT_TRUE(figuresOf(figures, "0.000 0.000 1.000").empty());
  EXPECT_EQ(figuresOf(figures, "1.000 0.000 0.000").size(), 1u) << "the rest is plotted";
}

}  // namespace
