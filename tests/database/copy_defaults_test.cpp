// Resetting a table copy to its column defaults against the test server:
// date and time columns without a default (or with a zero one) get today
// and now, whole, also where the column is exactly as wide as the value.
#include "talvo_test_database.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view_data.h"

#include <ctime>
#include <string>

namespace {

class CopyDefaults : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1});
    exec(
        "create table d (Mandant_Id varchar(10) not null, Touched char(1), User_Id varchar(20), "
        "ListRec int, TAG date, NULLTAG date not null default '0000-00-00', "
        "FEST date default '2001-02-03', ZEIT time, NULLZEIT time not null default '00:00:00', "
        "STEMPEL datetime default '2020-01-02 03:04:05', ZEHN varchar(10) default '2026-01-05', "
        "ACHT char(8) default 'abcdefgh', LEER varchar(10), primary key (Mandant_Id))");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    d_ = dbnr_noinfo("d");
    ASSERT_GT(d_, 0);
  }

  std::string current(const char* name) const {
    const int k = talvo_test::columnIndex(d_, name);
    if (k < 0) return "<no column " + std::string(name) + ">";
    return db[d_]->columns[k]->currentValue;
  }

  int d_ = -1;
};

std::string localDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

TEST_F(CopyDefaults, DatesAndTimesAreWholeAndOtherDefaultsKeepTheirLength) {
  // db's own columns: no value was ever stored in them, so the buffers have
  // the declared width (a date column is exactly as wide as a date).
  std::string dayBefore, dayAfter, timeBefore, timeAfter;
  for (int attempt = 0; attempt < 3; ++attempt) {  // once more over midnight
    dayBefore = localDate();
    timeBefore = qmSql_GetTime();
    qmSql_SetTblValues2Defaults(db[d_]->columns, d_);
    timeAfter = qmSql_GetTime();
    dayAfter = localDate();
    if (dayBefore == dayAfter) break;
  }
  ASSERT_EQ(dayBefore, dayAfter) << "the date changed during three resets";
  ASSERT_EQ(dayBefore.size(), 10u);

  struct Case {
    const char* column;
    std::string expected;
  };
  const Case cases[] = {
      {"TAG", dayBefore},        // no default: today
      {"NULLTAG", dayBefore},    // zero default: today
      {"FEST", "2001-02-03"},    // a date default as it stands
      {"STEMPEL", "2020-01-02 03:04:05"},
      {"ZEHN", "2026-01-05"},    // a text default exactly as wide as its column
      {"ACHT", "abcdefgh"},
      {"LEER", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(current(c.column), c.expected) << c.column;

  for (const char* column : {"ZEIT", "NULLZEIT"}) {  // no default or zero: now
    const std::string now = current(column);
    EXPECT_EQ(now.size(), 8u) << column << ": " << now;
    EXPECT_TRUE(now == timeBefore || now == timeAfter || (timeBefore < now && now < timeAfter))
        << column << ": " << now << " not between " << timeBefore << " and " << timeAfter;
  }
}

}  // namespace
