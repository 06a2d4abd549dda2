// The client list at start-up through the framework's client choice on the
// test server: the lowest-numbered client is current while "Mandant" is
// open; Escape keeps it; a chosen client first resets every view that has
// been shown (still under the old client), then becomes current.
#include "office_screen.h"

#include "office_forms.h"

#include "talvo_program.h"

#include "qm_widgets.h"

#include <X11/keysym.h>
#include <Xm/PushB.h>

#include <string>
#include <vector>

namespace client_list_test {
namespace {

// The clients current when a view's reset routine ran.
std::vector<std::string> shownResets;
std::vector<std::string> hiddenResets;
// The text is copied into a string at the moment of the reset, so an entry keeps the client of
// that moment whatever is chosen later.
int recordShownReset(Widget, ViewRecord*, XtPointer) {
  shownResets.push_back(qm_gMandS());
  return 0;
}
int recordHiddenReset(Widget, ViewRecord*, XtPointer) {
  hiddenResets.push_back(qm_gMandS());
  return 0;
}

constexpr office::FormEvent kResetEvents[] = {{EV_AFTER_RESET, recordShownReset}};
constexpr office::FormRow kSalutationRows[] = {
    {.label = "Anrede", .binding = "NAME", .x = 100, .width = 100}};
constexpr office::OfficeForm kSalutationForm{"View_AnredeTest", "Anrede", "anrede", {},
                                             kResetEvents, kSalutationRows};

class ClientList : public office_test::OfficeScreenTest {
 protected:
  void SetUp() override {
    OfficeScreenTest::SetUp();
    // Both lists live at namespace scope and outlast the fixture, so without clearing them a test
    // would see the resets of the one before.
    shownResets.clear();
    hiddenResets.clear();
  }
  void TearDown() override {
    // A test that never calls openViews() leaves both pointers null, hence the check before
    // freeing.
    for (ViewRecord** view : {&shownView_, &hiddenView_})
      if (*view != nullptr) qm_FreeCBMemory(view);
    OfficeScreenTest::TearDown();
  }
  // A shown form and a view never shown, each with a reset routine.
  void openViews() {
    ASSERT_NE(office::openOfficeForm(kSalutationForm, &shownView_, shell_, nullptr, nullptr),
              nullptr);
    ASSERT_TRUE(shown(shownView_->shell));
    ASSERT_TRUE(qm_AllocCBMemory(&hiddenView_, nullptr, "View_Hidden"));
    // This view has no OfficeForm whose event table could name the routine, so it is put into the
    // first field's events by hand.
    hiddenView_->fields[0]->events.bank[0][EV_AFTER_RESET] = recordHiddenReset;
    qmVw_AddItem(&hiddenView_, "View_Hidden");
    // Drops whatever opening the form recorded, so that the list holds only resets from here on.
    shownResets.clear();
  }
  // The start-up's choice; the list's grid once its window shows.
  Widget startUp() {
    qm_ChooseMandant(shell_, nullptr, 0);
    if (office::clientListView == nullptr) return nullptr;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value; callers check the returned grid for null themselves.
    EXPECT_TRUE(shown(office::clientListView->shell)) << "the client list was not shown";
    return office::clientListView->fields[0]->widget;
  }
  std::vector<std::string> rowsShown(Widget grid) {
    std::vector<std::string> lines;
    for (int row = 0; row < qmTbl_GetNumRows(grid); ++row)
      lines.push_back(std::string(qmTbl_GetCellValue(grid, row, 0)) + " " +
                      qmTbl_GetCellValue(grid, row, 1));
    return lines;
  }
  std::string title() const {
    char* text = nullptr;
    XtVaGetValues(shell_, XmNtitle, &text, nullptr);
    return text != nullptr ? text : "";
  }
  // Slots count from 1 and the walk ends at the first empty slot or one without columns. The loop
  // in the test that clears the flags has the same bounds; change both together.
  static bool allTablesModified() {
    for (int slot = 1; slot < kTableSlots && db[slot] != nullptr && db[slot]->columnCount; ++slot)
      if (db[slot]->modified == 0) return false;
    return true;
  }
  // The leading "*" finds the button at any depth below the shell by its widget name. Without a
  // match the result is null, which press() reports.
  Widget button(const char* label) const {
    return XtNameToWidget(office::clientListView->shell, (std::string("*") + label).c_str());
  }
  // Runs the activate callbacks directly, without an X event, so their work is done on return. A
  // failed ASSERT leaves only this function, not the calling test.
  static void press(Widget pressed) {
    ASSERT_NE(pressed, nullptr);
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(pressed, XmNactivateCallback, &call);
  }
  // Puts the grid's cursor on the row of the client's name.
  void pick(Widget grid, const char* name) {
    // Names are compared whole, and the first of two equal ones wins. If none matches, the cursor
    // stays where it was and the test goes on, marked as failed.
    const std::vector<std::string> names = cells(grid, 1);
    for (std::size_t row = 0; row < names.size(); ++row)
      if (names[row] == name) {
        qmTbl_EditCell(grid, static_cast<int>(row), 0);
        return;
      }
    ADD_FAILURE() << "no row " << name;
  }

  ViewRecord* shownView_ = nullptr;
  ViewRecord* hiddenView_ = nullptr;
};

TEST_F(ClientList, TwoClientsStartWithTheLowestAndSwitchAfterResettingShownViews) {
  // The views must exist before the first choice of a client, so that the later switch meets one
  // shown view and one never shown.
  openViews();
  Widget grid = startUp();
  ASSERT_NE(grid, nullptr);
  EXPECT_STREQ(office::clientListView->title, "Mandant");
  EXPECT_EQ(rowsShown(grid), (std::vector<std::string>{"1 A", "2 B"}));
  EXPECT_STREQ(qm_gMandS(), "1");

  // Escape closes the list and keeps client 1.
  talvo_test::sendKeyEvent(grid, XK_Escape);
  EXPECT_TRUE(talvo_test::pumpUntil(
      shell_, [] { return !talvo_test::isViewable(office::clientListView->shell); }, 10000))
      << "Escape did not close the list";
  EXPECT_STREQ(qm_gMandS(), "1");
  // Closing the list without a choice must not reset any view.
  EXPECT_TRUE(shownResets.empty());

  // Opened again: Return on "B".
  for (int slot = 1; slot < kTableSlots && db[slot] != nullptr && db[slot]->columnCount; ++slot)
    db[slot]->modified = 0;
  mandant_sl(shell_, office::clientListView->callingView, nullptr);
  ASSERT_TRUE(shown(office::clientListView->shell));
  pick(grid, "B");
  talvo_test::sendKeyEvent(grid, XK_Return);
  // Compared as a string, since comparing the bare pointer with a literal would compare addresses.
  EXPECT_TRUE(talvo_test::pumpUntil(shell_, [] { return std::string(qm_gMandS()) == "2"; }, 10000))
      << "Return chose no client";
  // Fatal, because front() on an empty list is undefined.
  ASSERT_FALSE(shownResets.empty());
  EXPECT_EQ(shownResets.front(), "1") << "the shown form is reset before the switch";
  EXPECT_TRUE(hiddenResets.empty()) << "a view never shown gets nothing";
  // The same number in double quotes, where qm_gMandS() gives it bare.
  EXPECT_STREQ(qm_gMand(), "\"2\"");
  EXPECT_NE(title().find("Mandant2: B"), std::string::npos) << title();
  // The flags were set to 0 before the list was reopened, so the switch itself must have marked
  // each table.
  EXPECT_TRUE(allTablesModified());
}

TEST_F(ClientList, ThreeClientsSwitchFromTheOpenListByName) {
  exec("insert into mandant (Mandant_Id, ListRec, MANDANTEN_NR, NAME, KONTENRAHMEN) values "
       "(3, 0, 3, 'O''Neil \"C\" \\\\ 50%', 'SKR_03')");
  Widget grid = startUp();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(cells(grid, 0), (std::vector<std::string>{"1", "2", "3"}));
  const struct {
    const char* name;
    const char* number;
  } kChoices[] = {{"O'Neil \"C\" \\ 50%", "3"}, {"B", "2"}, {"A", "1"}};
  // Client 1 is current at first, so the order 3, 2, 1 makes every round a real change. The list
  // is not reopened between rounds.
  for (const auto& choice : kChoices) {
    SCOPED_TRACE(choice.number);
    pick(grid, choice.name);
    press(button("Zuweisen"));
    EXPECT_STREQ(qm_gMandS(), choice.number);
    EXPECT_NE(title().find(std::string("Mandant") + choice.number + ": "), std::string::npos)
        << title();
  }
}

}  // namespace
}  // namespace client_list_test
