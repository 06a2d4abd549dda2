// Stand-ins for the derived views, 3D exports and rendering the menus start,
// until they are built: each tells the user that it is missing and reports
// that nothing was written.
#include "command_handlers.h"
#include "derived_views.h"

void qmCad_CallAnimation() { pendingFunctionNotice("qmCad_CallAnimation"); }

void qmVw_VisualDialog(Widget, XtPointer, XtPointer) { pendingFunctionNotice("qmVw_VisualDialog"); }
