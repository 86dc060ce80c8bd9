/*
 * Tests the pool that lends out cubes and takes them back. It works as a queue: cubes return at
 * the back and leave from the front, and a new one is created only when none is idle. The fixture
 * quiets the board first, which brings the launcher's cube back, so tests start with every cube
 * idle.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"

#include <gtest/gtest.h>

using gameplay_test::SceneHarness;

namespace {

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(5);
        s.QuietBoard();
    }
    Cube* Take(int32_t number = 2) {
        return s.Pool().GetCubeFromPool({0, 0.5f, 6}, engine::QuatIdentity(), nullptr, number, false);
    }
    SceneHarness s;
};

TEST_F(PoolTest, MakesItsCubesBeforeTheFirstFrameAndKeepsThemIdle) {
    EXPECT_EQ(s.Pool().CreatedCount(), s.Pool().poolSize);
    EXPECT_EQ(s.Pool().IdleCount(), s.Pool().poolSize);
}

TEST_F(PoolTest, HandsOutTheCubeReturnedLongestAgoFirst) {
    // Empty the queue, then return three cubes in a known order.
    std::vector<Cube*> taken;
    while (s.Pool().IdleCount() > 0) taken.push_back(Take());
    // Returned in an order unlike the one they were taken in, so the checks below tell return
    // order from creation order. The pool must hold at least eight cubes for index 7.
    Cube* a = taken[3];
    Cube* b = taken[1];
    Cube* c = taken[7];
    for (Cube* cube : {a, b, c}) s.Pool().ReturnCubeToPool(cube);
    EXPECT_EQ(Take(), a);
    EXPECT_EQ(Take(), b);
    EXPECT_EQ(Take(), c);
}

TEST_F(PoolTest, GrowsWhenEveryCubeIsInUseAndKeepsTheNewCube) {
    const int size = s.Pool().poolSize;
    std::vector<Cube*> taken;
    // All cubes are idle after SetUp, so exactly poolSize takes empty the queue and the next one
    // has to create a cube.
    for (int i = 0; i < size; ++i) taken.push_back(Take());
    Cube* extra = Take(32);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Number(), 32);
    EXPECT_TRUE(extra->Owner().ActiveSelf());
    EXPECT_EQ(s.Pool().CreatedCount(), size + 1);
    s.Pool().ReturnCubeToPool(extra);
    // The extra cube is the only idle one, so the next take must return it.
    EXPECT_EQ(s.Pool().IdleCount(), 1);
    EXPECT_EQ(Take(), extra);
}

TEST_F(PoolTest, AHandedOutCubeIsSetUpActiveAndWhereItWasAskedFor) {
    engine::GameObject* parent = engine::GameObject::Create("Parent");
    Cube* cube =
        s.Pool().GetCubeFromPool({1, 2, 3}, engine::QuatFromEulerDegrees({0, 90, 0}), &parent->GetTransform(), 256, true);
    EXPECT_TRUE(cube->Owner().ActiveInHierarchy());
    EXPECT_EQ(cube->GetTransform().Parent(), &parent->GetTransform());
    EXPECT_NEAR(glm::distance(cube->GetTransform().Position(), engine::Vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_EQ(cube->Number(), 256);
    EXPECT_TRUE(cube->BornFromMerge());
}

TEST_F(PoolTest, ReturningACubeTwiceQueuesItOnce) {
    Cube* cube = Take();
    const int idle = s.Pool().IdleCount();
    s.Pool().ReturnCubeToPool(cube);
    // Were the cube queued twice, two later takes would hand the same cube to two holders.
    s.Pool().ReturnCubeToPool(cube);
    EXPECT_EQ(s.Pool().IdleCount(), idle + 1);
    EXPECT_FALSE(cube->Owner().ActiveSelf());
}

}  // namespace
