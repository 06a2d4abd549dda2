// The typed file chooser: a file kind fixes the title, the directory
// setting the chooser starts in, the pattern, the extension a saved name
// gets, the proposed name and whether the name is checked against the
// drawing in work and its elements. The window is the one chooser of
// file_selection_widget.cpp; a queued answer (qm_answers.h) stands for the
// user's OK or cancel, so that the steps after the wait run without one.
#include "qm_choosers.h"
#include "qm_files.h"

#include "qm_answers.h"
#include "qm_docviews.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_windows.h"
#include "talvo_hooks.h"

#include <Xm/FileSB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr char kFileChooserSource[] = "qmFileChooser";

// Where a kind starts and what it remembers.
enum class StartIn { setting, backupFolder };
// What the name buffer holds when the chooser opens.
enum class Proposal { drawing, caller };

// One row per kind. Two fields depend on others: slot counts only with StartIn::setting, prefix
// only with Proposal::drawing. A checked row needs the extension "iii", because
// acceptableDrawingName compares with the drawing in work under that ending.
struct FileKind {
  short kind;
  const char* title;  // translated and joined with "Auswahl"
  StartIn start;
  int slot;  // DrawingParameters::workDirectory
  const char* pattern;
  const char* extension;  // "" for none
  Proposal proposal;
  const char* prefix;  // written before the drawing name
  bool checked;        // tested against the drawing in work and its elements
};

// The numbers are what callers pass as kindNumber, and they have gaps (3, 6, 16 and 34 have no
// row). Kind 7 with a drawing "haus" proposes "Hhaus" and, when saving, ends as "Hhaus.iii". A new
// row needs a number of its own, since the search stops at the first match.
constexpr FileKind kFileKinds[] = {
    {1, nullptr, StartIn::setting, WORKDIR_PROJECTS, "*.iii", "iii", Proposal::drawing, "", true},
    {2, "Bibliothek", StartIn::setting, WORKDIR_LIBRARY, "*.iii", "iii", Proposal::caller, "", false},
    {4, "DXF", StartIn::setting, WORKDIR_IMPORT_OUTPUT, "*.[d,D][x,X][f,F]", "dxf", Proposal::drawing, "", false},
    {5, "Render", StartIn::setting, WORKDIR_PICTURES, "*.[d,D][x,X][f,F]", "dxf", Proposal::drawing, "", false},
    {7, "Ansicht", StartIn::setting, WORKDIR_PROJECTS, "*.iii", "iii", Proposal::drawing, "H", true},
    {8, "Grundriss", StartIn::setting, WORKDIR_PROJECTS, "*.iii", "iii", Proposal::drawing, "G", true},
    {9, "Schnitt", StartIn::setting, WORKDIR_PROJECTS, "*.iii", "iii", Proposal::drawing, "S", true},
    {10, "Flächenberechnung", StartIn::setting, WORKDIR_AREA_TAKEOFF, "*.woh", "woh", Proposal::drawing, "", false},
    {11, "Kubatur", StartIn::setting, WORKDIR_CUBATURE, "*.kub", "kub", Proposal::drawing, "", false},
    {12, "Massen", StartIn::setting, WORKDIR_PROJECTS, "*.mas", "mas", Proposal::drawing, "", false},
    {13, "Zweidimensionale Ausgabe", StartIn::setting, WORKDIR_PROJECTS, "*.iii", "iii", Proposal::drawing, "2", true},
    {14, "Gruppe", StartIn::setting, WORKDIR_LIBRARY, "*.iii", "iii", Proposal::drawing, "", true},
    {15, "Detail", StartIn::setting, WORKDIR_PROJECTS, "*.iii", "iii", Proposal::drawing, "D", true},
    {17, "Drucker", StartIn::setting, WORKDIR_PRINTERS, "*.prd", "prd", Proposal::caller, "", false},
    {18, "Ascii Text", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.asc", "asc", Proposal::caller, "", false},
    {19, "Folien", StartIn::setting, WORKDIR_LAYERS, "*.lay", "lay", Proposal::caller, "", false},
    {20, "GAEB 81/82/83/86", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]8[1,2,3,6]", "d81", Proposal::caller, "", false},
    {21, "GAEB 81", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]81", "d81", Proposal::caller, "", false},
    {22, "GAEB 82", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]82", "d82", Proposal::caller, "", false},
    {23, "GAEB 83", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]83", "d83", Proposal::caller, "", false},
    {24, "GAEB 84", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]84", "d84", Proposal::caller, "", false},
    {25, "GAEB 85", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]85", "d85", Proposal::caller, "", false},
    {26, "GAEB 86", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]86", "d86", Proposal::caller, "", false},
    {27, "Flächenextraktion", StartIn::setting, WORKDIR_PROJECTS, "*.iii", "iii", Proposal::drawing, "P", true},
    {28, "Fassadenabwicklung", StartIn::setting, WORKDIR_PROJECTS, "*.iii", "iii", Proposal::drawing, "F", true},
    {29, "MDI", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[m,M][d,D][i,I]", "mdi", Proposal::caller, "", false},
    {30, "AVA", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.ava", "ava", Proposal::drawing, "", false},
    {31, "DATANORM", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D][n,N]", "dn", Proposal::caller, "", false},
    {32, "Stereolithographie", StartIn::setting, WORKDIR_PROJECTS, "*.[s,S][t,T][l,L]", "stl", Proposal::drawing, "", false},
    {33, "VRML", StartIn::setting, WORKDIR_PROJECTS, "*.[w,W][r,R][l,L]", "wrl", Proposal::drawing, "", false},
    {35, "CAD", StartIn::setting, WORKDIR_PROJECTS, "*.cad", "cad", Proposal::drawing, "", false},
    {36, "Plotausgabe", StartIn::setting, WORKDIR_PROJECTS, "*.plt", "plt", Proposal::caller, "", false},
    {37, "DATEV", StartIn::backupFolder, 0, "[e,E][v,V]*", "", Proposal::caller, "", false},
    {38, "PNM/PPM", StartIn::setting, WORKDIR_IMPORT_OUTPUT, "*.p[n,p]m", "pnm", Proposal::drawing, "", false},
    {39, "Postscript", StartIn::setting, WORKDIR_PROJECTS, "*.eps", "eps", Proposal::caller, "", false},
    {40, "PDF", StartIn::setting, WORKDIR_PROJECTS, "*.pdf", "pdf", Proposal::caller, "", false},
    {41, "DWG", StartIn::setting, WORKDIR_IMPORT_OUTPUT, "*.[d,D][w,W][g,G]", "dwg", Proposal::drawing, "", false},
    {42, "GAEB 84/85 Import", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]8[4,5]", "d84", Proposal::caller, "", false},
    {43, "GAEB 81/82/83/86 Export", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]8[1,2,3,6]", "d81", Proposal::caller, "", false},
    {44, "GAEB 81/82/83", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]8[1,2,3]", "d81", Proposal::caller, "", false},
    {45, "GAEB 84/85", StartIn::setting, WORKDIR_DATA_EXCHANGE, "*.[d,D]8[4,5]", "d84", Proposal::caller, "", false},
};

// The result points into the constant table, so it stays valid and nobody frees it. An unknown
// number gives nullptr, which qm_SelectFile reports as an error.
const FileKind* fileKind(short kind) {
  for (const FileKind& entry : kFileKinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

// A row without a title, which is kind 1 alone, gets a whole sentence that differs for saving and
// loading. The other kinds read the same both ways, for instance "DXF Auswahl" before translation.
std::string chooserTitle(const FileKind& kind, bool save) {
  if (kind.title == nullptr)
    return qm_LangTrans(save ? "Zeichnung unter neuem Namen speichern." : "Zeichnung auswählen.");
  std::string title = qm_LangTrans(kind.title);
  title += ' ';
  title += qm_LangTrans("Auswahl");
  return title;
}

// A setting is read with the size of its array element as the limit. The backup kind has no
// setting: it starts in the directory named by QM_BAC, or in /tmp when that variable is unset or
// empty.
std::string startDirectory(const FileKind& kind) {
  if (kind.start == StartIn::backupFolder) {
    const char* backups = std::getenv("QM_BAC");
    return backups != nullptr && backups[0] != '\0' ? backups : "/tmp";
  }
  return qm_field::text(zeichnung.workDirectory[kind.slot], sizeof zeichnung.workDirectory[0]);
}

// The buffer must hold kChooserBufferSize bytes, whatever the length of the text. One byte is kept
// back for the terminator, so longer text is cut and the result is a valid C string.
void copyCut(char* buffer, std::string_view text) {
  const std::size_t length = utf8CutLength(text.data(), text.size(), kChooserBufferSize - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// Asked before the chooser is built and again before the event loop is entered, so that a run
// without a top-level widget never waits for a user.
bool windowsAvailable() { return modul_init_mode != 3 && qmWidget_TopLevel != nullptr; }

// The one chooser of the program.
ViewRecord* fileChooser = nullptr;

// The same box serves loading and saving, so the label has to be set again on each opening;
// otherwise the word from the previous use would remain.
void labelOkButton(bool save) {
  if (fileChooser == nullptr || fileChooser->fileSelectionBox == nullptr) return;
  XmString label = XmStringCreateLtoR(qm_LangTrans(save ? "Speichern" : "Laden"),
                                      qm_GetNormalFont());
  XtVaSetValues(fileChooser->fileSelectionBox, XmNokLabelString, label, nullptr);
  // Motif keeps its own copy of a label set as a resource, so the string made here is still ours
  // to free.
  XmStringFree(label);
}

// The selection an accepting queued answer stands for: the queued text,
// else what the box shows, else the proposal.
std::string queuedSelection(const char* directory, const char* name) {
  // Returning a separate string matters, because acceptSelection then overwrites the very buffers
  // that directory and name point to.
  std::string text;
  if (qm_TakeQueuedTextAnswer(&text)) return text;
  if (fileChooser != nullptr && fileChooser->fileSelectionBox != nullptr) {
    Widget field = XmFileSelectionBoxGetChild(fileChooser->fileSelectionBox, XmDIALOG_TEXT);
    // XmTextFieldGetString hands out an allocated copy, hence the XtFree below. A field that is
    // present but empty still counts as the selection; acceptSelection then turns it down.
    if (char* shown = field != nullptr ? XmTextFieldGetString(field) : nullptr) {
      text = shown;
      XtFree(shown);
      return text;
    }
  }
  return std::string(directory) + "/" + name;
}

// An accepting answer: the selection split at its last "/" into the
// buffers; false (still waiting) for an empty name.
bool acceptSelection(const std::string& selection, char* directory, char* name) {
  const std::size_t slash = selection.rfind('/');
  // "/data/plan.iii" splits into "/data" and "plan.iii"; a bare "plan.iii" gets the folder "./".
  // The slash itself is dropped and put back by joined.
  const std::string folder = slash == std::string::npos ? "./" : selection.substr(0, slash);
  const std::string file = slash == std::string::npos ? selection : selection.substr(slash + 1);
  // Tested before either buffer is written, so a selection such as "/data/" leaves the previous
  // directory and name as they were.
  if (file.empty()) return false;
  copyCut(directory, folder);
  copyCut(name, file);
  return true;
}

// The user's answer, or the queued ones. Without a window and
// without a queued answer nothing is chosen.
int waitForChoice(Widget shell, char* directory, char* name) {
  // The answer lives in a shared variable. Without this reset, the answer to the previous question
  // would end the wait at once.
  modal_response = kAnswerWaiting;
  int queued = 0;
  // Queued answers go first, even when a window is open. Any answer other than kAnswerChosen is
  // taken over as it is; an accepting one with an empty name is used up and the next in the queue
  // is tried.
  while (modal_response == kAnswerWaiting && qm_TakeQueuedAnswer(&queued)) {
    if (queued != kAnswerChosen) {
      modal_response = queued;
    } else if (acceptSelection(queuedSelection(directory, name), directory, name)) {
      modal_response = kAnswerChosen;
    }
  }
  if (modal_response == kAnswerWaiting) {
    // With the queue empty and no window, the result is a cancel. This also ends the retry loop in
    // qm_SelectFile, which would otherwise have nobody left to answer it.
    if (shell == nullptr || !windowsAvailable()) {
      modal_response = kAnswerCancelled;
    } else {
      // A nested event loop: the program's other callbacks keep running while this call waits, and
      // one of them has to change modal_response for it to return.
      XtAppContext context = XtWidgetToApplicationContext(shell);
      while (modal_response == kAnswerWaiting) XtAppProcessEvent(context, XtIMAll);
    }
  }
  // The window is only hidden, so that the next opening can reuse it. An unrealized shell has no
  // window to unmap, hence the test.
  if (shell != nullptr && XtIsRealized(shell)) XtUnmapWidget(shell);
  return modal_response;
}

// The folder without trailing "/" joined with the name by one "/".
std::string joined(std::string folder, const std::string& name) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The size test above keeps a lone "/" and lets an empty folder through. "./" with "plan.iii"
  // gives "./plan.iii"; an empty folder, as left by a selection directly in the root, gives
  // "/plan.iii".
  return folder + "/" + name;
}

bool exists(const std::string& path) { return exist_short(path.c_str()) != 0; }

// A name to save under gets the kind's extension; overwriting an existing
// file must be confirmed.
bool confirmSaveName(Widget widget, const FileKind& kind, const char* directory, char* name) {
  // Whatever follows the last dot is replaced, not extended: for an "iii" kind both "haus" and
  // "haus.alt" become "haus.iii". The question to the user shows the stem, here "haus".
  std::string file = name;
  if (const std::size_t dot = file.rfind('.'); dot != std::string::npos) file.erase(dot);
  const std::string stem = file;
  if (kind.extension[0] != '\0') {
    file += '.';
    file += kind.extension;
  }
  // Written back before the existence test, so the file tested is the one that will be saved. If
  // the user declines to overwrite, the chooser reopens with the completed name.
  copyCut(name, file);
  if (!exists(joined(directory, name))) return true;
  const std::string question =
      std::string(_gtprintf(qm_LangTrans("Die Datei %s besteht bereits."), stem.c_str())) + "\n" +
      qm_LangTrans("Wollen Sie diese Datei überschreiben?");
  // Any answer but kAnswerChosen counts as a no and sends qm_SelectFile back to the chooser.
  return qm_Query(widget, question.c_str(), "", 0) == kAnswerChosen;
}

// A drawing may not be saved over the drawing in work (in its own folder)
// nor under the name of one of its elements.
bool acceptableDrawingName(Widget widget, const char* directory, const char* name) {
  // The name must already carry its extension here, since the path it is compared with ends in
  // ".iii".
  const std::string chosen = joined(directory, name);
  const std::string inWork = joined(
      qm_field::text(talvosys.drawingDir, sizeof talvosys.drawingDir),
      qm_field::text(talvosys.drawingName, sizeof talvosys.drawingName) + ".iii");
  // Equal text settles the matter at once. Otherwise qm_SameFile decides, so two differently
  // written paths can be refused as well.
  if (chosen == inWork || qm_SameFile(chosen.c_str(), inWork.c_str())) {
    const std::string text =
        std::string(qm_LangTrans("Sie arbeiten bereits in der Zeichnung.")) + " " + inWork;
    qm_InfoWait(1, qm_LangTrans("Ein Speichern ist nicht notwendig."), text.c_str());
    return false;
  }
  // Only a 0 stored by check4elements refuses the name. The start value -1 makes an untouched
  // result count as accepted.
  short result = -1;
  check4elements(widget, directory, name, &result);
  if (result == 0) {
    qm_Error(QM_ERR_PROGRAM,
             qm_LangTrans("Verwenden Sie keinen Elementnamen, der bereits in der Zeichnung "
                          "verwendet wird."),
             kFileChooserSource, "qm_SelectFile", __LINE__);
    return false;
  }
  return true;
}

}  // namespace

// Returns 1 with both buffers filled, or 0 with them unchanged. Each must hold kChooserBufferSize
// bytes. The incoming directory is never read, and the incoming name only for kinds that propose
// the caller's text.
int qm_SelectFile(Widget widget, short kindNumber, unsigned char save, char* directory,
                  char* name) {
  const FileKind* kind = fileKind(kindNumber);
  if (kind == nullptr) {
    qm_Error(QM_ERR_PROGRAM, qm_LangTrans("Der Bereich ist nicht definiert."), kFileChooserSource,
             "qm_SelectFile", __LINE__);
    return 0;
  }
  if (directory == nullptr || name == nullptr) return 0;
  const std::string title = chooserTitle(*kind, save != 0);
  // All attempts work on these local copies, so that a cancel after several tries leaves the
  // caller's buffers alone.
  char workDirectory[kChooserBufferSize];
  char workName[kChooserBufferSize];
  copyCut(workDirectory, startDirectory(*kind));
  if (kind->proposal == Proposal::drawing) {
    copyCut(workName, std::string(kind->prefix) +
                          qm_field::text(talvosys.drawingName, sizeof talvosys.drawingName));
  } else {
    copyCut(workName, std::string_view(name, strnlen(name, kChooserBufferSize - 1)));
  }

  // Each refusal starts another round, which opens with the directory and name last chosen instead
  // of the first proposal.
  for (;;) {
    Widget shell = nullptr;
    if (windowsAvailable()) {
      // Noted before the call, because the call receives the address of fileChooser and may fill
      // it in.
      const bool built = fileChooser != nullptr && fileChooser->fileSelectionBox != nullptr;
      shell = qmVw_FileSelectionWidget(qmWidget_TopLevel, &fileChooser, "fileselection",
                                       title.c_str(), workDirectory, workName, kind->pattern,
                                       nullptr, nullptr, HelpView_CB, 0, qm_LangTrans("Info"),
                                       0, save);
      // A start directory refused on first use: nothing to ask with.
      if (!built && (fileChooser == nullptr || fileChooser->fileSelectionBox == nullptr))
        return 0;
      labelOkButton(save != 0);
    }
    if (waitForChoice(shell, workDirectory, workName) != kAnswerChosen) return 0;
    // This step has to precede the drawing check, which relies on the extension added here. When
    // loading it is skipped and the name stays as chosen.
    if (save != 0 && !confirmSaveName(widget, *kind, workDirectory, workName)) continue;
    // The save flag plays no part here: for checked kinds the name is tested when loading too.
    if (kind->checked && !acceptableDrawingName(widget, workDirectory, workName)) continue;
    break;
  }
  copyCut(directory, workDirectory);
  copyCut(name, workName);
  // Only loading moves the remembered directory; saving elsewhere leaves it. The test on start
  // matters because the backup kind's slot 0 is a mere filler, and writing through it would
  // overwrite an unrelated setting.
  if (save == 0 && kind->start == StartIn::setting)
    qm_field::fillTerminated(zeichnung.workDirectory[kind->slot], workDirectory);
  return 1;
}
