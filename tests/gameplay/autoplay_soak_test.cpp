// Headless runs of the built-in player, one per seed, checking the pool and the cubes as they go.
//
//   TWOFOLD_SOAK_SEEDS      runs (default 3)
//   TWOFOLD_SOAK_FIRST_SEED first seed (default 1)
//   TWOFOLD_SOAK_MINUTES    simulated minutes per run at most (default 20); a run also ends when it is lost
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/autoplay/autoplayer.h"
#include "gameplay/sequence_spawn_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

using gameplay_test::SceneHarness;

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The most cubes a scene may ever have made: a board packed edge to edge (5 lanes of 1-unit cubes from the
// lose line to the doors) and those in flight (the launcher's and a few merge throws).
constexpr int kFullBoard = 5 * 11;
constexpr int kInFlight = 6;

struct RunResult {
    bool reached128 = false;
    double minutesTo128 = 0;
    bool lost = false;
    int stage = 0;
};

RunResult PlayOneRun(uint64_t seed, int minutes) {
    engine::testing::HarnessOptions options;
    options.seed = seed;
    SceneHarness s(options);
    s.Load(3);
    engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
    RunResult result;
    const int frames = minutes * 60 * 60;
    for (int f = 1; f <= frames; ++f) {
        s.h.Frame();
        GameplayManager& manager = s.Manager();
        if (!result.reached128 && manager.currentStage >= 1) {
            result.reached128 = true;
            result.minutesTo128 = f / 3600.0;
        }
        result.stage = std::max(result.stage, manager.currentStage);
        if (f % 30 == 0 || manager.IsLost()) {
            EXPECT_LE(s.Pool().CreatedCount(), kFullBoard + kInFlight) << "seed " << seed << " frame " << f;
            // The pool made every cube before the first frame: play never creates one.
            EXPECT_EQ(s.Pool().CreatedCount(), s.Pool().poolSize) << "seed " << seed << " frame " << f;
            std::set<const Cube*> onBoard;
            for (const auto& handle : manager.Cubes()) {
                const Cube* c = handle.Get();
                EXPECT_NE(c, nullptr) << "seed " << seed << ": a destroyed cube on the board";
                if (!c) continue;
                EXPECT_TRUE(onBoard.insert(c).second) << "seed " << seed << ": a cube on the board twice";
                EXPECT_TRUE(c->Owner().ActiveInHierarchy()) << "seed " << seed << ": an idle cube on the board";
                EXPECT_GE(c->Number(), 2) << "seed " << seed;
                EXPECT_EQ(c->Number() & (c->Number() - 1), 0) << "seed " << seed << ": " << c->Number();
                EXPECT_FALSE(c->IsMerging()) << "seed " << seed << ": a cube stuck merging";
                if (!manager.isInTransition) {
                    const engine::Vec3 p = c->GetTransform().Position();
                    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && glm::length(p) < 60)
                        << "seed " << seed << " frame " << f << ": a cube at " << p.x << " " << p.y << " " << p.z;
                }
            }
            if (const Cube* held = manager.player->LastCube.Get()) {
                EXPECT_EQ(onBoard.count(held), 0u);
            }
            for (Cube* c : engine::FindAllComponents<Cube>(true)) {
                if (onBoard.count(c) || c == manager.player->LastCube.Get() || c->Owner().ActiveInHierarchy()) continue;
                EXPECT_EQ(c->Number(), -1) << "seed " << seed << ": an idle cube keeps a number";
                EXPECT_FALSE(c->HasCoin()) << "seed " << seed;
            }
        }
        if (manager.IsLost()) {
            result.lost = true;
            break;
        }
        if (::testing::Test::HasFailure()) break;
    }
    return result;
}

TEST(AutoplaySoak, RunsStayWithinThePoolAndReachTheFirstDoor) {
    const int seeds = EnvInt("TWOFOLD_SOAK_SEEDS", 3);
    const int first = EnvInt("TWOFOLD_SOAK_FIRST_SEED", 1);
    const int minutes = EnvInt("TWOFOLD_SOAK_MINUTES", 20);
    int reached = 0;
    for (int i = 0; i < seeds; ++i) {
        const uint64_t seed = static_cast<uint64_t>(first + i);
        const RunResult r = PlayOneRun(seed, minutes);
        if (r.reached128) ++reached;
        std::printf("seed %llu: %s%s, stage %d%s\n", static_cast<unsigned long long>(seed),
                    r.reached128 ? "reached 128 after " : "did not reach 128",
                    r.reached128 ? std::to_string(r.minutesTo128).c_str() : "", r.stage, r.lost ? ", lost" : "");
        if (::testing::Test::HasFailure()) break;
    }
    // Most runs complete the first stage well within their time.
    EXPECT_GE(reached * 3, seeds * 2);
}

}  // namespace
