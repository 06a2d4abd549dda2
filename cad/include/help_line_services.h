// Services of the help-line code that other commands use.
#pragma once

typedef struct _WidgetRec* Widget;

// -1 when the current window shows the plan view or has been switched to
// it, 0 when the user refused.
short functioncontrolplanviewok_short(Widget widget);
