// The text commands' services: texts turned into surfaces, settings
// applied to texts and dimensions.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// Replaces the text of model record `modelIndex` by surfaces of its glyphs.
void dotext2surfaces(Widget widget, std::int32_t modelIndex);

// Applies the current settings of area `code` (0 all; the codes of the
// parameter choice "Bereich") to the text (command 349) or dimension (341)
// of record `record` and rewrites its attribute text; a text's carrier line
// is fitted to the text again. Nothing for a record that is not valid.
void _dodimtextparaaktualisierung(Widget widget, std::int32_t record, short command, short code);

// -1 when |*a - *b| <= *tolerance, else 0.
short functiontoleranzequal_short(const float* a, const float* b, const float* tolerance);
