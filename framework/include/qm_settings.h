// The user's settings file "system.ini": the reset to the built-in
// defaults, the load at start-up (read by position, or rewritten), and the
// writer that puts every value under its German comment block.
#pragma once

#include <cstdint>
#include <cstdio>

typedef struct _WidgetRec* Widget;

// Version code of the settings file; a file of another version is replaced.
inline constexpr char kSystemIniVersion[] = "0.94/R04";
// Value lines of the file, the version line included.
inline constexpr int kSystemIniValueCount = 332;

// Sound files by slot: 1 program start, 2 warning, 3 user error, 4 program
// error, 5 severe program error, 6 job done, 7 program end; slot 0 unused.
extern char sounds[8][1280];
// Help-line colours for light and dark backgrounds.
extern char HL_HellerHintergrund[256];
extern char HL_DunklerHintergrund[256];
// Most entries a drag preview shows as real outlines.
extern std::int32_t cdm_dispborder;

// Gives every value of the file and the further start values their
// defaults. Leaves the language, the font family and the window scale
// factor alone; sets the font code page to "utf-8".
void qmCAD_ResetSystemIniParameter();

// Reset, then the file read by position when it is complete and of this
// version; otherwise the defaults stay and the file is written anew (an
// existing file that cannot be opened is reported and left as it is).
// Derived values (pixels, line-type masks, parameter date) follow. Always -1.
short functionloadtalvoini_short();

// Reads the file's 332 values in order and stores them.
void readAllSystemLines(std::FILE* stream);

// The value of the stream's next line holding both "-->" and "=": the text
// after the first "=" without surrounding blanks (scratch ring); "" at the
// end of the file.
char* SystemReadline(std::FILE* stream);

// Writes the whole file from the current values: a temporary file in the
// same folder, flushed and renamed, mode 0600. On failure the old file
// stays and the failure is reported through qm_Error code 1 with the path.
// The widget is not used. True when the file was written.
bool writetalvo_ini(Widget unused);
