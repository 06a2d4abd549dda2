// The registry of the commands' parameter dialogs, shared by the command
// dispatch and the Tab key; built dialogs keep their shells for the run.
#include "talvo_commands.h"

ParameterDialogSlot dialflag[kParameterDialogSlots] = {};
