// Colour functions of libqum: colour names to pixels, pixels to red, green
// and blue fractions (through a 256-entry cache), the colours that stay
// readable on a background, the canvas colours, and small text parsers.
#pragma once

#include <cstdint>
#include <cstdio>

typedef struct _WidgetRec* Widget;

// --- Colours ------------------------------------------------------------------

// The pixel of a colour name: 0xFF0000 for "", 0xFFFFFF for "opaque" and
// 0x888888 for "background" (any case); 0xFFFFFF for every other name in
// start mode 3 or without a top-level shell; 0xFFFFFFFF for a name the X
// server does not know.
std::uint32_t fn_getcolor(const char* name);
// Red, green and blue of the pixel as fractions 0..1, as the X server gives
// them: on a TrueColor visual computed from the pixel without a request, on
// others from a hashed cache of the server's answers (a miss asks once and
// takes the place of the pixel held there).
void getcolor3p(std::uint32_t pixel, float* red, float* green, float* blue);
// getcolor3p for the pixel of a colour name.
void getnamedcolor3p(const char* name, float* red, float* green, float* blue);
// The pixel of "White" (*isWhite = 1) or "Black" (*isWhite = 0), whichever
// reads better on the background pixel.
std::uint32_t fn_getforegroundcolor(std::uint32_t background, std::uint8_t* isWhite);
// The same choice as the text "White" or "Black" (scratch ring).
char* fn_getforegroundcolorname(std::uint32_t background, std::uint8_t* isWhite);
// "grey" and two digits: the checkerboard grey for the background pixel, in
// one static text that the next call overwrites.
char* txCad_GetSchachbrettColor(std::uint32_t pixel);
// The pixel of txCad_GetSchachbrettColor's grey.
std::uint32_t fn_getschachbrettcolor(std::uint32_t pixel);
std::uint32_t fn_getlayerforegroundcolor(std::uint32_t pixel);
std::uint32_t fn_getverschaemtecolor(std::uint32_t pixel);
// The pixel of the selection colour for lines (surfaces) on the background.
std::uint32_t fn_getinvertiertcolor(std::uint32_t pixel);
std::uint32_t fn_getinvertiertcolor_fill(std::uint32_t pixel);
// "grey<n>" with the grey percentage of the same brightness as the colour
// (scratch ring).
char* setPixelName2GreyName(const char* name);

// Derives the canvas colours of zeichnung and the process colours of
// talvosys from the settings' background; nothing while there is no
// top-level window.
void setactual_talvosys_colors();

// --- Small text parsers -----------------------------------------------------------

// Reads a texture definition of 15, 16, 17 or 18 comma-separated fields into
// the outputs (defaults first: "White_F2", "", 0, 1, floats 1, 1, 1, then
// 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, and 0). `name` and `directory` hold 1280
// bytes. Any other field count is traced and gives false, defaults kept.
bool gettexturoptions(Widget unused, const char* definition, char* name, char* directory,
                      std::uint8_t* value1, std::int16_t* value2, float* float1,
                      float* float2, float* float3, float* float4, float* float5,
                      float* float6, float* float7, float* float8, float* float9,
                      float* float10, float* float11, float* float12, float* float13,
                      float* float14);
// Reads one line of the file: comma-separated items, "[text]" stands for the
// text, a number for the character of that code (scratch ring, at most 1279
// characters). A number outside 0..255 is left out with a level-1 trace.
char* convert2bin_str(FILE* stream);
// The text with a byte giving its length in front (scratch ring); "" stays
// "". Texts longer than 255 bytes are cut to 255.
char* functionputcommandpart_str(const char* text);
// The text behind the length byte (unsigned), of that length but never past
// the end of the text (scratch ring); "" for a blank text.
char* functiongetcommandpart_str(const char* text);
// True when today's date as a database date text sorts before `date`.
bool qm_BeforeDate(const char* date);
