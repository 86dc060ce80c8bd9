#pragma once
// The older payment confirmation popup, which a template may still carry: it lists the game, the
// recipient, the kind of process, what is bought, the currency and the amount.
//
// Status machine (UpdateStatus stores the status, then acts):
//   Ready      caption "Confirm", no waiting indicator         Confirm: Waiting, confirm action
//   Waiting    indicator shown, caption hidden                  neither button reacts
//   Successful caption "Success"; UpdateData raised; the popup removes itself 2 s later
//   Failure    caption "Wrong"; back to Ready 1 s later
//   Destroy    only the stored status changes
// Cancel works in every status but Waiting: cancel action, then the popup is removed.
// A new status cancels the pending delay of the previous one, so a late Failure timer never turns a
// success back into Ready. All delays count scaled time.
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "sdk/manager/popup_base.h"
#include "sdk/pay/pay_types.h"

#include <functional>

namespace engine {
class Text;
}

namespace ZenkoSDK {

class ConfirmationPopup : public PopupBase {
public:
    bool Init(const Confirmation& confirmation, std::function<void()> cancel, std::function<void()> confirm);
    void Confirm();
    void Cancel();
    void UpdateStatus(TransactionStatus status);
    void ChangeStatus1();  // sets Successful; a test hook

    TransactionStatus Status = TransactionStatus::Ready;

    // Set in the template. The title and description keep the template's texts.
    engine::Handle<engine::Text> PopupTitleText;
    engine::Handle<engine::Text> PopupDescriptionText;
    engine::Handle<engine::Text> ApplicationTitle;
    engine::Handle<engine::Text> ToText;
    engine::Handle<engine::Text> TypeText;
    engine::Handle<engine::Text> DescriptionText;
    engine::Handle<engine::Text> CurrencyText;
    engine::Handle<engine::Text> AmountText;
    engine::Handle<engine::GameObject> WaitingImage;
    engine::Handle<engine::Text> ConfirmButtonText;

private:
    engine::Routine DelayCo(float time, std::function<void()> action);
    void Delay(float time, std::function<void()> action);

    std::function<void()> cancelAction;
    std::function<void()> confirmAction;
    engine::RoutineHandle pendingDelay;
};

}  // namespace ZenkoSDK
