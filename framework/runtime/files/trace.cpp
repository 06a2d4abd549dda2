// The trace log: one line per call in "<program>.log" beside the running
// program, echoed in colour on standard output for warnings, errors and
// system messages. When the log directory cannot be written, the log moves
// for the rest of the run to the user's private folder ~/.Talvo/tmp. The log
// stays open, line-buffered, so that every line is on disk when the call
// returns; a link in its place is never followed (the lines go to standard
// error instead).
#include "qm_fields.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <syslog.h>
#include <unistd.h>

namespace {

constexpr int kField = 1280;
const char kReset[] = "\33[39m\33[49m\33[0m";
const char kTextColour[] = "\33[37m\33[44m\33[1m";
const char kWarningColour[] = "\33[43m\33[37m";
const char kErrorColour[] = "\33[41m\33[37m";
const char kGreen[] = "\33[42m";

struct TraceState {
  char header[kField] = "call ctrace_init first";
  char fileName[kField] = "";
  char directory[kField] = "";
  short headerWritten = 0;
  char programName[kField] = "";
  FILE* log = nullptr;  // the open log, or stderr in place of a link
};

TraceState trace;

std::string logPath() { return std::string(trace.directory) + "/" + trace.fileName; }

// Opens the log for the owner only (an older log is narrowed to 0600),
// never through a link and only as a regular file (a FIFO in its place
// neither blocks nor takes the lines); the first line of a run empties it.
// Null (errno set) when that fails.
FILE* openLog(bool empty) {
  const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  const int fd = ::open(logPath().c_str(), flags, 0600);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return nullptr;
  }
  if ((info.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
  if (empty && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  FILE* log = ::fdopen(fd, "a");
  if (log == nullptr) {
    ::close(fd);
    return nullptr;
  }
  std::setvbuf(log, nullptr, _IOLBF, 0);
  return log;
}

// The open log, opened first when needed; null when no folder takes it.
FILE* heldLog() {
  if (trace.log != nullptr) return trace.log;
  const bool empty = trace.headerWritten == 0;
  trace.log = openLog(empty);
  if (trace.log == nullptr && errno == ELOOP) trace.log = stderr;
  if (trace.log == nullptr) {
    qm_field::fillTerminated(trace.directory, qm_privateTmpDevice());
    trace.log = openLog(empty);
    if (trace.log == nullptr && errno == ELOOP) trace.log = stderr;
  }
  return trace.log;
}

void closeLog() {
  if (trace.log != nullptr && trace.log != stderr) std::fclose(trace.log);
  trace.log = nullptr;
}

}  // namespace

void doctrace(FILE* stream, short level, const char* fileText,
              const char* consoleText) {
  std::fputs(fileText, stream);
  if (level != 0 && level != 4) {
    std::fputs(consoleText, stdout);
    std::fflush(stdout);
  }
}

int ctrace(short level, const char* text) {
  if (text == nullptr) text = "";
  if (trace.fileName[0] == '\0') {
    qm_field::fillTerminated(trace.fileName, "Quilmer.log");
    qm_field::fillTerminated(trace.header, "call ctrace_init first");
  }
  if (trace.directory[0] == '\0') qm_field::fillTerminated(trace.directory, ".");

  FILE* log = heldLog();
  if (log == nullptr) return 0;
  if (!trace.headerWritten) {
    trace.headerWritten = -1;
    std::fprintf(log, "\n%s\n", trace.header);
    std::printf("\n%s%s%s\n", kGreen, trace.header, kReset);
  }

  const unsigned short kind = static_cast<unsigned short>(level);
  const char* label = "Info";
  const char* colour = kGreen;
  switch (kind) {
    case 1: label = "Warnung"; colour = kWarningColour; break;
    case 2: label = "Fehler"; colour = kErrorColour; break;
    case 3: label = "System"; break;
    default: break;
  }
  // Built whole, so that a long text never loses its closing "]" and line end.
  const std::string fileLine = std::string(label) + ":[" + text + "]\n";
  std::string consoleLine;
  if (kind == 5) {
    consoleLine = std::string("Info:[") + text + "]\n";
  } else {
    consoleLine = std::string(colour) + label + ":" + kReset + "[" + kTextColour +
                  text + kReset + "]\n";
  }
  doctrace(log, static_cast<short>(kind), fileLine.c_str(), consoleLine.c_str());
  return 0;
}

void ctrace_init(const char* header, const char* directory,
                 const char* programName, int /*unused*/) {
  closeLog();
  qm_field::fillTerminated(trace.header, header);
  qm_field::fillTerminated(trace.directory, directory);
  std::snprintf(trace.fileName, kField, "%s.log", qm_field::orEmpty(programName));
}

char* getctracefile() {
  return qm_StrAlloc("getctracefile", logPath().c_str());
}

void syslogerror(const char* text) {
  openlog("quilmer", LOG_PID | LOG_CONS, LOG_LOCAL3);
  syslog(LOG_ERR, "%s\n", qm_field::orEmpty(text));
  closelog();
}

void qm_Exit(int status, const char* functionName) {
  vdisk_fflushall();
  std::printf("%sexit(%d) from function %s%s\n\n", kErrorColour, status,
              qm_field::orEmpty(functionName), kReset);
  std::fflush(nullptr);
  std::exit(status);
}

void b_manual(const char* text) {
  std::printf("\n%s\n", qm_field::orEmpty(text));
  qm_Exit(8, "b_manual");
}

void QumDebugMsg(const char* /*unused*/, const char* text) {
  std::fputs(qm_field::orEmpty(text), stdout);
}

void setProgrammName(const char* name) { qm_field::fillTerminated(trace.programName, name); }

char* getProgrammName() { return qm_StrAlloc("getProgrammName", trace.programName); }
