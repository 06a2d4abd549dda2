// Drawing state of the CAD drawing area, alike on OpenGL and on Xlib with
// the double buffer: the cache of switched-on OpenGL features, highlight and
// XOR modes, the buffer drawn into and the swaps, canvas clears and fog.
#include "qm_drawing.h"

#include "drawing_gc.h"

#include "qm_colour_functions.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdbe.h>
#include <Xm/Xm.h>

#include <initializer_list>

std::int32_t modul_minz = 0;
std::int32_t modul_maxz = 0;
std::int16_t modul_LichtNr = 0;
std::uint32_t global_skyid = 0;

namespace {

// What is switched on in the OpenGL context; all off at start.
struct FeatureCache {
  bool culling = false;
  bool blending = false;
  bool smoothing = false;
  bool depthTest = false;
  bool texturing = false;
  bool lighting = false;
  bool dayLight = false;
  bool userLights = false;
};

FeatureCache features;
bool highlightOn = false;
bool xorOn = false;
// The context whose capabilities were last brought in line with the cache.
const void* agreedContext = nullptr;

constexpr GLenum kCachedCapabilities[] = {
    GL_CULL_FACE, GL_BLEND,  GL_ALPHA_TEST, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH,
    GL_DEPTH_TEST, GL_TEXTURE_2D, GL_LIGHTING, GL_LIGHT0,   GL_LIGHT1,
    GL_LIGHT2,    GL_LIGHT3, GL_LIGHT4,     GL_LIGHT5,      GL_LIGHT6,
    GL_LIGHT7};

// Depth range of the pixel projection.
constexpr GLdouble kNear = -50000.0;
constexpr GLdouble kFar = 50000.0;

bool flagOn(int flag) { return (flag & 0xFF) != 0; }

bool xlibReady() { return cadmain_display != nullptr && talvosys.gc != nullptr; }

// The first time the drawing area's GLX context (made current when the
// area was built) is used here, every cached capability is disabled so that
// OpenGL and the all-off cache agree. Asking GLX for the current context
// would cost a system call per switch.
void agreeWithContext() {
  const void* context = qmDriver.glxContext;
  if (context == agreedContext) return;
  agreedContext = context;
  features = FeatureCache{};
  if (context == nullptr) return;
  for (const GLenum capability : kCachedCapabilities) glDisable(capability);
}

// Common rule of the cached switches: highlight (where it counts) forces the
// feature off, else it is on exactly when asked for and allowed; OpenGL is
// called only on a change. `onEnable` runs right after switching on.
void switchFeature(bool& cached, bool wanted, bool allowed, bool obeyHighlight,
                   std::initializer_list<GLenum> capabilities, void (*onEnable)() = nullptr) {
  if (!glxDraws()) return;
  agreeWithContext();
  if (obeyHighlight && highlightOn) {
    for (const GLenum capability : capabilities) glDisable(capability);
    cached = false;
  } else if (wanted && allowed) {
    if (cached) return;
    for (const GLenum capability : capabilities) glEnable(capability);
    if (onEnable != nullptr) onEnable();
    cached = true;
  } else if (cached) {
    for (const GLenum capability : capabilities) glDisable(capability);
    cached = false;
  }
}

// Lines of the Xlib path into the current drawing plane, y turned from
// "upward from the bottom edge" into X window rows.
void drawXlibLine(int x1, int y1, int x2, int y2) {
  if (!xlibReady() || ActualDrawingPlane == 0) return;
  const int height = talvosys.drawingHeight;
  XDrawLine(cadmain_display, ActualDrawingPlane, drawingGC(), x1, height - y1, x2, height - y2);
}

void glColourOf(std::uint32_t pixel, float alpha) {
  float red = 0.0f, green = 0.0f, blue = 0.0f;
  getcolor3p(pixel, &red, &green, &blue);
  glColor4f(red, green, blue, alpha);
}

// Rectangle of the active window in OpenGL window coordinates (rows counted
// upward from the bottom of the drawing area, as the window records count
// them); the whole drawing area when there is no such window.
struct PixelBox {
  GLint x, y;
  GLsizei width, height;
};

PixelBox activeWindowBox() {
  const std::int16_t number = zeichnung.currentWindow;
  if (fenster == nullptr || number < 1 || number > 4)
    return {0, 0, talvosys.drawingWidth, talvosys.drawingHeight};
  const WindowRecord& window = fenster[number];
  return {window.left, window.bottom, window.right - window.left + 1,
          window.top - window.bottom + 1};
}

void fillBackground() {
  constexpr GLint kEdge = 200;
  constexpr GLint kDepth = -4999;
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  if (zeichnung.DISPLAY_2COLORED_SCREEN != 0) {
    glShadeModel(GL_SMOOTH);
    glBegin(GL_POLYGON);
    glColourOf(zeichnung.backgroundBottomPixel, 1.0f);
    glVertex3i(-kEdge, -kEdge, kDepth);
    glVertex3i(kEdge, -kEdge, kDepth);
    glColourOf(zeichnung.backgroundTopPixel, 1.0f);
    glVertex3i(kEdge, kEdge, kDepth);
    glVertex3i(-kEdge, kEdge, kDepth);
    glEnd();
  } else if (global_skyid != 0) {
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, global_skyid);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_POLYGON);
    glTexCoord2i(1, 0);
    glVertex3i(-kEdge, -kEdge, kDepth);
    glTexCoord2i(0, 0);
    glVertex3i(kEdge, -kEdge, kDepth);
    glTexCoord2i(0, 1);
    glVertex3i(kEdge, kEdge, kDepth);
    glTexCoord2i(1, 1);
    glVertex3i(-kEdge, kEdge, kDepth);
    glEnd();
    glDisable(GL_TEXTURE_2D);
  } else {
    glShadeModel(GL_FLAT);
    glColourOf(zeichnung.canvasBackgroundPixel, 1.0f);
    glBegin(GL_POLYGON);
    glVertex3i(-kEdge, -kEdge, kDepth);
    glVertex3i(kEdge, -kEdge, kDepth);
    glVertex3i(kEdge, kEdge, kDepth);
    glVertex3i(-kEdge, kEdge, kDepth);
    glEnd();
  }
}

void applyShadingMode() {
  switch (zeichnung.OPENGL_ShadingMode) {
    case 0:
      glShadeModel(GL_FLAT);
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      break;
    case 1:
    case 2:
      glShadeModel(GL_FLAT);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      break;
    case 3:
      glShadeModel(GL_SMOOTH);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      break;
    default:
      break;
  }
}

void clearGlxCanvas() {
  glDrawBuffer(GL_BACK);
  GLFeatures(0);
  glClear(GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // Background over the active window; fog would tint it.
  const PixelBox box = activeWindowBox();
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.width, box.height);
  glViewport(box.x, box.y, box.width, box.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-200.0, 200.0, -200.0, 200.0, kNear, kFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_FOG);
  fillBackground();

  // One unit per pixel over the whole drawing area, as the windows are
  // drawn at their absolute positions. The half-pixel shift puts a vertex
  // (x, y) on the centre of the pixel Xlib draws at (x, height - y).
  const GLsizei width = talvosys.drawingWidth;
  const GLsizei height = talvosys.drawingHeight;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-0.5, width - 0.5, 0.5, height + 0.5, kNear, kFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0.0, 0.0, 0.0, 0.0, 0.0, -1.0, 0.0, 1.0, 0.0);
  GLFeatures(1);

  applyShadingMode();
  glDepthFunc(GL_LEQUAL);
  glAlphaFunc(GL_GREATER, 0.05f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  qmGL_Check4fog();
}

// The drawing window inside the drawing area takes the area's background:
// the Xlib road's swap clears the back buffer to the window's background.
void drawingWindowBackground(Pixel pixel) {
  if (cadmain_display != nullptr && cadmain_window != 0)
    XSetWindowBackground(cadmain_display, cadmain_window, pixel);
}

void setCanvasBackgroundResource() {
  if (qmWidget_DrawingArea == nullptr) return;
  XtVaSetValues(qmWidget_DrawingArea, XmNbackground,
                static_cast<Pixel>(zeichnung.canvasBackgroundPixel), nullptr);
  drawingWindowBackground(static_cast<Pixel>(zeichnung.canvasBackgroundPixel));
}

}  // namespace

int qmGL_isGLX() { return glxDraws() ? 1 : 0; }

void qmGL_EnableCulling(int flag) {
  switchFeature(features.culling, flagOn(flag), zeichnung.OPENGL_Cullface != 0, true,
                {GL_CULL_FACE});
}

void qmGL_EnableBlend(int flag) {
  switchFeature(features.blending, flagOn(flag), zeichnung.OPENGL_Blending != 0, true,
                {GL_BLEND});
}

void qmGL_EnableAlias(int flag) {
  switchFeature(features.smoothing, flagOn(flag), zeichnung.OPENGL_Aliasing != 0, true,
                {GL_ALPHA_TEST, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH});
}

void qmGL_EnableDepthTest(int flag) {
  switchFeature(features.depthTest, flagOn(flag), zeichnung.OPENGL_Depthtest != 0, true,
                {GL_DEPTH_TEST});
}

void qmGL_EnableBitmapTexture(int flag) {
  switchFeature(features.texturing, flagOn(flag), zeichnung.OPENGL_Bitmaps != 0, false,
                {GL_TEXTURE_2D});
}

void qmGL_EnableLighting(int flag) {
  const bool wanted = flagOn(flag);
  const bool dayLightAllowed = zeichnung.OPENGL_Light != 0;
  const bool userLightsAllowed = zeichnung.OPENGL_USER_Light != 0;
  switchFeature(features.lighting, wanted, dayLightAllowed || userLightsAllowed, true,
                {GL_LIGHTING},
                [] { glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR); });
  switchFeature(features.dayLight, wanted, dayLightAllowed, true, {GL_LIGHT0},
                [] { setDayLight(GL_LIGHT0, 0.0f, 0.0f, 100.0f, 1.0f, 1.0f, 1.0f); });
  switchFeature(features.userLights, wanted, userLightsAllowed, true,
                {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7});
}

void GLFeatures(int flag) {
  if (!glxDraws()) return;
  qmGL_EnableAlias(flag);
  qmGL_EnableBlend(flag);
  qmGL_EnableCulling(flag);
  qmGL_EnableDepthTest(flag);
  qmGL_EnableLighting(flag);
  qmGL_EnableBitmapTexture(flag);
}

void GLHiliteMode(int flag) {
  highlightOn = flagOn(flag);
  if (glxDraws()) {
    const int settingsDecide = highlightOn ? 0 : 1;
    qmGL_EnableAlias(settingsDecide);
    qmGL_EnableBlend(settingsDecide);
    qmGL_EnableCulling(settingsDecide);
    qmGL_EnableLighting(settingsDecide);
    qmGL_EnableDepthTest(settingsDecide);
  }
  SetXORMode(0);
  qmGL_SetDrawingPlane(highlightOn ? GL_FRONT : GL_BACK);
}

int SetXORMode(int flag) {
  const bool wanted = flagOn(flag);
  if (wanted == xorOn) return 0;
  int result = 0;
  if (wanted) {
    if (glxDraws()) {
      GLFeatures(0);
      glEnable(GL_COLOR_LOGIC_OP);
      glLogicOp(GL_XOR);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
      glLineWidth(1.0f);
      glDisable(GL_LINE_STIPPLE);
    } else if (xlibReady()) {
      setDrawingLineAttributes(0, LineSolid, CapButt, JoinBevel);
      setDrawingForeground(WhitePixel(cadmain_display, cadmain_screen));
      result = XSetFunction(cadmain_display, drawingGC(), GXxor);
    }
    xorOn = true;
    return result;
  }
  if (glxDraws()) {
    glDisable(GL_COLOR_LOGIC_OP);
    GLFeatures(1);
  } else if (xlibReady()) {
    result = XSetFunction(cadmain_display, drawingGC(), GXcopy);
  }
  ActualColor = -1;
  ActualLineType = 0;
  ActualWeite = -1;
  ActualStift = -1;
  xorOn = false;
  return result;
}

namespace {
XorDrawObserver xorDrawObserver = nullptr;
}  // namespace

void qmGL_SetXorDrawObserver(XorDrawObserver observer) { xorDrawObserver = observer; }

void glline_xor(int x1, int y1, int x2, int y2) {
  if (xorDrawObserver != nullptr) xorDrawObserver(0, x1, y1, x2, y2);
  SetXORMode(1);
  if (glxDraws()) {
    glBegin(GL_LINES);
    glVertex2i(x1, y1);
    glVertex2i(x2, y2);
    glEnd();
    return;
  }
  drawXlibLine(x1, y1, x2, y2);
}

void glsurf_xor(int x1, int y1, int x2, int y2) {
  if (xorDrawObserver != nullptr) xorDrawObserver(1, x1, y1, x2, y2);
  SetXORMode(1);
  if (glxDraws()) {
    glBegin(GL_LINE_LOOP);
    glVertex2i(x1, y1);
    glVertex2i(x2, y1);
    glVertex2i(x2, y2);
    glVertex2i(x1, y2);
    glEnd();
    return;
  }
  drawXlibLine(x1, y1, x2, y1);
  drawXlibLine(x2, y1, x2, y2);
  drawXlibLine(x2, y2, x1, y2);
  drawXlibLine(x1, y2, x1, y1);
}

void qmGL_FlushXorline() { qmGL_ShowDrawingPlane(false); }

void qmGL_SetDrawingPlane(unsigned int plane) {
  if (glxDraws()) {
    glDrawBuffer(plane);
    return;
  }
  ActualDrawingPlane = plane == GL_BACK ? talvosys.backBuffer : cadmain_window;
}

void qmGL_ShowDrawingPlane(bool clear) {
  if (cadmain_display == nullptr || cadmain_window == 0) return;
  if (glxDraws()) {
    glXSwapBuffers(cadmain_display, cadmain_window);
    return;
  }
  // One request record, made on first use and kept for every swap.
  static XdbeSwapInfo request{};
  request.swap_window = cadmain_window;
  request.swap_action = clear ? XdbeBackground : XdbeUndefined;
  XdbeSwapBuffers(cadmain_display, &request, 1);
}

void qmGL_Flush() {
  if (glxDraws()) {
    glFlush();
  } else if (cadmain_display != nullptr) {
    XSync(cadmain_display, False);
  }
}

void qmGL_FlushAndShowDrawingPlane(bool clear) {
  qmGL_Flush();
  qmGL_ShowDrawingPlane(clear);
}

void qmGL_ExposureDrawingPlane(int, int, int, int) { qmGL_ShowDrawingPlane(false); }

void glClearCanvas() {
  ActualColor = -1;
  modul_LichtNr = 0;
  SetXORMode(0);
  qmGL_SetBaseCanvascolor();
  if (glxDraws()) {
    clearGlxCanvas();
    return;
  }
  ActualDrawingPlane = talvosys.backBuffer;
  setCanvasBackgroundResource();
  qmGL_ShowDrawingPlane(true);
}

void qmGL_ScissorDrawingArea() {
  if (!glxDraws()) return;
  glScissor(0, 0, talvosys.drawingWidth, talvosys.drawingHeight);
}

int glSetViewPort(int a, int b) {
  modul_minz = -100 - b;
  modul_maxz = 100 - a;
  return modul_maxz;
}

void qmGL_SetBaseCanvascolor() {
  if (qmWidget_DrawingArea == nullptr) return;
  XtVaSetValues(qmWidget_DrawingArea, XmNforeground,
                static_cast<Pixel>(zeichnung.canvasForegroundPixel), XmNbackground,
                static_cast<Pixel>(zeichnung.canvasBackgroundPixel), nullptr);
  drawingWindowBackground(static_cast<Pixel>(zeichnung.canvasBackgroundPixel));
}

void qmGL_Check4fog() {
  if (!glxDraws()) return;
  if (zeichnung.OPENGL_Fog <= 0.0f) {
    glDisable(GL_FOG);
    return;
  }
  const std::uint32_t pixel = zeichnung.DISPLAY_2COLORED_SCREEN != 0
                                  ? zeichnung.backgroundTopPixel
                                  : zeichnung.canvasBackgroundPixel;
  GLfloat colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  getcolor3p(pixel, &colour[0], &colour[1], &colour[2]);
  glEnable(GL_FOG);
  glFogi(GL_FOG_MODE, GL_EXP2);
  glFogf(GL_FOG_DENSITY, zeichnung.OPENGL_Fog);
  glFogf(GL_FOG_START, static_cast<GLfloat>(modul_minz));
  glFogf(GL_FOG_END, static_cast<GLfloat>(modul_maxz));
  glFogfv(GL_FOG_COLOR, colour);
}
