// Chains and surfaces from selected lines: the chaining of segments in any
// order and direction (the 0.005 tolerance, closure in plan, loops joined
// by bridges and returns), and command 257 on lines drawn and selected in a
// new drawing: closed and open outlines, the open question, the line limits
// and a missing selection. Records are read back field by field.
#include "drawing_fixture.h"
#include "construction_drawing.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "construction_commands.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"
#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_work_records.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::getF32;
using talvo_test::getI16;
using talvo_test::readBytes;

namespace line_chains_test {

struct P {
  float x, y, z;
};

struct Segment {
  P a, b;
};

// The pen doubles as an identity tag: chain() passes the segment's number, so a test can tell
// which input an output segment came from. The cast to uint8_t keeps the tag unique only up to 255
// segments.
ChainSegment segmentOf(const Segment& s, int pen = 1) {
  ChainSegment c{s.a.x, s.a.y, s.a.z, s.b.x, s.b.y, s.b.z, 0, 0, WorkLine{}};
  c.line.pen = static_cast<std::uint8_t>(pen);
  return c;
}

// Chains the segments (numbered from 1) in the mode; the output and the
// closed flag.
std::vector<ChainSegment> chain(const std::vector<Segment>& input, short mode, short& closed) {
  // Both arrays are used from index 1, so element 0 is a filler. The output needs more room than
  // the input because bridges and returns add segments: six inputs give 20 elements here, of which
  // the two-loop test uses eight.
  std::vector<ChainSegment> in(1), out(input.size() * 3 + 2);
  for (std::size_t k = 0; k < input.size(); ++k) in.push_back(segmentOf(input[k], int(k) + 1));
  const ArrayDescriptor inAd{1, sizeof(ChainSegment), {0, 0}, {0, int(in.size()) - 1}, "in"};
  const ArrayDescriptor outAd{1, sizeof(ChainSegment), {0, 0}, {0, int(out.size()) - 1}, "out"};
  int count = static_cast<int>(input.size());
  // The count goes in as the number of input segments and comes back as the number written to the
  // output, so it must be read only after the call.
  linienwurm(&inAd, in.data(), &outAd, out.data(), &closed, 1, &count, mode);
  return {out.begin() + 1, out.begin() + 1 + count};
}

void expectPoint(float x, float y, float z, const P& p) {
  EXPECT_FLOAT_EQ(x, p.x);
  EXPECT_FLOAT_EQ(y, p.y);
  EXPECT_FLOAT_EQ(z, p.z);
}

TEST(LineChaining, MixedOrderAndDirectionsChainIntoOneClosedOutline) {
  // Neither result the tests expect, 0 or -1, is 5, so a call that never wrote the flag would fail
  // the check.
  short closed = 5;
  const auto out = chain({{{0, 0, 0}, {4, 0, 0}},
                          {{0, 3, 0}, {4, 3, 0}},
                          {{0, 0, 0}, {0, 3, 0}},
                          {{4, 3, 0}, {4, 0, 0}}},
                         1, closed);
  EXPECT_EQ(closed, -1);
  ASSERT_EQ(out.size(), 4u);
  // Five points describe four segments, the first being repeated at the end. From (4,0) the fourth
  // input is the only one that fits, and it has to be turned round, since it was given from (4,3)
  // to (4,0). The second and third inputs are turned in the same way, which gives the pen order 1,
  // 4, 2, 3.
  const P expected[5] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {0, 0, 0}};
  const int pens[4] = {1, 4, 2, 3};  // the attributes travel with their segment
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    expectPoint(out[k].x1, out[k].y1, out[k].z1, expected[k]);
    expectPoint(out[k].x2, out[k].y2, out[k].z2, expected[k + 1]);
    EXPECT_EQ(out[k].line.pen, pens[k]);
  }
}

TEST(LineChaining, EndsMeetWithinFiveMillimetresAndTakeTheChainEnd) {
  // The gap shifts the start of the second segment in x and in y. A gap of 0.004 therefore leaves
  // the points about 0.0057 apart in a straight line, yet they must join: the tolerance applies to
  // each coordinate, not to the distance. All cases return four segments, because in mode 1 a
  // break adds no bridge.
  const struct {
    const char* what;
    float gap;
    float zAtClosure;
    short closed;
    std::size_t chains;
  } cases[] = {
      {"0.004 apart joins", 0.004f, 0, -1, 1},
      {"0.006 apart breaks the chain", 0.006f, 0, 0, 2},
      {"closure differing in z only", 0, 0.5f, -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    short closed = 5;
    const auto out = chain({{{0, 0, 0}, {4, 0, 0}},
                            {{4 + c.gap, c.gap, 0}, {4, 3, 0}},
                            {{4, 3, 0}, {0, 3, 0}},
                            {{0, 3, 0}, {0, 0, c.zAtClosure}}},
                           1, closed);
    EXPECT_EQ(closed, c.closed);
    ASSERT_EQ(out.size(), 4u);
    if (c.chains == 1) {
      // No jump: every start is the end before it.
      for (std::size_t k = 1; k < 4; ++k) {
        // The comparison is exact on purpose: a joined start has to be overwritten with the end
        // before it. With the 0.004 gap the second segment must start at 4 and not at 4.004.
        EXPECT_EQ(out[k].x1, out[k - 1].x2) << k;
        EXPECT_EQ(out[k].y1, out[k - 1].y2) << k;
      }
    } else {
      EXPECT_FLOAT_EQ(out[1].x1, 4 + c.gap) << "the second chain starts apart";
    }
  }
}

TEST(LineChaining, LoopsAreJoinedByBridgesAndReturnsToTheFirstChainEnd) {
  short closed = 5;
  const auto out = chain({{{0, 0, 0}, {1, 0, 0}},
                          {{1, 0, 0}, {0, 1, 0}},
                          {{0, 1, 0}, {0, 0, 0}},
                          {{5, 5, 0}, {6, 5, 0}},
                          {{6, 5, 0}, {5, 6, 0}},
                          {{5, 6, 0}, {5, 5, 0}}},
                         2, closed);
  EXPECT_EQ(closed, -1);
  ASSERT_EQ(out.size(), 8u);
  // Marker 1 stands on the bridge after the first triangle and marker 2 on the return after the
  // second, so six inputs become eight segments in mode 2. The bridge runs from (0,0) to (5,5) and
  // the return runs the same way back, which makes the whole path closed.
  const int markers[8] = {0, 0, 0, 1, 0, 0, 0, 2};
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(out[k].marker, markers[k]) << k;
  expectPoint(out[3].x1, out[3].y1, out[3].z1, {0, 0, 0});
  expectPoint(out[3].x2, out[3].y2, out[3].z2, {5, 5, 0});
  expectPoint(out[7].x1, out[7].y1, out[7].z1, {5, 5, 0});
  expectPoint(out[7].x2, out[7].y2, out[7].z2, {0, 0, 0});
  EXPECT_EQ(out[3].line.pen, 3) << "a bridge carries the segment it starts from";
}

constexpr short kLines = 198;

class LinesToSurface : public talvo_test::ConstructionDrawing {
 protected:
  // Draws each segment as a line through the line command.
  static void drawLines(const std::vector<Segment>& segments) {
    for (const Segment& s : segments) {
      global_KommandoModus = kLines;
      initmaincommand(nullptr, kLines, 0, 0, 0, 0);
      domaincommand(nullptr, kLines, s.a.x, s.a.y, s.a.z, kPointGiven);
      domaincommand(nullptr, kLines, s.b.x, s.b.y, s.b.z, kPointGiven);
      releasemaincommand(nullptr, kLines, 0, 0, 0, 0);
    }
  }
  // Runs command 257 and gives what the trace gained meanwhile (messages
  // and questions go there in start mode 3).
  std::string run257() {
    const std::size_t before = traced().size();
    lines2polygon(nullptr);
    return traced().substr(before);
  }
  // A regular polygon of n edges.
  static std::vector<Segment> polygon(int n) {
    std::vector<Segment> result;
    // The modulo sends the last edge back to at(0), which yields the very same floats as the first
    // start, so the outline closes without rounding error. At radius 10 even 256 edges are about
    // 0.25 long, far above the chaining tolerance, so no edge can collapse.
    auto at = [n](int k) {
      const double a = 2 * 3.14159265358979 * k / n;
      return P{static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a)), 0};
    };
    for (int k = 0; k < n; ++k) result.push_back({at(k), at((k + 1) % n)});
    return result;
  }
};

TEST_F(LinesToSurface, RectangleLinesBecomeOneClosedSurfaceAndGo) {
  drawLines({{{0, 0, 0}, {4, 0, 0}},
             {{0, 3, 0}, {4, 3, 0}},
             {{0, 0, 0}, {0, 3, 0}},
             {{4, 3, 0}, {4, 0, 0}}});
  ASSERT_EQ(functiongetmaxrecords_lng(), 4);
  selectAll();
  run257();
  // The surface is appended behind the lines as record 5. The lines keep their numbers but are
  // erased, which shows as a negative data offset. A closed outline repeats its first vertex,
  // hence five vertices for four corners.
  ASSERT_EQ(functiongetmaxrecords_lng(), 5);
  const auto surface = record(5);
  EXPECT_EQ(surface.geometryKind, GEOMETRY_SURFACE);
  EXPECT_EQ(surface.applicationType, APPLICATION_NORMAL_SURFACE);
  EXPECT_EQ(surface.attributeLength, 0);
  EXPECT_EQ(vertices(5).size(), 5u);
  for (long n = 1; n <= 4; ++n) EXPECT_LT(record(n).dataOffset, 0) << n;
}

TEST_F(LinesToSurface, CornerGapsWithinTheToleranceStayClosedWithoutAJump) {
  drawLines({{{0, 0, 0}, {4, 0, 0}},
             {{4.004f, 0.004f, 0}, {4, 3, 0}},
             {{4, 3, 0}, {0, 3, 0}},
             {{0, 3, 0}, {0, 0, 0}}});
  selectAll();
  run257();
  ASSERT_EQ(functiongetmaxrecords_lng(), 5);
  EXPECT_EQ(record(5).applicationType, APPLICATION_NORMAL_SURFACE);
  const auto v = vertices(5);
  ASSERT_EQ(v.size(), 5u) << "no jump vertex";
  // The joined corner takes the end of the first line exactly, (4,0), and the start at (4.004,
  // 0.004) disappears.
  EXPECT_EQ(v[1][0], 4.0f);
  EXPECT_EQ(v[1][1], 0.0f);
}

TEST_F(LinesToSurface, OpenOutlineIsAskedForAndNoKeepsTheLines) {
  drawLines({{{0, 0, 0}, {4, 0, 0}},
             {{4.006f, 0, 0}, {4, 3, 0}},
             {{4, 3, 0}, {0, 3, 0}},
             {{0, 3, 0}, {0, 0, 0}}});
  selectAll();
  // The answer must be queued before the command runs, because the question is put inside
  // run257(). Here 0 means no and -1 means yes.
  qm_QueueAnswer(0);
  const std::string shown = run257();
  EXPECT_NE(shown.find("Es wird keine zusammenhängende Fläche entdeckt."), std::string::npos)
      << shown;
  EXPECT_EQ(functiongetmaxrecords_lng(), 4);
  for (long n = 1; n <= 4; ++n) EXPECT_GT(record(n).dataOffset, 0) << n;
}

TEST_F(LinesToSurface, OpenUAnsweredYesBecomesAnOpenSurface) {
  // The second and third lines must be turned or reordered to form the U. Three lines give the
  // surface record 4, and its four vertices show that an open outline does not repeat the first
  // one.
  drawLines({{{0, 3, 0}, {0, 0, 0}}, {{4, 3, 0}, {4, 0, 0}}, {{4, 0, 0}, {0, 0, 0}}});
  selectAll();
  qm_QueueAnswer(-1);
  run257();
  ASSERT_EQ(functiongetmaxrecords_lng(), 4);
  EXPECT_EQ(record(4).applicationType, APPLICATION_OPEN_SURFACE);
  EXPECT_EQ(vertices(4).size(), 4u);
}

TEST_F(LinesToSurface, WithoutASelectionNothingHappens) {
  // These three lines would close into a triangle, so the missing selection is the only thing that
  // can stop the command.
  drawLines({{{0, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {4, 3, 0}}, {{4, 3, 0}, {0, 0, 0}}});
  const std::string shown = run257();
  EXPECT_NE(shown.find("Es sind keine Gruppen vorhanden. Sie müssen Linien gruppieren."),
            std::string::npos)
      << shown;
  EXPECT_EQ(functiongetmaxrecords_lng(), 3);
}

TEST_F(LinesToSurface, TwoHundredFiftyFiveLinesAreTakenAndOneMoreIsRefused) {
  // Both sizes run in the same drawing. The first pass adds 255 lines and one surface, so the
  // second starts with 256 records and ends with 512, no surface being added.
  for (int n : {255, 256}) {
    SCOPED_TRACE(n);
    const long before = functiongetmaxrecords_lng();
    drawLines(polygon(n));
    // Only this polygon is selected.
    for (long r = 1; r <= before; ++r) {
      long m = r;
      // Reading fills the global cadindex and writeindex() stores it again, so the flag has to be
      // changed between the two calls. Records that cannot be read are skipped, since cadindex
      // would not then hold record r.
      if (functionreadindex_short(&m) == 0) continue;
      cadindex.flags = static_cast<std::uint8_t>(cadindex.flags & ~INDEX_SELECTED);
      writeindex(&m);
    }
    for (long r = before + 1; r <= functiongetmaxrecords_lng(); ++r) {
      long m = r;
      ASSERT_NE(functionreadindex_short(&m), 0);
      cadindex.flags |= INDEX_SELECTED;
      writeindex(&m);
    }
    const std::string shown = run257();
    const long after = functiongetmaxrecords_lng();
    if (n == 255) {
      EXPECT_EQ(after, before + n + 1);
      EXPECT_EQ(record(after).geometryKind, GEOMETRY_SURFACE);
    } else {
      EXPECT_EQ(after, before + n);
      EXPECT_NE(shown.find("Es sind zu viele Linien vorhanden."), std::string::npos) << shown;
    }
  }
}

TEST_F(LinesToSurface, CollectionRefusesTheLineAfterTheChainingLimit) {
  drawLines({{{0, 0, 0}, {4, 0, 0}}});
  // The ranges are set as if 1024 lines with two points each had already been collected. One real
  // line is drawn first so that record 1 exists, and collecting it must then fail because of the
  // limit alone.
  talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
  talvosys.pointRangeEnd = 2048;
  talvosys.lineRangeEnd = 1024;
  const std::size_t before = traced().size();
  EXPECT_EQ(docollectentity4chain(nullptr, 1, 0), 0);
  const std::string shown = traced().substr(before);
  EXPECT_NE(shown.find("Es wurden zu viele Linien gruppiert.\nmax.1024"), std::string::npos)
      << shown;
}

}  // namespace line_chains_test
