// The client's document viewers against the real server: the client row of
// the schema's table `mandant` names them; recording viewer scripts on PATH
// write their arguments, one per line, and stay running until the test lets
// them go (at most a minute), then mark their end.
#include "talvo_test_database.h"

#include "qm_client.h"
#include "qm_identity.h"
#include "qm_outside.h"
#include "qm_probes.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include <mysql.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace talvo_test {
namespace {

class OutsideViewers : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    for (const SchemaTable& table : qmSql_SchemaTables())
      if (std::string(table.name) == "mandant") _mysql_createtable(table.definition, table.name);
    // The schema's row leaves most columns to their defaults, as the program's session does.
    ASSERT_TRUE(exec("set session sql_mode=''"));
    ASSERT_TRUE(exec("insert into mandant (MANDANTEN_NR, MANDANT_ID, NAME) values (1, 1, 'Büro')"));
    ASSERT_TRUE(InitializeMySql(mysql, db));
    bin_ = tempRoot() + "/viewers";
    addRecorder(bin_ + "/recview", "auf-PATH.log");
    setenv("PATH", (bin_ + ":" + std::getenv("PATH")).c_str(), 1);
    global_argv_display = nullptr;
  }
  void TearDown() override {
    global_argv_display = nullptr;
    DatabaseTest::TearDown();
  }

  std::string log(const std::string& name) const { return workDir() + "/" + name; }
  void addRecorder(const std::string& path, const std::string& logName) {
    fs::create_directories(fs::path(path).parent_path());
    const std::string at = log(logName);
    writeFile(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + at + ".part'\n"
                    "mv '" + at + ".part' '" + at + "'\n"
                    "i=0\n"
                    "while [ ! -e '" + at + ".go' ] && [ $i -lt 1200 ]; do\n"
                    "  sleep 0.05; i=$((i + 1))\n"
                    "done\n"
                    "touch '" + at + ".ended'\n");
    chmod(path.c_str(), 0755);
  }
  // Whether the recorder of `logName` still runs; then lets it go and waits
  // for its end.
  bool stillRunningThenLetGo(const std::string& logName) {
    const std::string at = log(logName);
    const bool running = !fileExists(at + ".ended");
    writeFile(at + ".go", "");
    EXPECT_TRUE(waitForFileState(at + ".ended", [&] { return fileExists(at + ".ended"); }))
        << "the viewer " << logName << " did not end";
    return running;
  }
  // Sets the client row's columns and loads it as the current client.
  void setClient(const std::string& assignments) {
    ASSERT_TRUE(exec("update mandant set " + assignments + " where MANDANTEN_NR=1"));
    qm_setMand(nullptr, "1");
  }

  std::string bin_;
};

TEST_F(OutsideViewers, MissingOrUninstalledViewersStartNothing) {
  setClient("PS_VIEWER=''");
  markTrace();
  EXPECT_EQ(qm_ShowPS(nullptr, "/tmp/a.ps"), -1);
  std::string traced = newTrace();
  EXPECT_TRUE(contains(traced, "System")) << traced;
  EXPECT_TRUE(contains(traced, "_ShowFile")) << traced;
  EXPECT_TRUE(contains(traced, "Bitte erstellen Sie zuerst den Mandanten.")) << traced;

  // A viewer a client stored earlier that this machine lacks: the message
  // names the file written and where the viewer is set.
  const struct {
    const char* column;
    int (*show)(Widget, const char*);
    const char* label;
  } kViewers[] = {
      {"PS_VIEWER", qm_ShowPS, "Postscript Betrachter"},
      {"PDF_VIEWER", qm_ShowPDF, "PDF Betrachter"},
      {"HTML_VIEWER", qm_ShowURL, "HTML Betrachter"},
  };
  const std::string file = workDir() + "/Kontoauszug 7.ps";
  for (const auto& viewer : kViewers) {
    SCOPED_TRACE(viewer.column);
    setClient(std::string(viewer.column) + "='kghostview', " + viewer.column + "_PFAD=''");
    EXPECT_EQ(viewer.show(nullptr, file.c_str()), -1);
    traced = newTrace();
    EXPECT_TRUE(contains(traced, "kghostview")) << traced;
    EXPECT_TRUE(contains(traced, "Das Programm wird nicht gefunden.")) << traced;
    EXPECT_TRUE(contains(traced, "Die Datei " + file + " ist geschrieben.")) << traced;
    EXPECT_TRUE(contains(traced, "Mandanten bearbeiten., Seite \"Texteditor, Viewer\", Feld \"" +
                                     std::string(viewer.label) + "\""))
        << traced;
  }
}

// A new client's viewers are the schema's defaults: programs this machine
// has, from the packages that scripts/packages.txt installs.
TEST_F(OutsideViewers, ANewClientsViewersAreInstalledPrograms) {
  const std::string packages = readFile(std::string(TALVO_SOURCE_DIR) + "/scripts/packages.txt");
  const struct {
    const char* column;
    const char* package;
  } kDefaults[] = {{"PS_VIEWER", "gv"}, {"PDF_VIEWER", "gv"}, {"HTML_VIEWER", "dillo"}};
  for (const auto& viewer : kDefaults) {
    SCOPED_TRACE(viewer.column);
    const std::vector<std::string> stored =
        rows(admin_, std::string("select ") + viewer.column + " from mandant where MANDANTEN_NR=1");
    ASSERT_EQ(stored.size(), 1u);
    const std::string& program = stored[0];
    EXPECT_EQ(program, viewer.package);
    EXPECT_TRUE(contains(packages, std::string("\n") + viewer.package + "\n")) << packages;
    EXPECT_EQ(BinFileFound(nullptr, "Viewer", program.c_str()), 1) << program;
  }
}

TEST_F(OutsideViewers, TheViewerGetsTheFileAsOneArgumentAndTheDisplay) {
  setClient("PDF_VIEWER='recview', PDF_VIEWER_PFAD=''");
  char display[] = ":1";
  global_argv_display = display;
  const std::string file = workDir() + "/Angebot 'Nr. 1' \"neu\" $(touch x).pdf";
  EXPECT_EQ(qm_ShowPDF(nullptr, file.c_str()), 0);
  EXPECT_EQ(waitForRecord(log("auf-PATH.log")), file + "\n-display\n:1\n");
  EXPECT_TRUE(stillRunningThenLetGo("auf-PATH.log")) << "the call waited for the viewer's end";
  EXPECT_FALSE(fileExists("x"));
  EXPECT_FALSE(fileExists(workDir() + "/x"));

  // The folder column holds 80 characters, too few for a folder below a long
  // temporary folder: the folder (with a blank) is named from the working
  // folder.
  const std::string folder = "eigene viewer.d";
  ASSERT_EQ(fs::current_path(), fs::path(workDir()));
  addRecorder(workDir() + "/" + folder + "/recview", "im-Ordner.log");
  setClient("PDF_VIEWER='recview', PDF_VIEWER_PFAD='" + folder + "'");
  global_argv_display = nullptr;
  EXPECT_EQ(qm_ShowPDF(nullptr, "plan.pdf"), 0);
  EXPECT_EQ(waitForRecord(log("im-Ordner.log")), "plan.pdf\n");
  EXPECT_TRUE(stillRunningThenLetGo("im-Ordner.log")) << "the call waited for the viewer's end";
}

// Each viewer (gv for PostScript and PDF, dillo for HTML, as a new client
// has them) gets a file named with a blank, umlauts and ß whole.
TEST_F(OutsideViewers, EachViewerGetsANameWithABlankUmlautsAndSharpSWhole) {
  const struct {
    const char* column;
    int (*show)(Widget, const char*);
    const char* file;
  } kViewers[] = {
      {"PS_VIEWER", qm_ShowPS, "Plan Süd ß.ps"},
      {"PDF_VIEWER", qm_ShowPDF, "Plan Süd ß.pdf"},
      {"HTML_VIEWER", qm_ShowURL, "Hilfe Größe.html"},
  };
  const std::string folder = workDir() + "/Büro Süß";
  for (const auto& viewer : kViewers) {
    SCOPED_TRACE(viewer.column);
    const std::string logName = std::string(viewer.column) + ".log";
    addRecorder(bin_ + "/" + viewer.column, logName);
    setClient(std::string(viewer.column) + "='" + viewer.column + "', " + viewer.column +
              "_PFAD=''");
    const std::string file = folder + "/" + viewer.file;
    EXPECT_EQ(viewer.show(nullptr, file.c_str()), 0);
    EXPECT_EQ(waitForRecord(log(logName)), file + "\n");
    stillRunningThenLetGo(logName);
  }
}

}  // namespace
}  // namespace talvo_test
