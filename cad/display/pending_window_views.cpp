// Stand-ins for the window views until they are built: a layout change
// reopens the pick files and, on reset, gives the windows their standard
// views; the window-save and plane-view commands do not start.
#include "command_handlers.h"
#include "display_list.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"

#include <array>

void initdiefenstergroessen(void*, short reset) {
  if (modul_init_mode != 0 || talvosys.indexHandle == nullptr) return;
  openmousefile(talvosys.drawingName);
  if (reset == 0) return;
  constexpr std::array<short, 4> kStartViews = {kViewPlan, kViewFront, kViewLeft, kViewAxonometric};
  const short current = zeichnung.currentWindow;
  for (short w = 1; w <= 4; ++w) {
    WindowRecord& window = fenster[dim1(&fenster_ad, w)];
    window.eyeDistance = 0.0f;
    window.perspectiveCenterX = window.perspectiveCenterY = window.perspectiveCenterZ = 0.0f;
    zeichnung.currentWindow = w;
    _ViewModel(kStartViews[static_cast<std::size_t>(w - 1)], 0);
  }
  zeichnung.currentWindow = current;
}

short new_ausschnitt(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_ausschnitt", widget, command, phase, x, y, z, pointFlag);
}

short new_viewbyplane(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_viewbyplane", widget, command, phase, x, y, z, pointFlag);
}
