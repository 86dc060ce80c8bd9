// The shop's purchases end to end against the local platform server: the confirmation, the "me"
// check, the signed join with the new balance, the credit and the result shown.
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progress/game_data_manager.h"
#include "progress/online/coin_balance.h"
#include "progress/online/data_manager.h"
#include "progress/online/health_manager.h"
#include "screens/indicator_controller.h"
#include "screens/shop_panel.h"
#include "sdk/api/api_connection.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "sdk/pay/transaction_result_popup.h"
#include "sdk/pay/zenko_pay.h"
#include "tests/platform/support/loopback_server.h"
#include "tests/progress/support/progress_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using progresstest::GameRun;
using progresstest::ReadStoredGame;
using twofold_server::FaultAction;
using twofold_server::FaultRule;
using ZenkoSDK::ConfirmationPopupV2;
using ZenkoSDK::TransactionStatus;
using ZenkoSDK::ZenkoPay;

// Counts the joins by their log lines, since rfind at position 0 matches only the start of a line.
// The count covers the whole run, so a test compares it before and after a step. The prefix must
// stay equal to the text the client logs.
int JoinRequests(GameRun& game) {
    int count = 0;
    for (const auto& line : game.H().Log().Lines())
        if (line.text.rfind("JoinGame Data: ", 0) == 0) ++count;
    return count;
}

// Reads the bombs from the saved game on the server, where they have booster type 0. A player with
// no such entry has none.
int StoredBombs(const progresstest::StoredGame& stored) {
    const auto& player = stored.config["Collection"]["PlayerData"];
    for (const auto& booster : player["BoosterDatas"])
        if (booster["BoosterType"] == 0) return booster["BoosterAmount"].get<int>();
    return 0;
}

// Each test calls StartShop before it uses shop, health or the helpers below. Purchases then run
// in steps: a Buy method opens the confirmation, Confirm starts the payment, and Settle lets it
// finish before results are read.
class ShopTest : public progresstest::PlatformSuite {
protected:
    void TearDown() override { game.reset(); }
    // Signed in as the login leaves it, with the shop open on the menu.
    void StartShop(int64_t serverCoins, int32_t localCoins) {
        token = NewPlayer(serverCoins);
        game = std::make_unique<GameRun>(*server, token, localCoins);
        ZenkoSDK::ZenkoSDKManager::Instance();
        game->LoadAtLogin();
        health = engine::GameObject::Create("Energy")->AddComponent<HealthManager>();
        shop = ShopPanel::Open();
        ASSERT_NE(shop, nullptr);
        game->H().Frame();
        ASSERT_TRUE(game->Settle());
    }
    IndicatorController& Shop() { return *shop->indicators; }
    // The text of the newest result popup, or nothing.
    std::optional<std::string> ResultMessage() {
        // The loop does not stop at the first match: later children overwrite earlier ones, so the
        // last popup in child order wins.
        std::optional<std::string> message;
        for (engine::Transform* child : ZenkoSDK::ZenkoSDKManager::Instance()->Canvas()->GetTransform().Children())
            if (auto* result = child->Owner().GetComponent<ZenkoSDK::TransactionResultPopup>())
                if (result->MessageText) message = result->MessageText->text;
        return message;
    }
    int ConfirmationPopups() {
        int count = 0;
        for (engine::Transform* child : ZenkoSDK::ZenkoSDKManager::Instance()->Canvas()->GetTransform().Children())
            if (child->Owner().GetComponent<ConfirmationPopupV2>() && !child->Owner().IsBeingDestroyed()) ++count;
        return count;
    }
    // Null when no confirmation is open, so a caller needs a successful Buy first.
    ConfirmationPopupV2* Popup() { return ZenkoPay::CurrentConfirmationPopup.Get(); }
    int32_t Bombs() { return GameDataManager::Instance()->GetBoosterData(BoosterTypes::Bomb, 0)->BoosterAmount; }

    std::unique_ptr<GameRun> game;
    std::string token;
    HealthManager* health = nullptr;
    ShopPanel* shop = nullptr;
};

TEST_F(ShopTest, TheIndicatorsShowTheServersBalanceAndTheXPInTheCompactForm) {
    StartShop(1234567, 1234567);
    GameDataManager::Instance()->UpdateEXP(1250);
    Shop().UpdateIndicators();
    ASSERT_TRUE(game->Settle());
    // Truncated to one digit: 1234567 shows as 1.2m and 1250 XP as 1.2k.
    EXPECT_EQ(Shop().CoinText->text, "1.2m");
    EXPECT_EQ(Shop().XPText->text, "1.2k");
}

TEST_F(ShopTest, ABombPackWithFortyCoinsLeavesThirtyFiveOnTheServerAndTwoMoreBombs) {
    StartShop(40, 40);
    int updates = 0;
    // The cast gives the null target a type that Make can work with. The lambda refers to the
    // local updates, so this listener is only good for the length of the test.
    ZenkoSDK::ZenkoSDKManager::Instance()->UpdateData.Add(
        engine::Callback<>::Make(static_cast<engine::Object*>(nullptr), "count", [&] { ++updates; }));
    Shop().BuyBoosterBomb();
    ConfirmationPopupV2* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->DescriptionText->text, "x2 Bomb");
    EXPECT_EQ(popup->PriceText->text, "5");
    popup->Confirm();
    // Read before Settle, so this is the state while the answer is still outstanding.
    EXPECT_EQ(popup->Status, TransactionStatus::Waiting);
    ASSERT_TRUE(game->Settle());

    EXPECT_EQ(ResultMessage(), "Purchase completed successfully");
    EXPECT_EQ(popup->Status, TransactionStatus::Successful);
    EXPECT_GE(updates, 1);
    EXPECT_EQ(CoinBalance::Get(), 35);
    EXPECT_EQ(Bombs(), 2);
    EXPECT_FALSE(IndicatorController::PurchaseInFlight());
    // The saved game may reach the server later than the purchase result, so it is polled for up
    // to 3 seconds. Coins and bombs must be right in the same reading: 40 less the price of 5, and
    // one pack of two.
    EXPECT_TRUE(game->RunUntil(
        [&] {
            const auto stored = ReadStoredGame(*server, token);
            return stored.coins == 35 && StoredBombs(stored) == 2;
        },
        3));
    EXPECT_EQ(Shop().CoinText->text, "35");
}

TEST_F(ShopTest, AThunderPackWithFourteenCoinsIsRefusedWithTheServersBalanceAndSendsNoJoin) {
    // The balances differ so that a mix-up would show: the message must quote the server's 20,
    // while the run's own balance must still be 14 afterwards.
    StartShop(20, 14);
    Shop().BuyBoosterThunder();
    // Earlier steps may have logged joins too, so only the difference across Confirm counts.
    const int joinsBefore = JoinRequests(*game);
    Popup()->Confirm();
    ASSERT_TRUE(game->Settle());
    EXPECT_EQ(ResultMessage(), "Insufficient balance,\nYour balace: 20");
    EXPECT_EQ(JoinRequests(*game), joinsBefore);
    EXPECT_EQ(CoinBalance::Get(), 14);
    EXPECT_EQ(Popup()->Status, TransactionStatus::Ready) << "the player may pay again";
    EXPECT_EQ(Popup()->ConfirmButtonText->text, "Pay");
}

TEST_F(ShopTest, AnXPPackAddsAHundredXP) {
    StartShop(40, 40);
    Shop().BuyXP();
    Popup()->Confirm();
    ASSERT_TRUE(game->Settle());
    // One pack gives 100 XP at the same price of 5 coins, which leaves 35 of the 40.
    EXPECT_EQ(GameDataManager::Instance()->GetEXP(), 100);
    EXPECT_EQ(CoinBalance::Get(), 35);
}

// The message tells at which step the purchase broke off: with an exclamation mark when the "me"
// check fails or the server is out of reach, without one when the join fails.
struct FaultCase {
    const char* name;
    FaultAction action;
    const char* path;  // "" for a server that cannot be reached at all
    const char* message;
};

TEST_F(ShopTest, APurchaseThatTheServerFailsShowsTheFailureAndCreditsNothing) {
    const FaultCase cases[] = {
        {"me answers 500", FaultAction::Error, "/authenticate/me", "Something went wrong!"},
        {"me cut", FaultAction::Cut, "/authenticate/me", "Something went wrong!"},
        {"me not JSON", FaultAction::NotJson, "/authenticate/me", "Something went wrong!"},
        {"join answers 500", FaultAction::Error, "/game/join", "Something went wrong"},
        {"join cut", FaultAction::Cut, "/game/join", "Something went wrong"},
        {"join not JSON", FaultAction::NotJson, "/game/join", "Something went wrong"},
        {"server down", FaultAction::None, "", "Something went wrong!"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartShop(40, 40);
        // The fault is set only after StartShop, because the login and its load need a working
        // server. An empty path points the client at an unused local port instead of setting a
        // fault on the server.
        if (std::string(c.path).empty())
            ZenkoSDK::ApiConnection::Configure("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()),
                                               server->Secret());
        else
            server->Server().DevFaults().Set(FaultRule{0, c.action, c.path, 0});
        Shop().BuyBoosterBomb();
        Popup()->Confirm();
        ASSERT_TRUE(game->Settle());
        // Cleared at once, so that the next round's login does not run into this fault.
        server->Server().DevFaults().Set({});
        EXPECT_EQ(ResultMessage(), c.message);
        EXPECT_EQ(CoinBalance::Get(), 40) << "the price is given back";
        EXPECT_EQ(Bombs(), 0);
        EXPECT_EQ(Popup()->Status, TransactionStatus::Ready);
        EXPECT_FALSE(IndicatorController::PurchaseInFlight());
        // The old run must go before StartShop assigns a new one: the assignment builds the new
        // run first and only then destroys the old, so without this line two would exist at the
        // same time.
        game.reset();
    }
}

TEST_F(ShopTest, ADoubleTapOpensOneConfirmationAndPayingTwiceBuysOnce) {
    StartShop(40, 40);
    Shop().BuyBoosterBomb();
    Shop().BuyBoosterBomb();
    Shop().BuyXP();  // a second offer while the first is being confirmed
    EXPECT_EQ(ConfirmationPopups(), 1);
    Popup()->Confirm();
    // The second confirmation arrives while the first is still waiting and must be ignored. Paid
    // twice, the balance would be 30 with four bombs. The XP of 0 below shows that the third offer
    // was dropped and not kept for later.
    Popup()->Confirm();
    ASSERT_TRUE(game->Settle());
    EXPECT_EQ(CoinBalance::Get(), 35);
    EXPECT_EQ(Bombs(), 2);
    EXPECT_EQ(GameDataManager::Instance()->GetEXP(), 0);
}

TEST_F(ShopTest, APurchaseConfirmedWhileAnotherIsOnItsWayIsRefusedAndNothingIsCountedTwice) {
    StartShop(40, 40);
    Shop().BuyBoosterBomb();
    // A handle rather than a plain pointer, because this popup is destroyed while the test still
    // runs.
    engine::Handle<ConfirmationPopupV2> first(Popup());
    first->Confirm();
    // The first popup goes (its closing animation, say) while its purchase still waits for the platform.
    first->UpdateStatus(TransactionStatus::Destroy);
    game->H().Frame();
    // The busy flag belongs to the controller class and not to the popup, so it outlasts the
    // popup. Settle has not been called yet, because the rest of the test needs the first purchase
    // unfinished.
    ASSERT_TRUE(IndicatorController::PurchaseInFlight());
    Shop().BuyXP();
    ConfirmationPopupV2* second = Popup();
    ASSERT_NE(second, nullptr);
    second->Confirm();
    // Checked before Settle: the refusal comes straight from Confirm, without waiting for the
    // first purchase.
    EXPECT_EQ(ResultMessage(), IndicatorController::PURCHASE_BUSY_MESSAGE);
    EXPECT_EQ(second->Status, TransactionStatus::Ready);
    ASSERT_TRUE(game->Settle());
    // Only the bomb pack was paid, 40 less 5, and the refused XP pack left neither a charge nor a
    // credit.
    EXPECT_EQ(CoinBalance::Get(), 35);
    EXPECT_EQ(Bombs(), 2);
    EXPECT_EQ(GameDataManager::Instance()->GetEXP(), 0);
    EXPECT_EQ(second->Status, TransactionStatus::Ready) << "the first purchase reports to its own popup";
}

TEST_F(ShopTest, EnergyCostsAHundredXPAndNeverPassesThree) {
    struct Case {
        int32_t energy, xp, value;
        int32_t energyAfter, xpAfter;
    };
    // The rows give energy, XP and the amount to buy, then energy and XP afterwards. The price is
    // 100 for the whole purchase: the fourth row buys 2 and goes from 1 to 3 for 100 XP. Full
    // energy, 99 XP or a negative amount leaves both values as they were.
    const Case cases[] = {
        {2, 150, 1, 3, 50}, {3, 150, 1, 3, 150},  {2, 99, 1, 2, 99},
        {1, 100, 2, 3, 0},  {2, 150, -1, 2, 150},  // energy is never sold back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.energy << " energy, " << c.xp << " XP, buying " << c.value);
        StartShop(40, 40);
        health->currentHealth = c.energy;
        // The field was set directly, so the starting energy is sent by hand. The rows in which
        // nothing is bought still expect to find it on the server.
        health->UpdateHealthToServer();
        GameDataManager::Instance()->UpdateEXP(c.xp);
        Shop().BuyEnergy(c.value);
        EXPECT_EQ(health->currentHealth, c.energyAfter);
        EXPECT_EQ(GameDataManager::Instance()->GetEXP(), c.xpAfter);
        EXPECT_TRUE(game->RunUntil(
            [&] {
                const auto stored = ReadStoredGame(*server, token);
                const auto energy = progresstest::StoredGameConfig(stored, "currentEnergy");
                // Energy and XP are stored in different places, and both must be right in one
                // reading. The energy may not be stored yet, so it is tested before it is read.
                return energy && *energy == c.energyAfter && stored.config["Collection"]["PlayerData"]["Exp"] == c.xpAfter;
            },
            3));
        game.reset();
    }
}

TEST_F(ShopTest, APlayerBuysABombPackWithTwoClicks) {
    StartShop(40, 40);
    // The names follow the object tree of the panel, so renaming one of these objects there means
    // changing this path.
    engine::Transform* buy = shop->GetTransform().Find("Card")->Find("BombOffer")->Find("Buy");
    ASSERT_NE(buy, nullptr);
    // The tap goes to the middle of the button on the screen, so it takes the way of a real click
    // and would miss a covered or misplaced button. The frame after it lets the click take effect.
    game->H().Tap(buy->Owner().GetComponent<engine::RectTransform>()->ScreenRect().Center());
    game->H().Frame();
    ConfirmationPopupV2* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->DescriptionText->text, "x2 Bomb");
    // The popup exposes only the label here, and the area to tap is the label's parent.
    engine::Transform* pay = popup->ConfirmButtonText->GetTransform().Parent();
    game->H().Tap(pay->Owner().GetComponent<engine::RectTransform>()->ScreenRect().Center());
    game->H().Frame();
    ASSERT_TRUE(game->Settle());
    EXPECT_EQ(ResultMessage(), "Purchase completed successfully");
    EXPECT_EQ(Bombs(), 2);
    EXPECT_EQ(CoinBalance::Get(), 35);
}

TEST_F(ShopTest, TheShopOpensOnceAndCloses) {
    StartShop(40, 40);
    // Opening again while the shop is open must give back the same panel, not a second one.
    EXPECT_EQ(ShopPanel::Open(), shop);
    shop->Close();
    game->H().Frame();
    EXPECT_EQ(ShopPanel::Current(), nullptr);
    // After closing, Open has to build a panel again. It is only compared with null, because shop
    // still holds the address of the closed one.
    EXPECT_NE(ShopPanel::Open(), nullptr);
}

}  // namespace
