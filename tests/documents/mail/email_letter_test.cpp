// The e-mail letter of output mode 5: the address check, the subject
// question, the cover letter in the user's temporary folder, and the mail
// of letter and PDF to a recording "sendmail". Without a spool the letter
// stops after the cover letter with the conversion's trace.
#include "html_support.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_report.h"
#include "qm_windows.h"
#include "output_programs.h"
#include "talvo_test_database.h"

#include <string>

namespace {

// Runs the letter from the address check to the finished mail and looks at what it leaves behind.
// Set-up fills the row of client 1, makes that client current and points the temporary directory
// at a folder of its own, where the cover letter appears as a file. send() passes the same sender
// and spool path each time, so the tests differ in recipient, address, subject and in whether they
// write a spool. Without one the call returns false, although the cover letter has been written.
class EmailLetter : public talvo_test::DatabaseTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base set-up returns from that function alone; the macro ends this
    // one as well, before it uses the database.
    ASSERT_NO_FATAL_FAILURE(DatabaseTest::SetUp());
    createClientTable({1}, ", NAME varchar(40), HTTP varchar(40), EMAIL varchar(40)");
    exec("update mandant set NAME='Müller & Söhne', HTTP='www.example.com', "
         "EMAIL='info@example.com' where Mandant_Id='1'");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    ASSERT_TRUE(makeClientCurrent("1"));
    qm_setMand(nullptr, "1");
    html_test::setUpWriter();
    tmp_ = talvo_test::workPath("user-tmp");
    ::mkdir(tmp_.c_str(), 0700);
    // Comes after setUpWriter(), so this folder stays in force whatever the writer's set-up does
    // to the entry.
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], "%s",
                  tmp_.c_str());
    markTrace();
  }

  // Copies the address into a writable buffer of 64 bytes, so one longer than 63 characters would
  // be cut. The subject goes in as the caller's own array, because the question's answer is
  // written back into it.
  bool send(const char* name, const char* address, char* subject) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", address);
    return qmRp_SendLetterEmail(nullptr, nullptr, name, buffer, "info@example.com", subject,
                                talvo_test::workPath("spool.ps").c_str());
  }

  std::string tmp_;
};

TEST_F(EmailLetter, CoverLetterNamesRecipientAndSubjectAsText) {
  char subject[64] = "";
  // The answers have to wait in the queue before send() runs, since the empty subject makes it
  // ask.
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer("Angebot");
  EXPECT_FALSE(send("<b>A & B</b>", "kunde@example.com", subject));
  EXPECT_STREQ(subject, "Angebot");
  const std::string trace = newTrace();
  EXPECT_TRUE(talvo_test::contains(trace, "Die PDF-Datei kann nicht erzeugt werden.")) << trace;

  const std::string path = tmp_ + "/qmrpt_email_01.tmp";
  const std::string letter = talvo_test::readFile(path);
  // Markup characters in the name and the & of the company must arrive as entities, while the
  // umlaut stays as it is. Title and company line come from the client row of the set-up.
  for (const char* part :
       {"An:", "&lt;b&gt;A &amp; B&lt;/b&gt;", "Thema:", "Angebot",
        "Bitte lesen Sie die Acrobat PDF Datei, die sich im Anhang dieser Email befindet.",
        "<title>Müller &amp; Söhne</title>",
        "content=\"Company: Müller &amp; Söhne - www.example.com - info@example.com\"",
        "<b>Briefversand</b><br>Datum: "})
    EXPECT_TRUE(talvo_test::contains(letter, part)) << part << "\n" << letter;
  EXPECT_EQ(html_test::tidyErrors(path), "");

  // A given subject asks nothing (no answer is queued).
  char given[64] = "Rechnung";
  EXPECT_FALSE(send("Kunde", "kunde@example.com", given));
  // The second letter goes to the same file, so finding the new subject shows that the old letter
  // was replaced.
  EXPECT_TRUE(talvo_test::contains(talvo_test::readFile(path), "Rechnung"));
}

TEST_F(EmailLetter, BadAddressOnlyLogsAndTheNextDocumentStillGoes) {
  // A letter left from an earlier run would spoil the later check that none was written.
  std::remove((tmp_ + "/qmrpt_email_01.tmp").c_str());
  const std::string log = talvo_test::workPath("printer.log");
  qmRp_process.failureLog = std::fopen(log.c_str(), "w");
  qmRp_process.failureCount = 0;
  char subject[64] = "Thema";
  EXPECT_FALSE(send("Kunde", "a@b.c", subject));
  std::fclose(qmRp_process.failureLog);
  // Cleared after closing, so the next send() does not write to a closed file.
  qmRp_process.failureLog = nullptr;
  EXPECT_EQ(talvo_test::readFile(log), "(1)\tKunde, a@b.c\n");
  EXPECT_FALSE(talvo_test::fileExists(tmp_ + "/qmrpt_email_01.tmp"));

  // Still false for lack of a spool, but the cover letter now exists, so the call got past the
  // address check.
  EXPECT_FALSE(send("Kunde", "kunde@example.com", subject));
  EXPECT_TRUE(talvo_test::fileExists(tmp_ + "/qmrpt_email_01.tmp"));
}

TEST_F(EmailLetter, LetterAndPdfOfTheSpoolLeaveAsOneMail) {
  talvo_test::OutputPrograms programs;
  programs.record("sendmail");
  talvo_test::writeFile(talvo_test::workPath("spool.ps"),
                        "%!PS-Adobe-3.0\n%%Page: 1 1\n/Helvetica findfont 12 scalefont setfont\n"
                        "72 720 moveto (Angebot) show\nshowpage\n");
  char subject[64] = "Angebot";
  EXPECT_TRUE(send("Kunde", "kunde@example.com", subject)) << newTrace();
  // Ends the test if there was no run or more than one, because the next line reads the input of
  // run 1.
  ASSERT_EQ(programs.runs("sendmail").size(), 1u);
  const std::string message = programs.input("sendmail", 1);
  EXPECT_TRUE(talvo_test::contains(message, "To: kunde@example.com\n")) << message.substr(0, 400);
  EXPECT_TRUE(talvo_test::contains(message, "Content-Type: text/html; charset="));
  // Five bytes fill 40 bits and seven base64 characters 42, so the last one also holds the top two
  // bits of the next byte, which are 00 for a digit.
  EXPECT_TRUE(talvo_test::contains(
      message, "Content-Type: application/octet-stream; name=\"anhang.pdf\"\n"
               "Content-Transfer-Encoding: base64\n\nJVBERi0"))  // "%PDF-"
      << message.substr(0, 600);
}

}  // namespace
