// Pass 3 of the hidden-line evaluation: the solid set transformed into the
// picture plane of the active window, the tiles of the picture, the edge
// visibility test and the run that writes the visible pieces of every edge
// as lines of a new drawing; the finishing steps of derived drawings.
#pragma once

#include <cstdint>

#include "hidden_records.h"

typedef struct _WidgetRec* Widget;

// Name of the transformed solid set and of the cut set of a run.
inline constexpr const char* kTransformedSetName = "temp_transkanten";

// The solid set <srcDir>/<srcName> in picture-plane coordinates as the set
// <dstDir>/<dstName>, back faces dropped, planes sorted by picture minimum
// x (equal values keep their order). View word 0: the window's view; else
// the help frame. *result -1.
void transkanten(Widget widget, const char* srcDir, const char* srcName, const char* dstDir,
                 const char* dstName, short* view, short* result);
// Sorts the first `count` planes of the open solid planes file by picture
// minimum x, stable; `result` is not changed (running out of memory is
// fatal).
void quicksortxminplane(Widget widget, std::int32_t count, short* result);
int functionsortxminplanegetval4qsort_int(const PlaneRecord* first, const PlaneRecord* second);
std::int32_t functionplanerecordpointer_lng(const std::int32_t* n);
std::int32_t functionsortxminplanepointer_lng(const std::int32_t* n);

// The edge under test, in its own frame: u along the longer picture axis.
struct TestedEdge {
  float us, vs, zs;
  float ue, ve, ze;
  float minX, minY, maxX, maxY;  // box of the remaining pieces, picture x and y
};
// One crossing of the tested edge's line with a covering outline.
struct LineCut {
  float u, v, front;  // front -1: the edge lies in front of the covering plane there
};
// One visible piece of the tested edge.
struct EdgePiece {
  float u1, v1, spare1, u2, v2, spare2;
};

// Recomputes the tested edge's box from its pieces.
void stellekantengrenzenher(TestedEdge* edge, const short* count, const short* transposed,
                            const EdgePiece* pieces);
// -1 when the tested edge at (u, v) lies in front of the current `plane`.
short functionforeground_short(const float* u, const float* v, const TestedEdge* edge,
                               const short* transposed);
// The point where the tested edge's line pierces the current `plane`, in
// the edge's frame; 0 when degenerate or parallel.
short functionschnittkantedurchflaeche_short(const TestedEdge* edge, float* u, float* v, float* z,
                                             const short* transposed);
// Replaces the pieces by their parts the current covering plane does not
// hide; *result 0 on overflow. `cuts` holds the crossings and both end points.
void _makecuts(const TestedEdge* edge, EdgePiece* pieces, LineCut* cuts, short* pieceCount,
               short* cutCount, short* rightOfStart, short* rightOfEnd, const short* transposed,
               short* result);
// Crossing of the lines through the segments a and b (x1, y1, x2, y2);
// 0 when the determinant is below 1e-8 in size.
short functionkante2kante_short(const float* a, const float* b, float* x, float* y);
// 0 end mark or other tile, 2 when the current plane can hide the edge of
// p, else 1.
short functiontesteaufflaeche_short(const short* tile, const TestedEdge* edge, const PlaneRecord* p);
// -1 when the current plane's box and the tested edge's box overlap.
short functionkanteplanedeckung_short(const TestedEdge* edge);
// -1 when the current plane carries free lines or its box overlaps boxparameter.
short functionbetrifftbox_short();
// *result -1 when the current plane is no free-line carrier and contains boxparameter.
void boxdeckung(short* result);

// *result of hiddenlines when the target drawing was refused at its open
// (the user was told): nothing written, nothing to finish.
inline constexpr short kHiddenLinesRefused = 2;
// Hidden-line drawing of the solid set <solidDir>/<solidName> into the
// drawing <targetDir>/<targetName>: *result -1 written completely, 0 the
// visibility test ended the run (the lines so far stay), kHiddenLinesRefused,
// else the result of the transformation and nothing written.
void hiddenlines(Widget widget, const char* solidDir, const char* solidName,
                 const char* targetDir, const char* targetName, short view, short* result,
                 short optimise);
// Tiles and the cut set from the open transformed set; leaves *result.
// Each band's tiles take the planes that reach them from a sweep in x, and
// the visibility test offers an edge the pieces of its tile that a grid
// over the tile files near the edge's box; with hiddenLinesPlainScans every
// tile is offered every plane and every edge every piece of its tile (the
// results are the same).
void optimizeparse(Widget widget, short* result);
extern bool hiddenLinesPlainScans;
// True for pass 1 result -1. Otherwise redraws the windows from the display
// list and clears the status line; result 1 shows "Die Zeichnung ist
// leer.", result 0 the `cancelled` text when there is one.
bool passoneresult(Widget widget, short result, const char* cancelled);
// With `step` 1 starts the derived drawing <directory>/<name>, with 2
// finishes it and asks; *continueThere -1 when the user stays in it.
void handlenewzielzeichnung(Widget widget, const char* directory, const char* name, short step,
                            short* continueThere);
// Preview of <directory>/<name>, then back to <returnDir>/<returnName>
// without rebuilding its display list.
void generatepppikon(Widget widget, const char* directory, const char* name,
                     const char* returnDir, const char* returnName);
