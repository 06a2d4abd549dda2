// The address lists' entries on the test display: the option dialog of
// the short list by account (with "Kontoumsatz" on, accounts without a
// posting of status "0" are left out and take no running number), and the
// mailing list, whose choice in the list "Obergruppen" prints its groups.
#include "office_print.h"
#include "office_screen.h"

#include "office_bookkeeping.h"
#include "office_forms.h"
#include "talvo_program.h"

#include "talvo_test.h"

#include "qm_answers.h"
#include "qm_grid.h"
#include "qm_report.h"
#include "qm_windows.h"

#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class AddressListDialog : public office_test::OfficeScreenTest {};

TEST_F(AddressListDialog, TurnoverOnlyLeavesOutAccountsWithoutPostings) {
  const office_test::FilePrinter printer = office_test::installFilePrinter();
  // Client 2 has an account 10002 too, so a lookup by account number alone would show up in the
  // result.
  insertRows("adressen", "Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME",
             {"1, 'ALPHA', 1, 10001, 'Alpha GmbH'", "1, 'BETA', 1, 10002, 'Beta AG'",
              "1, 'GAMMA', 2, 70001, 'Gamma KG'", "2, 'BETA', 1, 10002, 'Fremdbeta'"});
  // Alpha (10001) and Gamma (70001) have a posting of status "0". Client 1's Beta has only status
  // "1", and the "0" on 10002 belongs to client 2, so it must not bring Beta back.
  for (const char* row : {"1, '0', 10001", "1, '1', 10002", "1, '0', 70001", "2, '0', 10002"})
    exec(std::string("insert into kontobew (Mandant_Id, STATUS, KONTO, BELDAT, ERFDAT) values (") +
         row + ", '2006-01-01', '2006-01-01')");

  Print_AdressenShortOrderByKonto(shell_, nullptr, nullptr);
  // The entry's result is not used here; the dialog is found by its title among the open views in
  // CBP, whose slots may be null.
  ViewRecord* dialog = nullptr;
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->shell != nullptr &&
        std::strcmp(view->title, "Personenkonto Druck") == 0)
      dialog = view;
  ASSERT_NE(dialog, nullptr) << "no dialog titled Personenkonto Druck";
  ASSERT_TRUE(shown(dialog->shell));
  ViewField* toggles = dialog->fields[0];
  ASSERT_NE(toggles->itemWidgets, nullptr);
  // The last True makes Motif run the toggle's value-changed callbacks, as a click would; with
  // False only the look would change.
  XmToggleButtonSetState(toggles->itemWidgets[0], True, True);

  const std::string target = printer.folder + "/konten.ps";
  // The answers go in before the button is pressed and are taken in this order: printer
  // definition, range, target of the copy.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(printer.definition.c_str());
  qm_QueueAnswer(-1);  // the range
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(target.c_str());
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(dialog->buttons[0].widget, XmNactivateCallback, &call);
  ASSERT_TRUE(talvo_test::pumpUntil(
      shell_, [&] { return fs::exists(target); }, 10000))
      << "waited for the copy of the list";
  const std::string spool = talvo_test::readFile(target);
  EXPECT_NE(spool.find("LBAdressenliste sortiert nach Kontennummer. (Umsatz vorhanden)#"),
            std::string::npos);
  EXPECT_EQ(office_test::pieces(spool, "Alpha GmbH"), 1);
  EXPECT_EQ(office_test::pieces(spool, "Gamma KG"), 1);
  EXPECT_EQ(office_test::pieces(spool, "Beta AG"), 0);
  EXPECT_EQ(office_test::pieces(spool, "Fremdbeta"), 0);
  EXPECT_LT(spool.find("(Gamma KG)"), spool.find("(2)")) << "Gamma takes number 2";
  // By account the order is Alpha, Beta, Gamma. If Beta were skipped but still counted, Gamma
  // would print as 3.
  EXPECT_EQ(spool.find("(3)"), std::string::npos);
}

// The print range typed into "Druckbereich" once the dialog waits for its
// answer; then the copy's answers are queued and "OK" pressed. Without the
// dialog in time the waiting modal view is cancelled and the step named.
struct RangeTyping {
  const char* from;
  const char* to;
  // Also the file whose appearance tells the test that the copy is finished.
  std::string target;
  // Calls so far that did not find the dialog.
  int ticks = 0;
  // Stays empty on success; the test reads it once the print entry has returned.
  std::string failed;
};

// An Xt timer fires once, so the function registers itself again until the dialog is up. The
// RangeTyping behind `data` must outlive that chain.
void typeRange(XtPointer data, XtIntervalId*) {
  auto* typing = static_cast<RangeTyping*>(data);
  ViewRecord* limits = nullptr;
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->modal != 0 && view->answer == kAnswerWaiting &&
        std::strcmp(view->title, "Druckbereich") == 0 && talvo_test::isViewable(view->shell))
      limits = view;
  if (limits == nullptr) {
    // Calls 1 to 499 wait another 20 ms each and the 500th gives up, so the limit is about 10
    // seconds.
    if (++typing->ticks < 500) {
      XtAppAddTimeOut(XtWidgetToApplicationContext(qmWidget_TopLevel), 20, typeRange, typing);
      return;
    }
    typing->failed = "waited for the dialog Druckbereich";
    // A view left waiting would keep the print entry from returning, and the test would never get
    // to report `failed`.
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->modal != 0 && view->answer == kAnswerWaiting)
        view->answer = kAnswerCancelled;
    return;
  }
  // Motif copies the string; the cast is there only because its prototype takes a non-const char*.
  XmTextFieldSetString(limits->fields[0]->widget, const_cast<char*>(typing->from));
  XmTextFieldSetString(limits->fields[1]->widget, const_cast<char*>(typing->to));
  // Queued only now: an answer already in the queue would be taken for the range itself, and
  // nothing could be typed.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(typing->target.c_str());
  qm_QueueAnswer(0);  // for a window too many
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(limits->buttons[0].widget, XmNactivateCallback, &call);
}

TEST_F(AddressListDialog, TypedRangesWithQuotesAndBackslashesChooseTheirAddresses) {
  const office_test::FilePrinter printer = office_test::installFilePrinter();
  // Two levels of escaping: O\\'NEIL reaches the server as O\'NEIL and is stored as O'NEIL; S\\\\Y
  // is sent as S\\Y and stored as S\Y.
  insertRows("adressen", "Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME",
             {"1, 'ALPHA', 1, 10001, 'Alpha GmbH'", "1, 'O\\'NEIL', 1, 10002, 'ONeil KG'",
              "1, 'Q\"X', 1, 10003, 'Quote AG'", "1, 'S\\\\Y', 1, 10004, 'Slash OHG'",
              "2, 'O\\'NEIL', 1, 10002, 'Fremd KG'"});
  // The bounds differ in case and stop after the special character: "o'" to "O'" must still find
  // O'NEIL, so case is ignored and the upper bound also covers longer keys that begin with it.
  const struct {
    const char* from;
    const char* to;
    const char* printed;
  } kCases[] = {{"o'", "O'", "ONeil KG"}, {"Q\"", "Q\"", "Quote AG"}, {"S\\", "s\\", "Slash OHG"}};
  int run = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.printed);
    // Each case gets its own file, bereich1.ps to bereich3.ps, since one left by an earlier case
    // would end the wait at once.
    RangeTyping typing{c.from, c.to, printer.folder + "/bereich" + std::to_string(++run) + ".ps",
                       0, {}};
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(printer.definition.c_str());
    // Set before the print call, because that call does not return while the range dialog waits;
    // the timer fires from the event loop running inside it.
    XtAppAddTimeOut(XtWidgetToApplicationContext(shell_), 0, typeRange, &typing);
    Print_AdressenShortOrderByName(shell_, nullptr, nullptr);
    ASSERT_EQ(typing.failed, "");
    ASSERT_TRUE(talvo_test::pumpUntil(shell_, [&] { return fs::exists(typing.target); }, 10000))
        << "waited for the copy of the list";
    // The spare 0 must be left over: one window more would have taken it, one fewer would leave
    // other answers beside it.
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
    const std::string spool = talvo_test::readFile(typing.target);
    // Exactly one name per range; Fremd KG has the same key as ONeil KG but belongs to client 2.
    for (const char* name : {"Alpha GmbH", "ONeil KG", "Quote AG", "Slash OHG", "Fremd KG"})
      EXPECT_EQ(office_test::pieces(spool, name), std::strcmp(name, c.printed) == 0 ? 1 : 0)
          << name;
  }
}

TEST_F(AddressListDialog, AMailingChosenInItsListPrintsItsGroups) {
  const office_test::FilePrinter printer = office_test::installFilePrinter();
  // Number 5 exists for both clients, so the number alone does not identify a mailing.
  insertRows("mailerhdr", "Mandant_Id, NR, BESCHREIBUNG",
             {"1, 4, 'Ostern'", "1, 5, 'Weihnachten'", "2, 5, 'Fremd'"});
  insertRows("mailerdtl", "Mandant_Id, NR, GRUPPE", {"1, 5, 'Kunden'", "1, 4, 'Lieferanten'"});
  insertRows("adressen", "Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG, NAME",
             {"1, 'ALPHA', 1, 10001, 'Kunden', 'Alpha GmbH'",
              "1, 'GAMMA', 2, 70001, 'Lieferanten', 'Gamma KG'"});

  Print_AdressenByMailer(shell_, nullptr, nullptr);
  // The table holds the address of each list's view pointer, so it is read after the entry has had
  // its chance to open the list.
  ViewRecord* list = nullptr;
  for (const office::ListEntry& entry : office::officeLists())
    if (std::strcmp(entry.tag, "mailer_sl") == 0) list = *entry.view;
  ASSERT_NE(list, nullptr) << "the list Obergruppen was not opened";
  ASSERT_TRUE(shown(list->shell));
  Widget grid = list->fields[0]->widget;
  // The row is looked up by its description in column 1, so the test does not depend on the list's
  // sort order.
  int row = -1;
  for (int r = 0; r < qmTbl_GetNumRows(grid); ++r)
    if (std::string(qmTbl_GetCellValue(grid, r, 1)) == "Weihnachten") row = r;
  ASSERT_GE(row, 0) << "no row Weihnachten in the list";
  // Moving the edit cell selects the mailing; the button pressed below is given no row.
  qmTbl_EditCell(grid, row, 0);

  const std::string target = printer.folder + "/mailing.ps";
  // Unlike the short list, the mailing asks for no range, so one answer fewer is queued.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(printer.definition.c_str());
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(target.c_str());
  // The leading * finds the button at any depth below the shell.
  Widget choose = XtNameToWidget(list->shell, "*Zuweisen");
  ASSERT_NE(choose, nullptr);
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(choose, XmNactivateCallback, &call);
  ASSERT_TRUE(talvo_test::pumpUntil(shell_, [&] { return fs::exists(target); }, 10000))
      << "waited for the copy of the mailing list";
  const std::string spool = talvo_test::readFile(target);
  EXPECT_EQ(office_test::pieces(spool, "Alpha GmbH"), 1);
  EXPECT_EQ(office_test::pieces(spool, "Gamma KG"), 0) << "Lieferanten belong to Ostern";
  // The title carries the chosen row's description, so taking client 2's mailing 5 would print
  // Fremd here.
  EXPECT_GE(office_test::pieces(spool, "Adressenliste Nach Weihnachten"), 1);
}

}  // namespace
