// The scratch database of the database benchmarks.
#include "bench_database.h"

#include "bench_scratch.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <mysql.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

// Builds a throwaway database in steps, each of which needs the one before: trace, connection,
// database, session, client table with one row. The first of the checked steps to fail leaves its
// reason in error and ends the constructor, so a caller looks at error before going on.
// readMetadata then loads db from that database, and the destructor undoes whatever was reached.
// The globals mysql and db are shared with the framework.
ScratchDatabase::ScratchDatabase(const std::string& label) {
  folder = talvo_bench::scratchFolder(label.c_str());
  ctrace_init(("Talvo " + label + " benchmark").c_str(), folder.c_str(),
              (label + "_bench").c_str(), 0);
  modul_init_mode = 3;
  const char* socket = std::getenv("TALVO_TEST_MYSQL_SOCKET");
  const char* user = std::getenv("TALVO_TEST_MYSQL_USER");
  if (socket == nullptr || *socket == '\0') {
    error = "TALVO_TEST_MYSQL_SOCKET not set";
    return;
  }
  // Stored before connecting, so the destructor also closes a handle whose connection failed.
  connection = mysql_init(nullptr);
  mysql = connection;
  if (mysql_real_connect(connection, nullptr, user, nullptr, nullptr, 0, socket, 0) == nullptr) {
    error = mysql_error(connection);
    return;
  }
  const std::string candidate = "talvo_" + label + "_bench_" + std::to_string(getpid());
  if (!run("create database `" + candidate + "` character set utf8")) return;
  // Set only once the database exists; the destructor takes an empty name to mean that there is
  // nothing to drop.
  name = candidate;
  if (mysql_select_db(connection, name.c_str()) != 0) {
    error = mysql_error(connection);
    return;
  }
  if (!qmSql_SetupSession(connection)) {
    error = "session set-up failed";
    return;
  }
  if (!run("create table mandant (Mandant_Id varchar(10) not null, Touched char(1), "
           "User_Id varchar(20), ListRec int, MANDANTEN_NR int not null, "
           "primary key (MANDANTEN_NR))"))
    return;
  run("insert into mandant values ('1','','',0,1)");
}

ScratchDatabase::~ScratchDatabase() {
  // If a later scratch database has taken mysql over, the metadata is no longer this object's to
  // reset.
  if (mysql == connection) ResetMySql();
  if (connection != nullptr) {
    if (!name.empty()) run("drop database `" + name + "`");
    mysql_close(connection);
    if (mysql == connection) mysql = nullptr;
  }
}

bool ScratchDatabase::run(const std::string& statement) {
  if (mysql_real_query(connection, statement.data(), statement.size()) == 0) return true;
  error = mysql_error(connection);
  return false;
}

bool ScratchDatabase::readMetadata() {
  ResetMySql();
  if (!InitializeMySql(connection, db)) {
    error = "InitializeMySql failed";
    return false;
  }
  const int mandant = dbnr_noinfo("mandant");
  if (mandant <= 0) {
    error = "table mandant missing in db";
    return false;
  }
  // Column numbers come from the metadata just read, so the client number is found by name and not
  // by position.
  for (int k = 0; k < db[mandant]->columnCount; ++k)
    if (std::strcmp(db[mandant]->columns[k]->columnName, "MANDANTEN_NR") == 0)
      qm_valcpy(db, mandant, k, "1");
  return true;
}
