// Stand-in for the information window until the form toolkit's standard
// windows are built: the title and the text's first segment go to the
// trace (plain-text dialogs go the same way); questions are cancelled. The
// last call of each is kept for tests.
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <string>

namespace {

// Records each information or question call in one of two static records and writes a line to the
// trace instead of opening a window. qmVw_dispDialog turns its plain text into a compound string
// and goes through qmVw_DisplayXmStringInformation, so it shows up in the same record. Each call
// overwrites the one before, while the calls counter goes on rising.
InformationWindowCall lastInformationCall;
QuestionWindowCall lastQuestionCall;

}  // namespace

int qmVw_DisplayXmStringInformation(Widget, const char* title, const char* heading,
                                    XmString text, int unused, int modal) {
  InformationWindowCall& call = lastInformationCall;
  call.title = title != nullptr ? title : "";
  call.heading = heading != nullptr ? heading : "";
  // The record owns its own copy of the text, so the previous copy is released before it is
  // replaced, and the caller still has to free the string it passed.
  if (call.text != nullptr) XmStringFree(call.text);
  call.text = text != nullptr ? XmStringCopy(text) : nullptr;
  call.unused = unused;
  call.modal = modal;
  ++call.calls;

  std::string line = "qmVw_DisplayXmStringInformation: ";
  line += call.title;
  line += ": ";
  line += qm_CvtXmStringToString(text);
  ctrace(1, line.c_str());
  return 0;
}

void qmVw_dispDialog(Widget parent, const char* heading, const char* text, int, int) {
  XmString body = XmStringCreateLtoR(const_cast<char*>(text != nullptr ? text : ""),
                                     qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(parent, qm_LangTrans("Info"), heading, body, 0, 1);
  XmStringFree(body);
}

bool qmVw_AskForBool(Widget, const char* question, const char* firstLabel,
                     const char* secondLabel, const char* text, int unused,
                     unsigned char* answer) {
  QuestionWindowCall& call = lastQuestionCall;
  call.question = question != nullptr ? question : "";
  call.firstLabel = firstLabel != nullptr ? firstLabel : "";
  call.secondLabel = secondLabel != nullptr ? secondLabel : "";
  call.text = text != nullptr ? text : "";
  call.unused = unused;
  ++call.calls;

  std::string line = "qmVw_AskForBool: Fragefenster noch nicht verfügbar: ";
  line += call.question;
  ctrace(1, line.c_str());
  // The answer is written only if the caller gave a place for it; the return value is false either
  // way.
  if (answer != nullptr) *answer = 3;
  return false;
}

// The reference is to the live record: the next call changes what it shows and frees the text it
// held.
const InformationWindowCall& qmVw_LastInformationWindowCall() { return lastInformationCall; }
const QuestionWindowCall& qmVw_LastQuestionWindowCall() { return lastQuestionCall; }

// The text buffer is left untouched.
int qm_TextEditorDefault(Widget, bool, const char* title, char*, int, const char*) {
  std::string line = "qm_TextEditorDefault: Texteditor noch nicht verfügbar: ";
  line += title != nullptr ? title : "";
  ctrace(1, line.c_str());
  return 0;
}
