// The address import on the office schema without a display: the file
// chooser and the questions answer from the queue, the address type is
// chosen through the working view's on-choice routine as the list does,
// windows and error reports become trace lines and recorded calls. Client
// 2 holds rows of the same search terms, which no import may touch.
#include "office_test.h"

#include "office_exchange.h"
#include "talvo_program.h"

#include "qm_answers.h"
#include "qm_windows.h"

#include "german_strings.h"
#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include <poll.h>
#include <signal.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kClient2Rows =
    "select SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, ORT, MEMO from adressen where Mandant_Id = 2 "
    "order by SUCHBEGRIFF";

class AddressImport : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    qm_ClearAnswers();
    exec("set session sql_mode=''");
    exec("insert into adressentyp (Mandant_Id, TYP, NAME) values (1, 1, 'Kunde'), "
         "(1, 2, 'Lieferant'), (2, 1, 'Kunde')");
    // Client 2 holds the search terms the files use.
    exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, ORT, MEMO) "
         "values (2, 'MUEller_Co_KG', 1, 10000, 'Zwei', 'Bonn', 'm2'), "
         "(2, 'LIEF', 2, 70005, 'Zwei L', 'Ulm', 'm3'), (2, 'X', 1, 10001, 'Zwei X', '', '')");
    client2_ = read(kClient2Rows);
  }
  void TearDown() override {
    EXPECT_EQ(read(kClient2Rows), client2_) << "client 2's addresses changed";
    OfficeTest::TearDown();
  }

  // The file written to the working folder; its path.
  static std::string file(const std::string& name, const std::string& content) {
    const std::string path = talvo_test::workPath(name);
    talvo_test::writeFile(path, content);
    return path;
  }
  // The menu action, the type chosen as the list hands it over, the file
  // chosen in the chooser; `answers` for the questions after it.
  void import(const std::string& path, const char* type, std::initializer_list<int> answers = {}) {
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(path.c_str());
    for (int answer : answers) qm_QueueAnswer(answer);
    ASSERT_EQ(adressen_misc_import(nullptr, nullptr, nullptr), 1);
    ViewRecord* working = workingView();
    ASSERT_NE(working, nullptr) << "the type list was opened without the working view";
    const int types = dbnr("adressentyp");
    TableRecord* copy = working->tables[types];
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->onChoice, nullptr) << "no on-choice routine on the type copy";
    ASSERT_TRUE(qmSql_FindEntry(nullptr,
                                (std::string("select * from adressentyp where TYP = ") + type).c_str(),
                                copy->columns));
    copy->onChoice(nullptr, working, nullptr);
  }
  // The view whose type copy runs the import when a type is chosen.
  static ViewRecord* workingView() {
    const int types = dbnr("adressentyp");
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->tables[types] != nullptr &&
          view->tables[types]->onChoice == ImportWizard_CB)
        return view;
    return nullptr;
  }
  static std::string lastWindow() {
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    return call.heading + "|" + talvo_test::compoundText(call.text);
  }

  Strings client2_;
};

TEST_F(AddressImport, NewAddressesAreNumberedAndStoredOnesKeepWhatTheFileLacks) {
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, ORT, MEMO, "
       "TELEFON1, KENNUNG) values (1, 'LIEF', 2, 70005, 'Alt', 'Ulm', 'Notiz', '0711', 'Alt'), "
       "(1, 'ALT', 1, 10001, 'Alt', '', '', '', '')");
  const std::string path =
      file("adressen.asc",
           "suchbegriff|name|ort|kennung\n"
           " M\xC3\xBCller/Co. KG|M\xC3\xBCller/Co. KG|K\xC3\xB6ln|Neu\n"
           "LIEF|Neu GmbH|Bonn|\n"
           "ZU|viel|e|Neu|x\n"
           "Meier, Dr.|Meier, Dr. \"Q\" 'x' \\ ;|Ort; a, b|Neu\n");
  const int windows = qmVw_LastInformationWindowCall().calls;
  import(path, "1");
  EXPECT_EQ(read("select SUCHBEGRIFF, NAME, ORT, TYP, KONTENNUMMER, KENNUNG from adressen "
                 "where Mandant_Id = 1 order by KONTENNUMMER"),
            (Strings{"MUEller_Co_KG|M\xC3\xBCller/Co. KG|K\xC3\xB6ln|1|10000|Neu",
                     "ALT|Alt||1|10001|",
                     "Meier_Dr_|Meier, Dr. \"Q\" 'x' \\ ;|Ort; a, b|1|10002|Neu",
                     "LIEF|Neu GmbH|Bonn|2|70005|"}))
      << "each new address takes the next free number";
  EXPECT_EQ(read("select MEMO, TELEFON1 from adressen where Mandant_Id = 1 and SUCHBEGRIFF = "
                 "'LIEF'"),
            Strings{"Notiz|0711"});
  // Dates the file does not give stay empty (no birthday of today); the
  // first contact is the day of the import.
  EXPECT_EQ(read("select SUCHBEGRIFF from adressen where Mandant_Id = 1 and "
                 "concat_ws('|', GEBURSTAG, TERMIN, HV_GUELTIG_BIS, WV_GUELTIG_BIS, LVERKAUF) "
                 "not in ('', '0000-00-00|0000-00-00|0000-00-00|0000-00-00|0000-00-00')"),
            Strings{});
  EXPECT_EQ(read("select count(*) from adressen where Mandant_Id = 1 and SUCHBEGRIFF like 'M%' "
                 "and ERSTER_KONTAKT = curdate()"),
            Strings{"2"});
  // The group is registered once; an empty KENNUNG registers none.
  EXPECT_EQ(read("select GRUPPE from gruppe where Mandant_Id = 1"), Strings{"Neu"});
  // The line with a field more was shown and skipped.
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
  EXPECT_EQ(lastWindow(),
            "Import Filter|Es ist eine ungleiche Anzahl Daten zu Feldern vorhanden.\n\nZU|viel|e|"
            "Neu|x\n\nFelder:4\nEintr\xC3\xA4ge:5\nZeile:4");
  EXPECT_EQ(read("select count(*) from adressen where SUCHBEGRIFF = 'ZU'"), Strings{"0"});
}

// Stored search terms are found as the server compares them (case and
// trailing blanks aside, accents by its collation), also those the run
// itself stored; new numbers skip every number in use, also one a row of
// the same run took from the file; a stored row after new ones gets its
// hook's look-ups (a number outside its range is renumbered).
TEST_F(AddressImport, StoredTermsAreFoundAsTheServerComparesThemAndNumbersSkipUsedOnes) {
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, MEMO) values "
       "(1, 'Abc ', 1, 10001, 'Alt', 'Notiz'), (1, 'ALTKONTO', 1, 500, 'Alt', '')");
  import(file("erste.asc",
              "suchbegriff|name\n"
              "abc|Neu\n"
              "N1|Eins\n"
              "N2|Zwei\n"
              "altkonto|Alt\n"
              "n1|Nochmal\n"),
         "1");
  EXPECT_EQ(read("select SUCHBEGRIFF, NAME, KONTENNUMMER, MEMO from adressen where Mandant_Id = 1 "
                 "order by KONTENNUMMER"),
            (Strings{"n1|Nochmal|10000|", "abc|Neu|10001|Notiz", "N2|Zwei|10002|",
                     "altkonto|Alt|10003|"}))
      << "an update writes the term as the file spells it";

  import(file("zweite.asc",
              "suchbegriff|name|kontennummer\n"
              "N4|Vier|\n"
              "X1|Genannt|10005\n"
              "N5|F\xC3\xBCnf|\n"),
         "1");
  EXPECT_EQ(read("select SUCHBEGRIFF, KONTENNUMMER from adressen where Mandant_Id = 1 and "
                 "SUCHBEGRIFF in ('N4', 'X1', 'N5') order by SUCHBEGRIFF"),
            (Strings{"N4|10004", "N5|10006", "X1|10005"}))
      << "a number given by the file is not given again";

  // A stored term beyond plain ASCII: the server decides what it equals.
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
       "(1, '\xC3\x89t\xC3\xA9', 1, 10010, 'Alt')");
  import(file("dritte.asc", "suchbegriff|name\nete|Neu\n"), "1");
  EXPECT_EQ(read("select SUCHBEGRIFF, NAME, KONTENNUMMER from adressen where Mandant_Id = 1 and "
                 "NAME in ('Alt', 'Neu') and KONTENNUMMER >= 10010"),
            Strings{"ete|Neu|10010"});
}

// The account numbers a file gives go through the one rule of the save:
// the bank's number (its postings 1200 <-> 8400, no address holds 1200) is
// no debtor's, a posted address keeps its number, a new address keeps a
// number outside the range nobody books on; each number not taken is told.
TEST_F(AddressImport, AccountNumbersTheRuleDoesNotTakeAreReplacedAndTold) {
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
       "(1, 'ALT', 1, 10003, 'Alt'), (1, 'GEBUCHT', 1, 10004, 'Gebucht'), "
       "(1, 'FERN', 1, 500, 'Fern')");
  exec("insert into kontobew (Mandant_Id, STATUS, ERFNR, KONTO, GEGEN, BELDAT) values "
       "(1, '0', 1, 1200, 8400, '2026-03-01'), (1, '0', 2, 10004, 8400, '2026-03-02'), "
       "(1, '0', 3, 500, 8400, '2026-03-03')");
  const struct {
    const char* line;
    const char* stored;  // the address's number afterwards
    const char* told;    // the number told as not taken; null: none
  } cases[] = {
      {"ALT|1200|Alt Stra\xC3\x9F""e", "ALT|10003", "1200"},
      {"GEBUCHT|10050|Gebucht", "GEBUCHT|10004", "10050"},
      {"FERN|500|Fern", "FERN|500", nullptr},
      {"NEU|1200|Neu", "NEU|10000", "1200"},
      {"OHNE||Ohne", "OHNE|10001", nullptr},
      {"SCHECK|1650|Scheck", "SCHECK|1650", nullptr},
  };
  std::string content = "suchbegriff|kontennummer|name\n";
  for (const auto& c : cases) content += std::string(c.line) + "\n";
  markTrace();
  import(file("konten.asc", content), "1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string term = std::string(c.stored).substr(0, std::string(c.stored).find('|'));
    EXPECT_EQ(read("select SUCHBEGRIFF, KONTENNUMMER from adressen where Mandant_Id = 1 and "
                   "SUCHBEGRIFF = '" + term + "'"),
              Strings{c.stored});
    if (c.told != nullptr) {
      EXPECT_EQ(talvo_test::occurrences(traced(), std::string("Die Kontennummer ") + c.told +
                                                      " wurde nicht übernommen."),
                std::string(c.told) == "1200" ? 2u : 1u)
          << traced();
    }
  }
  EXPECT_EQ(talvo_test::occurrences(traced(), "wurde nicht übernommen."), 3u) << traced();
  EXPECT_EQ(read("select count(*) from kontobew"), Strings{"3"}) << "postings stay";
}

TEST_F(AddressImport, RefusedHeadersAndFilesSaveNothing) {
  struct Case {
    const char* what;
    std::string content;  // null-free file text; "" with `missing` for no file
    std::initializer_list<int> answers;  // each must be asked for (no answer is left)
    const char* reported;  // in the trace or the last window
    bool missing = false;
  };
  const Case cases[] = {
      {"an empty first line", "\nX|Name\n", {},
       "Die erste Zeile der gew\xC3\xA4hlten Datei ist leer; es werden hier Feldnamen erwartet."},
      {"no key column", "name|ort\nA|B\n", {}, "SUCHBEGRIFF"},
      {"a key name with a blank", "SUCHBEGRIFF |name\nA|B\n", {}, "SUCHBEGRIFF"},
      {"an unknown column, answered no", "suchbegriff|farbe|name\nA|rot|B\n", {0}, "farbe"},
      {"a common column, answered no", "suchbegriff|Mandant_Id|name\nA|2|B\n", {0},
       "Mandant_Id"},
      {"an empty file", "", {}, "adressen_leer.asc"},
      {"a file that is not there", "", {}, "fehlt.asc", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = c.missing ? "fehlt.asc" : c.content.empty() ? "adressen_leer.asc"
                                                                           : "kopf.asc";
    const std::string path =
        c.missing ? talvo_test::workPath(name) : file(name, c.content);
    markTrace();
    import(path, "1", c.answers);
    const std::string reported = traced() + lastWindow();
    EXPECT_NE(reported.find(c.reported), std::string::npos) << reported;
    EXPECT_EQ(read("select count(*) from adressen where Mandant_Id = 1"), Strings{"0"});
    EXPECT_EQ(read("select count(*) from gruppe"), Strings{"0"});
  }
}

TEST_F(AddressImport, BadLinesAreSkippedWithTheirNumberAndTheRestIsImported) {
  const std::string memo(1279, 'm');
  const std::string street(1200, 's');
  const std::string tooLong(1280, 'x');
  const std::string path =
      file("zeilen.asc",
           "suchbegriff|mandant_id|memo|strasse|ort|telefax\r\n"
           "A1|2|" + memo + "|" + street + "|" + street + "|" + street + "\r\n"
           "\r\n"
           "   |2|leer|s|o|t\r\n"
           "A2|2|" + tooLong + "|s|o|t\r\n"
           "A3|2|drei|s|K\xC3\xB6ln|t\r\n");
  markTrace();
  // The common column is unmatched: the question is answered yes.
  import(path, "1", {-1});
  EXPECT_EQ(read("select SUCHBEGRIFF, length(MEMO), ORT, Mandant_Id from adressen where "
                 "Mandant_Id = 1 order by SUCHBEGRIFF"),
            (Strings{"A1|1279|" + street.substr(0, 50) + "|1", "A3|4|K\xC3\xB6ln|1"}))
      << "the street of A1 ends where the column does";
  const std::string trace = traced();
  for (const char* skipped :
       {"Die Zeile 4 wird \xC3\xBC" "bersprungen: das Feld suchbegriff ist leer.",
        "Die Zeile 5 wird \xC3\xBC" "bersprungen: das Feld memo ist l\xC3\xA4nger als 1279 "
        "Zeichen."})
    EXPECT_NE(trace.find(skipped), std::string::npos) << trace;
  EXPECT_EQ(read("select count(*) from adressen where ORT like '%\r%' or TELEFAX like '%\r%'"),
            Strings{"0"});

  // A file of the header alone imports nothing and says nothing.
  const int windows = qmVw_LastInformationWindowCall().calls;
  markTrace();
  import(file("kopf.asc", "suchbegriff|name\n"), "1");
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows);
  EXPECT_EQ(read("select count(*) from adressen where Mandant_Id = 1"), Strings{"2"});
}

// The test strings in a file of each encoding German address lists come
// in: stored as UTF-8, whole, in every column; a search term with a
// character outside ASCII that comes twice names one address.
TEST_F(AddressImport, FilesInUtf8Latin1Latin9AndCodePage1252ImportWhole) {
  struct Case {
    const char* encoding;
    std::vector<int> strings;  // of the test strings, those the encoding holds
  } cases[] = {
      {"UTF-8", {0, 1, 2, 3, 4, 5, 6}},
      {"ISO-8859-1", {0, 1, 2, 3, 5}},
      {"ISO-8859-15", {0, 1, 2, 3, 5, 6}},
      {"CP1252", {0, 1, 2, 3, 4, 5, 6}},
  };
  const std::vector<std::string>& strings = talvo_test::germanStrings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    exec("delete from adressen where Mandant_Id = 1");
    std::string content = "suchbegriff|name|ort\n";
    Strings expected;
    for (int i : c.strings) {
      content += "K" + std::to_string(i) + "|" + strings[i] + "|" + strings[i] + "\n";
      expected.push_back("K" + std::to_string(i) + "|" + strings[i] + "|" + strings[i]);
    }
    // Twice the same term with "ô": one address, the second line's name.
    content += "C\xC3\xB4te|erste|x\nC\xC3\xB4te|zweite|y\n";
    const std::string bytes = talvo_test::encodedAs(content, c.encoding);
    ASSERT_FALSE(bytes.empty());
    import(file(std::string("kodiert-") + c.encoding + ".asc", bytes), "1");
    EXPECT_EQ(read("select SUCHBEGRIFF, NAME, ORT from adressen where Mandant_Id = 1 and "
                   "SUCHBEGRIFF like 'K%' order by SUCHBEGRIFF"),
              expected);
    EXPECT_EQ(read("select SUCHBEGRIFF, NAME, ORT from adressen where Mandant_Id = 1 and "
                   "SUCHBEGRIFF like 'C%'"),
              Strings{"C\xC3\xB4te|zweite|y"});
    EXPECT_EQ(traced().find("Duplicate"), std::string::npos) << traced();
  }
}

// Characters the server's columns cannot hold (four-byte UTF-8) and bytes
// that are no UTF-8 in a UTF-8 file are shown as U+FFFD and reported once.
TEST_F(AddressImport, WhatTheColumnsCannotHoldIsReplacedVisiblyAndReportedOnce) {
  const int windows = qmVw_LastInformationWindowCall().calls;
  import(file("vier.asc", "suchbegriff|name|ort\n"
                          "A1|Haus \xF0\x9F\x8F\xA0 M\xC3\xBCller|K\xC3\xB6ln \xF0\x9F\x8F\xA0\n"
                          "A2|Stra\xC3\x9F" "e|\xF0\x9F\x8F\xA0\n"),
         "1");
  EXPECT_EQ(read("select SUCHBEGRIFF, NAME, ORT from adressen where Mandant_Id = 1 order by "
                 "SUCHBEGRIFF"),
            (Strings{"A1|Haus \xEF\xBF\xBD M\xC3\xBCller|K\xC3\xB6ln \xEF\xBF\xBD",
                     "A2|Stra\xC3\x9F" "e|\xEF\xBF\xBD"}));
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
  const std::string shown = lastWindow();
  EXPECT_NE(shown.find("\xF0\x9F\x8F\xA0"), std::string::npos) << shown;
  EXPECT_NE(shown.find("3 Stellen"), std::string::npos) << shown;
}

// A value the server would change is refused with its message, and only
// the line that holds it: an invalid birthday is not stored as 0000-00-00.
TEST_F(AddressImport, ALineWithAValueTheServerWouldChangeIsRefusedWithItsMessage) {
  markTrace();
  import(file("daten.asc", "suchbegriff|name|geburstag\n"
                           "D1|Gut|2024-02-29\n"
                           "D2|Ung\xC3\xBCltig|2024-02-30\n"
                           "D3|Leer|\n"),
         "1");
  EXPECT_EQ(read("select SUCHBEGRIFF, NAME, GEBURSTAG from adressen where Mandant_Id = 1 "
                 "order by SUCHBEGRIFF"),
            (Strings{"D1|Gut|2024-02-29", "D3|Leer|0000-00-00"}));
  EXPECT_NE(traced().find("Incorrect date value: '2024-02-30'"), std::string::npos) << traced();
  EXPECT_EQ(talvo_test::rows(mysql, "select @@session.sql_mode"),
            Strings{"NO_ENGINE_SUBSTITUTION"});
}

// The import on a server of the test's own, which dies or stops answering
// inside an import.
class AddressImportOnOwnServer : public AddressImport {
 protected:
  AddressImportOnOwnServer() { useOwnServer(server_); }

  // A file of `lines` new addresses after the header, "Z<line>" on file
  // line <line>; the line `emptyKey` (0: none) has an empty search term.
  static std::string numberedFile(int lines, int emptyKey) {
    std::string content = "suchbegriff|name\n";
    for (int line = 2; line < lines + 2; ++line)
      content += (line == emptyKey ? std::string() : "Z" + std::to_string(line)) + "|Name " +
                 std::to_string(line) + "\n";
    return file("zeilen.asc", content);
  }
  // The search terms of client 1's stored addresses, by file line.
  Strings storedTerms() {
    return read("select SUCHBEGRIFF from adressen where Mandant_Id = 1 "
                "order by cast(substr(SUCHBEGRIFF, 2) as unsigned)");
  }
  static Strings terms(int first, int last, int without = 0) {
    Strings wanted;
    for (int line = first; line <= last; ++line)
      if (line != without) wanted.push_back("Z" + std::to_string(line));
    return wanted;
  }

  talvo_test::PrivateServer server_;
};

// The server killed before the save of a line, or before the look-up of a
// stored address: the lines before it are stored, nothing of it or after
// it is sent (the stored address keeps its values: a look-up the server did
// not answer is no "new address"); the import stops there and its one
// window names the lines stored and the line from which the file was not
// imported (no window of the lost server's own, which promised a later
// save).
TEST_F(AddressImportOnOwnServer, AServerKilledInsideAnImportStopsItWithTheLinesStored) {
  struct Case {
    const char* what;
    const char* statement;  // how the statement starts before which the server dies
    int nth;
    int emptyKey;     // a line refused for its empty search term, 0: none
    int storedLine;   // the line of an address stored before the import, 0: none
    int stoppedAt;    // the file line of which nothing was sent
    int inserts;      // tried, the one refused included
    const char* stored;
  };
  const Case cases[] = {
      {"at the 30th address, line 6 refused for its empty search term",
       "insert into `adressen`", 30, 6, 0, 32, 30,
       "Gespeichert sind die Zeilen 2 bis 31 der Datei „zeilen.asc“, außer den gemeldeten."},
      {"at the 30th address", "insert into `adressen`", 30, 0, 0, 31, 30,
       "Gespeichert sind die Zeilen 2 bis 30 der Datei „zeilen.asc“."},
      {"at the first address", "insert into `adressen`", 1, 0, 0, 2, 1,
       "Aus der Datei „zeilen.asc“ ist keine Zeile gespeichert."},
      {"at the look-up of the stored address of line 21", "select * from `adressen`", 1, 0, 21,
       21, 19, "Gespeichert sind die Zeilen 2 bis 20 der Datei „zeilen.asc“."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    exec("delete from adressen where Mandant_Id = 1");
    if (c.storedLine != 0)
      insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
             "(1, 'Z" + std::to_string(c.storedLine) + "', 1, 10500, 'Alt')");
    const std::string path = numberedFile(100, c.emptyKey);
    const int windows = qmVw_LastInformationWindowCall().calls;
    markTrace();
    int inserts = 0;
    {
      // The look-up names the search term (a save's read-back of its row
      // names the whole key).
      talvo_test::BeforeStatement kill(
          [&](const std::string& statement) {
            return statement.starts_with(c.statement) &&
                   (c.storedLine == 0 || statement.find("`SUCHBEGRIFF` = ") != std::string::npos);
          },
          c.nth, [&] { server_.kill(); });
      import(path, "1");
      ASSERT_TRUE(kill.ran()) << "the statement was not sent";
      for (const std::string& statement : talvo_test::recordedStatements())
        inserts += statement.starts_with("insert into `adressen`") ? 1 : 0;
    }
    EXPECT_EQ(inserts, c.inserts) << "a line after the loss was tried";
    const std::string trace = traced();
    ASSERT_TRUE(restartOwnServer());
    Strings wanted = terms(2, c.stoppedAt - 1, c.emptyKey);
    if (c.storedLine != 0) wanted.push_back("Z" + std::to_string(c.storedLine));
    EXPECT_EQ(storedTerms(), wanted);
    EXPECT_EQ(read("select NAME, KONTENNUMMER from adressen where Mandant_Id = 1 and NAME = 'Alt'"),
              c.storedLine != 0 ? Strings{"Alt|10500"} : Strings{});
    const std::string shown = lastWindow();
    EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + (c.emptyKey != 0 ? 2 : 1))
        << trace;
    EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
              "Der Import wurde abgebrochen, weil die Datenbank nicht geantwortet hat.")
        << trace;
    EXPECT_NE(shown.find(c.stored), std::string::npos) << shown;
    EXPECT_NE(shown.find("Ab Zeile " + std::to_string(c.stoppedAt) +
                         " wurde die Datei nicht importiert."),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("möglicherweise"), std::string::npos) << shown;
    EXPECT_EQ(trace.find("werden erst wieder gespeichert"), std::string::npos) << trace;
  }
}

// The server stops answering (SIGSTOP) with a line's insert sent: the
// program gives up after the connection's timeout, the server, going on,
// stores the line. The import stops there; its window says that this line
// may have been stored and that the file was not imported from the next
// line on; the lines before are stored, none after.
TEST_F(AddressImportOnOwnServer, ALineWhoseSaveGotNoAnswerIsNamedAsPerhapsStored) {
  // The connection's timeout, short for the stopped server; scaled, so that
  // the statements answered before it do not reach it on a busy machine.
  talvosys.QMSQL_TIMEOUT = talvo_test::scaledSeconds(2);
  ASSERT_EQ(connect_MySql(), 1);
  const std::string path = numberedFile(40, 0);
  markTrace();
  {
    talvo_test::BeforeStatement stop("insert into `adressen`", 20, [&] {
      ASSERT_TRUE(talvo_test::stopProcess(server_.pid())) << "the server did not stop after SIGSTOP";
    });
    import(path, "1");
    ASSERT_TRUE(stop.ran()) << "fewer inserts than lines";
  }
  ::kill(server_.pid(), SIGCONT);
  const std::string trace = traced();
  // The server announces nothing: it is asked again until it stored line 21.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(talvo_test::scaledMilliseconds(20000));
  while (storedTerms().size() < 20 && std::chrono::steady_clock::now() < deadline)
    ::poll(nullptr, 0, 20);
  EXPECT_EQ(storedTerms(), terms(2, 21)) << "waited for the server to store line 21";
  const std::string shown = lastWindow();
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading,
            "Der Import wurde abgebrochen, weil die Datenbank nicht geantwortet hat.")
      << trace;
  for (const char* part :
       {"Gespeichert sind die Zeilen 2 bis 20 der Datei „zeilen.asc“.",
        "Die Zeile 21 ist möglicherweise gespeichert worden",
        "Ab Zeile 22 wurde die Datei nicht importiert."})
    EXPECT_NE(shown.find(part), std::string::npos) << part << "\n" << shown;
}

}  // namespace
