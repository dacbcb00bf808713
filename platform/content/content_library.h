#pragma once
// ContentLibrary: the designer data under one content folder. At construction it reads and
// checks every asset table (assets/*.json), template (templates/*.json) and scene
// (scenes/*.json), so the game never starts half-loaded: any problem leaves the library empty
// with one message naming the file, the object path and the field.

#include "platform/content/content_lookup.h"
#include "platform/content/content_template.h"
#include "platform/content/object_plan.h"
#include "platform/content/scene_render_settings.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/storage/json.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Scene;

class ContentLibrary final : public ContentLookup {
 public:
  using RenderSettingsHook = std::function<void(Scene& scene, const SceneRenderSettings&)>;

  // Reads everything under `root`, the content folder (the repository's content/, or a test's
  // fixture folder), naming the types of `types`. Messages show files as "content/<path below
  // root>". The library keeps the registry: its plans and the scenes it fills point into it.
  ContentLibrary(std::filesystem::path root, TypeRegistry types);
  ~ContentLibrary() override;
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  // The message of the first problem found; a library that failed holds no content.
  const std::optional<std::string>& LoadError() const { return loadError_; }
  const std::filesystem::path& Root() const { return root_; }

  // A template by name (its file's path below templates/ without .json), or nullptr.
  const ObjectTemplate* Template(std::string_view name) const { return FindTemplate(name); }
  // An asset of a registered data type by name, or nullptr.
  template <class A>
  const A* Asset(std::string_view name) const {
    const TypeInfo* type = types_.Find(typeid(A));
    return type ? static_cast<const A*>(FindAsset(*type, name)) : nullptr;
  }
  // Sorted.
  std::vector<std::string> SceneNames() const;
  // content/settings.json; an empty object when there is none.
  const Json& Settings() const { return settings_; }

  // Fills `scene` with the scene file of its name (inside a creation batch) and hands the
  // scene's render block to the render settings hook. Returns the error, if any.
  std::optional<std::string> LoadScene(Scene& scene) const;
  // LoadScene as an Engine::SceneLoader; the library must outlive the engine's use of it.
  Engine::SceneLoader SceneLoader() const;
  void SetRenderSettingsHook(RenderSettingsHook hook) { renderSettingsHook_ = std::move(hook); }

  const TypeRegistry& Types() const override { return types_; }
  const ObjectTemplate* FindTemplate(std::string_view name) const override;
  std::vector<std::string> TemplateNames() const override;
  const void* FindAsset(const TypeInfo& type, std::string_view name) const override;
  std::vector<std::string> AssetNames(const TypeInfo& type) const override;
  const std::string* AssetName(const void* asset) const override;

 private:
  class Loader;

  struct AssetEntry {
    std::string file;
    DataHandle instance{nullptr, nullptr};
  };
  struct ScenePlan {
    std::string file;
    std::vector<ObjectPlan> objects;
    std::optional<ColorRgba> fog;
    std::string camera;  // object path; empty for none
  };

  void Clear();

  std::filesystem::path root_;
  TypeRegistry types_;
  std::optional<std::string> loadError_;
  std::map<const TypeInfo*, std::map<std::string, AssetEntry, std::less<>>> assets_;
  std::unordered_map<const void*, const std::string*> assetNames_;
  std::map<std::string, std::unique_ptr<ContentTemplate>, std::less<>> templates_;
  std::map<std::string, ScenePlan, std::less<>> scenes_;
  Json settings_ = Json::object();
  RenderSettingsHook renderSettingsHook_;
};

}  // namespace platform
