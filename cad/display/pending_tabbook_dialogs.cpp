// Stand-ins for the type dialogs of line, text and dimension parameters
// until the tab-book dialogs are built: no dialog, no shell.
#include "command_handlers.h"

Widget dialog_paratype_Create(Widget parent) { return pendingParameterDialog("dialog_paratype_Create", parent); }

Widget dialog_texttype_Create(Widget parent) { return pendingParameterDialog("dialog_texttype_Create", parent); }

Widget dialog_dimstype_Create(Widget parent) { return pendingParameterDialog("dialog_dimstype_Create", parent); }
