// Pictures through the real outside programs: netpbm conversions, material
// previews rendered by Debian's povray 3.7, and grabs of the drawing area
// on the test display. A PATH without "sed" or "povray" is a folder of
// links to everything else of /usr/bin; a logging wrapper counts renders.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_images.h"
#include "qm_process.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"
#include "qm_windows.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the converters, the material previews and the window grab with real outside programs, and
// judges them by return values, files left behind and trace lines. The base fixture points the
// system directories at private folders and restores PATH after each test. The preview fixture
// builds on it with include files and a wrapper that logs renders. Tests take a program away by
// swapping PATH, and the helpers read results back through pnmfile or the header of an XPM. PATH,
// the directory table and the trace belong to the whole process, so the fixture has to prepare
// them before anything is converted.
std::string work(const std::string& name) { return talvo_test::workDir() + "/" + name; }

// A binary PPM of width x height whose left half is red, right half blue.
void writePpm(const std::string& path, int width, int height) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << ' ' << height << "\n255\n";
  // The pixels contain zero bytes, so they are written with a fixed length of three and not as C
  // strings.
  const char red[3] = {'\xff', 0, 0};
  const char blue[3] = {0, 0, '\xff'};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.write(x < width / 2 ? red : blue, 3);
}

// What "pnmfile" says of a picture fed to it through `toPnm` (empty: the
// file itself).
std::string describe(const std::string& file, const std::string& toPnm = "") {
  const std::string described = work("described.pnm");
  std::vector<std::vector<std::string>> stages;
  if (!toPnm.empty()) stages.push_back({toPnm});
  // The closing cat gives the pipeline a stage even when no converter is named, so both uses share
  // one way of filling the described file.
  stages.push_back({"cat"});
  qm_LaunchPipeline(stages, described.c_str(), file.c_str());
  const QmProcessResult result = qm_LaunchProgram({"pnmfile", described});
  // No output gives an empty text, so a caller's search for the size fails as a normal test
  // failure.
  return result.lines.empty() ? "" : result.lines.front();
}

// The "width height colours chars" line of an XPM file.
std::vector<int> xpmValues(const std::string& file) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // Comment and declaration lines do not begin with a quote, so the first line that does is the
    // values line. For "4 2 2 1" the leading quote is cut off and 4, 2, 2 and 1 are read, stopping
    // before the closing quote.
    if (line.empty() || line[0] != '"') continue;
    std::istringstream values(line.substr(1));
    // The result has four entries as soon as a quoted line is found. A size of four therefore
    // proves that line, not that every number in it could be read.
    std::vector<int> numbers(4, -1);
    for (int& n : numbers) values >> n;
    return numbers;
  }
  return {};
}

// Every program of /usr/bin but `missing`, as links in a folder of its own.
std::string pathWithout(const std::string& missing) {
  const std::string folder = talvo_test::tempRoot() + "/ohne-" + missing;
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator("/usr/bin")) {
    if (entry.path().filename() == missing) continue;
    // The overload with an error code does not throw, so a link that already exists from an
    // earlier call does not end the test.
    std::error_code ignored;
    fs::create_symlink(entry.path(), folder + "/" + entry.path().filename().string(), ignored);
  }
  return folder;
}

class ImageConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    modul_init_mode = 3;
    tmp_ = talvo_test::homeDir() + "/.Talvo/tmp";
    fs::create_directories(tmp_);
    setDirectory(SYSDIR_QUM, talvo_test::qmDir("QM_QUM"));
    setDirectory(SYSDIR_TMP, tmp_);
    // Copied into a string, because the pointer from getenv may no longer hold after the tests
    // call setenv.
    path_ = std::getenv("PATH");
  }
  // Also undoes the wrapper folder that the derived fixture puts in front, since the saved value
  // is the one from before that.
  void TearDown() override { setenv("PATH", path_.c_str(), 1); }

  static void setDirectory(SystemDirectory slot, const std::string& value) {
    std::snprintf(talvosys.directory[slot], sizeof talvosys.directory[slot], "%s", value.c_str());
  }
  // The private tmp folder holds nothing a conversion or render left.
  void expectTmpEmpty() {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp_))
      left.push_back(entry.path().filename().string());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(left.empty()) << left.front();
  }

  std::string tmp_;
  std::string path_;
};

TEST_F(ImageConversion, ConvertersScaleQuantiseAndWhitenTransparency) {
  const std::string ppm = work("bild.ppm");
  // Blanks, quotes and a command substitution in the name show whether it reaches the programs as
  // plain text. If a shell expanded it, a file "x" would appear, which is checked below.
  const std::string png = work("bild mit 'Leerzeichen' $(touch x).png");
  writePpm(ppm, 64, 32);
  ASSERT_EQ(qm_PPMFile2NewPNG(ppm.c_str(), png.c_str()), 1);
  EXPECT_NE(describe(png, "pngtopnm").find("64 by 32"), std::string::npos);
  EXPECT_FALSE(talvo_test::fileExists("x"));

  const std::string xpm = work("klein.xpm");
  ASSERT_EQ(qm_ScalePngFile2NewXpm(png.c_str(), xpm.c_str(), 16, 16), 1);
  // The box of 16 x 16 is a limit, not the final size. 64 x 32 keeps its ratio of two to one and
  // becomes 16 x 8.
  const std::vector<int> values = xpmValues(xpm);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], 16);
  EXPECT_EQ(values[1], 8);
  EXPECT_LE(values[2], 32);

  // Transparent pixels become white; the picture is scaled to fit.
  const std::string transparent = work("transparent.xpm");
  talvo_test::writeFile(transparent,
                        "/* XPM */\nstatic char *t[] = {\n\"4 2 2 1\",\n\". c None\",\n"
                        "\"# c #000000\",\n\"..##\",\n\"..##\"\n};\n");
  const std::string whitened = work("weiss.png");
  // The 4 x 2 picture is enlarged by two to 8 x 4, since the width reaches the box first.
  ASSERT_EQ(qm_ScaleXpmFile2NewPng(transparent.c_str(), whitened.c_str(), 8, 8), 1);
  const std::string pnm = work("weiss.pnm");
  qm_LaunchPipeline({{"pngtopnm"}, {"pnmtoplainpnm"}}, pnm.c_str(), whitened.c_str());
  // The plain form has its samples as text, so they can be read with >>. Should the picture be
  // grey with one sample per pixel, the three numbers are the first three pixels, which also lie
  // in the transparent left half, four pixels wide.
  std::istringstream plain(talvo_test::readFile(pnm));
  std::string magic;
  int width = 0, height = 0, maxval = 0, r = 0, g = 0, b = 0;
  plain >> magic >> width >> height >> maxval >> r >> g >> b;
  EXPECT_EQ(width, 8);
  EXPECT_EQ(height, 4);
  // White is compared with the picture's own maximum, so the check does not depend on the number
  // of bits per sample.
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{maxval, maxval, maxval}));

  const std::string copy = work("kopie.xpm");
  ASSERT_EQ(qm_ScaleXpmFile2Newone(transparent.c_str(), copy.c_str(), 2, 2), 1);
  EXPECT_EQ(xpmValues(copy)[0], 2);
  // This function returns a status, so 0 means success here, while the scaling converters return 1
  // for it.
  EXPECT_EQ(qm_ReduceXpmColorsAndDepth(copy.c_str(), work("reduziert.xpm").c_str(), 2, 0), 0);
  // A stage that fails gives its status; the converters report it as 0.
  EXPECT_NE(qm_ReduceXpmColorsAndDepth(ppm.c_str(), work("falsch.xpm").c_str(), 2, 0), 0);
  // A PPM is handed over as a PNG on purpose, so that the reading stage fails.
  EXPECT_EQ(qm_ScalePngFile2NewXpm(ppm.c_str(), work("falsch2.xpm").c_str(), 8, 8), 0);
  EXPECT_FALSE(talvo_test::fileExists(work("falsch.xpm"))) << "no half-made picture stays";
  EXPECT_FALSE(talvo_test::fileExists(work("falsch2.xpm")));
  expectTmpEmpty();
}

TEST_F(ImageConversion, WithoutSedNoConverterStarts) {
  const std::string ppm = work("bild.ppm");
  writePpm(ppm, 4, 4);
  const std::string xpm = work("bild.xpm");
  talvo_test::writeFile(xpm, "/* XPM */\nstatic char *t[] = {\n\"1 1 1 1\",\n\". c #000000\",\n\".\"\n};\n");
  setenv("PATH", pathWithout("sed").c_str(), 1);
  // Taken before the first call, so that only trace lines of these five conversions are counted.
  const std::size_t mark = talvo_test::traceMark();
  const std::string target = work("ziel");
  EXPECT_EQ(qm_PPMFile2NewPNG(ppm.c_str(), target.c_str()), 0);
  EXPECT_EQ(qm_ScaleJpgFile2NewXpm(ppm.c_str(), target.c_str(), 2, 2), 0);
  EXPECT_EQ(qm_ScalePngFile2NewXpm(ppm.c_str(), target.c_str(), 2, 2), 0);
  EXPECT_EQ(qm_ScaleXpmFile2NewPng(xpm.c_str(), target.c_str(), 2, 2), 0);
  EXPECT_EQ(qm_ScaleXpmFile2Newone(xpm.c_str(), target.c_str(), 2, 2), 0);
  EXPECT_FALSE(talvo_test::fileExists(target));
  // Five calls leave one message, so the missing program is reported once and not per call. The
  // return values alone would prove less, as the PPM given as a JPEG or PNG would fail anyway.
  EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark), "sed wird nicht gefunden"), 1u);
}

class TexturePreviews : public ImageConversion {
 protected:
  void SetUp() override {
    // The base setup comes first, because it saves the PATH that is extended below.
    ImageConversion::SetUp();
    includes_ = talvo_test::qmDir("QM_QUM") + "/textur/include";
    previews_ = talvo_test::qmDir("QM_QUM") + "/textur/prozedural";
    fs::create_directories(includes_);
    // A wrapper that logs each render before it runs the real renderer.
    const std::string bin = talvo_test::tempRoot() + "/wrapper";
    fs::create_directories(bin);
    // The wrapper calls the renderer by its full path, as a search through PATH would find the
    // wrapper again. With exec the renderer's exit status goes straight back to the caller, and
    // "$@" keeps arguments with blanks whole.
    talvo_test::writeFile(bin + "/povray", "#!/bin/sh\necho render >> '" + renderLog() +
                                               "'\nexec /usr/bin/povray \"$@\"\n");
    chmod((bin + "/povray").c_str(), 0755);
    // The wrapper's folder stands in front, so its povray is found before the real one.
    setenv("PATH", (bin + ":" + path_).c_str(), 1);
  }
  std::string renderLog() const { return talvo_test::workDir() + "/renders.log"; }
  // The log exists only after the first render, so a missing file counts as zero.
  std::size_t renders() const {
    return talvo_test::occurrences(talvo_test::fileExists(renderLog())
                                       ? talvo_test::readFile(renderLog())
                                       : "",
                                   "render");
  }
  void include(const std::string& name, const std::string& text) {
    talvo_test::writeFile(includes_ + "/" + name, text);
  }

  std::string includes_;
  std::string previews_;
};

TEST_F(TexturePreviews, EveryDeclaredMaterialGetsOnePreviewOnce) {
  // This scene file pulls in the two others. A preview goes into a folder named after the include
  // file, under the material's name: Rot from a.inc becomes a/Rot.png. Rot has its material on the
  // following line and Gold on the same one, so both spellings are covered, while Leer declares a
  // texture and gets no preview.
  include("talvotxt.inc", "#include \"colors.inc\"\n#include \"a.inc\"\n#include \"b.inc\"\n");
  include("a.inc", "#declare Rot =\nmaterial { texture { pigment { color Red } } }\n");
  include("b.inc",
          "#declare Gold = material { texture { pigment { color Gold } } }\n"
          "#declare Leer =\n\ttexture { pigment { color Blue } }\n");
  // Names the renderer would not take (the scene never includes this file).
  include("d.inc", "// fehlerhaft\n\n#declare Bad\"Name = material { texture { pigment { color Red } } }\n"
                   "#declare X;} = material { texture { pigment { color Red } } }\n");
  const std::size_t mark = talvo_test::traceMark();
  check4prozeduralpreview(nullptr);
  for (const char* preview : {"/a/Rot.png", "/b/Gold.png"})
    EXPECT_NE(describe(previews_ + preview, "pngtopnm").find("80 by 60"), std::string::npos)
        << preview;
  EXPECT_FALSE(talvo_test::fileExists(previews_ + "/b/Leer.png"));
  // One render each for Rot and Gold; the texture and the two unusable names must not have started
  // the renderer.
  EXPECT_EQ(renders(), 2u);
  const std::string traced = talvo_test::traceSince(mark);
  EXPECT_EQ(talvo_test::occurrences(traced,
                                    "Es werden die Vorschaubilder für alle Texturen initialisiert."),
            1u);
  EXPECT_TRUE(talvo_test::contains(traced, includes_ + "/d.inc:3")) << traced;
  EXPECT_TRUE(talvo_test::contains(traced, includes_ + "/d.inc:4")) << traced;
  expectTmpEmpty();

  check4prozeduralpreview(nullptr);
  EXPECT_EQ(renders(), 2u) << "existing previews are not rendered again";

  // A failed render (the material is declared nowhere) leaves no preview.
  EXPECT_EQ(genxpmpreview4pov(nullptr, (previews_ + "/c").c_str(), "Kaputt"), 0);
  EXPECT_FALSE(talvo_test::fileExists(previews_ + "/c/Kaputt.png"));
  expectTmpEmpty();
}

TEST_F(TexturePreviews, ShippedIncludeFilesRender) {
  for (const char* name : {"talvotxt.inc", "talvo_materialien.inc"})
    fs::copy_file(std::string(TALVO_SOURCE_DIR) + "/share/textur/include/" + name,
                  includes_ + "/" + name);
  check4prozeduralpreview(nullptr);
  // One known material stands for the shipped set; its folder again takes the name of the include
  // file without the ending.
  EXPECT_NE(describe(previews_ + "/talvo_materialien/Talvo_Putz_Weiss.png", "pngtopnm")
                .find("80 by 60"),
            std::string::npos);
}

TEST_F(TexturePreviews, WithoutPovrayNothingIsRendered) {
  include("talvotxt.inc", "#include \"colors.inc\"\n#include \"a.inc\"\n");
  include("a.inc", "#declare Rot = material { texture { pigment { color Red } } }\n"
                   "#declare Gruen = material { texture { pigment { color Green } } }\n");
  // A picture left by an earlier run is never taken for a preview.
  writePpm(tmp_ + "/preview.ppm", 80, 60);
  // This replaces the whole PATH, including the wrapper's folder. Left in place, the wrapper would
  // still be found as povray.
  setenv("PATH", pathWithout("povray").c_str(), 1);
  const std::size_t mark = talvo_test::traceMark();
  check4prozeduralpreview(nullptr);
  EXPECT_FALSE(talvo_test::fileExists(previews_ + "/a/Rot.png"));
  EXPECT_FALSE(talvo_test::fileExists(previews_ + "/a/Gruen.png"));
  // Two materials are waiting but only one message is expected, so the missing renderer is not
  // reported per material.
  EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark), "povray wird nicht gefunden"),
            1u);
}

TEST_F(ImageConversion, GrabOfTheDrawingAreaAndOfAnUnmappedWidget) {
  ASSERT_TRUE(talvo_test::startDrawingFrame("grab_test"));
  ASSERT_NE(qmWidget_DrawingArea, nullptr);
  // The X server refuses to read the image of a window that is not viewable, so the grab has to
  // wait until the area is really on the screen.
  ASSERT_TRUE(talvo_test::pumpUntil(
      qmWidget_DrawingArea, [] { return talvo_test::isViewable(qmWidget_DrawingArea); }, 10000));
  const std::string shot = work("grab.xpm");
  ASSERT_EQ(qmVw_GrabWindow(qmWidget_DrawingArea, shot.c_str()), 1);
  const std::vector<int> values = xpmValues(shot);
  ASSERT_EQ(values.size(), 4u);
  // The grab is compared with the current size of the drawing area, as it must not be scaled.
  EXPECT_EQ(values[0], screenbreit());
  EXPECT_EQ(values[1], screenhoch());
  EXPECT_GE(values[2], 1);
  EXPECT_LE(values[2], 255);
  expectTmpEmpty();

  // Created but never managed, so it is not on the screen and has nothing to grab.
  Widget hidden = XtVaCreateWidget("versteckt", xmFormWidgetClass, qmWidget_MainForm, nullptr);
  // The call counter keeps running across tests, so only its difference is compared.
  const int before = qmVw_LastInformationWindowCall().calls;
  // The failed grab opens an information window, so its answer has to be queued before the call.
  qm_QueueAnswer(1);
  const std::string none = work("nichts.xpm");
  EXPECT_EQ(qmVw_GrabWindow(hidden, none.c_str()), 0);
  EXPECT_FALSE(talvo_test::fileExists(none));
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before + 1);
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Es kann keine direkte Kopie Ihres Bildschirminhaltes erstellt werden.");
}

}  // namespace
