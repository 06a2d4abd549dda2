// Stand-ins for the commands' parameter dialogs until they are built: no
// dialog, no shell.
#include "command_handlers.h"

Widget dialog_Light_Create(Widget parent) { return pendingParameterDialog("dialog_Light_Create", parent); }

Widget dialog_Radius_Create(Widget parent) { return pendingParameterDialog("dialog_Radius_Create", parent); }

Widget dialog_TextAlignment_Create(Widget parent) { return pendingParameterDialog("dialog_TextAlignment_Create", parent); }

Widget dialog_surfpara_Create(Widget parent) { return pendingParameterDialog("dialog_surfpara_Create", parent); }

Widget dialog_textpara_Create(Widget parent) { return pendingParameterDialog("dialog_textpara_Create", parent); }

Widget dialog_masspara_Create(Widget parent) { return pendingParameterDialog("dialog_masspara_Create", parent); }

Widget dialog_massWhich_Create(Widget parent) { return pendingParameterDialog("dialog_massWhich_Create", parent); }

Widget dialog_massangle_Create(Widget parent) { return pendingParameterDialog("dialog_massangle_Create", parent); }

Widget dialog_mauerpara_Create(Widget parent) { return pendingParameterDialog("dialog_mauerpara_Create", parent); }

Widget dialog_mauerconnectpara_Create(Widget parent) { return pendingParameterDialog("dialog_mauerconnectpara_Create", parent); }

Widget dialog_kreispara_Create(Widget parent) { return pendingParameterDialog("dialog_kreispara_Create", parent); }

Widget dialog_texturpara_Create(Widget parent) { return pendingParameterDialog("dialog_texturpara_Create", parent); }

Widget dialog_bumppara_Create(Widget parent) { return pendingParameterDialog("dialog_bumppara_Create", parent); }

Widget dialog_maueropeningpara_Create(Widget parent, int) {
  return pendingParameterDialog("dialog_maueropeningpara_Create", parent);
}
