// Small services of the program frame: copies of the program's directories
// and of the current drawing's path, settings lines, marker files, unit
// vectors, widget placement and look-up, and one section of the error report.
#pragma once

#include <X11/Intrinsic.h>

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

// --- Widgets ----------------------------------------------------------------

// Sets the widget's x when x >= 0 and its y when y >= 0, then updates the
// display.
void moveWidget(Widget widget, int x, int y);
// Moves the child to the middle of the parent's size; nothing when either
// is missing.
void qmVw_placeChild(Widget parent, Widget child, int unused);
// The nearest shell at or above the widget, or null.
Widget qm_GetShell(Widget widget);
// A direct child or pop-up child of that name, else one of that class
// (class quark), else null.
Widget qm_LookForChild(Widget widget, XrmQuark name);
void qm_ManageChild(Widget widget);
// 1 when an expose event of the widget's window is queued (it stays
// queued), else 0.
int qm_isExposeEvent(Widget widget);
// A new pixmap with the same size, depth and picture on the frame's
// display; the unspecified pixmap (2) and None come back unchanged.
Pixmap qm_CopyPixmap(Pixmap pixmap);
// An X error handler that ignores every error; returns 0.
int IgnoreXError(Display* display, XErrorEvent* event);

