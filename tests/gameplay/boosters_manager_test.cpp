// The booster buttons and counts on the Gameplay scene.
#include "tests/gameplay/gameplay_test_support.h"

#include "engine/core/game_object.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "gameplay/booster.h"
#include "gameplay/boosters_manager.h"
#include "progress/game_data_manager.h"
#include "services/save_manager.h"

#include <gtest/gtest.h>

using gameplay_test::SceneHarness;
using Type = BoostersManager::BoosterTypesMM;

namespace {

// Works on the counts and buttons directly, without quieting the board. A test that needs boosters
// sets the manager's counts, the player's data or both, because the two can differ.
class BoostersManagerTest : public ::testing::Test {
protected:
    void SetUp() override { s.Load(5); }
    BoostersManager& Boosters() { return *BoostersManager::Instance(); }
    // Reads the count in the player's data, as opposed to Amount, which gives the manager's own.
    int32_t Stored(BoosterTypes type) { return GameDataManager::Instance()->GetBoosterData(type, 0)->BoosterAmount; }
    SceneHarness s;
};

TEST_F(BoostersManagerTest, TheButtonsShowTheStoredCountsFromTheFirstFrame) {
    // An assert, because the lines below index the first two texts.
    ASSERT_EQ(Boosters().buttons.size(), 2u);
    EXPECT_EQ(Boosters().boosterAmountTexts[0]->text, "0");
    EXPECT_EQ(Boosters().boosterAmountTexts[1]->text, "0");
}

TEST_F(BoostersManagerTest, PressingAButtonWithNoBoosterDoesNothing) {
    Cube* waiting = s.Launcher().LastCube.Get();
    Boosters().OnBoosterPressed(Type::Bomb);
    EXPECT_EQ(Boosters().Equipped(), nullptr);
    // The same pointer as before the press means that the waiting cube was not swapped out.
    EXPECT_EQ(s.Launcher().LastCube.Get(), waiting);
    EXPECT_TRUE(Boosters().buttons[0]->interactable);
}

TEST_F(BoostersManagerTest, APressedBoosterReplacesTheWaitingCubeAndTheButtonsWaitForTheLaunch) {
    // Thunder in the player's data is the booster that the manager calls Heart: pressing Heart
    // below lowers this count from 2 to 1.
    GameDataManager::Instance()->UpdateBoosterData(BoosterTypes::Thunder, 2);
    Boosters().boostersAmount = {0, 2};
    // Kept before the press, because LastCube no longer leads to this cube afterwards. Its number
    // of -1 below shows that it went back to the pool.
    Cube* waiting = s.Launcher().LastCube.Get();
    Boosters().OnBoosterPressed(Type::Heart);
    ASSERT_NE(Boosters().Equipped(), nullptr);
    EXPECT_EQ(waiting->Number(), -1);
    EXPECT_TRUE(s.Launcher().BoosterEquip);
    EXPECT_EQ(Boosters().Amount(Type::Heart), 1);
    EXPECT_EQ(Stored(BoosterTypes::Thunder), 1);
    EXPECT_EQ(Boosters().boosterAmountTexts[1]->text, "1");
    // Both buttons go off, not just the pressed one, and both come back after the tap that
    // launches the booster.
    for (auto& button : Boosters().buttons) EXPECT_FALSE(button->interactable);
    Boosters().OnBoosterPressed(Type::Heart);  // the button is off; a direct call still finds one waiting
    s.Tap();
    for (auto& button : Boosters().buttons) EXPECT_TRUE(button->interactable);
}

TEST_F(BoostersManagerTest, ACountNeverGoesBelowZeroWhenTheStoredCountIsAlreadySpent) {
    Boosters().boostersAmount = {1, 0};  // the local count says one, the player's data none
    Boosters().OnBoosterPressed(Type::Bomb);
    EXPECT_EQ(Boosters().Amount(Type::Bomb), 0);
    // The press takes the local count from 1 to 0, while the stored count is already 0 and stays
    // there instead of becoming -1.
    EXPECT_EQ(Stored(BoosterTypes::Bomb), 0);
    Boosters().OnBoosterPressed(Type::Bomb);
    EXPECT_EQ(Boosters().Amount(Type::Bomb), 0);
}

TEST_F(BoostersManagerTest, AStageRewardShowsItsCountWhenTheIconReachesTheButton) {
    // With false the reward travels to the button as an icon, and with true, as further down, the
    // text changes at once.
    Boosters().AddBooster(Type::Bomb, false);
    // The player's data has the booster immediately; the text alone waits for the icon.
    EXPECT_EQ(Stored(BoosterTypes::Bomb), 1);
    // The waits of 3.4 and 0.2 seconds place the change of the text between 3.4 and 3.6 seconds
    // after the reward.
    s.h.Seconds(3.4f);
    EXPECT_EQ(Boosters().boosterAmountTexts[0]->text, "0");
    s.h.Seconds(0.2f);
    EXPECT_EQ(Boosters().boosterAmountTexts[0]->text, "1");
    Boosters().AddBooster(Type::Heart, true);
    EXPECT_EQ(Boosters().boosterAmountTexts[1]->text, "1") << "from the debug menu: at once";
}

TEST_F(BoostersManagerTest, TheCountsAreSavedWhenTheAppQuits) {
    Boosters().boostersAmount = {3, 1};
    Boosters().OnAppQuit();
    // Reads the counts back from the save and not from the manager's memory.
    EXPECT_EQ(BoostersManager::ReadStoredAmounts(*SaveManager::Instance), (std::array<int32_t, 2>{3, 1}));
}

TEST_F(BoostersManagerTest, StoredCountsThatAreNotTwoIntsReadAsTwoZeros) {
    struct Case {
        const char* stored;
        std::array<int32_t, 2> counts;
    };
    // A list of the wrong length, or with an entry that is no 32-bit integer, gives two zeros even
    // if the other entry is good: 99999999999 is above 2147483647, so the 4 beside it is dropped
    // too. A negative count is different, as it becomes 0 by itself and the 2 next to it survives.
    const Case cases[] = {
        {"not json", {0, 0}},
        {R"({"Items":[1]})", {0, 0}},
        {R"({"Items":[1,2,3]})", {0, 0}},
        {R"({"Items":["a","b"]})", {0, 0}},
        {R"({"Items":[1.5,2]})", {0, 0}},
        {R"({"Items":[-3,2]})", {0, 2}},
        {R"({"Items":[4,2]})", {4, 2}},
        {R"({"Items":[4,99999999999]})", {0, 0}},
        {"", {0, 0}},
    };
    for (const Case& c : cases) {
        // Writes the raw text straight into the store, which allows contents that saving the
        // counts would not produce.
        engine::Store::SetString(BoostersManager::BOOSTERS_AMOUNT_KEYS, c.stored);
        EXPECT_EQ(BoostersManager::ReadStoredAmounts(*SaveManager::Instance), c.counts) << c.stored;
    }
}

TEST_F(BoostersManagerTest, DisablingTheButtonsHidesBoth) {
    Boosters().DisableButtons();
    // Hidden means that the button's object is inactive, which is more than the interactable flag
    // being off.
    for (auto& button : Boosters().buttons) EXPECT_FALSE(button->Owner().ActiveSelf());
}

}  // namespace
