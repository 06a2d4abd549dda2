// MIME e-mail through a recording "sendmail": the argument vector, the
// message read back by Python's email package (parts, names, decoded
// bytes), quoted-printable and base64 round trips, the split into
// message/partial parts, the delivery question and the refusals.
#include "output_programs.h"
#include "report_fixture.h"

#include "qm_answers.h"
#include "qm_mail.h"
#include "qm_services.h"
#include "qm_windows.h"

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace report_test {
namespace {

using talvo_test::contains;
using talvo_test::occurrences;
using talvo_test::readFile;
using talvo_test::workPath;
using talvo_test::writeFile;

// A list of texts as qmEmail_Send takes them: the entries, then an empty
// text.
struct TextList {
  std::vector<std::string> texts;
  std::vector<char*> pointers;
  // The list gets its closing empty text from the resize, so three entries give four pointers.
  // Pointers are taken only after the resize, because growing the vector moves the strings and
  // would leave earlier pointers stale.
  explicit TextList(std::vector<std::string> entries) : texts(std::move(entries)) {
    texts.resize(texts.size() + 1);
    for (std::string& text : texts) {
      // The reserve must come before data(): a later reallocation would leave the stored pointer
      // dangling.
      text.reserve(64);
      pointers.push_back(text.data());
    }
  }
  char** data() { return pointers.data(); }
};

// One part as the Python script reports it; content holds the decoded bytes, read from the file
// the script wrote for it.
struct ParsedPart {
  std::string type, name, content;
};
struct ParsedMessage {
  std::string type, boundary, subject;
  std::vector<ParsedPart> parts;
};

class MimeMail : public ::testing::Test {
 protected:
  // Both delivery switches are put back to off here, since tests turn them on and do not reset
  // them.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openColourDisplay());
    programs_.record("sendmail");
    qmEmail_SetDelivery(nullptr, 0);
    qmEmail_SetAskDelivery(nullptr, 0);
  }

  // The defaults alone make a mail that can be sent, without attachments. The vectors files, types
  // and names belong together by index, so a test that adds a file fills all three.
  struct Mail {
    std::string subject = "Plan";
    std::string copies;
    std::vector<std::string> recipients = {"kunde@example.com"};
    std::vector<std::string> files, types, names;
  };
  // The lists are locals because the mailer gets bare pointers into them; they stay valid until
  // the call returns.
  bool send(const Mail& mail) {
    TextList recipients(mail.recipients), files(mail.files), types(mail.types),
        names(mail.names);
    return qmEmail_Send(nullptr, mail.subject.c_str(), "Planungsbüro Nord", "buero@example.com",
                        mail.copies.c_str(), recipients.data(), files.data(), types.data(),
                        names.data());
  }
  // The message of sendmail's run `n`, read by Python's email package.
  ParsedMessage parse(int n) {
    // Runs count from 1 in input() but from 0 in the vector that runs() gives: input("sendmail",
    // 1) belongs to runs("sendmail")[0].
    const std::string message = workPath("message-" + std::to_string(n) + ".eml");
    writeFile(message, programs_.input("sendmail", n));
    const std::string folder = workPath("parts-" + std::to_string(n));
    std::filesystem::create_directories(folder);
    const talvo_test::ChildResult read =
        run({"python3", std::string(TALVO_SOURCE_DIR) + "/tests/support/tools/mime_parts.py",
             message, folder});
    // A fatal assertion needs a function returning void, so a failed script is only noted here and
    // the caller goes on with empty fields.
    EXPECT_TRUE(read.exited && read.status == 0) << read.err;
    ParsedMessage parsed;
    std::istringstream lines(read.out);
    // The script prints type, boundary and subject on a line each, then one line per part. The
    // order of these reads has to match it.
    std::getline(lines, parsed.type);
    std::getline(lines, parsed.boundary);
    std::getline(lines, parsed.subject);
    std::string line;
    while (std::getline(lines, line)) {
      // A part's line is type, tab, name, tab, path. For "application/octet-stream", "plan.pdf"
      // and a path, the tabs stand at 24 and 33, the name is the 33 - 24 - 1 = 8 characters
      // between them, and the path starts at 34.
      const std::size_t tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
      parsed.parts.push_back({line.substr(0, tab), line.substr(tab + 1, tab2 - tab - 1),
                              readFile(line.substr(tab2 + 1))});
    }
    return parsed;
  }
  std::string messageFile() const {
    return std::string(qm_privateTmpDevice()) + "/sendmail.tmp";
  }

  // The recorder for the usual case. A test that needs another behaviour of sendmail, or a fresh
  // count of runs, declares a local one and reads the runs from that.
  talvo_test::OutputPrograms programs_;
};

// The first 256 bytes run from 0 to 255, so a size of 256 or more contains every value; 300 bytes
// are those and 44 pseudo-random ones. The same seed gives the same bytes on each run.
std::string everyByte(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>(i < 256 ? i : random() & 0xFF);
  return bytes;
}

TEST_F(MimeMail, APdfArrivesAsANamedBase64PartWithItsBytes) {
  const std::string pdf = everyByte(70000, 1);
  writeFile(workPath("plan.bin"), pdf);
  qmEmail_SetDelivery(nullptr, 1);
  Mail mail;
  // The file on disk is named differently from the attachment, so the checks below show that the
  // mail carries the name from names and not the path.
  mail.files = {workPath("plan.bin")};
  mail.types = {"pdf"};
  mail.names = {"plan.pdf"};
  ASSERT_TRUE(send(mail));
  ASSERT_EQ(programs_.runs("sendmail").size(), 1u);
  // No recipient is among the arguments: "-t" lets sendmail take them from the message's headers.
  // With "-oi" a line holding only a dot does not end the message.
  EXPECT_EQ(programs_.runs("sendmail")[0],
            (std::vector<std::string>{"-v", "-t", "-oi", "-rbuero@example.com",
                                      "-fbuero@example.com", "-FPlanungsbüro Nord"}));
  const std::string raw = programs_.input("sendmail", 1);
  EXPECT_EQ(raw, readFile(messageFile()));
  EXPECT_TRUE(contains(raw, "Content-Type: application/octet-stream; name=\"plan.pdf\"\n"
                            "Content-Transfer-Encoding: base64\n\n"));
  const ParsedMessage parsed = parse(1);
  EXPECT_EQ(parsed.type, "multipart/mixed");
  // With a start of 0, rfind can match only at the beginning, which makes this a test for a
  // prefix.
  EXPECT_EQ(parsed.boundary.rfind("PART.BOUNDARY.", 0), 0u) << parsed.boundary;
  EXPECT_LE(parsed.boundary.size(), 70u);
  EXPECT_EQ(parsed.subject, "Plan");
  // The empty text parts are left out.
  ASSERT_EQ(parsed.parts.size(), 1u);
  EXPECT_EQ(parsed.parts[0].type, "application/octet-stream");
  EXPECT_EQ(parsed.parts[0].name, "plan.pdf");
  EXPECT_EQ(parsed.parts[0].content, pdf);
  // Base64 lines of 72 characters.
  const std::size_t body = raw.find("base64\n\n") + 8;
  // The body starts 8 characters after the match, behind "base64" and two line ends. A line of 72
  // characters carries 54 bytes.
  EXPECT_EQ(raw.find('\n', body) - body, 72u);
}

TEST_F(MimeMail, TextAndHtmlRoundTripQuotedPrintableAndOthersGoAsBase64) {
  // Each line is an edge case of quoted-printable: a leading dot, a blank and a tab before the
  // line end, a line over 76 characters, a literal "=", non-ASCII and control characters, and a
  // last line without a line end.
  const std::string text = ".Punkt am Anfang\nEnde mit Blank \nTab am Ende\t\n" +
                           std::string(200, 'x') + "\n= und ü und \x01\n..\nzuletzt.";
  writeFile(workPath("notiz.txt"), text);
  writeFile(workPath("seite.html"), "<p>Grüße</p>\n");
  const std::string data = everyByte(300, 2);
  writeFile(workPath("daten.bin"), data);
  Mail mail;
  mail.files = {workPath("notiz.txt"), workPath("seite.html"), workPath("daten.bin")};
  mail.types = {"text", "html", "dwg"};
  mail.names = {"notiz.txt", "seite.html", "daten.dwg"};
  ASSERT_TRUE(send(mail));
  ASSERT_EQ(programs_.runs("sendmail").size(), 1u);
  EXPECT_EQ(programs_.runs("sendmail")[0][0], "-t");  // delivery off: no "-v"
  const std::string raw = programs_.input("sendmail", 1);
  EXPECT_TRUE(contains(raw, "\n=2EPunkt am Anfang\n")) << raw;
  // The "=" is a soft line break that a decoder drops together with its line end; the blank is
  // then no longer last on its line and survives. The second line end is the text's own.
  EXPECT_TRUE(contains(raw, "Ende mit Blank =\n\n"));
  EXPECT_TRUE(contains(raw, "\n=2E.\n"));
  // The text has no final line end, so the one the message needs is made soft and the decoded text
  // does not grow by it.
  EXPECT_TRUE(contains(raw, "zuletzt.=\n"));
  // Encoded lines stay within 76 characters (the preamble is fixed text).
  std::istringstream lines(raw.substr(raw.find("\n--PART.BOUNDARY.")));
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 76u) << line;

  const ParsedMessage parsed = parse(1);
  ASSERT_EQ(parsed.parts.size(), 3u);
  EXPECT_EQ(parsed.parts[0].type, "text/plain");
  EXPECT_EQ(parsed.parts[0].content, text);
  EXPECT_EQ(parsed.parts[1].type, "text/html");
  EXPECT_EQ(parsed.parts[1].content, "<p>Grüße</p>\n");
  EXPECT_EQ(parsed.parts[2].type, "application/octet-stream");
  EXPECT_EQ(parsed.parts[2].name, "daten.dwg");
  EXPECT_EQ(parsed.parts[2].content, data);
}

TEST_F(MimeMail, HeadersOfRecipientsCopiesAndSubject) {
  Mail mail;
  // Trailing blanks are trimmed, and the entry of blanks is passed over without ending the list,
  // as the address after it still appears. Only the empty text ends it.
  mail.recipients = {"erste@example.com  ", "   ", "zweite@example.com"};
  mail.copies = "kopie@example.com";
  mail.subject = "Prüfung für Müller – Maß";
  ASSERT_TRUE(send(mail));
  const std::string raw = programs_.input("sendmail", 1);
  EXPECT_EQ(raw.rfind("MIME-Version: 1.0\nTo: erste@example.com,\n\tzweite@example.com\n"
                      "Subject: ",
                      0),
            0u)
      << raw;
  EXPECT_TRUE(contains(raw, "\nCc: kopie@example.com\n"));
  // Without attachments the text part's headers follow directly.
  EXPECT_TRUE(contains(raw, "\nContent-Type: text/plain; charset="));
  EXPECT_FALSE(contains(raw, "multipart"));
  const ParsedMessage parsed = parse(1);
  // Umlauts and the sharp s are spelled out in the subject, ü as ue and ß as ss, while the dash
  // comes back unchanged after decoding.
  EXPECT_EQ(parsed.subject, "Pruefung fuer Mueller – Mass");
  EXPECT_EQ(parsed.type, "text/plain");
}

TEST_F(MimeMail, ALargeMessageLeavesInNumberedPartialParts) {
  // Base64 turns 4400000 bytes into 5866668 characters, about 5.95 million with line ends. That is
  // more than one part of about 5119000 and less than two.
  writeFile(workPath("gross.bin"), everyByte(4400000, 3));
  Mail mail;
  mail.files = {workPath("gross.bin")};
  mail.types = {"pdf"};
  mail.names = {"gross.pdf"};
  ASSERT_TRUE(send(mail));
  ASSERT_EQ(programs_.runs("sendmail").size(), 2u);
  std::string joined;
  for (int n : {1, 2}) {
    SCOPED_TRACE(n);
    const std::string run = programs_.input("sendmail", n);
    const std::size_t end = run.find("\n\n");
    ASSERT_NE(end, std::string::npos);
    // The part's own headers end at the first empty line. One line end stays with them so that the
    // last header can be matched with it; the piece of the message starts at end + 2.
    const std::string head = run.substr(0, end + 1);
    EXPECT_TRUE(contains(head, "To: kunde@example.com\n")) << head;
    EXPECT_TRUE(contains(head, " (part " + std::to_string(n) + " of 2)\n")) << head;
    EXPECT_TRUE(contains(head, "Content-type:message/partial; id=")) << head;
    EXPECT_TRUE(contains(head, "; number=" + std::to_string(n) + "; total=2\n")) << head;
    EXPECT_TRUE(contains(head, "Message-Id: <" + std::to_string(n) + ".")) << head;
    EXPECT_TRUE(contains(head, ".talvo>\n")) << head;
    joined += run.substr(end + 2);
    // A part ends with the line in which its size is reached.
    EXPECT_EQ(run.back(), '\n');
  }
  // Put together, the pieces must be the whole message including its own headers. Comparing inside
  // EXPECT_TRUE keeps a failure from printing millions of characters.
  EXPECT_TRUE(joined == readFile(messageFile()));
  EXPECT_LE(programs_.input("sendmail", 1).size(), 5119000u + 1000u);
}

TEST_F(MimeMail, RefusedInputSendsNothing) {
  // The file exists, so the case with the bad display name can be refused only for that name.
  writeFile(workPath("plan.bin"), "%PDF");
  struct Case {
    const char* name;
    Mail mail;
  };
  Mail lineBreakSubject;
  // A line break would end the Subject header and make the rest a header of its own, here a
  // further recipient.
  lineBreakSubject.subject = "Plan\nBcc: fremd@example.com";
  Mail lineBreakRecipient;
  lineBreakRecipient.recipients = {"kunde@example.com\r\nBcc: fremd@example.com"};
  Mail lineBreakName;
  lineBreakName.files = {workPath("plan.bin")};
  lineBreakName.types = {"pdf"};
  lineBreakName.names = {"plan.pdf\nX-Fremd: 1"};
  Mail unreadable;
  // The first attachment is readable and the second was never written: one missing file must hold
  // back the whole mail.
  unreadable.files = {workPath("plan.bin"), workPath("fehlt.bin")};
  unreadable.types = {"pdf", "pdf"};
  unreadable.names = {"plan.pdf", "fehlt.pdf"};
  for (const Case& c : {Case{"subject", lineBreakSubject}, Case{"recipient", lineBreakRecipient},
                        Case{"display name", lineBreakName},
                        Case{"unreadable attachment", unreadable}}) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(send(c.mail));
    EXPECT_TRUE(programs_.runs("sendmail").empty());
  }
}

TEST_F(MimeMail, AFailingOrMissingSendmailGivesFalse) {
  talvo_test::OutputPrograms failing;
  failing.record("sendmail", 75);
  qm_QueueAnswer(1);  // the "SendMail" window's OK
  // The count runs on across tests, so only the difference tells whether this send showed a
  // window.
  const int before = qmVw_LastInformationWindowCall().calls;
  EXPECT_FALSE(send(Mail{}));
  EXPECT_EQ(failing.runs("sendmail").size(), 1u);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, before + 1);
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "SendMail");

  talvo_test::OutputPrograms none;
  none.onlyThese({"/usr/bin/which"});
  EXPECT_FALSE(send(Mail{}));
}

TEST_F(MimeMail, TheDeliveryQuestionSetsTheVerboseDelivery) {
  EXPECT_TRUE(qmEmail_ask4DeliveryMail(nullptr));  // not asked: nothing queued
  qmEmail_SetAskDelivery(nullptr, 1);
  struct Case {
    int answer;
    bool result;
    bool verbose;
  };
  // An answer of -1 sends with "-v" and 0 sends without it; 27 gives false and leaves delivery
  // off.
  for (const Case& c : {Case{-1, true, true}, Case{0, true, false}, Case{27, false, false}}) {
    SCOPED_TRACE(c.answer);
    qmEmail_SetDelivery(nullptr, 0);
    qm_QueueAnswer(c.answer);
    EXPECT_EQ(qmEmail_ask4DeliveryMail(nullptr), c.result);
    // A recorder for each case, so that run 0 is this case's own.
    talvo_test::OutputPrograms recording;
    recording.record("sendmail");
    ASSERT_TRUE(send(Mail{}));
    EXPECT_EQ(recording.runs("sendmail")[0][0] == "-v", c.verbose);
  }
}

}  // namespace
}  // namespace report_test
