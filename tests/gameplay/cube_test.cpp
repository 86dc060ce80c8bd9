/*
 * Checks the life of a cube on a loaded scene: merging, coins, labels, pooling, freezing and
 * saving. A few tests let physics bring the cubes together, but most build a contact with Touch
 * and pass it to OnContactBegin, which fixes the speeds that decide a merge. Watch writes what
 * OnMatch reports into the fixture's shared record, so a test that loops over cases must reset it.
 * Cubes that merge or are removed go back to a pool and read as -1, and their pointers stay
 * usable.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_label_3d.h"
#include "engine/render/trail_renderer.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "screens/indicator_controller.h"

#include <gtest/gtest.h>

using engine::Vec3;
using gameplay_test::SceneHarness;

namespace {

// What OnMatch reported, with the new cube's state at the moment it was raised.
struct MatchRecord {
    int count = 0;
    Cube* first = nullptr;
    Cube* second = nullptr;
    // Stays null when two cubes of the highest number merge, as no cube follows them.
    Cube* created = nullptr;
    // Number, position, velocity and origin are copied while the event is raised, because the new
    // cube moves on as soon as frames run.
    int32_t createdNumber = 0;
    Vec3 createdPosition{0};
    Vec3 createdVelocity{0};
    bool createdFromMerge = false;
};

class CubeTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(5);
        s.QuietBoard();
    }
    // Records the next OnMatch of `cube`.
    void Watch(Cube* cube) {
        // The callback stays attached to the cube and adds to the shared record, so with both
        // cubes of a pair watched, count shows how many merges the pair reported in total.
        cube->OnMatch.Add(engine::Callback<Cube*, Cube*, Cube*>::Make(cube, "record", [this](Cube* a, Cube* b, Cube* n) {
            ++record.count;
            record.first = a;
            record.second = b;
            record.created = n;
            // Guards the merge of the highest number, which reports a null cube.
            if (n) {
                record.createdNumber = n->Number();
                record.createdPosition = n->GetTransform().Position();
                record.createdVelocity = n->GetComponent<engine::Rigidbody>()->Velocity();
                record.createdFromMerge = n->BornFromMerge();
            }
        }));
    }
    // The touch as `self` hears it from `other`, with the speeds each had just before.
    static engine::Contact Touch(Cube& self, Cube& other, Vec3 selfVelocity, Vec3 otherVelocity) {
        engine::Contact c;
        c.otherObject = &other.Owner();
        c.otherCollider = other.collider.Get();
        c.velocity = selfVelocity;
        c.otherVelocity = otherVelocity;
        return c;
    }
    // Returns 0 when nothing is stored under the key.
    int32_t Config(const char* key) { return GameDataManager::Instance()->GetGameConfig(key, 0).AsInt(); }

    SceneHarness s;
    MatchRecord record;
};

TEST_F(CubeTest, LaunchedIntoAnEqualCubeItMergesIntoDoubleTheNumber) {
    Cube* resting = s.Place(8, {0, 0.5f, 7});
    Cube* launched = s.Place(8, {0, 0.5f, 2.5f});
    // Both cubes are watched, since the event comes from whichever carries the merge out.
    Watch(launched);
    Watch(resting);
    s.h.Frames(2);
    launched->IgnoreLoseTrigger(true);
    launched->Launch(10, engine::kForward);
    // Allows 120 frames, two seconds, for the cube to cross the 4.5 units between the centres.
    ASSERT_TRUE(s.h.FramesUntil([&] { return record.count > 0; }, 120));
    EXPECT_EQ(record.first, launched);  // the faster cube carries the merge out
    EXPECT_EQ(record.second, resting);
    ASSERT_NE(record.created, nullptr);
    EXPECT_EQ(record.createdNumber, 16);
    EXPECT_TRUE(record.createdFromMerge);
    // A single 16 means that both 8s left the board in the same merge.
    EXPECT_EQ(s.BoardNumbers(), std::vector<int32_t>{16});
    EXPECT_EQ(launched->Number(), -1);  // both went back to the pool
    EXPECT_EQ(resting->Number(), -1);
}

TEST_F(CubeTest, EqualSpeedsDoNotMerge) {
    Cube* a = s.Place(32, {-0.6f, 0.5f, 6});
    Cube* b = s.Place(32, {0.6f, 0.5f, 6});
    Watch(a);
    Watch(b);
    // Both cubes move at 3, so neither is the faster one and neither side starts the merge, even
    // though both hear the touch.
    a->OnContactBegin(Touch(*a, *b, {3, 0, 0}, {-3, 0, 0}));
    b->OnContactBegin(Touch(*b, *a, {-3, 0, 0}, {3, 0, 0}));
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(s.BoardNumbers(), (std::vector<int32_t>{32, 32}));
    EXPECT_FALSE(a->IsMerging());
    EXPECT_FALSE(b->IsMerging());
}

TEST_F(CubeTest, OnlyTheFasterCubeOfAPairCarriesTheMergeOut) {
    Cube* slow = s.Place(4, {-0.6f, 0.5f, 6});
    Cube* fast = s.Place(4, {0.6f, 0.5f, 6});
    Watch(slow);
    Watch(fast);
    // Speed counts by its size and not its sign: 1 against 5 makes this the slower cube, although
    // its z velocity is the larger value. Its side of the touch must do nothing, or the pair would
    // merge twice.
    slow->OnContactBegin(Touch(*slow, *fast, {0, 0, 1}, {0, 0, -5}));
    EXPECT_EQ(record.count, 0);
    fast->OnContactBegin(Touch(*fast, *slow, {0, 0, -5}, {0, 0, 1}));
    EXPECT_EQ(record.count, 1);
    EXPECT_EQ(record.first, fast);
    EXPECT_EQ(s.BoardNumbers(), std::vector<int32_t>{8});
}

// Neither kind of touch may merge, but both end the launch: the trail stops, the collision event
// is raised once and the collider loses its surface material.
TEST_F(CubeTest, TouchingAnotherNumberOrAMergingCubeOnlyEndsTheTrailAndTheLaunchSurface) {
    struct Case {
        const char* name;
        int32_t otherNumber;
        bool otherMerging;
    };
    for (const Case& c : {Case{"another number", 16, false}, Case{"a merging cube", 8, true}}) {
        SCOPED_TRACE(c.name);
        s.Manager().ClearStage();
        Cube* mover = s.Place(8, {0, 0.5f, 5});
        Cube* other = s.Place(c.otherNumber, {0, 0.5f, 6.2f});
        // The other cube has the same number here, so its running sequence is the one thing that
        // prevents the merge.
        if (c.otherMerging) other->StartSequence();
        Watch(mover);
        int collisions = 0;
        mover->OnCubeCollision.Add(engine::Callback<Cube*>::Make(mover, "count", [&](Cube*) { ++collisions; }));
        // Switched on by hand, so that finding it off afterwards proves that the touch ended it.
        mover->trail->emitting = true;
        // Without a material to begin with, the null check after the touch would prove nothing.
        ASSERT_NE(mover->collider->SharedMaterial(), nullptr);
        mover->OnContactBegin(Touch(*mover, *other, {0, 0, 9}, {0, 0, 0}));
        EXPECT_FALSE(mover->trail->emitting);
        EXPECT_EQ(collisions, 1);
        EXPECT_EQ(mover->collider->SharedMaterial(), nullptr);
        EXPECT_EQ(record.count, 0);
        EXPECT_EQ(mover->Number(), 8);
        // The record belongs to the fixture and would carry its contents into the next case.
        record = {};
    }
}

TEST_F(CubeTest, AMergeBornCubeRaisesNoCollisionEvent) {
    Cube* mover = s.Place(8, {0, 0.5f, 5});
    Cube* other = s.Place(16, {0, 0.5f, 6.2f});
    // The second argument marks the cube as born from a merge. The touch is otherwise like the one
    // with another number above, which does raise the event.
    mover->Setup(8, true);
    int collisions = 0;
    mover->OnCubeCollision.Add(engine::Callback<Cube*>::Make(mover, "count", [&](Cube*) { ++collisions; }));
    mover->OnContactBegin(Touch(*mover, *other, {0, 0, 9}, {0, 0, 0}));
    EXPECT_EQ(collisions, 0);
}

TEST_F(CubeTest, TwoCubesOfTheHighestNumberMergeIntoNothing) {
    // The numbers start at 2 and double with each colour, so n colours end at 1 << n: ten of them
    // end at 1024.
    const int32_t highest = 1 << static_cast<int>(s.Manager().colorMaterials.size());
    Cube* a = s.Place(highest, {-0.6f, 0.5f, 6});
    Cube* b = s.Place(highest, {0.6f, 0.5f, 6});
    Watch(a);
    a->OnContactBegin(Touch(*a, *b, {4, 0, 0}, {0, 0, 0}));
    // The event is still raised once, with a null new cube, so listeners have to expect null.
    EXPECT_EQ(record.count, 1);
    EXPECT_EQ(record.created, nullptr);
    EXPECT_TRUE(s.h.Log().Contains("Yeni Seviye"));
    EXPECT_TRUE(s.Manager().Cubes().empty());
}

TEST_F(CubeTest, CoinCubesGiveThreeCoinsTogetherAndOneWithANormalCube) {
    struct Case {
        bool firstCoin;
        bool secondCoin;
        int coins;
        const char* line;
    };
    // Two coin cubes are worth 3 together, not 1 each, and it makes no difference which of the two
    // cubes carries a single coin.
    for (const Case& c : {Case{true, true, 3, "3 coin earned"}, Case{true, false, 1, "1 coin earned"},
                          Case{false, true, 1, "1 coin earned"}, Case{false, false, 0, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.firstCoin << c.secondCoin);
        // The total and the log both add up across cases, so they are cleared before each one.
        GameDataManager::Instance()->UpdateGameConfig(ConfigKeys::CollectedCoinAmount, 0);
        s.h.Log().Clear();
        Cube* a = s.Place(16, {-0.6f, 0.5f, 6});
        Cube* b = s.Place(16, {0.6f, 0.5f, 6});
        if (c.firstCoin) a->MakeCubeCoin();
        if (c.secondCoin) b->MakeCubeCoin();
        Watch(a);
        a->OnContactBegin(Touch(*a, *b, {4, 0, 0}, {0, 0, 0}));
        EXPECT_EQ(Config(ConfigKeys::CollectedCoinAmount), c.coins);
        // A null line stands for the case without coins, where no message about earned coins may
        // appear at all.
        if (c.line)
            EXPECT_TRUE(s.h.Log().Contains(c.line));
        else
            EXPECT_FALSE(s.h.Log().ContainsSubstring("coin earned"));
        ASSERT_NE(record.created, nullptr);
        // The coins are paid out at the merge and do not pass to the new cube.
        EXPECT_FALSE(record.created->HasCoin());
        s.Manager().ClearStage();
        record = {};
    }
}

TEST_F(CubeTest, AMergeCubeAppearsAboveTheMidpointAndFliesUpAndForwardWithoutATarget) {
    Cube* a = s.Place(2, {-0.5f, 0.5f, 6});
    Cube* b = s.Place(2, {0.7f, 0.5f, 6.4f});
    Watch(a);
    // Worked out before the touch, because both cubes leave the board during it. Here it is (0.1,
    // 0.5, 6.2), so the new cube has to appear at (0.1, 0.8, 6.2).
    const Vec3 mid = (a->GetTransform().Position() + b->GetTransform().Position()) * 0.5f;
    a->OnContactBegin(Touch(*a, *b, {4, 0, 0}, {0, 0, 0}));
    ASSERT_NE(record.created, nullptr);
    EXPECT_EQ(record.createdNumber, 4);
    EXPECT_TRUE(record.createdFromMerge);
    EXPECT_NEAR(glm::distance(record.createdPosition, mid + Vec3(0, 0.3f, 0)), 0, 1e-4);
    // No other 4 is on the board, so the throw has a fixed direction of about (0, 0.95, 0.32), and
    // explodeForce is its full speed.
    const Vec3 expected = glm::normalize(Vec3(0, 3, 1)) * a->explodeForce;
    EXPECT_NEAR(glm::distance(record.createdVelocity, expected), 0, 1e-3);
}

TEST_F(CubeTest, AMergeCubeIsThrownTowardsTheFarthestCubeOfItsNumberAndRemembersIt) {
    // The two 8s lie on opposite sides of the merge point (0, 0.5, 6), about 2.5 and 4.3 units
    // away. A throw towards this nearer one would go to positive x and negative z, so the signs
    // checked below tell which was chosen.
    Cube* near = s.Place(8, {1.5f, 0.5f, 4});
    Cube* far = s.Place(8, {-1.5f, 0.5f, 10});
    Cube* a = s.Place(4, {-0.5f, 0.5f, 6});
    Cube* b = s.Place(4, {0.5f, 0.5f, 6});
    Watch(a);
    a->OnContactBegin(Touch(*a, *b, {4, 0, 0}, {0, 0, 0}));
    ASSERT_NE(record.created, nullptr);
    // Aimed part of the way to the far 8 and four up: forward, up and to its side.
    EXPECT_GT(record.createdVelocity.z, 0);
    EXPECT_GT(record.createdVelocity.y, 0);
    EXPECT_LT(record.createdVelocity.x, 0);
    IndicatorController* indicators = IndicatorController::Instance();
    ASSERT_EQ(indicators->closestCubeMatch.size(), 1u);
    // Despite its name, closestCubeMatch receives the farthest cube, the one that the throw was
    // aimed at.
    EXPECT_EQ(indicators->closestCubeMatch.front().Get(), far);
    (void)near;
}

TEST_F(CubeTest, AMergeWhileTheLastTargetIsStillOnTheBoardEarnsTheChainBonus) {
    Cube* target = s.Place(8, {-1.5f, 0.5f, 10});
    // Put in by hand, as if an earlier merge had been thrown at this cube.
    IndicatorController::Instance()->closestCubeMatch = {engine::Handle<Cube>(target)};
    const int32_t xp = GameDataManager::Instance()->GetEXP();
    Cube* a = s.Place(2, {-0.5f, 0.5f, 6});
    Cube* b = s.Place(2, {0.5f, 0.5f, 6});
    // The merge makes a 4 while the remembered target is an 8. The bonus depends on the target
    // still being on the board, not on being hit.
    a->OnContactBegin(Touch(*a, *b, {4, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(GameDataManager::Instance()->GetEXP(), xp + 2);

    // Once the target has left the board the list no longer counts.
    s.Manager().RemoveCube(target);
    Cube* c = s.Place(2, {-0.5f, 0.5f, 8});
    Cube* d = s.Place(2, {0.5f, 0.5f, 8});
    // The list is filled again, this time with the removed cube. The experience staying at xp + 2
    // shows that an entry in the list is not enough.
    IndicatorController::Instance()->closestCubeMatch = {engine::Handle<Cube>(target)};
    c->OnContactBegin(Touch(*c, *d, {4, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(GameDataManager::Instance()->GetEXP(), xp + 2);
}

TEST_F(CubeTest, EveryFaceShowsTheNumberInItsShortForm) {
    Cube* cube = s.Place(8192, {0, 0.5f, 6});
    ASSERT_EQ(cube->numbers.size(), 6u);
    for (auto& label : cube->numbers) EXPECT_EQ(label->Text(), "8192");
    // Sets the same cube up again, so the labels have to change in place. 8192 is still written in
    // full, while 16384 is shortened to 16K, being 16 times 1024.
    cube->Setup(16384, false);
    for (auto& label : cube->numbers) EXPECT_EQ(label->Text(), "16K");
}

TEST_F(CubeTest, AResetCubeIsEmptyAndShowsItsNextNumberEverywhere) {
    Cube* cube = s.Place(16, {0, 0.5f, 6});
    cube->MakeCubeCoin();
    ASSERT_TRUE(cube->HasCoin());
    // A coin cube hides its number labels, so the reset has to be undone here too: they must be
    // active again when the cube is reused.
    for (auto& label : cube->numbers) EXPECT_FALSE(label->Owner().ActiveSelf());
    s.Manager().RemoveCube(cube);
    EXPECT_EQ(cube->Number(), -1);
    EXPECT_EQ(cube->VisualScale(), Vec3(0));
    EXPECT_FALSE(cube->HasCoin());
    EXPECT_FALSE(cube->coinTimeProgressionActive);
    EXPECT_EQ(cube->coinType, Cube::CoinType::NORMAL);
    EXPECT_FALSE(cube->IgnoreLoseTriggerGetter());

    // Out of the pool again, it shows its new number on all its labels.
    int32_t handedOut = 0;
    Cube* again = nullptr;
    // The test does not rely on the order in which the pool hands out cubes. It keeps those it
    // draws, so the same wrong one cannot come back, and gives up after 200.
    while (again != cube && handedOut < 200) {
        again = s.Pool().GetCubeFromPool({0, 0.5f, 6}, engine::QuatIdentity(), nullptr, 64, false);
        ++handedOut;
    }
    // Compares the pointers, since the checks below mean something only for the very cube that was
    // reset.
    ASSERT_EQ(again, cube);
    for (auto& label : cube->numbers) {
        EXPECT_TRUE(label->Owner().ActiveSelf());
        EXPECT_EQ(label->Text(), "64");
    }
}

TEST_F(CubeTest, ARecycledCubesThrowTravelsAsFarAsAFreshOnes) {
    const Vec3 start = s.Launcher().spawnPoint->GetTransform().Position();
    // The launcher's throw on an empty board; the distance once the cube has come to rest.
    auto throwDistance = [&](Cube* cube) {
        cube->GetTransform().SetPosition(start);
        cube->IgnoreLoseTrigger(true);
        cube->Launch(s.Launcher().lauchForce, engine::kForward);
        s.h.Seconds(4);
        return cube->GetTransform().Position().z - start.z;
    };
    Cube* fresh = s.Place(8, start);
    ASSERT_NE(fresh->collider->SharedMaterial(), nullptr) << "a fresh cube starts on its launch surface";
    const float freshDistance = throwDistance(fresh);
    // Makes sure that the reference throw is a long one before it is used for comparison.
    ASSERT_GT(freshDistance, 9.0f);

    // It touches another cube (which takes its launch surface away) and goes back to the pool.
    Cube* other = s.Place(16, {0, 0.5f, 3});
    // The touch removes the launch surface. A reused cube has to get it back, or its throw would
    // not match the fresh one.
    fresh->OnContactBegin(Touch(*fresh, *other, {0, 0, 2}, {0, 0, 0}));
    ASSERT_EQ(fresh->collider->SharedMaterial(), nullptr);
    s.Manager().ClearStage();
    Cube* again = nullptr;
    for (int handedOut = 0; again != fresh && handedOut < 200; ++handedOut) {
        again = s.Pool().GetCubeFromPool(start, engine::QuatIdentity(), nullptr, 8, false);
        // Unlike the search in the reset test, the wrong cubes go back to the pool, so they do not
        // stand at the start point in the way of the throw.
        if (again != fresh) s.Pool().ReturnCubeToPool(again);
    }
    ASSERT_EQ(again, fresh);
    // The cube comes straight from the pool, so the test marks it as spawned and adds it to the
    // manager itself.
    again->AlreadySpawned();
    s.Manager().AddCube(again);
    EXPECT_NEAR(throwDistance(again), freshDistance, 0.05f);
}

TEST_F(CubeTest, AnUncollectedCoinCubeShowsAFullRingDrainsItAndLeavesTheBoard) {
    Cube* cube = s.Place(16, {0, 0.5f, 6});
    cube->MakeCubeCoin();
    EXPECT_TRUE(s.h.Log().ContainsSubstring("Make this cube coin cube! "));
    // The ring stays full for the first ten seconds, and this stops just before they end.
    s.h.Seconds(9.9f);
    ASSERT_FALSE(cube->coinTimeProgresions.empty());
    EXPECT_FLOAT_EQ(cube->coinTimeProgresions.front()->fillAmount, 1.0f);
    EXPECT_FALSE(cube->coinTimeProgressionActive);
    s.h.Seconds(2.6f);
    EXPECT_TRUE(cube->coinTimeProgressionActive);
    // By now 12.5 seconds have passed, 2.5 of them in the five-second drain, so half of the ring
    // is left. The tolerance of 0.05 is worth a quarter of a second.
    EXPECT_NEAR(cube->coinTimeProgresions.front()->fillAmount, 1 - 2.5f / 5, 0.05f);
    EXPECT_TRUE(s.OnBoard(cube));
    // The total is now 15.1 seconds, just past the ten of waiting and the five of draining.
    s.h.Seconds(2.6f);
    EXPECT_FALSE(s.OnBoard(cube));
    EXPECT_EQ(cube->Number(), -1);
}

TEST_F(CubeTest, FreezeKeepsTheVelocityAndUnFreezeGivesItBack) {
    Cube* cube = s.Place(4, {0, 0.5f, 6}, {0, 0, 3});
    s.h.Frames(2);
    auto* rb = cube->GetComponent<engine::Rigidbody>();
    // Read right before freezing, because the velocity may have changed from the 3 it was placed
    // with during the two frames.
    const Vec3 before = rb->Velocity();
    cube->Freeze();
    EXPECT_TRUE(rb->IsKinematic());
    EXPECT_FALSE(rb->DetectCollisions());
    // The velocity is kept in lastVelocity while the body is kinematic and detects no collisions;
    // UnFreeze sets it again from there.
    EXPECT_EQ(cube->lastVelocity, before);
    cube->UnFreeze();
    EXPECT_FALSE(rb->IsKinematic());
    EXPECT_TRUE(rb->DetectCollisions());
    EXPECT_NEAR(glm::distance(rb->Velocity(), before), 0, 1e-4);
}

TEST_F(CubeTest, SavedRecordCarriesNumberPoseAndVelocity) {
    Cube* cube = s.Place(128, {1, 0.5f, 7}, {0, 0, 2});
    s.h.Frame();
    const Cube::Data d = cube->DataToSave();
    EXPECT_EQ(d.number, 128);
    // Compared with the cube's present position and not with the place it was put at, because it
    // has moved for a frame since.
    EXPECT_NEAR(glm::distance(d.position, cube->GetTransform().Position()), 0, 1e-5);
    EXPECT_NEAR(glm::distance(d.velocity, cube->GetComponent<engine::Rigidbody>()->Velocity()), 0, 1e-5);
}

}  // namespace
