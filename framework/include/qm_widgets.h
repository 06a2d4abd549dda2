// Small widget functions of the form toolkit: argument lists, form
// attachments and layouts, sensitivity, labels, tool tips and the flying
// tip, the waiting cursor, waiting for windows and events, closing views
// into restore buttons, and value tests on fields.
#pragma once

#include <X11/Intrinsic.h>

#include <vector>

struct ViewRecord;
struct ViewField;
typedef union __XmStringRec* XmString;

// --- Argument lists ------------------------------------------------------------

enum class FormSide { left, right, top, bottom };

// The creation or value arguments of one widget, in the order set.
class WidgetArgs {
 public:
  // Any value XtSetArg takes (numbers, pointers, widgets).
  template <typename Value>
  WidgetArgs& set(const char* name, Value value) {
    Arg arg;
    XtSetArg(arg, const_cast<String>(name), value);
    args_.push_back(arg);
    return *this;
  }
  // That side of the widget attached to the form, to the other widget, or
  // to the other widget's same side.
  WidgetArgs& toForm(FormSide side);
  WidgetArgs& toWidget(FormSide side, Widget other);
  WidgetArgs& toOpposite(FormSide side, Widget other);
  WidgetArgs& offset(FormSide side, int value);
  // The program's render table, when there is one.
  WidgetArgs& renderTable();

  ArgList list() { return args_.data(); }
  Cardinal count() const { return static_cast<Cardinal>(args_.size()); }

 private:
  std::vector<Arg> args_;
};

// The widget the last field creator or container made, for the builder to
// lay out.
extern Widget LastWidget;

// --- Form attachments of one widget -----------------------------------------
// A null widget where a check is named is traced (level 1, translated) and
// nothing is changed.

// That side attached to the form (checked).
void qmVw_Align2TopForm(Widget widget);
void qmVw_Align2BottomForm(Widget widget);
void qmVw_Align2LeftForm(Widget widget);
void qmVw_Align2RightForm(Widget widget);
// That side attached to nothing (no check).
void qmVw_Align2TopNone(Widget widget);
void qmVw_Align2BottomNone(Widget widget);
void qmVw_Align2LeftNone(Widget widget);
void qmVw_Align2RightNone(Widget widget);
// That side's offset (no check).
void qmVw_TopOffset(Widget widget, short offset);
void qmVw_BottomOffset(Widget widget, short offset);
void qmVw_LeftOffset(Widget widget, short offset);
void qmVw_RightOffset(Widget widget, short offset);
// The widget's left side on the other's left side.
void qmVw_Align2LeftOppositeWidget(Widget widget, Widget other);
// The upper widget's bottom on the lower widget; the lower one's top free.
void qmVw_Align2LowerWidget(Widget upper, Widget lower, short offset);
// The lower widget's top on the upper widget; the upper one's bottom free.
void qmVw_Align2TopWidget(Widget lower, Widget upper, short offset);
// The right widget's left side on the left widget; the left one's right
// side free.
void qmVw_Align2LeftWidget(Widget right, Widget left, short offset);

// --- Layouts of two or three widgets in one form ----------------------------
// Every side not named is attached to the form; the named widgets keep their
// size, the remaining one stretches. Null arguments are traced in argument
// order (level 1) and nothing is changed.

void qmSl_Attach2Widgets2FormHorizontal_FixSize2LeftWidget(Widget form, Widget left, Widget right);
void qmSl_Attach2Widgets2FormHorizontal_FixSize2RightWidget(Widget form, Widget left, Widget right);
void qmSl_Attach3Widgets2FormHorizontal_FixSize2LeftWidgets(Widget form, Widget left,
                                                            Widget middle, Widget right);
void qmSl_Attach2Widgets2FormVertical_FixSize2UpperWidget(Widget form, Widget upper, Widget lower);
void qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(Widget form, Widget upper, Widget lower);
void qmSl_Attach3Widgets_FixSize2TopAndMiddleWidgets(Widget form, Widget top, Widget middle,
                                                     Widget lower);
void qmSl_Attach3Widgets_FixSize2TopAndLowerWidgets(Widget form, Widget top, Widget middle,
                                                    Widget lower);

// --- Sensitivity --------------------------------------------------------------

// Sensitive on or off; a null widget is ignored.
void qmVw_ActivateWidget(Widget widget);
void qmVw_DeactivateWidget(Widget widget);
// The same for the field's main widget, selection button and label.
void qmVw_ActivateVf(ViewField* field);
void qmVw_DeactivateVf(ViewField* field);
// The widget's sensitive state (false for null).
bool qmVw_isWidgetActive(Widget widget);

// --- Widgets, titles and colours -------------------------------------------

// A managed label "qum_label" showing the text (line breaks at newlines) in
// the label font; also LastWidget.
Widget qmVw_CreateLabel_INT(Widget parent, const char* text);
// A managed row-column "mainrc" (spacing 2) in the orientation with the
// program's visual, depth and colormap; also LastWidget.
Widget qmVw_RowColumn(Widget parent, unsigned char orientation);
void qmVw_SetWindowTitle(Widget shell, const char* title);
// Foreground and background from colour names (fn_getcolor).
void qmVw_SetField2Color(Widget widget, int unused, const char* foreground,
                         const char* background);
// Shows the text in the unit label of a field of type letters "C".
void qmVw_ChangeTextfieldCurrency(ViewRecord* view, int unused, short fieldNumber,
                                  const char* text);

// --- Tool tips ------------------------------------------------------------------

// The first call switches tool tips on for the application (shown after
// 4000 ms for 8500 ms). A non-empty text becomes the widget's tip, wrapped
// at 40 columns in the tiny font; an empty one keeps the earlier tip. The
// two numbers play no part.
void AddTip2Widget(Widget widget, const char* text, int unused1, int unused2);
// The tip AddTip2Widget gives a widget, for its creation arguments (tool
// tips switched on as there); null for an empty text. The caller frees it.
XmString qmVw_CreateTipString(const char* text);
// The field's flying tip (made in the parent on first use): heading and
// text, shown and raised with `show`, else hidden. Returns its frame (null
// before it was made).
Widget qmVw_FlyingTip(ViewField* field, Widget parent, const char* heading, const char* text,
                      int show);

// --- Waiting and events -------------------------------------------------------

// Adds the event handler to the widget and every widget below it; gadgets,
// which take no event handlers, are skipped.
void qmVw_AddEventHandlerToTree(Widget root, EventMask mask, XtEventHandler handler,
                                XtPointer data);
// The outermost widget below the widget's shell (the widget itself when its
// parent is a shell or it has none).
Widget qmVw_OutermostForm(Widget widget);

// The watch cursor (on) or the pointer on the widget, its ancestors with a
// window, the top level, the main form and the drawing area.
void qm_WaitingCursor(Widget widget, bool on);
// The same on the widget's own window only.
void _setWaitingCursor(Widget widget, bool on);
// qm_WaitingCursor on for the scope's life; with `when` false it does
// nothing.
class WaitingCursorScope {
 public:
  explicit WaitingCursorScope(Widget widget, bool when = true) : widget_(widget), on_(when) {
    if (on_) qm_WaitingCursor(widget_, true);
  }
  ~WaitingCursorScope() {
    if (on_) qm_WaitingCursor(widget_, false);
  }
  WaitingCursorScope(const WaitingCursorScope&) = delete;
  WaitingCursorScope& operator=(const WaitingCursorScope&) = delete;

 private:
  Widget widget_;
  bool on_;
};
// Removes every pending event of the type for the window, leaving the last
// one removed in *event.
void qm_PurgeRedundantEvents(Display* display, Window window, int type, XEvent* event);
// Updates the display and dispatches every pending event; 0.
int qmVw_WaitUntilDisplayUpdated(Widget widget);
// Dispatches events until the widget's shell is viewable (or, for a shell
// below the top level, the top level is not), then updates the display.
void qmVw_WaitUntilMapped(Widget widget);
// Dispatches events until the widget's shell is no longer viewable.
void qmVw_WaitUntilUnmapped(Widget widget);
// True when the pointer lies inside the widget's rectangle (16 pixels of
// tolerance above it), relative to the top-level window.
bool qmVw_CursorOverShell(Widget widget);

// --- Views and shells ---------------------------------------------------------

// Closes the view (client data): a kept-size container leaves a restore
// button in the main form's restore strip; the shell is unmapped,
// modal_response becomes 27 and the view is marked unmapped.
void UnmapWidget_CB(Widget widget, XtPointer view, XtPointer callData);
// Unmaps and destroys *shell when set, then clears it.
void qmVw_DestroyShell(Widget* shell);
// Remembers and returns the widget with the keyboard focus in the widget's
// hierarchy; null for a view without a shell.
Widget qmVw_PushFocusWidget(Widget widget, ViewRecord* view, XtPointer callData);
// The widget qmVw_PushFocusWidget remembered for the view, or null.
Widget qmVw_RememberedFocusWidget(const ViewRecord* view);
// Forgets the widget remembered for the view (the view is being freed).
void qmVw_ForgetFocusWidget(const ViewRecord* view);
// The nearest shell at or above the widget, or null.
Widget qm_FindShellOfWidget(Widget widget);
// Sets the field's traversal target.
void qmVw_AddTraversal(int unused, ViewRecord* view, short fieldNumber, Widget target);
// Cancel routine of the text editor window: empty text result, answer 0.
int TextEditorCancel_CB(Widget widget, ViewRecord* view, XtPointer callData);
// Accept routine of the text editor window: the text of the editor (the
// view's caller widget) becomes the exchange text, answer -1.
int TextEditorAccept_CB(Widget widget, ViewRecord* view, XtPointer callData);

// --- Values -------------------------------------------------------------------

// True when the text counts as empty for the data-type letter.
bool qmVw_isValueEmpty(Widget unused1, ViewRecord* unused2, char type, const char* text);
// 1 after pointing list[0 .. *count-1] at the allowed values of an enum or
// set column of the metadata db (the values stay owned by db; the list must
// hold kColumnOptionSlots entries); 0 for a table or column number below 1
// or a column without allowed values.
int qm_getAllowedItems(int unused, short table, short column, char** list, int* count);
// True when the longest allowed value of the field's bound column is longer
// than *length, which then becomes that length times 20.
bool qm_getMaxFieldAllowItemLength(ViewRecord* view, short fieldNumber, int* length);
// Appends a choice (label copy, callback, value pointer as given, help copy)
// to the open field's toggle or radio list of up to 4096 choices; a null
// label writes an all-null end entry without advancing the list.
void qmVw_AddToToggleItem(ViewRecord* view, const char* label, XtCallbackProc callback,
                          const char* value, const char* help);
void qmVw_AddToRadioItem(ViewRecord* view, const char* label, XtCallbackProc callback,
                         const char* value, const char* help);

// --- Other --------------------------------------------------------------------

// The query alarm status, cleared by reading it.
int qm_getQueryAlarmstatus(Widget unused);
void qm_setQueryAlarmstatus(int unused, int status);
// Installs the handler for SIGALRM and starts a one-shot real-time timer.
void qm_ExecuteTimer(int unused, void (*handler)(int), long seconds, long microseconds);
// Tells the user that there are no data to work on.
void qmVw_NoDataAvailableMsg(Widget widget);
// Reads the whole file into a new zeroed block of its length plus 32 bytes
// (*text; the caller frees it with free); true when all was read.
bool qm_LoadFile2String(const char* path, char** text);
// Prints one word naming the widget class ("Unbekannt" for others).
void qm_ShowWidgetClass(WidgetClass widgetClass);
// Does nothing (the widget plays no part).
void wm_nodecorations(Widget widget);

// The modal text editor window on `text` (at least 1,025 bytes; one line
// when multiLine is 0): -1 when the user accepted (the buffer holds the
// edited text without trailing newlines; a text of more than 1,024
// characters is refused with a message, the editor kept open), 0 when
// cancelled (the buffer unchanged) or without windows. A queued answer
// (qm_answers.h) is taken instead of asking: 0 cancels, -1 accepts the
// text queued by qm_QueueTextAnswer (qm_windows.h; none: the buffer as it
// is).
int qm_TextEditorDefault(Widget parent, unsigned char multiLine, const char* title, char* text,
                         int unused, const char* information);
// The one-line qm_TextEditorDefault for a text read as a number: on -1 the
// buffer holds the text as typed (its "," not escaped, convertfromascii),
// so that a decimal comma reaches the evaluator; 0 as there.
int qm_TextEditorUnescaped(Widget parent, const char* title, char* text, const char* information);
