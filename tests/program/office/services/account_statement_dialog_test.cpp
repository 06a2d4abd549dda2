// The option dialog of the account statement on the test display: the
// defaults of its first opening (client 2's rows never count), the year
// check after Return, the cost-centre switch, and OK printing the chosen
// selection through a printer definition and target file taken from the
// answer queue.
#include "office_print.h"
#include "office_screen.h"

#include "account_statement.h"
#include "office_bookkeeping.h"

#include "talvo_test.h"

#include "qm_answers.h"
#include "qm_fields.h"
#include "qm_parameters.h"
#include "qm_report.h"
#include "qm_text_fields.h"
#include "qm_view_fields.h"
#include "qm_windows.h"

#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Opens the statement dialog through Print_KontoAuszug, finds it among the program's views by its
// title, and compares the StatementSelection behind it with what its fields show, or reads the
// file that OK produces. SetUp gives the two clients different account bounds, cost centres and
// posting years, so that a default taken from the wrong client shows up as a wrong number. For a
// printed statement the printer has to be installed and the answers queued before the OK callback
// runs; the test then pumps events until the target file exists.
class StatementDialog : public office_test::OfficeScreenTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfficeScreenTest::SetUp());
    exec(
        "update mandant set SACHK_VON_KONTO = '1', KREDITOR_BIS_KONTO = '99999' where "
        "Mandant_Id = 1");
    // Client 2 gets the bounds 5 and 5, so a 5 in the account fields would reveal that its row was
    // read.
    exec(
        "update mandant set SACHK_VON_KONTO = '5', KREDITOR_BIS_KONTO = '5' where "
        "Mandant_Id = 2");
    // Client 1 was already current before the updates; choosing it again lets the program take up
    // the changed account bounds.
    qm_setMand(shell_, "1");
    // Client 2's numbers 1 and 99 lie on both sides of client 1's 3 and 8, so a lowest or highest
    // number taken over both clients would differ at either end.
    insertRows("kostenstelle", "Mandant_Id, NR, BESCHREIBUNG",
               {"1, 3, 'Lager'", "1, 8, 'Werk'", "2, 1, 'Fremd'", "2, 99, 'Fremd'"});
    // Client 2's posting of 1999 is the oldest; the first year must still come out as 2003.
    for (const char* row : {"1, 1200, '2003-05-01', 'Mai'", "1, 1200, '2005-01-02', 'Januar'",
                            "2, 1200, '1999-01-01', 'Alt'"})
      exec(std::string("insert into kontobew (Mandant_Id, KONTO, BELDAT, TEXT1) values (") + row +
           ")");
    // Without a where clause this completes the rows of both clients; JAHRGANG is cut from the
    // date, so '2003-05-01' gives 2003.
    exec(
        "update kontobew set STATUS = '0', ERFNR = 1, GEGEN = 0, JAHRGANG = left(BELDAT, 4), "
        "ERFDAT = BELDAT, UST_NR = 0, UMSATZ_SOLL = 10, UMSATZ_HABEN = 0, BELEG = 'B'");
  }
  // Empty slots and views without a shell are skipped. Null means that no such dialog is open,
  // which the tests assert before they use the result.
  ViewRecord* dialog() {
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->shell != nullptr && std::strcmp(view->title, "Kontoauszug") == 0)
        return view;
    return nullptr;
  }
  // The whole label has to match, so "Kostenstellen" does not find "Von Kostenstelle"; null when
  // no field has the label.
  static ViewField* fieldLabelled(ViewRecord* view, const char* label) {
    for (short i = 0; i < view->lastFieldIndex; ++i)
      if (view->fields[i] != nullptr && std::strcmp(view->fields[i]->labelText, label) == 0)
        return view->fields[i];
    return nullptr;
  }
  // A missing label yields "<no field>", so it fails as a readable comparison instead of a null
  // access.
  static std::string shownIn(ViewRecord* view, const char* label) {
    ViewField* field = fieldLabelled(view, label);
    return field != nullptr ? qmVw_GetValueFromField(field->widget, field, 0) : "<no field>";
  }
  // Calls the field's callback directly with a made-up key event, so no keyboard focus is needed;
  // the widget must be realized, because the event carries its window.
  static void pressReturn(ViewRecord* view, ViewField* field) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = XtDisplay(field->widget);
    event.xkey.window = XtWindow(field->widget);
    XmAnyCallbackStruct call{XmCR_ACTIVATE, &event};
    _AtomField_CR_CB(field->widget, view, &call);
  }
};

TEST_F(StatementDialog, FirstOpeningDefaultsAndTheYearCheck) {
  Print_KontoAuszug(shell_, nullptr);
  ViewRecord* view = dialog();
  ASSERT_NE(view, nullptr) << "no dialog titled Kontoauszug";
  ASSERT_TRUE(shown(view->shell));
  const StatementSelection* s = statementSelection(view);
  // The upper year defaults to the current one, so the expected text is cut from the program's
  // date: "2006-03-01" would give "2006".
  const std::string thisYear = std::string(qmSql_GetDate()).substr(0, 4);
  struct Case {
    const char* label;
    const char* member;
    std::string expected;
  };
  // The member pointers point into the selection itself; compared with a std::string they are
  // checked by their text, not by address.
  const Case cases[] = {
      {"Von Jahr", s->yearFrom, "2003"},
      {"Bis Jahr", s->yearTo, thisYear},
      {"Von Monat", s->monthFrom, "1"},
      {"Bis Monat", s->monthTo, "12"},
      {"Von Konto", s->accountFrom, "1"},
      {"Bis Konto", s->accountTo, "99999"},
      {"Von Kostenstelle", s->costCentreFrom, "3"},
      {"Bis Kostenstelle", s->costCentreTo, "8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.member, c.expected);
    EXPECT_EQ(shownIn(view, c.label), c.expected);
  }
  EXPECT_EQ(s->compressed, 1);
  EXPECT_EQ(s->costCentres, 0);
  EXPECT_EQ(s->voucherSubtotals, 0);
  // With the cost-centre switch off, its two bounds already hold 3 and 8 but cannot be edited.
  EXPECT_FALSE(XtIsSensitive(fieldLabelled(view, "Von Kostenstelle")->widget));
  EXPECT_FALSE(XtIsSensitive(fieldLabelled(view, "Bis Kostenstelle")->widget));

  // A range turned around, 2006 to 2005: Return in the lower field has to raise the upper year to
  // 2006.
  qmVw_PutValue2FieldID(view, "JAHR_VON_ID", "2006");
  qmVw_PutValue2FieldID(view, "JAHR_BIS_ID", "2005");
  pressReturn(view, fieldLabelled(view, "Von Jahr"));
  EXPECT_EQ(shownIn(view, "Bis Jahr"), "2006");

  // The switch makes the cost-centre fields sensitive.
  XmToggleButtonSetState(fieldLabelled(view, "Kostenstellen")->widget, True, True);
  // The last True in the call above makes the toggle run its value-changed callbacks; without it
  // only its look would change and the selection would stay 0.
  EXPECT_EQ(s->costCentres, 1);
  EXPECT_TRUE(XtIsSensitive(fieldLabelled(view, "Von Kostenstelle")->widget));
  EXPECT_TRUE(XtIsSensitive(fieldLabelled(view, "Bis Kostenstelle")->widget));

  // Opened again: the last selection stays.
  Print_KontoAuszug(shell_, nullptr);
  // The second call must bring back the same view, which also keeps the pointer `s` usable for the
  // next check.
  EXPECT_EQ(dialog(), view);
  EXPECT_EQ(s->costCentres, 1);
}

TEST_F(StatementDialog, OkPrintsTheSelectionIntoTheChosenFile) {
  const office_test::FilePrinter printer = office_test::installFilePrinter();
  // The client's currency sign of the amounts.
  insertRows("waehrung", "Mandant_Id, WAEHRUNG, SYMBOL", {"1, 'EUR', 'EUR'"});

  Print_KontoAuszug(shell_, nullptr);
  ViewRecord* view = dialog();
  ASSERT_NE(view, nullptr) << "no dialog titled Kontoauszug";
  ASSERT_TRUE(shown(view->shell));
  // Raising the lower year from its default 2003 to 2005 leaves the January posting in the range
  // and drops the one of May 2003.
  qmVw_PutValue2FieldID(view, "JAHR_VON_ID", "2005");
  view->report.outputMode = 3;
  const std::string target = printer.folder + "/auszug.ps";
  // The answers are queued in the order in which they are used, and both must be waiting before
  // the callback starts to print.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(target.c_str());
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(view->buttons[0].widget, XmNactivateCallback, &call);

  ASSERT_TRUE(talvo_test::pumpUntil(
      shell_, [&] { return fs::exists(target); }, 10000))
      << "waited for the copy of the statement";
  const std::string spool = talvo_test::readFile(target);
  // Posting texts print in lower case with TEXT1 and TEXT2 joined by a space; these rows have no
  // TEXT2, hence the blank before the bracket.
  EXPECT_NE(spool.find("(januar )"), std::string::npos);
  EXPECT_EQ(spool.find("(mai )"), std::string::npos) << "2003 lies before the chosen years";
}

// The range of three accounts chosen in the dialog and printed with its
// OK: the last account closes like the others.
TEST_F(StatementDialog, EveryAccountOfTheChosenRangeClosesWithItsTotals) {
  const office_test::FilePrinter printer = office_test::installFilePrinter();
  insertRows("waehrung", "Mandant_Id, WAEHRUNG, SYMBOL", {"1, 'EUR', 'EUR'"});
  // Debits less credits: 1440.50 - 1000 = 440.50 for 10001, 100 - 30 = 70 for 10002, and 300 + 250
  // - 50 = 500 for 10003.
  for (const char* row : {"1, 10001, '2006-06-02', 'Rechnung', 1440.5, 0",
                          "1, 10001, '2006-07-03', 'Zahlung', 0, 1000",
                          "1, 10002, '2006-05-02', 'Rechnung', 100, 0",
                          "1, 10002, '2006-06-02', 'Zahlung', 0, 30",
                          "1, 10003, '2006-06-05', 'Rechnung', 300, 0",
                          "1, 10003, '2006-07-01', 'Rechnung', 250, 0",
                          "1, 10003, '2006-07-09', 'Zahlung', 0, 50"})
    exec(std::string("insert into kontobew (Mandant_Id, KONTO, BELDAT, TEXT1, UMSATZ_SOLL, "
                     "UMSATZ_HABEN, STATUS, ERFNR, GEGEN, JAHRGANG, ERFDAT, UST_NR, BELEG) "
                     "values (") +
         row + ", '0', 1, 1800, '2006', '2006-01-01', 0, 'B')");

  Print_KontoAuszug(shell_, nullptr);
  ViewRecord* view = dialog();
  ASSERT_NE(view, nullptr) << "no dialog titled Kontoauszug";
  ASSERT_TRUE(shown(view->shell));
  // The upper year keeps its default, the current year, so the range may run over years in which
  // these accounts have no postings.
  qmVw_PutValue2FieldID(view, "JAHR_VON_ID", "2006");
  for (const auto& [label, account] : {std::pair{"Von Konto", "10001"}, {"Bis Konto", "10003"}}) {
    ViewField* field = fieldLabelled(view, label);
    ASSERT_NE(field, nullptr) << label;
    qmVw_PutValue2Field(field->widget, field, account);
  }
  view->report.outputMode = 3;
  const std::string target = printer.folder + "/bereich.ps";
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(target.c_str());
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(view->buttons[0].widget, XmNactivateCallback, &call);
  ASSERT_TRUE(talvo_test::pumpUntil(shell_, [&] { return fs::exists(target); }, 10000))
      << "waited for the copy of the statement";

  const auto accounts = office_test::piecesByAccount(talvo_test::readFile(target));
  const char* kClosings[][2] = {{"10001", "440,50"}, {"10002", "70,00"}, {"10003", "500,00"}};
  // Must stop the test on a difference, because the loop uses the same index for kClosings.
  ASSERT_EQ(accounts.size(), std::size(kClosings));
  for (std::size_t a = 0; a < accounts.size(); ++a) {
    SCOPED_TRACE(kClosings[a][0]);
    const std::vector<std::string>& pieces = accounts[a];
    EXPECT_EQ(pieces[1], kClosings[a][0]);
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), "Belege"), pieces.end());
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), "Gesamtumsatz"), pieces.end());
    const auto closing = std::find(pieces.begin(), pieces.end(), "Endsaldo");
    ASSERT_NE(closing, pieces.end()) << "no closing balance";
    // The amount is the second piece after the label "Endsaldo"; the check keeps closing[2] inside
    // the account's pieces.
    ASSERT_LT(closing + 2, pieces.end());
    EXPECT_EQ(closing[2], kClosings[a][1]);
  }
}

}  // namespace
