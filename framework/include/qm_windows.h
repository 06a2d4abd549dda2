// Standard windows of the form toolkit: the information window and the
// activation of a window through the window manager.
#pragma once

#include <X11/X.h>

#include <string>

typedef struct _WidgetRec* Widget;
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
// true when one of them was chosen (*answer 1 first, 2 second), false when
// cancelled (*answer 3).
bool qmVw_AskForBool(Widget parent, const char* question, const char* firstLabel,
                     const char* secondLabel, const char* text, int unused,
                     unsigned char* answer);

// Lets the user edit the text in `buffer` (at least 1,025 bytes) in the
// one-line or multi-line editor: -1 accepted (the buffer holds the edited
// text without trailing newlines), 0 cancelled (the buffer unchanged).
int qm_TextEditorDefault(Widget parent, bool multiLine, const char* title, char* buffer,
                         int unused, const char* infoText);

// Asks the window manager to activate the window; the result of the flush.
int qm_SetFocus2Window(Window window);

// Test accessor of the stand-in information window, removed with it: the
// arguments of its last call (the text a copy it owns until the next call)
// and the number of calls.
struct InformationWindowCall {
  std::string title;
  std::string heading;
  XmString text = nullptr;
  int unused = 0;
  int modal = 0;
  int calls = 0;
};
const InformationWindowCall& qmVw_LastInformationWindowCall();

// Test accessor of the stand-in question window, removed with it: the
// arguments of its last call and the number of calls.
struct QuestionWindowCall {
  std::string question;
  std::string firstLabel;
  std::string secondLabel;
  std::string text;
  int unused = 0;
  int calls = 0;
};
const QuestionWindowCall& qmVw_LastQuestionWindowCall();
