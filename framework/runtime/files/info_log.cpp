// The information log: lines of a long job collected in "tmp.log" of the
// program's temporary directory and shown at the end. The file is opened
// and closed on every call through the open functions of the file layer.
#include "qm_dates.h"
#include "qm_files.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <cstring>
#include <string>

namespace {

// Runs the log as a small state machine that qm_LogInformationSystem steers by mode: 1 starts a
// new file, 2 and 3 add a line, 5 shows the file. Adding and showing work only while the log is
// on, and a failed open for writing switches it off until the next start. Only lines of mode 3 are
// counted, and the count decides whether there is anything to show.
constexpr int kLogLine = 1024;  // 1023 characters and the NUL

struct InformationLog {
  bool on = false;
  int counter = 0;
  // Set once by start, so later calls keep to the same file even if the temporary directory
  // setting changes.
  std::string path;
};

InformationLog infoLog;

std::int32_t pageLength() { return talvosys.VirtuellerSpeicher_Klein; }

std::string infoLogPath() {
  std::string directory =
      qptrim_str(b_fstr0(talvosys.directory[SYSDIR_TMP], static_cast<int>(sizeof talvosys.directory[0])));
  directory += "/tmp.log";
  return directory;
}

void writeText(std::FILE* stream, const std::string& text) {
  vdisk_fwrite(text.data(), 1, text.size(), stream);
}

bool start(const char* text) {
  infoLog.path = infoLogPath();
  std::FILE* stream = openoutput(infoLog.path.c_str(), pageLength());
  if (stream == nullptr) {
    infoLog.on = false;
    return false;
  }
  std::string header = getProgrammName();
  header += ' ';
  header += qm_LangTrans("Information");
  header += ": ";
  header += text;
  header += '\n';
  header += qm_LangTrans("Datum");
  header += ": ";
  header += qm_GetDate();
  header += "\n\n";
  writeText(stream, header);
  vdisk_fclose(stream);
  infoLog.counter = 0;
  infoLog.on = true;
  return true;
}

// True when a line of the log equals the text.
bool alreadyLogged(const char* text) {
  // The file is read from its beginning for each check. If it cannot be opened, the text counts as
  // new and addLine tries to append it.
  std::FILE* stream = openinput(infoLog.path.c_str(), pageLength());
  if (stream == nullptr) return false;
  char line[kLogLine];
  bool found = false;
  while (!found && vdisk_fgets(line, sizeof line, stream) != nullptr) {
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) {
      line[--length] = '\0';
    }
    found = std::strcmp(line, text) == 0;
  }
  vdisk_fclose(stream);
  return found;
}

bool addLine(const char* text, bool counted, bool onlyNew) {
  if (!infoLog.on) return false;
  // A repeated line is a success but leaves the counter alone, even in mode 3.
  if (onlyNew && alreadyLogged(text)) return true;
  std::FILE* stream = openappend(infoLog.path.c_str(), pageLength());
  if (stream == nullptr) {
    infoLog.on = false;
    return false;
  }
  if (counted) ++infoLog.counter;
  std::string line = text;
  line += '\n';
  writeText(stream, line);
  vdisk_fclose(stream);
  infoLog.on = true;
  return true;
}

bool show(Widget widget) {
  if (!infoLog.on) return false;
  // A log with only a header or uncounted lines is not shown, and it is switched off.
  if (infoLog.counter < 1) {
    infoLog.on = false;
    return false;
  }
  qmVw_DisplayFileContents(widget, infoLog.path.c_str());
  return true;
}

}  // namespace

bool qm_LogInformationSystem(Widget widget, const char* text, int mode, int onlyNew) {
  // start and addLine build strings from the text and rely on it not being null.
  if (text == nullptr) text = "";
  switch (mode) {
    case 1: return start(text);
    case 2: return addLine(text, false, onlyNew != 0);
    case 3: return addLine(text, true, onlyNew != 0);
    case 5: return show(widget);
    default: return infoLog.on;
  }
}
