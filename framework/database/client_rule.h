// The client rule of the statement layer: every query block of a statement
// is restricted to one client by its structure (query_blocks.h), and a
// write that would give a row to another client is refused. Internal to
// the layer.
#pragma once

#include <string>
#include <string_view>

struct ClientRuleResult {
  std::string statement;  // the text that goes to the server
  bool namesClient;       // false: the statement must not be sent
};

// True for a table that holds no client column (such a table gets no
// condition). Without one, every table but the client table has one.
using TableWithoutClient = bool (*)(std::string_view table);

// Applies the rule for `client`, the client value as it stands in a
// condition (qm_gMand(): `"1"`): each table reference of each query block
// gets a condition on its client column, unless its block's condition
// already compares that column with this client. A statement that cannot
// be read into blocks, runs an executable comment, holds a second
// statement, writes another client's value to the client column or names
// no client comes back unchanged with namesClient false. Linear in the
// statement's length.
ClientRuleResult applyClientRule(std::string_view statement, std::string_view client,
                                 TableWithoutClient withoutClient = nullptr);
