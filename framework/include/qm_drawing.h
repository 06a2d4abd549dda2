// Drawing on the CAD drawing area, alike through OpenGL and through Xlib
// with the double buffer: feature switches, buffers and the XOR rubber
// band, and the primitives (lines with pens and line types, points, raster
// texts, lights and materials). Flags count by their low byte.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

struct ScreenSegment;
struct LineSample;

// Window depth range of the OpenGL projection, lights in use, sky texture.
extern std::int32_t modul_minz;
extern std::int32_t modul_maxz;
extern std::int16_t modul_LichtNr;
extern std::int32_t global_skyid;

// State, buffers and XOR.
int qmGL_isGLX();
void qmGL_EnableCulling(int flag);
void qmGL_EnableBlend(int flag);
void qmGL_EnableAlias(int flag);
void qmGL_EnableDepthTest(int flag);
void qmGL_EnableBitmapTexture(int flag);
void qmGL_EnableLighting(int flag);
void GLFeatures(int flag);
void GLHiliteMode(int flag);
int SetXORMode(int flag);
void glline_xor(int x1, int y1, int x2, int y2);
void glsurf_xor(int x1, int y1, int x2, int y2);
void qmGL_FlushXorline();
void qmGL_SetDrawingPlane(unsigned int plane);
void qmGL_Flush();
void qmGL_FlushAndShowDrawingPlane(bool clear);
void glClearCanvas();
int glSetViewPort(int a, int b);
void qmGL_Check4fog();
// qmGL_ShowDrawingPlane, qmGL_ExposureDrawingPlane and
// qmGL_SetBaseCanvascolor are declared in qm_window_layout.h.

// Primitives.
void gldotheclipline(Widget unused, ScreenSegment* segment, int unused2, std::int16_t drawMode);
void setlinecontext(ScreenSegment* segment, std::int16_t drawMode);
void shpoint(int x, int y, unsigned long colour, std::int16_t size);
void shtext(int x, int y, int unused, const char* text, unsigned long colour,
            unsigned long background);
int textbreit();
int texthoch();
void shtext2widget(Widget widget, int row, int column, const char* text,
                   unsigned long foreground, unsigned long background);
void shline2widget(Widget widget, LineSample* sample, std::int16_t kind);
void set_line_material(float red, float green, float blue, float alpha);
void set_light_anteil(float red, float green, float blue, float alpha);
void setDayLight(unsigned int light, float x, float y, float z, float red, float green,
                 float blue);
int glLightSource(Widget unused, ScreenSegment* segment, const char* colourName,
                  std::int16_t coneAngle, std::int16_t intensity);
unsigned long setPixel2Grey(unsigned long pixel, int* brightnessPercent);
float getschraffuroffset_sng();
