// The work ranges of the work lists (`koor`, `linep`): emptied, a box
// appended, and copies of a range kept while other work uses the lists (a
// temporary read, a transparent command).
#pragma once

#include "qm_dim.h"

#include <cstddef>
#include <vector>

// Empty the work range of koor and linep (all four range fields 0).
void resetlinep();
void resetkoorzaehler();

// Appends the axis-parallel box between the two corners behind the current
// work range and makes it the range: points 1-4 the bottom corners (min x,
// min y), (max x, min y), (max x, max y), (min x, max y) at min z, points
// 5-8 the same at max z; lines the bottom ring, the top ring and the four
// uprights, each with the line type, pen and width given (the other line
// fields are left as they were). Nothing when the lists have no room.
void generatesolidbox4piclines(const float* minX, const float* minY, const float* minZ,
                               const float* maxX, const float* maxY, const float* maxZ,
                               const short* lineType, const short* pen, const short* width);

// Copies entries first..last of a DIM array between it and `copy` (indexed
// by the same numbers); nothing when the array is missing or the range is
// empty or outside the array or the copy.
template <typename T>
void copyWorkRange(T* array, const ArrayDescriptor& descriptor, std::vector<T>& copy, int first,
                   int last, bool toCopy) {
  if (array == nullptr || first > last || first < descriptor.lower[1] ||
      last > descriptor.upper[1] ||
      static_cast<std::size_t>(dim1(&descriptor, last)) >= copy.size())
    return;
  for (int i = first; i <= last; ++i) {
    const int at = dim1(&descriptor, i);
    if (toCopy)
      copy[at] = array[at];
    else
      array[at] = copy[at];
  }
}
