// The working grid: a raster of dots at the grid spacing in windows that
// show an orthogonal standard view, and a chequerboard of lines on the
// ground plane z = 0 in windows drawn in perspective. It is drawn over or
// under the display list by the redraw and leaves no pick records.
#include "display_list.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cmath>

namespace {
namespace working_grid {

// A grid never has more lines or dots than this in one direction.
constexpr long kMaxSteps = 100000;

// Counts steps from `first` while first + i step <= last (the last one
// included despite rounding).
long stepsUpTo(double first, double last, double step) {
  if (!(last >= first)) return 0;
  const double count = std::floor((last - first) / step + 1e-6) + 1;
  return count > kMaxSteps ? kMaxSteps : static_cast<long>(count);
}

// A value truncated towards zero to a multiple of the step.
double truncatedTo(double value, double step) { return step * std::trunc(value / step); }

bool headerHoldsBox() {
  return !(picindexheader.minX == 10000.0f && picindexheader.maxX == -10000.0f);
}

void drawModelLine(Widget widget, double x1, double y1, double x2, double y2) {
  picline.x1 = static_cast<float>(x1), picline.y1 = static_cast<float>(y1), picline.z1 = 0;
  picline.x2 = static_cast<float>(x2), picline.y2 = static_cast<float>(y2), picline.z2 = 0;
  qmCAD_DrawLine(widget, kDrawNormal, 0, 2);
}

// Lines on z = 0 in the current window, drawn through its view.
void perspectiveGrid(Widget widget) {
  if (toclip == nullptr) return;  // no drawing work arrays (display-free start)
  const double step = zeichnung.Grid_Steps;
  double x0, x1, y0, y1;
  if (headerHoldsBox()) {
    x0 = truncatedTo(picindexheader.minX - 20.0, step), x1 = truncatedTo(picindexheader.maxX + 20.0, step);
    y0 = truncatedTo(picindexheader.minY - 20.0, step), y1 = truncatedTo(picindexheader.maxY + 20.0, step);
  } else {
    x0 = y0 = truncatedTo(-20.0, step);
    x1 = y1 = truncatedTo(20.0, step);
  }
  const DisplayLineRecord savedLine = picline;
  const std::uint8_t savedFlags = picindex.flags;
  picline.width = 1, picline.pen = 1, picline.lineType = zeichnung.Checker_LineType;
  picline.endSymbol = 0;
  picindex.flags = 0;
  const bool shown = zeichnung.Flag_Grid != 0 && zeichnung.DISPLAY_2COLORED_SCREEN == 0;
  picline.colorPixel = shown ? zeichnung.checkerGridPixel : zeichnung.canvasBackgroundPixel;
  const long columns = stepsUpTo(x0, x1, step), rows = stepsUpTo(y0, y1, step);
  for (long i = 0; i < columns; ++i) drawModelLine(widget, x0 + i * step, y0, x0 + i * step, y1);
  for (long j = 0; j < rows; ++j) drawModelLine(widget, x0, y0 + j * step, x1, y0 + j * step);
  picline = savedLine;
  picindex.flags = savedFlags;
}

// Dots at the spacing s (pixels) inside the window's rectangle; the model
// origin falls on a dot.
void dotGrid(const WindowRecord& window, double s) {
  const double x0 = window.offsetX - s * std::trunc((window.offsetX - window.left) / s);
  double y0 = window.offsetY - s * std::trunc((window.offsetY - window.bottom) / s);
  while (y0 <= window.bottom + 2) y0 += s;
  const unsigned long colour =
      zeichnung.Flag_Grid != 0 ? zeichnung.canvasForegroundPixel : zeichnung.canvasBackgroundPixel;
  const std::int16_t size = talvosys.Cursor_Type != 0 ? 2 : 1;  // light background: larger dots
  const long rows = 1 + stepsUpTo(y0 + s, window.top, s);
  const long columns = 1 + stepsUpTo(x0 + s, window.right, s);
  for (long j = 0; j < rows; ++j) {
    const int y = static_cast<int>(y0 + j * s);
    if (y < window.bottom || y > window.top) continue;
    for (long i = 0; i < columns; ++i) {
      const int x = static_cast<int>(x0 + i * s);
      if (x < window.left || x > window.right) continue;
      shpoint(x, y, colour, size);
    }
  }
}

}  // namespace working_grid
}  // namespace

void makewindowgrid(Widget widget, short window) {
  using namespace working_grid;
  GLFeatures(0);
  const WindowRecord& record = fenster[dim1(&fenster_ad, window)];
  const double s = static_cast<double>(zeichnung.Grid_Steps) * record.scale;
  const double width = talvosys.drawingWidth;
  if (zeichnung.Grid_Steps > 0 && s >= 0.02 * width && s <= width) {
    const std::uint8_t monochrome = zeichnung.DISPLAY_LINE_MONOCHROM;
    zeichnung.DISPLAY_LINE_MONOCHROM = 0;
    if (record.perspective != 0) {
      const short current = zeichnung.currentWindow;
      const std::int16_t single = talvosys.singleWindow;
      zeichnung.currentWindow = window;
      talvosys.singleWindow = 1;
      perspectiveGrid(widget);
      talvosys.singleWindow = single;
      zeichnung.currentWindow = current;
    } else if (qmCad_CheckCadView(static_cast<std::uint8_t>(record.viewNumber), 2) == 1) {
      dotGrid(record, s);
    }
    zeichnung.DISPLAY_LINE_MONOCHROM = monochrome;
  }
  GLFeatures(1);
}

void makegrid(Widget widget) {
  if (talvosys.singleWindow != 0) {
    makewindowgrid(widget, zeichnung.currentWindow);
    return;
  }
  talvosys.singleWindow = 1;
  for (short w = 1; w <= zeichnung.windowCount; ++w) makewindowgrid(widget, w);
  talvosys.singleWindow = 0;
}
