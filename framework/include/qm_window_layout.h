// Pixel geometry of the CAD drawing area: its current size, the window
// layouts cut from it (`fenster`), the clip edges of each window
// (`fenstergrenze`), the clip-edge table and the expose callback.
#pragma once

#include <X11/Intrinsic.h>

// Display, window and screen of the drawing area (null, 0, 0 until the
// drawing area exists; read by the kernel).
extern Display* cadmain_display;
extern Window cadmain_window;
extern int cadmain_screen;

// Width and height resources of the drawing-area widget; 0 without one.
int screenbreit();
int screenhoch();

// Compares the drawing area's size with the recorded one. On a change it
// records the new size, pen factor and aspect ratio, lays the windows out
// anew and returns 1; otherwise 0.
int _GetActualSizes();

// Sets the window count, rectangles, clip edges and active window (1) for
// the layout code (0, 1, 2, 3, 4, 22); any other code only makes window 1
// active. The second argument has no effect.
void setzediefenstergroessen(short* layout, short unused);
// Width, height, centre and the four clip edges of window *window (1..4).
void setzefensterdaten(short* window);
// Fills `globalclip2box`.
void getclip2boxparameters();

// Twice in a row: size check, full redraw, buffer swap.
void qmCAD_InitDrawingArea();
// Expose callback of the drawing area.
void _Expose_CB(Widget widget, XtPointer clientData, XtPointer callData);
// Does nothing.
void _Mapping_CB();

// Screen size recorded at start-up, depth of the chosen visual, drawing GC.
int qm_screenWidth();
int qm_screenHeight();
int qm_screenColors();
GC qm_screenGC();

// Move and size the top-level shell to a part of the screen recorded at
// start-up; the argument plays no part.
void resizewindow2fullsize(Widget unused);
void resizewindow2left(Widget unused);
void resizewindow2right(Widget unused);
void resizewindow2top(Widget unused);
void resizewindow2bottom(Widget unused);

// --- Drawing plane (OpenGL or Xlib) ----------------------------------------

// Shows the back buffer; on the Xlib path `clear` clears the new back buffer.
void qmGL_ShowDrawingPlane(bool clear);
// Shows the back buffer after an expose of the given area.
void qmGL_ExposureDrawingPlane(int x, int y, int width, int height);
// Gives the drawing area the canvas foreground and background.
void qmGL_SetBaseCanvascolor();

// --- Kernel (libtalvo) -------------------------------------------------------

// Closes every window's pick file.
void closemousefile();
// Clears and redraws all windows from the display list.
void qmCAD_ShowDisplayList(Widget widget, short decoration);
// Reopens the pick files of all windows; a non-zero reset also resets the
// views.
void initdiefenstergroessen(void* unused, short reset);
