/*
 * Creates the confirmation and result popups from the templates named in the settings, parents
 * them to the SDK canvas and hands them their data through Init. The last confirmation popup stays
 * in a shared handle, through which UpdateCurrentStatus later passes the payment's outcome. Result
 * popups are not remembered and take no part in that.
 */
#include "sdk/pay/zenko_pay.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/ui/canvas.h"
#include "sdk/manager/zenko_sdk_manager.h"
#include "sdk/pay/transaction_result_popup.h"

namespace ZenkoSDK {

namespace {
// The manager and its canvas must exist before a popup is opened.
engine::GameObject* InstantiateUnderSdkCanvas(const std::string& path) {
    engine::Canvas* canvas = ZenkoSDKManager::Instance()->Canvas();
    return engine::Resources::Instantiate(path, &canvas->Owner().GetTransform());
}

// The popup shown belongs to the engine that showed it.
[[maybe_unused]] const bool kCurrentPopupReset = engine::ResetWithEngine([] { ZenkoPay::CurrentConfirmationPopup.Reset(); });
}  // namespace

ConfirmationPopupV2* ZenkoPay::ConfirmationPopup(const Confirmation& confirmation, std::function<void()> cancel,
                                                 std::function<void()> confirm) {
    const std::string& path = ZenkoSDKSettings::Get().ConfirmationPopup;
    engine::GameObject* object = InstantiateUnderSdkCanvas(path);
    auto* popup = object ? object->GetComponent<ConfirmationPopupV2>() : nullptr;
    if (!popup) {
        engine::Log::Error("ZenkoPay: the template \"{}\" made no confirmation popup", path);
        // The object was already placed under the canvas, so one without the expected component
        // has to be removed again.
        if (object) engine::GameObject::Destroy(object);
        return nullptr;
    }
    // Set only on success: a failed opening leaves the earlier popup current.
    CurrentConfirmationPopup = popup;
    popup->Init(confirmation, std::move(cancel), std::move(confirm));
    return popup;
}

void ZenkoPay::TransactionResultPopup(const TransactionResult& transactionResult) {
    const std::string& path = ZenkoSDKSettings::Get().TransactionResultPopup;
    engine::GameObject* object = InstantiateUnderSdkCanvas(path);
    // The namespace is spelled out because inside ZenkoPay the plain name means the static method.
    auto* popup = object ? object->GetComponent<ZenkoSDK::TransactionResultPopup>() : nullptr;
    if (!popup) {
        engine::Log::Error("ZenkoPay: the template \"{}\" made no result popup", path);
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    popup->Init(transactionResult);
}

void ZenkoPay::UpdateCurrentStatus(TransactionStatus status) {
    if (auto* popup = CurrentConfirmationPopup.Get()) popup->UpdateStatus(status);
}

}  // namespace ZenkoSDK
