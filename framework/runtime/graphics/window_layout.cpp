// Drawing-area geometry: the recorded size and its derived factors, the
// window layouts written into `fenster`, the clip edges of `fenstergrenze`,
// the clip-edge table, the expose callback and the main-window placements.
// Pixel rows count upward: a window's `bottom` is its lower row.
#include "qm_window_layout.h"

#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_widgets.h"

#include <Xm/Xm.h>

#include <cstdint>

// Turns the pixel size of the drawing-area widget into window rectangles and clip edges.
// _GetActualSizes compares the widget's size with the one recorded in talvosys and, on a
// difference, records it and rebuilds the layout: layoutRects splits the area,
// setzediefenstergroessen stores the rectangles in fenster, and setzefensterdaten derives extents,
// centres and clip edges from them. Start-up and the expose callback both run this check before
// they show anything. The resizewindow2 functions work one level higher: they place the top-level
// window by the recorded screen size and leave the layout alone.
Display* cadmain_display = nullptr;
Window cadmain_window = 0;
int cadmain_screen = 0;

namespace {

// One window rectangle; y0 is the lower row, y1 the upper.
struct LayoutRect {
  std::int16_t x0, x1, y0, y1;
};

int drawingAreaResource(String name) {
  if (qmWidget_DrawingArea == nullptr) return 0;
  // XtGetValues writes through this address in the resource's own type, so the variable has to be
  // a Dimension and not an int.
  Dimension value = 0;
  Arg args[1];
  XtSetArg(args[0], name, &value);
  XtGetValues(qmWidget_DrawingArea, args, 1);
  return value;
}

std::int16_t layoutShort(int value) { return static_cast<std::int16_t>(value); }

WindowRecord& windowAt(int number) { return fenster[number]; }

// Windows and edges both count from 1, four edges to a window: window 2, edge 3 is element (2 - 1)
// * 4 + 2 = 6.
WindowClipEdges& clipEdge(int window, int edge) {
  return fenstergrenze[(window - 1) * 4 + (edge - 1)];
}

// The rectangles of a layout; the count is 0 for an unknown code.
int layoutRects(int code, int w, int h, LayoutRect out[4]) {
  // Last column of the left half; m is the same for the lower half. A width of 800 gives 399,
  // hence columns 0..399 and 400..799; with 801 the left half gets the odd column, 0..400 against
  // 401..800.
  const std::int16_t b = layoutShort(layoutShort(w - 1) >> 1);
  const std::int16_t m = layoutShort(layoutShort(h - 1) >> 1);
  const int right = w - 1;
  const int upper = h - 1;
  switch (code) {
    case 0: {
      // An eighth of the size to each side of the middle makes a centred window of a quarter of
      // the width and height: for w = 800, 399 - 100 to 399 + 100, so 299..499.
      const std::int16_t dx = layoutShort(layoutShort(w) >> 3);
      const std::int16_t dy = layoutShort(layoutShort(h) >> 3);
      out[0] = {layoutShort(b - dx), layoutShort(b + dx), layoutShort(m - dy), layoutShort(m + dy)};
      return 1;
    }
    case 1:
      out[0] = {0, layoutShort(right), 0, layoutShort(upper)};
      return 1;
    case 2:
      out[0] = {0, b, 0, layoutShort(upper)};
      out[1] = {layoutShort(b + 1), layoutShort(right), 0, layoutShort(upper)};
      return 2;
    case 3:
      // Rows count upward, so window 1 is the full-width lower half and windows 2 and 3 share the
      // upper half.
      out[0] = {0, layoutShort(right), 0, m};
      out[1] = {0, b, layoutShort(m + 1), layoutShort(upper)};
      out[2] = {layoutShort(b + 1), layoutShort(right), layoutShort(m + 1), layoutShort(upper)};
      return 3;
    case 4:
      out[0] = {0, b, 0, m};
      out[1] = {layoutShort(b + 1), layoutShort(right), 0, m};
      out[2] = {0, b, layoutShort(m + 1), layoutShort(upper)};
      out[3] = {layoutShort(b + 1), layoutShort(right), layoutShort(m + 1), layoutShort(upper)};
      return 4;
    case 22:
      out[0] = {0, layoutShort(right), 0, m};
      out[1] = {0, layoutShort(right), layoutShort(m + 1), layoutShort(upper)};
      return 2;
    default:
      return 0;
  }
}

// Next expose event of the drawing-area window in the queue replaces `event`.
void takeQueuedExposes(Display* display, XEvent* event) {
  // XCheckTypedWindowEvent removes a matching event and returns at once when there is none, so the
  // loop never waits; the last event taken is the one the caller keeps.
  XEvent next;
  while (XCheckTypedWindowEvent(display, cadmain_window, Expose, &next)) *event = next;
}

// A negative x or y leaves that coordinate as it is. Width and height must be positive, because
// Dimension is unsigned.
void placeTopLevel(int width, int height, int x, int y) {
  if (qmWidget_TopLevel == nullptr) return;
  WidgetArgs sizeArgs;
  sizeArgs.set(XmNwidth, static_cast<Dimension>(width));
  sizeArgs.set(XmNheight, static_cast<Dimension>(height));
  XtSetValues(qmWidget_TopLevel, sizeArgs.list(), sizeArgs.count());
  WidgetArgs placeArgs;
  if (x >= 0) placeArgs.set(XmNx, static_cast<Position>(x));
  if (y >= 0) placeArgs.set(XmNy, static_cast<Position>(y));
  if (placeArgs.count() > 0) XtSetValues(qmWidget_TopLevel, placeArgs.list(), placeArgs.count());
  XmUpdateDisplay(qmWidget_TopLevel);
}

}  // namespace

int screenbreit() { return drawingAreaResource(XmNwidth); }
int screenhoch() { return drawingAreaResource(XmNheight); }

// Returns 1 after a rebuild and 0 if the size is unchanged, which tells the expose callback
// whether the display list must be shown anew.
int _GetActualSizes() {
  const int width = screenbreit();
  const int height = screenhoch();
  if (talvosys.drawingWidth == width && talvosys.drawingHeight == height) return 0;

  // Has to precede setzediefenstergroessen, which takes the size from talvosys and not from the
  // widget.
  talvosys.drawingWidth = layoutShort(width);
  talvosys.drawingHeight = layoutShort(height);
  // A zero ratio or height would give infinities; the old factor stays.
  if (talvosys.LineDispRatio > 0.0f)
    talvosys.lineWidthFactor = static_cast<float>(width) / talvosys.LineDispRatio;
  if (height > 0) talvosys.aspectRatio = static_cast<float>(width) / static_cast<float>(height);

  closemousefile();
  setzediefenstergroessen(&zeichnung.CAD_DrawingArea_Num, 0);
  initdiefenstergroessen(&zeichnung.CAD_DrawingArea_Num, 0);
  if (sh_logo != nullptr && qmWidget_TopLevel != nullptr) qmVw_placeChild(qmWidget_TopLevel, sh_logo, 0);
  return 1;
}

void setzediefenstergroessen(short* layout, short) {
  if (fenster != nullptr && fenstergrenze != nullptr && layout != nullptr) {
    LayoutRect rects[4];
    const int count = layoutRects(*layout, talvosys.drawingWidth, talvosys.drawingHeight, rects);
    // An unknown code gives 0: the window count and rectangles then stay as they were, but window
    // 1 still becomes the current one.
    if (count > 0) zeichnung.windowCount = layoutShort(count);
    for (short window = 1; window <= count; ++window) {
      WindowRecord& record = windowAt(window);
      const LayoutRect& r = rects[window - 1];
      record.left = r.x0;
      record.right = r.x1;
      record.bottom = r.y0;
      record.top = r.y1;
      // Reads the four borders back from the record, so it must follow their assignment.
      setzefensterdaten(&window);
    }
  }
  zeichnung.currentWindow = 1;
}

void setzefensterdaten(short* window) {
  if (fenster == nullptr || fenstergrenze == nullptr || window == nullptr) return;
  if (*window < 1 || *window > 4) return;
  WindowRecord& record = windowAt(*window);
  // Differences of inclusive borders, one less than the number of pixels: columns 0..399 give
  // width 399 and centre 0 + 199 = 199.
  record.width = layoutShort(record.right - record.left);
  record.height = layoutShort(record.top - record.bottom);
  record.centerX = layoutShort(record.left + (record.width >> 1));
  record.centerY = layoutShort(record.bottom + (record.height >> 1));
  // The edges are numbered bottom, left, top, right and lie 4 pixels inside the window. Horizontal
  // edges fill the second value, vertical ones the first; the other is 0.
  clipEdge(*window, 1) = {0.0f, static_cast<float>(record.bottom + 4)};
  clipEdge(*window, 2) = {static_cast<float>(record.left + 4), 0.0f};
  clipEdge(*window, 3) = {0.0f, static_cast<float>(record.top - 4)};
  clipEdge(*window, 4) = {static_cast<float>(record.right - 4), 0.0f};
}

void getclip2boxparameters() {
  globalclip2box = {};
  // The index is a bit sum over the two edges of the entry, with 8 for edge 1, 4 for edge 2, 2 for
  // edge 3 and 1 for edge 4: edges 2 and 4 give 4 + 1 = 5. Other indices keep their empty entry.
  globalclip2box.entry[3] = {3, 4};
  globalclip2box.entry[5] = {2, 4};
  globalclip2box.entry[6] = {2, 3};
  globalclip2box.entry[9] = {1, 4};
  globalclip2box.entry[10] = {1, 3};
  globalclip2box.entry[12] = {1, 2};
}

void qmCAD_InitDrawingArea() {
  // Each round ends in a buffer swap, so the second one shows the list again with the buffers
  // exchanged.
  for (int round = 0; round < 2; ++round) {
    _GetActualSizes();
    qmCAD_ShowDisplayList(qmWidget_TopLevel, 1);
    qmGL_ShowDrawingPlane(true);
  }
}

void _Expose_CB(Widget widget, XtPointer, XtPointer callData) {
  auto* call = static_cast<XmAnyCallbackStruct*>(callData);
  if (global_talvostatus != 1 || call == nullptr || call->event == nullptr) return;
  if (call->reason != XmCR_EXPOSE || call->event->xany.window != cadmain_window) return;

  // A copy, so that draining the queue does not overwrite the event the toolkit passed in.
  XEvent event = *call->event;
  takeQueuedExposes(call->event->xany.display, &event);
  if (modul_init_mode == 0) {
    const int changed = _GetActualSizes();
    talvosys.singleWindow = 0;
    // Without a size change the swap below is enough and the list is not shown again.
    if (changed) qmCAD_ShowDisplayList(widget, 1);
    qmGL_ExposureDrawingPlane(event.xexpose.x, event.xexpose.y, event.xexpose.width,
                              event.xexpose.height);
  } else if (modul_init_mode == 1) {
    _GetActualSizes();
    qmGL_SetBaseCanvascolor();
  }
}

void _Mapping_CB() {}

int qm_screenWidth() { return talvosys.screenWidth; }
int qm_screenHeight() { return talvosys.screenHeight; }
int qm_screenColors() { return talvosys.visualInfo.depth; }
GC qm_screenGC() { return static_cast<GC>(talvosys.gc); }

void resizewindow2fullsize(Widget) {
  const int w = talvosys.screenWidth, h = talvosys.screenHeight;
  placeTopLevel(w - 8, h - 36, 0, 4);
}

void resizewindow2left(Widget) {
  const int w = talvosys.screenWidth, h = talvosys.screenHeight;
  placeTopLevel((w - 8) / 2, h - 36, 0, 4);
}

void resizewindow2right(Widget) {
  const int w = talvosys.screenWidth, h = talvosys.screenHeight;
  // Here x and y are screen positions, with y counting downward. A screen width of 1920 gives a
  // width of 956 and x = 957, just right of the left half at 0..955.
  placeTopLevel((w - 8) / 2, h - 36, (w - 8) / 2 + 1, 4);
}

void resizewindow2top(Widget) {
  const int w = talvosys.screenWidth, h = talvosys.screenHeight;
  placeTopLevel(w - 8, (h - 36) / 2, 0, 4);
}

void resizewindow2bottom(Widget) {
  const int w = talvosys.screenWidth, h = talvosys.screenHeight;
  placeTopLevel(w - 8, (h - 36) / 2, 0, (h - 36) / 2 + 5);
}
