// The client rule of the statement layer: one statement is read by a small
// SQL lexer and, by its structure, restricted to one client (select, update,
// delete) or checked to name its client (insert). Internal to the layer.
#pragma once

#include <string>
#include <string_view>

struct ClientRuleResult {
  std::string statement;  // the text that goes to the server
  bool namesClient;       // false: the statement must not be sent
};

// Applies the rule for `client`, the client value as it stands in a
// condition (qm_gMand(): `"1"`). A statement that names no client after the
// amendment, or whose quotes, comments or parentheses do not close, comes
// back unchanged with namesClient false. Linear in the statement's length.
ClientRuleResult applyClientRule(std::string_view statement, std::string_view client);
