// The one-step commands that reach the office database, against the real
// server: the article list of commands 19-37 (its view and the choice value
// parked on its copy of "artikel") and the program's own page shown by 321
// through the client's HTML viewer, a recording script on PATH.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "program_hooks.h"
#include "talvo_test_database.h"

#include "command_dispatch.h"
#include "command_handlers.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_services.h"
#include "quantity_exchange.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_frame.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_view.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace talvo_test {
namespace {

// The drawing side of the fixture: the kernel's arrays, a drawing folder
// and the drawing's files.
struct DrawingPart : WindowDrawingTest {
  using DrawingTest::open;
  using WindowDrawingTest::SetUp;
  using WindowDrawingTest::TearDown;
  using DrawingTest::dir_;
  void TestBody() override {}
};

class OneStepOffice : public DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    for (const SchemaTable& table : qmSql_SchemaTables()) {
      const std::string name = table.name;
      if (name == "mandant" || name == "artikel")
        _mysql_createtable(table.definition, table.name);
    }
    ASSERT_TRUE(exec("set session sql_mode=''"));
    ASSERT_TRUE(exec("insert into mandant (MANDANTEN_NR, MANDANT_ID, NAME) values (1, 1, 'Büro')"));
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qm_setMand(nullptr, "1");
    ASSERT_NO_FATAL_FAILURE(drawing_.SetUp());
    // Page lengths of the settings and preview files the save writes.
    talvosys.VirtuellerSpeicher_Klein = 32000;
    talvosys.VirtuellerSpeicher_Gross = 64000;
    articleListCalls.clear();
    qm_ClearAnswers();
  }
  void TearDown() override {
    drawing_.TearDown();
    DatabaseTest::TearDown();
  }

  // Opens the drawing `name` with `lines` lines.
  void openDrawing(const std::string& name, int lines) {
    FixtureDrawing drawing;
    for (int i = 0; i < lines; ++i) {
      FixtureLine line;
      line.start[1] = line.end[1] = static_cast<float>(i);
      line.end[0] = 5;
      drawing.addLine(line);
    }
    drawing.write(drawing_.dir_, name);
    drawing_.open(name);
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", name.c_str());
    std::snprintf(talvosys.drawingDir, sizeof talvosys.drawingDir, "%s", drawing_.dir_.c_str());
  }

  static void run(short command) {
    new_1command(nullptr, command, kPhaseStart, 0, 0, 0, 0);
    new_1command(nullptr, command, kPhaseStep, 0, 0, 0, 0);
    new_1command(nullptr, command, kPhaseEnd, 0, 0, 0, 0);
  }

  DrawingPart drawing_;
};

TEST_F(OneStepOffice, ArticleListKeepsOneViewAndTakesEachCommandNumber) {
  ASSERT_TRUE(exec("insert into artikel (mandant_id, ARTIKELNUMMER, BEZEICHNUNG) "
                   "values (1, '012.010', 'Mauerwerk')"));
  openDrawing("plan", 0);
  run(19);
  EXPECT_TRUE(articleListCalls.empty());

  closecadfile();
  openDrawing("plan", 2);
  run(19);
  run(37);
  ASSERT_EQ(articleListCalls.size(), 2u);
  EXPECT_EQ(articleListCalls[0].choiceValue, 19);
  EXPECT_EQ(articleListCalls[1].choiceValue, 37);
  ViewRecord* view = articleListCalls[0].view;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(articleListCalls[1].view, view);
  const int table = dbnr_noinfo("artikel");
  ASSERT_GT(table, 0);
  ASSERT_NE(view->tables[table], nullptr);
  EXPECT_NE(view->tables[table], db[table]);  // the view's own copy
  EXPECT_EQ(view->tables[table]->onChoice, &new_massenberechnung);
  EXPECT_EQ(db[table]->onChoice, nullptr);
}

// A fresh client has no tender positions: instead of an empty list the
// take-off says so and, answered with yes, starts the attribute command of
// the quantity with no position; answered with no, nothing starts. A
// position of another client does not count.
TEST_F(OneStepOffice, WithoutPositionsTheQuantityIsAssignedWithNone) {
  ASSERT_TRUE(exec("insert into artikel (mandant_id, ARTIKELNUMMER, BEZEICHNUNG) "
                   "values (2, '012.010', 'Mauerwerk')"));
  openDrawing("plan", 2);
  struct Case {
    const char* what;
    int answer;
    short command, started;
  };
  for (const Case& c : {Case{"yes, wall length", -1, 32, 423}, Case{"yes, volume", -1, 27, 416},
                        Case{"no", 0, 32, 0}, Case{"Escape", 27, 32, 0}}) {
    SCOPED_TRACE(c.what);
    std::snprintf(Global_MassCalcItem, sizeof Global_MassCalcItem, "%s", "alt");
    qm_QueueAnswer(c.answer);
    run(c.command);
    EXPECT_EQ(global_KommandoModus, c.started);
    EXPECT_TRUE(articleListCalls.empty()) << "no empty list is shown";
    EXPECT_FALSE(qm_TakeQueuedAnswer(nullptr)) << "the question was asked";
    if (c.started != 0) {
      EXPECT_STREQ(Global_MassCalcItem, "");
    }
    global_KommandoModus = 0;
  }
}

TEST_F(OneStepOffice, ArticleListWaitsForAnUnnamedDrawingToBeSaved) {
  openDrawing(kUnnamedDrawing, 2);
  qm_QueueAnswer(27);  // "Wollen Sie die aktuelle Zeichnung speichern?" cancelled
  run(20);
  EXPECT_TRUE(articleListCalls.empty());
}

class UserPage : public OneStepOffice {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OneStepOffice::SetUp());
    const std::string bin = tempRoot() + "/browser";
    fs::create_directories(bin);
    writeFile(bin + "/recview",
              "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + log() + ".part'\nmv '" +
                  log() + ".part' '" + log() + "'\n");
    ::chmod((bin + "/recview").c_str(), 0755);
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    ASSERT_TRUE(exec("update mandant set HTML_VIEWER='recview', HTML_VIEWER_PFAD='' "
                     "where MANDANTEN_NR=1"));
    qm_setMand(nullptr, "1");
  }
  static std::string log() { return workDir() + "/browser.log"; }
  static void useShare(const std::string& folder) {
    std::snprintf(talvosys.directory[SYSDIR_SHARE], sizeof talvosys.directory[SYSDIR_SHARE], "%s",
                  folder.c_str());
  }
};

TEST_F(UserPage, ShowsTheShippedPageWithNameVersionAndLicence) {
  const std::string share = std::string(TALVO_SOURCE_DIR) + "/share";
  useShare(share);
  run(321);
  EXPECT_EQ(waitForRecord(log()), share + "/doc/talvo.html\n");

  const std::string page = readFile(share + "/doc/talvo.html");
  const std::string project = readFile(std::string(TALVO_SOURCE_DIR) + "/CMakeLists.txt");
  std::smatch version;
  ASSERT_TRUE(std::regex_search(project, version, std::regex(R"(project\(Talvo VERSION ([0-9.]+))")));
  EXPECT_TRUE(contains(page, "<h1>Talvo</h1>")) << page;
  EXPECT_TRUE(contains(page, "Version " + version[1].str())) << page;
  EXPECT_TRUE(contains(page, "Lizenz")) << page;
}

TEST_F(UserPage, PathWithShellCharactersIsOneArgument) {
  const std::string share = workDir() + "/a b;touch pwned $(touch pwned2)";
  fs::create_directories(share + "/doc");
  writeFile(share + "/doc/talvo.html", "<h1>Talvo</h1>");
  useShare(share);
  run(321);
  EXPECT_EQ(waitForRecord(log()), share + "/doc/talvo.html\n");
  EXPECT_FALSE(fileExists("pwned"));
  EXPECT_FALSE(fileExists("pwned2"));
  EXPECT_FALSE(fileExists(workDir() + "/pwned"));
}

}  // namespace
}  // namespace talvo_test
