// Reading the mass values of a drawing written through the writers: which
// entries give which records in the three runs, a simple wall with a door
// cut into it, elements (scaled, missing, outside the allowed folders,
// placing themselves) and a quantity file that cannot be written.
#include "../exchange_drawing.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "quantity_exchange.h"
#include "quantity_records.h"
#include "solid_writers.h"
#include "view_geometry.h"

#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_window_records.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using talvo_test::Bytes;

// One record as the output sees it.
struct Row {
  // A blank stands for a valid record, '*' for one that lacks an item its run needs, such as the
  // article.
  char mark;
  std::string article, quantity, label;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
  return out << "{'" << r.mark << "', " << r.article << ", " << r.quantity << ", " << r.label
             << "}";
}

std::string text(const char* field, std::size_t size) {
  return std::string(qm_field::within(field, size));
}

// Fixture around one path: the writers fill the drawing, run() lets _qmCad_ReadEntities write a
// quantity file and decodes it, rows() turns the records into text, and valid() keeps the unmarked
// ones. The same drawing can be measured again after entries were added or erased.
class MassReading : public talvo_test::ExchangeDrawing {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ExchangeDrawing::SetUp());
    for (auto& visible : zeichnung.layerVisible) visible = 1;
    // Elements placed from dir_ then lie in an allowed folder, while "../linie" leads out of it.
    qm_field::fillFixed(zeichnung.workDirectory[WORKDIR_PROJECTS], dir_.c_str());
    zeichnung.currentWindow = 1;  // element placements compose onto its matrices
    // The open drawing as the program names it once loaded.
    qm_field::fillFixed(talvosys.drawingDir, dir_.c_str());
    qm_field::fillFixed(talvosys.drawingName, "plan");
  }

  // Runs `mode` over the open drawing; the result and the decoded records.
  std::pair<long, std::vector<QuantityRecord>> run(short mode) {
    const std::string path = dir_ + "/cad_massen_ausgabe.mas";
    const long result = _qmCad_ReadEntities(nullptr, mode, path.c_str());
    const Bytes bytes = talvo_test::readBytes(path);
    // A remainder means a partly written record, which the loop below would pass over in silence.
    EXPECT_EQ(bytes.size() % kQuantityRecordSize, 0u);
    std::vector<QuantityRecord> records;
    for (std::size_t at = 0; at + kQuantityRecordSize <= bytes.size(); at += kQuantityRecordSize) {
      QuantityRecord r{};
      EXPECT_TRUE(decodeRecord(std::span(bytes).subspan(at, kQuantityRecordSize), r));
      records.push_back(r);
    }
    return {result, records};
  }

  // The result is 1 when records were written and 0 when the run found nothing to write, hence the
  // second argument for empty runs.
  std::vector<Row> rows(short mode, long expectedResult = 1) {
    const auto [result, records] = run(mode);
    EXPECT_EQ(result, expectedResult);
    std::vector<Row> out;
    for (const QuantityRecord& r : records)
      out.push_back({r.mark, text(r.article, sizeof r.article), text(r.quantity, sizeof r.quantity),
                     text(r.label, sizeof r.label)});
    return out;
  }

  // The valid records' article numbers and quantities.
  std::vector<std::pair<std::string, std::string>> valid(short mode, long expectedResult = 1) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Row& r : rows(mode, expectedResult))
      if (r.mark == ' ') out.emplace_back(r.article, r.quantity);
    return out;
  }

  static long addLine(float x1, float y1, float x2, float y2, const char* attribute,
                      std::uint8_t type = APPLICATION_NORMAL,
                      std::uint8_t layer = talvo_test::kLayer) {
    // functionaddnewline_lng has no parameter for the application type, so it is preset in
    // cadindex.
    cadindex.applicationType = type;
    return functionaddnewline_lng(x1, y1, 0, x2, y2, 0, layer, "black", "opaque", 1, 1, 1,
                                  attribute);
  }

  // A prism over the outline `corners` (z = 0) up to `height`; its record.
  static long addPrism(const std::vector<std::pair<float, float>>& corners, float height,
                       const char* sign, std::uint8_t type, const char* attribute = "") {
    std::vector<Corner> bottom, top;
    for (const auto& [x, y] : corners) {
      bottom.push_back({x, y, 0});
      top.push_back({x, y, height});
    }
    // Both faces have to exist first, as the solid refers to them by number. The sign "n" makes
    // the quantities negative: a 2 x 1 x 1 prism then measures -2.000.
    long lower = addFace(bottom, "", type), upper = addFace(top, "", type), solid = 0;
    addnewsolid(&lower, &upper, sign, type, attribute, &solid);
    EXPECT_GT(solid, 0);
    return solid;
  }

  // An element placing <folder>/<name> at the origin, scaled by `scale`.
  static long addElement(const std::string& folder, const std::string& name, float scale,
                         const char* items) {
    PlacementMatrix placement{};
    placement.values[0] = placement.values[5] = placement.values[10] = scale;
    placement.values[15] = 1;
    long n = 0;
    cadindex.applicationType = APPLICATION_NORMAL;
    addnewelement(folder.c_str(), name.c_str(), &placement, items, &n);
    EXPECT_GT(n, 0);
    return n;
  }

  // Writes drawing `name` beside the plan with `fill`, then opens the plan
  // again.
  template <typename Fill>
  void elementDrawing(const std::string& name, Fill fill) {
    // The plan is closed before `name` is filled and opened again afterwards, so that the caller's
    // next entries go into the plan.
    closecadfile();
    open(name);
    fill();
    closecadfile();
    open();
  }
};

// The lines with the articles "W", "E" and "Z" must leave no record: a wall line, an erased entry
// and one on a layer switched off.
TEST_F(MassReading, EntriesByRunMode) {
  addLine(0, 0, 4, 0, "lae=L;");
  addFace({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, "fla=F;umf=U;",
          APPLICATION_NORMAL_SURFACE);
  addFace({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}, "umf=O;", APPLICATION_OPEN_SURFACE);
  // For this unit cube the surface is 6, "of2" gives half of it, 3.000, and "mxl" the space
  // diagonal, √3 = 1.732.
  addPrism({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, "p", APPLICATION_NORMAL,
           "et=EG;vol=V;obf=S;of2=H;mxl=X;");
  addPrism({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 1, "n", APPLICATION_NORMAL, "vol=N;");
  addLine(0, 0, 9, 0, "lae=W;", APPLICATION_WALL_LINE);
  long erased = addLine(0, 0, 7, 0, "lae=E;");
  eraseindex(&erased);
  addLine(0, 0, 5, 0, "lae=Z;", APPLICATION_NORMAL, 3);
  zeichnung.layerVisible[3] = 0;

  struct Case {
    const char* what;
    short mode;
    std::vector<std::pair<std::string, std::string>> records;
  };
  // The open surface is closed by its writer: its perimeter is 2 + 1 + √5.
  const Case cases[] = {
      {"quantities",
       kMassRunQuantities,
       {{"L", "4.000"},
        {"F", "12.000"},
        {"U", "14.000"},
        {"O", "5.236"},
        {"V", "1.000"},
        {"S", "6.000"},
        {"H", "3.000"},
        {"X", "1.732"},
        {"N", "-2.000"}}},
      {"cubature: volumes with a floor", kMassRunCubature, {{"", "1.000"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(valid(c.mode), c.records);
  }
  const std::vector<Row> all = rows(kMassRunQuantities);
  // One for the line, two for the rectangle, one for the triangle and four for each prism. Fatal,
  // because fixed positions are read next.
  ASSERT_EQ(all.size(), 12u) << "every measured value writes a record";
  EXPECT_EQ(all[0], (Row{' ', "L", "4.000", "Länge"}));
  // The negative prism has a surface of 2 x (2 + 1 + 2) = 10, so its half is -5; the entry names
  // no "of2" article.
  EXPECT_EQ(all[10], (Row{'*', "", "-5.000", "Oberfläche/"})) << "no article: marked";
  EXPECT_EQ(rows(kMassRunAreas, 0), std::vector<Row>{}) << "no area piece";
}

TEST_F(MassReading, AreaPiecesCarryShapeAndMeasures) {
  addFace({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}},
          "wo=W1;et=EG;ra=Bad;f%=1;te=;*a=3.000;*b=4.000;*h=0.000;*p=12.000;*t=T;",
          APPLICATION_AREA_SURFACE);
  // The sign of the factor moves into the rule: -0.5 is recorded as "SUB" with factor 0.5. No
  // measures are given here, which shows whether those of the rectangle linger.
  addFace({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, "wo=W1;et=EG;ra=Bad;f%=-0.5;",
          APPLICATION_AREA_SURFACE);
  addFace({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}}, "fla=F;", APPLICATION_NORMAL_SURFACE);
  const auto [result, records] = run(kMassRunAreas);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(records.size(), 2u) << "area pieces only, one record each";
  const QuantityRecord& piece = records[0];
  EXPECT_EQ(text(piece.quantity, sizeof piece.quantity), "12.000");
  EXPECT_EQ(text(piece.rule, sizeof piece.rule), "ADD/T");
  EXPECT_EQ(text(piece.measureA, 12), "3.000");
  EXPECT_EQ(text(piece.measureB, 12), "4.000");
  EXPECT_EQ(text(piece.measureH, 12), "0.000");
  const QuantityRecord& plain = records[1];
  EXPECT_EQ(text(plain.rule, sizeof plain.rule), "SUB") << "no \"*t=\": a plain rule";
  EXPECT_EQ(text(plain.factor, sizeof plain.factor), "0.5");
  EXPECT_EQ(text(plain.measureA, 12), "") << "measures of the entry before are cleared";
}

// The wall the wall commands leave: an axis naming its side lines (4 and
// 4.2 long), its footprint and its solid, 2.5 high, all with the kinds'
// article keys numbered by kind.
constexpr const char* kWallKeys =
    "mli=10;mla=11;ml2=12;mfi=13;mfa=14;mf2=15;mvo=16;mbo=17;mln=54;mfl=55;";

// The door is cut out by extra negative records behind the wall's own. At 1 wide, 2.1 high and
// 0.24 thick it takes 2.1 from each side, 0.504 from the volume and, if it stands at the floor,
// 0.24 from the floor area.
TEST_F(MassReading, SimpleWallWithADoor) {
  struct Case {
    const char* what;
    const char* door;  // items of the door element; none without
    std::vector<std::pair<std::string, std::string>> added;
  };
  const Case cases[] = {
      {"the wall alone", nullptr, {}},
      {"door at the floor",
       "ofz=0;",
       {{"13", "-2.100"}, {"14", "-2.100"}, {"15", "-4.200"}, {"55", "-2.100"}, {"16", "-0.504"},
        {"17", "-0.240"}}},
      {"door above the floor",
       "ofz=0.8;",
       {{"13", "-2.100"}, {"14", "-2.100"}, {"15", "-4.200"}, {"55", "-2.100"}, {"16", "-0.504"}}},
  };
  elementDrawing("tuer", [] {
    addPrism({{0, 0}, {1, 0}, {1, 0.24f}, {0, 0.24f}}, 2.1f, "n", APPLICATION_NORMAL);
  });
  // The inner side is 4 long, the outer 4.2, and they lie 0.24 apart: the floor area is (4 + 4.2)
  // / 2 x 0.24 = 0.984, which at 2.5 high makes a volume of 2.460.
  const std::vector<std::pair<float, float>> footprint = {
      {0, 0}, {4.2f, 0}, {4.1f, 0.24f}, {0.1f, 0.24f}};
  const long outerSide = addLine(0, 0, 4.2f, 0, "", APPLICATION_WALL_LINE);
  const long innerSide = addLine(0.1f, 0.24f, 4.1f, 0.24f, "", APPLICATION_WALL_LINE);
  std::vector<Corner> floor;
  for (const auto& [x, y] : footprint) floor.push_back({x, y, 0});
  const long floorFace = addFace(floor, "", APPLICATION_WALL_LINE);
  const long solid = addPrism(footprint, 2.5f, "p", APPLICATION_WALL_LINE);
  // References in the axis items are entry numbers plus 3, so entry 1 would be written as 4. The
  // axis is added last because the numbers of the entries it names must be known.
  const std::string axisItems =
      "wz=2.5 2.5;>we=" + std::to_string(innerSide + 3) + " " + std::to_string(outerSide + 3) +
      ";>ws=" + std::to_string(floorFace + 3) + " 0;>wso=" + std::to_string(solid + 3) + ";" +
      kWallKeys;
  addLine(0, 0.12f, 4.2f, 0.12f, axisItems.c_str(), APPLICATION_WALL);
  // The centre length is the mean of both sides, 4.1, though the axis itself is drawn 4.2 long.
  // Keys 12 and 15 hold the sums over both sides, such as 10 + 10.5 = 20.5. The order of the rows
  // is that of the records in the file.
  const std::vector<std::pair<std::string, std::string>> wall = {
      {"10", "4.000"}, {"11", "4.200"}, {"12", "8.200"},  {"54", "4.100"},  {"17", "0.984"},
      {"16", "2.460"}, {"13", "10.000"}, {"14", "10.500"}, {"15", "20.500"}, {"55", "10.250"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.door != nullptr) {
      // The door carries the same keys as the wall, and its deductions appear under the same
      // articles; "stk=T;" adds a piece record ahead of them.
      const std::string items = std::string("wl=1;") + c.door + kWallKeys + "stk=T;";
      addElement(dir_, "tuer", 1, items.c_str());
    }
    std::vector<std::pair<std::string, std::string>> expected = wall;
    if (c.door != nullptr) expected.emplace_back("T", "1.000");
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    const std::vector<Row> all = rows(kMassRunQuantities);
    std::vector<std::pair<std::string, std::string>> got;
    for (const Row& r : all)
      if (r.mark == ' ') got.emplace_back(r.article, r.quantity);
    // The door's own solid writes unassigned records inside the element.
    EXPECT_EQ(got, expected);
    if (c.door != nullptr) {
      // The door is the entry written last; erasing it leaves the bare wall for the next case.
      long last = functiongetmaxrecords_lng();
      eraseindex(&last);
    }
  }
}

// A wall whose solid is a complex solid (the unit cube): its faces marked
// as inner, outer and floor face give the areas.
TEST_F(MassReading, ComplexWallFaces) {
  const auto& cube = talvo_test::unitCubeFaces();
  // Three of the six faces are marked, and the areas under 13, 14 and 17 come from them, 1.000
  // each.
  const char* const markers[] = {"b_area=1;", "", "s_area=5;", "", "s_area=2;", ""};
  std::vector<std::int32_t> faces;
  for (std::size_t i = 0; i < cube.size(); ++i)
    faces.push_back(
        static_cast<std::int32_t>(addFace(cube[i], markers[i], APPLICATION_WALL_LINE)));
  const ArrayDescriptor descriptor{
      1, sizeof(std::int32_t), {0, 1}, {0, static_cast<int>(faces.size())}, "faces"};
  const std::int32_t solid = functionaddnewksolid_lng(
      nullptr, &descriptor, faces.data(), static_cast<short>(faces.size()), "p", 3, "");
  ASSERT_GT(solid, 0);
  const long outerSide = addLine(0, 0, 1, 0, "", APPLICATION_WALL_LINE);
  const long innerSide = addLine(0, 1, 1, 1, "", APPLICATION_WALL_LINE);
  // There is no ">ws=" here: the floor area comes from a marked face, and its record follows the
  // side areas instead of preceding the volume.
  const std::string axisItems = "wz=1 1;>we=" + std::to_string(innerSide + 3) + " " +
                                std::to_string(outerSide + 3) + ";>wso=" +
                                std::to_string(solid + 3) + ";" + kWallKeys;
  addLine(0, 0.5f, 1, 0.5f, axisItems.c_str(), APPLICATION_WALL);
  const std::vector<std::pair<std::string, std::string>> lengths = {
      {"10", "1.000"}, {"11", "1.000"}, {"12", "2.000"}, {"54", "1.000"}, {"16", "1.000"}};
  auto expected = lengths;
  expected.insert(expected.end(), {{"13", "1.000"}, {"14", "1.000"}, {"15", "2.000"},
                                   {"55", "1.000"}, {"17", "1.000"}});
  EXPECT_EQ(valid(kMassRunQuantities), expected);

}

// The piece count of an element is recorded even when its drawing is not read: E, F, P and S each
// give 1.000. The line inside "linie" alone adds a length, 4 x 2 = 8.000.
TEST_F(MassReading, ElementsScaledMissingRefusedOrPlacingThemselves) {
  elementDrawing("linie", [] { addLine(0, 0, 4, 0, "lae=L;"); });
  addElement(dir_, "linie", 2, "stk=E;");
  addElement(dir_, "fehlt", 1, "stk=F;");
  addElement(dir_, "../linie", 1, "stk=P;");
  // Following this one would read the plan inside itself without end, so it must add nothing
  // beyond its piece record.
  addElement(dir_, "plan", 1, "stk=S;");
  testing::internal::CaptureStdout();
  const std::vector<std::pair<std::string, std::string>> got = valid(kMassRunQuantities);
  const std::string shown = testing::internal::GetCapturedStdout();
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"E", "1.000"}, {"L", "8.000"}, {"F", "1.000"}, {"P", "1.000"}, {"S", "1.000"}};
  EXPECT_EQ(got, expected);
  for (const std::string& path : {dir_ + "/fehlt.iii", dir_ + "/../linie.iii"}) {
    const std::string message =
        "Das Element " + path + " wird nicht in der Massenberechnung gefunden.";
    EXPECT_NE(shown.find(message), std::string::npos) << shown;
  }
  // Levels entered for nested drawings have to be left again, also after an element that failed,
  // or the next run would start inside an element.
  EXPECT_EQ(talvosys.matrixLevel, 0);
  EXPECT_EQ(talvosys.nestingLevel, 0);
  EXPECT_EQ(valid(kMassRunCubature, 0), (std::vector<std::pair<std::string, std::string>>{}));
}

TEST_F(MassReading, AQuantityFileThatCannotBeMadeIsReported) {
  addLine(0, 0, 4, 0, "lae=L;");
  // A plain file stands where the folder of the quantity file should be.
  std::FILE* blocker = std::fopen((dir_ + "/fehlt").c_str(), "w");
  ASSERT_NE(blocker, nullptr);
  std::fclose(blocker);
  const std::string path = dir_ + "/fehlt/cad_massen_ausgabe.mas";
  // The path leads through a plain file, so neither the folder nor the quantity file can be made,
  // and the result is -1 instead of 0 or 1.
  EXPECT_EQ(_qmCad_ReadEntities(nullptr, kMassRunQuantities, path.c_str()), -1);
  EXPECT_NE(traced().find(dir_ + "/fehlt"), std::string::npos) << traced();
}

}  // namespace
