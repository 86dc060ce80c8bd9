/*
 * Shows one payment outcome through two opposite badges and a message, then hides the popup from a
 * routine that waits out its lifetime.
 */
#include "sdk/pay/transaction_result_popup.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace ZenkoSDK {

void TransactionResultPopup::Init(const TransactionResult& result) {
    if (SuccessScutcheon) SuccessScutcheon->SetActive(result.IsSuccess);
    if (FailScutcheon) FailScutcheon->SetActive(!result.IsSuccess);
    // The routine outlasts this call, so it keeps a handle and checks it before hiding.
    engine::Handle<TransactionResultPopup> self(this);
    StartRoutine(DelayCo(LIFETIME_SECONDS, [self] {
        if (self) self->HidePopup();
    }));
    if (MessageText) MessageText->text = result.Message;
}

engine::Routine TransactionResultPopup::DelayCo(int time, std::function<void()> action) {
    co_await engine::WaitSeconds{static_cast<float>(time)};
    if (action) action();
}

}  // namespace ZenkoSDK
