// Stand-in for the text editor window until it is built: a queued answer
// is taken, else the edit counts as cancelled and the user is told so.
#include "qm_answers.h"
#include "qm_messages.h"
#include "qm_trace.h"
#include "qm_widgets.h"

int qm_TextEditorDefault(Widget, unsigned char, const char*, char*, int, const char*) {
  int answer = 0;
  if (qm_TakeQueuedAnswer(&answer)) return answer;
  ctrace(1, "qm_TextEditorDefault: Texteditor noch nicht verfügbar");
  qm_Info(1, "", "Diese Funktion ist in dieser Version noch nicht verfügbar.");
  return 0;
}
