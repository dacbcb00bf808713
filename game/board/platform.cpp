/*
 * Paints a board slot to match the tower on it and stores its damage bonus. Towers and
 * PlayerSelection pass ChangeColor a level, or 0 when the slot empties; PlayerSelection applies
 * Multiplier when it moves a tower here.
 */
#include "game/board/platform.h"

#include "platform/content/type_registrar.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

#include <fmt/format.h>

namespace game {

void Platform::OnStart() {
  // Has to run before the start of a tower standing here, or this would paint over that tower's
  // level colour.
  ChangeColor(0);
}

void Platform::ChangeColor(int TowerLevel) {
  if (!PlatformMesh) return;
  std::vector<const platform::Material*> slots = PlatformMesh->Materials();
  const platform::Material* surface = nullptr;
  if (TowerLevel == 0) {
    surface = DefaultMaterial;
  } else if (TowerLevel >= 1 && TowerLevel <= 10) {
    if (static_cast<size_t>(TowerLevel) > materials.size()) {
      platform::log::Error("{}: Platform.materials has no entry for level {}", Object().Path(),
                           TowerLevel);
      return;
    }
    // Level 1 takes entry 0 and level 10 takes entry 9.
    surface = materials[TowerLevel - 1];
  } else {
    return;
  }
  // Slot 1 must exist before it is written. The list is a copy, so the mesh changes only through
  // SetMaterials.
  if (slots.size() < 2) slots.resize(2, nullptr);
  slots[1] = surface;
  PlatformMesh->SetMaterials(std::move(slots));
}

void Platform::TakeBonus(int _Multiplier) {
  HaveBonus = true;
  Multiplier = _Multiplier;
  if (MultiplierText) MultiplierText->text = fmt::format("X{}", _Multiplier);
  OnBonusTake.Invoke();
}

KELVARRA_REGISTER_TYPE(Platform) {
  t.Field("HaveBonus", &Platform::HaveBonus);
  t.Field("Multiplier", &Platform::Multiplier);
  t.Field("materials", &Platform::materials);
  t.Field("DefaultMaterial", &Platform::DefaultMaterial);
  t.Field("PlatformMesh", &Platform::PlatformMesh);
  t.Field("MultiplierText", &Platform::MultiplierText);
  t.Field("OnBonusTake", &Platform::OnBonusTake);
  t.Operation("ChangeColor", &Platform::ChangeColor);
  t.Operation("TakeBonus", &Platform::TakeBonus);
}

}  // namespace game
