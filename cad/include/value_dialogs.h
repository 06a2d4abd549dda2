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

// "Auswahl": builds the group by properties; every change selects at once
// (nothing while the dialog is built and first shown).
Widget dialog_selection_Create(Widget parent);

// "Attribut": the chosen key is removed at once (_removeattribut) from all
// shown or all grouped entries.
Widget dialog_removeattribut_Create(Widget parent);
int _removeattribut(Widget widget, ViewRecord* view, XtPointer callData);
// The key chosen in "Attribut".
extern char removeattributKey[1280];
