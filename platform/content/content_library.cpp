/*
 * Turns a content folder into checked plans and assets, then fills scenes from those stored plans.
 * The constructor runs a Loader, which parses the files, creates blank assets and templates, and
 * then fills in assets, templates and scenes in that order. Loader is also the TemplateSource
 * handed to ObjectCompiler, so compiling one template can lead back into reading another. The
 * first error ends the load and Clear drops what was gathered. Later lookups hand out pointers
 * into the library's own maps, which stay unchanged after construction.
 */
#include "platform/content/content_library.h"

#include "platform/content/compile_context.h"
#include "platform/content/content_name.h"
#include "platform/content/nearest_names.h"
#include "platform/content/object_compiler.h"
#include "platform/content/tree_outline.h"
#include "platform/content/value_codec.h"
#include "platform/core/scene.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// A content file read and parsed: its name (path below its folder without .json) and the path
// messages show.
struct SourceFile {
  std::string name;
  std::string display;
  Json json;
};

// Compares path text without touching the disk, so both paths must be canonical already. Against
// root "/c", "/c/assets/a.json" becomes "assets/a.json" and passes, while "/d/a.json" becomes
// "../d/a.json" and fails.
bool IsInside(const fs::path& root, const fs::path& file) {
  const fs::path relative = file.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

// The caller sets out.display first, since both errors begin with it.
std::optional<std::string> ReadSource(const fs::path& path, SourceFile& out) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream text;
  text << stream.rdbuf();
  // A file that could not be opened is caught here. An empty file leaves the stream good and goes
  // on to the parser.
  if (!stream) return out.display + ": cannot be read";
  if (auto error = ParseJson(text.str(), out.json, true)) {
    return out.display + ": malformed JSON at " + *error;
  }
  return std::nullopt;
}

// Every .json file below root/folder, sorted by name, read and parsed.
std::optional<std::string> ReadFolder(const fs::path& root, const std::string& folder,
                                      std::vector<SourceFile>& out) {
  std::error_code error;
  const fs::path directory = root / folder;
  // A missing folder is no error: out stays as it was and the library simply has none of that
  // kind.
  if (!fs::exists(directory, error)) return std::nullopt;
  if (!fs::is_directory(directory, error)) return "content/" + folder + ": is not a folder";
  const fs::path canonicalRoot = fs::canonical(root, error);
  std::vector<fs::path> paths;
  // Both the constructor and increment turn the iterator into the end iterator on failure, so the
  // loop stops and the error is reported below. Linked folders are not entered, but a link to a
  // file counts as a regular file, hence the IsInside check on each path.
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().extension() == ".json" && it->is_regular_file(error)) {
      paths.push_back(it->path());
    }
  }
  if (error) return "content/" + folder + ": cannot be listed: " + error.message();
  // Directory order is unspecified; sorting makes the same folder report the same first problem
  // everywhere.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    const std::string relative = path.lexically_relative(directory).generic_string();
    SourceFile file;
    // For "towers/Gun.json" this keeps 15 - 5 = 10 characters, "towers/Gun", so names carry their
    // subfolder with forward slashes.
    file.name = relative.substr(0, relative.size() - std::string_view(".json").size());
    file.display = "content/" + folder + "/" + relative;
    // canonical follows links, so the real location is compared. If it fails it returns an empty
    // path, which is refused too.
    if (!IsInside(canonicalRoot, fs::canonical(path, error))) {
      return file.display + ": leads outside content/";
    }
    if (auto readError = ReadSource(path, file)) return readError;
    out.push_back(std::move(file));
  }
  return std::nullopt;
}

// "towers/Gun" gives "Gun"; a name without a slash is returned whole.
std::string LastSegment(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Reads the content folder into the library, templates on demand so that a template is read
// before those that instantiate it.
class ContentLibrary::Loader final : public TemplateSource {
 public:
  explicit Loader(ContentLibrary& library) : library_(library) {}

  // The order of the phases matters: each relies on what the earlier ones put into the library.
  // All files are parsed before any content is interpreted, so malformed JSON in a scene is
  // reported ahead of a wrong field in an asset.
  std::optional<std::string> Run() {
    const fs::path& root = library_.root_;
    std::error_code error;
    if (!fs::is_directory(root, error)) {
      return "content folder \"" + root.string() + "\" is not a folder";
    }
    std::vector<SourceFile> assetFiles;
    std::vector<SourceFile> templateFiles;
    std::vector<SourceFile> sceneFiles;
    if (auto readError = ReadFolder(root, "assets", assetFiles)) return readError;
    if (auto readError = ReadFolder(root, "templates", templateFiles)) return readError;
    if (auto readError = ReadFolder(root, "scenes", sceneFiles)) return readError;
    if (auto settingsError = ReadSettings()) return settingsError;

    // Every asset and template exists before any field is read, so values may name them in
    // any order.
    for (const SourceFile& file : assetFiles) {
      if (auto shellError = AddAssets(file)) return shellError;
    }
    for (SourceFile& file : templateFiles) {
      library_.templates_.emplace(file.name,
                                  std::make_unique<ContentTemplate>(file.name, file.display));
      // The map's pair builds its key before its value, so the name is copied before the file is
      // moved from.
      templates_.emplace(file.name, std::move(file));
    }
    for (const SourceFile& file : assetFiles) {
      if (auto fieldError = ReadAssetFields(file)) return fieldError;
    }
    for (const auto& [name, file] : templates_) {
      // A template that an earlier one instantiated has been read through Require by now.
      if (states_[name] == State::kDone) continue;
      if (auto templateError = ReadTemplate(name)) return templateError;
    }
    // Scenes come last, when every template is done, so a Require from a scene finds its plan
    // ready and reads nothing.
    for (const SourceFile& file : sceneFiles) {
      if (auto sceneError = ReadScene(file)) return sceneError;
    }
    return std::nullopt;
  }

  const ContentTemplate* Require(const std::string& name, const CompileContext& site,
                                 std::string& error) override {
    const auto found = library_.templates_.find(name);
    if (found == library_.templates_.end()) {
      error = site.Fail("unknown template \"" + name + "\"" +
                        KnownNames(name, library_.TemplateNames()));
      return nullptr;
    }
    // A name not seen before gets kWaiting, the zero value, from operator[].
    State& state = states_[name];
    // Still being read means the request came from inside that template, directly or through
    // others. With reading_ holding A, B, C and C asking for B, the chain starts at B and the
    // message ends in "B -> C -> B"; A is not part of the cycle.
    if (state == State::kReading) {
      std::string chain;
      for (auto it = std::find(reading_.begin(), reading_.end(), name); it != reading_.end(); ++it)
        chain += *it + " -> ";
      error = site.Fail("template cycle: " + chain + name);
      return nullptr;
    }
    if (state == State::kWaiting) {
      if (auto templateError = ReadTemplate(name)) {
        // Passed on unchanged: the message already names the place inside the other template's
        // file, which is where the problem lies.
        error = *templateError;
        return nullptr;
      }
    }
    return found->second.get();
  }

 private:
  // kWaiting must stay first, because states_[name] creates missing entries as zero.
  enum class State { kWaiting, kReading, kDone };

  std::optional<std::string> ReadSettings() {
    std::error_code error;
    const fs::path path = library_.root_ / "settings.json";
    // Without the file, settings_ keeps its initial empty object.
    if (!fs::exists(path, error)) return std::nullopt;
    SourceFile file;
    file.display = "content/settings.json";
    if (auto readError = ReadSource(path, file)) return readError;
    if (!file.json.is_object()) {
      return file.display + ": expected an object, found " + DescribeJson(file.json);
    }
    library_.settings_ = std::move(file.json);
    return std::nullopt;
  }

  // First pass over an asset file: checks type and asset names and creates blank instances. The
  // field values themselves are left to ReadAssetFields, once every asset of every file has an
  // address.
  std::optional<std::string> AddAssets(const SourceFile& file) {
    const TypeRegistry& registry = library_.types_;
    CompileContext context(file.display, library_, nullptr);
    if (!file.json.is_object()) {
      return context.Mismatch("an object {\"Type\": {\"name\": {fields}}}", file.json);
    }
    for (const auto& [typeName, table] : file.json.items()) {
      const TypeInfo* type = registry.Find(typeName);
      if (!type || type->kind != TypeKind::kData) {
        return context.Fail("unknown asset type \"" + typeName + "\"" +
                            KnownNames(typeName, registry.Names(TypeKind::kData)));
      }
      if (!table.is_object()) {
        // There is no asset name at this level, so the type name stands in as the object path.
        context.SetObjectPath(typeName);
        return context.Mismatch("an object {\"name\": {fields}}", table);
      }
      auto& assets = library_.assets_[type];
      for (const auto& [name, fields] : table.items()) {
        context.SetObjectPath(name);
        if (name.empty()) return context.Fail("an asset's name cannot be empty");
        // The table is shared by all asset files, so this also finds a name of the same type
        // defined in another file. Different types may use the same name.
        if (const auto existing = assets.find(name); existing != assets.end()) {
          return context.Fail(typeName + " \"" + name + "\" is already defined in " +
                              existing->second.file);
        }
        AssetEntry& entry = assets[name];
        entry.file = file.display;
        entry.instance = type->createData();
        if (type->setAssetName) type->setAssetName(entry.instance.get(), name);
        // Stores the address of the map's own key, not of the loop variable. std::map never moves
        // its nodes, so the pointer holds until the entry is erased.
        library_.assetNames_[entry.instance.get()] = &assets.find(name)->first;
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> ReadAssetFields(const SourceFile& file) {
    const TypeRegistry& registry = library_.types_;
    for (const auto& [typeName, table] : file.json.items()) {
      // Find cannot return null here, since AddAssets has accepted this type name from the same
      // file.
      const TypeInfo& type = *registry.Find(typeName);
      // A type with madeFrom is written in the file with the fields of that other type and
      // converted afterwards; other types are written with their own.
      const TypeInfo* written = type.madeFrom ? registry.Find(*type.madeFrom) : &type;
      for (const auto& [name, fields] : table.items()) {
        CompileContext context(file.display, library_, nullptr);
        context.SetObjectPath(name);
        // This can hold only when madeFrom is set, because AddAssets has already checked that type
        // itself is a data type. That makes reading *type.madeFrom valid.
        if (!written || written->kind != TypeKind::kData) {
          return context.Fail(type.name + " is made from " + registry.Label(*type.madeFrom) +
                              ", which is not a registered data type");
        }
        // Filled in place: values compiled earlier may already point at this instance, so it must
        // not be replaced by a new one.
        void* instance = library_.assets_.at(&type).find(name)->second.instance.get();
        if (written == &type) {
          if (auto error = ReadAsset(type, name, fields, context, instance)) return error;
          continue;
        }
        // A temporary that lives for this one entry. It is read and checked as an asset of the
        // written type, then makeFrom carries it over into the instance.
        const DataHandle source = written->createData();
        if (auto error = ReadAsset(*written, name, fields, context, source.get())) return error;
        type.makeFrom(source.get(), instance);
        // Set once more, in case the conversion overwrote the name given by AddAssets.
        if (type.setAssetName) type.setAssetName(instance, name);
      }
    }
    return std::nullopt;
  }

  // Reads one asset table entry into `instance`, an instance of `type`, and checks it.
  static std::optional<std::string> ReadAsset(const TypeInfo& type, const std::string& name,
                                              const Json& fields, CompileContext& context,
                                              void* instance) {
    std::vector<FieldSetter> setters;
    // All fields are compiled before the first is assigned, so a bad field leaves the instance
    // without a partial set of values.
    if (auto error = context.CompileFields(type, fields, setters)) return error;
    if (type.setAssetName) type.setAssetName(instance, name);
    // An empty resolver is enough, as asset contexts have no outline and RequireObject refuses
    // object references there.
    const ObjectResolver noObjects;
    for (const FieldSetter& setter : setters)
      setter.assign(instance, noObjects);
    return context.CheckValue(type, instance);
  }

  // Expects a template in state kWaiting. Compile may call Require and so re-enter this method for
  // another template; state and reading_ are set first so that such a call can recognise a cycle.
  // An early return leaves them set, and Run stops at the error it receives.
  std::optional<std::string> ReadTemplate(const std::string& name) {
    states_[name] = State::kReading;
    reading_.push_back(name);
    // The reference survives nested reads, because templates_ no longer changes once Run has
    // filled it.
    const SourceFile& file = templates_.at(name);
    TreeOutline outline;
    CompileContext context(file.display, library_, &outline);
    if (!file.json.is_object()) return context.Mismatch("an object", file.json);
    ObjectCompiler compiler(context, *this);
    ObjectPlan plan;
    if (auto error = compiler.Compile(file.json, "", 0, plan, LastSegment(name))) return error;
    // Runs after the whole tree is compiled, so a reference may name an object written further
    // down.
    if (auto error = context.CheckObjects()) return error;
    // Must come before the move below, as it reads plan.name.
    TreeOutline relative = outline.RelativeTo(plan.name);
    library_.templates_.at(name)->SetPlan(std::move(plan), std::move(relative));
    reading_.pop_back();
    states_[name] = State::kDone;
    return std::nullopt;
  }

  std::optional<std::string> ReadScene(const SourceFile& file) {
    static const std::vector<std::string> kSceneKeys = {"name", "render", "objects"};
    static const std::vector<std::string> kRenderKeys = {"fog", "camera"};
    TreeOutline outline;
    CompileContext context(file.display, library_, &outline);
    if (!file.json.is_object()) {
      return context.Mismatch("an object {\"name\", \"render\", \"objects\"}", file.json);
    }
    if (auto error = context.CheckKeys(file.json, kSceneKeys)) return error;
    // "name" is optional, but if written it must equal the name derived from the path, subfolder
    // included: scenes/worlds/Level1.json needs "worlds/Level1".
    if (const auto name = file.json.find("name"); name != file.json.end()) {
      if (!name->is_string() || name->get<std::string>() != file.name) {
        return context.Fail("\"name\" " + DescribeJson(*name) + " differs from the file's name \"" +
                            file.name + "\"");
      }
    }
    ScenePlan plan;
    plan.file = file.display;
    if (const auto objects = file.json.find("objects"); objects != file.json.end()) {
      if (!objects->is_array()) return context.Mismatch("a list of objects", *objects);
      ObjectCompiler compiler(context, *this);
      // Sized up front, so the plans are compiled in their final place and none moves when the
      // next is added.
      plan.objects.resize(objects->size());
      for (size_t i = 0; i < objects->size(); ++i) {
        if (auto error = compiler.Compile((*objects)[i], "", i, plan.objects[i])) return error;
      }
    }
    if (const auto render = file.json.find("render"); render != file.json.end()) {
      // The inner parts start with a dot, so the nested scopes read "render.fog" and
      // "render.camera".
      CompileContext::FieldScope scope(context, "render");
      if (!render->is_object()) return context.Mismatch("an object {\"fog\", \"camera\"}", *render);
      if (auto error = context.CheckKeys(*render, kRenderKeys)) return error;
      if (const auto fog = render->find("fog"); fog != render->end()) {
        CompileContext::FieldScope fogScope(context, ".fog");
        // Compiled into a local first; plan.fog stays empty when the scene sets no fog.
        ColorRgba color{};
        if (auto error = CompilePlainValue(*fog, context, color)) return error;
        plan.fog = color;
      }
      if (const auto camera = render->find("camera"); camera != render->end()) {
        CompileContext::FieldScope cameraScope(context, ".camera");
        if (auto error = CompileObjectPath(*camera, context, plan.camera)) {
          return error;
        }
      }
    }
    // Placed after the render block, so that references noted there are checked together with
    // those of the objects.
    if (auto error = context.CheckObjects()) return error;
    library_.scenes_.emplace(file.name, std::move(plan));
    return std::nullopt;
  }

  ContentLibrary& library_;
  std::map<std::string, SourceFile> templates_;
  std::map<std::string, State> states_;
  std::vector<std::string> reading_;  // templates being read, outermost first
};

// Does not throw on bad content: callers must look at LoadError. types_ is in place before the
// Loader starts, since plans and asset tables point into it.
ContentLibrary::ContentLibrary(std::filesystem::path root, TypeRegistry types)
    : root_(std::move(root)), types_(std::move(types)) {
  Loader loader(*this);
  loadError_ = loader.Run();
  if (loadError_) Clear();
}

ContentLibrary::~ContentLibrary() = default;

// Containers that point into others go before them: assetNames_ holds addresses of keys in
// assets_. loadError_ is kept, so the reason stays available.
void ContentLibrary::Clear() {
  scenes_.clear();
  templates_.clear();
  assetNames_.clear();
  assets_.clear();
  settings_ = Json::object();
}

std::vector<std::string> ContentLibrary::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, plan] : scenes_)
    names.push_back(name);
  return names;
}

std::optional<std::string> ContentLibrary::LoadScene(Scene& scene) const {
  const std::string& name = scene.Name();
  // Checked first, because a failed library has no scenes and would otherwise answer "unknown
  // scene" and hide the real cause.
  if (loadError_) return *loadError_;
  if (auto error = CheckContentName("scene", name)) return error;
  const auto found = scenes_.find(name);
  if (found == scenes_.end())
    return "unknown scene \"" + name + "\"" + KnownNames(name, SceneNames());
  const ScenePlan& plan = found->second;

  // Stays open until the method returns, so building, Finish and the render settings hook all
  // happen inside the batch.
  Scene::CreationBatch batch(scene);
  BuildPass pass;
  for (const ObjectPlan& object : plan.objects)
    pass.AddRoot(BuildObject(object, scene, nullptr, pass));
  // Called after the last root is added, so it sees the complete set. Its message lacks the file,
  // which is added here.
  if (auto error = pass.Finish()) return plan.file + ": " + *error;
  if (renderSettingsHook_) {
    SceneRenderSettings settings;
    settings.fog = plan.fog;
    // Looked up after building, when the object exists; without a camera path the setting keeps
    // its default.
    if (!plan.camera.empty()) settings.camera = scene.FindObject(plan.camera);
    renderSettingsHook_(scene, settings);
  }
  return std::nullopt;
}

Engine::SceneLoader ContentLibrary::SceneLoader() const {
  return [this](Scene& scene) { return LoadScene(scene); };
}

const ObjectTemplate* ContentLibrary::FindTemplate(std::string_view name) const {
  // The map's std::less<> compares with a string_view directly, so no temporary string is made.
  const auto found = templates_.find(name);
  return found == templates_.end() ? nullptr : found->second.get();
}

std::vector<std::string> ContentLibrary::TemplateNames() const {
  std::vector<std::string> names;
  for (const auto& [name, objectTemplate] : templates_)
    names.push_back(name);
  return names;
}

const void* ContentLibrary::FindAsset(const TypeInfo& type, std::string_view name) const {
  // Tables are keyed by address, so type must be the registry's own TypeInfo; an equal copy would
  // find nothing.
  const auto table = assets_.find(&type);
  if (table == assets_.end()) return nullptr;
  const auto found = table->second.find(name);
  return found == table->second.end() ? nullptr : found->second.instance.get();
}

std::vector<std::string> ContentLibrary::AssetNames(const TypeInfo& type) const {
  std::vector<std::string> names;
  // A type without a table gives an empty list, and find avoids adding one.
  if (const auto table = assets_.find(&type); table != assets_.end()) {
    for (const auto& [name, entry] : table->second)
      names.push_back(name);
  }
  return names;
}

const std::string* ContentLibrary::AssetName(const void* asset) const {
  // Searches by the instance's address, so it answers for pointers that came from FindAsset and
  // gives nullptr for anything else.
  const auto found = assetNames_.find(asset);
  return found == assetNames_.end() ? nullptr : found->second;
}

}  // namespace platform
