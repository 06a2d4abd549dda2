// Fields bound to program variables: writing a variable into its field by
// the field's kind, matching a choice against a variable, zeroing it, and
// the broadcast of clear, reset and option-refresh requests to the views
// of a group. The way back, from a field into its variable and on to the
// other fields of that variable, is variable_binding.cpp.
#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_fonts.h"
#include "qm_numbers.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"

#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Both constants count pointers, not bytes: optionWords holds the number of words in optionList,
// and integer division by the entry size gives the number of entries.
constexpr int kOptionWordsPerEntry = 3;  // label, value, colour
constexpr int kChoiceWordsPerEntry = 4;  // label, callback, value, help

// A scale factor that counts as zero means the variable is unscaled, so it is not multiplied.
bool hasScale(const ViewField* field) {
  const float scale = field->scaleFactor;
  return functionequalzero_short(&scale) == 0;
}

// A text variable up to its NUL, never past its size when that is known.
std::string_view variableTextOf(const ViewField* field) {
  const auto* text = static_cast<const char*>(field->variable);
  // A fixed text may fill its whole size with no NUL behind it, so strnlen has to stop at the
  // size. The view points into the variable itself and is stale once the variable is written.
  if (field->variableSize > 0)
    return {text, strnlen(text, static_cast<std::size_t>(field->variableSize))};
  return text;
}

// The type decides how many bytes are read, so it must be the variable's own; the caller has
// already ruled out a null variable. The integer types listed here fit a double exactly.
double numericVariable(const ViewField* field, short type) {
  const void* variable = field->variable;
  switch (type) {
    case kVarUnsignedByte:
    case kVarBoolByte:
      return *static_cast<const std::uint8_t*>(variable);
    case kVarShort:
      return *static_cast<const std::int16_t*>(variable);
    case kVarInt:
      return *static_cast<const std::int32_t*>(variable);
    case kVarFloat:
      return *static_cast<const float*>(variable);
    case kVarDouble:
      return *static_cast<const double*>(variable);
    default:
      return 0.0;
  }
}

bool hasNoText(const char* text) { return text == nullptr || text[0] == '\0'; }

// The two special names are swapped for real colour names before the lookup. The name must not be
// null, which the caller tests with hasNoText.
Pixel colourOf(const char* name) {
  if (std::strcmp(name, "opaque") == 0) name = "white";
  if (std::strcmp(name, "background") == 0) name = "grey";
  return static_cast<Pixel>(fn_getcolor(name));
}

void setChoiceColours(Widget widget, const char* colour) {
  const Pixel background = colourOf(colour);
  std::uint8_t white = 0;
  const Pixel foreground = fn_getforegroundcolor(static_cast<std::uint32_t>(background), &white);
  XtVaSetValues(widget, XmNbackground, background, XmNforeground, foreground, nullptr);
}

// A missing list counts as zero entries, so the loops of the callers do not run. A leftover
// partial entry is dropped: 7 words give 2 entries.
int optionEntryCount(const ViewField* field) {
  return field->optionList != nullptr ? field->optionWords / kOptionWordsPerEntry : 0;
}

// The first entry whose value matches the variable wins and ends the search. Without a match the
// menu keeps its present choice.
void syncOptionMenu(ViewField* field) {
  if (field->widget == nullptr || field->itemWidgets == nullptr) return;
  for (int entry = 0; entry < optionEntryCount(field); ++entry) {
    char** words = field->optionList + entry * kOptionWordsPerEntry;
    if (words[0] == nullptr || words[1] == nullptr) continue;
    if (!_match_variable_values(field->widget, words[1], field->variableType, field)) continue;
    Widget button = field->itemWidgets[entry];
    if (button == nullptr) return;
    Pixel background = 0, foreground = 0;
    XtVaGetValues(button, XmNbackground, &background, XmNforeground, &foreground, nullptr);
    // The gadget showing the current choice takes over the colours of the matching button, while
    // XmNmenuHistory only selects the entry.
    if (Widget shown = XmOptionButtonGadget(field->widget))
      XtVaSetValues(shown, XmNbackground, background, XmNforeground, foreground, nullptr);
    XtVaSetValues(field->widget, XmNmenuHistory, button, nullptr);
    return;
  }
}

// Unlike syncOptionMenu, the loop runs on after a match, so among several matching entries the
// last one sets the label.
void syncOptionTable(ViewField* field) {
  if (field->widget == nullptr) return;
  for (int entry = 0; entry < optionEntryCount(field); ++entry) {
    char** words = field->optionList + entry * kOptionWordsPerEntry;
    if (words[1] == nullptr) continue;
    if (!_match_variable_values(field->widget, words[1], field->variableType, field)) continue;
    XmString label = XmStringGenerate(words[0] != nullptr ? words[0] : const_cast<char*>(""),
                                      qm_GetNormalFont(), XmCHARSET_TEXT, nullptr);
    XtVaSetValues(field->widget, XmNlabelString, label, nullptr);
    // The label widget keeps its own copy of the compound string, so this one has to be freed
    // here.
    XmStringFree(label);
    if (!hasNoText(words[2])) setChoiceColours(field->widget, words[2]);
  }
}

void syncChoiceBox(ViewField* field) {
  if (field->itemWidgets == nullptr || field->optionList == nullptr) return;
  const int count = field->optionWords / kChoiceWordsPerEntry;
  bool matched = false;
  for (int choice = 0; choice < count; ++choice) {
    char** words = field->optionList + choice * kChoiceWordsPerEntry;
    Widget toggle = field->itemWidgets[choice];
    if (words[0] == nullptr || toggle == nullptr) continue;
    const bool match = _match_variable_values(toggle, words[2], field->variableType, field);
    // The last argument suppresses the value-changed callbacks: showing a variable must not count
    // as a user's choice and assign it again.
    XmToggleButtonSetState(toggle, match ? True : False, False);
    matched = matched || match;
  }
  // A toggle box may stay entirely off, but a radio box without a match falls back to its first
  // labelled choice. This time the callbacks do run, so the choice can reach the variable; while
  // spreadValue is at work, assignmentCounter makes _AssignVariableValues_CB return at once.
  if (field->wtyp != WTYP_RADIOBOX || matched) return;
  for (int choice = 0; choice < count; ++choice) {
    if (field->optionList[choice * kChoiceWordsPerEntry] == nullptr) continue;
    if (field->itemWidgets[choice] != nullptr)
      XmToggleButtonSetState(field->itemWidgets[choice], True, True);
    return;
  }
}

void syncView(Widget widget, ViewRecord* view) {
  for (int index = 0; index < view->lastFieldIndex && index < kMaxViewFields; ++index) {
    ViewField* field = view->fields[index];
    if (field == nullptr) continue;
    _qmVw_SyncVariableValues2Fields_CB(widget, field, nullptr);
  }
}

// Two grouped views belong together when their group names are equal; sameTable narrows this to
// the same main table and leaves out the sender, which is otherwise included. Two ungrouped views
// address each other, and a grouped and an ungrouped one never do.
bool addressed(const ViewRecord* view, const ViewRecord* sender, bool sameTable) {
  const bool viewGroup = !hasNoText(view->groupName);
  const bool senderGroup = !hasNoText(sender->groupName);
  if (viewGroup && senderGroup) {
    if (std::strcmp(view->groupName, sender->groupName) != 0) return false;
    return !sameTable || (view->mainTable == sender->mainTable && view != sender);
  }
  return !viewGroup && !senderGroup && view != sender;
}

// Here the sender's group name is compared with the field identifiers, not with the view's group.
// A sender without a group name refreshes every field.
void refreshOptionMenus(Widget widget, ViewRecord* view, const ViewRecord* sender) {
  for (short index = 0; index < view->lastFieldIndex && index < kMaxViewFields; ++index) {
    const ViewField* field = view->fields[index];
    if (field == nullptr) continue;
    if (!hasNoText(sender->groupName) &&
        (field->identifier == nullptr || std::strcmp(field->identifier, sender->groupName) != 0))
      continue;
    qmVw_UpdateOptionMenu(widget, view, index);
  }
}

}  // namespace

// The variable is multiplied by the scale before comparing, the reverse of the division in
// integerOf and storeVariable. With a scale of 100, an entered 500 is stored as 5, and 5 * 100
// matches the choice "500" again.
bool _match_variable_values(Widget, const char* value, short variableType, ViewField* field) {
  if (field == nullptr || field->variable == nullptr) return false;
  const bool radio = field->wtyp == WTYP_RADIOBOX;
  // A radio box of numbers carries the value itself in the pointer's place.
  const auto choiceNumber = [&]() -> double {
    if (radio) return static_cast<double>(reinterpret_cast<std::intptr_t>(value));
    return value != nullptr ? std::strtod(value, nullptr) : 0.0;
  };
  switch (variableType) {
    case kVarUnsignedByte:
    case kVarShort:
    case kVarInt: {
      double number = numericVariable(field, variableType);
      if (hasScale(field)) number *= field->scaleFactor;
      long variable = static_cast<long>(number);
      long choice = static_cast<long>(choiceNumber());
      // Only the bits of the mask are compared, since the variable may hold other fields' bits
      // too. With mask 12, a variable of 45 gives 45 & 12 = 12 and matches choice 12. A mask of 0
      // compares the whole number.
      if (field->bitMask != 0) {
        variable &= field->bitMask;
        choice &= field->bitMask;
      }
      return variable == choice;
    }
    case kVarFloat:
    case kVarDouble: {
      double number = numericVariable(field, variableType);
      if (hasScale(field)) number *= field->scaleFactor;
      // Both sides are narrowed to float, so a double variable and a parsed choice lose the same
      // digits before the comparison.
      const float variable = static_cast<float>(number);
      const float choice = static_cast<float>(choiceNumber());
      return functionequal_short(&variable, &choice) != 0;
    }
    // A radio box bound to a text carries text values, as any other kind.
    case kVarText:
      return value != nullptr && variableTextOf(field) == std::string_view(value);
    case kVarTextIgnoreCase:
      // strcasecmp needs a NUL, which the view may lack, hence the copy. Case must not count
      // because storeVariable puts chosen values of this type into upper case.
      return value != nullptr &&
             strcasecmp(std::string(variableTextOf(field)).c_str(), value) == 0;
    case kVarBoolByte: {
      const bool variable = *static_cast<const std::uint8_t*>(field->variable) != 0;
      if (radio) return value != nullptr;
      if (field->wtyp == WTYP_TOGGLEBOX) return !hasNoText(value);
      // Only zero or non-zero counts: a choice of "2" matches a variable holding 1.
      return (choiceNumber() != 0.0) == variable;
    }
    default:
      return false;
  }
}

// Only the variable changes; its fields show the new value after the next sync.
void qmVw_ZeroVariable(Widget, ViewField* field, XtPointer) {
  if (field == nullptr || field->variable == nullptr) return;
  void* variable = field->variable;
  switch (field->variableType) {
    case kVarUnsignedByte:
    case kVarText:
    case kVarBoolByte:
    // One zero byte is enough for texts as well: a NUL in front empties them, and the bytes behind
    // it stay as they were.
    case kVarTextIgnoreCase:
      *static_cast<std::uint8_t*>(variable) = 0;
      break;
    case kVarShort:
      *static_cast<std::int16_t*>(variable) = 0;
      break;
    case kVarInt:
      *static_cast<std::int32_t*>(variable) = 0;
      break;
    case kVarFloat:
      *static_cast<float*>(variable) = 0.0F;
      break;
    case kVarDouble:
      *static_cast<double*>(variable) = 0.0;
      break;
    default:
      break;
  }
}

void _qmVw_SyncVariableValues2Fields_CB(Widget, ViewField* field, XtPointer) {
  if (field == nullptr || field->variable == nullptr) return;
  switch (field->wtyp) {
    case WTYP_TEXT: {
      // All calls share this buffer, so its characters are valid only until the next text field is
      // synced.
      static std::string text;  // keeps its capacity from field to field
      if (qmVw_VariableText(field, &text)) qmVw_PutValue2Field(field->widget, field, text.c_str());
      return;
    }
    case WTYP_CHECKBOX:
      // Any non-zero byte shows as checked. A check box bound to another variable type keeps its
      // state.
      if (field->variableType == kVarBoolByte && field->widget != nullptr)
        XmToggleButtonSetState(
            field->widget, *static_cast<const std::uint8_t*>(field->variable) != 0 ? True : False,
            False);
      return;
    case WTYP_OPTIONMENU:
      syncOptionMenu(field);
      return;
    case WTYP_OPTIONTABLE:
      syncOptionTable(field);
      return;
    case WTYP_RADIOBOX:
    case WTYP_TOGGLEBOX:
      syncChoiceBox(field);
      return;
    default:
      return;
  }
}

void qmVw_SyncCBValues(Widget widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) syncView(widget, view);
}

void qmVw_SyncAllCBValues(Widget widget, XtPointer, XtPointer) {
  for (ViewRecord* view : CBP)
    if (view != nullptr) syncView(widget, view);
}

// Requests 1 and 2 go to the addressed views, 3 refreshes option menus. The result is that of the
// last view handled at once, or 0 if there was none.
int qmVw_SendEvent2AllViews(Widget widget, ViewRecord* sender, short request, bool sameTable) {
  int result = 0;
  for (ViewRecord* view : CBP) {
    if (view == nullptr) continue;
    // Request 3 goes by field identifiers instead, so it passes over the group, raised and
    // unmapped tests below and needs a sender.
    if (request == 3) {
      if (sender != nullptr) refreshOptionMenus(widget, view, sender);
      continue;
    }
    if (request != 1 && request != 2) continue;
    // Without a sender every raised view is addressed.
    if (sender != nullptr && !addressed(view, sender, sameTable)) continue;
    if (view->raisedOnce == 0) continue;
    // An unmapped view only notes the request. There is room for one, so a later request replaces
    // an earlier one: after 1 and then 2, only 2 is pending.
    if (view->unmapped != 0) {
      view->pendingEvent = request;
      continue;
    }
    result = request == 1 ? qmVw_ZeroWithDefaults(widget, view, nullptr)
                          : qmVw_RetainViewWithDefaults(widget, view, nullptr);
  }
  return result;
}
