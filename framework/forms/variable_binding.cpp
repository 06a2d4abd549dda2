// From a field to the program variable it is bound to: the field's value
// is converted to the variable's type (bit mask, scale divisor, formula),
// the value events are raised around the assignment, and every other field
// on the same variable, in every open view, then shows the new value.
#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_formula.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Above 0 while the value is spread: showing it elsewhere assigns nothing.
short assignmentCounter = 0;

constexpr int kFormulaBytes = 1280;

bool divides(float divisor) { return std::fabs(divisor) >= 0.00001f; }

// The old value of the variable, kept as its bytes.
std::size_t variableBytes(const ViewField* field) {
  switch (field->variableType) {
    case kVarUnsignedByte:
    case kVarBoolByte:
      return 1;
    case kVarShort:
      return sizeof(std::int16_t);
    case kVarInt:
      return sizeof(std::int32_t);
    case kVarFloat:
      return sizeof(float);
    case kVarDouble:
      return sizeof(double);
    default:
      return 0;
  }
}

XtPointer userDataOf(Widget widget) {
  XtPointer data = nullptr;
  if (widget != nullptr) XtVaGetValues(widget, XmNuserData, &data, nullptr);
  return data;
}

// The value a field hands over, read by its kind; false when it has none.
struct FieldValue {
  std::string text;
  bool fromTextField = false;
  bool set = false;        // check box, radio or toggle button
  XtPointer data = nullptr;  // user data of the calling button
};

bool readValue(Widget widget, ViewField* field, FieldValue* value) {
  switch (field->wtyp) {
    case WTYP_TEXT: {
      value->fromTextField = true;
      value->text = qmVw_GetValueFromField(field->widget, field, 0);
      if (field->textVariable != 0) {
        char formula[kFormulaBytes];
        std::snprintf(formula, sizeof formula, "%s", value->text.c_str());
        short evaluated = 0;
        const double result = functionevaluate_dbl(widget, formula, &evaluated);
        if (evaluated == -1) value->text = _gtprintf("%g", result);
      }
      return true;
    }
    case WTYP_CHECKBOX:
      value->set = field->widget != nullptr && XmToggleButtonGetState(field->widget);
      return true;
    case WTYP_OPTIONMENU:
    case WTYP_OPTIONTABLE:  // the button carries the value chosen in its grid
    case WTYP_RADIOBOX:
    case WTYP_TOGGLEBOX:
      value->data = userDataOf(widget);
      value->set = widget != nullptr && XmIsToggleButton(widget) && XmToggleButtonGetState(widget);
      // Option menus and toggle boxes carry their value text, radio boxes
      // bound to a text too; a flag of a toggle box is the byte its button
      // points to.
      if ((field->wtyp != WTYP_RADIOBOX || field->variableType == kVarText ||
           field->variableType == kVarTextIgnoreCase) &&
          field->variableType != kVarBoolByte && value->data != nullptr)
        value->text = static_cast<const char*>(value->data);
      return true;
    case 19:
      value->text = qm_field::orEmpty(field->storedText);
      return true;
    case WTYP_BUTTON:
      return false;
    default:
      ctrace(1, _gtprintf("%s,%s,%d type %d is not defined", __FILE__, "_AssignVariableValues_CB",
                          __LINE__, field->wtyp));
      return false;
  }
}

double numberOf(Widget widget, const ViewField* field, const FieldValue& value, bool floating) {
  if (value.fromTextField)
    return floating ? std::strtod(value.text.c_str(), nullptr)
                    : static_cast<double>(std::atol(value.text.c_str()));
  if (field->wtyp == WTYP_RADIOBOX) {
    if (floating) return value.data != nullptr ? *static_cast<const float*>(value.data) : 0.0;
    return static_cast<double>(reinterpret_cast<std::intptr_t>(value.data));
  }
  return getfreevalue(widget, value.text.c_str(), field->tolerance, field->labelText,
                      field->helpText);
}

long integerOf(Widget widget, const ViewField* field, const FieldValue& value, long old) {
  long number = static_cast<long>(numberOf(widget, field, value, false));
  if (field->bitMask != 0 && field->variableType != kVarUnsignedByte)
    number = (number & field->bitMask) | (old & ~static_cast<long>(field->bitMask));
  if (divides(field->scaleFactor)) number = static_cast<long>(number / field->scaleFactor);
  return number;
}

// Writes a text variable cut to its size; a variable without a size is
// not written.
void storeTextVariable(ViewField* field, std::string text) {
  auto* target = static_cast<char*>(field->variable);
  if (field->variableSize <= 0) {
    ctrace(2, _gtprintf("_AssignVariableValues_CB: %s: Textvariable ohne Größe, nicht geschrieben.",
                        field->labelText));
    return;
  }
  // A fixed field takes a text of its whole size without the NUL.
  const auto size = static_cast<std::size_t>(field->variableSize);
  if (field->fixedText != 0 && text.size() <= size) {
    qm_field::fillFixed(target, size, text);
    return;
  }
  const auto room = size - 1;
  if (text.size() > room) {
    ctrace(1, _gtprintf("_AssignVariableValues_CB: %s: Text auf %zu Zeichen gekürzt.",
                        field->labelText, room));
    text.resize(room);
  }
  std::memcpy(target, text.c_str(), text.size() + 1);
}

void storeVariable(Widget widget, ViewField* field, const FieldValue& value) {
  void* variable = field->variable;
  switch (field->variableType) {
    case kVarUnsignedByte:
      *static_cast<std::uint8_t*>(variable) =
          static_cast<std::uint8_t>(integerOf(widget, field, value, 0));
      return;
    case kVarShort: {
      auto* target = static_cast<std::int16_t*>(variable);
      *target = static_cast<std::int16_t>(integerOf(widget, field, value, *target));
      return;
    }
    case kVarInt: {
      auto* target = static_cast<std::int32_t*>(variable);
      *target = static_cast<std::int32_t>(integerOf(widget, field, value, *target));
      return;
    }
    case kVarFloat:
    case kVarDouble: {
      double number = numberOf(widget, field, value, true);
      if (divides(field->scaleFactor)) number /= field->scaleFactor;
      if (field->variableType == kVarFloat)
        *static_cast<float*>(variable) = static_cast<float>(number);
      else
        *static_cast<double*>(variable) = number;
      return;
    }
    case kVarText:
    case kVarTextIgnoreCase: {
      if (value.fromTextField) {
        storeTextVariable(field, value.text);
        return;
      }
      std::string text = getfreestring(widget, value.text.c_str(), field->labelText,
                                       field->helpText);
      if (field->variableType == kVarTextIgnoreCase) text = qm_GermanUppercase(text);
      storeTextVariable(field, text);
      return;
    }
    case kVarBoolByte:
      if (field->wtyp == WTYP_CHECKBOX) {
        *static_cast<std::uint8_t*>(variable) = value.set ? 1 : 0;
      } else if (field->wtyp == WTYP_RADIOBOX || field->wtyp == WTYP_TOGGLEBOX) {
        if (value.data != nullptr) *static_cast<std::uint8_t*>(value.data) = value.set ? 1 : 0;
      } else if (value.fromTextField) {
        *static_cast<std::uint8_t*>(variable) = std::atol(value.text.c_str()) != 0 ? 1 : 0;
      } else {
        *static_cast<std::uint8_t*>(variable) = numberOf(widget, field, value, true) != 0.0;
      }
      return;
    default:
      return;
  }
}

// The old value to give back after the event: the variable's bytes, or
// for a toggle box's flag the byte its button points to.
struct OldValue {
  void* where = nullptr;
  std::string bytes;
};

OldValue keepOldValue(const ViewField* field, const FieldValue& value) {
  OldValue old;
  if (field->variableType == kVarBoolByte &&
      (field->wtyp == WTYP_TOGGLEBOX || field->wtyp == WTYP_RADIOBOX)) {
    old.where = value.data;
    if (old.where != nullptr) old.bytes.assign(static_cast<const char*>(old.where), 1);
    return old;
  }
  old.where = field->variable;
  if (field->variableType == kVarText || field->variableType == kVarTextIgnoreCase) {
    // Only a sized text is written, so only such a text needs its old value.
    if (field->variableSize <= 0) return old;
    const auto size = static_cast<std::size_t>(field->variableSize);
    const auto* text = static_cast<const char*>(field->variable);
    old.bytes.assign(text, std::min(strnlen(text, size) + 1, size));
  } else {
    old.bytes.assign(static_cast<const char*>(field->variable), variableBytes(field));
  }
  return old;
}

void restoreOldValue(const OldValue& old) {
  if (old.where != nullptr && !old.bytes.empty())
    std::memcpy(old.where, old.bytes.data(), old.bytes.size());
}

// Shows the variable in the other fields bound to it, in every open view;
// a field without a variable refreshes every bound field.
void spreadValue(const ViewField* source) {
  ++assignmentCounter;
  for (ViewRecord* view : CBP) {
    if (view == nullptr) continue;
    for (short i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i) {
      ViewField* field = view->fields[i];
      if (field == nullptr || field->variable == nullptr) continue;
      if (source->variable != nullptr &&
          (field->variable != source->variable || field->widget == source->widget))
        continue;
      _qmVw_SyncVariableValues2Fields_CB(field->widget, field, nullptr);
    }
  }
  --assignmentCounter;
}

}  // namespace

void _AssignVariableValues_CB(Widget widget, XtPointer client, XtPointer callData) {
  auto* field = static_cast<ViewField*>(client);
  if (assignmentCounter > 0 || field == nullptr) return;
  if (field->wtyp == WTYP_RADIOBOX) {
    const auto* toggle = static_cast<const XmToggleButtonCallbackStruct*>(callData);
    const bool on = toggle != nullptr ? toggle->set != 0
                                      : widget != nullptr && XmIsToggleButton(widget) &&
                                            XmToggleButtonGetState(widget);
    if (!on) return;
  }
  ViewRecord* view = field->owner;
  qm_ExecuteUserDefinedRoutines(widget, field, view, EV_VALUE_CHANGED);
  FieldValue value;
  if (!readValue(widget, field, &value)) return;
  const bool flagByte = field->variableType == kVarBoolByte && value.data != nullptr &&
                        (field->wtyp == WTYP_RADIOBOX || field->wtyp == WTYP_TOGGLEBOX);
  if (field->variable != nullptr || flagByte) {
    const OldValue old = keepOldValue(field, value);
    storeVariable(widget, field, value);
    qm_ExecuteUserDefinedRoutines(widget, field, view, EV_VALUE_ASSIGNED);
    if (field->assignOnChange != 0) restoreOldValue(old);
  } else {
    qm_ExecuteUserDefinedRoutines(widget, field, view, EV_VALUE_ASSIGNED);
  }
  spreadValue(field);
}
