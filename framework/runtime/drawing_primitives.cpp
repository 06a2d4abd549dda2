// Drawing primitives: lines with pens and line types, points, raster
// texts, lights and materials.
#include "qm_drawing.h"

// The drawing, light and material calls do nothing with their arguments, and the value functions
// answer with constants, such as a text size of 14 by 16. Callers can therefore rely on the
// numbers but not on anything being drawn.
void gldotheclipline(Widget, ScreenSegment*, int, std::int16_t) {}
void setlinecontext(ScreenSegment*, std::int16_t) {}
void shpoint(int, int, unsigned long, std::int16_t) {}
void shtext(int, int, int, const char*, unsigned long, unsigned long) {}
int textbreit() { return 14; }
int texthoch() { return 16; }
void shtext2widget(Widget, int, int, const char*, unsigned long, unsigned long) {}
void shline2widget(Widget, LineSample*, std::int16_t) {}
void set_line_material(float, float, float, float) {}
void set_light_anteil(float, float, float, float) {}
void setDayLight(unsigned int, float, float, float, float, float, float) {}
int glLightSource(Widget, ScreenSegment*, const char*, std::int16_t, std::int16_t) { return 1; }
// Hands the pixel back unchanged with brightness 0; a null pointer is allowed.
unsigned long setPixel2Grey(unsigned long pixel, int* brightnessPercent) {
  if (brightnessPercent != nullptr) *brightnessPercent = 0;
  return pixel;
}
float getschraffuroffset_sng() { return 0.0f; }
