// The client form "Mandant" on the test display: client 1 (SKR 03) made by
// the start-up's client choice, client 2 (SKR 04) made through the form
// itself. Creating a client (question, chart, number, ranges, default
// rows), refused and failed saves, the refused delete, the notice of a
// different chart, the reload after a change of the current client, the
// structure of the built view and the colour tables.
#include "office_screen.h"

#include "office_forms.h"
#include "talvo_program.h"

#include "qm_answers.h"
#include "qm_client.h"
#include "qm_containers.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_identity.h"
#include "qm_probes.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xbae/Matrix.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <X11/keysym.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace office_test::client_form_test {
namespace {

constexpr int kSkr03 = 1, kSkr04 = 2, kSkrKmu = 3;  // the chart dialog's answers

ViewRecord*& form() { return office::clientFormView; }

std::string upperCased(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

class ClientForm : public OfficeScreenTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    prepareData();
    openScreenWithSchema();
    if (HasFatalFailure()) return;
    qm_QueueAnswer(-1);  // the chart dialog keeps SKR_03
    qm_ChooseMandant(shell_, nullptr, 0);
    ASSERT_STREQ(qm_gMandS(), "1");
    ASSERT_NE(View_Mandant(shell_, nullptr, nullptr), nullptr);
    ASSERT_TRUE(createClient("ZWEI", kSkr04)) << unused_;
    ASSERT_EQ(one("select concat_ws('|', Mandanten_Nr, KONTENRAHMEN) from mandant where "
                  "NAME='ZWEI'"),
              "2|SKR_04");
    markTrace();
  }
  void TearDown() override {
    if (form() != nullptr) qm_FreeCBMemory(&form());
    OfficeScreenTest::TearDown();
  }

  // Before the clients are set up.
  virtual void prepareData() {}

  static int mandant() { return dbnr_noinfo("mandant"); }
  static Widget field(short number) { return form()->fields[number]->widget; }
  static std::string shown(short number) { return talvo_test::widgetText(field(number)); }

  // The form emptied, the name typed, F2 with the answers queued; true
  // when the save wrote the row and asked nothing more (the last answer
  // stays for a question too many, which then does not wait for a user).
  bool createClient(const char* name, int chart) {
    qmVw_ZeroWithDefaults(shell_, form(), nullptr);
    talvo_test::insertText(field(1), name);
    qm_QueueAnswer(-1);  // "Wollen Sie den Mandanten speichern?"
    qm_QueueAnswer(chart);
    qm_QueueAnswer(0);
    SaveView_CB(field(1), form(), nullptr);
    unused_ = talvo_test::takeUnusedAnswers();
    return form()->lastWriteSucceeded != 0 && unused_ == "answer 0";
  }
  // Shows the client's row as a choice from the list would; client 2's
  // chart differs from the current client's: its notice is answered.
  // An answer stays queued for a notice: a notice that is not expected
  // takes it instead of waiting for a user, and is found out.
  void showClient(const char* number, bool notice) {
    qm_QueueAnswer(-1);
    const std::string query = "select * from mandant where Mandanten_Nr=" + std::string(number) + ";";
    ASSERT_TRUE(qmSql_FindEntry(shell_, query.c_str(), form()->tables[mandant()]->columns));
    qmSql_DB2View(shell_, form(), static_cast<short>(mandant()), nullptr, 0, 1);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), notice ? "" : "answer -1")
        << "the notice of another chart";
  }
  std::string counts(const char* table) {
    return one(std::string("select group_concat(concat(Mandant_Id, ':', n) order by Mandant_Id) "
                           "from (select Mandant_Id, count(*) n from ") +
               table + " group by Mandant_Id) c");
  }
  static std::string title() {
    char* text = nullptr;
    XtVaGetValues(qmWidget_TopLevel, XmNtitle, &text, nullptr);
    return text != nullptr ? text : "";
  }

  std::string unused_;
};

TEST_F(ClientForm, ANewClientGetsTheNextNumberItsChartAndItsDefaultRows) {
  const std::string anrede = counts("anrede");
  const std::string accounts = counts("adressen");
  ASSERT_TRUE(createClient("DREI", kSkrKmu)) << unused_;
  EXPECT_EQ(one("select concat_ws('|', Mandanten_Nr, KONTENRAHMEN, SACHKONTEN_LEN, "
                "PERSKONTEN_LEN, SACHK_VON_KONTO, SACHK_BIS_KONTO, DEBITOR_VON_KONTO, "
                "DEBITOR_BIS_KONTO, KREDITOR_VON_KONTO, KREDITOR_BIS_KONTO) from mandant "
                "where NAME='DREI'"),
            "3|SKR_KMU|5|6|0|99999|100000|699999|700000|999999");
  EXPECT_EQ(one("select count(*) from anrede where Mandant_Id=3"), "8");
  EXPECT_EQ(one("select TYP from adressen where Mandant_Id=3 and KONTENNUMMER=10000 and "
                "NAME='Hauptkasse'"),
            "9");
  EXPECT_EQ(counts("anrede"), anrede + ",3:8") << "clients 1 and 2 keep their rows";
  EXPECT_EQ(counts("adressen").substr(0, accounts.size()), accounts);
  EXPECT_STREQ(qm_gMandS(), "1");
  EXPECT_FALSE(qmSQL_isRawMode());
  EXPECT_STREQ(qm_MandantValue("KONTENRAHMEN"), "SKR_03") << "db holds client 1's row";
  EXPECT_STREQ(neuer_kontenrahmen, "SKR_KMU");
}

TEST_F(ClientForm, RefusedAndFailedSavesWriteNothing) {
  const struct {
    const char* what;
    const char* name;
    std::vector<int> answers;  // queued before F2
    int rawDepth;              // raw-mode depth before the save
    std::string left;          // answers no question took
    bool refusedByServer;
  } kCases[] = {
      {"\"Nein\" opens no chart dialog", "NEU", {0, kSkr03}, 0, "answer 1, answer 0", false},
      {"a closed question opens no chart dialog", "NEU", {27, kSkr03}, 0,
       "answer 1, answer 0", false},
      {"\"Abbrechen\" in the chart dialog", "NEU", {-1, 27}, 0, "answer 0", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string clients = one("select group_concat(Mandanten_Nr) from mandant");
    const int windows = qmVw_LastInformationWindowCall().calls;
    for (int depth = 0; depth < c.rawDepth; ++depth) qmSql_SetRawMode(true);
    qmVw_ZeroWithDefaults(shell_, form(), nullptr);
    talvo_test::insertText(field(1), c.name);
    for (int answer : c.answers) qm_QueueAnswer(answer);
    qm_QueueAnswer(0);  // for a question too many
    SaveView_CB(field(1), form(), nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), c.left);
    EXPECT_EQ(qmSQL_isRawMode(), c.rawDepth > 0);
    for (int depth = 0; depth < c.rawDepth; ++depth) qmSql_SetRawMode(false);
    EXPECT_FALSE(qmSQL_isRawMode()) << "the depth is as before";
    EXPECT_EQ(one("select group_concat(Mandanten_Nr) from mandant"), clients);
    EXPECT_EQ(one("select count(*) from anrede where Mandant_Id not in (1, 2)"), "0");
    EXPECT_STREQ(qm_gMandS(), "1");
    EXPECT_EQ(shown(1), upperCased(c.name)) << "the form keeps its input";
    if (!c.refusedByServer) {
      EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows);
      continue;
    }
    const InformationWindowCall& window = qmVw_LastInformationWindowCall();
    EXPECT_EQ(window.calls, windows + 1);
    EXPECT_EQ(window.title, "Fehler");  // the window's title is for the user
    EXPECT_NE(window.heading.find("insert into `mandant`"), std::string::npos) << window.heading;
    EXPECT_NE(talvo_test::compoundText(window.text).find("Duplicate"), std::string::npos)
        << talvo_test::compoundText(window.text);
  }
}

// A name another client has already is told in German before anything is
// asked or written (the server would refuse the insert with its English
// text and the statement): no question, no chart dialog, no row; the form
// keeps what was typed. Another name typed then is saved.
TEST_F(ClientForm, ANameAnotherClientHasIsToldInGermanAndNothingIsStored) {
  const struct {
    const char* what;
    const char* name;
    int rawDepth;  // raw-mode depth before the save
  } kCases[] = {
      {"the name in other letters", "zwei", 0},
      {"the same inside a raw-mode block", "Zwei", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string clients = one("select group_concat(Mandanten_Nr) from mandant");
    const int windows = qmVw_LastInformationWindowCall().calls;
    const int questions = qmVw_LastQuestionWindowCall().calls;
    for (int depth = 0; depth < c.rawDepth; ++depth) qmSql_SetRawMode(true);
    qmVw_ZeroWithDefaults(shell_, form(), nullptr);
    talvo_test::insertText(field(1), c.name);
    qm_QueueAnswer(-1);  // the message's OK
    qm_QueueAnswer(-1);  // a question would take this "Ja"
    qm_QueueAnswer(kSkr03);  // and the chart dialog this chart
    SaveView_CB(field(1), form(), nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1, answer 1")
        << "no question, no chart dialog";
    EXPECT_EQ(qmVw_LastQuestionWindowCall().calls, questions);
    EXPECT_EQ(qmSQL_isRawMode(), c.rawDepth > 0);
    for (int depth = 0; depth < c.rawDepth; ++depth) qmSql_SetRawMode(false);
    EXPECT_EQ(one("select group_concat(Mandanten_Nr) from mandant"), clients);
    EXPECT_EQ(one("select count(*) from anrede where Mandant_Id not in (1, 2)"), "0");
    EXPECT_EQ(shown(1), upperCased(c.name)) << "the form keeps its input";
    EXPECT_EQ(form()->changed, 1);
    const InformationWindowCall& window = qmVw_LastInformationWindowCall();
    ASSERT_EQ(window.calls, windows + 1);
    EXPECT_EQ(window.title, "Bereits vorhanden");
    EXPECT_EQ(window.heading, "Mandant");
    EXPECT_EQ(talvo_test::compoundText(window.text),
              "Diese Eingabe mit dem Namen: [" + upperCased(c.name) +
                  "] wird von einem anderen Mandanten verwendet.");
    const std::string trace = traced();
    for (const char* raw : {"Duplicate", "insert into"})
      EXPECT_EQ(trace.find(raw), std::string::npos) << raw << " told:\n" << trace;
  }
  // Another name is saved.
  ASSERT_TRUE(createClient("DREI", kSkr03)) << unused_;
  EXPECT_EQ(one("select count(*) from mandant where NAME in ('ZWEI', 'DREI')"), "2");
}

// Two clerks create a client of the same name at the same time: the other
// clerk's client (under a number of its own) is stored after this clerk's
// check of the name, as the save's insert begins. The server refuses the
// insert for the unique name; the clerk is told in German which field
// holds which value, as the check tells it (no statement, no server text);
// nothing of the client is stored (no row, no default rows), the other
// clerk's row stays, the form keeps the name. Another name typed then is
// saved under the next number.
TEST_F(ClientForm, ANameAnotherClerkStoresDuringTheSaveIsToldInGermanAndNothingIsStored) {
  const char* const numbers =
      "select group_concat(Mandanten_Nr order by Mandanten_Nr) from mandant";
  const std::string clients = one(numbers);
  const int windows = qmVw_LastInformationWindowCall().calls;
  qmVw_ZeroWithDefaults(shell_, form(), nullptr);
  talvo_test::insertText(field(1), "DREI");
  qm_QueueAnswer(-1);  // "Wollen Sie den Mandanten speichern?"
  qm_QueueAnswer(kSkr03);
  qm_QueueAnswer(-1);  // the message's OK
  qm_QueueAnswer(0);   // for a question too many
  {
    talvo_test::BeforeStatement otherClerk("lock tables `mandant`", 1, [&] {
      exec("insert into mandant (Mandant_Id, ListRec, MANDANTEN_NR, NAME, KONTENRAHMEN) values "
           "(1, 0, 7, 'DREI', 'SKR_03')");
    });
    SaveView_CB(field(1), form(), nullptr);
    ASSERT_TRUE(otherClerk.ran()) << "no insert was begun";
  }
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
  EXPECT_EQ(one(numbers), clients + ",7");
  EXPECT_EQ(one("select concat_ws('|', Mandanten_Nr, KONTENRAHMEN) from mandant where "
                "NAME='DREI'"),
            "7|SKR_03");
  EXPECT_EQ(one("select count(*) from anrede where Mandant_Id not in (1, 2)"), "0");
  EXPECT_EQ(shown(1), "DREI") << "the form keeps its input";
  EXPECT_EQ(form()->changed, 1);
  EXPECT_EQ(form()->lastWriteSucceeded, 0);
  const InformationWindowCall& window = qmVw_LastInformationWindowCall();
  ASSERT_EQ(window.calls, windows + 1);
  EXPECT_EQ(window.title, "Bereits vorhanden");
  EXPECT_EQ(window.heading, "Mandant");
  EXPECT_EQ(talvo_test::compoundText(window.text),
            "Diese Eingabe mit Name: [DREI] wird verwendet.\nNichts wurde gespeichert; Ihre "
            "Eingaben bleiben im Formular stehen.");
  const std::string trace = traced();
  for (const char* raw : {"Duplicate", "Doppelter", "insert into"})
    EXPECT_EQ(trace.find(raw), std::string::npos) << raw << " told:\n" << trace;

  ASSERT_TRUE(createClient("VIER", kSkr03)) << unused_;
  EXPECT_EQ(one("select Mandanten_Nr from mandant where NAME='VIER'"), "8");
  EXPECT_EQ(one("select count(*) from anrede where Mandant_Id=8"), "8");
  EXPECT_STREQ(qm_gMandS(), "1");
}

TEST_F(ClientForm, NoClientIsDeleted) {
  const std::string count = one("select count(*) from mandant");
  for (const char* number : {"1", "2"}) {
    SCOPED_TRACE(number);
    showClient(number, std::string(number) == "2");
    const int windows = qmVw_LastInformationWindowCall().calls;
    qm_QueueAnswer(-1);  // the refusal's window
    qm_QueueAnswer(-1);  // a question would take this "Ja"
    EraseView_CB(field(0), form(), nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer -1") << "no question was asked";
    const InformationWindowCall& window = qmVw_LastInformationWindowCall();
    EXPECT_EQ(window.calls, windows + 1);
    EXPECT_EQ(window.title, "Löschen");
    EXPECT_EQ(window.heading, "Mandant");
    EXPECT_EQ(talvo_test::compoundText(window.text),
              "Mandanten können nicht gelöscht werden.\nAlle Daten hängen vom Mandanten ab.\n"
              "Bitte setzen Sie sich mit Ihrem Systemadministrator in Verbindung.\nDieser hat "
              "die Erlaubnis, Mandanten komplett mit allen Unterdateien zu löschen.");
    EXPECT_EQ(one("select count(*) from mandant"), count);
  }
}

TEST_F(ClientForm, AClientOfAnotherChartIsShownWithANotice) {
  const struct {
    const char* chart;  // client 2's
    bool notice;
  } kCases[] = {{"SKR_04", true}, {"skr_03", false}, {"", false}, {"SKR_03", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.chart);
    exec(std::string("update mandant set KONTENRAHMEN='") + c.chart + "' where Mandanten_Nr=2");
    const int windows = qmVw_LastInformationWindowCall().calls;
    showClient("2", c.notice);
    EXPECT_EQ(shown(1), "ZWEI");
    ASSERT_EQ(qmVw_LastInformationWindowCall().calls, windows + (c.notice ? 1 : 0));
    if (!c.notice) continue;
    const InformationWindowCall& window = qmVw_LastInformationWindowCall();
    EXPECT_EQ(window.title, "Info");
    EXPECT_EQ(window.heading, "Die Sachkontenrahmen sind unterschiedlich.");
    EXPECT_EQ(talvo_test::compoundText(window.text),
              "Sie haben einen Mandanten aufgerufen, der einen anderen Sachkontenrahmen "
              "verwendet als der des aktuell verwendeten Mandanten.\nDaher können Konten in "
              "diesem Dialog nicht korrekt angezeigt werden.");
  }
  const int windows = qmVw_LastInformationWindowCall().calls;
  qmVw_ZeroWithDefaults(shell_, form(), nullptr);
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "an empty form has no chart";
}

// A small form that counts the resets it receives.
int resets = 0;
int countReset(Widget, ViewRecord*, XtPointer) {
  ++resets;
  return 0;
}
constexpr office::FormEvent kResetEvents[] = {{EV_AFTER_RESET, countReset}};
constexpr office::FormRow kSalutationRows[] = {
    {.label = "Anrede", .binding = "NAME", .x = 100, .width = 100}};
constexpr office::OfficeForm kSalutationForm{"View_ResetProbe", "Anrede", "anrede", {},
                                             kResetEvents, kSalutationRows};

TEST_F(ClientForm, AChangeOfTheCurrentClientTakesEffectAtOnce) {
  ViewRecord* probe = nullptr;
  ASSERT_NE(office::openOfficeForm(kSalutationForm, &probe, shell_, nullptr, nullptr), nullptr);
  qmVw_SetWindowTitle(qmWidget_TopLevel, GetSoftwareIdentity());
  const std::string before = title();
  ASSERT_NE(before.find("Mandant1: "), std::string::npos) << before;
  const struct {
    const char* number;
    const char* name;
    bool reloads;
  } kCases[] = {{"2", "ZWEI NEU", false}, {"1", "EINS NEU", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.number);
    resets = 0;
    showClient(c.number, std::string(c.number) == "2");
    XmTextFieldSetString(field(1), const_cast<char*>(""));
    talvo_test::insertText(field(1), c.name);
    qm_QueueAnswer(-1);  // the framework's "Wollen Sie den Eintrag speichern?"
    qm_QueueAnswer(0);   // for a question too many
    SaveView_CB(field(1), form(), nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
    EXPECT_EQ(one(std::string("select NAME from mandant where Mandanten_Nr=") + c.number), c.name);
    if (c.reloads) {
      EXPECT_NE(title().find(std::string("Mandant1: ") + c.name), std::string::npos) << title();
      EXPECT_STREQ(qm_MandantValue("NAME"), c.name);
      EXPECT_GT(resets, 0) << "the open view was reset";
    } else {
      EXPECT_EQ(title(), before);
      EXPECT_EQ(resets, 0);
    }
    EXPECT_STREQ(qm_gMandS(), "1");
  }
  qm_FreeCBMemory(&probe);
}

// A new drawing reads "system.ini" again, which leaves the database user
// empty when the file names none (the connection then logs in as the login
// name). The title set after the next client save still names the user.
TEST_F(ClientForm, TheTitleKeepsTheUserWhenTheSettingsNameNone) {
  std::string login = qm_Username();
  for (char& c : login) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_FALSE(login.empty());
  const struct {
    const char* settingsUser;
    std::string shown;
  } kCases[] = {{"", login}, {"buero", "buero"}};
  const char* names[] = {"DREI", "VIER"};
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].settingsUser);
    std::snprintf(talvosys.QMSQL_USER, sizeof talvosys.QMSQL_USER, "%s", kCases[i].settingsUser);
    qmVw_SetWindowTitle(qmWidget_TopLevel, "");
    ASSERT_TRUE(createClient(names[i], kSkr03)) << unused_;
    EXPECT_NE(title().find("   " + kCases[i].shown + "@"), std::string::npos) << title();
    EXPECT_NE(title().find("   Mandant1: "), std::string::npos) << title();
  }
}

// The two-line labels of the page "Konten" stand one below the other: no
// label or entry of the page covers another.
TEST_F(ClientForm, TheLabelsAndEntriesOfThePageKontenDoNotOverlap) {
  struct Box {
    std::string name;
    int x, y, width, height;
  };
  const auto boxOf = [](Widget widget, const std::string& name) {
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    return Box{name, x, y, width, height};
  };
  const char* kColumns[] = {"KONTENRAHMEN",      "SACHKONTEN_LEN",     "SACHK_VON_KONTO",
                            "SACHK_BIS_KONTO",   "PERSKONTEN_LEN",     "DEBITOR_VON_KONTO",
                            "DEBITOR_BIS_KONTO", "KREDITOR_VON_KONTO", "KREDITOR_BIS_KONTO"};
  std::vector<Box> boxes;
  Widget page = nullptr;
  for (const char* name : kColumns) {
    const ViewField* found = nullptr;
    for (short i = 0; i < form()->lastFieldIndex; ++i) {
      const ViewField* f = form()->fields[i];
      if (f != nullptr && f->binding[kRoleValueTable][0] == mandant() &&
          std::string(db[mandant()]->columns[f->binding[kRoleValueColumn][0]]->columnName) ==
              name)
        found = f;
    }
    ASSERT_NE(found, nullptr) << name;
    ASSERT_NE(found->widget, nullptr) << name;
    if (page == nullptr) page = XtParent(found->widget);
    EXPECT_EQ(XtParent(found->widget), page) << name;
    boxes.push_back(boxOf(found->widget, std::string(name) + " entry"));
    ASSERT_NE(found->label, nullptr) << name;
    EXPECT_EQ(XtParent(found->label), page) << name;
    boxes.push_back(boxOf(found->label, std::string(name) + " label"));
  }
  // The two-line labels are two lines high.
  EXPECT_GT(boxes[11].height, boxes[1].height * 3 / 2) << "Debitorkonto. Anfang";
  for (std::size_t a = 0; a < boxes.size(); ++a)
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      const Box& p = boxes[a];
      const Box& q = boxes[b];
      const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x ||
                         p.y + p.height <= q.y || q.y + q.height <= p.y;
      EXPECT_TRUE(apart) << p.name << " (" << p.x << "," << p.y << " " << p.width << "x"
                         << p.height << ") covers " << q.name << " (" << q.x << "," << q.y
                         << " " << q.width << "x" << q.height << ")";
    }
}

// After a save the form keeps the saved client, a new one with its number:
// a further change and save updates that client and makes no other.
TEST_F(ClientForm, TheSavedClientStaysInTheFormAndAFurtherChangeUpdatesIt) {
  const struct {
    const char* what;
    const char* number;  // shown before the first change; null: a new client
    const char* first;
    const char* second;
  } kCases[] = {
      {"another client", "2", "ZWEI NEU", "ZWEI WIEDER"},
      {"the current client", "1", "EINS NEU", "EINS WIEDER"},
      {"a new client", nullptr, "VIER", "VIER WIEDER"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string clients = one("select count(*) from mandant");
    if (c.number != nullptr) {
      showClient(c.number, std::string(c.number) == "2");
      XmTextFieldSetString(field(1), const_cast<char*>(""));
      talvo_test::insertText(field(1), c.first);
      qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag speichern?"
      qm_QueueAnswer(0);   // for a question too many
      SaveView_CB(field(1), form(), nullptr);
      EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
    } else {
      ASSERT_TRUE(createClient(c.first, kSkr03)) << unused_;
    }
    const std::string number =
        c.number != nullptr ? c.number
                            : one(std::string("select Mandanten_Nr from mandant where NAME='") +
                                  c.first + "'");
    EXPECT_EQ(shown(1), c.first) << "the form still shows the saved client";
    // A further change, as a user types on.
    XmTextFieldSetString(field(1), const_cast<char*>(""));
    talvo_test::insertText(field(1), c.second);
    qm_QueueAnswer(-1);
    qm_QueueAnswer(0);
    SaveView_CB(field(1), form(), nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0") << "the update's one question";
    EXPECT_EQ(one("select NAME from mandant where Mandanten_Nr=" + number), c.second);
    EXPECT_EQ(one("select count(*) from mandant"),
              c.number != nullptr ? clients : std::to_string(std::stoi(clients) + 1))
        << "no second client";
    EXPECT_STREQ(qm_gMandS(), "1");
  }
}

// The save looks a typed ledger account up again; the fresh form of the
// set-up, whose reference fields are empty, saved client 2.
TEST_F(ClientForm, AnAccountTheClientLacksIsRefusedOnSave) {
  exec("insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME) values "
       "(1, 'EIGENBANK', 9, 97001, 'Eigenes Konto'), (2, 'FREMDBANK', 9, 97002, 'Fremdes')");
  const short account = 125;  // "Fibu-Konto" of the first bank
  const struct {
    const char* what;
    const char* typed;
    bool returnFirst;  // Return typed before F2: its check refuses too
    bool refused;
    const char* stored;
  } kCases[] = {
      {"client 2's account, F2 at once", "97002", false, true, "0"},
      {"client 2's account, Return refused first", "97002", true, true, "0"},
      {"no account anywhere", "55555", false, true, "0"},
      {"client 1's account", "97001", false, false, "97001"},
      {"the field emptied", "", false, false, "0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    exec("update mandant set BANK1_FKONTO=0 where Mandanten_Nr=1");
    showClient("1", false);
    Widget typedInto = field(account);
    ASSERT_TRUE(XtIsSensitive(typedInto));
    XmTextFieldSetString(typedInto, const_cast<char*>(""));
    talvo_test::insertText(typedInto, c.typed);
    if (c.returnFirst) {
      XmProcessTraversal(typedInto, XmTRAVERSE_CURRENT);
      talvo_test::sendKeyEvent(typedInto, XK_Return);
      talvo_test::settle(shell_);
    }
    const int windows = qmVw_LastInformationWindowCall().calls;
    qm_QueueAnswer(-1);  // the refusal's window, or "Wollen Sie den Eintrag speichern?"
    qm_QueueAnswer(0);   // for a window too many
    SaveView_CB(field(1), form(), nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
    EXPECT_EQ(one("select BANK1_FKONTO from mandant where Mandanten_Nr=1"), c.stored);
    EXPECT_EQ(form()->lastWriteSucceeded != 0, !c.refused);
    if (!c.refused) continue;
    const InformationWindowCall& window = qmVw_LastInformationWindowCall();
    EXPECT_EQ(window.calls, windows + 1);
    EXPECT_EQ(window.heading, "Das Speichern im Feld Fibu-Konto ist nicht möglich.");
    EXPECT_EQ(shown(account), c.typed) << "the form keeps its input";
    EXPECT_TRUE(talvo_test::pumpUntil(
        shell_, [&] { return XmGetFocusWidget(typedInto) == typedInto; }, 10000))
        << "waited for the focus on the refused field";
  }
  // A stored account the client no longer has is saved as it was.
  exec("update mandant set BANK1_FKONTO=97002 where Mandanten_Nr=1");
  showClient("1", false);
  XmTextFieldSetString(field(1), const_cast<char*>(""));
  talvo_test::insertText(field(1), "EINS GEAENDERT");
  qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag speichern?"
  qm_QueueAnswer(0);   // for a window too many
  SaveView_CB(field(1), form(), nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
  EXPECT_EQ(one("select concat_ws('|', NAME, BANK1_FKONTO) from mandant where Mandanten_Nr=1"),
            "EINS GEAENDERT|97002");
}

Widget matrixBelow(Widget widget) {
  if (widget == nullptr) return nullptr;
  if (XtIsSubclass(widget, xbaeMatrixWidgetClass)) return widget;
  if (!XtIsComposite(widget)) return nullptr;
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(widget, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; ++i)
    if (Widget found = matrixBelow(children[i]); found != nullptr) return found;
  return nullptr;
}

TEST_F(ClientForm, AChosenColourLandsInTheShownRowAndIsSaved) {
  showClient("1", false);
  const short position = 81;  // "Bildschirm", "Position"
  ViewField* table = form()->fields[position];
  ASSERT_EQ(table->wtyp, WTYP_OPTIONTABLE);
  EXPECT_EQ(table->binding[kRoleValueTable][0], 0) << "bound to a variable, not to a column";
  form()->changed = 0;
  XtCallCallbacks(table->widget, XmNactivateCallback, nullptr);
  ASSERT_NE(table->optionTableView, nullptr) << "the colour table did not open";
  Widget matrix = matrixBelow(table->optionTableView->shell);
  ASSERT_NE(matrix, nullptr);
  int row = -1, column = -1;
  for (int r = 0; r < XbaeMatrixNumRows(matrix) && row < 0; ++r)
    for (int c = 0; c < XbaeMatrixNumColumns(matrix); ++c) {
      const auto* value = static_cast<const char*>(XbaeMatrixGetCellUserData(matrix, r, c));
      if (value != nullptr && std::string(value) == "red") {
        row = r;
        column = c;
        break;
      }
    }
  ASSERT_GE(row, 0) << "no cell of red";
  XbaeMatrixSelectCellCallbackStruct call{};
  call.reason = XbaeSelectCellReason;
  call.row = row;
  call.column = column;
  XtCallCallbacks(matrix, XmNselectCellCallback, &call);
  EXPECT_EQ(std::string(static_cast<const char*>(table->variable)), "red");
  EXPECT_EQ(form()->changed, 1) << "F2 must save the choice";
  qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag speichern?"
  qm_QueueAnswer(0);   // for a question too many
  SaveView_CB(field(1), form(), nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
  EXPECT_EQ(one("select FAKT_POS_BGC from mandant where Mandanten_Nr=1"), "red");
  EXPECT_EQ(one("select FAKT_POS_BGC from mandant where Mandanten_Nr=2"), "lightblue");
}

// Every setting of a field that the form writes, as one line.
std::string routineName(ViewRoutine routine) {
  static const std::map<ViewRoutine, std::string> kNames = {
      {mandant_sl, "mandant_sl"},
      {land_sl, "land_sl"},
      {xpm_file_sl, "xpm_file_sl"},
      {bank_sl, "bank_sl"},
      {sachkonto_sl, "sachkonto_sl"},
      {office::zoomTo<View_Bank>, "View_Bank"},
      {office::zoomTo<View_Land>, "View_Land"},
      {office::zoomTo<View_Sachkonto>, "View_Sachkonto"},
  };
  if (routine == nullptr) return "-";
  const auto found = kNames.find(routine);
  return found != kNames.end() ? found->second : "?";
}

std::string bindingText(const ViewField* field, int tableRole) {
  const short table = field->binding[tableRole][0];
  if (table <= 0) return "-";
  return std::string(db[table]->lookupName) + "." +
         db[table]->columns[field->binding[tableRole + 1][0]]->columnName;
}

std::string variableColumn(ViewRecord* view, const ViewField* field) {
  if (field->variable == nullptr) return "-";
  const TableRecord* copy = view->tables[dbnr_noinfo("mandant")];
  for (int c = 0; c < copy->columnCount; ++c)
    if (copy->columns[c]->currentValue == field->variable) return copy->columns[c]->columnName;
  return "?";
}

std::string escaped(const char* text) {
  std::string out;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p)
    out += *p == '\n' ? std::string("/") : std::string(1, *p);
  return out;
}

std::string fieldLine(ViewRecord* view, short index) {
  const ViewField* f = view->fields[index];
  Position x = 0, y = 0;
  if (f->widget != nullptr) XtVaGetValues(f->widget, XmNx, &x, XmNy, &y, nullptr);
  std::ostringstream line;
  line << index << " | " << f->wtyp << " | " << escaped(f->labelText) << " | "
       << bindingText(f, kRoleValueTable) << " | " << f->typeLetters << " | "
       << (f->upperCase != 0 ? "U" : "-") << " | " << int(f->editable) << " | x " << x << " y "
       << y << " w " << f->width << " l " << f->lines << " | " << std::hex << "0x"
       << int(f->flags) << std::dec << " | " << routineName(f->selectionRoutine) << " | "
       << routineName(f->zoomViewRoutine) << " | " << (f->linkGroup ? f->linkGroup : "-")
       << " | " << bindingText(f, kRoleLinkTable) << " | " << variableColumn(view, f) << " | "
       << (f->optionSource ? f->optionSource : "-") << " | " << escaped(f->helpText);
  return line.str();
}

TEST_F(ClientForm, TheBuiltViewMatchesItsGoldenDump) {
  ViewRecord* view = form();
  std::vector<std::string> dump;
  for (short i = 0; i < view->lastFieldIndex; ++i) dump.push_back(fieldLine(view, i));
  const std::string golden = std::string(TALVO_SOURCE_DIR) + "/tests/program/office/forms/client_form.golden";
  // TALVO_DUMP_TO names a file that receives the dump (to review it).
  if (const char* target = std::getenv("TALVO_DUMP_TO"); target != nullptr) {
    std::ofstream out(target);
    for (const std::string& line : dump) out << line << '\n';
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << golden;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(dump.size(), expected.size());
  for (std::size_t i = 0; i < dump.size(); ++i) EXPECT_EQ(dump[i], expected[i]);

  // The following sheets repeat the first on the FS_ columns.
  for (short i = 11; i <= 34; ++i) {
    SCOPED_TRACE(i);
    const ViewField* first = view->fields[i];
    const ViewField* following = view->fields[i + 28];
    EXPECT_STREQ(following->labelText, first->labelText);
    EXPECT_STREQ(following->helpText, first->helpText);
    EXPECT_EQ(following->selectionRoutine, first->selectionRoutine);
    EXPECT_EQ(bindingText(following, kRoleValueTable),
              "mandant.FS_" + bindingText(first, kRoleValueTable).substr(8));
  }
  // The second bank connection repeats the first 250 further right.
  const short kSecondBank[] = {132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142};
  const int shift = qm_AdjHorpos(310) - qm_AdjHorpos(60);
  ASSERT_GT(shift, 0);
  for (short second : kSecondBank) {
    SCOPED_TRACE(second);
    const ViewField* first = view->fields[second - 11];
    const ViewField* repeated = view->fields[second];
    Position firstX = 0, secondX = 0;
    XtVaGetValues(first->widget, XmNx, &firstX, nullptr);
    XtVaGetValues(repeated->widget, XmNx, &secondX, nullptr);
    EXPECT_EQ(secondX - firstX, shift);
    EXPECT_STREQ(first->linkGroup, "B01");
    EXPECT_STREQ(repeated->linkGroup, "B02");
    EXPECT_EQ(repeated->flags, first->flags);
    EXPECT_EQ(repeated->zoomViewRoutine, first->zoomViewRoutine);
  }
  EXPECT_EQ(view->lastFieldIndex, 144);
  // Events of the view on field 0.
  const auto& bank = view->fields[0]->events.bank[0];
  EXPECT_EQ(bank[EV_CHECK_INSERT], mandant_save_cb);
  EXPECT_EQ(bank[EV_CHECK_DELETE], mandant_erase_cb);
  EXPECT_EQ(bank[EV_BEFORE_INSERT], mandant_presave_cb);
  EXPECT_EQ(bank[EV_AFTER_INSERT], mandant_aftersave_cb);
  EXPECT_EQ(bank[EV_AFTER_UPDATE], mandant_afterupdate_cb);
  EXPECT_EQ(bank[EV_CHECK_UPDATE], nullptr);
  for (short code : {EV_AFTER_LOAD, EV_AFTER_CLEAR, EV_AFTER_RESET})
    EXPECT_EQ(bank[code], mandant_show_cb) << code;
}

void press(Widget button) {
  ASSERT_NE(button, nullptr);
  XmPushButtonCallbackStruct call{};
  call.reason = XmCR_ACTIVATE;
  XtCallCallbacks(button, XmNactivateCallback, &call);
}

ViewRecord* listView(const char* tag) {
  for (const office::ListEntry& entry : office::officeLists())
    if (std::string(entry.tag) == tag) return *entry.view;
  return nullptr;
}

TEST_F(ClientForm, ABankChosenForTheFirstConnectionShowsInItsGroupOnly) {
  exec("insert into blz (Mandant_Id, BLZ, NR, BANK, LAND, PLZ, ORT, BIC) values "
       "(1, '44433322', 1, 'Demobank', 'D', '10115', 'Berlin', 'DEMODEFF'), "
       "(1, '37010050', 2, 'Postbank', 'D', '01067', 'Dresden', 'PBNKDEFF'), "
       "(2, '37010050', 1, 'Fremdbank', 'A', '99999', 'Anderswo', 'XXXXXXXX')");
  showClient("1", false);
  EXPECT_EQ(shown(127), "Demobank");
  EXPECT_EQ(shown(138), "Demobank");

  press(form()->fields[121]->selectionButton);
  ViewRecord* list = listView("bank_sl");
  ASSERT_NE(list, nullptr) << "the label button opened no list";
  ASSERT_TRUE(talvo_test::pumpUntil(
      shell_, [list] { return talvo_test::isViewable(list->shell); }, 10000))
      << "the bank list was not shown";
  Widget grid = list->fields[0]->widget;
  int row = -1;
  for (int r = 0; r < qmTbl_GetNumRows(grid); ++r)
    if (std::string(qmTbl_GetCellValue(grid, r, 0)) == "37010050") {
      EXPECT_LT(row, 0) << "one bank of that code for client 1";
      row = r;
    }
  ASSERT_GE(row, 0);
  qmTbl_EditCell(grid, row, 0);
  talvo_test::sendKeyEvent(grid, XK_Return);
  EXPECT_TRUE(talvo_test::pumpUntil(shell_, [] { return shown(127) == "Postbank"; }, 10000))
      << "the chosen bank did not show: " << shown(127);
  const struct {
    short field;
    const char* text;
  } kShown[] = {{121, "37010050"}, {123, "PBNKDEFF"}, {128, "D"},        {129, "01067"},
                {130, "Dresden"},  {132, "44433322"}, {134, "DEMODEFF"}, {138, "Demobank"},
                {140, "10115"},    {141, "Berlin"}};
  for (const auto& s : kShown) EXPECT_EQ(shown(s.field), s.text) << s.field;

  qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag speichern?"
  qm_QueueAnswer(0);   // for a question too many
  SaveView_CB(field(1), form(), nullptr);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0");
  EXPECT_EQ(one("select concat_ws('|', BANK_BLZ, POSTBANK_BLZ) from mandant where "
                "Mandanten_Nr=1"),
            "37010050|44433322");
}

// The set-up of a new client through the form on a server of the test's
// own, with three countries and a dozen report variables in place of the
// shipped lists (fewer statements, every kind still there).
class ClientSetUpOnOwnServer : public ClientForm {
 protected:
  ClientSetUpOnOwnServer() { useOwnServer(server_); }

  void prepareData() override {
    const std::string folder = std::string(std::getenv("QM_SHARE")) + "/office";
    std::filesystem::create_directories(folder);
    std::snprintf(talvosys.directory[SYSDIR_SHARE], sizeof talvosys.directory[SYSDIR_SHARE],
                  "%s", std::getenv("QM_SHARE"));
    writeFirstRows(folder, "land.tsv", "land", {"A", "CH", "D"});
    writeFirstRows(folder, "varvorg.tsv", "varvorg", {});
  }
  // The shipped file's header and its rows whose first field is listed
  // (the first twelve rows where none is).
  static void writeFirstRows(const std::string& folder, const char* name, const char* table,
                             const std::vector<std::string>& keys) {
    const DefaultRowSet shipped = qmSql_ReadOfficeData(name, table);
    std::ofstream out(folder + "/" + name);
    const auto line = [&](const std::vector<std::string>& fields) {
      for (std::size_t f = 0; f < fields.size(); ++f) out << (f > 0 ? "\t" : "") << fields[f];
      out << '\n';
    };
    line(shipped.columns);
    std::size_t written = 0;
    for (const std::vector<std::string>& row : shipped.rows) {
      const bool listed = std::find(keys.begin(), keys.end(), row.front()) != keys.end();
      if (keys.empty() ? written < 12 : listed) {
        line(row);
        ++written;
      }
    }
  }

  // The tables a client's rows are kept in (the client table and the
  // program's markers aside).
  std::vector<std::string> clientTables() {
    return talvo_test::rows(admin_,
                            "select TABLE_NAME from information_schema.COLUMNS where "
                            "TABLE_SCHEMA=database() and COLUMN_NAME='Mandant_Id' and "
                            "TABLE_NAME not in ('mandant', 'system') order by 1");
  }
  // What client `number` holds, table by table: its rows, and for the
  // countries those with their accounts.
  std::map<std::string, std::string> clientRows(const char* number) {
    std::map<std::string, std::string> held;
    for (const std::string& table : clientTables()) {
      const std::string count =
          one("select count(*) from `" + table + "` where Mandant_Id=" + number);
      if (count != "0") held[table] = count;
    }
    held["land with accounts"] =
        one(std::string("select count(*) from land where FORDKTO<>'' and Mandant_Id=") + number);
    return held;
  }
  void removeClient(const char* number) {
    for (const std::string& table : clientTables())
      exec("delete from `" + table + "` where Mandant_Id=" + number);
    exec(std::string("delete from mandant where MANDANTEN_NR=") + number);
    exec(std::string("delete from `system` where TYPE in ('MandantUpdate_") + number +
         "', 'MandantKonten_" + number + "')");
  }
  // What the information windows told since the mark: their traced
  // titles, headings and texts.
  std::vector<std::string> windowsShown() const {
    std::vector<std::string> shown;
    const std::string trace = traced();
    for (std::size_t at = trace.find(kWindow); at != std::string::npos;
         at = trace.find(kWindow, at + 1))
      shown.push_back(trace.substr(at + std::strlen(kWindow),
                                   trace.find("]\n", at) - at - std::strlen(kWindow)));
    return shown;
  }
  // Chooses client `number` as the client list does, then client 1 again.
  void chooseClient(const char* number) {
    qm_ReloadMandantData(shell_, nullptr, number);
    qmSQL_UpdateTableValues(shell_);
    qm_ReloadMandantData(shell_, nullptr, "1");
  }

  // The statements of a set-up, by kind: the text with its values put
  // aside, after the table the last lock named (a commit of one table's
  // rows is not the commit of another's).
  struct Kinds {
    std::string table;
    std::string of(const std::string& statement) {
      static const std::string kLock = "lock tables `";
      if (statement.rfind(kLock, 0) == 0)
        table = statement.substr(kLock.size(), statement.find('`', kLock.size()) - kLock.size());
      return table + ": " + withoutValues(statement);
    }
    static std::string withoutValues(const std::string& statement) {
      std::string kind;
      for (std::size_t i = 0; i < statement.size(); ++i) {
        const char c = statement[i];
        if (c == '\'' || c == '"') {
          for (++i; i < statement.size() && statement[i] != c; ++i)
            if (statement[i] == '\\') ++i;
          kind += '?';
        } else if (std::isdigit(static_cast<unsigned char>(c)) &&
                   (kind.empty() || (!std::isalnum(static_cast<unsigned char>(kind.back())) &&
                                     kind.back() != '_'))) {
          while (i + 1 < statement.size() &&
                 (std::isdigit(static_cast<unsigned char>(statement[i + 1])) ||
                  statement[i + 1] == '.'))
            ++i;
          kind += '?';
        } else {
          kind += c;
        }
      }
      return kind;
    }
  };

  // Client 3 set up while the server answers throughout: the statements
  // it sent and what it holds. Removed again.
  void setUpWholeClient() {
    ASSERT_EQ(one("select count(*) from land where Mandant_Id=1"), "3") << "the short list";
    talvo_test::recordStatements();
    ASSERT_TRUE(createClient("DREI", kSkrKmu)) << unused_;
    statements_ = talvo_test::recordedStatements();
    whole_ = clientRows("3");
    ASSERT_EQ(whole_.at("anrede"), "8");
    ASSERT_EQ(whole_.at("land with accounts"), "3");
    removeClient("3");
  }
  // The tables a message names as not stored.
  static std::vector<std::string> tablesNamed(const std::string& message) {
    std::vector<std::string> tables;
    for (const char* head : {"Datenbanktabellen ", "Datenbanktabelle "}) {
      const std::size_t start = message.find(head);
      if (start == std::string::npos) continue;
      const std::size_t from = start + std::strlen(head);
      std::stringstream list(message.substr(from, message.find(" wurden", from) - from));
      for (std::string table; std::getline(list, table, ',');)
        tables.push_back(table.substr(table.find_first_not_of(' ')));
      break;
    }
    return tables;
  }
  // After a set-up that met the server: client 3 is stored with its
  // default rows, or the one message of the loss names what it lacks and
  // names nothing it holds; choosing it later fills in the rest. Where the
  // client's own row was lost, nothing of it is stored. No window waited,
  // none spoke of another client, client 1 stays current.
  void expectStoredOrTold() {
    EXPECT_EQ(unused_, "answer 0") << "a window waited";
    EXPECT_STREQ(qm_gMandS(), "1");
    EXPECT_STREQ(qm_MandantValue("KONTENRAHMEN"), "SKR_03") << "db holds client 1's row";
    const std::vector<std::string> told = windowsShown();
    ASSERT_LE(told.size(), 1u) << ::testing::PrintToString(told);
    const std::string message = told.empty() ? "" : told.front();
    EXPECT_TRUE(told.empty() || message.rfind(kLoss, 0) == 0) << message;
    EXPECT_EQ(message.find("Mandant"), std::string::npos) << message;

    const std::map<std::string, std::string> held = clientRows("3");
    if (one("select count(*) from mandant where MANDANTEN_NR=3") == "0") {
      EXPECT_EQ(held, (std::map<std::string, std::string>{{"land with accounts", "0"}}));
      EXPECT_EQ(told.size(), 1u) << "the lost client was not told";
      return;
    }
    EXPECT_EQ(told.empty(), held == whole_) << message;
    const std::vector<std::string> named = tablesNamed(message);
    const bool countriesTold =
        message.find("Die Landeskonten wurden nicht definiert.") != std::string::npos;
    for (const auto& [table, rows] : whole_) {
      const bool whole = held.count(table) != 0 && held.at(table) == rows;
      const bool isNamed = std::find(named.begin(), named.end(), upperCased(table)) != named.end();
      const bool country = table == "land with accounts" || table == "adressen";
      if (isNamed) {
        EXPECT_FALSE(whole) << table << " is stored whole, yet named: " << message;
      }
      if (!whole) {
        EXPECT_TRUE(isNamed || (country && countriesTold))
            << table << ": " << (held.count(table) != 0 ? held.at(table) : "0") << " of " << rows
            << " rows, not told: " << message;
      }
    }
    if (held == whole_) return;
    ASSERT_EQ(connect_MySql(), 1);
    markTrace();
    qm_QueueAnswer(0);  // for windows that would wait
    qm_QueueAnswer(0);
    chooseClient("3");
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "answer 0, answer 0") << "a window waited";
    EXPECT_EQ(clientRows("3"), whole_) << "choosing the client filled in the rest";
    EXPECT_EQ(windowsShown(), std::vector<std::string>{});
  }

  static constexpr char kWindow[] = "qmVw_DisplayXmStringInformation: ";
  static constexpr char kLoss[] = "Datenbank: Die Verbindung zur Datenbank ist unterbrochen.: ";
  talvo_test::PrivateServer server_;
  std::vector<std::string> statements_;
  std::map<std::string, std::string> whole_;
};

// The server restarted (back at once) before the first statement of each
// kind the set-up of a new client sends: for the tables that only take
// default rows, those of the first, a middle and the last set of each part
// (the other sets go the same road). Whatever the statement, the client
// is stored with its default rows or is told so once: the one message of
// the loss names the tables whose rows were not stored (and the country
// accounts that were not defined); it says nothing of another client, the
// current client stays client 1, and choosing the new client later fills
// in what is missing. Where the loss met the insert of the client, nothing
// of it is stored.
TEST_F(ClientSetUpOnOwnServer, EachStatementMetByARestartIsToldOrStored) {
  ASSERT_NO_FATAL_FAILURE(setUpWholeClient());
  static const std::set<std::string> kDefaultsOnly = {
      "kg276", "adressentyp", "anrede", "bauabschnitt", "bauort", "bauvorhaben", "wohnung",
      "etage", "raum", "aufmassfunc", "bauzstatus", "behoerde", "buchungsart", "gruppe",
      "kostenstelle", "kurztext", "orderterms", "ordertyp", "postyp", "arttyp", "stundenauf",
      "zp_prozente", "systemtext", "textfakt", "layer", "layerdtl", "avarolle", "waehrung",
      "landdtl", "blz", "steuer", "varvorg", "afagruppe", "versand"};
  static const std::set<std::string> kTaken = {"kg276", "ordertyp", "blz", "steuer", "versand"};
  std::vector<std::string> steps;
  {
    std::set<std::string> seen;
    Kinds kinds;
    for (const std::string& statement : statements_) {
      const std::string kind = kinds.of(statement);
      if (!seen.insert(kind).second) continue;
      if (kDefaultsOnly.count(kinds.table) != 0 && kTaken.count(kinds.table) == 0) continue;
      steps.push_back(kind);
    }
  }
  ASSERT_GT(steps.size(), 20u) << ::testing::PrintToString(steps);

  for (const std::string& step : steps) {
    SCOPED_TRACE("restarted before " + step);
    ASSERT_EQ(connect_MySql(), 1);
    markTrace();
    {
      Kinds kinds;
      talvo_test::BeforeStatement restart(
          [&](const std::string& statement) { return kinds.of(statement) == step; }, 1,
          [&] { ASSERT_TRUE(restartOwnServer()); });
      createClient("DREI", kSkrKmu);
      ASSERT_TRUE(restart.ran()) << "the statement was not sent";
    }
    expectStoredOrTold();
    removeClient("3");
  }
}

// The server killed before the first default row, before the chart's tax
// codes, before the country accounts, before the second country's cheque
// creditor, and started again only after the save: the client is stored, the rows before the
// kill too; the one message names every table whose rows were not stored
// and the country accounts, nothing of client 1 ("Der Mandant 1 ist nicht
// angelegt."). Chosen later, the client gets what is missing.
TEST_F(ClientSetUpOnOwnServer, AServerThatStaysAwayIsToldOnceAndTheChoiceCompletesTheClient) {
  ASSERT_NO_FATAL_FAILURE(setUpWholeClient());
  const struct {
    const char* before;
    int nth;
    const char* named;  // the first and the last table named
  } kCases[] = {
      {"insert into `kg276`", 1, "KG276, … VERSAND"},
      {"insert into `steuer`", 1, "STEUER, … VERSAND"},
      {"select * from land", 1, ""},
      // The second country's cheque creditor: the first one has its own.
      {"insert into `adressen` (`MANDANT_ID`", 2, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string("killed before ") + c.before + " #" + std::to_string(c.nth));
    ASSERT_EQ(connect_MySql(), 1);
    markTrace();
    {
      talvo_test::BeforeStatement kill(c.before, c.nth, [&] { server_.kill(); });
      createClient("DREI", kSkrKmu);
      ASSERT_TRUE(kill.ran()) << "the statement was not sent";
    }
    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(one("select count(*) from mandant where MANDANTEN_NR=3"), "1");
    const std::vector<std::string> told = windowsShown();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    const std::vector<std::string> named = tablesNamed(told.front());
    EXPECT_EQ(named.empty() ? "" : named.front() + ", … " + named.back(), c.named)
        << told.front();
    EXPECT_NE(told.front().find("Die Landeskonten wurden nicht definiert."), std::string::npos)
        << told.front();
    expectStoredOrTold();
    removeClient("3");
  }
}

// The refusal of a taken name once more on a server whose messages are
// German.
TALVO_ALSO_ON_GERMAN_SERVER(ClientForm,
                            ANameAnotherClerkStoresDuringTheSaveIsToldInGermanAndNothingIsStored);

}  // namespace
}  // namespace office_test::client_form_test
