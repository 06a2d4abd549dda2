// Two checks of the display state that construction code may ask: whether
// the current display entry counts for a command, and which drawing window
// a pixel position falls in.
#include "construction_commands.h"

#include "display_entries.h"
#include "drawing_records.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_window_records.h"

namespace {

constexpr std::uint8_t kErasedEntry = 0x40;
constexpr std::uint8_t kSelectedEntry = 0x80;

// The window found by the last pixel look-up (0 none yet).
short lastFoundWindow = 0;

}  // namespace

short functionvalidindex_short(short selectedOnly) {
  if ((currentDisplayEntry().index.flags & kErasedEntry) != 0) return 0;
  if (zeichnung.layerVisible[cadindex.layer] == 0) return 0;
  if (selectedOnly != 0 && (currentDisplayEntry().index.flags & kSelectedEntry) == 0) return 0;
  return -1;
}

short functionselectcadfensterbymouse_short(const short* x, const short* y) {
  const int count = zeichnung.windowCount;
  if (count <= 1 || fenster == nullptr) return 0;
  for (short window = 1; window <= count && window <= 4; ++window) {
    const WindowRecord& r = fenster[dim1(&fenster_ad, window)];
    if (*x < r.left || *x > r.right || *y < r.bottom || *y > r.top) continue;
    if (window == lastFoundWindow) return 0;
    lastFoundWindow = window;
    zeichnung.currentWindow = window;
    return -1;
  }
  return 0;
}
