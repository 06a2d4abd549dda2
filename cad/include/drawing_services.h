// Services of the display-list pipeline, the hatch code and the tool bar
// that the drawing's file set calls.
#pragma once

typedef struct _WidgetRec* Widget;
struct DisplaySurfaceRecord;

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

// Writes the position file of every icon container with a shell window.
void SaveIconPosition();

// --- Display list used by the commands (built with the display list) --------

// Undo frame of a command's writes: 1 marks, 3 shows and closes the step,
// 0 undoes to the mark, 5 forgets it; -1, or 0 for an unknown mode.
short qmCAD_SyncEntry2Model(Widget widget, short mode);
// Draws the display-list entries after `position` (-1 erase, 2 draw).
void qmCAD_SyncDisplayList(long position, short mode);
// Appends a display-list line entry per line of the line work range.
void writepiclines(Widget widget, const char* caller, short mode);
// Rebuilds the display list from the drawing and redraws every window.
void qmCAD_DisplayDrawing(Widget widget, short mode);

