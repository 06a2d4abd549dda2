// Stand-ins for the commands' parameter dialogs until they are built: no
// dialog, no shell.
#include "command_handlers.h"

Widget dialog_Abschnitt_Create(Widget parent) { return pendingParameterDialog("dialog_Abschnitt_Create", parent); }

Widget dialog_Teilungen_Create(Widget parent) { return pendingParameterDialog("dialog_Teilungen_Create", parent); }

Widget dialog_Angle2Line_Create(Widget parent) { return pendingParameterDialog("dialog_Angle2Line_Create", parent); }

Widget dialog_Angle2Line2Point_Create(Widget parent) { return pendingParameterDialog("dialog_Angle2Line2Point_Create", parent); }

Widget dialog_2Radius_Create(Widget parent) { return pendingParameterDialog("dialog_2Radius_Create", parent); }

Widget dialog_2Angles_Create(Widget parent) { return pendingParameterDialog("dialog_2Angles_Create", parent); }

Widget dialog_Angles4Roof_Create(Widget parent) { return pendingParameterDialog("dialog_Angles4Roof_Create", parent); }

Widget dialog_Angle2Plane_Create(Widget parent) { return pendingParameterDialog("dialog_Angle2Plane_Create", parent); }

Widget dialog_StepWidth_Create(Widget parent) { return pendingParameterDialog("dialog_StepWidth_Create", parent); }

Widget dialog_DachThickness_Create(Widget parent) { return pendingParameterDialog("dialog_DachThickness_Create", parent); }

Widget dialog_Radius_Create(Widget parent) { return pendingParameterDialog("dialog_Radius_Create", parent); }

Widget dialog_ManipCopyMove_Create(Widget parent) { return pendingParameterDialog("dialog_ManipCopyMove_Create", parent); }

Widget dialog_ManipCopyPlace_Create(Widget parent) { return pendingParameterDialog("dialog_ManipCopyPlace_Create", parent); }

Widget dialog_ManipZDiff_Create(Widget parent) { return pendingParameterDialog("dialog_ManipZDiff_Create", parent); }

Widget dialog_TextAlignment_Create(Widget parent) { return pendingParameterDialog("dialog_TextAlignment_Create", parent); }

Widget dialog_AbstandUndKopien_Create(Widget parent) { return pendingParameterDialog("dialog_AbstandUndKopien_Create", parent); }

Widget dialog_ManipCopySym_Create(Widget parent) { return pendingParameterDialog("dialog_ManipCopySym_Create", parent); }

Widget dialog_ManipCopyTurn_Create(Widget parent) { return pendingParameterDialog("dialog_ManipCopyTurn_Create", parent); }

Widget dialog_Axis_Create(Widget parent) { return pendingParameterDialog("dialog_Axis_Create", parent); }

Widget dialog_ManipTurn_Create(Widget parent) { return pendingParameterDialog("dialog_ManipTurn_Create", parent); }

Widget dialog_XYZ_Create(Widget parent) { return pendingParameterDialog("dialog_XYZ_Create", parent); }

Widget dialog_manippara_Create(Widget parent) { return pendingParameterDialog("dialog_manippara_Create", parent); }

Widget dialog_ManipPlace_Create(Widget parent) { return pendingParameterDialog("dialog_ManipPlace_Create", parent); }

Widget dialog_ManipScaleProzent_Create(Widget parent) { return pendingParameterDialog("dialog_ManipScaleProzent_Create", parent); }

Widget dialog_ManipScale_Create(Widget parent) { return pendingParameterDialog("dialog_ManipScale_Create", parent); }

Widget dialog_textpara_Create(Widget parent) { return pendingParameterDialog("dialog_textpara_Create", parent); }

Widget dialog_masspara_Create(Widget parent) { return pendingParameterDialog("dialog_masspara_Create", parent); }

Widget dialog_massWhich_Create(Widget parent) { return pendingParameterDialog("dialog_massWhich_Create", parent); }

Widget dialog_massangle_Create(Widget parent) { return pendingParameterDialog("dialog_massangle_Create", parent); }

Widget dialog_mauerpara_Create(Widget parent) { return pendingParameterDialog("dialog_mauerpara_Create", parent); }

Widget dialog_mauerconnectpara_Create(Widget parent) { return pendingParameterDialog("dialog_mauerconnectpara_Create", parent); }

Widget dialog_kreispara_Create(Widget parent) { return pendingParameterDialog("dialog_kreispara_Create", parent); }

Widget dialog_maueropeningpara_Create(Widget parent, int) {
  return pendingParameterDialog("dialog_maueropeningpara_Create", parent);
}
