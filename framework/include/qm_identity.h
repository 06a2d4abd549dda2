// Program identity and call parameters: the command line kept for outside
// programs, the identity text of the trace header and window title, the
// display and OpenGL diagnostics of the trace, and overlay-visual detection.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

inline constexpr int kArgvSlots = 32;

// The full argument count; the first 32 argument pointers; the value after
// "-display" or null.
extern int global_argc;
extern char* global_argv[kArgvSlots];
extern char* global_argv_display;

// Keeps argc and the arguments and picks up "-display <name>".
void copyCallparameter2QuilmerGlobal(int argc, char** argv);
// Starts the trace log with the software identity and traces the command
// line (joined by blanks, cut between arguments at 1279 bytes).
void showMainCallParameter(int argc, char** argv);

// "Mandant<number>: <name>" of the client table, or "" without it (ring).
char* GetMandantIdentity();
// The program name, with the client table followed by the connection and
// client texts (ring).
char* GetSoftwareIdentity();

// Trace the X server and chosen visual, and the GLX and OpenGL facts.
void ShowVisualInformation(Display* unused);
void ShowGLInformation(Display* display);

// An X visual with its overlay information (0, 0, 0 without any).
struct sovVisualInfo {
  XVisualInfo vinfo;
  int layer;
  int type;
  int value;
};

// Extra mask bits of sovGetVisualInfo beside the XGetVisualInfo ones.
inline constexpr long VisualLayerMask = 0x200;
inline constexpr long VisualTransparentType = 0x400;
inline constexpr long VisualTransparentValue = 0x800;

// The visuals matching the template, with overlay information; null and a
// count of 0 when none. The caller frees the list with free().
sovVisualInfo* sovGetVisualInfo(Display* display, long mask,
                                sovVisualInfo* templ, int* count);
// 1 and the first visual of the screen, depth, class and layer in *out;
// 0 when there is none.
int sovMatchVisualInfo(Display* display, int screen, int depth, int visualClass,
                       int layer, sovVisualInfo* out);
// 1 when the default screen has an overlay visual (then kept below), else 0.
int detectOverlaySupport(Display* display);

extern Visual* overlayVisual;
extern int overlayDepth;
extern Colormap overlayColormap;
