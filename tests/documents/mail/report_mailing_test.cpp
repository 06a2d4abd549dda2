// The recipients of faxed and mailed reports: stored numbers, the number
// and address checks with their entry dialogs (answered from the queue),
// the failure log and the mailing of one file to a recording "sendmail".
#include "output_programs.h"
#include "report_fixture.h"

#include "qm_answers.h"
#include "qm_mail.h"
#include "qm_windows.h"

#include <string>

namespace report_test {
namespace {

using talvo_test::contains;
using talvo_test::readFile;
using talvo_test::workPath;

class ReportMailing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
    // Recipients, log and count are process-wide, so each test starts them anew. The count begins
    // at 0 because it numbers the log lines, the first being "(1)".
    qmRp_recipients = ReportRecipients{};
    log_ = workPath("printer.log");
    qmRp_process.failureLog = std::fopen(log_.c_str(), "w");
    qmRp_process.failureCount = 0;
  }
  void TearDown() override { closeLog(); }
  // Closing writes out buffered lines before the file is read. The pointer is then cleared, so a
  // test may call this itself and TearDown can call it again without closing twice.
  std::string closeLog() {
    if (qmRp_process.failureLog != nullptr) std::fclose(qmRp_process.failureLog);
    qmRp_process.failureLog = nullptr;
    return readFile(log_);
  }
  std::string log_;
};

TEST_F(ReportMailing, StoredFaxNumbersAndTheNumberCheck) {
  // Storing turns "+" into "00" and both "/" and "-" into blanks, but keeps the parentheses. The
  // first case below shows that this stored form is then refused.
  qmRp_SetTelefaxNummer("Meier", "+49 (0)30/123-45");
  EXPECT_STREQ(qmRp_recipients.faxNumber, "0049 (0)30 123 45");
  EXPECT_STREQ(qmRp_recipients.faxName, "Meier");
  struct Case {
    const char* number;
    bool usable;
  };
  for (const Case& c : {Case{"0049 (0)30 123 45", false}, Case{"12", false}, Case{"123", true},
                        Case{"0049 30 12345", true}, Case{"+49.30,1-2", true},
                        Case{"030 1234x", false}}) {
    SCOPED_TRACE(c.number);
    // The check gets a writable buffer of full size, because it can put an entered number into it,
    // as a later test shows.
    char buffer[kRecipientTextSize];
    std::snprintf(buffer, sizeof buffer, "%s", c.number);
    EXPECT_EQ(Check4GoodTelefaxNumber(nullptr, buffer), c.usable);
  }
}

TEST_F(ReportMailing, TheAddressCheck) {
  struct Case {
    const char* address;
    bool usable;
  };
  // Among the refused addresses are one with two dots in a row, one without "@" and one with no
  // dot after the "@".
  for (const Case& c : {Case{"a@b.c", false}, Case{"ab@c.de", true}, Case{"a..b@c.de", false},
                        Case{"abc.example", false}, Case{"abc@example", false}}) {
    SCOPED_TRACE(c.address);
    char buffer[kRecipientTextSize];
    std::snprintf(buffer, sizeof buffer, "%s", c.address);
    EXPECT_EQ(Check4GoodEmailstring(nullptr, buffer), c.usable);
  }
  qmRp_SetEmailAddress("Meier & Co", "m@example.com", "Angebot 12");
  EXPECT_STREQ(qmRp_recipients.emailName, "Meier & Co");
  EXPECT_STREQ(qmRp_recipients.emailAddress, "m@example.com");
  EXPECT_STREQ(qmRp_recipients.emailSubject, "Angebot 12");
}

TEST_F(ReportMailing, AnEmptyBufferIsFilledOnlyWhenBothQuestionsAreConfirmed) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool filled;
  };
  // The number is asked first, then the name; -1 confirms and 0 cancels. With {-1, 0} a number was
  // already entered, yet neither it nor a name may be kept.
  for (const Case& c : {Case{"both confirmed", {-1, -1}, true},
                        Case{"name cancelled", {-1, 0}, false},
                        Case{"number cancelled", {0}, false}}) {
    SCOPED_TRACE(c.name);
    qmRp_recipients = ReportRecipients{};
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      qm_QueueAnswer(c.answers[i]);
      // A text is queued only for a confirmed question, so that none is left over for the next
      // case.
      if (c.answers[i] == -1) qm_QueueTextAnswer(i == 0 ? "0049 30 12345" : "Meier");
    }
    char number[kRecipientTextSize] = "";
    EXPECT_EQ(Check4GoodTelefaxNumber(nullptr, number), c.filled);
    EXPECT_STREQ(number, c.filled ? "0049 30 12345" : "");
    EXPECT_STREQ(qmRp_recipients.faxName, c.filled ? "Meier" : "");
  }
  // An address of 80 characters is kept whole.
  const std::string longAddress = std::string(66, 'a') + "@example.com";
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(longAddress.c_str());
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("Meier");
  char address[kRecipientTextSize] = "";
  EXPECT_TRUE(Check4GoodEmailstring(nullptr, address));
  EXPECT_EQ(std::string(address), longAddress);
  EXPECT_STREQ(qmRp_recipients.emailName, "Meier");
}

TEST_F(ReportMailing, AFileIsMailedOrItsAddressLogged) {
  talvo_test::OutputPrograms programs;
  programs.record("sendmail");
  const std::string path = workPath("bericht.txt");
  talvo_test::writeFile(path, "Zeile 1\n.Zeile 2\n");

  // A bad address that is not empty is logged without a question, so no answer is queued for it.
  char bad[kRecipientTextSize] = "x";
  char subject[kRecipientTextSize] = "Bericht";
  EXPECT_FALSE(sendfile2email(nullptr, "Meier", bad, "buero@example.com", subject, path.c_str()));
  char empty[kRecipientTextSize] = "";
  qm_QueueAnswer(0);  // the address question cancelled
  EXPECT_FALSE(
      sendfile2email(nullptr, "Schulz", empty, "buero@example.com", subject, path.c_str()));
  EXPECT_TRUE(programs.runs("sendmail").empty());

  char good[kRecipientTextSize] = "kunde@example.com";
  char noSubject[kRecipientTextSize] = "";
  // The address is good and not asked about, so this one answer goes to the empty subject. The
  // entered text also lands in the caller's buffer.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("Monatsbericht");
  EXPECT_TRUE(
      sendfile2email(nullptr, "Kunde", good, "buero@example.com", noSubject, path.c_str()));
  EXPECT_STREQ(noSubject, "Monatsbericht");
  ASSERT_EQ(programs.runs("sendmail").size(), 1u);
  const std::string message = programs.input("sendmail", 1);
  EXPECT_TRUE(contains(message, "To: kunde@example.com\nSubject: Monatsbericht\n"));
  EXPECT_TRUE(contains(message, "Content-Type: text/plain; charset="));
  EXPECT_TRUE(contains(message, "\n=2EZeile 2\n"));

  // Each refused mail adds its number, the name and the address, which is empty after a cancelled
  // question. The mail that was sent adds no line.
  EXPECT_EQ(closeLog(), "(1)\tMeier, x\n(2)\tSchulz, \n");
}

}  // namespace
}  // namespace report_test
