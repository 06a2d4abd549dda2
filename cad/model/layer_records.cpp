// The layer table and the byte image of a layer record as it stands in the
// settings file; the embedded drawing parameters use their own codec.
#include "layer_records.h"

#include "qm_bytes.h"
#include "qm_window_records.h"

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

// Fields of LayerRecord at their offsets; the drawing parameters through
// their own codec.
constexpr auto layerRecordFields = [](const auto& io, auto& r) {
  io(0, r.used);
  io(1, r.active);
  io(2, r.name);
  io(130, r.extraName);
  io(kLayerParametersOffset, qm_bytes::embedded<kDrawingParametersSize>(r.parameters));
  io(kLayerLastPointOffset, r.lastX);
  io(kLayerLastPointOffset + 4, r.lastY);
  io(kLayerLastPointOffset + 8, r.lastZ);
};

bool encodeRecord(const LayerRecord& r, qm_bytes::Bytes b) {
  return qm_bytes::encodeFields<kLayerRecordSize>(r, b, layerRecordFields);
}

bool decodeRecord(qm_bytes::ConstBytes in, LayerRecord& r) {
  return qm_bytes::decodeFields<kLayerRecordSize>(in, r, layerRecordFields);
}
