// The debug overlay in the Gameplay scene: its generic actions and its pages, used through taps and
// holds as a tester uses them.
#include "gameplay/debug/debug_generic.h"

#include "tests/gameplay/debug/debug_overlay_support.h"

#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/text.h"
#include "gameplay/boosters_manager.h"
#include "gameplay/debug/debug_overlay.h"
#include "gameplay/saved_board.h"
#include "progress/config_keys.h"
#include "progress/game_data_manager.h"
#include "services/debug/cheating_controller.h"
#include "services/level_manager.h"
#include "services/ui_service.h"

#include <gtest/gtest.h>

namespace {

using gameplay_test::OverlayHarness;

// Each test gets its own harness with the scene loaded afresh, so an overlay page left open or a
// moved camera ends with its test. Buttons are tapped by name through the harness; where a test
// calls a handler on generic directly, it skips the button and the open page.
class DebugOverlayTest : public ::testing::Test {
protected:
    // The order matters: Part goes through DebugMenu::Instance(), so the menu is checked before
    // the Generic part is looked up. A failed ASSERT here makes gtest skip the test body, so no
    // test runs with generic still null.
    void SetUp() override {
        ASSERT_TRUE(DebugOverlayEnabled()) << "tests run as a development build";
        s.Load(5);
        ASSERT_NE(DebugMenu::Instance(), nullptr);
        generic = s.Part("Generic")->GetComponent<DebugGeneric>();
    }
    // Needs a closed overlay, because DebugButton is inactive while the overlay is open. TapPart
    // runs two frames after each tap, which lets the first page open before GenericPage is tapped.
    void OpenGenericPage() {
        s.TapPart("DebugButton");
        s.TapPart("GenericPage");
    }
    // Taps one key object per character, each named "Key " plus that character: "512" taps "Key
    // 5", "Key 1" and "Key 2".
    void Type(const std::string& digits) {
        for (char c : digits) s.TapPart(std::string("Key ") + c);
    }
    OverlayHarness s;
    // Borrowed from the loaded scene, so it must not be used once a test has reloaded the scene or
    // moved to another.
    DebugGeneric* generic = nullptr;
};

// The button and the containers swap places: at every step one of them is active and the other is
// not.
TEST_F(DebugOverlayTest, TheOverlayStartsClosedWithOnlyItsButton) {
    EXPECT_TRUE(s.Part("DebugButton")->ActiveInHierarchy());
    EXPECT_FALSE(s.Part("DebugContainers")->ActiveInHierarchy());
    s.TapPart("DebugButton");
    EXPECT_TRUE(s.Part("Options")->ActiveInHierarchy());
    EXPECT_FALSE(s.Part("DebugButton")->ActiveInHierarchy());
    s.TapPart("CloseButton");
    EXPECT_FALSE(s.Part("DebugContainers")->ActiveInHierarchy());
    EXPECT_TRUE(s.Part("DebugButton")->ActiveInHierarchy());
}

// Follows one offset through the menu, the camera, the label and the clipboard. At 60 frames per
// second a single frame moves the camera 5/60, about 0.083 units, so the 0.1 tolerance absorbs one
// frame more or less.
TEST_F(DebugOverlayTest, HoldingUpLiftsTheCameraAndCopyPutsTheOffsetsOnTheClipboard) {
    const engine::Vec3 start = engine::Camera::Main()->GetTransform().Position();
    s.TapPart("DebugButton");
    s.TapPart("CameraPage");
    s.HoldPart("Up", 31);
    // The offset actually reached is kept, so the checks below compare exact values instead of the
    // nominal 2.5.
    const float lifted = s.Menu().CameraOffsetPosition().y;
    EXPECT_NEAR(lifted, 2.5f, 0.1f) << "half a second at 5 units per second";
    EXPECT_NEAR(engine::Camera::Main()->GetTransform().Position().y, start.y + lifted, 1e-4f);
    EXPECT_EQ(s.Part("Position")->GetComponent<engine::Text>()->text, fmt::format("(0.00, {:.2f}, 0.00)", lifted));
    s.TapPart("Copy");
    // The search text stops just before the y value, so the test does not depend on how many
    // digits the JSON prints.
    EXPECT_NE(engine::Application::Clipboard().find(R"("cameraPos":{"x":0.0,"y":)"), std::string::npos);
    // The reset must come between Copy and Paste; otherwise the offset would already equal lifted
    // and a Paste that did nothing would pass.
    s.TapPart("ResetPosition");
    EXPECT_FLOAT_EQ(s.Menu().CameraOffsetPosition().y, 0);
    s.TapPart("Paste");
    EXPECT_FLOAT_EQ(s.Menu().CameraOffsetPosition().y, lifted);
}

TEST_F(DebugOverlayTest, TheKeypadTypesACubeNumberThatSetCubeGivesTheLauncher) {
    OpenGenericPage();
    Type("512");
    EXPECT_EQ(generic->cubeInputField->text, "512");
    s.TapPart("SetCube");
    ASSERT_TRUE(s.Launcher().LastCube);
    EXPECT_EQ(s.Launcher().LastCube->Number(), 512);
    // The field keeps its text after SetCube, so the erase key has "512" to shorten by one digit.
    s.TapPart("Key <");
    EXPECT_EQ(generic->cubeInputField->text, "51");
}

TEST_F(DebugOverlayTest, TextThatIsNotAnIntegerLeavesTheCubeAlone) {
    ASSERT_TRUE(s.Launcher().LastCube);
    const int32_t before = s.Launcher().LastCube->Number();
    // The whole text has to be an integer that fits: "12x" has a tail, " 8" a leading space, and
    // 99999999999 is above the int32_t maximum of 2147483647. Writing to the field directly allows
    // text the digit keys would not produce.
    for (const char* text : {"", "abc", "12x", " 8", "99999999999"}) {
        generic->cubeInputField->text = text;
        generic->ChangeCubeHandler();
        EXPECT_EQ(s.Launcher().LastCube->Number(), before) << '"' << text << '"';
    }
}

// The key is pressed while the overlay is closed, so this shortcut needs no open page.
TEST_F(DebugOverlayTest, TheDigitKeysRenumberTheLaunchersCube) {
    s.h.Key(engine::KeyCode::Alpha3);
    s.h.Frames(2);
    ASSERT_TRUE(s.Launcher().LastCube);
    EXPECT_EQ(s.Launcher().LastCube->Number(), 256);
}

TEST_F(DebugOverlayTest, APaletteButtonRecoloursTheSceneryAndNamesThePalette) {
    ASSERT_GE(generic->pallettes.size(), 2u);
    OpenGenericPage();
    s.TapPart("Palette 1");
    EXPECT_EQ(generic->currentPalette->text, "current palette: " + generic->pallettes[1].name);
    // An index past the end is logged and changes nothing: the label still names palette 1 from
    // the tap before.
    generic->ChangePalletteHandler(99);
    EXPECT_TRUE(s.h.Log().ContainsSubstring("Debug menu: no palette 99"));
    EXPECT_EQ(generic->currentPalette->text, "current palette: " + generic->pallettes[1].name);
}

// Amounts are compared with those read at the start, so the test holds whatever the scene loads
// with. Hearts are tapped twice to show that each tap adds one more.
TEST_F(DebugOverlayTest, TheBoosterButtonsAddOneBooster) {
    BoostersManager* boosters = BoostersManager::Instance();
    ASSERT_NE(boosters, nullptr);
    const int32_t bombs = boosters->Amount(BoostersManager::BoosterTypesMM::Bomb);
    const int32_t hearts = boosters->Amount(BoostersManager::BoosterTypesMM::Heart);
    OpenGenericPage();
    s.TapPart("AddBomb");
    s.TapPart("AddHeart");
    s.TapPart("AddHeart");
    EXPECT_EQ(boosters->Amount(BoostersManager::BoosterTypesMM::Bomb), bombs + 1);
    EXPECT_EQ(boosters->Amount(BoostersManager::BoosterTypesMM::Heart), hearts + 2);
}

TEST_F(DebugOverlayTest, ClosePopupsClosesEveryOpenPopup) {
    UIService* ui = UIService::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->OpenPopup(PopupType::HighResultPopup, false), nullptr);
    s.h.Frames(40);
    ASSERT_TRUE(ui->ArePopupsOpen());
    // No frame runs between this call and the check, so the popups must count as closed as soon as
    // it returns.
    generic->CloseAllPopups();
    EXPECT_FALSE(ui->ArePopupsOpen());
}

// One key belongs to the game and one to the debug menu, which shows that the deletion is not
// limited to either group.
TEST_F(DebugOverlayTest, ClearDataDeletesEveryStoredKey) {
    engine::Store::SetInt("hs", 900);
    engine::Store::SetFloat(DebugMenu::CAM_FOV_KEY, 3);
    OpenGenericPage();
    s.TapPart("ClearData");
    EXPECT_FALSE(engine::Store::HasKey("hs"));
    EXPECT_FALSE(engine::Store::HasKey(DebugMenu::CAM_FOV_KEY));
}

// The old manager pointer is only compared, never dereferenced, because the reload replaces the
// scene it belonged to.
TEST_F(DebugOverlayTest, ReloadLoadsTheActiveSceneAgainAndLogsItsBuildIndex) {
    GameplayManager* before = GameplayManager::Instance();
    generic->ReloadSceneHandler();
    s.h.Frames(3);
    EXPECT_TRUE(s.h.Log().Contains(engine::LogLevel::Warning, "3"));
    EXPECT_NE(GameplayManager::Instance(), before);
    EXPECT_EQ(engine::SceneManager::ActiveScene()->BuildIndex(), 3);
}

TEST_F(DebugOverlayTest, ThePreviousLevelAtLevelOneStoresZeroAndLoadsItsSceneWithAFreshRun) {
    std::make_shared<LevelManager>()->Initialize();
    // These two lines leave traces of a run, a stored board and a score of 420, so that the checks
    // below can see both being wiped. The board's content is irrelevant; only the presence of its
    // key is checked.
    engine::Store::SetString(SavedBoard::CUBES_KEY, "{}");
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::Score, 420);
    generic->PreviousLevelHandler();
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 0);
    EXPECT_FALSE(engine::Store::HasKey(SavedBoard::CUBES_KEY));
    EXPECT_EQ(GameDataManager::Instance()->GetGameConfig(GameConfigNames::Score, 0).AsInt(), 0);
    // The scene change takes some frames, so the test polls for build index 1 and gives up after
    // 120.
    ASSERT_TRUE(s.h.FramesUntil([] { return engine::SceneManager::ActiveScene()->BuildIndex() == 1; }, 120));
}

// Starting from level 5 separates the fixed result from a count: adding one would store 6, but 1
// is expected. The scene to wait for then has build index 2.
TEST_F(DebugOverlayTest, TheNextLevelCompletesTheLevelAndLoadsIt) {
    std::make_shared<LevelManager>()->Initialize();
    LevelManager::Instance->SetCurrentLevel(5);
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::Score, 420);
    generic->NextLevelHandler();
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 1) << "completing a level stores level 1";
    EXPECT_EQ(GameDataManager::Instance()->GetGameConfig(GameConfigNames::Score, 0).AsInt(), 0);
    ASSERT_TRUE(s.h.FramesUntil([] { return engine::SceneManager::ActiveScene()->BuildIndex() == 2; }, 120));
}

// The switch has to come before the score update, since it affects writes made after it. The check
// only asks that 777 was not kept, whatever score was there before.
TEST_F(DebugOverlayTest, AfterTheCheatSwitchTheRunsScoreIsNoLongerSaved) {
    OpenGenericPage();
    s.TapPart("Cheat");
    EXPECT_TRUE(CheatingController::IsCheating);
    GameDataManager::Instance()->UpdateGameConfig(GameConfigNames::Score, 777);
    EXPECT_NE(GameDataManager::Instance()->GetGameConfig(GameConfigNames::Score, 0).AsInt(), 777);
}

}  // namespace
