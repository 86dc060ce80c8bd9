/*
 * Tests the line that ends a run when a cube lies in it: what is cleared and stored, which popup
 * opens, and what is exempt. The fixture loads the scene, quiets the board and counts losses
 * through the trigger's own event. Tests then place a body at the line's depth and run frames so
 * that physics can report the overlap. The trigger disappears after a loss, so a scene can be used
 * for one loss only.
 */
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "gameplay/lose_trigger.h"
#include "gameplay/score.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "screens/lose_popup.h"
#include "services/ui_service.h"

#include <gtest/gtest.h>

using gameplay_test::SceneHarness;

namespace {

class LoseLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.Load(5);
        s.QuietBoard();
        trigger = engine::FindAnyComponent<LoseTrigger>();
        ASSERT_NE(trigger.Get(), nullptr);
        // Copied while the trigger exists, since the handle becomes empty after a loss.
        lossCenter = trigger->GetTransform().Position();
        // The callback writes to the fixture, so the count can still be read once the trigger is
        // gone.
        trigger->OnLose.Add(engine::Callback<>::Make(trigger.Get(), "count", [this] { ++losses; }));
    }
    SceneHarness s;
    engine::Handle<LoseTrigger> trigger;
    engine::Vec3 lossCenter{0};
    int losses = 0;
};

TEST_F(LoseLineTest, ACubeInsideEndsTheRunAtTheNextStep) {
    // A saved board and a score of 500 are put in place first; otherwise the checks for a missing
    // key and a zero score would pass without the loss doing anything.
    engine::Store::SetString("cubes", R"({"Items":[]})");
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::Score, 500);
    s.Place(4, {0, 0.5f, lossCenter.z});
    s.h.Frames(3);
    EXPECT_EQ(losses, 1);
    EXPECT_TRUE(s.Manager().IsLost());
    EXPECT_FALSE(engine::Store::HasKey("cubes"));
    EXPECT_EQ(GameDataManager::Instance()->GetGameConfig(GameConfigNames::Score, 0).AsInt(), 0);
    EXPECT_FALSE(trigger);  // the line is gone: a run is lost once
    ASSERT_NE(UIService::Instance()->CurrentActivePopup(), nullptr);
    EXPECT_EQ(UIService::Instance()->CurrentActivePopup()->type, PopupType::LosePopup);
}

TEST_F(LoseLineTest, TheLosePopupLogsTheScoreItShowsAlthoughTheLineHasZeroedTheStoredScore) {
    // The gain is also the best score, so the log line shows 640 twice. The popup has to keep this
    // number although the loss resets the stored score to 0.
    s.Manager().score->AddScore(640);
    s.Place(4, {0, 0.5f, lossCenter.z});
    s.h.Frames(3);
    auto* popup = dynamic_cast<LosePopup*>(UIService::Instance()->CurrentActivePopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->scoreText->text, "640");
    EXPECT_TRUE(s.h.Log().Contains("Lose popup: score 640, best 640, coins 0"));
}

TEST_F(LoseLineTest, AFreshlyLaunchedCubeIsExemptForItsFirstSecond) {
    Cube* cube = s.Place(4, {0, 0.5f, lossCenter.z});
    cube->IgnoreLoseTrigger(true);
    cube->Launch(0, engine::kForward);  // a throw without force: the exemption alone keeps it safe
    // The cube stays in the line throughout: 0.9 s is inside the exempt second, and 0.2 s more
    // makes 1.1 s, just past it.
    s.h.Seconds(0.9f);
    EXPECT_EQ(losses, 0);
    s.h.Seconds(0.2f);
    EXPECT_EQ(losses, 1);
}

TEST_F(LoseLineTest, ABodyThatIsNoCubeNeverCounts) {
    engine::GameObject* booster = engine::GameObject::Create("Booster");
    booster->GetTransform().SetPosition({0, 0.5f, lossCenter.z});
    // With a rigidbody and a collider this body can touch the line as a cube does; it only lacks
    // the Cube component. One second is far longer than the three frames in which a cube loses the
    // run.
    booster->AddComponent<engine::Rigidbody>();
    booster->AddComponent<engine::BoxCollider>(engine::Vec3(0.8f));
    s.h.Seconds(1.0f);
    EXPECT_EQ(losses, 0);
    EXPECT_FALSE(s.Manager().IsLost());
}

TEST(LoseLine, LosingFreezesTheBoardAndPicksThePanelsOfTheStage) {
    struct Case {
        int32_t target;
        int32_t coins;
        bool losePanel, adPanel, coinPanel, tryAgainPanel;
    };
    // A target of 128 with no coins expects the lose and try-again panels; 512 with 4 coins
    // expects the ad and coin panels instead.
    for (const Case& c : {Case{128, 0, true, false, false, true}, Case{512, 4, false, true, true, false}}) {
        SCOPED_TRACE(c.target);
        // Each case needs its own scene, because the first loss removes the line and freezes the
        // board.
        SceneHarness fresh;
        fresh.Load(5);
        fresh.QuietBoard();
        fresh.Manager().stageNumToReach = c.target;
        GameDataManager::Instance()->UpdateGameConfig(ConfigKeys::CollectedCoinAmount, c.coins);
        // This cube lies far from the line, so its body turning kinematic shows that the loss
        // freezes the whole board and not just the cube that caused it.
        Cube* away = fresh.Place(8, {0, 0.5f, 8});
        fresh.Place(4, {0, 0.5f, engine::FindAnyComponent<LoseTrigger>()->GetTransform().Position().z});
        fresh.h.Frames(3);
        ASSERT_TRUE(fresh.Manager().IsLost());
        EXPECT_TRUE(away->GetComponent<engine::Rigidbody>()->IsKinematic());
        auto* popup = dynamic_cast<LosePopup*>(UIService::Instance()->CurrentActivePopup());
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->losePanel->ActiveSelf(), c.losePanel);
        EXPECT_EQ(popup->AdPanel->ActiveSelf(), c.adPanel);
        EXPECT_EQ(popup->coinRewardPanel->ActiveSelf(), c.coinPanel);
        EXPECT_EQ(popup->tryAgainPanel->ActiveSelf(), c.tryAgainPanel);
        EXPECT_FALSE(fresh.Manager().score->Owner().ActiveSelf());
        // The default of 0 matches neither target, so a key that was not written fails here.
        EXPECT_EQ(engine::Store::GetInt("stageNum", 0), c.target);
        EXPECT_EQ(engine::Store::GetInt("popupSaw", 0), 128);
        EXPECT_FALSE(fresh.Launcher().IsListening());
    }
}

}  // namespace
