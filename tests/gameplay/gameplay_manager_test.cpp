/*
 * Drives the gameplay manager through a loaded scene: launcher numbers, merges, stage completion,
 * popups, scoring, saving and restoring. Most tests place cubes at chosen positions and feed the
 * manager a merge by hand, then read its fields, the game config and the store. Restore tests pass
 * state through the store, either by saving and loading the scene again with the same harness or
 * by writing keys before the first load. Anything a door, popup or spawn sequence does over time
 * needs frames to run before it is checked.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/contact.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/board.h"
#include "gameplay/boosters_manager.h"
#include "gameplay/door.h"
#include "gameplay/score.h"
#include "gameplay/sequence_spawn_manager.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "screens/high_result_popup.h"
#include "services/audio_haptics/sound_player.h"
#include "services/audio_haptics/sounds_controller.h"
#include "services/ui_service.h"

#include <gtest/gtest.h>

#include <set>

using engine::Vec3;
using gameplay_test::SceneHarness;

namespace {

int32_t Config(const char* key) { return GameDataManager::Instance()->GetGameConfig(key, 0).AsInt(); }

// Makes `a` merge with `b` as the faster of the two.
void Merge(Cube* a, Cube* b) {
    // The contact is built by hand and handed straight to the cube, so the merge happens inside
    // this call and needs no physics step. Tests can therefore check the score and stage on the
    // next line.
    engine::Contact c;
    c.otherObject = &b->Owner();
    c.velocity = {0, 0, 5};
    a->OnContactBegin(c);
}

// Every test starts from a newly loaded scene prepared by QuietBoard and places the cubes it needs
// itself.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(5);
        s.QuietBoard();
    }
    SceneHarness s;
};

TEST_F(ManagerTest, AnEmptyBoardAlwaysOffersTwo) {
    for (int i = 0; i < 100; ++i) EXPECT_EQ(s.Manager().NextNumber(), 2);
}

TEST_F(ManagerTest, NumbersAbove64DoNotRaiseTheLauncherNumbers) {
    // 128 is left out of the highest number, which leaves 32, so the launcher offers the powers of
    // two from 2 to 32. The 2000 draws make it practically certain that each of them turns up.
    s.Place(128, {-1, 0.5f, 8});
    s.Place(32, {1, 0.5f, 8});
    EXPECT_EQ(s.Manager().GetHighestNumberOnBoard(), 32);
    std::set<int32_t> offered;
    for (int i = 0; i < 2000; ++i) offered.insert(s.Manager().NextNumber());
    EXPECT_EQ(offered, (std::set<int32_t>{2, 4, 8, 16, 32}));
}

// Despite its name, the method returns the farthest match. From the reference, nearOne is about
// 2.2 away and farOne and tie both about 7.1; the 32 is farther still at 8 but has another number.
// Placement order matters, because farOne wins the tie by being placed first.
TEST_F(ManagerTest, TheFarthestCubeOfTheSameNumberIsTheThrowTarget) {
    Cube* reference = s.Place(16, {0, 0.5f, 3});
    Cube* nearOne = s.Place(16, {1, 0.5f, 5});
    Cube* farOne = s.Place(16, {-1, 0.5f, 10});
    Cube* tie = s.Place(16, {1, 0.5f, 10});
    s.Place(32, {0, 0.5f, 11});
    EXPECT_EQ(s.Manager().NearestSameNumberCubePosition(reference), farOne);  // the earlier of two at equal distance
    (void)nearOne;
    (void)tie;
    Cube* lonely = s.Place(256, {0, 0.5f, 6});
    EXPECT_EQ(s.Manager().NearestSameNumberCubePosition(lonely), nullptr);
}

TEST_F(ManagerTest, ReachingTheTargetCompletesTheStage) {
    // Marks the day's reward as not yet given, so completing the stage must add the bomb checked
    // below.
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::FirstBoosterRewards128, false);
    Cube* left = s.Place(4, {-1.5f, 0.5f, 9});
    Cube* right = s.Place(16, {1.5f, 0.5f, 9});
    Cube* a = s.Place(64, {-0.5f, 0.5f, 6});
    Cube* b = s.Place(64, {0.5f, 0.5f, 6});
    const int32_t scoreBefore = s.Manager().score->currentScore();
    // Two 64s make 128, the first stage's target, so this one merge completes the stage and the
    // target doubles to 256.
    Merge(a, b);

    EXPECT_EQ(s.Manager().stageNumToReach, 256);
    EXPECT_EQ(s.Manager().currentStage, 1);
    // This key holds the target just reached, not the new one. It is a different key from
    // "stageNum", which the restore tests use.
    EXPECT_EQ(engine::Store::GetInt("stageNumToReach", 0), 128);
    EXPECT_TRUE(s.Manager().isInTransition);
    EXPECT_FALSE(s.Launcher().IsListening());
    EXPECT_EQ(s.Manager().boostersManager->Amount(BoostersManager::BoosterTypesMM::Bomb), 1);
    // The new cube and every other cube on the board count, and the others fly off to their side.
    EXPECT_EQ(s.Manager().score->currentScore() - scoreBefore, 128 + 4 + 16);
    auto* leftBody = left->GetComponent<engine::Rigidbody>();
    auto* rightBody = right->GetComponent<engine::Rigidbody>();
    EXPECT_LT(leftBody->Velocity().x, 0);
    EXPECT_GT(rightBody->Velocity().x, 0);
    EXPECT_GT(leftBody->Velocity().y, 0);
    EXPECT_FALSE(leftBody->DetectCollisions());
    EXPECT_FALSE(rightBody->DetectCollisions());
    EXPECT_EQ(s.Manager().board->currentNumber, 256);
}

TEST_F(ManagerTest, TheNextStageStartsFromItsSpawnedPatternAfterTheDoorSequence) {
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::Score, 0);
    Merge(s.Place(64, {-0.5f, 0.5f, 6}), s.Place(64, {0.5f, 0.5f, 6}));
    Board& board = *s.Manager().board;
    // The door sequence plays out over time, so the test waits for the transition to end, for at
    // most 600 frames.
    ASSERT_TRUE(s.h.FramesUntil([&] { return !s.Manager().isInTransition; }, 60 * 10));
    EXPECT_FALSE(board.InSequence());
    EXPECT_EQ(board.allDoors.front()->Number(), 256);
    // The score at the start of the new stage is recorded, so that a continued run can go back to
    // it.
    EXPECT_EQ(Config(GameConfigNames::StartingScore), Config(GameConfigNames::Score));
    // The first pattern of the cycle for stage 1 draws from 8 to 64.
    ASSERT_TRUE(s.h.FramesUntil([&] { return s.Launcher().IsListening() && s.Launcher().LastCube; }, 60 * 3));
    const std::vector<int32_t> numbers = s.BoardNumbers();
    EXPECT_EQ(numbers.size(), s.Manager().spawnManager->sequences.front().numbersToSpawn.size());
    for (int32_t n : numbers) EXPECT_TRUE(n == 8 || n == 16 || n == 32 || n == 64) << n;
    EXPECT_TRUE(s.h.Log().Contains("currentStage: 1"));
}

TEST_F(ManagerTest, TheStageRewardIsGivenOnlyOnTheDaysFirstCompletion) {
    // With the flag already set, the same completing merge as above must leave the bomb count at
    // zero.
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::FirstBoosterRewards128, true);
    Merge(s.Place(64, {-0.5f, 0.5f, 6}), s.Place(64, {0.5f, 0.5f, 6}));
    EXPECT_EQ(s.Manager().boostersManager->Amount(BoostersManager::BoosterTypesMM::Bomb), 0);
}

TEST_F(ManagerTest, HighNumbersBelowTheTargetShowThePopupFrom128AndThenFromEvery512) {
    // A target of 4096 keeps every merge below it, so no step completes the stage and only the
    // popup logic is seen.
    s.Manager().stageNumToReach = 4096;
    struct Step {
        int32_t merged;  // the number of the two merging cubes
        bool popup;
        int32_t threshold;
    };
    // A merge shows the popup when its result reaches the threshold, which then doubles up to a
    // limit of 512. So 32+32=64 stays quiet, 64+64=128 shows it and raises the threshold to 256,
    // and a second 128 is quiet. 256 raises it to 512, where it stays: every 512 shows the popup
    // and a later 256 does not.
    const std::vector<Step> steps = {{32, false, 128}, {64, true, 256},  {64, false, 256}, {128, true, 512},
                                     {256, true, 512}, {256, true, 512}, {128, false, 512}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.merged);
        Merge(s.Place(step.merged, {-0.5f, 0.5f, 6}), s.Place(step.merged, {0.5f, 0.5f, 6}));
        // The cast gives null both when no popup is open and when the open one is of another type,
        // so either counts as no high result popup.
        auto* popup = dynamic_cast<HighResultPopup*>(UIService::Instance()->CurrentActivePopup());
        EXPECT_EQ(popup != nullptr, step.popup);
        EXPECT_EQ(s.Manager().highestNumRepeatable, step.threshold);
        if (popup) {
            EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
            EXPECT_FALSE(s.Launcher().IsListening());
            popup->OnNextButtonPressed();
            // Time is stopped while the popup is open; the pause and the launcher's silence are
            // expected to be over 0.8 seconds after the button.
            s.h.Seconds(0.8f);
            EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
            EXPECT_TRUE(s.Launcher().IsListening());
            s.Launcher().ActivePlayer(false, true);
        }
        // The threshold has to survive this call, since each step's expectation builds on the one
        // before.
        s.Manager().ClearStage();
    }
    EXPECT_EQ(engine::Store::GetInt("popupSaw", 0), 512);
}

TEST_F(ManagerTest, TwoHighestCubesScoreTwiceTheirNumberAtTheirMidpoint) {
    // There is one material per power of two starting at 2, so n materials make 2^n the highest
    // cube; 11 of them would give 2048.
    const int32_t highest = 1 << static_cast<int>(s.Manager().colorMaterials.size());
    const int32_t before = s.Manager().score->currentScore();
    Merge(s.Place(highest, {-0.5f, 0.5f, 6}), s.Place(highest, {0.5f, 0.5f, 6}));
    EXPECT_EQ(s.Manager().score->currentScore() - before, 2 * highest);
    // No cube of a higher number replaces the pair: both are gone and only the score remains.
    EXPECT_TRUE(s.Manager().Cubes().empty());
}

TEST_F(ManagerTest, ClearDataResetsTheStageButKeepsTheTarget) {
    s.Manager().currentStage = 3;
    s.Manager().stageNumToReach = 1024;
    // The manager and the store end up different on purpose: the target in memory stays at 1024
    // while the stored one goes back to 128. The stored board becomes an empty list rather than a
    // missing key.
    s.Manager().ClearData();
    EXPECT_EQ(s.Manager().currentStage, 0);
    EXPECT_EQ(s.Manager().stageNumToReach, 1024);
    EXPECT_EQ(engine::Store::GetInt("stageNum", 0), 128);
    EXPECT_EQ(engine::Store::GetInt("stage", -1), 0);
    EXPECT_EQ(engine::Store::GetString("cubes"), R"({"Items":[]})");
    EXPECT_TRUE(s.h.Log().Contains(engine::LogLevel::Warning, "Stage Key: 0"));
}

// Each merge adds one SoundPlayer object, which is counted before any frame runs. The pitch is
// checked separately through MergeFrequency.
TEST_F(ManagerTest, EveryMergeChimesHigherForABiggerNumber) {
    auto chimes = [] { return engine::FindAllComponents<SoundPlayer>().size(); };
    const size_t before = chimes();
    Merge(s.Place(8, {-0.5f, 0.5f, 6}), s.Place(8, {0.5f, 0.5f, 6}));
    EXPECT_EQ(chimes(), before + 1);
    EXPECT_EQ(engine::FindAllComponents<SoundPlayer>().back()->Owner().Name(), "Sound Merge");
    EXPECT_GT(SoundsController::MergeFrequency(32), SoundsController::MergeFrequency(16));
}

TEST_F(ManagerTest, AContinuedRunKeepsTheScoreItHadWhenTheStageBegan) {
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::StartingScore, 480);
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::Score, 480);
    s.Manager().Revive();
    EXPECT_EQ(Config(GameConfigNames::Score), 480);
    // The saved board is dropped, so the continued run keeps its score but not its cubes.
    EXPECT_FALSE(engine::Store::HasKey("cubes"));
}

TEST(ManagerRestore, ASavedBoardComesBackFullSizeNormalAndWithoutASpawnedPattern) {
    SceneHarness s;
    s.Load(5);
    s.QuietBoard();
    Cube* coin = s.Place(16, {-1, 0.5f, 7});
    // The coin is there to be lost: the cube must come back with its number but as a normal one.
    coin->MakeCubeCoin();
    s.Place(256, {1, 0.5f, 9});
    s.h.Frames(30);
    s.Manager().currentStage = 2;
    s.Manager().stageNumToReach = 512;
    s.Manager().SaveState();
    // Loading again replaces the scene, so everything checked below has passed through the store.
    s.Load(5);

    EXPECT_EQ(s.Manager().currentStage, 2);
    EXPECT_EQ(s.Manager().stageNumToReach, 512);
    EXPECT_EQ(s.BoardNumbers(), (std::vector<int32_t>{16, 256}));
    for (const auto& c : s.Manager().Cubes()) {
        EXPECT_FALSE(c->HasCoin());
        EXPECT_EQ(c->coinType, Cube::CoinType::NORMAL);
        EXPECT_EQ(c->VisualScale(), Vec3(1));
    }
    EXPECT_FALSE(s.Manager().spawnManager->IsSpawning());
    EXPECT_TRUE(s.Launcher().IsListening());
    EXPECT_EQ(s.Manager().board->allDoors.front()->Number(), 512);
}

TEST(ManagerRestore, AnEmptySavedBoardOnALaterStageSpawnsThatStagesPattern) {
    SceneHarness s;
    s.Load(5);
    s.Manager().stageNumToReach = 256;
    s.Manager().currentStage = 1;
    // Saving during a transition leaves the cubes out, so the next load finds stage 1 without a
    // board and spawns that stage's pattern, with the launcher silent meanwhile.
    s.Manager().isInTransition = true;  // saves no array
    s.Manager().SaveState();
    s.Load(5);
    EXPECT_TRUE(s.Manager().spawnManager->IsSpawning());
    EXPECT_FALSE(s.Launcher().IsListening());
}

TEST(ManagerRestore, AnUnusableSavedBoardStartsEmptyLogsAndIsLeftAloneUntilTheNextSave) {
    // The cases go from text that does not parse, through valid JSON of the wrong shape, to
    // well-formed cubes with impossible values: 12 is not a power of two, and x = 1e30 is nowhere
    // near the board.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "not json at all"},
        {"truncated", R"({"Items":[{"number":8,"position":{"x":0,"y":0.5,"z":6},"veloc)"},
        {"wrong shape", R"({"Items":[{"number":"eight"}]})"},
        {"an array where the wrapper belongs", R"([{"number":8}])"},
        {"a number that is no cube's", R"({"Items":[{"number":12,"position":{"x":0,"y":0.5,"z":6}}]})"},
        {"a position far off the board", R"({"Items":[{"number":8,"position":{"x":1e30,"y":0.5,"z":6}}]})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        SceneHarness s;
        // Written before the load, because the saved board is read while the scene loads.
        engine::Store::SetString("cubes", text);
        s.Load(5);
        EXPECT_TRUE(s.Manager().Cubes().empty());
        EXPECT_TRUE(s.h.Log().ContainsSubstring("saved board"));
        // The check above accepts the message at any level; this loop requires at least one such
        // line to be an error.
        bool errorLogged = false;
        for (const auto& line : s.h.Log().Lines())
            if (line.level == engine::LogLevel::Error && line.text.find("saved board") != std::string::npos) errorLogged = true;
        EXPECT_TRUE(errorLogged);
        EXPECT_EQ(engine::Store::GetString("cubes"), text);
        // The game plays on an empty board.
        EXPECT_TRUE(s.Launcher().IsListening());
        // Playing on does not overwrite the unusable text; only the explicit SaveState below
        // replaces it.
        s.Tap();
        EXPECT_EQ(engine::Store::GetString("cubes"), text);
        s.Manager().SaveState();
        EXPECT_NE(engine::Store::GetString("cubes"), text);
    }
}

TEST(ManagerRestore, UnusableStoredStageValuesStartTheFirstStage) {
    SceneHarness s;
    // 100 is not a power of two and -4 is not a stage, so both values fall back to those of the
    // first stage.
    engine::Store::SetInt("stageNum", 100);
    engine::Store::SetInt("stage", -4);
    s.Load(5);
    EXPECT_EQ(s.Manager().stageNumToReach, 128);
    EXPECT_EQ(s.Manager().currentStage, 0);
    EXPECT_TRUE(s.Launcher().IsListening());
}

// Both rounds store stage 2 and target 512 first. A plain quit must put them back to 0 and 128,
// while a quit after losing must leave them as they were.
TEST(ManagerQuit, QuittingKeepsTheStageOnlyWhileTheLosePopupIsOpen) {
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost);
        SceneHarness s;
        s.Load(5);
        s.Manager().currentStage = 2;
        s.Manager().stageNumToReach = 512;
        s.Manager().SaveState();
        if (lost) {
            s.QuietBoard();
            // At z = 1.15 the cube lies well in front of the positions used elsewhere, from z = 3
            // on, and the run counts as lost within three frames.
            s.Place(2, {0, 0.5f, 1.15f});
            s.h.Frames(3);
            ASSERT_TRUE(s.Manager().IsLost());
        }
        s.h.GetEngine().Shutdown();
        EXPECT_EQ(engine::Store::GetInt("stage", -1), lost ? 2 : 0);
        EXPECT_EQ(engine::Store::GetInt("stageNum", 0), lost ? 512 : 128);
    }
}

TEST(ManagerPause, PausingSavesTheBoardButNeverTheBoardOfALostRun) {
    SceneHarness s;
    s.Load(5);
    s.QuietBoard();
    s.Place(32, {0, 0.5f, 8});
    s.h.GetEngine().SetAppPaused(true);
    EXPECT_NE(engine::Store::GetString("cubes").find("\"number\":32"), std::string::npos);
    // The board is saved once before the run is lost, so the second pause has to find the key
    // gone: it is not enough to skip the save and leave the old board stored.
    s.Place(2, {0, 0.5f, 1.15f});
    s.h.Frames(3);
    ASSERT_TRUE(s.Manager().IsLost());
    s.h.GetEngine().SetAppPaused(true);
    EXPECT_FALSE(engine::Store::HasKey("cubes"));
}

}  // namespace
