// Lines and texts of the plot: whether a display line is plotted, its
// colour, its pen as a width in millimetres and its line type as a dash
// mask, clipped to the region and put on the paper with its end symbols;
// the texts of dimensions and text entries as filled glyphs. A plain line
// costs no allocation: the end-symbol rows are kept for the run.
#include "plot_output.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "geometry.h"
#include "picking.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_report.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_window_records.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace plot_lines {
namespace {

constexpr const char* kSource = "plot_lines.cpp";
// Report width units per millimetre of pen (30 / 25.45).
constexpr double kWidthPerMillimetre = 30 * 0.03929273084479371;
// Indexed by pen - 1, so pens 1 to 7 have an entry. qmPlt_Getstiftdicke4mm checks the range before
// it indexes.
constexpr std::array<float, 7> kPenWidths = {0.13f, 0.18f, 0.25f, 0.35f, 0.5f, 0.75f, 1.0f};
constexpr float kDefaultWidth = 0.25f;
constexpr float kShortestLine = 0.00001f;
// Highest row number, not the row count: rows run from 0 to 1024, so symbolRows allocates 1025
// rows of 2 columns, 2050 records.
constexpr int kSymbolRows = 1024;
constexpr std::size_t kColourSize = sizeof(DisplayLineRecord::colorName);

// The length limit lets this compare a fixed-size colour field that is filled to its last byte and
// has no terminator. Upper and lower case count as equal.
bool isColour(const char* colour, const char* name) {
  return strncasecmp(colour, name, kColourSize) == 0;
}

bool invisibleColour(const char* colour) {
  return isColour(colour, "opaque") || isColour(colour, "background");
}

// Hands out the live record, not a copy; textoutlineplot relies on this when it changes viewNumber
// for a moment.
WindowRecord& plotWindow() { return fenster[dim1(&fenster_ad, zeichnung.currentWindow)]; }

bool windowShowsTexts() { return plotWindow().dimensionsShown != 0; }

bool textsSwitchedOn() {
  return zeichnung.textParameters != nullptr && zeichnung.textParameters->Flag_UseText != 0;
}

// AdjustOutlineLineColor into a buffer of kColourSize + 1 bytes.
void adjustedColour(const char* colour, char* out) {
  qm_field::fillTerminated(out, kColourSize + 1, colour);
  // Invisible colours must keep their names here, because lineplot recognises lines to leave out
  // by name; turned into "Black" they would be plotted. White stays white as well, while "red",
  // for example, becomes "Black".
  if (zeichnung.DISPLAY_LINE_MONOCHROM != 0 && !invisibleColour(out) && !isColour(out, "white"))
    std::strcpy(out, "Black");
}

// The colour of a pen in pen-colour mode; null for the default pen and
// pens without a colour slot.
const char* penColour(std::uint8_t pen) {
  if (pen == 255 || pen >= sizeof zeichnung.PEN_COLOR / sizeof zeichnung.PEN_COLOR[0]) return nullptr;
  return zeichnung.PEN_COLOR[pen].name;
}

// The colour a display line or surface edge is plotted in.
void lineColour(const char* own, std::uint8_t pen, bool glyph, char* out) {
  // The order sets the precedence: a grouped entry is red whatever its pen, then comes the pen
  // colour, then the line's own colour. A pen colour is taken as it stands, as the monochrome
  // setting acts only in adjustedColour.
  if (IsGrouped(currentDisplayEntry().index.flags) != 0) {
    std::strcpy(out, "red");
    return;
  }
  const char* byPen = zeichnung.PEN_COLOR_FLAG != 0 && !glyph ? penColour(pen) : nullptr;
  if (byPen != nullptr)
    qm_field::fillTerminated(out, kColourSize + 1, byPen);
  else
    adjustedColour(own, out);
}

// The end-symbol rows (columns 0 start, 1 end), made once.
DisplayLineRecord* symbolRows(ArrayDescriptor* rows_ad) {
  static std::unique_ptr<DisplayLineRecord[]> rows;
  // If the allocation fails the pointer stays null, so the next line with an end symbol tries
  // again. The rows are shared by successive calls, so their contents are good only until the next
  // symbol is generated.
  if (!rows) rows.reset(new (std::nothrow) DisplayLineRecord[(kSymbolRows + 1) * 2]);
  *rows_ad = ArrayDescriptor{2, sizeof(DisplayLineRecord), {0, 0, 0}, {0, kSymbolRows, 1}, "symbol"};
  return rows.get();
}

// The size of the current line's end symbols: its own text record's, or
// the size stored with the line.
float symbolSize() {
  // With a text position the size comes from the current text record, so that record must have
  // been read for this line before; domainlineplot does this through readTextRecord.
  TextRecord& text = currentTextRecord();
  const DisplayLineRecord& current = currentLineRecord();
  if (current.textPosition > 0) return static_cast<float>(text.scaleFactor) * text.height;
  return current.symbolSize;
}

// Expects the line's ends on the paper and its direction in dx, dy. The kind of symbol and its
// size are not passed in but taken from the current line record, so a caller that wants no symbols
// must clear endSymbol there first.
void drawEndSymbols(ViewRecord* view, float x1, float y1, float x2, float y2, float dx, float dy,
                    const char* colour, std::int32_t mask, float dashScale, float width) {
  const DisplayLineRecord& current = currentLineRecord();
  const std::uint8_t kind = current.endSymbol;
  if (!(kind >= 1 && kind <= 4) && kind != 6 && kind != 10) return;
  ArrayDescriptor rows_ad{};
  DisplayLineRecord* rows = symbolRows(&rows_ad);
  if (rows == nullptr) {
    qm_Error(QM_ERR_MEMORY, "", kSource, "lineplot", __LINE__);
    return;
  }
  std::int32_t count = 0;
  Generate2DSymbol(kind, &rows_ad, rows, &count, symbolSize());
  // Kinds 1 to 4 are drawn at both ends, 6 at the start and 10 at the end.
  const bool atStart = kind <= 4 || kind == 6, atEnd = kind <= 4 || kind == 10;
  const double scale = qmPlt_state.plotScale;
  // The second bound keeps the index inside the allocated rows should the generator report a
  // larger count.
  for (int i = 1; i <= count && i <= kSymbolRows; ++i) {
    for (int column = 0; column < 2; ++column) {
      if ((column == 0 && !atStart) || (column == 1 && !atEnd)) continue;
      const DisplayLineRecord& s = rows[dim2(&rows_ad, i, column)];
      const float ax = column == 0 ? x1 : x2, ay = column == 0 ? y1 : y2;
      // Scales the symbol point, turns it by the line's direction and moves it to the line's end.
      // With dx = 0, dy = 1 and scale 1, point (2, 1) lands at (ax - 1, ay + 2). Both ends use the
      // same direction, so the rows of column 1 must already be laid out for the far end.
      const auto px = [&](float x, float y) { return static_cast<float>(ax + scale * (x * dx - y * dy)); };
      const auto py = [&](float x, float y) { return static_cast<float>(ay + scale * (x * dy + y * dx)); };
      qmRp_DrawLine(view, px(s.x1, s.y1), py(s.x1, s.y1), px(s.x2, s.y2), py(s.x2, s.y2), colour,
                    mask, dashScale, width, 2);
    }
  }
}

// The text `which` (1 or 2) of the current text record placed and drawn;
// text 1 is converted to single bytes with its escapes decoded first.
void plotText(Widget widget, ViewRecord* view, int which) {
  TextRecord& textRecord = currentTextRecord();
  DisplayLineRecord& current = currentLineRecord();
  char* text = which == 1 ? textRecord.text1 : textRecord.text2;
  const std::size_t size = which == 1 ? sizeof textRecord.text1 : sizeof textRecord.text2;
  // strnlen stops at the field's size, since a full text field has no terminator. The length is
  // stored in the record even when it is 0 and nothing is drawn.
  const std::size_t length = strnlen(text, size);
  (which == 1 ? textRecord.text1Length : textRecord.text2Length) = static_cast<std::int16_t>(length);
  if (length == 0) return;
  // The calls below take a writable char pointer, so they get a copy and the text in the record
  // stays as it is.
  std::string copy(text, length);
  const float* at = which == 1 ? textRecord.text1Position : textRecord.text2Position;
  const DisplayLineRecord saved = current;
  float x = 0, y = 0, cosine = 1, sine = 0, size2 = 0, glyphScale = 0;
  const bool placed =
      CalculateTextPosition(copy.data(), at[0], at[1], at[2], &x, &y, &cosine, &sine, &size2,
                            &glyphScale) != 0;
  // Leaves out a text placed 10000 or more from the origin in x or y. A NaN coordinate fails the
  // comparison too and is left out the same way.
  if (placed && std::fabs(x) < 10000 && std::fabs(y) < 10000)
    textoutlineplot(widget, view, copy.data(), x, y, cosine, sine, glyphScale);
  current = saved;
}

// Reads the current line's text record and decodes the escapes of text 1.
void readTextRecord() {
  TextRecord& text = currentTextRecord();
  const DisplayLineRecord& current = currentLineRecord();
  gettextrecord(&current.textPosition);
  // convertfromascii works in place, so it runs on a terminated copy. The result goes back into
  // the fixed field, and the length is counted again because decoding can change it.
  std::string converted(text.text1, strnlen(text.text1, sizeof text.text1));
  convertfromascii(converted.data());
  qm_field::fillFixed(text.text1, converted.c_str());
  text.text1Length = static_cast<std::int16_t>(strnlen(text.text1, sizeof text.text1));
}

// Projects the two points (x, y, z each) in place: on success the callers take the picture
// coordinates from p[0], p[1], p[3] and p[4]. Pass a copy if the spatial coordinates are still
// needed.
bool visibleInPicture(float p[6]) {
  return functiontransformline2bildebene_short(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) != 0;
}

// The two reference lines of a dimension, from the line's ends to its
// reference points.
void plotReferenceLines(ViewRecord* view, const DisplayLineRecord& line) {
  TextRecord& text = currentTextRecord();
  DisplayLineRecord& current = currentLineRecord();
  if (currentDisplayEntry().index.displayKind != DISPLAY_KIND_DIMENSION || !windowShowsTexts())
    return;
  if (text.kind <= 1) return;
  const float* r1 = text.reference1;
  const float* r2 = text.reference2;
  if (r1[0] + r1[1] + r1[2] == 0.0f && r2[0] + r2[1] + r2[2] == 0.0f) return;
  gettextrecord(&current.textPosition);
  // lineplot draws end symbols from the current line record, so without this the reference lines
  // would get the dimension's symbols. The caller, domainlineplot, puts the record back
  // afterwards.
  current.endSymbol = 0;
  const char* colour = IsGrouped(currentDisplayEntry().index.flags) != 0 ? "red" : "grey80";
  const float ends[2][6] = {{line.x1, line.y1, line.z1, r1[0], r1[1], r1[2]},
                            {line.x2, line.y2, line.z2, r2[0], r2[1], r2[2]}};
  for (const auto& end : ends) {
    // A line end that coincides with its reference point needs no line; the other end is still
    // handled.
    if (functionlinienlaenge3d_sng(&end[0], &end[1], &end[2], &end[3], &end[4], &end[5]) == 0.0f) continue;
    float p[6] = {end[0], end[1], end[2], end[3], end[4], end[5]};
    if (!visibleInPicture(p)) continue;
    lineplot(view, &p[0], &p[1], &p[3], &p[4], colour, 1, 1, 1, kPlotNormal);
  }
}

}  // namespace
}  // namespace plot_lines


float qmPlt_Getstiftdicke4mm(std::int16_t pen, std::int16_t widthFactor) {
  // A pen or factor out of range gives the default whatever the other value is: pen 8 with factor
  // 3 yields 0.25, not 0.75. In range, pen 5 with factor 2 yields 0.5 * 2 = 1.0.
  if (pen < 1 || pen > 7 || widthFactor < 1 || widthFactor > 3) return plot_lines::kDefaultWidth;
  return plot_lines::kPenWidths[static_cast<std::size_t>(pen - 1)] * static_cast<float>(widthFactor);
}

char* AdjustOutlineLineColor(const char* colour) {
  char out[plot_lines::kColourSize + 1];
  plot_lines::adjustedColour(qm_field::orEmpty(colour), out);
  return qm_StrAlloc("AdjustOutlineLineColor", out);
}

// Returns -1 for a line to be plotted and 0 otherwise. Text carriers and lines marked
// kPlotNotShown fail at the first test, which is how domainlineplot plots a text without its
// carrier line.
short functionlinienfreigabe_short(char kind) {
  const DisplayLineRecord& current = currentLineRecord();
  if (kind != kPlotNormal && kind != kPlotDimension) return 0;
  if (plot_lines::invisibleColour(current.colorName) || current.pen == 0) return 0;
  if (currentDisplayEntry().index.applicationType == APPLICATION_DIMENSION &&
      !plot_lines::windowShowsTexts())
    return 0;
  return -1;
}

void lineplot(ViewRecord* view, float* x1, float* y1, float* x2, float* y2, const char* colour,
              std::int16_t pen, std::int16_t lineType, std::int16_t widthFactor, char) {
  // Must come before the hidden-layer step: that step replaces the name with "grey80", and an
  // invisible line would then be plotted in grey.
  if (plot_lines::invisibleColour(colour)) return;
  if (qmPlt_state.hiddenLayer != 0) colour = "grey80";
  // Clips the caller's coordinates in place, so they may differ after the call. Direction, length
  // and paper position below are taken from the clipped line.
  if (functiondocliplinefloat_short(x1, y1, x2, y2) == 0) return;
  // The line type is used as an index into xltype, so a number outside the table drops the line
  // before the lookup.
  if (lineType < xltype_ad.lower[1] || lineType > xltype_ad.upper[1]) return;
  float dx = 0, dy = 0, length = 0;
  if (functionvektorparameter2d_short(x1, y1, x2, y2, &dx, &dy, &length) == 0 ||
      length < plot_lines::kShortestLine)
    return;
  // Pen 3 with factor 2 is 0.25 * 2 = 0.5 mm, times about 1.179 gives a width of about 0.589
  // report units.
  const float width =
      static_cast<float>(qmPlt_Getstiftdicke4mm(pen, widthFactor) * plot_lines::kWidthPerMillimetre);
  const LineType& type = xltype[dim1(&xltype_ad, lineType)];
  const std::int32_t mask = type.mask32;
  const auto dashScale = static_cast<float>(type.width);
  const float px1 = plotPaperX(*x1), py1 = plotPaperY(*y1);
  const float px2 = plotPaperX(*x2), py2 = plotPaperY(*y2);
  qmRp_DrawLine(view, px1, py1, px2, py2, colour, mask, dashScale, width, 2);
  plot_lines::drawEndSymbols(view, px1, py1, px2, py2, dx, dy, colour, mask, dashScale, width);
}

void domainlineplot(Widget widget, ViewRecord* view) {
  DisplayLineRecord& current = currentLineRecord();
  // The steps below work on the shared current line record and may change it. This copy restores
  // it after the text and at the end, and supplies the spatial ends for the reference lines.
  const DisplayLineRecord saved = current;
  char kind = kPlotNormal;
  if (current.textPosition > 0) {
    plot_lines::readTextRecord();
    const DisplayIndexRecord entry = currentDisplayEntry().index;
    if (entry.applicationType == APPLICATION_DIMENSION)
      kind = entry.displayKind == DISPLAY_KIND_DIMENSION ? kPlotDimension : kPlotNormal;
    else if (entry.applicationType == APPLICATION_TEXT)
      kind = kPlotTextCarrier;
    if (entry.applicationType == APPLICATION_DIMENSION ||
        entry.applicationType == APPLICATION_TEXT) {
      if (plot_lines::windowShowsTexts() && plot_lines::textsSwitchedOn()) {
        textplot(widget, view);
        current = saved;
      } else {
        // With its texts not shown, a dimension or text entry does not plot its line either, since
        // functionlinienfreigabe_short refuses this kind.
        kind = kPlotNotShown;
      }
    }
  }
  float p[6] = {current.x1, current.y1, current.z1, current.x2, current.y2, current.z2};
  if (functionlinienfreigabe_short(kind) != 0 && plot_lines::visibleInPicture(p)) {
    char colour[plot_lines::kColourSize + 1];
    plot_lines::lineColour(current.colorName, current.pen, false, colour);
    lineplot(view, &p[0], &p[1], &p[3], &p[4], colour, current.pen, current.lineType,
             current.width, kind);
  }
  // Comes after the line itself because plotReferenceLines clears endSymbol in the current record,
  // which the line above still needs.
  if (current.textPosition > 0) plot_lines::plotReferenceLines(view, saved);
  current = saved;
}

void textplot(Widget widget, ViewRecord* view) {
  const DisplayLineRecord& current = currentLineRecord();
  if (current.textPosition <= 0) return;
  plot_lines::readTextRecord();
  plot_lines::plotText(widget, view, 1);
  plot_lines::plotText(widget, view, 2);
}

// Lays the text out into dtext, draws the text area if wanted, then builds each glyph's outline in
// the shared current surface record and sends it through domainsurfplot. The area goes first so
// that the glyphs lie on top of it.
void textoutlineplot(Widget widget, ViewRecord* view, char* text, float x, float y,
                     float cosine, float sine, float glyphScale) {
  TextRecord& textRecord = currentTextRecord();
  DisplaySurfaceRecord& surface = currentSurfaceRecord();
  if (FFILE == nullptr) return;
  text2dtext(text, x, y, cosine, sine, glyphScale);
  if (zeichnung.DISPLAY_TEXTAREA_FILLED != 0 && !plot_lines::invisibleColour(textRecord.areaColorName)) {
    WindowRecord& window = plot_lines::plotWindow();
    const std::int16_t viewNumber = window.viewNumber;
    window.viewNumber = 1;  // the area lies in the picture plane already
    generatedrawtextarea(widget);
    domainsurfplot(widget, view, &surface, 1, 0);
    window.viewNumber = viewNumber;
  }
  const std::size_t room = static_cast<std::size_t>(std::max(MaximalTextPoints, 1));
  for (int l = 0; l < dtext.count; ++l) {
    const TextOutline& line = dtext.lines[l];
    for (int g = 0; g < line.count; ++g) {
      const TextGlyph& glyph = line.glyphs[g];
      FontGlyph* outline = qm_GetGlyphOfCharacter(FFILE, glyph.code);
      // A character without a glyph in the font is left out; the rest of the text goes on.
      if (outline == nullptr) continue;
      std::unique_ptr<GlyphEdge[]> edges(new (std::nothrow) GlyphEdge[room]);
      if (!edges) {
        qm_Error(QM_ERR_MEMORY, "", plot_lines::kSource, "textoutlineplot", __LINE__);
        return;
      }
      const HeldSurfaceRecord held;
      // The edge count is read after chara2xpoints has run, so the order of the two tests matters.
      if (chara2xpoints(outline, edges.get(), glyph.sine, glyph.cosine) != 0 && surface.edgeCount > 0) {
        const int room2 = surface.edges_ad.upper[1] - surface.edges_ad.lower[1] + 1;
        // Limits the outline to the surface's edge array: with bounds 0 to 999 and 1200 edges,
        // 1000 are used. The reduced count is stored below so that domainsurfplot reads just the
        // edges filled here.
        const int count = std::min(static_cast<int>(surface.edgeCount), room2);
        qm_field::fillFixed(surface.fillColorName, textRecord.textColorName);
        for (int i = 0; i < count; ++i) {
          const GlyphEdge& e = edges[static_cast<std::size_t>(i)];
          DisplaySurfaceEdge& edge = surface.edges[dim1(&surface.edges_ad, i)];
          edge = DisplaySurfaceEdge{};
          qm_field::fillFixed(edge.colorName, textRecord.outlineColorName);
          // The outline was already given the glyph's sine and cosine, so scale and offset remain:
          // glyph.x = 10, scale 0.5 and x0 = 4 give 12.
          edge.x = glyph.x + glyph.scale * e.x0;
          edge.y = glyph.y + glyph.scale * e.y0;
          edge.z = 0;
          // A bridge joins two contours of a glyph. It stays in the path for the fill, but
          // surfplot draws no outline along it.
          edge.notDrawn = e.bridge;
          edge.pen = edge.width = edge.lineType = 1;
        }
        surface.edgeCount = static_cast<std::uint32_t>(count);
        // Projection is 0 because the points already lie in the picture plane. With the glyph flag
        // set, domainsurfplot does not cut at the region: a glyph with a corner outside it is left
        // out whole.
        domainsurfplot(widget, view, &surface, 0, 1);
      }
    }
  }
}
