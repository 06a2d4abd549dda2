// Parts of the main window: the status line under the drawing area, the
// tool bar under the menu bar, the start-up and program logos with their
// version label, and placing, raising and focusing shells.
#include "qm_main_window.h"

#include "qm_colour_functions.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_numbers.h"
#include "qm_probes.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_widgets.h"
#include "talvo_hooks.h"

#include <X11/Shell.h>
#include <X11/xpm.h>
#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <libintl.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Builds the status line, tool bar and logos of the main window with Motif, and places, raises and
// focuses shells. The status line is one form filled from both edges: text fields chained from the
// left, the other fields and buttons from the right. Both logos take the same path: findImage
// picks a file, readXpm turns it into a pixmap, and createImageLabel shows the pixmap and ties its
// life to the label. The about function has to be set before a logo with a version label is made,
// because the kind of label is settled then. Placements are reckoned in 16-bit coordinates and end
// with a clamp to the screen.
Widget sh_textanzeigefeld1 = nullptr;
Widget sh_textanzeigefeld2 = nullptr;
Widget sh_koordinatenanzeigefeld = nullptr;
Widget sh_infofeld = nullptr;
Widget sh_statusbutton = nullptr;
// The slots are numbered from 1, which is why both arrays have one element more than
// kIconContainers. CreateTalvoBottomLine accepts only counters from 1 to kIconContainers and
// leaves slot 0 alone.
Widget global_ContainerToggle[kIconContainers + 1] = {};
std::uint8_t global_containershell_aktiv[kIconContainers + 1] = {};
std::int32_t global_containercounter = 0;

namespace {

// The start-up logo lives from its show to its removal.
Widget startupShell = nullptr;
// Holds the form around the picture, not the label itself, because the logo is requested framed.
// It stays null when no picture was found or read.
Widget startupImage = nullptr;
// While this is null, _AddVersionLabel makes a plain label instead of a button.
AboutFunction aboutFunction = nullptr;

constexpr float kStartupLogoSeconds = 3.0f;
constexpr int kStatusOffset = 2;

// The trace texts and tool tips of this file.
constexpr const char* kTryingImage = "Versuche das Bild %s zu laden";
constexpr const char* kImageUsed = "Die Datei %s wird als Bild verwendet";
constexpr const char* kXpmTooLarge = "Die XPM-Datei %s verlangt zu viel Speicher.";
constexpr const char* kXpmDefective =
    "Die XPM-Datei %s ist defekt oder hat ein falsches internes Format.";
constexpr const char* kFileNotFound = "Die Datei %s wird nicht gefunden.";
constexpr const char* kMakingTextFields = "Text Anzeige ...";
constexpr const char* kMakingCoordinates = "Koordinaten Anzeige ...";
constexpr const char* kMakingInformation = "Information Anzeige ...";
constexpr const char* kDialogField = "Dialogfeld";
constexpr const char* kCoordinatesTip =
    "Dieses ist die Koordinatenanzeige für die aktuelle Zeigerposition.";
constexpr const char* kInformationTip =
    "Dieses ist die Anzeigenkontrolle für den Fangmodus, Orthomodus und den dynamischen Modus.";
constexpr const char* kStatusTip = "Zeichnungsstatus";
constexpr const char* kIconsTip = "Schaltet die Icons an oder aus.";
constexpr const char* kLogoTip = "Sie können dieses Logo auch gegen eigene Bilder austauschen.";

// With no catalogue entry, dcgettext hands back `text` itself, so the German wording is what
// appears then. The result belongs to the message catalogue or the caller and must not be freed.
const char* translated(const char* text) { return dcgettext("quilmer", text, LC_MESSAGES); }

void traceWithPath(short level, const char* format, const std::string& path) {
  // The format has to contain exactly one %s and no other conversion. Its two characters are
  // counted in the length but replaced by the path, so the room always suffices: a format of 10
  // bytes and a path of 5 get 16 bytes and need 14 with the terminator. A translated format is
  // measured after translation, since it arrives here already translated.
  std::vector<char> line(std::strlen(format) + path.size() + 1);
  std::snprintf(line.data(), line.size(), format, path.c_str());
  ctrace(level, line.data());
}

// A compound string in the rendition of `tag`; line feeds become breaks.
XmString compound(const char* text, const char* tag) {
  return XmStringCreateLtoR(const_cast<char*>(text), const_cast<char*>(tag));
}

void setLabelText(Widget widget, const char* text) {
  XmString label = compound(text, qm_GetNormalFont());
  // The widget keeps its own copy of a compound string, so the local one can be freed straight
  // after the call.
  XtVaSetValues(widget, XmNlabelString, label, nullptr);
  XmStringFree(label);
}

// A string label of the status line, not yet managed.
Widget createStatusLabel(const char* name, Widget form, WidgetArgs& args, const char* text) {
  args.set(XmNlabelType, XmSTRING).renderTable();
  // Created unmanaged so that the caller can finish text and tip before the form has to lay the
  // label out.
  Widget label = XtCreateWidget(name, xmLabelWidgetClass, form, args.list(), args.count());
  setLabelText(label, text);
  return label;
}

Widget createStatusButton(Widget form, Widget rightNeighbour, const char* text) {
  WidgetArgs args;
  // The button hangs on its right neighbour, so each further one is added to the left of the one
  // before. The neighbour must be a child of the same form.
  args.toForm(FormSide::top).toForm(FormSide::bottom).toWidget(FormSide::right, rightNeighbour);
  args.offset(FormSide::top, kStatusOffset).offset(FormSide::bottom, kStatusOffset);
  args.offset(FormSide::right, kStatusOffset);
  args.renderTable();
  // The status button and the icon toggle share this widget name, so a resource setting addressed
  // to it reaches both.
  Widget button = XtCreateManagedWidget("sh_statusbutton", xmPushButtonWidgetClass, form,
                                        args.list(), args.count());
  setLabelText(button, text);
  return button;
}

// A regular file; one that cannot be read fails when the picture is read.
bool isRegularFile(const std::string& path) {
  struct stat status{};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The first of "<home>/.Talvo/<name>" and "<QM_USE>/<name>" that exists, or
// "" for none; each attempt is traced.
std::string findImage(const std::string& name) {
  const std::string directories[] = {qm_homeDevice(), qm_userDevice()};
  for (const std::string& directory : directories) {
    std::string path = directory;
    path += '/';
    path += name;
    traceWithPath(0, kTryingImage, path);
    if (isRegularFile(path)) return path;
  }
  return "";
}

// The pixmap shown by an image label is freed with the label.
void freePixmapCB(Widget widget, XtPointer clientData, XtPointer) {
  // The pixmap is an X identifier, not an address. It travels in the client data pointer and is
  // turned back through uintptr_t, the reverse of the cast in createImageLabel.
  XFreePixmap(XtDisplay(widget), static_cast<Pixmap>(reinterpret_cast<std::uintptr_t>(clientData)));
}

// Reads the XPM file for the root window of the default screen; transparent
// parts become white. The reader's status; the pixmap on success only.
int readXpm(Display* display, const std::string& path, Pixmap* pixmap, unsigned* width,
            unsigned* height) {
  const int screen = DefaultScreen(display);
  XpmColorSymbol transparent{};
  // A null name with the value "None" makes libXpm match by colour value instead of by symbol
  // name, which is how the transparent entry gets the white pixel.
  transparent.name = nullptr;
  transparent.value = const_cast<char*>("None");
  transparent.pixel = fn_getcolor("white");
  XpmAttributes attributes{};
  attributes.valuemask = XpmVisual | XpmDepth | XpmColormap | XpmCloseness | XpmColorSymbols;
  attributes.visual = DefaultVisual(display, screen);
  attributes.depth = static_cast<unsigned>(DefaultDepth(display, screen));
  attributes.colormap = DefaultColormap(display, screen);
  // Lets libXpm settle for a similar colour already in the colour map when the exact one cannot be
  // allocated.
  attributes.closeness = 40000;
  attributes.colorsymbols = &transparent;
  attributes.numsymbols = 1;
  // A Motif label shows no shape mask, so none is made.
  const int status = XpmReadFileToPixmap(display, RootWindow(display, screen),
                                         const_cast<char*>(path.c_str()), pixmap, nullptr,
                                         &attributes);
  if (status == XpmSuccess) {
    *width = attributes.width;
    *height = attributes.height;
  } else if (*pixmap != 0) {
    // XpmColorError is a positive status that can come with a finished pixmap. It counts as a
    // failure here, so the pixmap is released and the caller never has to free one after an error.
    XFreePixmap(display, *pixmap);
    *pixmap = 0;
  }
  // Negative statuses are the hard failures, for which there is nothing to release. Width and
  // height have been copied out before this point.
  if (status >= 0) XpmFreeAttributes(&attributes);
  return status;
}

void traceXpmFailure(int status, const std::string& path) {
  // Colour problems match none of the three tests, so they leave the format null and are not
  // traced.
  const char* format = nullptr;
  if (status == XpmNoMemory) format = kXpmTooLarge;
  if (status == XpmFileInvalid) format = kXpmDefective;
  if (status == XpmOpenFailed) format = kFileNotFound;
  if (format != nullptr) traceWithPath(1, translated(format), path);
}

Widget createImageLabel(Widget parent, Pixmap pixmap) {
  Widget label = XtVaCreateManagedWidget("intro_pixmap", xmLabelWidgetClass, parent, XmNlabelType,
                                         XmPIXMAP, XmNlabelPixmap, pixmap, nullptr);
  // From here on the label owns the pixmap: destroying the label, or a parent of it, frees the
  // pixmap. Callers must neither free it nor use it in a second image label.
  XtAddCallback(label, XmNdestroyCallback, freePixmapCB,
                reinterpret_cast<XtPointer>(static_cast<std::uintptr_t>(pixmap)));
  return label;
}

// Geometry of a widget as Xt keeps it, in 16 bits.
struct Box {
  std::int16_t x = 0, y = 0, width = 0, height = 0;
};

Box boxOf(Widget widget) {
  Box box;
  // A missing widget counts as a box of size zero at 0,0, so callers can go on reckoning without a
  // main window.
  if (widget == nullptr) return box;
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  // Xt writes each value in the resource's own size, so these variables must be exactly Position
  // and Dimension. Dimension is unsigned; an extent above 32767 would turn negative in the box.
  XtVaGetValues(widget, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  box.x = x;
  box.y = y;
  box.width = static_cast<std::int16_t>(width);
  box.height = static_cast<std::int16_t>(height);
  return box;
}

// Halves by shifting, which rounds down instead of towards zero: 5 gives 2, but -5 gives -3.
// Negative values do occur, when a shell is larger than the main window it is centred on.
std::int16_t half(int value) { return static_cast<std::int16_t>(static_cast<std::int16_t>(value) >> 1); }

// Code 0 along one axis: pointer p, shell extent s, screen extent limit.
std::int16_t nearPointer(std::int16_t p, std::int16_t s, std::int16_t limit) {
  // Centres the shell on the pointer unless an edge is near. With an extent of 200 and a limit of
  // 1280, a pointer at 500 gives 400, one at 60 gives 0, and one at 1200 gives 1048, which leaves
  // 32 pixels free at the far edge.
  if (p < half(s)) return 0;
  if (p + s + 32 > limit) return static_cast<std::int16_t>(limit - s - 32);
  return static_cast<std::int16_t>(p - half(s));
}

// One axis of a placement kept on the screen.
std::int16_t insideScreen(std::int16_t p, std::int16_t s, std::int16_t limit) {
  // The lower bound is applied last and therefore wins. With a limit of 1280, position 1200 and
  // extent 200 give 1080; an extent of 1400 makes the upper bound -120, and the result is 0.
  return static_cast<std::int16_t>(std::max(0, std::min<int>(p, limit - s)));
}

bool queryPointer(Display* display, int* x, int* y) {
  Window root = 0, child = 0;
  int windowX = 0, windowY = 0;
  unsigned int mask = 0;
  // XQueryPointer reports False when the pointer is on another screen than the given root window;
  // the coordinates are then of no use for placing.
  return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX,
                       &windowY, &mask) != False;
}

// Sets the input focus with X errors ignored; errors of the request are
// collected before the previous handler comes back.
void focusIgnoringErrors(Display* display, Window window, int revertTo, Time time) {
  // The error handler applies to the whole process, not to one display, so it is exchanged only
  // around this request.
  XErrorHandler previous = XSetErrorHandler(IgnoreXError);
  XSetInputFocus(display, window, revertTo, time);
  XSync(display, False);
  XSetErrorHandler(previous);
}

}  // namespace

Widget CreateTalvoBottomLine(Widget mainForm) {
  ctrace(0, "User Dialog...");
  WidgetArgs formArgs;
  formArgs.toForm(FormSide::bottom).toForm(FormSide::left).toForm(FormSide::right);
  Widget form = XtCreateManagedWidget("dialog_form", xmFormWidgetClass, mainForm,
                                      formArgs.list(), formArgs.count());
  global_UserdialogForm = form;

  ctrace(0, translated(kMakingTextFields));
  Widget left = nullptr;
  for (Widget* field : {&sh_textanzeigefeld1, &sh_textanzeigefeld2}) {
    WidgetArgs args;
    args.toForm(FormSide::bottom);
    // The first field starts at the form's left edge, the second at the right side of the first.
    if (left == nullptr) {
      args.toForm(FormSide::left);
    } else {
      args.toWidget(FormSide::left, left);
    }
    args.offset(FormSide::top, kStatusOffset).offset(FormSide::left, kStatusOffset);
    args.offset(FormSide::right, kStatusOffset).offset(FormSide::bottom, kStatusOffset);
    *field = createStatusLabel("textanzeige", form, args, translated(kDialogField));
    AddTip2Widget(*field, kDialogField, 5000, 3);
    setLabelText(*field, "");
    XtManageChild(*field);
    left = *field;
  }
  // In the other modes the status line ends here with the two text fields. The remaining widgets
  // of the line are not created, so code using their globals has to reckon with null.
  if (modul_init_mode != 0) return form;

  ctrace(0, translated(kMakingCoordinates));
  WidgetArgs coordinateArgs;
  // The coordinates sit at the right edge and anchor the chain: information field, status button
  // and icon toggle each attach to the widget made just before, so the order of creation matters.
  coordinateArgs.toForm(FormSide::bottom).toForm(FormSide::right);
  coordinateArgs.offset(FormSide::top, kStatusOffset).offset(FormSide::right, kStatusOffset);
  coordinateArgs.offset(FormSide::bottom, kStatusOffset);
  sh_koordinatenanzeigefeld =
      createStatusLabel("koordinatenanzeige", form, coordinateArgs, "XYZ");
  XtManageChild(sh_koordinatenanzeigefeld);
  AddTip2Widget(sh_koordinatenanzeigefeld, kCoordinatesTip, 5000, 4);

  ctrace(0, translated(kMakingInformation));
  WidgetArgs infoArgs;
  infoArgs.toForm(FormSide::bottom).toWidget(FormSide::right, sh_koordinatenanzeigefeld);
  infoArgs.offset(FormSide::top, kStatusOffset).offset(FormSide::left, kStatusOffset);
  infoArgs.offset(FormSide::right, kStatusOffset).offset(FormSide::bottom, kStatusOffset);
  sh_infofeld = createStatusLabel("sh_infofeld", form, infoArgs, "");
  XtManageChild(sh_infofeld);
  AddTip2Widget(sh_infofeld, kInformationTip, 5000, 4);

  sh_statusbutton = createStatusButton(form, sh_infofeld, "?");
  XtAddCallback(sh_statusbutton, XmNactivateCallback, cb_displayer, nullptr);
  AddTip2Widget(sh_statusbutton, kStatusTip, 5000, 4);

  const std::int32_t counter = global_containercounter;
  // The toggle belongs to the container that is current now. Its number goes into the callback as
  // a plain value inside the pointer, so no storage has to outlive this function.
  if (counter > 0 && counter <= kIconContainers) {
    global_containershell_aktiv[counter] = 1;
    Widget toggle = createStatusButton(form, sh_statusbutton, "Icons");
    global_ContainerToggle[counter] = toggle;
    XtAddCallback(toggle, XmNactivateCallback, cb_containertoggle,
                  reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(counter)));
    AddTip2Widget(toggle, kIconsTip, 5000, 4);
  }
  return form;
}

Widget CreateToolBar(Widget mainForm, Widget menuBar) {
  ctrace(0, "Icon Container...");
  WidgetArgs args;
  args.toForm(FormSide::left).toForm(FormSide::right);
  if (menuBar != nullptr) {
    args.toWidget(FormSide::top, menuBar);
  } else {
    args.toForm(FormSide::top);
  }
  Widget toolBar = XtCreateManagedWidget("iconmain_rowcolumn", xmRowColumnWidgetClass, mainForm,
                                         args.list(), args.count());
  // Set before BuildIconContainer runs, which is handed the top level and not the new tool bar.
  global_IconContainer = toolBar;
  BuildIconContainer(qmWidget_TopLevel);
  return toolBar;
}

void UnmapIconContainer(Widget widget) {
  if (talvosys.ICON_INIT != 0) return;
  // Calls the button's callback directly, with the current container number packed the same way as
  // for the toggle in the status line. There is no X event behind the call, hence the null call
  // data.
  cb_containertoggle(widget,
                     reinterpret_cast<XtPointer>(static_cast<std::intptr_t>(global_containercounter)),
                     nullptr);
}

void qm_DisplayStartupLogo(const char* text, bool show) {
  if (!show) {
    // Runs before the test for a shell, so a removal without a visible logo goes through this call
    // as well. The show ends with the same call and the same limit, but with 1 as its last
    // argument.
    qm_WaitMaxSeconds(kStartupLogoSeconds, 0);
    if (startupShell == nullptr) return;
    XtPopdown(startupShell);
    if (startupImage != nullptr) XtDestroyWidget(startupImage);
    XtDestroyWidget(startupShell);
    // Both pointers are cleared because the widgets are gone; a second removal then returns at the
    // test above instead of destroying them twice.
    startupShell = nullptr;
    startupImage = nullptr;
    return;
  }
  if (qmWidget_TopLevel == nullptr) return;
  // A repeated show replaces the logo. The old picture is a child of the old shell and goes with
  // it, so its pointer only needs clearing.
  if (startupShell != nullptr) XtDestroyWidget(startupShell);
  startupImage = nullptr;

  WidgetArgs args;
  // Allows the shell to take on the size of the picture, which is added only after the shell
  // exists.
  args.set(XmNallowShellResize, True);
  args.set(XmNtitle, qm_field::orEmpty(text));
  startupShell = XtCreatePopupShell("intro_shell", xmDialogShellWidgetClass, qmWidget_TopLevel,
                                    args.list(), args.count());

  const std::string path = findImage(".Intro.xpm");
  if (!path.empty()) startupImage = qmVw_DispXPMToScreen(startupShell, path.c_str(), true, false);
  // A shell without a child would have no size, which the toolkit refuses.
  if (startupImage == nullptr) XtVaSetValues(startupShell, XmNwidth, 1, XmNheight, 1, nullptr);

  // Comes before the placing because qmVw_placeShell reads the shell's size, and that is settled
  // only once the shell has been realized around its child.
  XtPopup(startupShell, XtGrabNone);
  qmVw_placeShell(startupShell, 8);
  qmVw_WaitUntilMapped(startupShell);
  qm_WaitMaxSeconds(kStartupLogoSeconds, 1);
}

Widget qmVw_DispXPMToScreen(Widget parent, const char* path, bool framed, bool versionLabel) {
  if (parent == nullptr || path == nullptr) return nullptr;
  // Used only to centre a framed picture; without a main window the box is zero and the position
  // comes out negative.
  const Box top = boxOf(qmWidget_TopLevel);
  Pixmap pixmap = 0;
  unsigned width = 0, height = 0;
  const int status = readXpm(XtDisplay(parent), path, &pixmap, &width, &height);
  if (status != XpmSuccess) {
    traceXpmFailure(status, path);
    return nullptr;
  }

  Widget result = nullptr;
  if (framed) {
    // Centred on the main window's extent: a width of 1000 and a picture of 400 give 300. The form
    // is made 2 pixels larger than the picture each way and keeps that size through XmRESIZE_NONE.
    const int x = (top.width - static_cast<int>(width)) / 2;
    const int y = (top.height - static_cast<int>(height)) / 2;
    result = XtVaCreateManagedWidget(
        "intro_form", xmFormWidgetClass, parent, XmNx, static_cast<Position>(x), XmNy,
        static_cast<Position>(y), XmNwidth, static_cast<Dimension>(width + 2), XmNheight,
        static_cast<Dimension>(height + 2), XmNborderWidth, 0, XmNresizePolicy, XmRESIZE_NONE,
        nullptr);
    Widget image = createImageLabel(result, pixmap);
    if (versionLabel) _AddVersionLabel(result, image);
  } else {
    // Unframed, the picture is a direct child of `parent`. A version label then becomes its
    // sibling there and uses form attachments, so `parent` has to be a form in that case.
    result = createImageLabel(parent, pixmap);
    if (versionLabel) _AddVersionLabel(parent, result);
  }
  qmVw_WaitUntilMapped(result);
  traceWithPath(0, kImageUsed, path);
  // The form when framed, otherwise the label. Destroying either one also releases the pixmap.
  return result;
}

Widget DisplayProgrammLogo(Widget mainForm) {
  // The file name is built from the program name: a program called abc looks for .abc.xpm.
  std::string name = ".";
  name += getProgrammName();
  name += ".xpm";
  const std::string path = findImage(name);
  if (path.empty()) return nullptr;
  return qmVw_DispXPMToScreen(mainForm, path.c_str(), true, true);
}

AboutFunction qm_SetAboutFunction(AboutFunction function) {
  aboutFunction = function;
  // Returns the function just set, not the previous one. Version labels made before the first call
  // stay plain labels and do not become clickable.
  return function;
}

void aboutCB(Widget, XtPointer, XtPointer) {
  // Read at the moment of the click, so a function exchanged later takes effect on existing
  // buttons, and one reset to null makes them do nothing.
  if (aboutFunction != nullptr) aboutFunction();
}

void _AddVersionLabel(Widget parent, Widget imageLabel) {
  XmString text = compound(getprogrammversion(), qm_GetBigFont());
  // The web address is the first line of the supplier's footnote.
  std::string web = qm_getAuthorFootnote();
  // Without a line feed, find returns npos, and erase would throw for a position past the end. The
  // minimum turns that into the text's length, which erases nothing. "abc\ndef" is cut to "abc".
  web.erase(std::min(web.find('\n'), web.size()));
  if (!web.empty()) {
    // XmStringConcatAndFree frees both of its operands, so after each step only the new `text` is
    // owned, and the single XmStringFree below is enough.
    text = XmStringConcatAndFree(text, XmStringSeparatorCreate());
    text = XmStringConcatAndFree(text, compound(web.c_str(), qm_GetBoldFont()));
  }

  WidgetArgs args;
  args.set(XmNlabelString, text).renderTable();
  // Aligns the label's right and bottom sides with those of the picture, so it lies over the lower
  // right corner. The picture must be a sibling in the same form.
  args.toOpposite(FormSide::right, imageLabel).toOpposite(FormSide::bottom, imageLabel);
  if (aboutFunction != nullptr) {
    Widget button = XtCreateManagedWidget("intro_label", xmPushButtonWidgetClass, parent,
                                          args.list(), args.count());
    XtAddCallback(button, XmNactivateCallback, aboutCB, nullptr);
  } else {
    XtCreateManagedWidget("intro_label", xmLabelWidgetClass, parent, args.list(), args.count());
  }
  XmStringFree(text);
  if (modul_init_mode != 2) {
    AddTip2Widget(imageLabel, kLogoTip, 5000, 2);
  }
}

void qmVw_placeShell(Widget shell, std::int16_t code) {
  // Code 0 places at the pointer, 5 at the upper right of the main window, 8 in the middle of the
  // screen, and every other code in the middle of the main window.
  if (shell == nullptr) return;
  const Box top = boxOf(qmWidget_TopLevel);
  const Box box = boxOf(shell);
  const auto screenWidth = static_cast<std::int16_t>(talvosys.screenWidth);
  const auto screenHeight = static_cast<std::int16_t>(talvosys.screenHeight);
  std::int16_t x = 0, y = 0;

  switch (code) {
    case 0: {
      int pointerX = 0, pointerY = 0;
      // Without a pointer position on this screen the shell stays where it is.
      if (!queryPointer(XtDisplay(shell), &pointerX, &pointerY)) return;
      const auto px = static_cast<std::int16_t>(pointerX);
      const auto py = static_cast<std::int16_t>(pointerY);
      const bool inside = px > box.x && px < box.x + box.width && py > box.y &&
                          py < box.y + box.height;
      // A shell already under the pointer is not moved, only brought up to date. A pointer exactly
      // on the edge does not count as inside.
      if (inside) {
        XmUpdateDisplay(shell);
        return;
      }
      x = nearPointer(px, box.width, screenWidth);
      y = nearPointer(py, box.height, screenHeight);
      break;
    }
    case 5:
      // Keeps 20 pixels from the main window's right edge: a main window at 100 with width 1000
      // and a shell of 300 give 780.
      x = static_cast<std::int16_t>(top.x + top.width - box.width - 20);
      y = static_cast<std::int16_t>(top.y + 20);
      break;
    case 8:
      // A shell of 1200 on a screen of 1000 gives 100 here, and the clamp below brings it back to
      // 0.
      x = half(std::abs(screenWidth - box.width));
      y = half(std::abs(screenHeight - box.height));
      break;
    default:
      // The difference may be negative: a main window at 300 with width 400 and a shell of 600
      // give 300 - 100 = 200, so the shell juts out equally on both sides.
      x = static_cast<std::int16_t>(top.x + half(top.width - box.width));
      y = static_cast<std::int16_t>(top.y + half(top.height - box.height));
      break;
  }
  // Every window opens inside the screen, whatever the main window's place;
  // one larger than the screen starts at its left or top edge.
  Screen* screen = XtScreen(shell);
  x = insideScreen(x, box.width, static_cast<std::int16_t>(WidthOfScreen(screen)));
  y = insideScreen(y, box.height, static_cast<std::int16_t>(HeightOfScreen(screen)));
  XtVaSetValues(shell, XmNx, static_cast<Position>(x), XmNy, static_cast<Position>(y), nullptr);
  XmUpdateDisplay(shell);
}

Widget qmVw_WarpToShell(Widget shell) {
  if (shell == nullptr || qmWidget_TopLevel == nullptr) return nullptr;
  // Both shells must be realized, since the requests below need a real window.
  if (XtWindow(shell) == 0 || XtWindow(qmWidget_TopLevel) == 0) return nullptr;
  Display* display = XtDisplay(shell);
  const Window window = XtWindow(shell);

  // Clears the iconic state in the toolkit before the window is mapped, so that the shell's
  // resource agrees with what is shown.
  XtVaSetValues(shell, XmNiconic, False, nullptr);
  XMapRaised(display, window);
  const Box box = boxOf(shell);
  // Where the pointer stands in the shell's own window: a window manager's
  // frame puts the window below its title, away from the shell's place.
  Window root = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
    // The coordinates are relative to the window, so they run from 0 to the extent minus 1; a
    // pointer at x equal to the width is already outside.
    const bool outside = x < 0 || x >= box.width || y < 0 || y >= box.height;
    // Moved only while it still stands where it was seen: a hand that moved
    // it meanwhile (onto a button of the window) keeps it there.
    if (outside)
      XWarpPointer(display, root, window, rootX, rootY, 1, 1, half(box.width), half(box.height));
  }
  // The map request may not have taken effect yet, and the X server answers a focus request for a
  // window that is not viewable with an error. Such an error must not end the program.
  focusIgnoringErrors(display, window, RevertToParent, CurrentTime);
  return shell;
}

void qm_SetInputFocus(Display* display, Window window, int revertTo, Time time) {
  if (display == nullptr) return;
  focusIgnoringErrors(display, window, revertTo, time);
}

Widget SH_CreatePushButton(Widget parent, const char* text, Widget left, Widget right, Widget top,
                           Widget bottom) {
  XmString label = compound(qm_field::orEmpty(text), qm_GetNormalFont());
  WidgetArgs args;
  args.set(XmNheight, 28).set(XmNrecomputeSize, True);
  args.set(XmNlabelString, label).renderTable();
  // A side without a neighbour gets no attachment here. The neighbours have to be children of the
  // same form as the button.
  if (left != nullptr) args.toWidget(FormSide::left, left);
  if (right != nullptr) args.toWidget(FormSide::right, right);
  if (top != nullptr) args.toWidget(FormSide::top, top);
  if (bottom != nullptr) args.toWidget(FormSide::bottom, bottom);
  Widget button = XtCreateManagedWidget("pushButton", xmPushButtonWidgetClass, parent,
                                        args.list(), args.count());
  XmStringFree(label);
  return button;
}

void closeCB(Widget, XtPointer clientData, XtPointer) {
  // The client data is the address of the caller's widget variable, not the widget itself. That
  // variable has to exist as long as the callback can fire, so a local one will not do.
  qmVw_DestroyShell(static_cast<Widget*>(clientData));
}
