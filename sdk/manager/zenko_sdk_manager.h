#pragma once
// The SDK's central component: owns the SDK canvas that every SDK popup goes under, shows and hides the
// full-screen status popups, carries the game-wide platform events and the player's platform coin
// balance, and gives the SDK's classes their settings. Lives for the whole run once created.
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "sdk/manager/status_types.h"
#include "sdk/manager/zenko_sdk_settings.h"
#include "sdk/manager/zenko_singleton.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Canvas;
}

namespace ZenkoSDK {

class ZenkoSDKManager : public Singleton<ZenkoSDKManager> {
public:
    // Shows the status popup of `statusType` (texts from the settings) whose button runs `action`; a
    // popup already up is replaced. Logged and nothing shown when the settings have no such entry.
    void ShowStatusPopup(StatusTypes statusType, std::function<void()> action);
    // Removes the status popup now shown; nothing when none is.
    void HideStatusPopup();
    // A new copy of the status popup template under the SDK canvas.
    engine::GameObject* CreateStatusPopup();
    // The status popup now shown, or null.
    engine::GameObject* ShownStatusPopup() const { return statusPopup.Get(); }

    // A test purchase confirmation (key B in development builds).
    void ShowPopup();

    // The SDK canvas: the one set in the scene, or one made under the manager the first time it is needed.
    engine::Canvas* Canvas();

    const ZenkoSDKSettings& zenkoSDKSettings() const { return ZenkoSDKSettings::Get(); }

    // The player's platform coin balance as last known: set at login, changed by purchases, sent with
    // every join call.
    static inline std::int32_t userCoin = 0;

    engine::Event<> OnGameStart;  // a run starts (raised by the main canvas)
    engine::Event<> OnGameExit;   // for listeners set up in the scene
    engine::Event<> UpdateData;   // the platform data changed: on creation and after a successful payment

    // Set in the scene.
    bool OnGame = false;                         // no code reads it
    engine::Handle<engine::Canvas> ZenkoCanvas;  // parent of every SDK popup
    std::string StatusPopupTemplate = "ZenkoSDK/StatusPopup";

    void OnCreate() override;
    void OnUpdate() override;

private:
    engine::Handle<engine::GameObject> statusPopup;  // the status popup now shown
};

}  // namespace ZenkoSDK
