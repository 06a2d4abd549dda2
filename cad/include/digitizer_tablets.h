// Digitizer tablets: the settings file "digitize.ini" and four drivers
// sharing one calling protocol. Phase 1 opens and initialises the tablet
// (1 ready, 0 not), phase 3 reads one point into the out-arguments, phase 5
// closes the device; any other phase does nothing. Devices are opened only
// when they exist; failures go to qm_Error (source "tlv4digitizer") and the
// call gives 0. Reading stops at the end of data or after 2 s without a byte.
#pragma once

#include <X11/Intrinsic.h>

// Returns 0.
short functionadjustdigitizer_short();
// Reads "digitize.ini" of the framework directory: value 2 into `second`,
// value 3 into `first` (each buffer 254 bytes, longer values are cut); -1
// when the file was read and has version 010994, else 0 (reported).
short functionholedigitizerdaten_short(Widget unused, char* first, char* second);

// Summasketch (binary reports); button 0, 1, 2 or 4.
short functionsummasketch_short(Widget unused, short phase, const char* device, int* x, int* y,
                                short* button);
// Microgrid (text reports "x,y,...").
short functionmicrogrid_short(Widget unused, short phase, const char* device, int* x, int* y);
// "isthree" (fixed-column text reports, 20 bytes).
short functionisthree_short(short phase, const char* device, int* x, int* y, short* button);
// Graphtec KD4030 (fixed-column text reports, 13 bytes).
short functiongraphteckd4030_short(short phase, const char* device, int* x, int* y,
                                   short* button);
