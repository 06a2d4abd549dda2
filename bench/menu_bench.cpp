// The six CAD menus built by their builders (description, translation,
// help records, Motif widgets with images) beside a baseline that creates
// the same 252 entries' widgets with plain Motif calls, in the same run.
#include "bench_frame.h"
#include "bench_ratio.h"

#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_system.h"
#include "talvo_menus.h"

#include <X11/Intrinsic.h>
#include <Xm/CascadeB.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SeparatoG.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One entry of the bar as the baseline creates it.
struct PlainEntry {
  int kind;
  std::string label;
  unsigned char mnemonic;
  std::string accelerator;
  std::string shown;
};


// The description pointer is static, so each call hands the same variable to qmPm_AllocMem and
// returns it. What a caller needs beyond the next build must be copied out first, as entriesOf
// does. The order is fixed: allocate, init on the form, the six builders, finish.
MenuDescription* buildSixMenus(Widget form) {
  static MenuDescription* description = nullptr;
  qmPm_AllocMem(&description, "menu_bench");
  qmPm_Init(form, description);
  for (auto builder : {pulldown_Datei, pulldown_Edit, pulldown_Bild, pulldown_Folie,
                       pulldown_Attribut, pulldown_Zeiger})
    builder(form, description);
  qmPm_FinishPulldown(form, description);
  return description;
}

// Copies the strings, so the list stays usable once the form is destroyed. Closing entries are
// kept too, because buildPlain needs them to step back out of a pane. A null string becomes an
// empty one, since a std::string must not be built from a null pointer.
std::vector<PlainEntry> entriesOf(const MenuDescription& d) {
  std::vector<PlainEntry> entries;
  for (int e = 0; e < d.entryCount; ++e)
    entries.push_back({d.kind[e], d.label[e] != nullptr ? d.label[e] : "", d.mnemonic[e],
                       d.accelerator[e] != nullptr ? d.accelerator[e] : "",
                       d.acceleratorText[e] != nullptr ? d.acceleratorText[e] : ""});
  return entries;
}

Widget plainButton(WidgetClass widgetClass, Widget parent, const PlainEntry& entry, Widget pane) {
  XmString label = XmStringCreateLocalized(const_cast<char*>(entry.label.c_str()));
  // At most five are filled: label, submenu, mnemonic, accelerator and its text.
  Arg args[6];
  Cardinal n = 0;
  XtSetArg(args[n], XmNlabelString, label); ++n;
  if (pane != nullptr) {
    XtSetArg(args[n], XmNsubMenuId, pane); ++n;
  }
  if (entry.mnemonic != 0) {
    XtSetArg(args[n], XmNmnemonic, static_cast<KeySym>(entry.mnemonic)); ++n;
  }
  XmString shown = nullptr;
  // The shown text is set only along with an accelerator; without one it is dropped.
  if (!entry.accelerator.empty()) {
    shown = XmStringCreateLocalized(const_cast<char*>(entry.shown.c_str()));
    XtSetArg(args[n], XmNaccelerator, entry.accelerator.c_str()); ++n;
    XtSetArg(args[n], XmNacceleratorText, shown); ++n;
  }
  Widget button = XtCreateManagedWidget(entry.label.c_str(), widgetClass, parent, args, n);
  // The label widgets keep their own copy of a compound string, so both are freed here, but only
  // after the widget is created.
  XmStringFree(label);
  if (shown != nullptr) XmStringFree(shown);
  return button;
}

// The same widgets as the builder makes, straight from a list.
void buildPlain(Widget form, const std::vector<PlainEntry>& entries) {
  Widget bar = XmCreateMenuBar(form, const_cast<char*>("menubar"), nullptr, 0);
  // A stack of open panes with the bar at the bottom; new entries go into the last one. Main, push
  // item, cascade, push item, close cascade, close main gives the sizes 2, 2, 3, 3, 2, 1.
  std::vector<Widget> panes{bar};
  for (const PlainEntry& entry : entries) {
    switch (entry.kind) {
      case kMenuMain:
      case kMenuCascade: {
        // The pane comes before its button, which names it as its submenu; both are children of
        // the pane open so far.
        Widget pane = XmCreatePulldownMenu(panes.back(), const_cast<char*>("pulldown"), nullptr, 0);
        plainButton(xmCascadeButtonWidgetClass, panes.back(), entry, pane);
        panes.push_back(pane);
        break;
      }
      case kMenuPushItem: plainButton(xmPushButtonWidgetClass, panes.back(), entry, nullptr); break;
      case kMenuToggleItem:
        plainButton(xmToggleButtonWidgetClass, panes.back(), entry, nullptr);
        break;
      case kMenuSeparator:
        XtCreateManagedWidget("separator", xmSeparatorGadgetClass, panes.back(), nullptr, 0);
        break;
      case kMenuCloseCascade:
      // Each close must match an open, or the bar itself would be popped and the next back() would
      // read an empty vector.
      case kMenuCloseMain: panes.pop_back(); break;
      case kMenuFinish: XtManageChild(bar); break;
      default: break;
    }
  }
}

void BM_SixMenusBuilt(benchmark::State& state) {
  static char name[] = "menubench";
  if (!talvo_bench::startFrame(name, 1) || qmWidget_TopLevel == nullptr) {
    state.SkipWithError("no frame");
    return;
  }
  talvosys.ICON_SIZE = 16;
  std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                TALVO_SOURCE_DIR "/share");
  // An untimed build supplies the baseline's entries, so the process's first build is not among
  // the measured ones.
  Widget first = talvo_bench::newMainForm();
  const std::vector<PlainEntry> entries = entriesOf(*buildSixMenus(first));
  XtDestroyWidget(first);
  talvo_bench::drainFrameEvents();
  // Closing entries count here as well, although they create no widget.
  if (entries.size() != 252) {
    state.SkipWithError("the six menus do not hold 252 entries");
    return;
  }
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    // Forms are made, destroyed and their events drained outside both timed calls, so neither side
    // pays for them.
    Widget form = talvo_bench::newMainForm();
    timer.timeSubject(state, [form] { buildSixMenus(form); });
    XtDestroyWidget(form);
    talvo_bench::drainFrameEvents();
    Widget plain = talvo_bench::newMainForm();
    timer.timeBaseline([plain, &entries] { buildPlain(plain, entries); });
    XtDestroyWidget(plain);
    talvo_bench::drainFrameEvents();
  }
  timer.report(state);
}
// Manual time is needed because the loop also runs the baseline and the form handling, which its
// own clock would include.
BENCHMARK(BM_SixMenusBuilt)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
