// The evaluation family's rows of the command table: the sections and
// the region of the drawing with their steps, and the one-step commands of
// the derived views, the 3D exports and the group extracts.
#include "derived_views.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "display_list.h"
#include "drawing_management.h"
#include "selection.h"

#include "qm_messages.h"
#include "qm_translate.h"

#include <string>

namespace evaluation_rows {
namespace {

using one_step::Choice;
using one_step::choose;
using one_step::drawingName;
using one_step::joined;
using one_step::on;
using one_step::plain;
using one_step::tmpDirectory;
using one_step::yes;

constexpr char kNoGroups[] = "Es sind keine Gruppen vorhanden.";
constexpr char kHiddenLinesBatchQuestion[] = "Wollen Sie die gesamte Berechnung durchführen?";
constexpr const char* kHiddenLinesBatchText[] = {
    "Es werden automatisch hintereinander die wichtigsten Ansichten "
    "berechnet.",
    "Die Ergebnisse werden mit gleichem Namen und vorangestelltem "
    "Nummernzeichen in dasselbe Verzeichnis geschrieben.",
};

// 111 and 122: the triangulated solids as DXF or STL file.
void triangulatedExport(Widget widget, short command) {
  // The triangulated set goes to the temporary directory under the drawing's name plus "_tria",
  // and the converter below reads it from there. It is built before the target is asked for, so
  // when the triangulation fails the user sees no file dialog.
  const std::string tmp = tmpDirectory();
  const std::string name = drawingName() + "_tria";
  if (!qmCAD_CreateTriangulateSolidFile(widget, tmp.c_str(), name.c_str())) return;
  // Both export commands share this action. Drawing23DStudio picks solid2dxf and file selection 5,
  // the other command solid2stl and selection 32.
  const bool dxf = command == cmd::Drawing23DStudio;
  Choice choice;
  if (!choose(widget, dxf ? 5 : 32, true, choice)) return;
  (dxf ? solid2dxf : solid2stl)(widget, tmp.c_str(), name.c_str(), choice.directory.c_str(),
                                choice.bareName().c_str());
}

// Writes straight into the temporary directory under a fixed name, without asking for a target;
// vrmlScene below asks first and writes nothing when the choice is cancelled.
void renderParkScene(Widget widget, short) {
  _qmCad_GenerateRenderFile(widget, tmpDirectory().c_str(), "solid2renderpark", ".mgf", 1);
}

void vrmlScene(Widget widget, short) {
  Choice choice{"", drawingName()};
  if (choose(widget, 33, true, choice))
    _qmCad_GenerateRenderFile(widget, choice.directory.c_str(), choice.bareName().c_str(), ".wrl",
                              3);
}

// 282 and 283: the group as a drawing of its own; 283 then deletes it.
void saveGroup(Widget widget, short command) {
  // -1 is the yes of these checks. Without a group the user gets the notice and no target is asked
  // for.
  if (functioncheck4group_short() != -1) {
    qm_InfoWait(4, "", qm_LangTrans(kNoGroups));
    return;
  }
  Choice choice;
  if (!choose(widget, 14, true, choice)) return;
  const std::string name = choice.bareName();
  long count = 0;
  extractgruppe(widget, choice.directory.c_str(), name.c_str(), &count);
  // extractgruppe reports through count how much it wrote. Leaving on 0 comes before both
  // branches, so an empty extract is not loaded and, with the deleting command, the selection
  // stays in the drawing.
  if (count == 0) return;
  // Saving alone ends like a hidden-line view: abschlusshiddenlines loads the new drawing and asks
  // whether to work on in it. The deleting command must not change drawings here, because
  // qmCAD_DeleteSelection has to find the source drawing and its selection still loaded.
  if (command == cmd::SaveGroups) {
    short scratch = 0;
    abschlusshiddenlines(widget, choice.directory.c_str(), name.c_str(), -1, &scratch);
    qm_Info(0, "", "");
  } else {
    const std::string base = choice.directory + "/" + name;
    pppausgabe(widget, base.c_str(), name.c_str(), -1, "");
    qmCAD_DeleteSelection(widget);
  }
}

void hiddenLinesBatch(Widget widget, short) {
  if (yes(qm_Query(widget, qm_LangTrans(kHiddenLinesBatchQuestion),
                   joined(kHiddenLinesBatchText).c_str(),
                   1)))
    batchverdecktekanten(widget);
}

void visualDialog(Widget widget, short) { qmVw_VisualDialog(widget, nullptr, nullptr); }
void solidsToSurfaces(Widget widget, short command) { solid2newsurfaces(widget, command); }

// The first two rows name a handler that works through several steps; the kOneStep rows name an
// action that runs once. An action shared by two commands receives the command number to tell them
// apart. Hiddenlines and HiddenlinesBatch do without needsSaved because verdecktekanten and
// batchverdecktekanten call functioncheck4saving_short themselves.
CommandRow rows[] = {
    {.commands = {cmd::Cut1PCreate, cmd::Cut1PView2CutCreate, cmd::Cut3PCreate,
                  cmd::Cut3PView2CutCreate},
     .handler = new_erzeugeschnittansicht},
    {.commands = {cmd::SaveByWindow}, .handler = new_ausschnitt, .needsEntries = true},
    {.commands = {cmd::Drawing23DStudio, cmd::Drawing2STL}, .kind = CommandRow::kOneStep,
     .action = triangulatedExport, .givesWay = true, .needsEntries = true, .needsSaved = true},
    {.commands = {cmd::Drawing2Animation}, .kind = CommandRow::kOneStep,
     .action = plain<qmCad_CallAnimation>, .givesWay = true, .needsEntries = true,
     .needsSaved = true},
    {.commands = {cmd::Drawing2Tessarin}, .kind = CommandRow::kOneStep, .action = visualDialog,
     .givesWay = true, .needsEntries = true, .needsSaved = true},
    {.commands = {cmd::Drawing2Facade}, .kind = CommandRow::kOneStep,
     .action = on<fassadenabwicklung>, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::Drawing2RenderPark}, .kind = CommandRow::kOneStep,
     .action = renderParkScene, .givesWay = true, .needsEntries = true, .needsSaved = true},
    {.commands = {cmd::Drawing2Surfaces, cmd::Drawing2Triangles}, .kind = CommandRow::kOneStep,
     .action = solidsToSurfaces, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::Drawing2VRML}, .kind = CommandRow::kOneStep, .action = vrmlScene,
     .givesWay = true, .needsEntries = true, .needsSaved = true},
    {.commands = {cmd::Hiddenlines}, .kind = CommandRow::kOneStep, .action = on<verdecktekanten>,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::HiddenlinesBatch}, .kind = CommandRow::kOneStep, .action = hiddenLinesBatch,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::SaveGroups, cmd::SaveGroupsAndDelete}, .kind = CommandRow::kOneStep,
     .action = saveGroup, .givesWay = true, .needsEntries = true},
};

// The initialiser of this constant registers the rows during static initialisation, so no other
// code has to call it. Within one source file initialisation follows the order of definition, so
// the table must stay above this line.
[[maybe_unused]] const bool added = addCommandRows(rows);

}  // namespace
}  // namespace evaluation_rows
