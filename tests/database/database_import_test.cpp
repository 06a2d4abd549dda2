// The database import against the real server: a second database made
// here is the source; its common columns arrive byte for byte in the
// current client, once per SQL table, and a second run copies nothing. A
// refused source or a "Nein" copies nothing, and the password shows up
// nowhere. The once-per-user new-syntax question through its marker file.
#include "talvo_test_database.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_frame.h"
#include "qm_probes.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <gtest/gtest.h>
#include <mysql.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace talvo_test {
namespace {

// The quote has to be doubled where SetUp() writes the password into SQL. The part behind it,
// "Geh3im", is what the leak check looks for.
constexpr char kImportPassword[] = "Imp0rt'Geh3im";

// Builds a source database with its own account beside the program's database. The source rows
// belong to client 7 and the current client is 2, so a copied row shows whether its client number
// was replaced.
class DatabaseImportTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    qm_ClearAnswers();
    useTestServerSettings();
    qm_CreateTableDefinitions(nullptr, 0, 0);
    // Without strict mode the server gives left-out not-null columns their implicit defaults, so
    // the short inserts here need not name every column.
    exec("set session sql_mode=''");
    exec("insert into mandant (Mandanten_Nr, NAME) values (1, 'Erster'), (2, 'Zweiter')");
    ASSERT_TRUE(InitializeMySql(mysql, db));
    qmSQL_Create_Application_Table_Definitions();
    // Client 2 and not the first one, so that rows landing in client 1 by default would be
    // noticed.
    ASSERT_TRUE(makeClientCurrent("2"));

    source_ = databaseName() + "_quelle";
    user_ = "imp_" + std::to_string(getpid());
    exec("drop database if exists `" + source_ + "`");
    exec("create database `" + source_ + "` character set utf8");
    exec("drop user if exists '" + user_ + "'@'localhost'");
    exec("create user '" + user_ + "'@'localhost' identified by 'Imp0rt''Geh3im'");
    // Only select is granted: an import that tried to write to its source would be refused by the
    // server.
    exec("grant select on `" + source_ + "`.* to '" + user_ + "'@'localhost'");
    const std::string in = "`" + source_ + "`.";
    exec("create table " + in + "adressen (Mandant_Id int not null default 1, Touched char(1), "
         "SUCHBEGRIFF varchar(50) not null, KUNDENNUMMER int, KONTENNUMMER int, NAME varchar(80), MEMO longblob, "
         "BILD longblob, ALTE_SPALTE varchar(10), primary key (Mandant_Id, SUCHBEGRIFF))");
    // The first row holds what a careless copy would damage. After C++ and SQL escaping NAME is
    // a"b\c'd, MEMO has a zero byte in the middle, and BILD with 70000 bytes is longer than 16
    // bits can count. The second row has NULLs, which must not arrive as empty strings.
    exec("insert into " + in + "adressen values (7, 'x', 'QUOTE', 1, 10001, 'a\"b\\\\c''d', "
         "concat('vor', 0x00, 'nach'), repeat('z', 70000), 'alt'), "
         "(7, 'x', 'LEER', 2, 10002, NULL, NULL, NULL, 'alt')");
    exec("create table " + in + "`system` (Mandant_Id int default 1, TYPE varchar(80) not null, "
         "LAST_UPDATE varchar(80) not null, primary key (TYPE, LAST_UPDATE))");
    // The source's marker is older than the target's in the next line, so the test can tell which
    // of the two survives the import.
    exec("insert into " + in + "`system` (TYPE, LAST_UPDATE) values ('TableUpdate', '2005-10-01')");
    exec("insert into `system` (TYPE, LAST_UPDATE) values ('TableUpdate', '2006-10-01')");
    setText(talvosys.importUser, user_);
    setText(talvosys.importPassword, kImportPassword);
    setText(talvosys.importDatabase, source_);
    setText(talvosys.importHost, "localhost");
  }
  // Source and account exist beside the test's database on the server, so they are dropped by name
  // here.
  void TearDown() override {
    exec("drop database if exists `" + source_ + "`");
    exec("drop user if exists '" + user_ + "'@'localhost'");
    DatabaseTest::TearDown();
  }
  // Standard output of one import run.
  std::string importRun() {
    // The import reports its progress on standard output, which the tests read. GoogleTest allows
    // one capture at a time, so nothing may be capturing already when this is called.
    testing::internal::CaptureStdout();
    qm_DatabaseImportRun(nullptr);
    return testing::internal::GetCapturedStdout();
  }
  // MEMO is read as hex and BILD as an MD5 digest, so zero bytes and 70000 characters compare as
  // short text. The sort order puts LEER before QUOTE, and a NULL shows as the word NULL.
  std::vector<std::string> copied() {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& row :
         queryRows(admin_, "select mandant_id, SUCHBEGRIFF, KUNDENNUMMER, NAME, hex(MEMO), "
                           "md5(BILD) from "
                           "adressen order by SUCHBEGRIFF"))
      lines.push_back(row[0] + "|" + row[1] + "|" + row[2] + "|" + row[3] + "|" + row[4] + "|" + row[5]);
    return lines;
  }
  std::string one(const std::string& query) {
    const std::vector<std::string> found = rows(admin_, query);
    return found.empty() ? "<none>" : found.front();
  }
  std::string source_;
  std::string user_;
};

std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  // The bytes have to be unsigned: one from 0x80 up would be negative as a signed char and index
  // before the table. 'v' is 0x76 and gives "76"; the capitals match the server's hex().
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

TEST_F(DatabaseImportTest, CommonColumnsArriveUnchangedOnceInTheCurrentClient) {
  recordStatements();
  qm_QueueAnswer(-1);
  const std::string out = importRun();
  // The length is given because the constructor would otherwise stop at the zero byte: 3 + 1 + 4 =
  // 8 bytes.
  const std::string memo = hex(std::string("vor\0nach", 8));
  // The server computes the digest of the same text SetUp() stored, which proves all 70000 bytes
  // without comparing them here.
  const std::string picture = one("select md5(repeat('z', 70000))");
  EXPECT_EQ(copied(), (std::vector<std::string>{"2|LEER|2|NULL|NULL|NULL",
                                                "2|QUOTE|1|a\"b\\c'd|" + memo + "|" + picture}));
  EXPECT_NE(out.find("Konvertiere " + source_ + "@localhost nach " + databaseName() +
                     "@localhost\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nKonvertiere: adressen => adressen\nDaten übertragen!\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("Nichts zu tun!\n"), std::string::npos);
  EXPECT_EQ(out.find("Konvertiere: system"), std::string::npos) << "markers stay the target's";
  // group_concat joins all markers into one text, so a 2005 marker copied in addition would show
  // up as well.
  EXPECT_EQ(one("select group_concat(LAST_UPDATE) from `system` where TYPE='TableUpdate'"),
            "2006-10-01");
  int inserts = 0;
  // rfind with position 0 matches only at the start of the statement, and the comparison adds 0 or
  // 1. Two rows arrive through one prepared statement, so the count is 1 and not 2.
  for (const std::string& statement : recordedStatements())
    inserts += statement.rfind("insert into `adressen` (`MANDANT_ID`,", 0) == 0;
  EXPECT_EQ(inserts, 1) << "one prepared insert, the aliases add no copy";

  // The second run gets a Yes of its own, so it is the rows already present that keep it from
  // copying, not a refusal.
  qm_QueueAnswer(-1);
  const std::string again = importRun();
  EXPECT_EQ(again.find("Daten übertragen!"), std::string::npos) << again;
  EXPECT_EQ(one("select count(*) from adressen"), "2");
}

// Goes through three ways to end without a copy: a wrong password, a database the account may not
// use, and a No to the question. The output of all three is collected and searched for both
// passwords at the end.
TEST_F(DatabaseImportTest, RefusedSourceOrNoCopiesNothingAndHidesThePassword) {
  markTrace();
  setText(talvosys.importPassword, "Falsch-9");
  // The counter is compared with its value before the test, since earlier windows count too. Each
  // refusal has to add exactly one.
  const int shown = qmVw_LastInformationWindowCall().calls;
  std::string out = importRun();
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, shown + 1);
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "MySql");
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "Der Zugriff wird nicht zugelassen.");

  setText(talvosys.importPassword, kImportPassword);
  // The account's only grant is on the source database, so the server refuses it any other name.
  setText(talvosys.importDatabase, source_ + "_fehlt");
  out += importRun();
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, shown + 2);

  setText(talvosys.importDatabase, source_);
  qm_QueueAnswer(0);
  out += importRun();
  EXPECT_EQ(out.find("Konvertiere"), std::string::npos) << "Nein ends before any copy";
  EXPECT_EQ(one("select count(*) from adressen"), "0");
  for (const std::string& seen : {traced(), out}) {
    EXPECT_EQ(seen.find("Falsch-9"), std::string::npos);
    EXPECT_EQ(seen.find("Geh3im"), std::string::npos);
  }
}

// The dialog on the test display, typed into as a user would.
class DatabaseImportDialogTest : public DatabaseImportTest {
 protected:
  void SetUp() override {
    DatabaseImportTest::SetUp();
    TALVO_REQUIRE_DISPLAY(testDisplay);
    (void)testDisplay;
    modul_init_mode = 1;
    openFrameTopLevel("Talvo", 400, 300);
    // The base SetUp() has filled these settings. They are emptied so that what gets imported can
    // only come from what the test types; a zero first byte is enough for a C string.
    for (char* field : {talvosys.importUser, talvosys.importPassword, talvosys.importDatabase,
                        talvosys.importHost})
      field[0] = '\0';
  }
  // The dialog's shell once it is up, or null.
  Widget open() {
    // The tests compare the result of a second call with the first shell: the dialog is expected
    // to be hidden and shown again, not built anew.
    Widget shell = qm_DatabaseImport(qmWidget_TopLevel, nullptr);
    if (shell == nullptr || !pumpUntil(shell, [&] { return isViewable(shell); }, 5000))
      return nullptr;
    return shell;
  }
  // The dialog's view.
  static ViewRecord* view() {
    // The dialog is found by its title among the views in CBP, whose slots may be null. The title
    // has to match to the letter.
    for (ViewRecord* found : CBP)
      if (found != nullptr && std::string(found->title) == "MySQL-Server Importauswahl")
        return found;
    return nullptr;
  }
  // Numbers follow the order of the dialog's labels: 0 user, 1 password, 2 database, 3 host. Null
  // if the dialog has no view yet.
  static Widget field(Widget, int number) {
    ViewRecord* dialog = view();
    return dialog != nullptr ? dialog->fields[number]->widget : nullptr;
  }
  static std::string shown(Widget text) {
    // Motif hands out an allocated copy of the text that the caller must release with XtFree, so
    // it is copied into the string first.
    char* value = XmTextFieldGetString(text);
    std::string copy = value != nullptr ? value : "";
    XtFree(value);
    return copy;
  }
  // Presses a button of the row (OK, Abbruch or Info).
  static void press(Widget, const char* button) {
    ViewRecord* dialog = view();
    ASSERT_NE(dialog, nullptr);
    // OK is button 0, Abbruch 2 and Info 3; any other name ends up at Info too.
    const int index = std::string(button) == "OK" ? 0 : std::string(button) == "Abbruch" ? 2 : 3;
    XmPushButtonCallbackStruct call{};
    call.reason = XmCR_ACTIVATE;
    // Calls the button's callbacks directly, without a mouse event. They have finished when this
    // returns, so the effects of OK can be checked at once.
    XtCallCallbacks(dialog->buttons[index].widget, XmNactivateCallback, &call);
  }
};

TEST_F(DatabaseImportDialogTest, TypedSourceIsImportedAndThePasswordIsOnlyMasked) {
  Widget shell = open();
  ASSERT_NE(shell, nullptr);
  char* title = nullptr;
  XtVaGetValues(shell, XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, "MySQL-Server Importauswahl");
  const char* const kLabels[] = {"Anwender", "Passwort", "Datenbank", "Datenbank Host"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(view()->fields[i]->labelText, kLabels[i]);

  // Escape closes it; nothing is imported.
  sendKeyEvent(view()->buttons[0].widget, XK_Escape);
  EXPECT_TRUE(pumpUntil(shell, [&] { return !isViewable(shell); }, 5000)) << "Escape closes";
  EXPECT_EQ(one("select count(*) from adressen where mandant_id=2"), "0");
  ASSERT_EQ(open(), shell);

  XmTextFieldSetString(field(shell, 0), const_cast<char*>(user_.c_str()));
  XmTextFieldInsert(field(shell, 1), 0, const_cast<char*>("Falsch-ä"));
  XmTextFieldSetString(field(shell, 2), const_cast<char*>(source_.c_str()));
  XmTextFieldSetString(field(shell, 3), const_cast<char*>("localhost"));
  // One star per character, not per byte: the typed text has 8 characters, but 9 bytes in UTF-8.
  // The setting holds the real text.
  EXPECT_EQ(shown(field(shell, 1)), "********");
  EXPECT_STREQ(talvosys.importPassword, "Falsch-ä");
  // A control character is refused, in the password too.
  XmTextFieldInsert(field(shell, 1), 8, const_cast<char*>("\x01"));
  EXPECT_EQ(shown(field(shell, 1)), "********");
  EXPECT_STREQ(talvosys.importPassword, "Falsch-ä");
  const int refused = qmVw_LastInformationWindowCall().calls;
  // The dialog closes even though the server refuses the wrong password; the refusal is shown in a
  // window of its own.
  press(shell, "OK");
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, refused + 1);
  EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "Der Zugriff wird nicht zugelassen.");
  EXPECT_TRUE(pumpUntil(shell, [&] { return !isViewable(shell); }, 5000)) << "OK closes";

  // Opened again: as typed; the password corrected.
  ASSERT_EQ(open(), shell);
  EXPECT_EQ(shown(field(shell, 0)), user_);
  EXPECT_EQ(shown(field(shell, 2)), source_);
  EXPECT_EQ(shown(field(shell, 3)), "localhost");
  // The field is emptied first, because inserting at position 0 would put the new password in
  // front of the old one.
  XmTextFieldSetString(field(shell, 1), const_cast<char*>(""));
  XmTextFieldInsert(field(shell, 1), 0, const_cast<char*>(kImportPassword));
  EXPECT_EQ(shown(field(shell, 1)), std::string(std::strlen(kImportPassword), '*'));
  EXPECT_STREQ(talvosys.importPassword, kImportPassword);
  qm_QueueAnswer(-1);
  // Captured only to keep the progress text out of the test's output; the rows in the table are
  // what is checked.
  testing::internal::CaptureStdout();
  press(shell, "OK");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(one("select count(*) from adressen where mandant_id=2"), "2");
}

TEST(DatabaseImport, NewSyntaxIsDetectedOncePerUser) {
  setProgrammName("talvo");
  const std::string tmp = homeDir() + "/.Talvo/tmp";
  std::filesystem::create_directories(tmp);
  // The first call finds no marker file, answers true and leaves one behind. The two later calls
  // find it, the third showing that a false answer does not reset it.
  EXPECT_TRUE(qmSql_DetectNewSyntax(0));
  EXPECT_FALSE(qmSql_DetectNewSyntax(0));
  EXPECT_FALSE(qmSql_DetectNewSyntax(0));
  EXPECT_EQ(readFile(tmp + "/.talvo.convdone"),
            std::string("convdone:") + getprogrammversion() + "\n");
}

}  // namespace
}  // namespace talvo_test
