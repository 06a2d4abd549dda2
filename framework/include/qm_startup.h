// Start-up of the system for one user: the private folders, the directory
// variables, the settings and font tables, the last-file marker, and the
// line-type masks. Also the frame services the settings load relies on.
#pragma once

#include <cstdint>

#include "qm_colour_functions.h"  // fn_getcolor, setactual_talvosys_colors
#include "qm_fonts.h"              // qmVw_FontSizeMultiplier

typedef struct _WidgetRec* Widget;

// --- Start-up reading ---------------------------------------------------------

// Creates <home>/.<program> and its tmp (mode 0700), sets TALVOTMP, takes the
// 18 QM_* directories from the environment (or their defaults), checks them
// with their fallbacks, then loads "system.ini" and scans the fonts. -1 when
// everything is in place; 0 after the missing-environment error was reported.
int ReadAndInitSystem(Widget widget);

// --- Last-file marker "lastfile.chk" in the temporary directory -------------

// The number in the marker (sign-extended from 16 bits); -1 when there is no
// marker, or when it exists but cannot be opened (reported through qm_Error).
int getlastcheckfile();
// Writes the low 16 bits of `number` into the marker, creating it; a marker
// that cannot be opened or created is reported through qm_Error.
void setnewcheckfile(int number);
// -1 when the marker exists, else 0.
short proofcheckfile();
// Deletes the marker if it exists.
void killcheckfile();

// The administrator flag of the settings.
bool qm_isUserAdministrator();

// --- Line types and the font table --------------------------------------------

// Clears the line types from `first` to the last entry (names, patterns,
// masks and width); entries before `first` stay.
void resetLType(short first);
// For the entries 0 to 16: copies the name into the display name and sets
// the mask bits of both patterns (the masks must be 0 before).
void LTypesPattern2Bits();
// Resets the 1024 font entries: not found, no name, style "complex".
void resetFTool();
// Registers the TrueType files "<name>.ttf" of "<QM_USE>/fnt", at most 1024
// in byte order, from entry 0 on; -1 in every case.
short functionloadfonts_short(Widget widget);

