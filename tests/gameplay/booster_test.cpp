// The bomb and the heart on the Gameplay scene: equipped from their buttons, launched from the launcher
// and hitting the cubes of the board.
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "gameplay/booster.h"
#include "gameplay/boosters_manager.h"
#include "gameplay/score.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Vec3;
using gameplay_test::SceneHarness;

namespace {

// Starts each test with two boosters of both kinds and leaves the launcher idle until Throw or the
// test starts it.
class BoosterTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(5);
        s.QuietBoard();
        GameDataManager::Instance()->UpdateBoosterData(BoosterTypes::Bomb, 2);
        GameDataManager::Instance()->UpdateBoosterData(BoosterTypes::Thunder, 2);
        // The manager's own counts are separate from the player's data, so both are set to two.
        // Index 0 is the bomb and index 1 the heart, which the player's data calls Thunder.
        Boosters().boostersAmount = {2, 2};
    }
    BoostersManager& Boosters() { return *BoostersManager::Instance(); }
    int32_t Score() { return s.Manager().score->currentScore(); }
    // Starts the launcher, swaps its cube for the booster of `type` and throws it straight up the board.
    engine::Handle<Booster> Throw(BoostersManager::BoosterTypesMM type) {
        s.Launcher().StartGame();
        s.h.Frame();
        Boosters().OnBoosterPressed(type);
        // A handle turns empty when its object is destroyed, which lets a test see the end of a
        // booster without touching a dead pointer. If nothing was equipped the cast gives null and
        // the handle is empty from the start.
        engine::Handle<Booster> booster(dynamic_cast<Booster*>(Boosters().Equipped()));
        s.h.Frame();
        s.Tap();
        return booster;
    }
    // Frames until `cube` has left the board, at most `seconds`.
    bool UntilGone(Cube* cube, float seconds) {
        // Stops at the first frame without the cube. A limit of 1.5 seconds allows 90 frames,
        // after which the line below returns false if the cube is still there.
        for (int i = 0; i < static_cast<int>(seconds * 60) && s.OnBoard(cube); ++i) s.h.Frame();
        return !s.OnBoard(cube);
    }
    SceneHarness s;
};

TEST_F(BoosterTest, ABombRemovesExactlyTheCubeItHitsAndScoresItsNumber) {
    Cube* target = s.Place(64, {0, 0.5f, 4});
    // Stands 1.6 units to the side of the bomb's path, near enough to be moved if the hit pushed
    // its surroundings.
    Cube* beside = s.Place(8, {1.6f, 0.5f, 4});
    const Vec3 besideAt = beside->GetTransform().Position();
    // Taken before the throw, because the tests compare the gain and not the total.
    const int32_t before = Score();
    engine::Handle<Booster> bomb = Throw(BoostersManager::BoosterTypesMM::Bomb);
    ASSERT_TRUE(bomb);
    ASSERT_TRUE(UntilGone(target, 1.5f));
    EXPECT_EQ(target->Number(), -1) << "back in the pool";
    // The handle is read one frame after the cube has gone, not in the frame of the hit.
    s.h.Frame();
    EXPECT_FALSE(bomb) << "the bomb goes with the cube";
    EXPECT_TRUE(s.OnBoard(beside));
    EXPECT_LT(glm::distance(beside->GetTransform().Position(), besideAt), 0.05f) << "no blast on the cubes around";
    s.h.Seconds(1);
    EXPECT_EQ(Score() - before, 64);
}

TEST_F(BoosterTest, ABombThatHitsACoinCubeCollectsNoCoin) {
    Cube* coin = s.Place(16, {0, 0.5f, 4});
    coin->MakeCubeCoin();
    Throw(BoostersManager::BoosterTypesMM::Bomb);
    ASSERT_TRUE(UntilGone(coin, 1.5f));
    // The second argument is the value returned when nothing is stored, so an untouched coin count
    // also reads as 0.
    EXPECT_EQ(GameDataManager::Instance()->GetGameConfig(ConfigKeys::CollectedCoinAmount, 0).AsInt(), 0);
}

TEST_F(BoosterTest, AHeartAtA512ThrowsA1024AndScoresIt) {
    Cube* target = s.Place(512, {0, 0.5f, 4});
    const int32_t before = Score();
    engine::Handle<Booster> heart = Throw(BoostersManager::BoosterTypesMM::Heart);
    ASSERT_TRUE(UntilGone(target, 1.5f));
    s.h.Frame();
    EXPECT_FALSE(heart);
    // One 1024 and no 512 together mean that the target was replaced by its double, not joined by
    // it.
    const auto numbers = s.BoardNumbers();
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 1024), 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 512), 0);
    s.h.Seconds(1);
    // The gain is the new number, 1024, and not the 512 that was hit.
    EXPECT_EQ(Score() - before, 1024);
}

TEST_F(BoosterTest, AHeartAtTheHighestNumberOnlyRemovesAndScoresIt) {
    // Doubles from 2 until the manager reports the top number, so the test follows the number of
    // colours.
    int32_t highest = 2;
    while (!s.Manager().isMaxCube(highest)) highest *= 2;
    Cube* target = s.Place(highest, {0, 0.5f, 4});
    const int32_t before = Score();
    Throw(BoostersManager::BoosterTypesMM::Heart);
    ASSERT_TRUE(UntilGone(target, 1.5f));
    // The top number has no double to throw, so the board ends up empty, while the score below
    // still gains the number removed.
    EXPECT_TRUE(s.BoardNumbers().empty());
    s.h.Seconds(1);
    EXPECT_EQ(Score() - before, highest);
}

TEST_F(BoosterTest, ABoosterThatHitsNothingIsGoneNineteenTwentiethsOfASecondAfterItsLaunchAndStaysSpent) {
    engine::Handle<Booster> bomb = Throw(BoostersManager::BoosterTypesMM::Bomb);
    ASSERT_TRUE(bomb);
    EXPECT_TRUE(bomb->Launched());
    // The two waits bracket the lifetime: still there after 0.9 seconds, gone after 1.0.
    s.h.Seconds(0.9f);
    EXPECT_TRUE(bomb);
    s.h.Seconds(0.1f);
    EXPECT_FALSE(bomb);
    // One of the two bombs stays spent in the manager's count and in the player's data, although
    // nothing was hit.
    EXPECT_EQ(Boosters().Amount(BoostersManager::BoosterTypesMM::Bomb), 1);
    EXPECT_EQ(GameDataManager::Instance()->GetBoosterData(BoosterTypes::Bomb, 0)->BoosterAmount, 1);
    EXPECT_TRUE(s.Launcher().LastCube) << "the next cube follows";
}

TEST_F(BoosterTest, ABoosterWaitingInTheLauncherIsNotSpentByACubeThatTouchesIt) {
    s.Launcher().StartGame();
    s.h.Frame();
    Boosters().OnBoosterPressed(BoostersManager::BoosterTypesMM::Bomb);
    engine::Handle<Booster> bomb(dynamic_cast<Booster*>(Boosters().Equipped()));
    // Rolls back along z, against the direction of a throw, at 4 units a second. No tap follows,
    // so the booster has not been launched when the cube arrives.
    Cube* rolling = s.Place(4, {0, 0.5f, 1.2f}, {0, 0, -4});
    s.h.Seconds(0.5f);
    EXPECT_TRUE(bomb);
    EXPECT_TRUE(s.OnBoard(rolling));
}

}  // namespace
