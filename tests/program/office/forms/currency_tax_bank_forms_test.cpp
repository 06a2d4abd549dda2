// The forms of currencies, taxes and banks on the test display: opened as
// zoom views they show the calling field's row of the current client; the
// tax form's six account pairs show side by side and one chosen anew
// changes only its own column; an account the client lacks is refused;
// a new bank is numbered per client and keeps its texts byte for byte.
#include "office_screen.h"

#include "office_forms.h"

#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_navigation.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace office_test::currency_tax_bank_test {
namespace {

// A caller of the zoom views: an address form whose reference fields name
// them, as the country, ledger-account and client forms do.
constexpr office::FormRow kCallerRows[] = {
    {.label = "Währung", .binding = "waehrung.WAEHRUNG", .mode = "U", .x = 100, .width = 50,
     .zoomView = office::zoomTo<View_Waehrung>, .reference = "WAEHRUNG"},
    {.label = "Steuer", .binding = "steuer.CODE", .type = "I", .x = 100, .y = 16, .width = 50,
     .zoomView = office::zoomTo<View_Steuer>, .reference = "STEUER"},
    {.label = "BLZ", .binding = "blz.BLZ", .x = 100, .y = 32, .width = 80,
     .zoomView = office::zoomTo<View_Bank>, .reference = "BANK_BLZ"},
};
// Each binding in kCallerRows begins with one of these table names, for example
// "waehrung.WAEHRUNG".
constexpr const char* kCallerTables[] = {"waehrung", "steuer", "blz"};
constexpr office::OfficeForm kCallerForm{"View_ZoomCaller", "Adressen", "adressen",
                                         kCallerTables, {}, kCallerRows};

// Seeds two clients whose rows share keys but differ in content, so a lookup that ignores the
// client shows up as a wrong text. Every test starts with the caller form already open, and the
// zoom tests reach the other forms through it.
class CurrencyTaxBankForms : public OfficeScreenTest {
 protected:
  void SetUp() override {
    OfficeScreenTest::SetUp();
    insertRows("waehrung", "Mandant_Id, ListRec, WAEHRUNG, KENNUNG, SYMBOL, EUROFAKTOR",
               {"1, 0, 'CHF', 'Schweizer Franken', 'Fr', 1.05",
                "2, 0, 'CHF', 'Franken von B', 'X', 9"});
    // Account 9999 belongs to client 2 alone, while 8400 exists for both under different search
    // terms. The first makes a refusal testable, the second tells whose row was read.
    insertRows("adressen", "Mandant_Id, ListRec, KONTENNUMMER, SUCHBEGRIFF, NAME, TYP",
               {"1, 0, 1576, 'VORSTEUER19', 'Vorsteuer 19', '9'",
                "1, 0, 1776, 'UMSATZSTEUER19', 'Umsatzsteuer 19', '9'",
                "1, 0, 8300, 'ERLOESE7', 'Erlöse 7', '9'",
                "1, 0, 8400, 'ERLOESE19', 'Erlöse 19', '9'",
                "1, 0, 3300, 'WARENEINGANG', 'Wareneingang', '9'",
                "1, 0, 3731, 'SKONTI ERHALTEN', 'Erhaltene Skonti', '9'",
                "1, 0, 8731, 'SKONTI GEWAEHRT', 'Gewährte Skonti', '9'",
                "2, 0, 9999, 'FREMD', 'Konto von B', '9'",
                "2, 0, 8400, 'ERLOESE VON B', 'Erlöse von B', '9'"});
    // Both clients own a tax code 2. Client 1's EKONTO starts at 8300, the value the account tests
    // change or expect to keep.
    insertRows("steuer",
               "Mandant_Id, ListRec, CODE, BEMERKUNG, ASATZ, NSATZ, DATUM, VKTO, UKTO, EKONTO, "
               "KKONTO, VSKTO, USKTO",
               {"1, 0, 2, 'USt 19', 16, 19, '2007-01-01', 1576, 1776, 8300, 3300, 3731, 8731",
                "2, 0, 2, 'Steuer von B', 7, 7, '2007-01-01', 9999, 9999, 9999, 9999, 9999, "
                "9999"});
    insertRows("blz", "Mandant_Id, ListRec, BLZ, NR, BANK, PLZ, ORT, LAND",
               {"1, 0, '37010050', 4, 'Postbank', '50667', 'Köln', 'D'",
                "2, 0, '37010050', 9, 'Bank von B', '99999', 'Anderswo', 'A'"});
    // Filling caller_ through its address is what lets zoomFrom reach the fields later, so a form
    // that does not open must stop the test here.
    ASSERT_NE(office::openOfficeForm(kCallerForm, &caller_, shell_, nullptr, nullptr), nullptr);
  }
  void TearDown() override {
    // The three form pointers live outside the fixture and would outlast the test. A test opens
    // only some of the forms, hence the null check. The views go before the base class tears down
    // its own part.
    for (ViewRecord** view : {&caller_, &office::bankFormView, &office::taxFormView,
                              &office::currencyFormView})
      if (*view != nullptr) qm_FreeCBMemory(view);
    OfficeScreenTest::TearDown();
  }
  using OfficeScreenTest::shown;
  // This overload would hide the base class's shown for shells, so the using declaration above has
  // to stay.
  static std::string shown(ViewRecord* view, short field) {
    return talvo_test::widgetText(view->fields[field]->widget);
  }
  // The form opened as the zoom view of the caller's field holding `value`.
  void zoomFrom(short field, const char* value) {
    Widget widget = caller_->fields[field]->widget;
    XmTextFieldSetString(widget, const_cast<char*>(value));
    // The parameter must be noted before ZoomView_CB opens the form. A failed ASSERT leaves only
    // this helper, not the calling test, which is why the tests check the form pointer again
    // themselves.
    ASSERT_TRUE(_NotiereZoomParameter(widget, caller_, nullptr));
    ZoomView_CB(widget, caller_, nullptr);
  }

  ViewRecord* caller_ = nullptr;
};

TEST_F(CurrencyTaxBankForms, AsZoomViewsTheyShowTheCurrentClientsRow) {
  // callerField is an index into the caller's rows. form points to the global view pointer rather
  // than holding its value, because that is only filled once the zoom has run. In the tax form an
  // even field from 6 to 16 holds an account number and the next odd one its search term.
  const struct {
    const char* what;
    short callerField;
    const char* value;
    ViewRecord** form;
    std::vector<std::pair<short, std::string>> shownFields;
  } kCases[] = {
      {"currency", 0, "CHF", &office::currencyFormView,
       {{0, "CHF"}, {1, "Schweizer Franken"}, {2, "Fr"}}},
      {"tax with its six accounts", 1, "2", &office::taxFormView,
       {{0, "2"},
        {1, "USt 19"},
        {6, "1576"},
        {7, "VORSTEUER19"},
        {9, "UMSATZSTEUER19"},
        {11, "ERLOESE7"},
        {13, "WARENEINGANG"},
        {15, "SKONTI ERHALTEN"},
        {17, "SKONTI GEWAEHRT"}}},
      {"bank", 2, "37010050", &office::bankFormView,
       {{0, "4"}, {1, "37010050"}, {2, "Postbank"}, {4, "50667"}, {5, "Köln"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    zoomFrom(c.callerField, c.value);
    ASSERT_NE(*c.form, nullptr) << "the form did not open";
    EXPECT_TRUE(shown((*c.form)->shell));
    EXPECT_EQ((*c.form)->callingView, caller_);
    for (const auto& [field, text] : c.shownFields) EXPECT_EQ(shown(*c.form, field), text) << field;
  }
  EXPECT_EQ(office::taxFormView->fields[0]->events.bank[0][EV_CHECK_INSERT], nullptr)
      << "the framework's questions guard the saves";
}

TEST_F(CurrencyTaxBankForms, AnAccountChosenAnewChangesOnlyItsOwnPair) {
  zoomFrom(1, "2");
  ViewRecord* tax = office::taxFormView;
  ASSERT_NE(tax, nullptr);
  // Fields 10 and 11 are the EKONTO pair. Calling the callbacks directly stands in for a click on
  // the button.
  XtCallCallbacks(tax->fields[10]->selectionButton, XmNactivateCallback, nullptr);
  ViewRecord* list = nullptr;
  // The entry's view pointer is read only now, after the button has had its chance to open the
  // list.
  for (const office::ListEntry& entry : office::officeLists())
    if (std::string(entry.tag) == "sachkonto_sl") list = *entry.view;
  ASSERT_NE(list, nullptr) << "the label button opened no list";
  ASSERT_TRUE(shown(list->shell)) << "the account list was not shown";
  Widget grid = list->fields[0]->widget;
  const std::vector<std::string> accounts = cells(grid, 0);
  EXPECT_EQ(std::count(accounts.begin(), accounts.end(), "9999"), 0) << "client 2's account";
  const auto row = std::find(accounts.begin(), accounts.end(), "8400");
  ASSERT_NE(row, accounts.end());
  // The position in the column read above serves as the grid row, so cells and grid must keep the
  // same order.
  qmTbl_EditCell(grid, static_cast<int>(row - accounts.begin()), 0);
  talvo_test::sendKeyEvent(grid, XK_Return);
  // ERLOESE19 is client 1's term for 8400; client 2's row would give "ERLOESE VON B".
  EXPECT_TRUE(talvo_test::pumpUntil(shell_, [tax] { return shown(tax, 11) == "ERLOESE19"; },
                                    10000))
      << "the chosen account did not show: " << shown(tax, 11);
  EXPECT_EQ(shown(tax, 10), "8400");
  EXPECT_EQ(shown(tax, 7), "VORSTEUER19");
  EXPECT_EQ(shown(tax, 13), "WARENEINGANG");

  // The first answer is for the one expected question. If the second is still unused afterwards,
  // exactly one question was asked.
  qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag speichern?"
  qm_QueueAnswer(0);   // for a question too many
  SaveView_CB(tax->fields[1]->widget, tax, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
  // Only the third value of client 1 moves, from 8300 to 8400. Client 2's row has the same code
  // and must stay as seeded.
  EXPECT_EQ(talvo_test::rows(admin_, "select concat_ws('|', VKTO, UKTO, EKONTO, KKONTO, VSKTO, "
                                     "USKTO) from steuer order by Mandant_Id"),
            (std::vector<std::string>{"1576|1776|8400|3300|3731|8731",
                                      "9999|9999|9999|9999|9999|9999"}));
}

TEST_F(CurrencyTaxBankForms, AnAccountTheClientLacksIsRefused) {
  zoomFrom(1, "2");
  ViewRecord* tax = office::taxFormView;
  ASSERT_NE(tax, nullptr);
  Widget account = tax->fields[10]->widget;
  XmTextFieldSetString(account, const_cast<char*>("9999"));
  // The field needs the focus before Return is sent to it.
  XmProcessTraversal(account, XmTRAVERSE_CURRENT);
  talvo_test::sendKeyEvent(account, XK_Return);
  // The expected result is that nothing changes, so there is no condition to wait for; pending
  // events are worked off before the fields are read.
  talvo_test::settle(shell_);
  EXPECT_NE(shown(tax, 11), "FREMD") << "client 2's account never shows";
  EXPECT_EQ(shown(tax, 11), "ERLOESE7");
  EXPECT_EQ(one("select EKONTO from steuer where Mandant_Id=1"), "8300");
}

TEST_F(CurrencyTaxBankForms, ANewBankIsNumberedPerClientAndKeepsItsTexts) {
  // Numbering across all clients would now give 8, while per client it gives 4 + 1 = 5.
  exec("update blz set NR=7 where Mandant_Id=2");
  ASSERT_NE(View_Bank(shell_, nullptr, nullptr), nullptr);
  ViewRecord* bank = office::bankFormView;
  // Quotes, a backslash and a percent sign are the characters that SQL text or a format string
  // would alter.
  const std::string name = "O'Neil \"Bank\" \\ 50%";
  const std::string memo = "Zeile 1 \"a\"\nZeile 2 'b' \\ 100%";
  // The postcode 01234 would lose its leading zero if it were handled as a number.
  const struct {
    short field;
    std::string text;
  } kTyped[] = {{1, "12345678"}, {2, name}, {4, "01234"}, {5, "Dresden"}, {7, memo}};
  for (const auto& t : kTyped) {
    Widget widget = bank->fields[t.field]->widget;
    XmTextSetString(widget, const_cast<char*>(""));  // the column's default goes
    EXPECT_EQ(talvo_test::insertText(widget, t.text.c_str()), t.text) << t.field;
  }
  // atol turns both an empty field and "0" into 0, so either display passes.
  EXPECT_EQ(std::atol(shown(bank, 0).c_str()), 0) << "no number before the save";
  qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag speichern?"
  qm_QueueAnswer(0);   // for a question too many
  SaveView_CB(bank->fields[2]->widget, bank, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
  const talvo_test::Rows stored = talvo_test::queryRows(
      admin_, "select NR, PLZ, BANK, MEMO from blz where Mandant_Id=1 and BLZ='12345678'");
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0][0], "5") << "client 1's highest number is 4, client 2's 7";
  EXPECT_EQ(stored[0][1], "01234");
  EXPECT_EQ(stored[0][2], name);
  EXPECT_EQ(stored[0][3], memo);
}

}  // namespace
}  // namespace office_test::currency_tax_bank_test
