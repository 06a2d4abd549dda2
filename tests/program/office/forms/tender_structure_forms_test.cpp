// The forms of the tender structure on the test display and server, rows
// of the same numbers for clients 1 and 2: a trade with its time factors,
// time resolution and predecessors, saved and deleted; a supplier group
// with its suppliers and trades; a title with its surcharges; sections,
// tender packages and macros saved for the current client.
#include "tender_screen.h"

#include "talvo_program.h"

#include "qm_containers.h"
#include "qm_grid.h"

#include <Xm/TextF.h>

#include <string>
#include <vector>

namespace tender_structure_forms_test {
namespace {

using Strings = std::vector<std::string>;

// Fixture for the trade, supplier group, title, section, package and macro forms. It seeds time
// resolutions and trades for two clients, and its helpers open a form, type into fields, append
// grid rows and read a grid back as text. The tests go through a form and then query the tables
// for both clients, because a save or deletion must leave client 2's rows of the same number
// alone.
class TenderStructureForms : public office_test::TenderScreenTest {
 protected:
  void SetUp() override {
    TenderScreenTest::SetUp();
    for (const char* client : {"1", "2"})
      exec(std::string("insert into stundenauf (Mandant_Id, ID, NAME) values (") + client +
           ", 'ST', 'Stundenauflösung'), (" + client + ", 'TA', 'Tageauflösung'), (" + client +
           ", 'WO', 'Wochenauflösung')");
    // Trade 7 exists only for client 2, so client 1 can create its own 7 in the test beside it.
    exec("insert into gewerke (Mandant_Id, LAYERNR, LAYERNAME) values (1, 1, 'Erdarbeiten'), "
         "(1, 2, 'Maurer'), (1, 3, 'Zimmerer'), (2, 1, 'Erde of B'), (2, 2, 'Maurer of B'), "
         "(2, 7, 'Dach of B')");
    // Client 2's predecessors of trade 7 must outlast client 1's saving and deleting of a trade
    // with the same number.
    exec("insert into gewerkdtl (Mandant_Id, LAYERNR, GEWERK, OFFSET_FLOAT, OFFSET_FIX) values "
         "(2, 7, 1, 0, 0), (2, 7, 2, 0, 0)");
  }
  // The result is null when no view belongs to the shell, so the tests assert on it before using
  // fields.
  ViewRecord* open(office::FormEntry entry) {
    Widget shell = entry(shell_, nullptr, nullptr);
    EXPECT_NE(shell, nullptr);
    EXPECT_TRUE(shown(shell)) << "the form was not shown";
    return viewOf(shell);
  }
  // Empties the field before inserting, so a default such as a preset number is replaced and not
  // extended.
  static void type(ViewRecord* form, short field, const char* text) {
    Widget widget = form->fields[field]->widget;
    XmTextFieldSetString(widget, const_cast<char*>(""));
    talvo_test::insertText(widget, text);
  }
  // Rows appended through the grid's row button with the cursor on the
  // last row, their cells typed.
  void appendRows(ViewField* grid, const std::vector<Strings>& rows) {
    for (const Strings& cells : rows) {
      // An empty grid gives last = -1 and has no row to put the cursor on, so the button is
      // pressed straight away.
      if (const int last = qmTbl_GetNumRows(grid->widget) - 1; last >= 0)
        qmTbl_EditCell(grid->widget, last, 0);
      press(grid->rowButtons[0]);
      // Counted again after the press, because the new row is now the last one: with two rows
      // before, the cells go into row 2.
      const int row = qmTbl_GetNumRows(grid->widget) - 1;
      for (std::size_t column = 0; column < cells.size(); ++column) {
        if (cells[column].empty()) continue;  // left as the new row shows it
        qmTbl_EditCell(grid->widget, row, static_cast<int>(column));
        qmTbl_SetCellValue(grid->widget, row, static_cast<int>(column), cells[column].c_str());
      }
    }
    talvo_test::settle(shell_);
  }
  // The form's grid of the table.
  static ViewField* gridOf(ViewRecord* form, const char* table) {
    // Grids are told apart by the number of their table, since a form can hold several, as the
    // supplier group does with lieflist and liefgewe. lastFieldIndex is exclusive.
    for (int i = 0; i < form->lastFieldIndex; ++i)
      if (form->fields[i]->wtyp == WTYP_TABLE && form->fields[i]->gridTable == dbnr_noinfo(table))
        return form->fields[i];
    ADD_FAILURE() << "no grid of " << table;
    // The failure is already recorded; returning the first field instead of null lets callers that
    // use the result directly go on without a null access.
    return form->fields[0];
  }
  // Joins the first `columns` cells of a row with bars: trade 1 with two columns reads
  // "1|Erdarbeiten".
  static Strings gridRows(ViewField* grid, int columns) {
    Strings rows;
    for (int row = 0; row < qmTbl_GetNumRows(grid->widget); ++row) {
      std::string line;
      for (int column = 0; column < columns; ++column)
        line += (column > 0 ? "|" : "") + std::string(qmTbl_GetCellValue(grid->widget, row, column));
      rows.push_back(line);
    }
    return rows;
  }
};

TEST_F(TenderStructureForms, ATradeKeepsItsTimeFactorsResolutionAndPredecessors) {
  ViewRecord* form = open(View_Gewerke);
  ASSERT_NE(form, nullptr);
  ViewField* grid = gridOf(form, "gewerkdtl");

  // Only number and name are typed. The wage, hours, persons, days and the resolution TA in the
  // stored row come from defaults.
  type(form, 0, "7");
  type(form, 1, "Dach");
  save(form);
  EXPECT_EQ(one("select concat_ws('|', LAYERNAME, D_STUNDENLOHN, D_STUNDENPROTAG, D_ANZAHL_PERS, "
                "TAGE_DIEWOCHE, TAGE_SEGMENT) from gewerke where Mandant_Id=1 and LAYERNR=7"),
            "Dach|25.00|7.5|2|5|TA");

  choose(form, 0, "gewerke_sl", "7");
  // The table holds the short ID, here TA, while the field shows the name belonging to it in
  // stundenauf.
  EXPECT_EQ(shownText(form, 8), "Tageauflösung");
  // The cells are predecessor, its name, OFFSET_FLOAT and OFFSET_FIX. The first row becomes 2 with
  // 10.00 and 1.00, the second has offsets but no predecessor, and the third has only predecessor
  // 1 and is stored with zero offsets.
  appendRows(grid, {{"2", "", "10", "1"}, {"", "", "20", "2"}, {"1", "", "", ""}});
  save(form);
  EXPECT_EQ(talvo_test::rows(admin_, "select Mandant_Id, GEWERK, OFFSET_FLOAT, OFFSET_FIX from "
                                     "gewerkdtl where LAYERNR=7 order by Mandant_Id, GEWERK"),
            (Strings{"1|1|0.00|0.00", "1|2|10.00|1.00", "2|1|0.00|0.00", "2|2|0.00|0.00"}))
      << "the row without a predecessor is dropped";

  // The grid must be empty before the trade is chosen again, so that the rows compared below are
  // known to come from the table.
  ClearView_CB(form->shell, form, nullptr);
  EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 0);
  choose(form, 0, "gewerke_sl", "7");
  // Predecessor 2 was entered before 1, yet the rows come back by trade number.
  EXPECT_EQ(gridRows(grid, 2), (Strings{"1|Erdarbeiten", "2|Maurer"}))
      << "each predecessor with its name";

  // The list is searched by its first cell, WO, but the field then shows the name. Without the
  // last argument choose would wait for "WO" and fail.
  choose(form, 8, "stundenaufloesung_sl", "WO", "Wochenauflösung");
  save(form);
  EXPECT_EQ(one("select TAGE_SEGMENT from gewerke where Mandant_Id=1 and LAYERNR=7"), "WO");

  choose(form, 0, "gewerke_sl", "7");
  EXPECT_EQ(shownText(form, 8), "Wochenauflösung");
  // The answer is queued before the callback, which asks the question while it runs. An empty
  // takeUnusedAnswers afterwards proves that the question was really asked.
  qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag löschen?"
  EraseView_CB(form->shell, form, nullptr);
  talvo_test::settle(shell_);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  EXPECT_EQ(one("select count(*) from gewerke where Mandant_Id=1 and LAYERNR=7"), "0");
  EXPECT_EQ(talvo_test::rows(admin_, "select concat(Mandant_Id, ':', GEWERK) from gewerkdtl "
                                     "where LAYERNR=7 order by Mandant_Id, GEWERK"),
            (Strings{"2:1", "2:2"}))
      << "the trade's predecessors go, client 2's stay";
}

TEST_F(TenderStructureForms, ASupplierGroupShowsItsSuppliersAndTradesAndTakesThemAlong) {
  exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, NAME, TYP) values "
       "(1, 70001, 'ALPHA', 'Alpha GmbH', '2'), (1, 70002, 'BETA', 'Beta KG', '2'), "
       "(1, 70003, 'ZETA', 'Zeta AG', '2'), (2, 70009, 'ALPHA', 'Alpha of B', '2')");
  exec("insert into liefgrup (Mandant_Id, GRUPPE, NAME) values (1, 1, 'Rohbau'), "
       "(1, 2, 'Ausbau'), (2, 1, 'Rohbau of B')");
  // ZETA is inserted before ALPHA so that the expected order shows sorting and not insertion
  // order; liefgewe below does the same with trades 2 and 1. BETA belongs to group 2 only, until
  // the test adds it to group 1.
  exec("insert into lieflist (Mandant_Id, GRUPPE, LIEFERANT) values (1, 1, 'ZETA'), "
       "(1, 1, 'ALPHA'), (1, 2, 'BETA'), (2, 1, 'ALPHA'), (2, 1, 'GAMMA')");
  exec("insert into liefgewe (Mandant_Id, GRUPPE, GEWERK) values (1, 1, 2), (1, 1, 1), "
       "(1, 2, 3), (2, 1, 3)");
  ViewRecord* form = open(View_Lieferantengruppen);
  ASSERT_NE(form, nullptr);
  ViewField* suppliers = gridOf(form, "lieflist");
  ViewField* trades = gridOf(form, "liefgewe");
  choose(form, 0, "liefgrup_sl", "1");
  // ALPHA is an address of both clients: account 70001 is client 1's, and 70009 would mean the
  // lookup ignored the client.
  EXPECT_EQ(gridRows(suppliers, 3), (Strings{"ALPHA|70001|Alpha GmbH", "ZETA|70003|Zeta AG"}))
      << "the group's suppliers by search term, with client 1's account and name";
  EXPECT_EQ(gridRows(trades, 2), (Strings{"1|Erdarbeiten", "2|Maurer"}));

  // Only the first column is filled; the second new row stays empty.
  appendRows(suppliers, {{"BETA"}, {""}});
  save(form);
  EXPECT_EQ(one("select group_concat(LIEFERANT order by LIEFERANT) from lieflist where "
                "Mandant_Id=1 and GRUPPE=1"),
            "ALPHA,BETA,ZETA")
      << "the row without a supplier is dropped";

  choose(form, 0, "liefgrup_sl", "1");
  qm_QueueAnswer(-1);  // "Wollen Sie den Eintrag löschen?"
  EraseView_CB(form->shell, form, nullptr);
  talvo_test::settle(shell_);
  EXPECT_EQ(talvo_test::takeUnusedAnswers(), "");
  // What must remain after the deletion. In lieflist the group's ALPHA, BETA and ZETA are gone,
  // but BETA stays under group 2 of client 1, and client 2's group 1 keeps both suppliers.
  const struct {
    const char* table;
    const char* rows;
  } kLeft[] = {
      {"liefgrup", "1:2,2:1"},
      {"lieflist", "1:2:BETA,2:1:ALPHA,2:1:GAMMA"},
      {"liefgewe", "1:2:3,2:1:3"},
  };
  for (const auto& left : kLeft) {
    SCOPED_TRACE(left.table);
    const std::string table = left.table;
    // The detail tables add a third part to client and group, such as 1:2:BETA. The same
    // expression is used for sorting, which makes the joined text predictable.
    const std::string detail = table == "liefgrup"   ? ""
                               : table == "lieflist" ? ", ':', LIEFERANT"
                                                     : ", ':', GEWERK";
    EXPECT_EQ(one("select group_concat(concat(Mandant_Id, ':', GRUPPE" + detail +
                  ") order by concat(Mandant_Id, ':', GRUPPE" + detail + ")) from " + table),
              left.rows);
  }
}

TEST_F(TenderStructureForms, ATitleOfAChosenTradeTakesTheSurchargeDefaults) {
  ViewRecord* form = open(View_Titel);
  ASSERT_NE(form, nullptr);
  // Choosing trade 2 also fills in its name; the title's own number and name are then typed beside
  // it.
  choose(form, 0, "gewerke_sl", "2");
  EXPECT_EQ(shownText(form, 1), "Maurer");
  type(form, 2, "3");
  type(form, 3, "Putz");
  save(form);
  // There is no where clause, so the check also fails if a second title was written, for client 2
  // for example. The six surcharges were never typed and rise from 10.00 to 22.50 in steps of
  // 2.50.
  EXPECT_EQ(talvo_test::rows(admin_, "select Mandant_Id, LAYERNR, NR, NAME, VK1_AUFSCHLAG, "
                                     "VK2_AUFSCHLAG, VK3_AUFSCHLAG, VK4_AUFSCHLAG, VK5_AUFSCHLAG, "
                                     "VK6_AUFSCHLAG from titel"),
            (Strings{"1|2|3|Putz|10.00|12.50|15.00|17.50|20.00|22.50"}));
}

TEST_F(TenderStructureForms, SectionsPackagesAndMacrosAreSavedForTheClient) {
  const struct {
    office::FormEntry open;
    const char* table;
    // True for the forms with a LANGTEXT column, edited in field 2; it also decides whether the
    // resizing part runs.
    bool longText;
  } kForms[] = {
      {View_Bauabschnitt, "bauabschnitt", false},
      {View_Lose, "lose", true},
      {View_Makro, "makro", true},
  };
  for (const auto& f : kForms) {
    SCOPED_TRACE(f.table);
    // Client 2 already has number 4 when client 1 saves its own 4, so the save has to add a row
    // and not change this one.
    exec(std::string("insert into ") + f.table + " (Mandant_Id, NR, NAME) values (2, 4, 'of B')");
    ViewRecord* form = open(f.open);
    ASSERT_NE(form, nullptr);
    type(form, 0, "4");
    type(form, 1, "Süd \"Nord\" 'West'");
    if (f.longText) talvo_test::insertText(form->fields[2]->widget, "Zeile 1\nZeile 2");
    save(form);
    // Both rows are read in client order. For client 2 no long text was given, so its row ends in
    // a bare bar: "2|4|of B|".
    EXPECT_EQ(talvo_test::rows(admin_, std::string("select Mandant_Id, NR, NAME") +
                                           (f.longText ? ", LANGTEXT" : "") + " from " +
                                           f.table + " order by Mandant_Id"),
              (Strings{std::string("1|4|Süd \"Nord\" 'West'") +
                           (f.longText ? "|Zeile 1\nZeile 2" : ""),
                       std::string("2|4|of B") + (f.longText ? "|" : "")}));
    if (!f.longText) continue;

    // A larger window gives the room to the long text.
    Widget text = form->fields[2]->widget, name = form->fields[1]->widget;
    // The height is taken from the text's parent widget, both here and after the resize, so that
    // the same widget is compared.
    Dimension textHeight = 0, nameWidth = 0, shellWidth = 0, shellHeight = 0;
    XtVaGetValues(XtParent(text), XmNheight, &textHeight, nullptr);
    XtVaGetValues(name, XmNwidth, &nameWidth, nullptr);
    XtVaGetValues(form->shell, XmNwidth, &shellWidth, XmNheight, &shellHeight, nullptr);
    XtVaSetValues(form->shell, XmNwidth, shellWidth + 200, XmNheight, shellHeight + 150, nullptr);
    // The new layout arrives through events, so the test pumps until it is there. Of the 150 added
    // pixels at least 100 must reach the long text: a height of 80 has to become 180 or more.
    EXPECT_TRUE(talvo_test::pumpUntil(
        shell_,
        [&] {
          Dimension height = 0;
          XtVaGetValues(XtParent(text), XmNheight, &height, nullptr);
          return height >= textHeight + 100;
        },
        10000))
        << "the long text did not grow with the window";
    // Read only after the wait, when the layout has followed the window; the 200 pixels of extra
    // width must not go to the name.
    Dimension nameAfter = 0;
    XtVaGetValues(name, XmNwidth, &nameAfter, nullptr);
    EXPECT_EQ(nameAfter, nameWidth) << "the name keeps its width";
  }
}

}  // namespace
}  // namespace tender_structure_forms_test
