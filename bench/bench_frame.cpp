// The frame start shared by the benchmarks that draw or take events.
#include "bench_frame.h"

#include "bench_scratch.h"
#include "qm_frame.h"
#include "qm_services.h"

#include <cstdlib>

namespace talvo_bench {

bool startFrame(char* programName, int startMode) {
  // One frame per process: a later caller shares the open one.
  static bool started = false;
  static bool result = false;
  if (started) return result;
  started = true;
  setenv("HOME", scratchFolder("frame-home").c_str(), 1);
  unsetenv("QM_XLIB");
  qm_EnableRootLogin();
  char* argv[] = {programName, nullptr};
  result = qmVw_InitToplevelForm(1, argv, programName, nullptr, startMode);
  return result;
}

}  // namespace talvo_bench
