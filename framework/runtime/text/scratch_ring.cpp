// The scratch ring: 512 reusable heap blocks from which every runtime
// function that returns a string takes its result. A block is resized to
// each request and never freed, so the steady state allocates nothing: a
// block only grows (the recorded size is what was asked for last).
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_strings.h"
#include "qm_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kRingSlots = 512;

struct ScratchRing {
  int index = 0;
  char* blocks[kRingSlots] = {};
  std::size_t capacity[kRingSlots] = {};
  std::size_t sizes[kRingSlots] = {};
};

ScratchRing ring;

}  // namespace

char* qm_TempMemory(const char* tag, long size) {
  ring.index = (ring.index + 1) % kRingSlots;
  const int slot = ring.index;
  const std::size_t wanted = size > 0 ? static_cast<std::size_t>(size) : 1;
  ring.sizes[slot] = wanted;
  if (wanted > ring.capacity[slot] || ring.blocks[slot] == nullptr) {
    void* grown = std::realloc(ring.blocks[slot], wanted);
    if (grown == nullptr) {
      char text[1280];
      std::snprintf(text, sizeof text, "[%s]: %s (%s: %ld Bytes)", qm_field::orEmpty(tag),
                    "Es steht kein Speicher zur Verfügung.", "Gefordert", size);
      ctrace(2, text);
      qm_Error(QM_ERR_PROGRAM, text, "vrn4blib-memory", "qm_TempMemory", __LINE__);
      // Callers write into the result without checking: hand out the old
      // block, or a static one, rather than a null pointer.
      static char emergency[2];
      emergency[0] = '\0';
      if (ring.blocks[slot] == nullptr) return emergency;
      ring.blocks[slot][0] = '\0';
      return ring.blocks[slot];
    }
    ring.blocks[slot] = static_cast<char*>(grown);
    ring.capacity[slot] = wanted;
  }
  ring.blocks[slot][0] = '\0';
  return ring.blocks[slot];
}

char* qm_StrAlloc(const char* /*tag*/, const char* text) {
  const std::size_t length = text ? std::strlen(text) : 0;
  char* block = qm_TempMemory("qm_StrAlloc", static_cast<long>(length + 2));
  if (length) std::memcpy(block, text, length);
  block[length] = '\0';
  return block;
}
