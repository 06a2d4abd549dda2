// Tests of the entity information text, the surface listing, the object
// titles of the on-line query and the measurement displays, on drawings
// written byte by byte: plain lines, walls with their side lines, elements,
// surfaces with hatches, textures (with a recording bitmap viewer) and the
// shared 4096-byte text buffer.
#include "display_list_fixture.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_information.h"
#include "layer_records.h"

#include "qm_dim.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_parameters.h"

#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureVertex;
using talvo_test::lineOf;

namespace fs = std::filesystem;

namespace {

// A newline at the end adds no empty last entry, so back() is the last line written. An empty text
// gives an empty list, on which back() must not be called.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool hasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : linesOf(text))
    if (l == line) return true;
  return false;
}

// Every expected line in this order (others may stand between them).
void expectInOrder(const std::string& text, const std::vector<std::string>& expected) {
  // Goes through the text once and never back: after a match the search goes on behind it. A line
  // that is expected twice must therefore stand there twice.
  const std::vector<std::string> lines = linesOf(text);
  std::size_t at = 0;
  for (const std::string& want : expected) {
    while (at < lines.size() && lines[at] != want) ++at;
    // The ASSERT ends only this helper, at the first missing line. The calling test is marked as
    // failed but goes on.
    ASSERT_LT(at, lines.size()) << "missing or out of order: [" << want << "] in\n" << text;
    ++at;
  }
}

// Takes plain numbers, so tests can also use kinds and types that have no name. The other fields
// keep the fixture's defaults.
FixtureIndexRecord recordOf(std::uint8_t kind, std::uint8_t type) {
  FixtureIndexRecord record;
  record.geometryKind = kind;
  record.applicationType = type;
  return record;
}

// A closed ring: the fifth point repeats the first, and the corners run counterclockwise seen from
// above. The surface text counts all five, which is why a square is expected to report 5 "Kanten".
std::vector<FixtureVertex> square(float side) {
  std::vector<FixtureVertex> points(5);
  const float corners[5][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
  for (int i = 0; i < 5; ++i) points[i].x = corners[i][0], points[i].y = corners[i][1];
  points[0].lineType = 0, points[0].pen = 0;
  return points;
}

// Each test writes a small drawing as "plan", opens it and compares the text built for one of its
// records. The names of layer 20 and of line types 1 and 2 are set here, so the lines they appear
// in can be predicted exactly.
class EntityInformation : public DisplayListTest {
 protected:
  void SetUp() override {
    DisplayListTest::SetUp();
    mallocLayerStruct();
    // The table must be allocated before this. The name is longer than the 8 characters the text
    // shows, so "Erdgesch" is expected there.
    std::snprintf(layertable[20]->name, sizeof layertable[20]->name, "Erdgeschoss");
    // Type 1 has the same name in both fields and is shown once, as "(Durchgezogen)". Type 2 has
    // two different names and is shown with both, as "(Strich,Gestrichelt)".
    std::snprintf(xltype[1].name, sizeof xltype[1].name, "Durchgezogen");
    std::snprintf(xltype[1].displayName, sizeof xltype[1].displayName, "Durchgezogen");
    std::snprintf(xltype[2].name, sizeof xltype[2].name, "Strich");
    std::snprintf(xltype[2].displayName, sizeof xltype[2].displayName, "Gestrichelt");
    zeichnung.Layer_DetailMode = 0;
    qum_ = talvo_test::qmDir("QM_QUM");
    std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[SYSDIR_QUM], "%s",
                  qum_.c_str());
  }
  void TearDown() override {
    DisplayListTest::TearDown();
    // The layer table is freed last, so it is still there while the base class takes its part
    // down.
    freeLayerStruct();
  }

  // Returns a copy of the text, which a later query cannot change. The drawing stays open: further
  // records can be asked for directly, but a test has to call closecadfile() before it uses
  // query() again.
  std::string query(const FixtureDrawing& drawing, long entry, bool withAttribute = false) {
    drawing.write(dir_, "plan");
    open();
    return queryentity_str(nullptr, static_cast<std::int32_t>(entry), withAttribute ? 1 : 0);
  }

  // A wall axis (record 3) between side lines of the given lengths.
  static FixtureDrawing wall(float inner, float outer, const std::string& more = "") {
    // The side lines are records 1 and 2, 0.12 on either side of the axis, and only their lengths
    // vary; the axis itself stays 5 long. The text in "more" follows the last semicolon directly,
    // so it has to be made of complete "key=value;" entries.
    FixtureDrawing drawing;
    drawing.addLine(lineOf({0, 0.12f, 0}, {inner, 0.12f, 0}), APPLICATION_WALL_LINE);
    drawing.addLine(lineOf({0, -0.12f, 0}, {outer, -0.12f, 0}), APPLICATION_WALL_LINE);
    drawing.addLine(lineOf({0, 0, 0}, {5, 0, 0}), APPLICATION_WALL,
                    "ww=-0.12 0.12;wz=2.5 3.1;>we=4 5;" + more);
    return drawing;
  }

  // A recording viewer in <QM_QUM>/bin and "holz.png" in two texture folders.
  void installViewer() {
    fs::create_directories(qum_ + "/bin");
    const std::string viewer = qum_ + "/bin/start_bitmapviewer";
    // The script writes each argument on a line of its own, closed by "|", which shows where the
    // argument ends. Without the execute permission set next it could not be started.
    talvo_test::writeFile(viewer, "#!/bin/sh\nprintf '%s|\\n' \"$@\" >> '" + callLog() + "'\n");
    ::chmod(viewer.c_str(), 0755);
    // The same file name in two folders, so that one texture name has two copies to be found.
    for (const char* folder : {"a", "b"}) {
      fs::create_directories(qum_ + "/textur/bitmaps/" + folder);
      talvo_test::writeFile(qum_ + "/textur/bitmaps/" + folder + "/holz.png", "png");
    }
    // The log has a fixed place in the work directory. Removing it keeps the calls of an earlier
    // test from being counted.
    fs::remove(callLog());
  }
  static std::string callLog() { return talvo_test::workDir() + "/viewer.log"; }

  std::string qum_;
};

TEST_F(EntityInformation, PlainLineHeaderAppearanceAndClosingLine) {
  FixtureDrawing drawing;
  FixtureIndexRecord record = recordOf(GEOMETRY_LINE, APPLICATION_NORMAL);
  record.layer = 20;
  // Depth 0 is shown as "Hinten" and not as a number.
  record.depth = 0;
  drawing.add(talvo_test::lineImage(lineOf({0, 0, 0}, {3, 4, 0})), record);
  const std::string text = query(drawing, 1, true);
  expectInOrder(text, {"Eintrag:\t\t1", "Tiefe:\t\tHinten", "Detail:\t\tAlle",
                       "Folie:\t\t20,Erdgesch", "Geometrie:\t\tLinie", "Applikation:\t\tNormal",
                       "Typ:\t\t1,(Durchgezogen)", "Weite:\t\t1x", "Opaque:\t\t100%"});
  EXPECT_EQ(linesOf(text).back(), "Keine weiteren Informationen");
  // The attribute was asked for, but this line has none, so its heading must be missing too.
  EXPECT_EQ(text.find("Attribut"), std::string::npos);
  EXPECT_FALSE(hasLine(text, "Gruppiert:\t\tJa"));
}

TEST_F(EntityInformation, DepthLayerModeKindsAndTypesWithoutNames) {
  struct Case {
    const char* what;
    std::uint8_t depth, kind, type, flags, detailMode;
    std::vector<std::string> lines;
  };
  // Depth 0 and 255 have words, and a value between them, such as 17, is shown as it is. A kind or
  // type without a name appears as its number after a blank. Each row lists only the lines that
  // its special value changes.
  const Case cases[] = {
      {"front", 255, 1, 1, 0, 0, {"Tiefe:\t\tVorne"}},
      {"order 17", 17, 1, 1, 0, 0, {"Tiefe:\t\t17"}},
      {"detail mode marks the layer", 0, 1, 1, 0, 1, {"Folie:\t\t20,Erdgesch.DT."}},
      {"kind 6 and type 19 as numbers", 0, 6, 19, 0, 0,
       {"Geometrie:\t\t 6", "Applikation:\t\t 19", "Typ:\t\t1,(Durchgezogen)", "Opaque:\t\t100%"}},
      {"selected", 0, 1, 1, INDEX_SELECTED, 0, {"Gruppiert:\t\tJa"}},
      {"other line type with its own display name", 0, 1, 9, 0, 0, {"Applikation:\t\tLinienschraffur"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FixtureDrawing drawing;
    FixtureIndexRecord record = recordOf(c.kind, c.type);
    record.layer = 20, record.depth = c.depth, record.flags = c.flags;
    drawing.add(talvo_test::lineImage(lineOf({0, 0, 0}, {1, 0, 0})), record);
    // Has to be set before the query, which builds the layer line from it. Every row sets it anew,
    // so the 1 of the detail case does not reach the next one.
    zeichnung.Layer_DetailMode = c.detailMode;
    expectInOrder(query(drawing, 1), c.lines);
    // Every pass writes "plan" again, so the open drawing is closed first.
    closecadfile();
  }
  FixtureDrawing drawing;
  talvo_test::FixtureLine dashed = lineOf({0, 0, 0}, {1, 0, 0});
  dashed.lineType = 2;
  drawing.addLine(dashed);
  EXPECT_TRUE(hasLine(query(drawing, 1), "Typ:\t\t2,(Strich,Gestrichelt)"));
}

// The figures follow from the attribute and the side lines: 0.12 - (-0.12) = 0.24 m gives
// "24.0er", the height 2.8 lies midway between 2.5 and 3.1, and the length 5.12 is the mean of
// 5.24 and 5.0. The axis's own length of 5 is not what is shown.
TEST_F(EntityInformation, WallThicknessHeightAndSideLines) {
  const std::string text = query(wall(5.0f, 5.24f), 3);
  expectInOrder(text, {"Geometrie:\t\tLinie", "Applikation:\t\tWand", "Stärke:\t\t24.0er",
                       "Höhe:\t\t2.8000 Meter", "Außenlänge:\t\t5.2400 Meter",
                       "Innenlänge:\t\t5.0000 Meter", "Länge:\t\t5.1200 Meter"});
  closecadfile();
  // With side lines of equal length there is no inner and outer length to tell apart, so only the
  // one length is given.
  const std::string equal = query(wall(5.0f, 5.0f), 3);
  EXPECT_TRUE(hasLine(equal, "Länge:\t\t5.0000 Meter"));
  EXPECT_EQ(equal.find("Außenlänge"), std::string::npos);
  EXPECT_EQ(equal.find("Innenlänge"), std::string::npos);
}

TEST_F(EntityInformation, ErasedWallSolidIsReportedAndTheTextGoesOn) {
  FixtureIndexRecord erased = recordOf(GEOMETRY_SOLID, APPLICATION_NORMAL);
  // The offset of -1 marks the record as erased, although it still has a length. It stands third,
  // between the side lines and the axis, so here the axis is record 4.
  erased.dataOffset = -1;
  erased.dataLength = 18;
  FixtureDrawing withSolid;
  withSolid.addLine(lineOf({0, 0.12f, 0}, {5, 0.12f, 0}), APPLICATION_WALL_LINE);
  withSolid.addLine(lineOf({0, -0.12f, 0}, {5, -0.12f, 0}), APPLICATION_WALL_LINE);
  withSolid.addRecord(erased);
  withSolid.addLine(lineOf({0, 0, 0}, {5, 0, 0}), APPLICATION_WALL,
                    "ww=-0.12 0.12;wz=2.5 3.1;>we=4 5;>wso=6;et=EG;");
  // The message goes to the trace and not into the text. The storey after the length shows that
  // the query did not stop at the erased solid.
  const std::string text = query(withSolid, 4);
  EXPECT_TRUE(talvo_test::contains(traced(), "Das Wandstück ist gelöscht."));
  expectInOrder(text, {"Länge:\t\t5.0000 Meter", "Etage:\t\tEG"});
}

TEST_F(EntityInformation, ElementPlacementAndMatrix) {
  FixtureDrawing drawing;
  talvo_test::FixtureArc look;
  // The matrix is stored row by row: three axes, then the shift (2, 3, 4) in elements 12 to 14.
  // The text prints these rows as x, y, z and "to".
  const float placed[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
  std::memcpy(look.matrix, placed, sizeof placed);
  // One image serves all three records, so differences between their texts come from the
  // attributes alone.
  const auto image = talvo_test::elementImage(look, 0, "");
  drawing.add(image, recordOf(GEOMETRY_ELEMENT, 1), "pfad=/lib;file=tisch;how=104;");
  drawing.add(image, recordOf(GEOMETRY_ELEMENT, 1), "pfad=/lib;file=tisch;how=107;");
  drawing.add(image, recordOf(GEOMETRY_ELEMENT, 1), "file=tisch;");
  const std::string first = query(drawing, 1);
  expectInOrder(first, {"Name:\t\ttisch", "Verzeichnis:\t\t/lib",
                        "Position:\t\tDas Element wurde auf den Ursprung gesetzt.",
                        "Matrix:\t\tx=1.00 0.00 0.00 0.00", ":\t\ty=0.00 1.00 0.00 0.00",
                        ":\t\tz=0.00 0.00 1.00 0.00", ":\t\tto=2.00 3.00 4.00 1.00",
                        "Weite:\t\t0x", "Farbe:\t\tWie das Original ()"});
  // The drawing is still open from query(), so the next records are asked for directly. Placing
  // code 107 has no description here, unlike 104 above.
  EXPECT_TRUE(hasLine(queryentity_str(nullptr, 2, 0), "Position:\t\tKeine Angaben"));
  // This record has a "file" but no "pfad". The name counts as undefined unless both are there.
  const std::string defective = queryentity_str(nullptr, 3, 0);
  EXPECT_TRUE(hasLine(defective, ":\t\tUndefinierter Elementname"));
  EXPECT_TRUE(hasLine(defective, "Position:\t\tKeine Angaben"));
}

TEST_F(EntityInformation, SurfaceHatchEdgesAndBasicForms) {
  // Four surfaces in two pairs. The first two differ in "hm", which switches the hatch lines of
  // the text on or off; the last two differ in whether the basic form is described completely.
  FixtureDrawing drawing;
  drawing.add(talvo_test::surfaceImage(square(2)), recordOf(GEOMETRY_SURFACE, 10),
              "hm=1;ho=0.5;hd=0.25;ha=0.7854;hg=0;ht=3;hc=2;hw=1;hh=red;");
  drawing.add(talvo_test::surfaceImage(square(2)), recordOf(GEOMETRY_SURFACE, 10), "hm=0;ha=0.7854;");
  drawing.add(talvo_test::surfaceImage(square(2), 1), recordOf(GEOMETRY_SURFACE, 8),
              "*t=D,R;*a=3;*b=4;");
  drawing.add(talvo_test::surfaceImage(square(2)), recordOf(GEOMETRY_SURFACE, 8), "*t=D;*a=3;");
  // The angle is stored in radians and shown in degrees: 0.7854 becomes 45. The other values are
  // shown as they are stored.
  expectInOrder(query(drawing, 1), {"Offset:\t\t0.5000", "Abstand:\t\t0.2500", "Winkel:\t\t45",
                                    "Alignment:\t\tX-Achse", "Linientyp:\t\t3", "Stift:\t\t2",
                                    "Weite:\t\t1", "Farbe:\t\tred"});
  EXPECT_EQ(queryentity_str(nullptr, 2, 0) == nullptr, false);
  // The angle is in this record's attribute as well, but with "hm=0" it must not be shown.
  EXPECT_EQ(std::string(queryentity_str(nullptr, 2, 0)).find("Winkel"), std::string::npos);
  expectInOrder(queryentity_str(nullptr, 3, 0),
                {"Kanten:\t\t5", "Typ:\t\tBezier", "Grundform:\t\tDreieck", "Breite:\t\t3",
                 "Höhe:\t\t4"});
  // The fourth surface has "*a" but no "*b", and no basic form is reported for it.
  EXPECT_EQ(std::string(queryentity_str(nullptr, 4, 0)).find("Grundform"), std::string::npos);
  // The corner listing gives each edge as start and end, here the first side of the square from
  // (0, 0) to (2, 0). The turning sense follows from the order of the corners, which is
  // counterclockwise.
  const std::string corners = querysurf_str(nullptr, 1);
  EXPECT_TRUE(talvo_test::contains(corners, "Kante"));
  EXPECT_TRUE(talvo_test::contains(corners, "Koordinate:0.0000 0.0000 0.0000  -> 2.0000 0.0000 0.0000"));
  EXPECT_TRUE(talvo_test::contains(corners, "Drehsinn\tRechte Hand Regel (entgegen Uhrzeigersinn)"));
  // The drawing has only four records. A number beyond them gives an empty text and not a null
  // pointer, which could not be made into a string.
  EXPECT_EQ(std::string(querysurf_str(nullptr, 99)), "");
}

// The texture entry has 15 fields. The fourth is the mode, 2, shown both as a number and as
// "Gekachelt"; the last six are the two directions (1, 0, 0) and (0, 1, 0), listed as 1. and 2.
// The name has no folder, so both copies of the file are shown in the viewer.
TEST_F(EntityInformation, TiledBitmapTextureStartsTheViewerOncePerCopy) {
  installViewer();
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_NORMAL,
                  "txt=holz,1,1,2,0,0,0,0,0,1,0,0,0,1,0;");
  const std::string text = query(drawing, 1);
  expectInOrder(text, {"Bitmaptextur:\t\tholz", "Bitmapmodus:\t\t2", "Bitmapmodus:\t\tGekachelt",
                       "1.", "Ausrichtung:\t\t1.000 0.000 0.000", "2.",
                       "Ausrichtung:\t\t0.000 1.000 0.000"});
  const std::string expected = qum_ + "/textur/bitmaps/a/holz.png|\n" + qum_ +
                               "/textur/bitmaps/b/holz.png|\n";
  // The viewer runs as a process of its own and may still be writing when the query returns. The
  // test waits until the log is as long as both calls together make it.
  ASSERT_TRUE(talvo_test::waitForFileState(callLog(), [&] {
    return talvo_test::fileExists(callLog()) &&
           talvo_test::readFile(callLog()).size() >= expected.size();
  }));
  // The two calls are looked for one by one, since the order in which they reach the log is not
  // fixed. The count of 2 then rules out a third start.
  std::string calls = talvo_test::readFile(callLog());
  EXPECT_TRUE(talvo_test::contains(calls, qum_ + "/textur/bitmaps/a/holz.png|\n"));
  EXPECT_TRUE(talvo_test::contains(calls, qum_ + "/textur/bitmaps/b/holz.png|\n"));
  EXPECT_EQ(talvo_test::occurrences(calls, "holz.png"), 2u);
  // The on-line query's text starts no viewer.
  fs::remove(callLog());
  EXPECT_TRUE(hasLine(queryentityquiet_str(nullptr, 1), "Bitmapmodus:\t\tGekachelt"));
  EXPECT_FALSE(talvo_test::fileExists(callLog()));
}

// The viewer is installed so that a start would leave a trace in the log. None of the three
// records may cause one: the first has a wrong field count, the others have a folder in the name.
TEST_F(EntityInformation, WrongTextureFieldCountAndNamesOutsideTheFolders) {
  installViewer();
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_NORMAL,
                  "txt=holz,1,1,2,0,0,0,0,0,1,0,0,0,1;");
  drawing.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_NORMAL,
                  "txt=../a/holz,1,1,2,0,0,0,0,0,1,0,0,0,1,0;");
  drawing.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_NORMAL,
                  "txt=a/holz,1,1,2,0,0,0,0,0,1,0,0,0,1,0;");
  // This entry has 14 fields where 15 are needed. It is not read as a bitmap at all; the text
  // falls back to the procedural texture White_F2 and the trace gives the count.
  EXPECT_TRUE(hasLine(query(drawing, 1), "Prozedurale Textur:\t\tWhite_F2"));
  EXPECT_TRUE(talvo_test::contains(traced(), "Falsche Anzahl Texturparameter 14, holz,1,1,2"));
  EXPECT_TRUE(hasLine(queryentity_str(nullptr, 2, 0), "Bitmaptextur:\t\t../a/holz"));
  // The file a/holz.png does exist below the bitmap folder. The name is still only shown, since a
  // name with a folder part starts no viewer.
  EXPECT_TRUE(hasLine(queryentity_str(nullptr, 3, 0), "Bitmaptextur:\t\ta/holz"));
  EXPECT_FALSE(talvo_test::fileExists(callLog()));
}

TEST_F(EntityInformation, RawAttributeTextAndTheBufferLimit) {
  // Three bytes for "te=" and two for each "ä" make 1277 bytes after 637 letters, so no letter is
  // cut in half. The semicolon makes it 1278.
  std::string attribute = "te=";
  while (attribute.size() < 1277) attribute += "ä";
  attribute.resize(1277);
  attribute += ";";
  FixtureDrawing drawing;
  drawing.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_NORMAL, attribute);
  const std::string text = query(drawing, 1, true);
  EXPECT_LT(text.size(), kInfoTextSize);
  ASSERT_NE(text.find("Attribut:\t\t"), std::string::npos);
  // The text stops at the buffer's end, never inside a UTF-8 sequence.
  infoTextClear();
  // The buffer holds 4095 bytes and the closing zero, so one byte is free after 4094. "ä" needs
  // two and is left out, and the "b" behind it is dropped as well and not moved into the gap. The
  // "c" then fills the last byte, and "d" changes nothing.
  infoTextAppend(std::string(4094, 'x'));
  infoTextAppend("äb");
  EXPECT_EQ(std::string(infoText()), std::string(4094, 'x'));
  infoTextAppend("c");
  EXPECT_EQ(std::string(infoText()).size(), 4095u);
  infoTextAppend("d");
  EXPECT_EQ(std::string(infoText()).size(), 4095u);
}

// The title comes from the kind, the type and, for walls, the "!W" entry. A number without a name
// is handled differently by kind: surface type 19 is shown as a number, while line type 8 and kind
// 7 give an empty title.
TEST_F(EntityInformation, ObjectTitlesOfTheOnlineQuery) {
  struct Case {
    const char* what;
    std::uint8_t kind, type;
    std::string attribute;
    std::string title;
  };
  const Case cases[] = {
      {"facing wall", 1, 2, "!W=1;", "Verblender"},
      {"wall marked 0", 1, 2, "!W=0;", "Wand"},
      {"wall without the key", 1, 3, "", "Wand"},
      {"surface 10", 2, 10, "", "Normale Fläche"},
      {"surface 19", 2, 19, "", " 19"},
      {"line 8", 1, 8, "", ""},
      {"camera", 1, 17, "", "Kamerastützpunkt und Richtung"},
      {"complex solid", 9, 1, "", "Komplexer Körper"},
      {"kind 7", 7, 1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // _ObjectName() takes no argument and works on the record read last. Clearing it keeps a
    // failed read from passing with the data of the row before.
    cadindex = IndexRecord{};
    FixtureDrawing drawing;
    // The same line image is stored under every kind, so the title cannot depend on the geometry
    // data.
    drawing.add(talvo_test::lineImage(lineOf({0, 0, 0}, {1, 0, 0})), recordOf(c.kind, c.type),
                c.attribute);
    drawing.write(dir_, "plan");
    open();
    long n = 1;
    functionreadindex_short(&n);
    EXPECT_EQ(std::string(_ObjectName()), c.title);
    closecadfile();
  }
}

TEST_F(EntityInformation, MeasurementDisplays) {
  struct Case {
    const char* what;
    float to[3];
    std::vector<std::string> lines;
  };
  // The unit follows the size: below 0.1 m millimetres, from there centimetres and from 1 m
  // metres. 0.9999 is still shown as 99.99 cm and not rounded up to a metre. The angles keep their
  // direction, so going backwards along x gives 180 degrees, and equal points give 0.
  const Case distances[] = {
      {"millimetres", {0.05f, 0, 0}, {"Dis:\t\t50.0 mm", "DX:\t\t50.0 mm", "DY:\t\t0.0 mm"}},
      {"centimetres", {0.1f, 0, 0}, {"Dis:\t\t10.00 cm"}},
      {"metres", {1, 0, 0}, {"Dis:\t\t1.0000 mtr", "DX:\t\t1.0000 mtr"}},
      {"just below a metre", {0.9999f, 0, 0}, {"Dis:\t\t99.99 cm"}},
      {"rising", {1, 0, 1}, {"Winkel XZ:\t\t45.00°", "Winkel YZ:\t\t90.00°"}},
      {"backwards", {-1, 0, 0}, {"Winkel XZ:\t\t180.00°"}},
      {"equal points", {0, 0, 0}, {"Dis:\t\t0.0 mm", "Winkel XZ:\t\t0.00°"}},
  };
  for (const Case& c : distances) {
    SCOPED_TRACE(c.what);
    qm_InfoDisplayDistance(nullptr, 0, 0, 0, c.to[0], c.to[1], c.to[2]);
    expectInOrder(infoText(), c.lines);
  }
  // From (0, 0, 0) to (1, 0, 1) the rise over x is 1/1 = 100 %. There is no way along y to divide
  // by, and the text shows 0 for it. The vertical case below has no ground distance at all and
  // shows 0 throughout.
  qm_InfoDisplayIncrease(nullptr, 0, 0, 0, 1, 0, 1);
  EXPECT_EQ(std::string(infoText()), "XZ:\t\t100.00%\nYZ:\t\t0.00%\nXY:\t\t0.00%\n");
  qm_InfoDisplayIncrease(nullptr, 0, 0, 0, 0, 0, 2);
  EXPECT_EQ(std::string(infoText()), "XZ:\t\t0.00%\nYZ:\t\t0.00%\nXY:\t\t0.00%\n");
  // Straight down is shown as 270 degrees and not as -90.
  qm_InfoDisplayAngle2Planes(nullptr, 0, 0, 0, 0, 0, -1);
  EXPECT_EQ(std::string(infoText()), "XZ:\t\t270.00°\nYZ:\t\t270.00°\nXY:\t\t0.00°\n");
  // Coordinates are rounded to four places: 1.23456 becomes 1.2346.
  qm_InfoDisplayPoint(nullptr, 1.23456f, -2, 0);
  EXPECT_EQ(std::string(infoText()),
            "Messpunkt XYZ. (Meter vom Ursprung):\t\t1.2346 -2.0000 0.0000\n");
  qm_InfoDisplayAngle(nullptr, "Winkel zwischen den Linien", 33.3333f);
  EXPECT_EQ(std::string(infoText()), "Winkel zwischen den Linien:\t\t33.33°\n");
}

}  // namespace

// --- Articles of the quantity keys, from the office database -----------------

#include "talvo_test_database.h"

#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"

namespace {

// Builds on the database fixture and not on the display list one, so it sets up the kernel arrays
// and the layers that reading a drawing needs by itself. Client 1 is current, and the articles are
// split between clients 1 and 2.
class EntityArticles : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip in the base class returns only from the base's SetUp. Without this line the rest
    // would run without a database.
    if (IsSkipped()) return;
    qm_CreateTableDefinitions(nullptr, 0, 0);
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
    ASSERT_TRUE(exec("set session sql_mode=''"));
    // The doubled quote is SQL's way of writing one, so the stored number is 12'3. A-200 belongs
    // to client 2 and must not be found by client 1.
    ASSERT_TRUE(exec("insert into artikel (mandant_id, ARTIKELNUMMER, SUCHBEGRIFF, BEZEICHNUNG) values "
                     "('1', 'A-100', 'a', 'Mauerwerk 24 cm'), ('1', '12''3', 'b', 'Balken zwölf'), "
                     "('2', 'A-200', 'c', 'Fremder Artikel')"));
    ASSERT_NO_FATAL_FAILURE(talvo_test::allocateKernelArrays());
    modul_init_mode = 3;
    talvosys.VirtuellerLinienSpeicher = 4;
    talvosys.nestingLevel = 0;
    layersetall(1);
    dir_ = talvo_test::workDir() + "/articles";
    fs::create_directories(dir_);
  }
  // The drawing is closed before its memory is reset, and the database goes last.
  void TearDown() override {
    closecadfile();
    program_malloc_reset(nullptr);
    DatabaseTest::TearDown();
  }

  // Unlike the query() of the class above, this one closes the drawing, so it can be called
  // several times in one test. The text is copied before the closing.
  std::string query(const std::string& attribute) {
    FixtureDrawing drawing;
    drawing.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_NORMAL, attribute);
    drawing.write(dir_, "plan");
    EXPECT_TRUE(opencadfile(nullptr, dir_.c_str(), "plan"));
    cadfile2z();
    const std::string text = queryentity_str(nullptr, 1, 0);
    closecadfile();
    return text;
  }

  std::string dir_;
};

TEST_F(EntityArticles, QuantityKeysShowTheArticleOfTheCurrentClient) {
  // Each quantity key gives a line with its label and the article number, and the article's
  // description follows as a line of its own. The number 12'3 is found only if its quote reaches
  // the database as part of the value.
  expectInOrder(query("lae=A-100;vol=12'3;"),
                {"Länge\tA-100", "Mauerwerk 24 cm", "Volumen\t12'3", "Balken zwölf"});
  // The number from the attribute is shown in any case. The description is missing, since the
  // article belongs to the other client.
  const std::string other = query("lae=A-200;");
  EXPECT_TRUE(hasLine(other, "Länge\tA-200"));
  EXPECT_EQ(other.find("Fremder Artikel"), std::string::npos);
  // Put into the statement as it is, this value would make the condition true for every article.
  // It has to be compared as plain text, so it matches none: neither description appears, and the
  // line repeats the value unchanged.
  const std::string quoted = query("stk=x' or '1'='1;");
  EXPECT_TRUE(hasLine(quoted, "Stück\tx' or '1'='1"));
  EXPECT_EQ(quoted.find("Mauerwerk"), std::string::npos);
  EXPECT_EQ(quoted.find("Balken"), std::string::npos);
  EXPECT_FALSE(talvo_test::contains(traced(), "syntax"));
}

}  // namespace
