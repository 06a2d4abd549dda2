// The command dispatch: one table row per command family names its numbers,
// its handler and what runs around the handler in phase 1 (backup, refusal
// on an empty drawing, parameter dialogs, cursor catching) and phase 5.
// The state machine of drawing_events.cpp calls the three phase functions.
#include "command_dispatch.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "layer_dialogs.h"
#include "parameter_dialogs.h"
#include "surface_writers.h"
#include "value_dialogs.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <X11/Xlib.h>

#include <bitset>
#include <span>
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
    {.commands = {cmd::Attrib_Room}, .handler = new_aufmassberechnung,
     .start = {dialog(dialog_textpara_Create, 23)},
     .end = {hide(23), handler, chainTo(cmd::Attrib_Floor)}},
    {.commands = {cmd::Attrib_Text, cmd::Attrib_Calc_DoLength, cmd::Attrib_Calc_DoArea,
                  cmd::Attrib_Calc_DoVolume, cmd::Attrib_Calc_DoAequator,
                  cmd::Attrib_Calc_DoSurface, cmd::Attrib_Calc_DoSurface2,
                  cmd::Attrib_Calc_DoPieces, cmd::Attrib_Calc_DoWallbottomArea,
                  cmd::Attrib_Calc_DoWallVolume, cmd::Attrib_Calc_DoWallLength,
                  cmd::Attrib_Calc_DoWallInnerLength, cmd::Attrib_Calc_DoWallOuterLength,
                  cmd::Attrib_Calc_DoWallInnerOuterLength, cmd::Attrib_Calc_DoWallSurface,
                  cmd::Attrib_Calc_DoWallInnerSurface, cmd::Attrib_Calc_DoWallOuterSurface,
                  cmd::Attrib_Calc_DoWallInnerOuterSurface, cmd::Attrib_Calc_DoMaxLength,
                  cmd::Attrib_Calc_DoMaxArea},
     .handler = new_attributzuweisung},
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
     .handler = new_manip, .refusedOnEmpty = true},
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
    {.commands = {cmd::CursorAngle, cmd::GetHatchParameter, cmd::GetLayer, cmd::GetLineAttributes,
                  cmd::GetTextAttributes, cmd::GetWallAttributes, cmd::Query, cmd::QuerySurface},
     .handler = new_query, .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = {cmd::PolygonUsingAreaCreate}, .handler = new_query,
     .start = {dialog(dialog_surfpara_Create, 20)}, .end = {hide(20), handler}},
    {.commands = {cmd::Cut1PCreate, cmd::Cut1PView2CutCreate, cmd::Cut3PCreate,
                  cmd::Cut3PView2CutCreate},
     .handler = new_erzeugeschnittansicht},
    {.commands = {cmd::CutRemove, cmd::CutThrough}, .handler = new_cutentity},
    {.commands = {cmd::Dim3D2PInput, cmd::DimAdd, cmd::DimAutoCreate, cmd::DimCircle,
                  cmd::DimCircleRadius, cmd::DimFreeCreate, cmd::DimHorizontalCreate,
                  cmd::DimVerticalCreate, cmd::DimZInput, cmd::DimSurfaceEdges, cmd::DimDivide},
     .handler = new_dimedit, .start = {dialog(dialog_masspara_Create, 24)},
     .end = {hide(24), handler}},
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
    {.commands = {cmd::DoPlaceWallopening_Fix}, .handler = new_wallplaceopenings,
     .start = {unmap(&WallMainShell), dialog(openWallOpeningFixed, 27)},
     .end = {hideLibrary(&sh_wallopeningauswahldialog), hide(27), handler,
             show(&WallMainShell)}},
    {.commands = {cmd::DoPlaceWallopening_Scale}, .handler = new_wallplaceopenings,
     .start = {unmap(&WallMainShell), dialog(openWallOpeningScaled, 27)},
     .end = {hideLibrary(&sh_wallopeningauswahldialog), hide(27), handler,
             show(&WallMainShell)}},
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
    {.commands = {cmd::DoZoomByWindow}, .handler = new_zoom, .start = {catchOff},
     .end = {catchOn, handler}, .refusedOnEmpty = true},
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
    {.commands = {cmd::Order1Step2Background, cmd::Order1Step2Foreground, cmd::Order2Background,
                  cmd::Order2Foreground, cmd::SetSolid2Positive, cmd::SetSolid2Negative},
     .handler = new_order, .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = {cmd::PCopyPolygon, cmd::PCopyPolygonUsingZ, cmd::PMovePolygon,
                  cmd::PMovePolygonUsingZ, cmd::RoofRaise},
     .handler = new_polygprojektion},
    {.commands = {cmd::Plot}, .handler = new_plot,
     .start = {dialog(dialog_DruckParameter_Create, 30), catchOff},
     .end = {hide(30), catchOn, handler}},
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
    {.commands = {cmd::Redo, cmd::Undo}},
    {.commands = {cmd::RestoreJob}, .handler = new_restoreformerwork},
    {.commands = {cmd::RoofThicken}, .handler = new_drawsolid1surf,
     .start = {dialog(dialog_DachThickness_Create, 11)}, .end = {hide(11), handler}},
    {.commands = {cmd::RotationFromSurfCreate}, .handler = new_drawsolid1surf,
     .start = {dialog(dialog_kreispara_Create, 29), dialog(dialog_XYZ_Create, 18)},
     .end = {hide(18), hide(29), handler}},
    {.commands = {cmd::SolidFromNewSurfUsingZCreate, cmd::SolidFromSurfCreate,
                  cmd::SolidFromSurfUsingZCreate},
     .handler = new_drawsolid1surf},
    {.commands = {cmd::SaveByWindow}, .handler = new_ausschnitt, .refusedOnEmpty = true},
    {.commands = {cmd::Select, cmd::SelectByArea, cmd::SelectByColor, cmd::SelectByLibrary},
     .handler = new_selectentity, .start = {catchOff}, .end = {handler, catchOn}},
    {.commands = {cmd::SelectByCut, cmd::SelectByWindow}, .handler = new_selectentity,
     .start = {catchOff}, .end = {catchOn, handler}, .refusedOnEmpty = true},
    {.commands = {cmd::SolidFrom2SurfsCreate}, .handler = new_drawsolid2surf},
    {.commands = {cmd::SolidSweepCreate}, .handler = new_sweep,
     .secondStep = new_selectentityorgroup},
    {.commands = {cmd::SpiralCreate}, .handler = new_drawschnecke},
    {.commands = {cmd::TextValueNew}, .handler = new_textneuzuweisen,
     .start = {dialog(dialog_textpara_Create, 23)}, .end = {hide(23), handler}},
    {.commands = {cmd::UpdateDimAuto}, .handler = new_autodimupdate},
    {.commands = {cmd::UpdateDimParameter}, .handler = new_dimtextparachange,
     .start = {dialog(dialog_masspara_Create, 24), dialog(dialog_dimstype_Create, 35)},
     .end = {hide(24), hide(35), handler}},
    {.commands = {cmd::UpdateTextParameter}, .handler = new_dimtextparachange,
     .start = {dialog(dialog_textpara_Create, 23), dialog(dialog_texttype_Create, 34)},
     .end = {hide(23), hide(34), handler}},
    {.commands = {cmd::UpdateLineAttributes}, .handler = new_parameterchange,
     .start = {dialog(dialog_surfpara_Create, 22), dialog(dialog_paratype_Create, 33)},
     .end = {hide(22), hide(33), handler}},
    {.commands = {cmd::UpdateTextValue}, .handler = new_textholenundueberarbeiten,
     .start = {dialog(dialog_textpara_Create, 23)}, .end = {hide(23), handler}},
    {.commands = {cmd::UpdateWallParameter, cmd::UpdateWallhight, cmd::UpdateWallsize,
                  cmd::UpdateWallwidth},
     .handler = new_updatewall, .start = {dialog(dialog_mauerpara_Create, 26)},
     .end = {hide(26), handler}},
    {.commands = {cmd::UpdateWallopening2Wallwidth}, .handler = new_walladjustwopen,
     .start = {dialog(openWallOpeningScaled, 27)}, .end = {hide(27), handler}},
    {.commands = {cmd::UpdateWallopeningParameter}, .handler = new_walladjustwopen},
    {.commands = {cmd::ViewUsingPlane}, .handler = new_viewbyplane},
    {.commands = {cmd::Wall1Create, cmd::Wall2Create, cmd::WallBreak, cmd::WallsCreate},
     .wall = new_drawwall, .start = {dialog(dialog_mauerpara_Create, 26)},
     .end = {hide(26), handler}, .startResultIgnored = true},
    {.commands = {cmd::WallClose}, .handler = new_wallclose},
    {.commands = {cmd::WallConnect}, .handler = new_wallconnect,
     .start = {dialog(dialog_mauerconnectpara_Create, 28)}, .end = {hide(28), handler}},
    {.commands = {cmd::LightCreate}, .handler = new_light,
     .start = {dialog(dialog_Light_Create, 0)}, .end = {hide(0), handler},
     .startResultIgnored = true},
};

// Commands that do nothing in any phase.
constexpr short kInertCommands[] = {
    cmd::AttachGLGround, cmd::AttachGLSky, cmd::DimCircleAngle, cmd::DoHatchUsingSymbols,
    cmd::DoLayerMove, cmd::DoPlot, cmd::HL_Plane2Plane, cmd::PolygonAreaCalculate,
    cmd::PrintHandbook, cmd::PrintTutor, cmd::SaveByWindow2Symbol, cmd::ShowComputerStatus,
    cmd::ShowHelp, cmd::ShowPictures, cmd::UpdateSolidFlag, cmd::ViewBigger,
    cmd::TextAlignmentHorizontal, cmd::TextAlignmentVertical,
};

// Commands that give way: a command requested while one of these runs ends
// it (a transparent one too, which suspends any other) and starts without a
// history line; they never enter the recent-command list. Not the same set
// as the one-step actions of one_step_commands.cpp (the numbers without a
// row above, which act in their first step).
constexpr short kGivingWayCommands[] = {
    cmd::NoCommand, cmd::AttachGLBackgroundBitmap, cmd::AttachGLBackgroundColor,
    cmd::AttachGLBackgroundNeutral, cmd::AttachGLFogDecrease, cmd::AttachGLFogIncrease,
    cmd::AttachGLFogOff, cmd::AttachGLFogStrong, cmd::Attrib_Floor, cmd::Attrib_Remove,
    cmd::Attrib_Texture, cmd::Attrib_TextureBitmap, cmd::Attrib_TextureBump, cmd::CursorBig,
    cmd::CursorSnaps2Modell, cmd::CursorSnaps2Raster, cmd::DXF2Drawing, cmd::Dim3D,
    cmd::DimAutoCreate, cmd::DimDelete, cmd::DimRaster, cmd::Drawing22D, cmd::Drawing23DStudio,
    cmd::Drawing2Animation, cmd::Drawing2Archive, cmd::Drawing2Calculation, cmd::Drawing2Tessarin,
    cmd::Drawing2Cubatur, cmd::Drawing2DXF, cmd::Drawing2Facade, cmd::Drawing2NULL,
    cmd::Drawing2RenderPark, cmd::Drawing2Roomareas, cmd::Drawing2STL, cmd::Drawing2Scribble,
    cmd::Drawing2Surfaces, cmd::Drawing2Triangles, cmd::Drawing2VRML, cmd::DrawingAllRefresh,
    cmd::DrawingCopy, cmd::DrawingErase, cmd::DrawingNew, cmd::DrawingOpen, cmd::DrawingOptimize,
    cmd::DrawingRefresh, cmd::DrawingSave, cmd::HL_Delete, cmd::Hiddenlines, cmd::HiddenlinesBatch,
    cmd::InitDigitizer, cmd::LayerEdit, cmd::LayerLoad, cmd::LayerMode, cmd::LayerParameterStoring,
    cmd::LayerSave, cmd::LayerVisible, cmd::LibraryInsertAsDummy, cmd::LibraryPurgeNULLPointer,
    cmd::Lines2Wall, cmd::Lines2Wall2, cmd::ModellOrigin2LeftBottom, cmd::ModellOrigin2LeftMiddle,
    cmd::ModellOrigin2LeftTop, cmd::ModellOrigin2Middle, cmd::ModellOrigin2MiddleBottom,
    cmd::ModellOrigin2MiddleTop, cmd::ModellOrigin2RightBottom, cmd::ModellOrigin2RightMiddle,
    cmd::ModellOrigin2RightTop, cmd::OpenHistory1, cmd::OpenHistory2, cmd::OpenHistory3,
    cmd::OpenHistory4, cmd::OpenHistory5, cmd::OpenHistory6, cmd::PolygonFromSelectedLines,
    cmd::ProgramClose, cmd::ProofAttribParameter, cmd::Redo, cmd::RestoreJob, cmd::SaveGroups,
    cmd::SaveGroupsAndDelete, cmd::Screenshot, cmd::SelectByApplication, cmd::SelectByAttribut,
    cmd::SelectByFillcolor, cmd::SelectByGeom, cmd::SelectByLayer, cmd::SelectByLinetype,
    cmd::SelectByLinewidth, cmd::SelectByOpaque, cmd::SelectByPenwidth, cmd::SelectByWalltype,
    cmd::SelectByWallwidth, cmd::SelectInnerWalls, cmd::SelectOuterWalls, cmd::SelectWindow,
    cmd::SelectionAddmode, cmd::SelectionDelete, cmd::SelectionInvert, cmd::SelectionLower,
    cmd::SelectionRaise, cmd::SelectionReset, cmd::ShowAva, cmd::ShowCalculator,
    cmd::ShowFonts2Drawing, cmd::ShowKalender, cmd::ShowUsedLayer, cmd::ShowUsedLibraries,
    cmd::ShowUsedTextures, cmd::ShowUserinfo, cmd::SolidFromNPolygonsCreate,
    cmd::SolidFromNewSurfUsingZCreate, cmd::TextsizeReference, cmd::TubeCreate, cmd::Undo,
    cmd::UpdateCursorAngle, cmd::UpdateCursorSize, cmd::UpdateDetailParameter,
    cmd::UpdateDimReference, cmd::UpdateGridParameter, cmd::UpdateOrthoParameter,
    cmd::UpdatePersParameter, cmd::Vectorize2Drawing, cmd::View1Window, cmd::View2Bottom,
    cmd::View2Fullsize, cmd::View2Left, cmd::View2Right, cmd::View2Top, cmd::View2WindowsHorizontal,
    cmd::View2WindowsVertical, cmd::View3Windows, cmd::View4Windows, cmd::View90, cmd::ViewDetails,
    cmd::ViewDimAutoReference, cmd::ViewDynamicDialogs, cmd::ViewFromAxo, cmd::ViewFromBack,
    cmd::ViewFromBackaxo, cmd::ViewFromFront, cmd::ViewFromLeft, cmd::ViewFromPlane,
    cmd::ViewFromRight, cmd::ViewGridOn, cmd::ViewHLInLibrary, cmd::ViewLarger,
    cmd::ViewLibraryLayer, cmd::ViewMonochrome, cmd::ViewNextWindow, cmd::ViewOnlineHelp,
    cmd::ViewOnlineQuery, cmd::ViewOpenGL, cmd::ViewPenwidth, cmd::ViewPlane,
    cmd::ViewPolygonColorFilled, cmd::ViewPolygonMonochromeFilled, cmd::ViewPreviousWindow,
    cmd::ViewSmaller, cmd::ViewText, cmd::ViewWall3D, cmd::ViewWallAxiallines,
    cmd::ViewWallSidelines, cmd::Wall3D, cmd::WallopeningsGenerate, cmd::Attrib_Calc_DoLength,
    cmd::Attrib_Calc_DoArea, cmd::Attrib_Calc_DoVolume, cmd::Attrib_Calc_DoAequator,
    cmd::Attrib_Calc_DoSurface, cmd::Attrib_Calc_DoSurface2, cmd::Attrib_Calc_DoPieces,
    cmd::Attrib_Calc_DoWallbottomArea, cmd::Attrib_Calc_DoWallVolume, cmd::Attrib_Calc_DoWallLength,
    cmd::Attrib_Calc_DoWallInnerLength, cmd::Attrib_Calc_DoWallOuterLength,
    cmd::Attrib_Calc_DoWallInnerOuterLength, cmd::Attrib_Calc_DoWallSurface,
    cmd::Attrib_Calc_DoWallInnerSurface, cmd::Attrib_Calc_DoWallOuterSurface,
    cmd::Attrib_Calc_DoWallInnerOuterSurface, cmd::Attrib_Calc_DoMaxLength,
    cmd::Attrib_Calc_DoMaxArea, cmd::DWG2Drawing, cmd::Drawing2DWG, cmd::DrawingUnerase,
};

constexpr int kCommandCount = kLastDispatchedCommand + 1;

bool inDispatchRange(short command) {
  return command >= kFirstDispatchedCommand && command <= kLastDispatchedCommand;
}

std::bitset<kCommandCount> commandSet(std::span<const short> list) {
  std::bitset<kCommandCount> set;
  for (short n : list) set.set(static_cast<std::size_t>(n));
  return set;
}

const std::bitset<kCommandCount>& inertCommands() {
  static const std::bitset<kCommandCount> set = commandSet(kInertCommands);
  return set;
}

const std::bitset<kCommandCount>& givingWayCommands() {
  static const std::bitset<kCommandCount> set = commandSet(kGivingWayCommands);
  return set;
}

// Row index + 1 by command number; 0 = no row.
const std::vector<short>& rowIndex() {
  static const std::vector<short> index = [] {
    std::vector<short> byCommand(kCommandCount, 0);
    for (std::size_t row = 0; row < std::size(commandRows); ++row)
      for (short n : commandRows[row].commands)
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

// The parameter boxes the command's start opened go with the command,
// whatever its row's end steps are; the marks stay as those steps set them.
void closeStartedBoxes(const CommandRow& row) {
  for (const Step& step : row.start)
    if (step.kind == Step::kDialog) hideShell(dialflag[step.slot].shell);
}

}  // namespace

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
                 givingWayCommands().test(static_cast<std::size_t>(command))
             ? 1
             : 0;
}

int initmaincommand(Widget widget, short command, float x, float y, float z, short pointFlag) {
  if (command == cmd::Redo || command == cmd::Undo) return 0;
  if (command == cmd::RestoreJob) {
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
  qmCAD_RedrawAroundErased(widget);
  return result;
}

int domaincommand(Widget widget, short command, float x, float y, float z, short pointFlag) {
  if (!inDispatchRange(command) || isInertCommand(command)) return 0;
  if (command == cmd::Redo || command == cmd::Undo) {
    doautobackup(widget, command == cmd::Redo ? 2 : -1);
    global_KommandoModus = 0;
    return 0;
  }
  const CommandRow* row = commandRowOf(command);
  int result = 0;
  if (row == nullptr) {
    result = new_1command(widget, command, kPhaseStep, x, y, z, pointFlag);
  } else {
    result = callHandler(*row, widget, command, kPhaseStep, x, y, z, pointFlag);
    if (row->secondStep != nullptr)
      result = row->secondStep(widget, command, kPhaseStep, x, y, z, pointFlag);
    if (row->helpLine && result == 0) global_KommandoModus = 0;
  }
  // What a step erased and drew anew leaves no gap in the entries beside it.
  qmCAD_RedrawAroundErased(widget);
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
    if (row != nullptr) closeStartedBoxes(*row);
  }
  qmCAD_RedrawAroundErased(widget);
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
