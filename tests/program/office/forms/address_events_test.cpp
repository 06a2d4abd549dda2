// The address form's checks, preparation, label print and statement on the
// test display: new addresses saved through the form's own save (answers
// from the queue), refusals that write nothing, deletes refused for used
// addresses, the web-shop password stored as a yescrypt hash, the label
// spool read back and rendered by ghostscript, the statement's selection.
#include "office_print.h"
#include "office_screen.h"

#include "account_statement.h"
#include "address_forms.h"
#include "office_bookkeeping.h"
#include "office_forms.h"
#include "talvo_program.h"

#include "talvo_test.h"

#include "qm_containers.h"
#include "qm_fields.h"
#include "qm_numtext.h"
#include "qm_parameters.h"
#include "qm_report.h"
#include "qm_system.h"
#include "qm_text_fields.h"
#include "qm_view_fields.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <crypt.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace office_test {
namespace {

class AddressEvents : public OfficeScreenTest {
 protected:
  void SetUp() override {
    OfficeScreenTest::SetUp();
    exec("update mandant set DEBITOR_VON_KONTO=10000, DEBITOR_BIS_KONTO=69999, "
         "KREDITOR_VON_KONTO=70000, KREDITOR_BIS_KONTO=99999, PERSKONTEN_LEN=5, LAND='D'");
    exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG, NAME) "
         "values (1, 'ALT', 1, 10000, 'Allgemein', 'Alt'), (1, 'BELEGT', 1, 10001, '', ''), "
         "(2, 'MEIER', 1, 10000, 'B', 'Meier of B')");
    exec("insert into adressentyp (Mandant_Id, TYP, NAME) values (1, 1, 'Debitor'), "
         "(1, 2, 'Kreditor'), (1, 5, 'Sonstige')");
    qm_setMand(shell_, "1");
    Widget shell = View_Adressen(shell_, nullptr, nullptr);
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(shown(shell)) << "the address form was not shown";
    for (ViewRecord* view : CBP)
      if (view != nullptr && view->shell == shell) view_ = view;
    ASSERT_NE(view_, nullptr);
  }

  // A new address in the form: its type chosen, its fields typed.
  void newAddress(const char* searchTerm, const char* type, const char* account,
                  const char* group) {
    qmVw_ZeroWithDefaults(shell_, view_, nullptr);
    // The type as the list "Adressentyp" hands it over.
    const short types = static_cast<short>(dbnr_noinfo("adressentyp"));
    const std::string query = std::string("select * from adressentyp where TYP='") + type + "';";
    ASSERT_TRUE(qmSql_FindEntry(shell_, query.c_str(), view_->tables[types]->columns));
    qmSql_DB2View(shell_, view_, types, "ATyp", 0, 1);
    put(0, searchTerm);
    put(1, account);
    put(4, group);
    put(8, "Neu");
  }
  void put(short field, const char* text) {
    XmTextFieldSetString(view_->fields[field]->widget, const_cast<char*>(text));
  }
  // The search term typed into the emptied form and Return given in it: the
  // stored address is looked up and shown.
  void findBySearchTerm(const char* searchTerm) {
    put(0, searchTerm);
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = XtDisplay(view_->fields[0]->widget);
    event.xkey.window = XtWindow(view_->fields[0]->widget);
    XmAnyCallbackStruct call{XmCR_ACTIVATE, &event};
    _AtomField_CR_CB(view_->fields[0]->widget, view_, &call);
    talvo_test::settle(shell_);
  }
  int clientOneRows() { return std::stoi(one("select count(*) from adressen where mandant_id=1")); }
  const std::string& lastHeading() const { return qmVw_LastInformationWindowCall().heading; }

  ViewRecord* view_ = nullptr;
};

TEST_F(AddressEvents, InsertChecksRefuseWithoutWritingAndStoreWhatTheyAccept) {
  const std::string today = std::string(qmSql_GetDate()).substr(0, 10);
  // The bank's postings; no address holds 1200.
  exec("insert into kontobew (Mandant_Id, ERFNR, KONTO, GEGEN, JAHRGANG, BELDAT) values "
       "(1, 1, 1200, 8400, '2026', '2026-03-01')");
  const struct {
    const char* what;
    const char* searchTerm;
    const char* type;
    const char* account;
    const char* group;
    const char* title;    // of the refusal; null when the question is asked
    const char* message;  // refusal text
    const char* stored;   // KONTENNUMMER stored after "Ja"
    bool told = false;    // the number typed was not taken, and the clerk told so
  } kCases[] = {
      {"customer with account 0", "NEU", "1", "0", "Allgemein", nullptr, nullptr, "10002"},
      {"type 5 without range", "FUENF", "5", "500", "Allgemein", nullptr, nullptr, "500"},
      {"type 5 on the bank's posted number", "SECHS", "5", "1200", "Allgemein", nullptr, nullptr,
       "70000", true},
      {"held only by client 2", "MEIER", "1", "0", "Allgemein", nullptr, nullptr, "10003"},
      {"supplier in the debtor range", "ZWEI", "2", "10005", "Allgemein", "Speichern",
       "Die Kontennummer befindet sich nicht innerhalb des Kreditorenbereiches.", nullptr},
      {"customer outside the debtor range", "DREI", "1", "70001", "Allgemein", "Speichern",
       "Die Kontennummer befindet sich nicht innerhalb des Debitorenbereiches.", nullptr},
      {"account of another address", "VIER", "1", "10001", "Allgemein", "Speichern",
       "Die vorgeschlagene Kontennummer ist von einer anderen Adresse belegt.", nullptr},
      {"no group", "OHNE", "1", "0", "", "Speichern",
       "Weisen Sie diesem Eintrag eine Gruppe zu.", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    newAddress(c.searchTerm, c.type, c.account, c.group);
    const int rows = clientOneRows();
    const int windows = qmVw_LastInformationWindowCall().calls;
    markTrace();
    qm_QueueAnswer(-1);  // "Ja", or the refusal's window closed
    if (c.told) qm_QueueAnswer(-1);  // the window telling the number not taken
    SaveView_CB(shell_, view_, nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "one window";
    if (c.told) {
      EXPECT_EQ(lastHeading(),
                std::string("Die Kontennummer ") + c.account + " wurde nicht übernommen.");
    }
    if (c.title != nullptr) {
      EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
      EXPECT_EQ(qmVw_LastInformationWindowCall().title, c.title);
      EXPECT_EQ(lastHeading(), "Adressen");
      EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text), c.message);
      EXPECT_EQ(clientOneRows(), rows) << "nothing written";
      continue;
    }
    EXPECT_NE(traced().find("Wollen Sie den Eintrag speichern? -> -1"), std::string::npos)
        << traced();
    const std::string where = std::string(" from adressen where mandant_id=1 and SUCHBEGRIFF='") +
                              c.searchTerm + "'";
    EXPECT_EQ(one("select concat(KONTENNUMMER, '|', TYP, '|', ERSTER_KONTAKT, '|', VORTRAG)" +
                  where),
              std::string(c.stored) + "|" + c.type + "|" + today + "|J");
  }
  EXPECT_EQ(one("select concat(KONTENNUMMER, '|', NAME) from adressen where mandant_id=2"),
            "10000|Meier of B")
      << "client 2's row of the same search term stays";
}

// An address is listed and found by its search term: the form stores none
// without one (empty or blanks), as the import stores no line without it.
// The refusal writes nothing and keeps what was typed; with a search term
// typed the same address is saved.
TEST_F(AddressEvents, AnAddressWithoutSearchTermIsRefusedUntilOneIsTyped) {
  for (const char* empty : {"", "   "}) {
    SCOPED_TRACE(std::string("search term \"") + empty + "\"");
    newAddress(empty, "1", "0", "Allgemein");
    const int rows = clientOneRows();
    const int windows = qmVw_LastInformationWindowCall().calls;
    markTrace();
    qm_QueueAnswer(-1);  // the refusal's window closed, or "Ja"
    qm_QueueAnswer(-1);  // a second question would take this "Ja"
    SaveView_CB(shell_, view_, nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1") << "one window, no question";
    EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
    EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Speichern");
    EXPECT_EQ(lastHeading(), "Adressen");
    EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
              "Das Feld Suchbegriff ist leer.\nGeben Sie einen Suchbegriff ein, unter dem die "
              "Adresse gefunden wird.");
    EXPECT_EQ(clientOneRows(), rows) << "nothing written";
    EXPECT_EQ(one("select count(*) from adressen where trim(SUCHBEGRIFF)=''"), "0");
    EXPECT_EQ(talvo_test::widgetText(view_->fields[8]->widget), "Neu") << "the input kept";
  }
  put(0, "SUCHE");
  qm_QueueAnswer(-1);
  SaveView_CB(shell_, view_, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(one("select concat(NAME, '|', KENNUNG) from adressen where mandant_id=1 and "
                "SUCHBEGRIFF='SUCHE'"),
            "Neu|Allgemein");
}

// A new address shows and stores no date its user did not enter: the
// birthday and the other optional dates stay empty (a vCard then has no
// BDAY); the first contact, which every address has, is today.
TEST_F(AddressEvents, ANewAddressKeepsTheDatesNobodyEnteredEmpty) {
  const char* const kOptionalDates[] = {"GEBURSTAG", "TERMIN", "HV_GUELTIG_BIS", "WV_GUELTIG_BIS"};
  for (const char* how : {"cleared", "reset"}) {
    SCOPED_TRACE(how);
    newAddress(how[0] == 'c' ? "GELEERT" : "ZURUECK", "1", "0", "Allgemein");
    if (how[0] == 'r') qmVw_RetainViewWithDefaults(shell_, view_, nullptr);
    put(0, how[0] == 'c' ? "GELEERT" : "ZURUECK");
    put(4, "Allgemein");
    for (const char* column : kOptionalDates) {
      const short field = fieldBoundTo(view_, "adressen", column);
      if (field < 0) continue;
      EXPECT_EQ(talvo_test::widgetText(view_->fields[field]->widget), "") << column;
    }
    qm_QueueAnswer(-1);
    SaveView_CB(shell_, view_, nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    const std::string where = std::string(" from adressen where mandant_id=1 and SUCHBEGRIFF='") +
                              (how[0] == 'c' ? "GELEERT" : "ZURUECK") + "'";
    EXPECT_EQ(one("select concat_ws('|', coalesce(GEBURSTAG, '-'), coalesce(TERMIN, '-'), "
                  "coalesce(HV_GUELTIG_BIS, '-'), coalesce(WV_GUELTIG_BIS, '-'), "
                  "coalesce(LVERKAUF, '-'))" + where)
                      .find_first_not_of("0-|"),
              std::string::npos)
        << one("select concat_ws('|', GEBURSTAG, TERMIN, LVERKAUF)" + where);
    EXPECT_EQ(one("select ERSTER_KONTAKT" + where), std::string(qmSql_GetDate()));
  }
  ASSERT_GT(fieldBoundTo(view_, "adressen", "GEBURSTAG"), 0) << "the birthday is shown";
}

// A birthday that is no date is not saved as an empty one, nor is an
// "Uhrzeit" that is no time of the day (25:99) saved as typed: the save
// stops with a German message that names the field, and the input stays
// for correction; corrected, it is saved.
TEST_F(AddressEvents, AnInvalidDateOrTimeStopsTheSaveAndStaysForCorrection) {
  const struct {
    const char* column;
    const char* searchTerm;
    std::vector<std::string> wrong;
    const char* before;  // the message before and after the wrong text
    const char* after;
    const char* corrected;
    const char* stored;
  } kCases[] = {
      {"GEBURSTAG", "GEBURT", {"30.02.1970", ".."},
       "Im Feld Geburtstag steht kein gültiges Datum: \"",
       "\".\nGeben Sie das Datum als TT.MM.JJJJ ein.",
       "28.02.1970", "1970-02-28"},
      {"UHRZEIT", "TERMIN", {"25:99", "12:60"},
       "Im Feld Uhrzeit steht keine gültige Uhrzeit: \"",
       "\".\nGeben Sie die Uhrzeit als HH:MM oder HH:MM:SS ein.",
       "14:30", "14:30"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.column);
    const short field = fieldBoundTo(view_, "adressen", c.column);
    ASSERT_GT(field, 0);
    const std::string where =
        std::string(" from adressen where mandant_id=1 and SUCHBEGRIFF='") + c.searchTerm + "'";
    for (const std::string& typed : c.wrong) {
      SCOPED_TRACE(typed);
      newAddress(c.searchTerm, "1", "0", "Allgemein");
      put(field, typed.c_str());
      view_->changed = 1;
      const int windows = qmVw_LastInformationWindowCall().calls;
      qm_QueueAnswer(-1);  // the message window closed
      SaveView_CB(shell_, view_, nullptr);
      EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << "one window, no question";
      ASSERT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1);
      EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
                c.before + typed + c.after);
      EXPECT_EQ(talvo_test::widgetText(view_->fields[field]->widget), typed);
      EXPECT_EQ(talvo_test::widgetText(view_->fields[0]->widget), c.searchTerm);
      EXPECT_EQ(view_->changed, 1);
      EXPECT_EQ(one("select count(*)" + where), "0");
    }
    put(field, c.corrected);
    qm_QueueAnswer(-1);  // "Ja" to the question
    SaveView_CB(shell_, view_, nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(one(std::string("select ") + c.column + where), c.stored);
  }
}

TEST_F(AddressEvents, AStoredSearchTermAndAMissingGroupOnUpdateAreRefused) {
  // The insert check on a search term the client already holds.
  newAddress("ALT", "1", "0", "Allgemein");
  qm_QueueAnswer(-1);
  EXPECT_EQ(adressen_save_cb(shell_, view_, nullptr), 0);
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Bereits vorhanden");
  EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
            "Diese Eingabe mit dem Suchbegriff: [ALT] wird verwendet.");

  // An update without a group.
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from adressen where SUCHBEGRIFF='BELEGT';",
                              view_->tables[adressen]->columns));
  qmSql_DB2View(shell_, view_, adressen, nullptr, 0, 1);
  put(8, "Geändert");
  qm_QueueAnswer(-1);
  SaveView_CB(shell_, view_, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Update");
  EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
            "Weisen Sie diesem Eintrag eine Gruppe zu.");
  EXPECT_EQ(one("select NAME from adressen where mandant_id=1 and SUCHBEGRIFF='BELEGT'"), "");
}

// "Sichern und Behalten" (F3) of a new address: the form shows it as
// stored, its number included; saved again and again from the form (also
// after a posting was booked on it) it is updated, never renumbered, never
// stored with 0.
TEST_F(AddressEvents, AKeptNewAddressShowsItsNumberAndItsNextSavesUpdateIt) {
  const auto stored = [this] {
    return talvo_test::rows(admin_, "select KONTENNUMMER, NAME from adressen where "
                                    "mandant_id=1 and SUCHBEGRIFF='BEHALTEN'");
  };
  newAddress("BEHALTEN", "1", "0", "Allgemein");
  view_->changed = 1;
  qm_QueueAnswer(-1);
  SaveViewAndZoomout_CB(shell_, view_, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(stored(), std::vector<std::string>{"10002|Neu"});
  EXPECT_EQ(talvo_test::widgetText(view_->fields[1]->widget), "10002") << "the number shown";
  const int rows = clientOneRows();

  const char* names[] = {"Zweiter", "Dritter", "Vierter"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    if (name == names[1])
      exec("insert into kontobew (Mandant_Id, STATUS, KONTO, GEGEN, BELDAT) values "
           "(1, '0', 10002, 1200, '2021-01-01')");
    put(8, name);
    view_->changed = 1;
    markTrace();
    qm_QueueAnswer(-1);  // "Ja" to the question of the changed address
    SaveViewAndZoomout_CB(shell_, view_, nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_NE(traced().find("Wollen Sie den geänderten Eintrag speichern? -> -1"),
              std::string::npos)
        << traced();
    EXPECT_EQ(stored(), std::vector<std::string>{std::string("10002|") + name});
    EXPECT_EQ(clientOneRows(), rows);
    EXPECT_EQ(talvo_test::widgetText(view_->fields[1]->widget), "10002");
  }
}

// Both clerks type the same new search term; the other clerk saves first.
// This clerk's save is an insert: the form's check refuses it with its own
// message, and the other clerk's address stays whole. Stored between the
// check and the insert, the insert finds the key and the clerk is told.
TEST_F(AddressEvents, ANewAddressWhoseSearchTermAnotherClerkStoredIsRefused) {
  const std::string other =
      "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG, NAME, STRASSE) "
      "values (1, 'DOPPELT', 1, 10005, 'Allgemein', 'Anna', 'Annas Weg 1')";
  const auto stored = [this] {
    return talvo_test::rows(admin_, "select KONTENNUMMER, NAME, STRASSE from adressen where "
                                    "mandant_id=1 and SUCHBEGRIFF='DOPPELT'");
  };
  for (const bool beforeTheInsert : {false, true}) {
    SCOPED_TRACE(beforeTheInsert ? "stored between the check and the insert" : "stored before");
    exec("delete from adressen where SUCHBEGRIFF='DOPPELT'");
    newAddress("DOPPELT", "1", "0", "Allgemein");
    view_->changed = 1;
    if (!beforeTheInsert) exec(other);
    markTrace();
    qm_QueueAnswer(-1);  // "Ja" to the question, or the refusal's window closed
    qm_QueueAnswer(-1);  // the window of the stored key closed
    {
      talvo_test::BeforeStatement stores("set autocommit=0", 1, [&] {
        if (beforeTheInsert) exec(other);
      });
      SaveViewAndZoomout_CB(shell_, view_, nullptr);
    }
    talvo_test::takeUnusedAnswers();
    EXPECT_EQ(stored(), std::vector<std::string>{"10005|Anna|Annas Weg 1"});
    if (beforeTheInsert) {
      EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
                "Der gespeicherte Datensatz bleibt unverändert. Ihre Eingaben bleiben im "
                "Formular stehen.");
      EXPECT_EQ(lastHeading(),
                "Ein Datensatz mit demselben Schlüssel ist inzwischen gespeichert worden, "
                "möglicherweise von einem anderen Benutzer; Ihre Eingabe wurde nicht "
                "gespeichert.");
    } else {
      EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Bereits vorhanden");
      EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
                "Diese Eingabe mit dem Suchbegriff: [DOPPELT] wird verwendet.");
    }
    EXPECT_EQ(view_->lastWriteSucceeded, 0);
    EXPECT_EQ(talvo_test::widgetText(view_->fields[8]->widget), "Neu") << "the typing kept";
  }
}

// The address form on a server of the test's own, killed at a check's
// look-up: a check that met a lost server checked nothing, so the save or
// delete ends there with the one loss message. Nothing is asked and
// nothing written after it; the row stays as it was.
class AddressEventsOnOwnServer : public AddressEvents {
 protected:
  AddressEventsOnOwnServer() { useOwnServer(server_); }
  talvo_test::PrivateServer server_;
};

TEST_F(AddressEventsOnOwnServer, ACheckWhoseLookUpMetALostServerEndsTheSaveOrDelete) {
  const struct {
    const char* what;
    const char* lookUp;  // the check's look-up the server is killed at
    const char* account;  // of the new address; null: ALT is deleted
  } cases[] = {
      {"the search term's check",
       "select mandant_id from `adressen` where mandant_id=\"1\" and (`SUCHBEGRIFF`='NEUADRESSE')",
       "0"},
      {"the account number's check", "`kontennummer` = '10020'", "10020"},
      {"the delete's check",
       "select `KONTENNUMMER` from `adressen` where mandant_id=\"1\" and (`SUCHBEGRIFF`='ALT')",
       nullptr},
      {"the delete's use in the bookkeeping", "from `kontobew` where", nullptr},
      {"the delete's use in an order", "from `orderhea` where", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
    if (c.account != nullptr) {
      newAddress("NEUADRESSE", "1", c.account, "Allgemein");
      view_->changed = 1;
    } else {
      ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from adressen where SUCHBEGRIFF='ALT';",
                                  view_->tables[adressen]->columns));
      qmSql_DB2View(shell_, view_, adressen, nullptr, 0, 1);
    }
    markTrace();
    talvo_test::recordStatements();
    qm_QueueAnswer(-1);  // "Ja", were the question asked
    {
      const std::string lookUp = c.lookUp;
      talvo_test::BeforeStatement kill(
          [&](const std::string& s) { return s.find(lookUp) != std::string::npos; }, 1,
          [&] { server_.kill(); });
      if (c.account != nullptr)
        SaveViewAndZoomout_CB(shell_, view_, nullptr);
      else
        EraseView_CB(shell_, view_, nullptr);
      ASSERT_TRUE(kill.ran()) << "the look-up was not sent: "
                              << ::testing::PrintToString(talvo_test::recordedStatements());
    }
    const std::vector<std::string> sent = talvo_test::recordedStatements();
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1") << "the question was asked";
    bool lookedUp = false;
    for (const std::string& statement : sent) {
      lookedUp = lookedUp || statement.find(c.lookUp) != std::string::npos;
      if (!lookedUp) continue;
      for (const char* write : {"insert", "update", "delete", "set autocommit"})
        EXPECT_FALSE(statement.starts_with(write)) << "sent after the lost check: " << statement;
    }
    EXPECT_NE(traced().find("Die Verbindung zur Datenbank ist unterbrochen."), std::string::npos)
        << traced();
    if (c.account != nullptr) {
      EXPECT_EQ(view_->lastWriteSucceeded, 0);
    }
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    EXPECT_EQ(one("select count(*) from adressen where mandant_id=1 and SUCHBEGRIFF in "
                  "('NEUADRESSE', 'ALT')"),
              "1");
  }
}

// The search term typed into the emptied form and Return given while the
// server is lost at its look-up: whether the address is stored is not
// known, so Return is refused and nothing is offered or loaded.
TEST_F(AddressEventsOnOwnServer, ASearchTermLookUpMetByALostServerRefusesTheFieldUnoffered) {
  qmVw_ZeroWithDefaults(shell_, view_, nullptr);
  put(0, "ALT");
  const int windows = qmVw_LastInformationWindowCall().calls;
  markTrace();
  XEvent event{};
  event.xkey.type = KeyPress;
  event.xkey.display = XtDisplay(view_->fields[0]->widget);
  event.xkey.window = XtWindow(view_->fields[0]->widget);
  FieldReturnCall call{kReasonReturnCheck, &event, True};
  {
    talvo_test::BeforeStatement kill(
        [](const std::string& s) {
          return s.starts_with("select mandant_id from `adressen`") &&
                 s.find("'ALT'") != std::string::npos;
        },
        1, [&] { server_.kill(); });
    _AtomField_CR_CB(view_->fields[0]->widget, view_, &call);
    talvo_test::settle(shell_);
    ASSERT_TRUE(kill.ran()) << "the search term was not looked up";
  }
  EXPECT_EQ(call.accept, False) << "the search term taken as a new one";
  EXPECT_EQ(talvo_test::widgetText(view_->fields[8]->widget), "") << "a row shown";
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows + 1) << "the loss told once";
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  ASSERT_TRUE(restartOwnServer());
  ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
}

TEST_F(AddressEvents, UsedAddressesAreNotDeletedAndTheUnusedOneOnlyForClientOne) {
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG) values "
       "(1, 'AUFTRAG', 1, 10010, 'A'), (1, 'FREI', 1, 10011, 'A'), (2, 'FREI', 1, 10011, 'B'), "
       "(1, 'GEBUCHT', 1, 10012, 'A'), (1, 'GEGENKONTO', 1, 10013, 'A')");
  exec("insert into beleg (Mandant_Id, KONTO, GEGEN, BELDAT) values (1, 10000, 1200, "
       "'2024-05-03')");
  // Postings without a voucher, on the account and as the counter account.
  exec("insert into kontobew (Mandant_Id, KONTO, GEGEN, BELDAT) values (1, 10012, 8400, "
       "'2026-11-30'), (1, 10012, 8400, '2025-01-02'), (1, 1200, 10013, '2026-02-01'), "
       "(2, 10011, 8400, '2026-03-04')");
  exec("insert into orderhea (Mandant_Id, CUSTOMER_NUMBER) values (1, 'ALT'), (1, 'AUFTRAG')");
  exec("insert into rechbuch (Mandant_Id, DEBITOR, RECHNUNGSDATUM) values (1, 10010, "
       "'2024-06-07')");
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  const struct {
    const char* searchTerm;
    const char* heading;  // of the information window; null: asked, then deleted
  } kCases[] = {
      {"ALT", "Dieser Eintrag wird in der Finanzbuchhaltung am 03.05.2024 zuletzt verwendet."},
      {"AUFTRAG", "Dieser Eintrag wird in der Fakturierung am 07.06.2024 zuletzt verwendet."},
      {"GEBUCHT",
       "Dieser Eintrag wird in der Finanzbuchhaltung am 30.11.2026 zuletzt verwendet."},
      {"GEGENKONTO",
       "Dieser Eintrag wird in der Finanzbuchhaltung am 01.02.2026 zuletzt verwendet."},
      {"FREI", nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.searchTerm);
    const std::string query =
        std::string("select * from adressen where SUCHBEGRIFF='") + c.searchTerm + "';";
    ASSERT_TRUE(qmSql_FindEntry(shell_, query.c_str(), view_->tables[adressen]->columns));
    qmSql_DB2View(shell_, view_, adressen, nullptr, 0, 1);
    markTrace();
    qm_QueueAnswer(-1);
    EraseView_CB(shell_, view_, nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    const std::string count = one(std::string("select count(*) from adressen where mandant_id=1 "
                                              "and SUCHBEGRIFF='") +
                                  c.searchTerm + "'");
    if (c.heading != nullptr) {
      EXPECT_EQ(qmVw_LastInformationWindowCall().title, "Info");
      EXPECT_EQ(lastHeading(), c.heading);
      EXPECT_EQ(talvo_test::compoundText(qmVw_LastInformationWindowCall().text),
                "Daher wird ein Löschen nicht erlaubt.");
      EXPECT_EQ(count, "1");
      continue;
    }
    EXPECT_NE(traced().find("Wollen Sie den Eintrag löschen? -> -1"), std::string::npos);
    EXPECT_EQ(count, "0");
  }
  EXPECT_EQ(one("select count(*) from adressen where mandant_id=2 and SUCHBEGRIFF='FREI'"), "1");
  EXPECT_EQ(one("select count(*) from kontobew where mandant_id=1"), "3") << "postings stay";
  // Typed into the emptied form, not looked up: the stored row of that
  // search term is what the delete would take, and it is checked.
  qmVw_ZeroWithDefaults(shell_, view_, nullptr);
  put(0, "GEBUCHT");
  qm_QueueAnswer(-1);
  EraseView_CB(shell_, view_, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(lastHeading(),
            "Dieser Eintrag wird in der Finanzbuchhaltung am 30.11.2026 zuletzt verwendet.");
  EXPECT_EQ(one("select count(*) from adressen where mandant_id=1 and SUCHBEGRIFF='GEBUCHT'"),
            "1");
}

// "OP-Saldo" on the page "Faktura 2" shows the year balance of the shown
// address's account as the program's balance functions give it: this
// year's postings (the year before and another client's do not count) on
// top of the balance carried forward from the last year record.
TEST_F(AddressEvents, TheOpenItemBalanceIsTheAccountsYearBalance) {
  const std::string year = std::string(qmSql_GetDate()).substr(0, 4);
  const std::string lastYear = std::to_string(std::stoi(year) - 1);
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, KENNUNG, NAME) values "
       "(1, 'LIEFERANT', 2, 70000, 'Allgemein', 'Lieferant')");
  exec("insert into kontobew (Mandant_Id, KONTO, GEGEN, BELDAT, UMSATZ_SOLL, UMSATZ_HABEN) "
       "values (1, 10000, 8400, '" + year + "-02-03', 1440.50, 0), (1, 10000, 1200, '" + year +
       "-03-04', 0, 1000.00), (1, 10000, 8400, '" + lastYear + "-12-30', 99.00, 0), "
       "(2, 10000, 8400, '" + year + "-02-03', 777.00, 0), (1, 70000, 3400, '" + year +
       "-05-06', 0, 250.00), (1, 70000, 1200, '" + year + "-05-07', 100.00, 0)");
  exec("insert into jahrgang (Mandant_Id, KONTENNUMMER, JAHR, SALDO, SALDO_SH) values "
       "(1, 70000, '" + lastYear + "', 30.00, 'H')");
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  const short balance = fieldBoundTo(view_, "adressen", "OP_SALDO");
  ASSERT_GT(balance, 0);
  const struct {
    const char* searchTerm;
    const char* account;
    const char* shown;
    const char* side;  // of the program's year balance
  } kCases[] = {
      {"ALT", "10000", "440,50", "S"},
      {"LIEFERANT", "70000", "180,00", "H"},  // 30 H carried, 250 H, 100 S
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.searchTerm);
    double amount = 0.0;
    char side[2] = "";
    GetKontoJahresSaldo(shell_, c.account, year.c_str(), &amount, side);
    EXPECT_STREQ(side, c.side);
    // Found by its search term, as a clerk finds it; then chosen from the
    // list.
    qmVw_ZeroWithDefaults(shell_, view_, nullptr);
    findBySearchTerm(c.searchTerm);
    EXPECT_EQ(talvo_test::widgetText(view_->fields[1]->widget), c.account) << "the address shown";
    EXPECT_EQ(talvo_test::widgetText(view_->fields[balance]->widget), c.shown);
    EXPECT_EQ(talvo_test::widgetText(view_->fields[balance]->widget),
              convert2currency(std::to_string(amount).c_str(), 2));
    qmVw_ZeroWithDefaults(shell_, view_, nullptr);
    const std::string query =
        std::string("select * from adressen where SUCHBEGRIFF='") + c.searchTerm + "';";
    ASSERT_TRUE(qmSql_FindEntry(shell_, query.c_str(), view_->tables[adressen]->columns));
    qmSql_DB2View(shell_, view_, adressen, nullptr, 0, 1);
    EXPECT_EQ(talvo_test::widgetText(view_->fields[balance]->widget), c.shown);
  }
}

TEST_F(AddressEvents, ThePasswordIsStoredAsAHashThatTheUpperCasedTextReproduces) {
  newAddress("SHOP", "1", "0", "Allgemein");
  const short password = fieldBoundTo(view_, "adressen", "LOGIN_PASSWD");
  ASSERT_GT(password, 0);
  put(password, "geheim1");
  qm_QueueAnswer(-1);
  SaveView_CB(shell_, view_, nullptr);
  const std::string query =
      "select LOGIN_PASSWD from adressen where mandant_id=1 and SUCHBEGRIFF='SHOP'";
  const std::string hash = one(query);
  ASSERT_EQ(hash.rfind("$y$", 0), 0u) << hash;
  EXPECT_EQ(std::string(crypt("GEHEIM1", hash.c_str())), hash);
  EXPECT_EQ(talvo_test::widgetText(view_->fields[password]->widget), "");

  // Shown and saved again without typing: the hash stays byte for byte.
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from adressen where SUCHBEGRIFF='SHOP';",
                              view_->tables[adressen]->columns));
  qmSql_DB2View(shell_, view_, adressen, nullptr, 0, 1);
  EXPECT_EQ(talvo_test::widgetText(view_->fields[password]->widget), "") << "never shown";
  put(8, "Anders");
  qm_QueueAnswer(-1);
  SaveView_CB(shell_, view_, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(one("select NAME from adressen where mandant_id=1 and SUCHBEGRIFF='SHOP'"), "Anders");
  EXPECT_EQ(one(query), hash);
  // Found by its search term: the hash is not shown either.
  qmVw_ZeroWithDefaults(shell_, view_, nullptr);
  findBySearchTerm("SHOP");
  EXPECT_EQ(talvo_test::widgetText(view_->fields[8]->widget), "Anders") << "the address shown";
  EXPECT_EQ(talvo_test::widgetText(view_->fields[password]->widget), "") << "never shown";
}

// The place of an address in a third country is stored in the German
// capitals, letters beyond Latin-1 too, ß as "SS"; a place at home as typed.
TEST_F(AddressEvents, AThirdCountrysPlaceIsStoredInGermanCapitals) {
  const short countries = static_cast<short>(dbnr_noinfo("land"));
  const short place = fieldBoundTo(view_, "adressen", "ORT");
  ASSERT_GT(place, 0);
  exec("insert into land (Mandant_Id, KUERZEL, NAME, WAEHRUNG, EU) values "
       "(1, 'CH', 'Schweiz', 'CHF', '0')");
  const struct {
    const char* searchTerm;
    const char* country;
    const char* typed;
    const char* stored;
  } kCases[] = {
      {"BERN", "CH", "Großhöchstetten", "GROSSHÖCHSTETTEN"},
      {"BUKAREST", "CH", "Ștefănești, Αθήνα", "ȘTEFĂNEȘTI, ΑΘΉΝΑ"},
      {"KOELN", "D", "Köln-Süd", "Köln-Süd"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    newAddress(c.searchTerm, "1", "0", "Allgemein");
    // The country as its list hands it over.
    const std::string query = std::string("select * from land where KUERZEL='") + c.country + "';";
    ASSERT_TRUE(qmSql_FindEntry(shell_, query.c_str(), view_->tables[countries]->columns));
    qmSql_DB2View(shell_, view_, countries, "AL1", 0, 1);
    put(place, c.typed);
    qm_QueueAnswer(-1);
    SaveView_CB(shell_, view_, nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(one(std::string("select ORT from adressen where mandant_id=1 and SUCHBEGRIFF='") +
                  c.searchTerm + "'"),
              c.stored);
  }
}

// The shipped printer definitions and fonts below this process's QM_QUM,
// the preview's definition replaced by one that copies the spool to a file.
void usePrinterCopyingToAFile() {
  const std::string qum = talvo_test::qmDir("QM_QUM");
  std::snprintf(talvosys.directory[SYSDIR_QUM], sizeof talvosys.directory[0], "%s", qum.c_str());
  std::filesystem::create_directories(qum);
  std::filesystem::copy(std::string(TALVO_SOURCE_DIR) + "/share/printer", qum + "/printer",
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  talvo_test::writeFile(qum + "/printer/prev_eps.prd",
                        "Testdefinition\n\\START\nVersion=0.84/R10\nName=Etiketten\n"
                        "Konvertierung=0\nOptionen=-P test\nAusgabe=2\nSchritt X=0.025\n"
                        "Schritt Y=0.025\nRand links=10\nRand rechts=10\nRand oben=10\n"
                        "Rand unten=10\nReserviert=frei\nDrehen=0\nFuellung=0\n");
  talvosys.Print_Fontsize = 9;
  talvosys.VirtuellerSpeicher_Klein = 32000;
  // The chooser of the copy starts in the projects folder.
  qm_field::fillTerminated(zeichnung.workDirectory[WORKDIR_PROJECTS], talvo_test::workDir());
}

TEST_F(AddressEvents, TheLabelPrintsTheAddressTwiceWithCutLinesAndTheSenderLine) {
  usePrinterCopyingToAFile();
  exec("update mandant set ANSCHRIFT_TITEL='Firma', ANSCHRIFT_NAME='Muster GmbH', "
       "ANSCHRIFT_STRAS='Weg 1', ANSCHRIFT_PLORT='12345 Ort'");
  const struct {
    const char* what;
    const char* preprint;
    const char* country;
    const char* postcode;
    const char* place;
    const char* placeLine;  // null: none
  } kCases[] = {
      {"country, postcode and place", "N", "D", "12345", "Ort", "D-12345 Ort"},
      {"sender line", "J", "D", "12345", "Ort", "D-12345 Ort"},
      {"no place", "N", "D", "12345", "", nullptr},
      {"postcode without country", "N", "", "12345", "Ort", "12345 Ort"},
      {"place alone", "N", "D", "", "Ort", "Ort"},
  };
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    exec(std::string("update mandant set VORDRUCK='") + c.preprint + "'");
    qm_setMand(shell_, "1");
    exec(std::string("update adressen set ANREDE='Herrn', TITEL='Dr.', FIRMA_VORNAME='Hans', "
                     "NAME='Muster', STRASSE='Gasse 2', LAND='") +
         c.country + "', PLZ='" + c.postcode + "', ORT='" + c.place +
         "' where mandant_id=1 and SUCHBEGRIFF='ALT'");
    ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from adressen where SUCHBEGRIFF='ALT';",
                                view_->tables[adressen]->columns));
    qmSql_DB2View(shell_, view_, adressen, nullptr, 0, 1);
    view_->report.outputMode = 3;
    qm_QueueAnswer(0);  // no copy of the spool
    EXPECT_EQ(adressen_etikettendruck(shell_, view_, nullptr), 1);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    const std::string spool = talvo_test::readFile(view_->report.spoolName);
    ASSERT_FALSE(spool.empty());
    // Both cut lines are drawn dashed before the first text.
    const std::size_t dash = spool.find("[2 2] 0 setdash");
    ASSERT_NE(dash, std::string::npos);
    const std::string lines = spool.substr(dash, spool.find("%HPGL2>LB") - dash);
    EXPECT_EQ(talvo_test::occurrences(lines, " L S\n"), 2u) << lines;
    EXPECT_EQ(talvo_test::occurrences(spool, "%HPGL2>LBHerrn Dr.#;"), 2u);
    EXPECT_EQ(talvo_test::occurrences(spool, "%HPGL2>LBHans Muster#;"), 2u);
    EXPECT_EQ(talvo_test::occurrences(spool, "%HPGL2>LBGasse 2#;"), 2u);
    const std::size_t second = spool.find("findfont  10 scalefont");
    EXPECT_LT(spool.find("findfont  12 scalefont"), second) << "12 points, then 10";
    if (c.placeLine != nullptr) {
      EXPECT_EQ(talvo_test::occurrences(spool, std::string("%HPGL2>LB") + c.placeLine + "#;"),
                2u);
    } else {
      EXPECT_EQ(spool.find("Ort#;"), std::string::npos);
    }
    const bool sender = c.preprint[0] == 'J';
    EXPECT_EQ(talvo_test::occurrences(spool, "%HPGL2>LBFirma Muster GmbH, Weg 1, 12345 Ort#;"),
              sender ? 2u : 0u);
    if (sender) {
      EXPECT_NE(spool.find("/Helvetica-Oblique findfont  7 scalefont"), std::string::npos);
      EXPECT_NE(spool.find("/Helvetica-Oblique findfont  6 scalefont"), std::string::npos);
    }
    const talvo_test::ChildResult render = talvo_test::runInChild([&] {
      execlp("gs", "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
             view_->report.spoolName, static_cast<char*>(nullptr));
      _exit(127);
    });
    EXPECT_TRUE(render.exited && render.status == 0) << render.out << render.err;
  }
}

TEST_F(AddressEvents, TheStatementSelectsTheShownAccountForAllYearsOfPostings) {
  exec("insert into kontobew (Mandant_Id, KONTO, GEGEN, BELDAT) values (1, 10000, 1200, "
       "'2019-02-01'), (2, 10000, 1200, '2001-01-01')");
  const short adressen = static_cast<short>(dbnr_noinfo("adressen"));
  ASSERT_TRUE(qmSql_FindEntry(shell_, "select * from adressen where SUCHBEGRIFF='ALT';",
                              view_->tables[adressen]->columns));
  qmSql_DB2View(shell_, view_, adressen, nullptr, 0, 1);
  // The statement prints into a file chosen through the queue.
  const office_test::FilePrinter printer = office_test::installFilePrinter();
  const std::string target = printer.folder + "/auszug.ps";
  qm_QueueAnswer(-1);
  qm_QueueTextAnswer(target.c_str());
  View_Kontoauszug(shell_, view_, nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_NE(talvo_test::readFile(target).find("10000"), std::string::npos)
      << "the statement of the shown account was printed";
  ViewRecord* statement = nullptr;
  for (ViewRecord* view : CBP)
    if (view != nullptr && view->callingView == view_ &&
        std::string(view->title) == "Kontoauszug")
      statement = view;
  ASSERT_NE(statement, nullptr);
  const StatementSelection* selection = statementSelection(statement);
  const std::string year = std::string(qmSql_GetDate()).substr(0, 4);
  EXPECT_STREQ(selection->yearFrom, "2019") << "client 1's first posting";
  EXPECT_EQ(selection->yearTo, year);
  EXPECT_STREQ(selection->monthFrom, "1");
  EXPECT_STREQ(selection->monthTo, "12");
  EXPECT_STREQ(selection->accountFrom, "10000");
  EXPECT_STREQ(selection->accountTo, "10000");
  EXPECT_EQ(selection->costCentres, 0);
  EXPECT_EQ(selection->compressed, 0);
}

// The form used as a new user would: typing with XTest into the focused
// fields, F2 and "Ja" from the queue; on a display of its own.
class AddressFormEndToEnd : public AddressEvents {
 protected:
  const talvo_test::PrivateDisplay ownDisplay_;

  void focusIn(Widget widget) { OfficeScreenTest::focusIn(view_->shell, widget); }
};

TEST_F(AddressFormEndToEnd, TypedAddressIsSavedWithTheNextDebtorNumberForClientOneOnly) {
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
       "(2, 'O''NEIL', 1, 10001, 'B')");
  XtVaSetValues(view_->shell, XmNx, 0, XmNy, 0, nullptr);  // wholly on the screen
  talvo_test::settle(shell_);
  const std::string name = "O'Neil \"Co\" \\ 50% ; x";
  focusIn(view_->fields[0]->widget);
  type(view_->fields[0]->widget, "o'neil", "O'NEIL");
  focusIn(view_->fields[8]->widget);
  type(view_->fields[8]->widget, name, name);
  XmTextFieldSetString(view_->fields[4]->widget, const_cast<char*>("Allgemein"));
  EXPECT_EQ(talvo_test::widgetText(view_->fields[0]->widget), "O'NEIL");
  EXPECT_EQ(talvo_test::widgetText(view_->fields[8]->widget), name);

  qm_QueueAnswer(-1);  // "Ja" to "Wollen Sie den Eintrag speichern?"
  focusIn(view_->fields[8]->widget);
  talvo_test::pressKey(shell_, XK_F2);
  EXPECT_TRUE(talvo_test::pumpUntil(
      shell_,
      [this] {
        return one("select count(*) from adressen where Mandant_Id=1 and "
                   "SUCHBEGRIFF='O''NEIL'") == "1";
      },
      10000))
      << "F2 saved no row";
  EXPECT_EQ(talvo_test::rows(admin_, "select SUCHBEGRIFF, TYP, KONTENNUMMER, NAME from adressen "
                                     "where Mandant_Id=1 and SUCHBEGRIFF like 'O%'"),
            std::vector<std::string>{"O'NEIL|1|10002|" + name});
  EXPECT_EQ(one("select concat(KONTENNUMMER, '|', NAME) from adressen where Mandant_Id=2 and "
                "SUCHBEGRIFF='O''NEIL'"),
            "10001|B");
}

}  // namespace
}  // namespace office_test
