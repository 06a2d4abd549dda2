// The X toolkit on the test display for tests of widget code: one
// application context per call, the display registered with it.
#pragma once

#include <X11/Intrinsic.h>

namespace talvo_test {

// Initializes the toolkit, creates an application context and registers
// `display` with it (application name "talvo", class "Talvo").
XtAppContext openToolkit(Display* display);

}  // namespace talvo_test
