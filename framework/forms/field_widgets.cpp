// Field widgets other than text fields and grids: each creator makes the
// Motif widgets of one kind of field in a view's container, records in the
// open ViewField what the rest of the toolkit reads, installs the callbacks
// that tie widgets to the field and leaves its widget in LastWidget. Also
// the plain labels and separators that belong to no field.
#include "qm_colour_functions.h"
#include "qm_containers.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_view_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text_fields.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"

#include <X11/xpm.h>
#include <Xm/FileSB.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/LabelG.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/Separator.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kTipLabel = 1;
constexpr int kTipButton = 2;
constexpr int kTipField = 3;
constexpr int kTipDuration = 5000;
// The stride through optionList: choice 2 starts at word 8, with its label in 8, callback in 9,
// value in 10 and help in 11.
constexpr int kChoiceWordCount = 4;  // label, callback, value, help
constexpr int kPictureMargin = 2;
constexpr const char* kSelectionTip =
    "Durch Drücken auf diesen Knopf rufen Sie die Auswahl des betreffenden Feldes auf.";
// Translated before it is formatted, so a translation must keep exactly one %s.
constexpr const char* kIconUnusable = "Das Bild %s kann nicht berechnet werden.";

bool isEmptyText(const char* text) { return text == nullptr || text[0] == '\0'; }

// Made with strdup, so it is released with free and not with XtFree. Null stays null.
char* heapCopy(const char* text) { return text != nullptr ? strdup(text) : nullptr; }

void copyLabelText(ViewField* field, const char* text) {
  qm_field::fillTerminated(field->labelText, text);
}

// The help text becomes the field's when it has none yet.
void adoptHelpText(ViewField* field, const char* help) {
  // A help text the field already has wins over the creator's argument. The field gets its own
  // copy, so the caller's text need not outlive the call.
  if (field->helpText == nullptr && !isEmptyText(help)) field->helpText = heapCopy(help);
}

ViewField* openFieldOf(ViewRecord* view) {
  // The open field is the one at lastFieldIndex. The creators fill it but do not advance the
  // index, so a second creator call without a new field writes over the first one's record.
  if (view == nullptr || view->lastFieldIndex < 0 || view->lastFieldIndex >= kMaxViewFields)
    return nullptr;
  return view->fields[view->lastFieldIndex];
}

void atPosition(WidgetArgs& args, short x, short y) {
  // Zero means "no position given" and leaves the place to the parent. It cannot be passed on, as
  // qm_AdjHorpos(0) is one font width and not 0.
  if (x != 0) args.set(XmNx, qm_AdjHorpos(x));
  if (y != 0) args.set(XmNy, qm_AdjVerpos(y));
}

XmString compoundOrEmpty(const char* text, const char* tag) {
  // The caller frees the result, and only after the widget has been created or set: the argument
  // list holds just the pointer, while the widget takes its own copy.
  return XmStringCreateLtoR(const_cast<char*>(qm_field::orEmpty(text)),
                            const_cast<char*>(tag));
}

void setBackgroundName(Widget widget, const char* colour) {
  XtVaSetValues(widget, XmNbackground, static_cast<Pixel>(fn_getcolor(colour)), nullptr);
}

// Runs the field's selection routine as (button, view, 0).
void runSelectionRoutine(Widget button, XtPointer client, XtPointer) {
  auto* field = static_cast<ViewField*>(client);
  // The routine is looked up at the click, not when the button is made, so one exchanged later
  // takes effect. The field must live as long as the button.
  if (field != nullptr && field->selectionRoutine != nullptr)
    field->selectionRoutine(button, field->owner, nullptr);
}

// The tooltip of a push button with its mnemonic and short-key lines.
std::string buttonTip(const char* tooltip, char mnemonic, const char* acceleratorText,
                      bool withAccelerator) {
  // For "Speichern", mnemonic 's' and short key "Strg+S" the untranslated tip reads "Speichern",
  // an empty line, "Mnemonik: Alt-s" and then "Kurzwahl: Strg+S".
  std::string tip = qm_field::orEmpty(tooltip);
  if (mnemonic > 0) tip += _gtprintf("\n\n%s: Alt-%c", qm_LangTrans("Mnemonik"), mnemonic);
  if (withAccelerator && !isEmptyText(acceleratorText))
    tip += _gtprintf("\n%s: %s", qm_LangTrans("Kurzwahl"), acceleratorText);
  return tip;
}

// Reads an XPM icon (a file of the icon directory or data in memory) with
// "none" drawn in `noneColour` and "Foreground" in `foreground` when set.
int readIcon(Widget button, const char* icon, Pixel noneColour, const char* foreground,
             Pixmap* pixmap) {
  // Zeroed, so the first symbol has a null name and Xpm matches it by its value "none"; the second
  // is matched by its symbolic name.
  XpmColorSymbol symbols[2] = {};
  symbols[0].value = const_cast<char*>("none");
  symbols[0].pixel = noneColour;
  int count = 1;
  if (foreground != nullptr) {
    symbols[1].name = const_cast<char*>("Foreground");
    symbols[1].pixel = static_cast<Pixel>(fn_getcolor(foreground));
    // The second symbol is counted only when it has been filled in.
    count = 2;
  }
  XpmAttributes attributes{};
  attributes.valuemask = XpmColorSymbols;
  attributes.colorsymbols = symbols;
  attributes.numsymbols = static_cast<unsigned>(count);
  Display* display = XtDisplay(button);
  const Window root = RootWindowOfScreen(XtScreen(button));
  const std::size_t length = std::strlen(icon);
  int status = XpmSuccess;
  // "save.xpm" is read from the icon directory. An argument without that ending is taken to be the
  // address of XPM data.
  if (length > 4 && std::strcmp(icon + length - 4, ".xpm") == 0) {
    const std::string path = std::string(qmVw_GetIconPath()) + "/" + icon;
    status = XpmReadFileToPixmap(display, root, const_cast<char*>(path.c_str()), pixmap, nullptr,
                                 &attributes);
  } else {
    status = XpmCreatePixmapFromData(display, root,
                                     reinterpret_cast<char**>(const_cast<char*>(icon)), pixmap,
                                     nullptr, &attributes);
  }
  return status;
}

void reportIcon(const char* icon, int line) {
  // Data in memory has no name to print, so the message says "(XPM)" in its place.
  const bool file = std::strstr(icon, ".xpm") != nullptr;
  qm_Error(QM_ERR_PROGRAM, _gtprintf(qm_LangTrans(kIconUnusable), file ? icon : "(XPM)"),
           "vrn4view", "qmVw_CreateButton", line);
}

// Gives the button its icon; false (reported) when the normal picture
// cannot be made, so that the button keeps its text.
bool setIcon(Widget button, const char* icon) {
  Pixel background = 0, arm = 0;
  // Both colours come from the button itself, so the transparent parts of the icon blend in when
  // it is at rest and when it is pressed.
  XtVaGetValues(button, XmNbackground, &background, XmNarmColor, &arm, nullptr);
  Pixmap normal = None, armed = None;
  if (readIcon(button, icon, background, nullptr, &normal) != XpmSuccess || normal == None) {
    reportIcon(icon, __LINE__);
    return false;
  }
  XtVaSetValues(button, XmNlabelType, XmPIXMAP, XmNlabelPixmap, normal, nullptr);
  // The pressed picture is the same icon over the arm colour with its "Foreground" in green.
  if (readIcon(button, icon, arm, "green", &armed) != XpmSuccess || armed == None) {
    reportIcon(icon, 1129);
    // Still a success: the normal picture is in place and the button stays usable without a
    // pressed one.
    return true;
  }
  XtVaSetValues(button, XmNarmPixmap, armed, nullptr);
  return true;
}

Widget choiceParent(Widget parent, const char* title, short x, short y, Widget* frame,
                    Widget* group) {
  *frame = nullptr;
  *group = nullptr;
  // Any position places the box straight in the parent. Only x = 0 and y = 0 together give it a
  // titled frame, in which the box sits inside a group.
  if (x != 0 || y != 0) return parent;
  *frame = qmVw_Frame(parent, title);
  *group = qmVw_Group(*frame);
  return *group;
}

Widget finishChoice(Widget box, Widget frame, Widget group) {
  // A null frame means that choiceParent made none, so the box itself is the outermost widget.
  if (frame == nullptr) return box;
  // Managed from the inside out, so the frame appears with its contents already laid out. The
  // frame is returned, because it is what a caller has to place.
  XtManageChild(group);
  XtManageChild(frame);
  return frame;
}

int choiceCount(const ViewField* field) {
  // Whole entries only: 11 words give 2 choices and the 3 left over are ignored. Without a list
  // there are none.
  return field->optionList != nullptr ? field->optionWords / kChoiceWordCount : 0;
}

// One toggle button of a choice box; true when its value matches the
// field's variable.
Widget makeChoiceToggle(Widget box, ViewField* field, int choice) {
  char** entry = field->optionList + choice * kChoiceWordCount;
  XmString label = compoundOrEmpty(entry[0], qm_GetNormalFont());
  // The value word travels with the toggle as XmNuserData, so code that is handed only the toggle
  // can still get at it.
  Widget toggle = XtVaCreateManagedWidget(
      qm_field::orEmpty(entry[0]), xmToggleButtonWidgetClass, box, XmNuserData, entry[2],
      XmNrenderTable, qmVw_RenderTable(), XmNlabelString, label, nullptr);
  XmStringFree(label);
  if (!isEmptyText(entry[3])) AddTip2Widget(toggle, entry[3], kTipField, kTipDuration);
  return toggle;
}

XtCallbackProc choiceCallback(const ViewField* field, int choice) {
  // This word of the list holds a function pointer stored as a char pointer; null means the choice
  // has no routine of its own.
  return reinterpret_cast<XtCallbackProc>(field->optionList[choice * kChoiceWordCount + 1]);
}

const char* choiceValue(const ViewField* field, int choice) {
  // Not necessarily a text: for number variables the value itself stands in the pointer, so it
  // must not be read or printed as a string.
  return field->optionList[choice * kChoiceWordCount + 2];
}

void allocateItemWidgets(ViewField* field, int count) {
  // The array of an earlier creation is released first; XtFree accepts null.
  XtFree(reinterpret_cast<char*>(field->itemWidgets));
  // One element more than there are choices, all zeroed, so the list ends in a null widget and
  // stays a valid array with no choices.
  field->itemWidgets = reinterpret_cast<Widget*>(XtCalloc(count + 1, sizeof(Widget)));
}

// Position, width in pixels, height as given and the editable flag of a
// selection or file-selection box.
void recordBox(ViewField* field, short x, short y, short width, short height, char editable) {
  // For this kind of field labelWidth holds the x position and row the y position, both in layout
  // units and not in pixels.
  field->labelWidth = x;
  field->row = y;
  field->width = qm_AdjWidth(width);
  field->lines = height;
  field->editable = static_cast<unsigned char>(editable);
}

// Attached to all four sides of the form, with the width and height given.
void boxGeometry(WidgetArgs& args, short width, short height) {
  // Resizing the form then resizes the box, so the width and height below serve as its starting
  // size.
  args.toForm(FormSide::left).toForm(FormSide::right).toForm(FormSide::top);
  args.toForm(FormSide::bottom);
  if (width != 0) args.set(XmNwidth, qm_AdjWidth(width));
  if (height != 0) args.set(XmNheight, qm_AdjHeight(height));
}

void showFrameworkInformation(Widget widget, XtPointer view, XtPointer) {
  // Fits the two-argument routine to the three arguments of an Xt callback; the client data is the
  // view.
  QumInformation_CB(widget, view);
}

}  // namespace

// --- Fields ----------------------------------------------------------------------

Widget qmVw_CreateLink(ViewRecord* view) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr) return nullptr;
  // A link has no widget and no place on the form. Label, position and size are cleared so that
  // nothing of an earlier use of the record remains.
  field->labelText[0] = '\0';
  std::snprintf(field->typeLetters, sizeof field->typeLetters, "%c", kTypeText);
  field->upperCase = 1;
  field->labelWidth = field->row = field->width = field->lines = 0;
  field->editable = 1;
  field->wtyp = WTYP_LINK;
  field->widget = nullptr;
  // The text may be borrowed from the caller; it is replaced by a heap copy once, and the flag
  // keeps a second call from copying the copy.
  if (field->linkText != nullptr && field->linkTextOwned == 0) {
    field->linkText = heapCopy(field->linkText);
    field->linkTextOwned = 1;
  }
  // Null is the normal result here, so it does not tell a caller that the creation failed.
  return nullptr;
}

void qmVw_CreateInfo4Textfield(ViewRecord* view, Widget parent, short x, short y) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr) return;
  field->labelWidth = x;
  field->row = y;
  field->wtyp = WTYP_INFO;
  // Starts out empty. qmVw_CreateLabel also sets LastWidget, so that is not repeated here.
  field->widget = qmVw_CreateLabel(parent, "", x, y, nullptr);
  if (field->infoTextsOwned != 0) return;
  // Taken by reference, so each pointer in the array is replaced by its copy. The first null ends
  // the list, and entries after it stay as they are.
  for (const char*& text : field->infoTexts) {
    if (text == nullptr) break;
    text = heapCopy(text);
  }
  // From now on the copies belong to the field; without the flag a second creation would copy them
  // again and lose the first ones.
  field->infoTextsOwned = 1;
}

Widget qmVw_CreateCheck(ViewRecord* view, Widget parent, char editable, const char* label,
                        short x, short y, const char* help) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  copyLabelText(field, label);
  field->labelWidth = x;
  field->row = y;
  field->width = field->lines = 0;
  field->editable = static_cast<unsigned char>(editable);
  field->wtyp = WTYP_CHECKBOX;
  adoptHelpText(field, help);

  XmString title = compoundOrEmpty(label, qm_GetLabelFont());
  field->label = XtVaCreateManagedWidget("qum_label", xmLabelWidgetClass, parent, XmNrenderTable,
                                         qmVw_RenderTable(), XmNlabelString, title, nullptr);
  XmStringFree(title);
  XtWidgetGeometry preferred{};
  // The label's width depends on font and text, so it is made first and then asked for the size it
  // would like.
  XtQueryGeometry(field->label, nullptr, &preferred);
  // The title ends 2 pixels left of the box: with the box at 120 and a title 50 wide, it starts at
  // 120 - 52 = 68.
  XtVaSetValues(field->label, XmNx, qm_AdjHorpos(x) - (preferred.width + 2), XmNy,
                qm_AdjVerpos(y), nullptr);

  WidgetArgs args;
  // Only what the field defines is passed on, so the toolkit's defaults hold for the rest.
  if (field->background != 0) args.set(XmNbackground, static_cast<Pixel>(field->background));
  if (field->foreground != 0) args.set(XmNforeground, static_cast<Pixel>(field->foreground));
  if (field->mnemonic != 0) args.set(XmNmnemonic, static_cast<KeySym>(field->mnemonic));
  if (field->accelerator != nullptr) args.set(XmNaccelerator, field->accelerator);
  // Declared out here because the argument list keeps only the pointer; it has to live until the
  // box is created and is freed after that.
  XmString acceleratorText = nullptr;
  if (field->acceleratorText != nullptr) {
    acceleratorText = compoundOrEmpty(field->acceleratorText, qm_GetShortkeyFont());
    args.set(XmNacceleratorText, acceleratorText);
  }
  XmString boxText = field->acceleratorText != nullptr
                         ? compoundOrEmpty(field->acceleratorText, qm_GetNormalFont())
                         : compoundOrEmpty(" ", qm_GetNormalFont());
  args.set(XmNlabelString, boxText);
  args.set(XmNx, qm_AdjHorpos(x)).set(XmNy, qm_AdjVerpos(y));
  args.set(XmNsensitive, editable != 0 ? True : False);
  args.set(XmNmarginWidth, 1).set(XmNmarginHeight, 0);
  args.set(XmNhighlightThickness, 1).set(XmNshadowThickness, 1);
  // The box shows the variable's value from the start. This is done only for the byte type,
  // because the variable is read here as a single byte.
  if (field->variable != nullptr && field->variableType == kVarBoolByte)
    args.set(XmNset, *static_cast<unsigned char*>(field->variable) != 0 ? XmSET : XmUNSET);
  Widget box =
      XtCreateWidget("check", xmToggleButtonWidgetClass, parent, args.list(), args.count());
  XmStringFree(boxText);
  if (acceleratorText != nullptr) XmStringFree(acceleratorText);
  // The field goes along as client data, so it must outlive the box.
  XtAddCallback(box, XmNvalueChangedCallback, _AssignVariableValues_CB, field);
  // Asks the field and not the argument, so a help text the field had before is shown too.
  if (!isEmptyText(field->helpText)) AddTip2Widget(box, field->helpText, kTipField, kTipDuration);
  XtManageChild(box);
  field->widget = box;
  LastWidget = box;
  return box;
}

Widget qmVw_CreateTogglebox(Widget parent, const char* title, ViewRecord* view, short x, short y,
                            char notify, const char* help) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  Widget frame = nullptr, group = nullptr;
  Widget holder = choiceParent(parent, title, x, y, &frame, &group);
  WidgetArgs args;
  args.set(XmNorientation, XmVERTICAL).set(XmNspacing, 2);
  // Inside a frame there is nothing to position: the frame exists only when x and y are both 0.
  if (frame == nullptr) atPosition(args, x, y);
  Widget box =
      XtCreateManagedWidget("mainrc", xmRowColumnWidgetClass, holder, args.list(), args.count());
  if (!isEmptyText(help)) {
    adoptHelpText(field, help);
    AddTip2Widget(box, help, kTipField, kTipDuration);
  }
  field->wtyp = WTYP_TOGGLEBOX;
  // Set before the loop, because the comparison with the variable below depends on it. A toggle
  // box always works on bytes, whatever type the field had.
  field->variableType = kVarBoolByte;
  const int count = choiceCount(field);
  allocateItemWidgets(field, count);
  for (int choice = 0; choice < count; ++choice) {
    Widget toggle = makeChoiceToggle(box, field, choice);
    field->itemWidgets[choice] = toggle;
    if (XtCallbackProc own = choiceCallback(field, choice))
      XtAddCallback(toggle, XmNvalueChangedCallback, own, view);
    const char* value = choiceValue(field, choice);
    // More than one toggle may be set here, as each is compared for itself; a radio box stops at
    // the first match.
    if (value != nullptr && _match_variable_values(toggle, value, field->variableType, field))
      XmToggleButtonSetState(toggle, True, notify != 0 ? True : False);
    // Added only after the initial state is set, so a notification from that set reaches the
    // choice's own routine but does not write to the variable.
    XtAddCallback(toggle, XmNvalueChangedCallback, _AssignVariableValues_CB, field);
  }
  XtVaSetValues(box, XmNspacing, 0, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNentryBorder, 0,
                nullptr);
  XtManageChild(box);
  // LastWidget is the inner box, while the return value is the frame if there is one.
  LastWidget = box;
  return finishChoice(box, frame, group);
}

Widget qmVw_CreateRadiobox(Widget parent, const char* title, ViewRecord* view, short x, short y,
                           char notify, const char* help) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  Widget frame = nullptr, group = nullptr;
  Widget holder = choiceParent(parent, title, x, y, &frame, &group);
  field->wtyp = WTYP_RADIOBOX;
  WidgetArgs args;
  if (frame == nullptr) atPosition(args, x, y);
  // The argument list holds a position only if the box stands directly in the parent.
  Widget box = XmCreateRadioBox(holder, const_cast<char*>(title != nullptr ? title : "radio"),
                                args.list(), args.count());
  field->widget = box;
  if (!isEmptyText(help)) {
    adoptHelpText(field, help);
    AddTip2Widget(box, help, kTipField, kTipDuration);
  }
  const int count = choiceCount(field);
  allocateItemWidgets(field, count);
  // A choice value without a variable type cannot be bound: reported, box unbound.
  bool bound = true;
  // All choices are looked at before a toggle is made, since the result decides for the whole box
  // whether callbacks are tied to the variable.
  for (int choice = 0; choice < count; ++choice) {
    if (choiceValue(field, choice) != nullptr && field->variableType == 0) bound = false;
  }
  if (!bound)
    qm_Error(QM_ERR_PROGRAM,
             _gtprintf("%s %s %d\tno vartype, wrong syntax in %s?", "vrn4view",
                       "qmVw_CreateRadiobox", __LINE__, qm_field::orEmpty(title)),
             "vrn4view", "qmVw_CreateRadiobox", __LINE__);
  bool matched = false;
  for (int choice = 0; choice < count; ++choice) {
    Widget toggle = makeChoiceToggle(box, field, choice);
    field->itemWidgets[choice] = toggle;
    // The assignment is registered before the choice's own routine, so that the routine finds the
    // new value in the variable.
    if (bound) XtAddCallback(toggle, XmNvalueChangedCallback, _AssignVariableValues_CB, field);
    if (XtCallbackProc own = choiceCallback(field, choice))
      XtAddCallback(toggle, XmNvalueChangedCallback, own, view);
    // A number's value stands in the pointer, so 0 is a value too.
    if (bound && !matched &&
        _match_variable_values(toggle, choiceValue(field, choice), field->variableType, field)) {
      XmToggleButtonSetState(toggle, True, notify != 0 ? True : False);
      matched = true;
    }
  }
  XtVaSetValues(box, XmNspacing, 0, XmNmarginWidth, 0, XmNmarginHeight, 0, XmNentryBorder, 0,
                nullptr);
  XtManageChild(box);
  // A radio box has to show one choice. If the variable matches none, the first is taken, and an
  // unbound box comes here as well.
  if (!matched && count > 0) {
    Widget first = field->itemWidgets[0];
    XmToggleButtonSetState(first, True, notify != 0 ? True : False);
    // The first choice shown is held too; without notice its routine stays quiet.
    if (notify == 0 && bound && field->variable != nullptr)
      _AssignVariableValues_CB(first, field, nullptr);
  }
  return finishChoice(box, frame, group);
}

Widget qmVw_CreatePicture(ViewRecord* view, Widget parent, char editable, const char* label,
                          short x, short y, short width, short height, const char* help) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  copyLabelText(field, label);
  field->labelWidth = x;
  field->row = y;
  field->width = width;
  field->lines = height;
  field->editable = static_cast<unsigned char>(editable);
  field->wtyp = WTYP_PICTURE;
  Widget frame = XtVaCreateWidget(
      "frame", xmFrameWidgetClass, parent, XmNx, qm_AdjHorpos(x), XmNy, qm_AdjVerpos(y),
      XmNwidth, static_cast<Dimension>(width + 2), XmNheight, static_cast<Dimension>(height + 2),
      XmNshadowType, XmSHADOW_ETCHED_IN, XmNshadowThickness, 2, XmNmarginWidth, kPictureMargin,
      XmNmarginHeight, kPictureMargin, XmNbackground, static_cast<Pixel>(fn_getcolor("white")),
      nullptr);
  XmString title = compoundOrEmpty(label, qm_GetNormalFont());
  Widget titleWidget = nullptr;
  // With a selection routine the frame's title is a button that starts it; otherwise it is a plain
  // label. Either way it is the frame's title child.
  if (field->selectionRoutine != nullptr) {
    titleWidget = XtVaCreateWidget(
        label != nullptr && label[0] != '\0' ? label : "picture", xmPushButtonWidgetClass, frame,
        XmNlabelString, title, XmNrenderTable, qmVw_RenderTable(), XmNbackground,
        static_cast<Pixel>(fn_getcolor("grey80")), XmNchildType, XmFRAME_TITLE_CHILD,
        XmNchildVerticalAlignment, XmALIGNMENT_CENTER, nullptr);
    field->selectionButton = titleWidget;
    AddTip2Widget(titleWidget, qm_LangTrans(kSelectionTip), 5, kTipDuration);
    // Passes the field and not the view; runSelectionRoutine gets the view from the field's owner.
    XtAddCallback(titleWidget, XmNactivateCallback, runSelectionRoutine, field);
  } else {
    titleWidget = XtVaCreateWidget("qum_label", xmLabelWidgetClass, frame, XmNlabelString, title,
                                   XmNrenderTable, qmVw_RenderTable(), XmNchildType,
                                   XmFRAME_TITLE_CHILD, nullptr);
  }
  XmStringFree(title);
  if (!isEmptyText(help)) {
    adoptHelpText(field, help);
    AddTip2Widget(titleWidget, help, kTipField, kTipDuration);
  }
  WidgetArgs args;
  // The label is made for a pixmap but has none yet; the picture comes with the first value put
  // into the field. It takes no part in keyboard traversal.
  args.set(XmNlabelType, XmPIXMAP).set(XmNtraversalOn, False);
  if (x != 0) args.set(XmNx, qm_AdjHorpos(x));
  if (y != 0) args.set(XmNy, qm_AdjVerpos(y));
  if (width != 0) args.set(XmNwidth, qm_AdjWidth(width));
  if (height != 0) args.set(XmNheight, qm_AdjHeight(height));
  if (field->background != 0) args.set(XmNbackground, static_cast<Pixel>(field->background));
  if (field->foreground != 0) args.set(XmNforeground, static_cast<Pixel>(field->foreground));
  Widget picture =
      XtCreateWidget("qum_pixmap", xmLabelWidgetClass, frame, args.list(), args.count());
  if (!isEmptyText(field->helpText))
    AddTip2Widget(picture, field->helpText, kTipField, kTipDuration);
  // Children first and the frame last, so it is laid out once with both in place.
  XtManageChild(picture);
  XtManageChild(titleWidget);
  XtManageChild(frame);
  field->widget = picture;
  LastWidget = picture;
  return picture;
}

Widget qmVw_CreateSelectionBox(ViewRecord* view, Widget parent, char editable, const char* title,
                               short x, short y, short width, short height) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  recordBox(field, x, y, width, height, editable);
  field->wtyp = WTYP_SELECTIONBOX;
  XmString heading = compoundOrEmpty(title, qm_GetNormalFont());
  XmString edit = compoundOrEmpty(qm_LangTrans("Bearbeiten"), qm_GetNormalFont());
  WidgetArgs args;
  args.renderTable().set(XmNdialogTitle, heading).set(XmNlistLabelString, heading);
  args.set(XmNselectionLabelString, edit).set(XmNdialogType, XmDIALOG_COMMAND);
  boxGeometry(args, width, height);
  Widget box = XtCreateManagedWidget(title != nullptr && title[0] != '\0' ? title : "selection",
                                     xmSelectionBoxWidgetClass, parent, args.list(),
                                     args.count());
  // The box has its own copies by now; freed any earlier, the argument list would point to
  // released strings.
  XmStringFree(heading);
  XmStringFree(edit);
  // The text and the list are widgets of their own, so each gets the render table directly. A
  // child that the box does not have is skipped.
  for (unsigned char child : {XmDIALOG_TEXT, XmDIALOG_LIST})
    if (Widget part = XmSelectionBoxGetChild(box, child))
      XtVaSetValues(part, XmNrenderTable, qmVw_RenderTable(), nullptr);
  qmVw_RefuseControlCharacters(XmSelectionBoxGetChild(box, XmDIALOG_TEXT));
  field->widget = box;
  LastWidget = box;
  return box;
}

Widget qmVw_CreateFileselection(ViewRecord* view, Widget parent, char editable, char contents,
                                const char* title, const char* directory, const char* pattern,
                                short x, short y, short width, short height) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  recordBox(field, x, y, width, height, editable);
  // The contents flag changes nothing but the recorded kind; both kinds are built alike.
  field->wtyp = contents == 1 ? WTYP_FILECONTENTS : WTYP_FILESELECTION;
  struct Text {
    const char* resource;
    const char* text;
    // Chooses the label font instead of the normal font for this caption.
    bool label;
  };
  const Text texts[] = {
      {XmNfilterLabelString, "Verzeichnisse", false}, {XmNdirListLabelString, "Verzeichnisse", false},
      {XmNfileListLabelString, "Dateien", false},     {XmNselectionLabelString, "Auswahl", true},
      {XmNokLabelString, "OK", false},                {XmNapplyLabelString, "Aktuell", false},
      {XmNcancelLabelString, "Ende", false},          {XmNhelpLabelString, "Info", false},
  };
  // Collects every compound string, because the argument list refers to them until the box is
  // created; they are then freed together.
  std::vector<XmString> made;
  WidgetArgs args;
  args.renderTable();
  made.push_back(compoundOrEmpty(directory, qm_GetNormalFont()));
  args.set(XmNdirectory, made.back());
  made.push_back(compoundOrEmpty(pattern, qm_GetNormalFont()));
  args.set(XmNpattern, made.back());
  made.push_back(compoundOrEmpty(title, qm_GetNormalFont()));
  args.set(XmNdialogTitle, made.back());
  for (const Text& t : texts) {
    made.push_back(
        compoundOrEmpty(qm_LangTrans(t.text), t.label ? qm_GetLabelFont() : qm_GetNormalFont()));
    args.set(t.resource, made.back());
  }
  boxGeometry(args, width, height);
  Widget box = XtCreateManagedWidget(title != nullptr && title[0] != '\0' ? title : "files",
                                     xmFileSelectionBoxWidgetClass, parent, args.list(),
                                     args.count());
  for (XmString s : made) XmStringFree(s);
  // The box has two places to type in, the file name and the filter, and both get the check.
  for (const unsigned char entry : {XmDIALOG_TEXT, XmDIALOG_FILTER_TEXT})
    qmVw_RefuseControlCharacters(XmFileSelectionBoxGetChild(box, entry));
  // These callbacks get the view as client data, unlike those of the check and choice boxes, which
  // get the field.
  XtAddCallback(box, XmNokCallback, FileSelection2Field_CB, view);
  XtAddCallback(box, XmNcancelCallback, UnmapWidget_CB, view);
  XtAddCallback(box, XmNhelpCallback, showFrameworkInformation, view);
  field->widget = box;
  LastWidget = box;
  return box;
}

Widget qmVw_CreateButton(ViewRecord* view, Widget parent, char sensitive, const char* label,
                         char mnemonic, const char* accelerator, const char* acceleratorText,
                         const char* icon, XtCallbackProc callback, XtPointer clientData,
                         short x, short y, const char* background, const char* tooltip) {
  // May be null: a button can be made without a field. Only the parent is required, and the record
  // is filled at the end if there is one.
  ViewField* field = openFieldOf(view);
  if (parent == nullptr) return nullptr;
  // The widget name used for resources; a button without a label still needs one.
  const char* name = label != nullptr && label[0] != '\0' ? label : "button";
  WidgetArgs args;
  args.renderTable().set(XmNsensitive, sensitive != 0 ? True : False);
  XmString text = compoundOrEmpty(label, qm_GetNormalFont());
  const bool withIcon = !isEmptyText(icon);
  if (withIcon) {
    args.set(XmNlabelType, XmPIXMAP).set(XmNmarginWidth, 1).set(XmNmarginHeight, 0);
    args.set(XmNhighlightThickness, 1).set(XmNshadowThickness, 1);
  } else {
    args.set(XmNlabelType, XmPIXMAP_AND_STRING);
  }
  // The label text stays for an icon that cannot be read.
  args.set(XmNlabelString, text);
  Widget button =
      XtCreateManagedWidget(name, xmPushButtonWidgetClass, parent, args.list(), args.count());
  XmStringFree(text);
  // The icon can be read only once the button exists, since its colours and screen are needed.
  if (withIcon && !setIcon(button, icon))
    XtVaSetValues(button, XmNlabelType, XmSTRING, nullptr);
  if (x != 0) XtVaSetValues(button, XmNx, qm_AdjHorpos(x), nullptr);
  if (y != 0) XtVaSetValues(button, XmNy, qm_AdjVerpos(y), nullptr);
  if (!isEmptyText(background)) setBackgroundName(button, background);
  if (callback != nullptr) {
    // Registered before the button's own routine, so that an edit still open in a grid is
    // committed before the routine works with the data.
    XtAddCallback(button, XmNactivateCallback, CommitGridEdits_CB, view);
    XtAddCallback(button, XmNactivateCallback, callback, clientData);
    // Installed only together with a callback; a button without one has nothing to start from the
    // keyboard.
    XtAddEventHandler(button, KeyPressMask, False, ButtonKeyActivate_CB, view);
  }
  // The mnemonic is a plain char, and values that are not above 0 mean there is none; buttonTip
  // uses the same test.
  if (mnemonic > 0) XtVaSetValues(button, XmNmnemonic, static_cast<KeySym>(mnemonic), nullptr);
  const bool withAccelerator = !isEmptyText(accelerator);
  if (withAccelerator) {
    XmString shown = compoundOrEmpty(acceleratorText, qm_GetShortkeyFont());
    // The key binding and the text shown for it are separate: the first makes the key work, the
    // second is what the clerk reads.
    XtVaSetValues(button, XmNaccelerator, accelerator, XmNacceleratorText, shown, nullptr);
    XmStringFree(shown);
  }
  const std::string tip = buttonTip(tooltip, mnemonic, acceleratorText, withAccelerator);
  AddTip2Widget(button, tip.c_str(), kTipButton, kTipDuration);
  if (field != nullptr) {
    field->widget = button;
    field->labelWidth = x;
    field->row = y;
    field->editable = static_cast<unsigned char>(sensitive);
    field->wtyp = WTYP_BUTTON;
    copyLabelText(field, label);
    // The finished tip, with its key lines, becomes the help text unless the field has its own. It
    // is copied, because the string ends with this function.
    if (!tip.empty() && field->helpText == nullptr) field->helpText = heapCopy(tip.c_str());
  }
  LastWidget = button;
  return button;
}

Widget qmVw_CreateIcon(ViewRecord* view, Widget parent, char sensitive, const char* icon,
                       const char* label, char mnemonic, const char* accelerator,
                       const char* acceleratorText, XtCallbackProc callback,
                       XtPointer clientData, short x, short y, const char* tooltip) {
  // The label is still worth giving: it names the widget and is the text shown if the icon cannot
  // be read. No background name is passed, so the button keeps its default.
  Widget button = qmVw_CreateButton(view, parent, sensitive, label, mnemonic, accelerator,
                                    acceleratorText, icon, callback, clientData, x, y, nullptr,
                                    tooltip != nullptr ? qm_TipMsgTrans(tooltip) : nullptr);
  if (button != nullptr)
    XtVaSetValues(button, XmNshadowThickness, 1, XmNborderWidth, 0, XmNhighlightThickness, 1,
                  nullptr);
  return button;
}

Widget qmVw_CreateScrolllist(Widget parent, ViewRecord* view, const char* label, short x, short y,
                             short width, short height, const char* background,
                             const char* help) {
  ViewField* field = openFieldOf(view);
  if (field == nullptr || parent == nullptr) return nullptr;
  Widget rowColumn = XtVaCreateWidget("rowcol", xmRowColumnWidgetClass, parent, nullptr);
  WidgetArgs args;
  args.renderTable();
  if (x != 0) args.set(XmNx, qm_AdjHorpos(x));
  if (y != 0) args.set(XmNy, qm_AdjVerpos(y));
  if (width != 0) args.set(XmNwidth, qm_AdjWidth(width));
  if (height != 0) args.set(XmNheight, qm_AdjHeight(height));
  // Motif returns the list and not the scrolled window it creates around it, so position, size and
  // colour questions about the outer widget go to the list's parent.
  Widget list = XmCreateScrolledList(rowColumn, const_cast<char*>("list"), args.list(),
                                     args.count());
  if (!isEmptyText(background)) setBackgroundName(list, background);
  if (!isEmptyText(help)) {
    constexpr long kHelpScratch = 65536;
    char* tip = qm_TempMemory("qmVw_CreateScrolllist", kHelpScratch);
    // Cuts the tip to the scratch size, at most 65535 bytes; the field itself takes over the uncut
    // help text.
    std::snprintf(tip, kHelpScratch, "%s", help);
    AddTip2Widget(list, tip, kTipButton, kTipDuration);
    adoptHelpText(field, help);
  }
  field->widget = list;
  field->labelWidth = x;
  field->row = y;
  field->wtyp = WTYP_SCROLLLIST;
  copyLabelText(field, label);
  // Managing a scrolled list also manages the scrolled window that Motif put around it.
  XtManageChild(list);
  LastWidget = list;
  return list;
}

// --- Widgets without a field --------------------------------------------------

Widget qmVw_CreateLabel(Widget parent, const char* text, short x, short y, const char* tooltip) {
  if (parent == nullptr) return nullptr;
  WidgetArgs args;
  args.renderTable().set(XmNlabelType, XmSTRING).set(XmNalignment, XmALIGNMENT_BEGINNING);
  // A plain text: it takes no keyboard focus and has no room reserved for a highlight or a shadow.
  args.set(XmNhighlightThickness, 0).set(XmNshadowThickness, 0).set(XmNtraversalOn, False);
  // Without a text the label is empty (Motif would show the widget's name).
  XmString label = compoundOrEmpty(text, qm_GetLabelFont());
  args.set(XmNlabelString, label);
  if (x != 0) args.set(XmNx, qm_AdjHorpos(x));
  // The 4 pixels belong to a given row only; with y = 0 the parent decides the place.
  if (y != 0) args.set(XmNy, qm_AdjVerpos(y) + 4);
  Widget widget =
      XtCreateManagedWidget("qum_label", xmLabelWidgetClass, parent, args.list(), args.count());
  XmStringFree(label);
  if (!isEmptyText(tooltip)) AddTip2Widget(widget, tooltip, kTipLabel, kTipDuration);
  LastWidget = widget;
  return widget;
}

Widget qmVw_CreateXmLabel(Widget parent, XmString text, short x, short y, const char* tooltip) {
  if (parent == nullptr) return nullptr;
  WidgetArgs args;
  args.renderTable().set(XmNlabelType, XmSTRING).set(XmNalignment, XmALIGNMENT_BEGINNING);
  args.set(XmNhighlightThickness, 0).set(XmNshadowThickness, 0).set(XmNtraversalOn, False);
  // Attached on all four sides, so unlike qmVw_CreateLabel it fills the form it stands in.
  args.toForm(FormSide::left).toForm(FormSide::right).toForm(FormSide::top);
  args.toForm(FormSide::bottom);
  // Without a text the label is empty (Motif would show the widget's name).
  XmString empty = text == nullptr ? compoundOrEmpty("", qm_GetLabelFont()) : nullptr;
  args.set(XmNlabelString, text != nullptr ? text : empty);
  if (x != 0) args.set(XmNx, qm_AdjHorpos(x));
  if (y != 0) args.set(XmNy, qm_AdjVerpos(y) + 4);
  Widget widget =
      XtCreateManagedWidget("qum_label", xmLabelWidgetClass, parent, args.list(), args.count());
  if (empty != nullptr) XmStringFree(empty);
  AddTip2Widget(widget, tooltip, kTipLabel, kTipDuration);
  LastWidget = widget;
  return widget;
}

Widget qmVw_CreateSep(Widget parent, short x, short y, short width, short margin) {
  if (parent == nullptr) return nullptr;
  WidgetArgs args;
  // The margin is doubled before it is passed on: 3 gives a margin height of 6.
  args.set(XmNmarginHeight, margin * 2).set(XmNtraversalOn, False);
  if (x != 0) args.set(XmNx, qm_AdjHorpos(x));
  if (y != 0) args.set(XmNy, qm_AdjVerpos(y));
  if (width != 0) {
    args.set(XmNwidth, qm_AdjWidth(width));
  } else {
    // Without a width the line runs from the left to the right edge of the form and follows its
    // resizing; with one it keeps that length.
    args.toForm(FormSide::left).toForm(FormSide::right);
  }
  Widget separator =
      XtCreateManagedWidget("sep", xmSeparatorWidgetClass, parent, args.list(), args.count());
  LastWidget = separator;
  return separator;
}
