// Surfaces on screen and their hatches: a display surface projected into
// each window, filled through OpenGL (lit, translucent, textured) or Xlib
// (even-odd), its edges drawn as screen lines with pick records; the hatch
// of a surface computed in its own plane as a second surface record of
// visible segments; the separately allocated surface records and the
// parser of a surface's hatch items.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;
struct DisplaySurfaceRecord;
struct HatchParameters;
struct ProjectedEdge;

// --- Surfaces on screen ------------------------------------------------------

// The surface (and its hatch when one is due) in the current window; the
// result of qmCAD_DrawSurf2D for the surface.
std::uint8_t _ProjectAndDrawSurf(Widget widget, DisplaySurfaceRecord* surface, short mode,
                                 std::uint8_t pickFlag, short colorRule, std::uint8_t drawEdges);
// (qmCAD_DrawSurf2D, the surface given by projected edges, is declared in
// display_list.h.)
// Fills `count` projected points in `fillPixel`; nothing when
// OPENGL_Surf_Opaque or the surface's fill code is 0 or less.
void gldotheclipsurf(Widget widget, DisplaySurfaceRecord* surface, ProjectedEdge* edges,
                     std::int32_t count, std::uint32_t fillPixel, short mode);
// Sets the drawing context for a fill in `pixel` (only on a change of pixel
// or fill code); in OpenGL also lighting, white for textured or unshaded
// fills, and the texture named by the entry's "txt=" item.
void _SetAttributes(Widget widget, std::uint32_t pixel, DisplaySurfaceRecord* surface);
// Tessellation vertex callback: texture coordinate while a bitmap texture
// is bound, then the vertex (three doubles).
void _SurfTessVertex(double* vertex);

// --- Hatches -------------------------------------------------------------------

// The hatch of the surface in model space: a record of its own (fill
// "opaque", hatch kind 0) valid until the next call, or null for a surface
// of 2 edges or fewer, an undefined kind or no usable frame. The matrix
// stack and level are as before when it returns.
DisplaySurfaceRecord* qmCAD_DrawHatch(Widget widget, DisplaySurfaceRecord* surface);
// True when the surface has a hatch (line, symbol or procedural) whose
// display switch is on.
bool qmCAD_HatchShown(const DisplaySurfaceRecord& surface);
// The hatch frame on levels 1 to 3 (angle, plane normal, origin A, second
// point B); returns 3, the level that maps a model point to hatch
// coordinates.
short qmCAD_Get3DHatchMatrix(Widget widget, float angle, double normalX, double normalY,
                             double normalZ, double planeD, float ax, float ay, float az,
                             float bx, float by, float bz, float cx, float cy, float cz);
// A surface record with its own parameter block and an edge array of
// 65001 entries (0..65000); out of memory ends the program (code 4).
DisplaySurfaceRecord* qmCAD_CreatePicsurfStruct();
void qmCAD_FreePicsurfStruct(DisplaySurfaceRecord* surface);
// A new record holding a copy of header, parameter block and all edges.
DisplaySurfaceRecord* qmCAD_CopyPicsurfStruct(const DisplaySurfaceRecord* surface);
// The line source over the box of a surface in hatch coordinates.
DisplaySurfaceRecord* _CreateLineHatchSource(DisplaySurfaceRecord* surface);
// The segments of `source` cut to the outline of `surface` (general clipping).
DisplaySurfaceRecord* _HatchIt_SYMB(DisplaySurfaceRecord* source, DisplaySurfaceRecord* surface);
// The hatch record taken back into model space at `level`.
DisplaySurfaceRecord* _RetransformHatch(short level, DisplaySurfaceRecord* hatch);
// Capacity of a hatch record in points.
inline constexpr std::uint32_t kHatchPointCapacity = 64998;

// --- Hatch items of an attribute text ------------------------------------------

// Sets the hatch kind of *record to 0, then reads "hm=" and, for kinds 1-3,
// the other hatch items present ("sp=" and "sn=" only for kinds 2 and 3);
// absent items leave their fields. True when "hm=" was found.
bool qmCAD_GetHatchParameterFromAttribut(Widget widget, const char* attribute,
                                         HatchParameters** record);
