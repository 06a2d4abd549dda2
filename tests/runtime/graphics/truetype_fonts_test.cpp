// Tests of the TrueType font reader: small fonts written here table by table
// (simple and composite glyphs, cmap formats 0, 4 and 6, a symbol cmap,
// kerning, damaged files) and Liberation Sans Narrow as a real font.
#include "talvo_test.h"

#include "qm_trace.h"
#include "qm_truetype.h"
#include "fuzz_readers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using FontBytes = std::string;
using Tables = std::map<std::string, FontBytes>;

// Appends only the low byte, so a negative value goes in as two's complement: put16 of -50 writes
// FF CE. put16 and put32 build on this and write the high byte first, the byte order of sfnt
// files.
void put8(FontBytes& b, int v) { b.push_back(static_cast<char>(v & 0xFF)); }
void put16(FontBytes& b, int v) {
  put8(b, v >> 8);
  put8(b, v);
}
void put32(FontBytes& b, std::uint32_t v) {
  put16(b, static_cast<int>(v >> 16));
  put16(b, static_cast<int>(v & 0xFFFF));
}
// Overwrites two bytes in place instead of appending, so pos and pos + 1 must already exist. The
// builders use it for lengths known only at the end, and the damage cases use it to falsify single
// fields.
void set16(FontBytes& b, std::size_t pos, int v) {
  b[pos] = static_cast<char>((v >> 8) & 0xFF);
  b[pos + 1] = static_cast<char>(v & 0xFF);
}
void set32(FontBytes& b, std::size_t pos, std::uint32_t v) {
  set16(b, pos, static_cast<int>(v >> 16));
  set16(b, pos + 2, static_cast<int>(v & 0xFFFF));
}

// A point in absolute font units; simpleGlyph turns it into differences. When on is false, the
// point is a control point off the curve.
struct Point {
  int x, y;
  bool on = true;
};
using Contour = std::vector<Point>;

// A simple glyph whose coordinates use the short, same and word forms and
// whose equal flags are run-length coded.
FontBytes simpleGlyph(const std::vector<Contour>& contours) {
  // The box starts inverted, at the limits of a signed 16-bit value, so the first point replaces
  // all four sides.
  int xMin = 32767, yMin = 32767, xMax = -32768, yMax = -32768;
  std::vector<int> ends;
  std::vector<Point> points;
  for (const Contour& contour : contours) {
    for (const Point& p : contour) {
      points.push_back(p);
      xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y);
      xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
    }
    // The format stores the index of each contour's last point, counted through the whole glyph:
    // two contours of four points give 3 and 7.
    ends.push_back(static_cast<int>(points.size()) - 1);
  }
  FontBytes glyph;
  put16(glyph, static_cast<int>(contours.size()));
  for (int v : {xMin, yMin, xMax, yMax}) put16(glyph, v);
  for (int end : ends) put16(glyph, end);
  put16(glyph, 0);  // no instructions
  std::vector<int> flags;
  FontBytes xs, ys;
  int px = 0, py = 0;
  // Writes one coordinate difference and returns its flag bits. The same bit has two meanings:
  // without the short bit it says that the coordinate is unchanged and no byte follows, with the
  // short bit it says that the single byte is positive. A difference of 256 or more takes a signed
  // word and sets neither bit.
  const auto coordinate = [](FontBytes& out, int delta, int shortBit, int sameBit) {
    if (delta == 0) return sameBit;
    if (std::abs(delta) < 256) {
      put8(out, std::abs(delta));
      return shortBit | (delta > 0 ? sameBit : 0);
    }
    put16(out, delta);
    return 0;
  };
  // Each point is coded relative to the one before it, also across contours, starting from (0, 0).
  // For the square (100,0), (300,0), (300,700), (100,700) the flags are 0x33, 0x33, 0x11 and 0x23:
  // short positive x twice, then a word for y = 700, then a short negative x.
  for (const Point& p : points) {
    flags.push_back((p.on ? 1 : 0) | coordinate(xs, p.x - px, 0x02, 0x10) |
                    coordinate(ys, p.y - py, 0x04, 0x20));
    px = p.x, py = p.y;
  }
  // A run of equal flags becomes one flag with the repeat bit 0x08 and a byte counting the further
  // copies, so the square's 0x33, 0x33 is written as 0x3B, 0x01. The run ends after 255 copies
  // because the count has to fit in that byte.
  for (std::size_t i = 0; i < flags.size();) {
    std::size_t j = i + 1;
    while (j < flags.size() && flags[j] == flags[i] && j - i - 1 < 255) ++j;
    if (j - i > 1) {
      put8(glyph, flags[i] | 0x08);
      put8(glyph, static_cast<int>(j - i - 1));
    } else {
      put8(glyph, flags[i]);
    }
    i = j;
  }
  // The order is fixed by the format: all flags, then all x data, then all y data. The size of the
  // x and y data follows only from the flags.
  return glyph + xs + ys;
}

// One part of a composite glyph. dx and dy are an offset in font units while xyValues is true,
// otherwise they are point numbers to be matched. Without words each must fit in one byte, which
// is why the accent's offset of 760 needs words.
struct Component {
  int glyph;
  int dx, dy;
  std::vector<double> transform;  // none, scale, x and y scale, or 2x2
  int flags = 0;                  // e.g. USE_MY_METRICS
  bool words = false;
  bool xyValues = true;
};

// Writes the box as given and does not derive it from the parts. Glyph 3 declares 100, 0, 300, 700
// although its accent reaches further, so a test can tell whether the reader takes the extents
// from the points.
FontBytes compositeGlyph(const std::vector<Component>& parts, std::vector<int> box) {
  FontBytes glyph;
  // A negative contour count is what marks a glyph as composite.
  put16(glyph, -1);
  for (int v : box) put16(glyph, v);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Component& c = parts[i];
    // Bit 0x20 announces another part and must be missing on the last one, since the format stores
    // no part count. The number of transform values picks 0x08, 0x40 or 0x80; a reader needs that
    // bit to know how many values follow the offsets.
    int flags = c.flags | (c.words ? 0x01 : 0) | (c.xyValues ? 0x02 : 0) |
                (i + 1 < parts.size() ? 0x20 : 0);
    if (c.transform.size() == 1) flags |= 0x08;
    if (c.transform.size() == 2) flags |= 0x40;
    if (c.transform.size() == 4) flags |= 0x80;
    put16(glyph, flags);
    put16(glyph, c.glyph);
    if (c.words) {
      put16(glyph, c.dx);
      put16(glyph, c.dy);
    } else {
      put8(glyph, c.dx);
      put8(glyph, c.dy);
    }
    // Transform values are signed fixed-point numbers with 14 fraction bits: 0.5 becomes 8192 and
    // -1 becomes -16384. The range therefore ends just below 2.
    for (double v : c.transform) put16(glyph, static_cast<int>(std::lround(v * 16384)));
  }
  return glyph;
}

// A run of codes for cmapFormat4. With glyphs empty, the glyph is the code plus delta modulo
// 65536; otherwise glyphs holds one entry for each code from start to end, and delta is 0 in the
// fonts built here.
struct Segment {
  int start, end, delta;
  std::vector<int> glyphs;  // read through idRangeOffset when given
};

// Builds the parallel arrays of the format: all end codes, a padding word, all start codes, all
// deltas, all range offsets and then the shared glyph array. The caller must pass the segments in
// ascending order of end code, with one for 0xFFFF last.
FontBytes cmapFormat4(const std::vector<Segment>& segments) {
  const int n = static_cast<int>(segments.size());
  FontBytes sub;
  put16(sub, 4);
  put16(sub, 0);  // length, set below
  put16(sub, 0);
  put16(sub, 2 * n);
  put16(sub, 2), put16(sub, 0), put16(sub, 2 * n - 2);  // search fields
  for (const Segment& s : segments) put16(sub, s.end);
  put16(sub, 0);
  for (const Segment& s : segments) put16(sub, s.start);
  for (const Segment& s : segments) put16(sub, s.delta);
  FontBytes glyphArray;
  for (int i = 0; i < n; ++i) {
    if (segments[i].glyphs.empty()) {
      put16(sub, 0);
      continue;
    }
    // A range offset counts from its own position in the file. From entry i it is 2 * (n - i)
    // bytes to the end of the offsets, plus whatever earlier segments have put in the glyph array.
    // In mainCmap, with n = 7 and i = 2, this gives 10, the place of the glyph for 0x42.
    put16(sub, 2 * (n - i) + static_cast<int>(glyphArray.size()));
    for (int g : segments[i].glyphs) put16(glyphArray, g);
  }
  sub += glyphArray;
  set16(sub, 2, static_cast<int>(sub.size()));
  return sub;
}

FontBytes cmapFormat0(const std::map<int, int>& glyphs) {
  FontBytes sub;
  // The length 262 is the 6-byte header plus one byte for each of the 256 codes. Glyph indices
  // above 255 cannot be expressed in this format.
  put16(sub, 0), put16(sub, 262), put16(sub, 0);
  for (int c = 0; c < 256; ++c) put8(sub, glyphs.count(c) ? glyphs.at(c) : 0);
  return sub;
}

// Covers one unbroken range: the glyph of code c is at position c - firstCode. The header takes 10
// bytes and each glyph 2.
FontBytes cmapFormat6(int firstCode, const std::vector<int>& glyphs) {
  FontBytes sub;
  put16(sub, 6), put16(sub, 10 + 2 * static_cast<int>(glyphs.size())), put16(sub, 0);
  put16(sub, firstCode), put16(sub, static_cast<int>(glyphs.size()));
  for (int g : glyphs) put16(sub, g);
  return sub;
}

// A well-formed header with no groups; its 16 bytes are the whole subtable. It only has to be
// present as a format the reader passes over.
FontBytes cmapFormat12Stub() {
  FontBytes sub;
  put16(sub, 12), put16(sub, 0), put32(sub, 16), put32(sub, 0), put32(sub, 0);
  return sub;
}

struct CmapRecord {
  int platform, encoding;
  FontBytes subtable;
};

FontBytes cmapTable(const std::vector<CmapRecord>& records) {
  FontBytes table, subtables;
  put16(table, 0);
  put16(table, static_cast<int>(records.size()));
  // Subtable offsets count from the start of the cmap table, behind the 4-byte header and 8 bytes
  // per record. With the three records of mainCmap the subtables start at 28, 290 and 306.
  const std::uint32_t base = 4 + 8 * static_cast<std::uint32_t>(records.size());
  for (const CmapRecord& r : records) {
    put16(table, r.platform), put16(table, r.encoding);
    put32(table, base + static_cast<std::uint32_t>(subtables.size()));
    subtables += r.subtable;
  }
  return table + subtables;
}

constexpr std::uint32_t kMagic = 0x5F0F3CF5;

// The parameters are the fields that the damage cases falsify; the other values are constant. The
// fields add up to the 54 bytes of a head table, and locaFormat must agree with how fontTables
// writes loca.
FontBytes headTable(int unitsPerEm, int locaFormat, std::uint32_t magic = kMagic) {
  FontBytes head;
  put32(head, 0x00010000), put32(head, 0x00010000), put32(head, 0), put32(head, magic);
  put16(head, 0), put16(head, unitsPerEm);
  head.append(16, '\0');  // dates
  for (int v : {0, -300, 1000, 1000}) put16(head, v);
  put16(head, 0), put16(head, 8), put16(head, 2), put16(head, locaFormat), put16(head, 0);
  return head;
}

// The glyphs of the test font (1000 units per em).
std::vector<FontBytes> testGlyphs() {
  // The position in the returned list is the glyph index. The composites, mainCmap, the kerning
  // pairs and the expected values refer to these numbers, so a new glyph belongs at the end, and
  // even then the checked glyph count changes.
  const Contour square = {{100, 0}, {300, 0}, {300, 700}, {100, 700}};
  const Contour accent = {{0, 0}, {80, 0}, {40, 120, false}};
  FontBytes truncated;
  put16(truncated, 3);
  for (int v : {0, 0, 10, 10}) put16(truncated, v);
  put16(truncated, 2);  // the other end points and the points are missing
  return {
      FontBytes(),                                                    // 0 .notdef
      simpleGlyph({square}),                                      // 1 square
      simpleGlyph({accent}),                                      // 2 accent
      compositeGlyph({{1, 0, 0, {}, 0x200}, {2, 50, 760, {}, 0, true}},
                     {100, 0, 300, 700}),                         // 3 base plus accent
      compositeGlyph({{4, 0, 0, {}}}, {0, 0, 0, 0}),                  // 4 contains itself
      simpleGlyph({square}),                                      // 5 blank with an outline
      compositeGlyph({{2, 10, 20, {0.5}},
                      {2, 0, 0, {0, 1, -1, 0}},
                      {2, 0, 0, {1.5, 0.5}}},
                     {0, 0, 0, 0}),                               // 6 transforms
      compositeGlyph({{1, 1, 2, {}, 0, false, false}, {2, 0, 0, {}}},
                     {0, 0, 0, 0}),                               // 7 point-matched part
      truncated,                                                  // 8 damaged
      compositeGlyph({{500, 0, 0, {}}, {1, 0, 0, {}}}, {0, 0, 0, 0}),     // 9 part beyond the count
  };
}

FontBytes mainCmap() {
  // The deltas are written as target minus code, so 0x20 with 5 - 0x20 gives glyph 5. The closing
  // segment wraps: 0xFFFF + 1 is 0 modulo 65536, the missing glyph. 0x5A leads to glyph 500, which
  // the ten-glyph font does not have.
  const std::vector<Segment> segments = {
      {0x20, 0x20, 5 - 0x20, {}},         {0x41, 0x41, 1 - 0x41, {}},
      {0x42, 0x46, 0, {3, 4, 6, 7, 8}},   {0x47, 0x47, 9 - 0x47, {}},
      {0x5A, 0x5A, 500 - 0x5A, {}},       {0x61, 0x61, 1 - 0x61, {}},
      {0xFFFF, 0xFFFF, 1, {}},
  };
  // A Macintosh record and an unsupported format come first and are passed by.
  return cmapTable({{1, 0, cmapFormat0({{0x41, 2}})},
                    {3, 10, cmapFormat12Stub()},
                    {3, 1, cmapFormat4(segments)}});
}

// declaredPairs changes only the count in the second subtable; its length and its two real pairs
// stay. A large value thus makes the count disagree with the bytes that are there.
FontBytes kernTable(int declaredPairs = 2) {
  FontBytes kern;
  put16(kern, 0), put16(kern, 2);
  put16(kern, 0), put16(kern, 14), put16(kern, 0x0200);  // format 2: skipped by its length
  kern.append(8, '\x7F');
  put16(kern, 0), put16(kern, 14 + 12), put16(kern, 0x0001);
  // The length of 26 written above is 6 bytes of subtable header, 8 bytes for this count and its
  // search fields, and two pairs of 6 bytes.
  put16(kern, declaredPairs), put16(kern, 12), put16(kern, 1), put16(kern, 0);
  put16(kern, 1), put16(kern, 3), put16(kern, -50);
  put16(kern, 3), put16(kern, 1), put16(kern, 25);
  return kern;
}

// The tables of a font with the given glyphs and cmap.
Tables fontTables(const std::vector<FontBytes>& glyphs, const FontBytes& cmap, int locaFormat = 1) {
  Tables t;
  FontBytes glyf, loca;
  for (const FontBytes& g : glyphs) {
    // Format 1 stores byte offsets in 32 bits, format 0 stores half the offset in 16 bits. Halving
    // works only for even offsets, so each glyph is padded to an even length below.
    locaFormat == 1 ? put32(loca, static_cast<std::uint32_t>(glyf.size()))
                    : put16(loca, static_cast<int>(glyf.size() / 2));
    glyf += g;
    if (glyf.size() % 2) glyf.push_back('\0');
  }
  // loca needs one entry more than there are glyphs, because a glyph's length is the next offset
  // minus its own. Equal neighbours mean an empty glyph, as with glyph 0.
  locaFormat == 1 ? put32(loca, static_cast<std::uint32_t>(glyf.size()))
                  : put16(loca, static_cast<int>(glyf.size() / 2));
  const int glyphCount = static_cast<int>(glyphs.size());
  FontBytes maxp, hhea, hmtx;
  // The damage cases patch these tables by position: the glyph count is at byte 4 of maxp, and the
  // metric count is at byte 34 of hhea, after the 4 version bytes and 30 zero bytes.
  put32(maxp, 0x5000), put16(maxp, glyphCount);
  put32(hhea, 0x00010000);
  hhea.append(30, '\0');
  put16(hhea, 3);
  // Three pairs of advance and bearing, for glyphs 0 to 2. From glyph 3 on only a bearing of 10 *
  // g is stored, so glyph 7 has 70 and takes the last advance, 300.
  for (int v : {500, 0, 600, 100, 300, 0}) put16(hmtx, v);
  for (int g = 3; g < glyphCount; ++g) put16(hmtx, 10 * g);
  t["cmap"] = cmap;
  t["glyf"] = glyf;
  t["head"] = headTable(1000, locaFormat);
  t["hhea"] = hhea;
  t["hmtx"] = hmtx;
  t["kern"] = kernTable();
  t["loca"] = loca;
  t["maxp"] = maxp;
  return t;
}

// The sfnt file of the tables, in tag order.
FontBytes sfnt(const Tables& tables) {
  FontBytes file, data;
  const std::uint32_t count = static_cast<std::uint32_t>(tables.size());
  put32(file, 0x00010000);
  put16(file, static_cast<int>(count)), put16(file, 16), put16(file, 0), put16(file, 0);
  // File offsets start after the 12-byte header and 16 bytes per directory entry, at 140 for the
  // eight usual tables. The map iterates in key order, which gives the sorted directory and puts
  // cmap first.
  const std::uint32_t base = 12 + 16 * count;
  for (const auto& [tag, bytes] : tables) {
    file += tag;
    put32(file, 0);
    put32(file, base + static_cast<std::uint32_t>(data.size()));
    // The directory gets the length without the padding; the zero bytes that follow only align the
    // next table to four bytes.
    put32(file, static_cast<std::uint32_t>(bytes.size()));
    data += bytes;
    while (data.size() % 4) data.push_back('\0');
  }
  return file + data;
}

// Changes the length of a table in the directory of a built file.
void setTableLength(FontBytes& file, const std::string& tag, std::uint32_t length) {
  // Directory entries are 16 bytes long and start at byte 12, with the length in their last four
  // bytes. Only this field changes; the table data stays as it was.
  for (std::size_t pos = 12; pos + 16 <= file.size(); pos += 16)
    if (file.compare(pos, 4, tag) == 0) return set32(file, pos + 12, length);
}

std::string writeFont(const std::string& name, const FontBytes& bytes) {
  const std::string path = talvo_test::workDir() + "/" + name;
  talvo_test::writeFile(path, bytes);
  return path;
}

using talvo_test::occurrences;

// Compares in em units, so 100 font units of 1000 are 0.1. The loop runs one step past the count
// because the arrays hold a closing copy of the first point. The list must not be empty, since the
// index wraps by its size. A failed ASSERT_EQ leaves this helper only, not the calling test.
void expectPoints(const GlyphContour& contour, const std::vector<std::pair<double, double>>& points) {
  ASSERT_EQ(contour.pointCount, points.size());
  for (std::size_t i = 0; i <= points.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    const auto& p = points[i % points.size()];  // the extra entry repeats the first
    EXPECT_NEAR(contour.x[i], p.first, 1e-9);
    EXPECT_NEAR(contour.y[i], p.second, 1e-9);
  }
  EXPECT_EQ(contour.flags[points.size()], contour.flags[0]);
}

// Lets a test leave out the index: the reader then writes it to a local variable that is thrown
// away.
FontGlyph* glyphOf(FontInfo* font, std::uint16_t code, std::uint16_t* index = nullptr) {
  std::uint16_t scratch = 0;
  return _qm_TTFProcCharacter(font, code, index != nullptr ? index : &scratch);
}

}  // namespace

TEST(TrueTypeFonts, LoadsTheTablesOnceAndCachesTheFont) {
  ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
  // Counts loads by their line in the trace log, which is why ctrace_init has to come first. The
  // path is part of the line, so each font is counted separately.
  const auto loads = [](const std::string& path) {
    return occurrences(talvo_test::readFile(talvo_test::workDir() + "/talvo.log"),
                   "Info:[_qm_TTFProcFontFile: load fontfile: " + path + "]\n");
  };
  for (int locaFormat : {0, 1}) {
    SCOPED_TRACE("loca format " + std::to_string(locaFormat));
    const FontBytes file = sfnt(fontTables(testGlyphs(), mainCmap(), locaFormat));
    // Each loca format gets its own file name because fonts are cached by path; with a shared name
    // the second round would get the first font back.
    const std::string path = writeFont("test" + std::to_string(locaFormat) + ".ttf", file);
    FontInfo* font = _qm_TTFProcFontFile(path.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(_qm_TTFProcFontFile(path.c_str()), font);
    EXPECT_EQ(loads(path), 1u);
    EXPECT_STREQ(font->path, path.c_str());
    EXPECT_EQ(font->platform, 3);
    EXPECT_EQ(font->encoding, 1);
    EXPECT_EQ(font->glyphCount, 10);
    EXPECT_EQ(font->unitsPerEm, 1000);
    EXPECT_EQ(font->locaFormat, locaFormat);
    EXPECT_EQ(font->cmapOffset, 12u + 16 * 8);  // "cmap" is the first table
    EXPECT_EQ(font->glyphOffsets[1], 0u);        // .notdef is empty
    EXPECT_GT(font->glyphOffsets[2], 0u);

    // Three full metrics; later glyphs keep the last advance and their own bearing.
    EXPECT_EQ(font->metricCount, 3);
    EXPECT_EQ(font->metrics[1].advanceWidth, 600);
    EXPECT_EQ(font->metrics[1].leftSideBearing, 100);
    EXPECT_EQ(font->metrics[7].advanceWidth, 300);
    EXPECT_EQ(font->metrics[7].leftSideBearing, 70);

    // The subtable of the other format keeps its place and coverage but has no pairs, so the
    // readable one is at index 1.
    ASSERT_EQ(font->kerningTableCount, 2);
    EXPECT_EQ(font->kerningTables[0].coverage, 0x0200);
    EXPECT_EQ(font->kerningTables[0].pairCount, 0);
    ASSERT_EQ(font->kerningTables[1].pairCount, 2);
    const KerningPair& pair = font->kerningTables[1].pairs[1];
    EXPECT_EQ(pair.left, 3);
    EXPECT_EQ(pair.right, 1);
    EXPECT_EQ(pair.value, 25);
    EXPECT_EQ(font->kerningTables[1].pairs[0].value, -50);

    // Codes 1 to 255 were decoded while loading: one glyph per distinct index.
    int cached = 0;
    for (FontGlyph* g = font->glyphs; g != nullptr; g = g->next) ++cached;
    EXPECT_EQ(cached, 9);  // the blank, 'A' to 'G' and 'Z'; 'a' shares the glyph of 'A'
  }
  // After the release the same path must load anew and log a second line. The null next pointer
  // shows that neither font of the loop is left in the list.
  _qm_FreeFontInfo();
  const std::string path = talvo_test::workDir() + "/test1.ttf";
  FontInfo* again = _qm_TTFProcFontFile(path.c_str());  // loaded anew after the release
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(loads(path), 2u);
  _qm_FreeFontInfo();
}

TEST(TrueTypeFonts, DecodesSimpleAndCompositeOutlines) {
  const std::string path = writeFont("outlines.ttf", sfnt(fontTables(testGlyphs(), mainCmap())));
  // The load runs in a child process so that its output can be captured and counted. The child's
  // font cache ends with it, so the parent loads the file again below.
  const talvo_test::ChildResult child =
      talvo_test::runInChild([&path] { std::exit(_qm_TTFProcFontFile(path.c_str()) ? 0 : 1); });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  // Loading decodes every glyph once: the self-containing and the damaged
  // glyph are reported once each, the point-matched part once.
  EXPECT_EQ(occurrences(child.err, "Invalid TrueType font data in " + path + "\n"), 2u) << child.err;
  EXPECT_EQ(occurrences(child.out, "Hiermit kann ich nix anfangen 69 (0x45)."), 1u) << child.out;

  FontInfo* font = _qm_TTFProcFontFile(path.c_str());
  ASSERT_NE(font, nullptr);
  // 99 is the result of none of these lookups, so a call that fails to write the index shows up.
  std::uint16_t index = 99;

  // The square: 4 points, 5 entries per array, the fifth equal to the first.
  FontGlyph* square = glyphOf(font, 'A', &index);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(glyphOf(font, 'A'), square);
  EXPECT_EQ(square->glyphIndex, 1);
  EXPECT_EQ(square->characterCode, 'A');
  EXPECT_EQ(square->metricsIndex, 1);
  EXPECT_EQ(square->unitsPerEm, 1000);
  ASSERT_EQ(square->contourCount, 1);
  EXPECT_EQ(square->contours[0].zero, 0);
  expectPoints(square->contours[0], {{0.1, 0}, {0.3, 0}, {0.3, 0.7}, {0.1, 0.7}});
  EXPECT_EQ(square->contours[0].flags[0] & 1, 1);
  EXPECT_EQ((std::vector<int>{square->xMin, square->yMin, square->xMax, square->yMax}),
            (std::vector<int>{100, 0, 300, 700}));
  // Another code of the same glyph gets the cached glyph.
  EXPECT_EQ(glyphOf(font, 'a', &index), square);
  EXPECT_EQ(index, 1);

  // The blank is empty although its glyph has an outline; its index stays.
  FontGlyph* blank = glyphOf(font, ' ', &index);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(index, 5);
  EXPECT_EQ(blank->contourCount, 0);
  EXPECT_EQ(blank->contours, nullptr);
  EXPECT_EQ(blank->metricsIndex, 5);
  EXPECT_EQ((std::vector<int>{blank->xMin, blank->yMin, blank->xMax, blank->yMax}),
            (std::vector<int>{0, 0, 0, 0}));
  // Glyph 5 does have an outline: decoded directly under another code it yields one contour ending
  // at point 3. The emptiness above therefore comes from the blank's code and not from the glyph
  // data.
  GlyphOutline outline;
  EXPECT_TRUE(_qm_TTFProcGlyph(font, 5, 'x', outline));
  EXPECT_EQ(outline.contourEnds, std::vector<std::uint16_t>{3});

  // Base plus accent: both contours, the accent moved by (50, 760) units;
  // the base gives its metrics.
  FontGlyph* accented = glyphOf(font, 'B', &index);
  ASSERT_NE(accented, nullptr);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(accented->metricsIndex, 1);
  ASSERT_EQ(accented->contourCount, 2);
  expectPoints(accented->contours[0], {{0.1, 0}, {0.3, 0}, {0.3, 0.7}, {0.1, 0.7}});
  expectPoints(accented->contours[1], {{0.05, 0.76}, {0.13, 0.76}, {0.09, 0.88}});
  EXPECT_EQ(accented->contours[1].flags[2] & 1, 0);  // off the curve
  // The extents come from the points and not from the box in the file: the accent begins at x = 50
  // and its top is 760 + 120 = 880, while the composite declares 100 and 700.
  EXPECT_EQ((std::vector<int>{accented->xMin, accented->yMin, accented->xMax, accented->yMax}),
            (std::vector<int>{50, 0, 300, 880}));

  // Scale, 2x2 matrix (a quarter turn) and separate x and y scales.
  FontGlyph* transformed = glyphOf(font, 'D');
  ASSERT_NE(transformed, nullptr);
  ASSERT_EQ(transformed->contourCount, 3);
  // The accent point (40, 120) shows all three cases. Scaled by 0.5 and moved by (10, 20) it
  // becomes (30, 80); the matrix 0, 1, -1, 0 turns it to (-120, 40); the scales 1.5 and 0.5 give
  // (60, 60).
  expectPoints(transformed->contours[0], {{0.01, 0.02}, {0.05, 0.02}, {0.03, 0.08}});
  expectPoints(transformed->contours[1], {{0, 0}, {0, 0.08}, {-0.12, 0.04}});
  expectPoints(transformed->contours[2], {{0, 0}, {0.12, 0}, {0.06, 0.06}});

  struct Case {
    char code;
    std::uint16_t index;
    int contours;
  };
  const Case cases[] = {
      {'C', 4, 0},    // contains itself: stops, empty
      {'E', 7, 1},    // the point-matched part is skipped, the accent stays
      {'F', 8, 0},    // damaged: empty
      {'G', 9, 1},    // a part beyond the glyph count adds nothing
      {'Z', 500, 0},  // beyond the glyph count: empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.code));
    FontGlyph* glyph = glyphOf(font, static_cast<std::uint16_t>(c.code), &index);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(glyph->glyphIndex, c.index);
    EXPECT_EQ(glyph->contourCount, c.contours);
  }
  // The four points show that the contour left over is the square; the part naming glyph 500
  // before it did not stop the decoding.
  EXPECT_EQ(glyphOf(font, 'G')->contours[0].pointCount, 4);

  // Glyph 0 is no glyph.
  index = 99;
  // No segment covers '0', so its index is 0 and no glyph comes back. This differs from 'Z', whose
  // index 500 is not 0 and which gives an empty glyph.
  EXPECT_EQ(glyphOf(font, '0', &index), nullptr);
  EXPECT_EQ(index, 0);
  _qm_FreeFontInfo();
}

TEST(TrueTypeFonts, MapsCodesThroughEachCmapFormat) {
  const FontBytes symbol =
      cmapTable({{3, 0, cmapFormat4({{0xF020, 0xF0FF, 1 - 0xF041, {}}, {0xFFFF, 0xFFFF, 1, {}}})}});
  const FontBytes format0 = cmapTable({{3, 1, cmapFormat0({{0x41, 1}, {0xFF, 2}})}});
  const FontBytes format6 = cmapTable({{3, 1, cmapFormat6(0x41, {1, 2, 3})}});
  struct Case {
    const char* font;
    const FontBytes* cmap;
    std::uint16_t code;
    std::uint16_t index;
  };
  // In the symbol font a code up to 255 that is not found is tried again with 0xF000 added: 0x42
  // becomes 0xF042 and gives glyph 2. 0x10 becomes 0xF010, below the segment's start at 0xF020,
  // and stays 0.
  const Case cases[] = {
      {"symbol", &symbol, 0x41, 1},       // through 0xF041
      {"symbol", &symbol, 0xF041, 1},
      {"symbol", &symbol, 0x42, 2},
      {"symbol", &symbol, 0x141, 0},      // no retry above 255
      {"symbol", &symbol, 0x10, 0},
      {"format0", &format0, 0x41, 1},
      {"format0", &format0, 0xFF, 2},
      {"format0", &format0, 0x42, 0},
      {"format0", &format0, 0x141, 0},    // beyond the array
      {"format6", &format6, 0x40, 0},
      {"format6", &format6, 0x41, 1},
      {"format6", &format6, 0x43, 3},
      {"format6", &format6, 0x44, 0},
      {"main", nullptr, 0x42, 3},         // through idRangeOffset
      {"main", nullptr, 0x46, 8},
      {"main", nullptr, 0x48, 0},
      {"main", nullptr, 0xFFFF, 0},
  };
  const FontBytes main = mainCmap();
  // Cases with the same font name share one path, so the first of them loads the file and the
  // others meet the cached font. Rewriting the file in between does no harm, as the bytes are the
  // same. A null cmap selects mainCmap.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.code));
    const std::string path = writeFont(std::string(c.font) + ".ttf",
                                       sfnt(fontTables(testGlyphs(), c.cmap ? *c.cmap : main)));
    FontInfo* font = _qm_TTFProcFontFile(path.c_str());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(_qm_TTFProcCharMap(font, c.code), c.index);
  }
  // The symbol font decodes 'A' with the glyph of 0xF041.
  FontInfo* font = _qm_TTFProcFontFile((talvo_test::workDir() + "/symbol.ttf").c_str());
  FontGlyph* glyph = glyphOf(font, 'A');
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->glyphIndex, 1);
  EXPECT_EQ(glyph->contourCount, 1);
  _qm_FreeFontInfo();
}

// Damaged fonts: the message, whether a FontInfo comes back, and what 'A'
// gives (-1 none, otherwise its contour count).
TEST(TrueTypeFonts, ReportsDamagedFontsAndGoesOn) {
  // Damage can be done at two stages: tables changes the contents before sfnt builds a consistent
  // directory around them, file changes the finished bytes. Only the second can make the directory
  // disagree with the data.
  struct Case {
    const char* name;
    std::function<void(Tables&)> tables;
    std::function<void(FontBytes&)> file;
    const char* message;  // %s stands for the path
    bool font;
    int contours;
  };
  const auto none = [](Tables&) {};
  const auto asIs = [](FontBytes&) {};
  // The patch positions follow from the builders. Byte 4 of loca is the entry that ends glyph 0
  // and starts glyph 1, so 'A' loses its outline. Byte 4 + 16 + 4 of cmap is the offset in the
  // third record, the only one the reader uses. Cutting the file to 14 bytes leaves the header and
  // half of the first tag.
  const Case cases[] = {
      {"no cmap", [](Tables& t) { t.erase("cmap"); }, asIs,
       "Invalid TrueType font headers in %s\n", true, -1},
      {"no glyf", [](Tables& t) { t.erase("glyf"); }, asIs,
       "Invalid TrueType font headers in %s\n", true, -1},
      {"bad magic", [](Tables& t) { t["head"] = headTable(1000, 1, 0x12345678); }, asIs,
       "Error reading TrueType font %s.  Bad magic number (0x12345678)\n", true, -1},
      {"units per em", [](Tables& t) { t["head"] = headTable(8, 1); }, asIs,
       "Invalid TrueType font data in %s\n", true, -1},
      {"loca format", [](Tables& t) { t["head"] = headTable(1000, 2); }, asIs,
       "Invalid TrueType font data in %s\n", true, -1},
      {"no glyphs", [](Tables& t) { set16(t["maxp"], 4, 0); }, asIs,
       "Invalid TrueType font data in %s\n", true, -1},
      {"short loca", [](Tables& t) { t["loca"].resize(4); }, asIs,
       "Invalid TrueType font data in %s\n", true, -1},
      {"glyf past the end", none, [](FontBytes& f) { setTableLength(f, "glyf", 0x7FFFFFF0); },
       "Invalid TrueType font data in %s\n", true, -1},
      {"glyph past glyf", [](Tables& t) { set32(t["loca"], 4, 60000); }, asIs,
       "Invalid TrueType font data in %s\n", true, 0},
      {"kern pairs past the table", [](Tables& t) { t["kern"] = kernTable(60000); }, asIs,
       "Invalid TrueType font data in %s\n", true, 1},
      {"no metrics", [](Tables& t) { set16(t["hhea"], 34, 0); }, asIs,
       "Invalid TrueType font data in %s\n", true, 1},
      {"cmap subtable outside", [](Tables& t) { set32(t["cmap"], 4 + 16 + 4, 0xFFFF); }, asIs,
       "vrn4ttfo _qm_TTFProcCharMap 938; cant fseek the fontfile %s\n", true, -1},
      {"more than 40 tables",
       [](Tables& t) {
         // With the eight usual tables this makes 41, one over the limit. The tags zz10 to zz42
         // sort behind the real ones, so the surplus table is one of these and 'A' still decodes.
         for (int i = 0; i < 33; ++i) t["zz" + std::to_string(10 + i)] = "data";
       },
       asIs, "More than 40 TTF Tables - some info may be lost!\n", true, 1},
      {"truncated directory", none, [](FontBytes& f) { f.resize(14); },
       "Error reading TrueType font file table tag\n", true, -1},
      {"missing file", none, [](FontBytes& f) { f.clear(); },
       "Kann die Fontdatei %s nicht lesen\n", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tables tables = fontTables(testGlyphs(), mainCmap());
    c.tables(tables);
    FontBytes file = sfnt(tables);
    c.file(file);
    // An emptied file is not written at all; the path then names a file that these tests never
    // create.
    std::string path = talvo_test::workDir() + "/absent.ttf";
    if (!file.empty()) path = writeFont("damaged.ttf", file);
    // Each case loads in its own child, so damaged.ttf can be reused without meeting the font
    // cached for the case before. The exit status carries the result: 1 for no font, 2 for no
    // glyph, otherwise 10 plus the contour count, so that zero contours stay distinct from both
    // failures.
    const talvo_test::ChildResult child = talvo_test::runInChild([&path] {
      FontInfo* font = _qm_TTFProcFontFile(path.c_str());
      if (font == nullptr) std::exit(1);
      const FontGlyph* glyph = glyphOf(font, 'A');
      std::exit(glyph == nullptr ? 2 : 10 + glyph->contourCount);
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, !c.font ? 1 : c.contours < 0 ? 2 : 10 + c.contours);
    std::string message = c.message;
    if (const std::size_t at = message.find("%s"); at != std::string::npos)
      message.replace(at, 2, path);
    // Searches for the message as a part of the error output, so further messages caused by the
    // same damage are allowed.
    EXPECT_NE(child.err.find(message), std::string::npos) << child.err;
  }
}

TEST(TrueTypeFonts, ReadsLiberationSansNarrow) {
  const std::string path = "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Regular.ttf";
  TALVO_REQUIRE(talvo_test::fileExists(path), "fonts-liberation (" + path + ")");
  FontInfo* font = _qm_TTFProcFontFile(path.c_str());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->unitsPerEm, 2048);
  EXPECT_EQ(font->locaFormat, 0);
  EXPECT_EQ(font->glyphCount, 681);
  EXPECT_EQ(font->metricCount, 681);
  EXPECT_EQ(font->metrics[3].advanceWidth, 467);  // the blank

  // The blank is glyph 3 and 'A' is glyph 36, as the lookups below confirm. All subtables are
  // searched, so the check does not depend on where the pair is stored.
  bool spaceA = false;
  for (int t = 0; t < font->kerningTableCount; ++t)
    for (int i = 0; i < font->kerningTables[t].pairCount; ++i) {
      const KerningPair& p = font->kerningTables[t].pairs[i];
      spaceA = spaceA || (p.left == 3 && p.right == 36 && p.value == -92);
    }
  EXPECT_TRUE(spaceA);

  std::uint16_t index = 0;
  FontGlyph* blank = glyphOf(font, ' ', &index);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(blank->contourCount, 0);

  FontGlyph* a = glyphOf(font, 'A', &index);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(index, 36);
  ASSERT_EQ(a->contourCount, 2);
  EXPECT_EQ(a->contours[0].pointCount, 8);
  EXPECT_EQ(a->contours[1].pointCount, 14);
  EXPECT_NEAR(a->contours[0].x[0], 957 / 2048.0, 1e-12);
  // Entry 8 is the closing copy behind the eight points and repeats entry 0.
  EXPECT_NEAR(a->contours[0].x[8], 957 / 2048.0, 1e-12);
  EXPECT_EQ((std::vector<int>{a->xMin, a->yMin, a->xMax, a->yMax}),
            (std::vector<int>{3, 0, 1117, 1409}));

  // Ä: A plus the dieresis moved by 364 units, with the metrics of A.
  FontGlyph* umlaut = glyphOf(font, 0xC4, &index);
  ASSERT_NE(umlaut, nullptr);
  EXPECT_EQ(index, 132);
  EXPECT_EQ(umlaut->metricsIndex, 36);
  ASSERT_EQ(umlaut->contourCount, 4);
  // 'A' has two contours, so contours 2 and 3 belong to the dieresis. They also raise yMax from
  // 1409 to 1714.
  const GlyphContour& dot = umlaut->contours[3];
  EXPECT_EQ(dot.pointCount, 4);
  EXPECT_NEAR(dot.x[3], 536 / 2048.0, 1e-12);
  EXPECT_NEAR(dot.y[3], 1530 / 2048.0, 1e-12);
  EXPECT_EQ(umlaut->yMax, 1714);

  FontGlyph* period = glyphOf(font, '.', &index);
  ASSERT_NE(period, nullptr);
  EXPECT_EQ(index, 17);
  ASSERT_EQ(period->contourCount, 1);
  EXPECT_EQ(period->contours[0].pointCount, 4);
  EXPECT_NEAR(period->contours[0].x[0], 153 / 2048.0, 1e-12);
  _qm_FreeFontInfo();
}

// The inputs the fuzz target keeps load without a fault (the sanitizer build
// checks every access); each is copied to a path of its own first, as fonts
// stay loaded by path.
TEST(TrueTypeFonts, SavedInputsLoadWithoutFault) {
  const std::vector<std::string> inputs = talvo_test::savedFuzzInputs("truetype_inputs");
  // Without this check a missing or empty input directory would let the test pass without loading
  // anything.
  ASSERT_FALSE(inputs.empty());
  int n = 0;
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    talvo_test::decodeFontInput(writeFont("saved" + std::to_string(n++) + ".ttf",
                                          talvo_test::readFile(path)));
  }
}
