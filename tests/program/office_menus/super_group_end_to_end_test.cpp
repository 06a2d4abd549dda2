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

  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(SuperGroupEndToEnd, TwoGroupsAddedInTheGridAreSavedAndComeBack) {
  exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'KUNDEN'), (1, 'LIEFERANTEN'), "
       "(2, 'KUNDEN')");
  exec("insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (2, 8, 'Fremd')");
  exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (2, 8, 'KUNDEN')");
  ASSERT_TRUE(shown(shell_)) << "the frame with the menu bar";

  clickEntry("Stammdaten", "");
  clickEntry("Adressen", "Stammdaten");
  clickEntry("Obergruppen", "Adressen");
  ASSERT_TRUE(talvo_test::pumpUntil(
      shell_, [] { return office::mailerView != nullptr && office::mailerView->shell != nullptr; },
      10000))
      << "\"Obergruppen\" opened no form";
  ViewRecord* view = office::mailerView;
  ASSERT_TRUE(shown(view->shell)) << "the form \"Obergruppe/Zusammenfassung\"";
  XtVaSetValues(view->shell, XmNx, 40, XmNy, 80, nullptr);
  talvo_test::settle(shell_);

  focusIn(view->shell, view->fields[0]->widget);
  type(view->fields[0]->widget, "8", "8");
  focusIn(view->shell, view->fields[1]->widget);
  type(view->fields[1]->widget, "Rundschreiben Kunden", "Rundschreiben Kunden");
  // The grid of a new super-group is empty: its row button gives a row
  // whose cell takes the typing, for each group.
  Widget grid = view->fields[3]->widget;
  ASSERT_EQ(qmTbl_GetNumRows(grid), 0);
  Widget append = view->fields[3]->rowButtons[0];
  ASSERT_NE(append, nullptr) << "the grid has no row button";
  click(append);
  ASSERT_TRUE(talvo_test::pumpUntil(shell_, [&] { return qmTbl_GetNumRows(grid) == 1; }, 10000))
      << "the row button added no row to \"Gruppen\"";
  typeGroup(grid, 0, "KUNDEN");
  click(append);
  typeGroup(grid, 1, "LIEFERANTEN");

  qm_QueueAnswer(-1);  // "Ja" to the question before the save
  focusIn(view->shell, view->fields[1]->widget);
  talvo_test::pressKey(shell_, XK_F2);
  EXPECT_TRUE(talvo_test::pumpUntil(
      shell_, [this] { return one("select count(*) from mailerdtl where Mandant_Id=1") == "2"; },
      10000))
      << "F2 saved no groups: " << ::testing::PrintToString(stored());
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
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

}  // namespace
}  // namespace office_menus_test
