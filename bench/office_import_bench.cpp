// The office imports on a scratch office database: 10,000 addresses from a
// '|'-separated file and a catalogue of 50,000 positions, each beside the
// same rows sent as plain inserts (values through qmSql_Literal) in the same
// iteration (goal: within 2 times). The statement seam counts the
// statements of the first and of the last 1,000 rows (goal: no growth; the
// first rows also register the groups; the next free account number is
// never a scan of the range per address).
#include "office_exchange.h"
#include "talvo_program.h"

#include "qm_answers.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_view.h"
#include "qm_windows.h"

#include "bench_database.h"
#include "bench_ratio.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The count has to fit the account range set below: 10,000 addresses from 10000 upwards end at
// 19999, well under the upper bound 69999.
constexpr int kAddresses = 10000;
constexpr int kPositions = 50000;
constexpr int kSampleRows = 1000;

// Statements seen, and the count when each insert into the watched table
// was sent.
long statements = 0;
// A mark is the running statement count with the insert itself included, so the difference of two
// neighbouring marks is what one row cost.
std::vector<long> insertMarks;
std::string watchedInsert;
// Counts first and compares afterwards, which puts the insert into its own mark. The match is a
// plain prefix test, so watchedInsert must be spelled exactly as the import writes the start of
// its statement.
void countStatement(const char* statement, unsigned long) {
  ++statements;
  if (std::strncmp(statement, watchedInsert.c_str(), watchedInsert.size()) == 0)
    insertMarks.push_back(statements);
}

// Statements per row of the first and of the last kSampleRows rows.
void reportStatementsPerRow(benchmark::State& state) {
  // With 10,000 marks the first figure is (marks[1000] - marks[0]) / 1000 and the last
  // (marks[9999] - marks[8999]) / 1000; 3,000 statements between two such marks give 3 per row.
  // Statements sent before the first insert fall outside both. With fewer than 2,000 marks the two
  // counters are left out.
  const auto rows = static_cast<long>(insertMarks.size());
  if (rows < 2 * kSampleRows) return;
  state.counters["statements_per_row_first"] =
      static_cast<double>(insertMarks[kSampleRows] - insertMarks[0]) / kSampleRows;
  state.counters["statements_per_row_last"] =
      static_cast<double>(insertMarks[rows - 1] - insertMarks[rows - 1 - kSampleRows]) /
      kSampleRows;
}

// The scratch database with the office schema and both import files. Construction reports failure
// through `error`, which has to be checked before any import is called.
struct ImportDatabase : ScratchDatabase {
  std::string addressFile;
  std::string catalogueFile;

  ImportDatabase() : ScratchDatabase("officeimport") {
    if (!error.empty() || !run("drop table mandant")) return;
    // The tables must exist before InitializeMySql reads their metadata into db, because the
    // lookups by table and column name below work on db.
    if (qm_CreateTableDefinitions(nullptr, 0, 0) != 1 || !InitializeMySql(mysql, db)) {
      error = "the office schema could not be made";
      return;
    }
    qmSQL_Create_Application_Table_Definitions();
    const int clients = dbnr_noinfo("mandant");
    // These values go into the in-memory record of mandant, not into a row of the table. A column
    // whose name is not found is passed over.
    const std::pair<const char*, const char*> values[] = {
        {"MANDANTEN_NR", "1"},       {"DEBITOR_VON_KONTO", "10000"},
        {"DEBITOR_BIS_KONTO", "69999"}, {"KREDITOR_VON_KONTO", "70000"},
        {"KREDITOR_BIS_KONTO", "99999"}};
    for (const auto& [column, value] : values)
      for (int k = 0; clients > 0 && k < db[clients]->columnCount; ++k)
        if (std::strcmp(db[clients]->columns[k]->columnName, column) == 0)
          qm_valcpy(db, clients, k, value);
    // Points the temporary directory at the scratch folder; a longer path would be cut to the size
    // of one directory entry.
    std::snprintf(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[0], "%s",
                  folder.c_str());
    talvosys.VirtuellerSpeicher_Klein = 32000;
    // importAddresses selects this row by TYP = 1, so it has to be there before the import starts.
    if (!run("insert into adressentyp (Mandant_Id, TYP, NAME) values (1, 1, 'Kunde')")) return;
    addressFile = folder + "/adressen.asc";
    catalogueFile = folder + "/katalog.mdi";
    if (!writeAddresses() || !writeCatalogue()) error = "the import files could not be written";
  }

  bool writeAddresses() const {
    std::FILE* file = std::fopen(addressFile.c_str(), "w");
    if (file == nullptr) return false;
    std::fprintf(file, "suchbegriff|name|ort|kennung\n");
    // Row 7 becomes S00007|Name 7 "A"|Ort 7|G07. The quotation marks make the values need quoting
    // on their way into SQL, and k % 50 spreads the rows over 50 groups of 200 addresses.
    for (int k = 0; k < kAddresses; ++k)
      std::fprintf(file, "S%05d|Name %d \"A\"|Ort %d|G%02d\n", k, k, k, k % 50);
    return std::fclose(file) == 0;
  }

  bool writeCatalogue() const {
    std::FILE* file = std::fopen(catalogueFile.c_str(), "w");
    if (file == nullptr) return false;
    // Opens three nested objects, levels 0 to 2, which stay open around all positions; the last
    // fprintf closes them in reverse order.
    std::fprintf(file,
                 "MDI\n#BEGIN[OBJECT]0\n[EINTRAG]1;GEWERK;[END]\n[NUMMER]1;12[END]\n"
                 "#BEGIN[OBJECT]1\n[EINTRAG]1;UNTERGEWERK;[END]\n[NUMMER]1;03[END]\n"
                 "#BEGIN[OBJECT]2\n[EINTRAG]1;TITEL;[END]\n[NUMMER]1;567[END]\n");
    // Position 42 gets the number 100000042 and the price 1,50 with a decimal comma; the plain
    // insert sends the same row as M100000042 and 1.50.
    for (int k = 0; k < kPositions; ++k)
      std::fprintf(file,
                   "#BEGIN[OBJECT]3\n[POSITIONSNUMMER]1;1%08d[END]\n[KURZTEXT]1;Position %d[END]\n"
                   "[EINHEIT]1;m[END]\n[VONPREIS]1;1,50[END]\n#END[OBJECT]3\n",
                   k, k);
    std::fprintf(file, "#END[OBJECT]2\n#END[OBJECT]1\n#END[OBJECT]0\n");
    return std::fclose(file) == 0;
  }

  // The address import as the menu starts it, type 1 chosen in the list.
  void importAddresses() const {
    adressen_misc_import(nullptr, nullptr, nullptr);
    const int types = dbnr_noinfo("adressentyp");
    // Finds the list just opened by its callback, since the menu function hands back no view. If
    // no view matches, nothing is imported and the counter "rows" shows 0.
    for (ViewRecord* view : CBP) {
      if (view == nullptr || view->tables[types] == nullptr ||
          view->tables[types]->onChoice != ImportWizard_CB)
        continue;
      // Loads the type's row into the columns of the list's table, standing in for the user's
      // selection, before the callback runs.
      qmSql_FindEntry(nullptr, "select * from adressentyp where TYP = 1",
                      view->tables[types]->columns);
      // Both answers must be queued before the callback is called, and in this order, because they
      // replace the user's replies during the import.
      qm_QueueAnswer(-1);
      qm_QueueTextAnswer(addressFile.c_str());
      view->tables[types]->onChoice(nullptr, view, nullptr);
      return;
    }
  }

  void importCatalogue() const {
    qm_QueueAnswer(-1);
    qm_QueueTextAnswer(catalogueFile.c_str());
    artikel_import_mdi(nullptr, nullptr);
  }

  // The rows of the imports as plain inserts.
  void insertAddressesPlainly() const {
    // Account numbers are computed as 10000 + k, so the baseline has no search for a free number,
    // and it writes nothing to gruppe.
    for (int k = 0; k < kAddresses; ++k) {
      char term[16];
      std::snprintf(term, sizeof term, "S%05d", k);
      const std::string insert =
          "insert into adressen (Mandant_Id, SUCHBEGRIFF, TYP, KONTENNUMMER, NAME, ORT, KENNUNG) "
          "values ('1', " + qmSql_Literal(mysql, term) + ", 1, " + std::to_string(10000 + k) +
          ", " + qmSql_Literal(mysql, "Name " + std::to_string(k) + " \"A\"") + ", " +
          qmSql_Literal(mysql, "Ort " + std::to_string(k)) + ", " +
          qmSql_Literal(mysql, "G" + std::to_string(k % 50)) + ")";
      mysql_real_query(mysql, insert.data(), insert.size());
    }
  }
  void insertArticlesPlainly() const {
    for (int k = 0; k < kPositions; ++k) {
      char number[16];
      std::snprintf(number, sizeof number, "M1%08d", k);
      const std::string insert =
          "insert into artikel (Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG, EINHEIT, VKP1, GEWERK, "
          "TITEL, ARTIKEL_ART) values ('1', " + qmSql_Literal(mysql, number) + ", " +
          qmSql_Literal(mysql, "Position " + std::to_string(k)) + ", " +
          qmSql_Literal(mysql, "Mtr") + ", " + qmSql_Literal(mysql, "1.50") + ", " +
          qmSql_Literal(mysql, "234") + ", " + qmSql_Literal(mysql, "567") + ", " +
          qmSql_Literal(mysql, "M") + ")";
      mysql_real_query(mysql, insert.data(), insert.size());
    }
  }
};

ImportDatabase& importDatabase() {
  // Built on the first call and shared by both benchmarks, so a failed construction makes each of
  // them skip.
  static ImportDatabase database;
  return database;
}

// The import beside its plain inserts; `table` is emptied before each.
template <typename Import, typename Plain>
void runPaired(benchmark::State& state, const char* table, Import&& import, Plain&& plain) {
  ImportDatabase& database = importDatabase();
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  const std::string empty = std::string("delete from ") + table;
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    database.run(empty);
    // Without this a further iteration would find the groups already registered and send fewer
    // statements than the first.
    database.run("delete from gruppe");
    statements = 0;
    insertMarks.clear();
    // The prefix and the cleared counters must be in place before the observer is installed; the
    // deletes above are then not counted.
    watchedInsert = "insert into " + qmSql_Name(table);
    qmSql_SetStatementObserver(countStatement);
    timer.timeSubject(state, [&] { import(database); });
    qmSql_SetStatementObserver(nullptr);
    // Removes the imported rows so that the baseline also starts from an empty table, outside both
    // timed parts.
    database.run(empty);
    timer.timeBaseline([&] { plain(database); });
  }
  timer.report(state);
  reportStatementsPerRow(state);
  // The marks are cleared per iteration, so this is the number of inserts seen in the last one.
  state.counters["rows"] = static_cast<double>(insertMarks.size());
}

void BM_AddressImport(benchmark::State& state) {
  runPaired(
      state, "adressen", [](const ImportDatabase& d) { d.importAddresses(); },
      [](const ImportDatabase& d) { d.insertAddressesPlainly(); });
}
BENCHMARK(BM_AddressImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CatalogueImport(benchmark::State& state) {
  runPaired(
      state, "artikel", [](const ImportDatabase& d) { d.importCatalogue(); },
      [](const ImportDatabase& d) { d.insertArticlesPlainly(); });
}
BENCHMARK(BM_CatalogueImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
