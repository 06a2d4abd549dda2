// The option dialogs of the 3D evaluation on the test display with the
// frame's top level: their texts, the answers (queued, clicked through
// XTest, the window closed) and the choice kept in the drawing parameters,
// and the entity selection turned into the families of pass 1.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "evaluation_options.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_view.h"

#include <X11/IntrinsicP.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace evaluation_options_test {

using talvo_test::isViewable;

struct OptionDialog {
  std::int16_t (*create)(Widget, Widget, int);
  const char* title;
  const char* boxLabel;
  std::vector<std::string> items;
  const char* help;
  std::int32_t* field;
};

const std::vector<OptionDialog>& optionDialogs() {
  static const std::vector<OptionDialog> dialogs = {
      {dialog_HiddenEntity_Create, "Verwendete Einträge", "Modus",
       {"Körper, Flächen, Linien", "Körper, Flächen", "Körper", "Flächen"},
       "Bestimmen Sie, welche Ausgabe Sie wünschen.\nBestimmen Sie, welche Einträge Ihres "
       "Modelles in die Berechnung mit einbezogen werden sollen.",
       &zeichnung.evalEntitySelection},
      {dialog_HiddenGroup_Create, "Gruppenverwendung", "Gruppe",
       {"Die Zeichnung wird komplett verwendet.", "Nur die gruppierten Einträge werden verwendet.",
        "Die gruppierten Einträge werden als Drahtmodell verwendet."},
       "Bestimmen Sie, wie die gruppierten Einträge dargestellt werden sollen.",
       &zeichnung.evalGroupUse},
      {dialog_HiddenFassade_Create, "Öffnungen in Außenfläche", "Öffnungen",
       {"Tür- und Fensteröffnungen werden dargestellt.",
        "Außenfläche wird ohne Öffnungen verwendet."},
       "Bestimmen Sie, ob Sie verwendete Öffnungen darstellen sollen.",
       &zeichnung.evalFacadeOpenings},
  };
  return dialogs;
}

ViewRecord* viewTitled(const char* title) {
  for (ViewRecord* view : CBP)
    if (view != nullptr && std::string(view->title) == title) return view;
  return nullptr;
}

// The radio box field of an option dialog.
ViewField* radioBox(ViewRecord* view) {
  for (short i = 0; view != nullptr && i < view->lastFieldIndex; ++i)
    if (view->fields[i] != nullptr && view->fields[i]->wtyp == WTYP_RADIOBOX)
      return view->fields[i];
  return nullptr;
}

// The number of the choice the radio box shows set (1 to n), 0 for none.
int shownChoice(ViewRecord* view) {
  ViewField* box = radioBox(view);
  if (box == nullptr) return -1;
  int shown = 0;
  for (int i = 0; box->itemWidgets != nullptr && box->itemWidgets[i] != nullptr; ++i)
    if (XmToggleButtonGetState(box->itemWidgets[i])) shown = shown == 0 ? i + 1 : -2;
  return shown;
}

// Clicks the middle of a widget or gadget through XTEST.
void click(Widget widget) {
  Widget host = XtIsWidget(widget) ? widget : XtParent(widget);
  const int left = XtIsWidget(widget) ? 0 : widget->core.x;
  const int top = XtIsWidget(widget) ? 0 : widget->core.y;
  Display* display = XtDisplay(host);
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(display, XtWindow(host), DefaultRootWindow(display),
                        left + widget->core.width / 2, top + widget->core.height / 2, &x, &y,
                        &child);
  XTestFakeMotionEvent(display, -1, x, y, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XFlush(display);
}

// A user at a modal dialog: each step waits (from the dialog's own event
// loop) until its condition holds, then acts.
struct Step {
  std::function<bool()> ready;
  std::function<void()> act;
};
std::vector<Step> plannedSteps;

Boolean runStepWhenReady(XtPointer) {
  if (plannedSteps.empty()) return True;
  if (!plannedSteps.front().ready()) return False;
  const Step step = plannedSteps.front();
  plannedSteps.erase(plannedSteps.begin());
  step.act();
  return plannedSteps.empty() ? True : False;
}

class EvaluationOptionDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    modul_init_mode = 1;
    qmCAD_ResetSystemIniParameter();
    top_ = talvo_test::openMainFormTopLevel("talvo", 400, 300);
    ASSERT_NE(top_, nullptr);
    qm_ClearAnswers();
    plannedSteps.clear();
  }
  void TearDown() override { plannedSteps.clear(); }

  // Runs the steps inside the dialog's wait; the process ends, naming the
  // step, when the dialog is not answered within a minute.
  void whileShown(const char* what, std::vector<Step> steps) {
    plannedSteps = std::move(steps);
    XtAppAddWorkProc(XtWidgetToApplicationContext(top_), runStepWhenReady, nullptr);
    watchdog_ = std::make_unique<talvo_test::Watchdog>(what, 60);
  }
  void answered() {
    watchdog_.reset();
    EXPECT_TRUE(plannedSteps.empty()) << "steps left undone";
  }

  Widget top_ = nullptr;
  std::unique_ptr<talvo_test::Watchdog> watchdog_;
};

// A choice is clicked through XTEST: on an X server of its own, where no
// other test's window covers the dialog.
class EvaluationOptionDialogsOnOwnDisplay : public EvaluationOptionDialogs {
 protected:
  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(EvaluationOptionDialogs, TitlesChoicesHelpAndButtonsAsAsked) {
  for (const OptionDialog& dialog : optionDialogs()) {
    SCOPED_TRACE(dialog.title);
    qm_QueueAnswer(0);
    EXPECT_EQ(dialog.create(top_, top_, 0), 0);
    ViewRecord* view = viewTitled(dialog.title);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->modal, 1);
    EXPECT_FALSE(isViewable(view->shell));
    ViewField* box = radioBox(view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->helpText), dialog.help);
    Widget frameTitle = XtNameToWidget(view->shell, ("*" + std::string(dialog.boxLabel)).c_str());
    ASSERT_NE(frameTitle, nullptr) << "radio box label";
    EXPECT_EQ(talvo_test::labelText(frameTitle), dialog.boxLabel);
    std::vector<std::string> items;
    for (int i = 0; box->itemWidgets[i] != nullptr; ++i)
      items.push_back(talvo_test::labelText(box->itemWidgets[i]));
    EXPECT_EQ(items, dialog.items);
    EXPECT_EQ(talvo_test::labelText(view->buttons[0].widget), "Aktivieren");
    EXPECT_EQ(talvo_test::labelText(view->buttons[2].widget), "Abbrechen");
    EXPECT_EQ(view->buttons[1].widget, nullptr);
    EXPECT_EQ(view->buttons[3].widget, nullptr);
  }
}

// Every answer but "Aktivieren" gives 0; the field keeps the choice, and
// each raise shows the choice stored then (a drawing loaded meanwhile).
// A stored value that is no choice stays as it is.
TEST_F(EvaluationOptionDialogs, AnswersAndTheStoredChoice) {
  const struct {
    int queued;
    std::int16_t result;
  } answers[] = {{-1, -1}, {0, 0}, {27, 0}};
  for (const OptionDialog& dialog : optionDialogs()) {
    SCOPED_TRACE(dialog.title);
    const int last = static_cast<int>(dialog.items.size());
    for (const auto& answer : answers) {
      SCOPED_TRACE(answer.queued);
      for (int stored : {last, 1}) {
        *dialog.field = stored;
        qm_QueueAnswer(answer.queued);
        EXPECT_EQ(dialog.create(top_, top_, 0), answer.result);
        EXPECT_EQ(*dialog.field, stored);
        EXPECT_EQ(shownChoice(viewTitled(dialog.title)), stored);
      }
    }
    *dialog.field = last + 1;
    qm_QueueAnswer(-1);
    EXPECT_EQ(dialog.create(top_, top_, 0), -1);
    EXPECT_EQ(*dialog.field, last + 1);
  }
}

TEST_F(EvaluationOptionDialogs, EntitySelectionGivesTheFamiliesOfPass1) {
  constexpr std::int16_t kUntouched = 7;
  const struct {
    const char* what;
    std::int32_t selection;
    int answer;
    std::int16_t result, lines, surfaces, solids;
  } cases[] = {
      {"lines, surfaces and solids", 1, -1, -1, -1, -1, -1},
      {"surfaces and solids", 2, -1, -1, 0, -1, -1},
      {"solids", 3, -1, -1, 0, 0, -1},
      {"surfaces", 4, -1, -1, 0, -1, 0},
      {"no such selection", 5, -1, 0, kUntouched, kUntouched, kUntouched},
      {"none stored", 0, -1, 0, kUntouched, kUntouched, kUntouched},
      {"Abbrechen", 1, 0, 0, kUntouched, kUntouched, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zeichnung.evalEntitySelection = c.selection;
    qm_QueueAnswer(c.answer);
    std::int16_t lines = kUntouched, surfaces = kUntouched, solids = kUntouched,
                 spare = kUntouched;
    EXPECT_EQ(functionhiddenoption_short(top_, &lines, &surfaces, &solids, &spare), c.result);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(surfaces, c.surfaces);
    EXPECT_EQ(solids, c.solids);
    EXPECT_EQ(spare, kUntouched);
    EXPECT_EQ(zeichnung.evalEntitySelection, c.selection);
  }
}

TEST_F(EvaluationOptionDialogs, FacadeOpeningsGiveTheFamiliesOfPass1) {
  constexpr std::int16_t kUntouched = 7;
  const struct {
    const char* what;
    std::int32_t openings;
    int answer;
    std::int16_t result, lines, surfaces, solids;
  } cases[] = {
      {"openings shown: lines, surfaces and solids", 1, -1, -1, -1, -1, -1},
      {"outer face without openings: solids", 2, -1, -1, 0, 0, -1},
      {"no such choice", 3, -1, 0, kUntouched, kUntouched, kUntouched},
      {"none stored", 0, -1, 0, kUntouched, kUntouched, kUntouched},
      {"Abbrechen", 1, 0, 0, kUntouched, kUntouched, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zeichnung.evalFacadeOpenings = c.openings;
    qm_QueueAnswer(c.answer);
    std::int16_t lines = kUntouched, surfaces = kUntouched, solids = kUntouched;
    EXPECT_EQ(functionfassadenoption_short(top_, &lines, &surfaces, &solids), c.result);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(surfaces, c.surfaces);
    EXPECT_EQ(solids, c.solids);
    EXPECT_EQ(zeichnung.evalFacadeOpenings, c.openings);
  }
}

// The window manager's close request and Escape answer like "Abbrechen":
// the families stay untouched and the dialog goes down.
TEST_F(EvaluationOptionDialogs, ClosingEscapeAndAbbrechenCancel) {
  const auto shown = [] { return viewTitled("Verwendete Einträge"); };
  const struct {
    const char* what;
    std::function<void()> act;
  } ways[] = {
      {"the entity selection closed through the window manager",
       [&] { talvo_test::sendDeleteWindow(XtDisplay(shown()->shell), XtWindow(shown()->shell)); }},
      {"the entity selection left with Escape",
       [&] { talvo_test::sendKeyEvent(radioBox(shown())->itemWidgets[0], XK_Escape); }},
      {"the entity selection left with Abbrechen",
       [&] { XtCallCallbacks(shown()->buttons[2].widget, XmNactivateCallback, nullptr); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    zeichnung.evalEntitySelection = 3;
    whileShown(way.what, {{[&] { return shown() != nullptr && isViewable(shown()->shell); },
                           way.act}});
    std::int16_t lines = 7, surfaces = 7, solids = 7, spare = 7;
    EXPECT_EQ(functionhiddenoption_short(top_, &lines, &surfaces, &solids, &spare), 0);
    answered();
    EXPECT_EQ(lines, 7);
    EXPECT_EQ(surfaces, 7);
    EXPECT_EQ(solids, 7);
    EXPECT_EQ(zeichnung.evalEntitySelection, 3);
    EXPECT_FALSE(isViewable(shown()->shell));
  }
}

// A user clicks the third choice and "Aktivieren": the choice lands in the
// drawing parameters and the next raise shows it.
TEST_F(EvaluationOptionDialogsOnOwnDisplay, AktivierenClickedKeepsTheClickedChoice) {
  talvo_test::PointerLock lock;
  zeichnung.evalGroupUse = 1;
  const auto view = [] { return viewTitled("Gruppenverwendung"); };
  whileShown("the group use answered by clicks",
             {{[&] {
                 return view() != nullptr && isViewable(view()->shell) &&
                        isViewable(radioBox(view())->itemWidgets[2]);
               },
               [&] { click(radioBox(view())->itemWidgets[2]); }},
              {[] { return zeichnung.evalGroupUse == 3; },
               [&] { click(view()->buttons[0].widget); }}});
  EXPECT_EQ(dialog_HiddenGroup_Create(top_, top_, 0), -1);
  answered();
  EXPECT_EQ(zeichnung.evalGroupUse, 3);
  EXPECT_FALSE(isViewable(view()->shell));

  qm_QueueAnswer(0);
  EXPECT_EQ(dialog_HiddenGroup_Create(top_, top_, 0), 0);
  EXPECT_EQ(shownChoice(view()), 3);
}

// Without a display no dialog is built: a queued answer stands for the
// user, else the question counts as cancelled.
TEST(EvaluationOptionsWithoutDisplay, OnlyAQueuedAnswerChooses) {
  ASSERT_EQ(qmWidget_TopLevel, nullptr);
  qm_ClearAnswers();
  zeichnung.evalEntitySelection = 2;
  std::int16_t lines = 7, surfaces = 7, solids = 7, spare = 7;
  EXPECT_EQ(functionhiddenoption_short(nullptr, &lines, &surfaces, &solids, &spare), 0);
  EXPECT_EQ(lines, 7);
  qm_QueueAnswer(-1);
  EXPECT_EQ(functionhiddenoption_short(nullptr, &lines, &surfaces, &solids, &spare), -1);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(surfaces, -1);
  EXPECT_EQ(solids, -1);
  qm_QueueAnswer(-1);
  EXPECT_EQ(dialog_HiddenGroup_Create(nullptr, nullptr, 0), -1);
  qm_QueueAnswer(0);
  EXPECT_EQ(dialog_HiddenFassade_Create(nullptr, nullptr, 0), 0);
}

}  // namespace evaluation_options_test
}  // namespace
