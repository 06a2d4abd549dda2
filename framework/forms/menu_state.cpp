// State of the entries of the menu bar built last (LastPM), reached by
// widget name: visibility, labels, toggle state, highlight and sensitivity;
// and the label of a command number for status line and history. A change
// of an entry whose pane waits (menu_panes.h) is kept and made later.
#include "menu_panes.h"

#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_menu.h"
#include "qm_menu_images.h"
#include "qm_strings.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kMaxLabelLength = 1279;

// The height every shown entry gets back; read once from the first entry
// shown or hidden.
Dimension rememberedHeight = 0;

// The first entry of LastPM carrying the name, or -1.
int findEntry(const char* name) {
  if (name == nullptr || LastPM == nullptr) return -1;
  const int count = std::min<int>(LastPM->entryCount, kMenuEntries);
  for (int entry = 0; entry < count; ++entry) {
    const char* entryName = LastPM->widgetName[entry];
    if (entryName != nullptr && std::strcmp(entryName, name) == 0) return entry;
  }
  return -1;
}

std::string cut(std::string text) {
  if (text.size() > kMaxLabelLength) text.resize(kMaxLabelLength);
  return text;
}

// The text of a compound string's segments in the tag (every segment for
// a null tag); separators after such a segment become line feeds.
std::string textInTag(XmString string, const char* tag) {
  std::string text;
  XmStringContext context;
  if (string == nullptr || !XmStringInitContext(&context, string)) return text;
  std::string currentTag;
  unsigned int length = 0;
  XtPointer value = nullptr;
  for (;;) {
    const XmStringComponentType type = XmStringGetNextTriple(context, &length, &value);
    if (type == XmSTRING_COMPONENT_END) break;
    const bool wanted = tag == nullptr || currentTag == tag;
    switch (type) {
      case XmSTRING_COMPONENT_TAG:
      case XmSTRING_COMPONENT_RENDITION_BEGIN:
        currentTag.assign(static_cast<const char*>(value), length);
        break;
      case XmSTRING_COMPONENT_TEXT:
      case XmSTRING_COMPONENT_LOCALE_TEXT:
        if (wanted) text.append(static_cast<const char*>(value), length);
        break;
      case XmSTRING_COMPONENT_SEPARATOR:
        if (wanted) text += '\n';
        break;
      default:
        break;
    }
    XtFree(static_cast<char*>(value));
    value = nullptr;
  }
  XmStringFreeContext(context);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

XmString labelOf(Widget widget) {
  XmString label = nullptr;
  XtVaGetValues(widget, XmNlabelString, &label, nullptr);
  return label;
}

// --- The changes, on an entry's widget -----------------------------------------

// Motif keeps a label's height above zero, so a hidden entry is also
// unmanaged: the pane closes the gap and the entry counts as hidden.
void showEntry(Widget widget, int visible) {
  if (widget == nullptr) return;
  if (rememberedHeight == 0) XtVaGetValues(widget, XmNheight, &rememberedHeight, nullptr);
  if (visible != 0) {
    XtManageChild(widget);
    if (rememberedHeight != 0) XtVaSetValues(widget, XmNheight, rememberedHeight, nullptr);
    if (XtIsRealized(widget)) XMapRaised(XtDisplay(widget), XtWindow(widget));
  } else {
    XtUnmanageChild(widget);
    if (XtIsRealized(widget)) XUnmapWindow(XtDisplay(widget), XtWindow(widget));
  }
  if (XtParent(widget) != nullptr) XmUpdateDisplay(XtParent(widget));
}

void selectEntry(Widget widget, int selected) {
  if (widget == nullptr || !XmIsToggleButton(widget)) return;
  XmToggleButtonSetState(widget, selected != 0 ? True : False, False);
  XmUpdateDisplay(widget);
}

void labelEntry(const MenuDescription& d, int entry, const char* label, const char* tag) {
  Widget widget = d.widget[entry];
  if (widget == nullptr) return;
  XmString text = XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(label)),
                                     const_cast<char*>(qm_field::orEmpty(tag)));
  XtVaSetValues(widget, XmNlabelString, text, nullptr);
  XmStringFree(text);
  _AddPixmapLabel(widget, d.icon[entry], d.label[entry], d.acceleratorText[entry], 0,
                  d.clientData[entry]);
}

void highlightEntry(Widget widget, int highlighted) {
  if (widget == nullptr) return;
  XmString current = labelOf(widget);
  const std::string text = textInTag(current, nullptr);
  XmStringFree(current);
  XmString label = XmStringCreate(const_cast<char*>(text.c_str()),
                                  highlighted != 0 ? qm_GetHugeFont() : qm_GetButtonFont());
  XtVaSetValues(widget, XmNlabelString, label, nullptr);
  XmStringFree(label);
}

void enableEntry(Widget widget, int enabled) {
  if (widget != nullptr) XtSetSensitive(widget, enabled != 0 ? True : False);
}

// --- Changes kept while an entry's pane waits ------------------------------------

struct WaitingChange {
  enum class Kind { show, select, label, highlight, enable };
  Kind kind = Kind::show;
  int value = 0;
  std::string label;
  std::string tag;
};

// A change that carries a value alone.
WaitingChange valueChange(WaitingChange::Kind kind, int value) {
  WaitingChange change;
  change.kind = kind;
  change.value = value;
  return change;
}

using EntryKey = std::pair<const MenuDescription*, int>;

std::map<EntryKey, std::vector<WaitingChange>>& waitingChanges() {
  static auto* changes = new std::map<EntryKey, std::vector<WaitingChange>>;
  return *changes;
}

// True when the entry of LastPM waits; the change is then kept for it.
bool keptForLater(int entry, WaitingChange change) {
  if (!qmPm_EntryWaits(LastPM, entry)) return false;
  waitingChanges()[{LastPM, entry}].push_back(std::move(change));
  return true;
}

// The value of the last change of the kind kept for the entry of LastPM.
int lastKept(int entry, WaitingChange::Kind kind, int otherwise) {
  const auto found = waitingChanges().find({LastPM, entry});
  if (found == waitingChanges().end()) return otherwise;
  for (auto change = found->second.rbegin(); change != found->second.rend(); ++change)
    if (change->kind == kind) return change->value;
  return otherwise;
}

void apply(MenuDescription& d, int entry, const WaitingChange& change) {
  Widget widget = d.widget[entry];
  switch (change.kind) {
    case WaitingChange::Kind::show: return showEntry(widget, change.value);
    case WaitingChange::Kind::select: return selectEntry(widget, change.value);
    case WaitingChange::Kind::label:
      return labelEntry(d, entry, change.label.c_str(), change.tag.c_str());
    case WaitingChange::Kind::highlight: return highlightEntry(widget, change.value);
    case WaitingChange::Kind::enable: return enableEntry(widget, change.value);
  }
}

// A button the entry's kind gets in a pane.
bool labelledKind(int kind) {
  return kind == kMenuPushItem || kind == kMenuToggleItem || kind == kMenuCascade;
}

}  // namespace

void qmPm_ApplyWaitingChanges(MenuDescription* description, int entry) {
  const auto found = waitingChanges().find({description, entry});
  if (found == waitingChanges().end()) return;
  const std::vector<WaitingChange> changes = std::move(found->second);
  waitingChanges().erase(found);
  for (const WaitingChange& change : changes) apply(*description, entry, change);
}

void qmPm_ForgetWaitingChanges(const MenuDescription* description) {
  auto& changes = waitingChanges();
  for (auto kept = changes.begin(); kept != changes.end();)
    kept = kept->first.first == description ? changes.erase(kept) : std::next(kept);
}

Widget _GetMenuItemWidget(const char* name) {
  const int entry = findEntry(name);
  return entry < 0 ? nullptr : qmPm_EntryWidget(LastPM, entry);
}

void qmPm_ItemVisible(const char* name, int visible) {
  const int entry = findEntry(name);
  if (entry < 0 || keptForLater(entry, valueChange(WaitingChange::Kind::show, visible))) return;
  showEntry(LastPM->widget[entry], visible);
}

int qmPm_IsItemVisible(const char* name) {
  const int entry = findEntry(name);
  if (entry < 0) return 0;
  // A waiting button is shown with its pane unless hidden meanwhile.
  if (qmPm_EntryWaits(LastPM, entry) && labelledKind(LastPM->kind[entry]))
    return lastKept(entry, WaitingChange::Kind::show, 1) != 0 ? 1 : 0;
  Widget widget = qmPm_EntryWidget(LastPM, entry);
  if (widget == nullptr || !XtIsManaged(widget)) return 0;
  Dimension height = 0;
  XtVaGetValues(widget, XmNheight, &height, nullptr);
  return height != 0 ? 1 : 0;
}

char* qmPm_GetItemLabel(const char* name, const char* tag) {
  static const char* const kTag = "qmPm_GetItemLabel";
  Widget widget = _GetMenuItemWidget(name);
  XmString label = widget != nullptr ? labelOf(widget) : nullptr;
  if (label == nullptr) return qm_StrAlloc(kTag, "");
  const std::string result = cut(textInTag(label, qm_field::orEmpty(tag)));
  XmStringFree(label);
  return qm_StrAlloc(kTag, result.c_str());
}

bool qmPm_GetItemSelection(const char* name) {
  const int entry = findEntry(name);
  if (entry < 0) return false;
  // A waiting toggle is made unset.
  if (qmPm_EntryWaits(LastPM, entry))
    return LastPM->kind[entry] == kMenuToggleItem &&
           lastKept(entry, WaitingChange::Kind::select, 0) != 0;
  Widget widget = LastPM->widget[entry];
  if (widget == nullptr || !XmIsToggleButton(widget)) return false;
  const bool selected = XmToggleButtonGetState(widget) != False;
  XmUpdateDisplay(widget);
  return selected;
}

void qmPm_ItemSelect(const char* name, int selected) {
  const int entry = findEntry(name);
  if (entry < 0 || keptForLater(entry, valueChange(WaitingChange::Kind::select, selected))) return;
  selectEntry(LastPM->widget[entry], selected);
}

void qmPm_ItemLabel(const char* name, const char* label, const char* tag) {
  const int entry = findEntry(name);
  if (entry < 0) return;
  WaitingChange change{WaitingChange::Kind::label, 0, qm_field::orEmpty(label),
                       qm_field::orEmpty(tag)};
  if (keptForLater(entry, std::move(change))) return;
  labelEntry(*LastPM, entry, label, tag);
}

void qmPm_ItemHighlight(const char* name, int highlighted) {
  const int entry = findEntry(name);
  if (entry < 0 ||
      keptForLater(entry, valueChange(WaitingChange::Kind::highlight, highlighted)))
    return;
  highlightEntry(LastPM->widget[entry], highlighted);
}

void qmPm_ItemEnable(const char* name, int enabled) {
  const int entry = findEntry(name);
  if (entry < 0 || keptForLater(entry, valueChange(WaitingChange::Kind::enable, enabled))) return;
  enableEntry(LastPM->widget[entry], enabled);
}

char* GetCmdLabelFromPulldownItems(Widget, short command, int) {
  static const char* const kTag = "GetCmdLabelFromPulldownItems";
  if (command <= 0 || LastPM == nullptr) return qm_StrAlloc(kTag, "");
  const XtPointer wanted = reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(command));
  const int count = std::min<int>(LastPM->entryCount, kMenuEntries);
  for (int entry = 0; entry < count; ++entry) {
    if (LastPM->clientData[entry] != wanted) continue;
    const char* label = LastPM->label[entry];
    return qm_StrAlloc(kTag, label != nullptr ? cut(label).c_str() : "");
  }
  return qm_StrAlloc(kTag, "");
}
