// Tests of the menu state functions on a menu bar built on the test
// display: showing and hiding, toggle state, labels and highlight,
// sensitivity, and the look-ups by widget name and command number.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <X11/Intrinsic.h>
#include <Xm/Form.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

MenuDescription* stateMenu = nullptr;
// Client data of the entries whose callback ran. Every item built here, waiting panes included,
// registers the same recorder, so an empty vector at the end of a test shows that no state change
// ran an item's callback.
std::vector<std::intptr_t> stateCalls;

void recordStateCall(Widget, XtPointer clientData, XtPointer) {
  stateCalls.push_back(reinterpret_cast<std::intptr_t>(clientData));
}

// The number travels in the pointer value itself and is cast back in recordStateCall, so the
// pointer must never be dereferenced.
XtPointer command(std::intptr_t value) { return reinterpret_cast<XtPointer>(value); }

class MenuState : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    setProgrammName("menustatetest");
    talvosys.ICON_SIZE = 16;
    top_ = talvo_test::openFrameTopLevel("menustatetest", 400, 300);
    Widget form = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth, 400,
                                          XmNheight, 300, nullptr);
    qmWidget_MainForm = form;
    // Both variables have file scope and outlive the fixture object, so what the previous test
    // left is dropped here.
    stateMenu = nullptr;
    stateCalls.clear();
    // A fatal failure in SetUp keeps the test body from running, so no test indexes a description
    // that was not allocated.
    ASSERT_EQ(qmPm_AllocMem(&stateMenu, "menu state test"), 1);
    describe(stateMenu, form);
    settle();
  }

  // A menu with a toggle, four history items and an item sharing the
  // toggle's name, built into `form`.
  static void describe(MenuDescription* d, Widget form) {
    // The order of the calls fixes the entry numbers the tests use as bare indices: 2 is the
    // toggle, 3 to 6 are history_1 to history_4, 7 is the second "ortho_disp_toggle". An item
    // added in between shifts them all.
    qmPm_Init(form, d);
    qmPm_OpenMain(nullptr, "1111", "Ansicht", 'A', "ansicht_menu", d, nullptr, nullptr);
    qmPm_AddTogl(nullptr, "1111", "Ortho", 'O', nullptr, nullptr, recordStateCall, command(5),
                 "ortho_disp_toggle", d, nullptr, nullptr);
    // For i = 3 this gives the label "Zuletzt 3", command 1003 and the name "history_3" at entry
    // 5. The label and name strings exist only until the end of each call.
    for (int i = 1; i <= 4; ++i)
      qmPm_AddItem(nullptr, "1111", ("Zuletzt " + std::to_string(i)).c_str(), 0, nullptr, nullptr,
                   recordStateCall, command(1000 + i), ("history_" + std::to_string(i)).c_str(),
                   d, nullptr, nullptr);
    // Repeats both the name and command 5 of the toggle, so a look-up that took the last match
    // would return entry 7 or "Zweites Ortho" and fail the tests.
    qmPm_AddItem(nullptr, "1111", "Zweites Ortho", 0, nullptr, nullptr, recordStateCall,
                 command(5), "ortho_disp_toggle", d, nullptr, nullptr);
    qmPm_CloseMain(d);
    qmPm_FinishPulldown(nullptr, d);
  }

  void settle() { talvo_test::settle(top_); }

  // XtVaGetValues writes through the pointer with the size of the resource, so the variable must
  // be a Dimension, and a Position for XmNy below.
  static Dimension heightOf(Widget widget) {
    Dimension height = 0;
    XtVaGetValues(widget, XmNheight, &height, nullptr);
    return height;
  }

  static Position yOf(Widget widget) {
    Position y = 0;
    XtVaGetValues(widget, XmNy, &y, nullptr);
    return y;
  }

  Widget top_ = nullptr;
};

TEST_F(MenuState, NamesFindTheFirstEntryCarryingThem) {
  EXPECT_EQ(_GetMenuItemWidget("ortho_disp_toggle"), stateMenu->widget[2]);
  EXPECT_EQ(_GetMenuItemWidget("history_3"), stateMenu->widget[5]);
  // Names are compared with their case, so the capital H finds nothing.
  EXPECT_EQ(_GetMenuItemWidget("History_3"), nullptr);
  EXPECT_EQ(_GetMenuItemWidget(nullptr), nullptr);
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 5, 0), "Ortho");
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 1002, 1), "Zuletzt 2");
  // A command without an entry yields an empty string, not null; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 0, 0), "");
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, -5, 0), "");
}

TEST_F(MenuState, UnknownNamesChangeNothing) {
  // The cast gives both list elements the type const char*; with a bare nullptr the type of the
  // list could not be deduced.
  for (const char* name : {"fillcolor_disp_toggle", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name != nullptr ? name : "(null)");
    qmPm_ItemSelect(name, 1);
    qmPm_ItemVisible(name, 0);
    qmPm_ItemLabel(name, "neu", qm_GetButtonFont());
    qmPm_ItemHighlight(name, 1);
    qmPm_ItemEnable(name, 0);
    EXPECT_FALSE(qmPm_GetItemSelection(name));
    EXPECT_EQ(qmPm_IsItemVisible(name), 0);
    EXPECT_STREQ(qmPm_GetItemLabel(name, qm_GetButtonFont()), "");
  }
  // An entry whose name is known but has no widget (a separator skipped).
  static char name[] = "ohne_widget";
  // Entry 1 is borrowed from the live description and put back below. The checks in between are
  // EXPECTs, which do not leave the test, so a failure still reaches the restoring lines.
  char* savedName = LastPM->widgetName[1];
  Widget savedWidget = LastPM->widget[1];
  LastPM->widgetName[1] = name;
  LastPM->widget[1] = nullptr;
  EXPECT_EQ(qmPm_IsItemVisible("ohne_widget"), 0);
  EXPECT_EQ(_GetMenuItemWidget("ohne_widget"), nullptr);
  LastPM->widgetName[1] = savedName;
  LastPM->widget[1] = savedWidget;
  // Enabling with 0 under an unknown name must not have greyed out any of the real items.
  for (int entry = 2; entry <= 7; ++entry) EXPECT_TRUE(XtIsSensitive(stateMenu->widget[entry]));
  EXPECT_TRUE(stateCalls.empty());
}

TEST_F(MenuState, HidingAndShowingKeepTheRowHeight) {
  Widget history3 = stateMenu->widget[5];
  const Dimension rowHeight = heightOf(history3);
  // With a height of 0 the check for the closed gap would hold even if nothing had moved.
  ASSERT_GT(rowHeight, 0);
  // Entry 6 is history_4, the row directly under the hidden one. With rows 20 high and history_4
  // at 60, it must stand at 40 once history_3 is hidden.
  const Position below = yOf(stateMenu->widget[6]);
  EXPECT_EQ(qmPm_IsItemVisible("history_3"), 1);
  qmPm_ItemVisible("history_3", 0);
  settle();
  EXPECT_EQ(qmPm_IsItemVisible("history_3"), 0);
  EXPECT_EQ(qmPm_IsItemVisible("history_4"), 1);
  EXPECT_EQ(yOf(stateMenu->widget[6]), below - rowHeight);  // the gap is closed
  qmPm_ItemVisible("history_3", 1);
  settle();
  EXPECT_EQ(qmPm_IsItemVisible("history_3"), 1);
  EXPECT_EQ(heightOf(history3), rowHeight);
}

TEST_F(MenuState, SelectingAToggleRunsNoCallback) {
  qmPm_ItemSelect("ortho_disp_toggle", 1);
  EXPECT_TRUE(qmPm_GetItemSelection("ortho_disp_toggle"));
  // Asks the widget itself as well, so the answer by name cannot merely repeat a remembered value.
  EXPECT_TRUE(XmToggleButtonGetState(stateMenu->widget[2]));
  qmPm_ItemSelect("ortho_disp_toggle", 0);
  EXPECT_FALSE(qmPm_GetItemSelection("ortho_disp_toggle"));
  // A push button has no toggle state.
  qmPm_ItemSelect("history_1", 1);
  EXPECT_FALSE(qmPm_GetItemSelection("history_1"));
  settle();
  EXPECT_TRUE(stateCalls.empty());
}

TEST_F(MenuState, LabelsHighlightAndEnable) {
  EXPECT_STREQ(qmPm_GetItemLabel("history_1", qm_GetButtonFont()), "Zuletzt 1");

  qmPm_ItemLabel("history_1", "plan.tlv\nzweite Zeile", qm_GetNormalFont());
  // The label is read back for a given font: text set in another font comes back as "". The line
  // break survives the round trip.
  EXPECT_STREQ(qmPm_GetItemLabel("history_1", qm_GetNormalFont()), "plan.tlv\nzweite Zeile");
  // Relabelling changes only what the widget shows. The description, and with it the look-up by
  // command number, keeps the text given when the item was added.
  EXPECT_STREQ(stateMenu->label[3], "Zuletzt 1");
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 1001, 0), "Zuletzt 1");
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 999, 0), "");

  // Highlighting moves the text from the button font to the huge font, so exactly one of the two
  // queries returns it; switching it off reverses that.
  qmPm_ItemHighlight("history_2", 1);
  EXPECT_STREQ(qmPm_GetItemLabel("history_2", qm_GetHugeFont()), "Zuletzt 2");
  EXPECT_STREQ(qmPm_GetItemLabel("history_2", qm_GetButtonFont()), "");
  qmPm_ItemHighlight("history_2", 0);
  EXPECT_STREQ(qmPm_GetItemLabel("history_2", qm_GetButtonFont()), "Zuletzt 2");
  EXPECT_STREQ(qmPm_GetItemLabel("history_2", qm_GetHugeFont()), "");

  qmPm_ItemEnable("history_4", 0);
  EXPECT_FALSE(XtIsSensitive(stateMenu->widget[6]));
  qmPm_ItemEnable("history_4", 1);
  EXPECT_TRUE(XtIsSensitive(stateMenu->widget[6]));
}

TEST_F(MenuState, LookUpsFollowTheBarBuiltLast) {
  MenuDescription* other = nullptr;
  ASSERT_EQ(qmPm_AllocMem(&other, "menu state test"), 1);
  static MenuDescription* keep = nullptr;  // reachable for the leak check
  keep = other;
  qmPm_Init(qmWidget_MainForm, other);
  qmPm_OpenMain(nullptr, "1111", "Navigation", 0, nullptr, other, nullptr, nullptr);
  qmPm_AddItem(nullptr, "1111", "Weiter", 0, nullptr, nullptr, recordStateCall, command(77),
               "weiter", other, nullptr, nullptr);
  qmPm_CloseMain(other);
  qmPm_FinishPulldown(nullptr, other);
  EXPECT_EQ(LastPM, keep);
  // The first bar still exists, but names and commands are searched only in the description built
  // last.
  EXPECT_EQ(_GetMenuItemWidget("history_1"), nullptr);
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 1001, 0), "");
  EXPECT_STREQ(GetCmdLabelFromPulldownItems(nullptr, 77, 0), "Weiter");
}

// What the entries of a description show: managed, sensitive, toggle state,
// label text with its font tags.
std::vector<std::string> shown(const MenuDescription& d) {
  std::vector<std::string> rows;
  // Entry 0 is left out; the items tests address start at 2.
  for (int entry = 1; entry < d.entryCount; ++entry) {
    Widget widget = d.widget[entry];
    if (widget == nullptr) {
      // A placeholder keeps the rows aligned with the entry numbers when two descriptions are
      // compared.
      rows.push_back("-");
      continue;
    }
    std::vector<std::string> tags;
    const std::string text = talvo_test::labelText(widget, &tags);
    // A set toggle reads "managed sensitive set Ortho" followed by its font tags in brackets. The
    // state is asked only of toggle buttons.
    std::string row = std::string(XtIsManaged(widget) ? "managed " : "hidden ") +
                      (XtIsSensitive(widget) ? "sensitive " : "insensitive ") +
                      (XmIsToggleButton(widget) && XmToggleButtonGetState(widget) ? "set " : "") +
                      text;
    for (const std::string& tag : tags) row += " [" + tag + "]";
    rows.push_back(row);
  }
  return rows;
}

TEST_F(MenuState, ChangesAskedWhileAPaneWaitsShowAsIfMadeOnItsEntries) {
  // Declared before the cases because their lambdas hold it by reference.
  const std::string path = "/home/zoë/Pläne/Haus „Süd“ › Straße";
  struct Case {
    const char* what;
    std::function<void()> changes;
  };
  const Case cases[] = {
      {"toggle set and reset", [] {
         // The last call for a name wins: the toggle ends set after 1, 0, 1, and the push button
         // history_1 stays without a state.
         qmPm_ItemSelect("ortho_disp_toggle", 1);
         qmPm_ItemSelect("history_1", 1);
         qmPm_ItemSelect("ortho_disp_toggle", 0);
         qmPm_ItemSelect("ortho_disp_toggle", 1);
       }},
      {"hidden, shown, hidden", [] {
         qmPm_ItemVisible("history_2", 0);
         qmPm_ItemVisible("history_3", 0);
         qmPm_ItemVisible("history_3", 1);
         qmPm_ItemVisible("history_4", 0);
       }},
      {"label, then highlight", [&path] {
         // Label and highlight both decide the font, so this case and the next ask for them in
         // opposite orders.
         qmPm_ItemLabel("history_1", path.c_str(), qm_GetNormalFont());
         qmPm_ItemHighlight("history_1", 1);
       }},
      {"highlight, then label", [&path] {
         qmPm_ItemHighlight("history_2", 1);
         qmPm_ItemLabel("history_2", path.c_str(), qm_GetNormalFont());
         qmPm_ItemHighlight("history_3", 1);
         qmPm_ItemHighlight("history_3", 0);
       }},
      {"disabled, enabled", [] {
         qmPm_ItemEnable("history_4", 0);
         qmPm_ItemEnable("ortho_disp_toggle", 0);
         qmPm_ItemEnable("ortho_disp_toggle", 1);
       }},
  };
  MenuDescription* made = stateMenu;
  Widget form = qmWidget_MainForm;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made at once.
    describe(made, form);
    // The changes go by name to the bar built last. They and the answers must therefore be taken
    // before the lazy bar is built, after which the same calls reach that one.
    c.changes();
    const std::vector<std::string> answers = {
        std::to_string(qmPm_GetItemSelection("ortho_disp_toggle")),
        std::to_string(qmPm_IsItemVisible("history_2")),
        std::to_string(qmPm_IsItemVisible("history_3")),
        std::to_string(qmPm_GetItemSelection("history_1"))};
    const std::vector<std::string> expected = shown(*made);

    // Lazily, the changes asked while the pane waits.
    static MenuDescription* lazy = nullptr;
    ASSERT_EQ(qmPm_AllocMem(&lazy, "menu state test"), 1);
    {
      // Lives only while the bar is described; the panes go on waiting after the scope ends, which
      // is when the changes are asked.
      const LazyMenuPanes lazyPanes;
      describe(lazy, form);
    }
    // If the entries existed already, the case would compare two bars made at once and show
    // nothing about waiting panes.
    ASSERT_EQ(lazy->widget[2], nullptr);
    c.changes();
    EXPECT_EQ(answers, (std::vector<std::string>{
                           std::to_string(qmPm_GetItemSelection("ortho_disp_toggle")),
                           std::to_string(qmPm_IsItemVisible("history_2")),
                           std::to_string(qmPm_IsItemVisible("history_3")),
                           std::to_string(qmPm_GetItemSelection("history_1"))}));
    EXPECT_EQ(lazy->widget[2], nullptr) << "an answer makes no entry";
    // Creates the entries now, and the changes asked before must show on them as they do on the
    // other bar.
    qmPm_MakeWaitingPanes(lazy);
    EXPECT_EQ(shown(*lazy), expected);
    XtDestroyWidget(lazy->menuBar);
    XtDestroyWidget(made->menuBar);
    settle();
  }
  EXPECT_TRUE(stateCalls.empty());
}

}  // namespace
