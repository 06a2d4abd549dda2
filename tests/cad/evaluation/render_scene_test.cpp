// The render scene record and the texture table: the reset, the setters,
// mood presets and exchange tables with their limits, the solid set of a
// scene above 1000 m, and the table built from a real texture folder with
// the option file the renderer reads.
#include "drawing_test.h"
#include "png_files.h"
#include "scene_folders.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "work_shapes.h"

#include "drawing_records.h"
#include "render_scene.h"
#include "render_textures.h"
#include "solid_files.h"
#include "solid_writers.h"

#include "qm_frame.h"
#include "qm_images.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace render_scene_test {

namespace fs = std::filesystem;

using talvo_test::onePixel;

// The tests drive a global scene record, a solid set on disk and a global texture table, and read
// the results back from the globals and the files written. Setters append to tables inside the
// record, so this fixture resets it before and after each test, and no entry carries over to the
// next one. The texture tests lay out an image folder tree, scan it into records with one call,
// look records up by name and close the table in teardown. Much of the checking is about limits: a
// full table keeps what it has and refuses the rest.
class RenderScene : public ::testing::Test {
 protected:
  void SetUp() override { __qmCad_SetParms2Default(); }
  void TearDown() override { __qmCad_SetParms2Default(); }
};

TEST_F(RenderScene, TheResetGivesTheDefaults) {
  // The record is filled with 0x5A bytes because SetUp has already reset it. A field that the
  // reset skips would otherwise still hold its default and pass; now it holds garbage and fails.
  std::memset(&modell, 0x5A, sizeof modell);
  __qmCad_SetParms2Default();
  EXPECT_EQ(modell.lightCount, 0);
  EXPECT_EQ(modell.pathPointCount, 0);
  EXPECT_EQ(modell.materialCount, 0);
  EXPECT_EQ(modell.textureExchangeCount, 0);
  EXPECT_EQ(modell.elementExchangeCount, 0);
  EXPECT_EQ(modell.width, 640);
  EXPECT_EQ(modell.height, 480);
  EXPECT_EQ(modell.quality, 2);
  EXPECT_FLOAT_EQ(modell.ambient, 0.2F);
  EXPECT_EQ(modell.fogValue, 0);
  EXPECT_EQ(modell.fogDistance, 1000);
  EXPECT_STREQ(modell.fogColour, "White");
  EXPECT_EQ(modell.skyScale, 1000);
  EXPECT_STREQ(modell.skyName, "");
  EXPECT_STREQ(modell.groundName, "");
  EXPECT_EQ(modell.viewNumber, 1);
  EXPECT_EQ(modell.cameraPlaced, 0);
  EXPECT_EQ(modell.film, 0);
  // The loops run over the whole arrays although the counts are 0, so the default kind is in place
  // in unused slots too.
  for (const RenderLight& light : modell.lights) EXPECT_EQ(light.kind, 1);
  for (const MaterialEntry& material : modell.materials) EXPECT_EQ(material.kind, 2);
  EXPECT_EQ(modell.scaleFlag, 1);
  EXPECT_EQ((std::vector<float>{modell.scaleX, modell.scaleY, modell.scaleZ}),
            (std::vector<float>{1, 1, 1}));
}

TEST_F(RenderScene, LightsCarryTheirColourTextAndPresetsPlaceThemAtTheCamera) {
  // The three colour values are bytes from 0 to 255, and the last six numbers are the position (1,
  // 2, 3) and the target (4, 5, 6).
  qmCad_SetRenderLight("lamp", 0, 1, 255, 128, 0, 1, 2, 3, 4, 5, 6);
  ASSERT_EQ(modell.lightCount, 1);
  // Entries count from 1, so the first light is in slot 1. Each colour byte is divided by 255 and
  // printed with two decimals: 128 / 255 = 0.502 becomes 0.50.
  EXPECT_STREQ(modell.lights[1].colour, "rgb<1.00, 0.50, 0.00>");
  EXPECT_STREQ(modell.lights[1].name, "lamp");
  EXPECT_EQ(modell.lights[1].visibleBulb, 1);
  EXPECT_EQ(modell.lights[1].target.z, 6);

  struct Light {
    const char* name;
    int kind;
    const char* colour;
    // Offsets from the camera position. There is none for y, because the lights stay at the
    // camera's y.
    float dx, dz;
  };
  struct Case {
    const char* what;
    void (*preset)(std::uint8_t);
    std::uint8_t flag;
    std::vector<Light> lights;
    int daylight, rainyDay, evening;  // afterwards; daylight and rain were on
  };
  // With flag 1 a preset adds its lights and leaves the other two flags as they were. With flag 0
  // it adds no light and clears its own flag, which for the sun is daylight. The evening is the
  // one preset here that places two lights, on opposite sides of the camera in x.
  const Case cases[] = {
      {"sun", qmCad_SetRenderSunLight, 1,
       {{"zenit_light sun", 1, "rgb<1.00, 1.00, 1.00>", 20, 50}}, 1, 1, 0},
      {"sun off clears daylight", qmCad_SetRenderSunLight, 0, {}, 0, 1, 0},
      {"rainy day", qmCad_SetRenderRainyDay, 1,
       {{"zenit_light rainy day", 3, "rgb<0.50, 0.50, 0.50>", 20, 50}}, 1, 1, 0},
      {"rainy day off clears only its flag", qmCad_SetRenderRainyDay, 0, {}, 1, 0, 0},
      {"evening", qmCad_SetRenderEvening, 1,
       {{"zenit_light bluepart", 1, "rgb<0.55, 0.55, 0.78>", 20, 50},
        {"zenit_light redpart", 1, "rgb<0.55, 0.00, 0.00>", -50, 20}},
       1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    __qmCad_SetParms2Default();
    // The expected positions derive from this camera. For the sun, (10, 20, 30) with offsets 20
    // and 50 gives a light at (30, 20, 80).
    qmCad_PlaceCameraPosition(10, 20, 30);
    // Both flags start at 1, so a preset that clears the wrong one is noticed.
    modell.daylight = 1;
    modell.rainyDay = 1;
    c.preset(c.flag);
    // This has to stop the test on a mismatch, since the loop below reads one slot for each
    // expected light.
    ASSERT_EQ(modell.lightCount, static_cast<int>(c.lights.size()));
    for (std::size_t i = 0; i < c.lights.size(); ++i) {
      const RenderLight& light = modell.lights[i + 1];
      EXPECT_STREQ(light.name, c.lights[i].name);
      EXPECT_EQ(light.kind, c.lights[i].kind);
      EXPECT_STREQ(light.colour, c.lights[i].colour);
      EXPECT_EQ(light.visibleBulb, 0);
      // Whole numbers of this size are exact in a float, so comparing for equality is sound here.
      EXPECT_EQ((std::vector<float>{light.position.x, light.position.y, light.position.z}),
                (std::vector<float>{10 + c.lights[i].dx, 20, 30 + c.lights[i].dz}));
      // The preset lights aim at the origin, wherever the camera stands.
      EXPECT_EQ((std::vector<float>{light.target.x, light.target.y, light.target.z}),
                (std::vector<float>{0, 0, 0}));
    }
    EXPECT_EQ(modell.daylight, c.daylight);
    EXPECT_EQ(modell.rainyDay, c.rainyDay);
    EXPECT_EQ(modell.evening, c.evening);
  }

  modell.daylight = 1;
  qmCad_SetNight(0);
  EXPECT_EQ(modell.daylight, 1) << "night off leaves daylight";
  qmCad_SetNight(1);
  EXPECT_EQ(modell.daylight, 0);
  EXPECT_EQ(modell.night, 1);
}

TEST_F(RenderScene, FullTablesKeepTheirEntries) {
  // Sixteen lights are offered and fifteen are kept. The last call changes neither the count nor
  // slot 15, which still holds l15.
  for (int i = 1; i <= 16; ++i)
    qmCad_SetRenderLight(("l" + std::to_string(i)).c_str(), 1, 0, 1, 2, 3, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(modell.lightCount, 15);
  EXPECT_STREQ(modell.lights[15].name, "l15");
  // The same rule for materials: of 128 different names the first 127 are kept.
  for (int i = 1; i <= 128; ++i) sceneAddMaterial(("m" + std::to_string(i)).c_str(), 0);
  EXPECT_EQ(modell.materialCount, 127);
  EXPECT_STREQ(modell.materials[127].name, "m127");
  // A name that is already in the table does not add to the count.
  sceneAddMaterial("m5", 0);
  EXPECT_EQ(modell.materialCount, 127);
  for (int i = 1; i <= 31; ++i) {
    const std::string n = std::to_string(i);
    // Both exchange setters return 1 when the pair is stored and 0 when the table is full, which
    // happens after 31 pairs.
    EXPECT_EQ(qmCad_ExchangeTexture(("t" + n).c_str(), ("u" + n).c_str()), 1);
    EXPECT_EQ(qmCad_ExchangeElement("d", ("e" + n).c_str(), "d2", ("f" + n).c_str()), 1);
  }
  EXPECT_EQ(qmCad_ExchangeTexture("t32", "u32"), 0);
  EXPECT_EQ(qmCad_ExchangeElement("d", "e32", "d2", "f32"), 0);
  EXPECT_EQ(modell.textureExchangeCount, 31);
  EXPECT_EQ(modell.elementExchangeCount, 31);
  // The lookup gives the replacement of a stored name and otherwise the name itself. The pair for
  // t32 was refused above, so t32 comes back unchanged.
  EXPECT_STREQ(sceneExchangedTexture("t31"), "u31");
  EXPECT_STREQ(sceneExchangedTexture("t32"), "t32");
}

TEST_F(RenderScene, ElementExchangeNeedsFolderAndName) {
  qmCad_ExchangeElement("/lib/a", "door", "/lib/b", "door2");
  struct Case {
    const char* what;
    const char* path;
    const char* file;
    int result;
    const char* pathAfter;
    const char* fileAfter;
  };
  const Case cases[] = {
      {"both match", "/lib/a", "door", 1, "/lib/b", "door2"},
      {"name differs", "/lib/a", "window", 0, "/lib/a", "window"},
      {"folder differs", "/lib/c", "door", 0, "/lib/c", "door"},
      {"case differs", "/lib/a", "Door", 0, "/lib/a", "Door"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call rewrites folder and name in place, so it needs writable buffers with room for the
    // replacement; the string literals of the table cannot be passed directly.
    char path[1280], file[1280];
    std::strcpy(path, c.path);
    std::strcpy(file, c.file);
    // The result is 1 when both parts were replaced and 0 when neither was touched. One matching
    // part is not enough.
    EXPECT_EQ(__qmCad_ProofOnChangingElement(path, file), c.result);
    EXPECT_STREQ(path, c.pathAfter);
    EXPECT_STREQ(file, c.fileAfter);
  }
}

TEST_F(RenderScene, GroundAndSkyNeedTheirImage) {
  const std::string folder = talvo_test::workPath("sky");
  fs::create_directories(folder);
  // This is the only image in the folder. The setters take its name without the extension.
  talvo_test::writePng(folder + "/blue.png", onePixel());
  EXPECT_EQ(qmCad_SetRenderGround(folder.c_str(), "blue", 2.5F), 1);
  // A refused call keeps the earlier ground, so the height read below is 2.5 and not 7.
  EXPECT_EQ(qmCad_SetRenderGround(folder.c_str(), "missing", 7), 0);
  EXPECT_STREQ(modell.groundName, "blue");
  EXPECT_EQ(modell.groundHeight, 2.5F);
  // No background has been set yet, so after this refusal the values from the reset must still be
  // there: an empty name and scale 1000.
  EXPECT_EQ(qmCad_SetRenderBackground(folder.c_str(), "missing", 7), 0);
  EXPECT_STREQ(modell.skyName, "");
  EXPECT_EQ(modell.skyScale, 1000);
  EXPECT_EQ(qmCad_SetRenderBackground(folder.c_str(), "blue", 50), 1);
  EXPECT_EQ(modell.skyScale, 50);
  EXPECT_EQ(std::string(modell.skyDirectory), folder);

  // A colour text of 200 characters is cut to 127 and stays terminated, which is why strlen can
  // measure it.
  qmCad_SetRenderFog(0.5F, 10, std::string(200, 'c').c_str());
  EXPECT_EQ(std::strlen(modell.fogColour), 127U);
}

// The solid set of a scene keeps what lies above 1000 m.
class SceneSolidSet : public talvo_test::KernelArraysDrawingTest {
 protected:
  SceneSolidSet() : KernelArraysDrawingTest(0, 4) {}
};

TEST_F(SceneSolidSet, ABoxAt1500MetresKeepsItsSixFaces) {
  open();
  talvosys.VirtuellerLinienSpeicher = 64;
  for (auto& shown : zeichnung.layerVisible) shown = 1;
  // Writes a unit square at height z and returns its handle, which the solid below takes as its
  // bottom or top.
  const auto rectangle = [](float z) {
    return talvo_test::writeOutline({{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}},
                                    APPLICATION_NORMAL_SURFACE);
  };
  // Both squares lie above the 1000 m mark, at 1500 and 1501, so the box is 1 m high and lies
  // wholly above it.
  long bottom = rectangle(1500), top = rectangle(1501), solid = 0;
  addnewsolid(&bottom, &top, "p", APPLICATION_NORMAL, "", &solid);
  const std::string folder = dir_ + "/scene";
  fs::create_directories(folder);
  // The set must have been written before it can be opened, so the test stops here on failure and
  // prints the trace.
  ASSERT_TRUE(_genSolidFile(folder.c_str(), "box")) << traced();
  EXPECT_EQ(talvosys.cutMode, 1);
  opensolidfile(folder.c_str(), "box");
  // Two caps and four sides make six planes, and the end mark is counted as the seventh. The count
  // is taken while the set is open.
  EXPECT_EQ(getmaxsolidplanes(), 7) << "six faces and the end mark";
  closesolidfile();
}

// --- The texture table ------------------------------------------------------------

class TextureTable : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = talvo_test::workPath("textures");
    tmp_ = root_ + "/tmp";
    qum_ = root_ + "/qum";
    // The folders are set before each test, because the scan takes its paths from global settings
    // and not from arguments.
    talvo_test::useSceneFolders(tmp_, qum_, {});
    std::snprintf(zeichnung.proceduralTextureDir, sizeof zeichnung.proceduralTextureDir, "%s",
                  (qum_ + "/textur/prozedural").c_str());
  }
  // The table is global, so it is closed here even when a test stops early.
  void TearDown() override { _qmCad_CloseTextureParameter(); }

  // Puts a one-pixel PNG into a subfolder of the bitmaps folder. Repeated calls for one folder are
  // fine, since creating an existing directory is no error.
  void image(const std::string& folder, const std::string& name) {
    fs::create_directories(qum_ + "/textur/bitmaps/" + folder);
    talvo_test::writePng(qum_ + "/textur/bitmaps/" + folder + "/" + name, onePixel());
  }
  static std::vector<std::string> lines(const std::string& path) {
    return talvo_test::linesOf(talvo_test::readFile(path));
  }

  std::string root_, tmp_, qum_;
};

TEST_F(TextureTable, ImagesOfTheSubfoldersBecomeRecordsAndIncludeLines) {
  image("holz", "eiche.png");
  image("holz", "wood.png");
  image("stein", "granit.png");
  image("stein", "marmor.png");
  // This file and the next two must give no record: an extension in capitals, a second dot in the
  // name and a quote in the name. Of seven files four become records.
  image("stein", "A.PNG");
  image("stein", "a.b.png");
  image("stein", "q\"uote.png");
  EXPECT_EQ(_qmCad_GetTextureParameter(), 1);
  ASSERT_EQ(max_texture_data, 4);
  const std::string bitmaps = qum_ + "/textur/bitmaps";
  struct Expected {
    const char* name;
    std::string folder;
  };
  const Expected expected[] = {{"eiche", bitmaps + "/holz"},
                               {"wood", bitmaps + "/holz"},
                               {"granit", bitmaps + "/stein"},
                               {"marmor", bitmaps + "/stein"}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const TextureRecord* t = _qmCad_GetTexture(e.name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t->directory), e.folder);
    EXPECT_STREQ(t->extension, "png");
    // Kind 2 marks a record made from an image; colour records have kind 0. Image records get a
    // neutral grey, no transparency and refraction 1.
    EXPECT_EQ(t->kind, 2);
    EXPECT_EQ((std::vector<float>{t->red, t->green, t->blue, t->transparency, t->refraction}),
              (std::vector<float>{0.7F, 0.7F, 0.7F, 0, 1}));
  }
  const std::vector<std::string> options = lines(tmp_ + "/tessarin.def");
  // The order counts as well: input, output, then the library folders, with each bitmap subfolder
  // after its parent, and last the settings for a small 80 x 60 picture.
  const std::vector<std::string> expectedOptions = {
      "-GA",
      "+i\"" + tmp_ + "/tmp.lum\"",
      "+o\"" + tmp_ + "/tmp.ppm\"",
      "+l\"" + tmp_ + "\"",
      "+l\"" + qum_ + "/textur/include\"",
      "+l\"" + qum_ + "/textur/prozedural\"",
      "+l\"" + bitmaps + "\"",
      "+l\"" + bitmaps + "/holz\"",
      "+l\"" + bitmaps + "/stein\"",
      "+w80", "+h60", "+q9", "+R2", "-d", "+fp", "-P"};
  EXPECT_EQ(options, expectedOptions);
  EXPECT_EQ(lines(tmp_ + "/tmp.lum").front(), "#include \"talvotxt.inc\"");

  // The option file and parse scene are what the renderer reads.
  talvo_test::useSceneFolders(tmp_, qum_, {"talvotxt.inc", "talvo_materialien.inc"});
  // Running the renderer on the written file shows that it accepts the quoted paths and the
  // options, which the text comparison above cannot show.
  EXPECT_EQ(qm_RunPovray({tmp_ + "/tessarin.def"}, {qum_, tmp_}, tmp_), 0);
}

TEST_F(TextureTable, LookUpsColoursAndAFullTable) {
  TALVO_REQUIRE_DISPLAY(dpy);
  const Widget shell = talvo_test::openColourShell(dpy);
  // A local guard, so the shell is also destroyed when an ASSERT leaves the test early. The global
  // pointer is cleared first and never refers to a destroyed widget.
  const struct Closed {
    Widget shell;
    ~Closed() {
      qmWidget_TopLevel = nullptr;
      XtDestroyWidget(shell);
    }
  } closed{shell};
  EXPECT_EQ(_qmCad_GetTextureParameter(), 0) << "no subfolder: no parse run";
  EXPECT_EQ(max_texture_data, 0);
  EXPECT_EQ(talvo_test::readFile(tmp_ + "/tessarin.def").find("+w80"), std::string::npos);

  // The first text is the name used for lookups, the second the colour name that gives the red,
  // green and blue values.
  _qmCad_AddPigmentToBaseTextures("Rot", "Red");
  _qmCad_AddPigmentToBaseTextures("Schwarz", "Black");
  const TextureRecord* red = _qmCad_GetTexture("Rot");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ((std::vector<float>{red->red, red->green, red->blue}), (std::vector<float>{1, 0, 0}));
  EXPECT_EQ(red->kind, 0);
  EXPECT_EQ(red->transparency, 0) << "colour records are opaque";
  EXPECT_EQ(red->ambientRed, 1);
  EXPECT_EQ(_qmCad_GetTexture("Rot"), red) << "cached";
  EXPECT_EQ(_qmCad_GetTexture("rot"), nullptr) << "exact case";
  EXPECT_NE(_qmCad_GetTexture("Schwarz"), nullptr);

  // The loop starts at the current count, so each name carries the index of its slot. With 4096
  // records the last one is c4095.
  for (int i = max_texture_data; i < kMaxTextureRecords; ++i)
    _qmCad_AddPigmentToBaseTextures(("c" + std::to_string(i)).c_str(), "Blue");
  EXPECT_EQ(max_texture_data, kMaxTextureRecords);
  // One record too many is dropped: the count stays and the name cannot be found.
  _qmCad_AddPigmentToBaseTextures("zuviel", "Blue");
  EXPECT_EQ(max_texture_data, kMaxTextureRecords);
  EXPECT_EQ(_qmCad_GetTexture("zuviel"), nullptr);
  EXPECT_NE(_qmCad_GetTexture("c4095"), nullptr);
  EXPECT_EQ(_qmCad_CloseTextureParameter(), 1);
  // Rot was looked up before the close, so this also checks that the lookup does not hand out a
  // remembered record of the closed table.
  EXPECT_EQ(_qmCad_GetTexture("Rot"), nullptr);
}

TEST_F(TextureTable, TheImageBeyondTheTableIsTracedAndBadFoldersAreLeftOut) {
  // 4 x 1024 images fill the table; the two of the last folder are traced.
  image("f0", "i0.png");
  const std::string first = qum_ + "/textur/bitmaps/f0/i0.png";
  for (int f = 0; f < 5; ++f) {
    const std::string folder = qum_ + "/textur/bitmaps/f" + std::to_string(f);
    fs::create_directories(folder);
    // Four folders of 1024 images make exactly 4096, and the fifth adds two more. The first image
    // is skipped because it is the source of the copies and copy_file fails on an existing target.
    for (int i = 0; i < (f < 4 ? 1024 : 2); ++i)
      if (f != 0 || i != 0)
        fs::copy_file(first, folder + "/i" + std::to_string(i) + ".png");
  }
  // The name contains a quote and a line feed followed by an option. Written out as it is, its
  // second part would stand on a line of its own in the option file.
  std::snprintf(zeichnung.proceduralTextureDir, sizeof zeichnung.proceduralTextureDir, "%s",
                (qum_ + "/pro\"c\n+w9999").c_str());
  // The mark is taken before the scan, so only messages of this run are counted.
  const std::size_t mark = talvo_test::traceMark();
  _qmCad_GetTextureParameter();
  EXPECT_EQ(max_texture_data, kMaxTextureRecords);
  const std::string traced = talvo_test::traceSince(mark);
  // The message names i0, the first image of f4 that finds no room; i1 is refused without a
  // message of its own.
  EXPECT_EQ(talvo_test::occurrences(traced, "space exhausted (4096/4096); cant add bitmap " + qum_ +
                                               "/textur/bitmaps/f4/i0"),
            1U)
      << traced;
  EXPECT_EQ(talvo_test::occurrences(traced, "cant add bitmap"), 1U) << "once per folder";
  EXPECT_EQ(talvo_test::readFile(tmp_ + "/tessarin.def").find("9999"), std::string::npos)
      << "a folder with a line feed is left out";
  EXPECT_NE(traced.find("Ordner ausgelassen"), std::string::npos);
}

}  // namespace render_scene_test
