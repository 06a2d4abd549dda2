// The raster vectorizer on real PNM files written by the tests: the DXF
// file it writes is read back with a small group reader of the test's own.
#include "raster_trace.h"
#include "vectorizer.h"

#include "fuzz_readers.h"

#include "talvo_test.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvo_test::fileExists;
using talvo_test::workPath;
using namespace std::string_literals;

// The colour of pixel (column, row), rows counted from the top.
using PnmShade = std::function<int(int column, int row)>;

// Writes a PNM image of kind P1-P6 with the maximum value `maximum`: gray
// shades are 0..maximum; P1 and P4 take a shade below half as ink; P3 and
// P6 write the shade into all three samples.
void writePnm(const std::string& path, char kind, int width, int height, int maximum,
              const PnmShade& shade) {
  std::string out = std::string("P") + kind + "\n# test image\n" + std::to_string(width) + " " +
                    std::to_string(height) + "\n";
  if (kind != '1' && kind != '4') out += std::to_string(maximum) + "\n";
  const int samples = kind == '3' || kind == '6' ? 3 : 1;
  for (int row = 0; row < height; ++row) {
    unsigned char bits = 0;
    for (int column = 0; column < width; ++column) {
      const int v = shade(column, row);
      const bool ink = 2 * v < maximum;
      switch (kind) {
        case '1': out += ink ? "1" : "0"; out += column % 30 == 29 ? "\n" : ""; break;
        case '4':
          bits = static_cast<unsigned char>(bits | (ink ? 0x80 >> (column % 8) : 0));
          if (column % 8 == 7 || column == width - 1) {
            out += static_cast<char>(bits);
            bits = 0;
          }
          break;
        case '2': case '3':
          for (int s = 0; s < samples; ++s) out += std::to_string(v) + " ";
          out += "\n";
          break;
        default:
          for (int s = 0; s < samples; ++s) {
            if (maximum > 255) out += static_cast<char>(v >> 8);
            out += static_cast<char>(v & 0xFF);
          }
      }
    }
  }
  talvo_test::writeFile(path, out);
}

// The acceptance image: 200 x 100, black in columns 50-149 of rows 20-79.
int blockShade(int column, int row, int maximum) {
  return column >= 50 && column < 150 && row >= 20 && row < 80 ? 0 : maximum;
}

struct DxfLine {
  std::string layer;
  double x1, y1, x2, y2;
};

// What a DXF file holds: the section names in order and the LINE entities
// of the ENTITIES section; `error` names the first fault of the group
// structure.
struct Dxf {
  std::vector<std::string> sections;
  std::vector<DxfLine> lines;
  std::size_t otherEntities = 0;
  std::string error;
};

Dxf readDxf(const std::string& text) {
  Dxf dxf;
  std::istringstream in(text);
  std::vector<std::pair<int, std::string>> groups;
  std::string code;
  std::string value;
  while (std::getline(in, code)) {
    if (!std::getline(in, value)) {
      dxf.error = "a group code without value";
      return dxf;
    }
    groups.emplace_back(std::stoi(code), value);
  }
  if (groups.empty() || groups.back() != std::make_pair(0, std::string("EOF"))) {
    dxf.error = "no EOF at the end";
    return dxf;
  }
  std::string section;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].first != 0) continue;
    const std::string& what = groups[i].second;
    if (what == "SECTION" && i + 1 < groups.size() && groups[i + 1].first == 2) {
      section = groups[i + 1].second;
      dxf.sections.push_back(section);
    } else if (what == "ENDSEC") {
      section.clear();
    } else if (section == "ENTITIES" && what == "LINE") {
      DxfLine line{"", NAN, NAN, NAN, NAN};
      for (std::size_t j = i + 1; j < groups.size() && groups[j].first != 0; ++j) {
        const double v = std::atof(groups[j].second.c_str());
        switch (groups[j].first) {
          case 8: line.layer = groups[j].second; break;
          case 10: line.x1 = v; break;
          case 20: line.y1 = v; break;
          case 11: line.x2 = v; break;
          case 21: line.y2 = v; break;
          default: break;
        }
      }
      dxf.lines.push_back(line);
    } else if (section == "ENTITIES") {
      ++dxf.otherEntities;
    }
  }
  return dxf;
}

using JoinPoint = std::pair<long, long>;
// A point rounded to thousandths, for joining line ends.
JoinPoint joinKey(double x, double y) { return {std::lround(x * 1000), std::lround(y * 1000)}; }

// Checks that the lines form exactly one closed outline on the boundary of
// the rectangle (x0, y0)-(x1, y1) that passes through its four corners.
void expectRectangleOutline(const Dxf& dxf, double x0, double y0, double x1, double y1) {
  ASSERT_TRUE(dxf.error.empty()) << dxf.error;
  ASSERT_EQ(dxf.sections, (std::vector<std::string>{"HEADER", "ENTITIES"}));
  EXPECT_EQ(dxf.otherEntities, 0u);
  ASSERT_FALSE(dxf.lines.empty());
  std::map<JoinPoint, std::vector<JoinPoint>> joins;
  for (const DxfLine& l : dxf.lines) {
    EXPECT_EQ(l.layer, "0");
    for (auto [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}}) {
      const bool onSide = std::fabs(x - x0) < 1e-3 || std::fabs(x - x1) < 1e-3 ||
                          std::fabs(y - y0) < 1e-3 || std::fabs(y - y1) < 1e-3;
      EXPECT_TRUE(onSide && x > x0 - 1e-3 && x < x1 + 1e-3 && y > y0 - 1e-3 && y < y1 + 1e-3)
          << "(" << x << ", " << y << ") is off the outline";
    }
    if (joinKey(l.x1, l.y1) == joinKey(l.x2, l.y2)) continue;
    joins[joinKey(l.x1, l.y1)].push_back(joinKey(l.x2, l.y2));
    joins[joinKey(l.x2, l.y2)].push_back(joinKey(l.x1, l.y1));
  }
  for (const auto& [point, ends] : joins)
    EXPECT_EQ(ends.size(), 2u) << "the outline is open or branches at (" << point.first / 1000.0
                               << ", " << point.second / 1000.0 << ")";
  for (JoinPoint corner : {joinKey(x0, y0), joinKey(x1, y0), joinKey(x1, y1), joinKey(x0, y1)})
    EXPECT_EQ(joins.count(corner), 1u)
        << "corner (" << corner.first / 1000.0 << ", " << corner.second / 1000.0 << ") missing";
  // One loop: walking from a point comes back after visiting every point.
  if (joins.empty()) return;
  const JoinPoint start = joins.begin()->first;
  JoinPoint previous = start;
  JoinPoint at = joins.begin()->second.front();
  std::size_t steps = 1;
  while (at != start && steps <= joins.size()) {
    const auto& ends = joins[at];
    const JoinPoint next = ends[0] == previous ? ends[1] : ends[0];
    previous = at;
    at = next;
    ++steps;
  }
  EXPECT_EQ(steps, joins.size()) << "the lines form more than one outline";
}

class Vectorizer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = workPath(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  std::string dir_;
};

// The acceptance image in every PNM kind and in the accepted spellings of
// the suffixes, and under names with a blank, umlauts and ß, gives the
// rectangle's outline, y upward from the lower left.
TEST_F(Vectorizer, EveryPnmKindTracesTheBlockAsOneOutline) {
  struct Case {
    char kind;
    int maximum;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {'6', 255, "plan.PPM", "out.dxf"},   {'6', 65535, "plan.ppm", "out.DXF"},
      {'5', 255, "plan.pnm", "out.Dxf"},   {'5', 1000, "plan.Pnm", "out.dxf"},
      {'4', 1, "PLAN.PPM", "out.dxf"},     {'3', 15, "plan.pnm", "out.dxf"},
      {'2', 255, "plan.pnm", "out.dxf"},   {'1', 1, "plan.pnm", "out.dxf"},
      {'6', 255, "Plan Süd ß.ppm", "Grundriss Größe.dxf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("P") + c.kind + " " + c.input + " -> " + c.output);
    const std::string input = dir_ + "/" + c.input;
    const std::string output = dir_ + "/" + c.output;
    writePnm(input, c.kind, 200, 100, c.maximum,
             [&c](int column, int row) { return blockShade(column, row, c.maximum); });
    ASSERT_EQ(qmCad_Vectorize(input.c_str(), output.c_str()), 1);
    expectRectangleOutline(readDxf(talvo_test::readFile(output)), 50, 20, 150, 80);
    fs::remove(input);
    fs::remove(output);
  }
}

// Ink is where the luminance is below half the maximum value: with 255 a
// gray of 127 is ink and 128 is not; in colour the green weighs most.
TEST_F(Vectorizer, InkIsLuminanceBelowHalfTheMaximum) {
  struct Case {
    std::string pixel;  // the bytes of one P6 pixel (or P5 sample)
    char kind;
    bool ink;
  };
  const Case cases[] = {
      {"\x7f"s, '5', true},           {"\x80"s, '5', false},
      {"\xff\xff\x00"s, '6', false},  // yellow: 0.886 of the maximum
      {"\x00\x00\xff"s, '6', true},   // blue: 0.114
      {"\x00\xff\x00"s, '6', false},  // green: 0.587
      {"\xff\x00\xff"s, '6', true},   // magenta: 0.413
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.pixel));
    std::string image = std::string("P") + c.kind + " 40 30 255\n";
    const std::string white(c.pixel.size(), '\xff');
    for (int row = 0; row < 30; ++row)
      for (int column = 0; column < 40; ++column)
        image += column >= 10 && column < 30 && row >= 2 && row < 12 ? c.pixel : white;
    talvo_test::writeFile(dir_ + "/ink.pnm", image);
    ASSERT_EQ(qmCad_Vectorize((dir_ + "/ink.pnm").c_str(), (dir_ + "/ink.dxf").c_str()), 1);
    const Dxf dxf = readDxf(talvo_test::readFile(dir_ + "/ink.dxf"));
    if (c.ink)
      expectRectangleOutline(dxf, 10, 18, 30, 28);  // y upward from the lower left
    else
      EXPECT_TRUE(dxf.lines.empty()) << dxf.lines.size() << " lines";
  }
}

// Inputs that are no readable PNM image, and outputs of another kind or
// that cannot be created: 0 and no file; the process goes on.
TEST_F(Vectorizer, UnreadableInputsAndOutputsGiveZeroAndWriteNothing) {
  const std::string good = dir_ + "/good.pnm";
  writePnm(good, '6', 200, 100, 255, [](int column, int row) { return blockShade(column, row, 255); });
  const std::string goodBytes = talvo_test::readFile(good);
  fs::create_directories(dir_ + "/scan.d");
  struct Case {
    std::string name;
    std::string content;  // empty: the good image
    std::string output;
  };
  const Case cases[] = {
      {"plan.pgm", "", "out.dxf"},
      {"scan.d/plan", "", "out.dxf"},
      {"plan.pnm", "GIF89a\x01\x00\x01\x00", "out.dxf"},
      {"plan.pnm", "P7\n4 4 255\n", "out.dxf"},
      {"plan.pnm", "P6\n200\n", "out.dxf"},
      {"plan.pnm", goodBytes.substr(0, goodBytes.size() - 1), "out.dxf"},
      {"plan.pnm", "P4\n16 2\n\xff\xff\xff", "out.dxf"},
      {"plan.pnm", "P1\n3 2\n1 0 1\n0 1\n", "out.dxf"},
      {"plan.pnm", "P2\n2 1 9\n3 12\n", "out.dxf"},
      {"plan.pnm", "P5\n0 4 255\n", "out.dxf"},
      {"missing.pnm", "-", "out.dxf"},
      {"plan.pnm", "", "out.txt"},
      {"plan.pnm", "", "out"},
      {"plan.pnm", "", "nowhere/out.dxf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " -> " + c.output + " " + testing::PrintToString(c.content.substr(0, 12)));
    const std::string input = dir_ + "/" + c.name;
    if (c.content != "-") talvo_test::writeFile(input, c.content.empty() ? goodBytes : c.content);
    const std::string output = dir_ + "/" + c.output;
    EXPECT_EQ(qmCad_Vectorize(input.c_str(), output.c_str()), 0);
    EXPECT_FALSE(fileExists(output));
    fs::remove(input);
  }
}

// "-" writes the DXF file to standard output; messages go to standard error.
TEST_F(Vectorizer, DashWritesToStandardOutputAndMessagesGoToStandardError) {
  const std::string input = dir_ + "/plan.ppm";
  writePnm(input, '6', 200, 100, 255, [](int column, int row) { return blockShade(column, row, 255); });
  const talvo_test::ChildResult result =
      talvo_test::runInChild([&] { std::exit(qmCad_Vectorize(input.c_str(), "-")); }, 60);
  ASSERT_TRUE(result.exited) << result.err;
  EXPECT_EQ(result.status, 1);
  expectRectangleOutline(readDxf(result.out), 50, 20, 150, 80);
  EXPECT_FALSE(fileExists(dir_ + "/-"));

  talvo_test::writeFile(input, "P6\n200 100 255\nxx");
  const talvo_test::ChildResult broken =
      talvo_test::runInChild([&] { std::exit(qmCad_Vectorize(input.c_str(), "-")); }, 60);
  ASSERT_TRUE(broken.exited) << broken.err;
  EXPECT_EQ(broken.status, 0);
  EXPECT_EQ(broken.out, "");
  EXPECT_TRUE(talvo_test::contains(broken.err, input)) << broken.err;

  const talvo_test::ChildResult messages = talvo_test::runInChild([] {
    int failed = 0;
    vectorize_message_cb("nur eine Warnung", 2, &failed);
    const int afterWarning = failed;
    vectorize_message_cb("x", 7, &failed);
    std::exit(afterWarning * 10 + failed);
  });
  ASSERT_TRUE(messages.exited);
  EXPECT_EQ(messages.status, 1) << "a warning fails nothing, an unknown type does";
  EXPECT_EQ(messages.err, "nur eine Warnung\nWrong type of msg");
}

// The packed rows of P4 give the same bitmap, bit for bit, as the same
// pixels written as P1 text, for widths on both sides of the byte and word
// boundaries; set padding bits of a row's last byte are no ink.
TEST(VectorizerPnm, PackedBitsMatchTheTextImageBitForBit) {
  const auto ink = [](int column, int row) {
    return ((column * 7919 + row * 104729) ^ (column * row)) % 3 == 0;
  };
  for (const int width : {1, 7, 8, 9, 63, 64, 65, 71, 127, 128, 130, 200}) {
    SCOPED_TRACE("width " + std::to_string(width));
    const int height = 5;
    std::string text = "P1\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    std::string packed = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) text += ink(column, row) ? "1 " : "0 ";
      for (int first = 0; first < width; first += 8) {
        unsigned bits = 0;
        for (int k = 0; k < 8; ++k)
          if (first + k >= width || ink(first + k, row)) bits |= 0x80u >> k;
        packed += static_cast<char>(bits);
      }
    }
    raster_trace::Bitmap fromText, fromPacked;
    std::string why;
    ASSERT_TRUE(raster_trace::parsePnm(reinterpret_cast<const unsigned char*>(text.data()),
                                       text.size(), fromText, &why)) << why;
    ASSERT_TRUE(raster_trace::parsePnm(reinterpret_cast<const unsigned char*>(packed.data()),
                                       packed.size(), fromPacked, &why)) << why;
    ASSERT_EQ(fromPacked.map.w, width);
    ASSERT_EQ(fromPacked.map.h, height);
    ASSERT_EQ(fromPacked.map.dy, fromText.map.dy);
    EXPECT_EQ(fromPacked.words, fromText.words);
  }
}

// A file gives the same bitmap as its bytes in memory, whether its raster
// is taken row by row through a buffer (rows narrower and wider than it,
// one and two bytes a sample) or the whole file is read (a text raster, a
// header longer than the first bytes read); a file cut short by one byte is
// refused for the same reason.
TEST_F(Vectorizer, AFileReadsAsItsBytesInMemory) {
  struct Case {
    const char* name;
    char kind;
    int width, height, maximum;
    std::size_t comment;  // bytes of a comment in the header
  };
  const Case cases[] = {
      {"packed bits", '4', 3001, 300, 1, 0},
      {"gray bytes", '5', 700, 200, 255, 0},
      {"gray words", '5', 400, 200, 1000, 0},
      {"colour bytes", '6', 300, 100, 255, 0},
      {"colour words", '6', 200, 100, 65535, 0},
      {"rows wider than the buffer", '6', 30000, 3, 255, 0},
      {"a long comment", '4', 800, 100, 1, 70000},
      {"text samples", '2', 300, 100, 255, 0},
  };
  unsigned state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<unsigned char>(state >> 16);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = std::string("P") + c.kind + "\n";
    if (c.comment > 0) bytes += "#" + std::string(c.comment, 'c') + "\n";
    bytes += std::to_string(c.width) + " " + std::to_string(c.height) + "\n";
    if (c.kind != '4') bytes += std::to_string(c.maximum) + "\n";
    const std::size_t samples = c.kind == '6' ? 3 : 1;
    const std::size_t sampleBytes = c.maximum > 255 ? 2 : 1;
    const std::size_t rowBytes = c.kind == '4' ? (static_cast<std::size_t>(c.width) + 7) / 8
                                               : samples * sampleBytes * static_cast<std::size_t>(c.width);
    for (int row = 0; row < c.height; ++row)
      for (std::size_t i = 0; i < rowBytes; ++i) {
        if (c.kind == '2') {
          bytes += std::to_string(next() % (c.maximum + 1)) + (i + 1 == rowBytes ? "\n" : " ");
        } else {
          bytes += static_cast<char>(next());
        }
      }
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}}) {
      SCOPED_TRACE(cut);
      const std::string image = bytes.substr(0, bytes.size() - cut);
      const std::string path = dir_ + "/image.pnm";
      talvo_test::writeFile(path, image);
      raster_trace::Bitmap fromFile, fromMemory;
      std::string whyFile, whyMemory;
      const bool file = raster_trace::readPnm(path.c_str(), fromFile, &whyFile);
      const bool memory = raster_trace::parsePnm(
          reinterpret_cast<const unsigned char*>(image.data()), image.size(), fromMemory, &whyMemory);
      ASSERT_EQ(file, memory) << whyFile << " / " << whyMemory;
      if (c.kind != '2') {
        EXPECT_EQ(memory, cut == 0) << "a raster cut short is refused";
      }
      if (!memory) {
        EXPECT_EQ(whyFile, whyMemory);
        continue;
      }
      ASSERT_EQ(fromFile.map.w, c.width);
      ASSERT_EQ(fromFile.map.h, c.height);
      EXPECT_TRUE(fromFile.words == fromMemory.words) << "the bitmaps differ";
    }
  }
}

// A Bézier piece is cut into lines that stay within 0.1 of the curve, and
// a corner is two lines through its vertex.
TEST(VectorizerFlattening, ChordErrorAtMostATenthAndCornersKept) {
  struct Sink : raster_trace::SegmentSink {
    std::vector<DxfLine> lines;
    void segment(double x1, double y1, double x2, double y2) override {
      lines.push_back({"", x1, y1, x2, y2});
    }
  };
  struct Case {
    potrace_dpoint_t start, c1, c2, end;
  };
  const Case cases[] = {
      {{0, 0}, {0, 40}, {60, 40}, {60, 0}},   // an arch
      {{0, 0}, {100, 80}, {-40, 80}, {60, 0}},  // a loop-like S
      {{5, 5}, {5.02, 5.05}, {9.98, 5.05}, {10, 5}},  // nearly flat: one line
  };
  for (const Case& c : cases) {
    potrace_dpoint_t points[2][3] = {{c.c1, c.c2, c.end}, {{0, 0}, {-10, -10}, c.start}};
    int tags[2] = {POTRACE_CURVETO, POTRACE_CORNER};
    potrace_path_t path{};
    path.curve.n = 2;
    path.curve.tag = tags;
    path.curve.c = points;
    Sink sink;
    raster_trace::flatten(&path, sink);
    ASSERT_GE(sink.lines.size(), 3u);
    const std::size_t curveLines = sink.lines.size() - 2;
    EXPECT_LT(curveLines, 200u) << "split far more than the error needs";
    if (c.c1.x == 5.02) { EXPECT_EQ(curveLines, 1u); }
    for (std::size_t i = 0; i + 1 < sink.lines.size(); ++i)
      EXPECT_EQ(joinKey(sink.lines[i].x2, sink.lines[i].y2), joinKey(sink.lines[i + 1].x1, sink.lines[i + 1].y1));
    EXPECT_EQ(joinKey(sink.lines.back().x2, sink.lines.back().y2), joinKey(c.start.x, c.start.y));
    EXPECT_EQ(joinKey(sink.lines[curveLines].x2, sink.lines[curveLines].y2), joinKey(-10, -10));
    // Every point of the curve lies within 0.1 of the lines, and the other way round.
    auto distanceToLines = [&](double x, double y) {
      double best = INFINITY;
      for (std::size_t i = 0; i < curveLines; ++i) {
        const DxfLine& l = sink.lines[i];
        const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((x - l.x1) * dx + (y - l.y1) * dy) / len2 : 0;
        t = std::fmax(0, std::fmin(1, t));
        best = std::fmin(best, std::hypot(l.x1 + t * dx - x, l.y1 + t * dy - y));
      }
      return best;
    };
    double worst = 0;
    for (int k = 0; k <= 2000; ++k) {
      const double t = k / 2000.0, s = 1 - t;
      const double x = s * s * s * c.start.x + 3 * s * s * t * c.c1.x + 3 * s * t * t * c.c2.x +
                       t * t * t * c.end.x;
      const double y = s * s * s * c.start.y + 3 * s * s * t * c.c1.y + 3 * s * t * t * c.c2.y +
                       t * t * t * c.end.y;
      worst = std::fmax(worst, distanceToLines(x, y));
    }
    EXPECT_LE(worst, 0.1 + 1e-9);
  }
}

// The inputs the fuzz target keeps trace without a fault (the sanitizer
// build checks every access); the seeds are images the tracer takes.
TEST_F(Vectorizer, SavedInputsTraceWithoutFault) {
  const std::vector<std::string> inputs = talvo_test::savedFuzzInputs("pnm_inputs");
  ASSERT_FALSE(inputs.empty());
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    const std::string output = dir_ + "/" + fs::path(path).stem().string() + ".dxf";
    talvo_test::traceImageInput(path, output);
  }
  EXPECT_TRUE(fs::exists(dir_ + "/colours.dxf")) << "the colour seed is an image the tracer takes";
}

}  // namespace
