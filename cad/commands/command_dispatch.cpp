// The command dispatch: one table row per command family names its numbers,
// its handler and what runs around the handler in phase 1 (backup, refusal
// on an empty drawing, parameter dialogs, cursor catching) and phase 5.
// The state machine of drawing_events.cpp calls the three phase functions.
#include "command_dispatch.h"

#include "command_handlers.h"
#include "drawing_files.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <X11/Xlib.h>

#include <bitset>
#include <cstdlib>
#include <vector>

Widget ProzeduralMainShell = nullptr;
Widget BitmapMainShell = nullptr;
Widget BumpMainShell = nullptr;
Widget ElementMainShell = nullptr;
Widget WallMainShell = nullptr;

namespace {

using Step = CommandStep;

constexpr Step dialog(ParameterDialogOpener open, short slot) {
  return {Step::kDialog, slot, open, nullptr};
}
constexpr Step hide(short slot) { return {Step::kHide, slot, nullptr, nullptr}; }
constexpr Step hideKeepingMark(short slot) {
  return {Step::kHideKeepMark, slot, nullptr, nullptr};
}
constexpr Step unmap(Widget* shell) { return {Step::kUnmapShell, 0, nullptr, shell}; }
constexpr Step hideLibrary(Widget* shell) { return {Step::kHideShell, 0, nullptr, shell}; }
constexpr Step show(Widget* shell) { return {Step::kShowShell, 0, nullptr, shell}; }
constexpr Step chainTo(short command) { return {Step::kChain, command, nullptr, nullptr}; }
constexpr Step catchOff{Step::kCatchOff};
constexpr Step catchOn{Step::kCatchOn};
constexpr Step handler{Step::kHandler};
constexpr Step storeCollected{Step::kStoreCollected};

Widget openWallOpeningFixed(Widget parent) { return dialog_maueropeningpara_Create(parent, 0); }
Widget openWallOpeningScaled(Widget parent) { return dialog_maueropeningpara_Create(parent, 1); }
void storeTube(Widget widget, short) { new_drawtube(widget); }
void storeLines(Widget widget, short) { SaveLineps2ModellLines(widget); }

// The dispatch table, in the order of the command families.
CommandRow commandRows[] = {
    {.commands = "40", .handler = new_aufmassberechnung,
     .start = {dialog(dialog_textpara_Create, 23)}, .end = {hide(23), handler, chainTo(38)}},
    {.commands = "41,414-432", .handler = new_attributzuweisung},
    {.commands = "45-49,442-448", .handler = new_erzeugebool},
    {.commands = "50", .handler = new_camera, .start = {dialog(dialog_linepara_Create, 22)},
     .end = {hide(22), handler}, .startResultIgnored = true},
    {.commands = "51", .handler = new_camera, .end = {hide(22), handler},
     .startResultIgnored = true},
    {.commands = "52-55,452", .handler = new_drawcircle,
     .start = {dialog(dialog_kreispara_Create, 29)}, .end = {hide(29), handler}},
    {.commands = "150,151,154,155", .handler = new_drawcircle, .end = {hide(29), handler}},
    {.commands = "56", .handler = new_manip, .start = {dialog(dialog_ManipCopyMove_Create, 13)},
     .end = {handler, hide(13)}},
    {.commands = "57", .handler = new_manip, .start = {dialog(dialog_ManipCopyPlace_Create, 13)},
     .end = {handler, hide(13)}},
    {.commands = "58", .handler = new_manip, .start = {dialog(dialog_ManipCopySym_Create, 18)},
     .end = {handler, hide(18)}},
    {.commands = "60", .handler = new_manip, .start = {dialog(dialog_ManipCopyTurn_Create, 18)},
     .end = {handler, hide(18)}},
    {.commands = "59,215,372,373", .handler = new_manip, .refusedOnEmpty = true},
    {.commands = "72", .handler = new_manip, .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = "206,211", .handler = new_manip, .start = {dialog(dialog_manippara_Create, 19)},
     .end = {hide(19), handler}},
    {.commands = "210", .handler = new_manip, .start = {dialog(dialog_ManipPlace_Create, 19)},
     .end = {hide(19), handler}},
    {.commands = "212", .handler = new_manip,
     .start = {dialog(dialog_ManipScaleProzent_Create, 19)}, .end = {hide(19), handler}},
    {.commands = "213", .handler = new_manip, .start = {dialog(dialog_ManipScale_Create, 19)},
     .end = {hide(19), handler}},
    {.commands = "214,216", .handler = new_manip, .start = {dialog(dialog_ManipTurn_Create, 18)},
     .end = {hide(18), handler}},
    {.commands = "61,138-142,269,274", .handler = new_query, .start = {catchOff},
     .end = {handler, catchOn}},
    {.commands = "263", .handler = new_query, .start = {dialog(dialog_surfpara_Create, 20)},
     .end = {hide(20), handler}},
    {.commands = "65-68", .handler = new_erzeugeschnittansicht},
    {.commands = "69,70", .handler = new_cutentity},
    {.commands = "74,75,77,78,80,83,84,89,90,413,441", .handler = new_dimedit,
     .start = {dialog(dialog_masspara_Create, 24)}, .end = {hide(24), handler}},
    {.commands = "207", .handler = new_dimedit, .start = {dialog(dialog_massWhich_Create, 24)},
     .end = {hide(24), handler}},
    {.commands = "76", .handler = new_dimedit,
     .start = {dialog(dialog_massangle_Create, 25), catchOff},
     .end = {hide(25), handler, catchOn}},
    {.commands = "271", .handler = new_dimedit, .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = "81", .handler = new_textedit, .start = {dialog(dialog_masspara_Create, 24)},
     .end = {hide(23), hide(24), handler}},
    {.commands = "331", .handler = new_textedit, .start = {dialog(dialog_textpara_Create, 23)},
     .end = {hide(23), hide(24), handler}},
    {.commands = "435", .handler = new_textedit,
     .start = {dialog(dialog_TextAlignment_Create, 15)}, .end = {hide(15), handler}},
    {.commands = "88", .handler = new_dimneuzuweisen,
     .start = {dialog(dialog_masspara_Create, 24)}, .end = {hide(24), handler}},
    {.commands = "91", .handler = new_texturzuweisung, .start = {unmap(&ProzeduralMainShell)},
     .end = {handler, show(&ProzeduralMainShell)}},
    {.commands = "92", .handler = new_bitmaptexturzuweisung,
     .start = {dialog(dialog_texturpara_Create, 31), unmap(&BitmapMainShell)},
     .end = {hide(31), handler, show(&BitmapMainShell)}},
    {.commands = "93", .handler = new_bumptexturzuweisung,
     .start = {dialog(dialog_bumppara_Create, 32), unmap(&BumpMainShell)},
     .end = {hide(32), handler, show(&BumpMainShell)}},
    {.commands = "96-104", .handler = new_elementplace, .start = {unmap(&ElementMainShell)},
     .end = {hideLibrary(&sh_elementauswahldialog), handler, show(&ElementMainShell)}},
    {.commands = "105", .handler = new_wallplaceopenings,
     .start = {unmap(&WallMainShell), dialog(openWallOpeningFixed, 27)},
     .end = {hideLibrary(&sh_wallopeningauswahldialog), hide(27), handler,
             show(&WallMainShell)}},
    {.commands = "106", .handler = new_wallplaceopenings,
     .start = {unmap(&WallMainShell), dialog(openWallOpeningScaled, 27)},
     .end = {hideLibrary(&sh_wallopeningauswahldialog), hide(27), handler,
             show(&WallMainShell)}},
    {.commands = "108", .collect = new_collectline, .start = {dialog(dialog_linepara_Create, 22)},
     .end = {hide(22), handler, storeCollected}, .store = storeTube},
    {.commands = "198", .collect = new_collectline, .start = {dialog(dialog_linepara_Create, 22)},
     .end = {hide(22), handler, storeCollected}, .store = storeLines},
    {.commands = "254,255,261", .collect = new_collectline,
     .start = {dialog(dialog_surfpara_Create, 20)}, .end = {hide(20), handler, storeCollected},
     .store = SaveLineps2ModellPolygon},
    {.commands = "259", .collect = new_collectline, .start = {dialog(dialog_linepara_Create, 22)},
     .end = {hide(22), handler, storeCollected}, .store = SaveLineps2ModellPolygon},
    {.commands = "434", .collect = new_collectline, .end = {handler, storeCollected},
     .store = SaveLineps2ModellPolygon},
    {.commands = "109", .handler = new_zoom, .start = {catchOff}, .end = {catchOn, handler},
     .refusedOnEmpty = true},
    {.commands = "135,136,187-190", .handler = new_changeelement2platzhalter},
    {.commands = "137", .handler = new_schnapppunkt},
    {.commands = "143", .handler = new_helpline, .start = {dialog(dialog_2Angles_Create, 7)},
     .end = {hide(7), handler}, .helpLine = true},
    {.commands = "147", .handler = new_helpline, .start = {dialog(dialog_2Radius_Create, 6)},
     .end = {hide(6), handler}, .helpLine = true},
    {.commands = "149", .handler = new_helpline, .start = {dialog(dialog_Angle2Line_Create, 4)},
     .end = {hide(4), handler}, .helpLine = true},
    {.commands = "152", .handler = new_helpline, .start = {dialog(dialog_Axis_Create, 18)},
     .end = {hide(18), handler}, .helpLine = true},
    {.commands = "162,163", .handler = new_helpline,
     .start = {dialog(dialog_AbstandUndKopien_Create, 16)}, .end = {hide(16), handler},
     .helpLine = true},
    {.commands = "164,165", .handler = new_helpline,
     .start = {dialog(dialog_Abschnitt_Create, 2)}, .end = {hide(2), handler},
     .helpLine = true},
    {.commands = "167", .handler = new_helpline,
     .start = {dialog(dialog_Angle2Line2Point_Create, 5)}, .end = {hide(5), handler},
     .helpLine = true},
    {.commands = "169", .handler = new_helpline, .start = {dialog(dialog_Teilungen_Create, 3)},
     .end = {hide(3), handler}, .helpLine = true},
    {.commands = "172", .handler = new_helpline, .start = {dialog(dialog_Angles4Roof_Create, 8)},
     .end = {hide(8), handler}, .helpLine = true},
    {.commands = "173", .handler = new_helpline, .start = {dialog(dialog_Angle2Plane_Create, 9)},
     .end = {hide(9), handler}, .helpLine = true},
    {.commands = "174", .handler = new_helpline, .start = {dialog(dialog_StepWidth_Create, 10)},
     .end = {hide(10), handler}, .helpLine = true},
    {.commands = "144-146,148,153,156-160,166,168,171,175,176,270,272,273,433,438",
     .handler = new_helpline, .helpLine = true},
    {.commands = "183", .handler = new_movelayer, .start = {dialog(dialog_movelayer_Create, 1)},
     .end = {hide(1), handler}},
    {.commands = "192,195", .handler = new_element2main},
    {.commands = "193,196", .handler = new_elementchange},
    {.commands = "199,262", .handler = new_linetrim, .end = {handler, catchOn}},
    {.commands = "204,205", .handler = new_linetrim, .start = {catchOff},
     .end = {handler, catchOn}},
    {.commands = "202,203", .handler = new_linefilet, .start = {dialog(dialog_Radius_Create, 12)},
     .end = {hide(12), handler}},
    {.commands = "208,209", .handler = new_domovef},
    {.commands = "232-235,411,412", .handler = new_order, .start = {catchOff},
     .end = {handler, catchOn}},
    {.commands = "236-239,277", .handler = new_polygprojektion},
    {.commands = "251", .handler = new_plot,
     .start = {dialog(dialog_DruckParameter_Create, 30), catchOff},
     .end = {hide(30), catchOn, handler}},
    {.commands = "252,322,330", .handler = new_selectentityorgroup},
    {.commands = "260", .handler = new_selectentityorgroup,
     .start = {dialog(dialog_AbstandUndKopien_Create, 16), dialog(dialog_ManipZDiff_Create, 14)},
     .end = {hideKeepingMark(16), hideKeepingMark(14), handler}},
    {.commands = "336", .handler = new_selectentityorgroup,
     .start = {dialog(dialog_kreispara_Create, 29)}, .end = {hide(29), handler}},
    {.commands = "256", .handler = new_filetplane, .start = {dialog(dialog_Radius_Create, 12)},
     .end = {hide(12), handler}},
    {.commands = "258,440", .handler = new_drawmultipolygon,
     .start = {dialog(dialog_surfpara_Create, 20)}, .end = {hide(20), handler}},
    {.commands = "275,335"},
    {.commands = "276", .handler = new_restoreformerwork},
    {.commands = "278", .handler = new_drawsolid1surf,
     .start = {dialog(dialog_DachThickness_Create, 11)}, .end = {hide(11), handler}},
    {.commands = "279", .handler = new_drawsolid1surf,
     .start = {dialog(dialog_kreispara_Create, 29), dialog(dialog_XYZ_Create, 18)},
     .end = {hide(18), hide(29), handler}},
    {.commands = "325-327", .handler = new_drawsolid1surf},
    {.commands = "280", .handler = new_ausschnitt, .refusedOnEmpty = true},
    {.commands = "285,287,289,410", .handler = new_selectentity, .start = {catchOff},
     .end = {handler, catchOn}},
    {.commands = "290,300", .handler = new_selectentity, .start = {catchOff},
     .end = {catchOn, handler}, .refusedOnEmpty = true},
    {.commands = "323", .handler = new_drawsolid2surf},
    {.commands = "328", .handler = new_sweep, .secondStep = new_selectentityorgroup},
    {.commands = "329", .handler = new_drawschnecke},
    {.commands = "332", .handler = new_textneuzuweisen,
     .start = {dialog(dialog_textpara_Create, 23)}, .end = {hide(23), handler}},
    {.commands = "340", .handler = new_autodimupdate},
    {.commands = "341", .handler = new_dimtextparachange,
     .start = {dialog(dialog_masspara_Create, 24), dialog(dialog_dimstype_Create, 35)},
     .end = {hide(24), hide(35), handler}},
    {.commands = "349", .handler = new_dimtextparachange,
     .start = {dialog(dialog_textpara_Create, 23), dialog(dialog_texttype_Create, 34)},
     .end = {hide(23), hide(34), handler}},
    {.commands = "345", .handler = new_parameterchange,
     .start = {dialog(dialog_surfpara_Create, 22), dialog(dialog_paratype_Create, 33)},
     .end = {hide(22), hide(33), handler}},
    {.commands = "350", .handler = new_textholenundueberarbeiten,
     .start = {dialog(dialog_textpara_Create, 23)}, .end = {hide(23), handler}},
    {.commands = "351,352,355,356", .handler = new_updatewall,
     .start = {dialog(dialog_mauerpara_Create, 26)}, .end = {hide(26), handler}},
    {.commands = "353", .handler = new_walladjustwopen,
     .start = {dialog(openWallOpeningScaled, 27)}, .end = {hide(27), handler}},
    {.commands = "354", .handler = new_walladjustwopen},
    {.commands = "398", .handler = new_viewbyplane},
    {.commands = "402,403,405,409", .wall = new_drawwall,
     .start = {dialog(dialog_mauerpara_Create, 26)}, .end = {hide(26), handler},
     .startResultIgnored = true},
    {.commands = "406", .handler = new_wallclose},
    {.commands = "407", .handler = new_wallconnect,
     .start = {dialog(dialog_mauerconnectpara_Create, 28)}, .end = {hide(28), handler}},
    {.commands = "439", .handler = new_light, .start = {dialog(dialog_Light_Create, 0)},
     .end = {hide(0), handler}, .startResultIgnored = true},
};

constexpr const char kInertCommands[] =
    "17,18,79,94,95,107,170,253,264,265,281,312,314,317,348,369,436,437";
constexpr const char kOneStepCommands[] =
    "0,10-16,38,39,42-44,62-64,71,73,77,82,85,110-134,161,177-182,184-186,191,194,200,201,"
    "217-231,257,266,268,275,276,282-284,286,288,291-299,301-311,313,315,318-321,324,325,"
    "333-335,337-339,342,344,346,347,357-368,370,371,374-397,399-401,404,408,414-432,450,"
    "451,453";

constexpr int kCommandCount = kLastDispatchedCommand + 1;

bool inDispatchRange(short command) {
  return command >= kFirstDispatchedCommand && command <= kLastDispatchedCommand;
}

// The numbers of a list like "10-16,38" (each within 0-453).

std::bitset<kCommandCount> commandSet(const char* list) {
  std::bitset<kCommandCount> set;
  for (short n : commandsOf(list)) set.set(static_cast<std::size_t>(n));
  return set;
}

const std::bitset<kCommandCount>& inertCommands() {
  static const std::bitset<kCommandCount> set = commandSet(kInertCommands);
  return set;
}

const std::bitset<kCommandCount>& oneStepCommands() {
  static const std::bitset<kCommandCount> set = commandSet(kOneStepCommands);
  return set;
}

// Row index + 1 by command number; 0 = no row.
const std::vector<short>& rowIndex() {
  static const std::vector<short> index = [] {
    std::vector<short> byCommand(kCommandCount, 0);
    for (std::size_t row = 0; row < std::size(commandRows); ++row)
      for (short n : commandsOf(commandRows[row].commands))
        byCommand[static_cast<std::size_t>(n)] = static_cast<short>(row + 1);
    return byCommand;
  }();
  return index;
}

// The row's handler in its own argument order; 0 when the row has none.
int callHandler(const CommandRow& row, Widget widget, short command, short phase, float x,
                float y, float z, short pointFlag) {
  if (row.collect != nullptr)
    return static_cast<unsigned char>(row.collect(widget, phase, command, x, y, z, pointFlag));
  if (row.wall != nullptr) return row.wall(widget, phase, x, y, z, command, pointFlag);
  if (row.handler != nullptr) return row.handler(widget, command, phase, x, y, z, pointFlag);
  return 0;
}

void unmapWindowOf(Widget shell) {
  if (shell != nullptr && XtIsRealized(shell)) XUnmapWindow(XtDisplay(shell), XtWindow(shell));
}

// A step other than the handler call.
void runStep(const Step& step, Widget widget, short command, int handlerResult) {
  switch (step.kind) {
    case Step::kDialog:
      if (Modul_DialogFlag != 0) dialflag[step.slot].shell = step.dialog(qmWidget_TopLevel);
      dialflag[step.slot].open = 1;
      break;
    case Step::kCatchOff: global_disableCursorCatch = 1; break;
    case Step::kCatchOn: global_disableCursorCatch = 0; break;
    case Step::kUnmapShell: unmapWindowOf(*step.shell); break;
    case Step::kHide:
      hideShell(dialflag[step.slot].shell);
      dialflag[step.slot].open = 0;
      break;
    case Step::kHideKeepMark: hideShell(dialflag[step.slot].shell); break;
    case Step::kHideShell: hideShell(*step.shell); break;
    case Step::kShowShell: showShell(*step.shell); break;
    case Step::kChain: global_KommandoModus = step.slot; break;
    case Step::kStoreCollected: {
      const CommandRow* row = commandRowOf(command);
      if (handlerResult != 0 && row != nullptr && row->store != nullptr) row->store(widget, command);
      break;
    }
    case Step::kNone:
    case Step::kHandler:
      break;
  }
}

}  // namespace

std::vector<short> commandsOf(const char* list) {
  std::vector<short> numbers;
  const char* at = list;
  while (*at != '\0') {
    char* end = nullptr;
    const long first = std::strtol(at, &end, 10);
    long last = first;
    if (*end == '-') last = std::strtol(end + 1, &end, 10);
    for (long n = first; n <= last; ++n) numbers.push_back(static_cast<short>(n));
    at = *end == ',' ? end + 1 : end;
  }
  return numbers;
}

CommandRow* commandRowOf(short command) {
  if (command < 0 || command >= kCommandCount) return nullptr;
  const short row = rowIndex()[static_cast<std::size_t>(command)];
  return row == 0 ? nullptr : &commandRows[row - 1];
}

bool isInertCommand(short command) {
  return command >= 0 && command < kCommandCount &&
         inertCommands().test(static_cast<std::size_t>(command));
}

int isCommandEinzelgaenger(short command) {
  return command >= 0 && command < kCommandCount &&
                 oneStepCommands().test(static_cast<std::size_t>(command))
             ? 1
             : 0;
}

int initmaincommand(Widget widget, short command, float x, float y, float z, short pointFlag) {
  if (command == 275 || command == 335) return 0;
  if (command == 276) {
    const CommandRow* row = commandRowOf(command);
    if (callHandler(*row, widget, command, kPhaseStart, x, y, z, pointFlag) == 0)
      global_KommandoModus = 0;
    return 0;
  }
  doautobackup(widget, 0);
  if (!inDispatchRange(command) || isInertCommand(command)) return 0;

  const CommandRow* row = commandRowOf(command);
  if (row == nullptr) {
    if (new_1command(widget, command, kPhaseStart, x, y, z, pointFlag) == 0)
      global_KommandoModus = 0;
    return 0;
  }
  for (const Step& step : row->start) runStep(step, widget, command, 0);
  if (row->refusedOnEmpty && qm_ModelDataEmpty(widget, talvosys.indexHandle) != 0) {
    global_KommandoModus = 0;
    return 0;
  }
  const int result = callHandler(*row, widget, command, kPhaseStart, x, y, z, pointFlag);
  if (!row->startResultIgnored && result == 0) global_KommandoModus = 0;
  return result;
}

int domaincommand(Widget widget, short command, float x, float y, float z, short pointFlag) {
  if (!inDispatchRange(command) || isInertCommand(command)) return 0;
  if (command == 275 || command == 335) {
    doautobackup(widget, command == 275 ? 2 : -1);
    global_KommandoModus = 0;
    return 0;
  }
  const CommandRow* row = commandRowOf(command);
  if (row == nullptr) return new_1command(widget, command, kPhaseStep, x, y, z, pointFlag);
  int result = callHandler(*row, widget, command, kPhaseStep, x, y, z, pointFlag);
  if (row->secondStep != nullptr)
    result = row->secondStep(widget, command, kPhaseStep, x, y, z, pointFlag);
  if (row->helpLine && result == 0) global_KommandoModus = 0;
  return result;
}

int releasemaincommand(Widget widget, short command, float x, float y, float z,
                       short pointFlag) {
  if (inDispatchRange(command) && !isInertCommand(command)) {
    const CommandRow* row = commandRowOf(command);
    if (row == nullptr) {
      new_1command(widget, command, kPhaseEnd, x, y, z, pointFlag);
    } else if (row->end[0].kind == Step::kNone) {
      callHandler(*row, widget, command, kPhaseEnd, x, y, z, pointFlag);
    } else {
      int result = 0;
      for (const Step& step : row->end) {
        if (step.kind == Step::kHandler)
          result = callHandler(*row, widget, command, kPhaseEnd, x, y, z, pointFlag);
        else
          runStep(step, widget, command, result);
      }
    }
  }
  LayerDialog_Refresh(widget, nullptr, 0);
  Modul_IsGroup = functioncheck4group_short() != 0 ? 1 : 0;
  return Modul_IsGroup;
}

void hideShell(Widget shell) {
  if (shell == nullptr || zeichnung.Dynamic_Dialogs == 0) return;
  unmapWindowOf(shell);
}

void showShell(Widget shell) {
  if (shell == nullptr || zeichnung.Dynamic_Dialogs == 0 || !XtIsRealized(shell)) return;
  XMapRaised(XtDisplay(shell), XtWindow(shell));
}

void doshoweditdialog(Widget shell, unsigned char open, int show) {
  if (open == 0) return;
  if (show != 0)
    showShell(shell);
  else
    hideShell(shell);
}

void showeditdialogs(int show) {
  doshoweditdialog(dialflag[1].shell, dialflag[1].open, show);
  for (int entry = 18; entry <= 35; ++entry)
    doshoweditdialog(dialflag[entry].shell, dialflag[entry].open, show);
}
