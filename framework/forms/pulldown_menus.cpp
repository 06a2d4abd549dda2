// Pull-down menu bars: the calls that write a menu description entry by
// entry, and the one pass that turns a description into a Motif menu bar
// with panes, buttons, separators, accelerators, tool tips and images. A
// lazy bar makes a pane's entries only when they are first needed (see
// menu_panes.h).
#include "menu_panes.h"

#include "qm_accelerators.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_mail.h"
#include "qm_menu.h"
#include "qm_menu_images.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>
#include <Xm/XmP.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The trace and error texts of this file.
constexpr const char* kNoDescription = "Keine Menübeschreibung.";
constexpr const char* kDescriptionFull =
    "Die Menübeschreibung hat keinen Platz für einen weiteren Eintrag.";
constexpr const char* kNoMemory = "Die Routine erhält keinen Speicher.";
constexpr const char* kEntrySkipped = "BuildPMMenu: Menüeintrag %d [%s] %s und wird übergangen.";
// Why an entry is skipped (the %s above).
constexpr const char* kClosesNothing = "schließt keinen offenen Menübereich";
constexpr const char* kNoParent = "hat kein Elternwidget";
constexpr const char* kNoMenuBar = "steht in keiner Menüleiste";
constexpr const char* kTooDeep = "liegt zu tief";
constexpr const char* kNoMenu = "steht in keinem Menü";

// --- Writing entries ----------------------------------------------------------

// Replaces a text column's slot with a copy of `text` (null stays null).
void storeText(char*& slot, const char* text) {
  char* old = slot;
  slot = text != nullptr ? XtNewString(text) : nullptr;
  XtFree(old);
}

void trace1(const std::string& text) { ctrace(1, text.c_str()); }

// Takes the next slot for an entry of the kind; -1 when there is none.
int appendEntry(MenuDescription* description, MenuEntryKind kind, const char* caller) {
  if (description == nullptr) {
    trace1(_gtprintf("%s: %s", caller, kNoDescription));
    return -1;
  }
  if (description->entryCount < 1 || description->entryCount >= kMenuEntries) {
    trace1(_gtprintf("%s: %s", caller, kDescriptionFull));
    return -1;
  }
  const int entry = description->entryCount++;
  description->kind[entry] = kind;
  return entry;
}

// The columns a labelled entry gets from its appending call.
struct EntryColumns {
  const char* icon = nullptr;
  const char* label = nullptr;
  int mnemonic = 0;
  const char* accelerator = nullptr;
  const char* acceleratorText = nullptr;
  const char* widgetName = nullptr;
  const char* helpText = nullptr;
  XtCallbackProc callback = nullptr;
  XtPointer clientData = nullptr;
};

// Appends a main menu, cascade or item with its columns; -1 when there is
// no slot.
int appendLabelled(MenuDescription* description, MenuEntryKind kind, const char* caller,
                   const EntryColumns& columns) {
  const int entry = appendEntry(description, kind, caller);
  if (entry < 0) return -1;
  MenuDescription& d = *description;
  d.mnemonic[entry] = static_cast<unsigned char>(columns.mnemonic & 0xFF);
  storeText(d.label[entry], columns.label);
  storeText(d.icon[entry], columns.icon);
  storeText(d.accelerator[entry], columns.accelerator);
  storeText(d.acceleratorText[entry], columns.acceleratorText);
  storeText(d.widgetName[entry], columns.widgetName);
  storeText(d.helpText[entry], columns.helpText);
  d.callback[entry] = columns.callback;
  d.clientData[entry] = columns.clientData;
  return entry;
}

void appendMain(MenuEntryKind kind, const char* icon, const char* label, int mnemonic,
                const char* widgetName, MenuDescription* description,
                XtCallbackProc creationFunction, const char* helpText, const char* caller) {
  const int entry = appendLabelled(
      description, kind, caller,
      {.icon = icon, .label = label, .mnemonic = mnemonic, .acceleratorText = "",
       .widgetName = widgetName, .helpText = helpText});
  if (entry >= 0) description->creationFunction[entry] = creationFunction;
}

void appendButton(MenuEntryKind kind, const char* icon, const char* label, int mnemonic,
                  const char* accelerator, const char* acceleratorText,
                  XtCallbackProc callback, XtPointer clientData, const char* widgetName,
                  MenuDescription* description, const char* helpText, const char* caller) {
  if (callback == nullptr) return;
  appendLabelled(description, kind, caller,
                 {.icon = icon, .label = label, .mnemonic = mnemonic, .accelerator = accelerator,
                  .acceleratorText = acceleratorText, .widgetName = widgetName,
                  .helpText = helpText, .callback = callback, .clientData = clientData});
}

// Close and finish entries carry no label and no icon.
int appendClosing(MenuDescription* description, MenuEntryKind kind, const char* caller) {
  const int entry = appendEntry(description, kind, caller);
  if (entry < 0) return -1;
  storeText(description->label[entry], nullptr);
  storeText(description->icon[entry], nullptr);
  return entry;
}

// --- Building ---------------------------------------------------------------------

bool isEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// The label as a compound string in the button font, lines split at "\n".
XmString buttonString(const char* text) {
  return XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(text)),
                            qm_GetButtonFont());
}

// A labelled button of the menu (cascade, push or toggle), unmanaged, with
// `args` of its own: a resource given at creation costs no round trip to
// the server, where a change after it does (the toolkit asks for the input
// focus).
Widget createButton(const char* name, WidgetClass widgetClass, Widget parent,
                    const char* label, Widget subMenu, Dimension marginWidth,
                    WidgetArgs args = {}) {
  XmString text = buttonString(label);
  if (subMenu != nullptr) args.set(XmNsubMenuId, subMenu);
  args.renderTable();
  args.set(XmNlabelType, XmPIXMAP_AND_STRING).set(XmNlabelString, text);
  args.set(XmNmarginWidth, marginWidth).set(XmNmarginHeight, 0);
  args.set(XmNhighlightThickness, 1).set(XmNshadowThickness, 1);
  Widget button = XtCreateWidget(name, widgetClass, parent, args.list(), args.count());
  XmStringFree(text);
  return button;
}

Widget createPane(Widget parent) {
  WidgetArgs args;
  args.set(XmNtearOffModel, XmTEAR_OFF_ENABLED);
  return XmCreatePulldownMenu(parent, const_cast<char*>("pulldown"), args.list(), args.count());
}

void runCreationFunction(XtCallbackProc function) {
  if (function != nullptr) function(qmWidget_TopLevel, nullptr, nullptr);
}

bool opensPane(int kind) {
  return kind == kMenuMain || kind == kMenuHelpMain || kind == kMenuCascade;
}

bool closesPane(int kind) { return kind == kMenuCloseCascade || kind == kMenuCloseMain; }

int entriesOf(const MenuDescription& d) { return std::min<int>(d.entryCount, kMenuEntries); }

// Manages the widgets made unmanaged, one call per parent: a pane lays
// itself out once instead of once for each entry added.
void manageMade(std::vector<Widget>& made) {
  std::vector<Widget> siblings;
  std::vector<Widget> rest;
  while (!made.empty()) {
    Widget parent = XtParent(made.front());
    for (Widget widget : made) (XtParent(widget) == parent ? siblings : rest).push_back(widget);
    XtManageChildren(siblings.data(), static_cast<Cardinal>(siblings.size()));
    siblings.clear();
    made.swap(rest);
    rest.clear();
  }
}

// A pane and the entries it holds, [first, end): `end` is the pane's close,
// or the finish entry or the entry count where nothing closes it.
struct PaneRange {
  Widget pane = nullptr;
  int first = 0;
  int end = 0;
  int level = 0;  // 1: the pane of a main menu
};

// The range of the pane whose title is `entry`, at `level`.
PaneRange rangeAfter(const MenuDescription& d, int entry, int level) {
  PaneRange range{nullptr, entry + 1, entriesOf(d), level};
  int depth = 0;
  for (int e = range.first; e < range.end; ++e) {
    const int kind = d.kind[e];
    if (kind == kMenuFinish || (closesPane(kind) && depth-- == 0)) {
      range.end = e;
      break;
    }
    if (opensPane(kind)) ++depth;
  }
  return range;
}

// The entry after the pane: past its close, where it has one.
int entryAfter(const MenuDescription& d, const PaneRange& range) {
  return range.end < entriesOf(d) && closesPane(d.kind[range.end]) ? range.end + 1 : range.end;
}

// What a built bar keeps beside its description: the panes whose entries
// are not made yet, and the background each button class showed last.
struct BarState {
  Widget bar = nullptr;
  bool lazy = false;
  std::vector<PaneRange> waiting;  // disjoint ranges
  std::map<WidgetClass, Pixel> backgrounds;
  Widget watchedShell = nullptr;  // its map starts the idle making
  XtWorkProcId idle = 0;
  Widget keyOwner = nullptr;  // where Motif grabs the bar's accelerators
  std::vector<std::pair<KeyCode, Modifiers>> keyGrabs;  // of waiting entries
};

std::map<const MenuDescription*, BarState>& bars() {
  static auto* states = new std::map<const MenuDescription*, BarState>;
  return *states;
}

BarState* stateOf(const MenuDescription* d) {
  const auto found = bars().find(d);
  return found != bars().end() ? &found->second : nullptr;
}

int lazyScopes = 0;  // LazyMenuPanes alive

void makePostedPane(Widget cascade, XtPointer clientData, XtPointer);

class MenuBuilder {
 public:
  MenuBuilder(MenuDescription& description, BarState& state)
      : d_(description), state_(state) {}

  // The bar with its titles in `parent`; the panes' entries too unless the
  // bar is lazy.
  void buildBar(Widget parent) {
    parent_ = parent;
    fill(nullptr, 0, 0, entriesOf(d_));
    // One display update for the whole bar: one per button or pane waits on
    // the server each time.
    if (d_.menuBar != nullptr) XmUpdateDisplay(d_.menuBar);
  }

  void fillPane(const PaneRange& range) { fill(range.pane, range.level, range.first, range.end); }

 private:
  void fill(Widget pane, int level, int first, int end) {
    std::vector<Widget> made;
    std::vector<Widget>* outer = std::exchange(made_, &made);
    for (int entry = first; entry < end;) entry = visit(entry, pane, level);
    made_ = outer;
    manageMade(made);
  }

  // Makes the entry in the pane (null at level 0); the entry to go on with.
  int visit(int entry, Widget pane, int level) {
    switch (static_cast<int>(d_.kind[entry])) {
      case kMenuRoot: makeMenuBar(entry); break;
      case kMenuMain:
      case kMenuHelpMain: return openMainMenu(entry, level);
      case kMenuCascade: return openCascade(entry, pane, level);
      case kMenuPushItem:
      case kMenuToggleItem: makeItem(entry, pane); break;
      case kMenuSeparator: makeSeparator(entry, pane); break;
      case kMenuCloseCascade:
      case kMenuCloseMain:
        // A pane's own close ends its range: this one closes nothing.
        skipped(entry, kClosesNothing);
        break;
      case kMenuFinish:
        manageMade(*made_);  // the titles before their bar
        if (d_.menuBar != nullptr) qm_ManageChild(d_.menuBar);
        break;
      default:
        std::printf("%s %s %d [UNKNOWN]\n", "vrn4pull-buildmenu", "BuildPMMenu", 458);
        std::fflush(stdout);
        break;
    }
    return entry + 1;
  }

  void skipped(int entry, const char* why) {
    const char* label = qm_field::orEmpty(d_.label[entry]);
    trace1(_gtprintf(kEntrySkipped, entry, label, why));
  }

  void makeMenuBar(int entry) {
    if (parent_ == nullptr) return skipped(entry, kNoParent);
    WidgetArgs args;
    args.toForm(FormSide::left).toForm(FormSide::right).toForm(FormSide::top);
    args.set(XmNadjustLast, True).renderTable();
    Widget bar = XmCreateMenuBar(parent_, const_cast<char*>("menubar"), args.list(), args.count());
    d_.widget[entry] = bar;
    d_.menuBar = bar;
    state_.bar = bar;
    LastPM = &d_;
  }

  // An opening entry makes its button and pane, or is skipped with all it
  // holds; the entry after its pane is next either way.
  int openMainMenu(int entry, int level) {
    PaneRange inner = rangeAfter(d_, entry, level + 1);
    const int next = entryAfter(d_, inner);
    if (d_.menuBar == nullptr) return skip(entry, kNoMenuBar, next);
    if (level >= kMenuLevels) return skip(entry, kTooDeep, next);
    inner.pane = createPane(d_.menuBar);
    Widget button = makeButton(entry, "cascade", xmCascadeButtonWidgetClass, d_.menuBar,
                               d_.label[entry], inner.pane, 10);
    if (d_.kind[entry] == kMenuHelpMain) XtVaSetValues(d_.menuBar, XmNmenuHelpWidget, button, nullptr);
    runCreationFunction(d_.creationFunction[entry]);
    open(button, inner);
    return next;
  }

  int openCascade(int entry, Widget pane, int level) {
    PaneRange inner = rangeAfter(d_, entry, level + 1);
    const int next = entryAfter(d_, inner);
    if (pane == nullptr) return skip(entry, kNoMenu, next);
    if (level >= kMenuLevels) return skip(entry, kTooDeep, next);
    inner.pane = createPane(pane);
    Widget button = makeButton(entry, "cascade", xmCascadeButtonWidgetClass, pane,
                               d_.label[entry], inner.pane, 4);
    open(button, inner);
    return next;
  }

  int skip(int entry, const char* why, int next) {
    skipped(entry, why);
    return next;
  }

  // The pane's entries now, or once it is first posted (or needed
  // otherwise) on a lazy bar.
  void open(Widget button, const PaneRange& inner) {
    if (!state_.lazy) return fillPane(inner);
    // No widget of an earlier build stands for a waiting entry.
    std::fill(d_.widget + inner.first, d_.widget + inner.end, nullptr);
    state_.waiting.push_back(inner);
    XtAddCallback(button, XmNcascadingCallback, makePostedPane, &d_);
  }

  void makeItem(int entry, Widget pane) {
    if (pane == nullptr) return skipped(entry, kNoMenu);
    const bool toggle = d_.kind[entry] == kMenuToggleItem;
    const char* label = qm_field::orEmpty(d_.label[entry]);
    WidgetArgs args;
    if (d_.callback[entry] == nullptr) args.set(XmNsensitive, False);
    if (d_.mnemonic[entry] != 0) args.set(XmNmnemonic, static_cast<KeySym>(d_.mnemonic[entry]));
    XmString acceleratorText = nullptr;
    if (!isEmpty(d_.accelerator[entry])) {
      acceleratorText = buttonString(d_.acceleratorText[entry]);
      args.set(XmNaccelerator, d_.accelerator[entry]).set(XmNacceleratorText, acceleratorText);
    }
    WidgetClass widgetClass = toggle ? xmToggleButtonWidgetClass : xmPushButtonWidgetClass;
    Widget button = makeButton(entry, label, widgetClass, pane, label, nullptr, 4, std::move(args));
    if (acceleratorText != nullptr) XmStringFree(acceleratorText);
    if (d_.callback[entry] != nullptr)
      XtAddCallback(button, toggle ? XmNvalueChangedCallback : XmNactivateCallback,
                    d_.callback[entry], d_.clientData[entry]);
    runCreationFunction(d_.creationFunction[entry]);
  }

  // The entry's button with its images and tool tip among its creation
  // arguments. The images are drawn on the background the buttons of its
  // class showed so far (at first the parent's); a button that shows
  // another gets its own images after creation.
  Widget makeButton(int entry, const char* name, WidgetClass widgetClass, Widget parent,
                    const char* label, Widget subMenu, Dimension marginWidth,
                    WidgetArgs args = {}) {
    const bool withImages = d_.icon[entry] != nullptr || d_.label[entry] != nullptr;
    Pixel background = 0;
    if (withImages) {
      background = expectedBackground(widgetClass, parent);
      MenuButtonImages images;
      if (qm_MenuButtonImagesBefore(parent, d_.icon[entry], d_.clientData[entry], background,
                                    images)) {
        Arg imageArgs[kMenuImageArgs];
        const Cardinal count = qm_MenuImageArgs(widgetClass, images, imageArgs);
        for (Cardinal i = 0; i < count; ++i) args.set(imageArgs[i].name, imageArgs[i].value);
      }
    }
    XmString tip = isEmpty(d_.helpText[entry]) ? nullptr : qmVw_CreateTipString(d_.helpText[entry]);
    if (tip != nullptr) args.set(XmNtoolTipString, tip);
    Widget button =
        createButton(name, widgetClass, parent, label, subMenu, marginWidth, std::move(args));
    if (tip != nullptr) XmStringFree(tip);
    d_.widget[entry] = button;
    made_->push_back(button);
    if (withImages) {
      Pixel shown = 0;
      XtVaGetValues(button, XmNbackground, &shown, nullptr);
      state_.backgrounds[widgetClass] = shown;
      if (shown != background)
        _AddPixmapLabel(button, d_.icon[entry], d_.label[entry], d_.acceleratorText[entry], 0,
                        d_.clientData[entry]);
    }
    return button;
  }

  Pixel expectedBackground(WidgetClass widgetClass, Widget parent) const {
    const auto seen = state_.backgrounds.find(widgetClass);
    if (seen != state_.backgrounds.end()) return seen->second;
    Pixel background = 0;
    XtVaGetValues(parent, XmNbackground, &background, nullptr);
    return background;
  }

  void makeSeparator(int entry, Widget pane) {
    if (pane == nullptr) return skipped(entry, kNoMenu);
    if (entry > 0 && d_.kind[entry - 1] == kMenuSeparator) return;
    d_.widget[entry] = XtCreateWidget("separator", xmSeparatorGadgetClass, pane, nullptr, 0);
    made_->push_back(d_.widget[entry]);
  }

  Widget parent_ = nullptr;
  MenuDescription& d_;
  BarState& state_;
  std::vector<Widget>* made_ = nullptr;  // unmanaged, of the range being filled
};

// --- Panes made later ---------------------------------------------------------

bool rangeHolds(const PaneRange& range, int entry) {
  return entry >= range.first && entry < range.end;
}

bool waits(const BarState& state, int entry) {
  return std::any_of(state.waiting.begin(), state.waiting.end(),
                     [entry](const PaneRange& range) { return rangeHolds(range, entry); });
}

// Makes the entries of the waiting pane, then makes on them the changes
// asked while they waited.
void makeWaiting(MenuDescription& d, BarState& state, std::size_t index) {
  const PaneRange range = state.waiting[index];
  state.waiting.erase(state.waiting.begin() + static_cast<std::ptrdiff_t>(index));
  MenuBuilder(d, state).fillPane(range);
  for (int entry = range.first; entry < range.end; ++entry)
    if (!waits(state, entry)) qmPm_ApplyWaitingChanges(&d, entry);
}

// The waiting pane first in the description: made in this order, the
// entries come in the order a bar made at once has them (Motif looks
// accelerators up in that order).
std::size_t firstWaiting(const BarState& state) {
  const auto first = std::min_element(
      state.waiting.begin(), state.waiting.end(),
      [](const PaneRange& a, const PaneRange& b) { return a.first < b.first; });
  return static_cast<std::size_t>(first - state.waiting.begin());
}

void makeAllWaiting(MenuDescription& d, BarState& state) {
  while (!state.waiting.empty()) makeWaiting(d, state, firstWaiting(state));
}

void makePostedPane(Widget cascade, XtPointer clientData, XtPointer) {
  auto* d = static_cast<MenuDescription*>(clientData);
  BarState* state = stateOf(d);
  if (state == nullptr || state->waiting.empty()) return;
  Widget pane = nullptr;
  XtVaGetValues(cascade, XmNsubMenuId, &pane, nullptr);
  for (std::size_t i = 0; i < state->waiting.size(); ++i) {
    if (state->waiting[i].pane == pane) return makeWaiting(*d, *state, i);
  }
}

// One waiting pane per idle moment, until none waits.
Boolean makeOneWaitingPane(XtPointer clientData) {
  auto* d = static_cast<MenuDescription*>(clientData);
  BarState* state = stateOf(d);
  if (state == nullptr) return True;
  if (!state->waiting.empty()) makeWaiting(*d, *state, firstWaiting(*state));
  if (!state->waiting.empty()) return False;
  state->idle = 0;
  return True;
}

void startIdleMaking(BarState& state, MenuDescription* d) {
  if (state.idle != 0 || state.waiting.empty()) return;
  state.idle = XtAppAddWorkProc(XtWidgetToApplicationContext(state.bar), makeOneWaitingPane, d);
}

void shellMapped(Widget shell, XtPointer clientData, XEvent* event, Boolean*) {
  if (event->type != MapNotify) return;
  XtRemoveEventHandler(shell, StructureNotifyMask, False, shellMapped, clientData);
  auto* d = static_cast<MenuDescription*>(clientData);
  BarState* state = stateOf(d);
  if (state == nullptr || state->watchedShell != shell) return;
  state->watchedShell = nullptr;
  startIdleMaking(*state, d);
}

void stopWatching(BarState& state, MenuDescription* d) {
  if (state.idle != 0) XtRemoveWorkProc(state.idle);
  state.idle = 0;
  if (state.watchedShell != nullptr)
    XtRemoveEventHandler(state.watchedShell, StructureNotifyMask, False, shellMapped, d);
  state.watchedShell = nullptr;
}

void forgetBar(Widget bar, XtPointer clientData, XtPointer) {
  auto* d = static_cast<MenuDescription*>(clientData);
  BarState* state = stateOf(d);
  if (state == nullptr || state->bar != bar) return;
  stopWatching(*state, d);
  for (const auto& [code, modifiers] : state->keyGrabs) XtUngrabKey(state->keyOwner, code, modifiers);
  bars().erase(d);
}

// The keys an accelerator's key stands for: its own, or for one of Motif's
// virtual keys (osfPageUp) those its bindings give it, each with the
// accelerator's modifiers and the binding's; none without a key.
std::vector<std::pair<KeyCode, Modifiers>> keysOf(Display* display, const AcceleratorKey& key) {
  std::vector<std::pair<KeyCode, Modifiers>> keys;
  if (key.keysym == NoSymbol) return keys;
  if (const KeyCode code = XKeysymToKeycode(display, key.keysym); code != 0) {
    keys.emplace_back(code, key.modifiers);
    return keys;
  }
  XmKeyBinding bindings = nullptr;
  const int count = XmeVirtualToActualKeysyms(display, key.keysym, &bindings);
  for (int i = 0; i < count; ++i)
    if (const KeyCode code = XKeysymToKeycode(display, bindings[i].keysym); code != 0)
      keys.emplace_back(code, key.modifiers | bindings[i].modifiers);
  XtFree(reinterpret_cast<char*>(bindings));
  return keys;
}

// Grabs the accelerators of the waiting entries where Motif grabs those of
// made ones (the child of the bar's shell): the server sends such a key
// there, as to a bar made at once, and the key finds the panes made.
void grabWaitingAccelerators(const MenuDescription& d, BarState& state) {
  Widget owner = state.bar;
  while (XtParent(owner) != nullptr && !XtIsShell(XtParent(owner))) owner = XtParent(owner);
  state.keyOwner = owner;
  for (const PaneRange& range : state.waiting) {
    for (int entry = range.first; entry < range.end; ++entry) {
      const int kind = d.kind[entry];
      if ((kind != kMenuPushItem && kind != kMenuToggleItem) || isEmpty(d.accelerator[entry]))
        continue;
      for (const auto& [code, modifiers] :
           keysOf(XtDisplay(owner), ParseAccelerator(d.accelerator[entry]))) {
        XtGrabKey(owner, code, modifiers, False, GrabModeAsync, GrabModeAsync);
        state.keyGrabs.emplace_back(code, modifiers);
      }
    }
  }
}

// A key press in the bar's window finds its panes made: Motif knows a menu
// entry's accelerator only from its button.
std::map<Display*, XtEventDispatchProc>& keyDispatchers() {
  static auto* dispatchers = new std::map<Display*, XtEventDispatchProc>;
  return *dispatchers;
}

Boolean makePanesBeforeKey(XEvent* event) {
  Display* display = event->xany.display;
  Widget shell = qm_GetShell(XtWindowToWidget(display, event->xany.window));
  std::vector<MenuDescription*> waitingBars;
  for (auto& [d, state] : bars()) {
    if (!state.waiting.empty() && shell != nullptr && qm_GetShell(state.bar) == shell)
      waitingBars.push_back(const_cast<MenuDescription*>(d));
  }
  for (MenuDescription* d : waitingBars) {
    if (BarState* state = stateOf(d)) makeAllWaiting(*d, *state);
  }
  const XtEventDispatchProc next = keyDispatchers()[display];
  if (next != nullptr) return next(event);
  XtSetEventDispatcher(display, KeyPress, nullptr);
  const Boolean dispatched = XtDispatchEvent(event);
  XtSetEventDispatcher(display, KeyPress, makePanesBeforeKey);
  return dispatched;
}

void guardKeys(Display* display) {
  const XtEventDispatchProc previous = XtSetEventDispatcher(display, KeyPress, makePanesBeforeKey);
  if (previous != makePanesBeforeKey) keyDispatchers()[display] = previous;
}

// A lazy bar makes its waiting panes when its shell is mapped and the
// program idle, and all of them before a key press is dispatched.
void watchLazyBar(BarState& state, MenuDescription* d) {
  if (state.waiting.empty()) return;
  guardKeys(XtDisplay(state.bar));
  grabWaitingAccelerators(*d, state);
  Widget shell = qm_GetShell(state.bar);
  if (shell == nullptr || XtIsRealized(shell)) return startIdleMaking(state, d);
  state.watchedShell = shell;
  XtAddEventHandler(shell, StructureNotifyMask, False, shellMapped, d);
}

}  // namespace

int qmPm_AllocMem(MenuDescription** description, const char* caller) {
  if (description == nullptr) return 0;
  if (*description != nullptr) return 1;
  void* memory = std::calloc(1, sizeof(MenuDescription));
  if (memory == nullptr) {
    qmVw_DispError(qmWidget_TopLevel, 0, "AllocMemory", qm_field::orEmpty(caller),
                   qm_ErrMsgTrans(kNoMemory));
    return 0;
  }
  *description = static_cast<MenuDescription*>(memory);
  return 1;
}

int qmPm_Init(Widget parent, MenuDescription* description) {
  if (description == nullptr) {
    trace1(_gtprintf("qmPm_Init: %s", kNoDescription));
    return 0;
  }
  description->kind[0] = kMenuRoot;
  description->widget[0] = parent;
  description->entryCount = 1;

  // The HTML writer takes over the temporary-directory field; keep ours.
  char* tmpField = talvosys.directory[SYSDIR_TMP];
  const std::string savedTmp(tmpField, strnlen(tmpField, sizeof talvosys.directory[SYSDIR_TMP]));
  const char* doc = talvosys.directory[SYSDIR_DOC];
  qmHtm_SetStdOut2HTM(0, doc, doc, doc, doc, talvosys.directory[SYSDIR_IMG], "");
  std::memset(tmpField, 0, sizeof talvosys.directory[SYSDIR_TMP]);
  std::memcpy(tmpField, savedTmp.data(), savedTmp.size());
  return 1;
}

void qmPm_OpenMain(const char* icon, const char*, const char* label, int mnemonic,
                   const char* widgetName, MenuDescription* description,
                   XtCallbackProc creationFunction, const char* helpText) {
  appendMain(kMenuMain, icon, label, mnemonic, widgetName, description, creationFunction,
             helpText, "qmPm_OpenMain");
}

void qmPm_OpenMainH(const char* icon, const char*, const char* label, int mnemonic,
                    const char* widgetName, MenuDescription* description,
                    XtCallbackProc creationFunction, const char* helpText) {
  appendMain(kMenuHelpMain, icon, label, mnemonic, widgetName, description, creationFunction,
             helpText, "qmPm_OpenMainH");
}

void qmPm_OpenCascade(const char* icon, const char*, const char* label, int mnemonic,
                      const char* widgetName, MenuDescription* description, XtPointer,
                      const char* helpText) {
  appendLabelled(description, kMenuCascade, "qmPm_OpenCascade",
                 {.icon = icon, .label = label, .mnemonic = mnemonic, .accelerator = "",
                  .acceleratorText = "", .widgetName = widgetName, .helpText = helpText});
}

void qmPm_AddItem(const char* icon, const char*, const char* label, int mnemonic,
                  const char* accelerator, const char* acceleratorText,
                  XtCallbackProc callback, XtPointer clientData, const char* widgetName,
                  MenuDescription* description, XtPointer, const char* helpText) {
  appendButton(kMenuPushItem, icon, label, mnemonic, accelerator, acceleratorText, callback,
               clientData, widgetName, description, helpText, "qmPm_AddItem");
}

void qmPm_AddTogl(const char* icon, const char*, const char* label, int mnemonic,
                  const char* accelerator, const char* acceleratorText,
                  XtCallbackProc callback, XtPointer clientData, const char* widgetName,
                  MenuDescription* description, XtPointer, const char* helpText) {
  appendButton(kMenuToggleItem, icon, label, mnemonic, accelerator, acceleratorText, callback,
               clientData, widgetName, description, helpText, "qmPm_AddTogl");
}

void qmPm_AddSep(MenuDescription* description) {
  appendEntry(description, kMenuSeparator, "qmPm_AddSep");
}

void qmPm_CloseCascade(MenuDescription* description) {
  appendClosing(description, kMenuCloseCascade, "qmPm_CloseCascade");
}

void qmPm_CloseMain(MenuDescription* description) {
  appendClosing(description, kMenuCloseMain, "qmPm_CloseMain");
}

void qmPm_FinishPulldown(Widget, MenuDescription* description) {
  const int entry = appendClosing(description, kMenuFinish, "qmPm_FinishPulldown");
  if (description == nullptr) return;
  BuildPMMenu(description->widget[0], description);
  // A full description has no finish entry; its bar is shown all the same.
  if (entry < 0 && description->menuBar != nullptr) qm_ManageChild(description->menuBar);
}

void BuildPMMenu(Widget parent, MenuDescription* description) {
  if (description == nullptr || description->entryCount <= 0) return;
  // A new build: the waiting panes and changes of the last one go.
  if (BarState* old = stateOf(description)) stopWatching(*old, description);
  qmPm_ForgetWaitingChanges(description);
  BarState& state = bars()[description] = BarState{};
  state.lazy = lazyScopes > 0;
  MenuBuilder(*description, state).buildBar(parent);
  if (state.bar == nullptr) {  // no bar made: nothing to keep
    bars().erase(description);
    return;
  }
  XtAddCallback(state.bar, XmNdestroyCallback, forgetBar, description);
  watchLazyBar(state, description);
}

LazyMenuPanes::LazyMenuPanes() { ++lazyScopes; }

LazyMenuPanes::~LazyMenuPanes() { --lazyScopes; }

bool qmPm_EntryWaits(const MenuDescription* description, int entry) {
  const BarState* state = stateOf(description);
  return state != nullptr && waits(*state, entry);
}

Widget qmPm_EntryWidget(MenuDescription* description, int entry) {
  if (description == nullptr || entry < 0 || entry >= kMenuEntries) return nullptr;
  if (BarState* state = stateOf(description)) {
    for (std::size_t i = 0; i < state->waiting.size();) {
      if (rangeHolds(state->waiting[i], entry)) {
        makeWaiting(*description, *state, i);
        i = 0;  // its cascades now wait in its place
      } else {
        ++i;
      }
    }
  }
  return description->widget[entry];
}

void qmPm_MakeWaitingPanes(MenuDescription* description) {
  if (BarState* state = stateOf(description)) makeAllWaiting(*description, *state);
}
