// What the tests of the tender forms and the article, account and order
// lists do as a user would, through the toolkit: press a button, put a
// grid's cursor on a row, choose a row from a field's list, save a form
// with "Ja", and find a list's view by its tag.
#pragma once

#include "office_screen.h"

#include "office_forms.h"

#include "qm_answers.h"
#include "qm_containers.h"
#include "qm_grid.h"
#include "qm_view_data.h"

#include <Xm/PushB.h>

#include <cstdio>
#include <string>
#include <vector>

namespace office_test {

class TenderScreenTest : public OfficeScreenTest {
 protected:
  void SetUp() override {
    OfficeScreenTest::SetUp();
    useShippedIcons();
  }
  static void press(Widget pressed) {
    ASSERT_NE(pressed, nullptr) << "no such button";
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    XtCallCallbacks(pressed, XmNactivateCallback, &call);
  }
  // The button of a list or form window by its label.
  static Widget button(ViewRecord* view, const char* label) {
    return XtNameToWidget(view->shell, (std::string("*") + label).c_str());
  }
  static ViewRecord* listView(const char* tag) {
    for (const office::ListEntry& entry : office::officeLists())
      if (std::string(entry.tag) == tag) return *entry.view;
    ADD_FAILURE() << "no list " << tag;
    return nullptr;
  }
  // The view of a form's shell.
  static ViewRecord* viewOf(Widget shell) {
    for (ViewRecord* view : CBP)
      if (view != nullptr && shell != nullptr && view->shell == shell) return view;
    return nullptr;
  }
  // Puts the grid's cursor on the first row whose cell in `column` is
  // `value`; false when there is none.
  static bool pick(Widget grid, int column, const std::string& value) {
    for (int row = 0; row < qmTbl_GetNumRows(grid); ++row)
      if (qmTbl_GetCellValue(grid, row, column) == value) {
        qmTbl_EditCell(grid, row, column);
        return true;
      }
    return false;
  }
  // The list of the form's field through its label button, the row whose
  // first cell is `value` under the cursor, "OK"; waits until the field
  // shows `shows` (the value when empty).
  void choose(ViewRecord* form, short field, const char* list, const std::string& value,
              std::string shows = "") {
    if (shows.empty()) shows = value;
    press(form->fields[field]->selectionButton);
    ViewRecord* chooser = listView(list);
    ASSERT_NE(chooser, nullptr) << list << " was not opened";
    ASSERT_TRUE(shown(chooser->shell)) << list << " was not shown";
    ASSERT_TRUE(pick(chooser->fields[0]->widget, 0, value)) << list << " shows no " << value;
    press(button(chooser, "OK"));
    EXPECT_TRUE(talvo_test::pumpUntil(
        shell_, [&] { return talvo_test::widgetText(form->fields[field]->widget) == shows; },
        10000))
        << "the choice of " << value << " from " << list << " did not reach the form";
  }
  // "Speichern" answered "Ja".
  void save(ViewRecord* form) {
    qm_QueueAnswer(-1);
    SaveView_CB(form->shell, form, nullptr);
    talvo_test::settle(shell_);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "the save asked no question";
  }
  static std::string shownText(ViewRecord* form, short field) {
    return talvo_test::widgetText(form->fields[field]->widget);
  }
  static std::vector<std::string> shownTexts(ViewRecord* form, std::vector<short> fields) {
    std::vector<std::string> texts;
    for (short field : fields) texts.push_back(shownText(form, field));
    return texts;
  }
};

}  // namespace office_test
