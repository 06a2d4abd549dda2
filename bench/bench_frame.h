// The program frame for benchmarks that need a window: opened in this
// process in a private HOME, root logins allowed.
#pragma once

#include <string>

#include <X11/Intrinsic.h>

namespace talvo_bench {

// Starts the frame in `startMode` under `programName` (kept by the frame);
// false without a display or when a start-up step failed. The first call
// decides: later calls share its frame and its result.
bool startFrame(char* programName, int startMode);

// Installs the arrays of start mode 0 that a start-mode-1 frame lacks, on
// storage of the benchmark binary, where they are missing: the work lists
// koor and linep (points 0..2000), the view matrices, the work matrix, the
// zoom stack and the screen segment.
void installDrawingArrays();

// Points the work lists koor and linep (entries 0..kWorkListEntries) and
// the work matrix mx at storage of the benchmark binary, whatever they
// pointed at.
inline constexpr int kWorkListEntries = 400;
void installWorkLists();

// The kernel's work arrays of start mode 0 (made once; the start mode is
// then 3), the temporary folder in a scratch folder named after `stem`,
// pick-file pages of 200000 lines and one drawing window. The folder, or
// "" when the arrays cannot be made.
const std::string& kernelWorkFolder(const char* stem);

// Opens drawing `name` in `folder` (made when new) as the current drawing
// and the write target with its display list, every layer shown and layer
// 1 current; false when it cannot be opened.
bool openBenchDrawing(const std::string& folder, const std::string& name);

// startFrame in start mode 1 on GLX with the drawing arrays installed, the
// drawing-area sizes and the window clip edges read; false without a
// display, a window or GLX.
bool startDrawingFrame(char* programName);

// A managed main form (900 × 400) on the frame's top level, for a menu bar.
Widget newMainForm();
// Dispatches what the last build and its destruction left queued, as the
// program's event loop would.
void drainFrameEvents();

}  // namespace talvo_bench
