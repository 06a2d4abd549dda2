// The X toolkit set-up shared by the widget tests.
#include "talvo_test_toolkit.h"

namespace talvo_test {

XtAppContext openToolkit(Display* display) {
  XtToolkitInitialize();
  XtAppContext app = XtCreateApplicationContext();
  int argc = 0;
  XtDisplayInitialize(app, display, "talvo", "Talvo", nullptr, 0, &argc, nullptr);
  return app;
}

}  // namespace talvo_test
