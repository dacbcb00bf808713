/*
 * Plays the board and the HUD one small step per frame, with Play as the dispatcher. A call feeds
 * one queued touch if there is one, else checks the merge just played, else takes a step of
 * claiming or buying, and only then looks at the towers and plans the next gesture. Gestures are
 * planned whole into touches_ and drained one by one, while pending_ holds the board counts taken
 * beforehand, so the result is judged only after the queue has run empty. Spending is a small
 * state machine in visit_ that is not entered while a gesture is under way. The tallies kept per
 * level go into the report line.
 */
#include "app/headless/merger_bot.h"

#include "app/headless/hud_panels.h"
#include "app/runtime/session_recorder.h"
#include "game/board/player_selection.h"
#include "game/board/tower.h"
#include "game/board/tower_manager.h"
#include "game/common/keys.h"
#include "game/flow/ui.h"
#include "game/meta/task.h"
#include "game/meta/tasks.h"
#include "game/meta/upgrades.h"
#include "game/skills/skills.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/hud_system.h"
#include "platform/ui/hud_widget.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace app {

namespace {

// A tower is touched only once it has grown to its full size (its spawn animation takes a
// second), so that its collider is where it is seen.
constexpr double kGrownSeconds = 1.05;
// Frames between the end of one gesture and the next look at the board.
constexpr int kRestFrames = 3;
// A drag's first move, enough to start the gesture while the finger is still on the tower.
constexpr float kDragStartPixels = 14.0f;
// Moves of a drag between the two towers.
constexpr int kDragMoves = 8;
// Heights on a tower's collider where a touch is tried, as a fraction from its bottom: the top
// first, which the camera sees over the towers in front.
constexpr float kAimFractions[] = {0.85f, 0.65f, 0.45f, 0.25f};

// These names become keys of the report's mergesByGesture object; "?" is reached only by a value
// outside the enum.
const char* GestureName(MergerBot::Gesture gesture) {
  switch (gesture) {
    case MergerBot::Gesture::kTapTap:
      return "tap-tap";
    case MergerBot::Gesture::kDoubleTap:
      return "double-tap";
    case MergerBot::Gesture::kDrag:
      return "drag";
  }
  return "?";
}

platform::Input& InputOf(platform::Engine& engine) {
  return engine.Service<platform::Input>();
}

// PurchaseDue indexes this table by turn and Buy looks a purchase up in it to find the next turn,
// so each kind must stand here exactly once.
constexpr MergerBot::Purchase kPurchaseTurns[] = {
    MergerBot::Purchase::kDamage, MergerBot::Purchase::kAttackSpeed,
    MergerBot::Purchase::kBonusCoins, MergerBot::Purchase::kSkill,
    MergerBot::Purchase::kTowerLevel};

const char* PurchaseName(MergerBot::Purchase purchase) {
  switch (purchase) {
    case MergerBot::Purchase::kDamage:
      return "damage";
    case MergerBot::Purchase::kAttackSpeed:
      return "attackSpeed";
    case MergerBot::Purchase::kBonusCoins:
      return "bonusCoins";
    case MergerBot::Purchase::kSkill:
      return "skill";
    case MergerBot::Purchase::kTowerLevel:
      return "towerLevel";
  }
  return "?";
}

// The shop's operation for an upgrade, with its price key.
struct UpgradeOffer {
  const char* operation;
  const char* priceKey;
  // A pointer to member, so that one table row can name the price field and NextSpendButton can
  // read it from whichever shop it finds.
  int game::Upgrades::*price;  // the shop's price, its default until the shop has started
};

// Callers must deal with kSkill first, as NextSpendButton does: it has no offer here and would
// fall into the default, the damage upgrade.
UpgradeOffer OfferFor(MergerBot::Purchase purchase) {
  switch (purchase) {
    case MergerBot::Purchase::kAttackSpeed:
      return {"UpgradeTowersAttackSpeed", game::keys::kAttackSpeedCost,
              &game::Upgrades::CostUpgradeTowersAttackSpeed};
    case MergerBot::Purchase::kBonusCoins:
      return {"UpgradeBonusCoins", game::keys::kBonusCoinsCost,
              &game::Upgrades::CostUpgradeBonusCoins};
    case MergerBot::Purchase::kTowerLevel:
      return {"UpgradeTowerLevel", game::keys::kTowerLevelCost,
              &game::Upgrades::CostUpgradeTowerLevel};
    default:
      return {"UpgradeTowersDamage", game::keys::kDamageCost,
              &game::Upgrades::CostUpgradeTowersDamage};
  }
}

// The skills in the order they are bought, with their unlock keys and select buttons.
struct SkillCard {
  const char* key;
  platform::Ref<platform::SceneObject> game::Skills::*select;
};
// The order carries meaning: PurchaseDue takes the last key, kSaw, as the sign that all skills are
// bought, and Buy selects the last unlocked entry.
constexpr SkillCard kSkillsInBuyingOrder[] = {
    {game::keys::kMine, &game::Skills::SelectMineButton},
    {game::keys::kAirBomb, &game::Skills::SelectAirBombButton},
    {game::keys::kFrame, &game::Skills::SelectFrameButton},
    {game::keys::kSpike, &game::Skills::SelectSpikeButton},
    {game::keys::kAcid, &game::Skills::SelectAcidButton},
    {game::keys::kSaw, &game::Skills::SelectSawButton},
};

// The claim button inside a task's claim control.
platform::SceneObject* ButtonUnderClaim(platform::SceneObject& claim) {
  if (platform::Button* button = claim.GetInChildren<platform::Button>()) return &button->Object();
  return nullptr;
}

}  // namespace

// Resets what belongs to one level. gestureTurn_ and purchaseTurn_ are left alone, so both
// rotations carry on from where the previous level stopped.
void MergerBot::BeginLevel() {
  visit_.reset();
  claims_ = 0;
  purchases_.clear();
  touches_.clear();
  pending_.reset();
  firstSeen_.clear();
  merges_.clear();
  mergesByGesture_.clear();
}

// Drops the work in progress but keeps the tallies, which AddToReport still reads. A merge whose
// check had not run yet is not counted.
void MergerBot::AfterEnd() {
  visit_.reset();
  // A gesture cut short by the level's end lets go of the screen.
  touches_.clear();
  pending_.reset();
  if (held_) {
    InputOf(engine_).ReleasePrimary(*held_);
    held_.reset();
  }
}

void MergerBot::Play(game::UI& ui) {
  if (FeedNextTouch()) return;
  if (pending_) {
    CheckMerge();
    return;
  }
  // Reached only with no touch queued and no merge waiting for its check, so a panel is never
  // opened in the middle of a gesture.
  if (Spend()) return;

  platform::Scene& scene = engine_.ActiveScene();
  const game::TowerManager* manager = scene.Find<game::TowerManager>();
  if (!manager) return;
  const double now = engine_.GetClock().Time();
  std::map<int, std::vector<const game::Tower*>> ready;  // by level, in register order
  for (const auto& entry : manager->Towers) {
    const game::Tower* tower = entry.Get();
    if (!tower || tower->Object().Destroying()) continue;
    // try_emplace leaves an existing entry as it is, so the time of the first sighting stays. A
    // tower first seen at 10.0 becomes ready at 11.05 on the game clock.
    const double seen = firstSeen_.try_emplace(tower->Index, now).first->second;
    // A tower without NextTower has nothing to merge into and is left out.
    if (now - seen >= kGrownSeconds && tower->NextTower) ready[tower->TowerLevel].push_back(tower);
  }

  // Buying comes after the loop above, so that new towers get their first-seen time even on a call
  // that ends here.
  if (BuyIfAffordable(ui)) return;

  // A selection left by the player's earlier touches is finished first: by a tap on a partner,
  // or, without one, by a second tap on the selected tower, which clears it.
  const game::PlayerSelection* selection = scene.Find<game::PlayerSelection>();
  if (const game::Tower* selected = selection ? selection->Tower1.Get() : nullptr) {
    std::optional<platform::Vec2> partner;
    for (const game::Tower* tower : ready[selected->TowerLevel]) {
      if (selected->CanMergeWith(*tower) && (partner = ScreenPointOf(*tower))) break;
    }
    if (partner) {
      // Counted as a tap-tap although the first tap was played earlier; the counts are taken now,
      // before the second tap can change the board.
      pending_ = PendingFor(Gesture::kTapTap, *manager, *selected);
      Tap(*partner);
    } else if (const auto self = ScreenPointOf(*selected)) {
      Tap(*self);
    }
    // No new gesture starts while a tower is selected, even when neither tap could be aimed,
    // because its first tap would act on the old selection.
    return;
  }

  // The map runs from the lowest level up, so the lowest level with two visible, mergeable towers
  // is played first.
  for (const auto& [level, towers] : ready) {
    std::vector<std::pair<const game::Tower*, platform::Vec2>> seen;
    for (const game::Tower* tower : towers) {
      // Candidates are compared with the first visible tower only, since the gesture joins just
      // these two.
      if (!seen.empty() && !seen[0].first->CanMergeWith(*tower)) continue;
      if (const auto point = ScreenPointOf(*tower)) seen.emplace_back(tower, *point);
      if (seen.size() == 2) break;
    }
    if (seen.size() < 2) continue;
    // The turn advances only when a pair was found. Turns 0, 1, 2, 3 give tap-tap, double-tap,
    // drag, tap-tap; the cast relies on the enum having three values counted from 0.
    const Gesture gesture = static_cast<Gesture>(gestureTurn_++ % 3);
    pending_ = PendingFor(gesture, *manager, *seen[0].first);
    PlanGesture(gesture, seen[0].second, seen[1].second);
    // The first touch goes out in this same frame, while the points just computed still match the
    // board.
    FeedNextTouch();
    return;
  }
}

// Tries the aim heights in order and returns the first that passes three tests: on the screen, not
// blocked by the HUD, and hit first by the touch ray. Both a missing camera and a missing collider
// count as not visible.
std::optional<platform::Vec2> MergerBot::ScreenPointOf(const game::Tower& tower) const {
  platform::Scene& scene = engine_.ActiveScene();
  const auto* settings = scene.FindSystem<platform::RenderSettings>();
  const platform::Camera* camera = settings ? settings->MainCamera() : nullptr;
  const platform::BoxCollider* box = tower.Object().Get<platform::BoxCollider>();
  if (!camera || !box) return std::nullopt;
  const platform::Input& input = InputOf(engine_);
  const platform::Vec2 screen = input.ScreenSize();
  const auto* hud = scene.FindSystem<platform::HudSystem>();
  const auto& physics = scene.System<platform::PhysicsWorld>();
  for (const float fraction : kAimFractions) {
    // The fraction counts from the bottom of the box but the offset from its centre, hence the
    // minus 0.5. For a height of 2, 0.85 gives 0.7 above the centre and 0.25 gives 0.5 below it.
    const platform::Vec3 local =
        box->centre + platform::Vec3(0.0f, box->size.y * (fraction - 0.5f), 0.0f);
    const platform::Vec3 pixel =
        camera->WorldToScreenPoint(tower.Object().TransformPoint(local), screen);
    const platform::Vec2 point{pixel.x, pixel.y};
    if (pixel.z <= 0.0f || point.x < 0.0f || point.y < 0.0f || point.x >= screen.x ||
        point.y >= screen.y) {
      continue;
    }
    if (const platform::HudWidget* over = hud ? hud->HitTest(point) : nullptr;
        over && !over->LetsTouchReachBoard()) {
      continue;
    }
    // Casts with the same pass-through setting as the player's selection, so the first hit is what
    // a real touch would meet. If another tower stands in front, the next height is tried.
    const auto hit = physics.Raycast(camera->ScreenPointToRay(point, screen),
                                     std::numeric_limits<float>::infinity(),
                                     game::PlayerSelection::kTouchRayPassesThrough);
    if (hit && hit->object == &tower.Object()) return point;
  }
  return std::nullopt;
}

// Only queues the two touches; they reach the input over two later calls of FeedNextTouch.
void MergerBot::Tap(platform::Vec2 at) {
  touches_.push_back({Touch::Kind::kPress, at});
  touches_.push_back({Touch::Kind::kRelease, at});
}

void MergerBot::PlanGesture(Gesture gesture, platform::Vec2 a, platform::Vec2 b) {
  switch (gesture) {
    case Gesture::kTapTap:
      Tap(a);
      Tap(b);
      break;
    // Both taps land on the first tower, so the partner's point is not used; the partner still had
    // to be visible for the gesture to be chosen.
    case Gesture::kDoubleTap:
      Tap(a);
      Tap(a);
      break;
    case Gesture::kDrag: {
      touches_.push_back({Touch::Kind::kPress, a});
      // Normalizing a zero vector would give NaN coordinates, so two towers at the same pixel get
      // a fixed direction instead.
      const platform::Vec2 toward =
          glm::length(b - a) > 0.0f ? glm::normalize(b - a) : platform::Vec2(1.0f, 0.0f);
      // From (100, 100) to (300, 100) the drag starts at (114, 100) and then advances 23.25 pixels
      // per move, reaching x = 300 at i = 8.
      const platform::Vec2 start = a + toward * kDragStartPixels;
      for (int i = 0; i <= kDragMoves; ++i) {
        const float t = static_cast<float>(i) / kDragMoves;
        touches_.push_back({Touch::Kind::kMove, start + (b - start) * t});
      }
      // One frame over the partner, so the drag sees it before the release.
      touches_.push_back({Touch::Kind::kMove, b});
      touches_.push_back({Touch::Kind::kRelease, b});
      break;
    }
  }
}

// A wait counts as fed too: returning true makes Play stop there, which leaves the board a frame
// to itself.
bool MergerBot::FeedNextTouch() {
  if (touches_.empty()) return false;
  // Copied, because pop_front destroys the element at the front.
  const Touch touch = touches_.front();
  touches_.pop_front();
  platform::Input& input = InputOf(engine_);
  switch (touch.kind) {
    case Touch::Kind::kPress:
      input.PressPrimary(touch.at);
      // held_ follows the finger so that AfterEnd can release it at its last position.
      held_ = touch.at;
      break;
    case Touch::Kind::kMove:
      input.MovePrimary(touch.at);
      held_ = touch.at;
      break;
    case Touch::Kind::kRelease:
      input.ReleasePrimary(touch.at);
      held_.reset();
      // The board settles in the frame that takes the release; the merge is checked after it.
      for (int i = 0; i < kRestFrames && touches_.empty(); ++i)
        touches_.push_back({Touch::Kind::kWait});
      break;
    case Touch::Kind::kWait:
      break;
  }
  return true;
}

// Must run before the first touch of the gesture, since CheckMerge compares the board with these
// counts.
MergerBot::PendingMerge MergerBot::PendingFor(Gesture gesture, const game::TowerManager& manager,
                                              const game::Tower& tower) const {
  const int nextLevel = manager.LevelMadeBy(tower.NextTower);
  return {gesture, tower.TowerLevel, nextLevel, CountOnBoard(tower.TowerLevel),
          CountOnBoard(nextLevel)};
}

void MergerBot::CheckMerge() {
  const PendingMerge merge = *pending_;
  // Cleared whatever the outcome, so a gesture that failed is simply not counted and Play goes on
  // to plan another.
  pending_.reset();
  // A merge takes two towers of one level and adds one of the next. With 4 of level 2 and 1 of
  // level 3 before, it counts only if there are now 2 and 2.
  if (CountOnBoard(merge.level) == merge.countBefore - 2 &&
      CountOnBoard(merge.nextLevel) == merge.nextCountBefore + 1) {
    ++merges_[merge.level];
    ++mergesByGesture_[merge.gesture];
  }
}

int MergerBot::CountOnBoard(int level) const {
  int count = 0;
  for (const game::Tower* tower : engine_.ActiveScene().FindAll<game::Tower>()) {
    // Towers being destroyed are skipped, or the two just merged could still be counted.
    if (tower->TowerLevel == level && !tower->Object().Destroying()) ++count;
  }
  return count;
}

// Each call takes one step of a visit: open, use, then close. True keeps Play off the board for
// this frame.
bool MergerBot::Spend() {
  if (visit_) {
    if (!visit_->used) {
      // Marked before the panel is used, so its buttons are tried once per visit even if nothing
      // could be pressed.
      visit_->used = true;
      UseOpenPanel();
    } else {
      if (visit_->panel) {
        if (platform::SceneObject* closer = CloserOf(engine_, *visit_->panel)) {
          PressButtonRecorded(engine_, *closer);
        }
      }
      // The visit ends even when no closer was found, so it cannot hold up play.
      visit_.reset();
    }
    return true;
  }
  platform::SceneObject* button = NextSpendButton();
  if (!button) return false;
  // Null when no panel has to be opened; the visit then starts without a press, and the button is
  // pressed on the next call.
  platform::SceneObject* panel = ClosedPanelOf(*button);
  if (panel) {
    platform::SceneObject* opener = OpenerOf(engine_, *panel);
    // A button no shown button leads to is out of reach, as for a player.
    if (!opener || !PressButtonRecorded(engine_, *opener)) return false;
  }
  visit_ = Visit{panel, false};
  return true;
}

// Asked twice per visit: by Spend to decide where to go, and by UseOpenPanel to find what to press
// once the panel is open.
platform::SceneObject* MergerBot::NextSpendButton() {
  game::UI* ui = game::UI::instance.Get();
  if (ui && ui->tasks) {
    for (const auto& task : ui->tasks->tasks) {
      if (task && task->ClaimShown() && task->ClaimReward) {
        if (platform::SceneObject* claim = ButtonUnderClaim(*task->ClaimReward)) return claim;
      }
    }
  }
  const auto& prefs = engine_.Service<platform::PrefsStore>();
  const int crystals = prefs.GetInt(game::keys::kCrystals, 0);
  platform::Scene& scene = engine_.ActiveScene();
  const Purchase due = PurchaseDue();
  if (due == Purchase::kSkill) {
    const game::Skills* skills = scene.Find<game::Skills>();
    // Too few crystals end the search instead of moving on to a cheaper purchase; that is how the
    // bot saves for the one whose turn it is.
    if (!skills || !skills->BuyButton || crystals < skills->BuyPrice) return nullptr;
    return skills->BuyButton.Get();
  }
  const game::Upgrades* shop = nullptr;
  for (const game::Upgrades* upgrades : scene.FindAll<game::Upgrades>(true))
    shop = upgrades;
  if (!shop) return nullptr;
  const UpgradeOffer offer = OfferFor(due);
  // The stored price wins, and the shop's own field serves until one is stored. At a price of 120,
  // 119 crystals buy nothing and 120 are enough.
  if (crystals < prefs.GetInt(offer.priceKey, shop->*offer.price)) return nullptr;
  return ButtonBoundTo(engine_, "Upgrades", offer.operation);
}

MergerBot::Purchase MergerBot::PurchaseDue() const {
  const auto& prefs = engine_.Service<platform::PrefsStore>();
  const bool allSkills = prefs.GetInt(game::keys::kSaw, 0) == 1;
  // Ends by the second step, because only kSkill is ever passed over and it stands in the table
  // once. With all skills bought, turn 3 yields kTowerLevel; turn 5 wraps round to kDamage.
  for (int i = 0;; ++i) {
    const Purchase purchase =
        kPurchaseTurns[(purchaseTurn_ + i) % static_cast<int>(std::size(kPurchaseTurns))];
    if (purchase != Purchase::kSkill || !allSkills) return purchase;
  }
}

void MergerBot::UseOpenPanel() {
  game::UI* ui = game::UI::instance.Get();
  bool claimed = false;
  if (ui && ui->tasks) {
    for (const auto& task : ui->tasks->tasks) {
      if (!task || !task->ClaimShown() || !task->ClaimReward) continue;
      platform::SceneObject* claim = ButtonUnderClaim(*task->ClaimReward);
      // A claim shown by its task may still sit in a panel that is closed, so the button itself
      // must be active.
      if (claim && claim->ActiveInHierarchy() && PressButtonRecorded(engine_, *claim)) {
        ++claims_;
        claimed = true;
      }
    }
  }
  // A visit that claimed something buys nothing; the purchase waits for a later visit.
  if (claimed) return;
  if (platform::SceneObject* button = NextSpendButton(); button && button->ActiveInHierarchy()) {
    Buy(*button);
  }
}

void MergerBot::Buy(platform::SceneObject& button) {
  const auto& prefs = engine_.Service<platform::PrefsStore>();
  const int before = prefs.GetInt(game::keys::kCrystals, 0);
  // Read before the press: buying the last skill makes PurchaseDue skip skills, and the purchase
  // would then be booked under the wrong kind. The next turn follows from this kind's place in the
  // table, so a skipped skill turn is passed as well.
  const Purchase due = PurchaseDue();
  PressButtonRecorded(engine_, button);
  // The turn moves on whether or not the shop took the crystals, so a refusal cannot stall it.
  purchaseTurn_ =
      static_cast<int>(std::find(std::begin(kPurchaseTurns), std::end(kPurchaseTurns), due) -
                       std::begin(kPurchaseTurns)) +
      1;
  // Only a drop in crystals proves the purchase; a press that cost nothing is not counted.
  if (prefs.GetInt(game::keys::kCrystals, 0) >= before) return;
  ++purchases_[due];
  if (due != Purchase::kSkill) return;
  // The skill just unlocked is chosen: the last unlocked one in the buying order.
  const game::Skills* skills = engine_.ActiveScene().Find<game::Skills>();
  platform::SceneObject* newest = nullptr;
  for (const SkillCard& card : kSkillsInBuyingOrder) {
    if (skills && prefs.GetInt(card.key, 0) == 1) newest = (skills->*card.select).Get();
  }
  if (newest && newest->ActiveInHierarchy()) PressButtonRecorded(engine_, *newest);
}

void MergerBot::AddToReport(platform::Json& line) const {
  int total = 0;
  platform::Json byLevel = platform::Json::object();
  for (const auto& [level, count] : merges_) {
    byLevel[std::to_string(level)] = count;
    total += count;
  }
  line["merges"] = total;
  line["mergesByLevel"] = std::move(byLevel);
  platform::Json byGesture = platform::Json::object();
  for (const auto& [gesture, count] : mergesByGesture_)
    byGesture[GestureName(gesture)] = count;
  line["mergesByGesture"] = std::move(byGesture);
  // Stays 0 when the board holds no tower.
  int highest = 0;
  for (const game::Tower* tower : engine_.ActiveScene().FindAll<game::Tower>())
    highest = std::max(highest, tower->TowerLevel);
  line["highestTower"] = highest;
  line["claims"] = claims_;
  platform::Json bought = platform::Json::object();
  // Lists every kind, with 0 for those not bought, whereas the merge objects hold only levels and
  // gestures that occurred.
  for (const Purchase purchase : kPurchaseTurns)
    bought[PurchaseName(purchase)] = purchases_.count(purchase) ? purchases_.at(purchase) : 0;
  line["purchases"] = std::move(bought);
  // The values below come from the store, not from this level's tallies, so they include what
  // earlier levels unlocked.
  const auto& prefs = engine_.Service<platform::PrefsStore>();
  int unlocked = 0;
  for (const SkillCard& card : kSkillsInBuyingOrder)
    unlocked += prefs.GetInt(card.key, 0) == 1;
  line["skillsUnlocked"] = unlocked;
  line["selectedSkill"] = prefs.GetInt(game::keys::kSelectedSkill, 0);
  line["TowerLevel"] = prefs.GetInt(game::keys::kTowerLevel, 1);
}

}  // namespace app
