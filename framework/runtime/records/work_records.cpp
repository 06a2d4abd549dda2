// The command scratch record that one drawing command hands to the next
// (the work lists themselves are allocated in kernel_arrays.cpp).
#include "qm_work_records.h"

CommandScratch modulglobal = {};
