// Surfaces on screen: a display surface (and its hatch) projected into each
// window, filled and outlined. The fill goes through OpenGL (lit, blended by
// the fill code, tessellated above four points, textured by "txt=") or
// through Xlib (even-odd); the edges go through the screen-line primitive,
// which writes their pick records. Each redraw runs this once per surface
// and window: the projected outline, the X point list and the tessellation
// vertex store are kept and only grow.
#include "surface_display.h"

#include "display_list.h"
#include "drawing_records.h"
#include "geometry.h"
#include "render_textures.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_textures.h"
#include "qm_trace.h"
#include "qm_attrib.h"
#include "record_io.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

namespace {
namespace surface_output {

// Names this source in the read-failure place of `entryAttribute` and the error report of
// `tessellatedFill`.
constexpr const char* kSurfaceSource = "tlv4visu-surf";
// The value is exact as a float and fits a 32-bit integer, so the cast in `toPixel` stays in
// range.
constexpr float kPixelLimit = 1073741824.0f;  // 2^30
// The drawing-context memory holds opacities in percent for lines; a fill
// stores its fill code above this mark, so that a line of equal colour and
// opacity never counts as the fill's context (their alphas differ).
constexpr float kFillOpacityMark = 1000.0f;

// Projected outline and X point list, kept from surface to surface.
std::vector<ProjectedEdge> projected;
// Both vectors may be longer than the current outline, because a larger surface left them so. Pass
// the edge count along and do not rely on `size()`.
std::vector<XPoint> xPoints;

// A colour name equal to `name`, ignoring case (a fixed field of 20).
bool named(const char (&field)[20], std::string_view name) {
  // The field's characters are lowered but `name` is not, so callers must pass it in lower case.
  const std::string_view text = qm_field::within(field, sizeof field);
  if (text.size() != name.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != name[i]) return false;
  return true;
}

// An edge with one of these names is drawn with colour rule 0 in `qmCAD_DrawSurf2D`.
bool invisibleName(const char (&field)[20]) {
  return named(field, "opaque") || named(field, "background");
}

// Clamping comes first because casting a float beyond the integer range is undefined. The cast
// cuts towards zero: 10.9 becomes 10 and -0.5 becomes 0.
std::int32_t toPixel(float value) {
  return static_cast<std::int32_t>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

// The result depends on `zeichnung.currentWindow` at the moment of the call. `qmCAD_DrawSurf`
// steps that number from 1 through the windows, so do not keep the reference across a change of
// window.
WindowRecord& surfaceWindow() { return fenster[dim1(&fenster_ad, zeichnung.currentWindow)]; }

bool helpLineEntry() { return picindex.applicationType == APPLICATION_HELP_LINE; }

// The fill pixel of a surface by draw mode, colour rule and settings.
std::uint32_t fillPixel(const DisplaySurfaceRecord& surface, short mode, short colorRule,
                        bool glyph) {
  const DrawingParameters& z = zeichnung;
  // The first four modes force a pixel, whatever the selection or colour rule says. Normal and
  // pick drawing go on to the rules below, and an unlisted mode keeps the surface's own pixel.
  switch (mode) {
    case kDrawErase: return z.canvasBackgroundPixel;
    case kDrawHighlight: return z.surfaceHighlightPixel;
    case kDrawForeground: return z.canvasForegroundPixel;
    case kDrawPassive: return zeichnung.layerForegroundPixel;
    case kDrawNormal:
    case kDrawPick: break;
    default: return surface.fillColorPixel;
  }
  // Selection is tested before the colour rule, so a selected entry is highlighted even under rule
  // 0.
  if ((picindex.flags & INDEX_SELECTED) != 0) return z.surfaceHighlightPixel;
  if (colorRule == 0) return z.canvasBackgroundPixel;
  // Rule 1 is the one that applies the grey, glyph and background adjustments; rules other than 0
  // and 1 take the stored pixel as it is.
  if (colorRule != 1) return surface.fillColorPixel;
  std::uint32_t pixel = surface.fillColorPixel;
  // With grey display a glyph takes the plain foreground instead of a grey value, and help lines
  // keep their colour.
  if (z.DISPLAY_SURF_GREYSCALED != 0 && !helpLineEntry()) {
    int brightness = 0;
    pixel = glyph ? z.canvasForegroundPixel
                  : static_cast<std::uint32_t>(setPixel2Grey(surface.fillColorPixel, &brightness));
  } else if (glyph && pixel == z.canvasBackgroundPixel) {
    // A glyph in the canvas background colour could not be seen, so it changes to the foreground.
    pixel = z.canvasForegroundPixel;
  }
  // This test stands last so that a fill named "background" overrides both the grey value and the
  // glyph's foreground.
  if (named(surface.fillColorName, "background")) pixel = z.canvasBackgroundPixel;
  return pixel;
}

// --- Texture of a fill ----------------------------------------------------------

// Set while a bitmap texture is bound for the current fill.
bool textureBound = false;

// The entry's attribute text from the display list's attribute file.
std::array<char, QM_ATTRIBUTE_SIZE> entryAttribute() {
  // The buffer starts zeroed and at most its size less one is read, so the text stays terminated
  // even when the attribute is longer.
  std::array<char, QM_ATTRIBUTE_SIZE> text{};
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::size_t>(picindex.attributeLength), text.size() - 1);
  record_io::seek(talvosys.satHandle, picindex.attributeOffset,
                  record_io::Stop{kSurfaceSource, "_SetAttributes", __LINE__});
  // A failed read may leave part of the buffer filled; cutting it to an empty text keeps that part
  // out of the attribute search.
  if (!record_io::readBytes(talvosys.satHandle, text.data(), static_cast<long>(length)))
    text[0] = '\0';
  return text;
}

// A model point of the texture frame in window pixels, as the edge points.
void projectToPixels(const WindowRecord& window, float* p) {
  // Works in place on three consecutive floats. The depth is scaled but gets no window offset,
  // exactly as in `_ProjectAndDrawSurf`; the two must stay alike or the texture shifts against its
  // surface.
  transform2bildebene(&p[0], &p[1], &p[2]);
  p[0] = static_cast<float>(toPixel(window.offsetX + window.scale * p[0]));
  p[1] = static_cast<float>(toPixel(window.offsetY + window.scale * p[1]));
  p[2] = static_cast<float>(toPixel(window.scale * p[2]));
}

// Binds the bitmap texture with a placement from its three projected
// reference points onto the unit frame on the next matrix level.
void bindBitmapTexture(const BitmapTexture& texture) {
  const WindowRecord& window = surfaceWindow();
  std::array<float, 9> frame{};
  // Values 5 to 13 are nine floats, read as three points of three coordinates.
  std::copy(texture.values + 5, texture.values + 14, frame.begin());
  for (int i = 0; i < 3; ++i) projectToPixels(window, &frame[3 * i]);
  // The pixel distance from the first to the second reference point becomes one unit of the
  // texture: at 200 pixels the factor is 0.005.
  const float distance = std::hypot(frame[3] - frame[0], frame[4] - frame[1], frame[5] - frame[2]);
  // Reference points that fall together on screen give no scale. Returning here leaves
  // `textureBound` false, so the surface is filled without the bitmap.
  if (distance <= 0) return;
  const float factor = 1.0f / distance;
  short level = 0, inverseLevel = 0;
  if (generiereplazierungsmatrix(frame[0], frame[1], frame[2], frame[3], frame[4], frame[5],
                                 frame[6], frame[7], frame[8], 0, 0, 0, 1, 0, 0, 0, 1, 0, factor,
                                 factor, factor, 0, &level, &inverseLevel) == 0)
    return;
  // `gldotheclipsurf` has saved the former level before this call and puts it back after the fill.
  talvosys.matrixLevel = level;
  // Modulating multiplies the texture by the fill colour, so the white that `_SetAttributes` sets
  // for unselected fills lets the bitmap's own colours through.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, texture.texture);
  qmGL_EnableBitmapTexture(1);
  textureBound = true;
}

// Changes colour and opacity but binds nothing: `textureBound` stays false and the vertices get no
// texture coordinates.
void applyProceduralTexture(const BitmapTexture& texture) {
  const TextureRecord* procedural = _qmCad_GetTexture(texture.name);
  // A selected entry keeps the highlight colour that `_SetAttributes` has just set.
  if (procedural == nullptr || (picindex.flags & INDEX_SELECTED) != 0) return;
  // The more transparent of the two settings wins: a drawing opacity of 0.8 with a transparency of
  // 0.3 gives 0.7.
  const float alpha = std::min(zeichnung.OPENGL_Surf_Opaque, 1.0f - procedural->transparency);
  glColor4f(procedural->red, procedural->green, procedural->blue, alpha);
  set_light_anteil(procedural->red, procedural->green, procedural->blue, alpha);
  ActualColor = -1;  // the context no longer holds the fill's colour
}

void applyTexture(Widget widget) {
  const auto text = entryAttribute();
  std::array<char, QM_ATTRIBUTE_SIZE> definition{};
  // Without a "txt=" entry the fill keeps the colour already set.
  if (qmCAD_GetAtrib1V(text.data(), "txt=", definition.data()) == 0) return;
  BitmapTexture* texture = glx_GetBitmapTextur(widget, definition.data());
  if (texture == nullptr || texture->found == 0) return;
  // Each kind has its own switch in the drawing settings; with that switch off the surface is
  // filled plain.
  if (texture->kind == 1 && zeichnung.OPENGL_Bitmaps != 0) bindBitmapTexture(*texture);
  else if (texture->kind == 2 && zeichnung.OPENGL_ProzTex != 0) applyProceduralTexture(*texture);
}

// --- OpenGL fill ----------------------------------------------------------------

struct Tessellation {
  // Made at the first tessellated fill and kept for the later ones.
  GLUtesselator* tessellator = nullptr;
  // GLU holds pointers into this array until the polygon ends, so it must not be resized between
  // begin and end.
  std::vector<double> store;                 // three doubles per outline point
  // A deque leaves its elements in place when it grows at the end; a vector could move vertices
  // whose addresses GLU already holds.
  std::deque<std::array<double, 3>> joined;  // vertices made where edges cross
};

Tessellation tessellation;

void texturedVertex(float x, float y, float z) {
  if (!textureBound) return;
  // The parameters are copies, so the transform does not touch the caller's vertex. It turns
  // window pixels into the texture frame, whose x and y serve as texture coordinates.
  transform(&x, &y, &z);
  glTexCoord2f(x, y);
}

// The source vertices and weights go unused, since a joined point needs just its position: normal
// and colour are the same over the whole surface.
void GLAPIENTRY combineVertex(GLdouble coordinates[3], void*[4], GLfloat[4], void** out) {
  tessellation.joined.push_back({coordinates[0], coordinates[1], coordinates[2]});
  *out = tessellation.joined.back().data();
}

// Errors go to the trace and do not stop the fill.
void GLAPIENTRY tessellationError(GLenum code) {
  ctrace(1, reinterpret_cast<const char*>(gluErrorString(code)));
}

void GLAPIENTRY beginPrimitive(GLenum type) { glBegin(type); }
void GLAPIENTRY endPrimitive() { glEnd(); }
// Receives the pointer given to `gluTessVertex`, or one made by `combineVertex`; both lead to
// three doubles.
void GLAPIENTRY passVertex(void* vertex) { _SurfTessVertex(static_cast<double*>(vertex)); }

GLUtesselator* tessellator() {
  if (tessellation.tessellator != nullptr) return tessellation.tessellator;
  GLUtesselator* created = gluNewTess();
  // Nothing is stored on failure, so the next fill tries again.
  if (created == nullptr) return nullptr;
  using Callback = _GLUfuncptr;
  gluTessCallback(created, GLU_TESS_BEGIN, reinterpret_cast<Callback>(beginPrimitive));
  gluTessCallback(created, GLU_TESS_VERTEX, reinterpret_cast<Callback>(passVertex));
  gluTessCallback(created, GLU_TESS_END, reinterpret_cast<Callback>(endPrimitive));
  // Without a combine callback GLU reports an error when contours cross, instead of making the new
  // vertex.
  gluTessCallback(created, GLU_TESS_COMBINE, reinterpret_cast<Callback>(combineVertex));
  gluTessCallback(created, GLU_TESS_ERROR, reinterpret_cast<Callback>(tessellationError));
  // The odd rule fills as Xlib's even-odd rule does.
  gluTessProperty(created, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  tessellation.tessellator = created;
  return created;
}

void tessellatedFill(const DisplaySurfaceRecord& surface, const ProjectedEdge* edges,
                     std::int32_t count) {
  GLUtesselator* tess = tessellator();
  if (tess == nullptr) {
    // The surface is reported and left without a fill; its edges are still drawn by the caller.
    qm_Error(QM_ERR_PROGRAM,
             "Fehler in Flächen-Tesselation.\n"
             "Eine Fläche kann nicht in Dreiecke zerlegt und nicht dargestellt werden.",
             kSurfaceSource, "gldotheclipsurf", __LINE__);
    return;
  }
  // The store gets its full size before the first vertex is handed over, because a later resize
  // would invalidate the pointers.
  const auto needed = static_cast<std::size_t>(3 * std::max<std::int32_t>(count, MaximalPoints4Surface + 1));
  if (tessellation.store.size() < needed) tessellation.store.resize(needed);
  tessellation.joined.clear();
  const auto nx = static_cast<GLfloat>(surface.a), ny = static_cast<GLfloat>(surface.b),
             nz = static_cast<GLfloat>(surface.c);
  // A zero normal makes GLU work out the projection plane from the points themselves.
  gluTessNormal(tess, 0, 0, 0);
  gluTessBeginPolygon(tess, nullptr);
  gluTessBeginContour(tess);
  for (std::int32_t i = 0; i < count; ++i) {
    double* vertex = &tessellation.store[3 * static_cast<std::size_t>(i)];
    vertex[0] = edges[i].x1, vertex[1] = edges[i].y1, vertex[2] = edges[i].z1;
    // This sets current GL state, which still holds when GLU emits its primitives.
    glNormal3f(nx, ny, nz);
    gluTessVertex(tess, vertex, vertex);
    // A marked edge closes its contour and opens the next: with 8 edges and a mark on edge 3, the
    // contours are 0-3 and 4-7. A mark on the last edge is ignored, as the call after the loop
    // closes that contour.
    if (edges[i].contourEnd == 1 && i + 1 < count) {
      gluTessEndContour(tess);
      gluTessBeginContour(tess);
    }
  }
  gluTessEndContour(tess);
  gluTessEndPolygon(tess);
}

void directFill(const DisplaySurfaceRecord& surface, const ProjectedEdge* edges,
                std::int32_t count) {
  const auto nx = static_cast<GLfloat>(surface.a), ny = static_cast<GLfloat>(surface.b),
             nz = static_cast<GLfloat>(surface.c);
  // Takes three or four points as one convex polygon and does not look at `contourEnd`.
  glBegin(GL_POLYGON);
  for (std::int32_t i = 0; i < count; ++i) {
    glNormal3f(nx, ny, nz);
    // The texture coordinate must come before the vertex, because `glVertex` takes up the values
    // current at that moment.
    texturedVertex(static_cast<float>(edges[i].x1), static_cast<float>(edges[i].y1),
                   static_cast<float>(edges[i].z1));
    glVertex3i(edges[i].x1, edges[i].y1, edges[i].z1);
  }
  glEnd();
}

// --- Xlib fill --------------------------------------------------------------------

bool xlibReady() {
  return cadmain_display != nullptr && talvosys.gc != nullptr && ActualDrawingPlane != 0;
}

// X points hold 16-bit coordinates. Clamping sends 40000 to 32767, where a plain cast would wrap
// it to -25536 on the opposite side.
short xCoordinate(std::int32_t value) {
  return static_cast<short>(std::clamp<std::int32_t>(value, -32768, 32767));
}

void xlibFill(Widget widget, DisplaySurfaceRecord* surface, const ProjectedEdge* edges,
              std::int32_t count, std::uint32_t pixel) {
  if (!xlibReady()) return;
  // Taking the larger size keeps the list from shrinking after a big surface.
  xPoints.resize(std::max<std::size_t>(xPoints.size(), static_cast<std::size_t>(count)));
  // X counts y downwards from the top, so the height is turned round: with a drawing height of
  // 600, y = 100 becomes 500.
  for (std::int32_t i = 0; i < count; ++i)
    xPoints[i] = {xCoordinate(edges[i].x1), xCoordinate(talvosys.drawingHeight - edges[i].y1)};
  _SetAttributes(widget, pixel, surface);
  XFillPolygon(cadmain_display, ActualDrawingPlane, static_cast<GC>(talvosys.gc), xPoints.data(),
               count, Nonconvex, CoordModeOrigin);
}

}  // namespace surface_output
}  // namespace

void _SurfTessVertex(double* vertex) {
  surface_output::texturedVertex(static_cast<float>(vertex[0]), static_cast<float>(vertex[1]),
                                 static_cast<float>(vertex[2]));
  glVertex3dv(vertex);
}

void _SetAttributes(Widget widget, std::uint32_t pixel, DisplaySurfaceRecord* surface) {
  using namespace surface_output;
  // An opacity of 40 is remembered as 1040.
  const float opacityMark = kFillOpacityMark + surface->opacity;
  const bool changed =
      ActualColor != static_cast<std::int32_t>(pixel) || ActualOpaque != opacityMark;
  if (qmGL_isGLX() == 0) {
    // When Xlib is not ready the memory stays untouched, so a later call still sees a change and
    // sets the context.
    if (!changed || !xlibReady()) return;
    GC gc = static_cast<GC>(talvosys.gc);
    XSetFillRule(cadmain_display, gc, EvenOddRule);
    XSetForeground(cadmain_display, gc, pixel);
    talvosys.gcForeground = pixel;
    ActualColor = static_cast<std::int32_t>(pixel);
    ActualOpaque = opacityMark;
    return;
  }
  // Looked up once, at the first fill through OpenGL.
  static const std::uint32_t white = fn_getcolor("white");
  // These switches are set on every OpenGL fill, even when the colour is unchanged, since line
  // drawing or an earlier fill may have left others.
  qmGL_EnableBitmapTexture(0);
  qmGL_EnableDepthTest(1);
  qmGL_EnableLighting(1);
  qmGL_EnableAlias(0);
  const DrawingParameters& z = zeichnung;
  const bool selected = (picindex.flags & INDEX_SELECTED) != 0;
  const bool textures = z.OPENGL_ProzTex != 0 || z.OPENGL_Bitmaps != 0;
  // Selected surfaces keep their highlight pixel; others turn white when textures are on or the
  // shading mode is 0 or 1.
  if (!selected && (textures || z.OPENGL_ShadingMode == 0 || z.OPENGL_ShadingMode == 1))
    pixel = white;
  // Compared anew instead of using `changed`, because the pixel may have become white since.
  if (ActualColor != static_cast<std::int32_t>(pixel) || ActualOpaque != opacityMark) {
    float red = 0, green = 0, blue = 0;
    getcolor3p(pixel, &red, &green, &blue);
    // Surface opacity is in percent, the drawing's is a fraction; the smaller counts. A surface at
    // 50 under a drawing value of 0.7 gives 0.5.
    const float alpha = std::min(z.OPENGL_Surf_Opaque, surface->opacity * 0.01f);
    glColor4f(red, green, blue, alpha);
    set_light_anteil(red, green, blue, alpha);
    ActualColor = static_cast<std::int32_t>(pixel);
    ActualOpaque = opacityMark;
  }
  // Runs last, because a procedural texture replaces the colour set just above.
  if (textures && picindex.attributeLength > 0) applyTexture(widget);
}

void gldotheclipsurf(Widget widget, DisplaySurfaceRecord* surface, ProjectedEdge* edges,
                     std::int32_t count, std::uint32_t fillPixel, short) {
  using namespace surface_output;
  // Fully transparent fills and outlines of fewer than three points draw nothing; the caller's
  // edges do not depend on this.
  if (zeichnung.OPENGL_Surf_Opaque <= 0 || surface->opacity == 0 || count < 3) return;
  SetXORMode(0);
  if (qmGL_isGLX() == 0) {
    xlibFill(widget, surface, edges, count, fillPixel);
    return;
  }
  // A texture placement raises the matrix level for this fill only.
  const std::int16_t level = talvosys.matrixLevel;
  _SetAttributes(widget, fillPixel, surface);
  if (count > 4) tessellatedFill(*surface, edges, count);
  else directFill(*surface, edges, count);
  talvosys.matrixLevel = level;
  if (textureBound) {
    // Edges and lines drawn next are not textured.
    qmGL_EnableBitmapTexture(0);
    textureBound = false;
  }
}

std::uint8_t qmCAD_DrawSurf2D(Widget widget, DisplaySurfaceRecord* surface,
                              ProjectedEdge* edges, short mode, std::uint8_t pickFlag,
                              short colorRule, std::uint8_t glyph, std::uint8_t drawEdges) {
  using namespace surface_output;
  // `edges` must hold at least this many projected entries, in the order of the record's edges.
  const auto count = static_cast<std::int32_t>(surface->edgeCount);
  // The search stops at the first edge with another name; a surface without edges counts as all
  // opaque.
  bool allEdgesOpaque = true;
  for (std::int32_t i = 0; i < count && allEdgesOpaque; ++i)
    allEdgesOpaque = named(surface->edges[dim1(&surface->edges_ad, i)].colorName, "opaque");
  const bool filled = !named(surface->fillColorName, "opaque");
  const bool fillShown = zeichnung.DISPLAY_SURF_FILLED != 0;
  std::uint8_t result = 0;
  // A glyph is filled even when the display of fills is switched off.
  if (filled && (fillShown || glyph != 0)) {
    const std::uint32_t pixel = fillPixel(*surface, mode, colorRule, glyph != 0);
    // The chosen pixel replaces the one in the record, and `_ProjectAndDrawSurf` carries it back
    // from its copy to the original.
    surface->fillColorPixel = pixel;
    gldotheclipsurf(widget, surface, edges, count, pixel, mode);
    result = 1;
  }
  if (drawEdges == 0) return result;
  // With its fill switched off and its edges all "opaque", the surface would vanish, so its
  // outline is drawn in the layer foreground.
  const bool greyOutline = allEdgesOpaque && filled && !fillShown;
  // `qmCAD_DrawLine2D` gets no coordinates as arguments; this shared segment has to be filled
  // before each call.
  ScreenSegment& segment = *toclip;
  for (std::int32_t i = 0; i < count; ++i) {
    const DisplaySurfaceEdge& edge = surface->edges[dim1(&surface->edges_ad, i)];
    const ProjectedEdge& p = edges[i];
    segment.x1 = p.x1, segment.y1 = p.y1, segment.z1 = p.z1;
    segment.x2 = p.x2, segment.y2 = p.y2, segment.z2 = p.z2;
    // The coordinates are already stored, so the shared segment follows the outline even past
    // edges that are not drawn.
    if (p.notDrawn != 0) continue;
    segment.segmentTag = static_cast<std::int16_t>(i);
    segment.lineType = edge.lineType;
    segment.pen = edge.pen;
    segment.width = edge.width;
    segment.entryFlags = picindex.flags;
    // Starts afresh for each edge, so that rule 0 of an invisible edge does not pass to the next.
    short rule = colorRule;
    if (greyOutline) {
      segment.color = zeichnung.layerForegroundPixel;
    } else {
      segment.color = edge.colorPixel;
      if (invisibleName(edge.colorName)) rule = 0;
    }
    if (glyph != 0) {
      // Pen colours are switched off for the glyph's line and restored right after, as the setting
      // belongs to the whole drawing.
      const std::uint8_t penColours = zeichnung.PEN_COLOR_FLAG;
      zeichnung.PEN_COLOR_FLAG = 0;
      // Edges 0, 2, 4 and so on carry the pick flag; those between are drawn with 0.
      result = qmCAD_DrawLine2D(widget, mode, rule, i % 2 == 0 ? pickFlag : 0);
      zeichnung.PEN_COLOR_FLAG = penColours;
    } else {
      result = qmCAD_DrawLine2D(widget, mode, rule, pickFlag);
    }
  }
  // The last edge drawn decides the result; the 1 of the fill remains when no edge was drawn.
  return result;
}

std::uint8_t _ProjectAndDrawSurf(Widget widget, DisplaySurfaceRecord* surface, short mode,
                                 std::uint8_t pickFlag, short colorRule, std::uint8_t drawEdges) {
  using namespace surface_output;
  const WindowRecord& window = surfaceWindow();
  const auto count = static_cast<std::int32_t>(surface->edgeCount);
  if (projected.size() < static_cast<std::size_t>(count)) projected.resize(count);
  for (std::int32_t i = 0; i < count; ++i) {
    const DisplaySurfaceEdge& edge = surface->edges[dim1(&surface->edges_ad, i)];
    // The transform works in place, so it gets copies and the record keeps its model coordinates.
    float x = edge.x, y = edge.y, z = edge.z;
    transform2bildebene(&x, &y, &z);
    ProjectedEdge& p = projected[i];
    // With an offset of 300 and a scale of 2, x = 50.7 gives 401.4 and is stored as 401.
    p.x1 = surface_output::toPixel(window.offsetX + window.scale * x);
    p.y1 = surface_output::toPixel(window.offsetY + window.scale * y);
    p.z1 = surface_output::toPixel(window.scale * z);
    p.notDrawn = edge.notDrawn;
    // No contour ends are marked, so `tessellatedFill` takes this outline as a single contour.
    p.contourEnd = 0;
  }
  // Needs a second pass, since an edge ends where the next one starts. The modulo closes the
  // outline: of 4 edges, edge 3 ends at point 0. With no edges the loop is skipped and nothing is
  // divided by zero.
  for (std::int32_t i = 0; i < count; ++i) {
    const ProjectedEdge& next = projected[(i + 1) % count];
    projected[i].x2 = next.x1, projected[i].y2 = next.y1, projected[i].z2 = next.z1;
  }
  // The normal turned with the view (without its translation); the record
  // keeps its model values.
  DisplaySurfaceRecord view = *surface;
  // The transformed origin is the translation alone. If it lands on (10, 0, 5) and the normal on
  // (10, 0, 6), subtracting leaves (0, 0, 1).
  double ox = 0, oy = 0, oz = 0;
  transformdbl(&ox, &oy, &oz);
  transformdbl(&view.a, &view.b, &view.c);
  view.a -= ox, view.b -= oy, view.c -= oz;
  const std::uint8_t result =
      qmCAD_DrawSurf2D(widget, &view, projected.data(), mode, pickFlag, colorRule, 0, drawEdges);
  // Drawing changed the pixel in the copy, so it is handed back here.
  surface->fillColorPixel = view.fillColorPixel;
  return result;
}

bool qmCAD_HatchShown(const DisplaySurfaceRecord& surface) {
  const HatchParameters* display = zeichnung.hatchParameters;
  // Needs both the surface's own parameters and the drawing's hatch settings; if either is
  // missing, no hatch is shown.
  if (surface.parameters == nullptr || display == nullptr) return false;
  switch (surface.parameters->Hatch_AutoMode) {
    case 1: return display->showLineHatch != 0;
    case 2: return display->showSymbolHatch != 0;
    case 3: return display->showProceduralHatch != 0;
    default: return false;
  }
}

std::uint8_t qmCAD_DrawSurf(Widget widget, DisplaySurfaceRecord* surface, short mode,
                            std::uint8_t pickFlag, short colorRule, std::uint8_t drawEdges) {
  using namespace surface_output;
  // `toclip` is dereferenced for the edges and at the end, so nothing is drawn without it.
  if (surface == nullptr || zeichnung.windowCount <= 0 || toclip == nullptr) return 0;
  // The hatch is built once, before the windows are visited, and then projected anew for each.
  DisplaySurfaceRecord* hatch =
      qmCAD_HatchShown(*surface) ? qmCAD_DrawHatch(widget, surface) : nullptr;
  auto drawInWindow = [&] {
    const std::uint8_t result =
        _ProjectAndDrawSurf(widget, surface, mode, pickFlag, colorRule, drawEdges);
    // Drawn after the surface so that it lies on top. It gets no pick flag, its edges are drawn
    // whatever the caller asked, and its result is dropped.
    if (hatch != nullptr) _ProjectAndDrawSurf(widget, hatch, mode, 0, colorRule, 1);
    return result;
  };
  std::uint8_t result = 0;
  if (zeichnung.windowCount == 1 || talvosys.singleWindow != 0) {
    result = drawInWindow();
  } else {
    // The projection reads the current window from this global, so the loop overwrites it and must
    // put it back.
    const short current = zeichnung.currentWindow;
    for (short w = 1; w <= zeichnung.windowCount; ++w) {
      zeichnung.currentWindow = w;
      // The last window's result is the one returned.
      result = drawInWindow();
    }
    zeichnung.currentWindow = current;
  }
  // Clears the entry's flags that edge drawing left in the shared segment, so that later lines do
  // not inherit them.
  toclip->entryFlags = 0;
  return result;
}
