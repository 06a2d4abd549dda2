// The restructuring step of 2006-01-15 against the real server, on a
// database of the layout before it (legacy_schema_20060114.sql): columns,
// drops, keys, the user and list-record columns of every table; a second
// run ends as the first; a refused key stops the upgrade before the marker
// moves; missing anchors and a country table without MISC.
#include "talvo_test_database.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_system.h"

#include <mysql.h>
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace talvo_test {
namespace {

// Builds a database in the old layout from an SQL script, runs the upgrade on it, and compares
// what the server then reports about columns, keys and rows. Two tests call
// qmSql_UpgradeStep20060115 directly to look at that one step. The other two go through
// _UpdateTableFields, which also moves the date marker in the system table and needs its answers
// queued beforehand. Results are read through admin_, while the upgrade works on mysql.
class UpgradeRestructuringTest : public DatabaseTest {
 protected:
  // The old tables can only be loaded once the base class has made the database. Answers are
  // cleared first, so that each test finds only those it queues itself.
  void SetUp() override {
    DatabaseTest::SetUp();
    qm_ClearAnswers();
    useTestServerSettings();
    qm_CreateTableDefinitions(nullptr, 0, 0);
    const std::string script =
        readFile(std::string(TALVO_SOURCE_DIR) + "/tests/database/legacy_schema_20060114.sql");
    // The script is cut at each semicolon that ends a line; one inside a line does not split. The
    // last statement needs a line break after its semicolon too, or it is not run.
    std::size_t start = 0;
    for (std::size_t end; (end = script.find(";\n", start)) != std::string::npos;
         start = end + 2) {
      // The semicolon is left out, and the loop below strips leading comment lines one at a time:
      // "-- a", "-- b", "create table t (x int)" leaves just the create statement.
      std::string statement = script.substr(start, end - start);
      while (statement.rfind("--", 0) == 0) statement.erase(0, statement.find('\n') + 1);
      ASSERT_TRUE(exec(statement)) << statement;
    }
  }
  std::string one(const std::string& query) {
    const std::vector<std::string> found = rows(admin_, query);
    return found.empty() ? "<none>" : found.front();
  }
  // Names come in table order, which the checks on neighbouring columns depend on.
  std::vector<std::string> columns(const std::string& table) {
    return rows(admin_, "select COLUMN_NAME from information_schema.COLUMNS where "
                        "TABLE_SCHEMA=database() and TABLE_NAME='" + table +
                            "' order by ORDINAL_POSITION");
  }
  std::vector<std::string> tables() {
    return rows(admin_, "select TABLE_NAME from information_schema.TABLES where "
                        "TABLE_SCHEMA=database() order by TABLE_NAME");
  }
  // The server's own create statement covers types, defaults, keys and column order at once, so
  // comparing two of these maps shows any difference in layout.
  std::map<std::string, std::string> createStatements() {
    std::map<std::string, std::string> found;
    for (const std::string& table : tables()) {
      const std::vector<std::string> row = rows(admin_, "show create table `" + table + "`");
      found[table] = row.empty() ? "" : row.front();
    }
    return found;
  }
  // The date up to which the database counts as upgraded.
  std::string marker() { return one("select LAST_UPDATE from `system` where TYPE='TableUpdate'"); }
};

// The column names of a table's current definition, after the common four.
std::vector<std::string> currentColumns(const char* table) {
  // The four common columns are put in front because the parsed definition supplies only those
  // after them. A table that is not found gives just these four.
  std::vector<std::string> names = {"Mandant_Id", "Touched", "User_id", "listrec"};
  for (const SchemaTable& entry : qmSql_SchemaTables()) {
    if (std::string(entry.name) != table) continue;
    // Each column starts its part with its quoted name and a blank.
    const std::string definition = entry.definition;
    // Walks the definition part by part. For "`NAME` varchar(80), `MISC` decimal(10,2), primary
    // key (`NAME`)" it finds NAME and MISC: the key part does not start with a quote, and the
    // comma in (10,2) does not split because no blank follows it.
    for (std::size_t at = 0; at < definition.size();) {
      if (definition[at] == '`') {
        const std::size_t end = definition.find('`', at + 1);
        if (end + 1 < definition.size() && definition[end + 1] == ' ')
          names.push_back(definition.substr(at + 1, end - at - 1));
      }
      const std::size_t next = definition.find(", ", at);
      if (next == std::string::npos) break;
      at = next + 2;
    }
  }
  return names;
}

// The list is taken by value, so the caller's names stay as they are. The cast to unsigned char is
// needed because tolower is undefined for negative values other than EOF.
std::vector<std::string> lower(std::vector<std::string> names) {
  for (std::string& name : names)
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return names;
}

// Compares whole names without regard to case, as the tables mix spellings such as Mandant_Id and
// mandant_id.
bool contains(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& entry : list)
    if (strcasecmp(entry.c_str(), name.c_str()) == 0) return true;
  return false;
}

TEST_F(UpgradeRestructuringTest, OldestLayoutIsRestructuredAndASecondRunEndsAlike) {
  std::string failure;
  ASSERT_TRUE(qmSql_UpgradeStep20060115(nullptr, mysql, &failure)) << failure;

  const std::vector<std::string> order = columns("orderhea");
  // These 27 columns must stand directly behind FOOTNOTE and in this order, not merely exist.
  const std::vector<std::string> group34 = {
      "TAGE_NETTO", "SKONTO", "SKONTO_TAGE", "SKONTO2", "SKONTO2_TAGE", "MEMO", "GELIEFERTAM",
      "LIEFTANFANG", "LIEFTENDE", "LIEFERZEIT", "LIEFERBEDG", "ZAHLNGBEDG", "BINDEFRIST",
      "ADR_ANREDE", "ADR_TITEL", "ADR_NAME", "ADR_ZUSATZ1", "ADR_ZUSATZ2", "ADR_ZUSATZ3",
      "ADR_STRASSE", "ADR_LAND", "ADR_PLZ", "ADR_ORT", "VORG_OTYP", "VORG_ONUM", "VORG_ODAT",
      "VORG_ORNR"};
  std::size_t at = 0;
  while (at < order.size() && order[at] != "FOOTNOTE") ++at;
  // Guards the range taken below, whose last index is at + 27. It also fails when FOOTNOTE is
  // missing, since at then equals the size.
  ASSERT_LT(at + group34.size(), order.size());
  EXPECT_EQ(std::vector<std::string>(order.begin() + at + 1,
                                     order.begin() + at + 1 + group34.size()),
            group34);
  for (const char* gone : {"REF1", "REF2", "TOTAL_MWST", "MWST_SATZ", "TOTAL_MWST2",
                           "MWST2_SATZ", "MWST_NR", "MWST2_NR", "TOTAL_BRUTTO1", "TOTAL_BRUTTO2"})
    EXPECT_FALSE(contains(order, gone)) << gone;

  const std::vector<std::string> client = columns("mandant");
  for (const char* kept : {"SACHK_VON_KONTO", "SACHK_BIS_KONTO", "DEBITOR_VON_KONTO",
                           "DEBITOR_BIS_KONTO", "KREDITOR_VON_KONTO", "KREDITOR_BIS_KONTO"})
    EXPECT_TRUE(contains(client, kept)) << kept;
  for (const char* gone : {"DEBITOR", "KREDITOR", "DEBITORSAMMELKONTO", "KREDITORSAMMELKONTO",
                           "AFA_KONTO", "DURCHLP_KONTO", "FORDKTO_EU", "SVSKONTO_APD",
                           "ERLOESK_EU", "AUFWANDK_APD", "EGK2", "BANK_NAME"})
    EXPECT_FALSE(contains(client, gone)) << gone;

  // The quotes around EUR belong to the expected text: MariaDB reports a text default as a quoted
  // literal. If the column had no default, concat would give null and the check would fail.
  EXPECT_EQ(one("select concat(COLUMN_TYPE, ' ', IS_NULLABLE, ' ', COLUMN_DEFAULT) from "
                "information_schema.COLUMNS where TABLE_SCHEMA=database() and "
                "TABLE_NAME='adressen' and COLUMN_NAME='WAEHRUNG'"),
            "varchar(8) NO 'EUR'");
  EXPECT_FALSE(contains(columns("adressen"), "UST_IDENT_NR"));
  // Both sides are put in lower case, so only the names and their order count.
  EXPECT_EQ(lower(columns("land")), lower(currentColumns("land")));
  // The rows of land have to survive the change of its columns; the test with MISC dropped shows
  // the opposite case.
  EXPECT_EQ(rows(admin_, "select KUERZEL, NAME, MISC from land order by KUERZEL"),
            (std::vector<std::string>{"A|Österreich|60.00", "D|Deutschland|50.00"}));
  EXPECT_FALSE(contains(tables(), "orderdtlsammler"));
  // group_concat ordered by SEQ_IN_INDEX gives the columns in key order, so a key with the right
  // columns in the wrong order fails too.
  EXPECT_EQ(one("select group_concat(lower(COLUMN_NAME) order by SEQ_IN_INDEX) from "
                "information_schema.STATISTICS where TABLE_SCHEMA=database() and "
                "TABLE_NAME='belegdtl' and INDEX_NAME='PRIMARY'"),
            "mandant_id,status,erfnr,lfd_nr,listrec");
  // LFD_NR is 0 in both rows; listrec numbers them 1 and 2, and it is the last column of the new
  // key.
  EXPECT_EQ(rows(admin_, "select KONTO, LFD_NR, listrec from belegdtl order by listrec"),
            (std::vector<std::string>{"1200|0|1", "8400|0|2"}));
  // The condition NON_UNIQUE=0 makes the check fail if recnum exists only as an ordinary index.
  EXPECT_EQ(one("select group_concat(lower(COLUMN_NAME) order by SEQ_IN_INDEX) from "
                "information_schema.STATISTICS where TABLE_SCHEMA=database() and "
                "TABLE_NAME='kontobew' and INDEX_NAME='recnum' and NON_UNIQUE=0"),
            "mandant_id,recnum");
  // Holds for every table in the database: User_id directly behind touched, then listrec. The
  // assertion before the reads also catches a table that has no touched column.
  for (const std::string& table : tables()) {
    const std::vector<std::string> names = columns(table);
    std::size_t touched = 0;
    while (touched < names.size() && strcasecmp(names[touched].c_str(), "touched") != 0)
      ++touched;
    ASSERT_LT(touched + 2, names.size()) << table;
    EXPECT_EQ(names[touched + 1], "User_id") << table;
    EXPECT_STRCASEEQ(names[touched + 2].c_str(), "listrec") << table;
  }
  EXPECT_EQ(one("select concat(COLUMN_TYPE, ' ', IS_NULLABLE) from information_schema.COLUMNS "
                "where TABLE_SCHEMA=database() and TABLE_NAME='land' and "
                "COLUMN_NAME='User_id'"),
            "char(4) YES");
  // The step changes the layout, but the existing rows must come through with their umlauts
  // intact.
  EXPECT_EQ(rows(admin_, "select SUCHBEGRIFF, NAME, ORT from adressen order by KUNDENNUMMER"),
            (std::vector<std::string>{"MUELLER|Müller|Köln", "SCHMIDT|Schmidt|Bonn"}));
  EXPECT_EQ(one("select concat(ORDER_NUMBER, ' ', CUSTOMER_NUMBER) from orderhea"),
            "4711 MUELLER");

  // Second run: group 11 finds no anchor and adds at the end (23 and 25
  // follow it), group 26 drops them again; every table ends as before.
  const std::map<std::string, std::string> first = createStatements();
  // Trace and recording start anew here, so that the checks below see the second run alone.
  markTrace();
  recordStatements();
  ASSERT_TRUE(qmSql_UpgradeStep20060115(nullptr, mysql, &failure)) << failure;
  EXPECT_EQ(createStatements(), first);
  const std::string trace = traced();
  EXPECT_NE(trace.find("mandant: AFA_KONTO am Tabellenende angefügt, EGK2 fehlt"),
            std::string::npos);
  // An equal end state is not enough: the second run must also leave out work already done. It may
  // not define User_id or listrec again, nor send any statement that touches a primary key.
  for (const std::string& statement : recordedStatements()) {
    EXPECT_EQ(statement.find("`User_id` char(4)"), std::string::npos) << statement;
    EXPECT_EQ(statement.find("`listrec` integer(12)"), std::string::npos) << statement;
    EXPECT_EQ(statement.find("primary key"), std::string::npos) << statement;
  }
}

TEST_F(UpgradeRestructuringTest, RunnerUpgradesToTheProgramDateAndRestoresDroppedTables) {
  // The run takes its answers from this queue, in this order, so they must be there before it
  // starts.
  for (int answer : {-1, -1, 0}) qm_QueueAnswer(answer);
  ASSERT_TRUE(_UpdateTableFields(nullptr, mysql));
  EXPECT_EQ(marker(), kSchemaDate);
  // The step of 2006-01-15 drops this table, as the first test shows, yet after the whole upgrade
  // it has to be there again with its full key.
  EXPECT_TRUE(contains(tables(), "orderdtlsammler"));
  EXPECT_EQ(one("select group_concat(lower(COLUMN_NAME) order by SEQ_IN_INDEX) from "
                "information_schema.STATISTICS where TABLE_SCHEMA=database() and "
                "TABLE_NAME='orderdtlsammler' and INDEX_NAME='PRIMARY'"),
            "mandant_id,order_number,bauabschnitt,layernr,postyp,artikelnummer,arttyp,lfd_nr,"
            "listrec");
  EXPECT_EQ(one("select count(*) from information_schema.COLUMNS where TABLE_SCHEMA=database() "
                "and TABLE_NAME='orderhea' and COLUMN_NAME in ('HEADER_COLOR','FOOTER_COLOR')"),
            "2");
}

TEST_F(UpgradeRestructuringTest, RefusedUniqueKeyStopsTheUpgradeAndKeepsTheMarker) {
  // RECNUM 2 is meant to collide with a row already in the table, so the server refuses the unique
  // key on client and RECNUM.
  exec("insert into kontobew (STATUS, ERFNR, KONTO, JAHRGANG, RECNUM) "
       "values ('1', 8, 1300, '2005', 2)");
  for (int answer : {-1, -1, 0}) qm_QueueAnswer(answer);
  markTrace();
  EXPECT_FALSE(_UpdateTableFields(nullptr, mysql));
  // The marker keeps the old date because the step did not finish. With the new date, the next
  // start would pass over the step and the key would stay missing.
  EXPECT_EQ(marker(), "2006-01-14");
  const std::string trace = traced();
  // The trace must name the step, the group with its statement, and the server's own message,
  // which together show which rows have to be mended.
  EXPECT_NE(trace.find("Stufe 2006-01-15"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Gruppe 51: alter table `kontobew` add unique `recnum`"),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("Duplicate entry"), std::string::npos) << trace;

  // Mended by hand, the next start runs the step again from its start.
  exec("delete from kontobew where KONTO=1300");
  // The second run needs a set of answers of its own.
  for (int answer : {-1, -1, 0}) qm_QueueAnswer(answer);
  ASSERT_TRUE(_UpdateTableFields(nullptr, mysql));
  EXPECT_EQ(marker(), kSchemaDate);
}

TEST_F(UpgradeRestructuringTest, MissingAnchorAddsAtTheEndAndCountryTablesAreMadeAnew) {
  // VOST50 is the anchor that VERTRETER is placed behind. Without it the step must go on, add the
  // column at the end of the table and say so in the trace.
  exec("alter table adressen drop VOST50");
  exec("alter table land drop MISC");
  markTrace();
  std::string failure;
  ASSERT_TRUE(qmSql_UpgradeStep20060115(nullptr, mysql, &failure)) << failure;
  EXPECT_NE(traced().find("adressen: VERTRETER am Tabellenende angefügt, VOST50 fehlt"),
            std::string::npos);
  const std::vector<std::string> names = columns("adressen");
  std::size_t at = 0;
  while (at < names.size() && names[at] != "VERTRETER") ++at;
  // Makes sure that VERTRETER was found and has a neighbour before names[at + 1] is read.
  ASSERT_LT(at + 1, names.size());
  EXPECT_EQ(names[at + 1], "TOUR") << "the group goes on behind its first column";
  EXPECT_EQ(lower(columns("land")), lower(currentColumns("land")));
  // Without MISC, land is made anew and ends up empty, unlike in the first test, where its two
  // rows are kept.
  EXPECT_EQ(one("select count(*) from land"), "0");
  EXPECT_TRUE(contains(tables(), "landdtl"));
}

}  // namespace
}  // namespace talvo_test
