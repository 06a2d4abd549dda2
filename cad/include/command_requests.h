// How the menus, the tool bar and the dialogs request a drawing command.
// Defined by the command dispatch (commands/); declared on their own so
// that the tool bar (dialogs/), below the commands, reaches them without
// the dispatch's header.
#pragma once

#include "qm_widget_handle.h"

typedef void* XtPointer;

// Menu and icon callback: requests the command (client data) on a later
// turn of the event loop; ignored while the handler runs or a transparent
// command is requested.
void pd_callcommand(Widget widget, XtPointer command, XtPointer callData = nullptr);
// Callback of transparent commands: suspends the running command around it.
void pd_callstackcommand(Widget widget, XtPointer command, XtPointer unused);
