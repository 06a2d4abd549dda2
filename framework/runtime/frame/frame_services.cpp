// Small services of the program frame that need no display: the directory
// copies, the home directory, settings lines, marker files, unit vectors,
// closing buffered files and one section of the error report.
#include "qm_services.h"

#include "qm_fields.h"
#include "qm_probes.h"
#include "qm_process.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <X11/Intrinsic.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Supplies paths, settings and small conversions to the rest of the program. The directory
// functions go through systemDirectory, which prefers the start-up record talvosys and falls back
// on the environment; their results are handed out through qm_StrAlloc, while sh_GetHomeDir keeps
// a single copy of its own. Marker files and the error report's command sections build on the same
// helpers. The root login flag and the cached home directory are the state kept here between
// calls.
bool rootLoginEnabled = false;
// Filled by the first sh_GetHomeDir call and kept from then on, so a later change of HOME does not
// show there.
char* firstHomeDirectory = nullptr;

// HOME when set, else the password entry of USER (or of the real user id
// when USER is not set); "" when there is none. An empty HOME counts as not
// set, so that no directory is ever made at the file system's root.
std::string homeFromEnvironment() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const char* user = std::getenv("USER");
  // An unknown user gives a null entry and so "". The entry lies in storage that the next password
  // lookup may overwrite; the std::string result takes its copy in time.
  const passwd* entry = user != nullptr ? getpwnam(user) : getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

// A directory slot of the system record. Start-up fills the slots; until it
// has, an empty slot falls back to the environment (QM_QUM, QM_USE) or to
// the user's "<home>/.Talvo" and its "tmp" folder.
std::string systemDirectory(SystemDirectory slot) {
  std::string value = qm_field::text(talvosys.directory[slot]);
  if (!value.empty()) return value;
  switch (slot) {
    case SYSDIR_QUM:
    case SYSDIR_USE: {
      const char* variable = std::getenv(slot == SYSDIR_QUM ? "QM_QUM" : "QM_USE");
      return qm_field::orEmpty(variable);
    }
    case SYSDIR_PROGRAM:
      value = homeFromEnvironment();
      value += "/.Talvo";
      return value;
    case SYSDIR_TMP:
      value = homeFromEnvironment();
      value += "/.Talvo/tmp";
      return value;
    // An empty slot of any other kind has no fallback and stays "".
    default:
      return value;
  }
}

std::string upperCase(const char* text) {
  std::string result = qm_field::orEmpty(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// Swaps bytes in place and returns the length of the text, not the number of swaps: a"b" with both
// quotes gives 4. Null gives 0.
int replaceByte(char* text, char from, char to) {
  if (text == nullptr) return 0;
  int length = 0;
  for (char* at = text; *at != '\0'; ++at, ++length) {
    if (*at == from) *at = to;
  }
  return length;
}

constexpr char kQuote = '"';
// Where char is signed this is -1; the cast makes it compare equal to the same byte read from a
// text.
constexpr char kByte255 = static_cast<char>(255);

}  // namespace

char* qm_progDevice() {
  return qm_StrAlloc("qm_progDevice", systemDirectory(SYSDIR_QUM).c_str());
}

char* qm_userDevice() {
  return qm_StrAlloc("qm_userDevice", systemDirectory(SYSDIR_USE).c_str());
}

char* qm_homeDevice() {
  return qm_StrAlloc("qm_homeDevice", systemDirectory(SYSDIR_PROGRAM).c_str());
}

char* qm_tmpDevice() {
  return qm_StrAlloc("qm_tmpDevice", systemDirectory(SYSDIR_TMP).c_str());
}

// Makes up to two levels, the parent first, because mkdir creates no missing parents. For
// "/home/u/.Talvo/tmp" that is "/home/u/.Talvo", then "tmp" in it. The mkdir results are ignored,
// as the directories usually exist already.
char* qm_privateTmpDevice() {
  const std::string tmp = systemDirectory(SYSDIR_TMP);
  const std::size_t slash = tmp.find_last_of('/');
  // A path such as "/tmp" has the root as its parent, and a name without a slash has none to make.
  if (slash != std::string::npos && slash > 0) ::mkdir(tmp.substr(0, slash).c_str(), 0700);
  ::mkdir(tmp.c_str(), 0700);
  return qm_StrAlloc("qm_privateTmpDevice", tmp.c_str());
}

char* qm_GetProjectDirectory() {
  return qm_StrAlloc("qm_GetProjectDirectory",
                     qm_field::text(talvosys.drawingDir).c_str());
}

char* qm_GetProjectFilename() {
  return qm_StrAlloc("qm_GetProjectFilename",
                     qm_field::text(talvosys.drawingName).c_str());
}

char* getActualIconFilename() {
  std::string path = qm_field::text(talvosys.drawingDir);
  path += '/';
  path += qm_field::text(talvosys.drawingName);
  return qm_StrAlloc("getActualIconFilename", path.c_str());
}

// With an ICON_SIZE of 32 the path ends in "/ico/xpm_32".
char* qmVw_GetIconPath() {
  std::string path = systemDirectory(SYSDIR_USE);
  path += "/ico/xpm_";
  path += std::to_string(talvosys.ICON_SIZE);
  return qm_StrAlloc("qmVw_GetIconPath", path.c_str());
}

char* qm_getExecuteDirectory() {
  char buffer[4096];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink writes no terminator, so its count sets the length; a failure (-1) gives an empty
  // path and in the end "".
  std::string path(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    path.clear();
  } else {
    // "/opt/qum/prog" becomes "/opt/qum"; for "/prog" the slash itself is kept, giving "/".
    path.erase(slash == 0 ? 1 : slash);
  }
  return qm_StrAlloc("qm_getExecuteDirectory", path.c_str());
}

// Every call returns the same buffer, so callers must neither free nor change it.
char* sh_GetHomeDir() {
  if (firstHomeDirectory == nullptr) {
    const std::string home = homeFromEnvironment();
    firstHomeDirectory = XtMalloc(static_cast<Cardinal>(home.size() + 1));
    std::memcpy(firstHomeDirectory, home.c_str(), home.size() + 1);
  }
  return firstHomeDirectory;
}

// Returns -1 with the unit vector set, or 0 when the points practically coincide. From (0,0,0) to
// (3,0,4) the length is 5 and the vector (0.6, 0, 0.8).
short qmCAD_Get3DVector(float x1, float y1, float z1, float x2, float y2, float z2,
                        float* ux, float* uy, float* uz, float* length) {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  const float dz = z2 - z1;
  const float norm = std::sqrt(dx * dx + dy * dy + dz * dz);
  *length = norm;
  // Avoids dividing by a length near zero; ux, uy and uz are then left untouched, while the length
  // is already stored.
  if (norm < 0.00001f) return 0;
  *ux = dx / norm;
  *uy = dy / norm;
  *uz = dz / norm;
  return -1;
}

int qm_ConvStr34To255(char* text) { return replaceByte(text, kQuote, kByte255); }

// Undoes qm_ConvStr34To255 exactly when the text held no byte 255 beforehand; such a byte would
// come back as a quote.
int qm_ConvStr255To34(char* text) { return replaceByte(text, kByte255, kQuote); }

// Returns 1 the first time a tag is seen and 0 once its marker file exists.
int qm_DoneTag(Widget, const char* tag) {
  std::string path = systemDirectory(SYSDIR_TMP);
  path += "/.";
  path += getProgrammName();
  path += '.';
  path += qm_field::orEmpty(tag);
  // O_EXCL decides "first time" and creation in one step.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  // Failures other than an existing marker also count as "first time", so the caller's action is
  // repeated rather than lost.
  if (fd < 0) return errno == EEXIST ? 0 : 1;
  std::string line = qm_field::orEmpty(tag);
  line += ':';
  line += getprogrammversion();
  line += '\n';
  // A short write is just traced: the marker's existence counts, not its content.
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::string message = "qm_DoneTag: ";
    message += path;
    ctrace(1, message.c_str());
  }
  ::close(fd);
  return 1;
}

// Returns the value of the next settings line, passing over blank lines and those starting with
// '/' or '#'. The first '=' splits, so "Pfad = a=b" gives "a=b". A line without '=', the end of
// the file and a null stream all give "".
char* readline(FILE* stream) {
  char buffer[254];
  while (stream != nullptr && vdisk_fgets(buffer, sizeof buffer, stream) != nullptr) {
    std::string line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    line = qm_field::trimmedBlanksAndTabs(line);
    if (line.empty() || line.front() == '/' || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    const std::string value =
        equals == std::string::npos ? "" : qm_field::trimmedBlanksAndTabs(line.substr(equals + 1));
    return qm_StrAlloc("readline", value.c_str());
  }
  return qm_StrAlloc("readline", "");
}

// The caller's array must hold at least 12289 pointers; the return value is 12290.
int nullepointer(void** pointers) {
  constexpr int kEntries = 12289;
  for (int i = 0; i < kEntries; ++i) pointers[i] = nullptr;
  return kEntries + 1;
}

bool qm_isRootLoginEnabled() { return rootLoginEnabled; }

void qm_EnableRootLogin() { rootLoginEnabled = true; }

// Returns 2 for Debian, 1 for SUSE and 0 when neither name appears or uname does not start.
// Comparing in upper case makes the spelling irrelevant.
int qm_whichLinuxDistribution() {
  const QmProcessResult uname = qm_LaunchProgram({"uname", "-a"});
  if (!uname.started) return 0;
  for (const std::string& line : uname.lines) {
    const std::string upper = upperCase(line.c_str());
    if (upper.find("DEBIAN") != std::string::npos) return 2;
    if (upper.find("SUSE") != std::string::npos) return 1;
  }
  return 0;
}

// Takes the handle's address so that it can null the caller's pointer; a second call then does
// nothing.
void closefile(FILE** handle) {
  if (handle == nullptr || *handle == nullptr) return;
  vdisk_fclose(*handle);
  *handle = nullptr;
}

void mail2developer_section(int, const char* title, const std::vector<std::string>& command,
                            FILE* report, const char* inputFile) {
  if (report == nullptr) return;
  std::string commandLine;
  // Joined for display in the report; the launch gets the separate words, so a folder name with a
  // blank stays one argument.
  for (const std::string& word : command) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += word;
  }
  // Written before the launch, so a command that cannot start still leaves its heading in the
  // report.
  std::fprintf(report, "%s\n%s\n%s\n", upperCase(title).c_str(), commandLine.c_str(),
               "-----------------------");
  const QmProcessResult result = qm_LaunchProgram(command, inputFile, true, 253);
  if (result.started) {
    for (const std::string& line : result.lines) std::fprintf(report, "%s\n", line.c_str());
  }
  std::fputs("\n\n", report);
}
