// The pen and the vector figures of the spool: lines, filled rectangles and
// display surfaces, each written as an HPGL/2 shadow line ("%HPGL2>") and
// as PostScript through the prolog's short procedures. The pen (colour,
// dash, line ends, width) is cached process-wide, so that a run of figures
// with one pen writes it once; every page set-up empties the cache.
#include "qm_report.h"

#include "report_spool.h"

#include "qm_colour_functions.h"
#include "qm_display_records.h"
#include "qm_fields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr float kFigureWidth = 0.18f;
// Has no effect on the output of a filled figure: writeLineType returns for a solid line before it
// uses the scale.
constexpr float kFigureDashScale = 10.0f;
constexpr short kFigureMode = 2;
// As a mask this would be 32 set bits, a line without gaps; writeLineType handles it before any
// mask is taken apart.
constexpr std::int32_t kSolid = -1;
// PostScript coordinates are spooled as whole thousandths of an inch, which the L and M procedures
// turn into points.
constexpr double kThousandths = 1000.0;

struct HpglPoint {
  long x, y;
};
struct PostScriptPoint {
  long x, y;
};

// Inches become millimetres and then plotter steps, cut to whole numbers. The division relies on
// takeDefinition, which lets no step of 0 or below into the report. Margins and landscape do not
// enter here, unlike in postScriptPoint.
HpglPoint hpglPoint(const ReportState& report, float x, float y) {
  return {static_cast<long>(x * kReportMillimetresPerInch / report.hpglStepX),
          static_cast<long>(y * kReportMillimetresPerInch / report.hpglStepY)};
}

// Adds the margins and, in landscape, turns the point onto the upright sheet. Portrait: x 2 with a
// left margin of 0.5 gives 2500. Landscape: y 2 with a top margin of 0.5 and a printable height of
// 7 gives a sheet x of 5500, while x 3 with a left margin of 0.5 gives a sheet y of 3500.
PostScriptPoint postScriptPoint(const ReportState& report, float x, float y) {
  if (report.landscape != 0)
    return {static_cast<long>((static_cast<double>(report.marginTop) + report.printableHeight - y) *
                              kThousandths),
            static_cast<long>((static_cast<double>(x) + report.marginLeft) * kThousandths)};
  return {static_cast<long>((static_cast<double>(x) + report.marginLeft) * kThousandths),
          static_cast<long>((static_cast<double>(y) + report.marginBottom) * kThousandths)};
}

// The raster pattern of the fill: the darker the colour, the larger the
// inked square in the lower right of the 8 x 8 cell.
void writeRasterFill(ViewRecord* view, int rgbSum) {
  // 765 is three times 255. Black (0) gives level 0 and inks all 64 dots; a sum of 382 gives level
  // 3 and a 5 x 5 square; white would give 8 and is held at 7, which leaves one dot.
  const int level = std::clamp(rgbSum * 8 / 765, 0, 7);
  // Two characters for each of the 64 dots, then the semicolon and the terminator.
  char pattern[64 * 2 + 2];
  char* end = pattern;
  for (int row = 0; row < 8; ++row)
    for (int column = 0; column < 8; ++column) {
      *end++ = ',';
      *end++ = row >= level && column >= level ? '1' : '0';
    }
  *end++ = ';';
  *end = '\0';
  // The pattern begins with a comma because it continues the RF parameter list on a second shadow
  // line.
  qm_report::spoolf(view, "%%HPGL2>RF1,%d,%d\n%%HPGL2>%s\n", 8, 8, pattern);
}

// The plotter colour is computed from the lightened values that qmRp_WriteColourLine returns, so
// both output languages show the same shade. A component of 0.5 becomes 127, since the fraction is
// cut off.
void writeColour(ViewRecord* view, const char* colour) {
  float rgb[3];
  qmRp_WriteColourLine(view, colour, rgb);
  const int red = static_cast<int>(rgb[0] * 255), green = static_cast<int>(rgb[1] * 255),
            blue = static_cast<int>(rgb[2] * 255);
  const bool solidFill = view->report.solidFill != 0;
  // The raster is defined as pattern 1 before SV2,1,1 below selects that pattern.
  if (!solidFill) writeRasterFill(view, red + green + blue);
  if (red + green + blue == 0)
    qm_report::spoolLine(view, "%HPGL2>SV0;");
  else
    qm_report::spoolLine(view, solidFill ? "%HPGL2>SV1;" : "%HPGL2>SV2,1,1;");
  qm_report::spoolf(view, "%%HPGL2>PC1,%d,%d,%d;\n", red, green, blue);
}

// The period of a dash mask: 32 bits when its halves differ, else 16 when
// its outer bytes differ, else 8.
int dashPeriod(std::uint32_t mask) {
  // Examples: 0xFF00FF00 has equal halves but outer bytes FF and 00, so its period is 16;
  // 0xF0F0F0F0 has a period of 8.
  if ((mask >> 16) != (mask & 0xFFFF)) return 32;
  if ((mask >> 24) != (mask & 0xFF)) return 16;
  return 8;
}

// The lengths of the runs of equal bits from bit `top` down to bit 0;
// their count.
int dashRuns(std::uint32_t mask, int top, int runs[32]) {
  // The mask 0xF0 from bit 7 down gives the runs 4 and 4. Even strictly alternating bits give no
  // more than 32 runs, which is what the array holds.
  int count = 0;
  int bit = top;
  while (bit >= 0) {
    const std::uint32_t value = (mask >> bit) & 1u;
    int length = 0;
    while (bit >= 0 && ((mask >> bit) & 1u) == value) {
      ++length;
      --bit;
    }
    runs[count++] = length;
  }
  return count;
}

// PostScript gets the runs of a single period, because setdash repeats its array by itself; HPGL/2
// gets the runs of all 32 bits.
void writeLineType(ViewRecord* view, std::int32_t lineType, float dashScale) {
  if (lineType == kSolid) {
    qm_report::spoolLine(view, "[] 0 setdash");
    qm_report::spoolLine(view, "%HPGL2>LT;");
    return;
  }
  const auto mask = static_cast<std::uint32_t>(lineType);
  const double bitLength = 0.05 * dashScale;
  int runs[32];
  int count = dashRuns(mask, dashPeriod(mask) - 1, runs);
  qm_report::spoolf(view, "[");
  // At scale 10 a bit is 0.5 long: a run of 4 gives 4.5 * 0.5 = 2.25, written as 2, and a run of 1
  // gives 0.75, raised from 0 to 1. The lower limit matters because setdash rejects an array of
  // zeros.
  for (int i = 0; i < count; ++i)
    qm_report::spoolf(view, i + 1 < count ? "%d " : "%d",
                      std::max(1, static_cast<int>((runs[i] + 0.5) * bitLength)));
  // UL8 defines line type 8, which the LT8 after it selects, so the two must stay in this order.
  qm_report::spoolf(view, "] 0 setdash\n%%HPGL2>UL8");
  count = dashRuns(mask, 31, runs);
  for (int i = 0; i < count; ++i) qm_report::spoolf(view, ",%d", runs[i]);
  qm_report::spoolf(view, ";\n%%HPGL2>LT8,%.2f,0;\n", bitLength);
}

// Mode 1 sets butt ends and mitred corners, mode 2 round ends and round corners. Other modes write
// nothing and leave the spool's setting in force.
void writeMode(ViewRecord* view, short mode) {
  if (mode == 1) {
    qm_report::spoolLine(view, "0 lc 0 lj 1 ml");
    qm_report::spoolLine(view, "%HPGL2>LA1,1,2,1;");
  } else if (mode == 2) {
    qm_report::spoolLine(view, "1 lc 1 lj 4 ml");
    qm_report::spoolLine(view, "%HPGL2>LA1,4,2,4;");
  }
}

// A filled figure: the points in order, a new contour after every point
// whose `endsContour` says so.
template <typename PointAt, typename EndsContour>
void writeFilledFigure(ViewRecord* view, const char* colour, std::uint32_t count, PointAt pointAt,
                       EndsContour endsContour) {
  const ReportState& report = view->report;
  // The pen comes first, so that its commands stay outside the polygon that PM0 opens and PM2
  // closes.
  qmRp_SetPen(view, colour, kSolid, kFigureWidth, kFigureDashScale, kFigureMode);
  qm_report::spoolLine(view, "n");
  // With four points and one contour the sequence is PM0 at the first, PD at the next two and PM2
  // at the last. The PostScript path runs alongside with M and L.
  for (std::uint32_t i = 0; i < count; ++i) {
    float x = 0, y = 0;
    pointAt(i, &x, &y);
    const HpglPoint h = hpglPoint(report, x, y);
    const PostScriptPoint p = postScriptPoint(report, x, y);
    if (i == 0) {
      qm_report::spoolf(view, "%%HPGL2>PUPA %ld,%ld;PM0;\n%ld %ld M\n", h.x, h.y, p.x, p.y);
    } else if (i + 1 == count) {
      qm_report::spoolf(view, "%%HPGL2>PD %ld,%ld;PM2;\n%ld %ld L\n", h.x, h.y, p.x, p.y);
    } else if (endsContour(i - 1)) {
      // The new contour starts at its first point, not from the last one.
      qm_report::spoolf(view, "%%HPGL2>PM1;PU %ld,%ld;\n%ld %ld M\n", h.x, h.y, p.x, p.y);
    } else {
      qm_report::spoolf(view, "%%HPGL2>PD %ld,%ld;\n%ld %ld L\n", h.x, h.y, p.x, p.y);
    }
  }
  qm_report::spoolLine(view, "%HPGL2>FP;");
  // The even-odd rule leaves a contour lying inside another one unfilled, as a hole.
  qm_report::spoolLine(view, "eofill");
  qm_report::spoolLine(view, "S");
  view->report.printed = 1;
}

// Compares without regard to case, and reads no further than the record's field size.
bool skippedSurfaceColour(const char* name) {
  const std::string colour = qm_field::text(name, sizeof(DisplaySurfaceRecord::fillColorName));
  return strcasecmp(colour.c_str(), "opaque") == 0 || strcasecmp(colour.c_str(), "background") == 0;
}

}  // namespace

// Chosen so that the next ordinary pen differs: the colour is empty, the mode is one writeMode
// does not know, and the line type is 0 rather than kSolid, which would make a solid line look
// already written.
void qmRp_ForgetPen() {
  qmRp_process.penColour[0] = '\0';
  qmRp_process.penLineType = 0;
  qmRp_process.penMode = -99;
  qmRp_process.penWidth = 0.0f;
}

void qmRp_LightenedColour(const ViewRecord* view, const char* colour, float rgb[3]) {
  getnamedcolor3p(qm_field::orEmpty(colour), &rgb[0], &rgb[1], &rgb[2]);
  // A density of 100 lifts nothing; 80 adds 0.2 to each component, so black becomes a dark grey.
  // Sums above 1 are cut to 1. computePage replaces a density of 0 by 100, since 0 would turn
  // every colour white.
  const float lift = 1.0f - static_cast<float>(view->report.colourDensity) / 100.0f;
  for (int i = 0; i < 3; ++i) rgb[i] = std::min(1.0f, rgb[i] + lift);
}

namespace {

// The colour lines of the last few colours: the line depends only on the
// three values and the locale's decimal point.
struct ColourLine {
  float rgb[3] = {};
  // 0 marks an unfilled slot; the lookup skips matching for a point character of 0, so such a slot
  // is not taken for a stored black.
  char point = 0;
  std::string bytes;
};
constexpr std::size_t kColourLinesKept = 8;
ColourLine colourLines[kColourLinesKept];
std::size_t nextColourLine = 0;

// The returned reference holds until its slot is overwritten by a later miss, so callers should
// use it at once, as qmRp_WriteColourLine does.
const std::string& colourLineOf(const float rgb[3]) {
  const char pointChar = qm_report::decimalPointChar();
  for (const ColourLine& kept : colourLines)
    if (pointChar != '\0' && kept.point == pointChar &&
        std::memcmp(kept.rgb, rgb, sizeof kept.rgb) == 0)
      return kept.bytes;
  ColourLine& line = colourLines[nextColourLine];
  nextColourLine = (nextColourLine + 1) % kColourLinesKept;
  char text[256];
  const int length = std::snprintf(text, sizeof text, "%1.3f %1.3f %1.3f K\n",
                                   static_cast<double>(rgb[0]), static_cast<double>(rgb[1]),
                                   static_cast<double>(rgb[2]));
  // snprintf returns the length it wanted, so it is limited to what the buffer holds; a negative
  // result gives an empty line.
  line.bytes.assign(text, length > 0 ? std::min<std::size_t>(length, sizeof text - 1) : 0);
  std::copy(rgb, rgb + 3, line.rgb);
  line.point = pointChar;
  return line.bytes;
}

}  // namespace

// `rgb` may be null; otherwise it receives the lightened components, not those of the named
// colour. The pen cache is not touched.
void qmRp_WriteColourLine(ViewRecord* view, const char* colour, float* rgb) {
  float lightened[3];
  qmRp_LightenedColour(view, colour, lightened);
  const std::string& line = colourLineOf(lightened);
  qm_report::spoolBytes(view, line.data(), line.size());
  if (rgb != nullptr) std::copy(lightened, lightened + 3, rgb);
}

// Compares with the cached pen and writes just the parts that differ, but repeats the width after
// any change. Anything that alters the pen in the spool by another route must call qmRp_ForgetPen,
// or later figures would be drawn with a stale pen.
void qmRp_SetPen(ViewRecord* view, const char* colour, std::int32_t lineType, float width,
                 float dashScale, short mode) {
  colour = qm_field::orEmpty(colour);
  ReportProcessState& pen = qmRp_process;
  const bool colourChanged = std::strcmp(colour, pen.penColour) != 0;
  const bool typeChanged = lineType != pen.penLineType;
  const bool modeChanged = mode != pen.penMode;
  if (colourChanged) writeColour(view, colour);
  if (typeChanged) writeLineType(view, lineType, dashScale);
  if (modeChanged) writeMode(view, mode);
  if (colourChanged || typeChanged || modeChanged || width != pen.penWidth)
    qm_report::spoolf(view, "%%HPGL2>PW%2.3f,1;\n%2.3f w\n", width, width);
  if (colourChanged) qm_field::fillTerminated(pen.penColour, colour);
  pen.penLineType = lineType;
  pen.penMode = mode;
  pen.penWidth = width;
}

void qmRp_DrawLine(ViewRecord* view, float x1, float y1, float x2, float y2, const char* colour,
                   std::int32_t lineType, float dashScale, float width, short mode) {
  if (view == nullptr || view->report.spool == nullptr) return;
  // qmRp_SetPen takes the width before the dash scale, the reverse of this function's own
  // parameters.
  qmRp_SetPen(view, colour, lineType, width, dashScale, mode);
  const ReportState& report = view->report;
  const HpglPoint h1 = hpglPoint(report, x1, y1), h2 = hpglPoint(report, x2, y2);
  const PostScriptPoint p1 = postScriptPoint(report, x1, y1), p2 = postScriptPoint(report, x2, y2);
  qm_report::spoolf(view, "%%HPGL2>PUPA %ld,%ld;PD %ld,%ld;\nn %ld %ld M %ld %ld L S\n", h1.x,
                    h1.y, h2.x, h2.y, p1.x, p1.y, p2.x, p2.y);
  // Records that the report has output; qmRp_Init and computePage set it back to 0.
  view->report.printed = 1;
}

void qmRp_PrintRectangle(ViewRecord* view, float x1, float y1, float x2, float y2,
                         const char* colour) {
  if (view == nullptr || view->report.spool == nullptr) return;
  // The corners run round the outline, so consecutive points share an edge; crossing them over
  // would fill two triangles instead.
  const float xs[4] = {x1, x2, x2, x1};
  const float ys[4] = {y1, y1, y2, y2};
  writeFilledFigure(
      view, colour, 4,
      [&](std::uint32_t i, float* x, float* y) {
        *x = xs[i];
        *y = ys[i];
      },
      [](std::uint32_t) { return false; });
}

// Returns 1 when the surface was written, and 0 when its colour is skipped, it has no edges or no
// spool is open.
int qmRp_PrintSurf(ViewRecord* view, const DisplaySurfaceRecord* surface) {
  if (view == nullptr || surface == nullptr || skippedSurfaceColour(surface->fillColorName))
    return 0;
  if (view->report.spool == nullptr || surface->edgeCount == 0 || surface->edges == nullptr)
    return 0;
  // One byte longer than the field, so that a name filling it completely still gets a terminator.
  char name[sizeof surface->fillColorName + 1];
  qm_field::fillTerminated(name, qm_field::within(surface->fillColorName,
                                                  sizeof surface->fillColorName));
  const DisplaySurfaceEdge* edges = surface->edges;
  writeFilledFigure(
      view, name, surface->edgeCount,
      [&](std::uint32_t i, float* x, float* y) {
        *x = edges[i].x;
        *y = edges[i].y;
      },
      [&](std::uint32_t i) { return edges[i].notDrawn == 1; });
  return 1;
}
