// The visual, graphics context and drawing area of the main window. The
// kernel draws either through GLX or through Xlib with the double-buffer
// extension; the choice is made once at start-up and lands in talvosys.
// The start asks Xlib alone: GLX's context, Mesa's driver and its compiler
// are brought up by the first drawing (qmGL_BringUp).
#include "qm_drawing_area.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_colour_functions.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_identity.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_window_layout.h"
#include "qm_windows.h"
#include "talvo_hooks.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdbe.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr char kNoVisual[] = "Failed to get a suitable X visual.";
constexpr char kNoGlxVisual[] =
    "Failed to get a suitable X visual.\nMissing options:\nGLX_RGBA,\nGLX_RED_SIZE, 2,\n"
    "GLX_GREEN_SIZE, 2,\nGLX_BLUE_SIZE, 2,\nGLX_DEPTH_SIZE, 16,\nGLX_DOUBLEBUFFER,\n"
    "GLX_STEREO\n";
// What the kernel asks of a GLX visual (as kNoGlxVisual lists it).
int wantedGlxAttributes[] = {GLX_RGBA,      GLX_RED_SIZE,   2, GLX_GREEN_SIZE,   2,
                             GLX_BLUE_SIZE, 2,              GLX_DEPTH_SIZE, 16, GLX_DOUBLEBUFFER,
                             None};
constexpr char kNoFont[] = "Kein X Font erhältlich";
constexpr char kNoDbeVisual[] = "Es ist kein 'Doublebuffer Visual' vorhanden.";
constexpr char kOpenGlSupported[] = "Das OPENGL-Protokoll wird unterstützt.";
constexpr char kDoubleBufferSupported[] = "Der XServer unterstützt X11-Doublebuffering.";
constexpr char kOpenGlMissing[] =
    "Das OPENGL-Protokoll wird nicht unterstützt. Es wird die normale XLib "
    "verwendet.";
constexpr char kNoDbeHeading[] =
    "Der XServer unterstützt nicht die Option %s. Laden Sie das Modul 'DBE' nach.";
constexpr const char* kNoDbeLines[] = {
    "Dieses ist eine Voraussetzung, um mit diesem Programm arbeiten zu können.",
    "Bitte überprüfen Sie die Konfiguration des XServers.",
    "In der Datei:",
    "/etc/X11/xorg.conf",
    "finden Sie den Abschnitt:",
    ">> Section \"Module\"",
    "Dort fügen Sie die Zeile ein:",
    ">> Load    \"dbe\"",
    "Um die Änderung wirksam werden zu lassen, müssen Sie den XServer neu starten.",
    "Fragen Sie Ihren Systemadministrator.",
};

constexpr char kDrawingTranslations[] =
    "<Key>osfSelect:   DrawingAreaInput() ManagerGadgetSelect() \n"
    "<Key>osfActivate: DrawingAreaInput() ManagerParentActivate() \n"
    "<Key>osfHelp:     DrawingAreaInput() \n"
    "<KeyDown>:        DrawingAreaInput() \n"
    "<KeyUp>:          DrawingAreaInput() \n"
    "<BtnDown>:        DrawingAreaInput() \n"
    "<BtnUp>:          DrawingAreaInput() \n"
    "<PtrMoved>:       DrawingAreaInput() ";

constexpr long kDrawingEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                   ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                   PointerMotionMask | ExposureMask | FocusChangeMask;
// The drawing window's own events: input, crossing and exposure, all with
// the drawing window as their window, as the kernel's handlers expect.
// Focus events stay the drawing area's.
constexpr long kDrawingWindowEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                         ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                         PointerMotionMask | ExposureMask;

// GL text lists: 96 characters from code 32, the list of code c is 1024 + c.
constexpr int kFirstGlyph = 32;
constexpr int kGlyphCount = 96;
constexpr GLuint kGlyphListBase = 1024;

void storeVisual(const XVisualInfo& info) {
  SystemVisualInfo& v = talvosys.visualInfo;
  v.visual = info.visual;
  v.visualId = info.visualid;
  v.screen = info.screen;
  v.depth = info.depth;
  v.visualClass = info.c_class;
  v.redMask = info.red_mask;
  v.greenMask = info.green_mask;
  v.blueMask = info.blue_mask;
  v.colormapSize = info.colormap_size;
  v.bitsPerRgb = info.bits_per_rgb;
}

// The screen's default visual when it is TrueColor at the default depth: the
// visual of every other window of the screen, which a server shows without
// converting (a window of another visual may be composited apart).
bool screenTrueColorVisual(Display* display, int screen, XVisualInfo* info) {
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(DefaultVisual(display, screen));
  wanted.screen = screen;
  int count = 0;
  XVisualInfo* found = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
  const bool fits = found != nullptr && count > 0 && found[0].c_class == TrueColor &&
                    found[0].depth == DefaultDepth(display, screen);
  if (fits) *info = found[0];
  if (found != nullptr) XFree(found);
  return fits;
}

// True when GLX draws on the visual with the attributes the kernel asks
// for (RGBA, at least 2 bits a colour, a 16-bit depth buffer, double
// buffered).
bool offersWantedGl(Display* display, XVisualInfo* info) {
  const auto config = [&](int attribute) {
    int value = 0;
    return glXGetConfig(display, info, attribute, &value) == 0 ? value : 0;
  };
  return config(GLX_USE_GL) != 0 && config(GLX_RGBA) != 0 && config(GLX_DOUBLEBUFFER) != 0 &&
         config(GLX_RED_SIZE) >= 2 && config(GLX_GREEN_SIZE) >= 2 &&
         config(GLX_BLUE_SIZE) >= 2 && config(GLX_DEPTH_SIZE) >= 16;
}

void createColormap(Display* display, const XVisualInfo& info) {
  talvosys.colormap =
      XCreateColormap(display, RootWindow(display, info.screen), info.visual, AllocNone);
}

// Errors met while a request is checked synchronously.
int drawingRequestErrors = 0;

int countDrawingRequestError(Display*, XErrorEvent*) {
  ++drawingRequestErrors;
  return 0;
}

// The heading of the missing double buffer: the option name put into the
// translated format by hand, so a translation cannot add conversions.
std::string missingDbeHeading() {
  std::string heading = qm_LangTrans(kNoDbeHeading);
  const std::string::size_type at = heading.find("%s");
  if (at != std::string::npos) heading.replace(at, 2, "'Double-Buffering'");
  return heading;
}

// Explains the missing double buffer in a modal window and ends the program.
[[noreturn]] void refuseWithoutDoubleBuffer() {
  const std::string heading = missingDbeHeading();
  XmString text = nullptr;
  bool first = true;
  for (const char* line : kNoDbeLines) {
    if (!first) qm_XmStringNL(&text);
    qm_XmString(&text, qm_LangTrans(line), qm_GetNormalFont());
    first = false;
  }
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans("System"), heading.c_str(),
                                  text, 0, 1);
  if (text != nullptr) XmStringFree(text);
  servus_err(QM_ERR_PROGRAM, heading.c_str(), "vrn4main-initcadarea", "_InitCADDrawArea",
             __LINE__);
}

// Selects the drawing events on the window beside those the toolkit needs.
void selectDrawingEvents(Widget drawingArea) {
  XSelectInput(XtDisplay(drawingArea), XtWindow(drawingArea),
               kDrawingEventMask | static_cast<long>(XtBuildEventMask(drawingArea)));
}

// The drawing area's background as a pixel of the chosen colormap.
unsigned long backgroundInDrawingColormap(Widget area) {
  Display* display = XtDisplay(area);
  Pixel background = 0;
  Colormap colormap = None;
  XtVaGetValues(area, XmNbackground, &background, XmNcolormap, &colormap, nullptr);
  XColor colour{};
  colour.pixel = background;
  XQueryColor(display, colormap, &colour);
  if (!XAllocColor(display, static_cast<Colormap>(talvosys.colormap), &colour)) return 0;
  return colour.pixel;
}

// The widget's size, at least 1x1 (a window cannot be smaller).
std::pair<unsigned, unsigned> windowSizeOf(Widget widget) {
  Dimension width = 0, height = 0;
  XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
  return {std::max<unsigned>(width, 1), std::max<unsigned>(height, 1)};
}

// The drawing window follows the drawing area's size.
void followAreaSize(Widget area, XtPointer, XtPointer) {
  if (!XtIsRealized(area) || cadmain_window == 0) return;
  const auto [width, height] = windowSizeOf(area);
  XResizeWindow(XtDisplay(area), cadmain_window, width, height);
}

void forgetDrawingWindow(Widget area, XtPointer window, XtPointer) {
  const auto drawing = static_cast<Window>(reinterpret_cast<std::uintptr_t>(window));
  XtUnregisterDrawable(XtDisplay(area), drawing);
  if (cadmain_window == drawing) cadmain_window = 0;
}

Widget shellOf(Widget widget) {
  while (widget != nullptr && !XtIsShell(widget)) widget = XtParent(widget);
  return widget;
}

// The window the kernel draws into: a child of the realized drawing area's
// window that covers it, on the chosen visual and colormap, while every
// widget keeps the screen's default visual. Its events reach the drawing
// area's handlers as the area's own do, and the window manager learns its
// colormap through WM_COLORMAP_WINDOWS of the area's shell.
Window createDrawingWindow(Widget area) {
  Display* display = XtDisplay(area);
  XSetWindowAttributes attributes{};
  attributes.colormap = static_cast<Colormap>(talvosys.colormap);
  attributes.background_pixel = backgroundInDrawingColormap(area);
  attributes.border_pixel = 0;
  attributes.bit_gravity = ForgetGravity;
  attributes.event_mask = kDrawingWindowEventMask;
  const auto [width, height] = windowSizeOf(area);
  const Window window = XCreateWindow(
      display, XtWindow(area), 0, 0, width, height, 0, talvosys.visualInfo.depth, InputOutput,
      static_cast<Visual*>(talvosys.visualInfo.visual),
      CWColormap | CWBackPixel | CWBorderPixel | CWBitGravity | CWEventMask, &attributes);
  XtRegisterDrawable(display, window, area);
  XtAddCallback(area, XmNresizeCallback, followAreaSize, nullptr);
  XtAddCallback(area, XmNdestroyCallback, forgetDrawingWindow,
                reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(window)));
  XMapWindow(display, window);
  if (Widget shell = shellOf(area); shell != nullptr && XtIsRealized(shell)) {
    Window colormapWindows[] = {window, XtWindow(shell)};
    XSetWMColormapWindows(display, XtWindow(shell), colormapWindows, 2);
  }
  return window;
}

void installKernelHandlers(Widget drawingArea) {
  switch (modul_init_mode) {
    case 0:
      if (DoesBackingStore(XtScreen(drawingArea)) != NotUseful)
        _ShowBackingstoreMessage(qmWidget_TopLevel);
      XtAddEventHandler(drawingArea, EnterWindowMask | LeaveWindowMask, False, DrawingArea_CB,
                        nullptr);
      XtAddCallback(drawingArea, XmNexposeCallback, _Expose_CB, nullptr);
      XtAddCallback(drawingArea, XmNinputCallback, drawing_area_callback, nullptr);
      break;
    case 1:
      XtAddCallback(drawingArea, XmNexposeCallback, _Expose_CB, nullptr);
      break;
    default:
      break;
  }
}

// Makes the GLX context current and builds the text lists of the font.
void prepareGlxDrawing(Display* display, Window window) {
  ctrace(0, qm_SysMsgTrans(kOpenGlSupported));
  if (!makeContextCurrent(display, window, static_cast<GLXContext>(qmDriver.glxContext))) {
    ctrace(2, "visual doesnt fit.");
    return;
  }
  const auto* font = static_cast<const XFontStruct*>(talvosys.font);
  if (font == nullptr) return;
  glXUseXFont(font->fid, kFirstGlyph, kGlyphCount, kGlyphListBase + kFirstGlyph);
  glListBase(kGlyphListBase);
}

// Makes `info` the visual of the context to come: stored, with a colormap of
// its own, and the drawing window made anew on it when it exists.
void adoptGlxVisual(Display* display, const XVisualInfo& info) {
  const Colormap previous = static_cast<Colormap>(talvosys.colormap);
  storeVisual(info);
  createColormap(display, info);
  Widget area = qmWidget_DrawingArea;
  if (cadmain_window != 0 && area != nullptr && XtIsRealized(area)) {
    const Window old = cadmain_window;
    XtRemoveCallback(area, XmNresizeCallback, followAreaSize, nullptr);
    XtRemoveCallback(area, XmNdestroyCallback, forgetDrawingWindow,
                     reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(old)));
    XtUnregisterDrawable(display, old);
    XDestroyWindow(display, old);
    cadmain_window = createDrawingWindow(area);
    selectDrawingEvents(area);
  }
  if (previous != 0) XFreeColormap(display, previous);
}

// The drawing without GLX: Xlib with the double buffer, as on a server
// that has no GLX.
void fallBackToXlib() {
  qmDriver.glxContext = nullptr;
  qmDriver.glxInUse = 0;
  qmDriver.directRendering = 0;
  ctrace(1, qm_SysMsgTrans(kOpenGlMissing));
  if (cadmain_window != 0 && !GetDBEContext(cadmain_display, cadmain_window))
    refuseWithoutDoubleBuffer();
}

// The visual GLX draws on with the wanted attributes: the stored one where
// it fits, else GLX's choice (to be freed with XFree); null when none.
XVisualInfo* fittingGlxVisual(Display* display) {
  XVisualInfo wanted{};
  wanted.visualid = talvosys.visualInfo.visualId;
  wanted.screen = talvosys.visualInfo.screen;
  int count = 0;
  XVisualInfo* stored = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &count);
  if (stored != nullptr && count > 0 && offersWantedGl(display, stored)) return stored;
  if (stored != nullptr) XFree(stored);
  return glXChooseVisual(display, talvosys.visualInfo.screen, wantedGlxAttributes);
}

void createGlxContext(Display* display, XVisualInfo* info) {
  const GLXContext context = glXCreateContext(display, info, nullptr, True);
  qmDriver.glxContext = context;
  qmDriver.glxInUse = 1;
  qmDriver.directRendering = context != nullptr && glXIsDirect(display, context) ? 1 : 0;
}

// The context on a fitting visual, current on the drawing window with its
// text lists; Xlib takes over where GLX offers no such visual.
bool bringUpGlx(Display* display) {
  XVisualInfo* info = fittingGlxVisual(display);
  if (info == nullptr) {
    ctrace(2, kNoGlxVisual);
    fallBackToXlib();
    return false;
  }
  if (info->visualid != talvosys.visualInfo.visualId) adoptGlxVisual(display, *info);
  createGlxContext(display, info);
  XFree(info);
  if (qmDriver.glxContext == nullptr) {
    fallBackToXlib();
    return false;
  }
  if (cadmain_window != 0) prepareGlxDrawing(display, cadmain_window);
  ShowGLInformation(display);
  return true;
}

// The start on a server whose screens have no TrueColor visual: GLX
// chooses the visual at once.
bool chooseGlxVisualNow(Display* display) {
  XVisualInfo* info = glXChooseVisual(display, DefaultScreen(display), wantedGlxAttributes);
  if (info == nullptr) {
    ctrace(2, kNoGlxVisual);
    return false;
  }
  storeVisual(*info);
  createColormap(display, *info);
  createGlxContext(display, info);
  XFree(info);
  ShowVisualInformation(display);
  ShowGLInformation(display);
  return true;
}

}  // namespace

bool makeContextCurrent(Display* display, Window window, GLXContext context) {
  if (context == nullptr) return false;
  XSync(display, False);
  drawingRequestErrors = 0;
  XErrorHandler previous = XSetErrorHandler(countDrawingRequestError);
  const Bool made = glXMakeCurrent(display, window, context);
  XSync(display, False);
  XSetErrorHandler(previous);
  return made && drawingRequestErrors == 0;
}

bool GetVisualAndColormap(Display* display) {
  int errorBase = 0, eventBase = 0;
  const bool forced = talvosys.xlibForced != 0;
  const int screen = DefaultScreen(display);
  XVisualInfo info{};
  const bool trueColor =
      screenTrueColorVisual(display, screen, &info) ||
      XMatchVisualInfo(display, screen, DefaultDepth(display, screen), TrueColor, &info);
  if (forced || !glXQueryExtension(display, &errorBase, &eventBase)) {
    if (!trueColor) {
      ctrace(2, kNoVisual);
      return false;
    }
    storeVisual(info);
    createColormap(display, info);
    qmDriver.glxContext = nullptr;
    qmDriver.glxInUse = 0;
    qmDriver.directRendering = 0;
    ShowVisualInformation(display);
    if (forced) ctrace(0, "User forces XLIB instead of OPENGL(GLX)");
    return true;
  }
  // Without a TrueColor visual only GLX can name one: it is asked now.
  if (!trueColor) return chooseGlxVisualNow(display);

  // The TrueColor visual of the screen, which GLX offers the attributes on
  // wherever it draws at all; qmGL_BringUp checks it and changes the
  // drawing window's visual where it does not fit.
  storeVisual(info);
  createColormap(display, info);
  qmDriver.glxContext = nullptr;
  qmDriver.glxInUse = 1;
  qmDriver.directRendering = 0;
  ShowVisualInformation(display);
  return true;
}

bool qmGL_BringUp() {
  if (qmDriver.glxInUse == 0) return false;
  if (qmDriver.glxContext != nullptr) return true;
  static bool bringingUp = false;
  Display* display = qmWidget_TopLevel_Display != nullptr ? qmWidget_TopLevel_Display
                                                          : cadmain_display;
  if (display == nullptr || bringingUp) return false;
  bringingUp = true;
  const bool up = bringUpGlx(display);
  bringingUp = false;
  return up;
}

bool GetXLIBGraphicContext(Display* display, Widget drawingArea) {
  XGCValues values{};
  values.foreground = BlackPixelOfScreen(XtScreen(drawingArea));
  GC gc = XCreateGC(display, RootWindow(display, talvosys.visualInfo.screen), GCForeground,
                    &values);
  talvosys.gc = gc;
  talvosys.gcForeground = values.foreground;
  talvosys.gcLineWidth = 0;
  talvosys.gcLineStyle = LineSolid;
  talvosys.gcCapStyle = CapButt;
  talvosys.gcJoinStyle = JoinBevel;
  XSetLineAttributes(display, gc, 0, LineSolid, CapButt, JoinBevel);

  if (XtIsRealized(drawingArea)) {
    XSetWindowAttributes attributes{};
    attributes.bit_gravity = ForgetGravity;
    XChangeWindowAttributes(display, XtWindow(drawingArea), CWBitGravity, &attributes);
  }

  XFontStruct* font = XLoadQueryFont(display, qm_GetUniversalFont(drawingArea));
  talvosys.font = font;
  if (font == nullptr) {
    // The program goes on with the GC's default font and without GL text.
    qm_Error(QM_ERR_FONT, kNoFont, "vrn4main-graphiccontext", "GetXLIBGraphicContext",
             __LINE__);
    return true;
  }
  XSetFont(display, gc, font->fid);
  return true;
}

bool GetDBEContext(Display* display, Window window) {
  int major = 0, minor = 0;
  if (!XdbeQueryExtension(display, &major, &minor)) return false;
  ctrace(0, _gtprintf("%s  %d.%d...", qm_SysMsgTrans(kDoubleBufferSupported), major, minor));

  int screenCount = 0;
  XdbeScreenVisualInfo* screens = XdbeGetVisualInfo(display, nullptr, &screenCount);
  if (screens == nullptr || screenCount < 1) {
    if (screens != nullptr) XdbeFreeVisualInfo(screens);
    servus_err(QM_ERR_PROGRAM, kNoDbeVisual, "vrn4main-graphiccontext", "GetDBEContext",
               __LINE__);
  }
  for (int s = 0; s < screenCount; ++s) {
    ctrace(0, _gtprintf("Double-buffered visuals on screen %d", s));
    for (int v = 0; v < screens[s].count; ++v) {
      const XdbeVisualInfo& visual = screens[s].visinfo[v];
      ctrace(0, _gtprintf("visual id 0x%lx  depth %d  perflevel %d",
                          static_cast<unsigned long>(visual.visual), visual.depth,
                          visual.perflevel));
    }
  }
  talvosys.backBuffer = XdbeAllocateBackBufferName(display, window, XdbeUndefined);
  XdbeFreeVisualInfo(screens);
  return true;
}

bool _InitCADDrawArea(Widget mainForm, Widget upper, Widget lower) {
  const char* name = modul_init_mode == 0 ? "qm_drawingarea" : "qm_terminal";
  ctrace(0, qm_SysMsgTrans("CAD Dialog ..."));

  Widget form = XtVaCreateManagedWidget(
      "dialog_form", xmFormWidgetClass, mainForm, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, upper, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, lower,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNtopOffset, 2,
      XmNbottomOffset, 2, XmNleftOffset, 2, XmNrightOffset, 2, nullptr);

  ctrace(0, "DrawingArea...");
  Widget area = XtVaCreateManagedWidget(
      name, xmDrawingAreaWidgetClass, form, XmNtraversalOn, True, XmNtopAttachment,
      XmATTACH_WIDGET, XmNtopWidget, upper, XmNbottomAttachment, XmATTACH_WIDGET,
      XmNbottomWidget, lower, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment,
      XmATTACH_FORM, XmNtopOffset, 1, XmNleftOffset, 1, XmNrightOffset, 1, XmNbottomOffset, 2,
      nullptr);
  qmWidget_DrawingArea = area;

  if (program_expose_callback != nullptr) {
    ctrace(0, "Add user-defined expose-callback.");
    XtAddCallback(area, XmNexposeCallback, program_expose_callback, nullptr);
  }

  ctrace(0, "DrawingArea: Phase6 OK");
  XtManageChild(mainForm);
  XtRealizeWidget(qmWidget_TopLevel);

  Screen* screen = XtScreen(area);
  cadmain_display = XtDisplay(area);
  cadmain_window = createDrawingWindow(area);
  cadmain_screen = XScreenNumberOfScreen(screen);
  const int width = WidthOfScreen(screen);
  const int height = HeightOfScreen(screen);
  talvosys.drawingWidth = static_cast<std::int16_t>(width);
  talvosys.drawingHeight = static_cast<std::int16_t>(height);
  if (talvosys.LineDispRatio > 0.0f)
    talvosys.lineWidthFactor = static_cast<float>(width) / talvosys.LineDispRatio;
  if (height > 0) talvosys.aspectRatio = static_cast<float>(width) / static_cast<float>(height);

  if (!GetXLIBGraphicContext(qmWidget_TopLevel_Display, area)) {
    ctrace(2, "Cant allocate XLIB graphic context.");
  } else {
    XtVaSetValues(area, XmNtranslations, XtParseTranslationTable(kDrawingTranslations),
                  nullptr);
    selectDrawingEvents(area);

    if (qmDriver.glxInUse != 0) {
      // Without a context yet, the first drawing brings GLX up.
      if (qmDriver.glxContext != nullptr) prepareGlxDrawing(cadmain_display, cadmain_window);
    } else {
      ctrace(1, qm_SysMsgTrans(kOpenGlMissing));
      if (!GetDBEContext(cadmain_display, cadmain_window)) refuseWithoutDoubleBuffer();
    }

    installKernelHandlers(area);
    // Adding handlers lets the toolkit select its own mask again.
    selectDrawingEvents(area);
  }

  setactual_talvosys_colors();
  ctrace(0, _gtprintf("Display width:%d height:%d colordepth:%d", talvosys.drawingWidth,
                      talvosys.drawingHeight, talvosys.visualInfo.depth));
  return true;
}
