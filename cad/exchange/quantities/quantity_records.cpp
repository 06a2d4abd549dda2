// The quantity record: its codec, the article keys of the attribute texts,
// the kind table and the filling and appending of one record.
#include "quantity_records.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_readers.h"

#include "qm_attrib.h"
#include "qm_bytes.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_text.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view_fields.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Builds quantity records from drawing entries and appends them to a file in a fixed byte layout.
// All steps share the one global record mass: _WriteMassEntity resets it, fills it from the
// attribute text of the entry and then writes it, or hands over to _berechnetabelle, which adds
// label, unit and article by kind before writing. Attribute values come through a key search over
// attribut, bounded by cadindex.attributeLength. A mark of '*' tells that a value the run needs
// was missing; such a record is still written.
QuantityRecord mass{};
// startMassRecord copies the entry and massLayer into the record, so both must be set before
// _WriteMassEntity is called.
std::int32_t massEntry = 0;
std::uint8_t massLayer = 0;
// append names this path in its write report; the writing itself goes through the handle passed
// in.
std::string massFilePath;

// One list of byte offsets serves both encoding and decoding, so the two directions cannot drift
// apart. The offsets are the file layout: moving one makes existing files unreadable. The members
// reserved and zero are not in the list.
constexpr auto quantityRecordFields = [](const auto& io, auto& r) {
  io(0, r.mark);
  io(4, r.entry);
  io(8, r.layer);
  io(9, r.layerName);
  io(42, r.unused);
  io(74, r.floor);
  io(90, r.flat);
  io(102, r.areaKind);
  io(104, r.room);
  io(116, r.comment);
  io(128, r.label);
  io(140, r.rule);
  io(146, r.factor);
  io(151, r.plaster);
  io(154, r.quantity);
  io(166, r.unit);
  io(170, r.article);
  io(184, r.measureA);
  io(196, r.measureB);
  io(208, r.measureH);
};

bool encodeRecord(const QuantityRecord& r, std::span<std::uint8_t> out) {
  return qm_bytes::encodeFields<kQuantityRecordSize>(r, out, quantityRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, QuantityRecord& r) {
  return qm_bytes::decodeFields<kQuantityRecordSize>(in, r, quantityRecordFields);
}

namespace quantity_records {
namespace {

constexpr const char* kSource = "tlv4mas1-kernel";

// Fills a text field, cut between two UTF-8 characters.
template <std::size_t N>
void put(char (&field)[N], std::string_view text) {
  qm_field::fillFixed(field, N, text.substr(0, utf8CutLength(text.data(), text.size(), N)));
}

struct Kind {
  short kind;
  const char* key;
  const char* label;
  const char* unit;
};

// Kinds are unique, but article keys are not: 1 and 50 share "lae=", 2 and 51 share "fla=". A null
// label, as for kind 4, makes _berechnetabelle take the label from the attributes.
constexpr Kind kKinds[] = {
    {1, "lae=", "Länge", "mtr"},           {2, "fla=", "Fläche", "qm"},
    {3, "vol=", "Volumen", "cbm"},         {4, "stk=", nullptr, "Stück"},
    {10, "mli=", "Wand I-Länge", "mtr"},   {11, "mla=", "Wand A-Länge", "mtr"},
    {12, "ml2=", "Wand IA-Länge", "mtr"},  {13, "mfi=", "Wand I-Fläche", "qm"},
    {14, "mfa=", "Wand A-Fläche", "qm"},   {15, "mf2=", "Wand IA-Fläche", "qm"},
    {16, "mvo=", "Wandvolumen", "cbm"},    {17, "mbo=", "Wand Bodenfläche", "qm"},
    {20, "umf=", "Umfang", "mtr"},         {21, "obf=", "Oberfläche", "qm"},
    {50, "lae=", "Kreislänge", "mtr"},     {51, "fla=", "Kreisfläche", "qm"},
    {52, "mxl=", "Maximale Länge", "mtr"}, {53, "mxf=", "Maximale Fläche", "qm"},
    {54, "mln=", "Wandlänge", "mtr"},      {55, "mfl=", "Wand Fläche", "qm"},
    {212, "of2=", "Oberfläche/2", "qm"},
};

// Appends mass; -1 after the report when the file takes less.
short append(std::FILE* file, const char* function) {
  std::uint8_t bytes[kQuantityRecordSize];
  encodeRecord(mass, bytes);
  // Records the disk refused wait in memory: the run is told all the same.
  if (vdisk_refused(file) ||
      vdisk_fwrite(bytes, 1, static_cast<long>(sizeof bytes), file) !=
          static_cast<long>(sizeof bytes)) {
    // The function argument carries the caller's name into the report, while __LINE__ gives the
    // position of this statement.
    qm_Error(QM_ERR_WRITE, massFilePath.c_str(), kSource, function, __LINE__);
    return -1;
  }
  return 1;
}

// The value of `key` through the article-key search; "" when missing.
bool lookUp(const char* key, std::string& value) {
  AttributeText text;
  const bool found = _functiongetattribut4masses_short(key, text) != 0;
  // The search can leave text in its buffer and still return 0, after an item numbered zero, so
  // the value is cleared here on a miss.
  value = found ? text : "";
  return found;
}

std::string trimmedUpper(std::string text) {
  text = qm_field::trimmedBlanks(text);
  // The cast to unsigned char matters: toupper is undefined for the negative values a plain char
  // can hold in UTF-8 text.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool startsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

// The rule of an area piece: "ADD" or "SUB" with "/2" for a triangle and
// "/T" for a trapezoid.
std::string rule(const char* base, const char* shape) {
  // Any shape other than "D" or "T" leaves the base unchanged; "SUB" with "D" gives "SUB/2".
  std::string r = base;
  if (std::strcmp(shape, "D") == 0) r += "/2";
  if (std::strcmp(shape, "T") == 0) r += "/T";
  return r;
}

}  // namespace
}  // namespace quantity_records

// Walks the items separated by ';' and returns -1 for a hit, 0 for none. The key must end in '=',
// and digits may stand between name and '=': for "te=", the text "te3=Putz;" yields "Putz". The
// value buffer must hold QM_ATTRIBUTE_SIZE bytes.
short _functiongetattribut4masses_short(const char* key, char* value) {
  value[0] = '\0';
  const std::size_t keyLength = std::strlen(key);
  if (keyLength < 2 || key[keyLength - 1] != '=') return 0;
  const std::string_view name(key, keyLength - 1);
  const std::size_t length =
      cadindex.attributeLength > 0 ? static_cast<std::size_t>(cadindex.attributeLength) : 0;
  const std::string_view text = qm_field::within(attribut, length);
  for (std::size_t item = 0; item < text.size();) {
    std::size_t at = item;
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t end = text.find(';', at);
    item = end == std::string_view::npos ? text.size() : end + 1;
    // An item counts only when closed by ';', so an unterminated tail is skipped.
    if (end == std::string_view::npos || text.substr(at, name.size()) != name) continue;
    std::size_t equals = at + name.size();
    while (equals < end && std::isdigit(static_cast<unsigned char>(text[equals]))) ++equals;
    if (equals >= end || text[equals] != '=') continue;
    const std::string_view found = text.substr(equals + 1, end - equals - 1);
    const std::size_t n = utf8CutLength(found.data(), found.size(), QM_ATTRIBUTE_SIZE - 1);
    qm_field::fillTerminated(value, QM_ATTRIBUTE_SIZE, found.substr(0, n));
    const std::size_t digits = equals - at - name.size();
    // No number, or one above zero, ends the search. After "te0=x;" it goes on, and a later match
    // overwrites the value.
    if (digits == 0 || std::atol(std::string(text.substr(at + name.size(), digits)).c_str()) > 0)
      return -1;
  }
  return 0;
}

// Returns 0 without writing for an unknown kind, otherwise the result of append. A missing article
// only sets the mark.
short _berechnetabelle(std::FILE* file, short kind) {
  using namespace quantity_records;
  const Kind* k = nullptr;
  for (const Kind& candidate : kKinds)
    if (candidate.kind == kind) k = &candidate;
  if (k == nullptr) {
    put(mass.label, "???");
    put(mass.unit, "???");
    return 0;
  }
  put(mass.unit, qm_LangTrans(k->unit));
  if (k->label != nullptr) {
    put(mass.label, qm_LangTrans(k->label));
  } else {
    readattribut();
    AttributeText name;
    put(mass.label, qmCAD_GetAtrib1V(attribut, "file=", name) == 1 ? name : "-ni-");
  }
  std::string article;
  if (lookUp(k->key, article))
    put(mass.article, article);
  else
    mass.mark = '*';
  return append(file, "_berechnetabelle");
}

namespace quantity_records {
namespace {

// The record of the current entry with its defaults and the quantity.
void startMassRecord(float value) {
  // The call gets the address of a copy, so massEntry itself stays unchanged.
  long n = massEntry;
  functionreadindex_short(&n);
  mass.mark = ' ';
  std::memset(mass.reserved, 0, sizeof mass.reserved);
  mass.entry = massEntry;
  mass.layer = massLayer;
  put(mass.layerName, qmCAD_LayerName(massLayer));
  mass.zero = 0;
  put(mass.unused, "");
  put(mass.floor, "");
  put(mass.flat, "");
  put(mass.areaKind, "");
  put(mass.room, "");
  put(mass.comment, "");
  put(mass.rule, "");
  put(mass.plaster, "");
  put(mass.article, "");
  // This label is a fallback that the later steps overwrite. The unit is not reset here; each run
  // sets it afterwards.
  put(mass.label, qm_LangTrans("Keine Definition"));
  put(mass.factor, "1");
  char quantity[64];
  // Three decimals, so 2.5 becomes "2.500". Even the largest finite float needs 39 digits before
  // the point and fits the buffer.
  std::snprintf(quantity, sizeof quantity, "%5.3f", static_cast<double>(value));
  put(mass.quantity, quantity);
}

// An entry without attributes: an area is added, a volume is one.
void fillWithoutAttributes(short mode, const char* shape) {
  attribut[0] = '\0';
  if (mode == kMassRunAreas) {
    put(mass.rule, rule("ADD", shape));
  } else if (mode == kMassRunCubature) {
    put(mass.unit, "cbm");
    put(mass.label, qm_LangTrans("Volumen"));
  }
}

// An entry's attributes: factor (with plaster and sign for areas),
// comment, floor, flat, room and area kind; a record missing one its run
// needs is marked.
void fillFromAttributes(short mode, const char* shape) {
  readattribut();
  std::string factor, comment, floor, flat, room, areaKind;
  factor = lookUp("f%=", factor) ? trimmedUpper(factor) : "1.00";
  lookUp("te=", comment);
  put(mass.comment, comment);
  const bool hasFlat = lookUp("wo=", flat);
  const bool hasFloor = lookUp("et=", floor);
  const bool hasRoom = lookUp("ra=", room);
  put(mass.floor, floor);
  put(mass.flat, flat);
  put(mass.room, room);
  if (mode == kMassRunAreas) {
    if (!hasFlat || !hasFloor || !hasRoom) mass.mark = '*';
    // "PA15" gives plaster "15" and factor "1", "PH15" the same plaster with "0.5". At most three
    // characters after the prefix are kept.
    if (startsWith(factor, "PA") || startsWith(factor, "PH")) {
      put(mass.plaster, std::string_view(factor).substr(2, 3));
      factor = startsWith(factor, "PA") ? "1" : "0.5";
    }
    const bool negative = std::atof(factor.c_str()) < 0;
    // The sign moves into the rule: "-2.5" becomes factor "2.5" with "SUB". A negative number
    // always contains a '-', so the find succeeds.
    if (negative) factor.erase(0, factor.find('-') + 1);
    put(mass.factor, factor);
    put(mass.rule, rule(negative ? "SUB" : "ADD", shape));
    return;
  }
  if (mode == kMassRunCubature && !hasFloor) mass.mark = '*';
  lookUp("ar=", areaKind);
  put(mass.areaKind, areaKind);
  // A factor that is zero or not a number becomes "1".
  put(mass.factor, std::atof(factor.c_str()) == 0 ? "1" : factor);
  // Unit and label of a quantities run come from the kind table in _berechnetabelle.
  if (mode == kMassRunQuantities) return;
  put(mass.unit, "cbm");
  put(mass.label, qm_LangTrans("Volumen"));
}

}  // namespace
}  // namespace quantity_records

// Returns 1 when a record was written, -1 when writing failed and 0 when nothing was to be
// written. In an area run shape must be a valid string, since it is compared there.
short _WriteMassEntity(std::FILE* file, const char* shape, short mode, short kind, float value) {
  using namespace quantity_records;
  if (mode != kMassRunAreas && mode != kMassRunCubature && mode != kMassRunQuantities) return 0;
  // Must precede the filling, because it resets the mark and the fields set below.
  startMassRecord(value);
  if (cadindex.attributeLength <= 0) fillWithoutAttributes(mode, shape);
  else fillFromAttributes(mode, shape);
  if (mode == kMassRunQuantities) return _berechnetabelle(file, kind);
  if (mode == kMassRunAreas) {
    put(mass.unit, "qm");
    put(mass.label, qm_LangTrans("Flächenberechnung Fläche"));
    // Area runs write only kind 2 and cubature runs only kind 3; for other kinds mass is filled
    // but not appended.
    if (kind != 2) return 0;
  } else if (kind != 3) {
    return 0;
  }
  return append(file, "_WriteMassEntity");
}
