/*
 * Connects the skill panel, the stored progress and the hazards on the field. Unlocks and the
 * chosen skill are read from and written to the same store, and the buttons are refreshed from it.
 * When the start-game event arrives, the choice held at that moment picks one spawning routine,
 * which places hazards through Place or PlaceAt. Mines and air bombs repeat in a loop, while the
 * other routines end after one set.
 */
#include "game/skills/skills.h"

#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "game/common/progress.h"
#include "game/common/wallet.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

using Button = platform::Ref<platform::SceneObject> Skills::*;

// One panel row. The buttons are pointers to members, so one constant table serves any Skills
// instance through this->*.
struct SkillButtons {
  const char* key;  // the unlock key: 1 unlocked, absent or 0 locked
  Button select;
  Button locked;
};

// In the order the panel's buttons are refreshed: mines, spikes, flame, acid, air bombs, saw.
constexpr std::array<SkillButtons, 6> kPanelOrder{{
    {keys::kMine, &Skills::SelectMineButton, &Skills::LockedSelectMineButton},
    {keys::kSpike, &Skills::SelectSpikeButton, &Skills::LockedSelectSpikeButton},
    {keys::kFrame, &Skills::SelectFrameButton, &Skills::LockedSelectFrameButton},
    {keys::kAcid, &Skills::SelectAcidButton, &Skills::LockedSelectAcidButton},
    {keys::kAirBomb, &Skills::SelectAirBombButton, &Skills::LockedSelectAirBombButton},
    {keys::kSaw, &Skills::SelectSawButton, &Skills::LockedSelectSawButton},
}};

// Skills are unlocked in this order, one per purchase.
constexpr std::array<const char*, 6> kPurchaseOrder{keys::kMine,  keys::kAirBomb, keys::kFrame,
                                                    keys::kSpike, keys::kAcid,    keys::kSaw};

// A reference that tests false is skipped, so a button may be left unset.
void SetShown(const platform::Ref<platform::SceneObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// The unlock key of the first locked skill in the purchase order; nullptr when none is left.
const char* NextLocked(const platform::PrefsStore& progress) {
  // An absent key reads as 0, hence locked. With mines at 1 and air bombs absent, the air bomb key
  // is returned whatever the later keys hold.
  for (const char* key : kPurchaseOrder) {
    if (progress.GetInt(key, 0) == 0) return key;
  }
  return nullptr;
}

}  // namespace

// The stored choice is loaded before the listener is added, so a start-game event cannot reach
// SpawnGain with the choice still unread.
void Skills::OnStart() {
  Wallet::Crystals(*this).Show();
  UpdateGainsAccess();
  LoadSkillSelection();
  // Nothing is left to buy: the button would take crystals for nothing.
  if (!NextLocked(Progress(*this))) SetShown(BuyButton, false);
  // Never ended by hand: the controller and the game controller go with the same scene.
  Listen(LevelEvents::Of(*this).OnStartGame(), [this] { OnStartGame(); });
}

void Skills::UpdateGainsAccess() {
  const platform::PrefsStore& progress = Progress(*this);
  for (const SkillButtons& skill : kPanelOrder) {
    const int unlocked = progress.GetInt(skill.key, 0);
    if (unlocked != 0 && unlocked != 1) continue;  // a value no purchase writes
    SetShown(this->*skill.select, unlocked == 1);
    SetShown(this->*skill.locked, unlocked == 0);
  }
}

// A stored 4 gives Acid. A value outside 0 to 6, such as 7, matches neither branch and leaves
// skillType as it was.
void Skills::LoadSkillSelection() {
  const int selected = Progress(*this).GetInt(keys::kSelectedSkill, 0);
  platform::log::Info("{}: stored skill {}", Object().Path(), selected);
  if (selected == 0) {
    skillType = SkillType::None;
    platform::log::Info("{}: no skill chosen ({})", Object().Path(), selected);
  } else if (selected >= 1 && selected <= 6) {
    skillType = static_cast<SkillType>(selected);
  }
}

void Skills::UpdateSkillSelection() {
  // The enum's number is what gets stored, so renumbering SkillType would change the meaning of
  // choices already saved.
  Progress(*this).SetInt(keys::kSelectedSkill, static_cast<int32_t>(skillType));
}

// Field and store change together. Routines already running are unaffected, because SpawnGain
// reads the type only when it starts one.
void Skills::Select(SkillType type) {
  skillType = type;
  UpdateSkillSelection();
}

void Skills::SelectMine() {
  Select(SkillType::Mines);
}
void Skills::SelectSpike() {
  Select(SkillType::Spikes);
}
void Skills::SelectFlame() {
  Select(SkillType::Flame);
}
void Skills::SelectAcid() {
  Select(SkillType::Acid);
}
void Skills::SelectAirBomb() {
  Select(SkillType::AirBomb);
}
void Skills::SelectSaw() {
  Select(SkillType::Saw);
}

// More than a query: on success the crystals are already spent, so call it only when the purchase
// will be completed.
bool Skills::CanBuygain(int value) {
  return Wallet::Crystals(*this).TrySpend(value);
}

void Skills::BuyGain() {
  platform::PrefsStore& progress = Progress(*this);
  // Looked for before the price is taken: with every skill unlocked a purchase charges nothing.
  const char* next = NextLocked(progress);
  if (!next || !CanBuygain(BuyPrice)) return;
  // Written before the refresh, because UpdateGainsAccess and the second NextLocked both read the
  // store. Buying the saw, last in the order, leaves nothing locked and hides the buy button.
  progress.SetInt(next, 1);
  UpdateGainsAccess();
  if (!NextLocked(progress)) SetShown(BuyButton, false);
}

void Skills::OnStartGame() {
  SpawnGain();
}

void Skills::SpawnGain() {
  switch (skillType) {
    case SkillType::Mines:
      StartRoutine(SpawnMines());
      break;
    case SkillType::Spikes:
      StartRoutine(SpawnSpikes());
      break;
    case SkillType::Flame:
      StartRoutine(SpawnFlames());
      break;
    case SkillType::Acid:
      StartRoutine(SpawnAcid());
      break;
    case SkillType::AirBomb:
      StartRoutine(SpawnAirBomb());
      break;
    case SkillType::Saw:
      StartRoutine(SpawnSaw());
      break;
    case SkillType::None:
      break;
  }
}

// Mines are placed on three successive frames. A frame is also waited after the third, so the 20 s
// pause begins on the fourth.
platform::Routine Skills::SpawnMines() {
  for (;;) {
    int count = 0;
    do {
      Place(Mine, 0.0f, minSpawnPos.z, maxSpawnPos.z);
      co_await platform::NextFrame();
      ++count;
    } while (count < 3);
    co_await platform::WaitSeconds(20.0f);
  }
}

// Bombs start at height 10, three on successive frames, and the 3 s pause begins right after the
// third.
platform::Routine Skills::SpawnAirBomb() {
  for (;;) {
    Place(AirBomb, 10.0f, minSpawnPos.z, maxSpawnPos.z);
    co_await platform::NextFrame();
    Place(AirBomb, 10.0f, minSpawnPos.z, maxSpawnPos.z);
    co_await platform::NextFrame();
    Place(AirBomb, 10.0f, minSpawnPos.z, maxSpawnPos.z);
    co_await platform::WaitSeconds(3.0f);
  }
}

platform::Routine Skills::SpawnFlames() {
  Place(FireTrover, 0.0f, minSpawnPos.z, maxSpawnPos.z);
  co_await platform::NextFrame();
  Place(FireTrover, 0.0f, minSpawnPos.z, maxSpawnPos.z);
  co_await platform::NextFrame();
  Place(FireTrover, 0.0f, minSpawnPos.z, maxSpawnPos.z);
}

// The row stays 10 units clear of the low z edge if the area is deep enough: z from 0 to 30 draws
// from 10 to 30, but 0 to 6 leaves an empty range and Draw gives 6.
platform::Routine Skills::SpawnSpikes() {
  // Across the lane: the row always stands at x = 0, and no x is drawn.
  PlaceAt(Spike,
          {0.0f, 0.0f, Draw(minSpawnPos.z + 10.0f, maxSpawnPos.z, minSpawnPos.z, maxSpawnPos.z)});
  // Nothing is awaited here, so this statement is what makes the function a coroutine.
  co_return;
}

// The low z limit rises with each placement, yet the ranges overlap: for z from 0 to 20 they are 2
// to 20, 4 to 20 and 7 to 20.
platform::Routine Skills::SpawnAcid() {
  Place(Acid, 0.0f, minSpawnPos.z + 2.0f, maxSpawnPos.z);
  co_await platform::NextFrame();
  Place(Acid, 0.0f, minSpawnPos.z + 4.0f, maxSpawnPos.z);
  co_await platform::NextFrame();
  Place(Acid, 0.0f, minSpawnPos.z + 7.0f, maxSpawnPos.z);
}

// The two saws start in different stretches of the area: for z from 0 to 30, the first draws from
// 0 to 11 and the second from 5 to 30.
platform::Routine Skills::SpawnSaw() {
  Place(Saw, 0.0f, minSpawnPos.z, maxSpawnPos.z - 19.0f);
  co_await platform::NextFrame();
  Place(Saw, 0.0f, minSpawnPos.z + 5.0f, maxSpawnPos.z);
}

void Skills::Place(const platform::ObjectTemplate* hazard, float y, float zLo, float zHi) {
  // Drawing x and z in separate statements fixes their order, so the same random sequence gives
  // the same positions.
  const float x = Draw(minSpawnPos.x, maxSpawnPos.x, minSpawnPos.x, maxSpawnPos.x);
  const float z = Draw(zLo, zHi, minSpawnPos.z, maxSpawnPos.z);
  PlaceAt(hazard, {x, y, z});
}

void Skills::PlaceAt(const platform::ObjectTemplate* hazard, platform::Vec3 position) {
  // An unset template places nothing, but Place has made its draws by then.
  if (hazard) GetScene().Instantiate(*hazard, position, platform::Quat{1.0f, 0.0f, 0.0f, 0.0f});
}

float Skills::Draw(float lo, float hi, float areaLo, float areaHi) {
  if (lo <= hi) return GetEngine().GetRandom().Range(lo, hi);
  // For an area from 0 to 10 the first saw's range is 0 to -9, and its upper bound of -9 is held
  // to 0. Taking the min and max keeps the clamp limits ordered even when the area's corners are
  // swapped.
  return platform::Clamp(hi, std::min(areaLo, areaHi), std::max(areaLo, areaHi));
}

// The names are separate string literals, so renaming a member does not change the name it is
// registered under.
KELVARRA_REGISTER_TYPE(Skills) {
  t.Field("BuyPrice", &Skills::BuyPrice);
  t.Field("minSpawnPos", &Skills::minSpawnPos);
  t.Field("maxSpawnPos", &Skills::maxSpawnPos);
  t.Field("Mine", &Skills::Mine);
  t.Field("AirBomb", &Skills::AirBomb);
  t.Field("FireTrover", &Skills::FireTrover);
  t.Field("Spike", &Skills::Spike);
  t.Field("Acid", &Skills::Acid);
  t.Field("Saw", &Skills::Saw);
  t.Field("SelectMineButton", &Skills::SelectMineButton);
  t.Field("LockedSelectMineButton", &Skills::LockedSelectMineButton);
  t.Field("SelectAirBombButton", &Skills::SelectAirBombButton);
  t.Field("LockedSelectAirBombButton", &Skills::LockedSelectAirBombButton);
  t.Field("SelectFrameButton", &Skills::SelectFrameButton);
  t.Field("LockedSelectFrameButton", &Skills::LockedSelectFrameButton);
  t.Field("SelectSpikeButton", &Skills::SelectSpikeButton);
  t.Field("LockedSelectSpikeButton", &Skills::LockedSelectSpikeButton);
  t.Field("SelectAcidButton", &Skills::SelectAcidButton);
  t.Field("LockedSelectAcidButton", &Skills::LockedSelectAcidButton);
  t.Field("SelectSawButton", &Skills::SelectSawButton);
  t.Field("LockedSelectSawButton", &Skills::LockedSelectSawButton);
  t.Field("BuyButton", &Skills::BuyButton);
  t.Field("skillType", &Skills::skillType);
  t.Operation("BuyGain", &Skills::BuyGain);
  t.Operation("SelectMine", &Skills::SelectMine);
  t.Operation("SelectSpike", &Skills::SelectSpike);
  t.Operation("SelectFlame", &Skills::SelectFlame);
  t.Operation("SelectAcid", &Skills::SelectAcid);
  t.Operation("SelectAirBomb", &Skills::SelectAirBomb);
  t.Operation("SelectSaw", &Skills::SelectSaw);
}

}  // namespace game
