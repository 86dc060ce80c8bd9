/*
 * Runs the popup as a state machine: Init fills the texts and stores the two callbacks, Confirm
 * and Cancel react according to the status, and UpdateStatus sets the look and starts the timed
 * follow-ups. One routine handle holds the pending delay, which is how a new status can stop it.
 */
#include "sdk/pay/confirmation_popup.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "sdk/manager/zenko_sdk_manager.h"

namespace ZenkoSDK {

bool ConfirmationPopup::Init(const Confirmation& confirmation, std::function<void()> cancel, std::function<void()> confirm) {
    UpdateStatus(TransactionStatus::Ready);
    cancelAction = std::move(cancel);
    confirmAction = std::move(confirm);
    if (ApplicationTitle) ApplicationTitle->text = confirmation.ApplicationName;
    if (ToText) ToText->text = confirmation.To;
    if (TypeText) TypeText->text = std::string(ToString(confirmation.Type));
    if (DescriptionText) DescriptionText->text = confirmation.Description;
    if (CurrencyText) CurrencyText->text = std::string(ToString(confirmation.Currency));
    if (AmountText) AmountText->text = FormatAmount(confirmation.Amount);
    return true;
}

void ConfirmationPopup::Confirm() {
    if (Status != TransactionStatus::Ready) return;
    // Waiting is set before the action runs, so an outcome that the action reports at once is not
    // overwritten by Waiting.
    UpdateStatus(TransactionStatus::Waiting);
    if (confirmAction) confirmAction();
}

void ConfirmationPopup::Cancel() {
    if (Status == TransactionStatus::Waiting) return;
    if (cancelAction) cancelAction();
    HidePopup();
}

void ConfirmationPopup::UpdateStatus(TransactionStatus status) {
    Status = status;
    // Relies on the order of the enumeration: a status above Failure is stored, but the pending
    // delay and the look stay as they are.
    if (status > TransactionStatus::Failure) return;
    StopRoutine(pendingDelay);
    pendingDelay = {};
    if (WaitingImage) WaitingImage->SetActive(status == TransactionStatus::Waiting);
    auto caption = [this](const char* text) {
        if (!ConfirmButtonText) return;
        ConfirmButtonText->Owner().SetActive(text != nullptr);
        if (text) ConfirmButtonText->text = text;
    };
    // The timers hold a handle instead of `this`, because the popup may be gone when they fire.
    engine::Handle<ConfirmationPopup> self(this);
    switch (status) {
        case TransactionStatus::Ready:
            caption("Confirm");
            break;
        case TransactionStatus::Waiting:
            caption(nullptr);
            break;
        case TransactionStatus::Successful:
            caption("Success");
            ZenkoSDKManager::Instance()->UpdateData.Raise();
            // Two steps of 1 s, as the popup has always waited: a moment on "Success", then it goes.
            Delay(1, [self] {
                // The second Delay puts its own routine in pendingDelay, so a status change can
                // stop the wait during either second.
                if (self)
                    self->Delay(1, [self] {
                        if (self) self->HidePopup();
                    });
            });
            break;
        case TransactionStatus::Failure:
            caption("Wrong");
            Delay(1, [self] {
                if (self) self->UpdateStatus(TransactionStatus::Ready);
            });
            break;
        default:
            break;
    }
}

void ConfirmationPopup::ChangeStatus1() { UpdateStatus(TransactionStatus::Successful); }

void ConfirmationPopup::Delay(float time, std::function<void()> action) {
    pendingDelay = StartRoutine(DelayCo(time, std::move(action)));
}

// Parameters are taken by value so that they live in the coroutine's frame; a reference could
// dangle after the wait.
engine::Routine ConfirmationPopup::DelayCo(float time, std::function<void()> action) {
    co_await engine::WaitSeconds{time};
    if (action) action();
}

}  // namespace ZenkoSDK
