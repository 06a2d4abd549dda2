// The country form "Land" on clients 1 and 2 holding countries "D" and "A"
// with holidays: currency, EU radio box, nineteen accounts side by side,
// the holiday grid (new rows, control keys, impossible dates) and its save;
// the focus after the database's message under openbox; and the group,
// salutation and store forms under the framework's questions.
#include "master_forms.h"

#include "office_forms.h"
#include "talvo_program.h"

#include "qm_dates.h"
#include "qm_frame_widgets.h"
#include "qm_grid.h"
#include "qm_sql.h"
#include "qm_windows.h"
#include "qm_tabbook.h"

#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace office_test {
namespace {

// The country columns of the nineteen account pairs, in field order.
constexpr const char* kAccountColumns[] = {
    "SVORTRAG",       "LVORTRAG",       "KVORTRAG",     "DEBITORSAMMELKONTO", "KREDITORSAMMELKONTO",
    "FORDKTO",        "VERBKTO",        "ERLOESKONTO",  "AUFWANDSKONTO",      "SVSKONTO",
    "SFSKONTO",       "USTKTO_VORJAHR", "USTKTO_FRUEHJA", "KAPITALKONTO",     "DURCHLP_KONTO",
    "GELDTRA_KONTO",  "SCHECKK_KONTO",  "KURSD_ERTRAG", "KURSD_AUFWAND"};

class CountryForms : public MasterFormTest {
 protected:
  void SetUp() override {
    MasterFormTest::SetUp();
    useShippedIcons();  // the row buttons of the holiday grid
    std::string columns = "Mandant_Id, KUERZEL, NAME, WAEHRUNG, EU";
    std::string values;
    int number = 1000;
    for (const char* column : kAccountColumns) {
      columns += std::string(", ") + column;
      values += ", " + std::to_string(++number);
    }
    for (const char* client : {"1", "2"}) {
      const std::string c = client;
      exec("replace into land (" + columns + ") values (" + c + ", 'D', 'Deutschland', 'EUR', '0'" +
           values + "), (" + c + ", 'A', 'Österreich', 'EUR', '1'" + values + ")");
      exec("insert into waehrung (Mandant_Id, WAEHRUNG, KENNUNG, EUROFAKTOR) values (" + c +
           ", 'EUR', 'Euro " + c + "', 1), (" + c + ", 'CHF', 'Franken " + c + "', 0.95)");
      exec("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME) values "
           "(" + c + ", 'D', '2026-12-25', '2026-12-26', 'Weihnachten " + c + "'), "
           "(" + c + ", 'D', '2026-01-01', '2026-01-01', 'Neujahr " + c + "'), "
           "(" + c + ", 'A', '2026-10-26', '2026-10-26', 'Nationalfeiertag')");
      for (int account = 1001; account <= 1019; ++account) {
        const bool supplier = account == 1017;
        exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER) values (" + c +
             ", 'KONTO" + std::to_string(account) + "', " + (supplier ? "2" : "9") + ", " +
             std::to_string(account) + ")");
      }
    }
    landDetails_ = holidays("Mandant_Id=2 or KUERZEL='A'");
  }
  void TearDown() override {
    for (ViewRecord** view : {&office::landView, &office::gruppenView, &office::anredeView,
                              &office::lagerView})
      if (*view != nullptr) qm_FreeCBMemory(view);
    MasterFormTest::TearDown();
  }
  std::vector<std::string> holidays(const std::string& condition) {
    return talvo_test::rows(admin_, "select concat_ws('|', Mandant_Id, KUERZEL, VON, BIS, NAME) "
                                    "from landdtl where " + condition +
                                        " order by Mandant_Id, KUERZEL, VON");
  }
  ViewRecord* openLand() {
    Widget shell = View_Land(shell_, nullptr, nullptr);
    EXPECT_NE(shell, nullptr);
    EXPECT_TRUE(shell != nullptr && shown(shell)) << "the form \"Land\" was not shown";
    return office::landView;
  }
  Widget grid() const { return office::landView->fields[45]->widget; }
  std::vector<std::string> gridRows() const {
    std::vector<std::string> shown;
    for (int row = 0; row < qmTbl_GetNumRows(grid()); ++row)
      shown.push_back(std::string(qmTbl_GetCellValue(grid(), row, 0)) + "|" +
                      qmTbl_GetCellValue(grid(), row, 1));
    return shown;
  }
  void setHolidays(const std::vector<std::vector<std::string>>& rows) {
    qmTbl_SetNumRows(grid(), static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
      for (int column = 0; column < 3; ++column)
        qmTbl_SetCellValue(grid(), row, column, rows[row][column].c_str());
    office::landView->changed = 1;
  }

  std::vector<std::string> landDetails_;
};

TEST_F(CountryForms, ACountryShowsItsCurrencyAccountsAndOwnHolidaysInOrder) {
  ViewRecord* view = openLand();
  ASSERT_EQ(view->lastFieldIndex, 58) << "the holiday grid's seven row buttons included";
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  EXPECT_EQ(shownText(view, 2), "EUR");
  EXPECT_EQ(shownText(view, 3), "Euro 1");
  EXPECT_NE(shownText(view, 4), "");
  std::set<std::string> accounts;
  for (short f = 6; f <= 42; f += 2) {
    accounts.insert(shownText(view, f));
    EXPECT_EQ(shownText(view, f + 1), "KONTO" + shownText(view, f)) << f;
  }
  EXPECT_EQ(accounts.size(), 19u) << "nineteen different accounts";
  EXPECT_EQ(gridRows(), (std::vector<std::string>{"Neujahr 1|01.01.2026",
                                                  "Weihnachten 1|25.12.2026"}));
  EXPECT_EQ(XmToggleButtonGetState(view->fields[5]->itemWidgets[0]), True) << "NICHT-EU-Land";
  EXPECT_EQ(XmToggleButtonGetState(view->fields[5]->itemWidgets[1]), False);
}

TEST_F(CountryForms, TheMemoFillsItsPage) {
  ViewRecord* view = openLand();
  const short memo = fieldBoundTo(view, "land", "MEMO");
  ASSERT_GE(memo, 0);
  unsigned char sides[4] = {};
  XtVaGetValues(XtParent(view->fields[memo]->widget), XmNtopAttachment, &sides[0],
                XmNbottomAttachment, &sides[1], XmNleftAttachment, &sides[2],
                XmNrightAttachment, &sides[3], nullptr);
  for (const unsigned char side : sides) EXPECT_EQ(side, XmATTACH_FORM);
}

TEST_F(CountryForms, TheCurrencyChoiceShowsNameAndFactorAndStoresOnlyItsCode) {
  ViewRecord* view = openLand();
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  const short waehrung = static_cast<short>(dbnr_noinfo("waehrung"));
  ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from waehrung where Mandant_Id=1 and "
                                      "WAEHRUNG='CHF';",
                              view->tables[waehrung]->columns));
  qmSql_DB2View(shell_, view, waehrung, nullptr, 0, 0);
  EXPECT_EQ(shownText(view, 2), "CHF");
  EXPECT_EQ(shownText(view, 3), "Franken 1");
  EXPECT_EQ(shownText(view, 4), "0.9500000");
  view->changed = 1;
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(one("select WAEHRUNG from land where Mandant_Id=1 and KUERZEL='D'"), "CHF");
  EXPECT_EQ(one("select count(*) from waehrung where WAEHRUNG='CHF' and KENNUNG like 'Franken%'"),
            "2");
}

TEST_F(CountryForms, ChoosingEuLandMarksTheFormChangedAndF2StoresOne) {
  ViewRecord* view = openLand();
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  ASSERT_EQ(view->changed, 0);
  // Loading another row sets the box without marking the form.
  show(view, "land", "Mandant_Id=1 and KUERZEL='A'");
  EXPECT_EQ(XmToggleButtonGetState(view->fields[5]->itemWidgets[1]), True) << "Österreich: EU-Land";
  EXPECT_EQ(XmToggleButtonGetState(view->fields[5]->itemWidgets[0]), False);
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  XmToggleButtonSetState(view->fields[5]->itemWidgets[0], True, True);
  EXPECT_EQ(view->changed, 0) << "set by the program, not chosen";
  // The user's choice, as a press of the button gives it.
  Widget euLand = view->fields[5]->itemWidgets[1];
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.display = XtDisplay(euLand);
  press.xbutton.window = XtWindow(euLand);
  XtCallActionProc(euLand, "ArmAndActivate", &press, nullptr, 0);
  EXPECT_EQ(view->changed, 1) << "the choice marks the form changed";
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(talvo_test::rows(admin_, "select concat(Mandant_Id, KUERZEL, EU) from land order by "
                                     "Mandant_Id, KUERZEL"),
            (std::vector<std::string>{"1A1", "1D1", "2A1", "2D0"}));
}

TEST_F(CountryForms, SavingDropsUnnamedHolidaysAndARefusedOneLosesNothing) {
  ViewRecord* view = openLand();
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  setHolidays({{"Neujahr", "01.01.2026", "01.01.2026"},
               {"", "01.05.2026", "01.05.2026"},
               {"Ostern", "05.04.2026", "06.04.2026"}});
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(holidays("Mandant_Id=1 and KUERZEL='D'"),
            (std::vector<std::string>{"1|D|2026-01-01|2026-01-01|Neujahr",
                                      "1|D|2026-04-05|2026-04-06|Ostern"}));
  EXPECT_EQ(holidays("Mandant_Id=2 or KUERZEL='A'"), landDetails_);
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  EXPECT_EQ(gridRows(), (std::vector<std::string>{"Neujahr|01.01.2026", "Ostern|05.04.2026"}));

  // Two holidays of one first day: the server refuses the second.
  setHolidays({{"Neujahr", "01.01.2026", "01.01.2026"},
               {"Ostern", "05.04.2026", "06.04.2026"},
               {"Doppelt", "05.04.2026", "05.04.2026"}});
  save(view, {-1, -1, -1});
  EXPECT_EQ(holidays("Mandant_Id=1 and KUERZEL='D'"),
            (std::vector<std::string>{"1|D|2026-01-01|2026-01-01|Neujahr",
                                      "1|D|2026-04-05|2026-04-06|Ostern"}));
  EXPECT_EQ(holidays("Mandant_Id=2 or KUERZEL='A'"), landDetails_);
  EXPECT_EQ(view->changed, 1) << "the form stays changed";
  EXPECT_EQ(qmTbl_GetNumRows(grid()), 3) << "and keeps its input";
}

TEST_F(CountryForms, GroupSalutationAndStoreAskTheFrameworksQuestion) {
  exec("insert into orte (Mandant_Id, NUMMER, ORTSNAME, PLZ, VORWAHL) values "
       "(1, 7, 'Hamburg', '20000', '040'), (2, 7, 'Anderswo', '99999', '099')");
  const struct {
    const char* what;
    Widget (*form)(Widget, ViewRecord*, XtPointer);
    ViewRecord** view;
    std::vector<std::string> input;  // field by field
    const char* query;               // the stored row, client 1
    const char* stored;
  } kCases[] = {
      {"group", View_Gruppen, &office::gruppenView, {"KUNDEN"},
       "select GRUPPE from gruppe where Mandant_Id=1", "KUNDEN"},
      {"salutation", View_Anrede, &office::anredeView, {"Frau Dr."},
       "select NAME from anrede where Mandant_Id=1 and NAME like 'Frau%'", "Frau Dr."},
      {"store", View_Lager, &office::lagerView, {"3", "Hauptlager"},
       "select concat_ws('|', NR, NAME, ORT) from lager where Mandant_Id=1", "3|Hauptlager|7"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.form(shell_, nullptr, nullptr), nullptr);
    ViewRecord* view = *c.view;
    for (short f = 0; f < static_cast<short>(c.input.size()); ++f) enter(view, f, c.input[f]);
    if (c.view == &office::lagerView) {
      // The place as its list hands it over: client 1's place 7.
      const short orte = static_cast<short>(dbnr_noinfo("orte"));
      ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from orte where Mandant_Id=1 and NUMMER=7;",
                                  view->tables[orte]->columns));
      qmSql_DB2View(shell_, view, orte, nullptr, 0, 0);
      EXPECT_EQ(shownText(view, 3), "Hamburg");
    }
    markTrace();
    EXPECT_EQ(save(view, {-1}), "");
    EXPECT_EQ(questions(), std::vector<std::string>{"Wollen Sie den Eintrag speichern?"});
    EXPECT_EQ(one(c.query), c.stored);
  }
  // The store shows its place's name.
  show(office::lagerView, "lager", "Mandant_Id=1 and NR=3");
  EXPECT_EQ(shownText(office::lagerView, 3), "Hamburg");
}

// A group that an address or a super-group uses stays: the window names
// the user, no question is asked, nothing is deleted. A group used only by
// the other client, or by nothing, goes after the question.
TEST_F(CountryForms, AGroupInUseIsNotDeletedAndTheWindowNamesItsUser) {
  exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'KUNDEN'), (1, 'PRESSE'), "
       "(1, 'VEREINE'), (1, 'FREI'), (2, 'FREI')");
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG) values "
       "(1, 'MEIER', 1, 10001, 'KUNDEN'), (1, 'ÄRZTE', 1, 10002, 'KUNDEN'), "
       "(1, 'ZEITUNG', 1, 10003, 'PRESSE'), (2, 'ANDERER', 1, 10001, 'FREI')");
  exec("insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (1, 4, 'Sommerfest'), "
       "(2, 5, 'Anderer')");
  exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 4, 'VEREINE'), "
       "(1, 4, 'PRESSE'), (2, 5, 'FREI')");
  ASSERT_NE(View_Gruppen(shell_, nullptr, nullptr), nullptr);
  ViewRecord* view = office::gruppenView;
  const struct {
    const char* group;
    const char* heading;  // of the refusal; null: asked, then deleted
  } kCases[] = {
      {"KUNDEN", "Die Gruppe KUNDEN wird von 2 Adressen verwendet, zum Beispiel von ÄRZTE."},
      {"PRESSE", "Die Gruppe PRESSE wird von der Adresse ZEITUNG verwendet."},
      {"VEREINE", "Die Gruppe VEREINE gehört zur Obergruppe 4 Sommerfest."},
      {"FREI", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.group);
    show(view, "gruppe", std::string("Mandant_Id=1 and GRUPPE='") + c.group + "'");
    const int before = messages();
    markTrace();
    EXPECT_EQ(erase(view, {-1}), "") << "the refusal's window or the question takes it";
    const std::string count =
        one(std::string("select count(*) from gruppe where Mandant_Id=1 and GRUPPE='") + c.group +
            "'");
    if (c.heading != nullptr) {
      EXPECT_EQ(messageSince(before),
                std::string("Info|") + c.heading + "|Daher wird ein Löschen nicht erlaubt.");
      EXPECT_EQ(questions(), std::vector<std::string>{});
      EXPECT_EQ(count, "1");
      continue;
    }
    EXPECT_EQ(questions(), std::vector<std::string>{"Wollen Sie den Eintrag löschen?"});
    EXPECT_EQ(count, "0");
  }
  // Typed into the emptied form, not shown from the table: checked as well.
  qmVw_ZeroWithDefaults(shell_, view, nullptr);
  enter(view, 0, "PRESSE");
  const int before = messages();
  EXPECT_EQ(erase(view, {-1}), "");
  EXPECT_EQ(messageSince(before),
            "Info|Die Gruppe PRESSE wird von der Adresse ZEITUNG verwendet.|Daher wird ein "
            "Löschen nicht erlaubt.");
  EXPECT_EQ(one("select count(*) from gruppe where Mandant_Id=1 and GRUPPE='PRESSE'"), "1");
  EXPECT_EQ(one("select count(*) from gruppe where Mandant_Id=2"), "1");
  EXPECT_EQ(one("select count(*) from mailerdtl"), "3");
}

// The group form on a server of the test's own, killed just before one
// look-up of the delete's check: nothing is concluded from it, nothing
// asked, nothing deleted.
class CountryFormsOnOwnServer : public CountryForms {
 protected:
  CountryFormsOnOwnServer() { useOwnServer(server_); }
  talvo_test::PrivateServer server_;
};

TEST_F(CountryFormsOnOwnServer, AGroupsDeleteWhoseLookUpMetALostServerEndsUnasked) {
  exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'PRESSE'), (1, 'VEREINE')");
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG) values "
       "(1, 'ZEITUNG', 1, 10003, 'PRESSE')");
  exec("insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (1, 4, 'Sommerfest')");
  exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 4, 'VEREINE')");
  ASSERT_NE(View_Gruppen(shell_, nullptr, nullptr), nullptr);
  ViewRecord* view = office::gruppenView;
  const struct {
    const char* group;
    const char* lookUp;  // the server is killed before the first statement holding it
  } cases[] = {
      {"PRESSE", "min(`SUCHBEGRIFF`)"},
      {"PRESSE", "count(*)"},
      {"VEREINE", "min(`NR`)"},
      {"VEREINE", "`BESCHREIBUNG`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lookUp);
    show(view, "gruppe", std::string("Mandant_Id=1 and GRUPPE='") + c.group + "'");
    const int before = messages();
    markTrace();
    talvo_test::recordStatements();
    std::string left;
    {
      const std::string lookUp = c.lookUp;
      talvo_test::BeforeStatement kill(
          [&](const std::string& s) { return s.find(lookUp) != std::string::npos; }, 1,
          [&] { server_.kill(); });
      left = erase(view, {-1});
      ASSERT_TRUE(kill.ran()) << "the look-up was not sent: "
                              << ::testing::PrintToString(talvo_test::recordedStatements());
    }
    EXPECT_EQ(left, "answer -1") << "a question after the loss";
    EXPECT_EQ(questions(), std::vector<std::string>{});
    EXPECT_EQ(messages(), before + 1) << "the loss told, no refusal";
    for (const std::string& statement : talvo_test::recordedStatements())
      EXPECT_FALSE(statement.starts_with("delete")) << statement;
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    EXPECT_EQ(one("select group_concat(GRUPPE order by GRUPPE) from gruppe where Mandant_Id=1"),
              "PRESSE,VEREINE");
  }
}

// The holiday grid as a user reaches it, on a display of its own: the
// keyboard focus into the grid starts editing in its first visible
// column, never in a hidden one (no width: its editor would not be seen);
// Tab and the arrows pass the hidden columns; what is typed is stored.
class HolidayGridOnOwnDisplay : public CountryForms {
 protected:
  Widget editHoliday(int row, int column);
  std::pair<int, int> currentCell() const;
  void typeAndTab(Widget editor, const std::string& text);

  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(HolidayGridOnOwnDisplay, TypingAfterOpeningTheGridLandsInAVisibleColumnAndIsStored) {
  ViewRecord* view = openLand();
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  XtVaSetValues(view->shell, XmNx, 0, XmNy, 0, nullptr);
  talvo_test::settle(shell_);
  Widget matrix = grid();
  ASSERT_EQ(qmTbl_GetNumRows(matrix), 2);
  ASSERT_GT(qmTbl_GetNumColumns(matrix), 3);
  ASSERT_EQ(qmTbl_GetCellWidth(matrix, 3), 0) << "the grid has a hidden column";
  // The page "Feiertage" chosen, as its tab would.
  ASSERT_GT(qmVw_ShowNotebookPagesOf(matrix), 0);
  talvo_test::settle(shell_);
  // As raising the form does: the focus goes to its first field taking input.
  XSetInputFocus(XtDisplay(shell_), XtWindow(view->shell), RevertToParent, CurrentTime);
  qmVw_Traverse2FirstActiveField(shell_, view, nullptr);
  talvo_test::settle(shell_);
  const auto cell = [matrix] {
    int row = -1, column = -1;
    qmTbl_GetCellPosition(matrix, &row, &column);
    return std::pair{row, column};
  };
  ASSERT_EQ(cell(), (std::pair{0, 0})) << "editing starts in the first visible column";
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix, &editor);
  ASSERT_NE(editor, nullptr);
  // The raise leaves the keyboard in the form's first text field; the user
  // then goes into the grid, to the cell editing started in.
  focusIn(view->shell, editor);
  ASSERT_EQ(cell(), (std::pair{0, 0}));
  Dimension editorWidth = 0;
  XtVaGetValues(editor, XmNwidth, &editorWidth, nullptr);
  EXPECT_GT(editorWidth, 1) << "the editor is seen";
  XmTextSetString(editor, const_cast<char*>(""));
  // Plain letters: the umlauts of grid cells have tests of their own.
  type(editor, "Neujahrstag", "Neujahrstag");
  // Tab passes Von and Bis, then the hidden column: on to the next row.
  const std::pair<int, int> kTabs[] = {{0, 1}, {0, 2}, {1, 0}};
  for (const auto& next : kTabs) {
    talvo_test::pressKey(editor, XK_Tab);
    EXPECT_TRUE(talvo_test::pumpUntil(shell_, [&] { return cell() == next; }, 10000))
        << "Tab to " << next.first << "/" << next.second << ", at " << cell().first << "/"
        << cell().second;
  }
  view->changed = 1;
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(holidays("Mandant_Id=1 and KUERZEL='D'"),
            (std::vector<std::string>{"1|D|2026-01-01|2026-01-01|Neujahrstag",
                                      "1|D|2026-12-25|2026-12-26|Weihnachten 1"}));
}

// The holiday grid's editor as the clerk reaches it: the form shows
// country "D" at the left top, the page "Feiertage" chosen, the keyboard
// in the grid's cell `row`/`column`; the cell editor.
Widget HolidayGridOnOwnDisplay::editHoliday(int row, int column) {
  ViewRecord* view = office::landView;
  XtVaSetValues(view->shell, XmNx, 0, XmNy, 0, nullptr);
  talvo_test::settle(shell_);
  Widget matrix = grid();
  qmVw_ShowNotebookPagesOf(matrix);
  talvo_test::settle(shell_);
  qmTbl_EditCell(matrix, row, column);
  Widget editor = nullptr;
  qmTbl_GetTextWidget(matrix, &editor);
  EXPECT_NE(editor, nullptr);
  if (editor == nullptr) return nullptr;
  focusIn(view->shell, editor);
  return editor;
}

std::pair<int, int> HolidayGridOnOwnDisplay::currentCell() const {
  int row = -1, column = -1;
  qmTbl_GetCellPosition(grid(), &row, &column);
  return {row, column};
}

// Typed into the cell being edited, then Tab: on to the next cell.
void HolidayGridOnOwnDisplay::typeAndTab(Widget editor, const std::string& text) {
  XmTextSetString(editor, const_cast<char*>(""));
  type(editor, text, text);
  const std::pair<int, int> from = currentCell();
  talvo_test::pressKey(editor, XK_Tab);
  EXPECT_TRUE(talvo_test::pumpUntil(shell_, [&] { return currentCell() != from; }, 10000))
      << "Tab after \"" << text << "\" leaving " << from.first << "/" << from.second;
}

// A new holiday: the button "Anhängen" under the grid, or Return in the
// grid's last cell, gives the grid a new row, as the other grids of forms
// take rows; what is typed into it is stored with the country's other
// holidays.
TEST_F(HolidayGridOnOwnDisplay, ANewHolidayGetsARowAndIsStored) {
  const struct {
    const char* how;
    int row, column;  // the cell the keyboard is in
    KeySym key;       // none: a click on the button
    const char* name;
    const char* day;
  } kWays[] = {
      {"the button Anhängen", 0, 0, NoSymbol, "Dreikoenig", "06.01.2026"},
      {"Return in the last cell", 2, 2, XK_Return, "Silvester", "31.12.2026"},
  };
  ViewRecord* view = openLand();
  std::vector<std::string> stored = holidays("Mandant_Id=1 and KUERZEL='D'");
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.how);
    show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
    Widget editor = editHoliday(way.row, way.column);
    ASSERT_NE(editor, nullptr);
    const int rows = qmTbl_GetNumRows(grid());
    if (way.key != NoSymbol) {
      talvo_test::pressKey(editor, way.key);
    } else {
      Widget append = view->fields[45]->rowButtons[0];
      ASSERT_NE(append, nullptr) << "the grid has the row buttons of the other grids";
      click(append);
    }
    ASSERT_TRUE(talvo_test::pumpUntil(shell_, [&] { return qmTbl_GetNumRows(grid()) == rows + 1; },
                                      10000))
        << "waiting for a new row after " << way.how << ": " << qmTbl_GetNumRows(grid())
        << " rows";
    const int added = currentCell().first;
    EXPECT_EQ(currentCell().second, 0) << "editing goes on in the new row's name";
    qmTbl_GetTextWidget(grid(), &editor);
    typeAndTab(editor, way.name);
    typeAndTab(editor, way.day);
    XmTextSetString(editor, const_cast<char*>(""));
    type(editor, way.day, way.day);  // the save takes the open cell's text
    EXPECT_EQ(qmTbl_GetCellValue(grid(), added, 0), std::string(way.name));
    EXPECT_EQ(save(view, {-1}), "");
    const std::string day = qm_convert2USDate(way.day);
    stored.push_back("1|D|" + day + "|" + day + "|" + way.name);
    std::sort(stored.begin(), stored.end(), [](const std::string& a, const std::string& b) {
      return a.substr(4, 10) < b.substr(4, 10);  // by the first day, as the query orders
    });
    EXPECT_EQ(holidays("Mandant_Id=1 and KUERZEL='D'"), stored);
    EXPECT_EQ(holidays("Mandant_Id=2 or KUERZEL='A'"), landDetails_);
  }
}

// Control keys typed into a holiday's name reach the cell editor as control
// characters: none is taken, so none is stored.
TEST_F(HolidayGridOnOwnDisplay, ControlKeysInAHolidaysNameAreNotStored) {
  ViewRecord* view = openLand();
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  Widget editor = editHoliday(0, 0);
  ASSERT_NE(editor, nullptr);
  XmTextSetString(editor, const_cast<char*>(""));
  type(editor, "Neu", "Neu");
  for (const KeySym key : {XK_a, XK_b, XK_e, XK_k, XK_u, XK_w})
    talvo_test::pressKey(editor, key, XK_Control_L);
  XmTextSetInsertionPosition(editor, XmTextGetLastPosition(editor));
  type(editor, "jahr", "Neujahr");
  talvo_test::pressKey(editor, XK_Tab);
  ASSERT_TRUE(talvo_test::pumpUntil(shell_, [&] { return currentCell().second == 1; }, 10000))
      << "Tab out of the name";
  view->changed = 1;
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(holidays("Mandant_Id=1 and KUERZEL='D'"),
            (std::vector<std::string>{"1|D|2026-01-01|2026-01-01|Neujahr",
                                      "1|D|2026-12-25|2026-12-26|Weihnachten 1"}));
}

// An impossible first day typed into a holiday is refused as the address
// form refuses it: the German message naming the column and the text, the
// text kept in the cell, the save not done (nothing written, the form not
// cleared, still changed).
TEST_F(HolidayGridOnOwnDisplay, AnImpossibleDateStopsTheSaveWithItsMessageAndStaysInTheCell) {
  ViewRecord* view = openLand();
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  const std::vector<std::string> before = holidays("1");
  Widget editor = editHoliday(0, 1);
  ASSERT_NE(editor, nullptr);
  XmTextSetString(editor, const_cast<char*>(""));
  type(editor, "31.02.2009", "31.02.2009");
  view->changed = 1;
  const int windows = messages();
  markTrace();
  EXPECT_EQ(save(view, {-1}), "") << "the message window took the answer";
  EXPECT_EQ(questions(), std::vector<std::string>{}) << "no question: the save stopped before";
  EXPECT_EQ(messageSince(windows),
            "Info|Eingabe|Im Feld Von steht kein gültiges Datum: \"31.02.2009\".\nGeben Sie "
            "das Datum als TT.MM.JJJJ ein.");
  EXPECT_EQ(holidays("1"), before) << "nothing written";
  EXPECT_EQ(talvo_test::widgetText(editor), "31.02.2009") << "the input kept";
  EXPECT_EQ(currentCell(), (std::pair{0, 1}));
  EXPECT_EQ(shownText(view, 1), "Deutschland") << "the form not cleared";
  EXPECT_EQ(view->changed, 1);

  // Corrected, it is saved.
  XmTextSetString(editor, const_cast<char*>(""));
  type(editor, "28.02.2009", "28.02.2009");
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(holidays("Mandant_Id=1 and KUERZEL='D'"),
            (std::vector<std::string>{"1|D|2009-02-28|2026-01-01|Neujahr 1",
                                      "1|D|2026-12-25|2026-12-26|Weihnachten 1"}));
}

// Under openbox, as desktops run the program, with a second form open
// beside the country form.
class CountryFormUnderWindowManager : public CountryForms {
 protected:
  void SetUp() override {
    CountryForms::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(talvo_test::windowManagerRuns(ownDisplay_.display()));
  }
  // The shell of this program that holds the keyboard focus; null when
  // the focus is elsewhere.
  Widget focusedShell() const {
    Display* display = XtDisplay(shell_);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    Widget widget = focus != None && focus != PointerRoot ? XtWindowToWidget(display, focus)
                                                          : nullptr;
    return widget != nullptr ? qm_GetShell(widget) : nullptr;
  }
  std::string nameOf(Widget shell) const {
    if (shell == nullptr) return "no window of the program";
    if (shell == shell_) return "the main window";
    for (ViewRecord* view : {office::landView, office::gruppenView})
      if (view != nullptr && view->shell == shell) return view->title;
    return XtName(shell);
  }
  // Pumps events until `shell` holds the keyboard focus; false after 10 s
  // (the failure names where it is).
  bool focusReaches(Widget shell, const char* step) {
    const bool reached =
        talvo_test::pumpUntil(shell_, [&] { return focusedShell() == shell; }, 10000);
    EXPECT_TRUE(reached) << step << ": the focus is with " << nameOf(focusedShell());
    return reached;
  }
  // From a timer while a save runs: every information window shown is
  // answered with its OK button, as the clerk would close it.
  static void closeInformationWindows(XtPointer client, XtIntervalId*) {
    auto* self = static_cast<CountryFormUnderWindowManager*>(client);
    if (!self->closing_) return;
    ViewRecord* window = qmVw_InformationWindowView();
    if (window != nullptr && window->shell != nullptr && talvo_test::isViewable(window->shell)) {
      ++self->closed_;
      XtCallCallbacks(window->buttons[0].widget, XmNactivateCallback, nullptr);
    }
    self->timer_ = XtAppAddTimeOut(XtWidgetToApplicationContext(self->shell_), 50,
                                   closeInformationWindows, self);
  }
  // Runs `save` while information windows are closed as they come.
  void closingInformationWindows(const std::function<void()>& save) {
    closing_ = true;
    timer_ = XtAppAddTimeOut(XtWidgetToApplicationContext(shell_), 50, closeInformationWindows,
                             this);
    save();
    closing_ = false;
    XtRemoveTimeOut(timer_);
  }

  const talvo_test::PrivateDisplay ownDisplay_;
  const talvo_test::WindowManager windowManager_{ownDisplay_.name()};
  bool closing_ = false;
  XtIntervalId timer_ = 0;
  int closed_ = 0;
};

// The database's message over the main window: once it is closed the
// keyboard is back in the form whose save failed, so the clerk's next F2
// saves there; the other open form does not get it. The loss message
// holds the keyboard while it is open.
TEST_F(CountryFormUnderWindowManager, TheFocusReturnsToTheFormWhoseSaveTheDatabaseRefused) {
  ASSERT_NE(View_Gruppen(shell_, nullptr, nullptr), nullptr);
  ASSERT_TRUE(shown(office::gruppenView->shell));
  ViewRecord* view = openLand();
  show(view, "land", "Mandant_Id=1 and KUERZEL='D'");
  qm_SetFocus2Window(XtWindow(view->shell));
  ASSERT_TRUE(focusReaches(view->shell, "the clerk works in the country form"));

  // Two holidays of one first day: the server refuses the second.
  setHolidays({{"Neujahr", "01.01.2026", "01.01.2026"},
               {"Doppelt", "01.01.2026", "01.01.2026"}});
  qm_QueueAnswer(-1);  // "Ja" to the question
  closingInformationWindows([&] { SaveView_CB(view->fields[0]->widget, view, nullptr); });
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_GE(closed_, 1) << "the database's message was shown";
  EXPECT_EQ(view->changed, 1) << "not saved";
  focusReaches(view->shell, "after the database's message");

  // The loss of the connection is told in a window that does not wait: it
  // opens with the keyboard, so that the clerk sees it, and after closing
  // it the keyboard is in the form again.
  qmSql_ReportLostConnection();
  ViewRecord* window = qmVw_InformationWindowView();
  ASSERT_TRUE(shown(window->shell));
  talvo_test::windowManagerCaughtUp(XtDisplay(shell_));
  focusReaches(window->shell, "the loss message opens");
  XtCallCallbacks(window->buttons[0].widget, XmNactivateCallback, nullptr);
  focusReaches(view->shell, "after the loss message was closed");
}

}  // namespace
}  // namespace office_test
