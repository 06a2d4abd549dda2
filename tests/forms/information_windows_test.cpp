// The standard windows on a real Motif top level of the test display:
// answered from inside their modal wait (a timer presses the button or
// sends the window manager's close request), by queued answers, and
// without windows; the state colours by default.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_errortexts.h"
#include "qm_field_colours.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using talvo_test::isViewable;

// Steps run one after the other from timers inside the modal waits.
std::vector<std::function<void()>> steps;
void runNextStep(XtPointer, XtIntervalId*) {
  if (steps.empty()) return;
  const std::function<void()> step = steps.front();
  steps.erase(steps.begin());
  step();
}

// A step that waits for a state rather than a time: it runs from a timer of
// the modal wait once `ready` holds, looking again every 50 ms; past the
// deadline the test fails naming the state, and the step runs all the same
// so that the wait ends. A step of an earlier wait (its generation passed)
// does nothing.
constexpr int kStateMilliseconds = 10000;
int waitGeneration = 0;
struct StateStep {
  XtAppContext context;
  int generation;
  std::string state;
  std::function<bool()> ready;
  std::function<void()> act;
  std::chrono::steady_clock::time_point deadline;
};
void runStateStep(XtPointer data, XtIntervalId*) {
  std::unique_ptr<StateStep> step(static_cast<StateStep*>(data));
  if (step->generation != waitGeneration) return;
  const bool ready = step->ready();
  if (!ready && std::chrono::steady_clock::now() < step->deadline) {
    XtAppContext context = step->context;  // before the release below
    XtAppAddTimeOut(context, 50, runStateStep, step.release());
    return;
  }
  if (!ready)
    ADD_FAILURE() << "not reached within " << talvo_test::scaledMilliseconds(kStateMilliseconds)
                  << " ms: " << step->state;
  step->act();
}

class InformationWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    modul_init_mode = 1;
    qmCAD_ResetSystemIniParameter();
    top_ = talvo_test::openMainFormTopLevel("talvo", 400, 300);
    ASSERT_NE(top_, nullptr);
    qm_ClearAnswers();
    steps.clear();
  }
  void TearDown() override {
    ++waitGeneration;
    steps.clear();
  }

  // Arms a timer for each step; each fires once the wait processes events.
  void whileWaiting(std::vector<std::function<void()>> planned) {
    ++waitGeneration;
    steps = std::move(planned);
    for (std::size_t i = 0; i < steps.size(); ++i)
      XtAppAddTimeOut(XtWidgetToApplicationContext(top_), 200 + 300 * i, runNextStep, nullptr);
  }
  // Runs `act` from the modal wait once `ready` holds (see runStateStep).
  static void whenReached(Widget widget, std::string state, std::function<bool()> ready,
                          std::function<void()> act) {
    auto* step = new StateStep{XtWidgetToApplicationContext(widget), waitGeneration,
                               std::move(state), std::move(ready), std::move(act),
                               std::chrono::steady_clock::now() +
                                   talvo_test::scaled(std::chrono::milliseconds(kStateMilliseconds))};
    XtAppAddTimeOut(step->context, 50, runStateStep, step);
  }


  static void press(ViewRecord* view, int button) {
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->buttons[button].widget, nullptr);
    XtCallCallbacks(view->buttons[button].widget, XmNactivateCallback, nullptr);
  }

  static void closeThroughWindowManager(ViewRecord* view) {
    ASSERT_NE(view, nullptr);
    Display* display = XtDisplay(view->shell);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = XtWindow(view->shell);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, XtWindow(view->shell), False, NoEventMask, &event);
    XFlush(display);
  }

  Widget top_ = nullptr;
};

// The same on a display of its own without a window manager, where the
// program's shells are the root's children whose events a test can watch.
class InformationWindowsWithoutWindowManager : public InformationWindows {
 protected:
  const talvo_test::PrivateDisplay server_;
};

TEST_F(InformationWindows, QuestionAnsweredByEitherButtonOrClosed) {
  struct Case {
    const char* what;
    std::function<void()> answer;
    bool result;
    unsigned char stored;
  };
  const Case cases[] = {
      {"first button", [] { press(qmVw_QuestionWindowView(), 0); }, true, 1},
      {"second button", [] { press(qmVw_QuestionWindowView(), 1); }, true, 0},
      {"window manager", [] { closeThroughWindowManager(qmVw_QuestionWindowView()); }, false, 0},
      {"Abbruch", [] { press(qmVw_QuestionWindowView(), 2); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    whileWaiting({c.answer});
    unsigned char answer = 7;
    EXPECT_EQ(qmVw_AskForBool(top_, "Speichern?", "Ja", "Nein", "Hilfe", 1, &answer), c.result);
    EXPECT_EQ(answer, c.stored);
    EXPECT_FALSE(isViewable(qmVw_QuestionWindowView()->shell));
  }
  EXPECT_EQ(qmVw_LastQuestionWindowCall().question, "Speichern?");
  EXPECT_EQ(talvo_test::labelText(qmVw_QuestionWindowView()->buttons[0].widget), "Ja");

  // Queued answers come first and open nothing.
  const struct {
    int queued;
    bool result;
    unsigned char stored;
  } queued[] = {{-1, true, 1}, {0, true, 0}, {27, false, 0}};
  for (const auto& q : queued) {
    qm_QueueAnswer(q.queued);
    unsigned char answer = 7;
    EXPECT_EQ(qmVw_AskForBool(top_, "Weiter?", "Ja", "Nein", "", 0, &answer), q.result);
    EXPECT_EQ(answer, q.stored);
  }
}

TEST_F(InformationWindows, InformationWaitsForOkAndShowsItsTexts) {
  whileWaiting({[] {
    ViewRecord* view = qmVw_InformationWindowView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(isViewable(view->shell));
    press(view, 0);
  }});
  qmVw_dispDialog(top_, "Kopf", "Der Text", 0, 0);
  ViewRecord* view = qmVw_InformationWindowView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->answer, 1);
  EXPECT_FALSE(isViewable(view->shell));
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.title, "Info");
  EXPECT_EQ(call.heading, "Kopf");
  EXPECT_EQ(talvo_test::compoundText(call.text), "Der Text");

  // Closed through the window manager it answers as OK does.
  whileWaiting({[] { closeThroughWindowManager(qmVw_InformationWindowView()); }});
  qmVw_dispLabel(top_, "Kopf", "Noch einmal", 1, 0);
  EXPECT_EQ(view->answer, 1);
  // Show flag 0 with empty texts shows nothing.
  const int calls = qmVw_LastInformationWindowCall().calls;
  qmVw_dispLabel(top_, "", "", 0, 0);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, calls);
}

// The texts of every label below `widget` (widget name and text).
void collectLabels(Widget widget, std::vector<std::pair<std::string, std::string>>& labels) {
  if (XmIsLabel(widget)) labels.emplace_back(XtName(widget), talvo_test::labelText(widget));
  if (!XtIsComposite(widget)) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i) collectLabels(children[i], labels);
}

// A label made without a text shows none (Motif would show its widget name,
// "qum_label"); a window without a heading shows none, also after one with.
TEST_F(InformationWindows, LabelsShowTheirTextOrNoneNeverTheirName) {
  std::vector<std::pair<std::string, std::string>> shown;
  whileWaiting({[&] {
    ViewRecord* view = qmVw_InformationWindowView();
    ASSERT_NE(view, nullptr);
    collectLabels(view->shell, shown);
    press(view, 0);
  }});
  qm_DisplayStringInformation(top_, "XServer Hinweis", "", "Der Text", 4, 1);
  std::vector<std::string> texts;
  for (const auto& [name, text] : shown) {
    EXPECT_NE(text, "qum_label") << "a label shows its name";
    texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"", "Der Text", "OK"}));

  for (const char* heading : {"Kopf", ""}) {
    SCOPED_TRACE(heading);
    shown.clear();
    whileWaiting({[&] {
      collectLabels(qmVw_InformationWindowView()->shell, shown);
      press(qmVw_InformationWindowView(), 0);
    }});
    qm_DisplayStringInformation(top_, "Info", heading, "Text", 4, 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().second, heading);
  }

  Widget form = XtNameToWidget(top_, "mainform");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(talvo_test::labelText(qmVw_CreateLabel(form, nullptr, 0, 0, nullptr)), "");
  EXPECT_EQ(talvo_test::labelText(qmVw_CreateXmLabel(form, nullptr, 0, 0, nullptr)), "");
}

// The first information window is mapped with its texts in: from its first
// map on it keeps its size, so its first expose draws it whole (an empty
// window mapped first grows afterwards and shows undrawn parts).
TEST_F(InformationWindowsWithoutWindowManager, FirstMappedAtTheSizeItKeeps) {
  Display* display = XtDisplay(top_);
  Display* watch = XOpenDisplay(DisplayString(display));
  ASSERT_NE(watch, nullptr);
  XSelectInput(watch, DefaultRootWindow(watch), SubstructureNotifyMask);
  XSync(watch, False);
  std::vector<XEvent> seen;
  whileWaiting({[&] {
    XSync(display, False);  // the window's requests are done ...
    XSync(watch, False);    // ... and their events have reached the watch
    while (XPending(watch) > 0) {
      XEvent event;
      XNextEvent(watch, &event);
      seen.push_back(event);
    }
    press(qmVw_InformationWindowView(), 0);
  }});
  qm_DisplayStringInformation(top_, "XServer Hinweis", "Kopf",
                              "[f]XServer Hinweis:[n]\n\nEine Zeile, die breiter ist als ein leeres "
                              "Fenster.\nUnd noch eine.",
                              4, 1);
  XCloseDisplay(watch);
  ViewRecord* view = qmVw_InformationWindowView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(XtIsRealized(view->shell));
  const Window shell = XtWindow(view->shell);
  int width = 0, height = 0;
  bool mapped = false;
  for (const XEvent& event : seen) {
    if (event.type == CreateNotify && event.xcreatewindow.window == shell) {
      width = event.xcreatewindow.width;
      height = event.xcreatewindow.height;
    } else if (event.type == ConfigureNotify && event.xconfigure.window == shell) {
      EXPECT_FALSE(mapped && (event.xconfigure.width != width ||
                              event.xconfigure.height != height))
          << "mapped at " << width << "x" << height << ", then " << event.xconfigure.width << "x"
          << event.xconfigure.height;
      width = event.xconfigure.width;
      height = event.xconfigure.height;
    } else if (event.type == MapNotify && event.xmap.window == shell) {
      mapped = true;
    }
  }
  EXPECT_TRUE(mapped) << "the window was not mapped while it waited";
}

// The screen rectangle of a realized widget.
struct ScreenBox {
  int x = 0, y = 0, width = 0, height = 0;
};
ScreenBox screenBoxOf(Widget widget) {
  ScreenBox box;
  Position x = 0, y = 0;
  XtTranslateCoords(widget, 0, 0, &x, &y);
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  return {x, y, width, height};
}

// A message window never exceeds the screen: a text longer and a heading
// wider than the screen scroll inside it, its OK button inside the screen;
// a short text shows whole without scroll bars.
TEST_F(InformationWindows, ALongTextScrollsInAWindowThatFitsTheScreen) {
  std::string longText;
  for (int line = 1; line <= 150; ++line)
    longText += "Zeile " + std::to_string(line) + " der Meldung\n";
  const std::string wideHeading =
      "insert into adressen (" + std::string(300, 'x') + ") values ('ein sehr langer Wert')";
  Screen* screen = XtScreen(top_);
  const struct {
    const char* what;
    std::string heading;
    std::string text;
    bool scrolls;
  } cases[] = {
      {"short text", "Kopf", "Eine Zeile.", false},
      {"long text and wide heading", wideHeading, longText, true},
      {"short text after a long one", "Kopf", "Eine Zeile.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenBox shell, ok;
    bool verticalShown = false, horizontalShown = false;
    whileWaiting({[&] {
      ViewRecord* view = qmVw_InformationWindowView();
      ASSERT_NE(view, nullptr);
      Widget scroller = XtNameToWidget(view->shell, "*information_scroller");
      ASSERT_NE(scroller, nullptr);
      Widget vertical = nullptr, horizontal = nullptr;
      XtVaGetValues(scroller, XmNverticalScrollBar, &vertical, XmNhorizontalScrollBar,
                    &horizontal, nullptr);
      // A scroll bar not needed lies outside the scrolled area.
      const auto shownIn = [scroller](Widget bar) {
        if (bar == nullptr || !isViewable(bar)) return false;
        Position x = 0, y = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(bar, XmNx, &x, XmNy, &y, nullptr);
        XtVaGetValues(scroller, XmNwidth, &width, XmNheight, &height, nullptr);
        return x < width && y < height;
      };
      const auto look = [&] {
        shell = screenBoxOf(view->shell);
        ok = screenBoxOf(view->buttons[0].widget);
        verticalShown = shownIn(vertical);
        horizontalShown = shownIn(horizontal);
        return verticalShown == c.scrolls && horizontalShown == c.scrolls;
      };
      // A window manager takes the window's new size in its own time.
      talvo_test::pumpUntil(view->shell, look, 10000);
      press(view, 0);
    }});
    qm_DisplayStringInformation(top_, "SaveDB", c.heading.c_str(), c.text.c_str(), 1, 1);
    EXPECT_LE(shell.width, WidthOfScreen(screen));
    EXPECT_LE(shell.height, HeightOfScreen(screen));
    EXPECT_GE(ok.y, 0);
    EXPECT_LE(ok.y + ok.height, HeightOfScreen(screen)) << "the OK button below the screen";
    EXPECT_LE(ok.x + ok.width, WidthOfScreen(screen));
    EXPECT_EQ(verticalShown, c.scrolls);
    EXPECT_EQ(horizontalShown, c.scrolls);
  }
}

// The same on a display of its own under openbox, where keys go to the
// window that holds the keyboard.
class InformationWindowsOnDesktop : public InformationWindows {
 protected:
  // The program's shell that holds the keyboard focus; null when none.
  Widget focusedShell() const {
    Display* display = XtDisplay(top_);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    Widget widget =
        focus != None && focus != PointerRoot ? XtWindowToWidget(display, focus) : nullptr;
    return widget != nullptr ? qm_GetShell(widget) : nullptr;
  }
  // A key pressed and released on the keyboard.
  void press(KeySym key) const {
    Display* display = XtDisplay(top_);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
  }

  const talvo_test::PrivateDisplay server_;
  const talvo_test::WindowManager windowManager_{server_.name()};
};

// The label of the information window's text: the second label of its
// scrolled area.
Widget informationTextLabel(ViewRecord* view) {
  Widget scroller = XtNameToWidget(view->shell, "*information_scroller");
  Widget column = nullptr;
  if (scroller != nullptr) XtVaGetValues(scroller, XmNworkWindow, &column, nullptr);
  WidgetList children = nullptr;
  Cardinal count = 0;
  if (column != nullptr) XtVaGetValues(column, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  return count >= 2 ? children[1] : nullptr;
}

// A message with a line longer than the screen is wide (the grid's loss
// message names the rows still stored on one line): the line is broken at
// blanks so that the window fits the screen without scrolling across,
// every word kept in its order and font; the OK button holds the keyboard,
// and Return or the space bar closes the window, with or without a wait.
TEST_F(InformationWindowsOnDesktop, ALongLineIsBrokenToFitTheScreenAndReturnOrSpaceClosesIt) {
  std::string rows;
  for (int row = 1; row <= 40; ++row)
    rows += std::string(row > 1 ? ", " : "") + "„Größe " + std::to_string(row) + " – Café“";
  const std::string first = "Die Änderungen der Tabelle mailerdtl wurden nicht gespeichert.";
  const std::string second = "Die Zeilen " + rows + " sind noch gespeichert.";
  const std::string last = "Prüfen Sie, ob der Datenbankserver läuft.";
  Screen* screen = XtScreen(top_);
  std::string manyLines;
  for (int line = 1; line <= 80; ++line) manyLines += "\nZeile " + std::to_string(line);
  const struct {
    const char* what;
    int modal;
    KeySym key;
    std::string more;  // lines after the last, which scroll down
  } cases[] = {
      {"no wait, Return", 0, XK_Return, ""},
      {"no wait, space", 0, XK_space, ""},
      {"a wait, Return", 1, XK_Return, ""},
      {"a wait, space", 1, XK_space, ""},
      {"many lines, no wait, Return", 0, XK_Return, manyLines},
      {"many lines, a wait, space", 1, XK_space, manyLines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++waitGeneration;  // a step of the case before does nothing
    ScreenBox shell;
    bool acrossShown = true;
    std::string shown;
    std::vector<std::string> fonts;
    // Looks once the window holds the keyboard, then presses the key.
    const auto lookAndPress = [&] {
      ViewRecord* view = qmVw_InformationWindowView();
      shell = screenBoxOf(view->shell);
      Widget scroller = XtNameToWidget(view->shell, "*information_scroller");
      Widget across = nullptr;
      XtVaGetValues(scroller, XmNhorizontalScrollBar, &across, nullptr);
      Dimension height = 0;
      Position y = 0;
      XtVaGetValues(scroller, XmNheight, &height, nullptr);
      if (across != nullptr) XtVaGetValues(across, XmNy, &y, nullptr);
      acrossShown = across != nullptr && isViewable(across) && y < static_cast<Position>(height);
      shown = talvo_test::labelText(informationTextLabel(view), &fonts);
      press(c.key);
    };
    const auto holdsKeyboard = [&] {
      ViewRecord* view = qmVw_InformationWindowView();
      return view != nullptr && isViewable(view->shell) && focusedShell() == view->shell;
    };
    XmString body = XmStringCreateLtoR(const_cast<char*>(first.c_str()), qm_GetBoldFont());
    body = XmStringConcatAndFree(body, XmStringSeparatorCreate());
    body = XmStringConcatAndFree(
        body, XmStringCreateLtoR(const_cast<char*>((second + "\n" + last + c.more).c_str()),
                                 qm_GetNormalFont()));
    if (c.modal != 0) {
      // A key that does not close the window fails the test; OK ends the wait.
      whenReached(top_, "the message holds the keyboard", holdsKeyboard, [&] {
        lookAndPress();
        ViewRecord* view = qmVw_InformationWindowView();
        whenReached(
            top_, "the key closes the message", [view] { return !isViewable(view->shell); },
            [view] {
              if (isViewable(view->shell)) InformationWindows::press(view, 0);
            });
      });
      qmVw_DisplayXmStringInformation(top_, "Datenbank", "Die Verbindung ist unterbrochen.",
                                      body, 0, 1);
    } else {
      qmVw_DisplayXmStringInformation(top_, "Datenbank", "Die Verbindung ist unterbrochen.",
                                      body, 0, 0);
      ASSERT_TRUE(talvo_test::pumpUntil(top_, holdsKeyboard, 10000))
          << "the message does not hold the keyboard";
      lookAndPress();
    }
    XmStringFree(body);
    ViewRecord* view = qmVw_InformationWindowView();
    EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !isViewable(view->shell); }, 10000))
        << "the key did not close the window";
    if (c.modal != 0) {
      EXPECT_EQ(view->answer, 1);
    }
    EXPECT_LE(shell.width, WidthOfScreen(screen));
    EXPECT_FALSE(acrossShown) << "the text scrolls across";
    // Broken at blanks only: the words in their order, each line's font kept.
    std::string joined = shown, given = first + "\n" + second + "\n" + last + c.more;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    std::replace(given.begin(), given.end(), '\n', ' ');
    EXPECT_EQ(joined, given);
    EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'),
              std::count(c.more.begin(), c.more.end(), '\n') + 3)
        << shown;
    EXPECT_EQ(shown.substr(0, shown.find('\n')), first);
    EXPECT_NE(shown.find("\n" + last + c.more), std::string::npos) << "the lines after it";
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.front(), qm_GetBoldFont());
    EXPECT_EQ(fonts.back(), qm_GetNormalFont());
  }
}

// What a user sees of a button: its text, its size, and the size of that
// text in the fonts of the moment.
struct ButtonLook {
  std::string text;
  int width = 0, height = 0;
  int textWidth = 0, textHeight = 0;
  bool fits() const { return width >= textWidth && height >= textHeight && textWidth > 0; }
};
ButtonLook lookAt(Widget button) {
  ButtonLook look;
  look.text = talvo_test::labelText(button);
  Dimension width = 0, height = 0;
  XmString label = nullptr;
  XtVaGetValues(button, XmNwidth, &width, XmNheight, &height, XmNlabelString, &label, nullptr);
  Dimension textWidth = 0, textHeight = 0;
  XmStringExtent(qmVw_RenderTable(), label, &textWidth, &textHeight);
  XmStringFree(label);
  return {look.text, width, height, textWidth, textHeight};
}

// The start shows its X server hint in the information window, built then
// and kept for every later information; the start also sets the font size
// from the settings. Before and after the font size changes the window's OK
// button shows "OK" at the size of its text in the current fonts, inside the
// window, and a click on its centre answers the window.
TEST_F(InformationWindowsWithoutWindowManager, OkButtonShowsItsTextAndAnswersAClick) {
  const struct {
    const char* what;
    short fontSize;  // the settings' font size
    int mode;        // the font-size mode of the moment
  } rounds[] = {
      {"the start's hint", 2, 0},
      {"after larger fonts", 3, 1},
      {"after smaller fonts", 1, 0},
  };
  Display* display = XtDisplay(top_);
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.what);
    talvosys.FONT_SIZE = round.fontSize;
    qmVw_FontSizeMultiplier(round.mode);
    ButtonLook ok;
    ScreenBox shell, button;
    whileWaiting({});
    whenReached(top_, "the OK button shown with its text at its size",
                [&] {
                  ViewRecord* view = qmVw_InformationWindowView();
                  if (view == nullptr || !isViewable(view->buttons[0].widget)) return false;
                  ok = lookAt(view->buttons[0].widget);
                  return ok.fits();
                },
                [&] {
                  ViewRecord* view = qmVw_InformationWindowView();
                  ASSERT_NE(view, nullptr);
                  shell = screenBoxOf(view->shell);
                  button = screenBoxOf(view->buttons[0].widget);
                  XTestFakeMotionEvent(display, -1, button.x + button.width / 2,
                                       button.y + button.height / 2, CurrentTime);
                  XTestFakeButtonEvent(display, 1, True, CurrentTime);
                  XTestFakeButtonEvent(display, 1, False, CurrentTime);
                  XFlush(display);
                  // Answered by the click, the wait ends before this step.
                  whenReached(top_, "the click on OK answered the window",
                              [] { return false; }, [view] { press(view, 0); });
                });
    _ShowBackingstoreMessage(top_);
    EXPECT_EQ(ok.text, "OK");
    EXPECT_TRUE(ok.fits()) << "button " << ok.width << "x" << ok.height << ", its text "
                           << ok.textWidth << "x" << ok.textHeight;
    EXPECT_GE(button.x, shell.x);
    EXPECT_GE(button.y, shell.y);
    EXPECT_LE(button.x + button.width, shell.x + shell.width);
    EXPECT_LE(button.y + button.height, shell.y + shell.height);
    ViewRecord* view = qmVw_InformationWindowView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->answer, 1);
    EXPECT_FALSE(isViewable(view->shell));
  }
}

// Return typed in the one-line editor, where a typed point is completed,
// accepts the text at once as "Übernehmen" does. The multi-line editor
// keeps Return for its lines. A last step cancels whatever is still open,
// once the key has reached the editor (it goes through the X server: a step
// at a fixed time could come before it on a busy machine).
TEST_F(InformationWindows, ReturnInTheOneLineEditorAcceptsItsText) {
  struct Case {
    bool multiLine;
    int result;
    const char* buffer;
  };
  for (const Case& c : {Case{false, -1, "6 0 0"}, Case{true, 0, "alt"}}) {
    SCOPED_TRACE(c.multiLine ? "multi-line" : "one line");
    char buffer[1025] = "alt";
    const bool multiLine = c.multiLine;
    whileWaiting({[multiLine] {
      ViewRecord* view = qmVw_TextEditorView(multiLine);
      ASSERT_NE(view, nullptr);
      Widget field = view->callerWidget;
      if (multiLine)
        XmTextSetString(field, const_cast<char*>("6 0 0"));
      else
        XmTextFieldSetString(field, const_cast<char*>("6 0 0"));
      ASSERT_TRUE(XmProcessTraversal(field, XmTRAVERSE_CURRENT));
      talvo_test::sendKeyEvent(field, XK_Return);
      whenReached(
          field, "Return handled by the editor (closed, or a line added)",
          [multiLine] {
            const ViewRecord* shown = qmVw_TextEditorView(multiLine);
            return shown == nullptr || !isViewable(shown->shell) ||
                   talvo_test::widgetText(shown->callerWidget) != "6 0 0";
          },
          [multiLine] {
            ViewRecord* shown = qmVw_TextEditorView(multiLine);
            if (shown != nullptr && isViewable(shown->shell)) press(shown, 2);
          });
    }});
    EXPECT_EQ(qm_TextEditorDefault(top_, multiLine, "Bestimmen Sie den nächsten Punkt.", buffer,
                                   0, ""),
              c.result);
    EXPECT_STREQ(buffer, c.buffer);
  }
}

TEST_F(InformationWindows, TextEditorAcceptsCancelsAndRefusesTooLongTexts) {
  char buffer[1025] = "alt";
  // Accepted: trailing newlines go.
  whileWaiting({[] {
    ViewRecord* view = qmVw_TextEditorView(true);
    ASSERT_NE(view, nullptr);
    XmTextSetString(view->callerWidget, const_cast<char*>("abc\n\n"));
    press(view, 0);
  }});
  EXPECT_EQ(qm_TextEditorDefault(top_, true, "Notiz", buffer, 0, ""), -1);
  EXPECT_STREQ(buffer, "abc");

  // Cancelled, by the button or by the window manager: the buffer stays.
  whileWaiting({[] {
    ViewRecord* view = qmVw_TextEditorView(true);
    XmTextSetString(view->callerWidget, const_cast<char*>("anders"));
    press(view, 2);
  }});
  EXPECT_EQ(qm_TextEditorDefault(top_, true, "Notiz", buffer, 0, ""), 0);
  EXPECT_STREQ(buffer, "abc");
  whileWaiting({[] { closeThroughWindowManager(qmVw_TextEditorView(false)); }});
  EXPECT_EQ(qm_TextEditorDefault(top_, false, "Zeile", buffer, 0, ""), 0);
  EXPECT_STREQ(buffer, "abc");

  // 1,025 characters are refused in the window "Eingabe"; the editor stays
  // open until cancelled.
  const std::string tooLong(1025, 'x');
  whileWaiting({[&tooLong] {
                  ViewRecord* view = qmVw_TextEditorView(false);
                  XmTextFieldSetString(view->callerWidget, const_cast<char*>(tooLong.c_str()));
                  qm_QueueAnswer(-1);  // the message window
                  press(view, 0);
                },
                [] {
                  ViewRecord* view = qmVw_TextEditorView(false);
                  EXPECT_TRUE(isViewable(view->shell));
                  press(view, 2);
                }});
  EXPECT_EQ(qm_TextEditorDefault(top_, false, "Zeile", buffer, 0, ""), 0);
  EXPECT_STREQ(buffer, "abc");
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  EXPECT_EQ(call.heading, "Eingabe");
  EXPECT_EQ(talvo_test::compoundText(call.text),
            "Sie können in dieses Feld maximal 1024 Zeichen eingeben.");

  // Queued: 0 cancels, -1 takes the queued text (none: the buffer as is).
  qm_QueueAnswer(0);
  EXPECT_EQ(qm_TextEditorDefault(top_, true, "Notiz", buffer, 0, ""), 0);
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("neu\n");
  EXPECT_EQ(qm_TextEditorDefault(top_, true, "Notiz", buffer, 0, ""), -1);
  EXPECT_STREQ(buffer, "neu");
  qm_QueueAnswer(-1);
  EXPECT_EQ(qm_TextEditorDefault(top_, true, "Notiz", buffer, 0, ""), -1);
  EXPECT_STREQ(buffer, "neu");
}

TEST(InformationWindowsAbsent, WithoutWindowsNothingWaits) {
  modul_init_mode = 3;
  qm_ClearAnswers();
  const int calls = qmVw_LastInformationWindowCall().calls;
  EXPECT_EQ(qmVw_DisplayXmStringInformation(nullptr, "Titel", "Kopf", nullptr, 0, 1), 0);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, calls + 1);
  unsigned char answer = 7;
  EXPECT_FALSE(qmVw_AskForBool(nullptr, "Frage?", "Ja", "Nein", "", 0, &answer));
  EXPECT_EQ(answer, 0);
  char buffer[1025] = "bleibt";
  EXPECT_EQ(qm_TextEditorDefault(nullptr, true, "Notiz", buffer, 0, ""), 0);
  EXPECT_STREQ(buffer, "bleibt");
}

// The traced text of a window shown without windows lives in the scratch
// ring: once the ring has come round, its block is taken again (under the
// address sanitizer a block freed by the caller is reported here).
TEST(InformationWindowsAbsent, TracedTextStaysInTheScratchRing) {
  modul_init_mode = 3;
  XmString text = nullptr;
  qm_XmString(&text, "Inhalt", XmFONTLIST_DEFAULT_TAG);
  const std::size_t mark = talvo_test::traceMark();
  EXPECT_EQ(qmVw_DisplayXmStringInformation(nullptr, "Titel", "Kopf", text, 0, 0), 0);
  XmStringFree(text);
  EXPECT_NE(talvo_test::traceSince(mark).find("Titel: Kopf: Inhalt"), std::string::npos);
  // Each look at the trace takes a ring block; twice round the ring.
  for (int i = 0; i < 1100; ++i) ASSERT_FALSE(talvo_test::traceSince(mark).empty());
}

TEST(FieldColours, StateColoursComeFromTheSettings) {
  qmCAD_ResetSystemIniParameter();
  EXPECT_STREQ(qmVw_WarningBackgroundColor(), "gold1");
  std::strcpy(zeichnung.WarningBGC, "red");
  EXPECT_STREQ(qmVw_WarningBackgroundColor(), "red");
  EXPECT_EQ(qmVw_ActiveBackgroundColor(), zeichnung.ActiveBGC);
  EXPECT_EQ(qmVw_InfoFieldForegroundColor(), zeichnung.InfoFieldFGC);
  // Before a client row is loaded the order colours are empty.
  EXPECT_STREQ(qmVw_Order_Position_BackgroundColor(), "");
  EXPECT_STREQ(qmVw_Order_Footer_PrintColor(), "");
}

}  // namespace
