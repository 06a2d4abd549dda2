// The print range dialog on the test display: typed text reaches the
// calling report view in upper case, only "OK" confirms, and a later
// report gets the same dialog with its own defaults.
#include "report_fixture.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_view.h"

#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>

namespace report_test {
namespace {

// Searches the process-wide view table CBP, whose slots may be null, by window title. The result
// is null until the dialog has been built. After that the dialog is found whether shown or hidden,
// so callers test its visibility separately.
ViewRecord* rangeDialog() {
  for (ViewRecord* view : CBP)
    if (view != nullptr && std::strcmp(view->title, "Druckbereich") == 0) return view;
  return nullptr;
}

enum class Act { kOk, kCancel, kClose };

// The user at the dialog: notes what the fields show, types into them and
// answers.
struct RangeUser {
  // A null text leaves that field untouched, which is different from typing an empty string.
  const char* typeFrom = nullptr;
  const char* typeTo = nullptr;
  Act act = Act::kOk;
  std::string shownFrom, shownTo;  // before typing
  std::string typedFrom;           // after typing
  bool acted = false;
};

RangeUser user(const char* typeFrom, const char* typeTo, Act act) {
  RangeUser user;
  user.typeFrom = typeFrom;
  user.typeTo = typeTo;
  user.act = act;
  return user;
}

// Runs the button's activate callbacks directly. No pointer event is involved, so the callback
// gets only the reason, and the zeroed structure's event pointer is null.
void press(Widget button) {
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(button, XmNactivateCallback, &call);
}

// An Xt work procedure, called when the event loop is idle. Returning False keeps it registered,
// so it polls until the dialog is on screen; returning True removes it after a single answer. The
// RangeUser behind data has to outlive the wait.
Boolean actWhenShown(XtPointer data) {
  auto* user = static_cast<RangeUser*>(data);
  ViewRecord* dialog = rangeDialog();
  if (dialog == nullptr || !talvo_test::isViewable(dialog->shell)) return False;
  Widget from = dialog->fields[0]->widget;
  Widget to = dialog->fields[1]->widget;
  user->shownFrom = talvo_test::widgetText(from);
  user->shownTo = talvo_test::widgetText(to);
  // The default is cleared first so that the field holds only the typed text. typedFrom takes what
  // insertText returns, before a button is pressed.
  if (user->typeFrom != nullptr) {
    XmTextFieldSetString(from, const_cast<char*>(""));
    user->typedFrom = talvo_test::insertText(from, user->typeFrom);
  }
  if (user->typeTo != nullptr) {
    XmTextFieldSetString(to, const_cast<char*>(""));
    talvo_test::insertText(to, user->typeTo);
  }
  switch (user->act) {
    case Act::kOk: press(dialog->buttons[0].widget); break;
    case Act::kCancel: press(dialog->buttons[2].widget); break;
    case Act::kClose:
      talvo_test::sendDeleteWindow(XtDisplay(dialog->shell), XtWindow(dialog->shell));
      break;
  }
  user->acted = true;
  return True;
}

class ReportLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    openColourDisplay();
    qm_ClearAnswers();
  }
  void TearDown() override {
    // The loop variable is a reference so that the call receives the address of the member itself,
    // not of a copy.
    for (ViewRecord*& view : reports_)
      if (view != nullptr) qm_FreeCBMemory(&view);
    qm_ClearAnswers();
  }
  // Puts a newly allocated view into the slot with its range exactly as given. A slot used before
  // has to be freed first, or its old view is lost.
  ViewRecord* report(int slot, const char* from, const char* to) {
    std::string tag = "RangeReport" + std::to_string(slot);
    EXPECT_TRUE(qm_AllocCBMemory(&reports_[slot], nullptr, tag.c_str()));
    qm_field::fillTerminated(reports_[slot]->rangeFrom, from);
    qm_field::fillTerminated(reports_[slot]->rangeTo, to);
    return reports_[slot];
  }
  bool ask(ViewRecord* view, RangeUser* user) {
    // The dialog lives for the process: a test after the first finds it
    // in the application context of the test that built it.
    ViewRecord* built = rangeDialog();
    XtAppContext context = built != nullptr && built->shell != nullptr
                               ? XtWidgetToApplicationContext(built->shell)
                               : qum_context;
    // The answer is queued before the dialog opens because qmRp_Limits returns only once the
    // dialog has been answered; queued afterwards, it would come too late.
    XtAppAddWorkProc(context, actWhenShown, user);
    const bool confirmed = qmRp_Limits(qmWidget_TopLevel, view);
    EXPECT_TRUE(user->acted) << "the dialog was not shown";
    return confirmed;
  }
  ViewRecord* reports_[2] = {nullptr, nullptr};
};

TEST_F(ReportLimits, OnlyOkConfirmsAndTypedTextIsStoredInUpperCase) {
  struct Case {
    const char* what;
    RangeUser user;
    bool confirmed;
    const char* from;
    const char* to;
  };
  // from and to are the view's range afterwards. A typed field is stored in upper case even on
  // cancel, while an untouched one keeps its default: "z" stays "z" although the field shows "Z".
  // The literals are split after \x9F because the following "e" would otherwise be read as another
  // hex digit.
  Case cases[] = {
      {"OK", user("meier", nullptr, Act::kOk), true, "MEIER", "z"},
      {"OK with both", user("b", "mueller", Act::kOk), true, "B", "MUELLER"},
      {"the German upper case", user("gro\xC3\x9F" "e stra\xC3\x9F" "e", "m\xC3\xBCller", Act::kOk),
       true, "GROSSE STRASSE", "M\xC3\x9CLLER"},
      {"cancel", user("meier", nullptr, Act::kCancel), false, "MEIER", "z"},
      {"closing the window", user(nullptr, nullptr, Act::kClose), false, "A", "z"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewRecord* view = report(0, "A", "z");
    EXPECT_EQ(ask(view, &c.user), c.confirmed);
    EXPECT_EQ(c.user.shownFrom, "A");
    EXPECT_EQ(c.user.shownTo, "Z") << "shown in upper case";
    // Upper case already appears while typing: "meier" reads back as "MEIER" before any button is
    // pressed.
    if (c.user.typeFrom != nullptr) {
      EXPECT_EQ(c.user.typedFrom, c.from) << "the field shows";
    }
    EXPECT_STREQ(view->rangeFrom, c.from);
    EXPECT_STREQ(view->rangeTo, c.to);
    ViewRecord* dialog = rangeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(talvo_test::isViewable(dialog->shell)) << "hidden after the answer";
    // Frees slot 0 so that the next case starts from a new view with the defaults "A" and "z".
    qm_FreeCBMemory(&reports_[0]);
  }
}

TEST_F(ReportLimits, ALaterReportGetsTheSameDialogWithItsOwnDefaults) {
  // Both views stay allocated to the end, so the last check can tell whether the second answer was
  // written to the first view.
  ViewRecord* first = report(0, "A", "z");
  RangeUser firstUser = user("k", nullptr, Act::kOk);
  ASSERT_TRUE(ask(first, &firstUser));
  ViewRecord* dialog = rangeDialog();
  ASSERT_NE(dialog, nullptr);
  Widget shell = dialog->shell;

  ViewRecord* second = report(1, "M", "N");
  // The shown "M" and "N" differ from the first report's "K" and "z", so leftover field contents
  // would be noticed.
  RangeUser secondUser = user("p", nullptr, Act::kOk);
  ASSERT_TRUE(ask(second, &secondUser));
  EXPECT_EQ(rangeDialog()->shell, shell) << "built once";
  EXPECT_EQ(secondUser.shownFrom, "M");
  EXPECT_EQ(secondUser.shownTo, "N");
  EXPECT_STREQ(second->rangeFrom, "P");
  EXPECT_STREQ(first->rangeFrom, "K") << "the earlier report's range is left alone";
}

}  // namespace
}  // namespace report_test
