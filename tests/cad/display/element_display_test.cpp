// Tests of elements on display: drawings placed in drawings, written byte
// by byte into folders of the test's own, converted by a rebuild of the
// display list. Covers the nesting limit, drawings that place themselves,
// missing, relocated, old-syntax and refused element drawings (each shown
// as a labelled box, the files left as they were), the owner fields of
// entries made inside elements, and the element-path gate itself.
#include "display_list_fixture.h"

#include "construction_commands.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_display_records.h"
#include "qm_windows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using talvo_test::Bytes;
using talvo_test::FixtureArc;
using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::lineOf;
using talvo_test::readBytes;

namespace fs = std::filesystem;

namespace {

using Point = std::array<float, 3>;

// An element placed at `at` (no turn, no scale).
long addElement(FixtureDrawing& drawing, const std::string& attribute, Point at,
                std::uint8_t flags = 0, const std::string& oldName = "",
                std::uint8_t layer = 1) {
  // The fixture takes layer before flags and oldName, while this wrapper takes it last, so the
  // arguments are reordered here. The returned number is the element's record in the drawing,
  // which the tests compare with modelIndex.
  return drawing.addElement(attribute, at, layer, flags, oldName);
}

// What one display entry shows.
struct Shown {
  // Copies of the index record's fields, needed because getpicindex loads the next entry into the
  // same global picindex.
  std::uint8_t displayKind, geometryKind, applicationType, flags, layer;
  std::int32_t modelIndex;
  // For surface entries the ends stay at zero and color and text stay empty, since shown() reads
  // no line record for them.
  Point a, b;         // line ends (model space)
  std::string color;  // line colour
  std::string text;   // text 1 of a text entry
};

class ElementDisplay : public DisplayListTest {
 protected:
  // Lays out the folders: lib and pro lie below dir_, while outside_ is a sibling of it and is not
  // entered in any work directory. The refusal tests depend on that difference.
  void SetUp() override {
    DisplayListTest::SetUp();
    library_ = dir_ + "/lib";
    projects_ = dir_ + "/pro";
    outside_ = dir_ + "_outside";
    for (const std::string& folder : {library_, projects_, outside_}) fs::create_directories(folder);
    std::snprintf(zeichnung.workDirectory[WORKDIR_LIBRARY], 1024, "%s", library_.c_str());
    std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], 1024, "%s", projects_.c_str());
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    // The box lines are recognised by this colour: expectUnitBox counts green lines and the
    // nesting test leaves them out. A fixture line drawn in green would be mistaken for part of a
    // box.
    std::snprintf(zeichnung.helpLineColor, sizeof zeichnung.helpLineColor, "green");
  }

  // The name goes into the attribute unchecked, so the tests can pass blanks, slashes or dots.
  // inLibrary("fehlt") gives "pfad=<library_>;file=fehlt;".
  std::string inLibrary(const std::string& name) const {
    return "pfad=" + library_ + ";file=" + name + ";";
  }

  // A drawing holding one line from (0, y, 0) to (1, y, 0).
  static FixtureDrawing lineDrawing(float y) {
    // The y value works as a label of the drawing: after a rebuild the tests read it back from
    // a[1] to tell which drawing a line came from.
    FixtureDrawing drawing;
    drawing.addLine(lineOf({0, y, 0}, {1, y, 0}));
    return drawing;
  }

  // Rebuilds; every drawing file of the folders stays as it was.
  void showKeepingFiles(const FixtureDrawing& plan) {
    // The plan is written before the snapshot is taken, so it is compared as well.
    plan.write(dir_, "plan");
    // The directory iterator does not descend, which is why the subfolders of dir_ are listed
    // separately and files in deeper folders are not compared. Files that appear during the
    // rebuild are not noticed either, so tests that expect nothing to be created check that
    // themselves.
    std::vector<std::pair<std::string, Bytes>> before;
    for (const std::string& folder : {dir_, library_, projects_, outside_})
      for (const auto& file : fs::directory_iterator(folder))
        if (file.path().extension() == ".iii" || file.path().extension() == ".ddd")
          before.emplace_back(file.path().string(), readBytes(file.path().string()));
    // The drawing has to be open before its display list, and both before the rebuild. The flush
    // comes ahead of the comparison so that a write still held in a buffer would show up as a
    // changed file.
    open();
    openDisplayList();
    qmCAD_DisplayDrawing(nullptr, 1);
    vdisk_fflushall();
    for (const auto& [path, bytes] : before) EXPECT_EQ(readBytes(path), bytes) << path;
    // Converting an element descends into its drawing and changes this global state. After the
    // rebuild both levels must be back at zero and the current drawing must again be the plan,
    // also when an element was refused or the nesting limit was hit.
    EXPECT_EQ(talvosys.nestingLevel, 0);
    EXPECT_EQ(talvosys.matrixLevel, 0);
    EXPECT_STREQ(talvosys.drawingName, "plan");
  }

  // Walks the open display list from entry 1 up to and including displayEntryCount. Entries for
  // which getpicindex returns 0 are left out, so a position in the result is not an entry number,
  // but the order is kept.
  static std::vector<Shown> shown() {
    std::vector<Shown> all;
    for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
      if (getpicindex(n) == 0) continue;
      // The initialisers follow the declaration order of Shown; the last four stand for a, b,
      // color and text. Reordering the struct's fields would silently mix up the byte values.
      Shown s{picindex.displayKind, picindex.geometryKind, picindex.applicationType,
              picindex.flags, picindex.layer, picindex.modelIndex, {}, {}, {}, {}};
      if (picindex.displayKind != DISPLAY_KIND_SURFACE) {
        getpicline(&picindex.record);
        s.a = {picline.x1, picline.y1, picline.z1};
        s.b = {picline.x2, picline.y2, picline.z2};
        s.color = picline.colorName;
        // Without a positive text position there is no text record to load, and pictext could
        // still hold the text of an earlier entry.
        if (picline.textPosition > 0) {
          gettextrecord(&picline.textPosition);
          s.text = pictext.text1;
        }
      }
      all.push_back(s);
    }
    return all;
  }

  static std::vector<Shown> linesOf(const std::vector<Shown>& all) {
    std::vector<Shown> lines;
    for (const Shown& s : all)
      if (s.displayKind == DISPLAY_KIND_LINE) lines.push_back(s);
    return lines;
  }

  static std::vector<Shown> textsOf(const std::vector<Shown>& all) {
    std::vector<Shown> texts;
    for (const Shown& s : all)
      if (s.displayKind == DISPLAY_KIND_TEXT) texts.push_back(s);
    return texts;
  }

  // The unit box: 12 lines in the help-line colour spanning centre ± 0.5
  // in x and y at the centre's z, and its label at the centre.
  static void expectUnitBox(const std::vector<Shown>& all, std::int32_t record, Point centre,
                            const std::string& label) {
    // Filtering by record and colour keeps boxes of other elements and ordinary lines out of the
    // count, so several boxes can be checked in one display list.
    std::vector<Shown> box;
    for (const Shown& s : linesOf(all))
      if (s.modelIndex == record && s.color == "green") box.push_back(s);
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_EQ(box.size(), 12u);
    // The limits start far beyond the coordinates in use, so the first line end replaces them. For
    // a box around (5, 5, 0) they finish at 4.5 and 5.5 in x and y, and at 0 in z.
    Point low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const Shown& s : box)
      for (int i = 0; i < 3; ++i) {
        low[i] = std::min({low[i], s.a[i], s.b[i]});
        high[i] = std::max({high[i], s.a[i], s.b[i]});
      }
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(low[i], centre[i] - 0.5f);
      EXPECT_FLOAT_EQ(high[i], centre[i] + 0.5f);
    }
    EXPECT_FLOAT_EQ(low[2], centre[2]);
    EXPECT_FLOAT_EQ(high[2], centre[2]);
    const std::vector<Shown> texts = textsOf(all);
    bool labelled = false;
    // One matching text is enough, and further texts are ignored. The position is compared
    // exactly, which works because the tests use coordinates that a float holds without rounding.
    for (const Shown& t : texts)
      if (t.modelIndex == record && t.text == label && t.a == centre) labelled = true;
    EXPECT_TRUE(labelled) << "label " << label;
  }

  std::string library_, projects_, outside_;
};

TEST_F(ElementDisplay, MissingDrawingShowsALabelledUnitBoxUnderTheElementsRecord) {
  FixtureDrawing plan;
  plan.addLine(lineOf({0, 0, 0}, {1, 0, 0}));
  const long element = addElement(plan, inLibrary("fehlt"), {5, 5, 0});
  showKeepingFiles(plan);
  const std::vector<Shown> all = shown();
  expectUnitBox(all, static_cast<std::int32_t>(element), {5, 5, 0}, "fehlt");
  // Box lines and label alike must count as parts of the element, not as lines or texts of the
  // plan.
  for (const Shown& s : all) {
    if (s.modelIndex != element) continue;
    EXPECT_EQ(s.geometryKind, GEOMETRY_ELEMENT);
  }
  // The snapshot in showKeepingFiles knows just the files that existed before the rebuild, so a
  // newly created index file has to be looked for here.
  EXPECT_FALSE(fs::exists(library_ + "/fehlt.iii")) << "nothing created";
}

TEST_F(ElementDisplay, EntriesInsideNestedElementsCarryTheOutermostElementsFields) {
  lineDrawing(0).write(library_, "inner");
  FixtureDrawing middle;
  // The help line gives the two inner entries different application types. That shows which fields
  // come from the inner line (applicationType) and which from the outermost element (modelIndex,
  // geometryKind, layer).
  middle.addLine(lineOf({0, 0, 0}, {0, 1, 0}), APPLICATION_HELP_LINE);
  addElement(middle, inLibrary("inner"), {0, 2, 0});
  middle.write(library_, "middle");
  FixtureDrawing plan;
  plan.addLine(lineOf({0, 0, 0}, {1, 0, 0}));
  // Layer 7 differs from the default layer 1 of the element inside middle, so a layer taken from
  // the wrong nesting level would be seen.
  const long outer = addElement(plan, inLibrary("middle"), {10, 0, 0}, 0, "", 7);
  // With this switch on, the help line inside the element is expected in the display list, making
  // two entries instead of one.
  zeichnung.Use_DispHelpLine_in_Elements = 1;
  showKeepingFiles(plan);
  const std::vector<Shown> inside = [] {
    std::vector<Shown> found;
    // Record 1 is the plan's own line, added first; what remains was made inside the element.
    for (const Shown& s : shown())
      if (s.modelIndex != 1) found.push_back(s);
    return found;
  }();
  ASSERT_EQ(inside.size(), 2u);
  for (const Shown& s : inside) {
    EXPECT_EQ(s.modelIndex, outer);
    EXPECT_EQ(s.geometryKind, GEOMETRY_ELEMENT);
    EXPECT_EQ(s.layer, 7);
  }
  EXPECT_EQ(inside[0].applicationType, APPLICATION_HELP_LINE);
  EXPECT_EQ(inside[0].a, (Point{10, 0, 0}));
  EXPECT_EQ(inside[1].applicationType, APPLICATION_NORMAL);
  // The inner line starts at (0, 0), moves by (0, 2) into middle and by (10, 0) into the plan:
  // (10, 2). Its end (1, 0) arrives at (11, 2).
  EXPECT_EQ(inside[1].a, (Point{10, 2, 0})) << "placements compose";
  EXPECT_EQ(inside[1].b, (Point{11, 2, 0}));
}

// The loose lines of a wall opening (an element with "wl=") are its plan
// symbol: their display entries are marked and drawn only in windows that
// show the plan; the same drawing placed as a plain element is drawn in
// every view.
TEST_F(ElementDisplay, AWallOpeningsLinesAreDrawnInPlanViewsOnly) {
  lineDrawing(0).write(library_, "fenster");
  FixtureDrawing plan;
  const long opening = addElement(
      plan, inLibrary("fenster") + "wl=1;ofz=0.0000;scx=1.0000;scy=1.0000;scz=1.0000;how=105;",
      {0, 0, 0});
  // The same drawing again, five units further along y and without "wl=", so a difference between
  // the two comes from the attribute and not from the contents.
  const long plain = addElement(plan, inLibrary("fenster"), {0, 5, 0});
  layout(22);  // two windows: the plan beside another view
  showKeepingFiles(plan);
  int symbols = 0, others = 0;
  // Reads picindex directly because Shown does not carry planSymbol. The opening's entry counts
  // when it is marked, the plain element's entry when it is not.
  for (std::int32_t n = 1; n <= talvosys.displayEntryCount; ++n) {
    if (getpicindex(n) == 0) continue;
    if (picindex.modelIndex == opening) symbols += picindex.planSymbol == 1 ? 1 : 0;
    if (picindex.modelIndex == plain) others += picindex.planSymbol == 0 ? 1 : 0;
  }
  EXPECT_EQ(symbols, 1);
  EXPECT_EQ(others, 1);

  struct Case {
    const char* what;
    short view;
    std::uint8_t perspective;
    std::int32_t picks;  // of the second window
  };
  // The turned plan is still a plan view, so it shows both lines like window 1. The axonometric
  // and front views drop the opening's line and keep one.
  for (const Case& c :
       {Case{"axonometric", kViewAxonometric, 0, 1}, Case{"front", kViewFront, 0, 1},
        Case{"plan turned by 90 degrees", kView90, 0, 2}}) {
    SCOPED_TRACE(c.what);
    fenster[2].viewNumber = c.view;
    fenster[2].perspective = c.perspective;
    // The pass fills the pick records anew: window 1 is expected to stay at 2 in each of the three
    // rounds, so counts must not add up from one round to the next.
    qmCAD_SyncDisplayList(0, kDrawPick);
    EXPECT_EQ(fenster[1].pickRecordCount, 2) << "the plan shows both";
    EXPECT_EQ(fenster[2].pickRecordCount, c.picks);
  }
  fenster[2].perspective = 0;
}

TEST_F(ElementDisplay, NineLevelsShowEightThenAUnitBoxAndOneTrace) {
  // e1 .. e9: each holds a line at y = its number and places the next one
  // unit further along x.
  for (int k = 1; k <= 9; ++k) {
    FixtureDrawing drawing = lineDrawing(static_cast<float>(k));
    // e9 ends the chain. It lies one level past the limit, so its line at y = 9 must not appear.
    if (k < 9) addElement(drawing, inLibrary("e" + std::to_string(k + 1)), {1, 0, 0});
    drawing.write(library_, "e" + std::to_string(k));
  }
  FixtureDrawing plan;
  // With the plan's offset of 1 and one more unit per level, the origin of e1 lies at x = 1, that
  // of e2 at x = 2 and that of e8 at x = 8, where the box is expected.
  const long element = addElement(plan, inLibrary("e1"), {1, 0, 0});
  showKeepingFiles(plan);
  const std::vector<Shown> all = shown();
  // Non-green lines in display order; since the line of drawing k lies at y = k, the list shows
  // both which levels were converted and that they come in nesting order.
  std::vector<float> levels;
  for (const Shown& s : linesOf(all))
    if (s.color != "green") levels.push_back(s.a[1]);
  EXPECT_EQ(levels, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
  // This includes the box and its label: however deep an entry was made, it points to the one
  // element placed in the plan.
  for (const Shown& s : all) EXPECT_EQ(s.modelIndex, element);
  // The ninth element is drawn in the eighth drawing's coordinates.
  expectUnitBox(all, static_cast<std::int32_t>(element), {8, 0, 0}, "e8");
  const std::string log = traced();
  const std::string warning = "Rekursionsgrenze 8 in Element e9.";
  ASSERT_NE(log.find(warning), std::string::npos);
  // The second search begins one character after the first hit, so it finds only a repetition of
  // the warning.
  EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << "traced once";
}

TEST_F(ElementDisplay, DrawingPlacingItselfShowsTheUnitBoxAtItsSecondAppearance) {
  // Directly: the main drawing places itself.
  {
    FixtureDrawing plan = lineDrawing(0);
    // The folder and name match the file showKeepingFiles writes, so the element points back to
    // the main drawing. Being open as the main drawing counts as the first appearance, so the box
    // replaces the very first placement.
    const long element = addElement(plan, "pfad=" + dir_ + ";file=plan;", {3, 0, 0});
    showKeepingFiles(plan);
    const std::vector<Shown> all = shown();
    EXPECT_EQ(linesOf(all).size(), 13u) << "its own line and the box";
    expectUnitBox(all, static_cast<std::int32_t>(element), {3, 0, 0}, "plan");
  }
  // The second round writes the plan again and reopens it under the same name, so the display list
  // and the drawing of the first round are closed before that.
  closescreenfile();
  closecadfile();
  // Through another element: plan places a, a places plan.
  FixtureDrawing a = lineDrawing(1);
  addElement(a, "pfad=" + dir_ + ";file=plan;", {0, 5, 0});
  a.write(library_, "a");
  FixtureDrawing plan = lineDrawing(0);
  const long element = addElement(plan, inLibrary("a"), {3, 0, 0});
  showKeepingFiles(plan);
  const std::vector<Shown> all = shown();
  // The box lies where plan would have appeared again: (3, 0) from placing a, plus (0, 5) inside
  // a, gives (3, 5).
  expectUnitBox(all, static_cast<std::int32_t>(element), {3, 5, 0}, "plan");
  EXPECT_EQ(linesOf(all).size(), 14u) << "plan's line, a's line and the box";
}

TEST_F(ElementDisplay, RelocatedAndOldSyntaxElementsResolveInMemory) {
  lineDrawing(0).write(library_, "wand");       // found only in lower case
  lineDrawing(1).write(projects_, "tuer");      // in the drawings folder
  lineDrawing(2).write(projects_, "alt");       // named by the old syntax
  FixtureDrawing plan;
  // Four ways to a drawing: a name whose case differs from the file, a name with blanks around it
  // whose folder does not hold the file, and two old names without an attribute, one padded with
  // blanks. That the plan stays unchanged, checked by showKeepingFiles, shows the corrected places
  // are not written back.
  addElement(plan, inLibrary("Wand"), {0, 0, 0});
  addElement(plan, "pfad=" + library_ + ";file=  tuer ;", {0, 0, 0});
  addElement(plan, "", {0, 0, 0}, 0, "alt");
  addElement(plan, "", {0, 0, 0}, 0, "alt     ");
  showKeepingFiles(plan);
  // One y value per element, in placement order. A missing element would shorten the list, or add
  // the box's lines to it.
  std::vector<float> ys;
  for (const Shown& s : linesOf(shown())) ys.push_back(s.a[1]);
  EXPECT_EQ(ys, (std::vector<float>{0, 1, 2, 2}));
  const InformationWindowCall& notice = qmVw_LastInformationWindowCall();
  // Two elements use the old syntax, yet a single notice is expected for the whole rebuild.
  EXPECT_EQ(notice.calls, 1) << "the old-syntax notice shows once";
  EXPECT_EQ(notice.title, "System");
  EXPECT_EQ(notice.heading, "Die Zeichnung beinhaltet eine alte Syntax.");
}

TEST_F(ElementDisplay, RefusedNamesAndFoldersOpenNothingOutside) {
  lineDrawing(9).write(outside_, "fremd");
  fs::create_directories(library_ + "/sub");
  lineDrawing(9).write(library_ + "/sub", "tief");
  // Both halves of the drawing are linked, so the link cannot fail merely because one file is
  // missing; it has to be refused for where it leads.
  fs::create_symlink(outside_ + "/fremd.iii", library_ + "/link.iii");
  fs::create_symlink(outside_ + "/fremd.ddd", library_ + "/link.ddd");
  FixtureDrawing plan;
  const long outsideFolder = addElement(plan, "pfad=" + outside_ + ";file=fremd;", {0, 0, 0});
  const long dotted = addElement(plan, inLibrary("sub/../../" + fs::path(outside_).filename().string() + "/fremd"), {2, 0, 0});
  const long slashed = addElement(plan, inLibrary("sub/tief"), {4, 0, 0});
  const long linked = addElement(plan, inLibrary("link"), {6, 0, 0});
  // The last two elements lack a usable name or a folder. Unlike the refused ones, they are
  // expected to leave no entry at all, just a message in the trace.
  const long blank = addElement(plan, inLibrary("  "), {8, 0, 0});
  const long noFolder = addElement(plan, "file=fremd;", {10, 0, 0});
  showKeepingFiles(plan);
  const std::vector<Shown> all = shown();
  // A line in another colour would have come out of one of the drawings, which means that a
  // refused file had been read.
  for (const Shown& s : linesOf(all)) EXPECT_EQ(s.color, "green") << "only placeholder boxes";
  expectUnitBox(all, static_cast<std::int32_t>(outsideFolder), {0, 0, 0}, "fremd");
  expectUnitBox(all, static_cast<std::int32_t>(slashed), {4, 0, 0}, "sub/tief");
  expectUnitBox(all, static_cast<std::int32_t>(linked), {6, 0, 0}, "link");
  for (const Shown& s : all) {
    EXPECT_NE(s.modelIndex, blank);
    EXPECT_NE(s.modelIndex, noFolder);
  }
  // Four boxes of 12 lines each: the outside folder, the two names with slashes and the link. The
  // blank name and the missing folder add nothing.
  EXPECT_EQ(linesOf(all).size(), 48u);
  (void)dotted;
  const std::string log = traced();
  EXPECT_NE(log.find("(1) Defektes Element"), std::string::npos);
  EXPECT_NE(log.find("(2) Defektes Element file=fremd;"), std::string::npos);
}

TEST_F(ElementDisplay, OlderOrIncompleteDrawingsShowTheBoxAndStayAsTheyWere) {
  talvo_test::writeOlderDrawing(library_, "alt");
  lineDrawing(0).write(library_, "halb");
  // Only the index file is left, so the drawing looks present until its second file is needed.
  fs::remove(library_ + "/halb.ddd");
  FixtureDrawing plan;
  const long older = addElement(plan, inLibrary("alt"), {0, 0, 0});
  const long half = addElement(plan, inLibrary("halb"), {3, 0, 0});
  showKeepingFiles(plan);
  const std::vector<Shown> all = shown();
  expectUnitBox(all, static_cast<std::int32_t>(older), {0, 0, 0}, "alt");
  expectUnitBox(all, static_cast<std::int32_t>(half), {3, 0, 0}, "halb");
  // Opening the incomplete drawing must not create the absent file; the snapshot cannot notice
  // this because the file was already gone when it was taken.
  EXPECT_FALSE(fs::exists(library_ + "/halb.ddd"));
  EXPECT_NE(traced().find("ältere Version"), std::string::npos);
}

TEST_F(ElementDisplay, PlaceholderElementShowsTheStoredExtentOfItsDrawing) {
  FixtureDrawing inner = lineDrawing(0);
  // The stored extent is deliberately larger than the single line from (0, 0, 0) to (1, 0, 0), so
  // a box computed from the contents would fail the test.
  inner.header.minimum[0] = -1, inner.header.minimum[1] = -2, inner.header.minimum[2] = 0;
  inner.header.maximum[0] = 3, inner.header.maximum[1] = 2, inner.header.maximum[2] = 1;
  inner.write(library_, "kasten");
  FixtureDrawing plan;
  const long element = addElement(plan, inLibrary("kasten"), {10, 0, 0}, ELEMENT_PLACEHOLDER);
  showKeepingFiles(plan);
  const std::vector<Shown> all = shown();
  const std::vector<Shown> lines = linesOf(all);
  // Had the contents been drawn as well, there would be 13 lines.
  ASSERT_EQ(lines.size(), 12u) << "the box instead of the contents";
  Point low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  for (const Shown& s : lines)
    for (int i = 0; i < 3; ++i) {
      low[i] = std::min({low[i], s.a[i], s.b[i]});
      high[i] = std::max({high[i], s.a[i], s.b[i]});
    }
  // The stored extent moved by 10 in x: -1 becomes 9 and 3 becomes 13. Unlike the flat unit box,
  // this one keeps its height from 0 to 1.
  EXPECT_EQ(low, (Point{9, -2, 0}));
  EXPECT_EQ(high, (Point{13, 2, 1}));
  const std::vector<Shown> texts = textsOf(all);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "kasten");
  EXPECT_EQ(texts[0].modelIndex, element);
  // The label sits in the middle of the box, also in z: (9 + 13) / 2 = 11, (-2 + 2) / 2 = 0 and (0
  // + 1) / 2 = 0.5.
  EXPECT_EQ(texts[0].a, (Point{11, 0, 0.5f}));
}

TEST_F(ElementDisplay, HiddenDimensionChainsHideDimensionsButNotTextsDownTheNesting) {
  // Dimensions and texts share this attribute, so the application type alone decides which of them
  // is hidden.
  const std::string text =
      "tb4=0.25 1 0 0 0 0 0 0 0 0 0 0 0 0 133 0.5 149 100 0 0 1.5 0 0 0 0 0 0;"
      "t1=Wand;t2=;fnt=arialn;fc=black;fo=blue;fa=opaque;";
  FixtureDrawing inner;
  inner.addLine(lineOf({0, 0, 0}, {2, 0, 0}), APPLICATION_DIMENSION, text);
  inner.addLine(lineOf({0, 1, 0}, {2, 1, 0}), APPLICATION_TEXT, text);
  inner.write(library_, "masse");
  FixtureDrawing middle;
  middle.addLine(lineOf({0, 5, 0}, {2, 5, 0}), APPLICATION_DIMENSION, text);
  addElement(middle, inLibrary("masse"), {0, 0, 0});
  middle.write(library_, "mitte");
  FixtureDrawing plan;
  // The flag is set on the outer element only; the dimension in masse, one level further down, has
  // to disappear with the one in mitte.
  addElement(plan, inLibrary("mitte"), {0, 0, 0}, 0x02);
  // The same drawing without the flag, converted right after the hidden one. If the hiding
  // outlasted the first element, this dimension and the plan's own would be lost too.
  addElement(plan, inLibrary("masse"), {0, 0, 0});
  plan.addLine(lineOf({0, 9, 0}, {2, 9, 0}), APPLICATION_DIMENSION, text);
  showKeepingFiles(plan);
  std::vector<std::pair<std::int32_t, std::uint8_t>> kinds;
  for (const Shown& s : shown()) kinds.emplace_back(s.modelIndex, s.displayKind);
  const std::vector<std::pair<std::int32_t, std::uint8_t>> expected = {
      {1, DISPLAY_KIND_TEXT},                                // only the text inside the first
      {2, DISPLAY_KIND_DIMENSION}, {2, DISPLAY_KIND_TEXT},  // the second element shows both
      {3, DISPLAY_KIND_DIMENSION}};
  EXPECT_EQ(kinds, expected);
  // The global switch must be back at zero, or later conversions would start with dimensions
  // hidden.
  EXPECT_EQ(modul_masskettenblocken_short, 0);
}

TEST(SolidBoxes, BoxIsAppendedBehindTheWorkRangeWithItsLook) {
  ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
  // This test has no fixture, so it allocates the kernel arrays itself and releases them with
  // program_malloc_reset at its end.
  ASSERT_NO_FATAL_FAILURE(talvo_test::allocateKernelArrays());
  talvosys.pointRangeStart = 1, talvosys.pointRangeEnd = 3;
  talvosys.lineRangeStart = 1, talvosys.lineRangeEnd = 2;
  const float lo[3] = {0, 0, 0}, hi[3] = {2, 3, 4};
  const short type = 5, pen = 2, width = 3;
  generatesolidbox4piclines(&lo[0], &lo[1], &lo[2], &hi[0], &hi[1], &hi[2], &type, &pen, &width);
  EXPECT_EQ(talvosys.pointRangeStart, 4);
  EXPECT_EQ(talvosys.pointRangeEnd, 11);
  EXPECT_EQ(talvosys.lineRangeStart, 3);
  EXPECT_EQ(talvosys.lineRangeEnd, 14);
  // Corners count from zero behind the first new point 4; corner 6 has the upper value in all
  // three axes.
  const ModelPoint& top = workPoint(4 + 6);
  EXPECT_EQ(top.x, 2);
  EXPECT_EQ(top.y, 3);
  EXPECT_EQ(top.z, 4);
  const int ends[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                           {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (int i = 0; i < 12; ++i) {
    const WorkLine& line = workLine(3 + i);
    EXPECT_EQ(line.startPoint, 4 + ends[i][0]);
    EXPECT_EQ(line.endPoint, 4 + ends[i][1]);
    EXPECT_EQ(line.lineType, 5);
    EXPECT_EQ(line.pen, 2);
    EXPECT_EQ(line.width, 3);
  }
  program_malloc_reset(nullptr);
}

// A suite name of its own for the tests that call the gate directly, on the same folders.
class ElementPaths : public ElementDisplay {};

TEST_F(ElementPaths, GateAnswersByNameFolderAndOpenDrawings) {
  lineDrawing(0).write(library_, "da");
  lineDrawing(0).write(dir_, "plan");
  open();
  // No rebuild runs here, so the current drawing's name is set by hand; the AlreadyOpen case
  // compares against it.
  std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "plan");
  const std::string symbols = dir_ + "_symbols";
  fs::create_directories(symbols);
  ASSERT_NE(zeichnung.hatchParameters, nullptr);
  std::snprintf(zeichnung.hatchParameters->libraryDir, sizeof zeichnung.hatchParameters->libraryDir,
                "%s", symbols.c_str());
  // Canonical because the gate answers with resolved paths: if the test folder is itself reached
  // through a link, library_ would differ from the answer in spelling.
  const std::string canonicalLibrary = fs::canonical(library_).string();
  // The opening library: the generator chose its last opening in the 3D
  // kind's folder; the plan kind's folder lies beside it.
  const std::string openings = dir_ + "_mau";
  for (const char* kind : {"/2d/0240", "/3d/0240"}) fs::create_directories(openings + kind);
  // This folder's path begins with the same characters as the opening library, so a comparison of
  // bare text prefixes would wrongly let it in.
  fs::create_directories(openings + "_x");
  std::snprintf(zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT], 1024, "%s", openings.c_str());
  std::snprintf(zeichnung.workDirectory[WORKDIR_OPENINGS], 1024, "%s/3d/0240", openings.c_str());
  struct Case {
    const char* what;
    std::string folder, name;
    bool symbol;
    ElementPathAnswer answer;
  };
  // Each row asks the gate one question. The symbol folder appears twice with the same name, so
  // just the symbol argument changes the answer, and missing files resolve because the gate judges
  // places, not existence.
  const Case cases[] = {
      {"plain name in the library", library_, "da", false, ElementPathAnswer::Resolved},
      {"missing drawings resolve too", library_, "fehlt", false, ElementPathAnswer::Resolved},
      {"folder through ..", library_ + "/../lib", "da", false, ElementPathAnswer::Resolved},
      {"name with a slash", library_, "x/da", false, ElementPathAnswer::Refused},
      {"name with ..", library_, "..da", false, ElementPathAnswer::Refused},
      {"blank name", library_, "  ", false, ElementPathAnswer::Refused},
      {"folder outside", outside_, "da", false, ElementPathAnswer::Refused},
      {"root folder", "/", "etc", false, ElementPathAnswer::Refused},
      {"symbol folder for an element", symbols, "s", false, ElementPathAnswer::Refused},
      {"symbol folder for a symbol", symbols, "s", true, ElementPathAnswer::Resolved},
      {"the current drawing", dir_, "plan", false, ElementPathAnswer::AlreadyOpen},
      {"overlong name", library_, std::string(300, 'n'), false, ElementPathAnswer::Refused},
      {"opening of the chosen folder", openings + "/3d/0240", "t", false,
       ElementPathAnswer::Resolved},
      {"opening of another kind's folder", openings + "/2d/0240", "t", false,
       ElementPathAnswer::Resolved},
      {"beside the opening library", openings + "_x", "t", false, ElementPathAnswer::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ElementPath path = resolveElementPath(c.folder.c_str(), c.name.c_str(), c.symbol);
    EXPECT_EQ(path.answer, c.answer);
  }
  const ElementPath found = resolveElementPath((library_ + "/../lib").c_str(), "da", false);
  // The detour through ".." is gone from the answer and the index file's extension is appended.
  EXPECT_EQ(found.indexPath, canonicalLibrary + "/da.iii");
}

}  // namespace
