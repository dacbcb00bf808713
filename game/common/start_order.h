#pragma once
// The start priorities of the game's behaviours, in the order they start within a scene's start
// pass (lower first; every behaviour not listed starts at 0, in creation order). Each constraint
// between two starts is kept here, with its reason, and nowhere else.

namespace game::start_order {

// The level chooser may empty the store (its reset); it does so before the game controller
// writes its start-up keys (coins, price, settings), which would otherwise be lost.
inline constexpr int kLevels = -1001;

// The game controller subscribes its HUD handlers and writes the start coins before any other
// behaviour starts, so every later start finds the subscriptions and the keys in place.
inline constexpr int kGameController = -1000;

// The tutorial controller empties the store right after the game controller has written its
// start-up keys, so the tutorial starts with its own 45 coins (not the controller's 40) and the
// game starts reporting "Level 0"; and before the board restores its towers, so each restored
// tower counts its "TowerIndex" from the emptied store and no later tower takes the same one.
inline constexpr int kTutorial = -999;

// The skill controller shows the stored crystals through the game controller's crystal handler
// and subscribes to the start of the game; it starts after the game controller has subscribed
// its handlers and before the game itself starts, so every level start places its hazards.
inline constexpr int kSkills = -500;

// Platforms take their empty colour before anything that stands on them starts, so a tower's
// level colour, set at the tower's start, is never reset.
inline constexpr int kPlatform = -100;

// The game itself starts (UI::StartGame) after every other behaviour of the scene has started:
// the layout, the restored towers and everything that listens to the start of the game.
inline constexpr int kGameStart = 1000;

}  // namespace game::start_order
