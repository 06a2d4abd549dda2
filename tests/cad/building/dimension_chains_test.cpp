// Reference lines and dimension chains: chains through a reference polygon
// across vertical lines (narrow gaps summed or not), the reference line
// record, regeneration under other settings, defective and hidden
// polygons, command 340, and the dimensions of a surface's edges.
#include "dimension_drawing.h"

#include "command_dispatch.h"
#include "display_list.h"
#include "drawing_files.h"
#include "entity_readers.h"
#include "solid_writers.h"
#include "surface_writers.h"

#include "qm_answers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using Span = std::pair<float, float>;

// Draws vertical lines and a reference polygon across them, has the chain generated, and checks
// the spans written and the record kept in the polygon's attribute text, where e1 and e2 name the
// first and last dimension. Other tests start from such a record: they change it, the settings or
// the layers, then regenerate by a direct call, by the update over the drawing or by command 340.
// Erased records keep their numbers and get a negative data offset, so old and new dimensions can
// be told apart by number. The tests work on the global drawing state that the fixture sets up.
class DimensionChains : public talvo_test::DimensionDrawing {
 protected:
  void SetUp() override {
    DimensionDrawing::SetUp();
    // A fatal failure in the base class only returns from its own SetUp, so it is asked for here
    // before settings are written.
    if (HasFatalFailure()) return;
    zeichnung.referenceLinesShown = 1;
    for (auto& visible : zeichnung.layerVisible) visible = 1;
  }
  // Vertical lines at the x values, from y -2 to 2.
  static void verticals(const std::vector<float>& xs) {
    for (const float x : xs) plainLine(x, -2, x, 2);
  }
  // A reference polygon (-1, -1)-(right, 1) with the attribute text.
  static long polygon(const char* attribute = "", float right = 8) {
    qmCAD_SyncEntry2Model(nullptr, kSyncMark);
    const std::int32_t n = functionaddnewsurfrectangle_lng(-1, -1, 0, right, 1, 0,
                                                           APPLICATION_DIMENSION_REFERENCE, 0,
                                                           255, attribute);
    qmCAD_SyncEntry2Model(nullptr, kSyncDraw);
    return n;
  }
  // The x spans of the dimension lines not erased, in record order.
  std::vector<Span> spans() const {
    std::vector<Span> found;
    // Only x is kept, which is enough for chains running along x. The direction counts: a line
    // from 6 to 3 does not match the span {3, 6}.
    for (const long n : dimensionLines()) found.emplace_back(line(n).start[0], line(n).end[0]);
    return found;
  }
  static void expectSpans(const std::vector<Span>& got, const std::vector<Span>& want,
                          const std::string& what) {
    // The assertion guards the indexing below. It leaves only this helper, so the calling test
    // goes on after a wrong count.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].first, want[i].first, 1e-4) << what << " dimension " << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1e-4) << what << " dimension " << i;
    }
  }
  // A text without digits gives 0, the same value as a record that says e1=0.
  long number(long n, const char* key) const { return std::strtol(item(n, key).c_str(), nullptr, 10); }
};

TEST_F(DimensionChains, NarrowGapsAreSummedWhenTheSettingAsks) {
  // The gaps of 0, 3, 3.1, 3.2, 6 are 3, 0.1, 0.1 and 2.8. With summing, the two narrow ones
  // become one dimension from 3 to 3.2, written after the wide ones. With a step of 0.01, the gap
  // of 0.004 from 3 to 3.004 gets no dimension of its own: it either joins the run that ends at
  // 3.1 or is left out.
  const struct {
    const char* what;
    std::vector<float> xs;
    short autoAdd;
    float step;
    std::vector<Span> dimensions;
  } cases[] = {
      {"a run inside the chain", {0, 3, 3.1f, 3.2f, 6}, 1, 0, {{0, 3}, {3.2f, 6}, {3, 3.2f}}},
      {"each gap its own", {0, 3, 3.1f, 3.2f, 6}, 0, 0,
       {{0, 3}, {3, 3.1f}, {3.1f, 3.2f}, {3.2f, 6}}},
      {"a run at the end", {0, 3, 3.1f, 3.2f}, 1, 0, {{0, 3}, {3, 3.2f}}},
      {"a gap below the step continues a run", {0, 3, 3.004f, 3.1f, 6}, 1, 0.01f,
       {{0, 3}, {3.1f, 6}, {3, 3.1f}}},
      {"a gap below the step alone", {0, 3, 3.004f, 6}, 0, 0.01f, {{0, 3}, {3.004f, 6}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The lines of the case before would cut this case's polygon too, so everything displayed is
    // erased first.
    for (std::int32_t e = 1; e <= talvosys.displayEntryCount; ++e) erasepicindex(&e);
    zeichnung.Dimension_AutoAdd = c.autoAdd;
    zeichnung.Dimension_Fineness = c.step;
    verticals(c.xs);
    const long reference = polygon();
    // Erasing does not have to reset the numbering: each case counts from the last record present
    // after its own polygon was written.
    const long first = records() + 1;
    generateautodimlines(nullptr, reference, 0, 0, 0, 1, 0, 0, -1);
    std::vector<Span> written;
    // Reads every record behind the polygon, not just the dimensions, so an extra record of
    // another kind would show as a wrong count. The order of writing is checked as well.
    for (long n = first; n <= records(); ++n) written.emplace_back(line(n).start[0], line(n).end[0]);
    expectSpans(written, c.dimensions, c.what);
    const std::string text = attributeOf(reference);
    // Searching backwards from position 0 can only match at the start of the text, so this asks
    // whether the record begins with the key.
    EXPECT_EQ(text.rfind("pt=", 0), 0u) << text;
    EXPECT_NE(text.find(";tc=0;"), std::string::npos) << text;
    EXPECT_EQ(number(reference, "e1="), first) << text;
    EXPECT_EQ(number(reference, "e2="), records()) << text;
    for (long n = first; n <= records(); ++n)
      EXPECT_EQ(record(n).applicationType, APPLICATION_DIMENSION);
  }
}

TEST_F(DimensionChains, OneOrNoCutLeavesThePolygonAsItWas) {
  // One line gives one cut, and a span needs two. The attribute text must then stay untouched
  // instead of being replaced by a record of an empty chain.
  verticals({2});
  const long reference = polygon("alt=1;");
  generateautodimlines(nullptr, reference, 0, 0, 0, 1, 0, 0, -1);
  EXPECT_EQ(attributeOf(reference), "alt=1;");
  EXPECT_TRUE(dimensionLines().empty());
}

// Regenerated under another text size and pen: the chain keeps its own,
// the current settings stay; a record in the stale range that is no
// dimension stays as well.
TEST_F(DimensionChains, RegeneratingKeepsTheChainsSizeAndPenAndOnlyErasesDimensions) {
  verticals({0, 3, 6});
  const long reference = polygon();
  generateautodimlines(nullptr, reference, 0, 0, 0, 1, 0, 0, -1);
  const long oldFirst = number(reference, "e1="), oldLast = number(reference, "e2=");
  ASSERT_EQ(oldLast - oldFirst, 1);
  const long wall = plainLine(20, 20, 21, 20);
  // The record names the plain line too, as a polygon from another drawing may.
  const std::string stale = attributeOf(reference);
  long r = reference;
  ASSERT_NE(addnewattribut(nullptr, &r,
                           (stale.substr(0, stale.find("e2=")) + "e2=" + std::to_string(wall) +
                            stale.substr(stale.find(";", stale.find("e2="))))
                               .c_str()),
            0);
  // Values unlike the stored 0.0025 and pen 3, so the checks below can tell whether the chain took
  // its own settings or the current ones.
  zeichnung.Dimension_Size = 0.005f;
  zeichnung.Dimension_Pen = 7;
  std::strcpy(zeichnung.Dimension_Font, "arialn");
  // The call answers -1 for a chain it regenerated. The next test gets 0 for a defective polygon.
  EXPECT_EQ(changedimchain(nullptr, reference, -1), -1);
  EXPECT_FLOAT_EQ(zeichnung.Dimension_Size, 0.005f);
  EXPECT_EQ(zeichnung.Dimension_Pen, 7);
  EXPECT_LT(record(oldFirst).dataOffset, 0) << "old dimension erased";
  EXPECT_GT(record(wall).dataOffset, 0) << "the plain line stays";
  const long first = number(reference, "e1="), last = number(reference, "e2=");
  // New dimensions are appended behind the existing records, not written into the erased ones, so
  // their numbers lie above the plain line's.
  EXPECT_GT(first, wall);
  ASSERT_EQ(last - first, 1);
  for (long n = first; n <= last; ++n) {
    EXPECT_NEAR(numbersOf(attributeOf(n))[0], 0.0025, 1e-9) << "stored size";
    EXPECT_EQ(line(n).pen, 3) << "stored pen";
  }
  // Erased dimensions are left out of the spans, so an old one that survived would make the count
  // four instead of two.
  expectSpans(spans(), {{0, 3}, {3, 6}}, "regenerated");
}

TEST_F(DimensionChains, TheUpdateDeletesDefectivePolygonsAndSkipsHiddenOnes) {
  verticals({0, 3, 6});
  const long good = polygon();
  generateautodimlines(nullptr, good, 0, 0, 0, 1, 0, 0, -1);
  // This text has the form of a chain record, but its e1 and e2 are 0 and name no dimension.
  const long defective = polygon("pt=0 0;vx=1 0;ts=0.0025;lc=1;e1=0;e2=0;");
  const long hidden = polygon();
  generateautodimlines(nullptr, hidden, 0, 0.5f, 0, 1, 0, 0, -1);
  const std::string hiddenText = attributeOf(hidden);
  long h = hidden;
  // The index record must be read into the global cadindex before its layer is changed, because
  // the write puts back the whole record.
  ASSERT_NE(functionreadindex_short(&h), 0);
  cadindex.layer = 2;
  writeindex(&h);
  zeichnung.layerVisible[2] = 0;
  // Switched off on purpose, so that the check after the update shows the update itself switching
  // the reference lines on.
  zeichnung.referenceLinesShown = 0;

  EXPECT_EQ(changedimchain(nullptr, defective, -1), 0);
  const long last = autodimlinesaktualisierung(nullptr);
  EXPECT_EQ(last, records());
  EXPECT_EQ(zeichnung.referenceLinesShown, 1) << "switched on";
  EXPECT_LT(record(defective).dataOffset, 0) << "deleted";
  EXPECT_NE(traced().find("Die Referenzlinie wird gelöscht."), std::string::npos);
  // The update writes a new range of numbers into a text it regenerates, so an unchanged text
  // shows that the hidden polygon was passed over.
  EXPECT_EQ(attributeOf(hidden), hiddenText) << "not regenerated";
  EXPECT_GT(record(good).dataOffset, 0);
  // Two chains of two dimensions each: the hidden polygon's old one and the good one's new one.
  EXPECT_EQ(dimensionLines().size(), 4u);
}

TEST_F(DimensionChains, Command340RegeneratesThePickedChainAndAsksBeforeDeleting) {
  verticals({0, 3, 6});
  const long reference = polygon();
  generateautodimlines(nullptr, reference, 0, 0, 0, 1, 0, 0, -1);
  const long before = number(reference, "e1=");
  // Its right edge lies at 11 and the first polygon's at 8. The other edges partly coincide, so
  // the picks below go to the right edges, where only one polygon is met.
  const long defective = polygon("pt=0 0;vx=1 0;ts=0.0025;lc=1;e1=0;e2=0;", 11);

  start(340);
  EXPECT_EQ(global_times, 1);
  point(340, 8, 0.5f, 0);
  EXPECT_GT(number(reference, "e1="), before) << "regenerated";
  // The command is back at its first step and can take another polygon without a new start.
  EXPECT_EQ(global_times, 1);
  end(340);

  // The defective one: answered no, then yes.
  start(340);
  // The answer must be queued before the pick, since the question comes up while the point is
  // handled. 0 is no and keeps the polygon, -1 is yes and deletes it.
  qm_QueueAnswer(0);
  point(340, 11, 0.5f, 0);
  EXPECT_GT(record(defective).dataOffset, 0) << "kept";
  qm_QueueAnswer(-1);
  point(340, 11, 0.5f, 0);
  EXPECT_LT(record(defective).dataOffset, 0) << "deleted";
  end(340);
}

TEST_F(DimensionChains, EdgesOfASurfaceAreDimensionedOnThemselvesAtDistanceZero) {
  const std::int32_t n = functionaddnewsurfrectangle_lng(0, 0, 0, 4, 2, 0,
                                                         APPLICATION_NORMAL_SURFACE, 0, 255, "");
  long m = n;
  ASSERT_NE(functionreadindex_short(&m), 0);
  autodimarea(nullptr, n, 0);
  const auto lines = dimensionLines();
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::string> texts;
  for (const long l : lines) {
    const auto g = line(l);
    // Each dimension lies on an edge of the rectangle.
    const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-5f; };
    // A dimension of constant x must lie at x 0 or 4, one of constant y at y 0 or 2. This checks
    // the position only; the lengths are checked through the texts.
    const bool onEdge =
        (near(g.start[0], g.end[0]) && (near(g.start[0], 0) || near(g.start[0], 4))) ||
        (near(g.start[1], g.end[1]) && (near(g.start[1], 0) || near(g.start[1], 2)));
    EXPECT_TRUE(onEdge) << g.start[0] << "," << g.start[1] << " - " << g.end[0] << ","
                        << g.end[1];
    texts.push_back(item(l, "t1="));
  }
  // Sorted, so that the test does not depend on which edge is dimensioned first.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"2.00", "2.00", "4.00", "4.00"}));
}

}  // namespace
