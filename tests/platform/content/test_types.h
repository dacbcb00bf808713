#pragma once
// Component and data types that exist only for the content tests, together covering every
// field kind the registry knows. Registered in test_types.cpp.

#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/signal_list.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvarra::test {

// The content folder most content tests read: these types in scenes, templates and assets.
inline const std::filesystem::path kBasicContent =
    KELVARRA_SOURCE_DIR "/tests/fixtures/content/basic";

// A registry of every type below and Beacon (registered_elsewhere.cpp).
platform::TypeRegistry TestTypes();

enum class Mood { kCalm = 0, kAngry = 2 };

// A data type used as a value inside fields.
struct Key {
  float Time = 0.0f;
  float Value = 0.0f;
};

// A data type holding a reference, used as a value inside a component's fields.
struct Link {
  platform::Ref<platform::SceneObject> Target;
  int Weight = 0;
};

// A data type whose state is private, registered through a getter and a setter.
class Curve {
 public:
  const std::vector<Key>& Keys() const { return keys_; }
  void SetKeys(std::vector<Key> keys) { keys_ = std::move(keys); }

 private:
  std::vector<Key> keys_;
};

// A data type used as an asset; it keeps the name it is loaded under.
struct Stats {
  std::string name;
  int Damage = 1;
  float Reload = 1.0f;
  std::vector<int> Levels;
  const Curve* Recoil = nullptr;
  const platform::ObjectTemplate* Shell = nullptr;
};

// The recipe a Tone asset is written as; a check keeps its length positive.
struct ToneRecipe {
  std::string name;
  int Length = 1;
  float Level = 1.0f;
};

// A data type made from its recipe: Length samples at Level.
struct Tone {
  std::string name;
  std::vector<float> Samples;
};

Tone MakeTone(const ToneRecipe& recipe);

class Counter : public platform::Behaviour {
 public:
  int Value = 0;
  std::string Label;

  void Add(int amount) { Value += amount; }
  void Reset() { Value = 0; }
  void Scale(float factor) { Value = static_cast<int>(static_cast<float>(Value) * factor); }
  void Rename(const std::string& label) { Label = label; }
  void SetPositive(bool positive) { Value = positive ? 1 : -1; }
  int Peek() const { return Value; }
};

// Registered on its own; a Ref<Counter> accepts it.
class LoudCounter : public Counter {
 public:
  int Volume = 3;
};

// A component with a check: it needs at least one member.
class Roster : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::SceneObject>> Members;
};

// Every field kind, in declaration order.
class Gadget : public platform::Behaviour {
 public:
  bool Flag = false;
  int Count = 0;
  float Speed = 0.0f;
  std::string Label;
  Mood Temper = Mood::kCalm;
  platform::Vec2 Offset{0.0f};
  platform::Vec3 Target{0.0f};
  platform::ColorRgba Tint{1.0f};
  std::vector<int> Levels;
  std::array<float, 3> Weights{};
  platform::Ref<platform::SceneObject> Partner;
  platform::Ref<Counter> Tally;
  const platform::ObjectTemplate* Spawn = nullptr;
  const Stats* Power = nullptr;
  const Curve* Motion = nullptr;
  platform::SignalList OnUse;
  std::vector<platform::Ref<platform::SceneObject>> Group;
  std::vector<platform::Ref<Counter>> Tallies;
  std::vector<const platform::ObjectTemplate*> Spawns;
  std::vector<const Stats*> Powers;
  std::vector<Key> Keys;
  std::vector<Mood> Moods;
  std::vector<platform::ColorRgba> Palette;
  std::vector<bool> Switches;
  Link Anchor;

  // What the fields held when the creation hook ran.
  void OnCreate() override {
    countAtCreate = Count;
    partnerAtCreate = Partner.Get();
  }
  int countAtCreate = -1;
  platform::SceneObject* partnerAtCreate = nullptr;
};

}  // namespace kelvarra::test
