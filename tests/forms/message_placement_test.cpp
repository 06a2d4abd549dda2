// Where a message or question stands and who has the keyboard, under
// openbox on a display of the test's own, with a form open and active
// beside the main window: every message comes up above the form it is
// about (the window manager's stacking order) with the keyboard focus, also
// when the form is activated again meanwhile, and gives the keyboard back
// to the form once it is answered; Return in a question answers with its
// default button.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "state_steps.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_messages.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using talvo_test::isViewable;

using talvo_test::whenReached;

class MessagePlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(talvo_test::windowManagerRuns(display_.display()));
    modul_init_mode = 1;
    qmCAD_ResetSystemIniParameter();
    top_ = talvo_test::openMainFormTopLevel("talvo", 500, 400);
    ASSERT_NE(top_, nullptr);
    qm_ClearAnswers();
    ASSERT_TRUE(qm_AllocCBMemory(&form_, nullptr, "MessagePlacement"));
    Widget body = qmVw_ContainerInit(top_, "Formular", form_, kContainerDialog);
    ASSERT_NE(body, nullptr);
    field_ = XtVaCreateManagedWidget("eingabe", xmTextFieldWidgetClass, body, nullptr);
    qmVw_ContainerFinish(nullptr, body, form_);
    ASSERT_TRUE(talvo_test::pumpUntil(top_, [this] { return isViewable(form_->shell); }, 10000))
        << "the form was not shown";
    activate(form_->shell);
    ASSERT_TRUE(focusReaches(form_->shell, "the clerk works in the form"));
  }
  void TearDown() override { qm_FreeCBMemory(&form_); }

  Display* display() const { return XtDisplay(top_); }

  // The client windows the window manager stacks, bottom to top.
  std::vector<Window> stacking() const {
    std::vector<Window> order;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display(), "_NET_CLIENT_LIST_STACKING", False);
    if (XGetWindowProperty(display(), DefaultRootWindow(display()), property, 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
      const auto* windows = reinterpret_cast<const unsigned long*>(data);
      order.assign(windows, windows + count);
    }
    if (data != nullptr) XFree(data);
    return order;
  }
  // Whether the window manager stacks `upper` above `lower`.
  bool stackedAbove(Widget upper, Widget lower) const {
    const std::vector<Window> order = stacking();
    const auto at = [&](Widget shell) {
      return std::find(order.begin(), order.end(), XtWindow(shell)) - order.begin();
    };
    const auto upperAt = at(upper), lowerAt = at(lower);
    return upperAt < static_cast<long>(order.size()) && lowerAt < static_cast<long>(order.size()) &&
           upperAt > lowerAt;
  }
  // The shell of this program that holds the keyboard focus; null when the
  // focus is elsewhere.
  Widget focusedShell() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    Widget widget = focus != None && focus != PointerRoot ? XtWindowToWidget(display(), focus)
                                                          : nullptr;
    return widget != nullptr ? qm_GetShell(widget) : nullptr;
  }
  std::string nameOf(Widget shell) const {
    if (shell == nullptr) return "no window of the program";
    if (shell == top_) return "the main window";
    if (shell == form_->shell) return "the form";
    return XtName(shell);
  }
  bool focusReaches(Widget shell, const char* step) {
    const bool reached = talvo_test::pumpUntil(top_, [&] { return focusedShell() == shell; }, 10000);
    EXPECT_TRUE(reached) << step << ": the focus is with " << nameOf(focusedShell());
    return reached;
  }
  // Whether the message stands above the form and has the keyboard once
  // the window manager has handled what the program asked before (a state
  // passed on the way does not count), pumping the program's events
  // (bounded).
  bool aboveWithFocus(Widget message) {
    talvo_test::windowManagerCaughtUp(display());
    return talvo_test::pumpUntil(
        top_,
        [&] {
          XSync(display(), False);
          return isViewable(message) && stackedAbove(message, form_->shell) &&
                 focusedShell() == message;
        },
        10000);
  }
  std::string placement(Widget message) const {
    return std::string("stacked ") + (stackedAbove(message, form_->shell) ? "above" : "below") +
           " the form, the focus with " + nameOf(focusedShell());
  }
  static void activate(Widget shell) { qm_SetFocus2Window(XtWindow(shell)); }
  static void press(ViewRecord* view, int button) {
    XtCallCallbacks(view->buttons[button].widget, XmNactivateCallback, nullptr);
  }
  // Return pressed on the keyboard as the clerk presses it.
  void pressReturn() const {
    const KeyCode code = XKeysymToKeycode(display(), XK_Return);
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    XFlush(display());
  }

  const talvo_test::PrivateDisplay display_;
  const talvo_test::WindowManager windowManager_{display_.name()};
  Widget top_ = nullptr;
  ViewRecord* form_ = nullptr;
  Widget field_ = nullptr;
};

XmString body(const char* text) { return XmStringCreateLtoR(const_cast<char*>(text), qm_GetNormalFont()); }

// The loss message of a save does not wait: it opens above the form whose
// save it tells of, with the keyboard, stays above the form when the clerk
// activates the form, and its OK gives the keyboard back to the form.
TEST_F(MessagePlacement, AMessageWithoutAWaitOpensAboveTheFormWithTheKeyboard) {
  XmString text = body("Die Änderung wurde nicht gespeichert.");
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "Datenbank",
                                  "Die Verbindung zur Datenbank ist unterbrochen.", text, 0, 0);
  XmStringFree(text);
  ViewRecord* message = qmVw_InformationWindowView();
  ASSERT_NE(message, nullptr);
  EXPECT_TRUE(aboveWithFocus(message->shell)) << "the loss message: " << placement(message->shell);

  // The clerk clicks into the form: the message stays above it.
  activate(form_->shell);
  focusReaches(form_->shell, "the clerk activates the form");
  talvo_test::windowManagerCaughtUp(display());
  EXPECT_TRUE(talvo_test::pumpUntil(
      top_, [&] { return stackedAbove(message->shell, form_->shell); }, 2000))
      << "the message went under the form: " << placement(message->shell);

  activate(message->shell);
  ASSERT_TRUE(focusReaches(message->shell, "the clerk clicks into the message"));
  press(message, 0);
  focusReaches(form_->shell, "after the message's OK");
}

// Messages and questions that wait, as the save road and the database show
// them over the main window: above the form with the keyboard while they
// wait; answered, the keyboard is back in the form.
TEST_F(MessagePlacement, MessagesThatWaitStandAboveTheFormWithTheKeyboard) {
  struct Case {
    const char* what;
    std::function<ViewRecord*()> window;
    int button;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"a message that waits", qmVw_InformationWindowView, 0,
       [] {
         XmString text = body("Der Eintrag ist gespeichert.");
         qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "Info", "Speichern", text, 0, 1);
         XmStringFree(text);
       }},
      {"an error", qmVw_InformationWindowView, 0,
       [] {
         qmVw_DispError(qmWidget_TopLevel, 0, "Bereits vorhanden", "Adressen",
                        "Diese Eingabe wird verwendet.");
       }},
      {"a question", qmVw_QuestionWindowView, 1,
       [this] { EXPECT_EQ(qm_Query(field_, "Wollen Sie den Eintrag speichern?", "", 1), 0); }},
      {"a question over the main window", qmVw_QuestionWindowView, 1,
       [] {
         EXPECT_EQ(qm_Query(qmWidget_TopLevel,
                            "Der Eintrag wurde von einem anderen Benutzer geändert.", "", 0),
                   0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool checked = false;
    whenReached(
        top_, std::string(c.what) + " shown",
        [&] { return c.window() != nullptr && isViewable(c.window()->shell); },
        [&] {
          ViewRecord* window = c.window();
          checked = true;
          EXPECT_TRUE(aboveWithFocus(window->shell)) << placement(window->shell);
          press(window, c.button);
        });
    c.show();
    EXPECT_TRUE(checked) << "the window did not wait";
    focusReaches(form_->shell, "after the answer");
  }
}

// Questions and messages one right after the other, as a save asks and
// then tells (the save question, then whether to create a deleted row
// anew; the save question, then "Bereits vorhanden"): each one opens while
// the keyboard is still with the one before, and when the last is answered
// the keyboard is back in the form, not in the main window.
TEST_F(MessagePlacement, AfterQuestionsAndMessagesInARowTheKeyboardIsBackInTheForm) {
  struct Case {
    const char* what;
    std::function<ViewRecord*()> second;
    int button;
    std::function<void()> ask;
  };
  const auto answerQuestion = [] { press(qmVw_QuestionWindowView(), 0); };
  const Case cases[] = {
      {"a question after a question", qmVw_QuestionWindowView, 1,
       [] {
         qm_Query(qmWidget_TopLevel, "Der Datensatz wurde inzwischen gelöscht. Neu anlegen?", "",
                  0);
       }},
      {"an error after a question", qmVw_InformationWindowView, 0,
       [] {
         qmVw_DispError(qmWidget_TopLevel, 0, "Bereits vorhanden", "Obergruppe",
                        "Diese Eingabe wird verwendet.");
       }},
      {"a message after a question", qmVw_InformationWindowView, 0,
       [] {
         XmString text = body("Die Änderung wurde nicht gespeichert.");
         qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "Datenbank", "Größe", text, 0, 1);
         XmStringFree(text);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool second = false;
    whenReached(
        top_, "the first question holds the keyboard",
        [&] {
          ViewRecord* question = qmVw_QuestionWindowView();
          return question != nullptr && isViewable(question->shell) &&
                 focusedShell() == question->shell;
        },
        answerQuestion);
    EXPECT_EQ(qm_Query(field_, "Wollen Sie den Eintrag speichern?", "", 1), -1);
    // Asked at once, while the keyboard is still with the question.
    whenReached(
        top_, std::string(c.what) + " shown",
        [&] { return c.second() != nullptr && isViewable(c.second()->shell); },
        [&] {
          second = true;
          EXPECT_TRUE(aboveWithFocus(c.second()->shell)) << placement(c.second()->shell);
          press(c.second(), c.button);
        });
    c.ask();
    EXPECT_TRUE(second) << "the second window did not wait";
    talvo_test::windowManagerCaughtUp(display());
    focusReaches(form_->shell, "after the second answer");
  }
}

// Return answers a question with "Ja", as the window has no default
// button, except the question whose "Ja" gives up what was typed: there
// "Nein" is the default and Return keeps the input. The key is pressed on
// the keyboard once the question has it; a plain question after the one
// with "Nein" shows no default again.
TEST_F(MessagePlacement, ReturnAnswersAQuestionWithItsDefault) {
  struct Case {
    const char* what;
    std::function<short()> ask;
    short expected;
  };
  const Case cases[] = {
      {"reload question: Nein",
       [] {
         return qm_QueryNoByDefault(qmWidget_TopLevel,
                                    "Der Eintrag wurde von einem anderen Benutzer geändert. "
                                    "Wollen Sie den aktuellen Stand laden?",
                                    "Mit „Nein“ bleiben Ihre Eingaben stehen.");
       },
       0},
      {"flag 0 after it: Ja", [] { return qm_Query(qmWidget_TopLevel, "Beenden?", "", 0); }, -1},
      {"flag 1: Ja", [] { return qm_Query(qmWidget_TopLevel, "Speichern?", "", 1); }, -1},
      {"default 27: Ja",
       [] { return qm_Query2Choices(qmWidget_TopLevel, "Weiter?", "Ja", "Nein", "", 27); }, -1},
      {"reload question again: Nein",
       [] { return qm_QueryNoByDefault(qmWidget_TopLevel, "Laden?", ""); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    whenReached(
        top_, std::string(c.what) + ": the question holds the keyboard",
        [&] {
          ViewRecord* question = qmVw_QuestionWindowView();
          return question != nullptr && isViewable(question->shell) &&
                 focusedShell() == question->shell;
        },
        [&] { pressReturn(); });
    EXPECT_EQ(c.ask(), c.expected);
  }
}

}  // namespace
