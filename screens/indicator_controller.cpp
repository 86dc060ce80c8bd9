/*
 * Writes the experience and coin indicators and runs the shop. A coin offer goes from Buy to a
 * confirmation popup, then through Confirmed, Join and Finish, which are free functions holding
 * handles and plain values, so an answer can be handled after the component is gone.
 * purchaseInFlight is shared by the whole game: Confirmed sets it, and each way out of the
 * requests passes through Finish, which clears it. Energy is paid in XP and takes a direct path
 * without a confirmation.
 */
#include "screens/indicator_controller.h"

#include "engine/core/log.h"
#include "engine/core/scene_instance.h"
#include "engine/storage/key_value_store.h"
#include "engine/ui/text.h"
#include "progress/game_data_manager.h"
#include "progress/online/coin_balance.h"
#include "progress/online/data_manager.h"
#include "progress/online/health_manager.h"
#include "sdk/api/api_connection.h"
#include "sdk/login/process_deep_link_mngr.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "sdk/manager/zenko_sdk_settings.h"
#include "sdk/pay/zenko_pay.h"
#include "sdk/records/envelope_records.h"
#include "sdk/records/request_records.h"
#include "sdk/records/user_records.h"
#include "services/audio_haptics/vibration_manager.h"

#include <fmt/format.h>

#include <functional>
#include <memory>

using ZenkoSDK::ConfirmationPopupV2;
using ZenkoSDK::TransactionResult;
using ZenkoSDK::TransactionStatus;
using ZenkoSDK::ZenkoPay;

// The credit is a plain function pointer, so it cannot capture the component and stays callable
// after the scene has changed.
struct IndicatorController::Offer {
    const char* description;
    int32_t price;  // platform coins
    void (*credit)();
};

namespace {
// Scene-bound: the latest created takes over.
using TheInstance = engine::SceneInstance<IndicatorController, engine::InstancePolicy::NewestWins>;

// Game-wide purchase state; it belongs to the engine that runs it.
bool purchaseInFlight = false;
engine::Handle<ConfirmationPopupV2> shopPopup;  // the confirmation the shop opened last
// These two variables are not members, so destroying a component leaves them as they are; the
// reset drops an old flag or popup handle along with the engine.
[[maybe_unused]] const bool kPurchaseReset = engine::ResetWithEngine([] {
    purchaseInFlight = false;
    shopPopup.Reset();
});

void Haptic(HapticTypes type) {
    if (VibrationManager* vibration = VibrationManager::Instance()) vibration->Vibration(type);
}

std::string AccessToken() { return engine::Store::GetString(ZenkoSDK::ProcessDeepLinkMngr::ACCESS_TOKEN_KEY); }

// Binds the same target and method at each call, so the callback OnDisable removes matches the one
// OnEnable added.
engine::Callback<> RefreshCallback(IndicatorController* self) {
    return engine::Callback<>::Bind(self, &IndicatorController::UpdateIndicators);
}

// The outcome of one purchase, told to the player and to the popup it was confirmed on.
void Finish(const engine::Handle<ConfirmationPopupV2>& popup, bool success, const std::string& message) {
    // Cleared before the popup is updated, so a Pay pressed on it afterwards is not refused as
    // busy because of this purchase.
    purchaseInFlight = false;
    ZenkoPay::TransactionResultPopup(TransactionResult(success, message));
    if (popup) popup->UpdateStatus(success ? TransactionStatus::Successful : TransactionStatus::Failure);
    Haptic(success ? HapticTypes::Warning : HapticTypes::Failure);
    engine::Log::Info("Purchase: {}", message);
}

// The price leaves the local balance before the request goes out, and the join carries that
// reduced balance. With 20 coins and a price of 5, 15 is stored and sent; if 10 more arrive and
// the join then fails, 25 becomes 30. The credit runs only on success, so no pack has to be taken
// back.
void Join(const engine::Handle<ConfirmationPopupV2>& popup, int32_t price, void (*credit)()) {
    const int32_t newBalance = CoinBalance::Get() - price;
    CoinBalance::Set(newBalance);
    DataManager* data = DataManager::Existing();
    const ::JoinGame join(newBalance, data ? data->DocumentTextForJoin() : std::string("{}"));
    ZenkoSDK::ApiConnection::JoinGame<Response<UserResponse>>(join, ZenkoSDK::ZenkoSDKSettings::Get().GameSlug, AccessToken(),
                                                              [popup, price, credit](Response<UserResponse> answer) {
                                                                  if (answer.success) {
                                                                      credit();
                                                                      Finish(popup, true, IndicatorController::SUCCESS_MESSAGE);
                                                                      return;
                                                                  }
                                                                  // The price goes back (not the balance as it was before: a coin
                                                                  // credit that arrived meanwhile stays), so the next save never
                                                                  // sends a balance the platform did not agree to.
                                                                  CoinBalance::Set(CoinBalance::Get() + price);
                                                                  Finish(popup, false, IndicatorController::JOIN_FAILED_MESSAGE);
                                                              });
}

// Runs when Pay is pressed. The handle is copied out of the shared slot, so the later answers
// report to this popup even if the shop has opened another since.
void Confirmed(const std::shared_ptr<engine::Handle<ConfirmationPopupV2>>& own, int32_t price, void (*credit)()) {
    const engine::Handle<ConfirmationPopupV2> popup = *own;
    if (purchaseInFlight) {
        ZenkoPay::TransactionResultPopup(TransactionResult(false, IndicatorController::PURCHASE_BUSY_MESSAGE));
        if (popup) popup->UpdateStatus(TransactionStatus::Failure);
        Haptic(HapticTypes::Failure);
        engine::Log::Warning("Purchase refused: another purchase is on its way");
        return;
    }
    purchaseInFlight = true;
    ZenkoSDK::ApiConnection::GetMe<UserResponse>(AccessToken(), [popup, price, credit](UserResponse me) {
        if (!me.success) {
            Finish(popup, false, IndicatorController::ME_FAILED_MESSAGE);
            return;
        }
        // The local balance decides, not the one in the answer; the answer's is shown on a refusal.
        if (CoinBalance::Get() - price < 0) {
            // The user record or its coin field may be absent from the answer; the message then
            // ends without a number.
            Finish(popup, false,
                   std::string(IndicatorController::INSUFFICIENT_MESSAGE) + (me.user ? me.user->coin.value_or("") : ""));
            return;
        }
        Join(popup, price, credit);
    });
}
}  // namespace

IndicatorController* IndicatorController::Instance() { return TheInstance::Get(); }

bool IndicatorController::PurchaseInFlight() { return purchaseInFlight; }

std::string IndicatorController::CompactNumber(int32_t n) {
    std::string text = n >= 1000 ? fmt::format("{}.{}k", n / 1000, (n / 100) % 10) : fmt::format("{}", n);
    // Seven characters or more replace the thousands form: 1000000 is first written as "1000.0k",
    // then as "1.0m". Integer division cuts digits instead of rounding, so 1290 gives "1.2k" and
    // 999999 stays "999.9k".
    if (fmt::format("{}", n).size() >= 7) text = fmt::format("{}.{}m", n / 1000000, (n / 100000) % 10);
    return text;
}

void IndicatorController::OnCreate() {
    TheInstance::Claim(this);
    // Shown in full here, while UpdateTextCoin later writes the compact form: 1250 first, then
    // "1.2k".
    xp = GameDataManager::Instance()->GetEXP();
    if (XPText) XPText->text = fmt::format("{}", xp);
}

void IndicatorController::OnDestroy() { TheInstance::Release(this); }

// Only managers that already run are followed: the indicators never start the SDK or the online data
// on their own (a board played without a login has neither).
void IndicatorController::OnEnable() {
    if (auto* sdk = ZenkoSDK::ZenkoSDKManager::Existing()) sdk->UpdateData.Add(RefreshCallback(this));
    if (DataManager* data = DataManager::Existing()) data->OnLoadedData.Add(RefreshCallback(this));
}

void IndicatorController::OnDisable() {
    if (auto* sdk = ZenkoSDK::ZenkoSDKManager::Existing()) sdk->UpdateData.Remove(RefreshCallback(this));
    if (DataManager* data = DataManager::Existing()) data->OnLoadedData.Remove(RefreshCallback(this));
}

void IndicatorController::UpdateIndicators() {
    UpdateTextCoin();
    UpdateTextpreRTC();
}

void IndicatorController::UpdateTextCoin() {
    if (XPText) XPText->text = CompactNumber(GameDataManager::Instance()->GetEXP());
}

void IndicatorController::UpdateTextpreRTC() {
    if (!CoinText) return;  // a screen without a coin indicator asks the platform nothing
    // The answer may come after this component is destroyed, so the callback holds a handle and
    // checks it, and the text too, before writing.
    engine::Handle<IndicatorController> self(this);
    GameDataManager::Instance()->GetCoin([self](int32_t balance) {
        if (self && self->CoinText) self->CoinText->text = CompactNumber(balance);
    });
}

// The lambda captures nothing, which lets it convert to the function pointer in Offer; the pack
// size is therefore a constant inside it.
void IndicatorController::BuyBoosterBomb() {
    Buy({"x2 Bomb", 5, [] { GameDataManager::Instance()->UpdateBoosterData(BoosterTypes::Bomb, 2); }});
}

void IndicatorController::BuyBoosterThunder() {
    Buy({"x2 Thunder", 15, [] { GameDataManager::Instance()->UpdateBoosterData(BoosterTypes::Thunder, 2); }});
}

void IndicatorController::BuyXP() {
    Buy({"100 XP", 5, [] { GameDataManager::Instance()->UpdateEXP(100); }});
}

void IndicatorController::Buy(const Offer& offer) {
    // A double tap, or a second offer while the first is being confirmed, opens nothing.
    if (shopPopup && shopPopup->Status != TransactionStatus::Destroy) {
        engine::Log::Info("Shop: a confirmation is already open; \"{}\" waits", offer.description);
        return;
    }
    // The Pay callback has to be built before ConfirmationPopup returns the popup it reports to.
    // Both sides share this slot, which is filled right after the call.
    auto own = std::make_shared<engine::Handle<ConfirmationPopupV2>>();
    const int32_t price = offer.price;
    void (*credit)() = offer.credit;
    ConfirmationPopupV2* popup = ZenkoPay::ConfirmationPopup(
        ZenkoSDK::Confirmation(ZenkoSDK::ProcessType::GamePurchase, offer.description, ZenkoSDK::CurrencyType::Coin, price),
        [] {}, [own, price, credit] { Confirmed(own, price, credit); });
    *own = popup;
    shopPopup = popup;
}

// The checks run before anything changes: an energy manager, 100 XP, then the amount. With 1
// energy point, buying 2 gives 3 and passes; with 2 points it would give 4 and is refused. XP is
// taken after the energy is added, at the same price for 1 point or 3.
void IndicatorController::BuyEnergy(int32_t value) {
    HealthManager* health = HealthManager::Instance();
    if (!health) {
        engine::Log::Error("BuyEnergy: no energy on this screen");
        return;
    }
    GameDataManager* data = GameDataManager::Instance();
    if (data->GetEXP() < ENERGY_PRICE_XP) {
        Haptic(HapticTypes::Warning);
        return;
    }
    // Refuses a negative amount too: energy is bought, never sold back for nothing.
    if (value < 1 || value + health->currentHealth >= 4) {
        Haptic(HapticTypes::Failure);
        return;
    }
    health->AddHealth(value);
    Haptic(HapticTypes::Success);
    data->UpdateEXP(-ENERGY_PRICE_XP);
}

void IndicatorController::AddXP() { GameDataManager::Instance()->UpdateEXP(20); }

void IndicatorController::AddCoin() { GameDataManager::Instance()->UpdateCoin(2000); }

void IndicatorController::GiveTimeToClear() { StartRoutine(ClearAfter(4.0f)); }

// Empties the whole list, so cubes added during the wait go too.
engine::Routine IndicatorController::ClearAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    closestCubeMatch.clear();
}
