// Quoting: values as single-quoted literals escaped for the connection,
// names back-quoted, and the account statements of a new user, whose
// values pass the same escaping.
#include "qm_fields.h"
#include "qm_sql.h"
#include "qm_strings.h"
#include "qm_system.h"

#include <mysql.h>

#include <cstring>
#include <string>
#include <string_view>

namespace {

// The client library's escaping for utf8 without a connection (its own
// connection-less call needs a library set-up that may not have happened).
std::string escapedWithoutConnection(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size() + 8);
  for (const char c : value) {
    switch (c) {
      case '\0': escaped += "\\0"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\032': escaped += "\\Z"; break;
      case '\\':
      case '\'':
      case '"':
        escaped += '\\';
        escaped += c;
        break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

// The text as it must stand inside a double-quoted shell line to come out
// unchanged.
std::string forDoubleQuotedShellLine(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '"' || c == '$' || c == '`' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace

// Two statements, each closed by ";", joined by a line feed (escaped values
// never hold one): the account and its rights on the office database only.
// The privilege-column list of the old grant-table layout is not read.
char* _docreateUserPrivs(const char* const*, const char* host, const char* user,
                         const char* password, bool forShellScript) {
  std::string account = qmSql_Literal(mysql, qm_field::orEmpty(user));
  account += '@';
  account += qmSql_Literal(mysql, qm_field::orEmpty(host));
  const std::string_view database(talvosys.QMSQL_DATABASE,
                                  strnlen(talvosys.QMSQL_DATABASE,
                                          sizeof talvosys.QMSQL_DATABASE));

  std::string statements = "CREATE USER IF NOT EXISTS ";
  statements += account;
  statements += " IDENTIFIED BY ";
  statements += qmSql_Literal(mysql, qm_field::orEmpty(password));
  statements += ";\nGRANT SELECT, INSERT, UPDATE, DELETE, CREATE, DROP, INDEX, ALTER, "
                "LOCK TABLES ON ";
  statements += qmSql_Name(database);
  statements += ".* TO ";
  statements += account;
  statements += ';';
  if (forShellScript) statements = forDoubleQuotedShellLine(statements);
  return qm_StrAlloc("_docreateUserPrivs", statements.c_str());
}

std::string qmSql_Name(std::string_view name) {
  std::string quoted(1, '`');
  for (const char c : name) {
    if (c == '`') quoted += '`';
    quoted += c;
  }
  quoted += '`';
  return quoted;
}

std::string qmSql_Literal(MYSQL* connection, std::string_view value) {
  std::string literal(1, '\'');
  if (connection != nullptr) {
    std::string escaped(value.size() * 2 + 1, '\0');
    const unsigned long length = mysql_real_escape_string(
        connection, escaped.data(), value.data(), static_cast<unsigned long>(value.size()));
    literal.append(escaped, 0, length);
  } else {
    literal += escapedWithoutConnection(value);
  }
  literal += '\'';
  return literal;
}

