// The fixture of the office services' tests: the office schema with its
// aliases on the test server, client 1 current with known account ranges,
// views holding copies of tables, rows written on the program's connection
// and read back on the second one. Without a display (start mode 3) error
// dialogs become trace lines.
#pragma once

#include "talvo_test_database.h"

#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"
#include "qm_view_data.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace office_test {

class OfficeTest : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_EQ(qm_CreateTableDefinitions(nullptr, 0, 0), 1);
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qmSQL_Create_Application_Table_Definitions();
    ASSERT_TRUE(makeClientCurrent("1"));
    setRanges("10000", "69999", "70000", "99999");
    markTrace();
  }
  void TearDown() override {
    for (ViewRecord*& view : views_)
      if (view != nullptr) qm_FreeCBMemory(&view);
    DatabaseTest::TearDown();
  }

  // The current client's debtor and creditor ranges in db's client row.
  static void setRanges(const char* debtorFrom, const char* debtorTo, const char* creditorFrom,
                        const char* creditorTo) {
    const int clients = dbnr("mandant");
    const std::pair<const char*, const char*> values[] = {{"DEBITOR_VON_KONTO", debtorFrom},
                                                          {"DEBITOR_BIS_KONTO", debtorTo},
                                                          {"KREDITOR_VON_KONTO", creditorFrom},
                                                          {"KREDITOR_BIS_KONTO", creditorTo}};
    for (const auto& [column, value] : values)
      qm_valcpy(db, clients, talvo_test::columnIndex(clients, column), value);
  }

  // A row written on the program's connection for client 1 (its session
  // fills the columns the statement leaves out).
  static void insert(const std::string& statement) { talvo_test::exec(mysql, statement); }
  // What the second connection reads.
  std::vector<std::string> read(const std::string& query) {
    return talvo_test::rows(admin_, query);
  }

  // A view on `mainTable` holding copies of it and of `others`, their
  // values the columns' defaults.
  ViewRecord* newView(const char* mainTable, std::initializer_list<const char*> others = {}) {
    ViewRecord* view = nullptr;
    EXPECT_TRUE(qm_AllocCBMemory(&view, nullptr, "OfficeTest"));
    views_.push_back(view);
    for (const char* name : others) EXPECT_TRUE(qmSql_CloneDBTbl(view->tables, db, name));
    EXPECT_TRUE(qmSql_CloneDBTbl(view->tables, db, mainTable));
    view->mainTable = view->currentTable = static_cast<short>(dbnr(mainTable));
    return view;
  }
  static short column(const char* table, const char* name) {
    return static_cast<short>(talvo_test::columnIndex(dbnr(table), name));
  }
  static std::string value(ViewRecord* view, const char* table, const char* name) {
    const char* text = view->tables[dbnr(table)]->columns[column(table, name)]->currentValue;
    return text != nullptr ? text : "";
  }
  static void set(ViewRecord* view, const char* table, const char* name, const char* text) {
    qm_valcpy(view->tables, dbnr(table), column(table, name), text);
  }
  // The copy's values set to the column defaults and the client.
  static void defaults(ViewRecord* view, const char* table) {
    qmSql_SetTblValues2Defaults(view->tables[dbnr(table)]->columns, dbnr(table));
    set(view, table, "MANDANT_ID", "1");
  }

  // Views the test made; freed at its end.
  std::vector<ViewRecord*> views_;
};

}  // namespace office_test
