// Where the keyboard stands after the questions of a save: the super-group
// form beside the CAD frame's main window with its drawing area, on a
// display of the test's own under openbox. A question stands over the
// drawing area, the pointer in it; once it is answered and gone, the
// pointer stands over the drawing area, yet the keyboard is the form's: the
// clerk's next F2 saves the form again and starts no drawing command. With
// the main window active, the drawing area still takes the keyboard when
// the pointer enters it.
#include "office_screen.h"
#include "state_steps.h"

#include "office_forms.h"
#include "talvo_program.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_view_fields.h"
#include "qm_window_layout.h"
#include "qm_windows.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace office_test {
namespace {

using talvo_test::isViewable;

using talvo_test::whenReached;

// A window's place on the screen.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool holds(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};
Box boxOf(Display* display, Window window) {
  Box box;
  XWindowAttributes attributes{};
  if (window == 0 || !XGetWindowAttributes(display, window, &attributes)) return box;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &box.x, &box.y,
                        &child);
  box.width = attributes.width;
  box.height = attributes.height;
  return box;
}

class FormKeyboard : public OfficeScreenTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TALVO_REQUIRE_DISPLAY(dpy);
    ASSERT_TRUE(talvo_test::windowManagerRuns(dpy));
    ASSERT_TRUE(talvo_test::startCadFrame("formkeys"));
    ASSERT_NE(cadmain_window, 0u);
    shell_ = qmWidget_TopLevel;
    useSchema();
    if (HasFatalFailure()) return;
    addClients();
    useShippedIcons();  // the row buttons of the grid "Gruppen"
    exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'Allgemein'), (1, 'Größere')");
    ASSERT_NE(View_Mailer(shell_, nullptr, nullptr), nullptr);
    view_ = office::mailerView;
    ASSERT_TRUE(shown(view_->shell)) << "the form was not shown";
    ASSERT_TRUE(activate(view_->shell, "the clerk works in the form"));
  }
  void TearDown() override {
    if (office::mailerView != nullptr) qm_FreeCBMemory(&office::mailerView);
    OfficeScreenTest::TearDown();
  }

  Display* display() const { return XtDisplay(shell_); }
  Widget field(short number) const { return view_->fields[number]->widget; }

  // Where the keyboard focus stands, for the checks and their messages.
  std::string focusOwner() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    if (focus == cadmain_window ||
        (qmWidget_DrawingArea != nullptr && focus == XtWindow(qmWidget_DrawingArea)))
      return "the drawing area";
    Widget widget = focus != None && focus != PointerRoot ? XtWindowToWidget(display(), focus)
                                                          : nullptr;
    Widget shell = widget != nullptr ? qm_GetShell(widget) : nullptr;
    if (shell == nullptr) return "no window of the program";
    if (shell == view_->shell) return "the form";
    if (shell == shell_) return "the main window";
    if (qmVw_QuestionWindowView() != nullptr && shell == qmVw_QuestionWindowView()->shell)
      return "the question";
    return XtName(shell);
  }
  // Whether the keyboard reaches `owner` within the bound, pumping events.
  bool focusReaches(const std::string& owner) {
    return talvo_test::pumpUntil(shell_, [&] { return focusOwner() == owner; }, 10000);
  }
  bool activate(Widget shell, const char* step) {
    qm_SetFocus2Window(XtWindow(shell));
    const bool reached = talvo_test::pumpUntil(
        shell_, [&] { return talvo_test::focusReached(display(), XtWindow(shell), 0); }, 10000);
    EXPECT_TRUE(reached) << step << ": the keyboard is with " << focusOwner();
    return reached;
  }

  // A point inside the window shown now that lies over the drawing area
  // and outside the form: where the pointer stands once the window is gone.
  std::optional<std::pair<int, int>> pointOverTheDrawingArea(Widget shell) const {
    const Box window = boxOf(display(), XtWindow(shell));
    const Box area = boxOf(display(), cadmain_window);
    const Box form = boxOf(display(), XtWindow(view_->shell));
    for (int y = window.y + 4; y < window.y + window.height - 4; y += 4)
      for (int x = window.x + 4; x < window.x + window.width - 4; x += 4)
        if (area.holds(x, y) && !form.holds(x, y)) return std::pair{x, y};
    return std::nullopt;
  }
  // Moves the pointer into the question, over the drawing area.
  void pointIntoQuestionOverTheDrawingArea(ViewRecord* question) {
    const std::optional<std::pair<int, int>> point = pointOverTheDrawingArea(question->shell);
    ASSERT_TRUE(point.has_value()) << "the question stands nowhere over the drawing area";
    ASSERT_TRUE(talvo_test::movePointer(display(), point->first, point->second));
  }
  bool questionHoldsKeyboard() const {
    ViewRecord* question = qmVw_QuestionWindowView();
    return question != nullptr && isViewable(question->shell) && focusOwner() == "the question";
  }
  // A key pressed on the keyboard, into whatever window holds it.
  void press(KeySym key) const {
    const KeyCode code = XKeysymToKeycode(display(), key);
    XTestFakeKeyEvent(display(), code, True, CurrentTime);
    XTestFakeKeyEvent(display(), code, False, CurrentTime);
    XFlush(display());
  }
  // Once the window manager has handled the question's end and the program
  // the events it brought (the pointer now over the drawing area), the
  // keyboard is the form's.
  void expectKeyboardInTheForm(const char* step) {
    talvo_test::windowManagerCaughtUp(display());
    talvo_test::settle(shell_);
    EXPECT_TRUE(focusReaches("the form")) << step << ": the keyboard is with " << focusOwner();
  }

  std::string stored() {
    return one("select concat_ws('|', NR, BESCHREIBUNG) from mailerhdr where Mandant_Id=1");
  }

  const talvo_test::PrivateDisplay ownDisplay_;
  const talvo_test::WindowManager windowManager_{ownDisplay_.name()};
  ViewRecord* view_ = nullptr;
};

// F2 in the form and Return in its question, the pointer standing in the
// question over the drawing area: the super-group is stored and the
// keyboard stays in the form; the clerk's next F2 asks the form's question
// again (answered "Nein") instead of starting a drawing command.
TEST_F(FormKeyboard, AfterTheSaveQuestionTheKeyboardStaysInTheForm) {
  talvo_test::insertText(field(0), "5");
  talvo_test::insertText(field(1), "Rundschreiben Größe");
  const int questions = qmVw_LastQuestionWindowCall().calls;
  whenReached(shell_, "the save question holds the keyboard", [&] { return questionHoldsKeyboard(); },
              [&] {
                pointIntoQuestionOverTheDrawingArea(qmVw_QuestionWindowView());
                press(XK_Return);
              });
  press(XK_F2);
  ASSERT_TRUE(talvo_test::pumpUntil(shell_, [&] { return stored() == "5|Rundschreiben Größe"; },
                                    10000))
      << "F2 and Return stored " << stored();
  EXPECT_EQ(qmVw_LastQuestionWindowCall().calls, questions + 1);
  expectKeyboardInTheForm("after the save");
  ASSERT_FALSE(HasFailure());

  // The next F2 is the form's.
  whenReached(shell_, "the form's question again", [&] { return questionHoldsKeyboard(); },
              [] { XtCallCallbacks(qmVw_QuestionWindowView()->buttons[1].widget,
                                   XmNactivateCallback, nullptr); });
  talvo_test::insertText(field(0), "6");
  press(XK_F2);
  EXPECT_TRUE(talvo_test::pumpUntil(
      shell_, [&] { return qmVw_LastQuestionWindowCall().calls == questions + 2; }, 10000))
      << "F2 went to " << focusOwner();
  EXPECT_EQ(global_KommandoModus, 0) << "a drawing command started";
}

// The row the form shows deleted by the other clerk meanwhile: F2, "Ja" to
// the save question, "Nein" to the question whether to create it anew, the
// pointer standing in it over the drawing area. Nothing is stored, and the
// keyboard stays in the form.
TEST_F(FormKeyboard, AfterNoToTheDeletedMeanwhileQuestionTheKeyboardStaysInTheForm) {
  exec("insert into mailerhdr (Mandant_Id, ListRec, NR, BESCHREIBUNG) values "
       "(1, 0, 5, 'Rundschreiben')");
  const std::string query = "select * from mailerhdr where NR=5;";
  const int table = dbnr_noinfo("mailerhdr");
  ASSERT_TRUE(qmSql_FindEntry(shell_, query.c_str(), view_->tables[table]->columns));
  qmSql_DB2View(shell_, view_, static_cast<short>(table), nullptr, 0, 1);
  ASSERT_EQ(talvo_test::widgetText(field(1)), "Rundschreiben");
  ASSERT_TRUE(activate(view_->shell, "the clerk works in the form"));
  exec("delete from mailerhdr where NR=5");  // the other clerk
  talvo_test::insertText(field(1), " neu");

  const int questions = qmVw_LastQuestionWindowCall().calls;
  whenReached(shell_, "the save question holds the keyboard", [&] { return questionHoldsKeyboard(); },
              [&] {
                press(XK_Return);  // "Ja"
                whenReached(
                    shell_, "the deleted-meanwhile question holds the keyboard",
                    [&] {
                      return qmVw_LastQuestionWindowCall().calls == questions + 2 &&
                             questionHoldsKeyboard();
                    },
                    [&] {
                      ViewRecord* question = qmVw_QuestionWindowView();
                      pointIntoQuestionOverTheDrawingArea(question);
                      XtCallCallbacks(question->buttons[1].widget, XmNactivateCallback, nullptr);
                    });
              });
  press(XK_F2);
  ASSERT_TRUE(talvo_test::pumpUntil(
      shell_,
      [&] {
        return qmVw_LastQuestionWindowCall().calls == questions + 2 &&
               !isViewable(qmVw_QuestionWindowView()->shell);
      },
      10000))
      << "the deleted-meanwhile question was not answered";
  EXPECT_NE(qmVw_LastQuestionWindowCall().question.find("gelöscht"), std::string::npos)
      << qmVw_LastQuestionWindowCall().question;
  EXPECT_EQ(stored(), "<none>") << "\"Nein\" created the row anew";
  expectKeyboardInTheForm("after \"Nein\"");
}

// With the main window active, the pointer entering the drawing area gives
// it the keyboard, as before.
TEST_F(FormKeyboard, WithTheMainWindowActiveTheDrawingAreaTakesTheKeyboard) {
  const Box area = boxOf(display(), cadmain_window);
  const Box form = boxOf(display(), XtWindow(view_->shell));
  ASSERT_TRUE(talvo_test::movePointer(display(), 2, 2));
  ASSERT_TRUE(activate(shell_, "the clerk clicks into the main window"));
  std::optional<std::pair<int, int>> point;
  for (int y = area.y + 10; y < area.y + area.height && !point; y += 10)
    for (int x = area.x + 10; x < area.x + area.width && !point; x += 10)
      if (!form.holds(x, y)) point = std::pair{x, y};
  ASSERT_TRUE(point.has_value());
  ASSERT_TRUE(talvo_test::movePointer(display(), point->first, point->second));
  EXPECT_TRUE(focusReaches("the drawing area")) << "the keyboard is with " << focusOwner();

  // The form active again, the pointer passing over the drawing area
  // leaves it there.
  ASSERT_TRUE(talvo_test::movePointer(display(), 2, 2));
  ASSERT_TRUE(activate(view_->shell, "the clerk clicks into the form"));
  ASSERT_TRUE(talvo_test::movePointer(display(), point->first, point->second));
  talvo_test::settle(shell_);
  EXPECT_TRUE(focusReaches("the form")) << "the keyboard is with " << focusOwner();
}

}  // namespace
}  // namespace office_test
