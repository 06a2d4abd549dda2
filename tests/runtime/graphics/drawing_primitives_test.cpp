// Tests of the drawing primitives on a real drawing area: line widths, pens,
// colours, stipples and the context cache in OpenGL; dash lists, points,
// texts and dialog samples in Xlib; lights, materials, grey pixels and the
// hatch offset.
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_drawing_area.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <X11/Shell.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned long kWhite = 0xFFFFFF;
constexpr unsigned long kBlack = 0x000000;

XWindowAttributes areaAttributes() {
  XWindowAttributes attributes{};
  XGetWindowAttributes(cadmain_display, cadmain_window, &attributes);
  return attributes;
}

// Settings that make lines plain: full opacity, no pen widths, no depth
// test, window 1 at its reference scale, pen factor 10.
void plainLineSettings() {
  zeichnung.OPENGL_Line_Opaque = 1.0f;
  zeichnung.DISPLAY_PEN_WIDTH = 0;
  zeichnung.OPENGL_DepthtestLines = 0;
  zeichnung.OPENGL_Light = 0;
  zeichnung.OPENGL_USER_Light = 0;
  zeichnung.currentWindow = 1;
  fenster[1].scale = 2.0f;
  fenster[1].referenceScale = 2.0f;
  talvosys.lineWidthFactor = 10.0f;
  xltype[1].mask32 = -1;
  xltype[1].mask16Low = 0xFFFF;
}

void invalidateCache() {
  ActualColor = -1;
  ActualOpaque = -1.0f;
  ActualLineType = 0;
  ActualWeite = -1;
  ActualStift = -1;
}

ScreenSegment segment(int x1, int y1, int x2, int y2, unsigned long colour, int pen, int width,
                      int lineType, int opacity = 100) {
  ScreenSegment s{};
  s.x1 = x1, s.y1 = y1, s.x2 = x2, s.y2 = y2;
  s.color = static_cast<std::uint32_t>(colour);
  s.opacity = static_cast<std::uint8_t>(opacity);
  s.pen = static_cast<std::uint8_t>(pen);
  s.width = static_cast<std::uint8_t>(width);
  s.lineType = lineType;
  return s;
}

void draw(ScreenSegment s, std::int16_t mode = 0) { gldotheclipline(nullptr, &s, 0, mode); }

float glFloat(GLenum name) {
  GLfloat value = 0;
  glGetFloatv(name, &value);
  return value;
}

// Compares float vectors element by element with a small tolerance.
::testing::AssertionResult sameFloats(const std::vector<GLfloat>& got,
                                      const std::vector<GLfloat>& want) {
  bool same = got.size() == want.size();
  for (std::size_t i = 0; same && i < got.size(); ++i)
    same = std::fabs(got[i] - want[i]) < 1e-5f;
  if (same) return ::testing::AssertionSuccess();
  auto text = [](const std::vector<GLfloat>& v) {
    std::string out;
    for (const GLfloat f : v) out += std::to_string(f) + " ";
    return out;
  };
  return ::testing::AssertionFailure() << "got " << text(got) << "want " << text(want);
}

std::vector<GLfloat> glColour() {
  std::vector<GLfloat> colour(4);
  glGetFloatv(GL_CURRENT_COLOR, colour.data());
  return colour;
}

std::vector<GLfloat> lightValue(GLenum light, GLenum name, int count) {
  std::vector<GLfloat> value(static_cast<std::size_t>(count));
  glGetLightfv(light, name, value.data());
  return value;
}

// Pixels of a drawable as 0xRRGGBB, row by row.
class Pixels {
 public:
  Pixels(Drawable drawable, int x, int y, int width, int height)
      : x_(x), y_(y), image_(XGetImage(cadmain_display, drawable, x, y,
                                       static_cast<unsigned>(width),
                                       static_cast<unsigned>(height), AllPlanes, ZPixmap)) {}
  ~Pixels() {
    if (image_ != nullptr) XDestroyImage(image_);
  }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  bool valid() const { return image_ != nullptr; }
  // At drawable coordinates.
  unsigned long at(int x, int y) const { return XGetPixel(image_, x - x_, y - y_) & 0xFFFFFF; }

 private:
  int x_, y_;
  XImage* image_;
};

// Lengths of the runs of lit and unlit pixels along a row, beginning with
// the first pixel; the last (cut) run is left out.
std::vector<int> runs(const Pixels& pixels, int y, int from, int to) {
  std::vector<int> lengths;
  bool lit = pixels.at(from, y) != kBlack;
  int run = 0;
  for (int x = from; x <= to; ++x) {
    const bool now = pixels.at(x, y) != kBlack;
    if (now != lit) {
      lengths.push_back(run);
      lit = now;
      run = 0;
    }
    ++run;
  }
  return lengths;
}

int litInColumn(const Pixels& pixels, int x, int from, int to) {
  int lit = 0;
  for (int y = from; y <= to; ++y) lit += pixels.at(x, y) != kBlack ? 1 : 0;
  return lit;
}

int litInBox(const Pixels& pixels, int x0, int y0, int x1, int y1) {
  int lit = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) lit += pixels.at(x, y) != kBlack ? 1 : 0;
  return lit;
}

void fill(Drawable drawable, unsigned long pixel, int width, int height) {
  GC gc = XCreateGC(cadmain_display, drawable, 0, nullptr);
  XSetForeground(cadmain_display, gc, pixel);
  XFillRectangle(cadmain_display, drawable, gc, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
  XFreeGC(cadmain_display, gc);
}

}  // namespace

// Pen widths, colour with opacity, stipples, the cache, points, texts,
// materials and lights on the OpenGL path.
TEST(DrawingPrimitives, OpenGlLinesPointsTextsAndLights) {
  TALVO_REQUIRE_DISPLAY(dpy);
  ASSERT_TRUE(talvo_test::startDrawingFrame("primitives_glx"));
  ASSERT_EQ(qmDriver.glxInUse, 1);
  // GL comes up at the first drawing; these GL calls come before one.
  ASSERT_TRUE(qmGL_BringUp()) << "GL does not come up";
  plainLineSettings();
  const XWindowAttributes area = areaAttributes();
  glViewport(0, 0, area.width, area.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, area.width, 0, area.height, -50000, 50000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  while (glGetError() != GL_NO_ERROR) {
  }

  // Line widths: (scale / reference x 0.08 + 0.9) x pen x pen factor.
  struct WidthCase {
    int pen, width;
    float scale;
    std::int16_t mode;
    std::uint8_t penWidths;
    float expected;
  };
  const WidthCase widths[] = {
      {2, 1, 2.0f, 0, 1, 19.0f},   // trunc(0.98 x 20)
      {2, 1, 27.5f, 0, 1, 35.0f},  // 40 is cut to 35
      {2, 1, 2.0f, 2, 1, 1.0f},    // draw mode 2 keeps the width
      {2, 2, 2.0f, 0, 1, 38.0f},
      {0, 3, 2.0f, 0, 1, 3.0f},  // a factor of 0 counts as 1
      {2, 4, 2.0f, 0, 0, 4.0f},  // pen widths not shown
  };
  for (const WidthCase& c : widths) {
    SCOPED_TRACE(c.expected);
    invalidateCache();
    fenster[1].scale = c.scale;
    zeichnung.DISPLAY_PEN_WIDTH = c.penWidths;
    draw(segment(10, 10, 100, 10, kWhite, c.pen, c.width, 1), c.mode);
    EXPECT_FLOAT_EQ(glFloat(GL_LINE_WIDTH), c.expected);
    EXPECT_EQ(ActualWeite, c.width);
    EXPECT_EQ(ActualStift, c.pen);
  }
  fenster[1].scale = 2.0f;
  zeichnung.DISPLAY_PEN_WIDTH = 1;

  // The cache: an equal segment changes nothing that was changed behind it;
  // a new width or colour is set again.
  invalidateCache();
  draw(segment(10, 10, 100, 10, 0xFF0000, 2, 1, 1));
  glLineWidth(5.0f);
  glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
  draw(segment(10, 20, 100, 20, 0xFF0000, 2, 1, 1));
  EXPECT_FLOAT_EQ(glFloat(GL_LINE_WIDTH), 5.0f);
  EXPECT_TRUE(sameFloats(glColour(), {0.0f, 1.0f, 0.0f, 1.0f}));
  draw(segment(10, 20, 100, 20, 0xFF0000, 2, 2, 1, 50));
  EXPECT_FLOAT_EQ(glFloat(GL_LINE_WIDTH), 38.0f);
  EXPECT_TRUE(sameFloats(glColour(), {1.0f, 0.0f, 0.0f, 0.5f}));
  EXPECT_EQ(ActualColor, 0xFF0000);
  EXPECT_FLOAT_EQ(ActualOpaque, 50.0f);
  // Toggling the pen-width setting sets the width again.
  zeichnung.DISPLAY_PEN_WIDTH = 0;
  draw(segment(10, 20, 100, 20, 0xFF0000, 2, 2, 1, 50));
  EXPECT_FLOAT_EQ(glFloat(GL_LINE_WIDTH), 2.0f);

  // The opacity is bounded by OPENGL_Line_Opaque.
  zeichnung.OPENGL_Line_Opaque = 0.3f;
  draw(segment(10, 20, 100, 20, 0x0000FF, 1, 1, 1, 50));
  EXPECT_TRUE(sameFloats(glColour(), {0.0f, 0.0f, 1.0f, 0.3f}));
  zeichnung.OPENGL_Line_Opaque = 1.0f;

  // Line types: a stipple of the 16-step mask, solid for all 32 bits set.
  xltype[3].mask32 = static_cast<std::int32_t>(0xF0F0F0F0u);
  xltype[3].mask16Low = 0x0F0F;
  draw(segment(10, 20, 100, 20, 0x0000FF, 1, 1, 3));
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  GLint pattern = 0, repeat = 0;
  glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
  EXPECT_EQ(pattern, 0x0F0F);
  EXPECT_EQ(repeat, 1);
  EXPECT_EQ(ActualLineType, 3);
  draw(segment(10, 20, 100, 20, 0x0000FF, 1, 1, 1));
  EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));

  // Opacity 0 or OPENGL_Line_Opaque 0: no pixel and no state changes.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const auto pixelAt = [](int x, int y) {
    GLubyte rgb[3] = {};
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return (static_cast<unsigned long>(rgb[0]) << 16) | (rgb[1] << 8) | rgb[2];
  };
  for (const float lineOpaque : {1.0f, 0.0f}) {
    SCOPED_TRACE(lineOpaque);
    zeichnung.OPENGL_Line_Opaque = lineOpaque;
    const int opacity = lineOpaque > 0 ? 0 : 100;
    ActualColor = 0x123456, ActualOpaque = 7.0f, ActualLineType = 1, ActualWeite = 9,
    ActualStift = 8;
    const float widthBefore = glFloat(GL_LINE_WIDTH);
    draw(segment(10, 40, 100, 40, kWhite, 1, 3, 3, opacity), 2);
    EXPECT_EQ(ActualColor, 0x123456);
    EXPECT_FLOAT_EQ(ActualOpaque, 7.0f);
    EXPECT_EQ(ActualLineType, 1);
    EXPECT_EQ(ActualWeite, 9);
    EXPECT_EQ(ActualStift, 8);
    EXPECT_FLOAT_EQ(glFloat(GL_LINE_WIDTH), widthBefore);
    EXPECT_EQ(pixelAt(50, 40), kBlack);
  }
  zeichnung.OPENGL_Line_Opaque = 1.0f;
  invalidateCache();
  draw(segment(10, 40, 100, 40, kWhite, 1, 3, 1), 2);
  EXPECT_EQ(pixelAt(50, 40), kWhite);
  EXPECT_EQ(pixelAt(50, 60), kBlack);

  // Points: size and colour with opacity 1.
  shpoint(200, 200, 0x00FF00, 4);
  EXPECT_FLOAT_EQ(glFloat(GL_POINT_SIZE), 4.0f);
  EXPECT_TRUE(sameFloats(glColour(), {0.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_EQ(ActualColor, 0x00FF00);
  EXPECT_FLOAT_EQ(ActualOpaque, 1.0f);

  // Raster texts: 9 pixels a character, bytes 128-255 skipped, cut at
  // 1,279 bytes.
  struct TextCase {
    std::string text;
    int advance;
  };
  const TextCase texts[] = {
      {"a\xFC" "b", 18},
      {"", 0},
      {std::string(2000, 'x'), 9 * 1279},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.advance);
    shtext(20, 30, 0, c.text.c_str(), kWhite, kBlack);
    GLint position[4] = {};
    glGetIntegerv(GL_CURRENT_RASTER_POSITION, position);
    EXPECT_EQ(position[0], 20 + c.advance);
    EXPECT_EQ(position[1], 30);
  }

  // Materials follow the colour only while a light is in use.
  const auto ambient = [] {
    std::vector<GLfloat> value(4);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, value.data());
    return value;
  };
  zeichnung.OPENGL_Line_Opaque = 0.6f;
  zeichnung.OPENGL_Light = 1;
  set_line_material(1.0f, 0.5f, 0.0f, 0.8f);
  EXPECT_TRUE(sameFloats(glColour(), {1.0f, 0.5f, 0.0f, 0.6f}));
  EXPECT_TRUE(sameFloats(ambient(), {0.3f, 0.15f, 0.0f, 0.6f}));
  std::vector<GLfloat> diffuse(4);
  glGetMaterialfv(GL_BACK, GL_DIFFUSE, diffuse.data());
  EXPECT_TRUE(sameFloats(diffuse, {0.1f, 0.05f, 0.0f, 0.6f}));
  GLfloat shininess = 0;
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_FLOAT_EQ(shininess, 28.0f);
  zeichnung.OPENGL_Light = 0;
  set_line_material(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_TRUE(sameFloats(ambient(), {0.3f, 0.15f, 0.0f, 0.6f}));
  zeichnung.OPENGL_Line_Opaque = 1.0f;

  // The day light.
  setDayLight(GL_LIGHT0, 0.0f, 0.0f, 100.0f, 1.0f, 0.5f, 1.0f);
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT0, GL_POSITION, 4), {0, 0, 100, 1}));
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT0, GL_AMBIENT, 4), {0.35f, 0.175f, 0.35f, 1.0f}));
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT0, GL_DIFFUSE, 4), {0.1f, 0.05f, 0.1f, 1}));
  EXPECT_FLOAT_EQ(lightValue(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1)[0], 0.1f);
  EXPECT_FLOAT_EQ(lightValue(GL_LIGHT0, GL_LINEAR_ATTENUATION, 1)[0], 0.05f);

  // User lights: seven after a clear, spots unless the angle is 0 or 360;
  // without OPENGL_USER_Light they are counted but not defined.
  zeichnung.OPENGL_Light = 0;
  zeichnung.OPENGL_USER_Light = 1;
  qmGL_EnableLighting(1);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  for (GLenum light = GL_LIGHT1; light <= GL_LIGHT7; ++light)
    EXPECT_TRUE(glIsEnabled(light)) << light - GL_LIGHT0;
  qmGL_EnableLighting(0);

  modul_LichtNr = 0;
  ScreenSegment spot = segment(10, 20, 20, 20, 0, 0, 0, 0);
  spot.z1 = 30, spot.z2 = 30;
  for (int n = 1; n <= 6; ++n) {
    ScreenSegment point = segment(n, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(glLightSource(nullptr, &point, "White", n == 1 ? 360 : 0, 100), 1);
    EXPECT_EQ(modul_LichtNr, n);
  }
  EXPECT_FLOAT_EQ(lightValue(GL_LIGHT1, GL_SPOT_CUTOFF, 1)[0], 180.0f);
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT6, GL_POSITION, 4), {6, 0, 0, 1}));
  EXPECT_EQ(glLightSource(nullptr, &spot, "Red", 30, 100), 1);
  EXPECT_EQ(modul_LichtNr, 7);
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT7, GL_POSITION, 4), {10, 20, 30, 1}));
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT7, GL_AMBIENT, 4), {0.2f, 0, 0, 1}));
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT7, GL_SPECULAR, 4), {1, 0, 0, 1}));
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT7, GL_DIFFUSE, 4), {0.5f, 0, 0, 1}));
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT7, GL_SPOT_DIRECTION, 3), {1, 0, 0}));
  EXPECT_FLOAT_EQ(lightValue(GL_LIGHT7, GL_SPOT_CUTOFF, 1)[0], 30.0f);
  EXPECT_FLOAT_EQ(lightValue(GL_LIGHT7, GL_LINEAR_ATTENUATION, 1)[0], 0.05f);
  // The eighth defines nothing.
  ScreenSegment eighth = segment(99, 99, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(glLightSource(nullptr, &eighth, "Blue", 0, 100), 1);
  EXPECT_EQ(modul_LichtNr, 7);
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT7, GL_POSITION, 4), {10, 20, 30, 1}));

  modul_LichtNr = 0;
  zeichnung.OPENGL_USER_Light = 0;
  EXPECT_EQ(glLightSource(nullptr, &eighth, "Blue", 0, 100), 1);
  EXPECT_EQ(modul_LichtNr, 1);
  EXPECT_TRUE(sameFloats(lightValue(GL_LIGHT1, GL_POSITION, 4), {1, 0, 0, 1}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Dash lists, widths, points, texts and the cache on the Xlib path, and the
// dialog samples of pens and line types.
TEST(DrawingPrimitives, XlibDashesPointsTextsAndWidgetSamples) {
  // The widget samples are read off a window, which another test's window
  // could cover on the shared display.
  const talvo_test::PrivateDisplay server;
  TALVO_REQUIRE_DISPLAY(dpy);
  ASSERT_TRUE(talvo_test::startDrawingFrame("primitives_xlib", true));
  ASSERT_EQ(qmDriver.glxInUse, 0);
  ASSERT_NE(talvosys.backBuffer, 0u);
  plainLineSettings();
  const XWindowAttributes area = areaAttributes();
  ASSERT_GE(area.width, 400);
  ASSERT_GE(area.height, 300);
  const int height = area.height;
  talvosys.drawingHeight = static_cast<std::int16_t>(height);
  ActualDrawingPlane = talvosys.backBuffer;
  fill(talvosys.backBuffer, kBlack, area.width, area.height);

  // Dash lists from the 32-step masks; all 32 bits set and 0 draw solid.
  struct DashCase {
    std::uint32_t mask;
    std::vector<int> expected;
  };
  const DashCase dashes[] = {
      {0xF0F0F0F0u, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
      {0x0000FFFFu, {16, 16, 16, 16}},
      {0x00000001u, {1, 31, 1, 31}},
      {0x00000000u, {}},
      {0xFFFFFFFFu, {}},
  };
  int lineType = 10;
  for (const DashCase& c : dashes) {
    SCOPED_TRACE(c.mask);
    xltype[lineType].mask32 = static_cast<std::int32_t>(c.mask);
    const int y = 280 - (lineType - 10) * 10;
    draw(segment(10, y, 200, y, kWhite, 1, 1, lineType));
    EXPECT_EQ(ActualLineType, lineType);
    ++lineType;
    Pixels pixels(talvosys.backBuffer, 0, height - y, 220, 1);
    ASSERT_TRUE(pixels.valid());
    std::vector<int> found = runs(pixels, height - y, 10, 200);
    found.resize(std::min(found.size(), c.expected.size()));
    EXPECT_EQ(found, c.expected);
    EXPECT_EQ(pixels.at(10, height - y), kWhite);
  }

  // Pen widths: a width w is drawn w - 1 wide (19 - 1).
  zeichnung.DISPLAY_PEN_WIDTH = 1;
  draw(segment(250, 150, 350, 150, kWhite, 2, 1, 1));
  zeichnung.DISPLAY_PEN_WIDTH = 0;
  {
    Pixels pixels(talvosys.backBuffer, 240, height - 180, 120, 60);
    EXPECT_EQ(litInColumn(pixels, 300, height - 180, height - 121), 18);
  }
  EXPECT_EQ(talvosys.gcLineWidth, 18);
  EXPECT_EQ(talvosys.gcCapStyle, CapRound);

  // The cache: an equal segment keeps a colour set behind it; opacity 0
  // draws nothing and changes nothing.
  invalidateCache();
  GC gc = static_cast<GC>(talvosys.gc);
  draw(segment(10, 200, 100, 200, 0xFF0000, 1, 1, 1));
  XSetForeground(cadmain_display, gc, 0x00FF00);
  draw(segment(10, 210, 100, 210, 0xFF0000, 1, 1, 1));
  ActualColor = 0x123456, ActualWeite = 9;
  draw(segment(10, 220, 100, 220, kWhite, 1, 1, 1, 0));
  EXPECT_EQ(ActualColor, 0x123456);
  EXPECT_EQ(ActualWeite, 9);
  invalidateCache();
  {
    Pixels pixels(talvosys.backBuffer, 0, height - 230, 120, 40);
    EXPECT_EQ(pixels.at(50, height - 200), 0xFF0000u);
    EXPECT_EQ(pixels.at(50, height - 210), 0x00FF00u);
    EXPECT_EQ(litInBox(pixels, 0, height - 225, 119, height - 215), 0);
  }

  // Points: one pixel for size 1, a cross of arms 3 for size 4 (drawn one
  // pixel wide, so X leaves out the last pixel of each line); the next line
  // sets its width again.
  draw(segment(10, 120, 20, 120, kWhite, 1, 1, 1));
  shpoint(400, 100, kWhite, 1);
  shpoint(430, 100, 0x00FF00, 4);
  EXPECT_EQ(ActualColor, 0x00FF00);
  EXPECT_FLOAT_EQ(ActualOpaque, 1.0f);
  EXPECT_EQ(ActualWeite, 0);
  {
    const int wy = height - 100;
    Pixels pixels(talvosys.backBuffer, 390, wy - 10, 60, 21);
    EXPECT_EQ(litInBox(pixels, 395, wy - 5, 405, wy + 5), 1);
    EXPECT_EQ(pixels.at(400, wy), kWhite);
    EXPECT_EQ(litInBox(pixels, 420, wy - 8, 440, wy + 8), 11);
    for (int d = -3; d <= 2; ++d) {
      EXPECT_EQ(pixels.at(430 + d, wy), 0x00FF00u) << d;
      EXPECT_EQ(pixels.at(430, wy + d), 0x00FF00u) << d;
    }
  }

  // A text on its background, cut at 1,279 bytes.
  shtext(20, 60, 0, "HH", kWhite, 0x0000FF);
  shtext(20, 30, 0, std::string(5000, 'M').c_str(), kWhite, 0x0000FF);
  {
    Pixels pixels(talvosys.backBuffer, 0, height - 80, 60, 30);
    int fore = 0, back = 0;
    for (int y = height - 75; y < height - 55; ++y)
      for (int x = 20; x < 40; ++x) {
        fore += pixels.at(x, y) == kWhite ? 1 : 0;
        back += pixels.at(x, y) == 0x0000FFu ? 1 : 0;
      }
    EXPECT_GT(fore, 0);
    EXPECT_GT(back, 0);
  }
  EXPECT_EQ(ActualColor, static_cast<std::int32_t>(kWhite));

  // Dialog samples in a widget of their own, raised at a corner.
  Widget shell = XtVaAppCreateShell(
      "samples", "Samples", topLevelShellWidgetClass, cadmain_display, XmNoverrideRedirect,
      True, XmNx, 1060, XmNy, 880, XmNwidth, 200, XmNheight, 120, nullptr);
  Widget canvas = XtVaCreateManagedWidget("canvas", xmDrawingAreaWidgetClass, shell,
                                          XmNbackground, kBlack, XmNwidth, 200, XmNheight,
                                          120, nullptr);
  XtRealizeWidget(shell);
  XRaiseWindow(cadmain_display, XtWindow(shell));
  XSync(cadmain_display, False);
  fill(XtWindow(canvas), kBlack, 200, 120);

  xltype[20].mask32 = -1;
  struct SampleCase {
    std::int16_t y, pen, width;
    std::int32_t lineType;
  };
  const SampleCase samples[] = {
      {20, 3, 4, 1},   // 12, cut to 7
      {40, 3, 4, 0},   // line type 0: nothing
      {60, 1, 1, 20},  // all bits set: dash list 32
  };
  for (const SampleCase& c : samples) {
    LineSample sample{};
    sample.x1 = 10, sample.y1 = c.y, sample.x2 = 150, sample.y2 = c.y;
    sample.color = kWhite;
    sample.pen = static_cast<std::uint8_t>(c.pen);
    sample.width = static_cast<std::uint8_t>(c.width);
    sample.lineType = c.lineType;
    ActualColor = 0x123456;
    shline2widget(canvas, &sample, 0);
    EXPECT_EQ(ActualColor, c.lineType == 0 ? 0x123456 : -1);
  }
  LineSample box{};
  box.x1 = 160, box.y1 = 70, box.x2 = 190, box.y2 = 110;
  box.color = 0x00FF00, box.pen = 1, box.width = 1, box.lineType = 1;
  shline2widget(canvas, &box, 2);
  EXPECT_EQ(ActualLineType, 0);
  EXPECT_EQ(ActualWeite, -1);
  EXPECT_EQ(talvosys.gcLineWidth, 0);
  EXPECT_EQ(talvosys.gcLineStyle, LineSolid);
  shtext2widget(canvas, 2, 12, "W", kWhite, 0x0000FF);
  XSync(cadmain_display, False);
  {
    Pixels pixels(XtWindow(canvas), 0, 0, 200, 120);
    ASSERT_TRUE(pixels.valid());
    EXPECT_EQ(litInColumn(pixels, 80, 5, 35), 7);
    EXPECT_EQ(litInColumn(pixels, 80, 36, 50), 0);
    EXPECT_EQ(runs(pixels, 60, 10, 150), (std::vector<int>{32, 32, 32, 32}));
    EXPECT_EQ(litInBox(pixels, 159, 69, 191, 111), 30 * 40);
    EXPECT_EQ(pixels.at(160, 70), 0x00FF00u);
    EXPECT_EQ(pixels.at(189, 109), 0x00FF00u);
    // The text cell of row 2, column 12 starts at x 154, base line y 29.
    int back = 0;
    for (int y = 20; y < 32; ++y)
      for (int x = 154; x < 170; ++x) back += pixels.at(x, y) == 0x0000FFu ? 1 : 0;
    EXPECT_GT(back, 0);
    EXPECT_EQ(pixels.at(153, 25), kBlack);
  }
  XtDestroyWidget(shell);
}

// Grey pixels by visual depth; the last pixel's result is kept.
TEST(DrawingPrimitives, GreyPixelsByVisualDepth) {
  struct Case {
    int depth;
    unsigned long pixel;
    unsigned long grey;
    int percent;
  };
  const Case cases[] = {
      {24, 0xFF0000, 5592405, 33},
      {32, 0x808080, 0x808080, 50},
      {16, 0xFFC0, 20 * 2113, 64},   // channels 0, 31 (bits 6-10), 31
      {8, 0x123456, 20 * 2113, 64},  // unknown depth: the previous result
      {15, 0x7FFF, 31 * 1057, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    talvosys.visualInfo.depth = c.depth;
    int percent = -1;
    EXPECT_EQ(setPixel2Grey(c.pixel, &percent), c.grey);
    EXPECT_EQ(percent, c.percent);
  }
  // The same pixel again gives the kept result.
  talvosys.visualInfo.depth = 24;
  int percent = -1;
  EXPECT_EQ(setPixel2Grey(0x7FFF, &percent), 31u * 1057);
  EXPECT_EQ(percent, 100);
  EXPECT_EQ(setPixel2Grey(0x7FFF, nullptr), 31u * 1057);
}

TEST(DrawingPrimitives, HatchOffsetAndTextCell) {
  modul_init_mode = 3;
  program_malloc(nullptr);
  ASSERT_NE(zeichnung.hatchParameters, nullptr);
  struct Case {
    std::int8_t code;
    float size;
    float offset;
  };
  const Case cases[] = {
      {3, 0.2f, 0.1f}, {0, 5.0f, 0.0f}, {1, 2.0f, 0.5f}, {2, 3.0f, 0.999f},
      {4, 1.0f, 0.666f}, {5, 2.0f, 1.5f}, {6, 2.0f, 0.0f}, {-1, 2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    zeichnung.hatchParameters->Hatch_Offset = c.code;
    zeichnung.hatchParameters->Hatch_Size = c.size;
    EXPECT_FLOAT_EQ(getschraffuroffset_sng(), c.offset);
  }
  EXPECT_EQ(textbreit(), 14);
  EXPECT_EQ(texthoch(), 16);
  program_malloc_reset(nullptr);
}
