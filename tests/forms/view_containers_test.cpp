// View containers on a real Motif top level without a window manager (the
// tests play its part): opening, modal waits ended from inside the nested
// loop or by a queued answer, closing into a restore button, pending
// clears, the first-raise blink, window activation and the delete entry.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_view_fields.h"
#include "qm_frame.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using talvo_test::isViewable;
using Clock = std::chrono::steady_clock;

// Fixture for view containers. Tests build a view through qmVw_ContainerInit, add fields and close
// it with qmVw_ContainerFinish, then raise, close, delete or destroy it and check the record, the
// widgets, the trace and the count of message windows. Questions and modal waits take their
// answers from a queue, so a test must queue them before the call that asks. The main form and the
// answer queue are shared with the program code and are set up anew for each test.
class ViewContainers : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    top_ = talvo_test::openFrameTopLevel("talvo", 500, 400);
    qmWidget_MainForm = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth,
                                                500, XmNheight, 400, nullptr);
    ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(top_); }, 10000));
    ctrace(4, "ViewContainers");
    // An answer left over from an earlier test would end the first question or modal wait of this
    // one.
    qm_ClearAnswers();
  }
  // Walks all slots, as unused ones are null. The global main form is reset so that no later code
  // finds the widget of a finished test.
  void TearDown() override {
    for (ViewRecord*& view : views_)
      if (view != nullptr) qm_FreeCBMemory(&view);
    qmWidget_MainForm = nullptr;
  }

  // Returns a reference to the slot, so a test that frees its view does so through the very
  // pointer TearDown looks at. The array is fixed, which keeps these references valid but limits a
  // test to eight views.
  ViewRecord*& newView() {
    views_[used_] = nullptr;
    EXPECT_TRUE(qm_AllocCBMemory(&views_[used_], nullptr, "View_Test"));
    return views_[used_++];
  }

  // A built dialog view of the type with `textFields` editable text fields.
  ViewRecord*& builtView(short type, int textFields, bool modal = false) {
    ViewRecord*& view = newView();
    // Set before the container is initialised, so the flag is already there while the shell is
    // built.
    view->modal = modal ? 1 : 0;
    Widget form = qmVw_ContainerInit(nullptr, "Adressen", view, type);
    for (int i = 0; i < textFields; ++i) {
      // The field under construction; qmVw_AddItem below moves on to the next one, so the loop
      // sees a new field each time.
      ViewField* field = view->fields[view->lastFieldIndex];
      field->wtyp = WTYP_TEXT;
      field->editable = 1;
      field->typeLetters[0] = 'A';
      // The offset stacks the fields 30 pixels apart: the third one starts at 60.
      field->widget = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, form,
                                              XmNtopAttachment, XmATTACH_FORM,
                                              XmNtopOffset, 30 * i, nullptr);
      qmVw_AddItem(&view, "View_Test");
    }
    // The container is finished only after its last field. The shell then shows itself, so tests
    // start with a viewable view even before they call qmVw_RaiseView.
    qmVw_ContainerFinish(nullptr, form, view);
    EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(view->shell); }, 10000));
    return view;
  }

  // Whether the window shows `pixel` in its middle, read on a connection of
  // its own (the toolkit's may be blocked).
  static bool showsPixel(Display* display, Window window, unsigned long pixel) {
    XWindowAttributes attributes{};
    // A zero status means the attributes could not be read; the window then counts as not showing
    // the colour.
    if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
    // Fetches a single pixel, which keeps the polling quick enough to notice a short blink.
    XImage* image = XGetImage(display, window, attributes.width / 2, attributes.height / 2, 1, 1,
                              AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const bool same = XGetPixel(image, 0, 0) == pixel;
    XDestroyImage(image);
    return same;
  }

  // Raises the view while a second connection watches its first text field
  // for yellow; the seconds the raise took and whether yellow was seen.
  std::pair<double, bool> raiseWatchingForYellow(ViewRecord* view) {
    // The window and the colour are looked up before the thread starts, since both go through the
    // toolkit's connection. The watcher itself uses nothing but its own.
    const Window window = XtWindow(view->fields[0]->widget);
    const unsigned long yellow = fn_getcolor("yellow");
    std::atomic<bool> done{false};
    std::atomic<bool> seen{false};
    // The thread refers to locals of this method, so it has to be joined before the return. If it
    // gets no connection it ends at once and no yellow is reported.
    std::thread watcher([&] {
      Display* own = XOpenDisplay(std::getenv("DISPLAY"));
      if (own == nullptr) return;
      while (!done && !seen) seen = showsPixel(own, window, yellow);
      XCloseDisplay(own);
    });
    // Taken after the watcher was started, so the seconds cover the raise alone.
    const auto start = Clock::now();
    qmVw_RaiseView(nullptr, view, nullptr);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Set only after the raise has returned; it ends the polling when yellow never appeared.
    done = true;
    watcher.join();
    return {seconds, seen.load()};
  }

  Widget top_ = nullptr;
  ViewRecord* views_[8] = {};
  int used_ = 0;
};

// The tests that press keys, take the focus, redirect the root's requests or
// read the screen: on an X server of their own, where no other test's window
// can cover the view, take the focus or wait on the redirect.
class ViewContainersOnOwnDisplay : public ViewContainers {
 protected:
  // Built with the test object and therefore before SetUp runs, so the top level opened there is
  // already on this server.
  const talvo_test::PrivateDisplay server_;
};

// A parent makes the container an embedded form without shell or title, left unmanaged for the
// caller. Without a parent a shell of its own is created.
TEST_F(ViewContainers, EmbeddedFormAndDialogWithItsTitle) {
  ViewRecord*& embedded = newView();
  Widget form = qmVw_ContainerInit(qmWidget_MainForm, "Eingebettet", embedded, kContainerEmbedded);
  EXPECT_STREQ(XtName(form), "formonly");
  EXPECT_EQ(embedded->shell, nullptr);
  EXPECT_STREQ(embedded->title, "");
  EXPECT_FALSE(XtIsManaged(form));
  EXPECT_EQ(LastWidget, form);

  ViewRecord*& dialog = newView();
  // Longer than the record's title can take: of the 200 characters 134 are kept.
  const std::string title(200, 'T');
  Widget inner = qmVw_ContainerInit(nullptr, title.c_str(), dialog, kContainerKeepSize);
  EXPECT_STREQ(XtName(inner), "mainrc");
  ASSERT_NE(dialog->shell, nullptr);
  EXPECT_STREQ(XtName(dialog->shell), "shell");
  EXPECT_EQ(std::strlen(dialog->title), 134u);
  EXPECT_EQ(dialog->keepSizeContainer, 1);
  // Starts as True, so the False expected below can only have been read from the shell.
  Boolean resize = True;
  XtVaGetValues(dialog->shell, XmNallowShellResize, &resize, nullptr);
  EXPECT_EQ(resize, False);
}

// The raise blocks in a nested event loop. Whatever ends it has to be arranged beforehand, here a
// timer that presses the button.
TEST_F(ViewContainersOnOwnDisplay, ModalRaiseReturnsOnlyAfterItsButtonAnswers) {
  talvo_test::PointerLock lock;
  ViewRecord*& view = builtView(kContainerDialog, 1, true);
  Widget button = XtVaCreateManagedWidget("OK", xmPushButtonWidgetClass,
                                          XtNameToWidget(view->shell, "mainrc"),
                                          XmNbottomAttachment, XmATTACH_FORM, nullptr);
  // Writing any answer other than the waiting value into the record is what ends the wait; the
  // view comes in as client data.
  XtAddCallback(
      button, XmNactivateCallback,
      [](Widget, XtPointer client, XtPointer) { static_cast<ViewRecord*>(client)->answer = -1; },
      view);
  // Lives on the stack of the test, which is enough because the timer fires while qmVw_RaiseView
  // is still running.
  struct Probe {
    Widget button;
    ViewRecord* view;
    short answerMeanwhile;
  } probe{button, view, 0};
  XtAppAddTimeOut(
      XtWidgetToApplicationContext(top_), 200,
      [](XtPointer client, XtIntervalId*) {
        auto* p = static_cast<Probe*>(client);
        // Read before the button is pressed, to prove that the view was still waiting at that
        // moment.
        p->answerMeanwhile = p->view->answer;
        XtCallCallbacks(p->button, XmNactivateCallback, nullptr);
      },
      &probe);
  qmVw_RaiseView(nullptr, view, nullptr);
  EXPECT_EQ(probe.answerMeanwhile, kAnswerWaiting);
  EXPECT_EQ(view->answer, -1);
  EXPECT_EQ(view->raisedOnce, 1);

  // A queued answer is taken in place of the wait.
  qm_QueueAnswer(0);
  // There is no timer this time. Without the queued answer this call would have nothing to end it.
  qmVw_RaiseView(nullptr, view, nullptr);
  EXPECT_EQ(view->answer, 0);
}

int clears = 0;
// Counts the clears that really ran, as opposed to those only noted in pendingEvent.
int countClear(Widget, ViewRecord*, XtPointer) { return ++clears; }

// Closing a view of this type unmaps it and leaves a button in its place. An event that arrives
// meanwhile is kept in the record and carried out when the button brings the view back.
TEST_F(ViewContainers, ClosedKeepSizeViewLeavesARestoreButtonThatAppliesThePendingClearOnce) {
  ViewRecord*& view = builtView(kContainerKeepSize, 1);
  qmVw_RaiseView(nullptr, view, nullptr);
  // The window manager's close request.
  Display* display = XtDisplay(view->shell);
  // The ICCCM message a window manager sends for its close button: type WM_PROTOCOLS, with
  // WM_DELETE_WINDOW in the first long and a time stamp in the second.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = XtWindow(view->shell);
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // which is this program. It is handled only when the loop below pumps events.
  XSendEvent(display, XtWindow(view->shell), False, NoEventMask, &close);
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return view->unmapped != 0; }, 10000));
  EXPECT_EQ(modal_response, kAnswerClosed);
  ASSERT_NE(view->minimiseButton, nullptr);
  EXPECT_EQ(talvo_test::labelText(view->minimiseButton), "Adressen");
  talvo_test::settle(top_);
  EXPECT_FALSE(isViewable(view->shell));

  // Set by hand as a broadcast would do for a closed view, and before the button is pressed, as
  // that press consumes it.
  view->pendingEvent = kPendingClear;
  clears = 0;
  view->fields[0]->events.bank[0][EV_BEFORE_CLEAR] = countClear;
  XtCallCallbacks(view->minimiseButton, XmNactivateCallback, nullptr);
  EXPECT_EQ(view->unmapped, 0);
  EXPECT_EQ(view->pendingEvent, kPendingNone);
  // The second press finds nothing pending, so the count must stay at 1.
  XtCallCallbacks(view->minimiseButton, XmNactivateCallback, nullptr);
  EXPECT_EQ(clears, 1);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(view->shell); }, 10000));
}

// The limit lies between 20 and 21 fields: a view with 21 blinks at its first raise, one with 20
// does not. The blink holds up the raise for at least 0.9 seconds, which is why a second
// connection has to watch for it.
TEST_F(ViewContainersOnOwnDisplay, FirstRaiseOfALargeViewBlinksItsFocusedField) {
  ViewRecord*& large = builtView(kContainerDialog, 21);
  const auto [firstSeconds, firstYellow] = raiseWatchingForYellow(large);
  EXPECT_TRUE(firstYellow);
  EXPECT_GE(firstSeconds, 0.9);
  Pixel background = 0;
  XtVaGetValues(large->fields[0]->widget, XmNbackground, &background, nullptr);
  EXPECT_NE(background, static_cast<Pixel>(fn_getcolor("yellow")));  // restored
  // The same view again. Its size has not changed, so a missing blink here comes from the view
  // having been raised before.
  const auto [secondSeconds, secondYellow] = raiseWatchingForYellow(large);
  EXPECT_FALSE(secondYellow) << "raised again after " << secondSeconds << " s";

  ViewRecord*& twenty = builtView(kContainerDialog, 20);
  const auto [smallSeconds, smallYellow] = raiseWatchingForYellow(twenty);
  EXPECT_FALSE(smallYellow) << "raised after " << smallSeconds << " s";
}

TEST_F(ViewContainersOnOwnDisplay, ActivationRequestGoesToTheRoot) {
  talvo_test::PointerLock lock;
  ViewRecord*& view = builtView(kContainerDialog, 1);
  // Has to be listening before the request is sent, otherwise the message would be gone unseen.
  talvo_test::ActivationWatcher watcher;
  ASSERT_TRUE(watcher.ready());
  qm_SetFocus2Window(XtWindow(view->shell));
  const auto requests = watcher.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].window, XtWindow(view->shell));
  EXPECT_EQ(requests[0].format, 32);
  // All five longs of the message are compared, so the unused ones must be zero too.
  const long expected[5] = {2, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), requests[0].data));
}

// A check returning non-zero lets the delete go on, one returning 0 stops it.
int checkTrue(Widget, ViewRecord*, XtPointer) { return 1; }
int checkFalse(Widget, ViewRecord*, XtPointer) { return 0; }

// A delete can end in three ways: a refusal with a message window, a question, or straight on to
// the delete. The tests tell them apart by the number of message windows, the trace and the
// answers left in the queue.
TEST_F(ViewContainers, DeleteIsRefusedByGridsAndChecks) {
  struct Case {
    const char* name;
    short rowButtons;
    const char* text;
  };
  const Case cases[] = {
      {"plain grid", kRowButtonsNone, "Sie können keine Einträge aus dieser Tabelle entfernen."},
      {"grid with row buttons", kRowButtons,
       "Sie können eine Tabellenzeile nur durch die Tabellenfunktionen löschen.\n"
       "Veränderungen an einer Tabelle können nur gespeichert werden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewRecord*& view = newView();
    ViewField* grid = view->fields[0];
    grid->wtyp = WTYP_TABLE;
    grid->editable = 1;
    grid->rowButtonKind = c.rowButtons;
    qmVw_AddItem(&view, "View_Test");
    const int before = qmVw_LastInformationWindowCall().calls;
    // The refusal takes one of the two answers. The other must still be there afterwards, which
    // shows that no question followed; taking it also empties the queue for the next case.
    qm_QueueAnswer(-1);  // the message window
    qm_QueueAnswer(-1);  // a question would take it
    EraseView_CB(nullptr, view, nullptr);
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    EXPECT_EQ(call.calls, before + 1);
    EXPECT_EQ(call.title, "Löschen");
    EXPECT_EQ(talvo_test::compoundText(call.text), c.text);
    int left = 0;
    EXPECT_TRUE(qm_TakeQueuedAnswer(&left));
  }

  // A grid of the shown row's detail rows (list column and master) does not
  // refuse: the delete goes on to its question.
  ViewRecord*& detail = newView();
  ViewField* rows = detail->fields[0];
  rows->wtyp = WTYP_TABLE;
  rows->editable = 1;
  rows->rowButtonKind = kRowButtons;
  // These three bindings turn the grid into one of detail rows. The same row buttons without them
  // were refused above.
  rows->binding[kRoleValueColumn][0] = 4;
  rows->binding[kRoleLinkTable][0] = 1;
  rows->binding[kRoleLinkColumn][0] = 4;
  qmVw_AddItem(&detail, "View_Test");
  const int beforeDetail = qmVw_LastInformationWindowCall().calls;
  // Answering no keeps the delete from going further, so only the question itself is tested.
  qm_QueueAnswer(0);  // "Nein" to "Wollen Sie den Eintrag löschen?"
  std::size_t asked = talvo_test::traceMark();
  EraseView_CB(nullptr, detail, nullptr);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, beforeDetail) << "no refusal";
  EXPECT_NE(talvo_test::traceSince(asked).find("Wollen Sie den Eintrag löschen? -> 0"),
            std::string::npos);

  // Of two checks the second refuses: no question, nothing moved.
  ViewRecord*& checked = newView();
  // The first check agrees so that the second is reached; a single refusal is enough to stop the
  // delete.
  checked->fields[0]->events.bank[0][EV_CHECK_DELETE] = checkTrue;
  qmVw_AddItem(&checked, "View_Test");
  checked->fields[1]->events.bank[0][EV_CHECK_DELETE] = checkFalse;
  qmVw_AddItem(&checked, "View_Test");
  // A delete that goes on reports the missing copy of the main table.
  qm_QueueAnswer(-1);
  int windows = qmVw_LastInformationWindowCall().calls;
  EraseView_CB(nullptr, checked, nullptr);
  int left = 0;
  // The answer queued above is still there, so neither a question nor a report window has used it.
  EXPECT_TRUE(qm_TakeQueuedAnswer(&left));
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "the delete went on";

  // Without fields the user is asked; "Nein" ends it.
  ViewRecord*& empty = newView();
  qm_QueueAnswer(0);
  // The mark limits the search to what this one call traces, as the same question was already
  // traced for the grid above.
  std::size_t mark = talvo_test::traceMark();
  windows = qmVw_LastInformationWindowCall().calls;
  EraseView_CB(nullptr, empty, nullptr);
  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_NE(traced.find("qm_Query2Choices: Wollen Sie den Eintrag löschen? -> 0"),
            std::string::npos)
      << traced;
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "the delete went on";
  // Here the queue must be empty: the question has taken its answer.
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left));

  // Checks that all pass: no question, the delete goes on (and reports the
  // missing copy).
  ViewRecord*& passing = newView();
  // Passing checks stand in for the question. The one new message window is the report, and it
  // takes the only queued answer.
  passing->fields[0]->events.bank[0][EV_CHECK_DELETE] = checkTrue;
  qmVw_AddItem(&passing, "View_Test");
  qm_QueueAnswer(-1);  // the report's window
  windows = qmVw_LastInformationWindowCall().calls;
  EraseView_CB(nullptr, passing, nullptr);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left));
}

TEST_F(ViewContainers, FreeingAViewForgetsItsRememberedFocus) {
  ViewRecord*& view = builtView(kContainerDialog, 1);
  qmVw_RaiseView(nullptr, view, nullptr);
  // Fatal on purpose: if no focus had been remembered, the lookup after the free would return null
  // anyway and prove nothing.
  ASSERT_NE(qmVw_PushFocusWidget(view->shell, view, nullptr), nullptr);
  // The address is copied first because view is the slot itself, which is handed to the free.
  const ViewRecord* freed = view;
  qm_FreeCBMemory(&view);
  EXPECT_EQ(qmVw_RememberedFocusWidget(freed), nullptr);
}

// Presses and releases the key as the user would (XTEST).
void pressKey(Display* display, KeySym key) {
  // XTEST works with key codes, so the symbol is translated through the keyboard map of this
  // display.
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  // Requests are buffered on the client side; the flush sends them before the caller starts
  // waiting.
  XFlush(display);
}

// Counts for both the text field and the button, so it is reset before each key.
int activations = 0;
void countActivation(Widget, XtPointer, XtPointer) { ++activations; }

TEST_F(ViewContainersOnOwnDisplay, ReturnPressesAButtonAndKeypadSignsReturnInAField) {
  talvo_test::PointerLock lock;
  ViewRecord*& view = builtView(kContainerDialog, 1);
  Widget form = XtNameToWidget(view->shell, "mainrc");
  Widget button = qmVw_CreateButton(view, form, 1, "Los", 0, nullptr, nullptr, nullptr,
                                    countActivation, nullptr, 0, 0, nullptr, nullptr);
  XtVaSetValues(button, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  Widget text = view->fields[0]->widget;
  XtAddCallback(text, XmNactivateCallback, countActivation, nullptr);
  // This handler is what makes a keypad sign act as Return; the activate callback added above then
  // counts it.
  XtAddEventHandler(text, KeyPressMask, False, KeypadSignReturn_CB, view->fields[0]);
  talvo_test::settle(top_);
  Display* display = XtDisplay(top_);
  // No window manager hands out the focus, so it is given to the shell directly. The view has to
  // be settled first, because X accepts only a viewable window as focus.
  XSetInputFocus(display, XtWindow(view->shell), RevertToParent, CurrentTime);
  talvo_test::settle(top_);

  activations = 0;
  // Moves Motif's own focus within the shell to the field. The X focus alone decides only which
  // shell gets the keys.
  ASSERT_TRUE(XmProcessTraversal(text, XmTRAVERSE_CURRENT));
  pressKey(display, XK_KP_Add);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [] { return activations >= 1; }, 5000));
  // The wait above ends at the first activation. Settling gives a second one time to arrive, so
  // the check for exactly 1 means something.
  talvo_test::settle(top_);
  EXPECT_EQ(activations, 1);

  activations = 0;
  ASSERT_TRUE(XmProcessTraversal(button, XmTRAVERSE_CURRENT));
  pressKey(display, XK_Return);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [] { return activations >= 1; }, 5000));
  talvo_test::settle(top_);
  EXPECT_EQ(activations, 1);
}

// Field 0 is read-only and field 1 carries the no-input flag, so the raise passes over both and
// ends at field 2.
TEST_F(ViewContainers, RaiseFocusesTheFirstTextFieldThatAcceptsInput) {
  ViewRecord*& view = builtView(kContainerDialog, 3);
  view->fields[0]->editable = 0;
  view->fields[1]->flags = kFlagNoInput;
  qmVw_RaiseView(nullptr, view, nullptr);
  EXPECT_EQ(XmGetFocusWidget(view->shell), view->fields[2]->widget);

  // A read-only field is never the target; an editable one is.
  qmVw_Traverse2Field(nullptr, view, view->fields[0]->widget);
  EXPECT_EQ(XmGetFocusWidget(view->shell), view->fields[2]->widget);
  // The flag keeps a field out of the automatic choice only; an explicit request still reaches it
  // as long as it is editable.
  qmVw_Traverse2Field(nullptr, view, view->fields[1]->widget);
  EXPECT_EQ(XmGetFocusWidget(view->shell), view->fields[1]->widget);
}

// Position 0, 0 means that the form places the box, which then gets a frame and a title. With a
// position the bare container is placed there.
TEST_F(ViewContainers, ToggleBoxIsFramedAndTitledOnlyWithoutPosition) {
  ViewRecord*& view = builtView(kContainerDialog, 0);
  Widget form = XtNameToWidget(view->shell, "mainrc");
  qmVw_AddToToggleItem(view, "Eins", nullptr, "1", "erste");
  qmVw_AddToToggleItem(view, "Zwei", nullptr, "2", nullptr);
  Widget framed = qmVw_CreateTogglebox(form, "Optionen", view, 0, 0, 0, "Hilfe");
  EXPECT_STREQ(XtName(framed), "frame");
  EXPECT_NE(XtNameToWidget(framed, "Optionen"), nullptr);
  ViewField* field = view->fields[view->lastFieldIndex];
  EXPECT_EQ(field->wtyp, WTYP_TOGGLEBOX);
  EXPECT_EQ(field->variableType, kVarBoolByte);
  ASSERT_NE(field->itemWidgets, nullptr);
  EXPECT_STREQ(XtName(field->itemWidgets[0]), "Eins");
  EXPECT_STREQ(XtName(field->itemWidgets[1]), "Zwei");
  // LastWidget names the container that holds the toggles, not the frame around it.
  EXPECT_EQ(LastWidget, XtParent(field->itemWidgets[0]));
  // Finishes the first box. Only then does the next item start a new field instead of joining the
  // two above.
  qmVw_AddItem(&view, "View_Test");

  qmVw_AddToToggleItem(view, "Drei", nullptr, "3", nullptr);
  Widget placed = qmVw_CreateTogglebox(form, "Optionen", view, 3, 4, 0, nullptr);
  EXPECT_STREQ(XtName(placed), "mainrc");
  Position x = 0, y = 0;
  // Positions are given in the program's own units, so the pixels are compared with the converted
  // values and not with 3 and 4.
  XtVaGetValues(placed, XmNx, &x, XmNy, &y, nullptr);
  EXPECT_EQ(x, qm_AdjHorpos(3));
  EXPECT_EQ(y, qm_AdjVerpos(4));
}

// Destroying removes the shell but not the record, which the fixture still frees. A second call
// finds no shell and only leaves a trace.
TEST_F(ViewContainers, DestroyLeavesTheRecordAndTracesAMissingShell) {
  ViewRecord*& view = builtView(kContainerDialog, 1);
  destroy_CB(nullptr, view);
  EXPECT_EQ(view->shell, nullptr);
  // Taken between the two calls, so the message found must come from the second one.
  const std::size_t mark = talvo_test::traceMark();
  destroy_CB(nullptr, view);
  EXPECT_NE(talvo_test::traceSince(mark).find("Container Shell ist bereits NULL."),
            std::string::npos);
}

}  // namespace
