// The program frame for benchmarks that need a window: opened in this
// process in a private HOME, root logins allowed.
#pragma once

namespace talvo_bench {

// Starts the frame in `startMode` under `programName` (kept by the frame);
// false without a display or when a start-up step failed. The first call
// decides: later calls share its frame and its result.
bool startFrame(char* programName, int startMode);

}  // namespace talvo_bench
