// The super-group form with its group grid and delete, the payment terms
// and the places, on clients 1 and 2 holding rows of equal keys; the place
// form also as a new user types into it.
#include "master_forms.h"

#include "office_forms.h"
#include "talvo_program.h"

#include "qm_grid.h"

#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

namespace office_test {
namespace {

class PlaceForms : public MasterFormTest {
 protected:
  void TearDown() override {
    for (ViewRecord** view : {&office::mailerView, &office::orderTermsView, &office::orteView})
      if (*view != nullptr) qm_FreeCBMemory(view);
    MasterFormTest::TearDown();
  }
};

class MailerForm : public PlaceForms {
 protected:
  void SetUp() override {
    PlaceForms::SetUp();
    useShippedIcons();  // the row buttons of the grid "Gruppen"
    exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'A'), (1, 'B'), (1, 'C'), "
         "(1, 'D'), (2, 'A')");
    exec("insert into mailerhdr (Mandant_Id, NR, BESCHREIBUNG) values (1, 5, 'Fünf'), "
         "(1, 6, 'Sechs'), (1, 7, 'Gesperrt'), (2, 5, 'Fünf B')");
    exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 5, 'A'), (1, 5, 'B'), "
         "(1, 6, 'A'), (1, 7, 'A'), (1, 7, 'B'), (2, 5, 'A'), (2, 6, 'A')");
    exec("create trigger keep_seven before delete on mailerhdr for each row "
         "begin if old.NR = 7 then signal sqlstate '45000' set message_text = 'gesperrt'; "
         "end if; end");
    Widget shell = View_Mailer(shell_, nullptr, nullptr);
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(shown(shell)) << "the form was not shown";
    view_ = office::mailerView;
  }
  std::vector<std::string> stored() {
    return talvo_test::rows(
        admin_, "select concat_ws('|', Mandant_Id, NR, coalesce(group_concat(GRUPPE order by "
                "GRUPPE separator ','), '')) from mailerhdr left join mailerdtl using "
                "(Mandant_Id, NR) group by Mandant_Id, NR order by Mandant_Id, NR");
  }
  Widget grid() const { return view_->fields[3]->widget; }

  ViewRecord* view_ = nullptr;
};

// "Löschen" takes the super-group the form loaded, whatever its number field
// holds now, and its list with it; the list of the number typed over it
// stays.
TEST_F(MailerForm, DeletingASuperGroupRemovesItsListAfterItsRow) {
  const struct {
    const char* what;
    int shown;           // the super-group loaded; 0: the form cleared
    const char* number;  // typed over the shown number; null: nothing typed
    std::vector<int> answers;
    std::vector<std::string> left;
    bool asked;
    bool refused;  // the server refuses the super-group's delete
  } kCases[] = {
      {"Nein", 5, nullptr, {0}, {"1|5|A,B", "1|6|A", "1|7|A,B", "2|5|A"}, true, false},
      {"nothing loaded", 0, "5", {-1}, {"1|5|A,B", "1|6|A", "1|7|A,B", "2|5|A"}, false, false},
      {"refused by the server", 7, nullptr, {-1, -1}, {"1|5|A,B", "1|6|A", "1|7|A,B", "2|5|A"},
       true, true},
      {"Ja over a typed number", 5, "6", {-1}, {"1|6|A", "1|7|A,B", "2|5|A"}, true, false},
      {"Ja over an empty number", 6, "", {-1}, {"1|7|A,B", "2|5|A"}, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.shown != 0)
      show(view_, "mailerhdr", "Mandant_Id=1 and NR=" + std::to_string(c.shown));
    else
      ClearView_CB(view_->fields[0]->widget, view_, nullptr);
    if (c.number != nullptr) enter(view_, 0, c.number);
    talvo_test::recordStatements();
    markTrace();
    const int windows = messages();
    for (int answer : c.answers) qm_QueueAnswer(answer);
    EraseView_CB(view_->fields[0]->widget, view_, nullptr);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
    EXPECT_EQ(questions(), c.asked ? std::vector<std::string>{"Wollen Sie die Obergruppe löschen?"}
                                   : std::vector<std::string>{});
    EXPECT_EQ(stored(), c.left);
    EXPECT_EQ(one("select count(*) from mailerdtl d where not exists (select 1 from mailerhdr h "
                  "where h.Mandant_Id=d.Mandant_Id and h.NR=d.NR)"),
              "1")  // client 2's list of 6, set up without its row
        << "a list left without its super-group";
    bool deleteSent = false;
    for (const std::string& statement : talvo_test::recordedStatements())
      deleteSent = deleteSent || statement.find("delete") != std::string::npos;
    EXPECT_EQ(deleteSent, c.asked && c.answers.front() == -1);
    if (c.refused || !c.asked) {
      EXPECT_NE(messageSince(windows), "");
    }
  }
}

TEST_F(MailerForm, TheGridHoldsTheShownGroupsAndDropsAnEmptyRowOnSave) {
  show(view_, "mailerhdr", "Mandant_Id=1 and NR=6");
  ASSERT_EQ(qmTbl_GetNumRows(grid()), 1);
  EXPECT_STREQ(qmTbl_GetCellValue(grid(), 0, 0), "A");
  qmTbl_SetNumRows(grid(), 3);
  qmTbl_SetCellValue(grid(), 0, 0, "C");
  qmTbl_SetCellValue(grid(), 1, 0, "");
  qmTbl_SetCellValue(grid(), 2, 0, "D");
  view_->changed = 1;
  EXPECT_EQ(save(view_, {-1}), "");
  EXPECT_EQ(stored(), (std::vector<std::string>{"1|5|A,B", "1|6|C,D", "1|7|A,B", "2|5|A"}));
  EXPECT_EQ(one("select count(*) from mailerdtl where Mandant_Id=2 and NR=6"), "1");
}

// A removed group whose delete the server refuses stays stored, and the
// message names it as the grid showed it: by its group (the cell shows the
// group table's name, looked up by the list's own column) and its place,
// not by its place alone. The other removed group is deleted.
TEST_F(MailerForm, ARemovedGroupThatStaysStoredIsNamedByItsGroup) {
  exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'Größe Süd é'), (1, 'Straße Nord')");
  exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 6, 'Größe Süd é'), "
       "(1, 6, 'Straße Nord')");
  exec("create trigger keep_group before delete on mailerdtl for each row if OLD.GRUPPE = "
       "'Größe Süd é' then signal sqlstate '45000' set message_text = 'gesperrt'; end if");
  show(view_, "mailerhdr", "Mandant_Id=1 and NR=6");
  ASSERT_EQ(qmTbl_GetNumRows(grid()), 3);
  ASSERT_STREQ(qmTbl_GetCellValue(grid(), 1, 0), "Größe Süd é");
  qmTbl_DeleteRows(grid(), 1, 2);
  view_->changed = 1;
  markTrace();
  EXPECT_EQ(save(view_, {-1, 0}), "") << "the save question and the refusal took the answers";
  EXPECT_EQ(stored(),
            (std::vector<std::string>{"1|5|A,B", "1|6|A,Größe Süd é", "1|7|A,B", "2|5|A"}));
  EXPECT_EQ(talvo_test::occurrences(traced(), "Eine entfernte Zeile der Tabelle „Gruppen“ wurde "
                                              "nicht gelöscht: „Größe Süd é, 0“."),
            1u)
      << traced();
}

// A group typed into the grid is stored as the client's group table
// writes it, whole, in its own case; a name that is no group of the
// client, or one longer than the list's 20 characters, is refused with a
// message and nothing is written.
TEST_F(MailerForm, AGroupIsStoredAsTheGroupTableWritesItOrRefused) {
  exec("insert into gruppe (Mandant_Id, GRUPPE) values (1, 'Bauherren Süd'), "
       "(1, 'Bauträger Süd-Ost 20'), (1, 'Straße Nord'), "
       "(1, 'Architekturbüro Nord-West Mitte'), (2, 'Nur Zwei')");
  const struct {
    const char* what;
    const char* typed;
    const char* stored;  // the groups of super-group 6 afterwards
    const char* message;  // "" when the save goes through
  } kCases[] = {
      {"its own spelling", "Bauherren Süd", "Bauherren Süd", ""},
      {"in capitals", "BAUHERREN SÜD", "Bauherren Süd", ""},
      {"20 characters in small letters", "bauträger süd-ost 20", "Bauträger Süd-Ost 20", ""},
      {"SS for ß", "STRASSE NORD", "Straße Nord", ""},
      {"no group", "Niemand", "A",
       "Obergruppe|Die Gruppe \"Niemand\" gibt es nicht.|Wählen Sie eine vorhandene Gruppe aus "
       "der Liste der Gruppen (F4) oder legen Sie die Gruppe zuerst an."},
      {"another client's group", "Nur Zwei", "A",
       "Obergruppe|Die Gruppe \"Nur Zwei\" gibt es nicht.|Wählen Sie eine vorhandene Gruppe aus "
       "der Liste der Gruppen (F4) oder legen Sie die Gruppe zuerst an."},
      {"longer than the list holds", "architekturbüro nord-west mitte", "A",
       "Obergruppe|Speichern|Der Gruppenname \"Architekturbüro Nord-West Mitte\" ist länger "
       "als 20 Zeichen und kann keiner Obergruppe zugeordnet werden."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    exec("delete from mailerdtl where Mandant_Id=1 and NR=6");
    exec("insert into mailerdtl (Mandant_Id, NR, GRUPPE) values (1, 6, 'A')");
    show(view_, "mailerhdr", "Mandant_Id=1 and NR=6");
    ASSERT_EQ(qmTbl_GetNumRows(grid()), 1);
    qmTbl_SetCellValue(grid(), 0, 0, c.typed);
    view_->changed = 1;
    const int windows = messages();
    EXPECT_EQ(save(view_, {-1}), "") << "the question or the message took the answer";
    // The window breaks long lines: compared as one line.
    std::string message = messageSince(windows);
    std::replace(message.begin(), message.end(), '\n', ' ');
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(one("select group_concat(GRUPPE) from mailerdtl where Mandant_Id=1 and NR=6"),
              c.stored);
  }
  EXPECT_EQ(one("select count(*) from mailerdtl where Mandant_Id=2 and NR=6"), "1");
}

TEST_F(PlaceForms, PaymentTermsNumberThemselvesAndOfferTheirKinds) {
  exec("insert into orderterms (Mandant_Id, NR, NAME) values (1, 3, 'Drei'), (2, 9, 'Neun B')");
  ASSERT_NE(View_OrderTerms(shell_, nullptr, nullptr), nullptr);
  ViewRecord* view = office::orderTermsView;
  const ViewField* number = view->fields[0];
  EXPECT_EQ(number->editable, 0) << "\"Nr\" takes no input";
  std::vector<std::string> kinds;
  for (const char** entry = view->fields[2]->valueList; entry != nullptr && *entry != nullptr;
       ++entry)
    kinds.push_back(*entry);
  EXPECT_EQ(kinds, (std::vector<std::string>{"NO", "RE", "RA", "LE"}));
  enter(view, 1, "Vierzehn Tage");
  enter(view, 2, "RE");
  enter(view, 3, "14");
  EXPECT_EQ(save(view, {-1}), "");
  EXPECT_EQ(one("select concat_ws('|', NR, NAME, ART, TAGE1) from orderterms where "
                "Mandant_Id=1 and NAME like 'Vierzehn%'"),
            "4|Vierzehn Tage|RE|14");
  // The proposals outlive the form.
  qm_FreeCBMemory(&office::orderTermsView);
  ASSERT_NE(View_OrderTerms(shell_, nullptr, nullptr), nullptr);
  EXPECT_STREQ(office::orderTermsView->fields[2]->valueList[3], "LE");
}

TEST_F(PlaceForms, ATextInOrtsteilIsRefused) {
  ASSERT_NE(View_Orte(shell_, nullptr, nullptr), nullptr);
  const struct {
    const char* typed;
    const char* shown;
  } kCases[] = {{"Nord", ""}, {"12", "12"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    enter(office::orteView, 2, "");
    qm_QueueAnswer(-1);  // a refusal's message
    enter(office::orteView, 2, c.typed);
    talvo_test::takeUnusedAnswers();
    EXPECT_EQ(shownText(office::orteView, 2), c.shown);
  }
}

// The place form used as a new user would: typing through XTest, the
// country from the list of the "Land" label button, F2 and "Ja"; on a
// display of its own.
class OrteEndToEnd : public PlaceForms {
  const talvo_test::PrivateDisplay ownDisplay_;
};

TEST_F(OrteEndToEnd, ATypedPlaceWithItsChosenCountryIsStoredForItsClientOnly) {
  exec("replace into land (Mandant_Id, KUERZEL, NAME) values (1, 'D', 'Deutschland'), "
       "(1, 'A', 'Österreich'), (2, 'D', 'Deutschland B')");
  exec("insert into orte (Mandant_Id, NUMMER, LAND, PLZ, ORTSNAME, VORWAHL) values "
       "(1, 3, 'A', '1010', 'Wien', '01'), (2, 40, 'A', '99999', 'Anderswo', '0999')");
  const std::string clientTwo = one("select concat_ws('|', NUMMER, LAND, PLZ, ORTSNAME, VORWAHL) "
                                    "from orte where Mandant_Id=2");
  Widget shell = View_Orte(shell_, nullptr, nullptr);
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(shown(shell)) << "the form \"Orte\" was not shown";
  XtVaSetValues(shell, XmNx, 40, XmNy, 40, nullptr);
  talvo_test::settle(shell_);
  ViewRecord* view = office::orteView;

  const std::string name = "Sankt O'Neil \"am See\" \\ 50%";
  focusIn(shell, view->fields[1]->widget);
  type(view->fields[1]->widget, name, name);
  focusIn(shell, view->fields[4]->widget);
  type(view->fields[4]->widget, "99999", "99999");
  focusIn(shell, view->fields[6]->widget);
  type(view->fields[6]->widget, "0999", "0999");
  EXPECT_EQ(shownText(view, 1), name);
  click(view->fields[3]->selectionButton);
  ViewRecord** list = nullptr;
  for (const office::ListEntry& entry : office::officeLists())
    if (std::string(entry.tag) == "land_sl") list = entry.view;
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(talvo_test::pumpUntil(shell_, [list] { return *list != nullptr; }, 10000))
      << "the label button opened no list";
  ASSERT_TRUE(shown((*list)->shell)) << "the list \"Land\" was not shown";
  focusIn((*list)->shell, (*list)->fields[0]->widget);
  talvo_test::pressKey(shell_, XK_d);
  talvo_test::pressKey(shell_, XK_Return);
  EXPECT_TRUE(talvo_test::pumpUntil(shell_, [view] { return shownText(view, 3) == "D"; }, 10000))
      << "the chosen country did not show: " << shownText(view, 3);

  qm_QueueAnswer(-1);  // "Ja" to "Wollen Sie den Eintrag speichern?"
  focusIn(shell, view->fields[1]->widget);
  talvo_test::pressKey(shell_, XK_F2);
  EXPECT_TRUE(talvo_test::pumpUntil(
      shell_, [this] { return one("select count(*) from orte where Mandant_Id=1") == "2"; },
      10000))
      << "F2 saved no place";
  EXPECT_EQ(talvo_test::rows(admin_, "select concat_ws('|', NUMMER, LAND, PLZ, VORWAHL) from "
                                     "orte where Mandant_Id=1 and NUMMER<>3"),
            std::vector<std::string>{"4|D|99999|0999"});
  EXPECT_EQ(one("select ORTSNAME from orte where Mandant_Id=1 and NUMMER=4"), name);
  EXPECT_EQ(one("select concat_ws('|', NUMMER, LAND, PLZ, ORTSNAME, VORWAHL) from orte where "
                "Mandant_Id=2"),
            clientTwo);
  show(view, "orte", "Mandant_Id=1 and NUMMER=4");
  EXPECT_EQ(shownText(view, 3), "D");
}

}  // namespace
}  // namespace office_test
