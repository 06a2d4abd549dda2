// What every construction command shares: the stacks of the rubber-band
// and cursor forms, the reset of the work range, the text of a value
// offered as an input default and the five standard questions.
#include "construction_commands.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "drawing_files.h"
#include "drawing_services.h"
#include "qm_fields.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

// Put in front of the explanation by askGroupQuestion, on a line of its own, so both group
// questions open with the same sentence.
constexpr const char* kGroupExists = "Es ist eine Gruppe vorhanden.";
constexpr const char* kFormStackFull = "%s: Stapel voll (%d Einträge).";
constexpr const char* kEntryOrGroupTitle = "(E)eintrag oder (G)gruppe";
constexpr const char* kEntryOrGroupText =
    "Wollen Sie die Bearbeitung auf die gesamte Gruppe beziehen oder "
    "wünschen Sie die Bearbeitung eines einzelnen Eintrags?";
constexpr const char* kAllOrGroupTitle = "(A)alles oder (G)gruppe";
constexpr const char* kAllOrGroupText =
    "Wollen Sie die Bearbeitung auf die Gruppe begrenzen oder wünschen "
    "Sie die Bearbeitung der gesamten Zeichnung?";
constexpr const char* kKeepResultQuestion = "Wollen Sie das Ergebnis behalten?";
constexpr const char* kKeepResultText =
    "Ist das Ergebnis richtig und wollen Sie das Resultat behalten, oder wollen Sie "
    "den Vorgang rückgängig machen?";
constexpr const char* kPositiveSolidQuestion = "Soll ein positiver Körper entstehen?";
constexpr const char* kPositiveSolidText =
    "Dieses Programm kennt zwei Arten von Volumen. (Körper)\n"
    "Unter einem positiven Körper versteht TALVO einen massiven Gegenstand.\n"
    "Unter einem negativen Körper versteht TALVO einen Hohlraum.\n"
    "Hohlräume werden gegen massive Körper verrechnet.\n"
    "Dabei entstehen in den massiven Körpern Löcher. Diese Löcher werden in den Ansichten "
    "berechnet.";

// A stack of 128 form bytes; a push onto a full one and a pop from an
// empty one change nothing.
class FormStack {
 public:
  // Mode 0 pushes `form` and returns the new depth. Any other mode pops into `form`, which is the
  // live setting itself, and returns the restored value. The return value therefore means a depth
  // in one mode and a form in the other.
  short pushOrPop(short mode, std::uint8_t& form, const char* name) {
    if (mode == 0) {
      if (depth_ == static_cast<short>(entries_.size())) {
        char text[120];
        std::snprintf(text, sizeof text, kFormStackFull, name, depth_);
        ctrace(1, text);
        return depth_;
      }
      entries_[static_cast<std::size_t>(depth_++)] = form;
      return depth_;
    }
    if (depth_ == 0) return form;
    form = static_cast<std::uint8_t>(entries_[static_cast<std::size_t>(--depth_)]);
    return form;
  }

 private:
  // Slots are shorts while forms are bytes, so a pop narrows the slot back; a pushed value came
  // from a byte and survives unchanged.
  std::array<short, 128> entries_{};
  short depth_ = 0;
};

// Two separate stacks, so nested changes of the rubber-band form and of the cursor form can be
// undone independently. Within one stack, pushes and pops have to pair up.
FormStack xorForms;
FormStack cursorForms;

// An entry-or-group style question: -1 without asking when no group exists.
short askGroupQuestion(Widget widget, const char* question, const char* first,
                       const char* explanation) {
  // With no group the answer is -1, the same value callers get for the first choice; new_domovef
  // reads it as every entry and 0 as the group.
  if (functioncheck4group_short() == 0) return -1;
  const std::string text = std::string(kGroupExists) + "\n" + explanation;
  return alternative(widget, question, first, "G", nullptr, text.c_str());
}

}  // namespace

short pushpopxorform(short mode) { return xorForms.pushOrPop(mode, talvosys.xorForm, "pushpopxorform"); }

short pushpopcursorform(short mode) {
  return cursorForms.pushOrPop(mode, talvosys.cursorForm, "pushpopcursorform");
}

void resetlinep() {
  talvosys.pointRangeStart = talvosys.pointRangeEnd = 0;
  talvosys.lineRangeStart = talvosys.lineRangeEnd = 0;
}

void resetkoorzaehler() { resetlinep(); }

char* functiongetinputformat_str(float value) {
  char buffer[64];
  // Four decimals are written first and surplus zeros cut afterwards. The longest float needs 39
  // digits before the point, so 64 characters are enough.
  std::snprintf(buffer, sizeof buffer, "%4.4f", static_cast<double>(value));
  std::string text = qm_field::trimmedBlanks(buffer);
  // Zeros are cut only behind a decimal point: 2.5 goes from "2.5000" to "2.5", and 10 from
  // "10.0000" over "10." to "10". Without this test a text such as "100" would shrink to "1".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // A value that rounds to zero is offered without its sign.
  if (text == "-0") text = "0";
  return qm_StrAlloc("functiongetinputformat_str", text.c_str());
}

short functioneintragodergruppe_short(Widget widget) {
  return askGroupQuestion(widget, kEntryOrGroupTitle, "E", kEntryOrGroupText);
}

short manipgrouporentry(Widget widget, short* answer) {
  if (answer == nullptr) return 0;
  const short before = *answer;
  // A nonzero answer from an earlier step is kept, so the question is put only while `*answer` is
  // 0. The answer 27 counts as a cancel: the old value is put back and 0 returned.
  if (*answer == 0) *answer = functioneintragodergruppe_short(widget);
  if (*answer == 27) {
    *answer = before;
    return 0;
  }
  return -1;
}

short functionallesodergruppe_short(Widget widget) {
  return askGroupQuestion(widget, kAllOrGroupTitle, "A", kAllOrGroupText);
}

short functionfragebehalten_short(Widget widget, std::int32_t* firstRecord,
                                  std::int32_t* indexMark, std::int32_t* dataMark) {
  if (zeichnung.Use_QueryManip == 0 || qm_IsShiftKey() != 0) return -1;
  const short answer =
      janein(widget, kKeepResultQuestion, kKeepResultText);
  if (answer == -1) return 0;
  const long last = functiongetnextfreezindexrecord_lng() - 1;
  // Without a first record the range is empty, so nothing is taken off the display list and the
  // files are just cut back to their marks.
  const long first = firstRecord != nullptr ? *firstRecord : last + 1;
  // Up to six new records are removed one by one, for example 10 to 15; from seven on the drawing
  // is redrawn instead. The redraw has to follow the clipping so that it works on the shortened
  // files.
  if (last - first <= 5) {
    for (long n = first; n <= last; ++n) qmCAD_RemoveFromDisplayList(widget, n);
    clipdatafile(dataMark);
    clipindexfile(indexMark);
  } else {
    clipdatafile(dataMark);
    clipindexfile(indexMark);
    qmCAD_DisplayDrawing(widget, 0);
  }
  return -1;
}

char* functionfragenachsolidpositiv_str(Widget widget, short ask) {
  if (ask == 0) return qm_StrAlloc("functionfragenachsolidpositiv_str", "p");
  const short answer = janein(widget, kPositiveSolidQuestion, kPositiveSolidText);
  // -1 is yes and gives "p", 0 is no and gives "n"; any other answer gives an empty string, which
  // callers can tell from both signs.
  const char* sign = answer == -1 ? "p" : answer == 0 ? "n" : "";
  return qm_StrAlloc("functionfragenachsolidpositiv_str", sign);
}
