// The connection against the real server: defaults of the settings, the
// diagnosis of refusals, the access set-up on the administrator account
// (the harness's privileged account), the host-access script and the
// display-less start-up chain. No password reaches the trace.
#include "talvo_test_database.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_fields.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <mysql.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace talvo_test {
namespace {

// The value holds a single quote and one backslash, both special inside an SQL string. The leak
// checks search only for its first six characters, so a copy that was escaped or cut off after
// them is still found.
constexpr char kPassword[] = "Geh3im'pw\\x";

// An account name of this process (tests run in parallel).
std::string clerk() { return "clerk" + std::to_string(getpid()); }

// The name is pasted behind `talvosys.`, so this works only for members of that global.
#define SET(name, value) qm_field::fillTerminated(talvosys.name, value)

// Both the user and the administrator settings start out as the harness's account; a test then
// overrides just the settings its case is about.
class ConnectionTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    qm_ClearAnswers();
    // `hostname -f` answers "LocalHost".
    const std::string bin = homeDir() + "/bin";
    std::filesystem::create_directories(bin);
    writeFile(bin + "/hostname", "#!/bin/sh\necho LocalHost\n");
    // Without the execute bit a search through PATH passes over the file, and the machine's real
    // host name would be used.
    chmod((bin + "/hostname").c_str(), 0755);
    // The directory goes in front, so a stub there wins over the system's program of the same
    // name. Later tests add `whoami` and `mysql` to it.
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
    SET(QMSQL_USER, std::getenv("TALVO_TEST_MYSQL_USER"));
    SET(QMSQL_USER_PASSWD, "");
    SET(QMSQL_DATABASE, databaseName());
    SET(QMSQL_DATABASE_HOST, "localhost");
    SET(QMSQL_ROOT, std::getenv("TALVO_TEST_MYSQL_USER"));
    SET(QMSQL_ROOT_PASSWD, "");
    SET(QMSQL_ROOT_DATABASE, "mysql");
    talvosys.QMSQL_TIMEOUT = scaledSeconds(10);
    markTrace();
  }
  // The account and the second database belong to the server, not to the test's own database, so
  // they are dropped by name. IF EXISTS lets tests pass that created neither.
  void TearDown() override {
    exec("DROP USER IF EXISTS '" + clerk() + "'@'localhost'");
    exec("DROP DATABASE IF EXISTS `" + databaseName() + "_neu`");
    DatabaseTest::TearDown();
  }
  std::string one(const std::string& query) {
    const std::vector<std::string> found = rows(admin_, query);
    return found.empty() ? "<none>" : found.front();
  }
};

TEST_F(ConnectionTest, RootLoginIsRefusedWithoutAConnectionAttempt) {
  // The stub makes the login name "root" without the test having to run as root.
  writeFile(homeDir() + "/bin/whoami", "#!/bin/sh\necho root\n");
  chmod((homeDir() + "/bin/whoami").c_str(), 0755);
  recordStatements();
  MYSQL* before = mysql;
  EXPECT_EQ(connect_MySql(), 0);
  EXPECT_EQ(mysql, before) << "no new connection";
  EXPECT_TRUE(recordedStatements().empty());
  // A successful connect fills this field, as the next test shows, so an empty one means the
  // refusal came before that step.
  EXPECT_STREQ(talvosys.ownHostName, "") << "settings untouched";
}

TEST_F(ConnectionTest, EmptyUserAndHostBecomeLoginNameAndOwnHost) {
  SET(QMSQL_USER, "");
  SET(QMSQL_DATABASE_HOST, "");
  ASSERT_EQ(connect_MySql(), 1) << traced();
  EXPECT_STREQ(talvosys.QMSQL_DATABASE_HOST, "localhost");
  // The stub prints "LocalHost"; the lower-case result shows that the name is folded and not taken
  // as printed.
  EXPECT_STREQ(talvosys.ownHostName, "localhost");
  // The expected name is the server account from the environment, so the test needs that account
  // to be named like the login it runs under.
  EXPECT_STREQ(talvosys.QMSQL_USER, std::getenv("TALVO_TEST_MYSQL_USER"));
  EXPECT_EQ(mysql_query(mysql, "select 1"), 0);
}

TEST_F(ConnectionTest, UnknownAccountWithYesGetsItsDatabaseAndOnlyItsGrants) {
  const std::string database = databaseName() + "_neu";
  SET(QMSQL_USER, clerk());
  SET(QMSQL_USER_PASSWD, kPassword);
  SET(QMSQL_DATABASE, database);
  // -1 answers Yes and 0 answers No. The answer has to be queued before the call, because the
  // question comes up while connect_MySql() is running.
  qm_QueueAnswer(-1);
  ASSERT_EQ(connect_MySql(), 1) << mysql_error(mysql);
  EXPECT_EQ(one("select DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME from "
                "information_schema.SCHEMATA where SCHEMA_NAME='" + database + "'"),
            "utf8mb3|utf8mb3_general_ci");
  for (const std::string& grant : rows(admin_, "SHOW GRANTS FOR '" + clerk() + "'@'localhost'")) {
    // USAGE stands for "no privileges"; the server lists it for an account without global rights,
    // so it is no grant beyond the database. Each remaining line has to name the new database.
    if (grant.find("USAGE ON *.*") != std::string::npos) continue;
    EXPECT_NE(grant.find("ON `" + database + "`.*"), std::string::npos) << grant;
  }
  // The new database has no tables until this call. The count of 106 below, also used in the
  // start-up chain test, has to follow when the schema gains or loses a table.
  ASSERT_EQ(Check4InitializedMySqlDatabase(), 1);
  EXPECT_EQ(one("select count(*) from information_schema.TABLES where TABLE_SCHEMA='" +
                database + "'"),
            "106");
  EXPECT_EQ(traced().find("Geh3im"), std::string::npos) << "password in the trace";
}

TEST_F(ConnectionTest, UnknownDatabaseWithYesIsCreatedAndOpened) {
  const std::string database = databaseName() + "_neu";
  SET(QMSQL_DATABASE, database);
  qm_QueueAnswer(-1);
  ASSERT_EQ(connect_MySql(), 1) << mysql_error(mysql);
  // Asked over the program's own connection: the database must not only exist but be the one
  // selected there.
  EXPECT_EQ(rows(mysql, "select database()"), std::vector<std::string>{database});
  EXPECT_NE(traced().find("nicht vorhanden"), std::string::npos);
}

// The same missing database as in the test before, but answered with No: the diagnosis is still
// traced, while the server stays as it was.
TEST_F(ConnectionTest, RefusedAccessQuestionEndsWithoutAnyChange) {
  SET(QMSQL_DATABASE, databaseName() + "_neu");
  qm_QueueAnswer(0);
  EXPECT_EQ(connect_MySql(), 0);
  EXPECT_EQ(one("select count(*) from information_schema.SCHEMATA where SCHEMA_NAME='" +
                databaseName() + "_neu'"),
            "0");
  EXPECT_NE(traced().find("nicht vorhanden"), std::string::npos) << traced();
}

// The account is not created here. The server answers an unknown account with the same
// access-denied error as a wrong password, so this covers the diagnosis for both.
TEST_F(ConnectionTest, WrongPasswordIsExplainedAndNeverTraced) {
  SET(QMSQL_USER, clerk());
  SET(QMSQL_USER_PASSWD, kPassword);
  qm_QueueAnswer(0);
  EXPECT_EQ(connect_MySql(), 0);
  const std::string trace = traced();
  EXPECT_NE(trace.find("keine Zugriffserlaubnis"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Geh3im"), std::string::npos) << trace;
}

TEST_F(ConnectionTest, MissingServerNamesTheSocketVariable) {
  setenv("QMSQL_UNIX_PORT", (homeDir() + "/kein.sock").c_str(), 1);
  EXPECT_EQ(connect_MySql(), 0);
  const std::string trace = traced();
  // 2002 is the MySQL client's error number for a local socket it cannot connect to.
  EXPECT_NE(trace.find("2002"), std::string::npos) << trace;
  EXPECT_NE(trace.find("'QMSQL_UNIX_PORT'"), std::string::npos) << trace;
}

TEST_F(ConnectionTest, DisplayLessChainCreatesTheSchemaAndMarksIt) {
  ASSERT_TRUE(qmSql_InitConnection()) << traced();
  EXPECT_EQ(one("select count(*) from information_schema.TABLES where "
                "TABLE_SCHEMA=database()"),
            "106");
  EXPECT_EQ(one("select LAST_UPDATE from `system` where TYPE='TableUpdate'"), kSchemaDate);
  // The tables have only just been created and hold no client yet, so looking for client 1 has to
  // end in this message.
  EXPECT_NE(traced().find("Mandant 1 wird nicht gefunden"), std::string::npos);
}

TEST_F(ConnectionTest, HostAccessScriptIsPrivateValidAndHoldsNoPassword) {
  // Both passwords are set, so a script that wrote out either of them would be caught by the
  // search below.
  SET(QMSQL_USER_PASSWD, kPassword);
  SET(QMSQL_ROOT_PASSWD, kPassword);
  SET(ownHostName, "werkstatt");
  const std::string path = qmSql_WriteHostAccessScript();
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
  // The mask strips the file type from st_mode and leaves the permission bits: read and write for
  // the owner, nothing for others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const std::string script = readFile(path);
  EXPECT_EQ(script.find("Geh3im"), std::string::npos);
  EXPECT_EQ(script.find("/usr/tmp"), std::string::npos);
  EXPECT_NE(script.find("CREATE USER IF NOT EXISTS"), std::string::npos);
  EXPECT_NE(script.find("QMSQL_USER_HOST='werkstatt'"), std::string::npos);
  // `bash -n` only parses the script and runs none of it. 127 is reached only if bash could not be
  // started, and then fails the status check.
  const ChildResult check = runInChild([&path] {
    execlp("bash", "bash", "-n", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  });
  EXPECT_TRUE(check.exited && check.status == 0) << check.err;
}

TEST_F(ConnectionTest, HostAccessScriptRunOnTheServerGivesTheAccess) {
  const std::string user = clerk();
  SET(QMSQL_USER, user);
  SET(QMSQL_DATABASE, databaseName() + "_neu");
  SET(ownHostName, "localhost");
  std::string script = readFile(qmSql_WriteHostAccessScript());
  // What the administrator fills in before running it.
  auto fill = [&script](const std::string& assignment, const std::string& value) {
    // The script leaves the value as two quotes, which the + 2 below replaces too:
    // QMSQL_ADMIN_PASSWORD='' becomes QMSQL_ADMIN_PASSWORD='Adm1n'.
    const std::size_t at = script.find(assignment + "''");
    ASSERT_NE(at, std::string::npos) << assignment;
    script.replace(at, assignment.size() + 2, assignment + value);
  };
  fill("QMSQL_ADMIN_PASSWORD=", "'Adm1n'");
  // The shell reads 'Geh3im'\''pw' as Geh3im'pw: the quoted string is closed, an escaped quote
  // added, and a new string opened. The connect below uses the plain form.
  fill("QMSQL_USER_PASSWORD=", "'Geh3im'\\''pw'");
  const std::size_t admin = script.find("QMSQL_LOCAL_ADMIN='root'");
  ASSERT_NE(admin, std::string::npos);
  // 24 is the length of QMSQL_LOCAL_ADMIN='root', closing quote included; a changed search text
  // needs a changed length.
  script.replace(admin, 24, "QMSQL_LOCAL_ADMIN='" + std::string(std::getenv("TALVO_TEST_MYSQL_USER")) + "'");
  // Replaces the 13 characters up to the opening quote and so puts a prefix before the name
  // already there. With process 42 and the administrator "tester" it becomes 'clerk42xtester', an
  // account of this test's own.
  script.replace(script.find("QMSQL_ADMIN='"), 13, "QMSQL_ADMIN='" + user + "x");
  const std::string path = homeDir() + "/allow.sh";
  writeFile(path, script);
  // The server's `mysql`, reached through the test server's socket.
  writeFile(homeDir() + "/bin/mysql", std::string("#!/bin/sh\nexec /usr/bin/mysql --socket=") +
                                          std::getenv("TALVO_TEST_MYSQL_SOCKET") + " \"$@\"\n");
  chmod((homeDir() + "/bin/mysql").c_str(), 0755);
  const ChildResult run = runInChild([&path] {
    execlp("bash", "bash", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  });
  // Dropped before the result is checked, because a failing ASSERT leaves the test and TearDown()
  // does not know this account.
  exec("DROP USER IF EXISTS '" + user + "x" + std::string(std::getenv("TALVO_TEST_MYSQL_USER")) +
       "'@'localhost'");
  ASSERT_TRUE(run.exited && run.status == 0) << run.out << run.err;
  SET(QMSQL_USER_PASSWD, "Geh3im'pw");
  // No answer is queued, so the access has to come from the script and not from the set-up that
  // connect_MySql() offers.
  ASSERT_EQ(connect_MySql(), 1) << mysql_error(mysql);
  EXPECT_EQ(rows(mysql, "select database()"),
            std::vector<std::string>{databaseName() + "_neu"});
}

}  // namespace
}  // namespace talvo_test
