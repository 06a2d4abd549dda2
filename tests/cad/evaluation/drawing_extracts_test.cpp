// Group and text extracts into a new drawing on disk: which entries go
// along, that every reference between the copied records points to the new
// record numbers, and what a full disk leaves out.
#include "construction_drawing.h"
#include "frame_drawing.h"
#include "small_disk.h"
#include "wall_fixture.h"
#include "talvo_test.h"
#include "work_shapes.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "construction_commands.h"
#include "derived_views.h"
#include "entity_writers.h"
#include "solid_writers.h"

#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_vdisk.h"
#include "qm_window_records.h"
#include "qm_windows.h"
#include "record_io.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using talvo_test::Bytes;
using talvo_test::FixtureIndexRecord;

class DrawingExtracts : public talvo_test::ConstructionDrawing {
 protected:
  static long line(float x1, float y1, float x2, float y2, std::uint8_t applicationType,
                   short layer = 1, const char* attribute = "") {
    cadindex.applicationType = applicationType;
    return functionaddnewline_lng(x1, y1, 0, x2, y2, 0, layer, "black", "black", 1, 1, 1,
                                  attribute);
  }
  // Six unrelated lines, then a wall: axis 7, side lines 8 and 9; with a
  // body the side surfaces 10 and 11 and the simple solid 12.
  static void writeWall(bool withBody) {
    for (int k = 0; k < 6; ++k) ASSERT_EQ(line(0, 5.0f + k, 1, 5.0f + k, APPLICATION_NORMAL), k + 1);
    ASSERT_EQ(line(0, 0, 1, 0, APPLICATION_WALL), 7);
    ASSERT_EQ(line(0, -0.1f, 1, -0.1f, APPLICATION_WALL_LINE, 1, "te=seite;"), 8);
    ASSERT_EQ(line(0, 0.1f, 1, 0.1f, APPLICATION_WALL_LINE), 9);
    long axis = 7;
    if (!withBody) {
      ASSERT_NE(addnewattribut(nullptr, &axis, ">we=11 12;ww=-0.1 0.1;"), 0);
      return;
    }
    ASSERT_TRUE(talvo_test::writeSimpleWallBody(10));
    ASSERT_NE(addnewattribut(nullptr, &axis, ">we=11 12;>ws=13 14;>wso=15;ww=-0.1 0.1;"), 0);
  }

  std::string path(const char* extension) const { return dir_ + "/auszug." + extension; }
  long extractedCount() {
    vdisk_fflushall();
    const auto size = static_cast<long>(std::filesystem::file_size(path("iii")));
    return (size - 55) / 23;
  }
  FixtureIndexRecord extracted(long n) {
    vdisk_fflushall();
    return talvo_test::parseIndexRecord(talvo_test::readBytes(path("iii")), n);
  }
  std::string extractedText(long n) {
    const FixtureIndexRecord r = extracted(n);
    if (r.attributeOffset <= 0 || r.attributeLength <= 0) return "";
    const Bytes file = talvo_test::readBytes(path("ddd"));
    return std::string(file.begin() + r.attributeOffset,
                       file.begin() + r.attributeOffset + r.attributeLength);
  }
  talvo_test::FixtureLine extractedLine(long n) {
    return talvo_test::parseLine(talvo_test::readBytes(path("ddd")),
                                 static_cast<std::size_t>(extracted(n).dataOffset));
  }
  static void readAttributeOf(long n) {
    ASSERT_NE(functionreadindex_short(&n), 0);
    readattribut();
  }
  long groupExtract() {
    long count = 0;
    extractgruppe(nullptr, dir_.c_str(), "auszug", &count);
    return count;
  }
};

// A grouped wall axis takes its side lines and body along, whether they
// are grouped or not, and its text names the new records.
TEST_F(DrawingExtracts, WallAxisTakesItsPartsRenumbered) {
  struct Case {
    const char* name;
    bool withBody;
    long records;
    std::vector<std::string> axisItems;
  };
  const Case cases[] = {
      {"2D wall", false, 3, {">we=5 6;"}},
      {"wall with a simple solid", true, 6, {">we=5 6;", ">wso=7;", ">ws=8 9;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path("iii"));
    closecadfile();
    killcadfile(dir_.c_str(), "plan");
    open();
    ASSERT_NO_FATAL_FAILURE(writeWall(c.withBody));
    ASSERT_NO_FATAL_FAILURE(select(7));
    EXPECT_EQ(groupExtract(), -1);
    ASSERT_EQ(extractedCount(), c.records);
    const std::string axis = extractedText(1);
    for (const std::string& item : c.axisItems)
      EXPECT_NE(axis.find(item), std::string::npos) << axis;
    EXPECT_NE(axis.find("ww=-0.1 0.1;"), std::string::npos) << axis;
    EXPECT_EQ(extracted(1).applicationType, APPLICATION_WALL);
    EXPECT_EQ(extracted(1).flags & INDEX_SELECTED, 0);
    EXPECT_EQ(extracted(2).applicationType, APPLICATION_WALL_LINE);
    EXPECT_FLOAT_EQ(extractedLine(2).start[1], -0.1f);
    EXPECT_FLOAT_EQ(extractedLine(3).start[1], 0.1f);
    // The side line's own text goes along as a copy in the new drawing.
    EXPECT_EQ(extractedText(2), "te=seite;");
    if (c.withBody) {
      EXPECT_EQ(extracted(4).geometryKind, GEOMETRY_SOLID);
      const Bytes data = talvo_test::readBytes(path("ddd"));
      const auto at = static_cast<std::size_t>(extracted(4).dataOffset);
      EXPECT_EQ(talvo_test::getI32(data, at + 10), 8);
      EXPECT_EQ(talvo_test::getI32(data, at + 14), 9);
      EXPECT_EQ(extracted(5).geometryKind, GEOMETRY_SURFACE);
      EXPECT_EQ(extracted(6).geometryKind, GEOMETRY_SURFACE);
    }
    // The drawing the group came from is as it was.
    EXPECT_EQ(functiongetmaxrecords_lng(), c.withBody ? 12 : 9);
  }
}

// A grouped complex solid takes its face chain along, the faces chained
// anew; a chain that runs back to its start is copied once.
TEST_F(DrawingExtracts, ComplexSolidTakesItsFacesOnce) {
  for (const bool looping : {false, true}) {
    SCOPED_TRACE(looping ? "looping chain" : "open chain");
    closecadfile();
    killcadfile(dir_.c_str(), "plan");
    open();
    const auto& cube = talvo_test::unitCubeFaces();
    std::array<std::int32_t, 7> faces{};
    for (std::size_t k = 0; k < cube.size(); ++k)
      faces[k + 1] = talvo_test::writeOutline(cube[k], APPLICATION_NORMAL);
    ArrayDescriptor faces_ad{1, 4, {0, 0}, {0, 6}, "faces"};
    ASSERT_EQ(functionaddnewksolid_lng(nullptr, &faces_ad, faces.data(), 6, "p",
                                       APPLICATION_NORMAL, ""),
              7);
    if (looping) {
      ASSERT_NO_FATAL_FAILURE(readAttributeOf(6));
      const std::string text = attribut;
      ASSERT_EQ(text.find(">>s=8 0 10;"), 0u) << text;
      writeattribut((">>s=8 4 10;" + text.substr(11)).c_str());
    }
    ASSERT_NO_FATAL_FAILURE(select(7));
    EXPECT_EQ(groupExtract(), -1);
    ASSERT_EQ(extractedCount(), 7);
    EXPECT_EQ(extracted(1).geometryKind, GEOMETRY_COMPLEX_SOLID);
    const Bytes data = talvo_test::readBytes(path("ddd"));
    EXPECT_EQ(talvo_test::getI32(data, static_cast<std::size_t>(extracted(1).dataOffset) + 10), 5);
    EXPECT_EQ(extractedText(2), ">>s=0 6 4;");
    EXPECT_EQ(extractedText(4), ">>s=6 8 4;");
    EXPECT_EQ(extractedText(7), ">>s=9 0 4;");
  }
}

// Entries that never go alone, or only on a shown layer: with nothing
// else grouped no drawing is left and the user is told.
TEST_F(DrawingExtracts, NothingToCopyLeavesNoDrawing) {
  struct Case {
    const char* name;
    std::function<void()> build;
  };
  const Case cases[] = {
      {"no group", [] { ASSERT_EQ(line(0, 0, 1, 0, APPLICATION_NORMAL), 1); }},
      {"only a side line",
       [] {
         ASSERT_EQ(line(0, 0, 1, 0, APPLICATION_WALL_LINE), 1);
         select(1);
       }},
      {"line on a switched-off layer",
       [] {
         ASSERT_EQ(line(0, 0, 1, 0, APPLICATION_NORMAL, 4), 1);
         zeichnung.layerVisible[4] = 0;
         select(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closecadfile();
    killcadfile(dir_.c_str(), "plan");
    open();
    ASSERT_NO_FATAL_FAILURE(c.build());
    EXPECT_EQ(groupExtract(), 0);
    EXPECT_FALSE(std::filesystem::exists(path("iii")));
    EXPECT_NE(traced().find("Es ist keine Gruppe vorhanden."), std::string::npos);
  }
}

// A group of 3,000 lines extracted onto a 64 KiB disk: the extract takes
// what the disk holds, each line whole and in order, leaves the others out
// and says how many when it ends; the program goes on. Counted from outside.
TEST_F(DrawingExtracts, AGroupOntoAFullDiskKeepsWholeLinesAndSaysWhatWasLeftOut) {
  talvo_test::SmallDisk disk(64 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  constexpr long kLines = 3000;
  for (long i = 0; i < kLines; ++i) {
    const std::string text = "nr=" + std::to_string(i) + ";";
    ASSERT_EQ(line(0, static_cast<float>(i), 1, static_cast<float>(i), APPLICATION_NORMAL, 1,
                   text.c_str()),
              i + 1);
    ASSERT_NO_FATAL_FAILURE(select(i + 1));
  }
  const std::size_t mark = talvo_test::traceMark();
  long count = 0;
  extractgruppe(nullptr, disk.path().c_str(), "Auszug", &count);
  const std::string said = talvo_test::traceSince(mark);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(refusedEntityCount(), 0) << "told when the extract ended";

  const std::string base = disk.path() + "/Auszug";
  const Bytes index = talvo_test::readBytes(base + ".iii");
  const Bytes data = talvo_test::readBytes(base + ".ddd");
  const long stored = (static_cast<long>(index.size()) - 55) / 23;
  ASSERT_GT(stored, 0);
  ASSERT_LT(stored, kLines) << "the disk never filled";
  const talvo_test::FixtureHeader header = talvo_test::parseHeader(index);
  EXPECT_EQ(header.indexLength, static_cast<std::int32_t>(index.size()));
  EXPECT_EQ(header.dataLength, static_cast<std::int32_t>(data.size()));
  for (long n = 1; n <= stored; ++n) {
    const FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    ASSERT_EQ(r.geometryKind, GEOMETRY_LINE) << n;
    ASSERT_LE(static_cast<std::size_t>(r.attributeOffset + r.attributeLength), data.size()) << n;
    EXPECT_FLOAT_EQ(talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset)).start[1],
                    static_cast<float>(n - 1));
    EXPECT_EQ(std::string(data.begin() + r.attributeOffset,
                          data.begin() + r.attributeOffset + r.attributeLength),
              "nr=" + std::to_string(n - 1) + ";");
  }
  EXPECT_EQ(talvo_test::occurrences(said, "Auf der Festplatte der Zeichnung " + base +
                                              " ist kein Platz mehr. Nicht gespeichert: " +
                                              std::to_string(kLines - stored) + " Linien."),
            1u)
      << said;
  EXPECT_EQ(talvo_test::occurrences(said, "Auf die Datei kann nicht geschrieben werden"), 0u);
}

// The text extract takes texts and dimension lines only, and leaves no
// drawing when there are none.
TEST_F(DrawingExtracts, TextExtractTakesTextsAndDimensionsOnly) {
  ASSERT_EQ(line(0, 0, 1, 0, APPLICATION_NORMAL), 1);
  extracttextdims(nullptr, dir_.c_str(), "auszug");
  EXPECT_FALSE(std::filesystem::exists(path("iii")));

  ASSERT_EQ(line(0, 1, 1, 1, APPLICATION_DIMENSION), 2);
  ASSERT_EQ(line(0, 2, 1, 2, APPLICATION_TEXT), 3);
  ASSERT_EQ(line(0, 3, 1, 3, APPLICATION_TEXT, 4), 4);
  zeichnung.layerVisible[4] = 0;
  extracttextdims(nullptr, dir_.c_str(), "auszug");
  ASSERT_EQ(extractedCount(), 2);
  EXPECT_EQ(extracted(1).applicationType, APPLICATION_DIMENSION);
  EXPECT_FLOAT_EQ(extractedLine(1).start[1], 1.0f);
  EXPECT_EQ(extracted(2).applicationType, APPLICATION_TEXT);
  EXPECT_FLOAT_EQ(extractedLine(2).start[1], 2.0f);
}

// Texts and dimensions of a placed element come at their placed position;
// an element that hides its dimension chains keeps its dimensions out.
TEST_F(DrawingExtracts, TextExtractDescendsIntoPlacedElements) {
  struct Case {
    const char* name;
    std::uint8_t elementFlags;
    std::vector<std::uint8_t> types;
  };
  const Case cases[] = {
      {"element shows its dimensions", 0, {APPLICATION_TEXT, APPLICATION_DIMENSION}},
      {"element hides its dimension chains", 0x02, {APPLICATION_TEXT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closecadfile();
    killcadfile(dir_.c_str(), "plan");
    killcadfile(dir_.c_str(), "tuer");
    // The element drawing: a text at y 1 and a dimension line at y 2.
    ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "tuer"));
    cadfile2z();
    ASSERT_EQ(line(1, 1, 2, 1, APPLICATION_TEXT), 1);
    ASSERT_EQ(line(1, 2, 2, 2, APPLICATION_DIMENSION), 2);
    closecadfile();
    open();
    PlacementMatrix at{};
    for (int k = 0; k < 4; ++k) at.values[5 * k] = 1;
    at.values[12] = 10;
    at.values[13] = 20;
    long placed = 0;
    addnewelement(dir_.c_str(), "tuer", &at, "", &placed);
    ASSERT_EQ(placed, 1);
    long n = placed;
    ASSERT_NE(functionreadindex_short(&n), 0);
    ASSERT_TRUE(record_io::writeBytesAt(talvosys.dataHandle, cadindex.dataOffset + 43,
                                        &c.elementFlags, 1));
    // An element that names no drawing is passed over.
    long unnamed = 0;
    addnewelement(dir_.c_str(), "tuer", &at, "", &unnamed);
    ASSERT_EQ(unnamed, 2);
    ASSERT_NO_FATAL_FAILURE(readAttributeOf(unnamed));
    writeattribut("x=1;");

    extracttextdims(nullptr, dir_.c_str(), "auszug");
    ASSERT_EQ(extractedCount(), static_cast<long>(c.types.size()));
    for (std::size_t k = 0; k < c.types.size(); ++k) {
      const long r = static_cast<long>(k) + 1;
      EXPECT_EQ(extracted(r).applicationType, c.types[k]);
      EXPECT_FLOAT_EQ(extractedLine(r).start[0], 11.0f);
      EXPECT_FLOAT_EQ(extractedLine(r).start[1], 21.0f + static_cast<float>(k));
    }
    // The drawing holding the elements is the current one again.
    EXPECT_STREQ(talvosys.drawingName, "plan");
    EXPECT_EQ(functiongetmaxrecords_lng(), 2);
  }
}

// 282 and 283 through the command: the group of a wall becomes a drawing
// of its own; 283 then deletes the group from the drawing it came from.
class GroupDrawingCommands : public talvo_test::CadFrameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("group_drawing", "gruppe"));
    talvo_test::openPlanInWindowOne(area_, dir_, talvo_test::wallAndAFreeLine());
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    cadfile2z();
    for (auto& shown : zeichnung.layerVisible) shown = 1;
    qmCAD_DisplayDrawing(area_, 1);
    global_KommandoModus = 0;
  }
  void TearDown() override {
    global_KommandoModus = 0;
    CadFrameTest::TearDown();
  }
  // The axis grouped as a user's pick leaves it: in the drawing and on
  // the display.
  static void selectAxis() {
    long n = 1;
    ASSERT_NE(functionreadindex_short(&n), 0);
    cadindex.flags |= INDEX_SELECTED;
    writeindex(&n);
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) {
      if (getpicindex(e) == 0 || picindex.modelIndex != 1) continue;
      picindex.flags |= INDEX_SELECTED;
      putpicindex(e);
    }
  }
  short run(short command) {
    global_KommandoModus = command;
    EXPECT_EQ(new_1command(area_, command, kPhaseStart, 0, 0, 0, 0), -1) << command;
    const short result = new_1command(area_, command, kPhaseStep, 0, 0, 0, 0);
    new_1command(area_, command, kPhaseEnd, 0, 0, 0, 0);
    global_KommandoModus = 0;
    return result;
  }
  long recordsOf(const std::string& name) {
    vdisk_fflushall();
    return (static_cast<long>(std::filesystem::file_size(dir_ + "/" + name + ".iii")) - 55) / 23;
  }
};

TEST_F(GroupDrawingCommands, SaveGroupAndDeleteIt) {
  ASSERT_NO_FATAL_FAILURE(selectAxis());
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer((dir_ + "/wand.iii").c_str());
  run(cmd::SaveGroupsAndDelete);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_STREQ(talvosys.drawingName, "plan");
  ASSERT_TRUE(std::filesystem::exists(dir_ + "/wand.iii"));
  EXPECT_EQ(recordsOf("wand"), 3);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/wand.xpm"));
  // The axis is gone from the drawing, the free line is left.
  long axis = 1, free = 4;
  EXPECT_EQ(functionreadindex_short(&axis), 0);
  EXPECT_NE(functionreadindex_short(&free), 0);
}

}  // namespace
