#pragma once
// Entry point of platform-coin payments: opens the confirmation and result popups from the templates
// named in the SDK settings, under the SDK canvas.
//
//   auto* popup = ZenkoPay::ConfirmationPopup(Confirmation(ProcessType::GamePurchase, "3 bombs",
//                                              CurrencyType::Coin, 50), onCancel, onConfirm);
//   // in onConfirm: buy on the platform; when the answer comes:
//   ZenkoPay::TransactionResultPopup(TransactionResult(ok, message));
//   ZenkoPay::UpdateCurrentStatus(ok ? TransactionStatus::Successful : TransactionStatus::Failure);
#include "engine/core/object.h"
#include "sdk/pay/confirmation_popup_v2.h"
#include "sdk/pay/pay_types.h"

#include <functional>

namespace ZenkoSDK {

class ZenkoPay {
public:
    // Opens a confirmation popup and remembers it as the current one. Null (logged) when the template
    // is missing or carries no ConfirmationPopupV2.
    static ConfirmationPopupV2* ConfirmationPopup(const Confirmation& confirmation, std::function<void()> cancel,
                                                  std::function<void()> confirm);
    static void TransactionResultPopup(const TransactionResult& transactionResult);

    // The confirmation popup opened last; reads as none once it is gone. Opening a second popup
    // replaces it, so an outcome reported later goes to the newer popup.
    static inline engine::Handle<ConfirmationPopupV2> CurrentConfirmationPopup;

    // Reports an outcome to the current popup; nothing happens when it is gone.
    static void UpdateCurrentStatus(TransactionStatus status);
};

}  // namespace ZenkoSDK
