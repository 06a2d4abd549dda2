// Test program of the program frame: starts the frame in the start mode of
// its first argument under the name it was started as, with the further
// arguments queued as answers, and reports the end hook and close requests
// on standard output for the end-to-end tests.
#include "qum.h"
#include "talvo_program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void endHook(Widget, XtPointer, XtPointer) {
  std::printf("probe: end hook\n");
  std::fflush(stdout);
}

// Bound after the frame's own close callback: it runs only when the
// program goes on after the question.
void closeRequestAnswered(Widget, XtPointer, XtPointer) {
  std::printf("probe: close request answered\n");
  std::fflush(stdout);
}

// The stand-in information window keeps its last call; tells the tests what
// the user would have seen before an early exit.
void reportInformationWindow() {
  const InformationWindowCall& call = qmVw_LastInformationWindowCall();
  if (call.calls == 0) return;
  std::printf("probe: information window %s | %s | modal %d\n", call.title.c_str(),
              call.heading.c_str(), call.modal);
  std::fflush(stdout);
}

}  // namespace

// No menu bar: the frame puts a separator in its place.
MenuDescription* qmPm_CreatePulldown(Widget) { return nullptr; }

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: <name> <start mode> [answers...]\n");
    return 2;
  }
  const int mode = std::atoi(argv[1]);
  for (int i = 2; i < argc; ++i) qm_QueueAnswer(std::atoi(argv[i]));
  std::string name = argv[0];
  name.erase(0, name.rfind('/') + 1);

  std::atexit(reportInformationWindow);
  program_end_routine = endHook;
  const bool started = qmVw_InitToplevelForm(argc, argv, name.c_str(), nullptr, mode);
  std::printf("probe: started %d\n", started ? 1 : 0);
  std::fflush(stdout);
  if (!started) return 3;
  if (qm_toplevelWidget() != nullptr)
    _qmVw_AddProcToShellbutton(qm_toplevelWidget(), "WM_DELETE_WINDOW", closeRequestAnswered,
                               nullptr);
  qmVw_RunProgram();
  return 4;
}
