// The manipulation family: placement matrices on the view-matrix stack, the
// box of a screen rectangle, moving drawn entries on screen, rewriting
// entries through a matrix (move in place or append a copy), erasing an
// entry with its dependants, the corner-point moves and moving the drawing
// to the origin. The handlers new_manip and new_domovef are declared in
// command_handlers.h. Truth values are -1 and 0.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct ArrayDescriptor;
typedef struct _WidgetRec* Widget;

// --- Placement matrices and the box ---------------------------------------------

// generiereplazierungsmatrix is declared with the view geometry.

// The six planes (1..6 x a, b, c, d) of the box over the view rectangle
// (x1, y1)-(x2, y2) (x1 < x2, y1 < y2), depth ±10000, in model space; the
// normals point inwards.
void calcboxmargins(const ArrayDescriptor* planes_ad, double* planes, const float* x1,
                    const float* y1, const float* x2, const float* y2);
// -1 when point 1 of koor lies inside or on all six planes.
short functionineinerbox_short(const ArrayDescriptor* planes_ad, const double* planes);

// --- Moving drawn entries ---------------------------------------------------------

// Moves the display entry just read (the current one) on screen: mode -1 by
// `level`; mode 0 back (by the inverse of `level` when both levels are
// equal, else by `otherLevel`); other modes only redraw.
void moveinscreenentry(short mode, short level, short otherLevel, std::int32_t entry);
// moveinscreenentry for every selected display entry, then one flush.
void moveinscreen(short mode, short level, short otherLevel);
// moveinscreenentry for every display entry of model record `modelIndex`.
void MoveInScreenByIndex(std::int32_t modelIndex, short mode, short level, short otherLevel);
// After a manipulation that changed walls or reference surfaces: brings the
// automatic dimension chains up to date as autoDimUpdate says.
void check4newautodimlines(Widget widget);
// Prints rows 1-4, columns 1-3 of the current window's matrix `level`.
void showmatrix(short level);

// --- Rewriting entries under a matrix -----------------------------------------

// Moves (copy 0) or copies record *record through matrix `level`; mirror
// 0 none, 1 x, 2 y, 3 z reversed.
void manipulateentity(Widget widget, long* record, short level, short copy, short mirror);
// Appends cadindex to the target index with its data behind the target
// data (stamp non-zero: current layer and detail view).
void getandwritenextfreeindex(short* stamp);
// The writers of one kind each, on the entry in cadindex and attribut. A
// copy appends; a move rewrites in place. *lastRecord: see addnewsurfmanip.
void addnewlinemanip(Widget widget, std::uint8_t keepText, short copy, short stamp, short level,
                     short mirror, short wallMode, long record, long* lastRecord);
// Sets *lastRecord to the next free record minus 1 right after its index step.
void addnewsurfmanip(short copy, short stamp, short level, long* lastRecord);
void addnewsolidmanip(short copy, short stamp, short level, long* lastRecord);
void addnewkomplexmanip(Widget widget, short copy, short stamp, short level, short mirror,
                        long* lastRecord);
void addnewarcmanip(short copy, short stamp, short level, long* lastRecord);
void addnewelementmanip(short copy, short stamp, short level, long* lastRecord);
void addnewsymbolmanip(short copy, short stamp, short level, long* lastRecord);
// Starts a command step: a defective wall is reported once per step.
void manipulationStepBegins();
// Copies every valid, selected record 1..lastRecord on a visible layer.
void docopymanipulation(Widget widget, short level, long lastRecord, short mirror);
// The two halves of docopymanipulation, for commands that copy the same
// group several times: the records it copies, and the copying of a list.
std::vector<long> selectedmanipulationrecords(long lastRecord);
void copymanipulationrecords(Widget widget, std::span<const long> records, short level,
                             short mirror);
// Previews the move of the selection, asks when Use_QueryManip is set and
// Shift is not held; 1 moved, 0 refused (files untouched, screen moved back).
short domovemanipulation(Widget widget, short level, short preview, short mirror);

// --- Erasing ---------------------------------------------------------------------

// Erases record `index` with its dependants (walls, simple and complex
// solids); solids of walls are left. The result of the eraser that ran, the
// geometry kind when nothing was erased, 0 for an unreadable record.
short dodeleteentity(long index);

// --- Corner-point moves and the origin ------------------------------------------

// Moves the stored points inside the box of every entry in scope (group
// non-zero: the selected ones) by (x, y, z) (mode 0) or toward the focus
// point (x, y, z) (mode -1), and redraws the entries changed.
void movegroupf(Widget widget, const ArrayDescriptor* box_ad, const double* box, float x, float y,
                float z, short mode, short group);
// -1 when a point of entry *record lay in the box and was rewritten.
short functionmovef_short(long* record, const ArrayDescriptor* box_ad, const double* box, float* x,
                          float* y, float* z, short* mode);
// The same for one surface, simple solid or complex solid whose record
// starts at byte *position of the data file (its data offset).
short functionmovepolygon_short(long* position, float* x, float* y, float* z, short* mode,
                                const ArrayDescriptor* box_ad, const double* box);
short functionmovesolid_short(long* position, float* x, float* y, float* z, short* mode,
                              const ArrayDescriptor* box_ad, const double* box);
short _moveksolid(long* position, float* x, float* y, float* z, short* mode,
                  const ArrayDescriptor* box_ad, const double* box);
// Point 1 of koor, stored at byte *position: moved and written back when it
// lies in the box (-1), else 0.
short functionmovekoordinate_short(long* position, float* x, float* y, float* z, short* mode,
                                   const ArrayDescriptor* box_ad, const double* box);
