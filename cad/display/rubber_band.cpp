// The rubber band: the XOR line, box or drag-line shape from the anchor to
// the cursor, the cursor cross that travels with it, the drag transform on
// matrix levels 1-3 that places, turns and stretches the drag-line shape
// under the cursor, and the stacks of the rubber-band and cursor forms.
#include "geometry.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_pointer_events.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string_view>

namespace {

constexpr const char* kFormStackFull = "%s: Stapel voll (%d Einträge).";

struct DragPoint {
  float x = 0, y = 0, z = 0;
};

// The three points of the drag transform; they persist between the steps
// of one command so that step 3 continues from step 2.
std::array<DragPoint, 3> dragPoints{};

// --- Band state ---------------------------------------------------------------

struct PixelSegment {
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

PixelSegment savedBand;
std::array<float, 3> savedCursorPoint{};
// Between a start and an end; outside them a hide or show (the redraw's
// bracket) leaves the band and the cursor pixel alone.
bool bandStarted = false;
// Last line drawn by an interrupted drag-line pass; 0 none.
std::int32_t dragResume = 0;

// The cursor cross: nesting count and the lines now on the screen.
constexpr std::size_t kMaxCrossLines = 8;
std::int32_t crossNesting = 0;
std::array<PixelSegment, kMaxCrossLines> crossLines{};
std::int16_t crossLineCount = 0;

// Corner pixels of the region box.
PixelSegment regionBox;

// A pass of form 4 asks for pending pointer motion once per this many lines.
constexpr std::int32_t kMotionCheckInterval = 101;

const WindowRecord& bandWindow() { return fenster[dim1(&fenster_ad, zeichnung.currentWindow)]; }

// One drag line by the drag transform and the window's view.
void xorcdmline(std::int32_t index) {
  const DragLine& line = cdmline[dim1(&cdmline_ad, index)];
  const WindowRecord& window = bandWindow();
  const short view = window.viewNumber;
  bool shown = view > 9 || view == 0 || view == 6 || view == 7 || view == 8;
  if (view == 1 || view == 9) shown = (line.viewMask & 1) != 0;
  if (view == 2 || view == 3) shown = (line.viewMask & 4) != 0;
  if (view == 4 || view == 5) shown = (line.viewMask & 2) != 0;
  if (!shown) return;

  float x1 = cdm_offset_x + cdm_faktor_x * line.x1, y1 = cdm_offset_y + cdm_faktor_y * line.y1,
        z1 = cdm_offset_z + cdm_faktor_z * line.z1;
  float x2 = cdm_offset_x + cdm_faktor_x * line.x2, y2 = cdm_offset_y + cdm_faktor_y * line.y2,
        z2 = cdm_offset_z + cdm_faktor_z * line.z2;
  const short savedLevel = talvosys.matrixLevel;
  talvosys.matrixLevel = 3;
  transform(&x1, &y1, &z1);
  transform(&x2, &y2, &z2);
  talvosys.matrixLevel = 0;
  if (view != kViewPlan) {
    transform(&x1, &y1, &z1);
    transform(&x2, &y2, &z2);
  }
  bool visible = true;
  if (window.perspective != 0) visible = function3dclipping_short(&x1, &y1, &z1, &x2, &y2, &z2) != 0;
  if (visible) {
    std::int32_t px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    functionmodel2screen_short(&x1, &y1, &px1, &py1);
    functionmodel2screen_short(&x2, &y2, &px2, &py2);
    glline_xor(px1, py1, px2, py2);
  }
  talvosys.matrixLevel = savedLevel;
}

void drawDragLines(std::int32_t first, std::int32_t last) {
  for (std::int32_t i = first; i <= last; ++i) xorcdmline(i);
}

// Form 4; only a show (mode 4) stops early on pending pointer motion.
void dragLinePass(short mode) {
  const std::int32_t count = talvosys.dragLineCount;
  if (dragResume > 0) {
    drawDragLines(dragResume + 1, count);
    dragResume = 0;
    return;
  }
  dragResume = 0;
  if (count <= 0) return;
  if (mode != 4) {
    drawDragLines(1, count);
    return;
  }
  for (std::int32_t i = 1; i <= count; ++i) {
    xorcdmline(i);
    if (i % kMotionCheckInterval == 0 && i < count && _check4mousemotion() != 0) {
      dragResume = i;
      return;
    }
  }
}

void drawxorform(short mode, const PixelSegment& band) {
  switch (talvosys.xorForm) {
    case kXorFormLine:
      glline_xor(band.x1, band.y1, band.x2, band.y2);
      break;
    case kXorFormBox:
      glsurf_xor(band.x1, band.y1, band.x2, band.y2);
      break;
    case kXorFormFlatShape: {
      const float s = bandWindow().scale;
      const auto pixelX = [&](float x) {
        return static_cast<std::int32_t>(static_cast<float>(band.x2) + s * (cdm_offset_x + cdm_faktor_x * x));
      };
      const auto pixelY = [&](float y) {
        return static_cast<std::int32_t>(static_cast<float>(band.y2) - s * (cdm_offset_y + cdm_faktor_y * y));
      };
      for (std::int32_t i = 1; i <= talvosys.dragLineCount; ++i) {
        const DragLine& line = cdmline[dim1(&cdmline_ad, i)];
        glline_xor(pixelX(line.x1), pixelY(line.y1), pixelX(line.x2), pixelY(line.y2));
      }
      break;
    }
    case kXorFormPlacedShape:
      dragLinePass(mode);
      break;
    default:
      break;
  }
}

// Type 5 an upright cross, 6 one turned by the cursor angle across the window.
void drawxorcursorcross(short type, std::int32_t x, std::int32_t y) {
  const float width = static_cast<float>(talvosys.screenWidth);
  std::int32_t h = 0, k = 0;
  if (type == 5) {
    h = static_cast<std::int16_t>(width * zeichnung.cursorSizeFactor);
  } else {
    const double angle = -zeichnung.Cursor_Angle * 0.017453292520882225;
    h = static_cast<std::int16_t>(2 * width * std::cos(angle));
    k = static_cast<std::int16_t>(2 * width * std::sin(angle));
  }
  // The kept list holds two lines per offset: half thickness 0 or 1.
  const std::int32_t t = std::min<std::int32_t>(talvosys.Cursor_Type, 1);
  crossLineCount = 0;
  for (std::int32_t n = -t; n <= t; ++n) {
    const PixelSegment across{x - h, y - k + n, x + h, y + k + n};
    const PixelSegment upright{x + k + n, y - h, x - k + n, y + h};
    for (const PixelSegment& line : {across, upright}) {
      glline_xor(line.x1, line.y1, line.x2, line.y2);
      crossLines[static_cast<std::size_t>(crossLineCount++)] = line;
    }
  }
}

void showxorcursor(bool on) {
  if (!on) {
    if (crossNesting == 1) {
      for (std::int16_t i = 0; i < crossLineCount; ++i) {
        const PixelSegment& line = crossLines[static_cast<std::size_t>(i)];
        glline_xor(line.x1, line.y1, line.x2, line.y2);
      }
    }
    --crossNesting;
    return;
  }
  if (crossNesting++ != 0) return;
  const WindowRecord& window = bandWindow();
  const std::int32_t x = talvosys.cursorScreenX, y = talvosys.cursorScreenY;
  talvosys.xorFormActive = 0;
  if (x >= window.left && x <= window.right && y >= window.bottom && y <= window.top)
    talvosys.xorFormActive = talvosys.cursorForm;
  if (talvosys.xorFormActive == 1) drawxorcursorcross(5, x, y);
  else if (talvosys.xorFormActive == 2) drawxorcursorcross(6, x, y);
  else crossLineCount = 0;
}

float vectorLength(const DragPoint& from, const DragPoint& to) {
  float ux = 0, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(from.x, from.y, from.z, to.x, to.y, to.z, &ux, &uy, &uz, &length);
  return length;
}

// A stack of 128 form bytes; a push onto a full one and a pop from an
// empty one change nothing.
class FormStack {
 public:
  short pushOrPop(short mode, std::uint8_t& form, const char* name) {
    if (mode == 0) {
      if (depth_ == static_cast<short>(entries_.size())) {
        char text[120];
        std::snprintf(text, sizeof text, kFormStackFull, name, depth_);
        ctrace(1, text);
        return depth_;
      }
      entries_[static_cast<std::size_t>(depth_++)] = form;
      return depth_;
    }
    if (depth_ == 0) return form;
    form = static_cast<std::uint8_t>(entries_[static_cast<std::size_t>(--depth_)]);
    return form;
  }

 private:
  std::array<short, 128> entries_{};
  short depth_ = 0;
};

FormStack xorForms;
FormStack cursorForms;

}  // namespace

short pushpopxorform(short mode) { return xorForms.pushOrPop(mode, talvosys.xorForm, "pushpopxorform"); }

short pushpopcursorform(short mode) {
  return cursorForms.pushOrPop(mode, talvosys.cursorForm, "pushpopcursorform");
}

short calcnewxormatrix(short step, float x, float y, float z, float fx, float fy, float fz,
                       const char* code) {
  const std::string_view c = qm_field::orEmpty(code);
  const DragPoint q{x, y, z};
  const DragPoint anchor{talvosys.currentPoint[0], talvosys.currentPoint[1],
                         talvosys.currentPoint[2]};
  auto& [p0, p1, p2] = dragPoints;
  float sx = 1, sy = 1, sz = 1;
  switch (step) {
    case 2: {
      p0 = anchor;
      p1 = q;
      float ux = 0, uy = 0, uz = 0, length = 0;
      qmCAD_Get3DVector(anchor.x, anchor.y, anchor.z, x, y, z, &ux, &uy, &uz, &length);
      p2 = {x - uy, y + ux, z};
      if (c == "G") sx = sy = sz = length;
      else if (c == "XY") sx = sz = length;
      else if (c == "X") sx = length;
      else if (c == "E") sx = fx, sy = fy, sz = fz;
      break;
    }
    case 3: {
      p1 = anchor;
      p2 = q;
      const float l1 = vectorLength(p0, anchor);
      const float l2 = vectorLength(anchor, q);
      if (c == "G") sx = sy = sz = l1;
      else if (c == "XY") sx = sz = l1, sy = l2;
      else if (c == "X") sx = l1;
      else if (c == "Y") sy = l1;
      else if (c == "Z") sz = l1;
      else if (c == "E") sx = fx, sy = fy, sz = fz;
      break;
    }
    default:
      p0 = q;
      p1 = {x + 1, y, z};
      p2 = {x + 1, y + 1, z};
      if (step != 1) return 0;
      break;
  }

  double a = 0, b = 0, n = 0, d = 0;
  if (functionplaneparameter_short(&a, &b, &n, &d, &p0.x, &p0.y, &p0.z, &p1.x, &p1.y, &p1.z,
                                   &p2.x, &p2.y, &p2.z) == 0)
    return 0;
  float ux = 0, uy = 0, uz = 0, length = 0;
  if (qmCAD_Get3DVector(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, &ux, &uy, &uz, &length) == 0)
    return 0;

  // Rows u, u x N and -N.
  const float nx = static_cast<float>(a), ny = static_cast<float>(b), nz = static_cast<float>(n);
  const float vx = uy * nz - uz * ny, vy = uz * nx - ux * nz, vz = ux * ny - uy * nx;
  const float wx = -nx, wy = -ny, wz = -nz;
  const float one = 1, zero = 0;
  generatemx(1, &one, &zero, &zero, &zero, &one, &zero, &zero, &zero, &one, &p0.x, &p0.y, &p0.z);
  generatemx(2, &ux, &uy, &uz, &vx, &vy, &vz, &wx, &wy, &wz, &zero, &zero, &zero);
  generatemx(3, &sx, &zero, &zero, &zero, &sy, &zero, &zero, &zero, &sz, &zero, &zero, &zero);
  return -1;
}

void xorline(short mode, float* x, float* y, float* z) {
  if (mode == 1) bandStarted = true;
  else if (!bandStarted) return;
  // The band from the anchor to the cursor point in window pixels.
  float ax = talvosys.currentPoint[0], ay = talvosys.currentPoint[1], az = talvosys.currentPoint[2];
  float qx = *x, qy = *y, qz = *z;
  transform2bildebene(&ax, &ay, &az);
  transform2bildebene(&qx, &qy, &qz);
  PixelSegment band;
  functionmodel2screen_short(&ax, &ay, &band.x1, &band.y1);
  functionmodel2screen_short(&qx, &qy, &band.x2, &band.y2);
  if (qmCAD_ClipLine2Screen(&band.x1, &band.y1, &band.x2, &band.y2) != 0) {
    talvosys.cursorScreenX = static_cast<std::int16_t>(band.x2);
    talvosys.cursorScreenY = static_cast<std::int16_t>(band.y2);
  }
  band.x2 = talvosys.cursorScreenX;
  band.y2 = talvosys.cursorScreenY;

  switch (mode) {
    case 1:
    case 4:
      if (talvosys.rubberBandOn != 0) drawxorform(mode, band);
      savedBand = band;
      showxorcursor(true);
      if (mode == 4) qmGL_FlushXorline();
      savedCursorPoint = {*x, *y, *z};
      break;
    case 3:
    case 5:
      if (talvosys.rubberBandOn != 0) drawxorform(mode, savedBand);
      showxorcursor(false);
      *x = savedCursorPoint[0];
      *y = savedCursorPoint[1];
      *z = savedCursorPoint[2];
      if (mode == 5) bandStarted = false;
      break;
    default:
      break;
  }
}

void SyncCdmXorLines() {
  if (dragResume <= 0) return;
  drawDragLines(dragResume + 1, talvosys.dragLineCount);
  dragResume = 0;
}

void zeigeausschnittbox(std::uint8_t show, float x1, float y1, float x2, float y2) {
  const std::uint8_t form = talvosys.xorForm;
  talvosys.xorForm = kXorFormBox;
  if (show != 0) {
    functionmodel2screen_short(&x1, &y1, &regionBox.x1, &regionBox.y1);
    functionmodel2screen_short(&x2, &y2, &regionBox.x2, &regionBox.y2);
  }
  drawxorform(0, regionBox);
  talvosys.xorForm = form;
  qmGL_FlushXorline();
}
