// The fatal roads of libqum: last_hero_action, the crash handler and the
// self-pipe that carries SIGINT and SIGTERM to the event loop. Inside the
// handler only async-signal-safe work is done: page write-back, pmap, the
// keypad's restore, _exit. The sanitizer build, where undefined behaviour
// traps at its check (SIGILL), first prints the stack down to the check.
#include "qm_error.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_outside.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

extern char** environ;

namespace {

constexpr int kFatalStatus = 9;
constexpr std::size_t kPathRoom = 1280;
constexpr std::size_t kEnvironmentRoom = 512;
// Sound file played on a fatal end (the default of its setting).
constexpr char kSevereErrorSound[] = "whizzo.au";
constexpr char kPmap[] = "/usr/bin/pmap";
constexpr char kTracebackName[] = "/traceback.txt";

// The signals caught, in the order of installation, with the name handed
// to last_hero_action and the text printed when installing fails.
struct CaughtSignal {
  int number;
  const char* name;
  const char* installFailure;
  bool viaPipe;  // SIGINT and SIGTERM reach the event loop through the pipe
};

constexpr CaughtSignal kCaughtSignals[] = {
    {SIGSEGV, "SIGSEVV", "Can't set up a signal handler for SIGSEGV", false},
    {SIGBUS, "SIGBUS", "Can't set up a signal handler for SIGBUS", false},
    {SIGINT, "SIGINT", "Can't set up a signal handler for SIGINT", true},
    {SIGILL, "SIGILL", "Can't set up a signal handler for SIGILL", false},
    {SIGTRAP, "SIGTRAP", "Can't set up a signal handler for SIGTRAP", false},
    {SIGABRT, "SIGIOT", "Can't set up a signal handler for SIGIOT", false},
    {SIGFPE, "SIGFPE", "Can't set up a signal handler for SIGFPE", false},
    {SIGTERM, "SIGTERM", "Can't set up a signal handler for SIGTREM", true},
};

// Once-flag of last_hero_action, and the flag of the crash road itself.
volatile std::sig_atomic_t fatalRoadTaken = 0;
volatile std::sig_atomic_t crashRoadTaken = 0;

// The self-pipe: read end, write end.
int signalPipe[2] = {-1, -1};

// "$HOME/.Talvo/tmp", made at installation; used while the system record
// names no temporary directory.
char fallbackTemporaryDirectory[kPathRoom] = "";

const char* signalName(int signalNumber) {
  for (const CaughtSignal& caught : kCaughtSignals) {
    if (caught.number == signalNumber) return caught.name;
  }
  return "SIG ERROR";
}

bool isPipeSignal(int signalNumber) {
  return signalNumber == SIGINT || signalNumber == SIGTERM;
}

// --- Async-signal-safe text helpers -------------------------------------------

// Appends at most `limit` bytes of text; the buffer stays NUL-terminated.
void appendText(char* buffer, std::size_t room, const char* text,
                std::size_t limit = kPathRoom) {
  std::size_t at = strnlen(buffer, room - 1);
  for (std::size_t taken = 0; at + 1 < room && taken < limit && text[taken] != '\0';
       ++taken)
    buffer[at++] = text[taken];
  buffer[at] = '\0';
}

void appendNumber(char* buffer, std::size_t room, long value) {
  char digits[24];
  std::size_t count = 0;
  const bool negative = value < 0;
  unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value)
                                : static_cast<unsigned long>(value);
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  char text[26];
  std::size_t at = 0;
  if (negative) text[at++] = '-';
  while (count > 0) text[at++] = digits[--count];
  text[at] = '\0';
  appendText(buffer, room, text);
}

void writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void writeText(int fd, const char* text) { writeAll(fd, text, std::strlen(text)); }

// "<private temporary directory>/traceback.txt".
void tracebackPath(char* path, std::size_t room) {
  path[0] = '\0';
  const char* recorded = talvosys.directory[SYSDIR_TMP];
  if (recorded[0] != '\0') {
    appendText(path, room, recorded, sizeof talvosys.directory[SYSDIR_TMP]);
  } else {
    appendText(path, room, fallbackTemporaryDirectory);
  }
  appendText(path, room, kTracebackName);
}

// The environment for pmap: the process's own, with LD_PRELOAD emptied.
void environmentWithoutPreload(const char** entries, std::size_t room) {
  static const char kEmptyPreload[] = "LD_PRELOAD=";
  std::size_t count = 0;
  entries[count++] = kEmptyPreload;
  for (char** entry = environ; entry != nullptr && *entry != nullptr && count + 1 < room;
       ++entry) {
    if (std::strncmp(*entry, kEmptyPreload, sizeof kEmptyPreload - 1) == 0) continue;
    entries[count++] = *entry;
  }
  entries[count] = nullptr;
}

// Writes the memory map of the process (pmap) into the traceback file and
// echoes it on standard output. False when the file cannot be made.
bool writeTraceback(char* path, std::size_t room) {
  tracebackPath(path, room);
  const int file = open(path, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (file < 0) return false;

  char processId[24] = "";
  appendNumber(processId, sizeof processId, static_cast<long>(getpid()));
  const char* arguments[] = {"pmap", processId, nullptr};
  const char* environment[kEnvironmentRoom];
  environmentWithoutPreload(environment, kEnvironmentRoom);

  const pid_t child = _Fork();
  if (child == 0) {
    dup2(file, STDOUT_FILENO);
    const int nothing = open("/dev/null", O_WRONLY);
    if (nothing >= 0) dup2(nothing, STDERR_FILENO);
    close_range(STDERR_FILENO + 1, ~0U, 0);  // no other descriptor reaches pmap
    execve(kPmap, const_cast<char* const*>(arguments),
           const_cast<char* const*>(environment));
    _exit(127);
  }
  if (child > 0) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

  char chunk[4096];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(file, chunk, sizeof chunk, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    writeAll(STDOUT_FILENO, chunk, static_cast<std::size_t>(got));
    offset += got;
  }
  close(file);
  return true;
}

// "Processing signal", the traceback and the notice naming its file.
void reportSignal(int signalNumber) {
  char line[64] = "Processing signal ";
  appendNumber(line, sizeof line, signalNumber);
  appendText(line, sizeof line, "\n");
  writeText(STDOUT_FILENO, line);

  char path[kPathRoom];
  if (!writeTraceback(path, sizeof path)) return;
  writeText(STDOUT_FILENO, "A copy of the traceback is stored in ");
  writeText(STDOUT_FILENO, path);
  writeText(STDOUT_FILENO, ".\n");
}

// Where a trap struck: in the sanitizer build a check of undefined
// behaviour ends in SIGILL, and the sanitizer prints the stack from the
// handler through the signal's frame down to the check's line. Not
// async-signal-safe, so nothing in any other build.
void reportTrapPlace(int signalNumber) {
#if defined(__SANITIZE_ADDRESS__)
  if (signalNumber != SIGILL) return;
  writeText(STDERR_FILENO, "An illegal instruction (a trapped check of undefined behaviour):\n");
  __sanitizer_print_stack_trace();
#else
  (void)signalNumber;
#endif
}

// The road of a crash signal inside the handler. A signal that arrives
// while the fatal road or this road already runs ends the process at once.
[[noreturn]] void crashRoad(int signalNumber) {
  if (crashRoadTaken) _exit(kFatalStatus);
  crashRoadTaken = 1;
  vdisk_writeback_in_signal();
  reportTrapPlace(signalNumber);
  if (!fatalRoadTaken) reportSignal(signalNumber);
  qm_RestoreKeypadInSignal();
  _exit(kFatalStatus);
}

// A fatal error during the fatal road: pages written back, exit at once.
[[noreturn]] void endAtOnce() {
  vdisk_writeback_in_signal();
  std::fflush(nullptr);
  _exit(kFatalStatus);
}

// The last net under every exit() that passes no other write-back: the
// same async-signal-safe write-back as the crash road, so a signal that
// strikes during it does no harm.
void writeBackAtExit() { vdisk_writeback_in_signal(); }

// Flag of the out-of-memory road, set before anything on it may allocate.
bool memoryRoadTaken = false;

// The new-handler: every dirty page written back first (without allocating),
// then the fatal road with code 4. An allocation that fails on the way ends
// the process at once.
[[noreturn]] void outOfMemory() {
  if (memoryRoadTaken || fatalRoadTaken) endAtOnce();
  memoryRoadTaken = true;
  vdisk_writeback_in_signal();
  servus_err(QM_ERR_MEMORY, "", "crash_handler", "operator new", 0);
}

// Records the private temporary directory (made 0700 when missing) for the
// traceback file, while allocating is still allowed.
void prepareFallbackDirectory() {
  fallbackTemporaryDirectory[0] = '\0';
  appendText(fallbackTemporaryDirectory, sizeof fallbackTemporaryDirectory,
             qm_privateTmpDevice());
}

}  // namespace

namespace {

// Why the fatal road is taken: an error shows its window and offers the
// report; a program asked to end by a signal ends without either (they wait
// for an answer); with its X server gone there is also no keypad to restore
// (the program started for it would wait on the lost server, or reach
// another one that took its display number).
enum class FatalCause { error, signal, displayLost };

[[noreturn]] void takeFatalRoad(const char* errorText, FatalCause cause) {
  if (fatalRoadTaken) endAtOnce();
  fatalRoadTaken = 1;
  const std::string text = qm_field::orEmpty(errorText);

  ctrace(2, text.c_str());
  syslogerror(text.c_str());
  if (talvosys.Use_Sound != 0) soundausgabe(kSevereErrorSound);
  vdisk_fflushall();
  if (cause == FatalCause::error) {
    qmVw_DispError(qmWidget_TopLevel, 0, "Systemfehler", "Programm Abbruch", text.c_str());
    mail2developer(qmWidget_TopLevel, "", text.c_str());
  }
  if (cause != FatalCause::displayLost) setcursorblock(1);
  const std::string log = getctracefile();
  ctrace(3, _gtprintf("Die letzten Meldungen stehen in der Datei %s.", log.c_str()));
  program_malloc_reset(qmWidget_TopLevel);
  qm_Exit(kFatalStatus, "last_hero_action");
}

}  // namespace

void last_hero_action(const char* errorText) { takeFatalRoad(errorText, FatalCause::error); }

void qm_EndForLostDisplay(const char* errorText) {
  takeFatalRoad(errorText, FatalCause::displayLost);
}

void handle_crash(int signalNumber) {
  const int savedErrno = errno;
  const bool toPipe = isPipeSignal(signalNumber) && modul_init_mode != 3 &&
                      signalPipe[1] >= 0 && !fatalRoadTaken && !crashRoadTaken;
  if (!toPipe) crashRoad(signalNumber);
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // A full pipe already holds a pending signal; this one may be dropped.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

int qm_SetErrorSignal() {
  prepareFallbackDirectory();
  static const bool netInstalled = std::atexit(writeBackAtExit) == 0;
  if (!netInstalled) std::perror("Can't set up the write-back at exit");

  // The program's one policy for memory failure: running out of memory is
  // fatal. A failed `new` anywhere (in Xt callbacks too, whose C frames an
  // exception must not cross) takes the fatal road with the pages written
  // back instead of throwing std::bad_alloc, so no code catches it. Buffers
  // whose failure is recoverable (a picture too large) come from malloc,
  // which this handler does not cover, and are checked where taken.
  std::set_new_handler(outOfMemory);

  if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    signalPipe[0] = signalPipe[1] = -1;
  }

  struct sigaction action {};
  action.sa_handler = handle_crash;
  if (sigemptyset(&action.sa_mask) != 0) std::perror("sigemptyset() failure");
  int result = 0;
  for (const CaughtSignal& caught : kCaughtSignals) {
    // The pipe signals return to the interrupted call; a crash signal that
    // strikes again inside the handler must reach it to end with status 9.
    action.sa_flags = caught.viaPipe ? SA_RESTART : SA_NODEFER;
    result = sigaction(caught.number, &action, nullptr);
    if (result != 0) std::perror(caught.installFailure);
  }
  return result;
}

int qm_SignalPipeFd() { return signalPipe[0]; }

void qm_HandlePendingSignal() {
  if (signalPipe[0] < 0) return;
  unsigned char byte = 0;
  ssize_t got = 0;
  do {
    got = read(signalPipe[0], &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got != 1) return;
  std::fflush(stdout);
  reportSignal(byte);
  takeFatalRoad(signalName(byte), FatalCause::signal);
}
