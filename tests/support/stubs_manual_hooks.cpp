// Stand-ins for the program's manual hooks: each hands the call to the
// writer a test set (manual_hooks.h), else writes nothing.
#include "manual_hooks.h"
#include "talvo_program.h"

namespace talvo_test {

ManualWriter userManualWriter = nullptr;
ManualWriter tutorialWriter = nullptr;

}  // namespace talvo_test

int qmUser_DocDokumentationUser(Widget parent, XtPointer clientData, XtPointer callData) {
  const talvo_test::ManualWriter writer = talvo_test::userManualWriter;
  return writer != nullptr ? writer(parent, clientData, callData) : 0;
}

int qmUser_DocDokumentationTutorial(Widget parent, XtPointer clientData, XtPointer callData) {
  const talvo_test::ManualWriter writer = talvo_test::tutorialWriter;
  return writer != nullptr ? writer(parent, clientData, callData) : 0;
}
