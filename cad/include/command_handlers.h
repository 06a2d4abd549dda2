// The functions the command dispatch and the drawing-area handler call
// out to: the command handlers (new_..., the protocol of talvo_commands.h)
// and the one-step actions, the cursor, window menus and entity events of
// the commands, the standard questions and the stand-in support. Most
// handlers and actions are defined above the commands, by the command
// families (construction/, building/, evaluation/, exchange/): they are
// declared here, in the commands' layer, so that the dispatch tables reach
// them without including a family's header. The parameter dialogs, the
// rubber band, the dynamic view and the backups are declared with their
// own layers.
#pragma once

#include "qm_widget_handle.h"
#include "talvo_commands.h"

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
// Command 109: the zoom box.
short new_zoom(Widget widget, short command, short phase, float x, float y, float z,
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
// Store the collected points of a point-chain command.
void new_drawtube(Widget widget);
void SaveLineps2ModellLines(Widget widget);
void SaveLineps2ModellPolygon(Widget widget, short command);

// Catch modes of calccursor: the grid, the lines drawn on screen, free, and
// the lines with the grid where none is near (the point button's mode).
enum CatchMode : short {
  kCatchGrid = 0,
  kCatchLines = 1,
  kCatchFree = 2,
  kCatchLinesElseGrid = 3,
};
// The snapped cursor point for the pointer's model position.
void calccursor(Widget widget, float pointerX, float pointerY, float* x, float* y, float* z,
                unsigned char catchOff, unsigned char ctrl, unsigned char windows,
                short catchMode);
// Reads typed coordinates: 1 a point, 2 a bare distance (in *x), 0 none.
short functiongetkeyboardkoordinaten(Widget widget, char* text, float* x, float* y, float* z);
// The two popup menus of the drawing area.
void QuickWindowMenu(Widget widget);
// Highlights "elem_menu" and "elem_zurueckstufen" while an element is raised.
void fn_setpd_elem_aktiv(short active);
// Hook of the point-chain and wall handlers; does nothing.
void enablecriticalbottomitems(Widget widget);
// On-line help switch mirrored by "online_hilfe_toggle".
extern std::uint8_t global_onlineHilfe;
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
// Command 110: the current window's projection as a new 2D drawing under a
// chosen name; offers to continue in it. True when it was written.
bool generate2dzeichnung(Widget widget);

// --- One-step actions of the command families ---------------------------------
// Defined by the construction family, run by the one-step commands.

// Command 161: after "Wollen Sie die Hilfslinien löschen?" erases every help
// line on a visible layer from the screen, the display list and the
// drawing (no undo step); the result of checkifempty, or 0 when refused.
std::int32_t helplinedelete(Widget widget);
// One complex solid "p" over the selected normal surfaces (at most 1024),
// drawn; nothing when there is none.
void drawkomplexsolid(Widget widget);
// Command 257: one surface from the selected lines.
void lines2polygon(Widget widget);
// Command 334: the tube along the selected lines.
void drawtubefromgroup(Widget widget);
// Commands 217-225: moves the whole drawing so that a corner, an edge
// middle or the centre of its extent lies at the origin.
void movedrawing2ursprung(Widget widget, short command);
// The one-step command: optimise the current drawing, recompute the chord
// counts of its visible surfaces, solids and arcs, and redisplay it.
void OptimizeCircles(Widget widget);

// --- Standard questions of the commands ------------------------------------

// -1 a single entry (also when no group exists), 0 the group, 27 cancelled.
short functioneintragodergruppe_short(Widget widget);
// While *answer is 0 asks entry or group into it; 0 when cancelled (the
// entry value put back), else -1.
short manipgrouporentry(Widget widget, short* answer);
// -1 the whole drawing (also when no group exists), 0 the group, 27 cancelled.
short functionallesodergruppe_short(Widget widget);
// After a manipulation's closing update: asks whether to keep the result;
// No or Escape removes the records from *firstRecord on and cuts both
// files back to the marks. 0 kept after asking, -1 otherwise.
short functionfragebehalten_short(Widget widget, std::int32_t* firstRecord,
                                  std::int32_t* indexMark, std::int32_t* dataMark);
// "p" without a question when ask is 0; else "p", "n" or "" (Escape).
char* functionfragenachsolidpositiv_str(Widget widget, short ask);

