// The report engine as the rest of the system calls it.
#pragma once

#include <X11/Intrinsic.h>

struct ViewRecord;

// Starts a report for the view; non-zero when it runs.
int qmRp_Init(Widget widget, ViewRecord* view, XtPointer unused);
