// Fonts and page framing in the spool: the font lines of each style in
// both languages, the setters' defaults, the page set-up block in both
// orientations and for the EPS preview, the page eject, rotation, the
// trailer by copies, and the font definitions with a font program missing.
#include "report_fixture.h"

#include <string>

namespace report_test {
namespace {

using talvo_test::occurrences;

class SpoolFonts : public SpoolFixture {
 protected:
  // Sets the page geometry directly, since these tests do not go through qmRp_InitPage. The second
  // argument picks the side: portrait gives about 8.25 by 11.67 inches, landscape the same two
  // values swapped.
  void useA4(int landscape) {
    ReportState& r = view_->report;
    qm_field::fillTerminated(r.paper, "A4");
    r.landscape = static_cast<std::uint8_t>(landscape);
    r.paperWidth = static_cast<float>(qmVw_getPaperSideInch(r.paper, landscape));
    r.paperHeight = static_cast<float>(qmVw_getPaperSideInch(r.paper, !landscape));
  }
};

struct StyleCase {
  short style;
  const char* family;
  short size;
  const char* expected;
};

TEST_F(SpoolFonts, EachStyleWritesItsFontLinesOrNothing) {
  // SI carries the size divided by 100, so 12 becomes 0.120. The regular styles 2 and 4 write
  // SD6,0 and SD5,0 to take back weight and slant, whereas bold sets only the weight and oblique
  // only the slant. After findfont stands one blank for bold and two for the others; the
  // comparison is exact.
  const StyleCase cases[] = {
      {1, "Helvetica", 10,
       "/Helvetica-Bold findfont 10 scalefont setfont\n%HPGL2>SD6,7;SI0.100,0.100;\n"},
      {2, "Times", 12,
       "/Times findfont  12 scalefont setfont\n%HPGL2>SD6,0;SD5,0;SI0.120,0.120;\n"},
      {4, "Courier", 7,
       "/Courier findfont  7 scalefont setfont\n%HPGL2>SD6,0;SD5,0;SI0.070,0.070;\n"},
      {3, "Helvetica", 8,
       "/Helvetica-Oblique findfont  8 scalefont setfont\n%HPGL2>SD5,1;SI0.080,0.080;\n"},
      {11, "Helvetica", 8, "%%Setze Unterstrich AN\n"},
      {12, "Helvetica", 8, "%%Setze Unterstrich AUS\n"},
      {0, "Helvetica", 8, ""},
      {5, "Helvetica", 8, ""},
      {10, "Helvetica", 8, ""},
      {13, "Helvetica", 8, ""},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.style);
    qm_field::fillTerminated(view_->report.fontFamily, c.family);
    view_->report.fontSize = c.size;
    EXPECT_EQ(writtenBy([&] { qmRp_Fontmode(c.style, view_); }), c.expected);
    // The style is stored even when its number writes nothing.
    EXPECT_EQ(view_->report.fontStyle, c.style);
  }
}

TEST_F(SpoolFonts, SettersTakeTheirDefaultsForZeroAndEmpty) {
  talvosys.Print_Fontsize = 11;
  view_->report.fontStyle = 2;
  qm_field::fillTerminated(view_->report.fontFamily, "Times");
  EXPECT_EQ(writtenBy([&] { qmRp_Fontsize(0, view_); }),
            "/Times findfont  11 scalefont setfont\n%HPGL2>SD6,0;SD5,0;SI0.110,0.110;\n");
  EXPECT_EQ(view_->report.fontSize, 11);
  // An empty family means Helvetica. Style 2 and the size 11 from the call before stay in force,
  // because the setters rewrite the font lines from what the view holds.
  EXPECT_EQ(writtenBy([&] { qmRp_Fonttype("", view_); }),
            "/Helvetica findfont  11 scalefont setfont\n%HPGL2>SD6,0;SD5,0;SI0.110,0.110;\n");
  EXPECT_EQ(writtenBy([&] { qmRp_Fontsize(14, view_); }),
            "/Helvetica findfont  14 scalefont setfont\n%HPGL2>SD6,0;SD5,0;SI0.140,0.140;\n");
}

struct SetupCase {
  int landscape;
  short outputMode, conversion;
  const char* orientation;
  bool pageDevice;
};

TEST_F(SpoolFonts, ThePageSetUpGivesOneBoxForBothOrientationsAndNoPageSizeForThePreview) {
  // Only mode 3 together with conversion 2 drops the page size; the rows with one of the two alone
  // keep it.
  const SetupCase cases[] = {
      {0, 1, 0, "Portrait", true},
      {1, 1, 0, "Landscape", true},
      {0, 3, 0, "Portrait", true},   // preview as PostScript
      {0, 2, 2, "Portrait", true},   // EPS file
      {1, 3, 2, "Landscape", false}, // preview as EPS
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(std::string(c.orientation) + " mode " + std::to_string(c.outputMode) +
                 " conversion " + std::to_string(c.conversion));
    useA4(c.landscape);
    view_->report.outputMode = c.outputMode;
    view_->report.conversion = c.conversion;
    // Counts finished pages, so the page set up now is number 3.
    view_->report.pageCount = 2;
    const std::string out = writtenBy([&] { qmRp_WritePageSetup(view_); });
    const std::string head = std::string("%\n%%Page: 3 3\n%%PageOrientation: ") + c.orientation +
                             "\n%%PageBoundingBox: 0 0 594 840\n%\n%%BeginSetup\n"
                             "%%BeginFeature: *PageSize A4\n%\n";
    EXPECT_EQ(out.substr(0, head.size()), head) << out;
    // The paper sides in points, cut to whole numbers: 8.2515 * 72 = 594.1 and 11.6699 * 72 =
    // 840.2. The box stays upright for landscape too; the orientation comment is what differs.
    const std::string pageDevice = "<</PageSize[594 840]/ImagingBBox null>>setpagedevice\n%\n";
    EXPECT_EQ(occurrences(out, pageDevice), c.pageDevice ? 1u : 0u) << out;
    EXPECT_EQ(occurrences(out, "% Wichtig für die ordentliche Orientierung der ps2pdf Routine.\n"),
              c.pageDevice ? 1u : 0u);
    EXPECT_EQ(occurrences(out, "% >> entfernen Sie die untere Zeile.\n"), c.pageDevice ? 1u : 0u);
    EXPECT_NE(out.find("%%EndFeature\n%%EndSetup\n"), std::string::npos);
  }
}

TEST_F(SpoolFonts, APageEjectEmptiesThePenCacheAndRestoresTheTextColour) {
  useA4(0);
  view_->report.colourDensity = 50;
  qm_field::fillTerminated(view_->report.colourName, "black");
  // Leaves red in the pen cache, so there is something for the eject to forget.
  qmRp_DrawLine(view_, 0, 0, 1, 1, "red", -1, 10, 0.2f, 1);
  view_->report.line = 12;
  const std::string out = writtenBy([&] { FormFeedPage(nullptr, view_); });
  EXPECT_EQ(out.substr(0, 17), "SP\n%\n%%Page: 2 2\n") << out;
  // Black at density 50 is grey 0.500. The colour line stands last, after the page set-up, so text
  // on the new page begins in it.
  EXPECT_EQ(out.substr(out.size() - 20), "0.500 0.500 0.500 K\n") << out;
  EXPECT_EQ(view_->report.pageCount, 1);
  EXPECT_EQ(view_->report.line, 0.0f);
  // An empty name and -99 match no pen that a line asks for, so the next line writes its pen in
  // full. A cache still holding red would let a red line come out in the text colour.
  EXPECT_EQ(qmRp_process.penColour[0], '\0');
  EXPECT_EQ(qmRp_process.penMode, -99);
}

TEST_F(SpoolFonts, TheTrailerAsksForCopiesOnlyWhenThereAreSeveral) {
  const std::string plain =
      "SP\n%%Trailer\n%%EOF\n%HPGL2>SP0;\n%HPGL2>PU0,0;\n%HPGL2>PG;\n%HPGL2>\33%0A\n";
  view_->report.copies = 1;
  EXPECT_EQ(writtenBy([&] { qmRp_WriteTrailer(view_); }), plain);
  // A second copy adds just the EC line, between the pen's return to 0,0 and the page advance.
  view_->report.copies = 2;
  EXPECT_EQ(writtenBy([&] { qmRp_WriteTrailer(view_); }),
            "SP\n%%Trailer\n%%EOF\n%HPGL2>SP0;\n%HPGL2>PU0,0;\n%HPGL2>EC;\n%HPGL2>PG;\n"
            "%HPGL2>\33%0A\n");
}

TEST_F(SpoolFonts, RotationAndGraphicsStateLines) {
  useA4(0);
  // 840 is the long A4 side in points; the shift follows the rotation and is therefore measured
  // along the turned axes.
  EXPECT_EQ(writtenBy([&] { qmRp_Rotate90(nullptr, view_); }), "90 rotate\n0 -840 translate\n");
  EXPECT_EQ(writtenBy([&] {
              qmRp_PushPostscript(nullptr, view_);
              qmRp_PopPostscript(nullptr, view_);
            }),
            "GS\nGR\n");
}

TEST_F(SpoolFonts, AMissingFontProgramBecomesAnAliasOfAHelveticaFace) {
  const std::string qum = talvo_test::qmDir("QM_QUM");
  fs::create_directories(qum + "/printer");
  // The test works on a copy, so that removing a font program does not touch the source tree.
  fs::copy(std::string(TALVO_SOURCE_DIR) + "/share/printer/fonts", qum + "/printer/fonts",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::remove(qum + "/printer/fonts/FuturaBT-Heavy.ps");
  // postscript_definefonts looks for the font programs below this directory, so it is redirected
  // before the call.
  std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[0], "%s", qum.c_str());
  const std::size_t mark = talvo_test::traceMark();
  const std::string out = writtenBy([&] { postscript_definefonts(view_); });
  EXPECT_NE(talvo_test::traceSince(mark).find(qum + "/printer/fonts/FuturaBT-Heavy.ps"),
            std::string::npos);
  EXPECT_NE(out.find("%%BeginResource: font FuturaBT-Heavy\n"
                     "/FuturaBT-Heavy /Helvetica-Bold ISO1252Encoding psp_definefont\n"
                     "%%EndResource\n"),
            std::string::npos)
      << out;
  const char* const fonts[] = {"FuturaBT-Light", "FuturaLtCn-Italic", "FuturaBT-Medium",
                               "FuturaBT-Heavy", "Unitus-Black"};
  std::size_t last = 0;
  for (const char* font : fonts) {
    SCOPED_TRACE(font);
    const std::size_t at = out.find(std::string("%%BeginResource: font ") + font + "\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_GE(at, last);
    last = at;
  }
  // The replaced font counts as well: its alias is wrapped as a resource like the loaded programs.
  EXPECT_EQ(occurrences(out, "%%EndResource\n"), 5u);
  EXPECT_EQ(occurrences(out, " ScreencodeISO def\n"), 9u);
  // Unitus-Medium is an alias although no file of it was removed, and it is defined outside the
  // five resources.
  EXPECT_NE(out.find("/Times-Oblique ScreencodeISO def\n"
                     "/Unitus-Medium /Helvetica-Bold ISO1252Encoding psp_definefont\n"),
            std::string::npos);
}

}  // namespace
}  // namespace report_test
