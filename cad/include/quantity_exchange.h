// The quantity take-off and the digitizer as the menus call them.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

// The choice callback of the article list of commands 19-37: the command
// number is the table's parked choice value.
int new_massenberechnung(Widget widget, ViewRecord* view, XtPointer callData);
// The attribute command that list command 19-37 starts (423 for 32, the
// wall length), 0 for any other number.
short quantityAttributeCommand(short listCommand);
// Writes the quantity records (mode 0 room areas, 1 cubature, 2 quantities)
// into `file`, made anew: 1 when a record was written, 0 when none, -1 when
// the file could not be written (reported with its path).
long _qmCad_ReadEntities(Widget widget, short mode, const char* file);
// Writes the records of `file` into one new order of the office database
// (mode 0 area take-off, 1 cubature, 2 quantities); records marked "*" are
// skipped. A file that cannot be read is reported and makes no order.
void qmCAD_Export2AVA(Widget widget, const char* file, short mode);
struct QuantityRecord;
// The phases of the output (command_phases.h: the start writes the order
// header, a step one record, the end closes it); 1, or 0 when the start
// could not store the header.
int _DoMassenAusgabe(Widget widget, ViewRecord* view, const QuantityRecord* record, short phase);
int _DoAufmassAusgabe(Widget widget, ViewRecord* view, const QuantityRecord* record, short phase);
int _DoKubaturAusgabe(Widget widget, ViewRecord* view, const QuantityRecord* record, short phase);
// Phase 1 of the cubature: the order header of type 16; the save result.
int _InitKubaturAusgabe(Widget widget, ViewRecord* view);
// The area take-off of the closed counter-clockwise outline in the work
// lists: cut into rectangles, trapezoids and triangles written as
// area-calculation surfaces (application type 16) with the take-off
// settings, and the formula of every piece ("Detail") or one summary text.
void _dozerlegeflaeche(Widget widget);
// Its steps on the run's corner list: the corner angles, the searches for
// a corner or an edge to cut at, one cut (*removed corners leave the
// outline; 0 when the outline cannot be processed, else -1), and one piece
// of height `height` (x4, y4 null for a triangle).
void _berechnewinkel();
void _suchedreieck();
void _suchekante();
short _neuelinie(Widget widget, short* removed);
void _schreibeteilflaeche(Widget widget, float height, const float* x1, const float* y1,
                          const float* x2, const float* y2, const float* x3, const float* y3,
                          const float* x4, const float* y4);
// -1 when the drawing holds a valid, visible area-calculation surface on a
// switched-on layer, else 0.
long check4aufmasseintraege();
// -1 when every such surface carries "et=", "wo=", "ra=" and "f%=";
// else 0 after the information window names the first gap.
short proofaufmasseintraege(Widget widget);
// Switches the digitizer on or off (*onOff 1 or 0); *state the state after.
void initdigitizer(Widget widget, short* onOff, short* state);

// The area take-off of command 40.
short new_aufmassberechnung(Widget widget, short command, short phase, float x, float y, float z,
                            short pointFlag);
