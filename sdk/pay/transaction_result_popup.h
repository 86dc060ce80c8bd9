#pragma once
// The small popup that shows how a payment ended (a success or failure badge and the message) and
// closes itself after 1 s of scaled time.
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "sdk/manager/popup_base.h"
#include "sdk/pay/pay_types.h"

#include <functional>

namespace engine {
class Text;
}

namespace ZenkoSDK {

class TransactionResultPopup : public PopupBase {
public:
    static constexpr int LIFETIME_SECONDS = 1;

    void Init(const TransactionResult& transactionResult);

    // Set in the template.
    engine::Handle<engine::GameObject> SuccessScutcheon;
    engine::Handle<engine::GameObject> FailScutcheon;
    engine::Handle<engine::Text> MessageText;

private:
    engine::Routine DelayCo(int time, std::function<void()> action);
};

}  // namespace ZenkoSDK
