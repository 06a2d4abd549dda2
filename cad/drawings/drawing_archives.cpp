// Archiving a drawing with the element drawings placed in it into one
// directory, with a report of what could not be found or copied.
#include "drawing_management.h"

#include "drawing_files.h"
#include "../model/drawing_replacement.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Lets the user pick a target folder, asks for confirmation and copies each accepted drawing there
// as one set of files. The folder dialog started by projektablegen hands the choice to
// archiveChosen, which calls archivedrawing. That reads a list line by line and passes the paths
// it accepts to functioncopytalvodataset. An entry that fails is noted in a report in the
// temporary directory and the loop goes on with the next line, so one bad element does not stop
// the archive.
constexpr char kArchiveSource[] = "tlv4archive";
constexpr char kCopyNotOverwritten[] = "Sie wird nicht überschrieben.";

// Gives the text after the last slash: "/pro/a/haus" becomes "haus", a path without a slash comes
// back whole, and "/pro/a/" gives an empty name, which archivedrawing turns down.
std::string fileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int archiveChosen(Widget widget, ViewRecord*, XtPointer callData) {
  archivedrawing(widget, static_cast<const char*>(callData));
  return 0;
}

}  // namespace

// The files are written beside their targets and renamed over them as one
// set (a link planted at a target's name is replaced, never followed);
// nothing replaces a drawing another process holds or whose files the
// user may not write.
int functioncopytalvodataset(const char* source, const char* destination) {
  const std::string from = source, to = destination;
  drawing_replacement::Replacement replacement(to);
  // Asked before anything is copied, so that a refused target ends here with 0; a refusal that
  // only shows at the commit is told further down.
  if (replacement.tellRefused(nullptr, kCopyNotOverwritten)) return 0;
  qm_Info(0, "", _gtprintf(" %s --> %s", source, destination));
  // The pair decides whether the copy counts. For the two optional files only a missing source has
  // an effect: the target's old file is then removed, so that no settings or preview of a replaced
  // drawing stay beside the new one.
  bool copied = replacement.copyPair(from, false);
  // Settings and preview go along where they can be copied.
  for (const char* extension : {".sss", ".xpm"})
    if (copied && replacement.copy(from + extension, extension, false) ==
                      ReplacingCopies::Result::SourceMissing)
      replacement.remove(extension);
  // Nothing is committed unless the pair was copied. The result is -1 for success and 0 for
  // failure, and archivedrawing tests for 0.
  copied = copied && replacement.commit();
  if (!copied) replacement.tellRefused(nullptr, kCopyNotOverwritten);
  qm_Info(0, "", "");
  return copied ? -1 : 0;
}

void projektablegen(Widget widget) {
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "projektablegen")) return;
  const char* bac = std::getenv("QM_BAC");
  char start[1280];
  // An unset and an empty QM_BAC both lead to "/tmp"; a longer value is cut to the 1279 characters
  // that fit.
  std::snprintf(start, sizeof start, "%s", bac != nullptr && *bac != '\0' ? bac : "/tmp");
  qm_AskDir(widget, _gtprintf(qm_LangTrans("Archiviere die Zeichnung %s."), talvosys.drawingName),
            start, archiveChosen, view);
}

void archivedrawing(Widget widget, const char* directory) {
  const std::string target = directory;
  const short answer = qm_Query(
      widget,
      _gtprintf(qm_LangTrans("Wollen Sie die aktuelle Zeichnung %s in das Verzeichnis %s archivieren?"),
                talvosys.drawingName, target.c_str()),
      _gtconcat(qm_LangTrans("Sie archivieren Ihre komplette Zeichnung und alle in der Zeichnung "
                             "enthaltenen Elemente."),
                qm_LangTrans("Dazu bestimmen Sie einen Zielordner, in den die Zeichnung und alle "
                             "Elemente gespeichert werden können."),
                nullptr),
      1);
  // Only -1, the answer Yes, goes on; No and a cancelled question both leave before any file is
  // touched.
  if (answer != -1) return;

  const std::string work = talvosys.directory[SYSDIR_TMP];
  const std::string reportPath = work + "/notfound.inf";
  PlainStream report = qm_OpenStream(reportPath.c_str(), "w");
  if (!report) {
    qm_Error(QM_ERR_OPEN, reportPath.c_str(), kArchiveSource, "archivedrawing", __LINE__);
    return;
  }
  // The heading is written before it is known whether anything will fail; it does no harm after a
  // complete copy, since the report is then not displayed.
  std::fprintf(report.get(), "%s\n%s:%s/%s\n", qm_LangTrans("Die Kopie ist nicht vollständig."),
               qm_LangTrans("Projekt"), talvosys.drawingDir, talvosys.drawingName);
  const std::string listPath = work + "/" + talvosys.drawingName + ".inf";
  std::ifstream list;
  if (holeliste(widget, 2, 0, listPath.c_str()) != 0) list.open(listPath);
  if (!list) {
    qm_Error(QM_ERR_OPEN, listPath.c_str(), kArchiveSource, "archivedrawing", __LINE__);
    return;
  }

  int counted = 0;
  // Both texts are translated here, so callers pass the German originals; the label must hold one
  // %s for the path.
  auto note = [&](const char* first, const char* label, const std::string& path) {
    ++counted;
    std::fprintf(report.get(), "%s\n", _gtconcat(qm_LangTrans(first), _gtprintf(qm_LangTrans(label), path.c_str()), nullptr));
  };
  for (std::string line; std::getline(list, line);) {
    line = qm_field::trimmedWhiteSpace(line);
    if (line.empty()) continue;
    // A leading '*' marks an entry that was not found; the line goes into the report with its star
    // and nothing is copied for it.
    if (line.front() == '*') {
      ++counted;
      std::fprintf(report.get(), "%s\n",
                   _gtconcat(qm_LangTrans("Der Eintrag ist nicht vorhanden."),
                             qm_LangTrans("Der Kopiervorgang wird nicht durchgeführt."),
                             _gtprintf(qm_LangTrans("Quelle %s"), line.c_str()), nullptr));
      continue;
    }
    // Lines that are not absolute paths are passed over without being counted or reported.
    if (line.front() != '/') continue;
    const std::string file = fileNameOf(line);
    // All drawings land flat in the target: "/pro/a/haus" with target "/sich" gives "/sich/haus".
    // If that equals the listed path, the drawing already lies there and is reported instead of
    // being copied onto itself.
    const std::string destination = target + "/" + file;
    // A line without a plain file name would name the folder itself or its parent.
    if (file.empty() || file == "." || file == "..") {
      note("Der Kopiervorgang ist fehlerhaft.", "Ziel %s", destination);
    } else if (destination == line) {
      note("Der Eintrag ist vorhanden.", "Ziel %s", destination);
    } else if (functioncopytalvodataset(line.c_str(), destination.c_str()) == 0) {
      note("Der Kopiervorgang ist fehlerhaft.", "Ziel %s", destination);
    }
  }
  list.close();
  // Closes the report so that its buffered text is in the file before the viewer reads it.
  report.reset();
  if (counted > 0) qmVw_DisplayFileContents(widget, reportPath.c_str());
}
