// The quantity output on the office schema: quantity files written record
// by record become one order whose positions sum per article and building
// section (VOB deductions kept) also over many records that share their
// locks in batches, area pieces numbered one per record, the
// cubature summed, missing articles made with trade and title 1, a file
// that cannot be read makes no order, a server restarted inside a batch
// loses no stored batch and the user learns which records were not stored
// (or, after a loss at the order's header, what became of the order);
// and the article choice of the measure-by-article commands.
#include "office_test.h"

#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "command_dispatch.h"
#include "quantity_exchange.h"
#include "quantity_records.h"

#include "qm_client.h"
#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct Piece {
  const char* article;
  const char* quantity;
  char mark = ' ';
  const char* unit = "mtr";
  std::uint8_t layer = 2;
};

class QuantityOutput : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfficeTest::SetUp());
    qm_field::fillFixed(talvosys.drawingName, sizeof talvosys.drawingName, "haus1");
    path_ = talvo_test::tempRoot() + "/cad_massen_ausgabe.mas";
  }

  static QuantityRecord record(const Piece& p) {
    QuantityRecord r{};
    r.mark = p.mark;
    r.layer = p.layer;
    qm_field::fillFixed(r.layerName, sizeof r.layerName, "EG");
    qm_field::fillFixed(r.article, sizeof r.article, p.article);
    qm_field::fillFixed(r.quantity, sizeof r.quantity, p.quantity);
    qm_field::fillFixed(r.unit, sizeof r.unit, p.unit);
    qm_field::fillFixed(r.label, sizeof r.label, "Länge");
    qm_field::fillFixed(r.factor, sizeof r.factor, "1");
    return r;
  }

  void writeFile(const std::vector<QuantityRecord>& records) {
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path_;
    for (const QuantityRecord& r : records) {
      std::uint8_t bytes[kQuantityRecordSize];
      ASSERT_TRUE(encodeRecord(r, bytes));
      ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, file), sizeof bytes);
    }
    std::fclose(file);
  }

  void output(short mode, const std::vector<QuantityRecord>& records) {
    ASSERT_NO_FATAL_FAILURE(writeFile(records));
    qmCAD_Export2AVA(nullptr, path_.c_str(), mode);
  }

  void article(const char* number, const char* vob, const char* unit = "mtr") {
    insert(std::string("insert into artikel (ARTIKELNUMMER, ARTIKEL_ART, BEZEICHNUNG, EINHEIT, "
                       "GEWERK, TITEL, VOB, INTERNE_MEMO) values ('") +
           number + "', 'P', 'Artikel " + number + "', '" + unit + "', 3, 2, " + vob +
           ", 'intern')");
  }

  // `count` records, A1 (1.250, section 2) and B2 (0.500, section 3) by turns.
  static std::vector<QuantityRecord> alternating(int count) {
    std::vector<QuantityRecord> records;
    for (int i = 0; i < count; ++i)
      records.push_back(i % 2 == 0 ? record({"A1", "1.250"})
                                   : record({"B2", "0.500", ' ', "mtr", 3}));
    return records;
  }

  std::string path_;
};

TEST_F(QuantityOutput, QuantitiesSumPerArticleAndKeepVobDeductions) {
  article("A1", "0");
  article("B2", "0");
  article("V25", "2.5");
  article("V15", "1.5");
  article("VN", "2.5");
  ASSERT_NO_FATAL_FAILURE(output(kMassRunQuantities,
                                 {record({"A1", "10.000"}), record({"B2", "3.000"}),
                                  record({"A1", "5.500"}), record({"A1", "99.000", '*'}),
                                  record({"A1", "1.000", ' ', "mtr", 4}),
                                  record({"V25", "10.000"}), record({"V25", "-2.000"}),
                                  record({"V15", "10.000"}), record({"V15", "-2.000"}),
                                  record({"VN", "-2.000"})}));
  EXPECT_EQ(read("select ARTIKELNUMMER, BAUABSCHNITT, LAYERNR, QTY_ORDERED, KURZTEXT1, EINHEIT, "
                 "MEMO from orderdtl order by ARTIKELNUMMER, BAUABSCHNITT"),
            (Strings{"A1|2|3|15.500|Artikel A1|mtr|intern", "A1|4|3|1.000|Artikel A1|mtr|intern",
                     "B2|2|3|3.000|Artikel B2|mtr|intern", "V15|2|3|8.000|Artikel V15|mtr|intern",
                     "V25|2|3|10.000|Artikel V25|mtr|intern",
                     "VN|2|3|0.000|Artikel VN|mtr|intern"}));
  EXPECT_EQ(read("select ORDER_TYP from orderhea"), Strings{"14"});
  EXPECT_EQ(read("select NR, NAME from bauabschnitt order by NR"), (Strings{"2|EG", "4|EG"}));
  const Strings memo = read("select MEMO from orderhea");
  ASSERT_EQ(memo.size(), 1u);
  EXPECT_NE(memo[0].find("A1,,10.000 mtr,2 EG,L"), std::string::npos) << memo[0];
  EXPECT_NE(memo[0].find("V25,,-2.000 mtr (VOB),2 EG,"), std::string::npos) << memo[0];
  EXPECT_EQ(memo[0].find("V15,,-2.000 mtr (VOB)"), std::string::npos) << memo[0];
  EXPECT_EQ(memo[0].find("99.000"), std::string::npos) << "a marked record adds no quantity to the memo: " << memo[0];
}

TEST_F(QuantityOutput, AnUnknownArticleIsMadeWithTradeAndTitleOne) {
  ASSERT_NO_FATAL_FAILURE(output(kMassRunQuantities,
                                 {record({"NEU", "2.000", ' ', "Stü"}),
                                  record({"NEU", "3.000", ' ', "Stü"})}));
  EXPECT_EQ(read("select ARTIKELNUMMER, ARTIKEL_ART, GEWERK, TITEL, BEZEICHNUNG, EINHEIT "
                 "from artikel"),
            Strings{"NEU|P|1|1|-nacharbeiten-|Stück"});
  EXPECT_EQ(read("select LAYERNR, LAYERNAME from gewerke"), Strings{"1|-nacharbeiten-"});
  EXPECT_EQ(read("select NR, NAME from titel"), Strings{"1|-nacharbeiten-"});
  EXPECT_EQ(read("select ARTIKELNUMMER, LAYERNR, QTY_ORDERED, EINHEIT from orderdtl"),
            Strings{"NEU|1|5.000|Stück"})
      << "one position: the first record's position takes the new article's trade";
}

TEST_F(QuantityOutput, AreaPiecesBecomeOnePositionEach) {
  insert("insert into raum (Name, Art) values ('Bad', 'NF')");
  std::vector<QuantityRecord> records;
  const char* const quantities[] = {"12.000", "2.500", "0.750"};
  for (const char* q : quantities) {
    QuantityRecord r = record({"", q, ' ', "qm"});
    qm_field::fillFixed(r.room, sizeof r.room, "Bad");
    qm_field::fillFixed(r.flat, sizeof r.flat, "W1");
    qm_field::fillFixed(r.floor, sizeof r.floor, "EG");
    qm_field::fillFixed(r.rule, sizeof r.rule, "SUB/2");
    qm_field::fillFixed(r.factor, sizeof r.factor, "0.5");
    qm_field::fillFixed(r.plaster, sizeof r.plaster, "125");
    qm_field::fillFixed(r.measureA, sizeof r.measureA, "3.000");
    qm_field::fillFixed(r.measureB, sizeof r.measureB, "4.000");
    qm_field::fillFixed(r.measureH, sizeof r.measureH, "0.000");
    records.push_back(r);
  }
  ASSERT_NO_FATAL_FAILURE(output(kMassRunAreas, records));
  EXPECT_EQ(read("select ARTIKELNUMMER, listrec, QTY_ORDERED, A, B, WOHNUNG, ETAGE, RAUM, ART, "
                 "FUNKTION, FAKTOR, PUTZ from orderdtl order by listrec"),
            (Strings{"AufmPos0|0|12.000|3.00|4.00|W1|EG|Bad|NF|SUB/2|0.50|125",
                     "AufmPos1|1|2.500|3.00|4.00|W1|EG|Bad|NF|SUB/2|0.50|125",
                     "AufmPos2|2|0.750|3.00|4.00|W1|EG|Bad|NF|SUB/2|0.50|125"}));
  EXPECT_EQ(read("select ARTIKELNUMMER, BEZEICHNUNG from artikel order by ARTIKELNUMMER"),
            (Strings{"AufmPos0|-Flächenberechnungposition-",
                     "AufmPos1|-Flächenberechnungposition-",
                     "AufmPos2|-Flächenberechnungposition-"}));
  EXPECT_EQ(read("select ORDER_TYP from orderhea"), Strings{"15"});
}

TEST_F(QuantityOutput, CubatureSumsAPositionsRecords) {
  ASSERT_NO_FATAL_FAILURE(output(kMassRunCubature,
                                 {record({"", "2.460", ' ', "cbm"}),
                                  record({"", "1.000", ' ', "cbm"})}));
  EXPECT_EQ(read("select QTY_ORDERED from orderdtl"), Strings{"3.460"});
  EXPECT_EQ(read("select ORDER_TYP, CUSTOMER_NUMBER, COURIER_ID from orderhea"),
            Strings{"16|HAUS1|ZEZ-UVIRIZURORI"});
}

// Many records: the sums hold across the batches whose statements share
// one lock of their tables, and the records do not lock one by one.
TEST_F(QuantityOutput, ManyRecordsSumAcrossBatchesWithoutALockPerRecord) {
  article("A1", "0");
  article("B2", "0");
  constexpr int kRecords = 700;
  talvo_test::recordStatements();
  ASSERT_NO_FATAL_FAILURE(output(kMassRunQuantities, alternating(kRecords)));
  int locks = 0;
  std::string beforeFirstCommit;
  const std::vector<std::string>& sent = talvo_test::recordedStatements();
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (sent[i].rfind("lock tables", 0) == 0) ++locks;
    if (sent[i] == "commit;" && beforeFirstCommit.empty())
      for (std::size_t k = i >= 3 ? i - 3 : 0; k < i; ++k) beforeFirstCommit += sent[k] + "\n";
  }
  EXPECT_LT(locks, kRecords / 10) << "a lock per record or so; before the first commit:\n"
                                  << beforeFirstCommit;
  EXPECT_EQ(read("select ARTIKELNUMMER, BAUABSCHNITT, QTY_ORDERED from orderdtl "
                 "order by ARTIKELNUMMER"),
            (Strings{"A1|2|437.500", "B2|3|175.000"}));
  EXPECT_EQ(read("select NR, NAME from bauabschnitt order by NR"), (Strings{"2|EG", "3|EG"}));
  EXPECT_EQ(talvo_test::rows(mysql, "select @@autocommit"), Strings{"1"});
  EXPECT_FALSE(qmSql_isWriteHoldActive());
}

// A record that adds to its stored position: the position's update sets
// and compares only the quantity it changes (with the marks of a save),
// so a column another clerk may change meanwhile is neither written nor
// compared, and nothing of it is read back: each such record sends the
// same few statements. At the end the header's memo is the only column of
// the header written.
TEST_F(QuantityOutput, ARecordWritesAndComparesOnlyWhatItChangesAndReadsNothingBack) {
  article("A1", "0");
  talvo_test::recordStatements();
  ASSERT_NO_FATAL_FAILURE(
      output(kMassRunQuantities, std::vector<QuantityRecord>(4, record({"A1", "1.250"}))));
  const std::vector<std::string>& sent = talvo_test::recordedStatements();
  std::vector<std::vector<std::string>> records;
  for (const std::string& statement : sent) {
    // Each record starts with the look-up of its article by number.
    if (statement.rfind("select * from `artikel` where", 0) == 0 &&
        statement.find("`ARTIKELNUMMER`") != std::string::npos)
      records.emplace_back();
    // The batches' locks and commits, and the header's memo at the end,
    // are no record's.
    const bool frame = statement.rfind("lock tables", 0) == 0 ||
                       statement.rfind("unlock tables", 0) == 0 || statement == "commit;" ||
                       statement.rfind("set autocommit", 0) == 0 ||
                       statement.rfind("update `orderhea`", 0) == 0;
    if (!records.empty() && !frame) records.back().push_back(statement);
  }
  std::string sentText;
  for (const std::string& statement : sent) sentText += statement + "\n";
  ASSERT_EQ(records.size(), 4u) << sentText;
  std::string updates;
  for (std::size_t r = 1; r < records.size(); ++r) {
    SCOPED_TRACE("record " + std::to_string(r + 1));
    std::string all;
    for (const std::string& statement : records[r]) all += statement + "\n";
    EXPECT_EQ(records[r].size(), records[1].size()) << all;
    // The article's look-up, the building section's two, the position's
    // find, the position hook's look-up of the article, the update.
    EXPECT_LE(records[r].size(), 6u) << all;
    for (const std::string& statement : records[r]) {
      EXPECT_NE(statement.rfind("select * from `orderdtl` where ((", 0), 0u)
          << "a position read back: " << statement;
      if (statement.rfind("update `orderdtl` set", 0) != 0) continue;
      updates += statement;
      // What it sets, and what it compares beside the key.
      const std::size_t where = statement.find(" where ");
      const std::string set = statement.substr(0, where);
      const std::size_t compared = statement.find("binary coalesce", where);
      const std::string compares =
          compared == std::string::npos ? std::string() : statement.substr(compared);
      EXPECT_NE(set.find("`QTY_ORDERED`="), std::string::npos) << statement;
      EXPECT_NE(compares.find("`QTY_ORDERED`"), std::string::npos) << statement;
      for (const char* other : {"`KURZTEXT1`", "`LANGTEXT`", "`EINHEIT`", "`MEMO`", "`BILD`"}) {
        EXPECT_EQ(set.find(other), std::string::npos) << other << " set in " << statement;
        EXPECT_EQ(compares.find(other), std::string::npos) << other << " compared in " << statement;
      }
    }
  }
  EXPECT_FALSE(updates.empty()) << "no record updated its position";
  for (const std::string& statement : sent)
    if (statement.rfind("update `orderhea` set", 0) == 0) {
      const std::string set = statement.substr(0, statement.find(" where "));
      EXPECT_NE(set.find("`MEMO`="), std::string::npos) << statement;
      for (const char* other : {"`ORDER_TYP`", "`CUSTOMER_NUMBER`"})
        EXPECT_EQ(statement.find(other), std::string::npos) << other << " in " << statement;
    }
  EXPECT_EQ(read("select ARTIKELNUMMER, QTY_ORDERED from orderdtl"), Strings{"A1|5.000"});
  const Strings memo = read("select MEMO from orderhea");
  ASSERT_EQ(memo.size(), 1u);
  EXPECT_EQ(talvo_test::occurrences(memo[0], "\n"), 4u) << memo[0];
}

// The office schema on a server of the test's own, killed and started
// again inside an output.
class QuantityOutputOnOwnServer : public QuantityOutput {
 protected:
  QuantityOutputOnOwnServer() { useOwnServer(server_); }

  talvo_test::PrivateServer server_;
};

// 600 records in batches of 256, the server restarted inside the second
// batch (before the position save of record 300): the server dropped what
// that batch had written. The first batch stays stored, nothing of the
// second batch or later is written, the memo holds the stored records'
// lines only, and one message names the records not stored instead of
// the "written" notice.
TEST_F(QuantityOutputOnOwnServer, AServerRestartedInsideABatchIsReportedWithTheRecordsNotStored) {
  article("A1", "0");
  article("B2", "0");
  ASSERT_NO_FATAL_FAILURE(writeFile(alternating(600)));
  markTrace();
  {
    // The first two records make their positions; each later one updates
    // its position: record 300 sends the 298th update.
    talvo_test::BeforeStatement restart("update `orderdtl` set", 298,
                                        [&] { ASSERT_TRUE(restartOwnServer()); });
    qmCAD_Export2AVA(nullptr, path_.c_str(), kMassRunQuantities);
    ASSERT_TRUE(restart.ran()) << "fewer position updates than records";
  }
  EXPECT_EQ(read("select ARTIKELNUMMER, BAUABSCHNITT, QTY_ORDERED from orderdtl "
                 "order by ARTIKELNUMMER"),
            (Strings{"A1|2|160.000", "B2|3|64.000"}))
      << "the sums of records 1 to 256";
  const Strings memo = read("select MEMO from orderhea");
  ASSERT_EQ(memo.size(), 1u);
  EXPECT_EQ(talvo_test::occurrences(memo[0], "\n"), 256u) << "one line per stored record";
  const std::string trace = traced();
  EXPECT_EQ(talvo_test::occurrences(trace, "qmVw_DisplayXmStringInformation:"), 1u) << trace;
  EXPECT_NE(trace.find("Die Verbindung zur Datenbank ist unterbrochen.: Die Datensätze 257 bis "
                       "600 der Ausgabe wurden nicht in die 'AVA VESTRANO' geschrieben. Die "
                       "Datensätze 1 bis 256 sind gespeichert."),
            std::string::npos)
      << trace;
  EXPECT_EQ(talvo_test::rows(mysql, "select @@autocommit"), Strings{"1"});
  EXPECT_FALSE(qmSql_isWriteHoldActive());
}

// The server restarted after it answered the first batch's commit, before
// the statements that only end the batch's lock and transaction: the batch
// is stored, so the output goes on, stores all 600 records with their memo
// lines and ends with the notice that it was written.
TEST_F(QuantityOutputOnOwnServer, AServerRestartedAfterABatchsAnsweredCommitKeepsTheBatch) {
  article("A1", "0");
  article("B2", "0");
  ASSERT_NO_FATAL_FAILURE(writeFile(alternating(600)));
  markTrace();
  {
    bool committed = false;
    talvo_test::BeforeStatement restart(
        [&](const std::string& s) {
          committed = committed || s == "commit;";
          return committed && s == "unlock tables;";
        },
        1, [&] { ASSERT_TRUE(restartOwnServer()); });
    qmCAD_Export2AVA(nullptr, path_.c_str(), kMassRunQuantities);
    ASSERT_TRUE(restart.ran()) << "no unlock after the first commit";
  }
  EXPECT_EQ(read("select ARTIKELNUMMER, BAUABSCHNITT, QTY_ORDERED from orderdtl "
                 "order by ARTIKELNUMMER"),
            (Strings{"A1|2|375.000", "B2|3|150.000"}));
  const Strings memo = read("select MEMO from orderhea");
  ASSERT_EQ(memo.size(), 1u);
  EXPECT_EQ(talvo_test::occurrences(memo[0], "\n"), 600u) << "one line per stored record";
  const std::string trace = traced();
  EXPECT_EQ(trace.find("nicht in die 'AVA VESTRANO' geschrieben"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Die Ausgabe wurde in die 'AVA VESTRANO' geschrieben."), std::string::npos)
      << trace;
}

// The server killed for good before a batch's first statements: the batch
// whose hold did not open stores nothing, the records from its first on
// are named as not stored, the memo too, and no notice says "written".
TEST_F(QuantityOutputOnOwnServer, AServerLostBeforeABatchsHoldOpensNamesTheRecordsNotStored) {
  struct Case {
    const char* before;  // the second batch's statement the server dies before
  };
  const Case cases[] = {{"set autocommit=0;"}, {"lock tables `orderdtl` write, "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    ASSERT_TRUE(exec("delete from orderdtl"));
    ASSERT_TRUE(exec("delete from orderhea"));
    ASSERT_TRUE(exec("delete from artikel"));
    article("A1", "0");
    article("B2", "0");
    ASSERT_NO_FATAL_FAILURE(writeFile(alternating(600)));
    markTrace();
    {
      talvo_test::BeforeStatement kill(c.before, 2, [&] { server_.kill(); });
      qmCAD_Export2AVA(nullptr, path_.c_str(), kMassRunQuantities);
      ASSERT_TRUE(kill.ran()) << "no second batch";
    }
    const std::string trace = traced();
    ASSERT_TRUE(restartOwnServer());
    EXPECT_EQ(read("select ARTIKELNUMMER, BAUABSCHNITT, QTY_ORDERED from orderdtl "
                   "order by ARTIKELNUMMER"),
              (Strings{"A1|2|160.000", "B2|3|64.000"}))
        << "the sums of records 1 to 256";
    EXPECT_NE(trace.find("Die Datensätze 257 bis 600 der Ausgabe wurden nicht in die 'AVA "
                         "VESTRANO' geschrieben. Die Datensätze 1 bis 256 sind gespeichert."),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("Die Zeilen der Ausgabe im Memo des Auftrags wurden nicht gespeichert."),
              std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("Die Ausgabe wurde in die 'AVA VESTRANO' geschrieben."),
              std::string::npos)
        << trace;
    // The clerk starts the program again for the next case.
    ASSERT_EQ(connect_MySql(), 1);
  }
}

// The server stopped before the first batch's commit, which the
// connection's timeout then ends unanswered: the batch's records are named
// as perhaps stored, not as lost, the records after it as not written;
// the server, going on, stores the batch.
TEST_F(QuantityOutputOnOwnServer, ABatchWhoseCommitGotNoAnswerIsNamedAsPerhapsStored) {
  talvosys.QMSQL_TIMEOUT = talvo_test::scaledSeconds(2);  // the commit's wait
  ASSERT_EQ(connect_MySql(), 1);
  article("A1", "0");
  article("B2", "0");
  ASSERT_NO_FATAL_FAILURE(writeFile(alternating(600)));
  markTrace();
  {
    talvo_test::BeforeStatement stop("commit;", 1, [&] {
      ASSERT_TRUE(talvo_test::stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
    });
    qmCAD_Export2AVA(nullptr, path_.c_str(), kMassRunQuantities);
    ASSERT_TRUE(stop.ran()) << "no commit was sent";
  }
  ::kill(server_.pid(), SIGCONT);
  const std::string trace = traced();
  const Strings firstBatch{"A1|2|160.000", "B2|3|64.000"};  // the sums of records 1 to 256
  const std::string query =
      "select ARTIKELNUMMER, BAUABSCHNITT, QTY_ORDERED from orderdtl order by ARTIKELNUMMER";
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(talvo_test::scaledMilliseconds(20000));
  while (read(query) != firstBatch && std::chrono::steady_clock::now() < deadline)
    ::poll(nullptr, 0, 20);  // the server announces nothing: it is asked again
  EXPECT_EQ(read(query), firstBatch) << "waited for the server to store the first batch";
  EXPECT_NE(trace.find("Die Datensätze 257 bis 600 der Ausgabe wurden nicht in die 'AVA "
                       "VESTRANO' geschrieben. Die Datensätze 1 bis 256 sind möglicherweise "
                       "trotzdem gespeichert worden: Der Datenbankserver hat das Speichern nicht "
                       "mehr bestätigt."),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("Die Ausgabe wurde in die 'AVA VESTRANO' geschrieben."), std::string::npos)
      << trace;
}

// A loss that meets the order's header: the one message says what became
// of the output, not only that the server does not answer. Killed before
// the header's insert, nothing of the output is stored and the message
// says so; stopped where the header was committed (its insert outside a
// transaction, else its commit), the header may be stored (the server,
// going on, stores it) and the message says that and that none of the
// records is.
TEST_F(QuantityOutputOnOwnServer, ALossAtTheOrdersHeaderSaysWhatBecameOfTheOutput) {
  talvosys.QMSQL_TIMEOUT = talvo_test::scaledSeconds(2);  // the stopped server's wait
  ASSERT_EQ(connect_MySql(), 1);
  article("A1", "0");
  article("B2", "0");
  ASSERT_NO_FATAL_FAILURE(writeFile(alternating(4)));
  const std::string kHeaderInsert = "insert into `orderhea`";

  // Killed before the header's insert.
  markTrace();
  {
    talvo_test::BeforeStatement kill(kHeaderInsert, 1, [&] { server_.kill(); });
    qmCAD_Export2AVA(nullptr, path_.c_str(), kMassRunQuantities);
    ASSERT_TRUE(kill.ran()) << "no header was inserted";
  }
  std::string trace = traced();
  EXPECT_EQ(talvo_test::occurrences(trace, "qmVw_DisplayXmStringInformation:"), 1u) << trace;
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Die Verbindung zur Datenbank ist unterbrochen.");
  EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
            "Der Auftrag der Ausgabe wurde nicht in die 'AVA VESTRANO' geschrieben. Keiner ihrer "
            "Datensätze ist gespeichert.\nPrüfen Sie, ob der Datenbankserver läuft und erreichbar "
            "ist, und wiederholen Sie dann die Änderung.");
  ASSERT_TRUE(restartOwnServer());
  EXPECT_EQ(read("select count(*) from orderhea"), Strings{"0"});
  EXPECT_EQ(read("select count(*) from orderdtl"), Strings{"0"});

  // Stopped where the header is committed.
  ASSERT_EQ(connect_MySql(), 1);
  markTrace();
  {
    bool inTransaction = false, headerSent = false;
    talvo_test::BeforeStatement stop(
        [&](const std::string& statement) {
          if (statement == "set autocommit=0;") inTransaction = true;
          if (statement == "set autocommit=1;") inTransaction = false;
          const bool header = statement.rfind(kHeaderInsert, 0) == 0;
          headerSent = headerSent || header;
          return header ? !inTransaction : headerSent && statement == "commit;";
        },
        1, [&] {
          ASSERT_TRUE(talvo_test::stopProcess(server_.pid())) << "the server did not stop";
        });
    qmCAD_Export2AVA(nullptr, path_.c_str(), kMassRunQuantities);
    ASSERT_TRUE(stop.ran()) << "the header was not committed";
  }
  ::kill(server_.pid(), SIGCONT);
  trace = traced();
  EXPECT_EQ(talvo_test::occurrences(trace, "qmVw_DisplayXmStringInformation:"), 1u) << trace;
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Die Verbindung zur Datenbank ist unterbrochen.");
  EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
            "Der Auftrag der Ausgabe ist möglicherweise trotzdem gespeichert worden: Der "
            "Datenbankserver hat das Speichern nicht mehr bestätigt. Keiner ihrer Datensätze ist "
            "gespeichert.\nPrüfen Sie die Daten, sobald der Datenbankserver wieder antwortet, "
            "bevor Sie die Änderungen wiederholen.");
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(talvo_test::scaledMilliseconds(20000));
  while (read("select count(*) from orderhea") != Strings{"1"} &&
         std::chrono::steady_clock::now() < deadline)
    ::poll(nullptr, 0, 20);  // the server announces nothing: it is asked again
  EXPECT_EQ(read("select count(*) from orderhea"), Strings{"1"})
      << "the server, going on, stored the header";
  EXPECT_EQ(read("select count(*) from orderdtl"), Strings{"0"});
}

// Records whose position the server refuses (the connection stays): they
// are not stored, their memo lines are dropped, and the output names them
// instead of saying it was written; the other records are stored.
TEST_F(QuantityOutput, RecordsWhosePositionIsRefusedAreNamedAsNotStored) {
  article("A1", "0");
  article("XX", "0");
  exec("create trigger refuse_position before insert on orderdtl for each row "
       "if NEW.ARTIKELNUMMER = 'XX' then signal sqlstate '45000' set message_text = 'refused'; "
       "end if");
  std::vector<QuantityRecord> records;
  for (int i = 1; i <= 10; ++i)
    records.push_back(record({i == 3 || i == 4 || i == 8 ? "XX" : "A1", "1.000"}));
  ASSERT_NO_FATAL_FAILURE(output(kMassRunQuantities, records));
  EXPECT_EQ(read("select ARTIKELNUMMER, QTY_ORDERED from orderdtl"), Strings{"A1|7.000"});
  const Strings memo = read("select MEMO from orderhea");
  ASSERT_EQ(memo.size(), 1u);
  EXPECT_EQ(talvo_test::occurrences(memo[0], "XX,"), 0u) << memo[0];
  EXPECT_EQ(talvo_test::occurrences(memo[0], "\n"), 7u) << memo[0];
  const std::string trace = traced();
  EXPECT_NE(trace.find("Die Datensätze 3 bis 4 und 8 der Ausgabe wurden nicht in die 'AVA "
                       "VESTRANO' geschrieben. Die Datensätze 1 bis 2, 5 bis 7 und 9 bis 10 sind "
                       "gespeichert."),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("Die Ausgabe wurde in die 'AVA VESTRANO' geschrieben."), std::string::npos)
      << trace;
}

TEST_F(QuantityOutput, AFileThatCannotBeReadMakesNoOrder) {
  const std::string missing = talvo_test::tempRoot() + "/fehlt/cad_massen_ausgabe.kub";
  qmCAD_Export2AVA(nullptr, missing.c_str(), kMassRunCubature);
  EXPECT_EQ(read("select count(*) from orderhea"), Strings{"0"});
  EXPECT_NE(traced().find(missing), std::string::npos) << traced();
}

TEST_F(QuantityOutput, TheChosenArticleStartsTheAttributeCommandOfTheList) {
  ViewRecord* view = newView("artikel");
  set(view, "artikel", "ARTIKELNUMMER", "A1");
  struct Case {
    int parked;
    short command;
  };
  const Case cases[] = {{27, 416}, {19, 417}, {37, 421}, {18, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parked);
    global_KommandoModus = 999;
    Global_MassCalcItem[0] = '\0';
    view->tables[dbnr("artikel")]->onChoiceValue = c.parked;
    new_massenberechnung(nullptr, view, nullptr);
    EXPECT_EQ(global_KommandoModus, c.command);
    EXPECT_STREQ(Global_MassCalcItem, c.command == 999 ? "" : "A1");
  }
}

}  // namespace
