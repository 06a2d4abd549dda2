// The visualisation dialog and the rendering it starts, on drawings written
// by the entity writers: the dialog's fields bound to its options, the
// option file of each quality, the scene of each mood, a unit box rendered
// by Debian's povray and handed to a recording picture editor, and the
// failures a povray stand-in on PATH and an empty drawing give.
#include "dialog_fields.h"
#include "scene_drawing.h"

#include "derived_views.h"
#include "entity_writers.h"
#include "render_frame.h"

#include "qm_answers.h"
#include "qm_identity.h"
#include "qm_view.h"

#include <Xm/ToggleB.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace visual_dialog_test {

namespace fs = std::filesystem;

// Builds small drawings, sets the options in ro, calls VisualDialog_CB and checks what it leaves:
// the option file, the .lum scene, the picture, the windows in the trace and the editor's record.
// Windows take answers queued beforehand, so a leftover answer means that no window came up, and
// an empty queue that the expected ones did. Two tests need the real povray; others put a shell
// script before it on PATH. PATH, ro, Frame and global_argv_display outlive a test, so the fixture
// resets them.
std::string texture(const std::string& name) { return name + ",0,1,1,0,0,0,0,0,0,0,0,0,0,0"; }

// Each test starts with an editor script below qum_ and may move PATH, tmp_ and qum_. The path
// helpers work out their result at every call, so they follow such a move.
class VisualDialog : public talvo_test::SceneDrawingTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SceneDrawingTest::SetUp());
    // Sky and ground left out, unless a test asks for them: the fixture's
    // system folder has no scenery images.
    ro = VisualOptions{};
    ro.background = ro.ground = 0;
    // Kept as a copy, because later setenv calls may change the text that getenv points to.
    path_ = std::getenv("PATH");
    installEditor();
  }
  // A picture editor in the system folder that records its arguments.
  void installEditor() const {
    fs::create_directories(qum_ + "/bin");
    // The arguments go one per line into a .part file that is then renamed, so a waiting test
    // finds either no record or a whole one, never half of it.
    talvo_test::writeFile(qum_ + "/bin/start_bitmapedit",
                          "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" + editorRecord() +
                              ".part'\nmv '" + editorRecord() + ".part' '" + editorRecord() +
                              "'\n");
    chmod((qum_ + "/bin/start_bitmapedit").c_str(), 0755);
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    // The pointer may lead into a string local to the test that has just ended, so it must not
    // stay set for the next one.
    global_argv_display = nullptr;
    renderFrameClear();
    SceneDrawingTest::TearDown();
  }

  std::string editorRecord() const { return dir_ + "/editor.txt"; }
  std::string picture() const { return tmp_ + "/tmpp.ppm"; }
  std::string options() const { return talvo_test::readFile(tmp_ + "/tessarin.def"); }
  // A povray on PATH that runs the shell text (and records its start).
  void povrayStandIn(const std::string& body) {
    const std::string bin = dir_ + "/bin";
    fs::create_directories(bin);
    talvo_test::writeFile(bin + "/povray",
                          "#!/bin/sh\necho started >> '" + dir_ + "/povray.txt'\n" + body + "\n");
    chmod((bin + "/povray").c_str(), 0755);
    // The script's folder comes before /usr/bin and /bin, so it wins over an installed povray
    // while the shell's commands are still found. Each start adds a line to povray.txt, so a
    // missing povray.txt proves that the script never ran.
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  }
  // Gives the number of the first set button counted from 1, as the options in ro are, or 0 when
  // none is set. count must not exceed the number of buttons in the field.
  static int shownChoice(ViewRecord* view, int field, int count) {
    for (int i = 0; i < count; ++i)
      if (XmToggleButtonGetState(view->fields[field]->itemWidgets[i])) return i + 1;
    return 0;
  }
  static std::vector<std::string> linesStartingWith(const std::string& text, const char* start) {
    std::vector<std::string> found;
    for (const std::string& line : talvo_test::linesOf(text))
      if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
  }

  std::string path_;
};

TEST_F(VisualDialog, TheFreshDialogShowsItsDefaultsAndStoresWhatIsChosen) {
  // Undoes the ground and sky that SetUp switched off, since the dialog is expected to show the
  // plain defaults.
  ro = VisualOptions{};
  Widget shell = qmVw_VisualDialog(shell_, nullptr, nullptr);
  ASSERT_NE(shell, nullptr);
  ViewRecord* view = dialog_fields::viewOf(shell);
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view->title, "Visualisierungseinstellungen");
  EXPECT_EQ(shownChoice(view, 0, 9), 4) << "800x600";
  EXPECT_EQ(shownChoice(view, 1, 5), 3) << "Präsentation";
  EXPECT_EQ(shownChoice(view, 2, 4), 1) << "Sonniger Tag";
  // Fokus, Film, Halo, Kameralicht, Weitwinkel, Perspektive, Boden, Hintergrund:
  // ground and sky are on at first, so that a plain building is seen.
  std::vector<bool> toggles;
  for (int i = 0; i < 8; ++i) toggles.push_back(XmToggleButtonGetState(view->fields[3]->itemWidgets[i]));
  EXPECT_EQ(toggles, (std::vector<bool>{false, false, false, true, false, true, true, true}));

  // The last True makes Motif call the button's value-changed callbacks, as a click would; without
  // it the button would change but ro would not follow. Buttons count from 0 and these options
  // from 1: button 0 gives resolution 1, and button 3 of the mood field gives mood 4.
  XmToggleButtonSetState(view->fields[0]->itemWidgets[0], True, True);
  XmToggleButtonSetState(view->fields[2]->itemWidgets[3], True, True);
  XmToggleButtonSetState(view->fields[3]->itemWidgets[5], False, True);
  XmToggleButtonSetState(view->fields[3]->itemWidgets[1], True, True);
  EXPECT_EQ(ro.resolution, 1);
  EXPECT_EQ(ro.mood, 4);
  EXPECT_EQ(ro.perspective, 0);
  EXPECT_EQ(ro.film, 1);
  EXPECT_EQ(ro.cameraLight, 1);
  EXPECT_EQ(qmVw_VisualDialog(shell_, nullptr, nullptr), shell) << "built once";
}

TEST_F(VisualDialog, EachQualityWritesItsLinesIntoTheOptionFile) {
  box(0, 0, 0, 1, 1, 1);
  povrayStandIn("exit 1");
  struct Case {
    std::int16_t quality;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {1, {"+q2", "+R1"}},
      {2, {"+q5", "+R1"}},
      {3, {"+q9", "+R1"}},
      {4, {"+q9", "+R1"}},  // "Litho Qualität" as "Präsentation"
      {5, {"+q9", "+a0.3", "+R2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    ro.quality = c.quality;
    qm_QueueAnswer(-1);  // the stand-in's failure is reported
    VisualDialog_CB(shell_);
    const std::string text = options();
    // Lines are collected as +q, then +a, then +R, so the expected lists follow this order and not
    // that of the file.
    std::vector<std::string> quality = linesStartingWith(text, "+q");
    for (const std::string& line : linesStartingWith(text, "+a")) quality.push_back(line);
    for (const std::string& line : linesStartingWith(text, "+R")) quality.push_back(line);
    EXPECT_EQ(quality, c.lines) << text;
    EXPECT_EQ(linesStartingWith(text, "+w"), (std::vector<std::string>{"+w800"}));
    EXPECT_EQ(linesStartingWith(text, "+h"), (std::vector<std::string>{"+h600"}));
    EXPECT_EQ(linesStartingWith(text, "-GA"), (std::vector<std::string>{"-GA"}));
    EXPECT_EQ(text.find("Final_Frame"), std::string::npos);
    EXPECT_EQ(text.find("+QR"), std::string::npos);
    EXPECT_EQ(linesStartingWith(text, "+i"),
              (std::vector<std::string>{"+i\"" + tmp_ + "/plan.lum\""}));
    EXPECT_EQ(linesStartingWith(text, "+o"),
              (std::vector<std::string>{"+o\"" + tmp_ + "/tmpp.ppm\""}));
  }
}

TEST_F(VisualDialog, EachMoodSetsLightFogAndBackgroundAroundTheDrawing) {
  box(0, 0, 0, 20, 10, 5);
  povrayStandIn("exit 1");
  struct Case {
    std::int16_t mood;
    const char* ambient;
    const char* fog;  // "" none
    const char* background;
  };
  const Case cases[] = {
      {1, "rgb<0.60, 0.60, 0.60>", "", "background {color White}"},
      {2, "rgb<0.40, 0.40, 0.40>",
       "fog {fog_type 1 color White filter 0.05 distance 198.000 turbulence 0.5}",
       "background {color White}"},
      {3, "rgb<0.40, 0.40, 0.40>", "", "background {color White}"},
      {4, "rgb<0.50, 0.50, 0.50>",
       "fog {fog_type 1 color Black filter 0.05 distance 198.000 turbulence 0.5}",
       "background {color Black}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mood);
    ro.mood = c.mood;
    qm_QueueAnswer(-1);  // the stand-in's failure is reported
    VisualDialog_CB(shell_);
    const std::string scene = talvo_test::readFile(tmp_ + "/plan.lum");
    const std::vector<std::string> lines = talvo_test::linesOf(scene);
    const auto has = [&](const std::string& line) {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(std::string("global_settings {ambient_light ") + c.ambient + "}")) << scene;
    // The middle of the box is (10, 5, 2.5). The scene takes the height as its second coordinate,
    // so the eye at (-10, -15, 12.5) is written as <-10, 12.5, -15>.
    EXPECT_TRUE(has("\tlocation <-10.000,12.500,-15.000>")) << "(cx - 20, cy - 20, cz + 10)";
    EXPECT_TRUE(has("\tlook_at <10.000,2.500,5.000>"));
    EXPECT_EQ(linesStartingWith(scene, "fog {").size(), c.fog[0] != '\0' ? 1U : 0U);
    if (c.fog[0] != '\0') {
      EXPECT_TRUE(has(c.fog)) << scene;
    }
    EXPECT_TRUE(has(c.background));
  }
}

TEST_F(VisualDialog, ATexturedUnitBoxIsRenderedAndOpenedInTheEditor) {
  // The texture table holds the materials of the include files.
  talvo_test::writeFile(qum_ + "/textur/include/talvotxt.inc",
                        "#include \"colors.inc\"\n#include \"a.inc\"\n"
                        "#declare Glanz = finish { phong 0.3 phong_size 40 }\n");
  // Reached only through the include line in talvotxt.inc, so finding Holz shows that the table
  // follows includes. Leer is declared as a number and not as a material, so it must not be found.
  talvo_test::writeFile(qum_ + "/textur/include/a.inc",
                        "#declare Holz = material {texture {pigment {color rgb <0.6, 0.4, 0.2>}}}\n"
                        "#declare Leer = 1;\n");
  fs::create_directories(qum_ + "/textur/bitmaps/holz");
  ASSERT_EQ(_qmCad_GetTextureParameter(), 1);
  ASSERT_NE(_qmCad_GetTexture("Holz"), nullptr);
  EXPECT_EQ(_qmCad_GetTexture("Leer"), nullptr);

  box(0, 0, 0, 1, 1, 1, "txt=" + texture("Holz") + ";");
  std::string display = std::getenv("DISPLAY");
  // Points into display, which has to live until the dialog has passed it on to the editor.
  global_argv_display = display.data();
  ro.resolution = 1;
  ro.quality = 1;
  // An old picture of the same name must be replaced; if it stayed, the header check below would
  // fail on it.
  talvo_test::writeFile(picture(), "alt");
  qm_QueueAnswer(-1);  // would close an error window
  VisualDialog_CB(shell_);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1") << "an error was reported";

  const std::string scene = talvo_test::readFile(tmp_ + "/plan.lum");
  EXPECT_EQ(talvo_test::occurrences(scene, " material{Holz }}"), 12U) << scene;
  const std::string ppm = talvo_test::readFile(picture());
  // Resolution 1 stands for 160 by 100, and P6 with 255 is a binary colour picture of one byte per
  // channel.
  EXPECT_EQ(talvo_test::pnmHeader(ppm), "P6 160 100 255")
      << traced() << talvo_test::readFile(tmp_ + "/povray.log");
  // The editor runs on its own, so its record has to be waited for. The picture is the first
  // argument, and the display follows because global_argv_display is set.
  EXPECT_EQ(talvo_test::waitForRecord(editorRecord()),
            picture() + "\n-display\n" + display + "\n")
      << "the picture editor was not started";
  int objects = 0;
  for (const FrameObject* o = Frame.objects; o != nullptr && objects < 100; o = o->next) ++objects;
  EXPECT_EQ(objects, 12) << "the walk-through gets the box";
}

// A drawing named with a blank, umlauts and ß, or with double quotes, in a
// temporary folder and with a system folder below folders named so too:
// POV-Ray ends a file name at its first byte outside ASCII and cannot take
// a double quote in one, yet the scene, the folders of its materials'
// include files and the picture reach it whole; the box is rendered and
// the picture opened.
TEST_F(VisualDialog, NamesWithABlankUmlautsSharpSOrQuotesReachTheRendererWhole) {
  const struct {
    const char* what;
    const char* folder;
    const char* system;
    const char* images;
    const char* drawing;
  } kCases[] = {
      {"a blank, umlauts and ß", "Büro Süß", "Stämme ß", "Eiche ö", "Garage Süd ß 1"},
      {"double quotes in the drawing's name", "Werkstatt", "System", "Eiche",
       "-Garage \"Nord\" 'ä'"},
      {"double quotes beside umlauts", "Büro \"Süd\"", "Stämme \"ß\"", "Eiche \"ö\"",
       "-Garage \"Nord\" 'ä'"},
      {"double quotes alone", "Buero \"A\"", "Staemme \"B\"", "Eiche \"C\"", "Garage \"Nord\""},
  };
  int drawing = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string folder = dir_ + "/" + c.folder;
    // Both members must be moved before useSceneFolders and installEditor, which work with the new
    // values; the editor script has to exist again below each new qum_.
    tmp_ = folder + "/tmp";
    qum_ = folder + "/" + c.system;
    talvo_test::useSceneFolders(tmp_, qum_, {});
    installEditor();
    talvo_test::writeFile(qum_ + "/textur/include/talvotxt.inc",
                          "#include \"colors.inc\"\n#include \"hoelzer.inc\"\n");
    talvo_test::writeFile(
        qum_ + "/textur/include/hoelzer.inc",
        "#declare Holz = material {texture {pigment {color rgb <0.6, 0.4, 0.2>}}}\n");
    fs::create_directories(qum_ + "/textur/bitmaps/" + c.images);
    // The table read from the folder used before must be closed, or Holz could be found there and
    // the new include folder would go untested.
    _qmCad_CloseTextureParameter();
    ASSERT_EQ(_qmCad_GetTextureParameter(), 1);
    ASSERT_NE(_qmCad_GetTexture("Holz"), nullptr);
    // This name, and not that of the drawing file, becomes the name of the scene. The file itself
    // is simply plan1, plan2 and so on, so the blanks and quotes enter through this field and the
    // folders.
    std::snprintf(talvosys.drawingName, sizeof talvosys.drawingName, "%s", c.drawing);

    closecadfile();
    ASSERT_NO_FATAL_FAILURE(open("plan" + std::to_string(++drawing)));
    first_ = true;
    box(0, 0, 0, 1, 1, 1, "txt=" + texture("Holz") + ";");
    ro.resolution = 1;
    ro.quality = 1;
    // The record's path is the same in each case, so one left from the case before would pass for
    // this one.
    fs::remove(editorRecord());
    qm_QueueAnswer(-1);  // would close an error window
    VisualDialog_CB(shell_);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1") << "an error was reported";

    const std::string scene = tmp_ + "/" + c.drawing + ".lum";
    EXPECT_EQ(talvo_test::occurrences(talvo_test::readFile(scene), " material{Holz }}"), 12U);
    EXPECT_EQ(linesStartingWith(options(), "+i"),
              (std::vector<std::string>{"+i\"" + scene + "\""}));
    EXPECT_EQ(talvo_test::pnmHeader(talvo_test::readFile(picture())), "P6 160 100 255")
        << traced() << talvo_test::readFile(tmp_ + "/povray.log");
    EXPECT_EQ(talvo_test::waitForRecord(editorRecord()), picture() + "\n")
        << "the picture editor was not started";
    for (const auto& entry : fs::directory_iterator(tmp_))
      EXPECT_FALSE(entry.is_directory())
          << "the renderer's private folder is left: " << entry.path();
  }
}

TEST_F(VisualDialog, AFailedRenderSaysSoLeavesNoPictureAndOpensNothing) {
  box(0, 0, 0, 1, 1, 1);
  struct Case {
    const char* what;
    std::string povray;  // shell text of the stand-in; "" none on PATH
  };
  const Case cases[] = {
      {"povray fails", "exit 1"},
      {"povray leaves no picture", "exit 0"},
      {"no povray", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.povray.empty()) {
      fs::create_directories(dir_ + "/empty");
      setenv("PATH", (dir_ + "/empty").c_str(), 1);
    } else {
      povrayStandIn(c.povray);
    }
    talvo_test::writeFile(picture(), "alt");
    const std::size_t mark = talvo_test::traceMark();
    qm_QueueAnswer(-1);  // the error window
    VisualDialog_CB(shell_);
    const std::string traced = talvo_test::traceSince(mark);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "the error window was not shown";
    EXPECT_NE(traced.find("Das Bild kann nicht berechnet werden."), std::string::npos) << traced;
    EXPECT_NE(traced.find("Gegebenenfalls ist Ihre aktuelle Zeichnung fehlerhaft."),
              std::string::npos);
    EXPECT_EQ(traced.find("Ihre Zeichnung ist leer."), std::string::npos);
    EXPECT_FALSE(fs::exists(picture()));
    EXPECT_EQ(qmCad_RenderModel2File(shell_, tmp_.c_str(), "tmpp", 1), 0);
  }
  EXPECT_FALSE(fs::exists(editorRecord())) << "no editor started";
}

TEST_F(VisualDialog, AnEmptySceneShowsTheEmptyDrawingWindow) {
  // This script would report success, but it would also write povray.txt; the missing record
  // proves that the empty scene ends the run before the renderer is started.
  povrayStandIn("exit 0");
  // One plain line: the drawing has an entry but no surface for the scene.
  ASSERT_NE(functionaddnewline_lng(0, 0, 0, 1, 1, 0, kLayer, "black", "", 1, 1, 1, ""), 0);
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(-1);  // the information window
  VisualDialog_CB(shell_);
  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "the information window was not shown";
  EXPECT_NE(traced.find("System: Ihre Zeichnung ist leer.: Ihre Zeichnung hat keinen Eintrag, der "
                        "von der Visualisierung verwendet werden kann."),
            std::string::npos)
      << traced;
  EXPECT_EQ(traced.find("Das Bild kann nicht berechnet werden."), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ + "/povray.txt")) << "nothing to render";
  EXPECT_FALSE(fs::exists(editorRecord()));
}

TEST_F(VisualDialog, AMissingSkyOrGroundImageIsReportedAndTheRenderGoesOn) {
  box(0, 0, 0, 1, 1, 1);
  povrayStandIn("exit 1");
  ro.background = 1;
  ro.ground = 1;
  const std::string scenery = qum_ + "/textur/bitmaps/szene";
  const std::size_t mark = talvo_test::traceMark();
  // One window for the sky image, one for the ground image and one for the failing renderer; the
  // empty queue afterwards shows that all three came up.
  for (int window = 0; window < 3; ++window) qm_QueueAnswer(-1);  // two images, the failure
  VisualDialog_CB(shell_);
  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  for (const char* image : {"default_background", "default_ground"})
    EXPECT_NE(traced.find("Die Textur '" + scenery + "/" + image + ".png'"),
              std::string::npos)
        << image << "\n" << traced;
  EXPECT_TRUE(fs::exists(dir_ + "/povray.txt")) << "the render went on";

  // The shipped images make sky and ground.
  fs::create_directories(scenery);
  for (const char* image : {"default_background.png", "default_ground.png"})
    fs::copy_file(std::string(TALVO_SOURCE_DIR) + "/share/textur/bitmaps/szene/" + image,
                  scenery + "/" + image);
  qm_QueueAnswer(-1);  // the failure only
  VisualDialog_CB(shell_);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_STREQ(modell.skyName, "default_background");
  EXPECT_EQ(modell.skyScale, 100);
  EXPECT_STREQ(modell.groundName, "default_ground");
}

TEST_F(VisualDialog, ThePictureComesBackInABufferOfItsOwn) {
  box(0, 0, 0, 1, 1, 1);
  // 4 by 2 points of 3 bytes make the 24 bytes of x; with 11 bytes of header the whole picture is
  // 35 bytes long.
  qmCad_SetRenderResolution(4, 2);
  const std::string ppm = "P6\n4 2\n255\n" + std::string(24, 'x');
  povrayStandIn("printf 'P6\\n4 2\\n255\\nxxxxxxxxxxxxxxxxxxxxxxxx' > '" + picture() + "'");
  char* buffer = nullptr;
  long length = -1;
  ASSERT_EQ(qmCad_RenderModel(shell_, &buffer, &length, 1), 1) << traced();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), ppm);
  // The buffer is one byte larger than length says: a closing zero follows the picture and is not
  // counted.
  EXPECT_EQ(buffer[length], '\0');
  std::free(buffer);

  povrayStandIn("exit 1");
  // A value other than null that is never followed; it shows that a failed render sets the pointer
  // to null itself.
  buffer = reinterpret_cast<char*>(1);
  EXPECT_EQ(qmCad_RenderModel(shell_, &buffer, &length, 1), 0);
  EXPECT_EQ(buffer, nullptr);
}

}  // namespace visual_dialog_test
