// Small functions of the form toolkit around fields and widgets:
// sensitivity, labels and row-columns, colours, value tests, allowed values
// of enum columns, toggle and radio choices, timers and file loading.
#include "qm_colour_functions.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/CascadeB.h>
#include <Xm/Command.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/DrawnB.h>
#include <Xm/FileSB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MainW.h>
#include <Xm/MenuShell.h>
#include <Xm/MessageB.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Scale.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/SelectioB.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <sys/time.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Collects helpers that act on single widgets and fields: they switch sensitivity, create labels
// and row-columns, set colours, test values and gather choices. Fields are reached by number
// through fieldAt, which turns a missing view or a number out of range into null, and the caller
// then gives up quietly. LastWidget holds the widget made last by either creating function here,
// so the next creation overwrites it. The rest stands alone, such as a one-shot alarm timer, a
// status cleared by reading and a file loader.
Widget LastWidget = nullptr;

namespace {

constexpr int kChoiceWords = 4;  // label, callback, value, help
constexpr int kMaxChoices = 4096;
constexpr int kFileSlack = 32;   // zeroed bytes past a loaded file

int queryAlarmStatus = 0;

ViewField* fieldAt(ViewRecord* view, short number) {
  if (view == nullptr || number < 0 || number >= kMaxViewFields) return nullptr;
  return view->fields[number];
}

// Looks in the global db tables, not in a view's own copies. Table numbers start at 1 and columns
// at 0; either one outside its array gives null.
const ColumnRecord* columnAt(short table, short column) {
  if (table < 1 || table >= kTableSlots || column < 0 || column >= kColumnSlots) return nullptr;
  const TableRecord* record = db[table];
  return record != nullptr ? record->columns[column] : nullptr;
}

void setSensitive(Widget widget, bool on) {
  if (widget != nullptr) XtSetSensitive(widget, on ? True : False);
}

// Button and label follow the widget, so the field is greyed out as a whole; parts it does not
// have are null and are skipped.
void setFieldSensitive(ViewField* field, bool on) {
  if (field == nullptr) return;
  setSensitive(field->widget, on);
  setSensitive(field->selectionButton, on);
  setSensitive(field->label, on);
}

char* copyOf(const char* text) { return text != nullptr ? XtNewString(text) : nullptr; }

// Appends one choice to the field opened last; a null label closes the list. Label and help are
// copied into Xt memory and freed with the field, while value is only borrowed and must live as
// long as the list.
void addChoice(ViewRecord* view, const char* label, XtCallbackProc callback, const char* value,
               const char* help) {
  ViewField* field = view != nullptr ? fieldAt(view, view->lastFieldIndex) : nullptr;
  if (field == nullptr) return;
  if (field->optionList == nullptr) {
    // One spare entry so that the end entry always fits behind a full list.
    field->optionList = reinterpret_cast<char**>(
        XtCalloc((kMaxChoices + 1) * kChoiceWords, sizeof(char*)));
    field->optionWords = 0;
    if (field->optionList == nullptr) {
      ctrace(2, qm_LangTrans("Speicherfehler"));
      return;
    }
  }
  char** entry = field->optionList + field->optionWords;
  // The end entry does not move optionWords, so a later choice overwrites it and the list can be
  // closed again. It is handled before the limit check because it may stand behind a full list:
  // with optionWords at 4096 * 4 = 16384 it fills words 16384 to 16387, the last of the 16388
  // allocated.
  if (label == nullptr) {
    for (int word = 0; word < kChoiceWords; ++word) entry[word] = nullptr;
    return;
  }
  if (field->optionWords >= kMaxChoices * kChoiceWords) return;
  entry[0] = copyOf(label);
  entry[1] = reinterpret_cast<char*>(callback);
  entry[2] = const_cast<char*>(value);
  entry[3] = copyOf(help);
  field->optionWords += kChoiceWords;
}

struct ClassWord {
  WidgetClass* widgetClass;
  const char* word;
};

// Addresses of the class pointers: they are set when the library loads.
const ClassWord kClassWords[] = {
    {&xmArrowButtonWidgetClass, "Arrow"},
    {&xmBulletinBoardWidgetClass, "Bulletin"},
    {&xmCascadeButtonWidgetClass, "Cascade"},
    {&xmCommandWidgetClass, "Command"},
    {&xmDialogShellWidgetClass, "DialogShell"},
    {&xmDrawingAreaWidgetClass, "DrawingArea"},
    {&xmDrawnButtonWidgetClass, "DrawnButton"},
    {&xmFileSelectionBoxWidgetClass, "FileSelection"},
    {&xmFormWidgetClass, "Form"},
    {&xmFrameWidgetClass, "Frame"},
    {&xmLabelWidgetClass, "Label"},
    {&xmListWidgetClass, "List"},
    {&xmMainWindowWidgetClass, "MainWindow"},
    {&xmManagerWidgetClass, "Manager"},
    {&xmMenuShellWidgetClass, "Menu"},
    {&xmMessageBoxWidgetClass, "Message"},
    {&xmPanedWindowWidgetClass, "Paned"},
    {&xmPrimitiveWidgetClass, "Primitive"},
    {&xmPushButtonWidgetClass, "PushButton"},
    {&xmRowColumnWidgetClass, "RowColumn"},
    {&xmScaleWidgetClass, "Scale"},
    {&xmScrollBarWidgetClass, "Scrollbar"},
    {&xmScrolledWindowWidgetClass, "ScrolledWindow"},
    {&xmSelectionBoxWidgetClass, "SAelectionBox"},
    {&xmSeparatorWidgetClass, "Separator"},
    {&xmTextFieldWidgetClass, "TextField"},
    {&xmTextWidgetClass, "Text"},
    {&xmToggleButtonWidgetClass, "Toggle"},
};

}  // namespace

// --- Sensitivity ---------------------------------------------------------------

void qmVw_ActivateWidget(Widget widget) { setSensitive(widget, true); }

void qmVw_DeactivateWidget(Widget widget) { setSensitive(widget, false); }

void qmVw_ActivateVf(ViewField* field) { setFieldSensitive(field, true); }

void qmVw_DeactivateVf(ViewField* field) { setFieldSensitive(field, false); }

// XtIsSensitive also looks at the ancestors, so a widget that was not switched off itself still
// counts as inactive inside an insensitive parent.
bool qmVw_isWidgetActive(Widget widget) {
  return widget != nullptr && XtIsSensitive(widget) == True;
}

// --- Widgets, titles and colours ------------------------------------------------

Widget qmVw_CreateLabel_INT(Widget parent, const char* text) {
  if (parent == nullptr) return nullptr;
  XmString label = XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(text)),
                                      qm_GetLabelFont());
  LastWidget = XtVaCreateManagedWidget("qum_label", xmLabelWidgetClass, parent, XmNrenderTable,
                                       qmVw_RenderTable(), XmNlabelString, label, nullptr);
  // The widget keeps its own copy of the label, so the string made here has to be freed.
  XmStringFree(label);
  return LastWidget;
}

Widget qmVw_RowColumn(Widget parent, unsigned char orientation) {
  if (parent == nullptr) return nullptr;
  WidgetArgs args;
  args.set(XmNspacing, 2).set(XmNorientation, orientation);
  LastWidget =
      XtCreateManagedWidget("mainrc", xmRowColumnWidgetClass, parent, args.list(), args.count());
  return LastWidget;
}

void qmVw_SetWindowTitle(Widget shell, const char* title) {
  if (shell != nullptr && title != nullptr) XtVaSetValues(shell, XmNtitle, title, nullptr);
}

void qmVw_SetField2Color(Widget widget, int, const char* foreground, const char* background) {
  if (widget == nullptr) return;
  XtVaSetValues(widget, XmNforeground, static_cast<Pixel>(fn_getcolor(foreground)),
                XmNbackground, static_cast<Pixel>(fn_getcolor(background)), nullptr);
}

void qmVw_ChangeTextfieldCurrency(ViewRecord* view, int, short fieldNumber, const char* text) {
  const ViewField* field = fieldAt(view, fieldNumber);
  if (field == nullptr || field->unitLabel == nullptr) return;
  // The whole text is compared, so only a field whose type letters are exactly "C" gets the new
  // unit label; others stay unchanged without a message.
  if (std::strcmp(field->typeLetters, "C") != 0) return;
  XmString label = XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(text)),
                                      qm_GetLabelFont());
  XtVaSetValues(field->unitLabel, XmNlabelString, label, nullptr);
  XmStringFree(label);
}

// --- Values -------------------------------------------------------------------

bool qmVw_isValueEmpty(Widget, ViewRecord*, char type, const char* text) {
  const char* value = qm_field::orEmpty(text);
  // Each group of types has its own empty value. Numbers are empty when they read as zero, so
  // "0.00" and a blank text both count while "0.01" does not. Dates and times are compared with
  // their full zero text.
  switch (type) {
    case kTypeMoney:
    case kTypeNumber:
    case kTypePercent:
      return std::atof(value) == 0.0;
    case kTypeInteger:
      return std::atoi(value) == 0;
    case kTypeDate:
      return std::strcmp(value, "0000-00-00") == 0;
    case kTypeTime:
      return std::strcmp(value, "00:00:00") == 0;
    default:
      return value[0] == '\0';
  }
}

// Returns 1 with the allowed texts of an enum column, or 0 with both outputs untouched. The list
// receives the record's own pointers, which the caller must not free, and needs room for
// kColumnOptionSlots entries because no size is passed. Either output may be null; with a null
// list the call just gives the count.
int qm_getAllowedItems(int, short table, short column, char** list, int* count) {
  if (table < 1 || column < 1) return 0;
  const ColumnRecord* record = columnAt(table, column);
  if (record == nullptr || record->options == nullptr || record->options->count <= 0) return 0;
  const int allowed = std::min<int>(record->options->count, kColumnOptionSlots);
  if (list != nullptr) {
    for (int i = 0; i < allowed; ++i) list[i] = record->options->texts[i];
  }
  if (count != nullptr) *count = allowed;
  return 1;
}

// Tells whether an allowed text of the field's column is longer than *length, and only then
// changes *length. With a longest text of 12 characters and *length at 10 it becomes 12 * 20 =
// 240; with *length at 12 it stays and the result is false.
bool qm_getMaxFieldAllowItemLength(ViewRecord* view, short fieldNumber, int* length) {
  const ViewField* field = fieldAt(view, fieldNumber);
  if (field == nullptr || length == nullptr) return false;
  const ColumnRecord* record = columnAt(field->binding[kRoleValueTable][0],
                                        field->binding[kRoleValueColumn][0]);
  if (record == nullptr || record->options == nullptr) return false;
  int longest = 0;
  const int allowed = std::min<int>(record->options->count, kColumnOptionSlots);
  for (int i = 0; i < allowed; ++i) {
    const char* text = record->options->texts[i];
    if (text != nullptr) longest = std::max(longest, static_cast<int>(std::strlen(text)));
  }
  if (longest <= *length) return false;
  *length = longest * 20;
  return true;
}

void qmVw_AddToToggleItem(ViewRecord* view, const char* label, XtCallbackProc callback,
                          const char* value, const char* help) {
  addChoice(view, label, callback, value, help);
}

void qmVw_AddToRadioItem(ViewRecord* view, const char* label, XtCallbackProc callback,
                         const char* value, const char* help) {
  addChoice(view, label, callback, value, help);
}

// --- Other --------------------------------------------------------------------

int qm_getQueryAlarmstatus(Widget) {
  // Reading clears the status, so only the first call after qm_setQueryAlarmstatus sees it.
  const int status = queryAlarmStatus;
  queryAlarmStatus = 0;
  return status;
}

void qm_setQueryAlarmstatus(int, int status) { queryAlarmStatus = status; }

// Starts a single alarm: it_interval stays zero, so the timer does not repeat. A process has one
// real-time timer, so a new call replaces a pending one, and zero for both times cancels it.
void qm_ExecuteTimer(int, void (*handler)(int), long seconds, long microseconds) {
  struct sigaction action {};
  // With a null handler the default action applies, and an alarm that arrives then ends the
  // process.
  action.sa_handler = handler != nullptr ? handler : SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The handler has to be in place before the timer starts, or a very short time could run out
  // under the old one.
  sigaction(SIGALRM, &action, nullptr);
  itimerval timer{};
  timer.it_value.tv_sec = seconds;
  timer.it_value.tv_usec = microseconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void qmVw_NoDataAvailableMsg(Widget widget) {
  qmVw_dispDialog(widget, "Keine Daten vorhanden",
                  "Es sind keine Daten vorhanden,\ndie verarbeitet werden können.", 1, 2);
}

// On success *text is a calloc buffer that the caller must free. Zeroed bytes follow the contents,
// so it can be read as a terminated string; an empty file gives an empty string and true.
bool qm_LoadFile2String(const char* path, char** text) {
  if (text == nullptr) return false;
  *text = nullptr;
  if (path == nullptr) return false;
  std::FILE* stream = openinput(path, talvosys.VirtuellerSpeicher_Klein);
  if (stream == nullptr) return false;
  const long length = vdisk_lof(stream);
  char* buffer = static_cast<char*>(std::calloc(static_cast<std::size_t>(length) + kFileSlack, 1));
  if (buffer == nullptr) {
    vdisk_fclose(stream);
    return false;
  }
  const long read = length > 0 ? vdisk_fread(buffer, 1, length, stream) : 0;
  vdisk_fclose(stream);
  *text = buffer;
  // After a short read the result is false but *text still holds the buffer, so the caller has to
  // free it in this case too.
  return read == length;
}

void qm_ShowWidgetClass(WidgetClass widgetClass) {
  const char* word = "Unbekannt";
  for (const ClassWord& entry : kClassWords) {
    // The class pointers must be equal, so a subclass is not matched with its parent class. A null
    // class matches no entry and prints the default word.
    if (widgetClass != nullptr && *entry.widgetClass == widgetClass) {
      word = entry.word;
      break;
    }
  }
  std::printf("%s\n", word);
  std::fflush(stdout);
}

void wm_nodecorations(Widget) {}
