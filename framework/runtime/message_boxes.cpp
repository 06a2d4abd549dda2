// Stand-ins for the question window and the status-line notice until the
// message boxes are built: answers come from the answer queue, else the
// caller's default is taken; a notice never waits.
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <cstddef>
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

namespace {

constexpr std::size_t kInfoWaitRoom = 127;

// Cuts the text to `room` bytes without splitting a UTF-8 character.
void cutToRoom(std::string& text, std::size_t room) {
  if (text.size() <= room) return;
  std::size_t end = room;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
}

}  // namespace

void qm_InfoWait(int, const char* title, const char* text) {
  std::string shown;
  if (title != nullptr && *title != '\0') {
    shown += '[';
    shown += title;
    shown += "] ";
  }
  shown += text != nullptr ? text : "";
  cutToRoom(shown, kInfoWaitRoom);
  if (modul_init_mode == 3 || qmWidget_TopLevel == nullptr) {
    ctrace(4, shown.c_str());
    return;
  }
  std::string note = "qm_InfoWait: Statuszeile noch nicht verfügbar: ";
  note += shown;
  ctrace(1, note.c_str());
  int answer = 0;
  qm_TakeQueuedAnswer(&answer);
}

void qm_Info(short, const char*, const char*) {}
short qm_Query(Widget, const char*, const char*, int) { return 27; }
short qm_Mouse2Choices(Widget, const char*, const char*, const char*, const char*, short) { return 27; }
short janein(Widget, const char*, const char*) { return 27; }
short alternative(Widget, const char*, const char*, const char*, short* result, const char*) {
  if (result != nullptr) *result = 27;
  return 27;
}
