// The layer table with its allocation, and the byte image of a layer record
// as it stands in the settings file; the embedded drawing parameters use
// their own codec.
#include "layer_records.h"

#include "qm_bytes.h"
#include "qm_error.h"
#include "qm_trace.h"
#include "qm_window_records.h"

#include <sys/mman.h>

LayerRecord* layertable[kLayerSlots];

namespace {

constexpr char kLayerSource[] = "tlv4layer";
constexpr std::size_t kLayerTableBytes = kLayerSlots * sizeof(LayerRecord);

// The records lie in one block of zero pages mapped from the system: a page
// is backed only when a record on it is first written, so that the 10 MB
// of the table cost nothing at start-up beyond the layers used.
LayerRecord* layerBlock = nullptr;

}  // namespace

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

void mallocLayerStruct() {
  ctrace(1, "mallocLayerStruct: Folientabelle angelegt");
  if (layerBlock != nullptr) return;
  void* block = ::mmap(nullptr, kLayerTableBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) servus_err(QM_ERR_MEMORY, "", kLayerSource, "mallocLayerStruct", __LINE__);
  layerBlock = static_cast<LayerRecord*>(block);
  for (int n = 0; n < kLayerSlots; ++n) layertable[n] = layerBlock + n;
}

void freeLayerStruct() {
  ctrace(1, "freeLayerStruct: Folientabelle freigegeben");
  for (LayerRecord*& slot : layertable) slot = nullptr;
  if (layerBlock != nullptr) ::munmap(layerBlock, kLayerTableBytes);
  layerBlock = nullptr;
}
