// Views derived from the drawing and the 3D exports the menus start: hidden
// lines, facade development, solids to surfaces, extracts of groups, the
// triangulated solid file with its DXF and STL writers, scene files, the
// animation and the visualisation dialog; the section and region commands
// with the finish of a derived drawing.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

// Writes the triangulated solids of the drawing as <directory>/<name>;
// true on success.
bool qmCAD_CreateTriangulateSolidFile(Widget widget, const char* directory, const char* name);
// The triangulated solid file <directory>/<name> as DXF or STL file
// <targetDirectory>/<targetName>.dxf or .stl, written beside it and renamed
// when complete; true on success. A target that cannot be opened is
// reported with qm_Error code 0, a failed write with code 1 and the path;
// an older file stays then. STL: vertices about the model's centre in
// metres, each solid's triangles wound with shared edges running opposite
// ways and a positive volume, normals by the right-hand rule. DXF: one
// closed POLYLINE per triangle in centimetres on the layer of its texture.
bool solid2dxf(Widget widget, const char* directory, const char* name,
               const char* targetDirectory, const char* targetName);
bool solid2stl(Widget widget, const char* directory, const char* name,
               const char* targetDirectory, const char* targetName);
// A normal component as the STL file carries it: times 1000, truncated
// toward zero to 16 bits, times 0.001.
double stlNormalComponent(double value);
// The text upper-cased, only 0-9, A-Z and "_" kept (scratch ring).
char* functionfilter4dxf_str(const char* text);
// The scene file <directory>/<name><extension> of the drawing (kind 0 the
// renderer's scene, 1 MGF, 3 VRML); 1 when written with triangles, 0
// otherwise.
int _qmCad_GenerateRenderFile(Widget widget, const char* directory, const char* name,
                              const char* extension, short kind);
// The walk-through window on the scene of the last rendering of this run;
// returns when the user leaves it (Escape, "Ende"), the drawing redrawn.
void qmCad_CallAnimation();

// --- Visualisation ---------------------------------------------------------------

// The choices of the visualisation dialog, kept between its openings.
struct VisualOptions {
  std::int16_t resolution = 4;  // 1 160 x 100 .. 9 4096 x 3792
  std::int16_t quality = 3;     // 1 "Vorschau" .. 5 "Hohe Qualität"
  std::int16_t mood = 1;        // 1 sunny, 2 rainy, 3 evening, 4 night
  // Sky and ground are shown at first: a plain building is seen against them.
  std::uint8_t background = 1, ground = 1, unused1 = 0, halo = 0, focus = 0;
  std::uint8_t cameraLight = 1, unused2 = 0, wideAngle = 0, perspective = 1, film = 0;
};
extern VisualOptions ro;

// "Visualisierungseinstellungen": built once, raised on every call; its
// shell (null without a display).
Widget qmVw_VisualDialog(Widget widget, XtPointer unused, XtPointer unusedToo);
// The dialog's start: the scene record from the choices, the picture
// "tmpp.ppm" in the temporary folder, the picture editor on it; a failed
// rendering is reported and opens nothing.
void VisualDialog_CB(Widget widget);
// Writes the scene of the drawing and the renderer's option file
// "tessarin.def" for the picture <directory>/<name>.ppm; 1 when both are
// written.
int _qmCad_RenderModel(Widget widget, const char* directory, const char* name, int quality);
// The same, then the renderer; 1 only when the picture was made.
int qmCad_RenderModel2File(Widget widget, const char* directory, const char* name, int quality);
// Renders "tmpp.ppm" in the temporary folder and returns it in a new
// buffer of its length + 1 bytes (the caller frees it); 1, or 0 with a
// null buffer.
int qmCad_RenderModel(Widget widget, char** buffer, long* length, int quality);
void fassadenabwicklung(Widget widget);
// Solids to surfaces (command 124) or triangles (125).
void solid2newsurfaces(Widget widget, short command);
void verdecktekanten(Widget widget);
void batchverdecktekanten(Widget widget);
// The section of the drawing by the plane a x + b y + c z + d = 0 on
// `side`, as the hidden-line drawing <directory>/<name> seen through the
// window (view 0) or along the help frame (-1), finished with its
// question; for the one-point sections seen along the cut the texts and
// dimensions are offered too. -1 when the drawing was written completely.
// `extension` is not used.
short do_erzeugeschnittansicht(Widget widget, const char* directory, const char* name,
                               const char* extension, short view, short allEntries, double a,
                               double b, double c, double d, short side, short command);
// The texts and dimension lines of the drawing and of the element drawings
// it places, as the drawing <directory>/<name>; none there when there is
// nothing to copy.
void extracttextdims(Widget widget, const char* directory, const char* name);
// Writes the selected group as the drawing <directory>/<name>; *count the
// entries written.
void extractgruppe(Widget widget, const char* directory, const char* name, long* count);

// --- The derived-view commands the command table runs -------------------------

short new_erzeugeschnittansicht(Widget widget, short command, short phase, float x, float y, float z,
                                short pointFlag);
short new_ausschnitt(Widget widget, short command, short phase, float x, float y, float z,
                     short pointFlag);
// Clips the current display line, projected into the current window's view
// plane, to the box: -1 with the clipped segment (z 0) left in it, 0 when nothing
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
// Finishes a derived drawing: loads it, offers to take over texts and
// dimensions, writes its preview, asks whether to continue in it.
void abschlusshiddenlines(Widget widget, const char* directory, const char* name, short ask,
                          short* spare);
