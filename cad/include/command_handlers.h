// The functions the command dispatch and the drawing-area handler call
// out to: the command handlers (new_..., the protocol of talvo_commands.h),
// the parameter dialogs, cursor, rubber band, dynamic view, window menus,
// entity events, backups and the group test.
#pragma once

#include "talvo_commands.h"
#include "view_geometry.h"

#include <X11/Intrinsic.h>
#include <cstdint>

// Handlers with the common argument order.
short new_attributzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag);
short new_erzeugebool(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag);
short new_camera(Widget widget, short command, short phase, float x, float y, float z,
                 short pointFlag);
short new_drawcircle(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag);
short new_manip(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_cutentity(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag);
short new_texturzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_bitmaptexturzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                                short pointFlag);
short new_bumptexturzuweisung(Widget widget, short command, short phase, float x, float y, float z,
                              short pointFlag);
short new_elementplace(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_changeelement2platzhalter(Widget widget, short command, short phase, float x, float y, float z,
                                    short pointFlag);
short new_schnapppunkt(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_movelayer(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag);
short new_element2main(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_elementchange(Widget widget, short command, short phase, float x, float y, float z,
                        short pointFlag);
short new_linetrim(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag);
short new_linefilet(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag);
short new_domovef(Widget widget, short command, short phase, float x, float y, float z,
                  short pointFlag);
short new_polygprojektion(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_selectentityorgroup(Widget widget, short command, short phase, float x, float y, float z,
                              short pointFlag);
short new_filetplane(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag);
short new_drawmultipolygon(Widget widget, short command, short phase, float x, float y, float z,
                           short pointFlag);
short new_drawsolid1surf(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag);
short new_drawsolid2surf(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag);
short new_sweep(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_drawschnecke(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_parameterchange(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_light(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_dimedit(Widget widget, short command, short phase, float x, float y, float z,
                  short pointFlag);
short new_textedit(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag);
short new_dimneuzuweisen(Widget widget, short command, short phase, float x, float y, float z,
                         short pointFlag);
short new_wallplaceopenings(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag);
short new_textneuzuweisen(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_autodimupdate(Widget widget, short command, short phase, float x, float y, float z,
                        short pointFlag);
short new_dimtextparachange(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag);
short new_textholenundueberarbeiten(Widget widget, short command, short phase, float x, float y, float z,
                                    short pointFlag);
short new_updatewall(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag);
short new_walladjustwopen(Widget widget, short command, short phase, float x, float y, float z,
                          short pointFlag);
short new_wallclose(Widget widget, short command, short phase, float x, float y, float z,
                    short pointFlag);
short new_wallconnect(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag);
short new_aufmassberechnung(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag);
short new_plot(Widget widget, short command, short phase, float x, float y, float z,
               short pointFlag);
short new_erzeugeschnittansicht(Widget widget, short command, short phase, float x, float y, float z,
                                short pointFlag);
short new_helpline(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag);
short new_selectentity(Widget widget, short command, short phase, float x, float y, float z,
                       short pointFlag);
short new_query(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_order(Widget widget, short command, short phase, float x, float y, float z,
                short pointFlag);
short new_1command(Widget widget, short command, short phase, float x, float y, float z,
                   short pointFlag);
// Opens the drawing of the n-th entry (1 to 6) of the recent-drawings menu.
void _loadhistory(Widget widget, short n);
short new_ausschnitt(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag);
short new_viewbyplane(Widget widget, short command, short phase, float x, float y, float z,
                      short pointFlag);
// Clips `picline`, projected into the current window's view plane, to the
// box: -1 with the clipped segment (z 0) left in `picline`, 0 when nothing
// of it lies in the box or it projects to nothing.
short functionaddclipline_short(float* minX, float* minY, float* maxX, float* maxY);
// The region of command 280 after "Ja": the display lines of the entries
// (all visible ones when `wholeDrawing`, else the selected ones) clipped to
// the view-plane box of the two corners, enlarged by 0.0005, written as the
// 2D drawing <directory>/<name> with its preview; then the derived drawing
// is finished. 0 (nothing written) when the folder takes no files.
short saveRegionAsDrawing(Widget widget, const char* directory, const char* name, float x1,
                          float y1, float x2, float y2, std::uint8_t wholeDrawing);
// The projection of the current window as the 2D drawing <directory>/<name>:
// lines at z 0 ("src=3dto2d;"), texts and dimensions only while shown,
// surfaces as flat surfaces; the new drawing is optimised. 1, or 0 (nothing
// written) when the folder takes no files.
short save3dto2d(Widget widget, const char* directory, const char* name);
// The point-chain commands: collect points; phase 6 drops the last one.
short new_collectline(Widget widget, short phase, short command, float x, float y, float z,
                      short pointFlag);
short new_drawwall(Widget widget, short phase, float x, float y, float z, short command,
                   short pointFlag);
short new_restoreformerwork(Widget widget, short command, short phase, float x, float y,
                            float z, short pointFlag);
// Store the collected points of a point-chain command.
void new_drawtube(Widget widget);
void SaveLineps2ModellLines(Widget widget);
void SaveLineps2ModellPolygon(Widget widget, short command);

// Parameter dialogs: build on first use, show, return the shell.
Widget dialog_Light_Create(Widget parent);
Widget dialog_Abschnitt_Create(Widget parent);
Widget dialog_Teilungen_Create(Widget parent);
Widget dialog_Angle2Line_Create(Widget parent);
Widget dialog_Angle2Line2Point_Create(Widget parent);
Widget dialog_2Radius_Create(Widget parent);
Widget dialog_2Angles_Create(Widget parent);
Widget dialog_Angles4Roof_Create(Widget parent);
Widget dialog_Angle2Plane_Create(Widget parent);
Widget dialog_StepWidth_Create(Widget parent);
Widget dialog_DachThickness_Create(Widget parent);
Widget dialog_Radius_Create(Widget parent);
Widget dialog_ManipCopyMove_Create(Widget parent);
Widget dialog_ManipCopyPlace_Create(Widget parent);
Widget dialog_ManipZDiff_Create(Widget parent);
Widget dialog_TextAlignment_Create(Widget parent);
Widget dialog_AbstandUndKopien_Create(Widget parent);
Widget dialog_ManipCopySym_Create(Widget parent);
Widget dialog_ManipCopyTurn_Create(Widget parent);
Widget dialog_Axis_Create(Widget parent);
Widget dialog_ManipTurn_Create(Widget parent);
Widget dialog_XYZ_Create(Widget parent);
Widget dialog_manippara_Create(Widget parent);
Widget dialog_ManipPlace_Create(Widget parent);
Widget dialog_ManipScaleProzent_Create(Widget parent);
Widget dialog_ManipScale_Create(Widget parent);
Widget dialog_surfpara_Create(Widget parent);
Widget dialog_linepara_Create(Widget parent);
Widget dialog_textpara_Create(Widget parent);
Widget dialog_masspara_Create(Widget parent);
Widget dialog_massWhich_Create(Widget parent);
Widget dialog_massangle_Create(Widget parent);
Widget dialog_mauerpara_Create(Widget parent);
Widget dialog_mauerconnectpara_Create(Widget parent);
Widget dialog_kreispara_Create(Widget parent);
Widget dialog_DruckParameter_Create(Widget parent);
Widget dialog_texturpara_Create(Widget parent);
Widget dialog_bumppara_Create(Widget parent);
Widget dialog_paratype_Create(Widget parent);
Widget dialog_texttype_Create(Widget parent);
Widget dialog_dimstype_Create(Widget parent);
Widget dialog_movelayer_Create(Widget parent);
// scaled: 0 fixed size, 1 scaled to the wall.
Widget dialog_maueropeningpara_Create(Widget parent, int scaled);

// Backups: mode 0 takes one, 2 steps forward, -1 steps back.
void doautobackup(Widget widget, int mode);
// Refreshes the layer dialog when it is open.
void LayerDialog_Refresh(Widget widget, XtPointer clientData, int mode);
// Refresh every layer option menu and every line-type option menu.
void updateAllLayerDialogs();
void updateAllLTypeDialogs();
// Non-zero when a group (selection) exists.
short functioncheck4group_short();

// The snapped cursor point for the pointer's model position.
void calccursor(Widget widget, float pointerX, float pointerY, float* x, float* y, float* z,
                unsigned char catchOff, unsigned char ctrl, unsigned char windows,
                short catchMode);
// Reads typed coordinates: 1 a point, 2 a bare distance (in *x), 0 none.
short functiongetkeyboardkoordinaten(Widget widget, char* text, float* x, float* y, float* z);
// Copy the model lines and the rubber band's drag lines to the screen.
void SyncModellLines();
void SyncCdmXorLines();
// Rubber band: 1 start at a point, 3 hide, 4 show at a point, 5 end.
void xorline(short mode, float* x, float* y, float* z);
// Show non-zero: the XOR box of the model corners (x1, y1), (x2, y2) in the
// current window (no view rotation); 0: the last box again, which removes it.
void zeigeausschnittbox(std::uint8_t show, float x1, float y1, float x2, float y2);
// Dynamic view by mouse drag.
void Call_dynRotate(Widget widget, int dx, int dy);
void Call_dynPanning(Widget widget, int dx, int dy);
void Call_dynZoom(Widget widget, int dy, int startX, int startY);
void Call_dynPers(Widget widget, int dy);
// Sets the accumulated perspective angle to 0 and applies it.
void Call_dynPersReset(Widget widget);
// Accumulated perspective drag angle, radians.
extern float dynamische_perspektive;
// The two popup menus of the drawing area.
void QuickWindowMenu(Widget widget);
// Sets the menu toggles from the drawing settings and the six history
// items from the first six slots of "fhistory.dat".
void initpulldownparameter(Widget widget);
// Highlights "elem_menu" and "elem_zurueckstufen" while an element is raised.
void fn_setpd_elem_aktiv(short active);
// Hook of the point-chain and wall handlers; does nothing.
void enablecriticalbottomitems(Widget widget);
// On-line help switch mirrored by "online_hilfe_toggle".
extern std::uint8_t global_onlineHilfe;
// Writes the content list of kind `mode` (2: element drawings) of the
// current drawing into `path`; with `deleteFlag` missing elements are
// erased. 1 written, 0 when the file cannot be made.
int holeliste(Widget widget, short mode, short deleteFlag, const char* path);
void HistoryWindowMenu(Widget widget, short* recent);
// Pressing on entities without a command.
void newdrawing_event(Widget widget, float x, float y, float z);
void updateentry_event(Widget widget, float x, float y, float z);
void selectentry_event(Widget widget, float x, float y, float z);
// Take the settings of the entry picked last (cadindex, picindex) over
// into the drawing parameters.
void SetWallParameterFromPicindex(Widget widget);
void SetLineParameterFromPicindex(Widget widget);
void SetTextParameterFromPicindex(Widget widget);
void SetDimParameterFromPicindex(Widget widget);
// Makes the layer current; with settings stored per layer they change too.
void _setcurrentlayer(Widget widget, short layer);
// Ends the selection.
void selectreset();
// Shows the information of the entity under the cursor.
void entityonlinequery(Widget widget, float x, float y, float z);

// Finishes a derived drawing: loads it, offers to take over texts and
// dimensions, writes its preview, asks whether to continue in it.
void abschlusshiddenlines(Widget widget, const char* directory, const char* name, short ask,
                          short* spare);
// Joins collinear overlapping lines of the closed drawing <directory>/<name>.
void optimierezeichnung(Widget widget, const char* directory, const char* name);
// Moves the end points of the visible plain, dimension and text lines of
// the current drawing by random amounts (`Scribble_Factor`), in place.
void scribble2d(Widget widget);
// Command 110: the current window's projection as a new 2D drawing under a
// chosen name; offers to continue in it. True when it was written.
bool generate2dzeichnung(Widget widget);

// Stand-in support: traces the missing handler and, at its start, tells
// the user; 0 (the command does not start).
short pendingCommandHandler(const char* name, Widget widget, short command, short phase,
                            float x, float y, float z, short pointFlag);
// Stand-in support: traces the missing function and tells the user.
void pendingFunctionNotice(const char* name);
