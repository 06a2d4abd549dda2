// Triangulation of a solid set: every surface becomes triangles, its
// openings joined to the outline by bridge edges, each cut by ear clipping
// in the surface's own plane; planes of fewer than three edges become one
// plane per edge. The sets are those of solid_files.h.
#pragma once

typedef struct _WidgetRec* Widget;

// The solid set <srcDir>/<srcName> as the triangulated set <dstDir>/<dstName>
// (made anew; its objects file stays empty). Every triangle is a plane of
// three edges whose third (line type 2) runs from the end of the second to
// the start of the first; the other plane fields are the source plane's.
// Edge slot 1 of the target stays unused; the header counts the planes
// without the end mark. Surfaces left out are reported at the end (trace,
// level 1). The source set must not be the target. Always true; failed
// file access ends the program.
bool triangulatesolidfile(Widget widget, const char* srcDir, const char* srcName,
                          const char* dstDir, const char* dstName);
