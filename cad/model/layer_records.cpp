// The layer table and the byte image of a layer record as it stands in the
// settings file; the embedded drawing parameters use their own codec.
#include "layer_records.h"

#include "qm_bytes.h"
#include "qm_window_records.h"

using qm_bytes::Bytes;
using qm_bytes::ConstBytes;
using qm_bytes::begin;
using qm_bytes::load;
using qm_bytes::store;

LayerRecord* layertable[kLayerSlots];

static_assert(sizeof(LayerRecord::name) == kLayerNameSize);
static_assert(sizeof(LayerRecord::extraName) == kLayerNameSize);
static_assert(kLayerParametersOffset + kDrawingParametersSize == kLayerLastPointOffset);
static_assert(kLayerLastPointOffset + 12 == kLayerRecordSize);
static_assert(kSettingsParametersOffset == kSettingsVersionOffset + kSettingsVersionSize);
static_assert(kSettingsHatchOffset == kSettingsParametersOffset + kDrawingParametersSize);
static_assert(kSettingsTextOffset == kSettingsHatchOffset + kHatchParametersSize);
static_assert(kSettingsWindowsOffset == kSettingsTextOffset + kTextParametersSize);
static_assert(kSettingsLayersOffset ==
              kSettingsWindowsOffset + kSettingsWindowCount * kWindowRecordSize);

bool encodeRecord(const LayerRecord& r, Bytes b) {
  if (!begin(b, kLayerRecordSize)) return false;
  store(b, 0, r.used);
  store(b, 1, r.active);
  store(b, 2, r.name);
  store(b, 130, r.extraName);
  encodeRecord(r.parameters, b.subspan(kLayerParametersOffset, kDrawingParametersSize));
  store(b, kLayerLastPointOffset, r.lastX);
  store(b, kLayerLastPointOffset + 4, r.lastY);
  store(b, kLayerLastPointOffset + 8, r.lastZ);
  return true;
}

bool decodeRecord(ConstBytes in, LayerRecord& r) {
  if (in.size() < kLayerRecordSize) return false;
  load(in, 0, r.used);
  load(in, 1, r.active);
  load(in, 2, r.name);
  load(in, 130, r.extraName);
  decodeRecord(in.subspan(kLayerParametersOffset, kDrawingParametersSize), r.parameters);
  load(in, kLayerLastPointOffset, r.lastX);
  load(in, kLayerLastPointOffset + 4, r.lastY);
  load(in, kLayerLastPointOffset + 8, r.lastZ);
  return true;
}
