/*
 * Keeps one entry per path, holding the number of objects there and the component types of the
 * first one added. Templates are merged in by prefixing their paths, and RelativeTo does the
 * reverse by cutting the root's name off.
 */
#include "platform/content/tree_outline.h"

namespace platform {

void TreeOutline::Add(const std::string& path, std::vector<const TypeInfo*> components) {
  Entry& entry = entries_[path];
  if (++entry.count == 1) entry.components = std::move(components);
}

void TreeOutline::AddBelow(const std::string& path, const TreeOutline& relative) {
  for (const auto& [inner, entry] : relative.entries_) {
    Entry& added = entries_[inner.empty() ? path : path + "/" + inner];
    // A zero count means operator[] has just created the entry, so this test must come before the
    // count is raised.
    if (added.count == 0) added.components = entry.components;
    added.count += entry.count;
  }
}

const TreeOutline::Entry* TreeOutline::Find(std::string_view path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &found->second;
}

std::vector<std::string> TreeOutline::Paths() const {
  std::vector<std::string> paths;
  for (const auto& [path, entry] : entries_)
    paths.push_back(path);
  return paths;
}

TreeOutline TreeOutline::RelativeTo(const std::string& rootName) const {
  TreeOutline relative;
  for (const auto& [path, entry] : entries_) {
    if (path == rootName) {
      relative.entries_[""] = entry;
    } else if (path.size() > rootName.size() && path.starts_with(rootName) &&
               path[rootName.size()] == '/') {
      relative.entries_[path.substr(rootName.size() + 1)] = entry;
    }
  }
  return relative;
}

}  // namespace platform
