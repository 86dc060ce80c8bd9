#pragma once
// The object templates of the SDK's popups, built in code and registered with engine::Resources:
//   "ZenkoSDK/StatusPopup", "ZenkoSDK/ConfirmationPopupV2", "ZenkoSDK/ConfirmationPopup",
//   "ZenkoSDK/TransactionResultPopup".
// Registering again (every engine has its own list) changes nothing that is already there.
namespace ZenkoSDK {

void RegisterSDKTemplates();

}  // namespace ZenkoSDK
