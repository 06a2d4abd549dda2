// The group: selection flags of index records and display entries, set by
// picks, boxes, areas, colours, elements and properties (also through the
// dialog "Auswahl"), and the operations on the whole group (reset, invert,
// raise, lower, delete); the closed outline around a point; draw order,
// solid sign and the query commands.
// Handlers new_selectentity, new_order and new_query are declared in
// command_handlers.h, selectreset there as well.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// --- Selection ----------------------------------------------------------------

// "Auswahl": builds the group by properties; every change selects at once
// (nothing while the dialog is built and first shown).
Widget dialog_selection_Create(Widget parent);

// Forgets the last record, so that the next single selection acts even on
// the same record.
void qmCAD_InitSelection(Widget widget);
// Sets (state non-zero) or clears the selection of model record `record`
// and the parts of its object; nothing when it is the last record. With
// `display` 1 the record's display entries follow and are redrawn.
void qmCAD_SelectEntity(Widget widget, std::int32_t record, std::uint8_t state,
                        std::uint8_t display);
// The same from display entry `entry` (read as the current one).
void qmCAD_SelectPicIndex(Widget widget, std::int32_t entry, std::uint8_t state);
// Inverts the selection of every visible entry and its object.
void selectinvert();
// Selects the visible entries whose colour name (mode 6), fill colour name
// (mode 5) or element path (mode 16) equals `text`; the add mode decides
// between selecting and deselecting.
void selectstringbypicindex(Widget widget, short mode, const char* text);
// Selects by one byte: mode 2 line type, 3 layer, 4 application type,
// 5 geometry kind, 6 line width, 11 fill code of a surface.
void selectitembypicindex(Widget widget, short mode, short value);
// Selects what has a drawn segment with an end in the pixel box of the two
// corners (command 290 also what crosses it); then rebuilds the display.
void qmCAD_SelectByWindow(Widget widget, float x1, float y1, float z1, float x2, float y2,
                          float z2, short command);
// Steps of qmCAD_SelectByWindow before the rebuild: the pick records of the
// current window against the box; the number of records that selected.
long selectPicksInBox(Widget widget, float x1, float y1, float z1, float x2, float y2,
                            float z2, short command);
// Selects the outline of the closed area around the point; otherwise shows
// "Es wird keine zusammenhängende Fläche gefunden.".
void doselectarea(Widget widget, float x, float y, float z);
// Mode 0 lowers (shows every record, selects the visible ones), any other
// mode raises the group (hides the rest).
void doblanking(Widget widget, short mode);
// Erases every selected entry; the result of checkifempty.
std::int32_t qmCAD_DeleteSelection(Widget widget);
// Data offset of the first valid index record; 0 after "Die Zeichnung ist
// leer." when there is none (the drawing and its files stay).
std::int32_t checkifempty(Widget widget);
// "<pfad>/<file>" of the element in cadindex, "" for anything else (scratch
// ring).
char* qmCAD_getNameOfElement();
// Spreads the state over the object of model record `record`: a wall axis
// with its side lines, side surfaces and solid, a solid with its faces.
void _changeindices(std::int32_t record, std::uint8_t state);

// --- Selection by property ----------------------------------------------------

void selectwalltype(Widget widget, std::int32_t kind);
void selectwallwidth(Widget widget, float width);
void selectpenwidth(Widget widget, std::int32_t pen);
void selectminlength(Widget widget, float length);
// "mas=" quantities, "woh=" living-area items, any other key with a value
// asked for ("" does nothing).
void selectattribut(Widget widget, const char* key);

// --- Area search --------------------------------------------------------------

// Size of the visited list of the outline walk.
inline constexpr int kAreaVisitedPairs = 1024;
// 1 when a closed outline around the point was found among the flat
// segments of the display list: its points and lines are appended to koor
// and linep (each line carrying its display entry); 0 otherwise.
short qmCAD_getAreaSurface(Widget widget, float x, float y, float z);
// Whole degrees of the direction (dx, dy), 0 to 360, truncated.
short areaDirectionAngle(float dx, float dy);

// --- Draw order and solid sign ------------------------------------------------

// New draw order of `record` and the parts of its object for command
// 232-235, mode 1 the entry itself or the group, 0 every other entry.
void _SetOrdersort(std::int32_t record, short command, short mode);
// The order walk of commands 232-235 before the rebuild: with `picked` 0
// the group (mode 1) and every other record (mode 0), else the picked
// record and every other record; each record changes at most once.
void orderRecords(short command, std::int32_t picked);
// Writes 'p' or 'n' into the solid record of `record`; true when written.
bool _SwitchSolidSign(std::uint8_t sign, std::int32_t record);
