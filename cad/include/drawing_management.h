// Drawing management of the kernel: the layer table's accessors, the layer
// defaults file "layer.ini" and the layer blocks of a drawing's settings
// file.
#pragma once

#include "layer_records.h"
#include "qm_parameters.h"
#include "qm_view_fields.h"

#include <cstdint>
#include <cstdio>
#include <string>

typedef struct _WidgetRec* Widget;

// --- Layer table ------------------------------------------------------------
// Every accessor takes a layer number 0..256; a number outside ends the
// program (servus_err code 5 naming the table). Setters other than
// SetActive, SetUsed and SetActualLayer also mark the layer used.

// qmCAD_LayerName is declared with the option lists that read it
// (qm_view_fields.h).
std::uint8_t qmCAD_LayerStift(std::int16_t n);
std::uint8_t qmCAD_LayerLinetype(std::int16_t n);
std::uint8_t qmCAD_LayerIsused(std::int16_t n);
void qmCAD_LayerSetActive(std::int16_t n, int flag);
void qmCAD_LayerSetUsed(std::int16_t n, int flag);
void qmCAD_LayerSetStiftdicke(std::int16_t n, int pen);
void qmCAD_LayerSetLineWidth(std::int16_t n, int width);
void qmCAD_LayerSetLinetype(std::int16_t n, int lineType);
// Sets the layer-number byte of the layer's parameter copy.
void qmCAD_LayerSetActualLayer(std::int16_t n, int number);
void qmCAD_LayerSetModelLast(std::int16_t n, float x, float y, float z);
void qmCAD_LayerGetModelLast(std::int16_t n, float* x, float* y, float* z);
// Copies the layer's parameters into `out`; out's hatch and text pointers
// stay as they were.
void qmCAD_LayerGetZeichnung(std::int16_t n, DrawingParameters* out);
void qmCAD_LayerSetZeichnung(std::int16_t n, const DrawingParameters* parameters);
void qmCAD_LayerSetName(std::int16_t n, const char* text);
void qmCAD_LayerSetZusatzname(std::int16_t n, const char* text);
// Layers 0..255: the current zeichnung (with its own layer number), last
// point 0, 0, 0, used.
void qmCAD_LayerResetZeichnung();
// Layers 0..255: no names, pen, line type and width 1, inactive, unused.
void resetLTool();
// Layers 0..255 in use.
std::int16_t qmCAD_LayerMaxused();
// The first unused layer 1..255, -1 when all are used.
std::int16_t qmCAD_LayerNextFree();
// 1 when a layer 0..255 has exactly this name, else 0.
int qmCAD_LayerExistname(const char* text);
// The first layer 0..255 whose name equals the text ignoring case; 0 when
// none does.
std::int16_t qmDXF_GetLayerNumber(const char* text);

// --- Layer defaults file "layer.ini" ------------------------------------------
// Default path "<QM_SHARE>/lay/layer.ini"; a non-empty `path` replaces it.

// Loads the layer names: a current file replaces the table's names; a
// missing, empty or outdated file (reported) gives the 38 built-in layers
// on top of the table. Always -1.
int functionloadlayerini_short(Widget widget, const char* path);
// Writes the named layers 0..255; -1 written, 0 failed (reported).
int functionsavelayerini_short(Widget widget, const char* path);

// --- Layer blocks of the settings file -------------------------------------------

// Writes i16 number and LayerRecord for each named layer 1..255, then i16
// -1, through the page-buffered file layer; a failed write is fatal. 0.
int _writeLayer(std::FILE* stream);
// Resets the table, then reads layer blocks up to the end mark: 1 complete,
// 0 on a short read or a number outside 1..255.
int _readLayer(std::FILE* stream);

// --- Settings file <dir>/<name>.sss --------------------------------------------
// Blocks in order (layer_records.h): version, zeichnung with its hatch and
// text blocks, windows 0..4, layer blocks, line-type blocks. Writers end the
// program on a failed write; readers give false as soon as a read fails or
// a value lies outside its range.

// Writes the settings file anew: a temporary file in the same folder (with
// the mode of the file it replaces, else the umask's), renamed over the old
// one once complete. Clears the modified flag, sets the change date (and an
// empty creation date) to today. False when the folder or the disk refuses
// it: the temporary file removed, the old file and the modified flag kept,
// reported with code 1 (not again for the same settings of the same file).
bool savecadparameter(const char* path);
// Loads the settings file, or regenerates it when it is missing, of another
// version or damaged; then sets up windows, menus, view, font and colours.
// 1 loaded, 0 regenerated.
int loadcadparameter(Widget widget, const char* path);
// Defaults of "system.ini" and "layer.ini", all layers visible, written as
// a new settings file. 1.
int _generateCadParameterFile(Widget widget, const char* path);
int _writeZeichnung(std::FILE* stream);
bool _readZeichnung(std::FILE* stream);
int _writeFenster(std::FILE* stream);
bool _readFenster(std::FILE* stream);
int _writeLType(std::FILE* stream);
bool _readLType(std::FILE* stream);

// --- New, load and save ---------------------------------------------------------
// The unnamed drawing is "neu" in the project directory (with a world-
// writable project directory, in "<home>/.Talvo/pro"). "fhistory.dat" in
// the work directory ~/.Talvo/tmp holds the eleven most recent drawings.

inline constexpr char kUnnamedDrawing[] = "neu";
inline constexpr int kHistorySlots = 11;
inline constexpr int kHistorySlotSize = 1280;

// Starts the unnamed drawing "neu": the old settings saved, "neu" created
// anew with the layers of "layer.ini" all visible, font loaded, views and
// backups reset. Low free space only warns.
void filenew(Widget widget);
// Deletes the current drawing's files, then filenew and a redisplay.
void fileclear(Widget widget);
// Makes <directory>/<name> current (a drawing that cannot be opened
// leaves the drawing in work as it was). Always 1.
int qmCad_LoadFile(Widget widget, const char* directory, const char* name, short redisplay,
                   short settings, short mode);
// qmCad_LoadFile with every flag, menus refreshed; backups reset on request.
void doloadfile(Widget widget, const char* directory, const char* name, short backup);
// Copies the current drawing's data set to <directory>/<name> (index, data,
// settings and preview as one set: the old drawing or the new one whole,
// even when cut short) and lists it in "fhistory.dat"; from a named drawing
// asks whether to go on in the copy, which stays locked until it is open. A
// drawing another process holds, or one whose files the user may not write,
// is not replaced (the user told). 0 the copy failed or was refused (the
// user stays in the source, modified), -1 continuing in the copy, 1
// "Nein", 28 cancelled.
short filesave(Widget widget, const char* directory, const char* name, short flag);
// Makes the current drawing safe before it is left: 0 cancelled or not
// saved, -1 otherwise.
short functioncheck4saving_short(Widget widget);
// Puts <directory>/<name> into slot 0 of "fhistory.dat" unless listed.
void add2quickpulldown(Widget widget, const char* directory, const char* name);
// At the start: completes the replacements of drawings that a process
// ended before they were done and removes the temporary copies left, in
// the folders of this user's replacements, the project folder, the folder
// of the unnamed drawing and the work folder.
void tidyDrawingFolders();

// --- Previews -------------------------------------------------------------------

// Writes <basePath>.xpm, the 80 x 80 preview of the displayed entries
// (only the selected ones with `selectedOnly`); "" background chooses
// "snow1" for a flat drawing, "grey90" otherwise.
void pppausgabe(Widget widget, const char* basePath, const char* name, short selectedOnly,
                const char* background);
// Phases of the line preview (command_phases.h): the start sets up the
// box, a step draws the current display line, the end writes <basePath>.xpm.
void pppausgabesingleline(Widget widget, float minX, float minY, float maxX, float maxY,
                          const char* basePath, const char* name, short phase,
                          const char* background);

// --- Automatic backups ------------------------------------------------------------

// Backups: mode 0 takes one, 2 steps forward, -1 steps back.
void doautobackup(Widget widget, int mode);
// Command 276 ("RestoreJob"): offers the backup that a run which did not
// end cleanly left, and loads it or drops it.
short new_restoreformerwork(Widget widget, short command, short phase, float x, float y,
                            float z, short pointFlag);

// Copies the first `length` bytes of an open drawing file into a new plain
// file (complete or not at all); a short read is shown in the message line.
void _exportfromtalvofile(std::FILE* handle, long length, const char* path);

// --- Archives -------------------------------------------------------------------

// Asks for the archive directory (start: QM_BAC, else "/tmp") and archives
// the drawing there.
void projektablegen(Widget widget);
// Archives the current drawing and every element drawing placed in it into
// `directory`, after the question; what could not be found or copied is
// listed in <work>/notfound.inf, which is then shown.
void archivedrawing(Widget widget, const char* directory);
// Copies <source>.iii, .ddd and, when those succeeded, .sss and .xpm to
// <destination>; -1 when index and data were copied, else 0 (also when
// another process holds the drawing at <destination>: the user is told).
int functioncopytalvodataset(const char* source, const char* destination);

// --- Hooks into the commands -------------------------------------------------------
// Declared here, defined by the commands (commands/): the archive reads the
// element list that the content lists write, and a loaded drawing's
// settings reach the menu toggles.

// Writes the content list of kind `mode` (2: element drawings) of the
// current drawing into `path`; with `deleteFlag` missing elements are
// erased. 1 written, 0 when the file cannot be made.
int holeliste(Widget widget, short mode, short deleteFlag, const char* path);
// Sets the menu toggles from the drawing settings and the six history
// items from the first six slots of "fhistory.dat".
void initpulldownparameter(Widget widget);
