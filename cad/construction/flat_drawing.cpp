// Command 110: what the current window shows, stored as a new
// two-dimensional drawing under a chosen name, with the offer to go on in it.
#include <string>

#include "command_handlers.h"
#include "construction_commands.h"
#include "derived_views.h"
#include "drawing_management.h"
#include "qm_files.h"
#include "qm_messages.h"

namespace {

constexpr short kTwoDimensionalOutput = 13;

}  // namespace

bool generate2dzeichnung(Widget widget) {
  char directory[1280] = "";
  char name[1280] = "";
  if (qm_SelectFile(widget, kTwoDimensionalOutput, 1, directory, name) != 1) return false;
  TruncFileExtension(name);
  if (save3dto2d(widget, directory, name) == 0) return false;
  const short answer =
      qm_Query(widget, "Wollen Sie in dem neuen Zeichnungsnamen weiterarbeiten?",
               "Wollen Sie in der neuen Zeichnung weiterarbeiten?\n"
               "Oder wollen Sie zu Ihrer Ausgangszeichnung zurückkehren?",
               1);
  if (answer != -1) return true;
  if (functioncheck4saving_short(widget) == 0) return true;
  qmCad_LoadFile(widget, directory, name, 1, 1, 0);
  const std::string base = std::string(directory) + "/" + name;
  pppausgabe(widget, base.c_str(), name, 0, "snow1");
  return true;
}
