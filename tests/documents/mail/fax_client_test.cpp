// Faxing report documents to the test fax server on 127.0.0.1: the
// protocol's dialogue and job commands in order, the document as the spool
// held it, one data socket for the process, and every failure ending as
// busy with its log lines. Windows are answered from the queue. The client
// listens for the document on its fixed data port at a loopback address of
// the test's own, so that tests and runs beside it do not collide.
#include "report_fixture.h"

#include "hylafax_peer.h"

#include "qm_answers.h"
#include "qm_sockets.h"
#include "qm_windows.h"

#include <algorithm>
#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::contains;
using talvo_test::HylafaxPeer;
using talvo_test::readFile;

const char kJobFormat[] = "JOBFMT \"%-4j|%.20J|%4i|%8o|%15e|%1n|%5P|%5D|%7z|%.25s\"";

// The client's own address (HFAXD_LOCALHOST) of this test.
std::string ownAddress;

// The commands of one session that sent document `name`: the data port
// 8888 (34 * 256 + 184) at the own address.
std::vector<std::string> sessionCommands(const std::string& name) {
  std::string port = "PORT " + ownAddress + ",34,184";
  std::replace(port.begin(), port.end(), '.', ',');
  return {"USER talvo",
          "IDLE 900",
          "TZONE LOCAL",
          kJobFormat,
          "RCVFMT \"%14.14s|%12t|%2p|%f\"",
          "TYPE I",
          "MODE S",
          port,
          "STOT",
          "JNEW",
          "JPARM FROMUSER \"talvo\"",
          "JPARM LASTTIME 000259",
          "JPARM MAXDIALS 12",
          "JPARM MAXTRIES 3",
          "JPARM SCHEDPRI 127",
          "JPARM DIALSTRING \"0049 30 12345\"",
          "JPARM NOTIFYADDR \"buero@example.com\"",
          "JPARM JOBINFO \"" + name + "\"",
          "JPARM VRES 98",
          "JPARM PAGEWIDTH 209",
          "JPARM PAGELENGTH 296",
          "JPARM NOTIFY \"NONE\"",
          "JPARM PAGECHOP \"default\"",
          "JPARM CHOPTHRESHOLD 3",
          "JPARM DOCUMENT " + name,
          "JSUBM",
          "QUIT"};
}

class FaxClient : public ReportFixture {
 protected:
  std::string moreClientColumns() const override { return ", EMAIL varchar(40)"; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ReportFixture::SetUp());
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
    exec("update mandant set EMAIL='buero@example.com'");
    loadClient();
    qm_field::fillTerminated(talvosys.HFAXD_USER, "talvo");
    qm_field::fillTerminated(talvosys.HFAXD_HOST, "127.0.0.1");
    ownAddress = talvo_test::freeLoopbackAddress(8888);
    ASSERT_FALSE(ownAddress.empty()) << "no loopback address with port 8888 free";
    qm_field::fillTerminated(talvosys.HFAXD_LOCALHOST, ownAddress);
    qmCS_SetWaitLimit(talvo_test::scaledMilliseconds(5000));
  }
  void TearDown() override {
    qm_ClearAnswers();
    ReportFixture::TearDown();
  }
  void usePeer(HylafaxPeer& peer) {
    ASSERT_GT(peer.port(), 0) << "the test fax server could not listen";
    qm_field::fillTerminated(talvosys.HFAXD_PORT, std::to_string(peer.port()));
  }
  // A fax report with one printed line; the spool's path.
  std::string startFax(const char* line = "Angebot 4711") {
    Values values;
    values.mode = "4";
    EXPECT_EQ(startWith(values), 1);
    qm_field::fillTerminated(view_->report.paper, "A4");
    qmRp_InitPage(nullptr, view_, nullptr);
    qmRp_String(nullptr, line, view_);
    return view_->report.spoolName;
  }
  // Replaces the closed spool by `text` and faxes it.
  bool fax(const std::string& text) {
    closefile(&view_->report.spool);
    talvo_test::writeFile(view_->report.spoolName, text);
    return qmRp_SendTelefax(nullptr, view_);
  }
  // Answers for the windows a failed send would show, so that a fault
  // fails the test instead of waiting for a user; a test that expects
  // success checks the windows itself. The queue is emptied after.
  void answerUnexpectedWindows() {
    for (int i = 0; i < 4; ++i) qm_QueueAnswer(1);
  }
  std::string failureLog() {
    std::fflush(qmRp_process.failureLog);
    return readFile(qmRp_process.failureLogPath);
  }
};

TEST(FaxSockets, PortArgumentAndReplyCheck) {
  EXPECT_STREQ(qmCS_makePort(127, 0, 0, 1, 8888), "127,0,0,1,34,184");
  EXPECT_STREQ(qmCS_makePort(192, 168, 0, 10, 4559), "192,168,0,10,17,207");
  struct Case {
    const char* answer;
    int result;
    bool printed;
  };
  const Case cases[] = {
      {nullptr, 1, false},        {"220 ", 1, false},          {"200 OK.\r\n", 0, false},
      {"150 FILE: x\r\n", 0, false}, {"530 Login refused.\r\n", 530, true},
      {"452 No space\r\n", 452, true}, {"553 Bad name\r\n", 553, true},
      {"331 Password required\r\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer != nullptr ? c.answer : "(none)");
    testing::internal::CaptureStdout();
    EXPECT_EQ(qmCS_InpCheck(nullptr, c.answer), c.result);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(contains(out, "Fehlerrückmeldung auf die Anfrage "), c.printed) << out;
  }
}

TEST_F(FaxClient, TwoDocumentsLeaveAsTwoJobsOverOneDataSocket) {
  HylafaxPeer peer({});
  ASSERT_NO_FATAL_FAILURE(usePeer(peer));
  startFax("Erste Seite");
  qmRp_SetTelefaxNummer("Meier", "+49 30/12345");
  qmRp_SetEmailAddress("", "", "Angebot");
  markTrace();
  qmRp_CloseDocument(nullptr, view_, 1);
  qmRp_String(nullptr, "Zweites Dokument", view_);
  answerUnexpectedWindows();
  qmRp_Finish(nullptr, view_, nullptr);
  qm_ClearAnswers();
  ASSERT_TRUE(peer.waitForSessions(2, 30)) << "waited for the second fax session to end";
  EXPECT_TRUE(peer.problems().empty()) << peer.problems().front();

  std::vector<std::string> expected = sessionCommands("docq/doc1.ps");
  const std::vector<std::string> second = sessionCommands("docq/doc1.ps");
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(peer.commands(), expected);
  const std::vector<std::string> documents = peer.documents();
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_TRUE(contains(documents[0], "(Erste Seite)"));
  EXPECT_FALSE(contains(documents[0], "(Zweites Dokument)"));
  EXPECT_TRUE(contains(documents[1], "(Zweites Dokument)"));
  for (const std::string& document : documents) EXPECT_EQ(document.rfind("%!PS-Adobe", 0), 0u);

  const std::string trace = newTrace();
  std::size_t created = 0;
  for (std::size_t at = trace.find("(Server1)"); at != std::string::npos;
       at = trace.find("(Server1)", at + 1))
    ++created;
  EXPECT_EQ(created, 1u) << "one data socket for the process";
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Info");
  EXPECT_TRUE(contains(trace, "Der Telefaxversand an 0049 30 12345 (Meier, Angebot) wurde "
                              "durchgeführt."))
      << trace;
}

// Replies in pieces, a greeting of several lines and a stranger at the
// data socket: the document still arrives as the spool held it.
TEST_F(FaxClient, TheDocumentArrivesWholeDespitePiecesAndAStranger) {
  HylafaxPeer::Script script;
  script.multiLineGreeting = true;
  script.splitReplies = true;
  script.strangerFirst = true;
  HylafaxPeer peer(script);
  ASSERT_NO_FATAL_FAILURE(usePeer(peer));
  startFax();
  qmRp_SetTelefaxNummer("Meier", "+49 30/12345");
  std::string spool = "%!PS-Adobe-3.0\n";
  spool += std::string(1500, 'x') + "\n";  // a line longer than one piece
  for (int i = 0; i < 200; ++i) spool += "(Zeile " + std::to_string(i) + ") show\n";
  spool += "%%EOF";  // no line end at the end
  const int before = qmVw_LastInformationWindowCall().calls;
  answerUnexpectedWindows();
  EXPECT_TRUE(fax(spool));
  qm_ClearAnswers();
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before) << "no window";
  ASSERT_TRUE(peer.waitForSessions(1, 30)) << "waited for the fax session to end";
  EXPECT_TRUE(peer.problems().empty()) << peer.problems().front();
  ASSERT_EQ(peer.documents().size(), 1u);
  EXPECT_EQ(peer.documents()[0], spool);
  EXPECT_TRUE(peer.strangerClosed()) << "a connection from another host is closed";
  EXPECT_EQ(peer.commands(), sessionCommands("docq/doc1.ps"));
}

TEST_F(FaxClient, FailuresEndAsBusyWithTheirLogLines) {
  struct Case {
    const char* what;
    HylafaxPeer::Script script;
    const char* port;  // null: the server's
    std::vector<std::string> logged;
    const char* printed;  // on standard output, or null
  };
  HylafaxPeer::Script refused;
  refused.replies["USER"] = "530 User talvo access denied.\r\n";
  HylafaxPeer::Script silent;
  silent.silent = true;
  const std::vector<Case> cases = {
      {"530 to USER", refused, nullptr,
       {"recv: USER Answer missed\n", "Hylafax busy Meier, 0049 30 12345\n"},
       "Fehlerrückmeldung auf die Anfrage 530 User talvo access denied.."},
      {"a silent server", silent, nullptr,
       {"recv: HylaFax Answer missed\n", "Hylafax busy Meier, 0049 30 12345\n"}, nullptr},
      {"no port", {}, "", {"Hylafax busy Meier, 0049 30 12345\n"}, nullptr},
      {"a port that is no number", {}, "fax", {"Hylafax busy Meier, 0049 30 12345\n"}, nullptr},
  };
  qmCS_SetWaitLimit(talvo_test::scaledMilliseconds(1500));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HylafaxPeer peer(c.script);
    ASSERT_NO_FATAL_FAILURE(usePeer(peer));
    if (c.port != nullptr) qm_field::fillTerminated(talvosys.HFAXD_PORT, c.port);
    startFax();
    qmRp_SetTelefaxNummer("Meier", "+49 30/12345");
    const int before = qmVw_LastInformationWindowCall().calls;
    qm_QueueAnswer(1);  // the configuration window
    qm_QueueAnswer(1);  // the busy window
    testing::internal::CaptureStdout();
    EXPECT_FALSE(fax("%!PS-Adobe-3.0\n%%EOF\n"));
    const std::string out = testing::internal::GetCapturedStdout();
    // The client gave up at its wait limit, before the server's own wait
    // ran out.
    EXPECT_TRUE(peer.problems().empty()) << "a wait without bound: " << peer.problems().front();
    EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "Der HylaFax Server ist beschäftigt.");
    const int windows = qmVw_LastInformationWindowCall().calls - before;
    EXPECT_EQ(windows, c.port != nullptr ? 2 : 1) << "configuration window only without a port";
    if (c.port == nullptr) qm_ClearAnswers();
    std::string log = failureLog();
    for (const std::string& line : c.logged) {
      EXPECT_TRUE(contains(log, line)) << log;
    }
    if (c.printed != nullptr) {
      EXPECT_TRUE(contains(out, c.printed)) << out;
    }
    EXPECT_TRUE(peer.documents().empty());
    closefile(&qmRp_process.failureLog);
  }
}

TEST_F(FaxClient, ARefusedNumberIsOnlyLogged) {
  HylafaxPeer peer({});
  ASSERT_NO_FATAL_FAILURE(usePeer(peer));
  startFax();
  qmRp_SetTelefaxNummer("Meier", "+49 (0)30/123-45");
  EXPECT_STREQ(qmRp_recipients.faxNumber, "0049 (0)30 123 45");
  const int before = qmVw_LastInformationWindowCall().calls;
  EXPECT_FALSE(fax("%!PS-Adobe-3.0\n"));
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before) << "no window";
  EXPECT_TRUE(contains(failureLog(), "Meier, 0049 (0)30 123 45\n"));
  EXPECT_TRUE(peer.commands().empty());
}

// Values from the settings and the server lose control characters and
// quotes before they reach a command line.
TEST_F(FaxClient, CommandValuesCarryNoLineBreaksOrQuotes) {
  HylafaxPeer peer({});
  ASSERT_NO_FATAL_FAILURE(usePeer(peer));
  qm_field::fillTerminated(talvosys.HFAXD_USER, "tal\"vo\r\nDELE x");
  startFax();
  qmRp_SetTelefaxNummer("Meier", "+49 30/12345");
  answerUnexpectedWindows();
  EXPECT_TRUE(fax("%!PS-Adobe-3.0\n"));
  qm_ClearAnswers();
  ASSERT_TRUE(peer.waitForSessions(1, 30)) << "waited for the fax session to end";
  const std::vector<std::string> commands = peer.commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0], "USER talvoDELE x");
  EXPECT_TRUE(std::find(commands.begin(), commands.end(), "JPARM FROMUSER \"talvoDELE x\"") !=
              commands.end());
}

}  // namespace
}  // namespace report_test
