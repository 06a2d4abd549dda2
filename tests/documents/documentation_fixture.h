// Fixtures of the documentation runs. PrintedDocumentFixture: the report
// fixture's database and printer definitions, a definition that copies the
// spool to a file (its choosers answered through the queue), a temporary
// folder of the test's own, the facade's call recorder and the document
// state put back after each test. DocumentationFixture adds a colour
// display and a recording HTML viewer.
#pragma once

#include "report_fixture.h"

#include "doc_texts_support.h"
#include "output_programs.h"

#include "qm_answers.h"
#include "qm_documents.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_windows.h"

#include <filesystem>
#include <string>
#include <vector>

namespace documentation_test {

using report_test::Values;

using doc_texts_test::pageHolding;
using doc_texts_test::pageNumbered;
using doc_texts_test::pageWithLine;
using doc_texts_test::printedPages;

// Every facade call the recorder saw, operation first.
inline std::vector<std::vector<std::string>>& recordedCalls() {
  return doc_texts_test::recordedDocCalls();
}
inline void recordCall(const char* operation, int count, const char* const* arguments) {
  doc_texts_test::recordDocCall(operation, count, arguments);
}

class PrintedDocumentFixture : public report_test::ReportFixture {
 protected:
  // Writes "datei.prd", the definition that copies the spool to a file; its
  // chooser starts in the printers folder, the copy's in the projects folder.
  void useCopyingDefinition() {
    Values copyToFile;
    copyToFile.mode = "2";
    writeDefinition("datei.prd", definitionText(copyToFile));
    qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PRINTERS], printerPath(""));
    qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PROJECTS], talvo_test::workPath(""));
  }
  // Makes the work folder `name` the program's temporary folder; its path.
  static std::string useTmpFolder(const std::string& name) {
    const std::string tmp = talvo_test::workPath(name);
    std::filesystem::create_directories(tmp);
    qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], tmp);
    return tmp;
  }
  // Clears the recorded calls and records the facade's calls from now on.
  static void startRecorder() {
    recordedCalls().clear();
    qmDoc_SetCallRecorder(recordCall);
  }
  // Stops the recorder and puts the document state back: printed output, no
  // index, no page numbers, no report, no queued answers.
  static void resetDocument() {
    qmDoc_SetCallRecorder(nullptr);
    qmDoc_document.doc_outp = 2;
    qmDoc_document.indexing = 0;
    qmDoc_document.pageNumbers = 0;
    if (qmDoc_document.report != nullptr) qm_FreeCBMemory(&qmDoc_document.report);
    qm_ClearAnswers();
  }

  // Queues the choice of the copying definition.
  void queueDefinition() { doc_texts_test::queueChosenFile(printerPath("datei.prd")); }
  // Queues the choice of the file the spool is copied to.
  static void queueTarget(const std::string& target) { doc_texts_test::queueChosenFile(target); }
  // Queues the answers of a printed run: the copying definition, then the
  // file `target` (removed first) the spool is copied to; that file.
  std::string queuePrintedRun(const std::string& target) {
    std::filesystem::remove(target);
    queueDefinition();
    queueTarget(target);
    return target;
  }

  // The pages of a PostScript file as pdftotext -layout reads them.
  static std::vector<std::string> pages(const std::string& ps) { return printedPages(ps); }
};

class DocumentationFixture : public PrintedDocumentFixture {
 protected:
  std::string moreClientColumns() const override {
    return ", HTML_VIEWER varchar(80), HTML_VIEWER_PFAD varchar(80)";
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(report_test::openColourDisplay());
    setProgrammName("Talvo");
    useCopyingDefinition();
    tmp_ = useTmpFolder("doc-tmp");
    programs_.record("htmlviewer");
    exec("update mandant set HTML_VIEWER='htmlviewer', HTML_VIEWER_PFAD=''");
    loadClient();
    startRecorder();
  }
  void TearDown() override {
    resetDocument();
    ReportFixture::TearDown();
  }

  using PrintedDocumentFixture::queuePrintedRun;
  // Queues a printed run onto a new numbered file; that file.
  std::string queuePrintedRun() {
    return queuePrintedRun(talvo_test::workPath("handbuch-" + std::to_string(++copies_) + ".ps"));
  }

  std::string tmp_;
  talvo_test::OutputPrograms programs_;
  int copies_ = 0;
};

}  // namespace documentation_test
