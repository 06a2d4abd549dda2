// Paper sizes of the report engine: a paper name becomes inches (the table
// of standard sizes or a free "<long>X<short>" size in millimetres), the
// printer margins become inches, and what remains is the printable area.
// The drawing aids mark that area in the spool; the page values can be
// printed for diagnosis.
#include "qm_report.h"

#include "qm_fields.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Sides are stored as long and short, not as width and height, so one entry serves both
// orientations; the width and height functions below pick the side.
struct PaperSize {
  const char* name;
  int longSide, shortSide;  // mm
};
// Names are compared exactly and before the free sizes are tried. "A0X2" depends on that order: it
// contains an X, so the free-size parsing would take its short side as 2 mm.
constexpr PaperSize kPaperSizes[] = {
    {"A5", 210, 148},  {"A4", 297, 210},  {"A3", 420, 297},   {"A2", 594, 420},
    {"A1", 841, 594},  {"A0", 1189, 841}, {"A0X2", 1682, 1188},
};

long double inches(long double millimetres) { return millimetres / kReportMillimetresPerInch; }

// The dimensions of the corner marks and frames.
constexpr float kAidWidth = 0.13f;
constexpr float kAidDashScale = 10.0f;
constexpr short kAidMode = 2;
constexpr std::int32_t kSolid = -1;

// Fixes dash, dash scale and mode for the drawing aids, so that callers vary just the end points,
// colour and width.
void solidLine(ViewRecord* view, float x1, float y1, float x2, float y2, const char* colour,
               float width) {
  qmRp_DrawLine(view, x1, y1, x2, y2, colour, kSolid, kAidDashScale, width, kAidMode);
}

}  // namespace

// Takes the table first, then a free size, then A4. The A4 fallback also writes "A4" into the
// caller's buffer, so a non-null `paper` must be writable and hold at least 3 bytes.
long double qmVw_getPaperSideInch(char* paper, int longSide) {
  const char* name = qm_field::orEmpty(paper);
  for (const PaperSize& size : kPaperSizes)
    if (std::strcmp(name, size.name) == 0) return inches(longSide ? size.longSide : size.shortSide);
  // Works on an upper-case copy, so "420x297" is read like "420X297" and the caller's text keeps
  // its spelling.
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const std::size_t x = upper.find('X'); x != std::string::npos) {
    // For "420X297" the long side is parsed from the start, where strtof stops at the X and gives
    // 420; the short side starts behind the X and gives 297.
    const char* number = longSide ? upper.c_str() : upper.c_str() + x + 1;
    const float millimetres = std::strtof(number, nullptr);
    // Zero also means that no number was found, so such a name goes on to the A4 fallback.
    if (millimetres != 0.0f) return inches(millimetres);
  }
  // The three bytes include the closing NUL. A null name still gets the A4 measures, with nothing
  // written back.
  if (paper != nullptr) std::memcpy(paper, "A4", 3);
  return inches(longSide ? 297 : 210);
}

// Landscape puts the long side across: A4 is 297 mm wide in landscape and 210 mm in portrait. The
// height function makes the opposite choice.
long double qmVw_getPaperWidthInch(Widget, ViewRecord*, char* paper, int landscape) {
  return qmVw_getPaperSideInch(paper, landscape != 0);
}

long double qmVw_getPaperHeightInch(Widget, ViewRecord*, char* paper, int landscape) {
  return qmVw_getPaperSideInch(paper, landscape == 0);
}

// The result is not clamped: margins that together exceed the sheet give a negative width. An
// unknown paper name is replaced by "A4" on the way.
long double qmVw_getPrintableWidthInch(Widget widget, ViewRecord* view, char* paper,
                                       int landscape) {
  return qmVw_getPaperWidthInch(widget, view, paper, landscape) -
         qmVw_getPrintableLeftBorderInch(widget, view) -
         qmVw_getPrintableRightBorderInch(widget, view);
}

long double qmVw_getPrintableHeightInch(Widget widget, ViewRecord* view, char* paper,
                                        int landscape) {
  return qmVw_getPaperHeightInch(widget, view, paper, landscape) -
         qmVw_getPrintableTopBorderInch(widget, view) -
         qmVw_getPrintableBottomBorderInch(widget, view);
}

// The four margin functions read millimetres from the report state and need a non-null view.
long double qmVw_getPrintableLeftBorderInch(Widget, ViewRecord* view) {
  return inches(view->report.printerMarginLeft);
}
long double qmVw_getPrintableRightBorderInch(Widget, ViewRecord* view) {
  return inches(view->report.printerMarginRight);
}
long double qmVw_getPrintableTopBorderInch(Widget, ViewRecord* view) {
  return inches(view->report.printerMarginTop);
}
long double qmVw_getPrintableBottomBorderInch(Widget, ViewRecord* view) {
  return inches(view->report.printerMarginBottom);
}

// `halfSize` is the length of one arm: a cross at x = 2 with 0.5 runs from 1.5 to 2.5, twice
// `halfSize` in all.
void qmRp_DrawCross(ViewRecord* view, float x, float y, const char* colour, float width,
                    float halfSize) {
  solidLine(view, x - halfSize, y, x + halfSize, y, colour, width);
  solidLine(view, x, y - halfSize, x, y + halfSize, colour, width);
}

// Draws a diagonal stroke, 1 mm in each direction, inwards from the origin and from the opposite
// corner. The printable size must already be in the report state; it is not worked out here.
void qmRp_showAreaMarker(Widget, ViewRecord* view) {
  const float mm = static_cast<float>(inches(1));
  const float w = view->report.printableWidth, h = view->report.printableHeight;
  solidLine(view, 0, 0, mm, mm, "black", kAidWidth);
  solidLine(view, w, h, w - mm, h - mm, "black", kAidWidth);
}

// The red lines run round the edge, each starting where the last one ended; the two blue ones are
// the diagonals.
void qmRp_showPrintableArea(Widget, ViewRecord* view) {
  const float w = view->report.printableWidth, h = view->report.printableHeight;
  solidLine(view, 0, 0, w, 0, "red", kAidWidth);
  solidLine(view, w, 0, w, h, "red", kAidWidth);
  solidLine(view, w, h, 0, h, "red", kAidWidth);
  solidLine(view, 0, h, 0, 0, "red", kAidWidth);
  solidLine(view, 0, 0, w, h, "blue", kAidWidth);
  solidLine(view, 0, h, w, 0, "blue", kAidWidth);
}

void qmRpt_showPaperValues(Widget, ViewRecord* view) {
  const ReportState& r = view->report;
  // The arguments must keep the order and types of the format string. The temporary string made
  // from the paper name lives until printf returns, so its c_str() is valid for the call.
  std::printf(
      "\n\nPostscript-Daten:\nResolution:%f\nSeite:%d\nZeile:%f\nFormat:%s\nAusrichtung:%s\n"
      "Dichte:%d\nKopien:%d\nPapierbreite:%f\nPapierhöhe:%f\nPapierbreite-DB:%f\n"
      "Papierhöhe-DB:%f\nLinker Rand:%f\nRechter Rand:%f\nUnterer Rand:%f\nOberer Rand:%f\n"
      "Spalten:%f\nZeilen:%f\n\n",
      r.pointsPerInch, r.completedPages, r.line, qm_field::text(r.paper).c_str(),
      r.landscape ? "Landscape" : "Portrait", r.colourDensity, r.copies, r.paperWidth,
      r.paperHeight, r.printableWidth, r.printableHeight, r.marginLeft, r.marginRight,
      r.marginBottom, r.marginTop, r.columns, r.linesPerPage);
}
