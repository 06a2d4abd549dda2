// Stand-ins for the measuring kernels until the quantity take-off is
// built: each traces and measures 0.
#include "measuring.h"

#include "qm_trace.h"

#include <cstring>

namespace {
// Answers the measuring calls with a trace line naming the function and with zero results, so
// callers go on with defined values.
void traceMissing(const char* name) {
  char text[160];
  std::strcpy(text, name);
  std::strcat(text, ": Messfunktion noch nicht verfügbar");
  ctrace(1, text);
}
}  // namespace

void scaleifelement() { traceMissing("scaleifelement"); }

float functionberechnelaenge_sng(const std::int16_t*) {
  traceMissing("functionberechnelaenge_sng");
  return 0;
}

// Returns the caller's own area pointer. Both targets are written without a test, so neither may
// be null.
float* berechneflaeche(float* area, float* perimeter) {
  traceMissing("berechneflaeche");
  *area = 0;
  *perimeter = 0;
  return area;
}

short functionberechnesolid_short(float* volume, float* surface, float* extent, float* bottom,
                                  float* top, float* side) {
  traceMissing("functionberechnesolid_short");
  *volume = *surface = *extent = *bottom = *top = *side = 0;
  return 0;
}

void komplexvolumen(Widget, short* readResult, char* sign, float* volume, float* surface,
                    float* extent) {
  traceMissing("komplexvolumen");
  *readResult = 0;
  // The sign is a string: the buffer needs room for the letter and its terminator.
  std::strcpy(sign, "p");
  *volume = *surface = *extent = 0;
}

// The result 0 is all the caller gets, as the three output arrays stay untouched.
short functiongetkomplexiabflaechen_short(const std::int32_t*, std::int32_t*, std::int32_t*,
                                          std::int32_t*) {
  traceMissing("functiongetkomplexiabflaechen_short");
  return 0;
}
