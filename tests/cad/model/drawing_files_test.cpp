// Tests of the drawing's file pair: the header of a new drawing, appends,
// clips and reopening compared byte by byte with images written
// independently, in-place changes of records, damaged and older files, and
// the shut-down of the file system.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using talvo_test::Bytes;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureHeader;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::getI32;
using talvo_test::lineFrom;
using talvo_test::readBytes;

namespace {

// Second parameter of the DrawingLife suite; the first is 4, which nine records outgrow.
constexpr std::int32_t kDefaultLineMemory = 200000;

// The index records behind the header (the header of an open drawing keeps
// the lengths it was opened with).
Bytes recordsOf(const Bytes& index) { return Bytes(index.begin() + 55, index.end()); }

// Common ground of the tests below: a drawing folder, a separate work folder, an append helper and
// byte images of the files on disk. Expected images come from FixtureDrawing, so the code under
// test is not compared with its own output.
class DrawingFiles : public talvo_test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // Both folders must exist before a test opens a drawing. The work folder lies apart from the
    // drawings, so a test can tell a copy made there from the drawing itself.
    dir_ += "/plans";
    work_ = talvo_test::homeDir() + "/work";
    fs::create_directories(dir_);
    fs::create_directories(work_);
    // Sends the system's temporary directory to work_. The tests later look there for the kept
    // originals of converted drawings and for lastfile.chk; the size limit keeps a long path
    // inside the field.
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  work_.c_str());
  }

  // Path without extension; callers add .iii for the index and .ddd for the data.
  std::string base(const std::string& name = "plan") const { return dir_ + "/" + name; }

  // Appends a line as every entity writer does: gap byte, geometry and
  // attribute text at the target's data length + 1, then the index record.
  long append(const FixtureLine& line, const std::string& attribute = "") {
    const Bytes geometry = talvo_test::lineImage(line);
    // The number is taken before anything is written. With only a header in the target's index it
    // is 1, and the same number later selects the record to write and is returned for the test to
    // compare.
    const long n = functiongetnextfreezindexrecord_lng();
    // The gap byte goes exactly where the target's data ends. In an empty file it is byte 0 and
    // the geometry starts at 1; with 72 bytes present it is byte 72 and the geometry starts at 73.
    // No entity therefore has data offset 0, and a negated offset stays distinguishable.
    const std::int32_t gap = talvosys.targetDataLength;
    std::FILE* data = talvosys.targetDataHandle;
    const std::uint8_t zero = 0;
    EXPECT_EQ(vdisk_fseek(data, gap, SEEK_SET), 0);
    EXPECT_EQ(vdisk_fwrite(&zero, 1, 1, data), 1);
    EXPECT_EQ(vdisk_fwrite(geometry.data(), static_cast<long>(geometry.size()), 1, data), 1);
    // cadindex is shared by reads and writes, so it is cleared first. Otherwise a line without
    // attribute would inherit the attribute offset and length of the record handled before it.
    cadindex = IndexRecord{};
    cadindex.dataOffset = gap + 1;
    cadindex.dataLength = static_cast<std::uint32_t>(geometry.size());
    cadindex.depth = 255;
    cadindex.layer = 1;
    cadindex.applicationType = APPLICATION_NORMAL;
    cadindex.geometryKind = GEOMETRY_LINE;
    if (!attribute.empty()) {
      // The position right after the geometry, so the text follows without a gap. For a line at 73
      // with 71 bytes of geometry this is 144.
      cadindex.attributeOffset = static_cast<std::int32_t>(vdisk_ftell(data));
      cadindex.attributeLength = static_cast<std::int32_t>(attribute.size());
      vdisk_fwrite(attribute.data(), static_cast<long>(attribute.size()), 1, data);
    }
    // This function changes none of the lengths in talvosys itself. These two calls, made once all
    // data bytes are written, leave them current: after the first line the tests find 78 for the
    // index and 72 for the data.
    synczdhandle();
    writezindex(n);
    return n;
  }

  // Both files of the current drawing as they stand (pages written back).
  Bytes indexNow(const std::string& name = "plan") {
    // Written records may still sit in the pages of the virtual disk, while readBytes reads the
    // real file. Without the flush the comparison could see an older state.
    vdisk_fflush(talvosys.indexHandle);
    return readBytes(base(name) + ".iii");
  }
  Bytes dataNow(const std::string& name = "plan") {
    vdisk_fflush(talvosys.dataHandle);
    return readBytes(base(name) + ".ddd");
  }

  std::string work_;
};

TEST_F(DrawingFiles, NewDrawingHasOnlyTheHeader) {
  // Opening a drawing that does not exist yet creates both files: the index with its 55-byte
  // header, the data file with no bytes at all. The first free record is then 1, and creating the
  // files does not count as a modification.
  open();
  EXPECT_EQ(indexNow(), talvo_test::headerImage(FixtureHeader{}));
  EXPECT_TRUE(dataNow().empty());
  EXPECT_TRUE(fs::exists(base() + ".ddd"));
  EXPECT_EQ(talvosys.indexLength, 55);
  EXPECT_EQ(talvosys.dataLength, 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), 0);
  EXPECT_EQ(functiongetnextfreezindexrecord_lng(), 1);
  EXPECT_EQ(functionhatzeichnungeintraege_short(), 0);
  EXPECT_EQ(qm_ModelDataEmpty(nullptr, talvosys.indexHandle), 1);
  EXPECT_EQ(zeichnung.drawingModified, 0);
}

// The whole life of a drawing, at a small line memory (pages of 4 records)
// and at the default one.
class DrawingLife : public DrawingFiles, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(DrawingLife, AppendsClipsAndReopens) {
  // Set ahead of open(), so the drawing is opened, filled, clipped and reopened under the same
  // line memory.
  talvosys.VirtuellerLinienSpeicher = GetParam();
  open();
  // Grows in step with the drawing: an append is mirrored by an addLine with the same values, and
  // the two images must then agree byte for byte.
  FixtureDrawing expected;

  EXPECT_EQ(append(lineFrom(0, 0, 1, 0)), 1);
  expected.addLine(lineFrom(0, 0, 1, 0));
  // One index record takes 23 bytes, so 55 + 23 = 78. The data holds the gap byte and 71 bytes of
  // geometry, 72 in all. Current and target lengths move together because both name the same pair
  // of files here.
  EXPECT_EQ(talvosys.indexLength, 78);
  EXPECT_EQ(talvosys.dataLength, 72);
  EXPECT_EQ(talvosys.targetIndexLength, 78);
  EXPECT_EQ(talvosys.targetDataLength, 72);
  EXPECT_EQ(functiongetnextfreezindexrecord_lng(), 2);
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);
  // The flags of this code are -1 for yes and 0 for no, so compare with the exact value, not with
  // 1.
  EXPECT_EQ(functionhatzeichnungeintraege_short(), -1);
  EXPECT_EQ(zeichnung.drawingModified, -1);

  EXPECT_EQ(append(lineFrom(1, 0, 2, 0), "abc=1;def=2;"), 2);
  expected.addLine(lineFrom(1, 0, 2, 0), 1, "abc=1;def=2;");
  // The second gap byte is at 72, so the geometry starts at 73 and the text at 73 + 71 = 144. Its
  // 12 characters bring the data length to 156.
  EXPECT_EQ(talvo_test::parseIndexRecord(indexNow(), 2).dataOffset, 73);
  EXPECT_EQ(talvo_test::parseIndexRecord(indexNow(), 2).attributeOffset, 144);

  closecadfile();
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  EXPECT_EQ(talvosys.targetIndexHandle, nullptr);
  EXPECT_EQ(talvosys.dataHandle, nullptr);
  EXPECT_EQ(talvosys.targetDataHandle, nullptr);
  // After closing, the whole index can be compared, header included, since the close has brought
  // the stored lengths up to date: the index length at byte 34 and the data length at byte 38.
  EXPECT_EQ(readBytes(base() + ".iii"), expected.indexImage());
  EXPECT_EQ(readBytes(base() + ".ddd"), expected.dataImage());
  EXPECT_EQ(getI32(readBytes(base() + ".iii"), 34), 101);
  EXPECT_EQ(getI32(readBytes(base() + ".iii"), 38), 156);

  // Reopened: the same entities, then more of them across the pages.
  open();
  EXPECT_EQ(talvosys.indexLength, 101);
  EXPECT_EQ(talvosys.dataLength, 156);
  // Reading the record fills cadindex, and readattribut takes the text's offset and length from
  // there. The order of the two calls therefore matters.
  EXPECT_EQ(functionreadzindex_short(2), -1);
  readattribut();
  EXPECT_STREQ(attribut, "abc=1;def=2;");
  // Nine records cannot fit into two pages of four, so at the small line memory these appends have
  // to move on to further pages. Each adds 1 + 71 + 3 = 75 bytes of data.
  for (int i = 3; i <= 9; ++i) {
    EXPECT_EQ(append(lineFrom(static_cast<float>(i), 0, 0, 0), "n=" + std::to_string(i)), i);
    expected.addLine(lineFrom(static_cast<float>(i), 0, 0, 0), 1, "n=" + std::to_string(i));
  }
  EXPECT_EQ(recordsOf(indexNow()), recordsOf(expected.indexImage()));
  // The index now has 55 + 9 * 23 = 262 bytes, yet its header still says 101, which is why the
  // line above compares the records alone.
  EXPECT_EQ(getI32(indexNow(), 34), 101);
  EXPECT_EQ(dataNow(), expected.dataImage());

  // Undo of the last entity: both sides go back, the next append lands on
  // the same bytes.
  std::int32_t dataBefore = talvo_test::parseIndexRecord(indexNow(), 9).dataOffset - 1;
  // Going back one record means 262 - 23 = 239 bytes of index. On the data side the cut is one
  // byte before the geometry, so that the gap byte goes too: 607 - 1 = 606.
  std::int32_t indexBefore = talvosys.indexLength - 23;
  clipdatafile(&dataBefore);
  clipindexfile(&indexBefore);
  EXPECT_EQ(talvosys.dataLength, dataBefore);
  EXPECT_EQ(talvosys.targetDataLength, dataBefore);
  EXPECT_EQ(talvosys.indexLength, indexBefore);
  EXPECT_EQ(talvosys.targetIndexLength, indexBefore);
  // Unlike an append, clipping writes the new lengths into the header at once.
  EXPECT_EQ(getI32(indexNow(), 34), indexBefore);
  EXPECT_EQ(getI32(indexNow(), 38), dataBefore);
  EXPECT_EQ(functionreadzindex_short(9), 0);  // past the end now
  EXPECT_EQ(append(lineFrom(9, 0, 0, 0), "n=9"), 9);
  EXPECT_EQ(recordsOf(indexNow()), recordsOf(expected.indexImage()));
  EXPECT_EQ(dataNow(), expected.dataImage());

  // A clipped entity is gone after closing and reopening.
  clipdatafile(&dataBefore);
  clipindexfile(&indexBefore);
  // Closing right after the clip checks that the files themselves shrink and no page brings the
  // cut bytes back. The sizes on disk must equal the two clip lengths.
  closecadfile();
  EXPECT_EQ(fs::file_size(base() + ".iii"), static_cast<std::uintmax_t>(indexBefore));
  EXPECT_EQ(fs::file_size(base() + ".ddd"), static_cast<std::uintmax_t>(dataBefore));
  open();
  EXPECT_EQ(functiongetmaxrecords_lng(), 8);
  EXPECT_EQ(functionreadzindex_short(9), 0);
  EXPECT_EQ(functionreadzindex_short(8), -1);
  readattribut();
  EXPECT_STREQ(attribut, "n=8");
}

// The same steps must give the same bytes at both sizes, so a difference that appears only with 4
// points to the paging and not to the file layout.
INSTANTIATE_TEST_SUITE_P(LineMemory, DrawingLife, ::testing::Values(4, kDefaultLineMemory));

TEST_F(DrawingFiles, HeaderLengthsComeFromTheFileSizes) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 1, 0), 1, "a=1;");
  drawing.addLine(lineFrom(1, 0, 2, 0));
  // Bytes the code gives no meaning to must survive a save, so they get values other than zero and
  // are part of the image compared at the end.
  drawing.header.reservedBytes[3] = 7;  // kept as found
  drawing.header.unusedBytes[4] = 9;
  // Taken while the header still has the right lengths; this is the image the save must produce.
  // The header is falsified only afterwards: it claims one record, 78 bytes, where the file has
  // two and 101.
  const Bytes index = drawing.indexImage();
  drawing.header.indexLength = 78;  // a header that lags behind its files
  drawing.header.dataLength = 10;
  drawing.write(dir_, "plan");
  const Bytes lagging = drawing.indexImage();
  open();
  EXPECT_EQ(talvosys.indexLength, 101);
  EXPECT_EQ(talvosys.dataLength, static_cast<std::int32_t>(drawing.dataImage().size()));
  // Opening writes nothing; the header gets the lengths with the next save.
  EXPECT_EQ(indexNow(), lagging);
  // The two entities take 76 + 72 = 148 bytes of data, so the saved header must say 101 and 148
  // instead of 78 and 10, with the marked bytes unchanged.
  putindexheader();
  EXPECT_EQ(indexNow(), index);
}

TEST_F(DrawingFiles, SeparateTargetLeavesTheCurrentDrawingAlone) {
  open();
  append(lineFrom(0, 0, 1, 0));
  // The append just made has set the flag. It is reset so that a change wrongly counted for the
  // current drawing would show further down.
  zeichnung.drawingModified = 0;
  const std::int32_t indexLength = talvosys.indexLength;
  const std::int32_t dataLength = talvosys.dataLength;
  const Bytes currentIndex = indexNow();
  const Bytes currentData = dataNow();

  // An older pair with two records stands in the way of the target. It has to be deleted before
  // opening, since an existing pair would be opened with its records and the new ones would be
  // numbered from 3.
  FixtureDrawing old;
  old.addLine(lineFrom(5, 0, 6, 0));
  old.addLine(lineFrom(7, 0, 8, 0));
  old.write(dir_, "derived");
  killzieldatei(dir_.c_str(), "derived");
  EXPECT_FALSE(fs::exists(base("derived") + ".iii"));
  openzieldatei(nullptr, dir_.c_str(), "derived");
  EXPECT_EQ(talvosys.targetIndexLength, 55);
  EXPECT_EQ(talvosys.targetDataLength, 0);
  // Numbering starts at 1 again because it follows the target, whereas functiongetmaxrecords_lng
  // below still counts the one record of the current drawing.
  EXPECT_EQ(append(lineFrom(2, 0, 3, 0), "z=1;"), 1);
  EXPECT_EQ(append(lineFrom(3, 0, 4, 0)), 2);
  EXPECT_EQ(talvosys.indexLength, indexLength);
  EXPECT_EQ(talvosys.dataLength, dataLength);
  EXPECT_EQ(zeichnung.drawingModified, 0);
  EXPECT_EQ(functiongetmaxrecords_lng(), 1);

  closezieldatei();
  EXPECT_EQ(talvosys.targetIndexHandle, nullptr);
  EXPECT_NE(talvosys.indexHandle, nullptr);
  // Closing the separate target leaves no target at all. This call makes the current pair the
  // target again, with the same handles and lengths, so the next free record is 2.
  cadfile2z();
  EXPECT_EQ(talvosys.targetIndexHandle, talvosys.indexHandle);
  EXPECT_EQ(talvosys.targetIndexLength, indexLength);
  EXPECT_EQ(talvosys.targetDataLength, dataLength);
  EXPECT_EQ(functiongetnextfreezindexrecord_lng(), 2);

  FixtureDrawing derived;
  derived.addLine(lineFrom(2, 0, 3, 0), 1, "z=1;");
  derived.addLine(lineFrom(3, 0, 4, 0));
  EXPECT_EQ(readBytes(base("derived") + ".iii"), derived.indexImage());
  EXPECT_EQ(readBytes(base("derived") + ".ddd"), derived.dataImage());
  EXPECT_EQ(indexNow(), currentIndex);
  EXPECT_EQ(dataNow(), currentData);

  // Closing the target of a shared pair closes the current drawing too.
  closezieldatei();
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  EXPECT_EQ(talvosys.dataHandle, nullptr);
}

TEST_F(DrawingFiles, TargetHeaderAndLastEntry) {
  open();
  openzieldatei(nullptr, dir_.c_str(), "derived");
  append(lineFrom(0, 0, 1, 0));
  // ih is the header held in memory. putindexheader combines its extents with the target's lengths
  // and writes them to the target's index, not to the current drawing's.
  ih.minimum[0] = -2.5f;
  ih.maximum[2] = 4.0f;
  putindexheader();
  // indexNow flushes the current drawing's handle, so the target's has to be flushed here by hand
  // before its file is read.
  vdisk_fflush(talvosys.targetIndexHandle);
  FixtureHeader header = talvo_test::parseHeader(readBytes(base("derived") + ".iii"));
  EXPECT_EQ(header.version, "80000005");
  EXPECT_EQ(header.indexLength, 78);
  EXPECT_EQ(header.dataLength, 72);
  EXPECT_EQ(header.minimum[0], -2.5f);
  EXPECT_EQ(header.maximum[2], 4.0f);

  // searchlastentry adds a closing record to the target, growing it from 78 to 101 bytes. Layer
  // and detail view come from zeichnung, the application type from cadindex. Its data offset is
  // the data length plus one, 72 + 1 = 73, although no data is written.
  zeichnung.Layer = 17;
  zeichnung.Use_Detail_ViewMode = 3;
  cadindex.applicationType = APPLICATION_TEXT;
  searchlastentry();
  EXPECT_EQ(talvosys.targetIndexLength, 101);
  vdisk_fflush(talvosys.targetIndexHandle);
  const FixtureIndexRecord last =
      talvo_test::parseIndexRecord(readBytes(base("derived") + ".iii"), 2);
  EXPECT_EQ(last.dataOffset, 73);
  EXPECT_EQ(last.layer, 17);
  EXPECT_EQ(last.detailView, 3);
  EXPECT_EQ(last.applicationType, APPLICATION_TEXT);
  EXPECT_EQ(talvosys.indexLength, 55);  // the current drawing stays as it was
}

// A drawing with a line carrying an attribute, an arc, a hidden and an
// erased line, and a line with a longer attribute.
class RecordsInPlace : public DrawingFiles {
 protected:
  // The tests below address the records by number: 1 is the line with "abc=1;", 2 the arc, 3 the
  // hidden line and 4 the line with the long text. The index is thus 55 + 4 * 23 = 147 bytes long.
  void SetUp() override {
    DrawingFiles::SetUp();
    drawing_.addLine(lineFrom(0, 0, 1, 0), 1, "abc=1;");
    drawing_.addArc(talvo_test::FixtureArc{});
    FixtureIndexRecord hidden;
    hidden.flags = INDEX_HIDDEN;
    drawing_.add(talvo_test::lineImage(lineFrom(2, 0, 3, 0)), hidden);
    drawing_.addLine(lineFrom(3, 0, 4, 0), 1, "a much longer attribute text;");
    drawing_.write(dir_, "plan");
    open();
  }

  FixtureDrawing drawing_;
};

TEST_F(RecordsInPlace, EraseNegatesOnlyValidRecords) {
  const Bytes before = indexNow();
  // Zero and a negative number name no record, 3 is hidden, and 5 and 100 lie behind the last of
  // the four records. None of them may change a byte or set the modified flag.
  for (long n : {0L, -1L, 3L, 5L, 100L}) {
    SCOPED_TRACE(n);
    long number = n;
    eraseindex(&number);
    EXPECT_EQ(indexNow(), before);
  }
  EXPECT_EQ(zeichnung.drawingModified, 0);

  // Erasing turns the data offset 1 into -1 and leaves the record in its place, so the numbers of
  // the later records stay valid and the index keeps its 147 bytes. A second erase must not negate
  // again, which would bring the line back.
  long one = 1;
  eraseindex(&one);
  EXPECT_EQ(talvo_test::parseIndexRecord(indexNow(), 1).dataOffset, -1);
  EXPECT_EQ(functionreadzindex_short(1), 0);
  EXPECT_EQ(zeichnung.drawingModified, -1);
  eraseindex(&one);  // already erased: stays erased
  EXPECT_EQ(talvo_test::parseIndexRecord(indexNow(), 1).dataOffset, -1);
  EXPECT_EQ(talvosys.indexLength, 147);
}

TEST_F(RecordsInPlace, AttributeTextsAreReadAndOverwrittenInPlace) {
  // The longer text is read first, so that a remainder of it would show behind the shorter text of
  // record 1.
  ASSERT_EQ(functionreadzindex_short(4), -1);
  readattribut();
  EXPECT_STREQ(attribut, "a much longer attribute text;");
  ASSERT_EQ(functionreadzindex_short(1), -1);
  readattribut();
  EXPECT_STREQ(attribut, "abc=1;");

  // Stored lengths outside 1..1278 read as no text.
  struct Case {
    std::int32_t offset, length;
  } cases[] = {{1, 0}, {1, -3}, {1, 1279}, {0, 5}, {-8, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // readattribut sets a rejected offset and length to 0 in cadindex, so the record is read
    // afresh for each case.
    functionreadzindex_short(1);
    cadindex.attributeOffset = c.offset;
    cadindex.attributeLength = c.length;
    readattribut();
    EXPECT_STREQ(attribut, "");
    EXPECT_EQ(cadindex.attributeOffset, 0);
    EXPECT_EQ(cadindex.attributeLength, 0);
  }

  // Overwriting never passes the stored length: the next entity stays.
  const Bytes before = dataNow();
  functionreadzindex_short(1);
  const std::int32_t at = cadindex.attributeOffset;
  // The new text has 14 characters, the stored length is 6, so just "xyz=9;" may be written. The
  // byte behind it is already the gap byte of the arc.
  writeattribut("xyz=9;and more");
  Bytes after = dataNow();
  EXPECT_EQ(std::string(after.begin() + at, after.begin() + at + 6), "xyz=9;");
  // Puts the six old bytes back into the copy. If the whole files are equal after that, nothing
  // outside the text has changed.
  std::copy(before.begin() + at, before.begin() + at + 6, after.begin() + at);
  EXPECT_EQ(after, before);
  readattribut();
  EXPECT_STREQ(attribut, "xyz=9;");
  EXPECT_EQ(talvosys.dataLength, static_cast<std::int32_t>(before.size()));
}

TEST_F(RecordsInPlace, LineEndsMoveOnlyForValidLines) {
  float x1 = 10, y1 = 11, z1 = 12, x2 = 13, y2 = 14, z2 = 15;
  const Bytes before = dataNow();
  for (long n : {0L, 2L, 3L, 9L}) {  // none, the arc, hidden, past the end
    SCOPED_TRACE(n);
    long number = n;
    updatelinekoordinates(&number, &x1, &y1, &z1, &x2, &y2, &z2);
    EXPECT_EQ(dataNow(), before);
  }
  long four = 4;
  // Record 4 is a visible line, so its end points are replaced inside the existing geometry.
  // Colour and file size must stay as they were, since the attribute text follows directly behind
  // the geometry.
  updatelinekoordinates(&four, &x1, &y1, &z1, &x2, &y2, &z2);
  const Bytes after = dataNow();
  const std::int32_t offset = talvo_test::parseIndexRecord(indexNow(), 4).dataOffset;
  const FixtureLine line = talvo_test::parseLine(after, static_cast<std::size_t>(offset));
  EXPECT_EQ(line.start[0], 10);
  EXPECT_EQ(line.start[2], 12);
  EXPECT_EQ(line.end[0], 13);
  EXPECT_EQ(line.end[2], 15);
  EXPECT_EQ(line.color, "black");
  EXPECT_EQ(after.size(), before.size());
}

TEST_F(DrawingFiles, CutHeaderIsRefusedAndLeftAlone) {
  // All three lengths are below the 55 bytes of a full header; 54 is the edge, one byte short.
  for (std::size_t length : {1u, 30u, 54u}) {
    SCOPED_TRACE(length);
    talvo_test::writeCutHeader(dir_, "cut", length);
    const Bytes before = readBytes(base("cut") + ".iii");
    EXPECT_FALSE(opencadfile(nullptr, dir_.c_str(), "cut"));
    EXPECT_EQ(talvosys.indexHandle, nullptr);
    EXPECT_EQ(talvosys.dataHandle, nullptr);
    EXPECT_EQ(readBytes(base("cut") + ".iii"), before);
    EXPECT_EQ(fs::file_size(base("cut") + ".ddd"), 0u);
    EXPECT_NE(traced().find(base("cut") + ".iii"), std::string::npos) << traced();
    // The second attempt runs without a data file, to check that a refused open does not create
    // one beside the cut index.
    fs::remove(base("cut") + ".ddd");
    EXPECT_FALSE(opencadfile(nullptr, dir_.c_str(), "cut"));
    EXPECT_FALSE(fs::exists(base("cut") + ".ddd"));
  }
}

TEST_F(DrawingFiles, OlderVersionIsConvertedWhenOpened) {
  for (const char* version : {"80000004", "80000002", "80000001", "800F/R08"}) {
    SCOPED_TRACE(version);
    talvo_test::writeOlderDrawing(dir_, "old", version);
    const Bytes index = readBytes(base("old") + ".iii");
    const Bytes data = readBytes(base("old") + ".ddd");
    // The blanks around the name must be dropped, since the files found and converted are those
    // named "old".
    ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), " old ")) << traced();
    EXPECT_NE(talvosys.indexHandle, nullptr);
    closecadfile();
    EXPECT_EQ(talvo_test::parseHeader(readBytes(base("old") + ".iii")).version, "80000005");
    // The conversion keeps the original pair unchanged in the work folder under the same name,
    // while the pair in the drawing folder takes the current version. Working files whose names
    // start with "neu_" must be gone from there afterwards.
    EXPECT_EQ(readBytes(work_ + "/old.iii"), index);
    EXPECT_EQ(readBytes(work_ + "/old.ddd"), data);
    for (const auto& entry : fs::directory_iterator(work_))
      EXPECT_NE(entry.path().filename().string().rfind("neu_", 0), 0u) << entry.path();
    const std::string expected = std::string("Zeichnung old:") + version +
                                 " wird auf aktuelle Version:80000005 konvertiert";
    EXPECT_NE(traced().find(expected), std::string::npos) << traced();
  }
}

// A damaged current drawing (two lines) is refused with a German message
// naming it, and neither file is touched: a version that is no known layout
// (each byte of "80000005" replaced in turn, a higher number, zeros), an
// index emptied or cut inside its header beside the full data file.
TEST_F(DrawingFiles, DamagedDrawingsAreRefusedAndLeftByteForByte) {
  struct Case {
    std::string label;
    std::string version;     // "" keeps "80000005"
    long indexLength = -1;   // -1 keeps the whole index
    const char* message;
  };
  std::vector<Case> cases;
  for (std::size_t i = 0; i < 8; ++i) {
    std::string version = "80000005";
    // Replaces a single character at a time, with '?' at even places and 'x' at odd ones:
    // "?0000005", "8x000005" and so on to "8000000x". A version check that skipped one of the
    // eight places would let one of these through.
    version[i] = i % 2 == 0 ? '?' : 'x';
    cases.push_back({"byte " + std::to_string(i), version, -1, "hat die unbekannte Version"});
  }
  cases.push_back({"higher", "90000005", -1, "hat die unbekannte Version"});
  // Built by count because a literal of zero bytes would end at once and give an empty string,
  // which here means that the version is kept.
  cases.push_back({"zeros", std::string(8, '\0'), -1, "hat die unbekannte Version"});
  cases.push_back({"index empty", "", 0, "ist leer, die Datendatei daneben aber nicht"});
  cases.push_back({"index in its header", "", 30, "ist kürzer als ihr Kopf"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FixtureDrawing drawing;
    drawing.addLine(lineFrom(0, 0, 1, 0));
    drawing.addLine(lineFrom(1, 0, 2, 0));
    Bytes index = drawing.indexImage();
    if (!c.version.empty()) std::memcpy(index.data(), c.version.data(), 8);
    if (c.indexLength >= 0) index.resize(static_cast<std::size_t>(c.indexLength));
    talvo_test::writeBytes(base("bad") + ".iii", index);
    talvo_test::writeBytes(base("bad") + ".ddd", drawing.dataImage());
    const std::string before = traced();
    EXPECT_FALSE(opencadfile(nullptr, dir_.c_str(), "bad"));
    EXPECT_EQ(talvosys.indexHandle, nullptr);
    EXPECT_EQ(talvosys.dataHandle, nullptr);
    EXPECT_EQ(readBytes(base("bad") + ".iii"), index);
    EXPECT_EQ(readBytes(base("bad") + ".ddd"), drawing.dataImage());
    // The trace grows over all cases, so only what this open added is searched; a message of an
    // earlier case must not satisfy this one.
    const std::string trace = traced().substr(before.size());
    EXPECT_NE(trace.find(c.message), std::string::npos) << trace;
    EXPECT_NE(trace.find(base("bad") + ".iii"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("konvertiert"), std::string::npos) << trace;
    // No copy in the work folder and no word of a conversion: the refusal has to come before the
    // drawing is treated as an older version.
    EXPECT_FALSE(fs::exists(work_ + "/bad.iii"));
  }
}

// An index cut inside its last record opens with the whole records, says
// so, and is not written by the open.
TEST_F(DrawingFiles, IndexCutInsideARecordOpensItsWholeRecords) {
  for (const long cut : {1L, 10L}) {
    SCOPED_TRACE(cut);
    FixtureDrawing drawing;
    drawing.addLine(lineFrom(0, 0, 1, 0));
    drawing.addLine(lineFrom(1, 0, 2, 0));
    Bytes index = drawing.indexImage();
    // cut is the number of bytes left of the second record. The index shrinks from 101 to 79 or 88
    // bytes, and in both cases (length - 55) / 23 gives one whole record.
    index.resize(index.size() - static_cast<std::size_t>(23 - cut));
    talvo_test::writeBytes(base("cut") + ".iii", index);
    talvo_test::writeBytes(base("cut") + ".ddd", drawing.dataImage());
    const std::string before = traced();
    ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "cut"));
    EXPECT_EQ(functiongetmaxrecords_lng(), 1);
    long first = 1;
    EXPECT_EQ(functionreadindex_short(&first), -1);
    EXPECT_EQ(indexNow("cut"), index);
    EXPECT_EQ(dataNow("cut"), drawing.dataImage());
    const std::string trace = traced().substr(before.size());
    EXPECT_NE(trace.find("ihr letzter Eintrag ist abgeschnitten. Es werden die 1 vollständigen"),
              std::string::npos)
        << trace;
    closecadfile();
  }
}

TEST_F(DrawingFiles, OpenFailsWhereNoFileCanBeMade) {
  talvo_test::writeFile(dir_ + "/file", "x");  // a file where a folder should be
  // Here a plain file stands where the path needs a folder, so neither file can be created and
  // both handles must stay null.
  EXPECT_FALSE(opencadfile(nullptr, (dir_ + "/file/sub").c_str(), "plan"));
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  EXPECT_EQ(talvosys.dataHandle, nullptr);
}

// A new drawing in a folder that does not exist: at the top level the
// folder is made (with its missing parents) and the drawing created in it
// for writing. Where it cannot be made (a file in its path, a parent the
// user may not write) the user is told that the folder is missing, not
// that he may not write there; an element below the top level makes no
// folder. A folder that exists but takes no files keeps its own message.
TEST_F(DrawingFiles, NewDrawingInAMissingFolderGetsTheFolderOrIsToldItIsMissing) {
  // Two cases rest on folders with mode 0555, and permission bits do not hold back the super-user.
  TALVO_BIND_PERMISSIONS();
  talvo_test::writeFile(dir_ + "/datei", "x");  // a file where a folder should be
  // The two folders have the same rights but differ in use: a missing folder is wanted below the
  // first, while the drawing itself is wanted in the second. They must lead to different messages.
  const std::string closed = dir_ + "/geschlossen";
  const std::string locked = dir_ + "/gesperrt";
  fs::create_directories(closed);
  fs::create_directories(locked);
  ::chmod(closed.c_str(), 0555);
  ::chmod(locked.c_str(), 0555);
  enum class Outcome { created, missing, forbidden };
  struct Case {
    const char* what;
    std::string folder;
    std::int16_t nesting;
    Outcome outcome;
  };
  const Case cases[] = {
      {"a missing folder", dir_ + "/Entwürfe ß", 0, Outcome::created},
      {"missing parents too", dir_ + "/Bauamt „Süd“/Café/Häuser", 0, Outcome::created},
      {"a file in the path", dir_ + "/datei/sub", 0, Outcome::missing},
      {"below a folder the user may not write", closed + "/neu", 0, Outcome::missing},
      {"an element below the top level", dir_ + "/Elemente/Türen", 1, Outcome::missing},
      {"a folder the user may not write", locked, 0, Outcome::forbidden},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string drawing = c.folder + "/plan";
    talvosys.nestingLevel = c.nesting;
    const std::size_t mark = talvo_test::traceMark();
    const bool opened = opencadfile(nullptr, c.folder.c_str(), "plan");
    const std::string said = talvo_test::traceSince(mark);
    // Reset before the checks, so that neither an early return from a failed assertion nor the
    // next case runs with the nesting level of an element.
    talvosys.nestingLevel = 0;
    const std::string missing = "Das Verzeichnis " + c.folder +
                                " existiert nicht und lässt sich nicht anlegen. Die Zeichnung " +
                                drawing + " wird nicht angelegt.";
    const std::string forbidden = "Sie dürfen im Verzeichnis " + c.folder +
                                  " nicht schreiben. Die Zeichnung " + drawing +
                                  " wird nicht angelegt.";
    EXPECT_EQ(opened, c.outcome == Outcome::created) << said;
    // Both messages are checked in both directions: the fitting one must be there and the other
    // absent, and after a success neither may appear.
    EXPECT_EQ(talvo_test::contains(said, missing), c.outcome == Outcome::missing) << said;
    EXPECT_EQ(talvo_test::contains(said, forbidden), c.outcome == Outcome::forbidden) << said;
    if (c.outcome != Outcome::created) {
      EXPECT_EQ(talvosys.indexHandle, nullptr);
      EXPECT_FALSE(fs::exists(drawing + ".iii"));
      // A refused folder must not be left behind half made; the one that still exists is the one
      // that was there before.
      EXPECT_EQ(fs::is_directory(c.folder), c.outcome == Outcome::forbidden);
      continue;
    }
    ASSERT_NE(talvosys.indexHandle, nullptr);
    EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
    // append writes to the target, so the pair just opened has to be made the target first.
    cadfile2z();
    append(lineFrom(1, 2, 3, 4));
    closecadfile();
    const Bytes index = readBytes(drawing + ".iii");
    ASSERT_EQ(index.size(), 55u + 23u);
    EXPECT_EQ(std::string(index.begin(), index.begin() + 8), "80000005");
    // The close has stored the data length at byte 38, and it must match the real size of the data
    // file.
    EXPECT_EQ(fs::file_size(drawing + ".ddd"), static_cast<std::uintmax_t>(getI32(index, 38)));
  }
}

TEST_F(DrawingFiles, KillDeletesTheDrawingFilesOnly) {
  // Both delete functions must behave alike, including the blanks around folder and name. The
  // files are written anew for each round because the first one deletes them.
  for (bool target : {false, true}) {
    SCOPED_TRACE(target);
    for (const char* extension : {".iii", ".ddd", ".xpm", ".sss", ".bak"})
      talvo_test::writeFile(base() + extension, "x");
    fs::remove(base() + ".xpm");  // a missing one is fine
    if (target)
      killzieldatei((" " + dir_).c_str(), "plan ");
    else
      killcadfile((" " + dir_).c_str(), "plan ");
    for (const char* extension : {".iii", ".ddd", ".sss"})
      EXPECT_FALSE(fs::exists(base() + extension)) << extension;
    EXPECT_TRUE(fs::exists(base() + ".bak"));
  }
}

TEST_F(DrawingFiles, CloseTalvoFileSystemClosesAndRemovesTheMarker) {
  talvo_test::writeFile(work_ + "/lastfile.chk", "plan");
  open();
  append(lineFrom(0, 0, 1, 0));
  // Cuts the drawing back to its bare header, so the shut-down has to leave a 55-byte index and an
  // empty data file, with nothing of the appended line written back on closing.
  std::int32_t clipped = 55;
  std::int32_t noData = 0;
  clipdatafile(&noData);
  clipindexfile(&clipped);
  CloseTalvoFileSystem(nullptr);
  EXPECT_FALSE(fs::exists(work_ + "/lastfile.chk"));
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  EXPECT_EQ(talvosys.targetDataHandle, nullptr);
  EXPECT_EQ(readBytes(base() + ".iii"), talvo_test::headerImage(FixtureHeader{}));
  EXPECT_EQ(fs::file_size(base() + ".ddd"), 0u);
}

TEST_F(DrawingFiles, ModelDataEmptyLooksAtTheFileLength) {
  open();
  EXPECT_EQ(qm_ModelDataEmpty(nullptr, talvosys.indexHandle), 1);
  // The same handle is asked before and after one append; the answer changes from 1 to 0 as soon
  // as the index is longer than its header.
  append(lineFrom(0, 0, 1, 0));
  EXPECT_EQ(qm_ModelDataEmpty(nullptr, talvosys.indexHandle), 0);
}

}  // namespace
