// Stand-ins for the curve forms of the construction commands until they are
// built: a Bezier or spline surface stays the polygon of its points.
#include "surface_writers.h"

#include "qm_trace.h"

short functionformarea2bezier_short() {
  ctrace(1, "functionformarea2bezier_short: Bezierform noch nicht verfügbar");
  return 0;
}

short functionformarea2spline_short() {
  ctrace(1, "functionformarea2spline_short: Splineform noch nicht verfügbar");
  return 0;
}
