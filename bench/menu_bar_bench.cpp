// The whole menu bar as the program builds it at every start
// (qmPm_CreatePulldown: some 500 entries, labels translated, help records, an
// icon looked up per entry, Motif widgets managed). With an empty icon
// folder it runs beside a baseline that builds the same entries and help
// records with no icon names and no command numbers, so that nothing is
// looked up: a missing command icon may cost a file test, not a failed read.
// With the shipped icons the time per entry is reported, and the time of the
// process's first bar (no entry image made yet, as at a start); and the bar
// as the start builds it, its panes' entries made later.
#include "bench_frame.h"
#include "bench_ratio.h"

#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_system.h"
#include "talvo_program.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct HelpCopy {
  short kind;
  short level;
  std::string caption;
  std::string text;
  int width;
  int height;
};

// One entry as the baseline appends it.
struct EntryCopy {
  int kind;
  std::string label;
  int mnemonic;
  std::string accelerator;
  std::string shown;
  XtCallbackProc callback;
  std::string widgetName;
  std::string status;
  std::vector<HelpCopy> help;
};

std::string text(const char* value) { return value != nullptr ? value : ""; }
const char* orNull(const std::string& value) { return value.empty() ? nullptr : value.c_str(); }

void useIconFolder(const std::string& folder) {
  std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                folder.c_str());
}


void destroy(Widget form) {
  XtDestroyWidget(form);
  talvo_bench::drainFrameEvents();
}

std::vector<EntryCopy> copyOf(const MenuDescription& d) {
  std::vector<EntryCopy> entries;
  for (int e = 1; e + 1 < d.entryCount; ++e) {
    EntryCopy entry{d.kind[e],         text(d.label[e]),     d.mnemonic[e],
                    text(d.accelerator[e]), text(d.acceleratorText[e]), d.callback[e],
                    text(d.widgetName[e]), text(d.helpText[e]), {}};
    for (const MenuHelpItem* h = d.firstHelp[e]; h != nullptr; h = h->next)
      entry.help.push_back({h->kind, h->level, text(h->firstText), text(h->text), h->width,
                            h->height});
    entries.push_back(std::move(entry));
  }
  return entries;
}

void replayHelp(MenuDescription* d, const std::vector<HelpCopy>& records) {
  for (const HelpCopy& h : records) {
    switch (h.kind) {
      case kHelpIndex: qmPmDoc_SetIndex(&d, h.text.c_str()); break;
      case kHelpLabel: qmPmDoc_SetLabel(&d, h.text.c_str()); break;
      case kHelpReference: qmPmDoc_SetReferenz(&d, h.text.c_str()); break;
      case kHelpText: qmPmDoc_Text(&d, h.text.c_str()); break;
      case kHelpHeader: qmPmDoc_Header(&d, h.level, h.text.c_str()); break;
      case kHelpPicture:
        qmPmDoc_DisplayImage(&d, h.caption.c_str(), h.text.c_str(), h.width, h.height, "");
        break;
      default: break;
    }
  }
}

// The same entries and records, without icon names and command numbers.
MenuDescription* buildWithoutLookups(Widget form, const std::vector<EntryCopy>& entries) {
  static MenuDescription* d = nullptr;
  qmPm_AllocMem(&d, "menu_bar_bench");
  qmPm_Init(form, d);
  for (const EntryCopy& e : entries) {
    switch (e.kind) {
      case kMenuMain:
        qmPm_OpenMain(nullptr, "1111", e.label.c_str(), e.mnemonic, orNull(e.widgetName), d,
                      nullptr, e.status.c_str());
        break;
      case kMenuHelpMain:
        qmPm_OpenMainH(nullptr, "1111", e.label.c_str(), e.mnemonic, orNull(e.widgetName), d,
                       nullptr, e.status.c_str());
        break;
      case kMenuCascade:
        qmPm_OpenCascade(nullptr, "1111", e.label.c_str(), e.mnemonic, orNull(e.widgetName), d,
                         nullptr, e.status.c_str());
        break;
      case kMenuPushItem:
      case kMenuToggleItem:
        (e.kind == kMenuPushItem ? qmPm_AddItem : qmPm_AddTogl)(
            nullptr, "1111", e.label.c_str(), e.mnemonic, e.accelerator.c_str(), e.shown.c_str(),
            e.callback, nullptr, orNull(e.widgetName), d, nullptr, e.status.c_str());
        break;
      case kMenuSeparator: qmPm_AddSep(d); break;
      case kMenuCloseCascade: qmPm_CloseCascade(d); break;
      case kMenuCloseMain: qmPm_CloseMain(d); break;
      default: break;
    }
    replayHelp(d, e.help);
  }
  qmPm_FinishPulldown(form, d);
  return d;
}

bool prepare(benchmark::State& state) {
  static char name[] = "menubarbench";
  if (!talvo_bench::startFrame(name, 1) || qmWidget_TopLevel == nullptr) {
    state.SkipWithError("no frame");
    return false;
  }
  talvosys.ICON_SIZE = 16;
  talvosys.administratorFlag = 1;
  return true;
}

void BM_MenuBarWithoutIcons(benchmark::State& state) {
  if (!prepare(state)) return;
  const std::string empty =
      (std::filesystem::temp_directory_path() / "talvo_menu_bar_bench").string();
  std::filesystem::create_directories(empty + "/ico/xpm_16");
  useIconFolder(empty);
  Widget first = talvo_bench::newMainForm();
  MenuDescription* built = qmPm_CreatePulldown(first);
  const std::vector<EntryCopy> entries = copyOf(*built);
  const int count = built->entryCount;
  destroy(first);
  // The baseline stands for the bar only when it builds as many entries.
  Widget check = talvo_bench::newMainForm();
  const int copied = buildWithoutLookups(check, entries)->entryCount;
  destroy(check);
  if (copied != count) {
    state.SkipWithError(("the baseline builds " + std::to_string(copied) + " entries, the bar " +
                         std::to_string(count)).c_str());
    return;
  }
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    Widget form = talvo_bench::newMainForm();
    timer.timeSubject(state, [form] { qmPm_CreatePulldown(form); });
    destroy(form);
    Widget plain = talvo_bench::newMainForm();
    timer.timeBaseline([plain, &entries] { buildWithoutLookups(plain, entries); });
    destroy(plain);
  }
  state.counters["entries"] = count;
  timer.report(state);
}
BENCHMARK(BM_MenuBarWithoutIcons)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MenuBarShippedIcons(benchmark::State& state) {
  if (!prepare(state)) return;
  useIconFolder(TALVO_SOURCE_DIR "/share");
  int count = 0;
  double seconds = 0.0;
  double first = -1.0;  // the first bar of the process, as at a start
  talvo_bench::Meter meter;
  for (auto _ : state) {
    Widget form = talvo_bench::newMainForm();
    const double spent = meter.time([&] { count = qmPm_CreatePulldown(form)->entryCount; });
    state.SetIterationTime(spent);
    seconds += spent;
    if (first < 0.0) first = spent;
    destroy(form);
  }
  state.counters["entries"] = count;
  state.counters["first_bar_ms"] = first * 1e3;
  const double runs = talvo_bench::iterationsOf(state);
  state.counters["us_per_entry"] = count > 0 ? seconds * 1e6 / (runs * count) : 0.0;
  meter.report(state, "", runs);
}
BENCHMARK(BM_MenuBarShippedIcons)->UseManualTime()->Unit(benchmark::kMillisecond);

// The bar as the program's start builds it (the bar and its titles; the
// panes' entries wait) beside the whole bar made at once, both with the
// shipped icons; "later_ms" is the time the waiting panes take when they
// are made afterwards.
void BM_MenuBarAtStart(benchmark::State& state) {
  if (!prepare(state)) return;
  useIconFolder(TALVO_SOURCE_DIR "/share");
  talvo_bench::PairedTimer timer;
  talvo_bench::Meter later;
  int count = 0;
  for (auto _ : state) {
    Widget form = talvo_bench::newMainForm();
    MenuDescription* built = nullptr;
    timer.timeSubject(state, [form, &built] {
      const LazyMenuPanes lazy;
      built = qmPm_CreatePulldown(form);
    });
    later.time([built] { qmPm_MakeWaitingPanes(built); });
    count = built->entryCount;
    destroy(form);
    Widget whole = talvo_bench::newMainForm();
    timer.timeBaseline([whole] { qmPm_CreatePulldown(whole); });
    destroy(whole);
  }
  const double runs = talvo_bench::iterationsOf(state);
  state.counters["entries"] = count;
  state.counters["later_ms"] = later.wall() * 1e3 / runs;
  later.report(state, "later_", runs);
  timer.report(state);
}
BENCHMARK(BM_MenuBarAtStart)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
