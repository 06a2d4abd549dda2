// The measuring kernels: lengths, areas and solid values of the geometry
// that the entity readers loaded into the work lists (koor, linep), in
// metres.
#pragma once

#include <cstdint>

typedef struct _WidgetRec* Widget;

// Inside an element (matrix level above 0) brings every point of the
// current work range to model coordinates; at level 0 nothing.
void scaleifelement();
// 3D length of line *line of the line list.
float functionberechnelaenge_sng(const std::int16_t* line);
// Area and perimeter of the closed polygon of the current line range;
// returns `area`.
float* berechneflaeche(float* area, float* perimeter);
// Values of the simple solid loaded in the work lists; -1 on success.
short functionberechnesolid_short(float* volume, float* surface, float* extent, float* bottom,
                                  float* top, float* side);
// Values of the complex solid of the current index record; `sign` (room for
// 2 characters) gets its sign.
void komplexvolumen(Widget widget, short* readResult, char* sign, float* volume, float* surface,
                    float* extent);
// Inner, outer and floor face of the complex wall solid *solid; -1 when at
// least one was found, else 0; faces not found keep the caller's values.
short functiongetkomplexiabflaechen_short(const std::int32_t* solid, std::int32_t* inner,
                                          std::int32_t* outer, std::int32_t* floor);
