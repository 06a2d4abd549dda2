// Records read and written at a byte position of a page-buffered file: the
// drawing's index and data files, the display list and mouse files, the
// work files. A record goes through its codec (encodeRecord/decodeRecord)
// and a buffer on the stack; nothing here allocates. "At" seeks to the
// position first; without it the call goes on from the file's position.
// "Bytes" moves an image the caller encodes or decodes itself.
// The last argument names the failure road: none, the call returns false;
// a Report, qm_Error names the place, then false; a Stop, servus_err names
// it and the program ends. Codes: 3 a seek, 2 a read (or an image that does
// not decode), 1 a write. Positions and sizes go to the page-buffered layer
// as given: it refuses a null file and reports a negative position itself.
#pragma once

#include "qm_error.h"
#include "qm_vdisk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace record_io {

// The place a failure names, and the message of its report.
template <bool Fatal>
struct Road {
  const char* source;
  const char* function;
  int line;
  const char* message = "";
};
using Report = Road<false>;
using Stop = Road<true>;

// The road without a report.
struct Quiet {};

inline bool failed(int, Quiet) { return false; }

inline bool failed(int code, const Report& at) {
  qm_Error(code, at.message, at.source, at.function, at.line);
  return false;
}

[[noreturn]] inline bool failed(int code, const Stop& at) {
  servus_err(code, at.message, at.source, at.function, at.line);
}

template <typename On = Quiet>
bool seek(std::FILE* file, long position, const On& on = {}) {
  return vdisk_fseek(file, position, SEEK_SET) == 0 || failed(QM_ERR_SEEK, on);
}

// The same where a negative position (an erased entry's offset, a record
// number below 1) is an ordinary failed seek: the layer never sees it.
template <typename On = Quiet>
bool seekUnlessNegative(std::FILE* file, long position, const On& on = {}) {
  return (position >= 0 && vdisk_fseek(file, position, SEEK_SET) == 0) ||
         failed(QM_ERR_SEEK, on);
}

// `size` bytes; a size of 0 or less fails.
template <typename On = Quiet>
bool readBytes(std::FILE* file, void* bytes, long size, const On& on = {}) {
  return vdisk_fread(bytes, size, 1, file) == 1 || failed(QM_ERR_READ, on);
}

template <typename On = Quiet>
bool writeBytes(std::FILE* file, const void* bytes, long size, const On& on = {}) {
  return vdisk_fwrite(bytes, size, 1, file) == 1 || failed(QM_ERR_WRITE, on);
}

// The N bytes of a record; `record` changes only when all were read. The
// codec is found through R's namespace: a char-array record (a texture
// text) has none and goes through the Bytes calls.
template <std::size_t N, typename R, typename On = Quiet>
bool read(std::FILE* file, R& record, const On& on = {}) {
  std::array<std::uint8_t, N> bytes;
  return (vdisk_fread(bytes.data(), static_cast<long>(N), 1, file) == 1 &&
          decodeRecord(std::span<const std::uint8_t>(bytes), record)) ||
         failed(QM_ERR_READ, on);
}

template <std::size_t N, typename R, typename On = Quiet>
bool write(std::FILE* file, const R& record, const On& on = {}) {
  std::array<std::uint8_t, N> bytes;  // every codec clears the whole image
  encodeRecord(record, std::span<std::uint8_t>(bytes));
  return writeBytes(file, bytes.data(), static_cast<long>(N), on);
}

template <std::size_t N, typename R, typename On = Quiet>
bool readAt(std::FILE* file, long position, R& record, const On& on = {}) {
  return seek(file, position, on) && read<N>(file, record, on);
}

template <std::size_t N, typename R, typename On = Quiet>
bool writeAt(std::FILE* file, long position, const R& record, const On& on = {}) {
  return seek(file, position, on) && write<N>(file, record, on);
}

template <typename On = Quiet>
bool readBytesAt(std::FILE* file, long position, void* bytes, long size, const On& on = {}) {
  return seek(file, position, on) && readBytes(file, bytes, size, on);
}

template <typename On = Quiet>
bool writeBytesAt(std::FILE* file, long position, const void* bytes, long size,
                  const On& on = {}) {
  return seek(file, position, on) && writeBytes(file, bytes, size, on);
}

}  // namespace record_io
