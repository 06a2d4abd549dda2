// The layer dialogs: "Folien" lists the layers that hold shown entries,
// visible left and hidden right, and moves them between the lists (the
// drawing's visibility array follows); "Folieneditor" names layers typed
// as "number:name". The broadcasts bring every open layer and line-type
// menu, "Folien" and the editor list up to date after a change of the
// layer or line-type table.
#include "layer_dialogs.h"

#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "layer_records.h"
#include "parameter_dialogs.h"
#include "qm_containers.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_navigation.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_text.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/ArrowB.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/Text.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
namespace layer_dialogs {

// Layer numbers run from 0 to 255. The lists and the editor start at 1, so layer 0 is neither
// offered nor hidden here.
constexpr int kLayers = 256;
constexpr short kLayerFileKind = 19;
constexpr int kVisibleItems = 12;

constexpr char kTitle[] = "Folien";
constexpr char kInfoTip[] = "Information über die Folien";
constexpr char kNotHideableTitle[] = "Diese Folie ist nicht ausblendbar.";
constexpr char kEditorTip[] = "Auswahl der Folien und Bearbeitung";
constexpr std::array kDialogHelp = {
    "Alle Folien, die in der linken Liste angezeigt sind, werden in der Zeichnung dargestellt.",
    "Wenn Sie einzelne Folien oder Gruppen von Folien ausblenden möchten, markieren Sie mit der "
    "Maus die linken angezeigten Folien und verschieben diese in die rechte Liste.",
    "Sie können dieses durch Anklicken der entsprechenden Pfeilrichtungstaste durchführen oder "
    "einzelne Folien auch durch Doppelklick in die jeweils andere Liste überwechseln."};
constexpr std::array kNotHideable = {
    "Sie können die aktuelle Folie nicht ausblenden.",
    "Sie benutzen diese Folie und würden ins Leere zeichnen, wenn Sie diese Folie ausblenden "
    "dürften.",
    "Sie können aber auf eine andere Folie wechseln, indem Sie eine Linie zeichnen und in dem "
    "dann angezeigten Dialog eine andere Folie auswählen."};
constexpr std::array kEditorHelp = {
    "Der Folieneditor erlaubt Ihnen die Eingabe und Änderung der Folien Ihrer aktuellen "
    "Zeichnung.",
    "Bitte achten Sie bei der Eingabe der Folien auf die korrekte Schreibweise:",
    "",
    "Foliennummer:Folienname",
    "Beispiel:",
    "10:Erdgeschoss Bemaßung",
    "Ihnen stehen 255 Folien zur Eingabe zur Verfügung.",
    "Diese werden mit der aktuellen Zeichnung gespeichert.",
    "Die Foliennummer muss im Bereich zwischen 1 und 255 liegen.",
    "Voreinstellungen können Sie in der Datei layer.ini im /var/lib/quilmer/lay Verzeichnis "
    "vornehmen."};

// "Folien"
ViewRecord* layerView = nullptr;
// Both lists are null until buildLayerDialog has run, which is why the functions below test them.
// The hidden list is more than a display: recomputeVisibility reads the visibility array back from
// its items.
Widget visibleList = nullptr;
Widget hiddenList = nullptr;
// "Folieneditor"
ViewRecord* editorView = nullptr;
// Null until buildEditor has run; fillEditorList and typedText then do nothing or return an empty
// text.
Widget editorBox = nullptr;

// The information window titled "Folien" with the lines under the heading.
template <std::size_t N>
void showInformation(Widget widget, const char* heading, const std::array<const char*, N>& lines,
                     const char* font) {
  XmString text = nullptr;
  bool first = true;
  for (const char* line : lines) {
    // The separator goes in front of each line but the first, so the text neither starts nor ends
    // with an extra line break.
    if (!first) qm_XmStringNL(&text);
    first = false;
    qm_XmString(&text, qm_LangTrans(line), font);
  }
  qmVw_DisplayXmStringInformation(widget != nullptr ? widget : qmWidget_TopLevel,
                                  qm_LangTrans(kTitle), qm_LangTrans(heading), text, 0, 0);
  // The compound string belongs to this function and is freed once the window call has returned.
  if (text != nullptr) XmStringFree(text);
}

// The first entry stands for the whole table. The list functions ask this before they touch names
// or flags, so a refresh before the table is loaded changes nothing.
bool layerTableReady() { return layertable[0] != nullptr; }

// --- Lists -----------------------------------------------------------------------

std::string itemText(XmString item) {
  char* text = static_cast<char*>(XmStringUnparse(item, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT,
                                                  nullptr, 0, XmOUTPUT_ALL));
  // XmStringUnparse hands over allocated memory, so the text is copied first and then released
  // with XtFree.
  std::string result = qm_field::orEmpty(text);
  XtFree(text);
  return result;
}

std::vector<std::string> itemsOf(Widget list) {
  XmStringTable items = nullptr;
  int count = 0;
  // Motif returns the list's own item table here, not a copy. It must not be freed, and the texts
  // are copied out so that callers can change the list while they work on the result.
  XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) texts.push_back(itemText(items[i]));
  return texts;
}

// Replaces the whole content, which also drops the selection. An empty vector simply leaves the
// list empty.
void setItems(Widget list, const std::vector<std::string>& texts, char* font) {
  if (list == nullptr) return;
  XmListDeleteAllItems(list);
  if (texts.empty()) return;
  std::vector<XmString> items;
  items.reserve(texts.size());
  for (const std::string& text : texts)
    items.push_back(XmStringGenerate(const_cast<char*>(text.c_str()), font, XmCHARSET_TEXT,
                                     nullptr));
  // Position 0 appends at the end, so the items keep the order of the vector. The list makes its
  // own copies, and the strings made here are freed afterwards.
  XmListAddItems(list, items.data(), static_cast<int>(items.size()), 0);
  for (XmString item : items) XmStringFree(item);
}

// The layer number an item starts with; -1 without digits.
int layerNumberOf(const std::string& item) {
  // The digit test keeps a text without a number apart from a real 0, since atoi returns 0 for
  // both. For "007, Wand" atoi stops at the comma and gives 7.
  if (item.empty() || item[0] < '0' || item[0] > '9') return -1;
  return std::atoi(item.c_str());
}

void fillLayerLists() {
  if (visibleList == nullptr || !layerTableReady()) return;
  std::vector<std::string> shown, hidden;
  char item[160];
  for (int n = 1; n < kLayers; ++n) {
    // Only layers flagged as used are listed, so the flags must be current before this runs;
    // LayerDialog_Refresh sees to that order.
    if (qmCAD_LayerIsused(static_cast<std::int16_t>(n)) == 0) continue;
    // The three padded digits make byte order equal to number order, "009" before "010", which
    // insertSorted relies on. They are also what layerNumberOf reads back, so the format and both
    // functions belong together. A longer text is cut at 159 bytes.
    std::snprintf(item, sizeof item, "%03d, %s", n, qmCAD_LayerName(static_cast<short>(n)));
    (zeichnung.layerVisible[n] != 0 ? shown : hidden).emplace_back(item);
  }
  setItems(visibleList, shown, qm_GetNormalFont());
  setItems(hiddenList, hidden, qm_GetNormalFont());
}

void fillEditorList() {
  if (editorBox == nullptr || !layerTableReady()) return;
  std::vector<std::string> items;
  items.reserve(kLayers - 1);
  char item[160];
  // Unlike the "Folien" lists, this one offers the unused layers too, since they can be named
  // before anything is drawn on them.
  for (int n = 1; n < kLayers; ++n) {
    // This is the form acceptEditorInput parses, so an item taken from the list into the text
    // field can be edited and accepted as it stands.
    std::snprintf(item, sizeof item, "%d:%s", n, qmCAD_LayerName(static_cast<short>(n)));
    items.emplace_back(item);
  }
  setItems(XmSelectionBoxGetChild(editorBox, XmDIALOG_LIST), items, qm_GetBoldFont());
}

// Entry n holds n for a shown layer, 0 for a layer in the hidden list; the
// current layer stays shown. Then the display list is built anew.
int recomputeVisibility(Widget widget, ViewRecord* view, XtPointer data) {
  // Everything is set to shown first and then taken back for the hidden items. A layer in neither
  // list, such as an unused one, therefore comes out as shown. The numbers 1 to 255 fit the byte
  // and are never 0, so a shown layer cannot look hidden.
  for (int n = 1; n < kLayers; ++n) zeichnung.layerVisible[n] = static_cast<std::uint8_t>(n);
  if (hiddenList != nullptr) {
    for (const std::string& item : itemsOf(hiddenList)) {
      const int n = layerNumberOf(item);
      // An item "012, Wand" in the hidden list sets entry 12 to 0, unless 12 is the current layer.
      // The range test also drops the -1 of an item without a number.
      if (n >= 1 && n < kLayers && n != zeichnung.Layer) zeichnung.layerVisible[n] = 0;
    }
  }
  // The signature is that of a dialog field handler, so the check boxes in kOptions can call this
  // function directly.
  return _ParaReloadDrawing(widget, view, data);
}

// Inserts the item unselected at its sorted place (byte order) unless an
// equal item is there.
void insertSorted(Widget list, const std::string& text) {
  const std::vector<std::string> items = itemsOf(list);
  // The binary search needs the list to be in this same order already; fillLayerLists provides it
  // through the padded numbers.
  const auto place = std::lower_bound(items.begin(), items.end(), text,
                                      [](const std::string& a, const std::string& b) {
                                        return std::strcmp(a.c_str(), b.c_str()) < 0;
                                      });
  // Without this test a layer already present in the target would be listed twice.
  if (place != items.end() && *place == text) return;
  XmString item =
      XmStringGenerate(const_cast<char*>(text.c_str()), qm_GetNormalFont(), XmCHARSET_TEXT, nullptr);
  // Motif counts positions from 1 and takes 0 as the end of the list, so the offset is raised by
  // one: a place before the first item becomes 1.
  XmListAddItemUnselected(list, item, static_cast<int>(place - items.begin()) + 1);
  XmStringFree(item);
}

// Takes the selection of the source list, copies it into the target and then deletes it from the
// source. The visibility array is not touched here but derived from the finished lists at the end.
void moveSelected(Widget widget, Widget source, Widget target, bool toHidden) {
  int* positions = nullptr;
  int count = 0;
  if (source == nullptr || target == nullptr ||
      !XmListGetSelectedPos(source, &positions, &count) || count == 0) {
    // The pointer starts as null, so this release is valid whether or not Motif has allocated a
    // position array.
    XtFree(reinterpret_cast<char*>(positions));
    return;
  }
  // The texts are read once before anything moves; the selected positions refer to this state of
  // the source list.
  const std::vector<std::string> items = itemsOf(source);
  std::vector<int> moved;
  bool stayed = false;
  for (int i = 0; i < count; ++i) {
    const int position = positions[i];
    if (position < 1 || position > static_cast<int>(items.size())) continue;
    const std::string& item = items[static_cast<std::size_t>(position - 1)];
    // Only hiding is refused for the current layer. It stays in the visible list while the rest of
    // the selection still moves, and the user is told once after the loop.
    if (toHidden && layerNumberOf(item) == zeichnung.Layer) {
      stayed = true;
      continue;
    }
    insertSorted(target, item);
    moved.push_back(position);
  }
  XtFree(reinterpret_cast<char*>(positions));
  // The positions are deleted in one call because single deletions would shift the rest: after
  // removing 2, the former item 5 would stand at 4.
  if (!moved.empty()) XmListDeletePositions(source, moved.data(), static_cast<int>(moved.size()));
  if (stayed) {
    showInformation(widget, kNotHideableTitle, kNotHideable, qm_GetNormalFont());
    dialog_selclayer_Create(widget);
  }
  // This must follow the changes to both lists, since it reads the hidden one. It also runs when
  // nothing could be moved.
  recomputeVisibility(widget, layerView, nullptr);
}

// Serves the right arrow and the double click in the left list alike; what moves is the list's
// selection, not anything from the callback data.
void hideSelected(Widget widget, XtPointer, XtPointer) {
  moveSelected(widget, visibleList, hiddenList, true);
}
void showSelected(Widget widget, XtPointer, XtPointer) {
  moveSelected(widget, hiddenList, visibleList, false);
}

int layerDialogInfo(Widget widget, ViewRecord*, XtPointer) {
  showInformation(widget, "Folien Hilfe", kDialogHelp, qm_GetNormalFont());
  return 1;
}

// --- "Folien" ---------------------------------------------------------------------

const DialogField kOptions[] = {
    {.page = nullptr, .label = "Passiv", .kind = DialogFieldKind::Check,
     .variable = drawingVariable<&DrawingParameters::hiddenLayersPassive>(),
     .type = kVarBoolByte, .handler = recomputeVisibility,
     .help = "Verdeckte Folien können entweder komplett ausgeblendet oder zur Orientierung "
             "passiv angezeigt werden."},
    {.page = nullptr, .label = "Fangen", .kind = DialogFieldKind::Check,
     .variable = drawingVariable<&DrawingParameters::hiddenLayersCatch>(),
     .type = kVarBoolByte, .handler = recomputeVisibility,
     .help = "Verdeckte Folien können entweder als Fanghilfe verwendet werden oder ganz "
             "unbeteiligt sein."},
};
// Both check boxes have recomputeVisibility as their handler, so switching one reloads the drawing
// with the lists as they stand.
const DialogTable kOptionsTable{"dialog_layerselc_Create", "", false, 0, kOptions};

// The heading is the frame's title child, so the caller can still add the one work child, such as
// a list or a dialog group.
Widget titledFrame(Widget parent, const char* title, const char* help) {
  Widget frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, parent, nullptr);
  XmString label = XmStringGenerate(const_cast<char*>(qm_LangTrans(title)), qm_GetLabelFont(),
                                    XmCHARSET_TEXT, nullptr);
  Widget heading = XtVaCreateManagedWidget("title", xmLabelWidgetClass, frame, XmNchildType,
                                           XmFRAME_TITLE_CHILD, XmNlabelString, label,
                                           XmNrenderTable, qmVw_RenderTable(), nullptr);
  XmStringFree(label);
  if (help != nullptr) AddTip2Widget(heading, qm_LangTrans(help), 1, 5000);
  return frame;
}

Widget layerList(Widget parent, const char* title, const char* name, XtCallbackProc move) {
  Widget frame = titledFrame(parent, title, nullptr);
  Arg args[3];
  XtSetArg(args[0], XmNvisibleItemCount, kVisibleItems);
  XtSetArg(args[1], XmNselectionPolicy, XmEXTENDED_SELECT);
  XtSetArg(args[2], XmNrenderTable, qmVw_RenderTable());
  // The function returns the list itself, not the scrolled window around it, so the callback and
  // the later item calls go to the right widget. It is created unmanaged and managed after the
  // callback is set.
  Widget list = XmCreateScrolledList(frame, const_cast<char*>(name), args, 3);
  XtAddCallback(list, XmNdefaultActionCallback, move, nullptr);
  XtManageChild(list);
  return list;
}

Widget buildLayerDialog(Widget parent) {
  ViewRecord* view = layerView;
  Widget form = qmVw_ContainerInit(parent, qm_LangTrans(kTitle), view, kContainerDialog);
  // The column is created unmanaged and managed only after its children exist, so that it is laid
  // out once with its full content.
  Widget column = XtVaCreateWidget("layer_column", xmRowColumnWidgetClass, form, XmNorientation,
                                   XmVERTICAL, nullptr);
  Widget row = XtVaCreateManagedWidget("layer_row", xmRowColumnWidgetClass, column,
                                       XmNorientation, XmHORIZONTAL, nullptr);
  visibleList = layerList(row, "Sichtbare Folien", "alist", hideSelected);
  Widget arrows = XtVaCreateManagedWidget("arrows", xmRowColumnWidgetClass, row, XmNorientation,
                                          XmVERTICAL, nullptr);
  Widget right = XtVaCreateManagedWidget("arrow", xmArrowButtonWidgetClass, arrows,
                                         XmNarrowDirection, XmARROW_RIGHT, nullptr);
  XtAddCallback(right, XmNactivateCallback, hideSelected, nullptr);
  Widget left = XtVaCreateManagedWidget("arrow", xmArrowButtonWidgetClass, arrows,
                                        XmNarrowDirection, XmARROW_LEFT, nullptr);
  XtAddCallback(left, XmNactivateCallback, showSelected, nullptr);
  hiddenList = layerList(row, "Verdeckte Folien", "plist", showSelected);
  Widget options = titledFrame(column, "Optionen", "Bestimmen Sie die Optionen.");
  qmCAD_AddDialogGroup(options, view, kOptionsTable);
  XtManageChild(column);

  // There is no OK or apply button because moving a layer takes effect at once. Slot 3 of the
  // buttons belongs to the information button, as in the editor.
  view->buttonMask = kButtonCancel | kButtonInfo;
  view->buttons[3].routine = layerDialogInfo;
  view->buttons[3].tooltip = kInfoTip;
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (buttons != nullptr) qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, column, buttons);
  qmVw_ContainerFinish(nullptr, form, view);
  return form;
}

// --- "Folieneditor" ----------------------------------------------------------------------

int showEditorHelp(Widget widget, ViewRecord*, XtPointer) {
  showInformation(widget, "Folieneditor", kEditorHelp, qm_GetNormalFont());
  return 1;
}

std::string typedText() {
  Widget text = editorBox != nullptr ? XmSelectionBoxGetChild(editorBox, XmDIALOG_TEXT) : nullptr;
  if (text == nullptr) return "";
  // The text child may be a text field or a text widget, and each has its own function to fetch
  // the value. The returned copy is freed with XtFree.
  char* value = XmIsTextField(text) ? XmTextFieldGetString(text) : XmTextGetString(text);
  std::string result = qm_field::orEmpty(value);
  XtFree(value);
  return result;
}

// "number:name" names layer 1..255; anything else shows the help.
int acceptEditorInput(Widget widget, ViewRecord*, XtPointer) {
  const std::string text = typedText();
  // Empty input is no error: no help appears and only the refresh at the end runs.
  if (!text.empty()) {
    const std::size_t colon = text.find(':');
    // Without a colon the number stays empty and is refused below. Only the first colon separates,
    // so "10:A:B" gives layer 10 the name "A:B".
    const std::string number = colon == std::string::npos ? "" : text.substr(0, colon);
    char* end = nullptr;
    const long n = std::strtol(number.c_str(), &end, 10);
    // The number must be used up completely, so "12a:x" is refused, as are "0:x" and "256:x". The
    // test for empty is needed because strtol on an empty text also stops at the terminator.
    const bool valid = !number.empty() && end != nullptr && *end == '\0' && n >= 1 && n < kLayers;
    if (!valid) {
      showEditorHelp(widget, nullptr, nullptr);
    } else {
      std::string name = text.substr(colon + 1);
      // The length comes from utf8CutLength rather than from a plain byte limit, so the name is
      // shortened before it is stored. "10:" passes and stores an empty name.
      name.resize(utf8CutLength(name.data(), name.size(), kLayerNameSize));
      qmCAD_LayerSetName(static_cast<std::int16_t>(n), name.c_str());
      fillEditorList();
    }
  }
  updateAllLayerDialogs();
  return 1;
}

// Cancelling takes nothing back: names already accepted with the apply button or the Return key
// stay set.
int cancelEditor(Widget, ViewRecord*, XtPointer) {
  updateAllLayerDialogs();
  return 1;
}

// Adapts the Return key of the text field to the button handler, so both ways run the same checks.
void editorReturn(Widget widget, XtPointer, XtPointer) { acceptEditorInput(widget, nullptr, nullptr); }

void buildEditor(Widget parent) {
  ViewRecord* view = editorView;
  Widget form = qmVw_ContainerInit(parent, qm_LangTrans("Folieneditor"), view, kContainerDialog);
  Widget group = qmVw_Group(form);
  editorBox = qmVw_CreateSelectionBox(view, group, 1, qm_LangTrans("Folien"), 0, 0, 480, 0);
  if (editorBox != nullptr) {
    AddTip2Widget(editorBox, qm_LangTrans(kEditorTip), 1, 5000);
    // The box can lack a text child, and then only the buttons accept input.
    if (Widget text = XmSelectionBoxGetChild(editorBox, XmDIALOG_TEXT))
      XtAddCallback(text, XmNactivateCallback, editorReturn, nullptr);
  }
  qmVw_AddItem(&view, "editLTool");
  XtManageChild(group);
  view->buttonMask = kButtonOk | kButtonApply | kButtonCancel | kButtonInfo;
  // OK, apply and the Return key share acceptEditorInput, so a change there affects all three. The
  // slots follow the order OK, apply, cancel, information.
  view->buttons[0] = {nullptr, acceptEditorInput, "Abschließen der Bearbeitung.", nullptr, nullptr};
  view->buttons[1] = {nullptr, acceptEditorInput, "Zuweisen der Bearbeitung", nullptr, nullptr};
  view->buttons[2] = {nullptr, cancelEditor, "Abbrechen der Bearbeitung", nullptr, nullptr};
  view->buttons[3] = {nullptr, showEditorHelp, kInfoTip, nullptr, nullptr};
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (buttons != nullptr) qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, group, buttons);
  qmVw_ContainerFinish(nullptr, form, view);
}

// --- Broadcasts ---------------------------------------------------------------------------

// Sends the option-refresh event to every open view for the group.
void refreshMenus(ViewRecord*& sender, const char* tag, const char* group) {
  // The record is allocated on the first broadcast and kept by the caller for later ones. If that
  // fails, the menus are not refreshed, but the caller carries on with its other updates.
  if (sender == nullptr && !qm_AllocCBMemory(&sender, nullptr, tag)) return;
  sender->groupName = group;
  Widget widget = qmWidget_DrawingArea != nullptr ? qmWidget_DrawingArea : qmWidget_TopLevel;
  qmVw_SendEvent2AllViews(widget, sender, 3, false);
}

// --- Used flags ---------------------------------------------------------------------------

// Reads the index file of the current drawing in blocks of whole records;
// shown entries mark their layer used. The last record read is left in
// cadindex.
void markUsedLayers() {
  std::FILE* index = talvosys.indexHandle;
  const long end = talvosys.indexLength;
  long position = static_cast<long>(kIndexHeaderSize);
  // An index that ends at or before its header has no records, so no layer is marked and cadindex
  // stays as it is.
  if (index == nullptr || end <= position || vdisk_fseek(index, position, SEEK_SET) != 0) return;
  constexpr long kBlockRecords = 4096;
  // Static because a block of 4096 records is large for the stack. The buffer is shared between
  // calls, so the function must not run twice at the same time.
  static std::array<std::uint8_t, kBlockRecords * kIndexRecordSize> block;
  std::array<bool, kLayers> used{};
  long last = 0;
  while (position + static_cast<long>(kIndexRecordSize) <= end) {
    // Counted in whole records: 10000 of them are read as 4096, 4096 and 1808. An incomplete
    // record at the end of the index is left out.
    const long wanted =
        std::min(kBlockRecords, (end - position) / static_cast<long>(kIndexRecordSize));
    const long got = vdisk_fread(block.data(), kIndexRecordSize, wanted, index);
    for (long i = 0; i < got; ++i) {
      const int layer = shownIndexLayer(
          std::span<const std::uint8_t>(block.data() + i * kIndexRecordSize, kIndexRecordSize));
      // A negative result means that the record does not count as shown, and it marks nothing.
      if (layer >= 0) used[static_cast<std::size_t>(layer)] = true;
    }
    last = got;
    // A short read ends the loop; the records that did arrive have already been evaluated.
    if (got < wanted) break;
    position += got * static_cast<long>(kIndexRecordSize);
  }
  if (last > 0)
    decodeRecord(std::span<const std::uint8_t>(block.data() + (last - 1) * kIndexRecordSize,
                                               kIndexRecordSize),
                 cadindex);
  // The flags are collected first and set here, so a layer with thousands of entries is marked by
  // a single call.
  for (int n = 0; n < kLayers; ++n)
    if (used[static_cast<std::size_t>(n)]) qmCAD_LayerSetUsed(static_cast<std::int16_t>(n), 1);
}

}  // namespace layer_dialogs
}  // namespace

using namespace layer_dialogs;

void LayerDialog_Refresh(Widget, XtPointer, int) {
  if (!layerTableReady()) return;
  // Flags are only ever set by markUsedLayers, so they must be cleared first; otherwise a layer
  // whose last entry is gone would stay in the lists. The lists come last because they read the
  // flags. This works without an open dialog too, as fillLayerLists then returns at once.
  for (int n = 0; n < kLayers; ++n) qmCAD_LayerSetUsed(static_cast<std::int16_t>(n), 0);
  markUsedLayers();
  fillLayerLists();
}

void updateAllLayerDialogs() {
  // Each broadcast keeps its own sender, so the group name of the layer menus and that of the
  // line-type menus do not overwrite each other.
  static ViewRecord* sender = nullptr;
  refreshMenus(sender, "updateAllLayerDialogs", kLayerMenuGroup);
  LayerDialog_Refresh(nullptr, nullptr, 0);
  fillEditorList();
}

void updateAllLTypeDialogs() {
  static ViewRecord* sender = nullptr;
  refreshMenus(sender, "updateAllLTypeDialogs", kLineTypeMenuGroup);
}

Widget dialog_layerselc_Create(Widget parent, XtPointer, XtPointer) {
  if (parent == nullptr) parent = qmWidget_TopLevel;
  if (parent == nullptr) return nullptr;
  if (!qm_AllocCBMemory(&layerView, nullptr, "dialog_layerselc_Create")) return nullptr;
  // The dialog is built once; while the shell exists, later calls only raise it again.
  if (layerView->shell == nullptr) buildLayerDialog(parent);
  qmVw_RaiseView(parent, layerView, nullptr);
  // The refresh runs at every opening, so the lists also show entries drawn while the dialog was
  // closed.
  LayerDialog_Refresh(parent, nullptr, 0);
  return layerView->shell;
}

void editLTool(Widget widget, XtPointer, XtPointer) {
  Widget parent = widget != nullptr ? widget : qmWidget_TopLevel;
  if (parent == nullptr) return;
  if (!qm_AllocCBMemory(&editorView, nullptr, "editLTool")) return;
  if (editorView->shell == nullptr) buildEditor(parent);
  qmVw_RaiseView(parent, editorView, nullptr);
  // Filled at every opening, because layer names may have changed since the editor was built.
  fillEditorList();
}

namespace {
// The chosen file of kind 19 as "<directory>/<name>"; empty when cancelled.
std::string chooseLayerFile(Widget widget, unsigned char save) {
  // Both buffers start zeroed, so they are valid empty strings before the selection writes to
  // them.
  std::array<char, 1280> directory{}, name{};
  if (qm_SelectFile(widget, kLayerFileKind, save, directory.data(), name.data()) == 0) return "";
  return std::string(directory.data()) + "/" + name.data();
}
}  // namespace

void saveLTool(Widget widget, XtPointer, XtPointer) {
  const std::string path = chooseLayerFile(widget, 1);
  // Saving changes no layer, so no broadcast follows, unlike in loadLTool.
  if (!path.empty()) functionsavelayerini_short(widget, path.c_str());
}

void loadLTool(Widget widget, XtPointer, XtPointer) {
  const std::string path = chooseLayerFile(widget, 0);
  if (path.empty()) return;
  functionloadlayerini_short(widget, path.c_str());
  // The loaded file can change layer names, so the open menus, both lists and the editor are
  // brought up to date.
  updateAllLayerDialogs();
}

// Returns null as long as the "Folien" dialog has not been built, so callers have to test the
// result.
Widget qmCAD_LayerDialogList(bool hidden) { return hidden ? hiddenList : visibleList; }
Widget qmCAD_LayerEditorBox() { return editorBox; }
