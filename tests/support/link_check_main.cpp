// A program of libtalvo and libqum with the program's hooks and nothing
// else: that it links and starts shows that each library names the
// libraries it calls.
#include "qm_system.h"

int main() { return talvosys.QMSQL_TIMEOUT == 0 ? 0 : 1; }
