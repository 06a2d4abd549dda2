// The super-group form as a clerk uses it, on a display of its own: opened
// from the menu bar ("Stammdaten" > "Adressen" > "Obergruppen") with the
// pointer, a number and a description typed, two address groups typed into
// the grid "Gruppen" (its row button gives a row for each),
// F2 and "Ja"; then the form emptied, the number typed again and Return:
// the super-group comes back with both groups.
#include "office_menus.h"

#include "office_forms.h"
#include "talvo_program.h"

#include "qm_grid.h"

#include <X11/keysym.h>
#include <unistd.h>
#include <Xbae/Matrix.h>

#include <string>
#include <vector>

namespace office_menus_test {
namespace {

class SuperGroupEndToEnd : public OfficeMenus {
 protected:
  void TearDown() override {
    if (office::mailerView != nullptr) qm_FreeCBMemory(&office::mailerView);
    OfficeMenus::TearDown();
  }
  // Clicks the entry's widget once it is shown.
  void clickEntry(const char* label, const char* container) {
    const int e = entry(label, container);
    ASSERT_GT(e, 0) << label;
    Widget widget = bar_->widget[e];
    ASSERT_TRUE(shown(widget)) << "the entry \"" << label << "\" of \"" << container
                               << "\" is not shown";
    click(widget);
  }
  std::vector<std::string> stored() {
    return talvo_test::rows(admin_,
                            "select concat_ws('|', Mandant_Id, NR, BESCHREIBUNG, "
                            "coalesce(group_concat(GRUPPE order by GRUPPE separator ','), '')) "
                            "from mailerhdr left join mailerdtl using (Mandant_Id, NR) group by "
                            "Mandant_Id, NR order by Mandant_Id, NR");
  }
  // Types the group into the grid's current cell; Return takes it (and in
  // the last row appends an empty one).
  void typeGroup(Widget grid, int row, const std::string& group) {
    ASSERT_TRUE(talvo_test::xdotool({"type", "--delay", "20", group}));
    talvo_test::pressKey(shell_, XK_Return);
    EXPECT_TRUE(talvo_test::pumpUntil(
        shell_, [&] { return std::string(qmTbl_GetCellValue(grid, row, 0)) == group; }, 10000))
        << "the cell of row " << row << " shows \"" << qmTbl_GetCellValue(grid, row, 0)
        << "\"";
  }

  // Opens the form from the menu bar with the pointer and types the
  // super-group's number and description; null when it did not open.
  ViewRecord* openFormWith(const char* number, const char* description) {
    clickEntry("Stammdaten", "");
    clickEntry("Adressen", "Stammdaten");
    clickEntry("Obergruppen", "Adressen");
    if (!talvo_test::pumpUntil(
            shell_,
            [] { return office::mailerView != nullptr && office::mailerView->shell != nullptr; },
            10000)) {
      ADD_FAILURE() << "\"Obergruppen\" opened no form";
      return nullptr;
    }
    ViewRecord* view = office::mailerView;
    EXPECT_TRUE(shown(view->shell)) << "the form \"Obergruppe/Zusammenfassung\"";
    XtVaSetValues(view->shell, XmNx, 40, XmNy, 80, nullptr);
    talvo_test::settle(shell_);
    focusIn(view->shell, view->fields[0]->widget);
    type(view->fields[0]->widget, number, number);
    focusIn(view->shell, view->fields[1]->widget);
    type(view->fields[1]->widget, description, description);
    return view;
  }
  // Each group typed into a row of its own, given by the grid's row button
  // (Return in the last row may have appended one already).
  void typeGroups(ViewRecord* view, const std::vector<std::string>& groups) {
    Widget grid = view->fields[3]->widget;
    ASSERT_EQ(qmTbl_GetNumRows(grid), 0);
    Widget append = view->fields[3]->rowButtons[0];
    ASSERT_NE(append, nullptr) << "the grid has no row button";
    for (std::size_t row = 0; row < groups.size(); ++row) {
      click(append);
      ASSERT_TRUE(talvo_test::pumpUntil(
          shell_, [&] { return qmTbl_GetNumRows(grid) > static_cast<int>(row); }, 10000))
          << "the row button added no row to \"Gruppen\"";
      typeGroup(grid, static_cast<int>(row), groups[row]);
    }
  }
  // F2 and "Ja": the client's list holds `count` groups.
  void saveExpecting(ViewRecord* view, const char* count) {
    qm_QueueAnswer(-1);  // "Ja" to the question before the save
    focusIn(view->shell, view->fields[1]->widget);
    talvo_test::pressKey(shell_, XK_F2);
    EXPECT_TRUE(talvo_test::pumpUntil(
        shell_,
        [&] { return one("select count(*) from mailerdtl where Mandant_Id=1") == count; }, 10000))
        << "F2 saved no groups: " << ::testing::PrintToString(stored());
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  }

  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(SuperGroupEndToEnd, TwoGroupsAddedInTheGridAreSavedAndComeBack) {
  exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'KUNDEN'), (1, 'LIEFERANTEN'), "
       "(2, 'KUNDEN')");
  exec("insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (2, 8, 'Fremd')");
  exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (2, 8, 'KUNDEN')");
  ASSERT_TRUE(shown(shell_)) << "the frame with the menu bar";
  ViewRecord* view = openFormWith("8", "Rundschreiben Kunden");
  ASSERT_NE(view, nullptr);
  Widget grid = view->fields[3]->widget;
  ASSERT_NO_FATAL_FAILURE(typeGroups(view, {"KUNDEN", "LIEFERANTEN"}));
  saveExpecting(view, "2");
  EXPECT_EQ(stored(), (std::vector<std::string>{"1|8|Rundschreiben Kunden|KUNDEN,LIEFERANTEN",
                                                "2|8|Fremd|KUNDEN"}));

  // Emptied, then the number typed again: the row and its groups load.
  focusIn(view->shell, view->fields[1]->widget);
  talvo_test::pressKey(shell_, XK_F5, XK_Shift_L);
  ASSERT_TRUE(talvo_test::pumpUntil(shell_, [&] { return qmTbl_GetNumRows(grid) == 0; }, 10000))
      << "Shift+F5 left the grid with " << qmTbl_GetNumRows(grid) << " rows";
  EXPECT_EQ(shownText(view, 1), "");
  focusIn(view->shell, view->fields[0]->widget);
  type(view->fields[0]->widget, "8", "8");
  talvo_test::pressKey(shell_, XK_Return);
  EXPECT_TRUE(talvo_test::pumpUntil(
      shell_, [&] { return shownText(view, 1) == "Rundschreiben Kunden"; }, 10000))
      << "typing 8 and Return did not load the super-group: \"" << shownText(view, 1) << "\"";
  EXPECT_EQ(cells(grid, 0), (std::vector<std::string>{"KUNDEN", "LIEFERANTEN"}));
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
}

// Groups typed in small letters with umlauts, one of them 20 characters
// long, are saved whole as the group table writes them.
TEST_F(SuperGroupEndToEnd, TypedGroupsAreSavedWholeAsTheGroupTableWritesThem) {
  exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'Bauherren Süd'), "
       "(1, 'Bauträger Süd-Ost 20')");
  // A German keyboard: the umlauts are keys of their own.
  const talvo_test::ChildResult layout = talvo_test::runInChild(
      [] {
        execlp("setxkbmap", "setxkbmap", "-layout", "de", static_cast<char*>(nullptr));
        _exit(127);
      },
      talvo_test::scaledSeconds(30));
  ASSERT_TRUE(layout.exited && layout.status == 0) << "setxkbmap de: " << layout.err;
  talvo_test::settle(shell_);
  ASSERT_TRUE(shown(shell_)) << "the frame with the menu bar";
  ViewRecord* view = openFormWith("9", "Bauherren");
  ASSERT_NE(view, nullptr);
  ASSERT_NO_FATAL_FAILURE(typeGroups(view, {"bauherren süd", "bauträger süd-ost 20"}));
  saveExpecting(view, "2");
  EXPECT_EQ(stored(),
            (std::vector<std::string>{"1|9|Bauherren|Bauherren Süd,Bauträger Süd-Ost 20"}));
}

}  // namespace
}  // namespace office_menus_test
