// The element-library maintenance run: every library drawing without a
// preview icon is grouped, filled with its folder's colour, set up, renamed
// after its kind and size and saved with its icon; empty ones are deleted.
// Progress goes to standard output.
#pragma once

#include <X11/Intrinsic.h>

// Walks the library root (the QM_LIB work directory) and adjusts every
// drawing found there.
void InterneRoutine_AdjustLib();
// Adjusts the drawing of one index file `fileName` in `directory`.
void _AdjustLibEntry(Widget widget, const char* directory, const char* fileName);
