// The five standard questions every command may ask: entry or group, all
// or group, keep the result, and the sign of a new solid.
#include "command_handlers.h"

#include "command_dispatch.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_services.h"
#include "surface_writers.h"
#include "view_geometry.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <string>

namespace {

constexpr const char* kGroupExists = "Es ist eine Gruppe vorhanden.";
// The letters in brackets match the choices handed to alternative: E and G here, A and G in
// kAllOrGroupTitle. Change a title and its letter together.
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

// An entry-or-group style question: -1 without asking when no group exists.
short askGroupQuestion(Widget widget, const char* question, const char* first,
                       const char* explanation) {
  if (functioncheck4group_short() == 0) return -1;
  // The text must outlive the call, since alternative gets only a pointer into it.
  const std::string text = std::string(kGroupExists) + "\n" + explanation;
  return alternative(widget, question, first, "G", nullptr, text.c_str());
}

}  // namespace

short functioneintragodergruppe_short(Widget widget) {
  return askGroupQuestion(widget, kEntryOrGroupTitle, "E", kEntryOrGroupText);
}

// Asks only while *answer is 0, so a variable kept between calls is asked for once. Without a
// group it becomes -1, which also counts as answered. Returns -1 to go on and 0 for a null pointer
// or a cancelled question.
short manipgrouporentry(Widget widget, short* answer) {
  if (answer == nullptr) return 0;
  const short before = *answer;
  if (*answer == 0) *answer = functioneintragodergruppe_short(widget);
  // 27 is the cancelling answer. Putting the old value back, 0 after a question, lets the next
  // call ask again.
  if (*answer == 27) {
    *answer = before;
    return 0;
  }
  return -1;
}

short functionallesodergruppe_short(Widget widget) {
  return askGroupQuestion(widget, kAllOrGroupTitle, "A", kAllOrGroupText);
}

// Returns 0 only when the user confirms the result. -1 covers both the skipped question, which
// changes nothing, and the withdrawn result.
short functionfragebehalten_short(Widget widget, std::int32_t* firstRecord,
                                  std::int32_t* indexMark, std::int32_t* dataMark) {
  if (zeichnung.Use_QueryManip == 0 || qm_IsShiftKey() != 0) return -1;
  const short answer =
      janein(widget, kKeepResultQuestion, kKeepResultText);
  if (answer == -1) return 0;
  const long last = functiongetnextfreezindexrecord_lng() - 1;
  // Without firstRecord the range is empty: last - first is -1, so the loop below removes nothing,
  // yet both files are still cut back to their marks.
  const long first = firstRecord != nullptr ? *firstRecord : last + 1;
  // Up to six entries are taken off the display singly, while their numbers still stand for
  // records: 100 to 105 gives 5 and stays here, 100 to 106 gives 6 and redraws everything.
  if (last - first <= 5) {
    for (long n = first; n <= last; ++n) qmCAD_RemoveFromDisplayList(widget, n);
    clipdatafile(dataMark);
    clipindexfile(indexMark);
  } else {
    clipdatafile(dataMark);
    clipindexfile(indexMark);
    // The redraw follows the cuts so that it works from the shortened files.
    qmCAD_DisplayDrawing(widget, 0);
  }
  return -1;
}

char* functionfragenachsolidpositiv_str(Widget widget, short ask) {
  if (ask == 0) return qm_StrAlloc("functionfragenachsolidpositiv_str", "p");
  const short answer = janein(widget, kPositiveSolidQuestion, kPositiveSolidText);
  // Yes is -1 and no is 0; any other answer yields neither letter, so callers must expect a result
  // without a sign.
  const char* sign = answer == -1 ? "p" : answer == 0 ? "n" : "";
  return qm_StrAlloc("functionfragenachsolidpositiv_str", sign);
}
