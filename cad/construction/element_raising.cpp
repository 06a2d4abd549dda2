// Raising an element for editing: command 195 makes the drawing a picked
// element places the current drawing while the drawing that holds it waits
// in the background; command 192 brings the background drawing back.
#include "command_handlers.h"
#include "command_numbers.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "element_gate.h"
#include "element_paths.h"
#include "talvo_commands.h"

#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <string>

namespace element_raising {
namespace {

constexpr char kNoBackground[] = "Es ist keine Datei im Hintergrund vorhanden.";
constexpr char kAlreadyInBackground[] = "Die Datei %s befindet sich bereits im Hintergrund. ";

// The drawing waiting in the background; an empty name means none.
element_gate::NamedDrawing background;

void notice(const std::string& text) {
  ctrace(1, text.c_str());
  qm_InfoWait(4, "", text.c_str());
}

void lowerToBackground(Widget widget) {
  if (background.name.empty()) {
    notice(kNoBackground);
    return;
  }
  const element_gate::NamedDrawing waiting = background;
  doloadfile(widget, waiting.directory.c_str(), waiting.name.c_str(), -1);
  background = {};
  fn_setpd_elem_aktiv(0);
}

// The drawing of the element just picked (cadindex) becomes the current
// one; false when its items name no drawing that can be opened.
bool raisePicked(Widget widget) {
  readattribut();
  const element_gate::NamedDrawing named = element_gate::namedDrawingOf(attribut);
  if (named.directory.empty() || named.name.empty()) return false;
  const LocatedElement located =
      locateElementDrawing(named.directory, named.name, "new_element2main");
  if (!located.exists || located.alreadyOpen) {
    element_gate::noticeUndefinedFolder(named.directory + "/" + named.name + ".iii");
    return false;
  }
  background = {qm_field::text(talvosys.drawingDir, sizeof talvosys.drawingDir),
                qm_field::text(talvosys.drawingName, sizeof talvosys.drawingName)};
  doloadfile(widget, located.directory.c_str(), located.name.c_str(), -1);
  fn_setpd_elem_aktiv(1);
  return true;
}

// Lowering ends at once; raising waits for the element to pick.
short startRaising(Widget widget, short command) {
  if (functioncheck4saving_short(widget) != -1) return 0;
  if (command == cmd::LibraryLower) {
    lowerToBackground(widget);
    return 0;
  }
  if (command != cmd::LibraryRaise) return 0;
  if (!background.name.empty()) {
    notice(_gtprintf(kAlreadyInBackground, background.name.c_str()));
    return 0;
  }
  return startSteps(widget, command);
}

}  // namespace
}  // namespace element_raising

short new_element2main(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag) {
  using namespace element_raising;
  return pointSteps(
      phase, pointFlag, [&] { return startRaising(widget, command); },
      [&] {
        if (global_times != 1) return;
        if (element_gate::pickedElement(widget, x, y, z) > 0 && raisePicked(widget)) {
          global_KommandoModus = 0;
          return;
        }
        showStepPrompt(widget, command);
      });
}
