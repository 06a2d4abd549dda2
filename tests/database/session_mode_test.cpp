// The session of the program's connection refuses, with the server's
// message, every value the server would otherwise change silently (an
// invalid date, a text longer than its column, a character its "utf8"
// columns cannot hold, a number that is none); what it takes arrives
// unchanged, the German test strings and the empty date among them.
#include "german_strings.h"
#include "talvo_test_database.h"

#include "qm_sql.h"

#include <mysql.h>

#include <string>
#include <vector>

namespace {

class SessionMode : public talvo_test::DatabaseTest {};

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
  const RawMode raw;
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
  EXPECT_EQ(talvo_test::rows(admin_, "select NR, TAG, KURZ, TEXT, ANZAHL from werte"),
            std::vector<std::string>{"5|0000-00-00|M\xC3\xBChe|x|3"});

  // The test strings arrive byte for byte.
  int nr = 10;
  for (const std::string& text : talvo_test::germanStrings()) {
    const std::string statement = "insert into werte (NR, TEXT) values (" + std::to_string(nr++) +
                                  ", " + qmSql_Literal(mysql, text) + ")";
    EXPECT_TRUE(qmSql_RunCommand(mysql, statement.c_str())) << text << qm_sqlerror(mysql);
  }
  EXPECT_EQ(talvo_test::rows(admin_, "select TEXT from werte where NR >= 10 order by NR"),
            talvo_test::germanStrings());
}

}  // namespace
