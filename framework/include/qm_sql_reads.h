// Reads the server did not answer. The find functions (qm_sql.h) count every
// read whose statement or result was lost with the connection, so that one
// outcome built from many reads (a report, an import) can tell a result cut
// by a lost server, "no rows" included, from a real one.
#pragma once

typedef struct st_mysql MYSQL;

// The reads the server did not answer since the program started.
unsigned long qmSql_UnansweredReads();

// True when the connection's last error says that a statement left the
// client and got no answer: the server may have run it.
bool qmSql_isLeftUnanswered(MYSQL* connection);

// Watches the reads of one outcome while it lives: answered() is false once
// one of them went unanswered. Meanwhile a lost server's own message is
// traced, not shown: the outcome tells the user what it did not make.
class ReadWatch {
 public:
  ReadWatch();
  ~ReadWatch();
  bool answered() const { return qmSql_UnansweredReads() == mark_; }
  ReadWatch(const ReadWatch&) = delete;
  ReadWatch& operator=(const ReadWatch&) = delete;

 private:
  unsigned long mark_;
};
