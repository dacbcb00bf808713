/*
 * Ranks known names by case-insensitive edit distance to a misspelt one and formats the nearest as
 * a message ending.
 */
#include "platform/content/nearest_names.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <utility>

namespace platform {

namespace {
constexpr size_t kMaxSuggestions = 5;

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: `diagonal` keeps the previous row's left neighbour
  // after it is overwritten.
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t substitution = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string KnownNames(std::string_view wanted, std::vector<std::string> known) {
  if (known.empty()) return {};
  std::vector<std::pair<size_t, std::string>> ranked;
  ranked.reserve(known.size());
  for (auto& name : known)
    ranked.emplace_back(EditDistance(wanted, name), std::move(name));
  // Sorts by distance, then name, which puts duplicates side by side for unique and lets the loop
  // below stop at the first name too far away.
  std::sort(ranked.begin(), ranked.end());
  ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());

  // Six letters allow a distance of 3; three letters allow 2, not 1.
  const size_t nearEnough = std::max<size_t>(2, wanted.size() / 2);
  const bool anyNear = ranked.front().first <= nearEnough;
  std::vector<std::string> shown;
  for (const auto& [distance, name] : ranked) {
    if (shown.size() == kMaxSuggestions || (anyNear && distance > nearEnough)) break;
    shown.push_back(name);
  }
  std::sort(shown.begin(), shown.end());
  std::string text = "; known: ";
  for (size_t i = 0; i < shown.size(); ++i) {
    if (i > 0) text += ", ";
    text += shown[i];
  }
  return text;
}

}  // namespace platform
