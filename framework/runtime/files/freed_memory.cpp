// The process keeps the memory it frees for its next allocations: a large
// block (the records of an export, the lists of a pass) comes from the heap
// and goes back to it, instead of being mapped afresh for each piece of
// work and given back to the system at its free. A fresh page costs a fault
// at its first touch, a kept one is used again without. The system still
// gets back what lies free above this much at the heap's top.
#include <malloc.h>

namespace {

constexpr int kTopKept = 1 << 30;

struct KeepFreedMemory {
  KeepFreedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, kTopKept);
  }
};
const KeepFreedMemory keepFreedMemory;

}  // namespace
