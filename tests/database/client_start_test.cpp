// Start-up of the office database against the real server: a new client
// with its default rows and chart data, the client choice among several,
// the dated upgrade's decisions and the connection's access set-up.
#include "talvo_test_database.h"
#include "program_hooks.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_probes.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <mysql.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace talvo_test {
namespace {

class ClientStartTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    qm_ClearAnswers();
    qm_CreateTableDefinitions(nullptr, 0, 0);
    ASSERT_TRUE(InitializeMySql(mysql, db));
  }
  // The row count of every table of the schema, as one text.
  std::string allRows() {
    std::string counts;
    for (const SchemaTable& table : qmSql_SchemaTables())
      counts += std::string(table.name) + "=" +
                one(std::string("select count(*) from `") + table.name + "`") + " ";
    return counts;
  }
  std::string one(const std::string& query) {
    const std::vector<std::string> found = rows(admin_, query);
    return found.empty() ? "<none>" : found.front();
  }
  // Creates client 1 with the chart the dialog's queued answer picks.
  void createFirstClient(int chartAnswer) {
    qm_QueueAnswer(chartAnswer);
    qm_ChooseMandant(nullptr, nullptr, 0);
  }
};

TEST_F(ClientStartTest, NewClientWithSkr03GetsRangesDefaultRowsAndChartData) {
  createFirstClient(-1);
  EXPECT_EQ(one("select KONTENRAHMEN, SACHK_BIS_KONTO, DEBITOR_VON_KONTO from mandant"),
            "SKR_03|9999|10000");
  EXPECT_STREQ(qm_gMandS(), "1");
  const struct {
    const char* table;
    const char* rows;
  } kCounts[] = {{"anrede", "8"},    {"ordertyp", "17"}, {"zp_prozente", "39"},
                 {"layerdtl", "45"}, {"steuer", "20"},   {"varvorg", "450"},
                 {"land", "165"},    {"kg276", "9"},     {"waehrung", "9"}};
  for (const auto& count : kCounts)
    EXPECT_EQ(one(std::string("select count(*) from ") + count.table + " where mandant_id=1"),
              count.rows)
        << count.table;
  EXPECT_EQ(rows(admin_, "select KONTENNUMMER from adressen where KONTENNUMMER in "
                         "(10000,70000,70001,79000) order by 1"),
            (std::vector<std::string>{"10000", "70000", "70001", "79000"}));
  EXPECT_EQ(one("select LAST_UPDATE from `system` where TYPE='TableUpdate'"), "<none>")
      << "the start-up chain writes the schema marker, not the client choice";
  EXPECT_EQ(one("select count(*) from `system` where TYPE='MandantUpdate_1'"), "1");
  EXPECT_EQ(one("select count(*) from `system` where TYPE='MandantKonten_1'"), "1");
  EXPECT_EQ(one("select FORDKTO from land where KUERZEL='A'"), "1400");
  const long creditor = std::atol(one("select KONTENNUMMER from adressen where "
                                      "SUCHBEGRIFF='SK.A'").c_str());
  EXPECT_GE(creditor, 79001);
  EXPECT_LE(creditor, 79165);
  EXPECT_EQ(one("select SYMBOL from waehrung where WAEHRUNG='EUR'"), "€");
  EXPECT_EQ(one("select EU from land where KUERZEL='N'"), "0");
  EXPECT_EQ(one("select NAME from land where KUERZEL='D'"), "Deutschland");
  EXPECT_EQ(one("select ASATZ from steuer where CODE='02'"), "6.500");

  const std::string before = allRows();
  qm_CreateDefaultValues4Tables(nullptr, nullptr, 0);
  EXPECT_EQ(allRows(), before);
}

TEST_F(ClientStartTest, ClientNumberAndNameAccessors) {
  createFirstClient(-1);
  const int table = dbnr_noinfo("mandant");
  qm_valcpy(db, table, columnIndex(table, "MANDANTEN_NR"), "12");
  EXPECT_STREQ(qm_gMand(), "\"12\"");
  EXPECT_STREQ(qm_gMandS(), "12");
  EXPECT_STREQ(qm_M_KBis(), "99999");
  qm_valcpy(db, table, columnIndex(table, "ANSCHRIFT_NAME"), "");
  EXPECT_STREQ(qm_M_Name(), getProgrammName());
  qm_valcpy(db, table, columnIndex(table, "ANSCHRIFT_NAME"), "Planungsbüro");
  EXPECT_STREQ(qm_M_Name(), "Planungsbüro");
}

TEST_F(ClientStartTest, ChartsDifferInRangesAccountsAndCreditors) {
  createFirstClient(2);  // SKR_04
  EXPECT_EQ(one("select SACHK_VON_KONTO, SACHK_BIS_KONTO, DEBITOR_VON_KONTO, "
                "DEBITOR_BIS_KONTO, KREDITOR_VON_KONTO, KREDITOR_BIS_KONTO from mandant"),
            "0|9999|10000|69999|70000|99999");
  EXPECT_EQ(one("select count(*) from afagruppe where AFA_KONTO=6220"), "2");
  EXPECT_EQ(one("select count(*) from versand where KONTO=6740"), "5");
  EXPECT_EQ(one("select count(*) from adressen where TYP<>9 and SUCHBEGRIFF not like 'SK.%'"),
            "7");
}

TEST_F(ClientStartTest, KmuChartNumbersCreditorsFrom790001) {
  createFirstClient(3);
  EXPECT_EQ(one("select SACHK_BIS_KONTO from mandant"), "99999");
  EXPECT_EQ(one("select min(KONTENNUMMER) from adressen where SUCHBEGRIFF like 'SK.%'"),
            "790001");
}

TEST_F(ClientStartTest, CancelledChartDialogEndsTheProgram) {
  EXPECT_EXIT(createFirstClient(0), ::testing::ExitedWithCode(1), "");
}

TEST_F(ClientStartTest, SetsAnUnknownChartAsideWithoutWriting) {
  createFirstClient(-1);
  const int table = dbnr_noinfo("mandant");
  qm_valcpy(db, table, columnIndex(table, "KONTENRAHMEN"), "SKR_99");
  const std::string before = one("select count(*) from steuer");
  qm_CreateDefaultValues4SKR(nullptr, nullptr, 0);
  EXPECT_FALSE(qm_DefineMandantKonten(nullptr, nullptr, 0));
  EXPECT_EQ(one("select count(*) from steuer"), before);
}

TEST_F(ClientStartTest, ClientOneAndTheRangeMigrationAreSavedRows) {
  // User_Id holds four characters.
  const std::string user = std::string(qm_Username()).substr(0, 4);
  const int inserts = saveHookCalls.beforeSave;
  createFirstClient(-1);
  EXPECT_EQ(one("select Touched, User_Id from mandant where MANDANTEN_NR=1"), "1|" + user);
  EXPECT_EQ(one("select count(*) from adressen where SUCHBEGRIFF like 'SK.%' and Touched=1 and "
                "User_Id='" + user + "'"),
            "165");
  EXPECT_EQ(saveHookCalls.beforeSave, inserts + 1 + 165)
      << "the save hook saw the new client and each country's cheque creditor";

  // A single client without range marker: its ranges are saved once as a row.
  exec("update mandant set KONTENRAHMEN='SKR_KMU', Touched=0, User_Id='jem'");
  exec("delete from `system` where TYPE='MandantKonten_1'");
  const int updates = saveHookCalls.beforeUpdate;
  qm_ChooseMandant(nullptr, nullptr, 0);
  EXPECT_EQ(one("select SACHK_BIS_KONTO, KREDITOR_VON_KONTO, Touched, User_Id from mandant"),
            "99999|700000|1|" + user);
  EXPECT_EQ(saveHookCalls.beforeUpdate, updates + 1);
  EXPECT_EQ(one("select LAST_UPDATE from `system` where TYPE='MandantKonten_1'"), "2005-10-21");
  EXPECT_STREQ(qm_M_KVon(), "700000");
}

TEST_F(ClientStartTest, DefaultRowSetSkipsExistingRowsAndStopsAtAnotherError) {
  createFirstClient(-1);
  recordStatements();
  DefaultRowSet set{"anrede", {"NAME"}, {{"Herr"}, {"Neu"}}};
  EXPECT_TRUE(qmSql_setFieldValues(nullptr, nullptr, set));
  EXPECT_EQ(recordedStatements().size(), set.rows.size() + 5u)
      << "one insert per row plus autocommit, lock, commit, unlock and autocommit";
  EXPECT_EQ(one("select count(*) from anrede where NAME='Neu'"), "1");
  DefaultRowSet broken{"anrede", {"NICHTDA"}, {{"x"}, {"y"}}};
  EXPECT_FALSE(qmSql_setFieldValues(nullptr, nullptr, broken));
}

TEST_F(ClientStartTest, DataFileLineWithWrongFieldCountIsSkippedAndTraced) {
  const std::string share = std::string(std::getenv("QM_SHARE")) + "/office";
  std::filesystem::create_directories(share);
  std::ofstream(share + "/kg276.tsv") << "NUMMER\tNAME\n100\tGrundstück\n200\n300\tBau\n";
  std::snprintf(talvosys.directory[SYSDIR_SHARE], sizeof talvosys.directory[SYSDIR_SHARE], "%s",
                std::getenv("QM_SHARE"));
  markTrace();
  const DefaultRowSet set = qmSql_ReadOfficeData("kg276.tsv", "kg276");
  ASSERT_EQ(set.rows.size(), 2u);
  EXPECT_EQ(set.rows[1][1], "Bau");
  EXPECT_NE(traced().find("kg276.tsv, Zeile 3"), std::string::npos) << traced();
}

TEST_F(ClientStartTest, UpgradeMarksAnEmptyDatabaseAndRefusesANewerOne) {
  EXPECT_TRUE(_UpdateTableFields(nullptr, mysql));
  EXPECT_EQ(one("select LAST_UPDATE from `system` where TYPE='TableUpdate'"), kSchemaDate);
  EXPECT_TRUE(_UpdateTableFields(nullptr, mysql));
  exec("update `system` set LAST_UPDATE='2006-10-02' where TYPE='TableUpdate'");
  markTrace();
  const ChildResult child = runInChild([] { _UpdateTableFields(nullptr, mysql); });
  EXPECT_TRUE(child.exited && child.status == 9);
  EXPECT_NE(traced().find("Die Datenbank 2006-10-02, auf die Sie zugreifen, ist neuer als Ihr "
                           "Programm 2006-10-01."),
            std::string::npos)
      << traced();
  EXPECT_EQ(one("select LAST_UPDATE from `system` where TYPE='TableUpdate'"), "2006-10-02");
}

TEST_F(ClientStartTest, UpgradeRefusedByTheUserEndsAndLeavesTheMarker) {
  _setControlNumber("2006-06-24", "TableUpdate", mysql);
  markTrace();
  // The questions are asked in the child: its queue holds their answers.
  const ChildResult child = runInChild([] {
    qm_QueueAnswer(-1);
    qm_QueueAnswer(0);
    _UpdateTableFields(nullptr, mysql);
  });
  EXPECT_TRUE(child.exited && child.status == 9);
  EXPECT_NE(traced().find("Sie wollen Ihren Datenbestand 2006-06-24 nicht aktualisieren."),
            std::string::npos)
      << traced();
  EXPECT_EQ(one("select LAST_UPDATE from `system` where TYPE='TableUpdate'"), "2006-06-24");
}

TEST_F(ClientStartTest, UpgradeFromBeforeTheRestructuringRunsEveryStepOnACurrentLayout) {
  // The dump and reload of the UTF-8 step reach the test server.
  useTestServerSettings();
  _setControlNumber("2005-12-01", "TableUpdate", mysql);
  exec("set session sql_mode=''");
  exec("insert into zvorsch (mandant_id) values (1)");
  for (int answer : {-1, -1, 0, -1}) qm_QueueAnswer(answer);
  EXPECT_TRUE(_UpdateTableFields(nullptr, mysql));
  EXPECT_EQ(one("select LAST_UPDATE from `system` where TYPE='TableUpdate'"), kSchemaDate);
  EXPECT_EQ(one("select count(*) from zvorsch"), "0") << "dropped and made anew";
  EXPECT_EQ(one("select count(*) from information_schema.TABLES where TABLE_SCHEMA=database() "
                "and TABLE_NAME in ('op','opust','orderdtlsammler')"),
            "3");
}

// The start-up on a server of the test's own, restarted, killed or stopped
// while default rows are written.
class ClientStartOnOwnServer : public ClientStartTest {
 protected:
  ClientStartOnOwnServer() { useOwnServer(server_); }

  // What the information windows told since the mark: their traced
  // titles, headings and texts.
  std::vector<std::string> windowsShown() const {
    std::vector<std::string> shown;
    const std::string trace = traced();
    for (std::size_t at = trace.find(kWindow); at != std::string::npos;
         at = trace.find(kWindow, at + 1))
      shown.push_back(trace.substr(at, trace.find("]\n", at) - at));
    return shown;
  }

  static constexpr char kWindow[] = "qmVw_DisplayXmStringInformation: ";
  PrivateServer server_;
};

constexpr char kAnredeUnsaved[] =
    "qmVw_DisplayXmStringInformation: Datenbank: Die Verbindung zur Datenbank ist unterbrochen.: "
    "Die Vorgabewerte der Datenbanktabelle ANREDE wurden nicht gespeichert.";

// A set of three default rows, written while the server is restarted
// before each of its statements in turn (back at once), or stops answering
// (the connection's timeout ends the wait) after it answered the commit.
// The set is stored whole and the writer says so, or nothing of it is
// stored, the writer returns false and the clerk is told which table's
// rows were not stored.
TEST_F(ClientStartOnOwnServer, ADefaultRowSetIsStoredWholeOrToldUnstoredWhereverTheServerIsLost) {
  ASSERT_TRUE(makeClientCurrent("1"));
  const DefaultRowSet set{"anrede", {"NAME"}, {{"Herr"}, {"Frau"}, {"Firma"}}};
  const auto count = [&] { return one("select count(*) from anrede where mandant_id=1"); };
  std::vector<std::string> statements;  // of a run the server answered throughout
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE("restarted before statement " + std::to_string(nth));
    {
      // Reopened here, the connection sends no session settings inside the set.
      RawMode raw;
      ASSERT_TRUE(qmSql_Find("select 1;")) << "the program's connection answers again";
    }
    ASSERT_TRUE(exec("delete from anrede"));
    markTrace();
    bool written = false;
    {
      BeforeStatement restart([](const std::string&) { return true; }, nth,
                              [&] { ASSERT_TRUE(restartOwnServer()); });
      written = qmSql_setFieldValues(nullptr, nullptr, set);
      statements = recordedStatements();
      if (!restart.ran()) break;
      SCOPED_TRACE(recordedStatements()[static_cast<std::size_t>(nth - 1)]);
      if (written) {
        EXPECT_EQ(count(), "3");
        EXPECT_EQ(windowsShown(), std::vector<std::string>{});
      } else {
        EXPECT_EQ(count(), "0");
        const std::vector<std::string> shown = windowsShown();
        ASSERT_EQ(shown.size(), 1u) << traced();
        EXPECT_TRUE(shown.front().starts_with(kAnredeUnsaved)) << shown.front();
      }
    }
  }
  EXPECT_EQ(statements.size(), 8u)
      << "autocommit, lock, three inserts, commit, unlock, autocommit: "
      << ::testing::PrintToString(statements);

  talvosys.QMSQL_TIMEOUT = scaledSeconds(2);  // the wait for the stopped server
  for (const char* end : {"unlock tables;", "set autocommit=1;"}) {
    SCOPED_TRACE(std::string("stopped before ") + end);
    ASSERT_EQ(connect_MySql(), 1);
    ASSERT_TRUE(exec("delete from anrede"));
    markTrace();
    bool committed = false;
    bool written = false;
    {
      BeforeStatement stop(
          [&](const std::string& s) {
            committed = committed || s == "commit;";
            return committed && s == end;
          },
          1, [&] { ASSERT_TRUE(stopProcess(server_.pid())) << "the server did not stop"; });
      written = qmSql_setFieldValues(nullptr, nullptr, set);
      ASSERT_TRUE(stop.ran()) << "nothing was sent after the commit";
    }
    ::kill(server_.pid(), SIGCONT);
    EXPECT_TRUE(written);
    EXPECT_EQ(count(), "3");
    EXPECT_EQ(windowsShown(), std::vector<std::string>{});
  }
}

// The default rows of a client, the server restarted (back at once) or
// killed before the rows of "anrede" go out: the sets after it are written
// while the server answers, the chart data too; one message names the
// tables whose rows were not stored and, where the server stayed away,
// that the country accounts were not defined. Written again, the missing
// rows are added.
TEST_F(ClientStartOnOwnServer, DefaultRowsToldUnstoredOnceAndWrittenAgainAfterALoss) {
  createFirstClient(-1);
  const std::string kept = one("select count(*) from ordertyp");
  const struct {
    bool killed;
    std::string told;  // the window's title, heading and text up to the end of a sentence
    const char* taxCodes;
  } cases[] = {
      {false,
       "Datenbank: Die Verbindung zur Datenbank ist unterbrochen.: Die Vorgabewerte der "
       "Datenbanktabelle ANREDE wurden nicht gespeichert.",
       "20"},
      {true,
       "Datenbank: Die Verbindung zur Datenbank ist unterbrochen.: Die Vorgabewerte der "
       "Datenbanktabellen ANREDE, BAUABSCHNITT, BAUORT, ",
       "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.killed ? "killed" : "restarted");
    ASSERT_EQ(connect_MySql(), 1);
    ASSERT_TRUE(exec("delete from anrede"));
    ASSERT_TRUE(exec("delete from ordertyp"));
    ASSERT_TRUE(exec("delete from steuer"));
    markTrace();
    {
      BeforeStatement lose("insert into `anrede`", 1, [&] {
        if (c.killed) {
          server_.kill();
        } else {
          ASSERT_TRUE(restartOwnServer());
        }
      });
      qm_CreateDefaultValues4Tables(nullptr, nullptr, 0);
      ASSERT_TRUE(lose.ran()) << "no row of anrede was sent";
    }
    const std::vector<std::string> shown = windowsShown();
    ASSERT_EQ(shown.size(), 1u) << traced();
    EXPECT_EQ(shown.front().find(std::string(kWindow) + c.told), 0u) << shown.front();
    EXPECT_EQ(shown.front().find("BLZ, ADRESSEN, STEUER, VARVORG, AFAGRUPPE, VERSAND wurden "
                                 "nicht gespeichert. Die Landeskonten wurden nicht "
                                 "definiert.") != std::string::npos,
              c.killed)
        << shown.front();
    if (c.killed) {
      ASSERT_TRUE(restartOwnServer());
    }
    EXPECT_EQ(one("select count(*) from anrede"), "0");
    EXPECT_EQ(one("select count(*) from ordertyp"), c.killed ? "0" : kept);
    EXPECT_EQ(one("select count(*) from steuer"), c.taxCodes);

    ASSERT_EQ(connect_MySql(), 1);
    markTrace();
    qm_CreateDefaultValues4Tables(nullptr, nullptr, 0);
    EXPECT_EQ(windowsShown(), std::vector<std::string>{});
    EXPECT_EQ(one("select count(*) from anrede"), "8");
    EXPECT_EQ(one("select count(*) from ordertyp"), kept);
    EXPECT_EQ(one("select count(*) from steuer"), "20");
  }
}

// The chart data of a client, the server restarted (back at once) or
// killed before its tax codes go out: the sets after them are written
// while the server answers, the country accounts too; one message names
// the tables whose rows were not stored and, where the server stayed
// away, that the country accounts were not defined. Written again, the
// missing rows are added.
TEST_F(ClientStartOnOwnServer, ChartDataToldUnstoredOnceAndWrittenAgainAfterALoss) {
  createFirstClient(-1);
  const std::string shipping = one("select count(*) from versand");
  const std::string taxCodes = one("select count(*) from steuer");
  ASSERT_NE(taxCodes, "0");
  const std::string lost = std::string(kWindow) +
                           "Datenbank: Die Verbindung zur Datenbank ist unterbrochen.: Die "
                           "Vorgabewerte der Datenbanktabelle";
  const struct {
    bool killed;
    std::string told;  // after "Datenbanktabelle"
    const char* shipping;
  } cases[] = {
      {false, " STEUER wurden nicht gespeichert.", nullptr},
      {true,
       "n STEUER, VARVORG, AFAGRUPPE, VERSAND wurden nicht gespeichert. Die Landeskonten "
       "wurden nicht definiert.",
       "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.killed ? "killed" : "restarted");
    ASSERT_EQ(connect_MySql(), 1);
    for (const char* table : {"steuer", "varvorg", "afagruppe", "versand"})
      ASSERT_TRUE(exec(std::string("delete from ") + table));
    markTrace();
    {
      BeforeStatement lose("insert into `steuer`", 1, [&] {
        if (c.killed) {
          server_.kill();
        } else {
          ASSERT_TRUE(restartOwnServer());
        }
      });
      qm_CreateDefaultValues4SKR(nullptr, nullptr, 0);
      ASSERT_TRUE(lose.ran()) << "no tax code was sent";
    }
    const std::vector<std::string> shown = windowsShown();
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown.front().find(lost + c.told), 0u) << shown.front();
    if (c.killed) {
      ASSERT_TRUE(restartOwnServer());
    }
    EXPECT_EQ(one("select count(*) from steuer"), "0");
    EXPECT_EQ(one("select count(*) from versand"), c.shipping ? c.shipping : shipping);

    ASSERT_EQ(connect_MySql(), 1);
    markTrace();
    qm_CreateDefaultValues4SKR(nullptr, nullptr, 0);
    EXPECT_EQ(windowsShown(), std::vector<std::string>{});
    EXPECT_EQ(one("select count(*) from steuer"), taxCodes);
    EXPECT_EQ(one("select count(*) from versand"), shipping);
  }
}

// Choosing a client writes its default rows that are missing and marks
// its data complete only once every set is stored: a choice whose rows of
// "anrede" met a restarted server tells so and leaves the mark unset; the
// next choice stores them and sets it.
TEST_F(ClientStartOnOwnServer, TheChoiceMarksTheClientCompleteOnlyOnceItsRowsAreStored) {
  createFirstClient(-1);
  const char* const marked = "select count(*) from `system` where TYPE='MandantUpdate_1'";
  ASSERT_EQ(one(marked), "1");
  ASSERT_TRUE(exec("delete from anrede"));
  ASSERT_TRUE(exec("delete from `system` where TYPE='MandantUpdate_1'"));
  ASSERT_EQ(connect_MySql(), 1);
  markTrace();
  {
    BeforeStatement lose("insert into `anrede`", 1, [&] { ASSERT_TRUE(restartOwnServer()); });
    qmSQL_UpdateTableValues(nullptr);
    ASSERT_TRUE(lose.ran()) << "no row of anrede was sent";
  }
  const std::vector<std::string> shown = windowsShown();
  ASSERT_EQ(shown.size(), 1u) << traced();
  EXPECT_TRUE(shown.front().starts_with(kAnredeUnsaved)) << shown.front();
  EXPECT_EQ(one("select count(*) from anrede"), "0");
  EXPECT_EQ(one(marked), "0") << "marked complete without its rows of anrede";

  ASSERT_EQ(connect_MySql(), 1);
  markTrace();
  qmSQL_UpdateTableValues(nullptr);
  EXPECT_EQ(windowsShown(), std::vector<std::string>{});
  EXPECT_EQ(one("select count(*) from anrede"), "8");
  EXPECT_EQ(one(marked), "1");
}

}  // namespace
}  // namespace talvo_test
