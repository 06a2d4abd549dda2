// Tests of the display list on real files without a display: the rebuild
// of the display-list and mouse files from a drawing, their record places,
// the incremental update and its undo, the repair reports (the drawing is
// never changed), command 268, surfaces and texts at their places, and the
// extent and iterators of an empty list.
#include "display_list_fixture.h"
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "drawing_services.h"
#include "entity_writers.h"
#include "manipulation.h"
#include "surface_writers.h"
#include "view_geometry.h"

#include "qm_colour_functions.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_drawing.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using talvo_test::Bytes;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::getI32;
using talvo_test::getU8;
using talvo_test::getF32;
using talvo_test::lineFrom;
using talvo_test::readBytes;

namespace {

using DisplayList = DisplayListTest;

// Three lines and a help line; the third line is drawn behind the others.
FixtureDrawing threeLinesAndAHelpLine() {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 10, 0));
  drawing.addLine(lineFrom(0, 5, 10, 5));
  FixtureIndexRecord back;
  back.depth = 100;
  drawing.add(talvo_test::lineImage(lineFrom(0, 0, 0, 5)), back);
  drawing.addLine(lineFrom(5, -1, 5, 6), APPLICATION_HELP_LINE);
  return drawing;
}

TEST_F(DisplayList, RebuildWritesEntriesInDisplayOrderWithAPickRecordPerSegment) {
  show(threeLinesAndAHelpLine());
  ASSERT_EQ(talvosys.displayEntryCount, 4);
  const Bytes sin = file("sin");
  // Entry n at 40 + 24 n: the line drawn behind first, the rest in writing order.
  const std::vector<std::int32_t> models = {3, 1, 2, 4};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(getI32(sin, 40 + 24 * n + 8), models[n - 1]) << "entry " << n;
    EXPECT_EQ(getU8(sin, 40 + 24 * n + 4), DISPLAY_KIND_LINE);
    EXPECT_GT(getI32(sin, 40 + 24 * n + 12), 0);
  }
  EXPECT_EQ(getU8(sin, 64 + 2), 100);
  // Line records at 96 n in writing order; the help line does not widen the box.
  const Bytes sli = file("sli");
  EXPECT_FLOAT_EQ(getF32(sli, 96 * 2 + 72), 5.0f);
  EXPECT_FLOAT_EQ(getF32(sli, 96 * 4 + 84), 6.0f);
  EXPECT_FLOAT_EQ(getF32(sin, 4), 0.0f);
  EXPECT_FLOAT_EQ(getF32(sin, 16), 5.0f);
  ASSERT_EQ(picks(), 4);
  const Bytes m1 = file("m1");
  ASSERT_GE(m1.size(), 4u * kPickRecordSize);
  for (int k = 0; k < 4; ++k) {
    const std::int32_t entry = getI32(m1, 20 * k + 12);
    EXPECT_EQ(entry, k + 1);
    EXPECT_EQ(getU8(m1, 20 * k + 10), k == 3 ? 0x85 : 0x81) << "record " << k;
    EXPECT_EQ(getU8(m1, 20 * k + 8), 0);
    EXPECT_EQ(talvo_test::getI16(m1, 20 * k + 16), 1);
  }
}

// Every display line carries the pixel of its own colour name, in whatever
// order the names of the lines before it come.
TEST_F(DisplayList, EachLineRecordCarriesThePixelOfItsColourName) {
  const std::vector<std::string> names = {"",       "background", "opaque", "Background",
                                          "",       "Opaque",     "background", "",
                                          "OPAQUE", "Background", "opaque",     ""};
  FixtureDrawing drawing;
  for (std::size_t i = 0; i < names.size(); ++i) {
    FixtureLine line = lineFrom(0, static_cast<float>(i), 10, static_cast<float>(i));
    line.color = names[i];
    drawing.addLine(line);
  }
  show(drawing);
  ASSERT_EQ(talvosys.displayEntryCount, static_cast<std::int32_t>(names.size()));
  const Bytes sli = file("sli");
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1) + " \"" + names[i] + "\"");
    const std::size_t at = 96 * (i + 1);
    ASSERT_EQ(talvo_test::getText(sli, at, 20), names[i]);
    EXPECT_EQ(static_cast<std::uint32_t>(getI32(sli, at + 20)), fn_getcolor(names[i].c_str()));
  }
}

TEST_F(DisplayList, IncrementalUpdateAddsOnceAndUndoRestoresCountsAndLengths) {
  show(threeLinesAndAHelpLine());
  cadfile2z();
  const std::int32_t entries = talvosys.displayEntryCount, pickCount = picks();
  const std::int32_t indexLength = talvosys.targetIndexLength, dataLength = talvosys.targetDataLength;
  EXPECT_EQ(qmCAD_SyncEntry2Model(nullptr, kSyncUndo), 0) << "nothing to undo yet";
  ASSERT_EQ(qmCAD_SyncEntry2Model(nullptr, kSyncMark), -1);
  EXPECT_EQ(qmCAD_SyncEntry2Model(nullptr, kSyncUndo), 0) << "a mark without entries";
  ASSERT_EQ(qmCAD_SyncEntry2Model(nullptr, kSyncMark), -1);
  cadindex.applicationType = APPLICATION_NORMAL;
  for (int i = 0; i < 3; ++i)
    ASSERT_GT(functionaddnewline_lng(1, 1 + i, 0, 9, 1 + i, 0, 1, "black", "opaque", 1, 1, 1, ""), 0);
  ASSERT_EQ(qmCAD_SyncEntry2Model(nullptr, kSyncDraw), -1);
  EXPECT_EQ(talvosys.displayEntryCount, entries + 3);
  EXPECT_EQ(picks(), pickCount + 3);
  ASSERT_EQ(qmCAD_SyncEntry2Model(nullptr, kSyncDraw), -1);
  EXPECT_EQ(talvosys.displayEntryCount, entries + 3) << "a second mode 3 adds no duplicates";
  EXPECT_EQ(picks(), pickCount + 3);
  ASSERT_EQ(qmCAD_SyncEntry2Model(nullptr, kSyncUndo), -1);
  EXPECT_EQ(talvosys.displayEntryCount, entries);
  EXPECT_EQ(picks(), pickCount);
  EXPECT_EQ(talvosys.targetIndexLength, indexLength);
  EXPECT_EQ(talvosys.targetDataLength, dataLength);
  EXPECT_EQ(qmCAD_SyncEntry2Model(nullptr, kSyncUndo), 0);
  EXPECT_NE(traced().find("Der Eintrag kann nicht rückgängig gemacht werden."), std::string::npos);
  EXPECT_EQ(qmCAD_SyncEntry2Model(nullptr, 7), 0);
  EXPECT_NE(traced().find("Falscher Modus in der Funktion qmCAD_SyncEntry2Model."),
            std::string::npos);
}

TEST_F(DisplayList, DefectiveEntriesAreReportedAndSkippedWithTheDrawingUnchanged) {
  struct Case {
    const char* what;
    std::uint8_t geometryKind;
    std::uint8_t applicationType;
    float far;  // x of the line's end
    const char* report;
    int entries;
  };
  const Case cases[] = {
      {"unknown line type", 1, 9, 10,
       "[Reparatur]: Unbekannter Linientyp Der Eintrag wird nicht angezeigt., Geom 1, Appl 9, Indi 0",
       0},
      {"unknown geometry", 6, 1, 10, "[Reparatur]: Unbekannter Eintrag (Geometrie:6)", 0},
      {"too large a line", 1, 1, 10000.5f, "displayline: Der Eintrag ist zu groß.", 0},
      {"a help line that far", 1, 5, 10000.5f, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    FixtureDrawing drawing;
    FixtureIndexRecord record;
    record.geometryKind = c.geometryKind;
    record.applicationType = c.applicationType;
    drawing.add(talvo_test::lineImage(lineFrom(0, 0, c.far, 0)), record);
    drawing.write(dir_, "plan");
    const Bytes before = readBytes(dir_ + "/plan.iii");
    open();
    openDisplayList();
    qmCAD_DisplayDrawing(nullptr, 1);
    EXPECT_EQ(talvosys.displayEntryCount, c.entries);
    if (c.report != nullptr) {
      EXPECT_NE(traced().find(c.report), std::string::npos) << traced();
    }
    EXPECT_FLOAT_EQ(picindexheader.minX, 10000.0f) << "the box is not widened";
    closescreenfile();
    closecadfile();
    closezieldatei();
    EXPECT_EQ(readBytes(dir_ + "/plan.iii"), before);
  }
}

TEST_F(DisplayList, Command268CompletesTheIndexAndRemovesDefectiveItems) {
  FixtureDrawing drawing;
  drawing.addLine(lineFrom(0, 0, 1, 0), 1, "a=1;_txt=x;b=2;");
  FixtureIndexRecord wide;
  wide.dataOffset = 1;
  wide.dataLength = 47;
  wide.attributeOffset = 48;
  wide.attributeLength = 1280;
  drawing.addRecord(wide);
  drawing.write(dir_, "plan");
  Bytes index = readBytes(dir_ + "/plan.iii");
  const std::size_t length = index.size();
  index.resize(length + 5, 0xAB);
  talvo_test::writeBytes(dir_ + "/plan.iii", index);
  open();
  ASSERT_EQ(talvosys.indexLength, static_cast<std::int32_t>(length + 5));
  const std::int32_t offset = [] {
    long n = 1;
    functionreadindex_short(&n);
    return cadindex.attributeOffset;
  }();
  EXPECT_EQ(Check4WrongAttributesAndCorrect(nullptr), 1);
  EXPECT_EQ(talvosys.indexLength, static_cast<std::int32_t>(length + 23));
  EXPECT_NE(traced().find("Die Datei plan hat die falsche Länge. Die Länge wird korrigiert. "
                          "(Differenz 5)"),
            std::string::npos);
  EXPECT_NE(traced().find("Die Zeichnung wurde auf defekte Einträge überprüft."),
            std::string::npos);
  long n = 1;
  ASSERT_EQ(functionreadindex_short(&n), -1);
  EXPECT_EQ(cadindex.attributeOffset, offset);
  EXPECT_EQ(cadindex.attributeLength, 8);
  readattribut();
  EXPECT_STREQ(attribut, "a=1;b=2;");
  n = 2;
  functionreadindex_short(&n);
  EXPECT_EQ(cadindex.attributeOffset, 0);
  EXPECT_EQ(cadindex.attributeLength, 0);
  n = 3;
  EXPECT_EQ(functionreadindex_short(&n), 0);
  EXPECT_EQ(cadindex.dataOffset, -1) << "the filler is erased";
  closecadfile();
  const Bytes after = readBytes(dir_ + "/plan.iii");
  EXPECT_EQ(after.size(), length + 23);
  EXPECT_EQ(talvo_test::parseHeader(after).indexLength, static_cast<std::int32_t>(length + 23));
}

TEST_F(DisplayList, SurfacesTextsAndAnEmptyListKeepTheirPlaces) {
  show(FixtureDrawing{});
  EXPECT_EQ(talvosys.displayEntryCount, 0);
  EXPECT_FLOAT_EQ(picindexheader.minX, 10000.0f);
  EXPECT_FLOAT_EQ(picindexheader.maxY, -10000.0f);
  EXPECT_EQ(modul_minz, -100 - 50000);
  EXPECT_EQ(modul_maxz, 100 + 50000);
  short state = 1;
  std::int32_t position = 7, end = 0;
  EXPECT_EQ(functiongetnextvalidpicindex_short(&state, &position, &end), 0);
  EXPECT_EQ(position, 0);
  float box[6];
  holepiclinemargins(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5], 0);
  EXPECT_FLOAT_EQ(box[0], 10000.0f);
  EXPECT_FLOAT_EQ(box[5], -10000.0f);
  EXPECT_EQ(getpicindex(0), 0);

  for (std::uint32_t edges : {4u, 3u}) {
    picsurf.edgeCount = edges;
    for (std::uint32_t i = 0; i < edges; ++i) picsurf.edges[i] = DisplaySurfaceEdge{};
    putpicsurf(static_cast<std::int32_t>(6 - edges));
  }
  EXPECT_EQ(talvosys.surfaceEdgeLength, 420);
  const Bytes ssu = file("ssu");
  EXPECT_EQ(getI32(ssu, 1552 * 2 + 84), 0);
  EXPECT_EQ(getI32(ssu, 1552 * 3 + 84), 240);
  EXPECT_EQ(getI32(ssu, 1552 * 3 + 160), 3);
  picsurf.edgeCount = 0;
  putpicsurf(4);
  EXPECT_NE(traced().find("Die Fläche hat keine Kanten."), std::string::npos);

  pictext = TextRecord{};
  std::strcpy(pictext.text1, "Wand");
  const std::int32_t first = 1776;
  puttextrecord(&first);
  const Bytes stx = file("stx");
  ASSERT_EQ(stx.size(), 1775u + kTextRecordSize);
  EXPECT_EQ(talvo_test::getText(stx, 1775 + 176, 1280), "Wand");
}

TEST_F(DisplayList, ErasedEntriesAreSkippedAndRemovalMarksEveryEntryOfTheModelEntry) {
  show(threeLinesAndAHelpLine());
  qmCAD_RemoveFromDisplayList(nullptr, 2);
  ASSERT_EQ(getpicindex(3), -1) << "entry 3 shows model entry 2";
  EXPECT_EQ(picindex.modelIndex, 2);
  EXPECT_EQ(picindex.flags & 0x40, 0x40);
  EXPECT_EQ(picks(), 5) << "the erased segment is recorded once more";
  std::vector<std::int32_t> seen;
  short state = 1;
  std::int32_t position = 0, end = 0;
  while (functiongetnextvalidpicindex_short(&state, &position, &end) != 0) seen.push_back(position);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 4}));
  const std::int32_t third = 3;
  erasepicindex(&third);
  getpicindex(3);
  EXPECT_LT(picindex.record, 0);
  // Layers: the current one alone, then all again.
  zeichnung.Layer = 2;
  layersetall(0);
  EXPECT_EQ(zeichnung.layerVisible[1], 0);
  EXPECT_NE(zeichnung.layerVisible[2], 0);
  layersetall(1);
  EXPECT_EQ(zeichnung.layerVisible[200], 200);
  float box[6];
  holepiclinemargins(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5], 0);
  EXPECT_FLOAT_EQ(box[0], 0.0f);
  EXPECT_FLOAT_EQ(box[3], 10.0f);
  EXPECT_FLOAT_EQ(box[4], 5.0f);
}

TEST_F(DisplayList, FourWindowsGetARecordEachAndTheCurrentWindowStays) {
  layout(4);
  show(threeLinesAndAHelpLine());
  for (int w = 1; w <= 4; ++w) EXPECT_EQ(picks(w), 4) << "window " << w;
  zeichnung.currentWindow = 3;
  picline = DisplayLineRecord{};
  picline.x2 = 10, picline.y2 = 5;
  picline.pen = 1, picline.width = 1, picline.lineType = 1;
  picindex = DisplayIndexRecord{};
  picindex.applicationType = 1;
  tempscrn.entry = 1;
  tempscrn.application = 1;
  qmCAD_DrawLine(nullptr, kDrawPick, 1, 1);
  EXPECT_EQ(zeichnung.currentWindow, 3);
  for (int w = 1; w <= 4; ++w) EXPECT_EQ(picks(w), 5) << "window " << w;
  const Bytes m1 = file("m1"), m2 = file("m2");
  EXPECT_NE(Bytes(m1.begin() + 80, m1.begin() + 88), Bytes(m2.begin() + 80, m2.begin() + 88))
      << "each window in its own pixels";

  // A line whose ends fall on one pixel is neither drawn nor recorded.
  picline.x2 = 0.00001f, picline.y2 = 0;
  EXPECT_EQ(qmCAD_DrawLine(nullptr, kDrawPick, 1, 1), 0);
  EXPECT_EQ(picks(1), 5);
  // Colour rule 0: a record (width 0) in mode 2, nothing in mode 0.
  picline.x2 = 10, picline.y2 = 5;
  EXPECT_EQ(qmCAD_DrawLine(nullptr, kDrawPick, 1, 0), 0);
  EXPECT_EQ(picks(1), 6);
  EXPECT_EQ(qmCAD_DrawLine(nullptr, kDrawNormal, 1, 0), 0);
  EXPECT_EQ(picks(1), 6);
  // A selected line: selection colour, selected line type, flag byte 0x80.
  zeichnung.lineHighlightPixel = 0x123456;
  picindex.flags = 0x80;
  EXPECT_EQ(qmCAD_DrawLine(nullptr, kDrawPick, 1, 1), 1);
  EXPECT_EQ(toclip->color, 0x123456u);
  EXPECT_EQ(toclip->lineType, 4);
  const Bytes m4 = file("m4");
  EXPECT_EQ(getU8(m4, 20 * 6 + 9), 0x80);

  // The pick files reopen with the layout; reset gives the standard views.
  closemousefile();
  EXPECT_EQ(fenster[1].mouseFile, nullptr);
  initdiefenstergroessen(nullptr, -1);
  EXPECT_EQ(fenster[1].mouseFile, nullptr) << "not outside start mode 0";
  modul_init_mode = 0;
  initdiefenstergroessen(nullptr, -1);
  modul_init_mode = 3;
  ASSERT_NE(fenster[1].mouseFile, nullptr);
  const short views[] = {kViewPlan, kViewFront, kViewLeft, kViewAxonometric};
  for (int w = 1; w <= 4; ++w) EXPECT_EQ(fenster[w].viewNumber, views[w - 1]);
  EXPECT_EQ(zeichnung.currentWindow, 3);
}

TEST_F(DisplayList, TextDimensionAndArcWritersReferToTheirTextRecord) {
  show(FixtureDrawing{});
  // Three chords of an arc dimension: points 1..4, lines 1..3.
  for (int i = 1; i <= 4; ++i) koor[i] = ModelPoint{static_cast<float>(i), 1, 0};
  for (int i = 1; i <= 3; ++i) {
    linep[i] = WorkLine{};
    linep[i].startPoint = static_cast<std::int16_t>(i);
    linep[i].endPoint = static_cast<std::int16_t>(i + 1);
    linep[i].pen = linep[i].width = linep[i].lineType = 1;
    std::strcpy(linep[i].color, "red");
  }
  talvosys.pointRangeStart = 1, talvosys.pointRangeEnd = 4;
  talvosys.lineRangeStart = 1, talvosys.lineRangeEnd = 3;
  cadindex = IndexRecord{};
  cadindex.layer = 1;
  cadindex.geometryKind = GEOMETRY_ARC;
  cadindex.applicationType = APPLICATION_DIMENSION;
  mother_apointer = 0;
  pictext = TextRecord{};
  std::strcpy(pictext.text1, "2,50");
  writepicarcs(nullptr, 9, 1);
  zeichnung.Dimension_3D = 1;
  cadindex.geometryKind = GEOMETRY_LINE;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 1;
  writepicdims(nullptr, 10);
  cadindex.applicationType = APPLICATION_TEXT;
  writepictext(nullptr, "displaytext", 11);
  ASSERT_EQ(talvosys.displayEntryCount, 5);
  const Bytes sin = file("sin"), sli = file("sli"), stx = file("stx");
  const std::uint8_t kinds[] = {6, 6, 6, 3, 2};
  const std::uint8_t symbols[] = {6, 0, 10, 2, 0};
  const std::int32_t texts[] = {1776, 0, 0, 2 * 1776, 3 * 1776};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(getU8(sin, 40 + 24 * n + 4), kinds[n - 1]);
    EXPECT_EQ(getU8(sli, 96 * n + 57), symbols[n - 1]);
    EXPECT_EQ(getI32(sli, 96 * n + 92), texts[n - 1]);
  }
  EXPECT_EQ(talvo_test::getText(sli, 96 * 5, 20), "opaque") << "a text line is not drawn";
  EXPECT_EQ(talvo_test::getText(sli, 96 * 4, 20), "red");
  ASSERT_EQ(stx.size(), 3 * kTextRecordSize + 1775u);
  EXPECT_EQ(talvo_test::getText(stx, 1775 + 176, 1280), "2,50");
}

// A redraw takes the records in runs and writes the pick records in runs:
// over a list longer than every run, with pages of 4 records (runs end at
// every page), of 1,000 and of 200,000 lines, each line gets its pick record
// at its place, the list files stay as they were, and a second redraw
// writes the same bytes.
TEST_F(DisplayList, ALongListRedrawsWithEveryPickRecordInPlaceWhateverThePages) {
  constexpr int kLines = 3000;
  FixtureDrawing drawing;
  for (int i = 0; i < kLines; ++i) {
    const float y = static_cast<float>(i % 500) * 0.02f;
    drawing.addLine(lineFrom(static_cast<float>(i / 500), y, static_cast<float>(i / 500) + 0.5f, y));
  }
  std::vector<Bytes> pickFiles;
  for (const std::int32_t lineMemory : {4, 1000, 200000}) {
    SCOPED_TRACE(lineMemory);
    closescreenfile();
    closecadfile();
    killscreenfile("plan");
    talvosys.VirtuellerLinienSpeicher = lineMemory;
    show(drawing);
    ASSERT_EQ(talvosys.displayEntryCount, kLines);
    ASSERT_EQ(picks(), kLines);
    const Bytes sin = file("sin"), sli = file("sli"), m1 = file("m1");
    ASSERT_EQ(m1.size(), kLines * kPickRecordSize);
    for (int k = 0; k < kLines; ++k) {
      ASSERT_EQ(getI32(m1, 20 * k + 12), k + 1) << "record " << k;
      const std::int32_t n = k + 1;
      getscreenline(&n);
      ASSERT_EQ(tempscrn.entry, n);
      getpicline(&n);
      EXPECT_EQ(tempscrn.y1, static_cast<std::int16_t>(fenster[1].offsetY + fenster[1].scale * picline.y1))
          << "record " << k;
    }
    qmCAD_SyncDisplayList(0, kDrawPick);
    EXPECT_EQ(picks(), kLines);
    EXPECT_EQ(file("m1"), m1);
    EXPECT_EQ(file("sin"), sin);
    EXPECT_EQ(file("sli"), sli);
    pickFiles.push_back(m1);
  }
  EXPECT_EQ(pickFiles[1], pickFiles[0]);
  EXPECT_EQ(pickFiles[2], pickFiles[0]);
}

// During a walk the readers give what was written since, also after a
// write elsewhere changed the held page (pages of 8 records here), and a
// pick record gathered reads back at once; a list changed between two
// walks is drawn as it is then.
TEST_F(DisplayList, AWalkSeesEveryChangeMadeDuringItAndBetweenWalks) {
  FixtureDrawing drawing;
  for (int i = 1; i <= 12; ++i)
    drawing.addLine(lineFrom(0, static_cast<float>(i), 10, static_cast<float>(i)));
  talvosys.VirtuellerLinienSpeicher = 8;
  show(drawing);
  ASSERT_EQ(talvosys.displayEntryCount, 12);
  {
    const DisplayListWalk walk;
    // Entry 10 lies on the next page of .sin where entry 2 lies on its own.
    getpicindex(1);
    getpicindex(2);
    picindex.modelIndex = 77;
    putpicindex(10);
    ASSERT_EQ(getpicindex(2), -1);
    EXPECT_EQ(picindex.modelIndex, 2);
    const std::int32_t record = picindex.record;
    picindex.flags |= INDEX_SELECTED;
    putpicindex(2);
    getpicindex(1);
    getpicindex(2);
    EXPECT_NE(picindex.flags & INDEX_SELECTED, 0);
    // Line 10 lies on the next page of .sli where line 2 lies on its own.
    const std::int32_t first = 1;
    getpicline(&first);
    getpicline(&record);
    picline.y1 = 77;
    putpicline(10);
    getpicline(&record);
    EXPECT_FLOAT_EQ(picline.y1, 2.0f);
    picline.x1 = 7.5f;
    putpicline(record);
    getpicline(&first);
    getpicline(&record);
    EXPECT_FLOAT_EQ(picline.x1, 7.5f);
    tempscrn.entry = 99;
    appendPickRecord(fenster[1].mouseFile, 13);
    tempscrn.entry = 0;
    const std::int32_t last = 13;
    getscreenline(&last);
    EXPECT_EQ(tempscrn.entry, 99);
  }
  EXPECT_EQ(getI32(file("m1"), 20 * 12 + 12), 99);
  const std::int32_t second = 2;
  erasepicindex(&second);
  qmCAD_SyncDisplayList(0, kDrawPick);
  EXPECT_EQ(picks(), 11);
  const Bytes m1 = file("m1");
  for (int k = 0; k < 11; ++k) EXPECT_NE(getI32(m1, 20 * k + 12), 2) << "record " << k;
}

// A display surface whose number and edge points tell it apart: edge i of
// surface k lies at x = 1000 k + i, its colour name "kante<k>".
void makeNumberedListSurface(std::uint32_t k, std::uint32_t edges) {
  picsurf.edgeCount = edges;
  picsurf.fillColorPixel = 100 + k;
  // Surfaces 1 and 2 share their parameter block, the others have their own.
  *picsurf.parameters = HatchParameters{};
  picsurf.parameters->Hatch_Angle = static_cast<float>(10 * std::max(k, 2u));
  std::snprintf(picsurf.parameters->symbolName, sizeof picsurf.parameters->symbolName, "muster%u",
                std::max(k, 2u));
  for (std::uint32_t i = 0; i < edges; ++i) {
    DisplaySurfaceEdge& e = picsurf.edges[i];
    e = DisplaySurfaceEdge{};
    std::snprintf(e.colorName, sizeof e.colorName, "kante%u", k);
    e.pen = static_cast<std::uint8_t>(1 + i % 7);
    e.x = static_cast<float>(1000 * k + i), e.y = static_cast<float>(k), e.z = -static_cast<float>(i);
    e.notDrawn = i == edges - 1 ? 1 : 0;
  }
}

// The surface getpicsurf left in picsurf is surface k with `edges` edges,
// the first of them at x `firstX`.
void expectNumberedListSurface(std::int32_t k, std::uint32_t edges, float firstX) {
  SCOPED_TRACE(k);
  getpicsurf(&k);
  ASSERT_EQ(picsurf.edgeCount, edges);
  EXPECT_EQ(picsurf.fillColorPixel, 100u + static_cast<std::uint32_t>(k));
  const std::int32_t block = std::max(k, 2);
  EXPECT_FLOAT_EQ(picsurf.parameters->Hatch_Angle, static_cast<float>(10 * block));
  EXPECT_EQ(std::string(picsurf.parameters->symbolName), "muster" + std::to_string(block));
  EXPECT_FLOAT_EQ(picsurf.edges[0].x, firstX);
  const std::string colour = "kante" + std::to_string(k);
  for (std::uint32_t i = 1; i < edges; ++i) {
    const DisplaySurfaceEdge& e = picsurf.edges[i];
    ASSERT_FLOAT_EQ(e.x, static_cast<float>(1000 * k) + static_cast<float>(i)) << "edge " << i;
    ASSERT_FLOAT_EQ(e.y, static_cast<float>(k)) << "edge " << i;
    ASSERT_FLOAT_EQ(e.z, -static_cast<float>(i)) << "edge " << i;
    ASSERT_EQ(e.pen, 1 + i % 7) << "edge " << i;
    ASSERT_EQ(std::string(e.colorName), colour) << "edge " << i;
    ASSERT_EQ(e.notDrawn, i == edges - 1 ? 1 : 0) << "edge " << i;
  }
}

// Surfaces read back whole whether their slot and edge points lie in the
// held page or not: outside a walk and inside one, in the files' order and
// against it, a surface rewritten during the walk read as written, at pages
// of 8 lines and of 200,000; the edge points lie in .ssh one after the other
// and each surface keeps its own parameter block.
TEST_F(DisplayList, SurfacesReadBackTheSameInsideAWalkAndOutsideWhateverThePages) {
  ASSERT_NE(picsurf.parameters, nullptr);
  const std::uint32_t room =
      static_cast<std::uint32_t>(picsurf.edges_ad.upper[1] - picsurf.edges_ad.lower[1] + 1);
  // The fourth is longer than a walk takes from the held page at once.
  const std::vector<std::uint32_t> counts = {3, 4, 9, std::min<std::uint32_t>(room, 1500), 5};
  ASSERT_GT(counts[3], 1100u);
  for (const std::int32_t lineMemory : {8, 200000}) {
    SCOPED_TRACE(lineMemory);
    closescreenfile();
    closecadfile();
    killscreenfile("plan");
    talvosys.VirtuellerLinienSpeicher = lineMemory;
    show(FixtureDrawing{});
    ASSERT_EQ(talvosys.surfaceEdgeLength, 0);
    for (std::uint32_t k = 1; k <= counts.size(); ++k) {
      makeNumberedListSurface(k, counts[k - 1]);
      putpicsurf(static_cast<std::int32_t>(k));
    }
    std::int32_t offset = 0;
    const Bytes ssh = file("ssh");
    for (std::uint32_t k = 1; k <= counts.size(); ++k) {
      for (std::uint32_t i : {0u, counts[k - 1] - 1})
        EXPECT_FLOAT_EQ(getF32(ssh, static_cast<std::size_t>(offset) + 60 * i + 32),
                        static_cast<float>(1000 * k + i));
      offset += static_cast<std::int32_t>(60 * counts[k - 1]);
    }
    EXPECT_EQ(ssh.size(), static_cast<std::size_t>(offset));
    const auto firstX = [](std::int32_t k) { return static_cast<float>(1000 * k); };
    for (std::int32_t k = 1; k <= 5; ++k) expectNumberedListSurface(k, counts[k - 1], firstX(k));
    // A block changed in memory reads back as stored.
    picsurf.parameters->Hatch_Angle = -1;
    expectNumberedListSurface(5, counts[4], firstX(5));
    {
      const DisplayListWalk walk;
      for (std::int32_t k = 1; k <= 5; ++k) expectNumberedListSurface(k, counts[k - 1], firstX(k));
      for (std::int32_t k = 5; k >= 1; --k) expectNumberedListSurface(k, counts[k - 1], firstX(k));
      // Surface 2 rewritten: its edge points go to the end of .ssh.
      makeNumberedListSurface(2, counts[1]);
      picsurf.edges[0].x = -7;
      putpicsurf(2);
      expectNumberedListSurface(1, counts[0], firstX(1));
      expectNumberedListSurface(2, counts[1], -7);
      expectNumberedListSurface(3, counts[2], firstX(3));
    }
    expectNumberedListSurface(2, counts[1], -7);
  }
}

// The preview of a move takes a selected display line from its place to
// the moved one: erased and drawn again with a pick record each, the stored
// line record moved with its other fields as they were (drawing gives the
// line it draws a symbol size, which is not stored).
TEST_F(DisplayList, AMovePreviewMovesTheLineAndKeepsItsOtherFields) {
  FixtureDrawing drawing;
  FixtureIndexRecord selected;
  selected.flags = INDEX_SELECTED;
  drawing.add(talvo_test::lineImage(lineFrom(0, 0, 10, 0)), selected);
  drawing.addLine(lineFrom(0, 5, 10, 5));
  show(drawing);
  ASSERT_NE(getpicindex(1), 0);
  ASSERT_EQ(picindex.modelIndex, 1);
  getpicline(&picindex.record);
  const DisplayLineRecord before = picline;
  const std::int32_t drawn = picks();
  ASSERT_EQ(drawn, 2);
  pictext.scaleFactor = 50;
  pictext.height = 0.1f;
  PlacementParameters shift{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 1, 0}};
  generatemx_neu(1, &shift);
  ASSERT_NE(getpicindex(1), 0);
  moveinscreenentry(-1, 1, 1, 1);
  ASSERT_NE(getpicindex(1), 0);
  getpicline(&picindex.record);
  EXPECT_FLOAT_EQ(picline.x1, before.x1 + 2);
  EXPECT_FLOAT_EQ(picline.y1, before.y1 + 1);
  EXPECT_FLOAT_EQ(picline.x2, before.x2 + 2);
  EXPECT_FLOAT_EQ(picline.y2, before.y2 + 1);
  EXPECT_EQ(picline.symbolSize, before.symbolSize);
  EXPECT_EQ(picline.endSymbol, before.endSymbol);
  EXPECT_EQ(picline.colorPixel, before.colorPixel);
  EXPECT_EQ(picline.pen, before.pen);
  EXPECT_EQ(picline.textPosition, before.textPosition);
  ASSERT_EQ(picks(), drawn + 2);
  const WindowRecord& window = fenster[1];
  const std::pair<std::int32_t, float> moved[] = {{drawn + 1, before.y1}, {drawn + 2, before.y1 + 1}};
  for (const auto& [k, y] : moved) {
    SCOPED_TRACE(k);
    getscreenline(&k);
    EXPECT_EQ(tempscrn.entry, 1);
    EXPECT_EQ(tempscrn.y1, static_cast<std::int16_t>(window.offsetY + window.scale * y));
  }
}

// An end far beyond the pixel range is moved along the line to the limit
// before the cut to the window: the segment keeps its direction.
TEST_F(DisplayList, AnEndBeyondThePixelRangeKeepsTheLinesDirection) {
  show(threeLinesAndAHelpLine());
  const std::int32_t before = picks();
  picline = DisplayLineRecord{};
  picline.pen = 1, picline.width = 1, picline.lineType = 1;
  picindex = DisplayIndexRecord{};
  picindex.applicationType = APPLICATION_NORMAL;
  const struct {
    float x2, y2;
  } ends[] = {{1e15f, 1e15f}, {-1e15f, 1e15f}, {1e15f, -1e15f}, {5, 5}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.x2);
    picline.x1 = 5, picline.y1 = 5;
    picline.x2 = end.x2, picline.y2 = end.y2;
    tempscrn.entry = 1;
    ASSERT_EQ(qmCAD_DrawLine(nullptr, kDrawPick, 1, 1), end.x2 == 5 ? 0 : 1);
    if (end.x2 == 5) continue;
    const int dx = toclip->x2 - toclip->x1, dy = toclip->y2 - toclip->y1;
    EXPECT_GT(dx * (end.x2 > 0 ? 1 : -1), 0);
    EXPECT_GT(dy * (end.y2 > 0 ? 1 : -1), 0);
    EXPECT_LE(std::abs(std::abs(dx) - std::abs(dy)), 1);
  }
  EXPECT_EQ(picks(), before + 3);
}

}  // namespace
