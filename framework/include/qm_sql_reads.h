// Reads the server did not answer. The find functions (qm_sql.h) count every
// read whose statement or result was lost with the connection, so that one
// outcome built from many reads (a report, an import) can tell a result cut
// by a lost server, "no rows" included, from a real one.
#pragma once

typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;

// The reads the server did not answer since the program started.
unsigned long qmSql_UnansweredReads();

// Runs the read `statement` and stores its result whole (the caller frees
// it); null when the statement failed (its error shown as from `origin`),
// gave no result set, or its set was not read whole. A read lost with the
// server counts as unanswered and gets the loss's one message.
MYSQL_RES* qmSql_StoreRead(MYSQL* connection, const char* statement, const char* origin);

// True when the connection's last error says that a statement left the
// client and got no answer: the server may have run it.
bool qmSql_isLeftUnanswered(MYSQL* connection);

// Watches the reads of one outcome (a report, an import) while it lives:
// answered() is false once one of them went unanswered, and the outcome
// tells the user what it did not make. Meanwhile a lost server's own
// message is traced, not shown; a loss the outcome did not tell (its reads
// answered, or told() not called) gets that message when the watch ends.
class ReadWatch {
 public:
  ReadWatch();
  ~ReadWatch();
  bool answered() const { return qmSql_UnansweredReads() == mark_; }
  // The outcome told the user what the lost server left undone.
  void told() { told_ = true; }
  ReadWatch(const ReadWatch&) = delete;
  ReadWatch& operator=(const ReadWatch&) = delete;

 private:
  unsigned long mark_;
  bool told_ = false;
};
