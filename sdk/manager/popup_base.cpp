/*
 * Hiding destroys the popup's whole object, so showing it again takes a new one.
 */
#include "sdk/manager/popup_base.h"

#include "engine/core/game_object.h"

namespace ZenkoSDK {

void PopupBase::HidePopup() { engine::GameObject::Destroy(&Owner()); }

}  // namespace ZenkoSDK
