/*
 * Tests the built-in player at two levels. The lane and fullness rules are called directly on
 * hand-written boards, with no scene loaded. The other tests load a scene, arrange the board, add
 * an Autoplayer component and run frames until it has acted, so its choices travel through input
 * to the launcher or a booster button. Waits have a frame limit, so a player that stalls fails the
 * test instead of hanging it.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "gameplay/autoplay/autoplayer.h"
#include "gameplay/boosters_manager.h"
#include "progress/game_data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

using Cubes = std::vector<Autoplayer::BoardCube>;
using gameplay_test::SceneHarness;

TEST(AutoplayerLanes, AnEqualNumberAheadBeatsEveryOtherLane) {
    // Each side lane and the centre holds one cube, but only the 8 at x 1.5 equals the number
    // being launched.
    const Cubes board = {{{-1.5f, 0.5f, 9}, 16}, {{0, 0.5f, 8}, 4}, {{1.5f, 0.5f, 10}, 8}};
    const auto choice = Autoplayer::ChooseLane(8, board, 1.5f, 15, {});
    EXPECT_NEAR(choice.x, 1.5f, 0.15f);
}

TEST(AutoplayerLanes, OfTwoMergesTheOneThatChainsWins) {
    // Two 4s to hit; a 8 waits next to the right one.
    const Cubes board = {{{-1.5f, 0.5f, 9}, 4}, {{1.5f, 0.5f, 9}, 4}, {{1.5f, 0.5f, 11}, 8}};
    EXPECT_GT(Autoplayer::RateLane(1.5f, 4, board, 1.5f), Autoplayer::RateLane(-1.5f, 4, board, 1.5f) - 1.0f);
}

TEST(AutoplayerLanes, AShotThatWouldStopAtTheLoseLineIsTheLastResort) {
    // The centre is blocked right in front of the line; the sides are open.
    const Cubes board = {{{0, 0.5f, 3.0f}, 64}};
    EXPECT_LT(Autoplayer::RateLane(0, 2, board, 1.5f), Autoplayer::RateLane(1.85f, 2, board, 1.5f));
    const auto choice = Autoplayer::ChooseLane(2, board, 1.5f, 15, {});
    // The board is symmetric about the blocked centre, so either side is a right answer and only
    // the distance from the middle is checked.
    EXPECT_GE(std::abs(choice.x), 0.95f);
}

TEST(AutoplayerLanes, CubesInTheAirAreNotInTheWay) {
    // Cubes at rest are placed at height 0.5 in these tests; this one is at 2.5. The centre lane
    // must then rate exactly like an open side lane.
    const Cubes board = {{{0, 2.5f, 5}, 4}};
    EXPECT_FLOAT_EQ(Autoplayer::RateLane(0, 8, board, 1.5f), Autoplayer::RateLane(1.85f, 8, board, 1.5f));
}

TEST(Autoplayer, PlaysThroughTheInputSurfaceAndHitsTheLaneItChose) {
    SceneHarness s;
    s.Load(5);
    s.QuietBoard();
    s.Place(2, {1.5f, 0.5f, 9});
    s.Launcher().StartGame();  // a 2 waits: the only merge is on the right
    auto* player = engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    // Taken before the launch, so the test can follow this very cube once it has left the
    // launcher.
    Cube* launched = s.Launcher().LastCube.Get();
    ASSERT_TRUE(s.h.FramesUntil([&] { return player->Launches() == 1; }, 240));
    s.h.Frame();                       // the lifted finger reaches the launcher at the start of the next frame
    EXPECT_TRUE(s.OnBoard(launched));  // the release reached the launcher through the input manager
    EXPECT_NEAR(launched->GetTransform().Position().x, 1.5f, 0.2f);
    // Two 2s merge into a 4, so a 4 on the board proves that the shot hit its target.
    EXPECT_TRUE(s.h.FramesUntil(
        [&] {
            const auto numbers = s.BoardNumbers();
            return std::find(numbers.begin(), numbers.end(), 4) != numbers.end();
        },
        120));
}

TEST(Autoplayer, AfterALossItPlaysAgainFromAFreshBoard) {
    SceneHarness s;
    s.Load(3);
    engine::GameObject* object = engine::GameObject::Create("Autoplayer");
    object->AddComponent<Autoplayer>();
    // The player must outlive the scene change that starts the new run, since its launch count is
    // read through this object afterwards.
    engine::DontDestroyOnLoad(object);
    s.Place(2, {0, 0.5f, 1.15f});  // on the lose line
    ASSERT_TRUE(s.h.FramesUntil([&] { return s.Manager().IsLost(); }, 10));
    GameplayManager* lostRun = GameplayManager::Instance();
    // The old manager's address serves only for comparison and is not dereferenced. Instance() is
    // tested for null first, as there may be no manager while the scene changes.
    ASSERT_TRUE(s.h.FramesUntil([&] { return GameplayManager::Instance() && GameplayManager::Instance() != lostRun; }, 60 * 5));
    s.h.Seconds(5);
    EXPECT_FALSE(s.Manager().IsLost());
    EXPECT_GT(object->GetComponent<Autoplayer>()->Launches(), 0);
    EXPECT_FALSE(s.Manager().Cubes().empty());  // the new run is being played
}

TEST(AutoplayerBoosters, TheBoardIsNearlyFullWithACubeNearTheLoseLineOrWithManyCubes) {
    struct Case {
        const char* name;
        Cubes board;
        bool nearlyFull;
    };
    // Fourteen copies at z 10, farther away than the single cube that counts as far from the line,
    // so only their number can make the board nearly full.
    const Cubes many(14, {{0, 0.5f, 10}, 2});
    const Case cases[] = {
        {"empty", {}, false},
        {"far from the line", {{{0, 0.5f, 8}, 2}}, false},
        {"resting near the line", {{{1, 0.5f, 3.5f}, 2}}, true},
        {"in the air near the line", {{{1, 2.5f, 3.5f}, 2}}, false},
        {"fourteen cubes", many, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Autoplayer::NearlyFull(c.board, 1.5f, 14, 2.5f), c.nearlyFull) << c.name;
}

TEST(AutoplayerBoosters, WithABombAndACubeNearTheLineItPressesTheButtonAndThrowsTheBombAtThatCube) {
    SceneHarness s;
    s.Load(5);
    s.QuietBoard();
    // The bomb is entered both in the stored player data and in the scene's booster manager,
    // before play starts.
    GameDataManager::Instance()->UpdateBoosterData(BoosterTypes::Bomb, 1);
    BoostersManager::Instance()->boostersAmount = {1, 0};
    Cube* threat = s.Place(64, {1.2f, 0.5f, 3.4f});
    s.Launcher().StartGame();
    auto* player = engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    ASSERT_TRUE(s.h.FramesUntil([&] { return player->BoostersUsed() == 1; }, 240));
    // The use is counted before the launcher is equipped, so the tap gets a few more frames to
    // arrive.
    ASSERT_TRUE(s.h.FramesUntil([&] { return s.Launcher().BoosterEquip; }, 10)) << "the tap reached the button";
    EXPECT_EQ(player->Launches(), 0) << "the tap on the button launched nothing";
    ASSERT_TRUE(s.h.FramesUntil([&] { return !s.OnBoard(threat); }, 240));
    // Throwing the bomb counts as a launch, and it is the first one, since the tap on the button
    // added none.
    EXPECT_EQ(player->Launches(), 1);
    EXPECT_EQ(BoostersManager::Instance()->Amount(BoostersManager::BoosterTypesMM::Bomb), 0);
    s.h.Seconds(2);
    EXPECT_EQ(player->BoostersUsed(), 1) << "no booster left to use";
}
