#pragma once
// TreeOutline: the object paths of one content file and the component types on each, known
// before anything is built, so that references and overrides are checked while loading.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TypeInfo;

class TreeOutline {
 public:
  struct Entry {
    int count = 0;  // objects at this path; a path of several cannot be referred to
    std::vector<const TypeInfo*> components;
  };

  void Add(const std::string& path, std::vector<const TypeInfo*> components);
  // Adds a template's outline (paths relative to its root, "" for the root) below `path`.
  void AddBelow(const std::string& path, const TreeOutline& relative);
  const Entry* Find(std::string_view path) const;
  // Sorted.
  std::vector<std::string> Paths() const;
  // The outline of a file with one top-level object, with paths relative to that object.
  TreeOutline RelativeTo(const std::string& rootName) const;

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace platform
