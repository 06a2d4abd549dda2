// Stand-in for the scale entry of the render scene until the 3D exports
// are built: the scene keeps no values, but the scale limiter of the cuts
// gets its fixpoint and its stretch widths.
#include "render_textures.h"

#include "cut_tables.h"
#include "display_list.h"

#include "qm_trace.h"

int qmCad_ScaleModel(int, float x, float y, float z) {
  ctrace(1, "qmCad_ScaleModel: Szenenparameter noch nicht verfügbar");
  check4scalelines();
  slim.x.width = x;
  slim.y.width = y;
  slim.z.width = z;
  return slim.x.active != 0 || slim.y.active != 0 || slim.z.active != 0 ? 1 : 0;
}
