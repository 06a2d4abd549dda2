// The measuring kernels: lengths, areas and solid values of the geometry
// that the entity readers loaded into the work lists (koor, linep), in
// metres.
#pragma once

#include <cstdint>

struct ArrayDescriptor;
struct ModelPoint;
typedef struct _WidgetRec* Widget;

// Length of the vector (x, y, z).
double functionnorm_dbl(double x, double y, double z);
// Scalar product of a and b.
double functionskalprod_dbl(double ax, double ay, double az, double bx, double by, double bz);

// 3D length of line *line of the line list.
float functionberechnelaenge_sng(const std::int16_t* line);
// Area vector (n) and perimeter of the polygon of lines first..last, the
// polygon starting at the first line's start point; returns the area.
double functionberechneflaechenvektor_dbl(std::int16_t first, std::int16_t last, double* nx,
                                          double* ny, double* nz, float* perimeter);
// Adds the volume share and the area of the polygon of the current lists
// (signed by its orientation); returns -1.
short functionaddiereflaechenanteil_short(float* volume, float* area);
// Largest 3D distance between two of the first `count` points of `points`
// (subscripts from the descriptor's lower bound); 0 for fewer than 2.
float functionberechnemaxdistance_sng(const ArrayDescriptor* points_ad, const ModelPoint* points,
                                      std::int32_t count);
// Area and perimeter of the closed polygon of the current line range;
// returns `area`.
float* berechneflaeche(float* area, float* perimeter);
// Values of the simple solid loaded in the work lists; -1 on success.
short functionberechnesolid_short(float* volume, float* surface, float* extent, float* bottom,
                                  float* top, float* side);
// Values of the complex solid of the current index record; `sign` (room for
// 2 characters) gets its sign. The walk over its faces stops after the
// stored face count; volume and area keep the sign of the orientation.
void komplexvolumen(Widget widget, short* readResult, char* sign, float* volume, float* surface,
                    float* extent);
// Inner, outer and floor face of the complex wall solid *solid; -1 when at
// least one was found, else 0; faces not found keep the caller's values.
short functiongetkomplexiabflaechen_short(const std::int32_t* solid, std::int32_t* inner,
                                          std::int32_t* outer, std::int32_t* floor);
