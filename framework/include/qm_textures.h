// Bitmap textures of the drawing area: PNG files read through libpng into
// image records, turned into mip-mapped OpenGL textures, and the cache of
// textures named by the texture definitions of surfaces.
#pragma once

#include "qm_graphics_records.h"

#include <cstdint>

typedef struct _WidgetRec* Widget;
struct png_struct_def;

// --- PNG images -------------------------------------------------------------

// Fills the record from the PNG file (see PngImage). The record must be
// zeroed or emptied by qm_FreePngImage; on failure it stays empty. Images
// wider or higher than the largest texture OpenGL takes are refused after
// the header (qm_Error code 5). 1 on success, 0 when the file cannot be
// read.
int qm_Read_Png_Image(PngImage* image, const char* path);
// Frees what qm_Read_Png_Image allocated and zeroes the record.
void qm_FreePngImage(PngImage* image);

// On the OpenGL path: creates a texture name at *texture, loads the PNG
// into it with mip-maps, repeat wrapping and the texture environment mode
// `mode`. Without OpenGL it does nothing and reads no file. Always 0.
int LadeTexturFromPNG(std::uint32_t* texture, const char* path, int mode);

// The handlers given to libpng: both print "libpng: <message>"; the error
// handler then jumps back to the reader.
void _pngWarning(png_struct_def* png, const char* message);
[[noreturn]] void _pngError(png_struct_def* png, const char* message);

// --- Bitmap texture cache ---------------------------------------------------

// Distinct texture names the cache holds.
inline constexpr int QM_MAX_BITMAP_TEXTURES = 1024;

// The cached texture of a texture definition (name, directory, flags and
// reals as gettexturoptions reads them), loaded on the first request from
// the definition's directory inside "<QM_QUM>/textur/bitmaps" or from a
// subfolder of it. The record carries the parameters of the latest
// definition of its name. Null when the cache is full and the name is new,
// or when the name is not a plain file name. `widget` is only passed on.
BitmapTexture* glx_GetBitmapTextur(Widget widget, const char* definition);
