// Test program of the program frame: starts the frame in the start mode of
// its first argument under the name it was started as, with the further
// arguments queued as answers, and reports the end hook and close requests
// on standard output for the end-to-end tests. With PROBE_LINES=<n> its
// start routine appends n lines to the drawing "plan" of the working
// folder and leaves them unsaved; with PROBE_END=exit or crash it ends
// there through exit(6) or SIGSEGV. With PROBE_DATABASE=1 it connects to
// the office database after the frame's start, as the program does, and
// ends with 5 when that fails. Once its X server is gone it counts the
// requests the program still makes on the display and the programs it
// starts, and reports both at its exit.
#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_sql.h"
#include "qum.h"
#include "talvo_program.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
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

// Line i runs from (i, 0, 0) to (i + 1, 1, 0).
void writeLines(Widget widget, XtPointer, XtPointer) {
  const int count = std::atoi(std::getenv("PROBE_LINES"));
  char folder[4096];
  if (count <= 0 || getcwd(folder, sizeof folder) == nullptr) return;
  if (!opencadfile(widget, folder, "plan")) {
    std::printf("probe: drawing not opened\n");
    std::fflush(stdout);
    return;
  }
  cadfile2z();
  cadindex.applicationType = APPLICATION_NORMAL;
  int written = 0;
  for (int i = 1; i <= count; ++i) {
    const float x = static_cast<float>(i);
    if (functionaddnewline_lng(x, 0, 0, x + 1, 1, 0, 1, "black", "opaque", 1, 1, 1, "") == i)
      ++written;
  }
  std::printf("probe: lines written %d\n", written);
  std::fflush(stdout);
}

// The start routine of PROBE_END: the program ends before its event loop.
void endInStartRoutine(Widget, XtPointer, XtPointer) {
  const std::string how = std::getenv("PROBE_END");
  std::printf("probe: ending by %s\n", how.c_str());
  std::fflush(stdout);
  if (how == "crash") std::raise(SIGSEGV);
  std::exit(6);
}

// What the program does once its X server is gone: the display, the number
// of its next request at the loss, and the programs started since.
Display* lostDisplay = nullptr;
unsigned long requestAtLoss = 0;
int startedSinceLoss = 0;
XIOErrorHandler programsHandler = nullptr;

void reportAfterLoss() {
  if (lostDisplay == nullptr) return;
  std::printf("probe: after the loss %lu requests, %d programs started\n",
              NextRequest(lostDisplay) - requestAtLoss, startedSinceLoss);
  std::fflush(stdout);
}

int displayLost(Display* display) {
  if (lostDisplay == nullptr) {
    lostDisplay = display;
    requestAtLoss = NextRequest(display);
    std::printf("probe: display lost\n");
    std::fflush(stdout);
  }
  return programsHandler != nullptr ? programsHandler(display) : 0;
}

// Wraps the program's handler of a lost display once the frame has set it.
void watchForLoss() {
  programsHandler = XSetIOErrorHandler(displayLost);
  std::atexit(reportAfterLoss);
}

template <typename Spawn>
Spawn nextSpawn(const char* name) {
  return reinterpret_cast<Spawn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The ways the libraries start outside programs (posix_spawn, posix_spawnp,
// and fork for a detached one), counted once the display is lost; the
// program's own definitions come first, so these stand in front of the C
// library's.
extern "C" pid_t fork() {
  using Fork = pid_t (*)();
  static const Fork next = nextSpawn<Fork>("fork");
  if (lostDisplay != nullptr) ++startedSinceLoss;
  return next();
}

extern "C" int posix_spawnp(pid_t* pid, const char* file,
                            const posix_spawn_file_actions_t* actions,
                            const posix_spawnattr_t* attributes, char* const argv[],
                            char* const envp[]) {
  using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                        const posix_spawnattr_t*, char* const[], char* const[]);
  static const Spawn next = nextSpawn<Spawn>("posix_spawnp");
  if (lostDisplay != nullptr) ++startedSinceLoss;
  return next(pid, file, actions, attributes, argv, envp);
}

extern "C" int posix_spawn(pid_t* pid, const char* path,
                           const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const argv[],
                           char* const envp[]) {
  using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*,
                        const posix_spawnattr_t*, char* const[], char* const[]);
  static const Spawn next = nextSpawn<Spawn>("posix_spawn");
  if (lostDisplay != nullptr) ++startedSinceLoss;
  return next(pid, path, actions, attributes, argv, envp);
}

// No menu bar: the frame puts a separator in its place.
MenuDescription* qmPm_CreatePulldown(Widget) { return nullptr; }
int mandant_sl(Widget, ViewRecord*, XtPointer) { return 0; }
// No bookkeeping rules before a save.
int CheckTableBeforeSave(Widget, ViewRecord*, XtPointer) { return 0; }
int CheckTableBeforeUpdate(Widget, ViewRecord*, XtPointer) { return 0; }
const char* qm_getMandantWaehrung(Widget) { return ""; }
const char* qm_GetWaehrungsKurzzeichen(const char*) { return ""; }
// No article list.
int artikel_by_gewerk_sl(Widget, ViewRecord*, XtPointer) { return 0; }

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
  if (std::getenv("PROBE_LINES") != nullptr) program_start_routine = writeLines;
  if (std::getenv("PROBE_END") != nullptr) program_start_routine = endInStartRoutine;
  const bool started = qmVw_InitToplevelForm(argc, argv, name.c_str(), nullptr, mode);
  std::printf("probe: started %d\n", started ? 1 : 0);
  std::fflush(stdout);
  if (!started) return 3;
  if (std::getenv("PROBE_DATABASE") != nullptr && !qmSql_InitConnection()) return 5;
  if (qm_toplevelWidget() != nullptr) watchForLoss();
  if (qm_toplevelWidget() != nullptr)
    _qmVw_AddProcToShellbutton(qm_toplevelWidget(), "WM_DELETE_WINDOW", closeRequestAnswered,
                               nullptr);
  qmVw_RunProgram();
  return 4;
}
