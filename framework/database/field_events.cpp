// The three dispatch functions of field events: every routine a view
// builder put into a field's FieldEventTable runs through here, in bank
// order 0 to 7. Plain events only notify; checks stop at the first false.
// Runs per row of every grid refresh, so nothing here allocates.
#include "qm_view.h"

namespace {

constexpr int kLastPlainBank = kEventBanks - 2;  // bank 6: its result is kept

bool validCode(const ViewField* field, short code) {
  return field != nullptr && code >= 0 && code < kEventCodes;
}

// A check answer: the low 8 bits are the truth value.
unsigned char truthOf(int answer) { return static_cast<unsigned char>(answer & 0xff); }

}  // namespace

int qm_ExecuteUserDefinedRoutines(Widget widget, ViewField* field, ViewRecord* view,
                                  short code) {
  if (!validCode(field, code)) return 0;
  const FieldEventTable& events = field->events;
  int result = 0;
  for (int bank = 0; bank <= kLastPlainBank; ++bank) {
    const ViewRoutine routine = events.bank[bank][code];
    if (routine == nullptr) continue;
    const int answer = routine(widget, view, nullptr);
    if (bank == kLastPlainBank) result = answer;
  }
  if (const ViewCodeRoutine last = events.bank7[code]) return last(widget, view, nullptr, code);
  return result;
}

unsigned char qm_ExecuteUserDefinedFunctions(Widget widget, ViewField* field, ViewRecord* view,
                                             short code) {
  if (!validCode(field, code)) return 1;
  const FieldEventTable& events = field->events;
  unsigned char answer = 1;
  for (int bank = 0; bank <= kLastPlainBank; ++bank) {
    const ViewRoutine routine = events.bank[bank][code];
    if (routine == nullptr) continue;
    answer = truthOf(routine(widget, view, nullptr));
    if (answer == 0) return 0;
  }
  if (const ViewCodeRoutine last = events.bank7[code])
    answer = truthOf(last(widget, view, nullptr, code));
  return answer;
}

bool qm_isExecuteUserDefinedFunction(Widget, ViewField* field, short code) {
  if (!validCode(field, code)) return false;
  for (int bank = 0; bank <= kLastPlainBank; ++bank)
    if (field->events.bank[bank][code] != nullptr) return true;
  return field->events.bank7[code] != nullptr;
}
