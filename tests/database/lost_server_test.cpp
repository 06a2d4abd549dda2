// A server that stops answering or dies, on a MariaDB server of the test's
// own: the statement returns within the connection's timeout, the user gets
// one German message however many calls fail, a table is not called
// damaged; a server that answers again is reconnected by the next
// statement (once per user action, the session set up as by the first
// connect), also one that came back during the start; a server killed
// while the schema is created ends the start without an exit from inside
// and without the statement shown, and a later start completes the schema;
// a statement the server took and did not answer is never sent again, and
// for a change the message says it may have been stored; while a statement
// waits the program shows that it waits.
#include "program_driver.h"
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <X11/Intrinsic.h>
#include <Xm/Form.h>
#include <xcb/xcb.h>
#include <mysql.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvo_test {
namespace {

constexpr char kLost[] = "Die Verbindung zur Datenbank ist unterbrochen.";
// The note shown while a statement waits for the server.
constexpr char kWaitNote[] = "Das Programm wartet auf die Antwort der Datenbank ...";
// The trace line of the information window that carries the message.
constexpr char kLostWindow[] =
    "qmVw_DisplayXmStringInformation: Datenbank: Die Verbindung zur Datenbank ist unterbrochen.";
constexpr int kTimeoutSeconds = 2;
// The connection's timeout, scaled: the statements before a server stops
// must not run into it on a busy machine.
int timeoutSeconds() { return scaledSeconds(kTimeoutSeconds); }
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
    talvosys.QMSQL_TIMEOUT = timeoutSeconds();
  }
  void TearDown() override {
    qmSql_SetStatementObserver(nullptr);
    server_.kill();
    ResetMySql();
  }

  PrivateServer server_;
};

// Stands in for the stopped server at its socket path (the server's socket
// is moved aside meanwhile): it takes connections into its backlog and never
// answers them, as a hung server does, and counts them afterwards. A
// connection the program tries is thus a state the test reads, not a time.
class SilentListener {
 public:
  explicit SilentListener(std::string path) : path_(std::move(path)) {
    if (::rename(path_.c_str(), aside().c_str()) != 0) {
      ADD_FAILURE() << "the server's socket " << path_ << " cannot be moved aside";
      return;
    }
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd_, 16) != 0)
      ADD_FAILURE() << "no listener at " << path_ << ": " << std::strerror(errno);
  }
  ~SilentListener() {
    for (const int taken : taken_) ::close(taken);
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
    ::rename(aside().c_str(), path_.c_str());
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  // The connections tried so far (taken from the backlog, never answered).
  int attempts() {
    for (;;) {
      const int taken = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (taken < 0) break;
      taken_.push_back(taken);
    }
    return static_cast<int>(taken_.size());
  }

 private:
  std::string aside() const { return path_ + ".aside"; }

  std::string path_;
  int fd_ = -1;
  std::vector<int> taken_;
};

double secondsOf(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `call`, which sends a statement to the stopped server `pid`.
// Should the connection's timeout not end it, the server resumes after a
// bound (the client library may try a read again once; far below
// "forever") and the call returns, so the test fails instead of hanging.
// True when the server had to be resumed.
bool resumedToEnd(pid_t pid, const std::function<void()>& call) {
  const int bound = 3 * timeoutSeconds() + scaledSeconds(7);
  std::mutex guard;
  std::condition_variable returned;
  bool done = false;
  bool resumed = false;
  std::thread watchdog([&] {
    std::unique_lock lock(guard);
    if (!returned.wait_for(lock, std::chrono::seconds(bound), [&] { return done; })) {
      resumed = true;
      ::kill(pid, SIGCONT);
    }
  });
  call();
  {
    std::lock_guard lock(guard);
    done = true;
  }
  returned.notify_one();
  watchdog.join();
  return resumed;
}

TEST_F(LostServerTest, AStoppedServerEndsTheCallWithinItsTimeoutAndOneMessage) {
  ASSERT_EQ(connect_MySql(), 1);
  qmSql_SetRawMode(true);
  ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  const std::size_t mark = traceMark();
  ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";

  bool first = true;
  double waited = 0;
  const bool resumed = resumedToEnd(server_.pid(), [&] {
    waited = secondsOf([&] { first = qmSql_RunCommand(mysql, "select * from t;"); });
  });
  EXPECT_FALSE(first);
  EXPECT_TRUE(qmSql_isConnectionLost(mysql)) << mysql_errno(mysql);
  EXPECT_FALSE(resumed) << "the statement waited for the stopped server past its bound";
  EXPECT_GE(waited, timeoutSeconds() - 0.5) << "failed before the timeout, not by it";

  // Later calls fail quietly without waiting for the stopped server, the
  // metadata read too: the lost connection holds no socket a statement could
  // wait on, and no connection is tried (each would wait the timeout).
  EXPECT_LT(static_cast<int>(mysql_get_socket(mysql)), 0) << "the lost connection is still open";
  {
    SilentListener stopped(server_.socket());
    EXPECT_FALSE(qmSql_RunCommand(mysql, "select * from t;"));
    EXPECT_FALSE(qmSql_FindEntry(nullptr, "select * from t;", nullptr));
    EXPECT_FALSE(InitializeMySql(mysql, db));
    EXPECT_EQ(stopped.attempts(), 0) << "a later call tried the stopped server";
  }
  qmSql_SetRawMode(false);
  const std::string trace = traceSince(mark);
  EXPECT_EQ(occurrences(trace, kLostWindow), 1u) << trace;
  EXPECT_EQ(trace.find("ist defekt"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("gone away"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Lost connection"), std::string::npos) << trace;
}

// The session settings of the connection `mysql` as the server reports
// them, with its connection id apart.
struct Session {
  std::string settings;
  std::string id;
};
Session sessionOf(MYSQL* connection) {
  Session session;
  const char* const kQuery =
      "select concat_ws('|', @@session.sql_mode, @@session.innodb_strict_mode, "
      "@@session.character_set_client, @@session.character_set_results, "
      "@@session.collation_connection), connection_id();";
  RawMode raw;
  if (!qmSql_RunCommand(connection, kQuery)) return session;
  if (MYSQL_RES* result = mysql_store_result(connection)) {
    if (MYSQL_ROW row = mysql_fetch_row(result)) {
      session.settings = qm_field::orEmpty(row[0]);
      session.id = qm_field::orEmpty(row[1]);
    }
    mysql_free_result(result);
  }
  return session;
}

// The English texts of the client library that must not reach the user.
constexpr const char* kLibraryTexts[] = {"gone away", "Lost connection", "handshake",
                                         "communication packet", "Can't connect"};

TEST_F(LostServerTest, AServerThatAnswersAgainIsReconnectedByTheNextStatement) {
  ASSERT_EQ(connect_MySql(), 1);
  MYSQL* const handle = mysql;
  const Session before = sessionOf(mysql);
  ASSERT_FALSE(before.settings.empty());
  {
    RawMode raw;
    ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int, b varchar(20));"));
    ASSERT_TRUE(qmSql_RunCommand(mysql, "insert into t values (1, 'Grüße');"));
  }
  // The server dies and comes back while the program waits for its user.
  ASSERT_TRUE(server_.restart());
  const std::size_t mark = traceMark();
  RawMode raw;
  EXPECT_TRUE(qmSql_RunCommand(mysql, "update t set b = 'Äpfel' where a = 1;"))
      << mysql_error(mysql);
  EXPECT_EQ(mysql, handle) << "callers keep their handle";
  const Session after = sessionOf(mysql);
  EXPECT_EQ(after.settings, before.settings) << "the session set up as by the first connect";
  EXPECT_NE(after.id, before.id) << "a new connection";
  EXPECT_TRUE(qmSql_Find("select a from t where b = 'Äpfel';"));
  const std::string trace = traceSince(mark);
  EXPECT_EQ(trace.find(kLost), std::string::npos) << trace;
  EXPECT_NE(trace.find("Die Verbindung zur Datenbank ist wiederhergestellt."), std::string::npos)
      << trace;
}

TEST_F(LostServerTest, AHungServerAtReconnectGetsOneGermanMessageWithinTheTimeout) {
  ASSERT_EQ(connect_MySql(), 1);
  // A new server in the old one's place that takes connections and never
  // answers them: the server restarted and stopped, a listener that never
  // answers at its socket.
  ASSERT_TRUE(server_.restart());
  ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
  const std::size_t mark = traceMark();
  qmSql_SetRawMode(true);
  {
    SilentListener hung(server_.socket());
    bool first = true;
    const double waited = secondsOf([&] { first = qmSql_RunCommand(mysql, "select 1;"); });
    EXPECT_FALSE(first);
    EXPECT_EQ(hung.attempts(), 1) << "one reconnect for the action";
    // Only a guard against a wait without end: the one try ends by the
    // connection's timeout, not before it.
    EXPECT_LT(waited, 3 * timeoutSeconds() + scaledSeconds(2)) << "the reconnect hung";
    EXPECT_GE(waited, timeoutSeconds() - 0.5) << "given up before the timeout";
    // The same action waits no more: no further try.
    EXPECT_FALSE(qmSql_RunCommand(mysql, "select 1;"));
    EXPECT_FALSE(qmSql_Find("select 1;"));
    EXPECT_EQ(hung.attempts(), 1) << "the same action tried the hung server again";
  }
  qmSql_SetRawMode(false);
  ::kill(server_.pid(), SIGCONT);
  const std::string trace = traceSince(mark);
  EXPECT_EQ(occurrences(trace, kLostWindow), 1u) << trace;
  for (const char* text : kLibraryTexts)
    EXPECT_EQ(trace.find(text), std::string::npos) << text << " shown:\n" << trace;
}

// The connect itself meets a server that takes the connection and never
// answers (stopped): the user gets the one German message of a loss, not
// the client library's text nor the dialogs of a refused login.
TEST_F(LostServerTest, AConnectToAHungServerGetsTheOneGermanMessage) {
  ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
  const std::size_t mark = traceMark();
  int connected = 1;
  const double waited = secondsOf([&] { connected = connect_MySql(); });
  ::kill(server_.pid(), SIGCONT);
  EXPECT_EQ(connected, 0);
  // Only a guard against a hang: the connect ends by its timeout.
  EXPECT_LT(waited, 3 * timeoutSeconds() + scaledSeconds(2)) << "the connect hung";
  const std::string trace = traceSince(mark);
  EXPECT_EQ(occurrences(trace, kLostWindow), 1u) << trace;
  EXPECT_EQ(trace.find("connect_MySql"), std::string::npos) << "an error window:\n" << trace;
  for (const char* text : kLibraryTexts)
    EXPECT_EQ(trace.find(text), std::string::npos) << text << " shown:\n" << trace;
}

// Create statements observed by the child of the start tests.
pid_t victim = 0;
void killVictimAtFirstCreate(const char* statement, unsigned long) {
  if (std::string_view(statement).starts_with("create table") && victim > 0) {
    ::kill(victim, SIGKILL);
    victim = 0;
  }
}

// The start-up chain in a child; what it traced, in its log or echoed on its
// console, and its result.
struct StartRun {
  ChildResult child;
  std::string trace;
};
StartRun startInChild(const std::function<void()>& before) {
  const std::size_t mark = traceMark();
  StartRun run;
  run.child = runInChild([&] {
    before();
    std::exit(qmSql_InitConnection() ? 0 : 2);
  });
  run.trace = traceSince(mark) + run.child.out + run.child.err;
  return run;
}

TEST_F(LostServerTest, AServerKilledWhileTheSchemaIsCreatedEndsTheStartAndALaterStartEndsIt) {
  victim = server_.pid();
  const StartRun lost = startInChild([] { qmSql_SetStatementObserver(killVictimAtFirstCreate); });
  ASSERT_TRUE(lost.child.exited) << "signal " << lost.child.signal << "\n" << lost.child.err;
  EXPECT_EQ(lost.child.status, 2) << "the start said no; nothing ended it from inside\n"
                                  << lost.trace;
  EXPECT_EQ(occurrences(lost.trace, kLostWindow), 1u) << lost.trace;
  for (const char* hidden : {"TableCreate", "create table", "Programmfehler", "exit(",
                             "Es fehlt die Angabe eines Mandanten"})
    EXPECT_EQ(lost.trace.find(hidden), std::string::npos) << hidden << " shown:\n" << lost.trace;
  for (const char* text : kLibraryTexts)
    EXPECT_EQ(lost.trace.find(text), std::string::npos) << text << " shown:\n" << lost.trace;

  // The server back with what the first start left: the next start
  // completes the schema and its metadata.
  ASSERT_TRUE(server_.restart());
  const StartRun again = startInChild([] { qmSql_NoMandant(); });
  ASSERT_TRUE(again.child.exited) << "signal " << again.child.signal << "\n" << again.child.err;
  EXPECT_EQ(again.child.status, 0) << again.trace;
  EXPECT_EQ(occurrences(again.trace, kLost), 0u) << again.trace;
  EXPECT_EQ(again.trace.find("Es fehlt die Angabe eines Mandanten"), std::string::npos)
      << again.trace;
}

TEST_F(LostServerTest, AServerBackBeforeTheNextCreateStatementIsReconnectedDuringTheStart) {
  static PrivateServer* server = nullptr;
  static bool restarted = false;
  server = &server_;
  qmSql_NoMandant();
  qmSql_SetStatementObserver([](const char* statement, unsigned long) {
    if (server != nullptr && std::string_view(statement).starts_with("create table")) {
      PrivateServer* once = server;
      server = nullptr;
      restarted = once->restart();
    }
  });
  const std::size_t mark = traceMark();
  EXPECT_TRUE(qmSql_InitConnection());
  qmSql_SetStatementObserver(nullptr);
  ASSERT_TRUE(restarted);
  const std::string trace = traceSince(mark);
  EXPECT_EQ(occurrences(trace, kLost), 0u) << trace;
  EXPECT_NE(trace.find("Die Verbindung zur Datenbank ist wiederhergestellt."), std::string::npos)
      << trace;
  EXPECT_GT(dbnr_noinfo("adressen"), 0) << "the metadata of the whole schema";
}

// The same on the test display: a user action is what the toolkit takes as
// one (the time of its last input event).
class LostServerOnScreen : public LostServerTest {
 protected:
  void SetUp() override {
    LostServerTest::SetUp();
    TALVO_REQUIRE_DISPLAY(testDisplay);
    (void)testDisplay;
    modul_init_mode = 1;
    top_ = openFrameTopLevel("Talvo", 300, 200);
    ASSERT_NE(top_, nullptr);
    qm_ClearAnswers();
  }

  // The user's next action as the toolkit sees it: an input event of a
  // later time, sent through the server.
  void nextUserAction() {
    Display* display = XtDisplay(top_);
    const Time before = XtLastTimestampProcessed(display);
    XEvent event{};
    event.xkey.type = KeyRelease;
    event.xkey.display = display;
    event.xkey.window = XtWindow(top_);
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = before + 1000;
    event.xkey.same_screen = True;
    // No event mask: the event goes to this client, the window's creator,
    // whatever its window selects.
    XSendEvent(display, XtWindow(top_), False, NoEventMask, &event);
    ASSERT_TRUE(pumpUntil(top_, [&] { return XtLastTimestampProcessed(display) != before; }, 10000))
        << "the toolkit took no input event within 10 s";
  }

  Widget top_ = nullptr;
};

// At the start a server that takes the connection and never answers is the
// question whether to start the database again, asked once: the one German
// message, which waits for the user before "Nein" ends the program.
TEST_F(LostServerOnScreen, AHungServerAtTheStartAsksOnceWhetherToStartAgain) {
  ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
  qmSql_NoMandant();
  const std::size_t mark = traceMark();
  const int windows = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(0);  // "Nein"
  EXPECT_FALSE(qmSql_InitConnection());
  ::kill(server_.pid(), SIGCONT);
  EXPECT_EQ(takeUnusedAnswers(), "") << "the question was asked";
  const std::string trace = traceSince(mark);
  EXPECT_EQ(occurrences(trace, "qm_Query2Choices: " + std::string(kLost) + " -> 0"), 1u) << trace;
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "the question is the one message";
  EXPECT_EQ(trace.find("connect_MySql"), std::string::npos) << "an error window:\n" << trace;
  for (const char* text : kLibraryTexts)
    EXPECT_EQ(trace.find(text), std::string::npos) << text << " shown:\n" << trace;
}

TEST_F(LostServerOnScreen, AServerDownIsTriedOncePerUserActionAndReconnectedByTheNextOne) {
  ASSERT_EQ(connect_MySql(), 1);
  qmSql_SetRawMode(true);
  ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  server_.kill();
  ASSERT_NO_FATAL_FAILURE(nextUserAction());
  const std::size_t mark = traceMark();
  const int windows = qmVw_LastInformationWindowCall().calls;
  const double down = secondsOf([&] {
    EXPECT_FALSE(qmSql_RunCommand(mysql, "insert into t values (1);"));
    EXPECT_FALSE(qmSql_Find("select a from t;"));
  });
  // Only a guard against a hang: a refused connection ends at once.
  EXPECT_LT(down, timeoutSeconds()) << "a refused connection is no wait";
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Datenbank");
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading, kLost);

  // Back, but this action has had its try: no second one, no second window.
  ASSERT_TRUE(server_.restart());
  EXPECT_FALSE(qmSql_RunCommand(mysql, "insert into t values (2);"));
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);

  // The next action reconnects; its statements run.
  ASSERT_NO_FATAL_FAILURE(nextUserAction());
  EXPECT_TRUE(qmSql_RunCommand(mysql, "insert into t values (3);")) << mysql_error(mysql);
  EXPECT_FALSE(qmSql_Find("select a from t where a <> 3;")) << "nothing sent twice";
  EXPECT_TRUE(qmSql_Find("select a from t where a = 3;"));
  qmSql_SetRawMode(false);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
  const std::string trace = traceSince(mark);
  for (const char* text : kLibraryTexts)
    EXPECT_EQ(trace.find(text), std::string::npos) << text << " shown:\n" << trace;
}

// Waits (bounded) until `query` on `connection` gives `expected`.
bool waitForRows(MYSQL* connection, const std::string& query,
                 const std::vector<std::string>& expected) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMilliseconds(20000));
  while (std::chrono::steady_clock::now() < deadline) {
    if (rows(connection, query) == expected) return true;
    ::poll(nullptr, 0, 20);  // the server announces nothing: it is asked again
  }
  return false;
}

// A statement sent to a server that stops answering (SIGSTOP) fails by
// the connection's timeout after it left the client (error 2013); the
// server, going on, runs it. A change gets the message that it may have
// been stored and should be checked, a read the plain one; neither is sent
// again, also not by the next action's reconnect: the server stores the
// change once.
TEST_F(LostServerOnScreen, AStatementTheServerTookIsNeverSentAgainAndAChangeMayBeStored) {
  struct Case {
    const char* statement;
    const char* hint;
  };
  const Case cases[] = {
      {"insert into t values (1);", "Sie ist möglicherweise trotzdem gespeichert worden."},
      {"select count(*) from t;", "Der Datenbankserver antwortet nicht."},
  };
  ASSERT_EQ(connect_MySql(), 1);
  {
    RawMode raw;
    ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  }
  MYSQL* other = server_.connect(kDatabase);
  ASSERT_NE(other, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ASSERT_NO_FATAL_FAILURE(nextUserAction());
    const int windows = qmVw_LastInformationWindowCall().calls;
    recordStatements();
    ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
    {
      RawMode raw;
      const bool resumed = resumedToEnd(server_.pid(), [&] {
        EXPECT_FALSE(qmSql_RunCommand(mysql, c.statement));
      });
      EXPECT_FALSE(resumed) << "the statement waited for the stopped server past its bound";
      EXPECT_TRUE(qmSql_isConnectionLost(mysql)) << mysql_errno(mysql);
    }
    ::kill(server_.pid(), SIGCONT);
    ASSERT_TRUE(waitForRows(other, "select count(*) from t", {"1"}))
        << "the server did not store the insert it had taken";
    const InformationWindowCall& shown = qmVw_LastInformationWindowCall();
    EXPECT_EQ(shown.calls, windows + 1);
    EXPECT_EQ(shown.heading, kLost);
    const std::string body = qm_CvtXmStringToString(shown.text);
    EXPECT_NE(body.find(c.hint), std::string::npos) << body;

    // The next action reconnects; the statement stays sent once.
    ASSERT_NO_FATAL_FAILURE(nextUserAction());
    {
      RawMode raw;
      EXPECT_TRUE(qmSql_Find("select 1;")) << mysql_error(mysql);
    }
    EXPECT_EQ(std::count(recordedStatements().begin(), recordedStatements().end(), c.statement),
              1);
    EXPECT_EQ(rows(other, "select count(*) from t"), std::vector<std::string>{"1"})
        << "the insert stored once";
  }
  qmSql_SetStatementObserver(nullptr);
  mysql_close(other);
}

// The server stores an insert and its connection is killed before the
// answer, from a second session, while the server stays up: a reconnect
// would succeed at once, yet the insert is not sent again, neither by the
// same action nor by the next one's reconnect. The table takes the row
// before its trigger sleeps (no transaction undoes it), so the row is
// stored when the kill comes; an insert sent again would end its sleep
// within the connection's timeout and be seen.
TEST_F(LostServerOnScreen, AChangeStoredBeforeItsConnectionWasKilledIsNotSentAgain) {
  const int sleep = scaledSeconds(8);
  // The kill, not the read timeout, ends the wait.
  talvosys.QMSQL_TIMEOUT = sleep + 10;
  ASSERT_EQ(connect_MySql(), 1);
  MYSQL* other = server_.connect(kDatabase);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(exec(other, "create table t (a int) engine=MyISAM"));
  ASSERT_TRUE(exec(other, "create trigger slow after insert on t for each row set @s = SLEEP(" +
                              std::to_string(sleep) + ")"));
  ASSERT_NO_FATAL_FAILURE(nextUserAction());
  const int windows = qmVw_LastInformationWindowCall().calls;
  recordStatements();

  // The program's connection, seen sleeping in the trigger (its row
  // written), is killed from a session of the killer's own.
  bool killed = false;
  std::thread killer([&] {
    MYSQL* session = server_.connect(kDatabase);
    if (session == nullptr) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(sleep);
    while (!killed && std::chrono::steady_clock::now() < deadline) {
      const std::vector<std::string> sleeping = rows(
          session, "select id from information_schema.processlist where state = 'User sleep'");
      if (sleeping.size() == 1)
        killed = exec(session, "kill connection " + sleeping.front());
      else
        ::poll(nullptr, 0, 20);  // the server announces nothing: it is asked again
    }
    mysql_close(session);
  });
  {
    RawMode raw;
    EXPECT_FALSE(qmSql_RunCommand(mysql, "insert into t values (1);"));
    EXPECT_TRUE(qmSql_isConnectionLost(mysql)) << mysql_errno(mysql);
    // The same action sends nothing more.
    EXPECT_FALSE(qmSql_RunCommand(mysql, "insert into t values (2);"));
  }
  killer.join();
  ASSERT_TRUE(killed) << "the program's insert was not seen in the trigger's sleep within "
                      << sleep << " s";
  const InformationWindowCall& shown = qmVw_LastInformationWindowCall();
  EXPECT_EQ(shown.calls, windows + 1);
  EXPECT_EQ(shown.heading, kLost);
  const std::string body = qm_CvtXmStringToString(shown.text);
  EXPECT_NE(body.find("Sie ist möglicherweise trotzdem gespeichert worden."), std::string::npos)
      << body;

  // The next action reconnects; the insert stays sent once and stored once.
  ASSERT_NO_FATAL_FAILURE(nextUserAction());
  {
    RawMode raw;
    EXPECT_TRUE(qmSql_Find("select 1;")) << mysql_error(mysql);
  }
  const std::vector<std::string>& sent = recordedStatements();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "insert into t values (1);"), 1);
  EXPECT_EQ(rows(other, "select a from t order by a"), std::vector<std::string>{"1"})
      << "the insert stored once, the later one not sent";
  qmSql_SetStatementObserver(nullptr);
  mysql_close(other);
}

// After a loss the one message says what was not stored: the change the
// loss met (unless it left the client: then it may be stored) and what the
// action would have stored after it. It promises nothing for later.
TEST_F(LostServerOnScreen, TheLossMessageSaysWhatWasNotStored) {
  struct Case {
    const char* statement;
    const char* says;
  };
  const Case cases[] = {
      {"insert into t values (1);", "Die Änderung wurde nicht gespeichert"},
      {"select a from t;", "Was er noch speichern sollte, ist nicht gespeichert."},
  };
  ASSERT_EQ(connect_MySql(), 1);
  {
    RawMode raw;
    ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  }
  server_.kill();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ASSERT_NO_FATAL_FAILURE(nextUserAction());
    const int windows = qmVw_LastInformationWindowCall().calls;
    {
      RawMode raw;
      EXPECT_FALSE(qmSql_RunCommand(mysql, c.statement));
    }
    const InformationWindowCall& shown = qmVw_LastInformationWindowCall();
    ASSERT_EQ(shown.calls, windows + 1);
    EXPECT_EQ(shown.heading, kLost);
    const std::string body = compoundText(shown.text);
    EXPECT_NE(body.find(c.says), std::string::npos) << body;
    EXPECT_EQ(body.find("wenn er antwortet"), std::string::npos) << "a promise:\n" << body;
  }
}

// A hold whose commit the server took and could not answer (it stopped;
// the connection's timeout ended the wait): the hold ends as failed, and
// its message says that the changes may have been stored and should be
// checked, not that they were lost: the server, going on, stores them.
TEST_F(LostServerTest, AHoldWhoseCommitGotNoAnswerMayHaveBeenStored) {
  ASSERT_EQ(connect_MySql(), 1);
  RawMode raw;
  ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  MYSQL* other = server_.connect(kDatabase);
  ASSERT_NE(other, nullptr);
  const std::size_t mark = traceMark();
  {
    BeforeStatement stop("commit;", 1, [&] {
      ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
    });
    std::optional<TablesWriteHold> hold(std::in_place, std::vector<std::string>{"t"});
    ASSERT_TRUE(qmSql_isWriteHoldActive());
    EXPECT_TRUE(qmSql_RunCommand(mysql, "insert into t values (1);"));
    EXPECT_TRUE(qmSql_RunCommand(mysql, "insert into t values (2);"));
    EXPECT_FALSE(resumedToEnd(server_.pid(), [&] { hold.reset(); }))
        << "the commit waited for the stopped server past its bound";
    EXPECT_TRUE(stop.ran()) << "no commit was sent";
  }
  ::kill(server_.pid(), SIGCONT);
  EXPECT_TRUE(waitForRows(other, "select count(*) from t", {"2"}))
      << "the server did not store the held inserts";
  const std::string trace = traceSince(mark);
  EXPECT_EQ(occurrences(trace, kLostWindow), 1u) << trace;
  EXPECT_NE(trace.find("Sie sind möglicherweise trotzdem gespeichert worden."), std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("nicht gespeichert"), std::string::npos) << trace;
  mysql_close(other);
}

// With a window the start asks once whether to start the database again;
// "Nein" ends the start. No window shows the statement or blames the client.
TEST_F(LostServerOnScreen, AServerKilledWhileTheSchemaIsCreatedAsksOnceWhetherToStartAgain) {
  victim = server_.pid();
  qmSql_NoMandant();
  qmSql_SetStatementObserver(killVictimAtFirstCreate);
  const std::size_t mark = traceMark();
  const int windows = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(0);  // "Nein"
  EXPECT_FALSE(qmSql_InitConnection());
  qmSql_SetStatementObserver(nullptr);
  EXPECT_EQ(takeUnusedAnswers(), "") << "the question was asked";
  const std::string trace = traceSince(mark);
  EXPECT_EQ(occurrences(trace, "qm_Query2Choices: " + std::string(kLost) + " -> 0"), 1u) << trace;
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "the question is the one message";
  for (const char* hidden : {"TableCreate", "create table", "Programmfehler",
                             "Es fehlt die Angabe eines Mandanten"})
    EXPECT_EQ(trace.find(hidden), std::string::npos) << hidden << " shown:\n" << trace;

  ASSERT_TRUE(server_.restart());
  EXPECT_TRUE(qmSql_InitConnection()) << traceSince(mark);
  EXPECT_GT(dbnr_noinfo("adressen"), 0);
}

// On a display of the test's own under a window manager, as on a clerk's
// desktop: the windows the loss shows are managed (the window manager
// sends the program its events), and the pointer moves while the program
// waits.
class LostServerOnDesktop : public LostServerOnScreen {
 protected:
  void SetUp() override {
    LostServerOnScreen::SetUp();
    qmWidget_MainForm = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth,
                                                300, XmNheight, 200, nullptr);
    ASSERT_TRUE(pumpUntil(top_, [this] { return isViewable(top_); }, 10000))
        << "the window manager did not show the top level within 10 s";
  }

  PrivateDisplay display_;
  WindowManager manager_{display_.name()};
};

// A save's road of several statements, each under its lock and a failure
// shown as the save shows it, against a server stopped before it: the
// action waits for the server once, within the connection's timeout; the
// events the program takes meanwhile (the window manager's for the shown
// message, the pointer moved over the window) start no new action, so no
// later statement waits again: none tries the server.
TEST_F(LostServerOnDesktop, AStoppedServerMakesOneActionWaitOnceHoweverManyStatementsFollow) {
  ASSERT_EQ(connect_MySql(), 1);
  {
    RawMode raw;
    ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  }
  MYSQL* other = server_.connect(kDatabase);
  ASSERT_NE(other, nullptr);
  ASSERT_NO_FATAL_FAILURE(nextUserAction());
  ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
  Display* display = XtDisplay(top_);
  double waited = 0;
  int tried = 0;
  {
    SilentListener stopped(server_.socket());
    RawMode raw;
    waited = secondsOf([&] {
      for (int k = 1; k <= 4; ++k) {
        const std::string insert = "insert into t values (" + std::to_string(k) + ");";
        std::string error;
        if (!qmSql_RunLocked("t", insert, &error))
          qmSql_ShowError(top_, "SaveDB", insert.c_str(), mysql);
        // The clerk moves the pointer over the window meanwhile.
        XWarpPointer(display, None, XtWindow(top_), 0, 0, 0, 0, 10 + 20 * k, 10 + 10 * k);
        settle(top_);
      }
    });
    tried = stopped.attempts();
  }
  ::kill(server_.pid(), SIGCONT);
  EXPECT_EQ(tried, 0) << "a later statement of the action tried the server again";
  // Only a guard against a hang; the tries above tell a second wait.
  EXPECT_LT(waited, timeoutSeconds() + scaledSeconds(kTimeoutSeconds))
      << "the action waited more than once";
  EXPECT_EQ(rows(other, "select count(*) from t"), std::vector<std::string>{"0"})
      << "a statement after the wait was sent";
  mysql_close(other);
}

// Whether `window` holds a mapped input-only window (what covers it with
// the watch cursor while the program waits).
bool coveredWhileWaiting(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
  bool covered = false;
  for (unsigned int i = 0; i < count && !covered; ++i) {
    XWindowAttributes attributes;
    covered = XGetWindowAttributes(display, children[i], &attributes) != 0 &&
              attributes.c_class == InputOnly && attributes.map_state == IsViewable;
  }
  if (children != nullptr) XFree(children);
  return covered;
}

bool noteShown(Display* display) {
  const std::vector<ShownWindow> shown = shownWindows(display, true);
  return std::any_of(shown.begin(), shown.end(),
                     [](const ShownWindow& window) { return window.title == kWaitNote; });
}

// A statement that waits for a stopped server shows, after a moment and
// for as long as it waits, that the program waits: a note whose text is
// its name, and the program's window covered with the watch cursor. Both
// are seen from a connection of the test's own while the program's thread
// waits, and both are gone once the statement returned. Nothing is stored.
TEST_F(LostServerOnDesktop, AStatementThatWaitsForTheServerShowsThatTheProgramWaits) {
  ASSERT_EQ(connect_MySql(), 1);
  {
    RawMode raw;
    ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  }
  MYSQL* other = server_.connect(kDatabase);
  ASSERT_NE(other, nullptr);
  ASSERT_NO_FATAL_FAILURE(nextUserAction());
  const Window program = XtWindow(top_);
  std::atomic<bool> returned{false};
  std::atomic<bool> noteSeen{false}, coverSeen{false};
  std::thread watcher([&] {
    Display* own = XOpenDisplay(display_.name().c_str());
    if (own == nullptr) return;
    while (!returned && !(noteSeen && coverSeen)) {
      if (noteShown(own)) noteSeen = true;
      if (coveredWhileWaiting(own, program)) coverSeen = true;
      ::poll(nullptr, 0, 20);  // the program announces nothing: it is looked at again
    }
    XCloseDisplay(own);
  });
  ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
  {
    RawMode raw;
    EXPECT_FALSE(resumedToEnd(server_.pid(), [&] {
      EXPECT_FALSE(qmSql_RunCommand(mysql, "insert into t values (1);"));
    })) << "the statement waited for the stopped server past its bound";
  }
  returned = true;
  watcher.join();
  // The program's own connection: what it shows now.
  Display* display = XtDisplay(top_);
  XSync(display, False);
  const bool noteLeft = noteShown(display);
  const bool coverLeft = coveredWhileWaiting(display, program);
  ::kill(server_.pid(), SIGCONT);
  EXPECT_TRUE(noteSeen) << "no note \"" << kWaitNote << "\" while the statement waited";
  EXPECT_TRUE(coverSeen) << "no watch cursor over the program's window while it waited";
  EXPECT_FALSE(noteLeft) << "the note stays after the statement returned";
  EXPECT_FALSE(coverLeft) << "the program's window stays covered after the statement returned";
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading, kLost) << "the loss is told";
  // The insert reached the stopped server, which the connection's end made
  // undo nothing: it is stored once the server goes on, as the message says
  // it may be.
  EXPECT_TRUE(waitForRows(other, "select count(*) from t", {"1"}));
  mysql_close(other);
}

// How long a statement waits before the program shows that it waits.
constexpr double kShownAfterSeconds = 0.7;
// How long the lookout sleeps between two looks at its connection, and
// how long it may take to count what came before a moment.
constexpr int kLookEveryMilliseconds = 20;
constexpr int kCatchUpMilliseconds = 5000;

// Counts the windows mapped over the desktop (override-redirect children of
// the root, as the note is) from an XCB connection of its own, for as long
// as it lives: each map is an event, so a note shown for a moment only is
// counted too, and a window gone before its name is read is an error reply,
// not the end of the process. `notes` counts those named as the note,
// `unnamed` those whose name could not be read any more.
class DesktopMaps {
 public:
  explicit DesktopMaps(const std::string& displayName)
      : connection_(xcb_connect(displayName.c_str(), nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    std::free(xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, root, XCB_CW_EVENT_MASK,
                                                          mask)));
    listening_ = true;
    thread_ = std::thread([this] { countUntilEnded(); });
  }
  ~DesktopMaps() {
    ended_ = true;
    if (thread_.joinable()) thread_.join();
    xcb_disconnect(connection_);
  }
  DesktopMaps(const DesktopMaps&) = delete;
  DesktopMaps& operator=(const DesktopMaps&) = delete;

  bool listening() const { return listening_; }
  int notes() const { return notes_; }
  int unnamed() const { return unnamed_; }

  // Waits until every map the server made before the call is counted; at
  // most `milliseconds` (scaled), false when the lookout did not catch up.
  bool caughtUp(int milliseconds) {
    // Every event of a map made before it comes before the round trip's answer.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // The pass after the next one drains what the answer came after.
    const long wanted = passes_ + 2;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(scaledMilliseconds(milliseconds));
    while (passes_ < wanted && std::chrono::steady_clock::now() < deadline)
      ::poll(nullptr, 0, kLookEveryMilliseconds);
    return passes_ >= wanted;
  }

 private:
  void countUntilEnded() {
    while (!ended_) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
          const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
          if (map->override_redirect != 0) countMap(map->window);
        }
        std::free(event);
      }
      ++passes_;
      ::poll(nullptr, 0, kLookEveryMilliseconds);
    }
  }

  void countMap(xcb_window_t window) {
    xcb_get_property_reply_t* name = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256),
        nullptr);
    if (name == nullptr || xcb_get_property_value_length(name) == 0) {
      ++unnamed_;
    } else if (std::string(static_cast<const char*>(xcb_get_property_value(name)),
                           static_cast<std::size_t>(xcb_get_property_value_length(name))) ==
               kWaitNote) {
      ++notes_;
    }
    std::free(name);
  }

  xcb_connection_t* connection_;
  bool listening_ = false;
  std::atomic<bool> ended_{false};
  std::atomic<int> notes_{0};
  std::atomic<int> unnamed_{0};
  std::atomic<long> passes_{0};  // drains of the events received
  std::thread thread_;
};

// Statements that each return within the moment show nothing, however long
// they follow each other; a statement that waits for the stopped server
// right after them shows the note after the moment, as a first one does.
TEST_F(LostServerOnDesktop, QuickStatementsInARowShowNothingAndAWaitRightAfterThemShowsTheNote) {
  ASSERT_EQ(connect_MySql(), 1);
  {
    RawMode raw;
    ASSERT_TRUE(qmSql_RunCommand(mysql, "create table t (a int);"));
  }
  MYSQL* other = server_.connect(kDatabase);
  ASSERT_NE(other, nullptr);
  ASSERT_NO_FATAL_FAILURE(nextUserAction());
  DesktopMaps maps(display_.name());
  ASSERT_TRUE(maps.listening()) << "no connection of the test's own to " << display_.name();
  // Quick statements for three moments, and the longest of them: on a busy
  // machine one may itself last the moment.
  const auto burstEnd = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(3 * kShownAfterSeconds);
  double longest = 0;
  long statements = 0;
  {
    RawMode raw;
    while (std::chrono::steady_clock::now() < burstEnd) {
      bool found = false;
      longest = std::max(longest, secondsOf([&] { found = qmSql_Find("select 1;"); }));
      ASSERT_TRUE(found) << "a quick statement failed";
      ++statements;
    }
  }
  ASSERT_TRUE(maps.caughtUp(kCatchUpMilliseconds)) << "the maps of the burst were not counted";
  const int shownInBurst = maps.notes() + maps.unnamed();
  EXPECT_TRUE(shownInBurst == 0 || longest >= kShownAfterSeconds)
      << shownInBurst << " windows shown over the desktop while " << statements
      << " quick statements ran, the longest " << longest << " s";
  ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
  {
    RawMode raw;
    EXPECT_FALSE(resumedToEnd(server_.pid(), [&] {
      EXPECT_FALSE(qmSql_RunCommand(mysql, "insert into t values (1);"));
    })) << "the statement waited for the stopped server past its bound";
  }
  ::kill(server_.pid(), SIGCONT);
  EXPECT_GE(maps.notes(), 1) << "no note \"" << kWaitNote
                             << "\" while the statement after the quick ones waited";
  EXPECT_FALSE(noteShown(XtDisplay(top_))) << "the note stays after the statement returned";
  EXPECT_TRUE(waitForRows(other, "select count(*) from t", {"1"}));
  mysql_close(other);
}

}  // namespace
}  // namespace talvo_test
