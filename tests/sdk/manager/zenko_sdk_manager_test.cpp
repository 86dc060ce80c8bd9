/*
 * Checks the SDK manager by what ends up on screen: one status popup at a time, filled from the
 * settings, with the game's time held while it is up. Further tests cover the key that opens a
 * test purchase, the reading of the settings and the component that turns an object. Destroyed
 * objects go at the end of a frame, so tests that replace or hide a popup run a frame before they
 * count.
 */
#include "sdk/manager/zenko_sdk_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/manager/status_popup.h"
#include "sdk/manager/transform_rotater.h"
#include "sdk/manager/zenko_sdk_settings.h"
#include "sdk/pay/zenko_pay.h"
#include "tests/sdk/support/sdk_harness.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using ZenkoSDK::StatusPopup;
using ZenkoSDK::StatusTypes;
using ZenkoSDK::ZenkoSDKManager;

class ZenkoSDKManagerTest : public ::testing::Test {
protected:
    ZenkoSDKManager* Manager() { return ZenkoSDKManager::Instance(); }
    // Searches the engine instead of asking the manager, so a popup the manager no longer points
    // to is counted as well.
    std::vector<StatusPopup*> Popups() { return engine::FindAllComponents<StatusPopup>(true); }
    sdktest::SdkHarness sdk;
};

TEST_F(ZenkoSDKManagerTest, ShowingTwiceLeavesOnePopupWhoseButtonRunsTheSecondAction) {
    int first = 0, second = 0;
    Manager()->ShowStatusPopup(StatusTypes::NoConnection, [&] { ++first; });
    Manager()->ShowStatusPopup(StatusTypes::NoConnection, [&] { ++second; });
    // The replaced popup still exists until this frame ends.
    sdk.H().Frame();
    ASSERT_EQ(Popups().size(), 1u);
    Popups()[0]->ActionButton->onClick.Raise();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Popups()[0]->TitleText->text, "No connection");
    EXPECT_EQ(Popups()[0]->ActionButton->Owner().GetComponentInChildren<engine::Text>()->text, "Open settings");
    EXPECT_EQ(Popups()[0]->Image->sprite, "ui/status_no_connection.png");
}

TEST_F(ZenkoSDKManagerTest, TimedPlayStopsWhileAPopupIsUpAndResumesAtTheEarlierScaleAfterReplacements) {
    // Not the default of 1, so restoring the scale cannot be mistaken for a reset.
    engine::Time::SetTimeScale(0.75f);
    Manager()->ShowStatusPopup(StatusTypes::NoConnection, {});
    // No frame has run yet: the scale drops as soon as the popup is shown.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Manager()->ShowStatusPopup(StatusTypes::Maintenance, {});  // the old one goes at the end of the frame
    sdk.H().Frame();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Manager()->ShowStatusPopup(StatusTypes::UpdateGameVersion, {});
    sdk.H().Frame();
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    Manager()->HideStatusPopup();
    sdk.H().Frame();
    // Three popups have held the scale in turn, and during each swap the old one and the new one
    // overlapped. Only the hide at the end may bring 0.75 back.
    EXPECT_EQ(engine::Time::TimeScale(), 0.75f);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(Manager()->ShownStatusPopup(), nullptr);
}

TEST_F(ZenkoSDKManagerTest, HidingWithNothingShownAndAPopupDestroyedUnfilledLeaveTheTimeScaleAlone) {
    Manager()->HideStatusPopup();
    // Created but never filled for a status. When it goes, it must not change a scale that nobody
    // has lowered.
    auto* bare = Manager()->CreateStatusPopup();
    engine::GameObject::Destroy(bare);
    sdk.H().Frame();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(ZenkoSDKManagerTest, ATypeMissingFromTheSettingsShowsNothingAndSaysSo) {
    // Without an entry in the settings there is nothing to fill a popup with, so the action is
    // dropped and time runs on.
    Manager()->ShowStatusPopup(StatusTypes::UpdateSDKVersion, [] {});
    sdk.H().Frame();
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(sdk.H().Log().ContainsSubstring("no status popup for UpdateSDKVersion"));
}

TEST_F(ZenkoSDKManagerTest, TheManagerSurvivesSceneLoadsAndPutsItsPopupsOnItsOwnCanvas) {
    Manager()->ShowStatusPopup(StatusTypes::NoConnection, {});
    EXPECT_TRUE(Popups()[0]->GetTransform().IsChildOf(&Manager()->Canvas()->GetTransform()));
    // The engine's scene for objects that outlive a scene load. Popups on the manager's own canvas
    // stay with it.
    EXPECT_EQ(Manager()->Owner().GetScene()->Name(), "DontDestroyOnLoad");
}

struct KeyCase {
    bool developmentBuild;
    int popups;
};
// Not based on the fixture above, because the harness must be built with the build kind of each
// case.
class TestPurchaseKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TestPurchaseKeyTest, KeyBOpensOneTestPurchasePerPressOnlyInDevelopmentBuilds) {
    sdktest::SdkHarness sdk("0.1.0", GetParam().developmentBuild);
    // Called for its effect only: the manager has to exist before the key is pressed.
    ZenkoSDKManager::Instance();
    engine::Keyboard::QueueKey(engine::KeyCode::B, true);
    // A check for "key is down" would open a popup in each of these five frames; a check for the
    // press itself opens one.
    sdk.H().Frames(5);  // held down for several frames
    engine::Keyboard::QueueKey(engine::KeyCode::B, false);
    sdk.H().Frame();
    const auto popups = engine::FindAllComponents<ZenkoSDK::ConfirmationPopupV2>(true);
    ASSERT_EQ(static_cast<int>(popups.size()), GetParam().popups);
    if (!popups.empty()) {
        EXPECT_EQ(popups[0]->DescriptionText->text, "asdf");
        EXPECT_EQ(popups[0]->PriceText->text, "50");
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, TestPurchaseKeyTest, ::testing::Values(KeyCase{true, 1}, KeyCase{false, 0}),
                         [](const auto& info) { return info.param.developmentBuild ? "Development" : "Release"; });

TEST(ZenkoSDKSettingsTest, TheAssetIsReadOnceAndNamesTheLauncherStorePage) {
    sdktest::SdkHarness sdk;
    const auto& a = ZenkoSDK::ZenkoSDKSettings::Get();
    const auto& b = ZenkoSDKManager::Instance()->zenkoSDKSettings();
    // The same address, so both ways of asking lead to one shared object.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.ZenkoLauncherURL(), "market://details?id=" + a.ZenkoLauncherBundleID);
    EXPECT_EQ(a.MainSceneName, "Init");
    EXPECT_EQ(a.GameSlug, "twofold");
    for (auto type : {StatusTypes::NoConnection, StatusTypes::UpdateGameVersion, StatusTypes::Maintenance})
        EXPECT_NE(a.FindStatus(type), nullptr) << ZenkoSDK::ToString(type);
}

TEST(ZenkoSDKSettingsTest, MalformedEntriesAreSkippedAndTheRestIsKept) {
    sdktest::SdkHarness sdk;
    // A number is no valid slug, so that field stays empty. "Gems" and the bare 5 are skipped,
    // which leaves one of three currencies, and the Maintenance entry goes because it has no
    // StatusData.
    auto s = ZenkoSDK::ZenkoSDKSettings::FromJson(nlohmann::json::parse(R"({
        "GameSlug": 7, "GameTitle": "T",
        "Currencies": [ {"currencyType": "Gems"}, {"currencyType": 1, "image": "xp.png"}, 5 ],
        "statusDatas": [ {"StatusTypes": "Maintenance"}, {"StatusTypes": "NoConnection", "StatusData": {"statusTitle": "Off"}} ]
    })"));
    EXPECT_EQ(s.GameSlug, "");
    EXPECT_EQ(s.GameTitle, "T");
    ASSERT_EQ(s.Currencies.size(), 1u);
    // The type was given as the number 1, which is read as XP.
    EXPECT_EQ(s.CurrencyImage(ZenkoSDK::CurrencyType::XP), "xp.png");
    ASSERT_EQ(s.statusDatas.size(), 1u);
    EXPECT_EQ(s.statusDatas[0].StatusData.statusTitle, "Off");
}

TEST(TransformRotaterTest, TurnsOneDegreePerSecondAboutItsOwnNegativeZAxisByDefault) {
    sdktest::SdkHarness sdk;
    auto* object = engine::GameObject::Create("Spinner");
    object->AddComponent<ZenkoSDK::TransformRotater>();
    sdk.H().Seconds(1);
    const engine::Quat expected = glm::angleAxis(glm::radians(1.0f), engine::Vec3(0, 0, -1));
    // The dot product of two unit quaternions is the cosine of half the angle between them. An
    // object that had not turned would give cos(0.5°), about 0.99996, which already lies outside
    // the tolerance.
    EXPECT_NEAR(glm::dot(object->GetTransform().LocalRotation(), expected), 1.0f, 1e-5f);
}

}  // namespace
