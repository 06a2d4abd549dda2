// Stand-in for the file-display window until the progress and display
// windows are built: the call is traced and no window is shown.
#include "qm_files.h"
#include "qm_trace.h"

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
