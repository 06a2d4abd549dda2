// The parts of the main window on a real X server with Motif: status line,
// tool bar, XPM logos with their version label, shell placement, pointer
// warp and focus with X errors ignored, push buttons and closing shells.
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_containers.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_main_window.h"
#include "qm_numbers.h"
#include "qm_probes.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"

#include <X11/Shell.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <string>

// The hand of a user who moves the pointer while the program looks where it
// stands: armed, the program's next look (XQueryPointer on another
// connection) is followed at once by a move to (x, y) through `own`.
namespace main_window_test {
struct HandAfterLook {
  Display* own = nullptr;
  int x = 0;
  int y = 0;
  bool armed = false;
};
HandAfterLook handAfterLook;
}  // namespace main_window_test

// This definition in the test program hands on to Xlib's and then moves the
// pointer as the armed hand does.
extern "C" Bool XQueryPointer(Display* display, Window window, Window* root, Window* child,
                              int* rootX, int* rootY, int* x, int* y, unsigned int* mask) {
  using Query = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*,
                         unsigned int*);
  static const auto next = reinterpret_cast<Query>(dlsym(RTLD_NEXT, "XQueryPointer"));
  const Bool answered = next(display, window, root, child, rootX, rootY, x, y, mask);
  main_window_test::HandAfterLook& hand = main_window_test::handAfterLook;
  if (hand.armed && display != hand.own) {
    hand.armed = false;
    XWarpPointer(hand.own, None, DefaultRootWindow(hand.own), 0, 0, 0, 0, hand.x, hand.y);
    XSync(hand.own, False);
  }
  return answered;
}

namespace {

const char kValidXpm[] =
    "/* XPM */\n"
    "static char *logo[] = {\n"
    "\"4 4 2 1\",\n"
    "\"  c None\",\n"
    "\"x c #FF0000\",\n"
    "\"x  x\",\n"
    "\" xx \",\n"
    "\" xx \",\n"
    "\"x  x\"\n"
    "};\n";

// The header promises four pixel rows; only one follows.
const char kBrokenXpm[] =
    "/* XPM */\n"
    "static char *logo[] = {\n"
    "\"4 4 2 1\",\n"
    "\"  c None\",\n"
    "\"x c #FF0000\",\n"
    "\"x  x\"\n"
    "};\n";

// A white XPM large enough to hold the version label.
std::string wideXpm() {
  std::string text = "/* XPM */\nstatic char *logo[] = {\n\"800 80 1 1\",\n\"  c None\",\n";
  for (int row = 0; row < 80; ++row) {
    text += '"';
    text.append(800, ' ');
    text += row < 79 ? "\",\n" : "\"\n";
  }
  text += "};\n";
  return text;
}

int aboutCalls = 0;
void countAbout() { ++aboutCalls; }

int recordedErrors = 0;
int recordError(Display*, XErrorEvent*) {
  ++recordedErrors;
  return 0;
}

void markDestroyed(Widget, XtPointer clientData, XtPointer) {
  *static_cast<bool*>(clientData) = true;
}

using talvo_test::labelText;

struct Sides {
  unsigned char left, right, top, bottom;
  Widget leftWidget, rightWidget, topWidget, bottomWidget;
};

Sides sidesOf(Widget widget) {
  Sides s{};
  XtVaGetValues(widget, XmNleftAttachment, &s.left, XmNrightAttachment, &s.right,
                XmNtopAttachment, &s.top, XmNbottomAttachment, &s.bottom, XmNleftWidget,
                &s.leftWidget, XmNrightWidget, &s.rightWidget, XmNtopWidget, &s.topWidget,
                XmNbottomWidget, &s.bottomWidget, nullptr);
  return s;
}

// On a display of its own without a window manager: the places the frame
// gives its shells are the places their windows take (a window manager
// moves them into its frames).
class MainWindow : public ::testing::Test {
 protected:
  const talvo_test::PrivateDisplay server_;

  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    setProgrammName("mainwindowtest");
    ctrace(0, "main window test");
    mark_ = talvo_test::traceMark();
    modul_init_mode = 1;
    talvosys.screenWidth = 1280;
    talvosys.screenHeight = 1024;
    top_ = talvo_test::openFrameTopLevel("mainwindowtest", 400, 300);
    display_ = XtDisplay(top_);
    mainForm_ = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, nullptr);
    qmWidget_MainForm = mainForm_;
    settle();
  }

  void settle() { talvo_test::settle(top_); }

  std::string traced() const { return talvo_test::traceSince(mark_); }

  std::string writeXpm(const std::string& directory, const std::string& name, const char* text) {
    ::mkdir(directory.c_str(), 0700);
    const std::string path = directory + "/" + name;
    talvo_test::writeFile(path, text);
    return path;
  }

  Widget newShell(const char* name, Dimension width, Dimension height) {
    Widget shell = XtVaCreatePopupShell(name, topLevelShellWidgetClass, top_, XmNwidth, width,
                                        XmNheight, height, nullptr);
    XtRealizeWidget(shell);
    settle();
    return shell;
  }

  // The outer corner of the shell's window on the screen.
  std::pair<int, int> windowPlace(Widget shell) {
    XSync(display_, False);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, XtWindow(shell), &attributes);
    return {attributes.x, attributes.y};
  }

  std::pair<int, int> pointer() {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }

  void warp(int x, int y) {
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
  }

  // Places the shell near a pointer put at (x, y). Other tests share the
  // display's pointer: a try whose pointer was moved meanwhile is repeated.
  void placeNearPointer(Widget shell, int x, int y) {
    talvo_test::PointerLock lock;
    for (int attempt = 0; attempt < 5; ++attempt) {
      warp(x, y);
      qmVw_placeShell(shell, 0);
      if (pointer() == std::make_pair(x, y)) return;
    }
    ADD_FAILURE() << "the pointer kept moving";
  }

  Display* display_ = nullptr;
  Widget top_ = nullptr;
  Widget mainForm_ = nullptr;
  std::size_t mark_ = 0;
};

}  // namespace

TEST_F(MainWindow, StatusLineOfPlainWindowHasTheTwoTextLabelsOnly) {
  Widget form = CreateTalvoBottomLine(mainForm_);
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(XtName(form), "dialog_form");
  EXPECT_EQ(global_UserdialogForm, form);
  const Sides formSides = sidesOf(form);
  EXPECT_EQ(formSides.bottom, XmATTACH_FORM);
  EXPECT_EQ(formSides.left, XmATTACH_FORM);
  EXPECT_EQ(formSides.right, XmATTACH_FORM);

  ASSERT_NE(sh_textanzeigefeld1, nullptr);
  ASSERT_NE(sh_textanzeigefeld2, nullptr);
  for (Widget label : {sh_textanzeigefeld1, sh_textanzeigefeld2}) {
    EXPECT_STREQ(XtName(label), "textanzeige");
    EXPECT_EQ(XtParent(label), form);
    EXPECT_TRUE(XtIsManaged(label));
    EXPECT_EQ(labelText(label), "");
  }
  const Sides left = sidesOf(sh_textanzeigefeld1);
  EXPECT_EQ(left.left, XmATTACH_FORM);
  EXPECT_EQ(left.bottom, XmATTACH_FORM);
  const Sides right = sidesOf(sh_textanzeigefeld2);
  EXPECT_EQ(right.left, XmATTACH_WIDGET);
  EXPECT_EQ(right.leftWidget, sh_textanzeigefeld1);

  EXPECT_EQ(sh_koordinatenanzeigefeld, nullptr);
  EXPECT_EQ(XtNameToWidget(form, "sh_statusbutton"), nullptr);
  EXPECT_EQ(XtNameToWidget(form, "koordinatenanzeige"), nullptr);
}

TEST_F(MainWindow, StatusLineOfCadProgramAddsIconsButtonOnlyWithContainers) {
  modul_init_mode = 0;
  for (const int containers : {0, 2}) {
    SCOPED_TRACE(containers);
    global_containercounter = containers;
    Widget mainForm = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, nullptr);
    Widget form = CreateTalvoBottomLine(mainForm);

    ASSERT_NE(sh_koordinatenanzeigefeld, nullptr);
    EXPECT_STREQ(XtName(sh_koordinatenanzeigefeld), "koordinatenanzeige");
    EXPECT_EQ(XtParent(sh_koordinatenanzeigefeld), form);
    EXPECT_EQ(labelText(sh_koordinatenanzeigefeld), "XYZ");
    EXPECT_EQ(sidesOf(sh_koordinatenanzeigefeld).right, XmATTACH_FORM);
    EXPECT_STREQ(XtName(sh_infofeld), "sh_infofeld");
    EXPECT_EQ(sidesOf(sh_infofeld).rightWidget, sh_koordinatenanzeigefeld);
    EXPECT_STREQ(XtName(sh_statusbutton), "sh_statusbutton");
    EXPECT_EQ(labelText(sh_statusbutton), "?");
    EXPECT_EQ(sidesOf(sh_statusbutton).rightWidget, sh_infofeld);
    EXPECT_EQ(XtHasCallbacks(sh_statusbutton, XmNactivateCallback), XtCallbackHasSome);

    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(form, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    int statusButtons = 0;
    for (Cardinal i = 0; i < count; ++i) {
      if (std::string(XtName(children[i])) == "sh_statusbutton") ++statusButtons;
    }
    if (containers == 0) {
      EXPECT_EQ(statusButtons, 1);
      continue;
    }
    EXPECT_EQ(statusButtons, 2);
    EXPECT_EQ(global_containershell_aktiv[2], 1);
    Widget toggle = global_ContainerToggle[2];
    ASSERT_NE(toggle, nullptr);
    EXPECT_STREQ(XtName(toggle), "sh_statusbutton");
    EXPECT_EQ(labelText(toggle), "Icons");
    EXPECT_EQ(sidesOf(toggle).rightWidget, sh_statusbutton);
  }
}

TEST_F(MainWindow, ToolBarHangsUnderTheMenuBar) {
  Widget menuBar = XtVaCreateManagedWidget("menubar", xmRowColumnWidgetClass, mainForm_, nullptr);
  Widget toolBar = CreateToolBar(mainForm_, menuBar);
  ASSERT_NE(toolBar, nullptr);
  EXPECT_STREQ(XtName(toolBar), "iconmain_rowcolumn");
  EXPECT_TRUE(XmIsRowColumn(toolBar));
  EXPECT_TRUE(XtIsManaged(toolBar));
  EXPECT_EQ(global_IconContainer, toolBar);
  const Sides sides = sidesOf(toolBar);
  EXPECT_EQ(sides.left, XmATTACH_FORM);
  EXPECT_EQ(sides.right, XmATTACH_FORM);
  EXPECT_EQ(sides.top, XmATTACH_WIDGET);
  EXPECT_EQ(sides.topWidget, menuBar);
  EXPECT_NE(traced().find("Icon Container..."), std::string::npos);
}

TEST_F(MainWindow, XpmLogoShownFramedOrTracedWhenBrokenOrMissing) {
  const std::string directory = talvo_test::workDir();
  const std::string valid = writeXpm(directory, "valid.xpm", kValidXpm);
  const std::string broken = writeXpm(directory, "broken.xpm", kBrokenXpm);
  const std::string missing = directory + "/missing.xpm";
  struct Case {
    std::string path;
    bool shown;
    std::string trace;
  };
  const Case cases[] = {
      {valid, true, "Die Datei " + valid + " wird als Bild verwendet"},
      {broken, false,
       "Die XPM-Datei " + broken + " ist defekt oder hat ein falsches internes Format."},
      {missing, false, "Die Datei " + missing + " wird nicht gefunden."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Widget logo = qmVw_DispXPMToScreen(mainForm_, c.path.c_str(), true, false);
    EXPECT_NE(traced().find(c.trace), std::string::npos) << traced();
    if (!c.shown) {
      EXPECT_EQ(logo, nullptr);
      continue;
    }
    ASSERT_NE(logo, nullptr);
    settle();
    EXPECT_STREQ(XtName(logo), "intro_form");
    Dimension width = 0, height = 0;
    XtVaGetValues(logo, XmNwidth, &width, XmNheight, &height, nullptr);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 6);
    Widget image = XtNameToWidget(logo, "intro_pixmap");
    ASSERT_NE(image, nullptr);
    Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
    XtVaGetValues(image, XmNlabelPixmap, &pixmap, nullptr);
    EXPECT_NE(pixmap, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
    EXPECT_EQ(XtNameToWidget(logo, "intro_label"), nullptr);
  }
}

TEST_F(MainWindow, VersionLabelShowsVersionAndWebAddressAndRunsAboutFunction) {
  const std::string valid = writeXpm(talvo_test::workDir(), "wide.xpm", wideXpm().c_str());
  const std::string version = getprogrammversion();
  struct Case {
    bool supplier;
    AboutFunction about;
    std::string text;
  };
  const Case cases[] = {
      {false, nullptr, version},
      {true, countAbout, version + "\nwww.example.org"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.supplier) {
      talvo_test::writeFile(talvo_test::qmDir("QM_QUM") + "/supplier.ini",
                            "Firma=Muster GmbH\nStrasse=Weg 1\nOrt=Stadt\nTelefon=1\nFax=2\n"
                            "Email=info@example.org\nInternet=www.example.org\nFehler=x@y.z\n");
    }
    EXPECT_EQ(qm_SetAboutFunction(c.about), c.about);
    Widget parent = XtVaCreateManagedWidget("logo_parent", xmFormWidgetClass, mainForm_, nullptr);
    Widget image = qmVw_DispXPMToScreen(parent, valid.c_str(), false, true);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(XtName(image), "intro_pixmap");
    Widget label = XtNameToWidget(parent, "intro_label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(labelText(label), c.text);
    const Sides sides = sidesOf(label);
    EXPECT_EQ(sides.right, XmATTACH_OPPOSITE_WIDGET);
    EXPECT_EQ(sides.rightWidget, image);
    EXPECT_EQ(sides.bottom, XmATTACH_OPPOSITE_WIDGET);
    EXPECT_EQ(sides.bottomWidget, image);
    EXPECT_EQ(XmIsPushButton(label) != 0, c.about != nullptr);
    if (c.about != nullptr) {
      XtCallCallbacks(label, XmNactivateCallback, nullptr);
      EXPECT_EQ(aboutCalls, 1);
    }
  }
  qm_SetAboutFunction(nullptr);
  aboutCB(nullptr, nullptr, nullptr);
  EXPECT_EQ(aboutCalls, 1);
}

TEST_F(MainWindow, ProgramLogoLookedForInHomeThenInUseDirectory) {
  const std::string name = ".mainwindowtest.xpm";
  const std::string home = qm_homeDevice();
  const std::string use = talvo_test::qmDir("QM_USE");
  EXPECT_EQ(DisplayProgrammLogo(mainForm_), nullptr);
  const std::string tries = traced();
  EXPECT_NE(tries.find("Versuche das Bild " + home + "/" + name + " zu laden"), std::string::npos);
  EXPECT_NE(tries.find("Versuche das Bild " + use + "/" + name + " zu laden"), std::string::npos);

  for (const std::string& directory : {use, home}) {
    SCOPED_TRACE(directory);
    const std::string path = writeXpm(directory, name, wideXpm().c_str());
    Widget logo = DisplayProgrammLogo(mainForm_);
    ASSERT_NE(logo, nullptr);
    EXPECT_STREQ(XtName(logo), "intro_form");
    EXPECT_NE(XtNameToWidget(logo, "intro_label"), nullptr);
    EXPECT_NE(traced().find("Die Datei " + path + " wird als Bild verwendet"), std::string::npos);
  }
}

// The shipped logo in the started frame, with the frame's fonts and the
// shipped supplier's web address: the version label stands inside the
// logo, its right and bottom edges on the picture's (a logo narrower than
// the label would push it out over the left edge).
TEST(ShippedLogo, HoldsItsVersionLabelInside) {
  const talvo_test::PrivateDisplay server;
  ASSERT_TRUE(talvo_test::startCadFrame("shippedlogo"));
  setProgrammName("Talvo");
  const std::string shipped = std::string(TALVO_SOURCE_DIR) + "/share/";
  talvo_test::writeFile(talvo_test::qmDir("QM_QUM") + "/supplier.ini",
                        talvo_test::readFile(shipped + "supplier.ini"));
  talvo_test::writeFile(talvo_test::qmDir("QM_USE") + "/.Talvo.xpm",
                        talvo_test::readFile(shipped + ".Talvo.xpm"));
  Widget logo = DisplayProgrammLogo(qmWidget_MainForm);
  ASSERT_NE(logo, nullptr);
  talvo_test::settle(qmWidget_TopLevel);
  Widget image = XtNameToWidget(logo, "intro_pixmap");
  Widget label = XtNameToWidget(logo, "intro_label");
  ASSERT_NE(image, nullptr);
  ASSERT_NE(label, nullptr);
  EXPECT_NE(labelText(label).find("www.example.com"), std::string::npos) << labelText(label);
  struct Box {
    int left, top, right, bottom;
  };
  const auto boxOf = [](Widget widget) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0, border = 0;
    XtVaGetValues(widget, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height,
                  XmNborderWidth, &border, nullptr);
    return Box{x, y, x + width + 2 * border, y + height + 2 * border};
  };
  const Box picture = boxOf(image), version = boxOf(label);
  EXPECT_GE(version.left, 0);
  EXPECT_GE(version.top, 0);
  EXPECT_EQ(version.right, picture.right);
  EXPECT_EQ(version.bottom, picture.bottom);
}

// The one test that pays the start-up logo's 3 s of processor time.
TEST_F(MainWindow, StartupLogoStaysThreeSecondsOfProcessorTime) {
  const std::clock_t start = std::clock();
  qm_DisplayStartupLogo("Initialisiere mainwindowtest", true);
  settle();
  Widget shell = XtNameToWidget(top_, "intro_shell");
  ASSERT_NE(shell, nullptr);
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, "Initialisiere mainwindowtest");
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, XtWindow(shell), &attributes);
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(windowPlace(shell), std::make_pair((1280 - attributes.width) >> 1,
                                               (1024 - attributes.height) >> 1));

  qm_DisplayStartupLogo(nullptr, false);
  EXPECT_GE(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 3.0);
  EXPECT_EQ(XtNameToWidget(top_, "intro_shell"), nullptr);

  // With ".Intro.xpm" in the program directory the shell shows it framed.
  const std::string path = writeXpm(qm_homeDevice(), ".Intro.xpm", kValidXpm);
  qm_DisplayStartupLogo("Initialisiere", true);
  settle();
  shell = XtNameToWidget(top_, "intro_shell");
  ASSERT_NE(shell, nullptr);
  EXPECT_NE(XtNameToWidget(shell, "intro_form.intro_pixmap"), nullptr);
  EXPECT_NE(traced().find("Die Datei " + path + " wird als Bild verwendet"), std::string::npos);
  qm_WaitMaxSeconds(0.0f, 1);  // the first wait was checked above
  qm_DisplayStartupLogo(nullptr, false);
  EXPECT_EQ(XtNameToWidget(top_, "intro_shell"), nullptr);
}

TEST_F(MainWindow, PlaceShellCodesUseSixteenBitHalvesByShift) {
  XtVaSetValues(top_, XmNx, 100, XmNy, 50, nullptr);
  settle();
  struct Case {
    std::int16_t code;
    Dimension width, height;
    int x, y;
  };
  const Case cases[] = {
      {5, 200, 100, 100 + 400 - 200 - 20, 50 + 20},    // top right of the main window
      {8, 200, 100, 540, 462},                         // screen centre
      {8, 1400, 100, 0, 462},                          // wider than the screen: at its left edge
      {1, 200, 100, 200, 150},                         // centred over the main window
      {3, 601, 101, 0, 50 + 99},                       // -1 kept on the screen
      {3, 401, 101, 100 - 1, 50 + 99},                 // -1 >> 1 is -1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " width " << c.width);
    Widget shell = newShell("placed", c.width, c.height);
    qmVw_placeShell(shell, c.code);
    EXPECT_EQ(windowPlace(shell), std::make_pair(c.x, c.y));
    XtDestroyWidget(shell);
  }
  qmVw_placeShell(nullptr, 8);  // nothing happens
}

TEST_F(MainWindow, PlaceShellNearPointer) {
  Widget shell = newShell("placed", 200, 100);
  qmVw_placeShell(shell, 8);
  ASSERT_EQ(windowPlace(shell), std::make_pair(540, 462));
  struct Case {
    int pointerX, pointerY;
    int x, y;
  };
  const Case cases[] = {
      {600, 500, 540, 462},          // inside: the shell stays
      {1270, 500, 1280 - 200 - 32, 450},  // 10 px from the right edge: 32 px from it
      {10, 20, 0, 0},                // near the origin
      {700, 1010, 600, 1024 - 100 - 32},  // near the bottom edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pointer " << c.pointerX << "," << c.pointerY);
    placeNearPointer(shell, c.pointerX, c.pointerY);
    EXPECT_EQ(windowPlace(shell), std::make_pair(c.x, c.y));
  }
}

TEST_F(MainWindow, WarpAndFocusIgnoreXErrorsAndRestoreTheHandler) {
  talvo_test::PointerLock lock;  // the pointer moves and the focus is set
  Widget unrealized = XtVaCreatePopupShell("unrealized", topLevelShellWidgetClass, top_,
                                           XmNwidth, 50, XmNheight, 50, nullptr);
  EXPECT_EQ(qmVw_WarpToShell(unrealized), nullptr);
  EXPECT_EQ(qmVw_WarpToShell(nullptr), nullptr);

  XSetErrorHandler(recordError);
  // An unmapped window cannot take the focus: the server answers BadMatch.
  Widget hidden = newShell("hidden", 50, 50);
  qm_SetInputFocus(display_, XtWindow(hidden), RevertToParent, CurrentTime);
  EXPECT_EQ(recordedErrors, 0);
  EXPECT_EQ(XSetErrorHandler(recordError), recordError);

  Widget shell = newShell("warped", 200, 100);
  qmVw_placeShell(shell, 8);
  XtPopup(shell, XtGrabNone);
  settle();
  for (int attempt = 0; attempt < 5; ++attempt) {
    warp(5, 5);
    EXPECT_EQ(qmVw_WarpToShell(shell), shell);
    if (pointer() == std::make_pair(640, 512)) break;
  }
  EXPECT_EQ(pointer(), std::make_pair(640, 512));
  EXPECT_EQ(recordedErrors, 0);
  EXPECT_EQ(XSetErrorHandler(nullptr), recordError);
}

// The pointer stands outside the shell when the program looks, and the
// user's hand moves it (onto a button of the window) before the program
// moves it into the shell: it stays where the hand put it.
TEST_F(MainWindow, WarpLeavesThePointerWhereTheHandMovedItAfterTheLook) {
  talvo_test::PointerLock lock;  // the pointer moves and the focus is set
  Widget shell = newShell("warped", 200, 100);
  qmVw_placeShell(shell, 8);
  XtPopup(shell, XtGrabNone);
  settle();
  const auto [left, top] = windowPlace(shell);
  const std::pair<int, int> hand{left + 20, top + 90};
  Display* own = XOpenDisplay(server_.name().c_str());
  ASSERT_NE(own, nullptr) << "no connection of the test's own to " << server_.name();
  warp(5, 5);
  main_window_test::handAfterLook = {own, hand.first, hand.second, true};
  EXPECT_EQ(qmVw_WarpToShell(shell), shell);
  EXPECT_FALSE(main_window_test::handAfterLook.armed) << "the program did not look";
  main_window_test::handAfterLook = {};
  XCloseDisplay(own);
  EXPECT_EQ(pointer(), hand) << "the program moved the pointer away from where the hand put it";
}

// Under a window manager the shell's window lies in the manager's frame,
// below its title, away from the shell's place: a pointer inside the
// window near its lower edge is left there; one outside goes to the
// window's middle.
class MainWindowUnderAWindowManager : public MainWindow {
 protected:
  // How long the window manager may take to frame and show a shell, and
  // how often the test looks whether it has.
  static constexpr int kFramedMilliseconds = 10000;
  static constexpr int kLookEveryMilliseconds = 10;
  talvo_test::WindowManager manager_{server_.name()};
};

TEST_F(MainWindowUnderAWindowManager, WarpMovesOnlyAPointerOutsideTheFramedShell) {
  talvo_test::PointerLock lock;  // the pointer moves and the focus is set
  // A dialog of the framework's containers, as the program's questions
  // are: built, placed and shown by the container, standing above the main
  // window.
  ViewRecord* view = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "framed"));
  view->modal = 1;
  Widget form = qmVw_ContainerInit(top_, "Frage", view, kContainerDialog);
  XtVaCreateManagedWidget("room", xmLabelWidgetClass, form, XmNwidth, 300, XmNheight, 60,
                          nullptr);
  qmVw_ContainerFinish(nullptr, form, view);
  Widget shell = view->shell;
  XSetTransientForHint(display_, XtWindow(shell), XtWindow(top_));
  XMapRaised(display_, XtWindow(shell));
  // Waited for without dispatching an event, as the program warps right
  // after showing a question: the shell knows no more of its place than it
  // asked for.
  const auto framed = [&] {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, XtWindow(shell), &attributes) != 0 &&
           attributes.map_state == IsViewable &&
           talvo_test::wmStateOf(display_, XtWindow(shell)) == NormalState;
  };
  const auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(talvo_test::scaledMilliseconds(kFramedMilliseconds));
  while (!framed() && std::chrono::steady_clock::now() < deadline)
    ::poll(nullptr, 0, kLookEveryMilliseconds);
  ASSERT_TRUE(framed()) << "the window manager did not show the shell within "
                        << kFramedMilliseconds << " ms (times the wait factor)";
  int left = 0, top = 0;
  Window child = None;
  XTranslateCoordinates(display_, XtWindow(shell), DefaultRootWindow(display_), 0, 0, &left,
                        &top, &child);
  XWindowAttributes size{};
  XGetWindowAttributes(display_, XtWindow(shell), &size);
  const int right = left + size.width, bottom = top + size.height;
  const std::pair<int, int> middle{left + size.width / 2, top + size.height / 2};
  const struct {
    const char* where;
    std::pair<int, int> pointer, after;
  } cases[] = {
      {"inside near the lower edge", {left + 20, bottom - 3}, {left + 20, bottom - 3}},
      {"inside near the upper edge", {right - 20, top + 2}, {right - 20, top + 2}},
      {"outside above", {left + 20, top - 30}, middle},
      {"outside below", {left + 20, bottom + 30}, middle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    warp(c.pointer.first, c.pointer.second);
    EXPECT_EQ(qmVw_WarpToShell(shell), shell);
    EXPECT_EQ(pointer(), c.after);
  }
  qm_FreeCBMemory(&view);
}

TEST_F(MainWindow, PushButtonAttachesEachGivenNeighbour) {
  Widget a = XtVaCreateManagedWidget("a", xmLabelWidgetClass, mainForm_, nullptr);
  Widget b = XtVaCreateManagedWidget("b", xmLabelWidgetClass, mainForm_, nullptr);
  struct Case {
    Widget left, right, top, bottom;
  };
  const Case cases[] = {{nullptr, nullptr, nullptr, nullptr}, {a, b, nullptr, nullptr},
                        {nullptr, nullptr, a, b}, {b, a, b, a}};
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(number++);
    Widget button = SH_CreatePushButton(mainForm_, "Weiter", c.left, c.right, c.top, c.bottom);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(XtName(button), "pushButton");
    EXPECT_TRUE(XtIsManaged(button));
    EXPECT_EQ(labelText(button), "Weiter");
    if (c.top == nullptr || c.bottom == nullptr) {  // else the form sets the height
      Dimension height = 0;
      XtVaGetValues(button, XmNheight, &height, nullptr);
      EXPECT_EQ(height, 28);
    }
    const Sides s = sidesOf(button);
    const auto expect = [](unsigned char attachment, Widget widget, Widget neighbour) {
      if (neighbour == nullptr) {
        EXPECT_NE(attachment, XmATTACH_WIDGET);
        return;
      }
      EXPECT_EQ(attachment, XmATTACH_WIDGET);
      EXPECT_EQ(widget, neighbour);
    };
    expect(s.left, s.leftWidget, c.left);
    expect(s.right, s.rightWidget, c.right);
    expect(s.top, s.topWidget, c.top);
    expect(s.bottom, s.bottomWidget, c.bottom);
  }
}

TEST_F(MainWindow, CloseCallbackDestroysTheShellAndClearsTheVariable) {
  Widget shell = newShell("closed", 80, 40);
  XtPopup(shell, XtGrabNone);
  bool destroyed = false;
  XtAddCallback(shell, XmNdestroyCallback, markDestroyed, &destroyed);
  Widget variable = shell;
  closeCB(nullptr, &variable, nullptr);
  settle();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(variable, nullptr);
  closeCB(nullptr, &variable, nullptr);  // an empty variable is left alone
  closeCB(nullptr, nullptr, nullptr);
  EXPECT_EQ(variable, nullptr);
}
