// The quantity take-off, DXF exchange, the digitizer and the picture
// conversion as the menus call them.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

// The choice callback of the article list of commands 19-37: the command
// number is the table's parked choice value.
int new_massenberechnung(Widget widget, ViewRecord* view, XtPointer callData);
// Writes the quantity records (mode 0 room areas, 1 cubature, 2 quantities)
// into `file`; their number, or -1 when the file failed (reported there).
long _qmCad_ReadEntities(Widget widget, short mode, const char* file);
// Writes the records of `file` into the office order tables.
void qmCAD_Export2AVA(Widget widget, const char* file, short mode);
// -1 when the drawing holds a valid, visible area-calculation surface on a
// switched-on layer, else 0.
long check4aufmasseintraege();
// -1 when every such surface carries "et=", "wo=", "ra=" and "f%=";
// else 0 after the information window names the first gap.
short proofaufmasseintraege(Widget widget);
// Keeps <directory>/<name> (DXF) for the import and opens its dialog
// "Import Verhältnis" (an import factor of 0 becomes 1); 1 when it opened.
int dxfimport(Widget widget, const char* directory, const char* name);
// Writes the drawing as the DXF file `path`; 1 when written.
int dxfexport(Widget widget, const char* path);
// Switches the digitizer on or off (*onOff 1 or 0); *state the state after.
void initdigitizer(Widget widget, short* onOff, short* state);
