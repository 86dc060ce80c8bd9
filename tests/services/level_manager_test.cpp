/*
 * Plays the game's start-up and level loads frame by frame and checks which scene becomes active,
 * what the fade mask shows and what the update service still runs afterwards. StartGame creates
 * the start-up object and the UI service, then runs one frame, after which the first level load is
 * under way behind the fade. Tests of a later load first wait until build index 2 is active and
 * the mask is hidden, so that the start-up load cannot be mistaken for theirs. Log lines stand in
 * for the order of events that leave no other trace.
 */
#include "services/level_manager.h"

#include "level_flow_support.h"

#include "engine/core/key_value_store.h"
#include "engine/core/time.h"

#include <algorithm>

namespace {

TEST(LevelIndex, CyclesThroughTheBuildListFromLevelOne) {
    struct Case {
        int level;
        int index;
    };
    // Levels count from one, so the wrap lands on 1 and not on 0: with six scenes, 7 gives (7 - 1)
    // % 6 + 1 = 1 and 12 gives 6. Zero and -1 come back unchanged.
    const Case cases[] = {{1, 1}, {4, 4}, {6, 6}, {7, 1}, {10, 4}, {12, 6}, {13, 1}, {0, 0}, {-1, -1}};
    for (const Case& c : cases) EXPECT_EQ(LevelManager::SceneIndexOf(c.level, 6), c.index) << "level " << c.level;
}

class LevelManagerTest : public LevelFlowTest {
protected:
    void StartGame() {
        engine::GameObject::Create("Start-up")->AddComponent<ManagerInitializer>();
        // A second call in the same test keeps the first UI service, because ui is already set.
        if (!ui && buildUI) BuildUI();
        h.Frame();  // the start-up sequence runs before the initializer's first frame
    }
    // Index of the first captured line equal to `text` at or after `from`, or -1.
    int LineIndex(const std::string& text, int from = 0) const {
        // The cast lets this const method reach the harness log, which it reads without changing.
        const auto& lines = const_cast<LevelManagerTest*>(this)->h.Log().Lines();
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[static_cast<size_t>(i)].text == text) return i;
        return -1;
    }
    // Takes effect only when changed before StartGame.
    bool buildUI = true;
};

TEST_F(LevelManagerTest, StartUpCreatesTheManagersAndAsksForSixtyFramesPerSecond) {
    StartGame();
    ASSERT_TRUE(GameManager::Instance);
    ASSERT_TRUE(LevelManager::Instance);
    ASSERT_TRUE(SaveManager::Instance);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_EQ(GameManager::Instance->CurrentTestVersion(), TestVersion::TestVersion1);
}

TEST_F(LevelManagerTest, AFirstStartWithAnEmptyStoreFadesOutLoadsBuildIndexTwoAndFadesIn) {
    StartGame();
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 1);
    EXPECT_TRUE(MaskShown()) << "the fade-out covers the screen first";

    ASSERT_TRUE(h.FramesUntil([&] { return ActiveBuildIndex() == 2; }, 60));
    EXPECT_EQ(ActiveSceneName(), "Menu");

    // The positions give the order of one load. LineIndex returns -1 for a missing line, so once
    // the first line is known to exist, a missing later line fails its comparison too.
    const int bare = LineIndex("1");
    const int named = LineIndex("This is scene index: 1");
    const int loaded = LineIndex("Level manager on level load");
    const int four = LineIndex("4");
    const int fadeIn = LineIndex("Fade in");
    ASSERT_GE(bare, 0);
    EXPECT_EQ(named, bare + 1);
    EXPECT_GT(loaded, named);
    EXPECT_GT(four, loaded);
    EXPECT_GT(fadeIn, four);
    EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Warning, "Level manager on level load"));
    EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Warning, "Fade in"));
    EXPECT_TRUE(h.Log().Contains(engine::LogLevel::Warning, "4"));

    ASSERT_TRUE(h.FramesUntil([&] { return !MaskShown(); }, 60)) << "the fade-in uncovers the screen";
    EXPECT_EQ(Opacity(), 0.0f);
}

TEST_F(LevelManagerTest, TheStoredLevelPicksTheScene) {
    struct Case {
        int level;
        int buildIndex;
    };
    // Four scenes: level 0 loads index 1, level 2 index 3, level 5 wraps round to index 2.
    const Case cases[] = {{0, 1}, {2, 3}, {5, 2}};
    StartGame();
    // Start-up has its own load to index 2, which must be over before the cases begin.
    ASSERT_TRUE(h.FramesUntil([&] { return ActiveBuildIndex() == 2 && !MaskShown(); }, 120));
    for (const Case& c : cases) {
        LevelManager::Instance->SetCurrentLevel(c.level);
        LevelManager::Instance->LoadLevel();
        // LoadLevel has to show the mask before this wait first looks at it, or the wait would end
        // on the old scene. The index is one above the level: level 5 gives 6, which wraps over
        // four scenes to 2.
        ASSERT_TRUE(h.FramesUntil([&] { return !MaskShown(); }, 120));
        EXPECT_EQ(ActiveBuildIndex(), c.buildIndex) << "level " << c.level;
    }
}

TEST_F(LevelManagerTest, ALevelLoadDropsPendingActionsAndSceneBoundHandlersButKeepsSurvivingOnes) {
    StartGame();
    Recorder pending, sceneBound, surviving;
    // Five seconds outlast the fade-out, so the action is still pending when the level load clears
    // the service.
    updates->AddActionToExecuteInSeconds(pending.TickCallback(), 5.0f);
    updates->AddOnUpdateHandler(sceneBound.TickCallback(), false);
    updates->AddOnUpdateHandler(surviving.TickCallback(), true);
    ASSERT_TRUE(h.FramesUntil([&] { return ActiveBuildIndex() == 2; }, 60));

    // Both handlers may have run before the load, so the counts are compared from here on.
    const int sceneBoundRuns = sceneBound.runs;
    const int survivingRuns = surviving.runs;
    h.Seconds(6.0f);
    EXPECT_EQ(pending.runs, 0);
    EXPECT_EQ(sceneBound.runs, sceneBoundRuns);
    EXPECT_GT(surviving.runs, survivingRuns);
}

TEST_F(LevelManagerTest, ThereIsNoClearingBeforeTheFadeOutHasCoveredTheScreen) {
    StartGame();
    Recorder early;
    // 0.1 seconds fall well inside the fade time of 0.5, so the action must run before the load
    // clears the service.
    updates->AddActionToExecuteInSeconds(early.TickCallback(), 0.1f);
    h.Seconds(0.2f);
    EXPECT_EQ(early.runs, 1);
}

TEST_F(LevelManagerTest, CompleteLevelRaisesTheLevelEndStoresLevelOneAndLogsIt) {
    StartGame();
    // Written straight to the store, which CompleteLevel reads: the event carries the old level 0,
    // and the level after it is stored.
    engine::Store::SetInt("clvl", 0);
    struct Listener {
        int level = -99;
        bool completed = false;
        void OnEnd(int l, bool c) {
            level = l;
            completed = c;
        }
    } listener;
    LevelManager::Instance->OnLevelEnd.Add(engine::Callback<int, bool>::Bind(&listener, &Listener::OnEnd));
    h.Log().Clear();

    LevelManager::Instance->CompleteLevel();
    EXPECT_EQ(listener.level, 0);
    EXPECT_TRUE(listener.completed);
    EXPECT_EQ(engine::Store::GetInt("clvl", -1), 1);
    EXPECT_TRUE(h.Log().Contains("1"));
}

TEST_F(LevelManagerTest, RestartLevelLoadsBuildIndexThreeAtOnceWithoutFadeOrClearing) {
    StartGame();
    ASSERT_TRUE(h.FramesUntil([&] { return ActiveBuildIndex() == 2 && !MaskShown(); }, 120));
    Recorder pending;
    // The action is due after the restart, so its single run shows that the restart kept it,
    // unlike LoadLevel.
    updates->AddActionToExecuteInSeconds(pending.TickCallback(), 0.5f);

    LevelManager::Instance->RestartLevel();
    h.Frame();
    EXPECT_EQ(ActiveSceneName(), "Gameplay");
    h.Seconds(0.6f);
    EXPECT_EQ(pending.runs, 1) << "the frame-loop service was not cleared";
}

TEST_F(LevelManagerTest, EverySceneLoadRaisesLevelChangedAlsoAnAdditiveOne) {
    StartGame();
    ASSERT_TRUE(h.FramesUntil([&] { return ActiveBuildIndex() == 2 && !MaskShown(); }, 120));
    Recorder changed;
    LevelManager::Instance->OnLevelChanged.Add(changed.TickCallback());
    engine::SceneManager::LoadScene("Login", engine::LoadSceneMode::Additive);
    h.Frame();
    EXPECT_EQ(changed.runs, 1);
    EXPECT_TRUE(MaskShown()) << "the UI service answers with its fade-in";
}

TEST_F(LevelManagerTest, ASecondStartUpLeavesTheOldLevelManagerSubscribedToo) {
    StartGame();
    ASSERT_TRUE(h.FramesUntil([&] { return ActiveBuildIndex() == 2 && !MaskShown(); }, 120));
    // Holding the old manager keeps its address from being reused, so the comparison below is
    // sound.
    auto first = LevelManager::Instance;
    StartGame();
    EXPECT_NE(LevelManager::Instance, first);
    first.reset();  // the scene-loaded subscription keeps the old manager alive
    h.Log().Clear();
    ASSERT_TRUE(h.FramesUntil([&] { return h.Log().Count("Level manager on level load") > 0; }, 120));
    // One scene load gives two lines, one from each manager.
    EXPECT_EQ(h.Log().Count("Level manager on level load"), 2);
}

TEST_F(LevelManagerTest, WithoutAUIServiceTheLevelStillLoads) {
    buildUI = false;
    StartGame();
    EXPECT_TRUE(h.Log().ContainsSubstring("no UI service"));
    // With no fade to wait for, the load requested during StartGame is finished by the next frame.
    h.Frame();
    EXPECT_EQ(ActiveBuildIndex(), 2);
}

}  // namespace
