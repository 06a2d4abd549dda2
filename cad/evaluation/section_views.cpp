// The section views (65-68): a horizontal section through one point seen
// from above, or a section through three points kept on the side of a
// direction point, written as a hidden-line drawing.
#include "command_handlers.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "derived_views.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "geometry.h"
#include "hidden_lines.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "talvo_commands.h"
#include "view_geometry.h"

#include "qm_files.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_outside.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_window_records.h"

#include <cmath>
#include <string>
#include <vector>

namespace section_views {
namespace {

// Name of the intermediate solid set in the temporary directory: the section pass writes it, the
// text extraction and hidden-line pass read it, and killsolidfile removes it afterwards.
constexpr const char* kSectionSet = "temp_sol";
// qm_SelectFile is given no length, so both buffers must hold the longest directory or name it can
// write.
constexpr int kNameBuffer = 1024;

// Kept between the handler's calls.
struct SectionState {
  // The target, chosen once at the start phase; further sections within the same command write to
  // it again.
  std::string directory, name;
  std::int16_t perspective = 0;
  float p1[3] = {}, p2[3] = {}, p3[3] = {}, direction[3] = {};
  // Coefficients of the plane ax + by + cz + d = 0, filled by planeOfPoints from p1, p2 and p3.
  double a = 0, b = 0, c = 0, d = 0;
  float u[3] = {};
};
SectionState state;

bool onePoint(short command) {
  return command == cmd::Cut1PCreate || command == cmd::Cut1PView2CutCreate;
}

// Returns false when the three points span no plane, for instance when they lie on one line; a to
// d must not be used then.
bool planeOfPoints() {
  const float *p1 = state.p1, *p2 = state.p2, *p3 = state.p3;
  return functionplaneparameter_short(&state.a, &state.b, &state.c, &state.d, &p1[0], &p1[1],
                                      &p1[2], &p2[0], &p2[1], &p2[2], &p3[0], &p3[1],
                                      &p3[2]) != 0;
}

// The section on the side of the direction point; then the command asks
// for its first point again.
void makeSection(Widget widget, short command) {
  // Set before the checks, so that a rejected plane or direction point also leads back to the
  // first point.
  global_times = 1;
  talvosys.rubberBandOn = 0;
  if (!planeOfPoints()) {
    qm_InfoWait(4, "", qm_LangTrans("Dieses ist keine definierte Ebene."));
    return;
  }
  // The plane equation's value at the direction point: its sign tells the side, and a value near
  // zero leaves no side to choose.
  const double m = state.a * state.direction[0] + state.b * state.direction[1] +
                   state.c * state.direction[2] + state.d;
  if (std::fabs(m) < 0.00001) {
    qm_InfoWait(4, "", qm_LangTrans("Der Richtungspunkt darf nicht in der gleichen Ebene liegen."));
    return;
  }
  float length = 0;
  qmCAD_Get3DVector(state.p1[0], state.p1[1], state.p1[2], state.p2[0], state.p2[1], state.p2[2],
                    &state.u[0], &state.u[1], &state.u[2], &length);
  // Turns the normal away from the direction point, whichever way the plane came out. For one
  // point at height z the direction point lies 10 lower: with plane (0, 0, 1, -z) m is -10 and the
  // normal stays (0, 0, 1); with (0, 0, -1, z) m is 10 and the sign flips it to (0, 0, 1) too, the
  // view from above.
  const double sign = m > 0 ? -1 : 1;
  const double nx = sign * state.a, ny = sign * state.b, nz = sign * state.c;
  const float origin = 0;
  helpmatrix(&state.u[0], &state.u[1], &state.u[2], &nx, &ny, &nz, &origin, &origin, &origin);
  const short side = m > 0 ? 1 : -1;
  const short view = command == cmd::Cut3PCreate ? 0 : -1;
  do_erzeugeschnittansicht(widget, state.directory.c_str(), state.name.c_str(), ".iii", view, -1,
                           state.a, state.b, state.c, state.d, side, command);
  talvosys.rubberBandOn = 0;
}

// global_times is the number of the point awaited. Three-point commands run through 1 to 4,
// one-point commands stay at 1.
void step(Widget widget, short command, float x, float y, float z) {
  switch (global_times) {
    case 1:
      takeStepPoint(state.p1, x, y, z);
      if (onePoint(command)) {
        // Two more points at the same height make the plane horizontal, and the point below
        // selects the lower side, so one click completes the section.
        state.p2[0] = x + 10, state.p2[1] = y, state.p2[2] = z;
        state.p3[0] = x, state.p3[1] = y + 10, state.p3[2] = z;
        state.direction[0] = x, state.direction[1] = y, state.direction[2] = z - 10;
        makeSection(widget, command);
        return;
      }
      talvosys.rubberBandOn = -1;
      global_times = 2;
      return;
    case 2:
      takeStepPoint(state.p2, x, y, z);
      global_times = 3;
      return;
    case 3:
      takeStepPoint(state.p3, x, y, z);
      talvosys.rubberBandOn = 0;
      // Checked here already, so that no direction point is asked for a plane that does not exist.
      if (!planeOfPoints()) {
        qm_InfoWait(4, "", qm_LangTrans("Dieses ist keine definierte Ebene."));
        global_times = 1;
        return;
      }
      global_times = 4;
      return;
    default:
      takeStepPoint(state.direction, x, y, z);
      makeSection(widget, command);
  }
}

}  // namespace
}  // namespace section_views

// Returns -1 only when the hidden-line pass reports -1, otherwise 0. The unnamed parameter, the
// extension, is ignored.
short do_erzeugeschnittansicht(Widget widget, const char* directory, const char* name,
                               const char*, short view, short allEntries, double a, double b,
                               double c, double d, short side, short command) {
  // Asked again: the target may have changed while the points were taken.
  if (!targetUsable(widget, directory, name)) return 0;
  const char* tmp = talvosys.directory[SYSDIR_TMP];
  talvosys.cutMode = 2;
  short on = -1, reserved = 0;
  short lines = on, surfaces = on, solids = on;
  const short result = functionerzeugesolidfile_short(widget, tmp, section_views::kSectionSet,
                                                      &lines, &surfaces, &solids, &reserved,
                                                      &allEntries, &side, &a, &b, &c, &d);
  if (!passoneresult(widget, result, "Die Schnittansicht wurde abgebrochen.")) return 0;
  // Must come before killsolidfile, as must hiddenlines.
  if (section_views::onePoint(command) && view != 0) extracttextdims(widget, tmp, "textdims");
  short run = 0;
  hiddenlines(widget, tmp, section_views::kSectionSet, directory, name, view, &run, -1);
  if (run == -1) nacharbeitton();
  // Other values of run skip the closing step, but the temporary set is still removed below.
  if (run == -1 || run == 0) {
    short spare = 0;
    abschlusshiddenlines(widget, directory, name, -1, &spare);
  }
  killsolidfile(tmp, section_views::kSectionSet);
  return run == -1 ? -1 : 0;
}

short new_erzeugeschnittansicht(Widget widget, short command, short phase, float x, float y,
                                float z, short pointFlag) {
  namespace sv = section_views;
  WindowRecord& window = fenster[zeichnung.currentWindow];
  if (phase == kPhaseStart) {
    if (functioncheck4saving_short(widget) == 0) return 0;
    std::vector<char> directory(sv::kNameBuffer, '\0'), name(sv::kNameBuffer, '\0');
    if (qm_SelectFile(widget, sv::onePoint(command) ? 8 : 9, 1, directory.data(), name.data()) == 0)
      return 0;
    sv::state.directory = directory.data();
    sv::state.name = name.data();
    // Cuts at the last dot only: "plan.v2.abc" becomes "plan.v2".
    const std::size_t dot = sv::state.name.rfind('.');
    if (dot != std::string::npos) sv::state.name.erase(dot);
    if (!targetUsable(widget, sv::state.directory.c_str(), sv::state.name.c_str())) return 0;
    sv::state.perspective = window.perspective;
    talvosys.rubberBandOn = 0;
    global_times = 1;
    showStepPrompt(widget, command);
    return -1;
  }
  if (phase == kPhaseStep) {
    // Mere pointer motion must neither take a point nor repeat the prompt.
    if (pointFlag == kPointMotion) return 0;
    sv::step(widget, command, x, y, z);
    showStepPrompt(widget, command);
    return 0;
  }
  if (phase == kPhaseEnd) {
    // Puts back the perspective saved at the start phase.
    window.perspective = sv::state.perspective;
    endSteps();
  }
  return 0;
}
