// Stand-in for the cursor calculation until it is built: the cursor is the
// pointer's model position in the plane z = 0.
#include "command_handlers.h"

#include "qm_trace.h"

void calccursor(Widget, float pointerX, float pointerY, float* x, float* y, float* z,
                unsigned char, unsigned char, unsigned char, short) {
  static bool traced = false;
  if (!traced) ctrace(1, "calccursor: Fangen noch nicht verfügbar");
  traced = true;
  *x = pointerX;
  *y = pointerY;
  *z = 0.0f;
}
