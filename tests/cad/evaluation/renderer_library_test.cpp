// The renderer layer on real files: material declarations of the include
// files found through the library folders, renders by Debian's povray with
// the pictures they must leave, the frame of the kept triangles, and
// recording povray stand-ins on PATH that fail in each way a render can.
#include "png_files.h"
#include "scene_folders.h"
#include "talvo_test.h"

#include "render_frame.h"
#include "render_scene.h"
#include "render_textures.h"
#include "scene_writers.h"

#include "qm_parameters.h"
#include "qm_system.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace renderer_library_test {

namespace fs = std::filesystem;

// These tests run the renderer entry point on files in a work folder, with the installed povray or
// with shell scripts put in its place. A test writes include files, lets a parse run turn their
// material declarations and the images into table records, then renders a small scene and checks
// the return value, the picture and the list of frame objects. The texture table, the scene
// settings, the frame and the PATH variable are shared by the whole process, so teardown puts each
// of them back.
class RendererLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = talvo_test::workPath("renderer");
    tmp_ = root_ + "/tmp";
    qum_ = root_ + "/qum";
    includes_ = qum_ + "/textur/include";
    talvo_test::useSceneFolders(tmp_, qum_, {});
    std::snprintf(zeichnung.proceduralTextureDir, sizeof zeichnung.proceduralTextureDir, "%s",
                  (qum_ + "/textur/prozedural").c_str());
    fs::create_directories(qum_ + "/textur/bitmaps/holz");
    // The image is 3 wide and 2 high, so a swap of width and height would show when the frame
    // reports its size. Each row has nine bytes, three for each pixel.
    talvo_test::PngFile image;
    image.width = 3;
    image.height = 2;
    image.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}};
    talvo_test::writePng(qum_ + "/textur/bitmaps/holz/eiche.png", image);
    // The value is copied into a string, because a later setenv may invalidate the pointer that
    // getenv returns.
    path_ = std::getenv("PATH");
    __qmCad_SetParms2Default();
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    _qmCad_CloseTextureParameter();
    __qmCad_SetParms2Default();
    renderFrameClear();
  }

  void include(const std::string& name, const std::string& text) {
    talvo_test::writeFile(includes_ + "/" + name, text);
  }
  // The entry point takes an argument vector as main does, with writable strings and a null at the
  // end. The strings live until the call returns. These tests render with mode 0 and parse with
  // mode 3.
  int run(const std::string& options, int mode) {
    std::string first = "povray", second = options;
    char* argv[] = {first.data(), second.data(), nullptr};
    return povray_main(2, argv, mode);
  }
  // An option file for a render of `scene` into tmp/tmpp.ppm.
  std::string renderOptions(const std::string& scene, int width, int height,
                            const std::string& extra = "") {
    const std::string path = tmp_ + "/tessarin.def";
    // The box uses the material Holz, so a test with the real renderer must first write a
    // talvotxt.inc that declares it.
    talvo_test::writeFile(scene, "camera {location <0,1,-3> look_at <0,0,0>}\n"
                                 "light_source {<2,4,-3> color rgb 1}\n"
                                 "#include \"talvotxt.inc\"\n"
                                 "box {<-1,-1,-1>,<1,1,1> material {Holz}}\n");
    // The extra lines come last, after the fixed options; the animation cases use them to ask for
    // several frames.
    talvo_test::writeFile(path, "-GA\n+i\"" + scene + "\"\n+o\"" + tmp_ + "/tmpp.ppm\"\n+l\"" +
                                    includes_ + "\"\n+w" + std::to_string(width) + "\n+h" +
                                    std::to_string(height) + "\n+q2\n+R1\n-d\n+fp\n+UR\n-P\n" +
                                    extra);
    return path;
  }
  // A povray on PATH that runs the shell text, and nothing else there.
  void povrayStandIn(const std::string& body) {
    const std::string bin = root_ + "/bin";
    fs::create_directories(bin);
    talvo_test::writeFile(bin + "/povray", "#!/bin/sh\n" + body + "\n");
    // Without the execute bit the script could not be started as a program.
    chmod((bin + "/povray").c_str(), 0755);
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  }
  // A complete binary PPM: the header and three bytes for each pixel, so 4 x 4 gives 48 bytes of
  // picture data.
  static std::string ppm(int width, int height) {
    return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
           std::string(static_cast<std::size_t>(width) * height * 3, '\x40');
  }
  static std::vector<const FrameObject*> frameObjects() {
    std::vector<const FrameObject*> objects;
    // The limit of 100 ends the walk even if a faulty list runs in a circle; the size check then
    // fails instead of the test hanging.
    for (const FrameObject* o = Frame.objects; o != nullptr && objects.size() < 100; o = o->next)
      objects.push_back(o);
    return objects;
  }

  std::string root_, tmp_, qum_, includes_, path_;
};

TEST_F(RendererLayer, ParseRunRegistersTheMaterialsOfTheIncludesInsideTheFolders) {
  // The main file names a.inc twice, and a.inc includes the main file again. The parse run must
  // come to an end all the same and register each material once.
  include("talvotxt.inc", "#include \"a.inc\"\n#include \"../aussen.inc\"\n#include \"b.inc\"\n"
                          "#include \"a.inc\"\n");
  include("a.inc", "#declare Holz = material {texture {pigment {color rgb <0.5, 0.25, 1>}}}\n"
                   "#declare Leer = 1;\n"
                   "#include \"talvotxt.inc\"\n");
  // Each declaration is a form of its own: the keyword on the next line, no rgb value, the colour
  // some lines further down, a repeated name, and values that are no material. Holz is declared
  // here after a.inc, so its black must not replace the earlier colour.
  include("b.inc",
          "  #declare Zweizeilig =\n  material { texture { pigment { rgb <0.1,0.2,0.3> } } }\n"
          "#declare Ohne = material { texture { pigment { Red } } }\n"
          "#declare Fern = material {\n texture {\n  pigment { color rgb<1,0,0.5> }\n }\n}\n"
          "#declare Holz = material {texture {pigment {color rgb <0, 0, 0>}}}\n"
          "#declare Farbe = materialien_farbe;\n"
          "#declare Vorschau = material {texture {pigment {Gray}}}\n"
          "#declare Danach = pigment {color rgb <0.9, 0.9, 0.9>}\n");
  // The file really exists at the place the include names, one level above the include folder.
  // Aussen is therefore missing from the table because of where the file lies, not because it
  // could not be found.
  talvo_test::writeFile(qum_ + "/textur/aussen.inc",
                        "#declare Aussen = material {texture {pigment {rgb <1,1,1>}}}\n");
  ASSERT_EQ(_qmCad_GetTextureParameter(), 1);

  struct Case {
    const char* name;
    bool registered;
    std::vector<float> colour;
  };
  const Case cases[] = {
      {"Holz", true, {0.5F, 0.25F, 1}},        // the first declaration of a name counts
      {"Zweizeilig", true, {0.1F, 0.2F, 0.3F}}, // "material" on the next line
      {"Ohne", true, {0.7F, 0.7F, 0.7F}},       // no rgb: grey
      {"Fern", true, {1, 0, 0.5F}},             // the colour lines below the declaration
      {"Vorschau", true, {0.7F, 0.7F, 0.7F}},   // Danach's colour is not its own
      {"Leer", false, {}},                      // a number
      {"Farbe", false, {}},                     // another identifier
      {"Danach", false, {}},                    // a pigment
      {"Aussen", false, {}},                    // outside the library folders
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextureRecord* t = _qmCad_GetTexture(c.name);
    // Stops on a wrong result in either direction; names that must be absent have no record to
    // look at and are skipped below.
    ASSERT_EQ(t != nullptr, c.registered);
    if (t == nullptr) continue;
    EXPECT_EQ(t->kind, 1);
    EXPECT_EQ((std::vector<float>{t->red, t->green, t->blue}), c.colour);
    EXPECT_EQ(t->transparency, 0);
  }
  // The five are Holz, Zweizeilig, Ohne, Fern and Vorschau; the second Holz does not count again.
  EXPECT_EQ(max_texture_data, 5 + 1) << "five materials and the image eiche";
  EXPECT_NE(_qmCad_GetTexture("eiche"), nullptr);
}

TEST_F(RendererLayer, ParseRunNeverGrowsTheTablePastItsSize) {
  // Two materials are offered while the table built below has one free slot.
  include("talvotxt.inc", "#declare Eins = material {}\n#declare Zwei = material {}\n");
  // The table is closed before its global pointer is replaced, so the old one is not lost.
  _qmCad_CloseTextureParameter();
  // The array has one slot more than the limit. A write past the end would land in this zeroed
  // slot, where the last check finds it, and not in foreign memory.
  texture_data = static_cast<TextureRecord**>(
      std::calloc(kMaxTextureRecords + 1, sizeof(TextureRecord*)));
  // The global count is itself the loop variable, so it ends at one below the limit, which matches
  // the number of records filled in.
  for (max_texture_data = 0; max_texture_data < kMaxTextureRecords - 1; ++max_texture_data)
    texture_data[max_texture_data] = static_cast<TextureRecord*>(std::calloc(1, sizeof(TextureRecord)));
  const std::string options = tmp_ + "/parse.def";
  talvo_test::writeFile(tmp_ + "/tmp.lum", "#include \"talvotxt.inc\"\n");
  talvo_test::writeFile(options, "+i" + tmp_ + "/tmp.lum\n+l" + includes_ + "\n");
  // A material that finds no room does not make the run fail: Eins takes the last slot, Zwei is
  // dropped and the result is still 0.
  EXPECT_EQ(run(options, 3), 0);
  EXPECT_EQ(max_texture_data, kMaxTextureRecords);
  EXPECT_NE(_qmCad_GetTexture("Eins"), nullptr);
  EXPECT_EQ(texture_data[kMaxTextureRecords], nullptr);
}

TEST_F(RendererLayer, ARenderLeavesAPictureOfTheSizeAndTheFrameOfTheKeptTriangles) {
  include("talvotxt.inc", "#declare Holz = material {texture {pigment {color rgb <0.5, 0.25, 1>}}}\n");
  // The table must be filled before the triangles are written, since they refer to Holz and eiche
  // by name.
  ASSERT_EQ(_qmCad_GetTextureParameter(), 1);
  modell.ambient = 0.4F;
  // The triangles the scene writer keeps: one of a material, one of an image.
  std::FILE* sink = std::fopen("/dev/null", "w");
  ASSERT_NE(sink, nullptr);
  _writeLUM_Header(sink);
  const float p1[] = {0, 0, 0}, p2[] = {1, 0, 0}, p3[] = {0, 1, 2};
  const float n1[] = {0, 0, -1}, n2[] = {0, 1, 0}, n3[] = {1, 0, 0};
  _writeLUM_SmoothTriangle(sink, p1, n1, p2, n2, p3, n3, "Holz", "");
  // The corners are passed in reverse, p3 first, so the check at the end can tell whether the
  // order is kept.
  _writeLUM_Triangle(sink, p3, p2, p1, "eiche", "");
  std::fclose(sink);

  // An older picture of 4 x 4 lies in the place of the new one. The header 16 10 read below can
  // then only come from this render.
  talvo_test::writeFile(tmp_ + "/tmpp.ppm", ppm(4, 4));
  const std::string options = renderOptions(tmp_ + "/szene.lum", 16, 10);
  ASSERT_EQ(run(options, 0), 0) << talvo_test::readFile(tmp_ + "/povray.log");
  const std::string picture = talvo_test::readFile(tmp_ + "/tmpp.ppm");
  EXPECT_EQ(talvo_test::pnmHeader(picture), "P6 16 10 255");
  EXPECT_NE(talvo_test::readFile(tmp_ + "/povray.log"), "") << "the renderer's output";

  const std::vector<const FrameObject*> objects = frameObjects();
  ASSERT_EQ(objects.size(), 2U);
  for (const FrameObject* o : objects) {
    EXPECT_EQ(o->kind, kFrameTriangle);
    ASSERT_NE(o->texture, nullptr);
    // The diffuse part is what the ambient light leaves over: 1 - 0.4 = 0.6.
    EXPECT_FLOAT_EQ(o->texture->finish.diffuse, 0.6F);
    EXPECT_EQ((std::vector<float>(o->texture->finish.ambient, o->texture->finish.ambient + 3)),
              (std::vector<float>{0.4F, 0.4F, 0.4F}));
  }
  // The objects come in the order the triangles were written, so the first has the plain colour
  // and the second the image.
  const FramePigment& colour = objects[0]->texture->pigment;
  EXPECT_EQ(colour.kind, kPigmentColour);
  EXPECT_EQ((std::vector<float>{colour.red, colour.green, colour.blue, colour.filter}),
            (std::vector<float>{0.5F, 0.25F, 1, 0}));
  // The third corner is p3 = (0, 1, 2), and the last value is the y of the second normal, n2 = (0,
  // 1, 0).
  EXPECT_EQ((std::vector<double>{objects[0]->corner[2][0], objects[0]->corner[2][1],
                                 objects[0]->corner[2][2], objects[0]->normal[1][1]}),
            (std::vector<double>{0, 1, 2, 1}));
  const FramePigment& image = objects[1]->texture->pigment;
  EXPECT_EQ(image.kind, kPigmentImageMap);
  // The frame reports the size of the PNG file itself, 3 x 2, not that of the rendered picture.
  EXPECT_EQ(image.imageWidth, 3);
  EXPECT_EQ(image.imageHeight, 2);
  EXPECT_EQ(image.imageFile, qum_ + "/textur/bitmaps/holz/eiche.png");
  EXPECT_EQ(objects[1]->corner[0][2], 2) << "corners in the order written";
}

TEST_F(RendererLayer, AnAnimationNeedsEveryFrameAndClearsOlderOnes) {
  include("talvotxt.inc", "#declare Holz = material {texture {pigment {color rgb <0.5, 0.25, 1>}}}\n");
  // Leftovers of other animations: two names with leading zeros, and a frame 4 beyond the last one
  // asked for. None of them is overwritten by this render, so they disappear only if they are
  // cleared.
  for (const char* old : {"tmpp001.ppm", "tmpp004.ppm", "tmpp4.ppm"})
    talvo_test::writeFile(tmp_ + "/" + old, ppm(16, 10));
  const std::string options = renderOptions(tmp_ + "/szene.lum", 16, 10, "Final_Frame=3\n");
  ASSERT_EQ(run(options, 0), 0) << talvo_test::readFile(tmp_ + "/povray.log");
  // Frames 1 to 3 carry their number without leading zeros, because the last number has one digit.
  for (const char* frame : {"tmpp1.ppm", "tmpp2.ppm", "tmpp3.ppm"})
    EXPECT_TRUE(fs::exists(tmp_ + "/" + frame)) << frame;
  for (const char* old : {"tmpp001.ppm", "tmpp004.ppm", "tmpp4.ppm"})
    EXPECT_FALSE(fs::exists(tmp_ + "/" + old)) << old;
}

TEST_F(RendererLayer, AFailedRenderLeavesNoPictureAndAnEmptyFrame) {
  include("talvotxt.inc", "#declare Holz = material {texture {pigment {color rgb <0.5, 0.25, 1>}}}\n");
  const std::string picture = tmp_ + "/tmpp.ppm";
  struct Case {
    const char* what;
    std::string povray;  // the stand-in's shell text; empty: none on PATH
    std::string extra;   // further option lines
  };
  // Several cases end with status 0, so the exit status alone does not decide; the picture is
  // checked too. The one of another size is complete, with 8 x 8 x 3 = 192 bytes, but 16 x 10 was
  // asked for. In the animation frame 2 of 3 is missing.
  const Case cases[] = {
      {"exit status 1", "exit 1", ""},
      {"no picture", "exit 0", ""},
      {"a picture of another size",
       "printf 'P6\\n8 8\\n255\\n' > '" + picture + "'; head -c 192 /dev/zero >> '" + picture + "'",
       ""},
      {"not a PPM", "echo hallo > '" + picture + "'", ""},
      {"a frame missing",
       "for n in 1 3; do printf 'P6\\n16 10\\n255\\n' > '" + tmp_ + "/tmpp'$n'.ppm'; done",
       "Final_Frame=3\n"},
      {"no povray", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string options = renderOptions(tmp_ + "/szene.lum", 16, 10, c.extra);
    // A frame from an earlier render and its picture.
    Frame.objects = &Frame.objectStore.emplace_back();
    // The older picture has exactly the size asked for. If it were left in place, a renderer that
    // writes nothing would seem to have succeeded.
    talvo_test::writeFile(picture, ppm(16, 10));
    if (c.povray.empty()) {
      fs::create_directories(root_ + "/empty");
      // PATH names just one empty folder, so an installed povray cannot be found either.
      setenv("PATH", (root_ + "/empty").c_str(), 1);
    } else {
      povrayStandIn(c.povray);
    }
    EXPECT_NE(run(options, 0), 0);
    // The object put in before the run must be gone, both from the list and from the store that
    // owns it.
    EXPECT_EQ(Frame.objects, nullptr);
    EXPECT_TRUE(Frame.objectStore.empty());
    // Where the script itself writes the single picture, its absence is not checked. The animation
    // case writes numbered files only, so it is checked like the others.
    if (c.povray.find(picture) == std::string::npos) {
      EXPECT_FALSE(fs::exists(picture)) << "the older picture is gone";
    }
  }
}

}  // namespace renderer_library_test
