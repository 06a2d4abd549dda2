// The program frame of libqum: the start of the system (window modes 0 to 2
// or the display-less mode 3), the X event loop that also serves the signal
// self-pipe, and the orderly end of the program.
#include "qm_frame.h"

#include "qm_accelerators.h"
#include "qm_drawing_area.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_identity.h"
#include "qm_kernel_arrays.h"
#include "qm_main_window.h"
#include "qm_menu.h"
#include "qm_messages.h"
#include "qm_outside.h"
#include "qm_probes.h"
#include "qm_services.h"
#include "qm_settings.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_window_layout.h"
#include "talvo_hooks.h"
#include "talvo_program.h"

#include <X11/Shell.h>
#include <Xm/DragDrop.h>
#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/Xm.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <libintl.h>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr char kFrameworkClass[] = "Quilmer";
constexpr char kGuiSource[] = "vrn4main-gui";
constexpr char kProtocolError[] = "X-Protokollfehler: %s (Fehler %d, Anfrage %d.%d, Ressource 0x%lx)";
constexpr char kCgiSource[] = "vrn4main-cgi";
constexpr char kTextDomain[] = "quilmer";
constexpr char kLocaleDirectory[] = "/usr/share/locale/";
constexpr short kCloseAnswer = -1;
constexpr std::int16_t kPlaceScreenCentre = 8;

constexpr char kCloseQuestion[] = "Wollen Sie dieses Programm beenden?";
constexpr char kCloseText[] =
    "Alle bestehenden Änderungen werden auf die Festplatte geschrieben und dieses "
    "Programm wird beendet.";
constexpr char kEndMessage[] = "Dieses Programm wird beendet.\nDer Speicher ist freigegeben.";
constexpr char kSystemTitle[] = "System";
constexpr char kRunningHeading[] = "Dieses Programm läuft bereits.";
constexpr char kRunningText[] =
    "Dieses Programm kann auf einem Rechner nur einmal gestartet werden.";
constexpr char kRootHeading[] = "Sie müssen sich als Anwender anmelden.";
constexpr char kRootText[] =
    "Dieses Programm kann nur arbeiten, wenn Sie sich als Anwender angemeldet haben.\n"
    "Bitte melden Sie sich ab und melden sich erneut als Anwender an.";
constexpr char kSystemFailure[] = "Das Programmsystem kann nicht initialisiert werden.";
constexpr char kMenuFailure[] = "Das Pulldownmenü kann nicht initialisiert werden.";
constexpr char kDrawingAreaFailure[] = "Der XServer kann die Zeichenfläche nicht aufbauen.";
constexpr char kDisplayLost[] = "Die Verbindung zum XServer ist unterbrochen.";
constexpr char kPleaseWait[] = "Bitte warten ...";
constexpr char kExternalResources[] =
    "Das Programm %s initialisiert den XServer mit externen Resourcen ...";
constexpr char kStandardResources[] =
    "Das Programm %s initialisiert den XServer mit Standardresourcen ...";

// The resources the toolkit falls back on when the program brings none.
const char* const kFallbackResources[] = {
    // Shell and sizes
    "*.title:Quilmer", "*.iconName:Quilmer", "Quilmer.width:1024", "Quilmer.height:768",
    "Quilmer.minWidth:640", "Quilmer.minHeight:480", "*.minWidth:0", "*.minHeight:0",
    // Render table
    "*.renderTable:variable", "*.renderTable.variable.renditionForeground: Black",
    "*.renderTable.variable.fontName: -misc-fixed-medium-r-normal--10-130-75-75-c-70-iso10646-1",
    "*.renderTable.variable.fontSize: 10",
    "*.renderTable.variable.fontType: FONT_IS_XFT",
    // Tool tips
    "*toolTipEnable: True", "*toolTipPostDelay: 2000", "*toolTipPostDuration: 8500",
    "*TipLabel.background: lightyellow", "*ToolTipSlider.slideInterval: 5",
    // General colours, shadows and named widgets
    "Quilmer*html_widget.width:800", "Quilmer*html_widget.height:400",
    "Quilmer*.background:grey95", "Quilmer*.selectColor:green",
    "Quilmer*.troughColor:snow3", "Quilmer*.armColor:lightgreen",
    "Quilmer*.highlightColor:black", "Quilmer*.menubar.background:grey92",
    "Quilmer*.mainmenu.background:grey92", "Quilmer*.cascade.background:grey92",
    "Quilmer*.XmDrawnButton.background:grey97",
    "Quilmer*.XmPushButton.background:grey95",
    "Quilmer*.XmIconButton.background:grey95",
    "Quilmer*.XmToggleButton.background:grey95", "Quilmer*.XmForm.background:grey95",
    "Quilmer*.XmList.background:grey95", "Quilmer*.XmTextField.background:lightblue",
    "Quilmer*.xmtBooleanDialog.background:grey97",
    "Quilmer*.xmtStringDialog.background:grey97",
    "Quilmer*.xmtMessageDialog*background:grey95",
    "Quilmer*.xmtMessageDialog.background:grey92",
    "Quilmer*.working_box*background:grey95", "Quilmer*.working_box.background:grey92",
    "Quilmer*.sh_statusbutton.background:grey95",
    "Quilmer*.qm_drawingarea.background:white",
    "Quilmer*.qm_terminal.background:lightslategrey",
    "Quilmer*.display_label.background:lightyellow",
    "Quilmer*.history.background:grey95", "Quilmer*.history_1.background:grey100",
    "Quilmer*.history_2.background:grey95", "Quilmer*.history_3.background:grey95",
    "Quilmer*.history_4.background:grey88", "Quilmer*.history_5.background:grey84",
    "Quilmer*.history_6.background:grey80", "Quilmer*.sep.background:grey97",
    "Quilmer*.XtXrtTable.xrtTblBackgroundSeries:(ALL ALL grey97)(ALL LABEL grey70)(LABEL ALL grey70)",
    "Quilmer*.shadowThickness:1", "Quilmer*.highlightThickness:1",
    "Quilmer*.shadowType:XmSHADOW_ETCHED_OUT",
    // Logo widgets
    "Quilmer*intro_form.borderWidth:1", "Quilmer*intro_form.borderColor:grey70",
    "Quilmer*intro_form.background:white", "Quilmer*intro_form.foreground:white",
    "Quilmer*intro_pixmap.borderWidth:0", "Quilmer*intro_pixmap.borderColor:grey70",
    "Quilmer*intro_pixmap.shadowthickness:0", "Quilmer*intro_pixmap.background:white",
    "Quilmer*intro_pixmap.foreground:lightyellow",
    "Quilmer*intro_label.background:white", "Quilmer*intro_label.foreground:grey40",
    "Quilmer*intro_label.borderColor:white", "Quilmer*intro_label.borderWidth:2",
    "Quilmer*intro_rowcolumn.background:white",
    "Quilmer*intro_rowcolumn.borderColor:white", "Quilmer*intro_shell.background:white",
    "Quilmer*intro_shell.borderColor:white",
    // File chooser and framework widgets
    "Quilmer*fileselection.background:grey90",
    "Quilmer*fileselection_label.foreground:grey20",
    "Quilmer*fileselection_label.background:grey80",
    "Quilmer*fileselection_view.background:grey85",
    "Quilmer*qum_pushbutton_container.foreground:grey30",
    "Quilmer*qum_pushbutton_container.background:grey90",
    "Quilmer*qum_pushbutton.background:grey90", "Quilmer*qum_label.foreground:grey30",
    "Quilmer*qum_label.background:grey95", "Quilmer*qum_pixmap.background:white",
    "Quilmer*qum_tabmanager.backPageBackground:grey70",
    "Quilmer*qum_tabmanager.backPageForeground:grey30", "Quilmer*option_menu.spacing:2",
    "Quilmer*option_optionmenu.marginWidth:0",
    "Quilmer*option_optionmenu.marginHeight:0",
    // Tool bar and icon containers
    "Quilmer*iconmain_rowcolumn.background:grey95",
    "Quilmer*iconmain_rowcolumn.marginWidth:0",
    "Quilmer*iconmain_rowcolumn.marginHeight:0", "Quilmer*iconmain_rowcolumn.spacing:6",
    "Quilmer*iconmain_rowcolumn.orientation:XmHORIZONTAL",
    "Quilmer*iconmain_rowcolumn.packing:XmPACK_TIGHT",
    "Quilmer*iconmain_rowcolumn.adjustLast:False",
    "Quilmer*iconmain_rowcolumn.adjustMargin:False", "Quilmer*icon_frame.marginWidth:0",
    "Quilmer*icon_frame.marginHeight:0", "Quilmer*icon_rowcolumn.background:grey90",
    "Quilmer*icon_rowcolumn.marginWidth:0", "Quilmer*icon_rowcolumn.marginHeight:0",
    "Quilmer*icon_rowcolumn.spacing:0",
    "Quilmer*icon_rowcolumn.orientation:XmHORIZONTAL",
    "Quilmer*icon_rowcolumn.packing:XmPACK_COLUMN",
    "Quilmer*icon_rowcolumn.numColumns:2", "Quilmer*container_token.background:white",
    "Quilmer*container_token.marginWidth:3", "Quilmer*container_token.marginHeight:3",
    // Unprefixed widget names
    "*fileselection.height:600", "*frame_pixmap.shadowThickness:0",
    "*frame_pixmap.background:Black", "*frame_pixmap.borderColor:Black",
    "*frame_pixmap.borderWidth:10", "*form_pixmap.shadowThickness:0",
    "*form_pixmap.background:Black", "*form_pixmap.borderColor:Black",
    "*form_pixmap.borderWidth:0", "*logo_pixmap.shadowThickness:0",
    "*logo_pixmap.background:Black", "*logo_pixmap.borderColor:Black",
    "*logo_pixmap.borderWidth:0", "*logo_label.Background:White",
    "*logo_label.borderColor:grey70", "*logo_label.borderWidth:10",
    "*error_label.Background:Red", "*error_label.borderColor:grey70",
    "*error_label.borderWidth:10", "*buttonok.background:Green4",
    "*buttonende.background:Red2", "*text_command.Background:Grey95",
    "*install_button.background:Green4", "*ende_button.background:Red2",
    "*ende_button.background:Red2",
    nullptr,
};
static_assert(std::size(kFallbackResources) == 134 + 1, "134 resource lines and the end mark");

// The table as the toolkit wants it (it never writes through the pointers).
String* fallbackResources() {
  return const_cast<String*>(kFallbackResources);
}

// Reads an environment variable through the framework's traced reader.
std::string environment(const char* name, const char* fallback, bool warn) {
  return CheckAndGetEnvironment(name, fallback, warn ? 1 : 0);
}

// Traces a start-up step that failed at `line` of this file.
bool failedStep(const char* what, int line) {
  ctrace(2, _gtprintf("cannot initialize %s in func:%s line:%d\n", what, "_initAsGUI", line));
  return false;
}

// Xlib's handler when the connection to the X server is gone. Nothing may
// touch the display again (a call that still does comes back here and ends
// at once); the program ends through the fatal road of a lost display,
// which writes the drawing back first and starts nothing for the server.
// Xlib's own handler would simply exit.
int displayLost(Display*) {
  qmWidget_TopLevel = nullptr;
  qmWidget_TopLevel_Display = nullptr;
  qm_EndForLostDisplay(kDisplayLost);
}

// Xlib's handler of a protocol error: the failed request goes to the trace
// log, then the program ends as Xlib's own handler ends it (the exit net
// writes the drawing back).
int protocolError(Display* display, XErrorEvent* event) {
  char text[256] = "";
  XGetErrorText(display, event->error_code, text, sizeof text);
  ctrace(2, _gtprintf(kProtocolError, text, event->error_code, event->request_code,
                      event->minor_code, event->resourceid));
  std::exit(1);
}

// A fatal toolkit error ends through the fatal road as well (GNU noreturn:
// clang takes it into the handler type the toolkit declares).
__attribute__((noreturn)) void toolkitFailed(String message) { last_hero_action(message); }

// Opens the display and the top-level shell into qum_context and
// qmWidget_TopLevel. A display that cannot be opened leaves both null and
// the process running.
bool openToolkit(int argc, char** argv, const char* programName, char** resources) {
  XtToolkitInitialize();
  XSetIOErrorHandler(displayLost);
  XSetErrorHandler(protocolError);
  qum_context = XtCreateApplicationContext();
  XtAppSetErrorHandler(qum_context, toolkitFailed);
  const char* applicationClass = resources != nullptr ? programName : kFrameworkClass;
  XtAppSetFallbackResources(qum_context, resources != nullptr ? resources : fallbackResources());
  Display* display = XtOpenDisplay(qum_context, nullptr, nullptr, applicationClass, nullptr, 0,
                                   &argc, argv);
  if (display == nullptr) {
    XtDestroyApplicationContext(qum_context);
    qum_context = nullptr;
    return false;
  }
  qmWidget_TopLevel = XtAppCreateShell(nullptr, applicationClass, applicationShellWidgetClass,
                                       display, nullptr, 0);
  return qmWidget_TopLevel != nullptr;
}

void switchDragAndDropOff(Display* display) {
  Widget xmDisplay = XmGetXmDisplay(display);
  if (xmDisplay == nullptr) return;
  XtVaSetValues(xmDisplay, XmNdragInitiatorProtocolStyle, XmDRAG_NONE,
                XmNdragReceiverProtocolStyle, XmDRAG_NONE, nullptr);
}

// Gives the top-level shell focus-follows-mouse. It keeps the screen's
// default visual, depth and colormap, as every shell, pop-up and widget of
// the program does: a window of another visual stays black on the screen
// under many servers and window managers. The chosen visual is the drawing
// window's alone (_InitCADDrawArea).
void applyFocusPolicy(Widget shell) {
  XtVaSetValues(shell, XmNkeyboardFocusPolicy, XmPOINTER, nullptr);
}

void showSystemInformation(const char* heading, const char* text) {
  qm_DisplayStringInformation(qmWidget_TopLevel, kSystemTitle, heading, text, 1, 1);
}

// "Initialisiere <name>,\nBitte warten ..." with the display named by
// "-display" when there is one.
std::string startupLogoText(const char* programName) {
  std::string text = gettext("Initialisiere");
  text += ' ';
  text += programName;
  if (global_argv_display != nullptr) {
    text += ", ";
    text += gettext("Display");
    text += ": ";
    text += global_argv_display;
  }
  text += ",\n";
  text += gettext(kPleaseWait);
  return text;
}

// Gives the menu bar the height its titles take at its width: a bar
// narrower than its titles wraps them into further rows, which the main
// form would otherwise cut off below the first (the widgets below it
// shrink instead). The bar asks for its height at a width only while it may
// resize its height; it keeps the height it is given.
// Each bar's width and height last fitted: a change of neither needs no
// look (and the look's own changes come back as configure events).
std::map<Widget, std::pair<Dimension, Dimension>>& fittedMenuBars() {
  static auto* fitted = new std::map<Widget, std::pair<Dimension, Dimension>>;
  return *fitted;
}

void forgetMenuBar(Widget bar, XtPointer, XtPointer) { fittedMenuBars().erase(bar); }

void fitMenuBarHeight(Widget bar) {
  std::map<Widget, std::pair<Dimension, Dimension>>& fitted = fittedMenuBars();
  if (!XtIsRealized(bar)) return;
  Dimension width = 0, height = 0;
  XtVaGetValues(bar, XmNwidth, &width, XmNheight, &height, nullptr);
  auto& [fittedWidth, fittedHeight] = fitted[bar];
  if (width == fittedWidth && height == fittedHeight) return;
  XtVaSetValues(bar, XmNresizeHeight, True, nullptr);
  XtVaGetValues(bar, XmNwidth, &width, nullptr);
  XtWidgetGeometry intended{};
  intended.request_mode = CWWidth;
  intended.width = width;
  XtWidgetGeometry wanted{};
  XtQueryGeometry(bar, &intended, &wanted);
  XtVaSetValues(bar, XmNresizeHeight, False, nullptr);
  if ((wanted.request_mode & CWHeight) != 0 && wanted.height > 0)
    XtVaSetValues(bar, XmNheight, wanted.height, nullptr);
  XtVaGetValues(bar, XmNwidth, &fittedWidth, XmNheight, &fittedHeight, nullptr);
}

void menuBarConfigured(Widget bar, XtPointer, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) fitMenuBarHeight(bar);
}

// The program's menu bar, or a separator in its place when the program
// gives no menu description; null when the description has no bar. The
// bar keeps every title visible at each width of the window. Its panes'
// entries are made once needed or the program is idle: the start shows the
// main window sooner.
Widget createMenuBar(Widget mainForm) {
  const MenuDescription* menu = nullptr;
  {
    const LazyMenuPanes lazy;
    menu = qmPm_CreatePulldown(mainForm);
  }
  if (menu != nullptr && menu->menuBar != nullptr) {
    XtAddEventHandler(menu->menuBar, StructureNotifyMask, False, menuBarConfigured, nullptr);
    XtAddCallback(menu->menuBar, XmNdestroyCallback, forgetMenuBar, nullptr);
  }
  if (menu != nullptr) return menu->menuBar;
  Widget separator = XmCreateSeparator(mainForm, const_cast<char*>("separator"), nullptr, 0);
  XtVaSetValues(separator, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtManageChild(separator);
  return separator;
}

// Serves the signal self-pipe: a pending SIGINT or SIGTERM ends the
// program through the fatal road.
void serveSignalPipe(XtPointer, int*, XtInputId*) { qm_HandlePendingSignal(); }

// Every event loop of `context` serves the self-pipe from now on, also the
// modal loops of windows shown before the main loop runs.
void watchSignalPipe(XtAppContext context) {
  static XtAppContext watched = nullptr;
  const int signalPipe = qm_SignalPipeFd();
  if (context == nullptr || context == watched || signalPipe < 0) return;
  XtAppAddInput(context, signalPipe, reinterpret_cast<XtPointer>(XtInputReadMask),
                serveSignalPipe, nullptr);
  watched = context;
}

}  // namespace

bool qmVw_InitToplevelForm(int argc, char** argv, const char* programName,
                           char** fallbackResources, int startMode) {
  const char* name = qm_field::orEmpty(programName);
  qm_field::fillTerminated(talvosys.USED_LANGUAGE, "de_DE");
  bindtextdomain(kTextDomain, kLocaleDirectory);
  textdomain(kTextDomain);

  modul_init_mode = startMode;
  setProgrammName(name);
  copyCallparameter2QuilmerGlobal(argc, argv);
  showMainCallParameter(argc, argv);

  qm_field::fillTerminated(talvosys.FONTFAMILY, environment("QM_FONTFAMILY", "helvetica", true));
  talvosys.WindowScaleFactor =
      static_cast<float>(std::atof(environment("QM_FONTSCALE", "1.00", true).c_str()));
  cadm.debug = environment("QM_DEBUG", "", false) == "yes" ? 1 : 0;
  talvosys.xlibForced = environment("QM_XLIB", "no", false) == "yes" ? 1 : 0;

  const bool started =
      startMode == 3 ? _initAsCGI() : _initAsGUI(argc, argv, name, fallbackResources);
  if (!started) return false;

  ctrace(0, "Vor root Vergleich...");
  bool result = true;
  if (std::strcmp(qm_Username(), "root") == 0 && !qm_isRootLoginEnabled()) {
    result = false;
    if (startMode != 3) showSystemInformation(kRootHeading, kRootText);
  }
  ctrace(0, "root Vergleich abgeschlossen");
  return result;
}

bool _initAsGUI(int argc, char** argv, const char* programName, char** fallbackResources) {
  global_talvostatus = 0;
  XtSetLanguageProc(nullptr, qmVw_Utf8LanguageProc, nullptr);
  ctrace(0, _gtprintf(fallbackResources != nullptr ? kExternalResources : kStandardResources,
                      kFrameworkClass));
  for (int i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i)
    ctrace(0, _gtprintf("argument%d = %s", i, argv[i]));

  if (!openToolkit(argc, argv, programName, fallbackResources))
    return failedStep("toplevel shell", __LINE__);
  ctrace(0, _gtprintf("LC_NUMERIC changed to %s", std::setlocale(LC_NUMERIC, "POSIX")));

  Display* display = XtDisplay(qmWidget_TopLevel);
  qmWidget_TopLevel_Display = display;
  switchDragAndDropOff(display);
  _qmVw_AddProcToShellbutton(qmWidget_TopLevel, "WM_DELETE_WINDOW", qmVw_CloseProgram, nullptr);

  if (!GetVisualAndColormap(display)) return failedStep("visual", __LINE__);
  applyFocusPolicy(qmWidget_TopLevel);

  const int screen = DefaultScreen(display);
  talvosys.screenWidth = DisplayWidth(display, screen);
  talvosys.screenHeight = DisplayHeight(display, screen);
  qmVw_SetScreenSize(static_cast<short>(talvosys.screenWidth),
                     static_cast<short>(talvosys.screenHeight));

  if (modul_init_mode == 0 && ProgramAlreadyRunning(qmWidget_TopLevel, programName, 1)) {
    showSystemInformation(kRunningHeading, kRunningText);
    qm_Exit(1, "_initAsGUI");
  }
  XtVaSetValues(qmWidget_TopLevel, XmNtitle, GetSoftwareIdentity(), nullptr);

  program_malloc(qmWidget_TopLevel);
  // From here on windows may wait for an answer: SIGTERM ends them too.
  watchSignalPipe(qum_context);
  ctrace(0, "ReadAndInitSystem...");
  if (!ReadAndInitSystem(qmWidget_TopLevel)) {
    qm_Error(QM_ERR_PROGRAM, kSystemFailure, kGuiSource, "_initAsGUI", __LINE__);
    return false;
  }
  qm_DisplayStartupLogo(startupLogoText(programName).c_str(), true);
  ctrace(0, "init_system ok");
  // Every drawn segment leaves its pick record from here on.
  talvosys.pickRecordSwitch = -1;

  qmWidget_MainForm = XmCreateForm(qmWidget_TopLevel, const_cast<char*>("mainform"), nullptr, 0);
  global_cadpulldown = createMenuBar(qmWidget_MainForm);
  if (global_cadpulldown == nullptr) {
    qm_Error(QM_ERR_PROGRAM, kMenuFailure, kGuiSource, "_initAsGUI", __LINE__);
    return false;
  }
  ctrace(0, "pulldown-menu ok");

  global_IconContainer = modul_init_mode == 0
                             ? CreateToolBar(qmWidget_MainForm, global_cadpulldown)
                             : global_cadpulldown;
  global_UserdialogForm = CreateTalvoBottomLine(qmWidget_MainForm);
  if (!_InitCADDrawArea(qmWidget_MainForm, global_IconContainer, global_UserdialogForm)) {
    qm_Error(QM_ERR_PROGRAM, kDrawingAreaFailure, kGuiSource, "_initAsGUI", __LINE__);
    return false;
  }

  if (XmIsRowColumn(global_cadpulldown)) fitMenuBarHeight(global_cadpulldown);
  qmVw_placeShell(qmWidget_TopLevel, kPlaceScreenCentre);
  MainWindowVisible = 1;
  sh_logo = DisplayProgrammLogo(qmWidget_MainForm);
  if (modul_init_mode == 0 && talvosys.ICON_INIT == 0) UnmapIconContainer(qmWidget_TopLevel);
  // The start-up measurement (scripts/startup-cost) reads the process's
  // figures here, with the main window made and mapped.
  if (std::getenv("TALVO_STOP_AT_MAIN_WINDOW") != nullptr) {
    XFlush(XtDisplay(qmWidget_TopLevel));
    std::raise(SIGSTOP);
  }
  return true;
}

bool _initAsCGI() {
  qmWidget_TopLevel = nullptr;
  qmWidget_MainForm = nullptr;
  qmWidget_TopLevel_Display = nullptr;
  talvosys.visualInfo.depth = 0;
  talvosys.screenWidth = 0;
  talvosys.screenHeight = 0;
  qmVw_SetScreenSize(0, 0);

  ctrace(0, "Vor Speicher holen...");
  program_malloc(nullptr);
  ctrace(0, "Speicher holen abgeschlossen");
  ctrace(0, "ReadAndInitSystem...");
  if (!ReadAndInitSystem(nullptr)) {
    qm_Error(QM_ERR_PROGRAM, kSystemFailure, kCgiSource, "_initAsCGI", __LINE__);
    return false;
  }

  talvosys.lineWidthFactor = 1.0f;
  talvosys.aspectRatio = 1.0f;
  global_cadpulldown = nullptr;
  global_IconContainer = nullptr;
  cadmain_display = nullptr;
  cadmain_window = 0;
  cadmain_screen = 0;
  talvosys.drawingWidth = 0;
  talvosys.drawingHeight = 0;
  return true;
}

bool qmVw_RunProgram() {
  // Without a window (start mode 3, or a start that failed) there is no
  // event loop to run.
  if (qum_context == nullptr || qmWidget_TopLevel == nullptr) {
    ctrace(2, "qmVw_RunProgram: no toplevel window");
    return false;
  }
  soundausgabe(sounds[1]);
  setcursorblock(0);

  ctrace(0, "Check for start routine...");
  if (program_start_routine != nullptr) {
    ctrace(0, "Call start routine");
    program_start_routine(qmWidget_TopLevel, nullptr, nullptr);
  }
  global_talvostatus = 1;
  qm_DisplayStartupLogo("", false);

  if (modul_init_mode == 0) {
    InitialCADSequence(qmWidget_TopLevel);
    qmCAD_ShowDisplayList(qmWidget_TopLevel, 1);
  }
  ctrace(0, "MainLoop (program is running)...");
  _mainLoop(qum_context);
}

void _mainLoop(XtAppContext context) {
  watchSignalPipe(context);
  for (;;) {
    XEvent event;
    XtAppNextEvent(context, &event);
    if (event.type == KeyPress) {
      Widget widget = XtWindowToWidget(event.xany.display, event.xany.window);
      if (widget != nullptr && HandleMnemonic(widget, event.xkey)) continue;
    }
    XtDispatchEvent(&event);
  }
}

void qmVw_CloseProgram(Widget widget, XtPointer clientData, XtPointer callData) {
  if (qm_Query(widget, kCloseQuestion, kCloseText, 0) == kCloseAnswer)
    _quitProgram(widget, clientData, callData);
}

void _quitProgram(Widget widget, XtPointer clientData, XtPointer callData) {
  if (program_end_routine != nullptr) program_end_routine(widget, clientData, callData);
  soundausgabe(sounds[7]);
  // Runs the kernel's end sequence first in start mode 0.
  program_malloc_reset(widget);
  ctrace(0, kEndMessage);

  if (qum_context != nullptr) XtDestroyApplicationContext(qum_context);
  qum_context = nullptr;
  qmWidget_TopLevel = nullptr;
  qmWidget_TopLevel_Display = nullptr;
  setcursorblock(1);

  vdisk_fflushall();
  std::fflush(nullptr);
  std::exit(0);
}

Widget qm_toplevelWidget() { return qmWidget_TopLevel; }
