// Drawing on the CAD drawing area, alike through OpenGL and through Xlib
// with the double buffer: feature switches, buffers and the XOR rubber
// band, and the primitives (lines with pens and line types, points, raster
// texts, lights and materials). Flags count by their low byte.
#pragma once

#include "qm_widget_handle.h"

#include <cstdint>

struct ScreenSegment;
struct LineSample;

// Depth range for fog (set by glSetViewPort), user lights defined since the
// last canvas clear (at most 7), OpenGL texture name of the sky (0 none;
// the kernel sets it).
extern std::int32_t modul_minz;
extern std::int32_t modul_maxz;
extern std::int16_t modul_LichtNr;
extern std::uint32_t global_skyid;

// --- State, buffers and XOR ---------------------------------------------------
// The OpenGL features below are cached: nothing else may glEnable/glDisable
// them. Each switch turns its feature on when the flag and its setting allow
// (and, but for texturing, highlight mode is off), and calls OpenGL only on a
// change. On the Xlib path they do nothing.

// 1 when OpenGL draws, 0 when Xlib draws with the double buffer.
int qmGL_isGLX();
void qmGL_EnableCulling(int flag);        // GL_CULL_FACE, OPENGL_Cullface
void qmGL_EnableBlend(int flag);          // GL_BLEND, OPENGL_Blending
void qmGL_EnableAlias(int flag);          // alpha test, line and polygon smoothing
void qmGL_EnableDepthTest(int flag);      // GL_DEPTH_TEST, OPENGL_Depthtest
void qmGL_EnableBitmapTexture(int flag);  // GL_TEXTURE_2D, OPENGL_Bitmaps
// Lighting, the day light 0 (OPENGL_Light) and user lights 1-7
// (OPENGL_USER_Light).
void qmGL_EnableLighting(int flag);
// OpenGL only: all six switches above with the flag.
void GLFeatures(int flag);
// Highlight on: the cached features off and drawing into the front buffer;
// off: the settings decide again and drawing goes to the back buffer.
void GLHiliteMode(int flag);
// XOR drawing on or off; 0 when the state was already set, else the X call's
// result (Xlib) or 0. Switching off invalidates the drawing-context cache.
int SetXORMode(int flag);
// XOR line and rectangle outline (switch XOR on); y counts upward from the
// bottom of the drawing area.
void glline_xor(int x1, int y1, int x2, int y2);
void glsurf_xor(int x1, int y1, int x2, int y2);
// Test seam: called by glline_xor (box 0) and glsurf_xor (box 1) with their
// pixels before drawing; null switches it off.
using XorDrawObserver = void (*)(int box, int x1, int y1, int x2, int y2);
void qmGL_SetXorDrawObserver(XorDrawObserver observer);
// Shows XOR drawing: a swap that keeps the back buffer.
void qmGL_FlushXorline();
// GL_FRONT or GL_BACK: the buffer drawn into.
void qmGL_SetDrawingPlane(unsigned int plane);
void qmGL_Flush();
void qmGL_FlushAndShowDrawingPlane(bool clear);
// Clears the active window's background and sets the state for a picture.
// OpenGL then projects the whole drawing area one unit to one pixel, a vertex
// (x, y) landing on the pixel Xlib draws at (x, height - y), with a scissor
// box on the active window.
void glClearCanvas();
// OpenGL draws over the whole drawing area again after window clears (the
// callers clip to their windows in pixels); nothing on Xlib.
void qmGL_ScissorDrawingArea();
// modul_minz = -100 - b, modul_maxz = 100 - a; returns modul_maxz.
int glSetViewPort(int a, int b);
// Fog by OPENGL_Fog (off when 0 or less) over modul_minz..modul_maxz.
void qmGL_Check4fog();
// qmGL_ShowDrawingPlane, qmGL_ExposureDrawingPlane and
// qmGL_SetBaseCanvascolor are declared in qm_window_layout.h.

// --- Primitives ---------------------------------------------------------------
// Each switches XOR drawing off and changes the drawing context
// (ActualColor, ActualOpaque, ActualLineType, ActualWeite, ActualStift) only
// where the primitive differs from it. Coordinates are drawing-area pixels
// with y upward; Xlib draws into ActualDrawingPlane.

// One line of the segment; nothing (and no state change) for opacity 0 or
// OPENGL_Line_Opaque <= 0. Draw mode 2 ignores pen widths and smoothing.
void gldotheclipline(Widget unused, ScreenSegment* segment, int unused2, std::int16_t drawMode);
// Width (pen widths follow the zoom), colour and line type of the segment.
void setlinecontext(ScreenSegment* segment, std::int16_t drawMode);
// A point; on Xlib a size of 2 or more draws a cross of arms size - 1.
void shpoint(int x, int y, unsigned long colour, std::int16_t size);
// A raster text (GLUT 9x15 in OpenGL, bytes 128-255 skipped), cut at 1,279 bytes.
void shtext(int x, int y, int unused, const char* text, unsigned long colour,
            unsigned long background);
// Text cell of dialog texts: 14 by 16 pixels.
int textbreit();
int texthoch();
// A text in a widget's cell at row and column (from 1), cut at 1,279 bytes.
void shtext2widget(Widget widget, int row, int column, const char* text,
                   unsigned long foreground, unsigned long background);
// A pen and line-type sample in a widget: kind 0 line, 1 rectangle, 2
// filled rectangle; pen x width pixels wide, at most 7.
void shline2widget(Widget widget, LineSample* sample, std::int16_t kind);
// OpenGL colour (alpha at most OPENGL_Line_Opaque) and its material.
void set_line_material(float red, float green, float blue, float alpha);
// Material of both faces when a light is in use (OpenGL only).
void set_light_anteil(float red, float green, float blue, float alpha);
// Defines `light` as the day light at (x, y, z) (OpenGL only).
void setDayLight(unsigned int light, float x, float y, float z, float red, float green,
                 float blue);
// Defines the next user light (1 to 7 after a canvas clear) at the segment's
// first point, a spot aimed at its second point unless the cone angle is 0
// or 360. The intensity is not used. Returns 1.
int glLightSource(Widget unused, ScreenSegment* segment, const char* colourName,
                  std::int16_t coneAngle, std::int16_t intensity);
// The grey pixel of the same brightness on the visual's depth, and the
// brightness in percent.
unsigned long setPixel2Grey(unsigned long pixel, int* brightnessPercent);
// Offset of the current hatch: its offset fraction times its line distance.
float getschraffuroffset_sng();
