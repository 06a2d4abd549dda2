// The cancel of the progress display (qmVw_DisplayProcedure, qm_files.h):
// a long operation offers the button "Abbrechen" and asks whether it was
// pressed.
#pragma once

typedef struct _WidgetRec* Widget;

// After mode 1: shows the button "Abbrechen" in the progress display until
// mode 5 (or withdraws it); while it shows, the first advance and then one
// every 100 ms dispatch the pending events. Nothing without a window.
void qmVw_OfferProcedureCancel(bool offered);
// Whether "Abbrechen" was pressed since the display last started (mode 1).
bool qmVw_ProcedureCancelled();
// The button "Abbrechen" (null before the display was first made).
Widget qmVw_ProcedureCancelButton();
