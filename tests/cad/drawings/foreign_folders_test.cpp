// Tests of a drawing of another user: the folders its settings file names
// (the author's private ones, or ones that are gone) give way to this
// user's own, so that "Neu" and "Speichern" under a name work, while the
// file keeps its author's folders; and a drawing this user may not write is
// offered only to read, or refused with the reason, the drawing in work
// staying open. What is stored is checked from outside, in the files.
#include "drawing_fixture.h"
#include "drawing_work_test.h"
#include "frame_drawing.h"
#include "program_driver.h"
#include "shared_drawing.h"
#include "talvo_test.h"
#include "text_settings.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "layer_records.h"
#include "qm_answers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_vdisk.h"
#include "qm_window_layout.h"
#include "qm_windows.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvo_test::appendAndSave;
using talvo_test::contains;
using talvo_test::expectSavedLines;
using talvo_test::readBytes;

constexpr char kNoAccess[] = "Der Zugriff auf eine Komponente des Verzeichnisnamens";
constexpr char kNoSpaceCheck[] = "Der Plattenplatz kann nicht geprüft werden";

// The folders an author's settings name, below his home `home`.
struct AuthorFolders {
  std::string home;
  std::string at(const char* folder) const { return home + "/.Talvo/" + folder; }
  std::string pro() const { return at("pro"); }
  std::string tmp() const { return at("tmp"); }
  std::string mau() const { return at("mau"); }
  std::string pic() const { return at("pic"); }
};

// The work-directory slots and the folder of the author each names.
struct SlotFolder {
  int slot;
  const char* folder;
};
const SlotFolder kAuthorSlots[] = {
    {WORKDIR_PROJECTS, "pro"},      {WORKDIR_LIBRARY, "tmp"},     {WORKDIR_OPENINGS, "mau"},
    {WORKDIR_OPENINGS_ROOT, "mau"}, {WORKDIR_IMPORT_OUTPUT, "tmp"}, {WORKDIR_DATA_EXCHANGE, "dat"},
    {WORKDIR_AREA_TAKEOFF, "woh"},  {WORKDIR_MAS, "tmp"},         {WORKDIR_RBU, "rbu"},
    {WORKDIR_CUBATURE, "kub"},      {WORKDIR_PICTURES, "pic"},    {WORKDIR_FAX, "fax"},
};

template <std::size_t N>
void put(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// Writes the settings file <dir>/<name>.sss as the author saved it: the
// drawing parameters of this process with every folder the author's. The
// parameters of this process stay as they were.
void writeAuthorsSettings(const std::string& path, const AuthorFolders& author) {
  const auto kept = std::make_unique<DrawingParameters>(zeichnung);
  const HatchParameters hatch = *zeichnung.hatchParameters;
  for (const SlotFolder& s : kAuthorSlots) put(zeichnung.workDirectory[s.slot], author.at(s.folder));
  put(zeichnung.elementDir, author.tmp());
  put(zeichnung.hatchParameters->libraryDir, author.tmp());
  for (char* texture : {zeichnung.skyTextureDir, zeichnung.floorTextureDir,
                        zeichnung.bitmapTextureDir, zeichnung.bumpTextureDir,
                        zeichnung.proceduralBitmapDir, zeichnung.proceduralTextureDir})
    std::snprintf(texture, 1024, "%s", author.at("textur").c_str());
  ASSERT_TRUE(savecadparameter(path.c_str()));
  zeichnung = *kept;
  *zeichnung.hatchParameters = hatch;
}

// The drawing parameters of the settings file at `path`, as they lie on disk.
DrawingParameters storedParameters(const std::string& path) {
  const talvo_test::Bytes bytes = readBytes(path);
  DrawingParameters stored{};
  EXPECT_GE(bytes.size(), kSettingsParametersOffset + kDrawingParametersSize) << path;
  if (bytes.size() >= kSettingsParametersOffset + kDrawingParametersSize)
    decodeRecord(std::span(bytes).subspan(kSettingsParametersOffset, kDrawingParametersSize),
                 stored);
  return stored;
}

// Every author's folder a settings file at `path` names.
void expectAuthorsFolders(const std::string& path, const AuthorFolders& author) {
  const DrawingParameters stored = storedParameters(path);
  for (const SlotFolder& s : kAuthorSlots)
    EXPECT_EQ(std::string(stored.workDirectory[s.slot]), author.at(s.folder)) << s.slot;
  EXPECT_EQ(std::string(stored.elementDir), author.tmp());
  EXPECT_EQ(std::string(stored.skyTextureDir), author.at("textur"));
}

// The author's folders as his settings may name them: his private ones in
// a home this user may not enter, or ones that are gone.
struct AuthorCase {
  const char* what;
  const char* home;  // below the test's folder
  bool made;         // the folders exist (the home then closed to this user)
};
const AuthorCase kAuthorCases[] = {
    {"the author's private folders", "autor", true},
    {"folders that do not exist", "weg", false},
};

// In the CAD frame: the user opens a drawing of another user from a shared
// folder, then "Neu", draws, and "Speichern" under a name in his own
// project folder, as the menu entries run them.
class ForeignFolders : public talvo_test::CadFrameTest {
 protected:
  // Error windows take the keyboard focus: on an X server of its own.
  const talvo_test::PrivateDisplay ownDisplay_;
  talvo_test::PointerLock pointerLock_;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startFrame("fremd", "fremd"));
    TALVO_REQUIRE(talvo_test::installSubstituteFont(talvosys.directory[SYSDIR_USE]),
                  "fonts-liberation (Liberation Sans Narrow)");
    own_ = talvo_test::qmDir("QM_PRO");
    shared_ = dir_ + "/gemeinsam";
    fs::create_directories(shared_);
    put(zeichnung.workDirectory[WORKDIR_PROJECTS], own_);
    short layout = 1;
    setzediefenstergroessen(&layout, 0);
    zeichnung.currentWindow = 1;
    filenew(area_);
  }
  // A one-step command as the menu entry starts it.
  void run(short command) {
    global_KommandoModus = command;
    ASSERT_EQ(new_1command(area_, command, kPhaseStart, 0, 0, 0, 0), -1) << command;
    new_1command(area_, command, kPhaseStep, 0, 0, 0, 0);
    new_1command(area_, command, kPhaseEnd, 0, 0, 0, 0);
    global_KommandoModus = 0;
  }

  std::string own_, shared_;
};

TEST_F(ForeignFolders, NeuAndSaveUnderANameWorkAfterADrawingWhoseFoldersThisUserCannotReach) {
  TALVO_BIND_PERMISSIONS();
  for (const AuthorCase& c : kAuthorCases) {
    SCOPED_TRACE(c.what);
    const AuthorFolders author{dir_ + "/" + c.home};
    const std::string name = std::string("plan ") + c.home;
    const std::string settings = shared_ + "/" + name + ".sss";
    if (c.made) {
      for (const SlotFolder& s : kAuthorSlots) fs::create_directories(author.at(s.folder));
      fs::create_directories(author.at("textur"));
    }
    talvo_test::FixtureDrawing drawing;
    drawing.addLine(talvo_test::lineFrom(0, 0, 1, 1));
    drawing.write(shared_, name);
    ASSERT_NO_FATAL_FAILURE(writeAuthorsSettings(settings, author));
    // As another user's home of mode 0700: this user may not enter it.
    if (c.made) {
      ASSERT_EQ(::chmod(author.home.c_str(), 0), 0);
    }

    // This user opens it, then "Neu", draws three lines, and "Speichern"
    // under the name "meins" in his project folder.
    const std::string mine = std::string("meins ") + c.home;
    const std::size_t mark = talvo_test::traceMark();
    doloadfile(area_, shared_.c_str(), name.c_str(), -1);
    ASSERT_EQ(std::string(talvosys.drawingName), name);
    run(cmd::DrawingNew);
    EXPECT_EQ(std::string(talvosys.drawingName), "neu");
    EXPECT_EQ(std::string(talvosys.drawingDir), own_);
    ASSERT_EQ(appendAndSave(0, 3), "ok");
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer((own_ + "/" + mine).c_str());
    run(cmd::DrawingSave);
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "the chooser was not shown";
    EXPECT_FALSE(contains(said, kNoAccess)) << said;
    EXPECT_FALSE(contains(said, kNoSpaceCheck)) << said;

    // On disk: the new drawing under its name with its three lines, in
    // this user's folder; nothing made where the settings pointed.
    EXPECT_EQ(std::string(talvosys.drawingName), mine);
    EXPECT_EQ(std::string(talvosys.drawingDir), own_);
    vdisk_fflushall();
    expectSavedLines(own_, mine, 3);
    if (!c.made) {
      EXPECT_FALSE(fs::exists(author.home)) << "a folder of the settings was made";
    }

    // The author's settings file keeps his folders, though this user's
    // "Neu" saved it; this user's new drawing names his own.
    expectAuthorsFolders(settings, author);
    EXPECT_EQ(std::string(storedParameters(own_ + "/" + mine + ".sss").workDirectory[WORKDIR_PROJECTS]),
              own_);
    if (!c.made) continue;
    // The author opens it again: his folders stay his.
    ASSERT_EQ(::chmod(author.home.c_str(), 0755), 0);
    doloadfile(area_, shared_.c_str(), name.c_str(), -1);
    ASSERT_EQ(std::string(talvosys.drawingName), name);
    for (const SlotFolder& s : kAuthorSlots)
      EXPECT_EQ(std::string(zeichnung.workDirectory[s.slot]), author.at(s.folder)) << s.slot;
    EXPECT_EQ(std::string(zeichnung.hatchParameters->libraryDir), author.tmp());
  }
}

// Without the frame: the folders replaced in memory, the file written back
// as it was read, a file of another drawing written with this user's own.
class ForeignSettings : public talvo_test::DrawingWorkTest {};

TEST_F(ForeignSettings, ReplacedFoldersAreTheUsersOwnInMemoryAndTheAuthorsInTheirFile) {
  TALVO_BIND_PERMISSIONS();
  const AuthorFolders author{dir_ + "/autor"};
  for (const SlotFolder& s : kAuthorSlots) fs::create_directories(author.at(s.folder));
  writeDrawingWithALine(dir_, "plan");
  const std::string settings = dir_ + "/plan.sss";
  ASSERT_NO_FATAL_FAILURE(writeAuthorsSettings(settings, author));
  ASSERT_EQ(::chmod(author.home.c_str(), 0), 0);

  qmCad_LoadFile(nullptr, dir_.c_str(), "plan", 0, -1, 0);
  ASSERT_EQ(std::string(talvosys.drawingName), "plan");
  struct Own {
    const char* what;
    std::string shown;
    std::string own;
  };
  const Own owns[] = {
      {"QM_PRO", zeichnung.workDirectory[WORKDIR_PROJECTS], talvo_test::qmDir("QM_PRO")},
      {"QM_MAU", zeichnung.workDirectory[WORKDIR_OPENINGS], talvo_test::qmDir("QM_MAU")},
      {"QM_MAU root", zeichnung.workDirectory[WORKDIR_OPENINGS_ROOT], talvo_test::qmDir("QM_MAU")},
      {"QM_PIC", zeichnung.workDirectory[WORKDIR_PICTURES], talvo_test::qmDir("QM_PIC")},
      {"QM_IOU", zeichnung.workDirectory[WORKDIR_IMPORT_OUTPUT], talvo_test::qmDir("QM_IOU")},
      {"elements", zeichnung.elementDir, talvo_test::qmDir("QM_LIB")},
      {"hatch symbols", zeichnung.hatchParameters->libraryDir, talvo_test::qmDir("QM_LIB")},
      {"sky", zeichnung.skyTextureDir, talvo_test::qmDir("QM_QUM") + "/textur/bitmaps"},
      {"procedural", zeichnung.proceduralTextureDir,
       talvo_test::qmDir("QM_QUM") + "/textur/prozedural"},
  };
  for (const Own& o : owns) EXPECT_EQ(o.shown, o.own) << o.what;

  // A folder this user chose meanwhile is his and is saved.
  const std::string chosen = dir_ + "/gewählt";
  fs::create_directories(chosen);
  put(zeichnung.workDirectory[WORKDIR_DATA_EXCHANGE], chosen);
  ASSERT_TRUE(savecadparameter(settings.c_str()));
  const DrawingParameters stored = storedParameters(settings);
  for (const SlotFolder& s : kAuthorSlots) {
    const std::string expected = s.slot == WORKDIR_DATA_EXCHANGE ? chosen : author.at(s.folder);
    EXPECT_EQ(std::string(stored.workDirectory[s.slot]), expected) << s.slot;
  }
  EXPECT_EQ(std::string(zeichnung.workDirectory[WORKDIR_PROJECTS]), talvo_test::qmDir("QM_PRO"))
      << "the save gave the author's folder back to memory";
  // The same settings saved as another drawing's name this user's own.
  ASSERT_TRUE(savecadparameter((dir_ + "/kopie.sss").c_str()));
  EXPECT_EQ(std::string(storedParameters(dir_ + "/kopie.sss").workDirectory[WORKDIR_PROJECTS]),
            talvo_test::qmDir("QM_PRO"));
  ::chmod(author.home.c_str(), 0755);
}

// A drawing this user may not write: offered only to read with the reason
// ("Ja" opens it so, "Nein" leaves it), or refused with the reason when he
// may not read it either. Either way nothing of it is written, and a
// refused or declined one leaves the drawing in work open for writing.
class UnwritableDrawings : public talvo_test::DrawingWorkTest {};

TEST_F(UnwritableDrawings, ADrawingThisUserMayNotWriteIsOfferedOnlyToReadAndARefusalKeepsTheDrawingInWork) {
  TALVO_BIND_PERMISSIONS();
  const std::string locked = dir_ + "/fremd";
  const std::string base = locked + "/plan";
  const std::string folderQuestion = "Sie dürfen im Verzeichnis " + locked +
                                     " nicht schreiben. Wollen Sie die Zeichnung " + base +
                                     " nur zum Lesen öffnen?";
  const std::string filesQuestion = "Sie dürfen die Dateien der Zeichnung " + base +
                                    " nicht ändern. Wollen Sie sie nur zum Lesen öffnen?";
  const std::string unreadable = "Sie dürfen die Dateien der Zeichnung " + base +
                                 " weder ändern noch lesen. Sie wird nicht geöffnet.";
  struct Case {
    const char* what;
    mode_t folder;
    mode_t files;
    int answer;  // 1: none asked
    const std::string& told;
    bool opened;
  };
  const Case cases[] = {
      {"folder without write rights, Ja", 0555, 0644, -1, folderQuestion, true},
      {"folder without write rights, Nein", 0555, 0644, 0, folderQuestion, false},
      {"files without write rights, Ja", 0755, 0444, -1, filesQuestion, true},
      {"files without write rights, Nein", 0755, 0444, 0, filesQuestion, false},
      {"files without read rights", 0755, 0, 1, unreadable, false},
  };
  long mine = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The drawing in work: this user's own, open for writing.
    qmCad_LoadFile(nullptr, project_.c_str(), "meins", 0, -1, 0);
    ASSERT_EQ(std::string(talvosys.drawingName), "meins");
    ASSERT_EQ(appendAndSave(mine, 2), "ok");
    mine += 2;
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0755);
    writeDrawingWithALine(locked, "plan");
    fs::remove(base + ".sss");
    const std::vector<std::string> before = {talvo_test::readFile(base + ".iii"),
                                             talvo_test::readFile(base + ".ddd")};
    for (const char* extension : {".iii", ".ddd"}) ::chmod((base + extension).c_str(), c.files);
    ::chmod(locked.c_str(), c.folder);
    const std::size_t mark = talvo_test::traceMark();
    if (c.answer != 1) qm_QueueAnswer(c.answer);
    // As the chooser "Laden" loads it.
    doloadfile(nullptr, locked.c_str(), "plan", -1);
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_TRUE(contains(said, c.told)) << said;
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    ASSERT_NE(talvosys.indexHandle, nullptr);
    if (c.opened) {
      EXPECT_EQ(std::string(talvosys.drawingName), "plan");
      EXPECT_TRUE(cadfileReadOnly(talvosys.indexHandle));
      EXPECT_EQ(functiongetmaxrecords_lng(), 1);
      // "Neu" from there lies where this user may write.
      filenew(nullptr);
      const std::string neu = c.folder == 0555 ? talvo_test::homeDir() + "/.Talvo/pro" : locked;
      EXPECT_EQ(std::string(talvosys.drawingDir), neu);
      EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
      // Leaving it wrote nothing of it: no settings, no header.
      qmCad_LoadFile(nullptr, project_.c_str(), "meins", 0, -1, 0);
    } else {
      // The user stays in his drawing, open for writing, with its lines.
      EXPECT_EQ(std::string(talvosys.drawingName), "meins");
      EXPECT_EQ(std::string(talvosys.drawingDir), project_);
      EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
    }
    ASSERT_EQ(std::string(talvosys.drawingName), "meins");
    ASSERT_EQ(appendAndSave(mine, 1), "ok");
    mine += 1;
    ::chmod(locked.c_str(), 0755);
    for (const char* extension : {".iii", ".ddd"}) ::chmod((base + extension).c_str(), 0644);
    EXPECT_EQ(talvo_test::readFile(base + ".iii"), before[0]);
    EXPECT_EQ(talvo_test::readFile(base + ".ddd"), before[1]);
    EXPECT_FALSE(fs::exists(base + ".sss")) << "the settings of a drawing open only to read";
    closecadfile();
    expectSavedLines(project_, "meins", mine);
  }
}

}  // namespace
