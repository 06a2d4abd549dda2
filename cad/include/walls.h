// What the kernel uses of the walls: making a wall three-dimensional, the
// automatic dimension update and the erasers of walls, simple solids and
// complex solids with the entries that hang on them. Stored record numbers
// are index record numbers plus kEntityReferenceBias.
#pragma once

typedef struct _WidgetRec* Widget;

// Erases a wall axis, its side lines (">we=") and either its side surfaces
// (">ws=") with its solid (">wso=") or, without ">ws=", its complex solid
// with all faces. The display list and undo are the caller's.
void deletewallindices(long* record);
// Erases a simple solid and its two surfaces.
void deletesolidindices(long* record);
// Erases a complex solid and every face along its ">>s=" chain.
void deletekomplexindices(long* record);

// Builds the side surfaces and the solid of one wall axis.
void wall3d(Widget widget, long* record);
// Recomputes the dimension chains on reference lines.
void autodimlinesaktualisierung(Widget widget);
