/*
 * OnStart picks one template out of Lvls and instantiates it at the spawn position and rotation.
 * The stored level number, counted from 1, is wrapped and then turned into an index; with Reset
 * on, the store is emptied and seeded instead and the first layout is used. The check at
 * registration refuses an empty list or an unnamed element, and OnStart still handles both for
 * itself.
 */
#include "game/flow/levels.h"

#include "game/common/keys.h"
#include "game/common/progress.h"
#include "platform/content/type_registrar.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace game {

// Clears the switch before OnStart reads it, so a Reset left on in the scene cannot empty a
// player's store on Android.
void Levels::OnCreate() {
  if (GetEngine().RunsOnAndroid()) Reset = false;
}

void Levels::OnStart() {
  if (Lvls.empty()) {
    // Content validation refuses an empty list; this guards scenes built by code.
    platform::log::Error("{}: Levels.Lvls is empty; no layout to place", Object().Path());
    return;
  }
  platform::PrefsStore& progress = Progress(*this);
  const platform::ObjectTemplate* layout = nullptr;
  if (Reset) {
    // Has to come before the three writes, which it would otherwise delete.
    progress.DeleteAll();
    progress.SetInt(keys::kCurrentLevel, 1);
    progress.SetInt(keys::kLevel, 5);
    progress.SetInt(keys::kBossLevel, 5);
    layout = Lvls[0];
  } else {
    // With three layouts a stored 4 becomes 1, while 3 stays. The wrapped number is written back,
    // so the store names the layout that is really placed.
    if (progress.GetInt(keys::kCurrentLevel, 1) > static_cast<int>(Lvls.size())) {
      progress.SetInt(keys::kCurrentLevel, 1);
    }
    const int current = progress.GetInt(keys::kCurrentLevel, 1);
    // No writer stores a value below 1; a hand-edited store still must not index out of range.
    layout = Lvls[platform::Clamp(platform::SaturatingSub(current, 1), 0,
                                  static_cast<int>(Lvls.size()) - 1)];
  }
  if (layout)
    GetScene().Instantiate(*layout, SpawnPosition, platform::QuatFromEuler(SpawnRotation));
}

KELVARRA_REGISTER_TYPE(Levels) {
  t.Field("SpawnPosition", &Levels::SpawnPosition);
  t.Field("SpawnRotation", &Levels::SpawnRotation);
  t.Field("Reset", &Levels::Reset);
  t.Field("Lvls", &Levels::Lvls);
  t.Check([](const Levels& levels) -> std::optional<std::string> {
    if (levels.Lvls.empty()) return "Lvls: needs at least one layout";
    for (size_t i = 0; i < levels.Lvls.size(); ++i) {
      if (!levels.Lvls[i]) return "Lvls[" + std::to_string(i) + "]: no layout named";
    }
    return std::nullopt;
  });
}

}  // namespace game
