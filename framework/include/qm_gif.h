// The GIF reader: the first image (and any further one over
// it) of a GIF file decoded into a caller's array of RGBA floats, as a
// texture source. One reading at a time, with module-wide state; the file
// is read byte by byte, image data a sub-block at a time. Also the palette
// functions of the same module.
#pragma once

// The version text after "GIF" of the file read last (NUL-terminated).
extern char gif_version[4];
// The data of the last sub-block of the last extension read.
extern char gif_kommentar[1280];

// Decodes <path> into `pixels` (width x height elements of red, green,
// blue, alpha floats, row after row): image row r, column c lands in
// element c + width * (height - r - 1), so an image smaller than the array
// fills its lower left part. 0 when decoded; 10 when the image is wider or
// higher than the array (the array untouched); any other code of
// getGifSize unchanged. A truncated or corrupt image ends where it breaks;
// pixels not delivered keep their values.
int gif2array(const char* path, int width, int height, float* pixels);
// The size of the first image: 0 (width and height filled), 1 the trailer
// before any image, 2 a block of another kind or the end between blocks,
// 3 the file cannot be opened, 4 no "GIF" signature, 5 the screen
// descriptor incomplete or its aspect byte not 0.
int getGifSize(const char* path, int* width, int* height);
// Reads <path> again and decodes every image into the array given to
// gif2array; 0.
int gifLeseGiffile(int width, int height, const char* path);
// The message of a code (scratch ring): 3, 4, 5, 10, else "Fehlernummer %d".
char* getgiferror(int code);

// --- Steps of the reader, on the file being read ------------------------------------

// Reads signature and version; true when the signature is "GIF".
bool gifLeseVersionskennung_ok();
// Reads the screen descriptor; 0, or 5 when incomplete or its aspect byte
// is not 0.
int gifscd();
// Reads `entries` colours into the palette.
void leseGifColormap(int entries);
// Reads an extension's label and sub-blocks into gif_kommentar.
void gifLeseKommentar();
// Decodes one image (after its ","), its descriptor first.
void decodeGifBlock();
// The next LZW code of the image data, or -1 at its end.
int uncode();
// Handles one code: its string out and its table entry; false when the
// image ends (end code, corrupt code, every pixel delivered).
bool procode(int code);
// Puts out the string of a table entry; its first byte, or -1 when the
// entry is corrupt.
int tran_out(int code);
// One palette index out: into the interlace buffer or the array.
void code_out(int index);
void sc_out(int index);
// The delivered rows of the interlace buffer into the array.
void togrey();
// One pixel of image row `row`, column `column` into the array; nothing
// outside it.
void pixel_in_array(int row, int column, int index);
// The table back to its roots; the code width back to its start.
void rooter();
void set_mask();
// The next byte of the current data sub-block, -1 at the end of the data.
int gnxcic();
// The next byte of the file, -1 at its end.
int hole_aus_datei();
// Buffers of an image; false when they cannot be had.
bool speicher_holen();
void speicher_wech();
// The palette on standard output, one line an entry.
void printGifColormap();

// --- Palettes --------------------------------------------------------------------------

// Hue in degrees (360 as 0), saturation and value 0..1 into 0..255
// components, truncated.
void hsv_to_rgb(float hue, float saturation, float value, int* red, int* green, int* blue);
void setze_paletten_register(unsigned char (*palette)[3], int index, int red, int green,
                             int blue);
// Black, four ramps of 55 hues (full, half saturation, half value, both
// half) and 31 grey levels i * 131 / 64.
void palette_init(unsigned char (*palette)[3]);
