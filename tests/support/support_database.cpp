// Shared pieces of the database tests: the fixture with both connections,
// statements and rows on a connection, the client table, the statement
// recorder, buffer sizes and the trace log since a mark.
#include "talvo_test_database.h"

#include "qm_client.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <cstdlib>
#include <cstring>

namespace talvo_test {
namespace {

// The one list that recordStatement fills, shared by recordStatements, recordedStatements and
// BeforeStatement. Starting either kind of recording clears it, so the two cannot keep separate
// records.
std::vector<std::string>& statements() {
  static std::vector<std::string> recorded;
  return recorded;
}

// The length is passed on so that a statement with NUL bytes inside is kept whole.
void recordStatement(const char* statement, unsigned long length) {
  statements().emplace_back(statement, length);
}

// The rows of a query, NULL fields read as nullText.
Rows fetch(MYSQL* connection, const std::string& query, const char* nullText) {
  Rows result;
  if (!exec(connection, query)) return result;
  // Null for a statement without a result set, such as an update; the caller then gets no rows,
  // just as after a failed query, which exec has already reported.
  MYSQL_RES* set = mysql_store_result(connection);
  if (set == nullptr) return result;
  const unsigned int fields = mysql_num_fields(set);
  while (MYSQL_ROW row = mysql_fetch_row(set)) {
    // The lengths hold for the row fetched last, so they are asked for again in each round; with
    // them a binary value keeps its NUL bytes.
    const unsigned long* lengths = mysql_fetch_lengths(set);
    std::vector<std::string>& values = result.emplace_back();
    for (unsigned int i = 0; i < fields; ++i) {
      if (row[i] != nullptr) {
        values.emplace_back(row[i], lengths[i]);
      } else {
        values.emplace_back(nullText);
      }
    }
  }
  mysql_free_result(set);
  return result;
}

}  // namespace

// Reports a failure without ending the test; the return value lets the caller stop. If the
// statement yields rows, the caller must take them before sending the next one on this connection.
bool exec(MYSQL* connection, const std::string& statement) {
  if (mysql_real_query(connection, statement.data(), statement.size()) == 0) return true;
  ADD_FAILURE() << statement << ": " << mysql_error(connection);
  return false;
}

Rows queryRows(MYSQL* connection, const std::string& query) {
  return fetch(connection, query, "NULL");
}

// Joins the fields of each row with '|' and reads NULL as empty text: the row (7, NULL, 'x')
// becomes "7||x".
std::vector<std::string> rows(MYSQL* connection, const std::string& query) {
  std::vector<std::string> lines;
  for (const std::vector<std::string>& values : fetch(connection, query, "")) {
    std::string& line = lines.emplace_back();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) line += '|';
      line += values[i];
    }
  }
  return lines;
}

// Compares names with regard to case, and gives -1 when no column matches; `table` must be a
// loaded index of db.
int columnIndex(int table, const char* name) {
  for (int k = 0; k < db[table]->columnCount; ++k)
    if (std::strcmp(db[table]->columns[k]->columnName, name) == 0) return k;
  return -1;
}

// `buffer` must be the start of a heap block. The null check leaves just this function, so the
// calling test runs on after it.
void expectBufferBytes(const char* buffer, std::size_t bytes) {
  ASSERT_NE(buffer, nullptr);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reports the size that was asked for, so here the exact size can be tested.
  EXPECT_EQ(malloc_usable_size(const_cast<char*>(buffer)), bytes);
#else
  // The plain allocator rounds blocks up (10 bytes may give 24 usable ones), so just a lower bound
  // holds.
  EXPECT_GE(malloc_usable_size(const_cast<char*>(buffer)), bytes);
#endif
}

void recordStatements() {
  statements().clear();
  qmSql_SetStatementObserver(recordStatement);
}

// A reference to the live list: it grows with later statements and is emptied by the next
// recording, so copy it to keep a state.
const std::vector<std::string>& recordedStatements() { return statements(); }

namespace {
// The observer is a plain function without a context argument, so observe finds its object here.
// One BeforeStatement can be active at a time.
BeforeStatement* activeBefore = nullptr;
}  // namespace

// Sets activeBefore before the observer is installed, so that the first statement observed already
// finds its object.
BeforeStatement::BeforeStatement(Match matches, int nth, std::function<void()> action)
    : matches_(std::move(matches)), left_(nth), action_(std::move(action)) {
  statements().clear();
  activeBefore = this;
  qmSql_SetStatementObserver(observe);
}

// The prefix is captured by value because the matcher outlives this constructor's arguments. The
// comparison heeds case.
BeforeStatement::BeforeStatement(const std::string& prefix, int nth,
                                 std::function<void()> action)
    : BeforeStatement([prefix](const std::string& statement) {
        return statement.starts_with(prefix);
      }, nth, std::move(action)) {}

// Ends the recording too, but leaves the recorded statements readable.
BeforeStatement::~BeforeStatement() {
  activeBefore = nullptr;
  qmSql_SetStatementObserver(nullptr);
}

// Records each statement, also after the action has run, and counts down the matching ones. With
// nth = 2 the first match takes left_ from 2 to 1 and returns; the second takes it to 0 and runs
// the action.
void BeforeStatement::observe(const char* statement, unsigned long length) {
  recordStatement(statement, length);
  BeforeStatement* self = activeBefore;
  if (self == nullptr || self->ran_) return;
  // The count falls just for a match, since || stops at the first true side.
  if (!self->matches_(statements().back()) || --self->left_ > 0) return;
  // Set before the action runs: if the action sends observed statements itself, observe is entered
  // again and must not start it a second time.
  self->ran_ = true;
  self->action_();
}

void useTestServerSettings() {
  setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
  setText(talvosys.QMSQL_USER, std::getenv("TALVO_TEST_MYSQL_USER"));
  setText(talvosys.QMSQL_USER_PASSWD, "");
  setText(talvosys.QMSQL_DATABASE, databaseName());
  // For "localhost" the MySQL client library uses the Unix socket, not TCP.
  setText(talvosys.QMSQL_DATABASE_HOST, "localhost");
}

namespace {
// The office database on a test's own server.
constexpr char kOwnDatabase[] = "talvo_eigen";
}  // namespace

// Sets a = 1 in a row that already holds 1, so the server matches one row and changes none.
// Emptying the temporary table first lets the call be repeated on one connection; the result is
// empty when a step fails.
std::string unchangedUpdateInfo(MYSQL* connection) {
  if (!exec(connection, "create temporary table if not exists info_probe (a int)") ||
      !exec(connection, "delete from info_probe") ||
      !exec(connection, "insert into info_probe values (1)") ||
      !exec(connection, "update info_probe set a=1"))
    return {};
  // Must directly follow the update, as mysql_info describes the latest statement.
  const char* info = mysql_info(connection);
  return info != nullptr ? info : "";
}

void DatabaseTest::SetUp() {
  modul_init_mode = 3;
  if (ownServer_ != nullptr) {
    openOnOwnServer();
    return;
  }
  TALVO_REQUIRE_OFFICE_DB();
  TALVO_REQUIRE_MYSQL(admin);
  // This connection is not closed by TearDown, which closes admin_ just for a server of the test's
  // own.
  admin_ = admin;
  // Each test starts on an empty database, also where earlier tests of the
  // same process left tables or views behind.
  for (const std::vector<std::string>& table : queryRows(admin_, "show full tables"))
    exec(std::string(table[1] == "VIEW" ? "drop view `" : "drop table `") + table[0] + "`");
}

// The order matters: the database must exist and the settings must point at it before
// connect_MySql; admin_ is then a second connection beside the program's.
void DatabaseTest::openOnOwnServer() {
  ASSERT_TRUE(ownServer_->started());
  // Fails when the database already exists, so the server must not have been through this step
  // before.
  ASSERT_TRUE(ownServer_->createDatabase(kOwnDatabase));
  setenv("QMSQL_UNIX_PORT", ownServer_->socket().c_str(), 1);
  setText(talvosys.QMSQL_USER, std::getenv("TALVO_TEST_MYSQL_USER"));
  setText(talvosys.QMSQL_USER_PASSWD, "");
  setText(talvosys.QMSQL_DATABASE, kOwnDatabase);
  setText(talvosys.QMSQL_DATABASE_HOST, "localhost");
  talvosys.QMSQL_TIMEOUT = 10;
  ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the own server";
  admin_ = ownServer_->connect(kOwnDatabase);
  ASSERT_NE(admin_, nullptr);
}

// Renews just admin_; the program's own connection is left as the killed server leaves it. The
// database is still there afterwards, because the data folder is kept.
bool DatabaseTest::restartOwnServer() {
  if (ownServer_ == nullptr) {
    ADD_FAILURE() << "the test runs on no server of its own";
    return false;
  }
  if (admin_ != nullptr) mysql_close(admin_);
  // Cleared at once, so that TearDown does not close the same connection again when the restart
  // fails.
  admin_ = nullptr;
  if (!ownServer_->restart()) return false;
  admin_ = ownServer_->connect(kOwnDatabase);
  return admin_ != nullptr;
}

void DatabaseTest::TearDown() {
  // Removed first, so that nothing sent while the connection is reset reaches an observer.
  qmSql_SetStatementObserver(nullptr);
  ResetMySql();
  if (ownServer_ != nullptr && admin_ != nullptr) mysql_close(admin_);
  if (ownServer_ != nullptr) admin_ = nullptr;
}

// `extraColumns` goes into the statement as it stands and must begin with a comma, as in ", NAME
// varchar(25)". The insert does not name these columns, so they need a default or must allow NULL.
// The numbers {3, 5} give the rows ('3','','',0,3) and ('5','','',0,5); a number given twice
// breaks the primary key and fails the whole insert.
void DatabaseTest::createClientTable(const std::vector<int>& numbers,
                                     const std::string& extraColumns) {
  std::string create =
      "create table mandant (Mandant_Id varchar(10) not null, Touched char(1), "
      "User_Id varchar(20), ListRec int, MANDANTEN_NR int not null";
  create.append(extraColumns).append(", primary key (MANDANTEN_NR))");
  if (!exec(create)) return;
  std::string insert =
      "insert into mandant (Mandant_Id, Touched, User_Id, ListRec, MANDANTEN_NR) values ";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::string number = std::to_string(numbers[i]);
    if (i > 0) insert += ", ";
    insert.append("('").append(number).append("','','',0,").append(number).append(")");
  }
  // Without numbers the table stays empty, as an insert without values would be a syntax error.
  if (!numbers.empty()) exec(insert);
}

bool DatabaseTest::makeClientCurrent(const char* number) {
  const int clients = dbnr_noinfo("mandant");
  const int column = clients > 0 ? columnIndex(clients, "MANDANTEN_NR") : -1;
  if (column < 0) {
    ADD_FAILURE() << "no client number in db";
    return false;
  }
  qm_valcpy(db, clients, column, number);
  return true;
}

void DatabaseTest::markTrace() { traceMark_ = readFile(getctracefile()).size(); }

std::string DatabaseTest::traced() const {
  const std::string all = readFile(getctracefile());
  // The mark may lie past the end when the trace file has become shorter; substr would then throw.
  // With mark 500 and 200 bytes the result is empty.
  return all.substr(std::min(traceMark_, all.size()));
}

std::string DatabaseTest::newTrace() {
  const std::string all = readFile(getctracefile());
  const std::string fresh = all.substr(std::min(traceMark_, all.size()));
  // Takes the size of the text just read, not of the file now, so lines written meanwhile come
  // with the next call. Unlike here, traced leaves the mark in place.
  traceMark_ = all.size();
  return fresh;
}

}  // namespace talvo_test

namespace talvo_test {
namespace {

// Starts `argv` with its output appended to `log`; -1 when it cannot start.
pid_t spawnLogged(const std::vector<std::string>& argv, const std::string& log) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawnp finds the end of the arguments by this null pointer.
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Must come after the open: it copies descriptor 1, by then the log, to standard error.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Connects without choosing a database and fails silently, since startServer calls it repeatedly
// until the server answers. The caller closes the connection.
MYSQL* connectTo(const std::string& socket) {
  MYSQL* connection = mysql_init(nullptr);
  if (connection == nullptr) return nullptr;
  const unsigned timeout = static_cast<unsigned>(scaledSeconds(2));
  mysql_options(connection, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  const char* user = std::getenv("TALVO_TEST_MYSQL_USER");
  if (mysql_real_connect(connection, "localhost", user, nullptr, nullptr, 0, socket.c_str(), 0) ==
      nullptr) {
    // The handle from mysql_init has to be released after a failed connect as well.
    mysql_close(connection);
    return nullptr;
  }
  return connection;
}

}  // namespace

PrivateServer::PrivateServer(std::vector<std::string> options) : options_(std::move(options)) {
  // A writable array, because mkdtemp replaces the X's in place.
  char folder[] = "/tmp/talvo-db-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    ADD_FAILURE() << "private server: no folder in /tmp";
    return;
  }
  // Stays empty when no folder was made; restart and the destructor go by that.
  folder_ = folder;
  socket_ = folder_ + "/mysql.sock";
  const std::string data = folder_ + "/db", scratch = folder_ + "/tmp", log = folder_ + "/log";
  std::filesystem::create_directories(scratch);
  // The run's freshly installed data folder (scripts/common.sh), when there
  // is one, is copied: installing takes seconds of processor time.
  const char* prepared = std::getenv("TALVO_TEST_MYSQL_TEMPLATE");
  if (prepared != nullptr && std::filesystem::is_directory(std::string(prepared) + "/db")) {
    std::error_code failed;
    std::filesystem::copy(std::string(prepared) + "/db", data,
                          std::filesystem::copy_options::recursive, failed);
    if (failed) {
      ADD_FAILURE() << "private server: the prepared data folder was not copied: "
                    << failed.message();
      return;
    }
    startServer();
    return;
  }
  const pid_t install = spawnLogged({"mariadb-install-db", "--no-defaults", "--datadir=" + data,
                                     "--tmpdir=" + scratch, "--auth-root-authentication-method=socket",
                                     "--skip-test-db", "--innodb-log-file-size=4M"},
                                    log);
  int status = 0;
  // Covers an installer that did not start, did not end in time, or ended by a signal or with an
  // error; the exit status means something just after WIFEXITED.
  if (install < 0 || !waitForChild(install, &status, 120'000) || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    if (install > 0 && ::kill(install, SIGKILL) == 0) ::waitpid(install, nullptr, 0);
    ADD_FAILURE() << "private server: mariadb-install-db failed or took over "
                  << scaledSeconds(120) << " s:\n"
                  << fileText(log);
    return;
  }
  startServer();
}

bool PrivateServer::startServer() {
  const std::string data = folder_ + "/db", scratch = folder_ + "/tmp", log = folder_ + "/log";
  // mariadbd accepts --no-defaults just as its first argument. Without networking the socket is
  // the sole way in, so servers side by side need no ports.
  std::vector<std::string> argv{"mariadbd", "--no-defaults", "--datadir=" + data,
                                "--tmpdir=" + scratch, "--socket=" + socket_,
                                "--skip-networking", "--pid-file=" + folder_ + "/pid",
                                "--innodb-buffer-pool-size=16M", "--innodb-log-file-size=4M",
                                "--character-set-server=utf8mb4",
                                "--collation-server=utf8mb4_general_ci"};
  // Added last, because for a repeated option the server takes the later value; a test can thus
  // override the settings above.
  argv.insert(argv.end(), options_.begin(), options_.end());
  pid_ = spawnLogged(argv, log);
  if (pid_ < 0) {
    ADD_FAILURE() << "private server: mariadbd cannot be started";
    return false;
  }
  int status = 0;
  const int bound = scaledSeconds(60);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(bound);
  while (std::chrono::steady_clock::now() < deadline) {
    if (MYSQL* connection = connectTo(socket_)) {
      mysql_close(connection);
      return true;
    }
    // Also the pause between two tries: waits up to 50 ms for the process to end, which shows a
    // failed start long before the deadline.
    if (waitForChild(pid_, &status, 50)) {
      // The process is gone, so kill must not signal its number any more.
      pid_ = -1;
      ADD_FAILURE() << "private server: mariadbd ended during its start:\n" << fileText(log);
      return false;
    }
  }
  kill();
  ADD_FAILURE() << "private server: no answer on " << socket_ << " within " << bound << " s:\n"
                << fileText(log);
  return false;
}

bool PrivateServer::restart() {
  if (folder_.empty()) return false;
  // The old server must have ended first, as two cannot use one data folder. It gets no chance to
  // shut down, so the new one starts with InnoDB's crash recovery.
  kill();
  return startServer();
}

PrivateServer::~PrivateServer() {
  // Before the folder is removed, so that the server no longer writes into it.
  kill();
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

bool PrivateServer::createDatabase(const std::string& name) {
  MYSQL* connection = connectTo(socket_);
  if (connection == nullptr) {
    ADD_FAILURE() << "private server: no connection on " << socket_;
    return false;
  }
  const bool created = exec(connection, "CREATE DATABASE `" + name + "`");
  mysql_close(connection);
  return created;
}

MYSQL* PrivateServer::connect(const std::string& database) {
  MYSQL* connection = connectTo(socket_);
  if (connection == nullptr) {
    ADD_FAILURE() << "private server: no connection on " << socket_;
    return nullptr;
  }
  if (mysql_select_db(connection, database.c_str()) != 0) {
    // The error text belongs to the connection and must be read before it is closed.
    ADD_FAILURE() << "private server: no database " << database << ": " << mysql_error(connection);
    mysql_close(connection);
    return nullptr;
  }
  return connection;
}

void PrivateServer::kill() {
  // Besides skipping a server that is not running, this keeps 0 and -1 from the system call, where
  // they mean the own process group and every process that may be signalled.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGCONT);
  ::kill(pid_, SIGKILL);
  int status = 0;
  if (!waitForChild(pid_, &status, 30'000))
    ADD_FAILURE() << "private server: pid " << pid_ << " did not end within " << scaledSeconds(30)
                  << " s of SIGKILL";
  // Makes a further call do nothing, such as the destructor's after a start that ran out of time.
  pid_ = -1;
}

}  // namespace talvo_test
