// The board of a run in progress is saved after launches, so that a killed app restores the run.
#include "gameplay/board_autosave.h"

#include "engine/core/time.h"
#include "tests/gameplay/gameplay_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Vec3;
using gameplay_test::SceneHarness;

namespace {

BoardAutosave& Autosave(SceneHarness& s) { return *s.Manager().Owner().GetComponent<BoardAutosave>(); }

// The scene loaded with an empty board and the launcher holding its cube.
void StartOnAnEmptyBoard(SceneHarness& s) {
    s.Load(5);
    s.QuietBoard();
    s.Launcher().ActivePlayer(true, false);
    s.h.Frames(2);
}

// Runs frames until the pending save is made; false when `frames` passed first.
bool RunUntilSaved(SceneHarness& s, int frames) {
    for (int i = 0; i < frames; ++i) {
        s.h.Frame();
        if (!Autosave(s).Pending()) return true;
    }
    return false;
}

TEST(BoardAutosave, ALaunchSavesTheSettledBoardAndTheNextStartRestoresIt) {
    SceneHarness s;
    StartOnAnEmptyBoard(s);
    s.Place(32, {-1, 0.5f, 8});
    ASSERT_FALSE(engine::Store::HasKey("cubes") && engine::Store::GetString("cubes").find("32") != std::string::npos);

    s.Tap();
    ASSERT_TRUE(Autosave(s).Pending());
    ASSERT_TRUE(RunUntilSaved(s, 60 * 4));
    const std::vector<int32_t> board = s.BoardNumbers();
    ASSERT_EQ(board.size(), 2u) << "the resting cube and the launched one";
    EXPECT_NE(engine::Store::GetString("cubes").find("\"number\":32"), std::string::npos);

    // A start after the app was killed (no quit handling ran) finds the run as it was saved.
    s.Load(5);
    std::vector<int32_t> restored = s.BoardNumbers();
    std::vector<int32_t> expected = board;
    std::sort(restored.begin(), restored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(restored, expected);
}

TEST(BoardAutosave, SavesAtMostOnceASecond) {
    SceneHarness s;
    StartOnAnEmptyBoard(s);
    std::vector<double> savedAt;
    int seen = 0;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        if (frame % 45 == 0 && s.Launcher().IsListening()) s.Tap();  // a launch every 0.75 s
        s.h.Frame();
        if (Autosave(s).Saves() != seen) {
            seen = Autosave(s).Saves();
            savedAt.push_back(engine::Time::Now());
        }
    }
    ASSERT_GE(savedAt.size(), 2u);
    for (size_t i = 1; i < savedAt.size(); ++i) EXPECT_GE(savedAt[i] - savedAt[i - 1], BoardAutosave::MIN_INTERVAL - 1e-6);
}

TEST(BoardAutosave, NothingIsSavedDuringAStageTransitionOrForALostRun) {
    SceneHarness s;
    StartOnAnEmptyBoard(s);
    engine::Store::SetString("cubes", "before");

    s.Manager().isInTransition = true;
    Autosave(s).OnLaunched();
    EXPECT_FALSE(RunUntilSaved(s, 60 * 4));
    EXPECT_EQ(engine::Store::GetString("cubes"), "before");
    s.Manager().isInTransition = false;
    EXPECT_TRUE(RunUntilSaved(s, 60 * 2)) << "the save waits for the transition to end";
    EXPECT_NE(engine::Store::GetString("cubes"), "before");

    // The lose line fires: the run's board is deleted and stays deleted.
    s.Place(2, {0, 0.5f, 1.15f});
    s.h.Frames(3);
    ASSERT_TRUE(s.Manager().IsLost());
    Autosave(s).OnLaunched();
    s.h.Frames(60 * 4);
    EXPECT_FALSE(engine::Store::HasKey("cubes"));
}

TEST(BoardAutosave, AQuitStillResetsTheStage) {
    SceneHarness s;
    StartOnAnEmptyBoard(s);
    s.Place(64, {1, 0.5f, 8});
    s.Tap();
    ASSERT_TRUE(RunUntilSaved(s, 60 * 4));
    ASSERT_NE(engine::Store::GetString("cubes"), R"({"Items":[]})");
    s.h.GetEngine().Shutdown();
    EXPECT_EQ(engine::Store::GetString("cubes"), R"({"Items":[]})");
    EXPECT_EQ(engine::Store::GetInt("stage", -1), 0);
}

}  // namespace
