// Message boxes and questions of libqum. Every answer is -1 for the first
// (positive) choice, 0 for the second and 27 for cancelled.
#pragma once

typedef struct _WidgetRec* Widget;

// Asks `question` with the two answer labels and the explaining text in a
// modal window; the default is -1, 0 or 27.
short qm_Query2Choices(Widget widget, const char* question,
                       const char* firstLabel, const char* secondLabel,
                       const char* text, short defaultAnswer);

// Writes the status line in colour scheme `type` (0 black on grey90,
// 1 black on orange, 2 white on red3, 4 white on MidnightBlue, others white
// on ivory4); "\\[prompt\\]message" puts the prompt into the left label.
void qm_Info(short type, const char* unused, const char* text);

// Asks with "Ja" and "Nein"; the flag makes "Ja" the default.
short qm_Query(Widget widget, const char* question, const char* text, int flag);

// Asks with "Ja" and "Nein" where "Ja" gives up what the user typed:
// "Nein" is the window's default button, so Return keeps the input.
short qm_QueryNoByDefault(Widget widget, const char* question, const char* text);

// Asks in the status line; the answer is a key on the widget's window or a
// mouse button (3 cancels, 2 the second choice, 1 the first).
short qm_Mouse2Choices(Widget widget, const char* question,
                       const char* firstLabel, const char* secondLabel,
                       const char* text, short defaultAnswer);

// Asks "Ja"/"Nein" in a window or the status line (setting Use_QueryBox).
short janein(Widget widget, const char* question, const char* text);
// The same with the caller's labels; the answer is also stored in *result.
short alternative(Widget widget, const char* question, const char* firstLabel,
                  const char* secondLabel, short* result, const char* text);

// Shows "[title] text" (the text alone when the title is empty; at most 127
// bytes) in the status line and waits for a key or a mouse button, or takes
// a queued answer instead. Without a top-level window (start mode 3) the
// text only goes to the trace (level 4).
void qm_InfoWait(int type, const char* title, const char* text);
