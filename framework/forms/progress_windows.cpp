// The progress display inside the main window (an hourglass that empties
// in eight steps of a done/total ratio, beside a text) and the process
// window (a small centred window with one bold line). Both are made on
// first use and live until the program ends; their updates dispatch the
// pending X events, so other callbacks may run inside a long operation.
#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_progress.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_parameters.h"
#include "qm_frame_widgets.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <X11/xpm.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// --- Animation frames -----------------------------------------------------------

constexpr int kFrameCount = 9;
constexpr int kFrameWidth = 20;
constexpr int kFrameHeight = 22;
// The glass has 11 rows per half; the cap, the row next to it and the waist row hold no sand,
// which leaves 8.
constexpr int kSandRows = 8;  // rows of each bulb that hold sand

// Half-width of the glass at a row: widest at the ends, narrow at the waist.
int glassHalfWidth(int row) {
  // Distance from the waist, the same in both halves: rows 10 and 11 give 0 and half-width 1, row
  // 5 gives 5 and half-width 5, row 1 gives 9 and half-width 8. With 8 the outline lies at columns
  // 1 and 18, inside the 20 columns; a steeper slope could write past the row.
  const int fromWaist =
      row < kFrameHeight / 2 ? kFrameHeight / 2 - 1 - row : row - kFrameHeight / 2;
  return 1 + fromWaist * 8 / 10;
}

// One frame as XPM rows: '.' transparent ("None"), '#' black outline and
// sand, 'w' white empty glass. Frame k (0 to 7) holds 8 - k rows of sand in
// the upper bulb and k in the lower; frame 8 is the outline alone.
std::vector<std::string> hourglassRows(int frame) {
  std::vector<std::string> rows(kFrameHeight, std::string(kFrameWidth, '.'));
  const int centre = kFrameWidth / 2;
  for (int row = 0; row < kFrameHeight; ++row) {
    std::string& line = rows[static_cast<std::size_t>(row)];
    if (row == 0 || row == kFrameHeight - 1) {
      for (int x = 2; x < kFrameWidth - 2; ++x) line[static_cast<std::size_t>(x)] = '#';
      continue;
    }
    const int half = glassHalfWidth(row);
    const int left = centre - half - 1;
    const int right = centre + half;
    line[static_cast<std::size_t>(left)] = '#';
    line[static_cast<std::size_t>(right)] = '#';
    if (frame >= kFrameCount - 1) continue;
    const bool upper = row < kFrameHeight / 2;
    // Counts from the cap towards the waist: rows 2 to 9 give 0 to 7 in the upper bulb, rows 19
    // down to 12 give 0 to 7 in the lower one. Rows 1, 10, 11 and 20 fall outside the range and
    // stay empty glass.
    const int bulbRow = upper ? row - 2 : kFrameHeight - 2 - row - 1;  // 0 at the bulb's end
    bool sand = false;
    // The upper bulb empties from its cap down while the lower one fills from its base up. For
    // frame 3, rows 5 to 9 above and rows 17 to 19 below hold sand, 5 + 3 = 8.
    if (bulbRow >= 0 && bulbRow < kSandRows) sand = upper ? bulbRow >= frame : bulbRow < frame;
    for (int x = left + 1; x < right; ++x) line[static_cast<std::size_t>(x)] = sand ? '#' : 'w';
  }
  return rows;
}

// The XPM image of a frame; the outline frame has two colours.
std::vector<std::string> hourglassImage(int frame) {
  const bool outline = frame == kFrameCount - 1;
  char header[32];
  // Width, height, number of colours and characters per pixel, so "20 22 3 1" for a filled frame.
  // The colour count has to match the colour lines that follow, or the image cannot be parsed.
  std::snprintf(header, sizeof header, "%d %d %d 1", kFrameWidth, kFrameHeight, outline ? 2 : 3);
  std::vector<std::string> image{header, ". s None c None", "# c black"};
  if (!outline) image.emplace_back("w c white");
  for (std::string& row : hourglassRows(frame)) image.push_back(std::move(row));
  return image;
}

// --- Progress display ---------------------------------------------------------------

constexpr char kCancelLabel[] = "Abbrechen";
// How often an advance with the cancel offered looks at the events.
constexpr auto kCancelPoll = std::chrono::milliseconds(100);

// State of the one progress display. The widgets and pixmaps are made once and reused, while
// stepSize, lastStep and the cancel flags are set anew by each start. A lastStep of -1 means that
// no step has been handled yet.
struct ProgressDisplay {
  bool made = false;
  Widget frame = nullptr, form = nullptr, rowColumn = nullptr, icon = nullptr, text = nullptr;
  Widget cancel = nullptr;  // "Abbrechen", managed while offered
  bool cancelOffered = false;
  bool cancelled = false;
  std::chrono::steady_clock::time_point lastPoll{};
  std::array<Pixmap, kFrameCount> pixmaps{};
  std::array<Pixmap, kFrameCount> masks{};
  float stepSize = 0.0F;
  long lastStep = -1;
};

ProgressDisplay progress;

// The checks build on each other: XtIsRealized needs a widget, and only a realized one has a
// window.
bool topLevelHasWindow() {
  return qmWidget_TopLevel != nullptr && XtIsRealized(qmWidget_TopLevel) &&
         XtWindow(qmWidget_TopLevel) != None;
}

void makeFramePixmaps() {
  Display* display = XtDisplay(qmWidget_TopLevel);
  const Window root = RootWindowOfScreen(XtScreen(qmWidget_TopLevel));
  // Gives the symbol "None" from the first colour line of each image the colour white at load
  // time, so the "." cells are painted white.
  XpmColorSymbol transparent{const_cast<char*>("None"), const_cast<char*>("white"), 0};
  for (int frame = 0; frame < kFrameCount; ++frame) {
    std::vector<std::string> image = hourglassImage(frame);
    std::vector<char*> lines;
    // These pointers lead into the strings of image, which therefore must stay alive and unchanged
    // until the pixmap has been created.
    for (std::string& line : image) lines.push_back(line.data());
    XpmAttributes attributes{};
    attributes.valuemask = XpmColorSymbols;
    attributes.colorsymbols = &transparent;
    attributes.numsymbols = 1;
    // With a visual of its own the program's windows may differ from the screen's default, so
    // visual, depth and colormap are passed together to make pixmaps that fit the label.
    if (talvosys.visualInfo.visual != nullptr) {
      attributes.valuemask |= XpmVisual | XpmDepth | XpmColormap;
      attributes.visual = static_cast<Visual*>(talvosys.visualInfo.visual);
      attributes.depth = static_cast<unsigned>(talvosys.visualInfo.depth);
      attributes.colormap = talvosys.colormap;
    }
    XpmCreatePixmapFromData(display, root, lines.data(), &progress.pixmaps[frame],
                            &progress.masks[frame], &attributes);
    XpmFreeAttributes(&attributes);
  }
}

void buildProgressDisplay() {
  // Has to come first, because the icon label below is created with pixmaps[0].
  makeFramePixmaps();
  Widget parent = qmWidget_MainForm != nullptr ? qmWidget_MainForm : qmWidget_TopLevel;
  progress.frame = XtVaCreateManagedWidget("display_frame", xmFrameWidgetClass, parent,
                                           XmNshadowThickness, 1, nullptr);
  progress.form =
      XtVaCreateManagedWidget("display_frame", xmFormWidgetClass, progress.frame, nullptr);
  WidgetArgs box;
  box.set(XmNorientation, XmVERTICAL).set(XmNspacing, 2);
  box.toForm(FormSide::left).toForm(FormSide::right).toForm(FormSide::top);
  box.toForm(FormSide::bottom);
  box.set(XmNbackground, static_cast<Pixel>(fn_getcolor(zeichnung.FormBGC)));
  box.set(XmNforeground, static_cast<Pixel>(fn_getcolor(zeichnung.FormFGC)));
  progress.rowColumn = XtCreateManagedWidget("mainrc", xmRowColumnWidgetClass, progress.form,
                                             box.list(), box.count());
  const auto centred = [](WidgetArgs& args) {
    args.set(XmNalignment, XmALIGNMENT_CENTER).set(XmNmarginTop, 6).set(XmNmarginBottom, 6);
    args.set(XmNmarginLeft, 10).set(XmNmarginRight, 10);
  };
  WidgetArgs icon;
  icon.set(XmNlabelType, XmPIXMAP).set(XmNlabelPixmap, progress.pixmaps[0]);
  centred(icon);
  progress.icon = XtCreateManagedWidget("Timer_Icon", xmLabelWidgetClass, progress.rowColumn,
                                        icon.list(), icon.count());
  WidgetArgs text;
  text.set(XmNlabelType, XmSTRING).renderTable();
  centred(text);
  progress.text = XtCreateManagedWidget("Timer_Label", xmLabelWidgetClass, progress.rowColumn,
                                        text.list(), text.count());
  XmString label = XmStringCreateLocalized(const_cast<char*>(kCancelLabel));
  // Created but not managed, so the button takes no room until qmVw_OfferProcedureCancel manages
  // it.
  progress.cancel = XtVaCreateWidget("Timer_Cancel", xmPushButtonWidgetClass, progress.rowColumn,
                                     XmNlabelString, label, nullptr);
  XmStringFree(label);
  // A press only sets the flag; the running operation has to ask qmVw_ProcedureCancelled and stop
  // by itself.
  XtAddCallback(
      progress.cancel, XmNactivateCallback,
      [](Widget, XtPointer, XtPointer) { progress.cancelled = true; }, nullptr);
  progress.made = true;
}

void showFrame(int frame) {
  XtVaSetValues(progress.icon, XmNlabelPixmap, progress.pixmaps[frame], nullptr);
  XmUpdateDisplay(progress.icon);
}

// A null text is shown as an empty one. The label keeps its own copy of the compound string, so
// ours is freed at once.
void setLabelText(Widget label, const char* text, const char* fontTag) {
  XmString string = XmStringGenerate(const_cast<char*>(qm_field::orEmpty(text)),
                                     const_cast<char*>(fontTag), XmCHARSET_TEXT, nullptr);
  XtVaSetValues(label, XmNlabelString, string, nullptr);
  XmStringFree(string);
}

// Leaves cancelled alone, so a press can still be asked for after the display has ended.
void withdrawCancel() {
  progress.cancelOffered = false;
  if (progress.cancel != nullptr) XtUnmanageChild(progress.cancel);
}

// Builds the display on first use and otherwise resets what the last run left: offer, cancel flag,
// frame and step. An offer from before the start is lost, so the cancel has to be offered after
// it.
void startProgress(const char* text, std::uint32_t total) {
  if (!progress.made) buildProgressDisplay();
  withdrawCancel();
  progress.cancelled = false;
  XtVaSetValues(progress.icon, XmNlabelPixmap, progress.pixmaps[0], nullptr);
  setLabelText(progress.text, text, qm_GetNormalFont());
  progress.lastStep = -1;
  // One step is a tenth of the total: 200 gives a step size of 20.
  progress.stepSize = static_cast<float>(total) * 0.1F;
  // The end of a run unmaps the window directly while Xt still counts the frame as managed, so it
  // has to be mapped directly again.
  if (XtIsRealized(progress.frame)) XMapRaised(XtDisplay(progress.frame), XtWindow(progress.frame));
  qmVw_placeChild(qmWidget_MainForm, progress.frame, 1);
  XmUpdateDisplay(progress.text);
  XmUpdateDisplay(progress.icon);
}

// Handlers run inside this call, so callbacks may change the shared state before it returns. XSync
// first sends the queued requests and waits for the server, so that events they cause are seen by
// the loop; False keeps the events already queued.
void dispatchPending(Widget widget) {
  XtAppContext context = XtWidgetToApplicationContext(widget);
  XSync(XtDisplay(widget), False);
  while ((XtAppPending(context) & XtIMAll) != 0) XtAppProcessEvent(context, XtIMAll);
}

// With the cancel offered, the pending events (a press of "Abbrechen")
// are dispatched every kCancelPoll.
void pollCancel() {
  if (!progress.cancelOffered) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - progress.lastPoll < kCancelPoll) return;
  // Noted before dispatching, so an advance made from inside a callback within the next 100 ms
  // does not dispatch again.
  progress.lastPoll = now;
  dispatchPending(progress.cancel);
}

void advanceProgress(std::uint32_t done) {
  // Comes before the early returns below, so a press of the button is noticed even while the frame
  // stays the same or the total is 0.
  pollCancel();
  // Total 0 gives no steps: the first frame stays.
  if (!(progress.stepSize > 0.0F)) return;
  // With a total of 200, done 100 gives step 5, and 160 gives step 8, the bare outline. From 180
  // on the step is 9 or more, which has no frame, so the outline stays.
  const long step = static_cast<long>(static_cast<float>(done) / progress.stepSize);
  // Many advances fall into the same step; only a change redraws and dispatches events.
  if (step == progress.lastStep) return;
  if (step >= 0 && step < kFrameCount) {
    showFrame(static_cast<int>(step));
    dispatchPending(progress.icon);
  }
  progress.lastStep = step;
}

void traceProgress(short mode, const char* text, std::uint32_t total, std::uint32_t done) {
  char line[1400];
  // Longer texts are cut to fit the line. The done count is written before the total.
  std::snprintf(line, sizeof line, "qmVw_DisplayProcedure(%d): %s | %u %u", mode,
                qm_field::orEmpty(text), done, total);
  ctrace(1, line);
}

// --- Process window -----------------------------------------------------------------

constexpr std::size_t kLastLineSize = 1280;

// State of the one process window. The view is allocated once and its shell is hidden, not
// destroyed, at the end. firstUpdate marks the first line after a start, and lastLine is what
// later lines are compared with to avoid needless redrawing.
struct ProcessWindow {
  ViewRecord* view = nullptr;
  Widget label = nullptr;
  bool firstUpdate = false;
  std::string lastLine;
};

ProcessWindow processWindow;

void setShellTitle(Widget shell, const char* title) {
  // An empty or null title keeps the one the shell already has.
  if (title != nullptr && title[0] != '\0') XtVaSetValues(shell, XmNtitle, title, nullptr);
}

// Expects processWindow.view to be allocated and its shell still missing. The label goes in before
// the shell is realized, and the shell is realized before it is placed, because the caller maps
// its window directly afterwards.
void openProcessWindow() {
  ViewRecord* view = processWindow.view;
  Widget form = qmVw_ContainerInit(qmWidget_TopLevel, "", view, kContainerDialog);
  processWindow.label = qmVw_CreateLabel(form, "", 0, 0, nullptr);
  XtManageChild(form);
  XtManageChild(view->shell);
  XtRealizeWidget(view->shell);
  qmVw_placeShell(view->shell, 8);
}

void showProcessLine(const char* text) {
  // A copy, because callbacks run by dispatchPending could change the caller's text before it is
  // stored in lastLine.
  const std::string line = qm_field::orEmpty(text);
  setLabelText(processWindow.label, line.c_str(), qm_GetBoldFont());
  XmUpdateDisplay(processWindow.label);
  dispatchPending(processWindow.label);
  processWindow.lastLine = line.substr(0, kLastLineSize - 1);
}

}  // namespace

// Mode 1 starts, 3 advances and 5 ends the display; other modes do nothing, and the result is true
// in every case. Without a window of the main shell, only start and end are traced.
bool qmVw_DisplayProcedure(Widget, const char* text, std::uint32_t total, std::uint32_t done,
                           short mode) {
  if (!topLevelHasWindow()) {
    if (mode == 1 || mode == 5) traceProgress(mode, text, total, done);
    return true;
  }
  switch (mode) {
    case 1:
      startProgress(text, total);
      break;
    case 3:
      // An advance before the first start is ignored, as there are no widgets yet.
      if (progress.made) advanceProgress(done);
      break;
    case 5:
      if (progress.made) withdrawCancel();
      // Only the window is hidden; widgets and pixmaps stay for the next start.
      if (progress.made && XtIsRealized(progress.frame))
        XUnmapWindow(XtDisplay(progress.frame), XtWindow(progress.frame));
      break;
    default:
      break;
  }
  return true;
}

// Has an effect only once the display has been made, and is meant to follow mode 1, since a start
// withdraws the offer.
void qmVw_OfferProcedureCancel(bool offered) {
  if (!topLevelHasWindow() || !progress.made) return;
  if (!offered) {
    withdrawCancel();
    return;
  }
  progress.cancelOffered = true;
  progress.lastPoll = {};  // the first advance looks at once
  XtManageChild(progress.cancel);
  XmUpdateDisplay(progress.cancel);
}

// Stays true after the end of a run until the next start clears it.
bool qmVw_ProcedureCancelled() { return progress.cancelled; }

// Null until the first start has built the display.
Widget qmVw_ProcedureCancelButton() { return progress.cancel; }

// Mode 1 opens, 3 updates and 5 hides the process window. Without a main shell each call only goes
// to the trace. The result is false only if the view cannot be allocated.
bool qmVw_DispProcess(Widget, short mode, const char* title, const char* text) {
  if (qmWidget_TopLevel == nullptr) {
    char line[2600];
    std::snprintf(line, sizeof line, "qmVw_DispProcess(%d): %s | %s", mode,
                  qm_field::orEmpty(title), qm_field::orEmpty(text));
    ctrace(0, line);
    return true;
  }
  if (processWindow.view == nullptr &&
      !qm_AllocCBMemory(&processWindow.view, nullptr, "qmVw_DispProcess"))
    return false;
  ViewRecord* view = processWindow.view;
  switch (mode) {
    case 1:
      // The shell is built for the first start only; later starts map the same one again.
      if (view->shell == nullptr) openProcessWindow();
      setShellTitle(view->shell, title);
      XMapRaised(XtDisplay(view->shell), XtWindow(view->shell));
      qmVw_WaitUntilMapped(view->shell);
      // Makes the next update set its title and draw its line even if the text equals the last
      // line of an earlier run.
      processWindow.firstUpdate = true;
      break;
    case 3:
      // An update before the first start has no label to write to and is dropped.
      if (processWindow.label == nullptr) break;
      if (processWindow.firstUpdate) {
        if (view->shell != nullptr) setShellTitle(view->shell, title);
        showProcessLine(text);
      } else if (processWindow.lastLine != qm_field::orEmpty(text)) {
        showProcessLine(text);
      }
      // From now on only a changed text is drawn, and the title of further updates is ignored
      // until the next start.
      processWindow.firstUpdate = false;
      break;
    case 5:
      if (view->shell != nullptr && XtIsRealized(view->shell)) {
        XUnmapWindow(XtDisplay(view->shell), XtWindow(view->shell));
        qmVw_WaitUntilUnmapped(view->shell);
      }
      break;
    default:
      break;
  }
  return true;
}
