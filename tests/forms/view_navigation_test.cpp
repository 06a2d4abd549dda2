// Navigation of a view on the office schema (MariaDB) and a real Motif top
// level: stepping through `steuer` in key order under the client rule,
// look-ups and zoom with quotes and backslashes in text keys, bound typing
// checks (column width, allowed values, limits), bindings the metadata
// lacks, the order colours of the client row, and the dialog button row.
#include "talvo_test_database.h"  // before the X headers (their macros clash with gtest)
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_field_colours.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_navigation.h"
#include "qm_schema.h"
#include "qm_settings.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_text_fields.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <X11/xpm.h>
#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using talvo_test::isViewable;

int selectionCalls = 0;
// Serves as the selection routine in keyField and as the zoom routine in the quote test, since
// both members take this signature. It opens no window and returns 0.
int countNavigationSelection(Widget, ViewRecord*, XtPointer) {
  ++selectionCalls;
  return 0;
}

// Fixture with a database, two clients' rows and one view whose form is open but not yet shown. A
// test first adds its fields, then calls show(), which finishes the container and waits for the
// window, and then works on the live widgets.
class Stepping : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    TALVO_REQUIRE_DISPLAY(dpy);
    ASSERT_EQ(qm_CreateTableDefinitions(nullptr, 0, 0), 1);
    // Has to come before the inserts: they name just a few columns of each table, and this session
    // setting governs what the server does with the columns left out.
    exec("set session sql_mode = ''");
    exec("insert into mandant (mandant_id, Mandanten_Nr, NAME) values ('1', 1, 'Eins')");
    // Codes 1 to 10 go to client 1, codes 11 and 12 to client 2: 10 yields ('1', 10, 16), 11
    // yields ('2', 11, 16). The rows of client 2 lie directly behind the last one of client 1, so
    // a step that ignored the client would run on into them.
    std::string codes = "insert into steuer (mandant_id, CODE, ASATZ) values ";
    for (int code = 1; code <= 12; ++code)
      codes += (code > 1 ? ", ('" : "('") + std::string(code <= 10 ? "1" : "2") + "', " +
               std::to_string(code) + ", 16)";
    exec(codes);
    // Two layers of escaping: SQL reads 'a''b' as a'b, and the four backslashes in the C++ source
    // reach the server as two, which it stores as one: a\d.
    exec("insert into waehrung (mandant_id, WAEHRUNG) values ('1', 'a''b'), ('1', 'a\"c'), "
         "('1', 'a\\\\d'), ('1', 'a')");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qmSQL_Create_Application_Table_Definitions();
    // Client 1 stays current for the whole test, so the expected values count its rows and not
    // those of client 2.
    ASSERT_TRUE(makeClientCurrent("1"));
    modul_init_mode = 1;
    qmCAD_ResetSystemIniParameter();
    top_ = talvo_test::openMainFormTopLevel("talvo", 600, 400);
    ASSERT_NE(top_, nullptr);
    qm_ClearAnswers();
    // A new view comes with field 0 already open. That is why the helpers below can write to
    // fields[lastFieldIndex] before any qmVw_AddItem call.
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "Stepping"));
    form_ = qmVw_ContainerInit(nullptr, "Steuer", view_, kContainerDialog);
  }
  // Runs even when an assertion stopped SetUp halfway, hence the null checks: view_ may not exist
  // yet, and other_ is filled by the quote test alone. The views go first, while the main form
  // pointer and the database are still in place.
  void TearDown() override {
    if (view_ != nullptr) qm_FreeCBMemory(&view_);
    if (other_ != nullptr) qm_FreeCBMemory(&other_);
    qmWidget_MainForm = nullptr;
    DatabaseTest::TearDown();
  }

  // A key field bound to table.column with a selection routine, showing
  // its insertion cursor as a focused field does.
  ViewField* keyField(const char* table, const char* column, const char* type, short row = 0) {
    // The binding has to be written before qmVw_CreateTextfield, which looks the column up while
    // it builds the field. The pointer is fetched before qmVw_AddItem, because that call moves
    // lastFieldIndex on to the next open field.
    const int number = dbnr(table);
    // Gives the view its own copy of the table's columns. Look-ups leave their result there, and
    // the tests read it from view_->tables, not from db.
    EXPECT_TRUE(qmSql_CloneDBTbl(view_->tables, db, table));
    view_->mainTable = static_cast<short>(number);
    ViewField* field = view_->fields[view_->lastFieldIndex];
    field->binding[kRoleValueTable][0] = static_cast<short>(number);
    field->binding[kRoleValueColumn][0] =
        static_cast<short>(talvo_test::columnIndex(number, column));
    field->selectionRoutine = countNavigationSelection;
    qmVw_CreateTextfield(view_, form_, 1, column, type, "", 10, row, 20, 1, "");
    qmVw_AddItem(&view_, "Stepping");
    XtVaSetValues(field->widget, XmNcursorPositionVisible, True, nullptr);
    return field;
  }

  // Sets the binding of the open field and nothing else: no table copy, no main table, no widget.
  // The caller may still add limits and must then call qmVw_CreateTextfield and qmVw_AddItem
  // itself, before the next boundField call, or both bindings would land in the same field.
  ViewField* boundField(const char* table, const char* column) {
    const int number = dbnr(table);
    ViewField* field = view_->fields[view_->lastFieldIndex];
    field->binding[kRoleValueTable][0] = static_cast<short>(number);
    field->binding[kRoleValueColumn][0] =
        static_cast<short>(talvo_test::columnIndex(number, column));
    return field;
  }

  // Call it once the last field is added. The window is mapped asynchronously, so events are
  // pumped until the shell is viewable. A failed assertion in here leaves this helper but not the
  // calling test.
  void show() {
    qmVw_ContainerFinish(nullptr, form_, view_);
    ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(view_->shell); }, 10000));
  }

  Widget top_ = nullptr;
  Widget form_ = nullptr;
  ViewRecord* view_ = nullptr;
  ViewRecord* other_ = nullptr;
};

TEST_F(Stepping, KeyOrderWithinTheClient) {
  ViewField* key = keyField("steuer", "CODE", "I");
  show();
  struct Case {
    const char* from;
    void (*step)(Widget, XtPointer, XtPointer);
    const char* shown;
  };
  // Stepping follows the number, not its text: as text, "9" would be the last code instead of
  // "10". At the ends the value stays: 1 has no predecessor, and 10 does not go on to 11, which
  // belongs to client 2. "3 --" steps like 3, so the text behind the number does not change the
  // search.
  const Case cases[] = {
      {"3", NextRecord_CB, "4"},   {"1", PrevRecord_CB, "1"},  {"1", PageForward_CB, "10"},
      {"5", LastRecord_CB, "10"},  {"", NextRecord_CB, "1"},   {"7", FirstRecord_CB, "1"},
      {"10", NextRecord_CB, "10"}, {"10", PageBack_CB, "1"},   {"3 --", NextRecord_CB, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from));
    // The start is written into the widget alone, so the step has to take its starting point from
    // the shown text. Each case sets its own start and does not depend on the one before.
    XmTextFieldSetString(key->widget, const_cast<char*>(c.from));
    c.step(nullptr, view_, nullptr);
    EXPECT_EQ(talvo_test::widgetText(key->widget), c.shown);
  }
}

TEST_F(Stepping, TextKeysWithQuotesFindExactlyTheirRow) {
  ViewField* key = keyField("waehrung", "WAEHRUNG", "A");
  show();
  // Baseline for the check at the end of the test, which compares counts because windows may have
  // been opened before this point.
  const int windows = qmVw_LastInformationWindowCall().calls;
  // Ascending: a, a"c, a'b, a\d.
  struct Case {
    const char* from;
    const char* shown;
  };
  // The shortest key comes first, then the second characters follow their ASCII codes: double
  // quote 0x22, apostrophe 0x27, backslash 0x5C. Each case starts from the result of the previous
  // one, and the last key stays where it is. A wrongly quoted key would break the statement or
  // miss its neighbour.
  const Case cases[] = {{"a", "a\"c"}, {"a\"c", "a'b"}, {"a'b", "a\\d"}, {"a\\d", "a\\d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    XmTextFieldSetString(key->widget, const_cast<char*>(c.from));
    NextRecord_CB(nullptr, view_, nullptr);
    EXPECT_EQ(talvo_test::widgetText(key->widget), c.shown);
  }
  // Return looks the row up (flag 64) and zoom notes a condition that finds it.
  key->flags = kFlagAutoFind;
  key->zoomViewRoutine = countNavigationSelection;
  XmTextFieldSetString(key->widget, const_cast<char*>("a'b"));
  // The callback is called directly, without a round trip through the X server. It gets what Motif
  // hands over for an activation: the reason and an event, here one marked as a key press.
  XEvent event{};
  event.xkey.type = KeyPress;
  XmAnyCallbackStruct call{XmCR_ACTIVATE, &event};
  _AtomField_CR_CB(key->widget, view_, &call);
  const int table = dbnr("waehrung");
  EXPECT_STREQ(view_->tables[table]->columns[talvo_test::columnIndex(table, "WAEHRUNG")]->currentValue,
               "a'b");
  // The zoom's target view gets a table copy of its own, so the value checked in it below must
  // have come from the zoom and not from the look-up just made in view_.
  ASSERT_TRUE(qm_AllocCBMemory(&other_, nullptr, "Stepping"));
  ASSERT_TRUE(qmSql_CloneDBTbl(other_->tables, db, "waehrung"));
  other_->mainTable = static_cast<short>(table);
  XmTextFieldSetString(key->widget, const_cast<char*>("a\\d"));
  ASSERT_TRUE(_NotiereZoomParameter(key->widget, view_, nullptr));
  // The switch sits on the source view, the third argument, while the loaded row and zoom.shown
  // end up in the target, the second. It is set by hand here and cleared again so that the second
  // call can show the refusal.
  view_->zoom.active = 1;
  EXPECT_EQ(ShowZoomedValues2View(nullptr, other_, view_), 1);
  view_->zoom.active = 0;
  EXPECT_STREQ(
      other_->tables[table]->columns[talvo_test::columnIndex(table, "WAEHRUNG")]->currentValue,
      "a\\d");
  EXPECT_EQ(other_->zoom.shown, 1);
  // Not zooming: nothing is loaded.
  EXPECT_EQ(ShowZoomedValues2View(nullptr, other_, view_), 0);
  // No statement failed (a failure shows its error window).
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows);
}

// An upper-case key writes ß as "SS": Return on a typed "SS" finds the
// row stored so, else the client's row stored with ß in its place.
TEST_F(Stepping, AnUpperCaseKeyTypedWithSSFindsARowStoredWithSharpS) {
  // The literals are split after \x9F because a hex escape in C++ takes in every hex digit that
  // follows: "\x9FE" would swallow the E of "ENBAU" and no longer fit into one char.
  exec("insert into gruppe (mandant_id, GRUPPE) values ('1', 'STRA\xC3\x9F" "ENBAU'), "
       "('1', 'GROSS'), ('1', 'GRO\xC3\x9F'), ('2', 'MA\xC3\x9F" "E')");
  ViewField* key = keyField("gruppe", "GRUPPE", "A");
  key->upperCase = 1;
  key->flags = kFlagAutoFind;
  show();
  const int table = dbnr("gruppe");
  const int column = talvo_test::columnIndex(table, "GRUPPE");
  // GROSS exists in both spellings, and the exact one wins over GROß. MASSE would match only MAßE,
  // which belongs to client 2. STRASSE is merely the beginning of STRAßENBAU as typed, and a
  // beginning does not count as a match.
  const struct {
    const char* typed;
    const char* found;  // "-": no row
  } kCases[] = {
      {"STRASSENBAU", "STRA\xC3\x9F" "ENBAU"},
      {"GROSS", "GROSS"},
      {"MASSE", "-"},
      {"STRASSE", "-"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    // Marks the column before each look-up. A search without a hit leaves the "-" standing, and a
    // hit from the previous case cannot pass for a new one.
    qm_valcpy(view_->tables, table, column, "-");
    XmTextFieldSetString(key->widget, const_cast<char*>(c.typed));
    XEvent event{};
    event.xkey.type = KeyPress;
    XmAnyCallbackStruct call{XmCR_ACTIVATE, &event};
    _AtomField_CR_CB(key->widget, view_, &call);
    EXPECT_STREQ(view_->tables[table]->columns[column]->currentValue, c.found);
  }
}

TEST_F(Stepping, BoundFieldsCheckWidthAllowedValuesAndLimits) {
  ViewField* currency = boundField("waehrung", "WAEHRUNG");
  qmVw_CreateTextfield(view_, form_, 1, "Währung", "A", "", 10, 0, 20, 1, "");
  qmVw_AddItem(&view_, "Stepping");
  ViewField* header = boundField("mandant", "ENABLEHEADER");
  qmVw_CreateTextfield(view_, form_, 1, "Kopf", "A", "U", 10, 2, 5, 1, "");
  qmVw_AddItem(&view_, "Stepping");
  ViewField* rate = boundField("steuer", "ASATZ");
  // The limits belong to the field that boundField just returned and are set while it is still
  // open, before its widget exists.
  rate->typingLimits[0] = 1;
  rate->typingLimits[1] = 99;
  qmVw_CreateTextfield(view_, form_, 1, "Satz", "N", "", 10, 4, 20, 1, "Hilfe");
  qmVw_AddItem(&view_, "Stepping");
  show();

  // The create call asks for 5, yet the field ends up with the adjusted width of 20, so the
  // requested width is not taken as it stands here.
  EXPECT_EQ(header->width, qm_AdjWidth(20));
  // The test sets no list itself: the entries come from the column's allowed values, end with a
  // null pointer and bring a list button along.
  ASSERT_NE(header->valueList, nullptr);
  EXPECT_STREQ(header->valueList[0], "J");
  EXPECT_STREQ(header->valueList[1], "N");
  EXPECT_EQ(header->valueList[2], nullptr);
  ASSERT_NE(header->valueListButton, nullptr);

  // Joins heading and text with "|" so that one comparison covers both parts of the window shown
  // last.
  auto lastMessage = [] {
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    return call.heading + "|" + talvo_test::compoundText(call.text);
  };
  EXPECT_EQ(talvo_test::insertText(currency->widget, "EURO"), "EURO");
  // The answer has to be queued before the typing, because the check runs and opens its window
  // while the text is being inserted. EURO fills the 4 characters of the column, so the X would be
  // the fifth and is dropped.
  qm_QueueAnswer(-1);
  EXPECT_EQ(talvo_test::insertText(currency->widget, "X"), "EURO");
  EXPECT_EQ(lastMessage(), "Eingabe|Sie können in dieses Feld maximal 4 Zeichen eingeben.");

  // A lower-case x comes out as N, whereas the capital X is refused and leaves the N standing. The
  // message names table, column and the permitted entries.
  EXPECT_EQ(talvo_test::insertText(header->widget, "x"), "N");
  qm_QueueAnswer(-1);
  EXPECT_EQ(talvo_test::insertText(header->widget, "X"), "N");
  EXPECT_EQ(lastMessage(),
            "Eingabe|Sie können in das Feld mandant-ENABLEHEADER folgende Einträge eingeben:\n"
            "J, N\n");

  EXPECT_EQ(talvo_test::insertText(rate->widget, "15"), "15");
  const int before = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(-1);
  // The limits apply to the number that would result, not to the typed digit: 15 with a 0 added
  // would be 150, above 99, so the field keeps 15 and exactly one window appears.
  EXPECT_EQ(talvo_test::insertText(rate->widget, "0"), "15");
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before + 1);
  EXPECT_EQ(lastMessage(), "Eingabegrenzen|Sie können nur Werte von 1 bis 99 eingeben.");
}

// Values the program puts into fields, as the read-back of a save puts
// them (again after a second save): a name of 50 characters (the column's
// width) with umlauts, "ß" and "é", a stored rate of 150 in a field whose
// typing limits are 1 to 99: shown, no message. Typed on, the check counts
// characters, not bytes: a 51st character is refused with the message;
// after one is deleted, one typed is taken, at the end and in the middle,
// and so is a name of 50 characters pasted over the whole field.
TEST_F(Stepping, AValueTheProgramPutsIsNotCheckedAsTyped) {
  ViewField* name = boundField("adressen", "NAME");
  qmVw_CreateTextfield(view_, form_, 1, "Name", "A", "", 10, 0, 50, 1, "");
  qmVw_AddItem(&view_, "Stepping");
  ViewField* rate = boundField("steuer", "ASATZ");
  rate->typingLimits[0] = 1;
  rate->typingLimits[1] = 99;
  qmVw_CreateTextfield(view_, form_, 1, "Satz", "N", "", 10, 2, 20, 1, "");
  qmVw_AddItem(&view_, "Stepping");
  show();
  const std::string fifty = "Müller & Söhne Großhandel für Bürobedarf, Café Düß";
  const std::string otherFifty = "Schäfer & Söhne Straßenbau für Brücken, Café Ölmüh";
  // The refusals and acceptances below hinge on exactly 50 characters. Checking the test data
  // first keeps a typing slip in it from looking like an error of the field.
  ASSERT_EQ(utf8CharacterCount(fifty), 50u);
  ASSERT_EQ(utf8CharacterCount(otherFifty), 50u);
  // Cuts off the last character by its length in bytes: "ß" takes two in UTF-8, so removing a
  // single byte would leave half a character behind.
  const std::string fortyNine = fifty.substr(0, fifty.size() - std::strlen("ß"));
  const auto calls = [] { return qmVw_LastInformationWindowCall().calls; };
  const int before = calls();
  qm_QueueAnswer(-1);  // for a message that should not come
  // The second round writes into a field that is already full. A check that treated the put value
  // as typed in addition would object there at the latest.
  for (const char* save : {"first save", "second save"}) {
    SCOPED_TRACE(save);
    qmVw_PutValue2Field(name->widget, name, fifty.c_str());
    EXPECT_EQ(talvo_test::widgetText(name->widget), fifty);
    qmVw_PutValue2Field(rate->widget, rate, "150.000");
    // 150 lies outside the limits 1 to 99, yet it has to come back unchanged, decimals included;
    // otherwise the next save would alter the stored rate.
    EXPECT_EQ(std::string(qmVw_GetValueFromField(rate->widget, rate, 0)), "150.000");
    EXPECT_EQ(calls(), before) << talvo_test::compoundText(qmVw_LastInformationWindowCall().text);
  }
  // The answer queued before the loop is still there, so no window has used it up. Taking it out
  // also leaves the queue clear for the one the next step needs.
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1");

  qm_QueueAnswer(-1);
  EXPECT_EQ(talvo_test::insertText(name->widget, "x"), fifty);
  EXPECT_EQ(calls(), before + 1);
  EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
            "Sie können in dieses Feld maximal 50 Zeichen eingeben.");
  // Text field positions count characters: 49 to 50 is the closing "ß", although it takes two
  // bytes.
  XmTextFieldReplace(name->widget, 49, 50, const_cast<char*>(""));
  ASSERT_EQ(talvo_test::widgetText(name->widget), fortyNine);
  EXPECT_EQ(talvo_test::insertText(name->widget, "é"), fortyNine + "é");
  XmTextFieldReplace(name->widget, 49, 50, const_cast<char*>(""));
  // Position 1 is behind the M. The expected text may use substr(1) because M is a single byte,
  // which would not hold for a name starting with an umlaut.
  XmTextFieldInsert(name->widget, 1, const_cast<char*>("ä"));
  EXPECT_EQ(talvo_test::widgetText(name->widget), "Mä" + fortyNine.substr(1));
  // The whole name selected and another pasted over it.
  XmTextFieldReplace(name->widget, 0, 50, const_cast<char*>(otherFifty.c_str()));
  EXPECT_EQ(talvo_test::widgetText(name->widget), otherFifty);
  EXPECT_EQ(calls(), before + 1);
}

TEST_F(Stepping, MissingBindingIsReportedAndTheFieldBuiltUnbound) {
  ViewField* field = view_->fields[view_->lastFieldIndex];
  field->binding[kRoleValueTable][0] = static_cast<short>(dbnr("steuer"));
  // The table exists but the column number does not, so the binding is only half valid when the
  // field is built.
  field->binding[kRoleValueColumn][0] = 999;
  const std::size_t mark = talvo_test::traceMark();
  qm_QueueAnswer(-1);  // the error's window
  Widget entry = qmVw_CreateTextfield(view_, form_, 1, "Fehlt", "A", "", 10, 0, 20, 1, "");
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  ASSERT_NE(entry, nullptr);
  // Both halves of the binding are reset, so later code finds a plain unbound field and does not
  // index the table with 999.
  EXPECT_EQ(field->binding[kRoleValueTable][0], 0);
  EXPECT_EQ(field->binding[kRoleValueColumn][0], 0);
  // Log and window text are joined, so the test holds whichever of the two carries the message.
  const std::string traced = talvo_test::traceSince(mark) + qmVw_LastInformationWindowCall().heading +
                             talvo_test::compoundText(qmVw_LastInformationWindowCall().text);
  EXPECT_NE(traced.find("No fieldnr 999 in table"), std::string::npos) << traced;
  qmVw_AddItem(&view_, "Stepping");
  show();
}

TEST_F(Stepping, OrderColoursComeFromTheClientRow) {
  const int clients = dbnr("mandant");
  EXPECT_STREQ(qmVw_Order_Position_BackgroundColor(), "");
  // The row is read into the shared definition in db, not into a view's copy, and the colour
  // functions change their answers after that. The fixture's insert names no colours, so the
  // expected names do not stem from the test data.
  ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from `mandant` where `Mandanten_Nr` = 1;",
                              db[clients]->columns));
  EXPECT_STREQ(qmVw_Order_Position_BackgroundColor(), "lightblue");
  EXPECT_STREQ(qmVw_Order_Nachtrag_BackgroundColor(), "khaki");
  EXPECT_STREQ(qmVw_Order_Kommentar_PrintColor(), "saddlebrown");
  EXPECT_STREQ(qmVw_Order_Footer_PrintColor(), "grey50");
}

// Reads 17 icons in 3 sizes, 51 files, straight from the source tree. XpmReadFileToXpmImage parses
// into memory without a display, so no fixture is needed.
TEST(NavigationIcons, EveryMenuIconExistsInTheThreeSizesAndReads) {
  const char* const names[] = {
      "quilmer_userfunc", "quilmer_zoom", "quilmer_find", "quilmer_save", "quilmer_home",
      "quilmer_backpage", "quilmer_back", "quilmer_forward", "quilmer_forwardpage", "quilmer_end",
      "quilmer_print", "quilmer_clear", "quilmer_clearall", "quilmer_trashcan", "quilmer_help",
      "quilmer_unmap", "quilmer_about"};
  for (int size : {16, 24, 32}) {
    for (const char* name : names) {
      const std::string path = std::string(TALVO_SOURCE_DIR) + "/share/ico/xpm_" +
                               std::to_string(size) + "/" + name + ".xpm";
      SCOPED_TRACE(path);
      XpmImage image{};
      ASSERT_EQ(XpmReadFileToXpmImage(const_cast<char*>(path.c_str()), &image, nullptr),
                XpmSuccess);
      EXPECT_EQ(image.width, static_cast<unsigned>(size));
      EXPECT_EQ(image.height, static_cast<unsigned>(size));
      // Frees what the reader allocated inside the structure; the structure itself lives on the
      // stack.
      XpmFreeXpmImage(&image);
    }
  }
}

// --- The dialog button row ----------------------------------------------------------

int routineCalls[4] = {};
int button1(Widget, ViewRecord*, XtPointer) { return ++routineCalls[0]; }
int button2(Widget, ViewRecord*, XtPointer) { return ++routineCalls[1]; }
// Belongs to buttons[2] and counts in routineCalls[2], despite the 4 in its name.
int button4(Widget, ViewRecord*, XtPointer) { return ++routineCalls[2]; }

class ButtonRow : public ::testing::Test {
 protected:
  // Keys are pressed into the row's view: on an X server of its own, where no
  // other test's window takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  // ownDisplay_ is a member, so its server is there before SetUp opens the top level and lasts
  // until after TearDown.
  void SetUp() override {
    TALVO_REQUIRE_DISPLAY(dpy);
    modul_init_mode = 1;
    top_ = talvo_test::openMainFormTopLevel("talvo", 400, 300);
    ASSERT_NE(top_, nullptr);
    qm_ClearAnswers();
  }
  void TearDown() override {
    if (view_ != nullptr) qm_FreeCBMemory(&view_);
    qmWidget_MainForm = nullptr;
  }

  // Mask and routines are set before qmVw_Navigation, which builds the row from them. The fourth
  // button gets no routine, so the Info button of a mask has nothing to count.
  void build(unsigned mask) {
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "ButtonRow"));
    Widget form = qmVw_ContainerInit(nullptr, "Knöpfe", view_, kContainerDialog);
    view_->buttonMask = mask;
    view_->buttons[0].routine = button1;
    view_->buttons[1].routine = button2;
    view_->buttons[2].routine = button4;
    ASSERT_NE(qmVw_Navigation(nullptr, form, view_), nullptr);
    qmVw_ContainerFinish(nullptr, form, view_);
    ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return isViewable(view_->shell); }, 10000));
  }

  // Focus is given in two steps: the X server's input focus goes to the shell, then Motif's
  // traversal goes to the first button. Between them events are handled so that the first has
  // taken effect. The mask must include kButtonOk, since buttons[0] has to exist.
  void pressKey(KeySym key, KeySym modifier = NoSymbol) {
    Display* display = XtDisplay(top_);
    XSetInputFocus(display, XtWindow(view_->shell), RevertToParent, CurrentTime);
    talvo_test::settle(top_);
    ASSERT_TRUE(XmProcessTraversal(view_->buttons[0].widget, XmTRAVERSE_CURRENT));
    talvo_test::settle(top_);
    talvo_test::pressKey(top_, key, modifier);
  }

  Widget top_ = nullptr;
  ViewRecord* view_ = nullptr;
};

TEST_F(ButtonRow, MaskFiveGivesOkAndAbbruchAndEscapeCloses) {
  talvo_test::PointerLock lock;
  build(kButtonOk | kButtonCancel);
  EXPECT_NE(view_->buttons[0].widget, nullptr);
  // A bit missing from the mask leaves its slot empty without moving the others up, so Abbruch
  // stays at index 2.
  EXPECT_EQ(view_->buttons[1].widget, nullptr);
  EXPECT_NE(view_->buttons[2].widget, nullptr);
  EXPECT_EQ(view_->buttons[3].widget, nullptr);
  EXPECT_EQ(talvo_test::labelText(view_->buttons[0].widget), "OK");
  EXPECT_EQ(talvo_test::labelText(view_->buttons[2].widget), "Abbruch");
  EXPECT_EQ(view_->fields[0]->widget, view_->buttons[0].widget);
  // The counters are global and keep what an earlier test counted, so they are cleared before the
  // key is sent.
  std::memset(routineCalls, 0, sizeof routineCalls);
  pressKey(XK_Escape);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [] { return routineCalls[2] == 1; }, 5000));
  // Closing takes the window off the screen but keeps the view's memory, which TearDown still has
  // to free.
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !isViewable(view_->shell); }, 5000));
}

TEST_F(ButtonRow, ControlAAssignsAndTheViewStays) {
  talvo_test::PointerLock lock;
  build(kButtonOk | kButtonApply | kButtonCancel | kButtonInfo);
  std::memset(routineCalls, 0, sizeof routineCalls);
  pressKey(XK_a, XK_Control_L);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [] { return routineCalls[1] == 1; }, 5000));
  EXPECT_TRUE(isViewable(view_->shell));
  EXPECT_EQ(routineCalls[0] + routineCalls[2], 0);
  // OK runs its routine and closes.
  XtCallCallbacks(view_->buttons[0].widget, XmNactivateCallback, nullptr);
  EXPECT_EQ(routineCalls[0], 1);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !isViewable(view_->shell); }, 5000));
}

}  // namespace

namespace {

// The labels and shown keys of the description's entries, in order.
std::vector<std::string> entriesOf(const MenuDescription* menu) {
  // Starts at entry 1 and skips entries without a label. An entry without a shown key keeps its
  // separator: "Speichern|F2" but "Drucken|".
  std::vector<std::string> entries;
  for (short i = 1; i < menu->entryCount; ++i)
    if (menu->label[i] != nullptr)
      entries.push_back(std::string(menu->label[i]) + "|" +
                        (menu->acceleratorText[i] != nullptr ? menu->acceleratorText[i] : ""));
  return entries;
}

TEST_F(ButtonRow, NavigationMenusCarryBearbeitenAndInfo) {
  ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "ButtonRow"));
  Widget form = qmVw_ContainerInit(nullptr, "Menü", view_, kContainerDialog);
  MenuDescription* menu = qmPm_Navigation(nullptr, form, view_);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(view_->navigationMenu, menu);
  const std::vector<std::string> expected = {
      "Bearbeiten|", "Funktion|F8", "Einblenden|F9", "Suchen|F4", "Speichern|F2",
      "Sichern und Behalten|F3", "Anfang|Strg-Pos1", "Seite zurück|Strg-Bild-Oben",
      "Zurück|Bild-Oben", "Weiter|Bild-Unten", "Seite vorwärts|Strg-Bild-Unten",
      "Ende|Strg-Ende", "Drucken|", "Eingaben verwerfen.|F5", "Alle Eingaben verwerfen.|Shift-F5",
      "Löschen|Shift-F2", "Hilfe|F1", "Schließen|F10", "Info|", "Info|", "Über ...|"};
  EXPECT_EQ(entriesOf(menu), expected);
  EXPECT_NE(_GetMenuItemWidget("EDIT_PRINT"), nullptr);

  ViewRecord* other = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&other, nullptr, "ButtonRow"));
  Widget otherForm = qmVw_ContainerInit(nullptr, "Ohne", other, kContainerDialog);
  MenuDescription* reduced = qmPm_Navigation_NoEdit(nullptr, otherForm, other);
  ASSERT_NE(reduced, nullptr);
  // The reduced menu needs a description of its own, because the first view still uses its menu.
  // F5 shows the difference: it discards input in the full menu and refreshes in this one.
  EXPECT_NE(reduced, menu);
  const std::vector<std::string> reducedEntries = {
      "Bearbeiten|", "Funktion|F8", "Einblenden|F9", "Drucken|", "Aktualisieren|F5",
      "Hilfe|F1", "Schließen|F10", "Info|", "Info|", "Über ...|"};
  EXPECT_EQ(entriesOf(reduced), reducedEntries);
  // TearDown knows view_ alone, so the second view is freed here.
  qm_FreeCBMemory(&other);
}

}  // namespace
