#pragma once
// The coin and experience indicators and the shop's purchases: two booster packs and an XP pack bought
// with platform coins through the payment confirmation, and energy bought with XP. It also holds the
// short list of cubes of the current merge chain that cube merges read and fill.
//
// A coin purchase: the confirmation popup opens; on Pay the platform's "me" call checks the player is
// signed in, the price is taken off the local balance and the signed join sends the new balance with
// the document; only a successful join credits the pack, a failed one gives the price back.
//
// One purchase at a time, game-wide: while a shop confirmation is open, another offer opens nothing,
// and a Pay pressed while another purchase is still waiting for the platform is refused with
// PURCHASE_BUSY_MESSAGE (the popup returns to Pay). Each purchase reports its outcome to the popup it
// was confirmed on. A purchase in flight finishes (credit or refund) even when this component is gone.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

class Cube;
namespace engine {
class Text;
}

class IndicatorController : public engine::Component {
public:
    static constexpr const char* SUCCESS_MESSAGE = "Purchase completed successfully";
    static constexpr const char* ME_FAILED_MESSAGE = "Something went wrong!";
    static constexpr const char* JOIN_FAILED_MESSAGE = "Something went wrong";
    static constexpr const char* INSUFFICIENT_MESSAGE = "Insufficient balance,\nYour balace: ";
    static constexpr const char* PURCHASE_BUSY_MESSAGE = "Another purchase is on its way";
    static constexpr int32_t ENERGY_PRICE_XP = 100;  // whatever the amount of energy bought

    // The component of the current scene, or null.
    static IndicatorController* Instance();

    // The compact number of the indicators: "999", "1.0k", "1.2k", "999.9k", "1.0m" (digits truncated).
    static std::string CompactNumber(int32_t n);

    void UpdateIndicators();
    // Writes the experience points to the XP indicator (the name is historical).
    void UpdateTextCoin();
    // Asks the platform for the coin balance and writes it to the coin indicator when it answers.
    void UpdateTextpreRTC();

    // Coin purchases: "x2 Bomb" for 5, "x2 Thunder" (two hearts) for 15, "100 XP" for 5.
    void BuyBoosterBomb();
    void BuyBoosterThunder();
    void BuyXP();
    // `value` energy points for 100 XP, when the count stays at most 3.
    void BuyEnergy(int32_t value);
    void AddXP();    // 20 XP
    void AddCoin();  // 2000 coins on the platform balance

    // Empties the chain list 4 s of game time from now.
    void GiveTimeToClear();

    // True from Pay until the platform's answer to that purchase has been handled.
    static bool PurchaseInFlight();

    engine::Handle<engine::Text> XPText;    // set in the scene
    engine::Handle<engine::Text> CoinText;  // set in the scene
    int32_t xp = 0;
    // The target of the latest merge throw that found one; a merge while it is still active is a chain.
    std::vector<engine::Handle<Cube>> closestCubeMatch;

    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Offer;
    void Buy(const Offer& offer);
    engine::Routine ClearAfter(float seconds);
};
