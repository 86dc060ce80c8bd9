/*
 * Plays the launcher through finger input and checks what it holds, moves, throws and creates
 * next. A press and drag moves the waiting cube sideways, lifting throws it onto the board and
 * empties LastCube, and a new cube comes after 0.7 s or as soon as the thrown one hits another.
 * The coin tests skip the input and restart the launcher directly to get many draws. Timing
 * matters throughout: Held() is null between a throw and the next cube.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"

#include <gtest/gtest.h>

using engine::Vec2;
using engine::Vec3;
using gameplay_test::SceneHarness;

namespace {

// A stand-in for a booster: something the launcher can hold and throw that is not a cube.
class FakeBooster : public engine::Component, public DraggableObject {
public:
    void Launch(float force, engine::Vec3 direction) override {
        // Keeps force and direction as one vector, so a single comparison covers both.
        launchedWith = direction * force;
        ++launches;
    }
    // Both base classes offer a transform; forwarding to the component's makes the launcher move
    // this object.
    engine::Transform& GetTransform() const override { return Component::GetTransform(); }
    void IgnoreLoseTrigger(bool) override {}
    Vec3 launchedWith{0};
    int launches = 0;
};

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { s.Load(5); }
    Cube* Held() const { return s.Launcher().LastCube.Get(); }
    // Presses and drags the finger by `dx` pixels without lifting it. The first move goes past the event
    // system's drag threshold in one step, so every pixel of the drag reaches the launcher.
    void Hold(float dx) {
        s.h.PointerDown(finger);
        s.h.Frame();
        // For a drag of 27 pixels the finger first jumps to 12, then takes six steps of 2.5: 14.5,
        // 17 and so on up to 27.
        const float first = dx > 0 ? 12.0f : -12.0f;
        s.h.PointerMove(finger + Vec2(first, 0));
        s.h.Frame();
        for (int i = 1; i <= 6; ++i) {
            s.h.PointerMove(finger + Vec2(first + (dx - first) * static_cast<float>(i) / 6, 0));
            s.h.Frame();
        }
    }
    // Takes the same `dx` as the Hold before it, so the finger lifts where it stopped and adds no
    // further movement.
    void Lift(float dx) {
        s.h.PointerUp(finger + Vec2(dx, 0));
        s.h.Frame();
    }
    SceneHarness s;
    Vec2 finger{270, 200};
};

TEST_F(PlayerTest, ATapLaunchesTheCubeStraightUpTheBoard) {
    Cube* cube = Held();
    ASSERT_NE(cube, nullptr);
    const float x = cube->GetTransform().Position().x;
    s.Tap();
    EXPECT_TRUE(s.OnBoard(cube));
    EXPECT_FALSE(s.Launcher().LastCube);
    s.h.Frames(20);
    EXPECT_NEAR(cube->GetTransform().Position().x, x, 0.02f);
    EXPECT_GT(cube->GetTransform().Position().z, 2.0f);
}

TEST_F(PlayerTest, DraggingFarStopsTheCubeAtTheBoardEdges) {
    for (float dx : {400.0f, -400.0f}) {
        SCOPED_TRACE(dx);
        Hold(dx);
        // 400 pixels would be about 10.4 units at 14 units per screen width, far past the limit of
        // 1.85.
        EXPECT_NEAR(Held()->GetTransform().Position().x, dx > 0 ? 1.85f : -1.85f, 1e-5f);
        Lift(dx);
        // Lifting threw the cube. The next one comes after 0.7 s, and without this wait the second
        // drag would find Held() null.
        s.h.Seconds(1.0f);
    }
}

TEST_F(PlayerTest, HalfAScreenOfDragMovesTheCubeSevenUnitsBeforeTheClamp) {
    // 27 pixels of a 540 pixel screen: 0.7 units.
    Hold(27);
    EXPECT_NEAR(Held()->GetTransform().Position().x, 0.7f, 1e-3f);
    Lift(27);
}

TEST_F(PlayerTest, TheNextCubeComesAfterSevenTenthsOfASecondOnAnEmptyBoard) {
    s.Tap();
    s.h.Seconds(0.6f);
    EXPECT_FALSE(s.Launcher().LastCube);
    s.h.Seconds(0.15f);
    EXPECT_TRUE(s.Launcher().LastCube);
}

TEST_F(PlayerTest, TheNextCubeComesAtOnceWhenTheLaunchedCubeHitsAnotherCube) {
    // Stands in the path of the launched cube and carries a different number, so the hit is a
    // plain contact and not a merge.
    s.Place(64, {0, 0.5f, 2.6f});
    Cube* launched = Held();
    s.Tap();
    ASSERT_TRUE(s.h.FramesUntil([&] { return static_cast<bool>(s.Launcher().LastCube); }, 60));
    // The clock also ran during SetUp, so a reading below 0.6 puts the new cube clearly ahead of
    // the creation scheduled for 0.7 s after the tap.
    const double at = engine::Time::Now();
    EXPECT_LT(at, 0.6);
    Cube* next = Held();
    EXPECT_NE(next, launched);
    // The creation that was scheduled for 0.7 s is gone: the launcher keeps the same cube.
    s.h.Seconds(1.0f);
    EXPECT_EQ(Held(), next);
}

TEST_F(PlayerTest, ASecondReleaseBeforeTheNextCubeDoesNothing) {
    s.Tap();
    s.Tap();
    s.Tap();
    EXPECT_EQ(s.Manager().Cubes().size(), 1u);
}

TEST_F(PlayerTest, NeverTwoCoinCubesInARowAndNoneWithoutACoinLimitOrBelowEight) {
    s.Place(8, {0, 0.5f, 9});  // lets the launcher offer 8s
    struct Case {
        int32_t limit;
        std::vector<int32_t> weights;
        bool coinsExpected;
    };
    // The second case differs from the first only in its limit of 0, the third only in its first
    // two weights, raised from 0 to 100. Either change alone must stop the coins.
    for (const Case& c : {Case{5, {0, 0, 100, 100, 100, 100}, true}, Case{0, {0, 0, 100, 100, 100, 100}, false},
                          Case{5, {100, 100, 100, 100, 100, 100}, false}}) {
        SCOPED_TRACE(testing::Message() << "limit " << c.limit << " first weight " << c.weights[0]);
        GameDataManager::Instance()->UpdateGameConfig(ConfigKeys::DailyCollectableCoinLimit, c.limit);
        s.Manager().numbersWeights = c.weights;
        int coins = 0;
        bool previousCoin = false;
        for (int i = 0; i < 60; ++i) {
            // Sends the waiting cube back to the pool, so that StartGame has to make a new one.
            // This gives 60 draws without a throw or any waiting.
            s.Launcher().ActivePlayer(false, true);
            s.Launcher().StartGame();
            const bool coin = Held()->coinType == Cube::CoinType::COIN;
            EXPECT_FALSE(coin && previousCoin);
            previousCoin = coin;
            coins += coin ? 1 : 0;
        }
        EXPECT_EQ(coins > 0, c.coinsExpected);
    }
}

TEST_F(PlayerTest, TheCoinDrawNeverRepeatsAndCoversTheOtherThree) {
    std::vector<int> seen(4, 0);
    // Starts from the launcher's own last draw, so the first draw of the loop is held to the
    // no-repeat rule as well.
    int previous = s.Launcher().previousNumber;
    for (int i = 0; i < 400; ++i) {
        const int draw = s.Launcher().GenerateRandomNumber();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 3);
        EXPECT_NE(draw, previous);
        previous = draw;
        ++seen[static_cast<size_t>(draw)];
    }
    // 400 draws over four values average 100 each; 50 leaves wide room for chance but still
    // catches a value that is rarely drawn.
    for (int count : seen) EXPECT_GT(count, 50);
}

TEST_F(PlayerTest, EquippingABoosterReturnsTheWaitingCubeAndReleasingThrowsOnlyTheBooster) {
    Cube* waiting = Held();
    auto* booster = engine::GameObject::Create("Booster")->AddComponent<FakeBooster>();
    s.Launcher().BoosterEquiped(booster);
    // A number of -1 shows that the cube went back to the pool.
    EXPECT_EQ(waiting->Number(), -1);
    EXPECT_FALSE(s.Launcher().LastCube);
    EXPECT_TRUE(s.Launcher().BoosterEquip);
    s.Tap();
    EXPECT_EQ(booster->launches, 1);
    // A force of 10 along the forward direction (0, 0, 1), with no sideways part.
    EXPECT_NEAR(glm::distance(booster->launchedWith, Vec3(0, 0, 10)), 0, 1e-5);
    EXPECT_TRUE(s.Manager().Cubes().empty());
    EXPECT_FALSE(s.Launcher().BoosterEquip);
    s.h.Seconds(0.75f);
    EXPECT_TRUE(s.Launcher().LastCube);
}

TEST_F(PlayerTest, AStoppedLauncherIgnoresTheFingerAndMakesNoCube) {
    Cube* waiting = Held();
    // The second argument decides about the waiting cube: false keeps it in the launcher, true
    // returns it to the pool.
    s.Launcher().ActivePlayer(false, false);
    EXPECT_EQ(Held(), waiting);
    Hold(100);
    Lift(100);
    EXPECT_NEAR(waiting->GetTransform().Position().x, 0, 1e-4f);
    EXPECT_TRUE(s.Manager().Cubes().empty());
    s.Launcher().ActivePlayer(true, false);
    EXPECT_EQ(Held(), waiting);  // restarting keeps the waiting cube
    s.Tap();
    EXPECT_TRUE(s.OnBoard(waiting));
}

TEST_F(PlayerTest, StartingTwiceListensOnce) {
    // Loading has already started the launcher, so these calls are repeats. If each one added a
    // listener, the drag below would count more than once and carry the cube past 0.7 units.
    s.Launcher().StartGame();
    s.Launcher().StartGame();
    Hold(27);
    EXPECT_NEAR(Held()->GetTransform().Position().x, 0.7f, 1e-3f);
    Lift(27);
}

}  // namespace
