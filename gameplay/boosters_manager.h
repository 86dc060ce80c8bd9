#pragma once
// The boosters: local counts by index (0 the bomb, 1 the heart) kept beside the stored counts of the
// player's data, the two booster buttons with their counts, and the launcher's equipping.
//
// A pressed button (count above 0) makes the booster from its template and puts it in the launcher in
// place of the waiting cube; both buttons stay non-interactive until the launcher's next launch. The
// local counts are read from the key-value store ("boostersAmount") when enabled, refreshed from the
// player's data at the first frame and after every online load, and saved when the app quits.
#include "engine/core/component.h"
#include "engine/core/object.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Player;
class SaveManager;
namespace engine {
class Animator;
class Button;
class Text;
}  // namespace engine

class BoostersManager : public engine::Component {
public:
    enum class BoosterTypesMM : int32_t { Bomb = 0, Heart = 1, Count = 2, NONE = 3 };
    static constexpr const char* BOOSTERS_AMOUNT_KEYS = "boostersAmount";
    static constexpr float SCORE_DELAY_SECONDS = 3.5f;  // a stage reward's icon reaches its button by then
    static constexpr const char* SCORE_TRIGGER = "score";

    static BoostersManager* Instance();

    // The counts stored under "boostersAmount": two zeros unless it holds an int array of two (a negative
    // entry reads as 0).
    static std::array<int32_t, 2> ReadStoredAmounts(const SaveManager& saves);

    // Bound to the booster buttons. Nothing with a count of 0.
    void OnBoosterPressed(BoosterTypesMM type);
    // Makes the buttons interactive again (after every launch).
    void OnPlayerLaunch();
    // Adds one booster of `booster` to the local and the stored counts. `fromUI` false (a stage reward)
    // plays the button's "score" animation and shows the new count 3.5 s later, when the reward icon
    // has reached its button.
    void AddBooster(BoosterTypesMM booster, bool fromUI);
    // Hides the booster buttons.
    void DisableButtons();
    // One stored bomb and 2 XP, while the XP are not negative; a Warning haptic in every case.
    void BuyBoosterBomb();
    int32_t Amount(BoosterTypesMM booster) const;
    // The booster made by the latest press, while it exists.
    engine::Component* Equipped() const { return equipped.Get(); }

    engine::Handle<Player> player;
    std::array<std::string, 2> boosterTemplates;  // by index, set in the scene
    std::array<int32_t, 2> boostersAmount{0, 0};
    std::array<engine::Handle<engine::Text>, 2> boosterAmountTexts;
    std::vector<engine::Handle<engine::Button>> buttons;
    std::array<engine::Handle<engine::Animator>, 2> anims;

    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnAppQuit() override;

private:
    void RefreshFromData();
    void ShowStoredCount(int index);
    void SetInteractable(bool interactable);
    engine::Handle<engine::Component> equipped;
};
