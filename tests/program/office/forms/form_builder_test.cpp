// The office form builder on a small form of addresses: a head group, a
// notebook holding a second notebook, two country blocks shown through the
// references LAND and LAND2 in the link groups "AL1" and "AL2"; what a
// descriptor names that the database lacks; and the look-up helper of the
// forms' routines.
#include "office_screen.h"

#include "office_forms.h"

#include "qm_navigation.h"
#include "qm_tabbook.h"
#include "qm_windows.h"

#include <X11/IntrinsicP.h>
#include <X11/keysym.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <X11/CompositeP.h>

#include <string>
#include <vector>

namespace office_test {
namespace {

using office::FormRow;
using office::FormRowKind;

// Declared ahead of its definition because kTestRows takes zoomTo<View_LandTest> as a template
// argument, while the function itself needs kLandForm, which stands further down.
Widget View_LandTest(Widget parent, ViewRecord* calling, XtPointer mode);

int resets = 0;
// What matters is its address: the first test looks for exactly this function in the event bank of
// field 0.
int countReset(Widget, ViewRecord*, XtPointer) {
  ++resets;
  return 0;
}

constexpr office::FormEvent kTestEvents[] = {{EV_AFTER_RESET, countReset}};
// Field numbers count only the rows that are input fields; notebook, page and end rows take none.
// So the fields are 0 Suchbegriff, 1 Name, 2 and 3 the country of AL1, 4 and 5 that of AL2. A new
// field row in between shifts the numbers used in the tests. A binding without a table prefix
// belongs to the main table. The four kEnd rows close, innermost first, the inner page and
// notebook and then the outer page and notebook.
constexpr FormRow kTestRows[] = {
    {.label = "Suchbegriff", .binding = "SUCHBEGRIFF", .mode = "U", .x = 100, .width = 200},
    {.label = "Name", .binding = "NAME", .x = 100, .y = 10, .width = 300},
    {.kind = FormRowKind::kNotebook},
    {.kind = FormRowKind::kPage, .label = "Land"},
    {.label = "Land", .binding = "land.KUERZEL", .mode = "U", .x = 100, .width = 50,
     .list = land_sl, .zoomView = office::zoomTo<View_LandTest>, .linkGroup = "AL1", .reference = "LAND"},
    {.label = "", .binding = "land.NAME", .edit = 0, .x = 160, .width = 200, .linkGroup = "AL1"},
    {.kind = FormRowKind::kNotebook},
    {.kind = FormRowKind::kPage, .label = "Zweites Land"},
    {.label = "Land 2", .binding = "land.KUERZEL", .mode = "U", .x = 100, .width = 50,
     .list = land_sl, .linkGroup = "AL2", .reference = "LAND2"},
    {.label = "", .binding = "land.NAME", .edit = 0, .x = 160, .width = 200, .linkGroup = "AL2"},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kEnd},
    {.kind = FormRowKind::kEnd},
};
// The tables used besides the main table; the prefix in "land.KUERZEL" refers to this one.
constexpr const char* kTestTables[] = {"land"};
constexpr office::OfficeForm kTestForm{"View_Test", "Testadressen", "adressen", kTestTables,
                                       kTestEvents, kTestRows};

// openOfficeForm gets the address of this pointer, so the view built by one call is found again by
// the next; the tests reach the fields through it.
ViewRecord* testView = nullptr;
Widget View_Test(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(kTestForm, &testView, parent, calling, mode);
}

// A country form, the zoom view of AL1's country.
constexpr FormRow kLandRows[] = {
    {.label = "Kürzel", .binding = "KUERZEL", .mode = "U", .x = 100, .width = 50},
    {.label = "Name", .binding = "NAME", .x = 100, .y = 10, .width = 200},
};
// Here land is the main table, so KUERZEL and NAME need no prefix, and the lists of further tables
// and events stay empty.
constexpr office::OfficeForm kLandForm{"View_LandTest", "Land", "land", {}, {}, kLandRows};
ViewRecord* landView = nullptr;
Widget View_LandTest(Widget parent, ViewRecord* calling, XtPointer mode) {
  return office::openOfficeForm(kLandForm, &landView, parent, calling, mode);
}

// The widgets of the tree below `widget` of the class.
void collect(Widget widget, WidgetClass kind, std::vector<Widget>* found) {
  // The starting widget counts too, and so do subclasses of the class, since XtIsSubclass accepts
  // both.
  if (XtIsSubclass(widget, kind)) found->push_back(widget);
  // Only composites have the children array read through the cast below. For a simple widget that
  // cast would read memory that is no child list, so the recursion ends here.
  if (!XtIsComposite(widget)) return;
  const CompositeWidget composite = reinterpret_cast<CompositeWidget>(widget);
  for (Cardinal i = 0; i < composite->composite.num_children; ++i)
    collect(composite->composite.children[i], kind, found);
}

// Fixture for forms kept in the two file-wide view pointers. These outlive a single test, so each
// test has to hand them back empty-handed to the next, which TearDown sees to.
class FormBuilder : public OfficeScreenTest {
 protected:
  void SetUp() override {
    OfficeScreenTest::SetUp();
    resets = 0;
  }
  // The country form goes first: after a zoom its callingView points at the test form, and this
  // order keeps that pointer from outliving its target. Both go before the base class takes its
  // own set-up down. A test may have opened neither, hence the null checks.
  void TearDown() override {
    if (landView != nullptr) qm_FreeCBMemory(&landView);
    if (testView != nullptr) qm_FreeCBMemory(&testView);
    OfficeScreenTest::TearDown();
  }
  // Reads the test form, not the country form, and needs that form open. Being static, it can also
  // be called from a lambda that captures nothing.
  static std::string shownText(short field) {
    return talvo_test::widgetText(testView->fields[field]->widget);
  }
};

// Builds the form once, compares the resulting record with the descriptor rows field by field,
// then calls the entry function again to show that the second call reuses the window.
TEST_F(FormBuilder, BuildsOnceWithNestedNotebooksAndBindsByColumnName) {
  Widget shell = View_Test(shell_, nullptr, nullptr);
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(shown(shell)) << "the form's window was not shown";
  ViewRecord* built = testView;
  EXPECT_NE(built->navigationMenu, nullptr);
  EXPECT_EQ(built->fields[0]->events.bank[0][EV_AFTER_RESET], countReset);
  std::vector<Widget> notebooks;
  // The search starts at the shell and descends through all composite children, so the inner
  // notebook is counted only if it really was built below the shell; one notebook alone would give
  // 1.
  collect(shell, xcgTabBookWidgetClass, &notebooks);
  EXPECT_EQ(notebooks.size(), 2u) << "a notebook in a page of another";

  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  const short land = static_cast<short>(dbnr_noinfo("land"));
  // Expected bindings, with 0 for "no link". Fields 2 and 4 show the same column land.KUERZEL and
  // differ in the address column they link to, LAND or LAND2, and in their group. The name fields
  // 3 and 5 carry the group but no link of their own, because their rows name no reference.
  const struct {
    short field;
    short table, column, linkTable, linkColumn;
    const char* group;
  } kFields[] = {
      {0, adressen, column("adressen", "SUCHBEGRIFF"), 0, 0, nullptr},
      {1, adressen, column("adressen", "NAME"), 0, 0, nullptr},
      {2, land, column("land", "KUERZEL"), adressen, column("adressen", "LAND"), "AL1"},
      {3, land, column("land", "NAME"), 0, 0, "AL1"},
      {4, land, column("land", "KUERZEL"), adressen, column("adressen", "LAND2"), "AL2"},
      {5, land, column("land", "NAME"), 0, 0, "AL2"},
  };
  // The six fields have the numbers 0 to 5, so the value expected is one past the last of them. It
  // is an ASSERT because the loop below dereferences each of these entries.
  ASSERT_EQ(built->lastFieldIndex, 6);
  for (const auto& f : kFields) {
    SCOPED_TRACE(f.field);
    const ViewField* field = built->fields[f.field];
    EXPECT_EQ(field->binding[kRoleValueTable][0], f.table);
    EXPECT_EQ(field->binding[kRoleValueColumn][0], f.column);
    EXPECT_EQ(field->binding[kRoleLinkTable][0], f.linkTable);
    EXPECT_EQ(field->binding[kRoleLinkColumn][0], f.linkColumn);
    EXPECT_STREQ(field->linkGroup, f.group);
    EXPECT_NE(field->widget, nullptr);
  }
  EXPECT_EQ(built->fields[2]->selectionRoutine, land_sl);
  EXPECT_EQ(built->fields[0]->upperCase, 1) << "mode U";

  // A second call raises the same window and builds nothing.
  EXPECT_EQ(View_Test(shell_, nullptr, nullptr), shell);
  // The same record and an unchanged field count show that no second set of fields was added to
  // the view.
  EXPECT_EQ(testView, built);
  EXPECT_EQ(built->lastFieldIndex, 6);
}

// Loads one address whose two references lead into the same table and checks that each link group
// shows its own row, chosen for the current client.
TEST_F(FormBuilder, TwoLinkGroupsShowTwoRowsOfOneTable) {
  // "replace" overwrites a row that already holds the same unique key, so the test does not depend
  // on which countries the table starts with. Key A exists for both clients under different names,
  // which makes a look-up that ignores the client visible.
  exec("replace into land (Mandant_Id, KUERZEL, NAME) values (1, 'A', 'Österreich'), "
       "(1, 'D', 'Deutschland'), (2, 'A', 'Austria of B')");
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, LAND, LAND2) values "
       "(1, 'MEIER', '1', 'A', 'D')");
  ASSERT_NE(View_Test(shell_, nullptr, nullptr), nullptr);
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  // Two steps: the query fills the column buffers of the view's own copy of adressen, then
  // qmSql_DB2View carries them into the widgets. Only the address is read here, so the country
  // names checked below have to come from the links: LAND 'A' leads to Österreich, LAND2 'D' to
  // Deutschland.
  ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from adressen where SUCHBEGRIFF='MEIER';",
                              testView->tables[adressen]->columns));
  qmSql_DB2View(shell_, testView, adressen, nullptr, 0, 0);
  EXPECT_EQ(shownText(0), "MEIER");
  EXPECT_EQ(shownText(2), "A");
  EXPECT_EQ(shownText(3), "Österreich") << "client 1's row, not client 2's";
  EXPECT_EQ(shownText(4), "D");
  EXPECT_EQ(shownText(5), "Deutschland");
}

// Opens the country form twice over: first without a caller, where it must stay empty, then as the
// zoom target of field 2, where it must load the row the calling field names.
TEST_F(FormBuilder, AsAZoomViewTheFormShowsTheCallingFieldsRow) {
  exec("replace into land (Mandant_Id, KUERZEL, NAME) values (1, 'A', 'Österreich'), "
       "(2, 'A', 'Austria of B')");
  Widget fromMenu = View_LandTest(shell_, nullptr, nullptr);
  ASSERT_NE(fromMenu, nullptr);
  EXPECT_EQ(talvo_test::widgetText(landView->fields[1]->widget), "") << "from a menu: empty";

  ASSERT_NE(View_Test(shell_, nullptr, nullptr), nullptr);
  XmTextFieldSetString(testView->fields[2]->widget, const_cast<char*>("A"));
  // The zoom parameters are noted before the callback runs, from the same field and view; if the
  // field is not accepted here, the zoom is not tried at all.
  ASSERT_TRUE(_NotiereZoomParameter(testView->fields[2]->widget, testView, nullptr));
  ZoomView_CB(testView->fields[2]->widget, testView, nullptr);
  EXPECT_EQ(landView->callingView, testView);
  EXPECT_EQ(talvo_test::widgetText(landView->fields[0]->widget), "A");
  // Two rows have the key A, so this name also proves that the zoom picked the row of client 1.
  EXPECT_EQ(talvo_test::widgetText(landView->fields[1]->widget), "Österreich");
}

// Descriptors naming what the database lacks.
ViewRecord* badView = nullptr;
// With anrede as main table the rows cover three outcomes: NAME exists and is bound, NIXDA is a
// column the table lacks, and the last row names a table the database lacks.
constexpr FormRow kBadRows[] = {
    {.label = "Name", .binding = "NAME", .x = 100, .width = 100},
    {.label = "Fehlt", .binding = "NIXDA", .x = 100, .y = 10, .width = 100},
    {.label = "Anderswo", .binding = "keinetabelle.NAME", .x = 100, .y = 20, .width = 100},
};
constexpr const char* kUnknownTable[] = {"keinetabelle"};

TEST_F(FormBuilder, WhatTheDatabaseLacksIsReportedAndLeftUnbound) {
  // The member dialogs serves twice: as the number of answers queued before the form opens and as
  // the number of information windows expected afterwards. A main table that is unknown stops the
  // form; an unknown column or further table only leaves its field without binding.
  const struct {
    const char* what;
    const char* mainTable;
    bool opens;
    const char* reported;  // in the trace or the last information window
    int dialogs;
  } kCases[] = {
      {"unknown main table", "keinetabelle", false, "keinetabelle", 1},
      {"unknown column and further table", "anrede", true,
       "Die Spalte NIXDA fehlt in der Datenbanktabelle anrede.", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const office::OfficeForm form{"View_Bad", "Fehlerhaft", c.mainTable, kUnknownTable, {},
                                  kBadRows};
    const int windows = qmVw_LastInformationWindowCall().calls;
    // The answers must be queued first, because the dialogs appear and are answered while
    // openOfficeForm is still running.
    for (int answer = 0; answer < c.dialogs; ++answer) qm_QueueAnswer(-1);
    markTrace();
    Widget shell = office::openOfficeForm(form, &badView, shell_, nullptr, nullptr);
    EXPECT_EQ(shell != nullptr, c.opens);
    EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + c.dialogs);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "each dialog answered once";
    // Trace, heading and text are joined into one string, so a case need not say which of them
    // carries its message.
    const std::string reported = traced() + qmVw_LastInformationWindowCall().heading +
                                 talvo_test::compoundText(qmVw_LastInformationWindowCall().text);
    EXPECT_NE(reported.find(c.reported), std::string::npos) << reported;
    // Without a view there are no fields to check and nothing to free, so the round ends before
    // the dereferences below.
    if (!c.opens) {
      EXPECT_EQ(badView, nullptr) << "nothing is kept";
      continue;
    }
    const short anrede = static_cast<short>(dbnr_noinfo("anrede"));
    EXPECT_EQ(badView->fields[0]->binding[kRoleValueTable][0], anrede);
    // Both faulty rows still get a widget, but table and column stay 0, so the form keeps its
    // layout while these fields belong to no column.
    for (short f : {1, 2}) {
      EXPECT_EQ(badView->fields[f]->binding[kRoleValueTable][0], 0) << f;
      EXPECT_EQ(badView->fields[f]->binding[kRoleValueColumn][0], 0) << f;
      EXPECT_NE(badView->fields[f]->widget, nullptr) << f;
    }
    // The array has empty slots for tables the view does not use, hence the null check.
    for (const TableRecord* copy : badView->tables) {
      if (copy != nullptr) {
        EXPECT_STREQ(copy->lookupName, "anrede") << "only the main table is cloned";
      }
    }
    // Freed inside the loop, while the descriptor of this round still exists and before another
    // round could hand the same pointer to openOfficeForm.
    qm_FreeCBMemory(&badView);
  }
}

TEST_F(FormBuilder, LookUpsReachExactlyTheirRowsOfTheCurrentClient) {
  const std::string tricky = "O'Neil \"Co\" \\ 50% ; x";
  std::string escaped;
  for (char c : tricky) escaped += (c == '\'' || c == '\\') ? std::string("\\") + c : std::string(1, c);
  exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, NAME, TYP) values "
       "(1, 10001, 'T1', '" + escaped + "', '1'), (2, 10002, 'T2', 'B only', '1'), "
       "(1, 10003, 'T3', 'O%', '1')");
  // The second case ends in a percent sign and is otherwise the beginning of the stored name, so a
  // pattern match would find that row and only an exact comparison reports NotFound. "O%" is found
  // because a row with literally that name was inserted. "B only" exists, but for client 2.
  const struct {
    const char* what;
    std::string name;
    Lookup answer;
  } kCases[] = {
      {"quotes, backslash and percent", tricky, Lookup::Found},
      {"a prefix is no wildcard match", "O'Neil \"Co\" \\ 50%", Lookup::NotFound},
      {"percent is no wildcard", "O%", Lookup::Found},
      {"a row of client 2", "B only", Lookup::NotFound},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(office::officeRowExists("adressen", {{"NAME", c.name}}), c.answer);
  }
  // Checks the statement text itself: conditions follow in the order given, joined by "and", and
  // the value 1'2 becomes 1\'2. The second backslash is only C++ spelling.
  EXPECT_EQ(office::officeLookup("NR", "sachkonto", {{"KONTENNUMMER", "1'2"}, {"TYP", "9"}}),
            "select NR from `adressen` where `KONTENNUMMER`='1\\'2' and `TYP`='9';");
}

// The test form used as a new user would: typing, the country list from
// the label button of AL1, F2 and "Ja"; on a display of its own.
class OfficeFormEndToEnd : public FormBuilder {
  // As a member it is constructed before SetUp runs and destroyed after TearDown, so the display
  // exists for as long as the widgets do.
  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(OfficeFormEndToEnd, TypedAddressWithChosenCountryIsSavedForItsClientOnly) {
  exec("replace into land (Mandant_Id, KUERZEL, NAME) values (1, 'A', 'Österreich'), "
       "(1, 'D', 'Deutschland'), (2, 'A', 'Austria of B')");
  // Client 2 already has an address with the search term typed below, so a save that ignored the
  // client would touch or collide with it.
  exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, NAME, TYP, LAND, LAND2) "
       "values (2, 10001, 'TESTO', 'B1', '1', 'A', 'A'), (2, 10002, 'ANDERS', 'B2', '1', 'A', 'A')");
  // All rows of client 2 as one string in a fixed order; the same query at the end must give the
  // same string.
  const std::string clientTwo = one("select group_concat(concat_ws('|', KONTENNUMMER, SUCHBEGRIFF, "
                                    "NAME, LAND, LAND2) order by KONTENNUMMER) from adressen "
                                    "where Mandant_Id=2");
  Widget shell = View_Test(shell_, nullptr, nullptr);
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(shown(shell)) << "the form's window was not shown";
  XtVaSetValues(shell, XmNx, 40, XmNy, 40, nullptr);  // wholly on the screen
  talvo_test::settle(shell_);

  const std::string name = "O'Neil \"Co\" \\ 50% ; x";
  focusIn(shell, testView->fields[0]->widget);
  // The last argument is the text expected in the field: typed in small letters, shown in
  // capitals, because the row has mode "U".
  type(testView->fields[0]->widget, "testo", "TESTO");
  focusIn(shell, testView->fields[1]->widget);
  type(testView->fields[1]->widget, name, name);
  EXPECT_EQ(shownText(0), "TESTO");
  EXPECT_EQ(shownText(1), name);

  click(testView->fields[2]->selectionButton);
  // Read after the click, since the click is what opens the list. The next line confirms that
  // entry 1 is still the country list; if the order of the lists changes, the test stops there.
  ViewRecord* list = *office::officeLists()[1].view;  // land_sl
  ASSERT_STREQ(office::officeLists()[1].tag, "land_sl");
  ASSERT_NE(list, nullptr) << "the label button opened no list";
  ASSERT_TRUE(shown(list->shell)) << "the list \"Land\" was not shown";
  EXPECT_STREQ(list->title, "Land");
  focusIn(list->shell, list->fields[0]->widget);
  talvo_test::pressKey(shell_, XK_a);
  talvo_test::pressKey(shell_, XK_Return);
  EXPECT_TRUE(talvo_test::pumpUntil(shell_, [] { return shownText(3) == "Österreich"; }, 10000))
      << "the chosen country's name did not show in AL1: " << shownText(3);
  EXPECT_EQ(shownText(2), "A");
  // The test enters no second country, yet D stands there and is saved below; the choice made in
  // AL1 must leave it alone.
  EXPECT_EQ(shownText(4), "D") << "AL2 keeps its country";
  EXPECT_NE(shownText(5), "Österreich");

  qm_QueueAnswer(-1);  // "Ja" to "Wollen Sie den Eintrag speichern?"
  // The keyboard was last used in the country list, so the focus returns to the form before F2 is
  // pressed.
  focusIn(shell, testView->fields[1]->widget);
  talvo_test::pressKey(shell_, XK_F2);
  EXPECT_TRUE(talvo_test::pumpUntil(
      shell_, [this] { return one("select count(*) from adressen where Mandant_Id=1") == "1"; },
      10000))
      << "F2 saved no row";
  EXPECT_EQ(talvo_test::rows(admin_, "select SUCHBEGRIFF, NAME, LAND, LAND2 from adressen "
                                     "where Mandant_Id=1"),
            std::vector<std::string>{"TESTO|" + name + "|A|D"});
  EXPECT_EQ(one("select group_concat(concat_ws('|', KONTENNUMMER, SUCHBEGRIFF, NAME, LAND, LAND2) "
                "order by KONTENNUMMER) from adressen where Mandant_Id=2"),
            clientTwo);
}

}  // namespace
}  // namespace office_test
