// The windows after a layout change: the pick files reopened and, on reset,
// the perspective cleared and the standard views of the four windows.
#include "display_list.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <array>

void initdiefenstergroessen(void*, short reset) {
  if (modul_init_mode != 0 || talvosys.indexHandle == nullptr) return;
  openmousefile(talvosys.drawingName);
  if (reset == 0) return;
  constexpr std::array<short, 4> kStartViews = {kViewPlan, kViewFront, kViewLeft, kViewAxonometric};
  const short current = zeichnung.currentWindow;
  // Window 0 keeps its view. The fit of each standard view sets the eyes
  // of every window anew, so the perspective is cleared afterwards.
  for (short w = 1; w <= 4; ++w) {
    zeichnung.currentWindow = w;
    _ViewModel(kStartViews[static_cast<std::size_t>(w - 1)], 0);
  }
  for (short w = 0; w <= 4; ++w) {
    WindowRecord& window = fenster[dim1(&fenster_ad, w)];
    window.eyeDistance = 0.0f;
    window.perspectiveCenterX = window.perspectiveCenterY = window.perspectiveCenterZ = 0.0f;
  }
  zeichnung.currentWindow = current;
}
