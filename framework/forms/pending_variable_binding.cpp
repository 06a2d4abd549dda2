// Stand-ins for the binding of fields to program variables until option
// menus, radio boxes and option tables are built: text fields and check
// boxes show their variable, other kinds only trace; missing numbers and
// texts are asked for in the one-line text editor.
#include "qm_numtext.h"
#include "qm_strings.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/ToggleB.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Size of the local buffers for typed text, including the closing zero.
constexpr int kEditorBytes = 1280;

}  // namespace

bool _match_variable_values(Widget, const char*, short, ViewField*) { return false; }

void qmVw_ZeroVariable(Widget, ViewField*, XtPointer) {
  ctrace(1, "qmVw_ZeroVariable: Variablenbindung noch nicht verfügbar");
}

// Copies the variable into the widget, not back. Without a field or a bound variable nothing
// happens, and a text field is written only if qmVw_VariableText succeeds.
void _qmVw_SyncVariableValues2Fields_CB(Widget, ViewField* field, XtPointer) {
  if (field == nullptr || field->variable == nullptr) return;
  if (field->wtyp == WTYP_TEXT) {
    std::string text;
    if (qmVw_VariableText(field, &text)) qmVw_PutValue2Field(field->widget, field, text.c_str());
    return;
  }
  if (field->wtyp == WTYP_CHECKBOX) {
    // The variable is read as a single byte, so only kVarBoolByte is accepted, and any value but 0
    // sets the button. The last argument False keeps Motif from calling the value-changed
    // callbacks, so showing a value does not count as a user's change.
    if (field->variableType == kVarBoolByte && field->widget != nullptr)
      XmToggleButtonSetState(field->widget,
                             *static_cast<const std::uint8_t*>(field->variable) != 0 ? True
                                                                                     : False,
                             False);
    return;
  }
  ctrace(1, "_qmVw_SyncVariableValues2Fields_CB: Variablenbindung noch nicht verfügbar");
}

void qmVw_SyncCBValues(Widget, ViewRecord*, XtPointer) {
  ctrace(1, "qmVw_SyncCBValues: Variablenbindung noch nicht verfügbar");
}

void qmVw_SendEvent2AllViews(Widget, ViewRecord*, short, bool) {
  ctrace(1, "qmVw_SendEvent2AllViews: Variablenbindung noch nicht verfügbar");
}

double getfreevalue(Widget widget, const char* text, float factor, const char* label,
                    const char*) {
  // A given text is converted as it stands, without the factor.
  if (text != nullptr && text[0] != '\0') return std::strtod(text, nullptr);
  char typed[kEditorBytes] = "";
  // Only the answer -1 lets the typed text count; any other gives 0.0.
  if (qm_TextEditorDefault(widget, false, label != nullptr ? label : "", typed, 0, "") != -1)
    return 0.0;
  const double number = std::strtod(typed, nullptr);
  // A factor near 0 means no scaling: typed "2.5" gives 25 with factor 10 and 2.5 with factor 0.
  return std::fabs(factor) < 0.00001f ? number : number * factor;
}

char* getfreestring(Widget widget, const char* text, const char* label, const char*) {
  char typed[kEditorBytes] = "";
  std::snprintf(typed, sizeof typed, "%s", text != nullptr ? text : "");
  // The editor is asked only when no text was given, and its answer is not looked at: whatever
  // typed then holds is returned, possibly an empty string.
  if (typed[0] == '\0') qm_TextEditorDefault(widget, false, label != nullptr ? label : "", typed, 0, "");
  return qm_StrAlloc("getfreestring", typed);
}
