// A server that stops answering or dies, on a MariaDB server of the test's
// own: the statement returns within the connection's timeout, the user gets
// one German message however many calls fail, a table is not called
// damaged, and a server killed while the schema is created ends the start
// with exit status 1 and without the statement shown.
#include "talvo_test_database.h"

#include "qm_client.h"
#include "qm_fields.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"

#include <mysql.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

namespace talvo_test {
namespace {

constexpr char kLost[] = "Die Verbindung zur Datenbank ist unterbrochen.";
// The trace line of the information window that carries the message.
constexpr char kLostWindow[] =
    "qmVw_DisplayXmStringInformation: Datenbank: Die Verbindung zur Datenbank ist unterbrochen.";
constexpr int kTimeoutSeconds = 2;
// The office database on the private server.
constexpr char kDatabase[] = "Vorenta90";

#define SET(name, value) qm_field::fillTerminated(talvosys.name, value)

class LostServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    ASSERT_TRUE(server_.started());
    ASSERT_TRUE(server_.createDatabase(kDatabase));
    setenv("QMSQL_UNIX_PORT", server_.socket().c_str(), 1);
    SET(QMSQL_USER, std::getenv("TALVO_TEST_MYSQL_USER"));
    SET(QMSQL_USER_PASSWD, "");
    SET(QMSQL_DATABASE, kDatabase);
    SET(QMSQL_DATABASE_HOST, "localhost");
    talvosys.QMSQL_TIMEOUT = kTimeoutSeconds;
  }
  void TearDown() override {
    qmSql_SetStatementObserver(nullptr);
    server_.kill();
    ResetMySql();
  }

  PrivateServer server_;
};

// SIGSTOP takes effect some time after kill() returns: waits (at most
// 10 s) until the process state in /proc is "stopped".
bool waitUntilStopped(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const auto stopped = [&] {
    const std::string stat = readFile(path);
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T';
  };
  return talvo_test::waitForFileState(path, stopped, 10000);
}

double secondsOf(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(LostServerTest, AStoppedServerEndsTheCallWithinItsTimeoutAndOneMessage) {
  ASSERT_EQ(connect_MySql(), 1);
  qmSql_SetRawMode(true);
  ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  const std::size_t mark = traceMark();
  ASSERT_EQ(::kill(server_.pid(), SIGSTOP), 0);
  ASSERT_TRUE(waitUntilStopped(server_.pid())) << "the server did not stop within 10 s";

  // Should the timeout not work, the server resumes after the bound (the
  // client library may try a read again once; far below "forever") and the
  // call returns, so the test fails instead of hanging.
  const int bound = scaledSeconds(3 * kTimeoutSeconds + 7);
  std::mutex guard;
  std::condition_variable returned;
  bool done = false;
  bool resumed = false;
  std::thread watchdog([&] {
    std::unique_lock lock(guard);
    if (!returned.wait_for(lock, std::chrono::seconds(bound), [&] { return done; })) {
      resumed = true;
      ::kill(server_.pid(), SIGCONT);
    }
  });
  bool first = true;
  const double waited = secondsOf([&] { first = qmSql_RunCommand(mysql, "select * from t;"); });
  {
    std::lock_guard lock(guard);
    done = true;
  }
  returned.notify_one();
  watchdog.join();
  EXPECT_FALSE(first);
  EXPECT_TRUE(qmSql_isConnectionLost(mysql)) << mysql_errno(mysql);
  EXPECT_FALSE(resumed) << "the statement waited for the stopped server for " << bound << " s";
  EXPECT_GE(waited, kTimeoutSeconds - 0.5) << "failed before the timeout, not by it";

  // Later calls fail quietly without waiting for the stopped server (each
  // wait would last the timeout), the metadata read too.
  const double later = secondsOf([&] {
    EXPECT_FALSE(qmSql_RunCommand(mysql, "select * from t;"));
    EXPECT_FALSE(qmSql_FindEntry(nullptr, "select * from t;", nullptr));
    EXPECT_FALSE(InitializeMySql(mysql, db));
  });
  EXPECT_LT(later, kTimeoutSeconds) << "a later call waited for the stopped server";
  qmSql_SetRawMode(false);
  const std::string trace = traceSince(mark);
  EXPECT_EQ(occurrences(trace, kLostWindow), 1u) << trace;
  EXPECT_EQ(trace.find("ist defekt"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("gone away"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Lost connection"), std::string::npos) << trace;
}

TEST_F(LostServerTest, AServerKilledWhileTheSchemaIsCreatedEndsTheStartWithStatusOne) {
  const std::size_t mark = traceMark();
  static pid_t victim = 0;
  victim = server_.pid();
  const ChildResult child = runInChild([] {
    qmSql_SetStatementObserver([](const char* statement, unsigned long) {
      if (std::string_view(statement).starts_with("create table") && victim > 0) {
        ::kill(victim, SIGKILL);
        victim = 0;
      }
    });
    std::exit(qmSql_InitConnection() ? 0 : 2);
  });
  ASSERT_TRUE(child.exited) << "signal " << child.signal << "\n" << child.err;
  EXPECT_EQ(child.status, 1) << child.out << child.err;
  // What the child traced, in its log or echoed on its console.
  const std::string trace = traceSince(mark) + child.out + child.err;
  EXPECT_GE(occurrences(trace, kLostWindow), 1u) << trace;
  for (const char* hidden : {"TableCreate", "create table", "Programmfehler"})
    EXPECT_EQ(trace.find(hidden), std::string::npos) << hidden << " shown:\n" << trace;
}

}  // namespace
}  // namespace talvo_test
