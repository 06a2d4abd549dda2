// The printed address lists into real spools: the short list by group (a
// page per group, numbering from 1, groups made known in `gruppe`), the
// range and type conditions, and the list of a mailing's groups with
// memos. Printer definition, range and target come from the answer queue;
// client 2 holds rows of the same keys, which never reach a list of
// client 1.
#include "office_print.h"
#include "office_test.h"

#include "office_bookkeeping.h"
#include "talvo_program.h"

#include "qm_answers.h"
#include "qm_report.h"
#include "qm_services.h"
#include "qm_windows.h"

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using office_test::pieces;

// The HPGL/2 labels of a spool in order.
std::vector<std::string> labels(const std::string& spool) {
  std::vector<std::string> found;
  std::istringstream in(spool);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("%HPGL2>LB", 0) == 0) found.push_back(line.substr(9, line.find('#') - 9));
  return found;
}

// The first all-digit label after the label `name`: the running number.
std::string numberAfter(const std::vector<std::string>& found, const std::string& name) {
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i] != name) continue;
    for (std::size_t j = i + 1; j < found.size(); ++j)
      if (std::regex_match(found[j], std::regex("[0-9]+"))) return found[j];
  }
  return "<none>";
}

// The baseline of the piece "(text) x y SH" in PostScript points.
int baselineOf(const std::string& spool, const std::string& text) {
  const std::size_t at = spool.find("(" + text + ") ");
  if (at == std::string::npos) return -1;
  std::istringstream in(spool.substr(at + text.size() + 3));
  int x = 0, y = -1;
  in >> x >> y;
  return y;
}

class AddressLists : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OfficeTest::SetUp());
    printer_ = office_test::installFilePrinter();
    insert(
        "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG, NAME, "
        "MEMO) values "
        "(1, 'ALPHA', 1, 10001, 'Kunden', 'Alpha GmbH', 'Erste Zeile\\nZweite Zeile'), "
        "(1, 'BETA', 1, 10002, 'Kunden', 'Beta AG', ''), "
        "(1, 'GAMMA', 2, 70001, 'Lieferanten', 'Gamma KG', ''), "
        "(1, 'KASSE', 9, 1000, 'Kunden', 'Kasse', ''), "
        "(1, '1ZAHL', 1, 10003, 'Kunden', 'Zahl', ''), "
        "(1, 'OHNE', 1, 10004, '', 'Ohne Gruppe', ''), "
        "(2, 'DELTA', 1, 10005, 'Fremde', 'Delta', ''), "
        "(2, 'BETA', 1, 10002, 'Kunden', 'Fremdbeta', '')");
    insert("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'Kunden'), (2, 'Lieferanten')");
  }
  void TearDown() override {
    closefile(&qmRp_process.failureLog);
    OfficeTest::TearDown();
  }
  // Queues the definition and the target of a report; the target's path.
  std::string queuePrinterAndTarget(bool range) {
    const std::string target = printer_.folder + "/liste" + std::to_string(++runs_) + ".ps";
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(printer_.definition.c_str());
    if (range) qm_QueueAnswer(-1);
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(target.c_str());
    return target;
  }
  static std::string copyOf(const std::string& target) {
    return fs::exists(target) ? talvo_test::readFile(target) : "";
  }

  office_test::FilePrinter printer_;
  int runs_ = 0;
};

TEST_F(AddressLists, ByGroupEachGroupOnItsPageNumberedFromOne) {
  const std::string target = queuePrinterAndTarget(true);
  Print_AdressenShortOrderByGruppe(nullptr, nullptr, nullptr);
  const std::string spool = copyOf(target);
  ASSERT_FALSE(spool.empty()) << "no copy of the list was made";
  const std::vector<std::string> found = labels(spool);
  struct Case {
    const char* name;
    const char* number;
  };
  for (const Case& c : {Case{"Ohne Gruppe", "1"}, Case{"Alpha GmbH", "1"}, Case{"Beta AG", "2"},
                        Case{"Gamma KG", "1"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pieces(spool, c.name), 1);
    EXPECT_EQ(numberAfter(found, c.name), c.number);
  }
  for (const char* absent : {"Kasse", "Zahl", "Delta", "Fremdbeta"})
    EXPECT_EQ(pieces(spool, absent), 0) << absent;
  EXPECT_EQ(pieces(spool, "Gruppe"), 3);
  EXPECT_EQ(pieces(spool, "LfdNr"), 3) << "the column titles head every page";
  EXPECT_NE(spool.find("%%Page: 3 3"), std::string::npos);
  EXPECT_EQ(spool.find("%%Page: 4"), std::string::npos);
  EXPECT_EQ(pieces(spool, "Adressenliste sortiert nach Gruppe."), 3);
  EXPECT_EQ(read("select mandant_id, gruppe from gruppe order by mandant_id, gruppe"),
            (std::vector<std::string>{"1|Kunden", "1|Lieferanten", "2|Lieferanten"}));
}

TEST_F(AddressLists, SortOrdersKeepTheirTitlesAndRowOrder) {
  struct Case {
    int (*entry)(Widget, ViewRecord*, XtPointer);
    const char* title;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {Print_AdressenShortOrderByName,
       "Adressenliste sortiert nach Namen.",
       {"Alpha GmbH", "Beta AG", "Gamma KG", "Ohne Gruppe"}},
      {Print_AdressenShortOrderByEmail,
       "Adressenliste sortiert nach Email.",
       {"Alpha GmbH", "Beta AG", "Gamma KG", "Ohne Gruppe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string target = queuePrinterAndTarget(true);
    c.entry(nullptr, nullptr, nullptr);
    const std::string spool = copyOf(target);
    ASSERT_FALSE(spool.empty()) << "no copy of the list was made";
    EXPECT_EQ(pieces(spool, c.title), 1);
    std::vector<std::string> names;
    for (const std::string& label : labels(spool))
      for (const std::string& name : c.names)
        if (label == name) names.push_back(label);
    EXPECT_EQ(names, c.names);
    for (const char* absent : {"Kasse", "Zahl", "Delta", "Fremdbeta"})
      EXPECT_EQ(pieces(spool, absent), 0) << absent;
  }
  // Refused range: nothing printed, no copy asked for.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(printer_.definition.c_str());
  qm_QueueAnswer(0);
  Print_AdressenShortOrderByLand(nullptr, nullptr, nullptr);
  int unused = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&unused)) << "the range answer was taken";
}

TEST_F(AddressLists, AMailingsGroupsWithMemosFollowedByOneEmptyLine) {
  insert(
      "insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (1, 5, 'Weihnachten'), "
      "(1, 6, 'Leer'), (2, 5, 'Fremd')");
  insert(
      "insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 5, 'Kunden'), "
      "(1, 5, 'Niemand'), (2, 5, 'Fremde')");
  ViewRecord* view = newView("mailerhdr", {"mailerdtl", "gruppe", "adressen"});
  set(view, "mailerhdr", "NR", "5");
  set(view, "mailerhdr", "BESCHREIBUNG", "Weihnachten");
  view->report.outputMode = 3;
  const std::string target = printer_.folder + "/mailing.ps";
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(target.c_str());
  Run_AdressenByMailer(nullptr, view, nullptr);
  const std::string spool = copyOf(target);
  ASSERT_FALSE(spool.empty()) << "no copy of the list was made";
  EXPECT_GE(pieces(spool, "Adressenliste Nach Weihnachten"), 1);
  for (const char* name : {"Alpha GmbH", "Beta AG", "Kasse", "Zahl"})
    EXPECT_EQ(pieces(spool, name), 1) << name << ": the mailing has no type condition";
  EXPECT_EQ(pieces(spool, "Delta"), 0);
  EXPECT_EQ(pieces(spool, "Kunden"), 1) << "the group heads its page";
  EXPECT_EQ(numberAfter(labels(spool), "Zahl"), "1");
  EXPECT_EQ(numberAfter(labels(spool), "Kasse"), "4");
  // A memo line takes one line, the empty line after it one more.
  const int memoEnd = baselineOf(spool, "Zweite Zeile");
  const int step = baselineOf(spool, "Erste Zeile") - memoEnd;
  ASSERT_GT(step, 0);
  EXPECT_EQ(memoEnd - baselineOf(spool, "Beta AG"), 2 * step);
  EXPECT_EQ(baselineOf(spool, "Beta AG") - baselineOf(spool, "Kasse"), step)
      << "no empty line after an address without a memo";

  // A mailing without group rows: the no-data message.
  set(view, "mailerhdr", "NR", "6");
  view->report.outputMode = 3;
  markTrace();
  Run_AdressenByMailer(nullptr, view, nullptr);
  EXPECT_NE(traced().find("Keine Daten vorhanden"), std::string::npos) << traced();
}

// The lists on a server of the test's own, killed while a list reads.
class AddressListsOnOwnServer : public AddressLists {
 protected:
  AddressListsOnOwnServer() { useOwnServer(server_); }

  talvo_test::PrivateServer server_;
};

// The server killed before one of a list's selects: no list is made (none
// with the groups read before the loss only), the file chooser is not
// asked, and one window says that the report was not made because the
// database did not answer, not that there are no data.
TEST_F(AddressListsOnOwnServer, AReadTheServerDoesNotAnswerMakesNoList) {
  insert(
      "insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (1, 5, 'Weihnachten')");
  insert(
      "insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 5, 'Kunden'), "
      "(1, 5, 'Lieferanten')");
  ViewRecord* view = newView("mailerhdr", {"mailerdtl", "gruppe", "adressen"});
  const auto mailing = [&](const std::string& target) {
    set(view, "mailerhdr", "NR", "5");
    set(view, "mailerhdr", "BESCHREIBUNG", "Weihnachten");
    view->report.outputMode = 3;
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(target.c_str());
    Run_AdressenByMailer(nullptr, view, nullptr);
  };
  const std::string whole = printer_.folder + "/mailing.ps";
  mailing(whole);
  for (const char* name : {"Alpha GmbH", "Gamma KG"})
    EXPECT_EQ(pieces(copyOf(whole), name), 1) << name << ": a group's address when it answers";

  enum class List { mailing, byName, byGroup };
  struct Case {
    const char* read;
    const char* start;  // of the select
    const char* part;   // of its condition
    int nth;
    List list;
  };
  const Case cases[] = {
      {"the mailing's second group", "select * from `adressen`", "`kennung`", 2, List::mailing},
      {"the mailing's groups", "select * from `mailerdtl`", "`nr`", 1, List::mailing},
      {"the short list's addresses", "select * from `adressen`", "`suchbegriff` between", 1,
       List::byName},
      // A group not found for a lost server is not made known anew.
      {"whether a group is known", "select `mandant_id` from `gruppe`", "`GRUPPE`", 1,
       List::byGroup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    const int windows = qmVw_LastInformationWindowCall().calls;
    std::string target;
    markTrace();
    {
      const auto read = [&](const std::string& statement) {
        return statement.starts_with(c.start) && statement.find(c.part) != std::string::npos;
      };
      talvo_test::BeforeStatement kill(read, c.nth, [&] { server_.kill(); });
      if (c.list == List::mailing) {
        target = printer_.folder + "/mailing-" + std::to_string(++runs_) + ".ps";
        mailing(target);
      } else {
        target = queuePrinterAndTarget(true);
        if (c.list == List::byName) Print_AdressenShortOrderByName(nullptr, nullptr, nullptr);
        if (c.list == List::byGroup) Print_AdressenShortOrderByGruppe(nullptr, nullptr, nullptr);
      }
      ASSERT_TRUE(kill.ran()) << "the read was not made";
    }
    const std::string trace = traced();
    office_test::expectUnmadeReport(target, windows, trace);
    EXPECT_EQ(trace.find("insert into"), std::string::npos) << trace;
  }
}

// A change the list makes on its way (a group made known in `gruppe`) lost
// with the server, after the list read its addresses whole: the list is
// made, the group is not stored, and the user gets the lost server's one
// message after the list, neither the statement nor the client library's
// text.
TEST_F(AddressListsOnOwnServer, AGroupLostOnTheWayIsToldOnceAndTheListReadWholeIsMade) {
  const std::string target = queuePrinterAndTarget(true);
  const int windows = qmVw_LastInformationWindowCall().calls;
  markTrace();
  {
    talvo_test::BeforeStatement kill("insert into `gruppe`", 1, [&] { server_.kill(); });
    Print_AdressenShortOrderByGruppe(nullptr, nullptr, nullptr);
    ASSERT_TRUE(kill.ran()) << "no group was made known";
  }
  const std::string trace = traced();
  for (const char* name : {"Ohne Gruppe", "Alpha GmbH", "Beta AG", "Gamma KG"})
    EXPECT_EQ(pieces(copyOf(target), name), 1) << name;
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1) << trace;
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Datenbank") << trace;
  EXPECT_NE(qmVw_LastInformationWindowCall().heading,
            "Der Bericht wurde nicht erstellt, weil die Datenbank nicht geantwortet hat.");
  for (const char* hidden : {"insert into `gruppe`", "Can't connect", "Lost connection"})
    EXPECT_EQ(trace.find(hidden), std::string::npos) << hidden << " shown:\n" << trace;
  ASSERT_TRUE(restartOwnServer());
  EXPECT_EQ(read("select mandant_id, gruppe from gruppe order by mandant_id, gruppe"),
            (std::vector<std::string>{"1|Kunden", "2|Lieferanten"}));
}

}  // namespace
