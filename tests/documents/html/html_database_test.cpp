// The HTML writer's parts that read the office database: the letterhead
// lines of the page footer and the choice list filled by a query.
#include "html_support.h"

#include "qm_client.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "talvo_test_database.h"

#include <string>

using html_test::captured;

namespace {

class HtmlDatabase : public talvo_test::DatabaseTest {
 protected:
  // Both tables are created before InitializeMySql reads the table descriptions, and client 1 is
  // made current before the writer is set up.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    std::string letterhead;
    // Builds the additional column definitions RZEILE1 to RZEILE10, each with a leading comma so
    // that the text can follow other columns.
    for (int line = 1; line <= 10; ++line)
      letterhead += ", RZEILE" + std::to_string(line) + " varchar(80)";
    createClientTable({1}, letterhead);
    exec("update mandant set RZEILE1='Muster GmbH', RZEILE3='Hauptstraße 1' where Mandant_Id='1'");
    exec(
        "create table wahl (Mandant_Id varchar(10) not null, Touched char(1), User_Id "
        "varchar(20), ListRec int, NR int not null, WERT varchar(20), primary key (Mandant_Id, NR))");
    // Client 1 gets two values differing only in case, a plain one and one full of special
    // characters; the row of client 2 must not show up in client 1's list.
    exec("insert into wahl (Mandant_Id, NR, WERT) values ('1',1,'ab'), ('1',2,'AB'), "
         "('1',3,'x'), ('1',4,'<b>&\"ä'), ('2',5,'ab2')");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
    qm_setMand(nullptr, "1");
    html_test::setUpWriter();
  }
};

TEST_F(HtmlDatabase, FooterCarriesTheClientsLetterheadLines) {
  const std::string page = captured([] {
    qmHtm_Init("p", "", "", "", "t", "footer", "", "", "", "", 0, 0, nullptr);
    qmHtm_End();
  });
  EXPECT_TRUE(talvo_test::contains(
      page, "<font size=-2><b>Muster GmbH\n<br>Hauptstraße 1\n<br></font></font></font>"))
      << page;
}

TEST_F(HtmlDatabase, QueryChoiceListMarksEqualValuesInAnyCaseAndEscapes) {
  const int table = dbnr_noinfo("wahl");
  ASSERT_GT(table, 0);
  const int column = talvo_test::columnIndex(table, "WERT");
  ASSERT_GE(column, 0);
  const std::string list = captured([table, column] {
    // The query names no client, yet only client 1's rows are expected. The preset "aB" equals
    // neither spelling exactly, but both "ab" and "AB" must come out selected.
    qmHtm_FormTableOptions("Wahl", "w", static_cast<short>(table), static_cast<short>(column),
                           "select * from wahl order by NR", "aB");
  });
  EXPECT_TRUE(talvo_test::contains(list, "<select name=\"w\" size=1>")) << list;
  EXPECT_TRUE(talvo_test::contains(list, "<option selected value=\"ab\">ab</option>\n")) << list;
  EXPECT_TRUE(talvo_test::contains(list, "<option selected value=\"AB\">AB</option>\n")) << list;
  EXPECT_TRUE(talvo_test::contains(list, "<option value=\"x\">x</option>\n")) << list;
  // The value attribute keeps ä as it is, while the visible text turns it into an entity; markup
  // characters are escaped in both.
  EXPECT_TRUE(talvo_test::contains(
      list, "<option value=\"&lt;b&gt;&amp;&quot;ä\">&lt;b&gt;&amp;&quot;&auml;</option>\n"))
      << list;
  EXPECT_FALSE(talvo_test::contains(list, "ab2")) << "another client's row";
  EXPECT_EQ(talvo_test::occurrences(list, "<option"), 4u) << list;

  // A query on a table that does not exist must still give a complete, empty select element, so
  // the surrounding form stays well formed.
  const std::string failed = captured([table, column] {
    qmHtm_FormTableOptions("Wahl", "w", static_cast<short>(table), static_cast<short>(column),
                           "select * from gibtsnicht", "");
  });
  EXPECT_EQ(talvo_test::occurrences(failed, "<option"), 0u);
  EXPECT_TRUE(talvo_test::contains(failed, "<select name=\"w\" size=1></select>"));
}

}  // namespace
