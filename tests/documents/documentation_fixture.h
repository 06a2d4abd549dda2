// Fixture of the documentation runs: the report fixture's database and
// printer definitions, a definition that copies the spool to a file (its
// choosers answered through the queue), a temporary folder of the test's
// own, a recording HTML viewer, the facade's call recorder, and the pages
// of a printed document read back with ps2pdf13 and pdftotext.
#pragma once

#include "report_fixture.h"

#include "manual_hooks.h"
#include "output_programs.h"

#include "qm_answers.h"
#include "qm_documents.h"
#include "qm_parameters.h"
#include "qm_trace.h"
#include "qm_windows.h"

#include <string>
#include <vector>

namespace documentation_test {

using report_test::Values;

// Every facade call the recorder saw, operation first.
inline std::vector<std::vector<std::string>>& recordedCalls() {
  static std::vector<std::vector<std::string>> calls;
  return calls;
}
inline void recordCall(const char* operation, int count, const char* const* arguments) {
  std::vector<std::string> call{operation};
  for (int i = 0; i < count; ++i) call.emplace_back(arguments[i]);
  recordedCalls().push_back(call);
}

class DocumentationFixture : public report_test::ReportFixture {
 protected:
  std::string moreClientColumns() const override {
    return ", HTML_VIEWER varchar(80), HTML_VIEWER_PFAD varchar(80)";
  }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(report_test::openColourDisplay());
    setProgrammName("Talvo");
    Values copyToFile;
    copyToFile.mode = "2";
    writeDefinition("datei.prd", definitionText(copyToFile));
    tmp_ = talvo_test::workPath("doc-tmp");
    std::filesystem::create_directories(tmp_);
    qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], tmp_);
    qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PRINTERS], printerPath(""));
    qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PROJECTS], talvo_test::workPath(""));
    programs_.record("htmlviewer");
    exec("update mandant set HTML_VIEWER='htmlviewer', HTML_VIEWER_PFAD=''");
    loadClient();
    recordedCalls().clear();
    qmDoc_SetCallRecorder(recordCall);
  }
  void TearDown() override {
    qmDoc_SetCallRecorder(nullptr);
    talvo_test::userManualWriter = nullptr;
    talvo_test::tutorialWriter = nullptr;
    qmDoc_document.doc_outp = 2;
    qmDoc_document.indexing = 0;
    qmDoc_document.pageNumbers = 0;
    if (qmDoc_document.report != nullptr) qm_FreeCBMemory(&qmDoc_document.report);
    qm_ClearAnswers();
    ReportFixture::TearDown();
  }

  // Queues the answers of a printed run: the copying definition, then the
  // file the spool is copied to; that file.
  std::string queuePrintedRun() {
    const std::string target = talvo_test::workPath("handbuch-" + std::to_string(++copies_) + ".ps");
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(printerPath("datei.prd").c_str());
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(target.c_str());
    return target;
  }

  // The pages of a PostScript file as pdftotext -layout reads them.
  std::vector<std::string> pages(const std::string& ps) {
    const std::string pdf = ps + ".pdf", text = ps + ".txt";
    const talvo_test::ChildResult convert = report_test::run({"ps2pdf13", ps, pdf});
    EXPECT_TRUE(convert.exited && convert.status == 0) << convert.err;
    const talvo_test::ChildResult read = report_test::run({"pdftotext", "-layout", pdf, text});
    EXPECT_TRUE(read.exited && read.status == 0) << read.err;
    std::vector<std::string> result;
    std::string page;
    for (char c : talvo_test::readFile(text)) {
      if (c != '\f') {
        page += c;
        continue;
      }
      result.push_back(page);
      page.clear();
    }
    if (!page.empty()) result.push_back(page);
    return result;
  }

  std::string tmp_;
  talvo_test::OutputPrograms programs_;
  int copies_ = 0;
};

// The index of the first page that holds `text`, or -1.
inline int pageHolding(const std::vector<std::string>& pages, const std::string& text,
                       int from = 0) {
  for (int i = from; i < static_cast<int>(pages.size()); ++i)
    if (pages[i].find(text) != std::string::npos) return i;
  return -1;
}

// The index of the page whose footer is "Seite N", or -1.
inline int pageNumbered(const std::vector<std::string>& pages, int number) {
  const std::string footer = "Seite " + std::to_string(number);
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    const std::size_t at = pages[i].find(footer);
    if (at == std::string::npos) continue;
    const std::size_t end = at + footer.size();
    if (end >= pages[i].size() || !std::isdigit(static_cast<unsigned char>(pages[i][end])))
      return i;
  }
  return -1;
}

}  // namespace documentation_test
