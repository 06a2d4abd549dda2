// Hooks of the program talvo that libqum calls; they resolve when the
// program is loaded.
#pragma once

#include <X11/Intrinsic.h>

struct MenuDescription;

// Builds the program's menu bar in the main form; null when its
// description cannot be had.
MenuDescription* qmPm_CreatePulldown(Widget mainForm);
