// The drawing's TrueType font: loaded by name from "<QM_USE>/fnt" with the
// substitute "arialn", its glyphs by character code, and the two glyph
// measures of the text layout.
#pragma once

#include "qm_graphics_records.h"

// The current drawing font; null while no font could be loaded.
extern FontInfo* FFILE;

// Loads "<QM_USE>/fnt/<name>.ttf" and makes it the current font (FFILE).
// A name without a file, or one holding "/" or "..", takes the substitute
// "arialn" with a trace. The requested name becomes the font name of
// zeichnung in every case. Sets the glyph unit of cadm to 256. Null (after
// qm_Error) when neither font can be read: FFILE is then null as well.
FontInfo* qm_LoadActualTTFfont(const char* name);

// The glyph of the code's low 8 bits, or null (reported on standard error).
FontGlyph* qm_GetCharFromFont(FontInfo* font, int code);

// The glyph of a Unicode character, looked up in the font's character map.
// A character the font lacks is drawn as "?" and reported once per run of
// the program; a control character is looked up as qm_GetCharFromFont does.
// Null without a font.
FontGlyph* qm_GetGlyphOfCharacter(FontInfo* font, char32_t code);

// (advance width + left side bearing of the glyph's metrics) x 0.18; 0 for
// a missing font or glyph or a metrics index outside the font.
double qm_GetTTFfontCharwidth(FontInfo* font, FontGlyph* glyph);

// (yMax - yMin of the glyph) x 0.14; 0 for a missing glyph.
double qm_GetTTFfontCharheight(FontInfo* font, FontGlyph* glyph);
