// Stand-ins for the display-list and pick files until they are built: there
// are no display-list files to close or delete and the drawing has no
// displayed extent.
#include "drawing_services.h"
#include "qm_trace.h"

void closescreenfile() { ctrace(1, "closescreenfile: Anzeigelisten noch nicht verfügbar"); }

void killscreenfile(const char*) {
  ctrace(1, "killscreenfile: Anzeigelisten noch nicht verfügbar");
}

void holepiclinemargins(float* minX, float* minY, float* minZ, float* maxX, float* maxY,
                        float* maxZ, int) {
  ctrace(1, "holepiclinemargins: Anzeigelisten noch nicht verfügbar");
  *minX = *minY = *minZ = 0.0f;
  *maxX = *maxY = *maxZ = 0.0f;
}
