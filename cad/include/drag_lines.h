// The drag-line shape of the rubber band: the list `cdmline` (entries 1 to
// talvosys.dragLineCount), its predefined shapes, single lines, the shape of
// the selection and of a whole drawing, and the extent box that stands in
// for a shape with too many lines. The rubber band (forms 3 and 4) draws it.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;
struct DragLine;

// Largest drag-line count (the count is a signed 16-bit field).
inline constexpr std::int32_t kMaxDragLines = 32767;

// While set, the display-list writers hand every work line with a line
// type to add2cdm instead of writing display records.
extern std::uint8_t modul_zielcdm;

// Makes `lines` (entries 0..kMaxDragLines) the array the fill operations
// write into; null links `cdmline`.
void linkcdm(Widget widget, DragLine* lines);
// Shapes: 1 the extent box, 2 a unit circle of 32 chords, 3 a viewing
// pyramid along x, 5 a unit dimension line with ticks; any other value
// fills nothing. Every value sets the offsets to 0 and the factors to 1.
void setcdm(short shape);
// Line `line` becomes (0, d, 0)-(1, d, 0) with mask 3; the count stays.
void setcdm4wallline(short line, float d);
// Appends a line with mask 7; nothing when the list is full.
void add2cdmline(Widget widget, float x1, float y1, float z1, float x2, float y2, float z2);
// Appends a segment longer than 0.0001 (mask 7, while the list has room)
// and widens the drag extent `dragelement` by both end points.
void add2cdm(Widget widget, float x1, float y1, float z1, float x2, float y2, float z2);
// The shape of the selected display entries; above `cdm_dispborder` lines
// or in placeholder mode the box of their extent. Nothing selected gives
// an empty shape.
void groupcdm(Widget widget);
// The shape of the drawing <directory>/<name> in `lines` (a symbol drawing
// when `lines` is not `cdmline`); above `cdm_dispborder` lines or in
// placeholder mode the box of the extent stored in its header. The drawing
// is only read: a missing, refused or older drawing gives an empty shape.
// The current drawing, the write target, the matrix level, the current
// index record `cadindex` with its attribute text and the conversion
// buffers are restored;
// for an array other than `cdmline` also the band form, the drag offsets
// and factors (the caller restores the count).
void dispcdm(Widget widget, const char* directory, const char* name, DragLine* lines);
