/*
 * Adds to and spends from coin and crystal balances kept in the preferences, then checks what is
 * stored, what is announced and what the labels show. The fixture counts the board's two change
 * events separately, so a test can tell that a write reached its own currency's listeners and left
 * the other's alone. The last test builds its own world, because its values must be in the
 * preferences before the board starts.
 */
#include "game/common/wallet.h"

#include "game/common/keys.h"
#include "game/common/level_events.h"
#include "tests/game/board_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace kelvarra::test {
namespace {

using namespace game;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

class WalletTest : public testing::Test {
 protected:
  WalletTest() : board(world) {
    // Stepped before subscribing, so nothing announced during the board's start reaches the
    // counters.
    world.Step();
    coinCalls = board.ui->OnCoinChanged().Subscribe([this] { ++coinChanges; });
    crystalCalls = board.ui->OnCrystalChange().Subscribe([this] { ++crystalChanges; });
  }
  Wallet Of(Currency currency) {
    return Wallet(world.Prefs(), &LevelEvents::Of(world.Scene()), currency);
  }

  GameWorld world;
  BoardFixture board;
  int coinChanges = 0;
  int crystalChanges = 0;
  platform::Subscription coinCalls;
  platform::Subscription crystalCalls;
};

// Plain arithmetic would leave the int32_t range in several rows: kMax - 5 + 10 lies five above
// the top, and a price of -1 from kMax lies one above it. An add at the top counts as a write, so
// it is announced although the stored number stays the same.
TEST_F(WalletTest, ChangesHoldAtTheLimitsAndAnnounceOnlyWhatWasWritten) {
  const struct {
    const char* name;
    Currency currency;
    int32_t stored;
    std::optional<int32_t> add;  // else a spend of `spend`
    int32_t spend;
    bool spent;
    int32_t expected;
  } cases[] = {
      {"coins below the top", Currency::Coins, kMax - 5, 10, 0, true, kMax},
      {"coins at the top", Currency::Coins, kMax, kMax, 0, true, kMax},
      {"crystals below the bottom", Currency::Crystals, kMin + 1, -5, 0, true, kMin},
      {"a spend of the whole balance", Currency::Crystals, 30, std::nullopt, 30, true, 0},
      {"a spend one above the balance", Currency::Crystals, 30, std::nullopt, 31, false, 30},
      {"a spend from the bottom", Currency::Coins, kMin, std::nullopt, kMax, false, kMin},
      {"a negative price from the top", Currency::Coins, kMax, std::nullopt, -1, true, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* key = c.currency == Currency::Coins ? keys::kCoins : keys::kCrystals;
    world.Prefs().SetInt(key, c.stored);
    coinChanges = crystalChanges = 0;
    Wallet wallet = Of(c.currency);
    if (c.add) {
      wallet.Add(*c.add);
    } else {
      EXPECT_EQ(wallet.TrySpend(c.spend), c.spent);
    }
    // The fallback of -1 keeps a missing key apart from the 0 that a spend of the whole balance
    // leaves.
    EXPECT_EQ(world.Prefs().GetInt(key, -1), c.expected);
    const int announced = c.currency == Currency::Coins ? coinChanges : crystalChanges;
    const int other = c.currency == Currency::Coins ? crystalChanges : coinChanges;
    // Groups as (c.add || c.spent) ? 1 : 0, where c.add tests that an amount is present, not its
    // value. A refused spend therefore expects no announcement.
    EXPECT_EQ(announced, c.add || c.spent ? 1 : 0);
    EXPECT_EQ(other, 0);
  }
}

TEST_F(WalletTest, TheLabelsFollowEveryAnnouncedChange) {
  Of(Currency::Crystals).Add(7);
  EXPECT_EQ(board.ui->CrystalText->text, "7");
  world.Prefs().SetInt(keys::kCoins, 50);
  EXPECT_TRUE(Of(Currency::Coins).TrySpend(21));
  EXPECT_EQ(board.ui->CoinText->text, "29");
}

// Starts three below the top, so the coins added at start-up have to stop at kMax. Both level
// counters already stand at kMax, and the victory must leave them there.
TEST(WalletStartUp, TheStartCoinsHoldAtTheTopInsteadOfWrapping) {
  GameWorld world;
  world.Prefs().SetInt(keys::kCoins, kMax - 3);
  world.Prefs().SetInt(keys::kLevel, kMax);
  world.Prefs().SetInt(keys::kBossLevel, kMax);
  BoardFixture board(world);
  world.Step();
  EXPECT_EQ(world.Prefs().GetInt(keys::kCoins, 0), kMax);
  EXPECT_EQ(board.ui->CoinText->text, std::to_string(kMax));
  board.ui->Victory();
  EXPECT_EQ(world.Prefs().GetInt(keys::kLevel, 0), kMax);
  EXPECT_EQ(world.Prefs().GetInt(keys::kBossLevel, 0), kMax);
}

}  // namespace
}  // namespace kelvarra::test
