#pragma once
// Suggestions for a misspelt name: the known names nearest to it by edit distance.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Levenshtein distance, ignoring letter case.
size_t EditDistance(std::string_view a, std::string_view b);

// "; known: recoil, recoil_short": the known names within an edit distance of half the wanted
// name's length (at least 2), in alphabetical order; when none is that near, the five nearest.
// Empty when nothing is known.
std::string KnownNames(std::string_view wanted, std::vector<std::string> known);

}  // namespace platform
