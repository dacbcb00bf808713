/*
 * Collects the clock, the store, the save files on disk and the active scene's objects into one
 * JSON text, and hashes that text for the fingerprint. The recorder and the player both compare
 * through StateFingerprint, so a change to the dump's fields, number format or indentation makes
 * existing recordings diverge at their first check.
 */
#include "app/runtime/state_dump.h"

#include "game/common/board_file.h"
#include "game/meta/tasks_file.h"
#include "platform/content/object_dump.h"
#include "platform/core/fnv1a.h"
#include "platform/core/scene.h"
#include "platform/storage/file_io.h"
#include "platform/storage/json.h"
#include "platform/storage/prefs_store.h"

#include <fmt/format.h>

namespace app {

namespace {

using platform::Json;

Json Vec3Json(platform::Vec3 v) {
  return Json::array(
      {platform::FloatToJson(v.x), platform::FloatToJson(v.y), platform::FloatToJson(v.z)});
}

// The type is kept beside the value so that an int 1 and a float 1 remain different states.
Json PrefsJson(const platform::PrefsStore& prefs) {
  Json out = Json::object();
  for (const platform::PrefsEntry& entry : prefs.Entries()) {
    Json value = Json::object();
    if (entry.type == platform::PrefsType::Int) {
      value["type"] = "int";
      value["value"] = entry.intValue;
    } else {
      value["type"] = "float";
      value["value"] = platform::FloatToJson(entry.floatValue);
    }
    out[entry.key] = std::move(value);
  }
  return out;
}

// A file that is missing and one that cannot be read both give null; an empty file gives an empty
// string.
Json FileJson(const std::filesystem::path& path) {
  if (!platform::FileExists(path)) return nullptr;
  auto text = platform::ReadFile(path);
  return text ? Json(*text) : Json(nullptr);
}

Json ObjectJson(const platform::SceneObject& object, const platform::ContentLookup& content) {
  Json out = Json::object();
  out["path"] = object.Path();
  out["active"] = object.ActiveSelf();
  out["position"] = Vec3Json(object.Position());
  Json components = Json::object();
  for (const auto& component : object.Components()) {
    Json fields = platform::DumpComponent(*component, content);
    // The type becomes the key of the component below, so it is taken out of the fields; "?"
    // stands in when the dump names none.
    const std::string type = fields.value("type", std::string("?"));
    fields.erase("type");
    // A second component of the same type on one object gets a numbered key.
    std::string key = type;
    // Three components of type T get the keys T, T#2 and T#3 in the order the object lists them,
    // so that order is part of the state.
    for (int n = 2; components.contains(key); ++n)
      key = type + "#" + std::to_string(n);
    components[key] = std::move(fields);
  }
  out["components"] = std::move(components);
  return out;
}

}  // namespace

std::string StateDump(platform::Engine& engine, const std::filesystem::path& dataDir,
                      const platform::ContentLookup& content) {
  Json dump = Json::object();
  dump["frame"] = engine.GetClock().FrameCount();
  dump["time"] = engine.GetClock().Time();
  dump["scene"] = engine.ActiveSceneName();
  // Without a store the key is left out altogether, which differs from a store with no entries.
  if (auto* prefs = engine.FindService<platform::PrefsStore>()) dump["prefs"] = PrefsJson(*prefs);
  Json files = Json::object();
  for (const char* name : {game::kSaveFileName, game::kTasksFileName})
    files[name] = FileJson(dataDir / name);
  dump["files"] = std::move(files);
  Json objects = Json::array();
  // Objects go into an array in the scene's own order, so the same objects in another order give
  // another fingerprint.
  for (const platform::SceneObject* object : engine.ActiveScene().Objects()) {
    objects.push_back(ObjectJson(*object, content));
  }
  dump["objects"] = std::move(objects);
  return dump.dump(2) + "\n";
}

std::string StateFingerprint(platform::Engine& engine, const std::filesystem::path& dataDir,
                             const platform::ContentLookup& content) {
  // Zero padding fixes the width at 16 digits: a hash of 0x9c becomes 000000000000009c. The final
  // newline of the dump is hashed too.
  return fmt::format("{:016x}", platform::Fnv1a64(StateDump(engine, dataDir, content)));
}

}  // namespace app
