// Assignments to existing entries: attribute items and textures, the move
// to the current layer with an entry's parts, and the current drawing
// parameters. The handlers are declared in command_handlers.h.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// Writes "<key><value>;" into the attribute text of entry `record` (an
// existing item of the key is replaced): 1 when the entry was rewritten, 0
// when refused (a face of a simple solid, an unreadable record, a value with
// ";" or "=", a text that would pass 1278 characters).
short qm_GiveeingabekennungAttribut(Widget widget, const char* key, const char* value,
                                    long record);

// Puts entry `record` and the entries that belong to it (the surfaces of a
// simple solid, the faces of a complex solid, the side lines, side surfaces
// and solid of a wall axis) on `layer`; sets *moved.
void _changelayer(short* moved, short layer, long record);
// Puts every face of the complex solid in cadindex on `layer`.
void _changekomplexlayer(short layer);

// --- The current drawing parameters onto existing entries -------------------
// Modes of parameterChangeMode: 0 all, 1 pen, 2 line type, 3 width, 4 detail
// mode, 5 fill colour, 6 line colour, 10 dimension line colour, 11 opacity,
// 12 dimension pen, 19 the additional surface items only.

// Applies `mode` to every selected, not hidden entry (on any layer); does
// not redraw.
void qmCAD_UpdateGroup4LineAttributes(Widget widget, short mode);
// Applies `mode` to entry `record` and the entries that belong to it.
void _doparameterattraktualisierung(Widget widget, long record, short mode);
// The record rewriters; `position` is the data offset + 1 of the entity.
void _aktualisierunglinie(long position, short mode, short keepLineType);
void _aktualisierungsurf(long position, short mode);
void _aktualisierungsolid(short mode, long position);
void _aktualisierungkomplex(Widget widget, long position, short mode);

// --- Element display switches --------------------------------------------------

// Sets (flag -1) or clears (flag 0) the placeholder bit of element entry
// `record`; rewrites the record and, with `redraw`, redraws the entry only
// when the bit changes, then sets *changed to 1.
void _changeelement(Widget widget, short flag, short redraw, long record, short* changed);
// Clears (flag -1) or sets (flag 0) the bit that switches the element's
// dimension chains off; otherwise as _changeelement.
void _dochangeelementmassketten(Widget widget, short flag, short redraw, long record,
                                short* changed);
