// Stand-in for the content lists until entity information is built: the
// list holds its header and the current drawing only, no element drawings.
#include "command_handlers.h"

#include "qm_system.h"
#include "qm_trace.h"

#include <cstdio>

int holeliste(Widget, short mode, short, const char* path) {
  ctrace(1, "holeliste: Inhaltslisten noch nicht verfügbar, nur die Zeichnung selbst");
  std::FILE* list = std::fopen(path, "w");
  if (list == nullptr) return 0;
  if (mode == 2) std::fputs("\\TALVO elementlist\n", list);
  std::fprintf(list, "%s/%s\n", talvosys.drawingDir, talvosys.drawingName);
  return std::fclose(list) == 0 ? 1 : 0;
}
