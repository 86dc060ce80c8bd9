/*
 * Runs the end-of-stage sequence of the board on a loaded scene and checks what it leaves behind:
 * door numbers and colours, the winner's place, the camera pose and the reward icon. Tests call
 * SetupNextDoor for the doors alone, or place a cube and hand it to MatchToDoor, then step frames
 * until InSequence turns false. The scene must be loaded and the board quieted before a cube is
 * placed. The camera test builds its own harness because its stored value has to exist before the
 * load.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_label_3d.h"
#include "gameplay/board.h"
#include "gameplay/door.h"
#include "gameplay/score_booster.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "services/debug/debug_menu.h"

#include <gtest/gtest.h>

using gameplay_test::SceneHarness;

namespace {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(5);
        s.QuietBoard();
    }
    Board& TheBoard() { return *s.Manager().board; }
    // Keeps the order of allDoors, so comparing the result with a list checks the sequence of the
    // doors as well as their numbers.
    std::vector<int32_t> DoorNumbers() {
        std::vector<int32_t> out;
        for (auto& d : TheBoard().allDoors) out.push_back(d->Number());
        return out;
    }
    SceneHarness s;
};

TEST_F(BoardTest, DoorsShowTheTargetAndTheNextTwoInTheirColours) {
    ASSERT_EQ(TheBoard().allDoors.size(), 3u);
    TheBoard().SetupNextDoor(256);
    EXPECT_EQ(DoorNumbers(), (std::vector<int32_t>{256, 512, 1024}));
    for (auto& door : TheBoard().allDoors) {
        // The material is looked up from the door's own number, so colour and label are both tied
        // to the same value.
        EXPECT_EQ(door->mr->SharedMaterial(), s.Manager().GetMaterialByPow(static_cast<float>(door->Number())));
        EXPECT_EQ(door->numbersText.front()->Text(), std::to_string(door->Number()));
    }
}

TEST_F(BoardTest, PastTheHighestColourTheDoorsStartOverAt128) {
    // With n colour materials the highest coloured number is 1 << n, and 2 << n is the double of
    // it. Ten materials, for example, reach 1024 and give 2048 here.
    const int32_t beyond = 2 << static_cast<int>(s.Manager().colorMaterials.size());
    TheBoard().SetupNextDoor(beyond);
    EXPECT_EQ(DoorNumbers(), (std::vector<int32_t>{128, 256, 512}));
    EXPECT_EQ(TheBoard().allDoors.front()->mr->SharedMaterial(), s.Manager().GetMaterialByPow(128));
}

TEST_F(BoardTest, ADoorOf16384Reads16K) {
    TheBoard().SetupNextDoor(16384);
    EXPECT_EQ(TheBoard().allDoors.front()->numbersText.front()->Text(), "16K");
}

TEST_F(BoardTest, TheStageEndSequenceOpensTheFirstDoorAndReportsOnceItIsOver) {
    Cube* winner = s.Place(128, {0, 0.5f, 7});
    int reached = 0;
    // The callback counts through a reference to a local, so the sequence has to finish inside
    // this test.
    TheBoard().OnReach.Add(engine::Callback<>::Make(&TheBoard(), "count", [&] { ++reached; }));
    Door& first = *TheBoard().allDoors.front();
    TheBoard().MatchToDoor(winner, BoostersManager::BoosterTypesMM::Bomb);
    EXPECT_TRUE(TheBoard().InSequence());
    // The target has already doubled from the winner's 128 before a single frame has run.
    EXPECT_EQ(TheBoard().currentNumber, 256);
    // Presented before the camera first.
    s.h.Seconds(1.2f);
    // After 1.2 seconds the winner stands at cubePosition while the lock is still active, so
    // presenting the cube comes before opening the door.
    EXPECT_NEAR(glm::distance(winner->GetTransform().Position(), TheBoard().cubePosition->GetTransform().Position()), 0, 1e-3);
    EXPECT_TRUE(first.Lock->ActiveSelf());
    // The limit is 480 frames, eight seconds at 60 frames a second. The checks below hold only
    // once the sequence is over, hence the assert.
    ASSERT_TRUE(s.h.FramesUntil([&] { return !TheBoard().InSequence(); }, 60 * 8));
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(DoorNumbers(), (std::vector<int32_t>{256, 512, 1024}));
    // The camera is back at its pose.
    EXPECT_NEAR(glm::distance(engine::Camera::Main()->GetTransform().Position(), engine::Vec3(0, 8.6f, -6.2f)), 0, 0.05f);
}

TEST(BoardCamera, TheStageEndFlightReachesTheDoorViewAndComesBackToTheOffsetPose) {
    SceneHarness s;
    // A tester's stored lift of the camera, read by the scene's debug menu.
    engine::Store::SetFloat(DebugMenu::CAM_POSITION_Y_KEY, 0.5f);
    s.Load(5);
    s.QuietBoard();
    const engine::Vec3 held = engine::Camera::Main()->GetTransform().Position();
    // The stored lift is added to the usual height: 8.6 + 0.5 = 9.1.
    EXPECT_NEAR(held.y, 8.6f + 0.5f, 1e-4f);
    Board& board = *s.Manager().board;
    const engine::Vec3 doorView = board.CameraPosition->GetTransform().Position();
    board.MatchToDoor(s.Place(128, {0, 0.5f, 7}), BoostersManager::BoosterTypesMM::Bomb);
    float closest = 1e9f;
    ASSERT_TRUE(s.h.FramesUntil(
        [&] {
            // The distance is sampled inside the wait condition, because the camera is at the door
            // view only in the middle of the sequence.
            closest = std::min(closest, glm::distance(engine::Camera::Main()->GetTransform().Position(), doorView));
            return !board.InSequence();
        },
        60 * 8));
    EXPECT_LT(closest, 1e-3f) << "the flight ends exactly at the door view";
    s.h.Frame();
    // The tolerance is far below the stored 0.5, so a return to the plain pose without the offset
    // would fail here.
    EXPECT_NEAR(glm::distance(engine::Camera::Main()->GetTransform().Position(), held), 0, 1e-4f)
        << "back at the start pose with the stored offset";
}

TEST_F(BoardTest, TheRewardIconFliesOnlyOnTheDaysFirst128And256Stages) {
    struct Case {
        int32_t reached;
        bool flagBefore;
        bool shown;
    };
    GameDataManager* data = GameDataManager::Instance();
    for (const Case& c : {Case{128, false, true}, Case{128, true, false}, Case{256, false, true}, Case{512, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.reached << " " << c.flagBefore);
        // A 512 stage has no flag of its own; the 128 flag chosen for it here is not checked
        // below.
        const char* flag = c.reached == 256 ? GameConfigNames::FirstBoosterRewards256 : GameConfigNames::FirstBoosterRewards128;
        // Both flags are rewritten for each case, since the one before may have left them set.
        data->UpdateGameConfig(GameConfigNames::FirstBoosterRewards128, c.flagBefore);
        data->UpdateGameConfig(GameConfigNames::FirstBoosterRewards256, c.flagBefore);
        engine::Store::SetInt("stageNumToReach", c.reached);
        // TimesShown keeps counting across the cases, so the difference is what belongs to this
        // one.
        const int shownBefore = TheBoard().ScoreBooster->TimesShown();
        TheBoard().MatchToDoor(s.Place(c.reached, {0, 0.5f, 7}), BoostersManager::BoosterTypesMM::Bomb);
        ASSERT_TRUE(s.h.FramesUntil([&] { return !TheBoard().InSequence(); }, 60 * 8));
        EXPECT_EQ(TheBoard().ScoreBooster->TimesShown() - shownBefore, c.shown ? 1 : 0);
        if (c.reached == 128 || c.reached == 256) {
            EXPECT_TRUE(data->GetGameConfig(flag, false).AsBool());
        }
        // Empties the board so that this case's cube does not meet the next one.
        s.Manager().ClearStage();
    }
}

}  // namespace
