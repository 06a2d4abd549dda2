// The article lists on the test display and server, rows of the same keys
// for clients 1 and 2: the choice by trade and title walks trade, title and
// article, its panel follows the article under the cursor and "OK" hands
// the article to a recording stand-in of the kernel's routine; the article
// list filters by kind.
#include "tender_screen.h"

#include "talvo_program.h"

#include "qm_grid.h"

#include <Xbae/Matrix.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace article_lists_test {
namespace {

using Strings = std::vector<std::string>;

// The kernel's measurement routine as the test sees it.
struct Choice {
  ViewRecord* view;
  std::string article;
  // The number found in the copy's onChoiceValue when the routine runs; kernelView parks 23 there.
  int command;
};
// Global because recordChoice is a plain function pointer without access to the fixture. It
// outlives a test, so SetUp empties it.
std::vector<Choice> choices;
// Reads the article number out of the view's own copy of artikel at the moment of the call, so a
// test sees which row the list had loaded by then. The text is stored as a string of its own and
// stays as it was if the row is loaded anew.
int recordChoice(Widget, ViewRecord* view, XtPointer) {
  const short table = static_cast<short>(dbnr_noinfo("artikel"));
  const TableRecord* copy = view->tables[table];
  const short column = static_cast<short>(talvo_test::columnIndex(table, "ARTIKELNUMMER"));
  choices.push_back({view, copy->columns[column]->currentValue, copy->onChoiceValue});
  return 0;
}

// A key with a quote, a double quote and a backslash: pasted unescaped into an SQL literal, it
// would end the literal early or lose a character. It is used both as an article and as the parent
// key in the supplier, store and parts tables.
const std::string kTricky = "B'Q\"\\7";  // B'Q"\7

// Turns text into a single-quoted SQL literal with a backslash before each quote and backslash, so
// B'Q"\7 becomes 'B\'Q"\\7'. This relies on the server reading the backslash as an escape
// character.
std::string sqlText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += (c == '\'' || c == '\\') ? std::string("\\") + c : std::string(1, c);
  return quoted + "'";
}

// An SQL literal holding an XPM image one pixel high in a single colour. The width tells the
// pictures apart: xpm(2) has the header "2 1 1 1" and the pixel row "..", and pictureWidth later
// reads the 2 back.
std::string xpm(int width) {
  std::string image = "/* XPM */ static char *p[] = {\"" + std::to_string(width) +
                      " 1 1 1\", \". c red\", \"" + std::string(static_cast<std::size_t>(width), '.') +
                      "\"};";
  return sqlText(image);
}

class ArticleLists : public office_test::TenderScreenTest {
 protected:
  void SetUp() override {
    TenderScreenTest::SetUp();
    choices.clear();
    // Trade 1 exists for both clients, so a query that forgot the client would bring in "Erde of
    // B".
    exec("insert into gewerke (Mandant_Id, LAYERNR, LAYERNAME) values (1, 1, 'Erdarbeiten'), "
         "(1, 2, 'Maurer'), (2, 1, 'Erde of B')");
    // Title number 1 occurs under trade 1 and under trade 2, so a title is identified by trade and
    // number together.
    exec("insert into titel (Mandant_Id, LAYERNR, LOSNR, NR, NAME) values "
         "(1, 1, 0, 1, 'Aushub'), (1, 1, 0, 2, 'Verbau'), (1, 2, 0, 1, 'Mauern'), "
         "(2, 1, 0, 2, 'Verbau of B')");
    const std::string columns =
        "Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG, EINHEIT, GEWERK, TITEL, ARTIKEL_ART, LANGTEXT, "
        "VKP1, VKP2, VKP3, VKP4, VKP5, VKP6, BILD";
    // Three articles of client 1 share trade 1 and title 2, the pair the tests pick. D5 names
    // title 9, which titel does not hold, so it can be seen in the article list but under no title
    // of the choice by trade.
    insertRows("artikel", columns,
               {"1, 'A1', 'Spundwand', 'm2', 1, 2, 'P', 'Lang A1', 1, 2, 3, 4, 5, 6, " + xpm(2),
                "1, " + sqlText(kTricky) + ", 'Anker', 'St', 1, 2, 'M', 'Lang tricky', "
                "11, 12, 13, 14, 15, 16, " + xpm(3),
                "1, 'C3', 'Steife', 'St', 1, 2, 'M', '', 0, 0, 0, 0, 0, 0, ''",
                "1, 'X9', 'Aushub', 'm3', 1, 1, 'A', '', 0, 0, 0, 0, 0, 0, ''",
                "1, 'D5', 'Abfuhr', 'h', 2, 9, 'D', '', 0, 0, 0, 0, 0, 0, ''",
                "2, 'A1', 'of B', 'm2', 1, 2, 'P', 'Lang of B', 9, 9, 9, 9, 9, 9, ''",
                "2, 'Z7', 'only B', 'm2', 1, 2, 'M', '', 0, 0, 0, 0, 0, 0, ''"});
    exec("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, NAME, TELEFON1, TYP) "
         "values (1, 70001, 'LIEF1', 'Lieferant Eins', '0221-1', '2'), "
         "(1, 70000, 'LIEF0', 'Lieferant Null', '0221-0', '2'), "
         "(2, 70009, 'LIEF1', 'Eins of B', '-', '2')");
    // For A1 the suppliers go in as LIEF1, LIEF0, the reverse of the order expected in the panel,
    // so the test notices a missing sort. The stores and parts below are reversed in the same way.
    exec("insert into artiklif (Mandant_Id, OBERARTIKEL, LIEFERANT, EKP, TAGE) values "
         "(1, 'A1', 'LIEF1', 1, 3), (1, 'A1', 'LIEF0', 2, 5), (1, " + sqlText(kTricky) +
         ", 'LIEF1', 3, 2), (2, 'A1', 'LIEF9', 4, 9)");
    exec("insert into lager (Mandant_Id, NR, NAME) values (1, 1, 'Hauptlager'), (1, 2, 'Bau'), "
         "(2, 1, 'of B')");
    exec("insert into artiklag (Mandant_Id, OBERARTIKEL, LAGER, GESAMTBESTAND) values "
         "(1, 'A1', 2, 10), (1, 'A1', 1, 20), (1, " + sqlText(kTricky) + ", 1, 30), "
         "(2, 'A1', 3, 40)");
    exec("insert into artikdtl (Mandant_Id, OBERARTIKEL, ARTIKEL, POSTYP, MENGE) values "
         "(1, " + sqlText(kTricky) + ", 'C3', 'P', 2), (1, " + sqlText(kTricky) + ", 'A1', 'P', 1), "
         "(2, " + sqlText(kTricky) + ", 'Z7', 'P', 9)");
  }
  void TearDown() override {
    // Still null when a test ended before it allocated the view.
    if (kernel_ != nullptr) qm_FreeCBMemory(&kernel_);
    OfficeScreenTest::TearDown();
  }
  // The kernel's view: tagged "new_1command", a copy of artikel with the
  // recording routine and a command number parked.
  ViewRecord* kernelView() {
    // Call this once per test: kernel_ is the single view TearDown frees, and tests that open a
    // list again pass kernel_ itself.
    EXPECT_TRUE(qm_AllocCBMemory(&kernel_, nullptr, "new_1command"));
    EXPECT_TRUE(qmSql_CloneDBTbl(kernel_->tables, db, "artikel"));
    const short table = static_cast<short>(dbnr_noinfo("artikel"));
    kernel_->mainTable = table;
    // The routine and its number sit on the table copy, not on the view; the lists are expected to
    // find them there when a row is chosen.
    kernel_->tables[table]->onChoice = recordChoice;
    kernel_->tables[table]->onChoiceValue = 23;
    return kernel_;
  }
  // The grid of the list by its table; the panel's field of a column of
  // artikel.
  static ViewField* gridOf(ViewRecord* list, const char* table) {
    // The first grid bound to the table wins. Without a match the failure is recorded but the test
    // runs on with field 0, so that callers can dereference the result.
    for (int i = 0; i < list->lastFieldIndex; ++i)
      if (list->fields[i]->wtyp == WTYP_LIST && list->fields[i]->gridTable == dbnr_noinfo(table))
        return list->fields[i];
    ADD_FAILURE() << "no grid of " << table;
    return list->fields[0];
  }
  static ViewField* panelField(ViewRecord* list, const char* name) {
    const short table = static_cast<short>(dbnr_noinfo("artikel"));
    // Grids are skipped because the article grid belongs to the same table; what counts is the
    // table and column the field takes its value from.
    for (int i = 0; i < list->lastFieldIndex; ++i)
      if (list->fields[i]->wtyp != WTYP_LIST && list->fields[i]->binding[kRoleValueTable][0] == table &&
          list->fields[i]->binding[kRoleValueColumn][0] == column("artikel", name))
        return list->fields[i];
    ADD_FAILURE() << "no panel field of " << name;
    return list->fields[0];
  }
  // One string per row, the chosen cells joined by a bar: columns {0, 2} of the titles give
  // "1|Aushub". Columns count from 0 and may skip some; an empty grid gives an empty list.
  static Strings rowsOf(ViewField* grid, std::vector<int> columns) {
    Strings rows;
    for (int row = 0; row < qmTbl_GetNumRows(grid->widget); ++row) {
      std::string line;
      for (int column : columns)
        line += (line.empty() ? "" : "|") + std::string(qmTbl_GetCellValue(grid->widget, row, column));
      rows.push_back(line);
    }
    return rows;
  }
  // Asks the X server for the size of the pixmap on the label, 0 standing for no picture. Both
  // empty values are tested before XGetGeometry, since asking about an id that is no drawable
  // raises an X error, which by default ends the program.
  static unsigned pictureWidth(ViewField* picture) {
    Pixmap pixmap = 0;
    XtVaGetValues(picture->widget, XmNlabelPixmap, &pixmap, nullptr);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (pixmap == 0 || pixmap == XmUNSPECIFIED_PIXMAP ||
        !XGetGeometry(XtDisplay(picture->widget), pixmap, &root, &x, &y, &width, &height, &border,
                      &depth))
      return 0;
    return width;
  }
  // The panel's six pages for the article under the cursor.
  struct Panel {
    std::string longText;
    Strings prices;
    Strings suppliers, stores, parts;
    unsigned picture;
    // Compares the six pages member by member, so one EXPECT_EQ covers the whole panel.
    bool operator==(const Panel&) const = default;
    // GoogleTest finds this by its name and prints both panels with it when a comparison fails;
    // otherwise it would dump raw bytes.
    friend void PrintTo(const Panel& p, std::ostream* out) {
      auto list = [out](const Strings& lines) {
        for (const std::string& line : lines) *out << " [" << line << "]";
        *out << ";";
      };
      *out << "text [" << p.longText << "]; prices";
      list(p.prices);
      *out << " suppliers";
      list(p.suppliers);
      *out << " stores";
      list(p.stores);
      *out << " parts";
      list(p.parts);
      *out << " picture width " << p.picture;
    }
  };
  // Reads what the widgets show right now, so the caller has to settle the display after moving
  // the cursor.
  static Panel panel(ViewRecord* list) {
    Panel shown;
    shown.longText = talvo_test::widgetText(panelField(list, "LANGTEXT")->widget);
    for (const char* price : {"VKP1", "VKP2", "VKP3", "VKP4", "VKP5", "VKP6"})
      shown.prices.push_back(talvo_test::widgetText(panelField(list, price)->widget));
    // The last column picked here shows TAGE: 5 for LIEF0 and 3 for LIEF1 in the rows of A1.
    shown.suppliers = rowsOf(gridOf(list, "artiklif"), {0, 1, 2, 4});
    shown.stores = rowsOf(gridOf(list, "artiklag"), {0, 1, 2});
    shown.parts = rowsOf(gridOf(list, "artikdtl"), {1, 2, 3});
    shown.picture = pictureWidth(panelField(list, "BILD"));
    return shown;
  }

  ViewRecord* kernel_ = nullptr;
};

TEST_F(ArticleLists, ByTradeAndTitleThePanelFollowsAndOkHandsTheArticleToTheKernel) {
  artikel_by_gewerk_sl(shell_, kernelView(), nullptr);
  ViewRecord* list = office::articleByTradeView;
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(shown(list->shell)) << "\"Positionen Auswahl\" was not shown";
  EXPECT_STREQ(list->title, "Positionen Auswahl");
  ViewField* trades = gridOf(list, "gewerke");
  ViewField* titles = gridOf(list, "titel");
  ViewField* articles = gridOf(list, "artikel");
  EXPECT_EQ(rowsOf(trades, {0, 1}), (Strings{"1|Erdarbeiten", "2|Maurer"}));
  // No trade has been picked yet; the list is expected to open with the titles of its first trade
  // already filled in.
  EXPECT_EQ(rowsOf(titles, {0, 2}), (Strings{"1|Aushub", "2|Verbau"})) << "trade 1's titles";

  ASSERT_TRUE(pick(titles->widget, 0, "2"));
  talvo_test::settle(shell_);
  EXPECT_EQ(rowsOf(articles, {0}),
            talvo_test::rows(admin_, "select artikelnummer from artikel where mandant_id=1 and "
                                     "gewerk=1 and titel=2 order by gewerk,artikelnummer"));
  // The query above proves agreement with the database, order included; the literal rows make sure
  // that both sides are not wrong or empty together.
  EXPECT_EQ(rowsOf(articles, {0}), (Strings{"A1", kTricky, "C3"}));

  // A1 has no rows in artikdtl for client 1, hence the empty parts page. Client 2's LIEF9 and
  // store 3 hang on the same key A1 and must not appear.
  const Panel first{"Lang A1",
                    {"1,00", "2,00", "3,00", "4,00", "5,00", "6,00"},
                    {"LIEF0|70000|Lieferant Null|5,00", "LIEF1|70001|Lieferant Eins|3,00"},
                    {"1|Hauptlager|20.00", "2|Bau|10.00"},
                    {},
                    2};
  // Differs from the first panel on each page, down to the picture width of 3 against 2, so a page
  // that failed to follow the cursor would show up.
  const Panel tricky{"Lang tricky",
                     {"11,00", "12,00", "13,00", "14,00", "15,00", "16,00"},
                     {"LIEF1|70001|Lieferant Eins|2,00"},
                     {"1|Hauptlager|30.00"},
                     {"A1|Spundwand|1.000", "C3|Steife|2.000"},
                     3};
  ASSERT_TRUE(pick(articles->widget, 0, "A1"));
  talvo_test::settle(shell_);
  EXPECT_EQ(panel(list), first);
  ASSERT_TRUE(pick(articles->widget, 0, kTricky));
  talvo_test::settle(shell_);
  EXPECT_EQ(panel(list), tricky) << "every page follows the next article";
  EXPECT_TRUE(choices.empty()) << "moving chooses nothing";

  EXPECT_STREQ(panelField(list, "VKP3")->helpText,
               "Geben Sie den Nettobetrag ein, zu den eine Mengeneinheit dieses Artikels in der "
               "Preisgruppe 3 verkauft werden soll.\n"
               "Die Preisgruppe wird in den Adressstammdaten jedem einzelnen Kunden zugewiesen.");

  // The cursor still stands on the tricky article, so its number has to survive the quoting once
  // more when the row is loaded for the kernel.
  press(button(list, "OK"));
  talvo_test::settle(shell_);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_EQ(choices[0].view, kernel_);
  EXPECT_EQ(choices[0].article, kTricky) << "the chosen row loaded by its number";
  EXPECT_EQ(choices[0].command, 23);

  // Opened again on a title without articles: "OK" hands nothing over.
  artikel_by_gewerk_sl(shell_, kernel_, nullptr);
  ASSERT_TRUE(shown(list->shell));
  // Trade 2 has the one title "Mauern", number 1, while its only article D5 carries title 9, so
  // the article grid comes up empty.
  ASSERT_TRUE(pick(trades->widget, 0, "2"));
  talvo_test::settle(shell_);
  EXPECT_EQ(rowsOf(titles, {2}), Strings{"Mauern"});
  EXPECT_EQ(qmTbl_GetNumRows(articles->widget), 0);
  press(button(list, "OK"));
  talvo_test::settle(shell_);
  // The list of choices was not cleared, so the 1 is the earlier choice and a second entry would
  // mean that "OK" had fired on nothing.
  EXPECT_EQ(choices.size(), 1u) << "an empty article grid chooses nothing";
}

// The choice by trade is wider than the main window, whose top right it
// opens at: it starts inside the screen all the same, its top left corner
// and as much of it as the screen holds shown.
TEST_F(ArticleLists, ByTradeOpensInsideTheScreenBesideANarrowMainWindow) {
  artikel_by_gewerk_sl(shell_, kernelView(), nullptr);
  ViewRecord* list = office::articleByTradeView;
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(shown(list->shell));
  Position x = 0, y = 0;
  Dimension width = 0, height = 0, mainWidth = 0;
  XtVaGetValues(list->shell, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
  XtVaGetValues(shell_, XmNwidth, &mainWidth, nullptr);
  // Guards the premise: with a list narrower than the main window the checks below would not
  // exercise the case.
  ASSERT_GT(width, mainWidth) << "the list is wider than the main window";
  Screen* screen = XtScreen(list->shell);
  EXPECT_GE(x, 0);
  EXPECT_GE(y, 0);
  // The width is capped at the screen's. On a screen of 1024 a list 800 wide may start at 224 at
  // most, while one 1200 wide counts as 1024 and has to start at 0.
  EXPECT_LE(x + std::min<int>(width, WidthOfScreen(screen)), WidthOfScreen(screen));
  EXPECT_LE(y + std::min<int>(height, HeightOfScreen(screen)), HeightOfScreen(screen));
}

TEST_F(ArticleLists, TheArticleListFiltersByKind) {
  ASSERT_TRUE(qm_AllocCBMemory(&kernel_, nullptr, "ArticleOwner"));
  qmSql_CloneDBTbl(kernel_->tables, db, "artikel");
  // Recording starts before the list is opened, so that the loads made while it is being built are
  // counted.
  talvo_test::recordStatements();
  artikel_sl(shell_, kernel_, nullptr);
  ViewRecord* list = office::articleListView;
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(shown(list->shell));
  ViewField* articles = gridOf(list, "artikel");
  ViewField* radio = nullptr;
  for (int i = 0; i < list->lastFieldIndex; ++i)
    if (list->fields[i]->wtyp == WTYP_RADIOBOX) radio = list->fields[i];
  ASSERT_NE(radio, nullptr);
  int loads = 0;
  // Each statement adds 1 if it is a select from artikel filtered by kind. A toggle that fired its
  // callback during building would load again and make it 2.
  for (const std::string& statement : talvo_test::recordedStatements())
    loads += statement.rfind("select", 0) == 0 && statement.find("from `artikel`") != std::string::npos &&
             statement.find("artikel_art like") != std::string::npos;
  EXPECT_EQ(loads, 1) << "building switches \"Alles\" on without a load of its own";

  // Sorted by trade before number: X9 of trade 1 comes ahead of D5 of trade 2.
  const Strings all{"A1", kTricky, "C3", "X9", "D5"};
  // Entry 0 shows all kinds, 2 those of kind M and 5 those of kind D; entry 1 matches no seeded
  // row. Going back to 0 at the end checks that the grid fills again after being empty.
  const struct {
    int entry;
    Strings rows;
  } kSwitches[] = {{2, {kTricky, "C3"}}, {0, all}, {5, {"D5"}}, {1, {}}, {0, all}};
  EXPECT_EQ(rowsOf(articles, {0}), all) << "client 1's articles by trade and number";
  for (const auto& s : kSwitches) {
    SCOPED_TRACE(s.entry);
    // The last True makes the toggle call its value-changed callbacks as a press would; without it
    // the button would change but the grid would not reload.
    XmToggleButtonSetState(radio->itemWidgets[s.entry], True, True);
    talvo_test::settle(shell_);
    EXPECT_EQ(rowsOf(articles, {0}), s.rows);
  }
}

// The matrix's default action (a double press) on a row of the article
// grid: the choice by trade chooses nothing, the article list chooses.
TEST_F(ArticleLists, ADoublePressChoosesOnlyInTheArticleList) {
  kernelView();
  // The view is held by address because opening the list is what sets it; it is read after the
  // open call.
  const struct {
    const char* list;
    int (*open)(Widget, ViewRecord*, XtPointer);
    ViewRecord** view;
    std::size_t choices;
  } kLists[] = {
      {"artikel_by_gewerk_sl", artikel_by_gewerk_sl, &office::articleByTradeView, 0},
      {"artikel_sl", artikel_sl, &office::articleListView, 1},
  };
  for (const auto& l : kLists) {
    SCOPED_TRACE(l.list);
    choices.clear();
    l.open(shell_, kernel_, nullptr);
    ViewRecord* list = *l.view;
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(shown(list->shell));
    // C3 lies under title 2, so the choice by trade must be moved there first; the article list
    // shows it at once. The std::string makes this a comparison of text, not of pointers.
    if (std::string(l.list) == "artikel_by_gewerk_sl") {
      ASSERT_TRUE(pick(gridOf(list, "titel")->widget, 0, "2"));
      talvo_test::settle(shell_);
    }
    Widget articles = gridOf(list, "artikel")->widget;
    ASSERT_TRUE(pick(articles, 0, "C3"));
    // The callback is called directly with a zeroed record, naming the row the pick left the
    // cursor on, so no timed mouse events are needed.
    XbaeMatrixDefaultActionCallbackStruct call{};
    call.reason = XbaeDefaultActionReason;
    call.row = qmTbl_GetRow(articles);
    XtCallCallbacks(articles, XmNdefaultActionCallback, &call);
    talvo_test::settle(shell_);
    ASSERT_EQ(choices.size(), l.choices);
    // The choice by trade expects no entry, so there is no element 0 to look at.
    if (l.choices > 0) {
      EXPECT_EQ(choices[0].article, "C3");
    }
  }
}

}  // namespace
}  // namespace article_lists_test
