// Moving the cursor of the article grid of artikel_by_gewerk_sl through
// 1,000 articles: each move loads the information panel (its text and
// picture fields and its three grids) for the article under the cursor.
// Beside it, per article, the same data sent directly: one select of the
// article row and the three grid selects, stored and freed. Reports the
// statements per move, the X requests and round trips per move and the time
// per move.
#include "office_forms.h"

#include "talvo_program.h"

#include "qm_frame.h"
#include "qm_grid.h"
#include "qm_schema.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_view.h"

#include "bench_database.h"
#include "bench_frame.h"
#include "bench_ratio.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <mysql.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {
std::atomic<long> articlePanelRoundTrips{0};
}  // namespace

// Every reply Xlib waits for (a round trip to the X server) passes _XReply;
// this definition in the benchmark program counts them and hands on to Xlib's.
extern "C" Status _XReply(Display* display, xReply* reply, int extra, Bool discard) {
  using Reply = Status (*)(Display*, xReply*, int, Bool);
  static const auto next = reinterpret_cast<Reply>(dlsym(RTLD_NEXT, "_XReply"));
  articlePanelRoundTrips.fetch_add(1, std::memory_order_relaxed);
  return next(display, reply, extra, discard);
}

namespace {

constexpr int kArticles = 1000;

long statementsSent = 0;
void countStatement(const char*, unsigned long) { ++statementsSent; }

int chosen(Widget, ViewRecord*, XtPointer) { return 0; }

std::string number(int article) { return "P" + std::to_string(100000 + article); }

struct PanelSetup {
  std::string error;
  ScratchDatabase* database = nullptr;
  ViewRecord* kernel = nullptr;
  Widget articles = nullptr;

  PanelSetup() {
    static std::string name = "article_panel_bench" + std::to_string(static_cast<long>(getpid()));
    if (!talvo_bench::startFrame(name.data(), 1) || qmWidget_TopLevel == nullptr) {
      error = "no frame";
      return;
    }
    database = new ScratchDatabase("artpanel");
    if (!database->error.empty()) {
      error = database->error;
      return;
    }
    if (qm_CreateTableDefinitions(nullptr, 0, 0) != 1 || !fill() || !database->readMetadata()) {
      error = database->error.empty() ? "the articles could not be made" : database->error;
      return;
    }
    qmSQL_Create_Application_Table_Definitions();  // lieferant, backarti: the address and article tables
    const short table = static_cast<short>(dbnr_noinfo("artikel"));
    if (!qm_AllocCBMemory(&kernel, nullptr, "new_1command") ||
        !qmSql_CloneDBTbl(kernel->tables, db, "artikel")) {
      error = "no kernel view";
      return;
    }
    kernel->mainTable = table;
    kernel->tables[table]->onChoice = chosen;
    artikel_by_gewerk_sl(qmWidget_TopLevel, kernel, nullptr);
    talvo_bench::drainFrameEvents();
    ViewRecord* list = office::articleByTradeView;
    for (int i = 0; list != nullptr && i < list->lastFieldIndex; ++i)
      if (list->fields[i]->wtyp == WTYP_LIST && list->fields[i]->gridTable == table)
        articles = list->fields[i]->widget;
    if (articles == nullptr || qmTbl_GetNumRows(articles) != kArticles)
      error = "the article grid does not show the articles";
  }

  bool fill() {
    if (!database->run("insert into gewerke (Mandant_Id, LAYERNR, LAYERNAME) values "
                       "(1, 1, 'Rohbau')") ||
        !database->run("insert into titel (Mandant_Id, LAYERNR, LOSNR, NR, NAME) values "
                       "(1, 1, 0, 1, 'Mauerwerk')") ||
        !database->run("insert into lager (Mandant_Id, NR, NAME) values (1, 1, 'Hauptlager')") ||
        !database->run("insert into adressen (Mandant_Id, KONTENNUMMER, SUCHBEGRIFF, NAME, TYP) "
                       "values (1, 70001, 'LIEF1', 'Lieferant', '2')"))
      return false;
    for (int first = 0; first < kArticles; first += 250) {
      std::string articles =
          "insert into artikel (Mandant_Id, ARTIKELNUMMER, BEZEICHNUNG, EINHEIT, GEWERK, TITEL, "
          "LANGTEXT, VKP1, VKP2, VKP3, VKP4, VKP5, VKP6) values ";
      std::string suppliers = "insert into artiklif (Mandant_Id, OBERARTIKEL, LIEFERANT, TAGE) values ";
      std::string stores = "insert into artiklag (Mandant_Id, OBERARTIKEL, LAGER, GESAMTBESTAND) values ";
      std::string parts = "insert into artikdtl (Mandant_Id, OBERARTIKEL, ARTIKEL, MENGE) values ";
      for (int a = first; a < first + 250; ++a) {
        const std::string nr = "'" + number(a) + "'";
        const char* comma = a == first ? "" : ",";
        articles += comma + ("(1," + nr + ",'Artikel " + std::to_string(a) +
                             "','m2',1,1,'Langtext des Artikels',1,2,3,4,5,6)");
        suppliers += comma + ("(1," + nr + ",'LIEF1',3)");
        stores += comma + ("(1," + nr + ",1,10)");
        parts += comma + ("(1," + nr + ",'" + number((a + 1) % kArticles) + "',2)");
      }
      if (!database->run(articles) || !database->run(suppliers) || !database->run(stores) ||
          !database->run(parts))
        return false;
    }
    return true;
  }
};

PanelSetup& setup() {
  static PanelSetup instance;
  return instance;
}

// One statement sent directly, its result stored and freed.
void plainSelect(const std::string& statement) {
  if (mysql_real_query(mysql, statement.data(), statement.size()) != 0) return;
  if (MYSQL_RES* result = mysql_store_result(mysql)) mysql_free_result(result);
}

void plainPanel(int article) {
  const std::string nr = "'" + number(article) + "'";
  plainSelect("select * from `artikel` where mandant_id=1 and `ARTIKELNUMMER`=" + nr + ";");
  plainSelect("select * from `artiklif` where mandant_id=1 and `OBERARTIKEL`=" + nr +
              " order by lieferant;");
  plainSelect("select * from `artiklag` where mandant_id=1 and `OBERARTIKEL`=" + nr +
              " order by lager;");
  plainSelect("select * from `artikdtl` where mandant_id=1 and `OBERARTIKEL`=" + nr +
              " order by artikel;");
}

void BM_ArticlePanelFollowsTheCursor(benchmark::State& state) {
  PanelSetup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  talvo_bench::PairedTimer timer;
  long moves = 0;
  statementsSent = 0;
  // Requests sent to the X server while moving (each reply waited for is a
  // round trip on top).
  Display* display = XtDisplay(s.articles);
  unsigned long xRequests = 0;
  long roundTrips = 0;
  for (auto _ : state) {
    qmSql_SetStatementObserver(countStatement);
    const unsigned long firstRequest = NextRequest(display);
    const long firstRoundTrip = articlePanelRoundTrips.load();
    timer.timeSubject(state, [&] {
      for (int row = 0; row < kArticles; ++row) {
        qmTbl_EditCell(s.articles, row, 0);
        talvo_bench::drainFrameEvents();  // as the event loop between two moves
      }
    });
    xRequests += NextRequest(display) - firstRequest;
    roundTrips += articlePanelRoundTrips.load() - firstRoundTrip;
    qmSql_SetStatementObserver(nullptr);
    timer.timeBaseline([] {
      for (int article = 0; article < kArticles; ++article) plainPanel(article);
    });
    moves += kArticles;
  }
  timer.report(state);
  state.counters["statements_per_move"] =
      moves > 0 ? static_cast<double>(statementsSent) / static_cast<double>(moves) : 0.0;
  state.counters["x_requests_per_move"] =
      moves > 0 ? static_cast<double>(xRequests) / static_cast<double>(moves) : 0.0;
  // The one of drainFrameEvents included.
  state.counters["x_round_trips_per_move"] =
      moves > 0 ? static_cast<double>(roundTrips) / static_cast<double>(moves) : 0.0;
  state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_ArticlePanelFollowsTheCursor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
