// The ledger-account form "Sachkonten" on clients 1 and 2 holding rows of
// equal keys: the type and first-contact date of a new account, the
// search-term check, the questions of a change, the delete checks on the
// stored row the delete removes, the account-number range of the current
// client, and the four evaluation presets side by side.
#include "master_forms.h"

#include "office_forms.h"
#include "talvo_program.h"

#include <string>
#include <vector>

namespace office_test {
namespace {

// Fixture with mirrored data: both clients hold the same account numbers and search terms, while
// names, bookings and orders differ, so a query that forgets the client gives a visibly wrong
// result. The tests rely on the exact rows set up here.
class LedgerForms : public MasterFormTest {
 protected:
  void SetUp() override {
    MasterFormTest::SetUp();
    // The two ranges do not overlap, so the limits read from the form tell which client they came
    // from.
    exec("update mandant set SACHK_VON_KONTO='0', SACHK_BIS_KONTO='9999' where Mandant_Id=1");
    exec("update mandant set SACHK_VON_KONTO='100000', SACHK_BIS_KONTO='199999' "
         "where Mandant_Id=2");
    qm_setMand(shell_, "1");
    // Accounts of both clients under equal keys; client 2 books and orders
    // what client 1 leaves free.
    for (const char* client : {"1", "2"}) {
      // A std::string, so that the literals below can be joined with +. The client number also
      // ends up in texts such as "Kasse 1" and "Umsatz 2", which shows whose row was read.
      const std::string c = client;
      exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, BWAPOS, "
           "BPOS, GUVPOS, USTPOS) values "
           "(" + c + ", 'KASSE', 9, 1000, 'Kasse " + c + "', 'B1', 'A1', 'G1', 'U1'), "
           "(" + c + ", 'BANK', 9, 1200, 'Bank', '', '', '', ''), "
           "(" + c + ", 'FREI', 9, 1300, 'Frei', '', '', '', ''), "
           "(" + c + ", 'BEIDES', 9, 1400, 'Beides', '', '', '', '')");
      // Five presets for each client. BWA has two, B1 being the one KASSE uses and B2 the one left
      // for a test to choose.
      exec("insert into varvorg (Mandant_Id, KENNUNG, DATVAR, VARBEZ, KONTO) values "
           "(" + c + ", 'BIL', 'A1', 'Aktiva " + c + "', 0), "
           "(" + c + ", 'BWA', 'B1', 'Umsatz " + c + "', 0), "
           "(" + c + ", 'BWA', 'B2', 'Kosten " + c + "', 0), "
           "(" + c + ", 'GUV', 'G1', 'Ertrag " + c + "', 0), "
           "(" + c + ", 'UST', 'U1', 'Kz 81 " + c + "', 0)");
    }
    exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
         "(1, 'KUNDE', 1, 10001, 'Kunde'), (2, 'NURZWEI', 1, 10001, 'Kunde B'), "
         "(1, 'O\\'NEIL \"AM\" \\\\ SEE', 1, 10002, 'Quote')");
    // For client 1 this books KASSE (1000) and BEIDES (1400). FREI (1300) is booked only by client
    // 2.
    exec("insert into kontobew (Mandant_Id, ERFNR, KONTO, JAHRGANG) values "
         "(1, 1, 1000, '2026'), (1, 2, 1400, '2026'), (2, 1, 1300, '2026')");
    // The orders of client 1 name BANK as courier and BEIDES as customer. FREI appears in every
    // one of the four columns, but only for client 2, so for client 1 it stays deletable.
    exec("insert into orderhea (Mandant_Id, ORDER_NUMBER, CUSTOMER_NUMBER, ORDERED_BY, "
         "COURIER_ID, SALESPERSON_ID) values (1, 1, 'X', 'X', 'BANK', 'X'), "
         "(1, 2, 'BEIDES', 'X', 'Y', 'Z'), (2, 1, 'FREI', 'FREI', 'FREI', 'FREI')");
  }
  void TearDown() override {
    // Goes over the addresses of the view pointers, as qm_FreeCBMemory takes the variable and not
    // its value. A test opens one form or the other, hence the null check.
    for (ViewRecord** view : {&office::sachkontoView, &office::varvorgView})
      if (*view != nullptr) qm_FreeCBMemory(view);
    MasterFormTest::TearDown();
  }

  ViewRecord* open() {
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot stand
    // in a function that returns one.
    EXPECT_NE(View_Sachkonto(shell_, nullptr, nullptr), nullptr);
    return office::sachkontoView;
  }
  // Number, term, name and type of every address row of the client, customers included, such as
  // "1300:FREI:Frei:9", joined by commas. The ordering makes two snapshots comparable as plain
  // strings.
  std::string accounts(const char* client) {
    return one(std::string("select group_concat(concat_ws(':', KONTENNUMMER, SUCHBEGRIFF, "
                           "NAME, TYP) order by KONTENNUMMER) from adressen where Mandant_Id=") +
               client);
  }
};

// Only number, term and name are entered; the type 9 and the date of first contact must be filled
// in by the save.
TEST_F(LedgerForms, ANewAccountIsStoredAsTypeNineWithTodayAfterItsOwnQuestion) {
  ViewRecord* view = open();
  enter(view, 0, "4711");
  enter(view, 1, "TESTKONTO");
  enter(view, 2, "Test");
  markTrace();
  // save returns the answers left over, so the empty string means that the one answer was used up.
  EXPECT_EQ(save(view, {-1}), "") << "one question, answered once";
  EXPECT_EQ(questions(), std::vector<std::string>{"Wollen Sie den Eintrag speichern?"});
  // The date is compared inside the query, where a match yields 1; hence the 1 in "9|1|Test".
  EXPECT_EQ(one("select concat_ws('|', TYP, ERSTER_KONTAKT = curdate(), NAME) from adressen "
                "where Mandant_Id=1 and SUCHBEGRIFF='TESTKONTO'"),
            "9|1|Test");
}

// Saves a new account with each term in turn. A refused one must leave table and input as they
// were, an accepted one must appear as type 9.
TEST_F(LedgerForms, ASearchTermInUseIsRefusedAndNothingIsWritten) {
  // The term counts as used only if the current client has it, whatever the type of the row. The
  // last case ends in a backslash, which would swallow the closing quote of an SQL literal if it
  // were not escaped; it is also a mere prefix of a stored term and so has to be accepted.
  const struct {
    const char* what;
    const char* term;
    bool refused;
  } kCases[] = {
      {"a customer of client 1", "KUNDE", true},
      {"a customer with quotes and backslash", "O'NEIL \"AM\" \\ SEE", true},
      {"used only by client 2", "NURZWEI", false},
      {"a prefix of a used term", "O'NEIL \"AM\" \\", false},
  };
  ViewRecord* view = open();
  // Gives each case a number of its own, 4001 to 4004, inside client 1's range and unused by the
  // fixture, so that only the search term can cause a refusal.
  int number = 4000;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Drops an answer that a failed earlier case may have left, which would otherwise be taken by
    // this one.
    qm_ClearAnswers();
    const std::string before = one("select count(*) from adressen where Mandant_Id=1");
    markTrace();
    enter(view, 0, std::to_string(++number));
    enter(view, 1, c.term);
    const int windows = messages();
    EXPECT_EQ(save(view, {-1}), "") << "the message or the question took the answer";
    // The terms with quotes and backslash must get through without an SQL error in the trace.
    EXPECT_EQ(traced().find("SQL"), std::string::npos) << traced();
    if (c.refused) {
      // Kunde sorts before Quote, so the row expected first is the customer KUNDE: still type 1
      // and number 10001, not turned into a ledger account by the save.
      EXPECT_EQ(one(std::string("select concat_ws('|', TYP, KONTENNUMMER) from adressen where "
                                "Mandant_Id=1 and NAME in ('Kunde', 'Quote') order by NAME")),
                "1|10001") << "the customer stays a customer";
      EXPECT_EQ(messageSince(windows),
                std::string("Bereits vorhanden||Diese Eingabe mit dem Suchbegriff: [") + c.term +
                    "] wird verwendet.");
      EXPECT_EQ(one("select count(*) from adressen where Mandant_Id=1"), before);
      // The view still counts as changed, so the clerk can correct the term and save again without
      // typing everything anew.
      EXPECT_EQ(view->changed, 1) << "the input stays";
      EXPECT_EQ(shownText(view, 1), c.term);
    } else {
      EXPECT_EQ(messageSince(windows), "");
      EXPECT_EQ(talvo_test::rows(admin_, "select TYP from adressen where Mandant_Id=1 and "
                                         "KONTENNUMMER=" + std::to_string(number)),
                std::vector<std::string>{"9"});
    }
  }
}

// Runs the same change twice, first answered with 0 for "Nein", then with -1 for "Ja".
TEST_F(LedgerForms, AChangeAsksItsOwnQuestionAndNeinKeepsRowAndInput) {
  ViewRecord* view = open();
  show(view, "sachkonto", "Mandant_Id=1 and SUCHBEGRIFF='FREI'");
  enter(view, 2, "Neuer Name");
  // Taken from the database after typing but before saving, so it still holds the old name and can
  // show that "Nein" wrote nothing.
  const std::string stored = accounts("1");
  markTrace();
  EXPECT_EQ(save(view, {0}), "");
  EXPECT_EQ(questions(), std::vector<std::string>{"Wollen Sie den geänderten Eintrag speichern?"});
  EXPECT_EQ(accounts("1"), stored);
  EXPECT_EQ(shownText(view, 2), "Neuer Name");
  EXPECT_EQ(view->changed, 1);

  // Nothing is typed again: this save succeeds only if the input and the changed mark survived the
  // "Nein".
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(one("select concat_ws('|', NAME, TYP) from adressen where Mandant_Id=1 and "
                "SUCHBEGRIFF='FREI'"),
            "Neuer Name|9");
  // Client 2 has an account FREI under the same number; it must keep the name "Frei".
  EXPECT_EQ(accounts("2"), "1000:KASSE:Kasse 2:9,1200:BANK:Bank:9,1300:FREI:Frei:9,"
                           "1400:BEIDES:Beides:9,10001:NURZWEI:Kunde B:1");
}

// Tries to delete each account and checks message, question and remaining rows together.
TEST_F(LedgerForms, BookedOrOrderedAccountsAreNotDeleted) {
  const char* inUse = "Das Personenkonto dieser Adresse ist in Verwendung.";
  // BEIDES is booked and ordered but gives the bookkeeping message alone, so that check decides
  // first. In the fourth case FREI is loaded and KASSE typed over it; the delete is refused
  // because KASSE is booked, and neither account goes. FREI is really deleted only in the last
  // case, which must stay last because the one before it loads the same row.
  const struct {
    const char* what;
    const char* loaded;
    const char* typed;  // over the loaded search term; null: none
    std::string message;
    bool asked;
    const char* gone;  // the account deleted; null: none
  } kCases[] = {
      {"booked", "KASSE", nullptr, std::string("Löschen|Buchhaltung|") + inUse, false, nullptr},
      {"booked and ordered", "BEIDES", nullptr, std::string("Löschen|Buchhaltung|") + inUse,
       false, nullptr},
      {"only ordered", "BANK", nullptr, std::string("Löschen|Auftragsbearbeitung|") + inUse,
       false, nullptr},
      {"a booked term typed over a free account", "FREI", "KASSE",
       std::string("Löschen|Buchhaltung|") + inUse, false, nullptr},
      {"neither (client 2 books and orders it)", "FREI", nullptr, "", true, "FREI"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ViewRecord* view = open();
    show(view, "sachkonto", std::string("Mandant_Id=1 and SUCHBEGRIFF='") + c.loaded + "'");
    if (c.typed != nullptr) enter(view, 1, c.typed);
    const int windows = messages();
    markTrace();
    EXPECT_EQ(erase(view, {-1}), "");
    EXPECT_EQ(messageSince(windows), c.message);
    EXPECT_EQ(questions(), c.asked ? std::vector<std::string>{"Wollen Sie den Eintrag löschen?"}
                                   : std::vector<std::string>{});
    const std::string left = accounts("1");
    for (const char* term : {"KASSE", "BANK", "FREI", "BEIDES"}) {
      // The colons on both sides make the search match a whole term and not part of a name.
      // Exactly the account named in the case may be missing.
      const bool gone = c.gone != nullptr && std::string(c.gone) == term;
      EXPECT_EQ(left.find(std::string(":") + term + ":") == std::string::npos, gone) << term;
    }
    // Its four accounts and the customer NURZWEI.
    EXPECT_EQ(one("select count(*) from adressen where Mandant_Id=2"), "5");
  }
}

// The form on a server of the test's own, killed just before one look-up
// a check decides from: the check checked nothing, so the save or delete
// ends with the one loss message; nothing is asked or written after it,
// and the accounts stay as they were.
class LedgerFormsOnOwnServer : public LedgerForms {
 protected:
  // The member server_ is already constructed when this body runs, and SetUp comes later, so the
  // data of the base fixture goes to this server.
  LedgerFormsOnOwnServer() { useOwnServer(server_); }
  talvo_test::PrivateServer server_;
};

// For each look-up in turn the server is killed just before the statement is sent; the test then
// inspects what was still asked or sent, restarts the server and compares the accounts.
TEST_F(LedgerFormsOnOwnServer, ACheckWhoseLookUpMetALostServerEndsTheSaveOrDelete) {
  enum class Road { kNew, kChange, kDelete };
  // The delete makes its look-ups one after another: stored number, postings, orders. It uses
  // FREI, which client 1 neither books nor orders, so that an earlier check does not end the
  // delete before the later statement is reached.
  const struct {
    const char* what;
    Road road;
    const char* lookUp;  // the server is killed before the first statement holding it
  } cases[] = {
      {"a new account, its search term", Road::kNew, "`SUCHBEGRIFF`='NEUKONTO'"},
      {"a change, the stored row's type", Road::kChange, "select TYP from"},
      {"a delete, the stored number", Road::kDelete, "select KONTENNUMMER from"},
      {"a delete, the postings", Road::kDelete, "from `kontobew`"},
      {"a delete, the orders", Road::kDelete, "from `orderhea`"},
  };
  ViewRecord* view = open();
  const std::string stored = accounts("1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.road == Road::kNew) {
      // Empties the form to its defaults, so that the input is saved as a new account and not as a
      // change of a row shown before.
      qmVw_ZeroWithDefaults(shell_, view, nullptr);
      enter(view, 0, "4712");
      enter(view, 1, "NEUKONTO");
    } else {
      show(view, "sachkonto", "Mandant_Id=1 and SUCHBEGRIFF='FREI'");
      if (c.road == Road::kChange) enter(view, 2, "Neuer Name");
    }
    markTrace();
    talvo_test::recordStatements();
    std::string left;
    {
      // Declared before the hook, whose lambda refers to it, so it lives longer than the hook.
      const std::string lookUp = c.lookUp;
      // The inner block ends the hook before the server is started again; the statements of the
      // checks further down then run without it.
      talvo_test::BeforeStatement kill(
          [&](const std::string& s) { return s.find(lookUp) != std::string::npos; }, 1,
          [&] { server_.kill(); });
      left = c.road == Road::kDelete ? erase(view, {-1}) : save(view, {-1});
      ASSERT_TRUE(kill.ran()) << "the look-up was not sent: "
                              << ::testing::PrintToString(talvo_test::recordedStatements());
    }
    // The queued answer comes back unused, which shows that neither a question nor another dialog
    // took it.
    EXPECT_EQ(left, "answer -1") << "a question after the loss";
    EXPECT_EQ(questions(), std::vector<std::string>{});
    // Becomes true at the look-up that was hit and stays so. Statements before it are not judged;
    // from it on none may write, and "set autocommit" counts too, since a transaction would begin
    // or end with it.
    bool lookedUp = false;
    for (const std::string& statement : talvo_test::recordedStatements()) {
      lookedUp = lookedUp || statement.find(c.lookUp) != std::string::npos;
      if (!lookedUp) continue;
      for (const char* write : {"insert", "update", "delete", "set autocommit"})
        EXPECT_FALSE(statement.starts_with(write)) << "sent after the loss: " << statement;
    }
    EXPECT_NE(traced().find("Die Verbindung zur Datenbank ist unterbrochen."), std::string::npos)
        << traced();
    // The order matters: first the server, then the program's connection, and only then the
    // comparison. The next round needs both as well.
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    EXPECT_EQ(accounts("1"), stored);
  }
}

// Follows one field record through a client switch and back. The pointer stays valid because the
// view is reset, not rebuilt.
TEST_F(LedgerForms, TheAccountNumberFollowsTheCurrentClientsRange) {
  ViewRecord* view = open();
  const ViewField* number = view->fields[0];
  // Exact comparison is fine here: whole numbers of this size are represented exactly in a float.
  EXPECT_EQ(number->typingLimits[0], 0.0F);
  EXPECT_EQ(number->typingLimits[1], 9999.0F);
  // A client switch resets every view: the range follows it.
  qm_setMand(shell_, "2");
  qmVw_SendEvent2AllViews(shell_, nullptr, 2, false);
  EXPECT_EQ(number->typingLimits[0], 100000.0F);
  EXPECT_EQ(number->typingLimits[1], 199999.0F);
  qm_setMand(shell_, "1");
  // The way back uses the other path: no event is sent, and calling the form again must be enough
  // to refresh the limits.
  open();
  EXPECT_EQ(number->typingLimits[1], 9999.0F) << "read again on every call";
}

TEST_F(LedgerForms, AnAccountNumberOutsideTheRangeIsRefused) {
  ViewRecord* view = open();
  const int windows = messages();
  // Queued before typing, because the message already appears while the number is being entered
  // and not at the save. 10000 is the first value above the limit of 9999.
  qm_QueueAnswer(-1);  // the limit's message
  enter(view, 0, "10000");
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(messageSince(windows), "Info|Eingabegrenzen|Sie können nur Werte bis 9999 eingeben.");
  EXPECT_NE(shownText(view, 0), "10000");
}

// Shows KASSE, which uses one preset of each kind, then replaces a single one and checks that the
// other three stay, on the form and in the stored row.
TEST_F(LedgerForms, TheEvaluationPagesShowFourPresetsAndAChoiceChangesOneGroup) {
  ViewRecord* view = open();
  show(view, "sachkonto", "Mandant_Id=1 and SUCHBEGRIFF='KASSE'");
  // Fields 13 to 24 form four groups of three: code, kind and name of a preset. The codes
  // therefore stand in fields 13, 16, 19 and 22. The names ending in 1 show that client 1's
  // presets were read.
  const std::vector<std::string> kShown = {"A1", "BIL", "Aktiva 1", "B1", "BWA", "Umsatz 1",
                                           "G1", "GUV", "Ertrag 1", "U1", "UST", "Kz 81 1"};
  std::vector<std::string> shown;
  for (short f = 13; f <= 24; ++f) shown.push_back(shownText(view, f));
  EXPECT_EQ(shown, kShown);
  // Steps over the code fields only; they cannot be typed into, so a preset is changed by choosing
  // it.
  for (short f = 13; f <= 24; f += 3) EXPECT_EQ(view->fields[f]->editable, 0) << f;

  // The preset list hands "B2" to the BWA group.
  const short varvorg = static_cast<short>(dbnr_noinfo("varvorg"));
  ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from varvorg where Mandant_Id=1 and DATVAR='B2';",
                              view->tables[varvorg]->columns));
  // Passing "V3" limits the transfer to one link group. Entries 3 to 5 of the list, which are
  // fields 16 to 18, become B2, BWA and "Kosten 1"; the other nine must not move, although all
  // four groups show the same table.
  qmSql_DB2View(shell_, view, varvorg, "V3", 1, 1);
  shown.clear();
  for (short f = 13; f <= 24; ++f) shown.push_back(shownText(view, f));
  std::vector<std::string> expected = kShown;
  expected[3] = "B2";
  expected[4] = "BWA";
  expected[5] = "Kosten 1";
  EXPECT_EQ(shown, expected);
  // Nothing was typed, so the test sets the changed mark itself before saving.
  view->changed = 1;
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(one("select concat_ws('|', BPOS, BWAPOS, GUVPOS, USTPOS) from adressen where "
                "Mandant_Id=1 and SUCHBEGRIFF='KASSE'"),
            "A1|B2|G1|U1");
  // Two clients with five presets each. The save must write the code into the account and leave
  // the preset table as it is.
  EXPECT_EQ(one("select count(*) from varvorg"), "10") << "the presets keep their rows";
}

// The client is not entered anywhere; the stored row must carry 1, the client that SetUp made
// current.
TEST_F(LedgerForms, ThePresetFormUsesTheFrameworksQuestions) {
  ASSERT_NE(View_Varvorg(shell_, nullptr, nullptr), nullptr);
  ViewRecord* varvorg_ = office::varvorgView;
  enter(varvorg_, 0, "BWA");
  enter(varvorg_, 1, "B9");
  enter(varvorg_, 2, "Neu");
  markTrace();
  EXPECT_EQ(save(varvorg_, {-1}), "");
  EXPECT_EQ(questions(), std::vector<std::string>{"Wollen Sie den Eintrag speichern?"});
  EXPECT_EQ(one("select concat_ws('|', Mandant_Id, KENNUNG, VARBEZ) from varvorg where "
                "DATVAR='B9'"),
            "1|BWA|Neu");
}

}  // namespace
}  // namespace office_test
