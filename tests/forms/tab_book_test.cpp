// The TabBook on a real Motif top level: the new-page callbacks around a
// page change (and a refused one), the pages it manages, the public
// functions, the geometry of tabs, clip and pages, and the errors for
// wrong children and wrong widgets (in child processes).
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_error.h"
#include "qm_tabbook.h"

#include <X11/IntrinsicP.h>
#include <X11/extensions/XTest.h>
#include <Xm/BulletinB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <string>
#include <vector>

namespace {

// One callback's data, copied out of the toolkit's struct so a test can compare it after the
// callback has returned. Page numbers start at 1, and 0 as the previous page means there was none;
// the tab is null when the first layout picks the page.
struct Call {
  int reason, previous, next;
  Widget tab;
};

// Handed to the notebook by address as client data, so it must stay in place while callbacks can
// still run.
struct Recorder {
  std::vector<Call> calls;
  bool refuse = false;
};

// Logs the call before deciding about the refusal, so a refused change still leaves one entry.
// Only the changing call is cancelled; the later one comes when the page has already been
// switched.
void record(Widget, XtPointer client, XtPointer data) {
  auto* recorder = static_cast<Recorder*>(client);
  auto* call = static_cast<XcgTabBookCallbackStruct*>(data);
  recorder->calls.push_back({call->reason, call->previousPage, call->newPage, call->tab});
  if (recorder->refuse && call->reason == XcgCR_PAGE_CHANGING) call->cancel = 1;
}

// Tabs are compared by widget identity, not by name. EXPECT_EQ needs this operator for the Call
// literals below.
bool operator==(const Call& a, const Call& b) {
  return a.reason == b.reason && a.previous == b.previous && a.next == b.next && a.tab == b.tab;
}

class TabBook : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    top_ = talvo_test::openFrameTopLevel("talvo", 600, 400);
    form_ = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth, 600, XmNheight,
                                    400, nullptr);
    ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return talvo_test::isViewable(top_); }, 10000));
  }

  // Three tabs, each followed by its page (a form).
  Widget threePages(bool autoManage = true) {
    // The notebook is returned unmanaged, so a test can act on it before its first layout and
    // choose when that happens.
    Widget notebook = qmVw_NotebookManager(form_, record, &recorder_);
    XtVaSetValues(notebook, XcgNautoManage, autoManage ? True : False, nullptr);
    for (const char* label : {"Eins", "Zwei", "Drei"}) {
      // Tabs and pages are paired by creation order: the button for "Drei" comes third, so it
      // belongs to pages_[2] and page number 3.
      qmVw_NotebookButton(notebook, label);
      Widget page = XtVaCreateWidget("page", xmFormWidgetClass, notebook, XmNwidth, 200,
                                     XmNheight, 100, nullptr);
      // The label has the same name as the tab, but it sits inside the page. A lookup by plain
      // name matches direct children only, so tab() still finds the button.
      XtVaCreateManagedWidget(label, xmLabelWidgetClass, page, nullptr);
      XtManageChild(page);
      pages_.push_back(page);
    }
    return notebook;
  }
  Widget tab(Widget notebook, const char* name) {
    return XtNameToWidget(notebook, name);
  }
  // Runs the button's activate callbacks directly, with no server event. The change is complete on
  // return, so callers can check at once without pumping events.
  static void press(Widget tab) {
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(tab, XmNactivateCallback, &call);
  }
  // Entries follow pages_, so {false, false, true} means only page 3 is managed. This is the
  // managed flag, not whether the window is mapped.
  std::vector<bool> managed() const {
    std::vector<bool> result;
    for (Widget page : pages_) result.push_back(XtIsManaged(page));
    return result;
  }

  Widget top_ = nullptr;
  Widget form_ = nullptr;
  Recorder recorder_;
  std::vector<Widget> pages_;
};

// A tab is clicked through XTEST: on an X server of its own, where no other
// test's window covers the tab row.
class TabBookOnOwnDisplay : public TabBook {
 protected:
  // Built with the fixture object, thus before SetUp opens the top level.
  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(TabBook, PagesChangeBetweenTheTwoCallbacks) {
  Widget notebook = threePages();
  EXPECT_STREQ(XtName(notebook), "tab_manager");
  EXPECT_STREQ(XtName(XtParent(pages_[0])), "TabBookClip") << "pages live in the clip";
  XtManageChild(notebook);
  ASSERT_EQ(recorder_.calls.size(), 1u) << "the first change of the managed set announces page 1";
  // 202 is the changing reason, the one record() can cancel. No page was active and no tab was
  // involved, hence 0 and a null tab, and no 203 follows.
  EXPECT_EQ(recorder_.calls[0], (Call{202, 0, 1, nullptr}));
  EXPECT_EQ(managed(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(XcgTabBookGetActivePageWidget(notebook), pages_[0]);

  recorder_.calls.clear();
  Widget third = tab(notebook, "Drei");
  press(third);
  ASSERT_EQ(recorder_.calls.size(), 2u);
  // Both calls carry the same numbers and tab, from page 1 to page 3; only the reason tells before
  // from after.
  EXPECT_EQ(recorder_.calls[0], (Call{202, 1, 3, third}));
  EXPECT_EQ(recorder_.calls[1], (Call{203, 1, 3, third}));
  EXPECT_EQ(managed(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(XcgTabBookGetActivePage(notebook), 3);
  EXPECT_EQ(XcgTabBookGetActivePageWidget(notebook), pages_[2]);

  recorder_.calls.clear();
  press(third);
  EXPECT_TRUE(recorder_.calls.empty()) << "the active tab again changes nothing";

  recorder_.refuse = true;
  // The cancel set in record() must leave both the active number and the managed pages as they
  // were, here on page 3.
  press(tab(notebook, "Eins"));
  ASSERT_EQ(recorder_.calls.size(), 1u) << "a refused change skips the second call";
  EXPECT_EQ(recorder_.calls[0].reason, 202);
  EXPECT_EQ(XcgTabBookGetActivePage(notebook), 3);
  EXPECT_EQ(managed(), (std::vector<bool>{false, false, true}));
  recorder_.refuse = false;

  recorder_.calls.clear();
  EXPECT_EQ(XcgTabBookSetActivePage(notebook, 2, 1), 1);
  EXPECT_TRUE(recorder_.calls.empty()) << "bit 0: no callbacks";
  EXPECT_EQ(managed(), (std::vector<bool>{false, true, false}));
  // With three pages the valid numbers are 1 to 3. Either side of that returns 0, keeps page 2 and
  // runs no callback.
  EXPECT_EQ(XcgTabBookSetActivePage(notebook, 4, 0), 0);
  EXPECT_EQ(XcgTabBookSetActivePage(notebook, 0, 0), 0);
  EXPECT_EQ(XcgTabBookGetActivePage(notebook), 2);
  EXPECT_TRUE(recorder_.calls.empty());

  // Through the resource: the callbacks run as for a pressed tab.
  XtVaSetValues(notebook, XcgNactivePage, 1, nullptr);
  ASSERT_EQ(recorder_.calls.size(), 2u);
  // No button was pressed, yet the call names the tab that belongs to the new page.
  EXPECT_EQ(recorder_.calls[1], (Call{203, 2, 1, tab(notebook, "Eins")}));
  EXPECT_EQ(managed(), (std::vector<bool>{true, false, false}));
}

TEST_F(TabBook, TheNotebookPagesOfAWidgetAreShownOuterFirst) {
  Widget outer = threePages();
  // The inner notebook gets no callback, so the recorder sees and refuses changes of the outer one
  // only.
  Widget inner = qmVw_NotebookManager(pages_[1], nullptr, nullptr);
  Widget deep = nullptr;  // on the middle page of the middle page
  for (const char* label : {"Innen1", "Innen2", "Innen3"}) {
    qmVw_NotebookButton(inner, label);
    Widget page = XtVaCreateWidget("innerpage", xmFormWidgetClass, inner, XmNwidth, 100,
                                   XmNheight, 50, nullptr);
    Widget shown = XtVaCreateManagedWidget(label, xmLabelWidgetClass, page, nullptr);
    // The second inner page is chosen because the inner notebook starts on its first, so it too
    // has to change.
    if (deep == nullptr && std::string(label) == "Innen2") deep = shown;
    XtManageChild(page);
  }
  XtManageChild(inner);
  XtManageChild(outer);
  ASSERT_EQ(XcgTabBookGetActivePage(outer), 1);

  // The result counts the notebooks that changed page: outer 1 to 2 and inner 1 to 2 give 2.
  EXPECT_EQ(qmVw_ShowNotebookPagesOf(deep), 2);
  EXPECT_EQ(XcgTabBookGetActivePage(outer), 2);
  EXPECT_EQ(XcgTabBookGetActivePage(inner), 2);
  EXPECT_EQ(managed(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(qmVw_ShowNotebookPagesOf(deep), 0) << "shown already";
  EXPECT_EQ(qmVw_ShowNotebookPagesOf(form_), 0) << "in no notebook";

  // Only the outer notebook goes back to page 1. The inner one stays on page 2, so the next call
  // has just the outer change to attempt.
  press(tab(outer, "Eins"));
  recorder_.refuse = true;
  EXPECT_EQ(qmVw_ShowNotebookPagesOf(deep), 0) << "the outer change was refused";
  EXPECT_EQ(XcgTabBookGetActivePage(outer), 1);
}

TEST_F(TabBook, WithoutAutoManageEveryPageStaysManaged) {
  Widget notebook = threePages(false);
  XtManageChild(notebook);
  // The managed flags can't show the active page in this mode, so the number is checked
  // separately.
  press(tab(notebook, "Zwei"));
  EXPECT_EQ(XcgTabBookGetActivePage(notebook), 2);
  EXPECT_EQ(managed(), (std::vector<bool>{true, true, true}));
}

TEST_F(TabBook, BeforeTheFirstLayoutANumberIsOnlyStored) {
  Widget notebook = threePages();
  EXPECT_EQ(XcgTabBookSetActivePage(notebook, 2, 0), 1);
  // The range is checked even before layout: 5 is rejected and the stored 2 survives, as the first
  // announcement below shows.
  EXPECT_EQ(XcgTabBookSetActivePage(notebook, 5, 0), 0);
  EXPECT_EQ(XcgTabBookMapPage(notebook, 1, False), 0) << "no layout yet";
  EXPECT_TRUE(recorder_.calls.empty());
  XtManageChild(notebook);
  ASSERT_EQ(recorder_.calls.size(), 1u);
  // The stored number replaces the default first page, and the earlier call with flag 0 is
  // announced only now, as a change from 0 to 2.
  EXPECT_EQ(recorder_.calls[0], (Call{202, 0, 2, nullptr}));
  EXPECT_EQ(managed(), (std::vector<bool>{false, true, false}));
  // The tab windows have to exist and be mapped before unmapping one proves anything.
  talvo_test::settle(top_);
  EXPECT_EQ(XcgTabBookMapPage(notebook, 3, False), 1);
  XWindowAttributes attributes{};
  // This query waits for the server's reply, so an unmap sent earlier on the same connection has
  // taken effect. It looks at the tab's window, since page 3 is not the active page anyway.
  XGetWindowAttributes(XtDisplay(notebook), XtWindow(tab(notebook, "Drei")), &attributes);
  EXPECT_EQ(attributes.map_state, IsUnmapped);
  EXPECT_EQ(XcgTabBookMapPage(notebook, 3, True), 1);
  EXPECT_EQ(XcgTabBookMapPage(notebook, 4, True), 0);
}

// A real click on a tab changes the page.
TEST_F(TabBookOnOwnDisplay, AClickOnATabShowsItsPage) {
  // Held to the end of the test, because the fake events move the display's one pointer.
  talvo_test::PointerLock lock;
  Widget notebook = threePages();
  XtManageChild(notebook);
  talvo_test::settle(top_);
  Widget second = tab(notebook, "Zwei");
  // A click before the tab is viewable would land on whatever window is there instead.
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return talvo_test::isViewable(second); }, 10000));
  Display* display = XtDisplay(second);
  Window child = 0;
  int x = 0, y = 0;
  // Fake motion takes root window coordinates, so the tab's centre is translated first.
  XTranslateCoordinates(display, XtWindow(second), DefaultRootWindow(display),
                        second->core.width / 2, second->core.height / 2, &x, &y, &child);
  XTestFakeMotionEvent(display, -1, x, y, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  // A push button activates on release, so the release must follow over the same tab.
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
  // The click travels through the server and comes back as events, so the change has to be waited
  // for, unlike with press().
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return XcgTabBookGetActivePage(notebook) == 2; },
                                    10000));
  EXPECT_EQ(managed(), (std::vector<bool>{false, true, false}));
}

TEST_F(TabBook, TabsPagesAndClipAreLaidOut) {
  Widget board = XtVaCreateManagedWidget("board", xmBulletinBoardWidgetClass, form_,
                                         XmNresizePolicy, XmRESIZE_ANY, XmNmarginWidth, 0,
                                         XmNmarginHeight, 0, nullptr);
  // Without auto-management both pages stay managed, so one layout gives the geometry of both.
  Widget notebook = XtVaCreateWidget("book", xcgTabBookWidgetClass, board, XcgNautoManage, False,
                                     nullptr);
  qmVw_NotebookButton(notebook, "Erste");
  Widget stretched = XtVaCreateManagedWidget("stretched", xmFormWidgetClass, notebook,
                                             XcgNresizeChild, 3, XcgNanchorChild, 0, nullptr);
  qmVw_NotebookButton(notebook, "Zweite Seite");
  Widget fixed = XtVaCreateManagedWidget("fixed", xmFormWidgetClass, notebook, XcgNresizeChild, 0,
                                         XcgNanchorChild, 4, XmNresizePolicy, XmRESIZE_NONE,
                                         XmNwidth, 50, XmNheight, 40, nullptr);
  Widget first = XtNameToWidget(notebook, "Erste");
  // Asked before the notebook is managed, so this is the tab's own wish, not a size the layout
  // gave it.
  XtWidgetGeometry preferred{};
  XtQueryGeometry(first, nullptr, &preferred);
  XtManageChild(notebook);
  talvo_test::settle(top_);

  Widget second = XtNameToWidget(notebook, "Zweite Seite");
  EXPECT_EQ(first->core.x, 2);
  // The second tab's place follows from the first one's preferred width: a width of 60 puts it at
  // 70, where 2 is the left margin and 8 the gap.
  EXPECT_EQ(second->core.x, preferred.width + 10);
  EXPECT_EQ(first->core.y, 2);
  EXPECT_EQ(second->core.y, 2);
  EXPECT_EQ(first->core.height, second->core.height) << "every tab as high as the tallest";

  // The bottom edge of the tab row. With tabs 25 high, row is 27 and the notebook becomes 308 by
  // 235; 4 pixels on each side of the clip leave 300 by 200, starting at y 31.
  const int row = second->core.height + 2;
  XtResizeWidget(notebook, 308, static_cast<Dimension>(row + 208), 0);
  Widget clip = XtParent(stretched);
  EXPECT_EQ(clip->core.x, 4);
  EXPECT_EQ(clip->core.y, row + 4);
  EXPECT_EQ(clip->core.width, 300);
  EXPECT_EQ(clip->core.height, 200);
  // The stretched page is one pixel larger than the clip on every side, 302 by 202 around 300 by
  // 200, so its outermost pixels are cut off by the clip's window.
  EXPECT_EQ(stretched->core.x, -1);
  EXPECT_EQ(stretched->core.y, -1);
  EXPECT_EQ(stretched->core.width, 302);
  EXPECT_EQ(stretched->core.height, 202);
  // The fixed page keeps its 50 by 40 at the clip's top left corner, however large the clip is.
  EXPECT_EQ(fixed->core.x, 0);
  EXPECT_EQ(fixed->core.y, 0);
  EXPECT_EQ(fixed->core.width, 50);
  EXPECT_EQ(fixed->core.height, 40);
}

TEST_F(TabBook, WithoutPagesTheNotebookIsItsTabRowAndMargin) {
  Widget board = XtVaCreateManagedWidget("board", xmBulletinBoardWidgetClass, form_,
                                         XmNresizePolicy, XmRESIZE_ANY, nullptr);
  Widget notebook = XtVaCreateWidget("book", xcgTabBookWidgetClass, board, nullptr);
  qmVw_NotebookButton(notebook, "Klein");
  // The line break makes this tab the taller one and is also part of its widget name, so the
  // lookup below must repeat it.
  qmVw_NotebookButton(notebook, "Hoch\nzweizeilig");
  XtManageChild(notebook);
  talvo_test::settle(top_);
  Widget tall = XtNameToWidget(notebook, "Hoch\nzweizeilig");
  ASSERT_NE(tall, nullptr);
  XtWidgetGeometry preferred{};
  XtQueryGeometry(tall, nullptr, &preferred);
  // Two pixels above the tabs and two below: a tall tab of 40 gives a notebook of 44, with no
  // space kept for a clip.
  EXPECT_EQ(notebook->core.height, preferred.height + 4);
}

TEST_F(TabBook, WrongChildrenAndWrongWidgetsEndTheProcess) {
  // Run in a child process because the expected outcome ends the process, which would otherwise
  // stop the whole test run.
  const auto child = talvo_test::runInChild([&] {
    Widget notebook = qmVw_NotebookManager(form_, nullptr, nullptr);
    // A label is neither a button nor a manager, so creating it must already fail.
    XtVaCreateManagedWidget("text", xmLabelWidgetClass, notebook, nullptr);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_NE(child.status, 0);
  EXPECT_NE(child.err.find("TabBook: Only Buttons and manager widgets may be children of TabBook"),
            std::string::npos)
      << child.err;

  using Probe = void (*)(Widget);
  // Each public function gets a form in place of a notebook, one per child process, since the
  // first failure ends that process.
  const Probe probes[] = {
      [](Widget w) { XcgTabBookSetActivePage(w, 1, 0); },
      [](Widget w) { XcgTabBookGetActivePage(w); },
      [](Widget w) { XcgTabBookGetActivePageWidget(w); },
      [](Widget w) { XcgTabBookMapPage(w, 1, True); },
  };
  for (Probe probe : probes) {
    const auto crashed = talvo_test::runInChild([&] {
      // With this set, the abort (signal 6) is reported on standard output and the child exits
      // with status 9 instead of being killed by the signal.
      qm_SetErrorSignal();
      probe(form_);
      // Printed only if the probe comes back, so its absence from the output proves that the call
      // did not return.
      std::printf("returned\n");
    });
    ASSERT_TRUE(crashed.exited) << "signal " << crashed.signal;
    EXPECT_EQ(crashed.status, 9);
    EXPECT_NE(crashed.out.find("Processing signal 6"), std::string::npos) << crashed.out;
    EXPECT_EQ(crashed.out.find("returned"), std::string::npos);
  }
}

}  // namespace
