// Tests of the error chain: qm_Error reports and returns, servus_err ends
// with status 9 through last_hero_action, and the error report is offered,
// written and mailed only as configured (to a recording "sendmail"). Exits
// run in child processes.
#include "qm_answers.h"
#include "qm_error.h"
#include "qm_mail.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "output_programs.h"
#include "talvo_test.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <sstream>
#include <vector>
#include <string>

namespace fs = std::filesystem;

namespace {

// This one address is written to the settings file and then expected twice in the mail: as the
// recipient and, joined to -r, as a sendmail argument.
const std::string kAddress = "fehler@example.org";

// SetUp sends the trace to talvo.log in the work directory and puts a recording program in the
// place of sendmail. A test then triggers an error, in a child process where the error ends the
// program, and judges it afterwards by the log, the recorded mails and the report file.
class ErrorChain : public ::testing::Test {
 protected:
  void SetUp() override {
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
    programs_.record("sendmail");
  }

  // One mail as sendmail got it: its sender and recipient, subject and the
  // decoded attachment (read by Python's email package).
  struct Mail {
    std::vector<std::string> arguments;
    std::string recipient, subject, content;
  };
  // Rebuilds the mails from the recorded runs. The work file and the parts folder are reused from
  // one mail to the next, so the content must be read into memory before the next round overwrites
  // them.
  std::vector<Mail> mails() {
    std::vector<Mail> all;
    const auto runs = programs_.runs("sendmail");
    // Recorded inputs are numbered from 1 while the vector of runs starts at 0, hence runs[n - 1]
    // beside input n.
    for (std::size_t n = 1; n <= runs.size(); ++n) {
      Mail mail;
      mail.arguments = runs[n - 1];
      const std::string message = programs_.input("sendmail", static_cast<int>(n));
      const std::size_t to = message.find("\nTo: ");
      // The match starts at the line break before "To: ", so the address begins 5 characters later
      // and the search for its end starts at to + 1 to pass that first break. With "\nTo: a@b\n"
      // at 0, the end is found at 8 and the length is 8 - 0 - 5 = 3.
      if (to != std::string::npos) mail.recipient = message.substr(to + 5, message.find('\n', to + 1) - to - 5);
      const std::string path = talvo_test::workPath("mail.eml");
      talvo_test::writeFile(path, message);
      const std::string folder = talvo_test::workPath("mail-parts");
      fs::create_directories(folder);
      // A successful execlp replaces the child, so status 127 is reached only when python3 cannot
      // be started. The check of the status below then reports it.
      const talvo_test::ChildResult read = talvo_test::runInChild([&] {
        execlp("python3", "python3",
               (std::string(TALVO_SOURCE_DIR) + "/tests/support/tools/mime_parts.py").c_str(),
               path.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      });
      EXPECT_TRUE(read.exited && read.status == 0) << read.err;
      std::istringstream lines(read.out);
      std::string line;
      // Lines count from 0: the third line of the output is the subject, and the text after the
      // last tab of the fourth is the path of the decoded part, whose bytes become the content.
      for (int i = 0; std::getline(lines, line); ++i) {
        if (i == 2) mail.subject = line;
        if (i == 3) mail.content = talvo_test::readFile(line.substr(line.rfind('\t') + 1));
      }
      all.push_back(mail);
    }
    return all;
  }

  talvo_test::OutputPrograms programs_;

  static std::string logPath() { return talvo_test::workDir() + "/talvo.log"; }
  static std::string log() { return talvo_test::readFile(logPath()); }
  static std::string reportPath() {
    return talvo_test::homeDir() + "/.Talvo/tmp/.talvo.mail";
  }

  // "supplier.ini" with the error-report address as its eighth value.
  static void configureReportAddress(const std::string& address) {
    // An empty address leaves the eighth line in place with nothing after its equals sign, so the
    // lines before it keep their positions.
    talvo_test::writeFile(talvo_test::qmDir("QM_QUM") + "/supplier.ini",
                          "Firma = Muster GmbH\nStrasse = Weg 1\nOrt = 12345 Ort\n"
                          "Telefon = 1\nTelefax = 2\nEmail = info@example.org\n"
                          "Internet = www.example.org\nFehlerbericht = " +
                              address + "\n");
  }
};

TEST_F(ErrorChain, QmErrorTracesDetailAndCodeTextInModeThreeAndReturns) {
  struct Case {
    int code;
    const char* codeText;
  };
  // Code 0x10005 is 65536 + 5 and gets the text of 5. Code -1 has 0xFFFF in its low 16 bits, which
  // is no known code, so it shares the text for unknown errors with 8.
  const Case cases[] = {
      {0, "Die Datei kann nicht geöffnet werden. (Lese-Schreibrechte, prüfen Sie den Platz "
          "auf der Festplatte.)"},
      {5, "Programmfehler oder Anwenderfehler"},
      {7, "Der Anwender beendet das Programm."},
      {0x10005, "Programmfehler oder Anwenderfehler"},  // only the low 16 bits count
      {8, "Unbekannter Fehler"},
      {-1, "Unbekannter Fehler"},
  };
  modul_init_mode = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Without the removal, a message traced by an earlier case could satisfy the check of a later
    // one.
    fs::remove(logPath());
    const auto child = talvo_test::runInChild([&] {
      qm_Error(c.code, "Datei fehlt", "vrn4test", "leseDatei", 42);
      // Status 0 alone would not show that qm_Error returned, since it could have ended the
      // process with 0 itself; this line can be printed only after the return.
      std::printf("zurück\n");
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);
    EXPECT_NE(child.out.find("zurück"), std::string::npos);
    // The closing bracket belongs to the expected text: it pins the text of the code as the last
    // part of the message, with nothing traced after it.
    EXPECT_NE(log().find(std::string("Fehler:[system,\nDatei fehlt\n\nprog:vrn4test\n"
                                     "func:leseDatei\nline:42,\n") +
                         c.codeText + "]"),
              std::string::npos)
        << log();
  }
}

TEST_F(ErrorChain, ServusErrEndsWithNineThroughTheFatalRoad) {
  struct Case {
    const char* message;
    const char* tracedText;  // what last_hero_action receives
  };
  // With an empty message the traced text starts directly with the text of the code, without an
  // empty line in front.
  const Case cases[] = {
      {"Index 9 außerhalb von feld",
       "Index 9 außerhalb von feld\nProgrammfehler oder Anwenderfehler\n"
       "prog:vrn4test func:pruefe line:77"},
      {"", "Programmfehler oder Anwenderfehler\nprog:vrn4test func:pruefe line:77"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs::remove(logPath());
    const auto child = talvo_test::runInChild([&] {
      servus_err(5, c.message, "vrn4test", "pruefe", 77);
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 9);
    const std::string text = log();
    // The same text is expected twice in the log, once alone and once below "Programm Abbruch".
    // The bracket before the text keeps the two apart, so one entry cannot satisfy both checks.
    EXPECT_NE(text.find(std::string("Fehler:[") + c.tracedText + "]"), std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string("Fehler:[Systemfehler,\nProgramm Abbruch,\n") +
                        c.tracedText + "]"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("System:[Die letzten Meldungen stehen in der Datei " + logPath() +
                        ".]"),
              std::string::npos)
        << text;
    EXPECT_NE(child.out.find("exit(9) from function last_hero_action"), std::string::npos);
  }
}

TEST_F(ErrorChain, DeclinedReportWritesNoFileAndSendsNoMail) {
  configureReportAddress(kAddress);
  // Two ways of not agreeing: 0 is the refusal, and 27 is what a cancelled question window
  // returns, as the AnswerQueue test shows.
  for (const int answer : {0, 27}) {
    SCOPED_TRACE(answer);
    const auto child = talvo_test::runInChild([answer] {
      // Queued inside the child, so the answer disappears with it and cannot be taken by the next
      // case.
      qm_QueueAnswer(answer);
      servus_err(5, "abgelehnt", "vrn4test", "melde", 1);
    });
    ASSERT_TRUE(child.exited);
    EXPECT_EQ(child.status, 9);
    EXPECT_TRUE(mails().empty());
    EXPECT_NE(log().find("Wollen Sie den Fehler melden?"), std::string::npos);
    EXPECT_FALSE(talvo_test::fileExists(reportPath()));
  }
}

TEST_F(ErrorChain, NoReportAddressAsksNothingAndSendsNothing) {
  configureReportAddress("");
  // This answer would accept the report. Finding it still in the queue after the call proves that
  // no question took it, which the return value 0 alone would not show.
  qm_QueueAnswer(-1);
  EXPECT_EQ(mail2developer(nullptr, "", "Fehlertext"), 0);
  EXPECT_TRUE(mails().empty());
  int left = 0;
  EXPECT_TRUE(qm_TakeQueuedAnswer(&left));  // the question was never asked
  EXPECT_FALSE(talvo_test::fileExists(reportPath()));
}

TEST_F(ErrorChain, AcceptedReportIsMailedWithEnvironmentNamesOnlyAndRemoved) {
  configureReportAddress(kAddress);
  // Goes into the trace file, whose last messages must turn up in the LAST STATUS section of the
  // report.
  ctrace(1, "letzte Meldung vor dem Fehler");
  // The report may carry the name of this variable but not its value; both are checked at the end
  // of the test.
  setenv("TALVO_TEST_PASSWORT", "geheim-4711", 1);
  // The listed directory's name would run a command if a shell saw it.
  const std::string marker = talvo_test::workDir() + "/ausgefuehrt";
  // The marker is an absolute path, so its slashes create nested directories below "opt dir; touch
  // ". A shell would split the name at the semicolon and create the marker, which is why the
  // marker must not exist afterwards.
  const std::string optDirectory = talvo_test::workDir() + "/opt dir; touch " + marker;
  fs::create_directories(optDirectory);
  talvo_test::writeFile(optDirectory + "/merkmal.iii", "x");
  setenv("QM_USE", optDirectory.c_str(), 1);

  qm_QueueAnswer(-1);
  EXPECT_EQ(mail2developer(nullptr, "", "Testfehler"), 1);

  const std::vector<Mail> sent = mails();
  ASSERT_EQ(sent.size(), 1u);
  const Mail& mail = sent.front();
  EXPECT_EQ(mail.recipient, kAddress);
  EXPECT_NE(std::find(mail.arguments.begin(), mail.arguments.end(), "-r" + kAddress),
            mail.arguments.end());
  EXPECT_EQ(mail.subject, "Error");
  const std::string label = qm_Username();
  EXPECT_FALSE(label.empty());  // the login name
  EXPECT_FALSE(talvo_test::fileExists(reportPath()));

  const std::string& report = mail.content;
  EXPECT_NE(report.find(" Meldung:\nDatum: "), std::string::npos);
  EXPECT_NE(report.find("\nVon: " + label + "@"), std::string::npos);
  EXPECT_NE(report.find("\nFehler: Testfehler\nVersion: "), std::string::npos);
  EXPECT_NE(report.find("\nBildhöhe:[0]\n\n"), std::string::npos);
  const std::string dashes(23, '-');
  EXPECT_NE(report.find("LAST STATUS\ncat\n" + dashes + "\n"), std::string::npos);
  EXPECT_NE(report.find("Warnung:[letzte Meldung vor dem Fehler]"), std::string::npos);
  const std::size_t version = report.find("LINUX VERSION\nmore /proc/version\n" + dashes);
  ASSERT_NE(version, std::string::npos);
  // The search starts at the heading and respects case, so the capitals of "LINUX VERSION" cannot
  // match and the words must come from the output of the section.
  EXPECT_NE(report.find("Linux version", version), std::string::npos);
  EXPECT_NE(report.find("merkmal.iii"), std::string::npos);
  EXPECT_FALSE(talvo_test::fileExists(marker));

  const std::size_t exports = report.find("\nEXPORTS\nexport (names only)\n" + dashes + "\n");
  ASSERT_NE(exports, std::string::npos);
  EXPECT_LT(report.find("\nIOPORTS\nmore /proc/ioports\n"), exports);
  EXPECT_LT(exports, report.find("\nOPT DIR\nls -al " + optDirectory + "\n"));
  // The line breaks on both sides demand that the name fills its line, so a line with an equals
  // sign and a value would not match.
  EXPECT_NE(report.find("\nTALVO_TEST_PASSWORT\n", exports), std::string::npos);
  EXPECT_EQ(report.find("geheim-4711"), std::string::npos);
  // The report ends with a line holding a single dot. The headings found above guarantee that it
  // has at least the three characters taken here.
  EXPECT_EQ(report.substr(report.size() - 3), "\n.\n");
}

// Expects first in, first out: 0 comes back before 27. The default of the third question is 0, so
// its 27 shows that the cancelled window decided and not the default.
TEST(AnswerQueue, QuestionsTakeQueuedAnswersInOrderElseAskTheWindow) {
  qm_QueueAnswer(0);
  qm_QueueAnswer(27);
  EXPECT_EQ(qm_Query2Choices(nullptr, "Erste?", "Ja", "Nein", "", -1), 0);
  EXPECT_EQ(qm_Query2Choices(nullptr, "Zweite?", "Ja", "Nein", "", -1), 27);
  // The queue is empty: the question window answers (cancelled here).
  EXPECT_EQ(qm_Query2Choices(nullptr, "Dritte?", "Ja", "Nein", "", 0), 27);

  qm_QueueAnswer(-1);
  qm_ClearAnswers();
  // The 5 is a sentinel: taking from an empty queue must return false and leave the variable of
  // the caller as it was.
  int answer = 5;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&answer));
  EXPECT_EQ(answer, 5);
}

}  // namespace
