// The dialog "Attribut": removes a chosen attribute key, or the quantity
// ("mas=") or flat ("woh=") family of keys, from all shown or all grouped
// entries, rewriting each changed text behind the data.
#include "value_dialogs.h"

#include "display_entries.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_records.h"
#include "geometry.h"
#include "parameter_dialogs.h"
#include "qm_attrib.h"
#include "qm_display_records.h"
#include "qm_encodings.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_messages.h"
#include "qm_widgets.h"
#include "solid_writers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace {
namespace attribute_removal {

using namespace std::string_view_literals;
constexpr std::array kQuantityKeys = {
    "lae="sv, "fla="sv, "vol="sv, "umf="sv, "obf="sv, "of2="sv, "stk="sv, "mbo="sv, "mln="sv,
    "mli="sv, "mla="sv, "ml2="sv, "mfl="sv, "mfi="sv, "mfa="sv, "mf2="sv, "mvo="sv, "mxl="sv,
    "mxf="sv};
constexpr std::array kFlatKeys = {"et="sv, "wo="sv, "ra="sv, "ar="sv, "f%="sv};

bool shown = false;  // the menu's first filling removes nothing
char lastValue[QM_ATTRIBUTE_SIZE];  // offered again the next time

std::string upperTrimmed(std::string_view text) {
  return qm_GermanUppercase(qm_field::trimmedBlanks(text));
}

// Removes the item of every listed key from the entry's text in one pass,
// in place, as functioneraseattribut_short removes one: the key, its values
// and its ";" with the blanks before the item. True when one went.
bool removeFamily(std::span<const std::string_view> keys) {
  const std::size_t length = std::min<std::size_t>(
      static_cast<std::size_t>(std::max(cadindex.attributeLength, 0)), kMaxAttributeLength);
  const std::size_t size = strnlen(attribut, length);
  std::size_t kept = 0, item = 0;
  bool removed = false;
  while (item < size) {
    std::size_t start = item;
    while (start < size && attribut[start] == ' ') ++start;
    const char* end = static_cast<const char*>(std::memchr(attribut + start, ';', size - start));
    const std::size_t next = end != nullptr ? static_cast<std::size_t>(end - attribut) + 1 : size;
    // The item's key runs up to its "=".
    const char* equals =
        end != nullptr ? static_cast<const char*>(std::memchr(attribut + start, '=', next - start))
                       : nullptr;
    bool listed = false;
    if (equals != nullptr) {
      const std::string_view key(attribut + start, static_cast<std::size_t>(equals - attribut) + 1 - start);
      listed = std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    if (listed) {
      while (kept > 0 && attribut[kept - 1] == ' ') --kept;
      removed = true;
    } else {
      std::memmove(attribut + kept, attribut + item, next - item);
      kept += next - item;
    }
    item = next;
  }
  if (!removed) return false;
  attribut[kept] = '\0';
  cadindex.attributeLength = static_cast<std::int32_t>(kept);
  return true;
}

// Removes the key when the entry's value begins with the wanted one
// (both trimmed, upper case; an empty wanted value takes every value).
bool removeMatching(const char* key, const std::string& wanted) {
  static AttributeText value;
  if (qmCAD_GetAtrib1V(attribut, key, value) == 0) return false;
  if (!wanted.empty() && upperTrimmed(value).rfind(wanted, 0) != 0) return false;
  return functioneraseattribut_short(key) != 0;
}

int keyChosen(Widget widget, ViewRecord* view, XtPointer callData) {
  return shown ? _removeattribut(widget, view, callData) : 1;
}

}  // namespace attribute_removal
}  // namespace

char removeattributKey[1280];

int _removeattribut(Widget widget, ViewRecord*, XtPointer) {
  using namespace attribute_removal;
  const short scope = qm_Query2Choices(
      widget, "Wollen Sie nur die Gruppe oder alle Einträge bearbeiten?", "Gruppe", "Alles",
      "Das Programm hat festgestellt, dass Sie Zeichnungseinträge gruppiert haben.\n"
      "Aus diesem Grunde wird gefragt, ob Sie die Änderung aller Teile oder nur eines einzelnen "
      "Eintrags wünschen.",
      -1);
  if (scope != -1 && scope != 0) return 1;
  const bool groupOnly = scope == -1;

  const std::string_view key = qm_field::within(removeattributKey, sizeof removeattributKey);
  const bool quantities = key == "mas=";
  const bool flats = key == "woh=";
  if (key.empty()) return 1;
  std::string wanted;
  if (!quantities && !flats) {
    int answer = 1;
    while (answer == 1)
      answer = qm_TextEditorDefault(
          widget, 0, "Attribut", lastValue, 0,
          "Geben Sie den Wert des Attributes ein. Eine leere Eingabe wählt alles aus.");
    if (answer != -1) return 1;
    wanted = upperTrimmed(lastValue);
  }

  const WaitingCursorScope waiting(widget);
  walkDisplayList({}, [&](const DisplayEntry& entry) {
    long n = entry.index.modelIndex;
    if (functionreadindex_short(&n) != -1) return;
    if (groupOnly && (cadindex.flags & INDEX_SELECTED) == 0) return;
    if (cadindex.attributeOffset <= 0) return;
    readattribut();
    const bool removed = quantities ? removeFamily(kQuantityKeys)
                         : flats    ? removeFamily(kFlatKeys)
                                    : removeMatching(removeattributKey, wanted);
    if (!removed) return;
    if (addnewattribut(nullptr, &n, attribut) != -1) {
      // The record keeps pointing at its old, whole text.
      qm_Error(5, "Fehler beim Entfernen eines Attributes", "tlv4para", "_removeattribut",
               __LINE__);
      return;
    }
    writeindex(&n);
  });
  return 1;
}

Widget dialog_removeattribut_Create(Widget parent) {
  static ViewRecord* view = nullptr;
  static const DialogField kFields[] = {
      {.page = nullptr, .label = "Attribut", .kind = DialogFieldKind::OptionMenu,
       .variable = {[]() -> void* { return removeattributKey; }, sizeof removeattributKey},
       .type = kVarText, .source = "attribute.grp", .handler = attribute_removal::keyChosen,
       .help = "Bestimmen Sie das Attribut, welches Sie entfernen wollen."},
  };
  static const DialogTable table{"dialog_removeattribut_Create", "Attribut", false,
                                 kButtonCancel | kButtonInfo, kFields};
  Widget shell = qmCAD_ParameterDialog(&view, parent, table);
  attribute_removal::shown = shell != nullptr;
  return shell;
}
