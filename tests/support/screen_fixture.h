// A CAD frame on the test display (OpenGL, or Xlib when the parameter is
// true) with one window in plan view at a known scale and offset, a white
// background and plain fill and line settings; pixels are read back from
// the buffer drawn into (y upward from the bottom of the drawing area).
#pragma once

#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "display_list.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace talvo_test {

class ScreenTest : public ::testing::TestWithParam<bool> {
 protected:
  bool xlib() const { return GetParam(); }

  void startScreen(const std::string& name) {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(startCadFrame((name + (xlib() ? "_x" : "_gl")).c_str(), xlib()));
    area_ = qmWidget_DrawingArea;
    settle(qmWidget_TopLevel);
    _GetActualSizes();
    useLayout(1);
    qm_field::fillTerminated(zeichnung.BackGround_ColorTop, "white");
    setactual_talvosys_colors();
    DrawingParameters& z = zeichnung;
    z.OPENGL_Light = 0, z.OPENGL_USER_Light = 0, z.OPENGL_Depthtest = 0, z.OPENGL_Fog = 0;
    z.OPENGL_Blending = 1, z.OPENGL_ShadingMode = 2, z.OPENGL_ProzTex = 0, z.OPENGL_Bitmaps = 0;
    z.OPENGL_Cullface = 0, z.OPENGL_Aliasing = 0, z.OPENGL_DepthtestLines = 0;
    z.OPENGL_Surf_Opaque = 1, z.OPENGL_Line_Opaque = 1;
    z.DISPLAY_SURF_FILLED = 1, z.DISPLAY_SURF_GREYSCALED = 0, z.DISPLAY_LINE_MONOCHROM = 0;
    z.DISPLAY_PEN_WIDTH = 0, z.PEN_COLOR_FLAG = 0, z.LineLength_DisplayLimit = 0;
    z.Flag_Grid = 0, z.Checker_LineType = 1;
    talvosys.pickRecordSwitch = 0;
    talvosys.singleWindow = 0;
    talvosys.matrixLevel = 0;
    picindex = DisplayIndexRecord{};
    clear();
  }

  // Layout 1, 22 (two) or 4 with every window in plan view, 10 pixels per
  // metre and the model origin 50 pixels inside its lower left corner.
  void useLayout(short layout) {
    setzediefenstergroessen(&layout, 0);
    for (short w = 1; w <= zeichnung.windowCount; ++w) {
      zeichnung.currentWindow = w;
      _ViewModel(kViewPlan, 0);
      fenster[w].scale = 10;
      fenster[w].offsetX = fenster[w].left + 50.0f;
      fenster[w].offsetY = fenster[w].bottom + 50.0f;
      fenster[w].perspective = 0;
    }
    zeichnung.currentWindow = 1;
  }

  // Blanks every window and sets the state for a picture.
  void clear() {
    ActualColor = -1;
    qmCAD_BlankBackground();
    if (!xlib()) qmGL_EnableBlend(1);
  }

  // 0xRRGGBB of the pixels of the box (x0, y0)-(x1, y1), row by row from
  // y0 upwards (y up from the bottom of the drawing area).
  std::vector<unsigned long> region(int x0, int y0, int x1, int y1) const {
    // Xlib shows pixel y in row height - y, so y runs from 1 to the height.
    x0 = std::max(x0, 0), x1 = std::min<int>(x1, talvosys.drawingWidth - 1);
    y0 = std::max(y0, 1), y1 = std::min<int>(y1, talvosys.drawingHeight);
    const int width = x1 - x0 + 1, height = y1 - y0 + 1;
    std::vector<unsigned long> out(static_cast<std::size_t>(width * height), ~0UL);
    if (width <= 0 || height <= 0) return {};
    if (!xlib()) {
      glFinish();
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      std::vector<GLubyte> rgb(out.size() * 3);
      // OpenGL puts pixel y in row y - 1 from the bottom (Xlib's row height - y).
      glReadPixels(x0, y0 - 1, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (static_cast<unsigned long>(rgb[3 * i]) << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
      return out;
    }
    XSync(cadmain_display, False);
    XImage* image = XGetImage(cadmain_display, ActualDrawingPlane, x0, talvosys.drawingHeight - y1,
                              static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return out;
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < width; ++x)
        out[static_cast<std::size_t>(row * width + x)] = XGetPixel(image, x, height - 1 - row) & 0xFFFFFF;
    XDestroyImage(image);
    return out;
  }

  unsigned long pixel(int x, int y) const {
    const std::vector<unsigned long> one = region(x, y, x, y);
    return one.empty() ? ~0UL : one[0];
  }

  // The pixel of model point (x, y) in window w.
  unsigned long modelPixel(float x, float y, short w = 1) const {
    return pixel(static_cast<int>(fenster[w].offsetX + fenster[w].scale * x),
                 static_cast<int>(fenster[w].offsetY + fenster[w].scale * y));
  }

  // Pixels of another colour than white in the box (x0, y0)-(x1, y1).
  int marked(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (const unsigned long p : region(x0, y0, x1, y1)) count += p != 0xFFFFFF ? 1 : 0;
    return count;
  }

  static bool close(unsigned long got, unsigned long want, int tolerance = 3) {
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>((got >> shift) & 0xFF), b = static_cast<int>((want >> shift) & 0xFF);
      if (std::abs(a - b) > tolerance) return false;
    }
    return true;
  }

  Widget area_ = nullptr;
};

inline std::string pathName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Xlib" : "Glx";
}

}  // namespace talvo_test
