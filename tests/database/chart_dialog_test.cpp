// The chart dialog and the window title on the test display: the dialog
// shows the client's chart, the user's choice is written to the client
// record, closing it cancels; a new client 1 puts its name in the title.
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_frame.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <string>

namespace talvo_test {
namespace {

// The user at the dialog: once it is up, picks a chart and presses a button.
struct DialogUser {
  const char* toggle;  // label of the chart to pick, or null
  const char* button;  // "Zuweisen", "Abbrechen", or null to close the window
  std::string shownChart;
  bool acted = false;
};

Boolean actWhenShown(XtPointer data) {
  auto* user = static_cast<DialogUser*>(data);
  Widget shell = XtNameToWidget(qmWidget_TopLevel, "qm_ChooseKontenrahmen");
  if (shell == nullptr || !isViewable(shell)) return False;
  Widget form = XtNameToWidget(shell, "form");
  for (const char* label : {"DATEV SKR03 Gesellschaften", "DATEV SKR04 Gesellschaften",
                            "Kontenrahmen KMU Schweiz"}) {
    Widget toggle = XtNameToWidget(form, (std::string("radiobox.") + label).c_str());
    if (toggle != nullptr && XmToggleButtonGetState(toggle)) user->shownChart = label;
    if (toggle != nullptr && user->toggle != nullptr && std::string(label) == user->toggle)
      XmToggleButtonSetState(toggle, True, True);
  }
  if (user->button != nullptr) {
    XtCallCallbacks(XtNameToWidget(form, user->button), XmNactivateCallback, nullptr);
  } else {
    // The window manager's close request.
    Display* display = XtDisplay(shell);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = XtWindow(shell);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, XtWindow(shell), False, NoEventMask, &event);
  }
  user->acted = true;
  return True;
}

class ChartDialogTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TALVO_REQUIRE_DISPLAY(testDisplay);
    (void)testDisplay;
    modul_init_mode = 1;
    shell_ = openFrameTopLevel("Talvo", 400, 300);
    qm_ClearAnswers();
    qm_CreateTableDefinitions(nullptr, 0, 0);
    ASSERT_TRUE(InitializeMySql(mysql, db));
    table_ = dbnr_noinfo("mandant");
    column_ = columnIndex(table_, "KONTENRAHMEN");
    qm_valcpy(db, table_, column_, "SKR_03");
  }
  std::string chart() const { return db[table_]->columns[column_]->currentValue; }

  Widget shell_ = nullptr;
  int table_ = -1;
  int column_ = -1;
};

TEST_F(ChartDialogTest, ShowsTheCurrentChartAndAssignsTheChosenOne) {
  DialogUser user{"DATEV SKR04 Gesellschaften", "Zuweisen", {}, false};
  XtAppAddWorkProc(qum_context, actWhenShown, &user);
  EXPECT_TRUE(qm_ChooseKontenrahmen(shell_, nullptr, 0));
  EXPECT_TRUE(user.acted);
  EXPECT_EQ(user.shownChart, "DATEV SKR03 Gesellschaften");
  EXPECT_EQ(chart(), "SKR_04");
}

TEST_F(ChartDialogTest, CancelKeepsTheChart) {
  DialogUser user{"Kontenrahmen KMU Schweiz", "Abbrechen", {}, false};
  XtAppAddWorkProc(qum_context, actWhenShown, &user);
  EXPECT_FALSE(qm_ChooseKontenrahmen(shell_, nullptr, 0));
  EXPECT_EQ(chart(), "SKR_03");
}

TEST_F(ChartDialogTest, ClosingTheWindowCancels) {
  DialogUser user{"DATEV SKR04 Gesellschaften", nullptr, {}, false};
  XtAppAddWorkProc(qum_context, actWhenShown, &user);
  EXPECT_FALSE(qm_ChooseKontenrahmen(shell_, nullptr, 0));
  EXPECT_EQ(chart(), "SKR_03");
}

TEST_F(ChartDialogTest, NewFirstClientNamesItselfInTheTitle) {
  qm_QueueAnswer(-1);
  qm_ChooseMandant(shell_, nullptr, 0);
  char* title = nullptr;
  XtVaGetValues(shell_, XmNtitle, &title, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_NE(std::string(title).find("Mandant1: "), std::string::npos) << title;
}

}  // namespace
}  // namespace talvo_test
