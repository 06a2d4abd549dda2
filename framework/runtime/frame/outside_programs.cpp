// Sounds, the picture viewer and the client's document viewers: small
// outside programs (`play`, "start_bitmapviewer", the viewers of the client
// row) started from argument vectors. Only a missing document viewer is
// reported; the keypad map is keypad_map.cpp's.
#include "qm_client.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_probes.h"
#include "qm_sqlmeta.h"
#include "qm_identity.h"
#include "qm_outside.h"
#include "qm_process.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <X11/Intrinsic.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Status returned when a program cannot be run (as a shell would).
constexpr int kNotRun = 127;

// The argument vector joined by blanks, for the trace.
std::string joined(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& word : argv) {
    if (!line.empty()) line += ' ';
    line += word;
  }
  return line;
}

// Appends "-display <name>" when the program was started with one.
void addDisplay(std::vector<std::string>& argv) {
  if (global_argv_display == nullptr || global_argv_display[0] == '\0') return;
  argv.emplace_back("-display");
  argv.emplace_back(global_argv_display);
}

int playSound(const char* soundFile) {
  if (talvosys.Use_Sound == 0) return 0;
  std::string path = qm_progDevice();
  path += "/sounds/";
  path += qm_field::orEmpty(soundFile);
  const std::vector<std::string> argv = {"play", path};
  ctrace(0, joined(argv).c_str());
  const QmProcessResult played = qm_LaunchProgram(argv, nullptr, false);
  return played.started ? played.status : kNotRun;
}

}  // namespace

int soundausgabe(const char* soundFile) { return playSound(soundFile); }

int nacharbeitton() { return playSound(sounds[6]); }

void qm_WarnTon(Widget widget, int volumePercent) {
  if (widget == nullptr) return;
  const int percent = volumePercent < -100 ? -100 : volumePercent > 100 ? 100 : volumePercent;
  XBell(XtDisplay(widget), percent);
}

int viewpicture(const char* path, int, double) {
  // The viewer knows no "--": a path that it could read as an option is
  // refused.
  if (path != nullptr && qm_LooksLikeOption(path)) {
    ctrace(1, _gtprintf("%s %s", qm_LangTrans("Bildpfad abgelehnt:"), path));
    return kNotRun;
  }
  std::string viewer = qm_progDevice();
  viewer += "/bin/start_bitmapviewer";
  std::vector<std::string> argv = {viewer, qm_field::orEmpty(path)};
  addDisplay(argv);
  ctrace(0, joined(argv).c_str());
  return qm_LaunchProgramDetached(argv) ? 0 : kNotRun;
}

namespace {

// Starts the viewer `program` (in `directory` when not empty) with the file;
// `missing` is shown when the viewer is not installed.
int showFile(Widget widget, const char* directory, const char* program, const char* file,
             const std::string& missing) {
  const std::string name = qm_field::orEmpty(program);
  if (name.empty()) {
    qmVw_DispError(widget, 0, qm_LangTrans("System"), "_ShowFile",
                   qm_LangTrans("Bitte erstellen Sie zuerst den Mandanten."));
    return -1;
  }
  const std::string folder = qm_field::orEmpty(directory);
  const std::string viewer = folder.empty() ? name : folder + "/" + name;
  if (BinFileFound(widget, "Viewer", viewer.c_str()) == 0) {
    qmVw_DispError(widget, 0, qm_LangTrans("System"), viewer.c_str(), missing.c_str());
    return -1;
  }
  std::vector<std::string> argv = {viewer, qm_field::orEmpty(file)};
  addDisplay(argv);
  ctrace(0, joined(argv).c_str());
  return qm_LaunchProgramDetached(argv) ? 0 : -1;
}

// The viewers of the client row: the column and the label of its field on
// the client form's page "Texteditor, Viewer".
struct ClientViewer {
  const char* column;
  const char* label;
};
constexpr ClientViewer kHtmlViewer{"HTML_VIEWER", "HTML Betrachter"};
constexpr ClientViewer kPsViewer{"PS_VIEWER", "Postscript Betrachter"};
constexpr ClientViewer kPdfViewer{"PDF_VIEWER", "PDF Betrachter"};

// The viewer named by the client row's column and its "_PFAD" folder; a
// client table missing from the metadata is reported once by dbnr. A viewer
// that is not installed is reported with the file written and the place of
// the setting.
int showWithClientViewer(Widget widget, const ClientViewer& kind, const char* file) {
  if (dbnr("mandant") <= 0) return -1;
  const std::string column = kind.column;
  const std::string program = qm_MandantValue(column.c_str());
  const std::string folder = qm_MandantValue((column + "_PFAD").c_str());
  std::string missing = qm_LangTrans("Das Programm wird nicht gefunden.");
  missing += "\n";
  missing += _gtprintf(qm_LangTrans("Die Datei %s ist geschrieben."), qm_field::orEmpty(file));
  missing += "\n";
  missing += _gtprintf(qm_LangTrans("Das Programm stellen Sie im Mandanten ein (Datei > "
                                    "Einstellung > Mandanten bearbeiten., Seite \"%s\", "
                                    "Feld \"%s\")."),
                       qm_LangTrans("Texteditor, Viewer"), qm_LangTrans(kind.label));
  return showFile(widget, folder.c_str(), program.c_str(), file, missing);
}

}  // namespace

int _ShowFile(Widget widget, const char* directory, const char* program, const char* file) {
  return showFile(widget, directory, program, file,
                  qm_LangTrans("Das Programm wird nicht gefunden."));
}

int qm_ShowURL(Widget widget, const char* file) {
  return showWithClientViewer(widget, kHtmlViewer, file);
}

int qm_ShowPS(Widget widget, const char* file) {
  return showWithClientViewer(widget, kPsViewer, file);
}

int qm_ShowPDF(Widget widget, const char* file) {
  return showWithClientViewer(widget, kPdfViewer, file);
}
