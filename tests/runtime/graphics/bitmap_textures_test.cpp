// Tests of the bitmap texture cache on a texture library written here in
// "<QM_QUM>/textur/bitmaps": one record per name with the latest
// parameters, a search made once, the full cache, and on OpenGL the loaded
// textures and the refusal of files outside the library.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_graphics_records.h"
#include "qm_textures.h"
#include "qm_trace.h"

#include <GL/gl.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using talvo_test::traceLog;

namespace {

using Texel = std::array<int, 4>;

std::string library() { return talvo_test::qmDir("QM_QUM") + "/textur/bitmaps"; }

using talvo_test::occurrences;

// A 2×1 RGB PNG: left pixel, right pixel.
void writeTwoPixels(const std::string& path, std::array<std::uint8_t, 3> left,
                    std::array<std::uint8_t, 3> right) {
  fs::create_directories(fs::path(path).parent_path());
  const std::uint8_t pixels[] = {left[0], left[1], left[2], right[0], right[1], right[2]};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 1;
  image.format = PNG_FORMAT_RGB;
  ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr), 0) << path;
}

constexpr std::array<std::uint8_t, 3> kRed{255, 0, 0};
constexpr std::array<std::uint8_t, 3> kBlue{0, 0, 255};

// A definition of 18 fields: name, directory, transparency flag, option and
// the fourteen reals first, first + 1, ...
std::string definition(const std::string& name, const std::string& directory, int flag,
                       int option, int first) {
  std::string text = name;
  for (const std::string& field : {directory, std::to_string(flag), std::to_string(option)}) {
    text += ',';
    text += field;
  }
  for (int i = 0; i < 14; ++i) {
    text += ',';
    text += std::to_string(first + i);
  }
  return text;
}

void expectValues(const BitmapTexture* record, int option, int first) {
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->option, option);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(record->values[i], static_cast<float>(first + i)) << i;
}

std::vector<Texel> texels(const BitmapTexture* record) {
  std::vector<std::uint8_t> bytes(8, 0xEE);
  glBindTexture(GL_TEXTURE_2D, record->texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  return {{bytes[0], bytes[1], bytes[2], bytes[3]}, {bytes[4], bytes[5], bytes[6], bytes[7]}};
}

// Without OpenGL (as on the Xlib path) records are made and found by name,
// but nothing is loaded.
TEST(BitmapTextures, OneRecordPerNameCarriesTheLatestParameters) {
  ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
  ASSERT_EQ(qmDriver.glxInUse, 0);
  fs::create_directories(library() + "/a");
  writeTwoPixels(library() + "/b/Ziegel.png", kRed, kBlue);

  const std::string first = definition("Ziegel", "", 1, 3, 1);
  BitmapTexture* record = glx_GetBitmapTextur(nullptr, first.c_str());
  expectValues(record, 3, 1);
  EXPECT_STREQ(record->name, "Ziegel");
  EXPECT_EQ(record->kind, 1);
  EXPECT_EQ(record->transparent, 1);
  EXPECT_EQ(record->found, 0);  // located, but there is no OpenGL to load it
  EXPECT_EQ(record->texture, 0u);
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, first.c_str()), record);

  // Another definition of the name: the same record, the newer parameters.
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, definition("Ziegel", "", 0, 7, 40).c_str()), record);
  expectValues(record, 7, 40);
  EXPECT_EQ(record->kind, 1);
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, first.c_str()), record);
  expectValues(record, 3, 1);

  // A missing file is looked for once: a PNG added later is not taken up.
  BitmapTexture* missing =
      glx_GetBitmapTextur(nullptr, definition("Nirgends", "", 0, 1, 0).c_str());
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->found, 0);
  EXPECT_EQ(missing->kind, 2);
  writeTwoPixels(library() + "/a/Nirgends.png", kRed, kBlue);
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, definition("Nirgends", "", 0, 2, 0).c_str()), missing);
  EXPECT_EQ(missing->found, 0);
  std::string log = traceLog();
  EXPECT_EQ(occurrences(log, "cant locate texture"), 1u) << log;
  EXPECT_EQ(occurrences(log, "cant locate texture " + library() + "/b/Nirgends.png"), 1u) << log;
  EXPECT_EQ(occurrences(log, "loading texture"), 0u) << log;

  // Names that are no plain file names give no record.
  for (const char* name : {"../Ziegel", "b/Ziegel", "..", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(glx_GetBitmapTextur(nullptr, definition(name, library(), 0, 1, 0).c_str()), nullptr);
  }

  // 1024 names fill the cache; the next new one gets none, known ones still
  // come back.
  for (int i = 2; i < QM_MAX_BITMAP_TEXTURES; ++i) {
    std::string name(1, 'T');
    name += std::to_string(i);
    ASSERT_NE(glx_GetBitmapTextur(nullptr, definition(name, "", 0, 1, 0).c_str()), nullptr) << i;
  }
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, definition("Zuviel", "", 0, 1, 0).c_str()), nullptr);
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, definition("Zuviel", "", 0, 1, 0).c_str()), nullptr);
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, first.c_str()), record);
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, definition("T1023", "", 0, 5, 9).c_str())->option, 5);
}

TEST(BitmapTextures, OpenGlLoadsTexturesFromTheLibraryOnly) {
  TALVO_REQUIRE_DISPLAY(dpy);
  const std::string lib = library();
  writeTwoPixels(lib + "/b/Ziegel.png", kRed, kBlue);
  writeTwoPixels(lib + "/a/Doppelt.png", kBlue, kBlue);
  writeTwoPixels(lib + "/b/Doppelt.png", kRed, kRed);
  writeTwoPixels(lib + "/-x/Minus.png", kRed, kRed);  // listed before ".."
  writeTwoPixels(lib + "/a/tief/Direkt.png", kRed, kBlue);
  writeTwoPixels(talvo_test::workDir() + "/Draussen.png", kRed, kBlue);
  writeTwoPixels(talvo_test::qmDir("QM_QUM") + "/Oben.png", kRed, kBlue);
  talvo_test::writeFile(lib + "/a/Kaputt.png",
                        talvo_test::readFile(lib + "/b/Ziegel.png").substr(0, 40));
  // Links in the library: to a file and into a folder outside, and to a
  // file inside.
  fs::create_directories(lib + "/c");
  fs::create_symlink(talvo_test::workDir() + "/Draussen.png", lib + "/c/Verweis.png");
  writeTwoPixels(talvo_test::workDir() + "/aussen/Aussen.png", kRed, kBlue);
  writeTwoPixels(talvo_test::workDir() + "/aussen/Fern.png", kRed, kBlue);
  fs::create_directory_symlink(talvo_test::workDir() + "/aussen", lib + "/d");
  fs::create_directories(lib + "/e");
  fs::create_symlink("../b/Ziegel.png", lib + "/e/Intern.png");
  ASSERT_TRUE(talvo_test::startDrawingFrame("textures_glx"));
  ASSERT_EQ(qmDriver.glxInUse, 1);

  const std::string ziegel = definition("Ziegel", "", 0, 1, 0);
  BitmapTexture* record = glx_GetBitmapTextur(nullptr, ziegel.c_str());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->found, 1);
  EXPECT_EQ(record->kind, 2);
  ASSERT_NE(record->texture, 0u);
  EXPECT_EQ(texels(record), (std::vector<Texel>{{0, 0, 255, 255}, {255, 0, 0, 255}}));
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_MODULATE);
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, ziegel.c_str()), record);
  EXPECT_EQ(glx_GetBitmapTextur(nullptr, definition("Ziegel", "", 1, 2, 3).c_str()), record);
  EXPECT_EQ(occurrences(traceLog(), "loading texture " + lib + "/b/Ziegel.png"), 1u);

  struct Case {
    const char* name;
    std::string directory;
    int found;
    std::vector<Texel> texels;
  };
  const std::vector<Texel> blue(2, Texel{0, 0, 255, 255});
  const std::vector<Texel> red(2, Texel{255, 0, 0, 255});
  const std::vector<Texel> turned{{0, 0, 255, 255}, {255, 0, 0, 255}};
  const Case cases[] = {
      {"Doppelt", "", 1, blue},                   // the first subfolder by name
      {"Minus", "", 1, red},                      // every subfolder but ".."
      {"Direkt", lib + "/a/tief", 1, turned},     // the definition's folder
      {"Draussen", talvo_test::workDir(), 0, {}},  // a folder outside the library
      {"Oben", lib + "/a/../..", 0, {}},           // leaving it through ".."
      {"Kaputt", "", 0, {}},                       // found, but not a PNG
      {"Verweis", "", 0, {}},                      // a link to a file outside
      {"Aussen", "", 0, {}},                       // in a linked folder outside
      {"Fern", lib + "/d", 0, {}},                 // that folder named directly
      {"Intern", "", 1, turned},                   // a link that stays inside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = definition(c.name, c.directory, 0, 1, 0);
    BitmapTexture* texture = glx_GetBitmapTextur(nullptr, text.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->found, c.found);
    if (c.found == 1) {
      EXPECT_EQ(texels(texture), c.texels);
    }
  }
  const std::string log = traceLog();
  EXPECT_EQ(occurrences(log, "loading texture " + talvo_test::workDir()), 0u) << log;
  EXPECT_EQ(occurrences(log, "cant locate texture " + lib + "/e/Verweis.png"), 1u) << log;
  EXPECT_EQ(occurrences(log, "cant locate texture " + lib + "/e/Aussen.png"), 1u) << log;
  EXPECT_EQ(occurrences(log, "Oben.png"), 1u) << log;  // only as not located
  EXPECT_EQ(occurrences(log, "cant locate texture " + lib + "/e/Oben.png"), 1u) << log;
  EXPECT_EQ(occurrences(log, "loading texture " + lib + "/a/Kaputt.png"), 1u) << log;
}

}  // namespace
