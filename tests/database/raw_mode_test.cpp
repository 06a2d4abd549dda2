// Raw mode around refused statements: every block of the database layer that
// switches the client rule off switches it on again when the server refuses
// the block's statement.
#include "talvo_test_database.h"

#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include <mysql.h>

#include <functional>

namespace {

class RawModeBlocks : public talvo_test::DatabaseTest {};

TEST_F(RawModeBlocks, RefusedStatementLeavesRawModeOff) {
  ASSERT_TRUE(exec("create table weg (Mandant_Id varchar(10) not null, KZ enum('J','N'))"));
  ASSERT_TRUE(InitializeMySql(mysql, db));
  const int slot = dbnr_noinfo("weg");
  ASSERT_GT(slot, 0);
  ASSERT_TRUE(exec("drop table weg"));

  struct Case {
    const char* shows;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"table lock on a missing table", [] { LockMySql4Write("fehlt"); }},
      {"enum options of a dropped table",
       [&] { EXPECT_FALSE(qmSql_GetEnumOptions(mysql, slot)); }},
      {"column check on a missing table",
       [] { EXPECT_FALSE(_test4ModifyField(nullptr, mysql, "fehlt", "NAME", "varchar(10)",
                                           "NO", "")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    c.run();
    EXPECT_NE(mysql_errno(mysql), 0u) << "the statement was not refused";
    EXPECT_FALSE(qmSQL_isRawMode());
  }
}

}  // namespace
