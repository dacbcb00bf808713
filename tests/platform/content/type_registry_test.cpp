/*
 * Checks the registry that content loading relies on: lookup by name and by C++ type, the order of
 * fields and operations, and the making of instances. Most tests start from the full registry of
 * TestTypes. The later ones build a registry with types left out, to see how content loading
 * reports it, or register something again, to see the process stop with a message naming the
 * clash.
 */
#include "platform/content/type_registry.h"
#include "platform/content/content_library.h"
#include "platform/content/type_registrar.h"
#include "tests/platform/content/test_types.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvarra::test {

// Defined beside the test types (test_types.cpp).
KELVARRA_DECLARE_REGISTRATION(Mood);
KELVARRA_DECLARE_REGISTRATION(Stats);
KELVARRA_DECLARE_REGISTRATION(Key);
KELVARRA_DECLARE_REGISTRATION(Link);
KELVARRA_DECLARE_REGISTRATION(Curve);
KELVARRA_DECLARE_REGISTRATION(ToneRecipe);
KELVARRA_DECLARE_REGISTRATION(Tone);
KELVARRA_DECLARE_REGISTRATION(Counter);
KELVARRA_DECLARE_REGISTRATION(LoudCounter);
KELVARRA_DECLARE_REGISTRATION(Roster);
KELVARRA_DECLARE_REGISTRATION(Gadget);

namespace {

using platform::TypeKind;
using platform::TypeRegistry;

TEST(TypeRegistry, FindsTypesByNameAndByCppType) {
  const TypeRegistry registry = TestTypes();
  const platform::TypeInfo* gadget = registry.Find("Gadget");
  ASSERT_NE(gadget, nullptr);
  // Both lookups must give the same entry, not merely equal ones, so the pointers are compared.
  EXPECT_EQ(registry.Find(typeid(Gadget)), gadget);
  EXPECT_EQ(gadget->kind, TypeKind::kComponent);
  EXPECT_EQ(registry.Find("Stats")->kind, TypeKind::kData);
  EXPECT_EQ(registry.Find("Nothing"), nullptr);
  // The base class of the components is not itself registered, so looking it up gives null even
  // though types derived from it are known.
  EXPECT_EQ(registry.Find(typeid(platform::Behaviour)), nullptr);
  ASSERT_NE(registry.FindEnum(typeid(Mood)), nullptr);
  // The numbers are the enumerators' own values rather than positions, hence 2 for the second
  // entry.
  EXPECT_EQ(registry.FindEnum(typeid(Mood))->Listing(), "Calm (0), Angry (2)");
}

TEST(TypeRegistry, KeepsFieldsInDeclarationOrder) {
  const TypeRegistry registry = TestTypes();
  const platform::TypeInfo& stats = *registry.Find("Stats");
  EXPECT_EQ(stats.FieldNames(),
            (std::vector<std::string>{"Damage", "Reload", "Levels", "Recoil", "Shell"}));
  const platform::TypeInfo& counter = *registry.Find("Counter");
  EXPECT_EQ(counter.OperationNames(),
            (std::vector<std::string>{"Add", "Reset", "Scale", "Rename", "SetPositive", "Peek"}));
  // The registration passes only a member function pointer, so the argument kind follows from its
  // parameter: int, float, const std::string&, bool, or none for Reset.
  EXPECT_EQ(counter.FindOperation("Add")->argument, platform::ArgumentKind::kInt);
  EXPECT_EQ(counter.FindOperation("Scale")->argument, platform::ArgumentKind::kFloat);
  EXPECT_EQ(counter.FindOperation("Rename")->argument, platform::ArgumentKind::kString);
  EXPECT_EQ(counter.FindOperation("SetPositive")->argument, platform::ArgumentKind::kBool);
  EXPECT_EQ(counter.FindOperation("Reset")->argument, platform::ArgumentKind::kNone);
}

TEST(TypeRegistry, MakesInstancesOfRegisteredTypes) {
  const TypeRegistry registry = TestTypes();
  std::unique_ptr<platform::Behaviour> component = registry.CreateComponent("LoudCounter");
  // The cast fails for a plain Counter, so it proves that the derived class was made.
  EXPECT_NE(dynamic_cast<LoudCounter*>(component.get()), nullptr);
  EXPECT_EQ(registry.CreateComponent("Stats"), nullptr);  // a data type
  EXPECT_EQ(registry.CreateComponent("Nothing"), nullptr);
  platform::DataHandle stats = registry.Find("Stats")->createData();
  // The handle gives a pointer without the C++ type, so the cast is right only because the entry
  // was looked up as "Stats". Damage has its default of 1.
  EXPECT_EQ(static_cast<Stats*>(stats.get())->Damage, 1);
}

// Beacon is registered in a static library of its own, linked plainly.
TEST(TypeRegistry, FindsATypeRegisteredInAnotherLibrary) {
  const TypeRegistry registry = TestTypes();
  const platform::TypeInfo* beacon = registry.Find("Beacon");
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(beacon->kind, TypeKind::kComponent);
  EXPECT_EQ(beacon->FieldNames(), std::vector<std::string>{"Range"});
}

// A registry moved into its content library keeps every TypeInfo where it was.
TEST(TypeRegistry, AMovedRegistryKeepsItsEntries) {
  // The entry's address is taken before the move; code that holds a TypeInfo pointer depends on it
  // staying valid afterwards.
  TypeRegistry registry = TestTypes();
  const platform::TypeInfo* gadget = registry.Find("Gadget");
  const TypeRegistry moved = std::move(registry);
  EXPECT_EQ(moved.Find("Gadget"), gadget);
  EXPECT_EQ(moved.Find(typeid(Gadget)), gadget);
}

// A list of registrations that leaves a type out loads like content naming a type that does
// not exist: the file, the object and the unknown name.
TEST(TypeRegistry, ATypeLeftOutOfTheListIsUnknownToContent) {
  TypeRegistry types;
  // Counter is missing here, and so is Beacon. LoudCounter still registers although its C++ base
  // class is absent, because each registration stands alone.
  for (auto* registration :
       {&KelvarraRegisterMood, &KelvarraRegisterStats, &KelvarraRegisterKey, &KelvarraRegisterLink,
        &KelvarraRegisterCurve, &KelvarraRegisterToneRecipe, &KelvarraRegisterTone,
        &KelvarraRegisterLoudCounter, &KelvarraRegisterRoster, &KelvarraRegisterGadget}) {
    registration(types);
  }
  const platform::ContentLibrary library(kBasicContent, std::move(types));
  // The failure is kept in LoadError rather than thrown. The path inside the message leads to the
  // first OnUse binding of the Gadget on Tower, which names Counter as its target component.
  EXPECT_EQ(library.LoadError(),
            "content/templates/tower.json: Tower: Gadget.OnUse[0]: unknown component type "
            "\"Counter\"; known: Roster");
}

// A type that exists only to claim a name already taken. Its anonymous namespace shows up in the
// expected message.
struct Stranger {};

// Covers two kinds of clash: the same C++ type registered again, and two different types under one
// name. GoogleTest runs suites whose names end in DeathTest before the others.
TEST(TypeRegistryDeathTest, ATypeListedTwiceStopsWithItsName) {
  struct Case {
    void (*registerAgain)(TypeRegistry&);
    const char* message;
  };
  // The messages are matched as regular expressions, so literal parentheses need escaping.
  const Case kCases[] = {
      {&KelvarraRegisterCounter,
       "kelvarra::test::Counter is registered twice \\(as \"Counter\"\\)"},
      {&KelvarraRegisterStats, "kelvarra::test::Stats is registered twice \\(as \"Stats\"\\)"},
      {&KelvarraRegisterMood, "kelvarra::test::Mood is registered twice \\(as \"Mood\"\\)"},
      {[](TypeRegistry& types) {
         platform::RegisterType<Stranger>(types, "Counter", [](auto&) {});
       },
       "two types are registered as \"Counter\": kelvarra::test::Counter and "
       "kelvarra::test::\\(anonymous namespace\\)::Stranger"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    // The full registry is built first, so the call inside EXPECT_DEATH is the second registration
    // and the one that must stop. It runs in a child process, which lets the loop go on to the
    // next case.
    TypeRegistry types = TestTypes();
    EXPECT_DEATH(c.registerAgain(types), c.message);
  }
}

}  // namespace
}  // namespace kelvarra::test
