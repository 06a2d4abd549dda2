// The manipulation family: rewriting entries through a matrix (move in
// place or append a copy) and erasing an entry with its dependants.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// --- Rewriting entries under a matrix -----------------------------------------

// Moves (copy 0) or copies record *record through matrix `level`; mirror
// 0 none, 1 x, 2 y, 3 z reversed.
void manipulateentity(Widget widget, long* record, short level, short copy, short mirror);
// Sets *lastRecord to the next free record minus 1 right after its index step.
void addnewsurfmanip(short copy, short stamp, short level, long* lastRecord);

// --- Erasing ---------------------------------------------------------------------

// Erases record `index` with its dependants (walls, simple and complex
// solids); solids of walls are left. The result of the eraser that ran, the
// geometry kind when nothing was erased, 0 for an unreadable record.
short dodeleteentity(long index);
