// The layer table and the byte image of a layer record as it stands in the
// settings file; the embedded drawing parameters use their own codec.
#include "layer_records.h"

#include "qm_bytes.h"
#include "qm_window_records.h"

using qm_bytes::Bytes;
using qm_bytes::ConstBytes;

LayerRecord* layertable[kLayerSlots];

static_assert(kLayerParametersOffset + kDrawingParametersSize == kLayerLastPointOffset);
static_assert(kLayerLastPointOffset + 12 == kLayerRecordSize);
static_assert(kSettingsParametersOffset == kSettingsVersionOffset + kSettingsVersionSize);
static_assert(kSettingsHatchOffset == kSettingsParametersOffset + kDrawingParametersSize);
static_assert(kSettingsTextOffset == kSettingsHatchOffset + kHatchParametersSize);
static_assert(kSettingsWindowsOffset == kSettingsTextOffset + kTextParametersSize);
static_assert(kSettingsLayersOffset ==
              kSettingsWindowsOffset + kSettingsWindowCount * kWindowRecordSize);

bool encodeRecord(const LayerRecord& r, Bytes out) {
  if (out.size() < kLayerRecordSize) return false;
  const Bytes b = out.first(kLayerRecordSize);
  qm_bytes::clear(b);
  qm_bytes::put(b, 0, r.used);
  qm_bytes::put(b, 1, r.active);
  qm_bytes::putField(b, 2, r.name, kLayerNameSize);
  qm_bytes::putField(b, 130, r.extraName, kLayerNameSize);
  encodeRecord(r.parameters, b.subspan(kLayerParametersOffset, kDrawingParametersSize));
  qm_bytes::put(b, kLayerLastPointOffset, r.lastX);
  qm_bytes::put(b, kLayerLastPointOffset + 4, r.lastY);
  qm_bytes::put(b, kLayerLastPointOffset + 8, r.lastZ);
  return true;
}

bool decodeRecord(ConstBytes in, LayerRecord& r) {
  if (in.size() < kLayerRecordSize) return false;
  r.used = qm_bytes::get<std::uint8_t>(in, 0);
  r.active = qm_bytes::get<std::uint8_t>(in, 1);
  qm_bytes::getField(in, 2, r.name, kLayerNameSize);
  qm_bytes::getField(in, 130, r.extraName, kLayerNameSize);
  decodeRecord(in.subspan(kLayerParametersOffset, kDrawingParametersSize), r.parameters);
  r.lastX = qm_bytes::get<float>(in, kLayerLastPointOffset);
  r.lastY = qm_bytes::get<float>(in, kLayerLastPointOffset + 4);
  r.lastZ = qm_bytes::get<float>(in, kLayerLastPointOffset + 8);
  return true;
}
