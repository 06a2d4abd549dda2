// The keypad map: at the start the keypad becomes plain digits for drawing
// work (NumLock a space), at the end the display gets its keys back, both
// through ".XKeyMap" of the private temporary folder and `xmodmap`. The
// keys as they were before the drawing map are read first and given back,
// on every road out of the process after the map changed: the ordinary
// end, the fatal road, exit(), and the crash road, for which the restore
// file and the command are made ready while allocating is still allowed.
// That restore file, ".XKeyMapBefore", is written before the map and
// removed once the keys are back: after a run that could not give them
// back (killed), the next run finds the drawing map in force and takes
// the user's keys from the file instead of from the display.
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_outside.h"
#include "qm_process.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace keypad_map {
namespace {

constexpr const char* kDrawingKeypad[] = {
    "keycode 28 = t T EuroSign", "keycode 77 = space",  "keycode 79 = KP_7",
    "keycode 80 = KP_8",         "keycode 81 = KP_9",   "keycode 82 = KP_Subtract",
    "keycode 83 = KP_4",         "keycode 84 = KP_5",   "keycode 85 = KP_6",
    "keycode 86 = KP_Add",       "keycode 87 = KP_1",   "keycode 88 = KP_2",
    "keycode 89 = KP_3",         "keycode 90 = KP_0",   "keycode 91 = KP_Decimal",
};

// Given back when the keys before the drawing map could not be read.
constexpr const char* kRestoredKeypad[] = {
    "keycode  77 = Num_Lock Pointer_EnableKeys", "keycode  78 = Scroll_Lock",
    "keycode  79 = KP_Home KP_7",                "keycode  80 = KP_Up KP_8",
    "keycode  81 = KP_Prior KP_9",               "keycode  82 = KP_Subtract",
    "keycode  83 = KP_Left KP_4",                "keycode  84 = KP_Begin KP_5",
    "keycode  85 = KP_Right KP_6",               "keycode  86 = KP_Add",
    "keycode  87 = KP_End KP_1",                 "keycode  88 = KP_Down KP_2",
    "keycode  89 = KP_Next KP_3",                "keycode  90 = KP_Insert KP_0",
    "keycode  91 = KP_Delete KP_Separator",
};

constexpr char kMapName[] = "/.XKeyMap";
constexpr char kCrashMapName[] = "/.XKeyMapBefore";
constexpr std::size_t kPathRoom = 1280;

// The keycode of a map line "keycode N = ..."; -1 for any other line.
int keycodeOf(std::string_view line) {
  constexpr std::string_view kKeyword = "keycode";
  if (!line.starts_with(kKeyword)) return -1;
  std::size_t at = kKeyword.size();
  while (at < line.size() && line[at] == ' ') ++at;
  int code = -1;
  for (; at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) != 0; ++at)
    code = (code < 0 ? 0 : code * 10) + (line[at] - '0');
  return code;
}

// The keysyms of a map line, the words after its "="; `xmodmap -pke` fills
// a row's columns with NoSymbol and repeats ("space NoSymbol space").
std::vector<std::string> keysymsOf(std::string_view line) {
  std::vector<std::string> words;
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return words;
  std::string_view rest = line.substr(equals + 1);
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  return words;
}

// True for a key that one of the two maps sets.
bool mappedKey(int keycode) {
  if (keycode < 0) return false;
  for (const char* line : kDrawingKeypad)
    if (keycodeOf(line) == keycode) return true;
  for (const char* line : kRestoredKeypad)
    if (keycodeOf(line) == keycode) return true;
  return false;
}

// What the restore gives back, and the ready-made command of the crash
// road (plain arrays: the signal handler reads them without allocating).
struct KeypadState {
  volatile std::sig_atomic_t mapped = 0;  // the drawing map is in force
  std::vector<std::string> before;        // the keys' lines before it
  char program[kPathRoom] = "";           // xmodmap found on PATH
  char display[kPathRoom] = "";
  char crashMap[kPathRoom] = "";
  bool crashReady = false;
};
KeypadState keypad;

std::vector<std::string> xmodmapCommand() {
  std::vector<std::string> argv = {"xmodmap"};
  if (global_argv_display != nullptr && global_argv_display[0] != '\0') {
    argv.emplace_back("-display");
    argv.emplace_back(global_argv_display);
  }
  return argv;
}

std::string joined(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& word : argv) line += (line.empty() ? "" : " ") + word;
  return line;
}

// The lines of the mapped keys as `xmodmap -pke` shows them now; empty
// when it shows none.
std::vector<std::string> keysNow() {
  std::vector<std::string> argv = xmodmapCommand();
  argv.emplace_back("-pke");
  const QmProcessResult shown = qm_LaunchProgram(argv);
  std::vector<std::string> lines;
  for (const std::string& line : shown.lines)
    if (mappedKey(keycodeOf(line))) lines.push_back(line);
  return lines;
}

// True when the keys show the drawing map: each key it sets leads with the
// keysym the map gives it and holds the others. Left so by a run that
// ended without giving the keys back.
bool drawingMapInForce(const std::vector<std::string>& keys) {
  for (const char* mapLine : kDrawingKeypad) {
    const std::vector<std::string> wanted = keysymsOf(mapLine);
    const auto row = std::find_if(keys.begin(), keys.end(), [&](const std::string& key) {
      return keycodeOf(key) == keycodeOf(mapLine);
    });
    if (row == keys.end()) return false;
    const std::vector<std::string> shown = keysymsOf(*row);
    if (shown.empty() || shown.front() != wanted.front()) return false;
    for (const std::string& keysym : wanted)
      if (std::find(shown.begin(), shown.end(), keysym) == shown.end()) return false;
  }
  return true;
}

// The mapped keys' lines of a restore file an earlier run left; empty when
// there is none.
std::vector<std::string> keptKeys(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);)
    if (mappedKey(keycodeOf(line))) lines.push_back(line);
  return lines;
}

// Writes the lines into a private file (no link followed); false when it
// cannot be made.
bool writeMap(const std::string& path, const std::vector<std::string>& lines) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  std::FILE* file = fd >= 0 ? fdopen(fd, "w") : nullptr;
  if (file == nullptr) {
    if (fd >= 0) close(fd);
    return false;
  }
  for (const std::string& line : lines) std::fprintf(file, "%s\n", line.c_str());
  return std::fclose(file) == 0;
}

// Loads the map file; whether xmodmap took it.
bool loadMap(const std::string& path) {
  std::vector<std::string> argv = xmodmapCommand();
  argv.push_back(path);
  ctrace(0, joined(argv).c_str());
  const QmProcessResult loaded = qm_LaunchProgram(argv, nullptr, false);
  return loaded.started && loaded.status == 0;
}

// The full path of a program on PATH; "" when none is found.
std::string onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  while (!folders.empty()) {
    const std::size_t colon = std::min(folders.find(':'), folders.size());
    const std::string candidate = std::string(folders.substr(0, colon)) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    folders.remove_prefix(std::min(colon + 1, folders.size()));
  }
  return {};
}

void copyInto(char* target, const std::string& text) {
  std::snprintf(target, kPathRoom, "%s", text.c_str());
}

std::string crashMapPath() { return qm_tmpDevice() + std::string(kCrashMapName); }

// The keys before the drawing map: those the display shows, or, when it
// shows the drawing map itself, those an earlier run kept.
std::vector<std::string> keysBefore() {
  std::vector<std::string> keys = keysNow();
  if (drawingMapInForce(keys)) keys = keptKeys(crashMapPath());
  return keys;
}

// The restore file and the command for the crash road.
void prepareCrashRestore(const std::vector<std::string>& lines) {
  const std::string path = crashMapPath();
  const std::string program = onPath("xmodmap");
  keypad.crashReady = !program.empty() && path.size() < kPathRoom && writeMap(path, lines);
  copyInto(keypad.program, program);
  copyInto(keypad.crashMap, path);
  copyInto(keypad.display, qm_field::orEmpty(global_argv_display));
}

// The net under exit(): a display already lost gets nothing (the program
// started for it would wait on the lost server, or reach another one that
// took its display number).
void restoreAtExit() {
  if (keypad.mapped != 0 && qmWidget_TopLevel_Display != nullptr) setcursorblock(1);
}

std::vector<std::string> tableLines(std::span<const char* const> table) {
  return {table.begin(), table.end()};
}

// The lines code 1 gives back.
std::vector<std::string> restoreLines() {
  return keypad.before.empty() ? tableLines(kRestoredKeypad) : keypad.before;
}

// Writes the map file of the code and loads it; the first drawing map
// reads the keys before it and makes the other roads ready.
void apply(int code) {
  // A restore without a map before it would set keys the program never changed.
  if (code == 1 && keypad.mapped == 0) return;
  std::vector<std::string> lines;
  if (code == 0)
    lines = tableLines(kDrawingKeypad);
  else if (code == 1)
    lines = restoreLines();
  const std::string path = qm_tmpDevice() + std::string(kMapName);
  if (!writeMap(path, lines)) {
    qm_Error(QM_ERR_OPEN, "", "vrn4shto", "setcursorblock", __LINE__);
    return;
  }
  if (code == 0 && keypad.mapped == 0) {
    keypad.before = keysBefore();
    prepareCrashRestore(restoreLines());
    static const bool netInstalled = std::atexit(restoreAtExit) == 0;
    (void)netInstalled;
    keypad.mapped = 1;
  } else if (code == 1) {
    keypad.mapped = 0;
  }
  // The keys given back, the next run needs no kept ones.
  if (loadMap(path) && code == 1) unlink(crashMapPath().c_str());
}

// The crash road's restore: fork and exec of the ready-made command.
void restoreInSignal() {
  if (keypad.mapped == 0 || !keypad.crashReady) return;
  keypad.mapped = 0;
  const char* argv[] = {keypad.program, "-display", keypad.display, keypad.crashMap, nullptr};
  if (keypad.display[0] == '\0') argv[1] = keypad.crashMap, argv[2] = nullptr;
  const pid_t child = _Fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0) {
      dup2(nothing, STDIN_FILENO);
      dup2(nothing, STDOUT_FILENO);
      dup2(nothing, STDERR_FILENO);
    }
    close_range(STDERR_FILENO + 1, ~0U, 0);  // no other descriptor reaches xmodmap
    execve(keypad.program, const_cast<char* const*>(argv), environ);
    _exit(127);
  }
  int status = -1;
  if (child > 0)
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  if (child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) unlink(keypad.crashMap);
}

}  // namespace
}  // namespace keypad_map

void setcursorblock(int code) {
  if (talvosys.Use_SetCursorBlock2Num == -1) keypad_map::apply(code);
}

void qm_RestoreKeypadInSignal() { keypad_map::restoreInSignal(); }
