/*
 * Builds a small playable board without a scene file and offers shortcuts to fill and read it. The
 * constructor wires the controller, platforms, manager and save system together inside one
 * creation batch, so their hooks see finished objects. Tests then buy through the manager or call
 * PlaceTower, and read the result with Levels or Occupied. The fixture owns the templates and
 * materials that the scene objects point to, so it has to live as long as they are used.
 */
#pragma once
// A board built in code: a game controller with its labels and task list, and a tower manager
// over `positions` platforms with one tower template per level.

#include "game/board/platform.h"
#include "game/board/save_system.h"
#include "game/board/tower.h"
#include "game/board/tower_manager.h"
#include "game/flow/ui.h"
#include "game/meta/tasks.h"
#include "platform/core/object_template.h"
#include "platform/render/material.h"
#include "platform/ui/text.h"
#include "tests/support/game_world.h"

#include <memory>
#include <vector>

namespace kelvarra::test {

struct BoardFixture {
  explicit BoardFixture(GameWorld& world, int positions = 12, int levels = 10) : world(world) {
    // As in a loaded scene: every field is set before any creation hook runs.
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& controller = world.Create("Controller");
    tasks = &controller.Add<game::Tasks>();
    ui = &controller.Add<game::UI>();
    ui->tasks = tasks;
    ui->CoinText = &world.Create("CoinText").Add<platform::Text>();
    ui->TowerSapawnCostText = &world.Create("PriceText").Add<platform::Text>();
    ui->CrystalText = &world.Create("CrystalText").Add<platform::Text>();

    // There are ten materials whatever `levels` says, so a board with five templates still has a
    // colour for each level up to ten.
    for (int level = 1; level <= 10; ++level) {
      materials.push_back(std::make_unique<platform::Material>());
      materials.back()->name = "level" + std::to_string(level);
    }
    emptyMaterial.name = "empty";
    // The level is captured by value because the lambda runs later, when a tower is instantiated.
    // These towers carry a level but no stats, guns or muzzles.
    for (int level = 1; level <= levels; ++level) {
      templates.push_back(std::make_unique<platform::CodeTemplate>(
          "tower" + std::to_string(level),
          [level](platform::Scene& scene, platform::SceneObject* parent) {
            platform::SceneObject& tower = scene.CreateObject("Tower", parent);
            tower.Add<game::Tower>().TowerLevel = level;
            return &tower;
          }));
    }

    platform::SceneObject& managerObject = world.Create("Board");
    manager = &managerObject.Add<game::TowerManager>();
    for (int i = 0; i < positions; ++i) {
      platform::SceneObject& place = world.Create("Platform" + std::to_string(i), &managerObject);
      place.SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
      // The mesh has to be the first child: Levels takes a second child as the sign of a tower.
      platform::SceneObject& mesh = world.Create("Mesh", &place);
      auto& renderer = mesh.Add<platform::MeshRenderer>();
      // Two slots are needed, as a started tower colours slot 1 of its platform.
      renderer.SetMaterials({&emptyMaterial, &emptyMaterial});
      auto& platformBehaviour = place.Add<game::Platform>();
      platformBehaviour.PlatformMesh = &renderer;
      platformBehaviour.DefaultMaterial = &emptyMaterial;
      for (auto& material : materials)
        platformBehaviour.materials.push_back(material.get());
      // Positions and platforms are filled in the same order, so one index means the same place in
      // the manager, the save system and this fixture.
      manager->TowerPositions.push_back(&place);
      platforms.push_back(&platformBehaviour);
    }
    for (auto& t : templates)
      manager->TowerTemplates.push_back(t.get());

    save = &managerObject.Add<game::SaveSystem>();
    for (auto* p : platforms)
      save->platforms.push_back(p);
    save->_TowerManager = manager;
    ui->VictoryCanvas = &world.Create("VictoryCanvas");
    ui->FailCanvas = &world.Create("FailCanvas");
    // The batch is still open here, so both canvases are already inactive when the creation hooks
    // run.
    ui->VictoryCanvas->SetActive(false);
    ui->FailCanvas->SetActive(false);
  }

  // Puts a tower of `level` on position `index` at once, as a purchase would.
  game::Tower& PlaceTower(int index, int level) {
    // Nothing is checked: the index must exist and the level must lie between 1 and the number of
    // templates. Level 3 takes templates[2]. The position becomes the parent, which is what marks
    // it as taken.
    platform::SceneObject& at = *manager->TowerPositions[index];
    return *world.Scene()
                .Instantiate(*templates[level - 1], at.Position(), at.Rotation(), &at)
                .Get<game::Tower>();
  }

  // The level of the tower on each position, 0 for none.
  std::vector<int> Levels() const {
    std::vector<int> levels;
    for (const auto& position : manager->TowerPositions) {
      // A free position has one child, its mesh, and a taken one has two. Any other number of
      // children also reads as 0.
      const game::Tower* tower =
          position->ChildCount() == 2 ? position->GetInChildren<game::Tower>() : nullptr;
      levels.push_back(tower ? tower->TowerLevel : 0);
    }
    return levels;
  }

  // The index of the position holding a tower, in TowerPositions order.
  std::vector<int> Occupied() const {
    std::vector<int> found;
    for (size_t i = 0; i < manager->TowerPositions.size(); ++i) {
      // Asks the manager's own rule, so the fixture and the purchase code agree on what is free.
      if (!game::TowerManager::IsFree(*manager->TowerPositions[i])) found.push_back(int(i));
    }
    return found;
  }

  // Held by reference, so the world must outlive the fixture.
  GameWorld& world;
  game::UI* ui = nullptr;
  game::Tasks* tasks = nullptr;
  game::TowerManager* manager = nullptr;
  game::SaveSystem* save = nullptr;
  std::vector<game::Platform*> platforms;
  // Kept behind pointers so that their addresses stay the same while the vector grows; the
  // platforms store raw pointers to them.
  std::vector<std::unique_ptr<platform::Material>> materials;
  // Its address is stored in the platforms and renderers, so the fixture must not be moved once
  // built.
  platform::Material emptyMaterial;
  std::vector<std::unique_ptr<platform::CodeTemplate>> templates;
};

}  // namespace kelvarra::test
