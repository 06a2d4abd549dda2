// Stand-in for the search of dimension reference lines until the
// dimensions are built: the drawing counts as holding none.
#include "manipulation.h"

#include "qm_trace.h"

short check4referenzlinien() {
  ctrace(1, "check4referenzlinien: Referenzlinien noch nicht verfügbar");
  return 0;
}
