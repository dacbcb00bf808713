#include "platform/content/type_registry.h"
#include "tests/platform/content/test_types.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvarra::test {
namespace {

using platform::TypeKind;
using platform::TypeRegistry;

TEST(TypeRegistry, FindsTypesByNameAndByCppType) {
  const TypeRegistry& registry = TypeRegistry::Global();
  const platform::TypeInfo* gadget = registry.Find("Gadget");
  ASSERT_NE(gadget, nullptr);
  EXPECT_EQ(registry.Find(typeid(Gadget)), gadget);
  EXPECT_EQ(gadget->kind, TypeKind::kComponent);
  EXPECT_EQ(registry.Find("Stats")->kind, TypeKind::kData);
  EXPECT_EQ(registry.Find("Nothing"), nullptr);
  EXPECT_EQ(registry.Find(typeid(platform::Behaviour)), nullptr);
  ASSERT_NE(registry.FindEnum(typeid(Mood)), nullptr);
  EXPECT_EQ(registry.FindEnum(typeid(Mood))->Listing(), "Calm (0), Angry (2)");
}

TEST(TypeRegistry, KeepsFieldsInDeclarationOrder) {
  const platform::TypeInfo& stats = *TypeRegistry::Global().Find("Stats");
  EXPECT_EQ(stats.FieldNames(),
            (std::vector<std::string>{"Damage", "Reload", "Levels", "Recoil", "Shell"}));
  const platform::TypeInfo& counter = *TypeRegistry::Global().Find("Counter");
  EXPECT_EQ(counter.OperationNames(),
            (std::vector<std::string>{"Add", "Reset", "Scale", "Rename", "SetPositive", "Peek"}));
  EXPECT_EQ(counter.FindOperation("Add")->argument, platform::ArgumentKind::kInt);
  EXPECT_EQ(counter.FindOperation("Scale")->argument, platform::ArgumentKind::kFloat);
  EXPECT_EQ(counter.FindOperation("Rename")->argument, platform::ArgumentKind::kString);
  EXPECT_EQ(counter.FindOperation("SetPositive")->argument, platform::ArgumentKind::kBool);
  EXPECT_EQ(counter.FindOperation("Reset")->argument, platform::ArgumentKind::kNone);
}

TEST(TypeRegistry, MakesInstancesOfRegisteredTypes) {
  const TypeRegistry& registry = TypeRegistry::Global();
  std::unique_ptr<platform::Behaviour> component = registry.CreateComponent("LoudCounter");
  EXPECT_NE(dynamic_cast<LoudCounter*>(component.get()), nullptr);
  EXPECT_EQ(registry.CreateComponent("Stats"), nullptr);  // a data type
  EXPECT_EQ(registry.CreateComponent("Nothing"), nullptr);
  platform::DataHandle stats = registry.Find("Stats")->createData();
  EXPECT_EQ(static_cast<Stats*>(stats.get())->Damage, 1);
}

// Beacon is registered in a static library that no test code refers to.
TEST(TypeRegistry, FindsATypeRegisteredInAnUnreferencedLibraryFile) {
  const platform::TypeInfo* beacon = TypeRegistry::Global().Find("Beacon");
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(beacon->kind, TypeKind::kComponent);
  EXPECT_EQ(beacon->FieldNames(), std::vector<std::string>{"Range"});
}

}  // namespace
}  // namespace kelvarra::test
