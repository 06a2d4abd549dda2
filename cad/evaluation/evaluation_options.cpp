// The three option dialogs of the 3D evaluation as tables on the parameter
// dialog builder: one modal radio box each, bound to its field of the
// drawing parameters, answered by "Aktivieren" or "Abbrechen". Also the
// translation of the entity selection into the families of pass 1.
#include "evaluation_options.h"

#include "parameter_dialogs.h"
#include "qm_answers.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <algorithm>

namespace {
namespace evaluation_options {

using P = DrawingParameters;

constexpr DialogAnswers kAnswers{"Aktivieren", "Abbrechen"};

// One dialog: a framed radio box bound to a 32-bit field, Aktivieren and
// Abbrechen.
constexpr DialogField radioBox(const char* label, DialogVariable field, const char* help,
                               std::span<const DialogChoice> choices) {
  return {.page = nullptr, .label = label, .kind = DialogFieldKind::RadioBox, .variable = field,
          .type = kVarInt, .help = help, .choices = choices, .framed = true};
}
constexpr DialogTable optionDialog(const char* tag, const char* title,
                                   std::span<const DialogField> box) {
  return {tag, title, false, kButtonOk | kButtonCancel, box, {}, nullptr, &kAnswers};
}

constexpr DialogChoice kEntityChoices[] = {
    {"Körper, Flächen, Linien", 1, nullptr},
    {"Körper, Flächen", 2, nullptr},
    {"Körper", 3, nullptr},
    {"Flächen", 4, nullptr},
};
const DialogField kEntityBox[] = {radioBox(
    "Modus", drawingVariable<&P::evalEntitySelection>(),
    "Bestimmen Sie, welche Ausgabe Sie wünschen.\n"
    "Bestimmen Sie, welche Einträge Ihres Modelles in die Berechnung mit einbezogen werden "
    "sollen.",
    kEntityChoices)};
const DialogTable kEntityTable =
    optionDialog("dialog_HiddenEntity_Create", "Verwendete Einträge", kEntityBox);

constexpr DialogChoice kGroupChoices[] = {
    {"Die Zeichnung wird komplett verwendet.", 1, nullptr},
    {"Nur die gruppierten Einträge werden verwendet.", 2, nullptr},
    {"Die gruppierten Einträge werden als Drahtmodell verwendet.", 3, nullptr},
};
const DialogField kGroupBox[] = {
    radioBox("Gruppe", drawingVariable<&P::evalGroupUse>(),
             "Bestimmen Sie, wie die gruppierten Einträge dargestellt werden sollen.",
             kGroupChoices)};
const DialogTable kGroupTable =
    optionDialog("dialog_HiddenGroup_Create", "Gruppenverwendung", kGroupBox);

constexpr DialogChoice kFacadeChoices[] = {
    {"Tür- und Fensteröffnungen werden dargestellt.", 1, nullptr},
    {"Außenfläche wird ohne Öffnungen verwendet.", 2, nullptr},
};
const DialogField kFacadeBox[] = {
    radioBox("Öffnungen", drawingVariable<&P::evalFacadeOpenings>(),
             "Bestimmen Sie, ob Sie verwendete Öffnungen darstellen sollen.", kFacadeChoices)};
const DialogTable kFacadeTable =
    optionDialog("dialog_HiddenFassade_Create", "Öffnungen in Außenfläche", kFacadeBox);

ViewRecord* entityView = nullptr;
ViewRecord* groupView = nullptr;
ViewRecord* facadeView = nullptr;

// The pass 1 families (lines, surfaces, solids) of entity selections 1 to 4.
struct Families {
  std::int16_t lines, surfaces, solids;
};
constexpr Families kEntityFamilies[] = {{-1, -1, -1}, {0, -1, -1}, {0, 0, -1}, {0, -1, 0}};
// The families of facade openings 1 (openings shown) and 2 (outer face without them).
constexpr Families kFacadeFamilies[] = {{-1, -1, -1}, {0, 0, -1}};

bool isChoice(const DialogTable& table, std::int32_t value) {
  const std::span<const DialogChoice> choices = table.fields.front().choices;
  return std::any_of(choices.begin(), choices.end(),
                     [value](const DialogChoice& choice) { return choice.value == value; });
}

// Shows the dialog with the field's stored choice and waits for its answer:
// -1 chosen, 0 cancelled or closed. A stored value that is none of the
// choices stays in the field (the radio box cannot show it).
std::int16_t ask(ViewRecord** view, Widget parent, const DialogTable& table, std::int32_t stored) {
  if (*view != nullptr && (*view)->shell != nullptr && isChoice(table, stored))
    qmVw_SyncCBValues(parent, *view, nullptr);
  if (qmCAD_ParameterDialog(view, parent, table) == nullptr) {
    // Without a display only a queued answer can choose.
    int queued = kAnswerCancelled;
    if (!qm_TakeQueuedAnswer(&queued))
      ctrace(2, _gtprintf("%s: keine Anzeige, abgebrochen", table.tag));
    return queued == kAnswerChosen ? -1 : 0;
  }
  return (*view)->answer == kAnswerChosen ? -1 : 0;
}

}  // namespace evaluation_options
}  // namespace

std::int16_t dialog_HiddenEntity_Create(Widget, Widget parent, int) {
  namespace options = evaluation_options;
  return options::ask(&options::entityView, parent, options::kEntityTable,
                      zeichnung.evalEntitySelection);
}

std::int16_t dialog_HiddenGroup_Create(Widget, Widget parent, int) {
  namespace options = evaluation_options;
  return options::ask(&options::groupView, parent, options::kGroupTable, zeichnung.evalGroupUse);
}

std::int16_t dialog_HiddenFassade_Create(Widget, Widget parent, int) {
  namespace options = evaluation_options;
  return options::ask(&options::facadeView, parent, options::kFacadeTable,
                      zeichnung.evalFacadeOpenings);
}

std::int16_t functionfassadenoption_short(Widget widget, std::int16_t* lines,
                                         std::int16_t* surfaces, std::int16_t* solids) {
  if (dialog_HiddenFassade_Create(widget, widget, 0) == 0) return 0;
  const std::int32_t openings = zeichnung.evalFacadeOpenings;
  if (openings < 1 || openings > 2) return 0;
  const evaluation_options::Families& chosen = evaluation_options::kFacadeFamilies[openings - 1];
  *lines = chosen.lines;
  *surfaces = chosen.surfaces;
  *solids = chosen.solids;
  return -1;
}

std::int16_t functionhiddenoption_short(Widget widget, std::int16_t* lines,
                                        std::int16_t* surfaces, std::int16_t* solids,
                                        std::int16_t*) {
  if (dialog_HiddenEntity_Create(widget, widget, 0) == 0) return 0;
  const std::int32_t selection = zeichnung.evalEntitySelection;
  if (selection < 1 || selection > 4) return 0;
  const evaluation_options::Families& chosen = evaluation_options::kEntityFamilies[selection - 1];
  *lines = chosen.lines;
  *surfaces = chosen.surfaces;
  *solids = chosen.solids;
  return -1;
}
