// The victory panel of the shipped main scene: its bonus offer shows the amount it pays, each of
// its two buttons pays once and hides both, and the coin pictures fly to the coin label and go.

#include "tests/app/headless/run_kelvarra.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarra::test {
namespace {

// Runs the main scene from scripts and judges it by the JSON dumps they leave. For each bonus
// button a script calls the victory, presses that button and dumps the scene before the press, one
// frame after it and 120 frames later. The first dump gives the coin balance that the other two
// are measured against.
class VictoryBonusRun : public ScriptedRun {
 protected:
  static int CoinsFlying(const platform::Json& dump) {
    int flying = 0;
    // The coin objects are numbered from 1, and a coin counts as flying while its object is
    // active.
    for (int i = 1; i <= 10; ++i)
      flying += Object(dump, "HUD/Victory/Coins/Coin" + std::to_string(i))["active"].get<bool>();
    return flying;
  }
};

TEST_F(VictoryBonusRun, EachButtonPaysOnceAndSendsTheCoinsToTheLabel) {
  const struct {
    const char* button;
    int paid;
  } cases[] = {{"Take", 120}, {"NoThanks", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string press = std::string("press HUD/Victory/Card/Bonus/") + c.button + "\n";
    // Both rounds write the same dump names, so a round's dumps have to be read before the next
    // Run.
    Run("frames 2\ncall UI Victory\nframes 1\ndump DUMP/won.json\n" + press +
            "frames 1\ndump DUMP/paid.json\nframes 120\ndump DUMP/landed.json\n",
        "--scene Kelvarra");

    const platform::Json won = Dump("won");
    const platform::Json offer = Object(won, "HUD/Victory")["components"]["BonusCoins"];
    EXPECT_EQ(Object(won, "HUD/Victory/Card/Bonus/Amount/Text")["components"]["Text"]["text"],
              std::string("+").append(std::to_string(offer["_BonusCoins"].get<int>())))
        << "the amount shown is the amount paid";
    EXPECT_TRUE(Object(won, "HUD/Victory/Card/Bonus/Take")["active"].get<bool>());
    EXPECT_EQ(CoinsFlying(won), 0);

    const platform::Json paid = Dump("paid");
    // Taking the balance from the dump keeps the check free of the starting coins: with 45 before,
    // Take must give 165 and NoThanks 95.
    const int before = Key(won, "Coins").get<int>();
    EXPECT_EQ(Key(paid, "Coins"), before + c.paid);
    EXPECT_EQ(Object(paid, "HUD/TopBar/Coins/Text")["components"]["Text"]["text"],
              std::to_string(before + c.paid));
    EXPECT_FALSE(Object(paid, "HUD/Victory/Card/Bonus/Take")["active"].get<bool>());
    EXPECT_FALSE(Object(paid, "HUD/Victory/Card/Bonus/NoThanks")["active"].get<bool>());
    EXPECT_TRUE(Object(paid, "HUD/Victory/Card/Action")["active"].get<bool>());
    EXPECT_GE(CoinsFlying(paid), 1);

    const platform::Json landed = Dump("landed");
    EXPECT_EQ(CoinsFlying(landed), 0) << "every coin reached the label and went";
    // The full sum was there one frame after the press, so landing coins must add nothing to it.
    EXPECT_EQ(Key(landed, "Coins"), before + c.paid);
  }
}

}  // namespace
}  // namespace kelvarra::test
