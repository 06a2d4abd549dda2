// Surfaces of the plot: a display surface projected into the picture
// plane, cut at the region by the evaluation's cut box when it crosses the
// region's border, and each piece filled, outlined and hatched on the
// paper. The glyphs and text areas of plot_lines.cpp come here too. A
// failed allocation skips the surface with a message; the plot goes on.
#include "plot_output.h"

#include "construction_commands.h"
#include "display_entries.h"
#include "hidden_records.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "surface_display.h"
#include "picking.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_report.h"
#include "qm_work_records.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace plot_surfaces {
namespace {

constexpr const char* kSource = "plot_surfaces.cpp";
constexpr std::size_t kColourSize = sizeof(DisplaySurfaceEdge::colorName);
// Room row 4 needs beyond the surface's own edges: the border pieces the
// cut adds.
constexpr int kBorderColumns = 500;
// WorkLine byte that carries a chained segment's not-drawn flag.
constexpr int kDrawFlagByte = 0;
// Crossings of one side of the region the cut box sorts (its crossing list
// holds 500).
constexpr int kMaxSideCrossings = 500;
constexpr const char* kTooManyEdges = "Die Anzahl der Flächenkanten ist zu groß.";

bool isColour(const char* colour, const char* name) {
  return strncasecmp(colour, name, kColourSize) == 0;
}

// A surface record owning its edges and its parameter block.
struct OwnedSurface {
  DisplaySurfaceRecord record{};
  std::unique_ptr<DisplaySurfaceEdge[]> edges;
  std::unique_ptr<HatchParameters> parameters;

  // Room for `count` edges and a copy of the header and parameters of
  // `from`; false when memory runs out.
  bool make(const DisplaySurfaceRecord& from, std::uint32_t count) {
    record = from;
    edges.reset(new (std::nothrow) DisplaySurfaceEdge[count == 0 ? 1 : count]());
    if (!edges) return false;
    if (from.parameters != nullptr) {
      parameters.reset(new (std::nothrow) HatchParameters(*from.parameters));
      if (!parameters) return false;
    }
    record.edges = edges.get();
    record.parameters = parameters.get();
    record.edges_ad = ArrayDescriptor{1, sizeof(DisplaySurfaceEdge), {0, 0}, {0, static_cast<int>(count) - 1}, "piece"};
    if (count == 0) record.edges_ad.upper[1] = 0;
    record.edgeCount = count;
    return true;
  }
  DisplaySurfaceEdge& edge(std::uint32_t i) { return edges[i]; }
};

const DisplaySurfaceEdge& edgeOf(const DisplaySurfaceRecord& s, std::uint32_t i) {
  return s.edges[dim1(&s.edges_ad, static_cast<int>(i))];
}

int outCode(float x, float y) {
  const PlotState& r = qmPlt_state;
  return (x < r.xmin ? 8 : x > r.xmax ? 4 : 0) | (y < r.ymin ? 2 : y > r.ymax ? 1 : 0);
}

bool whollyInside(const DisplaySurfaceRecord& s) {
  for (std::uint32_t i = 0; i < s.edgeCount; ++i) {
    const DisplaySurfaceEdge& e = edgeOf(s, i);
    if (outCode(e.x, e.y) != 0) return false;
  }
  return true;
}

// True when no edge can reach the region: both ends beyond one side.
bool noEdgeReachesRegion(const DisplaySurfaceRecord& s) {
  const std::uint32_t n = s.edgeCount;
  for (std::uint32_t i = 0; i < n; ++i) {
    const DisplaySurfaceEdge& a = edgeOf(s, i);
    const DisplaySurfaceEdge& b = edgeOf(s, (i + 1) % n);
    if ((outCode(a.x, a.y) & outCode(b.x, b.y)) == 0) return false;
  }
  return true;
}

// Even-odd over all edges (bridges between contours run there and back).
bool encloses(const DisplaySurfaceRecord& s, float x, float y) {
  bool inside = false;
  const std::uint32_t n = s.edgeCount;
  for (std::uint32_t i = 0; i < n; ++i) {
    const DisplaySurfaceEdge& a = edgeOf(s, i);
    const DisplaySurfaceEdge& b = edgeOf(s, (i + 1) % n);
    if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

void copyColour(char* to, const char* from) { std::memcpy(to, from, kColourSize); }

// Fills, outlines and hatches one piece; the hatch unless a glyph.
void drawPiece(Widget widget, ViewRecord* view, DisplaySurfaceRecord* piece, short glyph) {
  surfplot(view, piece, glyph, 1);
  if (glyph != 0 || !qmCAD_HatchShown(*piece)) return;
  const DisplaySurfaceRecord* hatch = qmCAD_DrawHatch(widget, piece);
  if (hatch != nullptr) surfplot(view, hatch, 0, 0);
}

// The region rectangle as the piece of a surface that encloses it: filled
// and hatched, no outline.
void drawRegionPiece(Widget widget, ViewRecord* view, const DisplaySurfaceRecord& surface) {
  OwnedSurface piece;
  if (!piece.make(surface, 4)) {
    qm_Error(QM_ERR_MEMORY, "", kSource, "domainsurfplot", __LINE__);
    return;
  }
  const PlotState& r = qmPlt_state;
  const float xs[4] = {r.xmin, r.xmax, r.xmax, r.xmin}, ys[4] = {r.ymin, r.ymin, r.ymax, r.ymax};
  for (std::uint32_t i = 0; i < 4; ++i) {
    DisplaySurfaceEdge& e = piece.edge(i);
    e = edgeOf(surface, 0);
    qm_field::fillFixed(e.colorName, kColourSize, "opaque");
    e.x = xs[i], e.y = ys[i], e.z = 0;
    e.notDrawn = 1;
  }
  drawPiece(widget, view, &piece.record, 0);
}

// The edge work array kantearray for one cut; the former one comes back
// when the scope ends.
class CutWorkArray {
 public:
  explicit CutWorkArray(int columns)
      : saved_(kantearray), savedAd_(kantearray_ad),
        edges_(static_cast<EdgeRecord*>(std::calloc(4 * static_cast<std::size_t>(columns), sizeof(EdgeRecord)))) {
    if (edges_ == nullptr) return;
    kantearray = edges_;
    kantearray_ad = ArrayDescriptor{2, static_cast<int>(sizeof(EdgeRecord)), {0, 1, 1}, {0, 4, columns}, "kantearray"};
  }
  ~CutWorkArray() {
    if (edges_ == nullptr) return;
    std::free(edges_);
    kantearray = saved_;
    kantearray_ad = savedAd_;
  }
  CutWorkArray(const CutWorkArray&) = delete;
  CutWorkArray& operator=(const CutWorkArray&) = delete;
  bool ok() const { return edges_ != nullptr; }

 private:
  EdgeRecord* saved_;
  ArrayDescriptor savedAd_;
  EdgeRecord* edges_;
};

void prepareCut(const DisplaySurfaceRecord& s) {
  const PlotState& r = qmPlt_state;
  boxparameter = TileBox{r.xmin, r.ymin, r.xmax, r.ymax};
  TruncBox.pair[1].y = r.ymin, TruncBox.pair[2].x = r.xmin;
  TruncBox.pair[3].y = r.ymax, TruncBox.pair[4].x = r.xmax;
  plane = PlaneRecord{};
  plane.a = s.a, plane.b = s.b, plane.c = s.c, plane.d = s.d;
  copyColour(plane.fillColorName, s.fillColorName);
  plane.pictureMinX = s.boxMinX, plane.pictureMinY = s.boxMinY;
  plane.pictureMaxX = s.boxMaxX, plane.pictureMaxY = s.boxMaxY;
  const std::uint32_t n = s.edgeCount;
  for (std::uint32_t i = 0; i < n; ++i) {
    const DisplaySurfaceEdge& a = edgeOf(s, i);
    const DisplaySurfaceEdge& b = edgeOf(s, (i + 1) % n);
    EdgeRecord& e = workEdge(1, static_cast<int>(i) + 1);
    e = EdgeRecord{};
    e.flags = a.notDrawn != 0 ? EDGE_INVISIBLE : 0;
    copyColour(e.lineColorName, a.colorName);
    copyColour(e.fillColorName, s.fillColorName);
    e.pen = a.pen, e.lineType = a.lineType, e.width = a.width;
    e.x1 = a.x, e.y1 = a.y, e.z1 = a.z;
    e.x2 = b.x, e.y2 = b.y, e.z2 = b.z;
  }
  modul_newkantencount = static_cast<std::int16_t>(n);
}

ChainSegment segmentOf(const EdgeRecord& e) {
  ChainSegment s{};
  s.x1 = e.x1, s.y1 = e.y1, s.z1 = e.z1;
  s.x2 = e.x2, s.y2 = e.y2, s.z2 = e.z2;
  std::memcpy(s.line.color, e.lineColorName, sizeof s.line.color);
  s.line.pen = e.pen, s.line.lineType = e.lineType, s.line.width = e.width;
  s.line.reserved[kDrawFlagByte] = (e.flags & EDGE_INVISIBLE) != 0 ? 1 : 0;
  return s;
}

bool continues(const ChainSegment& previous, const ChainSegment& next) {
  return previous.x2 == next.x1 && previous.y2 == next.y1 && previous.z2 == next.z1;
}

// Draws the chained segments first..last - 1 as one piece.
void drawChain(Widget widget, ViewRecord* view, const DisplaySurfaceRecord& surface,
               const ChainSegment* chain, int first, int last) {
  OwnedSurface piece;
  if (!piece.make(surface, static_cast<std::uint32_t>(last - first))) {
    qm_Error(QM_ERR_MEMORY, "", kSource, "domainsurfplot", __LINE__);
    return;
  }
  for (int k = first; k < last; ++k) {
    const ChainSegment& s = chain[k];
    DisplaySurfaceEdge& e = piece.edge(static_cast<std::uint32_t>(k - first));
    e = DisplaySurfaceEdge{};
    copyColour(e.colorName, s.line.color);
    e.pen = s.line.pen, e.lineType = s.line.lineType, e.width = s.line.width;
    e.x = s.x1, e.y = s.y1, e.z = s.z1;
    e.notDrawn = s.line.reserved[kDrawFlagByte];
  }
  drawPiece(widget, view, &piece.record, 0);
}

// True when the line of one side of the region crosses more edges than
// the cut box can sort.
bool tooManyCrossings(const DisplaySurfaceRecord& s) {
  const PlotState& r = qmPlt_state;
  int crossings[4] = {};
  const std::uint32_t n = s.edgeCount;
  for (std::uint32_t i = 0; i < n; ++i) {
    const DisplaySurfaceEdge& a = edgeOf(s, i);
    const DisplaySurfaceEdge& b = edgeOf(s, (i + 1) % n);
    const float sides[4][3] = {{r.ymin, a.y, b.y}, {r.xmin, a.x, b.x}, {r.ymax, a.y, b.y}, {r.xmax, a.x, b.x}};
    for (int k = 0; k < 4; ++k)
      if (std::min(sides[k][1], sides[k][2]) <= sides[k][0] && sides[k][0] <= std::max(sides[k][1], sides[k][2]))
        ++crossings[k];
  }
  return std::max({crossings[0], crossings[1], crossings[2], crossings[3]}) > kMaxSideCrossings;
}

// Cuts the surface at the region and draws every piece of the cut.
void cutAndDraw(Widget widget, ViewRecord* view, const DisplaySurfaceRecord& surface) {
  if (tooManyCrossings(surface)) {
    qm_Info(4, "", kTooManyEdges);
    return;
  }
  const int n = static_cast<int>(surface.edgeCount);
  CutWorkArray work(n + 2 + kBorderColumns);
  if (!work.ok()) {
    qm_Error(QM_ERR_MEMORY, "", kSource, "domainsurfplot", __LINE__);
    return;
  }
  prepareCut(surface);
  // A piece that does not fit row 4 is reported there and skipped.
  if (generatecutboxsurface(widget, 1, 0) == 0) return;
  int count = modul_newkantencount;
  if (count <= 0) return;
  const std::size_t size = static_cast<std::size_t>(count) + 1;
  std::unique_ptr<ChainSegment[]> segments(new (std::nothrow) ChainSegment[size]);
  std::unique_ptr<ChainSegment[]> chain(new (std::nothrow) ChainSegment[size]);
  if (!segments || !chain) {
    qm_Error(QM_ERR_MEMORY, "", kSource, "_truncsurfacewithbox", __LINE__);
    return;
  }
  for (int k = 1; k <= count; ++k) segments[static_cast<std::size_t>(k)] = segmentOf(workEdge(4, k));
  const ArrayDescriptor list_ad{1, sizeof(ChainSegment), {0, 0}, {0, count}, "linienwurm"};
  short closed = 0;
  linienwurm(&list_ad, segments.get(), &list_ad, chain.get(), &closed, 1, &count, 1);
  int first = 1;
  for (int k = 2; k <= count + 1; ++k) {
    if (k <= count && continues(chain[static_cast<std::size_t>(k - 1)], chain[static_cast<std::size_t>(k)]))
      continue;
    drawChain(widget, view, surface, chain.get(), first, k);
    first = k;
  }
}

// The plotted fill of a surface by the fill settings.
void fillColour(const char* own, bool glyph, char* out) {
  const bool fillOn = zeichnung.DISPLAY_SURF_FILLED != 0;
  const bool grey = zeichnung.DISPLAY_SURF_GREYSCALED != 0;
  qm_field::fillTerminated(out, kColourSize + 1, own);
  if (isColour(out, "opaque")) return;
  if (isColour(out, "white")) {
    if (!fillOn && !glyph) std::strcpy(out, "opaque");
    return;
  }
  if (fillOn) {
    if (grey)
      qm_field::fillTerminated(out, kColourSize + 1, setPixelName2GreyName(out));
    else if (zeichnung.DISPLAY_LINE_MONOCHROM != 0 && glyph)
      std::strcpy(out, "black");
    if (isColour(out, "background")) std::strcpy(out, "white");
    return;
  }
  if (!glyph)
    std::strcpy(out, "opaque");
  else if (grey)
    qm_field::fillTerminated(out, kColourSize + 1, setPixelName2GreyName(out));
}

// The colour edge `e` of a piece is drawn in.
void edgeColour(const DisplaySurfaceEdge& e, bool grouped, short glyph, char* out) {
  if (grouped) {
    std::strcpy(out, "red");
    return;
  }
  qm_field::fillTerminated(out, kColourSize + 1, e.colorName);
  if (isColour(out, "opaque")) return;
  const bool penColours = zeichnung.PEN_COLOR_FLAG != 0 && glyph == 0 && e.pen >= 1 &&
                          e.pen < sizeof zeichnung.PEN_COLOR / sizeof zeichnung.PEN_COLOR[0];
  const char* colour = penColours ? zeichnung.PEN_COLOR[e.pen].name : AdjustOutlineLineColor(out);
  qm_field::fillTerminated(out, kColourSize + 1, colour);
}

}  // namespace
}  // namespace plot_surfaces


void domainsurfplot(Widget widget, ViewRecord* view, DisplaySurfaceRecord* surface,
                    short projection, short glyph) {
  if (surface == nullptr || surface->edgeCount == 0) return;
  if (projection != 0) {
    for (std::uint32_t i = 0; i < surface->edgeCount; ++i) {
      DisplaySurfaceEdge& e = surface->edges[dim1(&surface->edges_ad, static_cast<int>(i))];
      if (functiontransformpoint2bildebene_short(&e.x, &e.y, &e.z) == 0) return;
      e.z = 0;
    }
  }
  qmCAD_CalcPicsurfPlaneParameter(surface);
  qmCAD_CalcPicsurfBoundingBox(surface);
  if (plot_surfaces::whollyInside(*surface)) {
    plot_surfaces::drawPiece(widget, view, surface, glyph);
    return;
  }
  if (glyph != 0 || surface->edgeCount == 1) return;
  if (plot_surfaces::noEdgeReachesRegion(*surface)) {
    const PlotState& r = qmPlt_state;
    if (plot_surfaces::encloses(*surface, (r.xmin + r.xmax) / 2, (r.ymin + r.ymax) / 2))
      plot_surfaces::drawRegionPiece(widget, view, *surface);
    return;
  }
  plot_surfaces::cutAndDraw(widget, view, *surface);
}

void surfplot(ViewRecord* view, const DisplaySurfaceRecord* piece, short glyph, short fill) {
  if (piece == nullptr || piece->edgeCount == 0) return;
  const std::uint32_t n = piece->edgeCount;
  plot_surfaces::OwnedSurface paper;
  if (!paper.make(*piece, n)) {
    qm_Error(QM_ERR_MEMORY, "", plot_surfaces::kSource, "surfplot", __LINE__);
    return;
  }
  const bool grouped = IsGrouped(currentDisplayEntry().index.flags) != 0;
  const bool hidden = qmPlt_state.hiddenLayer != 0;
  char fillName[plot_surfaces::kColourSize + 1];
  if (grouped)
    qm_field::fillTerminated(fillName, sizeof fillName, piece->fillColorName);
  else
    plot_surfaces::fillColour(qm_field::text(piece->fillColorName, plot_surfaces::kColourSize).c_str(), glyph != 0, fillName);
  if (hidden && !plot_surfaces::isColour(fillName, "opaque")) std::strcpy(fillName, "grey80");
  qm_field::fillFixed(paper.record.fillColorName, plot_surfaces::kColourSize, fillName);
  for (std::uint32_t i = 0; i < n; ++i) {
    DisplaySurfaceEdge& e = paper.edge(i);
    e = plot_surfaces::edgeOf(*piece, i);
    e.x = plotPaperX(e.x), e.y = plotPaperY(e.y), e.z = 0;
    // One path for the fill: bridges between contours run there and back,
    // so the even-odd fill needs no contour breaks.
    e.notDrawn = 0;
  }
  if (fill != 0) qmRp_PrintSurf(view, &paper.record);
  DisplayLineRecord& current = currentLineRecord();
  const DisplayLineRecord line = current;
  current.endSymbol = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const DisplaySurfaceEdge& from = plot_surfaces::edgeOf(*piece, i);
    if (from.notDrawn != 0) continue;
    const DisplaySurfaceEdge& to = plot_surfaces::edgeOf(*piece, (i + 1) % n);
    char colour[plot_surfaces::kColourSize + 1];
    plot_surfaces::edgeColour(from, grouped, glyph, colour);
    if (hidden && !plot_surfaces::isColour(colour, "opaque") && !plot_surfaces::isColour(colour, "background"))
      std::strcpy(colour, "grey80");
    float x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
    lineplot(view, &x1, &y1, &x2, &y2, colour, from.pen, from.lineType, from.width, kPlotNormal);
  }
  current = line;
}
