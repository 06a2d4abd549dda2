// The bytes of every 3D export of one fixed model, held against the bytes
// these exports wrote when the model was first made (a hash and a length
// per file): the STL and solid DXF of the triangulated set, and the
// renderer, MGF and VRML scenes. The model has boxes of uneven sizes, two
// boxes sharing a face, a turned box far from the origin, a textured box, a
// coloured one, a void cutting a box and a flat surface with openings; the
// work files use pages of 64 records, so that the readers cross pages.
// Only the lines naming the program version, the build date, the drawing
// and the time of the run are left out of the comparison.
#include "decimal_comma.h"
#include "scene_drawing.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "derived_views.h"
#include "drawing_records.h"
#include "render_scene.h"
#include "scene_writers.h"
#include "solid_writers.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A namespace of its own: the tests may be built in unity batches.
namespace export_bytes_test {

using Corners = std::vector<std::array<float, 3>>;

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The text without the lines that change from run to run: the program
// version and build date, the drawing's name with the date and time, the
// DXF comment's date and time.
std::string withoutRunLines(const std::string& text) {
  static const char* const kRunLines[] = {"// talvo->povray filter ", "// Modell: ",
                                          "# talvo->mgf filter ",     "# Modell: ",
                                          " DATUM         : ",        " ZEIT          : "};
  std::string kept;
  std::size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string current = text.substr(start, end - start);
    bool dropped = text.rfind("#VRML V1.0 ascii\n", 0) == 0 && line >= 2 && line <= 4;
    for (const char* prefix : kRunLines) dropped = dropped || current.rfind(prefix, 0) == 0;
    kept += dropped ? std::string("<run>\n") : current;
    start = end;
    ++line;
  }
  return kept;
}

struct Expected {
  const char* file;
  std::size_t size;
  std::uint64_t hash;
};

class ExportedBytes : public talvo_test::SceneDrawingTest {
 protected:
  // A solid over two outlines with the sign and attribute, its faces filled
  // with `fill`; the drawing's extent widened to its corners.
  void solid(const Corners& bottom, const Corners& top, const char* sign = "p",
             const std::string& attribute = "", const char* fill = "") {
    long low = talvo_test::writeOutline(bottom, APPLICATION_NORMAL_SURFACE, true, fill);
    long high = talvo_test::writeOutline(top, APPLICATION_NORMAL_SURFACE, true, fill);
    long made = 0;
    addnewsolid(&low, &high, sign, APPLICATION_NORMAL, attribute.c_str(), &made);
    for (const Corners* outline : {&bottom, &top})
      for (const auto& p : *outline) widen(p);
  }
  static Corners rectangle(float x0, float y0, float x1, float y1, float z) {
    return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  }
  void cuboid(float x0, float y0, float z0, float x1, float y1, float z1, const char* sign = "p",
              const std::string& attribute = "", const char* fill = "") {
    solid(rectangle(x0, y0, x1, y1, z0), rectangle(x0, y0, x1, y1, z1), sign, attribute, fill);
  }

  void writeModel() {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        cuboid(3.0f * i, 2.0f * j, 0, 3.0f * i + 1 + 0.25f * i, 2.0f * j + 1 + 0.125f * j,
               1 + 0.5f * static_cast<float>(i + j));
    cuboid(12, 0, 0, 13, 1, 2);  // two boxes sharing a face
    cuboid(13, 0, 0, 14, 1, 2);
    cuboid(16, 0, 0, 17, 1, 1, "p", "txt=Holz-eiche 1,0,1,1,0,0,0,0,0,0,0,0,0,0,0;");
    cuboid(18, 0, 0, 19.5f, 0.75f, 1.25f, "p", "", "red");
    cuboid(8, 8, 0, 11, 8.3f, 2.4f);  // a wall with a void through it
    cuboid(9, 7.9f, 0.5f, 10, 8.4f, 1.8f, "n");
    Corners turned[2];
    const float angle = 0.5235988f, cx = 1234.567f, cy = 89.125f;
    for (int level = 0; level < 2; ++level)
      for (int k = 0; k < 4; ++k) {
        const float u = (k == 1 || k == 2) ? 1.5f : 0, v = k >= 2 ? 0.7f : 0;
        turned[level].push_back({cx + u * std::cos(angle) - v * std::sin(angle),
                                 cy + u * std::sin(angle) + v * std::cos(angle),
                                 0.3f + 1.1f * static_cast<float>(level)});
      }
    solid(turned[0], turned[1]);
    talvo_test::writeSquares({{20, 0, 4}, {20.5f, 0.5f, 1}, {22, 2, 1.25f}});
    widen({20, 0, 0});
    widen({24, 4, 0});
  }

  std::string file(const std::string& name) const {
    return withoutRunLines(talvo_test::readFile(out_ + "/" + name));
  }
};

TEST_F(ExportedBytes, EveryExportWritesTheBytesItWroteBefore) {
  writeModel();
  ASSERT_TRUE(qmCAD_CreateTriangulateSolidFile(nullptr, tmp_.c_str(), "plan_tria")) << traced();
  ASSERT_TRUE(solid2stl(nullptr, tmp_.c_str(), "plan_tria", out_.c_str(), "haus")) << traced();
  ASSERT_TRUE(solid2dxf(nullptr, tmp_.c_str(), "plan_tria", out_.c_str(), "haus")) << traced();
  const struct {
    short mode;
    const char* extension;
  } scenes[] = {{SCENE_RENDERER, ".lum"}, {SCENE_MGF, ".mgf"}, {SCENE_VRML, ".wrl"}};
  for (const auto& scene : scenes)
    ASSERT_EQ(_qmCad_GenerateRenderFile(nullptr, out_.c_str(), "szene", scene.extension,
                                        scene.mode),
              1)
        << scene.extension << "\n" << traced();

  const Expected expected[] = {
      {"haus.stl", 37441, 0x0e04f1efd36cd28cull},  {"haus.dxf", 38441, 0xb404972a93f7f3baull},
      {"szene.lum", 19544, 0x4667b9497cc5e324ull}, {"szene.mgf", 19359, 0xd70636695cce9151ull},
      {"szene.wrl", 12317, 0x642711ab0c8f3bceull},
  };
  for (const Expected& e : expected) {
    const std::string bytes = file(e.file);
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, fnv1a(bytes));
    EXPECT_EQ(bytes.size(), e.size) << e.file << " " << hash;
    char wanted[24];
    std::snprintf(wanted, sizeof wanted, "%016" PRIx64, e.hash);
    EXPECT_STREQ(hash, wanted) << e.file;
  }
  // The same model exported again gives the same bytes.
  const std::string first = file("haus.stl");
  ASSERT_TRUE(solid2stl(nullptr, tmp_.c_str(), "plan_tria", out_.c_str(), "haus"));
  EXPECT_TRUE(file("haus.stl") == first);
}

// Under a decimal comma the solid DXF keeps "." in every number, as its
// frame does: its bytes are those written in the "C" locale. The STL file
// takes the comma as fprintf took it: every point of the "C" locale's file,
// all of them decimal points, becomes a comma.
TEST_F(ExportedBytes, UnderADecimalCommaTheSolidDxfKeepsItsPointsAndTheStlTakesTheComma) {
  cuboid(0.25f, 0.5f, 0, 1.75f, 2.125f, 1.5f);
  cuboid(1234.5f, 0, 0, 1235.75f, 0.375f, 2.5f);
  ASSERT_TRUE(qmCAD_CreateTriangulateSolidFile(nullptr, tmp_.c_str(), "plan_tria")) << traced();
  const auto exported = [&](const char* extension) {
    const bool made = std::string(extension) == ".dxf"
                          ? solid2dxf(nullptr, tmp_.c_str(), "plan_tria", out_.c_str(), "haus")
                          : solid2stl(nullptr, tmp_.c_str(), "plan_tria", out_.c_str(), "haus");
    EXPECT_TRUE(made) << extension << "\n" << traced();
    return file(std::string("haus") + extension);
  };
  const std::string dxf = exported(".dxf");
  std::string stl = exported(".stl");
  const talvo_test::DecimalCommaScope comma;
  TALVO_REQUIRE_DECIMAL_COMMA(comma);
  EXPECT_NE(dxf.find("\n0\nVERTEX\n10\n"), std::string::npos);
  EXPECT_TRUE(exported(".dxf") == dxf);
  ASSERT_NE(stl.find("  vertex -617.750000 -0.562500 "), std::string::npos) << stl.substr(0, 400);
  std::replace(stl.begin(), stl.end(), '.', ',');
  EXPECT_TRUE(exported(".stl") == stl);
}

}  // namespace export_bytes_test
