// One level of one window of `ViewMatrix`, located once through dim4 (both
// corners checked) and then read with the array's own strides: the hot
// transforms of the display look the level up once per point or segment.
#pragma once

namespace view_matrix {

struct Level {
  double* first;  // entry (1, 1)
  int rowStride;
  int columnStride;

  double& at(int row, int column) const {
    return first[(row - 1) * rowStride + (column - 1) * columnStride];
  }
};

// Level `level` of window `window`; out of range ends in servus_err code 5.
Level level(int window, int level);

// (x, y, z, 1) times the level, in double precision.
template <typename T>
inline void transformPoint(const Level& m, T* x, T* y, T* z) {
  const double px = *x, py = *y, pz = *z;
  *x = static_cast<T>(px * m.at(1, 1) + py * m.at(2, 1) + pz * m.at(3, 1) + m.at(4, 1));
  *y = static_cast<T>(px * m.at(1, 2) + py * m.at(2, 2) + pz * m.at(3, 2) + m.at(4, 2));
  *z = static_cast<T>(px * m.at(1, 3) + py * m.at(2, 3) + pz * m.at(3, 3) + m.at(4, 3));
}

}  // namespace view_matrix
