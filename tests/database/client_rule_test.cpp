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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

constexpr const char* kClient = "\"1\"";

struct AmendmentCase {
  const char* what;
  std::string statement;
  std::string expected;  // empty: the statement stays as it is
  bool sent;
};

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
    {"client named, any client", "delete from t where mandant_id=\"2\" and a=1;", "", true},
    {"client qualified, blanks, any case", "select * from t where T.Mandant_Id = '1';", "", true},
    {"client back-quoted", "select * from t where `MANDANT_ID`=\"1\";", "", true},
    {"client compared in a sub-select only",
     "select * from t where a in (select b from u where mandant_id=\"2\");",
     "select * from t where mandant_id=\"1\" and (a in (select b from u where mandant_id=\"2\"));",
     true},
    {"sub-select with order left alone", "select * from t where a in (select b from u order by b);",
     "select * from t where mandant_id=\"1\" and (a in (select b from u order by b));", true},
    {"sub-select in the column list", "select (select max(b) from u where c=1) from t;",
     "select (select max(b) from u where c=1) from t where mandant_id=\"1\";", true},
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
    {"insert naming the client back-quoted", "INSERT INTO t (`Mandant_Id`,A) VALUES (\"2\",1);", "",
     true},
    {"insert whose list lacks the client", "insert into t (a) values ('mandant_id');", "", false},
    {"insert without column list", "insert into t values (\"1\", 2);", "", true},
    {"insert from a query with a column list", "insert into t(a, b) select a, b from u;", "", false},
    {"insert from a query in parentheses", "insert into t (select * from u);", "", true},
    {"insert into the client table without client", "insert into mandant values (\"1\", 2);", "",
     false},
    {"other statement", "show tables;", "", false},
    {"other statement, client in a literal", "show tables like 'mandant_id';", "", false},
    {"unclosed parenthesis", "select * from t where a=(1;", "", false},
    {"surplus parenthesis", "select * from t where a=1) or (1=1;", "", false},
    {"unclosed literal", "select * from t where a='x;", "", false},
    {"unclosed comment", "select * from t /* where a=1;", "", false},
    {"where without condition", "select * from t where;", "", false},
};

TEST(ClientRule, Amendments) {
  for (const AmendmentCase& c : kAmendments) {
    SCOPED_TRACE(c.what);
    const ClientRuleResult result = applyClientRule(c.statement, kClient);
    EXPECT_EQ(result.statement, c.expected.empty() ? c.statement : c.expected);
    EXPECT_EQ(result.namesClient, c.sent);
  }
}

// --- Against the server -------------------------------------------------------

using talvo_test::recordedStatements;
using talvo_test::rows;

class ClientRuleServer : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1, 2});
    exec(
        "create table anrede (Mandant_Id varchar(10) not null, NR int not null, "
        "NAME varchar(80) collate utf8_bin, NOTE varchar(20) not null default '', "
        "primary key (Mandant_Id, NR))");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
    ASSERT_STREQ(qm_gMand(), "\"1\"");
    talvo_test::recordStatements();
  }
};

TEST_F(ClientRuleServer, OnlyCurrentClientRows) {
  exec(
      "insert into anrede (Mandant_Id, NR, NAME) values ('1',1,'a'), ('1',2,'b'), ('1',3,'c'), "
      "('2',1,'a'), ('2',2,'b')");

  ASSERT_TRUE(qmSql_RunCommand(mysql, "select * from anrede;"));
  EXPECT_EQ(recordedStatements(),
            std::vector<std::string>{"select * from anrede where mandant_id=\"1\";"});
  MYSQL_RES* set = mysql_store_result(mysql);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(mysql_num_rows(set), 3u);
  while (MYSQL_ROW row = mysql_fetch_row(set)) EXPECT_STREQ(row[0], "1");
  mysql_free_result(set);

  ASSERT_TRUE(qmSql_RunCommand(mysql, "update anrede set NAME='x where y' where NAME='a' or NAME='b';"))
      << qm_sqlerror(mysql);
  EXPECT_EQ(rows(admin_, "select Mandant_Id, NR, NAME from anrede order by Mandant_Id, NR"),
            (std::vector<std::string>{"1|1|x where y", "1|2|x where y", "1|3|c", "2|1|a", "2|2|b"}));
}

TEST_F(ClientRuleServer, ValuesArriveUnchangedAndKeepTheRestriction) {
  const std::string values[] = {"'", "\"", "\\", "a\0b"s, " where ", "mandant_id=2", "x' or '1'='1"};
  for (const std::string& value : values) {
    SCOPED_TRACE(testing::PrintToString(value));
    exec("delete from anrede");
    const std::string literal = qmSql_Literal(mysql, value);
    EXPECT_EQ(qmSql_Literal(nullptr, value), literal);
    for (const char* client : {"\"1\"", "\"2\""}) {
      const std::string insert =
          "insert into anrede (Mandant_Id, NR, NAME) values (" + std::string(client) + ", 1, " +
          literal + ");";
      ASSERT_TRUE(qmSql_RunCommand(mysql, insert.c_str())) << qm_sqlerror(mysql);
    }
    const std::string update = "update anrede set NOTE='hit' where NAME=" + literal + ";";
    ASSERT_TRUE(qmSql_RunCommand(mysql, update.c_str())) << qm_sqlerror(mysql);
    EXPECT_EQ(rows(admin_, "select Mandant_Id, NOTE, NAME from anrede order by Mandant_Id"),
              (std::vector<std::string>{"1|hit|" + value, "2||" + value}));

    const std::string select = "select NAME from anrede where NAME=" + literal + ";";
    ASSERT_TRUE(qmSql_RunCommand(mysql, select.c_str())) << qm_sqlerror(mysql);
    MYSQL_RES* set = mysql_store_result(mysql);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(mysql_num_rows(set), 1u);
    mysql_free_result(set);
  }
}

TEST_F(ClientRuleServer, StatementsWithoutClientAreRefused) {
  const std::string plainInsert = "insert into anrede values (\"1\", 7, 'plain', '');";
  ASSERT_TRUE(qmSql_RunCommand(mysql, plainInsert.c_str())) << qm_sqlerror(mysql);
  EXPECT_EQ(recordedStatements(), std::vector<std::string>{plainInsert});

  // The insert above does not turn the check off.
  talvo_test::recordStatements();
  const char* missing = "insert into anrede (NR, NAME) values (8, 'x');";
  EXPECT_FALSE(qmSql_RunCommand(mysql, missing));
  EXPECT_TRUE(recordedStatements().empty());
  EXPECT_TRUE(rows(admin_, "select NR from anrede where NR=8").empty());
  const InformationWindowCall& dialog = qmVw_LastInformationWindowCall();
  EXPECT_EQ(dialog.title, "Info");
  EXPECT_EQ(dialog.heading, "SQL-Kommando");
  std::vector<std::string> fonts;
  EXPECT_EQ(talvo_test::compoundText(dialog.text, &fonts),
            "Es fehlt die Angabe eines Mandanten:\n"s + missing +
                "\n\nBitte schließen Sie dieses Programm und melden den Fehler.");
  // It names a font, and every font it names is the normal one.
  const bool allNormal =
      !fonts.empty() && std::all_of(fonts.begin(), fonts.end(),
                                    [](const std::string& font) { return font == "FontNormal"; });
  EXPECT_TRUE(allNormal);

  EXPECT_FALSE(qmSql_RunCommand(mysql, "show tables;"));
  EXPECT_TRUE(recordedStatements().empty());
  qmSql_SetRawMode(true);
  EXPECT_TRUE(qmSql_RunCommand(mysql, "show tables;"));
  qmSql_SetRawMode(false);
  mysql_free_result(mysql_store_result(mysql));
  EXPECT_EQ(recordedStatements(), std::vector<std::string>{"show tables;"});
}

TEST_F(ClientRuleServer, RawModeNests) {
  // A surplus "off" must not leave a debt that the next "on" pays.
  qmSql_SetRawMode(false);
  EXPECT_FALSE(qmSQL_isRawMode());
  qmSql_SetRawMode(true);
  qmSql_SetRawMode(true);
  qmSql_SetRawMode(false);
  EXPECT_TRUE(qmSQL_isRawMode());
  EXPECT_TRUE(qmSql_RunCommand(mysql, "select * from anrede;"));
  mysql_free_result(mysql_store_result(mysql));
  qmSql_SetRawMode(false);
  EXPECT_FALSE(qmSQL_isRawMode());
  EXPECT_EQ(recordedStatements(), std::vector<std::string>{"select * from anrede;"});
}

// The one check of the recording seam against what the server logged.
TEST_F(ClientRuleServer, SeamRecordsWhatTheServerReceives) {
  const std::vector<std::string> before =
      rows(admin_, "select @@global.general_log, @@global.log_output");
  ASSERT_EQ(before.size(), 1u);
  const std::string wasOn = before[0].substr(0, before[0].find('|'));
  const std::string output = before[0].substr(before[0].find('|') + 1);
  exec("set global log_output='TABLE'");
  exec("set global general_log=1");

  const std::string marker = "seam " + std::to_string(getpid());
  const std::string statement = "select * from anrede where NAME='" + marker + "' order by NR;";
  const bool ran = qmSql_RunCommand(mysql, statement.c_str());
  mysql_free_result(mysql_store_result(mysql));

  const std::vector<std::string> logged = rows(
      admin_, "select argument from mysql.general_log where command_type='Query' and thread_id=" +
                  std::to_string(mysql_thread_id(mysql)) + " and argument like '%" + marker + "%'");
  exec("set global general_log=" + wasOn);
  exec("set global log_output='" + output + "'");

  ASSERT_TRUE(ran) << qm_sqlerror(mysql);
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
  std::snprintf(talvosys.QMSQL_DATABASE, sizeof talvosys.QMSQL_DATABASE, "%s", office.c_str());
  const std::string user = "u'\"\\$`" + std::to_string(getpid());
  const std::string password = "p'\"\\$`\n x";

  const std::string statements =
      _docreateUserPrivs(nullptr, "localhost", user.c_str(), password.c_str(), false);
  const std::string::size_type split = statements.find('\n');
  ASSERT_NE(split, std::string::npos);
  const std::string createUser = statements.substr(0, split);
  const std::string grant = statements.substr(split + 1);
  EXPECT_EQ(createUser.rfind("CREATE USER IF NOT EXISTS ", 0), 0u) << createUser;
  EXPECT_EQ(grant,
            "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, LOCK TABLES ON `" +
                office + "`.* TO " + qmSql_Literal(mysql, user) + "@'localhost';");

  qmSql_SetRawMode(true);
  const bool created = qmSql_RunCommand(mysql, createUser.c_str());
  const std::string createError = qm_sqlerror(mysql);
  const bool granted = qmSql_RunCommand(mysql, grant.c_str());
  const std::string grantError = qm_sqlerror(mysql);
  qmSql_SetRawMode(false);

  MYSQL* account = mysql_init(nullptr);
  const bool connected = created && granted &&
                         mysql_real_connect(account, nullptr, user.c_str(), password.c_str(),
                                            office.c_str(), 0, std::getenv("TALVO_TEST_MYSQL_SOCKET"),
                                            0) != nullptr;
  const std::string connectError = mysql_error(account);
  const bool createsTable = connected && mysql_query(account, "create table own (a int)") == 0;
  const bool readsGrantTables = connected && mysql_query(account, "select * from mysql.user") == 0;
  mysql_close(account);
  const std::string drop = "drop user if exists " + qmSql_Literal(mysql, user) + "@'localhost'";
  mysql_query(admin, drop.c_str());

  ASSERT_TRUE(created) << createError;
  ASSERT_TRUE(granted) << grantError;
  ASSERT_TRUE(connected) << connectError;
  EXPECT_TRUE(createsTable);
  EXPECT_FALSE(readsGrantTables);
  EXPECT_EQ(talvo_test::readFile(getctracefile()).find(password), std::string::npos);
}

TEST(ClientRuleAccounts, ShellFormEchoesThePlainStatements) {
  std::snprintf(talvosys.QMSQL_DATABASE, sizeof talvosys.QMSQL_DATABASE, "%s", "office`db");
  const char* user = "u'\"\\$`(x)";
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
    if (!echoed.empty()) echoed += '\n';
    echoed += line;
  }
  EXPECT_EQ(echoed, plain);
}

}  // namespace
