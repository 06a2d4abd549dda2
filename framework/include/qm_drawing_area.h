// The visual, graphics context and drawing area of the main window: GLX
// or Xlib with the double-buffer extension, chosen once at start-up.
#pragma once

#include <X11/Intrinsic.h>

typedef struct __GLXcontextRec* GLXContext;

// Chooses the visual and colormap (GLX unless QM_XLIB forces Xlib or the
// server has no GLX); false when no suitable visual exists.
bool GetVisualAndColormap(Display* display);
// Creates the drawing GC with the universal font; true.
bool GetXLIBGraphicContext(Display* display, Widget drawingArea);
// Allocates the Xdbe back buffer of the window; false without the extension.
bool GetDBEContext(Display* display, Window window);
// Builds the drawing area between `upper` and `lower` in the main form,
// realizes the top level and installs the kernel's handlers; true.
bool _InitCADDrawArea(Widget mainForm, Widget upper, Widget lower);
// Makes the GLX context current on the window; false when the server or the
// library refuses (a refusal by the server would otherwise end the
// program). The one place the drawing area's context is made current.
bool makeContextCurrent(Display* display, Window window, GLXContext context);
