// Stand-ins for the commands' parameter dialogs until they are built: no
// dialog, no shell.
#include "command_handlers.h"

Widget dialog_Light_Create(Widget parent) { return pendingParameterDialog("dialog_Light_Create", parent); }

Widget dialog_surfpara_Create(Widget parent) { return pendingParameterDialog("dialog_surfpara_Create", parent); }

Widget dialog_texturpara_Create(Widget parent) { return pendingParameterDialog("dialog_texturpara_Create", parent); }

Widget dialog_bumppara_Create(Widget parent) { return pendingParameterDialog("dialog_bumppara_Create", parent); }
