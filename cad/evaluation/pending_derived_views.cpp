// Stand-ins for the derived views, 3D exports and rendering the menus start,
// until they are built: each tells the user that it is missing and reports
// that nothing was written.
#include "command_handlers.h"
#include "derived_views.h"

bool solid2dxf(Widget, const char*, const char*, const char*, const char*) {
  pendingFunctionNotice("solid2dxf");
  return false;
}

bool solid2stl(Widget, const char*, const char*, const char*, const char*) {
  pendingFunctionNotice("solid2stl");
  return false;
}

int _qmCad_GenerateRenderFile(Widget, const char*, const char*, const char*, short) {
  pendingFunctionNotice("_qmCad_GenerateRenderFile");
  return 0;
}

void qmCad_CallAnimation() { pendingFunctionNotice("qmCad_CallAnimation"); }

void qmVw_VisualDialog(Widget, XtPointer, XtPointer) { pendingFunctionNotice("qmVw_VisualDialog"); }
