// Status-line messages and two-choice questions of libqum: the coloured
// status line, the notice that waits for a key or a mouse button, and the
// questions asked in the question window or in the status line.
#include "qm_messages.h"

#include "qm_answers.h"
#include "qm_colour_functions.h"
#include "qm_encodings.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_menu.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_window_layout.h"
#include "qm_windows.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <optional>
#include <string>

#include "../text/plain_helpers.h"

using qm_plain::textOf;

namespace {

struct ColourScheme {
  const char* foreground;
  const char* background;
};

ColourScheme schemeOfType(short type) {
  switch (type) {
    case 0: return {"Black", "grey90"};
    case 1: return {"black", "orange"};
    case 2: return {"white", "red3"};
    case 4: return {"white", "MidnightBlue"};
    default: return {"white", "ivory4"};
  }
}

constexpr ColourScheme kPromptScheme{"white", "lightslategrey"};

constexpr std::size_t kInfoWaitRoom = 127;

// Buttons held at the last press seen by a status-line question; a release
// consumes it.
unsigned int pressedButtons = 0;

bool hasStatusLine() {
  return modul_init_mode != 3 && sh_textanzeigefeld1 != nullptr && sh_textanzeigefeld2 != nullptr;
}

// Sets colours and text of a status-line label in one call and shows the
// change at once.
void showInLabel(Widget label, const ColourScheme& scheme, const std::string& text) {
  XmString string = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
  XtVaSetValues(label, XmNbackground, static_cast<Pixel>(fn_getcolor(scheme.background)),
                XmNforeground, static_cast<Pixel>(fn_getcolor(scheme.foreground)),
                XmNlabelString, string, nullptr);
  XmStringFree(string);
  XmUpdateDisplay(label);
}

// Cuts the text to `room` bytes without splitting a UTF-8 character.
void cutToRoom(std::string& text, std::size_t room) {
  text.resize(utf8CutLength(text.data(), text.size(), room));
}

// The window whose presses queued before a notice are dropped: the drawing
// window inside the drawing area (the area's own before it has one), else
// the top level's; 0 when neither is realized (no notice waits then).
Window noticeWindow() {
  if (cadmain_window != 0) return cadmain_window;
  if (qmWidget_DrawingArea != nullptr && XtIsRealized(qmWidget_DrawingArea))
    return XtWindow(qmWidget_DrawingArea);
  if (XtIsRealized(qmWidget_TopLevel)) return XtWindow(qmWidget_TopLevel);
  return 0;
}

// A key or button press in any window of the program.
Bool isPress(Display*, XEvent* event, XPointer) {
  return event->type == KeyPress || event->type == ButtonPress ? True : False;
}

void dropQueuedPresses(Display* display, Window window) {
  constexpr long kPresses = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask;
  XEvent event;
  while (XCheckWindowEvent(display, window, kPresses, &event)) {
  }
}

// Takes a queued answer in place of the user's; the log keeps the question.
bool takeQueuedAnswer(const char* function, const char* question, short* answer) {
  int queued = 0;
  if (!qm_TakeQueuedAnswer(&queued)) return false;
  *answer = static_cast<short>(queued);
  std::string line = function;
  line += ": ";
  line += textOf(question);
  line += " -> ";
  line += std::to_string(queued);
  ctrace(4, line.c_str());
  return true;
}

int mnemonicOf(const char* label) {
  return label != nullptr ? static_cast<unsigned char>(label[0]) : 0;
}

// The requested drawing command, whose label heads a status-line question.
short currentCommand() { return global_KommandoModus; }

bool canAskInStatusLine(Widget widget) {
  return modul_init_mode != 3 && widget != nullptr && XtIsRealized(widget) &&
         XtWindowOfObject(widget) != 0;
}

// Gives the keyboard focus to the widget's shell and traverses to the widget.
void focusQuestionWidget(Widget widget) {
  Widget shell = widget;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell != nullptr && XtIsRealized(shell))
    qm_SetInputFocus(XtDisplay(shell), XtWindow(shell), RevertToParent, CurrentTime);
  XmProcessTraversal(widget, XmTRAVERSE_CURRENT);
}

// The answer of a key press; none for a key that yields no character.
std::optional<short> answerOfKey(XKeyEvent& key, int firstKey, int secondKey) {
  char buffer[8];
  KeySym keysym = NoSymbol;
  const int count = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
  if (keysym == XK_Escape) return 27;
  if (count <= 0) return std::nullopt;
  if (count == 1 && firstKey != 0) {
    const int typed = static_cast<unsigned char>(buffer[0]);
    if (typed == firstKey || (typed == firstKey + 32 && typed != secondKey)) return -1;
  }
  return 0;
}

unsigned int buttonsHeldAtPress(const XButtonEvent& press) {
  constexpr unsigned int kButtonMasks =
      Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
  unsigned int held = press.state & kButtonMasks;
  if (press.button >= Button1 && press.button <= Button5) held |= Button1Mask << (press.button - Button1);
  return held;
}

// Runs the application's events until a key or a click on the widget's
// window answers; events of other windows are dispatched.
short awaitStatusLineAnswer(Widget widget, int firstKey, int secondKey) {
  XtAppContext context = XtWidgetToApplicationContext(widget);
  const Window own = XtWindowOfObject(widget);
  for (;;) {
    XEvent event;
    XtAppNextEvent(context, &event);
    // The drawing area's events come from the drawing window inside it.
    const bool ofWidget = event.xany.window == own ||
                          XtWindowToWidget(event.xany.display, event.xany.window) == widget;
    if (!ofWidget) {
      XtDispatchEvent(&event);
      continue;
    }
    switch (event.type) {
      case KeyPress:
        if (const std::optional<short> answer = answerOfKey(event.xkey, firstKey, secondKey))
          return *answer;
        break;
      case ButtonPress:
        pressedButtons = buttonsHeldAtPress(event.xbutton);
        break;
      case ButtonRelease: {
        const unsigned int held = pressedButtons;
        pressedButtons = 0;
        if ((held & Button3Mask) != 0) return 27;
        if ((held & Button2Mask) != 0) return 0;
        if ((held & Button1Mask) != 0) return -1;
        break;
      }
      default:
        XtDispatchEvent(&event);
        break;
    }
  }
}

}  // namespace

void qm_Info(short type, const char*, const char* text) {
  const std::string message = textOf(text);
  if (!hasStatusLine()) {
    if (!message.empty()) {
      std::printf("%s: %s\n", "qm_Info", message.c_str());
      std::fflush(stdout);
    }
    return;
  }
  const ColourScheme scheme = schemeOfType(type);
  if (message.empty()) {
    showInLabel(sh_textanzeigefeld1, scheme, message);
    showInLabel(sh_textanzeigefeld2, scheme, message);
    return;
  }
  const std::size_t open = message.find("\\[");
  const std::size_t close = message.find("\\]");
  // A closing mark before the opening one counts as missing.
  if (open == std::string::npos || close == std::string::npos || close < open) {
    showInLabel(sh_textanzeigefeld2, scheme, message);
    return;
  }
  const std::string prompt = message.substr(open + 2, close - open - 2);
  showInLabel(sh_textanzeigefeld1, prompt.empty() ? scheme : kPromptScheme, prompt);
  showInLabel(sh_textanzeigefeld2, scheme, message.substr(close + 2));
}

void qm_InfoWait(int type, const char* title, const char* text) {
  std::string shown;
  if (title != nullptr && *title != '\0') {
    shown += '[';
    shown += title;
    shown += "] ";
  }
  shown += textOf(text);
  cutToRoom(shown, kInfoWaitRoom);
  ctrace(4, shown.c_str());
  if (modul_init_mode == 3 || qmWidget_TopLevel == nullptr) return;
  Display* display = XtDisplay(qmWidget_TopLevel);
  const Window window = noticeWindow();
  if (window != 0) dropQueuedPresses(display, window);

  shown += "...";
  shown += qm_LangTrans("Taste");
  qm_Info(static_cast<short>(type), "", shown.c_str());

  // The answering press is taken wherever the focus stands: left in the
  // queue, a key would act on its window once the notice has gone.
  int answer = 0;
  if (!qm_TakeQueuedAnswer(&answer) && window != 0) {
    XEvent event;
    XIfEvent(display, &event, isPress, nullptr);
  }
  qm_Info(0, "", "");
}

namespace {

// The question in the modal window (a queued answer first); Return answers
// the first label unless `returnGivesDefault`, then the default.
short askInWindow(Widget widget, const char* question, const char* firstLabel,
                  const char* secondLabel, const char* text, short defaultAnswer,
                  bool returnGivesDefault) {
  // Kept for the program's life: an empty text shows the last one again.
  static std::string rememberedText;
  if (text != nullptr && *text != '\0') rememberedText = text;

  short queued = 0;
  if (takeQueuedAnswer("qm_Query2Choices", question, &queued)) return queued;

  const int defaultCode = defaultAnswer == 0 ? 2 : defaultAnswer == 27 ? 4 : 1;
  unsigned char answer = 0;
  if (!qmVw_AskForBool(widget, question, firstLabel, secondLabel, rememberedText.c_str(),
                       defaultCode, &answer, returnGivesDefault))
    return 27;
  return answer == 1 ? -1 : 0;
}

}  // namespace

short qm_Query2Choices(Widget widget, const char* question, const char* firstLabel,
                       const char* secondLabel, const char* text, short defaultAnswer) {
  // The window shows no default button; the code is handed over all the same.
  return askInWindow(widget, question, firstLabel, secondLabel, text, defaultAnswer, false);
}

short qm_Query(Widget widget, const char* question, const char* text, int flag) {
  const std::string yes = qm_LangTrans("Ja");
  const std::string no = qm_LangTrans("Nein");
  return qm_Query2Choices(widget, question, yes.c_str(), no.c_str(), text,
                          static_cast<short>(flag != 0 ? -1 : 0));
}

short qm_QueryNoByDefault(Widget widget, const char* question, const char* text) {
  const std::string yes = qm_LangTrans("Ja");
  const std::string no = qm_LangTrans("Nein");
  return askInWindow(widget, question, yes.c_str(), no.c_str(), text, 0, true);
}

short qm_Mouse2Choices(Widget widget, const char* question, const char* firstLabel,
                       const char* secondLabel, const char*, short) {
  std::string status = "\\[";
  status += GetCmdLabelFromPulldownItems(nullptr, currentCommand(), 0);
  status += "\\]";
  status += textOf(question);
  status += "  ";
  status += qm_GermanUppercase(textOf(firstLabel));
  status += '|';
  status += qm_GermanUppercase(textOf(secondLabel));
  status += "|Esc";
  qm_Info(4, "", status.c_str());

  short answer = 27;
  const bool queued = takeQueuedAnswer("qm_Mouse2Choices", question, &answer);
  if (!queued && canAskInStatusLine(widget)) {
    const std::uint8_t savedCallBacks = EnableNormalCallBacks;
    EnableNormalCallBacks = 0;
    focusQuestionWidget(widget);
    answer = awaitStatusLineAnswer(widget, mnemonicOf(firstLabel), mnemonicOf(secondLabel));
    EnableNormalCallBacks = savedCallBacks;
  }
  qm_Info(0, "", "");
  return answer;
}

short alternative(Widget widget, const char* question, const char* firstLabel,
                  const char* secondLabel, short* result, const char* text) {
  const short answer =
      talvosys.Use_QueryBox != 0
          ? qm_Query2Choices(widget, question, firstLabel, secondLabel, text, -1)
          : qm_Mouse2Choices(widget, question, firstLabel, secondLabel, text, -1);
  if (result != nullptr) *result = answer;
  return answer;
}

short janein(Widget widget, const char* question, const char* text) {
  const std::string yes = qm_LangTrans("Ja");
  const std::string no = qm_LangTrans("Nein");
  return alternative(widget, question, yes.c_str(), no.c_str(), nullptr, text);
}
