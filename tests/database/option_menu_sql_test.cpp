// The option menu over one column of an office table: only the current
// client's values, in order.
#include "office_view.h"

#include "qm_view_fields.h"

#include <Xm/RowColumn.h>

#include <string>
#include <vector>

namespace {

using talvo_test::OfficeViewTest;

// Builds the menu through a view, reads the entries back from the view's last field, then repeats
// the call with the current client's rows deleted.
class OptionMenuSql : public OfficeViewTest {};

TEST_F(OptionMenuSql, ShowsOnlyTheCurrentClientsValuesInOrder) {
  // ListRec puts USD before EUR for client 1, so the expected EUR, USD shows that the entries are
  // sorted by the column's text.
  ASSERT_TRUE(
      exec("insert into waehrung (mandant_id, WAEHRUNG, ListRec) values "
           "(1, 'USD', 1), (2, 'JPY', 1), (1, 'EUR', 2), (2, 'GBP', 2)"));
  ViewRecord* view = nullptr;
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "Sql_Test"));
  const short column = OfficeViewTest::column("waehrung", "WAEHRUNG");
  ASSERT_GE(column, 0);
  Widget menu =
      qmVw_CreateOptionMenuFromSQL(view, form_, 1, "Währung", "waehrung", column, 10, 1, "");
  ASSERT_NE(menu, nullptr);
  ViewField* field = view->fields[view->lastFieldIndex];
  std::vector<std::string> values;
  // An entry takes three words of optionList and its value is the middle one: 6 words give indices
  // 1 and 4.
  for (int i = 0; i < field->optionWords / 3; ++i) values.push_back(field->optionList[i * 3 + 1]);
  EXPECT_EQ(values, (std::vector<std::string>{"EUR", "USD"}));
  qm_FreeCBMemory(&view);

  // No row of the current client: no menu.
  ASSERT_TRUE(exec("delete from waehrung where mandant_id = 1"));
  ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "Sql_Test"));
  EXPECT_EQ(qmVw_CreateOptionMenuFromSQL(view, form_, 1, "", "waehrung", column, 10, 1, ""),
            nullptr);
  qm_FreeCBMemory(&view);
}

}  // namespace
