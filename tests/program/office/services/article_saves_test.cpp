// The article and article-detail saves of the catalogue import on the
// office schema (db's shared records, client 1; client 2 holds rows of the
// same keys), and the unit spellings of catalogues.
#include "office_test.h"

#include "office_exchange.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Values = std::vector<std::pair<const char*, std::string>>;

// Each test fills db's shared record with prepare and then calls a save that takes no arguments,
// so the record is the only input. Client 2's rows with the same keys are put in before the test
// and compared after it, so a save that forgets the client in its condition fails here whatever
// the test itself checks.
class ArticleSaves : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    // An empty sql_mode turns strict mode off for this session: MySQL then takes inserts that
    // leave out columns without a default, as the short inserts here do.
    exec("set session sql_mode=''");
    exec("insert into artikel (Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG, VKP4) values "
         "(2, 'M123456789', 'Zwei', 9)");
    exec("insert into artikdtl (Mandant_Id, OBERARTIKEL, ARTIKEL, POSTYP, MENGE) values "
         "(2, 'M123456789', 'E1', 'A', 9)");
  }
  void TearDown() override {
    // The list must match as a whole, so a second row for client 2 fails as well as a changed one.
    // The price put in as 9 reads back as 9.00 because the column has two decimals.
    EXPECT_EQ(read("select ARTIKELNUMMER, BEZEICHNUNG, VKP4 from artikel where Mandant_Id = 2"),
              Strings{"M123456789|Zwei|9.00"});
    EXPECT_EQ(read("select OBERARTIKEL, ARTIKEL, POSTYP, MENGE from artikdtl where Mandant_Id = 2"),
              Strings{"M123456789|E1|A|9.000"});
    OfficeTest::TearDown();
  }
  // db's shared record of the table with defaults, the client and values.
  static void prepare(const char* table, const Values& values) {
    const int number = dbnr(table);
    // The record keeps what the last prepare put there, so the defaults must come first: a column
    // a test does not name then holds its default, not an older value. Run after the loop, this
    // call would wipe the test's values.
    qmSql_SetTblValues2Defaults(db[number]->columns, number);
    qm_valcpy(db, number, talvo_test::columnIndex(number, "MANDANT_ID"), "1");
    for (const auto& [column, text] : values)
      qm_valcpy(db, number, talvo_test::columnIndex(number, column), text.c_str());
  }
};

TEST_F(ArticleSaves, UnitsTakeTheSystemsSpellingAndDecimals) {
  // Case and blanks count: "m" becomes "Mtr" with 0 decimals, while "M" and "qm " come back as
  // they are with 3. The } in "T}te" is read as ü, whose two UTF-8 bytes are spelled out.
  const struct {
    const char* found;
    const char* system;
    int decimals;
  } cases[] = {
      {"m", "Mtr", 0},        {"m3", "Cbm", 1},    {"t", "Tag", 0},          {"to", "To", 1},
      {"M", "M", 3},          {"n.A.", "", 3},     {"T}te", "T\xC3\xBCte", 0}, {"Ltr.", "Litr", 0},
      {"Geb,", "Geb.", 0},    {"m2/a", "Qm/a", 3}, {"mWo", "mWo", 1},        {"StMt", "StMt", 1},
      {"Woch", "Wo", 1},      {"psch", "Psch", 0}, {"qm ", "qm ", 3},        {"", "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    // No case expects -1, so a call that leaves the decimals unset fails.
    int decimals = -1;
    EXPECT_STREQ(NormiereME_str(c.found, &decimals), c.system);
    EXPECT_EQ(decimals, c.decimals);
  }
}

TEST_F(ArticleSaves, ASecondSaveUpdatesAndKeepsWhatWasSetByHand) {
  // Quotes, a backslash and a semicolon would each upset a statement built without escaping; the
  // text must come back unchanged from the insert and from the update.
  const std::string longText = "Rohr 2\" lang, 'DN 50' \\ mit; Muffe";
  const Values first = {{"ARTIKELNUMMER", "M123456789"}, {"BEZEICHNUNG", "Mauerwerk"},
                        {"EINHEIT", "Mtr"},               {"VKP1", "1.50"},
                        {"VKP4", "0.00"},                 {"LIEF_NR", "70000"},
                        {"LANGTEXT", longText},           {"INTERNE_MEMO", "Notiz"},
                        {"ARTIKEL_ART", "M"}};
  prepare("artikel", first);
  aktualisiereoderlegeneuan_artikel();
  constexpr const char* kStored =
      "select BEZEICHNUNG, VKP1, VKP4, LIEF_NR, LANGTEXT, INTERNE_MEMO, ARTIKEL_ART from artikel "
      "where Mandant_Id = 1";
  EXPECT_EQ(read(kStored), Strings{"Mauerwerk|1.50|0.00|70000|" + longText + "|Notiz|M"});
  // The hand edit gives the fields to be kept values that differ both from the first import and
  // from the second record, so each outcome can be told apart.
  exec("update artikel set VKP4 = 4, VKP5 = 5, VKP6 = 6, LIEF_NR = 70007, INTERNE_MEMO = 'Hand', "
       "ARTIKEL_ART = 'P' where Mandant_Id = 1");
  // VKP4, the memo and the article kind are left at their defaults, while LIEF_NR is given again
  // as 70000. The save must keep the stored value in both situations.
  prepare("artikel", {{"ARTIKELNUMMER", "M123456789"}, {"BEZEICHNUNG", "Neu"}, {"VKP1", "2.00"},
                      {"LIEF_NR", "70000"}, {"LANGTEXT", longText}});
  aktualisiereoderlegeneuan_artikel();
  // Name and VKP1 follow the import. VKP4 stays 4.00, and the supplier stays 70007 although the
  // record said 70000.
  EXPECT_EQ(read(kStored), Strings{"Neu|2.00|4.00|70007|" + longText + "|Hand|P"});
  EXPECT_EQ(read("select VKP5, VKP6 from artikel where Mandant_Id = 1"), Strings{"5.00|6.00"});
  // The count covers both clients: one article here plus client 2's row. An insert instead of an
  // update would make it 3.
  EXPECT_EQ(read("select count(*) from artikel"), Strings{"2"});

  // No number: nothing is saved.
  prepare("artikel", {{"BEZEICHNUNG", "ohne"}});
  aktualisiereoderlegeneuan_artikel();
  EXPECT_EQ(read("select count(*) from artikel"), Strings{"2"});
}

TEST_F(ArticleSaves, DetailsAreKeyedByBothArticles) {
  prepare("artikdtl", {{"OBERARTIKEL", "M123456789"}, {"ARTIKEL", "E1"}, {"POSTYP", "P"},
                       {"MENGE", "1.50"}});
  EXPECT_EQ(aktualisiereoderlegeneuan_artikdtl(), 0);
  prepare("artikdtl", {{"OBERARTIKEL", "M123456789"}, {"ARTIKEL", "E1"}, {"POSTYP", "K"},
                       {"MENGE", "2.50"}});
  aktualisiereoderlegeneuan_artikdtl();
  prepare("artikdtl", {{"OBERARTIKEL", "M123456789"}, {"ARTIKEL", ""}, {"POSTYP", "P"}});
  aktualisiereoderlegeneuan_artikdtl();
  prepare("artikdtl", {{"OBERARTIKEL", ""}, {"ARTIKEL", "E2"}, {"POSTYP", "P"}});
  aktualisiereoderlegeneuan_artikdtl();
  // The second save changed POSTYP from P to K in the same row, so POSTYP is no part of the key.
  // The saves with an empty ARTIKEL or OBERARTIKEL added nothing.
  EXPECT_EQ(read("select OBERARTIKEL, ARTIKEL, POSTYP, MENGE from artikdtl where Mandant_Id = 1"),
            Strings{"M123456789|E1|K|2.500"});
}

TEST_F(ArticleSaves, RefusedStatementsAreShownUnderTheirTitles) {
  prepare("artikel", {{"ARTIKELNUMMER", "A1"}, {"BEZEICHNUNG", "Eins"}});
  // A1 has to be stored before the triggers exist: the insert trigger would refuse it, and a
  // row-level update trigger fires only when there is a row to update.
  aktualisiereoderlegeneuan_artikel();
  exec("create trigger refused_update before update on artikel for each row "
       "signal sqlstate '45000' set message_text = 'Artikel gesperrt'");
  exec("create trigger refused_insert before insert on artikel for each row "
       "signal sqlstate '45000' set message_text = 'Neu gesperrt'");
  const struct {
    const char* number;
    const char* title;
    const char* statement;
    const char* error;
  } cases[] = {{"A1", "Position", "update `artikel`", "Artikel gesperrt"},
               {"A2", "MySql", "insert into `artikel`", "Neu gesperrt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    prepare("artikel", {{"ARTIKELNUMMER", c.number}, {"BEZEICHNUNG", "Zwei"}});
    markTrace();
    aktualisiereoderlegeneuan_artikel();
    const std::string trace = traced();
    for (const char* part : {c.title, c.statement, c.error})
      EXPECT_NE(trace.find(part), std::string::npos) << part << "\n" << trace;
  }
  // The lock is gone: another table takes a write.
  prepare("artikdtl", {{"OBERARTIKEL", "A1"}, {"ARTIKEL", "E1"}});
  // In MySQL a session that holds table locks cannot use a table outside them, so a lock on
  // artikel left behind by a refused save would make this write fail.
  aktualisiereoderlegeneuan_artikdtl();
  EXPECT_EQ(read("select count(*) from artikdtl where Mandant_Id = 1"), Strings{"1"});
  // One row still named "Eins" shows that neither the update of A1 nor the insert of A2 got
  // through.
  EXPECT_EQ(read("select BEZEICHNUNG from artikel where Mandant_Id = 1"), Strings{"Eins"});
}

}  // namespace
