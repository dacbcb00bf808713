/*
 * Tests the buying, choosing and deployment of skills on a panel built in code. A test writes the
 * stored keys, builds the panel, then steps the world: the first frame reads the keys, sets the
 * buttons and places the first hazard of the chosen skill, and later frames add the rest of its
 * batch. Results are read back from the store, the button string and the scene's root objects.
 * Whatever the start is to see, stored or set on the panel, must be in place before that first
 * step.
 */
#include "game/skills/skills.h"

#include "game/common/keys.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "tests/game/skills/skills_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvarra::test {
namespace {

using game::SkillType;
using platform::Vec3;

class SkillsTest : public testing::Test {
 protected:
  // Builds the panel in the world's scene and runs its first frame (the scene's start).
  SkillPanel& Start() {
    // Building starts nothing, so the keys stored before this call are what the step below reads;
    // one stored afterwards comes too late for the start.
    panel.emplace(world.Scene(), marks);
    world.Step();
    return *panel;
  }
  void Store(const char* key, int value) { world.Prefs().SetInt(key, value); }
  // Gives -1 for a key that was never written, which tells it apart from a stored 0.
  int Key(const char* key) { return world.Prefs().GetInt(key, -1); }

  GameWorld world;
  HazardMarks marks;
  // Optional because it can only be built into a scene, and because a scene load has to replace it
  // with a new one.
  std::optional<SkillPanel> panel;
};

TEST_F(SkillsTest, AnEmptyStoreShowsEveryLockAndChoosesNothing) {
  SkillPanel& p = Start();
  EXPECT_EQ(p.Buttons(), "LLLLLL");
  EXPECT_EQ(p.skills->skillType, SkillType::None);
  EXPECT_TRUE(p.skills->BuyButton->ActiveSelf());
  EXPECT_EQ(p.ui->CrystalText->text, "0");
}

TEST_F(SkillsTest, PurchasesUnlockInTheirOrderAndTheLastHidesTheBuyButton) {
  Store(game::keys::kCrystals, 3500);
  SkillPanel& p = Start();
  // Panel order: mines, spikes, flame, acid, air bombs, saw.
  const struct {
    const char* key;
    // Cumulative, with the letters in panel order and not in buying order: the second purchase,
    // AirBomb, turns the fifth letter to U.
    const char* buttons;
  } purchases[] = {{"Mine", "ULLLLL"},  {"AirBomb", "ULLLUL"}, {"Frame", "ULULUL"},
                   {"Spike", "UUULUL"}, {"Acid", "UUUUUL"},    {"Saw", "UUUUUU"}};
  // 3500 pays for six purchases at 500 and leaves 500, so the seventh attempt below could be
  // afforded and charges nothing only because no skill is left to buy.
  int crystals = 3500;
  for (const auto& purchase : purchases) {
    SCOPED_TRACE(purchase.key);
    EXPECT_EQ(Key(purchase.key), -1);
    EXPECT_TRUE(p.skills->BuyButton->ActiveSelf());
    p.skills->BuyGain();
    crystals -= 500;
    EXPECT_EQ(Key(purchase.key), 1);
    EXPECT_EQ(p.Buttons(), purchase.buttons);
    EXPECT_EQ(Key(game::keys::kCrystals), crystals);
    EXPECT_EQ(p.ui->CrystalText->text, std::to_string(crystals));
  }
  EXPECT_FALSE(p.skills->BuyButton->ActiveSelf());
  EXPECT_EQ(p.skills->skillType, SkillType::None);  // buying never chooses

  // With everything unlocked a purchase finds nothing to buy and charges nothing.
  p.skills->BuyGain();
  EXPECT_EQ(Key(game::keys::kCrystals), 500);
}

TEST_F(SkillsTest, EverySkillUnlockedHidesTheBuyButtonAtStartUp) {
  for (const char* key : {"Mine", "AirBomb", "Frame", "Spike", "Acid", "Saw"})
    Store(key, 1);
  // More than the price of 500, so the unchanged balance below is not due to a lack of crystals.
  Store(game::keys::kCrystals, 900);
  SkillPanel& p = Start();
  EXPECT_EQ(p.Buttons(), "UUUUUU");
  EXPECT_FALSE(p.skills->BuyButton->ActiveSelf());
  p.skills->BuyGain();
  EXPECT_EQ(Key(game::keys::kCrystals), 900);
}

TEST_F(SkillsTest, ThePriceMustBeCoveredInFull) {
  const struct {
    int crystals;
    int left;
    int mine;
  } cases[] = {{499, 499, -1}, {500, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.crystals);
    GameWorld fresh;
    fresh.Prefs().SetInt(game::keys::kCrystals, c.crystals);
    SkillPanel p(fresh.Scene(), marks);
    fresh.Step();
    int announced = 0;
    // Subscribed after the start, so the count holds only what the purchase announces: one for a
    // sale, none for a refusal.
    platform::Subscription counting = p.ui->OnCrystalChange().Subscribe([&] { ++announced; });
    p.skills->BuyGain();
    EXPECT_EQ(fresh.Prefs().GetInt(game::keys::kCrystals, -1), c.left);
    EXPECT_EQ(fresh.Prefs().GetInt("Mine", -1), c.mine);
    EXPECT_EQ(announced, c.mine == 1 ? 1 : 0);
    EXPECT_EQ(p.Buttons(), c.mine == 1 ? "ULLLLL" : "LLLLLL");
  }
}

TEST_F(SkillsTest, AChoiceIsStoredAndLoadedByTheNextScene) {
  // The loader runs for each scene load and rebuilds the panel in the new scene. That is why this
  // test goes through the member each time: a reference kept from before the reset would belong to
  // the replaced panel.
  world.engine.SetSceneLoader([this](platform::Scene& scene) -> std::optional<std::string> {
    panel.emplace(scene, marks);
    return std::nullopt;
  });
  ASSERT_FALSE(world.engine.LoadScene("Kelvarra"));
  world.Step();
  panel->skills->SelectAcid();
  EXPECT_EQ(Key(game::keys::kSelectedSkill), 4);
  EXPECT_EQ(panel->Buttons(), "LLLLLL");  // choosing shows and hides nothing
  panel->ui->SceneReset();
  world.Step();
  world.Step();
  EXPECT_EQ(panel->skills->skillType, SkillType::Acid);
  // A batch places one hazard a frame, so a single pool also shows that the new scene has run just
  // one frame in the two steps.
  EXPECT_EQ(panel->Placed("Acid").size(), 1u);  // the first pool at the level's start
}

TEST_F(SkillsTest, EachSelectButtonStoresItsSkill) {
  SkillPanel& p = Start();
  const struct {
    void (game::Skills::*select)();
    SkillType type;
  } cases[] = {{&game::Skills::SelectMine, SkillType::Mines},
               {&game::Skills::SelectSpike, SkillType::Spikes},
               {&game::Skills::SelectFlame, SkillType::Flame},
               {&game::Skills::SelectAcid, SkillType::Acid},
               {&game::Skills::SelectAirBomb, SkillType::AirBomb},
               {&game::Skills::SelectSaw, SkillType::Saw}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    (p.skills->*c.select)();
    EXPECT_EQ(p.skills->skillType, c.type);
    EXPECT_EQ(Key(game::keys::kSelectedSkill), static_cast<int>(c.type));
  }
}

TEST_F(SkillsTest, AStoredChoiceOutsideTheSkillsLeavesTheDesignersValue) {
  const struct {
    std::optional<int> stored;
    // 7 and -1 lie outside the skills, so Saw stays. A missing key reads as 0, which is a valid
    // choice of None and does replace the designer's value.
    SkillType expected;
  } cases[] = {{7, SkillType::Saw},
               {-1, SkillType::Saw},
               {std::nullopt, SkillType::None},
               {0, SkillType::None},
               {4, SkillType::Acid}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.value_or(-100));
    GameWorld fresh;
    if (c.stored) fresh.Prefs().SetInt(game::keys::kSelectedSkill, *c.stored);
    SkillPanel p(fresh.Scene(), marks);
    p.skills->skillType = SkillType::Saw;  // the designer's choice
    // Capturing begins before the step because the line is logged during the start; it appears in
    // every case, with 0 for a missing key.
    platform::log::Capture log;
    fresh.Step();
    EXPECT_EQ(p.skills->skillType, c.expected);
    EXPECT_TRUE(log.Contains("stored skill " + std::to_string(c.stored.value_or(0))));
  }
}

TEST_F(SkillsTest, AnUnlockValueNoPurchaseWritesLeavesTheButtonsAsDesigned) {
  Store("Frame", 2);
  Store("Acid", 1);
  // Built without Start() so that the buttons can be changed before the first frame. Frame's 2
  // leaves both flame buttons hidden, read as '-', while Acid's 1 shows 'U' and the missing keys
  // show 'L'.
  panel.emplace(world.Scene(), marks);
  panel->skills->SelectFrameButton->SetActive(false);  // flame designed with both hidden
  panel->skills->LockedSelectFrameButton->SetActive(false);
  world.Step();
  EXPECT_EQ(panel->Buttons(), "LL-ULL");
}

TEST_F(SkillsTest, EveryStartOfTheGameDeploysTheChosenSkillAgain) {
  Store(game::keys::kSelectedSkill, static_cast<int>(SkillType::Spikes));
  SkillPanel& p = Start();  // the scene's start: the subscription comes before StartGame
  EXPECT_EQ(p.Placed("Spike").size(), 1u);
  p.ui->StartGame();
  // No step lies between the call and this check: StartGame places the first hazard of the batch
  // before it returns.
  EXPECT_EQ(p.Placed("Spike").size(), 2u);
  world.Step(10);
  EXPECT_EQ(p.Placed("Spike").size(), 2u);  // never replaced
}

TEST_F(SkillsTest, NoSkillChosenPlacesNothing) {
  SkillPanel& p = Start();
  world.Step(100);
  for (const char* name : HazardMarks::kNames)
    EXPECT_TRUE(p.Placed(name).empty()) << name;
  // With no routine left running, nothing is waiting to place a hazard later either.
  EXPECT_EQ(world.Scene().Routines().Count(), 0u);
}

// The frames (1 = the scene's first) in which each hazard of `name` was placed.
std::vector<int> PlacementFrames(GameWorld& world, SkillPanel& p, const std::string& name,
                                 int frames, float dt) {
  std::vector<int> placed;
  for (int frame = 1; frame <= frames; ++frame) {
    world.Step(1, dt);
    // Records the frame once for each new hazard: with 3 known and 5 found, it is pushed twice.
    // This relies on hazards staying in the scene, since the count must never fall.
    for (size_t n = placed.size(); n < p.Placed(name).size(); ++n)
      placed.push_back(frame);
  }
  return placed;
}

TEST_F(SkillsTest, BatchesOfMinesAndBombsComeOnTime) {
  // At 0.25 s a frame, 20 s are 80 frames and 3 s are 12.
  const struct {
    SkillType skill;
    const char* name;
    int frames;
    // The wait follows the last hazard of a batch, not the first: mines resume at 84, 81 frames
    // after 3, and bombs at 15, 12 frames after 3. The other skills place one batch and then
    // nothing up to frame 30.
    std::vector<int> expected;
  } cases[] = {
      {SkillType::Mines, "Mine", 170, {1, 2, 3, 84, 85, 86, 167, 168, 169}},
      {SkillType::AirBomb, "AirBomb", 31, {1, 2, 3, 15, 16, 17, 29, 30, 31}},
      {SkillType::Flame, "FireTrover", 30, {1, 2, 3}},
      {SkillType::Acid, "Acid", 30, {1, 2, 3}},
      {SkillType::Saw, "Saw", 30, {1, 2}},
      {SkillType::Spikes, "Spike", 30, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld fresh;
    fresh.Prefs().SetInt(game::keys::kSelectedSkill, static_cast<int>(c.skill));
    SkillPanel p(fresh.Scene(), marks);
    EXPECT_EQ(PlacementFrames(fresh, p, c.name, c.frames, 0.25f), c.expected);
  }
}

TEST_F(SkillsTest, APauseCompletesTheBatchButHoldsTheWaitBetweenBatches) {
  Store(game::keys::kSelectedSkill, static_cast<int>(SkillType::Mines));
  SkillPanel& p = Start();
  p.ui->Pause();
  // 200 frames are 50 s, longer than two waits between batches, yet only the two mines still due
  // from the first batch appear.
  world.Step(200, 0.25f);
  EXPECT_EQ(p.Placed("Mine").size(), 3u);
  p.ui->Resume();
  // None of the paused time counted: the full 20 s, 80 frames of 0.25 s, pass after Resume, so 79
  // are one short.
  world.Step(79, 0.25f);
  EXPECT_EQ(p.Placed("Mine").size(), 3u);
  world.Step(1, 0.25f);
  EXPECT_EQ(p.Placed("Mine").size(), 4u);
}

// Where one hazard should land. When drawX is false, x is 0 and takes no number from the
// generator; y is a fixed height, and z is drawn between the two bounds.
struct Expected {
  bool drawX;
  float y;
  float zLo;
  float zHi;
};

TEST_F(SkillsTest, HazardsArePlacedInTheirRangesXDrawnBeforeZ) {
  // The area is x -4..3, z 8..30.
  const struct {
    SkillType skill;
    const char* name;
    std::vector<Expected> places;
  } cases[] = {
      {SkillType::Mines, "Mine", {{true, 0, 8, 30}, {true, 0, 8, 30}, {true, 0, 8, 30}}},
      {SkillType::AirBomb, "AirBomb", {{true, 10, 8, 30}, {true, 10, 8, 30}, {true, 10, 8, 30}}},
      {SkillType::Flame, "FireTrover", {{true, 0, 8, 30}, {true, 0, 8, 30}, {true, 0, 8, 30}}},
      {SkillType::Spikes, "Spike", {{false, 0, 18, 30}}},
      {SkillType::Acid, "Acid", {{true, 0, 10, 30}, {true, 0, 12, 30}, {true, 0, 15, 30}}},
      {SkillType::Saw, "Saw", {{true, 0, 8, 11}, {true, 0, 13, 30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld fresh(7);
    fresh.Prefs().SetInt(game::keys::kSelectedSkill, static_cast<int>(c.skill));
    SkillPanel p(fresh.Scene(), marks);
    // Three frames are enough for the largest batch, at one hazard a frame.
    fresh.Step(3);
    // Seeded like the world above, so it repeats the scene's draws and positions can be compared
    // exactly.
    platform::Random random(7);  // nothing else of the scene draws
    const auto placed = p.Placed(c.name);
    ASSERT_EQ(placed.size(), c.places.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      const Expected& e = c.places[i];
      // The calls must match the scene's in number and order. A draw of x for the spikes, or z
      // before x, would shift each value after it.
      const float x = e.drawX ? random.Range(-4.0f, 3.0f) : 0.0f;
      const float z = random.Range(e.zLo, e.zHi);
      EXPECT_EQ(placed[i]->Position(), Vec3(x, e.y, z)) << i;
      EXPECT_GE(placed[i]->Position().z, e.zLo);
      EXPECT_EQ(placed[i]->Rotation(), platform::Quat(1, 0, 0, 0));
      EXPECT_EQ(placed[i]->Parent(), nullptr);
    }
  }
}

TEST_F(SkillsTest, AnAreaTooShallowForTheOffsetsKeepsEveryHazardInside) {
  // z 8..12: the spikes' zmin + 10, the acid's + 7 and both saws' ranges no longer fit.
  const struct {
    SkillType skill;
    const char* name;
    // An empty range falls back to an edge of the area: the spikes would begin at 8 + 10 = 18,
    // beyond 12, and so land at 12, as does the third acid pool at 8 + 7 = 15.
    std::vector<float> z;  // where the range is empty; NaN where a draw is expected
  } cases[] = {
      {SkillType::Spikes, "Spike", {12}},
      {SkillType::Acid, "Acid", {NAN, NAN, 12}},
      {SkillType::Saw, "Saw", {8, NAN}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameWorld fresh;
    fresh.Prefs().SetInt(game::keys::kSelectedSkill, static_cast<int>(c.skill));
    SkillPanel p(fresh.Scene(), marks);
    // Set between building and the first step, because the start already places a hazard.
    p.skills->maxSpawnPos.z = 12.0f;
    fresh.Step(3);
    const auto placed = p.Placed(c.name);
    ASSERT_EQ(placed.size(), c.z.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      const Vec3 at = placed[i]->Position();
      EXPECT_GE(at.z, 8.0f);
      EXPECT_LE(at.z, 12.0f);
      // NaN equals nothing, itself included, so these entries must skip the exact comparison; the
      // bounds above still hold for them.
      if (!std::isnan(c.z[i])) {
        EXPECT_EQ(at.z, c.z[i]) << i;
      }
    }
  }
}

}  // namespace
}  // namespace kelvarra::test
