// Option menus on a real Motif top level with option files in a temporary
// folder: the file format and its faults, the built-in lists, the menu's
// placement and panes, the bound variable picking the shown entry, and the
// rebuild of the fields of one identifier.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "talvo_test_toolkit.h"

#include "layer_records.h"
#include "qm_colors.h"
#include "qm_colour_functions.h"
#include "qm_frame.h"
#include "qm_kernel_arrays.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"

#include <Xbae/Matrix.h>
#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/Xm.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using talvo_test::isViewable;

// Builds option menus on a fresh form and compares the field record behind them with the widgets
// that appear. A test writes an option file below use_/dlg or adds entries by hand, lets a builder
// fill the field at lastFieldIndex, then reads that field's optionList and itemWidgets and the
// menu's children. qmVw_AddItem moves the view on to its next field, so one view can carry several
// menus. The variable, its type and the identifier have to be set on the field before the builder
// runs, because the builder already uses them.
class OptionMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    top_ = talvo_test::openFrameTopLevel("talvo", 600, 400);
    form_ = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top_, XmNwidth, 600, XmNheight,
                                    400, nullptr);
    ASSERT_TRUE(talvo_test::pumpUntil(
        top_, [&] { return isViewable(top_); }, 10000));
    ctrace(4, "OptionMenus");
    use_ = fs::absolute("use");
    fs::create_directories(use_ / "dlg");
    // The builders get bare names such as "test.grp" and look them up in the dlg folder below this
    // directory, so it must be set before the first menu is built. The fault reports quote the
    // full path, which the tests put together from use_ again.
    std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                  use_.c_str());
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "Option_Test"));
  }
  // gtest calls this even when SetUp stopped at a failed assertion, so view_ may still be null.
  // The layer table is given back here for the tests that allocate it; the others reach this call
  // without having made one.
  void TearDown() override {
    if (view_ != nullptr) qm_FreeCBMemory(&view_);
    freeLayerStruct();
  }

  // Every line gets its newline, the last one too. The stream closes at the end of the function,
  // so the content is on disk before a builder opens the file.
  void writeFile(const char* name, const std::vector<std::string>& lines) {
    std::ofstream file(use_ / "dlg" / name, std::ios::binary);
    for (const std::string& line : lines) file << line << '\n';
  }
  // Looks the field up anew on each call: after qmVw_AddItem the same expression means the next,
  // still empty field. A test that needs an earlier field afterwards must keep its pointer or go
  // through view_->fields.
  ViewField* field() { return view_->fields[view_->lastFieldIndex]; }
  // optionList is flat, with three words per entry: shown text, value, colour. Entry 2 therefore
  // sits at words 6 to 8. A null word is returned as "<null>" so that a separator can be told from
  // an entry with empty texts. The index is not checked and must be below entries(f).
  std::vector<std::string> entry(ViewField* f, int index) {
    std::vector<std::string> words;
    for (int w = 0; w < 3; ++w) {
      const char* text = f->optionList[index * 3 + w];
      words.push_back(text != nullptr ? text : "<null>");
    }
    return words;
  }
  // optionWords counts words, not entries: 6 words are 2 entries.
  int entries(ViewField* f) { return f->optionWords / 3; }

  Widget top_ = nullptr;
  Widget form_ = nullptr;
  fs::path use_;
  ViewRecord* view_ = nullptr;
};

// XmNchildren hands out the widget's own array, which may not be freed and can move when children
// are added. The copy keeps the order of the children, but its widgets are valid only as long as
// the parent keeps them.
std::vector<Widget> childrenOf(Widget widget) {
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  return std::vector<Widget>(children, children + count);
}

// Serves both the option menu itself and a cascade button inside a pane, as both have this
// resource. The result stays null when no pane is attached.
Widget subMenu(Widget widget) {
  Widget pane = nullptr;
  XtVaGetValues(widget, XmNsubMenuId, &pane, nullptr);
  return pane;
}

// Five lines give three entries: the comment and the blank line add nothing, LINE becomes three
// null words, "10|10|" becomes text, value and an empty colour, and FREE brings its own text, an
// empty value and green4.
TEST_F(OptionMenus, AFileGivesSeparatorsChoicesAndTheFreeEntry) {
  writeFile("test.grp", {"// c", "", "LINE", "10|10|", "FREE"});
  const std::size_t mark = talvo_test::traceMark();
  Widget menu = qmVw_CreateOptionMenuFromFile(view_, form_, 1, "Stufe", "test.grp", 10, 1, "Hilfe");
  ASSERT_NE(menu, nullptr);
  // Reports about a malformed line name its number after the word "Zeile", so its absence shows
  // that comment, blank line and keywords passed as valid.
  EXPECT_EQ(talvo_test::traceSince(mark).find("Zeile"), std::string::npos);
  ASSERT_EQ(entries(field()), 3);
  EXPECT_EQ(entry(field(), 0), (std::vector<std::string>{"<null>", "<null>", "<null>"}));
  EXPECT_EQ(entry(field(), 1), (std::vector<std::string>{"10", "10", ""}));
  EXPECT_EQ(entry(field(), 2), (std::vector<std::string>{"Freie Eingabe", "", "green4"}));

  const std::vector<Widget> items = childrenOf(subMenu(menu));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_STREQ(XtName(items[0]), "sep");
  EXPECT_TRUE(XmIsSeparator(items[0]));
  EXPECT_STREQ(XtName(items[1]), "option_button");
  EXPECT_EQ(talvo_test::labelText(items[1]), "10");
  EXPECT_EQ(talvo_test::labelText(items[2]), "Freie Eingabe");
  // The third word of an entry is the background of its button, here compared as the allocated
  // pixel.
  Pixel background = 0;
  XtVaGetValues(items[2], XmNbackground, &background, nullptr);
  EXPECT_EQ(background, static_cast<Pixel>(fn_getcolor("green4")));
  EXPECT_STREQ(XtName(menu), "option_optionmenu");
  EXPECT_EQ(field()->wtyp, WTYP_OPTIONMENU);
}

TEST_F(OptionMenus, FaultyFilesAreReportedAndTheRestIsRead) {
  writeFile("fehler.grp", {"// c", "", "a|b", "c|d|", "e|f|g|h"});
  const std::string path = (use_ / "dlg" / "fehler.grp").string();
  std::size_t mark = talvo_test::traceMark();
  ASSERT_NE(qmVw_CreateOptionMenuFromFile(view_, form_, 1, "", "fehler.grp", 10, 1, ""), nullptr);
  std::string traced = talvo_test::traceSince(mark);
  EXPECT_NE(traced.find("Es ist ein Fehler in der Zeile 3 in der Datei " + path + " vorhanden."),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find("Zeile 5"), std::string::npos);
  ASSERT_EQ(entries(field()), 1);
  EXPECT_EQ(entry(field(), 0)[0], "c");
  // Goes on to an empty field, so that the null widget checked below cannot be confused with the
  // menu just built.
  qmVw_AddItem(&view_, "Option_Test");

  mark = talvo_test::traceMark();
  EXPECT_EQ(qmVw_CreateOptionMenuFromFile(view_, form_, 1, "", "fehlt.grp", 10, 3, ""), nullptr);
  traced = talvo_test::traceSince(mark);
  EXPECT_NE(traced.find("Die Datei " + (use_ / "dlg" / "fehlt.grp").string() +
                        " kann nicht gelesen werden."),
            std::string::npos)
      << traced;
  EXPECT_EQ(field()->widget, nullptr);

  // A file in which no line offers a choice gives no menu, and the field is left without a widget.
  writeFile("linien.grp", {"LINE", " LINE ", "LINE"});
  EXPECT_EQ(qmVw_CreateOptionMenuFromFile(view_, form_, 1, "", "linien.grp", 10, 3, ""), nullptr);
  EXPECT_EQ(field()->widget, nullptr);
}

// 4100 lines meet a limit of 4096 entries: the last one kept has index 4095 and shows "4095". The
// four lines beyond it lead to a single report, not to four.
TEST_F(OptionMenus, ListsStopAt4096EntriesAndTextsAtTheirBlocks) {
  std::vector<std::string> lines;
  for (int i = 0; i < 4100; ++i) lines.push_back(std::to_string(i) + "|" + std::to_string(i) + "|");
  writeFile("viel.grp", lines);
  const std::size_t mark = talvo_test::traceMark();
  // optionSource has to be memory from malloc, since it is released with std::free before another
  // source is set.
  field()->optionSource = strdup("viel.grp");
  EXPECT_TRUE(getOptions4OptionMenu(view_, form_));
  EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(mark),
                                    "Es sind zu viele Einträge im Optionmenü vorhanden."),
            1u);
  ASSERT_EQ(entries(field()), kOptionEntries);
  EXPECT_EQ(entry(field(), kOptionEntries - 1)[0], "4095");
  qmVw_AddOptionItem(view_, "mehr", "mehr", "");
  EXPECT_EQ(entries(field()), kOptionEntries) << "a full list takes nothing";

  // Texts longer than a block are cut at a character.
  getOptions4OptionMenu(view_, form_);  // empties and refills
  // The list of view_ is full again after the refill, so the long text needs a second record with
  // an empty list.
  ViewRecord* other = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&other, nullptr, "Option_Test"));
  std::string umlauts;
  for (int i = 0; i < 100; ++i) umlauts += "ä";
  qmVw_AddOptionItem(other, umlauts.c_str(), "x", "");
  qmVw_AddOptionItem(other, "LINE", "", "");
  ViewField* f = other->fields[other->lastFieldIndex];
  ASSERT_EQ(f->optionWords, 6);
  // An "ä" takes two bytes in UTF-8, so 100 of them are 200 bytes. The 126 bytes kept are 63 whole
  // characters; one byte more would be half of the 64th.
  EXPECT_EQ(std::strlen(f->optionList[0]), 126u);
  EXPECT_EQ(std::string(f->optionList[0]), umlauts.substr(0, 126));
  EXPECT_EQ(f->optionList[3], nullptr) << "LINE adds a separator";
  qm_FreeCBMemory(&other);
}

// The three source names are keywords rather than files: the entries come from the layer table,
// the line type table and the colour list in memory. Setting optionSource and calling
// getOptions4OptionMenu again replaces the earlier list, so one field serves all three.
TEST_F(OptionMenus, BuiltInListsOfLayersLineTypesAndColours) {
  mallocLayerStruct();
  for (short layer : {1, 5, 12, 30}) std::snprintf(layertable[layer]->name, 128, "L%d", layer);
  field()->optionSource = strdup("AVAILABLE_QUILMER_LAYER");
  ASSERT_TRUE(getOptions4OptionMenu(view_, form_));
  std::vector<std::string> values;
  for (int i = 0; i < entries(field()); ++i) values.push_back(entry(field(), i)[1]);
  // A separator stands where the tens of the layer numbers change: between 5 and 12, and once
  // between 12 and 30 although the twenties are empty. Word 1 is the value, which is the layer
  // number, while the name appears as the text in word 0.
  EXPECT_EQ(values, (std::vector<std::string>{"1", "5", "<null>", "12", "<null>", "30"}));
  EXPECT_EQ(entry(field(), 3)[0], "L12");

  // The vector starts zeroed, so types without a name here stay unnamed. It replaces the global
  // table for this part, and the old pointer must be back in xltype before the vector goes.
  std::vector<LineType> types(128);
  LineType* saved = xltype;
  xltype = types.data();
  std::strcpy(types[0].name, "durchgehend");
  types[0].mask32 = -1;
  std::strcpy(types[1].name, "//");
  std::strcpy(types[3].name, "oben");
  types[3].mask32 = static_cast<std::int32_t>(0x80000000U);
  std::free(field()->optionSource);
  field()->optionSource = strdup("AVAILABLE_QUILMER_LINETYPES");
  ASSERT_TRUE(getOptions4OptionMenu(view_, form_));
  // Of the 128 types two are offered: the unnamed ones and the one named "//" are left out. The
  // value is the index in the table, so "oben" has "3" although it is the second entry.
  ASSERT_EQ(entries(field()), 2);
  EXPECT_EQ(entry(field(), 0)[0], std::string(32, '-'));
  // Only the top bit of the mask is set and it is drawn first: one dash, then 31 blanks for the
  // cleared bits.
  EXPECT_EQ(entry(field(), 1), (std::vector<std::string>{"-" + std::string(31, ' '), "3", ""}));
  std::string fifty(50, 'x');
  // The third argument is drawn for a set bit and one blank for a cleared one. With the single bit
  // of type 3 that makes "ab" and 31 blanks.
  EXPECT_EQ(std::string(getlinientypenbezeichnung(0, 3, "ab")), "ab" + std::string(31, ' '));
  const std::string longest = getlinientypenbezeichnung(0, 0, fifty.c_str());
  // Type 0 has 32 set bits, and 32 times 50 bytes would be 1600, so the result is cut at 1279.
  EXPECT_EQ(longest.size(), 1279u);
  std::string wide;
  for (int i = 0; i < 25; ++i) wide += "ü";
  const std::string cut = getlinientypenbezeichnung(0, 0, wide.c_str());
  // 1279 bytes would end in the middle of a two-byte "ü"; the result stops at 1278, which is 639
  // whole characters.
  EXPECT_EQ(cut.size(), 1278u) << "cut before a character that does not fit";
  xltype = saved;

  std::free(field()->optionSource);
  field()->optionSource = strdup("AVAILABLE_QUILMER_COLORS");
  ASSERT_TRUE(getOptions4OptionMenu(view_, form_));
  ASSERT_EQ(entries(field()), 472);
  // The shown text is the position counted from 1 in three digits, while value and colour are both
  // the name: index 0 shows "001" and index 471 shows "472".
  EXPECT_EQ(entry(field(), 0), (std::vector<std::string>{"001", "opaque", "opaque"}));
  EXPECT_EQ(entry(field(), 2), (std::vector<std::string>{"003", "snow", "snow"}));
  EXPECT_EQ(entry(field(), 471), (std::vector<std::string>{"472", "darkgray", "darkgray"}));
}

// The variable is bound before the menu is built, since the builder compares it with the entry
// values: "b" equals the value of entry 1, whose button becomes the menu history.
TEST_F(OptionMenus, TheBoundVariablePicksTheShownEntryBesideTheLabel) {
  char chosen[8] = "b";
  field()->variable = chosen;
  field()->variableType = kVarText;
  for (const char* value : {"a", "b", "c"}) qmVw_AddOptionItem(view_, value, value, "");
  Widget menu = qmVw_CreateOptionMenuFromArray(view_, form_, 1, "W", 10, 2, "");
  ASSERT_NE(menu, nullptr);
  ViewField* f = field();
  Widget shown = nullptr;
  XtVaGetValues(menu, XmNmenuHistory, &shown, nullptr);
  EXPECT_EQ(shown, f->itemWidgets[1]);
  Position x = 0, labelX = 0;
  Dimension labelWidth = 0;
  XtVaGetValues(menu, XmNx, &x, nullptr);
  XtVaGetValues(f->label, XmNx, &labelX, XmNwidth, &labelWidth, nullptr);
  // Both distances are measured from the pixel position of column 10. The menu starts 11 pixels to
  // the left of it, and the label's right edge lies 2 pixels to the left whatever the label's
  // width, so a longer label grows leftwards.
  EXPECT_EQ(x, qm_AdjHorpos(10) - 11);
  EXPECT_EQ(labelX + labelWidth, qm_AdjHorpos(10) - 2);
  EXPECT_EQ(talvo_test::labelText(f->label), "W");

  // The variable follows a later change of the shown entry.
  std::strcpy(chosen, "c");
  // Called directly with the field as client data. It works from the variable towards the menu:
  // after "c" is written, entry 2 is the one shown.
  _qmVw_SyncVariableValues2Fields_CB(nullptr, f, nullptr);
  XtVaGetValues(menu, XmNmenuHistory, &shown, nullptr);
  EXPECT_EQ(shown, f->itemWidgets[2]);

  // A value none of the entries has: the variable gets the first entry's.
  qmVw_AddItem(&view_, "Option_Test");
  std::strcpy(chosen, "z");
  field()->variable = chosen;
  field()->variableType = kVarText;
  // Here the builder writes into the variable instead of only reading it, so the size of the
  // buffer is given along with it.
  field()->variableSize = sizeof chosen;
  for (const char* value : {"a", "b", "c"}) qmVw_AddOptionItem(view_, value, value, "");
  ASSERT_NE(qmVw_CreateOptionMenuFromArray(view_, form_, 1, "W", 10, 4, ""), nullptr);
  EXPECT_STREQ(chosen, "a");
}

// The walk starts at the menu's own pane and follows the sub menu of the "..." button. A pane
// without such a button leaves next null and ends the loop.
TEST_F(OptionMenus, LongListsSpreadOverPanesEndingInDots) {
  for (int i = 0; i < 200; ++i) {
    const std::string text = "Eintrag " + std::to_string(i);
    qmVw_AddOptionItem(view_, text.c_str(), text.c_str(), "");
  }
  Widget menu = qmVw_CreateOptionMenuFromArray(view_, form_, 1, "", 10, 2, "");
  ASSERT_NE(menu, nullptr);
  int panes = 0, buttons = 0;
  for (Widget pane = subMenu(menu); pane != nullptr; ++panes) {
    const std::vector<Widget> items = childrenOf(pane);
    Widget next = nullptr;
    for (Widget item : items) {
      if (XmIsCascadeButton(item)) {
        EXPECT_EQ(item, items.back()) << "the continuation closes its pane";
        EXPECT_EQ(talvo_test::labelText(item), "...");
        next = subMenu(item);
      } else {
        ++buttons;
      }
    }
    pane = next;
  }
  // The continuation buttons are not counted, so 200 means that no entry was lost or doubled where
  // one pane passes on to the next.
  EXPECT_EQ(buttons, 200);
  EXPECT_GT(panes, 1) << "200 entries are higher than the screen";
}

// Two fields share source and variable and differ in their identifier. The sender's groupName
// equals the identifier of the first, so the event has to rebuild that one and leave the second as
// it was.
TEST_F(OptionMenus, ARefreshRebuildsOnlyTheFieldsOfTheSendersIdentifier) {
  mallocLayerStruct();
  std::strcpy(layertable[1]->name, "Wand");
  ViewRecord* sender = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&sender, nullptr, "Option_Test"));
  sender->groupName = "_TALVO_LAYER_OPTIONMENUE_CB";
  char layer[8] = "1";
  for (const char* identifier : {"_TALVO_LAYER_OPTIONMENUE_CB", "ANDERE"}) {
    field()->variable = layer;
    field()->variableType = kVarText;
    qmVw_AddID(view_, identifier);
    ASSERT_NE(qmVw_CreateOptionMenuFromFile(view_, form_, 1, "Folie", "AVAILABLE_QUILMER_LAYER", 10,
                                            identifier[0] == '_' ? 1 : 4, ""),
              nullptr);
    qmVw_AddItem(&view_, "Option_Test");
  }
  // Named after both menus exist, so "Decke" can only show up in a list that was read again: two
  // entries in the rebuilt field, still one in the other.
  std::strcpy(layertable[2]->name, "Decke");
  qmVw_SendEvent2AllViews(nullptr, sender, 3, false);
  ViewField* rebuilt = view_->fields[0];
  ViewField* kept = view_->fields[1];
  EXPECT_EQ(rebuilt->optionWords / 3, 2);
  EXPECT_EQ(talvo_test::labelText(rebuilt->itemWidgets[1]), "Decke");
  EXPECT_EQ(kept->optionWords / 3, 1);
  EXPECT_TRUE(XtIsManaged(rebuilt->widget));
  EXPECT_EQ(talvo_test::labelText(rebuilt->label), "Folie");
  EXPECT_EQ(childrenOf(subMenu(rebuilt->widget)).size(), 2u) << "a new pane of two buttons";
  // This record was allocated by the test, and TearDown releases view_ alone.
  qm_FreeCBMemory(&sender);
}

}  // namespace

namespace {

// Follows one choice through the whole table: the bound value sets the button's number and colour,
// activating the button opens the grid, and selecting a cell writes the variable, closes the grid
// and relabels the button.
TEST_F(OptionMenus, AColourTableShowsItsColourAndSetsTheCellChosenInItsGrid) {
  char colour[32] = "red";
  field()->variable = colour;
  field()->variableType = kVarText;
  field()->variableSize = sizeof colour;
  Widget button = qmVw_CreateOptionTableFromFile(view_, form_, 1, "Farbe",
                                                 "AVAILABLE_QUILMER_COLORS", 20, 1, "");
  ASSERT_NE(button, nullptr);
  ViewField* f = field();
  EXPECT_EQ(f->wtyp, WTYP_OPTIONTABLE);
  EXPECT_STREQ(XtName(button), "pushbutton");
  EXPECT_EQ(talvo_test::labelText(button), "113");
  Pixel background = 0;
  XtVaGetValues(button, XmNbackground, &background, nullptr);
  EXPECT_EQ(background, static_cast<Pixel>(fn_getcolor("red")));

  XtCallCallbacks(button, XmNactivateCallback, nullptr);
  ASSERT_NE(f->optionTableView, nullptr);
  Widget shell = f->optionTableView->shell;
  ASSERT_NE(shell, nullptr);
  EXPECT_TRUE(talvo_test::pumpUntil(
      top_, [&] { return isViewable(shell); }, 5000));
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, "Farbauswahl");
  Widget matrix = XtNameToWidget(shell, "*table");
  ASSERT_NE(matrix, nullptr);
  // 24 columns by 20 rows are 480 cells, enough for the 472 colours.
  EXPECT_EQ(XbaeMatrixNumColumns(matrix), 24);
  EXPECT_EQ(XbaeMatrixNumRows(matrix), 20);
  EXPECT_EQ(f->width, 35);
  EXPECT_EQ(f->lineHeight, 22);
  EXPECT_STREQ(XbaeMatrixGetCell(matrix, 0, 0), "opaque");
  // The grid is filled row by row: row 1, column 21 is index 1 * 24 + 21 = 45, so it holds colour
  // "046", the number the button shows after the choice. The value travels as the cell's user
  // data.
  EXPECT_STREQ(static_cast<char*>(XbaeMatrixGetCellUserData(matrix, 1, 21)), "blue");

  // The struct is zeroed first, and reason, row and column are all that the test supplies for the
  // selection.
  XbaeMatrixSelectCellCallbackStruct call{};
  call.reason = XbaeSelectCellReason;
  call.row = 1;
  call.column = 21;
  XtCallCallbacks(matrix, XmNselectCellCallback, &call);
  EXPECT_STREQ(colour, "blue");
  EXPECT_TRUE(talvo_test::pumpUntil(
      top_, [&] { return !isViewable(shell); }, 5000));
  EXPECT_EQ(talvo_test::labelText(button), "046");
}

}  // namespace

namespace {

// This builder takes its entries from the field, like qmVw_CreateOptionMenuFromArray, but returns
// a button. "b" is both text and value of the second entry, so the label shows which entry was
// matched.
TEST_F(OptionMenus, TheButtonWithoutGridShowsTheChoiceAsKind19) {
  char chosen[8] = "b";
  field()->variable = chosen;
  field()->variableType = kVarText;
  for (const char* value : {"a", "b"}) qmVw_AddOptionItem(view_, value, value, "");
  Widget button = buildoptionmenu_NEU(view_, form_, "W", 1, 10, 1, 0, "");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(field()->wtyp, 19);
  EXPECT_EQ(talvo_test::labelText(button), "b");
}

}  // namespace

namespace {

// A bound value that no entry has: both option buttons show no label
// rather than their widget name "pushbutton".
TEST_F(OptionMenus, AButtonWithoutAMatchingEntryShowsNoLabel) {
  // Both builders have the same signature, so a function pointer lets one body test them. The name
  // goes into SCOPED_TRACE and tells which builder a failure belongs to.
  struct Case {
    const char* builder;
    Widget (*build)(ViewRecord*, Widget, const char*, char, short, short, int, const char*);
  };
  const Case cases[] = {{"option table", buildoptiontable}, {"option button", buildoptionmenu_NEU}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.builder);
    // Both rounds work on the same field, as nothing moves the view on between them. The entries
    // are added again, but none has the value "z".
    ViewField* f = field();
    char chosen[8] = "z";
    f->variable = chosen;
    f->variableType = kVarText;
    for (const char* value : {"a", "b"}) qmVw_AddOptionItem(view_, value, value, "");
    Widget button = c.build(view_, form_, "W", 1, 10, 1, 0, "");
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(XtName(button), "pushbutton");
    EXPECT_EQ(talvo_test::labelText(button), "");
    // Takes the first builder's button off the form before the second one builds at the same
    // position.
    XtDestroyWidget(button);
  }
}

}  // namespace
