// Benchmark of surfaces on screen on a frame with GLX: 10^4 quadrilaterals
// or octagons through qmCAD_DrawSurf (projection, fill, edges), with and
// without line hatches, in one and in four windows; beside, in the same
// iteration, a plain loop that draws the same pixel polygons (GL_POLYGON,
// GLU tessellation for the octagons) and their edges with the same colours.
// Counters: time per surface and heap allocations per run after the first.
#include "bench_counters.h"
#include "bench_frame.h"
#include "bench_ratio.h"

#include "display_list.h"
#include "surface_display.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_fields.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <X11/Xlib.h>

#include <array>
#include <cmath>
#include <vector>

namespace surface_bench {

constexpr int kSurfaces = 10000;
// Bound of the corner arrays in BenchSurface and PlainPolygon. The loops that fill them do not
// check it, so a corners argument above 8 needs a larger value here.
constexpr int kMaxCorners = 8;

// The static is initialised by the lambda on the first call only, so the frame is opened once and
// a failure is remembered as well: later benchmark runs get the same answer without a second try.
bool frameReady() {
  static const bool ready = [] {
    static char program[] = "surface_bench";
    if (!talvo_bench::startDrawingFrame(program)) return false;
    DrawingParameters& z = zeichnung;
    z.DISPLAY_PEN_WIDTH = 0, z.OPENGL_Line_Opaque = 1, z.OPENGL_Surf_Opaque = 1;
    z.OPENGL_Aliasing = 0, z.OPENGL_Light = 0, z.OPENGL_USER_Light = 0, z.OPENGL_Depthtest = 0;
    z.OPENGL_Blending = 1, z.OPENGL_ShadingMode = 2, z.OPENGL_ProzTex = 0, z.OPENGL_Bitmaps = 0;
    z.DISPLAY_SURF_FILLED = 1, z.DISPLAY_SURF_GREYSCALED = 0, z.LineLength_DisplayLimit = 0;
    z.hatchParameters->showLineHatch = 1;
    talvosys.pickRecordSwitch = 0;
    // Line type 1 is the one that all edges and hatches here use; -1 sets all bits of its mask.
    xltype[1].mask32 = -1;
    return true;
  }();
  return ready;
}

// One surface of its own: edge array, descriptor and parameter block.
struct BenchSurface {
  DisplaySurfaceRecord record{};
  std::array<DisplaySurfaceEdge, kMaxCorners + 1> edges{};
  HatchParameters parameters{};
};

const char* const kColours[] = {"red", "grey80", "SteelBlue", "khaki"};

// 10^4 surfaces of `corners` corners about 1.6 m wide over a 100 m square,
// four fill colours in runs of 25.
std::vector<BenchSurface> makeSurfaces(int corners, bool hatched) {
  std::vector<BenchSurface> list(kSurfaces);
  std::uint32_t pixels[4];
  // Looked up once per colour, not per surface; pixels[c] belongs to kColours[c].
  for (int c = 0; c < 4; ++c) pixels[c] = fn_getcolor(kColours[c]);
  const std::uint32_t black = fn_getcolor("black");
  for (int i = 0; i < kSurfaces; ++i) {
    BenchSurface& s = list[static_cast<std::size_t>(i)];
    DisplaySurfaceRecord& r = s.record;
    // Surfaces 0 to 24 are red, 25 to 49 grey80, and 100 starts with red again.
    const int colour = (i / 25) % 4;
    qm_field::fillTerminated(r.fillColorName, kColours[colour]);
    r.fillColorPixel = pixels[colour];
    r.opacity = 100;
    r.c = 1;
    // The record points into its own BenchSurface, here and for the parameters below. A copied or
    // moved element would still point at the old one, so the vector gets its full size at the
    // start and must not grow afterwards.
    r.edges = s.edges.data();
    r.edges_ad = {1, sizeof(DisplaySurfaceEdge), {0, 0}, {0, kMaxCorners}, "bench.edges"};
    r.parameters = &s.parameters;
    r.edgeCount = static_cast<std::uint32_t>(corners);
    // Both coordinates depend on i modulo 100 only, so there are 100 different centres with 100
    // surfaces stacked on each: i = 1 and i = 101 both give (37.5, 53.5), and the same colour.
    const float cx = static_cast<float>((i * 37) % 100) + 0.5f;
    const float cy = static_cast<float>((i * 53) % 100) + 0.5f;
    for (int k = 0; k < corners; ++k) {
      // The half step turns the shape so that its sides lie flat: four corners stand at 45, 135,
      // 225 and 315 degrees. With the radius 0.8 used below, a square is about 1.13 wide and an
      // octagon about 1.48.
      const double angle = 2 * M_PI * (k + 0.5) / corners;
      DisplaySurfaceEdge& e = s.edges[static_cast<std::size_t>(k)];
      qm_field::fillTerminated(e.colorName, "black");
      e.colorPixel = black;
      e.pen = e.width = e.lineType = 1;
      e.x = cx + 0.8f * static_cast<float>(std::cos(angle));
      e.y = cy + 0.8f * static_cast<float>(std::sin(angle));
    }
    HatchParameters& h = s.parameters;
    // The only field that differs between the runs with and without hatches; size, angle and pen
    // are filled in both.
    h.Hatch_AutoMode = hatched ? 1 : 0;
    h.Hatch_Size = 0.25f, h.offsetFactor = 0.1f, h.Hatch_Angle = 0.6f;
    h.Hatch_Pen = h.Hatch_Width = h.Hatch_Linetype = 1;
    qm_field::fillTerminated(h.Hatch_OutlineColor, "black");
  }
  // Returning the vector hands over its heap buffer, so the elements stay where they are and the
  // pointers in the records stay valid.
  return list;
}

// Puts the same plan view into each window of the layout. It has to run before plainPolygons,
// which reads the scale and offsets set here.
void setLayout(short layout) {
  setzediefenstergroessen(&layout, 0);
  for (short w = 1; w <= zeichnung.windowCount; ++w) {
    zeichnung.currentWindow = w;
    objektmatrix(0, 0, 0);
    _ViewModel(kViewPlan, 0);
    WindowRecord& window = fenster[w];
    // Centres reach 99.5 and corners about 0.74 further, so 101 units on the shorter side hold the
    // upper end of the square. A window of 505 by 808 pixels gets 5 pixels per unit.
    window.scale = static_cast<float>(std::min(window.right - window.left, window.top - window.bottom)) / 101.0f;
    window.offsetX = window.left, window.offsetY = window.bottom;
  }
  zeichnung.currentWindow = 1;
}

// The plain loop's polygons: pixel corners per window, fill and edge colour.
struct PlainPolygon {
  // Three GLdouble per corner, the layout that both glVertex3dv and gluTessVertex read.
  std::array<std::array<GLdouble, 3>, kMaxCorners> corners;
  int count;
  std::uint32_t fill;
};

// Projects each surface once per window, so four windows give 40000 polygons. The work is done
// before the timing; the plain loop only draws.
std::vector<PlainPolygon> plainPolygons(const std::vector<BenchSurface>& list) {
  std::vector<PlainPolygon> out;
  for (short w = 1; w <= zeichnung.windowCount; ++w) {
    const WindowRecord& window = fenster[w];
    for (const BenchSurface& s : list) {
      PlainPolygon p{};
      p.count = static_cast<int>(s.record.edgeCount);
      p.fill = s.record.fillColorPixel;
      for (int k = 0; k < p.count; ++k) {
        const DisplaySurfaceEdge& e = s.edges[static_cast<std::size_t>(k)];
        // Cut to whole pixels: with offset 10 and scale 5, x = 38.066 gives 200.33 and becomes
        // 200. The casts to GLint in plainLoop therefore lose nothing.
        p.corners[static_cast<std::size_t>(k)] = {std::trunc(window.offsetX + window.scale * e.x),
                                                  std::trunc(window.offsetY + window.scale * e.y), 0};
      }
      out.push_back(p);
    }
  }
  return out;
}

// GLU calls back through plain function pointers with the GLAPIENTRY convention; these three pass
// its output on to OpenGL.
void GLAPIENTRY plainBegin(GLenum type) { glBegin(type); }
void GLAPIENTRY plainEnd() { glEnd(); }
void GLAPIENTRY plainVertex(void* vertex) { glVertex3dv(static_cast<GLdouble*>(vertex)); }

void plainLoop(std::vector<PlainPolygon>& list, GLUtesselator* tess) {
  std::uint32_t current = 0xFFFFFFFF;
  for (PlainPolygon& p : list) {
    if (p.fill != current) {
      float r = 0, g = 0, b = 0;
      getcolor3p(p.fill, &r, &g, &b);
      glColor4f(r, g, b, 1.0f);
      current = p.fill;
    }
    glNormal3f(0, 0, 1);
    // The octagons go through the tessellator; four corners are drawn directly as one convex
    // polygon.
    if (p.count > 4) {
      gluTessBeginPolygon(tess, nullptr);
      gluTessBeginContour(tess);
      // The corner is passed twice, as coordinates and as the pointer that plainVertex gets back.
      // GLU may read it until gluTessEndPolygon, so it must point into the list and not at a
      // temporary.
      for (int k = 0; k < p.count; ++k) gluTessVertex(tess, p.corners[k].data(), p.corners[k].data());
      gluTessEndContour(tess);
      gluTessEndPolygon(tess);
    } else {
      glBegin(GL_POLYGON);
      for (int k = 0; k < p.count; ++k) glVertex3dv(p.corners[k].data());
      glEnd();
    }
    glColor4f(0, 0, 0, 1);
    // The edges left black as the current colour, so the remembered fill no longer holds. With 0
    // here, the next non-zero fill is set again, even within a run of equal fills.
    current = 0;
    for (int k = 0; k < p.count; ++k) {
      const auto& a = p.corners[k];
      // The modulo closes the outline: for four corners, the last edge runs from corner 3 to
      // corner 0.
      const auto& b = p.corners[(k + 1) % p.count];
      glBegin(GL_LINES);
      glVertex3i(static_cast<GLint>(a[0]), static_cast<GLint>(a[1]), 0);
      glVertex3i(static_cast<GLint>(b[0]), static_cast<GLint>(b[1]), 0);
      glEnd();
    }
  }
  // Waits until OpenGL has finished, as redraw does, so that both times include the drawing itself
  // and not just the queuing of commands.
  glFinish();
}

// Args: corners (4 or 8), line hatches (0/1), window layout (1 or 4).
void BM_SurfaceRedraw(benchmark::State& state) {
  if (!frameReady()) {
    state.SkipWithError("no X display with GLX");
    return;
  }
  const int corners = static_cast<int>(state.range(0));
  std::vector<BenchSurface> surfaces = makeSurfaces(corners, state.range(1) != 0);
  setLayout(static_cast<short>(state.range(2)));
  // Needs the layout from the line above; polygons made earlier would have the pixels of the
  // previous windows.
  std::vector<PlainPolygon> plain = plainPolygons(surfaces);
  GLUtesselator* tess = gluNewTess();
  gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(plainBegin));
  gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(plainEnd));
  gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(plainVertex));
  glClearCanvas();
  const auto redraw = [&] {
    for (BenchSurface& s : surfaces) qmCAD_DrawSurf(nullptr, &s.record, kDrawNormal, 1, 1, 1);
    glFinish();
  };
  redraw();  // first use: work records, vertex store, point lists
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  for (auto _ : state) {
    timer.timeSubject(state, [&] {
      // Read inside the timed call, so that allocations of the plain loop and of the first redraw
      // stay out of the count.
      const long before = talvo_bench::newCalls.load();
      redraw();
      allocations += talvo_bench::newCalls.load() - before;
    });
    timer.timeBaseline([&] { plainLoop(plain, tess); });
  }
  gluDeleteTess(tess);
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  // The rate is surfaces times iterations over the manual time, and kInvert turns it into seconds
  // per surface. Four windows count as 40000 surfaces, so a redraw of 20 ms gives 5e-7, that is
  // 500 ns.
  state.counters["ns_per_surface"] = benchmark::Counter(
      static_cast<double>(kSurfaces) * static_cast<double>(state.range(2)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Eight runs, one per combination. The layout number also serves as the window count in
// ns_per_surface, so a new layout fits only if the two are equal.
BENCHMARK(BM_SurfaceRedraw)
    ->ArgsProduct({{4, 8}, {0, 1}, {1, 4}})
    ->ArgNames({"corners", "hatch", "layout"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace surface_bench
