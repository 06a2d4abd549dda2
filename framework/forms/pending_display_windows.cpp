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
