// Windows and doors in walls: opening drawings placed into a wall axis as
// element entries whose attribute text names the wall and the scales
// ("wl=", "ofz=", "scx=", "scy=", "scz=", "how="), and fitted again to the
// opening parameters or to the wall. The handlers new_wallplaceopenings
// (105, 106) and new_walladjustwopen (353, 354) are declared in
// command_handlers.h.
#pragma once

typedef struct _WidgetRec* Widget;

// Fits opening `record` to the current opening width, height and parapet
// height (353); a fixed opening keeps its scales at 1. -1.
short doupdatewallwopen(Widget widget, long record);
// Fits opening `record` to its wall's current axis and thickness (354). -1.
short _doadjustwallwopen(Widget widget, long record);

// The placement of an opening in the wall axis s-e with side offsets w1, w2:
// the origin (ox, oy, in/out) moved back by half the width change, its foot
// on the axis shifted onto the wall's centre line, the rotation along s-e,
// the scales (new width, thickness, height); *thickness becomes 1 for a
// fixed opening, |w1| + |w2| otherwise. Levels 1-3 of the current window
// hold translation, rotation and scale afterwards, *out the placement.
struct PlacementMatrix;
void generiereneuewallopeningmatrix(const float* sx, const float* sy, const float* sz,
                                    const float* ex, const float* ey, const float* ez,
                                    const float* w1, const float* w2, float* ox, float* oy,
                                    const float* parapet, const float* oldWidth,
                                    const float* newWidth, float* thickness, const float* height,
                                    const short* fixed, PlacementMatrix* out);

// The placing values of command 105 (from the fixed opening's name) or 106
// (from the opening parameters): the width and height scales, the parapet
// height and the offset along the wall. -1 when the offset was computed or
// typed; 0 after a notice (a name not of the fixed syntax, a wrong offset
// mode) or a cancelled offset; nothing is read for an empty name.
short getwopenenvironment(Widget widget, short command, const char* directory, const char* name,
                          float* widthScale, float* heightScale, float* parapet, float* offset);
// The offset of offset mode `mode` for an opening of `width` with `shells`
// shells into *offset: 0 asks (the previous offset as default), 1 none,
// 2 centred, 3 ending at the insertion point; another mode leaves it after
// a notice. The answer of the question in mode 0, else -1.
short functiongetwallopeningoffset(Widget widget, short mode, short shells, float* offset,
                                   float width);
// Asks the width and then the height of an entry until each is positive
// (the previous answers as defaults): -1 with both; 26 or 27 when the width
// was cancelled, 26 for the height (27 there asks the width again).
short functiongetbreiteundhoehe_short(Widget widget, float* width, float* height);
