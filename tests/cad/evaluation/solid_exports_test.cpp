// The STL and solid DXF exports of triangulated drawings, read back by the
// programs they are written for: admesh checks the STL solid (closed,
// consistently wound, outward, its volume), ezdxf reads and audits the DXF.
// Targets that cannot be written are reported and leave nothing behind.
#include "drawing_test.h"
#include "solid_volume.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "work_shapes.h"

#include "derived_views.h"
#include "drawing_records.h"
#include "hidden_records.h"
#include "record_io.h"
#include "solid_files.h"
#include "solid_writers.h"

#include "qm_parameters.h"
#include "qm_process.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace solid_exports_test {

namespace fs = std::filesystem;

class SolidExports : public talvo_test::KernelArraysDrawingTest {
 protected:
  SolidExports() : KernelArraysDrawingTest(0, 4) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(KernelArraysDrawingTest::SetUp());
    open();
    zeichnung.currentWindow = 1;  // the triangulation's plane frames use its matrices
    talvosys.VirtuellerLinienSpeicher = 64;
    for (auto& shown : zeichnung.layerVisible) shown = 1;
    tmp_ = dir_ + "/tmp";
    out_ = dir_ + "/out";
    fs::create_directories(tmp_);
    fs::create_directories(out_);
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  tmp_.c_str());
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "plan");
  }

  // The box as a simple solid over two rectangles, their corners counter-
  // clockwise seen from above, or clockwise.
  static void box(float x0, float y0, float z0, float x1, float y1, float z1,
                  const std::string& attribute = "", bool clockwise = false,
                  const char* sign = "p") {
    const auto rectangle = [&](float z) {
      return clockwise ? talvo_test::writeOutline(
                             {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}},
                             APPLICATION_NORMAL_SURFACE)
                       : talvo_test::writeOutline(
                             {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}},
                             APPLICATION_NORMAL_SURFACE);
    };
    long bottom = rectangle(z0), top = rectangle(z1), solid = 0;
    addnewsolid(&bottom, &top, sign, APPLICATION_NORMAL, attribute.c_str(), &solid);
  }
  bool triangulate() const {
    return qmCAD_CreateTriangulateSolidFile(nullptr, tmp_.c_str(), "plan_tria");
  }
  bool stl(const char* set = "plan_tria") const {
    return solid2stl(nullptr, tmp_.c_str(), set, out_.c_str(), "haus");
  }
  bool dxf() const { return solid2dxf(nullptr, tmp_.c_str(), "plan_tria", out_.c_str(), "haus"); }
  std::vector<std::string> outEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out_)) names.push_back(e.path().filename());
    return names;
  }

  std::string tmp_, out_;

  // A triangle of the entry `entry`, its corners in their turn.
  struct Triangle {
    std::uint32_t entry;
    std::array<std::array<float, 3>, 3> corner;
  };
  // Writes the triangles as the solid set "dreiecke" of the work folder, as
  // the triangulation leaves one: a face of three edges each, in order,
  // then the end mark, and the extent in the header.
  void writeTriangleSet(const std::vector<Triangle>& triangles) const {
    killsolidfile(tmp_.c_str(), "dreiecke");
    opensolidfile(tmp_.c_str(), "dreiecke");
    const record_io::Stop stop{"solid_exports_test", "writeTriangleSet", __LINE__};
    PlaneFileHeader header{static_cast<std::int32_t>(triangles.size() + 1), 1e4F, 1e4F, 1e4F,
                           -1e4F, -1e4F, -1e4F};
    std::int32_t edge = 1;
    const auto writePlane = [&](std::size_t n, const PlaneRecord& face) {
      record_io::seek(hidden.solidPlanes,
                      static_cast<long>(kPlaneFileHeaderSize + n * kPlaneRecordSize), stop);
      record_io::write<kPlaneRecordSize>(hidden.solidPlanes, face, stop);
    };
    for (std::size_t n = 0; n < triangles.size(); ++n) {
      PlaneRecord face{};
      face.solidId = triangles[n].entry;
      face.edgeCount = 3;
      face.firstEdge = edge;
      for (int k = 0; k < 3; ++k, ++edge) {
        const auto& p = triangles[n].corner[static_cast<std::size_t>(k)];
        const auto& q = triangles[n].corner[static_cast<std::size_t>((k + 1) % 3)];
        EdgeRecord e{};
        e.x1 = p[0], e.y1 = p[1], e.z1 = p[2];
        e.x2 = q[0], e.y2 = q[1], e.z2 = q[2];
        e.nextEdge = k < 2 ? edge + 1 : 0;
        record_io::seek(hidden.solidEdges, static_cast<long>((edge - 1) * kEdgeRecordSize), stop);
        record_io::write<kEdgeRecordSize>(hidden.solidEdges, e, stop);
        header.minX = std::min(header.minX, p[0]), header.maxX = std::max(header.maxX, p[0]);
        header.minY = std::min(header.minY, p[1]), header.maxY = std::max(header.maxY, p[1]);
        header.minZ = std::min(header.minZ, p[2]), header.maxZ = std::max(header.maxZ, p[2]);
      }
      writePlane(n, face);
    }
    PlaneRecord end{};
    end.flags = PLANE_END_MARK;
    writePlane(triangles.size(), end);
    record_io::seek(hidden.solidPlanes, 0, stop);
    record_io::write<kPlaneFileHeaderSize>(hidden.solidPlanes, header, stop);
    closesolidfile();
  }
  // The box [lo, hi] of the entry as twelve triangles wound outward.
  static std::vector<Triangle> boxTriangles(std::uint32_t entry, const talvo_test::Point3& lo,
                                            const talvo_test::Point3& hi) {
    std::vector<Triangle> triangles;
    for (const talvo_test::Face& face : talvo_test::box(lo, hi)) {
      std::array<std::array<float, 3>, 4> c{};
      for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < 3; ++k) c[i][k] = static_cast<float>(face[0][i][k]);
      triangles.push_back({entry, {c[0], c[1], c[2]}});
      triangles.push_back({entry, {c[0], c[2], c[3]}});
    }
    return triangles;
  }
  static void turn(Triangle& t) { std::swap(t.corner[1], t.corner[2]); }

  // admesh's report on the STL file, each run of blanks made one.
  std::string admeshReport() const {
    const QmProcessResult checked = qm_LaunchProgram(
        {"admesh", "--exact", "--normal-directions", "--normal-values", out_ + "/haus.stl"});
    EXPECT_EQ(checked.status, 0);
    std::string report;
    for (const std::string& line : checked.lines) {
      for (const char c : line)
        if (c != ' ' || report.empty() || report.back() != ' ') report += c;
      report += "\n";
    }
    return report;
  }
  // A closed solid of 12 facets, wound consistently and outward, of that
  // volume.
  void expectClosedOutward(const char* volume) const {
    const std::string report = admeshReport();
    for (const std::string& expected :
         {std::string("Number of facets : 12 12\n"), std::string("Total disconnected facets : 0 0\n"),
          std::string("Backwards edges : 0\n"), std::string("Normals fixed : 0\n"),
          std::string("Facets reversed : 0\n"), "Volume : " + std::string(volume) + "\n"})
      EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;
  }
};

TEST_F(SolidExports, StlOfABoxIsAClosedOutwardSolid) {
  box(2, 2, 0, 4, 6, 3);
  ASSERT_TRUE(triangulate()) << traced();
  ASSERT_TRUE(stl()) << traced();
  const std::string text = talvo_test::readFile(out_ + "/haus.stl");
  EXPECT_EQ(text.rfind("solid haus\n facet normal ", 0), 0U);
  EXPECT_EQ(text.substr(text.size() - 14), "endsolid haus\n");
  EXPECT_EQ(talvo_test::occurrences(text, " facet normal "), 12U);
  EXPECT_NE(text.find("\n  vertex -1.000000 -2.000000 -1.500000\n"), std::string::npos);
  EXPECT_EQ(outEntries(), std::vector<std::string>{"haus.stl"}) << "no temporary file left";
  expectClosedOutward("24.000000");

  // The set before triangulation has only four-edge faces: none is written.
  ASSERT_TRUE(stl("plan")) << traced();
  EXPECT_EQ(talvo_test::occurrences(talvo_test::readFile(out_ + "/haus.stl"), "facet"), 0U);
}

// Outlines drawn the other way round, and a void box of its own: every solid
// is written closed, consistently wound and outward.
TEST_F(SolidExports, StlSolidsAreWoundOutwardWhateverTheirOutlinesAndSign) {
  box(0, 0, 0, 1, 2, 3, "", true);
  ASSERT_TRUE(triangulate()) << traced();
  ASSERT_TRUE(stl()) << traced();
  expectClosedOutward("6.000000");

  // A void box beside it is a solid of its own, turned outward too.
  box(5, 0, 0, 6, 1, 1, "", false, "n");
  ASSERT_TRUE(triangulate()) << traced();
  ASSERT_TRUE(stl()) << traced();
  const std::string report = admeshReport();
  const std::size_t volume = report.find("Volume : ");
  ASSERT_NE(volume, std::string::npos) << report;
  EXPECT_NEAR(std::stod(report.substr(volume + 9)), 7.0, 1e-4) << report;
  EXPECT_NE(report.find("Backwards edges : 0\n"), std::string::npos) << report;
}

TEST_F(SolidExports, NothingIsCutAwayAbove1000Metres) {
  box(0, 0, 1500, 1, 1, 1501);
  ASSERT_TRUE(triangulate()) << traced();
  ASSERT_TRUE(stl()) << traced();
  EXPECT_EQ(talvo_test::occurrences(talvo_test::readFile(out_ + "/haus.stl"), " facet normal "),
            12U);
}

// Triangles of a solid that arrive wound the other way than their
// neighbours are turned by the walk over the shared edges, and a solid that
// arrives wound inward is turned over whole: the written box is closed,
// consistently wound and outward, whichever triangles came turned.
TEST_F(SolidExports, StlTurnsTrianglesThatArriveWoundTheOtherWay) {
  struct Case {
    const char* name;
    bool (*turned)(std::size_t);
  };
  const Case cases[] = {
      {"every other triangle", [](std::size_t n) { return n % 2 == 1; }},
      {"the first only", [](std::size_t n) { return n == 0; }},
      {"all but the first", [](std::size_t n) { return n > 0; }},
      {"all: the box wound inward", [](std::size_t) { return true; }},
      {"the triangles of three faces", [](std::size_t n) { return n % 4 < 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Triangle> triangles = boxTriangles(3, {1, 1, 1}, {2, 3, 5});
    for (std::size_t n = 0; n < triangles.size(); ++n)
      if (c.turned(n)) turn(triangles[n]);
    writeTriangleSet(triangles);
    const int shown = qmVw_LastInformationWindowCall().calls;
    ASSERT_TRUE(stl("dreiecke")) << traced();
    expectClosedOutward("8.000000");
    EXPECT_EQ(qmVw_LastInformationWindowCall().calls, shown) << "nothing was left out";
  }
}

// Parts that are not closed are left out, and the user is told how many
// triangles of which entries: a flat square (an edge of one triangle) and a
// tetrahedron with a tent of a second entry over one of its faces (each
// edge of that face shared by three triangles). The closed box beside them
// is written.
TEST_F(SolidExports, StlLeavesOutOpenPartsAndSaysWhich) {
  std::vector<Triangle> triangles = boxTriangles(5, {0, 0, 0}, {1, 1, 1});
  const std::array<float, 3> a{4, 0, 0}, b{6, 0, 0}, c{5, 2, 0}, d{5, 1, 2}, e{5, 1, -2};
  triangles.push_back({9, {a, c, b}});
  triangles.push_back({9, {a, b, d}});
  triangles.push_back({9, {b, c, d}});
  triangles.push_back({9, {c, a, d}});
  triangles.push_back({10, {a, b, e}});
  triangles.push_back({10, {b, c, e}});
  triangles.push_back({10, {c, a, e}});
  triangles.push_back({7, {{{0, 0, 3}, {1, 0, 3}, {1, 1, 3}}}});
  triangles.push_back({7, {{{0, 0, 3}, {1, 1, 3}, {0, 1, 3}}}});
  writeTriangleSet(triangles);
  const std::size_t mark = talvo_test::traceMark();
  ASSERT_TRUE(stl("dreiecke")) << traced();
  expectClosedOutward("1.000000");

  const InformationWindowCall& shown = qmVw_LastInformationWindowCall();
  EXPECT_EQ(shown.title, "STL");
  EXPECT_EQ(shown.heading, "STL: 9 Dreiecke offener Flächen oder Körper wurden nicht geschrieben.");
  EXPECT_EQ(shown.modal, 0) << "the export does not wait for the user";
  const std::string parts = "Einträge 9, 10: 7 Dreiecke\nEintrag 7: 2 Dreiecke";
  EXPECT_EQ(talvo_test::compoundText(shown.text), parts);
  EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), shown.heading + "\n" + parts))
      << talvo_test::traceSince(mark);
}

TEST(StlNormals, ComponentsAreTruncatedTowardZero) {
  struct Case {
    double value;
    const char* written;
  };
  const Case cases[] = {{0.99999, "0.999000"}, {-0.0004, "0.000000"}, {-0.99999, "-0.999000"},
                        {1.0, "1.000000"}, {0.0015, "0.001000"}};
  for (const Case& c : cases) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", stlNormalComponent(c.value));
    EXPECT_STREQ(text, c.written) << c.value;
  }
}

TEST_F(SolidExports, DxfPolylinesAreReadAndAuditedByEzdxf) {
  box(2, 2, 0, 4, 6, 3);
  box(10, 0, 0, 11, 1, 1, "txt=Holz-eiche 1,0,1,1,0,0,0,0,0,0,0,0,0,0,0;");
  ASSERT_TRUE(triangulate()) << traced();
  ASSERT_TRUE(dxf()) << traced();
  const std::string path = out_ + "/haus.dxf";
  const std::string text = talvo_test::readFile(path);
  EXPECT_EQ(text.substr(text.size() - 6), "0\nEOF\n") << "ends with EOF";
  const char* script =
      "import sys, collections, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "auditor = doc.audit()\n"
      "print('errors', len(auditor.errors), 'fixes', len(auditor.fixes))\n"
      "print('extmin', *[round(v, 3) for v in doc.header['$EXTMIN']])\n"
      "print('extmax', *[round(v, 3) for v in doc.header['$EXTMAX']])\n"
      "layers = collections.Counter()\n"
      "for e in doc.modelspace():\n"
      "    if e.dxftype() == 'POLYLINE' and e.is_closed and len(e.vertices) == 3:\n"
      "        layers[e.dxf.layer] += 1\n"
      "    else:\n"
      "        print('other', e.dxftype())\n"
      "for name in sorted(layers): print('layer', name, layers[name])\n";
  const QmProcessResult read = qm_LaunchProgram({"/usr/bin/python3", "-c", script, path});
  ASSERT_EQ(read.status, 0) << text.substr(0, 2000);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"errors 0 fixes 0", "extmin 200.0 0.0 0.0",
                                                  "extmax 1100.0 600.0 300.0",
                                                  "layer HOLZEICHE1 12", "layer WHITE_F2 12"}));
  EXPECT_NE(text.find("\n10\n200.000000\n20\n200.000000\n30\n0.000000\n"), std::string::npos)
      << "vertices in centimetres";

  struct Case {
    const char* name;
    const char* layer;
  };
  const Case cases[] = {{"Holz-eiche 1", "HOLZEICHE1"}, {"a_b9", "A_B9"}, {"- .", ""}};
  for (const Case& c : cases) EXPECT_STREQ(functionfilter4dxf_str(c.name), c.layer) << c.name;
}

// A folder that cannot be written, and a write that fails on the way: the
// failure is reported, the program goes on, an older file stays and no
// temporary file is left.
TEST_F(SolidExports, FailuresAreReportedAndLeaveTheOlderFile) {
  box(2, 2, 0, 4, 6, 3);
  ASSERT_TRUE(triangulate()) << traced();
  for (const char* name : {"haus.stl", "haus.dxf"}) talvo_test::writeFile(out_ + "/" + name, "alt");

  fs::permissions(out_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(stl());
  EXPECT_FALSE(dxf());
  fs::permissions(out_, fs::perms::owner_all);
  for (const char* name : {"haus.stl", "haus.dxf"})
    EXPECT_NE(traced().find("Die Zieldatei " + out_ + "/" + name + " lässt sich nicht öffnen."),
              std::string::npos)
        << traced();

  // Files may grow to 1000 bytes: the write fails on the way.
  const talvo_test::ChildResult child = talvo_test::runInChild([this] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{1000, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const bool stlWritten = stl(), dxfWritten = dxf();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::printf("stl %d dxf %d\n", stlWritten ? 1 : 0, dxfWritten ? 1 : 0);
    std::fflush(stdout);
  });
  EXPECT_EQ(child.status, 0) << child.err;
  EXPECT_NE(child.out.find("stl 0 dxf 0"), std::string::npos) << child.out << child.err;
  for (const char* name : {"haus.stl", "haus.dxf"})
    EXPECT_EQ(talvo_test::readFile(out_ + "/" + name), "alt") << name;
  EXPECT_EQ(outEntries().size(), 2U) << "no temporary file left";
  EXPECT_TRUE(stl()) << "the program goes on";
}

}  // namespace solid_exports_test
