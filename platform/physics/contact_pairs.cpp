#include "platform/physics/contact_pairs.h"

#include "platform/physics/collider.h"

#include <algorithm>

namespace platform {

namespace {

bool Before(const ContactPairs::Pair& a, const ContactPairs::Pair& b) {
  return a.key != b.key ? a.key < b.key : a.kind < b.kind;
}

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

size_t ContactPairs::IndexOf(const Collider& a, const Collider& b, Kind kind) const {
  Pair probe;
  probe.key = KeyOf(a, b);
  probe.kind = kind;
  const auto found = std::lower_bound(committed_.begin(), committed_.end(), probe, Before);
  return found != committed_.end() && Same(*found, probe) ? size_t(found - committed_.begin())
                                                          : kNone;
}

void ContactPairs::Touch(Collider& a, Collider& b, Kind kind) {
  touched_.push_back(Make(a, b, kind));
}

bool ContactPairs::Touching(const Collider& a, const Collider& b, Kind kind) const {
  return IndexOf(a, b, kind) != kNone;
}

void ContactPairs::Commit(std::vector<Pair>& started, std::vector<Pair>& ended) {
  started.clear();
  ended.clear();
  std::sort(touched_.begin(), touched_.end(), Before);
  touched_.erase(std::unique(touched_.begin(), touched_.end(), Same), touched_.end());

  merged_.clear();
  auto before = committed_.begin();
  auto now = touched_.begin();
  while (before != committed_.end() || now != touched_.end()) {
    if (now == touched_.end() || (before != committed_.end() && Before(*before, *now))) {
      ended.push_back(*before++);
    } else if (before == committed_.end() || Before(*now, *before)) {
      started.push_back(*now);
      merged_.push_back(*now++);
    } else {
      merged_.push_back(*before++);  // keeps what each side has been told
      ++now;
    }
  }
  committed_.swap(merged_);
  touched_.clear();
}

void ContactPairs::MarkEntered(const Collider& side, const Collider& other, Kind kind) {
  const size_t index = IndexOf(side, other, kind);
  if (index == kNone) return;
  Pair& pair = committed_[index];
  (pair.first == &side ? pair.firstEntered : pair.secondEntered) = true;
}

void ContactPairs::Remove(const Collider& collider, std::vector<Pair>& removed) {
  auto kept = committed_.begin();
  for (auto it = committed_.begin(); it != committed_.end(); ++it) {
    if (it->first == &collider || it->second == &collider) {
      removed.push_back(*it);
    } else {
      *kept++ = *it;
    }
  }
  committed_.erase(kept, committed_.end());
}

}  // namespace platform
