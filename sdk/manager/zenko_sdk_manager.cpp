/*
 * Keeps one status popup up at a time and tracks it through a handle. A request goes from the
 * settings entry to the template and then to the popup component, and the handle is set only once
 * that component is found. On creation the templates are registered before the data event is
 * raised.
 */
#include "sdk/manager/zenko_sdk_manager.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "sdk/manager/sdk_templates.h"
#include "sdk/manager/status_popup.h"
#include "sdk/pay/zenko_pay.h"

#include <any>

namespace ZenkoSDK {

namespace {
// Above the game's own canvases, below nothing: SDK popups cover everything.
constexpr int kSdkCanvasSortOrder = 100;
}  // namespace

void ZenkoSDKManager::OnCreate() {
    engine::DontDestroyOnLoad(&Owner());
    RegisterSDKTemplates();
    UpdateData.Raise();
}

void ZenkoSDKManager::OnUpdate() {
    // One test purchase per press; release builds never react.
    if (engine::Application::IsDevelopmentBuild() && engine::Keyboard::GetKeyDown(engine::KeyCode::B)) ShowPopup();
}

engine::Canvas* ZenkoSDKManager::Canvas() {
    // A canvas set in the scene is used as it is, with its own sort order; only one made here gets
    // kSdkCanvasSortOrder.
    if (!ZenkoCanvas) {
        auto* object = engine::GameObject::Create("ZenkoCanvas", &Owner().GetTransform());
        auto* canvas = object->AddComponent<engine::Canvas>();
        canvas->sortOrder = kSdkCanvasSortOrder;
        ZenkoCanvas = canvas;
    }
    return ZenkoCanvas.Get();
}

engine::GameObject* ZenkoSDKManager::CreateStatusPopup() {
    return engine::Resources::Instantiate(StatusPopupTemplate, &Canvas()->Owner().GetTransform());
}

void ZenkoSDKManager::ShowStatusPopup(StatusTypes statusType, std::function<void()> action) {
    // The old popup goes before the lookup, so a status missing from the settings still clears the
    // screen.
    if (statusPopup) HideStatusPopup();
    const StatusContainer* container = zenkoSDKSettings().FindStatus(statusType);
    if (!container) {
        engine::Log::Error("ZenkoSDKManager: the settings have no status popup for {}", ToString(statusType));
        return;
    }
    engine::GameObject* object = CreateStatusPopup();
    auto* popup = object ? object->GetComponent<ZenkoSDK::StatusPopup>() : nullptr;
    if (!popup) {
        engine::Log::Error("ZenkoSDKManager: the template \"{}\" made no status popup", StatusPopupTemplate);
        // Without this, an object made from a wrong template would stay on the canvas with no
        // handle to remove it by.
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    statusPopup = object;
    // Works on a copy because the settings are const and shared by all callers; the action goes
    // into the copy.
    StatusData data = container->StatusData;
    data.statusButtonAction = std::move(action);  // the settings' own action is never used
    popup->ShowPopup({std::any(std::move(data))});
}

void ZenkoSDKManager::HideStatusPopup() {
    if (auto* object = statusPopup.Get()) engine::GameObject::Destroy(object);
    statusPopup.Reset();
}

void ZenkoSDKManager::ShowPopup() {
    ZenkoPay::ConfirmationPopup(
        Confirmation(ProcessType::GamePurchase, "asdf", CurrencyType::Coin, 50), [] {}, [] {});
}

namespace {
[[maybe_unused]] const bool kUserCoinReset = engine::ResetWithEngine([] { ZenkoSDKManager::userCoin = 0; });
}  // namespace

}  // namespace ZenkoSDK
