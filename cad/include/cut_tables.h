// The edge tables of the cut routines and the polygon clipper that clips
// one polygon, open polyline or line against a half-space and closes the
// result again along the plane.
#pragma once

#include <cstdint>
#include <string>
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

// The pairing test of lineinsidetest on eingabekanten 1..inputCount and the
// plane a x + b y + c z + d = 0: whether the crossings are joined in pairs
// (the first with the last) rather than each odd one with the next.
bool cutPairingMode(double a, double b, double c, double d, int inputCount);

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

// --- Writers of the clipped result -------------------------------------------

// cutMode of the cut command: pieces become entries of the drawing.
inline constexpr short kCutModeCommand = 3;

// The top-level entry being cut: its record number (solid id of the planes
// written for it), its layer (every piece goes there) and its edges-only flag.
extern std::int32_t cutEntryRecord;
extern std::uint8_t cutEntryLayer;
extern short cutEntryEdgesOnly;

// Writes each result polygon: in the cut command (cutMode 3) as a new
// surface of application type typeText[0] on *cutLayer, its record number
// into faces[*faceCount] (raised); otherwise as free edges (edgesOnly) or
// one plane with its edges. Work ranges and lists are kept.
void trageflaechenein(Widget widget, const short* polygonCount,
                      const ArrayDescriptor* polygonEnds_ad, const short* polygonEnds,
                      const char* typeText, const std::uint8_t* cutLayer,
                      const ArrayDescriptor* faces_ad, std::int32_t* faces, short* faceCount,
                      const char* attributeText, const char* signText, std::int32_t planeFlags,
                      const short* edgesOnly);
// The cap faces from schnittkanten 1..*cutCount, written reversed.
void trageneueflaechenein(Widget widget, const short* cutCount, const std::uint8_t* cutLayer,
                          const char* typeText, const char* signText,
                          const ArrayDescriptor* faces_ad, std::int32_t* faces, short* faceCount,
                          const char* attributeText, const short* edgesOnly);
// Result edge 1 as one line: its new record number in the cut command,
// else 1 after writing it as a free edge.
std::int32_t functiontrageneuelinieein_lng(const char* typeText, const std::uint8_t* cutLayer,
                                           const char* attributeText);
// The work lines of the line range as free edges of a temporary solid.
void addsolidlines(const short* flag);
// The work lines as one plane with its edges (fewer than three: free edges).
void addsolidflaeche(const char* signText, const std::int32_t* planeFlags, const short* linesOnly,
                     const short* isVoid);

// --- Cutting entries ------------------------------------------------------------

// Stretches the point work range by the scale limiter `slim` (display_list.h);
// the point range end.
short _scale_koordinates_by_scale_limiter();

// Cuts entry *record of the current drawing with the plane (side *side,
// negated in place for the second half when bothSides is set); lines,
// surfaces and solids only where their flag is set. In the cut command the
// pieces become entries and the entry is erased; in the other modes they
// become planes and edges. The last cut routine's result.
short komplexsoliddo(Widget widget, const std::int32_t* record, short bothSides, short* side,
                     const double* a, const double* b, const double* c, const double* d,
                     const short* lines, const short* surfaces, const short* solids,
                     const short* selectionAsEdges);
// The cut routines of one kind.
std::int32_t functionschneidelinie_lng(Widget widget, const std::int32_t* record,
                                       const short* side, const double* a, const double* b,
                                       const double* c, const double* d,
                                       const std::uint8_t* cutLayer);
std::int32_t functionschneideflaeche_lng(Widget widget, const std::int32_t* record,
                                         const short* side, const double* a, const double* b,
                                         const double* c, const double* d,
                                         const std::uint8_t* cutLayer, const short* flag);
// Walls and solids: the new complex solid's record number in the cut
// command, else 0 (walls: the axis result).
std::int32_t functionschneidesimplesolid_lng(Widget widget, const std::int32_t* record,
                                             const short* side, const double* a, const double* b,
                                             const double* c, const double* d,
                                             const std::uint8_t* cutLayer, const short* edgesOnly);
std::int32_t functionschneidekomplexsolid_lng(Widget widget, const std::int32_t* record,
                                              const short* side, const double* a, const double* b,
                                              const double* c, const double* d,
                                              const std::uint8_t* cutLayer,
                                              const short* edgesOnly);
// Line hatches, symbol hatches and arcs: each hatch line or symbol line
// clipped alone and kept pieces written as lines of application type 1
// (with the hatch's "txt=" item); arc chords as one open polyline written
// as open surfaces in the cut command, else each chord alone as a free edge.
void schneideschraffurlinien(Widget widget, const std::int32_t* record, const short* side,
                             const double* a, const double* b, const double* c, const double* d,
                             const std::uint8_t* cutLayer);
void schneidesymbollinien(Widget widget, const std::int32_t* record, const short* side,
                          const double* a, const double* b, const double* c, const double* d,
                          const std::uint8_t* cutLayer);
void schneidebogen(Widget widget, const std::int32_t* record, const short* side, const double* a,
                   const double* b, const double* c, const double* d,
                   const std::uint8_t* cutLayer);

// Element entry *record (just read): its drawing from "pfad=" and "file="
// cut through komplexsoliddoverschachtel. False when its contents could not
// all be cut; in the cut command the pieces written for the outermost
// element are then cut back and the element stays.
bool cutElementEntry(Widget widget, const std::int32_t* record, short bothSides, short* side,
                     const double* a, const double* b, const double* c, const double* d,
                     const short* lines, const short* surfaces, const short* solids,
                     const short* selectionAsEdges);
// Cuts every valid entry on a visible layer of the element drawing
// path/file one nesting level deeper, placed by the element placement. The
// cut command follows three levels, with pieces written into the drawing
// the cut started in; other modes stop at eight (traced). A missing drawing
// is passed over (in the cut command with a notice).
void komplexsoliddoverschachtel(Widget widget, const char* path, const char* file,
                                const std::int32_t* record, short bothSides, short* side,
                                const double* a, const double* b, const double* c,
                                const double* d, const short* lines, const short* surfaces,
                                const short* solids, const short* selectionAsEdges);
// Inside an element: its contents count as not all cut.
void markElementContentsIncomplete();
// True for an entry of that kind inside a wall opening while a derived 3D
// view is cut (not the cut command): the opening's loose lines, arcs and
// surfaces are its plan symbol and stay out of the model, its solids go in.
bool isOpeningPlanSymbol(std::uint8_t geometryKind);
// Marks the current entry as not cut (it stays in the drawing).
void refuseCutEntry();
// The common start of the cut routines: entry *record read, its attribute
// text and application type kept, the work ranges emptied; false when the
// entry does not read as valid.
bool readCutEntry(const std::int32_t* record, std::string& attribute, std::uint8_t& type);
// Work line i as an edge of the tables (colours, pen, line type, width, ends).
EdgeRecord cutEdgeOfWorkLine(short i);
std::int32_t functionschneidewand_lng(Widget widget, std::int32_t record, const short* side,
                                      const double* a, const double* b, const double* c,
                                      const double* d, const std::uint8_t* cutLayer,
                                      const short* edgesOnly);
