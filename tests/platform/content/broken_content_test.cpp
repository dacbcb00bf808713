/*
 * Loads content folders that each hold a mistake and compares the library's load error with an
 * exact text. One loop builds a new ContentLibrary for each row of the table, so no state passes
 * between cases. The second test writes its scene, 100000 brackets long, into a temporary folder
 * at run time. Both tests rely on the constructor doing the loading: the error is read straight
 * afterwards, with no separate load call.
 */
#include "platform/content/content_library.h"
#include "tests/platform/content/test_types.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kelvarra::test {
namespace {

// Each folder of tests/fixtures/content/broken/ is a content folder with one problem; loading
// it must stop with exactly this message.
struct BrokenCase {
  // Relative to the folder of broken fixtures; it also labels the row in a failure report.
  const char* folder;
  // Compared as a whole, so the punctuation, the object path and the names after "known" all
  // count. File paths in it start with content/ whatever the loaded folder is called.
  const char* message;
};

// Rows may share a text: checked_field and checked_field_left_out expect the same message from
// different folders. List positions count from zero, so Gadget.Moods[1] is the second entry. A new
// row needs a folder of the same name, or the directory check below ends the test.
const BrokenCase kCases[] = {
    {"malformed_json",
     "content/scenes/Level.json: malformed JSON at line 3, column 18: syntax error while parsing "
     "object key - unexpected '}'; expected string literal"},
    {"malformed_asset_table",
     "content/assets/stats.json: malformed JSON at line 1, column 41: syntax error while parsing "
     "object - unexpected string literal; expected '}'"},
    {"unknown_component_type",
     "content/scenes/Level.json: Board/Platform3: unknown component type \"Countr\"; known: "
     "Counter"},
    {"unknown_field",
     "content/scenes/Level.json: Board/Platform3: Counter.Vaule: unknown field; known: Value"},
    {"wrong_value_kind",
     "content/scenes/Level.json: Board/Platform3: Counter.Value: expected int, found \"three\""},
    {"wrong_transform_kind",
     "content/scenes/Level.json: Board: position: expected [x, y, z], found [1,2]"},
    {"enum_out_of_range",
     "content/scenes/Level.json: Gizmo: Gadget.Temper: Mood 1 is out of range; known: Calm (0), "
     "Angry (2)"},
    {"unknown_enum_name",
     "content/scenes/Level.json: Gizmo: Gadget.Moods[1]: unknown Mood \"Angy\"; known: Angry"},
    {"dangling_reference",
     "content/scenes/Level.json: Controller: Gadget.Partner: no object \"Board/Platfrom3\" in "
     "this file; known: Board/Platform3"},
    {"dangling_binding",
     "content/scenes/Level.json: Button: Gadget.OnUse[1]: no object \"Paus\" in this file; "
     "known: Pause"},
    {"reference_without_component",
     "content/scenes/Level.json: Controller: Gadget.Tally: object \"Board\" has no Counter; it "
     "has no components"},
    {"ambiguous_reference",
     "content/scenes/Level.json: Controller: Gadget.Group[0]: \"Coins/Coin\" names 2 objects; "
     "give them distinct names"},
    {"reference_in_asset",
     "content/assets/links.json: bad: Link.Target: objects can be referred to only in scenes and "
     "templates"},
    {"asset_record_field",
     "content/assets/curves.json: bounce: Curve.Keys[0].Time: expected float, found \"late\""},
    {"unknown_template",
     "content/scenes/Level.json: Board/Tower1: unknown template \"towr\"; known: tower"},
    {"unknown_asset",
     "content/templates/tower_3.json: Tower3/Top/Gun: Gadget.Motion: unknown Curve "
     "\"recoil_fast\"; known: recoil, recoil_short"},
    {"unknown_asset_type", "content/assets/curves.json: unknown asset type \"Curv\"; known: Curve"},
    {"duplicate_asset",
     "content/assets/b.json: light: Stats \"light\" is already defined in content/assets/a.json"},
    {"asset_field", "content/assets/stats.json: light: Stats.Levels[1]: expected int, found 2.5"},
    {"template_cycle", "content/templates/b.json: B/A: template cycle: a -> b -> a"},
    {"template_instances_itself", "content/templates/a.json: A/Again: template cycle: a -> a"},
    {"template_leaves_content",
     "content/scenes/Level.json: Hidden/children[0]: template name \"../secret\" leaves "
     "content/"},
    {"template_absolute_path",
     "content/scenes/Level.json: Hidden: Gadget.Spawn: template name \"/etc/passwd\" leaves "
     "content/"},
    {"error_inside_nested_template",
     "content/templates/inner.json: Inner: Counter.Value: expected int, found 1.5"},
    {"override_missing_object",
     "content/scenes/Level.json: Board/Tower1: overrides: no object \"Top/Gnu\" in template "
     "tower; known: Top/Gun"},
    {"override_missing_component",
     "content/scenes/Level.json: Board/Tower1/Top: this object of template tower has no Gadget; "
     "it has Counter"},
    {"override_field",
     "content/scenes/Level.json: Board/Tower1/Top: Counter.Value: expected int, found true"},
    {"unknown_object_key",
     "content/scenes/Level.json: A: unknown key \"positon\"; known: position"},
    {"object_without_name", "content/scenes/Level.json: A/children[1]: an object needs a \"name\""},
    {"scene_name_mismatch",
     "content/scenes/Level.json: \"name\" \"Levle\" differs from the file's name \"Level\""},
    {"render_fog",
     "content/scenes/Level.json: render.fog: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", "
     "found \"#33669\""},
    {"checked_field",
     "content/scenes/Level.json: Squad: Roster.Members: needs at least one member"},
    {"checked_field_left_out",
     "content/scenes/Level.json: Squad: Roster.Members: needs at least one member"},
    {"checked_override",
     "content/scenes/Level.json: Emptied: Roster.Members: needs at least one member"},
    {"checked_asset_recipe",
     "content/assets/tones.json: silent: ToneRecipe.Length: expected 1 or more, found 0"},
    {"binding_argument",
     "content/scenes/Level.json: Button: Gadget.OnUse[0].argument: expected an int argument, "
     "found \"two\""},
};

TEST(BrokenContent, EachProblemStopsLoadingWithItsMessage) {
  // The macro must expand to a string literal, because it is joined to the path at compile time.
  const std::filesystem::path root = KELVARRA_SOURCE_DIR "/tests/fixtures/content/broken";
  for (const BrokenCase& c : kCases) {
    SCOPED_TRACE(c.folder);
    // An absent folder would produce a load error too, so it is told apart here. The assertion is
    // fatal and leaves the test, so the rows after it do not run.
    ASSERT_TRUE(std::filesystem::is_directory(root / c.folder));
    const platform::ContentLibrary library(root / c.folder, TestTypes());
    // A folder that loads has no error, which differs from any text, so a fixture that has become
    // valid fails here too. The expectation is not fatal, and the loop goes on to the next row.
    EXPECT_EQ(library.LoadError(), c.message);
  }
}

// Writing the message must not walk the whole value: a nesting this deep overflows the stack.
TEST(BrokenContent, NestingTooDeepStopsLoadingWithItsMessage) {
  const TempDir root;
  std::filesystem::create_directories(root / "scenes");
  // The stream is a temporary that closes at the end of this statement, so the text is written out
  // before the library reads it. The brackets balance, which leaves the JSON well formed apart
  // from its depth.
  std::ofstream(root / "scenes/Level.json", std::ios::binary)
      << std::string(50000, '[') << std::string(50000, ']');
  const platform::ContentLibrary library(root.Path(), TestTypes());
  EXPECT_EQ(library.LoadError(),
            "content/scenes/Level.json: malformed JSON at line 1, column 257: arrays and objects "
            "nested deeper than 256");
}

}  // namespace
}  // namespace kelvarra::test
