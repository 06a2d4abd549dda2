// Tests of the find functions against the test server: rows into column
// buffers through the result-column map, the single-row finds, the row
// walk of qmSql_FindSet, and the text and count results.
// GoogleTest before the X11 headers, whose macros clash with its names.
#include "talvo_test_database.h"

#include "qm_client.h"
#include "qm_sql.h"
#include "qm_sql_reads.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_windows.h"

#include <mysql.h>
#include <poll.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using talvo_test::recordedStatements;

class FindFunctions : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1});
    exec(
        "create table t (Mandant_Id varchar(10) not null, Touched char(1), User_Id varchar(20), "
        "ListRec int, A varchar(20) not null, B varchar(20), N varchar(20) null, `OFFSET` int, "
        "DATA mediumblob, primary key (Mandant_Id, A))");
    exec(
        "insert into t (Mandant_Id, A, B, N, `OFFSET`) values "
        "('1','a1','b1',null,1), ('1','a2','b2','n2',2), ('1','a3','b3',null,3), "
        "('2','a2','other','other',9), ('2','a0','other','other',0)");
    exec(
        "create table e (Mandant_Id varchar(10) not null, Touched char(1), User_Id varchar(20), "
        "ListRec int, X int, primary key (Mandant_Id))");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    t_ = dbnr_noinfo("t");
    ASSERT_GT(t_, 0);
    ASSERT_TRUE(makeClientCurrent("1"));
    ASSERT_STREQ(qm_gMandS(), "1");
    markTrace();
  }

  static int column(int table, const char* name) {
    const int k = talvo_test::columnIndex(table, name);
    if (k >= 0) return k;
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
  ColumnRecord* col(const char* name) const { return db[t_]->columns[column(t_, name)]; }
  std::string current(const char* name) const { return col(name)->currentValue; }
  std::string loaded(const char* name) const { return col(name)->loadedValue; }

  // Puts a marker into the current and loaded buffer of every column of t.
  void markAll(const char* marker) const {
    for (int k = 0; k < db[t_]->columnCount; ++k) {
      qm_valcpy(db, t_, k, marker);
      std::strcpy(db[t_]->columns[k]->loadedValue, marker);
    }
  }
  // Current and loaded buffers of every column of t, in order.
  std::vector<std::string> snapshot() const {
    std::vector<std::string> values;
    for (int k = 0; k < db[t_]->columnCount; ++k) {
      values.emplace_back(db[t_]->columns[k]->currentValue);
      values.emplace_back(db[t_]->columns[k]->loadedValue);
    }
    return values;
  }

  int t_ = -1;
};

// Expected current value per column of t; columns not listed keep "#".
struct Expected {
  const char* column;
  const char* value;
};

TEST_F(FindFunctions, RowFillsColumnsThroughTheResultMap) {
  struct Case {
    const char* statement;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"select * from t where A='a2';",
       {{"MANDANT_ID", "1"}, {"A", "a2"}, {"B", "b2"}, {"N", "n2"}, {"OFFSET", "2"}, {"DATA", ""}}},
      // Reverse table order: filled crosswise.
      {"select B,A from t where A='a2';", {{"A", "a2"}, {"B", "b2"}, {"MANDANT_ID", "#"}}},
      {"select `B`,`A` from t where A='a2';", {{"A", "a2"}, {"B", "b2"}}},
      {"select  n,`OFFSET`,b  from t where A='a2';", {{"N", "n2"}, {"OFFSET", "2"}, {"B", "b2"}}},
      // Blanks around the items: matched as the bare names, nothing lands
      // in the first columns (client number, Touched).
      {"select B, A from t where A='a2';",
       {{"B", "b2"}, {"A", "a2"}, {"MANDANT_ID", "#"}, {"TOUCHED", "#"}}},
      {"select `N` , `B`,\t`OFFSET` from t where A='a2';",
       {{"N", "n2"}, {"B", "b2"}, {"OFFSET", "2"}, {"MANDANT_ID", "#"}, {"TOUCHED", "#"},
        {"USER_ID", "#"}}},
      {"select\n  B,\n  A\nfrom t where A='a2';",
       {{"B", "b2"}, {"A", "a2"}, {"MANDANT_ID", "#"}, {"TOUCHED", "#"}}},
      // An expression keeps its own position.
      {"select concat(A,'x'),B from t where A='a2';",
       {{"MANDANT_ID", "a2x"}, {"TOUCHED", "b2"}, {"B", "#"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    markAll("#");
    ASSERT_TRUE(qmSql_FindEntry_RetainValues(nullptr, c.statement, db[t_]->columns));
    for (const Expected& e : c.expected) {
      EXPECT_EQ(current(e.column), e.value) << e.column;
      EXPECT_EQ(loaded(e.column), e.value) << e.column;
    }
  }
}

TEST_F(FindFunctions, TwoRowsFillTheFirstAndWarnOnce) {
  const char* statement = "select A,B,N from t where A<>'a1' order by A;";
  markAll("#");
  EXPECT_TRUE(qmSql_FindEntry_RetainValues(nullptr, statement, db[t_]->columns));
  EXPECT_EQ(current("A"), "a2");
  EXPECT_EQ(current("B"), "b2");
  EXPECT_EQ(loaded("N"), "n2");
  const std::string log = traced();
  EXPECT_EQ(talvo_test::occurrences(log, "Mehr als einen Eintrag gefunden"), 1u) << log;
  EXPECT_NE(log.find(std::string("Warnung:[qmSql_FindEntry_RetainValues: Mehr als einen "
                                 "Eintrag gefunden;\nKommando:(") +
                     statement + ")]\n"),
            std::string::npos)
      << log;
}

TEST_F(FindFunctions, NullEmptiesCurrentAndLoaded) {
  markAll("#");
  ASSERT_TRUE(qmSql_FindEntry_RetainValues(nullptr, "select A,N,B from t where A='a1';",
                                           db[t_]->columns));
  EXPECT_EQ(current("N"), "");
  EXPECT_EQ(loaded("N"), "");
  EXPECT_EQ(current("B"), "b1");
  // A single NULL through the walk as well.
  markAll("#");
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  ASSERT_TRUE(qmSql_FindSet(nullptr, "select N,A from t where A='a3';", mysql, &result, db[t_],
                            0, &rows, &fields, 1));
  ASSERT_TRUE(qmSql_FindSet(nullptr, "", mysql, &result, db[t_], 0, &rows, &fields, 3));
  EXPECT_EQ(current("N"), "");
  EXPECT_EQ(loaded("N"), "");
  EXPECT_EQ(current("A"), "a3");
  qmSql_FindSet(nullptr, "", mysql, &result, db[t_], 0, &rows, &fields, 5);
}

TEST_F(FindFunctions, NoRowEmptiesOrRetains) {
  struct Case {
    const char* name;
    bool (*find)(Widget, const char*, ColumnRecord**);
    const char* left;  // every current and loaded buffer afterwards
  };
  const Case cases[] = {
      {"FindEntry", qmSql_FindEntry, ""},
      {"RetainValues", qmSql_FindEntry_RetainValues, "#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    markAll("#");
    EXPECT_FALSE(c.find(nullptr, "select * from t where A='none';", db[t_]->columns));
    for (const std::string& value : snapshot()) EXPECT_EQ(value, c.left);
  }
}

TEST_F(FindFunctions, FailingStatementShowsTheDialog) {
  markAll("#");
  const char* statement = "select NOSUCH from t;";
  EXPECT_FALSE(qmSql_FindEntry(nullptr, statement, db[t_]->columns));
  EXPECT_NE(traced().find(std::string("Fehler:[qmSql_FindEntry_RetainValues,\n") + statement +
                          ",\nUnknown column"),
            std::string::npos)
      << traced();
}

TEST_F(FindFunctions, UnknownTableOfTheFirstColumnTouchesNothing) {
  markAll("#");
  char saved[sizeof db[t_]->columns[0]->tableName];
  std::memcpy(saved, db[t_]->columns[0]->tableName, sizeof saved);
  std::strcpy(db[t_]->columns[0]->tableName, "nosuch");
  talvo_test::recordStatements();
  EXPECT_FALSE(qmSql_FindEntry(nullptr, "select * from t;", db[t_]->columns));
  EXPECT_FALSE(qmSql_FindEntry_RetainValues(nullptr, "select * from t;", db[t_]->columns));
  qmSql_SetStatementObserver(nullptr);
  std::memcpy(db[t_]->columns[0]->tableName, saved, sizeof saved);
  EXPECT_TRUE(recordedStatements().empty());
  for (const std::string& value : snapshot()) EXPECT_EQ(value, "#");
  EXPECT_EQ(talvo_test::occurrences(
                traced(),
                "Fehler:[dbnr,\nnosuch,\nDie Datenbanktabelle wird in der Datenbank nicht "
                "gefunden, Abbruch ...]"),
            2u)
      << traced();
}

TEST_F(FindFunctions, FindSetWalksTheRows) {
  MYSQL_RES* result = nullptr;
  long rows = -1;
  int fields = -1;
  // A blank after the comma: A is still matched by its name.
  const char* statement = "select B, A from t order by A;";
  markAll("#");
  ASSERT_TRUE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 1));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(fields, 2);
  for (const char* expected : {"1", "2", "3"}) {
    SCOPED_TRACE(expected);
    ASSERT_TRUE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 3));
    EXPECT_EQ(current("A"), std::string("a") + expected);
    EXPECT_EQ(loaded("B"), std::string("b") + expected);
    EXPECT_EQ(current("MANDANT_ID"), "#");
    EXPECT_EQ(current("TOUCHED"), "#");
  }
  // After the last row: false, and no buffer changes.
  const std::vector<std::string> before = snapshot();
  EXPECT_FALSE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 3));
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 2));
  EXPECT_FALSE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 5));
  EXPECT_EQ(result, nullptr);
  EXPECT_FALSE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 3));
}

// A column of a stored result visited mid-walk: every row (NULL as ""),
// the name in any case, and the walk starts again at the first row.
TEST_F(FindFunctions, AResultColumnIsVisitedOverAllRowsAndTheWalkStartsAgain) {
  MYSQL_RES* result = nullptr;
  long rows = -1;
  int fields = -1;
  const char* statement = "select A, N from t order by A;";
  ASSERT_TRUE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 1));
  ASSERT_TRUE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 3));
  ASSERT_TRUE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 3));
  std::vector<std::string> seen;
  const auto collect = [](const char* value, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(value);
  };
  EXPECT_TRUE(qmSql_VisitResultColumn(result, "n", collect, &seen));
  EXPECT_EQ(seen, (std::vector<std::string>{"", "n2", ""}));
  EXPECT_FALSE(qmSql_VisitResultColumn(result, "B", collect, &seen)) << "B is not selected";
  EXPECT_EQ(seen.size(), 3u);
  for (const char* expected : {"a1", "a2", "a3"}) {
    ASSERT_TRUE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 3));
    EXPECT_EQ(current("A"), expected);
  }
  EXPECT_FALSE(qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 3));
  qmSql_FindSet(nullptr, statement, mysql, &result, db[t_], 0, &rows, &fields, 5);
}

TEST_F(FindFunctions, FindSetWithoutRowsOrWithAFailingStatement) {
  struct Case {
    const char* statement;
    bool resultKept;  // an empty result stays in the handle until mode 5
    const char* traced;
  };
  const Case cases[] = {
      {"select * from t where A='none';", true, nullptr},
      {"select NOSUCH from t;", false, "Fehler:[qmSql_FindSet,\nselect NOSUCH from t;,\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    MYSQL_RES* result = nullptr;
    long rows = -1;
    int fields = -1;
    EXPECT_FALSE(qmSql_FindSet(nullptr, c.statement, mysql, &result, db[t_], 0, &rows, &fields, 1));
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(result != nullptr, c.resultKept);
    if (c.traced != nullptr) {
      EXPECT_NE(traced().find(c.traced), std::string::npos) << traced();
    }
    EXPECT_FALSE(qmSql_FindSet(nullptr, c.statement, mysql, &result, db[t_], 0, &rows, &fields, 3));
    qmSql_FindSet(nullptr, c.statement, mysql, &result, db[t_], 0, &rows, &fields, 5);
  }
}

TEST_F(FindFunctions, LongValuesGrowTheBuffers) {
  const int size = col("DATA")->bufferSize;
  ASSERT_GT(size, 0);
  struct Case {
    long length;
    long sizeAfter;
  };
  // A value as long as the value size fits; a longer one grows all three
  // buffers and sets the value size to its length plus 1.
  const Case cases[] = {{size, size}, {size + 1, size + 2}, {70000, 70001}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string value(static_cast<std::size_t>(c.length), 'z');
    exec("update t set DATA=repeat('z'," + std::to_string(c.length) + ") where A='a1'");
    for (int pass = 0; pass < 2; ++pass) {
      ColumnRecord* data = col("DATA");
      if (pass == 0) {
        ASSERT_TRUE(qmSql_FindEntry(nullptr, "select A,DATA from t where A='a1';",
                                    db[t_]->columns));
      } else {
        MYSQL_RES* result = nullptr;
        long rows = 0;
        int fields = 0;
        ASSERT_TRUE(qmSql_FindSet(nullptr, "select DATA from t where A='a1';", mysql, &result,
                                  db[t_], 0, &rows, &fields, 1));
        // The walk maps DATA to its column; the first column takes no value.
        ASSERT_TRUE(qmSql_FindSet(nullptr, "", mysql, &result, db[t_], 0, &rows, &fields, 3));
        qmSql_FindSet(nullptr, "", mysql, &result, db[t_], 0, &rows, &fields, 5);
      }
      EXPECT_EQ(data->bufferSize, c.sizeAfter);
      EXPECT_EQ(std::string(data->currentValue), value);
      EXPECT_EQ(std::string(data->loadedValue), value);
      // The default buffer grew with them: a full-length text fits.
      std::memset(data->defaultValue, 'd', static_cast<std::size_t>(c.length));
      data->defaultValue[c.length] = '\0';
    }
  }
}

TEST_F(FindFunctions, TextResults) {
  exec("insert into t (Mandant_Id, A, B, N, `OFFSET`) values ('1','a4',null,null,null)");
  struct Case {
    const char* name;
    std::string value;
    const char* expected;
  };
  const Case cases[] = {
      {"max", qmSql_FindMax(nullptr, "t", "A", "", "0"), "a4"},
      {"max, reserved word", qmSql_FindMax(nullptr, "t", "OFFSET", "", "0"), "3"},
      {"min with condition", qmSql_FindMin(nullptr, "t", "A", "where N is not null", "-"), "a2"},
      {"max of NULLs", qmSql_FindMax(nullptr, "t", "B", "where A='a4'", "default"), "default"},
      {"max, empty table", qmSql_FindMax(nullptr, "e", "X", "", "0815"), "0815"},
      {"max, several rows", qmSql_FindMax(nullptr, "t", "A", "group by B", "many"), "many"},
      {"min, failing", qmSql_FindMin(nullptr, "t", "NOSUCH", "", "fallback"), "fallback"},
      {"field", qmSql_FindField(nullptr, "t", "min(mid(A,2,1))"), "1"},
      {"field, NULL", qmSql_FindField(nullptr, "e", "max(X)"), ""},
      {"field, no row", qmSql_FindField(nullptr, "e", "X"), ""},
      {"selection", qmSql_getValueFromSelection(nullptr, "select A,B from t order by A desc;"),
       "b1"},
      {"selection, NULL at the end",
       qmSql_getValueFromSelection(nullptr, "select B,A,N from t order by A;"), "a4"},
      {"selection, no row", qmSql_getValueFromSelection(nullptr, "select X from e;"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
  // min, max and the count fail without a dialog.
  EXPECT_EQ(traced().find("Fehler:"), std::string::npos) << traced();
}

TEST_F(FindFunctions, NamesAreQuotedAndExpressionsSentAsWritten) {
  talvo_test::recordStatements();
  qmSql_FindMax(nullptr, "t", "OFFSET", "where A<>'a3'", "0");
  qmSql_FindField(nullptr, "t", "min(mid(A,1,4))");
  qmSql_GetRows(nullptr, "t");
  qmSql_SetStatementObserver(nullptr);
  const char* prefixes[] = {
      "select max(`OFFSET`) from `t` ",
      "select min(mid(A,1,4)) from `t`",
      "select `touched` from `t`",
  };
  ASSERT_EQ(recordedStatements().size(), std::size(prefixes));
  for (std::size_t i = 0; i < recordedStatements().size(); ++i)
    EXPECT_EQ(recordedStatements()[i].rfind(prefixes[i], 0), 0u) << recordedStatements()[i];
}

TEST_F(FindFunctions, FindAndCount) {
  EXPECT_TRUE(qmSql_Find("select A from t where A='a1';"));
  EXPECT_FALSE(qmSql_Find("select A from t where A='none';"));
  EXPECT_EQ(traced().find("Fehler:"), std::string::npos);
  EXPECT_FALSE(qmSql_Find("select NOSUCH from t;"));
  EXPECT_NE(traced().find("Fehler:[qmSql_Find,\nselect NOSUCH from t;,\n"), std::string::npos);
  // A statement the client rule refuses counts as a failing one.
  EXPECT_FALSE(qmSql_Find("show tables;"));
  EXPECT_NE(traced().find("Fehler:[qmSql_Find,\nshow tables;,\n"), std::string::npos);

  EXPECT_EQ(qmSql_GetRows(nullptr, "t"), 3);
  EXPECT_EQ(qmSql_GetRows(nullptr, "e"), 0);
  const std::size_t errors = talvo_test::occurrences(traced(), "Fehler:");
  EXPECT_EQ(qmSql_GetRows(nullptr, "nosuch"), 0);
  EXPECT_EQ(talvo_test::occurrences(traced(), "Fehler:"), errors) << traced();
}

// The look-ups a decision is made from answer Found, NotFound or Unknown:
// a failing statement, or one met by a lost server, is never NotFound.
// The value look-up gives the first value of the first row (NULL as "");
// the entry look-up fills the buffers only when Found.
TEST_F(FindFunctions, LookUpsAnswerFoundNotFoundOrUnknown) {
  struct Case {
    const char* statement;
    Lookup answer;
    const char* value;  // LookupValue's, and column B's buffer after LookupEntry
  };
  const Case cases[] = {
      {"select B, A from t where A='a1';", Lookup::Found, "b1"},
      {"select N, A from t where A='a1';", Lookup::Found, ""},
      {"select B, A from t where A in ('a3', 'a2') order by A;", Lookup::Found, "b2"},
      {"select B, A from t where A='none';", Lookup::NotFound, ""},
      {"select B, A from t where A='other';", Lookup::NotFound, ""},  // another client's
      {"select NOSUCH from t;", Lookup::Unknown, ""},
      {"show tables;", Lookup::Unknown, ""},  // refused by the client rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(qmSql_Lookup(c.statement), c.answer);
    std::string value = "#";
    EXPECT_EQ(qmSql_LookupValue(c.statement, &value), c.answer);
    EXPECT_EQ(value, c.value);
    markAll("#");
    EXPECT_EQ(qmSql_LookupEntry(nullptr, c.statement, db[t_]->columns), c.answer);
    EXPECT_EQ(current("B"), c.value);
  }
}

// The find functions on a server of the test's own, killed while a result
// is on its way.
class FindFunctionsOnOwnServer : public FindFunctions {
 protected:
  FindFunctionsOnOwnServer() { useOwnServer(server_); }

  talvo_test::PrivateServer server_;
};

// The server killed while it computes the last row of a select whose head
// and first rows the client has read (they fill more than the server's
// network buffer): the result is lost on its way. Each find function
// answers as for a failed read, never as for a result without rows: the
// read counts as unanswered (a report built on it is not made) and the
// user gets the lost server's one message.
TEST_F(FindFunctionsOnOwnServer, AResultLostOnItsWayIsAnUnansweredReadNotAnEmptyOne) {
  static constexpr char kSlow[] = "select A, if(A = 'a3', SLEEP(60), repeat('x', 40000)) from t;";
  struct Case {
    const char* function;
    // What the caller sees: a row was found (the typed look-ups: an answer
    // other than Unknown).
    std::function<bool()> found;
  };
  const Case cases[] = {
      {"qmSql_FindSet",
       [&] {
         MYSQL_RES* result = nullptr;
         long rows = 0;
         int fields = 0;
         const bool found = qmSql_FindSet(nullptr, kSlow, mysql, &result, db[t_], 0, &rows,
                                          &fields, 1);
         qmSql_FindSet(nullptr, kSlow, mysql, &result, db[t_], 0, &rows, &fields, 5);
         return found;
       }},
      {"qmSql_Find", [] { return qmSql_Find(kSlow); }},
      {"qmSql_FindEntry", [&] { return qmSql_FindEntry(nullptr, kSlow, db[t_]->columns); }},
      {"qmSql_Lookup", [] { return qmSql_Lookup(kSlow) != Lookup::Unknown; }},
      {"qmSql_LookupValue",
       [] {
         std::string value;
         return qmSql_LookupValue(kSlow, &value) != Lookup::Unknown;
       }},
      {"qmSql_LookupEntry",
       [&] { return qmSql_LookupEntry(nullptr, kSlow, db[t_]->columns) != Lookup::Unknown; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    const unsigned long unanswered = qmSql_UnansweredReads();
    const int windows = qmVw_LastInformationWindowCall().calls;
    // The second connection watches for the sleeping select, then the
    // server dies; it is killed at the bound all the same.
    std::thread killer([&] {
      const auto deadline = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(talvo_test::scaledMilliseconds(20000));
      const std::string sleeping =
          "select count(*) from information_schema.processlist where state = 'User sleep'";
      while (talvo_test::rows(admin_, sleeping) != std::vector<std::string>{"1"}) {
        if (std::chrono::steady_clock::now() > deadline) {
          ADD_FAILURE() << "waited for the select to sleep on the server";
          break;
        }
        ::poll(nullptr, 0, 20);  // the server announces nothing: it is asked again
      }
      server_.kill();
    });
    const bool found = c.found();
    killer.join();
    EXPECT_FALSE(found);
    EXPECT_TRUE(qmSql_isConnectionLost(mysql)) << mysql_errno(mysql);
    EXPECT_EQ(qmSql_UnansweredReads(), unanswered + 1);
    EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1) << traced();
    EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Datenbank") << traced();
  }
}

}  // namespace
