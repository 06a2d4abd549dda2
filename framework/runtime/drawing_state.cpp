// OpenGL and Xlib drawing state, buffers and the XOR rubber band.
#include "qm_drawing.h"
#include "qm_window_layout.h"

// Four shared variables start at zero and are neither read nor changed by the routines below.
// Those routines ignore their arguments and keep no state, so their order does not matter, and the
// ones that return a value answer 0, also for a mode just set.
std::int32_t modul_minz = 0;
std::int32_t modul_maxz = 0;
std::int16_t modul_LichtNr = 0;
std::int32_t global_skyid = 0;

int qmGL_isGLX() { return 0; }
void qmGL_EnableCulling(int) {}
void qmGL_EnableBlend(int) {}
void qmGL_EnableAlias(int) {}
void qmGL_EnableDepthTest(int) {}
void qmGL_EnableBitmapTexture(int) {}
void qmGL_EnableLighting(int) {}
void GLFeatures(int) {}
void GLHiliteMode(int) {}
int SetXORMode(int) { return 0; }
void glline_xor(int, int, int, int) {}
void glsurf_xor(int, int, int, int) {}
void qmGL_FlushXorline() {}
void qmGL_SetDrawingPlane(unsigned int) {}
void qmGL_Flush() {}
void qmGL_FlushAndShowDrawingPlane(bool) {}
void glClearCanvas() {}
int glSetViewPort(int, int) { return 0; }
void qmGL_Check4fog() {}
void qmGL_ShowDrawingPlane(bool) {}
void qmGL_ExposureDrawingPlane(int, int, int, int) {}
void qmGL_SetBaseCanvascolor() {}
