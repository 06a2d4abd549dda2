// The GIF reader on files written by netpbm's pamtogif (plain and
// interlaced) and on hand-made bytes: where the rows land, the palette's
// floats, the codes of broken files, truncated and corrupt image data, and
// the palette functions.
#include "talvo_test.h"

#include "fuzz_readers.h"
#include "qm_gif.h"

#include "qm_process.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace gif_reader_test {

// Decodes GIFs with gif2array and compares the float array pixel by pixel with the colours that
// went in. The inputs come in two ways: makeGif writes a PPM and has pamtogif convert it, while
// bytes and threeBitCodes build files by hand where one exact field or code matters. array fills
// its elements with -1, which no decoded pixel holds, so delivered pixels can be told from those
// left alone, and element turns floats back into bytes. Image row 0 is expected in the array's
// last row, hence the flipped row number in the comparisons.
constexpr float kUntouched = -1;

// The colour of image pixel (r, c): distinct for every pixel of the images
// here.
std::vector<int> colourOf(int r, int c) { return {r * 13 % 256, c * 17 % 256, (r * 7 + c) % 256}; }

// Four colours: slanted stripes in the upper half (long repeated strings
// that run over row ends), scattered in the lower half (the table fills and
// is cleared).
std::vector<int> fourColoursOf(int r, int c) {
  // The arithmetic must be unsigned: the product overflows 32 bits and has to wrap, which signed
  // int does not allow. Its top two bits then give k from 0 to 3.
  std::uint32_t scattered = static_cast<std::uint32_t>(r) * 4099U + static_cast<std::uint32_t>(c);
  scattered = (scattered ^ (scattered >> 7)) * 0x9E3779B1U;
  // Integer division keeps k the same over nine columns and four rows, which makes the long runs.
  // Row 4, column 20 gives (2 + 1) % 4 = 3 and so the colour 180, 75, 60.
  const int k = r < 60 ? (c / 9 + r / 4) % 4 : static_cast<int>(scattered >> 30);
  return {k * 60, 255 - k * 60, k * 20};
}

using ColourFunction = std::vector<int> (*)(int, int);

// The fixture has no data members; what passes between its helpers is files in the work directory.
// Loops that reuse one name, such as kurz.gif, count on writeFile replacing the old content.
class GifReader : public ::testing::Test {
 protected:
  // A GIF of width x height in the colours of colourOf, made by pamtogif.
  std::string makeGif(int width, int height, bool interlaced, ColourFunction colours = colourOf,
                      const std::string& name = "bild") {
    // The size is part of the name, so images of different sizes do not share files. The colour
    // function is not, so a test with other colours should pass a name of its own, as "vier" does.
    const std::string base = talvo_test::workPath(name + std::to_string(width) + "x" +
                                                  std::to_string(height));
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // P6 takes raw bytes, three per pixel, row by row from the top, so a colour function must stay
    // within 0 to 255.
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c)
        for (const int v : colours(r, c)) ppm += static_cast<char>(v);
    talvo_test::writeFile(base + ".ppm", ppm);
    const std::string gif = base + (interlaced ? "-i.gif" : ".gif");
    std::vector<std::string> stage = {"pamtogif"};
    if (interlaced) stage.emplace_back("-interlace");
    const QmPipelineResult made = qm_LaunchPipeline({stage}, gif.c_str(), (base + ".ppm").c_str());
    // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns without a value and
    // does not compile in a function that returns a string. The path is returned even after a
    // failure.
    EXPECT_EQ(made.firstFailure(), 0) << "pamtogif";
    return gif;
  }
  static std::vector<float> array(int width, int height) {
    // The cast comes first so that the whole product is computed in size_t, not in int.
    return std::vector<float>(static_cast<std::size_t>(width) * height * 4, kUntouched);
  }
  // Element (x, y) of the array as red, green, blue bytes and alpha.
  static std::vector<int> element(const std::vector<float>& a, int width, int x, int y) {
    // Four floats per element, rows one after the other: in an array 10 wide, element (2, 3)
    // starts at float 4 * (2 + 30) = 128.
    const float* e = &a[4 * (static_cast<std::size_t>(x) + static_cast<std::size_t>(width) * y)];
    // Adding 0.5 rounds the colours back to the byte they came from. Alpha is only truncated, so 1
    // and the untouched -1 come through exactly; the colours of an untouched element come out as
    // -254, which is why the tests look at its alpha alone.
    return {static_cast<int>(e[0] * 255 + 0.5F), static_cast<int>(e[1] * 255 + 0.5F),
            static_cast<int>(e[2] * 255 + 0.5F), static_cast<int>(e[3])};
  }
  static std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int v : values) text += static_cast<char>(v);
    return text;
  }
  // Image data of code size 2 (up to ten codes of three bits each, least
  // significant bit first): the minimum code size is not included; one
  // sub-block and its terminator.
  static std::string threeBitCodes(std::initializer_list<int> list) {
    // The codes 4, 1, 0, 5 give 4 + (1 << 3) + (5 << 9) = 0xA0C with a count of 12, written as the
    // bytes 0C 0A. Ten codes fill 30 of the 32 bits; an eleventh would not fit.
    unsigned bits = 0;
    int count = 0;
    std::string data;
    for (const int code : list) {
      bits |= static_cast<unsigned>(code) << count;
      count += 3;
    }
    // The count may drop below zero in the last round: 12 goes to 4, then to -4, so a started byte
    // is still written, padded with zero bits.
    for (; count > 0; count -= 8, bits >>= 8) data += static_cast<char>(bits & 0xFF);
    return static_cast<char>(data.size()) + data + std::string(1, '\0');
  }
  std::string file(const std::string& name, const std::string& content) {
    const std::string path = talvo_test::workPath(name);
    talvo_test::writeFile(path, content);
    return path;
  }
};

TEST_F(GifReader, RowsLandFromTheArraysLastRowUpAndInterlacedTwinsAgree) {
  struct Case {
    int width, height, arrayWidth, arrayHeight;
  };
  // The second array exceeds its image in both directions, the first only in height, the last not
  // at all. Interlacing stores rows 0, 8, 16, then 4, 12, then every fourth from 2, then the odd
  // ones: 17 rows use all four passes, a single row only the first.
  const Case cases[] = {{10, 5, 10, 8}, {6, 17, 9, 20}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<float> plain = array(c.arrayWidth, c.arrayHeight);
    ASSERT_EQ(gif2array(makeGif(c.width, c.height, false).c_str(), c.arrayWidth, c.arrayHeight,
                        plain.data()),
              0);
    for (int y = 0; y < c.arrayHeight; ++y)
      for (int x = 0; x < c.arrayWidth; ++x) {
        // With an array height of 8 and 5 image rows, y = 7 holds image row 0 and y = 3 image row
        // 4; y = 0 to 2 lie outside the image.
        const int imageRow = c.arrayHeight - 1 - y;
        if (imageRow < c.height && x < c.width) {
          std::vector<int> expected = colourOf(imageRow, x);
          expected.push_back(1);
          ASSERT_EQ(element(plain, c.arrayWidth, x, y), expected) << x << "," << y;
        } else {
          ASSERT_EQ(element(plain, c.arrayWidth, x, y)[3], -1) << "outside the image: " << x
                                                               << "," << y;
        }
      }
    std::vector<float> interlaced = array(c.arrayWidth, c.arrayHeight);
    ASSERT_EQ(gif2array(makeGif(c.width, c.height, true).c_str(), c.arrayWidth, c.arrayHeight,
                        interlaced.data()),
              0);
    // The plain result was checked against the colours above, so equality is enough here and
    // covers the untouched elements too.
    EXPECT_EQ(interlaced, plain);
  }
}

TEST_F(GifReader, LongRepeatedStringsAndAFullTableLandPixelByPixel) {
  // The array is 7 columns and 4 rows larger than the image, so a string that runs over a row end
  // in the wrong place shows up as a touched element.
  constexpr int kWidth = 203, kHeight = 241, kArrayWidth = 210, kArrayHeight = 245;
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    std::vector<float> a = array(kArrayWidth, kArrayHeight);
    ASSERT_EQ(gif2array(makeGif(kWidth, kHeight, interlaced, fourColoursOf, "vier").c_str(),
                        kArrayWidth, kArrayHeight, a.data()),
              0);
    for (int y = 0; y < kArrayHeight; ++y)
      for (int x = 0; x < kArrayWidth; ++x) {
        const int imageRow = kArrayHeight - 1 - y;
        if (imageRow < kHeight && x < kWidth) {
          std::vector<int> expected = fourColoursOf(imageRow, x);
          expected.push_back(1);
          ASSERT_EQ(element(a, kArrayWidth, x, y), expected) << x << "," << y;
        } else {
          ASSERT_EQ(element(a, kArrayWidth, x, y)[3], -1) << "outside the image: " << x << ","
                                                          << y;
        }
      }
  }
}

TEST_F(GifReader, PaletteBytesBecomeFloats) {
  const std::string ppm = "P6\n1 1\n255\n" + bytes({255, 128, 0});
  talvo_test::writeFile(talvo_test::workPath("orange.ppm"), ppm);
  const std::string gif = talvo_test::workPath("orange.gif");
  ASSERT_EQ(qm_LaunchPipeline({{"pamtogif"}}, gif.c_str(),
                              talvo_test::workPath("orange.ppm").c_str())
                .firstFailure(),
            0);
  std::vector<float> a = array(1, 1);
  ASSERT_EQ(gif2array(gif.c_str(), 1, 1, a.data()), 0);
  EXPECT_FLOAT_EQ(a[0], 1.0F);
  // 128 / 255 = 0.50196, so the palette byte is divided by 255 and not by 256, which would give
  // exactly 0.5.
  EXPECT_NEAR(a[1], 0.50196F, 1e-5);
  EXPECT_FLOAT_EQ(a[2], 0.0F);
  EXPECT_FLOAT_EQ(a[3], 1.0F);
}

TEST_F(GifReader, BrokenFilesGiveTheirCodesAndMessages) {
  // Screen of 2 x 1, low byte first. The flag byte 0x80 announces a global palette of two entries,
  // the six bytes that follow.
  const std::string screen = "GIF89a" + bytes({2, 0, 1, 0, 0x80, 0, 0}) + bytes({1, 2, 3, 4, 5, 6});
  struct Case {
    const char* what;
    std::string content;  // empty: no file
    int code;
  };
  // Code 1 stands for a file that reaches its trailer without an image, code 2 for a missing or
  // unknown block. The last case ends right after the image descriptor, so the width 3 is refused
  // before any image data is needed.
  const Case cases[] = {
      {"a comment and the trailer only", screen + "!" + bytes({0xFE, 2}) + "hi" + bytes({0}) + ";",
       1},
      {"no signature", "XIF89a" + bytes({2, 0, 1, 0, 0, 0, 0}) + ";", 4},
      {"three bytes", "GIF", 5},
      {"aspect byte not 0", "GIF87a" + bytes({2, 0, 1, 0, 0, 0, 49}) + ";", 5},
      {"a block of another kind", screen + "x", 2},
      {"the end between blocks", screen, 2},
      {"no file", "", 3},
      {"an image wider than the array", screen + "," + bytes({0, 0, 0, 0, 3, 0, 1, 0, 0}), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path =
        c.content.empty() ? talvo_test::workPath("fehlt.gif") : file("kaputt.gif", c.content);
    std::vector<float> a = array(2, 2);
    EXPECT_EQ(gif2array(path.c_str(), 2, 2, a.data()), c.code);
    EXPECT_EQ(a, array(2, 2)) << "the array untouched";
  }
  // Decoded again so that the globals are read right after the file with the comment. No image is
  // in it, so there is nothing to store and the array may be null.
  gif2array(file("kommentar.gif", cases[0].content).c_str(), 2, 2, nullptr);
  EXPECT_STREQ(gif_kommentar, "hi");
  EXPECT_STREQ(gif_version, "89a");

  // Code 7 has no text of its own here and gets the general form with its number.
  const std::pair<int, const char*> messages[] = {
      {3, "Die GIF-Datei kann nicht geladen werden."},
      {4, "Die GIF-Versionskennung ist defekt."},
      {5, "The 'gif-scd'-flag is wrong"},
      {10, "Falsche Größenangabe"},
      {7, "Fehlernummer 7"}};
  for (const auto& [code, text] : messages) EXPECT_STREQ(getgiferror(code), text) << code;
}

TEST_F(GifReader, TruncatedDataEndsTheImageWhereItBreaks) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    const std::string whole = talvo_test::readFile(makeGif(10, 5, interlaced));
    std::vector<float> complete = array(10, 5);
    ASSERT_EQ(gif2array(file("ganz.gif", whole).c_str(), 10, 5, complete.data()), 0);
    int partial = 0;
    // The signature and screen descriptor take 6 + 7 = 13 bytes. Shorter pieces would end inside
    // the header, which has a code of its own.
    for (std::size_t length = 13; length < whole.size(); ++length) {
      std::vector<float> a = array(10, 5);
      const int code = gif2array(file("kurz.gif", whole.substr(0, length)).c_str(), 10, 5, a.data());
      // Both answers are valid: 2 when the cut leaves no image block to start, 0 once the image
      // has begun, even if pixels are missing.
      ASSERT_TRUE(code == 0 || code == 2) << length << ": " << code;
      int delivered = 0;
      for (std::size_t i = 0; i < a.size(); i += 4) {
        if (a[i + 3] == kUntouched) continue;
        ++delivered;
        // What was delivered must equal the same element of the complete image, so a cut may leave
        // pixels out but never change or move them.
        ASSERT_EQ(std::vector<float>(a.begin() + i, a.begin() + i + 4),
                  std::vector<float>(complete.begin() + i, complete.begin() + i + 4))
            << "a pixel of a truncated file at " << length;
      }
      if (delivered > 0 && delivered < 50) ++partial;
    }
    // Without this the loop would also pass if each cut gave either no pixel or all 50.
    EXPECT_GT(partial, 0) << "some lengths give part of the image";
  }
}

TEST_F(GifReader, ACorruptCodeEndsTheImage) {
  // 2 x 1 pixels, two colours, code size 2: clear (4), 1, then codes that
  // break the table, three bits each, least significant bit first.
  const std::string head = "GIF89a" + bytes({2, 0, 1, 0, 0x80, 0, 0}) +
                           bytes({10, 20, 30, 40, 50, 60}) + "," +
                           bytes({0, 0, 0, 0, 2, 0, 1, 0, 0, 2});
  const auto codes = [](std::initializer_list<int> list) { return threeBitCodes(list) + ";"; };
  struct Case {
    const char* what;
    std::string data;
    std::vector<int> second;  // the second pixel, {} when not delivered
  };
  // With code size 2, 4 clears, 5 ends and 6 is the first free entry. After 4, 1 the code 6 would
  // still be allowed, meaning 1 1, but 7 is out of reach. Straight after a clear there is no
  // previous string, so 6 is invalid as well.
  const Case cases[] = {
      {"a whole image", codes({4, 1, 0, 5}), {10, 20, 30, 1}},
      {"a code above the next free entry", codes({4, 1, 7, 0}), {}},
      {"a table code first", codes({4, 6, 0}), {}},
      {"the end code at once", codes({4, 5}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> a = array(2, 1);
    // Corrupt data still returns 0; only the missing pixels show that the image ended early.
    ASSERT_EQ(gif2array(file("codes.gif", head + c.data).c_str(), 2, 1, a.data()), 0);
    const std::vector<int> second = element(a, 2, 1, 0);
    if (c.second.empty()) {
      EXPECT_EQ(second[3], -1) << "not delivered";
    } else {
      EXPECT_EQ(second, c.second);
    }
  }
}

TEST_F(GifReader, ALaterLargerImageStaysInsideTheArray) {
  // A 2 x 1 image of colour 0, then a 3 x 2 image of colour 1 whose
  // strings (1; 1 1; 1 1 1) run past the array's width and height.
  const std::string content =
      "GIF89a" + bytes({2, 0, 1, 0, 0x80, 0, 0}) + bytes({10, 20, 30, 40, 50, 60}) + "," +
      bytes({0, 0, 0, 0, 2, 0, 1, 0, 0, 2}) + threeBitCodes({4, 0, 0, 5}) + "," +
      bytes({0, 0, 0, 0, 3, 0, 2, 0, 0, 2}) + threeBitCodes({4, 1, 6, 7}) + ";";
  // The second image needs no end code: 1 + 2 + 3 pixels fill 3 x 2, and a code after 7 would be
  // four bits wide, which threeBitCodes cannot write.
  constexpr int kGuard = 64;  // floats after the array's two elements
  std::vector<float> a(8 + kGuard, kUntouched);
  // The result is 0 although the second image is wider than the array. A first image that is too
  // wide gives 10 instead, as in BrokenFilesGiveTheirCodesAndMessages.
  ASSERT_EQ(gif2array(file("zwei.gif", content).c_str(), 2, 1, a.data()), 0);
  EXPECT_EQ(element(a, 2, 0, 0), (std::vector<int>{40, 50, 60, 1}));
  EXPECT_EQ(element(a, 2, 1, 0), (std::vector<int>{40, 50, 60, 1}));
  EXPECT_EQ(std::vector<float>(a.begin() + 8, a.end()), std::vector<float>(kGuard, kUntouched))
      << "nothing written after the array";
}

TEST_F(GifReader, PaletteFunctions) {
  struct Case {
    float hue, saturation, value;
    std::vector<int> rgb;
  };
  // Hue is in degrees and 360 gives the same red as 0. Results are cut off, not rounded: 0.5 * 255
  // = 127.5 becomes 127.
  const Case cases[] = {
      {0, 1, 1, {255, 0, 0}},     {60, 1, 1, {255, 255, 0}}, {120, 1, 1, {0, 255, 0}},
      {240, 0.5F, 1, {127, 127, 255}}, {300, 1, 0.5F, {127, 0, 127}}, {360, 1, 1, {255, 0, 0}},
      {30, 0, 0.2F, {51, 51, 51}},
  };
  for (const Case& c : cases) {
    int r = -1, g = -1, b = -1;
    hsv_to_rgb(c.hue, c.saturation, c.value, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), c.rgb) << c.hue;
  }
  unsigned char palette[256][3];
  // The filler makes entries that palette_init leaves alone recognisable; entry 252 must still
  // hold it.
  std::memset(palette, 0xEE, sizeof palette);
  palette_init(palette);
  const auto entry = [&](int i) {
    return std::vector<int>{palette[i][0], palette[i][1], palette[i][2]};
  };
  EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(entry(1), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(entry(56), (std::vector<int>{255, 127, 127})) << "half saturation";
  EXPECT_EQ(entry(221), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(entry(251), (std::vector<int>{63, 63, 63}));
  EXPECT_EQ(entry(252), (std::vector<int>{0xEE, 0xEE, 0xEE})) << "252 entries filled";
}

// The inputs the fuzz target keeps decode without a fault (the sanitizer
// build checks every access).
TEST_F(GifReader, SavedInputsDecodeWithoutFault) {
  const std::vector<std::string> inputs = talvo_test::savedFuzzInputs("gif_inputs");
  // Stops on an empty list, which would let the loop pass without decoding anything and leave
  // inputs.front() without an element.
  ASSERT_FALSE(inputs.empty());
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    talvo_test::decodeGifInput(path);
  }
  int width = 0, height = 0;
  EXPECT_EQ(getGifSize(inputs.front().c_str(), &width, &height), 0);
  // Packs both sizes into one number, 3 * 10 + 2 = 32. The first path listed must therefore be the
  // seed.
  EXPECT_EQ(width * 10 + height, 32) << "the seed is the 3 x 2 image";
}

}  // namespace gif_reader_test
