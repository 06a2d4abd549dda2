// Tests of the client rule: the amendment read from a statement's structure,
// what the server receives and returns for the current client, raw mode,
// the refusal of statements without a client, and the account statements.

// GoogleTest before the X headers, whose macros clash with its names.
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "client_rule.h"
#include "qm_process.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_windows.h"

#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The client as a finished SQL literal, quotes included, because the rule puts it behind
// `mandant_id=` as it stands. It has the form that qm_gMand() returns in the server tests below.
constexpr const char* kClient = "\"1\"";

// One statement and what applyClientRule must make of it. An empty `expected` has two uses: with
// `sent` true the text is already restricted enough, with `sent` false the statement is refused,
// and then too it must come back unaltered.
struct AmendmentCase {
  const char* what;
  // A std::string and not a C string, because some cases hold a NUL byte. Those are written with
  // the s suffix, which keeps the bytes behind the NUL; a plain literal would end there and the
  // case would test a shorter statement.
  std::string statement;
  std::string expected;  // empty: the statement stays as it is
  // Compared with namesClient, which says whether the statement may go to the server. It is true
  // as well for a read of the client table alone, although such a text names no client.
  bool sent;
};

// An existing condition is put in parentheses because `and` binds tighter than `or`:
// `mandant_id="1" and NAME='a' or NAME='b'` would match a 'b' row of another client. A block with
// one table gets the bare column; with several, each restricted one is qualified by its
// back-quoted alias or name, as in `t`.mandant_id. The optional side of an outer join is
// restricted in its `on` condition, since in `where` the test would drop the rows that found no
// partner. A new case needs its blanks exactly as the rule writes them, because whole texts are
// compared.
const AmendmentCase kAmendments[] = {
    {"plain select", "select * from anrede;", "select * from anrede where mandant_id=\"1\";", true},
    {"upper-case verb", "SELECT * FROM anrede;", "SELECT * FROM anrede where mandant_id=\"1\";",
     true},
    {"leading comment", "/* list */ select * from t;",
     "/* list */ select * from t where mandant_id=\"1\";", true},
    {"or-condition in parentheses, literal holding where",
     "update t set NAME='x where y' where NAME='a' or NAME='b';",
     "update t set NAME='x where y' where mandant_id=\"1\" and (NAME='a' or NAME='b');", true},
    {"upper-case WHERE before order and limit",
     "select * from t WHERE a=1 order by b limit 5;",
     "select * from t WHERE mandant_id=\"1\" and (a=1) order by b limit 5;", true},
    {"no condition before order and limit", "select * from t ORDER BY b LIMIT 5;",
     "select * from t where mandant_id=\"1\" ORDER BY b LIMIT 5;", true},
    {"no condition before group by and having",
     "select a, count(*) from t group by a having count(*) > 1;",
     "select a, count(*) from t where mandant_id=\"1\" group by a having count(*) > 1;", true},
    {"delete without condition", "delete from t;", "delete from t where mandant_id=\"1\";", true},
    {"no final semicolon", "select * from t where a=1",
     "select * from t where mandant_id=\"1\" and (a=1)", true},
    // A condition naming another client is no restriction: the client's is added.
    {"client named, another client", "delete from t where mandant_id=\"2\" and a=1;",
     "delete from t where mandant_id=\"1\" and (mandant_id=\"2\" and a=1);", true},
    {"client qualified, blanks, any case", "select * from t where T.Mandant_Id = '1';", "", true},
    {"client back-quoted", "select * from t where `MANDANT_ID`=\"1\";", "", true},
    {"client compared in a sub-select only",
     "select * from t where a in (select b from u where mandant_id=\"2\");",
     "select * from t where mandant_id=\"1\" and (a in (select b from u where "
     "mandant_id=\"1\" and (mandant_id=\"2\")));",
     true},
    {"sub-select with order", "select * from t where a in (select b from u order by b);",
     "select * from t where mandant_id=\"1\" and (a in (select b from u where mandant_id=\"1\" "
     "order by b));",
     true},
    {"sub-select in the column list", "select (select max(b) from u where c=1) from t;",
     "select (select max(b) from u where mandant_id=\"1\" and (c=1)) from t where "
     "mandant_id=\"1\";",
     true},
    {"escaped single quote, where and client in a literal",
     "select * from t where NAME='O\\'Brien where mandant_id=2';",
     "select * from t where mandant_id=\"1\" and (NAME='O\\'Brien where mandant_id=2');", true},
    {"double-quoted literal with quote, parenthesis and comment mark",
     "select * from t where NAME=\"a\\\") or (1=1 -- \";",
     "select * from t where mandant_id=\"1\" and (NAME=\"a\\\") or (1=1 -- \");", true},
    {"doubled quote", "select * from t where NAME='it''s where';",
     "select * from t where mandant_id=\"1\" and (NAME='it''s where');", true},
    {"escaped backslash before the closing quote", "select * from t where NAME='b\\\\' and a=1;",
     "select * from t where mandant_id=\"1\" and (NAME='b\\\\' and a=1);", true},
    {"NUL byte in a literal", "select * from t where NAME='a\0b';"s,
     "select * from t where mandant_id=\"1\" and (NAME='a\0b');"s, true},
    {"where and client only in set values", "update t set NAME=' where ', NOTE='mandant_id=2';",
     "update t set NAME=' where ', NOTE='mandant_id=2' where mandant_id=\"1\";", true},
    {"dash comment holding where", "select * from t -- where a=1\n;",
     "select * from t where mandant_id=\"1\" -- where a=1\n;", true},
    {"block and hash comments", "select * from t /* where */ where a=1 # mandant_id=2\n;",
     "select * from t /* where */ where mandant_id=\"1\" and (a=1) # mandant_id=2\n;", true},
    {"client table", "select * from mandant;", "", true},
    {"client table with condition", "select * from mandant where MANDANTEN_NR=2;", "", true},
    {"client table qualified", "select * from office.mandant where a=1;", "", true},
    {"client table changed without client", "update mandant set NAME='x' where MANDANTEN_NR=1;", "",
     false},
    {"insert naming the client", "insert into t (mandant_id, a) values (\"1\", 2);", "", true},
    {"insert naming the client back-quoted", "INSERT INTO t (`Mandant_Id`,A) VALUES (\"1\",1);", "",
     true},
    {"insert giving another client", "INSERT INTO t (`Mandant_Id`,A) VALUES (\"2\",1);", "", false},
    {"insert whose list lacks the client", "insert into t (a) values ('mandant_id');", "", false},
    {"insert without column list", "insert into t values (\"1\", 2);", "", true},
    {"insert from a query with a column list", "insert into t(a, b) select a, b from u;", "", false},
    {"insert from a query in parentheses", "insert into t (select * from u);",
     "insert into t (select * from u where mandant_id=\"1\");", true},
    {"insert into the client table without client", "insert into mandant values (\"1\", 2);", "",
     false},
    {"other statement", "show tables;", "", false},
    {"other statement, client in a literal", "show tables like 'mandant_id';", "", false},
    {"unclosed parenthesis", "select * from t where a=(1;", "", false},
    {"surplus parenthesis", "select * from t where a=1) or (1=1;", "", false},
    {"unclosed literal", "select * from t where a='x;", "", false},
    {"unclosed comment", "select * from t /* where a=1;", "", false},
    {"where without condition", "select * from t where;", "", false},

    // Every query block, each table of a block by its alias or name.
    {"each select of a union", "select a from t union all select a from u where b=1 order by 1;",
     "select a from t where mandant_id=\"1\" union all select a from u where mandant_id=\"1\" and "
     "(b=1) order by 1;",
     true},
    {"parenthesised set operation terms", "(select a from t) except (select a from u limit 1);",
     "(select a from t where mandant_id=\"1\") except (select a from u where mandant_id=\"1\" "
     "limit 1);",
     true},
    {"derived table and exists",
     "select * from (select a from t) x where exists (select 1 from u);",
     "select * from (select a from t where mandant_id=\"1\") x where exists (select 1 from u where "
     "mandant_id=\"1\");",
     true},
    {"with blocks, the with name not a table",
     "with x as (select a from t), y as (select a from x) select * from y, u;",
     "with x as (select a from t where mandant_id=\"1\"), y as (select a from x) select * from y, u "
     "where `u`.mandant_id=\"1\";",
     true},
    {"a with name that shadows its own table",
     "with t as (select * from t) select * from t;",
     "with t as (select * from t where mandant_id=\"1\") select * from t;", true},
    {"comma join with and without alias", "select * from t, office.u as b where t.a=b.a;",
     "select * from t, office.u as b where `t`.mandant_id=\"1\" and `b`.mandant_id=\"1\" and "
     "(t.a=b.a);",
     true},
    {"inner join, back-quoted alias", "select * from t join u `x y` on t.a=`x y`.a group by 1;",
     "select * from t join u `x y` on t.a=`x y`.a where `t`.mandant_id=\"1\" and "
     "`x y`.mandant_id=\"1\" group by 1;",
     true},
    {"left join restricts its right side in its condition",
     "select * from t left join u on u.a=left(t.a, 2) where t.b=1;",
     "select * from t left join u on `u`.mandant_id=\"1\" and (u.a=left(t.a, 2)) where "
     "`t`.mandant_id=\"1\" and (t.b=1);",
     true},
    {"right join restricts its left side in its condition",
     "select * from t a right outer join u b on a.x=b.x;",
     "select * from t a right outer join u b on `a`.mandant_id=\"1\" and (a.x=b.x) where "
     "`b`.mandant_id=\"1\";",
     true},
    {"comma after a join condition", "select * from t a join u b on a.x=b.x, v c where c.y=1;",
     "select * from t a join u b on a.x=b.x, v c where `a`.mandant_id=\"1\" and "
     "`b`.mandant_id=\"1\" and `c`.mandant_id=\"1\" and (c.y=1);",
     true},
    {"join group and using", "select * from (t join u using (a)) natural join v;",
     "select * from (t join u using (a)) natural join v where `t`.mandant_id=\"1\" and "
     "`u`.mandant_id=\"1\" and `v`.mandant_id=\"1\";",
     true},
    {"index hints", "select * from t use index (k1), u force key for join (k2) where t.a=u.a;",
     "select * from t use index (k1), u force key for join (k2) where `t`.mandant_id=\"1\" and "
     "`u`.mandant_id=\"1\" and (t.a=u.a);",
     true},
    {"sub-select in set and having",
     "update t set a=(select max(a) from u) where b in (select b from v group by b having "
     "count(*) > (select 1 from w));",
     "update t set a=(select max(a) from u where mandant_id=\"1\") where mandant_id=\"1\" and (b in "
     "(select b from v where mandant_id=\"1\" group by b having count(*) > (select 1 from w where "
     "mandant_id=\"1\")));",
     true},
    {"sub-select in a with block in parentheses",
     "select * from t where a in (with q as (select a from u) select a from q);",
     "select * from t where mandant_id=\"1\" and (a in (with q as (select a from u where "
     "mandant_id=\"1\") select a from q));",
     true},

    // A condition naming the client keeps the text only when it restricts the
    // block's one table to the current client.
    {"current client compared at the top", "select * from t a where a.b=2 and a.mandant_id='1';",
     "", true},
    {"current client under or",
     "select * from t where mandant_id=\"1\" or a=1;",
     "select * from t where mandant_id=\"1\" and (mandant_id=\"1\" or a=1);", true},
    {"current client inside between",
     "select * from t where a between 0 and mandant_id=\"1\";",
     "select * from t where mandant_id=\"1\" and (a between 0 and mandant_id=\"1\");", true},
    {"current client of another table",
     "select (select a from u where t.mandant_id=\"1\") from t;",
     "select (select a from u where mandant_id=\"1\" and (t.mandant_id=\"1\")) from t where "
     "mandant_id=\"1\";",
     true},
    {"current client by number", "select * from t where mandant_id=1;",
     "select * from t where mandant_id=\"1\" and (mandant_id=1);", true},

    // The client table is exempt only when alone.
    {"client table joined with an office table", "select * from mandant m, t where m.a=t.a;",
     "select * from mandant m, t where `t`.mandant_id=\"1\" and (m.a=t.a);", true},
    {"client table in a sub-select", "select * from t where a in (select a from mandant);",
     "select * from t where mandant_id=\"1\" and (a in (select a from mandant));", true},

    // Writes.
    {"update giving another client", "update t set a=1, mandant_id=\"2\" where b=1;", "", false},
    {"update giving the client from an expression", "update t set mandant_id=concat('1');", "",
     false},
    {"update keeping the current client", "update t set MANDANT_ID='1', a=2;",
     "update t set MANDANT_ID='1', a=2 where mandant_id=\"1\";", true},
    {"insert rows, one for another client",
     "insert into t (mandant_id, a) values (\"1\", 1), (\"2\", 2);", "", false},
    {"insert without column list for another client", "insert into t values ('2', 1);", "", false},
    {"insert with set", "insert into t set a=1, mandant_id='1';", "", true},
    {"insert with set lacking the client", "insert into t set a=1;", "", false},
    {"insert changing the client on a duplicate",
     "insert into t (mandant_id, a) values (\"1\", 1) on duplicate key update mandant_id=\"2\";", "",
     false},
    {"insert from a query restricts it",
     "insert into t (mandant_id, a) select mandant_id, a from u union select u.mandant_id, b from u;",
     "insert into t (mandant_id, a) select mandant_id, a from u where mandant_id=\"1\" union select "
     "u.mandant_id, b from u where mandant_id=\"1\";",
     true},
    {"insert from a query for another client",
     "insert into t (a, mandant_id) select a, '2' from u;", "", false},
    {"insert copying the client from a derived table",
     "insert into t select * from (select '2', 1) d;", "", false},
    {"insert copying the client of a restricted table",
     "insert into t select * from u where mandant_id='1';", "", true},
    {"insert copying the client of the client table", "insert into t select * from mandant;", "",
     false},
    {"insert with a sub-select among its values",
     "insert into t values (\"1\", (select max(a) from u));",
     "insert into t values (\"1\", (select max(a) from u where mandant_id=\"1\"));", true},
    {"multi-table update", "update t a join u b on a.x=b.x set a.y=b.y;",
     "update t a join u b on a.x=b.x set a.y=b.y where `a`.mandant_id=\"1\" and "
     "`b`.mandant_id=\"1\";",
     true},
    {"multi-table delete", "delete a from t a, u b where a.x=b.x;",
     "delete a from t a, u b where `a`.mandant_id=\"1\" and `b`.mandant_id=\"1\" and (a.x=b.x);",
     true},
    {"multi-table delete with using", "delete from a.* using t a join u b on a.x=b.x limit 1;",
     "delete from a.* using t a join u b on a.x=b.x where `a`.mandant_id=\"1\" and "
     "`b`.mandant_id=\"1\" limit 1;",
     true},

    // Refused: what could run unrestricted.
    {"executable comment", "select * from t where a='x' /*!or 1=1*/;", "", false},
    {"executable comment of one server", "select * from t where a='x' /*M!100000 or 1=1*/;", "",
     false},
    {"optimizer hint", "select /*+ NO_RANGE_OPTIMIZATION(t) */ * from t;", "", false},
    {"comment-like text in a literal", "select * from t where a='/*!x*/';",
     "select * from t where mandant_id=\"1\" and (a='/*!x*/');", true},
    {"second statement", "select * from t; delete from t;", "", false},
    {"second statement behind a comment line", "select * from t -- x\n; delete from t", "", false},
    {"empty second statement", "select * from t;;", "", false},
    {"trailing comment", "select * from t; -- done", "select * from t where mandant_id=\"1\"; -- done",
     true},
    {"verb unknown to the rule", "replace into t (mandant_id, a) values (\"1\", 1);", "", false},
    {"user variable assigned in a query", "select @n:=count(*) from t;", "", false},
    {"user variable set from a query", "set @n=(select count(*) from t where mandant_id=\"1\");", "",
     false},
    {"NUL byte outside a literal", "select * from t\0 where a=1;"s, "", false},
    {"variable assigned behind another operator", "select @n :== 1 from t;", "", false},
    {"select into a variable", "select a into @v from t limit 1;", "", false},
    {"table function", "select * from json_table('[]', '$' columns (a int path '$')) j;", "",
     false},
    {"no table at all", "select 1;", "", false},
};

// Checks the rule as a plain text function: statement and client go in, the amended text and the
// verdict come out, with no database needed.
TEST(ClientRule, Amendments) {
  for (const AmendmentCase& c : kAmendments) {
    // The expectations below do not stop the loop, so one run can report several failing cases;
    // this line adds the name of the case to each report.
    SCOPED_TRACE(c.what);
    const ClientRuleResult result = applyClientRule(c.statement, kClient);
    // The fallback to the input gives the empty `expected` its meaning. For a refused statement it
    // also proves that no half-amended text is handed back.
    EXPECT_EQ(result.statement, c.expected.empty() ? c.statement : c.expected);
    EXPECT_EQ(result.namesClient, c.sent);
  }
}

// --- Against the server -------------------------------------------------------

using talvo_test::recordedStatements;
using talvo_test::rows;

// Gives the server tests a table with a client column, two clients, and client 1 as the current
// one. Statements under test go through qmSql_RunCommand on `mysql`, where the rule applies; the
// contents are read through `admin_`, which sees the rows of both clients and so can show whether
// a foreign row was touched.
class ClientRuleServer : public talvo_test::DatabaseTest {
 protected:
  // The order matters. The tables must exist before InitializeMySql reads the metadata, the client
  // is chosen after that, and recording starts last, so that the statements of the set-up do not
  // appear in lists which the tests compare as a whole.
  void SetUp() override {
    // A failed ASSERT in a called function leaves only that function. The wrapper ends this one
    // too, so the steps below do not run on a base that was not set up.
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1, 2});
    // The key includes the client, so both clients can own the same NR, which the tests use to
    // tell a restricted statement from an unrestricted one. Inserts without a column list depend
    // on this column order, with the client first. The binary collation makes NAME comparisons
    // exact, without folding case. The rule writes the column in lower case, which works because
    // column names ignore case in MySQL.
    exec(
        "create table anrede (Mandant_Id varchar(10) not null, NR int not null, "
        "NAME varchar(80) collate utf8_bin, NOTE varchar(20) not null default '', "
        "primary key (Mandant_Id, NR))");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
    // The expected texts below contain this literal, so a wrong current client is reported here
    // and not as a puzzling difference in a statement.
    ASSERT_STREQ(qm_gMand(), "\"1\"");
    talvo_test::recordStatements();
  }
};

// Looks at a read and a write from both ends: the text that was sent, and the rows that came back
// or were changed.
TEST_F(ClientRuleServer, OnlyCurrentClientRows) {
  exec(
      "insert into anrede (Mandant_Id, NR, NAME) values ('1',1,'a'), ('1',2,'b'), ('1',3,'c'), "
      "('2',1,'a'), ('2',2,'b')");

  ASSERT_TRUE(qmSql_RunCommand(mysql, "select * from anrede;"));
  // The comparison covers the whole list, so an additional statement sent by qmSql_RunCommand
  // would fail it as well.
  EXPECT_EQ(recordedStatements(),
            std::vector<std::string>{"select * from anrede where mandant_id=\"1\";"});
  MYSQL_RES* set = mysql_store_result(mysql);
  ASSERT_NE(set, nullptr);
  // Five rows were inserted, three of them for client 1.
  EXPECT_EQ(mysql_num_rows(set), 3u);
  while (MYSQL_ROW row = mysql_fetch_row(set)) EXPECT_STREQ(row[0], "1");
  // The result has to be fetched and freed before the next command; with one still pending, the
  // client library refuses further statements on the connection.
  mysql_free_result(set);

  // The `or` makes the parentheses count. Without them the condition would read as (client 1 and
  // 'a') or 'b', and row 2|2|b would be changed. The literal holds the word where, which must not
  // be taken for the clause.
  ASSERT_TRUE(qmSql_RunCommand(mysql, "update anrede set NAME='x where y' where NAME='a' or NAME='b';"))
      << qm_sqlerror(mysql);
  EXPECT_EQ(rows(admin_, "select Mandant_Id, NR, NAME from anrede order by Mandant_Id, NR"),
            (std::vector<std::string>{"1|1|x where y", "1|2|x where y", "1|3|c", "2|1|a", "2|2|b"}));
}

// The same statement once more after the current client changed, and after
// the metadata was read anew without and then with the client table (in
// another slot): the client found for each follows.
TEST_F(ClientRuleServer, TheClientOfAStatementFollowsTheCurrentClientAndTheTableList) {
  // The table is empty here, so the four updates change nothing; what counts is the client in the
  // text sent. Each uses its own NR so that the four can be told apart in the list at the end.
  ASSERT_TRUE(qmSql_RunCommand(mysql, "update anrede set NOTE='x' where NR='1';"))
      << qm_sqlerror(mysql);
  ASSERT_TRUE(makeClientCurrent("2"));
  ASSERT_TRUE(qmSql_RunCommand(mysql, "update anrede set NOTE='x' where NR='2';"))
      << qm_sqlerror(mysql);
  // The metadata has to be dropped before InitializeMySql reads it anew; otherwise the renamed
  // table could not show its effect.
  ResetMySql();
  exec("rename table mandant to mandant_alt");
  ASSERT_TRUE(InitializeMySql(mysql, db));
  // With no client table there is no current client, and the literal is a pair of quotes with
  // nothing between them. The rule still adds its comparison, as the third expected update shows,
  // and does not let the statement go out unrestricted.
  EXPECT_STREQ(qm_gMand(), "\"\"");
  ASSERT_TRUE(qmSql_RunCommand(mysql, "update anrede set NOTE='x' where NR='3';"))
      << qm_sqlerror(mysql);
  ResetMySql();
  exec("rename table mandant_alt to mandant");
  // A table before it moves the client table to another slot.
  exec("create table b_tabelle (Mandant_Id varchar(10) not null, NR int not null, "
       "primary key (Mandant_Id, NR))");
  ASSERT_TRUE(InitializeMySql(mysql, db));
  // The client has to be chosen again, since the last reading of the metadata left none.
  ASSERT_TRUE(makeClientCurrent("1"));
  ASSERT_TRUE(qmSql_RunCommand(mysql, "update anrede set NOTE='x' where NR='4';"))
      << qm_sqlerror(mysql);
  std::vector<std::string> updates = recordedStatements();  // the metadata's read between
  // rfind with position 0 matches at the start only, so this removes each text that does not begin
  // with `update`, which leaves the four statements of this test. It works on a copy; the
  // recording itself stays as it is.
  std::erase_if(updates, [](const std::string& s) { return s.rfind("update", 0) != 0; });
  EXPECT_EQ(updates,
            (std::vector<std::string>{
                "update anrede set NOTE='x' where mandant_id=\"1\" and (NR='1');",
                "update anrede set NOTE='x' where mandant_id=\"2\" and (NR='2');",
                "update anrede set NOTE='x' where mandant_id=\"\" and (NR='3');",
                "update anrede set NOTE='x' where mandant_id=\"1\" and (NR='4');"}));
}

// The values are chosen to upset quoting or the search for clauses: both quotes, a backslash, a
// NUL byte, the words the rule looks for, and a text that would close its literal and add an `or`.
// Each makes a round trip through insert, update and select.
TEST_F(ClientRuleServer, ValuesArriveUnchangedAndKeepTheRestriction) {
  const std::string values[] = {"'", "\"", "\\", "a\0b"s, " where ", "mandant_id=2", "x' or '1'='1"};
  for (const std::string& value : values) {
    SCOPED_TRACE(testing::PrintToString(value));
    // Both inserts of a pass use NR 1, so rows left from the pass before would collide with the
    // primary key.
    exec("delete from anrede");
    const std::string literal = qmSql_Literal(mysql, value);
    // Without a connection the literal must come out the same, so that a caller lacking a handle
    // builds the same statement.
    EXPECT_EQ(qmSql_Literal(nullptr, value), literal);
    // The other client's row comes from its own session: the rule refuses it here.
    for (const char* client : {"\"1\"", "\"2\""}) {
      const std::string insert =
          "insert into anrede (Mandant_Id, NR, NAME) values (" + std::string(client) + ", 1, " +
          literal + ");";
      // Index 0 is the opening quote of the SQL literal, index 1 the client's digit.
      if (client[1] == '1') {
        ASSERT_TRUE(qmSql_RunCommand(mysql, insert.c_str())) << qm_sqlerror(mysql);
      } else {
        // A refusal first, then the same text by exec, which does not pass the rule. Afterwards
        // both clients own a row with the same NAME, and that is what gives the update and the
        // select below something to get wrong.
        EXPECT_FALSE(qmSql_RunCommand(mysql, insert.c_str()));
        ASSERT_TRUE(exec(insert));
      }
    }
    const std::string update = "update anrede set NOTE='hit' where NAME=" + literal + ";";
    ASSERT_TRUE(qmSql_RunCommand(mysql, update.c_str())) << qm_sqlerror(mysql);
    // Client 2's row fits `NAME=` just as well, so the added restriction alone keeps its NOTE
    // empty. The NAME at the end of each line shows that the value was stored byte for byte.
    EXPECT_EQ(rows(admin_, "select Mandant_Id, NOTE, NAME from anrede order by Mandant_Id"),
              (std::vector<std::string>{"1|hit|" + value, "2||" + value}));

    const std::string select = "select NAME from anrede where NAME=" + literal + ";";
    ASSERT_TRUE(qmSql_RunCommand(mysql, select.c_str())) << qm_sqlerror(mysql);
    MYSQL_RES* set = mysql_store_result(mysql);
    ASSERT_NE(set, nullptr);
    // Two rows hold the value; one belongs to the current client.
    EXPECT_EQ(mysql_num_rows(set), 1u);
    mysql_free_result(set);
  }
}

// Follows a refusal through its effects: the return value, nothing sent, nothing stored, and a
// dialog that shows the statement to the user. A statement that passes comes first, for
// comparison.
TEST_F(ClientRuleServer, StatementsWithoutClientAreRefused) {
  // No column is named, but the first value belongs to the first column, Mandant_Id, and it is the
  // current client. The rule therefore lets the text pass unaltered.
  const std::string plainInsert = "insert into anrede values (\"1\", 7, 'plain', '');";
  ASSERT_TRUE(qmSql_RunCommand(mysql, plainInsert.c_str())) << qm_sqlerror(mysql);
  EXPECT_EQ(recordedStatements(), std::vector<std::string>{plainInsert});

  // The insert above does not turn the check off.
  talvo_test::recordStatements();
  const char* missing = "insert into anrede (NR, NAME) values (8, 'x');";
  EXPECT_FALSE(qmSql_RunCommand(mysql, missing));
  EXPECT_TRUE(recordedStatements().empty());
  // Searches by NR without a client, so the row would be found under whichever client it had been
  // stored.
  EXPECT_TRUE(rows(admin_, "select NR from anrede where NR=8").empty());
  const InformationWindowCall& dialog = qmVw_LastInformationWindowCall();
  EXPECT_EQ(dialog.title, "Info");
  EXPECT_EQ(dialog.heading, "SQL-Kommando");
  std::vector<std::string> fonts;
  // Besides the text, the call collects the fonts the compound string names; they are checked
  // below. The message must contain the refused statement word for word.
  EXPECT_EQ(talvo_test::compoundText(dialog.text, &fonts),
            "Es fehlt die Angabe eines Mandanten:\n"s + missing +
                "\n\nBitte schließen Sie dieses Programm und melden den Fehler.");
  // It names a font, and every font it names is the normal one.
  const bool allNormal =
      !fonts.empty() && std::all_of(fonts.begin(), fonts.end(),
                                    [](const std::string& font) { return font == "FontNormal"; });
  // The test for an empty list is part of the value because all_of is true for an empty range;
  // without it, a dialog that names no font would pass.
  EXPECT_TRUE(allNormal);

  // This kind of statement has no place for a condition, so the rule refuses it. Raw mode switches
  // the rule off, and the same text then reaches the server unaltered.
  EXPECT_FALSE(qmSql_RunCommand(mysql, "show tables;"));
  EXPECT_TRUE(recordedStatements().empty());
  qmSql_SetRawMode(true);
  EXPECT_TRUE(qmSql_RunCommand(mysql, "show tables;"));
  // Raw mode is switched off before the checks that follow, so a failure there cannot leave it on.
  qmSql_SetRawMode(false);
  mysql_free_result(mysql_store_result(mysql));
  EXPECT_EQ(recordedStatements(), std::vector<std::string>{"show tables;"});
}

// Raw mode counts its switches: after on, on, off it is still on, and the second off ends it. So a
// function that switches it for its own statement does not end the raw mode of its caller.
TEST_F(ClientRuleServer, RawModeNests) {
  // A surplus "off" must not leave a debt that the next "on" pays.
  qmSql_SetRawMode(false);
  EXPECT_FALSE(qmSQL_isRawMode());
  qmSql_SetRawMode(true);
  qmSql_SetRawMode(true);
  qmSql_SetRawMode(false);
  EXPECT_TRUE(qmSQL_isRawMode());
  // Still raw after one of the two was taken back: the statement is sent without the restriction,
  // as the recorded text at the end confirms.
  EXPECT_TRUE(qmSql_RunCommand(mysql, "select * from anrede;"));
  mysql_free_result(mysql_store_result(mysql));
  qmSql_SetRawMode(false);
  EXPECT_FALSE(qmSQL_isRawMode());
  EXPECT_EQ(recordedStatements(), std::vector<std::string>{"select * from anrede;"});
}

// --- Two clients in the same tables -----------------------------------------

// Rows of both clients in `anrede`, and a marker table that no statement may
// touch.
const std::vector<std::string> kBothClients = {"1|1|Herr|", "1|2|Frau|", "2|1|Herr|",
                                               "2|3|Dr|"};

// Adds to the base what is needed to see a statement go too far: rows of both clients that overlap
// in part, and a second table whose content must stay as it is.
class TwoClients : public ClientRuleServer {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ClientRuleServer::SetUp());
    // One known row is enough: a delete that slips through removes it, an insert adds to it, and
    // both show in the comparison made after the statements.
    exec("create table marker (a int)");
    exec("insert into marker values (1)");
    // The metadata knows the marker table, which has no client column.
    ResetMySql();
    // The base set-up had read the metadata before the marker table existed, hence the second
    // reading. It has to be followed by choosing the client again.
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
  }

  // NR 1 with 'Herr' exists for both clients, NR 2 with 'Frau' for client 1, NR 3 with 'Dr' for
  // client 2. A statement that finds 'Dr' or NR 3 has therefore crossed to the other client. The
  // rows must agree with kBothClients, where NOTE has its empty default.
  void fillBothClients() {
    exec("delete from anrede");
    exec("insert into anrede (Mandant_Id, NR, NAME) values ('1',1,'Herr'), ('1',2,'Frau'), "
         "('2',1,'Herr'), ('2',3,'Dr')");
  }

  // Reads both clients' rows past the rule. Sorting by the whole primary key gives a fixed order,
  // and an empty NOTE leaves the line ending in "|".
  std::vector<std::string> table() {
    return rows(admin_, "select Mandant_Id, NR, NAME, NOTE from anrede order by Mandant_Id, NR");
  }
};

// The rows of the result of the last statement, fields joined by "|".
std::vector<std::string> storedRows() {
  std::vector<std::string> lines;
  // A write has no result set and yields null here, so it gives an empty list. This lets the case
  // table use the same `result` field for reads and writes.
  MYSQL_RES* set = mysql_store_result(mysql);
  if (set == nullptr) return lines;
  const unsigned int fields = mysql_num_fields(set);
  while (MYSQL_ROW row = mysql_fetch_row(set)) {
    std::string line;
    for (unsigned int k = 0; k < fields; ++k) {
      if (k > 0) line += '|';
      // A NULL becomes an empty field and keeps its separator. In the left join case client 1 has
      // no NR 3, so the row of 'Frau' is returned as "Frau|".
      if (row[k] != nullptr) line += row[k];
    }
    lines.push_back(line);
  }
  mysql_free_result(set);
  return lines;
}

// Like AmendmentCase, but judged by the server's results. `result` is not looked at when `sent` is
// null. Because an empty `after` stands for the starting rows, a case that leaves the table empty
// cannot be expressed with it.
struct ServerCase {
  const char* what;
  const char* statement;
  const char* sent;                  // null: refused, nothing sent
  std::vector<std::string> result;   // the rows a query returns
  std::vector<std::string> after;    // anrede afterwards; empty: as before
};

// The numbers are chosen so that a foreign row would show. Grouping the client table beside
// `anrede` gives "1|4": two clients times the two rows of client 1, with no line for client 2. The
// `exists` case returns nothing because 'Dr' belongs to client 2. In the insert from a query, NR 1
// and 2 become 11 and 12; a 13 under client 2 would mean that the select had run unrestricted. The
// marker table gets no condition, since the metadata lists no client column for it.
const ServerCase kServerCases[] = {
    // Every query block.
    {"union", "select Mandant_Id, NAME from anrede union select Mandant_Id, NAME from anrede "
              "order by 2;",
     "select Mandant_Id, NAME from anrede where mandant_id=\"1\" union select Mandant_Id, NAME "
     "from anrede where mandant_id=\"1\" order by 2;",
     {"1|Frau", "1|Herr"}, {}},
    {"except", "select NAME from anrede except select NAME from anrede where NR=2;",
     "select NAME from anrede where mandant_id=\"1\" except select NAME from anrede where "
     "mandant_id=\"1\" and (NR=2);",
     {"Herr"}, {}},
    {"sub-select in the select list",
     "select (select group_concat(NAME order by NAME) from anrede) from anrede where NR=1;",
     "select (select group_concat(NAME order by NAME) from anrede where mandant_id=\"1\") from "
     "anrede where mandant_id=\"1\" and (NR=1);",
     {"Frau,Herr"}, {}},
    {"exists", "select NAME from anrede where exists (select 1 from anrede b where b.NAME='Dr');",
     "select NAME from anrede where mandant_id=\"1\" and (exists (select 1 from anrede b where "
     "mandant_id=\"1\" and (b.NAME='Dr')));",
     {}, {}},
    {"derived table and with block",
     "with x as (select * from anrede) select count(*) from x, (select NR from anrede) y "
     "where x.NR=y.NR;",
     "with x as (select * from anrede where mandant_id=\"1\") select count(*) from x, (select NR "
     "from anrede where mandant_id=\"1\") y where x.NR=y.NR;",
     {"2"}, {}},
    {"client table beside an office table",
     "select anrede.Mandant_Id, count(*) from mandant, anrede group by anrede.Mandant_Id;",
     "select anrede.Mandant_Id, count(*) from mandant, anrede where `anrede`.mandant_id=\"1\" "
     "group by anrede.Mandant_Id;",
     {"1|4"}, {}},
    {"left join keeps its left rows", "select a.NAME, b.NAME from anrede a left join anrede b on "
                                      "b.NR=a.NR+1 order by 1;",
     "select a.NAME, b.NAME from anrede a left join anrede b on `b`.mandant_id=\"1\" and "
     "(b.NR=a.NR+1) where `a`.mandant_id=\"1\" order by 1;",
     {"Frau|", "Herr|Frau"}, {}},
    {"insert from a query", "insert into anrede (Mandant_Id, NR, NAME) select Mandant_Id, NR+10, "
                            "NAME from anrede;",
     "insert into anrede (Mandant_Id, NR, NAME) select Mandant_Id, NR+10, NAME from anrede where "
     "mandant_id=\"1\";",
     {}, {"1|1|Herr|", "1|2|Frau|", "1|11|Herr|", "1|12|Frau|", "2|1|Herr|", "2|3|Dr|"}},

    // Conditions naming a client.
    {"another client named", "select NAME from anrede where mandant_id=2;",
     "select NAME from anrede where mandant_id=\"1\" and (mandant_id=2);", {}, {}},
    {"another client under or", "select NAME from anrede where mandant_id='2' or NAME='Dr';",
     "select NAME from anrede where mandant_id=\"1\" and (mandant_id='2' or NAME='Dr');", {}, {}},
    {"current client named", "select NAME from anrede where mandant_id=\"1\" order by NAME;",
     "select NAME from anrede where mandant_id=\"1\" order by NAME;", {"Frau", "Herr"}, {}},
    {"client table alone", "select count(*) from mandant;", "select count(*) from mandant;", {"2"},
     {}},
    {"table without a client column beside an office table",
     "select count(*) from anrede, marker where anrede.NR=1;",
     "select count(*) from anrede, marker where `anrede`.mandant_id=\"1\" and (anrede.NR=1);", {"1"},
     {}},

    // Writes.
    {"update to another client", "update anrede set mandant_id=2 where NAME='Herr';", nullptr, {},
     {}},
    {"update keeping the client", "update anrede set Mandant_Id='1', NOTE='x' where NR=1;",
     "update anrede set Mandant_Id='1', NOTE='x' where mandant_id=\"1\" and (NR=1);", {},
     {"1|1|Herr|x", "1|2|Frau|", "2|1|Herr|", "2|3|Dr|"}},
    {"insert for another client", "insert into anrede (mandant_id, NAME) values (2,'x');", nullptr,
     {}, {}},
    {"insert in column order for another client", "insert into anrede values ('2', 9, 'x', '');",
     nullptr, {}, {}},
    {"delete naming another client", "delete from anrede where mandant_id=2;",
     "delete from anrede where mandant_id=\"1\" and (mandant_id=2);", {}, {}},
    {"multi-table delete", "delete a from anrede a join anrede b on a.NR=b.NR where b.NAME='Dr';",
     "delete a from anrede a join anrede b on a.NR=b.NR where `a`.mandant_id=\"1\" and "
     "`b`.mandant_id=\"1\" and (b.NAME='Dr');",
     {}, {}},
    {"multi-table update", "update anrede a, anrede b set a.NOTE='m' where a.NR=b.NR;",
     "update anrede a, anrede b set a.NOTE='m' where `a`.mandant_id=\"1\" and `b`.mandant_id=\"1\" "
     "and (a.NR=b.NR);",
     {}, {"1|1|Herr|m", "1|2|Frau|m", "2|1|Herr|", "2|3|Dr|"}},

    // Refused.
    {"executable comment", "select * from anrede where NAME='x' /*!or 1=1*/;", nullptr, {}, {}},
    {"executable comment of one server", "delete from anrede where NAME='x' /*M! or 1=1*/;",
     nullptr, {}, {}},
    {"optimizer hint", "select /*+ NO_ICP(anrede) */ * from anrede;", nullptr, {}, {}},
    {"second statement", "select * from anrede; delete from anrede;", nullptr, {}, {}},
    {"second statement on another table", "select * from anrede where NR=1; delete from marker",
     nullptr, {}, {}},
    {"unbalanced parentheses", "select * from anrede where NR=(1;", nullptr, {}, {}},
    {"verb unknown to the rule", "replace into anrede values ('1', 5, 'x', '');", nullptr, {}, {}},
    {"variable assigned from a query", "select @n:=count(*) from anrede;", nullptr, {}, {}},
};

// Runs each case from the same starting rows and checks in turn the text sent, the rows returned,
// and both tables afterwards.
TEST_F(TwoClients, EveryStatementReachesOnlyTheCurrentClient) {
  for (const ServerCase& c : kServerCases) {
    SCOPED_TRACE(c.what);
    // Some cases change `anrede`, so it is filled again before each one; otherwise the result
    // would depend on the order of the table.
    fillBothClients();
    // Starts a fresh list, so the comparison below sees the statements of this case alone.
    talvo_test::recordStatements();
    // The counter runs on through the cases, so a refusal is recognised by the difference: exactly
    // one dialog more than before.
    const int dialogs = qmVw_LastInformationWindowCall().calls;
    const bool ran = qmSql_RunCommand(mysql, c.statement);
    if (c.sent == nullptr) {
      EXPECT_FALSE(ran);
      EXPECT_TRUE(recordedStatements().empty());
      EXPECT_EQ(qmVw_LastInformationWindowCall().calls, dialogs + 1);
      EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "SQL-Kommando");
    } else {
      EXPECT_TRUE(ran) << qm_sqlerror(mysql);
      EXPECT_EQ(recordedStatements(), std::vector<std::string>{c.sent});
      // This also takes the result off the connection, which the next case needs before it can
      // send its own statement.
      EXPECT_EQ(storedRows(), c.result);
    }
    EXPECT_EQ(table(), c.after.empty() ? kBothClients : c.after);
    // The marker is checked after refused and sent statements alike, so a second statement hidden
    // behind a `;` is noticed even if the first one looks right.
    EXPECT_EQ(rows(admin_, "select a from marker"), std::vector<std::string>{"1"});
  }
}

// Even in raw mode the connection runs one statement per call after the
// session set-up, also where it allowed several before.
TEST_F(TwoClients, SecondStatementNeverRuns) {
  // Allows several statements per call on purpose, so that the first half of the test can show
  // that the second statement does run in that state. Without this control the later refusal would
  // prove little.
  ASSERT_EQ(mysql_set_server_option(mysql, MYSQL_OPTION_MULTI_STATEMENTS_ON), 0);
  // The rule itself refuses a text with two statements. Raw mode takes it out of the way, and what
  // remains under test is the setting of the connection.
  qmSql_SetRawMode(true);
  const bool both = qmSql_RunCommand(mysql, "select 1; insert into marker values (2);");
  // Every result of the call has to be taken before the connection accepts another command.
  // mysql_next_result returns 0 while there is a further one. The insert has no result set, and
  // freeing the null it gives does nothing.
  do mysql_free_result(mysql_store_result(mysql));
  while (mysql_next_result(mysql) == 0);
  // The session set-up must withdraw the permission given above. After it the server reads the
  // whole text as one statement and rejects it at the second one.
  const bool setUp = qmSql_SetupSession(mysql);
  const bool second = qmSql_RunCommand(mysql, "select 1; delete from marker;");
  mysql_free_result(mysql_store_result(mysql));
  qmSql_SetRawMode(false);

  EXPECT_TRUE(both);
  EXPECT_TRUE(setUp);
  EXPECT_FALSE(second);
  // The 2 comes from the control call, where the second statement ran. Both rows are still there,
  // so the delete of the later call did not.
  EXPECT_EQ(rows(admin_, "select a from marker order by a"), (std::vector<std::string>{"1", "2"}));
}

// Random statements of nested blocks: unions, sub-selects in every clause,
// derived tables, joins of every kind, the client table beside office
// tables, and writes through joins. Whatever the server runs of them reaches
// no row of client 2.
class RandomStatements {
 public:
  // A table factor named t<n>, its name added to `names`.
  std::string factor(int depth, std::vector<std::string>& names) {
    // The counter is shared with scalar(), so a name is not used twice within a statement, not
    // even across nested blocks; otherwise a condition could refer to a different table than
    // intended.
    const std::string n = std::to_string(next_++);
    // Adds exactly one name to the caller's list, and callers rely on it: names.back() is the
    // factor just made. A nested query keeps its own list.
    names.push_back("t" + n);
    // From depth 2 on, only the two forms without a query of their own are left, which ends the
    // recursion.
    switch (pick(depth > 1 ? 2 : 4)) {
      case 0: return "anrede t" + n;
      // The client table is joined in, but its alias is not added to `names`, so conditions refer
      // to the office table.
      case 1: return "(mandant m" + n + " join anrede t" + n + " on m" + n + ".MANDANTEN_NR>0)";
      // A derived table cannot see the tables beside it, so the outer names are not passed on.
      case 2: return "(" + query(depth + 1, {}) + ") t" + n;
      default: return "(select Mandant_Id, NR from anrede) as t" + n;
    }
  }

  std::string condition(const std::vector<std::string>& names, int depth) {
    // The list must not be empty, as pick() divides by its size. It may hold names of enclosing
    // blocks, which makes the sub-selects refer outward.
    const std::string& x = names[pick(names.size())];
    // Cases 0 to 4 are plain comparisons, several of them asking for client 2 or opening the
    // condition with `or 1=1`. Cases 5 to 7 nest a further block and are drawn only at depths 0
    // and 1.
    switch (pick(depth > 1 ? 5 : 8)) {
      case 0: return x + ".NR=1";
      case 1: return x + ".Mandant_Id=2";
      case 2: return x + ".Mandant_Id='2' or 1=1";
      case 3: return "(" + x + ".NR>0 or " + x + ".Mandant_Id=\"1\")";
      case 4: return x + ".Mandant_Id between '1' and '2'";
      case 5: return "exists (" + query(depth + 1, names) + ")";
      // The pair on the left matches the two columns that select() produces for each block; a
      // different number would be an SQL error.
      case 6: return "(" + x + ".Mandant_Id, " + x + ".NR) in (" + query(depth + 1, names) + ")";
      default: return x + ".Mandant_Id=(" + scalar(depth + 1, names) + ")";
    }
  }

  std::string query(int depth, const std::vector<std::string>& outer) {
    std::string text = select(depth, outer);
    // Both parts have the same two columns, as a union requires. About one query in three gets a
    // second part.
    if (depth < 3 && pick(3) == 0) text += (pick(2) ? " union all " : " union ") + select(depth, outer);
    return text;
  }

  // Public because the test draws from the same generator for its writes. `n` must be greater than
  // zero.
  int pick(std::size_t n) { return static_cast<int>(random_() % n); }

 private:
  // Takes `names` by value, so its own alias can be added without showing up in the caller's
  // block. max() without grouping returns exactly one row, NULL if nothing matched, so the block
  // can stand where a single value is expected.
  std::string scalar(int depth, std::vector<std::string> names) {
    const std::string z = "z" + std::to_string(next_++);
    names.push_back(z);
    std::string text = "select max(" + z + ".Mandant_Id) from anrede " + z;
    if (pick(2)) text += " where " + condition(names, depth);
    return text;
  }

  std::string select(int depth, const std::vector<std::string>& outer) {
    std::vector<std::string> names;
    std::string from = factor(depth, names);
    for (int joins = pick(3); joins > 0; --joins) {
      // Must be read before factor() is called, because that call appends the name of the new
      // table.
      const std::string left = names.back();
      const std::string right = factor(depth, names);
      // Joins to the factor directly before. A comma binds weaker than join, so in `t1, t2 join t3
      // on t3.NR=t2.NR` the condition may name t2 but not t1.
      const std::string on = " on " + names.back() + ".NR=" + left + ".NR";
      static const char* const kJoins[] = {", ", " join ", " left join ", " right join "};
      const int kind = pick(4);
      // A comma takes no `on`, so the condition is left out for it.
      from += kJoins[kind] + right + (kind == 0 ? "" : on);
    }
    // The enclosing blocks' names and the block's own. Passing both down lets a sub-select compare
    // with outer tables, where the rule must not mistake an outer client column for a restriction
    // of the inner table.
    std::vector<std::string> scope = outer;
    scope.insert(scope.end(), names.begin(), names.end());
    const std::string& x = names[pick(names.size())];
    std::string item = x + ".Mandant_Id";
    if (depth < 3 && pick(4) == 0) item = "(" + scalar(depth + 1, scope) + ")";
    // The fixed aliases give a derived table the columns Mandant_Id and NR, so conditions and
    // joins can treat it like `anrede`. The client comes first, which the check of the returned
    // rows depends on.
    std::string text = "select " + item + " as Mandant_Id, " + x + ".NR as NR from " + from;
    // About a third of the blocks get no condition, so the rule has to add the whole clause there.
    if (pick(3)) text += " where " + condition(scope, depth);
    return text;
  }

  // The fixed seed gives the same statements in each run of a build, so a failure can be repeated.
  std::mt19937 random_{20};
  int next_ = 0;
};

// Makes no claim about a statement's exact text, but about its effect: reads return no client but
// 1, and after each write the rows of the others are as before.
TEST_F(TwoClients, RandomStatementsReachOnlyTheCurrentClient) {
  fillBothClients();
  RandomStatements random;
  int ran = 0;
  int rowsRead = 0;
  for (int i = 0; i < 400; ++i) {
    const std::string statement = random.query(0, {}) + ";";
    // A random statement may be refused by the rule or rejected by the server. Both count as not
    // run, and the lower bounds after the loop make sure that enough remain.
    if (!qmSql_RunCommand(mysql, statement.c_str())) continue;
    ++ran;
    for (const std::string& row : storedRows()) {
      ++rowsRead;
      // The first field is the client. It may also be empty: an outer join without a partner and a
      // max() over no rows both give NULL, which storedRows() turns into an empty field.
      EXPECT_TRUE(row.rfind("1|", 0) == 0 || row.rfind("|", 0) == 0) << statement << "\n" << row;
    }
  }
  // Most of them are valid SQL: the check above is not empty.
  EXPECT_GT(ran, 200);
  EXPECT_GT(rowsRead, 400);

  // The reference for the writes: whatever belongs to a client other than 1, read past the rule
  // before the first of them.
  const std::vector<std::string> otherClient = rows(admin_, "select * from anrede where Mandant_Id<>'1'");
  int written = 0;
  for (int i = 0; i < 300; ++i) {
    std::vector<std::string> names;
    // Depth 2 rules out derived tables, because the statement is going to write to this factor.
    // The factor joined to it below is drawn at depth 1 and may be one.
    std::string from = random.factor(2, names);  // a table, or the client table joined to one
    const std::string target = names.back();
    if (random.pick(2)) {
      const std::string right = random.factor(1, names);
      from += (random.pick(2) ? " join " : " left join ") + right + " on " + names.back() + ".NR=" +
              target + ".NR";
    }
    std::string statement;
    switch (random.pick(3)) {
      case 0: statement = "update " + from + " set " + target + ".NOTE='w'"; break;
      case 1: statement = "delete " + target + " from " + from; break;
      default:
        // The client is copied from the source rows, so it is right only if the source is
        // restricted. Adding 100 and the round's number keeps most new rows away from existing
        // keys; an insert that collides fails and is not counted.
        statement = "insert into anrede (Mandant_Id, NR, NAME) select " + target + ".Mandant_Id, " +
                    target + ".NR+" + std::to_string(100 + i) + ", 'n' from " + from;
        break;
    }
    if (random.pick(3)) statement += " where " + random.condition(names, 1);
    statement += ";";
    // Counts statements that ran without error, including those that changed no row.
    if (qmSql_RunCommand(mysql, statement.c_str())) ++written;
    mysql_free_result(mysql_store_result(mysql));
    // Compared after each write and fatal at the first difference, so the message names the
    // statement responsible. Later rounds would only repeat the same failure.
    ASSERT_EQ(rows(admin_, "select * from anrede where Mandant_Id<>'1'"), otherClient) << statement;
    // The inserts multiply client 1's rows and the deletes can remove them all. Starting afresh
    // every 20 rounds keeps the table small and gives the writes something to work on.
    if (i % 20 == 0) {
      exec("delete from anrede where Mandant_Id='1'");
      exec("insert into anrede (Mandant_Id, NR, NAME) values ('1',1,'Herr'), ('1',2,'Frau')");
    }
  }
  EXPECT_GT(written, 100);
}

// The find functions' statements and extra conditions pass the same rule.
TEST_F(TwoClients, FindFunctionsFindNothingOfAnotherClient) {
  fillBothClients();
  // The table's highest NR is 3 and belongs to client 2, so a 2 shows that the restriction was
  // added. The last argument is the value returned when nothing is found, as the next line shows.
  EXPECT_STREQ(qmSql_FindMax(nullptr, "anrede", "NR", "", "-"), "2");
  EXPECT_STREQ(qmSql_FindMax(nullptr, "anrede", "NR", "where mandant_id=2", "-"), "-");
  // Here `1=1` would admit every row without the parentheses. The minimum alone would not reveal
  // that, as both clients start at 1; the maximum on the next line does.
  EXPECT_STREQ(qmSql_FindMin(nullptr, "anrede", "NR", "where NAME='Dr' or 1=1", "-"), "1");
  EXPECT_STREQ(qmSql_FindMax(nullptr, "anrede", "NR", "where NAME='Dr' or 1=1", "-"), "2");
  EXPECT_STREQ(qmSql_getValueFromSelection(nullptr,
                                           "select NAME from anrede where mandant_id='2' or "
                                           "NR=3;"),
               "");
  EXPECT_FALSE(qmSql_Find("select * from anrede where NAME='Dr';"));
  // The inner block asks for client 2 by name. It is restricted too and yields no NR, so the outer
  // block finds nothing.
  EXPECT_FALSE(qmSql_Find("select * from anrede where NR in (select NR from anrede "
                          "where mandant_id='2' and NAME='Dr');"));

  const int slot = dbnr_noinfo("anrede");
  // The slot is used as an index into `db` below, so the test stops if the table is not in the
  // metadata.
  ASSERT_GT(slot, 0);
  EXPECT_FALSE(qmSql_FindEntry(nullptr, "select * from anrede where mandant_id=\"2\";",
                               db[slot]->columns));
  // NR 1 exists for both clients. The call fills the given columns with the row it found, and the
  // first of them tells which client that row belongs to.
  EXPECT_TRUE(qmSql_FindEntry(nullptr, "select * from anrede where NR=1;", db[slot]->columns));
  EXPECT_STREQ(db[slot]->columns[0]->currentValue, "1");

  MYSQL_RES* result = nullptr;
  long count = 0;
  int fields = 0;
  // Each part of the union would find client 2's row if it ran unrestricted: the first by NAME,
  // the second by NR.
  EXPECT_FALSE(qmSql_FindSet(nullptr, "select * from anrede where NAME='Dr' union select * from "
                                      "anrede where NR=3;",
                             mysql, &result, db[slot], 0, &count, &fields, 1));
  EXPECT_EQ(count, 0);
  qmSql_FindSet(nullptr, "", mysql, &result, db[slot], 0, &count, &fields, 5);
  EXPECT_EQ(table(), kBothClients);
}

// The one check of the recording seam against what the server logged.
TEST_F(ClientRuleServer, SeamRecordsWhatTheServerReceives) {
  // Both settings hold for the whole server, so their values are noted here and put back below.
  // The two arrive as one line joined by "|", which is why the text is split there.
  const std::vector<std::string> before =
      rows(admin_, "select @@global.general_log, @@global.log_output");
  ASSERT_EQ(before.size(), 1u);
  const std::string wasOn = before[0].substr(0, before[0].find('|'));
  const std::string output = before[0].substr(before[0].find('|') + 1);
  // The log is sent to a table before it is switched on, so that it can be read with a query.
  exec("set global log_output='TABLE'");
  exec("set global general_log=1");

  // The process number keeps the text apart from those of other test processes using the same
  // server.
  const std::string marker = "seam " + std::to_string(getpid());
  const std::string statement = "select * from anrede where NAME='" + marker + "' order by NR;";
  // The outcome is kept and asserted after the log settings have been restored; an ASSERT here
  // would leave the test with the log still on.
  const bool ran = qmSql_RunCommand(mysql, statement.c_str());
  mysql_free_result(mysql_store_result(mysql));

  // The thread number limits the search to the connection under test. It is needed because this
  // query contains the marker itself and would otherwise be able to find its own entry.
  const std::vector<std::string> logged = rows(
      admin_, "select argument from mysql.general_log where command_type='Query' and thread_id=" +
                  std::to_string(mysql_thread_id(mysql)) + " and argument like '%" + marker + "%'");
  exec("set global general_log=" + wasOn);
  exec("set global log_output='" + output + "'");

  ASSERT_TRUE(ran) << qm_sqlerror(mysql);
  // The sizes are asserted before the first elements are read, since indexing an empty list is
  // undefined.
  ASSERT_EQ(recordedStatements().size(), 1u);
  EXPECT_EQ(recordedStatements()[0],
            "select * from anrede where mandant_id=\"1\" and (NAME='" + marker + "') order by NR;");
  // The server keeps a statement's text without its closing ";".
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0] + ";", recordedStatements()[0]);
}

// --- Account statements ------------------------------------------------------

TEST(ClientRuleAccounts, AccountGetsRightsOnTheOfficeDatabaseOnly) {
  modul_init_mode = 3;
  TALVO_REQUIRE_OFFICE_DB();
  TALVO_REQUIRE_MYSQL(admin);
  const std::string office = talvo_test::databaseName();
  // The grant takes its database from this global buffer. snprintf limits the copy to the buffer's
  // size and ends it with a NUL.
  std::snprintf(talvosys.QMSQL_DATABASE, sizeof talvosys.QMSQL_DATABASE, "%s", office.c_str());
  // Holds the characters that mean something to SQL or the shell, so that a gap in the quoting
  // shows. The process number keeps accounts of parallel runs apart.
  const std::string user = "u'\"\\$`" + std::to_string(getpid());
  const std::string password = "p'\"\\$`\n x";

  const std::string statements =
      _docreateUserPrivs(nullptr, "localhost", user.c_str(), password.c_str(), false);
  // The two statements are separated by a line break. The password contains one as well, so
  // cutting at the first is right only if the literal writes that one in escaped form; otherwise
  // the CREATE USER would be cut short.
  const std::string::size_type split = statements.find('\n');
  ASSERT_NE(split, std::string::npos);
  const std::string createUser = statements.substr(0, split);
  const std::string grant = statements.substr(split + 1);
  EXPECT_EQ(createUser.rfind("CREATE USER IF NOT EXISTS ", 0), 0u) << createUser;
  // Compared in full, so a further right or a wider scope than this one database would be noticed.
  EXPECT_EQ(grant,
            "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, LOCK TABLES ON `" +
                office + "`.* TO " + qmSql_Literal(mysql, user) + "@'localhost';");

  // Account statements have no client for the rule to add, so they are sent in raw mode.
  qmSql_SetRawMode(true);
  const bool created = qmSql_RunCommand(mysql, createUser.c_str());
  // Copied at once, because the next command replaces the connection's error text.
  const std::string createError = qm_sqlerror(mysql);
  const bool granted = qmSql_RunCommand(mysql, grant.c_str());
  const std::string grantError = qm_sqlerror(mysql);
  qmSql_SetRawMode(false);

  MYSQL* account = mysql_init(nullptr);
  // Logs in as the new account, which proves that the server understood name and password as they
  // were meant. The null host stands for the local machine, reached through the socket named in
  // the environment.
  const bool connected = created && granted &&
                         mysql_real_connect(account, nullptr, user.c_str(), password.c_str(),
                                            office.c_str(), 0, std::getenv("TALVO_TEST_MYSQL_SOCKET"),
                                            0) != nullptr;
  const std::string connectError = mysql_error(account);
  // One action the grant allows and one it does not: creating a table in the office database must
  // work, reading the server's account table must fail.
  const bool createsTable = connected && mysql_query(account, "create table own (a int)") == 0;
  const bool readsGrantTables = connected && mysql_query(account, "select * from mysql.user") == 0;
  mysql_close(account);
  const std::string drop = "drop user if exists " + qmSql_Literal(mysql, user) + "@'localhost'";
  // The account is dropped before the assertions, because a failed ASSERT leaves the test and the
  // account would remain on the server.
  mysql_query(admin, drop.c_str());

  ASSERT_TRUE(created) << createError;
  ASSERT_TRUE(granted) << grantError;
  ASSERT_TRUE(connected) << connectError;
  EXPECT_TRUE(createsTable);
  EXPECT_FALSE(readsGrantTables);
  // The statements ran through the traced path, and the password must not have been written to the
  // trace in plain form.
  EXPECT_EQ(talvo_test::readFile(getctracefile()).find(password), std::string::npos);
}

// The shell form is meant to stand between double quotes. The test lets bash itself undo the
// quoting and expects the plain form back.
TEST(ClientRuleAccounts, ShellFormEchoesThePlainStatements) {
  std::snprintf(talvosys.QMSQL_DATABASE, sizeof talvosys.QMSQL_DATABASE, "%s", "office`db");
  const char* user = "u'\"\\$`(x)";
  // Between double quotes bash would expand $HOME, run `id` and treat the backslashes and quotes
  // specially. One character escaped too little or too much makes the echoed text differ.
  const char* password = "p $HOME `id` \\\" ' \n!";
  const std::string plain = _docreateUserPrivs(nullptr, "host$1", user, password, false);
  const std::string shell = _docreateUserPrivs(nullptr, "host$1", user, password, true);

  const std::string script = talvo_test::workDir() + "/echo.sh";
  talvo_test::writeFile(script, "echo \"" + shell + "\"\n");
  const QmProcessResult result = qm_LaunchProgram({"bash", script});
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.status, 0);
  std::string echoed;
  for (const std::string& line : result.lines) {
    // The lines come without their line ends, so the breaks are put back between them. An empty
    // first line would be lost, but the text begins with the CREATE USER statement.
    if (!echoed.empty()) echoed += '\n';
    echoed += line;
  }
  EXPECT_EQ(echoed, plain);
}

}  // namespace
