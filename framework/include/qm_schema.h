// The office database schema: the tables in creation order as data, their
// creation, the column tools of the upgrade, the dated markers in table
// `system` and the optimisation of all tables.
#pragma once

#include "qm_widget_handle.h"

#include <span>

typedef struct st_mysql MYSQL;

// One table of the schema: its own columns and then its keys, as the text
// that follows the four common columns in the creation statement (without
// the closing parenthesis). Tables of one layout share the text.
struct SchemaTable {
  const char* name;
  const char* definition;
};

// The tables in creation order.
std::span<const SchemaTable> qmSql_SchemaTables();

// Sends the creation statement of every table; existing tables stay as
// they are. Returns 1; 0 when the server was lost on the way (the tables
// after it are not tried).
int qm_CreateTableDefinitions(Widget topLevel, long unused1, long unused2);
// Creates one table; 1 when it exists afterwards, 0 without memory or when
// the server was lost (after the one message of the loss). Any other
// server error but "exists" ends the program with status 1.
int _mysql_createtable(const char* definition, const char* table);

// Dated markers shared by all clients: the value of `type` ("" when
// missing, scratch ring) and writing it (false when it was not stored).
char* _getControlNumber(const char* type, MYSQL* connection);
bool _setControlNumber(const char* value, const char* type, MYSQL* connection);

// Column tools: alter only when the server shows it is needed. `notNull`
// is "YES" for NOT NULL, "" to allow NULL; `defaultValue` is SQL text.
bool _test4ModifyField(Widget view, MYSQL* connection, const char* table,
                       const char* column, const char* type, const char* notNull,
                       const char* defaultValue);
// An empty `anchor` adds the column at the table's end.
bool _test4AddField(Widget view, MYSQL* connection, const char* table,
                    const char* column, const char* definition, const char* anchor);
bool _test4DropField(Widget view, MYSQL* connection, const char* table,
                     const char* column);
// Optimises every table after three questions.
void qm_DatabaseOptimize(Widget widget);
