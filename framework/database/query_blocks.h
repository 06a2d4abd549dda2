// The block structure of one statement, read over the SQL lexer's tokens:
// every query block (each SELECT of a set operation, sub-select, derived
// table, WITH block, the SELECT of insert ... select, the tables of an
// update or delete) with its table references, and the places where a
// condition on them belongs. The client rule (client_rule.cpp) decides what
// to write there. Internal to the database layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A place for conditions on table references: a condition written in the
// statement ([begin, end), a where- or on-condition), or, for a block
// without a where-condition, the point where " where ..." goes (begin).
struct ConditionSlot {
  bool written = false;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// One table named in a block (not a derived table, not a WITH name).
struct TableReference {
  std::string table;      // its name, unquoted, without the database
  std::string qualifier;  // how a condition names it: `alias` or `db`.`table`
  std::string alias;      // unquoted; empty without one
  int slot = 0;           // the block's slot its condition goes to
  bool read = true;       // read by a select or delete (not only updated)
  bool restricted = false;  // left to the client rule: it gets a condition
};

// A top-level conjunct "[q.]mandant_id = 'literal'" of a where-condition
// that holds no or, xor, between or case at its own level.
struct ClientComparison {
  std::string qualifier;  // the last name part before the column, unquoted; may be empty
  std::string_view literal;
};

// A value written to the client column, as its whole text.
struct ClientValue {
  std::string_view text;
  bool literal = false;        // one quoted literal
  bool copiesColumn = false;   // a select item "*", "q.*" or "[q.]mandant_id"
  int block = -1;              // the select's block
};

struct QueryBlock {
  std::vector<TableReference> tables;
  ConditionSlot where;               // slot 0
  std::vector<ConditionSlot> joins;  // slots 1, 2, ...: conditions of outer joins

  int slotCount() const { return 1 + static_cast<int>(joins.size()); }
  const ConditionSlot& slot(int index) const { return index == 0 ? where : joins[index - 1]; }
  int factors = 0;  // table factors, derived tables and join groups included (2 for a group)
  bool onlyTables = true;  // no derived table, WITH name or dual among them
  std::vector<ClientComparison> clientComparisons;
};

enum class StatementVerb { Unknown, Select, Insert, Update, Delete };

struct StatementStructure {
  bool parsed = false;  // false: the statement cannot be assigned to blocks
  StatementVerb verb = StatementVerb::Unknown;
  std::vector<QueryBlock> blocks;
  bool namesClientColumn = false;  // the client column outside literals and comments
  bool readsClientTable = false;   // a select or delete reads the client table
  // Insert: the target, whether it lists its columns, whether it gives the
  // client column (a listed column, a set assignment, or no list at all).
  std::string insertTable;
  bool insertHasColumnList = false;
  bool insertGivesClient = false;
  // Every value written to the client column: insert rows, the select list
  // item of insert ... select, set assignments.
  std::vector<ClientValue> clientValues;
};

// Reads `statement` in one pass. A statement with an executable comment or
// optimizer hint, text after its first top-level ";", a verb other than
// select, with, insert, update and delete, unbalanced quotes or parentheses,
// or a user variable assigned from a query comes back with parsed false.
StatementStructure readStatementStructure(std::string_view statement);
