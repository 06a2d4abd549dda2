// Fixtures of the report engine's tests. SpoolFixture: a view whose spool
// is a file in the work folder, colours looked up on the test display
// (the frame's top level), no database. ReportFixture: in addition the
// office database with one client row (NAME, PRN_XOFS, PRN_YOFS and the
// columns a test adds), this process's QM_QUM holding the shipped printer
// definitions and font programs, and helpers to write definitions of the
// test's own.
#pragma once

#include "talvo_test.h"
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "doc_texts_support.h"

#include "qm_fields.h"
#include "qm_report.h"
#include "qm_services.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_client.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_view.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace report_test {

namespace fs = std::filesystem;

// Opens the frame's top level on the test display, so that colour names
// are looked up by the X server.
inline void openColourDisplay() {
  TALVO_REQUIRE_DISPLAY(display);
  static_cast<void>(display);
  modul_init_mode = 1;
  talvo_test::openFrameTopLevel("Talvo", 200, 100);
}

// Closes the view's spool; what it holds.
inline std::string closedSpool(ViewRecord* view) {
  closefile(&view->report.spool);
  return talvo_test::readFile(view->report.spoolName);
}

// The spool's lines from `mark` (a byte offset) on, after closing it.
inline std::string spoolAfter(ViewRecord* view, std::size_t mark) {
  const std::string all = closedSpool(view);
  return all.substr(std::min(mark, all.size()));
}

// Width and height of a binary PPM page.
inline std::pair<int, int> ppmSize(const std::string& path) {
  std::istringstream in(talvo_test::readFile(path));
  std::string magic;
  int width = 0, height = 0;
  in >> magic >> width >> height;
  return {width, height};
}

// Runs the program with its arguments in a child, at most 120 s.
inline talvo_test::ChildResult run(const std::vector<std::string>& arguments) {
  return doc_texts_test::runProgram(arguments);
}

// The labels after the label `first` begin with `following`.
inline void expectLabelsAfter(const std::vector<std::string>& labels, const std::string& first,
                              const std::vector<std::string>& following) {
  const auto at = std::find(labels.begin(), labels.end(), first);
  ASSERT_NE(at, labels.end()) << "no label " << first;
  ASSERT_GE(static_cast<std::size_t>(labels.end() - at - 1), following.size());
  EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + following.size()), following);
}

// hp2xx plots the HPGL/2 job, written to `base` + ".hpgl".
inline void expectHp2xxPlots(const std::string& job, const std::string& base) {
  talvo_test::writeFile(base + ".hpgl", job);
  const talvo_test::ChildResult plot =
      run({"hp2xx", "-q", "-m", "pbm", "-f", base + ".pbm", base + ".hpgl"});
  EXPECT_TRUE(plot.exited && plot.status == 0) << plot.out << plot.err;
}

class SpoolFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "spool_test"));
    ReportState& report = view_->report;
    qm_field::fillTerminated(report.spoolName, talvo_test::workPath("spool.ps"));
    report.spool = std::fopen(report.spoolName, "w");
    ASSERT_NE(report.spool, nullptr);
    report.colourDensity = 100;
    report.copies = 1;
    report.hpglStepX = report.hpglStepY = 0.025f;
    report.pointsPerInch = 72.0f;
    qmRp_ForgetPen();
  }
  void TearDown() override {
    if (view_ != nullptr) {
      if (view_->report.spool != nullptr) std::fclose(view_->report.spool);
      view_->report.spool = nullptr;
      qm_FreeCBMemory(&view_);
    }
  }

  // A printable area of the size (inches) with that many lines.
  void usePage(float width, float height, float lines) {
    view_->report.printableWidth = width;
    view_->report.printableHeight = height;
    view_->report.linesPerPage = lines;
  }

  // What the spool holds so far (it stays open).
  std::string written() const {
    std::fflush(view_->report.spool);
    return talvo_test::readFile(view_->report.spoolName);
  }
  // What was written by `write`.
  template <typename Write>
  std::string writtenBy(Write write) {
    const std::size_t mark = written().size();
    write();
    return written().substr(mark);
  }

  ViewRecord* view_ = nullptr;
};

// The values of a printer definition the tests write.
struct Values {
  std::string version = "0.84/R10";
  std::string name = "Testdrucker";
  std::string conversion = "0";
  std::string options = "-P test";
  std::string mode = "1";
  std::string stepX = "0.025", stepY = "0.025";
  std::string left = "10", right = "10", top = "10", bottom = "10";
  std::string reserved = "frei";
  std::string rotate = "0", solid = "0";
};

class ReportFixture : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1}, ", NAME varchar(40), PRN_XOFS int, PRN_YOFS int" + moreClientColumns());
    exec("update mandant set NAME='Planungsbüro Nord', PRN_XOFS=0, PRN_YOFS=0");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    loadClient();
    qum_ = talvo_test::qmDir("QM_QUM");
    std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[0], "%s",
                  qum_.c_str());
    fs::create_directories(qum_);
    fs::copy(std::string(TALVO_SOURCE_DIR) + "/share/printer", qum_ + "/printer",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    talvosys.Print_Fontsize = 9;
    talvosys.VirtuellerSpeicher_Klein = 32000;  // the settings' page length
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "report_test"));
  }
  void TearDown() override {
    if (view_ != nullptr) {
      closefile(&view_->report.spool);
      qm_FreeCBMemory(&view_);
    }
    closefile(&qmRp_process.failureLog);
    DatabaseTest::TearDown();
  }

  // Column definitions a test adds to the client table (", NAME2 int").
  virtual std::string moreClientColumns() const { return ""; }

  // Starts an A4 report on the test's definition with the spool head
  // written; colours are looked up on the test display.
  void startA4Report() {
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
    ASSERT_EQ(startWith(Values{}), 1);
    qm_field::fillTerminated(view_->report.paper, "A4");
    qmRp_InitPage(nullptr, view_, nullptr);
  }

  // Reloads the client row (after the test changed it).
  void loadClient() { qm_setMand(nullptr, "1"); }

  // A definition file below the printer directory with the version line
  // and the thirteen values after "\START".
  std::string definitionText(const Values& v, const std::string& head = "Testdefinition\n") {
    return head + "\\START\nVersion=" + v.version + "\nName=" + v.name + "\nKonvertierung=" +
           v.conversion + "\nOptionen=" + v.options + "\nAusgabe=" + v.mode +
           "\nSchritt X=" + v.stepX + "\nSchritt Y=" + v.stepY + "\nRand links=" + v.left +
           "\nRand rechts=" + v.right + "\nRand oben=" + v.top + "\nRand unten=" + v.bottom +
           "\nReserviert=" + v.reserved + "\nDrehen=" + v.rotate + "\nFuellung=" + v.solid +
           "\n";
  }
  std::string printerPath(const std::string& file) const { return qum_ + "/printer/" + file; }
  void writeDefinition(const std::string& file, const std::string& text) {
    fs::create_directories(fs::path(printerPath(file)).parent_path());
    talvo_test::writeFile(printerPath(file), text);
  }

  // Starts a report with requested mode 3, whose fixed definition the test
  // replaced by `values`.
  int startWith(const Values& values) {
    writeDefinition("prev_eps.prd", definitionText(values));
    view_->report.outputMode = 3;
    return qmRp_Init(nullptr, view_, nullptr);
  }

  std::string tmpFolder() const { return qm_privateTmpDevice(); }

  std::string qum_;
  ViewRecord* view_ = nullptr;
};

}  // namespace report_test
