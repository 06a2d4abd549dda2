// Command 40, the interactive area take-off: every room the user points at
// (inside its boundary with "Umfeld", else by picking its surface) is
// decomposed and written at once; area texts are written small while the
// command runs.
#include "command_handlers.h"
#include "quantity_exchange.h"

#include "display_list.h"
#include "drawing_files.h"
#include "entity_readers.h"
#include "geometry.h"
#include "picking.h"
#include "selection.h"
#include "talvo_commands.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"

#include <cstdint>
#include <string>

namespace area_takeoff_command {
namespace {

constexpr float kAreaTextSize = 0.001f;
float savedTextSize = 0;

// The room around the point (its boundary, counter-clockwise) into the work
// lists; false after the notice when there is none.
bool roomAround(Widget widget, float x, float y, float z) {
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = talvosys.lineRangeEnd = 0;
  if (qmCAD_getAreaSurface(widget, x, y, z) == 0) {
    qm_InfoWait(4, "", qm_LangTrans("Es wird keine zusammenhängende Fläche erkannt."));
    return false;
  }
  optimizesurflines();
  correctsurface("p");
  return true;
}

// The normal surface picked at the point into the work lists.
bool pickedRoom(Widget widget, float x, float y, float z) {
  std::int32_t record = 0;
  if (remoteindicateentity_short(widget, &record, x, y, z, "2", "10", 1) == 0) return false;
  long n = record;
  if (functionreadindex_short(&n) == 0) return false;
  resetlinep();
  resetkoorzaehler();
  short hasArcs = 0;
  return functionreadsurf_short(widget, -1, &hasArcs, nullptr) != 0;
}

void end(Widget widget) {
  if (zeichnung.textParameters != nullptr) zeichnung.textParameters->Text_Size = savedTextSize;
  qm_Info(0, "", "");
  if (functioncheck4group_short() == 0) return;
  const std::string explanation =
      std::string(qm_LangTrans("Sie können alle gruppierten Einträge ausblenden.")) + "\n" +
      qm_LangTrans("Damit werden diese Bereiche unsichtbar.") + "\n" +
      qm_LangTrans("Bei Bedarf können Sie diese Gruppe wieder einblenden.");
  if (janein(widget, qm_LangTrans("Wollen Sie die aktuelle Gruppe weiterhin anzeigen?"),
             explanation.c_str()) != 0)
    return;
  selectinvert();
  doblanking(widget, -1);
}

}  // namespace
}  // namespace area_takeoff_command

short new_aufmassberechnung(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag) {
  using namespace area_takeoff_command;
  switch (phase) {
    case kPhaseStart:
      if (zeichnung.textParameters != nullptr) {
        savedTextSize = zeichnung.textParameters->Text_Size;
        zeichnung.textParameters->Text_Size = kAreaTextSize;
      }
      return promptFirstStep(widget, command);
    case kPhaseStep:
      if (pointFlag != kPointMotion && global_times == 1) {
        takeCurrentPoint(x, y, z);
        const bool room = zeichnung.Area_UmfeldAuto != 0 ? roomAround(widget, x, y, z)
                                                         : pickedRoom(widget, x, y, z);
        if (room) _dozerlegeflaeche(widget);
        showStepPrompt(widget, command);
      }
      calcnewxormatrix(global_times, x, y, z, 1, 1, 1, "");
      return 0;
    case kPhaseEnd:
      end(widget);
      return 0;
    default:
      return 0;
  }
}
