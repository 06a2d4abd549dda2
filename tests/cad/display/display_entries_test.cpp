// Tests of the display list entry by entry on real display-list files: which
// entries each walk takes, where it starts and ends, the record the kind of
// an entry hands to a visitor (and that a record not taken is not read), the
// sides of a surface, and entries written back or erased.
#include "display_list_fixture.h"
#include "drawing_fixture.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_records.h"
#include "surface_writers.h"

#include "qm_display_records.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::FixtureVertex;
using talvo_test::getI32;
using talvo_test::getU8;
using talvo_test::lineFrom;

namespace {

class DisplayEntryWalks : public DisplayListTest {
 protected:
  // Entries 1-6: a line, a square surface, a line on the hidden layer 2, a
  // selected line, a line taken out of the display (flag 0x40, record
  // number kept) and an erased line (record number negated).
  void SetUp() override {
    DisplayListTest::SetUp();
    FixtureDrawing drawing;
    drawing.addLine(lineFrom(0, 0, 10, 0));
    FixtureIndexRecord surface;
    surface.geometryKind = GEOMETRY_SURFACE;
    surface.applicationType = APPLICATION_NORMAL_SURFACE;
    drawing.add(talvo_test::surfaceImage(kSquare), surface);
    FixtureIndexRecord hidden;
    hidden.layer = 2;
    drawing.add(talvo_test::lineImage(lineFrom(0, 5, 10, 5)), hidden);
    FixtureIndexRecord selected;
    selected.flags = INDEX_SELECTED;
    drawing.add(talvo_test::lineImage(lineFrom(0, 7, 4, 7)), selected);
    drawing.addLine(lineFrom(0, 9, 3, 9));
    drawing.addLine(lineFrom(0, 11, 2, 11));
    show(drawing);
    ASSERT_EQ(talvosys.displayEntryCount, 6);
    qmCAD_RemoveFromDisplayList(nullptr, 5);
    const std::int32_t erased = 6;
    erasepicindex(&erased);
    zeichnung.layerVisible[2] = 0;
  }

  static std::vector<std::int32_t> numbers(const DisplayWalk& walk) {
    std::vector<std::int32_t> seen;
    walkDisplayList(walk, [&seen](const DisplayEntry& entry) { seen.push_back(entry.number); });
    return seen;
  }

  // Four corners; the stored outline closes on the first.
  static inline const std::vector<FixtureVertex> kSquare = {
      {.x = 0, .y = 0}, {.x = 2, .y = 0}, {.x = 2, .y = 2}, {.x = 0, .y = 2}, {.x = 0, .y = 0}};
};

TEST_F(DisplayEntryWalks, EachSetTakesItsEntriesInIndexOrder) {
  const struct {
    const char* what;
    DisplayWalk walk;
    std::vector<std::int32_t> expected;
  } cases[] = {
      {"shown: not the hidden layer, the removed or the erased line", {}, {1, 2, 4}},
      {"all layers", {.entries = DisplayEntries::AllLayers}, {1, 2, 3, 4}},
      {"present: the removed line keeps its record", {.entries = DisplayEntries::Present},
       {1, 2, 3, 4, 5}},
      {"every entry", {.entries = DisplayEntries::Every}, {1, 2, 3, 4, 5, 6}},
      {"after entry 1", {.after = 1}, {2, 4}},
      {"after the last entry", {.entries = DisplayEntries::Every, .after = 6}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(numbers(c.walk), c.expected) << c.what;

  // The walk hands over each entry as stored, and the iterators of the
  // display list take the same entries.
  std::vector<std::int32_t> iterated;
  short state = 1;
  std::int32_t position = 0, end = 0;
  while (functiongetnextvalidpicindex_short(&state, &position, &end) != 0) iterated.push_back(position);
  EXPECT_EQ(iterated, numbers({}));
  std::vector<std::pair<std::int32_t, bool>> allLayers, allLayersIterated;
  walkDisplayList({.entries = DisplayEntries::AllLayers}, [&](const DisplayEntry& entry) {
    allLayers.emplace_back(entry.number, entry.layerHidden);
    EXPECT_EQ(entry.index.modelIndex, entry.number) << "one entry per model line";
    EXPECT_EQ(picindex.record, entry.index.record) << "the entry is the current one";
  });
  std::uint8_t hiddenLayer = 0;
  state = 1;
  while (functiongetnextvalidpicindex_ALLLAYER(&state, &position, &end, &hiddenLayer) != 0)
    allLayersIterated.emplace_back(position, hiddenLayer != 0);
  EXPECT_EQ(allLayers, allLayersIterated);
  EXPECT_EQ(allLayers, (std::vector<std::pair<std::int32_t, bool>>{
                           {1, false}, {2, false}, {3, true}, {4, false}}));
}

TEST_F(DisplayEntryWalks, AStopEndsTheWalkAndAGrowingWalkTakesAppendedEntries) {
  std::vector<std::int32_t> seen;
  walkDisplayList({.entries = DisplayEntries::Every}, [&seen](const DisplayEntry& entry) {
    seen.push_back(entry.number);
    return entry.number == 2 ? WalkStep::Stop : WalkStep::Next;
  });
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2}));

  // Each walk appends a copy of entry 1 when it passes entry 1.
  for (const bool growing : {false, true}) {
    talvosys.displayEntryCount = 6;
    std::vector<std::int32_t> walked;
    walkDisplayList({.growing = growing}, [&walked](const DisplayEntry& entry) {
      walked.push_back(entry.number);
      if (entry.number != 1) return;
      DisplayEntry copy = entry;
      copy.number = ++talvosys.displayEntryCount;
      putDisplayEntry(copy);
    });
    const std::vector<std::int32_t> expected =
        growing ? std::vector<std::int32_t>{1, 2, 4, 7} : std::vector<std::int32_t>{1, 2, 4};
    EXPECT_EQ(walked, expected) << (growing ? "growing" : "to the count at its start");
  }
}

TEST_F(DisplayEntryWalks, TheKindOfAnEntryChoosesTheRecordHandedOver) {
  const std::optional<DisplayEntry> line = readDisplayEntry(1);
  const std::optional<DisplayEntry> surface = readDisplayEntry(2);
  ASSERT_TRUE(line && surface);
  ASSERT_EQ(line->index.displayKind, DISPLAY_KIND_LINE);
  ASSERT_EQ(surface->index.displayKind, DISPLAY_KIND_SURFACE);
  EXPECT_FALSE(readDisplayEntry(6)) << "an erased entry is not present";

  // Line, text, dimension and arc-chord entries hand over their line, a
  // surface entry its surface; the surface's outline has four sides.
  const struct {
    std::uint8_t kind;
    const char* handedOver;
  } cases[] = {{0, "line 10"},  {1, "surface 4"}, {2, "line 10"}, {3, "line 10"}, {4, "entry"},
               {5, "entry"},    {6, "line 10"},   {7, "entry"},   {255, "entry"}};
  for (const auto& c : cases) {
    DisplayEntry entry = c.kind == DISPLAY_KIND_SURFACE ? *surface : *line;
    entry.index.displayKind = c.kind;
    const std::string handed = visitDisplayEntry(entry, DisplayEntryVisitor{
        [](const DisplayEntry&, const DisplayLineRecord& read) {
          return "line " + std::to_string(static_cast<int>(read.x2));
        },
        [](const DisplayEntry&, const DisplaySurfaceRecord& read) {
          return "surface " + std::to_string(read.edgeCount);
        },
        [](const DisplayEntry&) { return std::string("entry"); }});
    EXPECT_EQ(handed, c.handedOver) << "kind " << static_cast<int>(c.kind);
  }

  // A record the visitor does not take is not read: the surface goes to the
  // entry alone, and without that call the result is value-initialised.
  picsurf.edgeCount = 99;
  EXPECT_EQ(visitDisplayEntry(*surface, DisplayEntryVisitor{
                [](const DisplayEntry&, const DisplayLineRecord&) { return 1; },
                [](const DisplayEntry&) { return 2; }}),
            2);
  EXPECT_EQ(visitDisplayEntry(*surface, [](const DisplayEntry&, const DisplayLineRecord&) {
              return 1;
            }),
            0);
  EXPECT_EQ(picsurf.edgeCount, 99u) << "the surface was read";
  picline.x2 = -1;
  EXPECT_EQ(visitDisplayEntry(*line, [](const DisplayEntry&, const DisplaySurfaceRecord&) {
              return true;
            }),
            false);
  EXPECT_EQ(picline.x2, -1.0f) << "the line was read";

  // The current entry is the one read last.
  ASSERT_NE(getpicindex(4), 0);
  EXPECT_EQ(currentDisplayEntry(4).index.flags & INDEX_SELECTED, INDEX_SELECTED);
  EXPECT_EQ(visitDisplayEntry(currentDisplayEntry(), [](const DisplayEntry&,
                                                        const DisplayLineRecord& read) {
              return read.y1;
            }),
            7.0f);
}

TEST_F(DisplayEntryWalks, TheSidesOfASurfaceCloseOnItsFirstPoint) {
  const std::optional<DisplayEntry> surface = readDisplayEntry(2);
  ASSERT_TRUE(surface);
  std::vector<std::string> sides;
  visitDisplayEntry(*surface, [&sides](const DisplayEntry&, const DisplaySurfaceRecord& read) {
    const bool stopped = forEachSurfaceSide(
        read, [&sides](const DisplaySurfaceEdge& a, const DisplaySurfaceEdge& b, std::int32_t i) {
          sides.push_back(std::to_string(i) + ":" + std::to_string(static_cast<int>(a.x)) +
                          std::to_string(static_cast<int>(a.y)) + "-" +
                          std::to_string(static_cast<int>(b.x)) +
                          std::to_string(static_cast<int>(b.y)));
        });
    EXPECT_FALSE(stopped);
    int calls = 0;
    EXPECT_TRUE(forEachSurfaceSide(read, [&calls](const DisplaySurfaceEdge&,
                                                  const DisplaySurfaceEdge&, std::int32_t) {
      return ++calls == 2 ? WalkStep::Stop : WalkStep::Next;
    }));
    EXPECT_EQ(calls, 2);
  });
  EXPECT_EQ(sides, (std::vector<std::string>{"0:00-20", "1:20-22", "2:22-02", "3:02-00"}));
}

TEST_F(DisplayEntryWalks, EntriesAreWrittenBackAndErasedInPlace) {
  std::optional<DisplayEntry> entry = readDisplayEntry(1);
  ASSERT_TRUE(entry);
  const std::int32_t record = entry->index.record;
  entry->index.flags |= INDEX_SELECTED;
  putDisplayEntry(*entry);
  eraseDisplayEntry(*readDisplayEntry(3));
  const talvo_test::Bytes sin = file("sin");
  // Entry n at 40 + 24 n: flags at byte 5, the record number at byte 12.
  EXPECT_EQ(getU8(sin, 40 + 24 + 5), INDEX_SELECTED);
  EXPECT_EQ(getI32(sin, 40 + 24 + 12), record);
  EXPECT_EQ(getU8(sin, 40 + 24 * 3 + 5) & INDEX_HIDDEN, INDEX_HIDDEN);
  EXPECT_LT(getI32(sin, 40 + 24 * 3 + 12), 0);
  EXPECT_EQ(picindex.modelIndex, 3) << "the entry written is the current one";
  EXPECT_FALSE(readDisplayEntry(3));
  // Read as stored, the erased entry keeps its number and negated record.
  const DisplayEntry stored = storedDisplayEntry(3);
  EXPECT_EQ(stored.number, 3);
  EXPECT_EQ(stored.index.record, getI32(sin, 40 + 24 * 3 + 12));
  EXPECT_EQ(picindex.record, stored.index.record) << "the entry read is the current one";
  EXPECT_EQ(numbers({.entries = DisplayEntries::Present}), (std::vector<std::int32_t>{1, 2, 4, 5}));
}

}  // namespace
