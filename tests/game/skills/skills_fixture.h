#pragma once
// A skill controller built in code: the game controller with its crystal label, the panel's
// twelve select buttons and the buy button, and one template per hazard that makes an empty
// object named after it, placed in a spawn area of x -4..3, z 8..30.

#include "game/flow/ui.h"
#include "game/skills/skills.h"
#include "platform/core/object_template.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "tests/support/game_world.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kelvarra::test {

// The hazard templates; they outlive the scenes built with them.
struct HazardMarks {
  HazardMarks() {
    for (const char* name : kNames) {
      templates.push_back(std::make_unique<platform::CodeTemplate>(
          name, [name](platform::Scene& scene, platform::SceneObject* parent) {
            return &scene.CreateObject(name, parent);
          }));
    }
  }
  static constexpr std::array<const char*, 6> kNames{"Mine",  "AirBomb", "FireTrover",
                                                     "Spike", "Acid",    "Saw"};
  std::vector<std::unique_ptr<platform::CodeTemplate>> templates;
};

struct SkillPanel {
  using Button = platform::Ref<platform::SceneObject> game::Skills::*;
  struct Pair {
    Button select;
    Button locked;
  };
  // The skills in the order mines, spikes, flame, acid, air bombs, saw.
  static constexpr std::array<Pair, 6> kButtons{{
      {&game::Skills::SelectMineButton, &game::Skills::LockedSelectMineButton},
      {&game::Skills::SelectSpikeButton, &game::Skills::LockedSelectSpikeButton},
      {&game::Skills::SelectFrameButton, &game::Skills::LockedSelectFrameButton},
      {&game::Skills::SelectAcidButton, &game::Skills::LockedSelectAcidButton},
      {&game::Skills::SelectAirBombButton, &game::Skills::LockedSelectAirBombButton},
      {&game::Skills::SelectSawButton, &game::Skills::LockedSelectSawButton},
  }};

  // Builds into `scene`; nothing has started yet. The panel's buttons start shown.
  SkillPanel(platform::Scene& scene, const HazardMarks& marks) : scene(scene) {
    platform::Scene::CreationBatch batch(scene);
    platform::SceneObject& hud = scene.CreateObject("HUD");
    ui = &hud.Add<game::UI>();
    ui->CrystalText = &scene.CreateObject("CrystalText", &hud).Add<platform::Text>();
    platform::SceneObject& panel = scene.CreateObject("SkillPanel", &hud);
    skills = &panel.Add<game::Skills>();
    int index = 0;
    for (const Pair& pair : kButtons) {
      skills->*pair.select = &scene.CreateObject("Select" + std::to_string(index), &panel);
      skills->*pair.locked = &scene.CreateObject("Locked" + std::to_string(index), &panel);
      ++index;
    }
    skills->BuyButton = &scene.CreateObject("Buy", &panel);
    skills->Mine = marks.templates[0].get();
    skills->AirBomb = marks.templates[1].get();
    skills->FireTrover = marks.templates[2].get();
    skills->Spike = marks.templates[3].get();
    skills->Acid = marks.templates[4].get();
    skills->Saw = marks.templates[5].get();
    skills->minSpawnPos = {-4.0f, 0.0f, 8.0f};
    skills->maxSpawnPos = {3.0f, 0.0f, 30.0f};
  }

  // Per skill (mines, spikes, flame, acid, air bombs, saw): 'U' when its select button alone is
  // shown, 'L' when its locked counterpart alone is, 'B' both, '-' neither.
  std::string Buttons() const {
    std::string shown;
    for (const Pair& pair : kButtons) {
      const bool select = (skills->*pair.select)->ActiveSelf();
      const bool locked = (skills->*pair.locked)->ActiveSelf();
      shown += select && locked ? 'B' : select ? 'U' : locked ? 'L' : '-';
    }
    return shown;
  }

  // The hazards placed so far with that template, in placement order.
  std::vector<platform::SceneObject*> Placed(const std::string& name) const {
    std::vector<platform::SceneObject*> found;
    for (platform::SceneObject* object : scene.RootObjects()) {
      if (object->Name() == name) found.push_back(object);
    }
    return found;
  }

  platform::Scene& scene;
  game::UI* ui = nullptr;
  game::Skills* skills = nullptr;
};

}  // namespace kelvarra::test
