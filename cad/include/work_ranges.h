// Copies of a range of the work lists (`koor`, `linep`) kept while other
// work uses the lists: a temporary read, a transparent command.
#pragma once

#include "qm_dim.h"

#include <cstddef>
#include <vector>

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
