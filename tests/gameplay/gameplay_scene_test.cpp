/*
 * Checks what the Gameplay scene holds after its first frames, and how the cube template treats
 * the setting for a coarser bevel. The first test loads the real scene through SceneHarness. The
 * second runs on a bare engine harness: it registers a template from JSON built in the test,
 * instantiates it and looks at the mesh and the log.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/test_harness.h"
#include "gameplay/board.h"
#include "gameplay/door.h"
#include "gameplay/scene/cube_template.h"
#include "gameplay/scene/scene_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using gameplay_test::SceneHarness;

TEST(GameplayScene, StartsTheFirstStageWithACubeInTheLauncher) {
    SceneHarness s;
    s.Load(10);
    ASSERT_NE(GameplayManager::Instance(), nullptr);
    EXPECT_EQ(s.Manager().stageNumToReach, 128);
    EXPECT_EQ(s.Manager().currentStage, 0);
    ASSERT_TRUE(s.Launcher().LastCube);
    EXPECT_EQ(s.Launcher().LastCube->Number(), 2);
    // The cube waiting in the launcher is not a board cube yet; it joins this list when it is
    // launched.
    EXPECT_TRUE(s.Manager().Cubes().empty());
    EXPECT_GE(s.Manager().colorMaterials.size(), 13u);
}

// The cube's rounding for lowered resolutions comes from the data asset; a value that cannot be coarser
// than the rounding itself is reported and left out.
TEST(CubeTemplate, TheCoarserRoundingIsTakenOnlyWhenItHasFewerSteps) {
    struct Case {
        int segments, coarse;
        bool hasCoarser, reported;
    };
    // With 2 segments only 1 is a usable coarse value. 0 leaves the coarser mesh out silently,
    // while 2, 3 and -1 leave it out with an error.
    const Case cases[] = {{2, 1, true, false}, {3, 1, true, false}, {2, 0, false, false},
                          {2, 2, false, true}, {2, 3, false, true}, {2, -1, false, true}};
    engine::testing::Harness h;
    for (const Case& c : cases) {
        engine::LogCapture log;
        const nlohmann::json data = {{"bevelSegments", c.segments}, {"coarseBevelSegments", c.coarse}};
        // The same path is registered again for each case, so the instantiation below has to see
        // the newest registration.
        CubeTemplate::Register(SceneJson(data, "Datas/Test"), 5);
        engine::GameObject* cube = engine::Resources::Instantiate(CubeTemplate::PATH);
        ASSERT_NE(cube, nullptr);
        auto* renderer = cube->GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const auto& coarser = renderer->GetMesh()->coarser;
        EXPECT_EQ(coarser != nullptr, c.hasCoarser) << c.segments << " / " << c.coarse;
        if (coarser) {
            EXPECT_LT(coarser->indices.size(), renderer->GetMesh()->indices.size());
        }
        // This repeats the template's wording. The three reported cases fail if that wording
        // changes, which keeps the checks for an absent report meaningful.
        const std::string report = "coarseBevelSegments " + std::to_string(c.coarse) +
                                   " is not from 1 to one below bevelSegments (" + std::to_string(c.segments) +
                                   "); the cubes have no coarser rounding";
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, report), c.reported) << c.segments << " / " << c.coarse;
        engine::GameObject::Destroy(cube);
    }
}
