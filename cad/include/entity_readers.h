// The entity readers: each loads one entity of the current drawing (the one
// in cadindex) into the current records and turns its geometry into points
// of koor and lines of linep. Results are -1 (true) or 0 (false) unless
// said otherwise. Reading never changes the drawing's files.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// Reads index record *n into cadindex; -1 only for a usable entry (not
// erased, not hidden, of the detail view shown or an element). Declared in
// drawing_files.h as well.
short functionreadindex_short(long* n);
// Reads index record *n into cadindex; 1 when it exists and is erased.
short qmCad_ReadErasedIndex(long* n);

// The line entity as a new work range: two points, one line.
short functionreadlinie_short();
// The line entity as one more line of the current range, values unrepaired.
short functionreadlinieappend_short();

// Reads the arc record into arc and its matrix into mx.
short readarc();
// Turns arc and mx into a new work range of points and chords.
short buildarc();
// Reads 64 bytes at the data file's position into mx (rows 1-4, columns 1-4).
short readmatrix();

// The surface entity as a new work range. `convert` turns Bezier and spline
// forms into polygons; *hasArcs is set to -1 when the surface holds arcs.
short functionreadsurf_short(Widget widget, short convert, short* hasArcs,
                             void* unused);
// Both surfaces of a simple solid joined by side lines; sign gets "p" or
// "n" (room for 2 characters); capsOnly leaves out the side lines.
short functionreadsimplesolid_short(Widget widget, char* sign, short capsOnly);
// Reads the complex-solid record into ksolid.
short functionreadkomplexsolid_short();
// Reads the element record into element and its placement into mx; 1 on
// success, 0 on failure.
short readelement();
// Reads the attribute text of cadindex from the target data file into
// attribut (terminated); an unusable reference empties it and clears the
// attribute fields of cadindex. -1 when a text was read.
short readzattribut();
// Reads the surface header into polygheader; returns 0.
short readpolygonheader();
// Bytes of edge data of the surface whose header is at `position`.
long getsurfacedatabytes(long position);
