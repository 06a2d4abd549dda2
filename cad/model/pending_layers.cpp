// Stand-ins for the allocation of the layer table until the layer functions
// of the drawing management are built: the 257 zero-filled records at
// start-up, freed again at the end, and the look-up of a layer's name.
#include "layer_records.h"

#include "qm_error.h"
#include "qm_view_fields.h"
#include "qm_trace.h"

#include <cstdlib>
#include <type_traits>

// Zero-filled as a block, whatever initialisers the members may carry.
static_assert(std::is_trivially_copyable_v<LayerRecord>);

void mallocLayerStruct() {
  ctrace(1, "mallocLayerStruct: vorläufige Folientabelle angelegt");
  for (LayerRecord*& slot : layertable) {
    if (slot != nullptr) continue;
    slot = static_cast<LayerRecord*>(std::calloc(1, sizeof(LayerRecord)));
    if (slot == nullptr) servus_err(QM_ERR_MEMORY, "", "tlv4layer", "mallocLayerStruct", __LINE__);
  }
}

void freeLayerStruct() {
  ctrace(1, "freeLayerStruct: vorläufige Folientabelle freigegeben");
  for (LayerRecord*& slot : layertable) {
    std::free(slot);
    slot = nullptr;
  }
}

// The name field of the layer's record; null outside 1 to 255 or before the
// table is allocated.
char* qmCAD_LayerName(short layer) {
  if (layer < 1 || layer > 255 || layertable[layer] == nullptr) return nullptr;
  return layertable[layer]->name;
}
