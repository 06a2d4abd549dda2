// The quantity output: the records of the quantity file become one order of
// the office database (header, positions, and the articles, trades, titles
// and building sections they name, created where missing through the
// program's hooks), the records' statements holding their tables in
// batches (a batch lost with the connection ends the writing; a record
// whose save failed is not stored; the user is told which records, and
// whether the memo, were not stored, and after a loss on the way to the
// order's header that none was); and the on-choice routine that
// starts the attribute command of the chosen article.
#include "quantity_exchange.h"
#include "quantity_records.h"

#include "command_dispatch.h"
#include "command_numbers.h"
#include "command_phases.h"
#include "drawing_records.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_messages.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_view_data.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include "talvo_program.h"

#include <Xm/Xm.h>

#include <strings.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace quantity_output {
namespace {

constexpr const char* kSource = "tlv4mas1";
constexpr const char* kRework = "-nacharbeiten-";
// The header memo stays below this length.
constexpr std::size_t kMemoLimit = 63996;
// Records whose statements share one hold of their tables.
constexpr long kRecordsPerHold = 256;
// What became of the records, each sentence for one record and for several.
struct RecordSentence {
  const char* one;
  const char* several;
};
constexpr RecordSentence kRecordsUnsaved{
    "Der Datensatz %s der Ausgabe wurde nicht in die 'AVA VESTRANO' geschrieben.",
    "Die Datensätze %s der Ausgabe wurden nicht in die 'AVA VESTRANO' geschrieben."};
constexpr RecordSentence kRecordsMaybeSaved{
    "Der Datensatz %s ist möglicherweise trotzdem gespeichert worden: Der Datenbankserver hat "
    "das Speichern nicht mehr bestätigt.",
    "Die Datensätze %s sind möglicherweise trotzdem gespeichert worden: Der Datenbankserver hat "
    "das Speichern nicht mehr bestätigt."};
constexpr RecordSentence kRecordsSaved{"Der Datensatz %s ist gespeichert.",
                                       "Die Datensätze %s sind gespeichert."};
constexpr char kMemoUnsaved[] = "Die Zeilen der Ausgabe im Memo des Auftrags wurden nicht gespeichert.";
// A loss before the order's header was stored: none of the records is.
constexpr char kOrderUnsaved[] =
    "Der Auftrag der Ausgabe wurde nicht in die 'AVA VESTRANO' geschrieben. Keiner ihrer "
    "Datensätze ist gespeichert.";
constexpr char kOrderMaybeSaved[] =
    "Der Auftrag der Ausgabe ist möglicherweise trotzdem gespeichert worden: Der "
    "Datenbankserver hat das Speichern nicht mehr bestätigt. Keiner ihrer Datensätze ist "
    "gespeichert.";

int columnOf(TableRecord** tables, int table, const char* name) {
  if (table <= 0 || tables[table] == nullptr) return -1;
  for (int i = 0; i < tables[table]->columnCount; ++i) {
    const ColumnRecord* column = tables[table]->columns[i];
    if (column != nullptr && strcasecmp(column->columnName, name) == 0) return i;
  }
  return -1;
}

void setValue(TableRecord** tables, int table, const char* column, const std::string& text) {
  const int position = columnOf(tables, table, column);
  if (position >= 0) qm_valcpy(tables, table, position, text.c_str());
}

std::string valueOf(TableRecord** tables, int table, const char* column) {
  const int position = columnOf(tables, table, column);
  if (position < 0) return {};
  return qm_field::orEmpty(tables[table]->columns[position]->currentValue);
}

// Defaults and the current client.
void startRow(TableRecord** tables, int table) {
  qmSql_SetTblValues2Defaults(tables[table]->columns, table);
  setValue(tables, table, "MANDANT_ID", qm_gMandS());
}

std::string field(const char* text, std::size_t size) {
  return std::string(qm_field::within(text, size));
}

std::string literal(const std::string& value) { return qmSql_Literal(mysql, value); }

// The unit of a record: "Stück" does not fit its field and is written in
// full when the field holds its start.
std::string unitOf(const QuantityRecord& record) {
  const std::string unit = field(record.unit, sizeof record.unit);
  const std::string pieces = qm_LangTrans("Stück");
  if (!unit.empty() && pieces.compare(0, unit.size(), unit) == 0) return pieces;
  return unit;
}

// One output run: the kind, the view, the position counter of the area
// take-off and the text lines for the header's memo.
struct Output {
  Widget widget;
  ViewRecord* view;
  short kind;
  int position = 0;
  std::string memo;
  // Whether the last record's position was saved, and the header's memo.
  bool recordSaved = true;
  bool memoSaved = true;

  int table(const char* name) const { return CBdbnr(view, name); }
};

// Loads the article of `number` into the shared record, creating it (with
// trade 1 and title 1) when missing; then loads or creates the building
// section of the record's layer.
void articleAndSection(Output& out, const QuantityRecord& record, const std::string& number,
                       const char* designation) {
  const int article = dbnr("artikel");
  const std::string find = "select * from `artikel` where `ARTIKELNUMMER` = " + literal(number) + ";";
  if (!qmSql_FindEntry(out.widget, find.c_str(), db[article]->columns)) {
    const int trades = dbnr("gewerke"), titles = dbnr("titel");
    startRow(db, trades);
    setValue(db, trades, "LAYERNR", "1");
    setValue(db, trades, "LAYERNAME", kRework);
    ladeoderlegeneuan_gewerk(qmWidget_TopLevel);
    startRow(db, titles);
    setValue(db, titles, "NR", "1");
    setValue(db, titles, "NAME", kRework);
    ladeoderlegeneuan_titel(qmWidget_TopLevel);

    const int copy = out.table("artikel");
    out.view->mainTable = static_cast<short>(copy);
    TableRecord** tables = out.view->tables;
    startRow(tables, copy);
    const bool cubature = out.kind == kMassRunCubature;
    setValue(tables, copy, "ARTIKELNUMMER", number);
    setValue(tables, copy, "ARTIKEL_ART", "P");
    setValue(tables, copy, "GEWERK", cubature ? "1" : valueOf(db, trades, "LAYERNR"));
    setValue(tables, copy, "TITEL", cubature ? "1" : valueOf(db, titles, "NR"));
    setValue(tables, copy, "BEZEICHNUNG", designation);
    setValue(tables, copy, "EINHEIT", unitOf(record));
    if (cubature)
      ladeoderlegeneuan_artikel(out.widget, out.view);
    else
      SaveCB(out.widget, out.view, nullptr);
    // The position takes the values of the stored article.
    qmSql_FindEntry(out.widget, find.c_str(), db[article]->columns);
  }
  const int sections = dbnr("bauabschnitt");
  startRow(db, sections);
  setValue(db, sections, "NR", std::to_string(record.layer));
  setValue(db, sections, "NAME", field(record.layerName, sizeof record.layerName));
  ladeoderlegeneuan_bauabschnitt(out.widget);
}

std::string articleValue(const char* column) {
  return valueOf(db, dbnr("artikel"), column);
}

// The position columns taken from the loaded article.
void articleColumns(TableRecord** tables, int positions) {
  setValue(tables, positions, "LAYERNR", articleValue("GEWERK"));
  setValue(tables, positions, "KURZTEXT1", articleValue("BEZEICHNUNG"));
  setValue(tables, positions, "EP_EKNETTO", articleValue("EK_MITTEL"));
  setValue(tables, positions, "RABATTGRUPPE", articleValue("RABATTGRUPPE"));
  setValue(tables, positions, "EINHEIT", articleValue("EINHEIT"));
  setValue(tables, positions, "BILD", articleValue("BILD"));
}

void addMemoLine(Output& out, const std::string& line) {
  if (out.memo.size() + line.size() < kMemoLimit) out.memo += line;
}

std::string ascii(const std::string& text) { return qm_field::orEmpty(convert2ascii(text.c_str())); }

// Quantities and cubature: the record's quantity added to the position of
// its order, building section, trade and article (made when missing). A
// deduction the article's VOB value covers is not made (quantities only).
void addToPosition(Output& out, const QuantityRecord& record) {
  const std::string article = field(record.article, sizeof record.article);
  articleAndSection(out, record, article, kRework);
  const double quantity = std::atof(field(record.quantity, sizeof record.quantity).c_str());
  const double vob = std::atof(articleValue("VOB").c_str());
  const bool vobProtected =
      out.kind == kMassRunQuantities && quantity < 0 && std::fabs(quantity) <= std::fabs(vob);

  const int positions = out.table("orderdtl");
  TableRecord** tables = out.view->tables;
  out.view->mainTable = static_cast<short>(positions);
  const std::string order = valueOf(tables, out.table("orderhea"), "ORDER_NUMBER");
  const std::string section = std::to_string(record.layer);
  const std::string find = "select * from `orderdtl` where `ORDER_NUMBER` = " + literal(order) +
                           " and `ARTIKELNUMMER` = " + literal(article) +
                           " and `BAUABSCHNITT` = " + literal(section) +
                           " and `LAYERNR` = " + literal(articleValue("GEWERK")) + ";";
  char sum[64];
  const bool stored = qmSql_FindEntry(out.widget, find.c_str(), tables[positions]->columns);
  if (stored) {
    const double before = std::atof(valueOf(tables, positions, "QTY_ORDERED").c_str());
    std::snprintf(sum, sizeof sum, "%.3f", vobProtected ? before : before + quantity);
    setValue(tables, positions, "QTY_ORDERED", sum);
  } else {
    startRow(tables, positions);
    setValue(tables, positions, "BAUABSCHNITT", section);
    setValue(tables, positions, "ORDER_NUMBER", order);
    setValue(tables, positions, "POSTYP", "P");
    setValue(tables, positions, "ARTIKELNUMMER", article);
    setValue(tables, positions, "QTY_ORDERED",
             vobProtected ? "0" : field(record.quantity, sizeof record.quantity));
    articleColumns(tables, positions);
    if (out.kind == kMassRunCubature) setValue(tables, positions, "KURZTEXT2", "");
    setValue(tables, positions, "LANGTEXT", articleValue("LANGTEXT"));
  }
  setValue(tables, positions, "MEMO", articleValue("INTERNE_MEMO"));

  const std::string unit = unitOf(record), label = field(record.label, sizeof record.label);
  const std::string comment = field(record.comment, sizeof record.comment);
  const std::string quantityText = field(record.quantity, sizeof record.quantity);
  if (out.kind == kMassRunQuantities)
    addMemoLine(out, _gtprintf("%s,%s,%s %s%s,%d %s,%s\n", ascii(article).c_str(),
                               ascii(comment).c_str(), ascii(quantityText).c_str(),
                               ascii(unit).c_str(), vobProtected ? " (VOB)" : "",
                               static_cast<int>(record.layer),
                               ascii(field(record.layerName, sizeof record.layerName)).c_str(),
                               ascii(label).c_str()));
  else
    addMemoLine(out, _gtprintf("%s,%s,%s,%s,%s,%s,%s\n",
                               ascii(field(record.floor, sizeof record.floor)).c_str(),
                               ascii(comment).c_str(),
                               ascii(field(record.factor, sizeof record.factor)).c_str(), "",
                               ascii(quantityText).c_str(), ascii(unit).c_str(),
                               ascii(label).c_str()));
  // A position just found under the output's hold is stored: its update
  // writes and compares only the columns the record changed, and nothing
  // is read back (the next record finds its position anew).
  out.recordSaved = SaveCBHeldRow(nullptr, out.view, nullptr, stored);
}

// Area take-off: every record its own position "AufmPos<n>".
void writePiece(Output& out, QuantityRecord record) {
  const std::string article = _gtprintf("AufmPos%d", out.position);
  articleAndSection(out, record, article, "-Flächenberechnungposition-");
  std::string roomKind;
  const int rooms = dbnr("raum");
  if (rooms > 0) {
    const std::string find = "select * from `raum` where `Name` = " +
                             literal(field(record.room, sizeof record.room)) + ";";
    if (qmSql_FindEntry(out.widget, find.c_str(), db[rooms]->columns))
      roomKind = valueOf(db, rooms, "Art");
  }
  const int positions = out.table("orderdtl");
  TableRecord** tables = out.view->tables;
  out.view->mainTable = static_cast<short>(positions);
  startRow(tables, positions);
  const std::pair<const char*, std::string> values[] = {
      {"BAUABSCHNITT", std::to_string(record.layer)},
      {"ORDER_NUMBER", valueOf(tables, out.table("orderhea"), "ORDER_NUMBER")},
      {"POSTYP", "P"},
      {"ARTIKELNUMMER", article},
      {"ListRec", std::to_string(out.position)},
      {"QTY_ORDERED", field(record.quantity, sizeof record.quantity)},
      {"A", field(record.measureA, sizeof record.measureA)},
      {"B", field(record.measureB, sizeof record.measureB)},
      {"H", field(record.measureH, sizeof record.measureH)},
      {"WOHNUNG", field(record.flat, sizeof record.flat)},
      {"ETAGE", field(record.floor, sizeof record.floor)},
      {"RAUM", field(record.room, sizeof record.room)},
      {"ART", roomKind},
      {"FUNKTION", field(record.rule, sizeof record.rule)},
      {"FAKTOR", field(record.factor, sizeof record.factor)},
      {"PUTZ", field(record.plaster, sizeof record.plaster)},
      {"LANGTEXT", field(record.comment, sizeof record.comment)},
      {"MEMO", field(record.label, sizeof record.label)},
  };
  ++out.position;
  for (const auto& [column, text] : values) setValue(tables, positions, column, text);
  articleColumns(tables, positions);
  out.recordSaved = SaveCBHeldRow(nullptr, out.view, nullptr, false);
}

// The header's memo gets the text lines once, after the last record.
void saveHeaderMemo(Output& out) {
  if (out.memo.empty()) return;
  const int header = out.table("orderhea");
  out.view->mainTable = static_cast<short>(header);
  setValue(out.view->tables, header, "MEMO", out.memo);
  // The header as its start stored and read it: only the memo is written.
  out.memoSaved = SaveCBHeldRow(nullptr, out.view, nullptr, true);
}

// The tables the records of an output read and write (their SQL names),
// with the addresses the hook of a new position reads its price group from.
std::vector<std::string> recordTables() {
  std::vector<std::string> tables;
  for (const char* name :
       {"orderdtl", "artikel", "bauabschnitt", "gewerke", "titel", "raum", "adressen"}) {
    const int table = dbnr_noinfo(name);
    if (table > 0 && db[table] != nullptr) tables.emplace_back(qm_field::orEmpty(db[table]->sqlName));
  }
  return tables;
}

std::string drawingName() { return field(talvosys.drawingName, sizeof talvosys.drawingName); }

// The output under way: the phase routines share it.
Output run{nullptr, nullptr, kMassRunQuantities, 0, {}};

// Phase 1 of the quantities and the area take-off: a new order header.
int startOrder(Widget widget, ViewRecord* view, short kind) {
  run = Output{widget, view, kind, 0, {}};
  return _InitMassAusgabe(widget, view, "Allgemein", drawingName().c_str(), "Frei", "ZAV-Idedid",
                          kind == kMassRunQuantities ? 14 : 15);
}

// The "Massen" notice at the end of an output.
void showNotice(XmString text) {
  qm_Info(0, "", "");
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, qm_LangTrans("Massen"),
                                  qm_LangTrans("Hinweis"), text, 0, 0);
  if (text != nullptr) XmStringFree(text);
}

void showDone() {
  XmString text = nullptr;
  const std::string lines =
      std::string(qm_LangTrans("Die Ausgabe wurde in die 'AVA VESTRANO' geschrieben.")) + "\n" +
      qm_LangTrans("Zur Weiterverarbeitung rufen Sie die 'AVA VESTRANO' auf.");
  qm_XmString(&text, lines.c_str(), qm_GetNormalFont());
  showNotice(text);
}

// Record numbers (from 1, ascending) as ranges: "3 bis 4, 8 und 257 bis 600".
std::string ranges(const std::vector<long>& numbers) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t last = i;
    while (last + 1 < numbers.size() && numbers[last + 1] == numbers[last] + 1) ++last;
    parts.push_back(last == i ? std::to_string(numbers[i])
                              : _gtprintf("%ld bis %ld", numbers[i], numbers[last]));
    i = last + 1;
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " und " : ", ") + parts[i];
  return text;
}

// The sentence of `numbers`, none for none.
std::string sentence(const RecordSentence& says, const std::vector<long>& numbers) {
  if (numbers.empty()) return {};
  return _gtprintf(numbers.size() == 1 ? says.one : says.several, ranges(numbers).c_str());
}

void addSentence(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += ' ';
  text += part;
}

// The records by what became of them, in batches, each holding the
// records' tables: a record whose save failed is not stored (its memo line
// dropped); a batch whose hold was lost, or whose commit was refused, is
// not stored as a whole, one whose commit got no answer may be stored; the
// first such batch ends the writing, and the records after it are not
// stored either.
struct Batches {
  std::optional<TablesWriteHold> hold;
  long records = 0;
  long batchStart = 0;
  std::size_t memoAtStart = 0;
  bool ended = false;  // a batch failed: no record is written any more
  bool lost = false;   // a loss failed a batch or a record
  std::vector<long> failed;  // records of the open batch whose save failed
  std::vector<long> notStored;
  std::vector<long> mayBeStored;
  bool memoStored = true;

  // Counts the next record; whether it is to be written.
  bool take(Output& out) {
    const long next = records + 1;
    if (!ended && (next - 1) % kRecordsPerHold == 0) {
      close(out);
      if (!ended) {
        batchStart = next;
        memoAtStart = out.memo.size();
        hold.emplace(recordTables());
      }
    }
    records = next;
    if (ended) notStored.push_back(records);
    return !ended;
  }

  // The written record's save; a failed one's memo line is dropped.
  void written(Output& out, std::size_t memoBefore) {
    if (out.recordSaved) return;
    failed.push_back(records);
    out.memo.resize(memoBefore);
    lost = lost || qmSql_isConnectionLost(mysql);
  }

  // Ends the open batch (its records up to the last one counted).
  void close(Output& out) {
    if (!hold) return;
    const WriteScope::Outcome outcome = hold->end();
    hold.reset();
    if (outcome == WriteScope::Outcome::kStored) {
      notStored.insert(notStored.end(), failed.begin(), failed.end());
      failed.clear();
      return;
    }
    std::vector<long>& batch =
        outcome == WriteScope::Outcome::kMayBeStored ? mayBeStored : notStored;
    for (long record = batchStart; record <= records; ++record)
      (std::find(failed.begin(), failed.end(), record) != failed.end() ? notStored : batch)
          .push_back(record);
    failed.clear();
    out.memo.resize(memoAtStart);
    ended = true;
    lost = lost || outcome != WriteScope::Outcome::kRefused;
  }

  bool allStored() const { return notStored.empty() && mayBeStored.empty() && memoStored; }

  // The one message of what was not stored: the loss's message after a
  // loss, else a notice in place of the one that the output was written.
  void reportUnsaved() const {
    // Both lists ascend: the records are counted in order.
    assert(std::is_sorted(notStored.begin(), notStored.end()) &&
           std::is_sorted(mayBeStored.begin(), mayBeStored.end()));
    std::vector<long> stored;
    for (long record = 1; record <= records; ++record)
      if (!std::binary_search(notStored.begin(), notStored.end(), record) &&
          !std::binary_search(mayBeStored.begin(), mayBeStored.end(), record))
        stored.push_back(record);
    std::string text;
    addSentence(text, sentence(kRecordsUnsaved, notStored));
    addSentence(text, sentence(kRecordsMaybeSaved, mayBeStored));
    addSentence(text, sentence(kRecordsSaved, stored));
    if (!memoStored) addSentence(text, kMemoUnsaved);
    if (lost)
      qmSql_ReportUnsavedChanges(text, !mayBeStored.empty());
    else
      showNotice(XmStringCreateLtoR(text.data(), qm_GetNormalFont()));
  }
};

}  // namespace
}  // namespace quantity_output

int _InitKubaturAusgabe(Widget widget, ViewRecord* view) {
  quantity_output::run = quantity_output::Output{widget, view, kMassRunCubature, 0, {}};
  const std::string customer = b_ucase_str(quantity_output::drawingName().c_str());
  return _InitMassAusgabe(widget, view, "Allgemein", customer.c_str(), "ZEZ-Uvirizurori",
                          "ZAV-Idedid", 16);
}

int _DoMassenAusgabe(Widget widget, ViewRecord* view, const QuantityRecord* record, short phase) {
  using namespace quantity_output;
  if (phase == kPhaseStart) return startOrder(widget, view, kMassRunQuantities);
  if (phase == kPhaseStep && record != nullptr) addToPosition(run, *record);
  if (phase == kPhaseEnd) saveHeaderMemo(run);
  return 1;
}

int _DoKubaturAusgabe(Widget, ViewRecord*, const QuantityRecord* record, short phase) {
  using namespace quantity_output;
  if (phase == kPhaseStep && record != nullptr) addToPosition(run, *record);
  if (phase == kPhaseEnd) saveHeaderMemo(run);
  return 1;
}

int _DoAufmassAusgabe(Widget widget, ViewRecord* view, const QuantityRecord* record, short phase) {
  using namespace quantity_output;
  if (phase == kPhaseStart) return startOrder(widget, view, kMassRunAreas);
  if (phase == kPhaseStep && record != nullptr) writePiece(run, *record);
  return 1;
}

void qmCAD_Export2AVA(Widget widget, const char* path, short mode) {
  using namespace quantity_output;
  static ViewRecord* view = nullptr;
  if (view == nullptr && !qm_AllocCBMemory(&view, nullptr, "qmCAD_Export2AVA")) return;
  if (mode != kMassRunAreas && mode != kMassRunCubature && mode != kMassRunQuantities) return;
  // The file is opened before the order exists: an unreadable file makes none.
  const std::int32_t page =
      std::max<std::int32_t>(talvosys.VirtuellerSpeicher_Klein, kQuantityRecordSize);
  std::FILE* file = exist_short(path) == 0 ? nullptr : openrandom(path, page);
  if (file == nullptr) {
    qm_Error(QM_ERR_OPEN, path, kSource, "qmCAD_Export2AVA", __LINE__);
    return;
  }
  using Routine = int (*)(Widget, ViewRecord*, const QuantityRecord*, short);
  const Routine routine = mode == kMassRunQuantities ? _DoMassenAusgabe
                          : mode == kMassRunAreas    ? _DoAufmassAusgabe
                                                     : _DoKubaturAusgabe;
  int started = 0;
  LossMessageHeld::Met orderMet = LossMessageHeld::Met::kNone;
  {
    // A loss on the way to the order's header is told below, as the output's.
    const LossMessageHeld told;
    started = mode == kMassRunCubature ? _InitKubaturAusgabe(widget, view)
                                       : routine(widget, view, nullptr, kPhaseStart);
    orderMet = told.lastMet();
  }
  // A refused header takes no positions: they would land in no order.
  if (started == 0) {
    vdisk_fclose(file);
    qm_WaitingCursor(widget, false);
    if (orderMet != LossMessageHeld::Met::kNone) {
      const bool mayBeStored = orderMet == LossMessageHeld::Met::kMayBeStored;
      qmSql_ReportUnsavedChanges(qm_LangTrans(mayBeStored ? kOrderMaybeSaved : kOrderUnsaved),
                                 mayBeStored);
    }
    return;
  }
  std::uint8_t bytes[kQuantityRecordSize];
  // The records' reads and writes hold their tables for a batch of
  // records at a time: the batch's changes wait for the server's log once.
  Batches batches;
  {
    // A loss is told once, at the end, with what was not stored.
    const LossMessageHeld told;
    for (long at = 0;; at += static_cast<long>(kQuantityRecordSize)) {
      if (vdisk_fseek(file, at, 0) != 0) break;
      if (vdisk_fread(bytes, 1, sizeof bytes, file) != static_cast<long>(sizeof bytes)) break;
      QuantityRecord record{};
      if (!decodeRecord(bytes, record) || record.mark == '*') continue;
      if (!batches.take(run)) continue;
      const std::size_t memoBefore = run.memo.size();
      routine(widget, view, &record, kPhaseStep);
      batches.written(run, memoBefore);
    }
    batches.close(run);
    vdisk_fclose(file);
    routine(widget, view, nullptr, kPhaseEnd);
    batches.memoStored = run.memoSaved;
    batches.lost = batches.lost || (!run.memoSaved && qmSql_isConnectionLost(mysql));
  }
  qm_WaitingCursor(widget, false);
  if (batches.allStored())
    showDone();
  else
    batches.reportUnsaved();
}

namespace {

// The list command of each quantity kind and the attribute command it starts.
constexpr std::pair<short, short> kQuantityCommands[] = {
    {cmd::Attrib_Calc_Aequator, cmd::Attrib_Calc_DoAequator},
    {cmd::Attrib_Calc_Area, cmd::Attrib_Calc_DoArea},
    {cmd::Attrib_Calc_Length, cmd::Attrib_Calc_DoLength},
    {cmd::Attrib_Calc_MaxArea, cmd::Attrib_Calc_DoMaxArea},
    {cmd::Attrib_Calc_MaxLength, cmd::Attrib_Calc_DoMaxLength},
    {cmd::Attrib_Calc_Pieces, cmd::Attrib_Calc_DoPieces},
    {cmd::Attrib_Calc_Surface, cmd::Attrib_Calc_DoSurface},
    {cmd::Attrib_Calc_Surface2, cmd::Attrib_Calc_DoSurface2},
    {cmd::Attrib_Calc_Volume, cmd::Attrib_Calc_DoVolume},
    {cmd::Attrib_Calc_WallInnerLength, cmd::Attrib_Calc_DoWallInnerLength},
    {cmd::Attrib_Calc_WallInnerOuterLength, cmd::Attrib_Calc_DoWallInnerOuterLength},
    {cmd::Attrib_Calc_WallInnerOuterSurface, cmd::Attrib_Calc_DoWallInnerOuterSurface},
    {cmd::Attrib_Calc_WallInnerSurface, cmd::Attrib_Calc_DoWallInnerSurface},
    {cmd::Attrib_Calc_WallLength, cmd::Attrib_Calc_DoWallLength},
    {cmd::Attrib_Calc_WallOuterLength, cmd::Attrib_Calc_DoWallOuterLength},
    {cmd::Attrib_Calc_WallOuterSurface, cmd::Attrib_Calc_DoWallOuterSurface},
    {cmd::Attrib_Calc_WallSurface, cmd::Attrib_Calc_DoWallSurface},
    {cmd::Attrib_Calc_WallVolume, cmd::Attrib_Calc_DoWallVolume},
    {cmd::Attrib_Calc_WallbottomArea, cmd::Attrib_Calc_DoWallbottomArea},
};

}  // namespace

short quantityAttributeCommand(short listCommand) {
  for (const auto& [list, attribute] : kQuantityCommands)
    if (list == listCommand) return attribute;
  return 0;
}

int new_massenberechnung(Widget, ViewRecord* view, XtPointer) {
  const int table = view != nullptr ? CBdbnr(view, "artikel") : -1;
  if (table <= 0 || view->tables[table] == nullptr) return 0;
  const short attribute = quantityAttributeCommand(
      static_cast<short>(view->tables[table]->onChoiceValue));
  if (attribute == 0) return 0;
  qm_field::fillTerminated(Global_MassCalcItem, sizeof Global_MassCalcItem,
                           quantity_output::valueOf(view->tables, table, "ARTIKELNUMMER"));
  global_KommandoModus = attribute;
  return 0;
}
