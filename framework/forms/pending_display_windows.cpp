// Stand-ins for the file-display window and the progress display until the
// progress and display windows are built: the call is traced and no window
// is shown.
#include "qm_files.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <string>

Widget qmVw_DisplayFileContents(Widget /*unused*/, const char* path) {
  std::string text = "qmVw_DisplayFileContents: noch nicht verfügbar [";
  text += path != nullptr ? path : "";
  text += ']';
  ctrace(1, text.c_str());
  return nullptr;
}

// The status window: title and text go to the trace.
bool qmVw_DispProcess(Widget, short mode, const char* title, const char* text) {
  std::string line = "qmVw_DispProcess(";
  line += std::to_string(mode);
  line += "): ";
  line += title != nullptr ? title : "";
  line += " | ";
  line += text != nullptr ? text : "";
  ctrace(0, line.c_str());
  return true;
}

// Start and end are traced; advances are not (one per converted entry).
bool qmVw_DisplayProcedure(Widget, const char* text, int, long amount, short mode) {
  if (mode != 1 && mode != 5) return true;
  std::string line = "qmVw_DisplayProcedure(";
  line += std::to_string(mode);
  line += "): ";
  line += text != nullptr ? text : "";
  line += " | ";
  line += std::to_string(amount);
  ctrace(1, line.c_str());
  return true;
}

// The text editor's OK button, as the display windows will have it.
int TextEditorAccept_CB(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  char* text = qmVw_GetValueFromTextfieldWidget(view->callerWidget);
  view->exchangeText = text != nullptr ? text : XtNewString("");
  view->answer = kAnswerChosen;
  return 0;
}
