// Column tools, dated markers and the optimisation against the test server:
// what is sent (through the statement seam), what the server holds
// afterwards, and that no table stays locked for a second connection.
#include "talvo_test_database.h"

#include "qm_answers.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <mysql.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Statements = std::vector<std::string>;
using talvo_test::recordedStatements;

// The primary key covers TYPE together with LAST_UPDATE, so the server would accept two rows of
// the same TYPE with different dates. That there is one row per marker must therefore come from
// _setControlNumber, not from the table. ListRec has no default, which is why every insert here
// names it.
constexpr const char* kSystemTable =
    "create table `system` (Mandant_Id Integer(3) default 1 not null,"
    " Touched Char(1) default 0 not null, User_Id char(4), ListRec integer(12) not null,"
    " TYPE VarChar(80) not null, LAST_UPDATE VarChar(80) not null,"
    " primary key (TYPE, LAST_UPDATE)) engine=InnoDB";

// NAME starts as not null without a default, NOTE as nullable with the default 'x'. The modify
// cases need both starting points. An insert has to give NR and NAME but may leave out NOTE.
constexpr const char* kPlainTable =
    "create table t (NR Integer(6) not null, NAME VarChar(50) not null,"
    " NOTE VarChar(50) default 'x', primary key (NR)) engine=InnoDB";

// The functions under test work on the connection mysql, while setup and checks run on admin_.
// Only with two separate connections can a check notice a lock that the first one forgot to
// release.
class ColumnTools : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    // A fatal assertion inside the base SetUp only returns from that function. The wrapper makes
    // this SetUp stop as well instead of going on without a connection.
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    // A table left locked makes the second connection fail instead of hang.
    ASSERT_TRUE(exec("set session lock_wait_timeout=5, innodb_lock_wait_timeout=5"));
    // An answer still in the queue would be taken by the first question of the next test, so each
    // test starts with none.
    qm_ClearAnswers();
    restart();
  }

  // Forgets what was sent and traced so far.
  void restart() {
    // Both records start again together, so recordedStatements() and traced() cover the same
    // stretch of the test. Call it after the tables are prepared and right before the call to be
    // checked.
    talvo_test::recordStatements();
    markTrace();
  }

  // Queries on the second connection, which the seam does not see.
  talvo_test::Rows rows(const std::string& query) { return talvo_test::queryRows(admin_, query); }
  // Joining the names in ordinal order checks presence and position with one comparison: the plain
  // table gives "NR,NAME,NOTE", and a column added behind NAME gives "NR,NAME,EXTRA,NOTE". The
  // table name goes into the query as a quoted literal, so it must not contain a quote itself.
  std::string columnsOf(const std::string& table) {
    const auto found = rows(
        "select group_concat(column_name order by ordinal_position) from "
        "information_schema.columns where table_schema=database() and table_name='" +
        table + "'");
    return found.empty() ? "" : found[0][0];
  }
  // Proves that nobody holds the table locked: the second connection writes it.
  void expectWritable(const std::string& table, const std::string& insert) {
    // The table name only labels a failure; the insert text decides what is written. The insert
    // has to use a key that is still free, because a duplicate would fail just like a locked
    // table.
    SCOPED_TRACE("writing " + table);
    EXPECT_TRUE(exec(insert));
  }
  // Dropping first gives each case the original three columns and no rows, so a case neither sees
  // the alteration before it nor collides with its inserted keys.
  void freshPlainTable() {
    ASSERT_TRUE(exec("drop table if exists t"));
    ASSERT_TRUE(exec(kPlainTable));
  }
};

// Gives the full order expected of an alteration: first the look at the table, then lock, alter
// and unlock. Comparing the whole list also catches an additional or a missing statement. The lock
// is spelled for `t`, so the helper fits only that table.
Statements lockedAlteration(const std::string& first, const std::string& alteration) {
  return {first, "lock tables `t` write;", alteration, "unlock tables;"};
}

// --- Markers -------------------------------------------------------------------

TEST_F(ColumnTools, MarkerWrittenTwiceKeepsOneSharedRow) {
  ASSERT_TRUE(exec(kSystemTable));
  EXPECT_TRUE(_setControlNumber("2006-10-01", "TableUpdate", mysql));
  // Writing the same date again would hit the primary key if it were a plain second insert. It has
  // to succeed and still leave a single row.
  EXPECT_TRUE(_setControlNumber("2006-10-01", "TableUpdate", mysql));
  EXPECT_EQ(rows("select Mandant_Id, LAST_UPDATE from `system` where TYPE='TableUpdate'"),
            (std::vector<std::vector<std::string>>{{"1", "2006-10-01"}}));
  EXPECT_STREQ(_getControlNumber("TableUpdate", mysql), "2006-10-01");

  // A new date is a new key, so the server would keep both rows. Finding only 2006-10-02
  // afterwards shows that the old row was replaced.
  EXPECT_TRUE(_setControlNumber("2006-10-02", "TableUpdate", mysql));
  EXPECT_EQ(rows("select LAST_UPDATE from `system` where TYPE='TableUpdate'"),
            (std::vector<std::vector<std::string>>{{"2006-10-02"}}));
  EXPECT_STREQ(_getControlNumber("TableUpdate", mysql), "2006-10-02");
  // A marker that was never written reads as an empty string and not as null, so callers can
  // compare the result directly.
  EXPECT_STREQ(_getControlNumber("MandantUpdate_1", mysql), "");
  expectWritable("system",
                 "insert into `system` (ListRec, TYPE, LAST_UPDATE) values (0, 'frei', 'x')");
}

TEST_F(ColumnTools, MarkerValuesAndTypesTravelAsLiterals) {
  ASSERT_TRUE(exec(kSystemTable));
  // This row is written past _setControlNumber so that the blanks around the date really are in
  // the table.
  ASSERT_TRUE(exec("insert into `system` (ListRec, TYPE, LAST_UPDATE) values "
                   "(0, 'MandantKonten_1', '  2005-10-21  ')"));
  // The third type would close its literal if it were not escaped, and the condition would then
  // hold for every row. The fourth holds a backslash followed by a double quote, and its value an
  // apostrophe, so both arguments are tested for escaping.
  struct Case {
    const char* type;
    const char* value;  // written first unless null
    const char* expected;
  } const cases[] = {
      {"MandantKonten_1", nullptr, "2005-10-21"},  // blanks around the value
      {"MandantKonten_2", nullptr, ""},            // no row
      {"a' or '1'='1", "2006-06-08", "2006-06-08"},
      {"b\\\" x", "it's", "it's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    if (c.value != nullptr) {
      EXPECT_TRUE(_setControlNumber(c.value, c.type, mysql));
    }
    EXPECT_STREQ(_getControlNumber(c.type, mysql), c.expected);
  }
  // The blanks are still stored, so the trimming seen above happens while reading and does not
  // change the row.
  EXPECT_EQ(rows("select LAST_UPDATE from `system` where TYPE='MandantKonten_1'"),
            (std::vector<std::vector<std::string>>{{"  2005-10-21  "}}))
      << "an injected type must not reach other rows";
}

TEST_F(ColumnTools, MarkerWithoutSystemTableIsNotWritten) {
  // The table `system` is not created in this test. The write reports the failure in two ways, by
  // returning false and by a trace entry naming the insert as the failed step.
  EXPECT_FALSE(_setControlNumber("2006-10-01", "TableUpdate", mysql));
  EXPECT_NE(traced().find("error in _setControlNumber(insert)"), std::string::npos);
  // Reading has no error result: a missing table and a null connection both give the empty string,
  // the same as a marker that does not exist.
  EXPECT_STREQ(_getControlNumber("TableUpdate", mysql), "");
  EXPECT_STREQ(_getControlNumber("TableUpdate", nullptr), "");
}

// --- Modifying a column --------------------------------------------------------

TEST_F(ColumnTools, ModifyAltersOnlyWhatDiffers) {
  // In notNull, "YES" in either letter case asks for not null and an empty text allows null. The
  // default brings its own quotes because it goes into the statement as given; an empty text means
  // no default clause. For example, "VarChar(80)", "YES" and "" become "VarChar(80) not null".
  struct Case {
    const char* label;
    const char* column;
    const char* type;
    const char* notNull;
    const char* defaultValue;
    const char* alteration;  // null: nothing but "show fields"
    const char* typeAfter;
    const char* nullAfter;
    const char* defaultAfter;
  } const cases[] = {
      {"already so", "NAME", "VarChar(50)", "YES", "", nullptr, "varchar(50)", "NO", "NULL"},
      {"letter case", "name", "VARCHAR(50)", "yes", "", nullptr, "varchar(50)", "NO", "NULL"},
      {"default added", "NAME", "VarChar(50)", "YES", "'x'",
       "alter table `t` modify `NAME` VarChar(50) not null default 'x';", "varchar(50)", "NO",
       "x"},
      {"null allowed", "NAME", "VarChar(50)", "", "",
       "alter table `t` modify `NAME` VarChar(50);", "varchar(50)", "YES", "NULL"},
      {"widened", "NAME", "VarChar(80)", "YES", "",
       "alter table `t` modify `NAME` VarChar(80) not null;", "varchar(80)", "NO", "NULL"},
      {"quotes of default", "NOTE", "VarChar(50)", "", "'x'", nullptr, "varchar(50)", "YES",
       "x"},
      {"made not null", "NOTE", "VarChar(50)", "YES", "'x'",
       "alter table `t` modify `NOTE` VarChar(50) not null default 'x';", "varchar(50)", "NO",
       "x"},
      {"other default", "NOTE", "VarChar(50)", "", "'Allgemein'",
       "alter table `t` modify `NOTE` VarChar(50) default 'Allgemein';", "varchar(50)", "YES",
       "Allgemein"},
  };
  int key = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    freshPlainTable();
    // Only the statements of this case may be in the record, since the whole list is compared
    // below.
    restart();
    EXPECT_TRUE(_test4ModifyField(nullptr, mysql, "t", c.column, c.type, c.notNull,
                                  c.defaultValue));
    const std::string show = "show fields from `t`;";
    EXPECT_EQ(recordedStatements(),
              c.alteration ? lockedAlteration(show, c.alteration) : Statements{show});
    // The server matches the pattern without regard to letter case, so the case written as "name"
    // finds NAME too. The result columns are Field, Type, Null, Key and Default, hence the indexes
    // 1, 2 and 4.
    const auto field = rows(std::string("show fields from t like '") + c.column + "'");
    // This has to be fatal, because the next lines read field[0].
    ASSERT_EQ(field.size(), 1u);
    EXPECT_EQ(field[0][1], c.typeAfter);
    EXPECT_EQ(field[0][2], c.nullAfter);
    EXPECT_EQ(field[0][4], c.defaultAfter);
    expectWritable("t", "insert into t (NR, NAME) values (" + std::to_string(++key) + ", 'a')");
  }
}

TEST_F(ColumnTools, ModifyOfMissingColumnOnlyLooks) {
  freshPlainTable();
  restart();
  // A column that does not exist counts as nothing to do: the result is true, and neither a lock
  // nor an alteration is sent.
  EXPECT_TRUE(_test4ModifyField(nullptr, mysql, "t", "FEHLT", "VarChar(5)", "YES", ""));
  EXPECT_EQ(recordedStatements(), Statements{"show fields from `t`;"});
  EXPECT_EQ(columnsOf("t"), "NR,NAME,NOTE");
}

TEST_F(ColumnTools, ModifyFailuresShowTheirDialog) {
  // A missing table: the origin is the function, nothing else is sent.
  EXPECT_FALSE(_test4ModifyField(nullptr, mysql, "fehlt", "NAME", "VarChar(5)", "YES", ""));
  // When the look at the table fails, the function stops before locking, so there is nothing to
  // unlock.
  EXPECT_EQ(recordedStatements(), Statements{"show fields from `fehlt`;"});
  EXPECT_NE(traced().find("_test4ModifyField,\nshow fields from `fehlt`;,\n"),
            std::string::npos);

  // A refused alteration: dialog, false, and the table is unlocked all the same.
  freshPlainTable();
  restart();
  // The server does not know this type and refuses the alteration after the table has been locked.
  // That is the path on which the unlock could be missed.
  const char* alteration = "alter table `t` modify `NAME` KeinTyp(3) not null;";
  EXPECT_FALSE(_test4ModifyField(nullptr, mysql, "t", "NAME", "KeinTyp(3)", "YES", ""));
  EXPECT_EQ(recordedStatements(), lockedAlteration("show fields from `t`;", alteration));
  // The origin shown is update_table, whereas a failed look names _test4ModifyField. The dialog
  // thus tells which of the two steps went wrong.
  EXPECT_NE(traced().find(std::string("update_table,\n") + alteration), std::string::npos);
  expectWritable("t", "insert into t (NR, NAME) values (1, 'a')");
}

// --- Adding and dropping a column ----------------------------------------------

TEST_F(ColumnTools, AddPutsAMissingColumnBehindItsAnchor) {
  // The result is false only when the alteration itself fails. A column that is already there
  // gives true without a lock, even though its type differs from the one passed in.
  struct Case {
    const char* label;
    const char* column;
    const char* anchor;
    bool result;
    const char* alteration;  // null: only the select
    const char* columnsAfter;
  } const cases[] = {
      {"exists", "NAME", "NR", true, nullptr, "NR,NAME,NOTE"},
      {"added", "EXTRA", "NAME", true,
       "alter table `t` add `EXTRA` VarChar(10) default '' not null after `NAME`;",
       "NR,NAME,EXTRA,NOTE"},
      {"anchor missing", "EXTRA", "FEHLT", false,
       "alter table `t` add `EXTRA` VarChar(10) default '' not null after `FEHLT`;",
       "NR,NAME,NOTE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    freshPlainTable();
    restart();
    EXPECT_EQ(_test4AddField(nullptr, mysql, "t", c.column, "VarChar(10) default '' not null",
                             c.anchor),
              c.result);
    // Whether the column exists is found out by selecting it. An error from this select is the
    // normal sign that it is missing and leads on to the alteration.
    const std::string select = std::string("select `") + c.column + "` from `t`;";
    EXPECT_EQ(recordedStatements(),
              c.alteration ? lockedAlteration(select, c.alteration) : Statements{select});
    // This also holds for the missing anchor, where the server refuses the statement. There the
    // return value is the only sign of failure checked here.
    EXPECT_EQ(traced().find("alter table"), std::string::npos) << "no dialog for the addition";
    EXPECT_EQ(columnsOf("t"), c.columnsAfter);
    expectWritable("t", "insert into t (NR, NAME) values (1, 'a')");
  }
}

TEST_F(ColumnTools, DropRemovesOnlyAnExistingColumn) {
  struct Case {
    const char* label;
    const char* table;
    const char* column;
    const char* alteration;  // null: only the select
    const char* columnsAfter;
  } const cases[] = {
      {"column missing", "t", "FEHLT", nullptr, "NR,NAME,NOTE"},
      {"table missing", "fehlt", "NOTE", nullptr, "NR,NAME,NOTE"},
      {"dropped", "t", "NOTE", "alter table `t` drop `NOTE`;", "NR,NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    freshPlainTable();
    restart();
    // All three cases return true. A failing select means there is nothing to drop, and it does
    // not matter whether the column or the whole table is missing.
    EXPECT_TRUE(_test4DropField(nullptr, mysql, c.table, c.column));
    const std::string select =
        std::string("select `") + c.column + "` from `" + c.table + "`;";
    EXPECT_EQ(recordedStatements(),
              c.alteration ? lockedAlteration(select, c.alteration) : Statements{select});
    EXPECT_EQ(columnsOf("t"), c.columnsAfter);
    expectWritable("t", "insert into t (NR, NAME) values (1, 'a')");
  }
}

// --- Optimisation ----------------------------------------------------------------

TEST_F(ColumnTools, OptimiseDeclinedSendsNothing) {
  // An answer of -1 leads on from the first two questions, while 0 or 27 ends the run there. The
  // third question asks whether to cancel, so there -1 stops the run, and 27 does too. For
  // example, {-1, 0} agrees to the first question and declines the second.
  const std::vector<std::vector<int>> answerRuns = {
      {0}, {27}, {-1, 0}, {-1, 27}, {-1, -1, -1}, {-1, -1, 27}};
  for (const auto& answers : answerRuns) {
    SCOPED_TRACE(::testing::PrintToString(answers));
    restart();
    // An answer left from the previous run would shift all the answers of this one by a question.
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    for (int answer : answers) qm_QueueAnswer(answer);
    qm_DatabaseOptimize(nullptr);
    EXPECT_EQ(recordedStatements(), Statements{});
    int left = 0;
    // If an answer were left, the function would have stopped at an earlier question than this run
    // intends.
    EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "each answer is taken by one question";
  }
}

TEST_F(ColumnTools, OptimiseWalksEveryTableAndLeavesNoneLocked) {
  const std::string tmp = talvo_test::homeDir() + "/.Talvo/tmp";
  // The log is read back from this directory, so it has to exist and be entered in talvosys before
  // the optimisation starts.
  std::filesystem::create_directories(tmp);
  talvosys.VirtuellerSpeicher_Klein = 32000;
  std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                tmp.c_str());
  ASSERT_TRUE(exec(kSystemTable));
  ASSERT_TRUE(exec("create table lager (NR Integer(6) not null) engine=InnoDB"));
  // The blank in the name makes every statement fail that does not put the table name in
  // backquotes.
  ASSERT_TRUE(exec("create table `leer zeichen` (NR Integer(6) not null) engine=InnoDB"));
  restart();

  // The last question asks whether to cancel, so here 0 is the answer that lets the optimisation
  // go ahead.
  for (int answer : {-1, -1, 0}) qm_QueueAnswer(answer);
  qm_DatabaseOptimize(nullptr);

  Statements expected{"show tables;"};
  std::string expectedLog;
  // The expected list follows the server's own table order, as the function does with its "show
  // tables". Each table is locked, optimised and unlocked before the next one is touched.
  for (const auto& table : rows("show tables")) {
    const std::string name = table[0];
    expected.push_back("lock tables `" + name + "` write;");
    expected.push_back("optimize table `" + name + "`;");
    expected.push_back("unlock tables;");
    expectedLog += "Die Datenbanktabelle " + name + " wird optimiert.\n";
    expectedLog += "\tDie Optimierung ist erfolgreich.\n";
  }
  // One "show tables" and three statements for each of the three tables make ten. Without this
  // check, an empty table list would shrink the expectation and could hide a failure.
  ASSERT_EQ(expected.size(), 1u + 3 * 3);
  EXPECT_EQ(recordedStatements(), expected);

  const std::string log = talvo_test::readFile(tmp + "/tmp.log");
  EXPECT_NE(log.find("Diese Funktion optimiert Datenbanktabellen."), std::string::npos) << log;
  // The expected text is searched as one piece, so the two lines of each table must follow each
  // other directly and in table order.
  EXPECT_NE(log.find(expectedLog), std::string::npos) << log;
  const std::string trace = traced();
  for (const char* question :
       {"Wollen Sie Ihre Datenbank optimieren?", "Verfügen Sie über eine Datensicherung?",
        "Wollen Sie den Vorgang abbrechen?"}) {
    EXPECT_NE(trace.find(question), std::string::npos) << question;
  }

  expectWritable("lager", "insert into lager values (1)");
  expectWritable("leer zeichen", "insert into `leer zeichen` values (1)");
  expectWritable("system",
                 "insert into `system` (ListRec, TYPE, LAST_UPDATE) values (0, 'a', 'b')");
}

}  // namespace
