// The measuring kernels: lengths, areas and solid values of the geometry
// that the entity readers loaded into the work lists (koor, linep), in
// metres.
#pragma once

#include <cstdint>

#include "qm_dim.h"

struct ModelPoint;
typedef struct _WidgetRec* Widget;

// The points whose largest distance is a measurement's extent: subscripts
// 1..4096, allocated per measurement (running out of memory ends the
// program, named after `function`) and freed when it ends.
class ExtentBuffer {
 public:
  static constexpr int kExtentPoints = 4096;

  explicit ExtentBuffer(const char* function);
  ~ExtentBuffer();
  ExtentBuffer(const ExtentBuffer&) = delete;
  ExtentBuffer& operator=(const ExtentBuffer&) = delete;

  // Work points first..last; points beyond the 4096th are left out.
  void collect(int first, int last);
  // The largest distance between two collected points.
  float extent() const;

 private:
  ModelPoint* points_;
  std::int32_t count_ = 0;
  ArrayDescriptor descriptor_;
};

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
// Inner, outer and floor face of the complex wall solid *solid; -1 when at
// least one was found, else 0; faces not found keep the caller's values.
short functiongetkomplexiabflaechen_short(const std::int32_t* solid, std::int32_t* inner,
                                          std::int32_t* outer, std::int32_t* floor);
