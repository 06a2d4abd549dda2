// Prompts for a missing value: an empty text or number is asked for in the
// one-line text editor window, titled with the prompt.
#include "qm_fields.h"
#include "qm_numbers.h"
#include "qm_strings.h"
#include "qm_view_data.h"
#include "qm_widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kValueBytes = 1280;  // 1,279 characters and the NUL

}  // namespace

char* getfreestring(Widget widget, const char* text, const char* prompt, const char*) {
  char value[kValueBytes];
  std::snprintf(value, sizeof value, "%s", qm_field::orEmpty(text));
  if (value[0] == '\0')
    qm_TextEditorDefault(widget, 0, qm_field::orEmpty(prompt), value, 0, "");
  return qm_StrAlloc("getfreestring", value);
}

double getfreevalue(Widget widget, const char* text, float factor, const char* prompt,
                    const char*) {
  if (text != nullptr && text[0] != '\0') return std::strtod(text, nullptr);
  char typed[kValueBytes] = "";
  qm_TextEditorUnescaped(widget, qm_field::orEmpty(prompt), typed, "");
  std::replace(typed, typed + std::strlen(typed), ',', '.');  // the decimal comma
  const double number = std::strtod(typed, nullptr);
  return functionequalzero_short(&factor) != 0 ? number : number * factor;
}
