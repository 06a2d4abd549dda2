// The two layout measures the kernel's parameter dialogs are placed by, in
// layout units (qm_AdjHorpos, qm_AdjVerpos): the input column, right of the
// longest dialog label, and the row step, one option-menu row apart.
#pragma once

#include <cstdint>

extern std::int16_t xpos;
extern std::int16_t zadd;

// Measures both from the fonts on the top level once; without a top level
// they stay as they are.
void qm_InitDialogLayout();
