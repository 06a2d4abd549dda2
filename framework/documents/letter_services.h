// The report output services the e-mail letter uses: the address check,
// the paper name and the
// report's failure log. Until the report output is built they are the
// stand-ins of pending_letter_output.cpp.
#pragma once

#include "qm_mail.h"
#include "qm_report.h"

typedef struct _WidgetRec* Widget;
struct ViewRecord;

// True when the address is usable (an at sign, longer than five
// characters, a "." and no "..").
bool Check4GoodEmailstring(Widget parent, char* address);
// Appends the text as a numbered line to the report's failure log.
void qmRp_LogFailure(ViewRecord* view, const char* text);
// The paper name of the view's report.
const char* qmRp_PaperName(ViewRecord* view);
