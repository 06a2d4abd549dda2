// Outside text handed to outside programs is never read as an option: `df`
// gets "--" before its operand, and an operand starting with "-" that the
// program would take for an option is refused before anything is started.
// Recording stand-ins (on PATH and in <QM_QUM>/bin) append one line per call
// with their arguments in brackets.
#include "talvo_test.h"

#include "qm_identity.h"
#include "qm_outside.h"
#include "qm_probes.h"
#include "qm_process.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class OptionOperands : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    oldPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin";
    const std::string bin = talvo_test::tempRoot() + "/stand-ins";
    fs::create_directories(bin);
    // `df` records and then does its real work.
    addRecorder(bin + "/df", "exec /bin/df \"$@\"\n");
    addRecorder(bin + "/Netscape", "");
    fs::create_directories(talvo_test::qmDir("QM_QUM") + "/bin");
    addRecorder(talvo_test::qmDir("QM_QUM") + "/bin/start_bitmapviewer", "");
    setenv("PATH", (bin + ":" + oldPath_).c_str(), 1);
    global_argv_display = nullptr;
    mark_ = talvo_test::traceMark();
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // A script that appends "<name> [arg]..." as one line to the call log,
  // then runs `rest`.
  void addRecorder(const std::string& path, const std::string& rest) {
    talvo_test::writeFile(path, "#!/bin/sh\nline=\"$(basename \"$0\")$(printf ' [%s]' \"$@\")\"\n"
                                "echo \"$line\" >> '" + callLog() + "'\n" + rest);
    ::chmod(path.c_str(), 0755);
  }

  static std::string callLog() { return talvo_test::workDir() + "/calls.log"; }
  static std::string calls() {
    return talvo_test::fileExists(callLog()) ? talvo_test::readFile(callLog()) : "";
  }
  // Waits (bounded) until a whole line of the call log holds `part`; the
  // whole log.
  static std::string waitForCall(const std::string& part) {
    talvo_test::waitForFileState(callLog(), [&part] {
      const std::string log = calls();
      const std::size_t at = log.find(part);
      return at != std::string::npos && log.find('\n', at) != std::string::npos;
    }, 30000);
    return calls();
  }
  std::string traced() const { return talvo_test::traceSince(mark_); }
  static std::string work(const std::string& name) { return talvo_test::workDir() + "/" + name; }

  std::string oldPath_;
  std::size_t mark_ = 0;
};

TEST_F(OptionOperands, OnlyOperandsThatLookLikeOptionsAreCaught) {
  const struct {
    const char* operand;
    bool option;
  } cases[] = {
      {"-h", true}, {"--version", true}, {"-", true},
      {"", false}, {"a-b", false}, {"/tmp/-h", false}, {"./-h", false}, {" -h", false},
  };
  for (const auto& c : cases) EXPECT_EQ(qm_LooksLikeOption(c.operand), c.option) << c.operand;
}

// df knows "--": a plain path reaches it behind "--"; a path starting with
// "-" is refused before df or the folder is made.
TEST_F(OptionOperands, DiskSpaceNeverHandsAnOptionToDf) {
  char device[QM_PROBE_TEXT_SIZE];
  char size[QM_PROBE_TEXT_SIZE];
  char available[QM_PROBE_TEXT_SIZE];
  for (const char* path : {"-h", "--version", "-"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(getdiskspace(nullptr, path, device, size, available), 0);
    EXPECT_EQ(std::string(device) + size + available, "");
    EXPECT_FALSE(fs::exists(work(path)));
    EXPECT_NE(traced().find(std::string("refused path: ") + path + "]"), std::string::npos)
        << traced();
  }
  EXPECT_EQ(calls(), "");
  EXPECT_NE(traced().find("Der Plattenplatz kann nicht geprüft werden."), std::string::npos);

  const std::string plain = work("platte");
  ASSERT_EQ(getdiskspace(nullptr, plain.c_str(), device, size, available), 1);
  EXPECT_EQ(calls(), "df [--sync] [--] [" + plain + "]\n");
  EXPECT_NE(std::string(device), "");
}

// The browser and the picture viewer know no "--": such an operand is
// refused with the caller's failure value and never reaches the program.
TEST_F(OptionOperands, BrowserAndViewerRefuseOperandsStartingWithAMinus) {
  EXPECT_EQ(qm_CallInternet(nullptr, "-safe-mode"), -1);
  EXPECT_EQ(viewpicture("-geometry"), 127);
  const std::string log = traced();
  EXPECT_NE(log.find("Adresse abgelehnt: -safe-mode]"), std::string::npos) << log;
  EXPECT_NE(log.find("Bildpfad abgelehnt: -geometry]"), std::string::npos) << log;

  // Operands that are no options still go through, each as one argument.
  EXPECT_EQ(qm_CallInternet(nullptr, "http://talvo.example/a b"), 0);
  EXPECT_EQ(viewpicture(work("-bild.png").c_str()), 0);
  // (As "openURL(...)" when another test runs a browser stand-in.)
  waitForCall("http://talvo.example/a b");
  const std::string all = waitForCall("start_bitmapviewer [" + work("-bild.png") + "]");
  EXPECT_EQ(all.find("-safe-mode"), std::string::npos) << all;
  EXPECT_EQ(all.find("-geometry"), std::string::npos) << all;
  EXPECT_EQ(talvo_test::occurrences(all, "\n"), 2u) << all;
}

}  // namespace
