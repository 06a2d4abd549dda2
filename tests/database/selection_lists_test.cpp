// Selection lists on the office schema: a form on `orte` with a field on
// LAND (its list button opens the list) and one on `land`.NAME, and a list
// on `land` replying (land, KUERZEL) with the rows "A", "AFG" and "D".
// Embedded lists without windows (reloading, handing the row over, the
// on-choice routine and the faults), and lists with a shell of their own on
// the test display (positioning, the keys of the buttons, the search window).
#include "office_view.h"
#include "program_driver.h"

#include "qm_containers.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_selection_lists.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <algorithm>
#include <string>
#include <vector>

namespace selection_lists_test {

using talvo_test::recordedStatements;

int choices = 0;
std::string chosenName;
int onChoice(Widget, ViewRecord* owner, XtPointer) {
  ++choices;
  chosenName = owner->tables[dbnr("land")]->columns[talvo_test::columnIndex(dbnr("land"), "NAME")]->currentValue;
  return 0;
}

class SelectionLists : public talvo_test::OfficeViewTest {
 protected:
  void SetUp() override {
    OfficeViewTest::SetUp();
    insert("insert into land (Mandant_Id, KUERZEL, NAME) values ('1', 'A', 'Österreich'), "
           "('1', 'AFG', 'Afghanistan'), ('1', 'D', 'Deutschland')");
    choices = 0;
    chosenName.clear();
  }

  // The form on orte: LAND with its list button, and land.NAME.
  ViewRecord* makeOwner(bool withLandCopy = true) {
    ViewRecord* owner = withLandCopy ? newView("orte", {"land"}) : newView("orte");
    land_ = addField(owner, WTYP_TEXT, "orte", "LAND");
    button_ = XtVaCreateManagedWidget("liste", xmPushButtonWidgetClass, form_, nullptr);
    land_->selectionButton = button_;
    name_ = addField(owner, WTYP_TEXT, "land", "NAME");
    return owner;
  }

  // The list on land in `parent` (embedded when `shellParent` is null).
  ViewRecord* makeList(ViewRecord* owner, Widget shellParent, bool replies = true) {
    ViewRecord* list = newView("land");
    Widget form = shellParent != nullptr
                      ? qmVw_ContainerInit(shellParent, "Land", list, kContainerDialog)
                      : qmVw_ContainerInit(form_, "", list, kContainerEmbedded);
    ViewField* grid = list->fields[list->lastFieldIndex];
    grid->wtyp = WTYP_LIST;
    grid->gridTable = static_cast<short>(table("land"));
    grid->binding[1][0] = column("land", "KUERZEL");
    if (replies) {
      grid->binding[kRoleReturnTable][0] = static_cast<short>(table("land"));
      grid->binding[kRoleReturnColumn][0] = column("land", "KUERZEL");
    }
    std::snprintf(grid->searchTitle, sizeof grid->searchTitle, "%s", "Länder Suche");
    std::snprintf(grid->searchLabel, sizeof grid->searchLabel, "%s", "Suchbegriff");
    for (const char* name : {"KUERZEL", "NAME"}) {
      GridColumn* open = grid->columns[grid->lastColumnIndex];
      open->boundTable = static_cast<short>(table("land"));
      open->boundColumn = column("land", name);
      qmTbl_CreateGridItem(list, 0, name, "A", "", 10, nullptr);
      qmTbl_AddItem(&list, "SelectionLists");
    }
    grid->widget = CreateMainListTable(form, list, 2);
    list->currentFieldIndex = list->lastFieldIndex;
    grid_ = grid;
    qmVw_AddItem(&list, "SelectionLists");
    row_ = qmSl_Navigation(form, list);
    if (shellParent != nullptr) qmVw_ContainerFinish(shellParent, form, list);
    list->callingView = owner;
    list->callerWidget = button_;
    return list;
  }

  // What a click on a row leaves in the list's copy: the row's key.
  void choose(ViewRecord* list, int row) {
    qmTbl_EditCell(grid_->widget, row, 0);
    set(list, "land", "KUERZEL", qmTbl_GetCellValue(grid_->widget, row, 0));
  }

  Widget button(const char* label) const {
    return row_ != nullptr ? XtNameToWidget(row_, (std::string("*") + label).c_str()) : nullptr;
  }
  static void press(Widget pressed) {
    ASSERT_NE(pressed, nullptr);
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(pressed, XmNactivateCallback, &call);
  }
  // True when one recorded statement holds every part.
  static bool recorded(std::initializer_list<const char*> parts) {
    for (const std::string& statement : recordedStatements())
      if (std::all_of(parts.begin(), parts.end(),
                      [&](const char* part) { return statement.find(part) != std::string::npos; }))
        return true;
    for (const std::string& statement : recordedStatements()) std::printf("%s\n", statement.c_str());
    return false;
  }
  static int selectsOfLand() {
    return static_cast<int>(std::count_if(
        recordedStatements().begin(), recordedStatements().end(), [](const std::string& s) {
          return s.rfind("select", 0) == 0 && s.find("from `land`") != std::string::npos;
        }));
  }

  ViewField* land_ = nullptr;
  ViewField* name_ = nullptr;
  ViewField* grid_ = nullptr;
  Widget button_ = nullptr;
  Widget row_ = nullptr;
};

TEST_F(SelectionLists, ReloadedOnFirstUseAndAfterItsTableChanged) {
  ViewRecord* owner = makeOwner();
  ViewRecord* list = makeList(owner, nullptr);
  talvo_test::recordStatements();
  qmSl_RaiseSelection(button_, list, nullptr);
  EXPECT_EQ(selectsOfLand(), 1);
  EXPECT_EQ(qmTbl_GetNumRows(grid_->widget), 3);
  EXPECT_EQ(list->raisedOnce, 1);
  qmSl_RaiseSelection(button_, list, nullptr);
  EXPECT_EQ(selectsOfLand(), 1) << "shown as it was";
  qmSQL_setTableModified(nullptr, db, table("land"), 1);  // as every save into land does
  qmSl_RaiseSelection(button_, list, nullptr);
  EXPECT_EQ(selectsOfLand(), 2);
  EXPECT_FALSE(qmSQL_isTableModified(nullptr, db, table("land")));
}

TEST_F(SelectionLists, AnEmbeddedListHasNoOkAndNoAbbruch) {
  ViewRecord* list = makeList(makeOwner(), nullptr);
  (void)list;
  EXPECT_NE(button("Zuweisen"), nullptr);
  EXPECT_NE(button("Aktualisieren"), nullptr);
  EXPECT_NE(button("Hilfe"), nullptr);
  EXPECT_EQ(button("OK"), nullptr);
  EXPECT_EQ(button("Abbruch"), nullptr);
}

TEST_F(SelectionLists, AssigningLoadsTheRowIntoTheOwnerAndMarksItChanged) {
  ViewRecord* owner = makeOwner();
  ViewRecord* list = makeList(owner, nullptr);
  qmSl_RaiseSelection(button_, list, nullptr);
  choose(list, 1);
  talvo_test::recordStatements();
  press(button("Zuweisen"));
  EXPECT_EQ(shown(name_), "Afghanistan");
  EXPECT_EQ(value(owner, "land", "KUERZEL"), "AFG");
  EXPECT_EQ(owner->changed, 1) << "a row of a table other than the main table";
  EXPECT_TRUE(recorded({"select * from `land` where", "`KUERZEL`='AFG'"}));

  // A row deleted meanwhile: nothing shown, the owner not changed.
  choose(list, 2);
  exec("delete from land where KUERZEL='D'");
  press(button("Zuweisen"));
  EXPECT_EQ(value(owner, "land", "NAME"), "");
  EXPECT_EQ(owner->changed, 0);
}

TEST_F(SelectionLists, FaultsOfTheListOrTheOwnerHandNothingOver) {
  // No reply field: only the trace.
  ViewRecord* owner = makeOwner();
  ViewRecord* silent = makeList(owner, nullptr, false);
  qmSl_RaiseSelection(button_, silent, nullptr);
  choose(silent, 1);
  markTrace();
  SLGrid2View_CB(button_, silent, nullptr);
  EXPECT_NE(traced().find("SLGrid2View_CB; no parent directive in grid found"), std::string::npos);
  EXPECT_EQ(shown(name_), "");

  // An owner without a copy of land: the destination is reported.
  ViewRecord* bare = makeOwner(false);
  ViewRecord* list = makeList(bare, nullptr);
  qmSl_RaiseSelection(button_, list, nullptr);
  choose(list, 1);
  markTrace();
  EXPECT_FALSE(_grid2view(button_, list, list->currentFieldIndex));
  EXPECT_NE(traced().find("Destination\n\nTable: land\nField: KUERZEL\n\nnot defined\n"),
            std::string::npos)
      << traced();

  // The routine mode without a copy: the dialog, false, the program goes on.
  markTrace();
  EXPECT_FALSE(_grid2rout(button_, list, list->currentFieldIndex));
  EXPECT_NE(traced().find("Die Tabelle LAND hat keine Eltern."), std::string::npos) << traced();
  EXPECT_EQ(choices, 0);
}

TEST_F(SelectionLists, AnOnChoiceRoutineOfTheOwnersCopyTakesTheRow) {
  ViewRecord* owner = makeOwner();
  owner->tables[table("land")]->onChoice = onChoice;
  ViewRecord* list = makeList(owner, nullptr);
  qmSl_RaiseSelection(button_, list, nullptr);
  choose(list, 2);
  talvo_test::recordStatements();
  press(button("Zuweisen"));
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(chosenName, "Deutschland");
  EXPECT_EQ(shown(name_), "") << "the routine decides what is shown";
  EXPECT_TRUE(recorded({"select * from `land` where", "(`KUERZEL`='D')"}));
}

// --- Lists with a shell of their own ------------------------------------------------

class SelectionListWindows : public SelectionLists {
 protected:
  // Keys are pressed into the list windows: on an X server of its own, where
  // no other test's window takes the focus.
  const talvo_test::PrivateDisplay ownDisplay_;
  void SetUp() override {
    SelectionLists::SetUp();
    modul_init_mode = 1;
    top_ = talvo_test::openFrameTopLevel("Talvo", 400, 300);
  }

  static bool shows(ViewRecord* list) { return talvo_test::isViewable(list->shell); }
  // A key typed on the list's grid.
  static void typeKey(Widget target, KeySym key, unsigned int state) {
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = XtDisplay(target);
    event.xkey.window = XtWindow(target);
    event.xkey.state = state;
    event.xkey.keycode = XKeysymToKeycode(XtDisplay(target), key);
    event.xkey.same_screen = True;
    XtDispatchEvent(&event);
  }

  Widget top_ = nullptr;
};

TEST_F(SelectionListWindows, TheCursorStandsOnTheCallingValue) {
  talvo_test::PointerLock lock;
  ViewRecord* owner = makeOwner();
  ViewRecord* list = makeList(owner, top_);
  struct Case {
    const char* typed;
    int row;
  };
  for (const Case c : {Case{"AFG", 1}, Case{"AFGX", 1}, Case{"", 0}, Case{"QQQ", 0}, Case{"D", 2}}) {
    type(land_, c.typed);
    qmSl_RaiseSelection(button_, list, nullptr);
    EXPECT_EQ(qmTbl_GetRow(grid_->widget), c.row) << c.typed;
  }
  EXPECT_TRUE(shows(list));
  EXPECT_NE(button("OK"), nullptr);
  EXPECT_NE(button("Abbruch"), nullptr);
}

TEST_F(SelectionListWindows, ControlAAssignsAndStaysOkClosesEscapeClosesWithoutChoice) {
  talvo_test::PointerLock lock;
  ViewRecord* owner = makeOwner();
  ViewRecord* list = makeList(owner, top_);
  type(land_, "AFG");
  qmSl_RaiseSelection(button_, list, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return shows(list); }, 5000));
  choose(list, 1);
  typeKey(grid_->widget, XK_a, ControlMask);
  EXPECT_EQ(shown(name_), "Afghanistan");
  EXPECT_EQ(owner->changed, 1);
  EXPECT_TRUE(shows(list)) << "Zuweisen keeps the list open";

  choose(list, 2);
  typeKey(grid_->widget, XK_Escape, 0);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !shows(list); }, 5000));
  EXPECT_EQ(shown(name_), "Afghanistan") << "Escape hands nothing over";

  qmSl_RaiseSelection(button_, list, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return shows(list); }, 5000));
  choose(list, 2);
  talvo_test::recordStatements();
  typeKey(grid_->widget, XK_s, ControlMask);
  EXPECT_TRUE(recorded({"select * from `land` where", "`KUERZEL`='D'"}));
  EXPECT_EQ(shown(name_), "Deutschland");
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !shows(list); }, 5000)) << "OK closes";
}

ViewRecord* searchWindow() {
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->shell != nullptr && std::string(view->title) == "Länder Suche")
      return view;
  return nullptr;
}

TEST_F(SelectionListWindows, TheSearchWindowMovesTheTopGridAndReturnClosesIt) {
  talvo_test::PointerLock lock;
  ViewRecord* owner = makeOwner();
  search_Create(top_, owner);  // a view without grid opens nothing
  EXPECT_EQ(searchWindow(), nullptr);

  ViewRecord* list = makeList(owner, top_);
  qmSl_RaiseSelection(button_, list, nullptr);
  qm_QueueAnswer(-1);  // the reports of icons missing here
  qm_QueueAnswer(-1);
  search_Create(top_, list);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  ViewRecord* search = searchWindow();
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(top_, [&] { return shows(search); }, 5000));
  Widget text = search->fields[0]->widget;
  ASSERT_NE(text, nullptr);
  // A term matching no row is stored in upper case; the grid stays.
  XmTextFieldSetString(text, const_cast<char*>("qq"));
  EXPECT_STREQ(grid_->searchText, "QQ");
  EXPECT_EQ(qmTbl_GetRow(grid_->widget), 0);
  // "afg" finds its row (choosing the cell empties the grid's search text).
  XmTextFieldSetString(text, const_cast<char*>("afg"));
  EXPECT_EQ(qmTbl_GetRow(grid_->widget), 1);
  XmAnyCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(text, XmNactivateCallback, &call);
  EXPECT_TRUE(talvo_test::pumpUntil(top_, [&] { return !shows(search); }, 5000));
  EXPECT_EQ(qmTbl_GetRow(grid_->widget), 1) << "the grid keeps the row found";
}

}  // namespace selection_lists_test
