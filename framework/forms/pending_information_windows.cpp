// Stand-in for the information window until the form toolkit's standard
// windows are built: the title and the text's first segment go to the
// trace, and the call is kept for the tests; questions are cancelled.
#include "qm_errortexts.h"
#include "qm_trace.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <string>

namespace {

InformationWindowCall lastInformationCall;

}  // namespace

int qmVw_DisplayXmStringInformation(Widget, const char* title, const char* heading,
                                    XmString text, int unused, int modal) {
  InformationWindowCall& call = lastInformationCall;
  call.title = title != nullptr ? title : "";
  call.heading = heading != nullptr ? heading : "";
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

bool qmVw_AskForBool(Widget, const char* question, const char*, const char*,
                     const char*, int, unsigned char* answer) {
  std::string line = "qmVw_AskForBool: Fragefenster noch nicht verfügbar: ";
  line += question != nullptr ? question : "";
  ctrace(1, line.c_str());
  if (answer != nullptr) *answer = 3;
  return false;
}

const InformationWindowCall& qmVw_LastInformationWindowCall() { return lastInformationCall; }
