/*
 * Registers the test component and data types under the names that content uses, and gathers the
 * registrations into one registry. Each macro block defines a function called KelvarraRegister
 * plus the type's name, and TestTypes calls them one by one on a fresh registry. A new type
 * therefore needs both a block and a call, and its function must be called only once per registry,
 * since a repeat ends the process.
 */
#include "tests/platform/content/test_types.h"

#include "platform/content/type_registrar.h"

#include <optional>
#include <string>

namespace kelvarra::test {

KELVARRA_REGISTER_ENUM(Mood) {
  e.Value("Calm", Mood::kCalm);
  e.Value("Angry", Mood::kAngry);
}

// The order of the Field calls is the order FieldNames reports. The asset name is set apart from
// the fields and does not appear among them.
KELVARRA_REGISTER_TYPE(Stats) {
  t.AssetName(&Stats::name);
  t.Field("Damage", &Stats::Damage);
  t.Field("Reload", &Stats::Reload);
  t.Field("Levels", &Stats::Levels);
  t.Field("Recoil", &Stats::Recoil);
  t.Field("Shell", &Stats::Shell);
}

KELVARRA_REGISTER_TYPE(Key) {
  t.Field("Time", &Key::Time);
  t.Field("Value", &Key::Value);
}

KELVARRA_REGISTER_TYPE(Link) {
  t.Field("Target", &Link::Target);
  t.Field("Weight", &Link::Weight);
}

KELVARRA_REGISTER_TYPE(Curve) {
  t.Field("Keys", &Curve::Keys, &Curve::SetKeys);
}

// A recipe with Length 3 and Level 0.5 gives the samples 0.5, 0.5, 0.5. Length must not be
// negative here, since the cast to size_t would turn it into a huge count; the recipe's check asks
// for 1 or more.
Tone MakeTone(const ToneRecipe& recipe) {
  return {recipe.name, std::vector<float>(static_cast<size_t>(recipe.Length), recipe.Level)};
}

KELVARRA_REGISTER_TYPE(ToneRecipe) {
  t.AssetName(&ToneRecipe::name);
  t.Field("Length", &ToneRecipe::Length);
  t.Field("Level", &ToneRecipe::Level);
  // A check returns nothing to accept the value and a message to refuse it: Length 0 gives
  // "Length: expected 1 or more, found 0".
  t.Check([](const ToneRecipe& recipe) -> std::optional<std::string> {
    if (recipe.Length >= 1) return std::nullopt;
    return "Length: expected 1 or more, found " + std::to_string(recipe.Length);
  });
}

KELVARRA_REGISTER_TYPE(Tone) {
  t.AssetName(&Tone::name);
  t.MadeFrom<ToneRecipe>(&MakeTone);
}

KELVARRA_REGISTER_TYPE(Counter) {
  t.Field("Value", &Counter::Value);
  t.Field("Label", &Counter::Label);
  t.Operation("Add", &Counter::Add);
  t.Operation("Reset", &Counter::Reset);
  t.Operation("Scale", &Counter::Scale);
  t.Operation("Rename", &Counter::Rename);
  t.Operation("SetPositive", &Counter::SetPositive);
  t.Operation("Peek", &Counter::Peek);
}

// Value and Add are listed again because Counter's registration does not carry over to derived
// types. Tests rely on Reset being absent here.
KELVARRA_REGISTER_TYPE(LoudCounter) {
  t.Field("Value", &LoudCounter::Value);
  t.Field("Volume", &LoudCounter::Volume);
  t.Operation("Add", &LoudCounter::Add);
}

KELVARRA_REGISTER_TYPE(Roster) {
  t.Field("Members", &Roster::Members);
  t.Check([](const Roster& roster) -> std::optional<std::string> {
    if (roster.Members.empty()) return "Members: needs at least one member";
    return std::nullopt;
  });
}

// countAtCreate and partnerAtCreate are left out on purpose of content: OnCreate fills them to
// record what the fields held at that moment.
KELVARRA_REGISTER_TYPE(Gadget) {
  t.Field("Flag", &Gadget::Flag);
  t.Field("Count", &Gadget::Count);
  t.Field("Speed", &Gadget::Speed);
  t.Field("Label", &Gadget::Label);
  t.Field("Temper", &Gadget::Temper);
  t.Field("Offset", &Gadget::Offset);
  t.Field("Target", &Gadget::Target);
  t.Field("Tint", &Gadget::Tint);
  t.Field("Levels", &Gadget::Levels);
  t.Field("Weights", &Gadget::Weights);
  t.Field("Partner", &Gadget::Partner);
  t.Field("Tally", &Gadget::Tally);
  t.Field("Spawn", &Gadget::Spawn);
  t.Field("Power", &Gadget::Power);
  t.Field("Motion", &Gadget::Motion);
  t.Field("OnUse", &Gadget::OnUse);
  t.Field("Group", &Gadget::Group);
  t.Field("Tallies", &Gadget::Tallies);
  t.Field("Spawns", &Gadget::Spawns);
  t.Field("Powers", &Gadget::Powers);
  t.Field("Keys", &Gadget::Keys);
  t.Field("Moods", &Gadget::Moods);
  t.Field("Palette", &Gadget::Palette);
  t.Field("Switches", &Gadget::Switches);
  t.Field("Anchor", &Gadget::Anchor);
}

// Only declares the function; its definition lives in another library, and the call in TestTypes
// is what makes the linker bring it in.
KELVARRA_DECLARE_REGISTRATION(Beacon);

platform::TypeRegistry TestTypes() {
  platform::TypeRegistry types;
  KelvarraRegisterMood(types);
  KelvarraRegisterStats(types);
  KelvarraRegisterKey(types);
  KelvarraRegisterLink(types);
  KelvarraRegisterCurve(types);
  KelvarraRegisterToneRecipe(types);
  KelvarraRegisterTone(types);
  KelvarraRegisterCounter(types);
  KelvarraRegisterLoudCounter(types);
  KelvarraRegisterRoster(types);
  KelvarraRegisterGadget(types);
  KelvarraRegisterBeacon(types);
  return types;
}

}  // namespace kelvarra::test
