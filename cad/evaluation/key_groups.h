// Entries grouped by equal keys, in time linear in their number: each
// entry's group (groups numbered in the order of their first entry) and,
// once finished, the entries of each group in entry order. The exports
// find the triangles sharing an edge or a corner this way, and the mesh
// optimiser its equal vertices; a key is a few 64-bit words (floatKey
// turns float coordinates into words that are equal exactly when the
// floats compare equal).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace key_groups {

// Two floats in one word; 0 and -0 give the same bits.
inline std::uint64_t floatKey(float a, float b) {
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f == 0.0f ? 0.0f : f); };
  return static_cast<std::uint64_t>(bits(a)) << 32 | bits(b);
}

template <std::size_t N>
class KeyGroups {
 public:
  using Key = std::array<std::uint64_t, N>;

  KeyGroups() { reserve(0); }
  // Room for `entries` entries without growing the table.
  explicit KeyGroups(std::size_t entries) { reserve(entries); }

  void reserve(std::size_t entries) {
    std::size_t size = 16;
    while (size < 2 * entries) size *= 2;
    if (size <= slots_.size()) return;
    slots_.assign(size, 0);
    for (std::uint32_t g = 0; g < keys_.size(); ++g) slots_[freeSlot(keys_[g])] = g + 1;
    of_.reserve(entries);
  }

  // Empties the groups, keeping the table's room; a table with few keys
  // frees only their slots.
  void clear() {
    if (8 * keys_.size() < slots_.size()) {
      for (std::uint32_t g = 0; g < keys_.size(); ++g) {
        std::size_t slot = slotOf(keys_[g]);
        while (slots_[slot] != g + 1) slot = (slot + 1) & (slots_.size() - 1);
        slots_[slot] = 0;
      }
    } else {
      std::fill(slots_.begin(), slots_.end(), 0);
    }
    keys_.clear();
    of_.clear();
    start_.clear();
    members_.clear();
  }

  // The group of `key`, made when it has none yet; no entry is added.
  std::uint32_t find(const Key& key) {
    if (2 * (keys_.size() + 1) > slots_.size()) reserve(keys_.size() + 1);
    return findFrom(key, slotOf(key));
  }

  // Adds the next entry with `key`; its group.
  std::uint32_t add(const Key& key) {
    const std::uint32_t group = find(key);
    of_.push_back(group);
    return group;
  }

  // Adds `count` entries as add() would one after the other, entry e with
  // the key keyOf(e), and calls added(e, group) after each. The table is
  // far larger than the caches: the slots of the keys ahead, and then the
  // keys they hold, are fetched while the entries before them are added.
  template <typename KeyOf, typename Added>
  void addEach(std::size_t count, KeyOf keyOf, Added added) {
    reserve(of_.size() + count);
    of_.reserve(of_.size() + count);
    struct Pending {
      Key key;
      std::size_t slot;
    };
    constexpr std::size_t kAhead = 16, kKeysAhead = 8;
    std::array<Pending, kAhead> ahead;
    const auto fetch = [&](std::size_t e) {
      Pending& p = ahead[e % kAhead];
      p.key = keyOf(e);
      p.slot = slotOf(p.key);
      __builtin_prefetch(&slots_[p.slot]);
    };
    for (std::size_t e = 0; e < std::min(count, kAhead); ++e) fetch(e);
    for (std::size_t e = 0; e < count; ++e) {
      if (e + kKeysAhead < count) {
        const std::uint32_t held = slots_[ahead[(e + kKeysAhead) % kAhead].slot];
        if (held != 0) __builtin_prefetch(&keys_[held - 1]);
      }
      const Pending p = ahead[e % kAhead];
      if (e + kAhead < count) fetch(e + kAhead);
      const std::uint32_t group = findFrom(p.key, p.slot);
      of_.push_back(group);
      added(e, group);
    }
  }
  template <typename KeyOf>
  void addEach(std::size_t count, KeyOf keyOf) {
    addEach(count, keyOf, [](std::size_t, std::uint32_t) {});
  }

  // Lists the entries of each group; add no entry after it.
  void finish() {
    start_.assign(keys_.size() + 1, 0);
    for (const std::uint32_t g : of_) ++start_[g + 1];
    for (std::size_t g = 1; g < start_.size(); ++g) start_[g] += start_[g - 1];
    members_.resize(of_.size());
    std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
    for (std::uint32_t e = 0; e < of_.size(); ++e) members_[next[of_[e]]++] = e;
  }

  std::size_t groups() const { return keys_.size(); }
  std::uint32_t groupOf(std::size_t entry) const { return of_[entry]; }
  std::span<const std::uint32_t> members(std::uint32_t group) const {
    assert(start_.size() == keys_.size() + 1);
    return {members_.data() + start_[group], members_.data() + start_[group + 1]};
  }

 private:
  // Each word mixed in fully (the finaliser of splitmix64): keys of float
  // bits differ mostly in their high bits, and a plain multiply leaves the
  // low bits, the slot's, alike.
  std::size_t slotOf(const Key& key) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (const std::uint64_t word : key) {
      h ^= word;
      h ^= h >> 30;
      h *= 0xBF58476D1CE4E5B9ull;
      h ^= h >> 27;
      h *= 0x94D049BB133111EBull;
      h ^= h >> 31;
    }
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
  }
  // The group of `key`, its probe starting at `slot`; room for one more
  // key must be there.
  std::uint32_t findFrom(const Key& key, std::size_t slot) {
    for (; slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1))
      if (keys_[slots_[slot] - 1] == key) return slots_[slot] - 1;
    keys_.push_back(key);
    slots_[slot] = static_cast<std::uint32_t>(keys_.size());
    return slots_[slot] - 1;
  }
  std::size_t freeSlot(const Key& key) const {
    std::size_t slot = slotOf(key);
    while (slots_[slot] != 0) slot = (slot + 1) & (slots_.size() - 1);
    return slot;
  }

  std::vector<std::uint32_t> slots_;  // group + 1 of a key, 0 where free
  std::vector<Key> keys_;             // by group
  std::vector<std::uint32_t> of_;     // the group of each entry
  std::vector<std::uint32_t> start_;  // by group, one past the last
  std::vector<std::uint32_t> members_;
};

}  // namespace key_groups
