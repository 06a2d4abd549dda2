// Tests of the colour functions and canvas colours on the test X display:
// name look-ups, the pixel cache (no second server request, overflow),
// the derived readable colours and the canvas colours of a background.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_colour_functions.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_settings.h"
#include "qm_system.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Zeroes the whole field before copying, so no byte of an earlier, longer name stays behind. At
// most size - 1 characters are copied, which keeps a closing NUL: a field of 20 takes 19
// characters and cuts the rest.
void setField(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  std::strncpy(field, text, size - 1);
}

// Gives a test a frame shell on the test display and puts the default screen's colormap and depth
// into talvosys. The visual is left alone, so a test that wants pixels computed from the visual's
// masks has to set it itself.
class ColourFunctions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The macro also declares dpy. When it skips, shell_ stays null, which TearDown has to cope
    // with.
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    shell_ = talvo_test::openFrameShell(display_);
    app_ = XtWidgetToApplicationContext(shell_);
    talvosys.colormap = DefaultColormap(display_, DefaultScreen(display_));
    talvosys.visualInfo.depth = DefaultDepth(display_, DefaultScreen(display_));
  }

  // Runs even after a skipped or failed SetUp, hence the null check. The global pointer is cleared
  // first, so that it does not outlive the shell it refers to.
  void TearDown() override {
    qmWidget_TopLevel = nullptr;
    if (shell_ != nullptr) XtDestroyWidget(shell_);
  }

  // Reads at most size bytes, because a name may fill its field to the last byte and then has no
  // closing NUL.
  static std::string fieldText(const char* field, std::size_t size) {
    return std::string(field, strnlen(field, size));
  }

  Display* display_ = nullptr;
  XtAppContext app_ = nullptr;
  Widget shell_ = nullptr;
};

// An empty and a null name both give red, and case does not matter. An unknown name gives
// 0xFFFFFFFF, which differs from white, 0xFFFFFF. Grey60 is 0.6 x 255 = 153, or 0x99 in each
// component.
TEST_F(ColourFunctions, NamesBecomePixels) {
  const struct {
    const char* name;
    std::uint32_t pixel;
  } cases[] = {
      {"", 0xFF0000},          {nullptr, 0xFF0000},      {"Opaque", 0xFFFFFF},
      {"OPAQUE", 0xFFFFFF},    {"background", 0x888888}, {"BackGround", 0x888888},
      {"red", 0xFF0000},       {"White", 0xFFFFFF},      {"black", 0x000000},
      {"Grey60", 0x999999},    {"keine-farbe", 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    EXPECT_EQ(fn_getcolor(c.name), c.pixel);
  }
}

TEST_F(ColourFunctions, WithoutDisplayEveryOtherNameIsWhite) {
  // Set after SetUp has opened the shell: the display is still there, so its request counter can
  // be used to show that this mode sends nothing.
  modul_init_mode = 3;
  EXPECT_EQ(fn_getcolor(""), 0xFF0000u);
  EXPECT_EQ(fn_getcolor("background"), 0x888888u);
  EXPECT_EQ(fn_getcolor("black"), 0xFFFFFFu);
  EXPECT_EQ(fn_getcolor("keine-farbe"), 0xFFFFFFu);
  // Fractions come from the pixel itself; no X request is made.
  const unsigned long before = XNextRequest(display_);
  // -1 lies outside the range 0 to 1, so an output left unwritten makes the checks below fail.
  float r = -1, g = -1, b = -1;
  getcolor3p(0x00FF00, &r, &g, &b);
  // XNextRequest gives the serial number of the next request; an unchanged number means that
  // nothing was sent in between.
  EXPECT_EQ(XNextRequest(display_), before);
  EXPECT_FLOAT_EQ(r, 0.0f);
  EXPECT_FLOAT_EQ(g, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  // The names looked up above give red, grey or white in this mode, so a 0 here speaks for a
  // background that was not derived at all.
  setactual_talvosys_colors();
  EXPECT_EQ(zeichnung.canvasBackgroundPixel, 0u);
}

TEST_F(ColourFunctions, FractionsComeFromTheServerOnceThenFromTheCache) {
  float r = -1, g = -1, b = -1;
  getnamedcolor3p("red", &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(g, 0.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);

  // 0x99 is 153, and 153 / 255 = 0.6, the fraction expected from the server as well as from the
  // cache.
  const std::uint32_t grey = fn_getcolor("Grey60");
  unsigned long before = XNextRequest(display_);
  getcolor3p(grey, &r, &g, &b);
  EXPECT_GT(XNextRequest(display_), before);  // a miss asks the server
  EXPECT_NEAR(r, 0.6f, 1e-6);
  // The counter is read anew, since the miss above has moved it on.
  before = XNextRequest(display_);
  getcolor3p(grey, &r, &g, &b);
  EXPECT_EQ(XNextRequest(display_), before);  // a hit does not
  EXPECT_NEAR(b, 0.6f, 1e-6);
}

TEST_F(ColourFunctions, CacheOverflowStillAnswersCorrectly) {
  // 300 distinct grey-blue pixels: more than the 256 entries.
  for (std::uint32_t i = 0; i < 300; ++i) {
    // The two parts put i together again: 299 gives 1 << 8 | 43 = 0x12B, so green is 1 / 255 and
    // blue 43 / 255. Red stays 0.
    const std::uint32_t pixel = (i / 256) << 8 | (i % 256);
    float r, g, b;
    getcolor3p(pixel, &r, &g, &b);
    ASSERT_NEAR(b, (i % 256) / 255.0f, 1e-6) << i;
    ASSERT_NEAR(g, (i / 256) / 255.0f, 1e-6) << i;
  }
  // Early entries are still served without a request.
  const unsigned long before = XNextRequest(display_);
  float r, g, b;
  // Pixel 7 was asked for early in the loop, with 292 other pixels after it, and must still be
  // held.
  getcolor3p(7, &r, &g, &b);
  EXPECT_EQ(XNextRequest(display_), before);
  EXPECT_NEAR(b, 7 / 255.0f, 1e-6);
}

TEST_F(ColourFunctions, TrueColorPixelsAreComputedAsTheServerAnswers) {
  Visual* visual = DefaultVisual(display_, DefaultScreen(display_));
  ASSERT_EQ(visual->c_class, TrueColor) << "the test display's default visual";
  // With the visual known, getcolor3p can work the fractions out from its masks. The test resets
  // the pointer at its end, because talvosys is global.
  talvosys.visualInfo.visual = visual;
  const Colormap colormap = static_cast<Colormap>(talvosys.colormap);
  // Every level of each component, mixed pixels, and pixels with bits
  // outside the masks (the server refuses those: 0).
  std::vector<std::uint32_t> pixels;
  // The fourth value mixes the components: level 0 gives 0x5A3C96, level 1 gives 0x5B3D97. As the
  // XOR only reorders the levels, each component still runs through all 256 values.
  for (std::uint32_t level = 0; level < 256; ++level) {
    pixels.push_back(level);
    pixels.push_back(level << 8);
    pixels.push_back(level << 16);
    pixels.push_back(level * 0x010101u ^ 0x5A3C96u);
  }
  pixels.insert(pixels.end(), {0xFF000000u, 0x01FFFFFFu, 0xFFFFFFFFu});
  for (const std::uint32_t pixel : pixels) {
    XColor server{};
    server.pixel = pixel;
    // Xlib's default error handler ends the process, and the server answers a pixel outside the
    // masks with an error. The sync has that error handled before the previous handler returns;
    // the zeroed XColor then stands for the refused pixel.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XQueryColor(display_, colormap, &server);
    XSync(display_, False);
    XSetErrorHandler(previous);
    // Taken after the test's own query and sync, so that the comparison covers getcolor3p alone.
    const unsigned long before = XNextRequest(display_);
    float r = -1, g = -1, b = -1;
    getcolor3p(pixel, &r, &g, &b);
    ASSERT_EQ(XNextRequest(display_), before) << std::hex << pixel;
    // Compared for exact equality, not within a tolerance: the computed path has to scale a 16-bit
    // component by the same float factor as a server answer, or the last bit may differ.
    ASSERT_EQ(r, server.red * (1.0f / 65535.0f)) << std::hex << pixel;
    ASSERT_EQ(g, server.green * (1.0f / 65535.0f)) << std::hex << pixel;
    ASSERT_EQ(b, server.blue * (1.0f / 65535.0f)) << std::hex << pixel;
  }
  talvosys.visualInfo.visual = nullptr;
}

TEST_F(ColourFunctions, TwoColoursInTurnCostNoRequestAfterManyOthers) {
  // The visual is not known here: the cache of server answers serves.
  float r, g, b;
  // The pixels run from 0 to 9999 x 7 = 69993, far more distinct values than the cache has
  // entries, so it is full before the two colours arrive.
  for (std::uint32_t pixel = 0; pixel < 10000; ++pixel) getcolor3p(pixel * 7, &r, &g, &b);
  getcolor3p(0x00FF00, &r, &g, &b);
  getcolor3p(0xFF8000, &r, &g, &b);
  const unsigned long before = XNextRequest(display_);
  // The two colours take turns, so a cache in which one pushes out the other would send a request
  // at each step.
  for (int i = 0; i < 1000; ++i) {
    getcolor3p(i % 2 == 0 ? 0x00FF00 : 0xFF8000, &r, &g, &b);
    // Green 0x80 is 128, widened to 16 bits as 128 x 257 = 32896, which is about 0.502 of 65535.
    ASSERT_EQ(g, i % 2 == 0 ? 1.0f : 128 * 257 * (1.0f / 65535.0f)) << i;
  }
  EXPECT_EQ(XNextRequest(display_), before);
}

TEST_F(ColourFunctions, PixelOutsideTheColormapDoesNotEndTheProgram) {
  float r = -1, g = -1, b = -1;
  getcolor3p(0xFFFFFFFF, &r, &g, &b);
  // Untouched outputs would add up to -3; 0 shows that the refused pixel was given as black. The
  // valid pixel afterwards shows that look-ups go on working.
  EXPECT_FLOAT_EQ(r + g + b, 0.0f);
  getcolor3p(0xFF0000, &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1.0f);
}

TEST_F(ColourFunctions, ReadableForegroundAndCheckerGrey) {
  const struct {
    std::uint32_t background;
    std::uint8_t white;
    const char* checker;
  } cases[] = {
      {0xFF0000, 0, "grey53"},  // 0.61 is not below 0.55; d 33
      {0x00FF00, 1, "grey53"},  // 0.29 is
      {0x000000, 1, "grey30"},  // d 0
      {0x4D4D4D, 1, "grey50"},  // d 30
      {0x999999, 0, "grey44"},  // d 59
      {0xFFFFFF, 0, "grey89"},  // 99.9999 truncates to 99
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background);
    // 9 is neither 0 nor 1, so the check also fails when the function leaves the flag unwritten.
    std::uint8_t flag = 9;
    const std::uint32_t pixel = fn_getforegroundcolor(c.background, &flag);
    EXPECT_EQ(flag, c.white);
    EXPECT_EQ(pixel, c.white != 0 ? 0xFFFFFFu : 0u);
    flag = 9;
    EXPECT_STREQ(fn_getforegroundcolorname(c.background, &flag), c.white != 0 ? "White" : "Black");
    EXPECT_EQ(flag, c.white);
    // The checker name is the reference: looked up as a pixel, it must equal what the three
    // functions below return for the same background. 0x4D4D4D shows the value d: 77 / 255 =
    // 0.302, cut to 30.
    EXPECT_STREQ(txCad_GetSchachbrettColor(c.background), c.checker);
    const std::uint32_t grey = fn_getcolor(c.checker);
    EXPECT_EQ(fn_getschachbrettcolor(c.background), grey);
    EXPECT_EQ(fn_getlayerforegroundcolor(c.background), grey);
    EXPECT_EQ(fn_getverschaemtecolor(c.background), grey);
  }
}

TEST_F(ColourFunctions, SelectionColourFollowsTheBackground) {
  setField(zeichnung.Selected_Color_DarkBackground, 20, "red1");
  setField(zeichnung.Selected_Color_LightBackground, 20, "blue");
  setField(zeichnung.Selected_Color_Surface_DarkBackground, 20, "yellow");
  // A name filling the whole field without a closing NUL.
  std::memcpy(zeichnung.Selected_Color_Surface_LightBackground, "LightGoldenrodYellow", 20);
  // The background's mean brightness picks the name: 0x808080 is 128 / 255 = 0.502 and counts as
  // light, 0x7F7F7F is 127 / 255 = 0.498 and counts as dark. The _fill variant takes the surface
  // names.
  EXPECT_EQ(fn_getinvertiertcolor(0x000000), 0xFF0000u);
  EXPECT_EQ(fn_getinvertiertcolor(0x808080), 0x0000FFu);  // mean 0.502
  EXPECT_EQ(fn_getinvertiertcolor_fill(0x7F7F7F), 0xFFFF00u);
  // The stored name takes all 20 bytes, so the look-up has to stop at the field's end to find the
  // same colour.
  EXPECT_EQ(fn_getinvertiertcolor_fill(0xFFFFFF), fn_getcolor("LightGoldenrodYellow"));
}

TEST_F(ColourFunctions, GreyNameOfEqualBrightness) {
  // The components count equally: blue is 255 / 3 = 85, a third of full brightness, hence 33.
  EXPECT_STREQ(setPixelName2GreyName("blue"), "grey33");
  EXPECT_STREQ(setPixelName2GreyName("white"), "grey100");
  EXPECT_STREQ(setPixelName2GreyName("black"), "grey0");
}

class CanvasColours : public ColourFunctions {
 protected:
  void SetUp() override {
    ColourFunctions::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // asked for here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    setField(HL_HellerHintergrund, sizeof HL_HellerHintergrund, "blue4");
    setField(HL_DunklerHintergrund, sizeof HL_DunklerHintergrund, "khaki1");
    setField(zeichnung.Selected_Color_DarkBackground, 20, "red1");
    setField(zeichnung.Selected_Color_LightBackground, 20, "red3");
    setField(zeichnung.Selected_Color_Surface_DarkBackground, 20, "lightyellow");
    setField(zeichnung.Selected_Color_Surface_LightBackground, 20, "yellow");
    setField(zeichnung.BackGround_ColorBottom, 20, "Blue");
    setField(talvosys.Process_ActiveColor, 20, "RoyalBlue4");
    setField(talvosys.Process_PassivColor, 20, "grey60");
  }
};

TEST_F(CanvasColours, BackgroundDecidesTheDerivedColours) {
  const struct {
    const char* background;
    bool dark;
    const char* checker;
    const char* helpLine;
  } cases[] = {
      {"Grey60", false, "grey44", "blue4"},
      {"black", true, "grey30", "khaki1"},
      {"white", false, "grey89", "blue4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.background);
    DrawingParameters& z = zeichnung;
    setField(z.BackGround_ColorTop, sizeof z.BackGround_ColorTop, c.background);
    // A start value that is neither of the expected results 0 and 1, so that the cursor type must
    // have been written.
    talvosys.Cursor_Type = 7;
    setactual_talvosys_colors();
    const std::uint32_t background = fn_getcolor(c.background);
    EXPECT_EQ(fieldText(z.backgroundColor, 20), c.background);
    EXPECT_EQ(z.backgroundTopPixel, background);
    EXPECT_EQ(z.canvasBackgroundPixel, background);
    EXPECT_EQ(z.backgroundBottomPixel, 0x0000FFu);
    EXPECT_EQ(z.canvasForegroundPixel, fn_getcolor(c.dark ? "White" : "Black"));
    EXPECT_EQ(z.lineHighlightPixel, fn_getcolor(c.dark ? "red1" : "red3"));
    EXPECT_EQ(z.surfaceHighlightPixel, fn_getcolor(c.dark ? "lightyellow" : "yellow"));
    // The name is checked first and then serves as reference for the three pixels derived from it.
    // Grey60 has d 59 and so gives grey44.
    EXPECT_EQ(fieldText(z.checkerColor, 20), c.checker);
    const std::uint32_t grey = fn_getcolor(c.checker);
    EXPECT_EQ(z.checkerPixel, grey);
    EXPECT_EQ(z.checkerGridPixel, grey);
    EXPECT_EQ(z.layerForegroundPixel, grey);
    EXPECT_EQ(talvosys.processActivePixel, fn_getcolor("RoyalBlue4"));
    EXPECT_EQ(talvosys.processPassivePixel, 0x999999u);
    EXPECT_EQ(fieldText(z.helpLineColor, 20), c.helpLine);
    EXPECT_EQ(talvosys.Cursor_Type, c.dark ? 0 : 1);
  }
}

TEST_F(CanvasColours, LongHelpLineNameIsCutToItsField) {
  setField(HL_DunklerHintergrund, sizeof HL_DunklerHintergrund, "MediumSpringGreenAndMore");
  setField(zeichnung.BackGround_ColorTop, 20, "black");
  setactual_talvosys_colors();
  // The name has 24 characters and the field 20 bytes. The first 20 are kept and no room is left
  // for a closing NUL, so readers must bound the length themselves.
  EXPECT_EQ(fieldText(zeichnung.helpLineColor, 20), "MediumSpringGreenAnd");
}

TEST_F(CanvasColours, NothingHappensWithoutTopLevel) {
  qmWidget_TopLevel = nullptr;
  setField(zeichnung.BackGround_ColorTop, 20, "black");
  // 1234 and 7 are marks that a derivation from "black" would replace; both must survive the call.
  zeichnung.canvasBackgroundPixel = 1234;
  talvosys.Cursor_Type = 7;
  setactual_talvosys_colors();
  EXPECT_EQ(zeichnung.canvasBackgroundPixel, 1234u);
  EXPECT_EQ(talvosys.Cursor_Type, 7);
  EXPECT_EQ(fieldText(zeichnung.backgroundColor, 20), "");
}

}  // namespace
