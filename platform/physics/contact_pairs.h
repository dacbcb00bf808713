#pragma once
// ContactPairs: the pairs of colliders that touch, carried from one physics step to the next so
// that each step can tell which pairs began and which ended. Pairs are kept sorted by the
// creation order of their first collider, then of their second; that is the order of events.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Collider;

class ContactPairs {
 public:
  enum class Kind : uint8_t {
    kTrigger,  // at least one side is a trigger: enter and leave events
    kContact,  // two solid colliders, at least one moved by a body: a collision event
  };

  struct Pair {
    Collider* first = nullptr;  // the collider created first
    Collider* second = nullptr;
    Kind kind = Kind::kTrigger;
    // Whether each side has been told of the enter, so that only they are told of the leave.
    bool firstEntered = false;
    bool secondEntered = false;
    uint64_t key = 0;  // first's sequence in the high half, second's in the low half
  };

  // Records that `a` and `b` touch during the step being detected; repeats are harmless.
  void Touch(Collider& a, Collider& b, Kind kind);
  // Whether the pair touched as of the last committed step.
  bool Touching(const Collider& a, const Collider& b, Kind kind) const;
  // Ends the step: `started` receives the pairs touched now but not before, `ended` those that
  // touched before but not now (both in pair order, after being cleared).
  void Commit(std::vector<Pair>& started, std::vector<Pair>& ended);
  // Notes that `side` has been told of its pair with `other`.
  void MarkEntered(const Collider& side, const Collider& other, Kind kind);
  // Takes every committed pair of `collider` out, appending them to `removed` in pair order. Costs
  // what the collider touches, through an index of each collider's pairs.
  void Remove(const Collider& collider, std::vector<Pair>& removed);

  size_t Count() const { return committed_.size() - removed_; }
  // Makes room for `pairs` pairs in every list a step fills, so that a step with no more pairs
  // allocates nothing.
  void Reserve(size_t pairs);

 private:
  static constexpr size_t kNone = ~size_t{0};
  static Pair Make(Collider& a, Collider& b, Kind kind);
  // The committed pair's index, or kNone.
  size_t IndexOf(const Collider& a, const Collider& b, Kind kind) const;
  size_t IndexOf(uint64_t key, Kind kind) const;
  size_t Slot(uint64_t key, Kind kind) const;
  // Refills the hash index after committed_ changed; the colliders' index is refilled when next
  // needed.
  void Index();
  void IndexColliders();
  // The colliders' index slot of a collider's sequence: its own, or the empty one it would take.
  size_t ColliderSlot(uint32_t sequence) const;

  // Sorted, unique. A pair taken out by Remove stays until the next Commit with no colliders, so
  // that the hash index stays valid.
  std::vector<Pair> committed_;
  size_t removed_ = 0;  // such pairs in committed_
  // Open-addressed hash index of committed_: index + 1, 0 for an empty slot; a power of two in
  // size, at most half full.
  std::vector<uint32_t> slots_;
  // The colliders' index: open-addressed by collider sequence (0 marks an empty slot, which no
  // collider has), each slot the head of its collider's chain of pairs in pair order. Pair i's
  // links are 2i (continuing its first collider's chain) and 2i + 1 (its second's); a chain
  // holds link + 1, 0 at its end.
  struct ColliderChain {
    uint32_t sequence = 0;
    uint32_t head = 0;
  };
  std::vector<ColliderChain> chains_;
  std::vector<uint32_t> links_;
  bool chainsIndexed_ = false;
  std::vector<Pair> touched_;  // this step, unsorted, may repeat
  // Scratch for Commit, kept for its capacity: whether each committed pair was touched again,
  // the pairs touched that were not committed, and the new committed list.
  std::vector<uint8_t> seen_;
  std::vector<Pair> fresh_;
  std::vector<Pair> merged_;
};

}  // namespace platform
