// DIM arrays: a descriptor with the bounds of up to seven dimensions beside a
// separate row-major data block (last subscript fastest). The index
// functions are inline and check every subscript; a subscript outside its
// bounds ends the program through servus_err with code 5.
#pragma once

struct ArrayDescriptor {
  short dimensions;  // 1 to 7
  int elementSize;   // bytes per element
  int lower[8];      // lower bound of dimension d at entry d; entry 0 unused
  int upper[8];      // upper bound of dimension d at entry d; entry 0 unused
  const char* name;  // for error texts; null gives a generic name
};

// Reports a subscript outside the bounds of `dimension` and ends the program.
[[noreturn]] void qm_DimIndexError(const ArrayDescriptor* descriptor,
                                   const char* function, int dimension,
                                   long subscript);

namespace qm_dim_detail {

inline void check(const ArrayDescriptor* d, const char* function, int dimension,
                  long subscript) {
  if (subscript < d->lower[dimension] || subscript > d->upper[dimension])
    [[unlikely]] qm_DimIndexError(d, function, dimension, subscript);
}

inline long extent(const ArrayDescriptor* d, int dimension) {
  return static_cast<long>(d->upper[dimension]) - d->lower[dimension] + 1;
}

}  // namespace qm_dim_detail

// Element number of subscript i.
inline int dim1(const ArrayDescriptor* d, int i) {
  qm_dim_detail::check(d, "dim1", 1, i);
  return i - d->lower[1];
}

// Element number of (i, j), row-major.
inline int dim2(const ArrayDescriptor* d, int i, int j) {
  qm_dim_detail::check(d, "dim2", 1, i);
  qm_dim_detail::check(d, "dim2", 2, j);
  return static_cast<int>((static_cast<long>(i) - d->lower[1]) * qm_dim_detail::extent(d, 2) +
                          (static_cast<long>(j) - d->lower[2]));
}

// Element number of (i, j, k, l), row-major; subscripts are taken as
// unsigned 16-bit values and the result is a signed 16-bit value.
inline short dim4(const ArrayDescriptor* d, int i, int j, int k, int l) {
  const long s1 = static_cast<unsigned short>(i);
  const long s2 = static_cast<unsigned short>(j);
  const long s3 = static_cast<unsigned short>(k);
  const long s4 = static_cast<unsigned short>(l);
  qm_dim_detail::check(d, "dim4", 1, s1);
  qm_dim_detail::check(d, "dim4", 2, s2);
  qm_dim_detail::check(d, "dim4", 3, s3);
  qm_dim_detail::check(d, "dim4", 4, s4);
  using qm_dim_detail::extent;
  const long n = (((s1 - d->lower[1]) * extent(d, 2) + (s2 - d->lower[2])) * extent(d, 3) +
                  (s3 - d->lower[3])) * extent(d, 4) + (s4 - d->lower[4]);
  return static_cast<short>(n);
}

// Byte offset of subscript i (taken as an unsigned 16-bit value).
inline long sdim1(const ArrayDescriptor* d, int i) {
  const long s = static_cast<unsigned short>(i);
  qm_dim_detail::check(d, "sdim1", 1, s);
  return (s - d->lower[1]) * d->elementSize;
}

// Byte offset of element (i, j), subscripts taken as unsigned 16-bit values.
inline long sdim2(const ArrayDescriptor* d, int i, int j) {
  const long s1 = static_cast<unsigned short>(i);
  const long s2 = static_cast<unsigned short>(j);
  qm_dim_detail::check(d, "sdim2", 1, s1);
  qm_dim_detail::check(d, "sdim2", 2, s2);
  return ((s1 - d->lower[1]) * qm_dim_detail::extent(d, 2) + (s2 - d->lower[2])) *
         d->elementSize;
}

// Bytes of the data block: element size times the extents of dimensions 1
// to n (the element size alone when there are no dimensions).
long sizeofdim_lng(const ArrayDescriptor* d);
// BASIC ERASE: clear the elements as 32-bit words (single precision) or
// 16-bit words; each returns the number of elements cleared (0 for a
// descriptor without dimensions).
long b_erasesng_go(void* data, const ArrayDescriptor* d);
long b_eraseint_go(void* data, const ArrayDescriptor* d);
// Clears sizeofdim_lng bytes (arrays of fixed strings and bytes); returns
// the number of bytes cleared.
long b_erasestr_go(void* data, const ArrayDescriptor* d);

// Splits `text` at `separator` into the fixed strings of a one-dimensional
// array at subscripts 1, 2, ...; the part that would pass the upper bound
// takes the unsplit rest. *count receives the number of parts.
void parseit(const char* text, const ArrayDescriptor* d, char* data,
             const char* separator, short* count);
// *count - 1; the first argument is not used.
short findlast_short(const void* unused, const short* count);
// -1.
short valid_short();
