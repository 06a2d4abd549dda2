// The forms of building projects, sites and authorities on the test
// display and server, rows of the same numbers for clients 1 and 2: a
// project shows its client, site and authority blocks, a site chosen from
// its list is stored in the project, a site's country and its texts are
// stored as typed, number fields take no typing and numbers come on save.
#include "tender_screen.h"

#include "talvo_program.h"

#include "qm_navigation.h"
#include "qm_windows.h"

#include <X11/keysym.h>
#include <Xm/TextF.h>

#include <string>
#include <vector>

namespace project_forms_test {
namespace {

using Strings = std::vector<std::string>;

// Fixture that seeds addresses, sites, authorities and projects for two clients, opens the project
// form and reads its three blocks by fixed field numbers. The tests drive the forms through the
// inherited choose and save, then compare the shown texts and the stored rows. Both clients use
// the same row numbers and the search term MEIER, so a lookup or save that left out the client
// would show texts such as "Meier of B" or touch client 2's rows.
class ProjectForms : public office_test::TenderScreenTest {
 protected:
  void SetUp() override {
    TenderScreenTest::SetUp();
    exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, TITEL, NAME, "
         "KONTAKTPERSON, STRASSE, LAND, PLZ, ORT, TYP) values "
         "(1, 10001, 'MEIER', 'Herr', 'Meier', 'Frau Meier', 'Gasse 3', 'D', '50667', 'Köln', "
         "'1'), (2, 10001, 'MEIER', 'Frau', 'Meier of B', '-', '-', 'CH', '8000', 'Bern', '1')");
    exec("insert into bauort (Mandant_Id, NUMMER, LAND, PLZ, ORT, STRASSE, TELEFON, TELEFAX) "
         "values (1, 1, 'D', '10115', 'Berlin', 'Hauptstr. 1', '', ''), "
         "(1, 2, 'A', '1010', 'Wien', 'Ring 2', '', ''), "
         "(2, 1, 'CH', '8001', 'Zürich', 'of B', '', ''), "
         "(2, 2, 'CH', '8002', 'Basel', 'of B', '', '')");
    exec("insert into behoerde (Mandant_Id, NUMMER, BEHOERDE, APARTNER, TEL, FAX, L, PLZ, ORT) "
         "values (1, 1, 'Bauamt', 'Herr Amt', '0221-1', '0221-2', 'D', '50667', 'Köln'), "
         "(2, 1, 'Amt of B', '-', '-', '-', 'CH', '8000', 'Bern')");
    // Project 2 of client 1 points to site 99, which is not among the seeded sites, to cover a
    // reference without a row.
    exec("insert into bauvorhaben (Mandant_Id, NUMMER, NAME, BAUBEGINN, BAUHERR, BAUORT, "
         "BEHOERDE) values (1, 1, 'Haus', '2026-03-01', 'MEIER', 1, 1), "
         "(1, 2, 'Ohne Ort', '2026-04-01', 'MEIER', 99, 1), "
         "(2, 1, 'Haus of B', '2026-05-01', 'MEIER', 2, 1)");
  }
  // Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value. A
  // null shell gives a null view, so callers must check the result before using it.
  ViewRecord* project() {
    Widget shell = View_Bauvorhaben(shell_, nullptr, nullptr);
    EXPECT_NE(shell, nullptr);
    EXPECT_TRUE(shown(shell)) << "\"Bauvorhaben\" was not shown";
    return viewOf(shell);
  }
  // The blocks' fields: client, site, authority.
  static Strings clientBlock(ViewRecord* form) {
    // In order: search term, account number, title, name, contact, street, country, postcode,
    // town. The order must match the expected lists in the test.
    return shownTexts(form, {4, 5, 6, 7, 8, 9, 10, 11, 12});
  }
  // Number, country, postcode, place, street; field 16 is therefore the place that the clear check
  // reads by itself.
  static Strings siteBlock(ViewRecord* form) { return shownTexts(form, {13, 14, 15, 16, 17}); }
  static Strings authorityBlock(ViewRecord* form) {
    return shownTexts(form, {18, 19, 20, 21, 22, 23, 24, 25});
  }
};

TEST_F(ProjectForms, AProjectShowsItsBlocksAndStoresTheChosenSite) {
  ViewRecord* form = project();
  ASSERT_NE(form, nullptr);
  // The index is an exclusive bound: fields run from 0 to 25, and the authority block ends at 25.
  // A field added to the form would shift the fixed numbers used here, so the test stops at once.
  ASSERT_EQ(form->lastFieldIndex, 26);
  // Taken before any project is chosen, so that comparing it after the loop covers both choices.
  const int windows = qmVw_LastInformationWindowCall().calls;

  const struct {
    const char* project;
    Strings site;
  } kProjects[] = {
      {"1", {"1", "D", "10115", "Berlin", "Hauptstr. 1"}},
      {"2", {"99", "", "", "", ""}},  // BAUORT names no site: the stored number
  };
  // The order matters: project 2 comes after project 1, so its four empty site texts also show
  // that Berlin and its street were removed and not left over.
  for (const auto& p : kProjects) {
    SCOPED_TRACE(p.project);
    choose(form, 0, "bauvorhaben_sl", p.project);
    EXPECT_EQ(siteBlock(form), p.site);
    EXPECT_EQ(clientBlock(form), (Strings{"MEIER", "10001", "Herr", "Meier", "Frau Meier",
                                          "Gasse 3", "D", "50667", "Köln"}))
        << "client 1's address";
    EXPECT_EQ(authorityBlock(form),
              (Strings{"1", "Bauamt", "Herr Amt", "0221-1", "0221-2", "D", "50667", "Köln"}));
  }
  EXPECT_EQ(qmVw_LastInformationWindowCall().calls, windows) << "no error for a missing site";

  // The loop ended on project 2; project 1 has to be current again so that the site chosen next is
  // saved into it.
  choose(form, 0, "bauvorhaben_sl", "1");
  choose(form, 13, "bauort_sl", "2");
  EXPECT_EQ(siteBlock(form), (Strings{"2", "A", "1010", "Wien", "Ring 2"}));
  save(form);
  // Only project 1 of client 1 changes, from site 1 to 2. Project 2 keeps 99, so the missing site
  // is not overwritten.
  EXPECT_EQ(one("select group_concat(concat(Mandant_Id, ':', NUMMER, '=', BAUORT) order by "
                "Mandant_Id, NUMMER) from bauvorhaben"),
            "1:1=2,1:2=99,2:1=2");

  // Shown again after a clear: the stored site with its row.
  ClearView_CB(form->shell, form, nullptr);
  // Without an empty form first, the texts compared below could be left from the choice before the
  // save and would not show that the row was read back.
  EXPECT_EQ(shownText(form, 16), "") << "the site's place after a clear";
  choose(form, 0, "bauvorhaben_sl", "1");
  EXPECT_EQ(siteBlock(form), (Strings{"2", "A", "1010", "Wien", "Ring 2"}));

  // F9 on the site and the authority: their forms on the named rows.
  const struct {
    short field;
    short shownField;
    // Site 2 is the one saved above, hence Wien; the authority is still number 1. Field 1 is the
    // place in the site form and the authority's name in the other.
    const char* shown;
  } kZooms[] = {{13, 1, "Wien"}, {18, 1, "Bauamt"}};
  for (const auto& z : kZooms) {
    SCOPED_TRACE(z.field);
    // The zoom parameter is noted for the field's widget first, and ZoomView_CB is called only
    // when that succeeded.
    ASSERT_TRUE(_NotiereZoomParameter(form->fields[z.field]->widget, form, nullptr));
    ZoomView_CB(form->fields[z.field]->widget, form, nullptr);
    ViewRecord* zoomed = nullptr;
    // The opened form is recognised by its calling view and by being viewable, since ZoomView_CB's
    // result is not used here. The scan keeps the last match.
    for (ViewRecord* view : CBP)
      if (view != nullptr && view != form && view->callingView == form && view->shell != nullptr &&
          talvo_test::isViewable(view->shell))
        zoomed = view;
    ASSERT_NE(zoomed, nullptr) << "no form was opened";
    EXPECT_EQ(shownText(zoomed, z.shownField), z.shown);
    // Hides the form before the next pass; otherwise two viewable forms could name the project as
    // their caller and the scan might pick the wrong one.
    XtUnmapWidget(zoomed->shell);
    talvo_test::settle(shell_);
  }

  // Opened again: the same window.
  EXPECT_EQ(View_Bauvorhaben(shell_, nullptr, nullptr), form->shell);
  EXPECT_EQ(viewOf(form->shell), form);
}

TEST_F(ProjectForms, NumbersComeOnSavePerClientAndTakeNoTyping) {
  const struct {
    office::FormEntry open;
    const char* tag;
    const char* table;
    short number, text;  // the number field and a text field to type into
    // The new number follows client 1's seeded rows: projects and sites have 1 and 2, so 3 comes
    // next; the authorities have only 1, so 2.
    const char* stored;  // the new row's number and text
  } kForms[] = {
      {View_Bauvorhaben, "View_Bauvorhaben", "bauvorhaben", 0, 1, "3|Neu"},
      {View_Bauort, "View_Bauort", "bauort", 0, 1, "3|Neu"},
      {View_Behoerden, "View_Behoerden", "behoerde", 0, 1, "2|Neu"},
  };
  for (const auto& f : kForms) {
    SCOPED_TRACE(f.tag);
    Widget shell = f.open(shell_, nullptr, nullptr);
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(shown(shell));
    ViewRecord* form = viewOf(shell);
    ASSERT_NE(form, nullptr);
    Widget number = form->fields[f.number]->widget;
    // Compared with what the field showed before, not with a fixed text, so the check holds
    // whatever an unsaved form displays there. Input is tried both as a key event and as inserted
    // text.
    const std::string before = shownText(form, f.number);
    XmProcessTraversal(number, XmTRAVERSE_CURRENT);
    talvo_test::sendKeyEvent(number, XK_5);
    talvo_test::insertText(number, "7");
    talvo_test::settle(shell_);
    EXPECT_EQ(shownText(form, f.number), before) << "the number field took input";
    // Empties the field first, so that a preset text cannot mix with "Neu", which the query below
    // searches for exactly.
    XmTextFieldSetString(form->fields[f.text]->widget, const_cast<char*>(""));
    ASSERT_EQ(talvo_test::insertText(form->fields[f.text]->widget, "Neu"), "Neu");
    save(form);
    const std::string name = std::string(f.table) == "bauvorhaben" ? "NAME"
                             : std::string(f.table) == "bauort" ? "ORT"
                                                                 : "BEHOERDE";
    EXPECT_EQ(one("select concat(NUMMER, '|', " + name + ") from " + f.table +
                  " where Mandant_Id=1 and " + name + "='Neu'"),
              f.stored);
    // Client 2 was seeded with two sites but one project and one authority.
    EXPECT_EQ(one("select count(*) from " + std::string(f.table) + " where Mandant_Id=2"),
              std::string(f.table) == "bauort" ? "2" : "1")
        << "client 2's rows stay";
  }
}

TEST_F(ProjectForms, ASitesCountryIsStoredInCapitalsAndItsTextsByteForByte) {
  // With replace, a row already there under the same key is no error.
  exec("replace into land (Mandant_Id, KUERZEL, NAME) values (1, 'D', 'Deutschland')");
  Widget shell = View_Bauort(shell_, nullptr, nullptr);
  ASSERT_NE(shell, nullptr);
  ASSERT_TRUE(shown(shell));
  ViewRecord* form = viewOf(shell);
  const std::string place = "O'Hare \"Nord\" \\ 50%";
  talvo_test::insertText(form->fields[1]->widget, place.c_str());
  EXPECT_EQ(shownText(form, 2), "D") << "the column's default";
  // The default D has to go first; otherwise the D expected below could be the default and not the
  // typed "d" turned into a capital.
  XmTextFieldSetString(form->fields[2]->widget, const_cast<char*>(""));
  talvo_test::insertText(form->fields[2]->widget, "d");
  EXPECT_EQ(shownText(form, 2), "D");
  // The postcode is put in capitals as well; digit and hyphen stay as typed.
  talvo_test::insertText(form->fields[3]->widget, "x-1");
  EXPECT_EQ(shownText(form, 3), "X-1");
  save(form);
  EXPECT_EQ(talvo_test::rows(admin_, "select NUMMER, ORT, LAND, PLZ from bauort where "
                                     "Mandant_Id=1 and NUMMER=3"),
            Strings{"3|" + place + "|D|X-1"});

  // Cleared so that the texts checked next come from the stored row, which shows that the special
  // characters also survive being read back.
  ClearView_CB(form->shell, form, nullptr);
  EXPECT_EQ(shownText(form, 1), "");
  choose(form, 0, "bauort_sl", "3");
  EXPECT_EQ(shownText(form, 1), place);
  EXPECT_EQ(shownText(form, 2), "D");
}

}  // namespace
}  // namespace project_forms_test
