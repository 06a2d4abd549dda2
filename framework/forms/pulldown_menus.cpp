// Pull-down menu bars: the calls that write a menu description entry by
// entry, and the one pass that turns a description into a Motif menu bar
// with panes, buttons, separators, accelerators, tool tips and images.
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

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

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

// A labelled button of the menu (cascade, push or toggle), with `args` of
// its own: a resource given at creation costs no round trip to the server,
// where a change after it does (the toolkit asks for the input focus).
Widget createButton(const char* name, WidgetClass widgetClass, Widget parent,
                    const char* label, Widget subMenu, Dimension marginWidth,
                    WidgetArgs args = {}) {
  XmString text = buttonString(label);
  if (subMenu != nullptr) args.set(XmNsubMenuId, subMenu);
  args.renderTable();
  args.set(XmNlabelType, XmPIXMAP_AND_STRING).set(XmNlabelString, text);
  args.set(XmNmarginWidth, marginWidth).set(XmNmarginHeight, 0);
  args.set(XmNhighlightThickness, 1).set(XmNshadowThickness, 1);
  Widget button = XtCreateManagedWidget(name, widgetClass, parent, args.list(), args.count());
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

class MenuBuilder {
 public:
  MenuBuilder(Widget parent, MenuDescription& description)
      : parent_(parent), d_(description) {}

  void run() {
    const int count = std::min<int>(d_.entryCount, kMenuEntries);
    for (int entry = 0; entry < count; ++entry) {
      if (skipDepth_ > 0 && d_.kind[entry] != kMenuFinish) {
        countSkipped(d_.kind[entry]);
        continue;
      }
      skipDepth_ = 0;
      visit(entry);
    }
    while (level_ > 0) closePane();
    // One display update for the whole bar: one per button or pane waits on
    // the server each time.
    if (d_.menuBar != nullptr) XmUpdateDisplay(d_.menuBar);
  }

 private:
  void visit(int entry) {
    switch (static_cast<int>(d_.kind[entry])) {
      case kMenuRoot: makeMenuBar(entry); break;
      case kMenuMain:
      case kMenuHelpMain: makeMainMenu(entry); break;
      case kMenuCascade: makeCascade(entry); break;
      case kMenuPushItem:
      case kMenuToggleItem: makeItem(entry); break;
      case kMenuSeparator: makeSeparator(entry); break;
      case kMenuCloseCascade:
      case kMenuCloseMain:
        if (level_ == 0) {
          skipped(entry, kClosesNothing);
          break;
        }
        closePane();
        break;
      case kMenuFinish:
        if (d_.menuBar != nullptr) qm_ManageChild(d_.menuBar);
        break;
      default:
        std::printf("%s %s %d [UNKNOWN]\n", "vrn4pull-buildmenu", "BuildPMMenu", 458);
        std::fflush(stdout);
        break;
    }
  }

  void countSkipped(int kind) {
    if (kind == kMenuMain || kind == kMenuHelpMain || kind == kMenuCascade) ++skipDepth_;
    if (kind == kMenuCloseCascade || kind == kMenuCloseMain) --skipDepth_;
  }

  void skipped(int entry, const char* why) {
    const char* label = qm_field::orEmpty(d_.label[entry]);
    trace1(_gtprintf(kEntrySkipped, entry, label, why));
  }

  // Skips an opening entry together with everything up to its close.
  void skipPane(int entry, const char* why) {
    skipped(entry, why);
    skipDepth_ = 1;
  }

  Widget currentPane() const { return panes_[level_ - 1]; }

  void makeMenuBar(int entry) {
    if (parent_ == nullptr) return skipped(entry, kNoParent);
    WidgetArgs args;
    args.toForm(FormSide::left).toForm(FormSide::right).toForm(FormSide::top);
    args.set(XmNadjustLast, True).renderTable();
    Widget bar = XmCreateMenuBar(parent_, const_cast<char*>("menubar"), args.list(), args.count());
    d_.widget[entry] = bar;
    d_.menuBar = bar;
    LastPM = &d_;
  }

  void makeMainMenu(int entry) {
    if (d_.menuBar == nullptr) return skipPane(entry, kNoMenuBar);
    if (level_ >= kMenuLevels) return skipPane(entry, kTooDeep);
    Widget pane = createPane(d_.menuBar);
    Widget button = makeButton(entry, "cascade", xmCascadeButtonWidgetClass, d_.menuBar,
                               d_.label[entry], pane, 10);
    if (d_.kind[entry] == kMenuHelpMain) XtVaSetValues(d_.menuBar, XmNmenuHelpWidget, button, nullptr);
    runCreationFunction(d_.creationFunction[entry]);
    openPane(pane);
  }

  void makeCascade(int entry) {
    if (level_ == 0) return skipPane(entry, kNoMenu);
    if (level_ >= kMenuLevels) return skipPane(entry, kTooDeep);
    Widget pane = createPane(currentPane());
    makeButton(entry, "cascade", xmCascadeButtonWidgetClass, currentPane(), d_.label[entry], pane,
               4);
    openPane(pane);
  }

  void makeItem(int entry) {
    if (level_ == 0) return skipped(entry, kNoMenu);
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
    Widget button =
        makeButton(entry, label, widgetClass, currentPane(), label, nullptr, 4, std::move(args));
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
    if (withImages) {
      Pixel shown = 0;
      XtVaGetValues(button, XmNbackground, &shown, nullptr);
      backgrounds_[widgetClass] = shown;
      if (shown != background)
        _AddPixmapLabel(button, d_.icon[entry], d_.label[entry], d_.acceleratorText[entry], 0,
                        d_.clientData[entry]);
    }
    return button;
  }

  Pixel expectedBackground(WidgetClass widgetClass, Widget parent) const {
    const auto seen = backgrounds_.find(widgetClass);
    if (seen != backgrounds_.end()) return seen->second;
    Pixel background = 0;
    XtVaGetValues(parent, XmNbackground, &background, nullptr);
    return background;
  }

  void makeSeparator(int entry) {
    if (level_ == 0) return skipped(entry, kNoMenu);
    if (entry > 0 && d_.kind[entry - 1] == kMenuSeparator) return;
    d_.widget[entry] =
        XtCreateManagedWidget("separator", xmSeparatorGadgetClass, currentPane(), nullptr, 0);
  }

  void openPane(Widget pane) {
    panes_[level_] = pane;
    ++level_;
  }

  void closePane() {
    --level_;
    panes_[level_] = nullptr;
  }

  Widget parent_;
  MenuDescription& d_;
  std::array<Widget, kMenuLevels> panes_{};
  std::map<WidgetClass, Pixel> backgrounds_;  // last shown per button class
  int level_ = 0;
  int skipDepth_ = 0;  // open panes of a skipped part still to be closed
};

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
  MenuBuilder(parent, *description).run();
}
