/*
 * Keeps the touching pairs in a sorted list and finds them through two hash tables, one by pair
 * and one by collider. During a step Touch only appends; Commit then compares what was touched
 * with the committed list, merges the two in order and rebuilds the pair table. Between commits
 * Remove blanks pairs in place instead of erasing them, because both tables store positions in
 * that list. The collider table is built by the first Remove that needs it after a commit and
 * serves the later ones.
 */
#include "platform/physics/contact_pairs.h"

#include "platform/physics/collider.h"

#include <algorithm>

namespace platform {

namespace {

// The kind breaks ties, as the same two colliders may hold one pair of each kind.
bool Before(const ContactPairs::Pair& a, const ContactPairs::Pair& b) {
  return a.key != b.key ? a.key < b.key : a.kind < b.kind;
}

// The same for either argument order: sequences 7 and 3 give 3 in the high half and 7 in the low.
// Comparing keys thus compares the first colliders, then the second.
uint64_t KeyOf(const Collider& a, const Collider& b) {
  const uint64_t low = std::min(a.Sequence(), b.Sequence());
  const uint64_t high = std::max(a.Sequence(), b.Sequence());
  return low << 32 | high;
}

bool Same(const ContactPairs::Pair& a, const ContactPairs::Pair& b) {
  return a.key == b.key && a.kind == b.kind;
}

}  // namespace

ContactPairs::Pair ContactPairs::Make(Collider& a, Collider& b, Kind kind) {
  Pair pair;
  const bool aFirst = a.Sequence() < b.Sequence();
  pair.first = aFirst ? &a : &b;
  pair.second = aFirst ? &b : &a;
  pair.kind = kind;
  pair.key = KeyOf(a, b);
  return pair;
}

size_t ContactPairs::Slot(uint64_t key, Kind kind) const {
  // Multiplying carries the key's bits upward, so the slot comes from the product's upper half.
  // The mask below works only because the table's size is a power of two.
  const uint64_t mixed = (key ^ uint64_t(kind)) * 0x9E3779B97F4A7C15ull;
  return size_t(mixed >> 32) & (slots_.size() - 1);
}

void ContactPairs::Index() {
  // For 20 pairs the size goes from 16 to 32 to 64, the first that is at least 40. The empty slots
  // left over are what ends each probe.
  size_t size = 16;
  while (size < committed_.size() * 2)
    size *= 2;
  slots_.assign(size, 0);
  for (size_t i = 0; i < committed_.size(); ++i) {
    size_t slot = Slot(committed_[i].key, committed_[i].kind);
    while (slots_[slot] != 0)
      slot = (slot + 1) & (size - 1);
    slots_[slot] = uint32_t(i + 1);
  }
  // The chains hold positions in the previous list, so the next Remove must rebuild them.
  chainsIndexed_ = false;
}

void ContactPairs::Reserve(size_t pairs) {
  for (std::vector<Pair>* list : {&committed_, &touched_, &fresh_, &merged_})
    list->reserve(pairs);
  seen_.reserve(pairs);
  links_.reserve(pairs * 2);
  // The hash tables' sizes as Index and IndexColliders make them for that many pairs.
  size_t slots = 16;
  while (slots < pairs * 2)
    slots *= 2;
  slots_.reserve(slots);
  chains_.reserve(slots * 2);
}

void ContactPairs::IndexColliders() {
  chainsIndexed_ = true;
  // Each pair names two colliders, so at most twice as many colliders as pairs: the table is at
  // most half full.
  chains_.assign(slots_.size() * 2, ColliderChain{});
  links_.resize(committed_.size() * 2);
  // From the last pair back, each put at the head of its chains: every chain is in pair order.
  for (size_t i = committed_.size(); i-- > 0;) {
    const Pair& pair = committed_[i];
    if (!pair.first) continue;
    for (const uint32_t side : {0u, 1u}) {
      const uint32_t sequence = (side == 0 ? pair.first : pair.second)->Sequence();
      ColliderChain& chain = chains_[ColliderSlot(sequence)];
      chain.sequence = sequence;
      // For pair 5's second collider the link is 11, stored as 12; Remove gets the pair back as
      // (12 - 1) / 2 = 5.
      const uint32_t link = uint32_t(2 * i + side);
      links_[link] = chain.head;
      chain.head = link + 1;
    }
  }
}

size_t ContactPairs::ColliderSlot(uint32_t sequence) const {
  const size_t mask = chains_.size() - 1;
  size_t slot = size_t((uint64_t(sequence) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (chains_[slot].sequence != 0 && chains_[slot].sequence != sequence)
    slot = (slot + 1) & mask;
  return slot;
}

size_t ContactPairs::IndexOf(const Collider& a, const Collider& b, Kind kind) const {
  return IndexOf(KeyOf(a, b), kind);
}

size_t ContactPairs::IndexOf(uint64_t key, Kind kind) const {
  // Before the first commit there is no table, and the probe's mask would wrap around.
  if (slots_.empty()) return kNone;
  for (size_t slot = Slot(key, kind);; slot = (slot + 1) & (slots_.size() - 1)) {
    const uint32_t entry = slots_[slot];
    if (entry == 0) return kNone;
    const Pair& pair = committed_[entry - 1];
    // A blanked pair keeps its key, so the probe stops at it and answers kNone. If it is touched
    // again, the next Commit reports it as started.
    if (pair.key == key && pair.kind == kind) return pair.first ? entry - 1 : kNone;
  }
}

void ContactPairs::Touch(Collider& a, Collider& b, Kind kind) {
  // Touching does not see this pair until Commit; meanwhile it answers from the previous step.
  touched_.push_back(Make(a, b, kind));
}

bool ContactPairs::Touching(const Collider& a, const Collider& b, Kind kind) const {
  return IndexOf(a, b, kind) != kNone;
}

void ContactPairs::Commit(std::vector<Pair>& started, std::vector<Pair>& ended) {
  started.clear();
  ended.clear();
  // Pairs touched again are found through the index; only the new ones need sorting.
  seen_.assign(committed_.size(), 0);
  fresh_.clear();
  for (const Pair& pair : touched_) {
    const size_t index = IndexOf(pair.key, pair.kind);
    if (index == kNone) {
      fresh_.push_back(pair);
    } else {
      seen_[index] = 1;
    }
  }
  // Lambdas, so that the comparisons are inlined.
  std::sort(fresh_.begin(), fresh_.end(),
            [](const Pair& a, const Pair& b) { return Before(a, b); });
  fresh_.erase(std::unique(fresh_.begin(), fresh_.end(),
                           [](const Pair& a, const Pair& b) { return Same(a, b); }),
               fresh_.end());

  merged_.clear();
  // Merges two sorted lists. With 2, 5 and 9 committed, 2 and 9 touched again and 3 new, the
  // result is 2, 3, 9, with 3 started and 5 ended.
  auto now = fresh_.begin();
  for (size_t i = 0; i < committed_.size(); ++i) {
    const Pair& before = committed_[i];
    if (!before.first) continue;  // taken out since the last commit
    while (now != fresh_.end() && Before(*now, before)) {
      started.push_back(*now);
      merged_.push_back(*now++);
    }
    if (seen_[i]) {
      merged_.push_back(before);  // keeps what each side has been told
    } else {
      ended.push_back(before);
    }
  }
  for (; now != fresh_.end(); ++now) {
    started.push_back(*now);
    merged_.push_back(*now);
  }
  committed_.swap(merged_);
  removed_ = 0;
  touched_.clear();
  // Must follow the swap, as the table stores positions in the new committed_.
  Index();
}

void ContactPairs::MarkEntered(const Collider& side, const Collider& other, Kind kind) {
  const size_t index = IndexOf(side, other, kind);
  // The pair may be gone; then there is nothing to mark.
  if (index == kNone) return;
  Pair& pair = committed_[index];
  (pair.first == &side ? pair.firstEntered : pair.secondEntered) = true;
}

void ContactPairs::Remove(const Collider& collider, std::vector<Pair>& removed) {
  if (committed_.empty()) return;
  if (!chainsIndexed_) IndexColliders();
  const ColliderChain& chain = chains_[ColliderSlot(collider.Sequence())];
  // An empty slot means that no committed pair named this collider when the table was built.
  if (chain.sequence == 0) return;
  for (uint32_t next = chain.head; next != 0; next = links_[next - 1]) {
    Pair& pair = committed_[(next - 1) / 2];
    // Taken out already, with its other collider.
    if (!pair.first) continue;
    // Copied before blanking, so the caller still gets both colliders and their entered flags.
    removed.push_back(pair);
    // The links are left alone: the other collider's chain still runs through this pair to the
    // ones after it.
    pair.first = pair.second = nullptr;
    ++removed_;
  }
}

}  // namespace platform
