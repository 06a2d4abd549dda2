// Turns a finished spool into what the printer definition asks for: EPS
// (the PostScript without its HPGL/2 shadow lines), HPGL/2 (only the shadow
// lines, without their prefix) or PDF through "ps2pdf13". Besides: the
// diversion of report output into a scratch file, the insertion of a
// PostScript file into the current page and the question for a form
// background.
#include "qm_report.h"

#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_process.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "report_spool.h"

namespace {

constexpr char kShadowPrefix[] = "%HPGL2>";
constexpr std::size_t kShadowPrefixLength = sizeof kShadowPrefix - 1;

// Reads whole lines (with their line end) of the source; `copy` gets each
// and returns the text to write or null. 1 when anything was written.
template <typename Filter>
int filterLines(const char* source, const char* target, Filter copy) {
  if (source == nullptr || target == nullptr) return 0;
  const PlainStream in = qm_OpenStream(source, "re");
  if (!in) return 0;
  PlainStream out = qm_OpenStream(target, "we");
  if (!out) return 0;
  char* line = nullptr;
  std::size_t capacity = 0;
  ssize_t length = 0;
  bool wrote = false;
  while ((length = getline(&line, &capacity, in.get())) >= 0) {
    const char* kept = copy(line);
    if (kept == nullptr) continue;
    std::fputs(kept, out.get());
    wrote = true;
  }
  std::free(line);
  const bool closed = std::fclose(out.release()) == 0;
  return wrote && closed ? 1 : 0;
}

// Papers ps2pdf13 is asked to make.
bool pdfPaper(const std::string& paper) {
  static const char* const kPapers[] = {"a5", "a4", "a3", "a2", "a1", "a0"};
  for (const char* known : kPapers)
    if (paper == known) return true;
  return false;
}

// A path as an argument no program takes for an option: a relative one
// that starts with "-" gets "./" before it.
std::string pathArgument(const char* path) {
  std::string argument = path != nullptr ? path : "";
  if (!argument.empty() && argument.front() == '-') argument.insert(0, "./");
  return argument;
}

bool nonEmptyFile(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

// The view's real spool while its output goes into the scratch file.
std::FILE* keptSpool = nullptr;
ViewRecord* divertedView = nullptr;

}  // namespace

int qm_PSFile2EPS2File(const char* source, const char* target) {
  return filterLines(source, target, [](const char* line) -> const char* {
    return std::strstr(line, kShadowPrefix) == nullptr ? line : nullptr;
  });
}

int qm_PSFile2HPGL2File(const char* source, const char* target) {
  return filterLines(source, target, [](const char* line) -> const char* {
    // The prefix starts every shadow line; what precedes it is dropped with it.
    const char* at = std::strstr(line, kShadowPrefix);
    return at == nullptr ? nullptr : at + kShadowPrefixLength;
  });
}

int qm_PSFile2PDFFile(const char* source, const char* target, const char* paper) {
  if (BinFileFound(nullptr, "PDF", "ps2pdf13") == 0 || BinFileFound(nullptr, "PDF", "gs") == 0)
    return 0;
  std::string name = paper != nullptr ? paper : "";
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!pdfPaper(name)) {
    const std::string first =
        _gtprintf(qm_LangTrans("Der gewählte PDF-Konverter verarbeitet die Papiergröße %s nicht."),
                  name.c_str());
    const std::string second = qm_LangTrans("Bitte wählen Sie eine andere Papiergröße.");
    const std::string text = first + "\n" + second;
    XmString compound =
        XmStringCreateLtoR(const_cast<char*>(second.c_str()), qm_GetNormalFont());
    qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans("Info"), first.c_str(),
                                    compound, 0, 1);
    XmStringFree(compound);
    qm_Info(1, "", text.c_str());
    return 0;
  }
  const std::vector<std::string> argv = {"ps2pdf13", "-sPAPERSIZE=" + name,
                                         pathArgument(source), pathArgument(target)};
  std::string command;
  for (const std::string& word : argv) command.append(command.empty() ? "" : " ").append(word);
  ctrace(0, command.c_str());
  std::remove(argv[3].c_str());
  const QmProcessResult result = qm_LaunchProgram(argv, nullptr, false);
  // Only a program that ended well and left a PDF counts.
  return result.started && result.status == 0 && nonEmptyFile(argv[3].c_str()) ? 1 : 0;
}

void qmRp_EnableOutput(Widget, ViewRecord* view, bool enable) {
  if (view == nullptr) return;
  if (!enable) {
    if (divertedView != nullptr) return;  // already diverted: the real spool stays kept
    const std::string scratch = std::string(qm_privateTmpDevice()) + "/stdnone.tmp";
    std::FILE* file = openoutput(scratch.c_str(), talvosys.VirtuellerSpeicher_Klein);
    if (file == nullptr) return;
    keptSpool = view->report.spool;
    divertedView = view;
    view->report.spool = file;
    return;
  }
  if (divertedView != view) return;
  closefile(&view->report.spool);
  view->report.spool = keptSpool;
  keptSpool = nullptr;
  divertedView = nullptr;
}

void qmRp_SendFile2Printerhandle(Widget, const char* path, ViewRecord* view) {
  struct stat status {};
  if (path == nullptr || stat(path, &status) != 0) {
    ctrace(1, _gtprintf(qm_LangTrans("Die Datei %s wird nicht gefunden."), path ? path : ""));
    return;
  }
  if (view == nullptr) return;
  qm_report::spoolLine(view, "GS");
  std::FILE* in = openinput(path, talvosys.VirtuellerSpeicher_Klein);
  if (in != nullptr) {
    char* line = nullptr;
    std::size_t capacity = 0;
    while (getline(&line, &capacity, in) >= 0) {
      if (line[0] == '\4' || std::strstr(line, "%%Orientation:") != nullptr) continue;
      if (std::strstr(line, "%%Page:") != nullptr) {
        const int page = view->report.pageCount + 1;
        qm_report::spoolf(view, "%%%%Page: %d %d\n", page, page);
        continue;
      }
      const std::size_t length = std::strlen(line);
      qm_report::spoolf(view, "%s%s", line, length > 0 && line[length - 1] == '\n' ? "" : "\n");
    }
    std::free(line);
    closefile(&in);
  }
  qm_report::spoolLine(view, "GR");
}

short qmRpt_QueryToPaperBackground(Widget parent) {
  const std::string explanation =
      std::string(qm_LangTrans("Es werden Firmenlogos und Graphiken verwendet.")) + "\n" +
      qm_LangTrans("Dieses ist für einen Emailversand nur bedingt geeignet, da große "
                   "Datenmengen versandt werden müssen.") +
      "\n" + qm_LangTrans("Nicht jeder Empfänger ist damit einverstanden.");
  return qm_Query(parent,
                  qm_LangTrans("Wünschen Sie zusätzlich die Ausgabe eines Formularhintergrundes?"),
                  explanation.c_str(), 1);
}
