// Saves of db's shared article and article-detail records for the
// catalogue import (a stored row is updated, a missing one inserted), and
// the unit spellings of catalogues turned into the system's units.
#include "office_exchange.h"
#include "office_values.h"

#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_sql.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_translate.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace {

// Columns an update of a stored article writes; the sale prices 4 to 6 and
// the supplier are written by the insert alone, so a re-import keeps what
// was set by hand.
constexpr const char* kArticleUpdateColumns[] = {
    "ARTIKELNUMMER", "BEZEICHNUNG", "EINHEIT", "NACHKOMMASTELLE", "VKP1", "VKP2",
    "VKP3",          "GEWERK",      "TITEL",   "ZEIT",            "LANGTEXT"};
constexpr const char* kDetailUpdateColumns[] = {"OBERARTIKEL", "ARTIKEL", "POSTYP", "MENGE"};

std::string sharedValue(int table, const char* column) {
  const int position = officeColumn(table, column);
  if (position < 0) return {};
  const char* value = db[table]->columns[position]->currentValue;
  return value != nullptr ? value : "";
}

// "`a` = 'x' and `b` = 'y'" over the shared record's values.
std::string sharedCondition(int table, std::initializer_list<const char*> columns) {
  std::string condition;
  for (const char* column : columns) {
    if (!condition.empty()) condition += " and ";
    condition += qmSql_Name(column) + " = " + qmSql_Literal(mysql, sharedValue(table, column));
  }
  return condition;
}

// Whether the row with the keys is stored; Unknown (the loss told) writes
// nothing.
Lookup sharedRowExists(int table, std::initializer_list<const char*> keys) {
  const std::string statement = "select `mandant_id` from " + qmSql_Name(db[table]->sqlName) +
                                " where " + sharedCondition(table, keys) + ";";
  return qmSql_Lookup(statement.c_str());
}

// The update of the listed columns of the row with the keys; a refusal is
// shown under the title.
bool updateShared(int table, std::initializer_list<const char*> keys,
                  std::span<const char* const> columns, const char* title) {
  std::string assignments;
  for (const char* column : columns) {
    if (!assignments.empty()) assignments += ", ";
    assignments += qmSql_Name(column) + " = " + qmSql_Literal(mysql, sharedValue(table, column));
  }
  const std::string statement = "update " + qmSql_Name(db[table]->sqlName) + " set " +
                                assignments + " where " + sharedCondition(table, keys) + ";";
  std::string error;
  if (qmSql_RunLocked(db[table]->sqlName, statement, &error)) return true;
  qmVw_DispError(qmWidget_TopLevel, 0, title, statement.c_str(), error.c_str());
  return false;
}

bool insertShared(int table) {
  std::string statement;
  std::string error;
  if (insertSharedRecord(table, &statement, &error)) return true;
  if (!statement.empty())
    qmVw_DispError(qmWidget_TopLevel, 0, "MySql", statement.c_str(), error.c_str());
  return false;
}

int sharedTable(const char* name) {
  const int table = dbnr(name);
  return table > 0 && db[table] != nullptr ? table : -1;
}

// One spelling found in catalogues, the system's spelling and the decimals
// of quantities in that unit.
struct UnitRow {
  const char* system;
  int decimals;
  std::initializer_list<std::string_view> found;
};

const UnitRow kUnits[] = {
    {"Cbm", 1, {"cbm", "m3"}},
    {"Cm", 0, {"cm"}},
    {"Cm2", 0, {"cm2"}},
    {"D", 3, {"d"}},
    {"Dose", 0, {"Dose"}},
    {"Eim", 0, {"Eim"}},
    {"Eim.", 0, {"Eim."}},
    {"Geb.", 0, {"Geb", "Geb,", "Geb.", "Gebi"}},
    {"H", 0, {"h"}},
    {"Hub", 0, {"Hub"}},
    {"Kart", 0, {"Kart"}},
    {"Kg", 0, {"kg", "Kg"}},
    {"Km", 0, {"km"}},
    {"L", 0, {"l"}},
    {"Lfdm", 0, {"LFDM", "lfdm", "lfm."}},
    {"Litr", 0, {"Litr", "lt", "ltr", "Ltr", "Ltr.", "Ltr.", "ltr."}},
    {"Mtr", 0, {"m", "Mtr", "mtr", "mtr.", "Mtr."}},
    {"Qm", 0, {"m2", "QM", "qm"}},
    {"Qm/a", 3, {"m2/a"}},
    {"m2Mt", 3, {"m2Mt"}},
    {"m2Wo", 3, {"m2Wo"}},
    {"m3uR", 3, {"m3uR"}},
    {"m3Wo", 3, {"m3Wo"}},
    {"mMt", 1, {"mMt"}},
    {"Mt", 0, {"Mt"}},
    {"mWo", 1, {"mWo"}},
    {"", 3, {"n.A."}},
    {"Paar", 0, {"Paar"}},
    {"Pack", 0, {"Pack", "Pak", "Pak."}},
    {"Psch", 0, {"paus", "psch"}},
    {"Roll", 0, {"Rol.", "Roll"}},
    {"S", 0, {"s"}},
    {"Sack", 0, {"Sack"}},
    {"Set", 0, {"Set"}},
    {"Stck", 0, {"St", "Stck"}},
    {"Std", 0, {"Std"}},
    {"Stgm", 0, {"stgm"}},
    {"StMt", 1, {"StMt"}},
    {"StWo", 1, {"StWo"}},
    {"Tag", 0, {"t", "Tag"}},
    {"To", 1, {"to", "To"}},
    {"Tour", 0, {"Tour"}},
    {"Tube", 0, {"Tube"}},
    {"T\xC3\xBCte", 0, {"T}te", "T\xC3\xBCte"}},
    {"VE", 0, {"VE"}},
    {"Wo", 1, {"Wo", "Woch"}},
};

}  // namespace

bool aktualisiere_artikel() {
  const int table = sharedTable("artikel");
  if (table < 0) return false;
  return updateShared(table, {"ARTIKELNUMMER"}, kArticleUpdateColumns, qm_LangTrans("Position"));
}

bool legeneuan_artikel() {
  const int table = sharedTable("artikel");
  return table > 0 && insertShared(table);
}

void aktualisiereoderlegeneuan_artikel() {
  const int table = sharedTable("artikel");
  if (table < 0 || sharedValue(table, "ARTIKELNUMMER").empty()) return;
  const Lookup stored = sharedRowExists(table, {"ARTIKELNUMMER"});
  if (stored == Lookup::Found)
    aktualisiere_artikel();
  else if (stored == Lookup::NotFound)
    legeneuan_artikel();
}

int aktualisiere_artikdtl() {
  const int table = sharedTable("artikdtl");
  if (table > 0)
    updateShared(table, {"OBERARTIKEL", "ARTIKEL"}, kDetailUpdateColumns, "MySql");
  return 0;
}

bool legeneuan_artikdtl() {
  const int table = sharedTable("artikdtl");
  return table > 0 && insertShared(table);
}

int aktualisiereoderlegeneuan_artikdtl() {
  const int table = sharedTable("artikdtl");
  if (table < 0 || sharedValue(table, "OBERARTIKEL").empty() ||
      sharedValue(table, "ARTIKEL").empty())
    return 0;
  const Lookup stored = sharedRowExists(table, {"OBERARTIKEL", "ARTIKEL"});
  if (stored == Lookup::Found)
    aktualisiere_artikdtl();
  else if (stored == Lookup::NotFound)
    legeneuan_artikdtl();
  return 0;
}

char* NormiereME_str(const char* unit, int* decimals) {
  const std::string_view text = unit != nullptr ? unit : "";
  std::string_view result = text;
  int places = 3;
  for (const UnitRow& row : kUnits)
    for (std::string_view found : row.found)
      if (found == text) {
        result = row.system;
        places = row.decimals;
      }
  if (decimals != nullptr) *decimals = places;
  char* copy = qm_TempMemory("NormiereME_str", static_cast<long>(result.size()) + 1);
  result.copy(copy, result.size());
  copy[result.size()] = '\0';
  return copy;
}
