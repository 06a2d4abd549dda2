// The vCard export of a mailing on the office schema without a display:
// the run starts where the directory chooser hands over its view, the
// mailing is chosen through the view's on-choice routine as the list does,
// questions answer from the queue. What was written is read back by an
// outside vCard reader (python3-vobject, validating) and compared with the
// database. Client 2 holds a mailing and addresses of the same keys.
#include "office_test.h"

#include "office_exchange.h"
#include "talvo_program.h"

#include "qm_answers.h"
#include "qm_files.h"
#include "qm_process.h"
#include "qm_windows.h"

#include "german_strings.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kMemo = "Zeile 1\nZeile 2; a, b \\";

class VcardExport : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    qm_ClearAnswers();
    exec("set session sql_mode=''");
    exec("insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (1, 7, 'Post'), "
         "(2, 7, 'Zwei')");
    exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 7, 'G1'), (1, 7, 'G2'), "
         "(1, 8, 'G3'), (2, 7, 'G1')");
    // 25 addresses to export: 13 in G1, 12 in G2; A01 .. A25 in that order.
    for (int i = 1; i <= 25; ++i) {
      char term[8];
      std::snprintf(term, sizeof term, "A%02d", i);
      addAddress(term, i <= 13 ? "G1" : "G2", 10000 + i);
    }
    exec(std::string("update adressen set SUCHBEGRIFF = 'Meier & Co', NAME = 'Meier, Dr.', "
                     "FIRMA_VORNAME = 'Hans', MEMO = ") +
         literal(kMemo) + ", GEBURSTAG = '1970-05-01' where SUCHBEGRIFF = 'A03'");
    exec("update adressen set SUCHBEGRIFF = 'Meier_&_Co' where SUCHBEGRIFF = 'A04'");
    exec("update adressen set SUCHBEGRIFF = 'M\xC3\xBCller' where SUCHBEGRIFF = 'A05'");
    // Left out: type 9, no telephone, fax, street, place or postcode, a
    // group of another mailing, and client 2.
    exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KENNUNG, TELEFON1, KONTENNUMMER) "
         "values (1, 'T9', 9, 'G1', '1', 20001), (1, 'G3', 1, 'G3', '1', 20002), "
         "(2, 'Z2', 1, 'G1', '2', 20003)");
    exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KENNUNG, EMAIL, KONTENNUMMER) "
         "values (1, 'LEER', 1, 'G2', 'a@b.de', 20004)");
    directory_ = talvo_test::workPath(
        std::string("export-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_EQ(mkdir(directory_.c_str(), 0700), 0);
  }

  void addAddress(const char* term, const char* group, int account) {
    exec(std::string("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KENNUNG, NAME, "
                     "TELEFON1, KONTENNUMMER) values (1, '") +
         term + "', 1, '" + group + "', 'Name " + term + "', '0711', " + std::to_string(account) +
         ")");
  }
  std::string literal(const char* text) { return qmSql_Literal(admin_, text); }

  // The run as the directory chooser and the mailing list start it.
  void exportMailing(const std::string& directory, std::initializer_list<int> answers) {
    for (int answer : answers) qm_QueueAnswer(answer);
    ViewRecord* view = nullptr;
    ASSERT_TRUE(qm_AllocCBMemory(&view, nullptr, "VcardExport"));
    views_.push_back(view);
    std::snprintf(view->answerText, sizeof view->answerText, "%s", directory.c_str());
    ASSERT_EQ(adressen_vcf_export_dir(nullptr, view, view->answerText), 1);
    TableRecord* mailings = view->tables[dbnr("mailerhdr")];
    ASSERT_NE(mailings, nullptr);
    ASSERT_NE(mailings->onChoice, nullptr) << "no on-choice routine on the mailing copy";
    ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from mailerhdr where NR = 7", mailings->columns));
    mailings->onChoice(nullptr, view, nullptr);
  }

  // The outside reader's lines for the files (one start for all).
  static Strings readBack(const Strings& files) {
    std::vector<std::string> argv = {"/usr/bin/python3",
                                     std::string(TALVO_SOURCE_DIR) + "/tests/support/vcard_check.py"};
    argv.insert(argv.end(), files.begin(), files.end());
    QmLaunchPlace place;
    place.timeoutSeconds = talvo_test::scaledSeconds(60);
    const QmProcessResult result = qm_LaunchProgram(argv, nullptr, true, 8000, &place);
    EXPECT_TRUE(result.started) << "the vCard reader did not start";
    EXPECT_FALSE(result.timedOut) << "waited 60 s for the vCard reader";
    EXPECT_EQ(result.status, 0) << (result.lines.empty() ? "" : result.lines.back());
    return result.lines;
  }
  // The values of one property name, card by card.
  static Strings values(const Strings& lines, const std::string& name) {
    Strings found;
    for (const std::string& line : lines)
      if (line.rfind(name + "=", 0) == 0) found.push_back(line.substr(name.size() + 1));
    return found;
  }
  static std::string lastWindow() {
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    return call.heading + "|" + talvo_test::compoundText(call.text);
  }
  std::string target() const { return directory_ + "/7"; }

  std::string directory_;
};

// The names (N) in export order: group by group, by search term; A03 to
// A05 became "Meier & Co", "Meier_&_Co" and "Müller", which sort last in G1.
Strings expectedNames() {
  Strings names;
  for (int i : {1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 3, 4, 5, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                24, 25}) {
    char term[8];
    std::snprintf(term, sizeof term, "A%02d", i);
    names.push_back(i == 3 ? "Meier, Dr.|Hans|||" : std::string("Name ") + term + "||||");
  }
  return names;
}

TEST_F(VcardExport, OneFileHoldsEveryExportableAddressInSelectionOrder) {
  markTrace();
  exportMailing(directory_, {-1, -1});
  const Strings lines = readBack({target() + "/Adresses.vcf"});
  EXPECT_EQ(values(lines, "N"), expectedNames());
  EXPECT_EQ(values(lines, "NOTE").at(10), "Zeile 1\\nZeile 2; a, b \\\\");
  EXPECT_EQ(values(lines, "FN").at(10), "Hans Meier, Dr.");
  EXPECT_EQ(values(lines, "BDAY"), Strings{"1970-05-01"});
  EXPECT_EQ(values(lines, "TEL;TYPE=WORK").size(), 25u);
  const std::string file = talvo_test::readFile(target() + "/Adresses.vcf");
  EXPECT_EQ(talvo_test::occurrences(file, "\r\n"), talvo_test::occurrences(file, "\n"))
      << "every line ends in CRLF";
  EXPECT_EQ(lastWindow(), "Der Export wurde durchgef\xC3\xBChrt.|Die Datei Adresses.vcf wurde mit "
                          "25 Eintr\xC3\xA4gen in das Verzeichnis " + target() + " geschrieben.");
  const std::string trace = traced();
  EXPECT_EQ(talvo_test::occurrences(trace, "Exportiere\n"), 2u) << trace;
  EXPECT_NE(trace.find("Exportiere\n10013-A13"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Exportiere\n10020-A20"), std::string::npos) << trace;
}

// The test strings as names, streets and places come back whole from an
// outside vCard reader, also the search term written into a file name.
TEST_F(VcardExport, GermanNamesAndPlacesReadBackWhole) {
  const std::vector<std::string>& strings = talvo_test::germanStrings();
  // The addresses A01 to A07 by their account numbers (A03 to A05 were renamed).
  for (std::size_t i = 0; i < strings.size(); ++i)
    exec("update adressen set NAME = " + literal(strings[i].c_str()) + ", STRASSE = " +
         literal(strings[i].c_str()) + ", ORT = " + literal(strings[i].c_str()) +
         ", FIRMA_VORNAME = '' where Mandant_Id = 1 and KONTENNUMMER = " +
         std::to_string(10001 + i));
  exportMailing(directory_, {-1, -1});
  const Strings lines = readBack({target() + "/Adresses.vcf"});
  const Strings names = values(lines, "N");
  const Strings homes = values(lines, "ADR;TYPE=home");
  ASSERT_GE(names.size(), strings.size());
  ASSERT_GE(homes.size(), strings.size());
  // A01, A02 lead the file; A03 to A05 were renamed and sort after A13.
  const std::size_t order[] = {0, 1, 10, 11, 12, 2, 3};
  for (std::size_t i = 0; i < strings.size(); ++i) {
    SCOPED_TRACE(strings[i]);
    EXPECT_EQ(names[order[i]], strings[i] + "||||");
    EXPECT_EQ(homes[order[i]], "||" + strings[i] + "|" + strings[i] + "|||D");
  }
}

TEST_F(VcardExport, OneFilePerAddressKeepsEqualNamesApart) {
  const std::string longMemo(300, 'x');
  exec("update adressen set MEMO = '\xC3\xA4" + longMemo + "' where SUCHBEGRIFF = 'A06'");
  exportMailing(directory_, {-1, 0});
  Strings files, folders;
  holealleeintraege(target().c_str(), "", files, folders);
  EXPECT_EQ(files.size(), 25u);
  Strings paths;
  for (const std::string& name : files) paths.push_back(target() + "/" + name);
  EXPECT_EQ(values(readBack(paths), "N").size(), 25u);
  struct Case {
    const char* file;
    const char* name;  // N as read back
    std::string note;
  };
  const Case cases[] = {
      {"meier___co.vcf", "Meier, Dr.|Hans|||", "Zeile 1\\nZeile 2; a, b \\\\"},
      {"meier___co-2.vcf", "Name A04||||", ""},
      {"mueller.vcf", "Name A05||||", ""},
      {"a06.vcf", "Name A06||||", "\xC3\xA4" + longMemo},
      {"a25.vcf", "Name A25||||", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Strings lines = readBack({target() + "/" + c.file});
    EXPECT_EQ(values(lines, "N"), Strings{c.name});
    EXPECT_EQ(values(lines, "NOTE"), Strings{c.note});
  }
  // Folded: no physical line is longer than 75 octets.
  const std::string text = talvo_test::readFile(target() + "/a06.vcf");
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    EXPECT_LE(end - at, 75u);
  EXPECT_EQ(lastWindow(), "Der Export wurde durchgef\xC3\xBChrt.|Es wurden 25 Dateien in das "
                          "Verzeichnis " + target() + " geschrieben.");
}

TEST_F(VcardExport, FilesThatCannotBeMadeAreReportedAndNotCounted) {
  struct Case {
    const char* what;
    std::string blocked;  // made a directory (or, for the target, a file) first
    std::initializer_list<int> answers;
    std::string reported;
    const char* window;  // the last window's text afterwards
  };
  const int windows = qmVw_LastInformationWindowCall().calls;
  const Case cases[] = {
      {"the target folder", "7", {}, "/7", nullptr},
      {"the combined file", "7/Adresses.vcf", {-1, -1}, "/7/Adresses.vcf", nullptr},
      {"no export wanted", "", {0}, "", nullptr},
      {"an address's own file", "7/a25.vcf", {-1, 0}, "/7/a25.vcf", "24 Dateien"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string directory = directory_ + "/run" + std::to_string(++run);
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    if (c.blocked == "7") {
      talvo_test::writeFile(directory + "/7", "");
    } else if (!c.blocked.empty()) {
      ASSERT_EQ(mkdir((directory + "/7").c_str(), 0700), 0);
      ASSERT_EQ(mkdir((directory + "/" + c.blocked).c_str(), 0700), 0);
    }
    markTrace();
    exportMailing(directory, c.answers);
    if (!c.reported.empty()) {
      EXPECT_NE(traced().find(directory + c.reported), std::string::npos) << traced();
    }
    if (c.window == nullptr) {
      EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows);
      Strings files, folders;
      holealleeintraege((directory + "/7").c_str(), "", files, folders);
      EXPECT_EQ(files, Strings{});
    } else {
      EXPECT_NE(lastWindow().find(c.window), std::string::npos) << lastWindow();
    }
  }
}

}  // namespace
