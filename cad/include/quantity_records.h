// The quantity file: headerless 220-byte QuantityRecords, one per measured
// quantity, and the routines that fill the shared record `mass` from the
// current entry and append it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// Run modes of the quantity output.
inline constexpr short kMassRunAreas = 0;
inline constexpr short kMassRunCubature = 1;
inline constexpr short kMassRunQuantities = 2;

struct QuantityRecord {
  char mark;                // " " valid, "*" incomplete (skipped by the output)
  std::uint8_t reserved[3];
  std::int32_t entry;       // index-record number of the measured entry
  std::uint8_t layer;       // layer under which the entry is shown
  char layerName[32];
  std::uint8_t zero;
  char unused[32];          // always empty
  char floor[16];           // "et="
  char flat[12];            // "wo="
  char areaKind[2];         // "ar="
  char room[12];            // "ra="
  char comment[12];         // "te="
  char label[12];
  char rule[6];             // "ADD", "ADD/2", "ADD/T", "SUB", "SUB/2", "SUB/T"
  char factor[5];
  char plaster[3];
  char quantity[12];        // "%5.3f"
  char unit[4];
  char article[14];
  char measureA[12];        // "*a="
  char measureB[12];        // "*b="
  char measureH[12];        // "*h="
};
inline constexpr std::size_t kQuantityRecordSize = 220;

// The record being built.
extern QuantityRecord mass;
// The entry being measured and the layer it is shown under; set by the
// reading loop.
extern std::int32_t massEntry;
extern std::uint8_t massLayer;
// Path of the open quantity file, for the message when writing fails.
extern std::string massFilePath;

// Codecs: every field little-endian at its offset in the file.
bool encodeRecord(const QuantityRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, QuantityRecord& record);

// Finds `key` (a name and "=") in the current entry's attribute text at an
// item's start; digits between the name and "=" still count ("lae2=" for
// "lae="). -1 with the value in `value` (QM_ATTRIBUTE_SIZE bytes), else 0.
short _functiongetattribut4masses_short(const char* key, char* value);
// Quantities run: label, unit and article of `kind`, then appends mass.
// 1 appended, 0 unknown kind, -1 the file failed (reported).
short _berechnetabelle(std::FILE* file, short kind);
// Fills mass from the current entry for run `mode` with `value` of `kind`
// (shape "R", "T", "D" of an area piece, or "") and appends it when the run
// takes that kind. 1 appended, 0 not, -1 the file failed (reported).
short _WriteMassEntity(std::FILE* file, const char* shape, short mode, short kind, float value);

typedef struct _WidgetRec* Widget;

// Measures every visible entry of the current drawing (and of the element
// drawings it places) into `file` for run `mode`: 1 when a record was
// appended, 0 when none, -1 when the file failed (reported; the run stops).
short qmCAD_ReadMassValues(Widget widget, std::FILE* file, short mode);
// Measures the wall whose axis line is the entry being measured; results
// as qmCAD_ReadMassValues.
short _readwall(Widget widget, std::FILE* file, short mode);
// Measures the element entry *record placing <directory>/<name> and the
// element drawing one level deeper (at most 8 levels; a drawing placing
// itself is passed over); a wall opening adds its body to the wall's kinds.
// Results as qmCAD_ReadMassValues.
short _massenverschachtel(Widget widget, std::FILE* file, const char* directory,
                          const char* name, short mode, long* record);
