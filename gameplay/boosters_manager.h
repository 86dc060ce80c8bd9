#pragma once
// The booster inventory: local counts by index (0 the bomb, 1 the heart) kept beside the stored counts
// of the player's data.
//
// FIXME: the booster buttons, the booster objects the launcher throws and the loaded/saved local
// counts come with the boosters; this keeps the counts the stage rewards add.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <array>
#include <cstdint>

class Player;

class BoostersManager : public engine::Component {
public:
    enum class BoosterTypesMM : int32_t { Bomb = 0, Heart = 1, Count = 2, NONE = 3 };
    static constexpr const char* BOOSTERS_AMOUNT_KEYS = "boostersAmount";

    static BoostersManager* Instance();

    // Adds one booster of `booster` to the local and the stored counts. `fromUI` false (a stage reward)
    // shows the new count 3.5 s later, when the reward icon has reached its button.
    void AddBooster(BoosterTypesMM booster, bool fromUI);
    int32_t Amount(BoosterTypesMM booster) const;

    engine::Handle<Player> player;
    std::array<int32_t, 2> boostersAmount{0, 0};

    void OnCreate() override;
    void OnDestroy() override;

private:
    void ShowStoredCounts();
};
