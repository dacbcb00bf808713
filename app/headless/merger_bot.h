#pragma once
// The merger bot: plays as a good player would, through the screen only. It presses the buy
// button whenever the coins cover the tower price and a platform is free, and otherwise merges
// every pair of equal towers it sees, taking turns between three gestures: a tap on one tower and
// then on the other, a double tap on one, and a drag from one onto the other. Its touches go to
// the screen points where the towers are seen, one touch event per frame, as a finger gives them.
//
// Between gestures it spends its crystals as a player would, through the HUD: it claims every
// finished task and buys, in turn, a damage, an attack-speed and a bonus-coins upgrade, the next
// skill (which it then chooses) and a tower-level upgrade, saving for each until the crystals
// cover it. A visit to a panel takes three frames: the tap that opens it, the taps in it, the tap
// that closes it.
//
// Its report line adds the merges of the level, by the level of the towers merged and by
// gesture, the highest tower on the board at the level's end, the level's claims and purchases
// by kind, the skills unlocked and the chosen one.

#include "app/headless/bot.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <deque>
#include <map>
#include <optional>

namespace game {
class Tower;
class TowerManager;
}  // namespace game

namespace app {

class MergerBot : public Bot {
 public:
  using Bot::Bot;

  // The three ways the bot merges, in the order it takes turns.
  enum class Gesture { kTapTap, kDoubleTap, kDrag };
  // What it buys with crystals, in the order it takes turns.
  enum class Purchase { kDamage, kAttackSpeed, kBonusCoins, kSkill, kTowerLevel };

 protected:
  void BeginLevel() override;
  void Play(game::UI& ui) override;
  void AfterEnd() override;
  void AddToReport(platform::Json& line) const override;

 private:
  struct Touch {
    enum class Kind { kPress, kMove, kRelease, kWait };
    Kind kind;
    platform::Vec2 at{0.0f};
  };
  // A merge on its way: how it is made, the level merged and the board's counts before it.
  struct PendingMerge {
    Gesture gesture;
    int level;
    int nextLevel;  // of the tower the merge makes, read from NextTower
    int countBefore;
    int nextCountBefore;
  };
  // The merge of `tower` with a partner, about to be played by `gesture`.
  PendingMerge PendingFor(Gesture gesture, const game::TowerManager& manager,
                          const game::Tower& tower) const;

  // The screen point where a touch meets `tower` first: on its upper part, not under a HUD
  // element that keeps touches from the board; none when no such point is in view.
  std::optional<platform::Vec2> ScreenPointOf(const game::Tower& tower) const;
  // Queues the touches of `gesture` from tower `a` to tower `b`.
  void PlanGesture(Gesture gesture, platform::Vec2 a, platform::Vec2 b);
  void Tap(platform::Vec2 at);
  // Feeds the next queued touch to the input; true when one was fed.
  bool FeedNextTouch();
  // Checks a finished merge against the board and counts it.
  void CheckMerge();
  // Live towers on the board of `level`.
  int CountOnBoard(int level) const;

  // One step of claiming and buying; true when it touched the HUD this frame.
  bool Spend();
  // The claim button of a finished task, else the button of the purchase whose turn it is when
  // the crystals cover it; nullptr when nothing is due.
  platform::SceneObject* NextSpendButton();
  // Presses what is due on the open panel: every claim shown, or the purchase of this turn.
  void UseOpenPanel();
  void Buy(platform::SceneObject& button);
  // The purchase whose turn it is, skipping skills once all are unlocked.
  Purchase PurchaseDue() const;

  std::deque<Touch> touches_;
  std::optional<PendingMerge> pending_;
  std::optional<platform::Vec2> held_;  // where a touch is down
  // Game time at which each tower (by Index) was first seen: it grows to full size in a second,
  // and a touch is aimed only at a tower that has.
  std::map<int, double> firstSeen_;
  int gestureTurn_ = 0;
  // This level's merges by the level of the towers merged, and by gesture.
  std::map<int, int> merges_;
  std::map<Gesture, int> mergesByGesture_;

  // The panel being visited (none for a button that needs no panel) and whether its taps are
  // done.
  struct Visit {
    platform::Ref<platform::SceneObject> panel;
    bool used = false;
  };
  std::optional<Visit> visit_;
  int purchaseTurn_ = 0;
  // This level's claims and purchases.
  int claims_ = 0;
  std::map<Purchase, int> purchases_;
};

}  // namespace app
