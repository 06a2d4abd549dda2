// Shared pieces of the database tests: a fixture holding the office
// connection and a second one, statements and rows on a connection, a small
// client table, the statement recorder, buffer sizes and the trace log.
#pragma once

#include "talvo_test.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace talvo_test {

class PrivateServer;

using Rows = std::vector<std::vector<std::string>>;

// Runs a statement on `connection`; a failure fails the test (false).
bool exec(st_mysql* connection, const std::string& statement);
// The rows of a query, field by field (NULL reads as "NULL"); a failing
// query fails the test and gives none.
Rows queryRows(st_mysql* connection, const std::string& query);
// The same rows, each one line of fields joined by "|" (NULL reads as "").
std::vector<std::string> rows(st_mysql* connection, const std::string& query);

// The position of a column of db's table, or -1.
int columnIndex(int table, const char* name);

// Checks the allocation size of a value buffer: exact in the sanitizer
// build, at least `bytes` with plain malloc, which may round up.
void expectBufferBytes(const char* buffer, std::size_t bytes);

// Records every statement sent through the statement seam from now on,
// forgetting those recorded before; the fixture's TearDown stops it.
void recordStatements();
const std::vector<std::string>& recordedStatements();

// Records statements as recordStatements does and runs `action` once, from
// the statement seam, just before the `nth` statement (counted from 1)
// that `matches` goes out: the statements before it were answered. The
// seam is free again when the object goes; one at a time.
class BeforeStatement {
 public:
  using Match = std::function<bool(const std::string& statement)>;
  BeforeStatement(Match matches, int nth, std::function<void()> action);
  // The same for statements that start with `prefix`.
  BeforeStatement(const std::string& prefix, int nth, std::function<void()> action);
  ~BeforeStatement();
  BeforeStatement(const BeforeStatement&) = delete;
  BeforeStatement& operator=(const BeforeStatement&) = delete;

  bool ran() const { return ran_; }

 private:
  static void observe(const char* statement, unsigned long length);

  Match matches_;
  int left_;
  std::function<void()> action_;
  bool ran_ = false;
};

// A text field of a settings record set to `value` (cut to fit).
template <std::size_t N>
void setText(char (&field)[N], const std::string& value) {
  std::snprintf(field, N, "%s", value.c_str());
}
// Points the server settings of talvosys at the test server: its socket as
// QMSQL_UNIX_PORT, the test user without password, this process's
// database on "localhost".
void useTestServerSettings();

// Display-less start mode, the framework's connection `mysql` on this
// process's database, emptied of what earlier tests left, and a second
// connection `admin_` to it. A fixture that calls useOwnServer in its
// constructor runs on that server instead: `mysql` opened by
// connect_MySql (reopened as the program's after a lost server) on a fresh
// database, the connection's timeout 10 s.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Stops the statement recorder and frees db.
  void TearDown() override;

  void useOwnServer(PrivateServer& server) { ownServer_ = &server; }
  // Kills the own server and starts it again on its data; `admin_` is
  // opened anew, `mysql` is left to the program. False after a failure.
  bool restartOwnServer();

  // A statement on the second connection; a failure fails the test.
  bool exec(const std::string& statement) { return talvo_test::exec(admin_, statement); }

  // A table `mandant` with the columns the client rule reads, one row per
  // client number (its Mandant_Id the number as text), plus extraColumns
  // (", NAME varchar(20)" and the like) left empty.
  void createClientTable(const std::vector<int>& numbers, const std::string& extraColumns = "");
  // After InitializeMySql: makes `number` the current client (its
  // MANDANTEN_NR in db's record of `mandant`); false when that is missing.
  bool makeClientCurrent(const char* number);

  // Marks the current end of the trace log (at first its start).
  void markTrace();
  // What the trace log holds after the mark.
  std::string traced() const;
  // The same, and the mark moves to the end.
  std::string newTrace();

  st_mysql* admin_ = nullptr;

 private:
  void openOnOwnServer();

  PrivateServer* ownServer_ = nullptr;
  std::size_t traceMark_ = 0;
};

}  // namespace talvo_test

namespace talvo_test {

// A MariaDB server of the test's own, for tests that stop or kill their
// server: data in a fresh folder (a copy of the run's freshly installed one,
// TALVO_TEST_MYSQL_TEMPLATE, where scripts/test made it; else installed
// anew), a Unix socket in a short private folder
// of /tmp (socket paths are limited to 107 bytes), no TCP port, the test's
// user with all rights through the socket, and the server `options` on top
// ("--lc-messages=de_DE"), kept on a restart. Every step is bounded; a
// failed start fails the test with the server's log. The server is killed
// when the object goes.
class PrivateServer {
 public:
  explicit PrivateServer(std::vector<std::string> options = {});
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& socket() const { return socket_; }
  // Creates the database `name` on it; false after a failed statement.
  bool createDatabase(const std::string& name);
  // A new connection of the test's user to `database` on it (the caller
  // closes it), or null after a failure of the test.
  st_mysql* connect(const std::string& database);
  // Kills the server and waits (bounded) for its end.
  void kill();
  // Kills the server (when it runs) and starts it again on the same data
  // and socket; false, the test failed with the server's log, when it does
  // not answer within 60 s.
  bool restart();

 private:
  bool startServer();

  std::vector<std::string> options_;
  std::string folder_;
  std::string socket_;
  pid_t pid_ = -1;
};

// A server whose messages (the info text of an update too) are German.
inline const std::vector<std::string> kGermanMessages{"--lc-messages=de_DE"};

// The info text the server gives `connection` for an update that matches a
// row and changes nothing ("Rows matched: 1  Changed: 0  Warnings: 0" in
// English).
std::string unchangedUpdateInfo(st_mysql* connection);

// The test `Tested` (a TEST_F on a DatabaseTest) on a server of its own
// whose messages are German; its set-up checks that they are.
template <typename Tested>
class OnGermanServer : public Tested {
 public:
  OnGermanServer() : server_(kGermanMessages) { this->useOwnServer(server_); }

 protected:
  void SetUp() override {
    Tested::SetUp();
    if (this->HasFatalFailure()) return;
    ASSERT_EQ(unchangedUpdateInfo(this->admin_).rfind("Datensätze gefunden: 1", 0), 0u)
        << unchangedUpdateInfo(this->admin_);
  }

 private:
  PrivateServer server_;
};

// Registers the test `Tested` of the fixture once more as suite.name, run
// by OnGermanServer; true.
template <typename Fixture, typename Tested>
bool registerOnGermanServer(const char* suite, const char* name, const char* file, int line) {
  ::testing::RegisterTest(suite, name, nullptr, nullptr, file, line,
                          []() -> Fixture* { return new OnGermanServer<Tested>; });
  return true;
}

}  // namespace talvo_test

// Runs TEST_F(fixture, name), defined above in the same file, once more as
// fixture##OnGermanServer.name on a server of its own whose messages are
// German.
#define TALVO_ALSO_ON_GERMAN_SERVER(fixture, name)                                          \
  [[maybe_unused]] const bool fixture##_##name##_onGermanServer =                           \
      ::talvo_test::registerOnGermanServer<fixture, GTEST_TEST_CLASS_NAME_(fixture, name)>( \
          #fixture "OnGermanServer", #name, __FILE__, __LINE__)
