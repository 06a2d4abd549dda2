// The dated upgrade of an older database against the real server: a
// database of marker "2006-06-24" with latin1 tables (one MyISAM) runs only
// the later steps, its texts become UTF-8 through a real dump and reload,
// its tables InnoDB; a failing dump stops at the step before.
#include "talvo_test_database.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"

#include <mysql.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace talvo_test {
namespace {

// Turns a fresh schema into one of marker "2006-06-24".
const char* const kOlderDatabase[] = {
    "set session sql_mode=''",
    "alter table orderdtl drop GAEB_NUMMER, drop GNR, drop TNR, drop PNR, drop LOSNR, drop LNR",
    "alter table adressen convert to character set latin1, modify LOGIN_PASSWD varchar(20)",
    "alter table waehrung convert to character set latin1",
    "alter table kg276 convert to character set latin1, engine=MyISAM",
    "insert into adressen (mandant_id, SUCHBEGRIFF, KUNDENNUMMER, KONTENNUMMER, NAME, ORT) "
    "values (1, 'MUELLER', 1, 1, 'Müller', 'Europa'), (1, 'QUOTE', 2, 2, 'a\"b', '')",
    "insert into waehrung (mandant_id, WAEHRUNG, SYMBOL, KENNUNG) values (1, 'EUR', "
    "_latin1 x'A4', 'Euro')",
    "insert into kg276 (mandant_id, NUMMER, NAME) values (1, 100, 'Grundstück')",
    "insert into `system` (TYPE, LAST_UPDATE) values ('TableUpdate', '2006-06-24')",
};

// Each test starts from the aged schema. The upgrade works through `mysql`, and the results are
// read back through `admin_`.
class SchemaUpgradeTest : public DatabaseTest {
 protected:
  // The table definitions come before the statements that age the schema. The answer queue is
  // emptied first, so no leftover answer gets ahead of the three queued here.
  void SetUp() override {
    DatabaseTest::SetUp();
    qm_ClearAnswers();
    useTestServerSettings();
    qm_CreateTableDefinitions(nullptr, 0, 0);
    for (const char* statement : kOlderDatabase) exec(statement);
    for (int answer : {-1, -1, 0}) qm_QueueAnswer(answer);
  }
  std::string one(const std::string& query) {
    const std::vector<std::string> found = rows(admin_, query);
    return found.empty() ? "<none>" : found.front();
  }
  std::string marker() { return one("select LAST_UPDATE from `system` where TYPE='TableUpdate'"); }
};

TEST_F(SchemaUpgradeTest, LaterStepsRunTextsBecomeUtf8AndTablesInnoDB) {
  recordStatements();
  ASSERT_TRUE(_UpdateTableFields(nullptr, mysql));
  ASSERT_TRUE(qmSql_ConvertTablesToInnoDB(nullptr, mysql));
  EXPECT_EQ(marker(), kSchemaDate);
  // rfind(text, 0) returns 0 only when the statement begins with that text, so a table name
  // further inside a statement does not count.
  for (const std::string& statement : recordedStatements()) {
    EXPECT_NE(statement.rfind("alter table `provisio`", 0), 0u) << "step 2006-06-24 ran again";
    EXPECT_NE(statement.rfind("alter table `rechbuch`", 0), 0u) << "step 2006-06-24 ran again";
  }
  EXPECT_EQ(one("select count(*) from information_schema.COLUMNS where TABLE_SCHEMA=database() "
                "and TABLE_NAME='orderdtl' and COLUMN_NAME in "
                "('GAEB_NUMMER','GNR','TNR','PNR','LOSNR','LNR')"),
            "6");
  // The umlaut, the quote character and the empty ORT must all survive the dump and reload.
  EXPECT_EQ(rows(admin_, "select NAME, ORT from adressen order by SUCHBEGRIFF"),
            (std::vector<std::string>{"Müller|Europa", "a\"b|"}));
  // Byte A4 was stored as latin1, where it means "¤". Expecting "€" shows that the upgrade does
  // more than a plain latin1 to UTF-8 conversion, which would keep "¤".
  EXPECT_EQ(one("select SYMBOL, KENNUNG from waehrung"), "€|Euro");
  EXPECT_EQ(one("select CHARACTER_MAXIMUM_LENGTH from information_schema.COLUMNS where "
                "TABLE_SCHEMA=database() and TABLE_NAME='adressen' and "
                "COLUMN_NAME='LOGIN_PASSWD'"),
            "128");
  EXPECT_EQ(one("select NAME from kg276"), "Grundstück");
  EXPECT_EQ(one("select count(*) from information_schema.TABLES where TABLE_SCHEMA=database() "
                "and ENGINE<>'InnoDB'"),
            "0");
  EXPECT_EQ(one("select count(*) from information_schema.TABLES where TABLE_SCHEMA=database() "
                "and TABLE_COLLATION like 'latin1%'"),
            "0");
  // Counts leftover .sql and .cnf files. The iterator throws if the directory does not exist, so
  // the upgrade must leave tmp itself in place.
  std::size_t left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(homeDir() + "/.Talvo/tmp"))
    left += entry.path().extension() == ".sql" || entry.path().extension() == ".cnf";
  EXPECT_EQ(left, 0u);
}

TEST_F(SchemaUpgradeTest, FailingDumpStopsBeforeTheConversionAndResumesThere) {
  const std::string bin = homeDir() + "/bin";
  std::filesystem::create_directories(bin);
  writeFile(bin + "/mysqldump", "#!/bin/sh\nexit 2\n");
  // Without the execute bit the PATH search would pass over this script and find the real
  // mysqldump.
  chmod((bin + "/mysqldump").c_str(), 0755);
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string path = std::getenv("PATH");
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  EXPECT_FALSE(_UpdateTableFields(nullptr, mysql));
  // The marker names the last step completed, which is where the second run picks up.
  EXPECT_EQ(marker(), "2006-09-15");
  EXPECT_EQ(one("select SYMBOL from waehrung"), "¤") << "nothing converted";

  // Puts the real mysqldump back in reach. The checks since the change are EXPECTs because a
  // failing ASSERT would leave the test before this line, with the failing script still first in
  // PATH.
  setenv("PATH", path.c_str(), 1);
  for (int answer : {-1, -1, 0}) qm_QueueAnswer(answer);
  ASSERT_TRUE(_UpdateTableFields(nullptr, mysql));
  EXPECT_EQ(marker(), kSchemaDate);
  EXPECT_EQ(one("select SYMBOL from waehrung"), "€");
}

}  // namespace
}  // namespace talvo_test
