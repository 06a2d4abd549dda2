// Tests of the PNG reader and the texture loader: PNGs of every colour type
// written here with libpng, broken files (truncated, a huge header), the
// texels OpenGL holds after a load, and the Xlib path that loads nothing.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"
#include "png_files.h"

#include "qm_answers.h"
#include "qm_drawing_area.h"
#include "qm_graphics_records.h"
#include "qm_textures.h"
#include "qm_trace.h"

#include <GL/gl.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using talvo_test::PngFile;
using talvo_test::writePng;
using Texel = std::array<int, 4>;

std::string work(const std::string& name) { return talvo_test::workDir() + "/" + name; }

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

using talvo_test::occurrences;

std::string traced() { return talvo_test::readFile(getctracefile()); }

// The test images; `fileOrder` is what the reader gives per pixel in file
// order: the palette entry (red, green, blue, 255 - alpha) for index images,
// the planes (the fourth -1 when there is no alpha plane) for the others.
// `texels` is what OpenGL holds after LadeTexturFromPNG (turned by 180°).
struct ImageCase {
  const char* name;
  PngFile png;
  bool indexed;
  int paletteSize;
  std::vector<Texel> fileOrder;
  std::vector<Texel> texels;
};

std::vector<ImageCase> imageCases() {
  std::vector<ImageCase> cases;
  {
    ImageCase c{"rgb", {}, false, 0, {}, {}};
    c.png.width = 2;
    c.png.rows = {{255, 0, 0, 0, 0, 255}};
    c.fileOrder = {{255, 0, 0, -1}, {0, 0, 255, -1}};
    c.texels = {{0, 0, 255, 255}, {255, 0, 0, 255}};
    cases.push_back(c);
  }
  {
    ImageCase c{"rgba", {}, false, 0, {}, {}};
    c.png.width = 2;
    c.png.colourType = PNG_COLOR_TYPE_RGBA;
    c.png.rows = {{10, 20, 30, 64, 40, 50, 60, 255}};
    c.fileOrder = {{10, 20, 30, 191}, {40, 50, 60, 0}};
    c.texels = {{40, 50, 60, 255}, {10, 20, 30, 64}};
    cases.push_back(c);
  }
  {
    ImageCase c{"palette", {}, true, 3, {}, {}};
    c.png.width = 2;
    c.png.colourType = PNG_COLOR_TYPE_PALETTE;
    c.png.palette = {{200, 0, 0}, {0, 100, 0}, {1, 2, 3}};
    c.png.alphas = {0, 128};
    c.png.rows = {{1, 0}};
    c.fileOrder = {{0, 100, 0, 127}, {200, 0, 0, 255}};
    c.texels = {{200, 0, 0, 255}, {0, 100, 0, 255}};
    cases.push_back(c);
  }
  {
    ImageCase c{"grey1", {}, true, 2, {}, {}};
    c.png.width = 2;
    c.png.colourType = PNG_COLOR_TYPE_GRAY;
    c.png.depth = 1;
    c.png.rows = {{0x40}};  // pixels 0, 1
    c.fileOrder = {{0, 0, 0, 0}, {1, 1, 1, 0}};
    c.texels = {{1, 1, 1, 255}, {0, 0, 0, 255}};
    cases.push_back(c);
  }
  {
    ImageCase c{"grey4", {}, true, 16, {}, {}};
    c.png.width = 2;
    c.png.colourType = PNG_COLOR_TYPE_GRAY;
    c.png.depth = 4;
    c.png.rows = {{0xF7}};
    c.fileOrder = {{15, 15, 15, 0}, {7, 7, 7, 0}};
    c.texels = {{7, 7, 7, 255}, {15, 15, 15, 255}};
    cases.push_back(c);
  }
  {
    ImageCase c{"grey16", {}, false, 0, {}, {}};
    c.png.width = 2;
    c.png.colourType = PNG_COLOR_TYPE_GRAY;
    c.png.depth = 16;
    c.png.rows = {{0x12, 0x34, 0xAB, 0xCD}};
    c.fileOrder = {{0x12, 0x12, 0x12, -1}, {0xAB, 0xAB, 0xAB, -1}};
    c.texels = {{0xAB, 0xAB, 0xAB, 255}, {0x12, 0x12, 0x12, 255}};
    cases.push_back(c);
  }
  {
    ImageCase c{"greyalpha16", {}, false, 0, {}, {}};
    c.png.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    c.png.depth = 16;
    c.png.rows = {{0x64, 0x01, 0x37, 0xFF}};
    c.fileOrder = {{0x64, 0x64, 0x64, 255 - 0x37}};
    c.texels = {{0x64, 0x64, 0x64, 0x37}};
    cases.push_back(c);
  }
  {
    ImageCase c{"rgba16", {}, false, 0, {}, {}};
    c.png.colourType = PNG_COLOR_TYPE_RGBA;
    c.png.depth = 16;
    c.png.rows = {{0x80, 0xFF, 0x40, 0x00, 0x20, 0x11, 0x10, 0x22}};
    c.fileOrder = {{0x80, 0x40, 0x20, 255 - 0x10}};
    c.texels = {{0x80, 0x40, 0x20, 0x10}};
    cases.push_back(c);
  }
  {
    // Adam7 spreads a 4×4 image over several passes.
    ImageCase c{"interlaced", {}, false, 0, {}, {}};
    c.png.width = 4;
    c.png.height = 4;
    c.png.interlaced = true;
    for (int i = 0; i < 4; ++i) {
      std::vector<std::uint8_t> row;
      for (int j = 0; j < 4; ++j) {
        const int k = 4 * i + j;
        row.insert(row.end(), {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(16 * k),
                               static_cast<std::uint8_t>(255 - k)});
        c.fileOrder.push_back({k, 16 * k, 255 - k, -1});
      }
      c.png.rows.push_back(row);
    }
    for (int k = 15; k >= 0; --k) c.texels.push_back({k, 16 * k, 255 - k, 255});
    cases.push_back(c);
  }
  return cases;
}

std::vector<Texel> fileOrderOf(const PngImage& image) {
  std::vector<Texel> pixels;
  for (int i = 0; i < image.pixelHeight; ++i) {
    for (int j = 0; j < image.pixelWidth; ++j) {
      if (image.indexRows != nullptr) {
        const int index = image.indexRows[i][j];
        if (index >= image.paletteSize) {
          pixels.push_back({-9, -9, -9, -9});
          continue;
        }
        const PngPaletteEntry& e = image.palette[index];
        pixels.push_back({e.red, e.green, e.blue, e.transparency});
      } else {
        const PngRowPlanes& p = image.planeRows[i];
        pixels.push_back(
            {p.red[j], p.green[j], p.blue[j], p.inverseAlpha ? p.inverseAlpha[j] : -1});
      }
    }
  }
  return pixels;
}

bool isEmpty(const PngImage& image) {
  return image.pixelWidth == 0 && image.pixelHeight == 0 && image.palette == nullptr &&
         image.indexRows == nullptr && image.planeRows == nullptr;
}

// The first bytes of a PNG: signature, IHDR, and the start of an IDAT (its
// data missing), enough for the reader to reach the header's sizes.
std::string headerOnlyPng(std::uint32_t width, std::uint32_t height) {
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  auto be32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  std::string ihdr = "IHDR" + be32(width) + be32(height);
  ihdr += std::string{8, 2, 0, 0, 0};  // 8-bit RGB
  std::string bytes = "\x89PNG\r\n\x1a\n";
  bytes += be32(13) + ihdr + be32(crc(ihdr));
  bytes += be32(1000) + "IDAT";
  return bytes;
}

// A PNG cut in the middle of its image data.
std::string truncatedPng() {
  PngFile image;
  image.width = 64;
  image.height = 64;
  for (int i = 0; i < 64; ++i) {
    std::vector<std::uint8_t> row;
    for (int j = 0; j < 64 * 3; ++j) row.push_back(static_cast<std::uint8_t>((i * 7 + j * 13) % 251));
    image.rows.push_back(row);
  }
  const std::string path = work("whole.png");
  writePng(path, image);
  const std::string whole = talvo_test::readFile(path);
  return whole.substr(0, whole.size() / 2);
}

std::vector<Texel> texImage(int width, int height) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4), 0xEE);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  std::vector<Texel> texels;
  for (std::size_t k = 0; k + 3 < bytes.size(); k += 4)
    texels.push_back({bytes[k], bytes[k + 1], bytes[k + 2], bytes[k + 3]});
  return texels;
}

TEST(PngImages, ReaderGivesIndexRowsOrPlanesPerColourType) {
  for (const ImageCase& c : imageCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = work(std::string(c.name) + ".png");
    writePng(path, c.png);
    PngImage image{};
    ASSERT_EQ(qm_Read_Png_Image(&image, path.c_str()), 1);
    EXPECT_EQ(image.pixelWidth, c.png.width);
    EXPECT_EQ(image.pixelHeight, c.png.height);
    EXPECT_EQ(image.width, static_cast<float>(c.png.width));
    EXPECT_EQ(image.height, static_cast<float>(c.png.height));
    EXPECT_EQ(image.indexRows != nullptr, c.indexed);
    EXPECT_EQ(image.planeRows != nullptr, !c.indexed);
    EXPECT_EQ(image.paletteSize, c.paletteSize);
    EXPECT_EQ(fileOrderOf(image), c.fileOrder);
    qm_FreePngImage(&image);
    EXPECT_TRUE(isEmpty(image));
  }
}

TEST(PngImages, BrokenFilesGiveZeroAndAnEmptyRecord) {
  ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
  talvo_test::writeFile(work("cut.png"), truncatedPng());
  talvo_test::writeFile(work("huge.png"), headerOnlyPng(100000, 100000));

  // Truncated: libpng's message and the reader's on standard output.
  const auto cut = talvo_test::runInChild([] {
    PngImage image{};
    const int result = qm_Read_Png_Image(&image, work("cut.png").c_str());
    std::printf("result %d empty %d\n", result, isEmpty(image) ? 1 : 0);
  });
  ASSERT_TRUE(cut.exited) << cut.out << cut.err;
  EXPECT_EQ(cut.status, 0);
  EXPECT_TRUE(contains(cut.out, "libpng: ")) << cut.out;
  EXPECT_TRUE(contains(cut.out, "Error reading PNG image.\nresult 0 empty 1")) << cut.out;

  // 100000 × 100000 is refused after the header, before any row exists
  // (under the sanitizer an attempt at that allocation would end the run).
  const auto huge = talvo_test::runInChild([] {
    PngImage image{};
    const int result = qm_Read_Png_Image(&image, work("huge.png").c_str());
    std::printf("result %d empty %d\n", result, isEmpty(image) ? 1 : 0);
  });
  ASSERT_TRUE(huge.exited) << huge.out << huge.err;
  EXPECT_TRUE(contains(huge.out, "result 0 empty 1")) << huge.out;
  EXPECT_FALSE(contains(huge.out, "libpng")) << huge.out;
  std::string log = traced();
  EXPECT_TRUE(contains(log, "100000 x 100000")) << log;
  EXPECT_TRUE(contains(log, "prog:vrn4rpng\nfunc:qm_Read_Png_Image")) << log;

  // A file that cannot be opened: open error at the reader's line 322.
  PngImage image{};
  EXPECT_EQ(qm_Read_Png_Image(&image, work("missing.png").c_str()), 0);
  EXPECT_TRUE(isEmpty(image));
  log = traced();
  EXPECT_TRUE(contains(log, "prog:vrn4rpng\nfunc:qm_Read_Png_Image\nline:322")) << log;
}

TEST(PngImages, OpenGlTexturesHoldTheImageTurnedWithItsAlpha) {
  TALVO_REQUIRE_DISPLAY(dpy);
  ASSERT_TRUE(talvo_test::startDrawingFrame("png_glx"));
  ASSERT_EQ(qmDriver.glxInUse, 1);
  // GL comes up at the first drawing; these GL calls come before one.
  ASSERT_TRUE(qmGL_BringUp()) << "GL does not come up";
  while (glGetError() != GL_NO_ERROR) {
  }  // what the start left behind

  for (const ImageCase& c : imageCases()) {
    SCOPED_TRACE(c.name);
    const std::string path = work(std::string(c.name) + ".png");
    writePng(path, c.png);
    std::uint32_t texture = 0;
    EXPECT_EQ(LadeTexturFromPNG(&texture, path.c_str(), GL_DECAL), 0);
    ASSERT_NE(texture, 0u);
    EXPECT_TRUE(glIsTexture(texture));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), texture);
    EXPECT_EQ(texImage(c.png.width, c.png.height), c.texels);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
  EXPECT_EQ(value, GL_REPEAT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
  EXPECT_EQ(value, GL_REPEAT);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
  EXPECT_EQ(value, GL_LINEAR_MIPMAP_NEAREST);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
  EXPECT_EQ(value, GL_LINEAR);
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
  EXPECT_EQ(value, GL_DECAL);
  // Mip-maps down to 1×1: the 4×4 image has levels 1 and 2.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(occurrences(traced(), "loading texture " + work("rgb.png")), 1u);

  // One pixel wider than OpenGL takes: refused, the texture left empty.
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  talvo_test::writeFile(work("wide.png"), headerOnlyPng(static_cast<std::uint32_t>(largest) + 1, 1));
  std::uint32_t texture = 0;
  qm_QueueAnswer(-1);  // the report's window
  EXPECT_EQ(LadeTexturFromPNG(&texture, work("wide.png").c_str(), GL_MODULATE), 0);
  EXPECT_NE(texture, 0u);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(PngImages, XlibLoadsNoTextureAndReadsNoFile) {
  TALVO_REQUIRE_DISPLAY(dpy);
  ASSERT_TRUE(talvo_test::startDrawingFrame("png_xlib", true));
  ASSERT_EQ(qmDriver.glxInUse, 0);

  writePng(work("rgb.png"), imageCases().front().png);
  talvo_test::writeFile(work("cut.png"), truncatedPng());
  // A read would print libpng's or the reader's messages, a missing file
  // the open error; the child's output shows that nothing was touched.
  const auto result = talvo_test::runInChild([] {
    std::uint32_t texture = 0;
    int results = 0;
    for (const char* name : {"rgb.png", "cut.png", "missing.png"})
      results += LadeTexturFromPNG(&texture, work(name).c_str(), GL_MODULATE);
    std::printf("results %d texture %u\n", results, texture);
  });
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.out, "results 0 texture 0\n");
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(contains(traced(), "loading texture"));
}

}  // namespace
