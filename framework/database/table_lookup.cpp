// Tables found by name in db and in a view's copies; primary keys.
#include "qm_sqlmeta.h"

int dbnr(const char*) { return -1; }
int dbnr_noinfo(const char*) { return -1; }
int CBdbnr(ViewRecord*, const char*) { return -1; }
int CBCheck(ViewRecord*, int table) { return table; }
int getnextfreetablenumber() { return -1; }
int get_dbnr_width(const char*, int) { return 0; }
bool getPrimaryKey(TableRecord**, int, short*, short* count) {
  if (count != nullptr) *count = 0;
  return false;
}
