// Tests of the form toolkit's shared constants: field kinds, event codes and
// menu kinds carry the numbers that builders, event dispatch and the manual
// rely on, and the documentation words are the system's own.
#include "talvo_test.h"

#include "qm_view_fields.h"
#include "qm_menu.h"
#include "qm_trace.h"
#include "qm_view.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Views allocated by a test, freed at its end.
class ViewAllocation : public ::testing::Test {
 protected:
  // The log's header is written before a test marks it.
  void SetUp() override { ctrace(4, "ViewAllocation"); }
  // Loops by reference because qm_FreeCBMemory sets the pointer to null. Views a test has already
  // freed are null for the same reason and are skipped, as freeing them again would log a warning.
  void TearDown() override {
    for (ViewRecord*& view : views_)
      if (view != nullptr) qm_FreeCBMemory(&view);
  }
  // Returns a reference into views_, which a later push_back may invalidate by moving the
  // elements. Tests that hold on to one view while adding others therefore reserve room first.
  // EXPECT is used because ASSERT cannot leave a function that returns a value.
  ViewRecord*& newView(const char* tag = "View_Test") {
    views_.push_back(nullptr);
    EXPECT_TRUE(qm_AllocCBMemory(&views_.back(), nullptr, tag));
    return views_.back();
  }
  // Counts the occupied slots of the global view table. Views from elsewhere count too, so callers
  // start from this number and not from zero.
  static int registered() {
    int n = 0;
    for (ViewRecord* view : CBP) n += view != nullptr ? 1 : 0;
    return n;
  }

  // Stable addresses: the builders' pointers live here.
  std::vector<ViewRecord*> views_ = std::vector<ViewRecord*>();
};

TEST_F(ViewAllocation, NewViewHasFieldZeroOpenWithOneColumnAndIsRegistered) {
  views_.reserve(4);
  // An invented address, good enough because the view just stores and compares it. It must not be
  // followed.
  ViewRecord* caller = reinterpret_cast<ViewRecord*>(0x10);
  views_.push_back(nullptr);
  ViewRecord*& view = views_.back();
  ASSERT_TRUE(qm_AllocCBMemory(&view, caller, "View_Sachkonto"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->lastFieldIndex, 0);
  ASSERT_NE(view->fields[0], nullptr);
  EXPECT_EQ(view->fields[1], nullptr);
  EXPECT_EQ(view->fields[0]->owner, view);
  EXPECT_EQ(view->fields[0]->ownerAgain, view);
  EXPECT_EQ(view->fields[0]->lastColumnIndex, 0);
  EXPECT_NE(view->fields[0]->columns[0], nullptr);
  EXPECT_EQ(view->fields[0]->columns[1], nullptr);
  EXPECT_EQ(view->fields[0]->valueList[0], nullptr);  // the value list starts empty
  EXPECT_EQ(view->callingView, caller);
  // Counts the hits instead of stopping at the first, so a view entered twice would be noticed.
  int slots = 0;
  for (ViewRecord* registeredView : CBP) slots += registeredView == view ? 1 : 0;
  EXPECT_EQ(slots, 1);

  // A second call on the filled pointer only replaces the calling view.
  ViewRecord* const same = view;
  ViewField* const field = view->fields[0];
  ViewRecord* other = reinterpret_cast<ViewRecord*>(0x20);
  // The pointer is already filled, so view and field 0 must remain the same objects: a fresh
  // allocation here would lose the first one and everything built into it.
  EXPECT_TRUE(qm_AllocCBMemory(&view, other, "View_Sachkonto"));
  EXPECT_EQ(view, same);
  EXPECT_EQ(view->fields[0], field);
  EXPECT_EQ(view->callingView, other);
  // Removes the invented address before TearDown frees the view, so that nothing there can follow
  // it.
  view->callingView = nullptr;
}

TEST_F(ViewAllocation, ViewBeyondTheTableWorksUnregistered) {
  views_.reserve(kMaxOpenViews + 1);
  const int before = registered();
  // Fills up just the slots that are still free. With 2 views registered beforehand, the loop
  // would add kMaxOpenViews - 2.
  for (int i = before; i < kMaxOpenViews; ++i) newView();
  ASSERT_EQ(registered(), kMaxOpenViews);
  const std::size_t mark = talvo_test::traceMark();
  ViewRecord*& surplus = newView("View_Ueberzahl");
  ASSERT_NE(surplus, nullptr);
  EXPECT_EQ(surplus->lastFieldIndex, 0);
  // A full table does not make the allocation fail: the view is usable, but it stands in no slot
  // and leaves a warning with its name in the log.
  for (ViewRecord* view : CBP) EXPECT_NE(view, surplus);
  EXPECT_NE(talvo_test::traceSince(mark).find("Warnung:[qm_AllocCBMemory: View_Ueberzahl"),
            std::string::npos);
  // Snapshot of the full table. Freeing the unregistered view must not clear a slot, since each
  // one belongs to a different view that is still alive.
  ViewRecord* table[kMaxOpenViews];
  std::copy(std::begin(CBP), std::end(CBP), table);
  qm_FreeCBMemory(&surplus);
  EXPECT_EQ(surplus, nullptr);
  EXPECT_TRUE(std::equal(std::begin(CBP), std::end(CBP), table));
  // Freed slots are used again.
  qm_FreeCBMemory(&views_.front());
  EXPECT_EQ(registered(), kMaxOpenViews - 1);
  newView();
  EXPECT_EQ(registered(), kMaxOpenViews);
}

TEST_F(ViewAllocation, FieldsAndColumnsStopAtTheLastSlotAndTraceOnce) {
  views_.reserve(1);
  ViewRecord*& view = newView("View_Voll");
  // More calls than there are columns: the index stops at kMaxGridColumns - 1 and the surplus
  // calls change nothing but the log.
  for (int i = 0; i < 40; ++i) qmTbl_AddItem(&view, "View_Voll");
  EXPECT_EQ(view->fields[0]->lastColumnIndex, kMaxGridColumns - 1);
  for (GridColumn* column : view->fields[0]->columns) EXPECT_NE(column, nullptr);
  // Set after the columns have overflowed, so the error logged for that lies before the mark.
  const std::size_t mark = talvo_test::traceMark();
  for (int i = 0; i < 300; ++i) qmVw_AddItem(&view, "View_Voll");
  EXPECT_EQ(view->lastFieldIndex, kMaxViewFields - 1);
  for (ViewField* field : view->fields) EXPECT_NE(field, nullptr);
  const std::string traced = talvo_test::traceSince(mark);
  // The fields overflow as well, but this view has already logged its one error for the columns,
  // so nothing further is written.
  EXPECT_EQ(talvo_test::occurrences(traced, "Fehler:[View_Voll"), 0u)
      << "the column overflow was traced before the mark";
  EXPECT_EQ(talvo_test::occurrences(traced, "Fehler:["), 0u);
  // A new view may report again: 300 calls run past the last field many times and still log a
  // single error. Room was reserved for one view, so this call may move the vector's elements, and
  // the reference `view` must not be used from here on.
  ViewRecord*& fresh = newView("View_Frisch");
  const std::size_t freshMark = talvo_test::traceMark();
  for (int i = 0; i < 300; ++i) qmVw_AddItem(&fresh, "View_Frisch");
  EXPECT_EQ(talvo_test::occurrences(talvo_test::traceSince(freshMark), "Fehler:[View_Frisch"), 1u);
}

TEST_F(ViewAllocation, FreeingNothingTracesOnceAndFreesNothing) {
  ViewRecord* none = nullptr;
  const std::size_t mark = talvo_test::traceMark();
  qm_FreeCBMemory(&none);
  // Compares the whole log text since the mark, so a second line or a different wording would also
  // fail.
  EXPECT_EQ(talvo_test::traceSince(mark),
            "Warnung:[qm_FreeCBMemory\ncalling this function without previous malloc.]\n");
  ViewField* noField = nullptr;
  GridColumn* noColumn = nullptr;
  qm_FreeVFMemory(&noField);
  qm_FreeTaMemory(&noColumn);
  const std::string traced = talvo_test::traceSince(mark);
  // The mark is still the first one, so the three are the view from above plus the field and the
  // column freed since.
  EXPECT_EQ(talvo_test::occurrences(traced, "calling this function without previous malloc."), 3u);
}

TEST_F(ViewAllocation, FieldFreesWhatItOwnsButNotABuildersList) {
  // The sanitizer build reports a leak or a bad free otherwise.
  static const char* const builderList[] = {"J", "N", nullptr};
  static const char builderLink[] = "static";
  ViewRecord*& view = newView();
  ViewField* field = view->fields[0];
  // Points the field at static memory. If freeing the view released this list as well, that would
  // be a bad free.
  field->valueList = const_cast<const char**>(builderList);
  // In contrast to the list, the help text is allocated here and handed over: the field has to
  // release it, or it leaks.
  field->helpText = strdup("Hilfe");
  field->linkText = const_cast<char*>(builderLink);
  qmVw_CreateLink(view);
  // Creating the link replaced the builder's pointer with a copy of the same text. From then on
  // the field owns its link text and may free it.
  EXPECT_NE(field->linkText, builderLink);
  EXPECT_STREQ(field->linkText, "static");
  EXPECT_EQ(field->wtyp, WTYP_LINK);
  EXPECT_STREQ(field->typeLetters, "A");
  qmVw_AddItem(&view, "View_Test");
  view->fields[1]->linkText = const_cast<char*>(builderLink);  // never created: not owned
  // Releases two fields in different states: field 0 with a created link and its own copy, field 1
  // with the builder's pointer still in place.
  qm_FreeCBMemory(&view);
  EXPECT_EQ(view, nullptr);
}

TEST_F(ViewAllocation, FieldsAreFoundByIdentifierIgnoringCase) {
  ViewRecord*& view = newView();
  // The identifier goes to the field that is open at the moment, and qmVw_AddItem then closes it.
  // That gives Konto index 0 and Name index 1.
  qmVw_AddID(view, "Konto");
  qmVw_AddItem(&view, "View_Test");
  qmVw_AddID(view, "Name");
  qmVw_AddItem(&view, "View_Test");
  qmVw_AddID(view, "offen");  // the open field is never found

  short index = -1;
  EXPECT_TRUE(qmTbl_GetViewByID(nullptr, view, "KONTO", &index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(qmVw_ID2VfNum(view, "name"), 1);
  const std::size_t mark = talvo_test::traceMark();
  // 0 is both the index of Konto and the answer for an unknown identifier. The two differ only in
  // the log: the hit writes nothing, the miss an error. Callers who need certainty can use the
  // return value of qmTbl_GetViewByID.
  EXPECT_EQ(qmVw_ID2VfNum(view, "Konto"), 0);
  EXPECT_EQ(talvo_test::traceSince(mark), "");
  EXPECT_EQ(qmVw_ID2VfNum(view, "xyz"), 0);
  EXPECT_EQ(talvo_test::traceSince(mark), "Fehler:[qmVw_ID2VfNum id [xyz] not found]\n");
  EXPECT_FALSE(qmTbl_GetViewByID(nullptr, view, "offen", &index));
  // A null identifier is permitted: the search fails and logs the word null in place of the name.
  EXPECT_FALSE(qmTbl_GetViewByID(nullptr, view, nullptr, &index));
  EXPECT_NE(talvo_test::traceSince(mark).find("qmTbl_GetViewByID id [null] not found"),
            std::string::npos);
  EXPECT_EQ(qmVw_GetWidgetFromFieldID(view, "xyz"), nullptr);
  EXPECT_STREQ(qmVw_GetValueFromFieldID(view, "xyz", 0), "");
  EXPECT_STREQ(qmVw_GetLoadValueFromFieldID(view, "Konto"), "");
}

TEST(ViewRecords, ConstantsHaveTheNumbersOfTheTables) {
  struct Case {
    const char* name;
    int value;
    int expected;
  };
  // The expected numbers are written out, not derived, so that moving or inserting a constant
  // shows up here. The sequence has gaps, such as 16 and 17 among the kinds, and EV_DOUBLE_SELECT
  // and EV_DOUBLE_CLICK share 6, so one switch cannot have a case for both.
  const Case cases[] = {
      {"WTYP_TEXT", WTYP_TEXT, 1},
      {"WTYP_CHECKBOX", WTYP_CHECKBOX, 2},
      {"WTYP_TABLE", WTYP_TABLE, 3},
      {"WTYP_LIST", WTYP_LIST, 4},
      {"WTYP_QUERY", WTYP_QUERY, 5},
      {"WTYP_LINK", WTYP_LINK, 6},
      {"WTYP_FILESELECTION", WTYP_FILESELECTION, 7},
      {"WTYP_PICTURE", WTYP_PICTURE, 8},
      {"WTYP_FILECONTENTS", WTYP_FILECONTENTS, 9},
      {"WTYP_OPTIONMENU", WTYP_OPTIONMENU, 10},
      {"WTYP_OPTIONTABLE", WTYP_OPTIONTABLE, 11},
      {"WTYP_RADIOBOX", WTYP_RADIOBOX, 12},
      {"WTYP_TOGGLEBOX", WTYP_TOGGLEBOX, 13},
      {"WTYP_SELECTIONBOX", WTYP_SELECTIONBOX, 14},
      {"WTYP_BUTTON", WTYP_BUTTON, 15},
      {"WTYP_INFO", WTYP_INFO, 18},
      {"WTYP_SCROLLLIST", WTYP_SCROLLLIST, 20},
      {"EV_BEFORE_INSERT", EV_BEFORE_INSERT, 0},
      {"EV_AFTER_INSERT", EV_AFTER_INSERT, 1},
      {"EV_BEFORE_UPDATE", EV_BEFORE_UPDATE, 2},
      {"EV_AFTER_UPDATE", EV_AFTER_UPDATE, 3},
      {"EV_BEFORE_DELETE", EV_BEFORE_DELETE, 4},
      {"EV_AFTER_DELETE", EV_AFTER_DELETE, 5},
      {"EV_DOUBLE_SELECT", EV_DOUBLE_SELECT, 6},
      {"EV_DOUBLE_CLICK", EV_DOUBLE_CLICK, 6},
      {"EV_BEFORE_LOAD", EV_BEFORE_LOAD, 8},
      {"EV_AFTER_LOAD", EV_AFTER_LOAD, 9},
      {"EV_CHECK_INSERT", EV_CHECK_INSERT, 10},
      {"EV_CHECK_DELETE", EV_CHECK_DELETE, 11},
      {"EV_CHECK_UPDATE", EV_CHECK_UPDATE, 12},
      {"EV_FOCUS_IN", EV_FOCUS_IN, 13},
      {"EV_VALUE_CHANGED", EV_VALUE_CHANGED, 14},
      {"EV_VALUE_ASSIGNED", EV_VALUE_ASSIGNED, 15},
      {"EV_LEAVE_FIELD", EV_LEAVE_FIELD, 16},
      {"EV_RETURN", EV_RETURN, 17},
      {"EV_CHECK_RETURN", EV_CHECK_RETURN, 18},
      {"EV_AFTER_RETURN", EV_AFTER_RETURN, 19},
      {"EV_BEFORE_GRID_REFRESH", EV_BEFORE_GRID_REFRESH, 20},
      {"EV_AFTER_GRID_REFRESH", EV_AFTER_GRID_REFRESH, 21},
      {"EV_BEFORE_GRID_ROW", EV_BEFORE_GRID_ROW, 22},
      {"EV_AFTER_GRID_ROW", EV_AFTER_GRID_ROW, 23},
      {"EV_BEFORE_GRID_ROW_INSERT", EV_BEFORE_GRID_ROW_INSERT, 24},
      {"EV_BEFORE_GRID_ROW_UPDATE", EV_BEFORE_GRID_ROW_UPDATE, 25},
      {"EV_CELL_ENTER", EV_CELL_ENTER, 26},
      {"EV_CELL_TRAVERSE", EV_CELL_TRAVERSE, 27},
      {"EV_CELL_SELECT", EV_CELL_SELECT, 28},
      {"EV_CELL_LEAVE", EV_CELL_LEAVE, 30},
      {"EV_JUMP_CELL", EV_JUMP_CELL, 31},
      {"EV_BEFORE_INSERT_SQL", EV_BEFORE_INSERT_SQL, 33},
      {"EV_BEFORE_UPDATE_SQL", EV_BEFORE_UPDATE_SQL, 34},
      {"EV_BEFORE_INSERT_SQL_BOUND", EV_BEFORE_INSERT_SQL_BOUND, 35},
      {"EV_BEFORE_UPDATE_SQL_BOUND", EV_BEFORE_UPDATE_SQL_BOUND, 36},
      {"EV_BEFORE_LIST_CHOICE", EV_BEFORE_LIST_CHOICE, 38},
      {"EV_AFTER_LIST_CHOICE", EV_AFTER_LIST_CHOICE, 39},
      {"EV_BEFORE_CLEAR", EV_BEFORE_CLEAR, 40},
      {"EV_AFTER_CLEAR", EV_AFTER_CLEAR, 41},
      {"EV_BEFORE_RESET", EV_BEFORE_RESET, 42},
      {"EV_AFTER_RESET", EV_AFTER_RESET, 43},
      {"EV_MODIFY_VERIFY", EV_MODIFY_VERIFY, 44},
      {"EV_ROWS_CHANGED", EV_ROWS_CHANGED, 45},
      {"EV_RETURN_DONE", EV_RETURN_DONE, 46},
      {"EV_ROW_ADDED", EV_ROW_ADDED, 48},
      {"EV_ROW_COPIED", EV_ROW_COPIED, 49},
      {"EV_ROW_MOVED", EV_ROW_MOVED, 50},
      {"EV_ROW_DELETE", EV_ROW_DELETE, 51},
      {"EV_CELL_VALUE_CHANGED", EV_CELL_VALUE_CHANGED, 52},
      {"kMenuRoot", kMenuRoot, 0},
      {"kMenuMain", kMenuMain, 1},
      {"kMenuHelpMain", kMenuHelpMain, 2},
      {"kMenuCascade", kMenuCascade, 3},
      {"kMenuPushItem", kMenuPushItem, 4},
      {"kMenuToggleItem", kMenuToggleItem, 5},
      {"kMenuSeparator", kMenuSeparator, 6},
      {"kMenuCloseCascade", kMenuCloseCascade, 7},
      {"kMenuCloseMain", kMenuCloseMain, 8},
      {"kMenuFinish", kMenuFinish, 9},
      {"kHelpIndex", kHelpIndex, 1},
      {"kHelpLabel", kHelpLabel, 2},
      {"kHelpPicture", kHelpPicture, 3},
      {"kHelpReference", kHelpReference, 4},
      {"kHelpText", kHelpText, 5},
      {"kHelpHeader", kHelpHeader, 6},
      {"kHelpItem", kHelpItem, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value, c.expected);
    // rfind with start position 0 can match only at the very beginning, which makes it a prefix
    // test. Just the event codes are used as an index; the highest one listed is 52, so
    // kEventCodes must be at least 53.
    if (std::string(c.name).rfind("EV_", 0) == 0) {
      EXPECT_GE(c.value, 0);
      EXPECT_LT(c.value, kEventCodes);  // every code has a slot in each bank
    }
  }
}

TEST(ViewRecords, DocumentationWordsOfKindsAndFlags) {
  const std::map<int, std::string> kinds = {
      {2, "Checkbox"},     {3, "Tabelle"},       {4, "Liste"},
      {5, "Abfrage"},      {6, "Link"},          {7, "Dateiauswahl"},
      {8, "Bild"},         {9, "Dateiinhalt"},   {10, "Optionmenu"},
      {11, "Optiontabelle"}, {12, "Radiobox"},   {13, "Togglebox"},
      {14, "Auswahlbox"},  {15, "Knopf"},
  };
  // Filled from the system's table and compared as a whole, so an additional entry fails as well
  // as a missing or changed one. Their order plays no part, because the map sorts by number.
  std::map<int, std::string> kindTable;
  for (const FieldKindName& k : kFieldKindNames) kindTable[k.kind] = k.name;
  EXPECT_EQ(kindTable, kinds);

  // One bit per word, so a field's flags can be added up: 8 + 32 means "Kein Speichern" together
  // with "Nur Anzeigen".
  const std::map<int, std::string> flags = {
      {1, "Automatische Suchauswahl"},
      {2, "Inhalt behalten"},
      {4, "Automatische Eingabelöschung"},
      {8, "Kein Speichern"},
      {16, "Keine Eingabe"},
      {32, "Nur Anzeigen"},
      {64, "Automatisches Finden."},
      {128, "Erzwinge Finden."},
  };
  // A second set that reuses the same bits: 2 is "Inhalt behalten" above but "Verstecke Feld."
  // here. The two tables must therefore be kept apart and not merged into one map.
  const std::map<int, std::string> moreFlags = {
      {1, "Erzwinge Eingabe."},
      {2, "Verstecke Feld."},
      {4, "Nur Neueingabe erlaubt"},
  };
  std::map<int, std::string> flagTable, moreFlagTable;
  for (const FlagText& f : kFieldFlagTexts) flagTable[f.bit] = f.text;
  for (const FlagText& f : kFieldMoreFlagTexts) moreFlagTable[f.bit] = f.text;
  EXPECT_EQ(flagTable, flags);
  EXPECT_EQ(moreFlagTable, moreFlags);
}

}  // namespace
