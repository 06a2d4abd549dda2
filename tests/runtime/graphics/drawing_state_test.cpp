// Tests of the drawing state of the CAD drawing area on a real frame: the
// OpenGL feature cache with highlight and XOR modes, canvas clears and fog
// on GLX; rubber bands, drawing planes and swaps on Xlib with the double
// buffer; and the same pixels on both paths for one window layout.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Opens the frame in start mode 1 (the drawing area without the kernel), on
// GLX or with QM_XLIB=yes on Xlib, and records the drawing area's size. The
// window keeps its pixels under the windows of tests running beside it.
bool startFrame(const char* name, bool xlib) {
  if (!talvo_test::startDrawingFrame(name, xlib) || qmWidget_DrawingArea == nullptr ||
      cadmain_window == 0)
    return false;
  XSetWindowAttributes attributes{};
  attributes.backing_store = WhenMapped;
  XChangeWindowAttributes(cadmain_display, cadmain_window, CWBackingStore, &attributes);
  XmUpdateDisplay(qmWidget_DrawingArea);
  XSync(cadmain_display, False);
  _GetActualSizes();
  return true;
}

// Known canvas colours in place of those the settings derived.
void setCanvasColours() {
  zeichnung.canvasBackgroundPixel = 0x203040;
  zeichnung.canvasForegroundPixel = 0xFFFFFF;
  zeichnung.backgroundTopPixel = 0x0000FF;
  zeichnung.backgroundBottomPixel = 0xFF0000;
  zeichnung.DISPLAY_2COLORED_SCREEN = 0;
  zeichnung.OPENGL_Fog = 0.0f;
}

// Pixel of the drawing area's window at X position (x, row).
unsigned long windowPixel(int x, int row) {
  XSync(cadmain_display, False);
  XImage* image = XGetImage(cadmain_display, cadmain_window, x, row, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0UL;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

using PixelSet = std::set<std::pair<int, int>>;

// X positions within the rectangle whose pixel differs from `background`.
PixelSet pixelsUnlike(Drawable drawable, int x0, int row0, int width, int height,
                      unsigned long background) {
  PixelSet found;
  XSync(cadmain_display, False);
  XImage* image =
      XGetImage(cadmain_display, drawable, x0, row0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return found;
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x)
      if ((XGetPixel(image, x, row) & 0xFFFFFF) != background) found.insert({x0 + x, row0 + row});
  XDestroyImage(image);
  return found;
}

// Red, green, blue of the back buffer at OpenGL window position (x, y).
std::uint32_t backBufferPixel(int x, int y) {
  glFinish();
  glReadBuffer(GL_BACK);
  unsigned char rgb[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
}

bool enabled(GLenum capability) { return glIsEnabled(capability) == GL_TRUE; }

// The switches with their capability and setting.
struct FeatureSwitch {
  const char* name;
  void (*toggle)(int);
  GLenum capability;
  std::uint8_t* setting;
};

std::vector<FeatureSwitch> featureSwitches() {
  return {
      {"culling", qmGL_EnableCulling, GL_CULL_FACE, &zeichnung.OPENGL_Cullface},
      {"blend", qmGL_EnableBlend, GL_BLEND, &zeichnung.OPENGL_Blending},
      {"alias", qmGL_EnableAlias, GL_POLYGON_SMOOTH, &zeichnung.OPENGL_Aliasing},
      {"depth", qmGL_EnableDepthTest, GL_DEPTH_TEST, &zeichnung.OPENGL_Depthtest},
      {"texture", qmGL_EnableBitmapTexture, GL_TEXTURE_2D, &zeichnung.OPENGL_Bitmaps},
  };
}

TEST(DrawingState, GlxFeatureCacheHighlightXorAndFog) {
  TALVO_REQUIRE_DISPLAY(dpy);
  ASSERT_TRUE(startFrame("drawing_state_glx", false));
  ASSERT_EQ(qmGL_isGLX(), 1);
  setCanvasColours();

  // The first switch brings the fresh context in line with the all-off
  // cache, even when something enabled a capability behind it.
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHT3);
  qmGL_EnableBlend(0);
  EXPECT_FALSE(enabled(GL_CULL_FACE));
  EXPECT_FALSE(enabled(GL_LIGHT3));

  for (const FeatureSwitch& s : featureSwitches()) {
    SCOPED_TRACE(s.name);
    *s.setting = 1;
    s.toggle(0x101);  // the low byte counts
    EXPECT_TRUE(enabled(s.capability));
    // Called only on a change: behind the cache's back it stays as it is.
    glDisable(s.capability);
    s.toggle(1);
    EXPECT_FALSE(enabled(s.capability));
    glEnable(s.capability);
    s.toggle(0x100);
    EXPECT_FALSE(enabled(s.capability));
    // Setting off and the cache off: no call at all.
    *s.setting = 0;
    glEnable(s.capability);
    s.toggle(1);
    EXPECT_TRUE(enabled(s.capability));
    glDisable(s.capability);
  }
  zeichnung.OPENGL_Aliasing = 1;
  qmGL_EnableAlias(1);
  EXPECT_TRUE(enabled(GL_ALPHA_TEST) && enabled(GL_LINE_SMOOTH) && enabled(GL_POLYGON_SMOOTH));
  qmGL_EnableAlias(0);
  EXPECT_FALSE(enabled(GL_ALPHA_TEST) || enabled(GL_LINE_SMOOTH) || enabled(GL_POLYGON_SMOOTH));

  // Lighting without the day light: lights 1-7, not 0.
  zeichnung.OPENGL_Light = 0;
  zeichnung.OPENGL_USER_Light = 1;
  qmGL_EnableLighting(1);
  EXPECT_TRUE(enabled(GL_LIGHTING));
  EXPECT_FALSE(enabled(GL_LIGHT0));
  for (GLenum light = GL_LIGHT1; light <= GL_LIGHT7; ++light) EXPECT_TRUE(enabled(light));
  GLint control = 0;
  glGetIntegerv(GL_LIGHT_MODEL_COLOR_CONTROL, &control);
  EXPECT_EQ(control, GL_SEPARATE_SPECULAR_COLOR);
  zeichnung.OPENGL_Light = 1;
  qmGL_EnableLighting(1);
  EXPECT_TRUE(enabled(GL_LIGHT0));
  qmGL_EnableLighting(0);
  EXPECT_FALSE(enabled(GL_LIGHTING) || enabled(GL_LIGHT0) || enabled(GL_LIGHT7));

  // Highlight: the features off, texturing still allowed, the front buffer.
  zeichnung.OPENGL_Depthtest = 1;
  zeichnung.OPENGL_Bitmaps = 1;
  zeichnung.OPENGL_Blending = 1;
  qmGL_EnableDepthTest(1);
  qmGL_EnableBlend(1);
  qmGL_EnableLighting(1);
  ASSERT_TRUE(enabled(GL_DEPTH_TEST) && enabled(GL_BLEND) && enabled(GL_LIGHTING));
  GLHiliteMode(1);
  EXPECT_FALSE(enabled(GL_DEPTH_TEST) || enabled(GL_BLEND) || enabled(GL_LIGHTING));
  GLint buffer = 0;
  glGetIntegerv(GL_DRAW_BUFFER, &buffer);
  EXPECT_EQ(buffer, GL_FRONT);
  glEnable(GL_DEPTH_TEST);
  qmGL_EnableDepthTest(1);  // disables even though the cache says off
  EXPECT_FALSE(enabled(GL_DEPTH_TEST));
  qmGL_EnableBitmapTexture(1);
  EXPECT_TRUE(enabled(GL_TEXTURE_2D));
  GLHiliteMode(0);
  glGetIntegerv(GL_DRAW_BUFFER, &buffer);
  EXPECT_EQ(buffer, GL_BACK);
  EXPECT_TRUE(enabled(GL_DEPTH_TEST) && enabled(GL_BLEND) && enabled(GL_LIGHTING));

  // XOR: features off, logic op, white, width 1, no stipple; the context
  // cache is invalidated only by a real switch-off.
  glEnable(GL_LINE_STIPPLE);
  glLineWidth(5.0f);
  EXPECT_EQ(SetXORMode(1), 0);
  EXPECT_TRUE(enabled(GL_COLOR_LOGIC_OP));
  GLint op = 0;
  glGetIntegerv(GL_LOGIC_OP_MODE, &op);
  EXPECT_EQ(op, GL_XOR);
  GLfloat width = 0, colour[4] = {};
  glGetFloatv(GL_LINE_WIDTH, &width);
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(width, 1.0f);
  EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
  EXPECT_FALSE(enabled(GL_LINE_STIPPLE) || enabled(GL_DEPTH_TEST) || enabled(GL_LIGHTING));
  ActualColor = 77;
  EXPECT_EQ(SetXORMode(0x201), 0);
  EXPECT_EQ(ActualColor, 77);
  EXPECT_EQ(SetXORMode(0), 0);
  EXPECT_FALSE(enabled(GL_COLOR_LOGIC_OP));
  EXPECT_TRUE(enabled(GL_DEPTH_TEST) && enabled(GL_LIGHTING));
  EXPECT_EQ(ActualColor, -1);
  EXPECT_EQ(ActualLineType, 0);
  EXPECT_EQ(ActualWeite, -1);
  EXPECT_EQ(ActualStift, -1);
  ActualColor = 77;
  SetXORMode(0);
  EXPECT_EQ(ActualColor, 77);

  // Depth range and fog.
  EXPECT_EQ(glSetViewPort(10, -20), 90);
  EXPECT_EQ(modul_minz, -80);
  EXPECT_EQ(modul_maxz, 90);
  zeichnung.OPENGL_Fog = 0.5f;
  qmGL_Check4fog();
  EXPECT_TRUE(enabled(GL_FOG));
  GLfloat start = 0, end = 0, density = 0, fogColour[4] = {};
  GLint mode = 0;
  glGetFloatv(GL_FOG_START, &start);
  glGetFloatv(GL_FOG_END, &end);
  glGetFloatv(GL_FOG_DENSITY, &density);
  glGetFloatv(GL_FOG_COLOR, fogColour);
  glGetIntegerv(GL_FOG_MODE, &mode);
  EXPECT_EQ(start, -80.0f);
  EXPECT_EQ(end, 90.0f);
  EXPECT_EQ(density, 0.5f);
  EXPECT_EQ(mode, GL_EXP2);
  EXPECT_NEAR(fogColour[2], 0x40 / 255.0f, 1e-6);
  zeichnung.OPENGL_Fog = 0.0f;
  qmGL_Check4fog();
  EXPECT_FALSE(enabled(GL_FOG));
}

TEST(DrawingState, GlxCanvasClearSetsBackgroundProjectionAndPictureState) {
  TALVO_REQUIRE_DISPLAY(dpy);
  ASSERT_TRUE(startFrame("drawing_state_clear", false));
  ASSERT_NE(fenster, nullptr);
  setCanvasColours();
  const int width = talvosys.drawingWidth;
  const int height = talvosys.drawingHeight;
  ASSERT_GT(width, 100);
  ASSERT_GT(height, 100);
  short layout = 1;
  setzediefenstergroessen(&layout, 0);

  zeichnung.OPENGL_Fog = 0.25f;
  zeichnung.OPENGL_ShadingMode = 0;
  zeichnung.OPENGL_Bitmaps = 1;
  modul_LichtNr = 5;
  ActualColor = 9;
  SetXORMode(1);
  glClearCanvas();
  EXPECT_EQ(modul_LichtNr, 0);
  EXPECT_EQ(ActualColor, -1);
  EXPECT_FALSE(enabled(GL_COLOR_LOGIC_OP));
  // The plain background despite the fog.
  EXPECT_EQ(backBufferPixel(width / 2, height / 2), 0x203040u);
  Pixel background = 0, foreground = 0;
  XtVaGetValues(qmWidget_DrawingArea, XmNbackground, &background, XmNforeground, &foreground,
                nullptr);
  EXPECT_EQ(background, 0x203040u);
  EXPECT_EQ(foreground, 0xFFFFFFu);

  GLint viewport[4] = {}, scissor[4] = {}, value = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], width);
  EXPECT_EQ(viewport[3], height);
  EXPECT_TRUE(enabled(GL_SCISSOR_TEST));
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  const WindowRecord& w1 = fenster[1];
  EXPECT_EQ(scissor[0], w1.left);
  EXPECT_EQ(scissor[1], w1.bottom);
  EXPECT_EQ(scissor[2], w1.right - w1.left + 1);
  EXPECT_EQ(scissor[3], w1.top - w1.bottom + 1);
  // One unit per pixel: the vertex (x, y) on the pixel centre (x, y - 1) + 0.5.
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  EXPECT_NEAR(projection[0], 2.0 / width, 1e-9);
  EXPECT_NEAR(projection[5], 2.0 / height, 1e-9);
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_FLAT);
  GLint polygonMode[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  EXPECT_EQ(polygonMode[0], GL_LINE);
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  EXPECT_EQ(value, GL_LEQUAL);
  glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
  EXPECT_EQ(value, GL_GREATER);
  GLfloat reference = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &reference);
  EXPECT_NEAR(reference, 0.05f, 1e-6);
  glGetIntegerv(GL_BLEND_SRC, &value);
  EXPECT_EQ(value, GL_SRC_ALPHA);
  glGetIntegerv(GL_BLEND_DST, &value);
  EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(enabled(GL_FOG));
  EXPECT_TRUE(enabled(GL_TEXTURE_2D));

  // Shading mode 7 keeps what mode 3 set; the gradient runs bottom to top.
  zeichnung.OPENGL_Fog = 0.0f;
  zeichnung.OPENGL_ShadingMode = 3;
  zeichnung.DISPLAY_2COLORED_SCREEN = 1;
  glClearCanvas();
  zeichnung.OPENGL_ShadingMode = 7;
  glClearCanvas();
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_SMOOTH);
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  EXPECT_EQ(polygonMode[0], GL_FILL);
  const std::uint32_t top = backBufferPixel(width / 2, height - 1);
  const std::uint32_t bottom = backBufferPixel(width / 2, 0);
  EXPECT_GE(top & 0xFF, 0xF0u);
  EXPECT_LE(top >> 16, 0x0Fu);
  EXPECT_GE(bottom >> 16, 0xF0u);
  EXPECT_LE(bottom & 0xFF, 0x0Fu);

  // The sky texture when there is no gradient; texturing off afterwards.
  zeichnung.DISPLAY_2COLORED_SCREEN = 0;
  zeichnung.OPENGL_Bitmaps = 0;
  GLuint sky = 0;
  glGenTextures(1, &sky);
  glBindTexture(GL_TEXTURE_2D, sky);
  const unsigned char green[4] = {0, 255, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  global_skyid = sky;
  glClearCanvas();
  global_skyid = 0;
  EXPECT_EQ(backBufferPixel(width / 2, height / 2), 0x00FF00u);
  EXPECT_FALSE(enabled(GL_TEXTURE_2D));

  // The layout's second window: background there, scissor on it.
  layout = 4;
  setzediefenstergroessen(&layout, 0);
  zeichnung.currentWindow = 2;
  zeichnung.canvasBackgroundPixel = 0x102030;
  glClearCanvas();
  const WindowRecord& w2 = fenster[2];
  EXPECT_EQ(backBufferPixel(w2.left + 1, w2.bottom + 1), 0x102030u);
  EXPECT_EQ(backBufferPixel(w2.left - 1, w2.bottom + 1), 0x00FF00u);
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  EXPECT_EQ(scissor[0], w2.left);
  EXPECT_EQ(scissor[1], w2.bottom);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[2], width);
}

TEST(DrawingState, XlibRubberBandPlanesAndSwaps) {
  TALVO_REQUIRE_DISPLAY(dpy);
  ASSERT_TRUE(startFrame("drawing_state_xlib", true));
  ASSERT_EQ(qmGL_isGLX(), 0);
  ASSERT_NE(talvosys.backBuffer, 0u);
  ASSERT_GE(talvosys.drawingHeight, 400);
  setCanvasColours();
  talvosys.drawingHeight = 400;
  const unsigned long background = 0x203040;
  GC gc = static_cast<GC>(talvosys.gc);

  glClearCanvas();
  EXPECT_EQ(ActualDrawingPlane, talvosys.backBuffer);
  qmGL_ShowDrawingPlane(true);  // both buffers now hold the background
  ASSERT_TRUE(pixelsUnlike(cadmain_window, 0, 300, 100, 100, background).empty());

  // The rubber band from (10, 10) to (20, 20) lies on the rows 390 to 380
  // and is gone when drawn again.
  glline_xor(10, 10, 20, 20);
  qmGL_FlushXorline();
  PixelSet expected;
  for (int i = 0; i <= 10; ++i) expected.insert({10 + i, 390 - i});
  EXPECT_EQ(pixelsUnlike(cadmain_window, 0, 300, 100, 100, background), expected);
  glline_xor(10, 10, 20, 20);
  qmGL_FlushXorline();
  EXPECT_TRUE(pixelsUnlike(cadmain_window, 0, 300, 100, 100, background).empty());

  // The rectangle outline.
  glsurf_xor(30, 10, 33, 12);
  qmGL_FlushXorline();
  // Four lines: the corners are drawn twice and so drop out.
  const PixelSet box = {{31, 390}, {32, 390}, {30, 389}, {33, 389}, {31, 388}, {32, 388}};
  EXPECT_EQ(pixelsUnlike(cadmain_window, 0, 300, 100, 100, background), box);
  glsurf_xor(30, 10, 33, 12);
  qmGL_FlushXorline();

  // XOR mode in the GC; a second switch-on changes nothing.
  XGCValues values{};
  XGetGCValues(cadmain_display, gc, GCFunction | GCForeground | GCLineWidth, &values);
  EXPECT_EQ(values.function, GXxor);
  EXPECT_EQ(values.foreground, WhitePixel(cadmain_display, cadmain_screen));
  ActualColor = 55;
  EXPECT_EQ(SetXORMode(1), 0);
  EXPECT_EQ(ActualColor, 55);
  EXPECT_NE(SetXORMode(0), 0);
  XGetGCValues(cadmain_display, gc, GCFunction, &values);
  EXPECT_EQ(values.function, GXcopy);
  EXPECT_EQ(ActualColor, -1);
  ActualColor = 55;
  EXPECT_EQ(SetXORMode(0), 0);
  EXPECT_EQ(ActualColor, 55);

  // Drawing planes.
  qmGL_SetDrawingPlane(GL_FRONT);
  EXPECT_EQ(ActualDrawingPlane, cadmain_window);
  qmGL_SetDrawingPlane(GL_BACK);
  EXPECT_EQ(ActualDrawingPlane, talvosys.backBuffer);
  GLHiliteMode(1);
  EXPECT_EQ(ActualDrawingPlane, cadmain_window);
  GLHiliteMode(0);
  EXPECT_EQ(ActualDrawingPlane, talvosys.backBuffer);

  // A swap without clearing keeps the back buffer, with clearing empties it.
  XSetForeground(cadmain_display, gc, 0xFF00FF);
  XFillRectangle(cadmain_display, talvosys.backBuffer, gc, 50, 350, 5, 5);
  qmGL_ShowDrawingPlane(false);
  EXPECT_EQ(pixelsUnlike(talvosys.backBuffer, 40, 340, 30, 30, background).size(), 25u);
  EXPECT_EQ(windowPixel(52, 352), 0xFF00FFu);
  qmGL_ShowDrawingPlane(true);
  EXPECT_TRUE(pixelsUnlike(talvosys.backBuffer, 40, 340, 30, 30, background).empty());
  EXPECT_EQ(windowPixel(52, 352), 0xFF00FFu);
  qmGL_FlushAndShowDrawingPlane(true);
  EXPECT_EQ(windowPixel(52, 352), background);
}

// An opaque solid line of width 1, pen 1, in the colour.
ScreenSegment plainLine(int x1, int y1, int x2, int y2, std::uint32_t colour) {
  ScreenSegment segment{};
  segment.x1 = x1;
  segment.y1 = y1;
  segment.x2 = x2;
  segment.y2 = y2;
  segment.color = colour;
  segment.opacity = 100;
  segment.pen = 1;
  segment.width = 1;
  segment.lineType = 1;
  return segment;
}

// The pixels one path draws for XOR and ordinary lines in each window of
// layout 4, as "px <window> <x>,<row>" lines on standard output.
void drawLayoutFour(bool xlib) {
  if (!startFrame(xlib ? "drawing_state_layout_x" : "drawing_state_layout_gl", xlib)) {
    std::printf("no frame\n");
    return;
  }
  setCanvasColours();
  zeichnung.DISPLAY_PEN_WIDTH = 0;
  zeichnung.OPENGL_Line_Opaque = 1.0f;
  zeichnung.OPENGL_DepthtestLines = 0;
  xltype[1].mask32 = -1;
  short layout = 4;
  setzediefenstergroessen(&layout, 0);
  const int height = talvosys.drawingHeight;
  for (short number = 1; number <= 4; ++number) {
    const WindowRecord& w = fenster[number];
    zeichnung.currentWindow = number;
    glClearCanvas();
    const int cx = w.left + w.width / 2;
    const int cy = w.bottom + (w.top - w.bottom) / 2;
    glline_xor(w.left + 10, cy, w.right - 10, cy);
    glline_xor(cx, w.bottom + 10, cx, w.top - 10);
    glline_xor(w.left + 20, w.bottom + 20, w.left + 60, w.bottom + 60);
    ScreenSegment across = plainLine(w.left + 10, w.bottom + 30, w.right - 10, w.bottom + 30,
                                     0xFFFF00);
    ScreenSegment slope = plainLine(w.right - 20, w.bottom + 20, w.right - 60, w.bottom + 60,
                                    0x00FFFF);
    gldotheclipline(nullptr, &across, 0, 2);
    gldotheclipline(nullptr, &slope, 0, 2);
    qmGL_FlushAndShowDrawingPlane(false);
    if (!xlib) glFinish();
    // Line ends are left out: OpenGL leaves a line's last pixel open.
    const auto at = [&](int x, int y) { return std::make_pair(x, height - y); };
    const PixelSet ends = {at(w.left + 10, cy),         at(w.right - 10, cy),
                           at(cx, w.bottom + 10),       at(cx, w.top - 10),
                           at(w.left + 20, w.bottom + 20), at(w.left + 60, w.bottom + 60),
                           at(w.left + 10, w.bottom + 30), at(w.right - 10, w.bottom + 30),
                           at(w.right - 20, w.bottom + 20), at(w.right - 60, w.bottom + 60)};
    const int row0 = height - 1 - w.top;
    const PixelSet drawn = pixelsUnlike(cadmain_window, w.left, row0, w.right - w.left + 1,
                                        w.top - w.bottom + 1, 0x203040);
    if (drawn.size() > 20000) {
      std::printf("px %d too many\n", number);
      continue;
    }
    for (const auto& p : drawn)
      if (ends.count(p) == 0) std::printf("px %d %d,%d\n", number, p.first, p.second);
    if (drawn.count(at(w.left + 11, w.bottom + 30)) != 0) std::printf("px %d plain\n", number);
  }
  std::fflush(stdout);
}

std::string pixelLines(const std::string& output) {
  std::istringstream lines(output);
  std::string line, kept;
  while (std::getline(lines, line))
    if (line.rfind("px ", 0) == 0) kept += line + "\n";
  return kept;
}

TEST(DrawingState, LayoutFourLinesLandOnTheSamePixelsOnBothPaths) {
  TALVO_REQUIRE_DISPLAY(dpy);
  const talvo_test::ChildResult gl = talvo_test::runInChild([] { drawLayoutFour(false); });
  const talvo_test::ChildResult x = talvo_test::runInChild([] { drawLayoutFour(true); });
  ASSERT_TRUE(gl.exited && gl.status == 0) << gl.out << gl.err;
  ASSERT_TRUE(x.exited && x.status == 0) << x.out << x.err;
  const std::string glPixels = pixelLines(gl.out);
  const std::string xPixels = pixelLines(x.out);
  for (const char* window : {"px 1 plain", "px 2 plain", "px 3 plain", "px 4 plain"})
    EXPECT_NE(xPixels.find(window), std::string::npos) << window << x.out;
  EXPECT_EQ(glPixels, xPixels);
}

}  // namespace
