// Drawing primitives of the CAD drawing area: lines with pens, widths and
// line types, points and raster texts in OpenGL or Xlib, pen samples in
// dialog widgets, OpenGL lights and materials, and two small computations.
// The drawing context is changed only when the next primitive needs it.
#include "qm_drawing.h"

#include "drawing_gc.h"

#include "qm_colour_functions.h"
#include "qm_display_records.h"
#include "qm_fields.h"
#include "qm_graphics_records.h"
#include "qm_identity.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Texts longer than this are cut before they are drawn.
constexpr std::size_t kTextBuffer = 1279;
// Text cell of dialog texts.
constexpr int kCellWidth = 14;
constexpr int kCellHeight = 16;
// Largest pen width factor and largest widget sample width.
constexpr int kMaxPenFactor = 35;
constexpr int kMaxSampleWidth = 7;

// --- Dash lists -------------------------------------------------------------

struct DashSlot {
  // Run lengths in pixels, alternately drawn and skipped, beginning with a drawn run. A 32-bit
  // mask has at most 32 runs, so the array cannot overflow.
  std::array<char, 32> lengths{};
  std::int32_t mask = 0;  // 0: free
  std::int32_t count = 0;
};

// Slots 0 to 126 are filled in turn; slot 127 stays empty (solid).
constexpr int kDashSlots = 128;
using DashCache = std::array<DashSlot, kDashSlots>;

// The two caches fill separately: setLineType uses this one for the drawing area, shline2widget
// the other for dialog samples, so many sample patterns cannot use up the slots of the drawing.
DashCache areaDashes;
DashCache widgetDashes;

// Run lengths of the mask, begun with its set bits, after shifting the
// first set bit up to bit 31; empty for a mask without set bits.
void buildDashList(DashSlot& slot, std::int32_t mask) {
  slot.mask = mask;
  slot.count = 0;
  auto bits = static_cast<std::uint32_t>(mask);
  // Leaves the count at 0, which callers draw as solid. Without this return the shift below would
  // never end, as no bit could reach position 31.
  if (bits == 0) return;
  while ((bits & 0x80000000u) == 0) bits <<= 1;
  // Example: 0x0000F0F0 is shifted to 0xF0F00000 and gives the runs 4, 4, 4 and 20. The zeros that
  // led the mask thus join the last gap.
  int bit = 31;
  while (bit >= 0) {
    const std::uint32_t value = (bits >> bit) & 1u;
    // Each run holds at least one bit, so no length is 0, which XSetDashes would refuse, and at
    // most 32, which fits a char.
    int run = 0;
    while (bit >= 0 && ((bits >> bit) & 1u) == value) {
      ++run;
      --bit;
    }
    slot.lengths[static_cast<std::size_t>(slot.count++)] = static_cast<char>(run);
  }
}

// The cached dash list of a mask, built on a miss.
const DashSlot& dashList(DashCache& cache, std::int32_t mask) {
  constexpr int kLastFilled = kDashSlots - 2;
  // A search for mask 0 matches the first free slot, whose count of 0 already means solid, so
  // nothing is built for it.
  for (int i = 0; i <= kLastFilled; ++i)
    if (cache[static_cast<std::size_t>(i)].mask == mask) return cache[static_cast<std::size_t>(i)];
  for (int i = 0; i <= kLastFilled; ++i) {
    DashSlot& slot = cache[static_cast<std::size_t>(i)];
    if (slot.mask != 0) continue;
    buildDashList(slot, mask);
    return slot;
  }
  // All 127 slots hold other masks. They are not overwritten, so references handed out earlier
  // keep their pattern, and a further mask gets the empty slot and is drawn solid.
  return cache[kDashSlots - 1];
}

// --- Drawing context --------------------------------------------------------

// The Xlib drawers need the display, the GC and a drawable.
bool xlibPlaneReady() {
  return cadmain_display != nullptr && talvosys.gc != nullptr && ActualDrawingPlane != 0;
}

// The kernel's y grows upwards, that of X downwards: with a drawingHeight of 1080, y = 80 lands on
// window row 1000. The OpenGL branches pass y unflipped.
int windowY(int y) { return talvosys.drawingHeight - y; }

// Forces every drawer to set its context again after the GC was changed
// behind the cache.
void invalidateDrawingContext() {
  // These are the values the setters below compare a segment with before they touch the GC or
  // OpenGL. The widget functions call this last, because they write to the same GC.
  ActualColor = -1;
  ActualOpaque = -1.0f;
  ActualStift = -1;
  ActualWeite = -1;
  ActualLineType = 0;
}

// State of lines, points and texts in OpenGL.
void prepareGlLineState(bool smooth) {
  // With lighting and texture off, the colour of a primitive comes from glColor4f alone.
  qmGL_EnableBitmapTexture(0);
  qmGL_EnableDepthTest(zeichnung.OPENGL_DepthtestLines);
  qmGL_EnableLighting(0);
  qmGL_EnableAlias(smooth ? 1 : 0);
}

// The pen width factor of the active window, 1 to 35.
int penFactor(int pen) {
  const int window = zeichnung.currentWindow;
  double ratio = 1.0;
  // Without a window table the ratio stays 1, which gives a scale term of 0.98.
  if (fenster != nullptr) {
    const WindowRecord& record = fenster[dim1(&fenster_ad, window)];
    ratio = static_cast<double>(record.scale) / static_cast<double>(record.referenceScale);
  }
  // Example: ratio 1, pen 2 and a lineWidthFactor of 1.5 give 0.98 * 3 = 2.94, truncated to 2.
  // Zooming acts weakly: a ratio of 10 only raises the scale term to 1.7.
  const double f = (ratio * 0.08 + 0.9) * (pen * static_cast<double>(talvosys.lineWidthFactor));
  // Two scales of 0 divide to NaN, which would pass both comparisons below and make the cast to
  // int undefined.
  if (std::isnan(f)) return 1;
  // Negative values count as large unsigned ones.
  if (f >= kMaxPenFactor + 1.0 || f <= -1.0) return kMaxPenFactor;
  // Here f lies between -1 and 36, both excluded, so the cast yields 0 to 35, and 0 is raised to
  // 1.
  const int truncated = static_cast<int>(f);
  return truncated == 0 ? 1 : truncated;
}

// DISPLAY_PEN_WIDTH as it was when the width was last set. Switching it changes the drawn width of
// an unchanged segment, so it belongs to the comparison in setLineWidth.
std::uint8_t rememberedPenDisplay = 0;

void setLineWidth(const ScreenSegment& segment, std::int16_t drawMode) {
  if (segment.width == ActualWeite && segment.pen == ActualStift &&
      zeichnung.DISPLAY_PEN_WIDTH == rememberedPenDisplay)
    return;
  int w = segment.width;
  // Draw mode 2 keeps the plain segment width; setlinecontext also turns smoothing off for it.
  if (zeichnung.DISPLAY_PEN_WIDTH != 0 && drawMode != 2) w *= penFactor(segment.pen);
  // A width of 0 draws as 1: X refuses negative widths.
  w = std::max(w, 1);
  if (glxDraws()) {
    glLineWidth(static_cast<GLfloat>(w));
  } else {
    XGCValues values{};
    // X gets one less than the computed width: 1 becomes 0, the server's own thin line, and 4
    // becomes 3 with round caps and joins.
    values.line_width = w - 1;
    values.cap_style = w == 1 ? CapButt : CapRound;
    values.join_style = w == 1 ? JoinBevel : JoinRound;
    // The value mask limits the change to these three fields, so the line style and the dashes set
    // by setLineType survive.
    XChangeGC(cadmain_display, drawingGC(), GCLineWidth | GCCapStyle | GCJoinStyle, &values);
    talvosys.gcLineWidth = values.line_width;
    talvosys.gcCapStyle = values.cap_style;
    talvosys.gcJoinStyle = values.join_style;
  }
  // The segment's own width is remembered, not the scaled one, since the test at the top compares
  // unscaled values.
  ActualWeite = segment.width;
  ActualStift = segment.pen;
  rememberedPenDisplay = zeichnung.DISPLAY_PEN_WIDTH;
}

// Opacity is a percentage and counts in OpenGL only: 50 gives an alpha of 0.5, or 0.3 when
// OPENGL_Line_Opaque is 0.3. Xlib sets just the pixel value.
void setLineColour(const ScreenSegment& segment) {
  if (static_cast<std::int32_t>(segment.color) == ActualColor &&
      static_cast<float>(segment.opacity) == ActualOpaque)
    return;
  if (glxDraws()) {
    float red = 0, green = 0, blue = 0;
    getcolor3p(segment.color, &red, &green, &blue);
    const float alpha =
        std::min(zeichnung.OPENGL_Line_Opaque, static_cast<float>(segment.opacity) * 0.01f);
    glColor4f(red, green, blue, alpha);
    set_light_anteil(red, green, blue, alpha);
  } else {
    setDrawingForeground(segment.color);
  }
  ActualColor = static_cast<std::int32_t>(segment.color);
  ActualOpaque = static_cast<float>(segment.opacity);
}

void setLineType(const ScreenSegment& segment) {
  if (segment.lineType == ActualLineType) return;
  const LineType& type = xltype[dim1(&xltype_ad, segment.lineType)];
  // A mask of -1 has all 32 bits set, a line without gaps.
  const bool solid = type.mask32 == -1;
  if (glxDraws()) {
    if (solid) {
      glDisable(GL_LINE_STIPPLE);
    } else {
      // OpenGL takes a 16-bit pattern with one pixel per bit, whereas the Xlib branch turns the
      // 32-bit mask into run lengths.
      glLineStipple(1, static_cast<GLushort>(type.mask16Low));
      glEnable(GL_LINE_STIPPLE);
    }
  } else {
    int style = LineSolid;
    if (!solid) {
      const DashSlot& dashes = dashList(areaDashes, type.mask32);
      // An empty list must not reach XSetDashes, which answers a count of 0 with an X error; the
      // line stays solid instead.
      if (dashes.count > 0) {
        XSetDashes(cadmain_display, drawingGC(), 0, dashes.lengths.data(), dashes.count);
        // This style draws only the first, third and further odd runs, which is why buildDashList
        // begins with set bits.
        style = LineOnOffDash;
      }
    }
    XGCValues values{};
    values.line_style = style;
    XChangeGC(cadmain_display, drawingGC(), GCLineStyle, &values);
    talvosys.gcLineStyle = style;
  }
  ActualLineType = segment.lineType;
}

// Drawing colour of points and texts (opacity 1).
void setPlainColour(unsigned long colour) {
  if (static_cast<std::int32_t>(colour) == ActualColor) return;
  if (glxDraws()) {
    float red = 0, green = 0, blue = 0;
    getcolor3p(static_cast<std::uint32_t>(colour), &red, &green, &blue);
    set_line_material(red, green, blue, 1.0f);
  } else {
    setDrawingForeground(colour);
  }
  ActualColor = static_cast<std::int32_t>(colour);
  // Lines remember their opacity as a percentage, so a following line of the same colour with
  // opacity 100 does not match this 1 and sets its colour again.
  ActualOpaque = 1.0f;
}

// The text cut to the working buffer.
std::string cutText(const char* text) { return qm_field::text(text, kTextBuffer); }

// GLUT's fonts need one glutInit in the process, made on first use with the
// program name and the display of the call parameters.
void ensureRasterFont() {
  static bool initialised = false;
  if (initialised) return;
  initialised = true;
  // The strings and the argument array are static so that the pointers given to glutInit stay
  // valid after this function returns.
  static std::string program;
  static std::string displayOption = "-display";
  static std::string displayName;
  static char* arguments[4] = {};
  const char* name = getProgrammName();
  program = name != nullptr && name[0] != '\0' ? name : "talvo";
  int count = 0;
  arguments[count++] = program.data();
  if (global_argv_display != nullptr) {
    displayName = global_argv_display;
    arguments[count++] = displayOption.data();
    arguments[count++] = displayName.data();
  }
  // Ends the list with a null pointer as in main; the fourth array element is there for it when a
  // display is passed.
  arguments[count] = nullptr;
  glutInit(&count, arguments);
}

}  // namespace

void gldotheclipline(Widget, ScreenSegment* segment, int, std::int16_t drawMode) {
  if (segment == nullptr) return;
  if (zeichnung.OPENGL_Line_Opaque <= 0.0f || segment->opacity == 0) return;
  SetXORMode(0);
  // The first glxDraws() may try to bring GLX up and, on failure, switch to Xlib, so the Xlib
  // requirements are tested only after it.
  if (!glxDraws() && !xlibPlaneReady()) return;
  // Must come before glBegin, since OpenGL rejects changes of line width or stipple between
  // glBegin and glEnd.
  setlinecontext(segment, drawMode);
  if (glxDraws()) {
    glBegin(GL_LINES);
    glVertex3i(segment->x1, segment->y1, segment->z1);
    glVertex3i(segment->x2, segment->y2, segment->z2);
    glEnd();
  } else {
    XDrawLine(cadmain_display, ActualDrawingPlane, drawingGC(), segment->x1,
              windowY(segment->y1), segment->x2, windowY(segment->y2));
  }
}

void setlinecontext(ScreenSegment* segment, std::int16_t drawMode) {
  if (segment == nullptr) return;
  // Only the display and the GC are needed here, as nothing is drawn; callers check the drawable
  // themselves.
  if (!glxDraws() && (cadmain_display == nullptr || talvosys.gc == nullptr)) return;
  setLineWidth(*segment, drawMode);
  setLineColour(*segment);
  setLineType(*segment);
  // Done on every call, because the Actual values do not cover these switches.
  if (glxDraws()) prepareGlLineState(drawMode != 2);
}

void shpoint(int x, int y, unsigned long colour, std::int16_t size) {
  SetXORMode(0);
  if (glxDraws()) {
    prepareGlLineState(false);
    setPlainColour(colour);
    glPointSize(static_cast<GLfloat>(size));
    glBegin(GL_POINTS);
    glVertex2i(x, y);
    glEnd();
    return;
  }
  if (!xlibPlaneReady()) return;
  setPlainColour(colour);
  Display* display = cadmain_display;
  const int wy = windowY(y);
  if (size < 2) {
    XDrawPoint(display, ActualDrawingPlane, drawingGC(), x, wy);
    return;
  }
  XGCValues values{};
  values.line_width = 1;
  XChangeGC(display, drawingGC(), GCLineWidth, &values);
  talvosys.gcLineWidth = 1;
  // The point becomes a cross: size 3 gives arms of 2, reaching from x - 2 to x + 2.
  const int arm = size - 1;
  XDrawLine(display, ActualDrawingPlane, drawingGC(), x - arm, wy, x + arm, wy);
  XDrawLine(display, ActualDrawingPlane, drawingGC(), x, wy - arm, x, wy + arm);
  // The GC now has the cross's width, so the next line with a width above 0 must set its own
  // again.
  ActualWeite = 0;
}

void shtext(int x, int y, int, const char* text, unsigned long colour,
            unsigned long background) {
  SetXORMode(0);
  const std::string cut = cutText(text);
  if (glxDraws()) {
    // The colour has to be set before glRasterPos2i, which fixes the colour of the bitmaps that
    // follow.
    setPlainColour(colour);
    ensureRasterFont();
    glRasterPos2i(x, y);
    for (const char c : cut) {
      const auto byte = static_cast<unsigned char>(c);
      // Bytes of 128 and above are skipped without moving the raster position, so the next
      // character closes up.
      if (byte >= 128) continue;
      glutBitmapCharacter(GLUT_BITMAP_9_BY_15, byte);
    }
    return;
  }
  if (!xlibPlaneReady()) return;
  setPlainColour(colour);
  // XDrawImageString fills the text cells with this background; the OpenGL branch leaves what lies
  // behind the text visible.
  XSetBackground(cadmain_display, drawingGC(), background);
  XDrawImageString(cadmain_display, ActualDrawingPlane, drawingGC(), x, windowY(y), cut.data(),
                   static_cast<int>(cut.size()));
}

int textbreit() { return kCellWidth; }

int texthoch() { return kCellHeight; }

void shtext2widget(Widget widget, int row, int column, const char* text,
                   unsigned long foreground, unsigned long background) {
  if (widget == nullptr || talvosys.gc == nullptr || !XtIsRealized(widget)) return;
  Display* display = XtDisplay(widget);
  const std::string cut = cutText(text);
  XSetForeground(display, drawingGC(), foreground);
  XSetBackground(display, drawingGC(), background);
  talvosys.gcForeground = foreground;
  // Rows and columns count from 1, and y is the baseline: row 2, column 3 starts at x = 28, y =
  // 29.
  XDrawImageString(display, XtWindow(widget), drawingGC(), kCellWidth * (column - 1),
                   kCellHeight * row - 3, cut.data(), static_cast<int>(cut.size()));
  invalidateDrawingContext();
}

void shline2widget(Widget widget, LineSample* sample, std::int16_t kind) {
  if (widget == nullptr || sample == nullptr || talvosys.gc == nullptr ||
      !XtIsRealized(widget))
    return;
  // Pen 3 with width 2 gives 6; pen 4 with width 3 would give 12 and is held at 7.
  const int n = std::min(sample->pen * sample->width, kMaxSampleWidth);
  if (n <= 0 || sample->width == 0 || sample->lineType == 0) return;
  Display* display = XtDisplay(widget);
  const Window window = XtWindow(widget);
  GC gc = drawingGC();
  XSetForeground(display, gc, sample->color);
  talvosys.gcForeground = sample->color;
  const int x1 = sample->x1, y1 = sample->y1, x2 = sample->x2, y2 = sample->y2;
  // X takes unsigned sizes, so a second corner before the first must give 0 and not wrap to a huge
  // value. The outline passes 1 as `less` because XDrawRectangle covers one pixel more than its
  // size: corners 10 and 20 give 9, reaching pixels 10 to 19 as the filled form does.
  const auto extent = [](int from, int to, int less) {
    return static_cast<unsigned int>(std::max(to - from - less, 0));
  };
  switch (kind) {
    case 1:
      setDrawingLineAttributes(n, LineSolid, CapButt, JoinBevel);
      XDrawRectangle(display, window, gc, x1, y1, extent(x1, x2, 1), extent(y1, y2, 1));
      break;
    case 2:
      setDrawingLineAttributes(n, LineSolid, CapButt, JoinBevel);
      XFillRectangle(display, window, gc, x1, y1, extent(x1, x2, 0), extent(y1, y2, 0));
      break;
    case 0: {
      const int width = n == 1 ? 0 : n;
      const LineType& type = xltype[dim1(&xltype_ad, sample->lineType)];
      // Line type 1 is drawn solid and takes no slot in the cache.
      const DashSlot* dashes =
          sample->lineType == 1 ? nullptr : &dashList(widgetDashes, type.mask32);
      if (dashes != nullptr && dashes->count > 0) {
        setDrawingLineAttributes(width, LineOnOffDash, CapButt, JoinBevel);
        XSetDashes(display, gc, 0, dashes->lengths.data(), dashes->count);
      } else {
        setDrawingLineAttributes(width, LineSolid, CapButt, JoinBevel);
      }
      XDrawLine(display, window, gc, x1, y1, x2, y2);
      break;
    }
    default:
      break;
  }
  // Leaves the shared GC with a thin solid line, whichever kind was drawn.
  setDrawingLineAttributes(0, LineSolid, CapButt, JoinBevel);
  invalidateDrawingContext();
}

// Needs a current OpenGL context, as glColor4f is called unchecked; setPlainColour calls it only
// after glxDraws().
void set_line_material(float red, float green, float blue, float alpha) {
  const float a = std::min(zeichnung.OPENGL_Line_Opaque, alpha);
  glColor4f(red, green, blue, a);
  set_light_anteil(red, green, blue, a);
}

void set_light_anteil(float red, float green, float blue, float alpha) {
  if (!glxDraws()) return;
  // With both kinds of light off the material has no effect, so the calls are saved.
  if (zeichnung.OPENGL_Light == 0 && zeichnung.OPENGL_USER_Light == 0) return;
  const GLfloat ambient[] = {0.3f * red, 0.3f * green, 0.3f * blue, alpha};
  const GLfloat diffuse[] = {0.1f * red, 0.1f * green, 0.1f * blue, alpha};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, diffuse);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 28.0f);
}

void setDayLight(unsigned int light, float x, float y, float z, float red, float green,
                 float blue) {
  if (!glxDraws()) return;
  // The last component 1 makes this a light at a point, so the attenuation below applies. OpenGL
  // transforms the position by the modelview matrix current at this call.
  const GLfloat position[] = {x, y, z, 1.0f};
  const GLfloat ambient[] = {0.35f * red, 0.35f * green, 0.35f * blue, 1.0f};
  const GLfloat specular[] = {0.1f * red, 0.1f * green, 0.1f * blue, 1.0f};
  glLightfv(light, GL_POSITION, position);
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_SPECULAR, specular);
  glLightfv(light, GL_DIFFUSE, specular);
  glLightf(light, GL_CONSTANT_ATTENUATION, 0.1f);
  glLightf(light, GL_LINEAR_ATTENUATION, 0.05f);
}

int glLightSource(Widget, ScreenSegment* segment, const char* colourName,
                  std::int16_t coneAngle, std::int16_t) {
  constexpr std::int16_t kUserLights = 7;
  if (!glxDraws() || modul_LichtNr >= kUserLights || segment == nullptr) return 1;
  float red = 0, green = 0, blue = 0;
  getcolor3p(fn_getcolor(qm_field::orEmpty(colourName)), &red, &green, &blue);
  // The number is raised before use, so a count of 0 leads to GL_LIGHT1 and the seventh light is
  // GL_LIGHT7. It is also raised when user lights are switched off.
  ++modul_LichtNr;
  if (zeichnung.OPENGL_USER_Light == 0) return 1;

  const GLenum light = GL_LIGHT0 + static_cast<GLenum>(modul_LichtNr);
  const auto x1 = static_cast<float>(segment->x1);
  const auto y1 = static_cast<float>(segment->y1);
  const auto z1 = static_cast<float>(segment->z1);
  const GLfloat position[] = {x1, y1, z1, 1.0f};
  const GLfloat ambient[] = {0.2f * red, 0.2f * green, 0.2f * blue, 1.0f};
  const GLfloat specular[] = {red, green, blue, 1.0f};
  const GLfloat diffuse[] = {0.5f * red, 0.5f * green, 0.5f * blue, 1.0f};
  glLightfv(light, GL_POSITION, position);
  glLightfv(light, GL_AMBIENT, ambient);
  glLightfv(light, GL_SPECULAR, specular);
  glLightfv(light, GL_DIFFUSE, diffuse);
  // Angles of 0 and 360 both mean a light that shines in all directions.
  if (coneAngle != 0 && coneAngle != 360) {
    float ux = 0.0f, uy = 0.0f, uz = -1.0f, length = 0.0f;
    qmCAD_Get3DVector(x1, y1, z1, static_cast<float>(segment->x2),
                      static_cast<float>(segment->y2), static_cast<float>(segment->z2), &ux,
                      &uy, &uz, &length);
    const GLfloat direction[] = {ux, uy, uz};
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    glLightf(light, GL_SPOT_CUTOFF, static_cast<GLfloat>(coneAngle));
  } else {
    // The light may have been a spot before the last clear.
    glLightf(light, GL_SPOT_CUTOFF, 180.0f);
  }
  glLightf(light, GL_CONSTANT_ATTENUATION, 0.1f);
  glLightf(light, GL_LINEAR_ATTENUATION, 0.05f);
  return 1;
}

unsigned long setPixel2Grey(unsigned long pixel, int* brightnessPercent) {
  // Channel positions, channel maximum and the grey step of a visual depth.
  struct GreyLayout {
    int depth;
    int shift2, shift3;
    unsigned long channelMask;
    // Multiplying by the step copies the mean into all three channels: 65793 is 0x10101, so 0x7F
    // becomes 0x7F7F7F. At depth 16 the second shift of 6 reads the upper five bits of the six-bit
    // channel.
    unsigned long step;
  };
  static constexpr GreyLayout kLayouts[] = {
      {15, 5, 10, 0x1F, 1057},
      {16, 6, 11, 0x1F, 2113},
      {24, 8, 16, 0xFF, 65793},
      {32, 8, 16, 0xFF, 65793},
  };
  // Needed because lastPixel starts at 0: without the flag a first call with pixel 0 would count
  // as already computed.
  static bool remembered = false;
  static unsigned long lastPixel = 0;
  static unsigned long lastGrey = 0;
  static int lastPercent = 0;
  if (!remembered || pixel != lastPixel) {
    for (const GreyLayout& layout : kLayouts) {
      if (layout.depth != talvosys.visualInfo.depth) continue;
      // Example at depth 24: 0xFF8000 has the channels 0, 128 and 255, mean 127, which gives 49
      // percent and the grey 0x7F7F7F.
      const unsigned long mean = ((pixel & layout.channelMask) +
                                  ((pixel >> layout.shift2) & layout.channelMask) +
                                  ((pixel >> layout.shift3) & layout.channelMask)) /
                                 3;
      lastPercent = static_cast<int>(mean * 100 / layout.channelMask);
      lastGrey = mean * layout.step;
      lastPixel = pixel;
      remembered = true;
      break;
    }
  }
  // A depth missing from the table leaves the remembered values as they were, which is 0 for both
  // at the start.
  if (brightnessPercent != nullptr) *brightnessPercent = lastPercent;
  return lastGrey;
}

float getschraffuroffset_sng() {
  const HatchParameters* hatch = zeichnung.hatchParameters;
  if (hatch == nullptr) return 0.0f;
  // The offset is a share of the hatch size: a fraction of 0.25 at size 8 gives 2.
  return hatchOffsetFraction(hatch->Hatch_Offset) * hatch->Hatch_Size;
}
