// Texts on screen and texts as surfaces: a laid-out text (dtext) drawn
// glyph by glyph as filled outlines in every window that shows texts, its
// background area, each glyph contour written as a surface entity, and the
// placeholder label of an element. Glyph polygons are built in one buffer
// kept for the run: a text costs no allocation.
#include "display_list.h"
#include "drawing_font.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_fields.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"
#include "qm_work_records.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Room for one glyph polygon, grown once to MaximalTextPoints.
GlyphEdge* glyphEdgeBuffer() {
  // One static buffer serves all glyphs, so a polygon must be used up before the next glyph is
  // built, and growth may move the storage under an older pointer. The minimum of 1 keeps data()
  // non-null when MaximalTextPoints is 0.
  static std::vector<GlyphEdge> edges;
  const std::size_t room = static_cast<std::size_t>(std::max(MaximalTextPoints, 1));
  if (edges.size() < room) edges.resize(room);
  return edges.data();
}

// Kept apart from the glyph edge buffer because _drawglyph reads one while it fills the other;
// entry i of both is the same edge.
ProjectedEdge* projectedEdgeBuffer() {
  static std::vector<ProjectedEdge> edges;
  const std::size_t room = static_cast<std::size_t>(std::max(MaximalTextPoints, 1));
  if (edges.size() < room) edges.resize(room);
  return edges.data();
}

// Glyph polygon records a glyph needs: one per contour edge and two per
// joint between contours.
long glyphEdgesNeeded(const FontGlyph& glyph) {
  // Contours of 4, 4 and 3 edges need 11 + 2 * 2 = 15 records. chara2xpoints writes just that: 11
  // outline edges, one bridge before the second contour, two before the third and one at the end.
  long needed = 0;
  for (int c = 0; c < glyph.contourCount; ++c) needed += glyph.contours[c].pointCount;
  if (glyph.contourCount > 1) needed += 2L * (glyph.contourCount - 1);
  return needed;
}

WindowRecord& textWindow(int n) { return fenster[dim1(&fenster_ad, n)]; }

bool windowShowsTexts(int n) { return textWindow(n).dimensionsShown != 0; }

DisplaySurfaceEdge& surfaceEdge(int i) { return picsurf.edges[dim1(&picsurf.edges_ad, i)]; }

// Both bounds are inclusive, so 0 to 99 is room for 100 edges.
int surfaceEdgeRoom() { return picsurf.edges_ad.upper[1] - picsurf.edges_ad.lower[1] + 1; }

// Touches only the look of the edge. Coordinates from an earlier use of the record stay in it, so
// a caller that draws from x, y, z must set them itself.
void setSurfaceEdgeLook(DisplaySurfaceEdge& edge, const char* color, std::uint32_t pixel) {
  qm_field::fillFixed(edge.colorName, color);
  edge.colorPixel = pixel;
  edge.pen = 1;
  edge.width = 1;
  edge.lineType = 1;
}

// Every glyph of the laid-out text.
template <typename Each>
void forEachGlyph(Each each) {
  for (int l = 0; l < dtext.count; ++l) {
    const TextOutline& line = dtext.lines[l];
    for (int g = 0; g < line.count; ++g) {
      const TextGlyph& glyph = line.glyphs[g];
      // A character for which the font gives no outline is skipped, so the callback can rely on a
      // non-null outline.
      FontGlyph* outline = qm_GetGlyphOfCharacter(FFILE, glyph.code);
      if (outline != nullptr) each(glyph, outline);
    }
  }
}

// Works through the shared picsurf: generatedrawtextarea fills it, qmCAD_DrawSurf draws it.
// Nothing is drawn when filled areas are switched off or the area colour is "opaque" or
// "background" in any case of letters.
void drawTextArea(Widget widget, short mode) {
  if (zeichnung.DISPLAY_TEXTAREA_FILLED == 0) return;
  const char* area = pictext.areaColorName;
  if (strncasecmp(area, "opaque", sizeof pictext.areaColorName) == 0 ||
      strncasecmp(area, "background", sizeof pictext.areaColorName) == 0)
    return;
  // White becomes the drawing's background colour in pictext itself, and the pixel is looked up
  // again from the new name. Both must be in place before generatedrawtextarea copies them into
  // picsurf.
  if (strncasecmp(area, "white", sizeof pictext.areaColorName) == 0) {
    qm_field::fillFixed(pictext.areaColorName, zeichnung.backgroundColor);
    pictext.areaColorPixel = fn_getcolor(pictext.areaColorName);
  }
  generatedrawtextarea(widget);
  WindowRecord& window = textWindow(zeichnung.currentWindow);
  // The window record is changed in place, so the view number has to be put back after drawing or
  // the window would stay on view 1.
  const std::int16_t view = window.viewNumber;
  window.viewNumber = 1;  // the area is already in the view plane
  qmCAD_DrawSurf(widget, &picsurf, mode, 1, 1, 0);
  window.viewNumber = view;
  // The glyphs use the same picsurf next; emptying it keeps the four area corners out of later
  // drawing.
  picsurf.edgeCount = 0;
}

// With at most one window the glyphs are drawn without asking whether it shows texts. In
// single-window mode only the current window is asked; otherwise each glyph goes to every window
// that shows texts before the next glyph is taken.
void drawGlyphs(Widget widget, short mode) {
  const short current = zeichnung.currentWindow;
  forEachGlyph([&](const TextGlyph& glyph, FontGlyph* outline) {
    const auto draw = [&] {
      _drawglyph(widget, outline, glyph.x, glyph.y, glyph.scale, glyph.sine, glyph.cosine, mode);
    };
    if (zeichnung.windowCount <= 1) {
      draw();
    } else if (talvosys.singleWindow != 0) {
      if (windowShowsTexts(current)) draw();
    } else {
      for (short w = 1; w <= zeichnung.windowCount; ++w) {
        if (!windowShowsTexts(w)) continue;
        // _drawglyph takes its scale from the current window, so the global number has to be
        // switched before each draw and restored after the loop.
        zeichnung.currentWindow = w;
        draw();
      }
      zeichnung.currentWindow = current;
    }
  });
}

void glyphsToSurfaces(ArrayDescriptor* surfaces_ad, std::int32_t* surfaces) {
  forEachGlyph([&](const TextGlyph& glyph, FontGlyph* outline) {
    // char2solid takes sine, cosine and then the scale, while _drawglyph takes the scale first.
    // All are floats, so the compiler would not notice a swap.
    char2solid(outline, glyph.code, glyph.x, glyph.y, glyph.sine, glyph.cosine, glyph.scale,
               surfaces_ad, surfaces);
  });
}

}  // namespace

// Lays the text out into dtext, which both branches then read. Action 0 draws, action 1 writes
// surfaces, and any other value stops after the layout. Cosine comes before sine here, the reverse
// of the glyph functions below.
void qmCAD_DrawText(Widget widget, float x, float y, char* text, float cosine, float sine,
                    float glyphScale, short action, ArrayDescriptor* surfaces_ad,
                    std::int32_t* surfaces, short mode) {
  text2dtext(text, x, y, cosine, sine, glyphScale);
  if (action == 0) {
    // The area goes first so that the glyphs are painted over it.
    drawTextArea(widget, mode);
    drawGlyphs(widget, mode);
  } else if (action == 1) {
    glyphsToSurfaces(surfaces_ad, surfaces);
  }
}

// Turns the contours into one connected chain of edges, rotated about the glyph origin but not yet
// scaled or moved. The return value is the number of contours, 0 for a glyph that cannot be used;
// the number of edges is left in picsurf.edgeCount. The caller's array must hold MaximalTextPoints
// records.
std::int32_t chara2xpoints(const FontGlyph* glyph, GlyphEdge* edges, float sine, float cosine) {
  // Cleared before the checks, so a rejected glyph does not leave the previous glyph's count
  // behind.
  picsurf.edgeCount = 0;
  if (glyph == nullptr || glyph->contourCount <= 0 || glyph->contours == nullptr) return 0;
  // The loops below write without a bounds check, so the whole polygon is measured first.
  if (glyphEdgesNeeded(*glyph) > MaximalTextPoints) {
    char text[120];
    std::snprintf(text, sizeof text, "chara2xpoints: Das Zeichen %d hat zu viele Punkte.",
                  glyph->characterCode);
    ctrace(1, text);
    return 0;
  }
  // With sine 1 and cosine 0 the point (0.5, 0) becomes (180, 0) and is turned to (0, 180).
  const auto place = [&](double px, double py, float& x, float& y) {
    const float sx = static_cast<float>(360.0 * px), sy = static_cast<float>(360.0 * py);
    x = cosine * sx - sine * sy;
    y = sine * sx + cosine * sy;
  };
  std::uint32_t count = 0;
  // Both flags mark a joint between contours, which char2solid takes as the end of a contour;
  // outline edges carry 0.
  const auto bridge = [&](float x0, float y0, float x1, float y1) {
    edges[count++] = GlyphEdge{x0, y0, x1, y1, 1, 1};
  };
  float anchorX = 0, anchorY = 0, endX = 0, endY = 0;
  for (int c = 0; c < glyph->contourCount; ++c) {
    const GlyphContour& contour = glyph->contours[c];
    float startX = 0, startY = 0;
    place(contour.x[0], contour.y[0], startX, startY);
    // The anchor is the end of the first contour. The second contour is reached straight from it;
    // each later one first goes back to the anchor and then out again, so the chain never breaks.
    if (c == 1) bridge(anchorX, anchorY, startX, startY);
    if (c > 1) {
      bridge(endX, endY, anchorX, anchorY);
      bridge(anchorX, anchorY, startX, startY);
    }
    float lastX = startX, lastY = startY;
    // The last index is included: a contour with pointCount 4 has points 0 to 4 and gives four
    // edges.
    for (int p = 1; p <= contour.pointCount; ++p) {
      float x = 0, y = 0;
      place(contour.x[p], contour.y[p], x, y);
      edges[count++] = GlyphEdge{lastX, lastY, x, y, 0, 0};
      lastX = x, lastY = y;
    }
    endX = lastX, endY = lastY;
    if (c == 0) anchorX = lastX, anchorY = lastY;
  }
  // Leads from the last contour back to the anchor, so every way out has its way back. A single
  // contour has no joints.
  if (glyph->contourCount > 1) bridge(endX, endY, anchorX, anchorY);
  picsurf.edgeCount = count;
  return glyph->contourCount;
}

void _drawglyph(Widget widget, FontGlyph* glyph, float x, float y, float glyphScale, float sine,
                float cosine, short mode) {
  std::int32_t px = 0, py = 0;
  functionmodel2screen_short(&x, &y, &px, &py);
  // The decision rests on the glyph's origin alone, not on the extent of its outline.
  if (functiongetclipquadrant_short(px, py) != 0) return;
  const float d = glyphScale * textWindow(zeichnung.currentWindow).scale;
  // Texts too small to read become a single point. With d = 0.02 the compared size is 5.12, so a
  // limit of 6 gives a point and a limit of 5 the outline. Without text parameters the limit is 0
  // and the outline is drawn.
  if (static_cast<float>(zeichnung.textParameters != nullptr
                             ? zeichnung.textParameters->TextSize_DisplayLimit
                             : 0) > 256.0f * d) {
    if (mode == kDrawTextsOnly) return;
    const std::uint32_t colour = zeichnung.DISPLAY_LINE_MONOCHROM != 0
                                     ? zeichnung.layerForegroundPixel
                                     : pictext.textColorPixel;
    shpoint(px, py, colour, 1);
    return;
  }
  GlyphEdge* edges = glyphEdgeBuffer();
  // The second test catches a glyph whose contours hold no edges.
  if (chara2xpoints(glyph, edges, sine, cosine) == 0 || picsurf.edgeCount == 0) return;
  // The look of each edge is stored in picsurf, so the polygon is cut to the room there.
  const int count = std::min(static_cast<int>(picsurf.edgeCount), surfaceEdgeRoom());
  qm_field::fillFixed(picsurf.fillColorName, pictext.textColorName);
  picsurf.fillColorPixel = pictext.textColorPixel;
  ProjectedEdge* projected = projectedEdgeBuffer();
  for (int i = 0; i < count; ++i) {
    const GlyphEdge& e = edges[i];
    // Coordinates are cut toward zero: px 100, d 0.5 and x0 25 give 112.5 and so pixel 112.
    // Neighbouring edges share the same end value and therefore land on the same pixel, which
    // keeps the chain connected.
    projected[i] = ProjectedEdge{static_cast<std::int32_t>(std::trunc(px + d * e.x0)),
                                 static_cast<std::int32_t>(std::trunc(py + d * e.y0)),
                                 0,
                                 static_cast<std::int32_t>(std::trunc(px + d * e.x1)),
                                 static_cast<std::int32_t>(std::trunc(py + d * e.y1)),
                                 0,
                                 e.bridge,
                                 e.secondBridge};
    setSurfaceEdgeLook(surfaceEdge(i), pictext.outlineColorName, pictext.outlineColorPixel);
  }
  picsurf.edgeCount = static_cast<std::uint32_t>(count);
  qmCAD_DrawSurf2D(widget, &picsurf, projected, mode, 0, 1, 1, 1);
  picsurf.edgeCount = 0;
}

// Leaves the area as a four-cornered surface in picsurf for the caller to draw and to empty again.
void generatedrawtextarea(Widget) {
  qm_field::fillFixed(picsurf.fillColorName, pictext.areaColorName);
  picsurf.fillColorPixel = pictext.areaColorPixel;
  picsurf.opacity = 100;
  if (picsurf.parameters != nullptr) picsurf.parameters->Hatch_AutoMode = 0;
  float xs[4], ys[4];
  // Mode 132 takes the four corners stored as x, y pairs, corner 2 from entries 4 and 5. Other
  // modes use the upright box: minimum (0, 0) and maximum (10, 4) give (0, 0), (10, 0), (10, 4),
  // (0, 4).
  if (pictext.areaMode == 132) {
    for (int i = 0; i < 4; ++i) xs[i] = dtext.corners[2 * i], ys[i] = dtext.corners[2 * i + 1];
  } else {
    const float bx[4] = {dtext.minX, dtext.maxX, dtext.maxX, dtext.minX};
    const float by[4] = {dtext.minY, dtext.minY, dtext.maxY, dtext.maxY};
    std::copy(bx, bx + 4, xs);
    std::copy(by, by + 4, ys);
  }
  for (int i = 0; i < 4; ++i) {
    DisplaySurfaceEdge& edge = surfaceEdge(i);
    // The records are reused, so the old contents are wiped before look and position are set.
    edge = DisplaySurfaceEdge{};
    setSurfaceEdgeLook(edge, "opaque", fn_getcolor("opaque"));
    edge.x = xs[i], edge.y = ys[i], edge.z = 0;
  }
  picsurf.edgeCount = 4;
}

// Gathers the edges of one contour in the work arrays and has them written as a surface at each
// bridge, so a glyph with three contours gives up to three surfaces.
void char2solid(const FontGlyph* glyph, char32_t, float x, float y, float sine, float cosine,
                float glyphScale, ArrayDescriptor* surfaces_ad, std::int32_t* surfaces) {
  resetkoorzaehler();
  GlyphEdge* edges = glyphEdgeBuffer();
  if (chara2xpoints(glyph, edges, sine, cosine) == 0) return;
  const int count = static_cast<int>(picsurf.edgeCount);
  // The edges go into the work arrays from here on, so picsurf must not keep their count.
  picsurf.edgeCount = 0;
  const int room = std::min(koor_ad.upper[1], linep_ad.upper[1]);
  for (int i = 0; i < count; ++i) {
    const GlyphEdge& e = edges[i];
    // Two bridges in a row, as before a third contour, cause a second call with an empty range,
    // which writes nothing.
    if (e.bridge != 0) {
      char2solidschreibeflaeche(surfaces_ad, surfaces);
      continue;
    }
    // Each edge takes two points and one line; the smaller of both array bounds limits them.
    if (talvosys.pointRangeEnd + 2 > room) continue;
    if (talvosys.lineRangeEnd == 0) {
      talvosys.pointRangeStart = 1;
      talvosys.lineRangeStart = 1;
    }
    // Points are not shared between edges: the first edge uses points 1 and 2, the second 3 and 4.
    const int a = talvosys.pointRangeEnd + 1, b = a + 1;
    workPoint(a) = ModelPoint{x + glyphScale * e.x0, y + glyphScale * e.y0, 0};
    workPoint(b) = ModelPoint{x + glyphScale * e.x1, y + glyphScale * e.y1, 0};
    talvosys.pointRangeEnd = static_cast<std::int16_t>(b);
    talvosys.lineRangeEnd = static_cast<std::int16_t>(talvosys.lineRangeEnd + 1);
    WorkLine& line = workLine(talvosys.lineRangeEnd);
    line = WorkLine{};
    line.startPoint = static_cast<std::int16_t>(a);
    line.endPoint = static_cast<std::int16_t>(b);
    qm_field::fillFixed(line.color, pictext.outlineColorName);
    qm_field::fillFixed(line.secondColor, pictext.textColorName);
    line.opacity = 100;
    line.layer = static_cast<std::uint8_t>(zeichnung.Layer);
    line.pen = 1;
    line.width = 1;
    line.lineType = 1;
  }
  // A glyph with one contour has no bridge, so its surface is written here. After several contours
  // the closing bridge has already done it.
  char2solidschreibeflaeche(surfaces_ad, surfaces);
}

// Writes the gathered lines as one surface and, if a list is given, notes its record number there.
// Without a list the surface is still written.
void char2solidschreibeflaeche(ArrayDescriptor* surfaces_ad, std::int32_t* surfaces) {
  if (talvosys.lineRangeEnd >= talvosys.lineRangeStart && talvosys.lineRangeStart >= 1) {
    const std::int32_t record = functionaddnewsurf_lng(APPLICATION_NORMAL_SURFACE, 0, 255,
                                                       "t2s=1;", &linep_ad, linep, &koor_ad, koor);
    if (record > 0 && surfaces_ad != nullptr && surfaces != nullptr) {
      // Element 0 holds the count and the numbers follow from 1: with a count of 3 the new record
      // goes to element 4. When the list is full, the surface exists but is not listed.
      std::int32_t& listed = surfaces[dim1(surfaces_ad, 0)];
      if (listed + 1 <= surfaces_ad->upper[1]) {
        listed += 1;
        surfaces[dim1(surfaces_ad, listed)] = record;
      } else {
        ctrace(1, "char2solidschreibeflaeche: Die Flächenliste ist voll.");
      }
    }
  }
  // Done even when nothing was written, so the next contour starts with empty ranges.
  resetkoorzaehler();
}

// Puts a line between the two points into the work arrays, fills pictext, packs it into attribut
// and reads it back through holetext before writing. Returns 0 when holetext fails, else 1.
std::int32_t platzhaltertext(Widget widget, const std::int32_t* displayRecord, const char* text,
                             const float* height, const float* x1, const float* y1,
                             const float* z1, const float* x2, const float* y2,
                             const float* z2) {
  resetkoorzaehler();
  workPoint(1) = ModelPoint{*x1, *y1, *z1};
  workPoint(2) = ModelPoint{*x2, *y2, *z2};
  WorkLine& line = workLine(1);
  line = WorkLine{};
  line.startPoint = 1;
  line.endPoint = 2;
  qm_field::fillFixed(line.color, "opaque");
  qm_field::fillFixed(line.secondColor, "opaque");
  line.width = 1;
  line.lineType = 1;
  line.pen = 0;
  // The ranges must match the two points and one line entered by hand above.
  talvosys.pointRangeStart = 1, talvosys.pointRangeEnd = 2;
  talvosys.lineRangeStart = 1, talvosys.lineRangeEnd = 1;

  static const TextParameters none{};
  const TextParameters& settings =
      zeichnung.textParameters != nullptr ? *zeichnung.textParameters : none;
  TextRecord& r = pictext;
  r.height = *height;
  r.text1Position[0] = 0.5f, r.text1Position[1] = 0, r.text1Position[2] = 0;
  std::fill(std::begin(r.text2Position), std::end(r.text2Position), 0.0f);
  r.placementFlag = 0;
  r.reference1[0] = *x1, r.reference1[1] = *y1, r.reference1[2] = *z1;
  r.reference2[0] = *x2, r.reference2[1] = *y2, r.reference2[2] = *z2;
  r.areaMode = 0;
  // The bit 0x80 is set in 149 (128 + 21), so newAlignment in holetext passes it on unchanged.
  r.alignment = 149;
  r.scaleFactor = static_cast<std::int16_t>(zeichnung.Dimension_ReferenceScale);
  r.dimensionValue = 0;
  r.generation3Value = 0;
  qm_field::fillFixed(r.text1, text);
  qm_field::fillFixed(r.text2, "");
  qm_field::fillFixed(r.fontName, settings.Text_Font);
  qm_field::fillFixed(r.textColorName, settings.Text_FillColor);
  qm_field::fillFixed(r.outlineColorName, settings.Text_OutlineColor);
  qm_field::fillFixed(r.areaColorName, settings.Text_AreaColor);
  r.areaOffset = settings.Text_Area_Offset;
  r.lineDistance = settings.Text_LineDistance;

  // Must follow the last change to the record, since holetext rebuilds pictext from this string.
  qm_field::fillFixed(attribut, CreateDimTextAttributString(&pictext));
  cadindex.geometryKind = GEOMETRY_LINE;
  // With this type holetext falls back on the text settings, not on those for dimensions.
  cadindex.applicationType = APPLICATION_TEXT;
  cadindex.flags = 0;
  cadindex.detailView = 0;
  cadindex.layer = 1;
  // holetext reads no further than this length; a shorter one left from another element would cut
  // items off.
  cadindex.attributeLength = static_cast<std::int32_t>(strnlen(attribut, sizeof attribut));
  // Also supplies what was not set above, such as text lengths and colour pixels.
  if (holetext(widget) == 0) return 0;
  writepictext(widget, "platzhaltertext", *displayRecord);
  return 1;
}
