// Tests of the office schema's creation on the test server: every table in
// order with its four common columns and its own columns, a second run that
// leaves every table alone, and a refused creation that ends the program.
#include "talvo_test_database.h"

#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <mysql.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every table in creation order: its own column count and its first and
// last own columns (the four common columns precede them).
struct ExpectedTable {
  const char* name;
  // Leaves out the four common columns: lager has 4 here and 8 in the database.
  int ownColumns;
  // One or two names, joined by a comma without a space, because the text is compared with what
  // join() returns.
  const char* firstColumns;
  // Equals the first name where a table has a single column of its own, as in anrede.
  const char* lastColumn;
};

// The row order is checked against the trace and the number of rows against the number of tables
// in the database, so a new table needs a row at its place in the creation order. Column names are
// compared with regard to case: orte2 ends in VORWAHL, orte in Vorwahl.
const ExpectedTable kExpected[] = {
    {"lager", 4, "NR,NAME", "MEMO"},
    {"versand", 9, "SUCHBEGRIFF,NAME", "ESHOP"},
    {"versanddtl", 7, "SUCHBEGRIFF,LAND", "STEUER"},
    {"afagruppe", 5, "GRUPPE,NAME", "AFA_KONTO"},
    {"kg276", 2, "NUMMER,NAME", "NAME"},
    {"adressen", 163, "SUCHBEGRIFF,TYP", "RKONTO"},
    {"adressentyp", 2, "TYP,NAME", "NAME"},
    {"afa", 13, "STATUS,KONTO", "BUCHDATUM"},
    {"anrede", 1, "NAME", "NAME"},
    {"artikel", 117, "ARTIKELNUMMER,ARTIKELCOUNT", "LUMSATZ"},
    {"artikdtl", 5, "OBERARTIKEL,ARTIKEL", "MEMO"},
    {"artiklif", 4, "OBERARTIKEL,LIEFERANT", "TAGE"},
    {"artiklag", 8, "OBERARTIKEL,LAGER", "VERFUEGBAR"},
    {"arttyp", 2, "ARTTYP,NAME", "NAME"},
    {"aufmassfunc", 5, "Name,Beschreibung", "Memo"},
    {"bauabschnitt", 2, "NR,NAME", "NAME"},
    {"bauort", 8, "NUMMER,LAND", "MEMO"},
    {"bauvorhaben", 16, "NUMMER,NAME", "BRUTTO_IST"},
    {"bauz_dtl", 13, "NUMMER,BAUABSCHNITT", "MEMO"},
    {"bauz_hea", 8, "STATUS,NUMMER", "MEMO"},
    {"bauzstatus", 2, "ID,NAME", "NAME"},
    {"behoerde", 8, "NUMMER,BEHOERDE", "ORT"},
    {"beleg", 44, "STATUS,QUELLE", "SPLIT_FLAG"},
    {"bstaphea", 44, "STATUS,QUELLE", "SPLIT_FLAG"},
    {"weingang", 44, "STATUS,QUELLE", "SPLIT_FLAG"},
    {"belegdtl", 45, "STATUS,QUELLE", "SKONTO_BETRAG"},
    {"bstapdtl", 45, "STATUS,QUELLE", "SKONTO_BETRAG"},
    {"weingdtl", 45, "STATUS,QUELLE", "SKONTO_BETRAG"},
    {"op", 28, "STATUS,BUCHART", "SKONTO_TOTAL"},
    {"opust", 22, "STATUS,BUCHART", "KOST_NR"},
    {"zvorsch", 34, "STATUS,BUCHART", "OPBETRAG"},
    {"blz", 9, "NR,BLZ", "MEMO"},
    {"bmvari", 15, "id,AA1", "ACIII3"},
    {"btexte", 17, "KENNUNG,NUMMER", "ANZEIGEN"},
    {"buchungsart", 2, "NR,NAME", "NAME"},
    {"bwaform", 10, "ZPOSI,TEXT", "ABFRAGE"},
    {"datevheader", 14, "File,MatchNr", "AnwendungsInfo"},
    {"datevsammler", 24, "BELEG_NUMMER,Waehrung", "USTArt"},
    {"eingang", 9, "Nummer,THEMA", "MEMO"},
    {"eshop", 6, "ERFASSUNGSZEIT,STATUS", "MENGE"},
    {"etage", 4, "Name,Wohnung", "Memo"},
    {"gewdepen", 4, "GEWERKPOINTER,VORLAEUFER", "OFFSETWERT"},
    {"gewerkdtl", 4, "LAYERNR,GEWERK", "OFFSET_FIX"},
    {"gewerke", 8, "LAYERNR,LAYERNAME", "TAGE_SEGMENT"},
    {"gewerktitel", 4, "LAYERNR,TITEL", "OFFSET_FIX"},
    {"gewsumme", 2, "GEWERK,STUNDEN", "STUNDEN"},
    {"gruppe", 1, "GRUPPE", "GRUPPE"},
    {"hotline", 10, "LFD_NR,KUNDE", "MEMO"},
    {"in2modtl", 28, "LFD_NR,RA_RE", "TERMS"},
    {"jahrgang", 31, "KONTENNUMMER,JAHR", "SALDO_SH"},
    {"jahrgdtl", 31, "KONTENNUMMER,JAHR", "SALDO_SH"},
    {"kontobew", 30, "RECNUM,STATUS", "KOST_NR"},
    {"kostenstelle", 3, "NR,BESCHREIBUNG", "MEMO"},
    {"kostenstdtl", 15, "KOSTENSTELLE,KOSTENART", "BUDGET12"},
    {"kostenart", 3, "NR,BESCHREIBUNG", "MEMO"},
    {"kurztext", 1, "TEXT", "TEXT"},
    {"liefgewe", 2, "GRUPPE,GEWERK", "GEWERK"},
    {"liefgrup", 3, "GRUPPE,NAME", "MEMO"},
    {"lieflist", 2, "GRUPPE,LIEFERANT", "LIEFERANT"},
    {"liefmals", 6, "LIEFPOINTER,MASCHINE", "MEMO"},
    {"liefmlst", 3, "LIEFPOINTER,MITARBEITER", "STUNDEN"},
    {"lose", 6, "LAYERNR,NR", "D_STUNDENPROTAG"},
    {"mailerdtl", 2, "NR,GRUPPE", "GRUPPE"},
    {"mailerhdr", 3, "NR,BESCHREIBUNG", "MEMO"},
    {"makro", 5, "NR,NAME", "D_STUNDENPROTAG"},
    {"mandant", 148, "Mandanten_Nr,NAME", "JOBINFO"},
    {"land", 32, "KUERZEL,NAME", "KURSD_AUFWAND"},
    {"landdtl", 4, "KUERZEL,Von", "Name"},
    {"maschine", 6, "MACHINE,NAME", "WAEHRUNG"},
    {"module", 11, "MODULE,DESCRIPTION", "STATUS"},
    {"orderdtl", 67, "ORDER_NUMBER,POSTYP", "LNR"},
    {"orderdtlsammler", 67, "ORDER_NUMBER,POSTYP", "LNR"},
    {"orderhea", 62, "STATUS,PARENT_NUMBER", "FOOTER_COLOR"},
    {"orderterms", 16, "NR,NAME", "JAHRESZINS"},
    {"ordertyp", 2, "NR,NAME", "NAME"},
    {"orderzpl", 74, "PROJEKT,ORDER_NUMBER", "LF_BEZAHLT_AM_06"},
    {"ordsys", 12, "NR,VORGANG", "IN2MODTL_NR"},
    {"system", 2, "TYPE,LAST_UPDATE", "LAST_UPDATE"},
    {"orte2", 3, "ORTSNUMMER,LAND", "VORWAHL"},
    {"orte", 7, "NUMMER,LAND", "Vorwahl"},
    {"postyp", 2, "POSTYP,NAME", "NAME"},
    {"progrmr", 14, "RESP_PROGRAMMER,NAME", "KNOWS_C"},
    {"provisio", 17, "ORDER_NUMBER,ORDER_DATE", "KOST_NR"},
    {"rahmen", 29, "MARKIERT,KTONR", "EGUST"},
    {"raum", 3, "Name,Art", "Memo"},
    {"rechbuch", 16, "ORDER_NUMBER,ORDER_DATE", "SKONTO2_TAGE"},
    {"rechbdtl", 8, "ORDER_NUMBER,MWST_NR", "TOTAL_BRUTTO"},
    {"ordersum", 7, "ORDER_NUMBER,MWST_NR", "TOTAL_BRUTTO"},
    {"ordersumtmp", 7, "ORDER_NUMBER,MWST_NR", "TOTAL_BRUTTO"},
    {"kontosammler", 1, "KONTONUMMER", "KONTONUMMER"},
    {"statistics", 7, "NAME,BEZEICHNUNG", "MEMO"},
    {"steuer", 12, "CODE,ASATZ", "KKonto"},
    {"stundenauf", 2, "ID,NAME", "NAME"},
    {"tarife", 9, "DOLLARKURS,LAND", "STAND"},
    {"textvera", 12, "AUTHOR,SUCHBEGRIFF", "ANHANG4"},
    {"textfakt", 12, "AUTHOR,SUCHBEGRIFF", "ANHANG4"},
    {"systemtext", 12, "AUTHOR,SUCHBEGRIFF", "ANHANG4"},
    {"themen", 1, "THEMA", "THEMA"},
    {"titel", 11, "LAYERNR,LOSNR", "VK6_AUFSCHLAG"},
    {"varvorg", 6, "KENNUNG,NUMMER", "AUSWAHL"},
    {"waehrung", 5, "WAEHRUNG,SYMBOL", "USDOLLARFAKTOR"},
    {"wohnung", 4, "Name,Eigentuemer", "Memo"},
    {"zp_prozente", 4, "NR,LFDNR", "PROZENT"},
    {"layer", 2, "OBERNAME,LANGTEXT", "LANGTEXT"},
    {"layerdtl", 8, "OBERNAME,LAYERNR", "ZEIGER"},
    {"avarolle", 11, "ROLLE,DBBASE", "BAUABW"},
};

// Compared as a whole with the first four columns of each table, so order and case count.
const std::vector<std::string> kCommonColumns = {"Mandant_Id", "Touched", "User_Id",
                                                 "ListRec"};

using talvo_test::exec;
using talvo_test::queryRows;
using talvo_test::Rows;

// A result without rows gives an empty string, which a caller can't tell from an empty value in
// the first column.
std::string firstValue(MYSQL* connection, const std::string& statement) {
  const Rows rows = queryRows(connection, statement);
  return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

// Takes the parts from index from up to but not including to, and stops early at the end of the
// list. For lager, join(names, 4, 6) skips the four common columns and gives "NR,NAME".
std::string join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to && i < parts.size(); ++i) {
    if (!text.empty()) text += ',';
    text += parts[i];
  }
  return text;
}

// Rebuilds the whole trace message, since the tests search for it literally. The space after the
// table name keeps a search for orte from matching the line of orte2.
std::string traceLine(const char* table, const char* state) {
  return std::string("Info:[create(check) sql-table ") + table + " " + state + "]\n";
}

// Starts a trace for each test and offers the two things the tests compare: the trace text and the
// columns found in the database. The database itself is requested in each test body, because the
// refused creation works with the root connection instead.
class SchemaCreation : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    // Has to come before the tables are created, since the messages of that run are what the tests
    // read back through trace().
    ctrace_init("Talvo Test", talvo_test::workDir().c_str(), "talvo", 0);
  }

  // Returns the file from its beginning at every call; a test that wants one run's messages has to
  // cut off the earlier ones itself.
  static std::string trace() { return talvo_test::readFile(getctracefile()); }

  // The columns of every table of the test database, in order.
  static std::map<std::string, std::vector<std::string>> columnsByTable() {
    std::map<std::string, std::vector<std::string>> columns;
    // Sorting by ORDINAL_POSITION keeps each table's columns in their defined order, which the
    // checks of the first four, the next and the last column depend on.
    const Rows rows = queryRows(mysql,
                                "select TABLE_NAME, COLUMN_NAME from information_schema.columns "
                                "where TABLE_SCHEMA = database() order by TABLE_NAME, "
                                "ORDINAL_POSITION");
    for (const auto& row : rows) columns[row[0]].push_back(row[1]);
    return columns;
  }
};

TEST_F(SchemaCreation, EmptyDatabaseGetsEveryTableInOrderWithItsColumns) {
  TALVO_REQUIRE_OFFICE_DB();
  EXPECT_EQ(qm_CreateTableDefinitions(nullptr, 0, 0), 1);

  const std::string traced = trace();
  std::size_t previous = 0;
  for (const ExpectedTable& table : kExpected) {
    SCOPED_TRACE(table.name);
    const std::size_t at = traced.find(traceLine(table.name, "is initialized"));
    ASSERT_NE(at, std::string::npos);
    // Strictly greater with previous starting at 0, so the first table's line must also have some
    // trace text before it.
    EXPECT_GT(at, previous);  // traced in creation order
    previous = at;
  }
  EXPECT_EQ(traced.find("Fehler:["), std::string::npos) << traced;

  const Rows tables = queryRows(mysql,
                                "select TABLE_NAME, ENGINE, TABLE_COLLATION from "
                                "information_schema.tables where TABLE_SCHEMA = database()");
  // Together with the loop below, which looks up each expected table by name, the equal count
  // rules out additional tables.
  EXPECT_EQ(tables.size(), std::size(kExpected));
  for (const auto& row : tables) {
    SCOPED_TRACE(row[0]);
    EXPECT_EQ(row[1], "InnoDB");
    // Servers differ in the name they report for the same collation, so both spellings are
    // accepted.
    EXPECT_TRUE(row[2] == "utf8mb3_general_ci" || row[2] == "utf8_general_ci") << row[2];
  }

  const auto columns = columnsByTable();
  for (const ExpectedTable& table : kExpected) {
    SCOPED_TRACE(table.name);
    const auto found = columns.find(table.name);
    // Stops the test here, because found is dereferenced next.
    ASSERT_NE(found, columns.end());
    const std::vector<std::string>& names = found->second;
    EXPECT_EQ(static_cast<int>(names.size()), table.ownColumns + 4);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4), kCommonColumns);
    const std::string first = table.firstColumns;
    // "NAME" has no comma and gives 1, so join() covers index 4 alone; "NR,NAME" gives 2 and
    // covers indices 4 and 5.
    const std::size_t firstCount = first.find(',') == std::string::npos ? 1 : 2;
    EXPECT_EQ(join(names, 4, 4 + firstCount), first);
    EXPECT_EQ(names.back(), table.lastColumn);
  }

  // The loop above checks the count and both ends of a table; this one table is compared in full,
  // 4 common and 8 own columns, so the middle is covered too.
  std::vector<std::string> layerdtl;
  for (const auto& row : queryRows(mysql, "show columns from layerdtl")) layerdtl.push_back(row[0]);
  EXPECT_EQ(join(layerdtl, 0, layerdtl.size()),
            "Mandant_Id,Touched,User_Id,ListRec,OBERNAME,LAYERNR,LAYERNAME,LANGTEXT,ENABLED,"
            "BACKGROUND,LOCKED,ZEIGER");
}

// Writes rows as the program would and reads them back, to check the keys, column widths,
// character set and defaults that column names alone don't show.
TEST_F(SchemaCreation, TablesHoldWhatTheProgramWrites) {
  TALVO_REQUIRE_OFFICE_DB();
  qm_CreateTableDefinitions(nullptr, 0, 0);

  // Numbers count per client: the same order number for two clients.
  exec(mysql,
       "insert into orderhea (Mandant_Id, ListRec, ORDER_NUMBER, CUSTOMER_NUMBER) "
       "values (1, 0, 1, 'a'), (2, 0, 1, 'a')");
  // A key on ORDER_NUMBER without the client would refuse the second row, and the count would be
  // 1.
  EXPECT_EQ(firstValue(mysql, "select count(*) from orderhea where ORDER_NUMBER = 1"), "2");
  // An auto-increment column second in its key still numbers new rows.
  exec(mysql, "insert into blz (ListRec, BLZ) values (0, '100'), (0, '100')");
  // Both rows carry the same BLZ, so NR alone tells them apart; group_concat brings both numbers
  // into the single value that firstValue() returns.
  EXPECT_EQ(firstValue(mysql, "select group_concat(NR order by NR) from blz"), "1,2");

  exec(mysql,
       "insert into zp_prozente (ListRec, NR, LFDNR, NAME, PROZENT) "
       "values (0, 1, 1, 'Rohbau', 30.00)");
  // Compared as text, so the two decimals have to come back as well.
  EXPECT_EQ(firstValue(mysql, "select PROZENT from zp_prozente"), "30.00");

  // OFFSET is also an SQL keyword, hence the backticks here and in the select.
  exec(mysql,
       "insert into bauz_dtl (ListRec, NUMMER, BAUABSCHNITT, GEWERK, `OFFSET`) "
       "values (0, 1, 1, 1, 12)");
  EXPECT_EQ(firstValue(mysql, "select `OFFSET` from bauz_dtl"), "12");

  // Fills 128 characters; a narrower column would cut or refuse the value and the comparison below
  // would fail.
  const std::string hash(128, 'h');
  exec(mysql, "insert into adressen (ListRec, SUCHBEGRIFF, NAME, LOGIN_PASSWD) values "
              "(0, 'Müller', '5 € Rabatt', '" + hash + "')");
  EXPECT_EQ(firstValue(mysql, "select LOGIN_PASSWD from adressen"), hash);
  // In UTF-8, ü and Ü are different byte pairs, so the row is found only if the server treats them
  // as characters. The euro sign, three bytes long, has to survive the round trip too.
  EXPECT_EQ(firstValue(mysql, "select NAME from adressen where SUCHBEGRIFF = 'MÜLLER'"),
            "5 € Rabatt");  // keys compare without regard to case

  // Defaults as written: yes/no columns, texts and numbers.
  exec(mysql, "insert into mandant (ListRec, NAME, BUCHUNGSJAHR) values (0, 'A', '2024-01-01')");
  // None of these columns is named in the insert, so the values come from the defaults in the
  // table definition.
  const Rows mandant = queryRows(mysql,
                                 "select ANSCHRIFT_TITEL, TEXT_PROG_PFAD, ZEITFAKTOR, VORGANG, "
                                 "BANK1_AKTIV, HEADERPIC from mandant");
  // Guards the access to mandant[0] below.
  ASSERT_EQ(mandant.size(), 1u);
  EXPECT_EQ(mandant[0], (std::vector<std::string>{
                            "Firma", "", "0.60", "1000", "J",
                            "/opt/quilmer/usr/templates/page_header_v2.xpm"}));
}

// Puts a two-column anrede in place before the first run, which must keep it while creating the
// other tables. A second run then finds everything present and must change nothing; the statements
// from "show create table" are compared before and after.
TEST_F(SchemaCreation, ExistingTablesAreLeftAsTheyAre) {
  TALVO_REQUIRE_OFFICE_DB();
  // An older layout of one table stays until the upgrade changes it.
  exec(mysql,
       "create table anrede (Mandant_Id Integer(3) default 1 not null, NAME varchar(20) "
       "not null, primary key (Mandant_Id, NAME))");
  // The result row holds the table's name at index 0 and its create statement at index 1.
  const std::string olderAnrede = queryRows(mysql, "show create table anrede")[0][1];

  qm_CreateTableDefinitions(nullptr, 0, 0);
  std::string traced = trace();
  EXPECT_NE(traced.find(traceLine("anrede", "exists")), std::string::npos);
  EXPECT_EQ(traced.find(traceLine("anrede", "is initialized")), std::string::npos);
  EXPECT_EQ(queryRows(mysql, "show create table anrede")[0][1], olderAnrede);

  std::map<std::string, std::string> before;
  // Taken after the first run, so it holds the older anrede along with the newly created tables.
  // The backticks are needed for names such as system, which newer MySQL servers reserve.
  for (const ExpectedTable& table : kExpected)
    before[table.name] =
        queryRows(mysql, std::string("show create table `") + table.name + "`")[0][1];
  // The trace keeps growing, so its present length marks where the second run's messages start.
  const std::size_t mark = traced.size();

  EXPECT_EQ(qm_CreateTableDefinitions(nullptr, 0, 0), 1);
  traced = trace().substr(mark);
  std::size_t previous = 0;
  for (const ExpectedTable& table : kExpected) {
    SCOPED_TRACE(table.name);
    const std::size_t at = traced.find(traceLine(table.name, "exists"));
    ASSERT_NE(at, std::string::npos);
    // Unlike in the first test the text is cut at the mark, so the first table's line may stand at
    // offset 0, equal to the initial previous.
    EXPECT_GE(at, previous);
    previous = at;
    EXPECT_EQ(queryRows(mysql, std::string("show create table `") + table.name + "`")[0][1],
              before[table.name]);
  }
  // The loop found one line for each table; the equal total means that no table was reported twice
  // and no other one was checked.
  EXPECT_EQ(talvo_test::occurrences(traced, "sql-table "), std::size(kExpected));
  for (const char* label : {"Warnung:[", "Fehler:[", "System:[", "is initialized"})
    EXPECT_EQ(traced.find(label), std::string::npos) << label;
}

// Drops the account when the test ends, however it ends.
class ScopedAccount {
 public:
  // Doesn't create the account, and borrows the connection, which has to stay open until the
  // destructor has run.
  ScopedAccount(MYSQL* root, std::string user) : root_(root), user_(std::move(user)) {}
  // Runs on an early return from a failed ASSERT as well. IF EXISTS covers an account that was not
  // created, and the result is ignored because a destructor has no way to return it.
  ~ScopedAccount() {
    const std::string drop = "DROP USER IF EXISTS '" + user_ + "'@'localhost'";
    mysql_query(root_, drop.c_str());
  }
  // A copy would drop the account as soon as the copy went out of scope, while the test still
  // needs it.
  ScopedAccount(const ScopedAccount&) = delete;
  ScopedAccount& operator=(const ScopedAccount&) = delete;

 private:
  MYSQL* root_;
  std::string user_;
};

// Lets an account without the right to create tables run the creation in a child process, since
// the refusal ends the process. The parent then judges the exit status, the child's output, a file
// left open with unwritten data, and the trace.
TEST_F(SchemaCreation, RefusedCreationEndsWithStatusOneAfterFlushingFiles) {
  TALVO_REQUIRE_MYSQL(root);
  // The process id keeps test runs on the same server from sharing an account.
  const std::string user = "talvo_ro_" + std::to_string(getpid());
  const std::string password = "ro-" + std::to_string(getpid()) + "-pw";
  // Set up before CREATE USER, so the account is dropped whichever later step fails.
  ScopedAccount account(root, user);
  exec(root, "CREATE USER '" + user + "'@'localhost' IDENTIFIED BY '" + password + "'");
  // SELECT is enough to connect to the database, but the server refuses CREATE TABLE.
  exec(root,
       "GRANT SELECT ON `" + talvo_test::databaseName() + "`.* TO '" + user + "'@'localhost'");

  const std::string pagedFile = talvo_test::workDir() + "/seiten.dat";
  const auto child = talvo_test::runInChild([&] {
    // The five bytes written are fewer than the 512 given here and are still held in memory when
    // the size is read, so the child prints "vorher:0".
    FILE* paged = vdisk_fopen(pagedFile.c_str(), "w+b", 512);
    vdisk_fwrite("Seite", 1, 5, paged);
    struct stat status {};
    stat(pagedFile.c_str(), &status);
    std::printf("vorher:%ld\n", static_cast<long>(status.st_size));

    // _mysql_createtable gets no connection in its call, so the restricted one has to be put in
    // the global mysql.
    mysql = mysql_init(nullptr);
    // The null host and the socket path make this a local connection, which matches the account's
    // 'localhost'. The session is set up only if the connection succeeded.
    if (!mysql_real_connect(mysql, nullptr, user.c_str(), password.c_str(),
                            talvo_test::databaseName().c_str(), 0,
                            std::getenv("TALVO_TEST_MYSQL_SOCKET"), 0) ||
        !qmSql_SetupSession(mysql)) {
      // Returning here leaves out the exit message that the parent looks for, so the test fails
      // and shows this text from child.out.
      std::printf("keine Verbindung: %s\n", mysql_error(mysql));
      return;
    }
    // The first table is lager, the name that the trace check below expects in the refused
    // statement.
    const SchemaTable& first = qmSql_SchemaTables()[0];
    _mysql_createtable(first.definition, first.name);
    // Reached only if the refused creation returns; the parent checks that this text is absent.
    std::printf("zurueckgekehrt\n");
  });

  ASSERT_TRUE(child.exited) << child.out << child.err;
  EXPECT_EQ(child.status, 1) << child.out;
  EXPECT_NE(child.out.find("vorher:0\n"), std::string::npos) << child.out;
  EXPECT_EQ(child.out.find("zurueckgekehrt"), std::string::npos);
  EXPECT_NE(child.out.find("exit(1) from function _mysql_createtable"), std::string::npos)
      << child.out;
  // The file was empty before the refusal, so its content shows that the exit path wrote the held
  // data out.
  EXPECT_EQ(talvo_test::readFile(pagedFile), "Seite");

  const std::string traced = trace();
  EXPECT_NE(traced.find("Fehler:[TableCreate,\ncreate table `lager` (`Mandant_Id` "),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find(",\nCREATE command denied"), std::string::npos) << traced;
  // The refusal is traced twice: above with the full statement, and here as a system message with
  // the server's reason.
  EXPECT_NE(traced.find("Fehler:[system,\nTableCreate: CREATE command denied"),
            std::string::npos)
      << traced;
  EXPECT_NE(traced.find("prog:vrn4msql_definition\nfunc:_mysql_createtable\n"),
            std::string::npos)
      << traced;
  // The child connected with this password, and it must not end up in the trace file.
  EXPECT_EQ(traced.find(password), std::string::npos);
}

}  // namespace
