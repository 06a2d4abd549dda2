// Refused write-backs of the page-buffered files: a page left while the
// disk refuses its write-back keeps its changes apart, block by block, so
// that the program goes on; each later write-back sends them again, a read
// of their page takes them back, and they reach the file once the disk
// takes them.
#include "vdisk_parts.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace vdisk_parts {

// Frees a whole chain; null is an empty one. The successor is read before the block is freed,
// because the link lies inside the block itself.
void freeSpills(SpillBlock* first) {
  while (first != nullptr) {
    SpillBlock* next = first->next;
    std::free(first);
    first = next;
  }
}

// Copies each dirty block's span into a private chain and puts that in front of the slot's spills.
// If malloc fails, the partial chain is freed and false returned, with the page still dirty and
// state.spills untouched.
bool spillHeldPage(VdiskSlot& slot) {
  SlotState& state = stateOf(slot);
  const int64_t start = pageStart(slot);
  // Bytes of this page inside the logical length: start 8192, page length 4096 and file length
  // 10000 give 1808. Dirty bytes beyond that are not kept, and a block wholly beyond it yields a
  // negative `to` below and is skipped.
  const int64_t inFile = std::clamp<int64_t>(slot.length - start, 0, slot.pageLength);
  SpillBlock* first = nullptr;
  SpillBlock* last = nullptr;
  for (int32_t block = state.dirtyLow; block <= state.dirtyHigh; ++block) {
    if (!testBit(state.dirtyBits, block)) continue;
    const int64_t base = block * kBlock;
    const DirtySpan span = state.dirty[block];
    const int64_t to = std::min<int64_t>(span.to, inFile - base);
    if (span.from >= to) continue;
    // malloc, so that a shortage can be reported to the caller; a failing `new` would take the
    // fatal road of qm_SetErrorSignal's new-handler.
    auto* spill = static_cast<SpillBlock*>(std::malloc(sizeof(SpillBlock)));
    if (spill == nullptr) {
      freeSpills(first);
      return false;
    }
    spill->offset = start + base;
    spill->from = span.from;
    spill->to = static_cast<uint16_t>(to);
    spill->next = nullptr;
    std::memcpy(spill->bytes + span.from, slot.page + base + span.from,
                static_cast<size_t>(to - span.from));
    (last == nullptr ? first : last->next) = spill;
    last = spill;
  }
  if (last != nullptr) {
    // The old list hangs on the new tail before the head is switched, and the page is marked clean
    // only after that. A signal in between thus finds the changes in the page, in the spills or in
    // both, but never in neither.
    last->next = state.spills;
    signalFence();
    state.spills = first;
  }
  signalFence();
  markClean(slot, state);
  return true;
}

// Must run before the page takes new changes: the kept bytes are copied over the page and the
// block's dirty span is replaced, not merged.
void takeBackSpills(VdiskSlot& slot) {
  SlotState& state = stateOf(slot);
  const int64_t start = pageStart(slot);
  SpillBlock** link = &state.spills;
  while (*link != nullptr) {
    SpillBlock* spill = *link;
    if (spill->offset < start || spill->offset >= start + slot.pageLength) {
      link = &spill->next;
      continue;
    }
    const auto block = static_cast<int32_t>((spill->offset - start) / kBlock);
    assert(!testBit(state.dirtyBits, block));
    std::memcpy(slot.page + block * kBlock + spill->from, spill->bytes + spill->from,
                static_cast<size_t>(spill->to - spill->from));
    slot.dirty = -1;
    // Span and bounds are set before the block's bit, and the spill is unlinked only after the
    // bit, so that the change stays findable at each step.
    state.dirty[block] = {spill->from, spill->to};
    state.dirtyLow = std::min(state.dirtyLow, block);
    state.dirtyHigh = std::max(state.dirtyHigh, block);
    signalFence();
    setBit(state.dirtyBits, block);
    signalFence();
    *link = spill->next;
    signalFence();
    std::free(spill);
  }
}

// Stops at the first refusal, leaving that spill and those after it in the list for another
// attempt. Without `release` the list stays whole, and nothing is freed.
bool writeSpills(const VdiskSlot& slot, SlotState& state, bool release) {
  SpillBlock** link = &state.spills;
  while (*link != nullptr) {
    SpillBlock* spill = *link;
    const int64_t from = spill->offset + spill->from;
    const int64_t to = std::min<int64_t>(spill->offset + spill->to, slot.length);
    if (from < to) {
      // End of the page the block lies in: offset 5120 with page length 4096 gives 8192. The
      // length asked of reachLength is that, or the logical length if smaller.
      const int64_t pageEnd = (spill->offset / slot.pageLength + 1) * slot.pageLength;
      if (!writeAll(state.fd, spill->bytes + spill->from, to - from, from)) return false;
      state.diskLength = std::max(state.diskLength, to);
      if (!reachLength(state, std::min<int64_t>(pageEnd, slot.length))) return false;
    }
    if (!release) {
      link = &spill->next;
      continue;
    }
    *link = spill->next;
    signalFence();
    std::free(spill);
  }
  return true;
}

void forgetSpillsBeyond(SlotState& state, int64_t cut) {
  for (SpillBlock** link = &state.spills; *link != nullptr;) {
    SpillBlock* spill = *link;
    // With offset 8192 and span 100 to 500, a cut at 8400 shortens the span to 208; a cut at 8250
    // gives 58, which leaves nothing past 100, so the block is dropped.
    spill->to = static_cast<uint16_t>(std::clamp<int64_t>(cut - spill->offset, 0, spill->to));
    if (spill->to > spill->from) {
      link = &spill->next;
      continue;
    }
    *link = spill->next;
    signalFence();
    std::free(spill);
  }
}

}  // namespace vdisk_parts
