// Message boxes and questions of libqum. Every answer is -1 for the first
// (positive) choice, 0 for the second and 27 for cancelled.
#pragma once

typedef struct _WidgetRec* Widget;

// Asks `question` with the two answer labels and the explaining text in a
// modal window; the default is -1, 0 or 27.
short qm_Query2Choices(Widget widget, const char* question,
                       const char* firstLabel, const char* secondLabel,
                       const char* text, short defaultAnswer);

// Shows "[title] text" (the text alone when the title is empty; at most 127
// bytes) in the status line and waits for a key or a mouse button, or takes
// a queued answer instead. Without a top-level window (start mode 3) the
// text only goes to the trace (level 4).
void qm_InfoWait(int type, const char* title, const char* text);
