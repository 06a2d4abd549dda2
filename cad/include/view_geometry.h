// View geometry of the drawing windows: the per-window matrix stack
// `ViewMatrix` (level 0 the view rotation, levels 1-8 placements), the work
// matrix `mx`, the float placement `matrix` and the help-plane frame
// `globalhelpmx`; the projection of points and segments into the current
// window's picture plane with perspective and near-plane clipping, model to
// pixel conversion and the clipping of pixel segments; the standard views,
// default scale, fit, perspective set-up and zoom of a window.
//
// Points are row vectors multiplied from the left; row 4 of a matrix is the
// translation. "The current level" is `talvosys.matrixLevel` of the current
// window `zeichnung.currentWindow`. Truth values are -1 and 0.
#pragma once

#include <cstdint>

struct PlacementParameters;
typedef struct _WidgetRec* Widget;

// --- Matrices and transforms --------------------------------------------------

// Point by the current level (level 0: model to view; level n: local to
// model), computed in double precision.
void transform(float* x, float* y, float* z);
void transformdbl(double* x, double* y, double* z);
// As transform without the translation (a direction vector).
void transform_ohne_verschiebung(float* x, float* y, float* z);
// Subtracts the translation, then multiplies by the transposed 3 x 3 part:
// the inverse of transform for a pure rotation.
void retransform(float* x, float* y, float* z);
void retransformdbl(double* x, double* y, double* z);
// x *= M11, y *= M22, z *= M33 of the current level.
void scaleformdbl(double* x, double* y, double* z);
// The length times the scale of the current level along local x.
void transformSize(float* length);
// At a level above 0: every point of the work range of `koor` (first point
// to last point used) by the current level.
void transformiereelementdaten();
// The same, under the name the measuring commands call it by: inside an
// element the work range in model coordinates.
void scaleifelement();
// Level 0 of the current window from the angles about x, y and z (radians):
// turned first about y, then z, then x.
void objektmatrix(float aboutX, float aboutY, float aboutZ);
// Current level (1-8) = mx (level 1) or mx times the level below.
void matrixincrement();
// Level 1: t1, t2, t3 become the columns of level 1 (mx untouched); level
// 2-8: the rows of mx, composed onto the level by matrixincrement. The
// current level is unchanged afterwards.
void generatemx(short level, const float* t1x, const float* t1y, const float* t1z,
                const float* t2x, const float* t2y, const float* t2z, const float* t3x,
                const float* t3y, const float* t3z, const float* dx, const float* dy,
                const float* dz);
// The same with the twelve values of the record in their float order.
void generatemx_neu(short level, const PlacementParameters* record);
// Level *p + 1 = mx times level *p (mx itself for p 0), copied into
// `matrix`; the current level is unchanged afterwards.
void transformmatrix(const short* p);
// 1 saves a copy of the whole ViewMatrix array (a second save replaces it),
// 3 copies it back, 5 frees it; 3 and 5 without a saved copy and other modes
// do nothing.
void pushpopmanipmatrix(short mode);
// Test seam: the next copy of pushpopmanipmatrix cannot be allocated.
void pushpopmanipmatrix_failNextCopy();
// globalhelpmx: rows u, u x n, n and the origin (u and n used unchanged).
void helpmatrix(const float* ux, const float* uy, const float* uz, const double* nx,
                const double* ny, const double* nz, const float* originX,
                const float* originY, const float* originZ);
// Model point to help-frame coordinates and back.
void transform2xy(float* x, float* y, float* z);
void retransform2xy(float* x, float* y, float* z);
// Fits a step into a length: flag 0 the largest count whose step is not
// below *step, flag set the smallest whose step is not above it; *step then
// divides the length exactly. A count of 0 or less makes *step the length.
void adjustabschnitt(short upward, float length, float* step, short* count);

// --- Projection and clipping (current window) ---------------------------------

// View transform (not in plan view) and, in perspective, the division about
// the perspective centre; e - z is taken as at least 0.1.
void transform2bildebene(float* x, float* y, float* z);
// The same; 0 for a point at or behind the eye (e - z < 0.1) in perspective.
short functiontransformpoint2bildebene_short(float* x, float* y, float* z);
// Both ends projected; in perspective clipped at the near plane (0: nothing
// visible).
short functiontransformline2bildebene_short(float* x1, float* y1, float* z1, float* x2,
                                            float* y2, float* z2);
// Near-plane clipping and perspective division of a view-transformed
// segment; 0 when nothing remains or it runs parallel to the near plane.
short function3dclipping_short(float* x1, float* y1, float* z1, float* x2, float* y2,
                               float* z2);
// Pixels s x + o, truncated (values limited to ±2^30). Always -1.
short functionmodel2screen_short(const float* x, const float* y, std::int32_t* px,
                                 std::int32_t* py);
// Out-code against the current window's clip edges: 8 left, 4 right,
// 2 below, 1 above.
short functiongetclipquadrant_short(std::int32_t px, std::int32_t py);
// Makes the pixel of the model point in the current window the cursor pixel
// (talvosys.cursorScreenX/Y), the anchor of the cursor functions; a point
// outside the window or behind the eye leaves it.
void anchorCursorPixel(float x, float y, float z);
// Cuts the pixel segment to the current window's clip edges (whose free
// coordinates it uses as scratch): -1 visible, 0 nothing visible.
short qmCAD_ClipLine2Screen(std::int32_t* x1, std::int32_t* y1, std::int32_t* x2,
                            std::int32_t* y2);
// -1 when the pixel lies in the current window's rectangle (ends included).
short functioninscreen_short(const float* px, const float* py);
// 1 when the view belongs to the class: 1 plan (1), 2 orthogonal (1-5, 9),
// 3 axonometric (6, 7), 4 view onto a plane (8); else 0.
short qmCad_CheckCadView(std::uint8_t view, std::uint8_t viewClass);
// angle - 0.01 steps, wrapped to the other sign beyond ±2π.
float functionincdec_sng(float angle, short steps);
// Line width for monochrome output: 1 for pen 255, else (pen - 1) % 5 + 1.
short functiongetmonochromweite_short(short pen);

// --- Standard views, scale and zoom -------------------------------------------

// Standard views (WindowRecord::viewNumber).
inline constexpr short kViewPlan = 1;
inline constexpr short kViewFront = 2;
inline constexpr short kViewBack = 3;
inline constexpr short kViewRight = 4;
inline constexpr short kViewLeft = 5;
inline constexpr short kViewAxonometric = 6;
inline constexpr short kViewBackAxonometric = 7;
inline constexpr short kViewOntoPlane = 8;
inline constexpr short kView90 = 9;

// The zoom stack holds four states per window.
inline constexpr short kZoomStackDepth = 4;

// Sets a standard view in the current window, empties its zoom stack,
// resets pan and zoom amount of every window record, refits and, with
// redraw set, redraws. Always 1.
short _ViewModel(short view, std::uint8_t redraw);
// Default scale for every window.
void initskalierung();
// Fits the projected drawing into every window.
void makeskalierung();
// Reloads the display-list header and computes the projected extent of the
// drawing in the current window.
void getnewdrawingmargins();
// Widens the projected extent by a copy of the point projected.
void checklessgreater(const float* x, const float* y, const float* z);
// Perspective centre, eye distance and near plane of the current window.
void getperspektivefaktoren();
// Halves the scale of the current window about its view centre; redraws.
void larger();
// Back to the previous zoom state, or larger() on an empty stack.
void zoomitout(Widget widget);
// After a rebuild: fit (when the header holds a box) or default scale;
// with fit 0 a box leaves the scale alone.
void getnewskalierung(short fit);
// -1 when the display-list header holds a box.
short functionhatzeichnungschongrenzen_short();

// --- Rubber band and dynamic view ------------------------------------------------

// Rubber-band forms (talvosys.xorForm); other values draw nothing.
inline constexpr std::uint8_t kXorFormLine = 0;       // anchor to cursor
inline constexpr std::uint8_t kXorFormBox = 1;        // axis-parallel rectangle
inline constexpr std::uint8_t kXorFormFlatShape = 3;  // drag lines flat at the cursor
inline constexpr std::uint8_t kXorFormPlacedShape = 4;  // drag lines by the drag transform

// Rubber-band form stack (128 entries): 0 pushes talvosys.xorForm and
// returns the new depth; non-zero pops the top entry into xorForm and
// returns it. A push onto a full stack changes nothing (traced); a pop from
// an empty one leaves xorForm.
short pushpopxorform(short mode);
// The same stack for talvosys.cursorForm.
short pushpopcursorform(short mode);
// Drag transform of the rubber band on levels 1-3; 0 when none was built.
short calcnewxormatrix(short step, float x, float y, float z, float fx, float fy, float fz,
                       const char* code);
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

// --- Placement of a frame onto another ---------------------------------------

// Composes on levels 1-5 of the current window the placement that carries
// the frame A, B, C onto the frame D, E, F with the scales along the frame
// axes. *level gets 5; with `inverse` set level 6 holds the placement, the
// levels 1-5 its inverse and *level 6. *inverseLevel always gets 5.
// 0 when either frame does not span a plane, or when the inverse is asked
// for with a scale below 0.00001 in size; nothing is changed then.
short generiereplazierungsmatrix(float ax, float ay, float az, float bx, float by, float bz,
                                 float cx, float cy, float cz, float dx, float dy, float dz,
                                 float ex, float ey, float ez, float fx, float fy, float fz,
                                 float scaleX, float scaleY, float scaleZ, short inverse,
                                 short* level, short* inverseLevel);

// --- Window layouts -------------------------------------------------------------

// After `CAD_DrawingArea_Num` changed: closes the pick files, lays the
// windows out for that layout (window 1 active), clears dynamicViewActive,
// refits the scale and shows the display list in every window.
void refreshallcadwindows();
// Always 0.
short functionbestimmedasfenster_short();
