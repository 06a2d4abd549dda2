// TrueType font reader: the sfnt tables of a ".ttf" file are read into a
// FontInfo that stays loaded (file open) until _qm_FreeFontInfo; character
// codes map through "cmap" and outlines decode from "glyf" into FontGlyphs.
// Every offset and count from the file is checked before it indexes memory.
#include "qm_truetype.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "qm_files.h"
#include "qm_trace.h"

namespace {

constexpr std::size_t kMaxTables = 40;
// The glyph asked for has depth 0 and its components count up from 1. The limit also ends the
// recursion of a glyph that names itself, directly or through another, as a component.
constexpr int kMaxNesting = 8;                  // composite levels below a glyph
constexpr std::size_t kMaxPoints = 65535;       // a point index is 16-bit
constexpr std::size_t kMaxContours = 32767;     // the contour count is signed 16-bit
// The nesting limit alone does not bound the work, because a composite may name many components at
// each level and the numbers multiply. This total over the whole tree does.
constexpr std::size_t kMaxComponents = 65535;   // components visited for one glyph
constexpr std::uint32_t kHeadMagic = 0x5F0F3CF5;
constexpr std::size_t kHeadSize = 54;

// Where a table was said to be. A tag missing from the directory leaves both flags false, so an
// offset of 0 with listed unset means "no table" and not "at the start of the file".
struct TableSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  bool listed = false;  // named in the table directory
  bool inFile = false;  // and lying within the file
};

// What the reader keeps beside each FontInfo.
struct FontExtra {
  // Not owned. extraOf finds the entry by this pointer, so it has to be set before a function that
  // takes a FontInfo is called.
  FontInfo* font = nullptr;
  // Stays 0 when the length cannot be found out; reads of one byte or more then fail in readAt.
  std::uint64_t fileLength = 0;
  TableSpan cmap, glyf, head, loca, maxp, kern, hhea, hmtx;
  // Goes from true to false while loading and is not set back. Such a font stays in the list with
  // its file open, but yields no glyphs.
  bool usable = true;  // glyphs may be decoded
  // Set by the first attempt to read the arrays, whether it succeeds or not.
  bool format4Read = false;
};

// The list owns its fonts; they are linked through FontInfo::next and released together by
// _qm_FreeFontInfo.
FontInfo* loadedFonts = nullptr;  // newest first
// Held by pointer so that a FontExtra keeps its address when the vector grows; extraOf hands these
// addresses out.
std::vector<std::unique_ptr<FontExtra>> fontExtras;

// Searches by address and not by path. Null means that the font did not come from
// _qm_TTFProcFontFile or has been freed, and the public functions turn that into their failure
// result.
FontExtra* extraOf(const FontInfo* font) {
  for (const auto& extra : fontExtras)
    if (extra->font == font) return extra.get();
  return nullptr;
}

// The elements start at zero, which the readers rely on for entries that a short table does not
// fill. A count of 0 gives null, which delete[] accepts.
template <typename T>
T* newArray(std::size_t count) {
  return count == 0 ? nullptr : new T[count]();
}

// Only reports. Whether the font stays usable is up to the caller: a damaged "kern" leaves it
// usable, a short "loca" does not.
void invalidData(const FontInfo* font) {
  std::fprintf(stderr, "Invalid TrueType font data in %s\n", font->path);
}

// The next `size` bytes of the file as a big-endian number; a read that
// ends early is reported and keeps the bytes read so far.
std::uint32_t readBigEndian(std::FILE* file, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) {
    const int c = std::fgetc(file);
    if (c == EOF) {
      std::fputs("Error reading TrueType font file\n", stderr);
      break;
    }
    // Bytes are shifted in from the right, so a short read is not padded to its full size: 4 bytes
    // wanted and only 01 02 present gives 0x0102, not 0x01020000.
    value = (value << 8) | static_cast<std::uint32_t>(c);
  }
  return value;
}

std::uint16_t getUShort(std::FILE* file) {
  return static_cast<std::uint16_t>(readBigEndian(file, 2));
}

// Reads count bytes at pos when they lie within the file.
bool readAt(const FontExtra& extra, std::uint64_t pos, std::size_t count, std::uint8_t* out) {
  // Compared by subtraction because pos + count could wrap around. The first test makes sure that
  // fileLength - pos does not go below zero.
  if (pos > extra.fileLength || count > extra.fileLength - pos) return false;
  std::FILE* file = extra.font->file;
  // The stream is shared by the whole font, so the position is set anew for each block. Nothing
  // may depend on where an earlier readAt left it.
  if (std::fseek(file, static_cast<long>(pos), SEEK_SET) != 0) return false;
  if (std::fread(out, 1, count, file) != count) {
    std::fputs("Error reading TrueType font file\n", stderr);
    return false;
  }
  return true;
}

bool readAt(const FontExtra& extra, std::uint64_t pos, std::size_t count,
            std::vector<std::uint8_t>& out) {
  // The vector has its full size, filled with zeros, even when the read fails; the return value
  // has to be checked before the bytes are used.
  out.assign(count, 0);
  return readAt(extra, pos, count, out.data());
}

// The bytes of a table that is listed and lies within the file.
bool tableBytes(const FontExtra& extra, const TableSpan& span, std::vector<std::uint8_t>& out) {
  // A table of length 0 is not refused here. It gives an empty vector, so callers check the size
  // before they index.
  if (!span.listed || !span.inFile) return false;
  return readAt(extra, span.offset, span.length, out);
}

std::uint16_t be16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The bytes are widened before the shift; as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
         (std::uint32_t{p[2]} << 8) | p[3];
}

// Big-endian reading from memory; a read past the end yields 0 and marks
// the cursor failed.
class ByteCursor {
 public:
  // Keeps a reference to the data, so the vector must outlive the cursor and must not be resized
  // meanwhile. The start position is not checked here; has() rejects one that lies past the end.
  explicit ByteCursor(const std::vector<std::uint8_t>& data, std::size_t pos = 0)
      : data_(data), pos_(pos) {}

  bool has(std::size_t count) const {
    return pos_ <= data_.size() && count <= data_.size() - pos_;
  }
  bool failed() const { return failed_; }
  std::size_t position() const { return pos_; }
  // Moving exactly to the end is allowed. A position past it is cut to the end and marks the
  // cursor failed.
  void seek(std::size_t pos) {
    if (pos > data_.size()) failed_ = true;
    pos_ = std::min(pos, data_.size());
  }
  void skip(std::size_t count) {
    if (!has(count)) failed_ = true;
    pos_ = has(count) ? pos_ + count : data_.size();
  }
  std::uint8_t u8() {
    if (!has(1)) return fail();
    return data_[pos_++];
  }
  std::int8_t s8() { return static_cast<std::int8_t>(u8()); }
  std::uint16_t u16() {
    if (!has(2)) return fail();
    const std::uint16_t value = be16(&data_[pos_]);
    pos_ += 2;
    return value;
  }
  std::int16_t s16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    if (!has(4)) return fail();
    const std::uint32_t value = be32(&data_[pos_]);
    pos_ += 4;
    return value;
  }

 private:
  // Also moves to the end, so reads after a failed one fail too. A caller can therefore read a
  // group of fields and test failed() once afterwards, as long as it does not use the values
  // before the test.
  std::uint8_t fail() {
    failed_ = true;
    pos_ = data_.size();
    return 0;
  }

  const std::vector<std::uint8_t>& data_;
  std::size_t pos_;
  // Stays set once a read, skip or seek has failed; a later seek to a good position does not clear
  // it.
  bool failed_ = false;
};

// --- Loading ----------------------------------------------------------------

TableSpan* spanOfTag(FontExtra& extra, const char* tag) {
  struct Entry {
    const char* tag;
    // A pointer to member, so one static list serves the FontExtra of whichever font is being
    // loaded.
    TableSpan FontExtra::*span;
  };
  static const Entry entries[] = {
      {"cmap", &FontExtra::cmap}, {"glyf", &FontExtra::glyf}, {"head", &FontExtra::head},
      {"loca", &FontExtra::loca}, {"maxp", &FontExtra::maxp}, {"kern", &FontExtra::kern},
      {"hhea", &FontExtra::hhea}, {"hmtx", &FontExtra::hmtx},
  };
  // Compares exactly four bytes, because the tag comes straight from the file and has no
  // terminating zero.
  for (const Entry& entry : entries)
    if (std::memcmp(entry.tag, tag, 4) == 0) return &(extra.*entry.span);
  return nullptr;
}

// Reads straight on from the current position, so the stream must stand at the start of the file.
// The fields that are not kept are still read, since the next one lies directly behind them.
void readTableDirectory(FontExtra& extra) {
  std::FILE* file = extra.font->file;
  ttf_getULong(file);  // version
  std::size_t tableCount = getUShort(file);
  for (int i = 0; i < 3; ++i) getUShort(file);  // search fields
  if (tableCount > kMaxTables) {
    std::fputs("More than 40 TTF Tables - some info may be lost!\n", stderr);
    tableCount = kMaxTables;
  }
  for (std::size_t i = 0; i < tableCount; ++i) {
    char tag[4];
    if (std::fread(tag, 1, 4, file) != 4) {
      std::fputs("Error reading TrueType font file table tag\n", stderr);
      return;
    }
    ttf_getULong(file);  // checksum
    const std::uint32_t offset = ttf_getULong(file);
    const std::uint32_t length = ttf_getULong(file);
    // The end mark is set only by a read that ran short, so the current entry is incomplete and is
    // dropped. An entry that ends exactly at the end of the file is still taken.
    if (std::feof(file)) return;
    if (TableSpan* span = spanOfTag(extra, tag)) {
      span->offset = offset;
      span->length = length;
      span->listed = true;
      // Added in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
      // pass as lying within the file. If a tag is listed twice, the later entry replaces the
      // earlier one.
      span->inFile = std::uint64_t{offset} + length <= extra.fileLength;
    }
  }
}

// A missing table and one outside the file get different messages, and both end glyph decoding.
// "kern" is optional: its absence is not reported, and a bad position is reported without making
// the font unusable.
void checkTables(FontExtra& extra) {
  const FontInfo* font = extra.font;
  const TableSpan* required[] = {&extra.cmap, &extra.glyf, &extra.head, &extra.loca,
                                 &extra.hhea, &extra.hmtx, &extra.maxp};
  bool missing = false;
  bool outside = false;
  for (const TableSpan* span : required) {
    missing = missing || !span->listed;
    outside = outside || (span->listed && !span->inFile);
  }
  if (missing) std::fprintf(stderr, "Invalid TrueType font headers in %s\n", font->path);
  if (outside || (extra.kern.listed && !extra.kern.inFile)) invalidData(font);
  if (missing || outside) extra.usable = false;
}

// Must run before readLoca and readHmtx, which size their arrays by glyphCount and do nothing
// while it is 0.
void readMaxp(FontExtra& extra) {
  FontInfo* font = extra.font;
  std::vector<std::uint8_t> data;
  if (!tableBytes(extra, extra.maxp, data)) return;
  // A shorter table leaves the count at 0, which the next test reports together with a stored 0.
  if (data.size() >= 6) font->glyphCount = be16(&data[4]);
  if (font->glyphCount == 0) {
    invalidData(font);
    extra.usable = false;
  }
}

// Needs glyphCount from readMaxp and locaFormat from _qm_TTFProcHead, so both have to run first.
void readLoca(FontExtra& extra) {
  FontInfo* font = extra.font;
  std::vector<std::uint8_t> data;
  if (font->glyphCount == 0 || !tableBytes(extra, extra.loca, data)) return;
  if (font->locaFormat != 0 && font->locaFormat != 1) return;  // reported with "head"
  const bool longFormat = font->locaFormat == 1;
  const std::size_t entrySize = longFormat ? 4 : 2;
  font->glyphOffsets = newArray<std::uint32_t>(font->glyphCount);
  // One entry per glyph is read, as the end of the last glyph is taken from the length of "glyf"
  // instead. With 100 glyphs in the short format, a table of 150 bytes gives 75 readable entries,
  // and the font becomes unusable.
  const std::size_t readable = std::min<std::size_t>(font->glyphCount, data.size() / entrySize);
  for (std::size_t i = 0; i < readable; ++i) {
    const std::uint8_t* p = &data[i * entrySize];
    // The short format stores half the offset: 0x0123 stands for byte 0x0246 of "glyf".
    font->glyphOffsets[i] = longFormat ? be32(p) : std::uint32_t{be16(p)} * 2;
  }
  if (readable < font->glyphCount) {
    invalidData(font);
    extra.usable = false;
  }
}

// Must run before readHmtx, which needs metricCount to know where the full entries end. A count of
// 0 is reported, but the outlines can still be decoded.
void readHhea(FontExtra& extra) {
  FontInfo* font = extra.font;
  std::vector<std::uint8_t> data;
  if (!tableBytes(extra, extra.hhea, data)) return;
  if (data.size() >= 36) font->metricCount = be16(&data[34]);
  if (font->metricCount == 0) invalidData(font);
}

void readHmtx(FontExtra& extra) {
  FontInfo* font = extra.font;
  std::vector<std::uint8_t> data;
  if (font->glyphCount == 0 || !tableBytes(extra, extra.hmtx, data)) return;
  font->metrics = newArray<HorizontalMetric>(font->glyphCount);
  ByteCursor in(data);
  std::uint16_t lastAdvance = 0;
  // The first metricCount glyphs have an advance and a bearing; the others have just a bearing and
  // repeat the last advance. With 4 glyphs and 2 full entries that makes 2 * 4 + 2 * 2 = 12 bytes.
  // If the table ends early, the remaining metrics stay 0 and the font stays usable.
  for (std::size_t i = 0; i < font->glyphCount && !in.failed(); ++i) {
    HorizontalMetric& metric = font->metrics[i];
    if (i < font->metricCount) {
      lastAdvance = in.u16();
      metric.advanceWidth = lastAdvance;
    } else {
      metric.advanceWidth = lastAdvance;
    }
    metric.leftSideBearing = in.s16();
  }
  if (in.failed()) invalidData(font);
}

void readKern(FontExtra& extra) {
  FontInfo* font = extra.font;
  std::vector<std::uint8_t> data;
  if (!tableBytes(extra, extra.kern, data)) return;
  // Starts behind the 2-byte version. A table shorter than that makes the first read fail and is
  // reported as invalid.
  ByteCursor in(data, 2);
  const std::uint16_t subtableCount = in.u16();
  if (in.failed()) {
    invalidData(font);
    return;
  }
  font->kerningTables = newArray<KerningTable>(subtableCount);
  bool truncated = false;
  std::uint16_t read = 0;
  while (read < subtableCount) {
    const std::size_t start = in.position();
    in.u16();  // version
    const std::uint16_t length = in.u16();
    const std::uint16_t coverage = in.u16();
    if (in.failed()) {
      truncated = true;
      break;
    }
    // Counted as soon as its header is complete, so a table cut short later stays in the list with
    // what could be read of it.
    KerningTable& table = font->kerningTables[read++];
    table.coverage = static_cast<std::int16_t>(coverage);
    // A high byte other than 0 marks a subtable that does not hold a plain pair list. It keeps its
    // coverage, has no pairs, and is stepped over by its length.
    if ((coverage >> 8) != 0) {
      // The 6 header bytes are already read; a smaller length would move the cursor back into
      // them, and the same bytes would be taken for the next header.
      if (length < 6) {
        truncated = true;
        break;
      }
      in.seek(start + length);
      if (in.failed()) {
        truncated = true;
        break;
      }
      continue;
    }
    const std::uint16_t pairCount = in.u16();
    in.skip(6);  // search fields
    if (in.failed()) {
      truncated = true;
      break;
    }
    std::size_t count = pairCount;
    if (!in.has(count * 6)) {
      // Keeps the whole pairs that are present: 20 bytes left give 3 pairs, and the last 2 bytes
      // are dropped.
      count = (data.size() - in.position()) / 6;
      truncated = true;
    }
    count = std::min<std::size_t>(count, std::numeric_limits<std::int16_t>::max());
    table.pairCount = static_cast<std::int16_t>(count);
    table.pairs = newArray<KerningPair>(count);
    for (std::size_t i = 0; i < count; ++i) {
      table.pairs[i].left = in.u16();
      table.pairs[i].right = in.u16();
      table.pairs[i].value = in.s16();
    }
    // After a cut pair list there is no known place for another header.
    if (truncated) break;
  }
  // Counts the tables entered, not the number the file claims; _qm_FreeFontInfo goes by this count
  // when it frees the pairs.
  font->kerningTableCount = read;
  if (truncated) invalidData(font);
}

// --- Glyph decoding -----------------------------------------------------------

struct Decoder {
  const FontExtra& extra;
  const FontInfo* font;
  // Used just for the message about components that cannot be placed; decoding goes by glyph
  // index.
  std::uint16_t code;
  // One Decoder is passed through the whole recursion, so this adds up over all levels of one
  // glyph.
  std::size_t components = 0;
};

// Expects font units, not the em-relative values kept in the outline. The box starts from the one
// in the glyph header and can only grow, so it covers the points even when the header states too
// little.
void widenBox(GlyphOutline& out, double x, double y) {
  const auto clamp16 = [](double v) {
    // A component's scale and offset can carry a point beyond 16 bits; 40000.2 becomes 32767
    // instead of wrapping to a negative number.
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
  };
  out.xMin = std::min(out.xMin, clamp16(x));
  out.yMin = std::min(out.yMin, clamp16(y));
  out.xMax = std::max(out.xMax, clamp16(x));
  out.yMax = std::max(out.yMax, clamp16(y));
}

// Declared ahead because decodeComposite and decodeGlyph call each other.
bool decodeGlyph(Decoder& d, std::uint16_t glyphIndex, int depth, GlyphOutline& out);

// Needs at least one contour, which decodeGlyph ensures; ends.back() would otherwise have no
// element. The blocks are read in file order: contour ends, instructions, flags, x values, y
// values.
bool decodeSimple(Decoder& d, ByteCursor& in, std::size_t contourCount, GlyphOutline& out) {
  if (!in.has(2 * contourCount)) return false;
  std::vector<std::uint16_t> ends(contourCount);
  for (std::size_t i = 0; i < contourCount; ++i) {
    ends[i] = in.u16();
    // The ends must rise, so that each contour has at least one point and the last end is the
    // largest. _qm_TTFNewGlyph relies on this when it cuts the points into contours.
    if (i > 0 && ends[i] <= ends[i - 1]) return false;
  }
  // The ends are point indices counted from 0: ends 3 and 7 mean 8 points. An end of 65535 would
  // need 65536 points and is refused by the next test.
  const std::size_t pointCount = std::size_t{ends.back()} + 1;
  if (pointCount > kMaxPoints) return false;
  in.skip(in.u16());  // instructions
  if (in.failed()) return false;

  std::vector<std::uint8_t> flags;
  flags.reserve(pointCount);
  while (flags.size() < pointCount && !in.failed()) {
    const std::uint8_t flag = in.u8();
    flags.push_back(flag);
    if (flag & 0x08) {
      // The repeat count comes on top of the flag itself, so a count of 3 covers 4 points. A count
      // that goes beyond the last point is cut off there.
      for (int repeat = in.u8(); repeat > 0 && flags.size() < pointCount; --repeat)
        flags.push_back(flag);
    }
  }
  const auto readAxis = [&](std::uint8_t shortBit, std::uint8_t sameBit) {
    std::vector<int> values(pointCount);
    // Points are stored as steps from the previous one. At most 65535 points with steps of at most
    // 32768 keep the sum within a 32-bit int.
    int value = 0;
    for (std::size_t i = 0; i < pointCount; ++i) {
      const std::uint8_t flag = flags[i];
      // With the short bit the step is one byte, and the other bit gives its sign. Without it, the
      // other bit means "same as before" and no byte is read; otherwise a signed word follows.
      // Steps of +10, then -4, then "same" give 10, 6, 6.
      if (flag & shortBit) {
        const int delta = in.u8();
        value += (flag & sameBit) ? delta : -delta;
      } else if (!(flag & sameBit)) {
        value += in.s16();
      }
      values[i] = value;
    }
    return values;
  };
  // Tested before readAxis, which indexes flags up to pointCount; after a failed read there may be
  // fewer flags than that.
  if (in.failed()) return false;
  // The y values lie behind all x values, so the two calls cannot change places.
  const std::vector<int> xs = readAxis(0x02, 0x10);
  const std::vector<int> ys = readAxis(0x04, 0x20);
  if (in.failed()) return false;

  // Loading makes a font unusable when this lies outside 16 to 16384, so the division is not by
  // zero. At 2048 units per em, a coordinate of 1024 becomes 0.5.
  const double unitsPerEm = d.font->unitsPerEm;
  out.contourEnds = std::move(ends);
  out.flags = std::move(flags);
  out.x.resize(pointCount);
  out.y.resize(pointCount);
  for (std::size_t i = 0; i < pointCount; ++i) {
    out.x[i] = xs[i] / unitsPerEm;
    out.y[i] = ys[i] / unitsPerEm;
    widenBox(out, xs[i], ys[i]);
  }
  return true;
}

// Fixed point with 14 fraction bits: 16384 gives 1.0 and 24576 gives 1.5; the range runs from -2
// to just below 2.
double f2dot14(std::int16_t value) { return value / 16384.0; }

// Builds the outline by decoding each component into an outline of its own, transforming its
// points and appending them. On failure out may be partly filled; _qm_TTFProcGlyph empties it
// again.
bool decodeComposite(Decoder& d, ByteCursor& in, int depth, GlyphOutline& out) {
  constexpr std::uint16_t kArgsAreWords = 0x01, kArgsAreXY = 0x02, kScale = 0x08,
                          kMoreComponents = 0x20, kXYScale = 0x40, kTwoByTwo = 0x80,
                          kUseMyMetrics = 0x200;
  const double unitsPerEm = d.font->unitsPerEm;
  std::uint16_t flags = 0;
  do {
    flags = in.u16();
    const std::uint16_t component = in.u16();
    double dx = 0, dy = 0;
    // The width of the two arguments has to be followed even for a component that is left out
    // later, since the scale values and the next component lie behind them.
    if (flags & kArgsAreWords) {
      dx = in.s16();
      dy = in.s16();
    } else {
      dx = in.s8();
      dy = in.s8();
    }
    double a = 1, b = 0, c = 0, dd = 1;
    if (flags & kScale) {
      a = dd = f2dot14(in.s16());
    } else if (flags & kXYScale) {
      a = f2dot14(in.s16());
      dd = f2dot14(in.s16());
    } else if (flags & kTwoByTwo) {
      a = f2dot14(in.s16());
      b = f2dot14(in.s16());
      c = f2dot14(in.s16());
      dd = f2dot14(in.s16());
    }
    if (in.failed()) return false;
    if (++d.components > kMaxComponents) return false;
    // Here the arguments are not an offset. The component is reported and left out, and the glyph
    // is still decoded from the others; continue goes to the loop condition, so the flag for
    // further components still counts.
    if (!(flags & kArgsAreXY)) {
      std::printf("Hiermit kann ich nix anfangen %d (0x%X).", d.code, static_cast<unsigned>(d.code));
      continue;
    }
    // The glyph takes its advance and bearing from this component. If several carry the flag, the
    // last one wins.
    if (flags & kUseMyMetrics) out.metricsIndex = component;
    if (depth >= kMaxNesting) return false;
    GlyphOutline part;
    if (!decodeGlyph(d, component, depth + 1, part)) return false;

    // Component contour ends count from the component's own first point. With 8 points already
    // present, an end of 3 becomes 11.
    const std::size_t shift = out.flags.size();
    // Tested before appending, because the shifted ends are stored in 16 bits and the contour
    // count later in a signed 16-bit field.
    if (shift + part.flags.size() > kMaxPoints ||
        out.contourEnds.size() + part.contourEnds.size() > kMaxContours)
      return false;
    for (std::uint16_t end : part.contourEnds)
      out.contourEnds.push_back(static_cast<std::uint16_t>(end + shift));
    out.flags.insert(out.flags.end(), part.flags.begin(), part.flags.end());
    // The offset is in font units, while the component's points are already divided by the em
    // size. It is added after the matrix and is therefore not scaled by it.
    dx /= unitsPerEm;
    dy /= unitsPerEm;
    for (std::size_t i = 0; i < part.x.size(); ++i) {
      // With a scale of 0.5 and an offset of 256 at 2048 units per em, dx is 0.125 and an x of 0.5
      // becomes 0.5 * 0.5 + 0.125 = 0.375.
      const double x = a * part.x[i] + c * part.y[i] + dx;
      const double y = b * part.x[i] + dd * part.y[i] + dy;
      out.x.push_back(x);
      out.y.push_back(y);
      widenBox(out, x * unitsPerEm, y * unitsPerEm);
    }
  } while (flags & kMoreComponents);
  return true;
}

// Decodes one glyph (a component when depth > 0) into out; false on invalid
// data. A glyph index beyond the glyph count or an empty range is empty.
bool decodeGlyph(Decoder& d, std::uint16_t glyphIndex, int depth, GlyphOutline& out) {
  const FontInfo* font = d.font;
  if (glyphIndex >= font->glyphCount) return true;
  if (font->glyphOffsets == nullptr) return false;
  const std::uint32_t glyfLength = d.extra.glyf.length;
  const std::uint32_t start = font->glyphOffsets[glyphIndex];
  // glyphOffsets has one entry per glyph, so the last glyph has no following start and ends with
  // the table.
  const std::uint32_t end =
      glyphIndex + 1 < font->glyphCount ? font->glyphOffsets[glyphIndex + 1] : glyfLength;
  if (start > glyfLength || end > glyfLength || end < start) return false;
  // Equal offsets are the regular way to store a glyph without an outline, such as a space, so
  // this counts as success.
  if (end == start) return true;

  std::vector<std::uint8_t> data;
  // Just the bytes of this glyph are loaded, so the cursor fails at the glyph's end instead of
  // running on into the next one.
  if (!readAt(d.extra, std::uint64_t{font->glyfOffset} + start, end - start, data)) return false;
  ByteCursor in(data);
  const std::int16_t contourCount = in.s16();
  out.xMin = in.s16();
  out.yMin = in.s16();
  out.xMax = in.s16();
  out.yMax = in.s16();
  if (in.failed()) return false;
  if (contourCount > 0) return decodeSimple(d, in, static_cast<std::size_t>(contourCount), out);
  if (contourCount < 0) return decodeComposite(d, in, depth, out);
  // With no contours the glyph keeps the box from its header but has no points.
  return true;
}

// --- Character look-up ------------------------------------------------------------

void cmapSeekError(const FontInfo* font, int position) {
  // The number tells the failing step apart: 932 for the table header and its records, 938 for the
  // start of a subtable and for format 6, 945 for the glyph array of format 4.
  std::fprintf(stderr, "%s %s %d; cant fseek the fontfile %s\n", "vrn4ttfo",
               "_qm_TTFProcCharMap", position, font->path);
}

// Reads the format-4 arrays of the subtable at sub (first use only).
void readFormat4(FontExtra& extra, std::uint64_t sub, std::uint64_t cmapEnd) {
  FontInfo* font = extra.font;
  // Set before the first read, so a damaged subtable is reported once and not again for each
  // character.
  extra.format4Read = true;
  std::uint8_t header[14];
  if (sub + sizeof header > cmapEnd || !readAt(extra, sub, sizeof header, header)) {
    invalidData(font);
    return;
  }
  // The file stores twice the segment count: 16 means 8 segments.
  const std::uint16_t segmentCount = be16(&header[6]) / 2;
  const std::uint64_t endCodes = sub + 14;
  // Two extra bytes lie between the end codes and the start codes. With 8 segments and the
  // subtable at 1000, the end codes start at 1014, the start codes at 1032, the deltas at 1048 and
  // the range offsets at 1064, up to 1080.
  const std::uint64_t startCodes = endCodes + 2 * segmentCount + 2;
  const std::uint64_t deltas = startCodes + 2 * segmentCount;
  const std::uint64_t rangeOffsets = deltas + 2 * segmentCount;
  std::vector<std::uint8_t> arrays;
  if (rangeOffsets + 2 * segmentCount > cmapEnd ||
      !readAt(extra, endCodes, rangeOffsets + 2 * segmentCount - endCodes, arrays)) {
    invalidData(font);
    return;
  }
  font->segmentCount = segmentCount;
  font->searchRange = be16(&header[8]);
  font->entrySelector = be16(&header[10]);
  font->rangeShift = be16(&header[12]);
  // Kept as a file position, because format4Lookup counts a range offset from the place where that
  // offset itself is stored.
  font->rangeOffsetPosition = static_cast<long>(rangeOffsets);
  font->endCodes = newArray<std::uint16_t>(segmentCount);
  font->startCodes = newArray<std::uint16_t>(segmentCount);
  font->deltas = newArray<std::int16_t>(segmentCount);
  font->rangeOffsets = newArray<std::uint16_t>(segmentCount);
  // Takes a file position and turns it into an index, as the arrays were read in one block that
  // begins at endCodes.
  const auto at = [&](std::uint64_t array, std::size_t i) {
    return be16(&arrays[array - endCodes + 2 * i]);
  };
  for (std::size_t i = 0; i < segmentCount; ++i) {
    font->endCodes[i] = at(endCodes, i);
    font->startCodes[i] = at(startCodes, i);
    font->deltas[i] = static_cast<std::int16_t>(at(deltas, i));
    font->rangeOffsets[i] = at(rangeOffsets, i);
  }
}

std::uint16_t format4Lookup(const FontExtra& extra, std::uint32_t code, std::uint64_t cmapEnd) {
  const FontInfo* font = extra.font;
  std::size_t segment = 0;
  while (segment < font->segmentCount && font->endCodes[segment] < code) ++segment;
  // The loop stops at the first segment whose end is not below the code, which relies on rising
  // end codes. A start above the code means that it falls into a gap between two segments.
  if (segment == font->segmentCount || font->startCodes[segment] > code) return 0;
  const std::uint16_t delta = static_cast<std::uint16_t>(font->deltas[segment]);
  const std::uint16_t rangeOffset = font->rangeOffsets[segment];
  // Adds modulo 65536, which is how negative deltas work: code 65 with delta -29 is 65 + 65507 =
  // 65572, cut to 36.
  if (rangeOffset == 0) return static_cast<std::uint16_t>(code + delta);
  // With the range offsets at 1064, segment 2, a range offset of 20 and a code 3 above the segment
  // start, the glyph is at 1064 + 4 + 20 + 6 = 1094.
  const std::uint64_t pos = static_cast<std::uint64_t>(font->rangeOffsetPosition) + 2 * segment +
                            rangeOffset + 2 * (code - font->startCodes[segment]);
  std::uint8_t value[2];
  if (pos + 2 > cmapEnd || !readAt(extra, pos, 2, value)) {
    cmapSeekError(font, 945);
    return 0;
  }
  const std::uint16_t glyph = be16(value);
  // A stored 0 means no glyph and must stay 0; adding the delta would turn it into some other
  // glyph.
  return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
}

// The glyph of a character code in the cmap subtable at `sub`, by the
// subtable's format; 0 for none or on a read error.
std::uint16_t format0Glyph(const FontExtra& extra, std::uint64_t sub, std::uint64_t cmapEnd,
                           std::uint16_t code) {
  std::uint8_t glyph = 0;
  if (code > 255) return 0;
  // The whole 256-byte array has to lie within "cmap", whichever code is wanted. It begins 6 bytes
  // into the subtable, so code 65 is the byte at sub + 71.
  if (sub + 6 + 256 > cmapEnd || !readAt(extra, sub + 6 + code, 1, &glyph)) {
    std::fprintf(stderr, "Error reading TrueType font file at line %d, %s\n", 971, "vrn4ttfo");
    return 0;
  }
  return glyph;
}

std::uint16_t format4Glyph(FontExtra& extra, std::uint64_t sub, std::uint64_t cmapEnd,
                           std::uint16_t code) {
  // The arrays are kept for the life of the font, so later calls do not read the subtable's header
  // or arrays again.
  if (!extra.format4Read) readFormat4(extra, sub, cmapEnd);
  std::uint16_t glyph = format4Lookup(extra, code, cmapEnd);
  // Symbol fonts commonly keep their characters from 0xF000 upward, so code 65 is tried again as
  // 0xF041.
  if (glyph == 0 && code < 256) glyph = format4Lookup(extra, code + 0xF000u, cmapEnd);
  return glyph;
}

std::uint16_t format6Glyph(const FontInfo* font, const FontExtra& extra, std::uint64_t sub,
                           std::uint64_t cmapEnd, std::uint16_t code) {
  std::uint8_t range[4];
  if (sub + 10 > cmapEnd || !readAt(extra, sub + 6, 4, range)) {
    cmapSeekError(font, 938);
    return 0;
  }
  const std::uint32_t firstCode = be16(range);
  const std::uint32_t entryCount = be16(&range[2]);
  // A dense range without gaps. First code 32 and 96 entries cover 32 to 127, and code 65 is read
  // at sub + 10 + 66. The sum is taken in 32 bits and cannot wrap.
  if (code < firstCode || code >= firstCode + entryCount) return 0;
  const std::uint64_t pos = sub + 10 + 2 * std::uint64_t{code - firstCode};
  std::uint8_t glyph[2];
  if (pos + 2 > cmapEnd || !readAt(extra, pos, 2, glyph)) {
    cmapSeekError(font, 938);
    return 0;
  }
  return be16(glyph);
}

}  // namespace

// --- Public interface ---------------------------------------------------------

std::uint32_t ttf_getULong(std::FILE* file) { return readBigEndian(file, 4); }

std::int32_t ttf_getLong(std::FILE* file) {
  return static_cast<std::int32_t>(ttf_getULong(file));
}

// Returns 0 or -1 and leaves it to the caller to make the font unusable. The em size and offset
// format are stored even when the magic number or their range is wrong, so they must not be used
// after -1.
int _qm_TTFProcHead(FontInfo* font, std::uint32_t offset) {
  FontExtra* extra = extraOf(font);
  if (extra == nullptr) return -1;
  std::uint8_t head[kHeadSize];
  // The listed length applies just when the offset is that of the listed table; for another offset
  // the end of the file is the limit.
  const bool shortTable = extra->head.listed && offset == extra->head.offset &&
                          extra->head.length < kHeadSize;
  if (shortTable || !readAt(*extra, offset, kHeadSize, head)) {
    invalidData(font);
    return -1;
  }
  int result = 0;
  const std::uint32_t magic = be32(&head[12]);
  if (magic != kHeadMagic) {
    std::fprintf(stderr, "Error reading TrueType font %s.  Bad magic number (0x%08X)\n",
                 font->path, static_cast<unsigned>(magic));
    result = -1;
  }
  font->unitsPerEm = static_cast<std::int16_t>(be16(&head[18]));
  font->locaFormat = static_cast<std::int16_t>(be16(&head[50]));
  if (font->locaFormat < 0 || font->locaFormat > 1 || font->unitsPerEm < 16 ||
      font->unitsPerEm > 16384) {
    invalidData(font);
    result = -1;
  }
  return result;
}

// Compares the text of the path, so two spellings of the same file count as two fonts.
FontInfo* _qm_TTFLoadedFont(const char* path) {
  if (path == nullptr) return nullptr;
  for (FontInfo* font = loadedFonts; font != nullptr; font = font->next)
    if (std::strcmp(font->path, path) == 0) return font;
  return nullptr;
}

FontInfo* _qm_TTFProcFontFile(const char* path) {
  if (path == nullptr) return nullptr;
  // A path that is already loaded gives the same FontInfo again, even when the font turned out
  // unusable.
  if (FontInfo* loaded = _qm_TTFLoadedFont(path)) return loaded;

  std::string line("_qm_TTFProcFontFile");
  line += ": load fontfile: ";
  line += path;
  ctrace(0, line.c_str());
  // The font keeps the stream until it is unloaded.
  std::FILE* file = qm_OpenStream(path, "rb").release();
  if (file == nullptr) {
    std::fprintf(stderr, "Kann die Fontdatei %s nicht lesen\n", path);
    return nullptr;
  }

  auto* font = new FontInfo{};
  const std::size_t pathLength = std::strlen(path);
  font->path = new char[pathLength + 1];
  std::memcpy(font->path, path, pathLength + 1);
  font->file = file;
  // _qm_TTFProcCharMap accepts only "cmap" records of this platform.
  font->platform = 3;
  font->encoding = 1;
  font->next = loadedFonts;
  // Linked in before anything is parsed, so _qm_FreeFontInfo also releases a font whose tables
  // turn out damaged.
  loadedFonts = font;
  fontExtras.push_back(std::make_unique<FontExtra>());
  FontExtra& extra = *fontExtras.back();
  extra.font = font;
  // The length has to be known before the directory is read, since inFile is worked out from it
  // there.
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long length = std::ftell(file);
    extra.fileLength = length > 0 ? static_cast<std::uint64_t>(length) : 0;
  }
  std::rewind(file);

  readTableDirectory(extra);
  checkTables(extra);
  font->cmapOffset = extra.cmap.offset;
  font->glyfOffset = extra.glyf.offset;
  // Comes before readLoca, which needs the offset format set here.
  if (extra.head.listed && extra.head.inFile && _qm_TTFProcHead(font, extra.head.offset) != 0)
    extra.usable = false;
  readMaxp(extra);
  readLoca(extra);
  readHhea(extra);
  readHmtx(extra);
  readKern(extra);

  // Loads the glyphs of the single-byte codes ahead; they go into font->glyphs, and the results
  // are not needed here. This works only after the tables above have been read.
  if (extra.usable)
    for (std::uint16_t code = 1; code <= 255; ++code) _qm_TTFProcCharacter(font, code, nullptr);
  // An unusable font is returned as well; null means just that the path was null or the file could
  // not be opened.
  return font;
}

std::uint16_t _qm_TTFProcCharMap(FontInfo* font, std::uint16_t code) {
  FontExtra* extra = extraOf(font);
  if (extra == nullptr || !extra->cmap.listed || !extra->cmap.inFile) return 0;
  // Kept in 64 bits so that adding 32-bit offsets from the file cannot wrap before they are
  // compared with the end of the table.
  const std::uint64_t cmapStart = extra->cmap.offset;
  const std::uint64_t cmapEnd = cmapStart + extra->cmap.length;
  std::uint8_t header[4];
  if (cmapStart + 4 > cmapEnd || !readAt(*extra, cmapStart, 4, header)) {
    cmapSeekError(font, 932);
    return 0;
  }
  const std::uint16_t recordCount = be16(&header[2]);
  for (std::uint16_t i = 0; i < recordCount; ++i) {
    const std::uint64_t recordPos = cmapStart + 4 + 8 * std::uint64_t{i};
    std::uint8_t record[8];
    if (recordPos + 8 > cmapEnd || !readAt(*extra, recordPos, 8, record)) {
      cmapSeekError(font, 932);
      return 0;
    }
    // The first record of this platform with a supported format decides, even when it has no glyph
    // for the code.
    if (static_cast<std::int16_t>(be16(record)) != font->platform) continue;
    const std::uint64_t sub = cmapStart + be32(&record[4]);
    std::uint8_t format[2];
    if (sub + 6 > cmapEnd || !readAt(*extra, sub, 2, format)) {
      cmapSeekError(font, 938);
      return 0;
    }
    switch (be16(format)) {
      case 0:
        return format0Glyph(*extra, sub, cmapEnd, code);
      case 4:
        return format4Glyph(*extra, sub, cmapEnd, code);
      case 6:
        return format6Glyph(font, *extra, sub, cmapEnd, code);
      default:
        // Leaves just the switch; the search goes on with the next record.
        break;
    }
  }
  return 0;
}

bool _qm_TTFProcGlyph(FontInfo* font, std::uint16_t glyphIndex, std::uint16_t code,
                      GlyphOutline& outline) {
  // Reset first, so the caller gets an empty outline with a valid metrics index on failure too and
  // not the remains of an earlier glyph.
  outline = GlyphOutline{};
  outline.metricsIndex = glyphIndex;
  const FontExtra* extra = extraOf(font);
  if (extra == nullptr || !extra->usable) return false;
  if (code == 32) return true;  // the blank is empty whatever the font holds
  Decoder decoder{*extra, font, code};
  if (decodeGlyph(decoder, glyphIndex, 0, outline)) return true;
  invalidData(font);
  outline = GlyphOutline{};
  outline.metricsIndex = glyphIndex;
  return false;
}

FontGlyph* _qm_TTFNewGlyph(FontInfo* font, std::uint16_t glyphIndex, std::uint16_t code) {
  const FontExtra* extra = extraOf(font);
  if (extra == nullptr || !extra->usable) return nullptr;
  GlyphOutline outline;
  // The result is not tested: invalid data gives a glyph without contours, which is then cached,
  // so the same damage is not decoded and reported again for that code.
  _qm_TTFProcGlyph(font, glyphIndex, code, outline);

  auto* glyph = new FontGlyph{};
  const std::size_t contourCount = outline.contourEnds.size();
  glyph->contourCount = static_cast<std::int16_t>(contourCount);
  glyph->xMin = outline.xMin;
  glyph->yMin = outline.yMin;
  glyph->xMax = outline.xMax;
  glyph->yMax = outline.yMax;
  glyph->glyphIndex = glyphIndex;
  glyph->unitsPerEm = font->unitsPerEm;
  glyph->characterCode = code;
  glyph->metricsIndex = outline.metricsIndex;
  glyph->contours = newArray<GlyphContour>(contourCount);
  std::size_t first = 0;
  for (std::size_t i = 0; i < contourCount; ++i) {
    const std::size_t last = outline.contourEnds[i];
    assert(last >= first && last < outline.flags.size());
    const std::size_t n = last - first + 1;
    GlyphContour& contour = glyph->contours[i];
    contour.pointCount = static_cast<std::uint16_t>(n);
    // One element more than pointCount: the first point is repeated at the end, so contours can be
    // walked as closed without wrapping the index. With ends 3 and 7 the second contour has first
    // = 4 and n = 4, and its element 4 is point 4 again.
    contour.flags = new std::uint8_t[n + 1];
    contour.x = new double[n + 1];
    contour.y = new double[n + 1];
    for (std::size_t k = 0; k <= n; ++k) {
      const std::size_t point = first + (k < n ? k : 0);
      contour.flags[k] = outline.flags[point];
      contour.x[k] = outline.x[point];
      contour.y[k] = outline.y[point];
    }
    first = last + 1;
  }
  return glyph;
}

// Looks for the code among the glyphs already built, then maps it to an index and looks for that
// index, and decodes only when both fail. The font owns the result, which stays valid until
// _qm_FreeFontInfo.
FontGlyph* _qm_TTFProcCharacter(FontInfo* font, std::uint16_t code, std::uint16_t* glyphIndex) {
  if (glyphIndex != nullptr) *glyphIndex = 0;
  const FontExtra* extra = extraOf(font);
  if (extra == nullptr || !extra->usable) return nullptr;
  for (FontGlyph* glyph = font->glyphs; glyph != nullptr; glyph = glyph->next) {
    if (glyph->characterCode == code) {
      if (glyphIndex != nullptr) *glyphIndex = glyph->glyphIndex;
      return glyph;
    }
  }
  const std::uint16_t index = _qm_TTFProcCharMap(font, code);
  if (glyphIndex != nullptr) *glyphIndex = index;
  // Index 0 stands for a character the font does not have. Nothing is cached for it, so the next
  // call searches "cmap" again.
  if (index == 0) return nullptr;
  // The blank's empty glyph is not shared with other codes of its index.
  for (FontGlyph* glyph = font->glyphs; glyph != nullptr; glyph = glyph->next)
    if (glyph->glyphIndex == index && code != 32 && glyph->characterCode != 32) return glyph;
  // The glyph carries the code that first asked for it. Another code with the same index gets this
  // object, so its characterCode can differ from the code passed in.
  FontGlyph* glyph = _qm_TTFNewGlyph(font, index, code);
  if (glyph == nullptr) return nullptr;
  glyph->next = font->glyphs;
  font->glyphs = glyph;
  return glyph;
}

// Frees the fonts together with their glyphs, so FontInfo and FontGlyph pointers handed out
// earlier are invalid afterwards.
void _qm_FreeFontInfo() {
  while (loadedFonts != nullptr) {
    FontInfo* font = loadedFonts;
    loadedFonts = font->next;
    if (font->file != nullptr) std::fclose(font->file);
    while (font->glyphs != nullptr) {
      FontGlyph* glyph = font->glyphs;
      font->glyphs = glyph->next;
      for (int i = 0; i < glyph->contourCount; ++i) {
        delete[] glyph->contours[i].flags;
        delete[] glyph->contours[i].x;
        delete[] glyph->contours[i].y;
      }
      delete[] glyph->contours;
      delete glyph;
    }
    // The pair lists go first, as they can be reached only through the table array. Tables without
    // pairs hold null here.
    for (std::size_t i = 0; i < font->kerningTableCount; ++i) delete[] font->kerningTables[i].pairs;
    delete[] font->kerningTables;
    delete[] font->glyphOffsets;
    delete[] font->metrics;
    delete[] font->startCodes;
    delete[] font->endCodes;
    delete[] font->deltas;
    delete[] font->rangeOffsets;
    delete[] font->path;
    delete font;
  }
  // The entries still hold the addresses of the deleted fonts. If they stayed, a new font placed
  // at the same address would be given the old table positions by extraOf.
  fontExtras.clear();
}
