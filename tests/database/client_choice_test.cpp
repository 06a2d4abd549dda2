// The chart dialog and the client choice on the test display with the
// frame's top level: the dialog shows the chart of the caller's copy of
// mandant and writes the user's choice there (Escape and closing the
// window cancel); a second client's form chooses its chart and saves its
// ranges; the client list at start-up hands the chosen row to the chooser,
// which switches the program to that client.
#include "talvo_test_database.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"
#include "program_hooks.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_probes.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <string>
#include <vector>

namespace talvo_test {
namespace {

// Drives modal dialogs and the client list through real widgets, with the user's part played by a
// work procedure that Xt calls inside the dialog's own event loop. Two copies of the mandant row
// matter: the global db holds the current client, and a form's tables hold a client being edited,
// so the checks compare both with the database rows. ChartDialogTest opens the display, loads the
// tables and builds forms. ClientChoice adds a first client on top, after which a test inserts
// more clients, opens the list, and only then chooses a row.
const char* const kChartLabels[] = {"DATEV SKR03 Gesellschaften", "DATEV SKR04 Gesellschaften",
                                    "Kontenrahmen KMU Schweiz"};

// The registered view of the title, or null.
ViewRecord* viewTitled(const char* title) {
  // Slots of CBP can be null, hence the check before the title is read. The title must match
  // exactly.
  for (ViewRecord* view : CBP)
    if (view != nullptr && std::string(view->title) == title) return view;
  return nullptr;
}

void press(Widget button) {
  // A failed assertion leaves only this helper; the calling test runs on with the failure
  // recorded.
  ASSERT_NE(button, nullptr);
  // The callbacks are called directly, without a pointer event, so they get a filled call
  // structure with the activate reason and a null event.
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(button, XmNactivateCallback, &call);
}

// The user at the chart dialog: once it is up, notes the chart shown,
// picks a chart and assigns, cancels, types Escape or closes the window.
enum class Act { kAssign, kCancel, kEscape, kClose };
// pick and act go into the dialog, shownChart and acted come back out. A null pick leaves the
// chart as the dialog shows it.
struct DialogUser {
  const char* pick;  // label of the chart to pick, or null
  Act act;
  std::string shownChart;
  bool acted = false;
};

// Runs whenever the event loop is idle. Returning False keeps it registered, so it polls until the
// dialog can be seen; returning True removes it, so the user acts once.
Boolean actWhenShown(XtPointer data) {
  auto* user = static_cast<DialogUser*>(data);
  ViewRecord* view = viewTitled("Sachkontenrahmen");
  if (view == nullptr || !isViewable(view->shell)) return False;
  // The first field is the radio box, whose toggles stand in the order of kChartLabels.
  const ViewField* box = view->fields[0];
  for (int i = 0; i < 3; ++i) {
    Widget toggle = box->itemWidgets[i];
    // Each toggle is read before it may be set. The tests pick a chart further down than the shown
    // one, so the shown one is noted before the pick can switch it off: with SKR03 shown and SKR04
    // picked, i=0 notes SKR03 and i=1 sets SKR04.
    if (XmToggleButtonGetState(toggle)) user->shownChart = kChartLabels[i];
    if (user->pick != nullptr && std::string(user->pick) == kChartLabels[i])
      XmToggleButtonSetState(toggle, True, True);
  }
  // Assign and cancel go through the button callbacks, while Escape and the close request are sent
  // as X events and so take the dialog's event handling.
  switch (user->act) {
    case Act::kAssign: press(view->buttons[0].widget); break;
    case Act::kCancel: press(view->buttons[2].widget); break;
    case Act::kEscape: sendKeyEvent(box->itemWidgets[0], XK_Escape); break;
    case Act::kClose: sendDeleteWindow(XtDisplay(view->shell), XtWindow(view->shell)); break;
  }
  // Stays false when the dialog returns without having been shown, which chooseChart reports.
  user->acted = true;
  return True;
}

class ChartDialogTest : public DatabaseTest {
 protected:
  // The dialogs and lists take keys and the focus: on an X server of its own,
  // where no other test's window takes the focus or covers them.
  const talvo_test::PrivateDisplay ownDisplay_;
  // The private display is a member, so it is constructed before this runs and outlives TearDown.
  void SetUp() override {
    DatabaseTest::SetUp();
    TALVO_REQUIRE_DISPLAY(testDisplay);
    (void)testDisplay;
    modul_init_mode = 1;
    shell_ = openFrameTopLevel("Talvo", 400, 300);
    // Answers queued by an earlier test would otherwise be taken by the windows of this one.
    qm_ClearAnswers();
    qm_CreateTableDefinitions(nullptr, 0, 0);
    ASSERT_TRUE(InitializeMySql(mysql, db));
    table_ = dbnr_noinfo("mandant");
    column_ = columnIndex(table_, "KONTENRAHMEN");
  }
  void TearDown() override {
    // Tests that build no form leave form_ null.
    if (form_ != nullptr) qm_FreeCBMemory(&form_);
    qm_ClearAnswers();
    DatabaseTest::TearDown();
  }
  // Client 1 with the SKR 03 chart, made by the start-up.
  void createFirstClient() {
    // The answer must be queued before the call, because the call itself consumes it.
    qm_QueueAnswer(-1);
    qm_ChooseMandant(shell_, nullptr, 0);
    ASSERT_STREQ(qm_gMandS(), "1");
  }
  // A client form: a view on mandant whose copy holds a new client.
  ViewRecord* clientForm(const char* name, const char* chart) {
    // EXPECT is used here because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(qm_AllocCBMemory(&form_, nullptr, "View_Mandant"));
    EXPECT_TRUE(qmSql_CloneDBTbl(form_->tables, db, "mandant"));
    form_->mainTable = form_->currentTable = static_cast<short>(table_);
    // The defaults come first; set afterwards they would overwrite the name and the chart.
    qmSql_SetTblValues2Defaults(form_->tables[table_]->columns, table_);
    qm_valcpy(form_->tables, table_, columnIndex(table_, "NAME"), name);
    qm_valcpy(form_->tables, table_, column_, chart);
    return form_;
  }
  // Reads the same column as currentChart, but from the form's copy instead of the current
  // client's.
  std::string formChart() const { return form_->tables[table_]->columns[column_]->currentValue; }
  std::string currentChart() const { return db[table_]->columns[column_]->currentValue; }
  std::string one(const std::string& query) {
    const std::vector<std::string> found = rows(admin_, query);
    return found.empty() ? "<none>" : found.front();
  }
  // Runs the chart dialog for the form with the user acting in it.
  bool chooseChart(DialogUser* user) {
    // Registered before the dialog opens, since the next call returns only when the dialog is
    // done. The user object must live until the work procedure has acted.
    XtAppAddWorkProc(qum_context, actWhenShown, user);
    const bool assigned = qm_ChooseKontenrahmen(shell_, form_, 0);
    EXPECT_TRUE(user->acted);
    return assigned;
  }

  Widget shell_ = nullptr;
  ViewRecord* form_ = nullptr;
  int table_ = -1;
  int column_ = -1;
};

// Runs the five endings of the dialog against a fresh form each time. Only the assign button may
// return true, and it does so even when the chart stays the same.
TEST_F(ChartDialogTest, ShowsTheFormsChartAndWritesOnlyTheChosenOneThere) {
  struct Case {
    const char* what;
    const char* formChart;
    int shown;  // the chart the dialog shows, of kChartLabels
    DialogUser user;
    bool assigned;
    const char* chart;
  };
  Case cases[] = {
      {"Zuweisen", "SKR_03", 0, {kChartLabels[1], Act::kAssign, {}, false}, true, "SKR_04"},
      {"Abbrechen", "SKR_03", 0, {kChartLabels[2], Act::kCancel, {}, false}, false, "SKR_03"},
      {"Escape", "SKR_03", 0, {kChartLabels[2], Act::kEscape, {}, false}, false, "SKR_03"},
      {"closing the window", "SKR_03", 0, {kChartLabels[1], Act::kClose, {}, false}, false,
       "SKR_03"},
      {"Zuweisen of the chart shown", "SKR_04", 1, {nullptr, Act::kAssign, {}, false}, true,
       "SKR_04"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    clientForm("Zwei", c.formChart);
    // A third chart that no case shows or expects. If the dialog read or wrote db instead of the
    // form, one of the checks below would see it: in the first case the form goes from SKR_03 to
    // SKR_04 while db keeps SKR_KMU.
    qm_valcpy(db, table_, column_, "SKR_KMU");  // the current client's chart
    EXPECT_EQ(chooseChart(&c.user), c.assigned);
    EXPECT_EQ(c.user.shownChart, kChartLabels[c.shown])
        << "the form's chart, not the current client's";
    EXPECT_EQ(formChart(), c.chart);
    EXPECT_EQ(currentChart(), "SKR_KMU");
    // Frees the form so that the next case starts with a new copy.
    qm_FreeCBMemory(&form_);
  }
}

TEST_F(ChartDialogTest, ASecondClientsFormSavesItsChartAndRangesAndLeavesTheCurrentClient) {
  createFirstClient();
  // The whole row of client 1 is kept as text, so a change in any of its columns shows up after
  // the save.
  const std::string before = one("select * from mandant where MANDANTEN_NR=1");
  const std::string rowsBefore = one("select count(*) from adressen");

  // Cancelled: the form saves nothing.
  clientForm("Zwei", "SKR_03");
  // The same form is used again below; after the cancel it still holds SKR_03, so the second
  // dialog starts from the same state.
  DialogUser cancel{kChartLabels[1], Act::kCancel, {}, false};
  EXPECT_FALSE(chooseChart(&cancel));
  EXPECT_EQ(one("select count(*) from mandant"), "1");

  DialogUser user{kChartLabels[1], Act::kAssign, {}, false};
  ASSERT_TRUE(chooseChart(&user));
  // The order counts: the chart is in the form first, then the account ranges are defined, and
  // only then is the form saved. The test itself sets just name and chart, so the ranges in the
  // row come from the program.
  ASSERT_TRUE(qm_DefineMandantKonten(shell_, form_, 0));
  ASSERT_TRUE(SaveCB(shell_, form_, nullptr));
  EXPECT_EQ(one("select MANDANTEN_NR, KONTENRAHMEN, PERSKONTEN_LEN, SACHK_BIS_KONTO, "
                "DEBITOR_VON_KONTO, KREDITOR_BIS_KONTO from mandant where NAME='Zwei'"),
            "2|SKR_04|5|9999|10000|99999");
  EXPECT_EQ(one("select * from mandant where MANDANTEN_NR=1"), before);
  EXPECT_EQ(one("select count(*) from adressen"), rowsBefore);
  EXPECT_STREQ(qm_gMandS(), "1");
  // Still the chart client 1 was created with, although the form beside it was saved with SKR_04.
  EXPECT_EQ(currentChart(), "SKR_03");
}

TEST_F(ChartDialogTest, NewFirstClientNamesItselfInTheTitle) {
  createFirstClient();
  // Xt hands out the shell's own string, so it is read here and not freed.
  char* title = nullptr;
  XtVaGetValues(shell_, XmNtitle, &title, nullptr);
  ASSERT_NE(title, nullptr);
  EXPECT_NE(std::string(title).find("Mandant1: "), std::string::npos) << title;
}

// The client list opened by the start-up's client choice.
class ClientChoice : public ChartDialogTest {
 protected:
  void SetUp() override {
    ChartDialogTest::SetUp();
    // A failed or skipped base SetUp merely returns, so this one has to stop by itself.
    if (HasFatalFailure() || IsSkipped()) return;
    createFirstClient();
    // Outside strict mode MySQL fills columns that an insert leaves out with implicit defaults
    // instead of refusing the row; the inserts of these tests name only a few columns.
    exec("set session sql_mode=''");
  }
  // Writes the row past the program, with the number as both Mandant_Id and MANDANTEN_NR. It sets
  // no account ranges and no marker in system, so the client looks as if it had never been
  // switched to.
  void addClient(const char* number, const char* name, const char* chart) {
    exec(std::string("insert into mandant (Mandant_Id, ListRec, MANDANTEN_NR, NAME, KONTENRAHMEN) "
                     "values (") + number + ", 0, " + number + ", '" + name + "', '" + chart + "')");
  }
  // Opens the list through the start-up's choice; the list's grid.
  Widget openList() {
    // Compared with the count before the call, so lists opened earlier do not matter.
    const int opened = clientListOpened;
    qm_ChooseMandant(shell_, nullptr, 0);
    EXPECT_EQ(clientListOpened, opened + 1);
    if (clientList == nullptr) return nullptr;
    // The choice returns with the list still open, and its window may not be mapped yet, so events
    // are pumped until it is.
    EXPECT_TRUE(pumpUntil(shell_, [] { return isViewable(clientList->shell); }, 10000))
        << "the client list's window was not shown";
    return clientList->fields[0]->widget;
  }
  static std::vector<std::string> column(Widget grid, int column) {
    std::vector<std::string> values;
    for (int row = 0; row < qmTbl_GetNumRows(grid); ++row)
      values.push_back(qmTbl_GetCellValue(grid, row, column));
    return values;
  }
  // Chooses the row of the name and presses the button.
  static void choose(Widget grid, const char* name, const char* button) {
    // Column 1 holds the names and column 0 the numbers. With the names "", "Zwei", "Drei" the
    // choice of "Drei" edits row 2; of equal names the first row is taken.
    const std::vector<std::string> names = column(grid, 1);
    const auto row = std::find(names.begin(), names.end(), name);
    ASSERT_NE(row, names.end()) << name;
    qmTbl_EditCell(grid, static_cast<int>(row - names.begin()), 0);
    // The leading "*" finds the button at any depth below the shell.
    press(XtNameToWidget(clientList->shell, (std::string("*") + button).c_str()));
  }
  std::string title() const {
    char* text = nullptr;
    XtVaGetValues(shell_, XmNtitle, &text, nullptr);
    return text != nullptr ? text : "";
  }
  // An open form on anrede showing a typed name.
  Widget openForm() {
    // A reference to the member, so that TearDown can free the view even if the test stops
    // halfway.
    ViewRecord*& view = opened_;
    EXPECT_TRUE(qm_AllocCBMemory(&view, nullptr, "View_Anrede"));
    EXPECT_TRUE(qmSql_CloneDBTbl(view->tables, db, "anrede"));
    const int table = dbnr_noinfo("anrede");
    view->mainTable = view->currentTable = static_cast<short>(table);
    ViewField* field = view->fields[0];
    field->wtyp = WTYP_TEXT;
    field->editable = 1;
    field->typeLetters[0] = 'A';
    // Binds the field to the NAME column of anrede, the table cloned into the view above.
    field->binding[kRoleValueTable][0] = static_cast<short>(table);
    field->binding[kRoleValueColumn][0] = static_cast<short>(columnIndex(table, "NAME"));
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell_, nullptr);
    field->widget = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, form, nullptr);
    qmVw_AddItem(&view, "View_Anrede");
    // The text is put into the widget alone, like typing, so an empty field after a switch shows
    // that the form was reset.
    XmTextFieldSetString(field->widget, const_cast<char*>("Herr"));
    view->raisedOnce = 1;
    return field->widget;
  }
  void TearDown() override {
    // This form goes first, while the base fixture's database and display are still up.
    if (opened_ != nullptr) qm_FreeCBMemory(&opened_);
    ChartDialogTest::TearDown();
  }
  ViewRecord* opened_ = nullptr;
};

TEST_F(ClientChoice, TwoClientsLoadTheLowestThenSwitchToTheChosenOne) {
  addClient("2", "Zwei", "SKR_04");
  // Cleared so that the values checked after the switch can only come from the switch itself.
  exec("update mandant set Touched=0, User_Id='' where MANDANTEN_NR=2");
  // Client 2 gets posting types that the switch must replace by N, P and V, and client 1 gets one
  // that must stay.
  exec("insert into postyp (mandant_id, ListRec, POSTYP, NAME) values (2,0,'A','a'),"
       "(2,0,'E','e'),(2,0,'K','k'),(1,0,'A','a')");
  Widget shown = openForm();
  // Starts from unmodified tables, so the flag on steuer tells the two steps apart: 0 while the
  // list is merely open, 1 after the switch. The loop ends at the first empty slot.
  for (int slot = 1; slot < kTableSlots && db[slot] != nullptr && db[slot]->columnCount; ++slot)
    db[slot]->modified = 0;
  Widget grid = openList();
  ASSERT_NE(grid, nullptr);
  EXPECT_STREQ(clientList->title, "Mandant");
  EXPECT_EQ(column(grid, 0), (std::vector<std::string>{"1", "2"}));
  EXPECT_STREQ(qm_gMandS(), "1") << "the lowest client is current while the list is open";
  EXPECT_EQ(db[dbnr_noinfo("steuer")]->modified, 0);

  choose(grid, "Zwei", "OK");
  EXPECT_STREQ(qm_gMandS(), "2");
  EXPECT_NE(title().find("Mandant2: Zwei"), std::string::npos) << title();
  EXPECT_EQ(db[dbnr_noinfo("steuer")]->modified, 1);
  EXPECT_EQ(widgetText(shown), "") << "the open form was reset";
  // Client 2 had no range marker: its chart's ranges are saved once, as a row.
  EXPECT_EQ(one("select KREDITOR_VON_KONTO, Touched, User_Id from mandant where MANDANTEN_NR=2"),
            "70000|1|" + std::string(qm_Username()).substr(0, 4));
  // The range in memory must agree with the row just saved.
  EXPECT_STREQ(qm_M_KVon(), "70000");
  EXPECT_EQ(one("select count(*) from `system` where TYPE='MandantKonten_2'"), "1");
  EXPECT_EQ(one("select group_concat(POSTYP order by POSTYP) from postyp where mandant_id=2"),
            "N,P,V");
  EXPECT_EQ(one("select count(*) from postyp where mandant_id=1 and POSTYP='A'"), "1");
}

TEST_F(ClientChoice, ThreeClientsSwitchAgainAndAgainFromTheOpenList) {
  // Client 3 is inserted before client 2, so a list in insertion order would fail the check below.
  addClient("3", "Drei", "SKR_03");
  addClient("2", "Zwei", "SKR_KMU");
  Widget grid = openList();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(column(grid, 1), (std::vector<std::string>{"", "Zwei", "Drei"}))
      << "by number; client 1 has no name yet";
  const struct {
    const char* name;
    const char* number;
    const char* creditorsFrom;
  } kChoices[] = {{"Drei", "3", "70000"}, {"Zwei", "2", "700000"}, {"", "1", "70000"}};
  // One grid serves all three choices, since the list stays open after "Zuweisen". The middle
  // client's 700000 differs from the 70000 on either side, so a range left over from the previous
  // client would be noticed. The empty name selects client 1.
  for (const auto& choice : kChoices) {
    SCOPED_TRACE(choice.number);
    choose(grid, choice.name, "Zuweisen");
    EXPECT_STREQ(qm_gMandS(), choice.number);
    EXPECT_STREQ(qm_M_KVon(), choice.creditorsFrom);
    EXPECT_NE(title().find(std::string("Mandant") + choice.number + ": "), std::string::npos)
        << title();
  }
}

TEST_F(ClientChoice, ClientWithRangeMarkerKeepsItsRanges) {
  addClient("2", "Zwei", "SKR_04");
  // Differs from the 70000 that the chart SKR_04 gives, so a range defined anew would show.
  exec("update mandant set KREDITOR_VON_KONTO=80000 where MANDANTEN_NR=2");
  // The markers carry the client number at the end of their type: the first stands for the ranges,
  // the second for the data.
  exec("insert into `system` (TYPE, LAST_UPDATE) values ('MandantKonten_2', '2005-10-21'), "
       "('MandantUpdate_2', '2006-06-08')");
  Widget grid = openList();
  ASSERT_NE(grid, nullptr);
  choose(grid, "Zwei", "OK");
  EXPECT_STREQ(qm_gMandS(), "2");
  EXPECT_EQ(one("select KREDITOR_VON_KONTO from mandant where MANDANTEN_NR=2"), "80000");
  EXPECT_EQ(one("select count(*) from anrede where mandant_id=2"), "0")
      << "a client with a data marker gets no default rows";
}

TEST_F(ClientChoice, AClientDeletedMeanwhileIsReportedAndTheCurrentOneStays) {
  addClient("2", "Zwei", "SKR_04");
  Widget grid = openList();
  ASSERT_NE(grid, nullptr);
  // The open list is not read again, so its grid still offers the deleted client.
  exec("delete from mandant where MANDANTEN_NR=2");  // another user
  // What a switch would write: markers, the client row, default rows.
  const auto written = [this] {
    return one("select group_concat(TYPE) from `system`") + "/" + one("select * from mandant") +
           "/" + one("select count(*) from postyp");
  };
  // Taken after the delete, so that the delete itself does not count as a difference.
  const std::string before = written();
  const int messages = qmVw_LastInformationWindowCall().calls;
  // Each message window takes one answer, hence another one before the second attempt below.
  qm_QueueAnswer(-1);  // the message window
  choose(grid, "Zwei", "OK");
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, messages + 1);
  EXPECT_NE(compoundText(qmVw_LastInformationWindowCall().text).find("nicht mehr vorhanden"),
            std::string::npos)
      << compoundText(qmVw_LastInformationWindowCall().text);
  EXPECT_STREQ(qm_gMandS(), "1");
  EXPECT_EQ(currentChart(), "SKR_03");
  // Compares markers, client row and number of posting types as one string, so a switch that was
  // begun and then given up would be seen.
  EXPECT_EQ(written(), before);

  // Switching to it by number from code: the message, the current client stays.
  qm_QueueAnswer(-1);
  qm_ReloadMandantData(shell_, nullptr, "2");
  EXPECT_NE(compoundText(qmVw_LastInformationWindowCall().text)
                .find("Der Mandant 2 ist nicht angelegt."),
            std::string::npos);
  EXPECT_STREQ(qm_gMandS(), "1");
  EXPECT_EQ(currentChart(), "SKR_03");
}

TEST_F(ClientChoice, ASwitchWithoutSenderResetsEveryOpenForm) {
  addClient("2", "Zwei", "SKR_04");
  Widget shown = openForm();
  // No list is opened here: the null second argument means that no view asked for the switch, so
  // none is exempt from the reset.
  qm_ReloadMandantData(shell_, nullptr, "2");
  EXPECT_STREQ(qm_gMandS(), "2");
  EXPECT_EQ(widgetText(shown), "");
}

}  // namespace
}  // namespace talvo_test
