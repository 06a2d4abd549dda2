// Saving grids on the office schema, read back through the second
// connection: new rows are numbered on from the master's highest ListRec,
// rows another clerk added or changed on the second connection are neither
// deleted nor overwritten (the clerk is asked whether to load them),
// stored rows keep theirs, quotes stay data, removed rows are deleted for
// the current master and client only (and only where the extra where text
// says), a refused row loses no stored row and is reported, the rows'
// writes share one lock and one commit, a ListRec key marks new rows
// without a look-up, a grid filled by program code inserts its rows and
// never writes over a stored one, German text typed into the cell editor
// is stored and loaded back byte for byte, and a server restarted inside
// the save's transaction deletes nothing and is reported once, naming the
// removed rows still stored.
#include "german_strings.h"
#include "office_view.h"
#include "talvo_test_database.h"

#include "qm_grid.h"
#include "qm_windows.h"

#include <Xbae/Matrix.h>
#include <Xm/Text.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using talvo_test::rows;

class GridSave : public talvo_test::OfficeViewTest {
 protected:
  void SetUp() override {
    OfficeViewTest::SetUp();
    insert("insert into land (Mandant_Id, KUERZEL, NAME) values ('1', 'D', 'Deutschland'), "
           "('1', 'A', 'Österreich')");
    insert("insert into land (Mandant_Id, KUERZEL, NAME) values ('2', 'D', 'Deutschland')");
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7), "
           "('1', 'A', '2006-10-26', '2006-10-26', 'Nationalfeiertag', 1), "
           "('2', 'D', '2006-10-03', '2006-10-03', 'Einheit', 1)");
  }

  // A form on land "D" with its holiday grid (VON, BIS, NAME, ListRec),
  // loaded from the table unless program code fills it (`loaded` false).
  ViewRecord* holidayForm(bool loaded = true) {
    ViewRecord* view = newView("land", {"landdtl"});
    kuerzel_ = addField(view, WTYP_TEXT, "land", "KUERZEL");
    type(kuerzel_, "D");
    // The form loaded its row, as the country form does.
    EXPECT_TRUE(qmSql_FindEntry(nullptr, "select * from land where KUERZEL='D';",
                                view->tables[table("land")]->columns));
    grid_ = addGrid(view, "landdtl", "KUERZEL", "land", "KUERZEL",
                    {{"VON", "D"}, {"BIS", "D"}, {"NAME", "A"}, {"LISTREC", "I"}}, &gridIndex_,
                    loaded);
    return view;
  }

  void addRow(const char* von, const char* name) {
    const int row = qmTbl_GetNumRows(grid_->widget);
    qmTbl_SetNumRows(grid_->widget, row + 1);
    qmTbl_SetCellValue(grid_->widget, row, 0, von);
    qmTbl_SetCellValue(grid_->widget, row, 1, von);
    qmTbl_SetCellValue(grid_->widget, row, 2, name);
  }

  bool save(ViewRecord* view) {
    view->currentFieldIndex = gridIndex_;
    return qmDB_SaveTable(nullptr, view, nullptr);
  }

  std::vector<std::string> stored(const char* client, const char* country) {
    return rows(admin_, std::string("select NAME, LISTREC, TOUCHED from landdtl where "
                                    "MANDANT_ID='") +
                            client + "' and KUERZEL='" + country + "' order by LISTREC");
  }

  ViewField* kuerzel_ = nullptr;
  ViewField* grid_ = nullptr;
  short gridIndex_ = 0;
};

TEST_F(GridSave, NewRowsAreNumberedOnAndStoredRowsKeepTheirNumbers) {
  ViewRecord* view = holidayForm();
  ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 2);
  qmTbl_SwapRows(grid_->widget, 0, 1);  // "Mai" moved up
  addRow("24.12.2006", "Heiligabend");
  addRow("25.12.2006", "a\"b");
  addRow("26.12.2006", "Stephanstag");
  EXPECT_TRUE(save(view));
  EXPECT_EQ(stored("1", "D"),
            (std::vector<std::string>{"Neujahr|5|1", "Mai|7|1", "Heiligabend|8|1", "a\"b|9|1",
                                      "Stephanstag|10|1"}));
  EXPECT_EQ(stored("1", "A"), std::vector<std::string>{"Nationalfeiertag|1|0"});
  EXPECT_EQ(stored("2", "D"), std::vector<std::string>{"Einheit|1|0"});
}

std::vector<std::string> sentStatements;
void recordStatement(const char* statement, unsigned long length) {
  sentStatements.emplace_back(statement, length);
}

// The writes of one save to landdtl: row updates, inserts, and the one
// statement that marks the unchanged rows.
struct HolidayWrites {
  int rowUpdates = 0;
  int inserts = 0;
  int marks = 0;
};
HolidayWrites holidayWrites() {
  HolidayWrites writes;
  for (const std::string& statement : sentStatements) {
    if (statement.rfind("insert into `landdtl`", 0) == 0) ++writes.inserts;
    if (statement.rfind("update `landdtl` set", 0) != 0) continue;
    if (statement.find("`NAME`=") != std::string::npos) ++writes.rowUpdates;
    else if (statement.rfind("update `landdtl` set `TOUCHED`='1' where", 0) == 0) ++writes.marks;
  }
  return writes;
}

// Saved again as loaded, no row is written: the rows stay, marked kept in
// one statement; a changed cell writes its row only.
TEST_F(GridSave, OnlyChangedRowsAreWrittenAndUnchangedOnesStay) {
  ViewRecord* view = holidayForm();
  addRow("24.12.2006", "Heiligabend");
  ASSERT_TRUE(save(view));
  sentStatements.clear();
  qmSql_SetStatementObserver(recordStatement);
  const bool unchangedSaved = save(view);
  const HolidayWrites unchanged = holidayWrites();
  qmTbl_SetCellValue(grid_->widget, 1, 2, "Maifeiertag");
  sentStatements.clear();
  const bool changedSaved = save(view);
  const HolidayWrites changed = holidayWrites();
  qmSql_SetStatementObserver(nullptr);
  ASSERT_TRUE(unchangedSaved);
  ASSERT_TRUE(changedSaved);
  EXPECT_EQ(unchanged.rowUpdates, 0);
  EXPECT_EQ(unchanged.inserts, 0);
  EXPECT_EQ(unchanged.marks, 1);
  EXPECT_EQ(changed.rowUpdates, 1);
  EXPECT_EQ(changed.inserts, 0);
  EXPECT_EQ(stored("1", "D"),
            (std::vector<std::string>{"Neujahr|5|1", "Maifeiertag|7|1", "Heiligabend|8|1"}));
  EXPECT_EQ(stored("2", "D"), std::vector<std::string>{"Einheit|1|0"});
}

TEST_F(GridSave, AnEmptiedGridDeletesOnlyTheMastersRowsOfTheClient) {
  ViewRecord* view = holidayForm();
  qmTbl_SetNumRows(grid_->widget, 0);
  EXPECT_TRUE(save(view));
  EXPECT_TRUE(stored("1", "D").empty());
  EXPECT_EQ(stored("1", "A").size(), 1u);
  EXPECT_EQ(stored("2", "D").size(), 1u);
}

TEST_F(GridSave, TheExtraWhereTextLimitsTheDelete) {
  ViewRecord* view = holidayForm();
  grid_->filterClause = "and NAME='Mai'";
  qmTbl_SetNumRows(grid_->widget, 0);
  EXPECT_TRUE(save(view));
  EXPECT_EQ(stored("1", "D"), std::vector<std::string>{"Neujahr|5|0"});
}

TEST_F(GridSave, ARefusedRowLeavesEveryStoredRowAndTheFormChanged) {
  exec("create trigger refuse_holiday before insert on landdtl for each row "
       "if NEW.NAME = 'refuse' then signal sqlstate '45000' set message_text = 'refused'; end if");
  ViewRecord* view = holidayForm();
  qmTbl_DeleteRows(grid_->widget, 1, 1);  // "Mai" removed from the grid
  addRow("24.12.2006", "refuse");
  addRow("25.12.2006", "Weihnachten");
  view->changed = 1;
  qm_QueueAnswer(-1);
  SaveView_CB(nullptr, view, nullptr);
  EXPECT_EQ(view->changed, 1);
  EXPECT_EQ(view->lastWriteSucceeded, 0);
  const std::vector<std::string> left = stored("1", "D");
  EXPECT_EQ(left.size(), 3u) << "Neujahr, Mai and the accepted new row";
  EXPECT_NE(std::find(left.begin(), left.end(), "Mai|7|0"), left.end());
  EXPECT_EQ(std::count_if(left.begin(), left.end(),
                          [](const std::string& row) { return row.rfind("refuse", 0) == 0; }),
            0);
}

// Changed, new and refused rows mixed: the refused update is reported with
// its statement and the server's text, its stored row stays as it was and
// is not deleted, and every other row is stored.
TEST_F(GridSave, ARefusedUpdateAmongOtherWritesIsReportedAndLosesNothing) {
  exec("create trigger refuse_holiday_change before update on landdtl for each row "
       "if NEW.NAME = 'refuse' then signal sqlstate '45000' set message_text = 'refused'; end if");
  ViewRecord* view = holidayForm();
  qmTbl_SetCellValue(grid_->widget, 0, 2, "Neujahrstag");
  qmTbl_SetCellValue(grid_->widget, 1, 2, "refuse");
  addRow("24.12.2006", "Heiligabend");
  view->lastWriteSucceeded = 1;
  markTrace();
  EXPECT_FALSE(save(view));
  EXPECT_EQ(view->lastWriteSucceeded, 0);
  // Without windows the error's title, statement and text are traced.
  const std::string trace = traced();
  const std::size_t shown = trace.find("SaveDB,\nupdate `landdtl` set");
  ASSERT_NE(shown, std::string::npos) << trace;
  EXPECT_EQ(trace.find("SaveDB,", shown + 1), std::string::npos) << "one error: " << trace;
  const std::size_t text = trace.find(",\nrefused", shown);
  EXPECT_NE(text, std::string::npos) << trace;
  EXPECT_NE(trace.substr(shown, text - shown).find("'refuse'"), std::string::npos) << trace;
  EXPECT_EQ(stored("1", "D"),
            (std::vector<std::string>{"Neujahrstag|5|1", "Mai|7|0", "Heiligabend|8|1"}));
  EXPECT_EQ(stored("2", "D"), std::vector<std::string>{"Einheit|1|0"});
}

// The rows' writes of one save lie under one lock of the table and are
// committed before it is released, however many rows change.
TEST_F(GridSave, TheWritesOfASaveShareOneLockAndOneCommit) {
  ViewRecord* view = holidayForm();
  addRow("24.12.2006", "Heiligabend");
  ASSERT_TRUE(save(view));
  for (int changed : {1, 3}) {
    SCOPED_TRACE(changed);
    for (int row = 0; row < changed; ++row)
      qmTbl_SetCellValue(grid_->widget, row, 2, ("Feiertag " + std::to_string(row) + "/" +
                                                 std::to_string(changed)).c_str());
    talvo_test::recordStatements();
    ASSERT_TRUE(save(view));
    const std::vector<std::string>& sent = talvo_test::recordedStatements();
    int locks = 0, writes = 0, writesUnlocked = 0;
    bool locked = false, committed = false;
    for (const std::string& statement : sent) {
      if (statement.rfind("lock tables", 0) == 0) {
        ++locks;
        locked = true;
        committed = false;
      } else if (statement.rfind("unlock tables", 0) == 0) {
        if (writes > 0 && locked) {
          EXPECT_TRUE(committed) << "the writes are committed first";
        }
        locked = false;
      } else if (statement.rfind("commit", 0) == 0) {
        committed = true;
      } else if (statement.rfind("update `landdtl` set", 0) == 0 &&
                 statement.find("`NAME`=") != std::string::npos) {
        ++writes;
        if (!locked) ++writesUnlocked;
      }
    }
    EXPECT_EQ(writes, changed);
    EXPECT_EQ(writesUnlocked, 0);
    EXPECT_EQ(locks, 2) << "the start and the writes";
    const std::vector<std::string> left = stored("1", "D");
    ASSERT_EQ(left.size(), 3u);
    for (int row = 0; row < changed; ++row)
      EXPECT_EQ(std::count(left.begin(), left.end(),
                           "Feiertag " + std::to_string(row) + "/" + std::to_string(changed) + "|" +
                               (row == 0 ? "5" : row == 1 ? "7" : "8") + "|1"),
                1);
  }
}

TEST_F(GridSave, AGridSavedAloneThatFailsStopsTheFormsSave) {
  exec("create trigger refuse_holiday before insert on landdtl for each row "
       "if NEW.NAME = 'refuse' then signal sqlstate '45000' set message_text = 'refused'; end if");
  ViewRecord* view = holidayForm();
  grid_->binding[2][0] = 0;  // no master: the grid is asked about on its own
  grid_->binding[3][0] = 0;
  ViewField* name = addField(view, WTYP_TEXT, "land", "NAME");
  type(name, "Geändert");
  qmTbl_SetNumRows(grid_->widget, 0);  // saved as it stands, the grid would delete every row
  addRow("24.12.2006", "refuse");
  view->changed = 1;
  qm_QueueAnswer(-1);  // "Wollen Sie die Tabelle … speichern?"
  SaveView_CB(nullptr, view, nullptr);
  EXPECT_EQ(view->changed, 1);
  EXPECT_EQ(rows(admin_, "select NAME from land where MANDANT_ID='1' and KUERZEL='D'"),
            std::vector<std::string>{"Deutschland"});
  EXPECT_EQ(rows(admin_, "select count(*) from landdtl").front(), "4") << "no stored row lost";
}

TEST_F(GridSave, AListRecKeyInsertsNewRowsWithoutALookUp) {
  insert("insert into hotline (Mandant_Id, LFD_NR, KUNDE, THEMA, LISTREC) values "
         "('1', 1, 'Alt', 'Drucker', 3)");
  ViewRecord* view = newView("hotline");
  gridIndex_ = view->lastFieldIndex;
  grid_ = view->fields[gridIndex_];
  grid_->wtyp = WTYP_TABLE;
  const short hotline = static_cast<short>(table("hotline"));
  grid_->gridTable = hotline;
  for (const char* name : {"LFD_NR", "KUNDE", "THEMA", "LISTREC"}) {
    GridColumn* open = grid_->columns[grid_->lastColumnIndex];
    open->boundTable = hotline;
    open->boundColumn = column("hotline", name);
    qmTbl_CreateGridItem(view, 1, name, "A", "", 10, nullptr);
    qmTbl_AddItem(&view, "GridSave");
  }
  grid_->widget = CreateMainEditTable(form_, view, 4);
  qmVw_AddItem(&view, "GridSave");
  const char* cells[2][4] = {{"1", "Neu", "Drucker", "3"}, {"", "Zweit", "Netz", ""}};
  qmTbl_SetNumRows(grid_->widget, 2);
  for (int row = 0; row < 2; ++row)
    for (int c = 0; c < 4; ++c) qmTbl_SetCellValue(grid_->widget, row, c, cells[row][c]);
  talvo_test::recordStatements();
  qm_ClearAnswers();
  qm_QueueAnswer(0);  // the question after the row of a stored key
  EXPECT_FALSE(save(view));
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "not asked";
  // The save reads the table's rows before and after its writes, and
  // looks up no row by its key.
  std::string lookUps;
  for (const std::string& statement : talvo_test::recordedStatements()) {
    std::string lower = statement;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.starts_with("select * from `hotline`") &&
        lower.find("`listrec`=") != std::string::npos)
      lookUps += statement + "\n";
  }
  EXPECT_EQ(lookUps, "") << "rows looked up by their key";
  // The grid read no row: the row of the stored key is new as well, and
  // the stored row stays.
  EXPECT_EQ(rows(admin_, "select KUNDE, LISTREC, TOUCHED from hotline order by LISTREC"),
            (std::vector<std::string>{"Alt|3|0", "Zweit|4|1"}));
  qm_ClearAnswers();
}

// The holiday grid on a server of the test's own, killed and started again
// inside a save.
class GridSaveOnOwnServer : public GridSave {
 protected:
  GridSaveOnOwnServer() { useOwnServer(server_); }

  talvo_test::PrivateServer server_;
};

// Two rows edited, one unchanged (or removed, where the delete is awaited)
// and one new; the server restarted inside the save's transaction: it
// dropped the writes it had answered with the session. The save fails as a whole and deletes nothing (the edited rows
// above all, whose writes and marks were lost), every stored row stays as
// it was, and one message says what was not saved. Saved again, the form
// still holds the user's rows.
TEST_F(GridSaveOnOwnServer, AServerRestartedInsideTheSaveDeletesNothingAndSaysSo) {
  struct Case {
    const char* shows;
    talvo_test::BeforeStatement::Match restartBefore;
    int nth;
    bool removesOstern = false;
  };
  const auto rowWrite = [](const std::string& s) {
    return (s.starts_with("update `landdtl` set") && s.find("`NAME`=") != std::string::npos) ||
           s.starts_with("insert into `landdtl`");
  };
  const auto starting = [](const char* prefix) {
    return [prefix](const std::string& s) { return s.starts_with(prefix); };
  };
  const Case cases[] = {
      {"between two row writes", rowWrite, 2},
      {"before the unchanged rows are marked", starting("update `landdtl` set `TOUCHED`='1'"), 1},
      {"before the delete of removed rows", starting("delete from `landdtl`"), 1, true},
  };
  const std::vector<std::string> before{"Neujahr|5", "Ostern|6", "Mai|7"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    ASSERT_TRUE(exec("delete from landdtl where MANDANT_ID='1' and KUERZEL='D'"));
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-04-16', '2006-04-16', 'Ostern', 6), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7)");
    ViewRecord* view = holidayForm();
    std::snprintf(grid_->labelText, sizeof grid_->labelText, "Feiertage");
    ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 3);
    qmTbl_SetCellValue(grid_->widget, 0, 2, "Neujahrstag");
    qmTbl_SetCellValue(grid_->widget, 2, 2, "Maifeiertag „groß“");
    if (c.removesOstern) qmTbl_DeleteRows(grid_->widget, 1, 1);
    addRow("24.12.2006", "Heiligabend");
    markTrace();
    bool saved = true;
    {
      talvo_test::BeforeStatement restart(c.restartBefore, c.nth,
                                          [&] { ASSERT_TRUE(restartOwnServer()); });
      saved = save(view);
      ASSERT_TRUE(restart.ran()) << "the statement was not sent";
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(rows(admin_, "select NAME, LISTREC from landdtl where MANDANT_ID='1' and "
                           "KUERZEL='D' order by LISTREC"),
              before);
    EXPECT_EQ(stored("1", "A"), std::vector<std::string>{"Nationalfeiertag|1|0"});
    EXPECT_EQ(stored("2", "D"), std::vector<std::string>{"Einheit|1|0"});
    const std::string trace = traced();
    EXPECT_EQ(talvo_test::occurrences(trace, "qmVw_DisplayXmStringInformation: Datenbank: "
                                             "Die Verbindung zur Datenbank ist unterbrochen."),
              1u)
        << trace;
    EXPECT_NE(trace.find("Die Änderungen an der Tabelle „Feiertage“ wurden nicht gespeichert"),
              std::string::npos)
        << trace;
    EXPECT_EQ(trace.find("SaveDB,"), std::string::npos) << "no second window: " << trace;

    // The server answers again: the same form saves what the user typed.
    EXPECT_TRUE(save(view));
    std::vector<std::string> typed{"Neujahrstag|5|1", "Ostern|6|1", "Maifeiertag „groß“|7|1",
                                   "Heiligabend|8|1"};
    if (c.removesOstern) typed.erase(typed.begin() + 1);
    EXPECT_EQ(stored("1", "D"), typed);
  }
}

// The question after rows of the holiday grid, labelled "Feiertage", were
// found changed by another user.
std::string changedRowsQuestion(int rows) {
  const std::string rest =
      "Ihre Änderung" + std::string(rows == 1 ? " daran wurde" : "en daran wurden") +
      " nicht gespeichert, die übrigen Änderungen der Tabelle schon.\nWollen Sie den aktuellen "
      "Stand der Tabelle laden?";
  return rows == 1 ? "Eine Zeile der Tabelle „Feiertage“ wurde inzwischen von einem anderen "
                     "Benutzer geändert; " + rest
                   : std::to_string(rows) + " Zeilen der Tabelle „Feiertage“ wurden inzwischen "
                                            "von einem anderen Benutzer geändert; " + rest;
}

// The other clerk adds a holiday to "D" on the second connection; this
// clerk, whose grid still shows the two rows it loaded, renames one and
// removes the other: the added row stays, the removed one goes.
TEST_F(GridSave, ARowAnotherClerkAddedIsNeverDeleted) {
  ViewRecord* view = holidayForm();
  ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 2);
  exec("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
       "('1', 'D', '2006-10-03', '2006-10-03', 'Einheit', 8)");
  qmTbl_SetCellValue(grid_->widget, 0, 2, "Neujahrstag");
  qmTbl_DeleteRows(grid_->widget, 1, 1);
  EXPECT_TRUE(save(view));
  EXPECT_EQ(stored("1", "D"), (std::vector<std::string>{"Neujahrstag|5|1", "Einheit|8|0"}));

  // Emptied, the grid removes the row it showed, not the one it never read.
  qmTbl_SetNumRows(grid_->widget, 0);
  EXPECT_TRUE(save(view));
  EXPECT_EQ(stored("1", "D"), std::vector<std::string>{"Einheit|8|0"});
}

// The other clerk changes or deletes a stored row of the grid meanwhile.
// A row this clerk left as loaded is not written again (a deleted one not
// stored again); a row this clerk edited or removed is left as the other
// clerk stored it, the other rows are saved, and the clerk is asked whether
// to load the current state: "Nein" keeps the grid as typed, and the next
// save asks again; "Ja" loads the stored rows.
TEST_F(GridSave, ARowAnotherClerkChangedIsNotOverwritten) {
  const struct {
    const char* shows;
    const char* otherClerk;  // on the stored row "Neujahr"
    bool edit;               // this clerk renames "Neujahr" (else removes it)
    bool touch;              // this clerk edits or removes "Neujahr" at all
    std::vector<std::string> storedAfter;
  } cases[] = {
      {"changed, left as loaded", "update landdtl set NAME='Neujahr!' where LISTREC=5", true,
       false, {"Neujahr!|5|1", "Maifeiertag|7|1"}},
      {"deleted, left as loaded", "delete from landdtl where LISTREC=5", true, false,
       {"Maifeiertag|7|1"}},
      {"changed, edited", "update landdtl set NAME='Neujahr!' where LISTREC=5", true, true,
       {"Neujahr!|5|0", "Maifeiertag|7|1"}},
      {"deleted, edited", "delete from landdtl where LISTREC=5", true, true, {"Maifeiertag|7|1"}},
      {"changed, removed", "update landdtl set BIS='2006-01-02' where LISTREC=5", false, true,
       {"Neujahr|5|0", "Maifeiertag|7|1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    exec("delete from landdtl where MANDANT_ID='1' and KUERZEL='D'");
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7)");
    ViewRecord* view = holidayForm();
    std::snprintf(grid_->labelText, sizeof grid_->labelText, "Feiertage");
    ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 2);
    exec(c.otherClerk);
    qmTbl_SetCellValue(grid_->widget, 1, 2, "Maifeiertag");
    if (c.touch && c.edit) qmTbl_SetCellValue(grid_->widget, 0, 2, "Neujahrstag");
    if (c.touch && !c.edit) qmTbl_DeleteRows(grid_->widget, 0, 1);
    markTrace();
    qm_ClearAnswers();
    qm_QueueAnswer(0);
    const bool saved = save(view);
    int left = 0;
    EXPECT_EQ(qm_TakeQueuedAnswer(&left), !c.touch) << "asked whether to load";
    EXPECT_EQ(saved, !c.touch);
    EXPECT_EQ(stored("1", "D"), c.storedAfter);
    if (!c.touch) continue;
    EXPECT_EQ(talvo_test::occurrences(traced(), changedRowsQuestion(1) + " -> 0"), 1u)
        << traced();
    EXPECT_EQ(qmTbl_GetCellValue(grid_->widget, 0, 2),
              std::string(c.edit ? "Neujahrstag" : "Maifeiertag"));

    // Saved again as typed: the same question; "Ja" shows the stored rows.
    qm_QueueAnswer(-1);
    EXPECT_FALSE(save(view));
    EXPECT_FALSE(qm_TakeQueuedAnswer(&left));
    EXPECT_EQ(stored("1", "D"), c.storedAfter);
    std::vector<std::string> shownNames;
    for (int row = 0; row < qmTbl_GetNumRows(grid_->widget); ++row)
      shownNames.push_back(std::string(qmTbl_GetCellValue(grid_->widget, row, 2)) + "|" +
                           qmTbl_GetCellValue(grid_->widget, row, 3));
    std::vector<std::string> storedNames;
    for (const std::string& row : c.storedAfter)
      storedNames.push_back(row.substr(0, row.rfind('|')));
    EXPECT_EQ(shownNames, storedNames);
  }
  qm_ClearAnswers();
}

// Both clerks type a holiday on the same day into the grid of "D"; the
// other clerk saves first. This clerk's new row is inserted and finds the
// key stored: the other clerk's row stays whole, this clerk's other change
// is saved, and the clerk is asked whether to load the table: "Nein"
// keeps the typing (the next save asks again), "Ja" shows the stored rows.
TEST_F(GridSave, ANewRowWhoseKeyAnotherClerkStoredIsNeverAnUpdate) {
  ViewRecord* view = holidayForm();
  std::snprintf(grid_->labelText, sizeof grid_->labelText, "Feiertage");
  ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 2);
  exec("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
       "('1', 'D', '2006-12-24', '2006-12-24', 'Heiligabend von Anna', 8)");
  addRow("24.12.2006", "Heiligabend");
  qmTbl_SetCellValue(grid_->widget, 1, 2, "Maifeiertag");
  const std::string question =
      "Eine neue Zeile der Tabelle „Feiertage“ wurde nicht gespeichert:\n"
      "Eine Zeile mit demselben Schlüssel ist inzwischen gespeichert worden,\n"
      "möglicherweise von einem anderen Benutzer; sie bleibt unverändert.\n"
      "Die übrigen Änderungen der Tabelle sind gespeichert.\n"
      "Wollen Sie den aktuellen Stand der Tabelle laden?";
  const std::vector<std::string> kept{"Neujahr|5|1", "Maifeiertag|7|1", "Heiligabend von Anna|8|0"};
  markTrace();
  qm_ClearAnswers();
  qm_QueueAnswer(0);
  EXPECT_FALSE(save(view));
  int left = 0;
  EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "not asked";
  EXPECT_EQ(talvo_test::occurrences(traced(), question + " -> 0"), 1u) << traced();
  EXPECT_EQ(traced().find("SaveDB"), std::string::npos) << "no window of a refusal";
  EXPECT_EQ(stored("1", "D"), kept);
  EXPECT_EQ(view->lastWriteSucceeded, 0);
  ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 3);
  EXPECT_STREQ(qmTbl_GetCellValue(grid_->widget, 2, 2), "Heiligabend");

  markTrace();
  qm_QueueAnswer(-1);
  EXPECT_FALSE(save(view));
  EXPECT_EQ(talvo_test::occurrences(traced(), question + " -> -1"), 1u) << traced();
  EXPECT_EQ(stored("1", "D"), kept);
  std::vector<std::string> shownNames;
  for (int row = 0; row < qmTbl_GetNumRows(grid_->widget); ++row)
    shownNames.emplace_back(qmTbl_GetCellValue(grid_->widget, row, 2));
  EXPECT_EQ(shownNames,
            (std::vector<std::string>{"Neujahr", "Maifeiertag", "Heiligabend von Anna"}));
  qm_ClearAnswers();
}

// A grid its table never loaded, filled by program code: one row of the
// day of a stored holiday, which the other clerk renamed meanwhile (or
// left as it was), and one new day. Every row the grid did not read is a
// new row: the new day is stored; the row of the stored day is not
// written over the stored one, which stays as the other clerk left it,
// and the clerk is asked whether to load the table. No stored row is
// deleted, not even one the grid never showed.
TEST_F(GridSave, AGridFilledByProgramCodeNeverWritesOverAStoredRow) {
  for (const char* otherClerk :
       {"update landdtl set NAME='Neujahr!' where LISTREC=5", "do 0"}) {
    SCOPED_TRACE(otherClerk);
    exec("delete from landdtl where MANDANT_ID='1' and KUERZEL='D'");
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7)");
    ViewRecord* view = holidayForm(false);
    std::snprintf(grid_->labelText, sizeof grid_->labelText, "Feiertage");
    qmTbl_SetNumRows(grid_->widget, 0);
    addRow("01.01.2006", "Neujahr vom Programm");
    addRow("24.12.2006", "Heiligabend");
    exec(otherClerk);
    const std::string storedName =
        rows(admin_, "select NAME from landdtl where LISTREC=5").front();
    markTrace();
    qm_ClearAnswers();
    qm_QueueAnswer(0);
    EXPECT_FALSE(save(view));
    int left = 0;
    EXPECT_FALSE(qm_TakeQueuedAnswer(&left)) << "not asked";
    // Both rows were new and numbered on (8, 9); the first is not stored.
    EXPECT_EQ(stored("1", "D"), (std::vector<std::string>{storedName + "|5|0", "Mai|7|0",
                                                          "Heiligabend|9|1"}));
    EXPECT_EQ(talvo_test::occurrences(
                  traced(), "Eine neue Zeile der Tabelle „Feiertage“ wurde nicht gespeichert:"),
              1u)
        << traced();
    EXPECT_EQ(traced().find("SaveDB"), std::string::npos) << "no window of a refusal";
    EXPECT_EQ(view->lastWriteSucceeded, 0);
  }
  qm_ClearAnswers();
}

// The holiday grid of "D" on a table whose names and running numbers
// (ListRec) are unique keys beside the day, the table's own key. The other
// clerk stores a holiday whose name this clerk's new row carries, or whose
// running number this clerk's save hands out to its new row (stored after
// the save read the highest number, before its writes), or whose name
// this clerk gives a stored row. The server refuses that row's write; the
// clerk is told in German which field holds which value (no statement, no
// server text); the row is not written, the other clerk's row stays whole,
// the other change of the grid is stored, and the grid keeps the typing.
// Saved again with another name (the number handed out anew), the row is
// stored; the other clerk's row, which the grid never showed, stays.
TEST_F(GridSave, AValueOfAUniqueKeyAnotherClerkStoredIsToldInGermanAndTheRowIsNotStored) {
  const struct {
    const char* shows;
    const char* otherClerk;  // the values of the holiday the other clerk stores
    bool duringTheSave;      // stored after the save read the highest number
    bool renames;            // this clerk renames "Mai" (else adds a row of that name)
    const char* typed;       // the name this clerk types
    const char* told;        // the fields and values named
    std::vector<std::string> storedAfter;
    const char* typedAgain;  // the name typed before the next save
    std::vector<std::string> storedAtLast;
  } cases[] = {
      {"a new row's name", "'2006-04-16', '2006-04-16', 'Ostern', 8", false, false, "Ostern",
       "KUERZEL: [D], Name: [Ostern]", {"Neujahrstag|5|1", "Mai|7|1", "Ostern|8|0"},
       "Weihnachten", {"Neujahrstag|5|1", "Mai|7|1", "Ostern|8|0", "Weihnachten|9|1"}},
      {"a new row's running number", "'2006-10-03', '2006-10-03', 'Einheit', 8", true, false, "Heiligabend",
       "KUERZEL: [D], Nr.: [8]", {"Neujahrstag|5|1", "Mai|7|1", "Einheit|8|0"}, "Heiligabend",
       {"Neujahrstag|5|1", "Mai|7|1", "Einheit|8|0", "Heiligabend|9|1"}},
      {"a stored row renamed", "'2006-04-16', '2006-04-16', 'Ostern', 8", false, true, "Ostern",
       "KUERZEL: [D], Name: [Ostern]", {"Neujahrstag|5|1", "Mai|7|0", "Ostern|8|0"},
       "Maifeiertag", {"Neujahrstag|5|1", "Maifeiertag|7|1", "Ostern|8|0"}},
  };
  exec("alter table landdtl add unique `Feiertag` (Mandant_Id, KUERZEL, NAME), "
       "add unique `Nummer` (Mandant_Id, KUERZEL, LISTREC)");
  const std::string other =
      "insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values ('1', 'D', ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    exec("delete from landdtl where MANDANT_ID='1' and KUERZEL='D'");
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7)");
    ViewRecord* view = holidayForm();
    std::snprintf(grid_->labelText, sizeof grid_->labelText, "Feiertage");
    std::snprintf(grid_->columns[2]->title, sizeof grid_->columns[2]->title, "Name");
    std::snprintf(grid_->columns[3]->title, sizeof grid_->columns[3]->title, "Nr.");
    ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 2);
    const int row = c.renames ? 1 : 2;
    qmTbl_SetCellValue(grid_->widget, 0, 2, "Neujahrstag");
    if (c.renames) qmTbl_SetCellValue(grid_->widget, 1, 2, c.typed);
    else addRow("24.12.2006", c.typed);
    // The other clerk's row with the other columns as that clerk's program
    // fills them.
    const std::string stores = other + c.otherClerk + ")";
    if (!c.duringTheSave) insert(stores);
    view->lastWriteSucceeded = 1;
    markTrace();
    bool saved = true;
    {
      talvo_test::BeforeStatement meanwhile("set autocommit=0", 1, [&] {
        if (c.duringTheSave) exec(stores);
      });
      saved = save(view);
      ASSERT_TRUE(meanwhile.ran()) << "the save wrote nothing";
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(view->lastWriteSucceeded, 0);
    EXPECT_EQ(stored("1", "D"), c.storedAfter);
    const std::string trace = traced();
    EXPECT_EQ(talvo_test::occurrences(
                  trace, std::string("Bereits vorhanden,\nFeiertage,\nDiese Eingabe mit ") +
                             c.told +
                             " wird verwendet.\nDie Zeile wurde nicht gespeichert; Ihre "
                             "Eingaben bleiben in der Tabelle stehen."),
              1u)
        << trace;
    for (const char* raw : {"SaveDB", "Duplicate", "Doppelter", "insert into", "update `"})
      EXPECT_EQ(trace.find(raw), std::string::npos) << raw << " told:\n" << trace;
    EXPECT_STREQ(qmTbl_GetCellValue(grid_->widget, row, 2), c.typed);

    qmTbl_SetCellValue(grid_->widget, row, 2, c.typedAgain);
    markTrace();
    EXPECT_TRUE(save(view)) << traced();
    EXPECT_EQ(stored("1", "D"), c.storedAtLast);
  }
}

// The server restarted after it answered the save's commit, before the
// statements that only end the lock and the transaction: the rows are
// stored, so the save succeeds and tells the user nothing of a loss.
TEST_F(GridSaveOnOwnServer, AServerRestartedAfterTheAnsweredCommitLeavesTheSaveStored) {
  const char* const ends[] = {"unlock tables;", "set autocommit=1;"};
  for (const char* end : ends) {
    SCOPED_TRACE(end);
    {
      // Reopened here, the connection sends no session settings inside the save.
      RawMode raw;
      ASSERT_TRUE(qmSql_Find("select 1;")) << "the program's connection answers again";
    }
    ASSERT_TRUE(exec("delete from landdtl where MANDANT_ID='1' and KUERZEL='D'"));
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7)");
    ViewRecord* view = holidayForm();
    ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 2);
    qmTbl_SetCellValue(grid_->widget, 0, 2, "Neujahrstag");
    addRow("24.12.2006", "Heiligabend");
    markTrace();
    bool committed = false;
    bool saved = false;
    {
      talvo_test::BeforeStatement restart(
          [&](const std::string& s) {
            committed = committed || s == "commit;";
            return committed && s == end;
          },
          1, [&] { ASSERT_TRUE(restartOwnServer()); });
      saved = save(view);
      ASSERT_TRUE(restart.ran()) << "no " << end << " after the commit";
    }
    EXPECT_TRUE(saved);
    EXPECT_EQ(stored("1", "D"), (std::vector<std::string>{"Neujahrstag|5|1", "Mai|7|1",
                                                          "Heiligabend|8|1"}));
    const std::string trace = traced();
    EXPECT_EQ(trace.find("nicht gespeichert"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("qmVw_DisplayXmStringInformation: Datenbank:"), std::string::npos)
        << trace;
  }
}

// Each test string typed into the grid's cell editor reaches the table as
// the same UTF-8 bytes and loads back into the grid as typed.
TEST_F(GridSave, GermanTextTypedIntoCellsIsStoredAndLoadedBackByteForByte) {
  ViewRecord* view = holidayForm();
  XtRealizeWidget(shell_);
  talvo_test::settle(shell_);
  Widget editor = nullptr;
  qmTbl_GetTextWidget(grid_->widget, &editor);
  ASSERT_NE(editor, nullptr);
  const std::vector<std::string>& strings = talvo_test::germanStrings();
  const int first = qmTbl_GetNumRows(grid_->widget);
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const std::string day = "0" + std::to_string(i + 1) + ".03.2007";
    addRow(day.c_str(), "");
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    SCOPED_TRACE(strings[i]);
    qmTbl_EditCell(grid_->widget, first + static_cast<int>(i), 2);
    XmTextSetString(editor, const_cast<char*>(""));
    EXPECT_EQ(talvo_test::insertText(editor, strings[i].c_str()), strings[i]);
  }
  qmTbl_EditCell(grid_->widget, 0, 2);  // leaves the last typed cell
  ASSERT_TRUE(save(view));

  std::vector<std::string> hex;
  for (const std::string& text : strings) {
    std::string digits;
    for (const unsigned char c : text) {
      static const char kDigits[] = "0123456789ABCDEF";
      digits += kDigits[c >> 4];
      digits += kDigits[c & 15];
    }
    hex.push_back(digits);
  }
  EXPECT_EQ(rows(admin_, std::string("select HEX(NAME) from landdtl where MANDANT_ID='1' and "
                                     "KUERZEL='D' and VON >= '2007-03-01' order by VON")),
            hex);

  ViewRecord* again = holidayForm();
  ASSERT_NE(again, nullptr);
  std::vector<std::string> loaded;
  for (int row = 0; row < qmTbl_GetNumRows(grid_->widget); ++row) {
    const std::string name = qmTbl_GetCellValue(grid_->widget, row, 2);
    if (std::find(strings.begin(), strings.end(), name) != strings.end()) loaded.push_back(name);
  }
  EXPECT_EQ(loaded, strings);
}

// A removed row that the save does not delete: the server refuses its
// delete, or refuses a new row's insert (then nothing is deleted). The
// save fails, the refusal is shown, and one message names the removed row
// that is still stored; the other changes are stored. Once the server
// takes the statement, the next save of the same grid removes the row.
TEST_F(GridSave, ARemovedRowTheSaveDidNotDeleteIsNamedAndTheNextSaveRemovesIt) {
  const struct {
    const char* shows;
    const char* trigger;
    const char* refusal;    // the window of the refused statement
    bool addsRow;           // the clerk adds "refuse", renamed before the next save
    std::vector<std::string> storedAfter;
    std::vector<std::string> storedAtLast;
  } cases[] = {
      {"delete refused",
       "create trigger refuse_holiday before delete on landdtl for each row if OLD.NAME = 'Mai' "
       "then signal sqlstate '45000' set message_text = 'refused'; end if",
       "erase_view_cb,\ndelete from `landdtl`", false, {"Neujahrstag|5|1", "Mai|7|0"},
       {"Neujahrstag|5|1"}},
      {"insert refused",
       "create trigger refuse_holiday before insert on landdtl for each row if NEW.NAME = "
       "'refuse' then signal sqlstate '45000' set message_text = 'refused'; end if",
       "SaveDB,\ninsert into `landdtl`", true, {"Neujahrstag|5|1", "Mai|7|0"},
       {"Neujahrstag|5|1", "Weihnachten|8|1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    exec("delete from landdtl where MANDANT_ID='1' and KUERZEL='D'");
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7)");
    exec(c.trigger);
    ViewRecord* view = holidayForm();
    std::snprintf(grid_->labelText, sizeof grid_->labelText, "Feiertage");
    ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 2);
    qmTbl_SetCellValue(grid_->widget, 0, 2, "Neujahrstag");
    qmTbl_DeleteRows(grid_->widget, 1, 1);
    if (c.addsRow) addRow("25.12.2006", "refuse");
    view->lastWriteSucceeded = 1;
    markTrace();
    EXPECT_FALSE(save(view));
    EXPECT_EQ(view->lastWriteSucceeded, 0);
    EXPECT_EQ(stored("1", "D"), c.storedAfter);
    const std::string trace = traced();
    EXPECT_NE(trace.find(c.refusal), std::string::npos) << trace;
    EXPECT_EQ(talvo_test::occurrences(
                  trace, "Eine entfernte Zeile der Tabelle „Feiertage“ wurde nicht gelöscht: "
                         "„01.05.2006, 01.05.2006, Mai, 7“."),
              1u)
        << trace;

    if (c.addsRow) qmTbl_SetCellValue(grid_->widget, 1, 2, "Weihnachten");
    else exec("drop trigger refuse_holiday");
    markTrace();
    EXPECT_TRUE(save(view));
    EXPECT_EQ(stored("1", "D"), c.storedAtLast);
    EXPECT_EQ(traced().find("nicht gelöscht"), std::string::npos) << traced();
    exec("drop trigger if exists refuse_holiday");
  }
}

// A compound text as plain text, its separators as line ends.
std::string plainText(XmString text) {
  if (text == nullptr) return {};
  char* plain = static_cast<char*>(
      XmStringUnparse(text, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  std::string result = plain != nullptr ? plain : "";
  XtFree(plain);
  return result;
}

// A save that only removes rows: "Neujahr" and "Mai" removed, "Ostern" left
// as loaded. The server is restarted before each statement of the save in
// turn (it is back at once). Either both rows are deleted and the save
// succeeds without a word of a loss, or every row is still stored, the
// save fails and the clerk is told in one message, which names the rows
// not removed wherever the loss met the save. Saved again, the form
// removes them.
TEST_F(GridSaveOnOwnServer, ADeleteOnlySaveIsStoredWholeOrToldUndoneWhereverTheServerRestarts) {
  const std::vector<std::string> all{"Neujahr|5", "Ostern|6", "Mai|7"};
  const std::vector<std::string> kept{"Ostern|6"};
  const std::string notRemoved =
      "2 entfernte Zeilen der Tabelle „Feiertage“ wurden nicht gelöscht: "
      "„01.01.2006, 01.01.2006, Neujahr, 5“, „01.05.2006, 01.05.2006, Mai, 7“.";
  const auto left = [&] {
    return rows(admin_, "select NAME, LISTREC from landdtl where MANDANT_ID='1' and "
                        "KUERZEL='D' order by LISTREC");
  };
  ViewRecord* view = holidayForm();
  std::snprintf(grid_->labelText, sizeof grid_->labelText, "Feiertage");
  int statements = 0;
  int deletesMet = 0;
  for (int nth = 1;; ++nth) {
    SCOPED_TRACE("restarted before statement " + std::to_string(nth));
    {
      RawMode raw;
      ASSERT_TRUE(qmSql_Find("select 1;")) << "the program's connection answers again";
    }
    ASSERT_TRUE(exec("delete from landdtl where MANDANT_ID='1' and KUERZEL='D'"));
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-04-16', '2006-04-16', 'Ostern', 6), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7)");
    view->currentFieldIndex = gridIndex_;
    table_refresh(nullptr, view, 0);
    ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 3);
    qmTbl_DeleteRows(grid_->widget, 2, 1);
    qmTbl_DeleteRows(grid_->widget, 0, 1);
    markTrace();
    bool saved = false;
    std::string restartedBefore;
    {
      talvo_test::BeforeStatement restart([](const std::string&) { return true; }, nth,
                                          [&] { ASSERT_TRUE(restartOwnServer()); });
      saved = save(view);
      const std::vector<std::string>& sent = talvo_test::recordedStatements();
      statements = static_cast<int>(sent.size());
      if (!restart.ran()) break;
      restartedBefore = sent[static_cast<std::size_t>(nth - 1)];
    }
    SCOPED_TRACE(restartedBefore);
    const std::string trace = traced();
    const bool toldLost =
        trace.find("qmVw_DisplayXmStringInformation: Datenbank:") != std::string::npos;
    // The last window's whole text (the trace holds its first line).
    const std::string told = plainText(qmVw_LastInformationWindowCall().text);
    if (saved) {
      EXPECT_EQ(left(), kept);
      EXPECT_FALSE(toldLost) << trace;
      EXPECT_EQ(trace.find("nicht gespeichert"), std::string::npos) << trace;
      EXPECT_EQ(trace.find("nicht gelöscht"), std::string::npos) << trace;
    } else {
      EXPECT_EQ(left(), all) << "a failed save removed rows";
      EXPECT_EQ(talvo_test::occurrences(trace, "qmVw_DisplayXmStringInformation: Datenbank:"), 1u)
          << trace;
      EXPECT_NE(told.find("Die Änderungen an der Tabelle „Feiertage“ wurden nicht gespeichert"),
                std::string::npos)
          << told;
      EXPECT_NE(told.find(notRemoved), std::string::npos) << told;
    }
    if (restartedBefore.starts_with("delete from")) {
      ++deletesMet;
      EXPECT_FALSE(saved);
    }
    if (!saved) {
      EXPECT_TRUE(save(view)) << "saved again with the server back";
      EXPECT_EQ(left(), kept);
    }
  }
  EXPECT_EQ(deletesMet, 2);
  EXPECT_GE(statements, 11) << "the save's statements were all reached";
}

// The server stops answering (SIGSTOP) once it answered the save's commit,
// as the statements that end the lock and the transaction go out; the
// connection's timeout ends their wait. The rows are stored: the save
// succeeds and tells of no loss.
TEST_F(GridSaveOnOwnServer, ALossAfterTheAnsweredCommitLeavesTheSaveStoredAndUntold) {
  talvosys.QMSQL_TIMEOUT = talvo_test::scaledSeconds(2);  // the wait for the stopped server
  for (const char* end : {"unlock tables;", "set autocommit=1;"}) {
    SCOPED_TRACE(end);
    ASSERT_EQ(connect_MySql(), 1);
    ASSERT_TRUE(exec("delete from landdtl where MANDANT_ID='1' and KUERZEL='D'"));
    insert("insert into landdtl (Mandant_Id, KUERZEL, VON, BIS, NAME, LISTREC) values "
           "('1', 'D', '2006-01-01', '2006-01-01', 'Neujahr', 5), "
           "('1', 'D', '2006-05-01', '2006-05-01', 'Mai', 7)");
    ViewRecord* view = holidayForm();
    ASSERT_EQ(qmTbl_GetNumRows(grid_->widget), 2);
    qmTbl_SetCellValue(grid_->widget, 0, 2, "Neujahrstag");
    qmTbl_DeleteRows(grid_->widget, 1, 1);
    addRow("24.12.2006", "Heiligabend");
    markTrace();
    bool committed = false;
    bool saved = false;
    {
      talvo_test::BeforeStatement stop(
          [&](const std::string& s) {
            committed = committed || s == "commit;";
            return committed && s == end;
          },
          1, [&] {
            ASSERT_TRUE(talvo_test::stopProcess(server_.pid())) << "the server did not stop";
          });
      saved = save(view);
      ASSERT_TRUE(stop.ran()) << "no " << end << " after the commit";
    }
    ::kill(server_.pid(), SIGCONT);
    EXPECT_TRUE(saved);
    EXPECT_EQ(stored("1", "D"), (std::vector<std::string>{"Neujahrstag|5|1", "Heiligabend|8|1"}));
    const std::string trace = traced();
    EXPECT_EQ(trace.find("nicht gespeichert"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("möglicherweise"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("qmVw_DisplayXmStringInformation: Datenbank:"), std::string::npos)
        << trace;
  }
}

// The saves that write a row only while it holds what was read, once more
// on a server whose messages are German.
TALVO_ALSO_ON_GERMAN_SERVER(GridSave, ARowAnotherClerkChangedIsNotOverwritten);
TALVO_ALSO_ON_GERMAN_SERVER(GridSave,
                            AValueOfAUniqueKeyAnotherClerkStoredIsToldInGermanAndTheRowIsNotStored);

}  // namespace
