// The current client: the row of table mandant held in the current buffers
// of db's mandant record. The client rule and key conditions read its
// number from here.
#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The current value of MANDANTEN_NR in db's mandant record, or "".
const char* currentClientNumber() {
  const int table = dbnr_noinfo("mandant");
  if (table <= 0 || db[table] == nullptr) return "";
  const TableRecord* record = db[table];
  for (int i = 0; i < record->columnCount && i < kColumnSlots; ++i) {
    const ColumnRecord* column = record->columns[i];
    if (column != nullptr && std::strcmp(column->columnName, "MANDANTEN_NR") == 0)
      return column->currentValue != nullptr ? column->currentValue : "";
  }
  return "";
}

char quotedClient[64];
char plainClient[64];

}  // namespace

char* qm_gMand() {
  std::string text = "\"";
  text += currentClientNumber();
  text += '"';
  std::snprintf(quotedClient, sizeof quotedClient, "%s", text.c_str());
  return quotedClient;
}

char* qm_gMandS() {
  std::snprintf(plainClient, sizeof plainClient, "%s", currentClientNumber());
  return plainClient;
}
