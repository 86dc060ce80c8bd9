/*
 * Follows a payment popup from opening to outcome, for the V2 popup, the older one and the short
 * result popup. A popup opens in Ready, Confirm runs the caller's action and moves it to Waiting,
 * and the reported status then returns it to Ready or closes it. Reports for V2 go through
 * ZenkoPay to the popup opened last, while the older popup is told directly. The fixture counts
 * cancels, confirms and data updates, and the tests advance engine time past delays and
 * animations.
 */
#include "sdk/pay/confirmation_popup.h"
#include "sdk/pay/confirmation_popup_v2.h"
#include "sdk/pay/transaction_result_popup.h"
#include "sdk/pay/zenko_pay.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "tests/sdk/support/sdk_harness.h"

#include <gtest/gtest.h>

namespace {

using namespace ZenkoSDK;

Confirmation Purchase(CurrencyType currency = CurrencyType::Coin, double amount = 50) {
    return Confirmation(ProcessType::GamePurchase, "3 bombs", currency, amount);
}

class PayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager can be asked for here because the harness is a member and so exists before
        // SetUp runs.
        ZenkoSDKManager::Instance()->UpdateData.Add(
            engine::Callback<>::Make(static_cast<engine::Object*>(nullptr), "count", [this] { ++updates; }));
    }
    ConfirmationPopupV2* OpenV2() {
        return ZenkoPay::ConfirmationPopup(
            Purchase(), [this] { ++cancels; }, [this] { ++confirms; });
    }
    // Checks visibility as well as text, because a waiting popup hides its caption and the text
    // alone would not show that.
    bool Caption(engine::Handle<engine::Text>& caption, const char* text) {
        return caption->Owner().ActiveSelf() && caption->text == text;
    }
    sdktest::SdkHarness sdk;
    int cancels = 0, confirms = 0, updates = 0;
};

TEST_F(PayTest, TheConfirmationShowsTheGameTheItemAndThePriceFromTheSettings) {
    // Amounts are shown without padding: 12.5 becomes "12.5" here, and 50 becomes "50" in the
    // older popup.
    auto* popup = ZenkoPay::ConfirmationPopup(Confirmation(ProcessType::GamePurchase, "Heart", CurrencyType::XP, 12.5), {}, {});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ZenkoPay::CurrentConfirmationPopup.Get(), popup);
    EXPECT_EQ(popup->ApplicationTitle->text, "Twofold");
    EXPECT_EQ(popup->DescriptionText->text, "Heart");
    EXPECT_EQ(popup->PriceText->text, "12.5");
    EXPECT_EQ(popup->CurrencyImage->sprite, "sprites/star.png");
    EXPECT_EQ(popup->GameImage->sprite, ZenkoSDKSettings::Get().GameImage);
    EXPECT_TRUE(popup->GetTransform().IsChildOf(&ZenkoSDKManager::Instance()->Canvas()->GetTransform()));
    EXPECT_EQ(popup->Status, TransactionStatus::Ready);
    EXPECT_TRUE(Caption(popup->ConfirmButtonText, "Pay"));
    EXPECT_FALSE(popup->WaitingImage->ActiveSelf());
}

TEST_F(PayTest, ConfirmingTwiceRunsTheConfirmActionOnceAndCancelDoesNothingWhileWaiting) {
    auto* popup = OpenV2();
    popup->Confirm();
    // The popup is already Waiting, so neither this call nor the Cancel after it may reach the
    // caller. A second confirm action would mean a second payment.
    popup->Confirm();
    popup->Cancel();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(popup->Status, TransactionStatus::Waiting);
    EXPECT_TRUE(popup->WaitingImage->ActiveSelf());
    EXPECT_FALSE(popup->ConfirmButtonText->Owner().ActiveSelf());
}

TEST_F(PayTest, AFailureReturnsTheV2PopupToReadySoThePlayerCanPayAgain) {
    auto* popup = OpenV2();
    popup->Confirm();
    // V2 does not stay in Failure: it is Ready again without a frame in between, whereas the older
    // popup shows "Wrong" for a second first.
    ZenkoPay::UpdateCurrentStatus(TransactionStatus::Failure);
    EXPECT_EQ(popup->Status, TransactionStatus::Ready);
    EXPECT_TRUE(Caption(popup->ConfirmButtonText, "Pay"));
    EXPECT_FALSE(popup->WaitingImage->ActiveSelf());
    popup->Confirm();
    EXPECT_EQ(confirms, 2);
}

TEST_F(PayTest, ASuccessRaisesUpdateDataOnceAndTheClosingAnimationRemovesThePopup) {
    auto* popup = OpenV2();
    sdk.H().Seconds(0.5f);  // opened
    // A baseline, so that only updates raised from here on are counted.
    const int before = updates;
    popup->Confirm();
    ZenkoPay::UpdateCurrentStatus(TransactionStatus::Successful);
    EXPECT_EQ(updates, before + 1);
    EXPECT_TRUE(Caption(popup->ConfirmButtonText, "Success"));
    sdk.H().Seconds(1);
    // The handle tests false once its popup is destroyed, so nobody has to clear it by hand.
    EXPECT_FALSE(ZenkoPay::CurrentConfirmationPopup);
    EXPECT_TRUE(engine::FindAllComponents<ConfirmationPopupV2>(true).empty());
    // The end of the closing animation must not raise the event a second time.
    EXPECT_EQ(updates, before + 1);
    // Reporting to a popup that is gone is harmless.
    ZenkoPay::UpdateCurrentStatus(TransactionStatus::Failure);
}

TEST_F(PayTest, CancelRunsTheCancelActionAndClosesTheV2Popup) {
    auto* popup = OpenV2();
    popup->Cancel();
    EXPECT_EQ(cancels, 1);
    sdk.H().Seconds(1);
    EXPECT_TRUE(engine::FindAllComponents<ConfirmationPopupV2>(true).empty());
}

TEST_F(PayTest, DestroyRemovesTheV2PopupAtOnce) {
    // Skips the closing animation: one frame is enough here, where Cancel and success are given a
    // second.
    OpenV2()->UpdateStatus(TransactionStatus::Destroy);
    sdk.H().Frame();
    EXPECT_FALSE(ZenkoPay::CurrentConfirmationPopup);
}

TEST_F(PayTest, ACurrencyWithoutAnIconInTheSettingsShowsNoIcon) {
    // Get returns a shared object that is const, so the test changes a copy and puts it in place.
    // This has to happen before the popup opens and takes its icon from the settings.
    auto settings = std::make_shared<ZenkoSDKSettings>(ZenkoSDKSettings::Get());
    settings->Currencies.clear();
    ZenkoSDKSettings::Replace(settings);
    auto* popup = OpenV2();
    EXPECT_TRUE(popup->CurrencyImage->sprite.empty());
    EXPECT_FALSE(popup->CurrencyImage->Owner().ActiveSelf());
}

TEST_F(PayTest, OpeningASecondPopupMakesItTheOneThatHearsTheOutcome) {
    auto* first = OpenV2();
    // Takes over as the current popup, but the first one stays open. As it no longer hears the
    // outcome, it remains in Waiting.
    auto* second = OpenV2();
    first->Confirm();
    second->Confirm();
    ZenkoPay::UpdateCurrentStatus(TransactionStatus::Failure);
    EXPECT_EQ(first->Status, TransactionStatus::Waiting);
    EXPECT_EQ(second->Status, TransactionStatus::Ready);
}

// Builds the older popup from its prefab and fills it with Init, without going through ZenkoPay.
// The tests therefore hand each outcome to UpdateStatus themselves.
class OlderPopupTest : public PayTest {
protected:
    ConfirmationPopup* Open() {
        auto* object =
            engine::Resources::Instantiate("ZenkoSDK/ConfirmationPopup", &ZenkoSDKManager::Instance()->Canvas()->GetTransform());
        auto* popup = object->GetComponent<ConfirmationPopup>();
        popup->Init(
            Confirmation(ProcessType::Reward, "Daily gift", CurrencyType::XP, 50), [this] { ++cancels; }, [this] { ++confirms; });
        return popup;
    }
    // Asks the engine, because the pointer returned by Open must not be used once the popup is
    // destroyed.
    bool Alive() { return !engine::FindAllComponents<ConfirmationPopup>(true).empty(); }
};

TEST_F(OlderPopupTest, ListsEveryDetailByName) {
    auto* popup = Open();
    EXPECT_EQ(popup->ApplicationTitle->text, "Twofold");
    EXPECT_EQ(popup->ToText->text, "Twofold Games");
    EXPECT_EQ(popup->TypeText->text, "Reward");
    EXPECT_EQ(popup->CurrencyText->text, "XP");
    EXPECT_EQ(popup->AmountText->text, "50");
    EXPECT_TRUE(Caption(popup->ConfirmButtonText, "Confirm"));
}

TEST_F(OlderPopupTest, SuccessShowsSuccessAndThePopupIsGoneTwoSecondsLater) {
    auto* popup = Open();
    popup->Confirm();
    const int before = updates;
    popup->UpdateStatus(TransactionStatus::Successful);
    EXPECT_EQ(updates, before + 1);
    EXPECT_TRUE(Caption(popup->ConfirmButtonText, "Success"));
    // The checks at 1.9 and 2.1 seconds enclose the two-second delay.
    sdk.H().Seconds(1.9f);
    EXPECT_TRUE(Alive());
    sdk.H().Seconds(0.2f);
    EXPECT_FALSE(Alive());
}

TEST_F(OlderPopupTest, FailureShowsWrongForOneSecondThenConfirmAgain) {
    auto* popup = Open();
    popup->Confirm();
    popup->UpdateStatus(TransactionStatus::Failure);
    EXPECT_TRUE(Caption(popup->ConfirmButtonText, "Wrong"));
    // The status is still Failure, so this press is ignored and the count stays at 1.
    popup->Confirm();
    EXPECT_EQ(confirms, 1) << "confirm reacts only in Ready";
    // Checked at 0.9 and 1.1 seconds, on either side of the one-second delay.
    sdk.H().Seconds(0.9f);
    EXPECT_EQ(popup->Status, TransactionStatus::Failure);
    sdk.H().Seconds(0.2f);
    EXPECT_EQ(popup->Status, TransactionStatus::Ready);
    EXPECT_TRUE(Caption(popup->ConfirmButtonText, "Confirm"));
}

TEST_F(OlderPopupTest, ASuccessReportedWhileAFailureWaitsIsNotTurnedBackIntoReady) {
    auto* popup = Open();
    popup->UpdateStatus(TransactionStatus::Failure);
    sdk.H().Seconds(0.5f);
    popup->UpdateStatus(TransactionStatus::Successful);
    // 1.2 seconds after the failure its one-second step is overdue and must have had no effect.
    // Only 0.7 seconds have passed since the success, so the popup is not removed yet and may
    // still be read.
    sdk.H().Seconds(0.7f);
    EXPECT_EQ(popup->Status, TransactionStatus::Successful);
}

TEST_F(OlderPopupTest, TimedStepsWaitWhileTheGameIsPaused) {
    auto* popup = Open();
    popup->UpdateStatus(TransactionStatus::Failure);
    // The delays run on scaled time, so three seconds at scale 0 do not bring the one-second step
    // any closer.
    engine::Time::SetTimeScale(0);
    sdk.H().Seconds(3);
    EXPECT_EQ(popup->Status, TransactionStatus::Failure);
}

TEST_F(OlderPopupTest, CancelWorksExceptWhileWaitingAndRemovesThePopup) {
    auto* popup = Open();
    popup->Confirm();
    popup->Cancel();
    // Removal takes effect at the end of a frame, so without this one the popup would be found
    // alive even if Cancel had closed it.
    sdk.H().Frame();
    EXPECT_TRUE(Alive());
    // Failure is not Waiting, so the next Cancel is accepted; it is the only one that counts.
    popup->UpdateStatus(TransactionStatus::Failure);
    popup->Cancel();
    sdk.H().Frame();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(Alive());
}

struct ResultCase {
    bool success;
    const char* message;
};
class TransactionResultTest : public PayTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(TransactionResultTest, ShowsOnlyTheMatchingBadgeAndClosesAfterOneSecond) {
    ZenkoPay::TransactionResultPopup(TransactionResult(GetParam().success, GetParam().message));
    // The call's result is not used, so the popup is looked up, which also proves that exactly one
    // was opened.
    auto popups = engine::FindAllComponents<TransactionResultPopup>(true);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0]->SuccessScutcheon->ActiveSelf(), GetParam().success);
    // The opposite of the line above, so a popup with both badges or none fails in either case.
    EXPECT_EQ(popups[0]->FailScutcheon->ActiveSelf(), !GetParam().success);
    EXPECT_EQ(popups[0]->MessageText->text, GetParam().message);
    // 0.9 and 1.1 seconds enclose the one second the popup stays up.
    sdk.H().Seconds(0.9f);
    EXPECT_EQ(engine::FindAllComponents<TransactionResultPopup>(true).size(), 1u);
    sdk.H().Seconds(0.2f);
    EXPECT_TRUE(engine::FindAllComponents<TransactionResultPopup>(true).empty());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, TransactionResultTest,
                         ::testing::Values(ResultCase{true, "Purchase complete"}, ResultCase{false, "Not enough coins"}),
                         [](const auto& info) { return info.param.success ? "Success" : "Failure"; });

}  // namespace
