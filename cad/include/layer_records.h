// The kernel's layer table (257 records, each with its own copy of the
// drawing parameters) and the block order of a drawing's settings file
// (.sss), into which the named layers are written.
#pragma once

#include "qm_parameters.h"

#include <cstddef>
#include <cstdint>
#include <span>

// One layer. Slots 1..255 are usable; slot 0 lets a layer number index the
// table directly; slot 256 is allocated but never used.
struct LayerRecord {
  std::uint8_t used;              // 1 = named, edited or holding entries
  std::uint8_t active;            // second column of "layer.ini"
  char name[128];                 // empty = no name; no NUL when full
  char extraName[128];            // set by the DXF import
  DrawingParameters parameters;   // the drawing parameters of this layer
  float lastX, lastY, lastZ;      // last cursor point on this layer
};
inline constexpr std::size_t kLayerRecordSize = 39700;
inline constexpr std::size_t kLayerNameSize = 128;
inline constexpr std::size_t kLayerParametersOffset = 388;
inline constexpr std::size_t kLayerLastPointOffset = 39688;
inline constexpr int kLayerSlots = 257;

bool encodeRecord(const LayerRecord& record, std::span<std::uint8_t> out);
bool decodeRecord(std::span<const std::uint8_t> in, LayerRecord& record);

// Slots 0..256, each pointing to its own zero-filled record once
// mallocLayerStruct has run.
extern LayerRecord* layertable[kLayerSlots];

// Allocates the 257 zero-filled records in one block (a table already
// allocated stays as it is).
void mallocLayerStruct();
// Frees the 257 records and clears the slots; safe to call again.
void freeLayerStruct();

// Block order of the settings file <dir>/<name>.sss. Behind the windows
// come the layer blocks (i16 layer number 1..255 and its LayerRecord, for
// each named layer), closed by an i16 -1, then the line-type blocks (i16
// entry number 0..127 and its LineType, for each entry with a width),
// closed likewise.
inline constexpr char kSettingsFileVersion[] = "0.94/R05";
inline constexpr std::size_t kSettingsVersionOffset = 0;
inline constexpr std::size_t kSettingsVersionSize = 16;     // zero-filled text
inline constexpr std::size_t kSettingsParametersOffset = 16;  // DrawingParameters
inline constexpr std::size_t kSettingsHatchOffset = 39316;    // HatchParameters
inline constexpr std::size_t kSettingsTextOffset = 40696;     // TextParameters
inline constexpr std::size_t kSettingsWindowsOffset = 42392;  // WindowRecord 0..4
inline constexpr std::size_t kSettingsWindowCount = 5;
inline constexpr std::size_t kSettingsLayersOffset = 43392;   // layer blocks
inline constexpr std::int16_t kSettingsBlockEnd = -1;
