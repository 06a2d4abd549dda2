// Selects sent ahead of their run: each result is read where the same select
// is run, any other statement drops what waits first (nothing read ahead is
// older than a change), only plain selects of the current client go ahead,
// and what is not run is dropped with the connection ready for the next.
#include "talvo_test_database.h"

#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"

#include <mysql.h>
#include <poll.h>

#include <string>
#include <vector>

namespace {

using talvo_test::recordedStatements;
using talvo_test::rows;

class SelectsSentAhead : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1, 2});
    exec("create table anrede (Mandant_Id varchar(10) not null, NR int not null, "
         "NAME varchar(80), primary key (Mandant_Id, NR))");
    exec("insert into anrede values ('1', 1, 'Herr'), ('1', 2, 'Frau'), ('2', 1, 'Fremd')");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
    talvo_test::recordStatements();
  }
  void TearDown() override {
    qmSql_DropAhead();
    DatabaseTest::TearDown();
  }

  // Runs the select through the statement layer; its rows joined by "|",
  // or "refused: <error>".
  static std::vector<std::string> run(const std::string& statement) {
    if (!qmSql_RunCommand(mysql, statement.c_str())) return {"refused: " + std::string(mysql_error(mysql))};
    std::vector<std::string> lines;
    MYSQL_RES* result = mysql_store_result(mysql);
    if (result == nullptr) return {"no result"};
    const unsigned fields = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      std::string line;
      for (unsigned f = 0; f < fields; ++f) line += (f > 0 ? "|" : "") + std::string(row[f] ? row[f] : "");
      lines.push_back(line);
    }
    mysql_free_result(result);
    return lines;
  }
};

const std::string kNamesByNumber = "select NAME from anrede order by NR;";
const std::string kSecondRow = "select NR, NAME from anrede where NR=2;";
const std::string kRowCount = "select count(*) from anrede;";

TEST_F(SelectsSentAhead, EachResultIsReadWhereItsSelectIsRun) {
  qmSql_SendAhead(mysql, {kNamesByNumber, kSecondRow, kRowCount});
  // Sent at once, amended for the current client, and not sent again.
  const std::vector<std::string> sent = {
      "select NAME from anrede where mandant_id=\"1\" order by NR;",
      "select NR, NAME from anrede where mandant_id=\"1\" and (NR=2);",
      "select count(*) from anrede where mandant_id=\"1\";"};
  EXPECT_EQ(recordedStatements(), sent);
  EXPECT_EQ(run(kNamesByNumber), (std::vector<std::string>{"Herr", "Frau"}));
  EXPECT_EQ(run(kSecondRow), std::vector<std::string>{"2|Frau"});
  EXPECT_EQ(run(kRowCount), std::vector<std::string>{"2"});
  EXPECT_EQ(recordedStatements(), sent);
  EXPECT_EQ(run(kRowCount), std::vector<std::string>{"2"}) << "run again: sent again";
  EXPECT_EQ(recordedStatements().size(), sent.size() + 1);
}

TEST_F(SelectsSentAhead, AnyOtherStatementDropsWhatWaitsFirst) {
  struct Case {
    const char* shows;
    std::string between;  // run after sending ahead, before the selects
  };
  const Case cases[] = {
      {"a change of the rows read ahead", "update anrede set NAME='Dame' where NR=2;"},
      {"the later select first", kSecondRow},
      {"a failing statement", "select FEHLT from anrede;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    exec("update anrede set NAME='Frau' where NR=2");
    qmSql_SendAhead(mysql, {kNamesByNumber, kSecondRow});
    run(c.between);
    const std::vector<std::string> now = rows(admin_, "select NAME from anrede where Mandant_Id='1' order by NR");
    EXPECT_EQ(run(kNamesByNumber), now);
    EXPECT_EQ(run(kSecondRow), std::vector<std::string>{"2|" + now[1]});
    EXPECT_EQ(mysql_errno(mysql), 0u);
  }
  EXPECT_EQ(rows(admin_, "select NAME from anrede where Mandant_Id='2'"), std::vector<std::string>{"Fremd"});
}

TEST_F(SelectsSentAhead, OnlyPlainSelectsOfTheCurrentClientGoAhead) {
  const std::vector<std::string> stoppers = {
      "update anrede set NAME='Weg';",                  // no select: it would change rows
      "insert into anrede (NR, NAME) values (9, 'x');",  // refused by the client rule
      "show tables;",
      "selectNAME from anrede;",
  };
  for (const std::string& stopper : stoppers) {
    SCOPED_TRACE(stopper);
    talvo_test::recordStatements();
    qmSql_SendAhead(mysql, {stopper, kNamesByNumber});
    EXPECT_TRUE(recordedStatements().empty()) << "the batch stops at the first it may not send";
    qmSql_DropAhead();
  }
  EXPECT_EQ(rows(admin_, "select NAME from anrede order by Mandant_Id, NR"),
            (std::vector<std::string>{"Herr", "Frau", "Fremd"}));
  // A select after one that may go: the first goes alone.
  talvo_test::recordStatements();
  qmSql_SendAhead(mysql, {kRowCount, "show tables;", kNamesByNumber});
  EXPECT_EQ(recordedStatements().size(), 1u);
  EXPECT_EQ(run(kRowCount), std::vector<std::string>{"2"});
  // Raw mode sends the texts as they stand.
  {
    RawMode raw;
    talvo_test::recordStatements();
    qmSql_SendAhead(mysql, {"select NAME from anrede where NR=1 order by Mandant_Id;"});
    EXPECT_EQ(recordedStatements(),
              std::vector<std::string>{"select NAME from anrede where NR=1 order by Mandant_Id;"});
    EXPECT_EQ(run("select NAME from anrede where NR=1 order by Mandant_Id;"),
              (std::vector<std::string>{"Herr", "Fremd"}));
  }
}

// The first result is on the socket before the second select goes out:
// sending must not take it away.
int firstResultArrived = 0;
void waitForTheFirstResult(const char* statement, unsigned long) {
  if (std::string(statement).find("(NR=2)") == std::string::npos) return;
  pollfd socket{static_cast<int>(mysql_get_socket(mysql)), POLLIN, 0};
  firstResultArrived = poll(&socket, 1, talvo_test::scaledMilliseconds(10000));
}

TEST_F(SelectsSentAhead, AResultThatArrivedBeforeTheNextSelectWentOutIsKept) {
  qmSql_SetStatementObserver(waitForTheFirstResult);
  qmSql_SendAhead(mysql, {kNamesByNumber, kSecondRow});
  qmSql_SetStatementObserver(nullptr);
  ASSERT_EQ(firstResultArrived, 1) << "the first select's result within 10 s";
  EXPECT_EQ(run(kNamesByNumber), (std::vector<std::string>{"Herr", "Frau"}));
  EXPECT_EQ(run(kSecondRow), std::vector<std::string>{"2|Frau"});
}

TEST_F(SelectsSentAhead, WhatIsNotRunIsDroppedAndTheConnectionGoesOn) {
  {
    const SelectsAhead ahead(mysql, {kNamesByNumber, kSecondRow, kRowCount});
    EXPECT_EQ(run(kNamesByNumber), (std::vector<std::string>{"Herr", "Frau"}));
  }
  // The client library's own calls find the connection free.
  const std::string fresh = "select 'frisch'";
  ASSERT_EQ(mysql_real_query(mysql, fresh.data(), fresh.size()), 0) << mysql_error(mysql);
  MYSQL_RES* result = mysql_store_result(mysql);
  ASSERT_NE(result, nullptr) << mysql_error(mysql);
  MYSQL_ROW row = mysql_fetch_row(result);
  EXPECT_STREQ(row != nullptr ? row[0] : "", "frisch");
  mysql_free_result(result);
  ASSERT_TRUE(qmSql_RunCommand(mysql, "update anrede set NAME='Dame' where NR=2;")) << qm_sqlerror(mysql);
  EXPECT_EQ(run(kSecondRow), std::vector<std::string>{"2|Dame"});
  // A new batch drops what an earlier one left.
  qmSql_SendAhead(mysql, {kRowCount, kNamesByNumber});
  qmSql_SendAhead(mysql, {kSecondRow});
  EXPECT_EQ(run(kSecondRow), std::vector<std::string>{"2|Dame"});
  EXPECT_EQ(run(kRowCount), std::vector<std::string>{"2"});
}

}  // namespace
