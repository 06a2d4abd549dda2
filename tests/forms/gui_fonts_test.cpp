// Tests of the GUI fonts on the test X display with a real Motif top level:
// the tags, the base size for every size setting and mode, the renditions
// of the render table, the character measures and the display-less mode.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_system.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Rebuilds the render table from the settings in talvosys and reads the fonts back out of it by
// tag. The settings and the current table are global, so SetUp puts family, scale and size back to
// fixed values before each fixture test. A test changes a setting first and then calls
// qmVw_FontSizeMultiplier or qmVw_SetRenderTable, since the new value shows in the table only
// after a rebuild. The plain tests outside the fixture need no shell: they cover the tag table,
// the mode without a display and the screen size.
class GuiFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    display_ = dpy;
    shell_ = talvo_test::openFrameShell(display_);
    app_ = XtWidgetToApplicationContext(shell_);
    // Clearing the whole buffer first leaves no rest of a longer family name behind the new one.
    std::memset(talvosys.FONTFAMILY, 0, sizeof talvosys.FONTFAMILY);
    std::strcpy(talvosys.FONTFAMILY, "helvetica");
    // Scale 1 with size setting 2 gives a normal font of 10 in mode 0, the base the expected sizes
    // in the tests below start from.
    talvosys.WindowScaleFactor = std::strtof("1.00", nullptr);
    talvosys.FONT_SIZE = 2;
  }

  void TearDown() override {
    qmWidget_TopLevel = nullptr;
    // gtest runs TearDown even when SetUp stopped early, and then shell_ is still null.
    if (shell_ != nullptr) XtDestroyWidget(shell_);
  }

  // Font size of the tag's rendition in the current render table.
  static int sizeOf(const char* tag) {
    // Motif hands out a copy of the rendition, which the caller has to free. A tag without a
    // rendition gives -1, which no expected size matches.
    XmRendition rendition = XmRenderTableGetRendition(qmVw_RenderTable(), const_cast<char*>(tag));
    if (rendition == nullptr) return -1;
    int size = -1;
    Arg args[1];
    XtSetArg(args[0], XmNfontSize, &size);
    XmRenditionRetrieve(rendition, args, 1);
    XmRenditionFree(rendition);
    return size;
  }

  // Allocates the named colour in the default colormap, so the pixel can be compared directly with
  // the one stored in a rendition. A name the server cannot parse or allocate fails the test with
  // that name.
  Pixel pixelOf(const char* name) const {
    XColor colour;
    const Colormap colormap = DefaultColormap(display_, DefaultScreen(display_));
    EXPECT_TRUE(XParseColor(display_, colormap, name, &colour)) << name;
    EXPECT_TRUE(XAllocColor(display_, colormap, &colour)) << name;
    return colour.pixel;
  }

  Display* display_ = nullptr;
  XtAppContext app_ = nullptr;
  Widget shell_ = nullptr;
};

TEST(GuiFontTags, GettersReturnTheTagsInTableOrder) {
  const struct {
    char* (*getter)();
    const char* tag;
  } cases[] = {
      {qm_GetRDefaultFont, "_MOTIF_DEFAULT_LOCALE"},
      {qm_GetDefaultFont, XmFONTLIST_DEFAULT_TAG},
      {qm_GetNormalFont, "FontNormal"},
      {qm_GetItalicFont, "FontItalic"},
      {qm_GetBoldItalicFont, "FontBoldItalic"},
      {qm_GetLabelFont, "FontLabel"},
      {qm_GetButtonFont, "FontButton"},
      {qm_GetBoldFont, "FontBold"},
      {qm_GetBigFont, "FontBig"},
      {qm_GetHugeFont, "FontHuge"},
      {qm_GetFixedFont, "FontFixed"},
      {qm_GetTinyFont, "FontTiny"},
      {qm_GetTableViewFont, "FontTable"},
      {qm_GetTableBoldFont, "FontBoldTable"},
      {qm_GetShortkeyFont, "FontShortkey"},
      {qm_GetUnderlineFont, "FontUnderline"},
      {qm_GetStrikethruFont, "FontStrikethru"},
  };
  // Ties each row to its position in FONT, so the rows above have to stay in the order of that
  // table.
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_STREQ(c.getter(), c.tag);
    EXPECT_STREQ(FONT[index], c.tag);
    ++index;
  }
  // The 17 tags fill indexes 0 to 16, and a null pointer ends the table.
  EXPECT_EQ(FONT[17], nullptr);
  EXPECT_STREQ(qm_GetUniversalFont(nullptr), "-*-fixed-medium-r-normal--10-*-*-*-*-*-iso10646-1");
}

TEST_F(GuiFonts, BaseSizeFollowsSettingAndMode) {
  // The sizes are indexed by mode: setting 3 in mode 1 expects 19. Setting 4 gives the same sizes
  // as 3, and setting 0 the same as 2.
  const struct {
    short setting;
    int sizes[4];
  } cases[] = {
      {1, {8, 12, 14, 16}},
      {2, {10, 13, 16, 17}},
      {3, {13, 19, 22, 25}},
      {4, {13, 19, 22, 25}},
      {0, {10, 13, 16, 17}},
  };
  for (const auto& c : cases) {
    talvosys.FONT_SIZE = c.setting;
    for (int mode = 0; mode < 4; ++mode) {
      SCOPED_TRACE("setting " + std::to_string(c.setting) + " mode " + std::to_string(mode));
      qmVw_FontSizeMultiplier(mode);
      EXPECT_EQ(sizeOf("FontNormal"), c.sizes[mode]);
    }
  }
  talvosys.FONT_SIZE = 2;
  qmVw_FontSizeMultiplier(7);  // unknown modes count as normal
  EXPECT_EQ(sizeOf("FontNormal"), 10);
}

TEST_F(GuiFonts, ScaleFactorSetsTheBase) {
  talvosys.WindowScaleFactor = std::strtof("1.5", nullptr);
  qmVw_FontSizeMultiplier(0);
  // The base of 10 times 1.5.
  EXPECT_EQ(sizeOf("FontNormal"), 15);

  const std::size_t mark = talvo_test::traceMark();
  // A factor of 0 is not multiplied in, which would give size 0; the table falls back to a normal
  // size of 12 and says so in the trace.
  talvosys.WindowScaleFactor = 0.0f;
  qmVw_SetRenderTable();
  EXPECT_EQ(sizeOf("FontNormal"), 12);
  EXPECT_NE(talvo_test::traceSince(mark).find("The rendertable is set without screen dimensions."),
            std::string::npos);

  // Nonsense factors give a small positive size, never a wrapped one.
  talvosys.WindowScaleFactor = -3.0f;
  qmVw_SetRenderTable();
  EXPECT_GT(sizeOf("FontFixed"), 0);
  // Ten times 1e30 is far beyond the range of int, and converting such a value unchecked is
  // undefined in C++. Only a positive size is asked for, so the exact limit stays open.
  talvosys.WindowScaleFactor = 1e30f;
  qmVw_SetRenderTable();
  EXPECT_GT(sizeOf("FontNormal"), 0);
}

TEST_F(GuiFonts, RenditionsCarryTheirStylesSizesAndColours) {
  qmVw_FontSizeMultiplier(0);
  // A null style or colour means the rendition must leave it unset, not that the check is left
  // out. With the base at 10, FontBig and FontHuge lie above it at 12 and 14, FontFixed and
  // FontTiny below it at 9.
  const struct {
    const char* tag;
    int size;
    const char* style;
    const char* foreground;
    const char* background;
    unsigned char underline;
    unsigned char strikethru;
  } cases[] = {
      {XmFONTLIST_DEFAULT_TAG, 10, nullptr, nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"_MOTIF_DEFAULT_LOCALE", 10, nullptr, nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontNormal", 10, nullptr, nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontBold", 10, "Bold", nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontUnderline", 10, nullptr, nullptr, nullptr, 3, XmAS_IS},
      {"FontStrikethru", 10, nullptr, nullptr, nullptr, XmAS_IS, 2},
      {"FontItalic", 10, "Italic", nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontBoldItalic", 10, "Bold Italic", nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontLabel", 10, nullptr, "grey20", "grey90", XmAS_IS, XmAS_IS},
      {"FontButton", 10, nullptr, "grey10", "grey90", XmAS_IS, XmAS_IS},
      {"FontShortkey", 10, nullptr, "red", nullptr, XmAS_IS, XmAS_IS},
      {"FontBig", 12, nullptr, nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontHuge", 14, "Bold", "darkblue", "white", XmAS_IS, XmAS_IS},
      {"FontFixed", 9, nullptr, nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontTiny", 9, nullptr, nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontTable", 10, nullptr, nullptr, nullptr, XmAS_IS, XmAS_IS},
      {"FontBoldTable", 10, "Bold", "red", nullptr, XmAS_IS, XmAS_IS},
  };
  // Holds the family of the first row for the whole loop, so one rendition falling back to a
  // different font than the others fails.
  std::string drawn;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    XmRendition rendition = XmRenderTableGetRendition(qmVw_RenderTable(), const_cast<char*>(c.tag));
    ASSERT_NE(rendition, nullptr);
    // XmRenditionRetrieve writes through the addresses in args, so each variable must have the
    // type of its resource. The start value -1 makes a size or type that was not filled in fail.
    int size = -1, type = -1;
    char* family = nullptr;
    char* style = nullptr;
    Pixel foreground = XmUNSPECIFIED_PIXEL, background = XmUNSPECIFIED_PIXEL;
    unsigned char underline = 0, strikethru = 0;
    XmTabList tabs = nullptr;
    // One slot for each of the nine resources below; a tenth needs a larger array.
    Arg args[9];
    Cardinal n = 0;
    // The increment stands apart because XtSetArg is a macro that uses its first argument more
    // than once; with n++ inside it, n would advance too often.
    XtSetArg(args[n], XmNfontSize, &size); ++n;
    XtSetArg(args[n], XmNfontType, &type); ++n;
    XtSetArg(args[n], XmNfontName, &family); ++n;
    XtSetArg(args[n], XmNfontStyle, &style); ++n;
    XtSetArg(args[n], XmNrenditionForeground, &foreground); ++n;
    XtSetArg(args[n], XmNrenditionBackground, &background); ++n;
    XtSetArg(args[n], XmNunderlineType, &underline); ++n;
    XtSetArg(args[n], XmNstrikethruType, &strikethru); ++n;
    XtSetArg(args[n], XmNtabList, &tabs); ++n;
    XmRenditionRetrieve(rendition, args, n);

    EXPECT_EQ(size, c.size);
    EXPECT_EQ(type, XmFONT_IS_XFT);
    ASSERT_NE(family, nullptr);
    // The chosen family, or at this size (where helvetica cuts the accents
    // of capitals) one substitute for every rendition.
    if (drawn.empty()) drawn = family;
    EXPECT_EQ(family, drawn);
    EXPECT_TRUE(drawn == "helvetica" || drawn == "Liberation Sans" || drawn == "DejaVu Sans" ||
                drawn == "Liberation Sans Narrow")
        << drawn;
    if (c.style != nullptr) {
      ASSERT_NE(style, nullptr);
      EXPECT_STREQ(style, c.style);
    } else {
      // A rendition without a style may report it as null or as an empty string; both count as
      // none.
      EXPECT_TRUE(style == nullptr || *style == '\0') << style;
    }
    EXPECT_EQ(foreground, c.foreground ? pixelOf(c.foreground) : XmUNSPECIFIED_PIXEL);
    EXPECT_EQ(background, c.background ? pixelOf(c.background) : XmUNSPECIFIED_PIXEL);
    EXPECT_EQ(underline, c.underline);
    EXPECT_EQ(strikethru, c.strikethru);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(XmTabListTabCount(tabs), 12u);
    XmRenditionFree(rendition);
  }
}

// Pixel measures depend on the display and the font found there, so the test compares them with
// each other instead of with fixed numbers.
TEST_F(GuiFonts, MeasuresGrowWithTheSizeMode) {
  qmVw_FontSizeMultiplier(0);
  const int width = qmVw_GetFontwidth(shell_, qm_GetNormalFont());
  const int height = qmVw_GetFontheight(shell_, qm_GetNormalFont());
  EXPECT_GT(width, 2);
  EXPECT_GT(height, 0);
  EXPECT_GT(qmVw_GetFontheight(shell_, qm_GetHugeFont()), height);

  // At size setting 2 this raises the normal font from 10 to 17, enough for both measures to grow.
  qmVw_FontSizeMultiplier(3);
  EXPECT_GT(qmVw_GetFontwidth(shell_, qm_GetNormalFont()), width);
  EXPECT_GT(qmVw_GetFontheight(shell_, qm_GetNormalFont()), height);
}

TEST_F(GuiFonts, WidgetsKeepTheirTableWhenItIsRebuilt) {
  qmVw_FontSizeMultiplier(1);
  Arg args[1];
  // The label takes the table of mode 1, whose normal size is 13, before the rebuilds bring the
  // current one back to 10.
  XtSetArg(args[0], XmNrenderTable, qmVw_RenderTable());
  Widget label = XmCreateLabel(shell_, const_cast<char*>("label"), args, 1);
  qmVw_FontSizeMultiplier(0);
  qmVw_FontSizeMultiplier(0);  // the first rebuilt table is freed again

  XmRenderTable kept = nullptr;
  XtVaGetValues(label, XmNrenderTable, &kept, nullptr);
  ASSERT_NE(kept, nullptr);
  XmRendition rendition = XmRenderTableGetRendition(kept, const_cast<char*>("FontNormal"));
  ASSERT_NE(rendition, nullptr);
  int size = -1;
  XtSetArg(args[0], XmNfontSize, &size);
  XmRenditionRetrieve(rendition, args, 1);
  XmRenditionFree(rendition);
  // The label still has 13 while the current table has 10, so the rebuilds neither changed nor
  // freed what the widget uses.
  EXPECT_EQ(size, 13);
  EXPECT_EQ(sizeOf("FontNormal"), 10);
  XtDestroyWidget(label);
}

TEST(GuiFontsWithoutDisplay, NothingIsBuiltAndMeasuresAreTen) {
  modul_init_mode = 3;
  // A valid scale, so the missing table below comes from the mode and not from a factor of 0.
  talvosys.WindowScaleFactor = 1.0f;
  qmVw_FontSizeMultiplier(1);
  qmVw_SetRenderTable();
  EXPECT_EQ(qmVw_RenderTable(), nullptr);
  // Without a display the widget may be null, and both measures are a fixed 10 whatever the font.
  EXPECT_EQ(qmVw_GetFontwidth(nullptr, qm_GetNormalFont()), 10);
  EXPECT_EQ(qmVw_GetFontheight(nullptr, qm_GetBoldFont()), 10);
}

TEST(GuiFontsScreen, SizeIsRecordedAndHeightReturned) {
  // Width and height differ, so returning the wrong one of the two would show.
  EXPECT_EQ(qmVw_SetScreenSize(1280, 1024), 1024);
}

}  // namespace
