// Stand-in for the renderer layer until rendering is built: nothing is
// parsed and no material is registered.
#include "render_scene.h"

#include "qm_trace.h"

int povray_main(int, char**, int) {
  ctrace(1, "povray_main: Renderer noch nicht verfügbar");
  return 0;
}
