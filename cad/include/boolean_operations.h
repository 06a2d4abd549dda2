// Boolean operations on two solids or two coplanar surfaces (commands 45-49,
// 442-448): the command frame and its two engines.
#pragma once

typedef struct _WidgetRec* Widget;

// Solid engine: combines solid 1 and solid 2 of the temporary solid set
// "$BOOL" by the command number `code` (45-49, 442) and writes the result
// as a complex solid of the current drawing. Returns its index record, or 0
// when the operands cannot be combined (nothing written then).
long functionboolsolids_lng(Widget widget, short code);

// Surface engine: the first surface lies in the line work range from `line1`
// to the line before `line2`, the second from `line2` to the range's end.
// Combines them by `code` (443-448) and writes the result surfaces into the
// current drawing. Returns non-zero on success, 0 on failure.
short functionboolsurfaces_short(Widget widget, long line1, long line2, short code);

// Marks with help crosses where visible edges of one solid of the hidden-line
// solid files pierce visible planes of another. Result 0.
short functiondobooleanbeta_short(Widget widget);
