// The upkeep of the address stock on the test display: marks written from
// the quick-erase grid and refused for used addresses, "Löschen" deleting
// only marked unused addresses of client 1, "Reset" clearing client 1's
// marks; the e-mail grid writing one row; the e-mail check with a "host"
// stand-in on PATH that records its arguments.
#include "office_screen.h"

#include "address_forms.h"
#include "talvo_program.h"

#include "talvo_test.h"

#include "qm_grid.h"
#include "qm_windows.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace office_test {
namespace {

class AddressMaintenance : public OfficeScreenTest {
 protected:
  void SetUp() override {
    OfficeScreenTest::SetUp();
    exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, MARKIERT, EMAIL) "
         "values (1, 'ALT', 1, 10000, '', 'alt@gut.example'), "
         "(1, 'FREI', 1, 10001, '', ''), (1, 'GEBUCHT', 1, 10002, 'J', ''), "
         "(1, 'ALTMARK', 1, 10003, 'J', ''), (1, 'KONTO', 9, 1200, 'J', ''), "
         "(2, 'FREI', 1, 10001, 'J', ''), (2, 'ALTMARK', 1, 10003, 'J', '')");
    exec("insert into beleg (Mandant_Id, KONTO, GEGEN, BELDAT) values (1, 10000, 1200, "
         "'2024-05-03')");
    exec("insert into orderhea (Mandant_Id, CUSTOMER_NUMBER) values (1, 'GEBUCHT')");
  }
  static ViewRecord* viewOf(Widget shell) {
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->shell == shell) return view;
    return nullptr;
  }
  ViewRecord* open(Widget (*entry)(Widget, ViewRecord*, XtPointer)) {
    Widget shell = entry(shell_, nullptr, nullptr);
    EXPECT_NE(shell, nullptr);
    EXPECT_TRUE(shell != nullptr && shown(shell)) << "the grid view was not shown";
    return shell != nullptr ? viewOf(shell) : nullptr;
  }
  // Types `text` into the cell of the row holding the search term and
  // leaves it as the grid would: the routine runs once.
  static void typeCell(ViewRecord* view, const char* searchTerm, int gridColumn, short matchColumn,
                       const char* text, int (*routine)(Widget, ViewRecord*, XtPointer)) {
    Widget grid = view->fields[0]->widget;
    const std::vector<std::string> terms = cells(grid, matchColumn);
    int row = 0;
    while (row < static_cast<int>(terms.size()) && terms[row] != searchTerm) ++row;
    ASSERT_LT(row, static_cast<int>(terms.size())) << searchTerm << " is not shown";
    view->fields[0]->currentRow = row;
    view->cellGuard = 1;
    qmTbl_SetCellValue(grid, row, gridColumn, text);
    view->cellGuard = 0;
    routine(grid, view, nullptr);
  }
  std::string marks(const char* client) {
    return one(std::string("select group_concat(SUCHBEGRIFF, '=', MARKIERT order by SUCHBEGRIFF) "
                           "from adressen where mandant_id=") +
               client);
  }
};

TEST_F(AddressMaintenance, MarksAreRefusedForUsedAddressesAndOnlyUnusedMarkedOnesDeleted) {
  ViewRecord* view = open(View_Adressen_Quickerase);
  ASSERT_NE(view, nullptr);
  Widget grid = view->fields[0]->widget;
  EXPECT_EQ(cells(grid, quickerase_match_column),
            (std::vector<std::string>{"ALT", "ALTMARK", "FREI", "GEBUCHT"}))
      << "no ledger account";

  // "J" for an address used in a voucher: refused, the cell emptied.
  qm_QueueAnswer(-1);
  typeCell(view, "ALT", quickerase_mark_column, quickerase_match_column, "J", quickerase_mark_cb);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "Diese Adresse wird in der Buchhaltung verwendet.");
  EXPECT_EQ(qmTbl_GetCellValue(grid, 0, quickerase_mark_column), std::string());
  typeCell(view, "FREI", quickerase_mark_column, quickerase_match_column, "J", quickerase_mark_cb);
  EXPECT_EQ(marks("1"), "ALT=,ALTMARK=J,FREI=J,GEBUCHT=J,KONTO=J");
  EXPECT_EQ(marks("2"), "ALTMARK=J,FREI=J");

  // "Ja" at "Wollen Sie den Vorgang abbrechen?" deletes nothing.
  for (int answer : {-1, -1}) qm_QueueAnswer(answer);
  quickerase_erase_marked(grid, view, nullptr);
  EXPECT_EQ(marks("1"), "ALT=,ALTMARK=J,FREI=J,GEBUCHT=J,KONTO=J");
  // "Ja", "Nein": the unused marked addresses of client 1 go.
  for (int answer : {-1, 0}) qm_QueueAnswer(answer);
  quickerase_erase_marked(grid, view, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(marks("1"), "ALT=,GEBUCHT=J,KONTO=J") << "used and ledger rows stay marked";
  EXPECT_EQ(marks("2"), "ALTMARK=J,FREI=J");
  EXPECT_EQ(cells(grid, quickerase_match_column), (std::vector<std::string>{"ALT", "GEBUCHT"}));

  quickerase_reset_marks(grid, view, nullptr);
  EXPECT_EQ(marks("1"), "ALT=,GEBUCHT=,KONTO=") << "also marks the grid does not show";
  EXPECT_EQ(marks("2"), "ALTMARK=J,FREI=J");
}

TEST_F(AddressMaintenance, LeavingANewEmailCellWritesOnlyThatRowsAddress) {
  ViewRecord* view = open(Adressen_EmailUpdate);
  ASSERT_NE(view, nullptr);
  const char* typed = "o'neil\"\\@neu.example";
  typeCell(view, "FREI", emailupdate_email_column, emailupdate_match_column, typed,
           emailupdate_cell_cb);
  EXPECT_EQ(one("select EMAIL from adressen where mandant_id=1 and SUCHBEGRIFF='FREI'"), typed);
  EXPECT_EQ(one("select EMAIL from adressen where mandant_id=2 and SUCHBEGRIFF='FREI'"), "");
  EXPECT_EQ(one("select EMAIL from adressen where mandant_id=1 and SUCHBEGRIFF='ALT'"),
            "alt@gut.example");
  EXPECT_EQ(one("select MARKIERT from adressen where mandant_id=1 and SUCHBEGRIFF='GEBUCHT'"), "J");
}

// The other clerk saves the address after the grid read it: a changed
// street stays when this clerk's new e-mail address is written; a changed
// e-mail address is not overwritten, and the clerk is told.
TEST_F(AddressMaintenance, ANewEmailIsWrittenOnlyWhileTheAddressHoldsTheOneTheGridRead) {
  ViewRecord* view = open(Adressen_EmailUpdate);
  ASSERT_NE(view, nullptr);
  exec("update adressen set STRASSE='Annas Weg 1' where mandant_id=1 and SUCHBEGRIFF='FREI'");
  exec("update adressen set EMAIL='anna@gut.example' where mandant_id=1 and SUCHBEGRIFF='ALT'");
  markTrace();
  typeCell(view, "FREI", emailupdate_email_column, emailupdate_match_column, "frei@neu.example",
           emailupdate_cell_cb);
  qm_QueueAnswer(-1);  // the window telling so closed
  typeCell(view, "ALT", emailupdate_email_column, emailupdate_match_column, "alt@neu.example",
           emailupdate_cell_cb);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "told once";
  EXPECT_EQ(one("select concat(EMAIL, '|', STRASSE) from adressen where mandant_id=1 and "
                "SUCHBEGRIFF='FREI'"),
            "frei@neu.example|Annas Weg 1");
  EXPECT_EQ(one("select EMAIL from adressen where mandant_id=1 and SUCHBEGRIFF='ALT'"),
            "anna@gut.example");
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Die Email-Adresse alt@gut.example der Adresse ALT wurde inzwischen von einem "
            "anderen Benutzer geändert oder gelöscht; sie wurde nicht geändert.");
  // Typed again into the row it wrote, the next address is written too.
  typeCell(view, "FREI", emailupdate_email_column, emailupdate_match_column, "f@neu.example",
           emailupdate_cell_cb);
  EXPECT_EQ(one("select EMAIL from adressen where mandant_id=1 and SUCHBEGRIFF='FREI'"),
            "f@neu.example");
}

// The check reads every address at its start and asks about each missing
// domain; the other clerk saves a changed street of "ALT" and of "FREI"
// while the questions stand open. "Ja" empties ALT's e-mail address and
// leaves the street; FREI, changed since it was read, is not deleted, and
// the clerk is told.
TEST_F(AddressMaintenance, TheEmailCheckWritesOnlyTheEmailAndDeletesOnlyWhatItRead) {
  const std::string bin = talvo_test::workPath("bin");
  mkdir(bin.c_str(), 0700);
  talvo_test::writeFile(bin + "/host",
                        "#!/bin/sh\ncase \"$1\" in nirgends.example) echo \"Host $1 not found: "
                        "3(NXDOMAIN)\";;\n*) echo \"$1 has address 192.0.2.1\";; esac\n");
  chmod((bin + "/host").c_str(), 0700);
  setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
  exec("update adressen set EMAIL='x@nirgends.example' where mandant_id=1 and SUCHBEGRIFF "
       "in ('FREI', 'ALT')");
  for (int answer : {-1, -1, -1, -1, -1}) qm_QueueAnswer(answer);
  markTrace();
  {
    // The first look-up of the used check after ALT's "Ja", before ALT's
    // e-mail address is written: a write of the whole row read at the start
    // would put the old street back.
    talvo_test::BeforeStatement otherClerk(
        [](const std::string& statement) { return statement.find("from `beleg`") != std::string::npos; },
        1, [this] {
          exec("update adressen set STRASSE='Neue Straße 5' where mandant_id=1 and "
               "SUCHBEGRIFF in ('ALT', 'FREI')");
        });
    View_Adressen_CheckEmail(shell_, nullptr);
    EXPECT_TRUE(otherClerk.ran()) << "no used check after the first question";
  }
  talvo_test::takeUnusedAnswers();
  EXPECT_EQ(one("select concat(EMAIL, '|', STRASSE) from adressen where mandant_id=1 and "
                "SUCHBEGRIFF='ALT'"),
            "|Neue Straße 5");
  EXPECT_EQ(one("select concat(EMAIL, '|', STRASSE) from adressen where mandant_id=1 and "
                "SUCHBEGRIFF='FREI'"),
            "x@nirgends.example|Neue Straße 5");
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Die Adresse FREI wurde inzwischen von einem anderen Benutzer geändert oder gelöscht; "
            "sie wurde nicht gelöscht.");
}

TEST_F(AddressMaintenance, TheEmailCheckLooksUpEachValidDomainOnceAndAsksForTheMissingOnes) {
  // A "host" that records its arguments and knows no "nirgends.example".
  const std::string bin = talvo_test::workPath("bin");
  mkdir(bin.c_str(), 0700);
  const std::string record = talvo_test::workPath("host.args");
  talvo_test::writeFile(bin + "/host",
                        "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + record + "'\n"
                        "case \"$1\" in nirgends.example) echo \"Host $1 not found: 3(NXDOMAIN)\";;\n"
                        "*) echo \"$1 has address 192.0.2.1\";; esac\n");
  chmod((bin + "/host").c_str(), 0700);
  setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
  exec("update adressen set EMAIL='x@nirgends.example' where mandant_id=1 and SUCHBEGRIFF "
       "in ('FREI', 'ALT')");
  exec("update adressen set EMAIL='z@gut.example' where mandant_id=1 and SUCHBEGRIFF='GEBUCHT'");
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, EMAIL) values "
       "(1, 'B1', 1, 10011, 'x@-v'), (1, 'B2', 1, 10012, 'x@a b'), (1, 'B3', 1, 10013, 'x@'), "
       "(1, 'B4', 1, 10014, 'x'), (2, 'ANDERS', 1, 10015, 'x@nirgends.example')");

  // Start; "ALT" (used): "Ja" empties its address; "FREI" (unused): "Ja", "Ja" deletes it.
  for (int answer : {-1, -1, -1, -1}) qm_QueueAnswer(answer);
  markTrace();
  View_Adressen_CheckEmail(shell_, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << traced();
  EXPECT_EQ(talvo_test::readFile(record), "nirgends.example\ngut.example\n")
      << "each valid domain once";
  EXPECT_EQ(one("select EMAIL from adressen where mandant_id=1 and SUCHBEGRIFF='ALT'"), "");
  EXPECT_EQ(one("select count(*) from adressen where mandant_id=1 and SUCHBEGRIFF='FREI'"), "0");
  EXPECT_EQ(one("select EMAIL from adressen where mandant_id=1 and SUCHBEGRIFF='GEBUCHT'"),
            "z@gut.example");
  EXPECT_EQ(one("select EMAIL from adressen where mandant_id=2 and SUCHBEGRIFF='ANDERS'"), "x@nirgends.example");
  EXPECT_NE(traced().find("Die Domain NIRGENDS.EXAMPLE wird im Internet nicht gefunden."),
            std::string::npos)
      << traced();
}

// The upkeep on a server of the test's own, killed just before one look-up
// its decision is made from: whether the address is used (each of its
// three reads), the quick erase's load of the address to be marked and
// its read of the marked ones. A look-up the server did not answer is no
// "unused": the road ends with the one loss message, nothing is asked
// after it, and no change is sent (the observer sees every statement, also
// one the connection no longer sends); the rows stay as they were.
class AddressMaintenanceOnOwnServer : public AddressMaintenance {
 protected:
  AddressMaintenanceOnOwnServer() { useOwnServer(server_); }

  void SetUp() override {
    AddressMaintenance::SetUp();
    if (HasFatalFailure()) return;
    const std::string bin = talvo_test::workPath("bin");
    mkdir(bin.c_str(), 0700);
    talvo_test::writeFile(bin + "/host",
                          "#!/bin/sh\ncase \"$1\" in nirgends.example) echo \"Host $1 not found: "
                          "3(NXDOMAIN)\";;\n*) echo \"$1 has address 192.0.2.1\";; esac\n");
    chmod((bin + "/host").c_str(), 0700);
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    // POSTEN has a posting only (no voucher), ZWEITE is used nowhere: a
    // road that went on would ask about it.
    exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, MARKIERT, EMAIL) "
         "values (1, 'POSTEN', 1, 10004, '', ''), (1, 'ZWEITE', 1, 10005, 'J', '')");
    exec("insert into kontobew (Mandant_Id, KONTO, GEGEN, BELDAT, UMSATZ_SOLL) values "
         "(1, 10004, 8400, '2026-02-03', 480)");
  }

  // Every address of client 1 with its e-mail address and mark, as the
  // second connection reads it once the server runs again.
  std::string addressesAfterRestart() {
    if (!restartOwnServer()) return "<server not started>";
    EXPECT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    return one("select group_concat(SUCHBEGRIFF, '=', EMAIL, '=', MARKIERT order by "
               "SUCHBEGRIFF) from adressen where mandant_id=1");
  }

  talvo_test::PrivateServer server_;
};

TEST_F(AddressMaintenanceOnOwnServer, AUseLookUpMetByALostServerEndsTheRoadUnaskedAndUnwritten) {
  ViewRecord* quickerase = open(View_Adressen_Quickerase);
  ASSERT_NE(quickerase, nullptr);
  Widget grid = quickerase->fields[0]->widget;
  const std::vector<std::string> shown = cells(grid, quickerase_match_column);
  const std::vector<std::string> marks = cells(grid, quickerase_mark_column);
  const auto contains = [](std::vector<std::string> parts) {
    return [parts](const std::string& statement) {
      for (const std::string& part : parts)
        if (statement.find(part) == std::string::npos) return false;
      return true;
    };
  };
  const auto checkEmails = [&] { View_Adressen_CheckEmail(shell_, nullptr); };
  const auto mark = [&](const char* term) {
    return [&, term] {
      typeCell(quickerase, term, quickerase_mark_column, quickerase_match_column, "J",
               quickerase_mark_cb);
    };
  };
  const auto eraseMarked = [&] { quickerase_erase_marked(grid, quickerase, nullptr); };
  // Marked: ALTMARK (unused), GEBUCHT (in an order), ZWEITE (unused), in this
  // order; the check asks about the address and, were it to go on, ZWEITE.
  const struct {
    const char* what;
    const char* address;  // whose e-mail domain is missing; null: none
    talvo_test::BeforeStatement::Match lookUp;  // the server is killed before it
    std::function<void()> road;
    std::vector<int> answers;  // the last one stands for a question after the loss
  } cases[] = {
      {"the e-mail check, the voucher look-up", "ALT", contains({"from `beleg`", "= 10000 "}),
       checkEmails, {-1, -1, -1}},
      {"the e-mail check, the posting look-up", "POSTEN",
       contains({"from `kontobew`", "= 10004 "}), checkEmails, {-1, -1, -1}},
      {"the e-mail check, the order look-up", "GEBUCHT",
       contains({"from `orderhea`", "'GEBUCHT'"}), checkEmails, {-1, -1, -1}},
      {"the mark, the load of the address", nullptr,
       contains({"select * from `adressen`", "'FREI'"}), mark("FREI"), {-1}},
      {"the mark, the voucher look-up", nullptr, contains({"from `beleg`", "= 10000 "}),
       mark("ALT"), {-1}},
      {"the erase, the read of the marked addresses", nullptr,
       contains({"MARKIERT='J' and TYP<>9"}), eraseMarked, {-1, 0, -1}},
      {"the erase, the first marked address's use", nullptr, contains({"= 10003 "}), eraseMarked,
       {-1, 0, -1}},
      {"the erase, the last marked address's use", nullptr,
       contains({"from `orderhea`", "'ZWEITE'"}), eraseMarked, {-1, 0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    exec("update adressen set EMAIL='' where mandant_id=1");
    if (c.address != nullptr)
      exec(std::string("update adressen set EMAIL='x@nirgends.example' where mandant_id=1 and "
                       "SUCHBEGRIFF in ('ZWEITE', '") +
           c.address + "')");
    const std::string before = one("select group_concat(SUCHBEGRIFF, '=', EMAIL, '=', MARKIERT "
                                   "order by SUCHBEGRIFF) from adressen where mandant_id=1");
    for (const int answer : c.answers) qm_QueueAnswer(answer);
    markTrace();
    std::vector<std::string> sent;
    {
      talvo_test::BeforeStatement kill(c.lookUp, 1, [&] { server_.kill(); });
      c.road();
      ASSERT_TRUE(kill.ran()) << "the look-up was not sent: "
                              << ::testing::PrintToString(talvo_test::recordedStatements());
      sent = talvo_test::recordedStatements();
    }
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1")
        << "a question after the loss: " << traced();
    bool lookedUp = false;
    for (const std::string& statement : sent) {
      lookedUp = lookedUp || c.lookUp(statement);
      if (!lookedUp) continue;
      for (const char* write : {"insert", "update", "delete", "lock tables", "set autocommit"})
        EXPECT_FALSE(statement.starts_with(write)) << "sent after the loss: " << statement;
    }
    EXPECT_EQ(talvo_test::occurrences(traced(), "Info:[Die Verbindung zur Datenbank ist "
                                                "unterbrochen."),
              1u)
        << traced();
    EXPECT_EQ(traced().find("der Adresse ZWEITE"), std::string::npos) << traced();
    EXPECT_EQ(cells(grid, quickerase_match_column), shown) << "the grid as it was";
    EXPECT_EQ(cells(grid, quickerase_mark_column), marks) << "a mark shown that was not stored";
    EXPECT_EQ(addressesAfterRestart(), before);
  }
}

}  // namespace
}  // namespace office_test
