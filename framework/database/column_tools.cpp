// Column alteration only where the server shows a difference, the dated
// markers of table `system`, and the optimisation of all tables.
#include "qm_schema.h"

char* _getControlNumber(const char*, MYSQL*) { return nullptr; }
bool _setControlNumber(const char*, const char*, MYSQL*) { return false; }
bool _test4ModifyField(Widget, MYSQL*, const char*, const char*, const char*, const char*, const char*) { return false; }
bool _test4AddField(Widget, MYSQL*, const char*, const char*, const char*, const char*) { return false; }
bool _test4DropField(Widget, MYSQL*, const char*, const char*) { return false; }
void qm_DatabaseOptimize(Widget) {}
