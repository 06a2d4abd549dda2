// The option dialog of the short list by account on the test display:
// with "Kontoumsatz" on, accounts without a posting of status "0" are left
// out and take no running number.
#include "office_print.h"
#include "office_screen.h"

#include "office_bookkeeping.h"
#include "talvo_program.h"

#include "talvo_test.h"

#include "qm_answers.h"
#include "qm_report.h"
#include "qm_windows.h"

#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the short address list from its option dialog to the finished print file and checks which
// accounts it holds. The test inserts addresses and postings, opens the dialog, sets its first
// toggle, queues the answers and then fires the first button's callbacks. The answers must be
// queued before the button fires, because the print takes them in that order. The fixture adds
// nothing to its base but the suite name.
class AddressListDialog : public office_test::OfficeScreenTest {};

TEST_F(AddressListDialog, TurnoverOnlyLeavesOutAccountsWithoutPostings) {
  const office_test::FilePrinter printer = office_test::installFilePrinter();
  insertRows("adressen", "Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME",
             {"1, 'ALPHA', 1, 10001, 'Alpha GmbH'", "1, 'BETA', 1, 10002, 'Beta AG'",
              "1, 'GAMMA', 2, 70001, 'Gamma KG'", "2, 'BETA', 1, 10002, 'Fremdbeta'"});
  // Client 1's account 10002 has only a posting of status '1'; the one of status '0' on that
  // number belongs to client 2. Beta AG therefore stays out only if both status and client are
  // respected.
  for (const char* row : {"1, '0', 10001", "1, '1', 10002", "1, '0', 70001", "2, '0', 10002"})
    exec(std::string("insert into kontobew (Mandant_Id, STATUS, KONTO, BELDAT, ERFDAT) values (") +
         row + ", '2006-01-01', '2006-01-01')");

  Print_AdressenShortOrderByKonto(shell_, nullptr, nullptr);
  ViewRecord* dialog = nullptr;
  // The print call's result does not lead to the dialog, so it is looked up by title among the
  // open views; empty slots are skipped.
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->shell != nullptr &&
        std::strcmp(view->title, "Personenkonto Druck") == 0)
      dialog = view;
  ASSERT_NE(dialog, nullptr) << "no dialog titled Personenkonto Druck";
  ASSERT_TRUE(shown(dialog->shell));
  ViewField* toggles = dialog->fields[0];
  ASSERT_NE(toggles->itemWidgets, nullptr);
  // The last True makes the toggle run its value-changed callbacks, as a click would.
  XmToggleButtonSetState(toggles->itemWidgets[0], True, True);

  const std::string target = printer.folder + "/konten.ps";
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
  // With 10002 left out, 70001 directly follows 10001 and becomes the second entry, so no number 3
  // may appear.
  EXPECT_LT(spool.find("(Gamma KG)"), spool.find("(2)")) << "Gamma takes number 2";
  EXPECT_EQ(spool.find("(3)"), std::string::npos);
}

}  // namespace
