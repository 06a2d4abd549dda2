// The drawing GC of the Xlib path, shared by the drawing state and the
// primitives: every change is mirrored into the GC values of talvosys.
#pragma once

#include "qm_drawing_area.h"
#include "qm_graphics_records.h"
#include "qm_system.h"
#include "qm_window_layout.h"

#include <X11/Xlib.h>

#include <algorithm>

// True when OpenGL draws, brought up by the first call; the GC below serves
// only the Xlib path.
inline bool glxDraws() {
  return qmDriver.glxInUse != 0 && (qmDriver.glxContext != nullptr || qmGL_BringUp());
}

inline GC drawingGC() { return static_cast<GC>(talvosys.gc); }

// A negative width counts as 0 (X would refuse it with a fatal error).
inline void setDrawingLineAttributes(int width, int style, int cap, int join) {
  width = std::max(width, 0);
  XSetLineAttributes(cadmain_display, drawingGC(), static_cast<unsigned int>(width), style, cap,
                     join);
  talvosys.gcLineWidth = width;
  talvosys.gcLineStyle = style;
  talvosys.gcCapStyle = cap;
  talvosys.gcJoinStyle = join;
}

inline void setDrawingForeground(unsigned long pixel) {
  XSetForeground(cadmain_display, drawingGC(), pixel);
  talvosys.gcForeground = pixel;
}
