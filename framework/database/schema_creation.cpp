// Creation of the office schema: one "create table" per table of the schema
// list, sent in raw mode; tables that exist are left as they are, a lost
// server stops the creation (the start-up chain reports it), any other
// refusal ends the program.
#include "qm_schema.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_trace.h"
#include "sql_scopes.h"

#include <mysql.h>

#include <string>

namespace {

constexpr unsigned kTableExists = 1050;  // ER_TABLE_EXISTS_ERROR

constexpr char kCommonColumns[] =
    "`Mandant_Id` Integer(3) default 1 not null, "
    "`Touched` Char(1) default 0 not null, "
    "`User_Id` char(4), "
    "`ListRec` integer(12) not null, ";

constexpr char kTableOptions[] =
    ") ENGINE=InnoDB DEFAULT CHARSET=utf8 COLLATE=utf8_general_ci;";

void traceTable(const char* format, const char* table) {
  std::string line = format;
  line.replace(line.find("%s"), 2, table);
  ctrace(0, line.c_str());
}

[[noreturn]] void refuseCreation(const std::string& statement) {
  const std::string serverText = qm_sqlerror(mysql);
  qmVw_DispError(qmWidget_TopLevel, 0, "TableCreate", statement.c_str(), serverText.c_str());
  std::string message = "TableCreate: ";
  message += serverText;
  qm_Error(QM_ERR_PROGRAM, message.c_str(), "vrn4msql_definition", "_mysql_createtable",
           __LINE__);
  qm_Exit(1, "_mysql_createtable");
}

}  // namespace

int qm_CreateTableDefinitions(Widget, long, long) {
  for (const SchemaTable& table : qmSql_SchemaTables())
    if (_mysql_createtable(table.definition, table.name) == 0) return 0;
  return 1;
}

int _mysql_createtable(const char* definition, const char* table) {
  if (definition == nullptr || table == nullptr) return 0;
  std::string statement;
  statement.reserve(std::char_traits<char>::length(definition) + 1024);
  statement += "create table ";
  statement += qmSql_Name(table);
  statement += " (";
  statement += kCommonColumns;
  statement += definition;
  statement += kTableOptions;

  RawMode raw;
  if (qmSql_RunCommand(mysql, statement.c_str())) {
    traceTable("create(check) sql-table %s is initialized", table);
  } else if (mysql != nullptr && mysql_errno(mysql) == kTableExists) {
    traceTable("create(check) sql-table %s exists", table);
  } else if (qmSql_isConnectionLost(mysql)) {
    // The loss has had its one message; the statement means nothing to the
    // user.
    return 0;
  } else {
    refuseCreation(statement);
  }
  return 1;
}
