// The construction family's rows of the command table: its drawing
// commands with their dialogs and steps, and its one-step commands with
// their questions.
#include "construction_commands.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "display_list.h"
#include "drawing_optimiser.h"
#include "parameter_dialogs.h"
#include "value_dialogs.h"

#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_translate.h"

namespace construction_rows {
namespace {

using namespace command_steps;
using one_step::discarding;
using one_step::joined;
using one_step::on;
using one_step::yes;

// Handed to qm_LangTrans at the moment of asking, while the explanation lines below go through
// `joined` instead. A changed wording here also changes the key that the translation call
// receives.
constexpr char kOptimiseQuestion[] = "Wollen Sie die Optimierung starten?";
// Four entries built from six literals: neighbouring literals without a comma between them merge
// into one entry. A comma added after "gegeneinander " would split that sentence into two entries,
// and dropping the blank at its end would glue two words together.
constexpr const char* kOptimiseText[] = {
    "Dieser Vorgang bearbeitet Ihre Zeichnung.",
    "Dabei wird die Kreisauflösung der Kreisgröße angepasst.",
    "Zusätzlich werden doppelte, übereinanliegende Linien gegeneinander "
    "verrechnet.",
    "Dieses gilt aber nur für einzelne Linien. Dieses gilt nicht für "
    "Linien, die zu einem anderen Eintrag gehören.",
};
// One question for all nine origin commands. It does not name the chosen corner or side; that is
// settled later by the command number.
constexpr char kMoveToOriginQuestion[] = "Wollen Sie die gesamte Zeichnung justieren?";
// Three entries from five literals, merged in the same way: the second and third entry each run
// over two source lines, and the blank at the end of the first half separates the words.
constexpr const char* kMoveToOriginText[] = {
    "Richten Sie die gesamte Zeichnung an dem Ursprung aus. (0,0,0)",
    "Diese Funktion ist praktisch, wenn Sie Ihre Zeichnung als Element "
    "weiterverwenden wollen.",
    "Da der Aufsetzpunkt eines Elementes sich nach dem Ursprung richtet, "
    "ist eine einfache Positionierung hier vorher einstellbar.",
};
// A single string in two pieces. It is worded as a statement, yet it is put as a yes-or-no
// question, and a yes starts the grouping into a solid.
constexpr char kComplexSolidQuestion[] =
    "Gruppierte Flächen werden zu einem komplexen Körper "
    "zusammengefasst.";
// Two entries, the second one made of two literals. As in the other texts, the commas decide where
// an entry ends, not the line breaks.
constexpr const char* kComplexSolidText[] = {
    "Ein Körper ist eine Zusammenfassung von einzelnen Flächen.",
    "Dabei spielt es keine Rolle, ob diese Flächen ein Volumen umschließen, "
    "oder ob diese Flächen willkürlich in der Zeichnung verteilt sind.",
};

// Adapts new_drawtube, which wants just the widget, to the store signature with a command number.
// The tube command collects its points through new_collectline with the same dialog and the same
// end steps as LineCreate; the two rows differ only in this store function, so a change to the
// collecting affects both.
void storeTube(Widget widget, short) { new_drawtube(widget); }
// Same adapter for plain lines. The polygon rows need none, because SaveLineps2ModellPolygon is
// entered in the table directly and so can take the command number itself.
void storeLines(Widget widget, short) { SaveLineps2ModellLines(widget); }

// Asks before anything is changed, since the run rewrites circles and merges lines across the
// drawing. The command number is not needed, as one command alone uses this action. The row sets
// `.needsEntries`, so no check for an empty drawing is made here.
void optimizeDrawing(Widget widget, short) {
  // Keep the `joined` call inside the argument list. A string returned by value lives until the
  // end of the full expression, so it outlasts the dialog call; a pointer taken from it beforehand
  // and stored in a variable would dangle.
  if (yes(qm_Query(widget, qm_LangTrans(kOptimiseQuestion), joined(kOptimiseText).c_str(), 1)))
    OptimizeCircles(widget);
}

// Nine commands share this action and the one question. The number has to be passed on, because
// movedrawing2ursprung looks up in its own table which point of the drawing's bounds goes to the
// origin. A tenth origin command needs an entry there as well as in the row below.
void moveToOrigin(Widget widget, short command) {
  // An answer that does not count as yes ends the command here, before movedrawing2ursprung
  // replaces the selection.
  if (yes(janein(widget, qm_LangTrans(kMoveToOriginQuestion), joined(kMoveToOriginText).c_str())))
    movedrawing2ursprung(widget, command);
}

// Works on the grouped surfaces only, which is why the group is checked here by hand: the row has
// no `.needsEntries`, unlike the rows of the other two questions in this file.
void complexSolid(Widget widget, short) {
  // With no group the command ends silently, without a question or a message. The test stands
  // before the question so that nobody confirms a grouping that has nothing to work on.
  if (functioncheck4group_short() == 0) return;
  // drawkomplexsolid gets just the widget, so it must find its surfaces through the group itself;
  // the selection must therefore still stand when the question has been answered.
  if (yes(janein(widget, qm_LangTrans(kComplexSolidQuestion), joined(kComplexSolidText).c_str())))
    drawkomplexsolid(widget);
}

// Rows come in three shapes: `.handler` rows run step by step, `.collect` rows gather points and
// pass them to `.store`, and kOneStep rows call `.action` once. The number in `dialog(..., n)` has
// to return in `hide(n)` or `hideKeepingMark(n)` of the same row, such as 22 for LineCreate. The
// order inside `.end` differs: CopyMove lists the handler before hide(13), ManipMove lists
// hide(19) before the handler, so keep a row's order when editing it. Designated initialisers must
// follow the order in which the fields are declared.
CommandRow rows[] = {
    {.commands = {cmd::Attrib_Text}, .handler = new_attributzuweisung},
    {.commands = {cmd::Attrib_Calc_DoLength, cmd::Attrib_Calc_DoArea, cmd::Attrib_Calc_DoVolume,
                  cmd::Attrib_Calc_DoAequator, cmd::Attrib_Calc_DoSurface,
                  cmd::Attrib_Calc_DoSurface2, cmd::Attrib_Calc_DoPieces,
                  cmd::Attrib_Calc_DoWallbottomArea, cmd::Attrib_Calc_DoWallVolume,
                  cmd::Attrib_Calc_DoWallLength, cmd::Attrib_Calc_DoWallInnerLength,
                  cmd::Attrib_Calc_DoWallOuterLength, cmd::Attrib_Calc_DoWallInnerOuterLength,
                  cmd::Attrib_Calc_DoWallSurface, cmd::Attrib_Calc_DoWallInnerSurface,
                  cmd::Attrib_Calc_DoWallOuterSurface, cmd::Attrib_Calc_DoWallInnerOuterSurface,
                  cmd::Attrib_Calc_DoMaxLength, cmd::Attrib_Calc_DoMaxArea},
     .handler = new_attributzuweisung, .givesWay = true},
    {.commands = {cmd::BoolCommon, cmd::BoolCut, cmd::BoolMerge, cmd::BoolSub, cmd::BoolSubDelete,
                  cmd::BoolNeg, cmd::BoolSurfacesCommon, cmd::BoolSurfacesCut,
                  cmd::BoolSurfacesMerge, cmd::BoolSurfacesSub, cmd::BoolSurfacesSubDelete,
                  cmd::BoolSurfacesNeg},
     .handler = new_erzeugebool},
    {.commands = {cmd::CameraVertexCreate}, .handler = new_camera,
     .start = {dialog(dialog_linepara_Create, 22)}, .end = {hide(22), handler},
     .startResultIgnored = true},
    {.commands = {cmd::CameraVertexRename}, .handler = new_camera, .end = {hide(22), handler},
     .startResultIgnored = true},
    {.commands = {cmd::CircleArcUsing3PCreate, cmd::CircleArcUsingCenterCreate,
                  cmd::CircleUsing3PCreate, cmd::CircleUsingCenterCreate,
                  cmd::EllipseUsingCenterCreate},
     .handler = new_drawcircle, .start = {dialog(dialog_kreispara_Create, 29)},
     .end = {hide(29), handler}},
    {.commands = {cmd::HL_ArcUsing3P, cmd::HL_ArcUsingCenter, cmd::HL_CircleUsing3P,
                  cmd::HL_CircleUsingCenter},
     .handler = new_drawcircle, .end = {hide(29), handler}},
    {.commands = {cmd::CopyMove}, .handler = new_manip,
     .start = {dialog(dialog_ManipCopyMove_Create, 13)}, .end = {handler, hide(13)}},
    {.commands = {cmd::CopyPlace}, .handler = new_manip,
     .start = {dialog(dialog_ManipCopyPlace_Create, 13)}, .end = {handler, hide(13)}},
    {.commands = {cmd::CopySym}, .handler = new_manip,
     .start = {dialog(dialog_ManipCopySym_Create, 18)}, .end = {handler, hide(18)}},
    {.commands = {cmd::CopyTurn}, .handler = new_manip,
     .start = {dialog(dialog_ManipCopyTurn_Create, 18)}, .end = {handler, hide(18)}},
    {.commands = {cmd::CopySym2, cmd::ManipSym2, cmd::ViewDrawing2Horizontal,
                  cmd::ViewDrawing2Vertical},
     .handler = new_manip, .needsEntries = true},
    {.commands = {cmd::Delete}, .handler = new_manip, .start = {catchOff},
     .end = {handler, catchOn}},
    {.commands = {cmd::ManipMove, cmd::ManipPlan}, .handler = new_manip,
     .start = {dialog(dialog_manippara_Create, 19)}, .end = {hide(19), handler}},
    {.commands = {cmd::ManipPlace}, .handler = new_manip,
     .start = {dialog(dialog_ManipPlace_Create, 19)}, .end = {hide(19), handler}},
    {.commands = {cmd::ManipScale}, .handler = new_manip,
     .start = {dialog(dialog_ManipScaleProzent_Create, 19)}, .end = {hide(19), handler}},
    {.commands = {cmd::ManipScaleReflength}, .handler = new_manip,
     .start = {dialog(dialog_ManipScale_Create, 19)}, .end = {hide(19), handler}},
    {.commands = {cmd::ManipSym, cmd::ManipTurn}, .handler = new_manip,
     .start = {dialog(dialog_ManipTurn_Create, 18)}, .end = {hide(18), handler}},
    {.commands = {cmd::CutRemove, cmd::CutThrough}, .handler = new_cutentity},
    {.commands = {cmd::DoAttrib_Texture}, .handler = new_texturzuweisung,
     .start = {unmap(&ProzeduralMainShell)}, .end = {handler, show(&ProzeduralMainShell)}},
    {.commands = {cmd::DoAttrib_TextureBitmap}, .handler = new_bitmaptexturzuweisung,
     .start = {dialog(dialog_texturpara_Create, 31), unmap(&BitmapMainShell)},
     .end = {hide(31), handler, show(&BitmapMainShell)}},
    {.commands = {cmd::DoAttrib_TextureBump}, .handler = new_bumptexturzuweisung,
     .start = {dialog(dialog_bumppara_Create, 32), unmap(&BumpMainShell)},
     .end = {hide(32), handler, show(&BumpMainShell)}},
    {.commands = {cmd::DoPlaceLibraryUsing1P, cmd::DoPlaceLibraryUsing3P,
                  cmd::DoPlaceLibraryUsing3P_MouseScale, cmd::DoPlaceLibraryUsing3P_XScale,
                  cmd::DoPlaceLibraryUsing3P_XYMouseScale, cmd::DoPlaceLibraryUsing3P_XYZScale,
                  cmd::DoPlaceLibraryUsing3P_YScale, cmd::DoPlaceLibraryUsing3P_ZScale,
                  cmd::DoPlaceLibraryUsingNULL},
     .handler = new_elementplace, .start = {unmap(&ElementMainShell)},
     .end = {hideLibrary(&sh_elementauswahldialog), handler, show(&ElementMainShell)}},
    {.commands = {cmd::DoTube}, .collect = new_collectline,
     .start = {dialog(dialog_linepara_Create, 22)}, .end = {hide(22), handler, storeCollected},
     .store = storeTube},
    {.commands = {cmd::LineCreate}, .collect = new_collectline,
     .start = {dialog(dialog_linepara_Create, 22)}, .end = {hide(22), handler, storeCollected},
     .store = storeLines},
    {.commands = {cmd::PolygonBezierCreate, cmd::PolygonCreate, cmd::PolygonSplineCreate},
     .collect = new_collectline, .start = {dialog(dialog_surfpara_Create, 20)},
     .end = {hide(20), handler, storeCollected}, .store = SaveLineps2ModellPolygon},
    {.commands = {cmd::PolygonReferenceCreate}, .collect = new_collectline,
     .start = {dialog(dialog_linepara_Create, 22)}, .end = {hide(22), handler, storeCollected},
     .store = SaveLineps2ModellPolygon},
    {.commands = {cmd::PolygonScaleLimiterCreate}, .collect = new_collectline,
     .end = {handler, storeCollected}, .store = SaveLineps2ModellPolygon},
    {.commands = {cmd::Dummies2Libraries, cmd::Dummy2Library, cmd::Libraries2Dummies,
                  cmd::Library2Dummy, cmd::LibraryDimsOff, cmd::LibraryDimsOn},
     .handler = new_changeelement2platzhalter},
    {.commands = {cmd::FixPoint}, .handler = new_schnapppunkt},
    {.commands = {cmd::HL_1PAngle}, .handler = new_helpline,
     .start = {dialog(dialog_2Angles_Create, 7)}, .end = {hide(7), handler}, .helpLine = true},
    {.commands = {cmd::HL_2PDist}, .handler = new_helpline,
     .start = {dialog(dialog_2Radius_Create, 6)}, .end = {hide(6), handler}, .helpLine = true},
    {.commands = {cmd::HL_Angle}, .handler = new_helpline,
     .start = {dialog(dialog_Angle2Line_Create, 4)}, .end = {hide(4), handler}, .helpLine = true},
    {.commands = {cmd::HL_Axial}, .handler = new_helpline,
     .start = {dialog(dialog_Axis_Create, 18)}, .end = {hide(18), handler}, .helpLine = true},
    {.commands = {cmd::HL_Dist2P, cmd::HL_DistParallel}, .handler = new_helpline,
     .start = {dialog(dialog_AbstandUndKopien_Create, 16)}, .end = {hide(16), handler},
     .helpLine = true},
    {.commands = {cmd::HL_DistancePartsBigger, cmd::HL_DistancePartsSmaller},
     .handler = new_helpline, .start = {dialog(dialog_Abschnitt_Create, 2)},
     .end = {hide(2), handler}, .helpLine = true},
    {.commands = {cmd::HL_LineAngle}, .handler = new_helpline,
     .start = {dialog(dialog_Angle2Line2Point_Create, 5)}, .end = {hide(5), handler},
     .helpLine = true},
    {.commands = {cmd::HL_Parts}, .handler = new_helpline,
     .start = {dialog(dialog_Teilungen_Create, 3)}, .end = {hide(3), handler}, .helpLine = true},
    {.commands = {cmd::HL_Roof}, .handler = new_helpline,
     .start = {dialog(dialog_Angles4Roof_Create, 8)}, .end = {hide(8), handler}, .helpLine = true},
    {.commands = {cmd::HL_RoofTriangel}, .handler = new_helpline,
     .start = {dialog(dialog_Angle2Plane_Create, 9)}, .end = {hide(9), handler}, .helpLine = true},
    {.commands = {cmd::HL_StairSteps}, .handler = new_helpline,
     .start = {dialog(dialog_StepWidth_Create, 10)}, .end = {hide(10), handler}, .helpLine = true},
    {.commands = {cmd::HL_1PNormal, cmd::HL_1PParallel, cmd::HL_2P, cmd::HL_2PPlane,
                  cmd::HL_CircleCenterCross, cmd::HL_Cross, cmd::HL_CutArcArc, cmd::HL_CutLineArc,
                  cmd::HL_CutLineLine, cmd::HL_CutPlaneLine, cmd::HL_Enlarge, cmd::HL_Ortho,
                  cmd::HL_Rectangle, cmd::HL_Tan1PArc, cmd::HL_TanArcArc, cmd::QueryAngle,
                  cmd::QueryLine, cmd::QueryPoint, cmd::HL_2LinesHalf, cmd::QueryIncrease},
     .handler = new_helpline, .helpLine = true},
    {.commands = {cmd::LayerMove}, .handler = new_movelayer,
     .start = {dialog(dialog_movelayer_Create, 1)}, .end = {hide(1), handler}},
    {.commands = {cmd::LibraryLower, cmd::LibraryRaise}, .handler = new_element2main},
    {.commands = {cmd::LibraryMelt, cmd::LibraryReplace}, .handler = new_elementchange},
    {.commands = {cmd::LineTrim, cmd::PolygonTrim}, .handler = new_linetrim,
     .end = {handler, catchOn}},
    {.commands = {cmd::LinesTrimConnect, cmd::LinesTrimCut}, .handler = new_linetrim,
     .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = {cmd::LinesFiletUsingDirectionKnot, cmd::LinesFiletUsingDirectionSpace},
     .handler = new_linefilet, .start = {dialog(dialog_Radius_Create, 12)},
     .end = {hide(12), handler}},
    {.commands = {cmd::ManipMoveUsingBox, cmd::ManipMoveUsingMagnetic}, .handler = new_domovef},
    {.commands = {cmd::PCopyPolygon, cmd::PCopyPolygonUsingZ, cmd::PMovePolygon,
                  cmd::PMovePolygonUsingZ, cmd::RoofRaise},
     .handler = new_polygprojektion},
    {.commands = {cmd::Polygon2Lines, cmd::Solid2Polygons, cmd::Text2Polygons},
     .handler = new_selectentityorgroup},
    {.commands = {cmd::PolygonShrink}, .handler = new_selectentityorgroup,
     .start = {dialog(dialog_AbstandUndKopien_Create, 16), dialog(dialog_ManipZDiff_Create, 14)},
     .end = {hideKeepingMark(16), hideKeepingMark(14), handler}},
    {.commands = {cmd::UpdateCircleSteps}, .handler = new_selectentityorgroup,
     .start = {dialog(dialog_kreispara_Create, 29)}, .end = {hide(29), handler}},
    {.commands = {cmd::PolygonFilet}, .handler = new_filetplane,
     .start = {dialog(dialog_Radius_Create, 12)}, .end = {hide(12), handler}},
    {.commands = {cmd::PolygonRectangleCreate, cmd::Polygon3PRectangleCreate},
     .handler = new_drawmultipolygon, .start = {dialog(dialog_surfpara_Create, 20)},
     .end = {hide(20), handler}},
    {.commands = {cmd::RoofThicken}, .handler = new_drawsolid1surf,
     .start = {dialog(dialog_DachThickness_Create, 11)}, .end = {hide(11), handler}},
    {.commands = {cmd::RotationFromSurfCreate}, .handler = new_drawsolid1surf,
     .start = {dialog(dialog_kreispara_Create, 29), dialog(dialog_XYZ_Create, 18)},
     .end = {hide(18), hide(29), handler}},
    {.commands = {cmd::SolidFromSurfCreate, cmd::SolidFromSurfUsingZCreate},
     .handler = new_drawsolid1surf},
    {.commands = {cmd::SolidFromNewSurfUsingZCreate}, .handler = new_drawsolid1surf,
     .givesWay = true},
    {.commands = {cmd::SolidFrom2SurfsCreate}, .handler = new_drawsolid2surf},
    {.commands = {cmd::SolidSweepCreate}, .handler = new_sweep,
     .secondStep = new_selectentityorgroup},
    {.commands = {cmd::SpiralCreate}, .handler = new_drawschnecke},
    {.commands = {cmd::UpdateLineAttributes}, .handler = new_parameterchange,
     .start = {dialog(dialog_surfpara_Create, 22), dialog(dialog_paratype_Create, 33)},
     .end = {hide(22), hide(33), handler}},
    {.commands = {cmd::LightCreate}, .handler = new_light,
     .start = {dialog(dialog_Light_Create, 0)}, .end = {hide(0), handler},
     .startResultIgnored = true},
    {.commands = {cmd::Drawing22D}, .kind = CommandRow::kOneStep,
     .action = discarding<generate2dzeichnung>, .givesWay = true, .needsEntries = true,
     .needsSaved = true},
    {.commands = {cmd::DrawingOptimize}, .kind = CommandRow::kOneStep, .action = optimizeDrawing,
     .givesWay = true, .needsEntries = true},
    {.commands = {cmd::HL_Delete}, .kind = CommandRow::kOneStep,
     .action = discarding<helplinedelete>, .givesWay = true},
    {.commands = {cmd::ModellOrigin2LeftBottom, cmd::ModellOrigin2LeftMiddle,
                  cmd::ModellOrigin2LeftTop, cmd::ModellOrigin2Middle,
                  cmd::ModellOrigin2MiddleBottom, cmd::ModellOrigin2MiddleTop,
                  cmd::ModellOrigin2RightBottom, cmd::ModellOrigin2RightMiddle,
                  cmd::ModellOrigin2RightTop},
     .kind = CommandRow::kOneStep, .action = moveToOrigin, .givesWay = true,
     .needsEntries = true},
    {.commands = {cmd::PolygonFromSelectedLines}, .kind = CommandRow::kOneStep,
     .action = on<lines2polygon>, .givesWay = true, .needsEntries = true},
    {.commands = {cmd::SolidFromNPolygonsCreate}, .kind = CommandRow::kOneStep,
     .action = complexSolid, .givesWay = true},
    {.commands = {cmd::TubeCreate}, .kind = CommandRow::kOneStep, .action = on<drawtubefromgroup>,
     .givesWay = true},
};

// Registers the table as a side effect of initialising this constant, before or independently of
// any call into this file. Nothing reads the value, hence maybe_unused. It has to stay below
// `rows`, because objects of one source file are initialised in the order of their definition. If
// the file is put into a static library and nothing refers to it, a linker may leave it out, and
// the commands would then be missing from the table.
[[maybe_unused]] const bool added = addCommandRows(rows);

}  // namespace
}  // namespace construction_rows
