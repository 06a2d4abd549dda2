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
