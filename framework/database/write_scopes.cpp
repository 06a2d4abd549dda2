// Write scopes: the ways the writes of tables are held on the program's
// connection, one object each (qm_sql.h), linked into a stack that the
// sending layer (sql_send.cpp) and the saves (view_save.cpp) consult. A
// scope opens before its first statement, so a loss from then on is its
// own: the server dropped its locks and changes with the session, its later
// statements fail unsent, and its end answers stored, lost or may be stored.
#include "sql_scopes.h"
#include "sql_send.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_windows.h"

#include <mysql.h>

#include <algorithm>
#include <cassert>
#include <string>
#include <utility>
#include <vector>

namespace {

// The top of the stack; each scope links to the one it opened in.
WriteScope* innermostScope = nullptr;

constexpr char kLastChangesUnsaved[] = "Die Änderungen des letzten Vorgangs wurden nicht gespeichert.";
constexpr char kCommitUnanswered[] =
    "Der Datenbankserver hat das Speichern der letzten Änderungen nicht mehr bestätigt. Sie sind "
    "möglicherweise trotzdem gespeichert worden.";

std::vector<std::string> distinctTables(std::vector<std::string> tables) {
  std::vector<std::string> distinct;
  for (std::string& table : tables)
    if (!table.empty() && std::find(distinct.begin(), distinct.end(), table) == distinct.end())
      distinct.push_back(std::move(table));
  return distinct;
}

std::string lockStatement(const std::vector<std::string>& tables) {
  std::string statement;
  for (const std::string& table : tables) {
    statement += statement.empty() ? "lock tables " : ", ";
    statement += qmSql_Name(table) + " write";
  }
  return statement + ";";
}

// A statement of a scope's own, in raw mode; a refusal shows the window of
// `origin` (none when null), a loss only the one message.
bool runOwn(const std::string& statement, const char* origin) {
  RawMode raw;
  if (sendStatement(mysql, statement)) return true;
  if (origin != nullptr) qmSql_ShowError(qmWidget_TopLevel, origin, statement.c_str(), mysql);
  return false;
}

// Visits every open scope from the innermost outwards.
template <typename Visit>
void forEachScope(Visit visit) {
  for (WriteScope* scope = innermostScope; scope != nullptr; scope = WriteScopeStack::outerOf(*scope))
    visit(*scope);
}

// The innermost open scope for which `test` holds; null when none.
template <typename Test>
WriteScope* firstScope(Test test) {
  for (WriteScope* scope = innermostScope; scope != nullptr; scope = WriteScopeStack::outerOf(*scope))
    if (test(static_cast<const WriteScope&>(*scope))) return scope;
  return nullptr;
}

template <typename Test>
bool anyScope(Test test) {
  return firstScope(test) != nullptr;
}

}  // namespace

WriteScope* WriteScopeStack::outerOf(const WriteScope& scope) { return scope.outer_; }

bool WriteScopeStack::onServer(const WriteScope& scope) {
  return scope.kind_ != WriteScope::Kind::kKeep &&
         (scope.phase_ == WriteScope::Phase::kOpening || scope.phase_ == WriteScope::Phase::kHolding ||
          scope.phase_ == WriteScope::Phase::kCovered);
}

bool WriteScopeStack::lost() {
  return anyScope([](const WriteScope& scope) { return onServer(scope) && scope.lost_; });
}

bool WriteScopeStack::forbidsReopen() {
  return anyScope([](const WriteScope& scope) { return onServer(scope) && scope.started_; });
}

void WriteScopeStack::noteSent() {
  forEachScope([](WriteScope& scope) {
    if (onServer(scope)) scope.started_ = true;
  });
}

void WriteScopeStack::lose(bool unanswered) {
  forEachScope([&](WriteScope& scope) {
    if (!onServer(scope) || scope.committed_) return;
    scope.lost_ = true;
    // In a transaction only the commit's answer matters: the server undoes
    // the rest with the session.
    if (scope.kind_ == WriteScope::Kind::kLock && unanswered) scope.unanswered_ = true;
  });
}

bool WriteScopeStack::tellsAtEnd() {
  return anyScope([](const WriteScope& scope) {
    return onServer(scope) && scope.kind_ != WriteScope::Kind::kLock;
  });
}

bool WriteScopeStack::yieldHold() {
  WriteScope* hold = firstScope([](const WriteScope& scope) {
    return scope.kind_ == WriteScope::Kind::kHold && scope.phase_ == WriteScope::Phase::kHolding;
  });
  if (hold == nullptr || hold->lost_) return false;
  hold->yieldEarly();
  return true;
}

bool WriteScopeStack::holds(std::string_view table) {
  return anyScope([&](const WriteScope& scope) { return scope.holds() && scope.covers(table); });
}

bool WriteScopeStack::holdsAny() {
  return anyScope([](const WriteScope& scope) { return scope.holds(); });
}

void WriteScopeStack::yieldAll() {
  forEachScope([](WriteScope& scope) {
    if (scope.kind_ != WriteScope::Kind::kKeep) scope.yieldEarly();
  });
}

WriteScope::WriteScope(Kind kind, std::vector<std::string> tables)
    : kind_(kind), tables_(distinctTables(std::move(tables))) {
  outer_ = innermostScope;
  if (outer_ != nullptr) outer_->inner_ = this;
  innermostScope = this;
  if (kind_ == Kind::kKeep) {
    phase_ = Phase::kHolding;
    return;
  }
  if (mysql == nullptr || tables_.empty()) {
    phase_ = Phase::kReleased;
    return;
  }
  const bool covered = std::all_of(tables_.begin(), tables_.end(), [](const std::string& table) {
    return WriteScopeStack::holds(table);
  });
  if (kind_ == Kind::kLock && covered) {
    phase_ = Phase::kCovered;
    return;
  }
  WriteScopeStack::yieldAll();
  start();
}

// The first statement goes out with the scope open: a loss there is the
// scope's (it is not reopened for the next one, which would run without
// the lock or the transaction).
void WriteScope::start() {
  const std::string lock = lockStatement(tables_);
  if (kind_ == Kind::kLock) {
    locked_ = runOwn(lock, "LockMySql4Write");
    if (!locked_ && !lost_) phase_ = Phase::kReleased;
    if (locked_) phase_ = Phase::kHolding;
    return;
  }
  const bool held = kind_ == Kind::kHold;
  // Without autocommit off (refused) the writes commit themselves.
  autocommitOff_ = runOwn("set autocommit=0;", held ? nullptr : "LockMySql4Write");
  if (!autocommitOff_) {
    if (!lost_) phase_ = Phase::kReleased;
    return;
  }
  locked_ = runOwn(lock, held ? nullptr : "LockMySql4Write");
  if (lost_) return;
  phase_ = Phase::kHolding;
  // A hold whose lock the server refuses (a table missing) holds nothing.
  if (held && !locked_) {
    autocommitOff_ = false;
    phase_ = Phase::kReleased;
    runOwn("set autocommit=1;", nullptr);
  }
}

// Commit, unlock, autocommit on, as far as they are due and the session
// lives: once the commit is answered, a loss at the others changes nothing.
void WriteScope::finish() {
  // The statements the server refused with its texts, shown once nothing is
  // held any more (the windows wait for the user).
  std::vector<std::pair<std::string, std::string>> refusals;
  if (autocommitOff_ && !lost_) {
    RawMode raw;
    committed_ = sendStatement(mysql, "commit;");
    if (!committed_ && lost_) unanswered_ = lastLossMet() == LossMet::kChangeUnanswered;
    refused_ = !committed_ && !lost_;
    if (refused_) refusals.emplace_back("commit;", qm_sqlerror(mysql));
  }
  for (const auto& [due, statement] :
       {std::pair{locked_, "unlock tables;"}, std::pair{autocommitOff_, "set autocommit=1;"}}) {
    if (!due || lost_ || sessionGone()) continue;
    RawMode raw;
    if (!sendStatement(mysql, statement) && !qmSql_isConnectionLost(mysql))
      refusals.emplace_back(statement, qm_sqlerror(mysql));
  }
  locked_ = autocommitOff_ = false;
  phase_ = Phase::kReleased;
  for (const auto& [statement, error] : refusals)
    qmVw_DispError(qmWidget_TopLevel, 0, "UnlockMySql", statement.c_str(), error.c_str());
}

void WriteScope::yieldEarly() {
  if (phase_ != Phase::kHolding || lost_) return;
  if (kind_ == Kind::kLock) {
    // The next lock replaces this one on the server.
    locked_ = false;
    phase_ = Phase::kReleased;
    return;
  }
  finish();
}

bool WriteScope::holds() const {
  return kind_ != Kind::kKeep &&
         (phase_ == Phase::kCovered || (phase_ == Phase::kHolding && locked_ && !lost_));
}

WriteScope::Outcome WriteScope::end() {
  if (phase_ == Phase::kEnded) return outcome_;
  if (kind_ != Kind::kKeep && (phase_ == Phase::kHolding || phase_ == Phase::kOpening)) finish();
  phase_ = Phase::kEnded;
  if (committed_ || kind_ == Kind::kKeep)
    outcome_ = Outcome::kStored;
  else if (refused_)
    outcome_ = Outcome::kRefused;
  else if (lost_)
    outcome_ = unanswered_ ? Outcome::kMayBeStored : Outcome::kLost;
  else
    outcome_ = Outcome::kStored;
  return outcome_;
}

void qmSql_ReportWriteOutcome(WriteScope::Outcome outcome, const std::string& unsaved) {
  switch (outcome) {
    case WriteScope::Outcome::kLost:
      qmSql_ReportUnsavedChanges(unsaved);
      break;
    case WriteScope::Outcome::kMayBeStored:
      qmSql_ReportUnsavedChanges(kCommitUnanswered, true);
      break;
    case WriteScope::Outcome::kStored:
    case WriteScope::Outcome::kRefused:
      break;
  }
}

WriteScope::~WriteScope() {
  const bool endedByOwner = phase_ == Phase::kEnded;
  const Outcome outcome = end();
  if (!endedByOwner && (kind_ == Kind::kTransaction || kind_ == Kind::kHold))
    qmSql_ReportWriteOutcome(outcome, kLastChangesUnsaved);
  if (inner_ != nullptr) inner_->outer_ = outer_;
  if (outer_ != nullptr) outer_->inner_ = inner_;
  if (innermostScope == this) innermostScope = outer_;
}

bool WriteScope::covers(std::string_view table) const {
  return std::find(tables_.begin(), tables_.end(), table) != tables_.end();
}

void WriteScope::keep(std::string statement) {
  assert(kind_ == Kind::kKeep);
  kept_.push_back(std::move(statement));
}

std::vector<std::string> WriteScope::take() {
  std::vector<std::string> statements = std::move(kept_);
  kept_.clear();
  return statements;
}

WriteScope* WriteScope::innermostFor(std::string_view table) {
  return firstScope([&](const WriteScope& scope) {
    return scope.covers(table) && (scope.kind_ == Kind::kKeep || scope.holds());
  });
}

TableWriteLock::TableWriteLock(const char* table)
    : WriteScope(Kind::kLock, {std::string(qm_field::orEmpty(table))}) {}

TableWriteTransaction::TableWriteTransaction(const char* table)
    : WriteScope(Kind::kTransaction, {std::string(qm_field::orEmpty(table))}) {}

TablesWriteHold::TablesWriteHold(const std::vector<std::string>& tables)
    : WriteScope(Kind::kHold, tables) {}

HeldTableWrites::HeldTableWrites(const char* table)
    : WriteScope(Kind::kKeep, {std::string(qm_field::orEmpty(table))}) {}

bool qmSql_isWriteHoldActive() {
  return anyScope([](const WriteScope& scope) {
    return scope.kind() == WriteScope::Kind::kHold && scope.holds();
  });
}

// The raw pair: inside a scope that holds the table the lock sends nothing,
// nor the unlock while any scope holds; another table's lock ends the
// holders first (the server would replace their locks).
void LockMySql4Write(const char* table) {
  const std::string name = qm_field::orEmpty(table);
  if (WriteScopeStack::holds(name)) return;
  WriteScopeStack::yieldAll();
  runOwn("lock tables " + qmSql_Name(name) + " write;", "LockMySql4Write");
}

void UnlockMySql() {
  if (WriteScopeStack::holdsAny()) return;
  runOwn("unlock tables;", "UnlockMySql");
}

bool qmSql_RunLocked(const char* table, const std::string& statement, std::string* error) {
  TableWriteLock lock(table);
  if (qmSql_RunCommand(mysql, statement.c_str())) return true;
  if (error != nullptr) *error = qm_sqlerror(mysql);
  return false;
}
