/*
 * Drives the spawn manager inside a loaded scene and checks the cubes it puts on the board.
 * SpawnStage clears the board and the log, starts a stage, lets the time for landing pass and
 * returns copies of the cubes for the tests to compare with the patterns in `sequences`. Spawning
 * and the launcher exclude each other here: the launcher stops listening at Setup and listens
 * again once the cubes are down.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "gameplay/sequence_spawn_manager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

using gameplay_test::SceneHarness;

namespace {

struct Landed {
    engine::Vec3 position;
    int32_t number;
};

// Spawns `stage`'s pattern on a quiet board and waits until it has landed.
std::vector<Landed> SpawnStage(SceneHarness& s, int stage) {
    s.QuietBoard();
    // Stages 1 and 4 both log "Sequence index: 0", so without this a line from stage 1 could
    // satisfy the check for stage 4.
    s.h.Log().Clear();
    s.Manager().spawnManager->Setup(stage, false);
    EXPECT_TRUE(s.Manager().spawnManager->IsSpawning());
    EXPECT_FALSE(s.Launcher().IsListening());
    s.h.Seconds(1.1f);
    EXPECT_FALSE(s.Manager().spawnManager->IsSpawning());
    EXPECT_TRUE(s.Launcher().IsListening());
    std::vector<Landed> out;
    // Copied out by value, so the result does not depend on cubes that the next QuietBoard may
    // take away.
    for (const auto& c : s.Manager().Cubes()) out.push_back({c->GetTransform().Position(), c->Number()});
    return out;
}

TEST(SequenceSpawn, TheFirstStageStartsEmptyWithTheLauncherAtOnce) {
    SceneHarness s;
    s.Load(2);
    EXPECT_FALSE(s.Manager().spawnManager->IsSpawning());
    EXPECT_TRUE(s.Manager().Cubes().empty());
    EXPECT_TRUE(s.Launcher().IsListening());
}

TEST(SequenceSpawn, StagesCycleThroughThePatternsAndRaiseTheirLowestNumber) {
    SceneHarness s;
    s.Load(5);
    const auto& sequences = s.Manager().spawnManager->sequences;
    // Fatal on a mismatch, because the pattern numbers below index straight into this list.
    ASSERT_EQ(sequences.size(), 3u);
    struct Case {
        int stage;
        int pattern;
        int lowest;
        int top;
    };
    // The pattern is (stage - 1) % 3, so stage 4 comes back to pattern 0. Its exponents rise from
    // 3..6 to 6..9, which turns numbers from 8 to 64 into numbers from 64 to 512.
    for (const Case& c : {Case{1, 0, 3, 6}, Case{2, 1, 1, 7}, Case{3, 2, 1, 8}, Case{4, 0, 6, 9}}) {
        SCOPED_TRACE(c.stage);
        const std::vector<Landed> landed = SpawnStage(s, c.stage);
        EXPECT_TRUE(s.h.Log().Contains(fmt::format("currentStage: {}", c.stage)));
        EXPECT_TRUE(s.h.Log().Contains(fmt::format("Sequence index: {}", c.pattern)));
        EXPECT_EQ(s.Manager().spawnManager->specialSequenceValue, c.lowest);
        EXPECT_EQ(landed.size(), sequences[static_cast<size_t>(c.pattern)].numbersToSpawn.size());
        for (const Landed& l : landed) {
            EXPECT_GE(l.number, 1 << c.lowest);
            EXPECT_LE(l.number, 1 << c.top);
        }
    }
}

TEST(SequenceSpawn, CubesLandOnTheirPatternPositionsAndNeighboursNeverShareANumber) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        engine::testing::HarnessOptions options;
        // The numbers may differ with the seed, and a single seed could keep neighbours apart by
        // luck.
        options.seed = seed;
        SceneHarness s(options);
        s.Load(5);
        const std::vector<Landed> landed = SpawnStage(s, 2);  // the tight second pattern
        const SequenceSpawner& pattern = s.Manager().spawnManager->sequences[1];
        ASSERT_EQ(landed.size(), pattern.numbersToSpawn.size());
        for (size_t i = 0; i < landed.size(); ++i) {
            // Cube i is compared with child i, so the manager has to list its cubes in the order
            // of the pattern's children.
            const engine::Vec3 target = pattern.sequencePositions->GetTransform().GetChild(static_cast<int>(i))->Position();
            EXPECT_NEAR(glm::distance(landed[i].position, target), 0, 0.15f) << i;
            for (size_t j = i + 1; j < landed.size(); ++j) {
                const engine::Vec3 other = pattern.sequencePositions->GetTransform().GetChild(static_cast<int>(j))->Position();
                // Targets up to 1.3 apart count as neighbours. Starting j at i + 1 visits a pair
                // once and never compares a cube with itself.
                if (glm::distance(target, other) <= 1.3f) {
                    EXPECT_NE(landed[i].number, landed[j].number) << i << " " << j;
                }
            }
        }
    }
}

}  // namespace
