// Paper names become inches at 25.45 mm to the inch: the standard sizes,
// free sizes in millimetres, and the names that fall back to A4 (written
// back into the caller's buffer); the printable area is the paper less the
// printer margins.
#include "report_fixture.h"

#include <cmath>
#include <string>

namespace report_test {
namespace {

constexpr double kInch = 25.45;

// The sides are those expected once the orientation has been applied, so a landscape row lists
// them already turned: A4 with landscape 1 has 297 as its width and 210 as its height.
struct PaperCase {
  const char* name;
  int landscape;
  double widthMm, heightMm;
  const char* nameAfter;  // the caller's buffer afterwards
};

TEST(PaperSizes, NamesGiveTheirSidesInTheChosenOrientation) {
  const PaperCase cases[] = {
      {"A4", 0, 210, 297, "A4"},
      {"A4", 1, 297, 210, "A4"},
      {"A5", 0, 148, 210, "A5"},
      {"A0", 1, 1189, 841, "A0"},
      {"A0X2", 1, 1682, 1188, "A0X2"},      // its short side is 1188, not 1189
      {"420X250", 0, 250, 420, "420X250"},  // first number in the long side's place
      {"300x200", 0, 200, 300, "300x200"},
      {"210X297", 0, 297, 210, "210X297"},  // the numbers are not compared
      {"Letter", 0, 210, 297, "A4"},
      {"", 1, 297, 210, "A4"},
      {"a4", 0, 210, 297, "A4"},            // lower case is no standard name
      {"A4 ", 0, 210, 297, "A4"},
  };
  for (const PaperCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.landscape ? " landscape" : " portrait"));
    char buffer[kPaperNameSize];
    qm_field::fillTerminated(buffer, c.name);
    EXPECT_NEAR(qmVw_getPaperWidthInch(nullptr, nullptr, buffer, c.landscape), c.widthMm / kInch,
                1e-6);
    // The width call may have written A4 over the name. Without a fresh copy, "Letter" would reach
    // the height function as "A4" and that function's own fallback would go untested. The check of
    // the buffer below therefore speaks for the height call.
    qm_field::fillTerminated(buffer, c.name);
    EXPECT_NEAR(qmVw_getPaperHeightInch(nullptr, nullptr, buffer, c.landscape),
                c.heightMm / kInch, 1e-6);
    EXPECT_STREQ(buffer, c.nameAfter);
  }
}

// Nothing stands before the X, so the long side, asked for with 1, is that of A4: 297 mm, not 250.
TEST(PaperSizes, AFreeSizeWithoutALongSideFallsBackToA4) {
  char buffer[kPaperNameSize] = "X250";
  EXPECT_NEAR(qmVw_getPaperSideInch(buffer, 1), 297 / kInch, 1e-6);
  EXPECT_STREQ(buffer, "A4");
}

TEST(PaperSizes, ThePrintableAreaIsThePaperLessTheMargins) {
  ViewRecord* view = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "paper_test"));
  ReportState& r = view->report;
  // The margins are in millimetres, and opposite ones differ, so a sum that took one of them twice
  // would show: 10 + 15 = 25 off the height, 10 + 12 = 22 off the width.
  r.printerMarginLeft = 10;
  r.printerMarginRight = 12;
  r.printerMarginTop = 10;
  r.printerMarginBottom = 15;
  char a4[kPaperNameSize] = "A4";
  EXPECT_NEAR(qmVw_getPrintableHeightInch(nullptr, view, a4, 0), (297 - 25) / kInch, 1e-6);
  EXPECT_NEAR(qmVw_getPrintableWidthInch(nullptr, view, a4, 0), (210 - 22) / kInch, 1e-6);
  // Landscape turns the paper but not the margins: left and right still come off the width, 297 -
  // 22 = 275 mm.
  EXPECT_NEAR(qmVw_getPrintableWidthInch(nullptr, view, a4, 1), (297 - 22) / kInch, 1e-6);
  EXPECT_NEAR(qmVw_getPrintableBottomBorderInch(nullptr, view), 15 / kInch, 1e-6);
  EXPECT_NEAR(qmVw_getPrintableRightBorderInch(nullptr, view), 12 / kInch, 1e-6);
  qm_FreeCBMemory(&view);
}

TEST(PaperSizes, ThePageValuesArePrintedInTheirOrder) {
  const talvo_test::ChildResult printed = talvo_test::runInChild(
      [] {
        ViewRecord* view = nullptr;
        if (!qm_AllocCBMemory(&view, nullptr, "paper_values")) return;
        ReportState& r = view->report;
        qm_field::fillTerminated(r.paper, "A3");
        r.landscape = 1;
        r.pointsPerInch = 72;
        r.completedPages = 3;
        r.line = 12.5f;
        r.colourDensity = 80;
        r.copies = 2;
        r.paperWidth = 16.5f;
        r.paperHeight = 11.75f;
        r.printableWidth = 16;
        r.printableHeight = 11;
        r.marginLeft = 0.25f;
        r.marginRight = 0.5f;
        r.marginTop = 0.125f;
        r.marginBottom = 0.375f;
        r.columns = 160;
        r.linesPerPage = 71.5f;
        qmRpt_showPaperValues(nullptr, view);
      },
      30);
  ASSERT_TRUE(printed.exited) << printed.err;
  // The bottom margin is printed before the top one; the four margins have different values, so a
  // swap would show.
  EXPECT_EQ(printed.out,
            "\n\nPostscript-Daten:\nResolution:72.000000\nSeite:3\nZeile:12.500000\nFormat:A3\n"
            "Ausrichtung:Landscape\nDichte:80\nKopien:2\nPapierbreite:16.500000\n"
            "Papierhöhe:11.750000\nPapierbreite-DB:16.000000\nPapierhöhe-DB:11.000000\n"
            "Linker Rand:0.250000\nRechter Rand:0.500000\nUnterer Rand:0.375000\n"
            "Oberer Rand:0.125000\nSpalten:160.000000\nZeilen:71.500000\n\n");
}

}  // namespace
}  // namespace report_test
