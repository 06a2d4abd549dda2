// Benchmarks of the report engine's record loop and pictures.
// BM_ReportRecords: 10,000 records of an address report (14 table copies of
// 163 columns) through qmRp_Trigger, each printing one column-coded line
// with qmRp_String into a page-buffered spool; the plain baseline in the
// same iteration copies the same column buffers with memcpy and writes the
// same line with one fprintf. After the first record no record may
// allocate ("allocations" per iteration).
// BM_EmitColorImage: a 640 x 480 picture of 32 colours through
// qmRp_EmitColorImage, against a plain loop writing the same hex pairs with
// fwrite.
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_report.h"
#include "qm_sql.h"
#include "qm_services.h"
#include "qm_sqlmeta.h"
#include "qm_system.h"
#include "qm_view.h"

#include "bench_counters.h"
#include "bench_database.h"
#include "bench_ratio.h"
#include "bench_scratch.h"
#include "bench_spool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 10000;
constexpr int kCopies = 14;
constexpr int kOwnColumns = 159;  // beside the four standard columns: 163
// One record's line: number, name, street, a right-aligned number and an
// amount with the currency sign.
constexpr char kRecordLine[] =
    "\\l000%05d\\l012Planungsb\xC3\xBCro Nord %d\\l060Hafenstra\xC3\x9F" "e 1\\r130%d\\c160%d.5";

// The scratch database with the report's 14 tables.
struct ReportDatabase : ScratchDatabase {
  ReportDatabase() : ScratchDatabase("report-records") {
    if (!error.empty()) return;
    for (int table = 0; table < kCopies; ++table) {
      std::string create = "create table " + tableName(table) +
                           " (Mandant_Id varchar(10) not null, Touched char(1), "
                           "User_Id varchar(20), ListRec int not null";
      for (int column = 0; column < kOwnColumns; ++column)
        create += ", SPALTE" + std::to_string(column) + " varchar(40)";
      if (!run(create + ", primary key (Mandant_Id, ListRec))")) return;
    }
    readMetadata();
  }
  static std::string tableName(int table) { return "bericht" + std::to_string(table); }
};

// The report state of an A4 page with 10 mm margins.
void setUpPage(ReportState& r) {
  r.paperWidth = 8.25f;
  r.paperHeight = 11.67f;
  r.marginLeft = r.marginRight = r.marginTop = r.marginBottom = 0.39f;
  r.printableWidth = 7.47f;
  r.printableHeight = 10.89f;
  r.pointsPerInch = 72.0f;
  r.linesPerPage = 70.8f;
  r.lineSpacing = 1;
  r.colourDensity = 100;
  r.copies = 1;
  r.hpglStepX = r.hpglStepY = 0.025f;
  qm_field::fillTerminated(r.fontFamily, "Helvetica");
  qm_field::fillTerminated(r.colourName, "black");
  r.fontSize = 9;
  r.fontStyle = 2;
}

int recordNumber = 0;
char recordText[kReportLineSize];

int recordBody(Widget parent, ViewRecord* view, XtPointer) {
  std::snprintf(recordText, sizeof recordText, kRecordLine, recordNumber, recordNumber,
                recordNumber, recordNumber);
  qmRp_String(parent, recordText, view);
  return 0;
}

// The group header and footer of a key that stays: they run once.
int groupLine(Widget parent, ViewRecord* view, XtPointer) {
  qmRp_String(parent, "Gruppe", view);
  return 0;
}

void BM_ReportRecords(benchmark::State& state) {
  ReportDatabase database;
  if (!database.error.empty()) {
    state.SkipWithError(database.error.c_str());
    return;
  }
  if (talvosys.VirtuellerSpeicher_Klein <= 0) talvosys.VirtuellerSpeicher_Klein = 32000;
  if (talvosys.Print_Fontsize <= 0) talvosys.Print_Fontsize = 9;
  qmRpt_SetCurrencySign(nullptr, "\xE2\x82\xAC");
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "report_record_bench")) {
    state.SkipWithError("no view record");
    return;
  }
  // The copies with a value in every column; the baseline's buffers of the
  // same sizes.
  std::vector<const ColumnRecord*> columns;
  for (int table = 0; table < kCopies; ++table) {
    if (!qmSql_CloneDBTbl(view->tables, db, ReportDatabase::tableName(table).c_str())) {
      state.SkipWithError("no table copy");
      qm_FreeCBMemory(&view);
      return;
    }
    const int number = dbnr_noinfo(ReportDatabase::tableName(table).c_str());
    const TableRecord* copy = view->tables[number];
    for (int column = 0; column < copy->columnCount; ++column) {
      qm_valcpy(view->tables, number, column, "Wert einer Spalte 1234567");
      columns.push_back(copy->columns[column]);
    }
  }
  std::vector<std::vector<char>> previous;
  for (const ColumnRecord* c : columns)
    previous.emplace_back(static_cast<std::size_t>(c->bufferSize) + 1);
  // A group level keyed on a column that does not change.
  const short keyTable = static_cast<short>(dbnr_noinfo(ReportDatabase::tableName(0).c_str()));
  qmRp_SetBreaks(nullptr, 9, 0, keyTable, 5, view);

  ReportState& r = view->report;
  r.slots[9][RepProc_Begin] = groupLine;
  r.slots[9][RepProc_End] = groupLine;
  setUpPage(r);
  r.bodySlots[RepProc_Body] = recordBody;
  const std::string folder = talvo_bench::scratchFolder("report-records");
  const std::string spoolPath = folder + "/PrintSpooler_bench", plainPath = folder + "/plain";
  talvo_bench::PairedTimer timer;
  long allocations = 0;
  const int pagesBefore = r.pageCount;
  for (auto _ : state) {
    std::FILE* plain = talvo_bench::openSpoolAndPlain(state, view, spoolPath, plainPath);
    if (plain == nullptr) break;
    r.line = 0.0f;
    // The first record is not counted: it sizes the previous values.
    recordNumber = 0;
    qmRp_Trigger(nullptr, view, nullptr);
    const long before = talvo_bench::newCalls.load();
    timer.timeSubject(state, [&] {
      for (recordNumber = 1; recordNumber <= kRecords; ++recordNumber)
        qmRp_Trigger(nullptr, view, nullptr);
      std::fflush(r.spool);
    });
    allocations += talvo_bench::newCalls.load() - before;
    timer.timeBaseline([&] {
      for (int record = 1; record <= kRecords; ++record) {
        for (std::size_t k = 0; k < columns.size(); ++k)
          std::memcpy(previous[k].data(), columns[k]->currentValue, previous[k].size());
        std::fprintf(plain, kRecordLine, record, record, record, record);
        std::fputc('\n', plain);
      }
      std::fflush(plain);
    });
    closefile(&r.spool);
    std::fclose(plain);
  }
  timer.report(state);
  talvo_bench::reportAllocations(state, allocations);
  state.counters["pages"] = static_cast<double>(r.pageCount - pagesBefore) /
                            static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.SetItemsProcessed(state.iterations() * kRecords);
  qmRpt_SetCurrencySign(nullptr, nullptr);
  qm_FreeCBMemory(&view);
}
BENCHMARK(BM_ReportRecords)->UseManualTime()->Unit(benchmark::kMillisecond);

// A picture of 32 colours "#RRGGBB" in diagonal bands.
struct Picture {
  static constexpr unsigned kWidth = 640, kHeight = 480, kColours = 32;
  std::vector<std::string> values;
  std::vector<XpmColor> colours;
  std::vector<unsigned> pixels;
  XpmImage image{};

  Picture() : values(kColours), colours(kColours), pixels(kWidth * kHeight) {
    for (unsigned i = 0; i < kColours; ++i) {
      char value[8];
      std::snprintf(value, sizeof value, "#%02X%02X%02X", i * 8, 255 - i * 8, (i * 37) % 256);
      values[i] = value;
      colours[i] = XpmColor{};
      colours[i].c_color = values[i].data();
    }
    for (unsigned k = 0; k < pixels.size(); ++k) pixels[k] = (k % kWidth + k / kWidth) / 20 % kColours;
    image.width = kWidth;
    image.height = kHeight;
    image.cpp = 1;
    image.ncolors = kColours;
    image.colorTable = colours.data();
    image.data = pixels.data();
  }

  // The same hex pairs as the engine writes, one fwrite a pair.
  void writePairs(std::FILE* file) const {
    int pairs = 0;
    for (unsigned row = 0; row < kHeight; ++row)
      for (int component = 0; component < 3; ++component)
        for (unsigned x = 0; x < kWidth; ++x) {
          std::fwrite(values[pixels[row * kWidth + x]].data() + 1 + component * 2, 1, 2, file);
          if (++pairs == 20) {
            std::fputc('\n', file);
            pairs = 0;
          }
        }
    std::fputc('\n', file);
  }
};

void BM_EmitColorImage(benchmark::State& state) {
  const Picture picture;
  ViewRecord* view = nullptr;
  if (!qm_AllocCBMemory(&view, nullptr, "report_picture_bench")) {
    state.SkipWithError("no view record");
    return;
  }
  ReportState& r = view->report;
  setUpPage(r);
  const std::string folder = talvo_bench::scratchFolder("report-picture");
  const std::string spoolPath = folder + "/PrintSpooler_bench", plainPath = folder + "/plain";
  talvo_bench::PairedTimer timer;
  for (auto _ : state) {
    r.spool = std::fopen(spoolPath.c_str(), "w");
    std::FILE* plain = std::fopen(plainPath.c_str(), "w");
    if (r.spool == nullptr || plain == nullptr) {
      state.SkipWithError("cannot open the spool or the plain file");
      break;
    }
    qmRp_process.pictureHexPairs = 0;
    timer.timeSubject(state, [&] {
      qmRp_EmitColorImage(&picture.image, 100, 200, 1.0f, 1.0f, view);
      std::fflush(r.spool);
    });
    timer.timeBaseline([&] {
      picture.writePairs(plain);
      std::fflush(plain);
    });
    std::fclose(r.spool);
    r.spool = nullptr;
    std::fclose(plain);
  }
  timer.report(state);
  state.SetItemsProcessed(state.iterations() * Picture::kWidth * Picture::kHeight);
  qm_FreeCBMemory(&view);
}
BENCHMARK(BM_EmitColorImage)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
