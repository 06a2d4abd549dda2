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
    qm_field::fillTerminated(buffer, c.name);
    EXPECT_NEAR(qmVw_getPaperHeightInch(nullptr, nullptr, buffer, c.landscape),
                c.heightMm / kInch, 1e-6);
    EXPECT_STREQ(buffer, c.nameAfter);
  }
}

TEST(PaperSizes, AFreeSizeWithoutALongSideFallsBackToA4) {
  char buffer[kPaperNameSize] = "X250";
  EXPECT_NEAR(qmVw_getPaperSideInch(buffer, 1), 297 / kInch, 1e-6);
  EXPECT_STREQ(buffer, "A4");
}

TEST(PaperSizes, ThePrintableAreaIsThePaperLessTheMargins) {
  ViewRecord* view = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "paper_test"));
  ReportState& r = view->report;
  r.printerMarginLeft = 10;
  r.printerMarginRight = 12;
  r.printerMarginTop = 10;
  r.printerMarginBottom = 15;
  char a4[kPaperNameSize] = "A4";
  EXPECT_NEAR(qmVw_getPrintableHeightInch(nullptr, view, a4, 0), (297 - 25) / kInch, 1e-6);
  EXPECT_NEAR(qmVw_getPrintableWidthInch(nullptr, view, a4, 0), (210 - 22) / kInch, 1e-6);
  EXPECT_NEAR(qmVw_getPrintableWidthInch(nullptr, view, a4, 1), (297 - 22) / kInch, 1e-6);
  EXPECT_NEAR(qmVw_getPrintableBottomBorderInch(nullptr, view), 15 / kInch, 1e-6);
  EXPECT_NEAR(qmVw_getPrintableRightBorderInch(nullptr, view), 12 / kInch, 1e-6);
  qm_FreeCBMemory(&view);
}

}  // namespace
}  // namespace report_test
