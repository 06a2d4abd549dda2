// Stand-ins for the cursor calculation and typed coordinates until they are
// built: the cursor is the pointer's model position in the plane z = 0, and
// no typed text gives a point.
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

short functiongetkeyboardkoordinaten(Widget, char*, float*, float*, float*) {
  ctrace(1, "functiongetkeyboardkoordinaten: Koordinateneingabe noch nicht verfügbar");
  return 0;
}
