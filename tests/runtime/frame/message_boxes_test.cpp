// Tests of the status-line messages and the questions: colours and prompt
// splitting on real Motif labels, the notice that waits for a key or a
// button, status-line questions answered by events put into the X queue,
// and the question window with its remembered text.
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <X11/StringDefs.h>
#include <X11/keysym.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The label's text with line breaks, marked when it names another font than
// the normal one.
std::string labelTextAndFont(Widget label) {
  // Every foreign font among the label's fonts appends its own mark, so one text comparison in
  // expectLook checks the wording and the font together.
  std::vector<std::string> fonts;
  std::string text = talvo_test::labelText(label, &fonts);
  for (const std::string& font : fonts)
    if (font != qm_GetNormalFont()) text += "<other font>";
  return text;
}

// The look expected of one label. Colours are held as names because a pixel value is known only
// once fn_getcolor has resolved the name.
struct LabelLook {
  std::string text;
  const char* foreground;
  const char* background;
};

void expectLook(Widget label, const LabelLook& look) {
  Pixel foreground = 0;
  Pixel background = 0;
  XtVaGetValues(label, XmNforeground, &foreground, XmNbackground, &background, nullptr);
  EXPECT_EQ(labelTextAndFont(label), look.text);
  EXPECT_EQ(foreground, fn_getcolor(look.foreground)) << look.foreground;
  EXPECT_EQ(background, fn_getcolor(look.background)) << look.background;
}

// Builds a synthetic KeyPress from the keysym's keycode, so capital N is XK_n with ShiftMask. With
// propagation off and an empty event mask, XSendEvent delivers to the client that created the
// window. The request may still sit in Xlib's buffer on return, so callers follow up with sync().
void sendKey(Display* display, Window window, KeySym keysym, unsigned int state) {
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = display;
  event.xkey.window = window;
  event.xkey.root = DefaultRootWindow(display);
  event.xkey.time = CurrentTime;
  event.xkey.same_screen = True;
  event.xkey.keycode = XKeysymToKeycode(display, keysym);
  event.xkey.state = state;
  ASSERT_NE(event.xkey.keycode, 0u);
  XSendEvent(display, window, False, 0, &event);
}

void sendButton(Display* display, Window window, int type, unsigned int button, unsigned int state) {
  XEvent event{};
  event.xbutton.type = type;
  event.xbutton.display = display;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(display);
  event.xbutton.time = CurrentTime;
  event.xbutton.same_screen = True;
  event.xbutton.button = button;
  event.xbutton.state = state;
  XSendEvent(display, window, False, 0, &event);
}

// A frame top level with the two status-line labels and a drawing area; a
// change hook records every text the message label is given.
class StatusLine : public ::testing::Test {
 public:
  // Questions take the keyboard focus and are answered by keys and buttons: on
  // an X server of its own, where no other test's window takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(testDisplay);
    (void)testDisplay;
    // In this mode qm_Info writes to the labels once they exist; without them it prints to
    // standard output, as the child process test below shows.
    modul_init_mode = 1;
    Widget shell = talvo_test::openFrameTopLevel("message_boxes_test", 400, 300);
    display_ = XtDisplay(shell);
    Widget form = XmCreateForm(shell, const_cast<char*>("mainform"), nullptr, 0);
    sh_textanzeigefeld1 = XmCreateLabel(form, const_cast<char*>("prompt"), nullptr, 0);
    sh_textanzeigefeld2 = XmCreateLabel(form, const_cast<char*>("message"), nullptr, 0);
    qmWidget_DrawingArea = XmCreateDrawingArea(form, const_cast<char*>("qm_terminal"), nullptr, 0);
    XtVaSetValues(qmWidget_DrawingArea, XmNwidth, 200, XmNheight, 100, nullptr);
    XtVaSetValues(sh_textanzeigefeld2, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                  sh_textanzeigefeld1, nullptr);
    XtVaSetValues(qmWidget_DrawingArea, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                  sh_textanzeigefeld1, nullptr);
    XtManageChild(sh_textanzeigefeld1);
    XtManageChild(sh_textanzeigefeld2);
    XtManageChild(qmWidget_DrawingArea);
    XtManageChild(form);
    // Realizing must come before XtWindow, which returns no window for an unrealized widget; the
    // synthetic events need that window as their target.
    XtRealizeWidget(shell);
    drawingWindow_ = XtWindow(qmWidget_DrawingArea);
    // Hooked in after the labels are built and realized, so shown_ starts with the first change a
    // test causes.
    XtAddCallback(XtHooksOfDisplay(display_), XtNchangeHook, recordChange, this);
    // A queued answer is taken ahead of keys and buttons, so one left over from an earlier test
    // would decide the first question here.
    qm_ClearAnswers();
  }

  // The hook fires for changes to widgets across the display, hence the filter on kind and widget.
  // The text goes into shown_ before onShow_ runs, so onShow_ can look at shown_.back().
  static void recordChange(Widget, XtPointer client, XtPointer call) {
    auto* self = static_cast<StatusLine*>(client);
    const auto* change = static_cast<XtChangeHookDataRec*>(call);
    if (std::strcmp(change->type, XtHsetValues) != 0 || change->widget != sh_textanzeigefeld2) return;
    self->shown_.push_back(labelTextAndFont(sh_textanzeigefeld2));
    if (self->onShow_) self->onShow_();
  }

  // Every queued event is in the client's queue once this returns.
  void sync() { XSync(display_, False); }

  // XCheckWindowEvent does not block, but it removes the event it finds: a true result uses up one
  // press, and a second call asks about the next one.
  bool drawingWindowPressQueued() {
    XEvent event;
    return XCheckWindowEvent(display_, drawingWindow_,
                             KeyPressMask | ButtonPressMask | ButtonReleaseMask, &event);
  }

  talvo_test::PointerLock lock_;  // questions take the keyboard focus
  Display* display_ = nullptr;
  Window drawingWindow_ = 0;
  std::vector<std::string> shown_;
  // Runs inside the change of the message label, that is, in the middle of the call under test;
  // while it is empty, texts are only recorded.
  std::function<void()> onShow_;
};

TEST_F(StatusLine, InfoSplitsPromptAndMessageInTheTypesColours) {
  struct Step {
    const char* what;
    short type;
    const char* text;
    LabelLook left;
    LabelLook right;
  };
  // The rows build on each other. "Linie" from the first row must survive the next two, which
  // carry no valid pair of marks and so change the right label alone. An empty prompt or an empty
  // text gives the left label the type's colours too.
  const Step steps[] = {
      {"prompt and message", 4, "\\[Linie\\]Startpunkt eingeben",
       {"Linie", "white", "lightslategrey"}, {"Startpunkt eingeben", "white", "MidnightBlue"}},
      {"no mark keeps the prompt", 1, "Ohne Marke",
       {"Linie", "white", "lightslategrey"}, {"Ohne Marke", "black", "orange"}},
      {"closing mark first counts as missing", 3, "a\\]b\\[c",
       {"Linie", "white", "lightslategrey"}, {"a\\]b\\[c", "white", "ivory4"}},
      {"empty prompt clears the left label", 0, "\\[\\]Zeile 1\nZeile 2",
       {"", "Black", "grey90"}, {"Zeile 1\nZeile 2", "Black", "grey90"}},
      {"prompt again", 7, "\\[Kreis\\]Radius",
       {"Kreis", "white", "lightslategrey"}, {"Radius", "white", "ivory4"}},
      {"empty text clears both", 2, "", {"", "white", "red3"}, {"", "white", "red3"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The second argument is a word of its own, so it would show up in the compared texts if it
    // were ever displayed.
    qm_Info(step.type, "unbenutzt", step.text);
    expectLook(sh_textanzeigefeld1, step.left);
    expectLook(sh_textanzeigefeld2, step.right);
  }
}

TEST(StatusLineAbsent, InfoPrintsNonEmptyTextsToStandardOutput) {
  // The child process keeps the mode changes away from the other tests and collects standard
  // output. Marks are printed unsplit, and the empty text produces no line at all.
  const talvo_test::ChildResult result = talvo_test::runInChild([] {
    modul_init_mode = 3;
    qm_Info(4, "", "\\[Linie\\]Startpunkt");
    qm_Info(2, "", "");
    modul_init_mode = 1;  // no labels built yet
    qm_Info(0, "", "Hallo");
  });
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.out, "qm_Info: \\[Linie\\]Startpunkt\nqm_Info: Hallo\n");
}

TEST_F(StatusLine, InfoWaitDropsQueuedPressesShowsItsTextAndEndsOnKeyOrButton) {
  struct Case {
    const char* what;
    void (*press)(StatusLine*);
  };
  const Case cases[] = {
      {"key", [](StatusLine* t) { sendKey(t->display_, t->drawingWindow_, XK_space, 0); }},
      {"button", [](StatusLine* t) {
         sendButton(t->display_, t->drawingWindow_, ButtonPress, Button1, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown_.clear();
    // Queued before the call: dropped, so it cannot end the wait.
    sendKey(display_, drawingWindow_, XK_a, 0);
    sendButton(display_, drawingWindow_, ButtonPress, Button3, 0);
    // XSync returns once the server has handled the requests, so both early presses are in the
    // queue before the call. Otherwise one could arrive after the dropping and end the wait.
    sync();
    // The press that ends the wait arrives once the text is shown.
    onShow_ = [this, &c] {
      // Clearing the label at the end triggers the hook again with an empty text. Without this
      // check a second press would be sent then and remain in the queue, failing the last
      // expectation of the round.
      if (shown_.back().find("...") == std::string::npos) return;
      c.press(this);
      sync();
    };
    qm_InfoWait(0, "Hinweis", "Fertig");
    // The lambda refers to this round's c and would go on sending presses at later texts ending in
    // dots.
    onShow_ = nullptr;
    // Exactly two changes: the notice, with its title in brackets, and the clearing in the colours
    // of type 0.
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0], "[Hinweis] Fertig...Taste");
    expectLook(sh_textanzeigefeld1, {"", "Black", "grey90"});
    expectLook(sh_textanzeigefeld2, {"", "Black", "grey90"});
    EXPECT_FALSE(drawingWindowPressQueued()) << "the early presses were dropped, the late one used";
  }

  // A queued answer stands in for the press.
  shown_.clear();
  qm_QueueAnswer(0);
  qm_InfoWait(4, "", "Ohne Titel");
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_[0], "Ohne Titel...Taste");
  int answer = 1;
  // Nothing is left in the queue, so the notice used up the answer it was given.
  EXPECT_FALSE(qm_TakeQueuedAnswer(&answer));
}

int dispatchedKeys = 0;
// Starts at 1, so the 0 expected later can only come from countKey running while the question has
// the flag switched off.
std::uint8_t callBacksWhileDispatched = 1;

void countKey(Widget, XtPointer, XEvent*, Boolean*) {
  ++dispatchedKeys;
  callBacksWhileDispatched = EnableNormalCallBacks;
}

TEST_F(StatusLine, StatusLineQuestionAnswersFromKeysAndButtons) {
  // A second shell whose key events must be dispatched during the question.
  Widget other = XtVaAppCreateShell("andere", "Quilmer", topLevelShellWidgetClass, display_,
                                    XmNwidth, 50, XmNheight, 50, nullptr);
  Widget otherArea = XmCreateDrawingArea(other, const_cast<char*>("andere_flaeche"), nullptr, 0);
  XtManageChild(otherArea);
  XtRealizeWidget(other);
  XtAddEventHandler(otherArea, KeyPressMask, False, countKey, nullptr);
  const Window otherWindow = XtWindow(otherArea);
  // 0 asks in the status line; the question window test sets 1.
  talvosys.Use_QueryBox = 0;

  struct Event {
    enum Kind { Key, Press, Release } kind;
    KeySym keysym;
    unsigned int detail;  // the button, or the key's modifier state
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
    short answer;
  };
  // Answers are -1 for the first choice, 0 for the second and 27 for cancel. Buttons 1, 2 and 3
  // map to -1, 0 and 27, and a release counts only after its press. A modifier key alone leaves
  // the question open, while an unrelated key such as x gives 0.
  const Case cases[] = {
      {"j", {{Event::Key, XK_j, 0}}, -1},
      {"N", {{Event::Key, XK_n, ShiftMask}}, 0},
      {"Escape", {{Event::Key, XK_Escape, 0}}, 27},
      {"Shift alone is ignored, then J", {{Event::Key, XK_Shift_L, 0}, {Event::Key, XK_j, ShiftMask}}, -1},
      {"another key", {{Event::Key, XK_x, 0}}, 0},
      {"button 3", {{Event::Press, 0, Button3}, {Event::Release, 0, Button3}}, 27},
      {"button 2", {{Event::Press, 0, Button2}, {Event::Release, 0, Button2}}, 0},
      {"button 1", {{Event::Press, 0, Button1}, {Event::Release, 0, Button1}}, -1},
      {"release without press, then j",
       {{Event::Release, 0, Button1}, {Event::Key, XK_j, 0}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown_.clear();
    dispatchedKeys = 0;
    callBacksWhileDispatched = 1;
    EnableNormalCallBacks = 1;
    // Sent ahead of the answering events, so the question meets this foreign key while it is still
    // waiting and has to dispatch it.
    sendKey(display_, otherWindow, XK_k, 0);
    for (const Event& e : c.events) {
      if (e.kind == Event::Key) sendKey(display_, drawingWindow_, e.keysym, e.detail);
      if (e.kind == Event::Press) sendButton(display_, drawingWindow_, ButtonPress, e.detail, 0);
      if (e.kind == Event::Release) {
        // X reports the button state from just before the event, so a release still carries its
        // own button. For button 3 the shift is by 2, turning Button1Mask (256) into Button3Mask
        // (1024).
        sendButton(display_, drawingWindow_, ButtonRelease, e.detail,
                   Button1Mask << (e.detail - Button1));
      }
    }
    sync();
    EXPECT_EQ(janein(qmWidget_DrawingArea, "Weiter?", "unbenutzt"), c.answer);
    EXPECT_EQ(dispatchedKeys, 1);
    EXPECT_EQ(callBacksWhileDispatched, 0);
    // The flag was 0 during the question and must be back at its earlier value afterwards.
    EXPECT_EQ(EnableNormalCallBacks, 1);
    ASSERT_FALSE(shown_.empty());
    EXPECT_EQ(shown_[0], "Weiter?  JA|NEIN|Esc");
    expectLook(sh_textanzeigefeld1, {"", "Black", "grey90"});
    expectLook(sh_textanzeigefeld2, {"", "Black", "grey90"});
  }

  // The caller's labels, stored through the pointer; a queued answer first.
  short stored = 5;
  sendKey(display_, drawingWindow_, XK_b, 0);
  sync();
  EXPECT_EQ(alternative(qmWidget_DrawingArea, "Wie?", "Alle", "bis hier", &stored, ""), 0);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(shown_.back(), "");
  sendKey(display_, drawingWindow_, XK_b, 0);
  sync();
  // The waiting b would give 0 and the queued answer gives -1, so the result shows which of the
  // two was used.
  qm_QueueAnswer(-1);
  EXPECT_EQ(qm_Mouse2Choices(qmWidget_DrawingArea, "Wie?", "Alle", "bis hier", "", 0), -1);
  EXPECT_TRUE(drawingWindowPressQueued()) << "the queued answer left the key alone";
}

TEST(QuestionWindow, RemembersTheTextAndMapsTheDefault) {
  talvosys.Use_QueryBox = 1;
  struct Call {
    const char* text;
    short defaultAnswer;
    const char* expectedText;
    int expectedCode;
  };
  // Order matters: an empty or null text brings back the last non-empty one, so "A" lasts until
  // "B" replaces it. The default answer becomes a code: -1 gives 1, 0 gives 2, 27 gives 4, and the
  // unknown 5 falls back to 1.
  const Call calls[] = {
      {"", -1, "", 1}, {"A", 0, "A", 2}, {"", 27, "A", 4}, {nullptr, 5, "A", 1}, {"B", -1, "B", 1},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.expectedText);
    EXPECT_EQ(qm_Query2Choices(nullptr, "Speichern?", "Ja", "Nein", c.text, c.defaultAnswer), 27);
    const QuestionWindowCall& window = qmVw_LastQuestionWindowCall();
    EXPECT_EQ(window.question, "Speichern?");
    EXPECT_EQ(window.text, c.expectedText);
    EXPECT_EQ(window.unused, c.expectedCode);
  }

  // Both flags lead to the same labels, and the empty text again shows "B", remembered from the
  // last row above.
  for (int flag : {0, 1}) {
    SCOPED_TRACE(flag);
    EXPECT_EQ(qm_Query(nullptr, "Löschen?", "", flag), 27);
    const QuestionWindowCall& window = qmVw_LastQuestionWindowCall();
    EXPECT_EQ(window.firstLabel, "Ja");
    EXPECT_EQ(window.secondLabel, "Nein");
    EXPECT_EQ(window.text, "B");
  }

  // janein and alternative use the window with the setting; queued answers
  // come first and open nothing.
  EXPECT_EQ(janein(nullptr, "Fortsetzen?", ""), 27);
  EXPECT_EQ(qmVw_LastQuestionWindowCall().question, "Fortsetzen?");
  // Copied as a number, to be compared after the queued answers: an unchanged count proves that no
  // window was asked for.
  const int windowCalls = qmVw_LastQuestionWindowCall().calls;
  // Answers leave the queue in the order they entered: janein gets -1, then alternative gets 0.
  qm_QueueAnswer(-1);
  qm_QueueAnswer(0);
  short stored = 5;
  EXPECT_EQ(janein(nullptr, "Erste?", ""), -1);
  EXPECT_EQ(alternative(nullptr, "Zweite?", "Alle", "Keine", &stored, ""), 0);
  EXPECT_EQ(stored, 0);
  EXPECT_EQ(qmVw_LastQuestionWindowCall().calls, windowCalls);
}

TEST(StatusLineAbsent, StatusLineQuestionWithoutDisplayCancels) {
  modul_init_mode = 3;
  talvosys.Use_QueryBox = 0;
  // A leftover answer would be returned in place of the 27 expected for a question nobody can see.
  // The second call shows that a queued answer still works without a display.
  qm_ClearAnswers();
  EXPECT_EQ(janein(nullptr, "Weiter?", ""), 27);
  qm_QueueAnswer(0);
  EXPECT_EQ(janein(nullptr, "Weiter?", ""), 0);
}

}  // namespace
