// Scope objects for the paired calls of the database layer: a result set
// freed on every exit (raw mode's scope, RawMode, and the write scopes are
// public in qm_sql.h), and what the statement layer asks of the open write
// scopes. Internal to the database layer.
#pragma once

#include "qm_sql.h"

#include <mysql.h>

#include <memory>
#include <string_view>

struct FreeResult {
  void operator()(MYSQL_RES* result) const { mysql_free_result(result); }
};

// A stored or listed result set, freed when the holder goes; may be null.
using StoredResult = std::unique_ptr<MYSQL_RES, FreeResult>;

// The result of the statement just run on `connection` (null when it
// returned no rows or could not be stored).
inline StoredResult storeResult(MYSQL* connection) {
  return StoredResult(mysql_store_result(connection));
}

// The open write scopes as the statement layer sees them (write_scopes.cpp).
// Only scopes that hold something on the server count: kept writes do not.
struct WriteScopeStack {
  // The scope `scope` opened in; null for the outermost.
  static WriteScope* outerOf(const WriteScope& scope);
  // Whether the scope holds something on the server or opens to (a
  // covered lock borrows its holder's).
  static bool onServer(const WriteScope& scope);
  // A scope whose session was lost is still open: its statements are not
  // sent until it ends.
  static bool lost();
  // A scope has sent a statement and holds what the server keeps with the
  // session: a lost connection is not reopened for it.
  static bool forbidsReopen();
  // A statement goes out inside the open scopes.
  static void noteSent();
  // The connection was lost (`unanswered`: a change left the client and
  // got no answer): every open scope loses what the server held for it.
  static void lose(bool unanswered);
  // A transaction scope is open: its end tells the user what was not
  // stored, a loss inside it is only traced.
  static bool tellsAtEnd();
  // Ends the innermost hold early (kHold: committed, unlocked); false when
  // none holds.
  static bool yieldHold();
  // Whether an open scope holds `table` on the server; any table.
  static bool holds(std::string_view table);
  static bool holdsAny();
  // Ends every holder early (kHold, kTransaction) or releases it (kLock):
  // the server replaces their locks by the next "lock tables".
  static void yieldAll();
};
