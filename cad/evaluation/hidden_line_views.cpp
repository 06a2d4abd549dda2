// The hidden-line views of the window (177) and the batch of the seven
// standard views (178).
#include "derived_views.h"
#include "hidden_lines.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "evaluation_options.h"
#include "solid_passes.h"
#include "view_geometry.h"

#include "qm_display_records.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_outside.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"

#include <string>
#include <vector>

namespace hidden_line_views {
namespace {

// qm_SelectFile receives only pointers and no length, so this is the room that the directory and
// the name each have.
constexpr int kNameBuffer = 1024;

// The entity selection and pass 1 into the temporary directory under the
// drawing's name; false with the pass's message when it gave no solid set.
bool solidSetOfSelection(Widget widget) {
  short lines = 0, surfaces = 0, solids = 0, spare = 0;
  if (functionhiddenoption_short(widget, &lines, &surfaces, &solids, &spare) == 0) return false;
  // Pass 1 can also cut the model; mode 0 together with the uncut side and plane below asks for
  // the whole of it.
  talvosys.cutMode = 0;
  short reserved = 0, all = -1, side = kUncutSide;
  double a = kUncutPlane[0], b = kUncutPlane[1], c = kUncutPlane[2], d = kUncutPlane[3];
  const short result = functionerzeugesolidfile_short(
      widget, talvosys.directory[SYSDIR_TMP], talvosys.drawingName, &lines, &surfaces, &solids,
      &reserved, &all, &side, &a, &b, &c, &d);
  return passoneresult(widget, result, nullptr);
}

// Cuts at the last dot only: "haus.alt.cad" becomes "haus.alt", and a name without a dot stays as
// it is.
std::string withoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The format takes the projection prefix and then the drawing's name. The batch composes each
// target twice, once to check it and once to write it, so both loops must use the same arguments.
struct BatchView {
  short view;
  const char* format;
};
constexpr BatchView kBatchViews[] = {
    {kViewPlan, "%s%s_plan"},          {kViewFront, "%s%s_vorne"},
    {kViewBack, "%s%s_hinten"},        {kViewLeft, "%s%s_links"},
    {kViewRight, "%s%s_rechts"},       {kViewAxonometric, "%s%s_axo"},
    {kViewBackAxonometric, "%s%s_axohinten"},
};

}  // namespace
}  // namespace hidden_line_views

void verdecktekanten(Widget widget) {
  namespace hv = hidden_line_views;
  if (functioncheck4saving_short(widget) == 0) return;
  std::vector<char> directory(hv::kNameBuffer, '\0'), name(hv::kNameBuffer, '\0');
  if (qm_SelectFile(widget, 7, 1, directory.data(), name.data()) == 0) return;
  const std::string target = hv::withoutExtension(name.data());
  // The target is checked before the entity dialog and pass 1, so an unusable one costs no
  // computation.
  if (!targetUsable(widget, directory.data(), target.c_str())) return;
  if (!hv::solidSetOfSelection(widget)) return;
  short result = 0;
  hiddenlines(widget, talvosys.directory[SYSDIR_TMP], talvosys.drawingName, directory.data(),
              target.c_str(), 0, &result, 0);
  if (result == -1) nacharbeitton();
  // A result of 0 means that the visibility test ended early; the part written so far is still
  // loaded and finished, only without the tone. Other values, such as a refused target, have
  // nothing to finish.
  if (result != -1 && result != 0) return;
  short spare = 0;
  abschlusshiddenlines(widget, directory.data(), target.c_str(), -1, &spare);
}

void batchverdecktekanten(Widget widget) {
  namespace hv = hidden_line_views;
  if (getpicindexheader() == 0) return;
  // A copy, because the loading and writing of each view changes the shared header; it is put back
  // after each view.
  const DisplayListHeader header = picindexheader;
  if (functioncheck4saving_short(widget) == 0) return;
  const std::string directory = talvosys.drawingDir, name = talvosys.drawingName;
  const char* prefix = fenster[zeichnung.currentWindow].perspective != 0 ? "p_" : "i_";
  // All targets are checked before the first is computed, so the batch does not stop halfway over
  // a name. A perspective window and the drawing "haus" give "p_haus_plan" first.
  for (const hv::BatchView& batch : hv::kBatchViews) {
    const std::string target = _gtprintf(batch.format, prefix, name.c_str());
    if (!targetUsable(widget, directory.c_str(), target.c_str())) return;
  }
  if (!hv::solidSetOfSelection(widget)) return;
  short result = -1;
  for (const hv::BatchView& batch : hv::kBatchViews) {
    // Must come before hiddenlines, which is called with view 0 and so takes its direction from
    // the tilt and turn of the window.
    _ViewModel(batch.view, 0);
    const std::string target = _gtprintf(batch.format, prefix, name.c_str());
    hiddenlines(widget, talvosys.directory[SYSDIR_TMP], name.c_str(), directory.c_str(),
                target.c_str(), 0, &result, 0);
    if (result != -1) break;
    generatepppikon(widget, directory.c_str(), target.c_str(), directory.c_str(), name.c_str());
    picindexheader = header;
    putpicindexheader();
  }
  // Also runs after a break, so the user is back in the source drawing whichever view failed.
  qmCad_LoadFile(widget, directory.c_str(), name.c_str(), -1, -1, -1);
  if (result == -1) nacharbeitton();
}
