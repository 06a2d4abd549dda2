// Shared pieces of the database tests: the fixture with both connections,
// statements and rows on a connection, the client table, the statement
// recorder, buffer sizes and the trace log since a mark.
#include "talvo_test_database.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <malloc.h>
#include <mysql.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace talvo_test {
namespace {

std::vector<std::string>& statements() {
  static std::vector<std::string> recorded;
  return recorded;
}

void recordStatement(const char* statement, unsigned long length) {
  statements().emplace_back(statement, length);
}

// The rows of a query, NULL fields read as nullText.
Rows fetch(MYSQL* connection, const std::string& query, const char* nullText) {
  Rows result;
  if (!exec(connection, query)) return result;
  MYSQL_RES* set = mysql_store_result(connection);
  if (set == nullptr) return result;
  const unsigned int fields = mysql_num_fields(set);
  while (MYSQL_ROW row = mysql_fetch_row(set)) {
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

bool exec(MYSQL* connection, const std::string& statement) {
  if (mysql_real_query(connection, statement.data(), statement.size()) == 0) return true;
  ADD_FAILURE() << statement << ": " << mysql_error(connection);
  return false;
}

Rows queryRows(MYSQL* connection, const std::string& query) {
  return fetch(connection, query, "NULL");
}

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

int columnIndex(int table, const char* name) {
  for (int k = 0; k < db[table]->columnCount; ++k)
    if (std::strcmp(db[table]->columns[k]->columnName, name) == 0) return k;
  return -1;
}

void expectBufferBytes(const char* buffer, std::size_t bytes) {
  ASSERT_NE(buffer, nullptr);
#if defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(malloc_usable_size(const_cast<char*>(buffer)), bytes);
#else
  EXPECT_GE(malloc_usable_size(const_cast<char*>(buffer)), bytes);
#endif
}

void recordStatements() {
  statements().clear();
  qmSql_SetStatementObserver(recordStatement);
}

const std::vector<std::string>& recordedStatements() { return statements(); }

void useTestServerSettings() {
  setenv("QMSQL_UNIX_PORT", std::getenv("TALVO_TEST_MYSQL_SOCKET"), 1);
  setText(talvosys.QMSQL_USER, std::getenv("TALVO_TEST_MYSQL_USER"));
  setText(talvosys.QMSQL_USER_PASSWD, "");
  setText(talvosys.QMSQL_DATABASE, databaseName());
  setText(talvosys.QMSQL_DATABASE_HOST, "localhost");
}

void DatabaseTest::SetUp() {
  modul_init_mode = 3;
  TALVO_REQUIRE_OFFICE_DB();
  TALVO_REQUIRE_MYSQL(admin);
  admin_ = admin;
  // Each test starts on an empty database, also where earlier tests of the
  // same process left tables or views behind.
  for (const std::vector<std::string>& table : queryRows(admin_, "show full tables"))
    exec(std::string(table[1] == "VIEW" ? "drop view `" : "drop table `") + table[0] + "`");
}

void DatabaseTest::TearDown() {
  qmSql_SetStatementObserver(nullptr);
  ResetMySql();
}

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
  return all.substr(std::min(traceMark_, all.size()));
}

std::string DatabaseTest::newTrace() {
  const std::string all = readFile(getctracefile());
  const std::string fresh = all.substr(std::min(traceMark_, all.size()));
  traceMark_ = all.size();
  return fresh;
}

}  // namespace talvo_test
