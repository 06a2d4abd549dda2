// The quantity output. Reading: a drawing of 1,000 placements of a
// 50-line element and 200 complex solids (six faces each) measured into
// the quantity file in each run mode, beside reading the same entities
// with the entity readers alone (each placement opening its element
// drawing) in the same iteration (goal: within 3 times). Extent: the
// largest distance of 4,096 points beside a bare double loop (goal: no
// allocation). Output: 5,000 quantity records of one article written as
// one order, the statements of the second record against those of the
// last (goal: equal; the first makes the position, the others add to it)
// and the bytes of statement text the whole order sends (a record's
// update names only what it changes), beside one article look-up per
// record.
#include "bench_counters.h"
#include "bench_database.h"
#include "bench_drawings.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "drawing_fixture.h"
#include "work_shapes.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"
#include "measuring.h"
#include "object_parts.h"
#include "quantity_exchange.h"
#include "quantity_records.h"
#include "solid_writers.h"
#include "view_geometry.h"
#include "work_ranges.h"

#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_parameters.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_work_records.h"

#include <benchmark/benchmark.h>
#include <mysql.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// The placements stand in 25 rows of 40, and a walk that opens the element for each of them reads
// 1,000 x 50 = 50,000 element lines beside the entities of the drawing itself.
constexpr int kPlacements = 1000;
constexpr int kElementLines = 50;
constexpr int kComplexSolids = 200;

// The element "teil" and the drawing "plan" placing it, with the complex
// solids; the folder.
const std::string& quantityDrawings() {
  // Built once per process by the first caller; later calls only return the folder. The drawing is
  // closed again at the end, so a caller opens "plan" itself. A drawing that cannot be opened
  // aborts, because no benchmark state is at hand here to report it.
  static const std::string folder = [] {
    const std::string& made =
        talvo_bench::planViewKernel("quantities", "Talvo quantity benchmark", "quantity_bench");
    qm_field::fillFixed(zeichnung.workDirectory[WORKDIR_PROJECTS], made.c_str());
    talvo_test::FixtureDrawing element;
    for (int i = 0; i < kElementLines; ++i)
      element.addLine(talvo_test::lineFrom(0, static_cast<float>(i) * 0.1f, 2, 0), 1, "lae=L;");
    element.write(made, "teil");
    talvo_test::FixtureDrawing placements;
    talvo_test::FixtureArc look;
    // readEntities takes "pfad=" and "file=" out of this text to find the element drawing. Without
    // either key it passes over the placement, and the baseline would no longer do the work it is
    // compared by.
    const std::string attribute = "pfad=" + made + ";file=teil;stk=S;";
    for (int k = 0; k < kPlacements; ++k) {
      // The shift sits in values 12 to 14. Both the remainder and the quotient are taken as
      // integers before the cast: k = 41 gives column 1 and row 1, so x = 3 and y = 6.
      const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                                static_cast<float>(k % 40) * 3, static_cast<float>(k / 40) * 6,
                                0, 1};
      std::copy(matrix, matrix + 16, look.matrix);
      talvo_test::FixtureIndexRecord record;
      record.geometryKind = GEOMETRY_ELEMENT;
      placements.add(talvo_test::elementImage(look, 0, ""), record, attribute);
    }
    placements.write(made, "plan");
    // The solids go in through the kernel's own writers, which work on the open drawing, so "plan"
    // has to be written and opened first.
    if (!talvo_bench::openWorkDrawing(made, "plan")) std::abort();
    cadfile2z();
    for (int s = 0; s < kComplexSolids; ++s) {
      // Cubes of edge 1 at a spacing of 2, so neighbours never touch: s = 3 fills x from 6 to 7,
      // and the next one starts at 8.
      const float x = static_cast<float>(s) * 2;
      // Floor, top and four sides. Each outline gives its four corners without repeating the first
      // and runs counterclockwise seen from outside, so all six normals point out of the cube.
      // Keep that direction when changing a face.
      const std::vector<std::vector<std::array<float, 3>>> faces = {
          {{x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}},
          {{x, 0, 1}, {x + 1, 0, 1}, {x + 1, 1, 1}, {x, 1, 1}},
          {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 0, 1}, {x, 0, 1}},
          {{x + 1, 0, 0}, {x + 1, 1, 0}, {x + 1, 1, 1}, {x + 1, 0, 1}},
          {{x + 1, 1, 0}, {x, 1, 0}, {x, 1, 1}, {x + 1, 1, 1}},
          {{x, 1, 0}, {x, 0, 0}, {x, 0, 1}, {x, 1, 1}}};
      std::vector<std::int32_t> records;
      // The faces are written before the solid, since the solid is made from the record numbers
      // they return.
      for (const auto& face : faces)
        records.push_back(talvo_test::writeOutline(face, APPLICATION_WALL_LINE));
      const ArrayDescriptor descriptor{
          1, sizeof(std::int32_t), {0, 1}, {0, static_cast<int>(records.size())}, "faces"};
      functionaddnewksolid_lng(nullptr, &descriptor, records.data(),
                               static_cast<short>(records.size()), "p", 1, "vol=V;");
    }
    closecadfile();
    return made;
  }();
  return folder;
}

// The entities of the current drawing read without measuring: lines,
// surfaces, complex solids with their faces, and every placed element's
// drawing one level deeper.
void readEntities(Widget widget) {
  // The count is taken once, on entry, for the drawing that is current then. A nested call takes
  // its own count for the element drawing.
  const long count = functiongetmaxrecords_lng();
  for (long n = 1; n <= count; ++n) {
    // The reader gets the address of a copy, so that the loop and the placement's record number
    // passed on below keep n whatever it writes there.
    long r = n;
    if (functionreadindex_short(&r) == 0) continue;
    readattribut();
    resetlinep();
    resetkoorzaehler();
    short arcs = 0;
    switch (cadindex.geometryKind) {
      case GEOMETRY_LINE:
        functionreadlinie_short();
        break;
      case GEOMETRY_COMPLEX_SOLID:
        // The first face is stored with a bias, which is taken off to get its record number. From
        // there each face's attribute names the next one. The callback returns false to end the
        // walk, either at a face that cannot be read or when no next number above zero is given.
        if (functionreadkomplexsolid_short() != 0)
          walkFaceChain(ksolid.firstFace - kEntityReferenceBias, ksolid.faceCount,
                        [&](std::int32_t face, std::int32_t& next) {
                          long f = face;
                          if (functionreadindex_short(&f) == 0) return false;
                          resetlinep();
                          resetkoorzaehler();
                          functionreadsurf_short(widget, 1, &arcs, nullptr);
                          readattribut();
                          // This needs readattribut() just before it: the shared attribute text
                          // must be that of the face just read, no longer that of the solid.
                          next = object_parts::nextFaceOf(attribut);
                          return next > 0;
                        });
        break;
      case GEOMETRY_ELEMENT: {
        if (readelement() == 0) break;
        // Local to each level of the recursion. The values are taken out of the shared attribute
        // text before the nested walk reads other attributes over it.
        char folder[QM_ATTRIBUTE_SIZE], name[QM_ATTRIBUTE_SIZE];
        if (qmCAD_GetAtrib1V(attribut, "pfad=", folder) == 0 ||
            qmCAD_GetAtrib1V(attribut, "file=", name) == 0)
          break;
        const LocatedElement located = locateElementDrawing(folder, name, "quantity_bench");
        // The level goes up before the matrix step and the visit, and comes down afterwards
        // whatever the visit returned. Left raised, it would grow by one with every placement, to
        // 1,000 by the end of this drawing.
        talvosys.matrixLevel = static_cast<std::int16_t>(talvosys.matrixLevel + 1);
        matrixincrement();
        // The same walk runs on the element drawing. Afterwards the outer loop goes on with its
        // own n and count, so it relies on this drawing being the current one again. One level is
        // enough here, as "teil" holds only lines.
        visitElementDrawing(widget, located, static_cast<std::int32_t>(n), "quantity_bench",
                            [&] { readEntities(widget); });
        talvosys.matrixLevel = static_cast<std::int16_t>(talvosys.matrixLevel - 1);
        break;
      }
      default:
        break;
    }
  }
}

// The drawing is opened once, outside the timed part, and both sides read it in that state. The
// mode comes from the registered argument.
void BM_QuantityRun(benchmark::State& state) {
  const std::string& folder = quantityDrawings();
  const auto mode = static_cast<short>(state.range(0));
  if (!talvo_bench::openWorkDrawing(folder, "plan")) {
    state.SkipWithError("the drawing could not be opened");
    return;
  }
  const std::string file = folder + "/cad_massen_ausgabe.mas";
  talvo_bench::PairedTimer timer;
  long result = 0;
  for (auto _ : state) {
    timer.run(state, [&] { result = _qmCad_ReadEntities(nullptr, mode, file.c_str()); },
              [&] { readEntities(nullptr); });
    // Only a negative result counts as failure. Leaving the loop with break instead of return
    // still reaches the report and the closing of the drawing.
    if (result < 0) {
      state.SkipWithError("the quantity file could not be written");
      break;
    }
  }
  timer.report(state);
  closecadfile();
}
// Manual time, because the baseline runs inside the same loop and must not count towards the time
// of the subject.
BENCHMARK(BM_QuantityRun)
    ->Arg(kMassRunAreas)
    ->Arg(kMassRunCubature)
    ->Arg(kMassRunQuantities)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_ExtentOf4096Points(benchmark::State& state) {
  constexpr int kPoints = 4096;
  // Slot 0 stays unused: the points are numbered 1 to 4096, which is why there is one element more
  // than points.
  std::vector<ModelPoint> points(kPoints + 1);
  // A grid 64 wide with a height that repeats every seven points; i = 65 gives (1, 1, 2).
  for (int i = 1; i <= kPoints; ++i)
    points[static_cast<std::size_t>(i)] = {static_cast<float>(i % 64), static_cast<float>(i / 64),
                                           static_cast<float>(i % 7)};
  const ArrayDescriptor descriptor{
      1, sizeof(ModelPoint), {0, 1}, {0, kPoints}, "points"};
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  float extent = 0, plain = 0;
  for (auto _ : state) {
    // The counter is read directly around the subject, so allocations of the baseline do not enter
    // the figure.
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(state, [&] {
      extent = functionberechnemaxdistance_sng(&descriptor, points.data(), kPoints);
    });
    allocations += talvo_bench::newCalls.load() - before;
    timer.timeBaseline([&] {
      float largest = 0;
      // Starting k at i + 1 takes each pair once: 4096 x 4095 / 2 = 8,386,560 distances.
      for (int i = 1; i <= kPoints; ++i)
        for (int k = i + 1; k <= kPoints; ++k) {
          const ModelPoint& a = points[static_cast<std::size_t>(i)];
          const ModelPoint& b = points[static_cast<std::size_t>(k)];
          const float d = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                                    (a.z - b.z) * (a.z - b.z));
          largest = std::max(largest, d);
        }
      plain = largest;
    });
    // Both results are kept alive so that the compiler cannot drop the loops that compute them.
    benchmark::DoNotOptimize(extent);
    benchmark::DoNotOptimize(plain);
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
}
BENCHMARK(BM_ExtentOf4096Points)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// --- The output -------------------------------------------------------------------

constexpr int kRecords = 5000;

// Kept at namespace scope because the observer is a plain function and has no object to carry its
// state. The benchmark empties both values before each export.
std::vector<std::string> statementsSent;
// Summed as the statements arrive, so it includes the locks and commits that statementsPerRecord
// later removes from the list.
double statementBytes = 0;
void keepStatement(const char* statement, unsigned long length) {
  statementsSent.emplace_back(statement, length);
  statementBytes += static_cast<double>(length);
}

// Each step of the constructor runs only if the one before it succeeded. The benchmark looks at
// the error text before it uses the database.
struct OutputDatabase : ScratchDatabase {
  OutputDatabase() : ScratchDatabase("quantityoutput") {
    if (!error.empty()) return;
    if (qm_CreateTableDefinitions(nullptr, 0, 0) != 1) {
      error = "the office schema could not be made";
      return;
    }
    if (!readMetadata()) return;
    qmSQL_Create_Application_Table_Definitions();
    // The client's account ranges, for the addresses the order header makes.
    const int clients = dbnr_noinfo("mandant");
    const std::pair<const char*, const char*> ranges[] = {{"DEBITOR_VON_KONTO", "10000"},
                                                          {"DEBITOR_BIS_KONTO", "69999"},
                                                          {"KREDITOR_VON_KONTO", "70000"},
                                                          {"KREDITOR_BIS_KONTO", "99999"}};
    // The test of the table number is part of the loop condition, so with a number of zero or less
    // db[clients] is never touched. Column names are compared without regard to case.
    for (int k = 0; clients > 0 && k < db[clients]->columnCount; ++k)
      for (const auto& [column, value] : ranges)
        if (strcasecmp(db[clients]->columns[k]->columnName, column) == 0)
          qm_valcpy(db, clients, k, value);
    // The one article that the records of outputFile name, with the same unit, "mtr".
    run("insert into artikel (mandant_id, ARTIKELNUMMER, ARTIKEL_ART, BEZEICHNUNG, EINHEIT, "
        "GEWERK, TITEL) values (1, 'A1', 'P', 'Artikel', 'mtr', 1, 1)");
  }
};

// The quantity file of kRecords records of article A1.
std::string outputFile() {
  const std::string path = talvo_bench::scratchFolder("quantityoutput") + "/cad_massen_ausgabe.mas";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // Starts zeroed, so fields not set below are encoded from zero values. The record is encoded
  // once and the same bytes are written kRecords times, which makes every record name the same
  // article.
  QuantityRecord record{};
  record.mark = ' ';
  record.layer = 1;
  qm_field::fillFixed(record.article, sizeof record.article, "A1");
  qm_field::fillFixed(record.quantity, sizeof record.quantity, "1.000");
  qm_field::fillFixed(record.unit, sizeof record.unit, "mtr");
  qm_field::fillFixed(record.label, sizeof record.label, "Länge");
  std::uint8_t bytes[kQuantityRecordSize];
  encodeRecord(record, bytes);
  for (int i = 0; file != nullptr && i < kRecords; ++i) std::fwrite(bytes, 1, sizeof bytes, file);
  if (file != nullptr) std::fclose(file);
  return path;
}

// The statements that lock and commit a batch of records.
bool locksOrCommits(const std::string& statement) {
  // rfind with position 0 tests the beginning only, so a statement that merely contains one of
  // these texts further on is kept.
  for (const char* start : {"lock tables", "unlock tables", "commit;", "set autocommit"})
    if (statement.rfind(start, 0) == 0) return true;
  return false;
}

// Statements of each record: from its article look-up to the next one (the
// last record's up to the header's memo update that closes the output),
// the locks and commits of the batches aside.
std::vector<long> statementsPerRecord() {
  // Locks and commits belong to a batch and not to a record; left in, they would raise the count
  // of whichever record they fall into. This shortens the shared list itself, so its size
  // afterwards is without them.
  statementsSent.erase(
      std::remove_if(statementsSent.begin(), statementsSent.end(), locksOrCommits),
      statementsSent.end());
  std::vector<std::size_t> starts;
  // Both tests are needed: another select on the article table that does not name the article
  // number must not start a new record. Statements before the first look-up belong to no record.
  for (std::size_t i = 0; i < statementsSent.size(); ++i)
    if (statementsSent[i].rfind("select * from `artikel` where", 0) == 0 &&
        statementsSent[i].find("`ARTIKELNUMMER`") != std::string::npos)
      starts.push_back(i);
  std::vector<long> counts;
  for (std::size_t r = 0; r < starts.size(); ++r) {
    // With look-ups at positions 10 and 17, the first of them counts 7 statements. The last record
    // has no following look-up, so it ends at the first statement naming `orderhea`, or at the end
    // of the list if there is none.
    std::size_t end = r + 1 < starts.size() ? starts[r + 1] : statementsSent.size();
    if (r + 1 == starts.size())
      for (std::size_t i = starts[r]; i < end; ++i)
        if (statementsSent[i].find("`orderhea`") != std::string::npos) {
          end = i;
          break;
        }
    counts.push_back(static_cast<long>(end - starts[r]));
  }
  return counts;
}

void BM_OutputOf5000Records(benchmark::State& state) {
  // Made by the first call and kept for the life of the process, as is the file below, which is
  // only written once the database stands.
  static OutputDatabase database;
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  static const std::string file = outputFile();
  talvo_bench::PairedTimer timer;
  long second = 0, last = 0;
  double bytes = 0;
  for (auto _ : state) {
    statementsSent.clear();
    statementBytes = 0;
    // The observer is set for the export alone. Were it still set during the baseline, its 5,000
    // look-ups would be copied and counted too.
    qmSql_SetStatementObserver(keepStatement);
    timer.timeSubject(state, [&] { qmCAD_Export2AVA(nullptr, file.c_str(), kMassRunQuantities); });
    qmSql_SetStatementObserver(nullptr);
    bytes = statementBytes;
    const std::vector<long> counts = statementsPerRecord();
    // This also guards the accesses below: counts[1] and back() need at least two records. The
    // message carries the start of the last statement, which shows how far the output came.
    if (counts.size() != static_cast<std::size_t>(kRecords)) {
      const std::string why = "records reaching the output: " + std::to_string(counts.size()) +
                              " of " + std::to_string(statementsSent.size()) + " statements; " +
                              (statementsSent.empty() ? "" : statementsSent.back().substr(0, 200));
      state.SkipWithError(why.c_str());
      return;
    }
    second = counts[1];
    last = counts.back();
    timer.timeBaseline([&] {
      for (int i = 0; i < kRecords; ++i)
        qmSql_Find("select * from `artikel` where `ARTIKELNUMMER` = 'A1';");
    });
  }
  timer.report(state);
  state.counters["statements_second"] = static_cast<double>(second);
  state.counters["statements_last"] = static_cast<double>(last);
  state.counters["statement_bytes"] = bytes;
}
// One iteration, since the database is not reset inside the loop: a second export would start from
// the rows the first one left.
BENCHMARK(BM_OutputOf5000Records)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
