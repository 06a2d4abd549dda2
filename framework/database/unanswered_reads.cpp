// Reads the server did not answer: one count for the program, raised by the
// find functions (find_functions.cpp) when a read fails with the
// connection, and the watch that outcomes made of many reads keep.
#include "qm_sql_reads.h"

#include "qm_sql.h"
#include "unanswered_reads.h"

#include <optional>

namespace {

unsigned long unansweredReads = 0;

// The lost server's message stays held while any watch lives.
int readWatches = 0;
std::optional<LossMessageHeld> watchedLoss;

}  // namespace

unsigned long qmSql_UnansweredReads() { return unansweredReads; }

bool qmSql_NoteFailedRead(MYSQL* connection) {
  if (!qmSql_isConnectionLost(connection)) return false;
  ++unansweredReads;
  return true;
}

ReadWatch::ReadWatch() : mark_(unansweredReads) {
  if (readWatches++ == 0) watchedLoss.emplace();
}

ReadWatch::~ReadWatch() {
  if (--readWatches == 0) watchedLoss.reset();
  if (!told_ && answered() && qmSql_isConnectionLost(mysql)) qmSql_ReportLostConnection();
}
