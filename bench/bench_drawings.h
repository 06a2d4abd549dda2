// Drawings of the benchmarks: the kernel set up for one plan window, and
// drawings opened the way the program opens them, with or without their
// display-list files.
#pragma once

#include "bench_ratio.h"
#include "drawing_fixture.h"

#include "drawing_files.h"

#include <benchmark/benchmark.h>

#include <string>

namespace talvo_bench {

// The kernel's arrays of start mode 0 (the process ends when they cannot be
// had), the trace and the temporary folder in the scratch folder `stem`, a
// line memory of 200000, pick records, all layers shown and layout 1 on an
// 800 x 600 area with window 1 current in the plan view. The folder.
const std::string& planViewKernel(const char* stem, const char* traceTitle, const char* traceName);

// Opens drawing `name` in `folder` as the current drawing (its name and
// folder set); false when it cannot be opened.
bool openWorkDrawing(const std::string& folder, const std::string& name);

// startDrawingFrame under `programName` with the settings of the
// display-list benchmarks: the temporary folder in the scratch folder
// `stem`, a line memory of 1000, 30000 lines an event, pick records, lines
// opaque, help lines shown, line type 1 solid and every layer shown. False
// as startDrawingFrame.
bool startListFrame(char* programName, const char* stem);

// `count` short lines spread over a 100 m square.
talvo_test::FixtureDrawing scatteredLines(int count);

// Writes `drawing` as `name` into the scratch folder `stem` and opens it
// there with its display-list files in window layout `layout`, every window
// in the plan view and window 1 current; then builds the display list.
void openPlanDrawing(const talvo_test::FixtureDrawing& drawing, const char* stem,
                     const std::string& name, short layout);

// The iterations of a paired benchmark on drawings made for each: `make`
// writes and opens "groupN" in `folder`, `subject` is timed on it and
// `afterSubject` run untimed; then "plainN" is made and `baseline` timed on
// it; both drawings are closed and removed. A drawing `make` cannot make
// (false) ends the runs with an error.
template <typename Make, typename Subject, typename AfterSubject, typename Baseline>
void timeOnNewDrawings(benchmark::State& state, PairedTimer& timer, const std::string& folder,
                       Make&& make, Subject&& subject, AfterSubject&& afterSubject,
                       Baseline&& baseline) {
  int run = 0;
  for (auto _ : state) {
    const std::string subjectName = "group" + std::to_string(run);
    const std::string plainName = "plain" + std::to_string(run++);
    if (!make(subjectName)) {
      state.SkipWithError("the drawing could not be written");
      break;
    }
    timer.timeSubject(state, subject);
    afterSubject();
    closecadfile();
    if (!make(plainName)) {
      state.SkipWithError("the drawing could not be written");
      break;
    }
    timer.timeBaseline(baseline);
    closecadfile();
    killcadfile(folder.c_str(), subjectName.c_str());
    killcadfile(folder.c_str(), plainName.c_str());
  }
}

}  // namespace talvo_bench
