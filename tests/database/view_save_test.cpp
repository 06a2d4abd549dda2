// Saving a view on the office schema: numbering new rows per client,
// insert or update, what the user and the checks decide, refused writes
// that keep the form, the key condition, a missing main copy, the nesting
// limit, the delete entry, and a second clerk on another connection whose
// saved change a save does not overwrite and whose change or delete
// "Löschen" does not go over; Return at the question whether to store a
// row the other clerk deleted anew answers "Nein".
#include "office_view.h"
#include "program_driver.h"
#include "program_hooks.h"

#include "qm_client.h"
#include "qm_containers.h"
#include "qm_frame_widgets.h"
#include "qm_probes.h"
#include "qm_windows.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <Xbae/Matrix.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using talvo_test::rows;

class ViewSave : public talvo_test::OfficeViewTest {
 protected:
  // A view on orte with text fields on PLZ, ORTSNAME and Vorwahl.
  ViewRecord* orteView() {
    ViewRecord* view = newView("orte");
    plz_ = addField(view, WTYP_TEXT, "orte", "PLZ");
    name_ = addField(view, WTYP_TEXT, "orte", "ORTSNAME");
    vorwahl_ = addField(view, WTYP_TEXT, "orte", "Vorwahl");
    return view;
  }
  void fill(ViewRecord* view, const char* plz, const char* name, const char* vorwahl) {
    type(plz_, plz);
    type(name_, name);
    type(vorwahl_, vorwahl);
    view->changed = 1;
  }
  void insertClient2Rows() {
    insert("insert into orte (Mandant_Id, NUMMER, PLZ, ORTSNAME, Vorwahl) values "
         "('2', 1, '20095', 'Hamburg', '040'), ('2', 2, '80331', 'München', '089'), "
         "('2', 3, '50667', 'Köln', '0221')");
  }

  ViewField* plz_ = nullptr;
  ViewField* name_ = nullptr;
  ViewField* vorwahl_ = nullptr;
};

// The question after a save found its row changed by another user.
constexpr char kChangedMeanwhile[] =
    "Der Datensatz wurde inzwischen von einem anderen Benutzer geändert; Ihre Änderungen "
    "wurden nicht gespeichert.\nWollen Sie den aktuellen Stand laden?";

// An address loaded into a form with its search term, street and town;
// the program's connection is this clerk's, the second connection the
// other clerk's.
class ViewSaveTwoClerks : public talvo_test::OfficeViewTest {
 protected:
  void SetUp() override {
    OfficeViewTest::SetUp();
    insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, KUNDENNUMMER, KONTENNUMMER, STRASSE, "
           "PLZ, ORT, ERSTER_KONTAKT, LETZTER_KONTAKT) values ('1', 'MÜLLER', 10001, 10001, "
           "'Alte Straße 1', '53111', 'Bonn', '2009-01-02', '2009-01-02')");
  }
  ViewRecord* addressForm() {
    ViewRecord* view = newView("adressen");
    term_ = addField(view, WTYP_TEXT, "adressen", "SUCHBEGRIFF");
    street_ = addField(view, WTYP_TEXT, "adressen", "STRASSE");
    town_ = addField(view, WTYP_TEXT, "adressen", "ORT");
    postcode_ = addField(view, WTYP_TEXT, "adressen", "PLZ");
    load(view);
    return view;
  }
  static void load(ViewRecord* view) {
    ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from adressen where SUCHBEGRIFF='MÜLLER';",
                                view->tables[table("adressen")]->columns));
    qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  }
  // "Sichern und Behalten" of what the form shows, "Ja" to the save's
  // question and `answer` to a question after it (left queued when none
  // is asked); whether that question was asked.
  static bool saveAnswering(ViewRecord* view, int answer) {
    view->changed = 1;
    qm_ClearAnswers();
    qm_QueueAnswer(-1);
    qm_QueueAnswer(answer);
    SaveViewKeepScreen_CB(nullptr, view, nullptr);
    int left = 0;
    const bool asked = !qm_TakeQueuedAnswer(&left);
    qm_ClearAnswers();
    return asked;
  }
  std::string stored() {
    return rows(admin_, "select STRASSE, PLZ, ORT from adressen where SUCHBEGRIFF='MÜLLER'")
        .front();
  }

  // "Löschen" of the form, "Ja" to its question and `answer` to a
  // question after it (left queued when none is asked); whether that
  // question was asked.
  static bool eraseAnswering(ViewRecord* view, int answer) {
    qm_ClearAnswers();
    qm_QueueAnswer(-1);
    qm_QueueAnswer(answer);
    EraseView_CB(nullptr, view, nullptr);
    int left = 0;
    const bool asked = !qm_TakeQueuedAnswer(&left);
    qm_ClearAnswers();
    return asked;
  }
  std::vector<std::string> addresses() {
    return rows(admin_, "select SUCHBEGRIFF, STRASSE from adressen order by SUCHBEGRIFF");
  }

  ViewField* term_ = nullptr;
  ViewField* street_ = nullptr;
  ViewField* town_ = nullptr;
  ViewField* postcode_ = nullptr;
};

// The question when "Löschen" found the row changed by another user, and
// the message when it found it deleted or the form loaded none.
constexpr char kChangedBeforeErase[] =
    "Der Datensatz wurde inzwischen von einem anderen Benutzer geändert; er wurde nicht "
    "gelöscht.\nWollen Sie den aktuellen Stand laden?";
constexpr char kGoneBeforeErase[] =
    "qmVw_DisplayXmStringInformation: Info: Der Datensatz wurde inzwischen von einem anderen "
    "Benutzer gelöscht.";
constexpr char kNothingLoaded[] =
    "qmVw_DisplayXmStringInformation: Info: Das Formular zeigt keinen gespeicherten Datensatz; "
    "es wurde nichts gelöscht.";

// "Löschen" deletes the row the form loaded, and only while it holds what
// was read: the other clerk changed it (asked, "Nein" keeps everything,
// "Ja" shows the stored row, whose "Löschen" then deletes it), deleted it
// (told), or this clerk typed another stored address's search term over
// the loaded one (the loaded address goes, the typed one stays); a form
// that loaded nothing deletes nothing, whatever key it shows.
TEST_F(ViewSaveTwoClerks, LoeschenDeletesOnlyTheRowTheFormLoadedAsRead) {
  const struct {
    const char* shows;
    const char* otherClerk;  // on MÜLLER after the load
    bool loads;              // the form loads MÜLLER
    const char* typedTerm;   // typed into the search term after the load
    int answer;              // to the question after the delete question
    bool asked;
    const char* told;        // traced message, or null
    std::vector<std::string> storedAfter;
    const char* shownStreet;
  } cases[] = {
      {"unchanged", nullptr, true, nullptr, 0, false, nullptr, {"MEIER|Weg 5"}, ""},
      {"changed, Nein", "update adressen set STRASSE='Neue Straße 2' where SUCHBEGRIFF='MÜLLER'",
       true, nullptr, 0, true, nullptr, {"MEIER|Weg 5", "MÜLLER|Neue Straße 2"},
       "Alte Straße 1"},
      {"changed, Ja", "update adressen set STRASSE='Neue Straße 2' where SUCHBEGRIFF='MÜLLER'",
       true, nullptr, -1, true, nullptr, {"MEIER|Weg 5", "MÜLLER|Neue Straße 2"},
       "Neue Straße 2"},
      {"deleted", "delete from adressen where SUCHBEGRIFF='MÜLLER'", true, nullptr, 0, false,
       kGoneBeforeErase, {"MEIER|Weg 5"}, "Alte Straße 1"},
      {"search term typed over", nullptr, true, "MEIER", 0, false, nullptr, {"MEIER|Weg 5"}, ""},
      {"nothing loaded, a stored term typed", nullptr, false, "MEIER", 0, false, kNothingLoaded,
       {"MEIER|Weg 5", "MÜLLER|Alte Straße 1"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    exec("delete from adressen");
    insert("insert into adressen (Mandant_Id, SUCHBEGRIFF, KUNDENNUMMER, KONTENNUMMER, STRASSE, "
           "PLZ, ORT) values ('1', 'MÜLLER', 10001, 10001, 'Alte Straße 1', '53111', 'Bonn'), "
           "('1', 'MEIER', 10002, 10002, 'Weg 5', '50667', 'Köln')");
    ViewRecord* view = c.loads ? addressForm() : newView("adressen");
    if (!c.loads) {
      term_ = addField(view, WTYP_TEXT, "adressen", "SUCHBEGRIFF");
      street_ = addField(view, WTYP_TEXT, "adressen", "STRASSE");
    }
    if (c.otherClerk != nullptr) exec(c.otherClerk);
    if (c.typedTerm != nullptr) type(term_, c.typedTerm);
    markTrace();
    EXPECT_EQ(eraseAnswering(view, c.answer), c.asked);
    EXPECT_EQ(addresses(), c.storedAfter);
    const std::string trace = traced();
    EXPECT_EQ(talvo_test::occurrences(trace, std::string(kChangedBeforeErase) + " -> "),
              c.asked ? 1u : 0u)
        << trace;
    if (c.told != nullptr) {
      EXPECT_EQ(talvo_test::occurrences(trace, c.told), 1u) << trace;
    }
    EXPECT_EQ(shown(street_), c.shownStreet);
    if (c.answer != -1) continue;
    // The stored row shown: its "Löschen" deletes it.
    EXPECT_FALSE(eraseAnswering(view, 0));
    EXPECT_EQ(addresses(), std::vector<std::string>{"MEIER|Weg 5"});
    EXPECT_EQ(shown(street_), "");
  }
}

// The other clerk changes the street and saves; this clerk, whose form
// still shows the old street, changes the town and saves: nothing of the
// row is written, the clerk is asked whether to load the current state.
// "Nein" keeps the typing, "Ja" shows the stored row, from which the town
// is saved beside the other clerk's street; saved again and again from the
// same form, or after the other clerk's save changed only the row's marks,
// nothing is asked.
TEST_F(ViewSaveTwoClerks, ASaveDoesNotOverwriteWhatAnotherClerkSavedMeanwhile) {
  ViewRecord* view = addressForm();
  ASSERT_EQ(shown(street_), "Alte Straße 1");
  exec("update adressen set STRASSE='Neue Straße 2' where SUCHBEGRIFF='MÜLLER'");

  type(town_, "Köln");
  markTrace();
  EXPECT_TRUE(saveAnswering(view, 0));
  EXPECT_EQ(stored(), "Neue Straße 2|53111|Bonn");
  EXPECT_EQ(talvo_test::occurrences(traced(), std::string(kChangedMeanwhile) + " -> 0"), 1u)
      << traced();
  EXPECT_EQ(shown(town_), "Köln");
  EXPECT_EQ(shown(street_), "Alte Straße 1");
  EXPECT_EQ(view->changed, 1);
  EXPECT_EQ(view->lastWriteSucceeded, 0);

  EXPECT_TRUE(saveAnswering(view, -1));
  EXPECT_EQ(stored(), "Neue Straße 2|53111|Bonn");
  EXPECT_EQ(shown(street_), "Neue Straße 2");
  EXPECT_EQ(shown(town_), "Bonn");
  EXPECT_EQ(view->changed, 0);

  type(town_, "Köln");
  EXPECT_FALSE(saveAnswering(view, 0));
  EXPECT_EQ(stored(), "Neue Straße 2|53111|Köln");
  type(postcode_, "50667");
  EXPECT_FALSE(saveAnswering(view, 0));
  EXPECT_EQ(stored(), "Neue Straße 2|50667|Köln");
  EXPECT_EQ(view->lastWriteSucceeded, 1);

  // A save of the other clerk that left the row's data as it was marks it
  // with that clerk's login only: no change to be asked about.
  exec("update adressen set USER_ID='anna', TOUCHED='0' where SUCHBEGRIFF='MÜLLER'");
  type(street_, "Neue Straße 3");
  EXPECT_FALSE(saveAnswering(view, 0));
  EXPECT_EQ(stored(), "Neue Straße 3|50667|Köln");
}

// The text the clerk is told when a new row's key was stored meanwhile.
constexpr char kKeyStored[] =
    "Ein Datensatz mit demselben Schlüssel ist inzwischen gespeichert worden, möglicherweise "
    "von einem anderen Benutzer; Ihre Eingabe wurde nicht gespeichert.";
// The question after the row the form loaded was deleted by another user.
constexpr char kDeletedMeanwhile[] =
    "Der Datensatz wurde inzwischen von einem anderen Benutzer gelöscht; Ihre Änderungen "
    "wurden nicht gespeichert.\nWollen Sie ihn neu anlegen?";

// Both clerks type the same new search term into a form that loaded
// nothing; the other clerk saves first. This clerk's save inserts and
// finds the key stored: nothing of the row is written, the clerk is told
// and keeps the typing; the other clerk's row stays whole, as it does when
// the key is stored between the save's checks and its insert.
TEST_F(ViewSaveTwoClerks, ANewRowWhoseKeyAnotherClerkStoredIsNeverAnUpdate) {
  // The other clerk's program fills the columns its insert leaves out.
  ASSERT_TRUE(exec("set session sql_mode=''"));
  for (const bool beforeTheInsert : {false, true}) {
    SCOPED_TRACE(beforeTheInsert ? "stored between the checks and the insert" : "stored before");
    exec("delete from adressen where SUCHBEGRIFF='SCHULZ'");
    ViewRecord* view = newView("adressen");
    ViewField* term = addField(view, WTYP_TEXT, "adressen", "SUCHBEGRIFF");
    street_ = addField(view, WTYP_TEXT, "adressen", "STRASSE");
    town_ = addField(view, WTYP_TEXT, "adressen", "ORT");
    type(term, "SCHULZ");
    type(street_, "Mein Weg 1");
    type(town_, "Bonn");
    const std::string other =
        "insert into adressen (Mandant_Id, SUCHBEGRIFF, KONTENNUMMER, STRASSE, ORT) values "
        "('1', 'SCHULZ', 10003, 'Anderer Weg 2', 'Köln')";
    if (!beforeTheInsert) exec(other);
    markTrace();
    {
      talvo_test::BeforeStatement stores("set autocommit=0", 1, [&] {
        if (beforeTheInsert) exec(other);
      });
      saveAnswering(view, 0);
    }
    EXPECT_EQ(rows(admin_, "select STRASSE, ORT, KONTENNUMMER from adressen where "
                           "SUCHBEGRIFF='SCHULZ'"),
              std::vector<std::string>{"Anderer Weg 2|Köln|10003"});
    EXPECT_NE(traced().find(kKeyStored), std::string::npos) << traced();
    EXPECT_EQ(traced().find("SaveDB"), std::string::npos) << "no window of a refusal";
    EXPECT_EQ(shown(street_), "Mein Weg 1");
    EXPECT_EQ(shown(town_), "Bonn");
    EXPECT_EQ(view->changed, 1);
    EXPECT_EQ(view->lastWriteSucceeded, 0);
  }
}

// What the clerk is told when a value of a unique key is another row's:
// the field and the value, that nothing was stored, the form kept (the
// window's title, heading and text as traced without windows).
std::string valueInUse(const std::string& heading, const std::string& fieldsAndValues) {
  return "Bereits vorhanden,\n" + heading + ",\nDiese Eingabe mit " + fieldsAndValues +
         " wird verwendet.\nNichts wurde gespeichert; Ihre Eingaben bleiben im Formular stehen.";
}

// The account number is a unique key of the addresses beside their search
// term. The other clerk stores an address of the account number this
// clerk saves: between this clerk's checks and the insert of a new
// address, or before this clerk gives the loaded address that number. The
// server refuses the write; the clerk is told in German which field holds
// which value (no statement, no server text); nothing of the row is
// written, both stored addresses stay whole, the form keeps the typing.
// Another number typed then is saved without a question.
TEST_F(ViewSaveTwoClerks, AnAccountNumberAnotherClerkStoredIsToldInGermanAndNothingIsStored) {
  // The other clerk's program fills the columns its insert leaves out.
  ASSERT_TRUE(exec("set session sql_mode=''"));
  const std::string other =
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, KONTENNUMMER, STRASSE, ORT) values "
      "('1', 'SCHMIDT', 10005, 'Anderer Weg 2', 'Köln')";
  const auto addresses = [&] {
    return rows(admin_, "select SUCHBEGRIFF, KONTENNUMMER, STRASSE, ORT from adressen order by "
                        "SUCHBEGRIFF");
  };
  for (const bool newAddress : {true, false}) {
    SCOPED_TRACE(newAddress ? "a new address, the number stored during its save"
                            : "the loaded address given a number stored before");
    exec("delete from adressen where SUCHBEGRIFF in ('SCHMIDT', 'SCHULZ')");
    ViewRecord* view = newView("adressen");
    std::snprintf(view->title, sizeof view->title, "Adressen");
    ViewField* term = addField(view, WTYP_TEXT, "adressen", "SUCHBEGRIFF");
    ViewField* account = addField(view, WTYP_TEXT, "adressen", "KONTENNUMMER");
    std::snprintf(account->labelText, sizeof account->labelText, "Kontonummer");
    street_ = addField(view, WTYP_TEXT, "adressen", "STRASSE");
    if (newAddress) {
      type(term, "SCHULZ");
      type(street_, "Mein Weg 1");
    } else {
      load(view);
      exec(other);
      type(street_, "Neuer Weg 3");
    }
    type(account, "10005");
    const std::vector<std::string> before = addresses();
    markTrace();
    {
      talvo_test::BeforeStatement stores("set autocommit=0", 1, [&] {
        if (newAddress) exec(other);
      });
      EXPECT_FALSE(saveAnswering(view, 0)) << "a question was asked";
      ASSERT_TRUE(stores.ran());
    }
    std::vector<std::string> expected = before;
    if (newAddress) expected.push_back("SCHMIDT|10005|Anderer Weg 2|Köln");
    EXPECT_EQ(addresses(), expected);
    const std::string trace = traced();
    EXPECT_EQ(talvo_test::occurrences(trace, valueInUse("Adressen", "Kontonummer: [10005]")), 1u)
        << trace;
    for (const char* raw : {"SaveDB", "Duplicate", "Doppelter", "insert into", "update `"})
      EXPECT_EQ(trace.find(raw), std::string::npos) << raw << " told:\n" << trace;
    EXPECT_EQ(shown(account), "10005");
    EXPECT_EQ(shown(street_), newAddress ? "Mein Weg 1" : "Neuer Weg 3");
    EXPECT_EQ(view->changed, 1);
    EXPECT_EQ(view->lastWriteSucceeded, 0);

    type(account, "10006");
    EXPECT_FALSE(saveAnswering(view, 0)) << "a question was asked";
    EXPECT_EQ(view->lastWriteSucceeded, 1);
    EXPECT_EQ(rows(admin_, std::string("select KONTENNUMMER, STRASSE from adressen where "
                                       "SUCHBEGRIFF='") +
                               (newAddress ? "SCHULZ" : "MÜLLER") + "'"),
              std::vector<std::string>{newAddress ? "10006|Mein Weg 1" : "10006|Neuer Weg 3"});
    EXPECT_EQ(rows(admin_, "select KONTENNUMMER, STRASSE from adressen where "
                           "SUCHBEGRIFF='SCHMIDT'"),
              std::vector<std::string>{"10005|Anderer Weg 2"});
  }
}

// The other clerk deletes the address this clerk's form shows; this
// clerk's save writes nothing and asks whether to store it anew: "Nein"
// keeps the typing and stores nothing, "Ja" stores the row with the typing,
// which the next save updates like any loaded row.
TEST_F(ViewSaveTwoClerks, ARowAnotherClerkDeletedIsStoredAgainOnlyWhenTheClerkSaysSo) {
  ViewRecord* view = addressForm();
  exec("delete from adressen where SUCHBEGRIFF='MÜLLER'");
  type(town_, "Köln");
  markTrace();
  EXPECT_TRUE(saveAnswering(view, 0));
  EXPECT_EQ(talvo_test::occurrences(traced(), std::string(kDeletedMeanwhile) + " -> 0"), 1u)
      << traced();
  EXPECT_EQ(rows(admin_, "select count(*) from adressen where SUCHBEGRIFF='MÜLLER'"),
            std::vector<std::string>{"0"});
  EXPECT_EQ(shown(town_), "Köln");
  EXPECT_EQ(view->changed, 1);
  EXPECT_EQ(view->lastWriteSucceeded, 0);

  markTrace();
  EXPECT_TRUE(saveAnswering(view, -1));
  EXPECT_EQ(talvo_test::occurrences(traced(), std::string(kDeletedMeanwhile) + " -> -1"), 1u)
      << traced();
  EXPECT_EQ(stored(), "Alte Straße 1|53111|Köln");
  EXPECT_EQ(view->lastWriteSucceeded, 1);

  type(postcode_, "50667");
  EXPECT_FALSE(saveAnswering(view, 0)) << "asked after the row was stored again";
  EXPECT_EQ(rows(admin_, "select STRASSE, PLZ, ORT from adressen where SUCHBEGRIFF='MÜLLER'"),
            std::vector<std::string>{"Alte Straße 1|50667|Köln"});
}

// The road every program writer of a row takes (imports, outputs, set-up):
// a copy that loaded nothing inserts, and a stored key leaves the stored
// row whole; a loaded copy updates only while the row holds what it
// loaded, and after a save its loaded values are the row as stored, so the
// next save from it updates again. Each refusal is told.
TEST_F(ViewSaveTwoClerks, SaveCBInsertsWhatItMadeAndUpdatesOnlyWhatItLoadedAsRead) {
  ViewRecord* view = newView("adressen");
  TableRecord* copy = view->tables[table("adressen")];
  qmSql_SetTblValues2Defaults(copy->columns, table("adressen"));
  set(view, "adressen", "SUCHBEGRIFF", "MÜLLER");
  set(view, "adressen", "STRASSE", "Gemachte Straße 9");
  markTrace();
  EXPECT_FALSE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(stored(), "Alte Straße 1|53111|Bonn");
  EXPECT_NE(traced().find(kKeyStored), std::string::npos) << traced();

  const auto loadAndSetTown = [&] {
    ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from adressen where SUCHBEGRIFF='MÜLLER';",
                                copy->columns));
    set(view, "adressen", "ORT", "Köln");
  };
  loadAndSetTown();
  exec("update adressen set STRASSE='Neue Straße 2' where SUCHBEGRIFF='MÜLLER'");
  markTrace();
  EXPECT_FALSE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(stored(), "Neue Straße 2|53111|Bonn");
  EXPECT_NE(traced().find("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert; "
                          "Ihre Änderungen wurden nicht gespeichert."),
            std::string::npos)
      << traced();

  loadAndSetTown();
  EXPECT_TRUE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(stored(), "Neue Straße 2|53111|Köln");
  set(view, "adressen", "PLZ", "50667");
  EXPECT_TRUE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(stored(), "Neue Straße 2|50667|Köln");
  EXPECT_EQ(rows(admin_, "select count(*) from adressen"), std::vector<std::string>{"1"});
}

// The address form on a server of the test's own, killed inside a save.
class ViewSaveTwoClerksOnOwnServer : public ViewSaveTwoClerks {
 protected:
  ViewSaveTwoClerksOnOwnServer() { useOwnServer(server_); }
  // The killed server started again, the program's connection opened anew.
  void serverBack() {
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
  }

  talvo_test::PrivateServer server_;
};

// The other clerk changed the address; this clerk's "Löschen" finds it
// changed, and the server dies before the look-up whether the row still
// stands. Nothing is asked, the loss is told once, the row stays as the
// other clerk left it.
TEST_F(ViewSaveTwoClerksOnOwnServer, LoeschenWhoseLookUpMetALostServerAsksNothing) {
  ViewRecord* view = addressForm();
  exec("update adressen set STRASSE='Neue Straße 2' where SUCHBEGRIFF='MÜLLER'");
  markTrace();
  {
    talvo_test::BeforeStatement kill("select 1 from `adressen`", 1, [&] { server_.kill(); });
    EXPECT_FALSE(eraseAnswering(view, -1)) << "a question was asked";
    ASSERT_TRUE(kill.ran()) << "no look-up after the delete";
  }
  ASSERT_NO_FATAL_FAILURE(serverBack());
  EXPECT_EQ(stored(), "Neue Straße 2|53111|Bonn");
  const std::string trace = traced();
  EXPECT_EQ(talvo_test::occurrences(trace, "qmVw_DisplayXmStringInformation: Datenbank: Die "
                                           "Verbindung zur Datenbank ist unterbrochen."),
            1u)
      << trace;
  EXPECT_EQ(trace.find(kChangedBeforeErase), std::string::npos) << trace;
  EXPECT_EQ(trace.find("gelöscht."), std::string::npos) << trace;
  EXPECT_EQ(shown(street_), "Alte Straße 1");
  EXPECT_EQ(view->lastWriteSucceeded, 0);
}

// The server dies after it answered the save's update: before the row is
// read back as the form's values as read, or before the write ends. The
// save tells what it stored: here nothing, the form keeps the typing.
// Once the server answers again the same form saves the town and a further
// change without asking; a change of another clerk after that is still
// found and not overwritten.
TEST_F(ViewSaveTwoClerksOnOwnServer, ASaveWhoseRowWasNotReadBackLeavesNoFalseQuestion) {
  for (const char* killedBefore : {"select * from `adressen`", "commit;"}) {
    SCOPED_TRACE(killedBefore);
    ASSERT_TRUE(exec("update adressen set STRASSE='Alte Straße 1', PLZ='53111', ORT='Bonn' "
                     "where SUCHBEGRIFF='MÜLLER'"));
    ViewRecord* view = addressForm();
    type(town_, "Köln");
    markTrace();
    bool updated = false;
    {
      talvo_test::BeforeStatement kill(
          [&](const std::string& s) {
            updated = updated || s.starts_with("update `adressen` set");
            return updated && s.starts_with(killedBefore);
          },
          1, [&] { server_.kill(); });
      saveAnswering(view, 0);
      ASSERT_TRUE(kill.ran()) << "nothing went out after the update";
    }
    ASSERT_NO_FATAL_FAILURE(serverBack());
    EXPECT_EQ(stored(), "Alte Straße 1|53111|Bonn");
    EXPECT_NE(traced().find("nicht gespeichert"), std::string::npos) << traced();
    EXPECT_EQ(view->lastWriteSucceeded, 0);
    EXPECT_EQ(shown(town_), "Köln");

    type(postcode_, "50667");
    markTrace();
    EXPECT_FALSE(saveAnswering(view, 0)) << "asked whether another clerk changed the row";
    EXPECT_EQ(stored(), "Alte Straße 1|50667|Köln");
    EXPECT_EQ(traced().find(kChangedMeanwhile), std::string::npos) << traced();
    EXPECT_EQ(view->lastWriteSucceeded, 1);

    exec("update adressen set STRASSE='Neue Straße 2' where SUCHBEGRIFF='MÜLLER'");
    type(town_, "Bonn");
    EXPECT_TRUE(saveAnswering(view, 0)) << "the other clerk's change was not found";
    EXPECT_EQ(stored(), "Neue Straße 2|50667|Köln");
  }
}

// A row with a column of each kind, loaded into a form that shows only its
// number and note: saved with the column as loaded, the row is written;
// after the other clerk changed only that column, nothing is written and
// the clerk is asked. The server shows a float with six digits and a
// double with its declared decimals, reads NULL as empty, and compares
// text without regard to case or trailing blanks: each must read as
// loaded, and each change must count.
TEST_F(ViewSave, ARowIsWrittenOnlyWhileEveryColumnHoldsWhatTheFormLoaded) {
  exec("create table messwerte (`Mandant_Id` Integer(3) default 1 not null, "
       "`Touched` Char(1) default 0 not null, `User_Id` char(4), "
       "`ListRec` integer(12) not null default 0, `NR` integer not null, `NOTIZ` varchar(40), "
       "`MASS` float, `WERT` double, `BETRAG` Double(10,2), `ANTEIL` decimal(10,3), "
       "`TAG` date, `ZEIT` datetime, `UHR` time, `NAME` varchar(40), `KURZ` char(4), "
       "`ART` enum('J','N'), `DATEN` blob, primary key (`Mandant_Id`, `NR`)) "
       "ENGINE=InnoDB DEFAULT CHARSET=utf8");
  ResetMySql();
  ASSERT_TRUE(InitializeMySql(mysql, db));
  qmSQL_Create_Application_Table_Definitions();
  ASSERT_TRUE(makeClientCurrent("1"));
  ViewRecord* view = newView("messwerte");
  addField(view, WTYP_TEXT, "messwerte", "NR");
  ViewField* note = addField(view, WTYP_TEXT, "messwerte", "NOTIZ");
  const struct {
    const char* column;
    const char* loaded;   // SQL of the value the form loads
    const char* changed;  // SQL of the other clerk's value
  } cases[] = {
      {"MASS", "3.14159274", "2.5"},          {"MASS", "1234567", "1300000"},
      {"WERT", "1e300/3", "1"},               {"WERT", "0.1", "0.1000000000000001"},
      {"BETRAG", "5.5", "5.51"},              {"ANTEIL", "0.125", "0.126"},
      {"TAG", "NULL", "'2009-02-01'"},        {"TAG", "'0000-00-00'", "NULL"},
      {"ZEIT", "'2006-01-01 12:00:00'", "'2006-01-01 12:00:01'"},
      {"UHR", "'-838:59:59'", "'00:00:00'"},  {"NAME", "NULL", "'Bonn'"},
      {"NAME", "'Müller'", "'MÜLLER'"},       {"NAME", "'a '", "'a'"},
      {"KURZ", "'ab'", "'ac'"},               {"ART", "NULL", "'J'"},
      {"ART", "'N'", "'J'"},                  {"DATEN", "x'C3A9FF41'", "x'C3A9FF42'"},
  };
  for (const auto& c : cases) {
    for (const bool otherClerk : {false, true}) {
      SCOPED_TRACE(std::string(c.column) + "=" + c.loaded + (otherClerk ? " changed" : ""));
      exec("delete from messwerte");
      exec(std::string("insert into messwerte (Mandant_Id, NR, NOTIZ, ") + c.column +
           ") values (1, 1, 'alt', " + c.loaded + ")");
      ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from messwerte where NR=1;",
                                  view->tables[table("messwerte")]->columns));
      qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
      const std::string before =
          rows(admin_, std::string("select quote(") + c.column + ") from messwerte").front();
      if (otherClerk)
        exec(std::string("update messwerte set ") + c.column + "=" + c.changed);
      const std::string expected =
          rows(admin_, std::string("select quote(") + c.column + ") from messwerte").front();
      type(note, "neu");
      view->changed = 1;
      qm_ClearAnswers();
      qm_QueueAnswer(-1);
      qm_QueueAnswer(0);
      SaveViewKeepScreen_CB(nullptr, view, nullptr);
      int left = 0;
      EXPECT_EQ(qm_TakeQueuedAnswer(&left), !otherClerk) << "asked whether to load";
      EXPECT_EQ(rows(admin_, "select NOTIZ from messwerte"),
                std::vector<std::string>{otherClerk ? "alt" : "neu"});
      if (otherClerk) {
        EXPECT_NE(expected, before);
        EXPECT_EQ(rows(admin_, std::string("select quote(") + c.column + ") from messwerte").front(),
                  expected);
      }
    }
  }
  qm_ClearAnswers();
  exec("drop table messwerte");
}

int afterEvents = 0;
int countAfter(Widget, ViewRecord*, XtPointer) { return ++afterEvents; }
int refuse(Widget, ViewRecord*, XtPointer) { return 0; }

TEST_F(ViewSave, NewRowsAreNumberedPerClientAndLoadedRowsAreUpdated) {
  insertClient2Rows();
  ViewRecord* view = orteView();
  fill(view, "10115", "Berlin", "030");
  qm_QueueAnswer(-1);
  SaveView_CB(nullptr, view, nullptr);
  EXPECT_EQ(view->lastWriteSucceeded, 1);
  EXPECT_EQ(view->changed, 0);
  EXPECT_EQ(shown(name_), "");  // reset after the save
  fill(view, "01067", "Dresden", "0351");
  qm_QueueAnswer(-1);
  SaveView_CB(nullptr, view, nullptr);

  ASSERT_TRUE(makeClientCurrent("2"));
  fill(view, "04109", "Leipzig", "0341");
  qm_QueueAnswer(-1);
  SaveView_CB(nullptr, view, nullptr);
  const std::string user = std::string(qm_Username()).substr(0, 4);  // User_Id is char(4)
  EXPECT_EQ(rows(admin_, "select Mandant_Id, NUMMER, ORTSNAME, TOUCHED, USER_ID from orte "
                         "order by Mandant_Id, NUMMER"),
            (std::vector<std::string>{"1|1|Berlin|1|" + user, "1|2|Dresden|1|" + user,
                                      "2|1|Hamburg|0|", "2|2|München|0|", "2|3|Köln|0|",
                                      "2|4|Leipzig|1|" + user}));
  EXPECT_EQ(talvo_test::saveHookCalls.beforeSave, 3);
  EXPECT_EQ(talvo_test::saveHookCalls.lastView, view);

  // A loaded row is updated: the row count stays.
  ASSERT_TRUE(makeClientCurrent("1"));
  const int orte = table("orte");
  ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from orte where NUMMER=2;",
                              view->tables[orte]->columns));
  qmSql_DB2View(nullptr, view, static_cast<short>(orte), nullptr, 0, 0);
  EXPECT_EQ(shown(name_), "Dresden");
  type(name_, "Dresden-Neustadt");
  view->changed = 1;
  qm_QueueAnswer(-1);
  SaveView_CB(nullptr, view, nullptr);
  EXPECT_EQ(talvo_test::saveHookCalls.beforeUpdate, 1);
  EXPECT_EQ(rows(admin_, "select NUMMER, ORTSNAME from orte where Mandant_Id='1' order by NUMMER"),
            (std::vector<std::string>{"1|Berlin", "2|Dresden-Neustadt"}));
}

TEST_F(ViewSave, KeyConditionNamesTheClientAndTheKeyValues) {
  ViewRecord* view = orteView();
  set(view, "orte", "NUMMER", "5");
  short keys[16] = {};
  short count = 0;
  ASSERT_TRUE(getPrimaryKey(view->tables, table("orte"), keys, &count));
  EXPECT_STREQ(pKeyWhere(view, table("orte"), keys, count),
               "where ((`MANDANT_ID`='1') and (`NUMMER`='5'))");
  EXPECT_STREQ(pKeyWhere(view, table("orte"), keys, 0), "");
}

TEST_F(ViewSave, UnchangedFormsFailingChecksAndANoSaveNothing) {
  ViewRecord* view = orteView();
  fill(view, "10115", "Berlin", "030");
  view->changed = 0;
  talvo_test::recordStatements();
  SaveView_CB(nullptr, view, nullptr);
  EXPECT_TRUE(talvo_test::recordedStatements().empty());
  EXPECT_EQ(view->lastWriteSucceeded, 1);

  // A failing check event: nothing asked, nothing written.
  view->changed = 1;
  name_->events.bank[2][EV_CHECK_INSERT] = refuse;
  qm_QueueAnswer(-1);
  SaveView_CB(nullptr, view, nullptr);
  int answer = 0;
  EXPECT_TRUE(qm_TakeQueuedAnswer(&answer));  // the question was not asked
  EXPECT_EQ(view->lastWriteSucceeded, 0);
  EXPECT_EQ(view->changed, 1);
  EXPECT_EQ(shown(name_), "Berlin");

  // "Nein" to the question.
  name_->events.bank[2][EV_CHECK_INSERT] = nullptr;
  qm_QueueAnswer(0);
  SaveView_CB(nullptr, view, nullptr);
  EXPECT_TRUE(rows(admin_, "select * from orte").empty());
  EXPECT_EQ(view->changed, 1);
}

// A check event that looks a value up and accepts whatever it found.
int lookUpAndAccept(Widget, ViewRecord*, XtPointer) {
  qmSql_Find("select PLZ from orte where PLZ='10115';");
  return 1;
}

class ViewSaveOnOwnServer : public ViewSave {
 protected:
  ViewSaveOnOwnServer() { useOwnServer(server_); }
  talvo_test::PrivateServer server_;
};

// A check whose look-up met a lost server checked nothing: the save ends
// there, whatever the check returned, and sends nothing after it; once
// the server answers again the same form saves.
TEST_F(ViewSaveOnOwnServer, ACheckWhoseLookUpMetALostServerEndsTheSave) {
  ViewRecord* view = orteView();
  fill(view, "10115", "Berlin", "030");
  name_->events.bank[2][EV_CHECK_INSERT] = lookUpAndAccept;
  talvo_test::recordStatements();
  {
    talvo_test::BeforeStatement kill("select PLZ from orte", 1, [&] { server_.kill(); });
    SaveView_CB(nullptr, view, nullptr);
    ASSERT_TRUE(kill.ran()) << "the check's look-up was not sent";
  }
  for (const std::string& statement : talvo_test::recordedStatements())
    EXPECT_FALSE(statement.starts_with("set autocommit") || statement.starts_with("insert"))
        << "sent after the lost check: " << statement;
  EXPECT_EQ(view->lastWriteSucceeded, 0);
  EXPECT_EQ(view->changed, 1);

  ASSERT_TRUE(restartOwnServer());
  ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
  EXPECT_TRUE(rows(admin_, "select * from orte").empty());
  SaveView_CB(nullptr, view, nullptr);
  EXPECT_EQ(view->lastWriteSucceeded, 1);
  EXPECT_EQ(rows(admin_, "select PLZ, ORTSNAME from orte"), std::vector<std::string>{"10115|Berlin"});

  // The delete's check the same: the shown row stays.
  name_->events.bank[2][EV_CHECK_DELETE] = lookUpAndAccept;
  talvo_test::recordStatements();
  qm_QueueAnswer(-1);  // "Ja", were the delete asked
  {
    talvo_test::BeforeStatement kill("select PLZ from orte", 1, [&] { server_.kill(); });
    EraseView_CB(nullptr, view, nullptr);
    ASSERT_TRUE(kill.ran()) << "the delete check's look-up was not sent";
  }
  talvo_test::takeUnusedAnswers();
  for (const std::string& statement : talvo_test::recordedStatements())
    EXPECT_FALSE(statement.starts_with("delete")) << "sent after the lost check: " << statement;
  ASSERT_TRUE(restartOwnServer());
  EXPECT_EQ(rows(admin_, "select PLZ, ORTSNAME from orte"), std::vector<std::string>{"10115|Berlin"});
}

TEST_F(ViewSave, RefusedValuesOfTextAndLinkFieldsStopTheSaveBeforeTheQuestion) {
  ViewRecord* view = newView("orte", {"land"});
  plz_ = addField(view, WTYP_TEXT, "orte", "PLZ");
  name_ = addField(view, WTYP_TEXT, "orte", "ORTSNAME");
  vorwahl_ = addField(view, WTYP_TEXT, "orte", "VORWAHL");
  ViewField* land = addField(view, WTYP_LINK, "land", "KUERZEL", "orte", "LAND");
  name_->refusedValue = "Verboten";
  land->refusedValue = "XX";
  land->refusalMessage = "Dieses Land ist gesperrt.";
  struct Case {
    const char* name;
    const char* country;
  } cases[] = {{"Verboten", "D"}, {"Berlin", "XX"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qm_ClearAnswers();
    fill(view, "10115", c.name, "030");
    set(view, "orte", "LAND", c.country);
    qm_QueueAnswer(-1);
    SaveView_CB(nullptr, view, nullptr);
    int answer = 0;
    EXPECT_TRUE(qm_TakeQueuedAnswer(&answer));  // not asked
    EXPECT_EQ(view->changed, 1);
    EXPECT_EQ(shown(name_), c.name);
  }
  EXPECT_TRUE(rows(admin_, "select * from orte").empty());
}

TEST_F(ViewSave, QuotesAndSqlCharactersAreStoredAndReadBackUnchanged) {
  ViewRecord* view = orteView();
  const std::string nasty = "a\"b'c\\d;e";
  fill(view, "10115", nasty.c_str(), "030");
  qm_QueueAnswer(-1);
  SaveViewKeepScreen_CB(nullptr, view, nullptr);
  EXPECT_EQ(rows(admin_, "select ORTSNAME from orte"), std::vector<std::string>{nasty});
  EXPECT_EQ(shown(name_), nasty);  // no reset without retain
  type(name_, "");
  ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from orte;", view->tables[table("orte")]->columns));
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  EXPECT_EQ(shown(name_), nasty);
}

TEST_F(ViewSave, ARefusedInsertKeepsTheFormAndSavesNoGrid) {
  insert("insert into orte (Mandant_Id, NUMMER, PLZ, ORTSNAME, Vorwahl) values "
       "('1', 1, '10115', 'Berlin', '030')");
  ViewRecord* view = orteView();
  name_->events.bank[0][EV_AFTER_INSERT] = countAfter;
  afterEvents = 0;
  fill(view, "10115", "Berlin-Mitte", "0301");
  markTrace();
  talvo_test::recordStatements();
  qm_QueueAnswer(-1);
  SaveView_CB(nullptr, view, nullptr);
  // The postcode is a unique key of the towns: the refusal is told in
  // German, without the statement and the server's text.
  const std::string trace = newTrace();
  EXPECT_EQ(talvo_test::occurrences(trace, valueInUse("", "PLZ: [10115]")), 1u) << trace;
  EXPECT_EQ(trace.find("SaveDB"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("Duplicate entry"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("qmDB_SaveTable"), std::string::npos) << trace;
  // The window came after the write ended: nothing stays locked.
  const std::vector<std::string>& sent = talvo_test::recordedStatements();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(sent.end() - 2, sent.end()),
            (std::vector<std::string>{"unlock tables;", "set autocommit=1;"}));
  EXPECT_EQ(view->changed, 1);
  EXPECT_EQ(view->lastWriteSucceeded, 0);
  EXPECT_EQ(afterEvents, 0);
  EXPECT_EQ(shown(name_), "Berlin-Mitte");
  EXPECT_FALSE(SaveCB(nullptr, view, nullptr));
  EXPECT_EQ(rows(admin_, "select ORTSNAME from orte"), std::vector<std::string>{"Berlin"});
}

TEST_F(ViewSave, AnUnsavedGridKeepsTheFormAndStaysInTheView) {
  ViewRecord* owner = newView("orte");
  ViewRecord* view = orteView();
  ViewField* grid = addField(view, WTYP_TABLE, "orte", "NUMMER", "orte", "NUMMER");
  grid->widget = nullptr;
  view->callingView = owner;
  view->zoom.shown = 1;
  owner->zoom.table = static_cast<short>(table("orte"));
  name_->events.bank[0][EV_AFTER_INSERT] = countAfter;
  afterEvents = 0;
  fill(view, "10115", "Berlin", "030");
  markTrace();
  qm_QueueAnswer(-1);
  SaveViewAndZoomout_CB(nullptr, view, nullptr);
  EXPECT_NE(newTrace().find("qmDB_SaveTable"), std::string::npos);
  EXPECT_EQ(rows(admin_, "select ORTSNAME from orte"), std::vector<std::string>{"Berlin"});
  EXPECT_EQ(view->changed, 1);
  EXPECT_EQ(view->lastWriteSucceeded, 0);
  EXPECT_EQ(afterEvents, 0);
  EXPECT_EQ(shown(name_), "Berlin");
  EXPECT_EQ(value(owner, "orte", "ORTSNAME"), "");  // nothing handed back
}

TEST_F(ViewSave, GridRowsAreDroppedOnlyWithoutInputOrWithAnEmptyKeyCell) {
  // Rows whose last (optional) cell is empty stay; with a key column, rows
  // whose key cell is empty go, and so do rows whose key of numbers holds
  // the 0 a new row shows.
  const struct {
    int keyColumn;
    char keyType;
    const char* secondKey;
    int rowsLeft;
  } cases[] = {{0, 'A', "", 3}, {1, 'A', "", 2}, {1, 'A', "0", 3}, {1, 'N', "0", 2},
               {1, 'I', "0.00", 2}, {1, 'N', "7", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.keyColumn) + c.keyType + c.secondKey);
    ViewRecord* view = orteView();
    ViewField* grid = addField(view, WTYP_TABLE, "orte", "NUMMER", "orte", "NUMMER");
    ASSERT_NE(grid->columns[0], nullptr);
    grid->columns[0]->typeLetters[0] = c.keyType;
    grid->lastColumnIndex = 2;
    grid->keyColumn = c.keyColumn;
    grid->widget = XtVaCreateManagedWidget("grid", xbaeMatrixWidgetClass, form_, XmNrows, 3,
                                           XmNcolumns, 2, nullptr);
    const char* cells[3][2] = {{"1", "a"}, {c.secondKey, "b"}, {"3", ""}};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 2; ++col)
        XbaeMatrixSetCell(grid->widget, row, col, const_cast<char*>(cells[row][col]));
    fill(view, "10115", "Berlin", "030");
    qm_QueueAnswer(-1);
    SaveView_CB(nullptr, view, nullptr);
    EXPECT_EQ(XbaeMatrixNumRows(grid->widget), c.rowsLeft);
    exec("delete from orte");
  }
}

TEST_F(ViewSave, SaveAndKeepHandsTheRowBackToTheOwner) {
  // The owner shows addresses; the zoom view saves a customer (an alias).
  ViewRecord* owner = newView("adressen");
  ViewField* ownerName = addField(owner, WTYP_TEXT, "adressen", "SUCHBEGRIFF");
  ViewRecord* view = newView("kunde");
  ViewField* name = addField(view, WTYP_TEXT, "kunde", "SUCHBEGRIFF");
  view->callingView = owner;
  view->zoom.shown = 1;
  owner->zoom.table = static_cast<short>(table("adressen"));
  type(name, "Meier");
  view->changed = 1;
  qm_QueueAnswer(-1);
  SaveViewAndZoomout_CB(nullptr, view, nullptr);
  EXPECT_EQ(view->lastWriteSucceeded, 1);
  EXPECT_EQ(rows(admin_, "select SUCHBEGRIFF from adressen"), std::vector<std::string>{"Meier"});
  EXPECT_EQ(value(owner, "adressen", "SUCHBEGRIFF"), "Meier");
  EXPECT_EQ(shown(ownerName), "Meier");
}

TEST_F(ViewSave, AViewWithoutItsMainCopyWritesNothing) {
  ViewRecord* view = orteView();
  const int orte = table("orte");
  TableRecord* copy = view->tables[orte];
  view->tables[orte] = nullptr;
  markTrace();
  talvo_test::recordStatements();
  EXPECT_FALSE(SaveCB(nullptr, view, nullptr));
  std::string list;
  EXPECT_FALSE(getfieldvaluesFromDB(view, &list));
  EXPECT_NE(newTrace().find("Die Datenbanktabelle orte ist noch nicht definiert."),
            std::string::npos);
  EXPECT_TRUE(talvo_test::recordedStatements().empty());
  view->tables[orte] = copy;
}

int saveAgain(Widget, ViewRecord* view, XtPointer) {
  SaveDB(nullptr, view, nullptr);
  return 0;
}

TEST_F(ViewSave, SavingAgainFromTheInsertEventEndsAtTheNestingLimit) {
  ViewRecord* view = orteView();
  name_->events.bank[0][EV_BEFORE_INSERT_SQL] = saveAgain;
  const talvo_test::ChildResult child = talvo_test::runInChild([&] {
    SaveDB(nullptr, view, nullptr);
    std::_Exit(0);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.status, 9);
  EXPECT_NE((child.out + child.err + traced()).find("stack overflow; rekursion?"),
            std::string::npos)
      << child.out << child.err;
}

TEST_F(ViewSave, DeleteRemovesExactlyTheShownRowAndARefusedOneKeepsTheForm) {
  insert("insert into orte (Mandant_Id, NUMMER, PLZ, ORTSNAME, Vorwahl) values "
       "('1', 1, '10115', 'Berlin', '030'), ('1', 2, '01067', 'Dresden', '0351'), "
       "('2', 1, '20095', 'Hamburg', '040')");
  ViewRecord* view = orteView();
  ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from orte where NUMMER=1;",
                              view->tables[table("orte")]->columns));
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  qm_QueueAnswer(-1);
  EraseView_CB(nullptr, view, nullptr);
  EXPECT_EQ(rows(admin_, "select Mandant_Id, ORTSNAME from orte order by Mandant_Id, NUMMER"),
            (std::vector<std::string>{"1|Dresden", "2|Hamburg"}));

  ASSERT_TRUE(qmSql_FindEntry(nullptr, "select * from orte where NUMMER=2;",
                              view->tables[table("orte")]->columns));
  qmSql_DB2View(nullptr, view, view->mainTable, nullptr, 0, 0);
  exec("rename table orte to orte_weg");
  qm_QueueAnswer(-1);
  EraseView_CB(nullptr, view, nullptr);
  EXPECT_EQ(shown(name_), "Dresden");
  EXPECT_EQ(rows(admin_, "select ORTSNAME from orte_weg where Mandant_Id='1'"),
            std::vector<std::string>{"Dresden"});
}

// A number and a date typed in another spelling than the one loaded are
// the same values when stored: the update finds the row and changes
// nothing in it ("Rows matched: 1  Changed: 0"), since the row carries this
// clerk's marks already. That is no change of another clerk: nothing is
// asked, the save succeeds, and the next change is saved without a
// question too.
TEST_F(ViewSaveTwoClerks, AValueTypedInAnotherSpellingIsNoChangeOfAnotherClerk) {
  ViewRecord* view = addressForm();
  ViewField* number = addField(view, WTYP_TEXT, "adressen", "KUNDENNUMMER");
  ViewField* since = addField(view, WTYP_TEXT, "adressen", "ERSTER_KONTAKT");
  load(view);
  ASSERT_EQ(shown(number), "10001");
  ASSERT_EQ(shown(since), "2009-01-02");
  type(town_, "Köln");
  EXPECT_FALSE(saveAnswering(view, 0));
  ASSERT_EQ(stored(), "Alte Straße 1|53111|Köln");

  type(number, "010001");
  type(since, "2009-1-2");
  markTrace();
  EXPECT_FALSE(saveAnswering(view, 0)) << "asked whether another clerk changed the row";
  EXPECT_EQ(traced().find(kChangedMeanwhile), std::string::npos) << traced();
  EXPECT_EQ(view->lastWriteSucceeded, 1);
  EXPECT_EQ(rows(admin_, "select KUNDENNUMMER, ERSTER_KONTAKT, ORT from adressen"),
            std::vector<std::string>{"10001|2009-01-02|Köln"});

  type(town_, "Bonn");
  EXPECT_FALSE(saveAnswering(view, 0)) << "asked whether another clerk changed the row";
  EXPECT_EQ(stored(), "Alte Straße 1|53111|Bonn");
  EXPECT_EQ(view->lastWriteSucceeded, 1);
}

// The address form beside the frame's main window on a display of the
// test's own under openbox: the questions come up as windows.
class ViewSaveTwoClerksOnDesktop : public ViewSaveTwoClerks {
 protected:
  void SetUp() override {
    ViewSaveTwoClerks::SetUp();
    modul_init_mode = 1;
    top_ = talvo_test::openMainFormTopLevel("talvo", 400, 300);
    ASSERT_NE(top_, nullptr);
  }

  // Presses Return on the keyboard, from a timer inside the question's
  // wait, once the question named `question` is shown and holds the
  // keyboard; past the bound the step fails naming it and gives up.
  void returnWhenAsked(const std::string& question) {
    step_ = {question, std::chrono::steady_clock::now() +
                           talvo_test::scaled(std::chrono::milliseconds(kStepMilliseconds))};
    XtAppAddTimeOut(XtWidgetToApplicationContext(top_), 50, pressReturnWhenAsked, this);
  }

  talvo_test::PrivateDisplay display_;
  talvo_test::WindowManager manager_{display_.name()};
  Widget top_ = nullptr;
  bool pressed_ = false;

 private:
  static constexpr int kStepMilliseconds = 10000;
  struct Step {
    std::string question;
    std::chrono::steady_clock::time_point deadline;
  };

  bool asked() const {
    ViewRecord* window = qmVw_QuestionWindowView();
    if (window == nullptr || !talvo_test::isViewable(window->shell) ||
        qmVw_LastQuestionWindowCall().question != step_.question)
      return false;
    Display* display = XtDisplay(top_);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    Widget focused = focus != None && focus != PointerRoot ? XtWindowToWidget(display, focus)
                                                           : nullptr;
    return focused != nullptr && qm_GetShell(focused) == window->shell;
  }
  static void pressReturnWhenAsked(XtPointer data, XtIntervalId*) {
    auto* self = static_cast<ViewSaveTwoClerksOnDesktop*>(data);
    if (!self->asked()) {
      if (std::chrono::steady_clock::now() < self->step_.deadline) {
        XtAppAddTimeOut(XtWidgetToApplicationContext(self->top_), 50, pressReturnWhenAsked, self);
        return;
      }
      ADD_FAILURE() << "not shown with the keyboard within "
                    << talvo_test::scaledMilliseconds(kStepMilliseconds)
                    << " ms: " << self->step_.question;
      if (ViewRecord* window = qmVw_QuestionWindowView()) window->answer = 3;  // ends the wait
      return;
    }
    Display* display = XtDisplay(self->top_);
    const KeyCode code = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    self->pressed_ = true;
  }

  Step step_;
};

// The other clerk deleted the address; this clerk saves the form and
// presses Return at the question whether to store it anew, as the keys of
// a save (F2, Return, Return) do: "Nein", the default, stores nothing and
// keeps the typing.
TEST_F(ViewSaveTwoClerksOnDesktop, ReturnAtTheDeletedMeanwhileQuestionStoresNothing) {
  ViewRecord* view = addressForm();
  exec("delete from adressen where SUCHBEGRIFF='MÜLLER'");
  type(town_, "Köln");
  view->changed = 1;
  qm_ClearAnswers();
  qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag speichern?"
  returnWhenAsked(kDeletedMeanwhile);
  SaveViewKeepScreen_CB(nullptr, view, nullptr);
  EXPECT_TRUE(pressed_) << "Return was not pressed at the question";
  EXPECT_EQ(qmVw_LastQuestionWindowCall().question, kDeletedMeanwhile);
  EXPECT_EQ(rows(admin_, "select count(*) from adressen"), std::vector<std::string>{"0"});
  EXPECT_EQ(shown(town_), "Köln");
  EXPECT_EQ(view->changed, 1);
  EXPECT_EQ(view->lastWriteSucceeded, 0);
}

// The saves that write a row only while it holds what was read, once more
// on a server whose messages are German.
TALVO_ALSO_ON_GERMAN_SERVER(ViewSaveTwoClerks,
                            ASaveDoesNotOverwriteWhatAnotherClerkSavedMeanwhile);
TALVO_ALSO_ON_GERMAN_SERVER(ViewSaveTwoClerks,
                            AValueTypedInAnotherSpellingIsNoChangeOfAnotherClerk);
TALVO_ALSO_ON_GERMAN_SERVER(ViewSave, ARowIsWrittenOnlyWhileEveryColumnHoldsWhatTheFormLoaded);
TALVO_ALSO_ON_GERMAN_SERVER(ViewSaveTwoClerks,
                            AnAccountNumberAnotherClerkStoredIsToldInGermanAndNothingIsStored);

}  // namespace
