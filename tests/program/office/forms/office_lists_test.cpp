// The selection lists of the office tables on the test display: every list
// built from its table row and dumped (title, tables, columns with their
// settings, list and return columns, condition, order, rows, double press,
// search texts, help) against a golden file; the statement of adressen_sl
// and when it is sent again; preselection by the calling value and the
// hand-over of the chosen row.
#include "office_screen.h"

#include "office_forms.h"

#include "qm_selection_lists.h"
#include "qm_windows.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/FileSB.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include "qm_services.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace office_lists_test {
namespace {

// Null and empty text both come out as "-", so the golden file cannot tell an unset setting from
// an empty one. The null test also has to come first, because the text is dereferenced right after
// it.
std::string orNone(const char* text) { return text != nullptr && *text != '\0' ? text : "-"; }

// A table number of 0 or below, or one without an entry in db, gives "-". A column outside the
// table's range leaves the bare table name, which is why callers that want just the table pass -1.
// A column 2 called NAME adds ".NAME(2)", so a shifted column number shows in the golden file even
// when the name stays the same.
std::string nameOf(short table, short column) {
  if (table <= 0 || db[table] == nullptr) return "-";
  std::string name = db[table]->lookupName;
  if (column >= 0 && column < db[table]->columnCount)
    name += std::string(".") + db[table]->columns[column]->columnName + "(" +
            std::to_string(column) + ")";
  return name;
}

// Line breaks in help texts become slashes, because the golden file is compared line by line and a
// text of several lines would shift all lines after it.
std::string oneLine(const char* text) {
  std::string line = orNone(text);
  for (char& c : line)
    if (c == '\n') c = '/';
  return line;
}

// One line per list, grid and column.
std::string dump(const office::ListEntry& entry, ViewRecord* list) {
  std::ostringstream out;
  out << entry.tag << " \"" << list->title << "\" main=" << nameOf(list->mainTable, -1)
      << " copies=";
  // Slot 0 is left out, as nameOf also treats table number 0 as no table. The names come out in
  // order of table number, not in the order in which the tables were added.
  for (int t = 1; t < kTableSlots; ++t)
    if (list->tables[t] != nullptr) out << list->tables[t]->lookupName << ",";
  out << "\n";
  // lastFieldIndex is used as an exclusive bound here: it is the index of the next free field, the
  // same slot that ownerField fills.
  for (int f = 0; f < list->lastFieldIndex; ++f) {
    const ViewField* field = list->fields[f];
    // File choosers have no grid settings, so they get one line of their own and leave the loop
    // round through continue. Their folder and pattern are read back from the widget and not from
    // the table row, so the line shows what the widget really took.
    if (field->wtyp == WTYP_FILESELECTION || field->wtyp == WTYP_FILECONTENTS) {
      XmString directory = nullptr, pattern = nullptr;
      XtVaGetValues(field->widget, XmNdirectory, &directory, XmNpattern, &pattern, nullptr);
      std::string folder = talvo_test::compoundText(directory);
      const std::string program = qm_progDevice();
      // The program folder differs from machine to machine, so it is replaced by a fixed mark.
      // With a program folder of /home/x/qum, the folder /home/x/qum/templates is dumped as
      // <program>/templates.
      if (folder.rfind(program, 0) == 0) folder = "<program>" + folder.substr(program.size());
      out << " chooser kind=" << field->wtyp << " folder=" << folder
          << " pattern=" << talvo_test::compoundText(pattern) << " title=" << XtName(field->widget)
          << " help=" << oneLine(field->helpText) << "\n";
      // Motif hands out copies of compound string resources, so the caller has to free both once
      // they are printed.
      XmStringFree(directory);
      XmStringFree(pattern);
      continue;
    }
    // Other field kinds, such as the radio box of a list filter, leave no line in the dump, so a
    // change to them does not show in the golden file.
    if (field->wtyp != WTYP_LIST) continue;
    // The cast makes the flag print as a number even if its type is a character type, which a
    // stream would otherwise write as a raw character.
    out << " grid " << f << " table=" << nameOf(field->gridTable, -1)
        << " rows=" << field->visibleRows << " double=" << int(field->editable)
        << " id=" << orNone(field->identifier) << " search=\"" << field->searchTitle << "\"/\""
        << field->searchLabel << "\"\n"
        << "  list=" << nameOf(field->gridTable, field->binding[kRoleValueColumn][0])
        << " master=" << nameOf(field->binding[kRoleLinkTable][0], field->binding[kRoleLinkColumn][0])
        << " return=";
    // Return columns are stored as pairs of table and column under the same slot number. Slots
    // without a table are passed over, so gaps between used slots do not show.
    for (int slot = 0; slot < kBindingSlots; ++slot)
      if (field->binding[kRoleReturnTable][slot] > 0)
        out << nameOf(field->binding[kRoleReturnTable][slot],
                      field->binding[kRoleReturnColumn][slot])
            << ",";
    out << " condition=" << orNone(field->filterClause) << " order=" << orNone(field->orderClause)
        << "\n  help=" << oneLine(field->helpText) << "\n";
    // Just the code of a bound event is written, not the routine's address, which could differ
    // from one build or run to the next.
    for (int code = 0; code < kEventCodes; ++code)
      if (field->events.bank[0][code] != nullptr) out << "  event " << code << "\n";
    // lastColumnIndex is again an exclusive bound. The letters S, U and H appear when the column
    // is editable, upper case or hidden, so a column with none of these ends after its width.
    for (int c = 0; c < field->lastColumnIndex; ++c) {
      const GridColumn* column = field->columns[c];
      out << "  col \"" << column->title << "\" " << nameOf(column->boundTable, column->boundColumn)
          << " " << column->typeLetters << " " << column->width
          << (column->editable ? " S" : "") << (column->upperCase ? " U" : "")
          << ((column->flags & kColumnFlagHidden) ? " H" : "");
      if (column->linkTable > 0) out << " lookup=" << nameOf(column->linkTable, column->linkColumn);
      if (column->helpText != nullptr) out << " help=" << column->helpText;
      out << "\n";
    }
  }
  return out.str();
}

// A line break at the very end of the text adds no empty last line, so it makes no difference
// whether the golden file ends with one.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Holds the view that calls the lists. The lists' own views hang on the pointers in
// office::officeLists() and are not released by this TearDown, which frees owner_ alone.
class OfficeLists : public office_test::OfficeScreenTest {
 protected:
  void SetUp() override {
    OfficeScreenTest::SetUp();
    ASSERT_TRUE(qm_AllocCBMemory(&owner_, nullptr, "OfficeListsTest"));
  }
  void TearDown() override {
    // The base SetUp or the allocation may have failed, and a test may have moved the owner away,
    // so the pointer can be null here. The owner goes before the base class takes down what it was
    // built on.
    if (owner_ != nullptr) qm_FreeCBMemory(&owner_);
    OfficeScreenTest::TearDown();
  }
  // An owner on `table` with a field bound to `column` whose button opens
  // the list; the text field shows `value`.
  ViewField* ownerField(const char* table, const char* name, const char* value,
                        std::initializer_list<const char*> others = {}) {
    // The owner needs a copy of each table it is to receive values in. Tests therefore name the
    // list's tables in `others` and later read the handed-over row from those copies.
    qmSql_CloneDBTbl(owner_->tables, db, table);
    for (const char* other : others) qmSql_CloneDBTbl(owner_->tables, db, other);
    owner_->mainTable = owner_->currentTable = static_cast<short>(dbnr_noinfo(table));
    // The next free slot is filled in first and qmVw_AddItem is called for it last, once binding,
    // widget and button are all set. A second call on the same owner would add another field, not
    // replace this one.
    ViewField* field = owner_->fields[owner_->lastFieldIndex];
    field->wtyp = WTYP_TEXT;
    field->editable = 1;
    field->typeLetters[0] = 'A';
    field->binding[kRoleValueTable][0] = owner_->mainTable;
    field->binding[kRoleValueColumn][0] = column(table, name);
    Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell_, nullptr);
    field->widget = XtVaCreateManagedWidget("text", xmTextFieldWidgetClass, form, nullptr);
    field->selectionButton = XtVaCreateManagedWidget("liste", xmPushButtonWidgetClass, form, nullptr);
    XmTextFieldSetString(field->widget, const_cast<char*>(value));
    qmVw_AddItem(&owner_, "OfficeListsTest");
    return field;
  }
  // An unknown tag fails the test but still has to return a reference, so the first list stands in
  // and the checks that follow run against the wrong list.
  static const office::ListEntry& entry(const char* tag) {
    for (const office::ListEntry& e : office::officeLists())
      if (std::string(e.tag) == tag) return e;
    ADD_FAILURE() << tag;
    return office::officeLists().front();
  }
  // The list must have been opened before, because its view pointer is dereferenced without a
  // check. The index counts the view's fields: in titel_sl, 0 is the grid of trades and 1 the grid
  // of titles.
  static Widget grid(const char* tag, int index = 0) {
    return (*entry(tag).view)->fields[index]->widget;
  }
  // The grid row and column of the cursor.
  static std::pair<int, int> cursor(Widget matrix) {
    return {qmTbl_GetRow(matrix), qmTbl_GetColumn(matrix)};
  }
  // The list's loading statements on the table (a select with the like clause).
  static std::vector<std::string> listSelects(const char* table) {
    std::vector<std::string> found;
    // The backticks around the name keep a longer table name that starts the same from matching.
    // The prefix test is case-sensitive and expects the statement to begin with "select" without
    // leading blanks.
    for (const std::string& s : talvo_test::recordedStatements())
      if (s.rfind("select", 0) == 0 && s.find(std::string("from `") + table + "`") != std::string::npos &&
          s.find(" like '%'") != std::string::npos)
        found.push_back(s);
    return found;
  }
  // The count runs on over the whole recording, so tests compare totals: 1 after the first load,
  // still 1 after a call without a load, 2 after the next load.
  static int selects(const char* table) { return static_cast<int>(listSelects(table).size()); }
  static std::string selectOf(const char* table) {
    const std::vector<std::string> found = listSelects(table);
    return found.empty() ? "<none>" : found.front();
  }

  ViewRecord* owner_ = nullptr;
};

// A program folder with two small pictures in "templates".
void makeTemplates() {
  std::string folder = qm_progDevice();
  // Without a program folder one is made below the home directory, and QM_QUM is set to the same
  // path for the rest of the process.
  if (folder.empty()) {
    folder = std::string(std::getenv("HOME")) + "/qum";
    setenv("QM_QUM", folder.c_str(), 1);
  }
  std::filesystem::create_directories(folder + "/templates");
  // Each stream is a temporary that closes at the end of its statement, so both pictures are
  // complete on disk before any list is built.
  for (const char* name : {"eins.xpm", "zwei.xpm"})
    std::ofstream(folder + "/templates/" + name)
        << "/* XPM */\nstatic char* p[] = {\"1 1 1 1\", \"a c #000000\", \"a\"};\n";
}

TEST_F(OfficeLists, EveryListIsBuiltAsItsTableRowSays) {
  makeTemplates();
  std::string dumped;
  for (const office::ListEntry& e : office::officeLists()) {
    SCOPED_TRACE(e.tag);
    e.function(shell_, owner_, nullptr);
    ASSERT_NE(*e.view, nullptr);
    EXPECT_TRUE(shown((*e.view)->shell)) << "the list's window was not shown";
    dumped += dump(e, *e.view);
    // The window is taken off the display before the next list is built, so the windows do not
    // pile up. The view itself stays.
    XtUnmapWidget((*e.view)->shell);
  }
  std::ifstream golden(std::string(TALVO_SOURCE_DIR) + "/tests/program/office/forms/office_lists.golden");
  ASSERT_TRUE(golden.good());
  std::stringstream expected;
  expected << golden.rdbuf();
  const std::vector<std::string> want = linesOf(expected.str()), got = linesOf(dumped);
  // Running to the longer of the two lengths reports surplus lines on either side. With three
  // lines wanted and two dumped, the last round compares "<missing>" with the third wanted line.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i)
    EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < want.size() ? want[i] : "<extra>")
        << "line " << i + 1;
  // The differences above are shown line by line; the full dump is printed as well so that it can
  // be set against the golden file as a whole.
  if (::testing::Test::HasFailure()) std::fputs(dumped.c_str(), stdout);
}

TEST_F(OfficeLists, AdressenIsSelectedOnceUntilItsTableIsSaved) {
  // Each row but the first is there to be left out: 'Konto' by its type 9, 'Meier of B' by its
  // client. The latter shares the search term of the first row, so the term alone cannot tell them
  // apart.
  exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, NAME, TYP) values "
       "(1, 10001, 'MEIER', 'Meier', '1'), (1, 10002, 'KONTO', 'Konto', '9'), "
       "(2, 10003, 'MEIER', 'Meier of B', '1')");
  ViewField* field = ownerField("adressen", "SUCHBEGRIFF", "");
  talvo_test::recordStatements();
  adressen_sl(field->selectionButton, owner_, nullptr);
  EXPECT_EQ(selects("adressen"), 1);
  const std::string statement = selectOf("adressen");
  EXPECT_NE(statement.find("(`SUCHBEGRIFF` like '%' and typ!=\"9\")"), std::string::npos)
      << statement;
  EXPECT_NE(statement.find("order by `SUCHBEGRIFF`"), std::string::npos) << statement;
  // The client rule stands before the bracket that holds the list's own condition, so whatever
  // that condition contains applies within the client.
  EXPECT_NE(statement.find("where mandant_id=\"1\" and ("), std::string::npos)
      << "the client rule: " << statement;
  EXPECT_EQ(cells(grid("adressen_sl"), 2), std::vector<std::string>{"Meier"})
      << "client 1's address only, no account";

  adressen_sl(field->selectionButton, owner_, nullptr);
  EXPECT_EQ(selects("adressen"), 1) << "raised again without a save";

  // A save into adressen from another view marks the table.
  ViewRecord* other = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&other, nullptr, "OtherView"));
  qmSql_CloneDBTbl(other->tables, db, "adressen");
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  other->mainTable = other->currentTable = adressen;
  // The defaults go in first, as setting them afterwards would overwrite the three values copied
  // below.
  qmSql_SetTblValues2Defaults(other->tables[adressen]->columns, adressen);
  qm_valcpy(other->tables, adressen, column("adressen", "SUCHBEGRIFF"), "NEU");
  qm_valcpy(other->tables, adressen, column("adressen", "KONTENNUMMER"), "10009");
  qm_valcpy(other->tables, adressen, column("adressen", "TYP"), "1");
  ASSERT_TRUE(SaveCB(shell_, other, nullptr));
  qm_FreeCBMemory(&other);
  adressen_sl(field->selectionButton, owner_, nullptr);
  EXPECT_EQ(selects("adressen"), 2);
  // The new address was given type 1, so it passes the condition, and it sorts after MEIER. The
  // account of type 9 is still left out after the reload.
  EXPECT_EQ(cells(grid("adressen_sl"), 0), (std::vector<std::string>{"MEIER", "NEU"}));
}

TEST_F(OfficeLists, TheCallingValuePreselectsItsRow) {
  // In order of bank code the rows are 10010010, 37010050 and 37040044. The typed start 3701 fits
  // the second alone, hence row 1; the start 37 would fit two rows.
  exec("insert into blz (Mandant_Id, NR, BLZ, BANK) values (1, 1, '10010010', 'Postbank'), "
       "(1, 2, '37010050', 'Postbank Köln'), (1, 3, '37040044', 'Commerzbank')");
  exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, TYP) values "
       "(1, 10001, 'ALBERS', '1'), (1, 10002, 'MEIER', '1'), (1, 10003, 'ZANDER', '1')");
  const struct {
    const char* what;
    const char* list;
    const char* table;
    const char* column;
    const char* value;
    // Expected row and column of the cursor, both counted from 0. ALBERS, MEIER and ZANDER are
    // rows 0, 1 and 2, so "zan" leads to {2, 0}, while a value without a match leaves the cursor
    // on the first row.
    std::pair<int, int> cursor;
  } kCases[] = {
      {"a bank code's start", "bank_sl", "blz", "BLZ", "3701", {1, 0}},
      {"a term with a character more", "adressen_sl", "adressen", "SUCHBEGRIFF", "MEIERX", {1, 0}},
      {"nothing matches", "adressen_sl", "adressen", "SUCHBEGRIFF", "QQQ", {0, 0}},
      {"lower case", "adressen_sl", "adressen", "SUCHBEGRIFF", "zan", {2, 0}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh owner per case keeps field 0 the calling field. The three cases on adressen_sl
    // follow one another without a save between them, so the cursor has to move in a list that was
    // filled before.
    qm_FreeCBMemory(&owner_);
    ASSERT_TRUE(qm_AllocCBMemory(&owner_, nullptr, "OfficeListsTest"));
    ViewField* field = ownerField(c.table, c.column, c.value);
    entry(c.list).function(field->selectionButton, owner_, nullptr);
    EXPECT_EQ(cursor(grid(c.list)), c.cursor);
  }
}

TEST_F(OfficeLists, ATitleHandsBackItsRowAndTheTradeOfTheMasterRow) {
  exec("insert into gewerke (Mandant_Id, LAYERNR, LAYERNAME) values (1, 7, 'Maurer'), "
       "(1, 8, 'Zimmerer'), (2, 7, 'Maurer of B')");
  // Title number 1 occurs under trades 7 and 8 and again for client 2, so a title is identified by
  // client, trade and number together and a lookup by number alone would be ambiguous.
  exec("insert into titel (Mandant_Id, LAYERNR, NR, NAME) values (1, 7, 1, 'Mauerwerk'), "
       "(1, 7, 2, 'Putz'), (1, 8, 1, 'Dach'), (2, 7, 1, 'Mauerwerk of B')");
  ViewField* field = ownerField("bauabschnitt", "NAME", "", {"titel", "gewerke"});
  titel_sl(field->selectionButton, owner_, nullptr);
  ViewRecord* list = *entry("titel_sl").view;
  Widget trades = grid("titel_sl", 0), titles = grid("titel_sl", 1);
  ASSERT_EQ(cells(trades, 0), (std::vector<std::string>{"7", "8"}));
  EXPECT_EQ(cells(titles, 2), (std::vector<std::string>{"Mauerwerk", "Putz"}))
      << "the titles of the first trade";
  qmTbl_EditCell(titles, 1, 0);
  const short titel = static_cast<short>(dbnr_noinfo("titel"));
  // Besides the cursor, the list's own table copies get the key of the chosen row: number 2 in
  // trade 7 is 'Putz'. The names checked at the end are not set here, so they have to come from
  // the hand-over.
  qm_valcpy(list->tables, titel, column("titel", "NR"), "2");
  qm_valcpy(list->tables, titel, column("titel", "LAYERNR"), "7");
  qm_valcpy(list->tables, static_cast<short>(dbnr_noinfo("gewerke")), column("gewerke", "LAYERNR"),
            "7");
  // The last argument is the field index of the grid that hands over, here 1 for the titles. The
  // trade of the master grid must arrive with it, though grid 0 is not handed over itself.
  ASSERT_TRUE(_grid2view(field->selectionButton, list, 1));
  EXPECT_EQ(value(owner_, "titel", "NAME"), "Putz");
  EXPECT_EQ(value(owner_, "gewerke", "LAYERNAME"), "Maurer");
}

TEST_F(OfficeLists, AnEmptyTableOpensEmptyAndHandsNothingBack) {
  exec("delete from land");
  // The calling field shows "D", so the list also has to cope with a value to preselect when there
  // are no rows at all.
  ViewField* field = ownerField("adressen", "LAND", "D", {"land"});
  land_sl(field->selectionButton, owner_, nullptr);
  ViewRecord* list = *entry("land_sl").view;
  EXPECT_EQ(qmTbl_GetNumRows(grid("land_sl")), 0);
  EXPECT_FALSE(_grid2view(field->selectionButton, list, 0));
  EXPECT_EQ(value(owner_, "land", "NAME"), "");
}

TEST_F(OfficeLists, AChoiceGoesToTheOwnerOfTheLatestCall) {
  // The statement is a replace and not an insert, so rows of the same key that are already in the
  // table do not make it fail.
  exec("replace into land (Mandant_Id, KUERZEL, NAME) values (1, 'A', 'Österreich'), "
       "(1, 'D', 'Deutschland')");
  ViewField* first = ownerField("adressen", "LAND", "", {"land"});
  ViewRecord* firstOwner = owner_;
  // The first owner is moved to a local pointer so that owner_ can take a second one. From here on
  // TearDown knows just the second, and the test frees the first itself at its end.
  owner_ = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&owner_, nullptr, "OfficeListsTest"));
  ViewField* second = ownerField("adressen", "LAND", "", {"land"});
  land_sl(first->selectionButton, firstOwner, nullptr);
  land_sl(second->selectionButton, owner_, nullptr);
  ViewRecord* list = *entry("land_sl").view;
  // Both owners share one list view, and the later call overwrites callingView. That pointer
  // decides who receives the row, so the first owner's copy of land must stay empty.
  EXPECT_EQ(list->callingView, owner_);
  qmTbl_EditCell(grid("land_sl"), 1, 0);
  qm_valcpy(list->tables, dbnr_noinfo("land"), column("land", "KUERZEL"), "D");
  EXPECT_TRUE(_grid2view(second->selectionButton, list, 0));
  EXPECT_EQ(value(owner_, "land", "NAME"), "Deutschland");
  EXPECT_EQ(value(firstOwner, "land", "NAME"), "");
  qm_FreeCBMemory(&firstOwner);
}

TEST_F(OfficeLists, ACallerThatIsNoFieldOfTheOwnerGetsNothing) {
  exec("replace into land (Mandant_Id, KUERZEL, NAME) values (1, 'A', 'Österreich')");
  ownerField("adressen", "LAND", "", {"land"});
  // The shell is passed as the caller. It is neither the text widget nor the button of the owner's
  // field, so no field can be found for the hand-over.
  land_sl(shell_, owner_, nullptr);
  ViewRecord* list = *entry("land_sl").view;
  qmTbl_EditCell(grid("land_sl"), 0, 0);
  qm_valcpy(list->tables, dbnr_noinfo("land"), column("land", "KUERZEL"), "A");
  // The number of windows so far is kept, because the counter runs on across calls; exactly one
  // more proves that the refusal was reported once.
  const int windows = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(-1);
  EXPECT_FALSE(_grid2view(shell_, list, 0));
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
  EXPECT_NE(talvo_test::compoundText(qmVw_LastInformationWindowCall().text)
                .find("Die Tabelle findet keinen Bezug zum Elterndialog."),
            std::string::npos);
  EXPECT_EQ(value(owner_, "land", "NAME"), "");
  EXPECT_EQ(value(owner_, "land", "KUERZEL"), "");
}

TEST_F(OfficeLists, AListOfAnUnknownTableBuildsNothing) {
  static constexpr office::GridColumnRow kColumns[] = {{"Nr", "NR", "I", 40, true}};
  static constexpr office::OfficeGrid kGrid[] = {{.table = "keinetabelle", .columns = kColumns}};
  const office::OfficeList unknown{"unbekannt_sl", "Unbekannt", "keinetabelle", {}, kGrid};
  ViewRecord* view = nullptr;
  const int windows = qmVw_LastInformationWindowCall().calls;
  qm_QueueAnswer(-1);  // the dbnr dialog
  EXPECT_EQ(office::openOfficeList(unknown, &view, shell_, owner_), 0);
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
  // Nothing left in the queue shows that the dialog really took the answer; a leftover could
  // otherwise be taken by a later question.
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
}

// A list with a filter radio box on adressen: all addresses or customers.
const char* const kAllAddresses = nullptr;
// The text begins with "and" because it is joined to a condition that is already there. The null
// pointer of the other filter stands for no addition.
const char* const kCustomersOnly = "and typ=\"1\"";
// Has to equal the value of one of the rows in kFilters: 2 selects "Kunden", the second row, so
// its toggle is at index 1.
int filterChoice = 2;
constexpr office::GridColumnRow kFilteredColumns[] = {{"Suchbegriff", "SUCHBEGRIFF", "A", 200, true}};
constexpr office::OfficeGrid kFilteredGrid[] = {
    {.table = "adressen", .columns = kFilteredColumns, .identifier = "T1"}};
constexpr office::ListFilter kFilters[] = {
    {"Alle", office::listFilterRoutine<&kAllAddresses>, 1},
    {"Kunden", office::listFilterRoutine<&kCustomersOnly>, 2}};
const office::OfficeList kFilteredList{"gefiltert_sl", "Gefiltert", "adressen", {}, kFilteredGrid,
                                       kFilters, &filterChoice};
ViewRecord* filteredView = nullptr;

TEST_F(OfficeLists, AFilterAppliesOnlyOnceTheListWasFilled) {
  exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, TYP) values "
       "(1, 10001, 'KUNDE', '1'), (1, 70001, 'LIEFERANT', '2')");
  ViewField* field = ownerField("adressen", "SUCHBEGRIFF", "");
  talvo_test::recordStatements();
  // Building switches "Kunden" on (its value is bound): the list was never
  // filled, so the grid keeps its own condition.
  office::openOfficeList(kFilteredList, &filteredView, field->selectionButton, owner_);
  Widget matrix = filteredView->fields[0]->widget;
  const ViewField* radio = filteredView->fields[1];
  ASSERT_EQ(radio->wtyp, WTYP_RADIOBOX);
  EXPECT_TRUE(XmToggleButtonGetState(radio->itemWidgets[1])) << "the bound choice";
  EXPECT_EQ(cells(matrix, 0), (std::vector<std::string>{"KUNDE", "LIEFERANT"}));
  EXPECT_EQ(selects("adressen"), 1);

  const struct {
    int item;
    std::vector<std::string> rows;
  } kSwitches[] = {{0, {"KUNDE", "LIEFERANT"}}, {1, {"KUNDE"}}, {0, {"KUNDE", "LIEFERANT"}}};
  // Starts at 1 for the load made on opening; the three switches then bring the total to 2, 3 and
  // 4.
  int loads = 1;
  for (const auto& s : kSwitches) {
    SCOPED_TRACE(s.item);
    // The last True makes Motif run the callbacks as a click would. The radio box also turns the
    // other toggle off, which may notify too, so a filter routine that ignored the toggle's state
    // would load twice.
    XmToggleButtonSetState(radio->itemWidgets[s.item], True, True);
    EXPECT_EQ(cells(matrix, 0), s.rows);
    EXPECT_EQ(selects("adressen"), ++loads) << "one load per switch, none for the toggle going off";
  }
  // Index 0 is the load on opening, 1 the switch to "Alle" and 2 the switch to "Kunden", the one
  // that must carry the added condition.
  EXPECT_NE(listSelects("adressen")[2].find("and typ=\"1\""), std::string::npos);
  qm_FreeCBMemory(&filteredView);
}

}  // namespace
}  // namespace office_lists_test
