// The tutorial's garage drawn in the CAD frame with the wall command, a
// door and a window from the opening generator placed into its walls: its
// walls made 3D and exported as STL (read by admesh), the plan symbols of
// openings drawn without "3D" kept out of the solid set, openings drawn
// with "3D" cutting the walls, the automatic dimension chains per side, and
// the default render of the garage by Debian's povray; a door drawn
// without "3D" found beside a window drawn with it, an opening placed
// before the walls were made 3D drawn over them at once, and openings drawn
// with "3D" into plan walls shown after a redraw as placing showed them.
#include "frame_drawing.h"  // before the X headers (their macros clash with gtest)

#include "dialog_fields.h"
#include "drawn_windows.h"
#include "scene_folders.h"
#include "talvo_test_toolkit.h"
#include "wall_fixture.h"

#include "building_commands.h"
#include "command_numbers.h"
#include "derived_views.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_services.h"
#include "drawing_records.h"
#include "dxf_exchange.h"
#include "render_scene.h"
#include "render_textures.h"
#include "solid_files.h"
#include "solid_passes.h"
#include "solid_writers.h"
#include "surface_writers.h"
#include "talvo_hooks.h"

#include "qm_answers.h"
#include "qm_attrib.h"
#include "qm_display_records.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_process.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_window_layout.h"
#include "qm_windows.h"
#include "qm_window_records.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace garage_test {

namespace fs = std::filesystem;

// The figures of admesh's report on an STL file.
struct AdmeshReport {
  int facets = -1, disconnected = -1, parts = -1, backwards = -1, reversed = -1;
  double volume = 0;
  std::string text;
};

// The number after the first "<label>" and its colon in the report.
double figureAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  const std::size_t colon = text.find(':', at);
  return colon == std::string::npos ? -1 : std::atof(text.c_str() + colon + 1);
}

// admesh with all its checks (it counts the parts then); the facet figures
// are those of the file as read, before admesh's own repairs.
AdmeshReport admesh(const std::string& stl) {
  AdmeshReport r;
  const QmProcessResult checked = qm_LaunchProgram({"admesh", stl});
  for (const std::string& line : checked.lines) r.text += line + "\n";
  r.facets = static_cast<int>(figureAfter(r.text, "Number of facets"));
  r.disconnected = static_cast<int>(figureAfter(r.text, "Total disconnected facets"));
  r.parts = static_cast<int>(figureAfter(r.text, "Number of parts"));
  r.backwards = static_cast<int>(figureAfter(r.text, "Backwards edges"));
  r.reversed = static_cast<int>(figureAfter(r.text, "Facets reversed"));
  r.volume = figureAfter(r.text, "Volume");
  return r;
}

// The corners of the facets of an ASCII STL file.
std::vector<std::array<double, 3>> stlCorners(const std::string& path) {
  std::istringstream in(talvo_test::readFile(path));
  std::vector<std::array<double, 3>> corners;
  for (std::string word; in >> word;) {
    if (word != "vertex") continue;
    std::array<double, 3> p{};
    in >> p[0] >> p[1] >> p[2];
    corners.push_back(p);
  }
  return corners;
}

class Garage : public talvo_test::FrameDrawingTest {
 protected:
  Garage() : FrameDrawingTest("garage") {}

  void SetUp() override {
    FrameDrawingTest::SetUp();
    if (HasFatalFailure()) return;
    talvo_test::installOptionFiles();
    TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                  "fonts-liberation (Liberation Sans Narrow)");
    TALVO_REQUIRE(talvo_test::fileExists("/usr/bin/admesh"), "admesh");
    qm_ClearAnswers();
    qm_ForceShiftState(1);  // no "Richtig?" on picks
    talvo_test::planWindowsForPicking();
    const std::string root = talvo_test::qmDir("QM_MAU") + "/lib";
    fs::create_directories(root);
    std::snprintf(zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT],
                  sizeof zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT], "%s", root.c_str());
    // The generator's dialog as the user first sees it: its option menus
    // take their first entries; the sizes are then typed freely.
    erzeugemaueroeffnungen(area_, nullptr, nullptr);
    talvo_test::useTestWallSettings();
    zeichnung.Wall_Between = zeichnung.Wall_2Width = 0;
    zeichnung.Solid_AutoMode = 0;
    talvosys.Use_QueryBox = 1;
    zeichnung.Wall_WindowOffset = 1;  // the opening starts at the insertion point
    tmp_ = dir_ + "/tmp";
    out_ = dir_ + "/out";
    fs::create_directories(tmp_);
    fs::create_directories(out_);
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  tmp_.c_str());
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", "plan");
    talvosys.VirtuellerLinienSpeicher = 64;
    global_KommandoModus = 0;
    layoutAtSetUp_ = layout();
  }
  void TearDown() override {
    qm_ForceShiftState(-1);
    global_KommandoModus = 0;
    FrameDrawingTest::TearDown();
  }

  static void start(short command) {
    global_KommandoModus = command;
    initmaincommand(nullptr, command, 0, 0, 0, 0);
  }
  static void point(short command, float x, float y) {
    talvo_test::pickAtModel(x, y);
    domaincommand(nullptr, command, x, y, 0, kPointGiven);
  }
  static void end(short command) { releasemaincommand(nullptr, command, 0, 0, 0, 0); }

  // Four walls 0.24 thick and 2.75 high round the axes 6 by 4 m: outside
  // 6.24 by 4.24, inside 5.76 by 3.76.
  static void walls() {
    start(cmd::Wall1Create);
    for (const auto& [x, y] : {std::pair{0.F, 0.F}, {6.F, 0.F}, {6.F, 4.F}, {0.F, 4.F}, {0.F, 0.F}})
      point(cmd::Wall1Create, x, y);
    end(cmd::Wall1Create);
  }

  // Generates an opening (kind 1 door, 2 window; 3D or plan) and places it
  // into the wall whose axis runs through `at`, from there along the unit
  // direction `along`, its base `parapet` above the axis.
  void opening(std::int16_t kind, bool solid, float width, float height, float parapet,
               std::array<float, 2> at, std::array<float, 2> along) {
    zeichnung.openingKind = kind;
    zeichnung.openingMaterial = 0;
    zeichnung.openingWings = 1;
    zeichnung.openingStopLeft = 0;
    zeichnung.opening3D = solid ? 1 : 0;
    zeichnung.Wall_WindowWidth = width;
    zeichnung.Wall_WindowHeight = height;
    zeichnung.Wall_WindowVerticalOffset = parapet;
    erzeugemaueroeffnungen(area_, nullptr, nullptr);
    ViewRecord* view = dialog_fields::viewTitled("Generiere Wandöffnungselement.");
    ASSERT_NE(view, nullptr);
    view->buttons[0].routine(view->shell, view, nullptr);
    ASSERT_EQ(global_KommandoModus, cmd::DoPlaceWallopening_Fix) << talvo_test::traceSince(0);
    const long before = functiongetmaxrecords_lng();
    const std::size_t mark = talvo_test::traceMark();
    start(cmd::DoPlaceWallopening_Fix);
    // Picked a little inside, off the axis.
    const float x = at[0] - 0.05F * along[1], y = at[1] + 0.05F * along[0];
    point(cmd::DoPlaceWallopening_Fix, x, y);
    point(cmd::DoPlaceWallopening_Fix, x + along[0], y + along[1]);
    end(cmd::DoPlaceWallopening_Fix);
    ASSERT_EQ(functiongetmaxrecords_lng(), before + 1)
        << "the opening is placed\n" << talvo_test::traceSince(mark) << "prompt: " << prompt()
        << "\npicking: " << pickingState();
  }

  // The drawing area's size and the size its window layout was made for.
  static std::string layout() {
    std::ostringstream text;
    text << "area " << screenbreit() << "x" << screenhoch() << ", layout "
         << talvosys.drawingWidth << "x" << talvosys.drawingHeight;
    return text.str();
  }
  // Where the picks of an opening looked, for a failure message: the layout
  // then and at set-up, window 1 and its pick records, the current window
  // and the command's step.
  std::string pickingState() const {
    const WindowRecord& w = fenster[1];
    std::ostringstream text;
    text << layout() << " (at set-up " << layoutAtSetUp_ << "); window 1 x " << w.left << ".."
         << w.right << " y " << w.bottom << ".." << w.top << ", view " << w.viewNumber
         << ", scale " << w.scale << ", origin " << w.offsetX << "," << w.offsetY << ", "
         << w.pickRecordCount << " pick records; current window " << zeichnung.currentWindow
         << ", step " << global_times;
    return text.str();
  }

  // The garage with a door 1.01 by 2.135 in the right wall from y = 1 and
  // a window 1.01 by 1.385 with a parapet of 0.885 in the top wall from
  // x = 2.5, walls made 3D.
  void garage(bool solidOpenings) {
    walls();
    ASSERT_NO_FATAL_FAILURE(opening(1, solidOpenings, 1.01F, 2.135F, 0, {6, 1}, {0, 1}));
    ASSERT_NO_FATAL_FAILURE(opening(2, solidOpenings, 1.01F, 1.385F, 0.885F, {2.5F, 4}, {1, 0}));
    wall3dall(area_);
  }

  // The STL export of the drawing (commands 122's road), its path.
  std::string stl() {
    EXPECT_TRUE(qmCAD_CreateTriangulateSolidFile(nullptr, tmp_.c_str(), "plan_tria"))
        << talvo_test::traceSince(0);
    EXPECT_TRUE(solid2stl(nullptr, tmp_.c_str(), "plan_tria", out_.c_str(), "garage"));
    return out_ + "/garage.stl";
  }

  std::string tmp_, out_;
  std::string layoutAtSetUp_;
};

// Without "3D" a door and a window are plan symbols: the 3D walls stay
// closed, and nothing of the symbols lies flat in the model; the STL is
// one closed body (the walls meet at their mitred ends), consistently
// wound, of the walls' volume.
TEST_F(Garage, PlanOpeningsLeaveTheWallsOneClosedBodyWithoutFlatSymbols) {
  ASSERT_NO_FATAL_FAILURE(garage(false));
  const std::string path = stl();
  const AdmeshReport r = admesh(path);
  EXPECT_EQ(r.disconnected, 0) << r.text;
  EXPECT_EQ(r.parts, 1) << r.text;
  EXPECT_EQ(r.backwards, 0) << r.text;
  EXPECT_EQ(r.reversed, 0) << r.text;
  // Two walls 6 m and two 4 m along their axes, 0.24 thick, 2.75 high.
  EXPECT_NEAR(r.volume, (2 * 6 + 2 * 4) * 0.24 * 2.75, 0.02) << r.text;
  // The STL is centred on the model: the floor at -1.375. The symbols lay
  // at 0.015 and 0.03 above it.
  const auto corners = stlCorners(path);
  ASSERT_FALSE(corners.empty());
  for (const auto& c : corners)
    EXPECT_TRUE(std::fabs(c[2] + 1.375) < 1e-4 || std::fabs(c[2] - 1.375) < 1e-4)
        << "a corner between floor and top: " << c[0] << " " << c[1] << " " << c[2];
}

}  // namespace garage_test

namespace garage_test {

// The dimension lines of the drawing by side: bottom and top lines are
// horizontal below and above the walls, left and right ones vertical;
// each chain is the dimensions at one distance, as "from-to" spans in cm.
using Chains = std::map<float, std::vector<std::string>>;  // distance -> spans
struct SideChains {
  Chains bottom, top, left, right;
};

SideChains chainsOf(const std::string& dir) {
  SideChains sides;
  for (long n = 1; n <= functiongetmaxrecords_lng(); ++n) {
    const auto r = talvo_test::drawingRecord(dir, n);
    if (r.dataOffset <= 0 || r.applicationType != APPLICATION_DIMENSION ||
        r.geometryKind != GEOMETRY_LINE)
      continue;
    const auto l = talvo_test::drawingLine(dir, n);
    const bool horizontal = std::fabs(l.start[1] - l.end[1]) < 1e-4F;
    const float at = horizontal ? l.start[1] : l.start[0];
    const float a = horizontal ? std::min(l.start[0], l.end[0]) : std::min(l.start[1], l.end[1]);
    const float b = horizontal ? std::max(l.start[0], l.end[0]) : std::max(l.start[1], l.end[1]);
    char span[40];
    std::snprintf(span, sizeof span, "%.0f-%.0f", a * 100, b * 100);
    Chains& side = horizontal ? (at < 0 ? sides.bottom : sides.top)
                              : (at < 0 ? sides.left : sides.right);
    side[std::round(at * 100) / 100].push_back(span);
  }
  for (Chains* side : {&sides.bottom, &sides.top, &sides.left, &sides.right})
    for (auto& [at, spans] : *side) std::sort(spans.begin(), spans.end());
  return sides;
}

// With "3D" the openings' voids cut the walls: the STL holds the walls with
// their holes and reveals as one closed body, wound alike, and the door
// leaf and the glass pane as closed bodies of their own.
TEST_F(Garage, SolidOpeningsCutTheWallsAndEveryBodyIsClosed) {
  ASSERT_NO_FATAL_FAILURE(garage(true));
  const AdmeshReport r = admesh(stl());
  EXPECT_EQ(r.disconnected, 0) << r.text;
  EXPECT_EQ(r.parts, 3) << "walls, door leaf, glass pane\n" << r.text;
  EXPECT_EQ(r.backwards, 0) << r.text;
  EXPECT_EQ(r.reversed, 0) << r.text;
  const double walls = (2 * 6 + 2 * 4) * 0.24 * 2.75;
  const double holes = 1.01 * 0.24 * 2.135 + 1.01 * 0.24 * 1.385;
  const double leaf = 0.025 * (1.01 - 0.025) * (2.135 - 0.03);
  const double glass = 0.02 * (1.01 - 0.02) * (1.385 - 0.03);
  EXPECT_NEAR(r.volume, walls - holes + leaf + glass, 2e-3) << r.text;
}

// A single wall made 3D has two free ends: its STL is one closed body
// with its end faces, not left out as an open one.
TEST_F(Garage, AFreeStandingWallIsExportedClosed) {
  start(cmd::Wall1Create);
  point(cmd::Wall1Create, 0, 0);
  point(cmd::Wall1Create, 4, 0);
  end(cmd::Wall1Create);
  wall3dall(area_);
  const AdmeshReport r = admesh(stl());
  EXPECT_GT(r.facets, 0) << r.text;
  EXPECT_EQ(r.disconnected, 0) << r.text;
  EXPECT_EQ(r.parts, 1) << r.text;
  EXPECT_NEAR(r.volume, 4 * 0.24 * 2.75, 1e-3) << r.text;
}

// The drawing area's pixels over the model box (x0, y0)-(x1, y1) of
// window 1, row by row from the top.
std::vector<unsigned long> areaPixels(float x0, float y0, float x1, float y1) {
  glFinish();
  XSync(cadmain_display, False);
  const WindowRecord& w = fenster[1];
  const int left = static_cast<int>(w.offsetX + w.scale * x0);
  const int right = static_cast<int>(w.offsetX + w.scale * x1);
  const int top = talvosys.drawingHeight - static_cast<int>(w.offsetY + w.scale * y1);
  const int bottom = talvosys.drawingHeight - static_cast<int>(w.offsetY + w.scale * y0);
  XWindowAttributes size{};
  XGetWindowAttributes(cadmain_display, cadmain_window, &size);
  if (left < 0 || top < 0 || right > size.width || bottom > size.height || right <= left ||
      bottom <= top) {
    ADD_FAILURE() << "the box " << left << "," << top << " - " << right << "," << bottom
                  << " lies outside the drawing area of " << size.width << "x" << size.height;
    return {};
  }
  XImage* image = XGetImage(cadmain_display, cadmain_window, left, top,
                            static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top),
                            AllPlanes, ZPixmap);
  std::vector<unsigned long> pixels;
  if (image == nullptr) return pixels;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

// The walls as the command draws them, corner by corner up to the closing
// one, show on the screen as a redraw of the whole drawing shows them: no
// outline or joint is left with a gap.
TEST_F(Garage, WallsDrawnCornerByCornerShowAsARedrawShowsThem) {
  talvo_test::keepDrawingPixels();
  // The garage well inside window 1: the origin 100 pixels from its corner.
  fenster[1].offsetX = fenster[1].left + 100.0F;
  fenster[1].offsetY = fenster[1].bottom + 100.0F;
  zeichnung.Flag_Grid = 0;
  zeichnung.Wall_AxialFlag = 0;
  qmCAD_ShowDisplayList(area_, 0);
  walls();
  const std::vector<unsigned long> drawn = areaPixels(-1, -1, 7, 5);
  qmCAD_ShowDisplayList(area_, 0);
  const std::vector<unsigned long> redrawn = areaPixels(-1, -1, 7, 5);
  ASSERT_FALSE(redrawn.empty());
  ASSERT_EQ(drawn.size(), redrawn.size());
  const unsigned long background = redrawn.front();
  long gaps = 0, strays = 0, inked = 0;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (redrawn[i] != background) ++inked;
    if (drawn[i] == redrawn[i]) continue;
    ++(drawn[i] == background ? gaps : strays);
  }
  ASSERT_GT(inked, 0) << "the redraw shows the walls";
  EXPECT_EQ(gaps, 0) << "pixels of the walls missing while drawn, of " << inked;
  EXPECT_EQ(strays, 0) << "pixels drawn that the redraw does not show";
}

// The wall axis record that opening `record` names in "wl="; 0 when it
// names none.
std::int32_t wallOf(std::int32_t record) {
  long n = record;
  if (functionreadindex_short(&n) == 0) return 0;
  readattribut();
  char item[QM_ATTRIBUTE_SIZE] = "";
  if (qmCAD_GetAtrib1V(attribut, "wl=", item) == 0) return 0;
  return static_cast<std::int32_t>(std::atol(item));
}

// Pixels of `b` that differ from those of `a` (all of them when the two
// boxes differ in size).
long differingPixels(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
  if (a.size() != b.size()) return static_cast<long>(std::max(a.size(), b.size()));
  long differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i] ? 1 : 0;
  return differing;
}


// A window and a door drawn with "3D" placed into walls still 2D cut them
// on the screen, and the drawing shown again ("Auffrischen", Strg i) and
// rebuilt (the display list F4 builds, without its refit) shows each as
// placing showed it: not filled with the wall and crossed by its faces.
TEST_F(Garage, OpeningsDrawnIn3DIntoPlanWallsShowAfterARedrawAsPlacingShowedThem) {
  talvo_test::keepDrawingPixels();
  // 60 pixels to the metre, lines one pixel wide: the walls' faces lie 14
  // pixels apart.
  fenster[1].scale = 60;
  fenster[1].offsetX = fenster[1].left + 100.0F;
  fenster[1].offsetY = fenster[1].bottom + 100.0F;
  zeichnung.DISPLAY_PEN_WIDTH = 0;
  zeichnung.Flag_Grid = 0;
  zeichnung.Wall_AxialFlag = 0;
  qmCAD_ShowDisplayList(area_, 0);
  walls();
  // Around the window in the top wall from x = 2.5 and the door in the
  // right wall from y = 1, with the wall beside each.
  const auto window = [] { return areaPixels(2.2F, 3.7F, 3.8F, 4.3F); };
  const auto door = [] { return areaPixels(5.7F, 0.7F, 6.3F, 2.3F); };
  const std::vector<unsigned long> closedWindow = window(), closedDoor = door();
  ASSERT_NO_FATAL_FAILURE(opening(2, true, 1.01F, 1.385F, 0.885F, {2.5F, 4}, {1, 0}));
  ASSERT_NO_FATAL_FAILURE(opening(1, true, 1.01F, 2.135F, 0, {6, 1}, {0, 1}));
  const std::vector<unsigned long> placedWindow = window(), placedDoor = door();
  ASSERT_GT(differingPixels(closedWindow, placedWindow), 0) << "placing cuts the wall";
  ASSERT_GT(differingPixels(closedDoor, placedDoor), 0) << "placing cuts the wall";

  qmCAD_ShowDisplayList(area_, 0);
  EXPECT_EQ(differingPixels(placedWindow, window()), 0) << "the window shown again";
  EXPECT_EQ(differingPixels(placedDoor, door()), 0) << "the door shown again";
  qmCAD_DisplayDrawing(area_, 0);
  EXPECT_EQ(differingPixels(placedWindow, window()), 0) << "the window after the rebuild";
  EXPECT_EQ(differingPixels(placedDoor, door()), 0) << "the door after the rebuild";
}

// A negative box written as the solid commands write one: two faces over
// (x0, y0)-(x1, y1), at the floor and 1 m up, and the solid of them.
long addNegativeBox(float x0, float y0, float x1, float y1) {
  const auto face = [&](float z) {
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
      workPoint(i + 1) = ModelPoint{corners[i][0], corners[i][1], z};
      WorkLine line{};
      line.startPoint = static_cast<std::int16_t>(i + 1);
      line.endPoint = static_cast<std::int16_t>(i < 3 ? i + 2 : 1);
      std::snprintf(line.color, sizeof line.color, "black");
      std::snprintf(line.secondColor, sizeof line.secondColor, "grey");
      line.opacity = 100;
      line.pen = line.width = line.lineType = 1;
      workLine(i + 1) = line;
    }
    talvosys.pointRangeStart = talvosys.lineRangeStart = 1;
    talvosys.pointRangeEnd = talvosys.lineRangeEnd = 4;
    return static_cast<long>(functionaddnewsurf_lng(APPLICATION_NORMAL, 1, 255, nullptr, &linep_ad,
                                                    linep, &koor_ad, koor));
  };
  long bottom = face(0), top = face(1), solid = 0;
  addnewsolid(&bottom, &top, "n", APPLICATION_NORMAL, "", &solid);
  return solid;
}

// Where the rebuilt display list puts the void of a window drawn with
// "3D" and a negative box of its own: the box, as every negative solid,
// before the walls; the window's void behind the wall it cuts, where
// placing put it.
TEST_F(Garage, TheRebuildDrawsAnOpeningsVoidBehindItsWallAndOtherVoidsFirst) {
  walls();
  ASSERT_NO_FATAL_FAILURE(opening(2, true, 1.01F, 1.385F, 0.885F, {2.5F, 4}, {1, 0}));
  const auto window = static_cast<std::int32_t>(functiongetmaxrecords_lng());
  const std::int32_t top = wallOf(window);
  ASSERT_NE(top, 0) << "the window names its wall";
  const auto box = static_cast<std::int32_t>(addNegativeBox(8, 0, 9, 1));
  ASSERT_GT(box, window);

  qmCAD_DisplayDrawing(area_, 0);
  std::int32_t lastOfWall = 0, firstOfWall = 0, firstVoid = 0, voids = 0, lastOfBox = 0;
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0 || (picindex.flags & INDEX_HIDDEN) != 0) continue;
    if (picindex.modelIndex == top) {
      lastOfWall = n;
      if (firstOfWall == 0) firstOfWall = n;
    }
    if (picindex.modelIndex == window && picindex.sign == 0) {
      ++voids;
      if (firstVoid == 0) firstVoid = n;
    }
    if (picindex.modelIndex == box) lastOfBox = n;
  }
  ASSERT_GT(firstOfWall, 0) << "the top wall is shown";
  ASSERT_EQ(voids, 6) << "the window's void: two caps and four sides";
  ASSERT_GT(lastOfBox, 0) << "the box is shown";
  EXPECT_GT(firstVoid, lastOfWall) << "the window's void after its wall";
  EXPECT_LT(lastOfBox, firstOfWall) << "a void outside an opening before the walls";
}

// "Maß" > "Automatisch" on the garage: each side gets its chains once, from
// 3 m out: the walls and openings, the outer face with its openings, and
// the overall dimension, which on a side without openings is the outer face
// itself and is not written twice. No lone wall thickness.
TEST_F(Garage, AutomaticDimensioningGivesEachSideItsChainsOnce) {
  ASSERT_NO_FATAL_FAILURE(garage(false));
  drawmasshelplines(area_, 1);
  const SideChains sides = chainsOf(dir_);
  using Spans = std::vector<std::string>;
  const Chains bottom{{-4.12F, Spans{"-12-612"}},
                      {-3.12F, Spans{"-12-12", "12-588", "588-612"}}};
  const Chains top{{7.12F, Spans{"-12-12", "12-250", "250-351", "351-588", "588-612"}},
                   {8.12F, Spans{"-12-250", "250-351", "351-612"}},
                   {9.12F, Spans{"-12-612"}}};
  const Chains left{{-4.12F, Spans{"-12-412"}}, {-3.12F, Spans{"-12-12", "12-388", "388-412"}}};
  const Chains right{{9.12F, Spans{"-12-12", "100-201", "12-100", "201-388", "388-412"}},
                     {10.12F, Spans{"-12-100", "100-201", "201-412"}},
                     {11.12F, Spans{"-12-412"}}};
  EXPECT_EQ(sides.bottom, bottom);
  EXPECT_EQ(sides.top, top);
  EXPECT_EQ(sides.left, left);
  EXPECT_EQ(sides.right, right);
}

// The visualisation with the dialog's first settings, rendered by
// Debian's povray: the garage shows against its ground and sky, not as a
// white building on white, and the plain material of faces without a
// colour is white.
TEST_F(Garage, TheDefaultRenderShowsTheGarageAgainstGroundAndSky) {
  TALVO_REQUIRE(talvo_test::fileExists("/usr/bin/povray"), "povray");
  ASSERT_NO_FATAL_FAILURE(garage(false));
  const std::string qum = dir_ + "/qum";
  talvo_test::useSceneFolders(tmp_, qum, {"talvotxt.inc", "talvo_materialien.inc"});
  fs::copy(std::string(TALVO_SOURCE_DIR) + "/share/textur/bitmaps", qum + "/textur/bitmaps",
           fs::copy_options::recursive);
  fs::create_directories(qum + "/bin");
  talvo_test::writeFile(qum + "/bin/start_bitmapedit", "#!/bin/sh\nexit 0\n");
  ::chmod((qum + "/bin/start_bitmapedit").c_str(), 0755);
  ASSERT_EQ(_qmCad_GetTextureParameter(), 1);
  __qmCad_SetParms2Default();
  // The drawing's extent as a save stores it.
  float lo[3], hi[3];
  holepiclinemargins(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2], 0);
  putindexheader();
  ro = VisualOptions{};
  ro.resolution = 1;  // 160 x 100
  ro.quality = 1;
  VisualDialog_CB(area_);
  _qmCad_CloseTextureParameter();
  const std::string ppm = talvo_test::readFile(tmp_ + "/tmpp.ppm");
  ASSERT_EQ(talvo_test::pnmHeader(ppm), "P6 160 100 255") << talvo_test::traceSince(0);
  const std::size_t pixels = 160 * 100 * 3, start = ppm.size() - pixels;
  double sum = 0;
  for (std::size_t i = start; i < ppm.size(); ++i) sum += static_cast<unsigned char>(ppm[i]);
  const double mean = sum / static_cast<double>(pixels) / 255;
  EXPECT_LT(mean, 0.85) << "the picture is nearly all white";
  EXPECT_GT(mean, 0.05) << "the picture is nearly all black";
}

}  // namespace garage_test

namespace garage_test {

// The line lengths and the texts of one kind of source: the display list's
// entries of one model record, or a DXF file's LINE and TEXT entities.
struct LinesAndTexts {
  std::vector<double> lengths;
  std::vector<std::string> texts;
  bool hasLength(double length) const {
    return std::any_of(lengths.begin(), lengths.end(),
                       [length](double l) { return std::fabs(l - length) < 1e-3; });
  }
  bool hasText(const std::string& part) const {
    return std::any_of(texts.begin(), texts.end(), [&part](const std::string& t) {
      return t.find(part) != std::string::npos;
    });
  }
};

double lengthOf(double x1, double y1, double z1, double x2, double y2, double z2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
}

LinesAndTexts shownOf(std::int32_t record) {
  LinesAndTexts shown;
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0 || picindex.modelIndex != record ||
        picindex.displayKind == DISPLAY_KIND_SURFACE)
      continue;
    getpicline(&picindex.record);
    if (picindex.displayKind == DISPLAY_KIND_LINE)
      shown.lengths.push_back(
          lengthOf(picline.x1, picline.y1, picline.z1, picline.x2, picline.y2, picline.z2));
    if (picline.textPosition > 0) {
      gettextrecord(&picline.textPosition);
      shown.texts.emplace_back(pictext.text1);
    }
  }
  return shown;
}

LinesAndTexts dxfOf(const std::string& path) {
  std::istringstream in(talvo_test::readFile(path));
  std::vector<std::pair<int, std::string>> groups;
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
    groups.emplace_back(std::atoi(code.c_str()), value);
  LinesAndTexts found;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].first != 0 || (groups[i].second != "LINE" && groups[i].second != "TEXT"))
      continue;
    std::map<int, std::string> fields;
    for (std::size_t k = i + 1; k < groups.size() && groups[k].first != 0; ++k)
      fields[groups[k].first] = groups[k].second;
    const auto at = [&fields](int code) { return std::atof(fields[code].c_str()); };
    if (groups[i].second == "LINE")
      found.lengths.push_back(lengthOf(at(10), at(20), at(30), at(11), at(21), at(31)));
    else
      found.texts.push_back(fields[1]);
  }
  return found;
}

// A door drawn without "3D", as the generator first offers it, goes to the
// plan kind's folder of the opening library, a window drawn after it with
// "3D" to the 3D kind's: the door is found all the same. The redraw shows
// its leaf (1.01 - 0.025 long), not the box of a missing element; the
// hidden-line run's element check names no missing element, and the DXF
// export holds the leaf, not the box's label.
TEST_F(Garage, ADoorDrawnIn2DIsFoundBesideAWindowDrawnIn3D) {
  walls();
  ASSERT_NO_FATAL_FAILURE(opening(1, false, 1.01F, 2.135F, 0, {6, 1}, {0, 1}));
  const auto door = static_cast<std::int32_t>(functiongetmaxrecords_lng());
  ASSERT_NO_FATAL_FAILURE(opening(2, true, 1.01F, 1.385F, 0.885F, {2.5F, 4}, {1, 0}));
  const std::string doorName = "1010_2135_1_r_tuer_ks_1f";
  constexpr double kLeaf = 1.01 - 0.025;

  qmCAD_DisplayDrawing(area_, 1);
  const LinesAndTexts shown = shownOf(door);
  EXPECT_TRUE(shown.hasLength(kLeaf)) << "the door's leaf after the redraw";
  EXPECT_FALSE(shown.hasText(doorName)) << "the box of a missing element";

  std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
  short ok = -1;
  check4elements(area_, dir_.c_str(), "sicht.iii", &ok);
  // Read at once: a later event shows the running command's prompt there.
  const std::string told = talvo_test::labelText(sh_textanzeigefeld2);
  EXPECT_EQ(ok, -1);
  EXPECT_EQ(told.find("nicht gefunden"), std::string::npos) << told;
  zeichnung.evalEntitySelection = 1;
  qm_QueueAnswer(-1);  // "Wollen Sie die aktuelle Zeichnung speichern?"
  qm_QueueTextAnswer((dir_ + "/sicht").c_str());
  qm_QueueAnswer(-1);  // "Verwendete Einträge"
  qm_QueueAnswer(0);   // not on in the view
  verdecktekanten(area_);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_TRUE(fs::exists(dir_ + "/sicht.iii")) << talvo_test::traceSince(0);

  const std::string dxf = out_ + "/garage.dxf";
  ASSERT_EQ(dxfexport(area_, dxf.c_str()), 1);
  const LinesAndTexts exported = dxfOf(dxf);
  EXPECT_TRUE(exported.hasLength(kLeaf)) << "the door's leaf in the DXF";
  EXPECT_FALSE(exported.hasText(doorName)) << "the box of a missing element";
}

}  // namespace garage_test

namespace garage_test {

// Where the shown entries of the opening and of its wall stand in the
// display list: the entries are drawn in that order, so the parts of the
// opening drawn before its wall's faces are covered by them.
struct DrawnOrder {
  std::int32_t lastOfWall = 0, firstOfOpening = 0;
};

DrawnOrder drawnOrder(std::int32_t wall, std::int32_t opening) {
  DrawnOrder order;
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0 || (picindex.flags & INDEX_HIDDEN) != 0) continue;
    if (picindex.modelIndex == wall) order.lastOfWall = n;
    if (picindex.modelIndex == opening && picindex.sign != 0 && order.firstOfOpening == 0)
      order.firstOfOpening = n;
  }
  return order;
}

// A window drawn with "3D" placed while the walls are still 2D, then
// "Wand" > "3D": the window's pane and reveals are drawn over the 3D wall
// at once, as a redraw draws them, not covered by the wall's new faces.
TEST_F(Garage, AnOpeningPlacedBeforeTheWallsWentThreeDIsDrawnOverThem) {
  walls();
  ASSERT_NO_FATAL_FAILURE(opening(2, true, 1.01F, 1.385F, 0.885F, {2.5F, 4}, {1, 0}));
  const auto window = static_cast<std::int32_t>(functiongetmaxrecords_lng());
  const std::int32_t wall = wallOf(window);
  ASSERT_NE(wall, 0) << "the window names the top wall's axis";
  start(cmd::Wall3D);
  domaincommand(area_, cmd::Wall3D, 0, 0, 0, 0);
  end(cmd::Wall3D);
  const DrawnOrder made = drawnOrder(wall, window);
  ASSERT_GT(made.lastOfWall, 0) << "the wall is shown";
  ASSERT_GT(made.firstOfOpening, 0) << "the window is shown";
  EXPECT_GT(made.firstOfOpening, made.lastOfWall) << "the window's parts after the wall's faces";

  qmCAD_DisplayDrawing(area_, 0);
  const DrawnOrder redrawn = drawnOrder(wall, window);
  EXPECT_GT(redrawn.firstOfOpening, redrawn.lastOfWall) << "as the redraw draws them";
}

}  // namespace garage_test
