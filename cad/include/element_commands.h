// Elements: drawings placed in the current drawing as entries of geometry
// kind 4. Writing an element entry, melting one into the current drawing,
// inserting a drawing 1:1 and replacing the drawing an element names. The
// handlers new_elementplace, new_element2main and new_elementchange are
// declared in command_handlers.h, the display switches in
// entry_assignments.h. Truth values are -1 and 0 unless said otherwise.
#pragma once

typedef struct _WidgetRec* Widget;

// Writes an element entry for the drawing dir/name placed at p1 with the
// x axis u, the plane normal n (as the plane-parameter function gives it;
// the rotation rows are u, u x n, -n) and the scales sx, sy, sz; `items`
// follows "pfad=" and "file=" in the attribute text. Levels 1-3 of the
// current window hold translation, rotation and scale afterwards, `matrix`
// the placement. 1 when written (the record in *outRecord), 0 when refused:
// a drawing placed into itself or into a drawing that holds it, a folder
// outside the element folders, a name with ";" or "=".
short elementdispwrite(Widget widget, const char* dir, const char* name, const char* items,
                       float sx, float sy, float sz, float p1x, float p1y, float p1z, float ux,
                       float uy, float uz, double nx, double ny, double nz, long* outRecord);

// When dir/name.iii exists and the user answers `question` with "Ja":
// places that drawing at the origin unscaled and melts it into the current
// drawing (the element entry is erased when melting succeeded).
void insertelement1zu1(Widget widget, const char* question, const char* dir, const char* name);

// Copies the entries of the drawing that element entry `record` places,
// through its placement, into the current drawing, each on its own layer;
// the element entry itself is left to the caller. -1 when melted, 0 when
// the element names no drawing that can be opened (a notice says why).
short _meltelement(Widget widget, long record);
// The per-entry step of melting: source record `record` of the element
// drawing (the current drawing) copied into the target through matrix
// level `level`. -1 when a record was written, else 0.
short _domeltelement(Widget widget, long record, short level);

// Points element entry `record` at the drawing dir/name: the old-syntax name
// is cleared and the attribute text becomes "pfad=<dir>;file=<name>;" (every
// other item dropped); the entry is redrawn. -1 when replaced, 0 when not.
short _doelementreplace(Widget widget, long record, const char* dir, const char* name);
