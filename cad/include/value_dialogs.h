// The live value dialogs of the running commands: construction values,
// roof values and the area take-off names, the manipulation settings with
// their shared notebook pages, the dimension, pointer, circle, text and wall
// parameters. Each builds once on the frame of the parameter dialogs and is
// raised on every call; it returns its shell (null without a display).
#pragma once

#include "command_numbers.h"
#include "qm_view.h"

#include <X11/Intrinsic.h>

// Construction values and roof values.
Widget dialog_scribble2d_Create(Widget parent);
Widget dialog_setaufmass_Create(Widget parent);  // "Flächenberechnung"

// The shared pages of the manipulation dialogs.
void _ManipQuery(Widget notebook, ViewRecord* view);       // "Abfrage"
void _ManipScaleMode(Widget notebook, ViewRecord* view);   // "Skalieren"
void _ManipHoehe(Widget notebook, ViewRecord* view);       // "Höhe"
void _ManipAmount(Widget notebook, ViewRecord* view);      // "Kopien"
void _ManipDrehwinkel(Widget notebook, ViewRecord* view);  // "Winkel"
void _ManipAxis(Widget notebook, ViewRecord* view);        // "Achse"
Widget dialog_ManipKopien_Create(Widget parent);

// "Flächenberechnung": checks the four names (notice of the first empty one)
// and starts the area take-off, command 40. True when it started.
bool checkAreaTakeOffNames();

// The text-alignment commands, the values of "Text Anlehnung".
inline constexpr int TextAlignmentHorizontal = cmd::TextAlignmentHorizontal;
inline constexpr int TextAlignmentVertical = cmd::TextAlignmentVertical;

// Pointer settings ("Zeiger").
Widget dialog_setcurssize_Create(Widget parent);

// "Attribut": the chosen key is removed at once (_removeattribut) from all
// shown or all grouped entries.
Widget dialog_removeattribut_Create(Widget parent);
int _removeattribut(Widget widget, ViewRecord* view, XtPointer callData);
// The key chosen in "Attribut".
extern char removeattributKey[1280];

// The value dialogs the commands open: build on first use, show, return the
// shell.
Widget dialog_Abschnitt_Create(Widget parent);
Widget dialog_Teilungen_Create(Widget parent);
Widget dialog_Angle2Line_Create(Widget parent);
Widget dialog_Angle2Line2Point_Create(Widget parent);
Widget dialog_2Radius_Create(Widget parent);
Widget dialog_2Angles_Create(Widget parent);
Widget dialog_Angles4Roof_Create(Widget parent);
Widget dialog_Angle2Plane_Create(Widget parent);
Widget dialog_StepWidth_Create(Widget parent);
Widget dialog_DachThickness_Create(Widget parent);
Widget dialog_Radius_Create(Widget parent);
Widget dialog_ManipCopyMove_Create(Widget parent);
Widget dialog_ManipCopyPlace_Create(Widget parent);
Widget dialog_ManipZDiff_Create(Widget parent);
Widget dialog_TextAlignment_Create(Widget parent);
Widget dialog_AbstandUndKopien_Create(Widget parent);
Widget dialog_ManipCopySym_Create(Widget parent);
Widget dialog_ManipCopyTurn_Create(Widget parent);
Widget dialog_Axis_Create(Widget parent);
Widget dialog_ManipTurn_Create(Widget parent);
Widget dialog_XYZ_Create(Widget parent);
Widget dialog_manippara_Create(Widget parent);
Widget dialog_ManipPlace_Create(Widget parent);
Widget dialog_ManipScaleProzent_Create(Widget parent);
Widget dialog_ManipScale_Create(Widget parent);
Widget dialog_textpara_Create(Widget parent);
Widget dialog_masspara_Create(Widget parent);
Widget dialog_massWhich_Create(Widget parent);
Widget dialog_massangle_Create(Widget parent);
Widget dialog_mauerpara_Create(Widget parent);
Widget dialog_mauerconnectpara_Create(Widget parent);
Widget dialog_kreispara_Create(Widget parent);
Widget dialog_paratype_Create(Widget parent);
Widget dialog_texttype_Create(Widget parent);
Widget dialog_dimstype_Create(Widget parent);
// scaled: 0 fixed size, 1 scaled to the wall.
Widget dialog_maueropeningpara_Create(Widget parent, int scaled);
