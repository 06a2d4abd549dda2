// The spool head qmRp_InitPage writes after qmRp_Init: the page geometry
// it computes, the document header with the client's name, the HPGL/2 job
// header, the first page set-up, font and colour; and a whole spool read by
// its real consumers (Ghostscript, ps2pdf, poppler, hp2xx) and by the
// strict HPGL/2 reader.
#include "report_fixture.h"

#include "hpgl2_parser.h"

#include "qm_display_records.h"

#include <unistd.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::occurrences;
using talvo_test::readFile;

class SpoolSetup : public ReportFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
  }
  // A report on a definition with 10 mm margins, its page set up.
  void startPage(const char* paper, int landscape, Values values = Values{}) {
    // Paper, orientation and title are set between the two calls: qmRp_InitPage computes the page
    // from them and writes the title. A failed ASSERT leaves only this helper;
    // ASSERT_NO_FATAL_FAILURE around the call turns that into the end of the calling test.
    ASSERT_EQ(startWith(values), 1);
    qm_field::fillTerminated(view_->report.paper, paper);
    view_->report.landscape = static_cast<std::uint8_t>(landscape);
    qm_field::fillTerminated(view_->report.title, "Kostenaufstellung vom 01.02.2026");
    qmRp_InitPage(nullptr, view_, nullptr);
  }
  // Block 5: from the line before the escape line to "SP1;".
  static std::vector<std::string> jobHeader(const std::string& spool) {
    std::vector<std::string> lines;
    std::istringstream in(spool);
    std::string line, previous;
    bool inside = false;
    // A spool without the escape line gives an empty result; one without the closing line gives
    // everything up to the end of the spool.
    while (std::getline(in, line)) {
      if (!inside && line.rfind("%HPGL2>\33%-1B", 0) == 0) {
        inside = true;
        lines.push_back(previous);
      }
      if (inside) lines.push_back(line);
      if (inside && line == "%HPGL2>SP1;") break;
      previous = line;
    }
    return lines;
  }
};

struct GeometryCase {
  const char* paper;
  int landscape;
  double paperWidth, paperHeight;  // inches
  // The name left in the view; an empty or unusable paper is replaced by A4.
  const char* paperAfter;
  const char* orientation;
};

TEST_F(SpoolSetup, ThePageIsComputedFromPaperOrientationAndMargins) {
  // Millimetres per inch as these sizes are computed: 210 / 25.45 = 8.2515 and 297 / 25.45 =
  // 11.6699.
  const double inch = 25.45;
  // A free size names the long side first, so portrait 420X250 is 250 wide and 420 high; landscape
  // puts the long side across, as with A0X2.
  const GeometryCase cases[] = {
      {"A4", 0, 8.2515, 11.6699, "A4", "Portrait"},
      {"A4", 1, 11.6699, 8.2515, "A4", "Landscape"},
      {"", 0, 8.2515, 11.6699, "A4", "Portrait"},
      {"A0X2", 1, 1682 / inch, 1188 / inch, "A0X2", "Landscape"},
      {"420X250", 0, 250 / inch, 420 / inch, "420X250", "Portrait"},
      // Without a long side the page is A4 on both sides, not 250 x 297 mm.
      {"X250", 0, 8.2515, 11.6699, "A4", "Portrait"},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(std::string(c.paper) + " " + c.orientation);
    ASSERT_NO_FATAL_FAILURE(startPage(c.paper, c.landscape));
    const ReportState& r = view_->report;
    EXPECT_NEAR(r.paperWidth, c.paperWidth, 1e-4);
    EXPECT_NEAR(r.paperHeight, c.paperHeight, 1e-4);
    EXPECT_STREQ(r.paper, c.paperAfter);
    // Both margins of 10 mm go off each side: 8.2515 - 0.7859 = 7.4656 for portrait A4.
    EXPECT_NEAR(r.printableWidth, c.paperWidth - 20 / inch, 1e-4);
    EXPECT_NEAR(r.printableHeight, c.paperHeight - 20 / inch, 1e-4);
    // Ten columns to the inch and 6.5 lines: portrait A4 has 7.4656 * 10 = 74.66 columns and
    // 10.8841 * 6.5 = 70.75 lines.
    EXPECT_NEAR(r.columns, r.printableWidth * 10, 1e-4);
    EXPECT_NEAR(r.linesPerPage, r.printableHeight * 6.5, 1e-4);
    const std::string spool = closedSpool(view_);
    EXPECT_EQ(occurrences(spool, std::string("%%PageOrientation: ") + c.orientation + "\n"), 1u);
  }
}

TEST_F(SpoolSetup, A4WithTenMillimetreMarginsInBothOrientations) {
  for (int landscape : {0, 1}) {
    SCOPED_TRACE(landscape);
    ASSERT_NO_FATAL_FAILURE(startPage("A4", landscape));
    const ReportState& r = view_->report;
    EXPECT_NEAR(landscape ? r.printableHeight : r.printableWidth, 7.4656, 1e-4);
    EXPECT_NEAR(landscape ? r.printableWidth : r.printableHeight, 10.8841, 1e-4);
    EXPECT_NEAR(r.columns, landscape ? 108.84 : 74.66, 0.01);
    EXPECT_NEAR(r.linesPerPage, landscape ? 48.53 : 70.75, 0.01);
    const std::string spool = closedSpool(view_);
    // The box keeps the upright sides in landscape as well; what turns is the orientation comment
    // and the printable area.
    EXPECT_EQ(occurrences(spool, "%%PageBoundingBox: 0 0 594 840\n"), 1u);
    EXPECT_EQ(occurrences(spool, "<</PageSize[594 840]/ImagingBBox null>>setpagedevice\n"), 1u);
  }
}

TEST_F(SpoolSetup, ThePreviewAsEpsRequestsNoPageSizeOnAnyPage) {
  Values preview;
  preview.mode = "3";
  preview.conversion = "2";
  ASSERT_NO_FATAL_FAILURE(startPage("A4", 0, preview));
  // A second page, so that the rule is checked for the set-up after an eject too; the two
  // BeginSetup lines show that both set-ups were really written.
  FormFeedPage(nullptr, view_);
  const std::string spool = closedSpool(view_);
  EXPECT_EQ(occurrences(spool, "%%BeginSetup\n"), 2u);
  EXPECT_EQ(occurrences(spool, "setpagedevice"), 0u);
  EXPECT_EQ(occurrences(spool, "% Wichtig"), 0u);
}

TEST_F(SpoolSetup, TheHeadNamesClientTitleAndDefaultsAndEndsWithFontAndColour) {
  // Zeros from before the start turn into defaults, density 100 and one copy, by the time the head
  // is written.
  view_->report.colourDensity = 0;
  view_->report.copies = 0;
  qm_field::fillTerminated(talvosys.drawingName, "Haus_Meier");
  ASSERT_NO_FATAL_FAILURE(startPage("A4", 0));
  EXPECT_EQ(view_->report.colourDensity, 100);
  EXPECT_EQ(view_->report.copies, 1);
  EXPECT_EQ(view_->report.lineSpacing, 1);
  EXPECT_EQ(view_->report.fontSize, 9);
  EXPECT_FLOAT_EQ(view_->report.plotScale, 100);
  const std::string spool = closedSpool(view_);
  EXPECT_EQ(spool.rfind(
                "%!PS-Adobe-3.0\n%%Creator: Planungsbüro Nord\n"
                "%%Title: Kostenaufstellung vom 01.02.2026\n%%Creator: ",
                0),
            0u)
      << spool.substr(0, 200);
  EXPECT_NE(spool.find("\n%%Pages: 1\n%%PageOrder: Ascend\n%%EndComments\n%\n%%BeginProlog\n"),
            std::string::npos);
  EXPECT_NE(spool.find("%HPGL2>@PJL JOB DISPLAY=\"Plot:Haus_Meier\"\n"), std::string::npos);
  EXPECT_NE(spool.find("%HPGL2>@PJL COMMENT Title: Haus_Meier\n"), std::string::npos);
  const std::string tail =
      "%%EndSetup\n0.000 0.000 0.000 K\n%\n%\n% Auflösung\n%\n"
      "/Helvetica findfont  9 scalefont setfont\n%HPGL2>SD6,0;SD5,0;SI0.090,0.090;\n";
  EXPECT_NE(spool.find(tail), std::string::npos);
  // The 20 characters are one colour line: the colour is written once more after the font and ends
  // the spool.
  EXPECT_EQ(spool.substr(spool.size() - 20), "0.000 0.000 0.000 K\n");
  // The ISO-8859-15 euro sign in every encoding of the prolog.
  EXPECT_NE(spool.find("/ScreencodeISO {"), std::string::npos);
  // 16#A4 is the code 164, octal 244, the same byte the consumer tests write into their texts.
  EXPECT_NE(spool.find("dup 16#A4 /Euro put"), std::string::npos);
}

struct JobHeaderCase {
  const char* what;
  Values values;
  int grey;
  const char* present;
  const char* absent;
};

TEST_F(SpoolSetup, TheHpglJobHeaderIsShadowLinesButThreePercentLines) {
  Values rotated;
  rotated.rotate = "1";
  rotated.solid = "1";
  // Each row pairs a text the spool must have with one it must not: rotation adds RO 90, solid
  // fill leaves out FT11, and grey replaces the colour render mode.
  const JobHeaderCase cases[] = {
      {"plain colour", Values{}, 0, "%HPGL2>FT11,1,1;", "%HPGL2>RO 90;"},
      {"rotated, solid", rotated, 0, "%HPGL2>RO 90;\n%HPGL2>NP8;", "%HPGL2>FT11"},
      {"grey", Values{}, 1, "%HPGL2>@PJL SET RENDERMODE=GRAYSCALE", "RENDERMODE=COLOR"},
  };
  for (const JobHeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the start, because the head written by qmRp_InitPage takes the render mode from
    // it.
    view_->report.grey = static_cast<std::uint8_t>(c.grey);
    ASSERT_NO_FATAL_FAILURE(startPage("A4", 0, c.values));
    const std::string spool = closedSpool(view_);
    const std::vector<std::string> header = jobHeader(spool);
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(header[0], "%");
    int plain = 0;
    for (const std::string& line : header) {
      if (line == "%") {
        ++plain;
      } else {
        // A header line without the prefix would be run as PostScript, and the HPGL/2 job would
        // lack it.
        EXPECT_EQ(line.rfind("%HPGL2>", 0), 0u) << line;
      }
    }
    EXPECT_EQ(plain, 3);
    EXPECT_EQ(header[1], "%HPGL2>\33%-1B;BP;IN;");
    EXPECT_EQ(header[4], "%HPGL2>@PJL COMMENT " + std::string(71, '#'));
    EXPECT_NE(spool.find(c.present), std::string::npos);
    EXPECT_EQ(spool.find(c.absent), std::string::npos);
  }
}

// --- The spool read by its consumers ---------------------------------------------

class SpoolConsumers : public SpoolSetup {
 protected:
  // A spool with lines, a two-contour surface, every procedure, "€" in
  // Helvetica and in each font resource, a second page and the trailer.
  std::string writeFullSpool(int landscape) {
    startPage("A4", landscape, marginsAndSteps());
    ViewRecord* v = view_;
    // The order matters: the consumer test takes this solid line as the first stroke and the
    // dashed one below as the second.
    qmRp_DrawLine(v, 0, 0, 1, 0, "black", -1, 10, 0.13f, 2);
    qmRp_DrawLine(v, 0, 0.5f, 3, 0.5f, "red", static_cast<std::int32_t>(0xF0F0F0F0u), 10, 0.2f, 1);
    qmRp_PrintRectangle(v, 1, 1, 2, 1.5f, "blue");
    DisplaySurfaceEdge edges[6] = {};
    const float points[6][2] = {{3, 3}, {4, 3}, {4, 4}, {5, 5}, {6, 5}, {6, 6}};
    for (int i = 0; i < 6; ++i) {
      edges[i].x = points[i][0];
      edges[i].y = points[i][1];
    }
    edges[2].notDrawn = 1;
    DisplaySurfaceRecord surface{};
    qm_field::fillFixed(surface.fillColorName, "green");
    surface.edgeCount = 6;
    surface.edges = edges;
    qmRp_PrintSurf(v, &surface);
    qmRp_showPrintableArea(nullptr, v);
    qmRp_DrawCross(v, 2, 2, "magenta", 0.1f, 0.25f);
    qmRp_showAreaMarker(nullptr, v);
    qmRp_Fontmode(1, v);
    qmRp_Fontsize(14, v);
    // The raw lines change grey, width, caps and joins behind the pen cache. The saved graphics
    // state brings the old values back, so cache and spool agree again afterwards.
    qmRp_PushPostscript(nullptr, v);
    // \244 is the euro sign in ISO-8859-15; an octal escape ends after three digits, so following
    // text is not drawn into it.
    std::fputs("0.5 sg 1 w 0 lc 0 lj 4 ml n 72 72 M 144 72 L S\n"
               "(Euro \244) 100 700 SH (rechts \244) 500 680 RS (Mitte \244) 300 660 CS\n"
               "72 72 300 300 DOCLIPBOX\n",
               v->report.spool);
    qmRp_PopPostscript(nullptr, v);
    int y = 620;
    for (const char* font : {"FuturaBT-Light", "FuturaLtCn-Italic", "FuturaBT-Medium",
                             "FuturaBT-Heavy", "Unitus-Black", "Unitus-Medium", "Times"}) {
      // Each font writes its own name, which the text read from the PDF later shows next to the
      // euro sign.
      std::fprintf(v->report.spool, "/%s findfont 12 scalefont setfont\n(%s \244) 72 %d SH\n",
                   font, font, y);
      y -= 20;
    }
    std::fputs("n readpath\nF0A0A V1010 R20 V00F6 ~\nS\n", v->report.spool);
    std::fputs("GS /DeviceGray setcolorspace 100 300 translate 20 20 scale\n"
               "1 1 2 psp_imagedict image\nJ,~>\nGR\n",
               v->report.spool);
    FormFeedPage(nullptr, v);
    qmRp_Rotate90(nullptr, v);
    qmRp_DrawLine(v, 0, 0, 1, 0, "black", -1, 10, 0.13f, 2);
    qmRp_WriteTrailer(v);
    // The outside programs read the file by its path, so buffered output has to be on disk first.
    closefile(&v->report.spool);
    return qm_field::text(v->report.spoolName);
  }
  static Values marginsAndSteps() {
    Values values;
    // The coarse step gives 101 units to the inch; this is what the first stroke is checked
    // against.
    values.stepX = values.stepY = "0.25";
    return values;
  }
};

TEST_F(SpoolConsumers, GhostscriptPopplerAndHp2xxReadTheSpool) {
  for (int landscape : {0, 1}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    const std::string spool = writeFullSpool(landscape);
    const std::string base = talvo_test::workPath(landscape ? "quer" : "hoch");

    // nullpage runs the whole program without drawing, which is enough to bring out PostScript
    // errors; stderr is searched as well as the exit status.
    const talvo_test::ChildResult gs =
        run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", spool});
    EXPECT_TRUE(gs.exited && gs.status == 0) << gs.out << gs.err;
    EXPECT_EQ(gs.err.find("Error"), std::string::npos) << gs.err;

    const talvo_test::ChildResult pdf = run({"ps2pdf13", "-sPAPERSIZE=a4", spool, base + ".pdf"});
    ASSERT_TRUE(pdf.exited && pdf.status == 0) << pdf.out << pdf.err;
    // At 72 dots per inch a pixel is a point, so the page sides can be compared directly with 594
    // and 840.
    const talvo_test::ChildResult ppm = run({"pdftoppm", "-r", "72", base + ".pdf", base});
    ASSERT_TRUE(ppm.exited && ppm.status == 0) << ppm.err;
    for (const char* page : {"-1.ppm", "-2.ppm"}) {
      SCOPED_TRACE(page);
      const auto [width, height] = ppmSize(base + page);
      // The landscape page arrives turned, although its box in the spool is upright.
      EXPECT_EQ(width, landscape ? 840 : 594);
      EXPECT_EQ(height, landscape ? 594 : 840);
    }
    // The checks look for the end of each font name with the euro sign. Medium is expected twice,
    // from FuturaBT-Medium and from Unitus-Medium.
    const talvo_test::ChildResult text = run({"pdftotext", base + ".pdf", "-"});
    ASSERT_TRUE(text.exited && text.status == 0) << text.err;
    EXPECT_NE(text.out.find("Euro €"), std::string::npos) << text.out;
    // The Type 3 fonts' hyphen reads as a minus sign.
    for (const char* shown : {"Light €", "Italic €", "Medium €", "Heavy €", "Black €"})
      EXPECT_EQ(occurrences(text.out, shown), shown == std::string("Medium €") ? 2u : 1u)
          << shown << "\n" << text.out;

    const std::string job = talvo_test::hpglJobOfSpool(readFile(spool));
    EXPECT_EQ(job.rfind("\33%-1B;BP;IN;", 0), 0u);
    talvo_test::writeFile(base + ".hpgl", job);
    const talvo_test::ChildResult plot =
        run({"hp2xx", "-q", "-m", "pbm", "-f", base + ".pbm", base + ".hpgl"});
    EXPECT_TRUE(plot.exited && plot.status == 0) << plot.out << plot.err;
    EXPECT_GT(talvo_test::readFile(base + ".pbm").size(), 0u);

    const talvo_test::HpglJob read = talvo_test::parseHpgl2(job);
    ASSERT_TRUE(read.accepted) << read.error;
    ASSERT_FALSE(read.strokes.empty());
    const talvo_test::HpglStroke& first = read.strokes.front();
    EXPECT_EQ(first.pen, 1);
    EXPECT_EQ(first.lineType, "");
    EXPECT_EQ(first.x1, 0);
    EXPECT_EQ(first.y1, 0);
    EXPECT_EQ(first.x2, 101);
    EXPECT_EQ(first.y2, 0);
    // The second line was drawn with scale 10, and 10 / 20 gives 0.50.
    EXPECT_EQ(read.strokes[1].lineType, "8,0.50,0");

    // The counter-check: with one PD made into XX the reader has to refuse the job, otherwise its
    // acceptance above would say nothing.
    std::string changed = job;
    changed.replace(changed.find("PD 101,0;"), 2, "XX");
    EXPECT_FALSE(talvo_test::parseHpgl2(changed).accepted);
  }
}

TEST_F(SpoolConsumers, ASpoolWithAFontProgramMissingStillRenders) {
  // Removed before the report starts, because the fonts are written into the head of the spool.
  fs::remove(printerPath("fonts/Unitus-Black.ps"));
  const std::string spool = writeFullSpool(0);
  EXPECT_NE(readFile(spool).find("/Unitus-Black /Helvetica-Bold ISO1252Encoding psp_definefont"),
            std::string::npos);
  const talvo_test::ChildResult gs =
      run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage", spool});
  EXPECT_TRUE(gs.exited && gs.status == 0) << gs.out << gs.err;
  const std::string pdf = talvo_test::workPath("ersatz.pdf");
  ASSERT_TRUE(run({"ps2pdf13", "-sPAPERSIZE=a4", spool, pdf}).status == 0);
  const talvo_test::ChildResult text = run({"pdftotext", pdf, "-"});
  // The alias keeps the name Unitus-Black usable, so the text is still drawn, in Helvetica-Bold.
  EXPECT_NE(text.out.find("Black €"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace report_test
