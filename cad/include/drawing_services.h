// Services of the display-list pipeline, the hatch code and the tool bar
// that the drawing's file set calls: declared here, at the ground, and
// defined above it by the display list (display/) and the tool bar
// (dialogs/), so that the file set reaches them without including their
// headers.
#pragma once

typedef struct _WidgetRec* Widget;
struct DisplayIndexRecord;
struct DisplayLineRecord;
struct DisplaySurfaceRecord;
struct TextRecord;

// Display-list and pick files.
// Closes the six display-list files and every window's mouse file.
void closescreenfile();
// Deletes the display-list and mouse files of the drawing `name`.
void killscreenfile(const char* name);
// Extent of the displayed drawing (image plane); with `onlySelected` only
// the selected entries.
void holepiclinemargins(float* minX, float* minY, float* minZ, float* maxX,
                        float* maxY, float* maxZ, int onlySelected);

// Saves (mode 0) or restores (any other mode) a display surface record.
void qmCAD_PushPopPicsurf(DisplaySurfaceRecord* surface, short mode);
// The display list's current entry: mode 0 copies its index and line record
// into *index and *line and saves its surface record; any other mode puts
// *index and *line back and restores the surface record.
void pushPopCurrentDisplayEntry(DisplayIndexRecord* index, DisplayLineRecord* line, short mode);
// The display list's current text record: the text its readers leave and
// its writers and the entity writers fill.
TextRecord& currentTextRecord();

// Writes the position file of every icon container with a shell window.
void SaveIconPosition();
