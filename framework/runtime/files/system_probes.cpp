// Probes of the machine through its own tools: host and user name, rpm
// packages, installed programs and their libraries, running processes, disk
// space and the browser start. Every command runs through the launcher with
// an argument vector; filtering of its output happens here. The running
// processes are read from /proc.
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_probes.h"
#include "qm_process.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Output lines are read whole, so that no word is split at a line limit.
constexpr std::size_t kMaxLine = 65535;
// Together with the entry length this bounds the list in allLibrariesOK(): 64 entries of 63
// characters, each with "[", "]" and a line end, make at most 4224 characters.
constexpr int kMaxLibraryEntries = 64;
constexpr std::size_t kLibraryEntryLength = 63;

std::string text(const char* value) { return qm_field::orEmpty(value); }

// For messages only. Arguments are joined without quoting, so one with blanks can't be told from
// two; the launcher gets the vector itself.
std::string commandText(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& arg : argv) {
    if (!command.empty()) command += ' ';
    command += arg;
  }
  return command;
}

// The white-space separated words of one line.
Words splitWords(const std::string& line) {
  Words words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    const std::size_t start = at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    // Trailing white space leaves start at the end of the line, and no empty word is added for it.
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

// Line borders are lost here on purpose of the callers: they count word positions through the
// whole output, as getdiskspace() does.
Words allWords(const std::vector<std::string>& lines) {
  Words words;
  for (const std::string& line : lines) {
    Words part = splitWords(line);
    words.insert(words.end(), part.begin(), part.end());
  }
  return words;
}

// The command lines of the processes of the effective user, as "ps x"
// lists them (arguments joined by blanks), read from /proc without starting
// a process. False when /proc cannot be read.
bool readOwnCommandLines(std::vector<std::string>& lines) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  const uid_t user = ::geteuid();
  // Looking entries up relative to the open folder spares building full paths for fstatat() and
  // openat().
  const int folder = ::dirfd(proc);
  while (const dirent* entry = ::readdir(proc)) {
    // Folders named by a number are processes; the other entries of /proc are skipped.
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    struct stat info {};
    // A process may end between the listing and this look, so a failure skips the entry instead of
    // ending the search. The same holds for the open below.
    if (::fstatat(folder, entry->d_name, &info, 0) != 0 || info.st_uid != user) continue;
    const std::string path = std::string(entry->d_name) + "/cmdline";
    const int fd = ::openat(folder, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    std::string line;
    char buffer[4096];
    ssize_t got = 0;
    // Files in /proc report no useful size beforehand, so the text is read in pieces until read()
    // returns 0 or fails.
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
      line.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    // The kernel ends each argument with a zero byte; blanks in their place let splitWords() find
    // the arguments. An argument that has blanks itself becomes several words.
    for (char& c : line) {
      if (c == '\0') c = ' ';
    }
    lines.push_back(std::move(line));
  }
  ::closedir(proc);
  return true;
}

QmProcessResult run(const std::vector<std::string>& argv) {
  return qm_LaunchProgram(argv, nullptr, true, kMaxLine);
}

// perror of a command that could not be started.
void reportNotStarted(const std::string& command) {
  // perror() words its message from errno, so it is set first; for "rpm -qa" the output reads "rpm
  // -qa: No such file or directory".
  errno = ENOENT;
  std::perror(command.c_str());
}

// Copies `value` into a buffer of QM_PROBE_TEXT_SIZE bytes.
void copyText(char* buffer, const std::string& value) {
  // A longer value is cut and still ends with a zero byte. A null buffer means that the caller
  // does not want this value.
  if (buffer != nullptr) std::snprintf(buffer, QM_PROBE_TEXT_SIZE, "%s", value.c_str());
}

std::string lowerCase(std::string value) {
  // tolower() is undefined for negative values, which a plain char above 127 can have, hence the
  // cast to unsigned char first.
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return value;
}

// The translated line with its "%s" filled in (the translation is not
// used as a format).
std::string fillLine(const char* german, const std::string& value) {
  std::string line = qm_LangTrans(german);
  const std::size_t slot = line.find("%s");
  // Only the first "%s" is replaced, and a translation without one is returned as it is. A percent
  // sign in the value does no harm, as nothing is formatted.
  if (slot != std::string::npos) line.replace(slot, 2, value);
  return line;
}

// The last word of the command's output, "" when none.
char* lastWordOf(const char* tag, const std::vector<std::string>& argv) {
  const Words words = allWords(run(argv).lines);
  return qm_StrAlloc(tag, words.empty() ? "" : words.back().c_str());
}

// The size in megabytes of the rpm -qi output, or -1 when it names none.
long packageSize(const char* topic, const std::vector<std::string>& argv) {
  if (!qm_ProgramExists("rpm")) {
    // Called for its message to the user; the result is not needed because the absence is already
    // known.
    BinFileFound(nullptr, topic, "rpm");
    return -1;
  }
  const QmProcessResult result = run(argv);
  if (!result.started) {
    reportNotStarted(commandText(argv));
    return -1;
  }
  const Words words = allWords(result.lines);
  // The line "Size : 5242880" splits into "Size", ":" and "5242880", so the figure stands two
  // words on and gives 5 megabytes. The bound i + 2 keeps that look-ahead inside the list.
  for (std::size_t i = 0; i + 2 < words.size(); ++i) {
    if (words[i] != "Size") continue;
    const std::string& value = words[i + 2];
    // The word "Size" may also turn up in running text; without a figure two words on, the search
    // continues.
    if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0]))) continue;
    // The division rounds down, so a package below one megabyte gives 0, which is still a valid
    // size; failure is -1.
    return std::strtol(value.c_str(), nullptr, 10) / 1048576;
  }
  return -1;
}

// The failure text is used directly as a printf format with the package name as its one argument,
// so it needs exactly one %s. On failure the caller's size stays untouched.
int reportPackageSize(const char* topic, const std::vector<std::string>& argv,
                      const char* failure, const char* package, int* size) {
  const long megabytes = packageSize(topic, argv);
  if (megabytes < 0) {
    std::printf(failure, text(package).c_str());
    std::fflush(stdout);
    return 0;
  }
  if (size != nullptr) *size = static_cast<int>(megabytes);
  return 1;
}

void writeLibraryFailure(char* report, const std::string& what) {
  if (report != nullptr)
    std::snprintf(report, QM_LIBRARY_REPORT_SIZE, "%s: program could not be found: %s",
                  "allLibrariesOK", what.c_str());
}

// The common end of every failed disk-space probe.
int diskSpaceFailure(const std::string& path, int line) {
  // Returns 0 in each case, so that getdiskspace() can report and leave in one statement. The line
  // is the caller's, which tells its failing steps apart.
  const std::string heading = text(_gtconcat("Der Plattenplatz kann nicht geprüft werden.",
                                             "Kann das Kommando 'df' eventuell nicht "
                                             "aufgerufen werden?",
                                             nullptr));
  std::string message = heading;
  message += '\n';
  message += "Ist eventuell die Verzeichnisangabe nicht vorhanden oder falsch geschrieben?";
  message += "\npath:";
  message += path;
  ctrace(2, message.c_str());
  qm_Error(QM_ERR_PROGRAM, message.c_str(), "vrn4blib", "getdiskspace", line);
  return 0;
}

std::string diskSpaceTrace(int line, const char* what, const std::string& detail) {
  std::string trace = "vrn4blib getdiskspace ";
  trace += std::to_string(line);
  trace += '\n';
  trace += what;
  trace += detail;
  return trace;
}

// Name of the program last reported missing, shared by all callers of BinFileFound(). Asking for
// the same one again stays quiet, while two missing programs asked for in turn are reported each
// time.
std::string lastMissingProgram;

}  // namespace

// --- Host, user and packages --------------------------------------------------

char* qm_Hostname(Widget) { return lastWordOf("qm_Hostname", {"hostname"}); }

char* qm_FullHostname(Widget) { return lastWordOf("qm_FullHostname", {"hostname", "-f"}); }

char* qm_Username(Widget) {
  static std::string cached;
  // The name is asked for once per run; an empty answer is not kept, so the next call starts
  // whoami again.
  if (cached.empty()) {
    const Words words = allWords(run({"whoami"}).lines);
    if (!words.empty()) cached = words.front();
  }
  return qm_StrAlloc("qm_Username", cached.c_str());
}

std::string qm_DatabaseUser() {
  // strnlen() stops at the end of the field, so a name that fills it without a closing zero byte
  // is not read past.
  std::string user(talvosys.QMSQL_USER, strnlen(talvosys.QMSQL_USER, sizeof talvosys.QMSQL_USER));
  if (!user.empty()) return user;
  // With no database user set, the login name is taken in lower case; a configured name is
  // returned with its case unchanged.
  user = qm_field::orEmpty(qm_Username());
  for (char& c : user) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return user;
}

int getinstalledpackages(Widget, const char* pattern, int* count, char** packages,
                         int capacity) {
  if (count != nullptr) *count = 0;
  if (!qm_ProgramExists("rpm")) {
    BinFileFound(nullptr, "getinstalledpackages", "rpm");
    return 0;
  }
  const std::vector<std::string> argv = {"rpm", "-qa"};
  const QmProcessResult result = run(argv);
  if (!result.started) {
    reportNotStarted(commandText(argv));
    return 0;
  }
  const std::string wanted = text(pattern);
  int found = 0;
  for (const std::string& line : result.lines) {
    // A plain substring test, not a wildcard pattern; an empty text matches each line and so lists
    // all packages.
    if (line.find(wanted) == std::string::npos) continue;
    for (const std::string& word : splitWords(line)) {
      // Entries are stored from index 1 and index 0 is left alone, so a capacity of 10 holds 9
      // packages. Further matches are dropped and not counted.
      if (found + 1 >= capacity) break;
      ++found;
      if (packages != nullptr) copyText(packages[found], word);
    }
  }
  if (count != nullptr) *count = found;
  return found > 0 ? 1 : 0;
}

int getinstalledpackagessize(Widget, const char* package, int* size) {
  return reportPackageSize("getinstalledpackagessize", {"rpm", "-qi", text(package)},
                           "Kann das Paket %s nicht auslesen\n", package, size);
}

int getrpmpackagessize(Widget, const char* packageFile, int* size) {
  // "-p" makes rpm read the named package file instead of asking its database of installed
  // packages.
  return reportPackageSize("getrpmpackagessize", {"rpm", "-qi", "-p", text(packageFile)},
                           "Kann das Paket %s nicht auslesen (Alte rpm-Version?)\n",
                           packageFile, size);
}

// --- Programs and processes ---------------------------------------------------

int BinFileFound(Widget, const char* topic, const char* program) {
  const std::string name = text(program);
  const std::vector<std::string> argv = {"which", name};
  // An empty name is never looked up, because find() would see it in whatever line came back.
  if (!name.empty()) {
    // Whole lines: a program's folder may contain blanks.
    for (const std::string& line : run(argv).lines) {
      if (line.find(name) != std::string::npos) return 1;
    }
  }
  // This stands after the look-up, so a program installed in the meantime is found even though it
  // was reported missing before.
  if (name == lastMissingProgram) return 0;
  const std::string message = text(_gtconcat(fillLine("Thema %s.", text(topic)).c_str(),
                                             fillLine("Das zur Funktion nötige Programm %s "
                                                      "wird nicht gefunden.",
                                                      name)
                                                 .c_str(),
                                             qm_LangTrans("Bitte installieren Sie dieses "
                                                          "Programm nach."),
                                             fillLine("Aufruf %s", commandText(argv)).c_str(),
                                             nullptr));
  ctrace(1, message.c_str());
  lastMissingProgram = name;
  return 0;
}

// Returns 1 when ldd names no missing library. On 0 the report holds either the reason the check
// could not run or one bracketed line for each library listed as missing.
int allLibrariesOK(Widget, const char* directory, const char* program, const char* label,
                   char* report) {
  std::string path = text(directory);
  path += '/';
  path += text(program);
  if (report != nullptr) report[0] = '\0';
  // A path ending in "/" means that the program name is empty; the folder itself must not pass as
  // the program.
  if (path.back() == '/' || exist_short(path.c_str()) == 0) {
    writeLibraryFailure(report, path);
    return 0;
  }
  const std::vector<std::string> argv = {"ldd", "-d", path};
  const QmProcessResult result = run(argv);
  if (!result.started) {
    reportNotStarted(commandText(argv));
    writeLibraryFailure(report, "systemprog=>ldd");
    return 0;
  }
  // Lines "<library> => not found" name the missing libraries.
  std::vector<std::string> entries;
  for (const std::string& line : result.lines) {
    const Words words = splitWords(line);
    // "libfoo.so => not found" splits into four words, with "=>" and "not" at 1 and 2; a library
    // that was found has its path at 2 instead.
    if (words.size() < 3 || words[1] != "=>" || words[2] != "not") continue;
    if (static_cast<int>(entries.size()) >= kMaxLibraryEntries) break;
    std::string entry = text(program);
    entry += '(';
    entry += text(label);
    entry += ") => library ";
    entry += words[0];
    entry += " not found";
    entries.push_back(entry.substr(0, kLibraryEntryLength));
  }
  if (entries.empty()) return 1;
  std::string all;
  for (const std::string& entry : entries) {
    all += '[';
    all += entry;
    all += "]\n";
  }
  if (report != nullptr) std::snprintf(report, QM_LIBRARY_REPORT_SIZE, "%s", all.c_str());
  std::printf("Info:[\n%s]\n", all.c_str());
  std::fflush(stdout);
  return 0;
}

// Counts words of the user's command lines that contain "bin/" and the name in lower case: for
// "Netscape", "/usr/bin/netscape" counts, a bare "netscape" does not. A program that asks about
// itself has to allow 1, as its own command line can be among them.
int ProgramAlreadyRunning(Widget, const char* program, int allowed) {
  if (program == nullptr || *program == '\0') return 0;
  std::vector<std::string> lines;
  // An unreadable /proc is answered like a program that is not running.
  if (!readOwnCommandLines(lines)) return 0;
  std::string wanted = "bin/";
  wanted += lowerCase(program);
  int seen = 0;
  for (const std::string& word : allWords(lines)) {
    if (word.find(wanted) != std::string::npos) ++seen;
  }
  return seen > allowed ? 1 : 0;
}

int getIDNumOfProgram(Widget, const char* program, int* processId) {
  const std::string name = text(program);
  if (name.empty()) return 0;
  const QmProcessResult result = run({"ps", "-C", name});
  const std::string* last = nullptr;
  for (const std::string& line : result.lines) {
    // The pointer leads into result.lines, which must stay unchanged until the number is read.
    // With several matches the last line wins.
    if (line.find(name) != std::string::npos) last = &line;
  }
  if (last == nullptr) return 0;
  char* end = nullptr;
  const long id = std::strtol(last->c_str(), &end, 10);
  // strtol() skips leading blanks, so "  4711 pts/0" gives 4711; a line that starts with no number
  // leaves end at its beginning and counts as not found.
  if (end == last->c_str()) return 0;
  if (processId != nullptr) *processId = static_cast<int>(id);
  return 1;
}

int getdiskspace(Widget, const char* path, char* device, char* size, char* available) {
  // Emptied first, so that the caller finds empty texts rather than old ones after a failure.
  for (char* buffer : {device, size, available}) {
    if (buffer != nullptr) buffer[0] = '\0';
  }
  const std::string directory = text(path);
  // A path taken for an option would give the figures of another folder.
  if (qm_LooksLikeOption(directory)) {
    ctrace(2, diskSpaceTrace(__LINE__, "refused path: ", directory).c_str());
    return diskSpaceFailure(directory, __LINE__);
  }
  // Here 0 means failure, unlike the mkdir() of the system. df needs a folder that exists.
  if (qm_mkdir(directory.c_str()) == 0) {
    ctrace(2, diskSpaceTrace(__LINE__, "can't create path: ", directory).c_str());
    return diskSpaceFailure(directory, __LINE__);
  }
  // "--" ends the options of df, and "--sync" has pending writes carried out before the figures
  // are taken.
  const std::vector<std::string> argv = {"df", "--sync", "--", directory};
  const QmProcessResult result = run(argv);
  const Words words = allWords(result.lines);
  // Words 8, 9 and 11: device, size and available blocks below the header.
  if (!result.started || result.status != 0 || words.size() < 11) {
    ctrace(2, diskSpaceTrace(__LINE__, "can't execute: ", commandText(argv)).c_str());
    return diskSpaceFailure(directory, __LINE__);
  }
  // The header "Filesystem 1K-blocks Used Available Use% Mounted on" fills indexes 0 to 6, so the
  // device is at 7, the size at 8, the used blocks at 9 and the available ones at 10. Counting
  // words rather than lines also copes with a long device name that stands on a line of its own.
  copyText(device, words[7]);
  copyText(size, words[8]);
  copyText(available, words[10]);
  return 1;
}

// Gives -1 when the address is refused or the start fails. A browser that is not installed gives
// 0, after BinFileFound() has dealt with the message.
int qm_CallInternet(Widget, const char* address) {
  // The browser might take the address for an option.
  if (qm_LooksLikeOption(text(address))) {
    ctrace(1, _gtprintf("%s %s", qm_LangTrans("Adresse abgelehnt:"), text(address).c_str()));
    return -1;
  }
  std::vector<std::string> argv;
  // With 0 allowed, one running instance is enough; the address is then handed to it by "-remote"
  // instead of starting a second browser.
  if (ProgramAlreadyRunning(nullptr, "Netscape", 0)) {
    std::string remote = "openURL(";
    remote += text(address);
    remote += ')';
    argv = {"Netscape", "-remote", remote};
  } else if (BinFileFound(nullptr, "Internet Aufruf", "Netscape")) {
    argv = {"Netscape", text(address)};
  } else {
    return 0;
  }
  ctrace(4, commandText(argv).c_str());
  return qm_LaunchProgramDetached(argv) ? 0 : -1;
}
