// Stand-ins for the drawing-plane functions of the drawing-area graphics
// until that layer is built: a plain buffer swap, and a trace for the
// canvas colours.
#include "qm_graphics_records.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

#include <GL/glx.h>
#include <X11/extensions/Xdbe.h>

static void swapDrawingPlane(bool clear) {
  if (cadmain_display == nullptr || cadmain_window == 0) return;
  if (qmDriver.glxInUse) {
    glXSwapBuffers(cadmain_display, cadmain_window);
    return;
  }
  XdbeSwapInfo info;
  info.swap_window = cadmain_window;
  info.swap_action = clear ? XdbeBackground : XdbeUndefined;
  XdbeSwapBuffers(cadmain_display, &info, 1);
}

void qmGL_ShowDrawingPlane(bool clear) { swapDrawingPlane(clear); }

void qmGL_ExposureDrawingPlane(int, int, int, int) { swapDrawingPlane(false); }

void qmGL_SetBaseCanvascolor() {
  ctrace(1, "qmGL_SetBaseCanvascolor: Zeichenflächenfarben noch nicht verfügbar");
}
