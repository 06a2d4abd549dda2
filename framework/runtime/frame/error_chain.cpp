// The error chain of libqum: recoverable errors (qm_Error), fatal errors
// (servus_err, which hands over to last_hero_action) and the error report
// that the fatal road offers to mail to the supplier.
#include "qm_error.h"

#include "qm_dates.h"
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_mail.h"
#include "qm_messages.h"
#include "qm_outside.h"
#include "qm_probes.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "../text/plain_helpers.h"

using qm_plain::textOf;

// Builds error texts from a code, a message and a source position, then either shows them and
// returns to the caller (qm_Error) or passes them to last_hero_action (servus_err). Both take the
// code's own text from qm_Error2. mail2developer asks the user first, then writes a report into
// the private temporary directory, closes it, mails it and deletes it. The report starts with
// program, disk and display data, followed by a table of sections that mail2developer_section runs
// as commands, except for the environment names, which are written here.
extern char** environ;

namespace {

// Sound file played on a recoverable error (the default of its setting).
constexpr char kErrorSound[] = "mgun.au";
// Carries its own slash because mail2developer appends it straight to the directory path.
constexpr char kReportName[] = "/.talvo.mail";
// Longest environment name in bytes; mail2developer_section passes the same 253 to
// qm_LaunchProgram as a literal.
constexpr std::size_t kReportLineLength = 253;
// Handed to qm_Query2Choices and compared with its answer; with any other answer no report is
// written or sent.
constexpr short kSendReportAnswer = -1;
// The trace's mark of an error met in a step that is undone.
const std::string kUndoneStepError = "Im zurückgenommenen Schritt, nicht gezeigt: ";

// "<message>\n\nprog:<file>\nfunc:<function>\nline:<n>"
std::string detailText(const char* message, const char* sourceFile,
                       const char* function, int line) {
  std::string detail = textOf(message);
  detail += "\n\nprog:";
  detail += textOf(sourceFile);
  detail += "\nfunc:";
  detail += textOf(function);
  detail += "\nline:";
  detail += std::to_string(line);
  return detail;
}

// "prog:<file> func:<function> line:<n>"
std::string locationText(const char* sourceFile, const char* function, int line) {
  // Kept on one line because servus_err puts it below the message and the code's text as the last
  // line.
  std::string location = "prog:";
  location += textOf(sourceFile);
  location += " func:";
  location += textOf(function);
  location += " line:";
  location += std::to_string(line);
  return location;
}

// --- The error report ---------------------------------------------------------

// The report file, created anew (mode 0600, a link is not followed).
FILE* createReport(const std::string& path) {
  // O_TRUNC empties a report left by an earlier run, and O_CLOEXEC keeps the descriptor out of the
  // commands that writeSections starts while the report is open.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                      0600);
  if (fd < 0) return nullptr;
  FILE* report = fdopen(fd, "w");
  // After a failed fdopen the descriptor still belongs to this function; after a successful one,
  // fclose on the stream closes it.
  if (report == nullptr) close(fd);
  return report;
}

// The directory above `path` ("" stays "").
std::string parentDirectory(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Trailing slashes are gone by now, so "/srv/qum/dat/" gives "/srv/qum". A name without a slash
  // gives ".", and "/x" gives "/".
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return path.empty() ? path : ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void writeHeadLines(FILE* report, const char* errorText) {
  const std::string program = textOf(getProgrammName());
  const std::string date = textOf(qm_GetDate());
  const std::string user = textOf(qm_Username());
  const std::string host = textOf(qm_Hostname());
  const std::string version = textOf(getprogrammversion());
  const std::string qum = textOf(qm_progDevice());
  // Empty from the start, so the disk line below still prints terminated strings if getdiskspace
  // leaves a buffer untouched.
  char device[256] = "";
  char size[256] = "";
  char available[256] = "";
  getdiskspace(nullptr, qum.c_str(), device, size, available);

  std::fprintf(report, "%s Meldung:\n", program.c_str());
  std::fprintf(report, "Datum: %s\n", date.c_str());
  std::fprintf(report, "Von: %s@%s\n", user.c_str(), host.c_str());
  std::fprintf(report, "Fehler: %s\n", textOf(errorText).c_str());
  std::fprintf(report, "Version: %s\n", version.c_str());
  std::fprintf(report, "%s:%s,%s,%s\n", qum.c_str(), device, size, available);

  // An error can strike before the frame has opened its display. The Xlib macros read through the
  // pointer, so each value falls back to 0 or "" when it is null.
  Display* display = qmWidget_TopLevel_Display;
  const int screen = display != nullptr ? DefaultScreen(display) : 0;
  std::fprintf(report, "Server hergestellt von %s\n",
               display != nullptr ? ServerVendor(display) : "");
  std::fprintf(report, "Farbtiefe:[%d]\n", display != nullptr ? DefaultDepth(display, screen) : 0);
  std::fprintf(report, "Bildweite:[%d]\n", display != nullptr ? DisplayWidth(display, screen) : 0);
  std::fprintf(report, "Bildhöhe:[%d]\n\n", display != nullptr ? DisplayHeight(display, screen) : 0);
}

// The "exports" section: the names of the environment variables only, as
// their values may hold passwords.
void writeEnvironmentNames(FILE* report, const char* title) {
  std::vector<std::string> names;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string name = *entry;
    // "HOME=/root" is cut to its first 4 characters. Without a '=' find gives npos, and min turns
    // that into the full size; resize(npos) would throw.
    name.resize(std::min(name.find('='), name.size()));
    if (name.size() > kReportLineLength) name.resize(kReportLineLength);
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());

  std::string heading = title;
  // toupper is undefined for negative values, which a plain char above 127 can have, hence the
  // cast.
  for (char& c : heading) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::fprintf(report, "%s\nexport (names only)\n%s\n", heading.c_str(),
               std::string(23, '-').c_str());
  for (const std::string& name : names) std::fprintf(report, "%s\n", name.c_str());
  std::fputs("\n\n", report);
}

// One section of the report: an outside command with its input file, or,
// with no command, the environment names.
struct ReportSection {
  const char* title;
  // An empty command selects the environment names in writeSections.
  std::vector<std::string> command;
  // An empty name is passed on as a null input file.
  std::string input;
};

void writeSections(FILE* report) {
  const std::string log = textOf(getctracefile());
  std::string history = textOf(getProgrammName());
  history += ".history";
  const std::string optDirectory = textOf(qm_userDevice());
  const std::string shareDirectory = parentDirectory(textOf(std::getenv("QM_DAT")));

  // The two cat sections name no file on their command line; the trace log and the history reach
  // them as the input file.
  const ReportSection sections[] = {
      {"last status", {"cat"}, log},
      {"last commands", {"cat"}, history},
      {"actual user", {"w"}, ""},
      {"linux version", {"more", "/proc/version"}, ""},
      {"cpu", {"more", "/proc/cpuinfo"}, ""},
      {"processes", {"ps", "fax"}, ""},
      {"memory", {"more", "/proc/meminfo"}, ""},
      {"devices", {"more", "/proc/devices"}, ""},
      {"filesystems", {"more", "/proc/filesystems"}, ""},
      {"interrupts", {"more", "/proc/interrupts"}, ""},
      {"ioports", {"more", "/proc/ioports"}, ""},
      {"exports", {}, ""},
      {"opt dir", {"ls", "-al", optDirectory}, ""},
      {"share dir", {"ls", "-al", shareDirectory}, ""},
  };
  for (const ReportSection& section : sections) {
    if (section.command.empty()) {
      writeEnvironmentNames(report, section.title);
      continue;
    }
    mail2developer_section(0, section.title, section.command, report,
                           section.input.empty() ? nullptr : section.input.c_str());
    // Pushes the finished section out of the stream's buffer, so a later command that hangs or
    // crashes cannot take it along.
    std::fflush(report);
  }
}

}  // namespace

// The text depends on the code alone; the line has no effect.
char* qm_Error2(int code, int /*line*/) { return _qm_Error(code); }

// Returns to the caller after reporting. The texts are built before the journal check because the
// trace entry of an undone step needs them too.
void qm_Error(int code, const char* message, const char* sourceFile,
              const char* function, int line) {
  const std::string codeText = textOf(qm_Error2(code, line));
  const std::string detail = detailText(message, sourceFile, function, line);
  // A step that a disk refused room is undone whole and told once: what its
  // refused writes bring about on the way is no fault to show.
  if (vdisk_journal_doomed()) {
    ctrace(1, (kUndoneStepError + codeText + " " + detail).c_str());
    return;
  }
  // Logged before the dialog opens, so the entry does not depend on the user closing it.
  syslogerror(detail.c_str());
  if (talvosys.Use_Sound != 0) soundausgabe(kErrorSound);
  qmVw_DispError(qmWidget_TopLevel, 0, "system", detail.c_str(), codeText.c_str());
}

// Unlike qm_Error, this does not ask whether the step is being undone: a fatal error is passed on
// in either case.
void servus_err(int code, const char* message, const char* sourceFile,
                const char* function, int line) {
  std::string errorText;
  // A null or empty message adds nothing, so the text then starts with the code's own text and not
  // with a blank line.
  if (message != nullptr && *message != '\0') {
    errorText = message;
    errorText += '\n';
  }
  errorText += textOf(qm_Error2(code, line));
  errorText += '\n';
  errorText += locationText(sourceFile, function, line);
  last_hero_action(errorText.c_str());
}

// Returns 1 when sendfile2email reports success, and 0 when there is no address, the user
// declines, the report file cannot be created or the sending fails.
int mail2developer(Widget widget, const char* /*unused*/, const char* errorText) {
  const std::string address = textOf(qm_GetErrorReportAddress());
  if (address.empty()) return 0;
  const short answer = qm_Query2Choices(
      widget, qm_LangTrans("Wollen Sie den Fehler melden?"), qm_LangTrans("Ja"),
      qm_LangTrans("Nein"),
      qm_LangTrans("Die Fehlerbeschreibung wird per Email an den Hersteller geschickt."),
      kSendReportAnswer);
  if (answer != kSendReportAnswer) return 0;

  // qm_privateTmpDevice also tries to make the directory, which createReport needs, since open
  // creates the file but no folders.
  std::string path = textOf(qm_privateTmpDevice());
  path += kReportName;
  FILE* report = createReport(path);
  if (report == nullptr) return 0;
  writeHeadLines(report, errorText);
  writeSections(report);
  std::fputs("\n.\n", report);
  // Closing writes out the buffered rest and must come before sendfile2email, which gets the
  // report by its path.
  std::fclose(report);

  const std::string user = textOf(qm_Username());
  // Buffers with room for what the mail dialogs may write into them.
  std::vector<char> recipient(std::max<std::size_t>(address.size() + 1, 1280), '\0');
  // The vector is zero-filled and at least one byte longer than the address, so the copy stays
  // terminated: 30 characters get 1280 bytes, 2000 get 2001.
  std::copy(address.begin(), address.end(), recipient.begin());
  char subject[1280] = "Error";
  const bool sent = sendfile2email(widget, user.c_str(), recipient.data(), address.c_str(),
                                   subject, path.c_str());
  ::unlink(path.c_str());
  return sent ? 1 : 0;
}
