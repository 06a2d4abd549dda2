// Tests of the drawing-area set-up: GLX and forced Xlib visuals, GLX brought
// up by the first drawing (on a fitting visual), the GL text lists, the
// drawing area's name, handlers and event mask per start mode, a missing
// universal font, and the end on a server without GLX and DBE.
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_drawing.h"
#include "qm_drawing_area.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_layout.h"
#include "qm_windows.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Separator.h>
#include <Xm/Xm.h>

#include <link.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A top level with the main form and the two widgets the drawing area lies
// between; the form stays unmanaged, as the start-up leaves it.
struct MainFormParts {
  Widget upper = nullptr;
  Widget lower = nullptr;
};

// Also sets the global main form, which callers hand on to _InitCADDrawArea. The separator is
// attached to the top edge and the label to the bottom edge, which leaves the space between them
// for the drawing area.
MainFormParts openMainForm(const char* programName) {
  Widget shell = talvo_test::openFrameTopLevel(programName, 800, 600);
  qmWidget_MainForm = XtVaCreateWidget("mainform", xmFormWidgetClass, shell, nullptr);
  MainFormParts parts;
  parts.upper = XtVaCreateManagedWidget("separator", xmSeparatorWidgetClass, qmWidget_MainForm,
                                        XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                        nullptr);
  parts.lower = XtVaCreateManagedWidget("status", xmLabelWidgetClass, qmWidget_MainForm,
                                        XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
                                        nullptr);
  return parts;
}

// The visual and colormap have to be chosen first, because the drawing window is made with them.
// False means that either step failed.
bool buildDrawingArea(const char* programName) {
  const MainFormParts parts = openMainForm(programName);
  if (!GetVisualAndColormap(qmWidget_TopLevel_Display)) return false;
  return _InitCADDrawArea(qmWidget_MainForm, parts.upper, parts.lower);
}

// True when a GLX vendor library or a Mesa driver is loaded in the process.
bool glDriverLoaded() {
  // The walk over the loaded objects stops at the first callback result other than 0 and returns
  // it. libGL itself does not match, so a program that is merely linked against it counts as
  // having no driver loaded.
  return dl_iterate_phdr(
             [](dl_phdr_info* info, std::size_t, void*) {
               const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
               return name.find("libGLX_") != std::string::npos ||
                              name.find("_dri.so") != std::string::npos
                          ? 1
                          : 0;
             },
             nullptr) != 0;
}

// glXGetConfig returns 0 for success. A visual that GLX cannot describe therefore reads as 0 for
// any attribute, for instance as not double-buffered.
int glxConfig(Display* display, XVisualInfo* visual, int attribute) {
  int value = 0;
  return glXGetConfig(display, visual, attribute, &value) == 0 ? value : 0;
}

// your_event_mask holds what this client has selected on the window, not what other clients have.
// The widget must be realized, or there is no window to ask.
long selectedEvents(Widget widget) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(XtDisplay(widget), XtWindow(widget), &attributes);
  return attributes.your_event_mask;
}

// The trace is started before the mark, so that a child appends to it.
class DrawingArea : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrace(0, "drawing area test");
    mark_ = talvo_test::traceMark();
  }
  std::string traced() const { return talvo_test::traceSince(mark_); }

 private:
  std::size_t mark_ = 0;
};

TEST_F(DrawingArea, GlxRoadChoosesVisualAndBuildsTextListsFromTheSpace) {
  TALVO_REQUIRE_DISPLAY(dpy);
  modul_init_mode = 1;
  talvosys.xlibForced = 0;
  ASSERT_TRUE(buildDrawingArea("drawing_area_glx"));

  // The start asks Xlib alone; the first drawing brings GLX up.
  EXPECT_EQ(qmDriver.glxInUse, 1);
  EXPECT_EQ(qmDriver.glxContext, nullptr);
  EXPECT_FALSE(glDriverLoaded());
  EXPECT_FALSE(glIsList(1089));
  // Asking is what brings GL up here: the context, the driver and the text lists exist from this
  // call on.
  ASSERT_EQ(qmGL_isGLX(), 1);
  EXPECT_TRUE(glDriverLoaded());
  EXPECT_NE(qmDriver.glxContext, nullptr);
  EXPECT_NE(talvosys.colormap, 0u);
  EXPECT_GE(talvosys.visualInfo.depth, 16);
  EXPECT_NE(talvosys.font, nullptr);
  EXPECT_NE(talvosys.gc, nullptr);
  // The Xlib back buffer belongs to the other road; forced Xlib has one, this road must not.
  EXPECT_EQ(talvosys.backBuffer, 0u);
  // "A" is list 1024 + 65; the last character (127) is 1151.
  EXPECT_TRUE(glIsList(1089));
  EXPECT_TRUE(glIsList(1151));
  // The lists have both ends tested: 1152 would be character 128, and 1055 is 1024 + 31, the code
  // just before the space.
  EXPECT_FALSE(glIsList(1152));
  EXPECT_FALSE(glIsList(1055));

  // The kernel draws into a window of the GLX visual inside the drawing
  // area; every widget, the top level included, keeps the screen's default
  // visual, and the window manager learns the drawing window's colormap.
  Display* display = XtDisplay(qmWidget_DrawingArea);
  ASSERT_NE(cadmain_window, 0u);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  // XQueryTree allocates the list of children even though the parent alone is wanted here, so the
  // list is freed at once.
  ASSERT_TRUE(XQueryTree(display, cadmain_window, &root, &parent, &children, &count));
  if (children != nullptr) XFree(children);
  EXPECT_EQ(parent, XtWindow(qmWidget_DrawingArea));
  XWindowAttributes drawing{}, area{}, top{};
  XGetWindowAttributes(display, cadmain_window, &drawing);
  XGetWindowAttributes(display, XtWindow(qmWidget_DrawingArea), &area);
  XGetWindowAttributes(display, XtWindow(qmWidget_TopLevel), &top);
  EXPECT_EQ(drawing.visual, talvosys.visualInfo.visual);
  EXPECT_EQ(drawing.colormap, talvosys.colormap);
  EXPECT_EQ(drawing.width, area.width);
  EXPECT_EQ(drawing.height, area.height);
  const Visual* screenVisual = DefaultVisual(display, DefaultScreen(display));
  EXPECT_EQ(area.visual, screenVisual);
  EXPECT_EQ(top.visual, screenVisual);
  // The top level must keep the default colormap along with the default visual, because its
  // widgets take their colours from there.
  EXPECT_EQ(top.colormap, DefaultColormap(display, DefaultScreen(display)));
  Window* colormapWindows = nullptr;
  int colormapCount = 0;
  // Reads the property by which a client tells the window manager which windows need their own
  // colormap installed. The drawing window has to come first in it.
  ASSERT_TRUE(XGetWMColormapWindows(display, XtWindow(qmWidget_TopLevel), &colormapWindows,
                                    &colormapCount));
  ASSERT_GE(colormapCount, 1);
  EXPECT_EQ(colormapWindows[0], cadmain_window);
  XFree(colormapWindows);
  // The drawing window follows the area's size.
  XtVaSetValues(qmWidget_TopLevel, XmNwidth, 700, XmNheight, 500, nullptr);
  // The new size is merely requested by XtVaSetValues and arrives later as an event, so the
  // windows have to settle before their sizes are compared.
  talvo_test::settle(qmWidget_TopLevel);
  XGetWindowAttributes(display, cadmain_window, &drawing);
  XGetWindowAttributes(display, XtWindow(qmWidget_DrawingArea), &area);
  EXPECT_EQ(drawing.width, area.width);
  EXPECT_EQ(drawing.height, area.height);
  // These two hold the screen's size, not the window's: they are unchanged although the top level
  // has just been made 700 x 500.
  EXPECT_EQ(talvosys.drawingWidth, WidthOfScreen(XtScreen(qmWidget_DrawingArea)));
  EXPECT_EQ(talvosys.drawingHeight, HeightOfScreen(XtScreen(qmWidget_DrawingArea)));
  const std::string log = traced();
  const std::string sizes = "Display width:" + std::to_string(talvosys.drawingWidth) +
                            " height:" + std::to_string(talvosys.drawingHeight) +
                            " colordepth:" + std::to_string(talvosys.visualInfo.depth);
  EXPECT_NE(log.find(sizes), std::string::npos) << log;
  EXPECT_EQ(log.find("User forces XLIB"), std::string::npos);
  EXPECT_EQ(log.find("visual doesnt fit."), std::string::npos) << log;
}

// A start visual that GLX does not draw on with the wanted attributes: the
// first drawing makes the drawing window anew on a visual that fits.
TEST_F(DrawingArea, FirstDrawingMovesTheWindowToAVisualGlxDrawsOn) {
  TALVO_REQUIRE_DISPLAY(dpy);
  modul_init_mode = 1;
  talvosys.xlibForced = 0;
  const MainFormParts parts = openMainForm("drawing_area_refit");
  // Fills talvosys with the regular choice, which the test then replaces by an unfit visual. The
  // replacement has to happen before _InitCADDrawArea, which makes the window from these values.
  ASSERT_TRUE(GetVisualAndColormap(qmWidget_TopLevel_Display));
  Display* display = qmWidget_TopLevel_Display;
  const int screen = DefaultScreen(display);
  XVisualInfo wanted{};
  wanted.screen = screen;
  wanted.depth = DefaultDepth(display, screen);
  wanted.c_class = TrueColor;
  int count = 0;
  // Depth and class are those of a normal start, so the visual differs from a fitting one in its
  // GLX attributes and not in something Xlib would notice.
  XVisualInfo* visuals = XGetVisualInfo(
      display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
  ASSERT_NE(visuals, nullptr);
  XVisualInfo unfit{};
  for (int i = 0; i < count && unfit.visual == nullptr; ++i) {
    // 0 covers a single-buffered visual as well as one unknown to GLX; the first such visual ends
    // the loop.
    if (glxConfig(display, &visuals[i], GLX_DOUBLEBUFFER) == 0) unfit = visuals[i];
  }
  XFree(visuals);
  ASSERT_NE(unfit.visual, nullptr) << "the server offers no single-buffered TrueColor visual";
  talvosys.visualInfo.visual = unfit.visual;
  talvosys.visualInfo.visualId = unfit.visualid;
  // A window's colormap must belong to the same visual, or the server refuses to create the
  // window. The colormap is therefore replaced together with the visual.
  talvosys.colormap = XCreateColormap(display, RootWindow(display, screen), unfit.visual,
                                      AllocNone);
  ASSERT_TRUE(_InitCADDrawArea(qmWidget_MainForm, parts.upper, parts.lower));
  const Window first = cadmain_window;
  XWindowAttributes drawing{};
  XGetWindowAttributes(display, first, &drawing);
  // Makes sure that the start really used the unfit visual; otherwise the move checked below would
  // prove nothing.
  ASSERT_EQ(drawing.visual, unfit.visual);

  ASSERT_EQ(qmGL_isGLX(), 1);
  XVisualInfo* now = nullptr;
  XVisualInfo template_{};
  // Looks the visual up again by its ID, so that GLX is asked about the visual now recorded in
  // talvosys.
  template_.visualid = talvosys.visualInfo.visualId;
  now = XGetVisualInfo(display, VisualIDMask, &template_, &count);
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now->visualid, unfit.visualid);
  EXPECT_EQ(glxConfig(display, now, GLX_DOUBLEBUFFER), 1);
  EXPECT_GE(glxConfig(display, now, GLX_DEPTH_SIZE), 16);
  XFree(now);
  // One drawing window, on the new visual and its colormap, in the area.
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned childCount = 0;
  ASSERT_TRUE(XQueryTree(display, XtWindow(qmWidget_DrawingArea), &root, &parent, &children,
                         &childCount));
  // Copied so that the list from Xlib can be freed before the assertions, which may leave the test
  // early.
  const std::vector<Window> inArea(children, children + childCount);
  if (children != nullptr) XFree(children);
  // Exactly one child means that the first window was removed and not left beneath the new one.
  ASSERT_EQ(inArea.size(), 1u);
  EXPECT_EQ(inArea[0], cadmain_window);
  EXPECT_NE(cadmain_window, first);
  XGetWindowAttributes(display, cadmain_window, &drawing);
  XWindowAttributes area{};
  XGetWindowAttributes(display, XtWindow(qmWidget_DrawingArea), &area);
  EXPECT_EQ(drawing.visual, talvosys.visualInfo.visual);
  EXPECT_EQ(drawing.colormap, talvosys.colormap);
  EXPECT_EQ(drawing.width, area.width);
  EXPECT_EQ(drawing.height, area.height);
  EXPECT_EQ(drawing.map_state, IsViewable);
  // Event selection belongs to a window and is lost with it, so it has to be made again on the new
  // one.
  EXPECT_EQ(drawing.your_event_mask & (ButtonPressMask | ExposureMask),
            ButtonPressMask | ExposureMask);
  // Xt finds the widget for an event by its window. Without this link the new window's events
  // would not reach the drawing area's handlers.
  EXPECT_EQ(XtWindowToWidget(display, cadmain_window), qmWidget_DrawingArea);
  EXPECT_EQ(glXGetCurrentDrawable(), cadmain_window);
  EXPECT_TRUE(glIsList(1089));
  EXPECT_EQ(traced().find("visual doesnt fit."), std::string::npos);
}

TEST_F(DrawingArea, StartModesNameTheAreaAndInstallTheirHandlers) {
  TALVO_REQUIRE_DISPLAY(dpy);
  struct Case {
    int mode;
    const char* name;
    XtCallbackStatus expose;
    XtCallbackStatus input;
  };
  // Mode 0 installs expose and input callbacks, mode 1 the expose callback alone, mode 2 neither.
  // Mode 0 also has a widget name of its own.
  const Case cases[] = {
      {0, "qm_drawingarea", XtCallbackHasSome, XtCallbackHasSome},
      {1, "qm_terminal", XtCallbackHasSome, XtCallbackHasNone},
      {2, "qm_terminal", XtCallbackHasNone, XtCallbackHasNone},
  };
  constexpr long kWanted = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           EnterWindowMask | LeaveWindowMask | PointerMotionMask |
                           ExposureMask | FocusChangeMask;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    modul_init_mode = c.mode;
    talvosys.xlibForced = 0;
    for (int i = 0; i < 4; ++i) qm_QueueAnswer(-1);  // windows of the start
    ASSERT_TRUE(buildDrawingArea("drawing_area_modes"));
    // Drops answers that this start did not use, so that the next mode begins with exactly four.
    qm_ClearAnswers();
    Widget area = qmWidget_DrawingArea;
    EXPECT_STREQ(XtName(area), c.name);
    EXPECT_STREQ(XtName(XtParent(area)), "dialog_form");
    EXPECT_EQ(XtHasCallbacks(area, XmNexposeCallback), c.expose);
    EXPECT_EQ(XtHasCallbacks(area, XmNinputCallback), c.input);
    // Masked before comparing, because the widget may select further events; the wanted ones must
    // all be there in each mode.
    EXPECT_EQ(selectedEvents(area) & kWanted, kWanted);
  }
}

TEST_F(DrawingArea, ProgramExposeHookIsAddedInEveryMode) {
  TALVO_REQUIRE_DISPLAY(dpy);
  // Mode 2 installs no expose callback of its own, so the one found below must come from the hook.
  modul_init_mode = 2;
  program_expose_callback = [](Widget, XtPointer, XtPointer) {};
  ASSERT_TRUE(buildDrawingArea("drawing_area_hook"));
  // The hook is a global pointer and is reset right after the build, before the checks.
  program_expose_callback = nullptr;
  EXPECT_EQ(XtHasCallbacks(qmWidget_DrawingArea, XmNexposeCallback), XtCallbackHasSome);
  EXPECT_NE(traced().find("Add user-defined expose-callback."), std::string::npos);
}

TEST_F(DrawingArea, ForcedXlibTakesTrueColorWithABackBuffer) {
  TALVO_REQUIRE_DISPLAY(dpy);
  modul_init_mode = 1;
  talvosys.xlibForced = 1;
  ASSERT_TRUE(buildDrawingArea("drawing_area_xlib"));

  EXPECT_EQ(talvosys.visualInfo.visualClass, TrueColor);
  EXPECT_EQ(talvosys.visualInfo.depth, DefaultDepth(dpy, DefaultScreen(dpy)));
  EXPECT_EQ(qmDriver.glxInUse, 0);
  EXPECT_EQ(qmDriver.directRendering, 0);
  EXPECT_EQ(qmDriver.glxContext, nullptr);
  // On this road the back buffer takes the place of GLX double buffering, and no context is made.
  EXPECT_NE(talvosys.backBuffer, 0u);
  const std::string log = traced();
  EXPECT_NE(log.find("User forces XLIB instead of OPENGL(GLX)"), std::string::npos) << log;
  EXPECT_NE(log.find("Double-buffered visuals on screen 0"), std::string::npos) << log;
}

TEST_F(DrawingArea, MissingUniversalFontIsReportedAndStartGoesOnWithoutTextLists) {
  TALVO_REQUIRE_DISPLAY(dpy);
  modul_init_mode = 1;
  talvosys.xlibForced = 0;
  char* fontName = qm_GetUniversalFont(nullptr);
  const std::string kept = fontName;
  const char missing[] = "-talvo-missing-medium-r-normal--10-*";
  // The replacement is written over the program's own font name, so it must fit, closing NUL
  // included, into the space of the name it replaces.
  ASSERT_LT(sizeof missing, kept.size() + 1);
  std::memcpy(fontName, missing, sizeof missing);

  qm_QueueAnswer(-1);  // the report's window
  const bool built = buildDrawingArea("drawing_area_nofont");
  // An empty result means that the queued answer was taken, so the report's window did appear.
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  // The font name is put back before the first assertion that could leave the test, so the missing
  // name does not stay in the program's buffer.
  std::memcpy(fontName, kept.c_str(), kept.size() + 1);
  ASSERT_TRUE(built);
  EXPECT_EQ(talvosys.font, nullptr);
  EXPECT_NE(talvosys.gc, nullptr);
  EXPECT_NE(qmVw_LastInformationWindowCall().heading.find("Kein X Font erhältlich"),
            std::string::npos);
  // The missing font costs the text lists alone: GLX is still chosen and comes up, but the list
  // for "A" does not exist.
  EXPECT_EQ(qmDriver.glxInUse, 1);
  EXPECT_EQ(qmGL_isGLX(), 1);
  EXPECT_FALSE(glIsList(1089));
}

// A private X server without GLX and without the double-buffer extension,
// ended with the test.
class BareXServer {
 public:
  // The server picks a free display number itself and writes it, followed by a newline, to the
  // pipe. "7" and a newline become ":7". If the pipe, the fork or the server fails, the display
  // stays empty, which the caller has to check.
  BareXServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
             "-extension", "GLX", "-extension", "DOUBLE-BUFFER", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      // Reached when the exec fails. _exit leaves without running the exit handlers copied from
      // the parent.
      _exit(127);
    }
    // The parent has to close its write end: while it stays open, a server that dies without an
    // answer would leave the read below waiting for ever.
    close(fds[1]);
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~BareXServer() {
    // With pid_ at -1, kill would signal all processes it may reach and not a single server, so
    // nothing is done without a child.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Collects the ended server, so that it does not stay behind as a zombie.
    waitpid(pid_, nullptr, 0);
  }
  // A copy would end and wait for the same process a second time.
  BareXServer(const BareXServer&) = delete;
  BareXServer& operator=(const BareXServer&) = delete;
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST_F(DrawingArea, ServerWithoutGlxAndDoubleBufferExplainsAndEnds) {
  TALVO_REQUIRE_DISPLAY(dpy);
  BareXServer server;
  ASSERT_FALSE(server.display().empty()) << "private Xvfb did not start";

  // The program is expected to end itself, so it runs in a child process. Its own exit codes tell
  // the failures apart: 3 for no visual, 4 for a wrong choice, 0 for a start that went on although
  // it should have ended.
  const talvo_test::ChildResult child = talvo_test::runInChild([&] {
    // Set inside the child, so the parent keeps its own display.
    setenv("DISPLAY", server.display().c_str(), 1);
    for (int i = 0; i < 4; ++i) qm_QueueAnswer(-1);  // the explaining windows
    modul_init_mode = 1;
    talvosys.xlibForced = 0;
    const MainFormParts parts = openMainForm("drawing_area_nodbe");
    if (!GetVisualAndColormap(qmWidget_TopLevel_Display)) std::_Exit(3);
    // Without GLX the start must fall back to Xlib with a TrueColor visual by itself; the lack of
    // double buffering shows in the next call.
    if (qmDriver.glxInUse != 0 || talvosys.visualInfo.visualClass != TrueColor) std::_Exit(4);
    _InitCADDrawArea(qmWidget_MainForm, parts.upper, parts.lower);
    std::_Exit(0);
  });
  ASSERT_TRUE(child.exited) << child.out << child.err;
  // 9 is the status of the program's own ending and differs from the codes used in the child
  // above.
  EXPECT_EQ(child.status, 9) << child.out << child.err;
  // The explanation may come on either output stream or in the trace, to which the child appends,
  // so all three are searched together.
  const std::string output = child.out + child.err + traced();
  EXPECT_NE(output.find("Der XServer unterstützt nicht die Option 'Double-Buffering'. Laden Sie "
                        "das Modul 'DBE' nach."),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("Dieses ist eine Voraussetzung, um mit diesem Programm arbeiten zu "
                        "können."),
            std::string::npos)
      << output;
  // Xlib was chosen because the server has no GLX, so the trace must not put it down to the user.
  EXPECT_EQ(output.find("User forces XLIB"), std::string::npos);
}

}  // namespace
