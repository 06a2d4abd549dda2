// Tests of the per-view table copies on the office schema: a view's own
// copy with its own buffers, the modified flags of aliases and parents,
// copying values between copies, and deleting a client's rows.
#include "talvo_test_database.h"

#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"

#include <cstring>
#include <string>

namespace {

// Each test starts with the office tables defined, client "1" current and two allocated views. The
// views hold no table copies yet, so a test clones the tables it needs before it reads through
// view_->tables. Tests write values into db or a copy, call the function under test, and check the
// buffers, flags, trace text or database rows it left.
class ViewTableCopies : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ASSERT_EQ(qm_CreateTableDefinitions(nullptr, 0, 0), 1);
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qmSQL_Create_Application_Table_Definitions();
    ASSERT_TRUE(makeClientCurrent("1"));
    ASSERT_TRUE(qm_AllocCBMemory(&view_, nullptr, "ViewTableCopies"));
    ASSERT_TRUE(qm_AllocCBMemory(&other_, nullptr, "ViewTableCopies"));
  }
  void TearDown() override {
    // The views are freed while the base fixture still stands, the reverse of the order in SetUp.
    qm_FreeCBMemory(&view_);
    qm_FreeCBMemory(&other_);
    DatabaseTest::TearDown();
  }
  static int column(int table, const char* name) { return talvo_test::columnIndex(table, name); }

  // Both start as nullptr because googletest runs TearDown even after an ASSERT in SetUp has
  // failed, when the views may not have been allocated.
  ViewRecord* view_ = nullptr;
  ViewRecord* other_ = nullptr;
};

// The value changes between the two clones, so "Zweiter" in the copy shows that a clone takes what
// db holds at the time of the call, not what an earlier clone saw.
TEST_F(ViewTableCopies, CloneHoldsCurrentValuesOfDbInOwnBuffers) {
  const int orte = dbnr("orte");
  ASSERT_GT(orte, 0);
  const int name = column(orte, "ORTSNAME");
  qm_valcpy(db, orte, name, "Erster");
  ASSERT_TRUE(qmSql_CloneDBTbl(view_->tables, db, "orte"));
  qm_valcpy(db, orte, name, "Zweiter");
  // A second clone replaces the first (the sanitizer build sees a leak otherwise).
  ASSERT_TRUE(qmSql_CloneDBTbl(view_->tables, db, "orte"));
  const TableRecord* copy = view_->tables[orte];
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, db[orte]);
  EXPECT_EQ(copy->columnCount, db[orte]->columnCount);
  EXPECT_STREQ(copy->columns[name]->currentValue, "Zweiter");
  // Compares addresses, not text: a copy that shared the buffer with db would pass the string
  // check above but fail here.
  EXPECT_NE(copy->columns[name]->currentValue, db[orte]->columns[name]->currentValue);
  EXPECT_STREQ(copy->columns[column(orte, "LAND")]->defaultValue, "D");
  // A fresh copy counts as untouched, even though its source was written just before.
  EXPECT_EQ(copy->modified, 0);
  EXPECT_EQ(copy->changed, 0);
  // The copy's values are its own.
  qm_valcpy(view_->tables, orte, name, "Eigener");
  EXPECT_STREQ(db[orte]->columns[name]->currentValue, "Zweiter");
}

TEST_F(ViewTableCopies, AliasAndParentMarkEachOther) {
  const int kunde = dbnr("kunde");
  const int adressen = dbnr("adressen");
  const int lieferant = dbnr("lieferant");
  ASSERT_GT(kunde, 0);
  ASSERT_GT(adressen, 0);
  ASSERT_GT(lieferant, 0);
  // Marking the alias kunde shows on its parent adressen, and clearing it through the alias clears
  // the parent too.
  qmSQL_setTableModified(nullptr, db, kunde, 1);
  EXPECT_TRUE(qmSQL_isTableModified(nullptr, db, kunde));
  EXPECT_TRUE(qmSQL_isTableModified(nullptr, db, adressen));
  qmSQL_setTableModified(nullptr, db, kunde, 0);
  EXPECT_FALSE(qmSQL_isTableModified(nullptr, db, adressen));

  qmSQL_setTableModified(nullptr, db, adressen, 1);
  // From the parent the mark reaches each alias in the list, while orte, which has another master,
  // stays unmarked.
  for (const char* alias : {"adressen", "kunde", "lieferant", "konten"}) {
    SCOPED_TRACE(alias);
    EXPECT_TRUE(qmSQL_isTableModified(nullptr, db, dbnr(alias)));
  }
  EXPECT_FALSE(qmSQL_isTableModified(nullptr, db, dbnr("orte")));
}

TEST_F(ViewTableCopies, ValuesCopyOnlyBetweenCopiesOfOneTable) {
  const int orte = dbnr("orte");
  const int land = dbnr("land");
  const int kunde = dbnr("kunde");
  const int adressen = dbnr("adressen");
  for (const char* table : {"orte", "land", "kunde", "adressen"}) {
    ASSERT_TRUE(qmSql_CloneDBTbl(view_->tables, db, table));
    ASSERT_TRUE(qmSql_CloneDBTbl(other_->tables, db, table));
  }
  markTrace();
  // The destination comes first: this asks for orte values in the land copy. The call returns no
  // result here, so the refusal is read from the trace and from the changed flag staying 0.
  qmSql_CopyCBDBValues(&view_, land, other_, orte);
  const std::string traced = newTrace();
  EXPECT_NE(traced.find("qmSql_CopyCBDBValues; Die Tabellen\nTable:[orte];Master:[orte]\n"
                        "Table:[land];Master:[land]\nhaben nicht die gleiche Mutterdatei "
                        "(Master)."),
            std::string::npos)
      << traced;
  EXPECT_EQ(view_->tables[land]->changed, 0);

  // An alias and its parent share their SQL table.
  const int name = column(adressen, "NAME");
  ASSERT_GE(name, 0);
  // The index was looked up in adressen but is used on kunde, which works because alias and parent
  // have their columns in the same order.
  qm_valcpy(other_->tables, kunde, name, "Kundin");
  qmSql_CopyCBDBValues(&view_, adressen, other_, kunde);
  EXPECT_STREQ(view_->tables[adressen]->columns[name]->currentValue, "Kundin");
  // Copying marks the destination both changed and modified, unlike cloning, which leaves both at
  // 0.
  EXPECT_EQ(view_->tables[adressen]->changed, 1);
  EXPECT_EQ(view_->tables[adressen]->modified, 1);
}

TEST_F(ViewTableCopies, EraseAllDeletesOnlyTheCurrentClientsRows) {
  // The program's session (no strict mode) fills the columns left out.
  talvo_test::exec(mysql,
                   "insert into orte (Mandant_Id, PLZ, ORTSNAME, Vorwahl) values "
                   "('1', '10115', 'Berlin', '030'), ('2', '20095', 'Hamburg', '040'), "
                   "('2', '80331', 'München', '089')");
  // Recording starts after the insert, so the statements checked below belong to the erase.
  talvo_test::recordStatements();
  EXPECT_TRUE(EraseAllDBTableValues(nullptr, "orte"));
  // Client "1" is current, so Berlin goes and both rows of client "2" stay. Sorting by PLZ fixes
  // the order: 20095 Hamburg before 80331 München.
  EXPECT_EQ(talvo_test::rows(admin_, "select Mandant_Id, ORTSNAME from orte order by PLZ"),
            (std::vector<std::string>{"2|Hamburg", "2|München"}));
  EXPECT_TRUE(qmSQL_isTableModified(nullptr, db, dbnr("orte")));
  const auto& sent = talvo_test::recordedStatements();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), "unlock tables;");  // the lock is released
}

TEST_F(ViewTableCopies, ConstraintsJoinAndAViewWithoutItsCopyDeletesNothing) {
  qmSql_SetDBConstrain(db, "orte", "LAND=\"D\"");
  qmSql_AddDBConstrain(db, "orte", "PLZ like \"1%\"");
  // Adding a condition keeps the one already set and joins the two with " and ".
  EXPECT_STREQ(db[dbnr("orte")]->constraint, "LAND=\"D\" and PLZ like \"1%\"");

  talvo_test::exec(mysql,
                   "insert into orte (Mandant_Id, PLZ, ORTSNAME, Vorwahl) values "
                   "('1', '10115', 'Berlin', '030')");
  view_->mainTable = static_cast<short>(dbnr("orte"));
  markTrace();
  // The main table is set but has no copy in the view, so the erase returns false, writes to the
  // trace and leaves Berlin in place. The same call succeeds below once orte has been cloned.
  EXPECT_FALSE(EraseAllTableValues(nullptr, view_));
  EXPECT_NE(newTrace().find("CBCheck"), std::string::npos);
  EXPECT_EQ(talvo_test::rows(admin_, "select ORTSNAME from orte"),
            std::vector<std::string>{"Berlin"});
  ASSERT_TRUE(qmSql_CloneDBTbl(view_->tables, db, "orte"));
  EXPECT_TRUE(EraseAllTableValues(nullptr, view_));
  EXPECT_TRUE(talvo_test::rows(admin_, "select ORTSNAME from orte").empty());
}

}  // namespace
