/*
 * Checks how a single Gadget field is read from JSON text, for values that are accepted and for
 * those that are refused. Read compiles the field into setters, runs those that need no scene
 * objects on a new Gadget and returns the field as dumped JSON; if compiling or checking fails, it
 * returns the message instead. The two tables can therefore share one row type and one comparison.
 * A hand-made outline takes the place of a scene's objects, so paths can be checked without
 * building any.
 */
#include "platform/content/compile_context.h"
#include "platform/content/content_library.h"
#include "platform/content/object_dump.h"
#include "platform/content/object_resolver.h"
#include "platform/content/tree_outline.h"
#include "platform/content/type_registry.h"
#include "tests/platform/content/test_types.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using platform::Json;

// Reads one Gadget field written as JSON text, the way a file in the basic fixture would.
class FieldKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(library.LoadError()) << *library.LoadError();
    // The types come from the library's own registry, the same one that Read uses. A has a
    // Counter, Loud a LoudCounter and Plain nothing, which gives a matching, a derived and a
    // missing component.
    const platform::TypeRegistry& registry = library.Types();
    outline.Add("A", {registry.Find("Counter")});
    outline.Add("Loud", {registry.Find("LoudCounter")});
    outline.Add("Plain", {});
  }

  // The field's dump after reading `text`, or the message.
  std::string Read(const std::string& field, const std::string& text) {
    // The file name here and the object path below supply the start of a message, as in
    // "test.json: Thing: Gadget.Flag".
    platform::CompileContext context("test.json", library, &outline);
    context.SetObjectPath("Thing");
    const Json object = {{field, Json::parse(text)}};
    std::vector<platform::FieldSetter> setters;
    const platform::TypeInfo& gadget = *library.Types().Find("Gadget");
    if (auto error = context.CompileFields(gadget, object, setters)) return *error;
    // Both steps have to succeed before a setter runs, so a refused value never reaches the
    // Gadget.
    if (auto error = context.CheckObjects()) return *error;
    Gadget instance;
    const platform::ObjectResolver noObjects;
    for (const auto& setter : setters) {
      // Setters that use objects are skipped, as the resolver here has none to give. Such a field
      // keeps the value of a new Gadget: Tally stays null and Tallies stays empty, even when the
      // paths passed the check.
      if (!setter.usesObjects) setter.assign(&instance, noObjects);
    }
    return platform::DumpComponent(instance, library).at(field).dump();
  }

  // Declared before the outline, so the types that the outline was given outlive it.
  platform::ContentLibrary library{kBasicContent, TestTypes()};
  platform::TreeOutline outline;
};

struct FieldCase {
  const char* field;
  // Parsed as JSON, so a string needs quotes of its own inside the C++ literal.
  const char* text;
  const char* expected;  // the field's dump, or the message
};

TEST_F(FieldKindsTest, ReadsEveryKind) {
  // Several rows are dumped differently from how they are written. A float accepts an int, so 3
  // becomes 3.0, and an enum accepts a number, so 2 becomes Angry. Hex colour parts are divided by
  // 255: #336699 is 51, 102 and 153, hence 0.2, 0.4 and 0.6, with alpha 1 when it is left out; an
  // alpha of 80 is 128/255, about 0.50196. A record field that is left out still appears, as with
  // the Value of 0.0 in the first of the Keys.
  const FieldCase kCases[] = {
      {"Flag", "true", "true"},
      {"Count", "-7", "-7"},
      {"Speed", "3", "3.0"},
      {"Speed", "0.1", "0.1"},
      {"Label", "\"a \\\"b\\\"\"", "\"a \\\"b\\\"\""},
      {"Temper", "\"Angry\"", "\"Angry\""},
      {"Temper", "2", "\"Angry\""},
      {"Offset", "[1, -2.5]", "[1.0,-2.5]"},
      {"Target", "[0, 0.25, 3]", "[0.0,0.25,3.0]"},
      {"Tint", "[0.1, 0.2, 0.3, 0.4]", "[0.1,0.2,0.3,0.4]"},
      {"Tint", "\"#336699\"", "[0.2,0.4,0.6,1.0]"},
      {"Tint", "\"#FF000080\"", "[1.0,0.0,0.0,0.5019608]"},
      {"Levels", "[]", "[]"},
      {"Levels", "[3, 1, 2]", "[3,1,2]"},
      {"Weights", "[1, 2.5, 0]", "[1.0,2.5,0.0]"},
      {"Partner", "null", "null"},
      {"Spawn", "\"turret\"", "\"turret\""},
      {"Spawn", "null", "null"},
      {"Power", "\"heavy\"", "\"heavy\""},
      {"Motion", "\"bounce\"", "\"bounce\""},
      {"Spawns", "[\"tower\", null, \"parts/base\"]", "[\"tower\",null,\"parts/base\"]"},
      {"Powers", "[\"light\", \"heavy\"]", "[\"light\",\"heavy\"]"},
      {"Keys", "[{\"Time\": 1}, {\"Value\": 2, \"Time\": 0.5}]",
       "[{\"Time\":1.0,\"Value\":0.0},{\"Time\":0.5,\"Value\":2.0}]"},
      {"Moods", "[\"Calm\", 2]", "[\"Calm\",\"Angry\"]"},
      {"Palette", "[\"#000000\", [1, 1, 1, 0]]", "[[0.0,0.0,0.0,1.0],[1.0,1.0,1.0,0.0]]"},
      {"Switches", "[true, false, true]", "[true,false,true]"},
      {"Anchor", "{\"Weight\": 4}", "{\"Target\":null,\"Weight\":4}"},
      {"OnUse", "[]", "[]"},
  };
  for (const FieldCase& c : kCases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.text);
    // A value that is wrongly refused shows up here as a message in place of the dump.
    EXPECT_EQ(Read(c.field, c.text), c.expected);
  }
}

TEST_F(FieldKindsTest, ReportsWhatWasFoundAndWhatWasExpected) {
  // The path in a message goes down to the faulty entry: in [1, "x"] it is Levels[1]. 2.5 is no
  // int at all, while 3000000000 is one but exceeds 2147483647. The names after "known" can be a
  // selection: "B" is answered with A alone, "Nowhere" with all three objects of the outline.
  // Assets are looked up by type, so the Curve bounce is unknown as a Stats.
  const FieldCase kCases[] = {
      {"Cont", "1", "test.json: Thing: Gadget.Cont: unknown field; known: Count, Tint"},
      {"Flag", "1", "test.json: Thing: Gadget.Flag: expected bool, found 1"},
      {"Count", "2.5", "test.json: Thing: Gadget.Count: expected int, found 2.5"},
      {"Count", "3000000000",
       "test.json: Thing: Gadget.Count: expected int in -2147483648..2147483647, found 3000000000"},
      {"Speed", "\"fast\"", "test.json: Thing: Gadget.Speed: expected float, found \"fast\""},
      {"Speed", "1e300", "test.json: Thing: Gadget.Speed: float out of range: 1e+300"},
      {"Label", "5", "test.json: Thing: Gadget.Label: expected string, found 5"},
      {"Temper", "\"Angy\"",
       "test.json: Thing: Gadget.Temper: unknown Mood \"Angy\"; known: Angry"},
      {"Temper", "true",
       "test.json: Thing: Gadget.Temper: expected Mood name or number, found true"},
      {"Offset", "[1, 2, 3]", "test.json: Thing: Gadget.Offset: expected [x, y], found [1,2,3]"},
      {"Target", "[1, \"2\", 3]",
       "test.json: Thing: Gadget.Target: expected [x, y, z], found [1,\"2\",3]"},
      {"Tint", "[1, 1, 1]",
       "test.json: Thing: Gadget.Tint: expected [r, g, b, a] or \"#RRGGBB\", found [1,1,1]"},
      {"Tint", "\"#GG0000\"",
       "test.json: Thing: Gadget.Tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found "
       "\"#GG0000\""},
      {"Levels", "3", "test.json: Thing: Gadget.Levels: expected list of int, found 3"},
      {"Levels", "[1, \"x\"]", "test.json: Thing: Gadget.Levels[1]: expected int, found \"x\""},
      {"Weights", "[1, 2]", "test.json: Thing: Gadget.Weights: expected 3 entries, found 2"},
      {"Keys", "[{\"Tme\": 1}]",
       "test.json: Thing: Gadget.Keys[0].Tme: unknown field; known: Time"},
      {"Keys", "[[1, 2]]",
       "test.json: Thing: Gadget.Keys[0]: expected an object of Key fields, found [1,2]"},
      {"Power", "\"hevy\"", "test.json: Thing: Gadget.Power: unknown Stats \"hevy\"; known: heavy"},
      {"Power", "3", "test.json: Thing: Gadget.Power: expected Stats name or null, found 3"},
      {"Powers", "[\"light\", \"bounce\"]",
       "test.json: Thing: Gadget.Powers[1]: unknown Stats \"bounce\"; known: heavy, light"},
      {"Spawn", "\"towr\"",
       "test.json: Thing: Gadget.Spawn: unknown template \"towr\"; known: tower"},
      {"Spawn", "\"../tower\"",
       "test.json: Thing: Gadget.Spawn: template name \"../tower\" leaves content/"},
      {"Partner", "3", "test.json: Thing: Gadget.Partner: expected object path or null, found 3"},
      {"Partner", "\"\"",
       "test.json: Thing: Gadget.Partner: empty object path; write null for none"},
      {"Partner", "\"B\"",
       "test.json: Thing: Gadget.Partner: no object \"B\" in this file; known: A"},
      {"Tally", "\"Plain\"",
       "test.json: Thing: Gadget.Tally: object \"Plain\" has no Counter; it has no components"},
      {"Tallies", "[\"A\", \"Loud\", \"Plain\"]",
       "test.json: Thing: Gadget.Tallies[2]: object \"Plain\" has no Counter; it has no "
       "components"},
      {"Anchor", "{\"Target\": \"Nowhere\"}",
       "test.json: Thing: Gadget.Anchor.Target: no object \"Nowhere\" in this file; known: A, "
       "Loud, Plain"},
      {"OnUse", "{}", "test.json: Thing: Gadget.OnUse: expected list of bindings, found {}"},
      {"OnUse", "[{\"target\": \"A\", \"operation\": \"Add\", \"component\": \"Countr\"}]",
       "test.json: Thing: Gadget.OnUse[0]: unknown component type \"Countr\"; known: Counter"},
      {"OnUse", "[{\"target\": \"A\", \"component\": \"Counter\", \"operation\": \"Ad\"}]",
       "test.json: Thing: Gadget.OnUse[0]: Counter has no operation \"Ad\"; known: Add"},
      {"OnUse", "[{\"target\": \"A\", \"component\": \"Counter\", \"operation\": \"Add\"}]",
       "test.json: Thing: Gadget.OnUse[0]: Counter.Add needs an int argument"},
      {"OnUse",
       "[{\"target\": \"A\", \"component\": \"Counter\", \"operation\": \"Reset\", \"argument\": "
       "1}]",
       "test.json: Thing: Gadget.OnUse[0]: Counter.Reset takes no argument, given 1"},
      {"OnUse", "[{\"target\": \"A\", \"operation\": \"Shw\"}]",
       "test.json: Thing: Gadget.OnUse[0]: unknown built-in operation \"Shw\"; known: Show (or "
       "name the \"component\" whose operation it is)"},
      {"OnUse", "[{\"target\": \"A\", \"operation\": \"Show\", \"argument\": true}]",
       "test.json: Thing: Gadget.OnUse[0]: Show takes no argument, given true"},
      {"OnUse", "[{\"target\": \"A\", \"operation\": \"Show\", \"when\": 1}]",
       "test.json: Thing: Gadget.OnUse[0]: unknown key \"when\"; known: argument, component, "
       "operation, target"},
      {"OnUse", "[{\"operation\": \"Show\"}]",
       "test.json: Thing: Gadget.OnUse[0]: a binding needs a \"target\" object path"},
      {"OnUse", "[{\"target\": \"Loud\", \"component\": \"Counter\", \"operation\": \"Reset\"}]",
       "test.json: Thing: Gadget.OnUse[0]: object \"Loud\" has no Counter; it has LoudCounter"},
  };
  for (const FieldCase& c : kCases) {
    // Some fields have several rows, so the trace gives the text as well.
    SCOPED_TRACE(std::string(c.field) + " = " + c.text);
    EXPECT_EQ(Read(c.field, c.text), c.expected);
  }
}

// A reference declared for Counter also takes an object with a LoudCounter. A binding is stricter:
// naming Counter on Loud is refused in the table above.
TEST_F(FieldKindsTest, AComponentReferenceAcceptsADerivedType) {
  EXPECT_EQ(Read("Tally", "\"Loud\""), "null");  // checked; resolved only when built
  // The setter is skipped for the list as a whole, which is why the dump shows no entries rather
  // than two nulls.
  EXPECT_EQ(Read("Tallies", "[\"A\", \"Loud\"]"), "[]");
}

}  // namespace
}  // namespace kelvarra::test
