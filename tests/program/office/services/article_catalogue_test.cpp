// The article catalogue import on the office schema without a display:
// the file chooser answers from the queue (one file after another, then
// nothing more), reports go to the trace. Client 2 holds a trade, lot,
// title and article of the same numbers, which no import may touch.
#include "office_test.h"

#include "office_exchange.h"

#include "qm_answers.h"
#include "qm_files.h"
#include "qm_system.h"
#include "qm_windows.h"

#include "german_strings.h"
#include "talvo_test.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A catalogue: a trade with a lot and a title; a position with a long text,
// an element by ELEMENTNUMMER (a heading) and one by POSITIONSNUMMER, and a
// note whose continuation holds the position's end marker; then positions
// of 10 and 8 characters, and a key line without ";".
const Strings kCatalogue = {
    "MDI Katalog 1",
    "#BEGIN[OBJECT]0",
    "[EINTRAG]1;GEWERK;[END]",
    "[NUMMER]1;12[END]",
    "[KURZTEXT]1;Mauerarbeiten[END]",
    "[HINWEISTEXT]1;Hinweis 1",
    "Hinweis 2[END]",
    "#BEGIN[OBJECT]1",
    "[EINTRAG]1;UNTERGEWERK;[END]",
    "[NUMMER]1;03[END]",
    "[KURZTEXT]1;Los drei[END]",
    "#BEGIN[OBJECT]2",
    "[EINTRAG]1;TITEL;[END]",
    "[NUMMER]1;567[END]",
    "[KURZTEXT]1;Titel 567[END]",
    "#BEGIN[OBJECT]3",
    "[EINTRAG]1;POSITION;[END]",
    "[POSITIONSNUMMER]1;123456789[END]",
    "[KURZTEXT]12;Mauerwerk[END]",
    "[LANGTEXT]1;Lang 1",
    "Lang \"2\" ; a, b \\",
    "Lang 3[END]",
    "[EINHEIT]1;m3[END]",
    "[VONPREIS]1;1,50[END]",
    "[MITTELPREIS]1;2.5[END]",
    "[BISPREIS]1;3[END]",
    "[ZEIT]1;0,25[END]",
    "[ZEIT]ohne Wert",
    "#BEGIN[OBJECT]4",
    "[EINTRAG]1;UEBERSCHRIFT;[END]",
    "[ELEMENTNUMMER]1;1234567892[END]",
    "[FAKTOR]1;2,5[END]",
    "#END[OBJECT]4",
    "#BEGIN[OBJECT]4",
    "[EINTRAG]1;ELEMENT;[END]",
    "[POSITIONSNUMMER]1;1234567891[END]",
    "[KURZTEXT]1;Element als Artikel[END]",
    "[POSSTATUS]1;A[END]",
    "[FAKTOR]1;1[END]",
    "#END[OBJECT]4",
    "[HINWEISTEXT]1;Notiz",
    "#END[OBJECT]3",
    "#BEGIN[OBJECT]3",
    "[POSITIONSNUMMER]1;1234567890[END]",
    "[KURZTEXT]12;Rohr 2\" lang[END]",
    "[EINHEIT]1;Stck[END]",
    "#END[OBJECT]3",
    "",
    "#BEGIN[OBJECT]3",
    "[POSITIONSNUMMER]1;12345678[END]",
    "[KURZTEXT]1;Acht",
    "#END[OBJECT]3",
    "#END[OBJECT]2",
    "#BEGIN[OBJECT]2",
    "[EINTRAG]1;TITEL;[END]",
    "[KURZTEXT]1;ohne Nummer[END]",
    "#END[OBJECT]2",
    "#END[OBJECT]1",
    "#END[OBJECT]0",
};

// Limited to client 1, so the rows seeded for client 2 never show up here. Ordering by number puts
// the purely numeric ones before those with the M in front.
constexpr const char* kArticles =
    "select ARTIKELNUMMER, BEZEICHNUNG, GEWERK, TITEL, ARTIKEL_ART, EINHEIT, NACHKOMMASTELLE, "
    "VKP1, VKP2, VKP3, ZEIT, LIEF_NR from artikel where Mandant_Id = 1 order by ARTIKELNUMMER";
// One row with four lists, one per table. A row added for client 2 lengthens a list and a renamed
// one changes it, so comparing this single row before and after a run finds both.
constexpr const char* kClient2 =
    "select (select group_concat(LAYERNAME) from gewerke where Mandant_Id = 2), "
    "(select group_concat(NAME) from lose where Mandant_Id = 2), "
    "(select group_concat(NAME) from titel where Mandant_Id = 2), "
    "(select group_concat(BEZEICHNUNG) from artikel where Mandant_Id = 2)";

// Fixture for runs without a display. Client 2 gets rows under the very numbers the catalogue uses
// for client 1, and they are compared again after each test, so a statement that forgets the
// client shows up even where the test itself looks only at client 1.
class ArticleCatalogue : public office_test::OfficeTest {
 protected:
  void SetUp() override {
    OfficeTest::SetUp();
    qm_ClearAnswers();
    // Without strict mode the server accepts the short inserts below even where a column they
    // leave out has no default.
    exec("set session sql_mode=''");
    exec("insert into gewerke (Mandant_Id, LAYERNR, LAYERNAME) values (2, 12, 'Zwei')");
    // Lot numbers carry the trade in front: trade 12 and lot 3 give 1203. The title below keeps
    // the two apart, as 12 and 3.
    exec("insert into lose (Mandant_Id, NR, NAME) values (2, 1203, 'Zwei')");
    exec("insert into titel (Mandant_Id, LAYERNR, LOSNR, NR, NAME) values (2, 12, 3, 567, 'Zwei')");
    exec("insert into artikel (Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG) values "
         "(2, 'M123456789', 'Zwei')");
    // Taken after the inserts and before any import; TearDown expects exactly this row again.
    client2_ = read(kClient2);
    // The information log goes to the program's temporary folder.
    ASSERT_EQ(qm_mkdir(talvo_test::workPath("tmpdir").c_str()), 1);
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[0], "%s",
                  talvo_test::workPath("tmpdir").c_str());
    talvosys.VirtuellerSpeicher_Klein = 32000;
  }
  // What the runs wrote to tmp.log in the temporary folder set up above. Reports are looked for
  // both here and in the trace.
  static std::string informationLog() {
    return talvo_test::readFile(talvo_test::workPath("tmpdir/tmp.log"));
  }
  void TearDown() override {
    // Read before the base class takes its part of the fixture down. A difference fails the test
    // that has just run.
    EXPECT_EQ(read(kClient2), client2_) << "client 2's rows changed";
    OfficeTest::TearDown();
  }

  // Writes the lines with CRLF ends, so the element at index i is line i + 1 of the file, the
  // number the import's reports use. Returns the full path, while the reports on a line are
  // checked with the bare file name.
  static std::string file(const std::string& name, const Strings& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    const std::string path = talvo_test::workPath(name);
    talvo_test::writeFile(path, text);
    return path;
  }
  // The run with the files chosen one after another: the run asks again
  // while a file cannot be opened and ends with the first it imports,
  // every answer taken.
  static void import(const Strings& paths) {
    for (const std::string& path : paths) {
      // Each file takes two answers in this order, the button and then the path. Swapping or
      // dropping one would shift the answers for the files after it.
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer(path.c_str());
    }
    EXPECT_EQ(artikel_import_mdi(nullptr, nullptr), 1);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "the run did not end with the last file";
  }
  // The 1-based number of the first equal line, or 0 if there is none. Look up only lines that
  // occur once: "#END[OBJECT]3" would give just its first place.
  static int lineOf(const Strings& lines, const std::string& line) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int>(i) + 1;
    return 0;
  }
  // Totals over all clients, so a row added under the wrong client counts too. The table makro is
  // not among them, because katalog2.mdi adds its group E1 there.
  Strings counts() {
    return read("select (select count(*) from gewerke), "
                "(select count(*) from lose), (select count(*) from titel), "
                "(select count(*) from artikel), (select count(*) from artikdtl), "
                "(select count(*) from adressen), (select count(*) from steuer)");
  }

  Strings client2_;
};

TEST_F(ArticleCatalogue, ObjectsBecomeTradesLotsTitlesArticlesAndDetails) {
  const std::string path = file("katalog1.mdi", kCatalogue);
  markTrace();
  import({path});
  // A text running over several lines is stored with a line feed after each of them, the last
  // included. A short text such as the name gets none.
  EXPECT_EQ(read("select LAYERNR, LAYERNAME, LANGTEXT from gewerke where Mandant_Id = 1"),
            Strings{"12|Mauerarbeiten|Hinweis 1\nHinweis 2\n"});
  EXPECT_EQ(read("select NR, NAME from lose where Mandant_Id = 1"), Strings{"1203|Los drei"});
  EXPECT_EQ(read("select LAYERNR, LOSNR, NR, NAME from titel where Mandant_Id = 1"),
            Strings{"12|3|567|Titel 567"});
  // The catalogue names no supplier. The import makes this one address itself, and its account
  // 70000 is the LIEF_NR of the new articles below.
  EXPECT_EQ(read("select SUCHBEGRIFF, TYP, KONTENNUMMER from adressen"),
            Strings{"KREDITOREN.DIV.|2|70000"});
  // A number of 9 characters gets an M in front and kind M; those of 10 and 8 stay as they are
  // with kind P. GEWERK 234 is not the trade's number 12 but equals the second to fourth digits of
  // each number. The unit m3 becomes Cbm, and "1,50" and "2.5" show that comma and point both
  // work. The heading 1234567892 is no article.
  EXPECT_EQ(read(kArticles),
            (Strings{"12345678|Acht|234|567|P||3|0.00|0.00|0.00|0.00|70000",
                     "1234567890|Rohr 2\" lang|234|567|P|Stck|0|0.00|0.00|0.00|0.00|70000",
                     "1234567891|Element als Artikel|234|567|P||3|0.00|0.00|0.00|0.00|70000",
                     "M123456789|Mauerwerk|234|567|M|Cbm|1|1.50|2.50|3.00|0.25|70000"}));
  // The note has no [END] of its own: the position's "#END[OBJECT]3" closes it and does not become
  // part of the memo.
  EXPECT_EQ(read("select LANGTEXT, INTERNE_MEMO from artikel where ARTIKELNUMMER = 'M123456789' "
                 "and Mandant_Id = 1"),
            Strings{"Lang 1\nLang \"2\" ; a, b \\\nLang 3\n|Notiz\n"});
  // Both elements hang under the position that encloses them. The heading, known only by its
  // ELEMENTNUMMER, is kept here as type K, and its FAKTOR "2,5" becomes the quantity 2.500.
  EXPECT_EQ(read("select OBERARTIKEL, ARTIKEL, POSTYP, MENGE from artikdtl order by ARTIKEL"),
            (Strings{"M123456789|1234567891|A|1.000", "M123456789|1234567892|K|2.500"}));
  const std::string trace = traced();
  // The lines work out as 50 for the short number and 28 for the key without ";". Neither stops
  // the import: the article 12345678 is stored, and ZEIT keeps the 0.25 from the line before.
  for (const std::string& reported :
       {"katalog1.mdi:" + std::to_string(lineOf(kCatalogue, "[POSITIONSNUMMER]1;12345678[END]")) +
            ": MDI Nummernl\xC3\xA4nge[8][12345678] ungleich 9 und 10",
        "katalog1.mdi:" + std::to_string(lineOf(kCatalogue, "[ZEIT]ohne Wert")) + ": "}) {
    EXPECT_NE(trace.find(reported), std::string::npos) << reported << "\n" << trace;
    EXPECT_NE(informationLog().find(reported), std::string::npos) << reported;
  }
}

// Three runs in a row: the whole catalogue, a file that breaks off, and the catalogue again.
// Neither the open object of the second run nor its long text may leak into the third, and values
// changed by hand in between must survive.
TEST_F(ArticleCatalogue, EachFileStartsAfreshAndARepeatedImportKeepsHandChanges) {
  const std::string first = file("katalog1.mdi", kCatalogue);
  import({first});
  const Strings before = counts();
  // Some of these fields the first import had filled itself (the memo with "Notiz", kind M,
  // supplier 70000), so the third run has the chance to overwrite them.
  exec("update artikel set INTERNE_MEMO = 'Hand', ARTIKEL_ART = 'P', VKP4 = 4, VKP5 = 5, "
       "VKP6 = 6, LIEF_NR = 70009 where Mandant_Id = 1 and ARTIKELNUMMER = 'M123456789'");
  // A file that ends inside a position whose long text grows past its
  // bound, then the first catalogue again: its position keeps its fields.
  Strings broken = {"MDI Katalog 2",       "#BEGIN[OBJECT]0", "[EINTRAG]1;ELEMENTGRUPPE;[END]",
                    "[NUMMER]1;E1[END]",   "[KURZTEXT]1;Gruppe[END]", "#END[OBJECT]0",
                    "#BEGIN[OBJECT]3",     "[POSITIONSNUMMER]1;999999999[END]", "[LANGTEXT]1;lang"};
  for (int i = 0; i < 70; ++i) broken.push_back(std::string(1000, 'y'));
  const std::string second = file("katalog2.mdi", broken);
  markTrace();
  import({talvo_test::workPath("fehlt.mdi"), second});
  import({first});
  // No new rows, although two more runs took place: the repeated catalogue updates its own rows,
  // and the unfinished position of katalog2.mdi is not stored.
  EXPECT_EQ(counts(), before);
  EXPECT_EQ(read("select count(*) from makro where NR = 'E1' and NAME = 'Gruppe'"), Strings{"1"});
  EXPECT_EQ(read("select count(*) from artikel where ARTIKELNUMMER = 'M999999999'"), Strings{"0"});
  EXPECT_EQ(read("select BEZEICHNUNG, INTERNE_MEMO, ARTIKEL_ART, VKP4, VKP5, VKP6, LIEF_NR, "
                 "LANGTEXT from artikel where Mandant_Id = 1 and ARTIKELNUMMER = 'M123456789'"),
            Strings{"Mauerwerk|Hand|P|4.00|5.00|6.00|70009|Lang 1\nLang \"2\" ; a, b \\\nLang 3\n"});
  const std::string trace = traced();
  for (const std::string& reported :
       {talvo_test::workPath("fehlt.mdi"),
        std::string("katalog2.mdi:73: Der Text wird zu lang; die Zeile wird nicht \xC3\xBC"
                    "bernommen."),
        std::string("katalog2.mdi:79: Die Datei endet im offenen Objekt 3.")})
    EXPECT_NE(trace.find(reported), std::string::npos) << reported << "\n" << trace;
  EXPECT_EQ(trace.find("katalog2.mdi:72: Der Text"), std::string::npos) << trace;
}

// A stored number found as the server compares it (case and trailing
// blanks aside) and a number met twice in one file are updated.
TEST_F(ArticleCatalogue, StoredAndRepeatedNumbersAreUpdated) {
  // Differs from M123456789 in case and by a trailing blank. The import must find this row, not
  // add a second one, and it writes the number in its own form.
  exec("insert into artikel (Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG) values "
       "(1, 'm123456789 ', 'Alt')");
  const Strings positions = {"MDI", "#BEGIN[OBJECT]3", "[POSITIONSNUMMER]1;123456789[END]",
                             "[KURZTEXT]1;Neu[END]", "#END[OBJECT]3", "#BEGIN[OBJECT]3",
                             "[POSITIONSNUMMER]1;1234567890[END]", "[KURZTEXT]1;Erst[END]",
                             "#END[OBJECT]3", "#BEGIN[OBJECT]3",
                             "[POSITIONSNUMMER]1;1234567890[END]", "[KURZTEXT]1;Dann[END]",
                             "#END[OBJECT]3"};
  import({file("zweimal.mdi", positions)});
  // Two rows only. Of the two positions numbered 1234567890 the later one wins, so "Erst" is gone.
  EXPECT_EQ(read("select ARTIKELNUMMER, BEZEICHNUNG from artikel where Mandant_Id = 1 "
                 "order by BEZEICHNUNG"),
            (Strings{"1234567890|Dann", "M123456789|Neu"}));
}

// A catalogue in UTF-8, ISO-8859-1 and ISO-8859-15 (and code page 1252):
// the articles' titles and the trade's name hold the test strings whole.
TEST_F(ArticleCatalogue, CataloguesInUtf8AndTheIsoCodePagesImportWhole) {
  struct Case {
    const char* encoding;
    // Indexes into germanStrings(). ISO-8859-1 leaves out strings 4 and 6, ISO-8859-15 only 4.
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
    // Rows from the encoding before would otherwise satisfy the checks even if this import stored
    // nothing. Client 2's rows have to stay for TearDown.
    exec("delete from artikel where Mandant_Id = 1");
    exec("delete from gewerke where Mandant_Id = 1");
    // Written in UTF-8 and converted as a whole further down. The name is split after \x9F because
    // the following "e" is a hex digit and would be read as part of the escape.
    Strings lines = {"MDI Katalog",
                     "#BEGIN[OBJECT]0",
                     "[EINTRAG]1;GEWERK;[END]",
                     "[NUMMER]1;12[END]",
                     "[KURZTEXT]1;Au\xC3\x9F" "enw\xC3\xA4nde[END]",
                     "#BEGIN[OBJECT]1",
                     "[EINTRAG]1;UNTERGEWERK;[END]",
                     "[NUMMER]1;03[END]",
                     "[KURZTEXT]1;Los[END]",
                     "#BEGIN[OBJECT]2",
                     "[EINTRAG]1;TITEL;[END]",
                     "[NUMMER]1;567[END]",
                     "[KURZTEXT]1;Titel[END]"};
    Strings expected;
    for (int i : c.strings) {
      // One digit is appended, so the number has 10 characters and is stored without the M: string
      // 6 gives 1234567806. The numbers rise with the index, which keeps the expected list in the
      // order of the query.
      const std::string number = "123456780" + std::to_string(i);
      lines.insert(lines.end(), {"#BEGIN[OBJECT]3", "[POSITIONSNUMMER]1;" + number + "[END]",
                                 "[KURZTEXT]1;" + strings[i] + "[END]", "#END[OBJECT]3"});
      expected.push_back(number + "|" + strings[i]);
    }
    lines.insert(lines.end(), {"#END[OBJECT]2", "#END[OBJECT]1", "#END[OBJECT]0"});
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    const std::string bytes = talvo_test::encodedAs(text, c.encoding);
    ASSERT_FALSE(bytes.empty());
    const std::string path = talvo_test::workPath(std::string("katalog-") + c.encoding + ".mdi");
    talvo_test::writeFile(path, bytes);
    import({path});
    // The expected titles are the UTF-8 strings for all four encodings, so a file read in the
    // wrong code page fails here.
    EXPECT_EQ(read("select ARTIKELNUMMER, BEZEICHNUNG from artikel where Mandant_Id = 1 order "
                   "by ARTIKELNUMMER"),
              expected);
    EXPECT_EQ(read("select LAYERNAME from gewerke where Mandant_Id = 1"),
              Strings{"Au\xC3\x9F" "enw\xC3\xA4nde"});
  }
}

}  // namespace
