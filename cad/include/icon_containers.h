// The icon containers of the tool bar, read at start-up from the files
// "<QM_USE>/con/*.con": one container per file, one icon button per line
// starting its command as its menu item does. BuildIconContainer and
// cb_containertoggle are declared with the program's hooks (talvo_hooks.h),
// SaveIconPosition with the drawing services (drawing_services.h).
#pragma once

#include "qm_main_window.h"

#include <X11/Intrinsic.h>

// The optional shell window of each container (index 1..64); the frame
// makes none.
extern Widget global_ContainerShell[kIconContainers + 1];
// The row column of each container built (index 1..global_containercounter).
extern Widget global_ContainerRows[kIconContainers + 1];

// Places every container with a shell window from its position file.
void LadeIconPosition(Widget widget);
// Client data: the container index. Unmaps its shell window and toggle
// widget, forgets the shell and marks the container hidden.
void destroyIconContainerCB(Widget widget, XtPointer clientData, XtPointer callData);
