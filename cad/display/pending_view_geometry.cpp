// Stand-ins for the view geometry until it is built: only the point
// transformation by the work matrix mx, which the arc readers need; the
// zoom command does not start and every view counts as a standard view.
#include "command_handlers.h"
#include "surface_writers.h"

#include "qm_dim.h"
#include "qm_trace.h"
#include "qm_kernel_arrays.h"

void arcmatrix(float* x, float* y, float* z) {
  const double p[3] = {*x, *y, *z};
  double q[3];
  for (int column = 1; column <= 3; ++column) {
    q[column - 1] = mx[dim2(&mx_ad, 4, column)];
    for (int row = 1; row <= 3; ++row) q[column - 1] += p[row - 1] * mx[dim2(&mx_ad, row, column)];
  }
  *x = static_cast<float>(q[0]);
  *y = static_cast<float>(q[1]);
  *z = static_cast<float>(q[2]);
}

short new_zoom(Widget widget, short command, short phase, float x, float y, float z, short pointFlag) {
  return pendingCommandHandler("new_zoom", widget, command, phase, x, y, z, pointFlag);
}

short qmCad_CheckCadView(short, short) {
  ctrace(1, "qmCad_CheckCadView: Ansichtsprüfung noch nicht verfügbar");
  return 0;
}
