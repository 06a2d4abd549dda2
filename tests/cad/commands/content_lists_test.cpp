// Tests of the content lists and the drawing checks on drawings written byte
// by byte into folders of the test's own: layers, textures and element
// drawings over nested elements, missing elements with and without
// erasing, the nesting limit, the index scans and the element check of the
// file chooser.
#include "display_list_fixture.h"

#include "command_handlers.h"
#include "drawing_checks.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "layer_records.h"
#include "talvo_hooks.h"

#include <cstring>
#include <filesystem>
#include <string>

using talvo_test::FixtureDrawing;
using talvo_test::FixtureIndexRecord;
using talvo_test::lineOf;

namespace fs = std::filesystem;

namespace {

// Returns the number of the new index record, which the erasing tests need to look the element up
// again.
long addElement(FixtureDrawing& drawing, const std::string& attribute) {
  return drawing.addElement(attribute);
}

// Each test builds its drawings in memory, writes the elements into library_ and the plan into
// dir_, and has list() open the plan and return the text holeliste wrote to listPath_. The listing
// works on the global drawing, system and layer records, so SetUp points their folders at the
// test's own and TearDown frees the layer table.
class ContentLists : public DisplayListTest {
 protected:
  void SetUp() override {
    // The base class comes first, because dir_ is used in the next line.
    DisplayListTest::SetUp();
    library_ = dir_ + "/lib";
    fs::create_directories(library_);
    std::snprintf(zeichnung.workDirectory[WORKDIR_LIBRARY], 1024, "%s", library_.c_str());
    std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS], 1024, "%s", library_.c_str());
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", dir_.c_str());
    mallocLayerStruct();
    std::snprintf(layertable[1]->name, sizeof layertable[1]->name, "Allgemein");
    // The blanks around the name are deliberate: the expected layer list shows it without them.
    std::snprintf(layertable[20]->name, sizeof layertable[20]->name, "  Erdgeschoss ");
    listPath_ = dir_ + "/plan.inf";
  }
  void TearDown() override {
    DisplayListTest::TearDown();
    freeLayerStruct();
  }

  std::string placing(const std::string& name) const {
    return "pfad=" + library_ + ";file=" + name + ";";
  }

  // Writes the plan, opens it and lists it.
  std::string list(const FixtureDrawing& plan, short type, short erase = 0) {
    // The plan has to be on disk before open() reads it. A test that lists twice must call
    // closecadfile() in between.
    plan.write(dir_, "plan");
    open();
    EXPECT_EQ(holeliste(nullptr, type, erase, listPath_.c_str()), 1);
    // Listing descends into element drawings, so afterwards the level has to be back at 0 and the
    // plan has to be the current drawing again.
    EXPECT_EQ(talvosys.nestingLevel, 0);
    EXPECT_STREQ(talvosys.drawingName, "plan");
    return talvo_test::readFile(listPath_);
  }

  // Library drawings e1 .. e<depth>, each placing the next one.
  void chain(int depth, const std::string& last = "") {
    for (int level = 1; level <= depth; ++level) {
      FixtureDrawing element;
      element.addLine(lineOf({0, 0, 0}, {1, 0, 0}));
      // Only the deepest drawing differs: it places nothing, or `last` if one is given. chain(9,
      // "e1") thus closes a ring from e9 back to e1.
      if (level < depth) addElement(element, placing("e" + std::to_string(level + 1)));
      else if (!last.empty()) addElement(element, placing(last));
      element.write(library_, "e" + std::to_string(level));
    }
  }

  // Library drawings "raum", placing "tisch", which holds a line.
  void roomWithTable() {
    FixtureDrawing tisch;
    tisch.addLine(lineOf({0, 0, 0}, {1, 0, 0}));
    tisch.write(library_, "tisch");
    FixtureDrawing raum;
    addElement(raum, placing("tisch"));
    raum.write(library_, "raum");
  }

  std::string library_;
  std::string listPath_;
};

TEST_F(ContentLists, EmptyDrawingListsItsHeaderAndItself) {
  // The type argument selects the list: 0 gives layers, 1 textures and 2 elements.
  EXPECT_EQ(list(FixtureDrawing(), 0), "\\TALVO layerlist\n" + dir_ + "/plan\n");
  closecadfile();
  EXPECT_EQ(list(FixtureDrawing(), 2), "\\TALVO elementlist\n" + dir_ + "/plan\n");
}

TEST_F(ContentLists, LayersOnceEachAlsoInsideElements) {
  FixtureDrawing inner;
  // Layer 20 is used by a line of the plan and by one inside the element, yet must be listed once.
  // It stands before layer 1 because its line comes first in the plan.
  FixtureIndexRecord onTwenty;
  onTwenty.layer = 20;
  inner.add(talvo_test::lineImage(lineOf({0, 0, 0}, {1, 0, 0})), onTwenty);
  inner.write(library_, "tisch");
  FixtureDrawing plan;
  plan.add(talvo_test::lineImage(lineOf({0, 0, 0}, {1, 0, 0})), onTwenty);
  plan.addLine(lineOf({0, 0, 0}, {2, 0, 0}));
  FixtureIndexRecord erased;
  erased.layer = 30;
  // A negative data offset marks a record as erased, so layer 30 must not show up in the list.
  erased.dataOffset = -5;
  plan.addRecord(erased);
  addElement(plan, placing("tisch"));
  EXPECT_EQ(list(plan, 0), "\\TALVO layerlist\n" + dir_ + "/plan\nErdgeschoss\nAllgemein\n");
}

TEST_F(ContentLists, ElementsAtTwoLevelsMissingOnesAndErasing) {
  roomWithTable();
  FixtureDrawing plan;
  addElement(plan, placing("raum"));
  addElement(plan, placing("tisch"));
  addElement(plan, placing("tisch"));
  const long missing = addElement(plan, placing("fehlt"));
  // Neither this record, which has no file, nor the next one, whose file name is blank, names a
  // drawing; together they give a single line about a defective element.
  addElement(plan, "pfad=" + library_ + ";");
  addElement(plan, "pfad=" + library_ + ";file= ;");
  // "tisch" appears twice because it is placed at two levels: indented by a tab below "raum", and
  // once at the top although the plan places it two times there.
  const std::string expected = "\\TALVO elementlist\n" + dir_ + "/plan\n" + library_ + "/raum\n\t" +
                               library_ + "/tisch\n" + library_ + "/tisch\n*[" + library_ +
                               "/fehlt] Nicht gefunden \nDefektes Element, keine Angaben.\n";
  EXPECT_EQ(list(plan, 2), expected);
  // The read takes a pointer to the number, so it gets a copy and `missing` stays usable for the
  // second half.
  long n = missing;
  EXPECT_NE(functionreadindex_short(&n), 0) << "the entry stays";
  closecadfile();

  // The third argument turns erasing on; the plan is written anew first, so this run starts from
  // the same records.
  const std::string erased = list(plan, 2, 1);
  EXPECT_TRUE(talvo_test::contains(erased, "*[" + library_ + "/fehlt] Gelöscht \n"));
  // The erased mark may still be in a buffer, and readBytes reads the file itself, so everything
  // is written out before the comparison.
  vdisk_fflushall();
  const auto index = talvo_test::readBytes(dir_ + "/plan.iii");
  EXPECT_LT(talvo_test::parseIndexRecord(index, missing).dataOffset, 0);
  // Record 1 places "raum", which exists, so erasing must leave its offset positive.
  EXPECT_GT(talvo_test::parseIndexRecord(index, 1).dataOffset, 0);
}

TEST_F(ContentLists, ErasingKeepsAnElementOfAnOlderVersion) {
  FixtureDrawing old;
  // The element file exists but carries an older version in its header. Such an element must not
  // be taken for a missing one: it is listed as usual and its record survives, although erasing is
  // on.
  old.header.version = "80000004";
  old.write(library_, "alt");
  FixtureDrawing plan;
  const long placed = addElement(plan, placing("alt"));
  EXPECT_EQ(list(plan, 2, 1), "\\TALVO elementlist\n" + dir_ + "/plan\n" + library_ + "/alt\n");
  long n = placed;
  EXPECT_NE(functionreadindex_short(&n), 0);
  EXPECT_EQ(talvo_test::readBytes(library_ + "/alt.iii").size(), 55u) << "not converted";
}

TEST_F(ContentLists, NestingStopsAtEightLevelsAndAtADrawingPlacingItself) {
  chain(9);
  FixtureDrawing plan;
  addElement(plan, placing("e1"));
  const std::string text = list(plan, 2);
  // Each level adds one tab and e1 has none, so e8 stands behind seven tabs. Its placing of e9 is
  // still listed, with eight, but e9 itself is no longer entered, which gives the one message
  // about the limit.
  EXPECT_TRUE(talvo_test::contains(text, std::string(7, '\t') + library_ + "/e8\n"));
  EXPECT_TRUE(talvo_test::contains(text, std::string(8, '\t') + library_ + "/e9\n"));
  EXPECT_FALSE(talvo_test::contains(text, "e10"));
  // The status line holds 127 bytes: the path is cut.
  EXPECT_EQ(talvo_test::occurrences(traced(), "[HoleListe] Rekursionsgrenze, 8, /"), 1u);
  closecadfile();

  FixtureDrawing self;
  // The plan places itself. It would be entered again and again without the limit, yet its name
  // appears only once.
  addElement(self, "pfad=" + dir_ + ";file=plan;");
  const std::string selfList = list(self, 2);
  EXPECT_EQ(selfList, "\\TALVO elementlist\n" + dir_ + "/plan\n");
  // The trace still holds the message of the first half, so 2 means one more from this listing.
  EXPECT_EQ(talvo_test::occurrences(traced(), "[HoleListe] Rekursionsgrenze, 8, /"), 2u);
}

TEST_F(ContentLists, TextureLinesWithScaleAndBump) {
  FixtureDrawing plan;
  plan.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_NORMAL,
               "txt=holz,tex,1,1,2,0.5,0.25,0,0,0,1,0,0,0,1,0;bmp=rauh,tex,1,1,3,0.1,0,0,0,0,1,0,0,0,1,0;");
  plan.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_NORMAL, "txt=Marmor,0,1,1,0,0,0,0,0,1,0,0,0,1,0;");
  plan.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_DIMENSION, "txt=holz,tex,1,2,1,0,0,0,0,0,1,0,0,0,1,0;");
  const std::string text = list(plan, 1);
  // Paths of 16 characters or more are shortened to three dots and their last 13 characters, which
  // makes 16 again; the temporary folder's length decides which form applies.
  const std::string where = dir_.size() >= 16 ? "..." + dir_.substr(dir_.size() - 13) : dir_;
  EXPECT_TRUE(talvo_test::contains(
      text, where + "/plan\ttex/holz\t\tSkalierung\t2\tGekachelt" + "D\t0.5\tA\t0.25\tO\t0 0 0\tR\t1 0 0 0 1 0\t" +
                "Bump\ttex/rauh\t[Scale]:3\t[Depth]:0.1\t\n"))
      << text;
  EXPECT_TRUE(talvo_test::contains(text, where + "/plan\tMarmor\t\n")) << text;
  EXPECT_TRUE(talvo_test::contains(text, "Umwickeln")) << "a dimension line is a line too";
}

class DrawingChecks : public ContentLists {};

TEST_F(DrawingChecks, IndexScansAndTheCommonBeginning) {
  FixtureDrawing empty;
  empty.write(dir_, "plan");
  open();
  // Without records the three scans all give 0. On success they differ: check4masse gives 1, the
  // other two -1.
  EXPECT_EQ(check4referenzlinien(), 0);
  EXPECT_EQ(check4masse(nullptr), 0);
  EXPECT_EQ(functioncheck4group_short(), 0);
  closecadfile();

  FixtureDrawing plan;
  plan.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_DIMENSION);
  plan.addLine(lineOf({0, 0, 0}, {1, 0, 0}), APPLICATION_DIMENSION_REFERENCE);
  FixtureIndexRecord selected;
  // The only selected record in this plan, and so the one the group check must find.
  selected.flags = INDEX_SELECTED;
  plan.add(talvo_test::lineImage(lineOf({0, 0, 0}, {1, 0, 0})), selected);
  plan.write(dir_, "plan");
  open();
  EXPECT_EQ(check4masse(nullptr), 1);
  EXPECT_EQ(check4referenzlinien(), -1);
  EXPECT_EQ(functioncheck4group_short(), -1);
  // The next drawings are written under the same name, so the plan is closed first.
  closecadfile();

  struct Case {
    const char* what;
    std::uint8_t layer, type;
  };
  // Both records are selected and still must not count as a group: one lies on the layer that is
  // hidden after opening, the other has the type of a wall line.
  for (const Case& c : {Case{"on a hidden layer", 7, APPLICATION_NORMAL},
                        Case{"a wall side line", 1, APPLICATION_WALL_LINE}}) {
    SCOPED_TRACE(c.what);
    FixtureDrawing one;
    FixtureIndexRecord record;
    record.flags = INDEX_SELECTED;
    record.layer = c.layer;
    record.applicationType = c.type;
    one.add(talvo_test::lineImage(lineOf({0, 0, 0}, {1, 0, 0})), record);
    one.write(dir_, "plan");
    open();
    zeichnung.layerVisible[7] = 0;
    EXPECT_EQ(functioncheck4group_short(), 0);
    closecadfile();
  }
  // The leading blank is skipped and case is ignored, so "abc" and "ABD" share two characters. A
  // text that ends first gives its full length, 3 for "abc" against "abcdef".
  EXPECT_EQ(functionstringdeckung_short(" abc", "ABD"), 2);
  EXPECT_EQ(functionstringdeckung_short("abc", "abcdef"), 3);
  EXPECT_EQ(functionstringdeckung_short("", "abc"), 0);
}

TEST_F(DrawingChecks, ChooserRefusesAnElementNameAtAnyDepth) {
  roomWithTable();
  FixtureDrawing plan;
  addElement(plan, placing("raum"));
  // An element that can't be found must not stop the search through the others.
  addElement(plan, placing("fehlt"));
  plan.write(dir_, "plan");
  open();
  struct Case {
    const char* what;
    std::string directory, name;
    short ok;
  };
  // The extension and the case of the typed name make no difference, but the folder does: "tisch"
  // in the plan's own folder is another file.
  const Case cases[] = {
      {"two levels deep, typed in capitals", library_, "TISCH.iii", 0},
      {"one level deep", library_, "raum", 0},
      {"another name", library_, "stuhl", -1},
      {"the same name in another folder", dir_, "tisch", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The check reports only a clash, by writing 0, so -1 has to be set before each call.
    short ok = -1;
    check4elements(nullptr, c.directory.c_str(), c.name.c_str(), &ok);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(talvosys.nestingLevel, 0);
    EXPECT_STREQ(talvosys.drawingName, "plan");
  }
  EXPECT_TRUE(talvo_test::contains(traced(), "Ein Element der Zeichnung ist namensgleich mit der Zieldatei."));
}

TEST_F(DrawingChecks, ElementCheckStopsAtEightLevels) {
  // e9 places e1 again, so only the level limit ends this search.
  chain(9, "e1");
  FixtureDrawing plan;
  addElement(plan, placing("e1"));
  plan.write(dir_, "plan");
  open();
  short ok = -1;
  check4elements(nullptr, dir_.c_str(), "anders", &ok);
  EXPECT_EQ(ok, -1);
  EXPECT_EQ(talvosys.nestingLevel, 0);
  ok = -1;
  // e8 lies on the eighth level, the deepest one the search still has to reach.
  check4elements(nullptr, library_.c_str(), "e8", &ok);
  EXPECT_EQ(ok, 0);
}

}  // namespace
