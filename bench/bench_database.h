// A scratch database on the test server for the database benchmarks: the
// framework's connection `mysql` on a fresh database with the program's
// session, the trace in a private folder, a client table with client 1
// current once db is read; database and connection go at the end (the
// folder with the process).
// A later scratch database takes `mysql` and db over.
#pragma once

#include <string>

struct st_mysql;

struct ScratchDatabase {
  std::string folder;
  std::string name;
  std::string error;  // empty while everything worked
  st_mysql* connection = nullptr;  // `mysql` while this database is in use

  // `label` names the folder, the trace and the database.
  explicit ScratchDatabase(const std::string& label);
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  // A statement on the connection; false keeps the server's error.
  bool run(const std::string& statement);
  // Reads db and makes client 1 current; false with the reason in error.
  bool readMetadata();
};
