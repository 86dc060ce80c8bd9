/*
 * Drives the popup from Init through the buttons to its removal, with UpdateStatus as the one
 * place where status and look change. Closing is a round trip: FireClose sets a trigger on the
 * animator, the closing clip raises an event, and the callback added in Init turns that event into
 * Destroy. Without a working animator, FireClose goes to Destroy directly.
 */
#include "sdk/pay/confirmation_popup_v2.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "sdk/manager/zenko_sdk_manager.h"

namespace ZenkoSDK {

bool ConfirmationPopupV2::Init(const Confirmation& confirmation, std::function<void()> cancel, std::function<void()> confirm) {
    UpdateStatus(TransactionStatus::Ready);
    // Must come before the opening sound, since PlayClip does nothing without a source.
    audioSource = GetComponent<engine::AudioSource>();
    PlayShowSound();
    cancelAction = std::move(cancel);
    confirmAction = std::move(confirm);
    if (ApplicationTitle) ApplicationTitle->text = confirmation.ApplicationName;
    if (DescriptionText) DescriptionText->text = confirmation.Description;
    const auto& settings = ZenkoSDKSettings::Get();
    if (CurrencyImage) {
        CurrencyImage->sprite = settings.CurrencyImage(confirmation.Currency);
        // No icon for a currency the settings do not list, rather than an empty white square.
        CurrencyImage->Owner().SetActive(!CurrencyImage->sprite.empty());
    }
    if (GameImage) GameImage->sprite = settings.GameImage;
    if (PriceText) PriceText->text = FormatAmount(confirmation.Amount);
    if (animator) {
        // Clip events of other names are ignored, so further events can be added to the clips
        // without removing the popup.
        animator->ClipEvent().Add(engine::Callback<std::string>::Make(this, "closed", [this](std::string name) {
            if (name == CLOSED_EVENT) UpdateStatus(TransactionStatus::Destroy);
        }));
    }
    return true;
}

void ConfirmationPopupV2::Confirm() {
    // Ignores a second press, so the confirm action runs at most once each time the popup becomes
    // Ready.
    if (Status != TransactionStatus::Ready) return;
    PlayPaySound();
    // Set before the action, so that an outcome reported from inside it is the status that stays.
    UpdateStatus(TransactionStatus::Waiting);
    if (confirmAction) confirmAction();
}

void ConfirmationPopupV2::Cancel() {
    if (Status == TransactionStatus::Waiting) return;
    PlayShowSound();
    if (cancelAction) cancelAction();
    FireClose();
}

void ConfirmationPopupV2::UpdateStatus(TransactionStatus status) {
    Status = status;
    auto showWaiting = [this](bool shown) {
        if (WaitingImage) WaitingImage->SetActive(shown);
    };
    auto caption = [this](const char* text) {
        if (!ConfirmButtonText) return;
        ConfirmButtonText->Owner().SetActive(text != nullptr);
        if (text) ConfirmButtonText->text = text;
    };
    switch (status) {
        case TransactionStatus::Ready:
            showWaiting(false);
            caption("Pay");
            break;
        case TransactionStatus::Waiting:
            showWaiting(true);
            caption(nullptr);
            break;
        case TransactionStatus::Successful:
            showWaiting(false);
            caption("Success");
            // Instance creates the manager when none is known or found, so the event can be raised
            // in a scene without one.
            ZenkoSDKManager::Instance()->UpdateData.Raise();
            FireClose();
            PlayShowSound();
            break;
        case TransactionStatus::Failure:
            showWaiting(false);
            // The nested call stores Ready over Failure, so Failure is never the status left
            // behind and Confirm works again at once.
            UpdateStatus(TransactionStatus::Ready);
            break;
        case TransactionStatus::Destroy:
            HidePopup();
            break;
    }
}

void ConfirmationPopupV2::ChangeStatus1() { UpdateStatus(TransactionStatus::Successful); }

void ConfirmationPopupV2::PlayShowSound() { PlayClip(ShowSound); }
void ConfirmationPopupV2::PlayPaySound() { PlayClip(PaySound); }
void ConfirmationPopupV2::PlayCongratsSound() { PlayClip(CongratsSound); }

// All the popup's sounds go through one source, whose clip is swapped for each. A missing source
// or clip just means silence.
void ConfirmationPopupV2::PlayClip(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!audioSource || !clip) return;
    audioSource->SetClip(clip);
    audioSource->Play();
}

void ConfirmationPopupV2::FireClose() {
    // An animator that is inactive or disabled would not play the closing clip, so its event would
    // never come and the popup would stay up.
    if (animator && animator->IsActiveAndEnabled())
        animator->SetTrigger("Close");
    else
        UpdateStatus(TransactionStatus::Destroy);
}

engine::Routine ConfirmationPopupV2::DelayCo(float time, std::function<void()> action) {
    co_await engine::WaitSeconds{time};
    if (action) action();
}

}  // namespace ZenkoSDK
