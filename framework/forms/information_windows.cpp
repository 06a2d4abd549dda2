// The form toolkit's three standard windows, each a view with a button row
// built on first use and then only refilled and raised: the information
// window (heading, text, OK), the yes/no question window and the one-line
// and multi-line text editors; also the message panel fixed in the main
// window. A message or question stands above the window it is about (the
// one the clerk worked in when it opened, also when another message or
// question held the keyboard then) and holds the keyboard until it is
// answered; then the keyboard goes back there. A message's lines wider
// than the screen are broken at blanks, and its OK holds the keyboard.
// Every call is recorded (and traced) for tests, with or without windows.
#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_errortexts.h"
#include "qm_field_colours.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_main_window.h"
#include "qm_navigation.h"
#include "qm_parameters.h"
#include "qm_colour_functions.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/cursorfont.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/ScrolledW.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "../runtime/text/plain_helpers.h"

using qm_plain::textOf;

namespace {

constexpr std::size_t kEditorTextLimit = 1024;
constexpr int kEditorWidthColumns = 400;
constexpr short kEditorLines = 20;
constexpr const char* kEditorTooLong = "Sie können in dieses Feld maximal %d Zeichen eingeben.";

InformationWindowCall lastInformationCall;
QuestionWindowCall lastQuestionCall;

ViewRecord* informationView = nullptr;
Widget informationForm = nullptr;
Widget informationScroller = nullptr;
Widget informationColumn = nullptr;
Widget informationButtons = nullptr;
Widget informationHeading = nullptr;
Widget informationText = nullptr;
// The render table the window's texts and OK button were given.
XmRenderTable informationFonts = nullptr;

// Room the window keeps free on the screen: a window manager's frame and
// title bar, and a margin.
constexpr int kScreenRoomWidth = 40;
constexpr int kScreenRoomHeight = 80;
// Room for a scroll bar and the scrolled area's own margins.
constexpr int kScrollBarRoom = 24;
constexpr int kScrollerMargins = 8;
// A label's margins and shadow around its text.
constexpr int kLabelMargins = 8;

ViewRecord* questionView = nullptr;
Widget questionLabel = nullptr;

ViewRecord* editorViews[2] = {};  // one-line, multi-line

Widget messagePanel = nullptr;
Widget messageLabel = nullptr;

std::deque<std::string>& queuedTexts() {
  static auto* texts = new std::deque<std::string>;
  return *texts;
}

bool informationWindowsAvailable() { return modul_init_mode != 3 && qmWidget_TopLevel != nullptr; }


Widget shellWindowOf(Widget widget) {
  Widget shell = widget != nullptr ? qm_FindShellOfWidget(widget) : nullptr;
  return shell != nullptr ? shell : qmWidget_TopLevel;
}

void activateParent(Widget parent) {
  Widget shell = shellWindowOf(parent);
  if (shell != nullptr && XtIsRealized(shell)) qm_SetFocus2Window(XtWindow(shell));
}

bool isShown(Window window) {
  XWindowAttributes attributes{};
  return window != None &&
         XGetWindowAttributes(XtDisplay(qmWidget_TopLevel), window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// Once a message is answered the keyboard goes back to the window that was
// active when it opened (the form whose save failed), whatever window it
// was shown over; without one, to the parent's shell.
void returnFocus(Window active, Widget parent) {
  if (isShown(active)) {
    qm_SetFocus2Window(active);
    return;
  }
  if (parent != nullptr) activateParent(parent);
}

// The window a message is about: the one that was active when it opened,
// else the parent's shell.
Window ownerWindow(Window active, Widget parent) {
  if (isShown(active)) return active;
  Widget shell = shellWindowOf(parent);
  return shell != nullptr && XtIsRealized(shell) ? XtWindow(shell) : None;
}

// Keeps the message's shell above the window it is about: a window manager
// stacks a transient window above its owner, also when the owner is
// activated later.
void standAbove(Widget shell, Window owner) {
  if (shell == nullptr || !XtIsRealized(shell) || owner == None || owner == XtWindow(shell))
    return;
  XSetTransientForHint(XtDisplay(shell), XtWindow(shell), owner);
}

// Gives the shown message the keyboard, through the window manager (which
// raises it too) and at once.
void takeFocus(Widget shell) {
  if (shell == nullptr || !XtIsRealized(shell) || !isShown(XtWindow(shell))) return;
  qm_SetFocus2Window(XtWindow(shell));
  qm_SetInputFocus(XtDisplay(shell), XtWindow(shell), RevertToParent, CurrentTime);
  XmProcessTraversal(shell, XmTRAVERSE_CURRENT);
}

// The window active when the information window was last shown; it gets
// the focus back when the window closes.
Window informationFocusReturn = None;

// The window the clerk worked in when a message or question last looked.
Window lastWorkingWindow = None;

// Whether the window is one of the standard windows of this file.
bool isStandardWindow(Window window) {
  for (const ViewRecord* view : {informationView, questionView, editorViews[0], editorViews[1]})
    if (view != nullptr && view->shell != nullptr && XtIsRealized(view->shell) &&
        XtWindow(view->shell) == window)
      return true;
  return false;
}

void setLabel(Widget label, XmString text) {
  if (label != nullptr && text != nullptr) XtVaSetValues(label, XmNlabelString, text, nullptr);
}

void setWindowColours(Widget widget, const char* foreground, const char* background) {
  if (widget == nullptr) return;
  XtVaSetValues(widget, XmNbackground, static_cast<Pixel>(fn_getcolor(background)), XmNforeground,
                static_cast<Pixel>(fn_getcolor(foreground)), nullptr);
}

void traceCall(const InformationWindowCall& call, XmString text) {
  std::string line = "qmVw_DisplayXmStringInformation: " + call.title + ": " + call.heading + ": ";
  // A scratch-ring block: the ring reuses it, nobody frees it.
  line += textOf(qm_CvtXmStringToString(text));
  ctrace(1, line.c_str());
}

void closeAnswers(Widget widget, XtPointer view, XtPointer) {
  AnswerCancel_CB(widget, static_cast<ViewRecord*>(view), nullptr);
}

void closeInformation(Widget widget, XtPointer view, XtPointer) {
  InfoWindowOk_CB(widget, static_cast<ViewRecord*>(view), nullptr);
}

void closeEditor(Widget widget, XtPointer view, XtPointer) {
  TextEditorCancel_CB(widget, static_cast<ViewRecord*>(view), nullptr);
}

// The row of buttons, made inside a form not yet managed, keeps its first
// size (16x16) until a layout asks it: a layout of the window before that
// would squeeze the OK button to an empty square for good. It takes the size
// of its buttons at once.
void sizeButtonRow() {
  WidgetList children = nullptr;
  Cardinal count = 0;
  if (informationButtons != nullptr)
    XtVaGetValues(informationButtons, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  if (count == 0) return;
  XtWidgetGeometry wanted{};
  XtQueryGeometry(children[0], nullptr, &wanted);
  XtVaSetValues(children[0], XmNwidth, wanted.width, XmNheight, wanted.height, nullptr);
}

void buildInformationWindow(Widget parent, const char* title, int modal) {
  ViewRecord* view = informationView;
  view->modal = modal != 0 ? 1 : 0;
  informationFonts = qmVw_RenderTable();
  Widget form = qmVw_ContainerInit(parent, title, view, kContainerDialog);
  informationForm = form;
  XtVaSetValues(form, XmNshadowThickness, 0, XmNhighlightThickness, 0, XmNmarginWidth, 0,
                XmNmarginHeight, 0, nullptr);
  // Heading and text scroll inside an area that leaves the window on the
  // screen, its buttons below the area always visible.
  informationScroller = XtVaCreateManagedWidget(
      "information_scroller", xmScrolledWindowWidgetClass, form, XmNscrollingPolicy, XmAUTOMATIC,
      XmNscrollBarDisplayPolicy, XmAS_NEEDED, XmNshadowThickness, 0, XmNtopAttachment,
      XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  // The scroll bars take no keyboard: it stays with OK, which Return and
  // the space bar press.
  for (const char* bar : {XmNhorizontalScrollBar, XmNverticalScrollBar}) {
    Widget scrollBar = nullptr;
    XtVaGetValues(informationScroller, bar, &scrollBar, nullptr);
    if (scrollBar != nullptr) XtVaSetValues(scrollBar, XmNtraversalOn, False, nullptr);
  }
  Widget column = qmVw_RowColumn(informationScroller, XmVERTICAL);
  informationColumn = column;
  XtVaSetValues(column, XmNshadowThickness, 0, XmNhighlightThickness, 0, XmNmarginWidth, 0,
                XmNmarginHeight, 0, nullptr);
  informationHeading = qmVw_CreateXmLabel(column, nullptr, 0, 0, nullptr);
  XtVaSetValues(informationHeading, XmNalignment, XmALIGNMENT_END, nullptr);
  informationText = qmVw_CreateXmLabel(column, nullptr, 0, 0, nullptr);
  view->buttonMask = kButtonOk;
  view->buttons[0].routine = InfoWindowOk_CB;
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  informationButtons = buttons;
  sizeButtonRow();
  if (buttons != nullptr)
    XtVaSetValues(buttons, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, informationScroller,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
  _qmVw_AddProcToShellbutton(view->shell, "WM_DELETE_WINDOW", closeInformation, view);
}

// A font size changed since the window was built (the start sets it from
// the settings) reaches its texts and OK button: the window is kept for
// every later information.
void takeCurrentFonts(ViewRecord* view) {
  XmRenderTable table = qmVw_RenderTable();
  if (table == nullptr || table == informationFonts) return;
  informationFonts = table;
  for (Widget widget : {informationHeading, informationText, view->buttons[0].widget})
    if (widget != nullptr) XtVaSetValues(widget, XmNrenderTable, table, nullptr);
}

// The height the button row takes below the text, from the row of buttons
// inside it: a form asked for its size before its first layout keeps the
// sizes its children had then, and its row would squeeze the OK button to
// an empty square for good.
int buttonRowHeight() {
  if (informationButtons == nullptr) return 0;
  WidgetList children = nullptr;
  Cardinal count = 0;
  Dimension margin = 0;
  XtVaGetValues(informationButtons, XmNchildren, &children, XmNnumChildren, &count,
                XmNmarginHeight, &margin, nullptr);
  if (count == 0) return 2 * margin;
  XtWidgetGeometry row{};
  XtQueryGeometry(children[0], nullptr, &row);
  return row.height + 2 * margin;
}

// Sizes the scrolled area to show heading and text whole where the screen
// has room for them and the button row below; a larger text scrolls.
void fitInformationToScreen() {
  if (informationScroller == nullptr || informationColumn == nullptr) return;
  XtWidgetGeometry wanted{};
  XtQueryGeometry(informationColumn, nullptr, &wanted);
  // The scrolled area keeps its work area at the size it had: a shorter
  // text shrinks it here.
  XtVaSetValues(informationColumn, XmNwidth, wanted.width, XmNheight, wanted.height, nullptr);
  const int buttonsHeight = buttonRowHeight();
  Screen* screen = XtScreen(informationScroller);
  const int roomWidth = WidthOfScreen(screen) - kScreenRoomWidth;
  const int roomHeight = HeightOfScreen(screen) - kScreenRoomHeight - buttonsHeight;
  int width = wanted.width + kScrollerMargins;
  int height = wanted.height + kScrollerMargins;
  const bool scrollsAcross = width > roomWidth;
  const bool scrollsDown = height > roomHeight;
  if (scrollsDown) width += kScrollBarRoom;
  if (scrollsAcross) height += kScrollBarRoom;
  width = std::max(1, std::min(width, roomWidth));
  height = std::max(1, std::min(height, roomHeight));
  XtVaSetValues(informationScroller, XmNwidth, static_cast<Dimension>(width), XmNheight,
                static_cast<Dimension>(height), nullptr);
}

// A compound string as lines of parts, each part a text with its font
// tag (or the locale's), so that a line can be broken and built again.
struct TextPart {
  std::string text;
  std::string tag;
  bool locale = false;
};
using PartLine = std::vector<TextPart>;

// The lines of `text`; false for a string with components that are not
// kept here (tabs, renditions, layout), which is then left as it is.
bool linesOf(XmString text, std::vector<PartLine>* lines) {
  lines->assign(1, PartLine{});
  XmStringContext context = nullptr;
  if (text == nullptr || !XmStringInitContext(&context, text)) return false;
  std::string tag = XmFONTLIST_DEFAULT_TAG;
  bool kept = true;
  unsigned int length = 0;
  XtPointer value = nullptr;
  for (XmStringComponentType type; kept && (type = XmStringGetNextTriple(context, &length, &value)) !=
                                          XmSTRING_COMPONENT_END;) {
    const char* bytes = static_cast<const char*>(value);
    switch (type) {
      case XmSTRING_COMPONENT_TAG:
        tag.assign(bytes, length);
        break;
      case XmSTRING_COMPONENT_TEXT:
      case XmSTRING_COMPONENT_LOCALE_TEXT:
        lines->back().push_back(
            {std::string(bytes, length), tag, type == XmSTRING_COMPONENT_LOCALE_TEXT});
        break;
      case XmSTRING_COMPONENT_SEPARATOR:
        lines->emplace_back();
        break;
      case XmSTRING_COMPONENT_DIRECTION:
        break;
      default:
        kept = false;
        break;
    }
    XtFree(static_cast<char*>(value));
    value = nullptr;
  }
  XmStringFreeContext(context);
  return kept;
}

// The line's parts as one compound string appended to `made` (which may be
// null); an empty line adds nothing.
XmString appendedLine(XmString made, const PartLine& line) {
  for (const TextPart& part : line) {
    XmString piece = part.locale
                         ? XmStringCreateLocalized(const_cast<char*>(part.text.c_str()))
                         : XmStringCreate(const_cast<char*>(part.text.c_str()),
                                          const_cast<char*>(part.tag.c_str()));
    made = made != nullptr ? XmStringConcatAndFree(made, piece) : piece;
  }
  return made;
}

int widthOf(const PartLine& line, XmRenderTable fonts) {
  XmString made = appendedLine(nullptr, line);
  if (made == nullptr) return 0;
  const int width = XmStringWidth(fonts, made);
  XmStringFree(made);
  return width;
}

// Drops the blanks at the end of the line.
void trimLineEnd(PartLine* line) {
  while (!line->empty()) {
    std::string& text = line->back().text;
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) return;
    line->pop_back();
  }
}

// The line broken at blanks into lines no wider than `room`; a word wider
// than that stands on a line of its own.
std::vector<PartLine> brokenLine(const PartLine& line, XmRenderTable fonts, int room) {
  std::vector<PartLine> broken(1);
  for (const TextPart& part : line) {
    for (std::size_t at = 0; at < part.text.size();) {
      // A word with the blanks after it.
      std::size_t end = part.text.find(' ', at);
      end = end == std::string::npos ? part.text.size() : part.text.find_first_not_of(' ', end);
      if (end == std::string::npos) end = part.text.size();
      TextPart word{part.text.substr(at, end - at), part.tag, part.locale};
      at = end;
      PartLine tried = broken.back();
      tried.push_back(word);
      trimLineEnd(&tried);
      if (!broken.back().empty() && widthOf(tried, fonts) > room) {
        trimLineEnd(&broken.back());
        broken.emplace_back();
      }
      PartLine& current = broken.back();
      if (!current.empty() && current.back().tag == word.tag &&
          current.back().locale == word.locale)
        current.back().text += word.text;
      else
        current.push_back(std::move(word));
    }
  }
  trimLineEnd(&broken.back());
  return broken;
}

// `text` with every line wider than `room` broken at blanks (each part in
// its own font); null when no line is too wide.
XmString wrappedToWidth(XmString text, XmRenderTable fonts, int room) {
  std::vector<PartLine> lines;
  if (fonts == nullptr || room <= 0 || !linesOf(text, &lines)) return nullptr;
  std::vector<PartLine> shown;
  bool wrapped = false;
  for (const PartLine& line : lines) {
    if (widthOf(line, fonts) <= room) {
      shown.push_back(line);
      continue;
    }
    wrapped = true;
    for (PartLine& part : brokenLine(line, fonts, room)) shown.push_back(std::move(part));
  }
  if (!wrapped) return nullptr;
  XmString made = nullptr;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i > 0) {
      XmString separator = XmStringSeparatorCreate();
      made = made != nullptr ? XmStringConcatAndFree(made, separator) : separator;
    }
    made = appendedLine(made, shown[i]);
  }
  return made;
}

// The widest line the window shows on the screen without scrolling across:
// the screen less the window manager's frame, the scrolled area's margins,
// a scroll bar and the label's own margins.
int lineRoom(Screen* screen) {
  return WidthOfScreen(screen) - kScreenRoomWidth - kScrollerMargins - kScrollBarRoom -
         kLabelMargins;
}

// Shows `text` in the label, its too wide lines broken to fit the screen.
void setWrappedLabel(Widget label, XmString text) {
  if (label == nullptr || text == nullptr) return;
  XmRenderTable fonts = nullptr;
  XtVaGetValues(label, XmNrenderTable, &fonts, nullptr);
  XmString wrapped = wrappedToWidth(text, fonts, lineRoom(XtScreen(label)));
  setLabel(label, wrapped != nullptr ? wrapped : text);
  if (wrapped != nullptr) XmStringFree(wrapped);
}

// Moves the window where it overhangs the screen back inside it.
void keepOnScreen(Widget shell) {
  if (shell == nullptr) return;
  Position x = 0, y = 0;
  Dimension width = 0, height = 0;
  XtVaGetValues(shell, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  Screen* screen = XtScreen(shell);
  const int inX = std::max(0, std::min<int>(x, WidthOfScreen(screen) - width));
  const int inY = std::max(0, std::min<int>(y, HeightOfScreen(screen) - height));
  if (inX != x || inY != y)
    XtVaSetValues(shell, XmNx, static_cast<Position>(inX), XmNy, static_cast<Position>(inY),
                  nullptr);
}

// Places and maps the built window once its texts are in: its first expose
// draws it whole, at the size it keeps.
void showInformationWindow(ViewRecord* view) {
  qmVw_ContainerFinish(nullptr, informationForm, view);
  if (view->shell != nullptr && XtIsRealized(view->shell)) {
    Display* display = XtDisplay(view->shell);
    XDefineCursor(display, XtWindow(view->shell), XCreateFontCursor(display, XC_right_ptr));
  }
}

// Shows the caller's default (code 2 the second answer, 4 the cancel
// button, else the first) as the default button when `shown`, else none;
// the button that then takes the keyboard, null without one.
Widget markDefaultButton(ViewRecord* view, int defaultCode, bool shown) {
  const int chosen = !shown ? -1 : defaultCode == 2 ? 1 : defaultCode == 4 ? 2 : 0;
  for (int i = 0; i < 3; ++i)
    if (Widget button = view->buttons[i].widget)
      XtVaSetValues(button, XmNshowAsDefault, static_cast<Dimension>(i == chosen ? 1 : 0),
                    nullptr);
  return chosen < 0 ? nullptr : view->buttons[chosen].widget;
}

// Gives the default button the keyboard from the question's wait, after
// the wait put it on the first button of the window.
XtIntervalId defaultTraversal = 0;
void traverseToDefault(XtPointer button, XtIntervalId*) {
  defaultTraversal = 0;
  XmProcessTraversal(static_cast<Widget>(button), XmTRAVERSE_CURRENT);
}

void buildQuestionWindow(Widget parent, XmString question, const char* text) {
  ViewRecord* view = questionView;
  view->modal = 1;
  Widget form = qmVw_ContainerInit(parent, qm_LangTrans("Frage"), view, kContainerDialog);
  questionLabel = qmVw_CreateXmLabel(form, question, 0, 0, text);
  XtVaSetValues(questionLabel, XmNbottomAttachment, XmATTACH_NONE, nullptr);
  view->buttonMask = kButtonOk | kButtonApply | kButtonCancel | kButtonInfo;
  view->buttons[0] = {nullptr, AnswerYes_CB, "Sie entscheiden sich in dieser Auswahl positiv.",
                      nullptr, nullptr};
  view->buttons[1] = {nullptr, AnswerNo_CB, "Sie entscheiden sich in dieser Auswahl negativ.",
                      nullptr, nullptr};
  view->buttons[2] = {nullptr, AnswerCancel_CB,
                      "Sie brechen diese Abfrage ohne eine weiterführende Entscheidung ab.",
                      nullptr, nullptr};
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (buttons != nullptr)
    XtVaSetValues(buttons, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, questionLabel,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
  _qmVw_AddProcToShellbutton(view->shell, "WM_DELETE_WINDOW", closeAnswers, view);
  qmVw_ContainerFinish(nullptr, form, view);
}

// Return in the one-line editor accepts the text as "Übernehmen" does: the
// field is the editor's only input, and a typed point is taken at once.
void acceptOnReturn(Widget, XtPointer view, XtPointer callData) {
  auto* editor = static_cast<ViewRecord*>(view);
  const auto* call = static_cast<XmAnyCallbackStruct*>(callData);
  Widget ok = editor != nullptr ? editor->buttons[0].widget : nullptr;
  if (ok == nullptr || !XtIsSensitive(ok) || call == nullptr || call->event == nullptr) return;
  XtCallActionProc(ok, "ArmAndActivate", call->event, nullptr, 0);
}

void buildEditor(Widget parent, ViewRecord* view, bool multiLine) {
  view->modal = 1;
  Widget form = qmVw_ContainerInit(parent, qm_LangTrans("Anzeige"), view, kContainerDialog);
  Widget editor = qmVw_CreateTextfield(view, form, 1, "", multiLine ? "M" : "A", "", 0, 0,
                                       kEditorWidthColumns, multiLine ? kEditorLines : 1, "");
  qmVw_AddItem(&view, "qm_TextEditorDefault");
  view->callerWidget = editor;
  Widget attached = multiLine && editor != nullptr ? XtParent(editor) : editor;
  if (attached != nullptr)
    XtVaSetValues(attached, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, nullptr);
  view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  view->buttons[0] = {nullptr, TextEditorAccept_CB, "Übernehmen", "Übernehmen", nullptr};
  view->buttons[2] = {nullptr, TextEditorCancel_CB, "Abbrechen", nullptr, nullptr};
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (buttons != nullptr && attached != nullptr)
    XtVaSetValues(buttons, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, attached,
                  XmNbottomAttachment, XmATTACH_FORM, nullptr);
  if (!multiLine && editor != nullptr)
    XtAddCallback(editor, XmNactivateCallback, acceptOnReturn, view);
  _qmVw_AddProcToShellbutton(view->shell, "WM_DELETE_WINDOW", closeEditor, view);
  qmVw_ContainerFinish(nullptr, form, view);
}

// Keys typed into the window that opened an editor belong to the editor
// while it waits: the window manager gives it the keyboard focus only some
// time after it is shown, and a typed point's first key opened it. For as
// long as the scope lasts, key events of the opening window's shell are
// handed to the editor's field as if typed there.
class KeysToEditor {
 public:
  KeysToEditor(Widget source, Widget editor)
      : display_(editor != nullptr ? XtDisplay(editor) : nullptr),
        source_(shellWindowOf(source)),
        editor_(editor),
        outer_(active_) {
    if (display_ == nullptr || source_ == nullptr || source_ == qm_FindShellOfWidget(editor))
      return;
    active_ = this;
    previous_[0] = XtSetEventDispatcher(display_, KeyPress, dispatch);
    previous_[1] = XtSetEventDispatcher(display_, KeyRelease, dispatch);
  }
  ~KeysToEditor() {
    if (active_ != this) return;
    XtSetEventDispatcher(display_, KeyPress, previous_[0]);
    XtSetEventDispatcher(display_, KeyRelease, previous_[1]);
    active_ = outer_;
  }
  KeysToEditor(const KeysToEditor&) = delete;
  KeysToEditor& operator=(const KeysToEditor&) = delete;

 private:
  static Boolean dispatch(XEvent* event) {
    KeysToEditor* self = active_;
    const XtEventDispatchProc previous = self->previous_[event->type == KeyPress ? 0 : 1];
    Widget target = XtWindowToWidget(event->xany.display, event->xany.window);
    if (target != nullptr && XtIsRealized(self->editor_) &&
        qm_FindShellOfWidget(target) == self->source_) {
      // Straight to the field: the box's own keyboard focus may still
      // stand on one of its buttons, where a space would press it.
      event->xkey.window = XtWindow(self->editor_);
      event->xkey.subwindow = None;
      return XtDispatchEventToWidget(self->editor_, event);
    }
    return previous != nullptr ? previous(event) : False;
  }

  static inline KeysToEditor* active_ = nullptr;
  Display* display_;
  Widget source_;
  Widget editor_;
  KeysToEditor* outer_;
  XtEventDispatchProc previous_[2] = {};
};

// The editor's accepted text without trailing newlines, back in the stored
// character set; false (message, editor kept) when longer than the buffer
// takes.
bool acceptEditedText(Widget parent, const char* edited, char* buffer) {
  std::string text = qm_field::orEmpty(edited);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  char* stored = convert2ascii(text.c_str());
  const std::string result = stored != nullptr ? stored : text;
  if (result.size() > kEditorTextLimit) {
    qmVw_dispLabel(parent, qm_LangTrans("Eingabe"),
                   _gtprintf(qm_LangTrans(kEditorTooLong), static_cast<int>(kEditorTextLimit)), 1,
                   0);
    return false;
  }
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return true;
}

}  // namespace

int InfoWindowOk_CB(Widget, ViewRecord* view, XtPointer) {
  if (view == nullptr) return 0;
  view->answer = 1;
  // A modal window returns the focus once its wait has ended.
  if (view == informationView && view->modal == 0) {
    returnFocus(informationFocusReturn, nullptr);
    informationFocusReturn = None;
  }
  return 0;
}

int AnswerYes_CB(Widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) view->answer = 1;
  return 0;
}

int AnswerNo_CB(Widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) view->answer = 2;
  return 0;
}

int AnswerCancel_CB(Widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) view->answer = 3;
  return 0;
}

int qmVw_DisplayXmStringInformation(Widget parent, const char* title, const char* heading,
                                    XmString text, int unused, int modal) {
  InformationWindowCall& call = lastInformationCall;
  call.title = textOf(title);
  call.heading = textOf(heading);
  if (call.text != nullptr) XmStringFree(call.text);
  call.text = text != nullptr ? XmStringCopy(text) : nullptr;
  call.unused = unused;
  call.modal = modal;
  ++call.calls;
  // What the user is told goes to the trace, shown or not.
  traceCall(call, text);

  if (!informationWindowsAvailable()) return 0;
  // A modal window answered by the queue is not shown.
  int queued = 0;
  if (modal != 0 && qm_TakeQueuedAnswer(&queued)) {
    if (informationView != nullptr) informationView->answer = static_cast<short>(queued);
    return 0;
  }
  const bool first = informationView == nullptr;
  if (first && !qm_AllocCBMemory(&informationView, nullptr, "qmVw_DisplayXmStringInformation"))
    return 0;
  XmString headingText = nullptr;
  qm_XmString(&headingText, textOf(heading).c_str(), qm_GetHugeFont());
  ViewRecord* view = informationView;
  if (const Window active = qmVw_WorkingWindow(); active != None)
    informationFocusReturn = active;
  if (first) buildInformationWindow(parent, title, modal);
  view->modal = modal != 0 ? 1 : 0;
  if (view->shell != nullptr) qmVw_SetWindowTitle(view->shell, textOf(title).c_str());
  takeCurrentFonts(view);
  // A call without a heading shows none, not the one of an earlier call.
  setWrappedLabel(informationHeading, headingText);
  setWrappedLabel(informationText, text);
  XmStringFree(headingText);
  if (qm_getQueryAlarmstatus(parent) != 0) {
    setWindowColours(informationHeading, qmVw_WarningForegroundColor(), qmVw_WarningBackgroundColor());
    setWindowColours(informationText, qmVw_WarningForegroundColor(), qmVw_WarningBackgroundColor());
  } else {
    setWindowColours(informationHeading, "black", "grey85");
    setWindowColours(informationText, "black", "grey90");
  }
  fitInformationToScreen();
  if (first) showInformationWindow(view);
  standAbove(view->shell, ownerWindow(informationFocusReturn, parent));
  keepOnScreen(view->shell);
  if (view->shell != nullptr) XmUpdateDisplay(view->shell);
  qmVw_RaiseView(parent, view, nullptr);
  if (view->modal == 0) {
    // A window without a wait holds the keyboard until its OK returns it.
    takeFocus(view->shell);
    return 0;
  }
  returnFocus(informationFocusReturn, parent);
  informationFocusReturn = None;
  return 0;
}

void qmVw_dispDialog(Widget parent, const char* heading, const char* text, int, int) {
  XmString body = XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(text)),
                                     qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(parent, qm_LangTrans("Info"), heading, body, 0, 1);
  XmStringFree(body);
}

void qmVw_dispLabel(Widget parent, const char* heading, const char* text, int show, int) {
  // The grid traversal passes show flag 0 with empty texts: nothing to show.
  if (show == 0 && (heading == nullptr || heading[0] == '\0') &&
      (text == nullptr || text[0] == '\0'))
    return;
  qmVw_dispDialog(parent, heading, text, 0, 0);
}

Widget qmVw_dispLabel_statisch(Widget parent, const char* heading, const char* text, int show) {
  if (messagePanel == nullptr) {
    if (parent == nullptr) return nullptr;
    messagePanel = XtVaCreateManagedWidget("display_frame", xmFrameWidgetClass, parent,
                                           XmNshadowThickness, 1, nullptr);
    Widget form = XtVaCreateManagedWidget("display_form", xmFormWidgetClass, messagePanel, nullptr);
    WidgetArgs args;
    args.renderTable().set(XmNlabelType, XmSTRING).set(XmNalignment, XmALIGNMENT_BEGINNING);
    messageLabel = XtCreateManagedWidget("display_label", xmLabelWidgetClass, form, args.list(),
                                         args.count());
  }
  if (show != 0) {
    XmString label = nullptr;
    const std::string head = textOf(heading) + "\n\n";
    label = XmStringCreateLtoR(const_cast<char*>(head.c_str()), qm_GetBigFont());
    const std::string body = "\n" + textOf(text) + "\n";
    label = XmStringConcatAndFree(
        label, XmStringCreateLtoR(const_cast<char*>(body.c_str()), qm_GetNormalFont()));
    setLabel(messageLabel, label);
    XmStringFree(label);
    if (XtIsRealized(messagePanel)) XMapRaised(XtDisplay(messagePanel), XtWindow(messagePanel));
  } else if (XtIsRealized(messagePanel)) {
    XUnmapWindow(XtDisplay(messagePanel), XtWindow(messagePanel));
  }
  return messagePanel;
}

bool qmVw_AskForBool(Widget parent, const char* question, const char* firstLabel,
                     const char* secondLabel, const char* text, int defaultCode,
                     unsigned char* answer, bool returnGivesDefault) {
  QuestionWindowCall& call = lastQuestionCall;
  call.question = textOf(question);
  call.firstLabel = textOf(firstLabel);
  call.secondLabel = textOf(secondLabel);
  call.text = textOf(text);
  call.unused = defaultCode;
  ++call.calls;

  unsigned char ignored = 0;
  if (answer == nullptr) answer = &ignored;
  int queued = 0;
  if (qm_TakeQueuedAnswer(&queued)) {
    *answer = queued == -1 ? 1 : 0;
    return queued == -1 || queued == 0;
  }
  if (!informationWindowsAvailable()) {
    ctrace(1, ("qmVw_AskForBool: " + call.question).c_str());
    *answer = 0;
    return false;
  }
  const bool first = questionView == nullptr;
  if (first && !qm_AllocCBMemory(&questionView, nullptr, "qmVw_AskForBool")) return false;
  const Window active = qmVw_WorkingWindow();
  XmString questionText = XmStringCreateLtoR(const_cast<char*>(call.question.c_str()),
                                             qm_GetBoldFont());
  ViewRecord* view = questionView;
  if (first) buildQuestionWindow(parent, questionText, text);
  standAbove(view->shell, ownerWindow(active, parent));
  if (view->shell != nullptr && XtIsRealized(view->shell)) {
    XMapRaised(XtDisplay(view->shell), XtWindow(view->shell));
    qmVw_WaitUntilMapped(view->shell);
  }
  setLabel(questionLabel, questionText);
  XmStringFree(questionText);
  if (qm_getQueryAlarmstatus(parent) != 0) {
    setWindowColours(questionLabel, qmVw_WarningForegroundColor(), qmVw_WarningBackgroundColor());
  } else {
    setWindowColours(questionLabel, "black", "grey85");
  }
  const char* labels[2] = {firstLabel, secondLabel};
  for (int i = 0; i < 2; ++i) {
    XmString label = XmStringCreateLtoR(const_cast<char*>(textOf(labels[i]).c_str()),
                                        qm_GetNormalFont());
    setLabel(view->buttons[i].widget, label);
    XmStringFree(label);
  }
  view->buttons[3].infoText = text != nullptr && text[0] != '\0' ? text : nullptr;
  if (Widget button = markDefaultButton(view, defaultCode, returnGivesDefault))
    defaultTraversal =
        XtAppAddTimeOut(XtWidgetToApplicationContext(button), 0, traverseToDefault, button);
  qmVw_RaiseView(parent, view, nullptr);
  // A queued answer ends the wait before the traversal.
  if (defaultTraversal != 0) XtRemoveTimeOut(defaultTraversal);
  defaultTraversal = 0;
  view->buttons[3].infoText = nullptr;
  bool chosen = false;
  switch (view->answer) {
    case 1: *answer = 1; chosen = true; break;
    case 2: *answer = 0; chosen = true; break;
    case 3: *answer = 0; break;
    // A queued answer taken by the raise: -1 first, 0 second, else cancelled.
    case kAnswerChosen: *answer = 1; chosen = true; break;
    case kAnswerCancelled: *answer = 0; chosen = true; break;
    case kAnswerClosed: *answer = 0; break;
    default: break;
  }
  returnFocus(active, parent);
  return chosen;
}

Window qmVw_WorkingWindow() {
  const Window focused = qm_FocusedShellWindow(nullptr);
  if (focused != None && !isStandardWindow(focused)) lastWorkingWindow = focused;
  return isShown(lastWorkingWindow) ? lastWorkingWindow : None;
}

void qm_QueueTextAnswer(const char* text) { queuedTexts().push_back(textOf(text)); }

bool qm_TakeQueuedTextAnswer(std::string* text) {
  if (queuedTexts().empty()) return false;
  if (text != nullptr) *text = queuedTexts().front();
  queuedTexts().pop_front();
  return true;
}

int qm_TextEditorDefault(Widget parent, unsigned char multiLine, const char* title, char* buffer,
                         int, const char* infoText) {
  if (buffer == nullptr) return 0;
  int queued = 0;
  if (qm_TakeQueuedAnswer(&queued)) {
    if (queued != kAnswerChosen) return 0;
    std::string text = buffer;
    qm_TakeQueuedTextAnswer(&text);
    return acceptEditedText(parent, text.c_str(), buffer) ? -1 : 0;
  }
  if (!informationWindowsAvailable()) return 0;
  ViewRecord*& view = editorViews[multiLine != 0 ? 1 : 0];
  const bool first = view == nullptr;
  if (first && !qm_AllocCBMemory(&view, nullptr, "qm_TextEditorDefault")) return 0;
  if (first) buildEditor(parent, view, multiLine != 0);
  Widget editor = view->callerWidget;
  std::string work = buffer;
  work.resize(std::max<std::size_t>(work.size() * 2 + 1, 32000), '\0');
  convertfromascii(work.data());
  if (editor != nullptr) {
    if (XmIsTextField(editor)) {
      XmTextFieldSetString(editor, work.data());
      XmTextFieldSetInsertionPosition(editor, XmTextFieldGetLastPosition(editor));
    } else {
      XmTextSetString(editor, work.data());
    }
  }
  if (view->shell != nullptr) qmVw_SetWindowTitle(view->shell, textOf(title).c_str());
  view->buttons[3].infoText = infoText != nullptr && infoText[0] != '\0' ? infoText : nullptr;
  const KeysToEditor typedAhead(parent, editor);
  for (;;) {
    XtFree(view->exchangeText);
    view->exchangeText = nullptr;
    qmVw_RaiseView(parent, view, nullptr);
    if (view->answer != kAnswerChosen) break;
    if (acceptEditedText(parent, view->exchangeText, buffer)) break;
  }
  XtFree(view->exchangeText);
  view->exchangeText = nullptr;
  view->buttons[3].infoText = nullptr;
  return view->answer == kAnswerChosen ? -1 : 0;
}

int qm_TextEditorUnescaped(Widget parent, const char* title, char* buffer,
                           const char* infoText) {
  if (qm_TextEditorDefault(parent, 0, title, buffer, 0, infoText) != -1) return 0;
  convertfromascii(buffer);
  return -1;
}

ViewRecord* qmVw_InformationWindowView() { return informationView; }
ViewRecord* qmVw_QuestionWindowView() { return questionView; }
ViewRecord* qmVw_TextEditorView(bool multiLine) { return editorViews[multiLine ? 1 : 0]; }

const InformationWindowCall& qmVw_LastInformationWindowCall() { return lastInformationCall; }
const QuestionWindowCall& qmVw_LastQuestionWindowCall() { return lastQuestionCall; }
