// Scope objects for the paired calls of the database layer: a result set
// freed on every exit (raw mode's scope, RawMode, is public in qm_sql.h).
// Internal to the database layer.
#pragma once

#include "qm_sql.h"

#include <mysql.h>

#include <memory>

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
