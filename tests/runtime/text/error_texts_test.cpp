// Tests of the framework's small texts: error codes, labels, digit words,
// line wrapping, the supplier's contact block from "supplier.ini", and the
// trace roads of the information and error dialogs without a display.
#include "talvo_test.h"

#include "qm_errortexts.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The path into the source tree, so the test reads the very file that is shipped and fails when
// its placeholders change.
std::string shippedSupplierFile() {
  return std::string(TALVO_SOURCE_DIR) + "/share/supplier.ini";
}

// Where the tests put their own supplier file. It is looked up there as long as the QUM entry in
// talvosys.directory is empty.
std::string qumSupplierPath() { return talvo_test::qmDir("QM_QUM") + "/supplier.ini"; }

}  // namespace

TEST(ErrorTexts, CodeTextsAndLabels) {
  struct Case {
    const char* what;
    // A std::string, because CvtXpmStatus returns one buffer that it overwrites at each call. With
    // a plain pointer, all the xpm rows would read "?", the text of the last call.
    std::string actual;
    const char* expected;
  };
  // Codes outside the known ranges get a fallback instead of an error: "Unbekannter Fehler",
  // "Undefiniert:" with the number, an empty text or "?". For error codes only the low 16 bits
  // count: 0x10005 is 65541, its low half is 5, and so it gives the text of code 5.
  const Case cases[] = {
      {"code 0", _qm_Error(0),
       "Die Datei kann nicht geöffnet werden. (Lese-Schreibrechte, prüfen Sie den Platz auf der "
       "Festplatte.)"},
      {"code 1", _qm_Error(1),
       "Auf die Datei kann nicht geschrieben werden. (Schreibrechte, prüfen Sie den Platz auf der "
       "Festplatte.)"},
      {"code 2", _qm_Error(2), "Von der Datei kann nicht gelesen werden. (Leserechte überprüfen)"},
      {"code 3", _qm_Error(3), "Die Datei kann nicht positioniert werden."},
      {"code 4", _qm_Error(4), "Es ist kein Speicherplatz mehr verfügbar."},
      {"code 5", _qm_Error(5), "Programmfehler oder Anwenderfehler"},
      {"code 6", _qm_Error(6), "Fontfehler"},
      {"code 7", _qm_Error(7), "Der Anwender beendet das Programm."},
      {"code 8", _qm_Error(8), "Unbekannter Fehler"},
      {"code 9", _qm_Error(9), "Unbekannter Fehler"},
      {"code -1", _qm_Error(-1), "Unbekannter Fehler"},
      {"code 5 above 16 bits", _qm_Error(0x10005), "Programmfehler oder Anwenderfehler"},
      {"pen 0", getNameOfLinienstaerke(0), "0 mm"},
      {"pen 1", getNameOfLinienstaerke(1), "0,13mm"},
      {"pen 5", getNameOfLinienstaerke(5), "0,50mm"},
      {"pen 7", getNameOfLinienstaerke(7), "1,00mm"},
      {"pen 8", getNameOfLinienstaerke(8), "Undefiniert:8"},
      {"pen 9", getNameOfLinienstaerke(9), "Undefiniert:9"},
      {"pen -1", getNameOfLinienstaerke(-1), "Undefiniert:-1"},
      {"detail 0", getNameOfDetailview(0), "Alle"},
      {"detail 1", getNameOfDetailview(1), "1:100"},
      {"detail 2", getNameOfDetailview(2), "1:50"},
      {"detail 3", getNameOfDetailview(3), ""},
      {"detail -1", getNameOfDetailview(-1), ""},
      {"xpm 0", CvtXpmStatus(0), "XpmSuccess"},
      {"xpm 1", CvtXpmStatus(1), "XpmColorError"},
      {"xpm -1", CvtXpmStatus(-1), "XpmOpenFailed"},
      {"xpm -2", CvtXpmStatus(-2), "XpmFileInvalid"},
      {"xpm -3", CvtXpmStatus(-3), "XpmNoMemory"},
      {"xpm -4", CvtXpmStatus(-4), "XpmColorFailed"},
      {"xpm 2", CvtXpmStatus(2), "?"},
      {"xpm -5", CvtXpmStatus(-5), "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.actual, c.expected);
  }
}

TEST(ErrorTexts, XpmStatusSharesOneBuffer) {
  char* first = CvtXpmStatus(-3);
  char* second = CvtXpmStatus(0);
  // Compares the addresses, not the texts. A caller who needs a status text beyond the next call
  // has to copy it.
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "XpmSuccess");
}

// Each decimal digit becomes its own word, joined by hyphens, with a minus sign in front of a
// negative value: 103 is "eins-null-drei", not the word for one hundred and three.
TEST(ErrorTexts, DigitsInWords) {
  struct Case {
    int value;
    const char* words;
  };
  // The last row is the smallest int, written as a subtraction because 2147483648 is no int
  // literal. Its positive counterpart does not fit an int, so the digits cannot be had by simply
  // negating the value.
  const Case cases[] = {
      {0, "null"},
      {7, "sieben"},
      {103, "eins-null-drei"},
      {-12, "-eins-zwei"},
      {1000, "eins-null-null-null"},
      {4590, "vier-fünf-neun-null"},
      {68, "sechs-acht"},
      {-2147483647 - 1, "-zwei-eins-vier-sieben-vier-acht-drei-sechs-vier-acht"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_STREQ(Amount2Words(c.value), c.words);
  }
}

// A blank becomes the line feed once more than width characters are counted before it, so words
// are never split. At width 5, "ab" is too short to break and "ab cdefgh" breaks, while exactly
// five umlauts do not. After a line feed in the text the count starts at 1: "cdefg" then counts as
// 6 and breaks, "cdef" counts as 5 and stays.
TEST(ErrorTexts, ParseStringBreaksAfterWidth) {
  struct Case {
    int width;
    const char* text;
    const char* wrapped;
  };
  const Case cases[] = {
      {5, "ab cdefgh ij", "ab cdefgh\nij"},
      {5, "", ""},
      {5, "abcdefghij", "abcdefghij"},
      // A line feed always ends the line and restarts the count at 1.
      {5, "ab\ncdefg hi", "ab\ncdefg\nhi"},
      {5, "ab\ncdef gh", "ab\ncdef gh"},
      // A comma ends a long line too but stays at its end.
      {3, "abcd,ef,gh", "abcd,\nef,gh"},
      // Blanks right after a break count as characters of the new line.
      {2, "abc  d", "abc\n d"},
      // Characters are counted, not bytes: five umlauts are five.
      {5, "äöüäö x äöüäöü y", "äöüäö x\näöüäöü\ny"},
      {0, "a b", "a\nb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(qm_ParseString(c.width, c.text), c.wrapped);
  }
  // A null text is allowed and gives an empty text, not a null pointer.
  EXPECT_STREQ(qm_ParseString(5, nullptr), "");
}

// Wraps 1,490 characters, then joins the lines with blanks again. Because a break replaces one
// blank, the result must equal the input; a lost or doubled character would show.
TEST(ErrorTexts, ParseStringKeepsLongTextsWhole) {
  std::string text;
  for (int word = 0; word < 200; ++word) {
    text += "Wort";
    text += std::to_string(word);
    text += ' ';
  }
  const std::string wrapped = qm_ParseString(80, text.c_str());
  std::string joined;
  std::size_t start = 0;
  // The "<=" admits one more, empty line when the wrapped text ends in a line feed. Without it the
  // blank at the end of the input would be missing from the joined text.
  while (start <= wrapped.size()) {
    // The last line has no line feed, so find gives npos, which min turns into the end of the
    // text.
    const std::size_t end = std::min(wrapped.find('\n', start), wrapped.size());
    const std::string line = wrapped.substr(start, end - start);
    // The longest line has a blank after exactly 80 characters, which does not break yet, and then
    // the longest word, "Wort199": 80 + 1 + 7 = 88.
    EXPECT_LE(line.size(), 88u) << line;
    if (!joined.empty()) joined += ' ';
    joined += line;
    start = end + 1;
  }
  EXPECT_EQ(joined, text);
}

TEST(SupplierContact, ShippedFileHasPlaceholdersAndNoReportAddress) {
  // copy_file throws when the target exists, so the test needs a directory without a supplier.ini.
  std::filesystem::copy_file(shippedSupplierFile(), qumSupplierPath());
  EXPECT_STREQ(qm_GetErrorReportAddress(), "");
  EXPECT_STREQ(qm_getAuthorHeadline(nullptr),
               "\nIhr Ansprechpartner:\nIhr Fachhändler\nMusterstraße 1\n12345 Musterstadt\n"
               "Telefon 01234 567890\nTelefax 01234 567891\nEmail: info@example.com\n"
               "Internet: www.example.com\n");
  // The footnote gives the Internet value first and the Email value second, the reverse of their
  // order in the file.
  EXPECT_STREQ(qm_getAuthorFootnote(), "www.example.com\ninfo@example.com");
}

// Values count by their position, not by their key: the first three stand bare in the headline,
// the next four get a label, and the eighth is the report address. Comment lines and empty lines
// take no position, and blanks around a value are dropped.
TEST(SupplierContact, ValuesComeInFileOrderPastComments) {
  talvo_test::writeFile(qumSupplierPath(),
                        "# Kopf\n"
                        "/ auch Kommentar\n"
                        "\n"
                        "Firma = Bau GmbH\n"
                        "Strasse=Weg 2\n"
                        "  # eingerückter Kommentar\n"
                        "Ort =   99999 Dorf  \n"
                        "Telefon = 1\n"
                        "Telefax = 2\n"
                        "Email = a@b.de\n"
                        "Internet = bau.de\n"
                        "Fehlermeldung = fehler@bau.de\n");
  EXPECT_STREQ(qm_getAuthorHeadline(nullptr),
               "\nIhr Ansprechpartner:\nBau GmbH\nWeg 2\n99999 Dorf\nTelefon 1\nTelefax 2\n"
               "Email: a@b.de\nInternet: bau.de\n");
  EXPECT_STREQ(qm_getAuthorFootnote(), "bau.de\na@b.de");
  EXPECT_STREQ(qm_GetErrorReportAddress(), "fehler@bau.de");
}

TEST(SupplierContact, MissingValuesAreEmptyAndLeaveOutTheirLines) {
  ASSERT_FALSE(talvo_test::fileExists(qumSupplierPath()));
  EXPECT_STREQ(qm_GetErrorReportAddress(), "");
  // The footnote keeps the line feed between its two values even when both are empty, whereas the
  // headline drops the whole line of an empty value.
  EXPECT_STREQ(qm_getAuthorFootnote(), "\n");
  EXPECT_STREQ(qm_getAuthorHeadline(nullptr), "\nIhr Ansprechpartner:\n");

  // The file appears only after the calls above have answered without it, so this also checks that
  // an earlier empty answer is not kept.
  talvo_test::writeFile(qumSupplierPath(), "Firma = Nur Firma\nStrasse =\nOrt = Dorf\n");
  EXPECT_STREQ(qm_GetErrorReportAddress(), "");
  EXPECT_STREQ(qm_getAuthorFootnote(), "\n");
  EXPECT_STREQ(qm_getAuthorHeadline(nullptr), "\nIhr Ansprechpartner:\nNur Firma\nDorf\n");
}

TEST(SupplierContact, FilledQumDirectoryWinsOverEnvironment) {
  const std::string installed = talvo_test::tempRoot() + "/installed";
  std::filesystem::create_directories(installed);
  // The keys are arbitrary letters, since only the order of the lines matters. The seventh and
  // sixth values make the footnote "G\nF".
  talvo_test::writeFile(installed + "/supplier.ini",
                        "a = A\nb = B\nc = C\nd = D\ne = E\nf = F\ng = G\nh = report@a.de\n");
  talvo_test::writeFile(qumSupplierPath(),
                        "a = 1\nb = 2\nc = 3\nd = 4\ne = 5\nf = 6\ng = 7\nh = env@a.de\n");
  EXPECT_STREQ(qm_GetErrorReportAddress(), "env@a.de");
  // The size is that of one directory entry, not of the whole table, so a long path is cut and
  // cannot run into the next entry.
  std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[0], "%s",
                installed.c_str());
  EXPECT_STREQ(qm_GetErrorReportAddress(), "report@a.de");
  EXPECT_STREQ(qm_getAuthorFootnote(), "G\nF");
  // talvosys is global; left filled, the entry would send later tests in this process to the
  // installed directory.
  talvosys.directory[SYSDIR_QUM][0] = '\0';
}

// Without a display the dialogs write to the trace and show no window. The
// dialogs run in children, which append to the log this process started.
class DialogsWithoutDisplay : public ::testing::Test {
 protected:
  void SetUp() override { ctrace(0, "dialogs without display test"); }
};

TEST_F(DialogsWithoutDisplay, InformationGoesToTheTraceByKind) {
  struct Case {
    int kind;
    const char* logLine;  // "" when nothing is traced
  };
  const Case cases[] = {
      {4, "Info:[Hinweis vier]\n"},
      {1, "Warnung:[Hinweis eins]\n"},
      {2, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Only what is logged after this mark is searched, so a line from an earlier row cannot
    // satisfy this one.
    const std::size_t mark = talvo_test::traceMark();
    const auto child = talvo_test::runInChild([&c] {
      // Set inside the child, so the start mode of the test process stays as it was.
      modul_init_mode = 3;
      const std::string text = c.kind == 4 ? "Hinweis vier" : c.kind == 1 ? "Hinweis eins" : "x";
      const int result = qm_DisplayInformation(nullptr, "Titel", text.c_str(), c.kind);
      // A failed expectation in the child would not reach this process, so both conditions, result
      // 0 and no window call, are folded into the exit status.
      std::exit(result == 0 && qmVw_LastInformationWindowCall().calls == 0 ? 0 : 1);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);
    const std::string log = talvo_test::traceSince(mark);
    if (*c.logLine != '\0') {
      EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find("Titel"), std::string::npos) << log;
      EXPECT_EQ(log.find("[x]"), std::string::npos) << log;
    }
  }
}

TEST_F(DialogsWithoutDisplay, ErrorGoesOnlyToTheTrace) {
  for (const int mode : {3, 0}) {  // mode 0 before the top level exists
    SCOPED_TRACE(mode);
    const std::size_t mark = talvo_test::traceMark();
    const auto child = talvo_test::runInChild([mode] {
      modul_init_mode = mode;
      qmVw_DispError(nullptr, 0, "connect_MySql", "MYSQL Verbindung", "Zugriff verweigert");
      // The number of window calls is itself the exit status, so 0 means that no window was asked
      // for.
      std::exit(qmVw_LastInformationWindowCall().calls);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.err, "");
    const std::string log = talvo_test::traceSince(mark);
    EXPECT_NE(log.find("Fehler:[connect_MySql,\nMYSQL Verbindung,\nZugriff verweigert]\n"),
              std::string::npos)
        << log;
  }
}

TEST_F(DialogsWithoutDisplay, ErrorPartsAreCutAtWholeCharacters) {
  // 639 umlauts are 1,278 bytes; one more "ä" would straddle the limit.
  std::string title(1277, 't');
  // The title now has 1,279 bytes. A cut at 1,278 would keep half of the "ä", so the whole letter
  // has to go and 1,277 bytes remain.
  title += "ä";
  std::string text;
  for (int i = 0; i < 700; ++i) text += "ü";
  const std::size_t mark = talvo_test::traceMark();
  const auto child = talvo_test::runInChild([&] {
    modul_init_mode = 3;
    qmVw_DispError(nullptr, 0, title.c_str(), "", text.c_str());
    std::exit(0);
  });
  ASSERT_TRUE(child.exited);
  std::string expectedText;
  for (int i = 0; i < 639; ++i) expectedText += "ü";
  std::string expected = "Fehler:[";
  expected.append(1277, 't');
  // The empty middle part still gets its separator, hence two in a row.
  expected += ",\n,\n";
  expected += expectedText;
  expected += "]\n";
  EXPECT_NE(talvo_test::traceSince(mark).find(expected), std::string::npos);
}
