// The directory chooser: the tree read below a start folder on disk
// (hidden folders, links back up, missing folders, the limits of one
// listing and of 128 levels) and the outline of buttons on the test
// display, pressed as a user would.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_choosers.h"
#include "qm_frame.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_view.h"

#include <Xm/Container.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace directory_chooser_test {

using talvo_test::contains;
using talvo_test::traceMark;
using talvo_test::traceSince;

// S holding l1/l2, the hidden .h/x and the link l1/up back to S.
std::string makeTree() {
  const std::string start = talvo_test::workPath("S");
  std::filesystem::create_directories(start + "/l1/l2");
  std::filesystem::create_directories(start + "/.h/x");
  // A reader that followed this link would go round S/l1/up/l1/up without end, so the tree must
  // show "up" as a node and stop there.
  std::filesystem::create_directory_symlink(start, start + "/l1/up");
  // A plain file beside the folders; it must not appear in the expected nodes.
  talvo_test::writeFile(start + "/datei", "keine Ebene");
  return start;
}

// The part of a DirectoryTreeNode the tests compare. `parent` is an index into the same vector, -1
// for a folder directly below the start; the defaulted comparison lets EXPECT_EQ check whole
// trees, order included.
struct Node {
  std::string name;
  int parent;
  bool link;
  bool operator==(const Node&) const = default;
};

std::vector<Node> nodesOf(const std::vector<DirectoryTreeNode>& tree) {
  std::vector<Node> nodes;
  for (const DirectoryTreeNode& node : tree) nodes.push_back({node.name, node.parent, node.link});
  return nodes;
}

TEST(DirectoryTree, HiddenFoldersAreLeftOutAndLinksAreNotEntered) {
  const std::string start = makeTree();
  // The start folder has no entry of its own: l1 has index 0 and parent -1, while l2 and up name
  // index 0 as their parent.
  EXPECT_EQ(nodesOf(qm_ReadDirectoryTree(start)),
            (std::vector<Node>{{"l1", -1, false}, {"l2", 0, false}, {"up", 0, true}}));
  // The mark is taken before the call, so that the check sees only messages written from here on.
  const std::size_t mark = traceMark();
  EXPECT_TRUE(qm_ReadDirectoryTree(start + "/fehlt").empty());
  EXPECT_TRUE(contains(traceSince(mark), "Pfad [" + start + "/fehlt] nicht vorhanden"));
}

TEST(DirectoryTree, OneListingAndLevelLimitsLeaveTheRestOut) {
  const std::string wide = talvo_test::workPath("breit");
  for (int i = 0; i < 4100; ++i) {
    char name[16];
    // The zero padding makes the order by name the order by number, on which the check of the last
    // listed name below rests.
    std::snprintf(name, sizeof name, "/d%04d", i);
    std::filesystem::create_directories(wide + name);
  }
  std::size_t mark = traceMark();
  const std::vector<DirectoryTreeNode> listed = qm_ReadDirectoryTree(wide);
  // Of the 4100 folders d0000 to d4099, 4095 fit beside "..", so d4094 is the last one listed and
  // d4095 to d4099 are the 5 entries the message counts.
  EXPECT_EQ(listed.size(), 4095u) << "4096 names of the listing, \"..\" among them";
  EXPECT_EQ(listed.back().name, "d4094");
  EXPECT_TRUE(contains(traceSince(mark), "kein Platz für 5 weitere Einträge")) << traceSince(mark);

  std::string deep = talvo_test::workPath("tief");
  const std::string top = deep;
  // One-letter names keep the path short: 130 levels add only 260 characters.
  for (int level = 0; level < 130; ++level) deep += "/e";
  std::filesystem::create_directories(deep);
  mark = traceMark();
  const std::vector<DirectoryTreeNode> levels = qm_ReadDirectoryTree(top);
  EXPECT_EQ(levels.size(), static_cast<std::size_t>(kDirectoryTreeLevels - 1)) << "below the root";
  EXPECT_TRUE(contains(traceSince(mark), "mehr als 128 Ebenen"));
}

// --- The window ---------------------------------------------------------------------

int routineCalls = 0;
// The chooser takes a plain function, which cannot capture the fixture, so its calls are recorded
// in globals that SetUp resets for each test.
std::string routinePath;
int chosen(Widget, ViewRecord*, XtPointer path) {
  ++routineCalls;
  routinePath = static_cast<const char*>(path);
  return 0;
}

class DirectoryChooser : public ::testing::Test {
 protected:
  // The tree's nodes are clicked: on an X server of its own, where no other
  // test's window covers them or takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    modul_init_mode = 1;
    qmCAD_ResetSystemIniParameter();
    top_ = talvo_test::openMainFormTopLevel("talvo", 500, 400);
    ASSERT_NE(top_, nullptr);
    routineCalls = 0;
    routinePath.clear();
  }
  void TearDown() override {
    // The loop variable is a reference, so qm_FreeCBMemory gets the address of the array's own
    // slot. Slots no test used are still null and are skipped.
    for (ViewRecord*& view : views_)
      if (view != nullptr) qm_FreeCBMemory(&view);
  }

  // Opens the chooser on a fresh view. Each call takes the next slot of views_, so a test may call
  // it at most four times. Failures are reported with EXPECT because ASSERT cannot leave a
  // function that returns a value.
  ViewRecord* ask(const std::string& start) {
    ViewRecord*& view = views_[used_++];
    EXPECT_TRUE(qm_AllocCBMemory(&view, nullptr, "DirectoryChooser"));
    std::vector<char> buffer(start.begin(), start.end());
    // The zero fill terminates the text, which holds as long as the start path is shorter than
    // 1280 characters.
    buffer.resize(1280, '\0');
    qm_AskDir(top_, "Verzeichnis wählen", buffer.data(), chosen, view);
    EXPECT_EQ(std::string(buffer.data()), start) << "the start folder stays as it was";
    return view;
  }

  // The nodes of the view's outline, in creation order.
  static std::vector<Widget> nodes(ViewRecord* view) {
    std::vector<Widget> found;
    // Visits a widget before its children, depth first. A std::function is needed because the
    // lambda calls itself by name.
    std::function<void(Widget)> walk = [&](Widget widget) {
      // Push buttons outside the outline, whose parent is no container, are left out. The test for
      // a push button comes first, so XtParent is asked only for buttons.
      if (XmIsPushButton(widget) && XmIsContainer(XtParent(widget))) found.push_back(widget);
      // Only composites have the children resources; for other widgets the walk ends here.
      if (!XtIsComposite(widget)) return;
      WidgetList children = nullptr;
      Cardinal count = 0;
      // The list belongs to the widget and must not be freed.
      XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
      for (Cardinal i = 0; i < count; ++i) walk(children[i]);
    };
    walk(view->shell);
    return found;
  }
  static std::string label(Widget node) { return talvo_test::labelText(node); }
  // The outline's hierarchy is held in XmNentryParent, not in the widget tree, where the nodes are
  // children of the container. The root node yields null.
  static Widget parentOf(Widget node) {
    Widget parent = nullptr;
    XtVaGetValues(node, XmNentryParent, &parent, nullptr);
    return parent;
  }
  static void press(Widget button) {
    // Calls the callbacks directly, so their effects can be checked as soon as this returns. The
    // zeroed structure carries no X event.
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(button, XmNactivateCallback, &call);
  }

  Widget top_ = nullptr;
  ViewRecord* views_[4] = {};
  int used_ = 0;
};

TEST_F(DirectoryChooser, PressingANodeAnswersItsPathAndClosesItCancelEmptiesIt) {
  talvo_test::PointerLock lock;
  const std::string start = makeTree();
  ViewRecord* view = ask(start);
  ASSERT_NE(view->shell, nullptr);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return talvo_test::isViewable(view->shell); }, 5000));
  char* title = nullptr;
  XtVaGetValues(view->shell, XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, "Verzeichnis wählen");
  const std::vector<Widget> shown = nodes(view);
  // The start folder has a button of its own here, in addition to the three nodes of the tree.
  ASSERT_EQ(shown.size(), 4u);
  std::vector<std::string> labels;
  for (Widget node : shown) labels.push_back(label(node));
  EXPECT_EQ(labels, (std::vector<std::string>{start, "l1", "l2", "up"}));
  EXPECT_EQ(parentOf(shown[0]), nullptr);
  EXPECT_EQ(parentOf(shown[2]), shown[1]);
  EXPECT_EQ(parentOf(shown[3]), shown[1]) << "the link is a node with nothing below";

  press(shown[2]);
  EXPECT_EQ(routineCalls, 1);
  // The path is that of the pressed node l2 with its parent l1 below the start; the routine and
  // the view's answer both receive it.
  EXPECT_EQ(routinePath, start + "/l1/l2");
  EXPECT_EQ(std::string(view->answerText), start + "/l1/l2");
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !talvo_test::isViewable(view->shell); }, 5000))
      << "the chooser stays after the choice";

  // Asked again: "Abbruch" empties the answer and closes it.
  qm_AskDir(top_, "Noch einmal", const_cast<char*>(start.c_str()), chosen, view);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return talvo_test::isViewable(view->shell); }, 5000));
  ASSERT_NE(view->buttons[2].widget, nullptr);
  press(view->buttons[2].widget);
  // The count is still 1 from the first choice: cancelling does not call the routine.
  EXPECT_EQ(routineCalls, 1);
  EXPECT_STREQ(view->answerText, "");
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !talvo_test::isViewable(view->shell); }, 5000));

  // Asked again with the same view: the tree as it was, only raised.
  std::filesystem::create_directory(start + "/neu");
  qm_AskDir(top_, "Wieder", const_cast<char*>(start.c_str()), chosen, view);
  // Reading the disk again would give five nodes, with "neu" among them.
  EXPECT_EQ(nodes(view).size(), 4u);
}

TEST_F(DirectoryChooser, AStartWithoutSubfoldersOrAMissingOneShowsOnlyTheRoot) {
  talvo_test::PointerLock lock;
  const std::string bare = talvo_test::workPath("leer");
  std::filesystem::create_directory(bare);
  ViewRecord* view = ask(bare);
  std::vector<Widget> shown = nodes(view);
  ASSERT_EQ(shown.size(), 1u);
  press(shown[0]);
  // The root answers the start path itself, with nothing appended.
  EXPECT_EQ(routinePath, bare);

  // A second view is needed, since a view asked again keeps the outline it already has.
  ViewRecord* missing = ask(bare + "/fehlt");
  shown = nodes(missing);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(label(shown[0]), bare + "/fehlt");
}

}  // namespace directory_chooser_test
