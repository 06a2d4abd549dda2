// The matrices that move points between model, view and local coordinates:
// the per-window stack `ViewMatrix` (level 0 the view rotation, levels 1-8
// placements composed outward), the work matrix `mx` that a placement is
// built in, the float placement `matrix` stored with arcs and elements, and
// the help-plane frame `globalhelpmx`. Every access goes through the DIM
// descriptors, so a window or level out of range ends in servus_err code 5.
#include "view_geometry.h"
#include "view_matrix_access.h"

#include "geometry.h"
#include "qm_dim.h"
#include "qm_error.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Applies and inverts 4x4 matrices with the point as a row vector: (x, y, z, 1) stands left of the
// matrix, so row 4 holds the shift. A placement is normally put into mx and multiplied onto the
// level below it; the transforms then read the level named by talvosys.matrixLevel in
// zeichnung.currentWindow, so both must be set beforehand. A level is a finished product, not a
// link: after a lower level changes, the levels above it keep their old values until composed
// again, from the bottom up. The help-plane functions use their own frame and ignore window and
// level.
constexpr const char* kMatrixSource = "tlv4matrix";

// The saved copy of pushpopmanipmatrix and its size in bytes.
struct SavedMatrixStack {
  void* data = nullptr;
  long bytes = 0;
};
SavedMatrixStack savedStack;
// One-shot switch: the next save in pushpopmanipmatrix takes the out-of-memory path and clears it;
// the other modes leave it set.
bool failNextCopy = false;

// Entry (row, column) of mx.
double& workEntry(int row, int column) { return mx[dim2(&mx_ad, row, column)]; }

// Entry (row, column) of globalhelpmx.
double& helpFrame(int row, int column) { return globalhelpmx[dim2(&globalhelpmx_ad, row, column)]; }

// The current level of the current window.
view_matrix::Level currentMatrixLevel() {
  return view_matrix::level(zeichnung.currentWindow, talvosys.matrixLevel);
}

// Level `level` = mx (level 1) or mx times the level below.
void composeWorkMatrixOnto(short level) {
  const view_matrix::Level target = view_matrix::level(zeichnung.currentWindow, level);
  if (level == 1) {
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) target.at(i, j) = workEntry(i, j);
    return;
  }
  // mx stands on the left, so a point passes through mx first and the outer placement afterwards.
  // With mx a shift by 5 in x and the level below a shift by 10, entry (4,1) becomes 5 * 1 + 1 *
  // 10 = 15.
  const view_matrix::Level below = view_matrix::level(zeichnung.currentWindow, level - 1);
  double product[4][4];
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) {
      double sum = 0;
      for (int k = 1; k <= 4; ++k) sum += workEntry(i, k) * below.at(k, j);
      product[i - 1][j - 1] = sum;
    }
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) target.at(i, j) = product[i - 1][j - 1];
}

// Sets the current level for the scope and restores it afterwards.
class MatrixLevelScope {
 public:
  explicit MatrixLevelScope(short level) : saved_(talvosys.matrixLevel) {
    talvosys.matrixLevel = level;
  }
  ~MatrixLevelScope() { talvosys.matrixLevel = saved_; }
  // A copy would write the saved level back a second time, possibly after another scope had set a
  // new one.
  MatrixLevelScope(const MatrixLevelScope&) = delete;
  MatrixLevelScope& operator=(const MatrixLevelScope&) = delete;

 private:
  short saved_;
};

}  // namespace

namespace view_matrix {

Level level(int window, int level) {
  // Both corners checked: every entry between them lies in the array.
  const short first = dim4(&ViewMatrix_ad, window, 1, 1, level);
  static_cast<void>(dim4(&ViewMatrix_ad, window, 4, 4, level));
  // The level is the last index and varies fastest, so neighbouring columns lie one full set of
  // levels apart and rows lie levels * columns apart. With 9 levels and 4 columns the strides are
  // 9 and 36, and entry (2,3) lies 36 + 2 * 9 = 54 places after (1,1).
  const int levels = ViewMatrix_ad.upper[4] - ViewMatrix_ad.lower[4] + 1;
  const int columns = ViewMatrix_ad.upper[3] - ViewMatrix_ad.lower[3] + 1;
  return Level{ViewMatrix + first, levels * columns, levels};
}

}  // namespace view_matrix

void transform(float* x, float* y, float* z) { view_matrix::transformPoint(currentMatrixLevel(), x, y, z); }

void transformdbl(double* x, double* y, double* z) {
  view_matrix::transformPoint(currentMatrixLevel(), x, y, z);
}

// Leaves out row 4, so it suits directions and differences of points, which a shift must not
// change.
void transform_ohne_verschiebung(float* x, float* y, float* z) {
  const view_matrix::Level m = currentMatrixLevel();
  // All three inputs are copied first, since *x is overwritten before *y and *z are computed from
  // it.
  const double p[3] = {*x, *y, *z};
  *x = static_cast<float>(p[0] * m.at(1, 1) + p[1] * m.at(2, 1) + p[2] * m.at(3, 1));
  *y = static_cast<float>(p[0] * m.at(1, 2) + p[1] * m.at(2, 2) + p[2] * m.at(3, 2));
  *z = static_cast<float>(p[0] * m.at(1, 3) + p[1] * m.at(2, 3) + p[2] * m.at(3, 3));
}

// Undoes transform by taking off the shift and multiplying by the transposed 3x3 part. The
// transpose is the inverse only for a pure rotation: under a scale of 2, x = 1 goes to 2 and comes
// back as 4.
void retransform(float* x, float* y, float* z) {
  const view_matrix::Level m = currentMatrixLevel();
  // The shifted point is stored as f32 before the rotation, as the callers know it.
  const float px = static_cast<float>(*x - m.at(4, 1));
  const float py = static_cast<float>(*y - m.at(4, 2));
  const float pz = static_cast<float>(*z - m.at(4, 3));
  *x = static_cast<float>(px * m.at(1, 1) + py * m.at(1, 2) + pz * m.at(1, 3));
  *y = static_cast<float>(px * m.at(2, 1) + py * m.at(2, 2) + pz * m.at(2, 3));
  *z = static_cast<float>(px * m.at(3, 1) + py * m.at(3, 2) + pz * m.at(3, 3));
}

// Same steps as retransform, but the shifted point stays in double, so the two can differ in the
// last digits.
void retransformdbl(double* x, double* y, double* z) {
  const view_matrix::Level m = currentMatrixLevel();
  const double px = *x - m.at(4, 1), py = *y - m.at(4, 2), pz = *z - m.at(4, 3);
  *x = px * m.at(1, 1) + py * m.at(1, 2) + pz * m.at(1, 3);
  *y = px * m.at(2, 1) + py * m.at(2, 2) + pz * m.at(2, 3);
  *z = px * m.at(3, 1) + py * m.at(3, 2) + pz * m.at(3, 3);
}

// Uses the diagonal alone, without shift or rotation terms, so it fits only levels that do not
// rotate. A quarter turn about z has zeros at (1,1) and (2,2) and would turn x and y into 0.
void scaleformdbl(double* x, double* y, double* z) {
  const view_matrix::Level m = currentMatrixLevel();
  *x *= m.at(1, 1);
  *y *= m.at(2, 2);
  *z *= m.at(3, 3);
}

// Measures how long the unit step along x becomes at the current level. Both ends are transformed
// so that the shift cancels: with scale 2 and shift 5 they land on 5 and 7, the factor is 2, and a
// length of 3 becomes 6. Only the x direction is measured, so the scale must be the same in all
// directions.
void transformSize(float* length) {
  float x1 = 0, y1 = 0, z1 = 0, x2 = 1, y2 = 0, z2 = 0;
  transform(&x1, &y1, &z1);
  transform(&x2, &y2, &z2);
  *length *= functionlinienlaenge3d_sng(&x1, &y1, &z1, &x2, &y2, &z2);
}

// Overwrites the work points from pointRangeStart to pointRangeEnd, both included, so a second
// call would apply the placement twice. At level 0 the points stay in model coordinates; the view
// rotation is not applied here.
void transformiereelementdaten() {
  if (talvosys.matrixLevel <= 0) return;
  const view_matrix::Level m = currentMatrixLevel();
  for (int i = talvosys.pointRangeStart; i <= talvosys.pointRangeEnd; ++i) {
    ModelPoint& p = workPoint(i);
    view_matrix::transformPoint(m, &p.x, &p.y, &p.z);
  }
}

void scaleifelement() { transformiereelementdaten(); }

// Writes the view rotation of the current window from angles in radians. The product turns a point
// about y first, then z, then x; three zero angles give the identity. With only aboutZ at a
// quarter turn, row 1 is (0, 1, 0), so the x axis goes to y.
void objektmatrix(float aboutX, float aboutY, float aboutZ) {
  const double sa = std::sin(aboutX), ca = std::cos(aboutX);
  const double sb = std::sin(aboutY), cb = std::cos(aboutY);
  const double sc = std::sin(aboutZ), cc = std::cos(aboutZ);
  const view_matrix::Level m = view_matrix::level(zeichnung.currentWindow, 0);
  const double rows[3][3] = {
      {cb * cc, ca * cb * sc + sa * sb, sa * cb * sc - ca * sb},
      {-sc, ca * cc, sa * cc},
      {sb * cc, ca * sb * sc - sa * cb, sa * sb * sc + ca * cb},
  };
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) m.at(i, j) = rows[i - 1][j - 1];
  m.at(4, 1) = m.at(4, 2) = m.at(4, 3) = 0;
  m.at(4, 4) = 1.0;
}

// Expects mx to be filled and, above level 1, the level below to be composed already.
void matrixincrement() {
  const short level = talvosys.matrixLevel;
  // Level 0 is never composed: its callers set a placement level first.
  if (level < 1) {
    ctrace(1, "matrixincrement: Matrixebene 0 wird nicht zusammengesetzt");
    return;
  }
  composeWorkMatrixOnto(level);
}

// The three triples are laid out differently by level. At level 1 they become columns, so x' = x *
// t1x + y * t1y + z * t1z + dx; above it they are rows of mx, so x' before the outer placement is
// x * t1x + y * t2x + z * t3x + dx.
void generatemx(short level, const float* t1x, const float* t1y, const float* t1z,
                const float* t2x, const float* t2y, const float* t2z, const float* t3x,
                const float* t3y, const float* t3z, const float* dx, const float* dy,
                const float* dz) {
  const float t[3][3] = {{*t1x, *t1y, *t1z}, {*t2x, *t2y, *t2z}, {*t3x, *t3y, *t3z}};
  const float translation[3] = {*dx, *dy, *dz};
  if (level == 1) {
    // Written straight into the level; mx keeps its former content, so a later matrixincrement
    // does not see this placement.
    const view_matrix::Level m = view_matrix::level(zeichnung.currentWindow, 1);
    for (int column = 1; column <= 3; ++column) {
      for (int row = 1; row <= 3; ++row) m.at(row, column) = t[column - 1][row - 1];
      m.at(4, column) = translation[column - 1];
      m.at(column, 4) = 0;
    }
    m.at(4, 4) = 1.0;
    return;
  }
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 3; ++column) workEntry(row, column) = t[row - 1][column - 1];
    workEntry(row, 4) = 0;
    workEntry(4, row) = translation[row - 1];
  }
  workEntry(4, 4) = 1.0;
  const MatrixLevelScope scope(level);
  matrixincrement();
}

void generatemx_neu(short level, const PlacementParameters* record) {
  const float* v = record->t1;
  const float* t2 = record->t2;
  const float* t3 = record->t3;
  const float* d = record->translation;
  generatemx(level, &v[0], &v[1], &v[2], &t2[0], &t2[1], &t2[2], &t3[0], &t3[1], &t3[2], &d[0],
             &d[1], &d[2]);
}

// Composes mx onto level *p and stores the result in `matrix` as floats, row by row. It overwrites
// level *p + 1 of the current window, while the current level number is back to its old value
// before the copying starts. For *p = 0 the result is mx itself, without the view rotation of
// level 0.
void transformmatrix(const short* p) {
  const short level = static_cast<short>(*p + 1);
  {
    const MatrixLevelScope scope(level);
    matrixincrement();
  }
  const view_matrix::Level m = view_matrix::level(zeichnung.currentWindow, level);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j) matrix.values[(i - 1) * 4 + (j - 1)] = static_cast<float>(m.at(i, j));
}

// Mode 1 saves all windows and levels, mode 3 copies them back, mode 5 drops the copy. There is
// one slot and no stack: a second save replaces the first, and a restore keeps the copy for
// further restores. Neither mx nor the current level number is saved.
void pushpopmanipmatrix(short mode) {
  const long bytes = sizeofdim_lng(&ViewMatrix_ad);
  switch (mode) {
    case 1: {
      void* copy = failNextCopy ? nullptr : std::malloc(static_cast<std::size_t>(bytes));
      failNextCopy = false;
      if (copy == nullptr)
        servus_err(QM_ERR_MEMORY, "", kMatrixSource, "pushpopmanipmatrix", __LINE__);
      std::memcpy(copy, ViewMatrix, static_cast<std::size_t>(bytes));
      std::free(savedStack.data);
      savedStack = {copy, bytes};
      return;
    }
    case 3:
      // The size must match as well, because the copy below writes the full present size of
      // ViewMatrix.
      if (savedStack.data == nullptr || savedStack.bytes != bytes) {
        ctrace(1, "pushpopmanipmatrix: keine gesicherte Matrix vorhanden");
        return;
      }
      std::memcpy(ViewMatrix, savedStack.data, static_cast<std::size_t>(bytes));
      return;
    case 5:
      if (savedStack.data == nullptr) {
        ctrace(1, "pushpopmanipmatrix: keine gesicherte Matrix vorhanden");
        return;
      }
      std::free(savedStack.data);
      savedStack = {};
      return;
    default:
      return;
  }
}

void pushpopmanipmatrix_failNextCopy() { failNextCopy = true; }

// Rows 1 to 3 take the axes u, v = u x n and n, row 4 the origin. For u = (1, 0, 0) and n = (0, 0,
// 1), v is (0, -1, 0). Nothing is normalised here: u and n must be perpendicular unit vectors for
// transform2xy and retransform2xy to undo each other.
void helpmatrix(const float* ux, const float* uy, const float* uz, const double* nx,
                const double* ny, const double* nz, const float* originX,
                const float* originY, const float* originZ) {
  const double u[3] = {*ux, *uy, *uz};
  const double n[3] = {*nx, *ny, *nz};
  const double v[3] = {u[1] * n[2] - u[2] * n[1], u[2] * n[0] - u[0] * n[2],
                       u[0] * n[1] - u[1] * n[0]};
  const double origin[3] = {*originX, *originY, *originZ};
  for (int column = 1; column <= 3; ++column) {
    helpFrame(1, column) = u[column - 1];
    helpFrame(2, column) = v[column - 1];
    helpFrame(3, column) = n[column - 1];
    helpFrame(4, column) = origin[column - 1];
  }
}

// Takes the dot product of the shifted point with each axis, which leaves the height above the
// plane in z. With the axes of the helpmatrix example and origin (10, 0, 0), the point (12, 3, 5)
// becomes (2, -3, 5).
void transform2xy(float* x, float* y, float* z) {
  const float px = static_cast<float>(*x - helpFrame(4, 1));
  const float py = static_cast<float>(*y - helpFrame(4, 2));
  const float pz = static_cast<float>(*z - helpFrame(4, 3));
  float* out[3] = {x, y, z};
  for (int row = 1; row <= 3; ++row)
    *out[row - 1] = static_cast<float>(px * helpFrame(row, 1) + py * helpFrame(row, 2) +
                                       pz * helpFrame(row, 3));
}

// Adds up the axes weighted by the local coordinates, then the origin: (2, -3, 5) from the same
// example returns to (12, 3, 5).
void retransform2xy(float* x, float* y, float* z) {
  const double p[3] = {*x, *y, *z};
  float* out[3] = {x, y, z};
  for (int column = 1; column <= 3; ++column)
    *out[column - 1] = static_cast<float>(p[0] * helpFrame(1, column) + p[1] * helpFrame(2, column) +
                                          p[2] * helpFrame(3, column) + helpFrame(4, column));
}

// Changes *step so that whole steps fill `length`; upward = 0 lengthens the step, any other value
// adds a step and shortens it. For length 10 and step 3 the results are 3 steps of 3.33 or 4 steps
// of 2.5. *step must not be 0, and the quotient must fit a short.
void adjustabschnitt(short upward, float length, float* step, short* count) {
  *count = static_cast<short>(length / *step);
  // A length below one step is taken whole: length 2 with step 3 returns step 2, and *count stays
  // 0, not 1.
  if (*count <= 0) {
    *step = length;
    return;
  }
  const float even = length / *count;
  if (upward == 0) {
    // Truncating the count makes `even` at least as long as the step, so the way past this branch
    // is left to float rounding.
    if (*step <= even) {
      *step = even;
      return;
    }
    --*count;
    *step = *count > 0 ? length / *count : length;
    return;
  }
  // Reached when the step already divides the length, as 10 by 2.5: the count stays 4 and no extra
  // step is added.
  if (*step >= even) {
    *step = even;
    return;
  }
  ++*count;
  *step = length / *count;
}
