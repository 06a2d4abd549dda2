// The raster vectorizer: our own PNM reader makes the bitmap, potrace
// traces it (despeckle 2, alphamax 1.0, optimised curves with tolerance
// 0.2), the curves are flattened and written as DXF lines.
#include "raster_trace.h"
#include "vectorizer.h"

#include "qm_files.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <strings.h>

namespace raster_trace {
namespace {

constexpr int kWordBits = static_cast<int>(8 * sizeof(potrace_word));
constexpr double kChordError = 0.1;
constexpr int kMaxSplits = 16;

// The header fields of a PNM file and the offset of its raster.
class PnmScanner {
 public:
  PnmScanner(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  // The next decimal number after blanks and comments; false when none.
  bool number(unsigned long& value) {
    skipBlanks();
    if (pos_ >= size_ || data_[pos_] < '0' || data_[pos_] > '9') return false;
    value = 0;
    while (pos_ < size_ && data_[pos_] >= '0' && data_[pos_] <= '9') {
      value = value * 10 + (data_[pos_++] - '0');
      if (value > 0xFFFFFFFFul) return false;
    }
    return true;
  }
  // One ASCII bit of P1 ("0" or "1", blanks between them optional).
  bool bit(bool& ink) {
    skipBlanks();
    if (pos_ >= size_ || (data_[pos_] != '0' && data_[pos_] != '1')) return false;
    ink = data_[pos_++] == '1';
    return true;
  }
  // Past the single blank that ends the header of a binary format.
  bool rasterStart() {
    if (pos_ >= size_) return false;
    ++pos_;
    return true;
  }
  const unsigned char* at() const { return data_ + pos_; }
  std::size_t left() const { return size_ - pos_; }
  void skip(std::size_t bytes) { pos_ += bytes; }

 private:
  void skipBlanks() {
    while (pos_ < size_) {
      const unsigned char c = data_[pos_];
      if (c == '#') {
        while (pos_ < size_ && data_[pos_] != '\n' && data_[pos_] != '\r') ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++pos_;
      } else {
        return;
      }
    }
  }

  const unsigned char* data_;
  std::size_t size_;
  std::size_t pos_ = 2;
};

void prepare(Bitmap& bitmap, int width, int height) {
  bitmap.map.w = width;
  bitmap.map.h = height;
  bitmap.map.dy = (width + kWordBits - 1) / kWordBits;
  bitmap.words.assign(static_cast<std::size_t>(bitmap.map.dy) * static_cast<std::size_t>(height),
                      0);
  bitmap.map.map = bitmap.words.data();
}

// The scanline of image row `row` (rows count from the top).
potrace_word* scanline(Bitmap& bitmap, int row) {
  return bitmap.words.data() +
         static_cast<std::size_t>(bitmap.map.h - 1 - row) * static_cast<std::size_t>(bitmap.map.dy);
}

void setInk(potrace_word* line, int x) {
  line[x / kWordBits] |= potrace_word{1} << (kWordBits - 1 - x % kWordBits);
}

// Ink below half the maximum value: 2·luminance < maximum, with the
// luminance 0.299 R + 0.587 G + 0.114 B in thousandths.
bool grayInk(unsigned long value, unsigned long maximum) { return 2 * value < maximum; }
bool colourInk(unsigned long r, unsigned long g, unsigned long b, unsigned long maximum) {
  return 2 * (299 * r + 587 * g + 114 * b) < 1000 * maximum;
}

bool fail(std::string* why, const char* reason) {
  if (why != nullptr) *why = reason;
  return false;
}

// A word of packed bits from `count` (1..8) bytes, the first byte in the
// most significant place, the bits of missing bytes 0.
potrace_word bigEndianWord(const unsigned char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes, count);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  return static_cast<potrace_word>(value);
}

// How the rows of a binary raster (P4, P5, P6) become scanlines.
struct RowFormat {
  char kind;
  int width;
  std::size_t rowBytes;
  // P4
  std::size_t wholeWords;
  std::size_t tailBytes;
  potrace_word lastWordMask;
  // P5 and P6
  int samples;
  std::size_t sampleBytes;
  unsigned long maximum;
};

RowFormat rowFormat(char kind, int width, unsigned long maximum) {
  static_assert(kWordBits == 64, "a scanline word holds eight bytes of a row");
  RowFormat format{};
  format.kind = kind;
  format.width = width;
  format.maximum = maximum;
  if (kind == '4') {
    format.rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    format.wholeWords = format.rowBytes / 8;
    format.tailBytes = format.rowBytes % 8;
    // The padding bits of the last byte are no pixels.
    format.lastWordMask = width % kWordBits == 0
                              ? ~potrace_word{0}
                              : ~potrace_word{0} << (kWordBits - width % kWordBits);
    return format;
  }
  format.samples = kind == '5' ? 1 : 3;
  format.sampleBytes = maximum < 256 ? 1 : 2;
  format.rowBytes = format.sampleBytes * static_cast<std::size_t>(format.samples) *
                    static_cast<std::size_t>(width);
  return format;
}

// P4: a row of packed bits, most significant first, whole bytes.
void packedRow(const RowFormat& format, const unsigned char* bytes, potrace_word* line) {
  for (std::size_t i = 0; i < format.wholeWords; ++i) line[i] = bigEndianWord(bytes + 8 * i, 8);
  if (format.tailBytes != 0)
    line[format.wholeWords] = bigEndianWord(bytes + 8 * format.wholeWords, format.tailBytes);
  line[(format.width + kWordBits - 1) / kWordBits - 1] &= format.lastWordMask;
}

// P5 and P6: a row of one or three samples per pixel, one byte each
// (maximum below 256) or two, most significant first.
void sampleRow(const RowFormat& format, const unsigned char* bytes, potrace_word* line) {
  const std::size_t pixelBytes = format.sampleBytes * static_cast<std::size_t>(format.samples);
  const unsigned long maximum = format.maximum;
  // Each word is gathered in a register, most significant bit first.
  for (int first = 0; first < format.width; first += kWordBits) {
    const int count = std::min(kWordBits, format.width - first);
    potrace_word word = 0;
    for (int i = 0; i < count; ++i, bytes += pixelBytes) {
      bool ink;
      if (format.sampleBytes == 1)
        ink = format.samples == 1 ? grayInk(bytes[0], maximum)
                                  : colourInk(bytes[0], bytes[1], bytes[2], maximum);
      else if (format.samples == 1)
        ink = grayInk(bytes[0] * 256ul + bytes[1], maximum);
      else
        ink = colourInk(bytes[0] * 256ul + bytes[1], bytes[2] * 256ul + bytes[3],
                        bytes[4] * 256ul + bytes[5], maximum);
      word = (word << 1) | static_cast<potrace_word>(ink);
    }
    line[first / kWordBits] = word << (kWordBits - count);
  }
}

void convertRow(const RowFormat& format, const unsigned char* bytes, potrace_word* line) {
  if (format.kind == '4')
    packedRow(format, bytes, line);
  else
    sampleRow(format, bytes, line);
}

// P4, P5 and P6 with the whole raster in memory behind the header.
bool binaryRaster(PnmScanner& scan, Bitmap& bitmap, const RowFormat& format, std::string* why) {
  if (scan.left() / format.rowBytes < static_cast<std::size_t>(bitmap.map.h))
    return fail(why, "the image data end before the last row");
  for (int row = 0; row < bitmap.map.h; ++row)
    convertRow(format, scan.at() + static_cast<std::size_t>(row) * format.rowBytes,
               scanline(bitmap, row));
  return true;
}

// P1, P2 and P3: the samples as decimal text.
bool textSamples(PnmScanner& scan, Bitmap& bitmap, char kind, unsigned long maximum,
                 std::string* why) {
  for (int row = 0; row < bitmap.map.h; ++row) {
    potrace_word* line = scanline(bitmap, row);
    for (int x = 0; x < bitmap.map.w; ++x) {
      bool ink = false;
      unsigned long v[3] = {0, 0, 0};
      bool read = false;
      if (kind == '1')
        read = scan.bit(ink);
      else if (kind == '2')
        read = scan.number(v[0]) && v[0] <= maximum && ((ink = grayInk(v[0], maximum)), true);
      else
        read = scan.number(v[0]) && scan.number(v[1]) && scan.number(v[2]) && v[0] <= maximum &&
               v[1] <= maximum && v[2] <= maximum &&
               ((ink = colourInk(v[0], v[1], v[2], maximum)), true);
      if (!read) return fail(why, "the image data end early or hold an invalid sample");
      if (ink) setInk(line, x);
    }
  }
  return true;
}

// Flattens one cubic Bézier piece into segments of chord error at most
// 0.1: the piece lies within its control polygon, so a piece whose inner
// control points are that close to its chord is drawn as the chord.
void bezier(const potrace_dpoint_t& p0, const potrace_dpoint_t& p1, const potrace_dpoint_t& p2,
            const potrace_dpoint_t& p3, int depth, SegmentSink& sink) {
  const double dx = p3.x - p0.x;
  const double dy = p3.y - p0.y;
  const double length = std::hypot(dx, dy);
  auto distance = [&](const potrace_dpoint_t& p) {
    if (length < 1e-12) return std::hypot(p.x - p0.x, p.y - p0.y);
    return std::fabs((p.x - p0.x) * dy - (p.y - p0.y) * dx) / length;
  };
  if (depth >= kMaxSplits || (distance(p1) <= kChordError && distance(p2) <= kChordError)) {
    sink.segment(p0.x, p0.y, p3.x, p3.y);
    return;
  }
  auto mid = [](const potrace_dpoint_t& a, const potrace_dpoint_t& b) {
    return potrace_dpoint_t{(a.x + b.x) / 2, (a.y + b.y) / 2};
  };
  const potrace_dpoint_t a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
  const potrace_dpoint_t ab = mid(a, b), bc = mid(b, c);
  const potrace_dpoint_t m = mid(ab, bc);
  bezier(p0, a, ab, m, depth + 1, sink);
  bezier(m, bc, c, p3, depth + 1, sink);
}

}  // namespace

namespace {

// The header fields of a PNM image.
struct PnmHeader {
  char kind;
  unsigned long width;
  unsigned long height;
  unsigned long maximum;
};

// Reads the header from the scanner's bytes; for a binary kind the scanner
// then stands at the first raster byte. False with the reason in *why.
bool readHeader(const unsigned char* data, std::size_t size, PnmScanner& scan, PnmHeader& header,
                std::string* why) {
  if (size < 2 || data[0] != 'P' || data[1] < '1' || data[1] > '6')
    return fail(why, "the file is no PNM image");
  header = {static_cast<char>(data[1]), 0, 0, 1};
  if (!scan.number(header.width) || !scan.number(header.height) || header.width == 0 ||
      header.height == 0 || header.width > 1000000 || header.height > 1000000 ||
      header.width * header.height > 400000000ul)
    return fail(why, "the PNM header holds no valid size");
  const char kind = header.kind;
  if (kind != '1' && kind != '4' &&
      (!scan.number(header.maximum) || header.maximum == 0 || header.maximum > 65535))
    return fail(why, "the PNM header holds no valid maximum value");
  if (kind >= '4' && !scan.rasterStart()) return fail(why, "the image data end before the last row");
  return true;
}

bool isBinary(char kind) { return kind >= '4'; }

// The file's size by a seek to its end (the file then stands at its start);
// 0 when it cannot be told.
std::size_t fileSize(std::FILE* file) {
  std::size_t size = 0;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end > 0) size = static_cast<std::size_t>(end);
  }
  std::rewind(file);
  return size;
}

// Reads the open file into `bitmap`: the header from its first bytes, a
// binary raster then row by row through a buffer of a few rows, so that
// the raster is never held twice; a text raster (or a header longer than
// the first bytes) from the whole file in memory.
bool readPnmFile(std::FILE* file, Bitmap& bitmap, std::string* why) {
  constexpr std::size_t kFirstBytes = 64 * 1024;
  const std::size_t size = fileSize(file);
  std::size_t capacity = std::min(size, kFirstBytes);
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[std::max<std::size_t>(capacity, 1)]);
  std::size_t held = std::fread(buffer.get(), 1, capacity, file);
  if (std::ferror(file) != 0) return fail(why, "the file cannot be read");
  if (held == size) return parsePnm(buffer.get(), held, bitmap, why);
  PnmScanner scan(buffer.get(), held);
  PnmHeader header{};
  if (!readHeader(buffer.get(), held, scan, header, why) || !isBinary(header.kind)) {
    // The whole file at once, the bytes read first in front of the rest.
    std::unique_ptr<unsigned char[]> whole(new unsigned char[std::max<std::size_t>(size, 1)]);
    std::memcpy(whole.get(), buffer.get(), held);
    if (size > held) held += std::fread(whole.get() + held, 1, size - held, file);
    if (std::ferror(file) != 0) return fail(why, "the file cannot be read");
    return parsePnm(whole.get(), held, bitmap, why);
  }
  std::size_t at = static_cast<std::size_t>(scan.at() - buffer.get());
  const RowFormat format =
      rowFormat(header.kind, static_cast<int>(header.width), header.maximum);
  prepare(bitmap, static_cast<int>(header.width), static_cast<int>(header.height));
  if (capacity < format.rowBytes) {
    std::unique_ptr<unsigned char[]> wider(new unsigned char[format.rowBytes]);
    std::memcpy(wider.get(), buffer.get(), held);
    buffer = std::move(wider);
    capacity = format.rowBytes;
  }
  for (int row = 0; row < bitmap.map.h; ++row) {
    if (held - at < format.rowBytes) {
      std::memmove(buffer.get(), buffer.get() + at, held - at);
      held -= at;
      at = 0;
      held += std::fread(buffer.get() + held, 1, capacity - held, file);
      if (std::ferror(file) != 0) return fail(why, "the file cannot be read");
      if (held < format.rowBytes) return fail(why, "the image data end before the last row");
    }
    convertRow(format, buffer.get() + at, scanline(bitmap, row));
    at += format.rowBytes;
  }
  return true;
}

}  // namespace

bool parsePnm(const unsigned char* data, std::size_t size, Bitmap& bitmap, std::string* why) {
  PnmScanner scan(data, size);
  PnmHeader header{};
  if (!readHeader(data, size, scan, header, why)) return false;
  prepare(bitmap, static_cast<int>(header.width), static_cast<int>(header.height));
  if (!isBinary(header.kind)) return textSamples(scan, bitmap, header.kind, header.maximum, why);
  return binaryRaster(scan, bitmap,
                      rowFormat(header.kind, static_cast<int>(header.width), header.maximum), why);
}

bool readPnm(const char* path, Bitmap& bitmap, std::string* why) {
  const PlainStream file = qm_OpenStream(path, "rb");
  if (!file) return fail(why, std::strerror(errno));
  return readPnmFile(file.get(), bitmap, why);
}

void flatten(const potrace_path_t* paths, SegmentSink& sink) {
  for (const potrace_path_t* path = paths; path != nullptr; path = path->next) {
    const potrace_curve_t& curve = path->curve;
    if (curve.n <= 0) continue;
    potrace_dpoint_t at = curve.c[curve.n - 1][2];
    for (int i = 0; i < curve.n; ++i) {
      const potrace_dpoint_t* c = curve.c[i];
      if (curve.tag[i] == POTRACE_CORNER) {
        sink.segment(at.x, at.y, c[1].x, c[1].y);
        sink.segment(c[1].x, c[1].y, c[2].x, c[2].y);
      } else {
        bezier(at, c[0], c[1], c[2], 0, sink);
      }
      at = c[2];
    }
  }
}

DxfLineWriter::DxfLineWriter(std::FILE* file, int width, int height) : file_(file) {
  std::fprintf(file_,
               "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n"
               "  9\n$EXTMIN\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
               "  9\n$EXTMAX\n 10\n%d.0\n 20\n%d.0\n 30\n0.0\n"
               "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n",
               width, height);
}

void DxfLineWriter::segment(double x1, double y1, double x2, double y2) {
  std::fprintf(file_,
               "  0\nLINE\n  8\n0\n 10\n%.6f\n 20\n%.6f\n 30\n0.0\n 11\n%.6f\n 21\n%.6f\n 31\n0.0\n",
               x1, y1, x2, y2);
}

bool DxfLineWriter::close() {
  std::fputs("  0\nENDSEC\n  0\nEOF\n", file_);
  return std::fflush(file_) == 0 && std::ferror(file_) == 0;
}

}  // namespace raster_trace

namespace {

// The suffix of a path: the text after its last "." when that comes after
// the last "/"; compared without regard to case.
bool hasVectorSuffix(const char* path, std::initializer_list<const char*> suffixes) {
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (dot == nullptr || (slash != nullptr && dot < slash)) return false;
  for (const char* suffix : suffixes)
    if (strcasecmp(dot + 1, suffix) == 0) return true;
  return false;
}

}  // namespace

void vectorize_message_cb(const char* message, int type, void* failed) {
  if (type == 1 || type == 2) {
    std::fprintf(stderr, "%s\n", message);
  } else {
    std::fputs("Wrong type of msg", stderr);
  }
  if (type != 2 && failed != nullptr) *static_cast<int*>(failed) = 1;
}

int qmCad_Vectorize(const char* input, const char* output) {
  if (!hasVectorSuffix(input, {"pnm", "ppm"})) return 0;
  int failed = 0;
  raster_trace::Bitmap bitmap;
  std::string why;
  if (!raster_trace::readPnm(input, bitmap, &why)) {
    vectorize_message_cb((std::string(input) + ": " + why).c_str(), 1, &failed);
    return 0;
  }
  const bool toStandardOutput = std::strcmp(output, "-") == 0;
  if (!toStandardOutput && !hasVectorSuffix(output, {"dxf"})) return 0;

  potrace_param_t* param = potrace_param_default();
  if (param == nullptr) {
    vectorize_message_cb("potrace: no memory for the parameters", 1, &failed);
    return 0;
  }
  param->turdsize = 2;
  param->alphamax = 1.0;
  param->opticurve = 1;
  param->opttolerance = 0.2;
  potrace_state_t* state = potrace_trace(param, &bitmap.map);
  potrace_param_free(param);
  if (state == nullptr || state->status != POTRACE_STATUS_OK) {
    vectorize_message_cb(std::strerror(errno), 1, &failed);
    if (state != nullptr) potrace_state_free(state);
    return 0;
  }

  PlainStream owned = toStandardOutput ? PlainStream() : qm_OpenStream(output, "wb");
  std::FILE* const file = toStandardOutput ? stdout : owned.get();
  if (file == nullptr) {
    std::fprintf(stderr, "%s: %s\n", output, std::strerror(errno));
    potrace_state_free(state);
    return 0;
  }
  raster_trace::DxfLineWriter writer(file, bitmap.map.w, bitmap.map.h);
  raster_trace::flatten(state->plist, writer);
  potrace_state_free(state);
  bool written = writer.close();
  if (!toStandardOutput) {
    written = std::fclose(owned.release()) == 0 && written;
    if (!written) {
      std::fprintf(stderr, "%s: %s\n", output, std::strerror(errno));
      std::remove(output);
    }
  }
  return written && failed == 0 ? 1 : 0;
}
