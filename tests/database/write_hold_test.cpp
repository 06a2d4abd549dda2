// Tables held for writing over many statements: the locks of held tables
// send nothing and the changes are committed at the hold's end; a
// statement on another table, the lock of another table and an error
// window each end the hold first (what it changed committed) and then run
// as without it; a lock the server refuses holds nothing. A server
// restarted inside a hold fails the hold as a whole: the connection is
// not reopened for it, the caller and the user are told, and the next
// statement after it reconnects as before.
#include "talvo_test_database.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include <mysql.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

class WriteHold : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1});
    for (const char* table : {"posten", "notiz"})
      ASSERT_TRUE(exec(std::string("create table ") + table +
                       " (Mandant_Id varchar(10) not null, Touched char(1), User_Id varchar(20), "
                       "ListRec int, NR int not null, NAME varchar(20), "
                       "primary key (Mandant_Id, NR))"));
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
  }

  static bool insert(const char* table, int number) {
    const std::string statement = std::string("insert into `") + table +
                                  "` (Mandant_Id, NR, NAME) values ('1', " +
                                  std::to_string(number) + ", 'x');";
    LockMySql4Write(table);
    const bool done = qmSql_RunCommand(mysql, statement.c_str());
    UnlockMySql();
    return done;
  }

  // The numbers stored in `table`, read on the second connection.
  Strings numbers(const char* table) {
    return talvo_test::rows(admin_, std::string("select NR from ") + table + " order by NR");
  }

  static int countOf(const std::string& start) {
    const Strings& sent = talvo_test::recordedStatements();
    return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const std::string& s) {
      return s.rfind(start, 0) == 0;
    }));
  }
};

TEST_F(WriteHold, HeldTablesAreLockedOnceAndCommittedAtTheEnd) {
  talvo_test::recordStatements();
  {
    const TablesWriteHold hold({"posten", "notiz"});
    EXPECT_TRUE(qmSql_isWriteHoldActive());
    for (int number = 1; number <= 3; ++number) EXPECT_TRUE(insert("posten", number));
    EXPECT_TRUE(insert("notiz", 1));
    EXPECT_TRUE(qmSql_isWriteHoldActive());
  }
  EXPECT_FALSE(qmSql_isWriteHoldActive());
  EXPECT_EQ(countOf("lock tables"), 1);
  EXPECT_EQ(countOf("unlock tables"), 1);
  EXPECT_EQ(countOf("commit"), 1);
  EXPECT_EQ(talvo_test::recordedStatements().back(), "set autocommit=1;");
  EXPECT_EQ(numbers("posten"), (Strings{"1", "2", "3"}));
  EXPECT_EQ(numbers("notiz"), Strings{"1"});
  EXPECT_EQ(talvo_test::rows(mysql, "select @@autocommit"), Strings{"1"});
}

// Each way out of a hold keeps what the hold changed and runs what ended it.
TEST_F(WriteHold, WhatTheHoldDoesNotCoverEndsItAndRuns) {
  struct Case {
    const char* shows;
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"a statement on a table not held",
       [] {
         return qmSql_RunCommand(mysql,
                                 "insert into `notiz` (Mandant_Id, NR, NAME) values ('1', 1, 'x');");
       }},
      {"the lock of a table not held", [] { return insert("notiz", 1); }},
      {"a refused statement's window",
       [] {
         if (qmSql_RunCommand(mysql,
                              "insert into `posten` (Mandant_Id, NR, NAME) values ('1', 1, 'y');"))
           return false;
         qmSql_ShowError(nullptr, "Test", "doppelt", mysql);
         return insert("notiz", 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    ASSERT_TRUE(exec("delete from posten"));
    ASSERT_TRUE(exec("delete from notiz"));
    markTrace();
    {
      const TablesWriteHold hold({"posten"});
      ASSERT_TRUE(qmSql_isWriteHoldActive());
      EXPECT_TRUE(insert("posten", 1));
      EXPECT_TRUE(c.run());
      EXPECT_FALSE(qmSql_isWriteHoldActive());
      // Read while the hold's object still lives: nothing stays locked.
      EXPECT_EQ(numbers("posten"), Strings{"1"});
      EXPECT_EQ(numbers("notiz"), Strings{"1"});
    }
    // Without windows the error's title, subject and text are traced.
    const bool refused = std::string(c.shows).find("refused") != std::string::npos;
    const std::string trace = traced();
    const std::size_t shown = trace.find("Test,\ndoppelt,\n");
    EXPECT_EQ(shown != std::string::npos, refused) << trace;
    if (refused) {
      EXPECT_NE(trace.find("Duplicate", shown), std::string::npos) << trace;
    }
    EXPECT_EQ(talvo_test::rows(mysql, "select @@autocommit"), Strings{"1"});
  }
}

// The same tables on a server of the test's own, killed and started again
// inside a hold.
class WriteHoldOnOwnServer : public WriteHold {
 protected:
  WriteHoldOnOwnServer() { useOwnServer(server_); }

  talvo_test::PrivateServer server_;
};

constexpr char kLostWindow[] =
    "qmVw_DisplayXmStringInformation: Datenbank: Die Verbindung zur Datenbank ist unterbrochen.";

// Ten inserts in one hold, the server restarted before the sixth: the
// server dropped the first five with the old session, so the sixth and
// later fail instead of running on a new session without lock and
// transaction, and the hold ends as failed; nothing the caller was told
// is stored is missing. Ended by its object alone, the hold shows the
// message itself.
TEST_F(WriteHoldOnOwnServer, AServerRestartedInsideAHoldFailsTheHoldAsAWhole) {
  for (const bool endedByCaller : {true, false}) {
    SCOPED_TRACE(endedByCaller ? "ended by the caller" : "ended by its object");
    ASSERT_TRUE(exec("delete from posten"));
    markTrace();
    std::vector<bool> done;
    bool stored = true;
    {
      talvo_test::BeforeStatement restart("insert into `posten`", 6,
                                          [&] { ASSERT_TRUE(restartOwnServer()); });
      TablesWriteHold hold({"posten"});
      ASSERT_TRUE(qmSql_isWriteHoldActive());
      for (int number = 1; number <= 10; ++number) done.push_back(insert("posten", number));
      ASSERT_TRUE(restart.ran()) << "the sixth insert was sent";
      if (endedByCaller) stored = hold.end() == WriteScope::Outcome::kStored;
    }
    EXPECT_EQ(done, (std::vector<bool>{true, true, true, true, true, false, false, false, false,
                                       false}));
    if (endedByCaller) {
      EXPECT_FALSE(stored) << "the hold ended as failed";
    }
    EXPECT_EQ(numbers("posten"), Strings{}) << "rows 6 to 10 ran without the hold";
    const std::string trace = newTrace();
    EXPECT_EQ(talvo_test::occurrences(trace, kLostWindow), endedByCaller ? 0u : 1u) << trace;
    if (!endedByCaller) {
      EXPECT_NE(trace.find("Die Änderungen des letzten Vorgangs wurden nicht gespeichert."),
                std::string::npos)
          << trace;
    }

    // After the hold the lost server is reconnected as before.
    EXPECT_TRUE(insert("posten", 11));
    EXPECT_EQ(numbers("posten"), Strings{"11"});
    EXPECT_EQ(talvo_test::rows(mysql, "select @@autocommit"), Strings{"1"});
  }
}

// The server restarted after the hold's first statement and before its
// lock, and again before the sixth insert: the hold is open from its first
// statement on, so the connection is not reopened for its lock (which
// would run the inserts in autocommit on a new session) and the hold fails
// as a whole, as the caller and the user are told: nothing of it is stored.
TEST_F(WriteHoldOnOwnServer, AServerRestartedBeforeTheHoldsLockFailsTheWholeHold) {
  markTrace();
  std::vector<bool> done;
  bool stored = true;
  {
    talvo_test::BeforeStatement restartAtLock("lock tables", 1,
                                              [&] { ASSERT_TRUE(restartOwnServer()); });
    TablesWriteHold hold({"posten"});
    for (int number = 1; number <= 10; ++number) {
      if (number == 6) {
        ASSERT_TRUE(restartOwnServer());
      }
      done.push_back(insert("posten", number));
    }
    ASSERT_TRUE(restartAtLock.ran()) << "the hold's lock was sent";
    stored = hold.end() == WriteScope::Outcome::kStored;
  }
  EXPECT_FALSE(stored) << "the hold ended as failed";
  EXPECT_EQ(done, std::vector<bool>(10, false)) << "no insert ran outside the hold";
  EXPECT_EQ(numbers("posten"), Strings{}) << "inserts ran without the hold";
  EXPECT_EQ(talvo_test::occurrences(newTrace(), kLostWindow), 0u) << "the caller tells the user";

  // After the hold the lost server is reconnected as before.
  EXPECT_TRUE(insert("posten", 11));
  EXPECT_EQ(numbers("posten"), Strings{"11"});
  EXPECT_EQ(talvo_test::rows(mysql, "select @@autocommit"), Strings{"1"});
}

TEST_F(WriteHold, ARefusedLockHoldsNothing) {
  talvo_test::recordStatements();
  {
    const TablesWriteHold hold({"posten", "fehlt"});
    EXPECT_FALSE(qmSql_isWriteHoldActive());
    EXPECT_TRUE(insert("posten", 1));
    EXPECT_EQ(numbers("posten"), Strings{"1"}) << "written at once, nothing locked";
  }
  EXPECT_EQ(countOf("lock tables `posten` write;"), 1) << "the insert locked for itself";
  EXPECT_EQ(talvo_test::rows(mysql, "select @@autocommit"), Strings{"1"});
}

}  // namespace
