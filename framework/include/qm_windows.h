// Standard windows of the form toolkit: the information window and the
// activation of a window through the window manager.
#pragma once

#include <X11/X.h>

#include <string>

typedef struct _WidgetRec* Widget;
typedef void* XtPointer;
struct ViewRecord;
typedef union __XmStringRec* XmString;  // as Motif declares it

// Shows the heading and the compound text in the information window over
// the parent; the fifth argument is not read. With `modal` set it returns
// only after the user answered. 0 when the window cannot be made; nothing
// is shown in start mode 3.
int qmVw_DisplayXmStringInformation(Widget parent, const char* title,
                                    const char* heading, XmString text,
                                    int unused, int modal);

// Shows the text under the heading in the modal information window titled
// "Info" (translated); the last two values are not read.
void qmVw_dispDialog(Widget parent, const char* heading, const char* text, int unused1,
                     int unused2);

// Asks the question with two answer labels in the modal question window;
// true when one of them was chosen (*answer 1 first, 0 second), false with
// *answer 0 when cancelled or without windows. A queued answer is taken
// first (-1 first, 0 second, 27 cancelled). The window shows no default
// button and Return answers the first, whatever `defaultCode` says, unless
// `returnGivesDefault`: then the button `defaultCode` names (2 the second
// answer, 4 cancel, anything else the first) is shown as the default and
// takes the keyboard, so that Return answers with it.
bool qmVw_AskForBool(Widget parent, const char* question, const char* firstLabel,
                     const char* secondLabel, const char* text, int defaultCode,
                     unsigned char* answer, bool returnGivesDefault = false);

// Asks the window manager to activate the window; the result of the flush.
int qm_SetFocus2Window(Window window);
// The window of the program's shell that holds the keyboard focus, unless
// that shell is `except`; None when the focus stands elsewhere or nobody
// set it.
Window qm_FocusedShellWindow(Widget except);
// The window the clerk works in, which a message or question is about and
// gives the keyboard back to once answered: the program's window that holds
// the keyboard, or, while none does or a message or question does (one
// asked right after another), the one the last of them was about. None
// when that is no longer shown.
Window qmVw_WorkingWindow();

// Shows the text under the heading in the information window titled "Info"
// (translated); the show flag and the last value are not read (the window
// shows in any case).
void qmVw_dispLabel(Widget parent, const char* heading, const char* text, int show,
                    int unused);
// Shows (show true) or hides the message panel fixed in the parent (made
// there on first use); the panel's frame.
Widget qmVw_dispLabel_statisch(Widget parent, const char* heading, const char* text, int show);

// Queues the text that the next accepting queued answer (-1) of
// qm_TextEditorDefault (qm_widgets.h) takes.
void qm_QueueTextAnswer(const char* text);
// Takes the oldest queued text into *text; false when none is queued. Used
// by every question whose accepting answer carries a text.
bool qm_TakeQueuedTextAnswer(std::string* text);

// Button routines of the standard windows: answers 1, 1, 2 and 3.
int InfoWindowOk_CB(Widget widget, ViewRecord* view, XtPointer callData);
int AnswerYes_CB(Widget widget, ViewRecord* view, XtPointer callData);
int AnswerNo_CB(Widget widget, ViewRecord* view, XtPointer callData);
int AnswerCancel_CB(Widget widget, ViewRecord* view, XtPointer callData);

// The views of the standard windows once built (null before): information,
// question and the multi-line or one-line editor.
ViewRecord* qmVw_InformationWindowView();
ViewRecord* qmVw_QuestionWindowView();
ViewRecord* qmVw_TextEditorView(bool multiLine);

// Test seam: the arguments of the last call of the information window
// (the text a copy it owns until the next call) and the number of calls,
// kept on every call, with or without windows.
struct InformationWindowCall {
  std::string title;
  std::string heading;
  XmString text = nullptr;
  int unused = 0;
  int modal = 0;
  int calls = 0;
};
const InformationWindowCall& qmVw_LastInformationWindowCall();

// Test seam: the arguments of the last call of the question window and the
// number of calls.
struct QuestionWindowCall {
  std::string question;
  std::string firstLabel;
  std::string secondLabel;
  std::string text;
  int unused = 0;  // the default code
  int calls = 0;
};
const QuestionWindowCall& qmVw_LastQuestionWindowCall();

// --- The text display window "Anzeige" ------------------------------------------

struct ViewRecord;
typedef void* XtPointer;

// Shows the text read-only in the text display window (made once, raised
// again); the window's shell, also LastWidget.
Widget qmVw_DisplayTextstring(Widget parent, const char* text);
// "Ausdruck" of the display window: the shown text becomes the view's
// exchange text and the view is printed.
void PrintDisplayedText_CB(Widget widget, XtPointer view, XtPointer callData);
// Prints the text of the view's value pointer as a one-record report on A4,
// on the letterhead when the user asks for the form background; closing the
// question prints nothing.
void qmRp_PrintValuePointer(Widget widget, ViewRecord* view, XtPointer argument);
