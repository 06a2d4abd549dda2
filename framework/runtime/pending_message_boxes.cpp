// Stand-in for the question window until the message boxes are built: the
// answer comes from the answer queue, else the caller's default is taken.
#include "qm_answers.h"
#include "qm_messages.h"
#include "qm_trace.h"

#include <string>

short qm_Query2Choices(Widget, const char* question, const char*, const char*,
                       const char*, short defaultAnswer) {
  std::string text = "qm_Query2Choices: Fragefenster noch nicht verfügbar: ";
  text += question != nullptr ? question : "";
  ctrace(1, text.c_str());
  int answer = 0;
  if (qm_TakeQueuedAnswer(&answer)) return static_cast<short>(answer);
  return defaultAnswer;
}
