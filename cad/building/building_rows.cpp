// The building family's rows of the command table: walls, openings,
// dimensions and texts with their dialogs and steps, and the building's
// one-step commands.
#include "building_commands.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "display_list.h"
#include "drawing_checks.h"
#include "parameter_dialogs.h"
#include "value_dialogs.h"
#include "wall_finders.h"

#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_translate.h"

namespace building_rows {
namespace {

using namespace command_steps;
using one_step::joined;
using one_step::on;
using one_step::yes;

// Fills the command table with the building family's commands when the program's static data is
// initialised. A row maps one or more command numbers either to a step handler or to an action
// that runs in one go, and can list what happens before the first step and after the last. Dialogs
// are named by a creation function and a number, and the end list uses the same number to hide
// them again. The small functions above the table adapt kernel calls to the signatures that rows
// accept.
constexpr char kRemoveAllDimensions[] = "Sie entfernen alle Maße und Maßlinien aus der Zeichnung.";
constexpr char kAutomaticDimensionsQuestion[] = "Wollen Sie die automatische Bemaßung durchführen?";
// There is no comma after the first literal, so the compiler merges the first two into one
// sentence and the array holds two elements. A comma added there would split the sentence in the
// middle.
constexpr const char* kAutomaticDimensionsText[] = {
    "Sie erzeugen in der bestehenden Zeichnung anhand der vorhandenen "
    "Mauern alle notwendigen Maßketten.",
    "Sie können dann bei Bedarf die Maßketten manuell nacharbeiten.",
};

// A row's dialog creator receives just the parent widget, so the variant number has to be bound in
// a wrapper: 0 here, 1 in the scaled one. Both are opened under number 27.
Widget openWallOpeningFixed(Widget parent) { return dialog_maueropeningpara_Create(parent, 0); }
Widget openWallOpeningScaled(Widget parent) { return dialog_maueropeningpara_Create(parent, 1); }

// Serves both raster commands. Existing dimensions are dealt with before anything is drawn,
// because a removal of all dimensions afterwards would take the new chains with it.
void dimensionsAutomatic(Widget widget, short command) {
  if (check4masse(widget) != 0)
    one_step::deleteDimensions(widget, kRemoveAllDimensions);
  // The plain raster is drawn with 0 and without a question. The other command gets past this
  // point, asks first, and draws with 1 on a yes.
  if (command == cmd::DimRasterCreate) {
    drawmasshelplines(widget, 0);
    return;
  }
  if (yes(janein(widget, qm_LangTrans(kAutomaticDimensionsQuestion),
                 joined(kAutomaticDimensionsText).c_str())))
    drawmasshelplines(widget, 1);
}

// Two commands share this action, so the number is handed on to let lines2wall tell them apart.
void wallsFromLines(Widget widget, short command) { lines2wall(widget, command); }
void openingGenerator(Widget widget, short) { erzeugemaueroeffnungen(widget, nullptr, nullptr); }

// The new drawing has to come first, otherwise the font samples would land in the drawing being
// worked on. That is also why the row sets needsSaved. The display is refreshed last, when
// everything has been written.
void fontSheet(Widget widget, short) {
  one_step::newDrawing(widget);
  drawallfonts(widget);
  qmCAD_DisplayDrawing(widget, 1);
}

// In an end list the hide entries stand before handler, and entries that bring something back,
// such as catchOn or show, stand after it. What a start list switches off must return in the end
// list: catchOff pairs with catchOn, unmap with show. An end list may hide more than its start
// opened, as DimCreate does with 23 and 24. Designated initialisers have to follow the field order
// of CommandRow, and fields left out keep their defaults.
CommandRow rows[] = {
    {.commands = {cmd::Dim3D2PInput, cmd::DimAdd, cmd::DimCircle, cmd::DimCircleRadius,
                  cmd::DimFreeCreate, cmd::DimHorizontalCreate, cmd::DimVerticalCreate,
                  cmd::DimZInput, cmd::DimSurfaceEdges, cmd::DimDivide},
     .handler = new_dimedit, .start = {dialog(dialog_masspara_Create, 24)},
     .end = {hide(24), handler}},
    {.commands = {cmd::DimAutoCreate}, .handler = new_dimedit,
     .start = {dialog(dialog_masspara_Create, 24)}, .end = {hide(24), handler}, .givesWay = true},
    {.commands = {cmd::ManipMoveDimText}, .handler = new_dimedit,
     .start = {dialog(dialog_massWhich_Create, 24)}, .end = {hide(24), handler}},
    {.commands = {cmd::DimAngle2Lines}, .handler = new_dimedit,
     .start = {dialog(dialog_massangle_Create, 25), catchOff},
     .end = {hide(25), handler, catchOn}},
    {.commands = {cmd::QueryAngle2Lines}, .handler = new_dimedit, .start = {catchOff},
     .end = {handler, catchOn}},
    {.commands = {cmd::DimCreate}, .handler = new_textedit,
     .start = {dialog(dialog_masspara_Create, 24)}, .end = {hide(23), hide(24), handler}},
    {.commands = {cmd::TextCreate}, .handler = new_textedit,
     .start = {dialog(dialog_textpara_Create, 23)}, .end = {hide(23), hide(24), handler}},
    {.commands = {cmd::TextAlignment}, .handler = new_textedit,
     .start = {dialog(dialog_TextAlignment_Create, 15)}, .end = {hide(15), handler}},
    {.commands = {cmd::DimValueNew}, .handler = new_dimneuzuweisen,
     .start = {dialog(dialog_masspara_Create, 24)}, .end = {hide(24), handler}},
    {.commands = {cmd::DoPlaceWallopening_Fix}, .handler = new_wallplaceopenings,
     .start = {unmap(&WallMainShell), dialog(openWallOpeningFixed, 27)},
     .end = {hideLibrary(&sh_wallopeningauswahldialog), hide(27), handler,
             show(&WallMainShell)}},
    {.commands = {cmd::DoPlaceWallopening_Scale}, .handler = new_wallplaceopenings,
     .start = {unmap(&WallMainShell), dialog(openWallOpeningScaled, 27)},
     .end = {hideLibrary(&sh_wallopeningauswahldialog), hide(27), handler,
             show(&WallMainShell)}},
    {.commands = {cmd::TextValueNew}, .handler = new_textneuzuweisen,
     .start = {dialog(dialog_textpara_Create, 23)}, .end = {hide(23), handler}},
    {.commands = {cmd::UpdateDimAuto}, .handler = new_autodimupdate},
    {.commands = {cmd::UpdateDimParameter}, .handler = new_dimtextparachange,
     .start = {dialog(dialog_masspara_Create, 24), dialog(dialog_dimstype_Create, 35)},
     .end = {hide(24), hide(35), handler}},
    {.commands = {cmd::UpdateTextParameter}, .handler = new_dimtextparachange,
     .start = {dialog(dialog_textpara_Create, 23), dialog(dialog_texttype_Create, 34)},
     .end = {hide(23), hide(34), handler}},
    {.commands = {cmd::UpdateTextValue}, .handler = new_textholenundueberarbeiten,
     .start = {dialog(dialog_textpara_Create, 23)}, .end = {hide(23), handler}},
    {.commands = {cmd::UpdateWallParameter, cmd::UpdateWallhight, cmd::UpdateWallsize,
                  cmd::UpdateWallwidth},
     .handler = new_updatewall, .start = {dialog(dialog_mauerpara_Create, 26)},
     .end = {hide(26), handler}},
    {.commands = {cmd::UpdateWallopening2Wallwidth}, .handler = new_walladjustwopen,
     .start = {dialog(openWallOpeningScaled, 27)}, .end = {hide(27), handler}},
    {.commands = {cmd::UpdateWallopeningParameter}, .handler = new_walladjustwopen},
    {.commands = {cmd::Wall1Create, cmd::Wall2Create, cmd::WallBreak, cmd::WallsCreate},
     .wall = new_drawwall, .start = {dialog(dialog_mauerpara_Create, 26)},
     .end = {hide(26), handler}, .startResultIgnored = true},
    {.commands = {cmd::WallClose}, .handler = new_wallclose},
    {.commands = {cmd::WallConnect}, .handler = new_wallconnect,
     .start = {dialog(dialog_mauerconnectpara_Create, 28)}, .end = {hide(28), handler}},
    {.commands = {cmd::DimRasterAndValuesCreate, cmd::DimRasterCreate},
     .kind = CommandRow::kOneStep, .action = dimensionsAutomatic},
    {.commands = {cmd::Lines2Wall, cmd::Lines2Wall2}, .kind = CommandRow::kOneStep,
     .action = wallsFromLines, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::SelectInnerWalls}, .kind = CommandRow::kOneStep,
     .action = on<selectinnerwalls>, .givesWay = true},
    {.commands = {cmd::SelectOuterWalls}, .kind = CommandRow::kOneStep,
     .action = on<selectouterwalls>, .givesWay = true},
    {.commands = {cmd::ShowFonts2Drawing}, .kind = CommandRow::kOneStep, .action = fontSheet,
     .givesWay = true, .needsSaved = true},
    {.commands = {cmd::Wall3D}, .kind = CommandRow::kOneStep, .action = on<wall3dall>,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::WallopeningsGenerate}, .kind = CommandRow::kOneStep,
     .action = openingGenerator, .givesWay = true},
};

// The variable exists for the side effect of its initialiser, which registers the table; its value
// is not read, hence maybe_unused. It must stay below rows, since objects in one source file are
// initialised from top to bottom.
[[maybe_unused]] const bool added = addCommandRows(rows);

}  // namespace
}  // namespace building_rows
