// Tests of the menu entry images on the test X display: icons read from the
// icon folder below QM_USE or named after a command, their placement in the
// image, the greyed checkerboard, blank images and the traces of missing
// files, and the relabelling of a pane's entries.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_menu_images.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <X11/Intrinsic.h>
#include <X11/Xutil.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 12 red columns, then 4 transparent ones.
const char kPrintIcon[] =
    "/* XPM */\n"
    "static char *quilmer_print[] = {\n"
    "\"16 16 2 1\",\n\"# c #FF0000\",\n\"  c None\",\n"
    "\"############    \",\n\"############    \",\n\"############    \",\n"
    "\"############    \",\n\"############    \",\n\"############    \",\n"
    "\"############    \",\n\"############    \",\n\"############    \",\n"
    "\"############    \",\n\"############    \",\n\"############    \",\n"
    "\"############    \",\n\"############    \",\n\"############    \",\n"
    "\"############    \"};\n";

// Builds an XPM with a single colour character, g, repeated width times in each of height rows.
// The header counts come from the same arguments as the rows, so the data matches its header for
// any positive size.
std::string solidIcon(int width, int height, const std::string& colour) {
  std::string xpm = "/* XPM */\nstatic char *icon[] = {\n\"";
  xpm += std::to_string(width);
  xpm += ' ';
  xpm += std::to_string(height);
  xpm += " 1 1\",\n\"g c ";
  xpm += colour;
  xpm += "\",\n";
  for (int row = 0; row < height; ++row) {
    xpm += '"';
    xpm.append(static_cast<std::size_t>(width), 'g');
    xpm += "\",\n";
  }
  xpm += "};\n";
  return xpm;
}

// 16 × 30: rows 3 and 26 red, rows 0-2 and 27-29 blue, the rest green.
std::string tallIcon() {
  // The image at icon size 16 is 24 rows high, six fewer than this icon. Centring puts the icon's
  // top at (24 - 30) / 2 = -3, so rows 3 to 26 remain visible. The red rows mark exactly the first
  // and last visible row, and any blue pixel means that the cut is off.
  std::string xpm = "/* XPM */\nstatic char *tall[] = {\n\"16 30 3 1\",\n"
                    "\"r c #FF0000\",\n\"g c #00FF00\",\n\"b c #0000FF\",\n";
  for (int row = 0; row < 30; ++row) {
    const char c = (row == 3 || row == 26) ? 'r' : (row < 3 || row > 26) ? 'b' : 'g';
    xpm += '"';
    xpm.append(16, c);
    xpm += "\",\n";
  }
  xpm += "};\n";
  return xpm;
}

// 8 × 16, written as 8 file lines of two quoted pieces each: red rows, then
// green rows, when every piece is a line of its own.
std::string splitIcon() {
  // A C compiler would join the two adjacent pieces into one string of 16 characters. The header
  // asks for rows of 8 characters and for 16 of them, which fits only if each piece counts
  // separately: 8 file lines times 2 pieces.
  std::string xpm = "/* XPM */\nstatic char *split[] = {\n\"8 16 2 1\",\n"
                    "\"r c #FF0000\",\n\"g c #00FF00\",\n";
  for (int row = 0; row < 8; ++row) xpm += "\"rrrrrrrr\" \"gggggggg\",\n";
  return xpm + "};\n";
}

// Client-side copy of a pixmap. Its default state, zero size and no pixels, means that nothing
// could be read.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned long> pixels;
  // Pixels lie row by row: in a picture 20 wide, (3, 2) is index 2 * 20 + 3 = 43. There is no
  // range check, so x and y must lie inside the picture, and an empty picture has no valid
  // position.
  unsigned long at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The tests share one top level and one form, while settings, icon files and trace mark are set up
// again before each test. A typical test creates a button, hands it to the code under test, reads
// the pixmap resources back from the widget and compares pixels fetched from the X server.
class MenuImages : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    // Created on the first call and kept for the whole process, so widgets from earlier tests are
    // still children of the form when later ones run.
    static Widget top = talvo_test::openFrameTopLevel("talvo", 400, 300);
    static Widget form = XmCreateForm(top, const_cast<char*>("form"), nullptr, 0);
    XtManageChild(form);
    qmWidget_MainForm = form;
    display_ = XtDisplay(top);
    form_ = form;

    // Has to be set each time, because the icon size test leaves another value behind in this
    // global.
    talvosys.ICON_SIZE = 16;
    use_ = talvo_test::qmDir("QM_USE");
    std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                  use_.c_str());
    const std::string icons = use_ + "/ico/xpm_16/";
    fs::create_directories(icons);
    // Writing the files before each test also undoes the change made by the test that overwrites
    // quilmer_print.xpm with a blue icon.
    talvo_test::writeFile(icons + "quilmer_print.xpm", kPrintIcon);
    talvo_test::writeFile(icons + "Hiddenlines.xpm", solidIcon(16, 16, "#00FF00"));
    talvo_test::writeFile(icons + "tall.xpm", tallIcon());
    talvo_test::writeFile(icons + "split.xpm", splitIcon());
    talvo_test::writeFile(icons + "leer.xpm", "");
    talvo_test::writeFile(icons + "kein_bild.xpm", "const char* text = \"kein Bild\";\n");
    // The header promises 16 rows of 16 characters but only one follows. This is the case of a
    // valid header with truncated data.
    talvo_test::writeFile(icons + "kurz.xpm", "\"16 16 1 1\" \"g c #00FF00\" \"gggggggggggggggg\"");
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    ctrace(0, "menu images test");
    // Taken after the trace is opened and its first line written, so what traced() returns starts
    // with the test's own output.
    mark_ = talvo_test::traceMark();
  }

  // The button is created but not managed; the tests need only its resources, not a visible
  // widget. The label type matters, because the labelling functions decide by it whether a button
  // gets images.
  Widget button(WidgetClass widgetClass, unsigned char type = XmPIXMAP_AND_STRING) {
    return XtVaCreateWidget("Eintrag", widgetClass, form_, XmNlabelType, type, nullptr);
  }

  static Pixmap pixmapOf(Widget widget, const char* resource) {
    // The start value equals Motif's value for "no pixmap set", so a widget class that lacks the
    // resource looks the same as one whose image was not set. The returned handle still belongs to
    // the widget's side and must not be freed by the caller.
    Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
    XtVaGetValues(widget, resource, &pixmap, nullptr);
    return pixmap;
  }

  static Pixel backgroundOf(Widget widget) {
    Pixel pixel = 0;
    XtVaGetValues(widget, XmNbackground, &pixel, nullptr);
    return pixel;
  }

  // Copies a pixmap from the server into a Picture. A missing pixmap or a failed request gives an
  // empty picture, not a test failure here; callers notice it through the size checks or through
  // allOf(), which rejects an empty picture.
  Picture grab(Pixmap pixmap) const {
    Picture picture;
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    if (pixmap == None || pixmap == XmUNSPECIFIED_PIXMAP ||
        !XGetGeometry(display_, pixmap, &root, &x, &y, &width, &height, &border, &depth))
      return picture;
    XImage* image = XGetImage(display_, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    // Rows on the outside and columns inside give the order that Picture::at() computes its index
    // for.
    for (int row = 0; row < picture.height; ++row)
      for (int col = 0; col < picture.width; ++col)
        picture.pixels.push_back(XGetPixel(image, col, row));
    // XGetImage allocates the image for the caller, so it is released once the pixels are copied.
    XDestroyImage(image);
    return picture;
  }

  // Turns a colour name into the pixel value of the top level's colormap. Pixel values depend on
  // the visual, so expected colours have to be allocated here before they can be compared with
  // image contents; allocating the same shared colour again yields the same pixel.
  Pixel rgb(const char* name) const {
    XColor colour;
    Colormap colormap = None;
    XtVaGetValues(qmWidget_TopLevel, XmNcolormap, &colormap, nullptr);
    EXPECT_TRUE(XParseColor(display_, colormap, name, &colour)) << name;
    EXPECT_TRUE(XAllocColor(display_, colormap, &colour)) << name;
    return colour.pixel;
  }

  // True when every pixel of the picture is the pixel given.
  static bool allOf(const Picture& picture, unsigned long pixel) {
    // Without this check the loop would accept an empty picture, and a failed grab() would pass as
    // a correct blank image.
    if (picture.pixels.empty()) return false;
    for (unsigned long p : picture.pixels)
      if (p != pixel) return false;
    return true;
  }

  // The trace lines this test wrote.
  std::string traced() const { return talvo_test::traceSince(mark_); }

  // Counts only lines about missing icon files. Other trace output during a test does not disturb
  // the number.
  std::size_t traceCount() const {
    return talvo_test::occurrences(traced(), "PM_Icon not found");
  }

  Display* display_ = nullptr;
  Widget form_ = nullptr;
  std::string use_;
  // Position in the trace from which traced() reads.
  std::size_t mark_ = 0;
};

TEST_F(MenuImages, IconFromTheIconFolderSitsAtTheLeftCentredThroughItsMask) {
  Widget item = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(item, "quilmer_print.xpm", "Drucken", "Strg P", 0, nullptr);
  const Pixel background = backgroundOf(item);
  const Pixel red = rgb("#FF0000");

  const Picture normal = grab(pixmapOf(item, XmNlabelPixmap));
  // Icon size 16 gives an image 16 + 4 = 20 wide and 16 + 8 = 24 high.
  ASSERT_EQ(normal.width, 20);
  ASSERT_EQ(normal.height, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 20; ++x) {
      // The icon starts at x 0 and, centred, at y (24 - 16) / 2 = 4, so it covers y 4 to 19.
      // Columns 12 to 15 belong to the icon but are transparent and must show the background, as
      // must the margin in columns 16 to 19.
      const bool icon = x < 12 && y >= 4 && y < 20;
      ASSERT_EQ(normal.at(x, y), icon ? red : background) << x << "," << y;
    }
  const Picture third = grab(pixmapOf(item, XmNarmPixmap));
  // Compares contents, not handles, so the arm image may be a pixmap of its own as long as it
  // looks the same.
  EXPECT_EQ(third.pixels, normal.pixels);
  EXPECT_EQ(traceCount(), 0);
}

TEST_F(MenuImages, GreyedImageIsTheNormalOneWithTheCheckerboardInTheBackground) {
  // One byte per row, lowest bit leftmost, repeated every four pixels both ways. 0x0A sets bits 1
  // and 3, 0x05 sets bits 0 and 2, so the set pixels are those where x + y is odd.
  const unsigned char pattern[4] = {0x0A, 0x05, 0x0A, 0x05};
  Widget toggle = button(xmToggleButtonWidgetClass);
  _AddPixmapLabel(toggle, "quilmer_print.xpm", "Drucken", "", 0, nullptr);
  const Pixel background = backgroundOf(toggle);

  const Picture normal = grab(pixmapOf(toggle, XmNlabelPixmap));
  const Picture greyed = grab(pixmapOf(toggle, XmNlabelInsensitivePixmap));
  ASSERT_EQ(greyed.width, 20);
  ASSERT_EQ(greyed.height, 24);
  int paintedOverIcon = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 20; ++x) {
      // Pixels in the pattern are overwritten with the background and the others keep the normal
      // image. For example (1, 4) uses 0x0A, bit 1, and is background, while (0, 4) stays red.
      if ((pattern[y % 4] >> (x % 4)) & 1) {
        ASSERT_EQ(greyed.at(x, y), background) << x << "," << y;
        if (normal.at(x, y) != background) ++paintedOverIcon;
      } else {
        ASSERT_EQ(greyed.at(x, y), normal.at(x, y)) << x << "," << y;
      }
    }
  // Guards against a greyed image that merely matches because nothing was drawn: half of the 12 by
  // 16 opaque icon pixels, 96, must have been painted over. Transparent pixels already equal the
  // background and are not counted.
  EXPECT_EQ(paintedOverIcon, 12 * 16 / 2);
  // Here the handles themselves are compared: a toggle uses one greyed pixmap for both its set and
  // unset state.
  EXPECT_EQ(pixmapOf(toggle, XmNselectInsensitivePixmap),
            pixmapOf(toggle, XmNlabelInsensitivePixmap));
  EXPECT_EQ(grab(pixmapOf(toggle, XmNselectPixmap)).pixels, normal.pixels);
}

TEST_F(MenuImages, CommandNumberNamesTheIconFileAndOthersGetBlankImages) {
  Widget hidden = button(xmToggleButtonWidgetClass);
  // With no icon name the command number in the client data picks the file; 177 leads to
  // Hiddenlines.xpm, which is solid green.
  _AddPixmapLabel(hidden, nullptr, "Verdeckte Kanten", "", 0,
                  reinterpret_cast<XtPointer>(std::intptr_t{177}));
  const Picture picture = grab(pixmapOf(hidden, XmNlabelPixmap));
  ASSERT_EQ(picture.width, 20);
  // These are the icon's first pixel, its last one (15, 4 + 15 = 19) and the first margin column
  // beside it.
  EXPECT_EQ(picture.at(0, 4), rgb("#00FF00"));
  EXPECT_EQ(picture.at(15, 19), rgb("#00FF00"));
  EXPECT_EQ(picture.at(16, 4), backgroundOf(hidden));

  // Neither number leads to an icon file. The button still gets images of the usual size, so its
  // text lines up with that of its neighbours, and nothing is traced because no file was looked
  // for.
  for (std::intptr_t command : {0, 197}) {
    SCOPED_TRACE(command);
    Widget item = button(xmPushButtonWidgetClass);
    _AddPixmapLabel(item, "", "Ohne Bild", "", 0, reinterpret_cast<XtPointer>(command));
    const Picture blank = grab(pixmapOf(item, XmNlabelPixmap));
    EXPECT_EQ(blank.width, 20);
    EXPECT_EQ(blank.height, 24);
    EXPECT_TRUE(allOf(blank, backgroundOf(item)));
    EXPECT_TRUE(allOf(grab(pixmapOf(item, XmNlabelInsensitivePixmap)), backgroundOf(item)));
  }
  EXPECT_EQ(traceCount(), 0);
}

TEST_F(MenuImages, MissingIconIsTracedOncePerButtonAndGivesBlankImagesOfFullSize) {
  Widget first = button(xmPushButtonWidgetClass);
  Widget second = button(xmToggleButtonWidgetClass);
  Widget byCommand = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(first, "fehlt.xpm", "Eins", "", 0, nullptr);
  _AddPixmapLabel(second, "fehlt.xpm", "Zwei", "", 0, nullptr);
  _AddPixmapLabel(byCommand, nullptr, "Text", "", 0,
                  reinterpret_cast<XtPointer>(std::intptr_t{331}));
  // A name ending in a slash names no file, even where a folder is.
  fs::create_directories(use_ + "/ico/xpm_16/ordner");
  Widget folder = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(folder, "ordner/", "Ordner", "", 0, nullptr);

  // One line for each of the four buttons, although two of them ask for the same file: a repeated
  // failure has to be reported again.
  EXPECT_EQ(traceCount(), 4);
  const std::string log = traced();
  // Checks the whole line including its brackets and line end, whereas the checks that follow look
  // only at the path built from command number 331 and from the folder name.
  EXPECT_NE(log.find("Info:[vrn4pull-functions _AddPixmapLabel => PM_Icon not found:[" + use_ +
                     "/ico/xpm_16/fehlt.xpm]]\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("PM_Icon not found:[" + use_ + "/ico/xpm_16/TextCreate.xpm]"),
            std::string::npos);
  EXPECT_NE(log.find("PM_Icon not found:[" + use_ + "/ico/xpm_16/ordner/]"), std::string::npos);
  for (Widget item : {first, second, byCommand, folder}) {
    const Picture blank = grab(pixmapOf(item, XmNlabelPixmap));
    EXPECT_EQ(blank.width, 20);
    EXPECT_EQ(blank.height, 24);
    EXPECT_TRUE(allOf(blank, backgroundOf(item)));
  }
}

TEST_F(MenuImages, TallIconIsCentredAndCutAtTopAndBottom) {
  Widget item = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(item, "tall.xpm", "Hoch", "", 0, nullptr);
  const Picture picture = grab(pixmapOf(item, XmNlabelPixmap));
  ASSERT_EQ(picture.height, 24);
  const Pixel red = rgb("#FF0000"), green = rgb("#00FF00");
  for (int y = 0; y < 24; ++y) {
    SCOPED_TRACE(y);
    // Image row y shows icon row y + 3, so red is due at y 0 and y 23 and green in between.
    EXPECT_EQ(picture.at(0, y), (y == 0 || y == 23) ? red : green);
    EXPECT_EQ(picture.at(15, y), picture.at(0, y));
    EXPECT_EQ(picture.at(16, y), backgroundOf(item));
  }
}

TEST_F(MenuImages, EveryQuotedPieceIsOneLineOfTheIcon) {
  Widget item = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(item, "split.xpm", "Geteilt", "", 0, nullptr);
  const Picture picture = grab(pixmapOf(item, XmNlabelPixmap));
  ASSERT_EQ(picture.height, 24);
  const Pixel red = rgb("#FF0000"), green = rgb("#00FF00");
  for (int y = 4; y < 20; ++y) {
    SCOPED_TRACE(y);
    // The 16 pieces fill y 4 to 19 one by one: y 4 is the first red piece, y 5 the first green
    // one, and so on in turn.
    EXPECT_EQ(picture.at(0, y), (y - 4) % 2 == 0 ? red : green);
    // The icon is only 8 wide and sits at the left, so everything from column 8 on is background.
    EXPECT_EQ(picture.at(8, y), backgroundOf(item));
  }
}

TEST_F(MenuImages, EmptyFileGivesBlankImagesAndDataThatIsNoImageLeavesTheLabelAlone) {
  Widget empty = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(empty, "leer.xpm", "Leer", "", 0, nullptr);
  // An empty file is treated like a button without an icon: blank images and no trace line.
  EXPECT_TRUE(allOf(grab(pixmapOf(empty, XmNlabelPixmap)), backgroundOf(empty)));

  Widget noImage = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(noImage, "kein_bild.xpm", "Kein Bild", "", 0, nullptr);
  // Text that holds a quoted piece but no XPM header is a different case from an empty file. The
  // button's pixmap resources are not touched, so they keep Motif's unset value.
  EXPECT_EQ(pixmapOf(noImage, XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);
  EXPECT_EQ(pixmapOf(noImage, XmNlabelInsensitivePixmap), XmUNSPECIFIED_PIXMAP);
  // Fewer rows than its header promises: no image either.
  Widget truncated = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(truncated, "kurz.xpm", "Kurz", "", 0, nullptr);
  EXPECT_EQ(pixmapOf(truncated, XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);
  // All three files exist, so none of them may be reported as missing, even though no icon came
  // out of them.
  EXPECT_EQ(traceCount(), 0);

  Pixmap images[3] = {None, None, None};
  // Called directly to see the result value: false means the data could not be used, while a file
  // that is not there still counts as success and yields blank images.
  EXPECT_FALSE(_CreateLabelPixmap(noImage, 0, (use_ + "/ico/xpm_16/kein_bild.xpm").c_str(), "",
                                  0, "", 0, 7, &images[0], &images[1], &images[2]));
  EXPECT_TRUE(_CreateLabelPixmap(noImage, 0, (use_ + "/nirgends.xpm").c_str(), "", 0, "", 0, 7,
                                 &images[0], &images[1], &images[2]));
  // The 7 passed in is the background pixel, and all three images have to be filled with it.
  for (Pixmap image : images) EXPECT_TRUE(allOf(grab(image), 7));
}

TEST_F(MenuImages, OnlyButtonsOfTheirOwnLabelTypeGetImages) {
  Widget text = button(xmPushButtonWidgetClass, XmSTRING);
  // A text-only button is skipped even though the icon file exists.
  _AddPixmapLabel(text, "quilmer_print.xpm", "Nur Text", "", 0, nullptr);
  EXPECT_EQ(pixmapOf(text, XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);

  Widget imageOnly = button(xmPushButtonWidgetClass, XmPIXMAP);
  // Switched on explicitly so that a later False can only come from the labelling call.
  XtVaSetValues(imageOnly, XmNhighlightOnEnter, True, nullptr);
  _AddPixmapLabel(imageOnly, "quilmer_print.xpm", "Bild", "", 0, nullptr);
  EXPECT_EQ(pixmapOf(imageOnly, XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);
  // The two functions divide the label types between them: this one serves image-only buttons and
  // also turns off highlighting on enter, while _AddPixmapLabel serves those with image and text.
  _AddPixmapLabel_OLD(imageOnly, "quilmer_print.xpm", "Bild", "", 0, nullptr);
  EXPECT_EQ(grab(pixmapOf(imageOnly, XmNlabelPixmap)).width, 20);
  Boolean highlight = True;
  XtVaGetValues(imageOnly, XmNhighlightOnEnter, &highlight, nullptr);
  EXPECT_FALSE(highlight);

  Widget mixed = button(xmPushButtonWidgetClass);
  _AddPixmapLabel_OLD(mixed, "quilmer_print.xpm", "Bild", "", 0, nullptr);
  EXPECT_EQ(pixmapOf(mixed, XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);

  Widget broken = button(xmPushButtonWidgetClass, XmPIXMAP);
  XtVaSetValues(broken, XmNhighlightOnEnter, True, nullptr);
  _AddPixmapLabel_OLD(broken, "kein_bild.xpm", "Bild", "", 0, nullptr);
  // The variable still holds False from the earlier read, so True must have come from this widget.
  // Highlighting is left on when no images could be made.
  XtVaGetValues(broken, XmNhighlightOnEnter, &highlight, nullptr);
  EXPECT_TRUE(highlight);
}

TEST_F(MenuImages, IconSizeSetsTheFolderAndTheImageSize) {
  talvosys.ICON_SIZE = 24;
  fs::create_directories(use_ + "/ico/xpm_24");
  talvo_test::writeFile(use_ + "/ico/xpm_24/Hiddenlines.xpm", solidIcon(24, 24, "#0000FF"));
  Widget item = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(item, nullptr, "Verdeckte Kanten", "", 0,
                  reinterpret_cast<XtPointer>(std::intptr_t{177}));
  const Picture picture = grab(pixmapOf(item, XmNlabelPixmap));
  // Both sizes follow the icon size: 24 + 4 = 28 and 24 + 8 = 32. The icon covers x 0 to 23 and y
  // 4 to 27.
  ASSERT_EQ(picture.width, 28);
  ASSERT_EQ(picture.height, 32);
  EXPECT_EQ(picture.at(0, 4), rgb("#0000FF"));
  EXPECT_EQ(picture.at(23, 27), rgb("#0000FF"));
  EXPECT_EQ(picture.at(24, 27), backgroundOf(item));

  // A size that leaves no image makes none (and no X error).
  talvosys.ICON_SIZE = -10;
  Widget none = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(none, "quilmer_print.xpm", "Ohne", "", 0, nullptr);
  // X errors arrive asynchronously. Waiting for the server here makes an error from a bad pixmap
  // request show up in this test and not in a later one.
  XSync(display_, False);
  EXPECT_EQ(pixmapOf(none, XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);
}

TEST_F(MenuImages, RelabellingGivesTheListedEntriesWithIconOrLabelTheirImages) {
  auto description = std::make_unique<MenuDescription>();
  description->entryCount = 5;
  char print[] = "quilmer_print.xpm", open[] = "Öffnen", hidden[] = "Verdeckt";
  Widget withIcon = button(xmPushButtonWidgetClass);
  Widget byCommand = button(xmToggleButtonWidgetClass);
  Widget unnamed = button(xmPushButtonWidgetClass);
  Widget unlisted = button(xmPushButtonWidgetClass);
  description->widget[1] = withIcon;
  description->icon[1] = print;
  description->label[1] = open;
  description->widget[2] = byCommand;
  description->label[2] = hidden;
  description->clientData[2] = reinterpret_cast<XtPointer>(std::intptr_t{177});
  description->widget[3] = unnamed;  // neither icon nor label
  description->widget[4] = unlisted;
  description->label[4] = open;

  // Lists the entries out of order, leaves out 4 and includes 7 and -1, which lie outside the
  // description's entries 0 to 4 and must do no harm.
  const std::int16_t entries[] = {2, 1, 3, 7, -1};
  _redolabel(description.get(), 5, entries);
  EXPECT_EQ(grab(pixmapOf(withIcon, XmNlabelPixmap)).at(0, 4), rgb("#FF0000"));
  EXPECT_EQ(grab(pixmapOf(byCommand, XmNlabelPixmap)).at(0, 4), rgb("#00FF00"));
  // Entry 3 is listed but has nothing to show; entry 4 has a label but is not listed. Both must
  // stay without an image, for these different reasons.
  EXPECT_EQ(pixmapOf(unnamed, XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);
  EXPECT_EQ(pixmapOf(unlisted, XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);
}

// An icon file is read once: buttons showing it on the same background share
// its images, a button on another background gets its own, and a rewritten
// file is read again.
TEST_F(MenuImages, AnIconIsReadOnceForAllButtonsOnOneBackgroundAndAgainWhenRewritten) {
  Widget first = button(xmPushButtonWidgetClass);
  Widget second = button(xmToggleButtonWidgetClass);
  _AddPixmapLabel(first, "quilmer_print.xpm", "Eins", "", 0, nullptr);
  _AddPixmapLabel(second, "quilmer_print.xpm", "Zwei", "", 0, nullptr);
  ASSERT_EQ(backgroundOf(first), backgroundOf(second));
  // Equal handles, not just equal pixels, show that the second button reuses the first one's
  // pixmap.
  EXPECT_EQ(pixmapOf(first, XmNlabelPixmap), pixmapOf(second, XmNlabelPixmap));
  EXPECT_EQ(pixmapOf(first, XmNlabelInsensitivePixmap),
            pixmapOf(second, XmNlabelInsensitivePixmap));
  // Sharing crosses widget classes: the third image serves as arm image on a push button and as
  // select image on a toggle.
  EXPECT_EQ(pixmapOf(first, XmNarmPixmap), pixmapOf(second, XmNselectPixmap));

  Widget blankA = button(xmPushButtonWidgetClass);
  Widget blankB = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(blankA, "", "Ohne", "", 0, nullptr);
  _AddPixmapLabel(blankB, "", "Ohne", "", 0, nullptr);
  EXPECT_EQ(pixmapOf(blankA, XmNlabelPixmap), pixmapOf(blankB, XmNlabelPixmap));
  EXPECT_NE(pixmapOf(blankA, XmNlabelPixmap), pixmapOf(first, XmNlabelPixmap));

  Widget dark = button(xmPushButtonWidgetClass);
  // Must be set before labelling, because the background is drawn into the images and is part of
  // what decides whether they can be shared.
  XtVaSetValues(dark, XmNbackground, rgb("#000080"), nullptr);
  _AddPixmapLabel(dark, "quilmer_print.xpm", "Dunkel", "", 0, nullptr);
  const Picture onDark = grab(pixmapOf(dark, XmNlabelPixmap));
  ASSERT_EQ(onDark.width, 20);
  EXPECT_EQ(onDark.at(0, 4), rgb("#FF0000"));
  EXPECT_EQ(onDark.at(16, 4), rgb("#000080"));
  EXPECT_EQ(grab(pixmapOf(first, XmNlabelPixmap)).at(16, 4), backgroundOf(first));

  // Another picture in the same file (a blue one, one row longer).
  talvo_test::writeFile(use_ + "/ico/xpm_16/quilmer_print.xpm", solidIcon(16, 17, "#0000FF"));
  Widget rewritten = button(xmPushButtonWidgetClass);
  _AddPixmapLabel(rewritten, "quilmer_print.xpm", "Neu", "", 0, nullptr);
  // The new icon has 17 rows, so centring moves its top by at most one row and y 4 still lies
  // inside it.
  EXPECT_EQ(grab(pixmapOf(rewritten, XmNlabelPixmap)).at(0, 4), rgb("#0000FF"));
  // Reading the file again must not free or repaint the old pixmaps, since earlier buttons still
  // show them.
  EXPECT_EQ(grab(pixmapOf(first, XmNlabelPixmap)).at(0, 4), rgb("#FF0000"));
}

void doNothing(Widget, XtPointer, XtPointer) {}

// A built menu gives every button its images in its creation arguments,
// drawn on the background it shows: also where the resources give buttons
// of a class another colour than their pane (here the toggles and the
// cascades inside panes), and a file whose data is no image leaves the
// button without one.
TEST_F(MenuImages, EveryButtonOfABuiltMenuShowsItsImagesOnItsOwnBackground) {
  Widget colourful = XtVaCreateManagedWidget("bunt", xmFormWidgetClass, form_, nullptr);
  XrmDatabase database = XtScreenDatabase(XtScreen(form_));
  // Widgets read their resources when they are created, so these lines must be in the database
  // before the menu is built. The leading name limits them to menus below this form.
  XrmPutLineResource(&database, "*bunt*pulldown.XmToggleButton.background: #800000");
  XrmPutLineResource(&database, "*bunt*pulldown.cascade.background: #008000");

  std::snprintf(talvosys.directory[SYSDIR_DOC], sizeof talvosys.directory[SYSDIR_DOC], "%s",
                use_.c_str());
  static MenuDescription* d = nullptr;
  ASSERT_EQ(qmPm_AllocMem(&d, "menu images test"), 1);
  ASSERT_EQ(qmPm_Init(colourful, d), 1);
  // The eight calls that open or add something fill entries 1 to 8 in this order, and the table of
  // expected buttons refers to those numbers.
  qmPm_OpenMain("quilmer_print.xpm", "1111", "Datei", 'D', nullptr, d, nullptr, "Dateien");
  qmPm_AddItem("quilmer_print.xpm", "1111", "Drucken", 'r', nullptr, nullptr, doNothing, nullptr,
               nullptr, d, nullptr, "Druckt die Zeichnung");
  qmPm_AddTogl(nullptr, "1111", "Verdeckt", 'V', nullptr, nullptr, doNothing,
               reinterpret_cast<XtPointer>(std::intptr_t{177}), nullptr, d, nullptr, nullptr);
  qmPm_AddItem("fehlt.xpm", "1111", "Fehlt", 0, nullptr, nullptr, doNothing, nullptr, nullptr, d,
               nullptr, nullptr);
  qmPm_AddItem("kein_bild.xpm", "1111", "Kein Bild", 0, nullptr, nullptr, doNothing, nullptr,
               nullptr, d, nullptr, nullptr);
  qmPm_OpenCascade("quilmer_print.xpm", "1111", "Export", 'E', nullptr, d, nullptr, nullptr);
  qmPm_AddTogl("quilmer_print.xpm", "1111", "Alles", 0, nullptr, nullptr, doNothing, nullptr,
               nullptr, d, nullptr, nullptr);
  qmPm_OpenCascade(nullptr, "1111", "Weiter", 'W', nullptr, d, nullptr, nullptr);
  // Weiter was opened inside Export, so the first call closes Weiter and the second one Export. An
  // empty pane is allowed.
  qmPm_CloseCascade(d);
  qmPm_CloseCascade(d);
  qmPm_CloseMain(d);
  qmPm_FinishPulldown(nullptr, d);
  ASSERT_EQ(d->entryCount, 13);

  // The third image: the arm image of a push button, the select image of a
  // toggle; a cascade button has none.
  const char* const push = XmNarmPixmap;
  const char* const toggle = XmNselectPixmap;
  const char* const cascade = nullptr;
  const Pixel red = rgb("#FF0000"), green = rgb("#00FF00");
  const struct {
    int entry;
    const char* what;
    // Since 0 is the marker for the default here and for a blank image in the next field, a row
    // cannot expect a real pixel value of 0.
    Pixel background;  // 0: the default
    Pixel iconPixel;   // 0: a blank image
    const char* third;
  } buttons[] = {
      {1, "the menu on the bar", 0, red, cascade},
      {2, "an item with its icon", 0, red, push},
      {3, "a toggle with the command's icon", rgb("#800000"), green, toggle},
      {4, "an item whose icon is missing", 0, 0, push},
      {6, "a cascade in a pane", rgb("#008000"), red, cascade},
      {7, "a toggle in the cascade's pane", rgb("#800000"), red, toggle},
      {8, "a second cascade in a pane", rgb("#008000"), 0, cascade},
  };
  // Entry 2 is a push button, which neither resource line matches, so its background is the one
  // the rows marked 0 should have.
  const Pixel plain = backgroundOf(d->widget[2]);
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.what);
    Widget button = d->widget[b.entry];
    ASSERT_NE(button, nullptr);
    const Pixel background = b.background != 0 ? b.background : plain;
    EXPECT_EQ(backgroundOf(button), background);
    std::vector<const char*> resources = {XmNlabelPixmap, XmNlabelInsensitivePixmap};
    if (b.third != nullptr) resources.push_back(b.third);
    for (const char* resource : resources) {
      const Picture picture = grab(pixmapOf(button, resource));
      ASSERT_EQ(picture.width, 20) << resource;
      // Column 16 lies in the margin beside the icon. An image drawn on the pane's colour instead
      // of the button's own would show here.
      EXPECT_EQ(picture.at(16, 4), background) << resource;
      EXPECT_EQ(picture.at(0, 4), b.iconPixel != 0 ? b.iconPixel : background) << resource;
    }
    // Comparing pointers is enough, because the table rows hold this very variable's value.
    if (b.third == toggle) {
      EXPECT_EQ(pixmapOf(button, XmNselectInsensitivePixmap),
                pixmapOf(button, XmNlabelInsensitivePixmap));
    }
  }
  EXPECT_EQ(pixmapOf(d->widget[5], XmNlabelPixmap), XmUNSPECIFIED_PIXMAP);
  // Building the menu looks for the missing file once; making the images a second time after
  // creation would give a second line.
  EXPECT_EQ(talvo_test::occurrences(traced(), "fehlt.xpm]"), 1u);

  XmString tip = nullptr;
  XtVaGetValues(d->widget[2], XmNtoolTipString, &tip, nullptr);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(talvo_test::compoundText(tip), "Druckt die Zeichnung");
  // The string obtained from the widget is a copy owned by the caller.
  XmStringFree(tip);
}

TEST_F(MenuImages, LabelWidthIsTheTextInTheFontPlusOneAndAHalfIcons) {
  const int bare = _CalcLabelPixmapWidth(form_, "", "fixed", "");
  // With no text only the icon part remains: one and a half times 16.
  EXPECT_EQ(bare, 24);
  // The font has a fixed width, so one character's width is enough to predict longer texts.
  const int one = _CalcLabelPixmapWidth(form_, "x", "fixed", "") - bare;
  ASSERT_GT(one, 0);
  EXPECT_EQ(_CalcLabelPixmapWidth(form_, "Datei", "fixed", ""), bare + 5 * one);
  // Five characters for the label and six for the accelerator make 11; the twelfth is the gap
  // between them, which is absent when the accelerator is empty.
  EXPECT_EQ(_CalcLabelPixmapWidth(form_, "Datei", "fixed", "Strg O"), bare + 12 * one);
  // If the font cannot be loaded the text adds nothing, and the width falls back to the icon part.
  EXPECT_EQ(_CalcLabelPixmapWidth(form_, "Datei", "-kein-font-", "Strg O"), 24);
}

}  // namespace
