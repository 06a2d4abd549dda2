// The output chapters written as one HTML page through the document facade:
// the page passes tidy, and literal operator characters reach it as
// entities.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_database.h"

#include "../../documents/html_support.h"
#include "output_programs.h"

#include "manual_chapters.h"

#include "qm_client.h"
#include "qm_documents.h"
#include "qm_fields.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"

#include <filesystem>
#include <string>

namespace manual_output_html_test {

class ChaptersAsHtml : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    // An ASSERT that fails in the base class only leaves that function; this wrapper ends the
    // setup here as well, before the database is used.
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1}, ", HTML_VIEWER varchar(80), HTML_VIEWER_PFAD varchar(80)");
    exec("update mandant set HTML_VIEWER='htmlviewer', HTML_VIEWER_PFAD=''");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qm_setMand(nullptr, "1");
    programs_.record("htmlviewer");
    tmp_ = talvo_test::workPath("doc-tmp");
    std::filesystem::create_directories(tmp_);
    qm_field::fillTerminated(talvosys.directory[SYSDIR_TMP], tmp_);
    talvosys.VirtuellerSpeicher_Klein = 32000;  // the page buffer
  }
  void TearDown() override {
    // The output kind is global and outlives the test, so it is set back before the base class
    // cleans up. Otherwise later tests in the same process would start with the HTML value 1.
    qmDoc_document.doc_outp = 2;
    DatabaseTest::TearDown();
  }

  std::string tmp_;
  talvo_test::OutputPrograms programs_;
};

TEST_F(ChaptersAsHtml, OnePagePassesTidyWithTheOperatorsAsEntities) {
  // Has to be set before the page is opened. The writers then run between Init and Finish, and the
  // file is read only after Finish.
  qmDoc_document.doc_outp = 1;
  ASSERT_TRUE(qmDoc_InitDocumentPage(nullptr, "Talvo_ausgabe", "Talvo", "User", ""));
  for (const auto writer : {doc_Rechenfunktionen, doc_Massenberechnung, doc_ImportExport,
                            doc_PlottenDrucken, doc_Visualisierung})
    writer(nullptr, nullptr, nullptr);
  qmDoc_FinishDocumentPage(nullptr);
  const std::string path = tmp_ + "/Talvo_ausgabe.html";
  const std::string page = talvo_test::readFile(path);
  EXPECT_EQ(html_test::tidyErrors(path), "");
  // The operator and the umlauts are expected as entities, but the › of a menu path as the
  // character itself.
  for (const char* shown : {"$&lt;$", "Gr&ouml;&szlig;er als", "Datei › Druck"})
    EXPECT_TRUE(talvo_test::contains(page, shown)) << shown;
  const std::string arguments =
      talvo_test::waitForRecord(programs_.argumentFile("htmlviewer", 1));
  EXPECT_TRUE(talvo_test::contains(arguments, path + "\n")) << "waited for the viewer's argument record";
}

}  // namespace manual_output_html_test
