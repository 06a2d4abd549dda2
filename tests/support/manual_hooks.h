// The manual hooks for test and benchmark executables that do not link the
// built-in manuals: each calls the writer a test set (null: nothing).
#pragma once

#include <X11/Intrinsic.h>

namespace talvo_test {

using ManualWriter = int (*)(Widget parent, XtPointer clientData, XtPointer callData);
// Written by qmUser_DocDokumentationUser and qmUser_DocDokumentationTutorial.
extern ManualWriter userManualWriter;
extern ManualWriter tutorialWriter;

}  // namespace talvo_test
