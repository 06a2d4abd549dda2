// The layer dialog "Folien" and the layer editor in the CAD frame on a
// drawing with shown entries on layers 1, 3 and 7 (7 hidden), a hidden-bit
// entry on layer 9 and layer 12 named but empty: the lists, moving layers
// (the current one stays), the editor's input rules, and layer tables
// saved and loaded through the file chooser's answer queue.
#include "drawing_fixture.h"
#include "text_settings.h"
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "command_handlers.h"
#include "dialog_fields.h"
#include "display_list.h"
#include "drawing_records.h"
#include "drawing_management.h"
#include "layer_dialogs.h"
#include "layer_records.h"
#include "parameter_dialogs.h"
#include "qm_answers.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_windows.h"

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/List.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/SelectioB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace layer_dialogs_test {

namespace fs = std::filesystem;
using dialog_fields::viewOf;
using dialog_fields::viewTitled;

// The table that XtVaGetValues hands back for XmNitems belongs to the list widget, so it is
// neither freed nor kept. Each compound string is turned into plain text at once, and an empty
// list gives an empty vector.
std::vector<std::string> itemsOf(Widget list) {
  XmStringTable items = nullptr;
  int count = 0;
  XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(talvo_test::compoundText(items[i]));
  return texts;
}

std::string informationHeading() { return qmVw_LastInformationWindowCall().heading; }
// The tests read this counter before an action and expect exactly one more afterwards, so windows
// shown earlier do not matter.
int informationCalls() { return qmVw_LastInformationWindowCall().calls; }

class LayerDialogs : public ::testing::Test {
 protected:
  // The frame has to run first, because the drawing area and the system directories come from it.
  // Names and visibility are set after doloadfile, so that they replace whatever the load left in
  // the layer table.
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    (void)dpy;
    ASSERT_TRUE(talvo_test::startCadFrame("layerdlg"));
    area_ = qmWidget_DrawingArea;
    ASSERT_NE(area_, nullptr);
    ASSERT_TRUE(talvo_test::installSubstituteFont(talvosys.directory[SYSDIR_USE]));
    talvo_test::installOptionFiles();
    work_ = talvo_test::workDir() + "/layers";
    writeDrawing(work_, "plan");
    doloadfile(area_, work_.c_str(), "plan", 0);
    ASSERT_STREQ(talvosys.drawingName, "plan");
    for (int n = 1; n < 256; ++n) qmCAD_LayerSetName(static_cast<std::int16_t>(n), "");
    for (int n : {1, 3, 7, 9, 12})
      qmCAD_LayerSetName(static_cast<std::int16_t>(n), ("Folie " + std::to_string(n)).c_str());
    // A visible layer holds its own number here and a hidden one holds 0, so layer 3 is stored as
    // 3 and layer 7, cleared on the next line, as 0. The largest number, 255, still fits the byte.
    for (int n = 1; n < 256; ++n) zeichnung.layerVisible[n] = static_cast<std::uint8_t>(n);
    zeichnung.layerVisible[7] = 0;
    zeichnung.Layer = 1;
    // An answer left in the queue by an earlier test would otherwise be taken by the first
    // question of this one.
    qm_ClearAnswers();
  }

  // Writes one line entry for each of the layers 1, 3, 7 and 9. Layer 9 gets flag 0x40, so it has
  // an entry that does not count as shown, while layer 12 gets a name in SetUp but no entry at
  // all.
  static void writeDrawing(const std::string& directory, const std::string& name) {
    fs::create_directories(directory);
    talvo_test::FixtureDrawing drawing;
    for (std::uint8_t layer : {1, 3, 7, 9}) {
      talvo_test::FixtureIndexRecord record;
      record.layer = layer;
      if (layer == 9) record.flags = 0x40;
      talvo_test::FixtureLine line;
      line.end[0] = static_cast<float>(layer);
      drawing.add(talvo_test::lineImage(line), record);
    }
    drawing.write(directory, name);
  }

  // Marks the display list so that a rebuild shows.
  static void markDisplayList() { displaylist.lineCount = -77; }
  // A real line count cannot be negative, so anything other than the marker means that the list
  // was built again after markDisplayList.
  static bool displayListRebuilt() { return displaylist.lineCount != -77; }

  Widget area_ = nullptr;
  std::string work_;
};

// Checks which layers reach the two lists. A layer needs at least one shown entry to be listed,
// and its visibility then decides between the visible and the hidden list.
TEST_F(LayerDialogs, ListsShowTheLayersWithShownEntries) {
  Widget shell = dialog_layerselc_Create(area_);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(dialog_layerselc_Create(area_), shell) << "built once";
  ViewRecord* view = viewOf(shell);
  ASSERT_NE(view, nullptr);
  EXPECT_STREQ(view->title, "Folien");
  EXPECT_EQ(view->buttonMask, kButtonCancel | kButtonInfo);
  Widget visible = qmCAD_LayerDialogList(false);
  Widget hidden = qmCAD_LayerDialogList(true);
  ASSERT_TRUE(visible != nullptr && hidden != nullptr);
  // An item is the layer number padded to three digits, a comma and the name, so layer 3 reads
  // "003, Folie 3". Layers 9 and 12 are named as well but must be missing from both lists.
  EXPECT_EQ(itemsOf(visible), (std::vector<std::string>{"001, Folie 1", "003, Folie 3"}));
  EXPECT_EQ(itemsOf(hidden), (std::vector<std::string>{"007, Folie 7"}));
  EXPECT_EQ(qmCAD_LayerIsused(12), 0) << "named but empty";
  EXPECT_EQ(qmCAD_LayerIsused(9), 0) << "only a hidden-bit entry";

  // The lists follow the end of a command.
  zeichnung.layerVisible[3] = 0;
  // The two list widgets fetched above are read again after the refresh, so it has to refill them
  // in place and not replace them.
  LayerDialog_Refresh(area_, nullptr, 0);
  EXPECT_EQ(itemsOf(visible), (std::vector<std::string>{"001, Folie 1"}));
  EXPECT_EQ(itemsOf(hidden), (std::vector<std::string>{"003, Folie 3", "007, Folie 7"}));

  ASSERT_NE(view->buttons[3].routine, nullptr);
  // Slot 3 is the help button, although the mask asks for only two buttons, so the index is not a
  // running number of the buttons shown. Its routine is called directly, without a click.
  view->buttons[3].routine(view->buttons[3].widget, view, nullptr);
  EXPECT_EQ(informationHeading(), "Folien Hilfe");
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Folien");
}

TEST_F(LayerDialogs, TheCurrentLayerStaysVisibleAndTheOthersMove) {
  Widget shell = dialog_layerselc_Create(area_);
  ASSERT_NE(shell, nullptr);
  Widget visible = qmCAD_LayerDialogList(false);
  Widget hidden = qmCAD_LayerDialogList(true);
  // Two items selected as a Shift click would select them.
  XtVaSetValues(visible, XmNselectionPolicy, XmMULTIPLE_SELECT, nullptr);
  // Under the multiple-select policy a second XmListSelectPos adds to the selection. The extended
  // policy is put back afterwards, and the count of 2 below proves that both items are still
  // selected.
  XmListSelectPos(visible, 1, False);
  XmListSelectPos(visible, 2, False);
  XtVaSetValues(visible, XmNselectionPolicy, XmEXTENDED_SELECT, nullptr);
  int* selected = nullptr;
  int selectedCount = 0;
  ASSERT_TRUE(XmListGetSelectedPos(visible, &selected, &selectedCount));
  // XmListGetSelectedPos allocates the position array for its caller, who has to release it. Only
  // the count is of interest here.
  XtFree(reinterpret_cast<char*>(selected));
  ASSERT_EQ(selectedCount, 2);
  Widget arrows = XtNameToWidget(shell, "*arrows");
  ASSERT_NE(arrows, nullptr);
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(arrows, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  ASSERT_EQ(count, 2u);
  const int calls = informationCalls();
  markDisplayList();
  // The first arrow hides what is selected in the visible list. Of the selected layers 1 and 3
  // only 3 moves, because zeichnung.Layer is 1. For layer 1 the message appears and the dialog for
  // choosing another layer opens.
  XtCallCallbacks(children[0], XmNactivateCallback, nullptr);
  EXPECT_EQ(itemsOf(visible), (std::vector<std::string>{"001, Folie 1"}));
  EXPECT_EQ(itemsOf(hidden), (std::vector<std::string>{"003, Folie 3", "007, Folie 7"}));
  EXPECT_EQ(informationCalls(), calls + 1);
  EXPECT_EQ(informationHeading(), "Diese Folie ist nicht ausblendbar.");
  ViewRecord* choose = viewTitled("Folie auswählen.");
  ASSERT_NE(choose, nullptr);
  EXPECT_TRUE(talvo_test::pumpUntil(area_, [&] { return talvo_test::isViewable(choose->shell); },
                                    10000));
  EXPECT_EQ(zeichnung.layerVisible[1], 1);
  EXPECT_EQ(zeichnung.layerVisible[3], 0);
  EXPECT_EQ(zeichnung.layerVisible[7], 0);
  EXPECT_TRUE(displayListRebuilt());

  // A double click on the hidden "007" shows it again; nothing selected
  // moves nothing.
  XmListDeselectAllItems(hidden);
  // With no selection the second arrow must leave layers 3 and 7 in the hidden list, hence the
  // size of 2.
  XtCallCallbacks(children[1], XmNactivateCallback, nullptr);
  EXPECT_EQ(itemsOf(hidden).size(), 2u);
  // The hidden list is ordered by layer number, so position 2 is "007" after "003". The double
  // click is played by selecting the item and calling the default action callbacks with a matching
  // reason.
  XmListSelectPos(hidden, 2, False);
  XmListCallbackStruct call{};
  call.reason = XmCR_DEFAULT_ACTION;
  XtCallCallbacks(hidden, XmNdefaultActionCallback, &call);
  EXPECT_EQ(zeichnung.layerVisible[7], 7);
  EXPECT_EQ(itemsOf(visible), (std::vector<std::string>{"001, Folie 1", "007, Folie 7"}));

  // "Passiv" rebuilds the display list.
  ViewRecord* view = viewOf(shell);
  ViewField* passive = nullptr;
  // Field slots can be empty, so each pointer is checked before its label is compared.
  for (short i = 0; i < view->lastFieldIndex; ++i)
    if (view->fields[i] != nullptr && std::strcmp(view->fields[i]->labelText, "Passiv") == 0)
      passive = view->fields[i];
  ASSERT_NE(passive, nullptr);
  zeichnung.hiddenLayersPassive = 0;
  markDisplayList();
  // The last argument makes Motif call the value-changed callbacks. Without it the toggle would
  // only change its look, and neither the parameter nor the display list would follow.
  XmToggleButtonSetState(passive->widget, True, True);
  EXPECT_EQ(zeichnung.hiddenLayersPassive, 1);
  EXPECT_TRUE(displayListRebuilt());
  EXPECT_EQ(zeichnung.layerVisible[3], 0) << "the hidden list still holds 3";
}

// Adds the editor's input helpers to the layer fixture. The private display is a member and is
// therefore constructed before SetUp runs, so the frame already starts on that server.
class LayerEditor : public LayerDialogs {
 protected:
  // The editor is typed into: on an X server of its own, where no other
  // test's window takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  // Replaces the whole entry text and calls the activate callbacks directly. No key event is sent,
  // so this works without the keyboard focus.
  void type(const std::string& text) {
    Widget field = XmSelectionBoxGetChild(qmCAD_LayerEditorBox(), XmDIALOG_TEXT);
    XmTextFieldSetString(field, const_cast<char*>(text.c_str()));
    XtCallCallbacks(field, XmNactivateCallback, nullptr);
  }
  // Reads the list afresh on each call, because an accepted input changes its items.
  static std::vector<std::string> editorItems() {
    return itemsOf(XmSelectionBoxGetChild(qmCAD_LayerEditorBox(), XmDIALOG_LIST));
  }
};

TEST_F(LayerEditor, NamesLayersAndRefreshesTheOpenMenus) {
  Widget line = dialog_linepara_Create(area_);
  ASSERT_NE(line, nullptr);
  editLTool(area_);
  ASSERT_NE(qmCAD_LayerEditorBox(), nullptr);
  ViewRecord* editor = viewTitled("Folieneditor");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->buttonMask, kButtonOk | kButtonApply | kButtonCancel | kButtonInfo);
  std::vector<std::string> items = editorItems();
  // The editor lists every layer from 1 to 255, named or not, so layer n is found at index n - 1.
  // Layer 2 has no name and shows as "2:".
  ASSERT_EQ(items.size(), 255u);
  EXPECT_EQ(items[0], "1:Folie 1");
  EXPECT_EQ(items[1], "2:");

  type("12:Dach");
  EXPECT_STREQ(qmCAD_LayerName(12), "Dach");
  items = editorItems();
  EXPECT_EQ(items[11], "12:Dach");
  // The open "Parameter" dialog's layer menu lists the name without reopening.
  ViewRecord* view = viewOf(line);
  ViewField* layer = nullptr;
  // Label and field type are both compared, so that only an option menu labelled "Folie" is taken.
  for (short i = 0; i < view->lastFieldIndex; ++i)
    if (view->fields[i] != nullptr && view->fields[i]->wtyp == WTYP_OPTIONMENU &&
        std::strcmp(view->fields[i]->labelText, "Folie") == 0)
      layer = view->fields[i];
  ASSERT_NE(layer, nullptr);
  bool listed = false;
  Widget pane = nullptr;
  // The entries of an option menu are children of its pulldown pane, not of the field's own
  // widget, so the pane is fetched first.
  XtVaGetValues(layer->widget, XmNsubMenuId, &pane, nullptr);
  WidgetList children = nullptr;
  Cardinal count = 0;
  if (pane != nullptr) XtVaGetValues(pane, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i)
    if (XmIsPushButton(children[i]) && talvo_test::labelText(children[i]) == "Dach") listed = true;
  EXPECT_TRUE(listed);

  // Nothing after the colon is valid input and clears the name.
  type("12:");
  EXPECT_STREQ(qmCAD_LayerName(12), "");

  // A name of 200 characters is cut to 128 bytes at a character boundary.
  std::string longName;
  while (longName.size() < 200) longName += "ä";
  // The "x" shifts the two-byte characters to odd positions: 1 + 63 * 2 makes 127 bytes, and a
  // 64th "ä" would need bytes 128 and 129. Cutting at exactly 128 would leave half a character, so
  // 127 bytes remain.
  type("12:" + std::string("x") + longName);
  const std::string stored = qmCAD_LayerName(12);
  EXPECT_EQ(stored.size(), 127u) << "x and 63 two-byte characters";
  EXPECT_EQ(stored, "x" + longName.substr(0, 126));
}

TEST_F(LayerEditor, BadInputShowsTheHelpAndChangesNothing) {
  editLTool(area_);
  qmCAD_LayerSetName(12, "Keller");
  // The four inputs fail for different reasons: a number above 255, no number at all, a letter in
  // its place, and 0, which lies below the first layer. The name of layer 12 must survive each of
  // them.
  for (const char* bad : {"300:Dach", "Dach", "x:Dach", "0:Dach"}) {
    SCOPED_TRACE(bad);
    const int calls = informationCalls();
    type(bad);
    EXPECT_EQ(informationCalls(), calls + 1);
    EXPECT_EQ(informationHeading(), "Folieneditor");
    EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Folien");
    EXPECT_STREQ(qmCAD_LayerName(12), "Keller");
  }
  // This reads the text from the last bad input of the loop. The help has to show an example entry
  // and the folder of the layer tables.
  const std::string help = talvo_test::compoundText(qmVw_LastInformationWindowCall().text);
  EXPECT_NE(help.find("10:Erdgeschoss Bemaßung"), std::string::npos) << help;
  EXPECT_NE(help.find("/var/lib/quilmer/lay"), std::string::npos) << help;
}

// Control keys typed into the editor's entry type nothing: Return names
// the layer with what the entry shows, never with a control byte.
TEST_F(LayerEditor, ControlKeysTypedIntoTheEntryNameNoLayerWithThem) {
  talvo_test::PointerLock lock;
  editLTool(area_);
  ViewRecord* editor = viewTitled("Folieneditor");
  ASSERT_NE(editor, nullptr);
  // The X server refuses to give the focus to a window that is not viewable, so the test waits for
  // the shell before XSetInputFocus.
  ASSERT_TRUE(talvo_test::pumpUntil(
      area_, [&] { return talvo_test::isViewable(editor->shell); }, 10000))
      << "the editor shown";
  Widget entry = XmSelectionBoxGetChild(qmCAD_LayerEditorBox(), XmDIALOG_TEXT);
  XSetInputFocus(XtDisplay(entry), XtWindow(editor->shell), RevertToParent, CurrentTime);
  talvo_test::settle(entry);
  ASSERT_TRUE(XmProcessTraversal(entry, XmTRAVERSE_CURRENT)) << "the focus in the entry";
  talvo_test::settle(entry);
  XmTextFieldSetString(entry, const_cast<char*>("12:Dach"));
  // Position 3 lies between the colon and "Dach". A control byte that got through would land in
  // the middle of the text, where the comparison below notices it.
  XmTextFieldSetInsertionPosition(entry, 3);
  // In ASCII, Control with "[", "i" and "j" yields escape, tab and line feed, so the keys cover
  // control bytes with a meaning of their own besides plain letters.
  for (KeySym key : {XK_a, XK_d, XK_u, XK_bracketleft, XK_i, XK_j})
    talvo_test::pressKey(entry, key, XK_Control_L);
  EXPECT_EQ(talvo_test::widgetText(entry), "12:Dach");
  // A real key press, unlike the type helper, so the way from the keyboard to the editor's
  // callback is covered too.
  talvo_test::pressKey(entry, XK_Return);
  EXPECT_STREQ(qmCAD_LayerName(12), "Dach");
  EXPECT_EQ(editorItems()[11], "12:Dach");
}

TEST_F(LayerEditor, LayerTablesAreSavedAndLoaded) {
  // The version message's window takes the focus.
  talvo_test::PointerLock pointerLock;
  qmCAD_LayerSetName(12, "Dach");
  const std::string file = work_ + "/tabelle.lay";
  // The chooser takes two answers in this order: the button pressed, then the path.
  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer(file.c_str());
  saveLTool(area_);
  ASSERT_TRUE(talvo_test::fileExists(file));
  // The name is changed between saving and loading, so "Dach" can only come back from the file.
  qmCAD_LayerSetName(12, "Keller");
  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer(file.c_str());
  loadLTool(area_);
  EXPECT_STREQ(qmCAD_LayerName(12), "Dach");
  // A cancelled chooser does nothing.
  qmCAD_LayerSetName(12, "Keller");
  // Only the button answer is queued, because a cancelled chooser asks for no path.
  qm_QueueAnswer(27);
  loadLTool(area_);
  EXPECT_STREQ(qmCAD_LayerName(12), "Keller");

  // A layer file of another version: the built-in layers and the version message.
  talvo_test::writeFile(work_ + "/alt.lay", "\\START\nVers = 0.84/R02\nLayer=12,1,Alt\n");
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(kAnswerChosen);
  qm_QueueTextAnswer((work_ + "/alt.lay").c_str());
  // The load takes a third answer here, for the message that follows the chooser.
  qm_QueueAnswer(1);  // the version message
  loadLTool(area_);
  EXPECT_NE(talvo_test::traceSince(mark).find("entspricht nicht der aktuellen Version"),
            std::string::npos);
  // The file's own entry for layer 12 must not get through. Layer 1, called "Folie 1" until now,
  // shows that the built-in table replaced the names.
  EXPECT_STRNE(qmCAD_LayerName(12), "Alt");
  EXPECT_STREQ(qmCAD_LayerName(1), "Neutral1") << "the built-in layers";
}

// The refresh reads three fields straight from each record image: they
// agree with the record's own encoder.
TEST(LayerRefreshRecords, ShownLayersAgreeWithTheEncoder) {
  struct Case {
    std::int32_t dataOffset;
    std::uint8_t flags;
    int expected;
  };
  // A layer counts as shown when the offset is positive and bit 0x40 of the flags is clear, so
  // 0x80 and 0x3F still give 42. The offset 70000 needs more than two bytes and 0x7F000000 has
  // only its top byte set, so reading part of the field would go wrong.
  for (const Case c : {Case{1, 0, 42}, Case{70000, 0x80, 42}, Case{70000, 0x40, -1},
                       Case{0, 0, -1}, Case{-5, 0, -1}, Case{0x7F000000, 0x3F, 42}}) {
    SCOPED_TRACE(c.dataOffset);
    IndexRecord record{};
    record.dataOffset = c.dataOffset;
    record.layer = 42;
    record.flags = c.flags;
    // This field and the next carry 0x40 as well, so taking either of them for the flags would
    // turn an expected 42 into -1.
    record.applicationType = 0x40;
    record.geometryKind = 0x40;
    std::uint8_t image[kIndexRecordSize];
    ASSERT_TRUE(encodeRecord(record, image));
    EXPECT_EQ(shownIndexLayer(image), c.expected);
  }
  // An image one byte too short must give -1 and not be read beyond its end.
  std::uint8_t shortImage[kIndexRecordSize - 1] = {1};
  EXPECT_EQ(shownIndexLayer(shortImage), -1);
}

}  // namespace layer_dialogs_test
