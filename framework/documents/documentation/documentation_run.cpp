// The documentation run: one complete document through the document
// facade. Printed manuals are laid out twice: a counting pass into a
// scratch file records every heading, picture and index term with its
// page, then the contents are printed and the body a second time, so that
// the page numbers of the contents, the list of pictures and the index are
// those of the printed body. Views get their quick help as an HTML page or
// a print of their values.
#include "qm_documents.h"

#include "qm_docviews.h"
#include "qm_fields.h"
#include "qm_doc_texts.h"
#include "qm_html.h"
#include "qm_report.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "talvo_program.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace documentation_run {
namespace {

DocumentState& runState = qmDoc_document;

struct RunKind {
  short kind;
  const char* fileWord;
  const char* titleWord;  // null: empty title and subtitle
};
constexpr RunKind kRunKinds[] = {
    {kDocUserManual, "user", "User"},
    {kDocReferenceManual, "reference", "Referenz"},
    {kDocTutorial, "tutor", "Tutor"},
    {kDocQuickHelp, "quick_help", "OnlineHelp"},
    {kDocViewDocument, "outersource", nullptr},
    {kDocViewValues, "screenshot", "OnlinePrint"},
};

const RunKind* runKind(short kind) {
  for (const RunKind& entry : kRunKinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

bool printing() { return runState.doc_outp == 2 && runState.report != nullptr; }

// The language of talvosys is "de_DE" for the scope's life.
class GermanForTheRun {
 public:
  GermanForTheRun() {
    std::memcpy(saved_, talvosys.USED_LANGUAGE, sizeof saved_);
    qm_setUsedLanguage("de_DE");
  }
  ~GermanForTheRun() { std::memcpy(talvosys.USED_LANGUAGE, saved_, sizeof saved_); }
  GermanForTheRun(const GermanForTheRun&) = delete;
  GermanForTheRun& operator=(const GermanForTheRun&) = delete;

 private:
  char saved_[sizeof talvosys.USED_LANGUAGE];
};

// A field of a recorded entry up to its first line feed.
std::string firstLineOf(const char (&field)[kDocTextSize]) {
  const std::string text = qm_field::text(field);
  return text.substr(0, text.find('\n'));
}

// A text line with column codes on the document report.
void printLine(Widget parent, const char* format, const std::string& text, int number) {
  char line[kDocTextSize + 64];
  std::snprintf(line, sizeof line, format, runState.indent, text.c_str(), number);
  qmRp_String(parent, line, runState.report);
}

// The counted entries in a stable order by index term (entries without one
// first, in recording order).
std::vector<const DocIndexEntry*> sortedByIndexTerm() {
  std::vector<const DocIndexEntry*> entries;
  if (runState.index == nullptr) return entries;
  for (int i = 0; i < runState.doc_idxCount; ++i) entries.push_back(&runState.index[i]);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DocIndexEntry* a, const DocIndexEntry* b) {
                     return doc_CompareIndexTerm(*a, *b) < 0;
                   });
  return entries;
}

template <std::size_t N>
bool anyFilled(char (DocIndexEntry::*field)[N]) {
  if (runState.index == nullptr) return false;
  for (int i = 0; i < runState.doc_idxCount; ++i)
    if ((runState.index[i].*field)[0] != '\0') return true;
  return false;
}

// --- Bodies of the kinds -----------------------------------------------------------

void writeBody(Widget parent, ViewRecord* view, short kind) {
  switch (kind) {
    case kDocUserManual:
      _doc_InstallationDocText(parent, nullptr, nullptr);
      qmDoc_NewPage();
      docs_Pagecheck(parent);
      qmUser_DocDokumentationUser(parent, nullptr, nullptr);
      break;
    case kDocReferenceManual:
      _doc_BuildRefDoc(parent, view != nullptr ? view->navigationMenu : nullptr);
      break;
    case kDocTutorial:
      qmUser_DocDokumentationTutorial(parent, nullptr, nullptr);
      break;
    default:
      break;
  }
}

// A finished part of a printed manual ends its page.
void endPage(Widget parent) {
  qmDoc_NewPage();
  docs_Pagecheck(parent);
}

// The last page of a part: the page begun after it shows no chapter.
void endPart(Widget parent) {
  docs_ClearChapter(parent);
  endPage(parent);
}

// The footer stays blank, the pages are not counted and no chapter shows.
void uncountedPages(Widget parent) {
  docs_ResetPageNumber(parent);
  docs_ClearChapter(parent);
  docs_EnablePageNumbers(parent, 0);
}

void writeManual(Widget parent, ViewRecord* view, const RunKind& kind) {
  // Cover.
  docs_EnablePageNumbers(parent, 0);
  qmDoc_BoldOn();
  qmDoc_Header(1, kind.titleWord);
  qmDoc_BoldOff();
  qmDoc_HorizontalLine();
  qmDoc_NewLine();
  qmDoc_NewLine();
  _doc_LizenzHinweis(parent);
  qmDoc_NewPage();
  qmDoc_Vertrag_Haftungsausschluss(parent, view, nullptr);
  endPart(parent);
  // Counting pass into the scratch file.
  docs_EnableOutput(parent, 0);
  runState.doc_idxCount = 0;
  docs_ClearChapter(parent);
  docs_EnablePageNumbers(parent, 1);
  docs_ResetPageNumber(parent);
  writeBody(parent, view, kind.kind);
  endPart(parent);
  // Contents.
  docs_EnableOutput(parent, 1);
  uncountedPages(parent);
  const bool lists = runState.doc_idxCount > 1;
  if (lists) {
    _doc_Inhalt(parent);
    endPage(parent);
  }
  // Output pass.
  docs_EnablePageNumbers(parent, 1);
  docs_ResetPageNumber(parent);
  writeBody(parent, view, kind.kind);
  endPart(parent);
  uncountedPages(parent);
  if (lists) {
    _doc_Images(parent);
    endPage(parent);
  }
  uncountedPages(parent);
  if (lists) _doc_Index(parent);
}

// A list of the view's own after its document: on a new page of its own.
void viewList(Widget parent, void (*list)(Widget)) {
  endPart(parent);
  uncountedPages(parent);
  list(parent);
}

void writeViewDocument(Widget parent, ViewRecord* view) {
  for (int pass = 0; pass < 2; ++pass) {
    qmDoc_ResetNewPage();
    docs_ClearChapter(parent);
    if (pass == 0) {
      docs_EnableOutput(parent, 0);
      runState.doc_idxCount = 0;
    } else {
      docs_EnableOutput(parent, 1);
      docs_ResetPageNumber(parent);
      docs_EnablePageNumbers(parent, 0);
      if (doc_isInhalt()) {
        _doc_Inhalt(parent);
        qmDoc_NewPage();
        docs_Pagecheck(parent);
      }
    }
    docs_EnablePageNumbers(parent, 1);
    docs_ResetPageNumber(parent);
    if (view != nullptr && view->userRoutine != nullptr) view->userRoutine(parent, view, nullptr);
  }
  if (doc_isImage()) viewList(parent, _doc_Images);
  if (doc_isIndex()) viewList(parent, _doc_Index);
}

// The finished fields of a view in their order.
template <typename Write>
void eachField(ViewRecord* view, Write write) {
  if (view == nullptr) return;
  for (int i = 0; i < view->lastFieldIndex && i < kMaxViewFields; ++i)
    if (view->fields[i] != nullptr) write(view->fields[i]);
}

void writeViewHead(ViewRecord* view) {
  qmDoc_Header(1, view != nullptr ? view->title : "");
  qmDoc_NewBreak();
}

void writeDocument(Widget parent, ViewRecord* view, const RunKind& kind) {
  switch (kind.kind) {
    case kDocUserManual:
    case kDocReferenceManual:
    case kDocTutorial:
      writeManual(parent, view, kind);
      break;
    case kDocQuickHelp:
      writeViewHead(view);
      eachField(view, [&](ViewField* field) {
        if (__isHelpTextAvailable(view, field)) __writeVFItem(view, field);
      });
      break;
    case kDocViewDocument:
      writeViewDocument(parent, view);
      break;
    case kDocViewValues:
      writeViewHead(view);
      eachField(view, [&](ViewField* field) { __writeVFValues(view, field); });
      break;
    default:
      break;
  }
}

// Runs a printed manual on the entry's own run view (allocated once, with
// `owner` as its calling view).
void runOnOwnView(ViewRecord*& view, Widget widget, ViewRecord* owner, const char* tag,
                  short kind) {
  if (!qm_AllocCBMemory(&view, owner, tag)) return;
  runState.doc_outp = 2;
  qmDoc_PrintDocumentation(widget, view, kind);
}

ViewRecord* tutorialView = nullptr;
ViewRecord* userManualView = nullptr;
ViewRecord* referenceView = nullptr;

int runDocument(Widget parent, ViewRecord* view, short kind) {
  if (dbnr_noinfo("mandant") == -1) return 0;
  const RunKind* run = runKind(kind);
  if (run == nullptr) return 0;
  GermanForTheRun german;
  const std::string program = qm_field::orEmpty(getProgrammName());
  const std::string name =
      std::string(qm_field::orEmpty(qmRpt_ConvertISO885915_2_USASCII(program.c_str()))) + "_" +
      run->fileWord;
  const bool titled = run->titleWord != nullptr;
  if (kind == kDocViewDocument) runState.doc_outp = 2;
  if (!qmDoc_InitDocumentPage(parent, name.c_str(), titled ? program.c_str() : "",
                              titled ? run->titleWord : "", ""))
    return 0;
  {
    WaitingCursorScope watch(parent);
    writeDocument(parent, view, *run);
    qmDoc_FinishDocumentPage(parent);
  }
  return 1;
}

void printContents(Widget parent) {
  if (!printing() || runState.index == nullptr) return;
  qmDoc_Header(1, "Inhalt");
  qmRp_OneLineForward(parent, runState.report);
  const int indent = runState.indent;
  for (int i = 0; i < runState.doc_idxCount; ++i) {
    const DocIndexEntry& entry = runState.index[i];
    if (entry.heading[0] == '\0') continue;
    if (entry.level == 1) {
      qmRp_OneLineForward(parent, runState.report);
      qmRp_Fontsize(static_cast<short>(modul_boldfontsize + 10), runState.report);
    } else {
      qmRp_Fontsize(static_cast<short>(modul_basisfontsize + 10), runState.report);
      qmRp_Fontmode(3, runState.report);
    }
    runState.indent = indent + 5 * entry.level;
    printLine(parent, "\\l%03d%s\\n165%d", firstLineOf(entry.heading), entry.page);
    runState.indent = indent;
    qmRp_Fontmode(4, runState.report);
    qmRp_Fontsize(0, runState.report);
  }
}

void printPictures(Widget parent) {
  const std::vector<const DocIndexEntry*> entries = sortedByIndexTerm();
  if (!printing()) return;
  qmDoc_Header(1, "Bilderverzeichnis");
  qmRp_OneLineForward(parent, runState.report);
  for (const DocIndexEntry* entry : entries) {
    if (entry->imageCaption[0] == '\0') continue;
    printLine(parent, "\\l%03d%s, %d", qm_field::text(entry->imageCaption), entry->page);
  }
}

void printIndex(Widget parent) {
  const std::vector<const DocIndexEntry*> entries = sortedByIndexTerm();
  if (!printing()) return;
  qmDoc_Header(1, "Index");
  qmRp_OneLineForward(parent, runState.report);
  char format[16];
  std::snprintf(format, sizeof format, "\\l%03d%%s", runState.indent);
  // One line a term, however many pages it collects: wrapped, never cut.
  const auto printIndexLine = [&](const std::string& line) {
    if (!line.empty()) qmRp_Text(parent, format, line.c_str(), runState.report);
  };
  std::string line, previous;
  for (const DocIndexEntry* entry : entries) {
    if (entry->indexTerm[0] == '\0') continue;
    const std::string term = firstLineOf(entry->indexTerm);
    if (!line.empty() && term == previous) {
      line += ", " + std::to_string(entry->page);
    } else {
      printIndexLine(line);
      line = term + ", " + std::to_string(entry->page);
    }
    previous = term;
  }
  printIndexLine(line);
}

void traceEntry(const char* callback, const ViewRecord* view) {
  ctrace(3, _gtprintf("%s: %s", callback, view != nullptr ? view->title : ""));
}

}  // namespace
}  // namespace documentation_run

int qmDoc_PrintDocumentation(Widget parent, ViewRecord* view, short kind) {
  return documentation_run::runDocument(parent, view, kind);
}

void docs_EnableOutput(Widget parent, short flag) {
  if (documentation_run::printing()) qmRp_EnableOutput(parent, qmDoc_document.report, flag != 0);
  qmDoc_document.indexing = flag == 0 ? 1 : 0;
}

void docs_EnablePageNumbers(Widget, short flag) { qmDoc_document.pageNumbers = flag != 0 ? 1 : 0; }

void docs_ResetPageNumber(Widget) {
  if (qmDoc_document.report != nullptr) qmDoc_document.report->report.completedPages = 0;
}

void docs_ClearChapter(Widget) { qmDoc_document.chapter[0] = '\0'; }

void docs_Pagecheck(Widget parent) {
  if (documentation_run::printing()) qmRp_Pagecheck(parent, qmDoc_document.report);
}

bool doc_isInhalt() { return documentation_run::anyFilled(&DocIndexEntry::heading); }
bool doc_isIndex() { return documentation_run::anyFilled(&DocIndexEntry::indexTerm); }
bool doc_isImage() { return documentation_run::anyFilled(&DocIndexEntry::imageCaption); }

int doc_CompareIndexTerm(const DocIndexEntry& first, const DocIndexEntry& second) {
  return std::strncmp(first.indexTerm, second.indexTerm, kDocTextSize);
}

void _doc_Inhalt(Widget parent) { documentation_run::printContents(parent); }

void _doc_Images(Widget parent) { documentation_run::printPictures(parent); }

void _doc_Index(Widget parent) { documentation_run::printIndex(parent); }

// --- Menu and button entries ---------------------------------------------------------

void PrintView_CB(Widget widget, XtPointer view, XtPointer) {
  documentation_run::traceEntry("PrintView_CB", static_cast<ViewRecord*>(view));
  qmDoc_document.doc_outp = 2;
  qmDoc_PrintDocumentation(widget, static_cast<ViewRecord*>(view), kDocViewValues);
}

void HelpView_CB(Widget widget, XtPointer view, XtPointer) {
  documentation_run::traceEntry("HelpView_CB", static_cast<ViewRecord*>(view));
  qmDoc_document.doc_outp = 1;
  qmDoc_PrintDocumentation(widget, static_cast<ViewRecord*>(view), kDocQuickHelp);
}

// The help menu hands its description as client data: no view to own the run.
void qm_PrintDocTutorial(Widget widget, XtPointer, XtPointer) {
  documentation_run::runOnOwnView(documentation_run::tutorialView, widget, nullptr,
                                  "qm_PrintDocTutorial", kDocTutorial);
}

void qm_PrintDocUser(Widget widget, XtPointer clientData, XtPointer) {
  documentation_run::runOnOwnView(documentation_run::userManualView, widget,
                                  static_cast<ViewRecord*>(clientData), "qm_PrintDocUser",
                                  kDocUserManual);
}

void qm_PrintDocReference(Widget widget, XtPointer menu, XtPointer) {
  ViewRecord*& view = documentation_run::referenceView;
  if (!qm_AllocCBMemory(&view, nullptr, "qm_PrintDocReference")) return;
  view->navigationMenu = static_cast<MenuDescription*>(menu);
  qmDoc_document.doc_outp = 2;
  qmDoc_PrintDocumentation(widget, view, kDocReferenceManual);
}
