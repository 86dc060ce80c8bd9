#pragma once
// The coin and experience indicators, and the short list of cubes of the current merge chain that cube
// merges read and fill.
//
// FIXME: the shop's purchases (booster packs, the XP pack, energy) and the balance refresh from the
// platform come with the shop panel; this holds what the board needs now.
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
    // The component of the current scene, or null.
    static IndicatorController* Instance();

    // The compact number of the indicators: "999", "1.0k", "1.2k", "999.9k", "1.0m" (digits truncated).
    static std::string CompactNumber(int32_t n);

    void UpdateIndicators();
    // Writes the experience points to the XP indicator (the name is historical).
    void UpdateTextCoin();
    // Writes the coin balance to the coin indicator.
    void UpdateTextpreRTC();
    // Empties the chain list 4 s of game time from now.
    void GiveTimeToClear();

    engine::Handle<engine::Text> XPText;    // set in the scene
    engine::Handle<engine::Text> CoinText;  // set in the scene
    int32_t xp = 0;
    // The target of the latest merge throw that found one; a merge while it is still active is a chain.
    std::vector<engine::Handle<Cube>> closestCubeMatch;

    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Routine ClearAfter(float seconds);
};
