// Values from files: while the program writes them, the session refuses
// with the server's message every value the server would otherwise change
// silently (an invalid date, a text longer than its column, a character its
// "utf8" columns cannot hold, a number that is none); what it takes arrives
// unchanged, the German test strings and the empty date among them. The
// session's own mode is back afterwards.
#include "german_strings.h"
#include "office_view.h"

#include "qm_sql.h"

#include <mysql.h>

#include <string>
#include <vector>

namespace {

using talvo_test::rows;

class SessionMode : public talvo_test::OfficeViewTest {};

TEST_F(SessionMode, ValuesTheServerWouldChangeAreRefusedWithItsMessage) {
  ASSERT_TRUE(exec("create table werte (NR int not null, TAG date, KURZ varchar(5), "
                   "TEXT varchar(40), ANZAHL int) default charset=utf8"));
  struct Case {
    const char* shows;
    std::string values;
    const char* message;  // of the refusal; nullptr: taken
  } cases[] = {
      {"an invalid date", "(1, '2024-02-30', '', '', 0)", "Incorrect date value"},
      {"a text longer than its column", "(2, '2024-02-29', 'zu lang', '', 0)", "Data too long"},
      {"a character above U+FFFF", "(3, '2024-02-29', '', 'Haus \xF0\x9F\x8F\xA0', 0)",
       "Incorrect string value"},
      {"a number that is none", "(4, '2024-02-29', '', '', 'zwei')", "Incorrect integer value"},
      {"the empty date and a number", "(5, '0000-00-00', 'M\xC3\xBChe', 'x', 3)", nullptr},
  };
  {
    const RawMode raw;
    const StrictValues strict(mysql);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.shows);
      const std::string statement = "insert into werte values " + c.values;
      const bool taken = qmSql_RunCommand(mysql, statement.c_str());
      EXPECT_EQ(taken, c.message == nullptr);
      if (c.message != nullptr) {
        EXPECT_NE(std::string(qm_sqlerror(mysql)).find(c.message), std::string::npos)
            << qm_sqlerror(mysql);
      }
    }
    EXPECT_EQ(rows(admin_, "select NR, TAG, KURZ, TEXT, ANZAHL from werte"),
              std::vector<std::string>{"5|0000-00-00|M\xC3\xBChe|x|3"});

    // The test strings arrive byte for byte.
    int nr = 10;
    for (const std::string& text : talvo_test::germanStrings()) {
      const std::string statement = "insert into werte (NR, TEXT) values (" +
                                    std::to_string(nr++) + ", " + qmSql_Literal(mysql, text) + ")";
      EXPECT_TRUE(qmSql_RunCommand(mysql, statement.c_str())) << text << qm_sqlerror(mysql);
    }
    EXPECT_EQ(rows(admin_, "select TEXT from werte where NR >= 10 order by NR"),
              talvo_test::germanStrings());
  }
  // Afterwards the session's own mode: the program's own statements keep
  // what the schema was written for.
  EXPECT_EQ(rows(mysql, "select @@session.sql_mode"),
            std::vector<std::string>{"NO_ENGINE_SUBSTITUTION"});
}

}  // namespace
