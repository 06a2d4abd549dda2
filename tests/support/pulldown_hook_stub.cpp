// Stand-in for the program's menu-bar hook, for test and benchmark
// executables that do not link the CAD menus: no menu bar, the frame puts a
// separator in its place.
#include "talvo_program.h"

MenuDescription* qmPm_CreatePulldown(Widget) { return nullptr; }
