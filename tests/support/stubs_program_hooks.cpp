// Stand-ins for the program's hooks that libqum and libtalvo call, for test
// and benchmark executables that do not exercise them.
#include "talvo_program.h"

// No menu bar: the frame puts a separator in its place.
MenuDescription* qmPm_CreatePulldown(Widget) { return nullptr; }
