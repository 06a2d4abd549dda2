// The first two passes of every 3D evaluation: pass 1 turns the visible
// entries of the drawing into the temporary solid set and runs pass 2,
// which sorts its planes, cuts coplanar void faces out of solid faces and
// writes the solid set; the point-in-polygon tests both use and the texture
// sort of a finished solid set. The sets and the work array `kantearray`
// are those of solid_files.h.
#pragma once

#include <cstdint>
#include <cstdio>

#include "hidden_records.h"
#include "qm_work_records.h"

typedef struct _WidgetRec* Widget;

// --- Pass 1 ---------------------------------------------------------------------

// The plane a, b, c, d and side that evaluations which do not cut hand to
// pass 1: it keeps everything below 20000 m, beyond the model range.
inline constexpr double kUncutPlane[4] = {0, 0, -1, 20000};
inline constexpr short kUncutSide = 1;

// Pass 1: the entries of the current drawing on shown layers, of the
// families whose flag is -1 (lines, surfaces, solids; wall axes always),
// cut by the cutter with the plane a x + b y + c z + d = 0 on side *side,
// become the solid set <directory>/<name>; the caller sets the cut purpose
// (talvosys.cutMode) first. -1 the set is ready and closed; 0 pass 2 ended
// early or a work file could not be made (qm_Error names it); 1 the
// drawing gave no picture ("Das erzeugte Bild ist leer." when only the end
// mark was written); 2 the group-use dialog was cancelled. The temporary
// set is gone afterwards. `reserved` is not used.
short functionerzeugesolidfile_short(Widget widget, const char* directory, const char* name,
                                     short* lines, short* surfaces, short* solids, short* reserved,
                                     short* allEntries, short* side, double* a, double* b,
                                     double* c, double* d);

// --- Pass 2 ---------------------------------------------------------------------

// Pass 2 from the open temporary set into the open solid set, with
// kantearray allocated: without void faces every plane is copied to its own
// position; with them the planes are sorted into groups of one geometric
// plane and equalised. *result: 0 when the sort had no memory or a plane
// overflowed the work array (the solid set is then incomplete), else as
// it was.
void planetest(Widget widget, short* result);
// Sorts the first `count` planes of `planes` (byte 36 on) in memory: mode 0
// by the four keys, mode 2 by solid identifier, other modes unsorted; the
// order of equal records stays. -1.
short quicksortplanes(Widget widget, std::FILE* planes, std::int32_t count, short mode);
// Three-way orders of two planes: by keys a, b, c, d; by solid identifier;
// by texture text (texture texts of the sort's loaded edges area).
int functiongetebenensortdata4qsort_int(const PlaneRecord* first, const PlaneRecord* second);
int functiongetherkunftsortdata4qsort_int(const PlaneRecord* first, const PlaneRecord* second);
int functiongettextursortdata4qsort_int(const PlaneRecord* first, const PlaneRecord* second);
// Equalises one group (temporary planes first..last) when it holds void
// faces of both orientations' partners, then copies its remaining planes
// with origin *group. -1, or 0 after "Eine Fläche hat zu viele Kanten.".
short equalizeplanes(const short* reversedCount, const short* voidCount,
                     const short* reversedVoidCount, const std::int32_t* first,
                     const std::int32_t* last, const std::int16_t* group);
// Cuts the void planes of orientation `voidSide` out of the outer planes of
// orientation `outerSide` of one group; -1, or 0 after an overflow.
short functiondoequalizeplanes_short(short outerSide, short voidSide, const std::int32_t* first,
                                     const std::int32_t* last, const std::int16_t* group);
// The start points of the m void edges of row 2 against the polygon of the
// n edges of row 1, projected along the current plane's normal: *allInside
// 0 when one lies strictly outside, *noneOnOutline 0 when one lies on it.
void insidetest(const short* m, const short* n, short* allInside, short* noneOnOutline);
// Point (x, y) in the polygon of the first *count edges of `row`, projected
// on `axis` (3: x y, 2: x z, 1: y z): *inside 0 when outside; on the
// outline *notOnOutline becomes 0 and the point counts as inside. Vertex
// tolerance 0.001 (seeifinside) or 0.00001 (seeifinside2).
void seeifinside(const float* x, const float* y, const short* count, short* inside,
                 short* notOnOutline, const short* axis, const short* row);
void seeifinside2(const float* x, const float* y, const short* count, short* inside,
                  short* notOnOutline, const short* axis, const short* row);
// The projected start (ua, va) and end (ub, vb) of kantearray[row][column];
// nothing for an axis other than 1 to 3.
void viewchoice(const short* axis, const short* row, const short* column, float* ua, float* va,
                float* ub, float* vb);
void selectviewchoice(const short* axis, const short* row, const short* column, float* ua,
                      float* va, float* ub, float* vb);
// Merges the m void edges of row 2 into the outline of row 3 and the holes
// of row 4; -1, or 0 after "Eine Fläche hat zu viele Kanten.".
short equalizekanten(const short* notOnOutline, const short* m, const short* n, short* row3Count,
                     short* row4Count);
// Copies temporary plane n, its texture and its edges to the same places
// of the solid set with origin n: -1, or 0 after the end mark.
short docopy1tempplane2solid(std::int32_t n);
void copytempsolid2solid();
// *inside -1 when the four corners of boxparameter lie inside or on the
// polygon of the first *count edges of row 1 (x, y), else 0.
void seeifboxinside(const short* count, short* inside);
// Depth of kantearray[row][column] at x (at y when |dx| is below 0.00001).
float functiontiefe_sng(const float* dx, const float* dy, const float* x, const float* y,
                        const short* row, const short* column);

// --- The cut box -----------------------------------------------------------------

// Mode 1: the polygon's edge count in kantearray row 1 on the way in (reset
// to 0), the edges written to row 4 (columns 1 on) on the way out.
extern std::int16_t modul_newkantencount;
// Clips the current `plane` (picture-plane coordinates) to `boxparameter`
// with TruncBox preset for it: mode 0 from its chain in the solid edges file
// into the cut set (one plane of tile `tile` with a closed chain), mode 1
// from row 1 into row 4. Planes with flag 0x80, outside the box, or with
// nothing inside it are skipped. 1; 0 in mode 1 when the piece does not fit
// row 4 ("Die Anzahl der Flächenkanten ist zu groß.", the plot skips it).
short generatecutboxsurface(Widget widget, short mode, short tile);
// The invisible border pieces of the four box sides where they run inside
// the polygon of the *count edges of row 1; *ok becomes -1. Mode 0 ends
// the chain with link 0.
void randkanten(short mode, const short* count, short* ok);
// The pieces of one side from (s1, t1) to (s2, t1): swapped 0 for a
// horizontal side (s = x, t = y), -1 for a vertical one (s = y, t = x);
// the crossings go to `crossings` (newboxcut). 1.
short randstuecke(short mode, short swapped, const float* s1, const float* t1, const float* s2,
                  const float* t2, const ArrayDescriptor* crossings_ad, ModelPoint* crossings,
                  const short* count);
// The four box sides as invisible edges, the last with link 0.
void addwholebox(short mode);
// Appends `kante`'s geometry to ".parse_k" with the flags, colours, pen,
// line type and width of kantearray[row][column]; link 0 when *last is set.
void writecutvisible(const short* row, const short* column, const short* last);

// --- Texture sort ----------------------------------------------------------------

// Sorts the planes of the finished solid set <directory>/<name> by their
// texture texts (untextured first); edges and textures stay.
void sortsolidtextures(const char* directory, const char* name);
// The sort of the first `count` planes with the first `length` bytes of
// the edges file in memory; -1.
short quicksorttextures(Widget widget, std::FILE* planes, std::FILE* edges, std::int32_t count,
                        std::int32_t length);
