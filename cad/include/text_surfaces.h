// Texts turned into surfaces (the text commands).
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// Replaces the text of model record `modelIndex` by surfaces of its glyphs.
void dotext2surfaces(Widget widget, std::int32_t modelIndex);
