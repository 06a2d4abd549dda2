// The raster vectorizer: a PNM image (P1-P6, suffix ".pnm" or ".ppm") is
// traced with potrace into outlines, flattened into lines and written as an
// R12 DXF file (suffix ".dxf") of LINE entities on layer "0", one unit per
// pixel, y upward from the lower-left corner.
#pragma once

// Traces `input` into the DXF file `output` ("-": standard output); 1 when
// the DXF file was written, else 0 (nothing written for an unknown suffix
// or an unreadable image). Messages go to vectorize_message_cb.
int qmCad_Vectorize(const char* input, const char* output);
// The tracing's message sink: type 2 (warning) and 1 (fatal) are printed on
// standard error, any other type as "Wrong type of msg". A fatal or unknown
// message sets *failed (an int) when `failed` is not null.
void vectorize_message_cb(const char* message, int type, void* failed);
