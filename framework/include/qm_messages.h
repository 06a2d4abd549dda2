// Message boxes and questions of libqum. Every answer is -1 for the first
// (positive) choice, 0 for the second and 27 for cancelled.
#pragma once

typedef struct _WidgetRec* Widget;

// Asks `question` with the two answer labels and the explaining text in a
// modal window; the default is -1, 0 or 27.
short qm_Query2Choices(Widget widget, const char* question,
                       const char* firstLabel, const char* secondLabel,
                       const char* text, short defaultAnswer);
