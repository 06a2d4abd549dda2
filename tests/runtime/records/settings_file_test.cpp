// Tests of the settings file "system.ini": the file the writer lays out,
// the positional reader with its conversions, the load's handling of old,
// short and invalid files, and the safe rewrite.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "talvo_test.h"

namespace {

// Radians per degree: the records hold angles in radians while the file shows degrees, so 45 in
// the file is about 0.785398 in memory.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

// getline drops the newline, keeps empty lines as empty strings and adds no extra element for a
// newline at the end of the text.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The marker counts anywhere in a line, not just at its start, so a comment line holding "-->"
// would raise the count that tests compare with 332.
std::vector<std::string> valueLines(const std::string& text) {
  std::vector<std::string> result;
  for (const std::string& line : lines(text)) {
    if (line.find("-->") != std::string::npos) result.push_back(line);
  }
  return result;
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    // The load fills records reached through zeichnung.hatchParameters and
    // zeichnung.textParameters. These pointers are null until this call, and the tests follow them
    // without a check, so a failure has to stop the test here.
    ASSERT_EQ(program_malloc(nullptr), 0);
    directory_ = talvo_test::homeDir() + "/.Talvo";
    // Only the folder is prepared. No system.ini is made or removed, so
    // FreshHomeGetsTheDefaultFile counts on a home that has none yet.
    std::filesystem::create_directories(directory_);
    ::chmod(directory_.c_str(), 0700);
    path_ = directory_ + "/system.ini";
    // Taken last, so that whatever the allocation above traced stays out of traced().
    mark_ = talvo_test::traceMark();
  }
  // Gives back the rights even when a failed assertion left a test early with the folder at 0500
  // or the file at 0200. The results are ignored because the file may not exist.
  void TearDown() override {
    ::chmod(directory_.c_str(), 0700);
    ::chmod(path_.c_str(), 0600);
  }

  // Reads the disk anew at every call, so a test that compares before and after has to keep its
  // own copy.
  std::string file() const { return talvo_test::readFile(path_); }
  std::string traced() const { return talvo_test::traceSince(mark_); }

  // Replaces the value line starting with `prefix` (its first occurrence).
  void editLine(const std::string& prefix, const std::string& replacement) {
    std::string text = file();
    // The leading newline ties the prefix to the start of a line, and `at` is the position of that
    // newline, so the line itself begins at at + 1. A key that also begins longer keys needs its
    // trailing blank in the prefix, as in "-->Layer ".
    const std::size_t at = text.find("\n" + prefix);
    // In this helper an assertion returns from editLine alone: the test is marked as failed, but
    // its body runs on with the file unedited.
    ASSERT_NE(at, std::string::npos) << prefix;
    const std::size_t end = text.find('\n', at + 1);
    // Replaces the characters between the two newlines and keeps both, so the number and order of
    // the lines stay the same, on which a positional reader depends.
    text.replace(at + 1, end - at - 1, replacement);
    talvo_test::writeFile(path_, text);
  }

  std::string directory_;
  std::string path_;
  // Start of the trace text that traced() returns; tests move it forward to leave out messages of
  // their own preparation.
  std::size_t mark_ = 0;
};

TEST_F(SettingsFile, FreshHomeGetsTheDefaultFile) {
  // -1 is also the result for an unreadable file in UnreadableFileIsLeftAlone, so it does not tell
  // whether a file was written.
  EXPECT_EQ(functionloadtalvoini_short(), -1);

  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string text = file();
  const std::vector<std::string> values = valueLines(text);
  // Has to stop the test on failure, since front() and back() of an empty vector are undefined.
  ASSERT_EQ(values.size(), 332u);
  EXPECT_EQ(values.front(), "-->Version=0.94/R04");
  EXPECT_EQ(values.back(), "-->Administrator = 0");
  // The last value line has 20 characters and its newline makes 21, so this also shows that
  // nothing follows it in the file.
  EXPECT_EQ(text.substr(text.size() - 21), "-->Administrator = 0\n");
  EXPECT_EQ(text.substr(0, 66), std::string(65, '-') + "\n");

  // Spacing, formats and grouping the reader and other tools rely on.
  for (const char* line :
       {"-->Hatch_Angle =   45", "-->Ortho_Angle =   45", "-->Ortho_Angle = 0.0000",
        "-->Linientyp0Name  = NULL", "-->Linientyp16_16Bt  = /****    ****    /",
        "-->Linientyp2Weite  = 10", "-->Wall_WindowHeight  = 2.010000",
        "-->Bemaßungslinien-Endsymbol= 1", "-->Flag_Grid = -1", "-->Sound_Player = ",
        "-->VirtuellerLinienSpeicher = 200000", "-->HFAXD_HOST = 127.0.0.1",
        "-->DFX_PEN__COLOR2 = lightyellow", "-->DFX_PEN_NUMBER2 = 4",
        "-->PEN_COLOR 7 (1.00mm) = blue", "-->PassivPrintColor = saddlebrown",
        "-->FONTCODEPAGE = utf-8", "-->Text_ReferenceScale = 100.000000"}) {
    SCOPED_TRACE(line);
    // Whole lines are compared, so trailing blanks count, as in "-->Sound_Player = ". Ortho_Angle
    // is expected twice, as "  45" and as "0.0000": a lookup by key could not tell these two
    // apart, their position can.
    EXPECT_NE(std::find(values.begin(), values.end(), line), values.end());
  }
  // An empty line before every value line; comments hold no value marker.
  const std::vector<std::string> all = lines(text);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].find("-->") != std::string::npos) {
      SCOPED_TRACE(all[i]);
      // The index i - 1 is valid because the file opens with the dashed line checked above, so no
      // value line has index 0.
      EXPECT_EQ(all[i - 1], "");
    }
  }
  EXPECT_NE(text.find("Linientyp05Bits = /******  ******  ******  ******  /\n"), std::string::npos);
  EXPECT_NE(text.find("0:Raster wird unterdrückt.\n-1:Raster wird dargestellt.\n"), std::string::npos);

  // The defaults in memory.
  EXPECT_STREQ(talvosys.version, "");
  EXPECT_EQ(talvosys.LINES_PER_EVENT, 10000);
  EXPECT_EQ(talvosys.VirtuellerSpeicher_Klein, 32000);
  EXPECT_EQ(talvosys.Use_SetCursorBlock2Num, -1);
  EXPECT_STREQ(talvosys.EMAIL_LOCALHOST, "127.0.0.1");
  EXPECT_STREQ(talvosys.QMSQL_DATABASE, "Vorenta90");
  // Flags differ between file and memory: the line "-->Flag_Grid = -1" checked above stands for 1
  // here.
  EXPECT_EQ(zeichnung.Flag_Grid, 1);
  EXPECT_EQ(zeichnung.evalEntitySelection, 1);
  EXPECT_EQ(zeichnung.evalGroupUse, 1);
  EXPECT_EQ(zeichnung.evalFacadeOpenings, 1);
  EXPECT_EQ(zeichnung.dxfPen[1].number, 5);
  EXPECT_STREQ(zeichnung.dxfPen[1].color, "red");
  EXPECT_STREQ(zeichnung.PassivPrintColor[5], "saddlebrown");
  // Two characters are compared, so nothing is assumed about a NUL after them in the field.
  EXPECT_EQ(std::strncmp(zeichnung.Wall_Alignment, "MI", 2), 0);
  EXPECT_NEAR(zeichnung.hatchParameters->Hatch_Angle, 45 * kDegree, 1e-6);
  EXPECT_STREQ(zeichnung.textParameters->Text_Font, "normal");
  EXPECT_EQ(zeichnung.textParameters->alignmentDirection, 436);
  EXPECT_STREQ(sounds[1], "hal9.au");
  EXPECT_STREQ(sounds[6], "mmarker.au");
  EXPECT_STREQ(HL_DunklerHintergrund, "khaki1");
  EXPECT_EQ(cdm_dispborder, 20000);
  EXPECT_STREQ(xltype[2].name, "Lang_Lang");
  EXPECT_STREQ(xltype[16].pattern32, "/****    ****    ****    ****    /");
  EXPECT_EQ(xltype[16].width, 10);
  EXPECT_EQ(talvosys.runStateWord1, 4096);
  EXPECT_EQ(talvosys.lastLineTypeDrawn, -1);
  EXPECT_EQ(std::strlen(zeichnung.parameterDate), 6u);
  // This message goes with writing the file. Other tests take its absence as a sign that the load
  // left the file alone.
  EXPECT_NE(traced().find("Änderung system.ini im Verzeichnis " + directory_ + "."), std::string::npos);
}

TEST_F(SettingsFile, WriteLoadWriteIsStable) {
  functionloadtalvoini_short();
  const std::string first = file();
  // The first load found no file and set the defaults itself; this one is the first to run the
  // reader, so the write below puts out values that went through text and back.
  functionloadtalvoini_short();
  ASSERT_TRUE(writetalvo_ini(nullptr));
  EXPECT_EQ(file(), first);
  // A second round shows that conversions such as degrees to radians and back do not drift from
  // one write to the next.
  functionloadtalvoini_short();
  ASSERT_TRUE(writetalvo_ini(nullptr));
  EXPECT_EQ(file(), first);
  // No temporary file is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    // rfind with position 0 tries the start of the name alone, so npos means "does not begin
    // with". The trailing dot keeps system.ini itself from matching.
    EXPECT_EQ(entry.path().filename().string().rfind("system.ini.", 0), std::string::npos)
        << entry.path();
  }
}

// Edited lines and what the load makes of them.
TEST_F(SettingsFile, ReaderConversions) {
  // Creates the default file that the edits below need.
  functionloadtalvoini_short();
  // Longer than the 256 bytes of the field, to show where the text is cut.
  const std::string longHost(300, 'h');
  struct Edit {
    const char* prefix;
    std::string line;
  };
  // Each entry replaces a line in its place. The values are chosen to differ from the defaults or
  // to need a conversion: blanks around a text, a fraction for a whole number, a word for a
  // number.
  const Edit edits[] = {
      {"-->Hatch_Angle", "-->Hatch_Angle =   30"},
      {"-->Flag_Grid", "-->Flag_Grid = 1"},
      {"-->Flag_AutoBackup", "-->Flag_AutoBackup = -1"},
      {"-->Flag_UseWall3D", "-->Flag_UseWall3D = -1.0"},
      {"-->Circle_Steps", "-->Circle_Steps = 36.9"},
      {"-->VirtuellerSpeicher_Klein", "-->VirtuellerSpeicher_Klein = 32000.5"},
      {"-->LINES_PER_EVENT", "-->LINES_PER_EVENT = 0"},
      {"-->USED_LANGUAGE", "-->USED_LANGUAGE = german"},
      {"-->WindowScaleFactor", "-->WindowScaleFactor = 7.500"},
      {"-->FONTFAMILY", "-->FONTFAMILY = fraktur"},
      {"-->QMSQL_DATABASE_HOST", "-->QMSQL_DATABASE_HOST = " + longHost},
      {"-->Text_ReferenceScale", "-->Text_ReferenceScale = 50"},
      {"-->Dimension_ReferenceScale", "-->Dimension_ReferenceScale = 200"},
      {"-->Display_ReferenceScale", "-->Display_ReferenceScale = 20"},
      {"-->Hatch_Offset", "-->Hatch_Offset = 3"},
      {"-->Layer ", "-->Layer = 255"},
      {"-->Wall_Width", "-->Wall_Width = abc"},
      {"-->Plot_Papersize", "-->Plot_Papersize =  A0x2  "},
  };
  for (const Edit& edit : edits) editLine(edit.prefix, edit.line);
  // The file now says 7.500 and fraktur. Different values in memory show which side wins: the load
  // keeps those in memory, and the writer later puts them into the file.
  talvosys.WindowScaleFactor = 1.25f;
  std::snprintf(talvosys.FONTFAMILY, sizeof talvosys.FONTFAMILY, "helvetica");

  functionloadtalvoini_short();
  const HatchParameters& hatch = *zeichnung.hatchParameters;
  const TextParameters& text = *zeichnung.textParameters;
  EXPECT_NEAR(hatch.Hatch_Angle, 30 * kDegree, 1e-6);
  // A flag is set by -1, also when written as -1.0, but not by 1: "-->Flag_Grid = 1" reads as 0.
  EXPECT_EQ(zeichnung.Flag_Grid, 0);
  EXPECT_EQ(zeichnung.Flag_AutoBackup, 1);
  EXPECT_EQ(zeichnung.Flag_UseWall3D, 1);
  // Two ways from a real to a whole number: here the fraction is cut, 36.9 to 36, while the store
  // size below is rounded, 32000.5 to 32001.
  EXPECT_EQ(zeichnung.Circle_Steps, 36);
  EXPECT_EQ(talvosys.VirtuellerSpeicher_Klein, 32001);
  // A 0 in the file becomes 5000, which is not the default of 10000.
  EXPECT_EQ(talvosys.LINES_PER_EVENT, 5000);
  EXPECT_STREQ(talvosys.USED_LANGUAGE, "de_DE");
  EXPECT_FLOAT_EQ(talvosys.WindowScaleFactor, 1.25f);
  EXPECT_STREQ(talvosys.FONTFAMILY, "helvetica");
  // The text fills the field to its last byte and leaves no room for a NUL, so the string is built
  // with the field's size; reading up to a NUL would run into the next field.
  EXPECT_EQ(std::string(talvosys.QMSQL_DATABASE_HOST, sizeof talvosys.QMSQL_DATABASE_HOST),
            std::string(256, 'h'));
  EXPECT_STREQ(talvosys.QMSQL_ROOT, "root");  // the field after it is untouched
  EXPECT_FLOAT_EQ(text.Text_ReferenceScale, 50);
  EXPECT_FLOAT_EQ(zeichnung.Dimension_ReferenceScale, 200);
  EXPECT_FLOAT_EQ(text.Display_ReferenceScale, 20);
  // The file holds the number 3, the record also the factor that goes with it, here 0.5.
  EXPECT_FLOAT_EQ(hatch.offsetFactor, 0.5f);
  EXPECT_EQ(zeichnung.Layer, 255);
  // Text that is no number reads as 0. It neither brings back the default 0.24 nor makes the load
  // reject the file.
  EXPECT_FLOAT_EQ(zeichnung.Wall_Width, 0);
  EXPECT_EQ(std::string(zeichnung.Plot_Papersize, 4), "A0x2");

  // Written back: whole degrees, the environment's values, every flag as -1 or 0.
  ASSERT_TRUE(writetalvo_ini(nullptr));
  const std::vector<std::string> values = valueLines(file());
  for (const char* line :
       {"-->Hatch_Angle =   30", "-->Flag_Grid = 0", "-->Flag_UseWall3D = -1",
        "-->Circle_Steps = 36", "-->VirtuellerSpeicher_Klein = 32001", "-->WindowScaleFactor = 1.250",
        "-->FONTFAMILY = helvetica", "-->USED_LANGUAGE = de_DE", "-->Display_ReferenceScale = 20.000000",
        "-->Plot_Papersize = A0x2"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(std::find(values.begin(), values.end(), line), values.end());
  }
  // The writer has to stop at the field's width as well, since these 256 characters have no NUL
  // behind them.
  const std::string hostLine = "-->QMSQL_DATABASE_HOST = " + std::string(256, 'h');
  EXPECT_NE(std::find(values.begin(), values.end(), hostLine), values.end());
}

// Files the load does not take: the defaults hold and the file is rewritten.
TEST_F(SettingsFile, UnusableFilesAreReplaced) {
  struct Case {
    const char* name;
    std::string versionLine;
    std::size_t keepValueLines;  // 0: all
    std::string valueLine;       // replaces the line of its key, or empty
    const char* outOfRange;      // the key traced as out of range, or null
  };
  // The limits apply after the conversion. 2147483647.5 is rounded to 2147483648, one more than 32
  // bits with sign can hold; 32767.9e1 is 327679, far beyond 16 bits; 1e39 exceeds the largest
  // float, about 3.4e38. The sizes 0 and -5 fit their fields but are refused as sizes, without a
  // key to look for in the trace.
  const Case cases[] = {
      {"older version", "-->Version=0.93/R01", 0, "", nullptr},
      {"100 value lines", "-->Version=0.94/R04", 100, "", nullptr},
      {"store size 0", "-->Version=0.94/R04", 0, "-->VirtuellerLinienSpeicher = 0", nullptr},
      {"page length negative", "-->Version=0.94/R04", 0, "-->VirtuellerSpeicher_Gross = -5",
       nullptr},
      // Numbers beyond their field are no wrapped or clamped values.
      {"layer beyond its byte", "-->Version=0.94/R04", 0, "-->Layer = 256", "Layer"},
      {"negative unsigned byte", "-->Version=0.94/R04", 0, "-->Cursor_Type = -1", "Cursor_Type"},
      {"thousands of digits", "-->Version=0.94/R04", 0,
       "-->Scribble_Factor = " + std::string(3000, '9'), "Scribble_Factor"},
      {"real cut beyond 16 bits", "-->Version=0.94/R04", 0, "-->Circle_Steps = 32767.9e1",
       "Circle_Steps"},
      {"store size beyond 32 bits", "-->Version=0.94/R04", 0,
       "-->VirtuellerLinienSpeicher = 2147483647.5", "VirtuellerLinienSpeicher"},
      {"real beyond a float", "-->Version=0.94/R04", 0, "-->HelpLine_Length = 1e39",
       "HelpLine_Length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a newly written default file, so no edit of the case before carries
    // over.
    std::filesystem::remove(path_);
    functionloadtalvoini_short();
    // Serves as a probe: had the load taken over the file, 0.365 would be in memory afterwards
    // instead of the default 0.24.
    editLine("-->Wall_Width", "-->Wall_Width = 0.365000");
    editLine("-->Version", c.versionLine);
    // The key to replace is the part of the new line before its first blank, for example
    // "-->Circle_Steps".
    if (!c.valueLine.empty()) editLine(c.valueLine.substr(0, c.valueLine.find(' ')), c.valueLine);
    if (c.keepValueLines != 0) {
      std::string text = file();
      std::size_t at = 0;
      // Runs keepValueLines + 1 times, so for 100 it ends at the newline before the 101st value
      // line. Cutting behind that newline leaves exactly 100 value lines.
      for (std::size_t n = 0; n <= c.keepValueLines; ++n) at = text.find("\n-->", at + 1);
      talvo_test::writeFile(path_, text.substr(0, at + 1));
    }
    // Leaves out the message about the default file written a few lines above, which would
    // otherwise satisfy the check for the rewrite.
    mark_ = talvo_test::traceMark();

    functionloadtalvoini_short();
    EXPECT_FLOAT_EQ(zeichnung.Wall_Width, 0.24f);
    EXPECT_EQ(talvosys.VirtuellerLinienSpeicher, 200000);
    EXPECT_EQ(talvosys.VirtuellerSpeicher_Gross, 128000);
    const std::vector<std::string> values = valueLines(file());
    // The rewritten file is complete again, also in the case that had been cut to 100 lines.
    ASSERT_EQ(values.size(), 332u);
    EXPECT_EQ(values.front(), "-->Version=0.94/R04");
    EXPECT_NE(std::find(values.begin(), values.end(), "-->Wall_Width = 0.240000"), values.end());
    EXPECT_NE(traced().find("Änderung system.ini im Verzeichnis " + directory_ + "."), std::string::npos);
    if (c.outOfRange != nullptr) {
      EXPECT_NE(traced().find(std::string("system.ini: ") + c.outOfRange +
                              " liegt außerhalb des Wertebereichs."),
                std::string::npos)
          << traced();
    }
  }
}

// The largest and smallest values of each field kind are read as they are.
TEST_F(SettingsFile, NumbersAtTheEdgesOfTheirFieldsAreRead) {
  functionloadtalvoini_short();
  editLine("-->Layer ", "-->Layer = 255");
  editLine("-->Cursor_Type", "-->Cursor_Type = 0");
  editLine("-->Hatch_Offset", "-->Hatch_Offset = 5");
  editLine("-->Scribble_Factor", "-->Scribble_Factor = -32768");
  editLine("-->Circle_Steps", "-->Circle_Steps = 32767.9");
  // Rounded down to 2147483647, the largest value of the field; .5 instead of .4 is refused in the
  // test above.
  editLine("-->VirtuellerLinienSpeicher", "-->VirtuellerLinienSpeicher = 2147483647.4");
  // Just below the largest float, about 3.4028e38.
  editLine("-->HelpLine_Length", "-->HelpLine_Length = 3.4e38");
  const std::string edited = file();
  mark_ = talvo_test::traceMark();

  functionloadtalvoini_short();
  // A rewrite would show, since the writer puts out whole numbers without the fraction and
  // "32767.9" would become "32767".
  EXPECT_EQ(file(), edited);  // read, not rewritten
  EXPECT_EQ(zeichnung.Layer, 255);
  EXPECT_EQ(talvosys.Cursor_Type, 0);
  EXPECT_EQ(zeichnung.Scribble_Factor, -32768);
  EXPECT_EQ(zeichnung.Circle_Steps, 32767);
  EXPECT_EQ(talvosys.VirtuellerLinienSpeicher, 2147483647);
  EXPECT_FLOAT_EQ(zeichnung.HelpLine_Length, 3.4e38f);
  EXPECT_EQ(traced().find("Wertebereich"), std::string::npos) << traced();
}

// Only a regular file is read, and it is kept for its owner alone; a link
// or a FIFO in its place gives the defaults (said once) and stays as it is.
TEST_F(SettingsFile, OnlyARegularFileIsReadAndKeptPrivate) {
  functionloadtalvoini_short();
  editLine("-->Wall_Width", "-->Wall_Width = 0.365000");
  const std::string edited = file();
  // Opens the file to group and others, so that the load has something to take back; the content
  // and the values read must not suffer from it.
  ASSERT_EQ(::chmod(path_.c_str(), 0644), 0);
  functionloadtalvoini_short();
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FLOAT_EQ(zeichnung.Wall_Width, 0.365f);
  EXPECT_EQ(file(), edited);

  // A FIFO: the load ends at once, in a child so that a wait cannot hang
  // the test; two loads say it once.
  const std::string elsewhere = directory_ + "/elsewhere.ini";
  // Moved, not removed, because the link further down needs a readable settings file to point at.
  std::filesystem::rename(path_, elsewhere);
  // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody does
  // here.
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  mark_ = talvo_test::traceMark();
  // The child's records are lost with it, so it reports the value of Wall_Width through its exit
  // status.
  const talvo_test::ChildResult child = talvo_test::runInChild(
      [] {
        functionloadtalvoini_short();
        functionloadtalvoini_short();
        ::_exit(zeichnung.Wall_Width == 0.24f ? 0 : 1);
      },
      60);
  ASSERT_FALSE(child.timedOut) << "the load waits on the FIFO";
  EXPECT_TRUE(child.exited && child.status == 0) << child.status << " " << child.signal;
  const std::string notice = path_ + " ist keine gewöhnliche Datei; es gelten die Voreinstellungen.";
  EXPECT_EQ(talvo_test::occurrences(traced(), notice), 1u) << traced();
  EXPECT_EQ(traced().find("Änderung system.ini"), std::string::npos) << traced();
  // lstat looks at the entry itself: the FIFO must still be there and not have been replaced by a
  // regular file.
  ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  // A link to a readable settings file is not followed.
  std::filesystem::remove(path_);
  std::filesystem::create_symlink(elsewhere, path_);
  // Wider than 0600 on purpose: a load that tightened the rights through the link would change the
  // mode checked at the end.
  ASSERT_EQ(::chmod(elsewhere.c_str(), 0644), 0);
  mark_ = talvo_test::traceMark();
  functionloadtalvoini_short();
  // The file behind the link says 0.365, so 0.24 proves that it was not read.
  EXPECT_FLOAT_EQ(zeichnung.Wall_Width, 0.24f);
  // Expected again although the child has already said it: the child was a process of its own, and
  // this is the first such load in this one.
  EXPECT_NE(traced().find(notice), std::string::npos) << traced();
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(talvo_test::readFile(elsewhere), edited);
  ASSERT_EQ(::stat(elsewhere.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(SettingsFile, VersionIsTrimmedAndUpperCased) {
  functionloadtalvoini_short();
  // Blanks on both sides and a small r: compared as it stands, this would be another version, and
  // the load would replace the file and lose the 0.365 set below.
  editLine("-->Version", "-->Version= 0.94/r04 ");
  editLine("-->Wall_Width", "-->Wall_Width = 0.365000");
  const std::string edited = file();
  mark_ = talvo_test::traceMark();

  functionloadtalvoini_short();
  EXPECT_FLOAT_EQ(zeichnung.Wall_Width, 0.365f);
  EXPECT_EQ(file(), edited);  // read, not rewritten
  EXPECT_EQ(traced().find("Änderung system.ini"), std::string::npos);
}

TEST_F(SettingsFile, PasswordsStayOutOfTheTrace) {
  functionloadtalvoini_short();
  editLine("-->QMSQL_USER_PASSWD", "-->QMSQL_USER_PASSWD = Gj7kQ2secretA");
  editLine("-->EMAIL_PASS", "-->EMAIL_PASS = Zt9mailsecretB");
  editLine("-->Version", "-->Version=0.90/R01");  // forces reading and rewriting
  functionloadtalvoini_short();
  // Needed again, because the load above replaced the file of the older version with the defaults
  // and so dropped the password.
  editLine("-->QMSQL_USER_PASSWD", "-->QMSQL_USER_PASSWD = Gj7kQ2secretA");
  functionloadtalvoini_short();
  // Shows that the password really went through the reader; otherwise its absence from the trace
  // would prove nothing.
  EXPECT_STREQ(talvosys.QMSQL_USER_PASSWD, "Gj7kQ2secretA");
  ASSERT_TRUE(writetalvo_ini(nullptr));
  // The whole trace file is searched, not just the part since the mark, so that loading, rewriting
  // and writing are all covered.
  const std::string log = talvo_test::readFile(getctracefile());
  EXPECT_EQ(log.find("Gj7kQ2secretA"), std::string::npos);
  EXPECT_EQ(log.find("Zt9mailsecretB"), std::string::npos);
}

// A folder the writer cannot write to: reported, the old file kept.
TEST_F(SettingsFile, FailedWriteKeepsTheOldFile) {
  // Rests on permission bits binding the process, which they do not do for root.
  TALVO_BIND_PERMISSIONS();
  functionloadtalvoini_short();
  const std::string before = file();
  // Makes the records differ from the file, so that a write that went through after all would show
  // in the comparison.
  zeichnung.Wall_Width = 0.5f;
  ::chmod(directory_.c_str(), 0500);
  mark_ = talvo_test::traceMark();

  // The file itself is still writable for its owner. The write fails because the folder takes no
  // new entry, so a writer that overwrote the file in place would not pass.
  EXPECT_FALSE(writetalvo_ini(nullptr));
  ::chmod(directory_.c_str(), 0700);
  EXPECT_EQ(file(), before);
  EXPECT_NE(traced().find(path_), std::string::npos);
}

// An existing file that cannot be opened: defaults, reported, not replaced.
TEST_F(SettingsFile, UnreadableFileIsLeftAlone) {
  TALVO_BIND_PERMISSIONS();
  functionloadtalvoini_short();
  editLine("-->Wall_Width", "-->Wall_Width = 0.365000");
  const std::string before = file();
  ::chmod(path_.c_str(), 0200);
  mark_ = talvo_test::traceMark();

  // The mode 0200 allows writing but not reading. The load could therefore replace the file, and
  // the checks below show that it does not.
  EXPECT_EQ(functionloadtalvoini_short(), -1);
  ::chmod(path_.c_str(), 0600);
  EXPECT_FLOAT_EQ(zeichnung.Wall_Width, 0.24f);
  EXPECT_EQ(file(), before);
  EXPECT_NE(traced().find(path_), std::string::npos);
  EXPECT_EQ(traced().find("Änderung system.ini"), std::string::npos);
}

TEST(SettingsReadline, TakesOnlyValueLines) {
  const std::string path = talvo_test::workDir() + "/lines.ini";
  // The first two lines are skipped, one for lack of the marker, the other for lack of "=". The
  // value begins after the first "=", so "  a = b  \r" gives "a = b"; blanks and the line end are
  // trimmed, tabs stay. The marker may stand behind other text, even behind 1500 characters, and
  // the last line needs no newline.
  talvo_test::writeFile(path,
                        "Kommentar = ohne Marke\n"
                        "-->ohne Gleichheitszeichen\n"
                        "-->Key =  a = b  \r\n"
                        "  -->\tTab=\tx\t\n"
                        "--> leer =   \n"
                        "Pfeil --> mitten=drin\n" +
                            std::string(1500, 'x') + "-->K=lang\n"
                        "-->Letzte=z");
  std::FILE* stream = std::fopen(path.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  // The last entry is the call at the end of the file: it returns an empty string, just as the
  // line "leer" does, so the result alone cannot tell the two apart.
  for (const char* expected : {"a = b", "\tx\t", "", "drin", "lang", "z", ""}) {
    SCOPED_TRACE(expected);
    EXPECT_STREQ(SystemReadline(stream), expected);
  }
  std::fclose(stream);
}

}  // namespace
