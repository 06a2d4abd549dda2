// Navigation of a view: the shared navigation menu descriptions ("Bearbeiten"
// and "Info"), the dialog button row with its four button routines, and
// stepping through the rows of the form's table in key order from the
// focused key field.
#include "qm_containers.h"
#include "qm_docviews.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_grid.h"
#include "qm_menu.h"
#include "qm_navigation.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One entry of a navigation menu; a null label is a separator.
struct NavigationEntry {
  // addEditMenu tests the label before it reads anything else, so a separator may leave every
  // other member null.
  const char* label;
  const char* icon;
  int mnemonic;
  // The accelerator is in Xt translation syntax and does the work, while shownKey is just the text
  // beside the entry. Nothing ties them together, so a change to one needs the same change to the
  // other.
  const char* accelerator;
  const char* shownKey;
  XtCallbackProc callback;
  const char* widgetName;
  const char* help1;
  // May be null, in which case the help consists of help1 alone. An entry with a label needs
  // help1.
  const char* help2;
};

void helpView(Widget widget, XtPointer view, XtPointer data) { HelpView_CB(widget, view, data); }

// Named entries such as this one are copied into both menu tables below, so a change here shows in
// the full menu and in the one without editing. They must be defined ahead of the tables that copy
// them.
const NavigationEntry kFunctionEntry{"Funktion", "quilmer_userfunc.xpm", 0, "<Key>F8", "F8",
                                ZoomFunc_CB, nullptr,
                                "Verzweigt in eine Routine dieses Dialoges.",
                                "Diese Funktion ist abhängig von dem Verwendungszweck und der "
                                "Art des Dialoges."};
const NavigationEntry kZoom{"Einblenden", "quilmer_zoom.xpm", 0, "<Key>F9", "F9", ZoomView_CB,
                            nullptr,
                            "Verzweigt in die Relation und blendet direkt den betreffenden "
                            "Dialog ein.",
                            nullptr};
const NavigationEntry kPrint{"Drucken", "quilmer_print.xpm", 'd', nullptr, nullptr, PrintView_CB,
                             "EDIT_PRINT",
                             "Sie können den aktuellen Bildschirminhalt ausdrucken.", nullptr};
const NavigationEntry kHelp{"Hilfe", "quilmer_help.xpm", 'h', "<Key>F1", "F1", helpView, nullptr,
                            "Sie erhalten eine Hilfe zu Ihrer aktuellen Eingabe.", nullptr};
// Empty initialisation leaves the label null, which is what makes it a separator.
const NavigationEntry kSeparator{};
const NavigationEntry kClose{"Schließen", "quilmer_unmap.xpm", 'q', "<Key>F10", "F10",
                             UnmapWidget_CB, nullptr,
                             "Sie schließen den aktuellen Dialog und legen diesen in den "
                             "Hintergrund.",
                             nullptr};

// The order here is the order in the menu. Some keys differ by Shift alone: F2 saves and Shift+F2
// deletes, F5 resets and keeps the fields marked for it, Shift+F5 clears. The osf names are
// Motif's virtual keys, mapped to the keyboard at run time.
const NavigationEntry kEditEntries[] = {
    kFunctionEntry,
    kZoom,
    {"Suchen", "quilmer_find.xpm", 's', "<Key>F4", "F4", FindView_CB, nullptr,
     "Wenn ein Feld eine interne Suchfunktion besitzt, wird eine Auswahl der entsprechenden "
     "Daten eingeblendet.",
     nullptr},
    {"Speichern", "quilmer_save.xpm", 'x', "<Key>F2", "F2", SaveView_CB, nullptr,
     "Diese Funktion speichert alle Einträge.", nullptr},
    {"Sichern und Behalten", "quilmer_save.xpm", 'X', "<Key>F3", "F3", SaveViewAndZoomout_CB,
     nullptr,
     "Diese Funktion speichert sämtliche Einträge und verzweigt zurück in einen aufrufenden "
     "Dialog.",
     nullptr},
    {"Anfang", "quilmer_home.xpm", 0, "Ctrl<Key>Home", "Strg-Pos1", FirstRecord_CB, nullptr,
     "Zum ersten Eintrag zurückgehen.", nullptr},
    {"Seite zurück", "quilmer_backpage.xpm", 0, "Ctrl<Key>osfPageUp", "Strg-Bild-Oben",
     PageBack_CB, nullptr, "Eine Seite zurückgehen.", nullptr},
    {"Zurück", "quilmer_back.xpm", 0, "<Key>osfPageUp", "Bild-Oben", PrevRecord_CB, nullptr,
     "Einen Eintrag zurückgehen.", nullptr},
    {"Weiter", "quilmer_forward.xpm", 0, "<Key>osfPageDown", "Bild-Unten", NextRecord_CB,
     nullptr, "Einen Eintrag weitergehen.", nullptr},
    {"Seite vorwärts", "quilmer_forwardpage.xpm", 0, "Ctrl<Key>osfPageDown", "Strg-Bild-Unten",
     PageForward_CB, nullptr, "Eine Seite weitergehen.", nullptr},
    {"Ende", "quilmer_end.xpm", 0, "Ctrl<Key>End", "Strg-Ende", LastRecord_CB, nullptr,
     "Zum letzten Eintrag weitergehen.", nullptr},
    kPrint,
    {"Eingaben verwerfen.", "quilmer_clear.xpm", 0, "<Key>F5", "F5", RetainView_CB, nullptr,
     "Alle Eingaben werden verworfen.",
     "Alle Felder, die Werte behalten sollen, werden nicht geleert."},
    {"Alle Eingaben verwerfen.", "quilmer_clearall.xpm", 0, "Shift<Key>F5", "Shift-F5",
     ClearView_CB, nullptr, "Alle Eingaben werden verworfen.", nullptr},
    {"Löschen", "quilmer_trashcan.xpm", 0, "Shift<Key>F2", "Shift-F2", EraseView_CB, nullptr,
     "Ihr aktueller Eintrag wird gelöscht.", nullptr},
    kHelp,
    kSeparator,
    kClose,
};

// Without saving, deleting and stepping. "Aktualisieren" is the same RetainView_CB on F5 as in the
// full menu, under another label.
const NavigationEntry kNoEditEntries[] = {
    kFunctionEntry,
    kZoom,
    kPrint,
    {"Aktualisieren", "quilmer_clear.xpm", 0, "<Key>F5", "F5", RetainView_CB, nullptr,
     "Alle Eingaben werden verworfen.",
     "Alle Felder, die Werte behalten sollen, werden nicht geleert."},
    kHelp,
    kSeparator,
    kClose,
};

const char kEditHelp[] =
    "Dieses Menü stellt Ihnen verschiedene Funktionen für die Bearbeitung Ihrer Daten zur "
    "Verfügung.";
const char kInfoHelp[] = "Informationen über den aktuellen Dialog.";
const char* const kAboutHelp[] = {
    "QUILMER ist eine Entwicklungsbibliothek für das Betriebssystem LINUX.",
    "Mit QUILMER erstellen Sie große, komplexe Anwendungsprogramme bei geringem Zeitaufwand.",
    "Sie müssen schnell und zuverlässig Lösungen bereitstellen?",
    "QUILMER nimmt Ihnen viel wiederkehrende Arbeit ab.",
    "QUILMER ist entworfen für die Entwicklung von Datenbankanwendungen.",
};

// QumInformation_CB takes two arguments, while a menu callback has three; the call data is dropped
// here.
void aboutView(Widget widget, XtPointer view, XtPointer) { QumInformation_CB(widget, view); }

// Joins the translated halves into a string of its own, which stays valid while addEditMenu passes
// it on. It must not be given a separator, whose help1 is null.
std::string helpText(const NavigationEntry& entry) {
  std::string text = qm_LangTrans(entry.help1);
  if (entry.help2 != nullptr) text = _gtconcat(text.c_str(), qm_LangTrans(entry.help2), nullptr);
  return text;
}

void addEditMenu(MenuDescription* menu, ViewRecord* view, const NavigationEntry* entries,
                 std::size_t count) {
  qmPm_OpenMain(nullptr, nullptr, qm_LangTrans("Bearbeiten"), 'B', nullptr, menu, nullptr,
                qm_LangTrans(kEditHelp));
  for (std::size_t i = 0; i < count; ++i) {
    const NavigationEntry& entry = entries[i];
    // A line break goes into the menu's text before each entry, separators included, and one more
    // follows the last.
    qmPmDoc_Text(&menu, "\n");
    if (entry.label == nullptr) {
      qmPm_AddSep(menu);
      continue;
    }
    const std::string help = helpText(entry);
    // The view is bound as client data when the entry is added, so a callback works on the view
    // the menu was built for, not on whichever has the focus.
    qmPm_AddItem(entry.icon, nullptr, qm_LangTrans(entry.label), entry.mnemonic,
                 entry.accelerator, entry.shownKey, entry.callback, view, entry.widgetName, menu,
                 nullptr, help.c_str());
  }
  qmPmDoc_Text(&menu, "\n");
  qmPm_CloseMain(menu);
}

void addInfoMenu(MenuDescription* menu, ViewRecord* view) {
  qmPm_OpenMainH("quilmer_help.xpm", nullptr, qm_LangTrans("Info"), 0, nullptr, menu, nullptr,
                 qm_LangTrans(kInfoHelp));
  // It carries no key, because F1 already belongs to the "Hilfe" entry, which stands in both
  // editing menus.
  qmPm_AddItem("quilmer_help.xpm", nullptr, qm_LangTrans("Info"), 0, nullptr, nullptr, helpView,
               view, nullptr, menu, nullptr, qm_LangTrans(kInfoHelp));
  std::string about;
  for (const char* line : kAboutHelp)
    about = about.empty() ? qm_LangTrans(line) : _gtconcat(about.c_str(), qm_LangTrans(line), nullptr);
  qmPm_AddItem("quilmer_about.xpm", nullptr, qm_LangTrans("Über ..."), 0, nullptr, nullptr,
               aboutView, view, nullptr, menu, nullptr, about.c_str());
  qmPm_CloseMain(menu);
}

// Builds a menu in numbered steps that have to run in the order 1, 3, 5. Other numbers change
// nothing and just return the menu, so a caller going step by step can do work of its own in
// between.
MenuDescription* navigationStep(MenuDescription** shared, const char* tag, Widget form,
                                ViewRecord* view, int step, const NavigationEntry* entries,
                                std::size_t count) {
  switch (step) {
    case 1:
      // If the memory cannot be had, the result is null. The later steps test the shared pointer
      // themselves, so calling them with a null menu does no harm.
      if (qmPm_AllocMem(shared, tag) == 0) return nullptr;
      qmPm_Init(form, *shared);
      break;
    case 3:
      if (*shared != nullptr) addEditMenu(*shared, view, entries, count);
      break;
    case 5:
      if (*shared == nullptr) break;
      addInfoMenu(*shared, view);
      // The pulldown is finished before the view gets its pointer, so view->navigationMenu is set
      // here to a menu with both parts in it.
      qmPm_FinishPulldown(nullptr, *shared);
      if (view != nullptr) view->navigationMenu = *shared;
      break;
    default:
      break;
  }
  return *shared;
}

// One pointer for each kind of menu, shared by all views. A menu must be built to its end for one
// view before the same kind is begun for another, or the steps of both would work on one pointer.
MenuDescription* fullMenu = nullptr;
MenuDescription* noEditMenu = nullptr;

// --- Dialog buttons ---------------------------------------------------------------

struct ButtonLook {
  // Tested against view->buttonMask to decide whether the button is made.
  unsigned bit;
  const char* label;
  // False shows the label as it stands, as for "OK"; a label set in the view's own button goes
  // before both and is not translated either.
  bool translated;
  char mnemonic;
  const char* accelerator;
  const char* shownKey;
  const char* background;
  XtCallbackProc callback;
};

// The position in this table is also the index into view->buttons, and dialogKey_CB and the button
// callbacks use the numbers 0 to 3 directly. Moving a row means changing them too. OK has no key
// here, so the key handler never picks index 0.
const ButtonLook kButtonLooks[kDialogButtons] = {
    {kButtonOk, "OK", false, 0, nullptr, nullptr, "darkseagreen1", OkButton_CB},
    {kButtonApply, "Zuweisen", true, 'a', "Ctrl<Key>a", nullptr, nullptr, AssignButton_CB},
    {kButtonCancel, "Abbruch", true, 'q', "<Key>Escape", "Escape", nullptr, CancelButton_CB},
    {kButtonInfo, "Info", true, 'h', "<Key>F1", "F1", nullptr, InfoButton_CB},
};

// The keys of the buttons (Ctrl+A, Escape, F1), read from the key event
// itself, whichever widget of the view has the focus.
void dialogKey_CB(Widget widget, XtPointer client, XEvent* event, Boolean* goOn) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr || event == nullptr || event->type != KeyPress) return;
  // Index 0 gives the key symbol without modifiers, so Ctrl+A is found as XK_a with Shift or Caps
  // Lock on as well. Control is read from the event state separately.
  const KeySym key = XLookupKeysym(&event->xkey, 0);
  const bool control = (event->xkey.state & ControlMask) != 0;
  int index = -1;
  if (key == XK_a && control) index = 1;
  if (key == XK_Escape && !control) index = 2;
  if (key == XK_F1 && !control) index = 3;
  // A button left out of the mask has no widget. Then, and for an insensitive button, the key is
  // not consumed and goes on to the widget with the focus.
  if (index < 0 || view->buttons[index].widget == nullptr ||
      !XtIsSensitive(view->buttons[index].widget))
    return;
  // Ends the dispatch of this event to the remaining handlers, so that the key does not also act
  // on the focused widget.
  if (goOn != nullptr) *goOn = False;
  // The action presses the button as its own key would, including the visible arming, and so ends
  // in the same callback as a click.
  XtCallActionProc(view->buttons[index].widget, "ArmAndActivate", event, nullptr, 0);
  (void)widget;
}

// A button without a routine is not an error: nothing is run, and the caller goes on to close the
// dialog where that is its job. What the routine returns is not used.
void runButton(Widget widget, ViewRecord* view, int index, XtPointer data) {
  if (view != nullptr && view->buttons[index].routine != nullptr)
    view->buttons[index].routine(widget, view, data);
}

bool hasFinishedField(const ViewRecord* view) { return view->lastFieldIndex > 0; }

// --- Record stepping -----------------------------------------------------------------

constexpr int kPageRows = 25;

bool isNumericFieldType(char type) {
  return type == kTypeMoney || type == kTypeInteger || type == kTypeNumber ||
         type == kTypePercent;
}

// Gives the part after "where": steps 0 and 1 find the first and last row, 2 and 3 the neighbours,
// 4 and 5 a page. Going back needs "desc": with keys 10, 20, 30, 40 and 30 shown, step 3 finds 20,
// while ascending order would give 10.
std::string stepCondition(int step, const std::string& column, const std::string& key,
                          bool numeric) {
  // The first and last row are looked for from zero or the empty text upwards, so rows with a null
  // or a negative number in this column are not found by steps 0 and 1.
  const std::string zero = numeric ? "0" : "''";
  switch (step) {
    case 0: return column + " >= " + zero + " order by " + column + " limit 1;";
    case 1: return column + " >= " + zero + " order by " + column + " desc limit 1;";
    // The comparison is strict, so the shown row is not found again. It also means that of several
    // rows with an equal value in this column, stepping passes over the others.
    case 2: return column + " > " + key + " order by " + column + " limit 1;";
    case 3: return column + " < " + key + " order by " + column + " desc limit 1;";
    case 4: return column + " > " + key + " order by " + column + " limit 25;";
    case 5: return column + " < " + key + " order by " + column + " desc limit 25;";
    default: return {};
  }
}

// Loads the last row of the page statement into the copy; false when none.
bool loadLastOfPage(Widget widget, const char* statement, TableRecord* copy) {
  MYSQL_RES* result = nullptr;
  long rows = 0;
  int fields = 0;
  if (!qmSql_FindSet(widget, statement, mysql, &result, copy, 0, &rows, &fields, 1)) {
    // A result may exist although the call failed, and then it still needs the closing call with
    // 5.
    if (result != nullptr) qmSql_FindSet(widget, statement, mysql, &result, copy, 0, &rows, &fields, 5);
    return false;
  }
  bool loaded = false;
  // Each read overwrites the copy, so the last one that succeeds stays. From key 100 in unbroken
  // numbering step 4 reads 101 to 125 and ends on 125; with seven rows left it ends on the
  // seventh. The call stands left of "||" so that it is made for every row.
  for (long row = 0; row < rows && row < kPageRows; ++row)
    loaded = qmSql_FindSet(widget, statement, mysql, &result, copy, row, &rows, &fields, 3) ||
             loaded;
  // The closing call comes before the return in every case, whether or not a row was loaded.
  qmSql_FindSet(widget, statement, mysql, &result, copy, 0, &rows, &fields, 5);
  return loaded && rows > 0;
}

}  // namespace

MenuDescription* qmPm_Navigation_NEU(Widget, Widget form, ViewRecord* view, int step) {
  return navigationStep(&fullMenu, "qmPm_Navigation_NEU", form, view, step, kEditEntries,
                        std::size(kEditEntries));
}

// Builds the whole menu in one go. A caller that wants to act between the steps uses
// qmPm_Navigation_NEU directly.
MenuDescription* qmPm_Navigation(Widget widget, Widget form, ViewRecord* view) {
  for (int step : {1, 3, 5}) qmPm_Navigation_NEU(widget, form, view, step);
  return fullMenu;
}

// Works on a pointer of its own, so a menu without editing can exist beside the full one.
MenuDescription* _qmPm_NavigationStep_NoEdit(Widget, Widget form, ViewRecord* view, int step) {
  return navigationStep(&noEditMenu, "qmPm_Navigation_NEU_NoEdit", form, view, step,
                        kNoEditEntries, std::size(kNoEditEntries));
}

MenuDescription* qmPm_Navigation_NoEdit(Widget widget, Widget form, ViewRecord* view) {
  for (int step : {1, 3, 5}) _qmPm_NavigationStep_NoEdit(widget, form, view, step);
  return noEditMenu;
}

// Builds the row of buttons chosen in view->buttonMask and returns its group, or null when the
// mask is empty. Labels, tooltips and routines of view->buttons have to be set beforehand, as the
// first two are read here.
Widget qmVw_Navigation(Widget, Widget form, ViewRecord* view) {
  if (view == nullptr || view->buttonMask == 0 || form == nullptr) return nullptr;
  Widget group = qmVw_Group(form);
  Widget row = qmVw_RowColumn(group, XmHORIZONTAL);
  XtVaSetValues(row, XmNrightAttachment, XmATTACH_FORM, nullptr);
  for (int i = 0; i < kDialogButtons; ++i) {
    const ButtonLook& look = kButtonLooks[i];
    if ((view->buttonMask & look.bit) == 0) continue;
    DialogButton& button = view->buttons[i];
    const char* label = button.label != nullptr ? button.label
                        : look.translated        ? qm_LangTrans(look.label)
                                                 : look.label;
    button.widget = qmVw_CreateButton(view, row, 1, label, look.mnemonic, look.accelerator,
                                      look.shownKey, nullptr, look.callback, view, 0, 0,
                                      look.background, button.tooltip);
    // The slot at lastFieldIndex is the field being set up. Its widget and type are entered before
    // qmVw_AddItem is called for it. A null slot still gets its button on the screen.
    ViewField* field = view->fields[view->lastFieldIndex];
    if (field != nullptr) {
      field->widget = button.widget;
      field->wtyp = WTYP_BUTTON;
    }
    qmVw_AddItem(&view, "qmVw_Navigation");
  }
  // After all buttons exist, so that each key reaches every widget made so far.
  if ((view->buttonMask & (kButtonApply | kButtonCancel | kButtonInfo)) != 0)
    qmVw_AddEventHandlerToTree(qmVw_OutermostForm(form), KeyPressMask, dialogKey_CB, view);
  // The row goes before the group, so the group is laid out once with its full content.
  XtManageChild(row);
  XtManageChild(group);
  return group;
}

// The routine runs first and the dialog is hidden afterwards, whatever the routine did. It must
// therefore not free the view, which cancel_CB still reads. For a modal view the routine is also
// the place to set the answer.
void OkButton_CB(Widget widget, XtPointer client, XtPointer data) {
  auto* view = static_cast<ViewRecord*>(client);
  runButton(widget, view, 0, data);
  cancel_CB(widget, view, data);
}

// Runs the routine and leaves the dialog open, so the user can assign several times.
void AssignButton_CB(Widget widget, XtPointer client, XtPointer data) {
  runButton(widget, static_cast<ViewRecord*>(client), 1, data);
}

void CancelButton_CB(Widget widget, XtPointer client, XtPointer data) {
  auto* view = static_cast<ViewRecord*>(client);
  runButton(widget, view, 2, data);
  cancel_CB(widget, view, data);
}

// A routine takes the place of the info text; the text is shown only when there is no routine. The
// help for the view follows in both cases, provided the view has at least one field.
void InfoButton_CB(Widget widget, XtPointer client, XtPointer data) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  const DialogButton& button = view->buttons[3];
  if (button.routine != nullptr) {
    button.routine(widget, view, data);
  } else if (button.infoText != nullptr && button.infoText[0] != '\0') {
    qmVw_dispDialog(widget, qm_LangTrans("Information"), button.infoText, 0, 0);
  }
  if (hasFinishedField(view)) HelpView_CB(widget, view, data);
}

// Writes the answer that waitForAnswer polls. The window is not closed here: the wait in
// qmVw_RaiseView ends after this callback returns and closes it then.
int qmVw_AnswerChosen_CB(Widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) view->answer = kAnswerChosen;
  return 0;
}

int qmVw_AnswerCancelled_CB(Widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) view->answer = kAnswerCancelled;
  return 0;
}

// Counts closing the window without a choice as a cancel. It wraps the routine above in the
// signature that a protocol callback needs.
void qmVw_CloseUnanswered_CB(Widget widget, XtPointer view, XtPointer) {
  qmVw_AnswerCancelled_CB(widget, static_cast<ViewRecord*>(view), nullptr);
}

// Steps through the table of the focused field, in the order of that field's column. It returns
// silently when the view is busy or the step lies outside 0 to 5.
void _ViewRecordPaging(Widget widget, ViewRecord* view, int step) {
  if (view == nullptr || view->busy != 0 || step < 0 || step > 5) return;
  Widget focused = nullptr;
  if (!qmVw_getCursorWidget(widget, view, &focused)) return;
  short index = 0;
  if (!getVfNrFromWidget(focused, view, &index)) return;
  ViewField* field = view->fields[index];
  const short table = field->binding[kRoleValueTable][0];
  const short column = field->binding[kRoleValueColumn][0];
  // Fields without a selection routine take no part in stepping. Column 0 is accepted, table 0 is
  // not, and the upper bounds protect the array reads below.
  if (field->selectionRoutine == nullptr || table <= 0 || table >= kTableSlots || column < 0 ||
      column >= kColumnSlots)
    return;
  TableRecord* copy = view->tables[table];
  if (copy == nullptr || copy->columns[column] == nullptr) {
    CBCheck(view, table);
    return;
  }
  short keys[16] = {};
  short count = 0;
  // Just the success of this call matters. The column stepped through is that of the focused
  // field, even if the table's primary key has other or more columns.
  if (!getPrimaryKey(view->tables, table, keys, &count)) return;

  const char type = field->typeLetters[0];
  const std::string name = qmSql_Name(copy->columns[column]->columnName);
  // The starting point is what the field shows, not what was last loaded. Typing 500 and pressing
  // "Weiter" finds the next row above 500, even if no row 500 exists.
  const std::string key = qmVw_SqlKeyLiteral(type, qmVw_GetValueFromField(field->widget, field, 1));
  std::string statement = "select * from " + qmSql_Name(copy->sqlName) + " where ";
  // The table's own condition is put before the step, so stepping stays within the rows it admits.
  if (copy->constraint[0] != '\0') statement += std::string(copy->constraint) + " and ";
  statement += stepCondition(step, name, key, isNumericFieldType(type));

  const bool found = step >= 4 ? loadLastOfPage(widget, statement.c_str(), copy)
                               : qmSql_FindEntry(widget, statement.c_str(), copy->columns);
  // At either end of the table no row is found, and the form keeps showing what it has.
  if (!found) return;
  qmSql_DB2View(widget, view, table, field->linkGroup, 0, 1);
  const unsigned char busy = view->busy;
  // Setting the focus can start field routines. While busy is set, a paging call from one of them
  // returns at once; the earlier value is put back afterwards.
  view->busy = 1;
  qmVw_Traverse2Field(widget, view, field->widget);
  view->busy = busy;
}

// A text value becomes an SQL literal through qmSql_Literal. A numeric one is read as a number and
// printed anew, so whatever follows the number in the field does not reach the statement: "20 kg"
// gives 20, and "abc" or an empty field gives 0.
std::string qmVw_SqlKeyLiteral(char type, const char* value) {
  if (!isNumericFieldType(type)) return qmSql_Literal(mysql, qm_field::orEmpty(value));
  std::string text = qm_field::orEmpty(value);
  // The decimal comma becomes a point before reading; in the C locale "12,5" then reads as 12.5
  // and not as 12.
  for (char& c : text)
    if (c == ',') c = '.';
  double number = std::strtod(text.c_str(), nullptr);
  // strtod also accepts words such as "inf" and "nan", and their printed form would not be a
  // number in SQL.
  if (!std::isfinite(number)) number = 0;
  // Fifteen significant digits are kept; a longer number is rounded to that.
  return _gtprintf("%.15g", number);
}

// The step numbers do not follow the order of the keys: 0 first, 1 last, 2 next, 3 previous, 4
// page forward, 5 page back. They must match the cases in stepCondition, and those from 4 on are
// read as pages.
void FirstRecord_CB(Widget w, XtPointer v, XtPointer) { _ViewRecordPaging(w, static_cast<ViewRecord*>(v), 0); }
void PrevRecord_CB(Widget w, XtPointer v, XtPointer) { _ViewRecordPaging(w, static_cast<ViewRecord*>(v), 3); }
void NextRecord_CB(Widget w, XtPointer v, XtPointer) { _ViewRecordPaging(w, static_cast<ViewRecord*>(v), 2); }
void LastRecord_CB(Widget w, XtPointer v, XtPointer) { _ViewRecordPaging(w, static_cast<ViewRecord*>(v), 1); }
void PageBack_CB(Widget w, XtPointer v, XtPointer) { _ViewRecordPaging(w, static_cast<ViewRecord*>(v), 5); }
void PageForward_CB(Widget w, XtPointer v, XtPointer) { _ViewRecordPaging(w, static_cast<ViewRecord*>(v), 4); }
