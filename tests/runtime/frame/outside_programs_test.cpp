// Tests of the outside programs: sounds through `play`, the picture viewer,
// the keypad map through `xmodmap` and the job window. Recording stand-in
// scripts on PATH (and in <QM_QUM>/bin) write their arguments to a log.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_outside.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <Xm/Text.h>
#include <Xm/Xm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class OutsidePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    modul_init_mode = 3;
    bin_ = talvo_test::tempRoot() + "/stand-ins";
    fs::create_directories(bin_);
    for (const char* name : {"play", "xmodmap"}) addRecorder(bin_ + "/" + name);
    fs::create_directories(talvo_test::qmDir("QM_QUM") + "/bin");
    addRecorder(talvo_test::qmDir("QM_QUM") + "/bin/start_bitmapviewer");
    path_ = std::getenv("PATH");
    setenv("PATH", (bin_ + ":" + path_).c_str(), 1);
    tmp_ = talvo_test::homeDir() + "/.Talvo/tmp";
    fs::create_directories(tmp_);
    setDirectory(SYSDIR_QUM, talvo_test::qmDir("QM_QUM"));
    setDirectory(SYSDIR_TMP, tmp_);
    talvosys.Use_Sound = -1;
    talvosys.Use_SetCursorBlock2Num = -1;
    global_argv_display = nullptr;
  }

  // The next test of the process finds the programs again.
  void TearDown() override { setenv("PATH", path_.c_str(), 1); }

  static void setDirectory(SystemDirectory slot, const std::string& value) {
    std::snprintf(talvosys.directory[slot], sizeof talvosys.directory[slot], "%s", value.c_str());
  }

  // A script that appends "<its name> <arguments>" to the call log.
  void addRecorder(const std::string& path) {
    talvo_test::writeFile(path,
                          "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + callLog() + "'\n");
    chmod(path.c_str(), 0755);
  }

  // A job script printing `output` (printf format) under bin_, named by its
  // name alone: a job's command line is split at blanks, and the temporary
  // folder may contain some, so the job is found on PATH.
  std::string addJob(const std::string& name, const std::string& output) {
    const std::string path = bin_ + "/" + name;
    talvo_test::writeFile(path, "#!/bin/sh\nprintf '" + output + "'\n");
    chmod(path.c_str(), 0755);
    return name;
  }

  std::string callLog() const { return talvo_test::workDir() + "/calls.log"; }
  std::string calls() const {
    return talvo_test::fileExists(callLog()) ? talvo_test::readFile(callLog()) : "";
  }
  std::string keyMap() const { return talvo_test::readFile(tmp_ + "/.XKeyMap"); }
  static std::string log() { return talvo_test::readFile(talvo_test::workDir() + "/talvo.log"); }

  std::string bin_;
  std::string tmp_;
  std::string path_;
};

const char kDrawingMap[] =
    "keycode 28 = t T EuroSign\nkeycode 77 = space\nkeycode 79 = KP_7\nkeycode 80 = KP_8\n"
    "keycode 81 = KP_9\nkeycode 82 = KP_Subtract\nkeycode 83 = KP_4\nkeycode 84 = KP_5\n"
    "keycode 85 = KP_6\nkeycode 86 = KP_Add\nkeycode 87 = KP_1\nkeycode 88 = KP_2\n"
    "keycode 89 = KP_3\nkeycode 90 = KP_0\nkeycode 91 = KP_Decimal\n";

const char kRestoreMap[] =
    "keycode  77 = Num_Lock Pointer_EnableKeys\nkeycode  78 = Scroll_Lock\n"
    "keycode  79 = KP_Home KP_7\nkeycode  80 = KP_Up KP_8\nkeycode  81 = KP_Prior KP_9\n"
    "keycode  82 = KP_Subtract\nkeycode  83 = KP_Left KP_4\nkeycode  84 = KP_Begin KP_5\n"
    "keycode  85 = KP_Right KP_6\nkeycode  86 = KP_Add\nkeycode  87 = KP_End KP_1\n"
    "keycode  88 = KP_Down KP_2\nkeycode  89 = KP_Next KP_3\nkeycode  90 = KP_Insert KP_0\n"
    "keycode  91 = KP_Delete KP_Separator\n";

}  // namespace

TEST_F(OutsidePrograms, SoundsPlayFilesOfTheSoundFolderOnlyWhenSwitchedOn) {
  const std::string sounds_dir = talvo_test::qmDir("QM_QUM") + "/sounds/";
  std::snprintf(sounds[6], sizeof sounds[6], "%s", "mmarker.au");

  talvosys.Use_Sound = 0;
  EXPECT_EQ(soundausgabe("hal9.au"), 0);
  EXPECT_EQ(nacharbeitton(), 0);
  EXPECT_EQ(calls(), "");

  talvosys.Use_Sound = -1;
  EXPECT_EQ(soundausgabe("hal9.au"), 0);
  EXPECT_EQ(nacharbeitton(), 0);
  EXPECT_EQ(calls(), "play " + sounds_dir + "hal9.au\nplay " + sounds_dir + "mmarker.au\n");
  EXPECT_NE(log().find("play " + sounds_dir + "hal9.au"), std::string::npos);

  // A missing player is not reported; its status comes back.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(soundausgabe("hal9.au"), 127);
}

TEST_F(OutsidePrograms, KeypadMapIsWrittenAndLoadedForEachCode) {
  struct Case {
    int code;
    const char* display;
    const char* map;  // nullptr: no map written
    const char* calls;  // "@" stands for the map file
  };
  const Case cases[] = {
      // The first map reads the keys first; the stand-in shows none, so
      // the restore gives the standard keypad back.
      {0, nullptr, kDrawingMap, "xmodmap -pke\nxmodmap @\n"},
      {1, nullptr, kRestoreMap, "xmodmap @\n"},
      {1, nullptr, nullptr, ""},  // nothing mapped: nothing to restore
      {0, "andere:0", kDrawingMap, "xmodmap -display andere:0 -pke\nxmodmap -display andere:0 @\n"},
      {0, nullptr, kDrawingMap, "xmodmap @\n"},  // mapped already: the keys before stay
      {7, nullptr, "", "xmodmap @\n"},  // other codes leave the file empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.display != nullptr ? c.display : ""));
    fs::remove(callLog());
    fs::remove(tmp_ + "/.XKeyMap");
    std::string display = c.display != nullptr ? c.display : "";
    global_argv_display = c.display != nullptr ? display.data() : nullptr;
    setcursorblock(c.code);
    if (c.map != nullptr)
      EXPECT_EQ(keyMap(), c.map);
    else
      EXPECT_FALSE(talvo_test::fileExists(tmp_ + "/.XKeyMap"));
    std::string expected = c.calls;
    if (const std::size_t at = expected.find('@'); at != std::string::npos)
      expected.replace(at, 1, tmp_ + "/.XKeyMap");
    EXPECT_EQ(calls(), expected);
  }
  global_argv_display = nullptr;

  // Switched off: neither map nor xmodmap.
  fs::remove(callLog());
  fs::remove(tmp_ + "/.XKeyMap");
  talvosys.Use_SetCursorBlock2Num = 0;
  setcursorblock(0);
  setcursorblock(1);
  EXPECT_FALSE(talvo_test::fileExists(tmp_ + "/.XKeyMap"));
  EXPECT_EQ(calls(), "");
}

TEST_F(OutsidePrograms, UncreatableKeyMapIsReportedAndSkipsXmodmap) {
  struct Case {
    const char* name;
    void (*prepare)(const std::string& tmp);
  };
  const Case cases[] = {
      {"missing folder", [](const std::string& tmp) { fs::remove_all(tmp); }},
      // A link planted in place of the map is not followed.
      {"planted link",
       [](const std::string& tmp) {
         fs::create_directories(tmp);
         fs::create_symlink(tmp + "/../victim", tmp + "/.XKeyMap");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(tmp_);
    talvosys.Use_Sound = 0;  // the error sound would call `play`
    const auto child = talvo_test::runInChild([] {
      setcursorblock(0);
      std::printf("weiter\n");
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);
    EXPECT_NE(child.out.find("weiter"), std::string::npos);
    EXPECT_NE(log().find("prog:vrn4shto\nfunc:setcursorblock\n"), std::string::npos) << log();
    EXPECT_EQ(calls(), "");
  }
  EXPECT_FALSE(talvo_test::fileExists(talvo_test::homeDir() + "/.Talvo/victim"));
}

TEST_F(OutsidePrograms, ViewerStartsInTheBackgroundWithTheDisplay) {
  std::string display = "andere:1";
  global_argv_display = display.data();
  EXPECT_EQ(viewpicture("/bilder/haus.png"), 0);
  global_argv_display = nullptr;
  // The viewer runs detached: wait (bounded) for its complete record.
  EXPECT_EQ(talvo_test::waitForRecord(callLog()),
            "start_bitmapviewer /bilder/haus.png -display andere:1\n");

  fs::remove(talvo_test::qmDir("QM_QUM") + "/bin/start_bitmapviewer");
  EXPECT_NE(viewpicture("/bilder/haus.png", 0, 1.0), 0);
}

TEST_F(OutsidePrograms, JobResultsWithoutWindow) {
  struct Case {
    const char* name;
    std::string command;
    int printOnly;
    int result;
  };
  const Case cases[] = {
      {"progress to 100", addJob("job100", "%%%%37\\n%%%%39\\n%%%%100\\n"), 0, 0},
      {"no progress", addJob("jobplain", "eins\\nzwei\\n"), 0, 1},
      {"stops at 99", addJob("job99", "%%%%50\\n%%%%99\\n"), 0, 1},
      {"missing program", "fehlt", 0, 2},
      {"empty line", "   ", 0, 2},
      {"print only", "rm -rf /", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto child = talvo_test::runInChild(
        [&] { std::exit(qm_ExecuteSystemCommand(nullptr, c.command.c_str(), c.printOnly)); });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, c.result);
    if (c.printOnly != 0) {
      EXPECT_EQ(child.out, "Job: " + c.command + "\n");
    }
  }
}

namespace {

std::vector<std::string> shownTexts;

void recordText(Widget text, XtPointer, XtPointer) {
  char* value = XmTextGetString(text);
  shownTexts.emplace_back(value);
  XtFree(value);
}

}  // namespace

TEST_F(OutsidePrograms, JobWindowShowsOutputAndProgressOnce) {
  TALVO_REQUIRE_DISPLAY(dpy);
  (void)dpy;
  Widget shell = talvo_test::openFrameTopLevel("jobtest", 200, 100);

  // The first call creates the window; it is kept for later jobs.
  testing::internal::CaptureStdout();
  EXPECT_EQ(qm_ExecuteSystemCommand(nullptr, "drucke plan.ps", 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Job: drucke plan.ps\n");
  Widget text = XtNameToWidget(shell, "*text_command");
  ASSERT_NE(text, nullptr);
  Widget form = XtNameToWidget(shell, "*dialog_form");
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(XtIsManaged(form));
  XtAddCallback(text, XmNvalueChangedCallback, recordText, nullptr);

  const std::string job = addJob("fortschritt", "%%%%37\\n%%%%39\\n%%%%\\nZeile\\n%%%%100\\n");
  EXPECT_EQ(qm_ExecuteSystemCommand(nullptr, job.c_str(), 0), 0);
  ASSERT_GE(shownTexts.size(), 2u);
  EXPECT_EQ(shownTexts[shownTexts.size() - 2],
            job + "\nfinished: 37%\n%%\nZeile\nfinished: 100%\n");
  EXPECT_EQ(shownTexts.back(), "");
  EXPECT_FALSE(XtIsManaged(form));
  char* title = nullptr;
  XtVaGetValues(XtParent(form), XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, job.c_str());

  qmWidget_TopLevel = nullptr;
  qmWidget_TopLevel_Display = nullptr;
}
