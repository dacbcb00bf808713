#pragma once
// A game controller built in code, for the tests of the controller and of what starts before it.

#include "game/flow/ui.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "tests/support/game_world.h"

namespace kelvarra::test {

// A controller with the two settings buttons and their sprites.
struct Controller {
  explicit Controller(GameWorld& world, bool tutorial = false) {
    platform::Scene::CreationBatch batch(world.Scene());
    ui = &world.Create("Controller").Add<game::UI>();
    ui->Tutorial = tutorial;
    ui->SoundButtonImage = &world.Create("Sound").Add<platform::Image>();
    ui->VibrationButtonImage = &world.Create("Vibration").Add<platform::Image>();
    ui->SoundOnSprite = &soundOn;
    ui->SoundOffSprite = &soundOff;
    ui->VibrationOnSprite = &vibrationOn;
    ui->VibrationOffSprite = &vibrationOff;
  }
  game::UI* ui;
  platform::Sprite soundOn{"sound_on"}, soundOff{"sound_off"};
  platform::Sprite vibrationOn{"vibration_on"}, vibrationOff{"vibration_off"};
};

}  // namespace kelvarra::test
