// Stand-in for the zoom of text fields until it is built: no values are
// handed over from the calling view.
#include "qm_view_data.h"

int ShowZoomedValues2View(Widget, ViewRecord*, ViewRecord*) { return 0; }
