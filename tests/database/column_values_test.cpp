// Tests of the value buffers of db's columns against the test server: the
// growth rule, storing and appending, cutting to the declared width, the
// client-bound field update, the size helpers and the name-list helper.
#include "talvo_test_database.h"

#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <mysql.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using talvo_test::expectBufferBytes;

// Sets up two tables with one row each for clients 1 and 2, so that a write can be checked for the
// client it is meant for and for the one it must not reach. mandant_ and werte_ are slots in db,
// not server values.
class ColumnValues : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    // The additional column ZAEHLER is the one addressed as column 5 of mandant in the tests
    // below.
    createClientTable({1, 2}, ", ZAEHLER varchar(40)");
    exec("update mandant set ZAEHLER='7'");
    exec(
        "create table werte (Mandant_Id varchar(10) not null, Touched char(1), "
        "User_Id varchar(20), ListRec int, KURZ varchar(5), TEXT100 varchar(100), "
        "TEXT80 varchar(80), DATEN blob, primary key (Mandant_Id))");
    exec("insert into werte (Mandant_Id, KURZ) values ('1','a'), ('2','b')");
    // Both tables have to exist on the server before this call, because their slots in db are
    // looked up right after it.
    ASSERT_TRUE(InitializeMySql(mysql, db));
    mandant_ = dbnr("mandant");
    werte_ = dbnr("werte");
    ASSERT_GT(mandant_, 0);
    ASSERT_GT(werte_, 0);
    markTrace();
  }

  // Errors come back as "<message>", and a null value or a missing row as "<null>", so neither can
  // pass for an empty string. The value is copied before mysql_free_result, since the row points
  // into the result.
  std::string queryValue(const std::string& statement) {
    if (mysql_query(admin_, statement.c_str()) != 0)
      return std::string("<").append(mysql_error(admin_)).append(">");
    MYSQL_RES* result = mysql_store_result(admin_);
    MYSQL_ROW row = result != nullptr ? mysql_fetch_row(result) : nullptr;
    std::string value = row != nullptr && row[0] != nullptr ? row[0] : "<null>";
    if (result != nullptr) mysql_free_result(result);
    return value;
  }

  ColumnRecord* werte(int column) const { return db[werte_]->columns[column]; }

  int mandant_ = 0;
  int werte_ = 0;
};

// These are zero-based positions in the create statement of werte: Mandant_Id is 0, ListRec 3 and
// KURZ 4. Changing the column order there means changing these numbers.
constexpr int kKurz = 4, kText100 = 5, kText80 = 6, kDaten = 7;

TEST_F(ColumnValues, StoringGrowsAllThreeBuffersByTheRule) {
  struct Step {
    int column;
    std::size_t length;  // of the text stored
    int valueSize;       // afterwards
    std::size_t bytes;   // of each buffer afterwards
  };
  // The steps build on each other, as no column is reset: length 10 keeps 201 only because 200
  // came before it. The value size is the text length plus one. The buffers have at least 128
  // bytes and beyond that the next multiple of 8, so 201 gives 208 and 70001 gives 70008.
  const Step steps[] = {
      {kText100, 99, 100, 128},   // below the value size: no growth
      {kText100, 119, 120, 128},  // grows to 128 bytes, value size n + 1
      {kText100, 200, 201, 208},
      {kText100, 10, 201, 208},   // never shrinks
      {kText80, 79, 80, 128},
      {kText80, 80, 81, 128},     // exactly the value size grows
      {kText80, 81, 82, 128},     // one longer than that
      {kDaten, 70000, 70001, 70008},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "column " << s.column << " length " << s.length);
    ColumnRecord* column = werte(s.column);
    // Only the current value is stored below, but all three buffers grow together. These marks
    // show that the other two keep their content when they are enlarged.
    std::strcpy(column->defaultValue, "vorgabe");
    std::strcpy(column->loadedValue, "geladen");
    std::string text(s.length, 'x');
    // Different first and last characters reveal a text that was cut or shifted at either end.
    // This needs a length of at least one.
    text.front() = 'A';
    text.back() = 'Z';
    qm_valcpy(db, werte_, s.column, text.c_str());
    EXPECT_EQ(column->currentValue, text);
    EXPECT_EQ(column->bufferSize, s.valueSize);
    expectBufferBytes(column->defaultValue, s.bytes);
    expectBufferBytes(column->currentValue, s.bytes);
    expectBufferBytes(column->loadedValue, s.bytes);
    EXPECT_STREQ(column->defaultValue, "vorgabe");
    EXPECT_STREQ(column->loadedValue, "geladen");
  }
  // The width reported for a column follows its grown value size, here 70000 characters plus one,
  // and not the type on the server.
  EXPECT_EQ(get_dbnr_width("werte", kDaten), 70001);

  // Null is stored as an empty text, so the current value can still be read as a string.
  qm_valcpy(db, werte_, kText80, nullptr);
  EXPECT_STREQ(werte(kText80)->currentValue, "");
}

TEST_F(ColumnValues, AppendingGrowsOnceAndKeepsTheFirstText) {
  const std::string first(60, 'a');
  const std::string second(50, 'b');
  qm_valcpy(db, werte_, kText100, first.c_str());
  // 60 characters fit the initial size of 100, while 60 + 50 do not. The size becomes 110 + 1 =
  // 111, and the first text must survive the growth.
  qm_valcat(db, werte_, kText100, second.c_str());
  EXPECT_EQ(werte(kText100)->currentValue, first + second);
  EXPECT_EQ(werte(kText100)->bufferSize, 111);
  qm_valcat(db, werte_, kText100, nullptr);
  EXPECT_EQ(werte(kText100)->currentValue, first + second);
}

TEST_F(ColumnValues, MissingTableOrCopyTouchesNothing) {
  qm_valcpy(db, werte_, kKurz, "vorher");
  // Copies the values of every column from slot 1 up to werte_, so a write that lands in a
  // neighbouring table or column is noticed too. The copies are needed because the buffers
  // themselves may change.
  auto snapshot = [this] {
    std::vector<std::string> values;
    for (int slot = 1; slot <= werte_; ++slot)
      for (int k = 0; k < db[slot]->columnCount; ++k)
        values.emplace_back(db[slot]->columns[k]->currentValue);
    return values;
  };
  const std::vector<std::string> before = snapshot();
  // Fetching the trace also starts a new one, so the messages checked below come from the
  // following calls only.
  newTrace();

  // Slot -1 has no table to name, which is why the expected message has an empty line and a gap
  // where the name would be.
  qm_valcpy(db, -1, kKurz, "neu");
  qm_valcat(db, -1, kKurz, "neu");
  qm_valcpy(db, 120, 0, "neu");
  qm_valcpy(db, werte_, 200, "neu");  // no such column
  EXPECT_EQ(snapshot(), before);
  const std::string trace = newTrace();
  EXPECT_NE(trace.find("qm_valcpy,\n,\nDie Datenbanktabelle  ist noch nicht definiert.\n"
                       "qmSql_CloneDBTbl\nAbbruch ..."),
            std::string::npos);
  EXPECT_NE(trace.find("qm_valcat,\n"), std::string::npos);

  // A view's array without the copy.
  TableRecord* copies[kTableSlots] = {};
  // Every entry of this array is null, yet the message still names werte. The name is therefore
  // not taken from the array passed in.
  qm_valcpy(copies, werte_, kKurz, "neu");
  EXPECT_EQ(snapshot(), before);
  EXPECT_NE(
      newTrace().find("qm_valcpy,\nwerte,\nDie Datenbanktabelle werte ist noch nicht definiert."),
      std::string::npos);
}

TEST_F(ColumnValues, CutToDeclaredWidthCountsCharacters) {
  struct Case {
    int column;
    const char* text;
    const char* expected;
  };
  // KURZ is declared with five characters. The umlauts take two bytes each, so a cut after five
  // bytes would split the third letter. The blob has no declared number of characters and keeps
  // its text.
  const Case cases[] = {
      {kKurz, "abcdefgh", "abcde"},
      {kKurz, "abc", "abc"},
      {kKurz, "abcde", "abcde"},
      {kKurz, "äöüßéx", "äöüßé"},  // five characters, ten bytes
      {kDaten, "ein langer Blob-Text", "ein langer Blob-Text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qm_valcpy(db, werte_, c.column, c.text);
    qm_cut2sqlfieldlength(db, werte_, c.column);
    EXPECT_STREQ(werte(c.column)->currentValue, c.expected);
  }
}

TEST_F(ColumnValues, IncrementReadsDecimalText) {
  struct Case {
    const char* before;
    const char* after;
  };
  // Text without a leading number counts as 0, so both "" and "abc" become 1. The last case lies
  // beyond a 32-bit integer and must not wrap around.
  const Case cases[] = {
      {"41", "42"}, {"", "1"}, {"abc", "1"}, {"-1", "0"}, {"99999999999", "100000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    qm_valcpy(db, mandant_, 5, c.before);
    incrementDBFieldValue(mandant_, 5);
    EXPECT_STREQ(db[mandant_]->columns[5]->currentValue, c.after);
  }
}

TEST_F(ColumnValues, UpdateWritesOnlyTheCurrentClientsRow) {
  ASSERT_TRUE(makeClientCurrent("1"));
  // The text holds both kinds of quotes, a backslash and something that looks like a condition.
  // Without escaping it would end the literal early or change which row is updated.
  const char* tricky = "O'Brien \"x\" \\ where mandant_id=2";
  struct Case {
    int table;
    int column;
    const char* check;  // the value for clients 1 and 2 afterwards
    const char* other;
  };
  // The client's own table is searched by MANDANTEN_NR, the other one by Mandant_Id. The last
  // entry is what client 2 had before, which must still be there.
  const Case cases[] = {
      {mandant_, 5, "select ZAEHLER from mandant where MANDANTEN_NR=%d", "7"},
      {werte_, kText100, "select TEXT100 from werte where Mandant_Id='%d'", "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(db[c.table]->sqlName);
    qm_valcpy(db, c.table, c.column, tricky);
    EXPECT_TRUE(updateDBFieldValue(c.table, c.column));
    char query[128];
    std::snprintf(query, sizeof query, c.check, 1);
    EXPECT_EQ(queryValue(query), tricky);
    std::snprintf(query, sizeof query, c.check, 2);
    EXPECT_EQ(queryValue(query), c.other);
  }
  // The update must not leave raw mode switched on for the statements that follow.
  EXPECT_FALSE(qmSQL_isRawMode());
  // No table stays locked: another client writes both at once.
  exec("update mandant set ZAEHLER='8' where MANDANTEN_NR=2");
  exec("update werte set KURZ='c' where Mandant_Id='2'");
}

TEST_F(ColumnValues, FailedUpdateShowsDialogAndUnlocks) {
  ASSERT_TRUE(makeClientCurrent("1"));
  // The column disappears only on the server, while db still describes it. The update is therefore
  // built and sent, and fails there instead of at an earlier check.
  exec("alter table werte drop column TEXT80");
  newTrace();
  qm_valcpy(db, werte_, kText80, "weg");
  EXPECT_FALSE(updateDBFieldValue(werte_, kText80));
  EXPECT_NE(newTrace().find("updateDBFieldValue,\nupdate `werte` set `TEXT80`='weg' where "
                            "mandant_id='1';"),
            std::string::npos);
  exec("update werte set KURZ='c' where Mandant_Id='2'");
  // A column number that werte does not have gives false as well.
  EXPECT_FALSE(updateDBFieldValue(werte_, 99));
}

TEST_F(ColumnValues, ClientNumberWithAndWithoutQuotes) {
  // Before a client is current, both functions still return usable text: a pair of quotes and an
  // empty string.
  EXPECT_STREQ(qm_gMand(), "\"\"");
  EXPECT_STREQ(qm_gMandS(), "");
  ASSERT_TRUE(makeClientCurrent("12"));
  EXPECT_STREQ(qm_gMand(), "\"12\"");
  EXPECT_STREQ(qm_gMandS(), "12");
}

TEST_F(ColumnValues, SizesForStatementTexts) {
  qm_valcpy(db, werte_, kKurz, "abc");
  qm_valcpy(db, werte_, kText100, std::string(40, 't').c_str());
  const long columns = db[werte_]->columnCount;
  // The longest value has 40 characters and the second argument is added to it, so 40 + 3 = 43.
  // The size for all values adds 2 for each column: with eight columns, 43 + 16 = 59.
  EXPECT_EQ(getDBMaxValueSize(db[werte_], 3), 43);
  EXPECT_EQ(getDBValuesSize(db[werte_], 2), 43 + 2 * columns);
  char* buffer = nullptr;
  ASSERT_TRUE(qmSql_AllocMem4Values(db[werte_], &buffer, 2));
  expectBufferBytes(buffer, static_cast<std::size_t>(43 + 2 * columns));
  EXPECT_EQ(buffer[42 + 2 * columns], '\0');
  // The caller owns the buffer. It has to be freed before the next call, which overwrites the
  // pointer.
  std::free(buffer);
  // With 0 added, the buffer has exactly the 40 bytes of the longest text, so a caller that needs
  // a terminator must ask for it.
  ASSERT_TRUE(getDBMaxValueMem(db[werte_], &buffer, 0));
  expectBufferBytes(buffer, 40);
  std::free(buffer);
}

TEST(ColumnValuesText, RemoveDoubleFieldsKeepsTheLastOccurrence) {
  struct Case {
    const char* list;
    const char* expected;
  };
  // Names are compared as a whole: in "ab,a,b,ab," neither "a" nor "b" counts as part of "ab". A
  // list without a closing comma gets one, so "a,b,a" becomes "b,a,".
  const Case cases[] = {
      {"a,b,a,", "b,a,"},
      {"a,b,c,", "a,b,c,"},
      {"x,x,x,", "x,"},
      {"ab,a,b,ab,", "a,b,ab,"},
      {"a,b,a", "b,a,"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    std::string list = c.list;
    // The list is shortened in place, which leaves the string's own size unchanged. The comparison
    // therefore goes through c_str() and ends at the new terminator.
    qm_RemoveDoubleFields(list.data());
    EXPECT_STREQ(list.c_str(), c.expected);
  }
}

TEST(ColumnValuesText, QuotesAndDateAndTime) {
  char text[] = "er sagte \"ja\"";
  // Each double quote is replaced by one apostrophe, so the length stays at 13, the number
  // returned. The text is changed in place and must be a writable array, not a literal.
  EXPECT_EQ(convertAnfuehrungszeichen2HochKomma(text), 13);
  EXPECT_STREQ(text, "er sagte 'ja'");

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The expected date is the local one, which can differ from UTC around midnight.
  localtime_r(&now, &local);
  char today[16];
  std::strftime(today, sizeof today, "%Y-%m-%d", &local);
  EXPECT_STREQ(qmSql_GetDate(), today);
  const std::string time = qmSql_GetTime();
  ASSERT_EQ(time.size(), 8u);
  for (std::size_t k = 0; k < time.size(); ++k) {
    const bool digit = std::isdigit(static_cast<unsigned char>(time[k])) != 0;
    // In hh:mm:ss the colons stand at positions 2 and 5, where k % 3 is 2; every other position
    // must hold a digit.
    EXPECT_TRUE(k % 3 == 2 ? time[k] == ':' : digit) << time;
  }
}

}  // namespace
