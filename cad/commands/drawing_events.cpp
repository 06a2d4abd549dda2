// The drawing area's event handler: modifier state, pointer position and
// cursor, keys and buttons, and one step of the command state machine that
// starts (phase 1), feeds (phase 3), ends (phase 5), suspends and resumes
// the commands. Menus request commands through pd_callcommand, which wakes
// the handler with synthetic events on a later turn of the event loop.
#include "command_dispatch.h"

#include "command_handlers.h"
#include "command_numbers.h"
#include "geometry.h"
#include "talvo_commands.h"
#include "view_geometry.h"
#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_drawing.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_main_window.h"
#include "qm_menu.h"
#include "qm_messages.h"
#include "qm_parameters.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_widgets.h"
#include "qm_window_layout.h"
#include "qm_window_records.h"
#include "qm_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

std::uint8_t NEXTPOINT = 0;
float NEXTPOINT_x = 0.0f, NEXTPOINT_y = 0.0f, NEXTPOINT_z = 0.0f;
float modul_distanz_sng = 0.0f;
std::int16_t MerkeLetztenBefehl = 0;
std::uint8_t Modul_DialogFlag = 1;
std::uint8_t Modul_IsGroup = 0;
Widget Modul_QuickMenuShell1 = nullptr;
Widget Modul_HistoryMenuShell1 = nullptr;

namespace {

constexpr char kNextPointTitle[] = "Bestimmen Sie den nächsten Punkt.";
constexpr char kTypedStarts[] = " +,-.0123456789ADPadp";
constexpr int kEditorBufferSize = 1025;

short recentCommands[kRecentCommandSlots] = {};

// The pixel position and state word of a key, button, motion or crossing
// event.
struct EventPosition {
  int x = 0, y = 0;
  unsigned int state = 0;
};

template <typename Event>
EventPosition positionIn(const Event& event) {
  return {event.x, event.y, event.state};
}

std::optional<EventPosition> positionOf(const XEvent& event) {
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      return positionIn(event.xkey);
    case ButtonPress:
    case ButtonRelease:
      return positionIn(event.xbutton);
    case MotionNotify:
      return positionIn(event.xmotion);
    case EnterNotify:
    case LeaveNotify:
      return positionIn(event.xcrossing);
    default:
      return std::nullopt;
  }
}

void setPoint(float* point, float x, float y, float z) {
  point[0] = x;
  point[1] = y;
  point[2] = z;
}

// Modifier states from the event's state word; a modifier key pressed or
// released by this very event is counted in.
void decodeModifiers(CommandDispatchState& s, const XEvent& event) {
  const std::optional<EventPosition> position = positionOf(event);
  if (!position) return;
  const unsigned int state = position->state;
  s.shift = (state & ShiftMask) != 0;
  s.ctrl = (state & ControlMask) != 0;
  s.alt = (state & Mod1Mask) != 0;
  s.windows = (state & Mod4Mask) != 0;
  if (event.type == KeyPress || event.type == KeyRelease) {
    const std::uint8_t pressed = event.type == KeyPress ? 1 : 0;
    XKeyEvent key = event.xkey;
    switch (XLookupKeysym(&key, 0)) {
      case XK_Shift_L: case XK_Shift_R: s.shift = pressed; break;
      case XK_Control_L: case XK_Control_R: s.ctrl = pressed; break;
      case XK_Alt_L: case XK_Alt_R: case XK_Meta_L: case XK_Meta_R: s.alt = pressed; break;
      case XK_Super_L: case XK_Super_R: s.windows = pressed; break;
      default: break;
    }
  }
  int forced = 0;
  if (qm_ForcedShiftState(&forced)) s.shift = static_cast<std::uint8_t>(forced);
}

const char* translatedOnce(const char* text, std::string& cache) {
  if (cache.empty()) cache = qm_LangTrans(text);
  return cache.c_str();
}

void setLabel(Widget label, const std::string& text, const char* font) {
  XmString string = nullptr;
  qm_XmString(&string, text.c_str(), font);
  XtVaSetValues(label, XmNlabelString, string, nullptr);
  XmStringFree(string);
}

WindowRecord* currentWindowOrNull() {
  if (fenster == nullptr) return nullptr;
  const short window = zeichnung.currentWindow;
  return &fenster[window >= 1 && window <= 4 ? window : 1];
}

// Moves the cursor point to the typed distance from the last taken point
// towards it; the distance is used up.
void applyTypedDistance(CommandDispatchState& s) {
  if (modul_distanz_sng <= 0.0f) return;
  const float* from = talvosys.currentPoint;
  float ux = 0, uy = 0, uz = 0, length = 0;
  qmCAD_Get3DVector(from[0], from[1], from[2], s.cursor[0], s.cursor[1], s.cursor[2], &ux, &uy,
                    &uz, &length);
  s.cursor[0] = from[0] + modul_distanz_sng * ux;
  s.cursor[1] = from[1] + modul_distanz_sng * uy;
  s.cursor[2] = from[2] + modul_distanz_sng * uz;
  modul_distanz_sng = 0.0f;
}

void showCoordinates(CommandDispatchState& s) {
  char text[160];
  if (global_KommandoModus != 0 && global_times > 1) {
    const float* p = talvosys.currentPoint;
    const float length = std::fabs(functionlinienlaenge3d_sng(
        &s.cursor[0], &s.cursor[1], &s.cursor[2], &p[0], &p[1], &p[2]));
    std::snprintf(text, sizeof text, "%9.4fX %9.4fY %9.4fZ %9.4fL",
                  static_cast<double>(s.cursor[0]), static_cast<double>(s.cursor[1]),
                  static_cast<double>(s.cursor[2]), static_cast<double>(length));
  } else {
    std::snprintf(text, sizeof text, "%9.4fX %9.4fY %9.4fZ", static_cast<double>(s.cursor[0]),
                  static_cast<double>(s.cursor[1]), static_cast<double>(s.cursor[2]));
  }
  if (s.coordinateText == text) return;
  s.coordinateText = text;
  if (sh_koordinatenanzeigefeld == nullptr) return;
  const bool active = global_KommandoModus != 0;
  XtVaSetValues(sh_koordinatenanzeigefeld, XmNforeground,
                static_cast<Pixel>(
                    fn_getcolor(active ? zeichnung.ActiveFGC : zeichnung.PassivFGC)),
                nullptr);
  setLabel(sh_koordinatenanzeigefeld, s.coordinateText,
           active ? qm_GetBoldFont() : qm_GetNormalFont());
  XmUpdateDisplay(sh_koordinatenanzeigefeld);
}

// Coalesces the pointer motion of the drawing window queued next: each
// motion at the head of the queue replaces the event in hand, the newest
// last; a synthetic motion is a step of its own and ends it. A motion
// queued behind a button or key event stays behind it, so a click queued
// while the program was busy keeps the position it was given at.
void takeQueuedLeadingMotion(XEvent& event) {
  Display* display = event.xany.display;
  if (display == nullptr) return;
  XEvent next;
  while (XEventsQueued(display, QueuedAfterReading) > 0) {
    XPeekEvent(display, &next);
    if (next.type != MotionNotify || next.xany.window != cadmain_window ||
        next.xany.send_event != False)
      return;
    XNextEvent(display, &event);
  }
}

// The pointer's model position: the cursor caught from it, the coordinates
// shown and, with the online query on, the entry under it described.
void updatePointer(Widget widget, CommandDispatchState& s, XEvent& event) {
  // The two synthetic motions after a request are steps of their own (the
  // command's first phase 3, then the phase 5 of a command that ended
  // itself): only real motion is coalesced.
  if (event.xany.send_event == False) takeQueuedLeadingMotion(event);
  if (event.type == MotionNotify) {
    if (s.quickShown != 0 && Modul_QuickMenuShell1 != nullptr &&
        XtIsRealized(Modul_QuickMenuShell1))
      XUnmapWindow(XtDisplay(Modul_QuickMenuShell1), XtWindow(Modul_QuickMenuShell1));
    s.quickShown = 0;
    if (s.historyShown != 0) qmVw_DestroyShell(&Modul_HistoryMenuShell1);
    s.historyShown = 0;
  }
  decodeModifiers(s, event);
  _updateinfofeld();

  const EventPosition position = positionOf(event).value_or(EventPosition{});
  const int x = position.x, y = position.y;
  const int row = talvosys.drawingHeight - y;
  if (const WindowRecord* w = currentWindowOrNull(); w != nullptr && w->scale != 0.0f) {
    talvosys.pointerModelX = (static_cast<float>(x) - w->offsetX) / w->scale;
    talvosys.pointerModelY = (static_cast<float>(row) - w->offsetY) / w->scale;
  }
  talvosys.cursorScreenX = talvosys.pickScreenX = static_cast<std::int16_t>(x);
  talvosys.cursorScreenY = talvosys.pickScreenY = static_cast<std::int16_t>(row);
  calccursor(widget, talvosys.pointerModelX, talvosys.pointerModelY, &s.cursor[0], &s.cursor[1],
             &s.cursor[2], s.catchOff, s.ctrl, s.windows, zeichnung.catchMode);
  showCoordinates(s);
  if (talvosys.onlineQuery != 0) entityonlinequery(widget, s.cursor[0], s.cursor[1], s.cursor[2]);
}

// Shift + Ctrl held: the view follows the drag (perspective with all three
// buttons, else rotation, panning or zoom by the button held).
void dynamicView(Widget widget, CommandDispatchState& s, const XEvent& event) {
  const EventPosition position = positionOf(event).value_or(EventPosition{});
  const int x = position.x, y = position.y;
  const unsigned int state = position.state;
  if (state != s.dynamicState || s.anchored == 0) {
    s.dynamicState = state;
    s.dynamicStartX = s.dynamicLastX = x;
    s.dynamicStartY = s.dynamicLastY = y;
    s.anchored = 1;
  }
  talvosys.singleWindow = -1;
  const int dx = x - s.dynamicLastX, dy = y - s.dynamicLastY;
  if ((state & 0x700) == 0x700)
    Call_dynPers(widget, dy);
  else if ((state & Button1Mask) != 0)
    Call_dynRotate(widget, dx, dy);
  else if ((state & Button2Mask) != 0)
    Call_dynPanning(widget, dx, dy);
  else if ((state & Button3Mask) != 0)
    Call_dynZoom(widget, dy, s.dynamicStartX, s.dynamicStartY);
  s.dynamicLastX = x;
  s.dynamicLastY = y;
  talvosys.singleWindow = 0;
}

// Typed coordinates and the command keys.
void handleKey(Widget widget, CommandDispatchState& s, XEvent& event, short* pointFlag) {
  char buffer[20] = {};
  KeySym keysym = NoSymbol;
  const int count = XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
  if (count == 1 && buffer[0] != '\0' && std::strchr(kTypedStarts, buffer[0]) != nullptr) {
    s.typedText.assign(1, buffer[0]);
    char text[kEditorBufferSize] = {};
    text[0] = buffer[0];
    if (qm_TextEditorDefault(widget, 0, kNextPointTitle, text, 0, "") == -1) {
      s.typedText = text;
      float x = 0, y = 0, z = 0;
      switch (functiongetkeyboardkoordinaten(widget, text, &x, &y, &z)) {
        case 1:
          setPoint(s.cursor, x, y, z);
          applyTypedDistance(s);
          *pointFlag = kPointGiven;
          break;
        case 2:
          modul_distanz_sng = x;
          if (global_KommandoModus != 0) qm_Info(4, "", functiongetpointtext_str(widget, 0, 0));
          break;
        default:
          // The refusal took the status line: the running command's prompt comes back.
          if (s.running != 0) showStepPrompt(widget, s.running);
          break;
      }
    }
  }
  switch (keysym) {
    case XK_Tab:
      Modul_DialogFlag = Modul_DialogFlag != 0 ? 0 : 1;
      showeditdialogs(Modul_DialogFlag);
      break;
    case XK_Escape:
      // Escape ends the running command (as button 3 does); without one it
      // repeats the last command. The last command is mostly the running
      // one, whose repeated request would change nothing.
      global_KommandoModus = s.running != 0 ? 0 : MerkeLetztenBefehl;
      if (s.running != 0) modul_distanz_sng = 0.0f;
      break;
    case XK_Up:
      global_KommandoModus = s.recent[s.recentIndex];
      if (s.recentIndex <= 7 && s.recent[s.recentIndex + 1] != 0) ++s.recentIndex;
      break;
    case XK_Down:
      if (s.recentIndex >= 1 && s.recent[s.recentIndex - 1] != 0) --s.recentIndex;
      global_KommandoModus = s.recent[s.recentIndex];
      break;
    case XK_Delete:
      dropLastCollectedPoint(widget, global_KommandoModus, s.cursor[0], s.cursor[1], s.cursor[2]);
      break;
    default:
      break;
  }
}

// Shift + button 3: the transparent command 338, with the lock open around
// the request.
void requestTransparentCursorCommand(Widget widget) {
  EnableNormalCallBacks = 1;
  pd_callstackcommand(widget, reinterpret_cast<XtPointer>(cmd::UpdateCursorSize), nullptr);
  EnableNormalCallBacks = 0;
}

// A button press. During a command the point buttons give the cursor as
// the point, and button 3 calls the cursor command (Shift), drops the last
// point (Ctrl) or ends the command. Without one, button 1 draws (selects
// with Shift), button 2 edits the entry (clears the selection with Shift)
// and button 3 repeats the last command (the cursor command with Shift).
void handlePress(Widget widget, CommandDispatchState& s, const XButtonEvent& press,
                 short* pointFlag) {
  s.pressX = press.x;
  s.pressY = press.y;
  const unsigned int button = press.button;
  if (global_KommandoModus != 0 || s.running != 0) {
    const unsigned int pointButton = zeichnung.LeftButtonCatchModellLines != 0 ? 1 : 2;
    if (button == 1 || button == 2) {
      const WindowRecord* w = currentWindowOrNull();
      const bool freeView =
          w != nullptr && (w->perspective != 0 ||
                           qmCad_CheckCadView(static_cast<std::uint8_t>(w->viewNumber), 2) == 0);
      // The point button catches lines, on the grid where it catches none;
      // the other button takes the grid (lines in a free view).
      short catchMode = freeView ? kCatchLines : kCatchLinesElseGrid;
      if (button != pointButton) catchMode = freeView ? kCatchLines : kCatchGrid;
      calccursor(widget, talvosys.pointerModelX, talvosys.pointerModelY, &s.cursor[0],
                 &s.cursor[1], &s.cursor[2], s.catchOff, s.ctrl, s.windows, catchMode);
      *pointFlag = kPointGiven;
      applyTypedDistance(s);
    } else if (button == 3) {
      if (s.shift != 0) {
        requestTransparentCursorCommand(widget);
      } else if (s.ctrl != 0) {
        dropLastCollectedPoint(widget, global_KommandoModus, s.cursor[0], s.cursor[1],
                               s.cursor[2]);
      } else {
        global_KommandoModus = 0;
        modul_distanz_sng = 0.0f;
      }
    }
    return;
  }
  switch (button) {
    case 1:
      (s.shift != 0 ? selectentry_event : newdrawing_event)(widget, s.cursor[0], s.cursor[1],
                                                             s.cursor[2]);
      break;
    case 2:
      if (s.shift != 0)
        selectreset();
      else
        updateentry_event(widget, s.cursor[0], s.cursor[1], s.cursor[2]);
      break;
    case 3:
      if (s.shift != 0)
        requestTransparentCursorCommand(widget);
      else
        global_KommandoModus = MerkeLetztenBefehl;
      break;
    default:
      break;
  }
}

// A button release closes the logo and hides the file chooser; a click in
// place without a command, Shift or Ctrl opens the history menu (button 1)
// or the quick window menu (button 2).
void handleRelease(Widget widget, CommandDispatchState& s, const XButtonEvent& release) {
  if (sh_logo != nullptr) {
    XtUnmapWidget(sh_logo);
    XtDestroyWidget(sh_logo);
    sh_logo = nullptr;
    qmCAD_ShowDisplayList(widget, 1);
  }
  if (sh_dateiauswahldialog != nullptr && XtIsRealized(sh_dateiauswahldialog))
    XUnmapWindow(XtDisplay(sh_dateiauswahldialog), XtWindow(sh_dateiauswahldialog));
  if (s.shift != 0 || s.ctrl != 0 || global_KommandoModus != 0 || s.running != 0) return;
  const int dx = std::abs(release.x - s.pressX), dy = std::abs(release.y - s.pressY);
  if (dx > 2 || dy > 2 || (dx != 0 && dy != 0)) return;
  if (release.button == 1) {
    HistoryWindowMenu(widget, s.recent);
    s.historyShown = 1;
  } else if (release.button == 2) {
    QuickWindowMenu(widget);
    s.quickShown = 1;
  }
}

void rubberBand(short mode, const float* point) {
  float p[3] = {};
  if (point != nullptr) setPoint(p, point[0], point[1], point[2]);
  xorline(mode, &p[0], &p[1], &p[2]);
}

void focusDrawingArea(Widget widget) {
  if (!XtIsRealized(widget)) return;
  qm_SetInputFocus(XtDisplay(widget), XtWindow(widget), RevertToParent, CurrentTime);
  XmProcessTraversal(widget, XmTRAVERSE_CURRENT);
}

void startCommand(Widget widget, short command, const float* p, short flag) {
  initmaincommand(widget, command, p[0], p[1], p[2], flag);
  rubberBand(1, p);
}

void endCommand(Widget widget, short command, const float* p, short flag) {
  rubberBand(5, nullptr);
  releasemaincommand(widget, command, p[0], p[1], p[2], flag);
  qmGL_ShowDrawingPlane(false);
}

void writeHistory(Widget widget, const char* kind, short command) {
  _writecmdhistory(command, kind, GetCmdLabelFromPulldownItems(widget, command, 0),
                   talvosys.currentPoint[0], talvosys.currentPoint[1], talvosys.currentPoint[2],
                   global_disableCursorCatch == 0 ? 1 : 0);
}

// One step of the state machine with the event's point. A
// synthetic event (the wake-up after a request) is a step even where the
// point did not move.
void runStateMachine(Widget widget, CommandDispatchState& s, const float* p, short flag,
                     bool synthetic) {
  const short requested = global_KommandoModus;
  if (requested == 0) {
    modul_distanz_sng = 0.0f;
    if (s.running == 0) return;
    endCommand(widget, s.running, p, flag);
    s.running = 0;
    if (global_KommandoStapel != 0) {
      _pushpopKommando(1, &s.running);
      global_KommandoStapel = 0;
      global_KommandoModus = s.running;
      rubberBand(1, p);
    }
    return;
  }
  if (s.running == 0) {
    s.running = requested;
    global_KommandoStapel = 0;
    initmaincommand(widget, requested, p[0], p[1], p[2], flag);
    rubberBand(1, p);
    // The command requested after phase 1: none when phase 1 refused it.
    const short started = global_KommandoModus;
    if (started != 0) writeHistory(widget, "N", started);
    pushmaincommand(widget, started, s.recent);
    focusDrawingArea(widget);
    return;
  }
  if (s.running == requested) {
    const bool moved = p[0] != s.lastPoint[0] || p[1] != s.lastPoint[1] || p[2] != s.lastPoint[2];
    if (!moved && flag == 0 && !synthetic) return;
    rubberBand(3, nullptr);
    domaincommand(widget, requested, p[0], p[1], p[2], flag);
    rubberBand(4, p);
    // A step that ended its command ends it now. A question the step asked
    // took the events after it (the button's release): no event may come
    // to end it until the pointer moves again, and the end (a plot's output
    // and its file chooser) would wait for that.
    if (global_KommandoModus == 0) runStateMachine(widget, s, p, flag, synthetic);
    return;
  }
  if (isCommandEinzelgaenger(s.running) != 0) {
    global_KommandoStapel = 0;
    endCommand(widget, s.running, p, flag);
    pushmaincommand(widget, requested, s.recent);
    s.running = requested;
    startCommand(widget, requested, p, flag);
    return;
  }
  if (global_KommandoStapel != 0) {
    if (suspendedCommandSaved()) {
      // A transparent command replaces a transparent one: the running one
      // ends, the first suspended command stays saved.
      endCommand(widget, s.running, p, flag);
    } else {
      _pushpopKommando(0, &s.running);
      rubberBand(5, nullptr);
    }
    writeHistory(widget, "S", requested);
    s.running = requested;
    startCommand(widget, requested, p, flag);
    return;
  }
  endCommand(widget, s.running, p, flag);
  pushmaincommand(widget, requested, s.recent);
  writeHistory(widget, "N", requested);
  s.running = requested;
  startCommand(widget, requested, p, flag);
}

// Clears the lock and sets it again on every way out.
class HandlerLock {
 public:
  HandlerLock() { EnableNormalCallBacks = 0; }
  ~HandlerLock() { EnableNormalCallBacks = 1; }
  HandlerLock(const HandlerLock&) = delete;
  HandlerLock& operator=(const HandlerLock&) = delete;
};

}  // namespace

CommandDispatchState& commandDispatchState() {
  static CommandDispatchState state = [] {
    CommandDispatchState initial;
    initial.recent = recentCommands;
    return initial;
  }();
  return state;
}

int qm_IsShiftKey() {
  int forced = 0;
  if (qm_ForcedShiftState(&forced)) return forced;
  return commandDispatchState().shift;
}

int _isCtrlKey() { return commandDispatchState().ctrl; }

void _updateinfofeld() {
  static std::string group, dynamic, ortho, catching, dialog;
  CommandDispatchState& s = commandDispatchState();
  const bool shift = qm_IsShiftKey() != 0, ctrl = s.ctrl != 0;
  std::string text = Modul_IsGroup != 0 ? translatedOnce("Gruppe", group) : "";
  if (shift && ctrl) {
    text += translatedOnce("Dynamischer Modus", dynamic);
    s.catchOff = 1;
  } else if (shift && global_disableCursorCatch == 0) {
    s.catchOff = 1;
  } else if (!shift && global_disableCursorCatch != 0) {
    s.catchOff = 1;
  } else {
    text += translatedOnce("Fangen", catching);
    s.catchOff = 0;
    if ((zeichnung.Flag_UseOrtho != 0) != ctrl) {
      const int degrees =
          static_cast<int>(static_cast<std::int16_t>(zeichnung.orthoBaseAngle * 57.29577951f));
      text += _gtprintf("%s:%d°", translatedOnce(" Orthogonal", ortho), degrees);
    }
  }
  if (Modul_DialogFlag != 0) text += translatedOnce(" Dialog", dialog);
  if (text == s.modeText) return;
  s.modeText = text;
  if (sh_infofeld != nullptr) setLabel(sh_infofeld, text, qm_GetNormalFont());
}

// Whether the keyboard focus stands in the shell's window or inside it.
static bool holdsKeyboard(Widget shell) {
  return shell != nullptr && XtIsRealized(shell) &&
         qm_FocusedShellWindow(nullptr) == XtWindow(shell);
}

// Whether a window manager runs on the widget's screen (it owns the
// screen's WM_S<n> selection) and gives the windows the keyboard.
static bool windowManagerRuns(Widget widget) {
  Display* display = XtDisplay(widget);
  const std::string selection = "WM_S" + std::to_string(XScreenNumberOfScreen(XtScreen(widget)));
  return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
}

void DrawingArea_CB(Widget widget, XtPointer, XEvent* incoming, Boolean*) {
  if (global_talvostatus != 1 || EnableNormalCallBacks == 0 || incoming == nullptr) return;
  HandlerLock lock;
  if (incoming->xany.window != cadmain_window) return;
  CommandDispatchState& s = commandDispatchState();
  XEvent event = *incoming;

  switch (event.type) {
    case EnterNotify:
      // The keyboard follows the pointer into the drawing area within the
      // main window; under a window manager only there: a form or question
      // that holds it, or gets it back as a question over the drawing area
      // closes, keeps it.
      if (XtIsRealized(widget) &&
          (holdsKeyboard(qm_FindShellOfWidget(widget)) || !windowManagerRuns(widget))) {
        qm_SetInputFocus(XtDisplay(widget), XtWindow(widget), RevertToParent, CurrentTime);
        XmProcessTraversal(widget, XmTRAVERSE_CURRENT);
      }
      qmGL_FlushAndShowDrawingPlane(false);
      decodeModifiers(s, event);
      _updateinfofeld();
      break;
    case KeyPress:
    case KeyRelease:
      decodeModifiers(s, event);
      _updateinfofeld();
      break;
    case LeaveNotify:
      decodeModifiers(s, event);
      qmGL_FlushAndShowDrawingPlane(false);
      break;
    case MappingNotify:
      std::printf("Tastatur wird geändert..\n");
      XRefreshKeyboardMapping(&event.xmapping);
      break;
    default:
      decodeModifiers(s, event);
      break;
  }
  if (event.type == KeyPress || event.type == KeyRelease || event.type == MotionNotify)
    updatePointer(widget, s, event);

  short flag = kPointMotion;
  if (s.shift != 0 && s.ctrl != 0) {
    dynamicView(widget, s, event);
  } else {
    s.anchored = 0;
    if (event.type == KeyPress)
      handleKey(widget, s, event, &flag);
    else if (event.type == ButtonPress)
      handlePress(widget, s, event.xbutton, &flag);
    else if (event.type == ButtonRelease)
      handleRelease(widget, s, event.xbutton);
  }

  float point[3] = {s.cursor[0], s.cursor[1], s.cursor[2]};
  if (NEXTPOINT != 0) {
    setPoint(point, NEXTPOINT_x, NEXTPOINT_y, NEXTPOINT_z);
    NEXTPOINT = 0;
    flag = kPointForced;
  }
  runStateMachine(widget, s, point, flag, event.xany.send_event != False);

  setPoint(s.lastPoint, point[0], point[1], point[2]);
  SyncModellLines();
  SyncCdmXorLines();
}

void drawing_area_callback(Widget widget, XtPointer clientData, XtPointer callData) {
  const auto* data = static_cast<const XmDrawingAreaCallbackStruct*>(callData);
  if (data == nullptr || data->event == nullptr) return;
  DrawingArea_CB(widget, clientData, data->event, nullptr);
}

void pd_callcommand(Widget, XtPointer command, XtPointer) {
  if (EnableNormalCallBacks == 0 || global_KommandoStapel != 0) return;
  global_KommandoModus = static_cast<std::int16_t>(reinterpret_cast<std::intptr_t>(command));
  kickstart4event();
}

void pd_callstackcommand(Widget, XtPointer command, XtPointer) {
  if (EnableNormalCallBacks == 0) return;
  const auto number = static_cast<std::int16_t>(reinterpret_cast<std::intptr_t>(command));
  if (global_KommandoModus == 0) {
    global_KommandoStapel = 0;
    global_KommandoModus = number;
    kickstart4event();
  } else if (global_KommandoModus != number) {
    global_KommandoStapel = 1;
    global_KommandoModus = number;
  }
}

void kickstart4event() {
  if (qmWidget_TopLevel == nullptr || cadmain_window == 0) return;
  Display* display = XtDisplay(qmWidget_TopLevel);
  for (int type : {ButtonRelease, MotionNotify, MotionNotify}) {
    XEvent event{};
    event.type = type;
    event.xany.display = display;
    event.xany.window = cadmain_window;
    event.xany.send_event = True;
    if (XSendEvent(display, cadmain_window, False, 0, &event) == 0)
      std::printf("XSendEvent: conversion to wire protocol failed\n");
  }
  XFlush(display);
}
