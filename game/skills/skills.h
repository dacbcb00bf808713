#pragma once
// Skills: the skill controller of the main scene. It drives the skill panel (a select button per
// skill, shown once the skill is unlocked, with a locked counterpart shown until then, and one buy
// button), unlocks skills for crystals in a fixed order, keeps the chosen skill in the store and
// places the chosen skill's hazards on the field at every start of the game.

#include "game/common/start_order.h"
#include "game/skills/skill_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace game {

class Skills : public platform::Behaviour {
 public:
  // Crystals charged per skill purchase.
  int BuyPrice = 500;
  // The corners of the area hazards are placed in; only x and z are used.
  platform::Vec3 minSpawnPos{0.0f};
  platform::Vec3 maxSpawnPos{0.0f};
  const platform::ObjectTemplate* Mine = nullptr;
  const platform::ObjectTemplate* AirBomb = nullptr;
  const platform::ObjectTemplate* FireTrover = nullptr;
  const platform::ObjectTemplate* Spike = nullptr;
  const platform::ObjectTemplate* Acid = nullptr;
  const platform::ObjectTemplate* Saw = nullptr;
  platform::Ref<platform::SceneObject> SelectMineButton;
  platform::Ref<platform::SceneObject> LockedSelectMineButton;
  platform::Ref<platform::SceneObject> SelectAirBombButton;
  platform::Ref<platform::SceneObject> LockedSelectAirBombButton;
  platform::Ref<platform::SceneObject> SelectFrameButton;
  platform::Ref<platform::SceneObject> LockedSelectFrameButton;
  platform::Ref<platform::SceneObject> SelectSpikeButton;
  platform::Ref<platform::SceneObject> LockedSelectSpikeButton;
  platform::Ref<platform::SceneObject> SelectAcidButton;
  platform::Ref<platform::SceneObject> LockedSelectAcidButton;
  platform::Ref<platform::SceneObject> SelectSawButton;
  platform::Ref<platform::SceneObject> LockedSelectSawButton;
  platform::Ref<platform::SceneObject> BuyButton;
  // The chosen skill, loaded from "SelectedSkill" at start-up.
  SkillType skillType = SkillType::None;

  int StartPriority() const override { return start_order::kSkills; }
  void OnStart() override;

  // Unlocks the next skill in the purchase order for BuyPrice crystals.
  void BuyGain();
  void SelectMine();
  void SelectSpike();
  void SelectFlame();
  void SelectAcid();
  void SelectAirBomb();
  void SelectSaw();

 private:
  bool CanBuygain(int value);
  void UpdateGainsAccess();
  void LoadSkillSelection();
  void UpdateSkillSelection();
  void Select(SkillType type);
  void OnStartGame();
  void SpawnGain();

  platform::Routine SpawnMines();
  platform::Routine SpawnAirBomb();
  platform::Routine SpawnFlames();
  platform::Routine SpawnSpikes();
  platform::Routine SpawnAcid();
  platform::Routine SpawnSaw();

  // Instantiates `hazard` at (x, y, z), x drawn over the spawn area and then z over [zLo, zHi].
  void Place(const platform::ObjectTemplate* hazard, float y, float zLo, float zHi);
  void PlaceAt(const platform::ObjectTemplate* hazard, platform::Vec3 position);
  // A uniform draw in [lo, hi]. An empty range (an area shallower than the placement offsets
  // assume) gives its upper bound, held inside [areaLo, areaHi], so no hazard lands off the area.
  float Draw(float lo, float hi, float areaLo, float areaHi);
};

}  // namespace game
