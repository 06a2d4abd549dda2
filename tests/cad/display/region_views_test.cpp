// Tests of the view onto a plane (command 398), the region saved as a 2D
// drawing (command 280) and the 2D extraction of a window's projection, on
// drawings written byte by byte and read back field by field.
#include "display_list_fixture.h"
#include "frame_drawing.h"
#include "text_settings.h"
#include "text_settings.h"

#include "command_handlers.h"
#include "derived_views.h"
#include "drawing_records.h"
#include "talvo_commands.h"

#include "qm_answers.h"
#include "qm_dim.h"
#include "qm_frame.h"
#include "qm_services.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using talvo_test::Bytes;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::FixtureLine;
using talvo_test::FixtureVertex;

// Drives the view and extraction functions and compares what they leave in the window records, in
// picline and in newly written drawings. Command handlers are called the way the program steps
// through a command: a start phase, steps with points, then an end phase. RegionViews works
// without a drawing area and passes a null pointer for it, while RegionViewsInFrame starts a frame
// because saving a region also makes a preview. Written drawings are read back by writtenLines,
// which flushes pending output first, and several checks confirm that the current drawing is the
// active one again afterwards.
constexpr double kRegionHalfTurn = 3.14159265358979323846;

struct RegionPoint {
  float x, y, z;
};

// Sets nothing but the two ends; the line's other fields keep the fixture's defaults.
FixtureLine line(RegionPoint a, RegionPoint b) {
  FixtureLine l;
  l.start[0] = a.x, l.start[1] = a.y, l.start[2] = a.z;
  l.end[0] = b.x, l.end[1] = b.y, l.end[2] = b.z;
  return l;
}


// The line entities of a written drawing: end points and record.
struct WrittenLine {
  FixtureIndexRecord record;
  talvo_test::FixtureLine line;
  std::string attribute;
};
// Returns one element for each index record, surfaces included, so element n - 1 belongs to record
// n. For anything other than a line the line part stays at its defaults.
std::vector<WrittenLine> writtenLines(const std::string& dir, const std::string& name) {
  // Output may still be held in memory; without the flush the files read next could lack the
  // latest records.
  vdisk_fflushall();
  const Bytes index = talvo_test::readBytes(dir + "/" + name + ".iii");
  const Bytes data = talvo_test::readBytes(dir + "/" + name + ".ddd");
  std::vector<WrittenLine> lines;
  // Records count from 1, and one is parsed only if its 23 bytes lie wholly within the file, so a
  // cut-off end closes the loop instead of being read past.
  for (long n = 1; talvo_test::fixtureRecordPosition(n) + 23 <= index.size(); ++n) {
    const FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    WrittenLine w{r, {}, ""};
    if (r.geometryKind == GEOMETRY_LINE) w.line = talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset));
    // Offset and length come from the index record and point into the data file; a length of 0
    // means there is no attribute, and the text stays empty.
    if (r.attributeLength > 0)
      w.attribute = std::string(data.begin() + r.attributeOffset, data.begin() + r.attributeOffset + r.attributeLength);
    lines.push_back(w);
  }
  return lines;
}

class RegionViews : public DisplayListTest {
 protected:
  WindowRecord& window() { return fenster[dim1(&fenster_ad, 1)]; }

  // Three plane points and a direction point through command 398.
  void planeView(const std::vector<RegionPoint>& points) {
    // The command mode is set before the handler starts. The start phase must answer -1, meaning
    // that it waits for points; each point then arrives as a step of its own.
    global_KommandoModus = 398;
    ASSERT_EQ(new_viewbyplane(nullptr, 398, kPhaseStart, 0, 0, 0, kPointMotion), -1);
    for (const RegionPoint& p : points) new_viewbyplane(nullptr, 398, kPhaseStep, p.x, p.y, p.z, kPointGiven);
  }

};

TEST_F(RegionViews, PlaneViewLooksUprightOntoThePlane) {
  // Three points span the plane and the fourth tells from which side to look at it. With the plane
  // z = 0 a point above gives tilt 0 and one below gives minus half a turn. For the plane x = 0
  // the tilt is the same from both sides and the sign of the turn tells them apart.
  const struct {
    std::vector<RegionPoint> points;
    float tilt, turn;
  } cases[] = {
      {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 5}}, 0, 0},
      {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, -5}}, static_cast<float>(-kRegionHalfTurn), 0},
      {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {5, 0, 0}}, static_cast<float>(-kRegionHalfTurn / 2), static_cast<float>(-kRegionHalfTurn / 2)},
      {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {-5, 0, 0}}, static_cast<float>(-kRegionHalfTurn / 2), static_cast<float>(kRegionHalfTurn / 2)},
      {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -5, 0}}, static_cast<float>(-kRegionHalfTurn / 2), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.points[3].x << "," << c.points[3].y << "," << c.points[3].z);
    // View number and zoom depth start with values other than the expected ones, so the checks
    // show that the command has set them.
    window().viewNumber = 1;
    window().zoomDepth = 2;
    planeView(c.points);
    EXPECT_NEAR(window().tilt, c.tilt, 1e-5);
    EXPECT_NEAR(window().turn, c.turn, 1e-5);
    EXPECT_EQ(window().viewNumber, kViewOntoPlane);
    EXPECT_EQ(window().zoomDepth, 0);
    // A count of 1 means that the command waits for a first point again, so another view can be
    // chosen without restarting it.
    EXPECT_EQ(global_times, 1);
    EXPECT_EQ(talvosys.rubberBandOn, 0);
  }
}

TEST_F(RegionViews, PlaneViewRefusesALineOrADirectionInThePlane) {
  window().viewNumber = 1;
  // The three points lie on one line and span no plane, so no direction point is asked for and the
  // view number stays 1.
  planeView({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(global_times, 1);  // silently back to the first point
  EXPECT_EQ(window().viewNumber, 1);
  // Limits the search to messages of the second attempt, where the plane z = 0 is valid but the
  // direction point (3, 3, 0) lies in it.
  const std::size_t mark = talvo_test::traceMark();
  planeView({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 3, 0}});
  EXPECT_NE(talvo_test::traceSince(mark).find("Der Richtungspunkt darf nicht in der gleichen Ebene liegen."),
            std::string::npos);
  EXPECT_EQ(window().viewNumber, 1);
  EXPECT_EQ(global_times, 1);
  // Closes the command, which is still waiting for a first point after the refusal.
  new_viewbyplane(nullptr, 398, kPhaseEnd, 0, 0, 0, kPointMotion);
}

// The region saved as a drawing: the finishing step loads it once (its
// preview, with its fonts) and comes back to the drawing, as in the program.
class RegionViewsInFrame : public talvo_test::CadFrameTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("region", "region"));
    // The font has to be in place before a region is saved, since the preview made there draws
    // with it.
    TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                  "fonts-liberation (Liberation Sans Narrow)");
  }

  void show(const FixtureDrawing& drawing) {
    talvo_test::openPlanInWindowOne(area_, dir_, drawing);
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    qmCAD_DisplayDrawing(area_, 1);
  }

  // The region written, "Nein" to going on in it; no answer left over.
  short save(const char* name, float x1, float y1, float x2, float y2, short whole) {
    // The answer is queued before the call because the question comes up while the call is
    // running. An empty list of unused answers afterwards proves that the question was really
    // asked.
    qm_QueueAnswer(0);
    const short result = saveRegionAsDrawing(area_, dir_.c_str(), name, x1, y1, x2, y2, whole);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_STREQ(talvosys.drawingName, "plan");
    return result;
  }
};

TEST_F(RegionViewsInFrame, RegionKeepsTheClippedLinesOnTheirLayers) {
  FixtureDrawing drawing;
  const RegionPoint corners[] = {{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}};
  // Each side of the 2 by 2 square gets its own layer, from 3 for the bottom side to 6 for the
  // left one, so the layer tells which side a written line came from.
  for (int i = 0; i < 4; ++i) {
    FixtureIndexRecord record;
    record.layer = static_cast<std::uint8_t>(3 + i);
    drawing.add(talvo_test::lineImage(line(corners[i], corners[(i + 1) % 4])), record, "x=1;");
  }
  FixtureIndexRecord help;
  help.applicationType = 5;  // help lines stay out
  drawing.add(talvo_test::lineImage(line({0, 0.5f, 3}, {0.5f, 0.5f, 3})), help);
  show(drawing);
  const int before = talvosys.displayEntryCount;

  // The region from (-1, -1) to (1, 1) covers half of the bottom side and half of the left side.
  // That leaves two lines of length 1 on layers 3 and 6; the other two sides lie outside.
  ASSERT_EQ(save("teil", -1, -1, 1, 1, 1), -1);
  const auto lines = writtenLines(dir_, "teil");
  ASSERT_EQ(lines.size(), 2u);
  std::set<std::uint8_t> layers;
  for (const WrittenLine& w : lines) {
    EXPECT_EQ(w.record.applicationType, 1);
    // The source lines carry "x=1;" and lie at height 3. The region is flat, so both the attribute
    // and the height must be gone.
    EXPECT_EQ(w.attribute, "");
    EXPECT_EQ(w.line.start[2], 0);
    EXPECT_EQ(w.line.end[2], 0);
    layers.insert(w.record.layer);
    // From the corner (0, 0) one unit (and the margin) along an axis.
    const float length = std::hypot(w.line.end[0] - w.line.start[0], w.line.end[1] - w.line.start[1]);
    // The tolerance of 0.001 leaves room for the small margin around the region.
    EXPECT_NEAR(length, 1, 1e-3);
    const bool fromOrigin = std::hypot(w.line.start[0], w.line.start[1]) < 1e-5 ||
                            std::hypot(w.line.end[0], w.line.end[1]) < 1e-5;
    EXPECT_TRUE(fromOrigin);
  }
  EXPECT_EQ(layers, (std::set<std::uint8_t>{3, 6}));
  EXPECT_TRUE(talvo_test::fileExists(dir_ + "/teil.xpm"));
  // Either the temporary folder is empty or no name in it begins with "lines-"; other files there
  // do not matter.
  EXPECT_TRUE(std::filesystem::is_empty(qm_privateTmpDevice()) ||
              [] {
                for (const auto& e : std::filesystem::directory_iterator(qm_privateTmpDevice()))
                  if (e.path().filename().string().rfind("lines-", 0) == 0) return false;
                return true;
              }());
  // The current drawing is the write target again, its display list as it was.
  EXPECT_EQ(talvosys.targetIndexHandle, talvosys.indexHandle);
  EXPECT_EQ(talvosys.displayEntryCount, before);
}

TEST_F(RegionViewsInFrame, RegionOfTheSelectionOnly) {
  FixtureDrawing drawing;
  FixtureIndexRecord selected;
  // Both lines lie well inside the region, so the selection flag alone decides. The last argument
  // 0 asks for the selection, where the test before passes 1 for everything.
  selected.flags = INDEX_SELECTED;
  drawing.add(talvo_test::lineImage(line({0, 0, 0}, {1, 0, 0})), selected);
  drawing.addLine(line({0, 0.5f, 0}, {1, 0.5f, 0}));
  show(drawing);
  ASSERT_EQ(save("auswahl", -5, -5, 5, 5, 0), -1);
  const auto lines = writtenLines(dir_, "auswahl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].line.start[1], 0);
}

TEST_F(RegionViews, ClipCutsOutsideEndsAndDropsWhatLiesOutside) {
  float minX = 0, minY = 0, maxX = 2, maxY = 1;
  // The box runs from (0, 0) to (2, 1). The slanted line rises 0.5 per unit of x: it enters at (1,
  // 0), where y reaches 0, and leaves at (2, 0.5), where x reaches 2. The last case overlaps the
  // box in both x range and y range, but at x = 0 it is already at y = 2.17, above the top.
  const struct {
    RegionPoint a, b;
    short result;
    RegionPoint wantA, wantB;
  } cases[] = {
      {{0.5f, 0.5f, 7}, {1.5f, 0.5f, 7}, -1, {0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}},  // inside, z 0
      {{-1, 0.5f, 0}, {3, 0.5f, 0}, -1, {0, 0.5f, 0}, {2, 0.5f, 0}},             // horizontal
      {{1, -1, 0}, {1, 3, 0}, -1, {1, 0, 0}, {1, 1, 0}},                         // vertical
      {{-1, -1, 0}, {3, 1, 0}, -1, {1, 0, 0}, {2, 0.5f, 0}},                     // slanted
      {{-1, 2, 0}, {3, 2, 0}, 0, {}, {}},                                        // above
      {{-1, 0.5f, 0}, {0.5f, 3, 0}, 0, {}, {}},                                  // past the corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y);
    // picline is input and output at once: the function takes the line from there and puts the
    // clipped ends back, in the same order and with z set to 0.
    picline.x1 = c.a.x, picline.y1 = c.a.y, picline.z1 = c.a.z;
    picline.x2 = c.b.x, picline.y2 = c.b.y, picline.z2 = c.b.z;
    ASSERT_EQ(functionaddclipline_short(&minX, &minY, &maxX, &maxY), c.result);
    // For a line that is dropped the contents of picline are not defined by this test, so nothing
    // more is compared.
    if (c.result == 0) continue;
    EXPECT_NEAR(picline.x1, c.wantA.x, 1e-5);
    EXPECT_NEAR(picline.y1, c.wantA.y, 1e-5);
    EXPECT_EQ(picline.z1, 0);
    EXPECT_NEAR(picline.x2, c.wantB.x, 1e-5);
    EXPECT_NEAR(picline.y2, c.wantB.y, 1e-5);
    EXPECT_EQ(picline.z2, 0);
  }
}

TEST_F(RegionViews, UnwritableFolderOrNoChosenFileWritesNothing) {
  FixtureDrawing drawing;
  drawing.addLine(line({0, 0, 0}, {1, 0, 0}));
  show(drawing);
  const std::string locked = dir_ + "/gesperrt";
  std::filesystem::create_directories(locked);
  TALVO_BIND_PERMISSIONS();
  // Mode 0500 allows listing and entering the folder but not creating files in it. Permission bits
  // do not hold back a root user, so the step before has to make them count.
  ASSERT_EQ(::chmod(locked.c_str(), 0500), 0);
  ASSERT_EQ(saveRegionAsDrawing(nullptr, locked.c_str(), "teil", -5, -5, 5, 5, 1), 0);
  EXPECT_EQ(save3dto2d(nullptr, locked.c_str(), "flach"), 0);
  const std::string log = traced();
  EXPECT_NE(log.find("Die Zieldatei " + locked + "/teil lässt sich nicht öffnen."), std::string::npos);
  EXPECT_NE(log.find("Die Zieldatei " + locked + "/flach lässt sich nicht öffnen."), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(locked));
  ::chmod(locked.c_str(), 0700);

  // The current drawing as the target would be deleted before it is read.
  std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
  const Bytes index = file("iii"), data = file("ddd");
  // Both functions must see that folder and name are those of the open drawing and return 0 before
  // touching it, which the byte comparison below confirms.
  EXPECT_EQ(saveRegionAsDrawing(nullptr, dir_.c_str(), "plan", -5, -5, 5, 5, 1), 0);
  EXPECT_EQ(save3dto2d(nullptr, dir_.c_str(), "plan"), 0);
  EXPECT_EQ(file("iii"), index);
  EXPECT_EQ(file("ddd"), data);

  // Command 280 with the whole drawing but no file chosen ends at once.
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  // The queue was found empty just before, so this answer goes to the file chooser and to no other
  // question.
  qm_QueueAnswer(27);  // the file chooser, cancelled
  // A form set beforehand must survive the cancelled command, through both its start and its end
  // phase.
  talvosys.xorForm = kXorFormPlacedShape;
  global_KommandoModus = 280;
  EXPECT_EQ(new_ausschnitt(nullptr, 280, kPhaseStart, 0, 0, 0, kPointMotion), 0);
  new_ausschnitt(nullptr, 280, kPhaseEnd, 0, 0, 0, kPointMotion);
  EXPECT_EQ(talvosys.xorForm, kXorFormPlacedShape);
  EXPECT_EQ(talvosys.rubberBandOn, 0);
}

TEST_F(RegionViews, ProjectionOfTheFrontViewAsA2DDrawing) {
  FixtureDrawing drawing;
  // Seen from the front, x stays x and the height z becomes y, so the end (1, 0, 1) must be
  // written as (1, 1, 0).
  drawing.addLine(line({0, 0, 0}, {1, 0, 1}), 1, "a=1;");
  FixtureIndexRecord surface;
  surface.geometryKind = GEOMETRY_SURFACE;
  surface.applicationType = 10;
  surface.layer = 4;
  const std::vector<FixtureVertex> square = {{.x = 0, .y = 0, .z = 0}, {.x = 1, .y = 0, .z = 0},
                                             {.x = 1, .y = 0, .z = 1}, {.x = 0, .y = 0, .z = 1},
                                             {.x = 0, .y = 0, .z = 0}};
  // The same square is added twice to get two surface entries, which are then given different
  // types.
  drawing.add(talvo_test::surfaceImage(square), surface);
  drawing.add(talvo_test::surfaceImage(square), surface);
  show(drawing);
  // The display entries of the surfaces as types 21 (a roof face, made
  // normal) and 44 (kept).
  std::vector<std::uint8_t> types = {21, 44};
  // The types are handed out in entry order to surfaces only, and each changed entry is written
  // back with putpicindex. The list must be empty afterwards, otherwise a surface was missing and
  // the later checks would prove nothing.
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount && !types.empty(); ++n) {
    getpicindex(n);
    if (picindex.displayKind != DISPLAY_KIND_SURFACE) continue;
    picindex.applicationType = types.front();
    types.erase(types.begin());
    putpicindex(n);
  }
  ASSERT_TRUE(types.empty());
  // The extraction works from the window's projection, so the view has to be set before it runs.
  _ViewModel(kViewFront, 0);

  ASSERT_EQ(save3dto2d(nullptr, dir_.c_str(), "flach"), 1);
  const auto written = writtenLines(dir_, "flach");
  ASSERT_EQ(written.size(), 3u);
  const WrittenLine& l = written[0];
  EXPECT_EQ(l.record.geometryKind, GEOMETRY_LINE);
  EXPECT_EQ(l.record.applicationType, 1);
  EXPECT_NEAR(l.line.start[0], 0, 1e-5);
  EXPECT_NEAR(l.line.start[1], 0, 1e-5);
  EXPECT_NEAR(l.line.end[0], 1, 1e-5);
  EXPECT_NEAR(l.line.end[1], 1, 1e-5);
  EXPECT_EQ(l.line.end[2], 0);
  // The source attribute is kept and a mark of origin is added after it.
  EXPECT_EQ(l.attribute, "a=1;src=3dto2d;");
  EXPECT_EQ(written[1].record.geometryKind, GEOMETRY_SURFACE);
  // Type 21 comes out as the plain type 10, while 44 passes through unchanged. Written records
  // follow the order of the source: the line first, then the two surfaces.
  EXPECT_EQ(written[1].record.applicationType, 10);
  EXPECT_EQ(written[1].record.layer, 4);
  EXPECT_NE(written[1].attribute.find("src=3dto2d;"), std::string::npos);
  EXPECT_EQ(written[2].record.applicationType, 44);
  EXPECT_EQ(talvosys.targetIndexHandle, talvosys.indexHandle);
}

TEST_F(RegionViews, WindowSizesReopenPickFilesAndResetGivesTheStartViews) {
  FixtureDrawing drawing;
  drawing.addLine(line({0, 0, 0}, {1, 1, 0}));
  show(drawing);
  const int savedMode = modul_init_mode;
  modul_init_mode = 0;
  // Windows count from 1. Each gets values that differ from the start views, so it is clear
  // afterwards whether they were kept or reset.
  for (short w = 1; w <= 4; ++w) {
    fenster[w].viewNumber = kViewOntoPlane;
    fenster[w].eyeDistance = 5;
    fenster[w].perspectiveCenterX = 1;
  }
  zeichnung.currentWindow = 3;
  // With 0 the window sizes are set up and the views stay as they are; with -1, further down, each
  // window also gets its start view and loses its perspective values.
  initdiefenstergroessen(nullptr, 0);
  for (short w = 1; w <= 4; ++w) EXPECT_EQ(fenster[w].viewNumber, kViewOntoPlane);
  EXPECT_EQ(fenster[1].eyeDistance, 5);

  initdiefenstergroessen(nullptr, -1);
  const short views[] = {kViewPlan, kViewFront, kViewLeft, kViewAxonometric};
  for (short w = 1; w <= 4; ++w) {
    SCOPED_TRACE(w);
    EXPECT_EQ(fenster[w].viewNumber, views[w - 1]);
    EXPECT_EQ(fenster[w].eyeDistance, 0);
    EXPECT_EQ(fenster[w].perspectiveCenterX, 0);
  }
  // Window 3 was made current before the first call, and neither call may change that.
  EXPECT_EQ(zeichnung.currentWindow, 3);
  EXPECT_TRUE(talvo_test::fileExists(dir_ + "/plan.m1"));
  // The mode is a global that outlives this test, so the value found at the start is put back.
  modul_init_mode = savedMode;
}

}  // namespace
