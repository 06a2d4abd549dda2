// The visual, graphics context and drawing area of the main window: GLX
// or Xlib with the double-buffer extension, chosen once at start-up.
#pragma once

#include <X11/Intrinsic.h>

typedef struct __GLXcontextRec* GLXContext;

// Chooses the visual and colormap (GLX unless QM_XLIB forces Xlib or the
// server has no GLX) from Xlib alone; false when no suitable visual exists.
// On the GLX road the context is left to qmGL_BringUp.
bool GetVisualAndColormap(Display* display);
// Brings GLX up on its first use: a visual with the wanted attributes (the
// drawing window is made anew where the start's visual lacks them), the
// context, current on the drawing window with its text lists. True when
// OpenGL draws; false on the Xlib road, which it takes over where GLX
// offers no such visual or context.
bool qmGL_BringUp();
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
