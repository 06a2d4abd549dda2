// Tests of the conversion of older drawings: drawings of the versions
// "80000004", "80000002" and the oldest layout written byte by byte, opened
// as found and converted; the new records compared field by field with the
// old ones; damaged drawings; and the road through opencadfile.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_conversion.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_answers.h"
#include "entity_readers.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace talvo_test;

namespace {

// Writes drawings in older layouts byte by byte, converts them and compares the new records with
// the old ones. The tests on Conversion call convertoldfile2newfile directly, from "old" to "neu"
// in one directory, and inspect the byte images read back afterwards. The tests on
// ConversionOnOpen go through opencadfile, with the drawing and the work directory apart, and
// check what becomes of the files and of the question to the user. Both fixtures keep the bytes
// from before the conversion, so that an untouched source can be proved. A test that converts more
// than once closes the target and the drawing between the rounds.
constexpr std::int32_t kErased = -1;

// The x value serves as a mark: the line runs from (x, 0) to (x + 1, 2), so a test can tell by
// start[0] which old line a renumbered record came from.
FixtureLine lineWith(float x, std::uint8_t pen = 1) {
  FixtureLine line;
  line.color = "green";
  line.lineType = 3;
  line.pen = pen;
  line.width = 2;
  line.start[0] = x;
  line.end[0] = x + 1;
  line.end[1] = 2;
  return line;
}

// The geometry kinds used in these tests are 1 line, 2 surface, 3 simple solid, 4 element, 5 arc,
// 8 symbol hatch and 9 complex solid. Kind 6 stands for an unknown one.
FixtureIndexRecord recordOf(std::uint8_t kind, std::uint8_t application) {
  FixtureIndexRecord record;
  record.geometryKind = kind;
  record.applicationType = application;
  return record;
}

// Corners in the order (0,0), (1,0), (1,1), (0,1). The second point is the first with x = 1, which
// the tests use to find the start of the point list.
std::vector<FixtureVertex> square() {
  std::vector<FixtureVertex> points(4);
  const float xs[] = {0, 1, 1, 0}, ys[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    points[i].x = xs[i];
    points[i].y = ys[i];
  }
  points[0].lineType = 0;
  points[0].pen = 0;
  return points;
}

class Conversion : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // Answers are queued globally; one left over from an earlier test would otherwise be taken for
    // a question asked here.
    qm_ClearAnswers();
  }

  // Writes `drawing` as <dir_>/old of `version`, opens it as found (no
  // conversion) and converts it into <dir_>/neu.
  bool convert(FixtureDrawing& drawing, const std::string& version) {
    drawing.header.version = version;
    drawing.write(dir_, "old");
    return convertWritten(version);
  }

  // Converts the pair <dir_>/old as it lies on disk. Tests that patch the written bytes call this
  // directly, because convert() would write the files anew and lose the patch.
  bool convertWritten(const std::string& version) {
    const std::string base = dir_ + "/old";
    // Taken before the converter runs; expectOldFilesUnchanged() compares the files with these
    // bytes later.
    oldIndex_ = readBytes(base + ".iii");
    oldData_ = readBytes(base + ".ddd");
    const FixtureHeader header = parseHeader(oldIndex_);
    // This road bypasses opencadfile, so the handles and the two lengths from the old header are
    // put into talvosys by hand before the converter is called.
    talvosys.indexHandle = openbinary((base + ".iii").c_str(), 23 * 4);
    talvosys.dataHandle = openbinary((base + ".ddd").c_str(), 256 * 4);
    talvosys.indexLength = header.indexLength;
    talvosys.dataLength = header.dataLength;
    const bool converted =
        convertoldfile2newfile(nullptr, dir_.c_str(), "neu", version.c_str());
    // Read back whatever the result was, so that a refused conversion can also be checked for the
    // records it left.
    index_ = readBytes(dir_ + "/neu.iii");
    data_ = readBytes(dir_ + "/neu.ddd");
    // After the call the current index handle and the target handle are one and the same, which is
    // why the tests call closezieldatei() before closecadfile().
    EXPECT_EQ(talvosys.targetIndexHandle, talvosys.indexHandle);
    return converted;
  }

  // The index has a header of 55 bytes and 23 bytes for a record: 216 bytes give (216 - 55) / 23 =
  // 7. The size is unsigned, so a shorter file has to be caught before the subtraction.
  long records() const {
    return index_.size() < 55 ? 0 : static_cast<long>(index_.size() - 55) / 23;
  }
  FixtureIndexRecord record(long n) const { return parseIndexRecord(index_, n); }
  // Valid for records that have data. A negative offset, as an entry left out carries it, would
  // turn into a huge index here.
  std::size_t at(long n) const { return static_cast<std::size_t>(record(n).dataOffset); }
  // Gives an empty string for a record whose text offset is 0 or less; otherwise offset and length
  // must lie inside data_.
  std::string attributeOf(long n) const {
    const FixtureIndexRecord r = record(n);
    if (r.attributeOffset <= 0) return "";
    return std::string(data_.begin() + r.attributeOffset,
                       data_.begin() + r.attributeOffset + r.attributeLength);
  }
  void expectOldFilesUnchanged() const {
    EXPECT_EQ(readBytes(dir_ + "/old.iii"), oldIndex_);
    EXPECT_EQ(readBytes(dir_ + "/old.ddd"), oldData_);
  }

  Bytes oldIndex_, oldData_, index_, data_;
};

// Three lines (the first with a blank text, the second hidden), an erased
// entry, two surfaces of application type 1, the simple solid over them and
// a camera line.
FixtureDrawing numberingDrawing(const std::string& version) {
  FixtureDrawing drawing;
  // Record layouts differ between the versions: "80000004" has its own line image, and "80000002"
  // its own surface image.
  const bool v4 = version == "80000004";
  auto line = [&](float x, std::uint8_t application, std::uint8_t flags,
                  const std::string& attribute) {
    FixtureIndexRecord record = recordOf(1, application);
    record.flags = flags;
    drawing.add(v4 ? lineV4Image(lineWith(x), 9) : lineImage(lineWith(x)), record, attribute);
  };
  line(1, 1, 0, "   ");
  line(2, 1, INDEX_HIDDEN | INDEX_SELECTED, "");
  line(3, 1, 0, "");
  // An erased entry has the data offset -1 and no data. It takes the old number 4 and disappears
  // in the conversion, so what follows would move up by one.
  FixtureIndexRecord erased = recordOf(1, 1);
  erased.dataOffset = kErased;
  drawing.addRecord(erased);
  const Bytes surface = v4 ? surfaceImage(square()) : surfaceV2Image(square(), 4);
  drawing.add(surface, recordOf(2, 1));
  drawing.add(surface, recordOf(2, 1));
  // A solid names its surfaces by record number plus 3, so the old records 5 and 6 are written as
  // 8 and 9.
  drawing.add(simpleSolidImage(5 + 3, 6 + 3), recordOf(3, 1));
  line(8, APPLICATION_CAMERA_POINT, 0, "");
  return drawing;
}

TEST_F(Conversion, EntriesAreRenumberedInOrderWithTheirSolidsSurfacesBehindThem) {
  for (const std::string version : {"80000004", "80000002"}) {
    SCOPED_TRACE(version);
    FixtureDrawing drawing = numberingDrawing(version);
    ASSERT_TRUE(convert(drawing, version)) << traced();
    EXPECT_NE(traced().find("File wird konvertiert; " + dir_ + " neu " + version),
              std::string::npos);
    // The progress runs over the old index.
    EXPECT_NE(traced().find("qmVw_DisplayProcedure(1): neu | " +
                            std::to_string(oldIndex_.size())),
              std::string::npos);
    // The camera line is carried over from "80000004" but left out from "80000002", which accounts
    // for the seventh record.
    ASSERT_EQ(records(), version == "80000004" ? 7 : 6);
    for (long n = 1; n <= 3; ++n) {
      const FixtureLine line = parseLine(data_, at(n));
      EXPECT_EQ(record(n).geometryKind, 1);
      EXPECT_EQ(line.start[0], static_cast<float>(n));
      EXPECT_EQ(line.color, "green");
      EXPECT_EQ(line.lineType, 3);
      EXPECT_EQ(line.secondColor, "opaque");
    }
    // The text of three blanks is trimmed to nothing, and an entry without a text has both its
    // offset and its length at 0.
    EXPECT_EQ(record(1).attributeOffset, 0);
    EXPECT_EQ(record(1).attributeLength, 0);
    EXPECT_EQ(record(2).flags, INDEX_HIDDEN);  // kept, the selection cleared
    EXPECT_EQ(record(4).geometryKind, 3);
    // The erased entry is gone and the solid has moved to 4, in front of its surfaces. These
    // therefore keep the numbers 5 and 6, and the references stay 5 + 3 = 8 and 6 + 3 = 9.
    EXPECT_EQ(getI32(data_, at(4) + 10), 8);
    EXPECT_EQ(getI32(data_, at(4) + 14), 9);
    for (long n : {5L, 6L}) {
      EXPECT_EQ(record(n).geometryKind, 2);
      EXPECT_EQ(getI16(data_, at(n) + 44), 4);
      // A surface has a header of 47 bytes and then points of 36 bytes with x at byte 24, so the
      // second x lies at 47 + 36 + 24 = 107.
      EXPECT_EQ(getF32(data_, at(n) + 47 + 36 + 24), 1.0f);  // second point's x
    }
    for (long n = 1; n <= records(); ++n) EXPECT_GT(record(n).dataOffset, 0) << n;
    if (version == "80000004") {
      EXPECT_EQ(record(7).applicationType, APPLICATION_CAMERA_POINT);
      const FixtureLine line = parseLine(data_, at(1));
      EXPECT_EQ(line.opacity, 100);
      EXPECT_EQ(getU8(data_, at(1) + 46), 9);
    }
    expectOldFilesUnchanged();
    // The next round writes the same file names again, so both handles have to be closed first.
    closezieldatei();
    closecadfile();
  }
}

// The new pen is the old one plus 1, after a pen above the version's limit has been folded. For
// "800F/R08" pen 5 gives 6, while 6 folds to 1 and gives 2; for "80000001" already pen 5 folds to
// 1 and gives 2. The colour follows the new pen, so the "green" of the fixture line does not come
// through.
TEST_F(Conversion, OldestPensAreFoldedByThePenCountAndColouredByTheNewPen) {
  struct Case {
    const char* version;
    std::uint8_t oldPen, newPen;
    const char* colour;
  };
  const Case cases[] = {
      {"800F/R08", 0, 1, "LightYellow3"},   {"800F/R08", 1, 2, "RoyalBlue3"},
      {"800F/R08", 5, 6, "DarkGoldenrod3"}, {"800F/R08", 6, 2, "RoyalBlue3"},
      {"80000001", 5, 2, "RoyalBlue3"},     {"70000000", 4, 5, "DarkSlateGray3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " pen " + std::to_string(c.oldPen));
    FixtureDrawing drawing;
    drawing.oldestLayout = true;
    drawing.add(oldestLineImage(lineWith(1, c.oldPen), 7), recordOf(1, 1));
    ASSERT_TRUE(convert(drawing, c.version)) << traced();
    ASSERT_EQ(records(), 1);
    const FixtureLine line = parseLine(data_, at(1));
    EXPECT_EQ(line.pen, c.newPen);
    EXPECT_EQ(line.color, c.colour);
    EXPECT_EQ(line.secondColor, "opaque");
    EXPECT_EQ(line.lineType, 3);
    EXPECT_EQ(line.width, 2);
    EXPECT_EQ(line.opacity, 0);
    EXPECT_EQ(getU8(data_, at(1) + 46), 7);
    EXPECT_EQ(line.end[1], 2.0f);
    closezieldatei();
    closecadfile();
  }
  // Pens 3 and 7 do not occur among the cases above, so their colours are asked for directly.
  EXPECT_EQ(std::string(getcolornamefromstiftdicke(3)), "DarkSeaGreen3");
  EXPECT_EQ(std::string(getcolornamefromstiftdicke(7)), "Black");
}

TEST_F(Conversion, OldestRecordsAreRebuiltFieldByField) {
  FixtureDrawing drawing;
  drawing.oldestLayout = true;
  FixtureArc arc;
  arc.pen = 6;
  arc.radius = 2.5f;
  arc.matrix[12] = 4;
  drawing.add(oldestArcImage(arc, 3), recordOf(5, 1));
  // The element reuses the arc's pen 6 and matrix, so the same folding to pen 2 and the same
  // matrix value 4 are expected in its record.
  drawing.add(oldestElementImage(arc, 1, "TISCH"), recordOf(4, 1), "pfad=moebel; file=tisch;");
  std::vector<FixtureVertex> points = square();
  // Pen 255 and the arc point take separate branches: 255 must stay as it is without folding, and
  // the arc point is expanded into a group of records in the new surface.
  points[1].pen = 255;
  points[1].width = 7;
  points[2].arc = true;
  points[2].pen = 5;
  points[2].width = 9;
  drawing.add(oldestSurfaceImage(points, 2, 4), recordOf(2, 10));
  drawing.add(oldestSurfaceImage(points), recordOf(2, 1));  // skipped: type 1
  ASSERT_TRUE(convert(drawing, "800F/R08")) << traced();
  // Four records went in; the surface of application type 1 is passed over because no solid refers
  // to it.
  ASSERT_EQ(records(), 3);

  const FixtureArc newArc = parseArc(data_, at(1));
  EXPECT_EQ(newArc.pen, 2);
  EXPECT_EQ(newArc.color, "RoyalBlue3");
  EXPECT_EQ(newArc.secondColor, "opaque");
  EXPECT_EQ(newArc.radius, 2.5f);
  EXPECT_EQ(getU8(data_, at(1) + 43), 3);
  EXPECT_EQ(newArc.matrix[12], 4.0f);

  EXPECT_EQ(getText(data_, at(2), 20), "opaque");
  EXPECT_EQ(getText(data_, at(2) + 20, 20), "opaque");
  EXPECT_EQ(getU8(data_, at(2) + 41), 2);
  EXPECT_EQ(getU8(data_, at(2) + 43), 1);
  EXPECT_EQ(getText(data_, at(2) + 44, 8), "TISCH");
  // The matrix starts at byte 52, behind the 8 bytes of the name, and element 12 lies 12 * 4 = 48
  // bytes further on.
  EXPECT_EQ(getF32(data_, at(2) + 52 + 48), 4.0f);
  EXPECT_EQ(attributeOf(2), "pfad=moebel; file=tisch;");

  const std::size_t s = at(3);
  EXPECT_EQ(getText(data_, s, 20), "LightYellow3");
  EXPECT_EQ(getText(data_, s + 20, 20), "opaque");
  EXPECT_EQ(getU8(data_, s + 40), 100);
  EXPECT_EQ(getU8(data_, s + 41), 50);
  EXPECT_EQ(getU8(data_, s + 42), 20);
  EXPECT_EQ(getU8(data_, s + 43), 4);
  // The arc group counts as 6 here, 9 - 3, although it takes 136 bytes: a marker of 36 and an arc
  // part of 100 that ends with its 4x4 matrix. The point count can therefore not be multiplied by
  // 36 to get the length of such a surface.
  EXPECT_EQ(getI16(data_, s + 44), 9);  // three points and an arc group
  EXPECT_EQ(getU8(data_, s + 46), 2);
  const std::size_t v2 = s + 47 + 36;  // the second point: pen 255, width 7
  // Pen 255 has no colour of its own and becomes "opaque". The widths given as 7 here and 9 at the
  // arc point both come out as 3.
  EXPECT_EQ(getText(data_, v2, 20), "opaque");
  EXPECT_EQ(getU8(data_, v2 + 21), 255);
  EXPECT_EQ(getU8(data_, v2 + 22), 3);
  EXPECT_EQ(getU8(data_, v2 + 23), 'p');
  EXPECT_EQ(getF32(data_, v2 + 24), 1.0f);
  // A record with line type 0 and pen 255 stands in front of the arc part and announces it.
  const std::size_t marker = v2 + 36;
  EXPECT_EQ(getU8(data_, marker + 20), 0);
  EXPECT_EQ(getU8(data_, marker + 21), 255);
  const std::size_t arcGroup = marker + 36;
  // The arc point's pen 5 is within the limit of "800F/R08" and becomes 6, with the colour of that
  // pen.
  EXPECT_EQ(getText(data_, arcGroup, 20), "DarkGoldenrod3");
  EXPECT_EQ(getU8(data_, arcGroup + 21), 6);
  EXPECT_EQ(getU8(data_, arcGroup + 22), 3);
  EXPECT_EQ(getF32(data_, arcGroup + 28), 90.0f);
  EXPECT_EQ(getF32(data_, arcGroup + 36 + 60), 1.0f);  // matrix element 4,4
  const std::size_t last = arcGroup + 100;
  EXPECT_EQ(getText(data_, last, 20), "RoyalBlue3");
  // The file ends right behind the last point, 47 + 36 + 36 + 36 + 100 + 36 = 291 bytes after the
  // start of the surface; the skipped surface has left no bytes.
  EXPECT_EQ(static_cast<long>(data_.size()), static_cast<long>(last + 36));
}

TEST_F(Conversion, SurfaceHeaderOf80000002TakesItsEdgeUnitsFromOneByte) {
  FixtureDrawing drawing;
  // 200 points fit into one byte only when it is read as unsigned; as a signed byte the count
  // would be 200 - 256 = -56.
  std::vector<FixtureVertex> points(200);
  for (int i = 0; i < 200; ++i) points[i].x = static_cast<float>(i);
  drawing.add(surfaceV2Image(points, 200, 2), recordOf(2, 10), "nclw=1;");
  ASSERT_TRUE(convert(drawing, "80000002")) << traced();
  ASSERT_EQ(records(), 1);
  const std::size_t s = at(1);
  EXPECT_EQ(getI16(data_, s + 44), 200);
  EXPECT_EQ(getU8(data_, s + 46), 2);
  EXPECT_EQ(getU8(data_, s + 41), 50);
  EXPECT_EQ(getU8(data_, s + 43), 7);
  EXPECT_EQ(getF32(data_, s + 47 + 199 * 36 + 24), 199.0f);
  // The text starts one byte behind the last point, which is 47 + 200 * 36 + 1 = 7248 bytes after
  // the start of the surface.
  EXPECT_EQ(static_cast<std::int32_t>(s + 47 + 200 * 36 + 1), record(1).attributeOffset);
  EXPECT_EQ(attributeOf(1), "nclw=1;");
}

// Old records 1-19 lines; 20-22 the faces of the complex solid 23 (chain
// in old numbers, announcing five faces); 24-29 lines; 30-31 wall sides,
// 32-33 the wall solid's surfaces (application type 22 in the oldest
// layout), 34 the wall solid, 35 the axis; in the images of `version`.
FixtureDrawing solidsAndWall(const std::string& version) {
  FixtureDrawing drawing;
  const bool oldest = version == "800F/R08";
  drawing.oldestLayout = oldest;
  auto line = [&](float x) {
    return oldest ? oldestLineImage(lineWith(x))
                  : version == "80000004" ? lineV4Image(lineWith(x)) : lineImage(lineWith(x));
  };
  const Bytes surface = oldest                  ? oldestSurfaceImage(square())
                        : version == "80000004" ? surfaceImage(square())
                                                : surfaceV2Image(square(), 4);
  for (int i = 1; i <= 19; ++i) drawing.add(line(i), recordOf(1, 1));
  // The three numbers are the previous face, the next face and the solid, again as record numbers
  // plus 3, with 0 at either end of the chain: no previous face, next face 21 + 3 = 24, solid 23 +
  // 3 = 26.
  drawing.add(surface, recordOf(2, 3), ">>s=0 24 26;");
  drawing.add(surface, recordOf(2, 3), "a=1;>>s=23 25 26;");
  drawing.add(surface, recordOf(2, 3), ">>s=24 0 26;");
  // Starts the chain at record 20 and announces five faces where three exist, so the converter has
  // to follow the chain and count for itself.
  drawing.add(complexSolidImage(20 + 3, 5), recordOf(9, 1));
  for (int i = 24; i <= 29; ++i) drawing.add(line(i), recordOf(1, 1));
  // The x values 100, 101 and later 50 for the axis differ from those of the plain lines, so the
  // wall's lines can be recognised at their new places.
  drawing.add(line(100), recordOf(1, 3));
  drawing.add(line(101), recordOf(1, 3));
  drawing.add(surface, recordOf(2, oldest ? 22 : 3));
  drawing.add(surface, recordOf(2, oldest ? 22 : 3));
  drawing.add(simpleSolidImage(32 + 3, 33 + 3), recordOf(3, 3));
  drawing.add(line(50), recordOf(1, 2), "n=T\xFCr;>we=33 34;>wso=37;>ws=35 36;");
  return drawing;
}

// The new order puts the owner first. The complex solid goes to 20 with its faces at 21 to 23, and
// the axis to 30 with the side lines at 31 and 32, the solid at 33 and its surfaces at 34 and 35.
TEST_F(Conversion, SolidsAndWallsPullTheirPartsInAndRewriteTheirReferences) {
  for (const std::string version : {"80000002", "80000004", "800F/R08"}) {
    SCOPED_TRACE(version);
    FixtureDrawing drawing = solidsAndWall(version);
    ASSERT_TRUE(convert(drawing, version)) << traced();
    ASSERT_EQ(records(), 35);
    EXPECT_EQ(record(20).geometryKind, 9);
    // The first face now has number 21, so the reference is 21 + 3 = 24.
    EXPECT_EQ(getI32(data_, at(20) + 10), 24);
    EXPECT_EQ(getI16(data_, at(20) + 8), 3);  // the faces converted
    // The chain is written anew in the new numbers: next face 22 + 3 = 25, solid 20 + 3 = 23.
    EXPECT_EQ(attributeOf(21), ">>s=0 25 23;");
    // The "a=1;" in front of the old chain is gone; a face's text is replaced by its references.
    EXPECT_EQ(attributeOf(22), ">>s=24 26 23;");
    EXPECT_EQ(attributeOf(23), ">>s=25 0 23;");
    for (long n : {21L, 22L, 23L}) {
      EXPECT_EQ(record(n).geometryKind, 2);
      EXPECT_EQ(getI16(data_, at(n) + 44), 4);
    }
    // The solid and its three faces fill the same four places as before, so the lines behind them
    // keep their numbers.
    EXPECT_EQ(parseLine(data_, at(24)).start[0], 24.0f);

    EXPECT_EQ(record(30).applicationType, APPLICATION_WALL);
    EXPECT_EQ(parseLine(data_, at(30)).start[0], 50.0f);
    EXPECT_EQ(parseLine(data_, at(31)).start[0], 100.0f);
    EXPECT_EQ(parseLine(data_, at(32)).start[0], 101.0f);
    EXPECT_EQ(record(33).geometryKind, 3);
    EXPECT_EQ(getI32(data_, at(33) + 10), 37);
    EXPECT_EQ(getI32(data_, at(33) + 14), 38);
    for (long n : {34L, 35L}) {
      EXPECT_EQ(record(n).geometryKind, 2);
      // In the oldest layout these surfaces had application type 22; they come out with the same
      // type as in the later versions.
      EXPECT_EQ(record(n).applicationType, APPLICATION_WALL_LINE);
    }
    for (long n = 31; n <= 35; ++n) EXPECT_EQ(record(n).attributeLength, 0) << n;
    // The text is turned from ISO-8859-15 into UTF-8 for "80000004"; with the two other versions
    // its byte stays as it was.
    const std::string name = version == "80000004" ? "T\xC3\xBCr" : "T\xFCr";
    EXPECT_EQ(attributeOf(30), "n=" + name + ";>we=34 35;>wso=36;>ws=37 38;");
    closezieldatei();
    closecadfile();
  }
}

// A solid whose first surface is gone keeps its second one in place, and a
// face chain that runs in a circle ends.
TEST_F(Conversion, MissingOrCircularPartsNeverShiftTheRecordsBehindThem) {
  FixtureDrawing drawing;
  FixtureIndexRecord erased = recordOf(2, 1);
  erased.dataOffset = kErased;
  drawing.addRecord(erased);                                   // 1
  drawing.add(surfaceV2Image(square(), 4), recordOf(2, 1));    // 2
  drawing.add(simpleSolidImage(1 + 3, 2 + 3), recordOf(3, 1));  // 3
  drawing.add(surfaceV2Image(square(), 4), recordOf(2, 3), ">>s=0 8 9;");  // 4
  // Both the previous and the next face are 7 - 3 = 4, so following the chain from here leads back
  // to the face already taken.
  drawing.add(surfaceV2Image(square(), 4), recordOf(2, 3), ">>s=7 7 9;");  // 5, back to 4
  drawing.add(complexSolidImage(4 + 3, 2), recordOf(9, 1));   // 6
  drawing.add(lineImage(lineWith(7)), recordOf(1, 1));         // 7
  ASSERT_TRUE(convert(drawing, "80000002")) << traced();
  EXPECT_EQ(record(1).geometryKind, 3);
  // Were the place not kept, the second surface would land on number 2 while the solid still
  // expects it on 3, and the line at the end would not keep its number 7.
  EXPECT_EQ(record(2).dataOffset, 0);  // reserved for the missing surface
  EXPECT_EQ(record(3).geometryKind, 2);
  EXPECT_EQ(record(4).geometryKind, 9);
  EXPECT_EQ(getI16(data_, at(4) + 8), 2);
  // Previous face 5 + 3 = 8 and solid 4 + 3 = 7; the link back into the circle is replaced by 0,
  // which ends the chain.
  EXPECT_EQ(attributeOf(6), ">>s=8 0 7;");
  ASSERT_EQ(records(), 7);
  EXPECT_EQ(parseLine(data_, at(7)).start[0], 7.0f);
}

// The announced number of lines is not taken over. With 3 announced and 2 present the new record
// says 2, a negative number gives 0, and the largest 32-bit number must neither overflow nor run
// past the end of the file.
TEST_F(Conversion, SymbolHatchesCountTheLinesTheyCouldRead) {
  FixtureHatchLine line;
  line.pen = 5;
  line.byte43 = 8;
  line.start[2] = 3;
  struct Case {
    const char* version;
    bool oldest;
    std::int32_t announced;
    int written;  // lines present in the old file
    std::int32_t count;
  };
  const Case cases[] = {
      {"80000002", false, 3, 2, 2},
      {"80000004", false, 0x7FFFFFFF, 1, 1},
      {"80000004", false, -4, 1, 0},
      {"800F/R08", true, 4, 4, 4},
      {"80000001", true, 4, 4, 0},  // its hatch header is no "800F/R08"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.announced));
    FixtureDrawing drawing;
    drawing.oldestLayout = c.oldest;
    const std::vector<FixtureHatchLine> lines(static_cast<std::size_t>(c.written), line);
    const std::string hatchVersion = c.oldest ? c.version : "80000002";
    drawing.add(c.oldest ? oldestHatchImage("800F/R08", c.announced, lines)
                         : hatchImage(hatchVersion, c.announced, lines),
                recordOf(8, 1));
    // This case needs a hatch header that does not match, so the finished files are patched: the
    // text at data byte 1, where the first entity starts, and the version at the head of the
    // index.
    if (std::string(c.version) == "80000001") {
      Bytes data = drawing.dataImage();
      putText(data, 1, "800F/R07", 8);
      drawing.write(dir_, "old");
      writeBytes(dir_ + "/old.ddd", data);
      const Bytes index = readBytes(dir_ + "/old.iii");
      Bytes withVersion = index;
      putText(withVersion, 0, c.version, 8);
      writeBytes(dir_ + "/old.iii", withVersion);
      // Called instead of convert(), which would write the drawing again over the patched bytes.
      ASSERT_TRUE(convertWritten(c.version));
      EXPECT_NE(traced().find("Die Symbolschraffur kann nicht konvertiert werden."),
                std::string::npos);
    } else {
      ASSERT_TRUE(convert(drawing, c.version)) << traced();
    }
    ASSERT_EQ(records(), 1);
    const std::size_t h = at(1);
    // A hatch carries a version of its own at its start, which must be brought up to the new one
    // as well.
    EXPECT_EQ(getText(data_, h, 8), "80000005");
    EXPECT_EQ(getU8(data_, h + 8), 1);
    EXPECT_EQ(getU8(data_, h + 15), 8);
    EXPECT_EQ(getI32(data_, h + 16), c.count);
    // A hatch takes 20 bytes for its header and 68 for a line, so two lines give 20 + 2 * 68 =
    // 156. The file has to end there, with no room left for lines announced but not found.
    EXPECT_EQ(data_.size(), h + 20 + 68 * static_cast<std::size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
      const std::size_t l = h + 20 + 68 * static_cast<std::size_t>(i);
      EXPECT_EQ(getText(data_, l, 20), c.oldest ? "DarkGoldenrod3" : "black");
      EXPECT_EQ(getText(data_, l + 20, 20), "opaque");
      // In the oldest layout the pen is raised from 5 to 6 and gives the colour; otherwise pen 5
      // and "black" are kept.
      EXPECT_EQ(getU8(data_, l + 41), c.oldest ? 6 : 5);
      EXPECT_EQ(getU8(data_, l + 43), 8);
      EXPECT_EQ(getF32(data_, l + 52), 3.0f);
      EXPECT_EQ(getF32(data_, l + 56), 1.0f);
    }
    closezieldatei();
    closecadfile();
  }
}

TEST_F(Conversion, AttributeTextsAreTrimmedBoundedAndConvertedFrom80000004) {
  FixtureDrawing drawing;
  const std::string latin = "T\xFCr Europaplatz 3\xB2";         // ISO-8859-15
  // The literal is split because a hex escape takes in as many hex digits as follow: without the
  // break the "e" after \xE1 and the "be" after \x81 would become part of the escape.
  const std::string dos = "Gr\x94\xE1" "e \x81" "ber 5\xF8";  // code page 850
  const std::string tooLong(1279, 'a');
  // The text fits as it is, but its 2000 bytes in UTF-8 do not fit into an attribute. It must then
  // stay unconverted, with a message that names the entry, and not be cut.
  const std::string widening(1000, '\xE4');  // 2000 bytes in UTF-8
  for (const std::string& text : {latin, dos, tooLong, widening, std::string("  x=1;  ")})
    drawing.add(lineV4Image(lineWith(1)), recordOf(1, 1), text);
  ASSERT_TRUE(convert(drawing, "80000004")) << traced();
  ASSERT_EQ(records(), 5);
  EXPECT_EQ(attributeOf(1), "T\xC3\xBCr Europaplatz 3\xC2\xB2");
  EXPECT_EQ(attributeOf(2), "Gr\xC3\xB6\xC3\x9F" "e \xC3\xBC" "ber 5\xC2\xB0");
  // With 1279 characters this text is one longer than an attribute may be. It is dropped as a
  // whole, while its line is still converted.
  EXPECT_EQ(record(3).attributeOffset, 0);
  EXPECT_EQ(record(3).attributeLength, 0);
  EXPECT_EQ(attributeOf(4), widening);
  EXPECT_NE(traced().find("Eintrags 4"), std::string::npos) << traced();
  EXPECT_EQ(attributeOf(5), "x=1;");
}

TEST_F(Conversion, AnEntryCutOffByTheEndOfTheDataIsLeftOutAndTheWalkGoesOn) {
  FixtureDrawing drawing;
  drawing.add(lineImage(lineWith(1)), recordOf(1, 1));
  drawing.add(lineImage(lineWith(2)), recordOf(1, 1));
  Bytes surface = surfaceV2Image(square(), 4);
  // Appended last and short by 10 bytes, the surface runs past the end of the data file.
  surface.resize(surface.size() - 10);
  drawing.add(surface, recordOf(2, 10));
  drawing.header.version = "80000002";
  drawing.write(dir_, "old");
  // The index lists the cut surface before the second line.
  Bytes index = readBytes(dir_ + "/old.iii");
  // Exchanges the index records 2 and 3. Record 2 starts at 55 + 23 = 78, which is the same as 23
  // * 2 + 32, and record 3 at 101. The cut entry now has a good one behind it.
  std::swap_ranges(index.begin() + 23 * 2 + 32, index.begin() + 23 * 3 + 32,
                   index.begin() + 23 * 3 + 32);
  writeBytes(dir_ + "/old.iii", index);
  ASSERT_TRUE(convertWritten("80000002"));
  ASSERT_EQ(records(), 3);
  // The entry that was left out keeps its place in the index, so later numbers do not shift. Its
  // offset is negative: the position that the next entity then really took, with the sign turned.
  EXPECT_LT(record(2).dataOffset, 0);
  EXPECT_EQ(record(3).dataOffset, -record(2).dataOffset);
  EXPECT_EQ(parseLine(data_, at(3)).start[0], 2.0f);
  // A line takes 71 bytes, so nothing of the cut surface remains in the new data file.
  EXPECT_EQ(data_.size(), at(3) + 71);
  EXPECT_NE(traced().find("tlv4conv"), std::string::npos) << traced();
  expectOldFilesUnchanged();
}

TEST_F(Conversion, ADefectiveKindOrAnIndexWithoutUsableEntriesIsNotConvertible) {
  FixtureDrawing faulty;
  faulty.add(lineImage(lineWith(1)), recordOf(1, 1));
  // In "80000002" an unknown kind stops the whole conversion, although the line before it could be
  // read.
  faulty.add(lineImage(lineWith(2)), recordOf(6, 1));
  EXPECT_FALSE(convert(faulty, "80000002"));
  EXPECT_NE(traced().find("Die Zeichnung hat einen fehlerhaften geometrischen Eintrag."),
            std::string::npos);
  expectOldFilesUnchanged();
  closezieldatei();
  closecadfile();

  FixtureDrawing erased;
  FixtureIndexRecord record = recordOf(1, 1);
  record.dataOffset = -1;
  erased.addRecord(record);
  erased.addRecord(record);
  // With both entries erased there is nothing to convert, which counts as a failure and leaves an
  // index without records.
  EXPECT_FALSE(convert(erased, "80000004"));
  EXPECT_EQ(records(), 0);
  // In the oldest layout an unknown kind is only skipped.
  closezieldatei();
  closecadfile();
  FixtureDrawing oldest;
  oldest.oldestLayout = true;
  oldest.add(oldestLineImage(lineWith(1)), recordOf(6, 1));
  oldest.add(oldestLineImage(lineWith(2)), recordOf(1, 1));
  EXPECT_TRUE(convert(oldest, "800F/R08"));
  EXPECT_EQ(records(), 1);
  EXPECT_NE(traced().find("Unbekanntes Geom 6"), std::string::npos);
}

TEST_F(Conversion, OldestLayoutConvertsItsLastRecordAndHiddenOrOtherViewEntries) {
  FixtureDrawing drawing;
  drawing.oldestLayout = true;
  FixtureIndexRecord hidden = recordOf(1, 1);
  hidden.flags = INDEX_HIDDEN;
  // Neither the hidden flag nor another detail view may keep an entry out of the new drawing. The
  // flag survives, while the view number 7 is reset to 0.
  hidden.detailView = 7;
  drawing.add(oldestLineImage(lineWith(1)), hidden, " a=b; ");
  drawing.add(oldestLineImage(lineWith(2)), recordOf(1, 1));
  // With the view mode switched on, a converter that followed the display rules would pass over
  // the first line.
  zeichnung.Detail_ViewMode = 1;
  ASSERT_TRUE(convert(drawing, "800F/R08"));
  ASSERT_EQ(records(), 2);
  EXPECT_EQ(record(1).flags, INDEX_HIDDEN);
  EXPECT_EQ(record(1).detailView, 0);
  EXPECT_EQ(record(1).openingMarker, 0);
  EXPECT_EQ(attributeOf(1), "a=b;");
  EXPECT_EQ(parseLine(data_, at(2)).start[0], 2.0f);
  expectOldFilesUnchanged();
}

// The road through opencadfile: the drawing in <dir_>/plans, the work
// directory <dir_>/work.
class ConversionOnOpen : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    qm_ClearAnswers();
    plans_ = dir_ + "/plans";
    work_ = dir_ + "/work";
    fs::create_directories(plans_);
    fs::create_directories(work_);
    // opencadfile takes its work directory from this entry; without it the originals and the work
    // drawing would not go to work_.
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  work_.c_str());
  }

  // Keeps the bytes as written, both to prove that a refused drawing is untouched and to find the
  // originals again in the work directory.
  void write(FixtureDrawing& drawing, const std::string& version) {
    drawing.header.version = version;
    drawing.write(plans_, "plan");
    index_ = readBytes(plans_ + "/plan.iii");
    data_ = readBytes(plans_ + "/plan.ddd");
  }
  bool drawingUnchanged() const {
    return readBytes(plans_ + "/plan.iii") == index_ && readBytes(plans_ + "/plan.ddd") == data_;
  }
  // A work drawing of a conversion ("neu_...") left in the work directory.
  bool newFilesLeft() const {
    for (const auto& entry : fs::directory_iterator(work_))
      if (entry.path().filename().string().rfind("neu_", 0) == 0) return true;
    return false;
  }

  std::string plans_, work_;
  Bytes index_, data_;
};

// Lines (the first with an ISO-8859-15 text), an arc, a surface and a simple
// solid over two surfaces of type 1, as "80000004" writes them.
FixtureDrawing everyKind() {
  // Seven old records: two lines, the arc, a surface that stands alone, two surfaces for the
  // solid, and the solid. Converted, the solid moves up to 5 and its surfaces become 6 and 7.
  FixtureDrawing drawing;
  drawing.add(lineV4Image(lineWith(1)), recordOf(1, 1), "T\xFCr Europaplatz");
  drawing.add(lineV4Image(lineWith(2)), recordOf(1, 7));
  drawing.addArc(FixtureArc{});
  drawing.add(surfaceImage(square()), recordOf(2, 10));
  drawing.add(surfaceImage(square()), recordOf(2, 1));
  drawing.add(surfaceImage(square()), recordOf(2, 1));
  drawing.add(simpleSolidImage(5 + 3, 6 + 3), recordOf(3, 1));
  return drawing;
}

TEST_F(ConversionOnOpen, AnOlderDrawingIsConvertedInPlaceAndKeptInTheWorkDirectory) {
  ASSERT_NO_FATAL_FAILURE(allocateKernelArrays());
  modul_init_mode = 3;
  FixtureDrawing drawing = everyKind();
  write(drawing, "80000004");
  // A file of the same name already lies in the work directory; it must be replaced by the
  // original of this conversion and not stop it.
  writeFile(work_ + "/plan.iii", "kept from an earlier conversion");
  ASSERT_TRUE(opencadfile(nullptr, plans_.c_str(), "plan")) << traced();
  EXPECT_EQ(readBytes(work_ + "/plan.iii"), index_);
  EXPECT_EQ(readBytes(work_ + "/plan.ddd"), data_);
  EXPECT_FALSE(newFilesLeft());
  EXPECT_EQ(getText(readBytes(plans_ + "/plan.iii"), 0, 8), "80000005");
  EXPECT_FALSE(fs::exists(plans_ + "/plan.iii.neu"));

  ASSERT_EQ(functiongetmaxrecords_lng(), 7);
  // The expected order shows the solid, kind 3, in front of its two surfaces, whereas the old
  // drawing had it last.
  const std::uint8_t kinds[] = {1, 1, 5, 2, 3, 2, 2};
  for (long n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    // Loads record n into cadindex. The readers in the switch take the entry from there, so this
    // call must come first.
    ASSERT_EQ(functionreadindex_short(&n), -1);
    EXPECT_EQ(cadindex.geometryKind, kinds[n - 1]);
    switch (cadindex.geometryKind) {
      case 1: EXPECT_EQ(functionreadlinie_short(), -1); break;
      case 5: EXPECT_EQ(readarc(), -1); break;
      case 2: EXPECT_EQ(functionreadsurf_short(nullptr, 0, nullptr, nullptr), -1); break;
      case 3: {
        char sign[2] = {};
        EXPECT_EQ(functionreadsimplesolid_short(nullptr, sign, 0), -1) << traced();
        break;
      }
    }
  }
  long first = 1;
  functionreadindex_short(&first);
  readattribut();
  EXPECT_STREQ(attribut, "T\xC3\xBCr Europaplatz");

  closecadfile();
  // Opens the converted drawing a second time: its version is now the current one, so neither file
  // may change by a single byte.
  const Bytes converted = readBytes(plans_ + "/plan.iii");
  const Bytes convertedData = readBytes(plans_ + "/plan.ddd");
  ASSERT_TRUE(opencadfile(nullptr, plans_.c_str(), "plan"));
  closecadfile();
  EXPECT_EQ(readBytes(plans_ + "/plan.iii"), converted);
  EXPECT_EQ(readBytes(plans_ + "/plan.ddd"), convertedData);
  program_malloc_reset(nullptr);
}

// A current drawing of every kind whose version field was damaged into an
// older known version: one flipped bit gives "80000004" or "80000001", one
// cleared bit of the "8" gives "00000005" (the oldest layout), and
// "80000002" names the layout that differs from the current one only in
// the surface header. None of them has that layout: the drawing is refused
// as of unknown version, no question is asked, and both files stay byte for
// byte, with nothing left in the work directory.
TEST_F(ConversionOnOpen, AVersionDamagedIntoAnOlderOneIsRefusedAndLeftByteForByte) {
  // The records below are in the current layout throughout, and the version in the header alone is
  // old.
  for (const std::string version : {"80000004", "80000002", "80000001", "00000005"}) {
    SCOPED_TRACE(version);
    FixtureDrawing drawing;
    drawing.add(lineImage(lineWith(1)), recordOf(1, 1), "T\xC3\xBCr Europaplatz");
    drawing.add(lineImage(lineWith(2)), recordOf(1, 7));
    drawing.addArc(FixtureArc{});
    drawing.add(surfaceImage(square()), recordOf(2, 10));
    drawing.add(surfaceImage(square()), recordOf(2, 1));
    drawing.add(surfaceImage(square()), recordOf(2, 1));
    drawing.add(simpleSolidImage(5 + 3, 6 + 3), recordOf(3, 1));
    write(drawing, version);
    // The answer serves as a probe. Had a question been asked, it would have been used up, and -1
    // would have agreed to the deletion.
    qm_QueueAnswer(-1);
    const std::string before = traced();
    EXPECT_FALSE(opencadfile(nullptr, plans_.c_str(), "plan"));
    int left = 0;
    // True means that the answer is still in the queue. Taking it out here also keeps it from the
    // next round.
    EXPECT_TRUE(qm_TakeQueuedAnswer(&left)) << "no question is asked";
    EXPECT_EQ(talvosys.indexHandle, nullptr);
    EXPECT_EQ(talvosys.dataHandle, nullptr);
    EXPECT_TRUE(drawingUnchanged());
    // The trace keeps growing over the rounds, so the part written before this open is cut off;
    // otherwise a message from an earlier version could satisfy the check.
    const std::string trace = traced().substr(before.size());
    EXPECT_NE(trace.find("Die Zeichnung " + plans_ + "/plan.iii hat die unbekannte Version \"" +
                         version + "\". Die Datei ist besch\xC3\xA4" "digt oder stammt nicht "
                         "von diesem Programm; sie wird nicht ge\xC3\xB6" "ffnet und nicht "
                         "ver\xC3\xA4" "ndert."),
              std::string::npos)
        << trace;
    EXPECT_FALSE(newFilesLeft());
    EXPECT_FALSE(fs::exists(work_ + "/plan.iii"));
    EXPECT_FALSE(fs::exists(plans_ + "/plan.iii.neu"));
  }
}

// An entity's recorded data length must be what its records take in the
// layout the version names, also for an entry the conversion skips; the
// versions' own records convert.
TEST_F(ConversionOnOpen, EveryRecordedLengthMustFitTheLayoutItsVersionNames) {
  // The first three cases pair a version with its own image and open. The last three hold an image
  // from another layout, whose length gives them away, and are refused with both files unchanged.
  struct Case {
    const char* label;
    const char* version;
    bool oldest;
    Bytes geometry;
    std::uint8_t kind, application;
    bool opens;
  };
  FixtureArc arc;
  const Case cases[] = {
      {"80000004 line", "80000004", false, lineV4Image(lineWith(1)), 1, 1, true},
      {"80000002 surface", "80000002", false, surfaceV2Image(square(), 4), 2, 10, true},
      {"oldest arc", "800F/R08", true, oldestArcImage(arc), 5, 1, true},
      {"80000004 line of a type the layout passes over", "80000004", false, lineImage(lineWith(1)), 1, 3,
       false},
      {"80000002 element", "80000002", false, oldestElementImage(arc, 0, "TISCH"), 4, 1, false},
      {"oldest arc of the later layout", "800F/R08", true, arcImage(arc), 5, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FixtureDrawing drawing;
    drawing.oldestLayout = c.oldest;
    drawing.add(c.geometry, recordOf(c.kind, c.application));
    write(drawing, c.version);
    EXPECT_EQ(opencadfile(nullptr, plans_.c_str(), "plan"), c.opens) << traced();
    if (c.opens) {
      closecadfile();
      EXPECT_EQ(getText(readBytes(plans_ + "/plan.iii"), 0, 8), "80000005");
      // Takes the originals out of the work directory again, so that the next case starts without
      // them.
      fs::remove(work_ + "/plan.iii");
      fs::remove(work_ + "/plan.ddd");
    } else {
      EXPECT_TRUE(drawingUnchanged());
      EXPECT_NE(traced().find("hat die unbekannte Version"), std::string::npos);
    }
  }
}

TEST_F(ConversionOnOpen, ADrawingInTheWorkDirectoryItselfIsConvertedInPlace) {
  // Work directory and drawing directory are now the same, so the original kept for safety and the
  // converted drawing would have the same file name. The drawing must still end up converted.
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                plans_.c_str());
  FixtureDrawing drawing = everyKind();
  write(drawing, "80000004");
  ASSERT_TRUE(opencadfile(nullptr, plans_.c_str(), "plan")) << traced();
  closecadfile();
  const Bytes index = readBytes(plans_ + "/plan.iii");
  EXPECT_EQ(getText(index, 0, 8), "80000005");
  EXPECT_EQ(parseIndexRecord(index, 7).geometryKind, 2);
  for (const auto& entry : fs::directory_iterator(plans_))
    EXPECT_NE(entry.path().filename().string().rfind("neu_", 0), 0u) << entry.path();
}

// True when `text` is whole UTF-8 (no character cut).
bool wholeUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The leading bits give the length: 110 starts two bytes, 1110 three and 11110 four. For 0xC3
    // the shift by 5 gives 6, hence two bytes. A continuation byte in this place gives 0 and is
    // refused.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // Checked before the loop, which may then read up to length - 1 bytes further without leaving
    // the text.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// A drawing of the longest name a file name allows ("<name>.iii" of 255
// bytes, "ä" on "ä") converts: its work drawing's name stays within 251
// bytes, cut between two characters, and nothing of it is left (before,
// "neu_<name>.iii" was too long a file name, the conversion went into a
// scratch pair and the open ended in "nicht lesbar").
TEST_F(ConversionOnOpen, ADrawingOfTheLongestNameIsConvertedThroughAWorkDrawingOfAFileName) {
  std::string name = "a";
  while (name.size() + 2 <= 251) name += "\xC3\xA4";
  // One "a" and 125 characters of two bytes make 251, and ".iii" brings the file name to 255.
  ASSERT_EQ(name.size(), 251u);
  FixtureDrawing drawing = everyKind();
  drawing.header.version = "80000004";
  drawing.write(plans_, name);
  const std::string before = traced();
  ASSERT_TRUE(opencadfile(nullptr, plans_.c_str(), name.c_str())) << traced().substr(before.size());
  closecadfile();
  EXPECT_EQ(getText(readBytes(plans_ + "/" + name + ".iii"), 0, 8), "80000005");
  const std::string trace = traced().substr(before.size());
  const std::string announced = "File wird konvertiert; " + work_ + " ";
  const std::size_t at = trace.find(announced);
  ASSERT_NE(at, std::string::npos) << trace;
  const std::size_t start = at + announced.size();
  // The trace names the work drawing between the directory and the version, so the text between
  // the two is its name.
  const std::string workName = trace.substr(start, trace.find(" 80000004", start) - start);
  EXPECT_LE(workName.size(), 251u) << workName;
  EXPECT_EQ(workName.rfind("neu_", 0), 0u) << workName;
  EXPECT_TRUE(wholeUtf8(workName)) << workName;
  EXPECT_FALSE(newFilesLeft());
  // The original is kept under the full name; the shortened one is for the work drawing alone.
  EXPECT_EQ(readBytes(work_ + "/" + name + ".iii"), drawing.indexImage());
}

TEST_F(ConversionOnOpen, ADrawingThatCannotBeConvertedIsDeletedOnlyWhenTheUserSaysSo) {
  // The answer 0 declines the deletion and -1 agrees to it.
  for (const int answer : {0, -1}) {
    SCOPED_TRACE(answer);
    FixtureDrawing drawing;
    drawing.add(lineImage(lineWith(1)), recordOf(1, 1));
    // The unknown kind 6 makes the conversion fail, while the recorded lengths still fit the
    // version, so the question is reached.
    drawing.add(lineImage(lineWith(2)), recordOf(6, 1));
    write(drawing, "80000002");
    // Display-list and mouse files of the drawing left in the work directory.
    for (const char* extension : {"sin", "m1"}) writeBytes(work_ + "/plan." + extension, {1});
    qm_QueueAnswer(answer);
    EXPECT_FALSE(opencadfile(nullptr, plans_.c_str(), "plan"));
    int left = 0;
    // False means that the queue is empty: the question was asked and has taken the answer.
    EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "the question was not asked";
    EXPECT_EQ(talvosys.indexHandle, nullptr);
    EXPECT_FALSE(newFilesLeft());
    const std::string trace = traced();
    EXPECT_NE(trace.find("Die Zeichnung hat einen fehlerhaften geometrischen Eintrag."),
              std::string::npos);
    EXPECT_NE(trace.find("Die Datei " + plans_ + "/plan kann nicht konvertiert werden"),
              std::string::npos);
    if (answer == 0) {
      EXPECT_TRUE(drawingUnchanged());
    } else {
      EXPECT_FALSE(fs::exists(plans_ + "/plan.iii"));
      EXPECT_FALSE(fs::exists(plans_ + "/plan.ddd"));
      // The originals stay in the work directory all the same.
      EXPECT_EQ(readBytes(work_ + "/plan.iii"), index_);
      EXPECT_EQ(readBytes(work_ + "/plan.ddd"), data_);
      // With the deletion the display-list and mouse files of the drawing go as well, although
      // they lie in the other directory.
      EXPECT_FALSE(fs::exists(work_ + "/plan.sin"));
      EXPECT_FALSE(fs::exists(work_ + "/plan.m1"));
    }
  }
}

TEST_F(ConversionOnOpen, AFailedCopyLeavesTheDrawingAsItWasWithoutAQuestion) {
  std::string why;
  // The test relies on the missing write permission being enforced for this process, so it stops
  // here with the reason when that cannot be had.
  ASSERT_TRUE(bindPermissions(&why)) << why;
  FixtureDrawing drawing = everyKind();
  write(drawing, "80000004");
  // Without write permission on the directory no new file can be created in it, so the copy back
  // to the drawing's place fails after the conversion itself has worked.
  fs::permissions(plans_, fs::perms::owner_write, fs::perm_options::remove);
  qm_QueueAnswer(-1);
  const bool opened = opencadfile(nullptr, plans_.c_str(), "plan");
  // Given back before the first check, so that the directory can be read and cleared whatever the
  // checks find.
  fs::permissions(plans_, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(drawingUnchanged());
  int left = 0;
  // A failed copy is no defect of the drawing, so the user must not be asked to delete it; the
  // queued -1 is still there.
  EXPECT_TRUE(qm_TakeQueuedAnswer(&left)) << "no question is asked";
  EXPECT_FALSE(newFilesLeft());
  EXPECT_FALSE(fs::exists(plans_ + "/plan.iii.neu"));
}

}  // namespace
