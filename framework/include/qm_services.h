// Small services of the program frame: copies of the program's directories
// and of the current drawing's path, settings lines, marker files, unit
// vectors and one section of the error report. Free of the toolkit: the
// widget services are in qm_frame_widgets.h.
#pragma once

typedef struct _WidgetRec* Widget;

#include <cstdio>
#include <string>
#include <vector>

// --- Directories and paths (scratch-ring copies) ---------------------------

// The QM_QUM directory (printer definitions, sounds, translation files).
char* qm_progDevice();
// The QM_USE directory (icons, fonts, translation files).
char* qm_userDevice();
// The user's program directory "<home>/.Talvo".
char* qm_homeDevice();
// Its temporary directory "<home>/.Talvo/tmp".
char* qm_tmpDevice();
// The same directory, made with its parent (the user directory) for the
// owner only (0700) when missing.
char* qm_privateTmpDevice();
// The current drawing's directory and name, and both joined by "/".
char* qm_GetProjectDirectory();
char* qm_GetProjectFilename();
char* getActualIconFilename();
// The icon directory "<QM_USE>/ico/xpm_<ICON_SIZE>".
char* qmVw_GetIconPath();
// The directory of the running executable ("" when it cannot be read).
char* qm_getExecuteDirectory();
// The home directory decided by the first call (HOME, else the password
// entry of USER or of the real user id, else ""); XtMalloc'd once and
// returned by every call. The caller must not free it.
char* sh_GetHomeDir();

// --- Small computations and texts ------------------------------------------

// Length of the vector from point 1 to point 2 into *length (always); its
// unit vector into ux, uy, uz and -1 when the length is at least 0.00001,
// else 0 with the unit vector untouched.
short qmCAD_Get3DVector(float x1, float y1, float z1, float x2, float y2, float z2,
                        float* ux, float* uy, float* uz, float* length);
// Index of the named colour (case ignored) as decimal text, or "".
char* qm_GetColorNumberFromName(Widget widget, const char* name);
// Every double quote becomes byte 255, or back, in place; the text's length.
int qm_ConvStr34To255(char* text);
int qm_ConvStr255To34(char* text);
// 1 the first time a tag is asked for by this user and program (a marker
// file "<tmp>/.<program>.<tag>" is then made), 0 once the marker exists.
int qm_DoneTag(Widget widget, const char* tag);
// The value of the next settings line of an open text file: the trimmed text
// after its first "=" ("" when it has none). Blank lines and lines starting
// with "/" or "#" are skipped; "" at the end of the file. Scratch-ring copy.
char* readline(FILE* stream);
// Sets the first 12,289 entries of the array to null; returns 12,290.
int nullepointer(void** pointers);

// --- Run state and the error report ----------------------------------------

// The root-login flag (false at start); once set, the user "root" may run
// the program.
bool qm_isRootLoginEnabled();
void qm_EnableRootLogin();
// 2 Debian, 1 SuSE, 0 any other system or when "uname -a" cannot run.
int qm_whichLinuxDistribution();
// Closes a buffered file when *handle is set and clears the handle.
void closefile(FILE** handle);
// Appends one section to the error report: the title in upper case, the
// command words joined by blanks, 23 "-", the command's output lines (at
// most 253 characters each; none when it cannot be started) and two empty
// lines. `inputFile` (or null) becomes the command's standard input.
void mail2developer_section(int unused, const char* title,
                            const std::vector<std::string>& command, FILE* report,
                            const char* inputFile = nullptr);

// --- X resource file ----------------------------------------------------------

// Writes the commented X resource file "<directory>/<className>" with the
// sizes, colours, frames and margins of the framework's widgets (resource
// names led by the class name or by "*"). The file is replaced only when
// the new one was written completely. 1 when written, else 0.
int qm_WriteResourceFile(const char* directory, const char* className);
