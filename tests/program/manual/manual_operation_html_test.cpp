// The chapters on operation and drawing objects written as one HTML page
// through the document facade: checked with tidy and shown by the client's
// viewer (a recording script).
#include "talvo_test_database.h"  // before the X headers (their macros clash with gtest)

#include "../../documents/html_support.h"
#include "manual_chapters.h"
#include "qm_documents.h"
#include "qm_fields.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace manual_operation_html_test {

class ManualOperationHtml : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1}, ", HTML_VIEWER varchar(80), HTML_VIEWER_PFAD varchar(80)");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
    // The viewer writes its arguments into a record file, whole or not at all.
    const std::string bin = talvo_test::workPath("viewer-bin");
    std::filesystem::create_directories(bin);
    talvo_test::writeFile(bin + "/recview", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" +
                                                viewerRecord() + ".part'\nmv '" + viewerRecord() +
                                                ".part' '" + viewerRecord() + "'\n");
    ::chmod((bin + "/recview").c_str(), 0755);
    ::setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    const int clients = dbnr("mandant");
    qm_valcpy(db, clients, talvo_test::columnIndex(clients, "HTML_VIEWER"), "recview");
  }
  void TearDown() override {
    qmDoc_document.doc_outp = 2;
    DatabaseTest::TearDown();
  }
  static std::string viewerRecord() { return talvo_test::workPath("viewer.txt"); }
};

TEST_F(ManualOperationHtml, BothChaptersMakeAShownPageWithoutTidyErrorsWithTheKeysAsText) {
  const std::string folder = talvo_test::workPath("manual-html");
  std::filesystem::create_directories(folder);
  setProgrammName("Talvo");
  qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], folder);
  qm_field::fillTerminated(talvosys.directory[SYSDIR_IMG], html_test::pictureDirectory());
  talvosys.VirtuellerSpeicher_Klein = 32000;  // the settings' page length
  qmDoc_document.doc_outp = 1;
  ASSERT_TRUE(qmDoc_InitDocumentPage(nullptr, "Talvo_kapitel", "Talvo", "User", ""));
  doc_Bedienung(nullptr, nullptr, nullptr);
  doc_Zeichnungsobjekte(nullptr, nullptr, nullptr);
  qmDoc_FinishDocumentPage(nullptr);

  const std::string path = folder + "/Talvo_kapitel.html";
  EXPECT_EQ(talvo_test::waitForRecord(viewerRecord()), path + "\n")
      << "waited for the viewer's record of the page";
  const std::string page = talvo_test::readFile(path);
  for (const char* visible : {"&lt;Strg+A&gt;", "&lt;Pfeiltasten&gt;", "Zeichnungsobjekte in TALVO",
                              "Statt 'COPY A:TEST.DXF' geben Sie unter LINUX 'mcopy a:test.dxf' ein."})
    EXPECT_NE(page.find(visible), std::string::npos) << visible;
  EXPECT_EQ(html_test::tidyErrors(path), "");
}

}  // namespace manual_operation_html_test
