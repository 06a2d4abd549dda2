// Grids loaded from the office schema: rows of the current master value and
// client in one select, quotes in master values, all rows for a link
// without master, relation look-ups, filling from program code, child
// grids, row defaults, failing selects and bound tables without a copy.
#include "office_view.h"

#include "qm_client.h"
#include "qm_colour_functions.h"
#include "qm_dates.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_sql_reads.h"
#include "qm_trace.h"

#include <Xbae/Matrix.h>
#include <mysql.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using talvo_test::recordedStatements;
using talvo_test::rows;

int eventCounts[64];

template <int Code>
int countEvent(Widget, ViewRecord*, XtPointer) {
  ++eventCounts[Code];
  return 1;
}

struct Column {
  const char* table;
  const char* name;
  const char* type;
  const char* relationTable = nullptr;  // relation binding
  const char* relationColumn = nullptr;
};

// Holiday names, each with its country's code and name looked up by the code.
const std::vector<Column> kHolidaysWithTheirCountry = {
    {"landdtl", "Name", "A"},
    {"land", "KUERZEL", "A", "landdtl", "KUERZEL"},
    {"land", "NAME", "A"}};  // filled from the looked-up row

class GridLoading : public talvo_test::OfficeViewTest {
 protected:
  void SetUp() override {
    OfficeViewTest::SetUp();
    std::fill(std::begin(eventCounts), std::end(eventCounts), 0);
    qmTbl_CellSelect();
  }

  // A list grid over `gridTable` with the columns; link 0 is gridTable's
  // `linkColumn`, with master `masterTable`.`masterColumn` when given.
  ViewField* addGrid(ViewRecord* view, const char* gridTable, const std::vector<Column>& columns,
                     const char* linkColumn, const char* masterTable = nullptr,
                     const char* masterColumn = nullptr) {
    ViewField* field = view->fields[view->lastFieldIndex];
    field->wtyp = WTYP_LIST;
    field->gridTable = static_cast<short>(table(gridTable));
    if (linkColumn != nullptr) field->binding[1][0] = column(gridTable, linkColumn);
    if (masterTable != nullptr) {
      field->binding[2][0] = static_cast<short>(table(masterTable));
      field->binding[3][0] = column(masterTable, masterColumn);
    }
    for (const Column& c : columns) {
      GridColumn* open = field->columns[field->lastColumnIndex];
      open->boundTable = static_cast<short>(table(c.table));
      open->boundColumn = column(c.table, c.name);
      if (c.relationTable != nullptr) {
        open->linkTable = static_cast<short>(table(c.relationTable));
        open->linkColumn = column(c.relationTable, c.relationColumn);
      }
      qmTbl_CreateGridItem(view, 1, c.name, c.type, "", 10, nullptr);
      qmTbl_AddItem(&view, "GridLoading");
    }
    field->widget = CreateMainListTable(form_, view, static_cast<int>(columns.size()));
    field->events.bank[0][EV_BEFORE_GRID_REFRESH] = countEvent<EV_BEFORE_GRID_REFRESH>;
    field->events.bank[0][EV_AFTER_GRID_REFRESH] = countEvent<EV_AFTER_GRID_REFRESH>;
    view->currentFieldIndex = view->lastFieldIndex;
    qmVw_AddItem(&view, "GridLoading");
    return field;
  }

  static std::vector<std::string> columnTexts(ViewField* grid, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < qmTbl_GetNumRows(grid->widget); ++row)
      texts.emplace_back(qmTbl_GetCellValue(grid->widget, row, column));
    return texts;
  }

  static int selectsOf(const char* tableName) {
    const std::string from = std::string("from `") + tableName + "`";
    return static_cast<int>(std::count_if(
        recordedStatements().begin(), recordedStatements().end(),
        [&](const std::string& s) { return s.rfind("select", 0) == 0 && s.find(from) != std::string::npos; }));
  }

  void insertHolidays() {
    insert("insert into land (Mandant_Id, KUERZEL, NAME) values ('1', 'D', 'Deutschland'), "
           "('1', 'A', 'Österreich'), ('1', 'A\"B''C\\\\', 'Quoten')");
    insert("insert into landdtl (Mandant_Id, KUERZEL, Von, Bis, Name) values "
           "('1', 'D', '2006-12-25', '2006-12-26', 'Weihnachten'), "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr'), "
           "('1', 'A', '2006-10-26', '2006-10-26', 'Nationalfeiertag'), "
           "('1', 'A\"B''C\\\\', '2006-05-05', '2006-05-05', 'Quote'), "
           "('1', 'XX', '2006-07-07', '2006-07-07', 'Ohne Land'), "
           "('2', 'D', '2006-10-03', '2006-10-03', 'Einheit')");
  }
};

TEST_F(GridLoading, RowsOfTheMasterValueAndClientInOneOrderedSelect) {
  insertHolidays();
  ViewRecord* view = newView("land", {"landdtl"});
  ViewField* grid = addGrid(view, "landdtl",
                            {{"landdtl", "KUERZEL", "A"}, {"landdtl", "Von", "D"},
                             {"landdtl", "Name", "A"}},
                            "KUERZEL", "land", "KUERZEL");
  set(view, "land", "KUERZEL", "D");
  talvo_test::recordStatements();
  table_refresh(nullptr, view, 0);
  std::vector<std::string> names = columnTexts(grid, 2);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Neujahr", "Weihnachten"}));
  EXPECT_EQ(selectsOf("landdtl"), 1);
  ASSERT_FALSE(recordedStatements().empty());
  EXPECT_NE(recordedStatements().front().find("order by `KUERZEL`"), std::string::npos)
      << recordedStatements().front();
  EXPECT_EQ(eventCounts[EV_BEFORE_GRID_REFRESH], 1);
  EXPECT_EQ(eventCounts[EV_AFTER_GRID_REFRESH], 1);
  const std::vector<std::string> dates = columnTexts(grid, 1);
  EXPECT_NE(std::find(dates.begin(), dates.end(), "25.12.2006"), dates.end());
  EXPECT_EQ(qmTbl_GetInputStatus(grid->widget, 0, 2), 2);
  const int standard =
      static_cast<int>(1.7 * qmVw_GetFontheight(qmWidget_TopLevel, qm_GetNormalFont()));
  for (int row = 0; row < qmTbl_GetNumRows(grid->widget); ++row)
    EXPECT_EQ(XbaeMatrixGetRowHeight(grid->widget, row), standard) << "row " << row;

  // A master value with a double quote, a single quote and a backslash.
  set(view, "land", "KUERZEL", "A\"B'C\\");
  table_refresh(nullptr, view, 0);
  EXPECT_EQ(columnTexts(grid, 2), std::vector<std::string>{"Quote"});
  EXPECT_EQ(columnTexts(grid, 0), std::vector<std::string>{"A\"B'C\\"});

  // Only the link column: every row of client 1, ordered by it.
  grid->binding[2][0] = grid->binding[3][0] = 0;
  table_refresh(nullptr, view, 0);
  EXPECT_EQ(columnTexts(grid, 0),
            (std::vector<std::string>{"A", "A\"B'C\\", "D", "D", "XX"}));
}

TEST_F(GridLoading, RelationLookUpsFillJoinedColumnsOrShowTheKey) {
  insertHolidays();
  insert("insert into land (Mandant_Id, KUERZEL, NAME) values ('2', 'XX', 'Fremdes Land')");
  ViewRecord* view = newView("landdtl", {"land"});
  ViewField* grid = addGrid(view, "landdtl", kHolidaysWithTheirCountry, "KUERZEL");
  talvo_test::recordStatements();
  table_refresh(nullptr, view, 0);
  ASSERT_EQ(qmTbl_GetNumRows(grid->widget), 5);
  EXPECT_EQ(columnTexts(grid, 1), (std::vector<std::string>{"A", "A\"B'C\\", "D", "D", "XX"}));
  const std::vector<std::string> names = columnTexts(grid, 2);
  EXPECT_EQ(names[0], "Österreich");
  EXPECT_EQ(names[1], "Quoten");  // a key with quotes and a backslash
  EXPECT_EQ(names[2], "Deutschland");
  EXPECT_EQ(names[4], "");  // client 1 has no country XX: the key shows, the name stays empty
  // The look-ups are read along with the rows: one statement, not one more per row.
  EXPECT_EQ(selectsOf("landdtl"), 1);
  EXPECT_EQ(recordedStatements().size(), 1u);

  // The looked-up row's values stay in the view's copy as a look-up of its
  // own leaves them: those of the last row, here none found but its key.
  EXPECT_EQ(value(view, "land", "KUERZEL"), "XX");
  EXPECT_EQ(value(view, "land", "NAME"), "");

  // A filter naming a column the looked-up table has too ("Name") would be
  // ambiguous in a join: the rows are looked up one by one, with the same result.
  grid->filterClause = "and Name <> 'Quote'";
  talvo_test::recordStatements();
  table_refresh(nullptr, view, 0);
  EXPECT_EQ(columnTexts(grid, 1), (std::vector<std::string>{"A", "D", "D", "XX"}));
  EXPECT_EQ(columnTexts(grid, 2),
            (std::vector<std::string>{"Österreich", "Deutschland", "Deutschland", ""}));
  EXPECT_EQ(selectsOf("land"), 4);

  // A look-up on a column that is no key of its table (two countries named
  // "Quote"): a join would repeat the row; each row is looked up on its own.
  insert("insert into land (Mandant_Id, KUERZEL, NAME) values ('1', 'Q1', 'Quote'), "
         "('1', 'Q2', 'Quote')");
  ViewRecord* byName = newView("landdtl", {"land"});
  ViewField* names2 = addGrid(byName, "landdtl",
                              {{"land", "NAME", "A", "landdtl", "Name"}, {"land", "KUERZEL", "A"}},
                              "KUERZEL");
  talvo_test::recordStatements();
  table_refresh(nullptr, byName, 0);
  EXPECT_EQ(qmTbl_GetNumRows(names2->widget), 5);
  const std::vector<std::string> countries = columnTexts(names2, 1);
  EXPECT_EQ(std::count_if(countries.begin(), countries.end(),
                          [](const std::string& c) { return c == "Q1" || c == "Q2"; }),
            1);
  EXPECT_EQ(selectsOf("land"), 5);
}

// A grid refilled for another master value, with as many, fewer or more
// rows than it shows: the new texts in every cell (none left from the rows
// before, also where a look-up finds nothing), the column colours, no
// selection, the input status of a loaded cell.
TEST_F(GridLoading, RefillsShowTheNewRowsWhateverTheirCount) {
  insertHolidays();
  insert("insert into landdtl (Mandant_Id, KUERZEL, Von, Bis, Name) values "
         "('1', 'XX', '2006-08-08', '2006-08-08', 'Auch ohne Land')");
  ViewRecord* view = newView("land", {"landdtl"});
  ViewField* grid =
      addGrid(view, "landdtl", kHolidaysWithTheirCountry, "KUERZEL", "land", "KUERZEL");
  std::free(grid->columnBackground[2]);
  grid->columnBackground[2] = strdup("lightyellow");
  const Pixel shade = fn_getcolor("lightyellow");
  struct Refill {
    const char* master;
    std::vector<std::string> names, countries;  // columns 0 and 2, in the grid's order
  };
  const Refill refills[] = {
      {"D", {"Weihnachten", "Neujahr"}, {"Deutschland", "Deutschland"}},
      {"XX", {"Ohne Land", "Auch ohne Land"}, {"", ""}},  // as many rows, nothing found
      {"A", {"Nationalfeiertag"}, {"Österreich"}},         // fewer
      {"A\"B'C\\", {"Quote"}, {"Quoten"}},                 // as many
      {"D", {"Weihnachten", "Neujahr"}, {"Deutschland", "Deutschland"}},  // more
      {"XX", {"Ohne Land", "Auch ohne Land"}, {"", ""}},
  };
  for (const Refill& refill : refills) {
    SCOPED_TRACE(refill.master);
    set(view, "land", "KUERZEL", refill.master);
    table_refresh(nullptr, view, 0);
    XtVaSetValues(grid->widget, XmNvisibleRows, 2, nullptr);  // every row in view
    std::vector<std::string> names = columnTexts(grid, 0), wanted = refill.names;
    std::sort(names.begin(), names.end());
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(names, wanted);
    EXPECT_EQ(columnTexts(grid, 2), refill.countries);
    EXPECT_EQ(columnTexts(grid, 1), std::vector<std::string>(wanted.size(), refill.master));
    // Only the row of the focus cell is selected (the last row was before).
    const int rows = qmTbl_GetNumRows(grid->widget);
    for (int row = 0; row < rows; ++row) {
      EXPECT_EQ(qmTbl_IsRowSelected(grid->widget, row), row == 0) << "row " << row;
      if (row > 0) {
        EXPECT_EQ(XbaeMatrixGetCellBackground(grid->widget, row, 2), shade) << "row " << row;
      }
      EXPECT_EQ(qmTbl_GetInputStatus(grid->widget, row, 0), 2) << "row " << row;
    }
    EXPECT_EQ(eventCounts[EV_AFTER_GRID_REFRESH], static_cast<int>(&refill - refills) + 1);
    XbaeMatrixSelectRow(grid->widget, rows - 1);
  }
}

TEST_F(GridLoading, FillingFromProgramCodeAndChildGrids) {
  ViewRecord* view = newView("land", {"landdtl"});
  ViewField* grid = addGrid(view, "landdtl", {{"landdtl", "KUERZEL", "A"}, {"landdtl", "Von", "D"}},
                            nullptr);
  table_direct_refresh(nullptr, view, 1);
  table_direct_refresh(nullptr, view, 5);
  EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 0);
  EXPECT_EQ(eventCounts[EV_AFTER_GRID_REFRESH], 1);

  table_direct_refresh(nullptr, view, 1);
  set(view, "landdtl", "KUERZEL", "D");
  set(view, "landdtl", "Von", "2006-10-20");
  table_direct_refresh(nullptr, view, 3);
  set(view, "landdtl", "KUERZEL", "F");
  table_direct_refresh(nullptr, view, 3);
  table_direct_refresh(nullptr, view, 5);
  EXPECT_EQ(columnTexts(grid, 0), (std::vector<std::string>{"D", "F"}));
  EXPECT_EQ(columnTexts(grid, 1), (std::vector<std::string>{"20.10.2006", "20.10.2006"}));
  EXPECT_EQ(eventCounts[EV_AFTER_GRID_REFRESH], 2);

  // Link 0 without a column: no statement, events and no rows.
  talvo_test::recordStatements();
  table_refresh(nullptr, view, 0);
  EXPECT_TRUE(recordedStatements().empty());
  EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 0);
  EXPECT_EQ(eventCounts[EV_AFTER_GRID_REFRESH], 3);
}

TEST_F(GridLoading, ChildGridsFollowTheirParent) {
  ViewRecord* view = newView("land", {"landdtl"});
  ViewField* parent = addGrid(view, "land", {{"land", "KUERZEL", "A"}}, "KUERZEL");
  const short parentIndex = static_cast<short>(view->lastFieldIndex - 1);
  ViewField* lacking = addGrid(view, "landdtl", {{"landdtl", "Name", "A"}}, "KUERZEL", "land",
                               "NAME");  // the parent has no NAME column
  ViewField* child = addGrid(view, "landdtl", {{"landdtl", "Name", "A"}}, "KUERZEL", "land",
                             "KUERZEL");
  qmTbl_SetNumRows(child->widget, 2);
  view->currentFieldIndex = parentIndex;

  // A parent without rows empties the child without a select.
  talvo_test::recordStatements();
  markTrace();
  table_refresh(nullptr, view, 0);
  EXPECT_EQ(qmTbl_GetNumRows(parent->widget), 0);
  EXPECT_EQ(qmTbl_GetNumRows(child->widget), 0);
  EXPECT_EQ(selectsOf("landdtl"), 0);
  EXPECT_EQ(selectsOf("land"), 1);
  EXPECT_NE(traced().find("Child table forces land,NAME"), std::string::npos) << traced();
  EXPECT_EQ(qmTbl_GetNumRows(lacking->widget), 1);  // not reloaded: its one initial row
  EXPECT_EQ(view->currentFieldIndex, parentIndex);

  // With rows, the child shows the rows of the parent's last loaded row.
  insertHolidays();
  table_refresh(nullptr, view, 0);
  EXPECT_EQ(qmTbl_GetNumRows(parent->widget), 3);
  std::vector<std::string> names = columnTexts(child, 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Neujahr", "Weihnachten"}));
  EXPECT_EQ(view->currentFieldIndex, parentIndex);
}

// A routine before the child's refresh that adds a holiday of the entered
// country, as a user routine may.
int addChristmasEve(Widget, ViewRecord*, XtPointer) {
  ++eventCounts[EV_BEFORE_GRID_REFRESH];
  return qmSql_RunCommand(mysql, "insert into landdtl (Mandant_Id, KUERZEL, Von, Bis, Name) "
                                 "values ('1', 'A', '2006-12-24', '2006-12-24', 'Heiligabend');")
             ? 1
             : 0;
}

// Entering a parent row sends the child's select ahead with the linked
// field's; each is sent once, and a statement run in between (here a
// routine's insert) makes the child read its rows anew.
TEST_F(GridLoading, ACellEnterReadsItsRowsSelectsAheadButNoRowOlderThanAChange) {
  insertHolidays();
  ViewRecord* view = newView("land", {"landdtl"});
  ViewField* parent = addGrid(view, "land", {{"land", "KUERZEL", "A"}}, "KUERZEL");
  const short parentIndex = static_cast<short>(view->lastFieldIndex - 1);
  ViewField* child = addGrid(view, "landdtl", {{"landdtl", "Name", "A"}}, "KUERZEL", "land",
                             "KUERZEL");
  ViewField* name = addField(view, WTYP_TEXT, "land", "NAME");
  name->binding[kRoleGridTable][0] = static_cast<short>(table("land"));
  name->binding[kRoleGridColumn][0] = column("land", "KUERZEL");
  view->currentFieldIndex = parentIndex;
  table_refresh(nullptr, view, 0);
  auto enter = [&](const char* country) {
    int row = 0;
    while (row < qmTbl_GetNumRows(parent->widget) &&
           std::strcmp(qmTbl_GetCellValue(parent->widget, row, 0), country) != 0)
      ++row;
    XbaeMatrixEnterCellCallbackStruct data{};
    data.reason = XbaeEnterCellReason;
    data.row = row;
    data.doit = True;
    talvo_test::recordStatements();
    cellEnter_CB(parent->widget, view, &data);
    std::vector<std::string> names = columnTexts(child, 0);
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(enter("D"), (std::vector<std::string>{"Neujahr", "Weihnachten"}));
  EXPECT_EQ(shown(name), "Deutschland");
  EXPECT_EQ(selectsOf("landdtl"), 1);
  EXPECT_EQ(selectsOf("land"), 1);
  EXPECT_EQ(recordedStatements().size(), 2u);

  child->events.bank[0][EV_BEFORE_GRID_REFRESH] = addChristmasEve;
  EXPECT_EQ(enter("A"), (std::vector<std::string>{"Heiligabend", "Nationalfeiertag"}));
  EXPECT_EQ(shown(name), "Österreich");
  EXPECT_EQ(selectsOf("landdtl"), 2) << "the select sent ahead, then again after the insert";
  child->events.bank[0][EV_BEFORE_GRID_REFRESH] = countEvent<EV_BEFORE_GRID_REFRESH>;
  EXPECT_EQ(enter("D"), (std::vector<std::string>{"Neujahr", "Weihnachten"}));
  EXPECT_EQ(enter("A"), (std::vector<std::string>{"Heiligabend", "Nationalfeiertag"}));
  EXPECT_EQ(selectsOf("landdtl"), 1);
  EXPECT_EQ(mysql_errno(mysql), 0u);
}

TEST_F(GridLoading, FailingSelectsAndMissingCopiesLoseNothing) {
  insertHolidays();
  ViewRecord* view = newView("land", {"landdtl"});
  ViewField* grid = addGrid(view, "landdtl",
                            {{"landdtl", "Name", "A"}, {"waehrung", "KENNUNG", "A"}}, "KUERZEL");
  markTrace();
  table_refresh(nullptr, view, 0);
  EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 5);
  EXPECT_EQ(columnTexts(grid, 1), std::vector<std::string>(5, ""));
  EXPECT_NE(traced().find("Rasterfeld 1 ist nicht initialisiert."), std::string::npos);

  grid->filterClause = "and NIXDA=1";
  table_refresh(nullptr, view, 0);
  EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 0);
  EXPECT_EQ(eventCounts[EV_AFTER_GRID_REFRESH], 2);

  // A malformed text is refused before it reaches the server.
  grid->filterClause = "and Name='offen";
  table_refresh(nullptr, view, 0);
  EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 0);
  EXPECT_EQ(eventCounts[EV_AFTER_GRID_REFRESH], 3);
  EXPECT_EQ(rows(admin_, "select Name from landdtl").size(), 6u);
}

// The grids on a server of the test's own, killed while a grid loads.
class GridLoadingOnOwnServer : public GridLoading {
 protected:
  GridLoadingOnOwnServer() { useOwnServer(server_); }

  talvo_test::PrivateServer server_;
};

// The holiday list with its countries read along, loaded whole, then
// loaded again with the server killed: just before the select goes out, or
// while the select sleeps at the holiday without a country after its first
// rows went out (more than the server's network buffer holds), so that
// the result is lost on its way. The list shows no rows, but not as the
// table's rows: the read counts as unanswered and the lost server's one
// message tells the user. Saved once the server answers again, the list
// deletes no stored row.
TEST_F(GridLoadingOnOwnServer, ALostLoadWithLookUpsIsToldAndASaveAfterItDeletesNothing) {
  insertHolidays();
  std::string many = "insert into landdtl (Mandant_Id, KUERZEL, Von, Bis, Name) values ";
  for (int day = 0; day < 400; ++day)
    many += std::string(day > 0 ? ", " : "") + "('1', 'D', '2007-01-01' + interval " +
            std::to_string(day) + " day, '2007-01-01', repeat('x', 40))";
  insert(many);
  const std::string stored = rows(admin_, "select count(*) from landdtl").front();
  ViewRecord* view = newView("landdtl", {"land"});
  ViewField* grid = addGrid(view, "landdtl", kHolidaysWithTheirCountry, "KUERZEL");
  const short index = view->currentFieldIndex;
  const auto lookUpSelect = [](const std::string& s) {
    return s.starts_with("select") && s.find("join `land`") != std::string::npos;
  };
  const auto killWhenAsleep = [&] {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(talvo_test::scaledMilliseconds(20000));
    const std::string sleeping =
        "select count(*) from information_schema.processlist where state = 'User sleep'";
    while (rows(admin_, sleeping) != std::vector<std::string>{"1"}) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "waited for the grid's select to sleep on the server";
        break;
      }
      ::poll(nullptr, 0, 20);  // the server announces nothing: it is asked again
    }
    server_.kill();
  };
  for (const bool onItsWay : {false, true}) {
    SCOPED_TRACE(onItsWay ? "lost on its way" : "lost before it went out");
    grid->filterClause = nullptr;
    view->currentFieldIndex = index;
    table_refresh(nullptr, view, 0);
    ASSERT_EQ(qmTbl_GetNumRows(grid->widget), 405);
    const unsigned long unanswered = qmSql_UnansweredReads();
    markTrace();
    view->currentFieldIndex = index;
    if (onItsWay) {
      grid->filterClause = "and if(Von = '2006-07-07', sleep(60), 0) = 0";
      std::thread killer(killWhenAsleep);
      table_refresh(nullptr, view, 0);
      killer.join();
    } else {
      talvo_test::BeforeStatement kill(lookUpSelect, 1, [&] { server_.kill(); });
      table_refresh(nullptr, view, 0);
      ASSERT_TRUE(kill.ran()) << "the grid's select with its look-ups was not sent";
    }
    EXPECT_EQ(qmSql_UnansweredReads(), unanswered + 1);
    EXPECT_EQ(talvo_test::occurrences(traced(), "qmVw_DisplayXmStringInformation: Datenbank: "
                                                "Die Verbindung zur Datenbank ist unterbrochen."),
              1u)
        << traced();
    EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 0);

    ASSERT_TRUE(restartOwnServer());
    ASSERT_EQ(connect_MySql(), 1) << "the program's connection to the started server";
    grid->filterClause = nullptr;
    view->currentFieldIndex = index;
    qmDB_SaveTable(nullptr, view, nullptr);
    EXPECT_EQ(rows(admin_, "select count(*) from landdtl").front(), stored);
  }
}

const char* typedSource(Widget, ViewRecord*, XtPointer) { return "vom Benutzer"; }

TEST_F(GridLoading, SourceBoundColumnsTakeTheSourceOrTheUsersValue) {
  ViewRecord* view = newView("landdtl", {"land"});
  ViewField* grid = addGrid(view, "landdtl", {{"landdtl", "Name", "A"}}, nullptr);
  GridColumn* column = grid->columns[0];
  column->furtherTable = static_cast<short>(table("land"));
  column->furtherColumn = OfficeViewTest::column("land", "NAME");
  set(view, "land", "NAME", "Aus dem Land");
  set(view, "landdtl", "Name", "Eigener");
  const auto land = static_cast<short>(table("land"));
  DB2ViewTableRow(nullptr, view, view->currentFieldIndex, land, 0, false, false);
  EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 0, 0), "Aus dem Land");
  column->events.bank[0][EV_SOURCE_VALUE] = asEventRoutine(typedSource);
  DB2ViewTableRow(nullptr, view, view->currentFieldIndex, land, 0, false, false);
  EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 0, 0), "Aus dem Land");  // not from the user
  DB2ViewTableRow(nullptr, view, view->currentFieldIndex, land, 0, false, true);
  EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 0, 0), "vom Benutzer");
  DB2ViewTableRow(nullptr, view, view->currentFieldIndex, static_cast<short>(table("landdtl")), 0,
                  false, false);
  EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 0, 0), "Eigener");
}

TEST_F(GridLoading, RowEventsAroundARowCopyAndTheFocusWithoutEditing) {
  ViewRecord* view = newView("landdtl");
  XtRealizeWidget(shell_);
  ViewField* grid = addGrid(view, "landdtl", {{"landdtl", "Name", "A"}}, nullptr);
  grid->events.bank[0][EV_BEFORE_GRID_ROW] = countEvent<EV_BEFORE_GRID_ROW>;
  grid->events.bank[0][EV_AFTER_GRID_ROW] = countEvent<EV_AFTER_GRID_ROW>;
  set(view, "landdtl", "Name", "Ostern");
  DB2ViewTableRow(nullptr, view, view->currentFieldIndex, static_cast<short>(table("landdtl")), 1,
                  true, false);
  EXPECT_EQ(eventCounts[EV_BEFORE_GRID_ROW], 1);
  EXPECT_EQ(eventCounts[EV_AFTER_GRID_ROW], 1);
  EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 1, 0), "Ostern");

  // Editing the focus cell (the current cell, else the first of the last
  // row) selects its row.
  for (const bool noCellSelect : {true, false}) {
    SCOPED_TRACE(noCellSelect ? "NoCellSelect" : "cell select");
    if (noCellSelect)
      qmTbl_NoCellSelect();
    else
      qmTbl_CellSelect();
    table_direct_refresh(nullptr, view, 1);
    table_direct_refresh(nullptr, view, 3);
    table_direct_refresh(nullptr, view, 3);
    table_direct_refresh(nullptr, view, 5);
    EXPECT_EQ(qmTbl_GetNumRows(grid->widget), 2);
    const bool selected =
        qmTbl_IsRowSelected(grid->widget, 0) || qmTbl_IsRowSelected(grid->widget, 1);
    EXPECT_EQ(selected, !noCellSelect);
    qmTbl_CommitEdit(grid->widget, 1);
  }
  qmTbl_CellSelect();
}

TEST_F(GridLoading, RowDefaultsAndBoundDecimals) {
  ViewRecord* view = newView("landdtl", {"in2modtl"});
  ViewField* grid = addGrid(view, "landdtl",
                            {{"landdtl", "KUERZEL", "A"}, {"landdtl", "Von", "D"},
                             {"in2modtl", "UST_PROZENT", "N"}},
                            "KUERZEL");
  grid->columns[0]->flags = kColumnFlagCopyFromAbove;
  qmTbl_SetCellVfValue(grid, 2, 2, "19");
  EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 2, 2), "19.000");
  qmTbl_SetCellVfValue(grid, 0, 0, "D");
  qmSql_DBField2Default("landdtl", column("landdtl", "Von"), "0000-00-00");
  qmTbl_FillRowWithDefaults(grid->widget, view, 1);
  EXPECT_STREQ(qmTbl_GetCellValue(grid->widget, 1, 0), "D");
  EXPECT_EQ(grid->columns[0]->reload, 1);
  EXPECT_STREQ(qmTbl_GetCellVfValue(grid, 1, 1), qmSql_GetDate());
}

}  // namespace
