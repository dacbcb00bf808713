#pragma once
// ContentLookup: the types, templates and assets that content values name, as fields see them
// while loading and dumping. The ContentLibrary is the one implementation.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ObjectTemplate;
class TypeRegistry;
struct TypeInfo;

class ContentLookup {
 public:
  virtual ~ContentLookup() = default;

  // The registry the content is read with.
  virtual const TypeRegistry& Types() const = 0;

  virtual const ObjectTemplate* FindTemplate(std::string_view name) const = 0;
  // Sorted.
  virtual std::vector<std::string> TemplateNames() const = 0;
  // The asset of a registered data type by its name in the asset tables, or nullptr.
  virtual const void* FindAsset(const TypeInfo& type, std::string_view name) const = 0;
  // Sorted.
  virtual std::vector<std::string> AssetNames(const TypeInfo& type) const = 0;
  // The name an asset was loaded under; nullptr for an instance made by code.
  virtual const std::string* AssetName(const void* asset) const = 0;
};

}  // namespace platform
