// The edge tables of the cut routines and the polygon clipper that clips
// one polygon, open polyline or line against a half-space and closes the
// result again along the plane.
#pragma once

#include <cstdint>
#include <vector>

#include "hidden_records.h"
#include "qm_dim.h"

typedef struct _WidgetRec* Widget;

// Edge tables, entries 1..cutTableCapacity() (entry 0 unused): the edges to
// clip, the clipped result and the cut edges along the plane collected over
// all faces of one solid. Their size follows MaximalPoints4Surface.
extern std::vector<EdgeRecord> eingabekanten;
extern std::vector<EdgeRecord> ergebniskanten;
extern std::vector<EdgeRecord> schnittkanten;
// Sizes the three tables when needed; the number of edges each holds.
int cutTableCapacity();

// Clips eingabekanten 1..*inputCount against the side *side (+1 or -1) of
// the plane a x + b y + c z + d = 0. The result goes into ergebniskanten,
// chained and split into polygons: polygonEnds[k] (bounds of the caller's
// DIM descriptor, 0..64) is the last result edge of polygon k, and
// *polygonCount their number. With *collectCut set the cut edges are also
// appended to schnittkanten after *cutCount, which is raised. With *open set
// no edges along the plane are added. Returns -1; 0 (no polygon, nothing
// collected) when a table would overflow, after the too-many-edges notice.
short lineinsidetest(Widget widget, const short* side, const double* a, const double* b,
                     const double* c, const double* d, const short* inputCount,
                     short* polygonCount, const ArrayDescriptor* polygonEnds_ad,
                     short* polygonEnds, const short* collectCut, short* cutCount,
                     const short* open);

// A crossing point of the clipper.
struct CutPoint {
  float x, y, z;
};

// Single-edge helpers over the tables: each appends one edge to
// ergebniskanten after *resultCount (raised) and returns false when the
// table is full. The schnittp routines copy `edge` with its start (p1) or
// its end (p2) replaced by `point`; the schnitte routines add a cut edge
// with the attributes of `edge` from `from` to `to` (12) or back (21),
// letzte between the last two crossings, ersten between the first and the
// last one.
bool verbindeschnittp1(const EdgeRecord& edge, const CutPoint& point, int* resultCount);
bool verbindeschnittp2(const EdgeRecord& edge, const CutPoint& point, int* resultCount);
bool verbindeletzteschnitte12(const EdgeRecord& edge, const CutPoint& last,
                              const CutPoint& current, int* resultCount);
bool verbindeletzteschnitte21(const EdgeRecord& edge, const CutPoint& last,
                              const CutPoint& current, int* resultCount);
bool verbindeerstenschnitt12(const EdgeRecord& edge, const CutPoint& first,
                             const CutPoint& last, int* resultCount);
bool verbindeerstenschnitt21(const EdgeRecord& edge, const CutPoint& first,
                             const CutPoint& last, int* resultCount);

// Chains edges first..last of `table` so that each starts where the one
// before ends (an edge found later is exchanged into place).
void chainCutEdges(std::vector<EdgeRecord>& table, int first, int last);
// Splits ergebniskanten 1..count into polygons at every break of the
// chain; ends into polygonEnds (at most its descriptor's upper bound,
// the rest staying in the last polygon after the notice). Returns the
// polygon count.
short splitCutPolygons(int count, const ArrayDescriptor* polygonEnds_ad, short* polygonEnds);
