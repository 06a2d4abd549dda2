// The fixture of the office forms and lists on the test display: the
// office schema on the test server with clients 1 "A" and 2 "B", client 1
// current, the frame's top level (dialogs are windows; their answers come
// from the queue), and small helpers to reach what a form or list shows.
#pragma once

#include "program_driver.h"
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <string>
#include <vector>

namespace office_test {

class OfficeScreenTest : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    openScreenWithSchema();
    if (HasFatalFailure()) return;
    addClients();
  }
  void TearDown() override {
    qm_ClearAnswers();
    DatabaseTest::TearDown();
  }

  // The clients' country "D" with its currency: amounts shown in a form or
  // list look it up (a missing country opens a dialog that waits).
  void addClientCountry() {
    exec("insert into land (Mandant_Id, KUERZEL, NAME, WAEHRUNG) values "
         "(1, 'D', 'Deutschland', 'EUR'), (2, 'D', 'Deutschland', 'EUR')");
  }

  // The frame's top level on the test display and the office schema with
  // its metadata; no client yet.
  void openScreenWithSchema() {
    TALVO_REQUIRE_DISPLAY(testDisplay);
    (void)testDisplay;
    modul_init_mode = 1;
    shell_ = talvo_test::openFrameTopLevel("Talvo", 400, 300);
    useSchema();
  }
  // The office schema with its metadata; no client yet.
  void useSchema() {
    qm_ClearAnswers();
    ASSERT_EQ(qm_CreateTableDefinitions(nullptr, 0, 0), 1);
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qmSQL_Create_Application_Table_Definitions();
    exec("set session sql_mode=''");
  }
  // The grids' row buttons take their icons from the shipped files.
  static void useShippedIcons() {
    std::snprintf(talvosys.directory[SYSDIR_USE], sizeof talvosys.directory[SYSDIR_USE], "%s",
                  TALVO_SOURCE_DIR "/share");
    talvosys.ICON_SIZE = 32;
  }
  // Clients 1 "A" and 2 "B" with their country, client 1 current.
  void addClients() {
    exec("insert into mandant (Mandant_Id, ListRec, MANDANTEN_NR, NAME, KONTENRAHMEN) values "
         "(1, 0, 1, 'A', 'SKR_03'), (2, 0, 2, 'B', 'SKR_03')");
    addClientCountry();
    qm_setMand(shell_, "1");
    ASSERT_STREQ(qm_gMandS(), "1");
    markTrace();
  }

  // Rows of both clients on the second connection.
  void insertRows(const std::string& table, const std::string& columns,
                  const std::vector<std::string>& values) {
    for (const std::string& row : values)
      exec("insert into " + table + " (" + columns + ") values (" + row + ")");
  }
  std::string one(const std::string& query) {
    const std::vector<std::string> found = talvo_test::rows(admin_, query);
    return found.empty() ? "<none>" : found.front();
  }
  static short column(const char* table, const char* name) {
    return static_cast<short>(talvo_test::columnIndex(dbnr_noinfo(table), name));
  }
  // The current value of a column in the view's copy.
  static std::string value(ViewRecord* view, const char* table, const char* name) {
    const TableRecord* copy = view->tables[dbnr_noinfo(table)];
    if (copy == nullptr) return "<no copy>";
    const char* text = copy->columns[column(table, name)]->currentValue;
    return text != nullptr ? text : "";
  }
  // The first field of the view bound to that column of the table; -1
  // when none.
  static short fieldBoundTo(const ViewRecord* view, const char* table, const char* name) {
    const short number = static_cast<short>(dbnr_noinfo(table));
    const short position = column(table, name);
    for (short i = 0; i < view->lastFieldIndex; ++i) {
      const ViewField* field = view->fields[i];
      if (field != nullptr && field->binding[kRoleValueTable][0] == number &&
          field->binding[kRoleValueColumn][0] == position)
        return i;
    }
    return -1;
  }
  // The column of a list grid as shown.
  static std::vector<std::string> cells(Widget grid, int gridColumn) {
    std::vector<std::string> values;
    for (int row = 0; row < qmTbl_GetNumRows(grid); ++row)
      values.push_back(qmTbl_GetCellValue(grid, row, gridColumn));
    return values;
  }
  // As a user would: the keyboard focus into the widget of the shell,
  // typing through XTest until the field shows `shows`, a click in the
  // middle of a widget.
  void focusIn(Widget shell, Widget widget) {
    XSetInputFocus(XtDisplay(shell), XtWindow(shell), RevertToParent, CurrentTime);
    talvo_test::settle(shell_);
    ASSERT_TRUE(XmProcessTraversal(widget, XmTRAVERSE_CURRENT));
    talvo_test::settle(shell_);
  }
  void type(Widget field, const std::string& text, const std::string& shows) {
    ASSERT_TRUE(talvo_test::typeInto(field, text, shows));
    talvo_test::settle(shell_);
  }
  void click(Widget widget) {
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XmNwidth, &width, XmNheight, &height, nullptr);
    Position x = 0, y = 0;
    XtTranslateCoords(widget, static_cast<Position>(width / 2), static_cast<Position>(height / 2),
                      &x, &y);
    ASSERT_TRUE(talvo_test::movePointer(XtDisplay(widget), x, y));
    ASSERT_TRUE(talvo_test::xdotool({"click", "1"}));
    talvo_test::settle(shell_);
  }
  // Pumps events until the widget is viewable; false after 10 s.
  bool shown(Widget widget) {
    return talvo_test::pumpUntil(shell_, [widget] { return talvo_test::isViewable(widget); },
                                 10000);
  }

  Widget shell_ = nullptr;
};

}  // namespace office_test
