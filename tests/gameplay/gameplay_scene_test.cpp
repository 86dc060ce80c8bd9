#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "gameplay/board.h"
#include "gameplay/door.h"

#include <gtest/gtest.h>

using gameplay_test::SceneHarness;

TEST(GameplayScene, StartsTheFirstStageWithACubeInTheLauncher) {
    SceneHarness s;
    s.Load(10);
    ASSERT_NE(GameplayManager::Instance(), nullptr);
    EXPECT_EQ(s.Manager().stageNumToReach, 128);
    EXPECT_EQ(s.Manager().currentStage, 0);
    ASSERT_TRUE(s.Launcher().LastCube);
    EXPECT_EQ(s.Launcher().LastCube->Number(), 2);
    EXPECT_TRUE(s.Manager().Cubes().empty());
    EXPECT_GE(s.Manager().colorMaterials.size(), 13u);
}
