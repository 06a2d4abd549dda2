// The three value buffers of a column: growth, storing and appending,
// buffer sizes for statement texts, and the small value helpers.
#include "column_buffers.h"
#include "qm_sqlmeta.h"

std::size_t columnBufferBytes(long size) { return size < 120 ? 128 : size + 8; }
bool allocateColumnBuffers(ColumnRecord*) { return false; }
bool growColumnBuffers(ColumnRecord*, std::size_t) { return false; }
bool storeColumnValue(ColumnRecord*, const char*, bool) { return false; }
void freeColumnRecord(ColumnRecord*) {}
void freeTableRecord(TableRecord*) {}

void qm_valcpy(TableRecord**, int, int, const char*) {}
void qm_valcat(TableRecord**, int, int, const char*) {}
void qm_cut2sqlfieldlength(TableRecord**, int, int) {}
void incrementDBFieldValue(int, int) {}
bool updateDBFieldValue(int, int) { return false; }
char* qmSql_GetDate() { return nullptr; }
char* qmSql_GetTime() { return nullptr; }
int convertAnfuehrungszeichen2HochKomma(char*) { return 0; }
long getDBMaxValueSize(TableRecord*, short) { return 0; }
long getDBValuesSize(TableRecord*, short) { return 0; }
bool getDBMaxValueMem(TableRecord*, char**, short) { return false; }
bool qmSql_AllocMem4Values(TableRecord*, char**, short) { return false; }
void qm_RemoveDoubleFields(char*) {}
