/*
 * Calls operations on live components by their registered name and checks both the effect and the
 * exact error text. A call returns an empty optional when it succeeds and a message when it does
 * not, so comparing with std::nullopt asserts success. Arguments arrive either as text, which is
 * parsed into the type the operation takes, or as a JSON value, whose own type must already fit.
 * The operations and their names come from the registry that TestTypes fills.
 */
#include "platform/content/operation_call.h"
#include "tests/platform/content/test_types.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

class OperationCallTest : public ::testing::Test {
 protected:
  const platform::TypeRegistry types = TestTypes();
  TestWorld world;
  // Must stay below world, since members are initialised in declaration order and this one is
  // created through it. GoogleTest builds a new fixture for each test, so Value starts at 0 every
  // time.
  Counter& counter = world.Create("Counter").Add<Counter>();
};

TEST_F(OperationCallTest, CallsByNameWithAndWithoutAnArgument) {
  EXPECT_EQ(platform::CallOperation(types, counter, "Add", "2"), std::nullopt);
  EXPECT_EQ(counter.Value, 2);
  EXPECT_EQ(platform::CallOperation(types, counter, "Scale", "2.5"), std::nullopt);
  EXPECT_EQ(counter.Value, 5);
  EXPECT_EQ(platform::CallOperation(types, counter, "Rename", "left tower"), std::nullopt);
  EXPECT_EQ(counter.Label, "left tower");
  // An empty string is still an argument, distinct from passing none: the label is cleared.
  EXPECT_EQ(platform::CallOperation(types, counter, "Rename", ""), std::nullopt);
  EXPECT_EQ(counter.Label, "");
  EXPECT_EQ(platform::CallOperation(types, counter, "Peek"), std::nullopt);
  EXPECT_EQ(platform::CallOperation(types, counter, "Reset"), std::nullopt);
  EXPECT_EQ(counter.Value, 0);
  EXPECT_EQ(platform::CallOperation(types, counter, "SetPositive", "false"), std::nullopt);
  EXPECT_EQ(counter.Value, -1);
}

TEST_F(OperationCallTest, CallsWithJsonArguments) {
  EXPECT_EQ(platform::CallOperationJson(types, counter, "Add", 4), std::nullopt);
  EXPECT_EQ(counter.Value, 4);
  EXPECT_EQ(platform::CallOperationJson(types, counter, "Rename", "x"), std::nullopt);
  EXPECT_EQ(counter.Label, "x");
  EXPECT_EQ(platform::CallOperationJson(types, counter, "Reset", nullptr), std::nullopt);
  EXPECT_EQ(counter.Value, 0);
  // The text form accepts "4" for Add, but a JSON string is not converted to a number.
  EXPECT_EQ(platform::CallOperationJson(types, counter, "Add", "4"),
            "Counter.Add: expected an int argument, found \"4\"");
  EXPECT_EQ(platform::CallOperationJson(types, counter, "Reset", 1),
            "Counter.Reset takes no argument, given 1");
  // JSON null counts as no argument, which is why Reset accepted it above and SetPositive rejects
  // it here.
  EXPECT_EQ(platform::CallOperationJson(types, counter, "SetPositive", nullptr),
            "Counter.SetPositive needs a bool argument");
}

TEST_F(OperationCallTest, ReportsUnknownOperationsAndBadArguments) {
  struct Case {
    const char* operation;
    std::optional<std::string_view> argument;
    const char* message;
  };
  const Case kCases[] = {
      {"Ad", "2", "Counter has no operation \"Ad\"; known: Add"},
      {"Twist", std::nullopt,
       "Counter has no operation \"Twist\"; known: Add, Peek, Rename, Reset, Scale"},
      {"Add", std::nullopt, "Counter.Add needs an int argument"},
      {"Add", "two", "Counter.Add: expected an int argument, found \"two\""},
      {"Add", "2.5", "Counter.Add: expected an int argument, found \"2.5\""},
      {"Add", "99999999999", "Counter.Add: expected an int argument, found \"99999999999\""},
      {"Scale", "fast", "Counter.Scale: expected a float argument, found \"fast\""},
      {"SetPositive", "yes", "Counter.SetPositive: expected a bool argument, found \"yes\""},
      {"Reset", "1", "Counter.Reset takes no argument, given \"1\""},
  };
  // Seven would not survive a stray call: Add with "2" would give 9, Reset 0 and SetPositive 1 or
  // -1.
  counter.Value = 7;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.operation);
    EXPECT_EQ(platform::CallOperation(types, counter, c.operation, c.argument), c.message);
  }
  EXPECT_EQ(counter.Value, 7);  // nothing was called

  auto& unregistered = world.Create("Probe").Add<platform::Behaviour>();
  EXPECT_EQ(platform::CallOperation(types, unregistered, "Add", "1"),
            "platform::Behaviour is not a registered component type");
}

TEST_F(OperationCallTest, ADerivedTypeCallsItsOwnRegistration) {
  auto& loud = world.Create("Loud").Add<LoudCounter>();
  EXPECT_EQ(platform::CallOperation(types, loud, "Add", "3"), std::nullopt);
  EXPECT_EQ(loud.Value, 3);
  // Registered operations are not inherited: Reset exists on the C++ base class, but LoudCounter's
  // registration lists Add alone.
  EXPECT_EQ(platform::CallOperation(types, loud, "Reset"),
            "LoudCounter has no operation \"Reset\"; known: Add");
}

}  // namespace
}  // namespace kelvarra::test
