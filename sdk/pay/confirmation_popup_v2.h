#pragma once
// The payment confirmation popup that ZenkoPay opens: the game, what is bought and the price, a pay
// button, and a waiting indicator while the game talks to the server.
//
// Status machine (UpdateStatus stores the status, then acts):
//   Ready      caption "Pay", no waiting indicator            Confirm: pay sound, Waiting, confirm action
//   Waiting    indicator shown, caption hidden                 neither button reacts
//   Successful caption "Success"; UpdateData raised; the "Close" animation plays (it ends with Destroy)
//   Failure    back to Ready at once, so the player can pay again
//   Destroy    the popup is removed
// Cancel works in every status but Waiting: show sound, cancel action, "Close" animation.
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "sdk/manager/popup_base.h"
#include "sdk/pay/pay_types.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Text;
class UIImage;
}  // namespace engine

namespace ZenkoSDK {

class ConfirmationPopupV2 : public PopupBase {
public:
    // Fills the popup and starts it in Ready. Always true.
    bool Init(const Confirmation& confirmation, std::function<void()> cancel, std::function<void()> confirm);
    void Confirm();  // the pay button
    void Cancel();   // the close button
    // The game reports the purchase's outcome here.
    void UpdateStatus(TransactionStatus status);
    // Sets Successful; a test hook.
    void ChangeStatus1();

    void PlayShowSound();
    void PlayPaySound();
    void PlayCongratsSound();  // for the closing animation

    TransactionStatus Status = TransactionStatus::Ready;

    // Set in the template.
    engine::Handle<engine::Text> ApplicationTitle;
    engine::Handle<engine::Text> DescriptionText;
    engine::Handle<engine::UIImage> CurrencyImage;
    engine::Handle<engine::UIImage> GameImage;
    engine::Handle<engine::Text> PriceText;
    engine::Handle<engine::GameObject> WaitingImage;
    engine::Handle<engine::Animator> animator;  // with the trigger "Close"; none: closing removes at once
    engine::Handle<engine::Text> ConfirmButtonText;
    std::shared_ptr<const engine::AudioClip> ShowSound;  // opening, cancelling and success
    std::shared_ptr<const engine::AudioClip> PaySound;   // confirming
    std::shared_ptr<const engine::AudioClip> CongratsSound;

    // Name of the clip event at the end of the closing animation; it removes the popup.
    static constexpr const char* CLOSED_EVENT = "Closed";

private:
    void FireClose();
    void PlayClip(const std::shared_ptr<const engine::AudioClip>& clip);
    engine::Routine DelayCo(float time, std::function<void()> action);

    std::function<void()> cancelAction;
    std::function<void()> confirmAction;
    engine::Handle<engine::AudioSource> audioSource;  // on the popup's own object, fetched in Init
};

}  // namespace ZenkoSDK
